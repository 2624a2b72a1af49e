// The display tests on the road a window takes: the collection pass, every
// reference colour measured by the Virtual Device on a simulated display,
// the measurements handed back and the tests run into the text and HTML
// writers. lcms2 recomputes the stored results from the same readings.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtDocWriters/ZtTextWriter.h"
#include "ZtEval/ZtDeviceTestGamma.h"
#include "ZtEval/ZtDeviceTestGray.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtEval/ZtDeviceTestProfile.h"
#include "ZtEval/ZtDeviceTestWhite.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtFigures.h"
#include "support/ZtLcmsSimulatedProfileDisplay.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace ztdevicetestroad_test {

// The bluish display: sRGB primaries, a white of x 0.295, y 0.305, gammas
// 2.0, 2.2 and 2.4, a black of 0.8 cd/m2, 150 cd/m2.
const double kBluishWhite[2] = {0.295, 0.305};
const double kBluishGamma[3] = {2.0, 2.2, 2.4};

std::string Simulation() {
  return "Display0 = SRGB\nDisplay1 = Bluish\n"
         "SRGB = \n{\n  Rect = \"0 0 1920 1080\"\n  Profile = \"" +
         std::string(zttest::kSRGBProfile) +
         "\"\n  Luminance = 120\n}\n"
         "Bluish = \n{\n  Rect = \"1920 0 1280 1024\"\n  RedPrimary = \"0.64 0.33\"\n"
         "  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n  WhitePoint = \"0.295 0.305\"\n"
         "  Gamma = \"2.0 2.2 2.4\"\n  Black = 0.8\n  Luminance = 150\n}\n";
}

// The bluish display's profile as lcms2 makes one from its description
// (primaries adapted to D50 by Bradford, its 'chad'), without the black.
void WriteBluishProfile(const std::string& path) {
  const cmsCIExyY white{kBluishWhite[0], kBluishWhite[1], 1};
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* curves[3];
  for (int c = 0; c < 3; ++c) curves[c] = cmsBuildGamma(nullptr, kBluishGamma[c]);
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  for (cmsToneCurve* curve : curves) cmsFreeToneCurve(curve);
  cmsSaveProfileToFile(profile, path.c_str());
  cmsCloseProfile(profile);
}

// The Virtual Device on the simulated displays, the shipped chart, and the
// profiles assigned: sRGB.icc to display 0, the bluish profile to display 1.
class Road : public zttest::QuietTest {
 protected:
  Road() : mHost({ZT_VIRTUAL_DEVICE_PLUGIN}) {
    mHost.Home().WriteFile("home/data/Zeltra/MonitorSimulation.txt", Simulation());
    mEnv.Set("ZT_RESOURCES_DIR",
             (std::filesystem::path(zttest::FixtureDir()) / "../../../data").lexically_normal().string());
    ZtGlobalData::SetBool("MonitorSimulation", false);
    ZtMonitorMgr::Instance()->Init();
    ZtInstallICCServices();
    mBluishProfile = mHost.Home().Path("bluish.icc");
    WriteBluishProfile(mBluishProfile);
    ZtMonitorMgr::Instance()->SetSystemProfile(0, ZtFileSpec(zttest::kSRGBProfile));
    ZtMonitorMgr::Instance()->SetSystemProfile(1, ZtFileSpec(zttest::Text(mBluishProfile)));
    mDevice = static_cast<ZtMeasDevice*>(ZtModuleMgr::Instance()->CreateObj("Virtual Device"));
  }
  ~Road() override {
    if (mDevice) ZtModuleMgr::Instance()->DeleteObj("Virtual Device", mDevice);
  }

  std::string ProfilePath(int display) const { return display == 0 ? zttest::kSRGBProfile : mBluishProfile; }

  // Set-up, collection, measuring and the two runs of one display.
  void RunAll(ZtDeviceTestMgr& mgr, int display) {
    ASSERT_NE(mDevice, nullptr);
    mgr.SetMonitorIndex(display);
    mgr.InitTolerances(kFograCert);
    mgr.SetOption("ColorDifferenceMethod", "8");
    mgr.SetDev2CIETrafo(ZtMonitorMgr::Instance()->GetMonitorTrafo(display, false));
    mgr.SetCIE2DevTrafo(ZtMonitorMgr::Instance()->GetMonitorTrafo(display, true));
    mgr.ClearTests();
    mgr.AddTest(new ZtDeviceTestWhite, true);
    mgr.AddTest(new ZtDeviceTestBlack, true);
    mgr.AddTest(new ZtDeviceTestGray, true);
    mgr.AddTest(new ZtDeviceTestGamma, true);
    mgr.AddTest(new ZtDeviceTestLinearity, true);
    mgr.AddTest(new ZtDeviceTestVCGT, true);
    mgr.AddTest(new ZtDeviceTestProfile, true);
    mgr.AddTest(new ZtDeviceTestListMeasurements, true);
    mgr.CalcRefColors();
    const std::string index = std::to_string(display);
    mDevice->ReadWrite("Display", index.c_str(), nullptr, 0);
    zttest::MeasureWith(mgr, [&](const ZtVector& rgb) {
      ZtVector patch = rgb;
      mDevice->Measure(patch);
      ZtVector xyz;
      mDevice->GetData(xyz);
      return xyz;
    });
    mText.Begin();
    mgr.Run(mText, 1);
    mText.End();
    mHTML.Begin();
    mgr.Run(mHTML, 0);
    mHTML.End();
  }

