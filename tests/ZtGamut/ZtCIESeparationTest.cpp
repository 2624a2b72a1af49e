/*
 * Checks the four kinds of colour separation, which turn a Lab colour into ink amounts for a
 * device, and the counted handle that holds one of them. The device is a synthetic ink model built
 * from Lab colours, so the right answer for a full ink is known in advance. Setup must run first:
 * it reads white, black, curves and the gathered colours from the device, and Transform then works
 * from these. Results leave Transform through the device's curves, so most checks on amounts undo
 * the curves with Raw before they compare.
 */
#include "ZtGamut/ZtCIESeparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcieseparation_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;
using zttest::VectorNear;

// Measured full-ink colours (Lab) of a six-ink printer.
const std::vector<double> kCyan = {55, -37, -50};
const std::vector<double> kMagenta = {48, 74, -3};
const std::vector<double> kYellow = {89, -5, 93};
const std::vector<double> kBlack = {16, 0, 0};
const std::vector<double> kOrange = {65, 50, 70};
const std::vector<double> kGreen = {55, -65, 25};
// The model returns this colour when all amounts are zero, so Setup has to find it as the white
// colour.
const std::vector<double> kPaper = {96, 0, -2};

ZtVector LabOf(const std::vector<double>& lab) {
  return ZtVector(3, Lab, lab[0], lab[1], lab[2]);
}

// Neugebauer-style mixing: each ink filters the paper's XYZ by its own
// full-coverage ratio, in proportion to its amount. Inks in the given order;
// the device type has one channel per ink.
std::unique_ptr<TypedTrafo> InkModel(const std::vector<std::vector<double>>& inks) {
  // The mixing multiplies light, which works on XYZ values but not on Lab ones, so paper and inks
  // are both converted first.
  const ZtVector paper = ZtColorConversion(XYZ, LabOf(kPaper));
  std::vector<ZtVector> filters;
  // Dividing by the paper makes paper times filter equal the ink's own XYZ, so an amount of 100 of
  // a single ink gives back its Lab colour.
  for (const auto& ink : inks) filters.push_back(DivElems(ZtColorConversion(XYZ, LabOf(ink)), paper));
  const int n = static_cast<int>(inks.size());
  const unsigned long type = ZtColorType::Dim2InkSpace(n);
  // Everything is captured by value because the transform is used after this function and its
  // locals are gone.
  return std::make_unique<TypedTrafo>(type, n, Lab, 3, [paper, filters, n](const ZtVector& v) {
    ZtVector xyz = paper;
    for (int i = 0; i < n; ++i) {
      // Amounts below 0 or above 100 act like the nearest end, so a filter can neither brighten
      // the paper nor count more than once.
      const double a = std::clamp(v[i] / 100.0, 0.0, 1.0);
      // The factor runs from 1 at no ink to the full filter at 100. With a filter of 0.2, an
      // amount of 50 gives 1 - 0.5 + 0.5 * 0.2 = 0.6. Factors multiply, so the order of the inks
      // changes channels but not the mixed colour.
      for (int c = 0; c < 3; ++c) xyz[c] *= 1 - a + a * filters[i][c];
    }
    xyz.SetType(XYZ);
    return ZtColorConversion(Lab, xyz);
  });
}

// Channel order matters to the tests: black is channel 3, and the extra inks orange and green are
// channels 4 and 5.
std::unique_ptr<TypedTrafo> SixInks() {
  return InkModel({kCyan, kMagenta, kYellow, kBlack, kOrange, kGreen});
}

TEST(ZtCIESeparationTest, KindsOutsideOneToFourAreKindTwo) {
  struct Case {
    int kind;
    // A type_info cannot be copied, so the case holds a reference; the object it names lives as
    // long as the program.
    const std::type_info& type;
  };
  for (const Case& c : {Case{0, typeid(ZtCIESeparation2)}, Case{5, typeid(ZtCIESeparation2)},
                        Case{-1, typeid(ZtCIESeparation2)}, Case{1, typeid(ZtCIESeparation1)},
                        Case{2, typeid(ZtCIESeparation2)}, Case{3, typeid(ZtCIESeparation3)},
                        Case{4, typeid(ZtCIESeparation4)}}) {
    ZtCIESeparation handle(c.kind);
    ASSERT_NE(handle.GetSeparation(), nullptr);
    // The pointer is dereferenced so that typeid reports the class of the object itself rather
    // than the pointer's static type.
    EXPECT_EQ(typeid(*handle.GetSeparation()), c.type) << c.kind;
    EXPECT_EQ(handle.GetSeparation()->RefCount(), 1) << "the handle holds the only reference";
  }
}

