#ifndef TESTS_SUPPORT_ZTDISPLAYEVALROAD_H
#define TESTS_SUPPORT_ZTDISPLAYEVALROAD_H

// The display evaluation's road, headless, through the evaluation library's
// six entry functions, shared by the road test, the road benchmark and the
// main job: the GUI stand-in loads ZtDisplayEvaluation from a tree laid out
// under a root folder (the Virtual Device in "PlugIns" beside it, the
// shipped resources with the reference wedges), the Virtual Device plays the
// simulated displays, and a run picks the Virtual Device in the evaluation
// window of one display, a certification mode and the FOGRA39L wedge,
// measures on heartbeats until the information box and the fourteen grades,
// measures the uniformity with the measuring window's button, and saves the
// reports the caller names (the GUI's save dialog answered with each path
// in turn), then the short report.
//
// The caller points HOME and the XDG folders at a private place and leaves
// DISPLAY unset; Simulate writes the displays and AssignProfiles records
// each display's profile where the library looks for it.
// Lcms2ProfileDeltaE2000 recomputes the profile test's ΔE2000 mean and
// maximum from readings and the display's profile, for the figures: the
// readings a text report lists (rounded to two decimals), or those the
// evaluation took, read again unrounded (ChartReadAgain); FailuresOf reads
// which grades a text report failed and why.

#include <lcms2.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtGuiStandIn.h"
#include "support/ZtTestKit.h"
#include "support/ZtVirtualDeviceReader.h"

namespace zttest {

// A simulated display of the road: its keys in the monitor simulation and
// the profile assigned to it.
struct EvalRoadDisplay {
  std::string name;
  std::string model;
  std::string profile;

  // colord's sRGB.icc at 120 cd/m², sRGB.icc assigned.
  static EvalRoadDisplay SRGB() {
    return {"sRGB.icc at 120 cd/m2", ProfileModel(LcmsSRGBDisplay::kProfile, 120), LcmsSRGBDisplay::kProfile};
  }
  // colord's AdobeRGB1998.icc at 160 cd/m², assigned.
  static EvalRoadDisplay AdobeRGB() {
    return {"AdobeRGB1998.icc at 160 cd/m2", ProfileModel(kAdobeRGB, 160), kAdobeRGB};
  }
  // The sRGB primaries and tone curve under a bluish white off the
  // daylight locus (x 0.270, y 0.265) over a raised black of 3 cd/m²,
  // profiled as sRGB.icc.
  static EvalRoadDisplay Bluish() {
    return {"bluish white, raised black, profiled as sRGB",
            "  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n"
            "  WhitePoint = \"0.2700 0.2650\"\n  Gamma = sRGB\n  Luminance = 150\n  Black = 3\n",
            LcmsSRGBDisplay::kProfile};
  }

  static constexpr const char* kAdobeRGB = "/usr/share/color/icc/colord/AdobeRGB1998.icc";

 private:
  static std::string ProfileModel(const std::string& profile, double luminance) {
    return "  Profile = \"" + profile + "\"\n  Luminance = " + std::to_string(luminance) + "\n";
  }
};

class DisplayEvalRoad {
 public:
  using Message = GuiStandIn::Message;
  static constexpr const char* kReference = "ISO Coated v2 (FOGRA39L)";
  static constexpr int kMaxBeats = 200000;

  // One evaluation of one display.
  struct Run {
    std::vector<std::string> windows;  // the display of each evaluation window, in order
    int splashes = 0;
    bool finished = false;  // the information box came
    int beats = 0;
    double worstBeatCpu = 0;       // the process's CPU time of the longest heartbeat of the run, seconds
    std::vector<long> gradeItems;  // the run's fourteen grades (8030), in order
    std::vector<std::string> grades;
    int uniformityPresses = 0;  // the measuring window's button (4101)
    bool uniformityClosed = false;
    std::vector<int> saveDialogs;     // the save dialogs (1007) each report asked
    std::vector<std::string> saved;   // the reports written, full ones first, the short one last
    std::vector<std::string> alerts;  // alert and error boxes, and what went wrong on the road
    // Each patch the window showed with its reading, as the GUI was told
    // them while measuring (8001: RGB "%3.0f", 8009: XYZ "%6.2f"), once each
    // in the order measured.
    std::vector<std::pair<std::string, std::string>> readings;

