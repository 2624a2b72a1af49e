/*
 * Tests how a colour is brought from one type to another. Convert picks a step by the current type
 * and the target and goes on from whatever type the step returns, so a model can override single
 * steps such as RGB2XYZ. A table covers the routes one by one, while Python's colorsys and an
 * lcms2 pipeline serve as independent references for the arithmetic. Further tests deal with
 * multi-colour inks, normalised values, colours without a route, and saving and loading a
 * transform.
 */
#include "ZtColor/ZtColorTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "support/ZtTestKit.h"

namespace ztcolortrafo_test {

using namespace ZtSpace;

// Prints the type's name on a mismatch and carries on, but returns on a wrong dimension, since the
// loop would then read past the vector.
void ExpectColor(const ZtVector& v, unsigned long type, std::initializer_list<double> values,
                 double tol = 1e-9) {
  EXPECT_EQ(v.GetType(), type) << ZtColorType::GetName(v.GetType()).c_str();
  ASSERT_EQ(v.GetDim(), static_cast<int>(values.size()));
  int i = 0;
  for (double x : values) EXPECT_NEAR(v[i++], x, tol) << "channel " << i - 1;
}

// One row of the route table: a colour, a target and the expected result
// (the row's step and whatever follows it).
struct Route {
  // Label for the failure trace only; it does not influence the conversion.
  const char* row;
  ZtVector colour;
  unsigned long target;
  ZtVector expected;
};

TEST(ZtColorTrafoTest, RouteTable) {
  const ZtColorTrafo trafo(0, 0);
  // Converts the RGB range of 255 to percent: 51 * k is 20, which leaves 80 for yellow.
  const double k = 100.0 / 255;
  const Route routes[] = {
      {"CIE to DENS", D50XYZ(), DENS, ZtVector(4, DENS, 0.0, 0.0, 0.0, 0.0)},
      {"CIE to CIE", D50XYZ(), Lab, ZtColor(Lab, 100, 0, 0)},
      {"CIE to device", ZtColor(Lab, 100, 0, 0), RGB, ZtColor(RGB, 255, 255, 255)},
      {"1CLR", ZtColor(MultiColor(1), 30), GRAY, ZtColor(GRAY, 30)},
      {"2CLR", ZtColor(MultiColor(2), 50, 20), CMYK, ZtColor(CMYK, 50, 20, 0, 0)},
      {"3CLR", ZtColor(MultiColor(3), 50, 50, 50), CMY, ZtColor(CMY, 45, 45, 45)},
      {"4CLR to multi", ZtColor(MultiColor(4), 1, 2, 3, 4), MultiColor(6),
       ZtVector(6, MultiColor(6), 1.0, 2.0, 3.0, 4.0, 0.0, 0.0)},
      {"4CLR to CMYK", ZtColor(MultiColor(4), 10, 20, 30, 40), CMYK, ZtColor(CMYK, 10, 20, 30, 40)},
      {"4CLR to other", ZtColor(MultiColor(4), 0, 0, 0, 50), CMY, ZtColor(CMY, 45, 45, 45)},
      {"CMY to 1CLR", ZtColor(CMY, 20, 40, 60), MultiColor(1), ZtColor(MultiColor(1), 35)},
      {"CMY to 2CLR", ZtColor(CMY, 10, 20, 30), MultiColor(2), ZtColor(MultiColor(2), 10, 20)},
      {"CMY to 3CLR", ZtColor(CMY, 10, 20, 30), MultiColor(3), ZtColor(MultiColor(3), 10, 20, 30)},
      {"CMY to 6CLR", ZtColor(CMY, 10, 20, 30), MultiColor(6),
       ZtVector(6, MultiColor(6), 10.0, 20.0, 30.0, 0.0, 0.0, 0.0)},
      {"CMY to CMYK", ZtColor(CMY, 50, 60, 70), CMYK, ZtColor(CMYK, 0, 20, 40, 50 / 0.9)},
      {"CMY to GRAY", ZtColor(CMY, 20, 40, 60), GRAY, ZtColor(GRAY, 35)},
      {"CMY to other", ZtColor(CMY, 0, 50, 100), RGB, ZtColor(RGB, 255, 127.5, 0)},
      {"CMYK to multi", ZtColor(CMYK, 1, 2, 3, 4), MultiColor(5),
       ZtVector(5, MultiColor(5), 1.0, 2.0, 3.0, 4.0, 0.0)},
      {"CMYK to other", ZtColor(CMYK, 0, 0, 0, 100), CMY, ZtColor(CMY, 90, 90, 90)},
      {"DENS", ZtVector(4, DENS, 1.0, 0.5, 2.5, 3.0), CMY, ZtColor(CMY, 50, 25, 100)},
      {"GRAY", ZtColor(GRAY, 0), RGB, ZtColor(RGB, 255, 255, 255)},
      {"GRAY black", ZtColor(GRAY, 100), RGB, ZtColor(RGB, 0, 0, 0)},
      {"HLS", ZtColor(HLS, 0, 50, 100), RGB, ZtColor(RGB, 255, 0, 0)},
      {"HSV", ZtColor(HSV, 120, 100, 100), RGB, ZtColor(RGB, 0, 255, 0)},
      {"RGB to ink", ZtColor(RGB, 255, 0, 51), CMY, ZtColor(CMY, 0, 100, 100 - 51 * k)},
      {"RGB to HLS", ZtColor(RGB, 255, 0, 0), HLS, ZtColor(HLS, 0, 50, 100)},
      {"RGB to HSV", ZtColor(RGB, 255, 0, 0), HSV, ZtColor(HSV, 0, 100, 100)},
      {"RGB to other", ZtColor(RGB, 255, 255, 255), XYZ, ZtColor(XYZ, 96.42, 100, 82.49)},
      {"RGB black", ZtColor(RGB, 0, 0, 0), XYZ, ZtColor(XYZ, 0, 0, 0)},
      {"nrm3 to CMYK", ZtColor(Norm(3), 0.5, 0.5, 0.5), CMYK, ZtColor(CMYK, 50, 50, 50, 0)},
      {"RGB to normalised", ZtColor(RGB, 255, 51, 0), Norm(3), ZtColor(Norm(3), 1, 0.2, 0)},
      {"HLS gray", ZtColor(HLS, 200, 40, 0), RGB, ZtColor(RGB, 102, 102, 102)},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.row);
    const ZtVector out = trafo.Convert(r.target, r.colour);
    EXPECT_EQ(out.GetType(), r.expected.GetType());
    // Ends the whole test on a wrong dimension, so the rows after it are not run.
    ASSERT_EQ(out.GetDim(), r.expected.GetDim());
    for (int i = 0; i < out.GetDim(); ++i) EXPECT_NEAR(out[i], r.expected[i], 1e-9) << i;
  }
}

