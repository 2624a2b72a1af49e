// The display services on a real X server: Xorg with the dummy video driver,
// two outputs side by side (see tests/support/ZtXorgDummy.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/ZtDisplayProfiles.h"
#include "Platform/ZtI2CBus.h"
#include "Platform/ZtXRandRGamma.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtCrtcGamma.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtKeptFileChecks.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"
#include "support/ZtXorgDummy.h"

// Xlib (with its clashing macros removed) comes with support/ZtCrtcGamma.h.
#include <X11/Xatom.h>

namespace ztmonitormgrx11_test {

struct Monitor {
  std::string output;
  ZtRect bounds;
  bool primary = false;
};

// `xrandr --listmonitors`: " 0: +*DUMMY0 1920/508x1080/286+0+0  DUMMY0".
std::vector<Monitor> ListMonitors() {
  const zttest::ToolResult tool = zttest::RunTool({"xrandr", "--listmonitors"}, "", 30);
  EXPECT_EQ(tool.exitCode, 0);
  std::vector<Monitor> monitors;
  std::istringstream lines(tool.out);
  std::string line;
  std::getline(lines, line);  // "Monitors: N"
  while (std::getline(lines, line)) {
    int index = 0, w = 0, h = 0, x = 0, y = 0, wmm = 0, hmm = 0;
    char flags[8] = {};
    char name[64] = {};
    if (std::sscanf(line.c_str(), " %d: %7[+*]%63s", &index, flags, name) != 3) continue;
    const std::string geometry = line.substr(line.find(name) + std::string(name).size());
    if (std::sscanf(geometry.c_str(), " %d/%dx%d/%d+%d+%d", &w, &wmm, &h, &hmm, &x, &y) != 6) continue;
    monitors.push_back({name, ZtRect(x, y, x + w, y + h), std::string(flags).find('*') != std::string::npos});
  }
  return monitors;
}

// Puts bytes into a root-window property as another program would.
void SetRootProperty(const std::string& atom, const std::vector<unsigned char>& bytes) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, atom.c_str(), 0), XA_CARDINAL, 8,
                  PropModeReplace, bytes.data(), static_cast<int>(bytes.size()));
  XCloseDisplay(display);
}

void RemoveRootProperty(const std::string& atom) {
  zttest::RunTool({"xprop", "-root", "-remove", atom}, "", 30);
}

std::vector<unsigned char> FileBytes(const std::string& path) {
  const std::string text = zttest::ReadFile(path);
  return std::vector<unsigned char>(text.begin(), text.end());
}

struct GammaDeleter {
  void operator()(ZtGamma* g) const { g->Delete(); }
};
using GammaPtr = std::unique_ptr<ZtGamma, GammaDeleter>;

// A private home and profile folders; the display list enumerated afresh.
class ZtMonitorMgrX11Test : public zttest::QuietTest {
 protected:
  ZtMonitorMgrX11Test() {
    mHome.Set("XDG_DATA_DIRS", mHome.Path("system"));
    mHome.WriteFile("system/color/icc/sRGB.icc", zttest::ReadFile("/usr/share/color/icc/sRGB.icc"));
    mHome.WriteFile("system/color/icc/Office.icc", zttest::HeaderOnlyProfile("office profile bytes"));
    ZtGlobalData::SetBool("MonitorSimulation", false);
    ZtMonitorMgr::Instance()->Init();
  }
  ~ZtMonitorMgrX11Test() override {
    RemoveRootProperty("_ICC_PROFILE");
    RemoveRootProperty("_ICC_PROFILE_1");
  }

  ZtMonitorMgr& Mgr() { return *ZtMonitorMgr::Instance(); }

  zttest::XorgDummy::Use mDisplay;  // made first, ended last
  zttest::TempHome mHome;
};

}  // namespace ztmonitormgrx11_test

using ztmonitormgrx11_test::GammaPtr;
using ztmonitormgrx11_test::ZtMonitorMgrX11Test;

TEST_F(ZtMonitorMgrX11Test, ListsTheOutputsAsXrandrDoes) {
  const auto monitors = ztmonitormgrx11_test::ListMonitors();
  ASSERT_EQ(monitors.size(), 2u);
  ASSERT_EQ(Mgr().GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    ZtRect rect;
    Mgr().GetRect(i, rect);
    EXPECT_EQ(rect, monitors[static_cast<size_t>(i)].bounds) << monitors[static_cast<size_t>(i)].output;
    EXPECT_EQ(Mgr().IsPrimaryDisplay(i), monitors[static_cast<size_t>(i)].primary);
    ZtString name;
    Mgr().GetName(i, name);
    EXPECT_EQ(std::string(name.c_str()), "Monitor-" + std::to_string(i));
  }
  EXPECT_EQ(Mgr().GetMonitorIndex(static_cast<long>(Mgr().GetMonitorID(1))), 1);
  // The dummy outputs have no EDID and no I2C bus.
  EXPECT_FALSE(Mgr().GetEDID(0, nullptr));
}

