#ifndef TESTS_SUPPORT_ZTMONITORAPPROAD_H
#define TESTS_SUPPORT_ZTMONITORAPPROAD_H

// The calibration application's road, headless, through its six entry
// functions, shared by the road test, the road benchmark and the main job's
// demonstration: the GUI stand-in loads PravikMonitorApp from a tree laid
// out under a root folder (the Virtual Device in "PlugIns" beside it, the
// patch set in Resources), the Virtual Device plays one of two displays on
// simulated display 0, and a run opens guide 10009, chooses the Virtual
// Device, sets 6500 K, gamma 2.2 and 100 cd/m² and a speed, calibrates on
// heartbeats and saves the profile into the user's folder.
//
// The two displays: the realistic one (the sRGB primaries and tone curve
// over a black of 0.1 cd/m² at the white's chromaticity x 0.3200,
// y 0.3360, white 120.0 cd/m²), and colord's sRGB.icc at 120 cd/m² without
// a black.
//
// The caller points HOME and the XDG folders at a private place and leaves
// DISPLAY unset. The figures come from the tests' own model of the display
// (support/ZtSyntheticDisplay.h, or lcms2 over sRGB.icc) through the video-card
// table the run loaded, against targets computed here from their
// definition: the 6500 K white of CIE daylight (its chromaticity on the
// daylight locus, KelvinXY of support/ZtDisplayTestKit.h) at 100 cd/m², the
// black at that white's chromaticity at the display's own black level, and
// between them the gamma 2.2 curve, XYZ(g) = black + (white - black) x
// (g / 255)^2.2; Lab relative to the target white, ΔE2000 by lcms2. The
// core's own target model is a second, printed figure.

#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MCLib/MCTargets.h"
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
#include "ZtModels/ZtToneCurves.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtGuiStandIn.h"
#include "support/ZtSyntheticDisplay.h"

namespace zttest {

// The displays the road can play.
enum class RoadDisplay { kRealistic, kSRGBProfile, kWide };

// A display whose channels differ, as many panels' do: primaries wider than
// sRGB's around a bluish white of its own, each channel its own tone curve
// (a toe near black: a linear part below a power law, of its own slope and
// length per channel), and a black of 0.25 cd/m² leaking a bluer light than
// the white. The Virtual Device plays it through a matrix/TRC profile of
// it that lcms2 writes (its "Profile" key, with "Black" and "BlackPoint"),
// and lcms2 plays it as the tests' reference from the same bytes.
struct WideDisplay {
  static constexpr double kLuminance = 150.0;
  static constexpr double kBlack = 0.25;
  static constexpr double kBlackXY[2] = {0.2650, 0.2500};