TEST(ZtColorTrafoTest, TypicalRoutesGoThroughTheVirtualSteps) {
  const ZtColorTrafo trafo(0, 0);
  const ZtVector rgb = ZtColor(RGB, 200, 100, 50);
  const ZtVector lab = trafo.Convert(Lab, rgb);
  EXPECT_EQ(lab.GetType(), Lab);
  const ZtVector xyz = trafo.RGB2XYZ(rgb);
  // Performs the last step by hand with the transform's own reference white, so the routed result
  // has to match the chained calls.
  const ZtVector direct = ZtCIEBaseConversion::XYZ2Lab(xyz, trafo.GetRefXYZ());
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(lab[i], direct[i], 1e-9);
  // Lab to CMYK: XYZ, XYZ2RGB, RGB2CMY, CMY2CMYK.
  const ZtVector cmyk = trafo.Convert(CMYK, lab);
  // Starts from the original RGB rather than from Lab. The comparison therefore also proves that
  // going back from Lab recovers 200, 100, 50.
  const ZtVector expected = trafo.CMY2CMYK(trafo.RGB2CMY(rgb));
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(cmyk[i], expected[i], 1e-9);
  // HSV to GRAY: HSV2RGB, RGB2CMY, CMY2Gray.
  const ZtVector gray = trafo.Convert(GRAY, ZtColor(HSV, 0, 100, 100));
  // HSV 0, 100, 100 is pure red, so CMY is 0, 100, 100 and the weighted gray is 500 / 8 = 62.5.
  ExpectColor(gray, GRAY, {(3 * 0 + 4 * 100 + 100) / 8.0});
  // XYZ back to RGB through the built-in model.
  ExpectColor(trafo.Convert(RGB, xyz), RGB, {200, 100, 50}, 1e-9);
}

