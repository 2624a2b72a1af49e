// colord told a display's profile, against the real colord on a private
// system bus (support/ZtColordBus.h), asked back with colormgr: the device id
// the desktops give a display, the device a desktop made being used, the
// default moving with each profile, colord's own profile ids, and what is
// said when colord does not run or refuses.

#include "Platform/ZtColord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ZtColordBus.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtEdidDecode.h"
#include "support/ZtTestKit.h"

namespace ztcolord_test {

namespace fs = std::filesystem;

constexpr const char* kPnpIds = "/usr/share/hwdata/pnp.ids";
constexpr const char* kSRGB = "/usr/share/color/icc/sRGB.icc";

// The value of a field colormgr prints ("Filename:      /x.icc"), each of
// its answer in order.
std::vector<std::string> ColormgrFields(const std::vector<std::string>& args, const std::string& field) {
  std::vector<std::string> argv = {"colormgr"};
  argv.insert(argv.end(), args.begin(), args.end());
  const zttest::ToolResult tool = zttest::RunTool(argv, "", 30, true);
  std::vector<std::string> values;
  for (const std::string& line : zttest::SplitLines(tool.out)) {
    if (line.rfind(field + ":", 0) != 0) continue;
    const size_t value = line.find_first_not_of(' ', field.size() + 1);
    values.push_back(value == std::string::npos ? std::string() : line.substr(value));
  }
  return values;
}

std::string ColormgrField(const std::vector<std::string>& args, const std::string& field) {
  const std::vector<std::string> values = ColormgrFields(args, field);
  return values.empty() ? std::string() : values.front();
}

// The file colord names as the device's default profile.
std::string DefaultFile(const std::string& device) {
  return ColormgrField({"device-get-default-profile", device}, "Filename");
}

// The vendor's name in hwdata's list, as the test reads it.
std::string VendorNamed(const std::string& code) {
  std::ifstream ids(kPnpIds);
  for (std::string line; std::getline(ids, line);) {
    if (line.rfind(code + "\t", 0) == 0) return line.substr(code.size() + 1);
  }
  return code;
}

char Hex(int digit) {
  return "0123456789abcdef"[digit & 15];
}

std::string Hex4(long value) {
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += Hex(static_cast<int>(value >> shift));
  return text;
}

std::string Hex8(long value) {
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += Hex(static_cast<int>(value >> shift));
  return text;
}

// A whole profile of its own bytes: Debian's sRGB with another creator.
std::string ProfileCopy(const zttest::TempFolder& folder, const std::string& name, char creator) {
  std::string bytes = zttest::ReadFile(kSRGB);
  bytes[80] = creator;
  return folder.WriteFile(name, bytes);
}

#define ZT_REQUIRE_SRGB() \
  if (!fs::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed"

struct NameCase {
  const char* what;
  zttest::EDIDBuilder edid;
  const char* output;
};

// The id is made from what edid-decode reads in the block, as GNOME makes
// it: the vendor's name from hwdata's list, the name and serial descriptors,
// else the product code and the serial number in hexadecimal; the output's
// name without an EDID, and the fallback without either.
TEST(ZtColordTest, DeviceIdIsTheOneTheDesktopsGive) {
  if (!fs::exists(kPnpIds) || !zttest::HaveTool("edid-decode"))
    ZT_SKIP_WITHOUT_TOOL() << "hwdata or edid-decode is not installed";
  zttest::EDIDBuilder dell;
  dell.vendor = "DEL";
  dell.texts = {"DELL U2415", "7MT0186", "", ""};
  zttest::EDIDBuilder numbered;
  numbered.vendor = "SAM";
  numbered.product = 0x0ABC;
  numbered.serialNumber = 0x01020304;
  numbered.tags = {0x10, 0x10, 0xFE, 0x10};
  numbered.texts = {"", "", "not a name", ""};
  zttest::EDIDBuilder unknownVendor;
  unknownVendor.vendor = "ZQZ";
  unknownVendor.texts = {"Thirteen char", "SN 42", "", ""};
  const std::vector<NameCase> cases = {{"name and serial descriptors", dell, "DP-1"},
                                       {"neither descriptor", numbered, "HDMI-2"},
                                       {"a vendor hwdata does not list", unknownVendor, ""}};
  zttest::TempFolder folder;
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> block = c.edid.Build();
    const zttest::EdidDecoded decoded = zttest::EdidDecode(folder, block.data());
    ASSERT_FALSE(decoded.manufacturer.empty());
    const std::string model = decoded.name.empty() ? Hex4(decoded.model) : decoded.name;
    const std::string serial =
        decoded.serial.empty() ? Hex8(std::max(decoded.serialNumber, 0L)) : decoded.serial;
    const std::string expected = "xrandr-" + VendorNamed(decoded.manufacturer) + "-" + model + "-" + serial;
    const ZtColordDisplay display = ZtColord::Display(block, c.output, "Display-1");
    EXPECT_EQ(display.id, expected);
    EXPECT_EQ(display.output, c.output);
    EXPECT_EQ(display.model, model);
    EXPECT_EQ(display.serial, serial);
  }
  EXPECT_EQ(ZtColord::Display({}, "DP-3", "Display-1").id, "xrandr-DP-3");
  std::vector<uint8_t> damaged = dell.Build();
  damaged[1] = 0;
  EXPECT_EQ(ZtColord::Display(damaged, "DP-3", "Display-1").id, "xrandr-DP-3");
  EXPECT_EQ(ZtColord::Display({}, "", "Display-1").id, "xrandr-Display-1");
}

// colord's own ids of the profiles it found in Debian's profile folder,
// with and without an embedded profile ID.
TEST(ZtColordTest, ProfileIdIsColordsOwn) {
  ZT_REQUIRE_COLORD();
  ZT_REQUIRE_SRGB();
  int compared = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/usr/share/color/icc")) {
    if (entry.path().extension() != ".icc") continue;
    const std::string file = entry.path().string();
    const std::string colords = ColormgrField({"find-profile-by-filename", file}, "Profile ID");
    if (colords.empty()) continue;  // not a profile colord takes
    SCOPED_TRACE(file);
    const std::string bytes = zttest::ReadFile(file);
    EXPECT_EQ(ZtColord::ProfileId(std::vector<unsigned char>(bytes.begin(), bytes.end())), colords);
    ++compared;
  }
  EXPECT_GE(compared, 3);
}

