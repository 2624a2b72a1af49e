#include "support/ZtRoadDriver.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "MCLib/MCTargets.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtModels/ZtToneCurves.h"
#include "support/ZtGuiStandIn.h"

namespace zttest {

// Builds the same neighbourhood the library has at home: for X/Frameworks/App.so the patches come
// from X/Resources/MonitorRGB.txt and land in App/Resources beside App/Frameworks. Older copies
// are overwritten, so a root can be used again; a failed copy throws.
MonitorAppRoad::MonitorAppRoad(const std::string& root, const std::string& library, const std::string& plugin)
    : mRoot(root) {
  namespace fs = std::filesystem;
  fs::create_directories(root + "/App/Frameworks/PlugIns");
  fs::create_directories(root + "/App/Resources");
  fs::create_directories(root + "/work");
  mLibrary = root + "/App/Frameworks/PravikMonitorApp.so";
  fs::copy_file(library, mLibrary, fs::copy_options::overwrite_existing);
  fs::copy_file(plugin, root + "/App/Frameworks/PlugIns/ZtVirtualDevice.so",
                fs::copy_options::overwrite_existing);
  mPatches = (fs::path(library).parent_path().parent_path() / "Resources/MonitorRGB.txt").string();
  fs::copy_file(mPatches, root + "/App/Resources/MonitorRGB.txt", fs::copy_options::overwrite_existing);
}

MonitorAppRoad::Run MonitorAppRoad::Calibrate(int speed, const std::string& name, int format,
                                              const RoadTargets& targets) const {
  Run result;
  const std::filesystem::path saved = std::filesystem::current_path();
  // The library is loaded after this change of folder, so a relative root would then be looked up
  // from the work folder. If the change fails, the Run goes back untouched and unfinished.
  if (chdir((mRoot + "/work").c_str()) != 0) return result;
  {
    GuiStandIn gui(mLibrary);
    if (gui.Loaded()) RunIn(gui, speed, name, format, targets, result);
  }
  if (chdir(saved.c_str()) != 0) result.alerts.push_back("cannot return to " + saved.string());
  return result;
}

// The text is a shape followed by its values, separated by tabs: "Gray %2 of %1", "17" and "5"
// become "Gray 5 of 17". A text without tabs comes back unchanged.
std::string MonitorAppRoad::Filled(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t', start)) {
    parts.push_back(text.substr(start, tab - start));
    start = tab + 1;
  }
  parts.push_back(text.substr(start));
  std::string filled;
  const std::string& shape = parts[0];
  for (size_t i = 0; i < shape.size(); ++i) {
    // Takes all digits after the sign, so %12 means value 12 and not value 1 followed by a 2.
    // Index 0 stands for no placeholder: %0, a bare % and a number beyond the values are copied as
    // they are.
    size_t end = i + 1;
    while (end < shape.size() && std::isdigit(static_cast<unsigned char>(shape[end]))) ++end;
    const size_t index = shape[i] == '%' && end > i + 1 ? std::stoul(shape.substr(i + 1, end - i - 1)) : 0;
    if (index > 0 && index < parts.size()) {
      filled += parts[index];
      // The loop's own step then moves on to the character after the digits. Inserted values are
      // not searched for placeholders.
      i = end - 1;
    } else {
      filled += shape[i];
    }
  }
  return filled;
}

// Searches the information lines only, not the alerts.
bool MonitorAppRoad::Said(const Run& run, const std::string& words) {
  for (const std::string& info : run.infos)
    if (info.find(words) != std::string::npos) return true;
  return false;
}