// A model whose RGB2XYZ answers in Lab and whose XYZ2RGB answers in HSV: the
// route goes on from there.
class OtherTypesModel : public ZtColorTrafo {
 public:
  OtherTypesModel() : ZtColorTrafo(RGB, XYZ) {}
  // The qualified call reaches the built-in step; an unqualified one would call this override
  // again without end. Convert then only has to go from XYZ to Lab, which does not come back here.
  ZtVector RGB2XYZ(const ZtVector& rgb) const override { return Convert(Lab, ZtColorTrafo::RGB2XYZ(rgb)); }
  // Answers in HSV when RGB was expected. Convert can finish from there with HSV2RGB and does not
  // need this step a second time.
  ZtVector XYZ2RGB(const ZtVector& xyz) const override { return RGB2HSV(ZtColorTrafo::XYZ2RGB(xyz)); }
};

// The detours through Lab and HSV must not show in the result: both directions end in the
// requested type, with the values of the built-in model.
TEST(ZtColorTrafoTest, AModelsOwnStepsAnsweringInAnotherTypeAreRoutedOn) {
  const OtherTypesModel model;
  const ZtColorTrafo builtIn(RGB, XYZ);
  const ZtVector rgb = ZtColor(RGB, 200, 100, 50);
  const ZtVector xyz = builtIn.RGB2XYZ(rgb);
  const ZtVector viaLab = model.Convert(XYZ, rgb);
  EXPECT_EQ(viaLab.GetType(), XYZ);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(viaLab[i], xyz[i], 1e-9);
  const ZtVector viaHSV = model.Convert(RGB, xyz);
  ExpectColor(viaHSV, RGB, {200, 100, 50}, 1e-9);
}

TEST(ZtColorTrafoTest, TargetsAndUntypedColours) {
  const ZtColorTrafo none(0, 0);
  const ZtVector v = ZtColor(RGB, 300, -5, 7);
  // Target 0 stands for the transform's own destination, which is 0 here as well, so the colour
  // comes back unchanged. The same holds when the target equals the colour's type, and
  // out-of-range values such as 300 and -5 are not clipped on the way.
  EXPECT_EQ(none.Convert(0, v), v);
  EXPECT_EQ(none.Convert(RGB, v), v);
  ZtColorTrafo rgbToLab(RGB, Lab);
  // An untyped colour is read as the source type; target 0 is the destination.
  const ZtVector lab = rgbToLab.Convert(0, ZtColor(0, 255, 255, 255));
  ExpectColor(lab, Lab, {100, 0, 0}, 1e-9);
  EXPECT_EQ(rgbToLab.Transform(ZtColor(RGB, 255, 255, 255)).GetType(), Lab);
  // A reference white elsewhere: RGB white lands on it.
  ZtColorTrafo d65(RGB, XYZ);
  d65.SetRefXYZ(D65XYZ(), false);
  ExpectColor(d65.Transform(WhiteRGB()), XYZ, {95.04, 100, 108.89}, 1e-9);
}