// A profile made the default of a display no desktop made a device for:
// the device is made with the desktops' id, and each profile in turn is
// its default.
TEST(ZtColordTest, EachProfileBecomesTheDisplaysDefault) {
  ZT_REQUIRE_COLORD();
  ZT_REQUIRE_SRGB();
  zttest::TempFolder folder;
  const std::string first = ProfileCopy(folder, "first.icc", 'A');
  const std::string second = ProfileCopy(folder, "second with blanks.icc", 'B');
  zttest::EDIDBuilder edid;
  edid.texts = {"Default Test", "D-1", "", ""};
  const ZtColordDisplay display = ZtColord::Display(edid.Build(), "DP-11", "Display-1");

  EXPECT_EQ(ZtColord::DefaultProfile(display), "");
  ASSERT_EQ(ZtColord::MakeDefault(display, first), "");
  EXPECT_EQ(DefaultFile(display.id), first);
  EXPECT_EQ(ColormgrField({"find-device", display.id}, "Metadata"), "XRANDR_name=DP-11");
  ASSERT_EQ(ZtColord::MakeDefault(display, second), "");
  EXPECT_EQ(DefaultFile(display.id), second);
  EXPECT_EQ(ZtColord::DefaultProfile(display), second);
  // Back to the first, which the device already holds.
  ASSERT_EQ(ZtColord::MakeDefault(display, first), "");
  EXPECT_EQ(DefaultFile(display.id), first);
  EXPECT_EQ(ZtColord::DefaultProfile(display), first);
}

