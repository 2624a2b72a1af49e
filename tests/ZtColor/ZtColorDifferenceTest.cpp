/*
 * Checks the colour difference formulas, both as component differences and as a single distance.
 * Reference values come from a published data set, from lcms2, from a formula written out here
 * step by step and from cases small enough to work out by hand. Colours are compared singly and as
 * matrix columns, and the two ways must agree. The Lcs modes share state beyond the single object:
 * a parameter set that the last call leaves behind and a switch for the older tuning. Tests of
 * those modes therefore depend on the order of their calls, and the switch must be turned off
 * again.
 */
#include "ZtColor/ZtColorDifference.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "support/ZtTestKit.h"

namespace ztcolordifference_test {

using namespace ZtSpace;

ZtVector LabColor(double L, double a, double b) {
  return ZtVector(3, Lab, L, a, b);
}
ZtVector LcsColor(double L, double c, double s) {
  return ZtVector(3, Lcs, L, c, s);
}

// Makes a new object for the call, so when a result depends on an earlier call, as mode 27 does
// below, the cause is state that lies outside the object.
double Delta(eZtColorDifference mode, const ZtVector& a, const ZtVector& b) {
  return ZtColorDifference(mode).Delta(a, b);
}

// The dimension is asserted first, because the loop indexes v by the number of expected values.
void ExpectVector(const ZtVector& v, std::initializer_list<double> values, double tol = 1e-9) {
  ASSERT_EQ(v.GetDim(), static_cast<int>(values.size()));
  int i = 0;
  for (double x : values) {
    EXPECT_NEAR(v[i], x, tol) << "component " << i;
    ++i;
  }
}

// Takes the first three channels as L, a and b without looking at the type, so the caller has to
// pass a Lab colour.
cmsCIELab CmsLab(const ZtVector& v) {
  return cmsCIELab{v[0], v[1], v[2]};
}

// Sharma, Wu and Dalal (2005): L1 a1 b1, L2 a2 b2, published CIEDE2000.
struct De2000Pair {
  double L1, a1, b1, L2, a2, b2, dE;
};
// Several rows differ in the last decimal alone. With 2.49, -0.0010 against -2.49 the distance
// jumps from 7.1792 to 7.2195 when b2 goes from 0.0010 to 0.0011, because the hue difference
// passes 180 degrees there and the mean hue moves to the opposite side.
const De2000Pair kSharmaPairs[] = {
    {50.0000, 2.6772, -79.7751, 50.0000, 0.0000, -82.7485, 2.0425},
    {50.0000, 3.1571, -77.2803, 50.0000, 0.0000, -82.7485, 2.8615},
    {50.0000, 2.8361, -74.0200, 50.0000, 0.0000, -82.7485, 3.4412},
    {50.0000, -1.3802, -84.2814, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, -1.1848, -84.8006, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, -0.9009, -85.5211, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, 0.0000, 0.0000, 50.0000, -1.0000, 2.0000, 2.3669},
    {50.0000, -1.0000, 2.0000, 50.0000, 0.0000, 0.0000, 2.3669},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0009, 7.1792},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0010, 7.1792},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0011, 7.2195},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0012, 7.2195},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0009, -2.4900, 4.8045},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0010, -2.4900, 4.8045},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0011, -2.4900, 4.7461},
    {50.0000, 2.5000, 0.0000, 50.0000, 0.0000, -2.5000, 4.3065},
    {50.0000, 2.5000, 0.0000, 73.0000, 25.0000, -18.0000, 27.1492},
    {50.0000, 2.5000, 0.0000, 61.0000, -5.0000, 29.0000, 22.8977},
    {50.0000, 2.5000, 0.0000, 56.0000, -27.0000, -3.0000, 31.9030},
    {50.0000, 2.5000, 0.0000, 58.0000, 24.0000, 15.0000, 19.4535},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.1736, 0.5854, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.2972, 0.0000, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 1.8634, 0.5757, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.2592, 0.3350, 1.0000},
    {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
    {63.0109, -31.0961, -5.8663, 62.8187, -29.7946, -4.0864, 1.2630},
    {61.2901, 3.7196, -5.3901, 61.4292, 2.2480, -4.9620, 1.8731},
    {35.0831, -44.1164, 3.7933, 35.0232, -40.0716, 1.5901, 1.8645},
    {22.7233, 20.0904, -46.6940, 23.0331, 14.9730, -42.5619, 2.0373},
    {36.4612, 47.8580, 18.3852, 36.2715, 50.5065, 21.2231, 1.4146},
    {90.8027, -2.0831, 1.4410, 91.1528, -1.6435, 0.0447, 1.4441},
    {90.9257, -0.5406, -0.9208, 88.6381, -0.8985, -0.7239, 1.5381},
    {6.7747, -0.2908, -2.4247, 5.8714, -0.0985, -2.2286, 0.6377},
    {2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514, 0.9082},
};

