/*
 * Checks the adaptation of XYZ colours from one white to another, a 3x3 matrix chosen by the
 * adaptation type. The matrices are compared with ones built here from published cone matrices,
 * and the Bradford results with lcms2's own adaptation. Other tests cover clipping, the choice of
 * the best type for given colour pairs, and the whites and types that are refused. TransformMatrix
 * has to agree with Transform bit for bit, column by column, and its progress reports are driven
 * by a clock that the test steps itself.
 */
#include "ZtModels/ZtWhiteXYZTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtIO/ZtProgress.h"
#include "support/ZtTestKit.h"

namespace ztwhitexyztrafo_test {

using Type = ZtWhiteXYZTrafo::AdaptationType;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

// Whites on the scale Y = 100. lcms2 works with Y = 1, so values are divided by 100 on the way to
// it and multiplied on the way back.
const ZtVector kD65 = XYZ(95.047, 100, 108.883);
const ZtVector kA = XYZ(109.850, 100, 35.585);
const ZtVector kD93 = XYZ(95.28, 100, 141.30);  // x 0.2831, y 0.2971
const ZtVector kD50 = XYZ(96.42, 100, 82.49);

// The nine values run row by row, as the cone matrices are usually printed.
ZtMatrix Matrix3(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
  ZtMatrix m(3, 3);
  m.SetValues(3, 3, a, b, c, d, e, f, g, h, i);
  return m;
}

// Cone matrices as published (identity for plain XYZ scaling; von Kries is
// Hunt-Pointer-Estevez normalised to D65; Bradford; CAT02 of CIECAM02).
struct PublishedCone {
  Type type;
  ZtMatrix m;
};

// The order matters: InitAndSetAdaptationTakeEffectOnTheNextUse picks Bradford as entry 2 and
// CAT02 as entry 3.
std::vector<PublishedCone> PublishedCones() {
  return {
      {ZtWhiteXYZTrafo::kWrongVonKries, Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1)},
      {ZtWhiteXYZTrafo::kVonKries,
       Matrix3(0.40024, 0.70760, -0.08081, -0.22630, 1.16532, 0.04570, 0, 0, 0.91822)},
      {ZtWhiteXYZTrafo::kBradford,
       Matrix3(0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296)},
      {ZtWhiteXYZTrafo::kCAT02,
       Matrix3(0.7328, 0.4296, -0.1624, -0.7036, 1.6975, 0.0061, 0.0030, 0.0136, 0.9834)},
  };
}

// M^-1 * diag(M d / M s) * M, formed here from the published matrix.
ZtMatrix VonKries(const ZtMatrix& m, const ZtVector& s, const ZtVector& d) {
  // Read from the right, the product goes to cone responses, scales each by destination over
  // source, and goes back. With the identity as m, D65 to D50 gives the factors 1.0144, 1 and
  // 0.7576. No response of the source white may be 0, since each is a divisor.
  const ZtVector ms = m * s, md = m * d;
  ZtMatrix diag(3, 3);
  diag.Fill(0);
  for (int i = 0; i < 3; ++i) diag(i, i) = md[i] / ms[i];
  return !m * (diag * m);
}

// The tolerance is absolute, and a mismatch does not stop the loop, so every differing element of
// the 3x3 matrices is reported.
void ExpectMatrixNear(const ZtMatrix& a, const ZtMatrix& b, double tol) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a(r, c), b(r, c), tol) << r << "," << c;
}