std::string MonitorAppRoad::CommandLine(RoadDisplay display, const RoadTargets& t) {
  std::string line = "PravikMonitorAppRoad FOLDER 2 --display ";
  line += display == RoadDisplay::kWide          ? "wide"
          : display == RoadDisplay::kSRGBProfile ? "srgb"
                                                 : "realistic";
  std::string white = t.kelvin == 0 ? "native" : std::to_string(t.kelvin) + "K";
  // A typed white takes precedence over the kelvin value, as in RunIn. Its spaces become commas to
  // keep it one argument: "0.31 0.33" gives 0.31,0.33.
  if (t.whiteField != 0) {
    white = t.whiteText;
    std::replace(white.begin(), white.end(), ' ', ',');
    if (t.whiteField == MCTargets::kWhiteLab) white = "lab:" + white;
  }
  line += " --white " + white;
  const ZtToneCurves::Curve* curve = ZtToneCurves::Find(ZtToneCurves::ParameterOf(t.tone));
  line += " --gamma " + (curve && curve->word ? std::string(curve->word) : ZtToneCurves::SettingName(t.tone));
  line += t.luminance > 0 ? " --luminance " + RoadNumber(t.luminance) : " --luminance max";
  if (t.black != "0") line += " --black " + (t.black == "-1" ? std::string("lowest") : t.black);
  // Indexed by the same numbers RunIn sends to the library, so the order of both word lists must
  // follow those codes. A negative number means the option is left out.
  static const char* const kTypes[] = {"matrix", "lut", "primaries"};
  if (t.profileType >= 0) line += std::string(" --type ") + kTypes[t.profileType];
  static const char* const kAdaptations[] = {"none", "vonkries", "bradford", "lms", "cat02"};
  if (t.adaptation >= 0) line += std::string(" --adaptation ") + kAdaptations[t.adaptation];
  return line;
}