TEST(ZtColorDifferenceTest, De2000MatchesPublishedPairsAndLcms) {
  const ZtColorDifference diff(kZtDeltaE2000);
  for (const De2000Pair& p : kSharmaPairs) {
    const ZtVector a = LabColor(p.L1, p.a1, p.b1), b = LabColor(p.L2, p.a2, p.b2);
    const double ours = diff.Delta(a, b);
    EXPECT_NEAR(ours, p.dE, 1e-4) << p.L1 << " " << p.a1 << " " << p.b1;
    // Swapping the colours must not change the distance, although the signs of the inner
    // differences turn round.
    EXPECT_NEAR(diff.Delta(b, a), p.dE, 1e-4) << "reversed";
    const cmsCIELab la = CmsLab(a), lb = CmsLab(b);
    // The three ones are the weights for lightness, chroma and hue, so lcms2 computes the plain
    // formula.
    EXPECT_NEAR(ours, cmsCIE2000DeltaE(&la, &lb, 1, 1, 1), 1e-4);
  }
}

TEST(ZtColorDifferenceTest, GeneratedPairsAgreeWithLcms) {
  std::mt19937 rng(20);
  // The close pairs add up to 8 in either direction, so a lightness may lie outside 0 to 100, down
  // to -8 or up to 108. The formulas are compared there too.
  std::uniform_real_distribution<double> L(0, 100), ab(-100, 100), near(-8, 8);
  const ZtColorDifference de2000(kZtDeltaE2000), de76(kZtDeltaE76);
  for (int i = 0; i < 2000; ++i) {
    const ZtVector a = LabColor(L(rng), ab(rng), ab(rng));
    // Half the pairs close together, where the hue terms matter most.
    const ZtVector b = i % 2 ? LabColor(L(rng), ab(rng), ab(rng))
                             : LabColor(a[0] + near(rng), a[1] + near(rng), a[2] + near(rng));
    const cmsCIELab la = CmsLab(a), lb = CmsLab(b);
    EXPECT_NEAR(de2000.Delta(a, b), cmsCIE2000DeltaE(&la, &lb, 1, 1, 1), 1e-4) << i;
    EXPECT_NEAR(de76.Delta(a, b), cmsDeltaE(&la, &lb), 1e-9) << i;
  }
}