void ExpectNear(const ZtVector& a, const ZtVector& b, double tol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

TEST(ZtWhiteXYZTrafoTest, MatricesEqualThoseFormedFromThePublishedConeMatrices) {
  for (const PublishedCone& cone : PublishedCones()) {
    for (const ZtVector& src : {kD65, kA, kD93}) {
      SCOPED_TRACE(::testing::Message()
                   << ZtWhiteXYZTrafo::GetAdaptationName(cone.type) << " from X " << src[0]);
      ZtWhiteXYZTrafo trafo(src, kD50, cone.type);
      ExpectMatrixNear(trafo.GetXYZMatrix(), VonKries(cone.m, src, kD50), 1e-6);
    }
  }
}

// The tolerance of 1e-4 holds on lcms2's scale and becomes 0.01 on the scale used here.
TEST(ZtWhiteXYZTrafoTest, BradfordEqualsLcmsAdaptToIlluminant) {
  const ZtVector colours[] = {XYZ(41.24, 21.26, 1.93), XYZ(20, 30, 40), XYZ(70, 60, 10)};
  for (const ZtVector& src : {kD65, kA, kD93}) {
    ZtWhiteXYZTrafo trafo(src, kD50, ZtWhiteXYZTrafo::kBradford);
    const cmsCIEXYZ srcWhite{src[0] / 100, src[1] / 100, src[2] / 100};
    const cmsCIEXYZ dstWhite{kD50[0] / 100, kD50[1] / 100, kD50[2] / 100};
    for (const ZtVector& c : colours) {
      const cmsCIEXYZ in{c[0] / 100, c[1] / 100, c[2] / 100};
      cmsCIEXYZ out;
      ASSERT_TRUE(cmsAdaptToIlluminant(&out, &srcWhite, &dstWhite, &in));
      ExpectNear(trafo.Transform(c), XYZ(out.X * 100, out.Y * 100, out.Z * 100), 1e-4 * 100);
    }
  }
}

// The destination equals the source, so each cone response is scaled by 1 and the matrix M cancels
// with its inverse. Type 6 takes part although GetAdaptationName has no name for it; 7 is the
// first value refused.
TEST(ZtWhiteXYZTrafoTest, EqualWhitesGiveTheIdentityForEveryType) {
  for (int t = 0; t <= 6; ++t) {
    ZtWhiteXYZTrafo trafo(kD65, kD65, static_cast<Type>(t));
    ExpectMatrixNear(trafo.GetXYZMatrix(), Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1), 1e-12);
  }
}

// This must hold whatever the cone matrix is: the source white's responses are scaled to exactly
// those of the destination white, so the types differ only in what they do to other colours.
TEST(ZtWhiteXYZTrafoTest, EveryTypeMapsTheSourceWhiteOntoTheDestinationWhite) {
  for (int t = 0; t <= 6; ++t) {
    SCOPED_TRACE(t);
    ZtWhiteXYZTrafo trafo(kA, kD50, static_cast<Type>(t));
    ExpectNear(trafo.Transform(kA), kD50, 1e-9);
  }
}

// Without a cone matrix the channels do not mix: X is scaled by about 1.0144, Y stays, and Z is
// scaled by about 0.7576.
TEST(ZtWhiteXYZTrafoTest, PlainXYZScalingFromD65ToD50IsDiagonal) {
  ZtWhiteXYZTrafo trafo(kD65, kD50, ZtWhiteXYZTrafo::kWrongVonKries);
  ExpectMatrixNear(trafo.GetXYZMatrix(), Matrix3(96.42 / 95.047, 0, 0, 0, 1, 0, 0, 0, 82.49 / 108.883),
                   1e-12);
}

// Equal whites make the matrix the identity, so any change comes from clipping to 0..200: 250
// becomes 200, -5 becomes 0 and 50 stays.
TEST(ZtWhiteXYZTrafoTest, ClippingLimitsTheInputAndTheResult) {
  ZtWhiteXYZTrafo trafo(kD50, kD50, ZtWhiteXYZTrafo::kBradford);
  trafo.SetXYZClipping(true);
  ExpectNear(trafo.Transform(XYZ(250, -5, 50)), XYZ(200, 0, 50), 1e-9);
  trafo.SetXYZClipping(false);
  ExpectNear(trafo.Transform(XYZ(250, -5, 50)), XYZ(250, -5, 50), 1e-9);
}

TEST(ZtWhiteXYZTrafoTest, TransformTakesOtherCIESpaces) {
  ZtWhiteXYZTrafo trafo(kD65, kD50, ZtWhiteXYZTrafo::kCAT02);
  const ZtVector out = trafo.Transform(ZtVector(3, ZtSpace::Lab, 100, 0, 0));  // the D50 white
  EXPECT_EQ(out.GetType(), ZtSpace::XYZ);
  // The Lab colour is first turned into XYZ, which gives D50. That is not the source white here,
  // so the result is the matrix applied to D50 and not D50 itself.
  ExpectNear(out, trafo.GetXYZMatrix() * kD50, 1e-9);
}

