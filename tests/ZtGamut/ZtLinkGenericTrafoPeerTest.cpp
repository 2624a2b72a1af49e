// Sampled links beside lcms2: the same grid in an lcms2 16-bit pipeline, a
// link sampled from lcms2's sRGB -> Lab against the direct transform, and a
// link of our matrix/TRC chain sRGB -> Adobe RGB against lcms2's 8-bit
// transform of the same profile pair.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtLinkGeneric.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtTestKit.h"

namespace ztlinkgenerictrafopeer_test {

const std::string kSRGB = "/usr/share/color/icc/sRGB.icc";
const std::string kAdobe = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

// A smooth grid: output o mixes the inputs with slopes below 1, so that the
// one-code difference between our node codes and lcms2's moves a result by
// at most one code.
unsigned long SmoothGrid(uint16_t* in, uint16_t* out, void* context) {
  const int* dims = static_cast<const int*>(context);
  for (int o = 0; o < dims[1]; ++o) {
    double sum = 0;
    for (int c = 0; c < dims[0]; ++c) {
      const double x = in[c] / 65535.0;
      sum += ((o + c) % 3 == 0 ? x * x : (o + c) % 3 == 1 ? std::sqrt(x) * 0.8 : 0.5 * x) / dims[0];
    }
    out[o] = static_cast<uint16_t>(std::lround(std::min(1.0, sum) * 65535));
  }
  return 0;
}

struct GridCargo {
  const ZtLinkGeneric* link;
  bool blackFirst;  // lcms2's inputs are (K, C, M, Y) for ours (C, M, Y, K)
};

// Fills lcms2's grid from ours: its node code j * 65535 / (G - 1), rounded,
// is our grid index j.
cmsInt32Number FromOurGrid(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const auto* c = static_cast<const GridCargo*>(cargo);
  const int n = c->link->GetSrcDim();
  const int g = c->link->GetGridSize();
  int theirs[16];
  for (int k = 0; k < n; ++k) theirs[k] = static_cast<int>(std::lround(in[k] * (g - 1) / 65535.0));
  int ours[16];
  for (int k = 0; k < n; ++k) ours[k] = theirs[k];
  if (c->blackFirst) {
    ours[0] = theirs[1];
    ours[1] = theirs[2];
    ours[2] = theirs[3];
    ours[3] = theirs[0];
  }
  c->link->GetWordCLutValue(ours, nullptr, out);
  return TRUE;
}

// Our black form over our grid and node codes in real numbers: the weights
// neither floored nor the sums truncated. It tells what of a difference to
// lcms2 our integer steps make.
std::vector<double> ExactBlackForm(const ZtLinkGeneric& link, const uint16_t* in) {
  const int g = link.GetGridSize();
  const int k = link.GetGridOrder();
  const double step = k >= 1 ? 65536 >> k : 65535.0 / (g - 1);
  int cell[4];
  double f[4];
  int64_t base = 0;
  for (int c = 0; c < 4; ++c) {
    cell[c] = std::min(static_cast<int>(in[c] / step), g - 2);
    f[c] = in[c] - cell[c] * step;
    base += link.GetGridOffset(c, cell[c]);
  }
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int a, int b) { return f[a] > f[b]; });
  const double w[4] = {step - f[order[0]], f[order[0]] - f[order[1]], f[order[1]] - f[order[2]], f[order[2]]};
  int64_t v[4] = {base, 0, 0, 0};
  for (int j = 1; j < 4; ++j) v[j] = v[j - 1] + link.GetGridStride(order[j - 1]);
  const double black = f[3] / step;
  std::vector<double> out(link.GetDstDim());
  for (int o = 0; o < link.GetDstDim(); ++o) {
    double sum = 0;
    for (int j = 0; j < 4; ++j)
      sum += w[j] * ((1 - black) * link.WordCLut()[v[j] + o] +
                     black * link.WordCLut()[v[j] + link.GetGridStride(3) + o]);
    out[o] = sum / step;
  }
  return out;
}