// CIEDE2000 as its authors write it, through both hue angles in degrees.
double TextbookDeltaE2000(double L1, double a1, double b1, double L2, double a2, double b2) {
  const double deg = std::numbers::pi / 180;
  const double Cm = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
  // G stretches the a axis for colours of low chroma. It is near 0.5 at the neutral axis and falls
  // towards 0 as chroma grows: at Cm = 25 the fraction is 1/2 and G = 0.5 * (1 - 0.707) = 0.146.
  const double G = 0.5 * (1 - std::sqrt(std::pow(Cm, 7) / (std::pow(Cm, 7) + std::pow(25.0, 7))));
  const double a1p = (1 + G) * a1, a2p = (1 + G) * a2;
  const double C1p = std::hypot(a1p, b1), C2p = std::hypot(a2p, b2);
  // Gives the hue in the range 0 to 360. atan2 returns -90 for b = -1 and ap = 0, which becomes
  // 270. A neutral colour has no hue and gets 0.
  const auto hue = [&](double b, double ap) {
    if (b == 0 && ap == 0) return 0.0;
    const double h = std::atan2(b, ap) / deg;
    return h < 0 ? h + 360 : h;
  };
  const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
  // These start values serve the case that one colour is neutral. Its hue is 0, so the sum is
  // simply the hue of the other colour, and the hue difference stays 0.
  double dhp = 0, Hmp = h1p + h2p;
  if (C1p * C2p != 0) {
    dhp = h2p - h1p;
    // The difference is folded to the short way round the circle. Hues 350 and 10 give -340, which
    // becomes 20.
    if (dhp > 180) dhp -= 360;
    if (dhp < -180) dhp += 360;
    // The mean has to lie on that same short arc. For 350 and 10 the sum is 360, so the last
    // branch gives 0, where a plain average would give 180. For 350 and 5 the sum 355 leads to
    // 357.5.
    Hmp = std::fabs(h1p - h2p) <= 180 ? (h1p + h2p) / 2
          : h1p + h2p < 360           ? (h1p + h2p + 360) / 2
                                      : (h1p + h2p - 360) / 2;
  }
  const double dLp = L2 - L1, dCp = C2p - C1p;
  // The hue difference is turned from an angle into a length that can be added to the others. With
  // chroma 20 on both sides and 90 degrees between them it is 2 * 20 * 0.707 = 28.28.
  const double dHp = 2 * std::sqrt(C1p * C2p) * std::sin(dhp / 2 * deg);
  const double Lmp = (L1 + L2) / 2, Cmp = (C1p + C2p) / 2;
  const double T = 1 - 0.17 * std::cos((Hmp - 30) * deg) + 0.24 * std::cos(2 * Hmp * deg) +
                   0.32 * std::cos((3 * Hmp + 6) * deg) - 0.20 * std::cos((4 * Hmp - 63) * deg);
  const double dTheta = 30 * std::exp(-std::pow((Hmp - 275) / 25, 2));
  const double RC = 2 * std::sqrt(std::pow(Cmp, 7) / (std::pow(Cmp, 7) + std::pow(25.0, 7)));
  // The lightness weight is 1 at a mean lightness of 50 and grows towards both ends.
  const double SL = 1 + 0.015 * std::pow(Lmp - 50, 2) / std::sqrt(20 + std::pow(Lmp - 50, 2));
  const double SC = 1 + 0.045 * Cmp, SH = 1 + 0.015 * Cmp * T;
  // The rotation term ties chroma and hue together around hue 275, where dTheta peaks at 30. With
  // a mean chroma of 25 as well, RC is 1.414 and RT is -0.866 * 1.414 = -1.22. Far from that hue
  // it fades to nearly 0.
  const double RT = -std::sin(2 * dTheta * deg) * RC;
  const double l = dLp / SL, c = dCp / SC, h = dHp / SH;
  return std::sqrt(l * l + c * c + h * h + RT * c * h);
}

