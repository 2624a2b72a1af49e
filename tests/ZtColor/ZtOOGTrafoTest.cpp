/*
 * A colour is sent forward and back again, and the forward result gives way to a marking colour
 * once the round trip strays beyond a limit; these tests pin down when that happens. Most of them
 * use small Lab lambdas whose round trip error is known exactly, while the last group runs lcms2
 * on an sRGB profile. Limit and colour come from the settings "OOGLimit" and "OOGColor", which an
 * object reads once and keeps, so the order of setting, constructing and transforming matters.
 */
#include "ZtColor/ZtOOGTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtGlobalData.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztoogtrafo_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;
using zttest::VectorNear;

// Every test starts and ends without the two settings.
class ZtOOGTrafoTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveSettings(); }
  void TearDown() override { RemoveSettings(); }
  // The settings live outside the objects under test, so a value left behind would change the next
  // test. With both removed, the defaults hold: limit 5 and magenta.
  static void RemoveSettings() {
    ZtGlobalData::Remove("OOGLimit");
    ZtGlobalData::Remove("OOGColor");
  }
};

// Forward: Lab passed as it is; backward: the lightness moved by shift, so
// that the round trip differs by exactly |shift| (mode 0 on Lab is the LCh
// difference, here all lightness).
ZtOOGTrafo* LightnessShift(double shift) {
  auto* forward = new TypedTrafo(Lab, 3, Lab, 3, [](const ZtVector& v) { return v; });
  auto* backward = new TypedTrafo(Lab, 3, Lab, 3, [shift](const ZtVector& v) {
    ZtVector r = v;
    r[0] += shift;
    return r;
  });
  // With true the new object takes over the references to both transforms, so callers delete only
  // what is returned here.
  return new ZtOOGTrafo(forward, backward, true);
}

// Lightness 50 keeps the shifted value well inside 0 to 100 for the shifts used here, 5 to 7.
const ZtVector kColour = Vec({50, 20, -10}, Lab);

TEST_F(ZtOOGTrafoTest, MarksBeyondTheDefaultLimitOfFive) {
  // The limit itself still passes: 50 goes to 55, a difference of 5, and the forward result comes
  // back unchanged (tolerance 0). Only the 5.01 below is over it.
  ZtOOGTrafo* atLimit = LightnessShift(5.0);
  EXPECT_TRUE(VectorNear(atLimit->Transform(kColour), kColour, 0));
  atLimit->Delete();
  ZtOOGTrafo* beyond = LightnessShift(5.01);
  const ZtVector marked = beyond->Transform(kColour);
  // The marking colour, magenta, converted to the output's type.
  EXPECT_EQ(marked.GetType(), Lab);
  EXPECT_TRUE(VectorNear(marked, ZtColorConversion(Lab, MagentaRGB()), 1e-12));
  beyond->Delete();
}

TEST_F(ZtOOGTrafoTest, ReadsTheLimitOnceAndKeepsIt) {
  ZtGlobalData::SetDouble("OOGLimit", 10);
  // The round trip error of 7 lies between the two settings, 10 and 2, so the result shows which
  // of them is in force.
  ZtOOGTrafo* oog = LightnessShift(7);
  EXPECT_TRUE(VectorNear(oog->Transform(kColour), kColour, 0));
  ZtGlobalData::SetDouble("OOGLimit", 2);
  EXPECT_TRUE(VectorNear(oog->Transform(kColour), kColour, 0)) << "the kept limit 10";
  // A negative limit means "not set": the next transform takes the 2 from the setting, and 7 is
  // now over it.
  oog->SetdELimit(-1);  // read again
  EXPECT_FALSE(VectorNear(oog->Transform(kColour), kColour, 1));
  // A limit given directly wins over the setting, which is still 2: 7 is within 8.
  oog->SetdELimit(8);
  EXPECT_TRUE(VectorNear(oog->Transform(kColour), kColour, 0));
  oog->Delete();
}

TEST_F(ZtOOGTrafoTest, TakesTheMarkingColourFromTheSettingAndKeepsIt) {
  ZtGlobalData::SetString("OOGColor", "0 0 255");
  // A shift of 6 exceeds the default limit of 5, so each transform below answers with the marker.
  ZtOOGTrafo* oog = LightnessShift(6);
  const ZtVector blue = ZtColorConversion(Lab, Vec({0, 0, 255}, RGB));
  EXPECT_TRUE(VectorNear(oog->Transform(kColour), blue, 1e-12));
  ZtGlobalData::SetString("OOGColor", "0 255 0");
  EXPECT_TRUE(VectorNear(oog->Transform(kColour), blue, 1e-12)) << "the kept colour";
  oog->SetOOGColor(ZtVector());  // read again
  EXPECT_TRUE(VectorNear(oog->Transform(kColour), ZtColorConversion(Lab, Vec({0, 255, 0}, RGB)), 1e-12));
  // This colour already has the output's type, so it comes out with the same numbers.
  oog->SetOOGColor(Vec({20, 0, 0}, Lab));
  EXPECT_TRUE(VectorNear(oog->Transform(kColour), Vec({20, 0, 0}), 1e-12));
  oog->Delete();
}