    // A grade by its item (10 white, 1 gray, 2 profile, ...); empty when not sent.
    std::string Grade(long item) const {
      for (size_t i = 0; i < gradeItems.size(); ++i)
        if (gradeItems[i] == item) return grades[i];
      return std::string();
    }
  };

  // Lays out root/App with the library, the Virtual Device and the
  // resources built beside the library, and the host's working folder
  // root/work.
  DisplayEvalRoad(const std::string& root, const std::string& library, const std::string& plugin)
      : mRoot(root) {
    namespace fs = std::filesystem;
    fs::create_directories(root + "/App/Frameworks/PlugIns");
    fs::create_directories(root + "/work");
    mLibrary = root + "/App/Frameworks/ZtDisplayEvaluation.so";
    fs::copy_file(library, mLibrary, fs::copy_options::overwrite_existing);
    fs::copy_file(plugin, root + "/App/Frameworks/PlugIns/ZtVirtualDevice.so",
                  fs::copy_options::overwrite_existing);
    const fs::path resources = fs::path(library).parent_path().parent_path() / "Resources";
    fs::copy(resources, root + "/App/Resources",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    mChart = root + "/App/Resources/MonitorRGB-Test.txt";
  }

  const std::string& Library() const { return mLibrary; }
  // The profile test's verification chart.
  const std::string& Chart() const { return mChart; }

  // The displays, side by side from x 0, in dataHome (the XDG data folder);
  // the cards start linear.
  static void Simulate(const std::string& dataHome, const std::vector<EvalRoadDisplay>& displays) {
    namespace fs = std::filesystem;
    fs::create_directories(dataHome + "/Zeltra");
    std::string text;
    for (size_t i = 0; i < displays.size(); ++i)
      text += "Display" + std::to_string(i) + " = Screen" + std::to_string(i) + "\n";
    for (size_t i = 0; i < displays.size(); ++i) {
      text += "Screen" + std::to_string(i) + " = \n{\n  Rect = \"" + std::to_string(1920 * i) +
              " 0 1920 1080\"\n" + displays[i].model + "}\n";
    }
    WriteFile(dataHome + "/Zeltra/MonitorSimulation.txt", text);
    fs::remove(dataHome + "/Zeltra/MonitorSimulationControls.txt");
  }

  // Records each display's profile as the display's assigned one (through
  // this process's own display manager, in the same private home).
  static void AssignProfiles(const std::vector<EvalRoadDisplay>& displays) {
    ZtMonitorMgr::Instance()->Init();
    for (size_t i = 0; i < displays.size(); ++i) {
      ZtMonitorMgr::Instance()->SetSystemProfile(static_cast<int>(i),
                                                 ZtFileSpec(ZtString(displays[i].profile.c_str())));
    }
  }

  // One evaluation of a display in a certification mode from the working
  // folder root/work; reports: the full reports to save, in turn; short: the
  // short report to save once (none when empty).
  Run Evaluate(int display, int mode, const std::vector<std::string>& reports,
               const std::string& shortReport) const {
    Run run;
    const std::filesystem::path saved = std::filesystem::current_path();
    if (chdir((mRoot + "/work").c_str()) != 0) {
      run.alerts.push_back("cannot enter " + mRoot + "/work");
      return run;
    }
    {
      GuiStandIn gui(mLibrary);
      if (gui.Loaded()) RunIn(gui, display, mode, reports, shortReport, run);
    }
    if (chdir(saved.c_str()) != 0) run.alerts.push_back("cannot return to " + saved.string());
    return run;
  }

  // --- The figures of a text report ------------------------------------------------------

  // The readings a text report lists ("Measurement Data": RGB and XYZ, two
  // rows side by side), by RGB.
  using Readings = std::map<std::array<int, 3>, ZtVector>;
  static Readings ReadingsOf(const std::string& report) {
    Readings readings;
    const std::vector<std::string> lines = Section(report, "Measurement Data");
    for (const std::string& line : lines) {
      std::istringstream in(line);
      std::vector<double> v;
      double x;
      while (in >> x) v.push_back(x);
      for (size_t at = 0; at + 6 <= v.size() && v.size() % 6 == 0; at += 6) {
        const std::array<int, 3> rgb = {static_cast<int>(v[at]), static_cast<int>(v[at + 1]),
                                        static_cast<int>(v[at + 2])};
        readings.emplace(rgb, ZtVector(3, ZtSpace::XYZ, v[at + 3], v[at + 4], v[at + 5]));
      }
    }
    return readings;
  }

  // The profile test's "Average" and "Maximum" of a text report (the first
  // such lines after its heading), their last column: ΔE2000 where the
  // report adds it to ΔE76 (mode 1).
  static std::pair<double, double> ProfileFiguresOf(const std::string& report) {
    std::pair<double, double> figures{-1, -1};
    const auto last = [](const std::string& line) {
      std::istringstream in(line.substr(7));
      double x = -1, value = -1;
      while (in >> x) value = x;
      return value;
    };
    for (const std::string& line : Section(report, "Profile Quality")) {
      if (line.rfind("Average", 0) == 0 && figures.first < 0) figures.first = last(line);
      if (line.rfind("Maximum", 0) == 0 && figures.second < 0) figures.second = last(line);
    }
    return figures;
  }

  // --- What failed, as a text report says it ---------------------------------------------

  // A grade of the report's "Calibration" table that did not pass, with
  // each of its criteria that the report shows beyond its limit, as
  // "Maximum 9.6 (limit 4.0)".
  struct Failure {
    std::string grade;
    std::vector<std::string> criteria;
  };

  // The failed grades of a detailed (mode 1) text report under the current
  // rules, in the report's order, each with the criteria its section shows
  // beyond their limits: a result at or above its limit, tone values below
  // theirs.
  static std::vector<Failure> FailuresOf(const std::string& report) {
    std::vector<Failure> failures;
    for (const std::string& line : Section(report, "Calibration")) {
      if (line.empty()) continue;
      const size_t last = line.find_last_not_of(' ');
      if (last == std::string::npos || line.compare(0, 1, " ") == 0) continue;
      const size_t gap = line.rfind(' ', last);
      if (gap == std::string::npos) break;
      const std::string verdict = line.substr(gap + 1, last - gap);
      if (verdict != "yes" && verdict != "no") break;
      if (verdict == "yes") continue;
      const std::string grade = line.substr(0, line.find_last_not_of(' ', gap) + 1);
      failures.push_back({grade, FailedCriteria(report, grade)});
    }
    return failures;
  }

  // The verification chart's patches and the white read again on display 0
  // through the Virtual Device loaded in this process (plugin, its path):
  // after an evaluation, the readings it took, unrounded, by RGB. Empty when
  // the chart or the device does not load.
  static Readings ChartReadAgain(const std::string& plugin, const std::string& chart) {
    Readings readings;
    const VirtualDeviceReader device(plugin);
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, chart.c_str());
    if (!it8 || !device.Device()) {
      if (it8) cmsIT8Free(it8);
      return readings;
    }
    const auto read = [&](const std::array<int, 3>& rgb) {
      readings.emplace(rgb, device.Read(ZtVector(3, ZtSpace::RGB, rgb[0], rgb[1], rgb[2])));
    };
    read({255, 255, 255});
    const int n = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
    for (int i = 0; i < n; ++i)
      read({static_cast<int>(cmsIT8GetDataRowColDbl(it8, i, 1)),
            static_cast<int>(cmsIT8GetDataRowColDbl(it8, i, 2)),
            static_cast<int>(cmsIT8GetDataRowColDbl(it8, i, 3))});
    cmsIT8Free(it8);
    return readings;
  }

