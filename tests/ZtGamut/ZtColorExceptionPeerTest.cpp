// Colour exceptions around a real device link: lcms2's sRGB to Ghostscript's
// default_cmyk.icc (perceptual) through the tests' lcms2 adaptor, wrapped in
// a ZtColorExceptionTrafo with pure white, pure black and gray on K. The
// expected colours come from their definitions: white is no ink, black and
// the grays are K alone with K = 100 (1 - v / 255), and every other colour
// is lcms2's own result, bit for bit.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>

#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtColorException.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolorexceptionpeer_test {

using namespace ZtSpace;
using CE = ZtColorException;

const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr int kSteps = 9;

double GridValue(int i) {
  return 255.0 * i / (kSteps - 1);
}

bool SameBits(const ZtVector& a, const ZtVector& b) {
  if (a.GetDim() != b.GetDim()) return false;
  for (int i = 0; i < a.GetDim(); ++i)
    if (std::memcmp(&a.Buffer()[i], &b.Buffer()[i], sizeof(double)) != 0) return false;
  return true;
}

TEST(ZtColorExceptionPeerTest, WhiteBlackAndGraysOnKEverythingElseAsLcms) {
  zttest::LcmsProfilePtr cmyk = zttest::OpenLcmsProfile(kDefaultCMYK);
  if (!cmyk) ZT_SKIP_WITHOUT_TOOL() << "libgs-common's default_cmyk.icc is needed";
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  auto* lcms = new zttest::LcmsTrafo(srgb, cmyk.get(), INTENT_PERCEPTUAL, true);
  cmsCloseProfile(srgb);
  ASSERT_TRUE(lcms->Ready());
  lcms->NewRef();  // kept for the plain results
  ZtColorExceptionTrafo trafo(lcms, true);
  ASSERT_EQ(trafo.GetSrcType(), RGB);
  ASSERT_EQ(trafo.GetDstType(0), CMYK);
  trafo.GetExceptions()->SetExceptions(CE::ePureWhite | CE::ePureBlack | CE::eIgnoreGray);

  ZtMatrix grid(3, kSteps * kSteps * kSteps, RGB);
  int column = 0, grays = 0, others = 0;
  for (int r = 0; r < kSteps; ++r) {
    for (int g = 0; g < kSteps; ++g) {
      for (int b = 0; b < kSteps; ++b) {
        const ZtVector rgb(3, RGB, GridValue(r), GridValue(g), GridValue(b));
        grid.SetColVector(column++, rgb);
        const ZtVector out = trafo.Transform(rgb);
        ASSERT_EQ(out.GetType(), CMYK);
        if (r == g && g == b) {
          ++grays;
          const double k = 100 * (1 - GridValue(r) / 255);
          EXPECT_TRUE(zttest::VectorNear(out, ZtVector(4, CMYK, 0.0, 0.0, 0.0, k), 1e-9)) << GridValue(r);
        } else {
          ++others;
          EXPECT_TRUE(SameBits(out, lcms->Transform(rgb))) << rgb.GetString().c_str();
        }
      }
    }
  }
  EXPECT_EQ(grays, kSteps);
  EXPECT_EQ(others, kSteps * kSteps * kSteps - kSteps);
  // lcms2 itself puts colour into its blacks and grays.
  EXPECT_GT(lcms->Transform(ZtVector(3, RGB, 0.0, 0.0, 0.0)).Max(0, 2), 10);

  const ZtVector affected = trafo.GetExceptions()->GetAffectedColors(grid);
  ASSERT_EQ(affected.GetDim(), grid.Width());
  for (int i = 0; i < grid.Width(); ++i) {
    const ZtVector c = grid.GetColVector(i);
    const bool gray = c[0] == c[1] && c[1] == c[2];
    EXPECT_EQ(affected[i], gray ? 1 : 0) << c.GetString().c_str();
  }
  lcms->Delete();
}

}  // namespace ztcolorexceptionpeer_test