TEST_F(ZtOOGTrafoTest, AnUnreadableColourSettingIsMagentaWithoutAnError) {
  for (const char* text : {"purple", "12 34", ""}) {
    ZtGlobalData::SetString("OOGColor", text);
    // The capture starts before the object exists, so that a message from construction, from
    // reading the setting or from the transform would be caught.
    zttest::DebugCapture log;
    ZtOOGTrafo* oog = LightnessShift(6);
    EXPECT_TRUE(VectorNear(oog->Transform(kColour), ZtColorConversion(Lab, MagentaRGB()), 1e-12)) << text;
    oog->Delete();
    EXPECT_EQ(log.Text(), "") << text;
  }
}

TEST_F(ZtOOGTrafoTest, AnswersTheForwardTypes) {
  auto* forward = new TypedTrafo(Lab, 3, CMYK, 4, [](const ZtVector&) { return Vec({0, 0, 0, 0}, CMYK); });
  // The forward target is CMYK, so asking with RGB shows that the forward transform decides the
  // type and the argument does not.
  ZtOOGTrafo oog(forward, nullptr, true);
  EXPECT_EQ(oog.GetSrcType(), Lab);
  EXPECT_EQ(oog.GetDstType(RGB), CMYK);
  EXPECT_EQ(oog.GetSrcDim(), 3);
  EXPECT_EQ(oog.GetDstDim(0), 4);
  // Without a forward transform there is no type to report: the source is 0 and the destination is
  // whatever type was asked for.
  ZtOOGTrafo empty(nullptr, nullptr, false);
  EXPECT_EQ(empty.GetSrcType(), 0ul);
  EXPECT_EQ(empty.GetDstType(RGB), RGB);
}

class ZtOOGTrafoErrors : public zttest::QuietTest {};