TEST_F(ZtMonitorMgrX11Test, ThePrimaryOutputComesFirst) {
  ASSERT_EQ(zttest::RunTool({"xrandr", "--output", "DUMMY1", "--primary"}, "", 30).exitCode, 0);
  Mgr().Init();
  ZtRect rect;
  Mgr().GetRect(0, rect);
  EXPECT_EQ(rect, ZtRect(1920, 0, 3200, 1024));
  EXPECT_TRUE(Mgr().IsPrimaryDisplay(0));
  ASSERT_EQ(zttest::RunTool({"xrandr", "--output", "DUMMY0", "--primary"}, "", 30).exitCode, 0);
  Mgr().Init();
  Mgr().GetRect(0, rect);
  EXPECT_EQ(rect, ZtRect(0, 0, 1920, 1080));
}

TEST_F(ZtMonitorMgrX11Test, TheSharedEdgesPixelIsInTheRightHandDisplay) {
  EXPECT_EQ(Mgr().FindMonitorFromPoint(ZtPoint(1919, 0)), 0);
  EXPECT_EQ(Mgr().FindMonitorFromPoint(ZtPoint(1920, 0)), 1);
  EXPECT_EQ(Mgr().FindMonitorFromPoint(ZtPoint(2500, 1050)), 0);  // below the right display: none
}

TEST_F(ZtMonitorMgrX11Test, GammaSetThenGetRoundTripsAndTheServerHoldsIt) {
  const unsigned long rgb = ZtSpace::RGB;
  GammaPtr gamma(ZtGamma::New());
  gamma->SetMonitorIndex(1);
  gamma->Fill(ZtVector(3, rgb, 5, 0, 10), ZtVector(3, rgb, 250, 255, 240), ZtVector(3, rgb, 2.2, 1.8, 1.0));
  gamma->Set();

  GammaPtr back(ZtGamma::New());
  back->SetMonitorIndex(1);
  back->Get();
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) ASSERT_EQ(back->GetValue(c, i), gamma->GetValue(c, i)) << c << " " << i;
  }

  // The server's own table of that output holds the same entries.
  const std::vector<unsigned short> served = zttest::CrtcGammaOf(zttest::XorgDummy::kRightOutput);
  ASSERT_EQ(served.size(), 768u);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) EXPECT_EQ(served[static_cast<size_t>(c * 256 + i)], gamma->GetValue(c, i)) << c << " " << i;
  }

  gamma->Fill(nullptr);
  gamma->Set();
}

TEST_F(ZtMonitorMgrX11Test, OutputsWithoutACRTCHaveNoTable) {
  std::vector<uint16_t> entries;
  EXPECT_EQ(ZtXRandRGamma::Read(0x7fffff, entries), ZtXRandRGamma::kFailed);
  EXPECT_EQ(ZtXRandRGamma::Write(0x7fffff, std::vector<uint16_t>(768, 0)), ZtXRandRGamma::kFailed);
}

TEST_F(ZtMonitorMgrX11Test, AssignedProfilesGoIntoTheRootWindowAtoms) {
  ASSERT_TRUE(zttest::HaveTool("xprop")) << "xprop (x11-utils) is needed";
  Mgr().SetSystemProfile(1, ZtFileSpec("Office.icc"));
  EXPECT_EQ(zttest::RootPropertyBytes("_ICC_PROFILE_1"),
            ztmonitormgrx11_test::FileBytes(mHome.Path("system/color/icc/Office.icc")));
  EXPECT_TRUE(zttest::RootPropertyBytes("_ICC_PROFILE").empty());
  ZtFileSpec spec;
  Mgr().GetSystemProfile(1, spec);
  EXPECT_STREQ(spec.GetName().c_str(), "Office.icc");
  Mgr().SetSystemProfile(0, ZtFileSpec("sRGB.icc"));
  EXPECT_EQ(zttest::RootPropertyBytes("_ICC_PROFILE"),
            ztmonitormgrx11_test::FileBytes("/usr/share/color/icc/sRGB.icc"));
}

TEST_F(ZtMonitorMgrX11Test, AProfileAnotherProgramInstalledIsTheDisplays) {
  const std::string wide = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
  // Not in our profile folders: the display's profile is a copy in the user's folder.
  ztmonitormgrx11_test::SetRootProperty("_ICC_PROFILE_1", ztmonitormgrx11_test::FileBytes(wide));
  ASSERT_EQ(zttest::RootPropertyBytes("_ICC_PROFILE_1"), ztmonitormgrx11_test::FileBytes(wide));
  ZtFileSpec spec;
  Mgr().GetSystemProfile(1, spec);
  EXPECT_EQ(std::string(spec.GetPath().c_str()), mHome.Path("home/data/icc/"));
  EXPECT_EQ(ztmonitormgrx11_test::FileBytes(spec.GetFullName().c_str()),
            ztmonitormgrx11_test::FileBytes(wide));
  // In the system's folder: that file.
  mHome.WriteFile("system/color/icc/Wide.icc", zttest::ReadFile(wide));
  Mgr().GetSystemProfile(1, spec);
  EXPECT_EQ(std::string(spec.GetFullName().c_str()), mHome.Path("system/color/icc/Wide.icc"));
  // Display 0 has neither a record nor an atom: the system's sRGB profile.
  Mgr().GetSystemProfile(0, spec);
  EXPECT_EQ(std::string(spec.GetFullName().c_str()), mHome.Path("system/color/icc/sRGB.icc"));
}