// Both setters must make an earlier matrix invalid. The object starts with the identity, Init
// replaces whites and type together, and SetAdaptation changes the type but keeps the whites from
// Init.
TEST(ZtWhiteXYZTrafoTest, InitAndSetAdaptationTakeEffectOnTheNextUse) {
  ZtWhiteXYZTrafo trafo(kD50, kD50, ZtWhiteXYZTrafo::kWrongVonKries);
  trafo.Init(kD65, kD50, ZtWhiteXYZTrafo::kBradford);
  EXPECT_EQ(trafo.GetAdaptation(), ZtWhiteXYZTrafo::kBradford);
  ExpectMatrixNear(trafo.GetXYZMatrix(), VonKries(PublishedCones()[2].m, kD65, kD50), 1e-6);
  trafo.SetAdaptation(ZtWhiteXYZTrafo::kCAT02);
  ExpectMatrixNear(trafo.GetXYZMatrix(), VonKries(PublishedCones()[3].m, kD65, kD50), 1e-6);
}

TEST(ZtWhiteXYZTrafoTest, AdaptationNames) {
  EXPECT_STREQ(ZtWhiteXYZTrafo::GetAdaptationName(ZtWhiteXYZTrafo::kWrongVonKries), "Wrong von Kries");
  EXPECT_STREQ(ZtWhiteXYZTrafo::GetAdaptationName(ZtWhiteXYZTrafo::kVonKries), "von Kries");
  EXPECT_STREQ(ZtWhiteXYZTrafo::GetAdaptationName(ZtWhiteXYZTrafo::kLMS), "LMS");
  EXPECT_STREQ(ZtWhiteXYZTrafo::GetAdaptationName(ZtWhiteXYZTrafo::kZtAdaptation), "ZtAdaptation");
  // The name lookup does not fail on a value outside the table: 7 gets the same text as 6,
  // although the transform refuses it.
  EXPECT_STREQ(ZtWhiteXYZTrafo::GetAdaptationName(static_cast<Type>(6)), "Unknown Adaptation");
  EXPECT_STREQ(ZtWhiteXYZTrafo::GetAdaptationName(static_cast<Type>(7)), "Unknown Adaptation");
}

// The constructor refuses a bad type at once, while SetAdaptation takes it and the error appears
// when the matrix is next needed. It must appear again on the second call, so a failed attempt may
// not count as done.
TEST(ZtWhiteXYZTrafoTest, TypeOutsideTheTableFailsAtConstructionOrFirstUse) {
  EXPECT_ZT_ERROR(ZtWhiteXYZTrafo(kD65, kD50, static_cast<Type>(7)), ZtErr::UnexpectedErr);
  EXPECT_ZT_ERROR(ZtWhiteXYZTrafo(kD65, kD50, static_cast<Type>(-1)), ZtErr::UnexpectedErr);
  ZtWhiteXYZTrafo trafo(kD65, kD50, ZtWhiteXYZTrafo::kBradford);
  trafo.SetAdaptation(static_cast<Type>(7));
  EXPECT_ZT_ERROR(trafo.Transform(kD65), ZtErr::UnexpectedErr);
  EXPECT_ZT_ERROR(trafo.GetXYZMatrix(), ZtErr::UnexpectedErr);
}

TEST(ZtWhiteXYZTrafoTest, ASourceWhiteWithAZeroResponseIsRefused) {
  // A failed white measurement: no finite matrix, so no NaN further on.
  EXPECT_ZT_ERROR(ZtWhiteXYZTrafo(XYZ(0, 0, 0), kD50, ZtWhiteXYZTrafo::kBradford), ZtErr::ArgErr);
  // One zero is enough. Plain scaling uses X, Y and Z themselves as the responses, so Z = 0 would
  // mean dividing 82.49 by 0.
  EXPECT_ZT_ERROR(ZtWhiteXYZTrafo(XYZ(90, 100, 0), kD50, ZtWhiteXYZTrafo::kWrongVonKries), ZtErr::ArgErr);
}

// Colour i becomes column i, the layout that TransformMatrix and SetBestAdaptation take.
ZtMatrix Columns(const std::vector<ZtVector>& colours) {
  ZtMatrix m(3, static_cast<int>(colours.size()), ZtSpace::XYZ);
  for (size_t i = 0; i < colours.size(); ++i) m.SetColVector(static_cast<int>(i), colours[i]);
  return m;
}