TEST_F(ZtOOGTrafoErrors, NeedsBothTransforms) {
  auto* one = new TypedTrafo(Lab, 3, Lab, 3, [](const ZtVector& v) { return v; });
  ZtOOGTrafo withoutBackward(one, nullptr, false);
  ZtOOGTrafo withoutForward(nullptr, one, false);
  // With false each object adds a reference of its own to the one from new: 1 + 1 + 1 = 3.
  EXPECT_EQ(one->RefCount(), 3);
  EXPECT_ZT_ERROR(withoutBackward.Transform(kColour), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(withoutForward.Transform(kColour), ZtErr::PtrInvalid);
  // The missing partner is noticed before the present one is called.
  EXPECT_EQ(one->calls, 0);
  // This gives up only the test's own reference; the two objects on the stack still hold theirs
  // until the scope ends.
  one->Delete();
}

// lcms2 on the free sRGB profile: Lab to RGB (clipped) and back, relative
// colorimetric.
constexpr const char* kSRGB = "/usr/share/color/icc/sRGB.icc";
// How far lcms2's RGB -> Lab -> RGB through the profile may move a value.
constexpr double kRoundTrip = 0.05;

// Clipping in the forward direction is what makes an outside colour come back different; the
// backward direction is left unclipped.
class ZtOOGTrafoLcms : public ZtOOGTrafoTest {
 protected:
  void SetUp() override {
    ZtOOGTrafoTest::SetUp();
    if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << kSRGB << " is missing (icc-profiles-free)";
    cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    mForward = new zttest::LcmsTrafo(lab, srgb, INTENT_RELATIVE_COLORIMETRIC, true);
    mBackward = new zttest::LcmsTrafo(srgb, lab, INTENT_RELATIVE_COLORIMETRIC, false);
    // An lcms2 transform does not need its profiles once it has been created, so they can be
    // closed before the first use.
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    ASSERT_TRUE(mForward->Ready() && mBackward->Ready());
    mOOG = new ZtOOGTrafo(mForward, mBackward, false);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when SetUp ended early, so the pointers may still be null. The
    // fixture passed false above and therefore releases its own two references as well.
    if (mOOG) mOOG->Delete();
    if (mForward) mForward->Delete();
    if (mBackward) mBackward->Delete();
    ZtOOGTrafoTest::TearDown();
  }

  zttest::LcmsTrafo* mForward = nullptr;
  zttest::LcmsTrafo* mBackward = nullptr;
  ZtOOGTrafo* mOOG = nullptr;
};

TEST_F(ZtOOGTrafoLcms, TheAdaptorSpeaksOurScales) {
  // RGB 0..255 in, Lab out; sRGB's red in D50 Lab.
  EXPECT_TRUE(VectorNear(mBackward->Transform(Vec({255, 255, 255}, RGB)), Vec({100, 0, 0}), 0.01));
  EXPECT_TRUE(VectorNear(mBackward->Transform(Vec({255, 0, 0}, RGB)), Vec({54.29, 80.80, 69.89}), 0.05));
  // Device results clipped into 0..255 when asked, not otherwise.
  const ZtVector far = mForward->Transform(Vec({50, 100, -100}, Lab));
  EXPECT_EQ(far.GetType(), RGB);
  EXPECT_EQ(far.Min(), 0);
  EXPECT_EQ(far.Max(), 255);
  // XYZ on Y = 100; GRAY as ink coverage (0 white, 100 black).
  cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsHPROFILE gray = cmsCreateGrayProfile(cmsD50_xyY(), linear);
  // The gray profile holds its own copy of the curve, so this one can be freed here.
  cmsFreeToneCurve(linear);
  zttest::LcmsTrafo toXYZ(srgb, xyz, INTENT_RELATIVE_COLORIMETRIC, false);
  zttest::LcmsTrafo grayToXYZ(gray, xyz, INTENT_RELATIVE_COLORIMETRIC, false);
  cmsCloseProfile(srgb);
  cmsCloseProfile(xyz);
  cmsCloseProfile(gray);
  ASSERT_TRUE(toXYZ.Ready() && grayToXYZ.Ready());
  EXPECT_EQ(toXYZ.GetDstType(0), XYZ);
  EXPECT_TRUE(VectorNear(toXYZ.Transform(Vec({255, 255, 255}, RGB)), Vec({96.42, 100, 82.49}), 0.01));
  EXPECT_EQ(grayToXYZ.GetSrcType(), GRAY);
  EXPECT_NEAR(grayToXYZ.Transform(Vec({0}, GRAY))[1], 100, 0.01);
  // The curve is linear, so Y follows the uncovered share directly: 75 of ink leaves 25.
  EXPECT_NEAR(grayToXYZ.Transform(Vec({75}, GRAY))[1], 25, 0.01);
}

TEST_F(ZtOOGTrafoLcms, KeepsTheRGBOfColoursInsideSRGB) {
  EXPECT_EQ(mOOG->GetSrcType(), Lab);
  EXPECT_EQ(mOOG->GetDstType(0), RGB);
  for (const ZtVector& rgb : {Vec({200, 100, 50}, RGB), Vec({20, 180, 90}, RGB), Vec({128, 128, 128}, RGB),
                              Vec({250, 240, 10}, RGB), Vec({5, 5, 250}, RGB)}) {
    // Starting from RGB guarantees a Lab colour that the profile can reproduce.
    const ZtVector lab = mBackward->Transform(rgb);
    const ZtVector out = mOOG->Transform(lab);
    EXPECT_EQ(out.GetType(), RGB);
    // Unmarked: the forward result itself, which is the RGB up to lcms2's
    // own round trip through the profile's curves (up to 0.02 near black).
    EXPECT_TRUE(VectorNear(out, mForward->Transform(lab), 0)) << rgb.GetString().c_str();
    EXPECT_TRUE(VectorNear(out, rgb, kRoundTrip)) << rgb.GetString().c_str();
  }
}

TEST_F(ZtOOGTrafoLcms, MarksColoursFarOutside) {
  const ZtVector outside = Vec({50, 100, -100}, Lab);
  EXPECT_TRUE(VectorNear(mOOG->Transform(outside), Vec({255, 0, 255}), 1e-9));
  // The setting needs a new object to show, since mOOG has already marked a colour and keeps its
  // magenta.
  ZtGlobalData::SetString("OOGColor", "0 0 255");
  ZtOOGTrafo blue(mForward, mBackward, false);
  EXPECT_TRUE(VectorNear(blue.Transform(outside), Vec({0, 0, 255}), 1e-9));
  // A colour just inside is still its own RGB, not the marker.
  const ZtVector inside = mBackward->Transform(Vec({250, 5, 250}, RGB));
  // The inside colour is close to magenta, but this object marks in blue, so a marked result could
  // not pass for it.
  EXPECT_TRUE(VectorNear(blue.Transform(inside), Vec({250, 5, 250}), kRoundTrip));
}

}  // namespace ztoogtrafo_test