// A desktop's daemon made the display's device first: under the same id,
// or under another id with the output's name; that device takes the
// profile and no second one is made.
TEST(ZtColordTest, TheDevicesTheDesktopMadeAreUsed) {
  ZT_REQUIRE_COLORD();
  ZT_REQUIRE_SRGB();
  if (!zttest::HaveTool("gdbus")) ZT_SKIP_WITHOUT_TOOL() << "gdbus (libglib2.0-bin) is not installed";
  zttest::TempFolder folder;
  const std::string profile = ProfileCopy(folder, "desktop.icc", 'C');
  zttest::EDIDBuilder edid;
  edid.texts = {"Desktop Made", "D-2", "", ""};
  const ZtColordDisplay sameId = ZtColord::Display(edid.Build(), "DP-12", "Display-1");
  ASSERT_FALSE(ColormgrField({"create-device", sameId.id, "normal", "display"}, "Object Path").empty());
  ASSERT_EQ(ZtColord::MakeDefault(sameId, profile), "");
  EXPECT_EQ(DefaultFile(sameId.id), profile);
  const std::vector<std::string> ids = ColormgrFields({"get-devices"}, "Device ID");
  EXPECT_EQ(std::count(ids.begin(), ids.end(), sameId.id), 1) << zttest::ColordBus::Log();

  const zttest::ToolResult made = zttest::RunTool(
      {"gdbus", "call", "--system", "--dest", "org.freedesktop.ColorManager", "--object-path",
       "/org/freedesktop/ColorManager", "--method", "org.freedesktop.ColorManager.CreateDevice",
       "xrandr-named-otherwise", "normal", "{'Kind': 'display', 'XRANDR_name': 'DP-13'}"},
      "", 30);
  ASSERT_EQ(made.exitCode, 0);
  zttest::EDIDBuilder other;
  other.texts = {"Other Named", "D-3", "", ""};
  const ZtColordDisplay byOutput = ZtColord::Display(other.Build(), "DP-13", "Display-1");
  ASSERT_EQ(ZtColord::MakeDefault(byOutput, profile), "");
  EXPECT_EQ(DefaultFile("xrandr-named-otherwise"), profile);
  EXPECT_EQ(ColormgrField({"find-device", byOutput.id}, "Object Path"), "");
  EXPECT_EQ(ZtColord::DefaultProfile(byOutput), profile);
}