// DeltaMatrix's direct loop and the per-pair Delta against the textbook
// formula, on random pairs and on the hue cases the direct loop treats apart:
// opposite hues, a neutral colour, hues either side of 0 degrees and around
// the blue-region rotation at 275 degrees.
TEST(ZtColorDifferenceTest, De2000MatrixFollowsTheTextbookFormula) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> L(0, 100), ab(-100, 100), near(-8, 8);
  // Each row holds L, a, b of the first colour and then of the second. The pair with b at 1e-9 and
  // -1e-9 sits on either side of hue 180, where atan2 jumps from 180 to -180 although the colours
  // almost coincide.
  std::vector<std::array<double, 6>> pairs = {{50, 30, 0, 50, -30, 0},         {50, 10, 20, 60, -10, -20},
                                              {50, 0, 0, 50, -1, 2},           {50, 0, 0, 50, 0, 0},
                                              {50, 20, -0.5, 50, 20, 0.5},     {50, 2, -30, 55, 0.5, -25},
                                              {40, 5, -60, 45, -3, -70},       {50, 30, 0, 40, -30, 0},
                                              {60, -20, 1e-9, 60, -20, -1e-9}, {50, 2.5, 0, 50, 0, -2.5}};
  for (int i = 0; i < 2000; ++i) {
    // The first colour is kept in variables because the close pairs are built as offsets from it.
    const double L1 = L(rng), a1 = ab(rng), b1 = ab(rng);
    if (i % 2)
      pairs.push_back({L1, a1, b1, L(rng), ab(rng), ab(rng)});
    else
      pairs.push_back({L1, a1, b1, L1 + near(rng), a1 + near(rng), b1 + near(rng)});
  }
  const int n = static_cast<int>(pairs.size());
  ZtMatrix first(3, n, Lab), second(3, n, Lab);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      // Pair i goes into column i of both matrices, so entry i of the result belongs to row i of
      // the list.
      first(k, i) = pairs[i][k];
      second(k, i) = pairs[i][k + 3];
    }
  const ZtColorDifference diff(kZtDeltaE2000);
  const ZtVector matrix = diff.DeltaMatrix(first, second);
  ASSERT_EQ(matrix.GetDim(), n);
  for (int i = 0; i < n; ++i) {
    const auto& p = pairs[i];
    const double expected = TextbookDeltaE2000(p[0], p[1], p[2], p[3], p[4], p[5]);
    // The tolerance is far tighter than the 1e-4 used with the published values, as both sides
    // compute in double and no rounded table is involved.
    EXPECT_NEAR(matrix[i], expected, 1e-9) << i;
    EXPECT_NEAR(diff.Delta(LabColor(p[0], p[1], p[2]), LabColor(p[3], p[4], p[5])), expected, 1e-9) << i;
  }
  // Equal colours through the direct loop: exactly 0.
  EXPECT_EQ(diff.DeltaMatrix(first, first).Max(), 0.0);
  EXPECT_EQ(diff.DeltaMatrix(second, second).Max(), 0.0);
}

TEST(ZtColorDifferenceTest, EqualColoursGiveZeroInEveryMode) {
  const ZtVector colours[] = {LabColor(50, 20, -30), LabColor(0, 0, 0), ZtVector(3, XYZ, 40, 50, 60),
                              ZtVector(3, RGB, 10, 200, 30)};
  // Runs the modes over Lab, XYZ and RGB input, so the conversion into the space of the mode takes
  // part as well. Black with L = 0 and no chroma is included, where divisions by chroma or
  // lightness would fail.
  for (const ZtVector& c : colours)
    for (int m = 0; m <= kZtDeltaMetamerism; ++m) {
      // The density mode is left out of this loop and tried by itself below, with a DENS colour.
      if (m == kZtDeltaDensity) continue;
      EXPECT_NEAR(Delta(static_cast<eZtColorDifference>(m), c, c), 0, 1e-9)
          << ZtColorDifference::Name(m) << " " << ZtColorType::GetName(c.GetType()).c_str();
    }
  const ZtVector dens(4, DENS, 1.0, 0.5, 0.2, 0.0);
  EXPECT_EQ(Delta(kZtDeltaDensity, dens, dens), 0);
}