void MonitorAppRoad::RunIn(GuiStandIn& gui, int speed, const std::string& name, int format,
                           const RoadTargets& targets, Run& result) {
  using Message = GuiStandIn::Message;
  if (gui.AppInit("Orvane3") != 0) result.alerts.push_back("AppInit failed");
  const long guideType = targets.Guide();
  gui.CallApp(guideType);
  const std::vector<Message> windows = gui.ReceivedOf(MCCreateGuideWindow);
  if (windows.size() != 1 || windows[0].text != "0") {
    result.alerts.push_back("guide " + std::to_string(guideType) + " did not open one window on display 0");
    return;
  }
  // The window's number is the target of every later message to this guide.
  const long guide = windows[0].data;
  long device = -1;
  for (const Message& m : gui.ReceivedOf(ZtMDDeviceEntry)) {
    if (m.target == guide && m.text == "Virtual Device") device = m.data;
  }
  if (device < 0) result.alerts.push_back("the Virtual Device is not offered");
  gui.CallApp(ZtMDSelectDevice, device, "", guide);
  if (gui.CallApp(MCSettingsSetCalibrationMode, targets.mode, "", guide) != 0)
    result.alerts.push_back("calibration mode " + std::to_string(targets.mode) + " refused");
  // The guide and device replies have been read; from here on, refusals can only come from the
  // targets below.
  gui.Clear();
  if (targets.whiteField == 0) {
    gui.CallApp(MCSettingsKelvin, targets.kelvin, "", guide);
  } else {
    gui.CallApp(MCSettingsTyped, targets.whiteField, targets.whiteText, guide);
  }
  gui.CallApp(MCSettingsGamma, targets.tone, "", guide);
  // No luminance asked for means full brightness. A whole number such as 120 travels as the
  // message's integer, while 120.5 would lose its fraction there and is sent as typed text.
  if (targets.luminance <= 0) {
    gui.CallApp(MCSettingsBrightness, 100, "", guide);
  } else if (targets.luminance == std::floor(targets.luminance)) {
    gui.CallApp(MCSettingsLuminance, static_cast<long>(targets.luminance), "", guide);
  } else {
    gui.CallApp(MCSettingsTyped, MCTargets::kLuminance, RoadNumber(targets.luminance), guide);
  }
  if (!targets.black.empty()) gui.CallApp(MCSettingsBlackLuminance, 0, targets.black, guide);
  if (targets.adaptation >= 0) gui.CallApp(MCSetChromaticAdaptation, targets.adaptation, "", guide);
  // A target the library refused is no target of this run: the run does
  // not start with the target before it in its place.
  const std::vector<Message> refused = gui.ReceivedOf(MCSettingsRefused);
  for (const Message& m : refused) result.alerts.push_back("refused: " + Filled(m.text));
  if (!refused.empty()) {
    result.refused = true;
    return;
  }
  gui.CallApp(MCSettingsSpecialOptions, 2, "", guide, speed);
  gui.CallApp(MCGoToPanel, MCCalibrationPanel, "", guide);
  // Clears the replies to the setup, so that a success found in the loop belongs to the run
  // started next.
  gui.Clear();
  gui.CallApp(MCAutoStartStop, 0, "", guide);
  // Reading the replies does not use them up, so the success that ends the loop can be fetched
  // again below. After kMaxBeats without one the run counts as unfinished.
  while (result.beats < kMaxBeats && gui.ReceivedOf(MCAutoSuccess).empty()) {
    gui.Heartbeat();
    ++result.beats;
  }
  for (const Message& m : gui.ReceivedOf(ZtAlertBox)) result.alerts.push_back(m.text);
  for (const Message& m : gui.ReceivedOf(ZtInfoBox)) result.infos.push_back(m.text);
  // A text to translate for the information line, as the GUI shows it.
  for (const Message& m : gui.ReceivedOf(ZtTranslationString))
    if (m.data == ZtInfoBox) result.infos.push_back(Filled(m.text));
  const std::vector<Message> done = gui.ReceivedOf(MCAutoSuccess);
  result.finished = !done.empty();
  if (!result.finished) return;
  result.success = done[0].data;

  // The run's alerts are already copied; left in place, they would be added again after saving.
  gui.Clear();
  gui.CallApp(ZtMDDeviceCommand, 0, "ReadingCount", guide);
  const std::vector<Message> answers = gui.ReceivedOf(ZtMDDeviceCommand);
  // Any other answer leaves the count at its initial value.
  if (!answers.empty() && answers[0].data == 0) result.readings = std::atoi(answers[0].text.c_str());

  gui.Clear();
  if (targets.profileType >= 0) {
    gui.CallApp(MCSetProfileType, targets.profileType, "", guide);
    // Choosing a type makes the library propose a name. The last proposal is kept for the caller,
    // and the name to save under is sent after it.
    const std::vector<Message> proposed = gui.ReceivedOf(MCProfileName);
    if (!proposed.empty()) result.proposedName = proposed.back().text;
  }
  if (targets.adaptation >= 0) gui.CallApp(MCSetChromaticAdaptation, targets.adaptation, "", guide);
  gui.CallApp(MCProfileName, 0, name, guide);
  gui.CallApp(MCSaveProfileFormat, format, "", guide);
  if (gui.CallApp(MCSaveProfile, 2, "", guide) != 0) result.alerts.push_back("saving failed");
  for (const Message& m : gui.ReceivedOf(ZtAlertBox)) result.alerts.push_back(m.text);
  const std::vector<Message> saved = gui.ReceivedOf(MCSavedFullProfileName);
  // Unless exactly one saved name is reported, the path stays empty and the selection below is
  // skipped.
  if (saved.size() == 1) result.profilePath = saved[0].text;
  // Only this guide is asked to select the saved profile again; the settings it reports are kept
  // as pairs of number and text.
  if (guideType == MCGuideOrvane && !result.profilePath.empty()) {
    gui.Clear();
    gui.CallApp(MCSelectProfileSetProfile, -1, result.profilePath, guide);
    for (const Message& m : gui.ReceivedOf(MCSelectProfileSettings))
      result.selected.emplace_back(m.data, m.text);
  }

  gui.Detach();  // SetUICommFunc(null)
  // With the callback withdrawn, the return code is what tells of a failure.
  if (gui.AppDeInit() != 0) result.alerts.push_back("AppDeInit failed");
}

}  // namespace zttest