TEST(ZtColorTrafoTest, HLSAndHSVAgreeWithPythonsColorsys) {
  ASSERT_TRUE(zttest::HaveTool("python3"));
  // Without python3 the test fails instead of being skipped.
  std::mt19937 random(19);
  // The fixed seed makes the generator repeat the same sequence in each run, so a failure can be
  // reproduced.
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<ZtVector> colours;
  std::ostringstream input;
  // 17 significant digits carry a double through text without loss. The script prints with repr
  // for the same reason.
  input.precision(17);
  for (int i = 0; i < 300; ++i) {
    // Some grays and some exact ties between channels.
    double r = unit(random), g = i % 10 == 0 ? r : unit(random), b = i % 7 == 0 ? g : unit(random);
    // Where i is a multiple of both 10 and 7, as at 0 and 70, the three channels are equal and the
    // colour is gray. Hue and saturation need special handling there, because the channel spread
    // is 0.
    colours.push_back(ZtColor(RGB, 255 * r, 255 * g, 255 * b));
    input << r << ' ' << g << ' ' << b << '\n';
  }
  const std::string script =
      "import colorsys, sys\n"
      "for line in sys.stdin:\n"
      "    r, g, b = map(float, line.split())\n"
      "    h, l, s = colorsys.rgb_to_hls(r, g, b)\n"
      "    hv, sv, vv = colorsys.rgb_to_hsv(r, g, b)\n"
      "    back = colorsys.hls_to_rgb(h, l, s) + colorsys.hsv_to_rgb(hv, sv, vv)\n"
      "    print(repr(h), repr(l), repr(s), repr(hv), repr(sv), repr(vv), *map(repr, back))\n";
  const zttest::ToolResult run = zttest::RunTool({"python3", "-c", script}, input.str(), 60);
  ASSERT_EQ(run.exitCode, 0);
  std::istringstream out(run.out);
  for (const ZtVector& c : colours) {
    double h, l, s, hv, sv, vv, r1, g1, b1, r2, g2, b2;
    // Results come in the order of the input lines. If the script printed too few numbers, the
    // test stops here instead of comparing stale values.
    ASSERT_TRUE(out >> h >> l >> s >> hv >> sv >> vv >> r1 >> g1 >> b1 >> r2 >> g2 >> b2);
    const ZtVector hls = ZtColorTrafo::RGB2HLS(c);
    const ZtVector hsv = ZtColorTrafo::RGB2HSV(c);
    // colorsys gives hue as a fraction of a turn, the rest 0..1.
    EXPECT_NEAR(hls[0], 360 * h, 1e-9);
    EXPECT_NEAR(hls[1], 100 * l, 1e-9);
    EXPECT_NEAR(hls[2], 100 * s, 1e-9);
    EXPECT_NEAR(hsv[0], 360 * hv, 1e-9);
    EXPECT_NEAR(hsv[1], 100 * sv, 1e-9);
    EXPECT_NEAR(hsv[2], 100 * vv, 1e-9);
    // Feeds Python's own HLS and HSV values to the way back, so an error in RGB2HLS or RGB2HSV
    // cannot hide one in the inverse functions.
    const ZtVector fromHls = ZtColorTrafo::HLS2RGB(ZtColor(HLS, 360 * h, 100 * l, 100 * s));
    const ZtVector fromHsv = ZtColorTrafo::HSV2RGB(ZtColor(HSV, 360 * hv, 100 * sv, 100 * vv));
    EXPECT_NEAR(fromHls[0], 255 * r1, 1e-9);
    EXPECT_NEAR(fromHls[1], 255 * g1, 1e-9);
    EXPECT_NEAR(fromHls[2], 255 * b1, 1e-9);
    EXPECT_NEAR(fromHsv[0], 255 * r2, 1e-9);
    EXPECT_NEAR(fromHsv[1], 255 * g2, 1e-9);
    EXPECT_NEAR(fromHsv[2], 255 * b2, 1e-9);
  }
}