TEST(ZtColorDifferenceTest, HandComputedCases) {
  struct Case {
    eZtColorDifference mode;
    ZtVector a, b;
    std::initializer_list<double> diff;
    double delta;
  };
  // The colours 50, 0, 20 and 50, 20, 0 both have chroma 20 and lie 90 degrees apart, so their hue
  // term is 2 * 20 * sin(45) = 28.28, the root of 800.
  const double r800 = std::sqrt(800.0);
  // Differences are first minus second, so signs matter: hue 90 against 0 gives plus, and the
  // swapped pair minus. In the density row, densities 1 and 0 stand for 0.1 and 1, hence -0.9. The
  // sort row equals the distance, the root of 200, plus the absolute differences 10 + 0 + 10.
  const Case cases[] = {
      {kZtDeltaE76, LabColor(50, 10, 10), LabColor(40, 10, 10), {10, 0, 0}, 10},
      {kZtDeltaLCh, LabColor(50, 0, 20), LabColor(50, 20, 0), {0, 0, r800}, r800},
      {kZtDeltaLCh, LabColor(50, 20, 0), LabColor(50, 0, 20), {0, 0, -r800}, r800},
      {kZtDeltaLC, LabColor(60, 0, 20), LabColor(50, 20, 0), {10, 0}, 10},
      {kZtDeltaLh, LabColor(50, 20, 0), LabColor(50, 0, 20), {0, -r800}, r800},
      {kZtDeltaC, LabColor(50, 30, 40), LabColor(50, 3, 4), {45}, 45},
      {kZtDeltaH, LabColor(50, 0, 20), LabColor(50, 20, 0), {r800}, r800},
      {kZtDeltaL, LabColor(50, 30, 40), LabColor(20, 3, 4), {30}, 30},
      {kZtDeltaab, LabColor(50, 30, 40), LabColor(20, 3, 4), {27, 36}, 45},
      // The geometric mean chroma of a neutral colour is 0, so S_C is 1.
      {kZtDeltaE94, LabColor(50, 0, 0), LabColor(50, 10, 0), {0, -10, 0}, 10},
      // Geometric mean chroma 20: S_C = 1.9.
      {kZtDeltaE94, LabColor(50, 10, 0), LabColor(50, 40, 0), {0, -30 / 1.9, 0}, 30 / 1.9},
      {kZtDeltaDensity,
       ZtVector(4, DENS, 1.0, 0, 0, 0),
       ZtVector(4, DENS, 0.0, 0, 0, 0),
       {-0.9, 0, 0, 0},
       0.9},
      {kZtDeltaSort,
       ZtVector(3, XYZ, 50, 50, 50),
       ZtVector(3, XYZ, 40, 50, 60),
       {std::sqrt(200.0) + 20},
       std::sqrt(200.0) + 20},
      {kZtDeltaRaw, ZtVector(2, 0, 5.0, 1.0), ZtVector(2, 0, 1.0, 4.0), {4, -3}, 5},
      {kZtDeltaXYZ,
       ZtVector(3, XYZ, 50, 50, 50),
       ZtVector(3, XYZ, 40, 50, 60),
       {10, 0, -10},
       std::sqrt(200.0)},
      {kZtDeltaRGB,
       ZtVector(3, RGB, 200, 100, 0),
       ZtVector(3, RGB, 100, 100, 50),
       {100, 0, -50},
       std::sqrt(12500.0)},
  };
  for (const Case& c : cases) {
    const ZtColorDifference diff(c.mode);
    SCOPED_TRACE(ZtColorDifference::Name(c.mode));
    ExpectVector(diff.Difference(c.a, c.b), c.diff, 1e-6);
    // The distance is the length of the difference vector whatever its signs: the raw row has 4
    // and -3 and so 5.
    EXPECT_NEAR(diff.Delta(c.a, c.b), c.delta, 1e-6);
  }
}

TEST(ZtColorDifferenceTest, AutoUsesLChForCIEAndRawOtherwise) {
  const ZtColorDifference autoDiff(kZtDeltaAuto);
  ExpectVector(autoDiff.Difference(LabColor(50, 0, 20), LabColor(50, 20, 0)), {0, 0, std::sqrt(800.0)});
  ExpectVector(autoDiff.Difference(ZtVector(3, RGB, 10, 20, 30), ZtVector(3, RGB, 5, 20, 40)), {5, 0, -10});
  // The colour with fewer values is brought to the other's type.
  const ZtVector d = autoDiff.Difference(ZtVector(3, RGB, 0, 0, 0), ZtVector(4, CMYK, 0.0, 0, 0, 0));
  // RGB has three values and CMYK four, so the comparison is made with four components.
  EXPECT_EQ(d.GetDim(), 4);
}