// The same grid in our link and in an lcms2 16-bit pipeline, on random
// pixels: three inputs (both tetrahedral) agree within the target of two
// codes. Four inputs (black linear on both sides; lcms2 takes it as its
// first input) reach four: the black form floors every upper weight and
// truncates the sum, both downwards, while lcms2 rounds; the same rule in
// real numbers stays within 2.5 codes of lcms2 (node codes one apart).
TEST(ZtLinkGenericTrafoPeerTest, TheSameGridAgreesWithAnLcms2Pipeline) {
  std::mt19937 rng(4410);
  struct Case {
    int n, m, grid;
  };
  for (const Case& c : {Case{3, 3, 17}, Case{3, 3, 33}, Case{3, 5, 9}, Case{3, 3, 2}, Case{4, 3, 9},
                        Case{4, 3, 17}, Case{4, 6, 5}, Case{4, 3, 2}}) {
    int dims[2] = {c.n, c.m};
    ZtLinkGeneric link;
    link.Init(c.n, c.m, c.grid);
    link.Build(nullptr, nullptr, SmoothGrid, nullptr, nullptr, dims, nullptr);

    GridCargo cargo{&link, c.n == 4};
    cmsStage* stage =
        cmsStageAllocCLut16bit(nullptr, static_cast<cmsUInt32Number>(c.grid),
                               static_cast<cmsUInt32Number>(c.n), static_cast<cmsUInt32Number>(c.m), nullptr);
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(cmsStageSampleCLut16bit(stage, FromOurGrid, &cargo, 0));
    cmsPipeline* pipeline =
        cmsPipelineAlloc(nullptr, static_cast<cmsUInt32Number>(c.n), static_cast<cmsUInt32Number>(c.m));
    ASSERT_TRUE(cmsPipelineInsertStage(pipeline, cmsAT_END, stage));

    int worst = 0;
    double exactWorst = 0;
    for (int i = 0; i < 20000; ++i) {
      uint16_t ours[4];
      for (int k = 0; k < c.n; ++k) ours[k] = static_cast<uint16_t>(i < 16 ? (i >> k & 1) * 65535 : rng());
      cmsUInt16Number theirsIn[4];
      for (int k = 0; k < c.n; ++k) theirsIn[k] = ours[k];
      if (c.n == 4) {
        theirsIn[0] = ours[3];
        theirsIn[1] = ours[0];
        theirsIn[2] = ours[1];
        theirsIn[3] = ours[2];
      }
      uint16_t got[8];
      cmsUInt16Number want[8];
      link.Match16bit(1, ours, got, 0, 0, nullptr);
      cmsPipelineEval16(theirsIn, want, pipeline);
      for (int o = 0; o < c.m; ++o) worst = std::max(worst, std::abs(got[o] - want[o]));
      if (c.n == 4) {
        const std::vector<double> exact = ExactBlackForm(link, ours);
        for (int o = 0; o < c.m; ++o) exactWorst = std::max(exactWorst, std::abs(exact[o] - want[o]));
      }
    }
    cmsPipelineFree(pipeline);
    std::printf("%d->%d on %d points: worst %d codes (target 2)", c.n, c.m, c.grid, worst);
    if (c.n == 4) std::printf(", the same rule without rounding %.2f", exactWorst);
    std::printf("\n");
    EXPECT_LE(worst, c.n == 4 ? 4 : 2) << c.n << "->" << c.m << " on " << c.grid << " points";
    EXPECT_LE(exactWorst, 2.5) << c.n << "->" << c.m << " on " << c.grid << " points";
  }
}

double DeltaE2000(const ZtVector& a, const ZtVector& b) {
  const cmsCIELab x{a[0], a[1], a[2]};
  const cmsCIELab y{b[0], b[1], b[2]};
  return cmsCIE2000DeltaE(&x, &y, 1, 1, 1);
}

