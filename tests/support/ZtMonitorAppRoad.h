#ifndef TESTS_SUPPORT_ZTMONITORAPPROAD_H
#define TESTS_SUPPORT_ZTMONITORAPPROAD_H

// The calibration application's road, headless, through its six entry
// functions, shared by the road test, the road benchmark and the main job's
// demonstration: the GUI stand-in loads PravikMonitorApp from a tree laid
// out under a root folder (the Virtual Device in "PlugIns" beside it, the
// patch set in Resources), the Virtual Device plays sRGB.icc at 120 cd/m²
// on simulated display 0, and a run opens guide 10009, chooses the Virtual
// Device, sets 6500 K, gamma 2.2 and 100 cd/m² and a speed, calibrates on
// heartbeats and saves the profile into the user's folder.
//
// The caller points HOME and the XDG folders at a private place and leaves
// DISPLAY unset. The figures come from lcms2 over sRGB.icc through the
// video-card table the run loaded, against the core's target model.

#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtGuiStandIn.h"

namespace zttest {

class MonitorAppRoad {
 public:
  static constexpr const char* kSRGB = LcmsSRGBDisplay::kProfile;
  static constexpr double kWhiteY = LcmsSRGBDisplay::kWhiteY;
  static constexpr int kMaxBeats = 5000;

  struct Run {
    bool finished = false;
    long success = -1;
    int beats = 0;
    int readings = -1;
    std::string profilePath;
    std::vector<std::string> alerts;
  };

  struct Figures {
    double grayMax = 0;       // ΔE2000 of the 17 grays, largest
    double grayMean = 0;      // and mean
    double whiteDE = 0;       // ΔE2000 of the white to the target white
    double whiteY = 0;        // the white's luminance, cd/m²
    double luminanceOff = 0;  // |Y - 100| of the white, cd/m² (= % of 100)
    double grayDE76Mean = 0;  // ΔE*ab of the 17 grays, mean
    double whiteDE76 = 0;     // ΔE*ab of the white to the target white at the measured Y
    double profileMean = 0;   // the written profile against the display, ΔE2000
    double profileMax = 0;
    std::vector<double> grayDE;  // per gray
    std::vector<double> grayY;   // measured and target luminance per gray
    std::vector<double> targetY;
  };

  // The gray levels of the figures: 0, 16, ..., 240, 255.
  static std::vector<double> GrayLevels() {
    std::vector<double> levels;
    for (int i = 0; i <= 16; ++i) levels.push_back(std::min(255.0, 16.0 * i));
    return levels;
  }

  // Lays out root/App with the library, the Virtual Device and the patch
  // set, and the host's working folder root/work.
  MonitorAppRoad(const std::string& root, const std::string& library, const std::string& plugin)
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

  const std::string& Library() const { return mLibrary; }
  const std::string& Patches() const { return mPatches; }

  // Display 0 of the monitor simulation in dataHome (the XDG data folder),
  // with extra keys (noise); the card starts linear.
  static void Simulate(const std::string& dataHome, const std::string& extra) {
    namespace fs = std::filesystem;
    fs::create_directories(dataHome + "/Zeltra");
    WriteText(dataHome + "/Zeltra/MonitorSimulation.txt",
              std::string("Display0 = Screen\nRect0 = Screen/Rect\nScreen = \n{\n  Rect = \"0 0 1920 1080\"\n"
                          "  Profile = \"") +
                  kSRGB + "\"\n  Luminance = 120\n" + extra + "}\n");
    fs::remove(dataHome + "/Zeltra/MonitorSimulationControls.txt");
  }

  // One run of the product's road from the working folder root/work.
  Run Calibrate(int speed, const std::string& name, int format) const {
    Run result;
    const std::filesystem::path saved = std::filesystem::current_path();
    if (chdir((mRoot + "/work").c_str()) != 0) return result;
    {
      GuiStandIn gui(mLibrary);
      if (gui.Loaded()) RunIn(gui, speed, name, format, result);
    }
    if (chdir(saved.c_str()) != 0) result.alerts.push_back("cannot return to " + saved.string());
    return result;
  }

