// A calibration walked through the program Orvane with the real calibration
// library and the Virtual Device (support/ZtOrvaneWalk.h): the walk script
// (scripts/orvane-walk.py) finds the controls by their accessible names and
// clicks and types as a user does, on this program's Xvfb with openbox, a
// private session bus and the accessibility bus (support/ZtDesktopSession.h).
//
// The full walk runs once per process (the first test that needs it) and
// the tests of OrvaneWalkTest check what it left: the profile and the report
// with outside tools, the road's figures on the card it loaded, and the
// screenshots of the guide window, for what they show (placement, sizes,
// which parts are drawn in which colours, text drawn dark on light), never
// against pictures of another machine, whose fonts and theme differ. The
// tests of OrvaneWalkEveryPageTest share the walk through every page the
// same way; each test of OrvaneWalkOwnTest walks on its own. CTest runs each
// of the two suites and each own walk as a test of its own, side by side
// (tests/CMakeLists.txt): each walk's output folder is its own. The
// screenshots and logs stay in the build's tests/OrvaneWalk folder.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtCardTable.h"
#include "support/ZtColordBus.h"
#include "support/ZtDataBaseTestKit.h"
#include "support/ZtDesktopSession.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtFigures.h"
#include "support/ZtOrvaneWalk.h"
#include "support/ZtPdfTools.h"
#include "support/ZtRoadPrinting.h"
#include "support/ZtTestKit.h"
#include "support/ZtWorkArea.h"

namespace orvanewalk_test {

namespace fs = std::filesystem;
using zttest::OrvaneWalk;
using zttest::WalkFacts;

// The simulated display is display 0 of the X screen.
const bool kScreen = (zttest::XServer::SetScreen("1920x1080x24"), true);

constexpr const char* kProfileName = "Walked Profile";
constexpr const char* kCopyright = "Copyright Zeltra. All rights reserved.";
constexpr int kWalkSeconds = 900;
// colord's version 4 Adobe RGB profile, and the folder of colord's profiles.
constexpr const char* kAdobeRGB = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
constexpr const char* kColordProfiles = "/usr/share/color/icc/colord";

// The program's layout and home in a temporary folder, this process pointed
// at its home.
struct Layout {
  zttest::TempFolder root;
  zttest::ScopedEnv env;
  OrvaneWalk walk{root.Root(), ZT_ORVANE_PROGRAM, ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN};
  Layout() { walk.Enter(env); }
};

// The walk's output folder in the build tree, emptied first.
std::string OutputFolder(const std::string& name) {
  const std::string folder = std::string(ZT_WALK_OUTPUT_DIR) + "/" + name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The full walk, once per program.
struct FullWalk {
  Layout layout;
  std::string out = OutputFolder("walk");
  // colord on the private system bus while the program walks, where it can
  // run: the profile saved and activated is told to it. The other walks see
  // no colord.
  std::string colordMissing = zttest::ColordBus::Start();
  zttest::ToolResult result;
  WalkFacts facts;

  FullWalk() {
    layout.walk.Simulate();
    // After the calibration the user also starts and stops the White-Point
    // page, as one checking the white does, and types +50 and then 0 into
    // the Finetuning page's first field (the calibration is back before the
    // profile is saved); after the profile test it saves again under the
    // same name, declining the overwrite, and activates sRGB.icc and then
    // the walked profile again on Select Profile. Before the save it measures
    // the white on Edit Whitepoint with the luminance slider at -5, -10 and
    // +10 %, and resets it; before saving it tries names that make no file
    // and saves a Primaries and a Matrix profile.
    const std::unique_ptr<zttest::ColordBus::Use> colord =
        colordMissing.empty() ? std::make_unique<zttest::ColordBus::Use>() : nullptr;
    result = layout.walk.Walk(
        ZT_WALK_SCRIPT, out,
        {"--profile-name", kProfileName, "--adjust-white-point", "--wpedit-luminance", "--finetune",
         "--card-file", layout.walk.DataHome() + "/Zeltra/MonitorSimulationControls.txt", "--profile-checks",
         "--save-checks"},
        kWalkSeconds);
    facts = WalkFacts(out + "/walk.txt");
  }
  std::string Profile() const { return layout.walk.DataHome() + "/icc/" + kProfileName + ".icc"; }
};

const FullWalk& Walked() {
  static const std::unique_ptr<FullWalk> walk = std::make_unique<FullWalk>();
  return *walk;
}

// Skips without the tools the walk needs; fails when the walk did not pass.
#define ZT_REQUIRE_WALK()                                                                              \
  do {                                                                                                 \
    ZT_REQUIRE_DESKTOP();                                                                              \
    if (!fs::exists("/usr/bin/python3") || !zttest::HaveTool("import") || !zttest::HaveTool("wmctrl")) \
      ZT_SKIP_WITHOUT_TOOL() << "python3, ImageMagick or wmctrl is missing";                           \
    if (zttest::RunTool({"/usr/bin/python3", "-c", "import pyatspi"}).exitCode != 0)                   \
      ZT_SKIP_WITHOUT_TOOL() << "python3-pyatspi is not installed";                                    \
    if (!fs::exists(zttest::RoadDisplays::kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is missing";  \
  } while (0)

// --- Pixels --------------------------------------------------------------------------------------

struct Pixel {
  int r = 0, g = 0, b = 0;
  bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator<(const Pixel& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

// An image read through ImageMagick as 8-bit PPM.
struct Image {
  int width = 0;
  int height = 0;
  std::string bytes;
  Pixel At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]),
            static_cast<unsigned char>(bytes[i + 2])};
  }
};

Image ReadImage(const std::string& path) {
  const zttest::ToolResult ppm = zttest::RunTool({"convert", path, "-depth", "8", "ppm:-"}, "", 60);
  Image image;
  int maxValue = 0;
  int consumed = 0;
  if (std::sscanf(ppm.out.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxValue, &consumed) != 3)
    return image;
  image.bytes = ppm.out.substr(static_cast<size_t>(consumed) + 1);
  if (image.bytes.size() < static_cast<size_t>(image.width) * image.height * 3)
    image.width = image.height = 0;
  return image;
}

// A picture's pixel as ImageMagick reads it ("srgba(r,g,b,1)" or "srgb(r,g,b)").
Pixel PictureAt(const std::string& path, int x, int y) {
  const std::string text =
      zttest::RunTool({"convert", path, "-format",
                       "%[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) +
                           "}.r)] %[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) +
                           "}.g)] %[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) + "}.b)]",
                       "info:"},
                      "", 30)
          .out;
  Pixel p;
  std::sscanf(text.c_str(), "%d %d %d", &p.r, &p.g, &p.b);
  return p;
}

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> values;
  std::istringstream in(text);
  for (int v; in >> v;) values.push_back(v);
  return values;
}

// A rectangle of a picture, in its pixels.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
};

Box BoxOf(const std::string& text) {
  const std::vector<int> v = Numbers(text);
  return v.size() == 4 ? Box{v[0], v[1], v[2], v[3]} : Box{};
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return parts;
    start = tab + 1;
  }
}

// The colours inside a box of the image, with their pixel counts.
std::map<Pixel, long> ColoursIn(const Image& image, const Box& box) {
  std::map<Pixel, long> counts;
  for (int y = std::max(box.y, 0); y < std::min(box.Bottom(), image.height); ++y)
    for (int x = std::max(box.x, 0); x < std::min(box.Right(), image.width); ++x) ++counts[image.At(x, y)];
  return counts;
}

Pixel MostCommon(const std::map<Pixel, long>& counts) {
  if (counts.empty()) return {};
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

// Pixels of a glyph's body: dark, well apart from a light background.
long DarkPixels(const std::map<Pixel, long>& counts) {
  long dark = 0;
  for (const auto& [p, n] : counts)
    if (p.r + p.g + p.b < 3 * 110) dark += n;
  return dark;
}

// A picture's colours with their pixel counts as the toolkit draws them (a
// 16-bit channel cut to its high byte), from ImageMagick's histogram
// ("  2821: (8224,14906,24672) #20203A3A6060 srgb(32,58,96)"; 8-bit
// pictures give 6 hex digits).
std::map<Pixel, long> PictureColours(const std::string& path) {
  const std::string text =
      zttest::RunTool({"convert", path, "-alpha", "off", "-format", "%c", "histogram:info:-"}, "", 60).out;
  std::map<Pixel, long> counts;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    long n = 0;
    const size_t hash = line.find('#');
    if (std::sscanf(line.c_str(), " %ld:", &n) != 1 || hash == std::string::npos) continue;
    size_t digits = 0;
    while (hash + 1 + digits < line.size() &&
           std::isxdigit(static_cast<unsigned char>(line[hash + 1 + digits])))
      ++digits;
    if (digits != 6 && digits != 12) continue;
    const size_t width = digits / 3;
    const auto channel = [&](size_t i) {
      return std::stoi(line.substr(hash + 1 + i * width, 2), nullptr, 16);
    };
    counts[Pixel{channel(0), channel(1), channel(2)}] += n;
  }
  return counts;
}

// --- The walk ------------------------------------------------------------------------------------

TEST(OrvaneWalkTest, ACalibrationWalkedThroughTheGuiSavesTestsAndShutsDown) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  std::printf("%s", w.result.out.c_str());
  ASSERT_FALSE(w.result.timedOut) << "the walk ran out of its " << kWalkSeconds << " s";
  ASSERT_EQ(w.facts.Get("walk"), "passed") << "step " << w.facts.Get("failed_step") << "; log in " << w.out;
  EXPECT_EQ(w.result.exitCode, 0);
  EXPECT_EQ(w.facts.Get("exit_status"), "0");
  // What a terminal shows of the walk is what it did, step by step, and how
  // it ended; the notes stand in its log.
  std::vector<std::string> notes;
  for (const std::string& line : zttest::SplitLines(w.result.out)) {
    const size_t at = line.find("ms  ");
    const std::string said = at == std::string::npos ? line : line.substr(at + 4);
    if (!said.empty() && said.rfind("== ", 0) != 0 && said != "walk = passed") notes.push_back(line);
  }
  EXPECT_EQ(notes, std::vector<std::string>{});
  EXPECT_NE(w.result.out.find("== calibration"), std::string::npos) << w.result.out;
  const std::string walkLog = zttest::ReadFile(w.out + "/walk-log.txt");
  EXPECT_NE(walkLog.find("guide_ms = "), std::string::npos) << walkLog.substr(0, 2000);
  EXPECT_TRUE(w.facts.All("alert").empty()) << w.facts.Get("alert");
  EXPECT_EQ(w.facts.Get("info"), "The calibration was successful.");
  // The profile went into the user's folder, and the display's record names it.
  ASSERT_TRUE(fs::exists(w.Profile())) << w.Profile();
  const std::string record = zttest::ReadFile(w.layout.walk.ConfigHome() + "/ZtDisplayProfiles.txt");
  EXPECT_NE(record.find(w.Profile()), std::string::npos) << record;
  // The report was written where the file chooser was told and then opened.
  const std::string report = w.facts.Get("report");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(w.layout.walk.Opened(), std::vector<std::string>{"file://" + report});
  // The stored speed was the run's, and the targets the walk set were stored.
  const std::string prefs = zttest::ReadFile(w.layout.walk.ConfigHome() + "/" + OrvaneWalk::kPreferences);
  for (const char* key : {"Speed = 2", "Kelvin = 6500", "Gamma = 2200", "Luminance = 100"})
    EXPECT_NE(prefs.find(key), std::string::npos) << key << " in " << prefs;
  // A successful run logs no error.
  const std::string log = zttest::ReadFile(w.layout.walk.DataHome() + "/Orvane3Log.txt");
  EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
}

// lcms2 and exiftool read the saved profile: its 'vcgt' is the card's table
// the run left, its creator and copyright what the save panel sent.
TEST(OrvaneWalkTest, TheSavedProfileHoldsTheCardsTableAndTheSavePanelsTexts) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  ASSERT_TRUE(fs::exists(w.Profile()));
  cmsHPROFILE p = cmsOpenProfileFromFile(w.Profile().c_str(), "r");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(cmsGetHeaderCreator(p), static_cast<cmsUInt32Number>(0x56727471));  // 'Vrtq'
  char copyright[256] = {};
  cmsGetProfileInfoASCII(p, cmsInfoCopyright, "en", "US", copyright, sizeof copyright);
  EXPECT_STREQ(copyright, kCopyright);
  const auto* vcgt = static_cast<cmsToneCurve**>(cmsReadTag(p, cmsSigVcgtTag));
  ASSERT_NE(vcgt, nullptr);
  ZtGamma* card = ZtGamma::New();
  card->SetMonitorIndex(0);
  card->Get();
  double largest = 0;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) {
      const double table = cmsEvalToneCurveFloat(vcgt[c], static_cast<float>(i / 255.0));
      largest = std::max(largest, std::fabs(table - card->GetValue(c, i) / 65535.0));
    }
  }
  card->Delete();
  cmsCloseProfile(p);
  // The tag stores 16-bit entries, as the card does.
  EXPECT_LT(largest, 2.0 / 65535) << "the profile's vcgt against the simulated card's table";

  const zttest::ToolResult exif =
      zttest::RunTool({"exiftool", "-s", "-ProfileCreator", "-ProfileCopyright", w.Profile()}, "", 60);
  if (!exif.started) ZT_SKIP_WITHOUT_TOOL() << "exiftool is missing";
  // exiftool knows no maker of that code: "Unknown (Vrtq)".
  EXPECT_NE(exif.out.find("(Vrtq)"), std::string::npos) << exif.out;
  EXPECT_NE(exif.out.find(std::string("ProfileCopyright                : ") + kCopyright), std::string::npos)
      << exif.out;
}

// The walked profile stays in force after the program ends: the user's
// autostart entry runs the installed loader at every login, and colord
// kept the profile as the display's default, which the desktop finds when
// it makes the display's device again at the next login.
TEST(OrvaneWalkTest, TheSavedProfileStaysInForceAfterTheProgram) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.result.out;
  const std::string entry =
      zttest::ReadFile(w.layout.walk.ConfigHome() + "/autostart/orvane-profile-loader.desktop");
  EXPECT_NE(entry.find("\nExec=" + w.layout.walk.Loader() + "\n"), std::string::npos) << entry;
  if (!w.colordMissing.empty()) ZT_SKIP_WITHOUT_TOOL() << "no colord: " << w.colordMissing;
  if (!zttest::HaveTool("gdbus")) ZT_SKIP_WITHOUT_TOOL() << "gdbus (libglib2.0-bin) is not installed";
  const zttest::ColordBus::Use colord;
  EXPECT_EQ(zttest::ColordBus::DefaultAtNextLogin(zttest::ColordBus::DeviceOf(0), w.Profile()), w.Profile())
      << zttest::ColordBus::Log();
}

// The saved profile's information record (read as the system reads it)
// holds the calibration's targets and no light-box level: no light box was
// ever connected, so none took one.
TEST(OrvaneWalkTest, TheSavedProfilesRecordHoldsNoLightLevelWithoutALightBox) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  ASSERT_TRUE(fs::exists(w.Profile()));
  ZtICCProfile profile;
  profile.ReadFile(ZtFileSpec(zttest::Text(w.Profile())), ZtICCProfileBasic::kReadAll);
  const ZtDataBase record = ZtGetProfileInfoDB(profile, nullptr);
  const std::string text = zttest::Bytes(record.WriteToString());
  EXPECT_FALSE(record.Exists("LightBoxBrightness")) << text;
  EXPECT_EQ(zttest::Bytes(record.GetString("Whitepoint", "")), "6500 K") << text;
  EXPECT_DOUBLE_EQ(record.GetDouble("Luminance", 0), 100) << text;
}