  zttest::DeviceHost mHost;
  zttest::ScopedEnv mEnv;
  std::string mBluishProfile;
  ZtMeasDevice* mDevice = nullptr;
  ZtTextWriter mText;
  ZtHTMLWriter mHTML;
};

// lcms2's reading of the run: the readings by device colour, the profile's
// relative colorimetry in Lab (D50) and Lab relative to the measured white.
class Reference {
 public:
  Reference(const ZtDeviceTestMgr& mgr, const std::string& profilePath)
      : mRef(mgr.GetRefColors()), mMeas(mgr.GetMeasColors()) {
    cmsHPROFILE rgb = cmsOpenProfileFromFile(profilePath.c_str(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
    mToLab = cmsCreateTransform(rgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    cmsCloseProfile(rgb);
    cmsCloseProfile(lab);
    white = Reading(255, 255, 255);
  }
  ~Reference() { cmsDeleteTransform(mToLab); }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  ZtVector Reading(double r, double g, double b) const {
    for (int i = 0; i < mRef.Width(); ++i) {
      if (mRef(0, i) == r && mRef(1, i) == g && mRef(2, i) == b) return mMeas.GetColVector(i);
    }
    ADD_FAILURE() << "no reading of " << r << " " << g << " " << b;
    return zttest::XYZ(0, 0, 0);
  }
  cmsCIELab Predicted(double r, double g, double b) const {
    const double in[3] = {r / 255, g / 255, b / 255};
    cmsCIELab out;
    cmsDoTransform(mToLab, in, &out, 1);
    return out;
  }
  cmsCIELab Relative(const ZtVector& xyz) const { return zttest::LabRelativeTo(xyz, white); }

  ZtVector white;

 private:
  ZtMatrix mRef, mMeas;
  cmsHTRANSFORM mToLab = nullptr;
};

struct GrayFigures {
  double avgChroma = 0, range = 0, lMax = 0;
};

// The gray balance figures from their definition: steps 4 to 20 of at least
// 1 % of the white's luminance counted, chroma relative to the white, the L
// deviation from the profile's L, the range over every pair of steps.
GrayFigures GrayOf(const Reference& ref) {
  GrayFigures f;
  std::vector<cmsCIELab> labs;
  int counted = 0;
  double sumChroma = 0;
  for (int j = 0; j <= 20; ++j) {
    const double d = static_cast<int>(255.0 * j / 20.0);
    const ZtVector xyz = ref.Reading(d, d, d);
    const cmsCIELab lab = ref.Relative(xyz);
    const bool bright = xyz[1] >= 0.01 * ref.white[1];
    if (bright) labs.push_back(lab);
    if (!bright || j <= 3) continue;
    ++counted;
    const double chroma = std::hypot(lab.a, lab.b);
    sumChroma += chroma;
    const double dL = lab.L - ref.Predicted(d, d, d).L;
    f.lMax = std::max(std::fabs(f.lMax), std::fabs(dL)) * (dL < 0 ? -1 : 1);
  }
  f.avgChroma = counted ? sumChroma / counted : 0;
  for (size_t k = 0; k < labs.size(); ++k) {
    f.range = std::max(f.range, std::hypot(labs[k].a, labs[k].b));
    for (size_t n = k + 1; n < labs.size(); ++n)
      f.range = std::max(f.range, std::hypot(labs[k].a - labs[n].a, labs[k].b - labs[n].b));
  }
  return f;
}

// Lab (D50) of a reading taken relative to the measured white and moved to
// D50 by an adaptation type: 0 scales X, Y and Z, 1 and 4 scale the cone
// responses of Hunt-Pointer-Estevez and CAT02, 2 is lcms2's Bradford.
cmsCIELab AdaptedLab(const ZtVector& xyz, const ZtVector& white, int type) {
  const cmsCIEXYZ w{white[0] / white[1], 1.0, white[2] / white[1]};
  const cmsCIEXYZ c{xyz[0] / white[1], xyz[1] / white[1], xyz[2] / white[1]};
  cmsCIEXYZ adapted{};
  if (type == 2) {
    cmsAdaptToIlluminant(&adapted, &w, cmsD50_XYZ(), &c);
  } else {
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double hpe[3][3] = {{0.38971, 0.68898, -0.07868}, {-0.22981, 1.18340, 0.04641}, {0, 0, 1}};
    const double cat02[3][3] = {
        {0.7328, 0.4296, -0.1624}, {-0.7036, 1.6975, 0.0061}, {0.0030, 0.0136, 0.9834}};
    const double(&m)[3][3] = type == 1 ? hpe : type == 4 ? cat02 : identity;
    auto cone = [&](const cmsCIEXYZ& v, int k) { return m[k][0] * v.X + m[k][1] * v.Y + m[k][2] * v.Z; };
    const zttest::Matrix3 forward{
        {{m[0][0], m[0][1], m[0][2]}, {m[1][0], m[1][1], m[1][2]}, {m[2][0], m[2][1], m[2][2]}}};
    const zttest::Matrix3 inverse = zttest::Inverse(forward);
    double scaled[3];
    for (int k = 0; k < 3; ++k) scaled[k] = cone(c, k) * cone(*cmsD50_XYZ(), k) / cone(w, k);
    double out[3];
    for (int i = 0; i < 3; ++i)
      out[i] = inverse[i][0] * scaled[0] + inverse[i][1] * scaled[1] + inverse[i][2] * scaled[2];
    adapted = {out[0], out[1], out[2]};
  }
  cmsCIELab lab;
  cmsXYZ2Lab(cmsD50_XYZ(), &lab, &adapted);
  return lab;
}

// The adaptation that explains the readings of every reference colour best
// (ΔE*ab average plus maximum, ties to the earlier of 0, 1, 2, 4); 0 for a
// white that rounds to 5000 K.
int AssumedAdaptation(const Reference& ref, const ZtMatrix& colors) {
  const double kelvin = zttest::LcmsKelvin(ref.white);
  if (std::abs(static_cast<long>(kelvin + 50) / 100 * 100 - 5000) <= 1) return 0;
  int best = 0;
  double bestScore = 0;
  for (int type : {0, 1, 2, 4}) {
    double sum = 0, max = 0;
    for (int i = 0; i < colors.Width(); ++i) {
      const cmsCIELab predicted = ref.Predicted(colors(0, i), colors(1, i), colors(2, i));
      const cmsCIELab actual =
          AdaptedLab(ref.Reading(colors(0, i), colors(1, i), colors(2, i)), ref.white, type);
      const double d = cmsDeltaE(&predicted, &actual);
      sum += d;
      max = std::max(max, d);
    }
    const double score = sum / colors.Width() + max;
    if (type == 0 || bestScore > score) {
      best = type;
      bestScore = score;
    }
  }
  return best;
}

// The chart's ΔE2000 mean and maximum: the profile's Lab against the
// reading made relative to the measured white and moved to D50.
std::pair<double, double> ProfileOf(const Reference& ref, int adaptation) {
  cmsHANDLE it8 = cmsIT8LoadFromFile(
      nullptr, (std::filesystem::path(zttest::FixtureDir()) / "../../../data/MonitorRGB-Test.txt")
                   .lexically_normal()
                   .c_str());
  EXPECT_NE(it8, nullptr);
  if (!it8) return {0, 0};
  const int n = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
  double sum = 0, max = 0;
  for (int i = 0; i < n; ++i) {
    const double r = cmsIT8GetDataRowColDbl(it8, i, 1), g = cmsIT8GetDataRowColDbl(it8, i, 2),
                 b = cmsIT8GetDataRowColDbl(it8, i, 3);
    const cmsCIELab predicted = ref.Predicted(r, g, b);
    const cmsCIELab actual = AdaptedLab(ref.Reading(r, g, b), ref.white, adaptation);
    const double d = cmsCIE2000DeltaE(&predicted, &actual, 1, 1, 1);
    sum += d;
    max = std::max(max, d);
  }
  cmsIT8Free(it8);
  return {sum / n, max};
}

// The white's distance: the target white (the CIE daylight white of the
// assumed temperature, on the corrected temperature scale of the D
// illuminants, by lcms2's formula) scaled to the measured luminance,
// relative to the measured white, against (100, 0, 0).
double WhiteOf(const Reference& ref) {
  const double kelvin = zttest::LcmsKelvin(ref.white);
  const double target = ZtDeviceTestWhite::AssumedTargetKelvin(kelvin);
  const cmsCIEXYZ t = zttest::DaylightWhite(target * 1.4388 / 1.4380);
  const ZtVector xyz = zttest::XYZ(t.X * ref.white[1], ref.white[1], t.Z * ref.white[1]);
  const cmsCIELab lab = ref.Relative(xyz), white{100, 0, 0};
  return cmsCIE2000DeltaE(&lab, &white, 1, 1, 1);
}

TEST_F(Road, BothDisplaysAgreeWithLcms2) {
  for (int display : {0, 1}) {
    SCOPED_TRACE(display);
    ZtDeviceTestMgr mgr;
    RunAll(mgr, display);
    const Reference ref(mgr, ProfilePath(display));

    // Our colour temperature becomes XYZ through the daylight spectrum summed
    // over our observer's 10 nm bands (5000 K lands on the ICC D50 white);
    // lcms2's formula puts the same temperature 0.07 to 0.08 ΔE2000 away.
    zttest::FigureNear("WhiteDeltaE (display " + std::to_string(display) + ")",
                       mgr.GetValue("WhiteDeltaE", -1.0), WhiteOf(ref), 0.1);
    const GrayFigures gray = GrayOf(ref);
    EXPECT_NEAR(mgr.GetValue("GrayChromaAvg", -1.0), gray.avgChroma, 0.01);
    EXPECT_NEAR(mgr.GetValue("GrayChromaRange", -1.0), gray.range, 0.01);
    EXPECT_NEAR(mgr.GetValue("GrayBalanceLMax", -9.0), gray.lMax, 0.01);
    EXPECT_EQ(mgr.GetValue("ToneValues", -1.0), 765);
    EXPECT_EQ(mgr.GetValue("ToneValuesQuality", -1.0), 100);
    const int adaptation = AssumedAdaptation(ref, mgr.GetRefColors());
    EXPECT_EQ(mgr.CalcAssumedAdaptation(), adaptation);
    const auto [avg, max] = ProfileOf(ref, adaptation);
    zttest::FigureNear("ProfiledEAvg (display " + std::to_string(display) + ")",
                       mgr.GetValue("ProfiledEAvg", -1.0), avg, 0.05);
    zttest::FigureNear("ProfiledEMax (display " + std::to_string(display) + ")",
                       mgr.GetValue("ProfiledEMax", -1.0), max, 0.05);

    // Both reports hold every section. sRGB.icc (version 2, no 'chad') makes
    // a display of D50 white: no adaptation is searched there. The bluish
    // display's is named.
    const std::string text = zttest::Bytes(mText.GetText());
    const std::string html = zttest::Bytes(mHTML.GetText());
    for (const char* section : {"White Point", "Black Point", "Gray Balance", "Gamma", "Linearity",
                                "Tone values", "Profile Quality"}) {
      EXPECT_NE(text.find(section), std::string::npos) << section;
      EXPECT_NE(html.find(section), std::string::npos) << section;
    }
    EXPECT_NE(text.find("Measurement Data"), std::string::npos);
    EXPECT_EQ(html.find("Measurement Data"), std::string::npos);  // not in the summary
    // The text report's columns of figures: each header ends over its
    // figures' last digit (the profile's table, the readings).
    EXPECT_EQ(zttest::HeadersOffTheirFigures(text, {"Lab", "deltaLab", "dE76", "dE2000"}),
              std::vector<std::string>())
        << text;
    EXPECT_EQ(zttest::HeadersOffTheirFigures(text.substr(text.find("Measurement Data")), {"RGB", "XYZ"}),
              std::vector<std::string>())
        << text;
    const std::string sentence = "The assumed chromatic adaptation is: ";
    if (display == 0) {
      EXPECT_EQ(text.find(sentence), std::string::npos);
    } else {
      const char* names[] = {"Wrong von Kries", "von Kries", "Bradford", "LMS", "CAT02"};
      EXPECT_NE(text.find(sentence + names[adaptation]), std::string::npos);
    }
    mText.Clear();
    mHTML.Clear();
  }
}

TEST_F(Road, SRGBDisplayIsWithinTheProfile) {
  // sRGB.icc describes the simulated display exactly: the chart's ΔE2000
  // mean and maximum are lcms2's within 0.05 and both small.
  ZtDeviceTestMgr mgr;
  RunAll(mgr, 0);
  const Reference ref(mgr, ProfilePath(0));
  const auto [avg, max] = ProfileOf(ref, AssumedAdaptation(ref, mgr.GetRefColors()));
  zttest::FigureNear("sRGB display: ProfiledEAvg (lcms2 ΔE2000 mean)", mgr.GetValue("ProfiledEAvg", -1.0),
                     avg, 0.05);
  zttest::FigureNear("sRGB display: ProfiledEMax (lcms2 ΔE2000 max)", mgr.GetValue("ProfiledEMax", -1.0), max,
                     0.05);
  EXPECT_LT(max, 1.0);
}

}  // namespace ztdevicetestroad_test