// No Setup is called here, so these answers must not depend on a device. The class reports itself
// as a plain ZtTrafo, and asking Cast for the separation's own base name yields null.
TEST(ZtCIESeparationTest, SeparationsAnswerAsTransforms) {
  ZtCIESeparation4 separation;
  EXPECT_STREQ(separation.GetTypeName(), "ZtTrafo");
  EXPECT_NE(separation.Cast("ZtTrafo"), nullptr);
  EXPECT_EQ(separation.Cast("ZtCIESeparationBase"), nullptr);
  EXPECT_EQ(separation.GetSrcType(), 0ul);
}

TEST(ZtCIESeparationTest, AHandleWithoutSeparationRefusesEverything) {
  // Building a handle around null is allowed; the error comes with the first use.
  ZtCIESeparation none(nullptr, false);
  auto inks = SixInks();
  EXPECT_ZT_ERROR(none.Setup(inks.get()), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(none.Transform(LabOf(kCyan)), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(none.GetDstType(Lab), ZtErr::PtrInvalid);
}

TEST(ZtCIESeparationTest, HandleAdoptsOrAddsAReference) {
  // The object starts with a count of 1 that belongs to this test. Passing false makes the handle
  // add its own reference and give it back at the end of the block; passing true hands the test's
  // reference over, so nothing is deleted here.
  auto* separation = new ZtCIESeparation3();
  {
    ZtCIESeparation shared(separation, false);
    EXPECT_EQ(separation->RefCount(), 2);
  }
  EXPECT_EQ(separation->RefCount(), 1);
  ZtCIESeparation owner(separation, true);
  EXPECT_EQ(separation->RefCount(), 1);
  auto inks = SixInks();
  owner.Setup(inks.get());
  EXPECT_EQ(owner.GetDstType(Lab), ZtColorType::Dim2InkSpace(6));
}

TEST(ZtCIESeparationTest, SetupGathersThePrimariesWhiteBlackAndCurves) {
  auto inks = SixInks();
  ZtCIESeparation2 separation;
  separation.Setup(inks.get());
  const unsigned long type = ZtColorType::Dim2InkSpace(6);
  EXPECT_EQ(separation.GetBlackChannel(), 3);
  ASSERT_EQ(separation.GetDevColors().Width(), 6);
  EXPECT_EQ(separation.GetDevColors().GetType(), type);
  EXPECT_EQ(separation.GetCIEColors().GetType(), Lab);
  for (int k = 0; k < 6; ++k) {
    // The tolerance of 0 asks for the exact primaries, whereas the Lab side below is computed
    // through the device and gets a small margin.
    EXPECT_TRUE(VectorNear(separation.GetDevColors().GetColVector(k), GetPrimaryColor(type, k), 0)) << k;
    EXPECT_TRUE(VectorNear(separation.GetCIEColors().GetColVector(k),
                           inks->Transform(GetPrimaryColor(type, k)), 1e-9));
  }
  EXPECT_TRUE(VectorNear(separation.GetWhiteColor(), LabOf(kPaper), 1e-9));
  EXPECT_TRUE(VectorNear(separation.GetBlackColor(), inks->Transform(GetBlack(type, 1)), 1e-9));
  EXPECT_EQ(separation.GetCurves().GetSrcType(), type);
  EXPECT_EQ(separation.GetDstType(Lab), type);

  // Without a device: empty again, black channel 3.
  separation.Setup(nullptr);
  EXPECT_EQ(separation.GetDevColors().Width(), 0);
  EXPECT_EQ(separation.GetCIEColors().Width(), 0);
  EXPECT_EQ(separation.GetBlackChannel(), 3);
}

TEST(ZtCIESeparationTest, SetupTwiceIsSetupOnce) {
  auto inks = SixInks();
  for (int kind : {1, 2, 3, 4}) {
    ZtCIESeparation once(kind), twice(kind);
    once.Setup(inks.get());
    twice.Setup(inks.get());
    // A transform in between rewrites the stored white and black.
    twice.Transform(LabOf(kOrange));
    twice.Setup(inks.get());
    EXPECT_EQ(once.GetSeparation()->GetCIEColors(), twice.GetSeparation()->GetCIEColors()) << kind;
    EXPECT_EQ(once.GetSeparation()->GetDevColors(), twice.GetSeparation()->GetDevColors()) << kind;
    for (const auto& lab : {kOrange, kPaper, std::vector<double>{40, 10, -30}}) {
      // Even a difference in the last digit fails: a second Setup has to discard what the
      // Transform in between left behind.
      EXPECT_TRUE(VectorNear(once.Transform(LabOf(lab)), twice.Transform(LabOf(lab)), 0)) << kind;
    }
  }
}

// The separation's result before its curves (the device's own, which every
// result passes through), read back through their inverse.
ZtVector Raw(const ZtCIESeparationBase& separation, const ZtVector& out) {
  return separation.GetCurves().DeLinearize(out);
}

TEST(ZtCIESeparationTest, KindTwoReproducesPrimariesAndExtraInks) {
  auto inks = SixInks();
  ZtCIESeparation handle(0);
  handle.Setup(inks.get());
  const ZtCIESeparationBase& separation = *handle.GetSeparation();
  const unsigned long type = ZtColorType::Dim2InkSpace(6);
  // Black is left out because its amount follows from lightness and chroma, as the black rule test
  // shows, and so need not be 0 for a chromatic ink.
  for (int i : {0, 1, 2, 4, 5}) {
    const ZtVector out = handle.Transform(inks->Transform(GetPrimaryColor(type, i)));
    const ZtVector raw = Raw(separation, out);
    EXPECT_NEAR(raw[i], 100, 1e-6) << i;
    for (int j : {0, 1, 2, 4, 5}) {
      if (j != i) {
        EXPECT_NEAR(raw[j], 0, 1e-9) << i << " " << j;
      }
    }
  }
}

TEST(ZtCIESeparationTest, TheBlackRuleFollowsLightnessAndChroma) {
  auto inks = SixInks();
  for (int kind : {2, 3, 4}) {
    ZtCIESeparation handle(kind);
    handle.Setup(inks.get());
    const ZtCIESeparationBase& separation = *handle.GetSeparation();
    // Both ends are read before the first Transform, because a transform rewrites the stored white
    // and black.
    const double whiteL = ZtColorConversion(Lcs, separation.GetWhiteColor())[0];
    const double blackL = ZtColorConversion(Lcs, separation.GetBlackColor())[0];
    struct Case {
      const char* what;
      ZtVector colour;
    };
    const ZtVector lighter = ZtColorConversion(Lab, ZtVector(3, Lcs, whiteL + 2, 0.0, 0.0));
    const ZtVector darker = ZtColorConversion(Lab, ZtVector(3, Lcs, blackL - 1, 0.0, 0.0));
    const ZtVector between = ZtColorConversion(Lab, ZtVector(3, Lcs, (whiteL + blackL) / 2, 0.0, 0.0));
    const ZtVector chromatic = ZtColorConversion(Lab, ZtVector(3, Lcs, blackL - 1, 30.0, 0.0));
    for (const Case& c : {Case{"lighter than the white", lighter}, Case{"darker than the black", darker},
                          Case{"half way", between}, Case{"dark and chromatic", chromatic}}) {
      // The expected amount is worked out from the colour after its trip through Lab, which is the
      // form the separation receives.
      const ZtVector x = ZtColorConversion(Lcs, c.colour);
      double expected = x[0] >= whiteL ? 0 : x[0] < blackL ? 100 : 100 * (x[0] - whiteL) / (blackL - whiteL);
      // Chroma damps the black. The chromatic case is darker than the black and starts at 100, but
      // 30 units of chroma give 2000 / (900 + 2000), about 0.69, so roughly 69 remains.
      expected *= 2000 / (x[1] * x[1] + x[2] * x[2] + 2000);
      const ZtVector raw = Raw(separation, handle.Transform(c.colour));
      EXPECT_NEAR(raw[3], expected, 1e-6) << kind << ": " << c.what;
    }
  }
}

TEST(ZtCIESeparationTest, ADeviceWithoutBlackInChannelThreeTreatsItAsAnInk) {
  // Black last: channel 3 is the orange.
  auto inks = InkModel({kCyan, kMagenta, kYellow, kOrange, kGreen, kBlack});
  for (int kind : {1, 2, 3, 4}) {
    ZtCIESeparation handle(kind);
    handle.Setup(inks.get());
    // The black ink sits in channel 5, yet the answer is -1: no other channel is searched. Code
    // that indexes with this value has to test it first.
    EXPECT_EQ(handle.GetSeparation()->GetBlackChannel(), -1) << kind;
  }
  ZtCIESeparation handle(2);
  handle.Setup(inks.get());
  const ZtVector raw = Raw(*handle.GetSeparation(), handle.Transform(LabOf(kOrange)));
  EXPECT_NEAR(raw[3], 100, 1e-6) << "the orange, weighed like an extra ink";
}

TEST(ZtCIESeparationTest, AddDevColorKeepsOnlyColoursFarEnoughOutside) {
  auto inks = SixInks();
  ZtCIESeparation2 separation;
  const unsigned long type = ZtColorType::Dim2InkSpace(6);
  // A missing device is refused before anything is gathered, so the counts below still start from
  // zero.
  EXPECT_ZT_ERROR(separation.AddDevColor(nullptr, GetWhite(type), 0, 1), ZtErr::ArgErr);
  // Inks that are not listed stay at 0, so an empty list means bare paper. At most six values fit.
  auto ink = [type](std::initializer_list<double> v) {
    ZtVector c(6, type);
    c.Fill(0);
    int i = 0;
    for (double x : v) c[i++] = x;
    return c;
  };
  struct Case {
    const char* what;
    ZtVector colour;
    double minDistance;
    int count;  // gathered afterwards
  };
  // The cases share one separation and build on each other, so their order matters. The first ink
  // is gathered twice because a distance of 0 accepts even a duplicate.
  for (const Case& c :
       {Case{"the first always", ink({100}), 10, 1}, Case{"distance 0 always", ink({100}), 0, 2},
        Case{"far outside", ink({0, 100}), 10, 3}, Case{"far outside", ink({0, 0, 100}), 10, 4},
        Case{"far outside", ink({}), 10, 5}, Case{"far outside", ink({0, 0, 0, 100}), 10, 6},
        Case{"inside", ink({30, 30, 30}), 10, 6}, Case{"inside, distance 0", ink({30, 30, 30}), 0, 7}}) {
    separation.AddDevColor(inks.get(), c.colour, c.minDistance, 1);
    EXPECT_EQ(separation.GetCIEColors().Width(), c.count) << c.what;
    // Both matrices must grow together, since column k of one describes the same colour as column
    // k of the other.
    EXPECT_EQ(separation.GetDevColors().Width(), c.count) << c.what;
  }
  // abScale scales a and b of the gathered colour.
  separation.AddDevColor(inks.get(), ink({0, 0, 0, 0, 100}), 0, 0.5);
  const ZtVector orange = inks->Transform(ink({0, 0, 0, 0, 100}));
  // Seven colours were gathered before, so the new one is column 7. Its lightness stays and only a
  // and b are halved.
  EXPECT_TRUE(VectorNear(separation.GetCIEColors().GetColVector(7),
                         Vec({orange[0], orange[1] / 2, orange[2] / 2}), 1e-9));
}

TEST(ZtCIESeparationTest, GatheredColoursBeyondTheDeviceChannelsAreAnIndexError) {
  auto inks = InkModel({kCyan, kMagenta, kYellow, kBlack});
  ZtCIESeparation2 separation;
  separation.Setup(inks.get());
  // A fifth gathered colour has no output channel in CMYK; its own colour
  // gives it a weight.
  const ZtVector green = Vec({50, 0, 50, 0}, CMYK);
  separation.AddDevColor(inks.get(), green, 0, 1);
  // Gathering the extra colour succeeds; the error appears only when a transform gives weight to
  // column 4 of a device whose channels end at 3.
  EXPECT_ZT_ERROR(separation.Transform(inks->Transform(green)), ZtErr::IndexError);
}

TEST(ZtCIESeparationTest, KindOneNeedsFourChannels) {
  auto cmy = InkModel({kCyan, kMagenta, kYellow});
  ZtCIESeparation1 separation;
  // The refusal comes late, so a caller who catches it holds a separation that is partly filled.
  EXPECT_ZT_ERROR(separation.Setup(cmy.get()), ZtErr::ArgErr);
  // The common part ran: white, black and curves; nothing gathered.
  EXPECT_EQ(separation.GetCIEColors().Width(), 0);
  EXPECT_TRUE(VectorNear(separation.GetWhiteColor(), LabOf(kPaper), 1e-9));
  EXPECT_EQ(separation.GetCurves().GetSrcType(), CMY);
}

TEST(ZtCIESeparationTest, KindOneGathersMixturesAndThinsTheExtraInks) {
  auto inks = SixInks();
  ZtCIESeparation handle(1);
  handle.Setup(inks.get());
  const ZtCIESeparationBase& separation = *handle.GetSeparation();
  // Six primaries, white, three secondaries, full black, and some of the
  // extra inks' mixtures.
  EXPECT_GT(separation.GetDevColors().Width(), 11);
  // The certain columns are 6 + 1 + 3 + 1 = 11, so more than 11 proves that a mixture was kept,
  // and 17 allows at most six of them.
  EXPECT_LE(separation.GetDevColors().Width(), 17);
  // No chroma, no extra ink.
  for (double L : {20.0, 50.0, 80.0}) {
    const ZtVector raw = Raw(separation, handle.Transform(Vec({L, 0, 0}, Lab)));
    EXPECT_NEAR(raw[4], 0, 1e-9) << L;
    EXPECT_NEAR(raw[5], 0, 1e-9) << L;
  }
  // Only the strongest extra ink keeps an amount.
  for (const auto& lab :
       {kOrange, kGreen, std::vector<double>{60, 20, 50}, std::vector<double>{50, -40, 30}}) {
    const ZtVector raw = Raw(separation, handle.Transform(LabOf(lab)));
    EXPECT_TRUE(raw[4] < 1e-9 || raw[5] < 1e-9) << raw[4] << " " << raw[5];
  }
  // An ink's own colour brings that ink.
  EXPECT_GT(Raw(separation, handle.Transform(LabOf(kOrange)))[4], 50);
  EXPECT_GT(Raw(separation, handle.Transform(LabOf(kGreen)))[5], 50);
}

TEST(ZtCIESeparationTest, KindThreeRefusesAFlatTetrahedron) {
  // Two inks of one colour: white, both and black lie in one plane.
  auto inks = InkModel({kCyan, kCyan, kYellow, kBlack});
  ZtCIESeparation3 separation;
  separation.Setup(inks.get());
  // Setup accepts such a device; the error waits until a colour has to be solved for.
  EXPECT_ZT_ERROR(separation.Transform(Vec({60, 10, 10}, Lab)), ZtErr::SingularMatrixErr);
}

TEST(ZtCIESeparationTest, KindThreeAndFourFindTheInksOfTheirOwnColours) {
  auto inks = SixInks();
  const unsigned long type = ZtColorType::Dim2InkSpace(6);
  for (int kind : {3, 4}) {
    ZtCIESeparation handle(kind);
    handle.Setup(inks.get());
    for (int i : {0, 1, 2, 4, 5}) {
      const ZtVector raw =
          Raw(*handle.GetSeparation(), handle.Transform(inks->Transform(GetPrimaryColor(type, i))));
      // Only the ink's own amount is checked here, while the kind two test also requires the other
      // chromatic inks to be near 0.
      EXPECT_NEAR(raw[i], 100, 1e-6) << kind << " " << i;
    }
  }
}

}  // namespace ztcieseparation_test
