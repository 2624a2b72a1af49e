// The float lookup table of the multi-process element type, read back by
// lcms2 from a profile we write: its curves and grid, values below 0 and
// above the 16-bit encodings' range kept.

#include "ZtICC/ZtICCMultiProcess.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace zticcmultiprocess_test {

class ZtICCMultiProcessTest : public zttest::QuietTest {};

constexpr int kSamples = 256;

// Each channel's curve: a power, different per channel.
double Curve(int c, double x) {
  return std::pow(x, 1.5 + 0.5 * c);
}

// The grid's content: an affine map of the curves' outputs, taking values
// below 0 and above 2 (where 16-bit XYZ ends).
void Affine(const double (&u)[3], double (&out)[3]) {
  out[0] = -0.4 * u[0] + 1.1 * u[1] + 0.2 * u[2] - 0.05;
  out[1] = 0.3 * u[0] + 0.6 * u[1] + 0.1 * u[2];
  out[2] = 0.1 * u[0] - 0.2 * u[1] + 2.4 * u[2] + 0.01;
}

// What the table gives: each curve as the straight lines between its
// samples, then the affine map (which any interpolation in the grid
// reproduces exactly).
void Expected(const double (&in)[3], double (&out)[3]) {
  double u[3];
  for (int c = 0; c < 3; ++c) {
    const double x = std::clamp(in[c], 0.0, 1.0) * (kSamples - 1);
    const int i = std::min(kSamples - 2, static_cast<int>(x));
    const double a = Curve(c, i / double(kSamples - 1)), b = Curve(c, (i + 1) / double(kSamples - 1));
    u[c] = a + (b - a) * (x - i);
  }
  Affine(u, out);
}

TEST_F(ZtICCMultiProcessTest, Lcms2ReadsTheCurvesAndTheGridWithValuesBeyondTheEncodings) {
  ZtVector curves[3];
  for (int c = 0; c < 3; ++c) {
    curves[c] = ZtVector(kSamples, 0);
    for (int i = 0; i < kSamples; ++i) curves[c][i] = Curve(c, i / double(kSamples - 1));
  }
  const int grid = 5;
  std::vector<float> nodes;
  for (int r = 0; r < grid; ++r) {
    for (int g = 0; g < grid; ++g) {
      for (int b = 0; b < grid; ++b) {
        const double u[3] = {r / double(grid - 1), g / double(grid - 1), b / double(grid - 1)};
        double v[3];
        Affine(u, v);
        for (double x : v) nodes.push_back(static_cast<float>(x));
      }
    }
  }
  ZtSmartPtr<ZtICCProfileMntr> profile;
  profile.Set(new ZtICCProfileMntr(), true);
  profile->Header()->version = 0x04300000;
  profile->AddTag(ZtNewFloatLutTag(ZtICCSig("D2B1"), curves, grid, nodes));
  zttest::TempFolder folder;
  const std::string path = folder.Path("float.icc");
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);

  cmsHPROFILE read = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(read, nullptr);
  const auto* pipeline = static_cast<const cmsPipeline*>(cmsReadTag(read, cmsSigDToB1Tag));
  ASSERT_NE(pipeline, nullptr) << "lcms2 reads no 'mpet' D2B1";
  EXPECT_EQ(cmsPipelineInputChannels(pipeline), 3u);
  EXPECT_EQ(cmsPipelineOutputChannels(pipeline), 3u);
  const double points[][3] = {{0, 0, 0},
                              {1, 1, 1},
                              {0, 1, 0},
                              {1, 0, 0},
                              {0.5, 0.5, 0.5},
                              {0.1, 0.9, 0.3},
                              {0.002, 0.004, 0.997},
                              {0.77, 0.13, 0.42}};
  double lowest = 0, highest = 0;
  for (const auto& point : points) {
    const cmsFloat32Number in[3] = {static_cast<float>(point[0]), static_cast<float>(point[1]),
                                    static_cast<float>(point[2])};
    cmsFloat32Number out[3];
    cmsPipelineEvalFloat(in, out, pipeline);
    double expected[3];
    Expected(point, expected);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(out[k], expected[k], 2e-5)
          << point[0] << " " << point[1] << " " << point[2] << " [" << k << "]";
      lowest = std::min(lowest, static_cast<double>(out[k]));
      highest = std::max(highest, static_cast<double>(out[k]));
    }
  }
  // The values the 16-bit tables would have clipped reach lcms2.
  EXPECT_LT(lowest, -0.1);
  EXPECT_GT(highest, 2.0);
  cmsCloseProfile(read);
}

TEST_F(ZtICCMultiProcessTest, ShapesItCannotHold) {
  ZtVector curves[3] = {ZtVector(2, 0), ZtVector(2, 0), ZtVector(2, 0)};
  const std::vector<float> eight(3 * 8, 0.0f);
  EXPECT_ZT_ERROR(ZtNewFloatLutTag(ZtICCSig("D2B0"), curves, 1, {0, 0, 0}), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtNewFloatLutTag(ZtICCSig("D2B0"), curves, 3, eight), ZtErr::ArgErr);
  curves[1] = ZtVector(1, 0);
  EXPECT_ZT_ERROR(ZtNewFloatLutTag(ZtICCSig("D2B0"), curves, 2, eight), ZtErr::ArgErr);
}

}  // namespace zticcmultiprocess_test
