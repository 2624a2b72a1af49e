// The login loader on a real X server (Xorg with the dummy driver,
// support/ZtXorgDummy.h): a profile is recorded for a display in one
// server, as saving or activating it does, with the autostart entry; then a
// fresh server starts, as at the next login, and the entry's command runs.
// The CRTC's gamma read back with XRRGetCrtcGamma is the profile's 'vcgt'
// as lcms2 reads it, _ICC_PROFILE (read with xprop) holds the profile's
// bytes, a display without a record keeps its linear table, and a default
// that colord names instead (the desktop's choice) is the one loaded. A
// damaged table or a recorded file that is gone changes nothing, and the
// loader's line says so, naming the file.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ZtAutostartEntry.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtColordBus.h"
#include "support/ZtCrtcGamma.h"
#include "support/ZtTestKit.h"
#include "support/ZtXorgDummy.h"

namespace ztprofileloaderx11_test {

constexpr const char* kLeft = zttest::XorgDummy::kLeftOutput;
constexpr const char* kRight = zttest::XorgDummy::kRightOutput;

// A display profile made by lcms2 with a 'vcgt' tag of three gamma curves.
std::string VcgtProfile(const zttest::TempHome& home, const std::string& name, double red, double green,
                        double blue) {
  const std::string path = home.Path("home/data/icc/" + name);
  zttest::WriteFile(path, "");
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  cmsToneCurve* curves[3] = {cmsBuildGamma(nullptr, red), cmsBuildGamma(nullptr, green),
                             cmsBuildGamma(nullptr, blue)};
  EXPECT_TRUE(cmsWriteTag(profile, cmsSigVcgtTag, curves));
  EXPECT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
  cmsFreeToneCurveTriple(curves);
  cmsCloseProfile(profile);
  return path;
}

// A display profile made by lcms2 whose 'vcgt' holds the three curves
// (freed here).
std::string ProfileWithCurves(const zttest::TempHome& home, const std::string& name, cmsToneCurve* red,
                              cmsToneCurve* green, cmsToneCurve* blue) {
  const std::string path = home.Path("home/data/icc/" + name);
  zttest::WriteFile(path, "");
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  cmsToneCurve* curves[3] = {red, green, blue};
  EXPECT_TRUE(cmsWriteTag(profile, cmsSigVcgtTag, curves));
  EXPECT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
  cmsFreeToneCurveTriple(curves);
  cmsCloseProfile(profile);
  return path;
}

// A table curve of 256 entries, entry i being value(i).
template <class Value>
cmsToneCurve* TableCurve(Value value) {
  std::vector<cmsUInt16Number> entries(256);
  for (int i = 0; i < 256; ++i) entries[static_cast<size_t>(i)] = static_cast<cmsUInt16Number>(value(i));
  return cmsBuildTabulatedToneCurve16(nullptr, 256, entries.data());
}

// The ramp a CRTC of size entries shows for the profile's 'vcgt', as lcms2
// reads the tag: red, green and blue entries one after the other.
std::vector<unsigned short> VcgtRamp(const std::string& path, int size) {
  std::vector<unsigned short> ramp;
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!profile) return ramp;
  const auto* curves = static_cast<cmsToneCurve**>(cmsReadTag(profile, cmsSigVcgtTag));
  for (int channel = 0; curves && channel < 3; ++channel) {
    for (int i = 0; i < size; ++i) {
      const double value = cmsEvalToneCurveFloat(curves[channel], static_cast<float>(i) / (size - 1));
      ramp.push_back(static_cast<unsigned short>(std::lround(std::clamp(value, 0.0, 1.0) * 65535)));
    }
  }
  cmsCloseProfile(profile);
  return ramp;
}

// One step of a ramp of size entries.
int Step(int size) {
  return static_cast<int>(std::lround(65535.0 / (size - 1)));
}

// The identity, which the server's own ramps are within a step of.
std::vector<unsigned short> LinearRamp(int size) {
  std::vector<unsigned short> ramp;
  for (int channel = 0; channel < 3; ++channel) {
    for (int i = 0; i < size; ++i)
      ramp.push_back(static_cast<unsigned short>(std::lround(i * 65535.0 / (size - 1))));
  }
  return ramp;
}

