/*
 * Gives each display twice: as the text the monitor simulation reads, and as a model that computes
 * the XYZ to expect. Simulate writes the first into the data folder; RoadDisplayModel holds the
 * second and sends a colour either straight to the display's model or first through the video-card
 * table. The two sides of the wide display agree because both start from ProfileBytes. The card is
 * linear until LoadCard runs, so a caller who wants the table of a finished calibration must load
 * it before ThroughCard.
 */
#include "support/ZtRoadDisplays.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "ZtColor/ZtColorType.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtSyntheticDisplay.h"

namespace zttest {

namespace {

// A file that cannot be opened is skipped without a word, so the folder must exist first; Simulate
// creates it before its first call.
void WriteText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// The wide display's XYZ in cd/m² of drive values 0..1: the profile's
// relative colorimetry (lcms2) adapted back to its own white with the
// inverse of its 'chad', scaled to the luminance, plus the black.
class WideReference {
 public:
  // The members are built in the order of their declaration, each from the one before it. The
  // body's order counts too: Relative multiplies by mUnadapt, which is all zeros until set, so the
  // white's Y can only be taken after it.
  WideReference() : mBytes(WideDisplay::ProfileBytes()), mProfile(Open(mBytes)), mToXYZ(mProfile) {
    if (!mProfile) return;
    mUnadapt = Inverse(LcmsAdaptation(mProfile));
    if (mToXYZ.Ready()) mWhiteY = Relative({1.0, 1.0, 1.0})[1];
  }
  ~WideReference() {
    if (mProfile) cmsCloseProfile(mProfile);
  }
  // The object owns the profile handle, and a copy would close it a second time.
  WideReference(const WideReference&) = delete;
  WideReference& operator=(const WideReference&) = delete;

  ZtVector MeasureUnit(const double (&in)[3]) const {
    const ZtVector relative = Relative({in[0], in[1], in[2]});
    const double x = WideDisplay::kBlackXY[0], y = WideDisplay::kBlackXY[1];
    // Turns xyY into XYZ: X = x / y * Y and Z = (1 - x - y) / y * Y. With x 0.2650, y 0.2500 and Y
    // 0.25 the black is 0.265, 0.25, 0.485.
    const double black[3] = {x / y * WideDisplay::kBlack, WideDisplay::kBlack,
                             (1 - x - y) / y * WideDisplay::kBlack};
    ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
    // Dividing by the white's own Y makes full drive come to exactly kLuminance before the black
    // is added, so its Y is 150 + 0.25.
    for (int i = 0; i < 3; ++i) xyz[i] = WideDisplay::kLuminance * relative[i] / mWhiteY + black[i];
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

}  // namespace

// --- The wide display ---------------------------------------------------------------------------

std::vector<unsigned char> WideDisplay::ProfileBytes() {
  const cmsCIExyY white = {0.3000, 0.3150, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.690, 0.305, 1.0}, {0.205, 0.720, 1.0}, {0.150, 0.050, 1.0}};
  // g and d per channel: red a steep power with a long toe, green a plain
  // power, blue a flatter one with a short toe.
  const double shape[3][2] = {{2.5, 0.08}, {2.2, 0.0}, {1.95, 0.02}};
  cmsToneCurve* curves[3];
  for (int c = 0; c < 3; ++c) {
    const double g = shape[c][0], d = shape[c][1];
    // Solving b = a d (g - 1) and a + b = 1 gives a = 1 / (1 + d (g - 1)). For red, g 2.5 and d
    // 0.08 give a = 1 / 1.12 = 0.8929, b = 0.1071 and a slope of about 0.168. Green's d of 0 gives
    // a = 1, b = 0, a plain power, and its slope is set to 0 to avoid dividing by zero.
    const double a = 1.0 / (1.0 + d * (g - 1.0)), b = 1.0 - a;
    const double slope = d > 0 ? std::pow(a * d + b, g) / d : 0.0;
    const double params[5] = {g, a, b, slope, d};
    curves[c] = cmsBuildParametricToneCurve(nullptr, 4, params);
  }
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  // The profile keeps its own copies of the curves, so they can go before it is saved.
  for (cmsToneCurve* curve : curves) cmsFreeToneCurve(curve);
  std::vector<unsigned char> bytes;
  cmsUInt32Number size = 0;
  // The first call, without a buffer, only asks for the size; the second fills the buffer. A
  // failure of either leaves the result empty.
  if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
    bytes.resize(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
  }
  if (profile) cmsCloseProfile(profile);
  return bytes;
}

std::string WideDisplay::ProfilePath(const std::string& dataHome) {
  return dataHome + "/Zeltra/WideDisplay.icc";
}

// --- The displays ---------------------------------------------------------------------------------

const char* const RoadDisplays::kSRGB = LcmsSRGBDisplay::kProfile;

const char* RoadDisplays::Name(RoadDisplay display) {
  switch (display) {
    case RoadDisplay::kRealistic:
      return "realistic display (black 0.1, white 120.0 cd/m\xc2\xb2)";
    case RoadDisplay::kSRGBProfile:
      return "sRGB.icc at 120 cd/m\xc2\xb2, no black";
    default:
      return "wide display (channels of their own, black 0.25, white 150.0 cd/m\xc2\xb2)";
  }
}

void RoadDisplays::Simulate(const std::string& dataHome, RoadDisplay display, const std::string& extra,
                            double luminance, const std::string& rect) {
  namespace fs = std::filesystem;
  fs::create_directories(dataHome + "/Zeltra");
  std::string model;
  if (display == RoadDisplay::kRealistic) {
    // The black comes on top of the luminance: 119.9 + 0.1 make the white of 120.0.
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
    // Two and four decimals hold these constants exactly, so the simulation and the model work
    // with the same numbers.
    std::snprintf(text, sizeof text, "  Luminance = %.2f\n  Black = %.2f\n  BlackPoint = \"%.4f %.4f\"\n",
                  WideDisplay::kLuminance, WideDisplay::kBlack, WideDisplay::kBlackXY[0],
                  WideDisplay::kBlackXY[1]);
    model = "  Profile = \"" + path + "\"\n" + text;
  }
  WriteText(dataHome + "/Zeltra/MonitorSimulation.txt",
            "Display0 = Screen\nRect0 = Screen/Rect\nScreen = \n{\n  Rect = \"" + rect + "\"\n" + model +
                extra + "}\n");
  // Controls left by an earlier run would outlive the new description; removing a file that is not
  // there is no error.
  fs::remove(dataHome + "/Zeltra/MonitorSimulationControls.txt");
}

ZtVector RoadDisplays::NativeColour(RoadDisplay display, const ZtVector& rgb) {
  // Builds a whole model for one colour, so a loop over many colours does better to keep a
  // RoadDisplayModel.
  return RoadDisplayModel(display).Native(rgb);
}

std::vector<RoadPeerFigures> RoadDisplays::PeerFigures(RoadDisplay display) {
  if (display == RoadDisplay::kRealistic)
    return {{133, 0.48, 0.24, 0.23}, {234, 0.34, 0.17, -1}, {364, 0.31, 0.16, 0.10}};
  if (display == RoadDisplay::kSRGBProfile) return {{130, 0.75, 0.25, -1}, {533, 0.45, 0.19, -1}};
  return {};
}

// --- A display's model ------------------------------------------------------------------------------

struct RoadDisplayModel::Models {
  // All three are built whichever display is asked for; Unit picks one at each call.
  SyntheticDisplay realistic;
  LcmsSRGBDisplay srgb{0.0};
  WideReference wide;
};

RoadDisplayModel::RoadDisplayModel(RoadDisplay which) : mWhich(which), mModels(std::make_unique<Models>()) {
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) mCard[c][i] = i / 255.0;
  }
}