  // lcms2's ΔE2000 mean and maximum over the verification chart's colours,
  // each once (the report lists a colour the chart holds twice once): the
  // profile's relative colorimetry (D50) against each reading taken relative
  // to the white reading and moved to D50 by Bradford. Negative when the
  // chart, the profile or a reading is missing. The reports print XYZ to two
  // decimals: on the sRGB display, which its profile describes exactly,
  // that rounding alone gives the dark grays up to 0.23 here.
  static std::pair<double, double> Lcms2ProfileDeltaE2000(const Readings& readings,
                                                          const std::string& profile,
                                                          const std::string& chart) {
    std::pair<double, double> figures{-1, -1};
    const auto white = readings.find({255, 255, 255});
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, chart.c_str());
    cmsHPROFILE rgb = cmsOpenProfileFromFile(profile.c_str(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
    cmsHTRANSFORM toLab =
        rgb ? cmsCreateTransform(rgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                 cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE)
            : nullptr;
    if (it8 && toLab && white != readings.end()) {
      const int n = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
      double sum = 0, max = 0;
      int counted = 0;
      std::set<std::array<int, 3>> colours;
      for (int i = 0; i < n; ++i) {
        const std::array<int, 3> patch = {static_cast<int>(cmsIT8GetDataRowColDbl(it8, i, 1)),
                                          static_cast<int>(cmsIT8GetDataRowColDbl(it8, i, 2)),
                                          static_cast<int>(cmsIT8GetDataRowColDbl(it8, i, 3))};
        if (!colours.insert(patch).second) continue;
        const auto reading = readings.find(patch);
        if (reading == readings.end()) continue;
        const double in[3] = {patch[0] / 255.0, patch[1] / 255.0, patch[2] / 255.0};
        cmsCIELab predicted;
        cmsDoTransform(toLab, in, &predicted, 1);
        const cmsCIELab measured = LabAdaptedToD50(reading->second, white->second);
        const double e = cmsCIE2000DeltaE(&predicted, &measured, 1, 1, 1);
        sum += e;
        max = std::max(max, e);
        ++counted;
      }
      if (counted == static_cast<int>(colours.size()) && counted > 0) figures = {sum / counted, max};
    }
    if (toLab) cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    if (rgb) cmsCloseProfile(rgb);
    if (it8) cmsIT8Free(it8);
    return figures;
  }

  // The lines of a text report (CR line ends) after a heading, to the end.
  static std::vector<std::string> Section(const std::string& report, const std::string& heading) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : report) {
      if (c == '\r' || c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    lines.push_back(line);
    const auto start = std::find(lines.begin(), lines.end(), heading);
    if (start == lines.end()) return {};
    return std::vector<std::string>(start + 1, lines.end());
  }

 private:
  // A number of a report, with its text as printed.
  struct Figure {
    double value = std::nan("");
    std::string text;
  };

  // The criteria of one grade beyond their limits, from its section.
  static std::vector<std::string> FailedCriteria(const std::string& report, const std::string& grade) {
    std::vector<std::string> failed;
    const auto above = [&failed](const std::string& name, const Figure& value, const Figure& limit) {
      if (value.value >= limit.value)
        failed.push_back(name + " " + value.text + " (limit " + limit.text + ")");
    };
    if (grade == "White Point") {
      // The judged distance: the first, named by its colour difference.
      const std::vector<std::string> lines = Section(report, "White Point");
      std::string distance = "Distance to assumed Target White Point (";
      for (const std::string& line : lines)
        if (line.rfind(distance, 0) == 0 && line.find("):") != std::string::npos) {
          distance = line.substr(0, line.find("):") + 2);
          break;
        }
      above("Distance to the target white point", FigureAfter(lines, distance),
            FigureAfter(lines, "distance to the target white point is "));
    } else if (grade == "Gray Balance") {
      const std::vector<std::string> lines = Section(report, "Gray Balance");
      const std::vector<Figure> average = RowFigures(lines, "Average"), max = RowFigures(lines, "Max"),
                                range = RowFigures(lines, "Range");
      const Figure averageLimit = FigureAfter(lines, "an average of ");
      const Figure rangeLimit = FigureAfter(lines, "a range of ");
      // Average: kelvin, chroma, gamma, |delta-L|; Max: chroma, delta-L (signed).
      if (average.size() >= 2) above("Average chroma", average[1], averageLimit);
      if (max.size() >= 1) above("Maximum chroma", max[0], rangeLimit);
      if (range.size() >= 1) above("Chroma range", range[0], rangeLimit);
      if (max.size() >= 2)
        above("Maximum L-deviation", {std::fabs(max[1].value), max[1].text},
              FigureAfter(lines, "L-deviation of "));
    } else if (grade == "Tone values") {
      const std::vector<std::string> lines = Section(report, "Tone values");
      const Figure kept = FigureAfter(lines, "Tone values = "), least = FigureAfter(lines, "at least ");
      if (kept.value < least.value)
        failed.push_back(kept.text + " % of the tone values kept (at least " + least.text + " %)");
    } else if (grade == "Profile Quality") {
      const std::vector<std::string> lines = Section(report, "Profile Quality");
      const std::vector<Figure> average = RowFigures(lines, "Average"), max = RowFigures(lines, "Maximum");
      if (!average.empty()) above("Average", average.back(), FigureAfter(lines, "an average of "));
      if (!max.empty()) above("Maximum", max.back(), FigureAfter(lines, "a maximum of "));
    } else if (grade == "Soft Proof Quality") {
      // The evaluation's criteria: rows of a name, its limit and its result
      // after the "Criterion" header.
      const std::vector<std::string> lines = Section(report, "Soft Proof Quality");
      auto row = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.rfind("Criterion ", 0) == 0; });
      for (row = row == lines.end() ? row : row + 1; row != lines.end(); ++row) {
        std::istringstream words(*row);
        std::vector<std::string> all;
        for (std::string w; words >> w;) all.push_back(w);
        if (all.size() < 3) break;
        std::string name;
        for (size_t i = 0; i + 2 < all.size(); ++i) name += (i ? " " : "") + all[i];
        above(name, FigureOf(all.back()), FigureOf(all[all.size() - 2]));
      }
    }
    return failed;
  }