// The largest difference of two ramps of one size; 65535 for other sizes.
int LargestDifference(const std::vector<unsigned short>& a, const std::vector<unsigned short>& b) {
  if (a.size() != b.size() || a.empty()) return 65535;
  int largest = 0;
  for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int{a[i]} - int{b[i]}));
  return largest;
}

std::vector<unsigned char> FileBytes(const std::string& path) {
  const std::string text = zttest::ReadFile(path);
  return std::vector<unsigned char>(text.begin(), text.end());
}

// The program an autostart entry runs: its Exec key's one argument, read as
// the Desktop Entry specification says (string escapes first, then the
// quoting).
std::string ExecProgram(const std::string& entry) {
  std::string exec;
  for (const std::string& line : zttest::SplitLines(zttest::ReadFile(entry))) {
    if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
  }
  std::string unescaped;
  for (size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] == '\\' && i + 1 < exec.size()) {
      const char c = exec[++i];
      unescaped += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    } else {
      unescaped += exec[i];
    }
  }
  if (unescaped.size() < 2 || unescaped.front() != '"') return unescaped;
  std::string program;
  for (size_t i = 1; i + 1 < unescaped.size(); ++i) {
    if (unescaped[i] == '\\' && i + 2 < unescaped.size()) ++i;
    program += unescaped[i];
  }
  return program;
}

// A private home; the profile recorded for DUMMY0 in the running server,
// with the autostart entry, then a fresh server.
class ZtProfileLoaderX11Test : public zttest::QuietTest {
 protected:
  void RecordThenLogInAgain(const std::string& profile) {
    {
      const zttest::XorgDummy::Use display;
      ZtGlobalData::SetBool("MonitorSimulation", false);
      ZtMonitorMgr::Instance()->Init();
      ASSERT_EQ(std::string(ZtMonitorMgr::Instance()->GetOutputName(0).c_str()), kLeft);
      ZtMonitorMgr::Instance()->SetSystemProfile(0, ZtFileSpec(zttest::Text(profile)));
      ASSERT_EQ(ZtAutostartEntry::Install(ZT_PROFILE_LOADER), "");
    }
    zttest::XorgDummy::Restart();
  }

  // The entry's command run on the fresh server: its lines.
  std::vector<std::string> RunEntry() {
    const zttest::XorgDummy::Use display;
    // A fresh server: linear tables, no profile.
    const int size = zttest::CrtcGammaSize(kLeft);
    EXPECT_LE(LargestDifference(zttest::CrtcGammaOf(kLeft), LinearRamp(size)), Step(size));
    EXPECT_TRUE(zttest::RootPropertyBytes("_ICC_PROFILE").empty());
    const zttest::ToolResult run = zttest::RunTool({ExecProgram(ZtAutostartEntry::Path())}, "", 60);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return zttest::SplitLines(run.out);
  }

  zttest::TempHome mHome;
};

TEST_F(ZtProfileLoaderX11Test, TheEntrysCommandLoadsTheRecordedProfileOnAFreshServer) {
  const std::string profile = VcgtProfile(mHome, "Recorded.icc", 1.0 / 1.1, 1.0, 1.2);
  RecordThenLogInAgain(profile);
  const std::vector<std::string> lines = RunEntry();
  const zttest::XorgDummy::Use display;
  EXPECT_EQ(lines,
            (std::vector<std::string>{std::string(kLeft) + ": " + profile +
                                          ": its 'vcgt' table loaded into the video card, _ICC_PROFILE set",
                                      std::string(kRight) + ": no recorded profile, nothing changed"}));
  const int size = zttest::CrtcGammaSize(kLeft);
  ASSERT_GT(size, 1);
  // Within one step of the CRTC's ramp.
  EXPECT_LE(LargestDifference(zttest::CrtcGammaOf(kLeft), VcgtRamp(profile, size)), Step(size));
  EXPECT_GT(LargestDifference(zttest::CrtcGammaOf(kLeft), LinearRamp(size)), 1000);
  EXPECT_EQ(zttest::RootPropertyBytes("_ICC_PROFILE"), FileBytes(profile));
  // The display without a record keeps what it has.
  const int rightSize = zttest::CrtcGammaSize(kRight);
  EXPECT_LE(LargestDifference(zttest::CrtcGammaOf(kRight), LinearRamp(rightSize)), Step(rightSize));
  EXPECT_TRUE(zttest::RootPropertyBytes("_ICC_PROFILE_1").empty());
}