TEST(ZtWhiteXYZTrafoTest, SetBestAdaptationPicksTheTypeThatMapsTheColours) {
  // Every type maps the first colour, the source white, correctly; the other three tell the types
  // apart.
  const ZtMatrix src =
      Columns({kD65, XYZ(41.24, 21.26, 1.93), XYZ(35.76, 71.52, 11.92), XYZ(18.05, 7.22, 95.05)});
  ZtWhiteXYZTrafo reference(kD65, kD50, ZtWhiteXYZTrafo::kBradford);
  const ZtMatrix dst = reference.TransformMatrix(src, nullptr);

  // It starts with a type other than the expected one, so that the choice shows.
  ZtWhiteXYZTrafo trafo(kD65, kD50, ZtWhiteXYZTrafo::kWrongVonKries);
  ZtArray<Type> candidates;
  for (Type t : {ZtWhiteXYZTrafo::kWrongVonKries, ZtWhiteXYZTrafo::kVonKries, ZtWhiteXYZTrafo::kBradford,
                 ZtWhiteXYZTrafo::kCAT02})
    candidates.Insert(candidates.GetCount(), t);
  trafo.SetBestAdaptation(src, dst, candidates);
  EXPECT_EQ(trafo.GetAdaptation(), ZtWhiteXYZTrafo::kBradford);
  EXPECT_NEAR(trafo.GetAdaptationError(src, dst), 0.0, 1e-9);
  // The error is measured with the type now set, so the same colours that gave 0 with Bradford
  // give a clear difference here.
  trafo.SetAdaptation(ZtWhiteXYZTrafo::kWrongVonKries);
  EXPECT_GT(trafo.GetAdaptationError(src, dst), 0.1);
}

TEST(ZtWhiteXYZTrafoTest, SetBestAdaptationKeepsTheFirstOnTiesAndIgnoresAnEmptyList) {
  // Equal whites: every type is the identity, so all errors are equal.
  const ZtMatrix src = Columns({XYZ(10, 20, 30), XYZ(50, 40, 30)});
  ZtWhiteXYZTrafo trafo(kD50, kD50, ZtWhiteXYZTrafo::kCAT02);
  // With no candidates there is nothing to choose, and the current type stays.
  trafo.SetBestAdaptation(src, src, ZtArray<Type>());
  EXPECT_EQ(trafo.GetAdaptation(), ZtWhiteXYZTrafo::kCAT02);
  ZtArray<Type> candidates;
  for (Type t : {ZtWhiteXYZTrafo::kWrongVonKries, ZtWhiteXYZTrafo::kVonKries, ZtWhiteXYZTrafo::kBradford,
                 ZtWhiteXYZTrafo::kCAT02})
    candidates.Insert(candidates.GetCount(), t);
  // The first candidate wins the tie even though the type in use, CAT02, is in the list too and
  // does equally well.
  trafo.SetBestAdaptation(src, src, candidates);
  EXPECT_EQ(trafo.GetAdaptation(), ZtWhiteXYZTrafo::kWrongVonKries);
}

// Colours spread over -20..220 (clipping bites on both sides), with equal
// neighbours, a colour that is not a number and both signs of zero.
ZtMatrix SpreadColours(int count, unsigned long type) {
  // The fixed seed gives the same colours on every run.
  std::mt19937 random(41);
  std::uniform_real_distribution<double> value(-20, 220);
  ZtMatrix m(3, count, type);
  for (int i = 0; i < count; ++i)
    for (int r = 0; r < 3; ++r) m(r, i) = value(random);
  // Columns 7 to 11 are used for the special cases, so count must be at least 12.
  for (int r = 0; r < 3; ++r) m(r, 8) = m(r, 7);
  m(0, 9) = std::nan("");
  m(0, 10) = -0.0;
  m(0, 11) = 0.0;
  return m;
}