// Edit Whitepoint after the calibration (to 100 cd/m2 on the display of
// 120, which leaves the white's drive headroom): the luminance slider at
// -5 % and -10 % lowers the measured white's luminance by 5 and 10 % (it
// fell by 21 and 39 %), +10 % raises it by 10 % (it stayed), each shown on
// the slider as it was set, with nothing said against it; Reset and leaving
// the page leave the card as the calibration loaded it.
TEST(OrvaneWalkTest, EditWhitepointsLuminanceSliderChangesTheWhiteByItsPerCent) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.result.out;
  const auto luminanceOf = [](const std::string& xyz) {
    const std::vector<double> values = zttest::NumbersIn(xyz);
    return values.size() == 3 ? values[1] : 0.0;
  };
  const double start = luminanceOf(w.facts.Get("wpedit_luminance_start"));
  ASSERT_GT(start, 50) << w.facts.Get("wpedit_luminance_start");
  const struct {
    const char* step;
    const char* shown;
    double factor;
  } steps[] = {{"-5", "-5%", 0.95}, {"-10", "-10%", 0.90}, {"+10", "+10%", 1.10}};
  for (const auto& step : steps) {
    const std::string fact = w.facts.Get(std::string("wpedit_luminance_") + step.step);
    SCOPED_TRACE(fact);
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
      const size_t tab = fact.find('\t', from);
      parts.push_back(fact.substr(from, tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], step.shown);
    const double y = luminanceOf(parts[1]);
    EXPECT_NEAR(y / start, step.factor, 0.01) << y << " against " << start;
    EXPECT_EQ(parts[2], "");
    std::printf("Edit Whitepoint's luminance %s: the white %.1f -> %.1f cd/m2 (%+.1f %%)\n", step.shown,
                start, y, (y / start - 1) * 100);
  }
  // The calibration computed again on leaving the page may differ from the
  // first load by one unit of the card's 16 bits in a few entries.
  const std::string before = w.facts.Get("wpedit_luminance_card_before");
  const std::string after = w.facts.Get("wpedit_luminance_card_after");
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(after.size(), before.size());
  long largest = 0;
  for (size_t i = 0; i + 4 <= before.size(); i += 4) {
    largest = std::max(largest, std::labs(std::stol(after.substr(i, 4), nullptr, 16) -
                                          std::stol(before.substr(i, 4), nullptr, 16)));
  }
  EXPECT_LE(largest, 1) << "the card after the page against the calibration's";
}

TEST(OrvaneWalkTest, TheTestReportSavedThroughTheFileChooserIsASoundPdf) {
  ZT_REQUIRE_WALK();
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf or poppler-utils is missing";
  const FullWalk& w = Walked();
  const std::string report = w.facts.Get("report");
  ASSERT_TRUE(fs::exists(report)) << report;
  const std::string pdf = zttest::ReadFile(report);
  const zttest::ToolResult check = zttest::QpdfCheck(pdf);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
  const zttest::ToolResult info = zttest::PdfInfo(pdf);
  EXPECT_EQ(info.exitCode, 0) << info.out;
  EXPECT_NE(info.out.find("Pages:"), std::string::npos) << info.out;
  EXPECT_NE(zttest::PdfFonts(pdf).out.find(" Type 1 "), std::string::npos);
  EXPECT_EQ(zttest::PdfToText(pdf).exitCode, 0);
}

// The profile test's report says which white its distance is measured
// against (the assumed temperature's daylight, x y as lcms2 computes it)
// and in which colour
// difference; its average gamma has one blank after the sign; the black of
// a display that gives none shows no colour temperature.
TEST(OrvaneWalkTest, TheTestReportNamesItsWhiteAndDifferenceAndPrintsNoEmptyFigure) {
  ZT_REQUIRE_WALK();
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf or poppler-utils is missing";
  const FullWalk& w = Walked();
  const std::string report = w.facts.Get("report");
  ASSERT_TRUE(fs::exists(report)) << report;
  const std::string text = zttest::PdfToText(zttest::ReadFile(report)).out;
  std::istringstream lines(text);
  std::string kelvinLine, chromaticityLine, distanceLine, gammaLine, blackLine;
  for (std::string line; std::getline(lines, line);) {
    const std::string shown = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
    if (shown.rfind("Assumed Target White Point (x y)", 0) == 0) {
      chromaticityLine = shown;
    } else if (shown.rfind("Assumed Target White Point", 0) == 0) {
      kelvinLine = shown;
    }
    if (shown.rfind("Distance to assumed Target White Point", 0) == 0) distanceLine = shown;
    if (shown.rfind("Average Gamma", 0) == 0) gammaLine = shown;
    if (shown.rfind("0% black", 0) == 0 && blackLine.empty()) blackLine = shown;
  }
  double kelvin = 0, x = 0, y = 0;
  ASSERT_EQ(std::sscanf(kelvinLine.c_str(), "Assumed Target White Point %lf Kelvin", &kelvin), 1) << text;
  ASSERT_EQ(std::sscanf(chromaticityLine.c_str(), "Assumed Target White Point (x y) %lf %lf", &x, &y), 2)
      << text;
  cmsCIExyY daylight;
  ASSERT_TRUE(cmsWhitePointFromTemp(&daylight, kelvin * 1.4388 / 1.4380));
  EXPECT_NEAR(x, daylight.x, 0.0015) << kelvin << " K";
  EXPECT_NEAR(y, daylight.y, 0.0015) << kelvin << " K";
  EXPECT_NE(distanceLine.find("dE76"), std::string::npos) << distanceLine;
  ASSERT_GT(gammaLine.size(), 16u) << text;
  EXPECT_EQ(gammaLine.substr(0, 16), "Average Gamma = ");
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(gammaLine[16]))) << gammaLine;
  // The black's row: its name and its chroma.
  std::istringstream black(blackLine.substr(std::min<size_t>(blackLine.size(), 8)));
  std::vector<std::string> figures;
  for (std::string word; black >> word;) figures.push_back(word);
  EXPECT_EQ(figures.size(), 1u) << blackLine;
}

// A word of a PDF page as pdftotext -bbox places it (points from the top
// left).
struct PlacedWord {
  std::string text;
  double left, top, right;
  double Middle() const { return (left + right) / 2; }
};

// The words of each page of the file at path.
std::vector<std::vector<PlacedWord>> WordsByPage(const std::string& path) {
  const zttest::ToolResult boxes = zttest::RunPoppler({"pdftotext", "-bbox", path, "-"});
  std::vector<std::vector<PlacedWord>> pages;
  std::istringstream in(boxes.out);
  for (std::string line; std::getline(in, line);) {
    if (line.find("<page ") != std::string::npos) pages.emplace_back();
    PlacedWord w{};
    double bottom = 0;
    const size_t open = line.find('>'), close = line.find("</word>");
    if (pages.empty() || open == std::string::npos || close == std::string::npos ||
        std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.left,
                    &w.top, &w.right, &bottom) != 4)
      continue;
    w.text = line.substr(open + 1, close - open - 1);
    pages.back().push_back(w);
  }
  return pages;
}

// The profile test's report: its "Profile Statistic" table, carried on to a
// second page, starts there with its header row in the columns of the first
// page, and its summary's figures stand in the dE94 column; the document has
// the report's title.
TEST(OrvaneWalkTest, TheTestReportsStatisticKeepsItsColumnsAndHeaderOnEachPage) {
  ZT_REQUIRE_WALK();
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf or poppler-utils is missing";
  const FullWalk& w = Walked();
  const std::string report = w.facts.Get("report");
  ASSERT_TRUE(fs::exists(report)) << report;
  const std::string info = zttest::PdfInfo(zttest::ReadFile(report)).out;
  std::string title;
  std::istringstream infoLines(info);
  for (std::string line; std::getline(infoLines, line);)
    if (line.rfind("Title:", 0) == 0 && line.find_first_not_of(' ', 6) != std::string::npos)
      title = line.substr(line.find_first_not_of(' ', 6));
  EXPECT_EQ(title, "Monitor Calibration Report") << info;

  const std::vector<std::vector<PlacedWord>> pages = WordsByPage(report);
  // The header row on a page: its words by text, on the line of "dE94".
  const auto header = [](const std::vector<PlacedWord>& page) {
    std::map<std::string, PlacedWord> row;
    const auto de =
        std::find_if(page.begin(), page.end(), [](const PlacedWord& p) { return p.text == "dE94"; });
    if (de == page.end()) return row;
    for (const PlacedWord& p : page)
      if (std::fabs(p.top - de->top) < 1) row[p.text] = p;
    return row;
  };
  ASSERT_FALSE(pages.empty());
  int first = -1;
  for (size_t p = 0; p < pages.size() && first < 0; ++p)
    if (!header(pages[p]).empty()) first = static_cast<int>(p);
  ASSERT_GE(first, 0) << "the statistic's header row";
  const std::map<std::string, PlacedWord> begun = header(pages[static_cast<size_t>(first)]);
  EXPECT_EQ(begun.size(), 5u) << "Color L a b dE94";
  // The page of the table's last row.
  int last = -1;
  for (size_t p = 0; p < pages.size(); ++p)
    for (const PlacedWord& word : pages[p])
      if (word.text == "Maximum") last = static_cast<int>(p);
  ASSERT_GE(last, first);
  EXPECT_GT(last, first) << "the table is carried on to a second page";
  for (int p = first + 1; p <= last; ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const std::map<std::string, PlacedWord> carried = header(pages[static_cast<size_t>(p)]);
    ASSERT_EQ(carried.size(), begun.size()) << "the header row again";
    for (const auto& [text, word] : begun) {
      EXPECT_NEAR(carried.at(text).left, word.left, 0.5) << text;
      EXPECT_NEAR(carried.at(text).right, word.right, 0.5) << text;
    }
  }
  // The summary's figures, centred in the dE94 column.
  const std::vector<PlacedWord>& page = pages[static_cast<size_t>(last)];
  for (const char* label : {"Average", "Maximum"}) {
    const auto row =
        std::find_if(page.begin(), page.end(), [label](const PlacedWord& p) { return p.text == label; });
    ASSERT_NE(row, page.end()) << label;
    const PlacedWord* figure = nullptr;
    for (const PlacedWord& p : page)
      if (std::fabs(p.top - row->top) < 1 && p.text != label) figure = &p;
    ASSERT_NE(figure, nullptr) << label;
    // Within the 45 points of the column (the figure's padding blanks move
    // its middle by a few points).
    EXPECT_NEAR(figure->Middle(), begun.at("dE94").Middle(), 20.0) << label << " " << figure->text;
  }
}

// The road's figures on the card the walk left, held to the headless road
// test's bounds on this display at speed 2.
TEST(OrvaneWalkTest, TheGuiReachesTheHeadlessRoadsFigures) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  ASSERT_TRUE(fs::exists(w.Profile()));
  const zttest::RoadOracle::Figures f = w.layout.walk.Measure(w.Profile());
  std::printf("The walk on the %s (speed %d, %s ms of calibration), targets: %s:\n",
              zttest::RoadDisplays::Name(OrvaneWalk::kDisplay), OrvaneWalk::kSpeed,
              w.facts.Get("run_ms").c_str(), zttest::RoadPrinting::TargetText().c_str());
  for (size_t i = 0; i < f.grayDE.size(); ++i) {
    std::printf("    gray %5.1f  dE2000 %.3f  Y %8.4f, target %8.4f cd/m2\n",
                zttest::RoadOracle::GrayLevels()[i], f.grayDE[i], f.grayY[i], f.targetY[i]);
  }
  const zttest::RoadPeerFigures peer = zttest::RoadDisplays::PeerFigures(OrvaneWalk::kDisplay)[0];
  std::printf("  peer (quoted): %d readings, 17 grays dE2000 largest %.2f, mean %.2f\n", peer.readings,
              peer.grayMax, peer.grayMean);
  // What the headless road reaches on this display at speed 2 where it
  // misses the peer (PravikMonitorAppRoadTest gives the causes).
  zttest::FigureBeyondReach("17 grays, dE2000 largest, to the target curve", f.grayMax, peer.grayMax, 1.3);
  zttest::FigureBeyondReach("17 grays, dE2000 mean, to the target curve", f.grayMean, peer.grayMean, 0.32);
  zttest::Figure("white dE2000 to the target white", f.whiteDE, 0.3);
  zttest::Figure("white luminance off 100 cd/m2, %", f.luminanceOff, 1.0);
  zttest::Figure("profile against the display, dE2000 mean", f.profileMean, 0.15);
  zttest::Figure("profile against the display, dE2000 largest", f.profileMax, 1.3);
}

// --- Screenshots -----------------------------------------------------------------------------------

// The icon of each navigation entry (its marker is the icon's middle pixel).
const std::map<std::string, std::string> kNavigationIcons = {
    {"Start", "icon_00"},
    {"Settings", "icon_01"},
    {"Brightness / Contrast", "icon_03"},
    {"Gamma", "icon_02"},
    {"White-Point", "icon_04"},
    {"Calibration", "icon_05"},
    {"Finetuning", "icon_06"},
    {"Save Profile", "icon_07"},
    {"Test Profile", "icon_08"},
    {"a*b*-Gamut", "icon_09"},
    {"Select Profile", "icon_10"},
    {"Colorspace Simulation", "icon_09"},
    {"Edit Whitepoint", "icon_11"},
    {"Spot Color / Color Differences", "icon_12"},
    {"Lightbox", "icon_16"},
};

struct ShotCase {
  const char* name;
  std::vector<std::string> profiling;  // the navigation entries shown, top to bottom
  std::vector<std::string> tools;
};

// The guide window's client area as its layout gives it with Debian's
// DejaVu fonts (1157 x 648, small enough for a laptop's screen); other
// fonts, a theme or DPI change the text's size and so the window's by a
// few per cent.
constexpr int kGuideWidth = 1157;
constexpr int kGuideHeight = 648;
constexpr double kGuideSizeTolerance = 0.08;

const Pixel kBackground{240, 240, 240};