// Rebuilds the built-in model from lcms2 stages: a gamma of 2.0 followed by a matrix, and the same
// in reverse order for the way back. Both sides then process the same 500 random colours.
TEST(ZtColorTrafoTest, BuiltInModelEqualsAnLcmsPipeline) {
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.0);
  // The three entries point to one curve, so it is freed only once at the end.
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsFloat64Number matrix[9];
  cmsFloat64Number inverse[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // lcms2 expects the matrix row by row. The model's XYZ runs to 100 and the pipeline's to 1,
      // hence the division here and the multiplication by 100 in the inverse.
      matrix[3 * r + c] = RGBNorm2D50XYZ()(r, c) / 100;
      inverse[3 * r + c] = D50XYZ2RGBNorm()(r, c) * 100;
    }
  cmsPipeline* forward = cmsPipelineAlloc(nullptr, 3, 3);
  // Stages run in the order they are appended: curves before the matrix here, but the matrix
  // before the roots in the backward pipeline. Each inserted stage belongs to its pipeline and is
  // freed with it.
  cmsPipelineInsertStage(forward, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, curves));
  cmsPipelineInsertStage(forward, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, matrix, nullptr));
  // This is a new curve of its own and needs its own cmsFreeToneCurve.
  cmsToneCurve* root = cmsReverseToneCurve(gamma);
  cmsToneCurve* roots[3] = {root, root, root};
  cmsPipeline* backward = cmsPipelineAlloc(nullptr, 3, 3);
  cmsPipelineInsertStage(backward, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, inverse, nullptr));
  cmsPipelineInsertStage(backward, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, roots));
  const ZtColorTrafo trafo(0, 0);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 500; ++i) {
    // The pipeline evaluates floats, so the inputs are rounded to float first and both sides start
    // from identical numbers. The tolerance of 2e-6 below leaves room for the float arithmetic.
    const float in[3] = {static_cast<float>(unit(random)), static_cast<float>(unit(random)),
                         static_cast<float>(unit(random))};
    float out[3];
    cmsPipelineEvalFloat(in, out, forward);
    const ZtVector xyz = trafo.RGB2XYZ(ZtColor(RGB, 255.0 * in[0], 255.0 * in[1], 255.0 * in[2]));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(xyz[c] / 100, out[c], 2e-6);
    float back[3];
    cmsPipelineEvalFloat(out, back, backward);
    const ZtVector rgb = trafo.XYZ2RGB(xyz);
    // lcms2 reverses the curve through a table: 1e-4 of the range.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgb[c] / 255, back[c], 1e-4);
  }
  cmsPipelineFree(forward);
  cmsPipelineFree(backward);
  cmsFreeToneCurve(root);
  cmsFreeToneCurve(gamma);
  // Fixes two entries of the inverse matrix as numbers. The comparison above takes its matrices
  // from the same functions and would not notice if both changed together.
  EXPECT_NEAR(D50XYZ2RGBNorm()(0, 0), 0.03244572, 5e-9);
  EXPECT_NEAR(D50XYZ2RGBNorm()(2, 2), 0.01400660, 5e-9);
}