// A link sampled from lcms2's sRGB -> Lab (the adaptor) stays near the
// direct transform: 17 points within 1.0 ΔE2000 at worst, 33 within 0.3.
TEST(ZtLinkGenericTrafoPeerTest, ALinkOfSRGBToLabStaysNearTheDirectTransform) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB.c_str(), "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  zttest::LcmsTrafo direct(srgb, lab, INTENT_RELATIVE_COLORIMETRIC, false);
  ASSERT_TRUE(direct.Ready());
  std::mt19937 rng(4411);
  struct Case {
    int grid;
    double limit;
  };
  for (const Case& c : {Case{17, 1.0}, Case{33, 0.3}}) {
    ZtLinkGenericTrafo link;
    link.Init(direct, c.grid, nullptr);
    ASSERT_EQ(link.GetDstType(0), ZtSpace::Lab);
    double worst = 0, sum = 0;
    const int count = 3000;
    for (int i = 0; i < count; ++i) {
      const ZtVector rgb(3, ZtSpace::RGB, rng() % 256, rng() % 256, rng() % 256);
      const double e = DeltaE2000(link.Transform(rgb), direct.Transform(rgb));
      worst = std::max(worst, e);
      sum += e;
    }
    std::printf("sRGB -> Lab link of %d points: mean dE2000 %.4f, worst %.4f (limit %.1f)\n", c.grid,
                sum / count, worst, c.limit);
    EXPECT_LT(worst, c.limit) << c.grid;
  }
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);
}

// A link of our own matrix/TRC chain sRGB.icc -> compatibleWithAdobeRGB1998.icc
// against lcms2's 8-bit transform of that pair (17 and 33 points; every
// 8-bit grey and random colours). The target is one code. The chain's last
// members (Adobe RGB's encoding curve) do not say they are channel-wise, so
// the split leaves them in the core and the grid samples the steep start of
// the 1/2.2 power linearly: grey 1 becomes 2 where lcms2 gives 6. From
// output code kToe on the link keeps within one code.
constexpr int kToe = 24;

TEST(ZtLinkGenericTrafoPeerTest, AMatrixTRCChainLinkAgreesWithLcms2EightBit) {
  if (!std::filesystem::exists(kSRGB) || !std::filesystem::exists(kAdobe))
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  ZtICCProfile* from = ZtICCProfile::NewFromFile(ZtFileSpec(zttest::Text(kSRGB)));
  ZtICCProfile* to = ZtICCProfile::NewFromFile(ZtFileSpec(zttest::Text(kAdobe)));
  ZtTrafoList chain(from->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), to->GetPCS2DCSTrafo(1), nullptr,
                    nullptr, nullptr, nullptr, true);
  from->Delete();
  to->Delete();

  cmsHPROFILE a = cmsOpenProfileFromFile(kSRGB.c_str(), "r");
  cmsHPROFILE b = cmsOpenProfileFromFile(kAdobe.c_str(), "r");
  cmsHTRANSFORM peer = cmsCreateTransform(a, TYPE_RGB_8, b, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_NE(peer, nullptr);
  std::mt19937 rng(4412);
  const int count = 20000;
  std::vector<uint8_t> in(count * 3);
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k) in[i * 3 + k] = static_cast<uint8_t>(i < 256 ? i : rng() % 256);
  std::vector<uint8_t> theirs(count * 3);
  cmsDoTransform(peer, in.data(), theirs.data(), count);
  for (int grid : {17, 33}) {
    ZtLinkGenericTrafo link;
    link.Init(chain, grid, nullptr);
    std::vector<uint8_t> ours(count * 3);
    link.Match8(count, in.data(), ours.data(), 0, 0, nullptr);
    int worst = 0;
    int worstAboveToe = 0;
    long off = 0;
    for (int i = 0; i < count * 3; ++i) {
      worst = std::max(worst, std::abs(ours[i] - theirs[i]));
      off += ours[i] != theirs[i];
      if (theirs[i] >= kToe) worstAboveToe = std::max(worstAboveToe, std::abs(ours[i] - theirs[i]));
    }
    std::printf(
        "sRGB -> Adobe RGB link of %d points: %ld of %d codes differ, worst by %d (target 1), from code %d "
        "on by "
        "%d\n",
        grid, off, count * 3, worst, kToe, worstAboveToe);
    EXPECT_LE(worst, grid == 17 ? 7 : 5) << grid;
    EXPECT_LE(worstAboveToe, 1) << grid;
  }
  cmsDeleteTransform(peer);
  cmsCloseProfile(a);
  cmsCloseProfile(b);
}

}  // namespace ztlinkgenerictrafopeer_test