TEST(OrvaneWalkTest, TheGuideWindowsScreenshotsShowItPlacedAndDrawn) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  ASSERT_EQ(w.facts.Get("walk"), "passed");
  const std::vector<std::string> tools = {
      "Test Profile", "a*b*-Gamut", "Select Profile", "Edit Whitepoint", "Spot Color / Color Differences",
      "Lightbox"};
  const std::vector<ShotCase> cases = {
      {"after-splash",
       {"Start", "Settings", "White-Point", "Calibration", "Finetuning", "Save Profile"},
       tools},
      // The TFT method shows the gamma page's entry.
      {"end-of-run",
       {"Start", "Settings", "Gamma", "White-Point", "Calibration", "Finetuning", "Save Profile"},
       tools},
  };
  const std::vector<int> pane = Numbers(w.facts.Get("pane"));
  ASSERT_EQ(pane.size(), 4u);
  // The program's logo, drawn unscaled, from its layout's resources.
  const std::string logoFile =
      (fs::path(w.layout.walk.Program()).parent_path().parent_path() / "Resources/OrvVonrik.png").string();
  const std::map<Pixel, long> logo = PictureColours(logoFile);
  ASSERT_FALSE(logo.empty()) << logoFile;
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shot = w.facts.Get(std::string("screenshot_") + c.name);
    std::printf("Screenshot %s: %s\n", c.name, shot.c_str());
    const Image image = ReadImage(shot);
    ASSERT_GT(image.width, 400);
    const std::vector<int> g = Numbers(w.facts.Get(std::string("geometry_") + c.name));
    ASSERT_EQ(g.size(), 8u);  // x y width height, then the frame's left right top bottom
    EXPECT_EQ(image.width, g[2]);
    EXPECT_EQ(image.height, g[3]);
    std::printf("  %d x %d at %d, %d (layout: %d x %d)\n", g[2], g[3], g[0], g[1], kGuideWidth, kGuideHeight);
    EXPECT_NEAR(g[2], kGuideWidth, kGuideWidth * kGuideSizeTolerance);
    EXPECT_NEAR(g[3], kGuideHeight, kGuideHeight * kGuideSizeTolerance);
    // Placed on display 0 (1920 x 1080) as MoveToMonitor puts it: the frame
    // centred vertically, the measurement pane horizontally, with the size
    // the window has once shown with its menu bar and frame.
    EXPECT_GE(g[0] - g[4], 0);
    EXPECT_LE(g[0] + g[2] + g[5], 1920);
    EXPECT_LE(g[1] + g[3] + g[7], 1080);
    EXPECT_NEAR((g[1] - g[6]) + (g[3] + g[6] + g[7]) / 2.0, 540, 2);
    EXPECT_NEAR(g[0] + pane[0] + pane[2] / 2.0, 960, 2);

    // The background is the window's most common colour.
    const Box whole{0, 0, image.width, image.height};
    const std::map<Pixel, long> counts = ColoursIn(image, whole);
    EXPECT_EQ(MostCommon(counts), kBackground);
    EXPECT_GT(counts.at(kBackground), static_cast<long>(image.width) * image.height / 3);
    // Not a trivial picture: many colours (icons, text, the logo).
    EXPECT_GT(counts.size(), 200u);

    // The navigation entries in column order, each marker in its icon's
    // colour, each label's text drawn dark on the background beside its
    // button, inside the window.
    std::vector<std::string> profiling, toolColumn;
    for (const std::string& entry : w.facts.All(std::string("nav_") + c.name)) {
      const std::vector<std::string> parts = Fields(entry);
      ASSERT_EQ(parts.size(), 5u) << entry;
      SCOPED_TRACE(parts[1]);
      const bool left = parts[0] == "Profiling";
      (left ? profiling : toolColumn).push_back(parts[1]);
      const auto icon = kNavigationIcons.find(parts[1]);
      ASSERT_NE(icon, kNavigationIcons.end()) << parts[1];
      const Pixel expected =
          PictureAt(std::string(ZT_ORVANE_LAYOUTS_DIR) + "/" + icon->second + ".png", 21, 21);
      const int markerX = std::stoi(parts[2]);
      const Pixel seen = image.At(markerX, std::stoi(parts[3]));
      EXPECT_EQ(seen, expected) << parts[1] << ": " << seen.r << " " << seen.g << " " << seen.b;
      const Box label = BoxOf(parts[4]);
      EXPECT_GE(label.x, 0);
      EXPECT_LE(label.Right(), image.width);
      EXPECT_TRUE(left ? label.x > markerX : label.Right() < markerX) << parts[4];
      const std::map<Pixel, long> text = ColoursIn(image, label);
      EXPECT_EQ(MostCommon(text), kBackground) << parts[4];
      EXPECT_GT(DarkPixels(text), 20) << "no dark text in " << parts[4];
    }
    EXPECT_EQ(profiling, c.profiling);
    EXPECT_EQ(toolColumn, c.tools);

    // Text in the information field: dark pixels inside its box.
    const Box info = BoxOf(w.facts.Get(std::string("infobox_") + c.name));
    ASSERT_GT(info.width, 0);
    EXPECT_GT(DarkPixels(ColoursIn(image, info)), 30) << "no text in the information field";

    // The colour calculator at the bottom right, in two rows of two (K and
    // RGB, XYZ and Yxy): each field right of its label and whole inside the
    // window, white with its text drawn dark.
    const std::vector<std::string> rows = w.facts.All(std::string("calculator_") + c.name);
    ASSERT_EQ(rows.size(), 4u);
    const char* const names[] = {"K", "RGB", "XYZ", "Yxy"};
    std::vector<Box> fields;
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::vector<std::string> parts = Fields(rows[i]);
      ASSERT_EQ(parts.size(), 4u) << rows[i];
      SCOPED_TRACE(parts[0]);
      EXPECT_EQ(parts[0], names[i]);
      const Box label = BoxOf(parts[1]);
      const Box field = BoxOf(parts[2]);
      EXPECT_FALSE(parts[3].empty()) << "the field shows no value";
      EXPECT_GT(label.x, info.Right());
      EXPECT_LE(label.Right(), field.x);
      EXPECT_GE(field.y, image.height / 2);
      EXPECT_LE(field.Right(), image.width);
      EXPECT_LE(field.Bottom(), image.height) << "the field is cut off at the window's bottom";
      fields.push_back(field);
      EXPECT_GT(DarkPixels(ColoursIn(image, label)), 5) << "no dark text in the label";
      const std::map<Pixel, long> inside = ColoursIn(image, field);
      EXPECT_EQ(MostCommon(inside), (Pixel{255, 255, 255}));
      EXPECT_GT(DarkPixels(inside), 20) << "no dark text in the field";
    }
    EXPECT_LE(fields[0].Right(), fields[1].x);
    EXPECT_LE(fields[2].Right(), fields[3].x);
    EXPECT_GE(fields[2].y, fields[0].Bottom());
    EXPECT_GE(fields[3].y, fields[1].Bottom());

    // The logo, unscaled, in the box left of the information field: every
    // colour of the picture with as many pixels as the picture has of it.
    const std::map<Pixel, long> logoBox = ColoursIn(image, Box{0, info.y, info.x, info.height});
    for (const auto& [colour, n] : logo) {
      if (n < 100) continue;  // edges blended into the background
      const auto found = logoBox.find(colour);
      const long seen = found == logoBox.end() ? 0 : found->second;
      if (colour == kBackground) {
        EXPECT_GE(seen, n);
      } else {
        EXPECT_EQ(seen, n) << "logo colour " << colour.r << " " << colour.g << " " << colour.b;
      }
    }
  }
}

// During the run the measurement pane shows one colour, one the library told
// it to show, whichever the capture met on a loaded machine: a patch of the
// run's file, a calibration step's gray, or the pane's colour before the
// first (the walk hears every colour from the bus as the pane's
// description changes). The colours told include every patch of the file.
// The gauge's course, as read at each change and between: it rises within
// its range, reaches its last steps, and the library's stop empties it at
// the end.
TEST(OrvaneWalkTest, DuringTheRunThePaneShowsAPatchAndTheGaugeRuns) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  const std::string shot = w.facts.Get("screenshot_during-run");
  ASSERT_FALSE(shot.empty()) << "no capture during the run";
  const Image image = ReadImage(shot);
  const std::vector<int> pane = Numbers(w.facts.Get("pane"));
  ASSERT_EQ(pane.size(), 4u);
  // Inside the pane's frame.
  std::set<Pixel> colours;
  for (int y = pane[1] + 6; y < pane[1] + pane[3] - 6; ++y)
    for (int x = pane[0] + 6; x < pane[0] + pane[2] - 6; ++x) colours.insert(image.At(x, y));
  ASSERT_EQ(colours.size(), 1u) << "the pane is not one colour";
  const Pixel shown = *colours.begin();
  std::set<Pixel> told;
  std::istringstream list(w.facts.Get("pane_colours"));
  for (std::string text; std::getline(list, text, '|');) {
    const std::vector<int> rgb = Numbers(text);
    if (rgb.size() == 3) told.insert(Pixel{rgb[0], rgb[1], rgb[2]});
  }
  EXPECT_TRUE(told.count(shown)) << shown.r << " " << shown.g << " " << shown.b
                                 << " is no colour the pane was told to show: "
                                 << w.facts.Get("pane_colours");
  ZtMatrix patches;
  IT8Format2MatrixReader reader(patches, ZtSpace::RGB, nullptr);
  reader.ReadFromFile(ZtFileSpec(ZtString(w.layout.walk.Road().Patches().c_str())));
  ASSERT_GT(patches.Width(), 0) << w.layout.walk.Road().Patches();
  int patchesTold = 0;
  for (int i = 0; i < patches.Width(); ++i) {
    const ZtVector rgb = patches.GetColVector(i);
    patchesTold +=
        told.count(Pixel{static_cast<int>(std::lround(rgb[0])), static_cast<int>(std::lround(rgb[1])),
                         static_cast<int>(std::lround(rgb[2]))});
  }
  std::printf("pane: %d %d %d; %zu colours told, %d of the %d patches of %s\n", shown.r, shown.g, shown.b,
              told.size(), patchesTold, patches.Width(), w.layout.walk.Road().Patches().c_str());
  EXPECT_EQ(patchesTold, patches.Width()) << "the run showed only some of its patches";

  // The gauge as the accessibility bus reports it (a fraction of its range).
  std::printf("gauge: range %s, highest seen %s, at the end %s; course %s\n",
              w.facts.Get("gauge_range").c_str(), w.facts.Get("gauge_highest").c_str(),
              w.facts.Get("gauge_end").c_str(), w.facts.Get("gauge_course").c_str());
  const double range = w.facts.Number("gauge_range");
  ASSERT_GT(range, 0);
  std::vector<double> course;
  std::istringstream read(w.facts.Get("gauge_course"));
  for (double v; read >> v;) course.push_back(v);
  ASSERT_GE(course.size(), 3u) << "the gauge did not move";
  EXPECT_EQ(course.back(), 0) << "emptied at the end";
  EXPECT_EQ(w.facts.Number("gauge_end"), 0);
  // Rising until the stop empties it.
  for (size_t i = 1; i + 1 < course.size(); ++i) EXPECT_GE(course[i], course[i - 1]) << "step " << i;
  const double highest = *std::max_element(course.begin(), course.end());
  EXPECT_LE(highest, range);
  EXPECT_EQ(highest, course[course.size() - 2]);
  EXPECT_GE(highest, 0.75 * range) << "the gauge's last steps were never seen";
}

// --- What must fail visibly ---------------------------------------------------------------------

// The profiles a save left in a folder: all but the display's own default
// profile ("Display-<id>.icc"), which the platform layer writes when the
// stopped run puts the display's profile back and the display has none.
std::vector<std::string> SavedProfilesIn(const std::string& folder) {
  std::vector<std::string> found;
  if (!fs::exists(folder)) return found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("Display-", 0) != 0) found.push_back(entry.path().string());
  }
  return found;
}

// In a short walk's options: the monitor simulation file of its home.
constexpr const char* kSimulationFile = "{simulation}";

// A shorter walk in a layout and home of its own.
struct ShortWalk {
  Layout layout;
  std::string out;
  zttest::ToolResult result;
  WalkFacts facts;
  ShortWalk(const std::string& name, const std::string& displayKeys, std::vector<std::string> options,
            int seconds = 300, zttest::RoadDisplay display = OrvaneWalk::kDisplay)
      : out(OutputFolder(name)) {
    layout.walk.Simulate(displayKeys, "0 0 1920 1080", display);
    for (std::string& option : options) {
      if (option == kSimulationFile) option = layout.walk.DataHome() + "/Zeltra/MonitorSimulation.txt";
    }
    result = layout.walk.Walk(ZT_WALK_SCRIPT, out, options, seconds);
    facts = WalkFacts(out + "/walk.txt");
  }
};

TEST(OrvaneWalkOwnTest, WithoutAnXDisplayTheProgramSaysSoAndFails) {
  Layout layout;
  layout.env.Unset("DISPLAY");
  layout.env.Unset("WAYLAND_DISPLAY");
  const zttest::ToolResult run =
      zttest::RunTool({"sh", "-c", "\"$1\" 2>&1", "sh", layout.walk.Program()}, "", 60);
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.out.find("DISPLAY"), std::string::npos) << run.out;
}

TEST(OrvaneWalkOwnTest, ARunStoppedMidwayLeavesSavingDisabled) {
  ZT_REQUIRE_WALK();
  const ShortWalk w("stopped", "", {"--stop-after", "4"});
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.result.out;
  EXPECT_EQ(w.facts.Get("info"), "Calibration stopped.");
  EXPECT_EQ(w.facts.Get("save_enabled"), "0");
  // No note in the name field, which could be taken for a name: the
  // information line says why nothing can be saved.
  EXPECT_EQ(w.facts.Get("shown_profile_name"), "");
  EXPECT_EQ(w.facts.Get("save_info").rfind("Nothing to save", 0), 0u) << w.facts.Get("save_info");
  EXPECT_EQ(w.facts.Get("exit_status"), "0");
  EXPECT_EQ(SavedProfilesIn(w.layout.walk.DataHome() + "/icc"), std::vector<std::string>{});
}

// The Virtual Device's display model broken during the run: its next
// reading fails, the library's alert reaches the user, the run stops and
// nothing can be saved.
TEST(OrvaneWalkOwnTest, AFailingInstrumentReachesTheUserAsTheLibrarysAlert) {
  ZT_REQUIRE_WALK();
  const ShortWalk w("failing-instrument", "", {"--break-display", kSimulationFile, "--break-after", "3"});
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.result.out;
  const std::vector<std::string> alerts = w.facts.All("alert");
  // One box with the error's name and detail (its accessible name is the
  // toolkit's "Warning"), not the information box of a missing instrument.
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("The data is not in the expected format, or it is damaged."), std::string::npos)
      << alerts[0];
  EXPECT_NE(alerts[0].find("Noise"), std::string::npos) << alerts[0];
  EXPECT_EQ(alerts[0].find("Error="), std::string::npos) << alerts[0];
  EXPECT_EQ(alerts[0].find("No Measuring Device found!"), std::string::npos) << alerts[0];
  EXPECT_EQ(w.facts.Get("info"), "Calibration stopped.");
  EXPECT_EQ(w.facts.Get("save_enabled"), "0");
  EXPECT_EQ(w.facts.Get("exit_status"), "0");
  EXPECT_EQ(SavedProfilesIn(w.layout.walk.DataHome() + "/icc"), std::vector<std::string>{});
}

// A run walked through the guide window ends with the Calibration page's
// information line saying, word for word and figure for figure, what the
// road's driver says of the same run (that it was successful, or each
// target it missed), shown whole. Answers the driver's words and the text
// of the report that Test Profile saved after the run.
struct SaidOfARun {
  std::string driver;
  std::string report;
};
SaidOfARun ExpectTheDriversWords(const std::string& name, zttest::RoadDisplay display,
                                 const std::vector<std::string>& driver,
                                 const std::vector<std::string>& walk) {
  SaidOfARun said{
      zttest::RoadDriversResult(ZT_CALIBRATION_ROAD_DRIVER, OutputFolder(name + "-driver"), driver),
      std::string()};
  EXPECT_FALSE(said.driver.empty()) << "the driver said no result";
  if (said.driver.empty()) return said;
  const ShortWalk w(name, "", walk, 300, display);
  EXPECT_EQ(w.facts.Get("walk"), "passed") << w.result.out;
  EXPECT_EQ(w.facts.Get("info"), said.driver);
  EXPECT_EQ(w.facts.Get("info_whole"), "1") << "the line shows part of its text";
  EXPECT_EQ(w.facts.Get("exit_status"), "0");
  const std::string report = w.facts.Get("report");
  if (!report.empty() && fs::exists(report)) said.report = zttest::PdfToText(zttest::ReadFile(report)).out;
  EXPECT_FALSE(said.report.empty()) << "no report of the run";
  return said;
}

// The first number after words in a text; none: NaN.
double NumberAfter(const std::string& text, const std::string& words) {
  const size_t at = text.find(words);
  return at == std::string::npos ? std::nan("") : std::atof(text.c_str() + at + words.size());
}

TEST(OrvaneWalkOwnTest, ASuccessfulRunSaysSoAsTheDriverDoes) {
  ZT_REQUIRE_WALK();
  const SaidOfARun said =
      ExpectTheDriversWords("result-successful", zttest::RoadDisplay::kSRGBProfile,
                            {"--display", "srgb", "--luminance", "100"}, {"--target-luminance", "100"});
  EXPECT_EQ(said.driver, "The calibration was successful.");
}