TEST(ZtColorTrafoTest, MultiColourInks) {
  ZtColorTrafo trafo(0, 0);
  // Default inks: 4 magenta and yellow, 5 cyan and yellow, 6 cyan and
  // magenta, 7 and up black (CMYK) or all three (CMY).
  ZtVector eight(8, MultiColor(8));
  eight.Fill(0);
  eight[4] = 50;
  eight[7] = 40;
  ExpectColor(trafo.MultiColor2CMYK(eight), CMYK, {0, 50, 50, 40});
  // Clears the inks of the previous case, which would otherwise mix into this one.
  eight.Fill(0);
  eight[3] = 50;
  ExpectColor(trafo.MultiColor2CMY(eight), CMYK, {50, 50, 50, 0});
  // Mixing multiplies the uncovered parts.
  ExpectColor(trafo.MultiColor2CMYK(ZtVector(5, MultiColor(5), 50.0, 0.0, 0.0, 0.0, 50.0)), CMYK,
              {50, 50, 50, 0});
  // Channel 0 and channel 5 both bring 50 percent cyan, which leaves 0.5 * 0.5 = 0.25 uncovered
  // and gives 75. Yellow comes from channel 5 alone and stays at 50.
  ExpectColor(trafo.MultiColor2CMYK(ZtVector(6, MultiColor(6), 50.0, 0.0, 0.0, 0.0, 0.0, 50.0)), CMYK,
              {75, 0, 50, 0});
  // A set ink colour replaces the default of its channel.
  trafo.SetMCColor(0, ZtColor(CMYK, 100, 0, 0, 50));
  ExpectColor(trafo.MultiColor2CMYK(ZtColor(MultiColor(1), 50)), CMYK, {50, 0, 0, 25});
  // The ink's black is folded into its colour before the coverage is applied: 100, 0, 0, 50
  // becomes 100, 50, 50, and half of that is 50, 25, 25. The result is labelled CMYK with black at
  // 0.
  ExpectColor(trafo.MultiColor2CMY(ZtColor(MultiColor(1), 50)), CMYK, {50, 25, 25, 0});
  // Colours of other types are stored as CMYK; bad channels and untyped
  // colours are ignored.
  trafo.SetMCColor(1, ZtColor(RGB, 255, 0, 255));
  ExpectColor(trafo.MultiColor2CMYK(ZtColor(MultiColor(2), 0, 100)), CMYK, {0, 100, 0, 0}, 1e-9);
  trafo.SetMCColor(7, ZtColor(CMYK, 0, 0, 100, 0));
  trafo.SetMCColor(2, ZtColor(0, 100, 0, 0));
  // Channel 2 still prints its default yellow, which shows that the untyped colour set just before
  // was ignored.
  ExpectColor(trafo.MultiColor2CMYK(ZtColor(MultiColor(3), 0, 0, 100)), CMYK, {0, 0, 100, 0});
}

// Values from 0 to 1 are stretched over each channel's range: for Lab a and b this is -128 + 256 *
// v, so 0.5 becomes 0. A missing channel is filled with 0, as in the two-channel case for RGB.
// Types without a range to scale by, such as 3 and 0, keep their numbers.
TEST(ZtColorTrafoTest, NormalisedValues) {
  ExpectColor(ZtColorTrafo::Norm2Any(ZtColor(Norm(3), 0.5, 1, 0), Lab), Lab, {50, 128, -128});
  ExpectColor(ZtColorTrafo::Norm2Any(ZtColor(Norm(2), 0.5, 1), RGB), RGB, {127.5, 255, 0});
  ExpectColor(ZtColorTrafo::Norm2Any(ZtColor(Norm(3), 0.5, 1, 0), 3), 3, {0.5, 1, 0});
  ExpectColor(ZtColorTrafo::Any2Norm(ZtColor(Lab, 50, 0, 128)), Norm(3), {0.5, 0.5, 1});
  ExpectColor(ZtColorTrafo::Any2Norm(ZtColor(0, 5, 6, 7)), Norm(3), {5, 6, 7});
  ExpectColor(ZtColorTrafo::Any2Norm(ZtColor(Norm(3), 5, 6, 7)), Norm(3), {5, 6, 7});
}

class ZtColorTrafoErrorTest : public zttest::QuietTest {};