  // The profile's bytes: white x 0.3000 y 0.3150; red 0.690 0.305, green
  // 0.205 0.720, blue 0.150 0.050; tone curves of lcms2's parametric type 4,
  // Y = (a x + b)^g above d and c x below it, joined as the sRGB curve's
  // parts are, in value and slope: b = a d (g - 1), a + b = 1, c d = (a d +
  // b)^g.
  static std::vector<unsigned char> ProfileBytes() {
    const cmsCIExyY white = {0.3000, 0.3150, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.690, 0.305, 1.0}, {0.205, 0.720, 1.0}, {0.150, 0.050, 1.0}};
    // g and d per channel: red a steep power with a long toe, green a plain
    // power, blue a flatter one with a short toe.
    const double shape[3][2] = {{2.5, 0.08}, {2.2, 0.0}, {1.95, 0.02}};
    cmsToneCurve* curves[3];
    for (int c = 0; c < 3; ++c) {
      const double g = shape[c][0], d = shape[c][1];
      const double a = 1.0 / (1.0 + d * (g - 1.0)), b = 1.0 - a;
      const double slope = d > 0 ? std::pow(a * d + b, g) / d : 0.0;
      const double params[5] = {g, a, b, slope, d};
      curves[c] = cmsBuildParametricToneCurve(nullptr, 4, params);
    }
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    for (cmsToneCurve* curve : curves) cmsFreeToneCurve(curve);
    std::vector<unsigned char> bytes;
    cmsUInt32Number size = 0;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
      bytes.resize(size);
      if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
    }
    if (profile) cmsCloseProfile(profile);
    return bytes;
  }

  // Where the simulation finds the profile, in the data folder.
  static std::string ProfilePath(const std::string& dataHome) { return dataHome + "/Zeltra/WideDisplay.icc"; }

  // The display's XYZ in cd/m² of drive values 0..1: the profile's
  // relative colorimetry (lcms2) adapted back to its own white with the
  // inverse of its 'chad', scaled to the luminance, plus the black.
  class Reference {
   public:
    Reference() : mBytes(ProfileBytes()), mProfile(Open(mBytes)), mToXYZ(mProfile) {
      if (!mProfile) return;
      mUnadapt = Inverse(LcmsAdaptation(mProfile));
      if (Ready()) mWhiteY = Relative({1.0, 1.0, 1.0})[1];
    }
    ~Reference() {
      if (mProfile) cmsCloseProfile(mProfile);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    bool Ready() const { return mProfile && mToXYZ.Ready(); }

    ZtVector MeasureUnit(const double (&in)[3]) const {
      const ZtVector relative = Relative({in[0], in[1], in[2]});
      const double x = kBlackXY[0], y = kBlackXY[1];
      const double black[3] = {x / y * kBlack, kBlack, (1 - x - y) / y * kBlack};
      ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
      for (int i = 0; i < 3; ++i) xyz[i] = kLuminance * relative[i] / mWhiteY + black[i];
      return xyz;
    }

   private:
    static cmsHPROFILE Open(const std::vector<unsigned char>& bytes) {
      return bytes.empty() ? nullptr
                           : cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    }
    ZtVector Relative(const std::array<double, 3>& rgb) const {
      const double in[3] = {rgb[0], rgb[1], rgb[2]};
      const cmsCIEXYZ d50 = mToXYZ.RelativeOfUnit(in);
      const double v[3] = {d50.X, d50.Y, d50.Z};
      ZtVector out(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
      for (int i = 0; i < 3; ++i)
        out[i] = mUnadapt[i][0] * v[0] + mUnadapt[i][1] * v[1] + mUnadapt[i][2] * v[2];
      return out;
    }

    std::vector<unsigned char> mBytes;
    cmsHPROFILE mProfile;
    LcmsRGBToXYZ mToXYZ;
    Matrix3 mUnadapt{};
    double mWhiteY = 1.0;
  };
};

// A peer calibrator's figures on a display (quoted; the peer is not run).
struct RoadPeerFigures {
  int readings;
  double grayMax;   // ΔE2000 of the 17 grays against the target curve, largest
  double grayMean;  // and mean
  double white;     // ΔE2000 of the white to the target white; < 0: not quoted
};

class MonitorAppRoad {
 public:
  static constexpr const char* kSRGB = LcmsSRGBDisplay::kProfile;
  static constexpr int kMaxBeats = 5000;
  static constexpr double kTargetKelvin = 6500;
  static constexpr double kTargetGamma = 2.2;
  static constexpr double kTargetLuminance = 100;

  // The targets of a run, as the settings page takes them.
  struct Targets {
    long kelvin = 6500;  // MCSettingsKelvin: a temperature, or 0 for the display's own white
    // A white typed in the kelvin's place: its field (MCTargets::kWhiteXY,
    // kWhiteXYZ or kWhiteLab, L*a*b* relative to D50) and its text, such as
    // "0.4369 0.4041"; 0: none.
    long whiteField = 0;
    std::string whiteText;
    long tone = 2200;  // MCSettingsGamma: gamma x 1000, or a curve code (-1 auto, -2 L*, -4 sRGB, -14 HDTV)
    // cd/m2, typed as the luminance field takes it; 0: Maximum, the
    // display's brightest white (MCSettingsBrightness 100)
    double luminance = 100;
    std::string black = "0";  // MCSettingsBlackLuminance, cd/m2 (0: the native black); empty: not sent
    int mode = 2;             // MCSettingsSetCalibrationMode: 2 iterative, 0 profiling only
    int profileType = -1;     // MCSetProfileType (0 matrix, 1 LUT, 2 plain matrix); < 0: not sent
    // MCSetChromaticAdaptation (0 none, 1 von Kries, 2 Bradford, 3 LMS,
    // 4 CAT02); < 0: not sent
    int adaptation = -1;
    // The guide opened: 10009 calibrates only, 10017 offers profiling only too.
    long guide = MCGuideFendral;
  };

  // The saved profile against the display it describes (the display's own
  // model through the card the run left), each relative to its own white:
  // lcms2's relative colorimetry of the profile against the display adapted
  // to D50 by the profile's own 'chad' (Bradford without one), ΔE2000; the
  // white the profile names as the display's; the black in cd/m2 (the
  // profile's through its 'lumi').
  struct ProfileFigures {
    bool read = false;
    double grayMean = 0, grayMax = 0;  // all 256 grays
    int grayMaxAt = 0;
    double colourMean = 0, colourMax = 0;  // the colours of ProfileColours
    ZtVector colourMaxAt;
    // The distance in x y of the white the profile names as the display's
    // (D50 through the inverse of its 'chad') from the display's white.
    double whiteDistance = 0;
    double blackY = 0;         // the profile's black, cd/m2
    double displayBlackY = 0;  // the display's
    std::vector<double> grayDE;
    ZtVector displayWhite;  // the display's white, 50 % gray (128) and black, XYZ in cd/m2
    ZtVector displayGray;
    ZtVector displayBlack;
  };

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

  struct Figures {
    double grayMax = 0;           // ΔE2000 of the 17 grays to the target curve, largest
    double grayMean = 0;          // and mean
    double whiteDE = 0;           // ΔE2000 of the white to the target white
    double whiteY = 0;            // the white's luminance, cd/m²
    double whiteXY[2] = {0, 0};   // the white's chromaticity x, y
    double targetXY[2] = {0, 0};  // the target white's chromaticity x, y
    double targetWhiteY = 0;      // and luminance, cd/m²
    double blackXY[2] = {0, 0};   // the black's chromaticity x, y
    double blackY = 0;            // and luminance, cd/m²
    bool targetCurve = true;      // whether the tone curve has a definition (not the automatic gamma)
    double luminanceOff = 0;      // |Y - 100| of the white, cd/m² (= % of 100)
    double grayDE76Mean = 0;      // ΔE*ab of the 17 grays, mean
    double whiteDE76 = 0;         // ΔE*ab of the white to the target white at the measured Y
    double coreGrayMax = 0;       // the same against the core's own target model
    double coreGrayMean = 0;
    double coreWhiteDE = 0;
    double profileMean = 0;  // the written profile against the display, ΔE2000
    double profileMax = 0;
    ProfileFigures profile;      // the same at 256 grays and the colours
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

  static const char* Name(RoadDisplay display) {
    switch (display) {
      case RoadDisplay::kRealistic:
        return "realistic display (black 0.1, white 120.0 cd/m\xc2\xb2)";
      case RoadDisplay::kSRGBProfile:
        return "sRGB.icc at 120 cd/m\xc2\xb2, no black";
      default:
        return "wide display (channels of their own, black 0.25, white 150.0 cd/m\xc2\xb2)";
    }
  }

  // The peer's figures on a display, from its fewest readings to its most;
  // none are quoted for the wide display.
  static std::vector<RoadPeerFigures> PeerFigures(RoadDisplay display) {
    if (display == RoadDisplay::kRealistic)
      return {{133, 0.48, 0.24, 0.23}, {234, 0.34, 0.17, -1}, {364, 0.31, 0.16, 0.10}};
    if (display == RoadDisplay::kSRGBProfile) return {{130, 0.75, 0.25, -1}, {533, 0.45, 0.19, -1}};
    return {};
  }

  // What the target white is, for the printed figures.
  static std::string TargetText() {
    const ZtVector w = TargetWhite();
    char text[160];
    std::snprintf(text, sizeof text, "%.0f K CIE daylight x %.4f y %.4f at %.0f cd/m\xc2\xb2, gamma %.1f",
                  kTargetKelvin, w[0] / w.Sum(), w[1] / w.Sum(), kTargetLuminance, kTargetGamma);
    return text;
  }

  // The label of the white's ΔE2000: the measured white and the target
  // white it is measured against, each by its chromaticity x y.
  static std::string WhiteLabel(const Figures& f) {
    const ZtVector w = TargetWhite();
    char text[160];
    std::snprintf(text, sizeof text, "white x %.4f y %.4f to the target white x %.4f y %.4f, dE2000",
                  f.whiteXY[0], f.whiteXY[1], w[0] / w.Sum(), w[1] / w.Sum());
    return text;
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
  // luminance: the profiled display's white in cd/m² at full contrast;
  // rect: the display's place and size on the desktop ("x y width height").
  static void Simulate(const std::string& dataHome, RoadDisplay display, const std::string& extra,
                       double luminance = 120, const std::string& rect = "0 0 1920 1080") {
    namespace fs = std::filesystem;
    fs::create_directories(dataHome + "/Zeltra");
    std::string model;
    if (display == RoadDisplay::kRealistic) {
      model =
          "  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n"
          "  WhitePoint = \"0.3200 0.3360\"\n  Gamma = sRGB\n  Luminance = 119.9\n  Black = 0.1\n";
    } else if (display == RoadDisplay::kSRGBProfile) {
      model = std::string("  Profile = \"") + kSRGB + "\"\n  Luminance = " + std::to_string(luminance) + "\n";
    } else {
      const std::vector<unsigned char> bytes = WideDisplay::ProfileBytes();
      const std::string path = WideDisplay::ProfilePath(dataHome);
      WriteText(path, std::string(bytes.begin(), bytes.end()));
      char text[200];
      std::snprintf(text, sizeof text, "  Luminance = %.2f\n  Black = %.2f\n  BlackPoint = \"%.4f %.4f\"\n",
                    WideDisplay::kLuminance, WideDisplay::kBlack, WideDisplay::kBlackXY[0],
                    WideDisplay::kBlackXY[1]);
      model = "  Profile = \"" + path + "\"\n" + text;
    }
    WriteText(dataHome + "/Zeltra/MonitorSimulation.txt",
              "Display0 = Screen\nRect0 = Screen/Rect\nScreen = \n{\n  Rect = \"" + rect + "\"\n" + model +
                  extra + "}\n");
    fs::remove(dataHome + "/Zeltra/MonitorSimulationControls.txt");
  }

  // One run of the product's road from the working folder root/work.
  Run Calibrate(int speed, const std::string& name, int format) const {
    return Calibrate(speed, name, format, Targets());
  }
  Run Calibrate(int speed, const std::string& name, int format, const Targets& targets) const {
    Run result;
    const std::filesystem::path saved = std::filesystem::current_path();
    if (chdir((mRoot + "/work").c_str()) != 0) return result;
    {
      GuiStandIn gui(mLibrary);
      if (gui.Loaded()) RunIn(gui, speed, name, format, targets, result);
    }
    if (chdir(saved.c_str()) != 0) result.alerts.push_back("cannot return to " + saved.string());
    return result;
  }

  // The target white: the white of the target temperature (KelvinXY) at
  // the target luminance.
  static ZtVector TargetWhite() { return zttest::KelvinWhite(kTargetKelvin, kTargetLuminance); }

  // The target of a gray level on a display of that native black: the black
  // at the target white's chromaticity at the native black's level (least
  // squares), the gamma curve from there to the white.
  static ZtVector TargetGray(double level, const ZtVector& nativeBlack) {
    const ZtVector white = TargetWhite();
    const double s = (nativeBlack[0] * white[0] + nativeBlack[1] * white[1] + nativeBlack[2] * white[2]) /
                     (white[0] * white[0] + white[1] * white[1] + white[2] * white[2]);
    const double t = std::pow(level / 255.0, kTargetGamma);
    ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
    for (int i = 0; i < 3; ++i) xyz[i] = s * white[i] + (white[i] - s * white[i]) * t;
    return xyz;
  }

  // The figures of the display as the run left it (its card table read
  // through this process's own display manager), against the targets of
  // the run, computed from their definition (TargetOf).
  Figures Measure(RoadDisplay which, const std::string& profilePath) const {
    return Measure(which, profilePath, Targets());
  }
  Figures Measure(RoadDisplay which, const std::string& profilePath, const Targets& targets) const {
    ZtMonitorMgr::Instance()->Init();
    Display display(which);
    display.LoadCard();
    const ZtMatrix rgb = ReadPatches(mPatches);
    Figures f;
    const ZtVector white = display.ThroughCard(Gray(255));
    const ZtVector nativeBlack = display.Native(Gray(0));
    const Target target = TargetOf(targets, white, nativeBlack);
    const ZtVector& targetWhite = target.white;
    const ZtRGBXYZCurveTrafo core = CoreTarget(display, rgb, targets);
    const ZtVector coreWhite = core.Convert(ZtSpace::XYZ, Gray(255));

    const std::vector<double> levels = GrayLevels();
    const double n = static_cast<double>(levels.size());
    f.targetCurve = static_cast<bool>(target.curve);
    for (double level : levels) {
      const ZtVector m = display.ThroughCard(Gray(level));
      f.grayY.push_back(m[1]);
      const double c = DeltaE2000(m, core.Convert(ZtSpace::XYZ, Gray(level)), coreWhite);
      f.coreGrayMax = std::max(f.coreGrayMax, c);
      f.coreGrayMean += c / n;
      if (!f.targetCurve) continue;
      const ZtVector t = target.Gray(level);
      const double e = DeltaE2000(m, t, targetWhite);
      f.grayDE.push_back(e);
      f.targetY.push_back(t[1]);
      f.grayMax = std::max(f.grayMax, e);
      f.grayMean += e / n;
      f.grayDE76Mean += DeltaE76(m, t, targetWhite) / n;
    }
    f.whiteDE = DeltaE2000(white, targetWhite, targetWhite);
    f.coreWhiteDE = DeltaE2000(white, coreWhite, coreWhite);
    f.whiteY = white[1];
    f.whiteXY[0] = white[0] / white.Sum();
    f.whiteXY[1] = white[1] / white.Sum();
    f.targetXY[0] = targetWhite[0] / targetWhite.Sum();
    f.targetXY[1] = targetWhite[1] / targetWhite.Sum();
    f.targetWhiteY = targetWhite[1];
    f.luminanceOff = std::fabs(white[1] - targetWhite[1]);
    ZtVector scaledTarget = targetWhite;
    scaledTarget *= white[1] / targetWhite[1];
    f.whiteDE76 = DeltaE76(white, scaledTarget, scaledTarget);
    const ZtVector black = display.ThroughCard(Gray(0));
    f.blackXY[0] = black[0] / black.Sum();
    f.blackXY[1] = black[1] / black.Sum();
    f.blackY = black[1];
    if (!profilePath.empty()) {
      ProfileAgainstDisplay(display, rgb, profilePath, f);
      f.profile = ProfileAgainstDisplay(display, profilePath);
    }
    return f;
  }

  // A run's target from its definition, on the display the run left: the
  // white of its temperature (KelvinXY), of its chromaticity x y,
  // or the display's own white (the native white), at the luminance asked
  // for (Maximum: the white the display reached); the black at the white's
  // chromaticity, at a raised black's luminance or at the level of the
  // display's own black (least squares); between them the tone curve,
  // XYZ(g) = black + (white - black) x curve(g / 255). The automatic gamma
  // is the calibrator's choice for the display: no curve.
  struct Target {
    ZtVector white;
    ZtVector black;
    std::function<double(double)> curve;

    ZtVector Gray(double level) const {
      const double t = curve(level / 255.0);
      ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
      for (int i = 0; i < 3; ++i) xyz[i] = black[i] + (white[i] - black[i]) * t;
      return xyz;
    }
  };

  static Target TargetOf(const Targets& targets, const ZtVector& reachedWhite, const ZtVector& nativeBlack) {
    Target target;
    double x = reachedWhite[0] / reachedWhite.Sum(), y = reachedWhite[1] / reachedWhite.Sum();
    if (targets.whiteField != 0) {
      const ZtVector typed = TypedWhite(targets);
      x = typed[0] / typed.Sum();
      y = typed[1] / typed.Sum();
    } else if (targets.kelvin > 0) {
      const std::array<double, 2> xy = KelvinXY(static_cast<double>(targets.kelvin));
      x = xy[0];
      y = xy[1];
    }
    const double luminance = targets.luminance > 0 ? targets.luminance : reachedWhite[1];
    target.white = FromChromaticity(x, y, luminance);
    const ZtVector& w = target.white;
    const double raised = targets.black.empty() ? 0.0 : std::atof(targets.black.c_str());
    const double s = raised > nativeBlack[1]
                         ? raised / w[1]
                         : (nativeBlack[0] * w[0] + nativeBlack[1] * w[1] + nativeBlack[2] * w[2]) /
                               (w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    target.black = ZtVector(3, ZtSpace::XYZ, s * w[0], s * w[1], s * w[2]);
    target.curve = ToneCurve(targets.tone);
    return target;
  }

  // The XYZ (on the scale of its definition) of a typed white: x y at
  // Y = 1, X Y Z as they are, L*a*b* relative to D50 (CIE's formulas).
  static ZtVector TypedWhite(const Targets& targets) {
    double v[3] = {0, 0, 0};
    std::sscanf(targets.whiteText.c_str(), "%lf %lf %lf", &v[0], &v[1], &v[2]);
    if (targets.whiteField == MCTargets::kWhiteXY) return FromChromaticity(v[0], v[1], 1.0);
    if (targets.whiteField == MCTargets::kWhiteXYZ) return ZtVector(3, ZtSpace::XYZ, v[0], v[1], v[2]);
    const double fy = (v[0] + 16) / 116, fx = fy + v[1] / 500, fz = fy - v[2] / 200;
    const auto f = [](double t) {
      return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29);
    };
    return ZtVector(3, ZtSpace::XYZ, 0.9642 * f(fx), f(fy), 0.8249 * f(fz));
  }

  // The chromaticity of a white given by its temperature: the kit's one
  // definition (support/ZtDisplayTestKit.h).
  static std::array<double, 2> KelvinXY(double kelvin) { return zttest::KelvinXY(kelvin); }

  // The part of the way from black to white a gray level (0..1) lies at:
  // a gamma, L* (CIE lightness proportional to the level), the sRGB curve,
  // or HDTV's (the inverse of the Rec. 709 camera curve); none for the
  // automatic gamma.
  static std::function<double(double)> ToneCurve(long tone) {
    if (tone > 0) {
      const double gamma = tone / 1000.0;
      return [gamma](double v) { return std::pow(v, gamma); };
    }
    switch (tone) {
      case -2:
        return [](double v) {
          const double lightness = 100.0 * v;
          return lightness > 8.0 ? std::pow((lightness + 16.0) / 116.0, 3.0) : lightness / 903.3;
        };
      case -4:
        return [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
      case -14:
        return [](double v) { return v < 0.081 ? v / 4.5 : std::pow((v + 0.099) / 1.099, 1.0 / 0.45); };
      default:
        return {};
    }
  }

  // The road driver's options that run a target set on a display.
  static std::string CommandLine(RoadDisplay display, const Targets& t) {
    std::string line = "PravikMonitorAppRoad FOLDER 2 --display ";
    line += display == RoadDisplay::kWide          ? "wide"
            : display == RoadDisplay::kSRGBProfile ? "srgb"
                                                   : "realistic";
    std::string white = t.kelvin == 0 ? "native" : std::to_string(t.kelvin) + "K";
    if (t.whiteField != 0) {
      white = t.whiteText;
      std::replace(white.begin(), white.end(), ' ', ',');
      if (t.whiteField == MCTargets::kWhiteLab) white = "lab:" + white;
    }
    line += " --white " + white;
    const ZtToneCurves::Curve* curve = ZtToneCurves::Find(ZtToneCurves::ParameterOf(t.tone));
    line +=
        " --gamma " + (curve && curve->word ? std::string(curve->word) : ZtToneCurves::SettingName(t.tone));
    line += t.luminance > 0 ? " --luminance " + NumberText(t.luminance) : " --luminance max";
    if (t.black != "0") line += " --black " + (t.black == "-1" ? std::string("lowest") : t.black);
    static const char* const kTypes[] = {"matrix", "lut", "primaries"};
    if (t.profileType >= 0) line += std::string(" --type ") + kTypes[t.profileType];
    static const char* const kAdaptations[] = {"none", "vonkries", "bradford", "lms", "cat02"};
    if (t.adaptation >= 0) line += std::string(" --adaptation ") + kAdaptations[t.adaptation];
    return line;
  }

  // u' v' of an XYZ.
  static std::array<double, 2> UV(const ZtVector& xyz) {
    const double d = xyz[0] + 15 * xyz[1] + 3 * xyz[2];
    return {4 * xyz[0] / d, 9 * xyz[1] / d};
  }

  // Whether one of the run's texts holds the words.
  static bool Said(const Run& run, const std::string& words) {
    for (const std::string& info : run.infos)
      if (info.find(words) != std::string::npos) return true;
    return false;
  }

  // What the targets are, in words, for the printed figures.
  static std::string TargetText(const Targets& targets) {
    std::string text;
    char part[120];
    if (targets.whiteField != 0) {
      static const char* const kForms[] = {"x y", "X Y Z", "L*a*b*"};
      const long form = std::clamp(targets.whiteField - MCTargets::kWhiteXY, 0L, 2L);
      text = std::string("white ") + kForms[form] + " " + targets.whiteText;
    } else if (targets.kelvin > 0) {
      const std::array<double, 2> xy = KelvinXY(static_cast<double>(targets.kelvin));
      std::snprintf(part, sizeof part, "%ld K %s x %.4f y %.4f", targets.kelvin,
                    targets.kelvin < 4000 ? "black body" : "CIE daylight", xy[0], xy[1]);
      text = part;
    } else {
      text = "the display's own white";
    }
    text += targets.luminance > 0 ? " at " + NumberText(targets.luminance) + " cd/m\xc2\xb2" : " at Maximum";
    text += ", gamma " + ZtToneCurves::SettingName(targets.tone);
    const double black = targets.black.empty() ? 0.0 : std::atof(targets.black.c_str());
    if (black > 0) text += ", black " + targets.black + " cd/m\xc2\xb2";
    if (black < 0) text += ", the lowest black";
    static const char* const kTypes[] = {"Matrix", "LUT", "Primaries"};
    if (targets.profileType >= 0 && targets.profileType < 3)
      text += std::string(", ") + kTypes[targets.profileType] + " profile";
    static const char* const kAdaptations[] = {"none", "von Kries", "Bradford", "LMS", "CAT02"};
    if (targets.adaptation >= 0 && targets.adaptation < 5)
      text += std::string(", adaptation ") + kAdaptations[targets.adaptation];
    return text;
  }

  // The profile against the display as the run left it (its card table read
  // through this process's own display manager).
  static ProfileFigures ProfileAgainst(RoadDisplay which, const std::string& profilePath) {
    ZtMonitorMgr::Instance()->Init();
    Display display(which);
    display.LoadCard();
    return ProfileAgainstDisplay(display, profilePath);
  }

  // The colours the profile is checked on besides the grays: the cube of
  // the levels 0, 32, 64, 128, 192 and 255 (216 colours, dark ones,
  // primaries and secondaries among them) and mixed colours off its grid.
  static ZtMatrix ProfileColours() {
    const double levels[] = {0, 32, 64, 128, 192, 255};
    const double mixed[][3] = {{200, 100, 50}, {50, 100, 200}, {100, 200, 50}, {30, 200, 60},
                               {230, 230, 20}, {20, 60, 30},   {250, 180, 160}};
    ZtMatrix rgb(3, 216 + static_cast<int>(std::size(mixed)), ZtSpace::RGB);
    int i = 0;
    for (double r : levels)
      for (double g : levels)
        for (double b : levels) rgb.SetColVector(i++, ZtVector(3, ZtSpace::RGB, r, g, b));
    for (const auto& m : mixed) rgb.SetColVector(i++, ZtVector(3, ZtSpace::RGB, m[0], m[1], m[2]));
    return rgb;
  }

  // The display's own colour (XYZ, cd/m²) of RGB 0..255, through no table.
  static ZtVector NativeColour(RoadDisplay which, const ZtVector& rgb) { return Display(which).Native(rgb); }

  // A display's colour in a profile's connection space as the profile says
  // it adapted the display's colours: relative to the display's white,
  // through the profile's 'chad' (Bradford without one), as CIELAB (D50).
  static cmsCIELab AdaptedByProfile(cmsHPROFILE profile, const ZtVector& xyz, const ZtVector& white) {
    if (!cmsIsTag(profile, cmsSigChromaticAdaptationTag)) return LabAdaptedToD50(xyz, white);
    const Matrix3 adapt = LcmsAdaptation(profile);
    double relative[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
      relative[i] = (adapt[i][0] * xyz[0] + adapt[i][1] * xyz[1] + adapt[i][2] * xyz[2]) / white[1];
    const cmsCIEXYZ connection{relative[0], relative[1], relative[2]};
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &connection);
    return lab;
  }

  // The figures of ProfileAgainstMeasured under a title: every eighth
  // gray's ΔE2000, where the largest are, and the two blacks.
  static void PrintProfileFigures(const std::string& title, const ProfileFigures& f) {
    std::printf("%s:\n    grays dE2000:", title.c_str());
    for (int g = 0; g < static_cast<int>(f.grayDE.size()); g += 8) std::printf(" %d:%.2f", g, f.grayDE[g]);
    std::printf("\n    largest at gray %d; largest colour at %s\n", f.grayMaxAt,
                f.colourMaxAt.GetString("%.0f ").c_str());
    std::printf("  black: profile %.4f cd/m\xc2\xb2, display %.4f cd/m\xc2\xb2\n", f.blackY, f.displayBlackY);
  }

  // The profile's relative colorimetry (lcms2) against a display at every
  // gray and the colours of ProfileColours, and the two blacks; measure
  // gives the display's XYZ in cd/m2 of an RGB colour (0 to 255) as it is
  // shown.
  static ProfileFigures ProfileAgainstMeasured(const std::string& path,
                                               const std::function<ZtVector(const ZtVector&)>& measure) {
    ProfileFigures f;
    cmsHPROFILE ours = cmsOpenProfileFromFile(path.c_str(), "r");
    if (!ours) return f;
    cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM toLab =
        cmsCreateTransform(ours, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM toXYZ =
        cmsCreateTransform(ours, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const auto* lumi = static_cast<const cmsCIEXYZ*>(cmsReadTag(ours, cmsSigLuminanceTag));
    if (toLab && toXYZ && lumi) {
      f.read = true;
      const ZtVector white = measure(Gray(255));
      const Matrix3 adapt = LcmsAdaptation(ours);
      // The white the profile names as the display's: D50 taken back
      // through the inverse of 'chad'.
      const Matrix3 unadapt = Inverse(adapt);
      const double d50[3] = {cmsD50_XYZ()->X, cmsD50_XYZ()->Y, cmsD50_XYZ()->Z};
      double named[3] = {0, 0, 0};
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) named[i] += unadapt[i][k] * d50[k];
      const double namedSum = named[0] + named[1] + named[2], whiteSum = white.Sum();
      f.whiteDistance =
          std::hypot(named[0] / namedSum - white[0] / whiteSum, named[1] / namedSum - white[1] / whiteSum);
      const auto deltaE = [&](const ZtVector& rgb) {
        const double in[3] = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
        cmsCIELab predicted;
        cmsDoTransform(toLab, in, &predicted, 1);
        const cmsCIELab measured = AdaptedByProfile(ours, measure(rgb), white);
        return cmsCIE2000DeltaE(&predicted, &measured, 1, 1, 1);
      };
      for (int g = 0; g < 256; ++g) {
        const double e = deltaE(Gray(g));
        f.grayDE.push_back(e);
        f.grayMean += e / 256;
        if (e > f.grayMax) {
          f.grayMax = e;
          f.grayMaxAt = g;
        }
      }
      const ZtMatrix colours = ProfileColours();
      for (int i = 0; i < colours.Width(); ++i) {
        const double e = deltaE(colours.GetColVector(i));
        f.colourMean += e / colours.Width();
        if (e > f.colourMax) {
          f.colourMax = e;
          f.colourMaxAt = colours.GetColVector(i);
        }
      }
      // The profile's black as the display's: its relative colorimetry
      // taken back from D50 through the inverse of 'chad' (a white far
      // from D50 moves a colour's luminance too), on the scale of 'lumi'.
      const double black[3] = {0, 0, 0};
      cmsCIEXYZ relative;
      cmsDoTransform(toXYZ, black, &relative, 1);
      f.blackY =
          (unadapt[1][0] * relative.X + unadapt[1][1] * relative.Y + unadapt[1][2] * relative.Z) * lumi->Y;
      f.displayBlackY = measure(Gray(0))[1];
      f.displayWhite = white;
      f.displayGray = measure(Gray(128));
      f.displayBlack = measure(Gray(0));
    }
    if (toLab) cmsDeleteTransform(toLab);
    if (toXYZ) cmsDeleteTransform(toXYZ);
    cmsCloseProfile(xyz);
    cmsCloseProfile(lab);
    cmsCloseProfile(ours);
    return f;
  }

 private:
  static ZtVector FromChromaticity(double x, double y, double Y) {
    return ZtVector(3, ZtSpace::XYZ, x / y * Y, Y, (1 - x - y) / y * Y);
  }

  // The display as the noise-free Virtual Device sees it, after the
  // video-card table: the realistic display (support/ZtSyntheticDisplay.h),
  // or sRGB.icc's relative
  // colorimetry moved back from D50 to its own D65 white (Bradford, as the
  // profile's 'chad'), scaled to 120 cd/m² without a black.
  class Display {
   public:
    explicit Display(RoadDisplay which) : mWhich(which) {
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
    ZtVector Native(const ZtVector& rgb) const {
      const double in[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
      return Unit(in);
    }
    ZtVector ThroughCard(const ZtVector& rgb) const {
      double in[3];
      for (int c = 0; c < 3; ++c) {
        const double x = std::clamp(rgb[c], 0.0, 255.0);
        const int i = std::min(254, static_cast<int>(x));
        in[c] = mCard[c][i] + (mCard[c][i + 1] - mCard[c][i]) * (x - i);
      }
      return Unit(in);
    }

   private:
    ZtVector Unit(const double (&in)[3]) const {
      if (mWhich == RoadDisplay::kSRGBProfile) return mSRGB.MeasureUnit(in);
      if (mWhich == RoadDisplay::kWide) return mWide.MeasureUnit(in);
      return mRealistic.Measure(ZtVector(3, ZtSpace::RGB, 255 * in[0], 255 * in[1], 255 * in[2]));
    }
    RoadDisplay mWhich;
    SyntheticDisplay mRealistic;
    LcmsSRGBDisplay mSRGB{0.0};
    WideDisplay::Reference mWide;
    double mCard[3][256];
  };

  // The core's own target model on a model the core fits to the display's
  // native readings of the patch set: a second figure only.
  static ZtRGBXYZCurveTrafo CoreTarget(const Display& display, const ZtMatrix& rgb, const Targets& targets) {
    ZtMatrix measured(3, rgb.Width(), ZtSpace::XYZ);
    for (int i = 0; i < rgb.Width(); ++i) measured.SetColVector(i, display.Native(rgb.GetColVector(i)));
    ZtMonitorTrafo native;
    native.Init();
    native.SetColors(rgb, measured);
    native.CalcCurve(rgb, measured);
    native.OptimizeColorants(rgb, measured, false);
    native.CalcCorrection(rgb, measured);
    ZtMonitorCalibrationSettings settings;
    double x = 0, y = 0;
    if (targets.whiteField != 0) {
      const ZtVector typed = TypedWhite(targets);
      x = typed[0] / typed.Sum();
      y = typed[1] / typed.Sum();
      settings.SetWhiteMode(-1);
      settings.SetWhiteXYZ(FromChromaticity(x, y, 100.0));
    } else {
      settings.SetWhiteMode(static_cast<int>(targets.kelvin));
    }
    settings.SetCurveParam(ZtToneCurves::ParameterOf(targets.tone));
    if (targets.luminance > 0) {
      settings.SetLuminance(targets.luminance);
    } else {
      settings.SetBrightness(1.0);
    }
    MonitorCalibrator calibrator;
    ZtRGBXYZCurveTrafo target(0, 0);
    calibrator.CalcTargetTrafo(target, native, settings);
    return target;
  }

  static ZtVector Gray(double level) { return ZtVector(3, ZtSpace::RGB, level, level, level); }

 public:
  // A text to translate ("template\tvalue\t…") with its values in the
  // template's places %1, %2, …
  static std::string Filled(const std::string& text) {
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
      size_t end = i + 1;
      while (end < shape.size() && std::isdigit(static_cast<unsigned char>(shape[end]))) ++end;
      const size_t index = shape[i] == '%' && end > i + 1 ? std::stoul(shape.substr(i + 1, end - i - 1)) : 0;
      if (index > 0 && index < parts.size()) {
        filled += parts[index];
        i = end - 1;
      } else {
        filled += shape[i];
      }
    }
    return filled;
  }

 private:
  // The shortest text that reads back as the number.
  static std::string NumberText(double value) {
    char text[400];
    for (int decimals = 0; decimals <= 17; ++decimals) {
      std::snprintf(text, sizeof text, "%.*f", decimals, value);
      if (std::strtod(text, nullptr) == value) break;
    }
    return text;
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
        const cmsCIELab measured = AdaptedByProfile(ours, display.ThroughCard(rgb), white);
        const double e = cmsCIE2000DeltaE(&predicted, &measured, 1, 1, 1);
        f.profileMean += e / n;
        f.profileMax = std::max(f.profileMax, e);
      }
      cmsDeleteTransform(t);
    }
    cmsCloseProfile(lab);
    cmsCloseProfile(ours);
  }

  static ProfileFigures ProfileAgainstDisplay(const Display& display, const std::string& path) {
    return ProfileAgainstMeasured(path, [&](const ZtVector& rgb) { return display.ThroughCard(rgb); });
  }

  static void RunIn(GuiStandIn& gui, int speed, const std::string& name, int format, const Targets& targets,
                    Run& result) {
    using Message = GuiStandIn::Message;
    if (gui.AppInit("Orvane3") != 0) result.alerts.push_back("AppInit failed");
    gui.CallApp(targets.guide);
    const std::vector<Message> windows = gui.ReceivedOf(MCCreateGuideWindow);
    if (windows.size() != 1 || windows[0].text != "0") {
      result.alerts.push_back("guide " + std::to_string(targets.guide) +
                              " did not open one window on display 0");
      return;
    }
    const long guide = windows[0].data;
    long device = -1;
    for (const Message& m : gui.ReceivedOf(ZtMDDeviceEntry)) {
      if (m.target == guide && m.text == "Virtual Device") device = m.data;
    }
    if (device < 0) result.alerts.push_back("the Virtual Device is not offered");
    gui.CallApp(ZtMDSelectDevice, device, "", guide);
    if (gui.CallApp(MCSettingsSetCalibrationMode, targets.mode, "", guide) != 0)
      result.alerts.push_back("calibration mode " + std::to_string(targets.mode) + " refused");
    gui.Clear();
    if (targets.whiteField == 0) {
      gui.CallApp(MCSettingsKelvin, targets.kelvin, "", guide);
    } else {
      gui.CallApp(MCSettingsTyped, targets.whiteField, targets.whiteText, guide);
    }
    gui.CallApp(MCSettingsGamma, targets.tone, "", guide);
    if (targets.luminance <= 0) {
      gui.CallApp(MCSettingsBrightness, 100, "", guide);
    } else if (targets.luminance == std::floor(targets.luminance)) {
      gui.CallApp(MCSettingsLuminance, static_cast<long>(targets.luminance), "", guide);
    } else {
      gui.CallApp(MCSettingsTyped, MCTargets::kLuminance, NumberText(targets.luminance), guide);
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
    gui.Clear();
    gui.CallApp(MCAutoStartStop, 0, "", guide);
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

    gui.Clear();
    gui.CallApp(ZtMDDeviceCommand, 0, "ReadingCount", guide);
    const std::vector<Message> answers = gui.ReceivedOf(ZtMDDeviceCommand);
    if (!answers.empty() && answers[0].data == 0) result.readings = std::atoi(answers[0].text.c_str());

    gui.Clear();
    if (targets.profileType >= 0) {
      gui.CallApp(MCSetProfileType, targets.profileType, "", guide);
      const std::vector<Message> proposed = gui.ReceivedOf(MCProfileName);
      if (!proposed.empty()) result.proposedName = proposed.back().text;
    }
    if (targets.adaptation >= 0) gui.CallApp(MCSetChromaticAdaptation, targets.adaptation, "", guide);
    gui.CallApp(MCProfileName, 0, name, guide);
    gui.CallApp(MCSaveProfileFormat, format, "", guide);
    if (gui.CallApp(MCSaveProfile, 2, "", guide) != 0) result.alerts.push_back("saving failed");
    for (const Message& m : gui.ReceivedOf(ZtAlertBox)) result.alerts.push_back(m.text);
    const std::vector<Message> saved = gui.ReceivedOf(MCSavedFullProfileName);
    if (saved.size() == 1) result.profilePath = saved[0].text;
    if (targets.guide == MCGuideOrvane && !result.profilePath.empty()) {
      gui.Clear();
      gui.CallApp(MCSelectProfileSetProfile, -1, result.profilePath, guide);
      for (const Message& m : gui.ReceivedOf(MCSelectProfileSettings))
        result.selected.emplace_back(m.data, m.text);
    }

    gui.Detach();  // SetUICommFunc(null)
    if (gui.AppDeInit() != 0) result.alerts.push_back("AppDeInit failed");
  }

  std::string mRoot;
  std::string mLibrary;
  std::string mPatches;
};

}  // namespace zttest

#endif