// The wide display's own black is of another colour than a 2500 K white:
// the dark grays miss the tone curve, which the line names with the cause.
TEST(OrvaneWalkOwnTest, GraysOffTheCurveAreNamedAsTheDriverNamesThem) {
  ZT_REQUIRE_WALK();
  const SaidOfARun said =
      ExpectTheDriversWords("result-grays", zttest::RoadDisplay::kWide,
                            {"--display", "wide", "--white", "2500K", "--luminance", "20", "--black", "0"},
                            {"--target-white", "2500", "--target-luminance", "20"});
  EXPECT_NE(said.driver.find("miss the tone curve"), std::string::npos) << said.driver;
  EXPECT_NE(said.driver.find("the display's own black (u'v' "), std::string::npos) << said.driver;
  // The report's black is the darkest gray the line names.
  EXPECT_NEAR(NumberAfter(said.report, "Black Point:\nLuminance"), NumberAfter(said.driver, "gray 0 shows"),
              0.005)
      << said.report;
}

// A white beyond the wide display's gamut, typed as a chromaticity: the
// report's white is the one the line names.
TEST(OrvaneWalkOwnTest, AWhiteMissedIsSaidAsTheDriverSaysIt) {
  ZT_REQUIRE_WALK();
  const SaidOfARun said =
      ExpectTheDriversWords("result-white", zttest::RoadDisplay::kWide,
                            {"--display", "wide", "--white", "0.17,0.39"}, {"--target-white", "0.17,0.39"});
  const double kelvin = NumberAfter(said.driver, "The white point is ");
  EXPECT_GT(kelvin, 0) << said.driver;
  EXPECT_NEAR(NumberAfter(said.report, "Correlated Color Temperature"), kelvin, 0.5) << said.report;
}

// A raised black the display cannot reach at the white's colour: the
// report's black and its target are the line's.
TEST(OrvaneWalkOwnTest, ARaisedBlackMissedIsSaidAsTheDriverSaysIt) {
  ZT_REQUIRE_WALK();
  const SaidOfARun said =
      ExpectTheDriversWords("result-black", zttest::RoadDisplay::kWide,
                            {"--display", "wide", "--white", "2500K", "--luminance", "22", "--black", "0.3"},
                            {"--target-white", "2500", "--target-luminance", "22", "--target-black", "0.3"});
  const double reached = NumberAfter(said.driver, "The black reaches ");
  EXPECT_GT(reached, 0) << said.driver;
  EXPECT_NEAR(NumberAfter(said.report, "Black Point:\nLuminance"), reached, 0.005) << said.report;
  EXPECT_NEAR(NumberAfter(said.report, "Target Black Luminance ="),
              NumberAfter(said.driver, "cd/m\xc2\xb2, "), 0.005)
      << said.report;
}

// A correction chosen on the start panel reaches the device manager, which
// keeps it in the preferences at the end.
TEST(OrvaneWalkOwnTest, ACorrectionChosenOnTheStartPanelReachesTheDeviceManager) {
  ZT_REQUIRE_WALK();
  const ShortWalk w("correction", "", {"--correction", "Wide Gamut LED"});
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.result.out;
  const std::string prefs = zttest::ReadFile(w.layout.walk.ConfigHome() + "/" + OrvaneWalk::kPreferences);
  const size_t manager = prefs.find("MeasureDeviceMgr");
  ASSERT_NE(manager, std::string::npos) << prefs;
  EXPECT_NE(prefs.find("CorrectionName = \"Wide Gamut LED\"", manager), std::string::npos) << prefs;
}

// --- What a user meets ---------------------------------------------------------------------------

// A card table as the monitor simulation's controls file holds it (hex),
// linear: the table's header kept, entry i of each channel i * 257 (the
// record's trailing bytes left out).
std::string LinearCardTable(const std::string& table) {
  std::string linear = table.substr(0, 20);
  for (int channel = 0; channel < 3; ++channel) {
    for (int i = 0; i < 256; ++i) {
      char entry[8];
      std::snprintf(entry, sizeof entry, "%04X", i * 257);
      linear += entry;
    }
  }
  return linear;
}

// The White-Point page unloads the card's table for its readings; stopped,
// it gives the calibration back (the saved profile's table is then checked
// against the card above).
TEST(OrvaneWalkTest, TheWhitePointPageAfterTheCalibrationGivesTheCalibrationBack) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step");
  const std::string before = w.facts.Get("card_before_white_point");
  const std::string during = w.facts.Get("card_during_white_point");
  const std::string after = w.facts.Get("card_after_white_point");
  ASSERT_FALSE(before.empty());
  // Linear while the page reads the display itself.
  const std::string linear = LinearCardTable(during);
  EXPECT_EQ(during.substr(0, linear.size()), linear);
  EXPECT_NE(before.substr(0, linear.size()), linear) << "the calibration left a linear card";
  EXPECT_EQ(after, before);
}

// A card table as the walk notes it: its entries, channel after channel.
using zttest::CardTableEntries;

// +50 in the Finetuning page's first field after the calibration lifts the
// curves at the first point, 1/5 along the tone axis, while each channel's
// black stays where the calibration put it and no channel falls. The field
// back at 0, and the page left, the calibration's table is back (within the
// one step by which a reload of the calibration rounds).
TEST(OrvaneWalkTest, FinetuningAfterTheCalibrationKeepsBlackAndEveryCurveRising) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step");
  const std::vector<int> before = CardTableEntries(w.facts.Get("card_before_finetune"));
  const std::vector<int> raised = CardTableEntries(w.facts.Get("card_finetune_plus_50"));
  ASSERT_EQ(before.size(), 768u) << w.facts.Get("card_before_finetune");
  ASSERT_EQ(raised.size(), 768u) << w.facts.Get("card_finetune_plus_50");
  for (size_t c = 0; c < 3; ++c) {
    const size_t first = c * 256;
    EXPECT_EQ(raised[first], before[first]) << "channel " << c;
    EXPECT_GT(raised[first + 51], before[first + 51] + 10000) << "channel " << c;
    for (size_t i = 1; i < 256; ++i) {
      if (raised[first + i] < raised[first + i - 1]) {
        ADD_FAILURE() << "channel " << c << " falls from " << raised[first + i - 1] << " at " << i - 1
                      << " to " << raised[first + i] << " at " << i;
        break;
      }
    }
  }
  for (const char* key : {"card_finetune_back_to_0", "card_after_finetune"}) {
    const std::vector<int> back = CardTableEntries(w.facts.Get(key));
    ASSERT_EQ(back.size(), 768u) << key << " = " << w.facts.Get(key);
    int most = 0;
    for (size_t i = 0; i < back.size(); ++i) most = std::max(most, std::abs(back[i] - before[i]));
    EXPECT_LE(most, 1) << key;
  }
}

// +50 in "Shadows (20 %)" moves only the tones up to the second point
// (entry 102), upwards: the mid-greys and the highlights keep the
// calibration's entries (within the one step by which a reload rounds) and
// no tone falls below them.
TEST(OrvaneWalkTest, FinetuningTheShadowsLeavesTheMidGreysAndHighlightsAlone) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step");
  const std::vector<int> before = CardTableEntries(w.facts.Get("card_before_finetune"));
  const std::vector<int> raised = CardTableEntries(w.facts.Get("card_finetune_plus_50"));
  ASSERT_EQ(before.size(), 768u) << w.facts.Get("card_before_finetune");
  ASSERT_EQ(raised.size(), 768u) << w.facts.Get("card_finetune_plus_50");
  for (size_t c = 0; c < 3; ++c) {
    for (size_t i = 0; i < 256; ++i) {
      const size_t at = c * 256 + i;
      if (i >= 102) {
        ASSERT_LE(std::abs(raised[at] - before[at]), 1) << "channel " << c << ", entry " << i;
      } else {
        ASSERT_GE(raised[at] + 1, before[at]) << "channel " << c << ", entry " << i;
      }
    }
  }
}

// --- A finetuning saved and kept ------------------------------------------------------------------

// A walk in the layout's home with the targets 5000 K, gamma 2.4 and
// 80 cd/m2 and the simulated card's table noted: its facts, the script's
// output in run.
WalkFacts FinetuneWalk(const Layout& layout, const std::string& out, std::vector<std::string> options,
                       zttest::ToolResult& run) {
  for (const char* option :
       {"--target-white", "5000", "--target-gamma", "2.4", "--target-luminance", "80", "--card-file"})
    options.push_back(option);
  options.push_back(layout.walk.DataHome() + "/Zeltra/MonitorSimulationControls.txt");
  run = layout.walk.Walk(ZT_WALK_SCRIPT, out, options, kWalkSeconds);
  return WalkFacts(out + "/walk.txt");
}

// A gray of a profile test's report: its L* and its dE94 between the
// profile and the measured display.
struct ReportedGray {
  double lightness = 0;
  double deltaE94 = 0;
};

// The grays of the "Profile Statistic" table of a profile test's PDF
// report, by their level ("0%" … "100%"): a row's last four figures are its
// L*, a*, b* and dE94.
std::map<std::string, ReportedGray> ReportedGrays(const std::string& report) {
  const std::string text = zttest::PdfToText(zttest::ReadFile(report)).out;
  std::map<std::string, ReportedGray> grays;
  const size_t table = text.find("Profile Statistic:");
  if (table == std::string::npos) return grays;
  std::istringstream lines(text.substr(table));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string word; words >> word;) row.push_back(word);
    if (!row.empty() && row[0] == "Average") break;
    if (row.size() < 5 || row[0].back() != '%' || !std::isdigit(static_cast<unsigned char>(row[0][0])))
      continue;
    grays[row[0]] = {std::atof(row[row.size() - 4].c_str()), std::atof(row.back().c_str())};
  }
  return grays;
}

// The largest difference, in card steps, between a profile's 'vcgt' and a
// card table as the walk notes it; -1 without either.
int VcgtOffCard(const std::string& profile, const std::vector<int>& card) {
  if (card.size() != 768u) return -1;
  cmsHPROFILE p = cmsOpenProfileFromFile(profile.c_str(), "r");
  if (!p) return -1;
  const auto* vcgt = static_cast<cmsToneCurve**>(cmsReadTag(p, cmsSigVcgtTag));
  int largest = vcgt ? 0 : -1;
  for (int c = 0; vcgt && c < 3; ++c) {
    for (int i = 0; i < 256; ++i) {
      const double entry = cmsEvalToneCurveFloat(vcgt[c], static_cast<float>(i / 255.0)) * 65535.0;
      largest = std::max(largest, static_cast<int>(std::lround(std::fabs(entry - card[c * 256 + i]))));
    }
  }
  cmsCloseProfile(p);
  return largest;
}

// Card tables alike within this many steps are the same table: one loaded
// again from curves or read back from a profile's 'vcgt' may round so,
// while the smallest edit on the Finetuning page moves its point by 257.
constexpr int kSameTable = 4;

// The largest difference of two card tables as the walk notes them, in
// card steps; -1 unless both are whole tables.
int CardsApart(const std::string& a, const std::string& b) {
  const std::vector<int> x = CardTableEntries(a), y = CardTableEntries(b);
  if (x.size() != 768u || y.size() != 768u) return -1;
  int largest = 0;
  for (size_t i = 0; i < x.size(); ++i) largest = std::max(largest, std::abs(x[i] - y[i]));
  return largest;
}

// After a calibration to 5000 K, gamma 2.4 and 80 cd/m2, 30 in "Shadows
// (20 %)", a profile saved and tested: the profile carries the finetuned
// table the card holds and describes the display through it, so that its
// test's grays come out as well as those of the calibration's own profile,
// saved and tested after Reset on the same display (the shadows the
// finetuning lifted are measured lighter, so the test saw it in force).
TEST(OrvaneWalkOwnTest, AProfileSavedAfterFinetuningTestsAsWellAsTheCalibrationsOwn) {
  ZT_REQUIRE_WALK();
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf or poppler-utils is missing";
  Layout layout;
  layout.walk.Simulate();
  const std::string out = OutputFolder("finetuned-profile");
  zttest::ToolResult run;
  const WalkFacts facts =
      FinetuneWalk(layout, out, {"--profile-name", "Finetuned30", "--finetune-profile"}, run);
  ASSERT_EQ(facts.Get("walk"), "passed") << facts.Get("failed_step") << "\n" << run.out;
  EXPECT_TRUE(facts.All("alert").empty()) << facts.Get("alert");
  const std::string folder = layout.walk.DataHome() + "/icc/";
  const std::vector<int> calibrated = CardTableEntries(facts.Get("card_calibrated"));
  const std::vector<int> finetuned = CardTableEntries(facts.Get("card_shadows_30"));
  ASSERT_EQ(calibrated.size(), 768u) << facts.Get("card_calibrated");
  ASSERT_EQ(finetuned.size(), 768u) << facts.Get("card_shadows_30");
  EXPECT_GT(finetuned[51], calibrated[51] + 5000) << "30 in the Shadows field lifts the card at its point";
  EXPECT_LE(VcgtOffCard(folder + "Finetuned30.icc", finetuned), 2) << "the finetuned profile's vcgt";
  const int reset = CardsApart(facts.Get("card_reset"), facts.Get("card_calibrated"));
  EXPECT_TRUE(reset >= 0 && reset <= kSameTable) << reset << " steps off the calibration's own table";
  EXPECT_LE(VcgtOffCard(folder + "Finetuned30 Own.icc", calibrated), 2) << "the calibration's own vcgt";

  // Each report is of its own profile.
  const std::string report = facts.Get("report"), own = facts.Get("own_report");
  ASSERT_TRUE(fs::exists(report) && fs::exists(own)) << report << ", " << own;
  EXPECT_NE(zttest::PdfToText(zttest::ReadFile(report)).out.find(folder + "Finetuned30.icc"),
            std::string::npos);
  EXPECT_NE(zttest::PdfToText(zttest::ReadFile(own)).out.find(folder + "Finetuned30 Own.icc"),
            std::string::npos);
  const std::map<std::string, ReportedGray> tested = ReportedGrays(report);
  const std::map<std::string, ReportedGray> before = ReportedGrays(own);
  const std::vector<std::string> levels{"0%", "17%", "25%", "50%", "75%", "100%"};
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(tested.count(level) && before.count(level)) << "the gray's row in both reports";
    // Within half a dE94: the reports round to a tenth, and the simulated
    // instrument's readings spread by less than that.
    EXPECT_LE(tested.at(level).deltaE94, before.at(level).deltaE94 + 0.5)
        << "finetuned " << tested.at(level).deltaE94 << ", the calibration's own "
        << before.at(level).deltaE94;
  }
  EXPECT_GT(tested.at("17%").lightness, before.at("17%").lightness + 5) << "the finetuning in force";
}

