/*
 * Checks a transform that replaces a device colour by full black when a separate reference colour
 * lies close enough to a given black point. The reference is set before Transform is called and
 * decides the outcome, while the device colour passed in supplies just the type and the values for
 * the unchanged case. In a chain, a transform at the head passes the requested colour on as that
 * reference. Without a reference or a black point the input passes through.
 */
#include "ZtColor/ZtClipBlackTrafo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztclipblacktrafo_test {

using namespace ZtSpace;
using zttest::Vec;
using zttest::VectorNear;

// The black point; a reference colour as Lab offsets from it.
const ZtVector kBlackLab = Vec({8, 1, -2}, Lab);

struct Case {
  const char* name;
  double dL, da, db;
};

// Whether a reference this far from the black must give full black, by the
// rule itself: no lighter than the black, and lightness plus chroma
// difference below 1.
bool ExpectBlack(const Case& c) {
  // Being darker leaves more room for chroma. Offsets -2, 2.5, 0 give -2 + 2.5 = 0.5, which is
  // black, while -0.5, 0.9, 1.25 give -0.5 + 1.54 = 1.04, which is not.
  return c.dL <= 0 && c.dL + std::sqrt(c.da * c.da + c.db * c.db) < 1;
}

class ZtClipBlackCases : public ::testing::TestWithParam<Case> {};

TEST_P(ZtClipBlackCases, ForcesBlackWithinTheMargin) {
  const Case& c = GetParam();
  ZtClipBlackTrafo clip(kBlackLab);
  clip.SetRefVector(Vec({kBlackLab[0] + c.dL, kBlackLab[1] + c.da, kBlackLab[2] + c.db}, Lab));
  const ZtVector device = Vec({10, 20, 30, 40}, CMYK);
  const ZtVector out = clip.Transform(device);
  EXPECT_EQ(out.GetType(), CMYK);
  EXPECT_TRUE(VectorNear(out, ExpectBlack(c) ? Vec({100, 100, 100, 100}) : device, 1e-12));
}

// The last argument names each test after its case, so the names must be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    References, ZtClipBlackCases,
    ::testing::Values(Case{"AtTheBlack", 0, 0, 0}, Case{"Darker", -2, 0, 0},
                      Case{"TwoLighter", 2, 0, 0},  // beyond the margin: unchanged
                      Case{"SlightlyLighter", 0.01, 0, 0}, Case{"DarkerAndChromatic", -2, 2.5, 0},
                      Case{"ChromaWithinOne", 0, 0.6, -0.7}, Case{"ChromaJustBeyond", -0.5, 0.9, 1.25},
                      Case{"ChromaBeyond", -0.5, 1.2, 0.9}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ZtClipBlackTrafo, ComparesInLabWhateverTheTypes) {
  ZtClipBlackTrafo clip(ZtColorConversion(XYZ, kBlackLab));
  const ZtVector device = Vec({10, 20, 30, 40}, CMYK);
  // Lightness 7.5 is 0.5 below the black and gives full black. The 8.5 tried next is lighter than
  // the black and leaves the device colour alone.
  clip.SetRefVector(ZtColorConversion(XYZ, Vec({7.5, 1, -2}, Lab)));
  EXPECT_TRUE(VectorNear(clip.Transform(device), Vec({100, 100, 100, 100}), 1e-12));
  clip.SetRefVector(ZtColorConversion(XYZ, Vec({8.5, 1, -2}, Lab)));
  EXPECT_TRUE(VectorNear(clip.Transform(device), device, 0));
}

TEST(ZtClipBlackTrafo, GivesBlackVariantOneOfTheDeviceType) {
  ZtClipBlackTrafo clip(kBlackLab);
  clip.SetRefVector(kBlackLab);
  const ZtVector six = clip.Transform(Vec({1, 2, 3, 4, 5, 6}, MultiColor(6)));
  EXPECT_EQ(six.GetType(), MultiColor(6));
  // Black uses the first four channels and leaves the extra two at 0. For RGB, black is 0 in each
  // channel.
  EXPECT_TRUE(VectorNear(six, Vec({100, 100, 100, 100, 0, 0}), 1e-12));
  EXPECT_TRUE(VectorNear(clip.Transform(Vec({3, 4, 5}, RGB)), Vec({0, 0, 0}), 1e-12));
}

TEST(ZtClipBlackTrafo, PassesEverythingWithoutReferenceOrBlack) {
  ZtClipBlackTrafo noReference(kBlackLab);
  const ZtVector device = Vec({1, 2, 3, 4}, CMYK);
  EXPECT_TRUE(VectorNear(noReference.Transform(device), device, 0));
  // The braces matter: with round brackets this line would declare a function and not an object.
  ZtClipBlackTrafo noBlack{ZtVector()};
  noBlack.SetRefVector(kBlackLab);
  EXPECT_TRUE(VectorNear(noBlack.Transform(device), device, 0));
}

TEST(ZtClipBlackTrafo, SeesTheRequestedColourThroughAChain) {
  // Requested Lab -> a made-up device model -> black clipping; the head of
  // the chain hands the request to the clipping.
  auto* clip = new ZtClipBlackTrafo(kBlackLab);
  auto* model = new zttest::TypedTrafo(Lab, 3, CMYK, 4, [](const ZtVector& lab) {
    const double ink = 100 - lab[0];
    return Vec({ink * 0.8, ink * 0.7, ink * 0.7, ink * 0.9}, CMYK);
  });
  ZtTrafoList chain;
  chain.AddBack(new ZtSetRefVectorTrafo(clip, false), true);
  // The head must come before the clipping, since it sets the reference that the clipping then
  // compares. The model in between has turned the Lab colour into CMYK by that time.
  chain.AddBack(model, true);
  chain.AddBack(clip, true);
  EXPECT_TRUE(VectorNear(chain.Transform(Vec({7.5, 1, -2}, Lab)), Vec({100, 100, 100, 100}), 1e-12));
  // Lightness 40 gives ink 60, so the model returns 48, 42, 42, 54 and the clipping lets it pass.
  EXPECT_TRUE(VectorNear(chain.Transform(Vec({40, 0, 0}, Lab)), Vec({48, 42, 42, 54}), 1e-12));
}

}  // namespace ztclipblacktrafo_test