// Colours for which no route exists must raise WrongDataType. A target that is never reached has
// to end in the same error, so Convert cannot simply loop until the types match.
TEST_F(ZtColorTrafoErrorTest, UnconvertibleColours) {
  const ZtColorTrafo trafo(0, 0);
  EXPECT_ZT_ERROR(trafo.Convert(RGB, ZtColor(2, 1, 2, 3)), ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(trafo.Convert(RGB, ZtColor(4, 1, 2, 3)), ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(trafo.Convert(RGB, ZtColor(ZtSig("YCbr"), 1, 2, 3)), ZtErr::WrongDataType);
  // A target that is no colour type keeps the colour going round.
  EXPECT_ZT_ERROR(trafo.Convert(ZtSig("YCbr"), ZtColor(RGB, 1, 2, 3)), ZtErr::WrongDataType);
  // A spectrum has more channels than the three asked for, and it is refused instead of being cut
  // short.
  EXPECT_ZT_ERROR(trafo.Convert(Norm(3), EqualSpectrum(Remission, 0.5)), ZtErr::DimMismatch);
  // Errors of the CIE conversions pass through.
  EXPECT_ZT_ERROR(trafo.Convert(Lab, ZtColor(XYZ, 1, 2)), ZtErr::IndexError);
}

TEST(ZtColorTrafoTest, DefaultConversions) {
  ExpectColor(ZtColorConversion(Lab, WhiteRGB()), Lab, {100, 0, 0}, 1e-9);
  const ZtVector lab = ZtColor(Lab, 1, 2, 3);
  EXPECT_EQ(ZtColorConversion(Lab, lab), lab);
  ZtMatrix m(3, 4, RGB);
  // Each column holds one colour. Column 3 has red 180, so its cyan is 100 - 180 * 100 / 255,
  // about 29.41.
  for (int c = 0; c < 4; ++c) m.SetColVector(c, ZtColor(RGB, 60 * c, 255, 0));
  const ZtMatrix cmy = ZtColorConversionMatrix(CMY, m);
  EXPECT_EQ(cmy.GetType(), CMY);
  EXPECT_NEAR(cmy(0, 3), 100 - 180 * 100.0 / 255, 1e-9);
  EXPECT_EQ(ZtColorConversionMatrix(RGB, m), m);
}

// Types are stored by name and must come back exactly, including LChu and DENS, whose names are
// shortened when a colour is read from text. A destination of 0 has to survive as well.
TEST(ZtColorTrafoTest, SaveAndLoad) {
  struct Case {
    unsigned long src, dst;
  };
  const Case cases[] = {{RGB, Lab},
                        {DENS, CMYK},
                        {Remission, LChu},
                        {Kelvin, Yuv},
                        {Emission, Transmission},
                        {Density, 0},
                        {MultiColor(5), Norm(5)}};
  for (const Case& c : cases) {
    ZtColorTrafo* saved = new ZtColorTrafo(c.src, c.dst);
    ZtDataBase db;
    saved->Save(db);
    EXPECT_EQ(db.GetString("Type", ""), ZtString("ZtTrafo"));
    EXPECT_EQ(db.GetString("SrcType", ""), ZtColorType::GetName(c.src));
    // Starts with both types at 0, so the types found after Load can only come from the data base.
    ZtColorTrafo* loaded = new ZtColorTrafo(0, 0);
    loaded->Load(db);
    EXPECT_EQ(loaded->GetSrcType(), c.src) << ZtColorType::GetName(c.src).c_str();
    EXPECT_EQ(loaded->GetDstType(0), c.dst) << ZtColorType::GetName(c.dst).c_str();
    saved->Delete();
    loaded->Delete();
  }
}

// A transform reports "1" if each output channel depends on its own input channel alone, as when
// normalised values are scaled to RGB or the type stays the same. RGB to Lab mixes the channels
// and gives an empty string, and so does a default transform without types.
TEST(ZtColorTrafoTest, Properties) {
  ZtColorTrafo* normalised = new ZtColorTrafo(Norm(3), RGB);
  EXPECT_EQ(normalised->GetProperty(kZtTrafoPropChannelWise), ZtString("1"));
  ZtColorTrafo* plain = new ZtColorTrafo(RGB, Lab);
  EXPECT_EQ(plain->GetProperty(kZtTrafoPropChannelWise), ZtString());
  ZtDefaultColorTrafo* same = new ZtDefaultColorTrafo(RGB, RGB);
  EXPECT_EQ(same->GetProperty(kZtTrafoPropChannelWise), ZtString("1"));
  ZtDefaultColorTrafo* none = new ZtDefaultColorTrafo(0, 0);
  EXPECT_EQ(none->GetProperty(kZtTrafoPropChannelWise), ZtString());
  for (ZtTrafo* t : std::initializer_list<ZtTrafo*>{normalised, plain, same, none}) t->Delete();
}

}  // namespace ztcolortrafo_test
