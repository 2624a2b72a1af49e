// The main job's evaluation: after PravikMonitorAppRoad has calibrated and
// profiled simulated display 0 in a folder, this evaluates that display in
// the same folder's private home with the display-evaluation library,
// headless through its six entry functions, in mode 1 (FograCert) with the
// installed profile, writes the PDF, HTML, text and XML reports and prints
// their paths, the verdict, the profile test's ΔE2000 mean and maximum
// over the verification chart as the report gives them (lcms2's from the
// same readings, unrounded, beside them),
// every grade the verdict takes and each grade that failed with the
// criteria that the report shows beyond their limits.
// The reports are not opened: a recording xdg-open stands first on PATH.
// Usage: ZtDisplayEvaluationRoad <folder>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ZtDisplayEvalRoad.h"

namespace {

// The summary's verdict line of a text report.
std::string Verdict(const std::string& report) {
  for (const std::string& line : zttest::DisplayEvalRoad::Section(report, "Summary"))
    if (line.rfind("The monitor ", 0) == 0) return line;
  return "(no verdict in the report)";
}

// An xdg-open that writes down what it was asked to open, first on PATH.
void RecordOpening(const std::string& root) {
  const std::string script = root + "/bin/xdg-open";
  std::filesystem::create_directories(root + "/bin");
  zttest::WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + root + "/opened.txt\"\n");
  chmod(script.c_str(), 0755);
  const char* path = std::getenv("PATH");
  setenv("PATH", (root + "/bin:" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  using Road = zttest::DisplayEvalRoad;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string root = std::filesystem::absolute(argv[1]).string();
  const std::string home = root + "/home";
  if (!std::filesystem::is_directory(home)) {
    std::fprintf(stderr, "%s holds no calibrated display: run PravikMonitorAppRoad on it first\n",
                 root.c_str());
    return 1;
  }
  zttest::UsePrivateHome(home);
  RecordOpening(root + "/evaluation");

  const Road road(root + "/evaluation", ZT_DISPLAY_EVALUATION_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  const std::string reports = root + "/reports";
  std::filesystem::create_directories(reports);
  const std::string base = reports + "/Evaluation";
  const std::vector<std::string> paths = {base + ".pdf", base + ".html", base + ".txt", base + ".xml"};
  for (const std::string& path : paths) std::filesystem::remove(path);
  std::printf("Evaluating simulated display 0 with its installed profile (mode 1, FograCert, %s) ...\n",
              Road::kReference);
  const Road::Run run = road.Evaluate(0, 1, paths, "");
  for (const std::string& alert : run.alerts) std::printf("  alert: %s\n", alert.c_str());
  if (!run.finished || run.saved != paths) {
    std::printf("The evaluation did not end with its four reports.\n");
    return 1;
  }
  std::printf("Reports:\n");
  for (const std::string& path : paths) std::printf("  %s\n", path.c_str());

  const std::string text = zttest::ReadFile(paths[2]);
  std::string profile;
  for (const std::string& line : Road::Section(text, "Basics"))
    if (line.rfind("Profile:", 0) == 0 && profile.empty())
      profile = line.substr(line.find_first_not_of(' ', 8));
  const auto [mean, maximum] = Road::ProfileFiguresOf(text);
  // From the readings themselves: those the report lists are rounded to two
  // decimals, which alone moves the dark patches' ΔE2000 by up to 0.3.
  const auto [lcmsMean, lcmsMaximum] = Road::Lcms2ProfileDeltaE2000(
      Road::ChartReadAgain(ZT_VIRTUAL_DEVICE_PLUGIN, road.Chart()), profile, road.Chart());
  std::printf("Verdict: %s\n", Verdict(text).c_str());
  std::printf("Profile %s\n  against the display on the verification chart (%s):\n", profile.c_str(),
              "MonitorRGB-Test.txt");
  std::printf("  %-40s %.1f / %.1f   (lcms2 from the same readings, unrounded: %.3f / %.3f)\n",
              "dE2000 mean / maximum, the report's", mean, maximum, lcmsMean, lcmsMaximum);
  // Every grade the verdict takes, then what failed and why.
  std::printf(
      "  grades: White Point %s, Gray Balance %s, Profile Quality %s, Soft Proof Quality %s (each passes "
      "above 0.67), Tone values %.1f %%\n",
      run.Grade(10).c_str(), run.Grade(1).c_str(), run.Grade(2).c_str(), run.Grade(3).c_str(),
      std::atof(run.Grade(15).c_str()) * 100);
  const std::vector<Road::Failure> failures = Road::FailuresOf(text);
  if (failures.empty()) std::printf("  failed: nothing\n");
  for (const Road::Failure& failure : failures) {
    std::string criteria;
    for (const std::string& criterion : failure.criteria)
      criteria += (criteria.empty() ? "" : ", ") + criterion;
    std::printf("  failed: %s: %s\n", failure.grade.c_str(),
                criteria.empty() ? "(no criterion beyond its limit in the report)" : criteria.c_str());
  }
  return 0;
}