  // The figures of the display as the run left it (its card table read
  // through this process's own display manager).
  Figures Measure(const std::string& profilePath) const {
    ZtMonitorMgr::Instance()->Init();
    Display display;
    display.LoadCard();
    const ZtMatrix rgb = ReadPatches(mPatches);
    Figures f;
    ZtMatrix measured(3, rgb.Width(), ZtSpace::XYZ);
    for (int i = 0; i < rgb.Width(); ++i) measured.SetColVector(i, display.Native(rgb.GetColVector(i)));
    ZtMonitorTrafo native;
    native.Init();
    native.SetColors(rgb, measured);
    native.CalcCurve(rgb, measured);
    native.OptimizeColorants(rgb, measured, false);
    native.CalcCorrection(rgb, measured);
    ZtMonitorCalibrationSettings settings;
    settings.SetWhiteMode(6500);
    settings.SetCurveParam(2.2);
    settings.SetLuminance(100);
    MonitorCalibrator calibrator;
    ZtRGBXYZCurveTrafo target(0, 0);
    calibrator.CalcTargetTrafo(target, native, settings);
    const ZtVector targetWhite = target.Convert(ZtSpace::XYZ, Gray(255));

    const std::vector<double> levels = GrayLevels();
    const double n = static_cast<double>(levels.size());
    for (double level : levels) {
      const ZtVector m = display.ThroughCard(Gray(level));
      const ZtVector t = target.Convert(ZtSpace::XYZ, Gray(level));
      const double e = DeltaE(m, t, targetWhite, true);
      f.grayDE.push_back(e);
      f.grayY.push_back(m[1]);
      f.targetY.push_back(t[1]);
      f.grayMax = std::max(f.grayMax, e);
      f.grayMean += e / n;
      f.grayDE76Mean += DeltaE(m, t, targetWhite, false) / n;
    }
    const ZtVector white = display.ThroughCard(Gray(255));
    f.whiteDE = DeltaE(white, targetWhite, targetWhite, true);
    f.whiteY = white[1];
    f.luminanceOff = std::fabs(white[1] - 100.0);
    ZtVector scaledTarget = targetWhite;
    scaledTarget *= white[1] / targetWhite[1];
    f.whiteDE76 = DeltaE(white, scaledTarget, scaledTarget, false);
    if (!profilePath.empty()) ProfileAgainstDisplay(display, rgb, profilePath, f);
    return f;
  }

 private:
  // The display as the noise-free Virtual Device sees it: sRGB.icc's
  // relative colorimetry moved back from D50 to its own D65 white
  // (Bradford, as the profile's 'chad'), scaled to 120 cd/m² without a
  // black, after the video-card table.
  class Display {
   public:
    Display() {
      for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i) mCard[c][i] = i / 255.0;
      }
    }