// The program ends while the desktop's device lives on (the session goes
// on): the profile stays the device's default, so that the desktop's colour
// daemon does not load the one before in the middle of the session.
TEST(ZtColordTest, TheDefaultOutlivesTheProgramsConnection) {
  ZT_REQUIRE_COLORD();
  ZT_REQUIRE_SRGB();
  zttest::TempFolder folder;
  const std::string before = ProfileCopy(folder, "before.icc", 'F');
  const std::string saved = ProfileCopy(folder, "saved.icc", 'G');
  const ZtColordDisplay display = ZtColord::Display({}, "DP-16", "Display-1");
  // The desktop's daemon made the device, and its store knows the profile
  // the display had.
  ASSERT_FALSE(ColormgrField({"create-device", display.id, "normal", "display"}, "Object Path").empty());
  ASSERT_FALSE(zttest::ColordBus::MakeDefaultAsTheDesktop(display.id, "outlive-test-before", before).empty());
  ASSERT_EQ(ZtColord::MakeDefault(display, saved), "");
  EXPECT_EQ(DefaultFile(display.id), saved);
  // A device of this program's own (no desktop made one): it goes with the
  // program's connection, which shows when colord has seen that go.
  const ZtColordDisplay own = ZtColord::Display({}, "DP-17", "Display-1");
  ASSERT_EQ(ZtColord::MakeDefault(own, saved), "");
  ASSERT_FALSE(ColormgrField({"find-device", own.id}, "Object Path").empty());
  {
    // This program's connection closes: it is opened again elsewhere.
    zttest::ScopedEnv elsewhere("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + folder.Path("no-bus"));
    EXPECT_EQ(ZtColord::DefaultProfile(display), "");
  }
  EXPECT_TRUE(zttest::PollUntil([&] { return ColormgrField({"find-device", own.id}, "Object Path").empty(); }));
  EXPECT_EQ(DefaultFile(display.id), saved);
}

// colord knows the bytes under a file that is gone (saved once, deleted,
// saved again elsewhere): the default names the file that is there.
TEST(ZtColordTest, AProfileWhoseFileIsGoneGivesWayToTheFileThatIsThere) {
  ZT_REQUIRE_COLORD();
  ZT_REQUIRE_SRGB();
  zttest::TempFolder folder;
  const std::string first = ProfileCopy(folder, "first place.icc", 'H');
  const ZtColordDisplay display = ZtColord::Display({}, "DP-18", "Display-1");
  ASSERT_EQ(ZtColord::MakeDefault(display, first), "");
  const std::string again = ProfileCopy(folder, "second place.icc", 'H');
  fs::remove(first);
  ASSERT_EQ(ZtColord::MakeDefault(display, again), "");
  EXPECT_EQ(DefaultFile(display.id), again);
  EXPECT_EQ(ZtColord::DefaultProfile(display), again);
}

// Without colord, or without a system bus at all, the reason is said in
// words; nothing is named.
TEST(ZtColordTest, ColordThatDoesNotRunIsSaid) {
  ZT_REQUIRE_COLORD();
  ZT_REQUIRE_SRGB();
  zttest::TempFolder folder;
  const std::string profile = ProfileCopy(folder, "unheard.icc", 'D');
  const ZtColordDisplay display = ZtColord::Display({}, "DP-14", "Display-1");
  {
    zttest::ScopedEnv noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + folder.Path("no-bus"));
    const std::string why = ZtColord::MakeDefault(display, profile);
    EXPECT_EQ(why.rfind("colord is not running (there is no system bus: ", 0), 0u) << why;
    EXPECT_EQ(ZtColord::DefaultProfile(display), "");
  }
  zttest::ColordBus::StopColord();
  const std::string why = ZtColord::MakeDefault(display, profile);
  const std::string defaultWithout = ZtColord::DefaultProfile(display);
  ASSERT_EQ(zttest::ColordBus::Restart(), "");
  EXPECT_EQ(why, "colord is not running");
  EXPECT_EQ(defaultWithout, "");
  // Running again, it hears.
  EXPECT_EQ(ZtColord::MakeDefault(display, profile), "");
  EXPECT_EQ(DefaultFile(display.id), profile);
}

// A file colord cannot take as a profile, and one that cannot be read: the
// reason, and the display's default stays.
TEST(ZtColordTest, ProfilesColordRefusesAreSaid) {
  ZT_REQUIRE_COLORD();
  ZT_REQUIRE_SRGB();
  zttest::TempFolder folder;
  const std::string good = ProfileCopy(folder, "good.icc", 'E');
  const std::string text = folder.WriteFile("text.icc", std::string(600, 'x'));
  const ZtColordDisplay display = ZtColord::Display({}, "DP-15", "Display-1");
  ASSERT_EQ(ZtColord::MakeDefault(display, good), "");
  const std::string refused = ZtColord::MakeDefault(display, text);
  EXPECT_EQ(refused.rfind("colord refused: ", 0), 0u) << refused;
  const std::string unread = ZtColord::MakeDefault(display, folder.Path("missing.icc"));
  EXPECT_EQ(unread.rfind("the profile cannot be read", 0), 0u) << unread;
  EXPECT_EQ(DefaultFile(display.id), good);
}

}  // namespace ztcolord_test