// Three starts in one home. The first calibrates to 5000 K, gamma 2.4 and
// 80 cd/m2, types 30 into "Shadows (20 %)", saves and quits. The second
// finds the card still finetuned and the Finetuning page's fields showing
// the correction in force; 30 typed again leaves the card as it was (no
// second +30 on top), and Reset gives the card the calibration's own table
// back; closing then asks, as the Reset is in no profile, and Yes quits,
// the card back at the saved profile's table. The third start finds that
// table and its 30 in the fields again, and Reset gives the calibration's
// own table.
TEST(OrvaneWalkOwnTest, AFinetuningOutlivesARestartAndResetReturnsToTheCalibration) {
  ZT_REQUIRE_WALK();
  Layout layout;
  layout.walk.Simulate();
  zttest::ToolResult run;
  const std::string out = OutputFolder("finetune-restart-first");
  const WalkFacts first =
      FinetuneWalk(layout, out, {"--profile-name", "Finetuned30", "--finetune-restart", "first"}, run);
  ASSERT_EQ(first.Get("walk"), "passed") << first.Get("failed_step") << "\n" << run.out;
  EXPECT_TRUE(first.All("alert").empty()) << first.Get("alert");
  EXPECT_EQ(first.Get("exit_status"), "0");
  const std::string calibrated = first.Get("card_calibrated");
  const std::string finetuned = first.Get("card_shadows_30");
  ASSERT_GT(CardsApart(calibrated, finetuned), 5000) << "30 in the Shadows field changed the card";

  const std::string again = OutputFolder("finetune-restart-again");
  const WalkFacts restarted = FinetuneWalk(layout, again, {"--finetune-restart", "again"}, run);
  ASSERT_EQ(restarted.Get("walk"), "passed") << restarted.Get("failed_step") << "\n" << run.out;
  EXPECT_TRUE(restarted.All("alert").empty()) << restarted.Get("alert");
  const int atRestart = CardsApart(restarted.Get("card_at_restart"), finetuned);
  EXPECT_TRUE(atRestart >= 0 && atRestart <= kSameTable) << atRestart;
  EXPECT_EQ(restarted.Get("restart_fields"), "30|0|0|0|0");
  const int onPage = CardsApart(restarted.Get("card_on_page"), finetuned);
  EXPECT_TRUE(onPage >= 0 && onPage <= kSameTable) << onPage;
  const int typedAgain = CardsApart(restarted.Get("card_typed_30_again"), finetuned);
  EXPECT_TRUE(typedAgain >= 0 && typedAgain <= kSameTable) << typedAgain << " steps off the finetuned table";
  EXPECT_EQ(restarted.Get("restart_fields_again"), "30|0|0|0|0");
  const int reset = CardsApart(restarted.Get("card_after_reset"), calibrated);
  EXPECT_TRUE(reset >= 0 && reset <= kSameTable) << reset << " steps off the calibration's own table";
  EXPECT_NE(restarted.Get("reset_quit_question").find("finetuning is not saved"), std::string::npos)
      << restarted.Get("reset_quit_question");
  EXPECT_EQ(restarted.Get("exit_status"), "0");
  const int afterQuit = CardsApart(restarted.Get("card_after_quit"), finetuned);
  EXPECT_TRUE(afterQuit >= 0 && afterQuit <= kSameTable)
      << afterQuit << " steps off the saved profile's table";

  const std::string third = OutputFolder("finetune-restart-third");
  const WalkFacts once = FinetuneWalk(layout, third, {"--finetune-restart", "third"}, run);
  ASSERT_EQ(once.Get("walk"), "passed") << once.Get("failed_step") << "\n" << run.out;
  EXPECT_TRUE(once.All("alert").empty()) << once.Get("alert");
  const int atThird = CardsApart(once.Get("card_at_restart"), finetuned);
  EXPECT_TRUE(atThird >= 0 && atThird <= kSameTable) << atThird;
  EXPECT_EQ(once.Get("restart_fields"), "30|0|0|0|0");
  const int thirdTyped = CardsApart(once.Get("card_typed_30_again"), finetuned);
  EXPECT_TRUE(thirdTyped >= 0 && thirdTyped <= kSameTable) << thirdTyped << " steps off the finetuned table";
  const int thirdReset = CardsApart(once.Get("card_after_reset"), calibrated);
  EXPECT_TRUE(thirdReset >= 0 && thirdReset <= kSameTable)
      << thirdReset << " steps off the calibration's own";
  EXPECT_EQ(once.Get("exit_status"), "0");
}

// What the user set is what is kept, shown and in force (--record): typed
// targets kept as typed and refused with their range, a finetuning with the
// channel ticks, the quit question, a new calibration and a missed target.
TEST(OrvaneWalkOwnTest, WhatTheUserSetIsKeptShownAndInForce) {
  ZT_REQUIRE_WALK();
  Layout layout;
  layout.walk.Simulate();
  const std::string out = OutputFolder("record");
  const zttest::ToolResult run = layout.walk.Walk(
      ZT_WALK_SCRIPT, out,
      {"--record", "--card-file", layout.walk.DataHome() + "/Zeltra/MonitorSimulationControls.txt"},
      kWalkSeconds);
  const WalkFacts facts(out + "/walk.txt");
  ASSERT_EQ(facts.Get("walk"), "passed") << facts.Get("failed_step") << "\n" << run.out;
  // Item 1: the black typed, on the Calibration page and in Settings again.
  EXPECT_EQ(facts.Get("record_black_typed"), "2.5");
  EXPECT_EQ(facts.Get("record_black_calibration_page"), "2.5");
  EXPECT_EQ(facts.Get("record_black_again"), "2.5");
  // Item 2: 100.5 taken with Return and shown as typed; "abc", 1000 K and
  // 2000 cd/m2 refused with their ranges (the last in a box, as the page was
  // left), the targets in effect kept.
  EXPECT_EQ(facts.Get("record_luminance_calibration_page"), "100.5");
  EXPECT_EQ(facts.Get("record_luminance_again"), "100.5");
  EXPECT_EQ(facts.Get("record_luminance_abc"), "100.5");
  EXPECT_NE(facts.Get("record_luminance_abc_info").find("\"abc\" is not a number"), std::string::npos)
      << facts.Get("record_luminance_abc_info");
  EXPECT_NE(facts.Get("record_luminance_abc_info").find("20 to 1000 cd/m\xc2\xb2"), std::string::npos);
  EXPECT_NE(facts.Get("record_kelvin_abc_info").find("\"abc\" is not a number"), std::string::npos)
      << facts.Get("record_kelvin_abc_info");
  EXPECT_NE(facts.Get("record_kelvin_1000_info").find("2000 to 9500"), std::string::npos)
      << facts.Get("record_kelvin_1000_info");
  EXPECT_NE(facts.Get("record_refused_box").find("2000 cd/m\xc2\xb2 is refused"), std::string::npos)
      << facts.Get("record_refused_box");
  EXPECT_EQ(facts.Get("record_luminance_after_box"), "100.5");
  EXPECT_EQ(facts.Get("record_run_luminance"), "100.5");
  EXPECT_EQ(facts.Get("record_run_black"), "0.5");
  EXPECT_EQ(facts.Get("record_stored_after_save"), "Luminance=100.5|BlackLuminance=0.5");
  // The finetuned profile's record holds the targets as typed and the
  // finetuning (lcms2 reads its 'Info' text).
  cmsHPROFILE profile = cmsOpenProfileFromFile(facts.Get("record_profile").c_str(), "r");
  ASSERT_NE(profile, nullptr) << facts.Get("record_profile");
  const cmsUInt32Number size = cmsReadRawTag(profile, static_cast<cmsTagSignature>(0x496E666F), nullptr, 0);
  std::string info(size, '\0');
  cmsReadRawTag(profile, static_cast<cmsTagSignature>(0x496E666F), info.data(), size);
  cmsCloseProfile(profile);
  EXPECT_NE(info.find("BlackLuminance = 0.5"), std::string::npos) << info.substr(0, 400);
  EXPECT_NE(info.find("Luminance = 100.5"), std::string::npos) << info.substr(0, 400);
  EXPECT_NE(info.find("FinetuneOffsets = \"30 0 0 0 0 30"), std::string::npos) << info.substr(0, 400);
  // Item 5: blue alone rose; the fields show it once red and green are
  // ticked again; 30 and 0 then leave the calibration's own table.
  const std::vector<int> calibrated = CardTableEntries(facts.Get("record_card_calibrated"));
  const std::vector<int> blue = CardTableEntries(facts.Get("record_card_blue_30"));
  ASSERT_EQ(calibrated.size(), 768u);
  ASSERT_EQ(blue.size(), 768u);
  for (size_t i = 0; i < 512; ++i) ASSERT_NEAR(blue[i], calibrated[i], 1) << i;
  EXPECT_GT(blue[512 + 51], calibrated[512 + 51] + 5000);
  EXPECT_EQ(facts.Get("record_fields_ticked"), "30|0|0|0|0");
  const int back = CardsApart(facts.Get("record_card_ticks_back"), facts.Get("record_card_calibrated"));
  EXPECT_TRUE(back >= 0 && back <= kSameTable) << back << " steps off the calibration's own table";
  // Item 4: quitting asks about a finetuning no profile holds and about an
  // Edit Whitepoint adjustment; No keeps the program.
  EXPECT_NE(facts.Get("record_question_finetuning").find("finetuning is not saved"), std::string::npos)
      << facts.Get("record_question_finetuning");
  EXPECT_EQ(facts.Get("record_running_after_no"), "1");
  EXPECT_NE(facts.Get("record_question_white").find("Edit Whitepoint"), std::string::npos)
      << facts.Get("record_question_white");
  // Leaving Edit Whitepoint with its adjustment asks as quitting asks: No
  // keeps the page and the adjustment (Reset still on), Yes leaves.
  for (const char* key : {"record_question_leave_white", "record_question_leave_white_yes"}) {
    EXPECT_NE(facts.Get(key).find("Do you really want to leave Edit Whitepoint?"), std::string::npos)
        << key << ": " << facts.Get(key);
  }
  EXPECT_EQ(facts.Get("record_white_kept_after_no"), "1");
  // Item 6: a new calibration over a finetuning leaves its own table and
  // fields at 0 (two runs differ by the instrument's noise, far less than
  // the finetuning's 30 in Shadows lifts the table); one that misses its
  // luminance says what it reached.
  const std::vector<int> recalibrated = CardTableEntries(facts.Get("record_card_recalibrated"));
  const std::vector<int> shadows30 = CardTableEntries(facts.Get("record_card_shadows_30"));
  ASSERT_EQ(recalibrated.size(), calibrated.size());
  ASSERT_EQ(shadows30.size(), calibrated.size());
  for (int channel = 0; channel < 3; ++channel) {
    const int point = channel * 256 + 51;
    EXPECT_GT(shadows30[point], calibrated[point] + 5000) << channel;
    EXPECT_LT(std::abs(recalibrated[point] - calibrated[point]), 1000) << channel << ": the finetuning kept";
  }
  EXPECT_EQ(facts.Get("record_fields_recalibrated"), "0|0|0|0|0");
  const std::string missed = facts.Get("record_missed_info");
  EXPECT_NE(missed.find("without reaching its targets"), std::string::npos) << missed;
  EXPECT_NE(missed.find("160.0 cd/m\xc2\xb2 were asked"), std::string::npos) << missed;
  EXPECT_EQ(missed.find("successful"), std::string::npos) << missed;
  EXPECT_EQ(facts.Get("record_question_quit"),
            "Question: The calibration profile is not saved! Do you really want to quit the program?");
  EXPECT_EQ(facts.Get("exit_status"), "0");
  EXPECT_TRUE(facts.All("alert").size() == 1u) << "only the refusal's box: " << facts.Get("alert");
}

// Saving again under the walked profile's name: the program asks before it
// overwrites, with No the default button; Return keeps the file, and the
// status line says that the profile was not saved.
TEST(OrvaneWalkTest, SavingAgainUnderTheSameNameAsksWithNoTheDefaultAndKeepsTheFile) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step");
  EXPECT_NE(w.facts.Get("resave_question").find("already exists"), std::string::npos)
      << w.facts.Get("resave_question");
  EXPECT_EQ(w.facts.Get("resave_default_button"), "No");
  EXPECT_FALSE(w.facts.Get("resave_md5_before").empty());
  EXPECT_EQ(w.facts.Get("resave_md5_after"), w.facts.Get("resave_md5_before"));
  // The line no longer shows the first save's success: nothing was saved.
  EXPECT_EQ(w.facts.Get("resave_status_after"), "The profile was not saved.");
}

// The mean dE2000 over a profile's measured patches (its 'targ' text, read
// by lcms2) between what the profile predicts for their RGB and what was
// measured, both relative to D50 (the readings adapted from the measured
// white with Bradford's transform, as the profile's own colours are); -1
// when the profile or its patches cannot be read.
double MeanProfileError(const std::string& path) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!profile) return -1;
  double mean = -1;
  auto* targ = static_cast<cmsMLU*>(cmsReadTag(profile, cmsSigCharTargetTag));
  std::string text;
  if (targ) {
    text.assign(cmsMLUgetASCII(targ, "en", "US", nullptr, 0), '\0');
    cmsMLUgetASCII(targ, "en", "US", text.data(), static_cast<cmsUInt32Number>(text.size()));
    text.resize(text.find('\0'));
  }
  cmsHANDLE it8 = text.empty()
                      ? nullptr
                      : cmsIT8LoadFromMem(nullptr, text.data(), static_cast<cmsUInt32Number>(text.size()));
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  cmsHTRANSFORM toLab =
      cmsCreateTransform(profile, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  if (it8 && toLab) {
    const int rows = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
    const auto value = [&](int row, const char* field) {
      return cmsIT8GetDataRowColDbl(it8, row, cmsIT8FindDataFormat(it8, field));
    };
    ZtVector white;
    for (int i = 0; i < rows; ++i) {
      if (value(i, "RGB_R") == 255 && value(i, "RGB_G") == 255 && value(i, "RGB_B") == 255)
        white = ZtVector(3, ZtSpace::XYZ, value(i, "XYZ_X"), value(i, "XYZ_Y"), value(i, "XYZ_Z"));
    }
    if (white.GetDim() == 3 && rows > 0) {
      double sum = 0;
      for (int i = 0; i < rows; ++i) {
        const double rgb[3] = {value(i, "RGB_R") / 255, value(i, "RGB_G") / 255, value(i, "RGB_B") / 255};
        cmsCIELab predicted;
        cmsDoTransform(toLab, rgb, &predicted, 1);
        const cmsCIELab measured = zttest::LabAdaptedToD50(
            ZtVector(3, ZtSpace::XYZ, value(i, "XYZ_X"), value(i, "XYZ_Y"), value(i, "XYZ_Z")), white);
        sum += cmsCIE2000DeltaE(&predicted, &measured, 1, 1, 1);
      }
      mean = sum / rows;
    }
  }
  if (toLab) cmsDeleteTransform(toLab);
  cmsCloseProfile(lab);
  if (it8) cmsIT8Free(it8);
  cmsCloseProfile(profile);
  return mean;
}

// Save Profile as a user tries it after the calibration, from the keyboard
// (Return in the name field saves): a name of 300 characters, an empty one
// and "../escape" are refused with what is wrong with each, in an alert
// narrower than the screen; the line then says that nothing was saved and
// no file appears (no hidden one either). A "Primaries" and a "Matrix"
// profile are each written, matrix/TRC profiles under their own names, and
// differ as their types do: Matrix's primaries are fitted to the
// measurements, so its colours lie as close to the readings as Primaries'
// measured ones or closer (on this additive display the fit has next to
// nothing to mend). Away and back, the
// page shows the type chosen last, with which the walk's own profile is
// saved.
TEST(OrvaneWalkTest, SaveProfileRefusesNamesThatMakeNoFileAndEachTypeWritesItsOwn) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step");
  const struct {
    const char* fact;
    const char* says;
  } refused[] = {{"too_long", "too long"}, {"empty", "no name"}, {"folder", "holds \"/\""}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.fact);
    const std::string prefix = std::string("save_refused_") + r.fact;
    EXPECT_NE(w.facts.Get(prefix).find(r.says), std::string::npos) << w.facts.Get(prefix);
    EXPECT_EQ(w.facts.Get(prefix).find("Error="), std::string::npos) << w.facts.Get(prefix);
    const std::vector<int> width = Numbers(w.facts.Get(prefix + "_width"));
    ASSERT_EQ(width.size(), 2u) << w.facts.Get(prefix + "_width");
    EXPECT_LT(width[0], width[1]);
    EXPECT_EQ(w.facts.Get(prefix + "_status"), "The profile was not saved.");
    EXPECT_EQ(w.facts.Get(prefix + "_new_files"), "");
  }
  const std::vector<std::string> saved = w.facts.All("saved_type");
  ASSERT_EQ(saved.size(), 2u);
  std::map<std::string, std::string> paths;
  for (const std::string& entry : saved) {
    const std::vector<std::string> parts = Fields(entry);
    ASSERT_EQ(parts.size(), 2u) << entry;
    paths[parts[0]] = parts[1];
  }
  const double primaries = MeanProfileError(paths["Primaries"]);
  const double matrix = MeanProfileError(paths["Matrix"]);
  std::printf("mean dE2000 to the readings: Primaries %.3f, Matrix %.3f\n", primaries, matrix);
  ASSERT_GE(primaries, 0);
  ASSERT_GE(matrix, 0);
  EXPECT_LE(matrix, primaries + 0.005);
  // Both are matrix/TRC profiles, each described by its own name.
  for (const auto& [type, path] : paths) {
    SCOPED_TRACE(type);
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(cmsIsMatrixShaper(profile));
    EXPECT_FALSE(cmsIsTag(profile, cmsSigAToB0Tag));
    char description[256] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", description, sizeof description);
    EXPECT_EQ(std::string(description), "Walk " + type);
    cmsCloseProfile(profile);
  }
  // The line names the file the last save wrote.
  EXPECT_EQ(w.facts.Get("save_status_after_types"),
            "ICC-Profile saved successfully! Saved as " + paths["Matrix"] + ".");
  EXPECT_EQ(w.facts.Get("save_type_shown"), "Matrix");
}

