/*
 * Exercises the display test manager as its callers drive it. Tests are added, CalcRefColors runs
 * them once to collect the colours they ask for, SetMeasColors supplies one measured column per
 * collected colour, and Run then executes the tests against a report writer. A small probe test
 * records what the manager answers during these passes. The later cases work on profiles assigned
 * to simulated displays and on a model display, and recompute the manager's colour errors with
 * lcms2, so the expected numbers do not come from the code under test.
 */
#include "ZtEval/ZtDeviceTestMgr.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <lcms2_plugin.h>

#include <string>
#include <vector>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtEval/ZtDeviceTestReport.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace ztdevicetestmgr_test {

using zttest::RGB;
using zttest::XYZ;

// A test that asks for the given colours and records what the manager
// answers about its colour matrices meanwhile.
class AskingTest : public ZtDeviceTest {
 public:
  explicit AskingTest(std::vector<ZtVector> colors) : mColors(std::move(colors)) {}
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter&, int mode) override {
    ++runs;
    lastMode = mode;
    // Both widths are read before the requests below, so they describe the manager as this test
    // found it.
    refWidthSeen = mgr.GetRefColors().Width();
    measWidthSeen = mgr.GetMeasColors().Width();
    // Run is called for collection and again for a report, so only the answers of the latest pass
    // are kept.
    answers.clear();
    for (const ZtVector& c : mColors) answers.push_back(mgr.GetMeasurement(c));
    // Leaves a mark that shows, after Run, that values written by a test outlast the clearing of
    // old ones.
    mgr.SetValue("Ran", 1.0);
  }
  // The -1 starts mean "not run yet", because 0 is a real mode and a real width.
  int runs = 0, lastMode = -1, refWidthSeen = -1, measWidthSeen = -1;
  std::vector<ZtVector> answers;

 private:
  std::vector<ZtVector> mColors;
};