TEST(ZtColorDifferenceTest, DinFormulasKnownPoints) {
  // DIN99 of a neutral colour: only L changes.
  ExpectVector(Lab2Lab99(LabColor(50, 0, 0)), {105.51 * std::log(1 + 0.0158 * 50), 0, 0});
  // A negative lightness is passed on as it is. The logarithm in the formula would turn -5 into
  // about -8.7.
  ExpectVector(Lab2Lab99(LabColor(-5, 0, 0)), {-5, 0, 0});
  // DIN99d of the white it is taken against: L 100, no chroma.
  const ZtVector white(3, XYZ, 96.42, 100.0, 82.49);
  ExpectVector(XYZ2Lab99d(white, white), {100, 0, 0}, 1e-9);
  // DIN99 compresses large chroma differences compared with CIE76.
  const ZtVector a = LabColor(50, 60, 0), b = LabColor(50, 80, 0);
  // CIE76 sees the full 20 units between a = 60 and a = 80, so the DIN results have to stay below
  // that.
  EXPECT_LT(Delta(kZtDeltaE99, a, b), Delta(kZtDeltaE76, a, b));
  EXPECT_LT(Delta(kZtDeltaE99d, a, b), Delta(kZtDeltaE76, a, b));
  EXPECT_GT(Delta(kZtDeltaE94Kuehni, a, b), 0);
}

TEST(ZtColorDifferenceTest, LcsFormulasSignsAndParameterSets) {
  const ZtVector a = LcsColor(50, 10, 0), b = LcsColor(50, 0, 10);
  // After the Lcs correction: x1 = 13, y1 = 0, x2 = 0, y2 = 8.
  ExpectVector(ZtColorDifference().DifferenceDeltaTest(a, b), {0, 4.261977415221123, -std::sqrt(208.0)});
  // Swapping the colours turns both signs round. The hue term is 2 * sqrt(13 * 8) * sin(45), which
  // is the root of 208, and it is negative when the first colour has the smaller hue.
  ExpectVector(ZtColorDifference().DifferenceDeltaTest(b, a), {0, -4.261977415221123, std::sqrt(208.0)});

  ExpectVector(ZtColorDifference(kZtDeltaPerceptual).Difference(a, b),
               {0, 3.317258885273061, -std::sqrt(208.0)});
  // Mode 27 is run straight after the perceptual mode and repeats its chroma value 3.317. After
  // the saturation mode below, the same call gives 4.888, so these lines must stay in this order.
  ExpectVector(ZtColorDifference(kZtDeltaTest).Difference(a, b), {0, 3.317258885273061, -std::sqrt(208.0)});
  ExpectVector(ZtColorDifference(kZtDeltaSaturation).Difference(a, b),
               {0, 4.888021773553792, -std::sqrt(208.0)});
  // Mode 27 keeps the set the last Lcs call chose, whatever object made it.
  ExpectVector(ZtColorDifference(kZtDeltaTest).Difference(a, b), {0, 4.888021773553792, -std::sqrt(208.0)});
  EXPECT_DOUBLE_EQ(Delta(kZtDeltaLcsV2, a, b), Delta(kZtDeltaPerceptual, a, b));
  // The parameter set in force now is one left by the comparison above, whose two modes agree on
  // these colours, so mode 27 must give the same distance again.
  EXPECT_DOUBLE_EQ(Delta(kZtDeltaTest, a, b), Delta(kZtDeltaPerceptual, a, b));

  // The first colour is lighter and has more chroma, so both components are positive. With the
  // colours swapped they must have the same size and the opposite sign.
  const ZtVector v1 = ZtColorDifference(kZtDeltaLcsV1).Difference(LcsColor(60, 10, 0), LcsColor(50, 2, 0));
  EXPECT_GT(v1[0], 0);
  EXPECT_GT(v1[1], 0);
  const ZtVector v1r = ZtColorDifference(kZtDeltaLcsV1).Difference(LcsColor(50, 2, 0), LcsColor(60, 10, 0));
  EXPECT_NEAR(v1r[0], -v1[0], 1e-12);
  EXPECT_NEAR(v1r[1], -v1[1], 1e-12);
}