// sRGB.icc has no calibration ('vcgt'): activated after the calibration it
// leaves the card linear, the display's record and the root window's atom
// name it; the walked profile activated again brings its table back (which
// the other checks of the walk read, with the targets the walk typed in
// again).
TEST(OrvaneWalkTest, AProfileWithoutACalibrationActivatedAfterTheCalibrationLeavesTheCardLinear) {
  ZT_REQUIRE_WALK();
  const FullWalk& w = Walked();
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step");
  const std::string before = w.facts.Get("plain_card_before");
  const std::string plain = w.facts.Get("plain_card");
  ASSERT_GE(before.size(), 20u);
  const std::string linear = LinearCardTable(before);
  EXPECT_NE(before.substr(0, linear.size()), linear) << "the calibration left a linear card";
  EXPECT_EQ(plain.substr(0, linear.size()), linear);
  // The record names the activated file, and the atom holds its bytes.
  const std::string record = w.facts.Get("plain_record");
  const size_t equals = record.find(" = ");
  ASSERT_NE(equals, std::string::npos) << record;
  std::string file = record.substr(equals + 3);
  file.erase(std::remove(file.begin(), file.end(), '"'), file.end());
  EXPECT_EQ(fs::path(file).filename(), "sRGB.icc") << record;
  const zttest::ToolResult md5 = zttest::RunTool({"md5sum", file}, "", 30);
  ASSERT_EQ(md5.exitCode, 0) << md5.out;
  EXPECT_EQ(md5.out.substr(0, 32), w.facts.Get("plain_root_profile_md5"));
  EXPECT_EQ(w.facts.Get("plain_card_after_own"), before);
  EXPECT_NE(w.facts.Get("plain_record_after_own").find(w.Profile()), std::string::npos)
      << w.facts.Get("plain_record_after_own");
}

// The pixels of a capture of the guide window behind a box that are black,
// outside the boxes over it (which the capture cannot show), per thousand.
long BlackPerThousandBehind(const std::string& fact) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t tab = fact.find('\t', start);
    parts.push_back(fact.substr(start, tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  const Image image = ReadImage(parts[0]);
  if (image.width == 0) return 1000;
  std::vector<std::vector<int>> boxes;
  for (size_t i = 1; i < parts.size(); ++i) boxes.push_back(Numbers(parts[i]));
  long black = 0;
  long counted = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      bool covered = false;
      for (const std::vector<int>& b : boxes) {
        covered = covered || (b.size() == 4 && x >= b[0] && x < b[0] + b[2] && y >= b[1] && y < b[1] + b[3]);
      }
      if (covered) continue;
      ++counted;
      if (image.At(x, y) == Pixel{0, 0, 0}) ++black;
    }
  }
  return counted == 0 ? 1000 : black * 1000 / counted;
}

// The guide window paints behind every box: a window left unpainted is
// black, and the window has no large black area of its own.
void ExpectPaintedBehindEveryBox(const WalkFacts& facts) {
  for (const std::string& shot : facts.All("alert_shot")) {
    SCOPED_TRACE(shot);
    EXPECT_LT(BlackPerThousandBehind(shot), 20);
  }
}

// The root window's display profile atom: its byte count (0 without one).
size_t RootProfileAtomBytes() {
  const zttest::ToolResult xprop = zttest::RunTool({"xprop", "-root", "_ICC_PROFILE"}, "", 30);
  const size_t equals = xprop.out.find(" = ");
  if (equals == std::string::npos) return 0;
  return static_cast<size_t>(
             std::count(xprop.out.begin() + static_cast<long>(equals), xprop.out.end(), ',')) +
         1;
}

std::vector<std::string> ListOf(const std::string& fact) {
  std::vector<std::string> items;
  for (size_t start = 0; !fact.empty();) {
    const size_t bar = fact.find('|', start);
    items.push_back(fact.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return items;
}

// A box about a damaged profile as the user reads it: it names the file and
// says in words that the profile is damaged, without the error's code.
void ExpectDamagedProfileNamed(const std::string& alert, const std::string& file) {
  EXPECT_NE(alert.find("File: " + file), std::string::npos) << alert;
  EXPECT_NE(alert.find("The ICC profile is damaged"), std::string::npos) << alert;
  EXPECT_EQ(alert.find("Error="), std::string::npos) << alert;
}

// A profile cut short (its header intact) among the user's profiles, chosen
// and activated on Select Profile, then chosen as Reference Mode's profile:
// the page's panel says it is damaged, each box tells the user which file is
// damaged, nothing is installed (neither the display's record nor the root
// window's atom names it, and no copy is written back), and the page lists
// the same profiles when the user comes back; the guide window paints behind
// the boxes. A profile copied into the folder while the program runs is
// listed at the next visit, the list has no blank entry, and the damaged
// profile chosen again shows no values and says it is damaged.
TEST(OrvaneWalkOwnTest, ADamagedProfileIsRefusedAndThePageKeepsItsList) {
  ZT_REQUIRE_WALK();
  const std::string whole = zttest::ReadFile(zttest::RoadDisplays::kSRGB);
  ASSERT_GT(whole.size(), 700u);
  zttest::RunTool({"xprop", "-root", "-remove", "_ICC_PROFILE"}, "", 30);
  Layout layout;
  const std::string damaged = layout.walk.DataHome() + "/icc/Damaged.icc";
  layout.walk.Simulate();
  zttest::WriteFile(damaged, whole.substr(0, 700));
  const std::string out = OutputFolder("damaged-profile");
  const zttest::ToolResult result =
      layout.walk.Walk(ZT_WALK_SCRIPT, out,
                       {"--profile-page", "Damaged.icc", "--capture-alerts", "--copy-profile",
                        zttest::RoadDisplays::kSRGB, "--reference-profile", damaged},
                       300);
  const WalkFacts facts(out + "/walk.txt");
  ASSERT_EQ(facts.Get("walk"), "passed") << result.out;
  // Chosen, the page's panel says it is damaged and Activate is off.
  EXPECT_EQ(facts.Get("activate_enabled"), "0");
  EXPECT_EQ(facts.Get("activated"), "");
  // Taking it as the reference says in a box which file is damaged.
  const std::vector<std::string> alerts = facts.All("alert");
  ASSERT_GE(alerts.size(), 1u) << result.out;
  for (const std::string& alert : alerts) ExpectDamagedProfileNamed(alert, damaged);
  EXPECT_EQ(facts.Get("reference_alert"), alerts.back().substr(alerts.back().find(": ") + 2));
  const std::string record = zttest::ReadFile(layout.walk.ConfigHome() + "/ZtDisplayProfiles.txt");
  EXPECT_EQ(record.find("Damaged.icc"), std::string::npos) << record;
  EXPECT_NE(RootProfileAtomBytes(), 700u);
  for (const auto& entry : fs::directory_iterator(layout.walk.DataHome() + "/icc"))
    EXPECT_NE(entry.path().filename().string().rfind("Display-", 0), 0u) << entry.path();
  const std::vector<std::string> before = ListOf(facts.Get("profile_list"));
  EXPECT_GT(before.size(), 2u);
  EXPECT_EQ(ListOf(facts.Get("profile_list_again")), before);
  ExpectPaintedBehindEveryBox(facts);
  EXPECT_EQ(facts.Get("exit_status"), "0");

  // No blank entry; the copied profile listed at the next visit only.
  const std::vector<std::string> afterCopy = ListOf(facts.Get("profile_list_after_copy"));
  for (const std::vector<std::string>& list : {before, afterCopy}) {
    for (const std::string& item : list)
      EXPECT_NE(item.find_first_not_of(' '), std::string::npos) << "a blank entry";
  }
  EXPECT_EQ(std::find(before.begin(), before.end(), "Copied.icc"), before.end());
  EXPECT_NE(std::find(afterCopy.begin(), afterCopy.end(), "Copied.icc"), afterCopy.end())
      << facts.Get("profile_list_after_copy");
  // The damaged profile chosen: no values, and the note says it is damaged.
  const std::vector<std::string> shown = ListOf(facts.Get("chosen_information"));
  ASSERT_EQ(shown.size(), 11u) << facts.Get("chosen_information");
  for (size_t value = 1; value < 10; value += 2) EXPECT_EQ(shown[value], "-") << shown[value - 1];
  EXPECT_NE(shown[10].find("damaged"), std::string::npos) << shown[10];
}

// The display's own profile went bad after it was assigned (the file was
// damaged later): at the start the Select Profile page reports it once,
// however often it is visited, and lists the good profiles.
TEST(OrvaneWalkOwnTest, ADisplayProfileDamagedLaterIsReportedOnceAndTheGoodOnesListed) {
  ZT_REQUIRE_WALK();
  const std::string whole = zttest::ReadFile(zttest::RoadDisplays::kSRGB);
  ASSERT_GT(whole.size(), 700u);
  Layout layout;
  layout.walk.Simulate();
  const std::string assigned = layout.walk.Home() + "/elsewhere/Office.icc";
  zttest::WriteFile(assigned, whole);
  ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(zttest::Text(assigned)), 0);
  zttest::WriteFile(assigned, whole.substr(0, 700));
  const std::string out = OutputFolder("damaged-display-profile");
  const zttest::ToolResult result =
      layout.walk.Walk(ZT_WALK_SCRIPT, out, {"--profile-page", "", "--capture-alerts"}, 300);
  zttest::RunTool({"xprop", "-root", "-remove", "_ICC_PROFILE"}, "", 30);
  const WalkFacts facts(out + "/walk.txt");
  ASSERT_EQ(facts.Get("walk"), "passed") << result.out;
  const std::vector<std::string> alerts = facts.All("alert");
  ASSERT_EQ(alerts.size(), 1u) << result.out;
  ExpectDamagedProfileNamed(alerts[0], assigned);
  const std::vector<std::string> first = ListOf(facts.Get("profile_list"));
  EXPECT_GT(first.size(), 1u);
  EXPECT_EQ(std::find(first.begin(), first.end(), "Office.icc"), first.end());
  EXPECT_EQ(ListOf(facts.Get("profile_list_again")), first);
  ExpectPaintedBehindEveryBox(facts);
}

// The window closed during a calibration: the program asks first, Return
// (No, the default) keeps it and its run; Yes quits.
TEST(OrvaneWalkOwnTest, ClosingDuringACalibrationAsksAndReturnKeepsTheRun) {
  ZT_REQUIRE_WALK();
  const ShortWalk w("close-during-run", "", {"--close-during-run"});
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.result.out;
  const std::string question = w.facts.Get("close_question");
  EXPECT_NE(question.find("The calibration is still running"), std::string::npos) << question;
  EXPECT_NE(question.find("quit the program?"), std::string::npos) << question;
  EXPECT_EQ(w.facts.Get("after_return"), "1\tStop");
  EXPECT_EQ(w.facts.Get("exit_status"), "0");
}

// The window closed during a profile test on the display's profile: the
// program asks first; Return (No, the default) keeps the program and the
// test, which runs to its end with its report to save (a stopped test has
// none); closed then, with nothing to lose, the program quits.
TEST(OrvaneWalkOwnTest, ClosingDuringAProfileTestAsksAndReturnKeepsTheTest) {
  ZT_REQUIRE_WALK();
  const ShortWalk w("close-during-test", "", {"--close-during-test"});
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.result.out;
  EXPECT_EQ(
      w.facts.Get("test_close_question"),
      "The profile test is still running. Quitting stops it and its measurements are lost. Do you really "
      "want to quit the program?");
  // Running, the test's button back to Start, Save enabled.
  EXPECT_EQ(w.facts.Get("after_test_return"), "1\tStart\t1");
  EXPECT_TRUE(w.facts.All("alert").empty()) << w.facts.Get("alert");
  EXPECT_EQ(w.facts.Get("exit_status"), "0");
}

// The window closed after a calibration whose profile is not saved: the
// program asks, with No the default button; Return keeps the program, its
// guide window and the calibration (Save Profile still open to it); closed
// again, Yes quits.
TEST(OrvaneWalkOwnTest, QuittingWithTheCalibrationNotSavedAsksAndReturnKeepsIt) {
  ZT_REQUIRE_WALK();
  const ShortWalk w("quit-unsaved", "", {"--quit-unsaved"}, kWalkSeconds);
  const WalkFacts& facts = w.facts;
  ASSERT_EQ(facts.Get("walk"), "passed") << w.result.out;
  EXPECT_EQ(facts.Get("unsaved_question"),
            "The calibration profile is not saved! Do you really want to quit the program?");
  EXPECT_EQ(facts.Get("unsaved_default_button"), "No");
  // The program running, its guide window shown, Save Profile enabled.
  EXPECT_EQ(facts.Get("after_unsaved_return"), "1\t1\t1");
  EXPECT_NE(facts.Get("unsaved_question_again").find("not saved"), std::string::npos)
      << facts.Get("unsaved_question_again");
  EXPECT_EQ(facts.Get("exit_status"), "0");
}

// The T-AVEC certification run to its verdict on Test Profile (the Factory
// method's test pages carry its toggle), then the navigation's Start
// entry: the instrument is still there, so nothing says it is
// disconnected, neither a box nor the information line. A screen reader
// is told the verdict and why, whole, once (told.py's recording); the
// report saved afterwards is named on the line and told.
TEST(OrvaneWalkOwnTest, LeavingTheCertificationAfterItsVerdictSaysNothingOfADisconnection) {
  ZT_REQUIRE_WALK();
  const ShortWalk w("tavec", "", {"--tavec"}, kWalkSeconds);
  const WalkFacts& facts = w.facts;
  ASSERT_EQ(facts.Get("walk"), "passed") << w.result.out;
  const std::string verdict = facts.Get("tavec_verdict");
  EXPECT_TRUE(verdict == "Passed!" || verdict == "Failed!") << verdict;
  // The information line says why a display has not passed: each criterion
  // that failed with its figure; or that it passed.
  const std::string info = facts.Get("tavec_info");
  if (verdict == "Failed!") {
    EXPECT_EQ(info.rfind("Not passed: ", 0), 0u) << info;
    EXPECT_NE(info.find_first_of("0123456789"), std::string::npos) << info;
  } else {
    EXPECT_EQ(info, "The display has passed the certification.");
  }
  // A reader is told the verdict once, as the information line says it.
  const std::string told = facts.Get("told_tavec");
  ASSERT_GE(told.size(), info.size()) << told;
  EXPECT_EQ(told.substr(told.size() - info.size()), info) << told;
  EXPECT_EQ(told.find(info), told.size() - info.size()) << told;
  EXPECT_EQ(told.find(verdict), std::string::npos) << told;
  EXPECT_EQ(facts.Get("tavec_alerts_after"), facts.Get("tavec_alerts_before"));
  for (const std::string& alert : facts.All("alert"))
    EXPECT_EQ(alert.find("disconnected"), std::string::npos) << alert;
  EXPECT_EQ(facts.Get("tavec_info_after_start").find("disconnected"), std::string::npos)
      << facts.Get("tavec_info_after_start");
  // Its report saved afterwards: the line names the file written, and a
  // reader is told it once.
  const std::string saved = "The report was saved as " + facts.Get("tavec_report_path") + ".";
  EXPECT_EQ(facts.Get("tavec_report_info"), saved);
  const std::string toldSave = "|" + facts.Get("told_tavec_report") + "|";
  const size_t first = toldSave.find("|" + saved + "|");
  EXPECT_NE(first, std::string::npos) << toldSave;
  EXPECT_EQ(toldSave.find("|" + saved + "|", first + 1), std::string::npos) << toldSave;
  EXPECT_EQ(facts.Get("exit_status"), "0");
}

// The display's profile a copy of Debian's sRGB.icc in a system folder of
// the walk's home: the Lightbox page's Save to Profile leaves it byte for
// byte and says it cannot be changed; Restore from Profile brings back the
// level kept with the display's settings and says so.
TEST(OrvaneWalkOwnTest, TheLightboxPageNeverWritesIntoAProfileNotTheUsersOwn) {
  ZT_REQUIRE_WALK();
  const char* debian = "/usr/share/color/icc/sRGB.icc";
  if (!fs::exists(debian)) {
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  }
  Layout layout;
  layout.walk.Simulate();
  const std::string system = layout.walk.Home() + "/usr/share/color/icc/sRGB.icc";
  zttest::WriteFile(system, zttest::ReadFile(debian));
  ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(zttest::Text(system)), 0);
  const std::string out = OutputFolder("lightbox-save");
  const zttest::ToolResult result = layout.walk.Walk(ZT_WALK_SCRIPT, out, {"--lightbox-save"}, 300);
  const WalkFacts facts(out + "/walk.txt");
  ASSERT_EQ(facts.Get("walk"), "passed") << result.out;
  EXPECT_TRUE(zttest::ReadFile(system) == zttest::ReadFile(debian)) << system << " was changed";
  const std::string saved = facts.Get("lightbox_save_said");
  EXPECT_NE(saved.find("\"sRGB.icc\" is not one of your calibrations and cannot be changed"),
            std::string::npos)
      << saved;
  const std::string restored = facts.Get("lightbox_restore_said");
  EXPECT_EQ(restored.rfind("The light level", 0), 0u) << restored;
  EXPECT_NE(restored.find("is restored"), std::string::npos) << restored;
  EXPECT_EQ(facts.Get("exit_status"), "0");
}