// The desktop's colour settings made another profile the display's default
// at colord after ours was recorded: the desktop's daemon loads that one at
// login, and so does the loader, which must not undo it.
TEST_F(ZtProfileLoaderX11Test, ColordsDefaultIsLoadedWhereItNamesAnother) {
  ZT_REQUIRE_COLORD();
  const std::string ours = VcgtProfile(mHome, "Ours.icc", 1.0 / 1.1, 1.0, 1.2);
  const std::string theirs = VcgtProfile(mHome, "Theirs.icc", 1.3, 1.1, 0.9);
  const std::string device = "xrandr-" + std::string(kLeft);  // the dummy outputs have no EDID
  // The desktop's daemon made the device.
  ASSERT_EQ(zttest::RunTool({"colormgr", "create-device", device, "normal", "display"}, "", 30).exitCode, 0);
  RecordThenLogInAgain(ours);
  // The desktop's colour settings choose theirs.
  const std::string path = zttest::ColordBus::MakeDefaultAsTheDesktop(device, "loader-test-theirs", theirs);
  ASSERT_FALSE(path.empty());

  const std::vector<std::string> lines = RunEntry();
  const zttest::XorgDummy::Use display;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], std::string(kLeft) + ": " + theirs +
                          " (colord's default for the display): its 'vcgt' table loaded into the video card, "
                          "_ICC_PROFILE set");
  const int size = zttest::CrtcGammaSize(kLeft);
  EXPECT_LE(LargestDifference(zttest::CrtcGammaOf(kLeft), VcgtRamp(theirs, size)), Step(size));
  EXPECT_EQ(zttest::RootPropertyBytes("_ICC_PROFILE"), FileBytes(theirs));
  zttest::RunTool({"colormgr", "delete-device", device}, "", 30);
  zttest::RunTool({"colormgr", "delete-profile", path}, "", 30);
}