    void LoadCard() {
      ZtGamma* gamma = ZtGamma::New();
      gamma->SetMonitorIndex(0);
      gamma->Get();
      for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i) mCard[c][i] = gamma->GetValue(c, i) / 65535.0;
      }
      gamma->Delete();
    }
    ZtVector Native(const ZtVector& rgb) const { return mDisplay.Measure(rgb); }
    ZtVector ThroughCard(const ZtVector& rgb) const {
      double in[3];
      for (int c = 0; c < 3; ++c) {
        const double x = std::clamp(rgb[c], 0.0, 255.0);
        const int i = std::min(254, static_cast<int>(x));
        in[c] = mCard[c][i] + (mCard[c][i + 1] - mCard[c][i]) * (x - i);
      }
      return mDisplay.MeasureUnit(in);
    }

   private:
    LcmsSRGBDisplay mDisplay{0.0};
    double mCard[3][256];
  };

  static ZtVector Gray(double level) { return ZtVector(3, ZtSpace::RGB, level, level, level); }

  static void Replace(const std::string& from, const std::string& to) {
    std::filesystem::remove(to);
    std::filesystem::copy_file(from, to);
  }

  static void WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  static ZtMatrix ReadPatches(const std::string& file) {
    ZtMatrix rgb;
    IT8Format2MatrixReader reader(rgb, ZtSpace::RGB, nullptr);
    reader.ReadFromFile(ZtFileSpec(ZtString(file.c_str())));
    return rgb;
  }

  // ΔE2000 (or ΔE*ab) of two absolute colours, Lab relative to white.
  static double DeltaE(const ZtVector& a, const ZtVector& b, const ZtVector& white, bool de2000) {
    return de2000 ? DeltaE2000(a, b, white) : DeltaE76(a, b, white);
  }

  // The profile's relative colorimetry (lcms2) against the display through
  // its card on the patch set, each relative to its own white.
  static void ProfileAgainstDisplay(const Display& display, const ZtMatrix& patches, const std::string& path,
                                    Figures& f) {
    cmsHPROFILE ours = cmsOpenProfileFromFile(path.c_str(), "r");
    if (!ours) return;
    cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
    cmsHTRANSFORM t =
        cmsCreateTransform(ours, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    if (t) {
      const ZtVector white = display.ThroughCard(Gray(255));
      const int n = patches.Width();
      for (int i = 0; i < n; ++i) {
        const ZtVector rgb = patches.GetColVector(i);
        const double in[3] = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
        cmsCIELab predicted;
        cmsDoTransform(t, in, &predicted, 1);
        const cmsCIELab measured = LabAdaptedToD50(display.ThroughCard(rgb), white);
        const double e = cmsCIE2000DeltaE(&predicted, &measured, 1, 1, 1);
        f.profileMean += e / n;
        f.profileMax = std::max(f.profileMax, e);
      }
      cmsDeleteTransform(t);
    }
    cmsCloseProfile(lab);
    cmsCloseProfile(ours);
  }

  static void RunIn(GuiStandIn& gui, int speed, const std::string& name, int format, Run& result) {
    using Message = GuiStandIn::Message;
    if (gui.AppInit("Orvane3") != 0) result.alerts.push_back("AppInit failed");
    gui.CallApp(MCGuideFendral);
    const std::vector<Message> windows = gui.ReceivedOf(MCCreateGuideWindow);
    if (windows.size() != 1 || windows[0].text != "0") {
      result.alerts.push_back("guide 10009 did not open one window on display 0");
      return;
    }
    const long guide = windows[0].data;
    long device = -1;
    for (const Message& m : gui.ReceivedOf(ZtMDDeviceEntry)) {
      if (m.target == guide && m.text == "Virtual Device") device = m.data;
    }
    if (device < 0) result.alerts.push_back("the Virtual Device is not offered");
    gui.CallApp(ZtMDSelectDevice, device, "", guide);
    gui.CallApp(MCSettingsKelvin, 6500, "", guide);
    gui.CallApp(MCSettingsGamma, 2200, "", guide);
    gui.CallApp(MCSettingsLuminance, 100, "", guide);
    gui.CallApp(MCSettingsSpecialOptions, 2, "", guide, speed);
    gui.CallApp(MCGoToPanel, MCCalibrationPanel, "", guide);
    gui.Clear();
    gui.CallApp(MCAutoStartStop, 0, "", guide);
    while (result.beats < kMaxBeats && gui.ReceivedOf(MCAutoSuccess).empty()) {
      gui.Heartbeat();
      ++result.beats;
    }
    for (const Message& m : gui.ReceivedOf(ZtAlertBox)) result.alerts.push_back(m.text);
    const std::vector<Message> done = gui.ReceivedOf(MCAutoSuccess);
    result.finished = !done.empty();
    if (!result.finished) return;
    result.success = done[0].data;

    gui.Clear();
    gui.CallApp(ZtMDDeviceCommand, 0, "ReadingCount", guide);
    const std::vector<Message> answers = gui.ReceivedOf(ZtMDDeviceCommand);
    if (!answers.empty() && answers[0].data == 0) result.readings = std::atoi(answers[0].text.c_str());

    gui.Clear();
    gui.CallApp(MCProfileName, 0, name, guide);
    gui.CallApp(MCSaveProfileFormat, format, "", guide);
    if (gui.CallApp(MCSaveProfile, 2, "", guide) != 0) result.alerts.push_back("saving failed");
    for (const Message& m : gui.ReceivedOf(ZtAlertBox)) result.alerts.push_back(m.text);
    const std::vector<Message> saved = gui.ReceivedOf(MCSavedFullProfileName);
    if (saved.size() == 1) result.profilePath = saved[0].text;

    gui.Detach();  // SetUICommFunc(null)
    if (gui.AppDeInit() != 0) result.alerts.push_back("AppDeInit failed");
  }

  std::string mRoot;
  std::string mLibrary;
  std::string mPatches;
};

}  // namespace zttest

#endif