// A profile in the user's profile folder of the walk's home, made from
// colord's sRGB with the information record (scrambled as the hardware
// guides store it, or plain) and, when above 0, a measured white of that
// luminance ('lumi'); its path.
std::string UsersProfile(const Layout& layout, const std::string& name, const ZtDataBase& record,
                         bool scrambled, double measuredWhite = 0) {
  const std::string path = layout.walk.DataHome() + "/icc/" + name;
  ZtICCProfileMntr profile;
  profile.ReadFile(ZtFileSpec(zttest::Text(zttest::RoadDisplays::kSRGB)), ZtICCProfileBasic::kReadAll);
  if (measuredWhite > 0) {
    profile.SetLumiTag(
        ZtVector(3, ZtSpace::XYZ, 0.9505 * measuredWhite, measuredWhite, 1.089 * measuredWhite));
  }
  ZtSetProfileInfoDB(profile, record, scrambled);
  fs::create_directories(fs::path(path).parent_path());
  profile.WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);
  return path;
}

// The display's profile one of the user's, made by a hardware guide, whose
// record is stored scrambled; no light box is connected. The Lightbox
// page's slider moved to 37 says that no light box shows the level (and no
// box appears, also after the pause in which a box would take it); Save to
// Profile stores 37 % into the record (it stored 0, or failed on the
// scrambled record), which stays scrambled with every other key as it was;
// the slider moved to 60, Restore from Profile brings it back to 37 and
// says so.
TEST(OrvaneWalkOwnTest, TheLightboxLevelIsTheSlidersSavedIntoTheRecordAsStoredAndRestored) {
  ZT_REQUIRE_WALK();
  Layout layout;
  layout.walk.Simulate();
  ZtDataBase record;
  record.SetString("BuildNr", "11804");
  record.SetString("Whitepoint", "6500 K");
  record.SetDouble("Luminance", 120);
  record.SetString("MeasureInfo", "Device = Virtual Device");
  record.SetInt("HWStatus", 1);
  record.SetDouble("HWBrigthness", 0.75);
  record.GetDB("HWMoreSettings", true)->SetString("Gain", "0.98 1.00 0.97");
  record.SetDouble("LightBoxBrightness", 0.022802);
  const std::string path = UsersProfile(layout, "Hardware.icc", record, true);
  ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(zttest::Text(path)), 0);
  const std::string out = OutputFolder("lightbox-level");
  const zttest::ToolResult result = layout.walk.Walk(ZT_WALK_SCRIPT, out, {"--lightbox-level"}, 300);
  const WalkFacts facts(out + "/walk.txt");
  ASSERT_EQ(facts.Get("walk"), "passed") << result.out;
  EXPECT_EQ(
      facts.Get("lightbox_moved_said"),
      "No light box is connected: no light box shows the light level 37 %. Save to Profile keeps it for "
      "the display's profile.");
  EXPECT_EQ(facts.Get("lightbox_moved_boxes"), "0");
  EXPECT_EQ(facts.Get("lightbox_level_saved_said"),
            "The light level 37 % is saved in the profile \"Hardware.icc\".");
  EXPECT_EQ(
      facts.Get("lightbox_level_restored_said"),
      "The light level 37 % stored for the profile \"Hardware.icc\" is restored. No light box is connected "
      "to show it.");
  EXPECT_EQ(facts.Get("lightbox_level_restored_slider"), "37");
  EXPECT_EQ(facts.Get("lightbox_level_boxes"), "0");
  EXPECT_TRUE(facts.All("alert").empty()) << facts.Get("alert");

  ZtICCProfile saved;
  saved.ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
  bool scrambled = false;
  const ZtDataBase stored = ZtGetProfileInfoDB(saved, &scrambled);
  EXPECT_TRUE(scrambled);
  ZtDataBase expected = record;
  expected.SetDouble("LightBoxBrightness", 0.37);
  EXPECT_EQ(zttest::Dump(stored), zttest::Dump(expected));
  EXPECT_EQ(facts.Get("exit_status"), "0");
}

// A profile of the user's, made from a display measured at 79.82 cd/m2,
// chosen on Select Profile: its luminance shows as stored (it showed 79).
// Its file then removed while the program runs, as a user deletes it in a
// file manager, and chosen again: the page shows none of the targets in
// force as the profile's (it showed them: "5000", "1.8", "120" …), says it cannot
// be activated because its file is gone, and does not offer Activate; the
// display's profile stays as it was.
TEST(OrvaneWalkOwnTest, AProfileRemovedWhileListedShowsNoTargetsAndIsNotOffered) {
  ZT_REQUIRE_WALK();
  Layout layout;
  layout.walk.Simulate();
  ZtDataBase record;
  record.SetString("Whitepoint", "5000 K");
  record.SetDouble("Gamma", 1.8);
  record.SetDouble("Luminance", 80);
  const std::string path = UsersProfile(layout, "Measured.icc", record, false, 79.82);
  const std::string recordBefore = zttest::ReadFile(layout.walk.ConfigHome() + "/ZtDisplayProfiles.txt");
  const std::string out = OutputFolder("removed-profile");
  const zttest::ToolResult result =
      layout.walk.Walk(ZT_WALK_SCRIPT, out, {"--removed-profile", "Measured.icc"}, 300);
  const WalkFacts facts(out + "/walk.txt");
  ASSERT_EQ(facts.Get("walk"), "passed") << result.out;
  EXPECT_FALSE(fs::exists(path));
  // Whitepoint, Gamma, Luminance, Black Luminance, Creation Date, the note.
  const std::vector<std::string> before = ListOf(facts.Get("removed_profile_before"));
  ASSERT_EQ(before.size(), 11u) << facts.Get("removed_profile_before");
  EXPECT_EQ(before[4], "Luminance");
  EXPECT_EQ(before[5], "79.82");
  EXPECT_EQ(before[3], "1.8");
  const std::vector<std::string> after = ListOf(facts.Get("removed_profile_after"));
  ASSERT_EQ(after.size(), 11u) << facts.Get("removed_profile_after");
  for (size_t value = 1; value < 10; value += 2) EXPECT_EQ(after[value], "-") << after[value - 1];
  EXPECT_EQ(after[10].rfind("This profile cannot be activated:", 0), 0u) << after[10];
  EXPECT_NE(after[10].find("Measured.icc\" no longer exists: it was removed or moved."), std::string::npos)
      << after[10];
  EXPECT_EQ(facts.Get("removed_profile_activate_enabled"), "0");
  EXPECT_EQ(facts.Get("removed_profile_boxes"), "0");
  EXPECT_TRUE(facts.All("alert").empty()) << facts.Get("alert");
  EXPECT_EQ(zttest::ReadFile(layout.walk.ConfigHome() + "/ZtDisplayProfiles.txt"), recordBefore);
  EXPECT_EQ(facts.Get("exit_status"), "0");
}

// Two starts in one home. The first saves a preset named "Office/Night 6500"
// (listed as typed, no alert), starts the calibration and clicks another
// page: the program asks, "No" keeps the run, "Yes" stops it and shows the
// page; then it chooses Profiling, with Advanced Mode as the settings mode
// last chosen. The second start comes back with Profiling, which "Update"
// keeps, opens Settings in Advanced Mode and lists the preset read back from
// the file.
TEST(OrvaneWalkOwnTest, ChoicesAndPresetsOutliveARestartAndALeftRunIsAskedFor) {
  ZT_REQUIRE_WALK();
  Layout layout;
  layout.walk.Simulate();
  const std::string out = OutputFolder("remember-first");
  const zttest::ToolResult first = layout.walk.Walk(ZT_WALK_SCRIPT, out, {"--remember", "first"}, 300);
  const WalkFacts facts(out + "/walk.txt");
  ASSERT_EQ(facts.Get("walk"), "passed") << first.out;
  EXPECT_TRUE(facts.All("alert").empty()) << facts.Get("alert");
  EXPECT_EQ(ListOf(facts.Get("preset_list")), (std::vector<std::string>{"Custom", "Office/Night 6500"}));
  EXPECT_EQ(facts.Get("settings_mode_chosen"), "Advanced Mode");
  EXPECT_NE(facts.Get("leave_question").find("Stop the calibration?"), std::string::npos)
      << facts.Get("leave_question");
  EXPECT_EQ(facts.Get("after_no"), "True\tStop");
  EXPECT_EQ(facts.Get("after_yes"), "Advanced Mode");
  EXPECT_EQ(facts.Get("calibration_button_after_yes"), "Start");
  EXPECT_EQ(facts.Get("exit_status"), "0");
  // The file holds the preset under its name, as one entry.
  ZtDataBase file;
  file.ReadFromFile(ZtFileSpec(zttest::Text(layout.walk.ConfigHome() + "/OrvPresets.txt")));
  const ZtDataBase* presets = file.GetDB("MonitorCalibrationPresets");
  ASSERT_NE(presets, nullptr);
  ASSERT_EQ(presets->GetCount(), 1);
  EXPECT_EQ(zttest::Bytes(presets->GetIndexedName(0)), "Office/Night 6500");

  const std::string again = OutputFolder("remember-again");
  const zttest::ToolResult second = layout.walk.Walk(ZT_WALK_SCRIPT, again, {"--remember", "again"}, 300);
  const WalkFacts restarted(again + "/walk.txt");
  ASSERT_EQ(restarted.Get("walk"), "passed") << second.out;
  EXPECT_TRUE(restarted.All("alert").empty()) << restarted.Get("alert");
  EXPECT_EQ(restarted.Get("method"), "Profiling");
  EXPECT_EQ(restarted.Get("method_after_update"), "Profiling");
  EXPECT_EQ(restarted.Get("settings_mode"), "Advanced Mode");
  EXPECT_EQ(ListOf(restarted.Get("preset_list")), (std::vector<std::string>{"Custom", "Office/Night 6500"}));
  EXPECT_EQ(restarted.Get("exit_status"), "0");
}

// A laptop's screen of 1280 x 756 below its 36-pixel panel: a work area of
// 1280 x 720 on the walk's screen (support/ZtWorkArea.h).
constexpr zttest::ScreenArea kLaptop{0, 36, 1280, 720};

// Every page visited, once per program, on a laptop's work area, the guide
// window maximized as a user of a small screen does.
struct EveryPageWalk {
  Layout layout;
  std::string out = OutputFolder("every-page");
  zttest::ToolResult result;
  WalkFacts facts;
  bool onLaptop = false;

  EveryPageWalk() {
    layout.walk.Simulate();
    const zttest::ScopedWorkArea laptop(kLaptop);
    onLaptop = laptop.Ok();
    result = layout.walk.Walk(ZT_WALK_SCRIPT, out,
                              {"--every-page", "--tab-order", "--capture-alerts", "--maximize",
                               "--first-click", "--reference-profile", kAdobeRGB},
                              600);
    facts = WalkFacts(out + "/walk.txt");
  }
};

const EveryPageWalk& EveryPageWalked() {
  static const std::unique_ptr<EveryPageWalk> walk = std::make_unique<EveryPageWalk>();
  return *walk;
}

// Every page, mode and the About window visited as a user does: the program
// writes no toolkit critical and no debug line on standard error, every
// navigation button bears its entry's name as a page's ("Start page"), the
// About window is titled and
// tied to the guide window, and the guide window paints behind any box. At
// the start the guide window shows with no window of the program over it
// (no splash stands over it to take the user's first click) and the first
// click opens the page clicked. At the end the user opens colord's Adobe RGB in Reference Mode:
// a version 4 profile, whose D65 white is in its 'chad' ('wtpt' is D50).
TEST(OrvaneWalkEveryPageTest, EveryPageVisitedLeavesNoCriticalAndNoDebugLine) {
  ZT_REQUIRE_WALK();
  const EveryPageWalk& walk = EveryPageWalked();
  const std::string& out = walk.out;
  const zttest::ToolResult& result = walk.result;
  const WalkFacts& facts = walk.facts;
  ASSERT_EQ(facts.Get("walk"), "passed") << result.out;
  EXPECT_EQ(facts.Get("windows_over_guide"), "0");
  EXPECT_EQ(facts.Get("first_click"), "Settings");
  const std::vector<std::string> visited = facts.All("visited");
  for (const char* page :
       {"Start", "Settings", "Advanced Mode", "Reference Mode", "Gamma", "White-Point", "Calibration",
        "Finetuning", "Save Profile", "Test Profile", "a*b*-Gamut", "Select Profile", "Edit Whitepoint",
        "Spot Color / Color Differences", "Lightbox", "Brightness / Contrast", "About"}) {
    EXPECT_NE(std::find(visited.begin(), visited.end(), page), visited.end()) << page;
  }
  // A screen reader read along (the program's events asked for, every page
  // read with its objects' relations), also while Select Profile's list was
  // worked: the program's standard error holds no toolkit critical.
  EXPECT_NE(facts.Get("profile_list_worked"), "");
  const std::string output = zttest::ReadFile(out + "/orvane-output.txt");
  EXPECT_EQ(output.find("CRITICAL"), std::string::npos) << output;
  EXPECT_EQ(output.find("Debug:"), std::string::npos) << output;
  const std::vector<std::string> names = facts.All("nav_button_name");
  EXPECT_GE(names.size(), 12u);
  for (const std::string& entry : names) {
    const size_t tab = entry.find('\t');
    ASSERT_NE(tab, std::string::npos) << entry;
    // Named as the page it shows, apart from a page's own "Start".
    EXPECT_EQ(entry.substr(tab + 1), entry.substr(0, tab) + " page");
  }
  EXPECT_EQ(facts.Get("about_title"), "\"About Orvane\"");
  EXPECT_NE(facts.Get("about_transient_for").find(facts.Get("guide_window_id")), std::string::npos)
      << facts.Get("about_transient_for");
  // Every box met is captured with the window behind it (the Lightbox page
  // says in its line that no light box is connected: no box there).
  EXPECT_EQ(facts.All("alert_shot").size(), facts.All("alert").size());
  for (const std::string& alert : facts.All("alert")) {
    EXPECT_EQ(alert.find("Error="), std::string::npos) << alert;
    EXPECT_EQ(alert.find("Lightbox"), std::string::npos) << alert;
  }
  ExpectPaintedBehindEveryBox(facts);
  EXPECT_EQ(facts.Get("reference_white"), "6500 K");
  EXPECT_EQ(facts.Get("exit_status"), "0");
}