TEST(ZtColorDifferenceTest, OlderLcsTuningWhenSwitchedOn) {
  const ZtVector a = LcsColor(50, 10, 0), b = LcsColor(50, 0, 10);
  const ZtVector c = LcsColor(60, 10, 0), d = LcsColor(50, 2, 0);
  // Both values are taken before the switch is turned on, as they are the baseline for what the
  // older tuning changes and what it leaves alone.
  const double v1New = Delta(kZtDeltaLcsV1, c, d);
  const double de2000 = Delta(kZtDeltaE2000, c, d);
  // The switch is static and reaches objects made later, including those of other tests in the
  // same process, which is why it is turned off again below.
  ZtColorDifference::SetOlderLcsTuning(true);
  // The start set of the older tuning, for mode 27 too.
  EXPECT_NEAR(ZtColorDifference(kZtDeltaTest).Difference(a, b)[1], 3.7956257159874887, 1e-9);
  EXPECT_NEAR(ZtColorDifference(kZtDeltaPerceptual).Difference(a, b)[1], 3.7956257159874887, 1e-9);
  const double v1Old = Delta(kZtDeltaLcsV1, c, d);
  EXPECT_NE(v1Old, v1New);
  // The tuning belongs to the Lcs formulas, so CIEDE2000 has to give exactly the same number as
  // before.
  EXPECT_EQ(Delta(kZtDeltaE2000, c, d), de2000);
  ZtColorDifference::SetOlderLcsTuning(false);
  EXPECT_FALSE(ZtColorDifference::GetOlderLcsTuning());
  EXPECT_EQ(Delta(kZtDeltaLcsV1, c, d), v1New);
  // Turning the switch off brings back the newer start set too. Otherwise mode 27 would still use
  // what the perceptual call left behind under the older tuning.
  EXPECT_NEAR(ZtColorDifference(kZtDeltaTest).Difference(a, b)[1], 3.317258885273061, 1e-9);
}

TEST(ZtColorDifferenceTest, MetamerismSeesIlluminantChange) {
  const ZtColorDifference meta(kZtDeltaMetamerism);
  EXPECT_EQ(meta.Difference(LabColor(50, 10, 10), LabColor(40, 10, 10)).GetDim(), 3);
  // Two spectra of one D65 colour rarely match under A as well.
  ZtVector flat(36, Remission), bumpy(36, Remission);
  for (int i = 0; i < 36; ++i) {
    flat[i] = 0.5;
    // The sine term keeps the values between 0.2 and 0.8, so the spectrum stays a possible
    // remission.
    bumpy[i] = 0.5 + 0.3 * std::sin(i * 0.7);
  }
  EXPECT_GT(meta.Delta(flat, bumpy), 0);
}

TEST(ZtColorDifferenceTest, NamesAndBestSpaces) {
  // Valid modes run from 0 to 28. The value -1 has a name of its own, and the first number past
  // the end gets another.
  EXPECT_STREQ(ZtColorDifference::Name(-1), "Undefined");
  EXPECT_STREQ(ZtColorDifference::Name(29), "Unknown");
  EXPECT_STREQ(ZtColorDifference::Name(28), "Metamerism (D65/A)");
  EXPECT_EQ(ZtColorDifference::NameToMode("DeltaE-2000"), kZtDeltaE2000);
  // Names are compared with regard to case, so the lower case spelling is not found.
  EXPECT_EQ(ZtColorDifference::NameToMode("deltae-2000"), kZtDeltaUndefined);
  EXPECT_EQ(ZtColorDifference::NameToMode(nullptr), kZtDeltaUndefined);
  // Going from mode to name and back must return the same mode, which also requires that no two
  // modes share a name.
  for (int m = 0; m <= kZtDeltaMetamerism; ++m)
    EXPECT_EQ(ZtColorDifference::NameToMode(ZtColorDifference::Name(m)), m);

  struct Best {
    eZtColorDifference mode;
    unsigned long given, best;
  };
  // A mode keeps the given space if it can work in it and otherwise names its own: the chroma mode
  // stays in LCh but sends RGB to Lab. The automatic, raw and undefined rows return the type they
  // are given.
  const Best table[] = {
      {kZtDeltaAuto, CMYK, CMYK},
      {kZtDeltaRaw, RGB, RGB},
      {kZtDeltaSort, XYZ, XYZ},
      {kZtDeltaC, LCh, LCh},
      {kZtDeltaC, RGB, Lab},
      {kZtDeltaH, Lab, Lab},
      {kZtDeltaE2000, RGB, Lab},
      {kZtDeltaLCh, RGB, LCh},
      {kZtDeltaJCh, RGB, JCh},
      {kZtDeltaTest, RGB, Lcs},
      {kZtDeltaDensity, CMYK, Density},
      {kZtDeltaMetamerism, XYZ, Remission},
      {kZtDeltaUndefined, RGB, RGB},
      {kZtDeltaXYZ, Lab, XYZ},
      {kZtDeltaRGB, Lab, RGB},
  };
  for (const Best& b : table)
    EXPECT_EQ(ZtColorDifference(b.mode).BestColorSpace(b.given), b.best) << ZtColorDifference::Name(b.mode);
}

