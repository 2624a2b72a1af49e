#include "ZtColor/ZtColorLutTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <random>

#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolorluttrafo_test {

using namespace ZtSpace;
using zttest::Vec;
using zttest::VectorNear;

// An affine map from RGB (0..255) to Lab that stays inside Lab's 16-bit
// encoding over the whole cube.
ZtVector AffineLab(double r, double g, double b) {
  return Vec({10 + 0.1 * r + 0.15 * g + 0.05 * b, -60 + 0.3 * r - 0.2 * g + 0.1 * b,
              40 + 0.1 * r + 0.12 * g - 0.35 * b},
             Lab);
}

// Lab to and from lcms2's 16-bit CLUT encoding over 0..1: L / 100 and
// (a + 128) / 255.
double EncodeLab(int channel, double v) {
  return channel == 0 ? v / 100 : (v + 128) / 255;
}
double DecodeLab(int channel, double e) {
  return channel == 0 ? e * 100 : e * 255 - 128;
}

int SampleAffine(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  const ZtVector lab = AffineLab(in[0] * 255.0 / 65535, in[1] * 255.0 / 65535, in[2] * 255.0 / 65535);
  for (int c = 0; c < 3; ++c)
    out[c] = static_cast<cmsUInt16Number>(std::lround(EncodeLab(c, lab[c]) * 65535));
  return 1;
}

// lcms2's own table of the same function: a 17-point CLUT stage sampled from
// it, evaluated in floating point.
class LcmsAffineTable {
 public:
  LcmsAffineTable() {
    mPipeline = cmsPipelineAlloc(nullptr, 3, 3);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 17, 3, 3, nullptr);
    cmsStageSampleCLut16bit(clut, SampleAffine, nullptr, 0);
    cmsPipelineInsertStage(mPipeline, cmsAT_END, clut);
  }
  ~LcmsAffineTable() { cmsPipelineFree(mPipeline); }
  LcmsAffineTable(const LcmsAffineTable&) = delete;
  LcmsAffineTable& operator=(const LcmsAffineTable&) = delete;

  ZtVector operator()(const ZtVector& rgb) const {
    const cmsFloat32Number in[3] = {static_cast<float>(rgb[0] / 255), static_cast<float>(rgb[1] / 255),
                                    static_cast<float>(rgb[2] / 255)};
    cmsFloat32Number out[3];
    cmsPipelineEvalFloat(in, out, mPipeline);
    return Vec({DecodeLab(0, out[0]), DecodeLab(1, out[1]), DecodeLab(2, out[2])}, Lab);
  }

 private:
  cmsPipeline* mPipeline;
};

zttest::TypedTrafo* AffineModel() {
  return new zttest::TypedTrafo(RGB, 3, Lab, 3,
                                [](const ZtVector& v) { return AffineLab(v[0], v[1], v[2]); });
}

// The 16-bit encoding rounds each node by at most half a step (0.0008 in L,
// 0.002 in a and b) and lcms2 rounds the input to 16 bits (below 0.0003 of
// output here): both tables then interpolate an affine function exactly.
constexpr double kTolerance = 0.005;

TEST(ZtColorLutTrafo, EqualsLcmsTwosTableOfTheSameFunction) {
  zttest::TypedTrafo* model = AffineModel();
  ZtColorLutTrafo lut(0);
  lut.Init(model, zttest::Ints({17, 17, 17}), 1);
  model->Delete();
  EXPECT_EQ(lut.GetSrcType(), RGB);
  EXPECT_EQ(lut.GetDstType(0), Lab);
  const LcmsAffineTable lcms;
  // Every node.
  for (int i = 0; i < 17; ++i)
    for (int j = 0; j < 17; ++j)
      for (int k = 0; k < 17; ++k) {
        const ZtVector rgb = Vec({i * 255 / 16.0, j * 255 / 16.0, k * 255 / 16.0}, RGB);
        const ZtVector ours = lut.Transform(rgb);
        ASSERT_TRUE(VectorNear(ours, AffineLab(rgb[0], rgb[1], rgb[2]), 1e-9)) << i << " " << j << " " << k;
        ASSERT_TRUE(VectorNear(ours, lcms(rgb), kTolerance)) << i << " " << j << " " << k;
      }
  // And between them.
  std::mt19937 random(42);
  std::uniform_real_distribution<double> channel(0, 255);
  for (int n = 0; n < 2000; ++n) {
    const ZtVector rgb = Vec({channel(random), channel(random), channel(random)}, RGB);
    const ZtVector ours = lut.Transform(rgb);
    ASSERT_TRUE(VectorNear(ours, AffineLab(rgb[0], rgb[1], rgb[2]), 1e-9)) << rgb.GetString().c_str();
    ASSERT_TRUE(VectorNear(ours, lcms(rgb), kTolerance)) << rgb.GetString().c_str();
  }
}

TEST(ZtColorLutTrafo, TakesItsBoundsFromTheSourceType) {
  // A Lab source: L 0..100, a and b -128..128, whatever bounds were set before.
  auto* model = new zttest::TypedTrafo(Lab, 3, Lab, 3, [](const ZtVector& v) { return v; });
  ZtColorLutTrafo lut(0);
  lut.InitInLutBounds(Vec({0, 0, 0}), Vec({1, 1, 1}));
  lut.Init(model, zttest::Ints({5, 5, 5}), 1);
  model->Delete();
  EXPECT_TRUE(VectorNear(lut.GetLutInVector(0), Vec({0, -128, -128}), 1e-12));
  EXPECT_TRUE(VectorNear(lut.GetLutInVector(124), Vec({100, 128, 128}), 1e-12));
  EXPECT_TRUE(VectorNear(lut.Transform(Vec({37, -20.5, 99}, Lab)), Vec({37, -20.5, 99}), 1e-9));
}

class ZtColorLutTrafoErrors : public zttest::QuietTest {};

TEST_F(ZtColorLutTrafoErrors, WithoutATransformChangesNothing) {
  ZtColorLutTrafo lut(0);
  zttest::TypedTrafo* model = AffineModel();
  lut.Init(model, zttest::Ints({3, 3, 3}), 1);
  model->Delete();
  EXPECT_ZT_ERROR(lut.Init(nullptr, zttest::Ints({3, 3, 3}), 1), ZtErr::PtrInvalid);
  EXPECT_TRUE(VectorNear(lut.Transform(Vec({51, 102, 204}, RGB)), AffineLab(51, 102, 204), 1e-9));
}

}  // namespace ztcolorluttrafo_test