// A screen reader of its own process reads along (every event's object:
// name, role, states, parent, relations, text, value, selection, children)
// while the user opens a reference profile through the file chooser and then
// works Select Profile's list of colord's profiles by keys in the open and
// the closed list, by mouse, with Escape and Activate, and comes back to the
// page: the program writes no toolkit critical. The chooser stays with the
// program: one destroyed while the reader listens leaves objects the reader
// still asks about, and the toolkit writes a critical for each.
TEST(OrvaneWalkOwnTest, ProfileListWorkedWhileAScreenReaderReadsLeavesNoCritical) {
  ZT_REQUIRE_WALK();
  Layout layout;
  layout.walk.Simulate();
  const std::string out = OutputFolder("screen-reader-list");
  const zttest::ToolResult result =
      layout.walk.Walk(ZT_WALK_SCRIPT, out, {"--screen-reader-list", kColordProfiles}, 600);
  const WalkFacts facts(out + "/walk.txt");
  ASSERT_EQ(facts.Get("walk"), "passed") << result.out;
  EXPECT_EQ(facts.Get("reference_white"), "6500 K");
  // The reader read the program's events; the keys and clicks moved the list
  // (the open list's keys end on another entry than the first shown).
  EXPECT_GT(facts.Number("screen_reader_events"), 100);
  const std::vector<std::string> shown = ListOf(facts.Get("worked_list"));
  EXPECT_GE(std::set<std::string>(shown.begin(), shown.end()).size(), 4u) << facts.Get("worked_list");
  const std::string output = zttest::ReadFile(out + "/orvane-output.txt");
  EXPECT_EQ(output.find("CRITICAL"), std::string::npos)
      << output
      << "\nobjects the reader met that the program had let go: " << facts.Get("screen_reader_gone");
  EXPECT_EQ(facts.Get("exit_status"), "0");
}

// The tool pages without a calibration, as a user clicks them. Spot Color
// measures the patches shown: the Virtual Device's readings are what lcms2
// says the sRGB display at 120 cd/m² shows for them, and they differ.
// Edit Whitepoint's help describes the page it is on (it has no field to
// type into); Reset empties the last measurement; Calibrate takes the
// measured white over as the Calibration page's target. The Lightbox page's
// ambient reading with the Virtual Device, which has no ambient mode, says
// so in words, with no error code.
TEST(OrvaneWalkOwnTest, TheToolPagesMeasureWhatIsShownAndSayWhatTheyCannot) {
  ZT_REQUIRE_WALK();
  const ShortWalk w("tool-pages", "", {"--tool-pages"});
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.result.out;

  const zttest::LcmsSRGBDisplay display(0.0);
  ASSERT_TRUE(display.Ready());
  for (const char* slot : {"spot_reference", "spot_sample"}) {
    const std::string fact = w.facts.Get(slot);
    SCOPED_TRACE(fact);
    const size_t tab = fact.find('\t');
    ASSERT_NE(tab, std::string::npos);
    const std::vector<double> rgb = zttest::NumbersIn(fact.substr(0, tab));
    const std::vector<double> xyz = zttest::NumbersIn(fact.substr(tab + 1));
    ASSERT_EQ(rgb.size(), 3u);
    ASSERT_EQ(xyz.size(), 3u);
    const ZtVector expected = display.Measure(ZtVector(3, ZtSpace::RGB, rgb[0], rgb[1], rgb[2]));
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(xyz[i], expected[i], 0.01 * zttest::LcmsSRGBDisplay::kWhiteY) << i;
  }
  const std::vector<double> de2000 = zttest::NumbersIn(w.facts.Get("spot_de2000"));
  ASSERT_FALSE(de2000.empty()) << w.facts.Get("spot_de2000");
  EXPECT_GT(de2000[0], 10);

  const std::string help = w.facts.Get("wpedit_help");
  EXPECT_EQ(w.facts.Get("wpedit_text_fields"), "0");
  EXPECT_EQ(help.find("type"), std::string::npos) << help;
  EXPECT_NE(help.find("Measure"), std::string::npos) << help;
  EXPECT_NE(help.find("Calibrate"), std::string::npos) << help;
  EXPECT_EQ(zttest::NumbersIn(w.facts.Get("wpedit_measured")).size(), 3u) << w.facts.Get("wpedit_measured");
  EXPECT_EQ(w.facts.Get("wpedit_after_reset"), "");
  const std::vector<double> xyz = zttest::NumbersIn(w.facts.Get("wpedit_calibrate_from"));
  const std::vector<double> target = zttest::NumbersIn(w.facts.Get("calibration_white_point"));
  ASSERT_EQ(xyz.size(), 3u) << w.facts.Get("wpedit_calibrate_from");
  ASSERT_EQ(target.size(), 2u) << w.facts.Get("calibration_white_point");
  const double sum = xyz[0] + xyz[1] + xyz[2];
  EXPECT_NEAR(target[0], xyz[0] / sum, 0.001);
  EXPECT_NEAR(target[1], xyz[1] / sum, 0.001);
  // 200 K below the display's own white (x 0.3127): warmer.
  EXPECT_GT(target[0], 0.315);

  EXPECT_EQ(w.facts.Get("lightbox_ambient_info"),
            "Ambient light measurement is not supported by this device!");
  // No light box: the page says so in its line, with what would connect
  // one, and shows no box.
  const std::string lightbox = w.facts.Get("lightbox_said");
  EXPECT_EQ(lightbox.rfind("No light box is connected", 0), 0u) << lightbox;
  EXPECT_NE(lightbox.find("USB"), std::string::npos) << lightbox;
  EXPECT_EQ(w.facts.Get("lightbox_boxes"), "0");
  for (const std::string& alert : w.facts.All("alert")) {
    EXPECT_EQ(alert.find("Error="), std::string::npos) << alert;
    EXPECT_EQ(alert.find("Lightbox"), std::string::npos) << alert;
  }
  EXPECT_EQ(w.facts.Get("exit_status"), "0");
}

// On a laptop's work area of 1280 x 720 the guide window opens inside it
// and, maximized, fills no more than it; on every page and mode the walk
// visits, every control on the screen lies inside what the window shows.
TEST(OrvaneWalkEveryPageTest, OnALaptopTheGuideWindowShowsEveryPageWhole) {
  ZT_REQUIRE_WALK();
  const EveryPageWalk& walk = EveryPageWalked();
  ASSERT_TRUE(walk.onLaptop) << "the window manager's work area was "
                             << zttest::ScopedWorkArea::Current().Text();
  ASSERT_EQ(walk.facts.Get("walk"), "passed") << walk.result.out;
  EXPECT_EQ(Numbers(walk.facts.Get("work_area")),
            (std::vector<int>{kLaptop.x, kLaptop.y, kLaptop.width, kLaptop.height}));
  for (const char* shown : {"after-splash", "maximized"}) {
    SCOPED_TRACE(shown);
    // x y width height of the client, then the frame's left right top bottom.
    const std::vector<int> g = Numbers(walk.facts.Get(std::string("geometry_") + shown));
    ASSERT_EQ(g.size(), 8u);
    const zttest::ScreenArea frame{g[0] - g[4], g[1] - g[6], g[2] + g[4] + g[5], g[3] + g[6] + g[7]};
    std::printf("%s: the frame %s\n", shown, frame.Text().c_str());
    EXPECT_TRUE(kLaptop.Contains(frame)) << frame.Text();
  }
  // Each page and mode visited was looked at, with the controls it shows.
  std::set<std::string> checked;
  for (const std::string& fact : walk.facts.All("fit_checked")) {
    const std::vector<std::string> parts = Fields(fact);
    ASSERT_EQ(parts.size(), 2u) << fact;
    checked.insert(parts[0]);
    EXPECT_GT(std::stoi(parts[1]), 40) << fact;
  }
  for (const std::string& visited : walk.facts.All("visited")) {
    if (visited == "About") continue;
    EXPECT_EQ(checked.count(visited), 1u) << visited;
  }
  for (const std::string& outside : walk.facts.All("outside"))
    ADD_FAILURE() << "outside the window: " << outside;
}

// lcms2's correlated colour temperature of an L*a*b* relative to D50.
double KelvinOfLab(const std::string& text) {
  cmsCIELab lab = {0, 0, 0};
  std::sscanf(text.c_str(), "%lf %lf %lf", &lab.L, &lab.a, &lab.b);
  cmsCIEXYZ xyz;
  cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
  cmsCIExyY xyY;
  cmsXYZ2xyY(&xyY, &xyz);
  double kelvin = 0;
  cmsTempFromWhitePoint(&kelvin, &xyY);
  return kelvin;
}

// Targets as a user types and chooses them in Advanced Mode: a value beyond
// its range is refused and the field shows the target in effect, not the
// beginning of what was typed (2000 read 200 on the way); the white fields
// follow the white chosen, so the Lab (D50) radio keeps 6500 K; a refused
// colour temperature leaves Custom (K) chosen; activating sRGB.icc, which
// holds no luminance, shows "-" for it and keeps the 90 cd/m2 typed, also
// in the stored settings.
TEST(OrvaneWalkOwnTest, TypedAndChosenTargetsStayWhatTheUserGave) {
  ZT_REQUIRE_WALK();
  const ShortWalk w("targets", "", {"--targets"});
  ASSERT_EQ(w.facts.Get("walk"), "passed") << w.facts.Get("failed_step") << "\n" << w.result.out;
  EXPECT_NE(w.facts.Get("targets_luminance_2000"), "200");
  EXPECT_NE(w.facts.Get("targets_info_2000").find("1000 cd/m\xc2\xb2"), std::string::npos)
      << w.facts.Get("targets_info_2000");
  EXPECT_EQ(w.facts.Get("targets_luminance_90"), "90");
  EXPECT_NE(w.facts.Get("targets_black_12"), "1.0");
  EXPECT_NE(w.facts.Get("targets_info_12").find("10 cd/m\xc2\xb2"), std::string::npos)
      << w.facts.Get("targets_info_12");

  const std::vector<std::string> lab = ListOf(w.facts.Get("targets_whites_lab"));
  ASSERT_EQ(lab.size(), 4u) << w.facts.Get("targets_whites_lab");
  // The L*a*b* given last: Custom (K) shows its correlated colour temperature.
  ASSERT_EQ(lab[0].rfind("Custom (K)=", 0), 0u) << lab[0];
  EXPECT_NEAR(std::stod(lab[0].substr(11)), 6500, 15) << lab[0];
  ASSERT_EQ(lab[3].rfind("*Lab (D50)=", 0), 0u) << lab[3];
  EXPECT_NEAR(KelvinOfLab(lab[3].substr(11)), 6500, 15) << lab[3];
  const std::vector<std::string> refused = ListOf(w.facts.Get("targets_whites_refused"));
  ASSERT_EQ(refused.size(), 4u) << w.facts.Get("targets_whites_refused");
  EXPECT_EQ(refused[0].rfind("*Custom (K)=", 0), 0u) << refused[0];

  const std::vector<std::string> shown = ListOf(w.facts.Get("targets_srgb_information"));
  const auto luminanceShown = std::find_if(
      shown.begin(), shown.end(), [](const std::string& label) { return label.rfind("Luminance", 0) == 0; });
  ASSERT_NE(luminanceShown, shown.end()) << w.facts.Get("targets_srgb_information");
  ASSERT_NE(luminanceShown + 1, shown.end());
  EXPECT_EQ(*(luminanceShown + 1), "-") << w.facts.Get("targets_srgb_information");
  EXPECT_EQ(w.facts.Get("targets_luminance_activated"), "90");
  const std::string prefs = zttest::ReadFile(w.layout.walk.ConfigHome() + "/" + OrvaneWalk::kPreferences);
  EXPECT_NE(prefs.find("Luminance = 90"), std::string::npos) << prefs;
  EXPECT_EQ(prefs.find("Luminance = 160"), std::string::npos) << prefs;
}

// A control where Tab stopped, as the walk names it
// ("role:name@x,y,width,height", the box in the guide window's pixels).
struct TabStop {
  std::string control;
  Box box;
};

std::vector<TabStop> TabStops(const std::string& list) {
  std::vector<TabStop> stops;
  for (const std::string& item : ListOf(list)) {
    const size_t at = item.rfind('@');
    std::string numbers = at == std::string::npos ? std::string() : item.substr(at + 1);
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    stops.push_back({item, BoxOf(numbers)});
  }
  return stops;
}

// Whether a reader comes to a before b: a lies wholly above b and not
// wholly to its right (a column further right is read after the one beside
// it), or both share a line and a lies wholly left of b.
bool ReadBefore(const Box& a, const Box& b) {
  const bool above = a.Bottom() <= b.y;
  const bool right = a.x >= b.Right();
  const bool shareLine = a.y < b.Bottom() && b.y < a.Bottom();
  return (above && !right) || (shareLine && a.Right() <= b.x);
}

// On every page and mode the every-page walk visits, Tab from the
// navigation enters the page and stops at each control a user operates
// there (what the accessibility bus shows on the page: of a radio group the
// selected button, lists with items, the targets a page shows) once, in
// reading order, and goes on to the Tools column's first button after the
// page.
TEST(OrvaneWalkEveryPageTest, TabReachesEveryControlOfEveryPageInReadingOrder) {
  ZT_REQUIRE_WALK();
  const EveryPageWalk& walk = EveryPageWalked();
  ASSERT_EQ(walk.facts.Get("walk"), "passed") << walk.result.out;
  const std::vector<std::string> pages = walk.facts.All("tab_page");
  const std::vector<std::string> controls = walk.facts.All("tab_controls");
  const std::vector<std::string> after = walk.facts.All("tab_after");
  ASSERT_EQ(controls.size(), pages.size());
  ASSERT_EQ(after.size(), pages.size());
  std::set<std::string> tabbed;
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::vector<std::string> page = Fields(pages[i]);
    const std::vector<std::string> operated = Fields(controls[i]);
    ASSERT_EQ(page.size(), 2u) << pages[i];
    ASSERT_EQ(operated.size(), 2u) << controls[i];
    SCOPED_TRACE(page[0] + "\nTab stopped at: " + page[1] + "\nthe page's controls: " + operated[1]);
    tabbed.insert(page[0]);
    const std::vector<TabStop> stops = TabStops(page[1]);
    EXPECT_FALSE(stops.empty());
    std::vector<std::string> reached;
    for (const TabStop& stop : stops) reached.push_back(stop.control);
    std::vector<std::string> expected = ListOf(operated[1]);
    std::sort(reached.begin(), reached.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reached, expected);
    for (size_t a = 0; a < stops.size(); ++a) {
      for (size_t b = a + 1; b < stops.size(); ++b) {
        EXPECT_FALSE(ReadBefore(stops[b].box, stops[a].box))
            << stops[b].control << " is read before " << stops[a].control;
      }
    }
    EXPECT_EQ(Fields(after[i]).back().rfind("push button:Test Profile page@", 0), 0u) << after[i];
  }
  for (const std::string& visited : walk.facts.All("visited")) {
    if (visited == "About") continue;
    EXPECT_EQ(tabbed.count(visited), 1u) << visited;
  }
}

}  // namespace orvanewalk_test