// A profile whose 'vcgt' is no calibration (every entry 0, a ramp that
// falls, a formula that does not rise) would turn the display black or its
// ramp over: the loader changes nothing, neither the card nor the atom, and
// its line names the file and what is wrong with its table.
TEST_F(ZtProfileLoaderX11Test, ADamagedTableChangesNothingAndItsLineNamesTheFile) {
  const auto rising = [](int i) { return i * 257; };
  const auto falling = [](int i) { return (255 - i) * 257; };
  const auto zero = [](int) { return 0; };
  const auto stuck = [](int) { return 65535; };
  const auto hump = [](int i) { return (i > 128 && i < 160 ? 256 - i : i) * 257; };
  // lcms2 writes three parametric curves of type 5 as a 'vcgt' formula: y =
  // (a x)^gamma + e, its minimum e and maximum a^gamma + e.
  const auto flatFormula = [] {
    const double parameters[7] = {1.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.0};
    return cmsBuildParametricToneCurve(nullptr, 5, parameters);
  };
  // A gamma of -1 from 0 to 1.
  const auto negativeFormula = [] {
    const double parameters[7] = {-1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    return cmsBuildParametricToneCurve(nullptr, 5, parameters);
  };
  struct Case {
    const char* name;
    std::function<std::string(const zttest::TempHome&)> make;
    const char* why;
  };
  const Case cases[] = {
      {"Zero.icc",
       [&](const zttest::TempHome& home) {
         return ProfileWithCurves(home, "Zero.icc", TableCurve(zero), TableCurve(zero), TableCurve(zero));
       },
       "its 'vcgt' table is damaged (every entry is 0)"},
      {"Falling.icc",
       [&](const zttest::TempHome& home) {
         return ProfileWithCurves(home, "Falling.icc", TableCurve(falling), TableCurve(falling),
                                  TableCurve(falling));
       },
       "its 'vcgt' table is damaged (its red channel falls, from 65535 at entry 0 to 65278 at entry 1)"},
      {"BlueFalls.icc",
       [&](const zttest::TempHome& home) {
         return ProfileWithCurves(home, "BlueFalls.icc", TableCurve(rising), TableCurve(rising),
                                  TableCurve(falling));
       },
       "its 'vcgt' table is damaged (its blue channel falls, from 65535 at entry 0 to 65278 at entry 1)"},
      {"BlueFlat.icc",
       [&](const zttest::TempHome& home) {
         return ProfileWithCurves(home, "BlueFlat.icc", TableCurve(rising), TableCurve(rising),
                                  TableCurve(zero));
       },
       "its 'vcgt' table is damaged (its blue channel rises by 0 only, from 0 to 0; a calibration's rises by "
       "257 or more)"},
      {"GreenStuck.icc",
       [&](const zttest::TempHome& home) {
         return ProfileWithCurves(home, "GreenStuck.icc", TableCurve(rising), TableCurve(stuck),
                                  TableCurve(rising));
       },
       "its 'vcgt' table is damaged (its green channel rises by 0 only, from 65535 to 65535; a calibration's "
       "rises by 257 or more)"},
      {"Hump.icc",
       [&](const zttest::TempHome& home) {
         return ProfileWithCurves(home, "Hump.icc", TableCurve(hump), TableCurve(rising), TableCurve(rising));
       },
       "its 'vcgt' table is damaged (its red channel falls, from 32896 at entry 128 to 32639 at entry 129)"},
      {"NegativeGamma.icc",
       [&](const zttest::TempHome& home) {
         return ProfileWithCurves(home, "NegativeGamma.icc", negativeFormula(), negativeFormula(),
                                  negativeFormula());
       },
       "its 'vcgt' table is damaged (its red channel's formula lies outside the range of a calibration "
       "(gamma -1, minimum 0, maximum 1; a calibration's gamma lies above 0, its minimum and maximum within "
       "0 to 1))"},
      {"FlatFormula.icc",
       [&](const zttest::TempHome& home) {
         return ProfileWithCurves(home, "FlatFormula.icc", flatFormula(), flatFormula(), flatFormula());
       },
       "its 'vcgt' table is damaged (its channels rise by 0 together, a calibration's by 1000 or more)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zttest::TempHome home;
    const std::string profile = c.make(home);
    RecordThenLogInAgain(profile);
    const std::vector<std::string> lines = RunEntry();
    const zttest::XorgDummy::Use display;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], std::string(kLeft) + ": " + profile + ": " + c.why + ", nothing changed");
    const int size = zttest::CrtcGammaSize(kLeft);
    EXPECT_LE(LargestDifference(zttest::CrtcGammaOf(kLeft), LinearRamp(size)), Step(size));
    EXPECT_TRUE(zttest::RootPropertyBytes("_ICC_PROFILE").empty());
  }
}

// The recorded profile's file was deleted since: the loader says that it is
// missing and names it, and changes nothing.
TEST_F(ZtProfileLoaderX11Test, AMissingRecordedProfileIsNamed) {
  const std::string profile = VcgtProfile(mHome, "Deleted.icc", 1.0 / 1.1, 1.0, 1.2);
  RecordThenLogInAgain(profile);
  std::filesystem::remove(profile);
  const std::vector<std::string> lines = RunEntry();
  const zttest::XorgDummy::Use display;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            std::string(kLeft) + ": its recorded profile " + profile + " is missing, nothing changed");
  const int size = zttest::CrtcGammaSize(kLeft);
  EXPECT_LE(LargestDifference(zttest::CrtcGammaOf(kLeft), LinearRamp(size)), Step(size));
  EXPECT_TRUE(zttest::RootPropertyBytes("_ICC_PROFILE").empty());
}

// Without an X display the loader says so and ends well.
TEST_F(ZtProfileLoaderX11Test, WithoutADisplayNothingIsLoaded) {
  zttest::ScopedEnv noDisplay;
  noDisplay.Unset("DISPLAY");
  const zttest::ToolResult run = zttest::RunTool({ZT_PROFILE_LOADER}, "", 60);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "no X display: nothing loaded\n");
}

}  // namespace ztprofileloaderx11_test
