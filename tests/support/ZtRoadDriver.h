#ifndef TESTS_SUPPORT_ZTROADDRIVER_H
#define TESTS_SUPPORT_ZTROADDRIVER_H

// The calibration application's road, headless, through its six entry
// functions, shared by the road tests, the road benchmarks and the main
// job's demonstration (tests/apps/PravikMonitorAppRoad.cpp): the GUI
// stand-in loads PravikMonitorApp from a tree laid out under a root folder
// (the Virtual Device in "PlugIns" beside it, the patch set in Resources),
// the Virtual Device plays one of the road's displays on simulated display
// 0 (support/ZtRoadDisplays.h), and a run opens the guide its targets need,
// chooses the Virtual Device, sends the targets as the targets page does
// (support/ZtRoadTargets.h) and a speed, calibrates on heartbeats and saves
// the profile into the user's folder.
//
// The caller points HOME and the XDG folders at a private place and leaves
// DISPLAY unset. What a run did is held against its targets by the oracle
// (support/ZtRoadOracle.h).

#include <string>
#include <utility>
#include <vector>

#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadTargets.h"

namespace zttest {

class GuiStandIn;

class MonitorAppRoad {
 public:
  static constexpr int kMaxBeats = 5000;

  // What a run did.
  struct Run {
    bool finished = false;
    long success = -1;
    int beats = 0;
    int readings = -1;
    std::string profilePath;
    std::vector<std::string> alerts;
    // The library refused a target: the run did not start.
    bool refused = false;
    std::vector<std::string> infos;  // the status texts of the run
    std::string proposedName;        // the save page's default name, when the profile type was sent
    // What Select Profile shows for the saved profile (guide 10017, which
    // has the page): the command of each targets-page message it replaced,
    // and its text.
    std::vector<std::pair<long, std::string>> selected;
  };

  // Lays out root/App with the library, the Virtual Device and the patch
  // set, and the host's working folder root/work.
  MonitorAppRoad(const std::string& root, const std::string& library, const std::string& plugin);

  const std::string& Library() const { return mLibrary; }
  // The patch set's file.
  const std::string& Patches() const { return mPatches; }

  // One run from the working folder root/work, saving the profile as name
  // in a format of the save page.
  Run Calibrate(int speed, const std::string& name, int format, const RoadTargets& targets = {}) const;

  // A text to translate ("template\tvalue\t…") with its values in the
  // template's places %1, %2, …
  static std::string Filled(const std::string& text);
  // Whether one of the run's texts holds the words.
  static bool Said(const Run& run, const std::string& words);
  // The road driver's command line that runs a target set on a display.
  static std::string CommandLine(RoadDisplay display, const RoadTargets& targets);

 private:
  static void RunIn(GuiStandIn& gui, int speed, const std::string& name, int format,
                    const RoadTargets& targets, Run& result);

  std::string mRoot;
  std::string mLibrary;
  std::string mPatches;
};

}  // namespace zttest

#endif