// A profile that is not whole reaches neither the record nor the atom, and
// damaged bytes another program left in an atom are not taken over (no copy
// in the user's folder): the display falls back to the system's sRGB.
TEST_F(ZtMonitorMgrX11Test, ProfilesThatAreNotWholeAreNeitherInstalledNorTakenOver) {
  ASSERT_TRUE(zttest::HaveTool("xprop")) << "xprop (x11-utils) is needed";
  const std::vector<unsigned char> srgb =
      ztmonitormgrx11_test::FileBytes(mHome.Path("system/color/icc/sRGB.icc"));
  const std::vector<unsigned char> cut(srgb.begin(), srgb.begin() + 700);
  Mgr().SetSystemProfile(1, ZtFileSpec("Office.icc"));
  const std::vector<unsigned char> office = zttest::RootPropertyBytes("_ICC_PROFILE_1");
  const std::string damaged =
      mHome.WriteFile("home/data/icc/Damaged.icc", std::string(cut.begin(), cut.end()));
  EXPECT_ZT_ERROR(Mgr().SetSystemProfile(1, ZtFileSpec(damaged.c_str())), ZtErr::FormatErr);
  EXPECT_EQ(zttest::RootPropertyBytes("_ICC_PROFILE_1"), office);
  ZtFileSpec spec;
  Mgr().GetSystemProfile(1, spec);
  EXPECT_STREQ(spec.GetName().c_str(), "Office.icc");

  // Another program's damaged bytes in display 0's atom.
  ztmonitormgrx11_test::SetRootProperty("_ICC_PROFILE", cut);
  Mgr().GetSystemProfile(0, spec);
  EXPECT_EQ(std::string(spec.GetFullName().c_str()), mHome.Path("system/color/icc/sRGB.icc"));
  for (const auto& entry : std::filesystem::directory_iterator(mHome.Path("home/data/icc"))) {
    EXPECT_EQ(entry.path().filename().string().rfind("Display-", 0), std::string::npos) << entry.path();
  }
}

// The copy of another program's profile that cannot be written whole (a
// file size limit stands for a full disk) leaves a file of that name as it
// was and nothing beside it: the display falls back to the system's sRGB.
TEST_F(ZtMonitorMgrX11Test, ACopyOfTheAtomsProfileThatCannotBeWrittenLeavesTheEarlierFile) {
  const std::string wide = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
  ztmonitormgrx11_test::SetRootProperty("_ICC_PROFILE_1", ztmonitormgrx11_test::FileBytes(wide));
  ASSERT_EQ(zttest::RootPropertyBytes("_ICC_PROFILE_1"), ztmonitormgrx11_test::FileBytes(wide));
  ZtFileSpec spec;
  Mgr().GetSystemProfile(1, spec);
  const std::string copy = spec.GetFullName().c_str();
  ASSERT_EQ(copy.rfind(mHome.Path("home/data/icc/Display-"), 0), 0u) << copy;
  // A file of the copy's name that holds other bytes.
  const zttest::FailedWrite failed =
      zttest::WriteOverWithLimit(copy, "an earlier file\n", 100, [&] { Mgr().GetSystemProfile(1, spec); });
  EXPECT_EQ(failed.error.GetErr(), 0u) << failed.error.what();
  EXPECT_EQ(failed.content, "an earlier file\n");
  EXPECT_EQ(failed.names, std::vector<std::string>{std::filesystem::path(copy).filename().string()});
  EXPECT_EQ(std::string(spec.GetFullName().c_str()), mHome.Path("system/color/icc/sRGB.icc"));
}

TEST_F(ZtMonitorMgrX11Test, AConnectorsSysfsEDIDNamesTheDisplay) {
  zttest::EDIDBuilder builder;
  builder.texts = {"Sysfs Panel", "SER-77", "", ""};
  const std::vector<uint8_t> edid = builder.Build();
  zttest::TempFolder tree;
  tree.WriteFile("class/drm/card0-DUMMY1/edid", std::string(edid.begin(), edid.end()));
  const std::string previous = ZtSetSysfsRoot(tree.Root());
  Mgr().Init();
  ZtString name;
  Mgr().GetName(1, name);
  EXPECT_STREQ(name.c_str(), "Sysfs Panel");
  Mgr().GetName(0, name);
  EXPECT_STREQ(name.c_str(), "Monitor-0");
  // Without an I2C bus the EDID the system knows is served.
  unsigned char read[256];
  EXPECT_TRUE(Mgr().GetEDID(1, read));
  EXPECT_TRUE(std::equal(edid.begin(), edid.end(), read));
  ZtSetSysfsRoot(previous);
}