TEST(ZtColorDifferenceTest, Matrices) {
  ZtMatrix a(3, 2, Lab), b(3, 2, Lab);
  a.SetColVector(0, LabColor(50, 10, 10));
  b.SetColVector(0, LabColor(40, 10, 10));
  a.SetColVector(1, LabColor(50, 0, 20));
  b.SetColVector(1, LabColor(50, 20, 0));
  const ZtColorDifference lch(kZtDeltaLCh);
  const ZtMatrix d = lch.DifferenceMatrix(a, b);
  // The size is asserted before single elements are read, since a smaller matrix would make those
  // reads invalid.
  ASSERT_EQ(d.Height(), 3);
  ASSERT_EQ(d.Width(), 2);
  EXPECT_NEAR(d(0, 0), 10, 1e-12);
  // Row 2 is the hue component and column 1 the second pair, the one with 90 degrees between its
  // colours. Column 0 differs in lightness alone, 50 - 40 = 10.
  EXPECT_NEAR(d(2, 1), std::sqrt(800.0), 1e-9);
  ExpectVector(lch.DeltaMatrix(a, b), {10, std::sqrt(800.0)});
  // The height follows the mode's result, not the colours'.
  EXPECT_EQ(ZtColorDifference(kZtDeltaL).DifferenceMatrix(a, b).Height(), 1);
}

using ZtColorDifferenceQuietTest = zttest::QuietTest;

TEST_F(ZtColorDifferenceQuietTest, BadInput) {
  const ZtVector a = LabColor(50, 0, 0);
  for (int m : {-1, 29, 1000}) {
    // Making an object with a mode outside the range raises nothing. The error comes when
    // Difference or Delta is called.
    const ZtColorDifference diff(static_cast<eZtColorDifference>(m));
    EXPECT_ZT_ERROR(diff.Difference(a, a), ZtErr::ArgErr);
    EXPECT_ZT_ERROR(diff.Delta(a, a), ZtErr::ArgErr);
  }
  const ZtColorDifference diff(kZtDeltaE76);
  ZtMatrix two(3, 2, Lab), one(3, 1, Lab), none;
  EXPECT_ZT_ERROR(diff.DifferenceMatrix(none, two), ZtErr::IndexError);
  EXPECT_ZT_ERROR(diff.DifferenceMatrix(two, one), ZtErr::IndexError);
  EXPECT_ZT_ERROR(diff.DeltaMatrix(two, one), ZtErr::IndexError);
  // An empty first matrix is treated differently here: DeltaMatrix returns an empty vector, while
  // DifferenceMatrix above reports an index error for the same arguments.
  EXPECT_EQ(diff.DeltaMatrix(none, two).GetDim(), 0);
  // A colour that cannot reach Lab: the conversion's error passes through.
  EXPECT_ZT_ERROR(diff.Delta(ZtVector(3, ZtSig("zzzz"), 1.0, 2.0, 3.0), a), ZtErr::WrongDataType);
}

}  // namespace ztcolordifference_test