// The first argument is limited to the other two. Their order does not matter: 3 between 7 and 1
// stays 3.
TEST(ZtMinMaxTest, MedianOfThree) {
  const struct {
    double a, b, c, expected;
  } cases[] = {{5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {3, 7, 1, 3}, {2, 2, 2, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(ZtMinMax(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

TEST(ZtDeviceTestMgrTest, TolerancesByCertificationModeAndTAVECVersion) {
  const char* const keys[] = {"GrayChromaAvgLimit", "GrayChromaRangeLimit", "GrayBalanceLMaxLimit",
                              "WhiteDeltaELimit",   "GamutdEAvgLimit",      "ProfiledEAvgLimit",
                              "ProfiledEMaxLimit"};
  // The -1 for GrayBalanceLMaxLimit is a stored limit. The lookups below fall back to -99, so a
  // missing key cannot pass for it.
  const std::vector<double> general = {1.0, 2.0, -1.0, 2.0, 4.0, 3.0, 6.0};
  // Differs from the general table in three places: 2.3 instead of -1, and 2 and 4 instead of 3
  // and 6 for the profile limits.
  const std::vector<double> strict = {1.0, 2.0, 2.3, 2.0, 4.0, 2.0, 4.0};
  // The strict table needs both kFograCert and version 3 or 4; under versions 1 and 2 the same
  // mode gets the general limits.
  const struct {
    int version;
    CertModes mode;
    const std::vector<double>& limits;
  } cases[] = {{3, kPelmCert, general}, {3, kFograCert, strict},  {4, kFograCert, strict},
               {2, kPelmCert, general}, {2, kFograCert, general}, {1, kFograCert, general}};
  for (const auto& c : cases) {
    zttest::ScopedTAVEC tavec(c.version);
    ZtDeviceTestMgr mgr;
    mgr.InitTolerances(c.mode);
    EXPECT_EQ(mgr.GetCertMode(), c.mode);
    EXPECT_EQ(mgr.GetTAVECVersion(), c.version);
    for (int k = 0; k < 7; ++k)
      EXPECT_EQ(mgr.GetLimit(keys[k], -99), c.limits[k]) << keys[k] << " v" << c.version;
  }
  // Back to the general table from mode 1 under version 3.
  ZtDeviceTestMgr mgr;
  // Sets ProfiledEMaxLimit to 4 first, so the 6 read at the end can only come from the second call
  // replacing it.
  mgr.InitTolerances(kFograCert);
  mgr.InitTolerances(kPelmCert);
  EXPECT_EQ(mgr.GetLimit("ProfiledEMaxLimit", -99), 6.0);
}

TEST(ZtDeviceTestMgrTest, TAVECVersionDefaultsToThree) {
  zttest::ScopedTAVEC keep(3);
  // With the key gone, the 3 has to be the manager's own default and not the value set one line
  // earlier.
  ZtGlobalData::Remove("TAVECVersion");
  EXPECT_EQ(ZtDeviceTestMgr().GetTAVECVersion(), 3);
}

TEST(ZtDeviceTestMgrTest, CollectionListsEachColourOnceInOrderOfFirstRequest) {
  ZtDeviceTestMgr mgr;
  // Added with true, these tests are not deleted here; with false the caller keeps a reference of
  // its own to release.
  auto* first = new AskingTest({RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)});
  // Six requests over both tests name three different colours. White, black and the half-tone red
  // become columns 0, 1 and 2, the red last because only the second test asks for it.
  auto* second = new AskingTest({RGB(0, 0, 0), RGB(127.5, 0, 0), RGB(255, 255, 255)});
  mgr.AddTest(first, true);
  mgr.AddTest(second, true);
  mgr.CalcRefColors();
  // Collection runs the tests in mode 1 while both matrices are still empty.
  EXPECT_EQ(first->lastMode, 1);
  EXPECT_EQ(first->refWidthSeen, 0);
  EXPECT_EQ(first->measWidthSeen, 0);
  const ZtMatrix ref = mgr.GetRefColors();
  ASSERT_EQ(ref.Width(), 3);
  EXPECT_EQ(ref.GetType(), ZtSpace::RGB);
  EXPECT_TRUE(zttest::VectorNear(ref.GetColVector(0), RGB(255, 255, 255), 0));
  EXPECT_TRUE(zttest::VectorNear(ref.GetColVector(1), RGB(0, 0, 0), 0));
  EXPECT_TRUE(zttest::VectorNear(ref.GetColVector(2), RGB(127.5, 0, 0), 0));
  // The placeholder of the white is the D50 white.
  EXPECT_TRUE(zttest::VectorNear(first->answers[0], D50XYZ(), 0.01));

  // Measurements come back by reference column; the measured white becomes
  // the reference white of the manager's CIE transform.
  ZtMatrix xyz(3, 3, ZtSpace::XYZ);
  // Column i must hold the reading of reference column i, so the white goes to column 0.
  xyz.SetColVector(0, XYZ(95, 100, 108));
  xyz.SetColVector(1, XYZ(0.5, 0.6, 0.7));
  xyz.SetColVector(2, XYZ(20, 10, 1));
  mgr.SetMeasColors(xyz);
  EXPECT_TRUE(zttest::VectorNear(mgr.GetMeasurement(RGB(127.5, 0, 0)), XYZ(20, 10, 1), 0));
  EXPECT_TRUE(zttest::VectorNear(mgr.CIETrafo()->GetRefXYZ(), XYZ(95, 100, 108), 1e-9));
  // A colour that was not collected gives an empty vector here, while ZtEvalXYZ turns the same
  // case into an error.
  EXPECT_EQ(mgr.GetMeasurement(RGB(1, 2, 3)).GetDim(), 0);
  EXPECT_ZT_ERROR(ZtEvalXYZ(mgr, RGB(1, 2, 3)), ZtErr::WrongDataType);
  EXPECT_EQ(mgr.GetMeasColors().Width(), 3);
}

TEST(ZtDeviceTestMgrTest, SetMeasColorsRejectsAnotherWidthAndNeedsTheWhite) {
  ZtDeviceTestMgr mgr;
  mgr.AddTest(new AskingTest({RGB(0, 0, 0), RGB(10, 10, 10)}), true);
  mgr.CalcRefColors();
  // Three columns for two collected colours. The width is checked before anything is stored, so
  // the next line still finds no measurements.
  EXPECT_ZT_ERROR(mgr.SetMeasColors(ZtMatrix(3, 3, ZtSpace::XYZ)), ZtErr::DimMismatch);
  EXPECT_EQ(mgr.GetMeasColors().Width(), 0);
  // No white among the colours: the conversion's error, after storing.
  ZtMatrix xyz(3, 2, ZtSpace::XYZ);
  xyz.Fill(1);
  const ZtVector whiteBefore = mgr.CIETrafo()->GetRefXYZ();
  EXPECT_ZT_ERROR(mgr.SetMeasColors(xyz), ZtErr::WrongDataType);
  EXPECT_EQ(mgr.GetMeasColors().Width(), 2);
  // The failed call keeps the new measurements but leaves the previous reference white exactly as
  // it was.
  EXPECT_TRUE(zttest::VectorNear(mgr.CIETrafo()->GetRefXYZ(), whiteBefore, 0));
}

TEST(ZtDeviceTestMgrTest, RunClearsValuesAndHandsOnTheColourDifferenceMethod) {
  ZtDeviceTestMgr mgr;
  mgr.SetValue("Old", 5.0);
  zttest::ReportLog log;
  mgr.Run(log, 0);
  // Run drops old values even when there is no test to run; the fallback of -1 shows that the key
  // is gone.
  EXPECT_EQ(mgr.GetValue("Old", -1.0), -1.0);
  EXPECT_TRUE(log.calls.empty());

  auto* test = new AskingTest({});
  mgr.AddTest(test, false);
  // One reference belongs to this function and one to the manager.
  EXPECT_EQ(test->RefCount(), 2);
  EXPECT_EQ(test->GetColorDiffPolicy(), kZtDeltaE76);
  // The method is given as text; "8" has reached the test as kZtDeltaE2000 by the time Run
  // returns.
  mgr.SetOption("ColorDifferenceMethod", "8");
  mgr.Run(log, 0);
  EXPECT_EQ(test->GetColorDiffPolicy(), kZtDeltaE2000);
  EXPECT_EQ(std::string(test->GetColorDiffName().c_str()), "DeltaE-2000");
  EXPECT_EQ(mgr.GetValue("Ran", 0.0), 1.0);
  EXPECT_EQ(mgr.GetTestCount(), 1);
  mgr.ClearTests();
  EXPECT_EQ(mgr.GetTestCount(), 0);
  // ClearTests gave up only the manager's reference, so the object is still alive to be asked and
  // has to be deleted here.
  EXPECT_EQ(test->RefCount(), 1);
  test->Delete();
}

TEST(ZtDeviceTestMgrTest, VerdictColours) {
  ZtDeviceTestMgr mgr;
  // Larger is better in these rows. The good bound itself is already green and the bad bound
  // itself still amber; only values below it are red. The last row uses 99 % and 95 % of 765 as
  // bounds, and 740 lies between them.
  const struct {
    double value, good, bad;
    const char* rgb;
  } cases[] = {{0.95, 0.99, 0.95, "255 192 0"},
               {0.99, 0.99, 0.95, "0 192 0"},
               {0.9, 0.99, 0.95, "192 0 0"},
               {740, 757.35, 726.75, "255 192 0"}};
  for (const auto& c : cases) {
    const ZtVector color = mgr.GetOKColor(c.value, c.good, c.bad);
    EXPECT_EQ(color.GetType(), ZtSpace::RGB);
    EXPECT_EQ(zttest::ReportLog::Color(color), c.rgb) << c.value;
  }
  EXPECT_EQ(zttest::ReportLog::Color(mgr.GetOKColor(true)), "0 192 0");
  EXPECT_EQ(zttest::ReportLog::Color(mgr.GetOKColor(false)), "192 0 0");
}

// A profile of the sRGB primaries with an 'Info' text and, when luminance
// > 0, a 'lumi' tag, assigned to simulated display 0.
class AssignedProfile {
 public:
  // The file is finished before it is assigned: lcms2 writes it, the 'Info' text is added by
  // reading and rewriting it, and only then does display 0 get it. A null whitepoint leaves out
  // 'Info', a luminance of 0 leaves out 'lumi'.
  AssignedProfile(const char* whitepoint, double luminance) {
    cmsHPROFILE lcms = zttest::LcmsGammaProfile(2.2);
    if (luminance > 0) {
      // A luminance of 120 gives 108, 120, 132, the white expected where the 'lumi' tag decides.
      cmsCIEXYZ lumi{0.9 * luminance, luminance, 1.1 * luminance};
      cmsWriteTag(lcms, cmsSigLuminanceTag, &lumi);
    }
    const std::string path = mDisplays.Home().Path("display.icc");
    cmsSaveProfileToFile(lcms, path.c_str());
    cmsCloseProfile(lcms);
    if (whitepoint) {
      ZtICCProfile profile;
      profile.ReadFile(ZtFileSpec(zttest::Text(path)), 2);
      ZtDataBase info;
      info.SetString("Whitepoint", whitepoint);
      profile.AddTextTag(ZtICCSig("Info"), info.WriteToString());
      profile.WriteFile(ZtFileSpec(zttest::Text(path)), 0, 0, false);
    }
    ZtMonitorMgr::Instance()->SetSystemProfile(0, ZtFileSpec(zttest::Text(path)));
  }

 private:
  // Constructed before the constructor body runs, which needs its home folder and display 0.
  zttest::SimulatedDisplays mDisplays;
};

TEST(ZtDeviceTestMgrTest, TargetWhiteOfTheAssignedProfile) {
  // One number in the text is a colour temperature and three are an XYZ, which wins over 'lumi'.
  // Two numbers or a word are unusable: the white then comes from 'lumi' if there is one,
  // otherwise the vector is empty with type 0.
  const struct {
    const char* whitepoint;
    double lumi;
    unsigned long type;
    std::vector<double> values;
  } cases[] = {
      {"5000", 0, ZtSpace::Kelvin, {5000}},
      {"95 100 108", 120, ZtSpace::XYZ, {95, 100, 108}},
      {"5000 6500", 0, 0, {}},
      {"5000 6500", 120, ZtSpace::XYZ, {108, 120, 132}},
      {nullptr, 120, ZtSpace::XYZ, {108, 120, 132}},
      {nullptr, 0.5, 0, {}},  // a 'lumi' below 1 is no white
      {"warm", 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.whitepoint ? c.whitepoint : "no Info");
    AssignedProfile profile(c.whitepoint, c.lumi);
    ZtDeviceTestMgr mgr;
    const ZtVector white = mgr.GetTargetWhite();
    EXPECT_EQ(white.GetType(), c.type);
    // Stops on a wrong dimension, since the loop below indexes the expected values by it.
    ASSERT_EQ(white.GetDim(), static_cast<int>(c.values.size()));
    // The tolerance covers the rounding of 'lumi' to the fixed-point numbers of an ICC file.
    for (int i = 0; i < white.GetDim(); ++i) EXPECT_NEAR(white[i], c.values[i], 1e-3);
  }
}

// An unreadable profile and an index without a display both end as an empty vector, so callers
// have to check the dimension.
TEST(ZtDeviceTestMgrTest, TargetWhiteNeverThrows) {
  zttest::SimulatedDisplays displays;
  const std::string path = displays.Home().Path("broken.icc");
  zttest::AssignDamagedProfile(0, path, "not a profile at all");
  ZtDeviceTestMgr mgr;
  EXPECT_EQ(mgr.GetTargetWhite().GetDim(), 0);
  mgr.SetMonitorIndex(7);  // no such display
  EXPECT_EQ(mgr.GetTargetWhite().GetDim(), 0);
}

// The manager measuring a model display with every adaptation search input:
// white, black, grays and the primaries.
struct AdaptationRig {
  // The lambdas capture this, so a rig must not be copied or moved. The profile transform reads
  // trafo only when called, which is why trafo may be set after the lambda is made but must be set
  // before the transform is used.
  explicit AdaptationRig(double kelvin) : display(kelvin, 100) {
    std::vector<ZtVector> colors = {RGB(255, 255, 255), RGB(0, 0, 0),   RGB(128, 128, 128),
                                    RGB(255, 0, 0),     RGB(0, 255, 0), RGB(0, 0, 255)};
    mgr.AddTest(new AskingTest(colors), true);
    profile = new zttest::FunctionTrafo([this](const ZtVector& rgb) {
      // Counting the calls is how a test sees whether the search ran; collecting and measuring do
      // not use the profile.
      ++profileCalls;
      return trafo->Transform(rgb);
    });
    trafo = display.NewProfile();
    mgr.SetDev2CIETrafo(profile);
    zttest::MeasureWith(mgr, [this](const ZtVector& rgb) { return display.Measure(rgb); });
  }
  ~AdaptationRig() {
    profile->Delete();
    trafo->Delete();
  }
  zttest::ModelDisplay display;
  ZtDeviceTestMgr mgr;
  ZtTrafo* profile = nullptr;
  ZtTrafo* trafo = nullptr;
  int profileCalls = 0;
};

TEST(ZtDeviceTestMgrTest, AssumedAdaptationSearchesOnlyAwayFrom5000K) {
  // The cases lie on both sides of rounding to the nearest 100 K: 4960 and 5040 become 5000, 5060
  // becomes 5100.
  const struct {
    double kelvin;
    bool searched;
  } cases[] = {{5040, false}, {4960, false}, {5060, true}, {6500, true}};
  for (const auto& c : cases) {
    AdaptationRig rig(c.kelvin);
    const double kelvin = zttest::LcmsKelvin(rig.display.White());
    // Within 5 K each white stays on its side of the 5050 and 4950 limits: at most 5045 for the
    // 5040 case, at least 5055 for the 5060 case.
    ASSERT_NEAR(kelvin, c.kelvin, 5) << "lcms2's temperature of the model white";
    const int adaptation = rig.mgr.CalcAssumedAdaptation();
    EXPECT_EQ(rig.profileCalls > 0, c.searched) << c.kelvin;
    // The display adapts its white by Bradford, so the search finds it.
    EXPECT_EQ(adaptation, c.searched ? ZtWhiteXYZTrafo::kBradford : 0) << c.kelvin;
  }
}

TEST(ZtDeviceTestMgrTest, AssumedAdaptationTiesKeepTheEarlierType) {
  // A profile that predicts the same, far-off colour whatever it is shown,
  // and measurements that are all the white: every type adapts the white
  // onto D50 (to the last bits), so every score is the distance of that one
  // prediction from D50, the same to every bit at this size.
  ZtDeviceTestMgr mgr;
  mgr.AddTest(new AskingTest({RGB(255, 255, 255), RGB(0, 0, 0), RGB(10, 20, 30)}), true);
  zttest::FunctionTrafo profile([](const ZtVector&) { return XYZ(1e12, 1e12, 1e12); });
  // The profile lives on the stack and is destroyed before mgr, which has been given a null
  // transform by then.
  mgr.SetDev2CIETrafo(&profile);
  const ZtVector white = XYZ(90, 100, 120);
  zttest::MeasureWith(mgr, [&](const ZtVector&) { return white; });
  std::vector<double> scores;
  for (int type : {0, 1, 2, 4}) {
    const ZtVector e =
        ZtDeviceTestMgr::SamplesToErrorV(type, 0, &profile, mgr.GetRefColors(), mgr.GetMeasColors(), white);
    // Average plus maximum is the figure by which adaptation types are compared.
    scores.push_back(e.Average() + e.Max());
  }
  // The tie has to be exact, or the result below would say nothing about ties; hence an assertion
  // without tolerance.
  ASSERT_EQ(scores[0], scores[1]);
  ASSERT_EQ(scores[0], scores[2]);
  // With equal scores type 0 stays, so a later type has to be strictly better to replace it.
  EXPECT_EQ(mgr.CalcAssumedAdaptation(), 0);
  // Without a profile transform every error vector is empty: 0 as well.
  mgr.SetDev2CIETrafo(nullptr);
  EXPECT_EQ(mgr.CalcAssumedAdaptation(), 0);
}

TEST(ZtDeviceTestMgrTest, ErrorVectorAgainstLcms2BradfordAndVonKries) {
  // A display whose white is 6500 K measured exactly; its profile is the
  // D50 form. lcms2 gives Bradford and, with the Hunt-Pointer-Estevez cone
  // matrix normalised to D65, von Kries: the error of each patch is then the
  // ΔE*ab of the profile's Lab and lcms2's adapted Lab.
  zttest::ModelDisplay display(6500, 100);
  ZtTrafo* profile = display.NewProfile();
  const ZtVector white = display.White();
  // Column i of both matrices belongs to the same patch.
  ZtMatrix device(3, 5, ZtSpace::RGB), measured(3, 5, ZtSpace::XYZ);
  const ZtVector patches[] = {RGB(255, 255, 255), RGB(200, 30, 60), RGB(20, 180, 90), RGB(40, 60, 220),
                              RGB(128, 128, 128)};
  // The factors run from 1.00 for the white to 1.08 for the gray, so the white keeps its exact
  // reading.
  for (int i = 0; i < 5; ++i) {
    device.SetColVector(i, patches[i]);
    // A measurement a little off the display, so the errors are not 0.
    measured.SetColVector(i, display.Measure(patches[i]) * (1 + 0.02 * i));
  }
  const cmsMAT3 hpe = {{{0.38971, 0.68898, -0.07868}, {-0.22981, 1.18340, 0.04641}, {0, 0, 1}}};
  for (int type : {ZtWhiteXYZTrafo::kBradford, ZtWhiteXYZTrafo::kVonKries}) {
    const ZtVector errors =
        ZtDeviceTestMgr::SamplesToErrorV(type, kZtDeltaE76, profile, device, measured, white);
    // One error per patch, in column order; the loop below relies on that.
    ASSERT_EQ(errors.GetDim(), 5);
    for (int i = 0; i < 5; ++i) {
      const ZtVector p = profile->Transform(patches[i]);
      // The transform gives XYZ with a white Y of 100, lcms2 expects 1.
      const cmsCIEXYZ predictedXYZ{p[0] / 100, p[1] / 100, p[2] / 100};
      cmsCIELab predicted, actual;
      cmsXYZ2Lab(cmsD50_XYZ(), &predicted, &predictedXYZ);
      const ZtVector m = measured.GetColVector(i);
      const cmsCIEXYZ w{white[0] / white[1], 1, white[2] / white[1]};
      // Divided by the white's Y and not by the patch's own, which would lose the patch's
      // lightness.
      const cmsCIEXYZ rel{m[0] / white[1], m[1] / white[1], m[2] / white[1]};
      cmsCIEXYZ adapted;
      if (type == ZtWhiteXYZTrafo::kBradford) {
        cmsAdaptToIlluminant(&adapted, &w, cmsD50_XYZ(), &rel);
      } else {
        // von Kries in the cone space: each cone response scaled by D50 / white.
        auto cone = [&](const cmsCIEXYZ& c, int k) {
          return hpe.v[k].n[0] * c.X + hpe.v[k].n[1] * c.Y + hpe.v[k].n[2] * c.Z;
        };
        double scaled[3];
        // For the white itself rel equals w, the quotient cancels and the D50 cone responses
        // remain, so the white lands exactly on D50.
        for (int k = 0; k < 3; ++k) scaled[k] = cone(rel, k) * cone(*cmsD50_XYZ(), k) / cone(w, k);
        // Leads from the scaled cone responses back to XYZ.
        const cmsMAT3 inverse = [&] {
          cmsMAT3 inv;
          cmsMAT3 copy = hpe;
          _cmsMAT3inverse(&copy, &inv);
          return inv;
        }();
        adapted.X =
            inverse.v[0].n[0] * scaled[0] + inverse.v[0].n[1] * scaled[1] + inverse.v[0].n[2] * scaled[2];
        adapted.Y =
            inverse.v[1].n[0] * scaled[0] + inverse.v[1].n[1] * scaled[1] + inverse.v[1].n[2] * scaled[2];
        adapted.Z =
            inverse.v[2].n[0] * scaled[0] + inverse.v[2].n[1] * scaled[1] + inverse.v[2].n[2] * scaled[2];
      }
      cmsXYZ2Lab(cmsD50_XYZ(), &actual, &adapted);
      // The 0.02 leaves room for small numeric differences between the two computations.
      EXPECT_NEAR(errors[i], cmsDeltaE(&predicted, &actual), 0.02) << "type " << type << " patch " << i;
    }
  }
  // Without a profile there is nothing to compare with, and the result is empty instead of an
  // error.
  EXPECT_EQ(ZtDeviceTestMgr::SamplesToErrorV(2, 2, nullptr, device, measured, white).GetDim(), 0);
  profile->Delete();
}

}  // namespace ztdevicetestmgr_test