// Defined here because the unique_ptr needs the complete Models type to delete it.
RoadDisplayModel::~RoadDisplayModel() = default;

void RoadDisplayModel::LoadCard() {
  ZtGamma* gamma = ZtGamma::New();
  gamma->SetMonitorIndex(0);
  gamma->Get();
  for (int c = 0; c < 3; ++c) {
    // The table's 16-bit entries become drive values 0..1, the same scale as the linear start.
    for (int i = 0; i < 256; ++i) mCard[c][i] = gamma->GetValue(c, i) / 65535.0;
  }
  gamma->Delete();
}

ZtVector RoadDisplayModel::Native(const ZtVector& rgb) const {
  const double in[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
  return Unit(in);
}

ZtVector RoadDisplayModel::ThroughCard(const ZtVector& rgb) const {
  double in[3];
  for (int c = 0; c < 3; ++c) {
    const double x = std::clamp(rgb[c], 0.0, 255.0);
    // Stopping at 254 keeps i + 1 inside the table: 255 becomes entry 254 plus a whole step, which
    // is entry 255. A value of 127.5 lies halfway between entries 127 and 128.
    const int i = std::min(254, static_cast<int>(x));
    in[c] = mCard[c][i] + (mCard[c][i + 1] - mCard[c][i]) * (x - i);
  }
  return Unit(in);
}

ZtVector RoadDisplayModel::Unit(const double (&in)[3]) const {
  if (mWhich == RoadDisplay::kSRGBProfile) return mModels->srgb.MeasureUnit(in);
  if (mWhich == RoadDisplay::kWide) return mModels->wide.MeasureUnit(in);
  // The synthetic display takes RGB 0..255, the other two take drive values 0..1, hence the
  // scaling back.
  return mModels->realistic.Measure(ZtVector(3, ZtSpace::RGB, 255 * in[0], 255 * in[1], 255 * in[2]));
}

}  // namespace zttest