// Comparing with == would not do: it calls two NaNs different and -0.0 equal to 0.0.
bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ZtWhiteXYZTrafoTest, AMatrixOfColoursGivesEachColumnExactlyAsTransformDoes) {
  for (int type = ZtWhiteXYZTrafo::kWrongVonKries; type <= ZtWhiteXYZTrafo::kUnknownAdaptation; ++type)
    for (bool clip : {false, true})
      for (unsigned long colourType : {ZtSpace::XYZ, 0ul, ZtSpace::Lab}) {
        SCOPED_TRACE(testing::Message() << "type " << type << " clip " << clip << " colours " << colourType);
        ZtWhiteXYZTrafo trafo(kD65, kD50, static_cast<Type>(type));
        trafo.SetXYZClipping(clip);
        const ZtMatrix colours = SpreadColours(2000, colourType);
        const ZtMatrix adapted = trafo.TransformMatrix(colours, nullptr);
        EXPECT_EQ(adapted.GetType(), ZtSpace::XYZ);
        ASSERT_EQ(adapted.Height(), 3);
        ASSERT_EQ(adapted.Width(), colours.Width());
        // Differences are counted and checked once, so a fault gives one failure per combination
        // and not up to 6000.
        int differing = 0;
        for (int i = 0; i < colours.Width(); ++i) {
          const ZtVector one = trafo.Transform(colours.GetColVector(i));
          for (int r = 0; r < 3; ++r) differing += !SameBits(adapted(r, i), one[r]);
        }
        EXPECT_EQ(differing, 0);
      }
}

class ZtWhiteXYZTrafoErrorTest : public zttest::QuietTest {};

TEST_F(ZtWhiteXYZTrafoErrorTest, AMatrixOfColoursIsRefusedWhereTransformRefusesItsColumns) {
  ZtWhiteXYZTrafo trafo(kD65, kD50, ZtWhiteXYZTrafo::kBradford);
  // A matrix without columns is valid input and gives an empty result, whereas a wrong number of
  // rows is an error.
  EXPECT_EQ(trafo.TransformMatrix(ZtMatrix(3, 0, ZtSpace::XYZ), nullptr).Width(), 0);
  ZtMatrix four(4, 5, ZtSpace::XYZ);
  four.Fill(1);
  EXPECT_ZT_ERROR(trafo.TransformMatrix(four, nullptr), ZtErr::DimMismatch);
  // A white that cannot be adapted from fails on the matrix as on one colour.
  trafo.Init(XYZ(0, 0, 0), kD50, ZtWhiteXYZTrafo::kBradford);
  EXPECT_ZT_ERROR(trafo.TransformMatrix(SpreadColours(20, ZtSpace::XYZ), nullptr), ZtErr::ArgErr);
}

// A clock under the test's control: every read advances it by a set step.
uint64_t gNow = 0;
uint64_t gStep = 0;
// Returns the time before the step: from 1000 with a step of 300, the reads give 1000, 1300, 1600.
// The state is global, so a test sets gNow and gStep before it relies on them.
uint64_t SteppingClock() {
  const uint64_t now = gNow;
  gNow += gStep;
  return now;
}

// Keeps the reported fractions in the order they arrive, so that a test can check their course
// afterwards.
class RecordingProgress : public ZtProgress {
 public:
  void DoProgress(double fraction) override { fractions.push_back(fraction); }
  std::vector<double> fractions;
};

TEST(ZtWhiteXYZTrafoTest, AMatrixOfManyColoursReportsItsProgress) {
  gNow = 1000;
  gStep = 300;  // every look at the clock finds more than 200 ms gone
  const zttest::ScopedTickSource clock(SteppingClock);
  ZtWhiteXYZTrafo trafo(kD65, kD50, ZtWhiteXYZTrafo::kBradford);
  RecordingProgress progress;
  const ZtMatrix colours = SpreadColours(300000, ZtSpace::XYZ);
  trafo.TransformMatrix(colours, &progress);
  ASSERT_FALSE(progress.fractions.empty());
  for (size_t i = 1; i < progress.fractions.size(); ++i)
    EXPECT_GT(progress.fractions[i], progress.fractions[i - 1]);
  // Reports come only from within the work: neither the start, 0, nor the end, 1, is announced.
  EXPECT_GT(progress.fractions.front(), 0.0);
  EXPECT_LT(progress.fractions.back(), 1.0);
  // Nothing is heard while the clock stands still.
  gStep = 0;
  // Without this the reports of the first run would still be in the list and hide the silence of
  // the second.
  progress.fractions.clear();
  trafo.TransformMatrix(colours, &progress);
  EXPECT_TRUE(progress.fractions.empty());
}

}  // namespace ztwhitexyztrafo_test