  // A word that is a number, or no figure.
  static Figure FigureOf(const std::string& word) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size()) return {};
    return {value, word};
  }

  // The number just after marker (blanks aside) in the first line holding
  // it; no figure without one.
  static Figure FigureAfter(const std::vector<std::string>& lines, const std::string& marker) {
    for (const std::string& line : lines) {
      const size_t at = line.find(marker);
      if (at == std::string::npos) continue;
      const char* start = line.c_str() + at + marker.size();
      while (*start == ' ') ++start;
      char* end = nullptr;
      const double value = std::strtod(start, &end);
      // A number ends a sentence with its full stop.
      const char* last = end - (end != start && end[-1] == '.' ? 1 : 0);
      if (end != start) return {value, std::string(start, last)};
    }
    return {};
  }

  // The numbers of the first row that is label followed by numbers only.
  static std::vector<Figure> RowFigures(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines) {
      if (line.rfind(label + " ", 0) != 0) continue;
      std::istringstream words(line.substr(label.size()));
      std::vector<Figure> figures;
      bool all = true;
      for (std::string w; all && words >> w;) {
        figures.push_back(FigureOf(w));
        all = !figures.back().text.empty();
      }
      if (all && !figures.empty()) return figures;
    }
    return {};
  }

  static double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  static void Alerts(const GuiStandIn& gui, Run& run) {
    for (long cmd : {ZtAlertBox, ZtErrorBox})
      for (const Message& m : gui.ReceivedOf(cmd)) run.alerts.push_back(m.text);
  }

  // The information box that ends a run.
  static bool Completed(const GuiStandIn& gui) {
    for (const Message& m : gui.ReceivedOf(ZtInfoBox))
      if (m.text.rfind("Measurements successfully completed", 0) == 0) return true;
    return false;
  }

  // The window's reference charts in list order (8037: -4 clears, -1 appends).
  static std::vector<std::string> References(const GuiStandIn& gui, long window) {
    std::vector<std::string> names;
    for (const Message& m : gui.ReceivedOf(ZtMntrTestReference)) {
      if (m.target != window) continue;
      if (m.data2 == -4) names.clear();
      if (m.data2 == -1 && !m.text.empty()) names.push_back(m.text);
    }
    return names;
  }

  static void RunIn(GuiStandIn& gui, int display, int mode, const std::vector<std::string>& reports,
                    const std::string& shortReport, Run& run) {
    if (gui.AppInit("Orvane3") != 0) run.alerts.push_back("AppInit failed");
    long window = 0;
    for (const Message& m : gui.ReceivedOf(ZtOpenDisplayEvalWindow)) {
      if (m.target != 0) continue;
      run.windows.push_back(m.text);
      if (m.text == std::to_string(display) && window == 0) window = m.data;
    }
    run.splashes = static_cast<int>(gui.ReceivedOf(ZtSplash).size());
    if (window == 0) {
      run.alerts.push_back("no evaluation window on display " + std::to_string(display));
      return;
    }
    long device = -1;
    for (const Message& m : gui.ReceivedOf(ZtMDDeviceEntry))
      if (m.text == "Virtual Device") device = m.data;
    if (device < 0) run.alerts.push_back("the Virtual Device is not offered");
    const std::vector<std::string> references = References(gui, window);
    const auto reference = std::find(references.begin(), references.end(), kReference);
    if (reference == references.end()) run.alerts.push_back(std::string(kReference) + " is not offered");
    Alerts(gui, run);

    gui.Clear();
    gui.CallApp(ZtMDSelectDevice, device, "", window);
    gui.CallApp(ZtMntrTestMethod, mode, "", window);
    gui.CallApp(ZtMntrTestReference, reference - references.begin(), "", window);
    gui.CallApp(ZtMntrTestAnalyze, 0, "", window);
    while (run.beats < kMaxBeats && !Completed(gui)) {
      const double start = CpuSeconds();
      gui.Heartbeat();
      run.worstBeatCpu = std::max(run.worstBeatCpu, CpuSeconds() - start);
      ++run.beats;
    }
    run.finished = Completed(gui);
    // The window shows a patch before it measures it: a patch's reading is
    // the last one the GUI got while the patch was shown.
    std::string shown, measured;
    const auto keep = [&run, &shown, &measured] {
      const std::pair<std::string, std::string> reading{shown, measured};
      if (!shown.empty() && !measured.empty() &&
          std::find(run.readings.begin(), run.readings.end(), reading) == run.readings.end())
        run.readings.push_back(reading);
    };
    for (const Message& m : gui.Received()) {
      if (m.target != window) continue;
      if (m.cmd == ZtMntrTestShowColor && m.text != shown) {
        keep();
        shown = m.text;
        measured.clear();
      }
      if (m.cmd == ZtMntrTestMeasXYZStr) measured = m.text;
    }
    keep();
    std::vector<Message> grades;
    for (const Message& m : gui.ReceivedOf(ZtMntrTestQuality))
      if (m.target == window) grades.push_back(m);
    // The log's report grades first; the run's own fourteen come last.
    const size_t first = grades.size() > 14 ? grades.size() - 14 : 0;
    for (size_t i = first; i < grades.size(); ++i) {
      run.gradeItems.push_back(grades[i].data);
      run.grades.push_back(grades[i].text);
    }
    Alerts(gui, run);
    if (!run.finished) return;

    MeasureUniformity(gui, window, run);
    for (const std::string& path : reports) Save(gui, window, ZtMntrTestSave, path, run);
    if (!shortReport.empty()) Save(gui, window, ZtMntrTestSaveShortReport, shortReport, run);

    gui.Detach();  // SetUICommFunc(null)
    if (gui.AppDeInit() != 0) run.alerts.push_back("AppDeInit failed");
  }

  // 8028 opens the measuring window on the display; the user presses its
  // button (4101) for each point, the heartbeats measure, until it ends.
  static void MeasureUniformity(GuiStandIn& gui, long window, Run& run) {
    gui.Clear();
    gui.CallApp(ZtMntrTestUniformityCheck, 0, "", window);
    const std::vector<Message> opened = gui.ReceivedOf(ZtOpenFullMoniMeasure);
    if (opened.empty()) {
      run.alerts.push_back("8028 opened no measuring window");
      return;
    }
    const long measuring = opened.back().data;
    bool running = false;
    for (int beat = 0; beat < kMaxBeats; ++beat) {
      if (!running) {
        gui.Clear();
        gui.CallApp(ZtMeasureMonitorStartStop, 0, "", measuring);
        ++run.uniformityPresses;
        running = true;
      }
      gui.Heartbeat();
      for (const Message& m : gui.Received()) {
        if (m.target == measuring && m.cmd == ZtMeasureMonitorStartStopName && m.text != "Stop")
          running = false;
        if (m.cmd == ZtClose && m.target == measuring) run.uniformityClosed = true;
      }
      if (run.uniformityClosed) break;
      gui.Clear();
    }
    Alerts(gui, run);
  }

  static void Save(GuiStandIn& gui, long window, long cmd, const std::string& path, Run& run) {
    gui.Clear();
    gui.AnswerFileDialogs(path, 1);
    gui.CallApp(cmd, 0, "", window);
    run.saveDialogs.push_back(static_cast<int>(gui.ReceivedOf(ZtSaveFileDialog).size()));
    if (std::filesystem::exists(path)) run.saved.push_back(path);
    Alerts(gui, run);
  }

  std::string mRoot;
  std::string mLibrary;
  std::string mChart;
};

}  // namespace zttest

#endif
