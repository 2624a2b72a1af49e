#include "ZtModels/ZtCompressionTrafoBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcompressiontrafobase_test {

using zttest::VectorNear;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

double Sum(const ZtVector& v) {
  return v[0] + v[1] + v[2];
}

// a + f (b - a), typed XYZ.
ZtVector Mix(const ZtVector& a, const ZtVector& b, double f) {
  ZtVector r = XYZ(0, 0, 0);
  for (int i = 0; i < 3; ++i) r[i] = a[i] + f * (b[i] - a[i]);
  return r;
}

struct Media {
  ZtVector srcBlack, srcWhite, dstBlack, dstWhite;
};

// A source medium with a black off the grey axis into a darker destination.
const Media kMedia = {XYZ(2.0, 2.1, 1.7), XYZ(95.05, 100, 108.9), XYZ(0.3, 0.34, 0.32), D50XYZ()};

// The rendering of a code made as the profile code makes it, its points set.
std::unique_ptr<ZtXYZTrafoBase, void (*)(ZtXYZTrafoBase*)> Make(int code, long options, const Media& m) {
  ZtXYZTrafoBase* t = ZtXYZTrafoBase::New(code, options);
  t->Init(m.srcBlack, m.srcWhite, m.dstBlack, m.dstWhite);
  return {t, [](ZtXYZTrafoBase* p) { p->Delete(); }};
}

constexpr int kCompressionCodes[] = {0, 2, 13, 14, 15, 16, 26, 27, 28, 30};

// The y of a cubic Bezier curve at a given x: of the parameters where x(t)
// reaches it, the one nearest to 1/2, found by scanning and bisection.
double BezierY(const double (&px)[4], const double (&py)[4], double x) {
  auto at = [](const double(&p)[4], double t) {
    const double u = 1 - t;
    return u * u * u * p[0] + 3 * t * u * u * p[1] + 3 * t * t * u * p[2] + t * t * t * p[3];
  };
  double best = -1;
  const int steps = 4000;
  for (int k = 0; k < steps; ++k) {
    double lo = double(k) / steps, hi = double(k + 1) / steps;
    double flo = at(px, lo) - x, fhi = at(px, hi) - x;
    if (flo == 0) hi = lo;
    if (flo * fhi > 0) continue;
    for (int n = 0; n < 60 && hi > lo; ++n) {
      const double mid = (lo + hi) / 2;
      if ((at(px, mid) - x) * flo > 0) {
        lo = mid;
        flo = at(px, lo) - x;
      } else {
        hi = mid;
      }
    }
    const double t = (lo + hi) / 2;
    if (best < 0 || std::fabs(t - 0.5) < std::fabs(best - 0.5)) best = t;
  }
  return at(py, best);
}

double SignedPow(double u, double p) {
  return u < 0 ? -std::pow(-u, p) : std::pow(u, p);
}

// The share of the common range an end of the absolute compression bends
// over, before it is held to its limits.
struct Fractions {
  double black[3], white[3];
};

// The absolute compression from its definition, without neutral blacks: the
// source scaled to matching black-plus-white sums and expanded by its power,
// the common range kept on the diagonal with Bezier ends, the destination's
// inverse power.
ZtVector AbsoluteCompression(const ZtVector& c, const Media& m, Fractions* raw = nullptr) {
  const double ps = 1 + 3.5 * Sum(m.srcBlack) / Sum(m.srcWhite);
  const double pd = 1 + 3.5 * Sum(m.dstBlack) / Sum(m.dstWhite);
  const double t = (Sum(m.dstWhite) + Sum(m.dstBlack)) / (Sum(m.srcWhite) + Sum(m.srcBlack));
  ZtVector out = XYZ(0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    const double b = t * m.srcBlack[i], w = t * m.srcWhite[i], bd = m.dstBlack[i], wd = m.dstWhite[i];
    double x = t * c[i];
    x = b + SignedPow((x - b) / (w - b), ps) * (w - b);
    const double lo = std::max(b, bd), hi = std::min(w, wd), mid = (lo + hi) / 2, r = hi - lo;
    const double blackRaw = std::fabs(b - bd) / r, whiteRaw = std::fabs(w - wd) / r;
    if (raw) {
      raw->black[i] = blackRaw;
      raw->white[i] = whiteRaw;
    }
    if (b < x && x < w) {
      if (x < mid) {
        const double a = std::clamp(blackRaw, 1.0 / 12, 1.0 / 6);
        const double c1 = lo + a * r, c2 = lo + 2 * a * r;
        x = BezierY({b, c1, c2, mid}, {bd, c1, c2, mid}, x);
      } else {
        const double a = std::clamp(whiteRaw, 0.2, 0.4);
        const double c1 = hi - 2 * a * r, c2 = hi - a * r;
        x = BezierY({mid, c1, c2, w}, {mid, c1, c2, wd}, x);
      }
    } else {
      x = bd + (x - b) / (w - b) * (wd - bd);
    }
    out[i] = bd + SignedPow((x - bd) / (wd - bd), 1 / pd) * (wd - bd);
  }
  return out;
}

// The relative compression from its definition, without neutral blacks.
ZtVector RelativeCompression(const ZtVector& c, const Media& m) {
  ZtVector out = XYZ(0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    const double b = m.srcBlack[i], w = m.srcWhite[i], bd = m.dstBlack[i], wd = m.dstWhite[i];
    if (b < c[i] && c[i] < w) {
      const double s = (wd - bd) / (w - b);
      const double ax = s <= 1 ? 0.2 : 0.2 / s, ay = s <= 1 ? 0.2 * s : 0.2;
      out[i] = bd + BezierY({0, ax, 0.2, 1}, {0, ay, 0.2, 1}, (c[i] - b) / (w - b)) * (wd - bd);
    } else {
      out[i] = bd + (c[i] - b) / (w - b) * (wd - bd);
    }
  }
  return out;
}

// Cone signals (CAT02) of a colour, and back.
ZtVector ToCones(const ZtVector& xyz) {
  return XYZ2CAT02() * xyz;
}

ZtVector FromCones(const ZtMatrix& inverse, const ZtVector& cones) {
  ZtVector x = inverse * cones;
  x.SetType(ZtSpace::XYZ);
  return x;
}

// The cone compressions from their definitions, without neutral blacks: r,
// the cone signals relative to the source black and white, mapped by f onto
// the destination's.
template <class F>
ZtVector ConeCompression(const ZtVector& c, const Media& m, const ZtMatrix& inverse, F&& f) {
  const ZtVector sb = ToCones(m.srcBlack), sw = ToCones(m.srcWhite), db = ToCones(m.dstBlack),
                 dw = ToCones(m.dstWhite), x = ToCones(c);
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = (x[i] - sb[i]) / (sw[i] - sb[i]);
  f(r);
  ZtVector out = XYZ(0, 0, 0);
  for (int i = 0; i < 3; ++i) out[i] = db[i] + r[i] * (dw[i] - db[i]);
  return FromCones(inverse, out);
}

ZtVector PerceptualCompression(const ZtVector& c, const Media& m) {
  const double q =
      (1 + 2.5 * Sum(m.srcBlack) / Sum(m.srcWhite)) / (1 + 2.5 * Sum(m.dstBlack) / Sum(m.dstWhite));
  const double y = std::pow(0.3, q);
  const double a = (0.3 - 1) * y / (0.3 * (y - 1));  // the symmetric curve through (0.3, 0.3^q)
  return ConeCompression(c, m, !XYZ2CAT02(), [a](double* r) {
    const double x = r[1];
    const double k = x <= 0 ? a : x >= 1 ? (a + x - 1) / (a * x) : a / ((a - 1) * x + 1);
    for (int i = 0; i < 3; ++i) {
      r[i] *= k;
      if (r[i] < 0) r[i] /= 1 - 50 * r[i];
    }
  });
}

ZtVector TestCompression(const ZtVector& c, const Media& m) {
  const double p = (1 + 2 * Sum(m.srcBlack) / Sum(m.srcWhite)) / (1 + 2 * Sum(m.dstBlack) / Sum(m.dstWhite));
  return ConeCompression(c, m, CAT022XYZ(), [p](double* r) {
    for (int i = 0; i < 3; ++i) r[i] = r[i] >= 0 ? std::pow(r[i], p) : -std::pow(-r[i], p) / (1 - 25 * r[i]);
  });
}

const ZtVector kColours[] = {XYZ(3, 3.2, 2.8), XYZ(10, 8, 25),  XYZ(20, 21, 22),
                             XYZ(45, 30, 12),  XYZ(60, 70, 40), XYZ(88, 93, 100)};

TEST(ZtCompressionTrafoBaseTest, EqualMediaLeaveColoursBetweenBlackAndWhiteAsTheyAre) {
  const Media equal = {XYZ(1.0, 1.1, 0.9), D50XYZ(), XYZ(1.0, 1.1, 0.9), D50XYZ()};
  for (int code : kCompressionCodes) {
    for (long options : {0L, 1L}) {
      auto trafo = Make(code, options, equal);
      for (const ZtVector& c : kColours)
        EXPECT_TRUE(VectorNear(trafo->Transform(c), c, 1e-9))
            << code << " options " << options << " " << c[1];
    }
  }
}

TEST(ZtCompressionTrafoBaseTest, BlackAndWhiteLandOnTheDestinationsWithAndWithoutNeutralBlacks) {
  struct Case {
    int code;
    bool black, white;  // maps the source black (white) onto the destination's
  };
  const Case cases[] = {{0, true, true},   {2, true, true},  {14, true, true},
                        {15, true, true},  {16, true, true}, {26, true, false},
                        {27, false, true}, {28, true, true}, {30, true, true}};
  for (const Case& c : cases) {
    for (long options : {0L, 1L}) {
      auto trafo = Make(c.code, options, kMedia);
      const ZtVector black = trafo->Transform(kMedia.srcBlack), white = trafo->Transform(kMedia.srcWhite);
      EXPECT_EQ(VectorNear(black, kMedia.dstBlack, 1e-9), c.black) << c.code << " options " << options;
      EXPECT_EQ(VectorNear(white, kMedia.dstWhite, 1e-9), c.white) << c.code << " options " << options;
      EXPECT_EQ(black.GetType(), ZtSpace::XYZ);
    }
  }
}

TEST(ZtCompressionTrafoBaseTest, MinimumCompressionShiftsOnlyNearBlackAndWhite) {
  // Options 0: the real blacks, no black shift. A grey at position d of the
  // source range in every channel moves by a share of the black difference
  // (black switch) or of the white difference (white switch).
  const Media m = {XYZ(2, 2, 2), D50XYZ(), XYZ(0.5, 0.6, 0.4), XYZ(90, 95, 75)};
  struct Case {
    int code;
    double d, blackShare, whiteShare;
  };
  const Case cases[] = {
      {26, -0.5, 1 / 1.25, 0}, {26, 0, 1, 0},      {26, 0.05, 0.5, 0}, {26, 0.1, 0, 0},     {26, 0.5, 0, 0},
      {26, 2, 0, 0},           {27, 0, 0, 0},      {27, 0.6, 0, 0},    {27, 0.8, 0, 0.375}, {27, 1, 0, 1},
      {27, 2, 0, 2},           {28, 0.05, 0.5, 0}, {28, 2, 0, 2},      {28, 0.3, 0, 0},
  };
  for (const Case& c : cases) {
    auto trafo = Make(c.code, 0, m);
    const ZtVector in = Mix(m.srcBlack, m.srcWhite, c.d);
    ZtVector expected = in;
    for (int i = 0; i < 3; ++i)
      expected[i] +=
          c.blackShare * (m.dstBlack[i] - m.srcBlack[i]) + c.whiteShare * (m.dstWhite[i] - m.srcWhite[i]);
    EXPECT_TRUE(VectorNear(trafo->Transform(in), expected, 1e-9)) << c.code << " d " << c.d;
  }
  // With neutral blacks the source black is first moved onto the grey axis,
  // so a dark colour lands elsewhere.
  const ZtVector dark = Mix(m.srcBlack, m.srcWhite, 0.03);
  EXPECT_FALSE(VectorNear(Make(26, 1, m)->Transform(dark), Make(26, 0, m)->Transform(dark), 1e-3));
}

TEST(ZtCompressionTrafoBaseTest, AbsoluteCompressionBendsEndsOverHeldFractionsOfTheCommonRange) {
  struct Case {
    const char* what;
    Media media;
    bool blackRaised, blackCut, whiteRaised, whiteCut;  // of the fractions in every channel
  };
  const Case cases[] = {
      {"black raised to 1/12, white raised to 0.2",
       {XYZ(0.8, 0.85, 0.7), D50XYZ(), XYZ(0.6, 0.62, 0.5), XYZ(95, 99, 82)},
       true,
       false,
       true,
       false},
      {"black cut to 1/6, white cut to 0.4",
       {XYZ(33.7, 35, 28.9), D50XYZ(), XYZ(0.3, 0.3, 0.25), XYZ(55, 57, 47)},
       false,
       true,
       false,
       true},
      {"real media", kMedia, false, false, false, false},
  };
  for (const Case& c : cases) {
    Fractions raw;
    AbsoluteCompression(c.media.srcWhite, c.media, &raw);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(!c.blackRaised || raw.black[i] < 1.0 / 12) << c.what << " " << raw.black[i];
      EXPECT_TRUE(!c.blackCut || raw.black[i] > 1.0 / 6) << c.what << " " << raw.black[i];
      EXPECT_TRUE(!c.whiteRaised || raw.white[i] < 0.2) << c.what << " " << raw.white[i];
      EXPECT_TRUE(!c.whiteCut || raw.white[i] > 0.4) << c.what << " " << raw.white[i];
    }
    auto trafo = Make(16, 0, c.media);
    // A black end held to 1/6 has evenly spaced control points, so its x is
    // linear in the curve parameter; the curve's cubic solver then loses up
    // to 1e-7 of the range (measured), a few 1e-6 in XYZ.
    const double tolerance = 1e-5;
    for (double f : {-0.05, 0.01, 0.05, 0.15, 0.3, 0.5, 0.7, 0.85, 0.97, 1.1}) {
      const ZtVector in = Mix(c.media.srcBlack, c.media.srcWhite, f);
      EXPECT_TRUE(VectorNear(trafo->Transform(in), AbsoluteCompression(in, c.media), tolerance))
          << c.what << " " << f;
    }
    for (const ZtVector& in : kColours)
      EXPECT_TRUE(VectorNear(trafo->Transform(in), AbsoluteCompression(in, c.media), tolerance))
          << c.what << " " << in[1];
  }
}

TEST(ZtCompressionTrafoBaseTest, RelativeCompressionCurvesTheRangeAndIsLinearOutsideIt) {
  for (const ZtVector& in : kColours) {
    EXPECT_TRUE(VectorNear(Make(15, 0, kMedia)->Transform(in), RelativeCompression(in, kMedia), 1e-7))
        << in[1];
  }
  // Outside the source range, and exactly on its ends (strict tests), the
  // linear map.
  auto trafo = Make(15, 0, kMedia);
  for (double f : {-0.2, 0.0, 1.0, 1.3}) {
    const ZtVector in = Mix(kMedia.srcBlack, kMedia.srcWhite, f);
    EXPECT_TRUE(VectorNear(trafo->Transform(in), Mix(kMedia.dstBlack, kMedia.dstWhite, f), 1e-9)) << f;
  }
  // On the ends the absolute compression takes its linear branch as well.
  auto absolute = Make(16, 0, kMedia);
  EXPECT_TRUE(VectorNear(absolute->Transform(kMedia.srcBlack), kMedia.dstBlack, 1e-12));
  EXPECT_TRUE(VectorNear(absolute->Transform(kMedia.srcWhite), kMedia.dstWhite, 1e-9));
}

TEST(ZtCompressionTrafoBaseTest, ConeCompressionsFollowTheirDefinitions) {
  const ZtVector belowBlack = Mix(kMedia.srcBlack, kMedia.srcWhite, -0.01);
  auto perceptual = Make(0, 0, kMedia);
  auto test = Make(30, 0, kMedia);
  for (const ZtVector& in : kColours) {
    EXPECT_TRUE(VectorNear(perceptual->Transform(in), PerceptualCompression(in, kMedia), 1e-9)) << in[1];
    EXPECT_TRUE(VectorNear(test->Transform(in), TestCompression(in, kMedia), 1e-9)) << in[1];
  }
  EXPECT_TRUE(VectorNear(perceptual->Transform(belowBlack), PerceptualCompression(belowBlack, kMedia), 1e-9));
  // Below the source black the test compression stays below the destination
  // black, the distance shrunk by 1 / (1 - 25 t).
  const ZtVector out = test->Transform(belowBlack);
  EXPECT_TRUE(VectorNear(out, TestCompression(belowBlack, kMedia), 1e-9));
  const ZtVector cones = ToCones(out), dstBlack = ToCones(kMedia.dstBlack);
  for (int i = 0; i < 3; ++i) EXPECT_LT(cones[i], dstBlack[i]) << i;
}

TEST(ZtCompressionTrafoBaseTest, PerceptualCompressionOfEqualBlackRatiosIsLinearInConeSpace) {
  // q = 1: the tone curve passes through (0.3, 0.3), its factor is 1 for
  // every colour, and greys map linearly from black to black.
  ZtVector srcBlack = kMedia.srcWhite, dstBlack = D50XYZ();
  srcBlack *= 0.01;
  dstBlack *= 0.01;
  const Media m = {srcBlack, kMedia.srcWhite, dstBlack, D50XYZ()};
  ZtPercCompressionTrafo trafo(1);
  trafo.Init(m.srcBlack, m.srcWhite, m.dstBlack, m.dstWhite);
  for (double f : {0.0, 0.2, 0.7, 1.0})
    EXPECT_TRUE(VectorNear(trafo.Transform(Mix(srcBlack, m.srcWhite, f)), Mix(dstBlack, D50XYZ(), f), 1e-9))
        << f;
  for (double r : {-0.5, 0.0, 0.3, 0.9, 1.5}) EXPECT_NEAR(trafo.GetCurve().x2factor(r), 1.0, 1e-12) << r;
}

TEST(ZtCompressionTrafoBaseTest, MatricesOfXYZGiveWhatEachColourGives) {
  ZtMatrix colours(3, 6, ZtSpace::XYZ);
  for (int k = 0; k < 6; ++k) colours.SetColVector(k, kColours[k]);
  for (int code : kCompressionCodes) {
    auto trafo = Make(code, 1, kMedia);
    const ZtMatrix out = trafo->TransformMatrix(colours, nullptr);
    ASSERT_EQ(out.Width(), 6);
    EXPECT_EQ(out.GetType(), ZtSpace::XYZ);
    for (int k = 0; k < 6; ++k)
      EXPECT_TRUE(VectorNear(out.GetColVector(k), trafo->Transform(kColours[k]), 0)) << code;
  }
}

TEST(ZtCompressionTrafoBaseTest, AWhiteChannelOnItsBlackGivesFiniteResults) {
  // Source white and black share Z = 0: that channel has no range to scale.
  const Media flat = {XYZ(0.5, 0.5, 0), XYZ(90, 100, 0), XYZ(0.2, 0.2, 0.2), D50XYZ()};
  for (int code : kCompressionCodes) {
    for (long options : {0L, 1L}) {
      auto trafo = Make(code, options, flat);
      for (const ZtVector& c : {XYZ(40, 50, 3), XYZ(0, 0, 0), XYZ(90, 100, 0)}) {
        const ZtVector out = trafo->Transform(c);
        for (int i = 0; i < 3; ++i)
          EXPECT_TRUE(std::isfinite(out[i])) << code << " options " << options << " " << i;
      }
    }
  }
}

class ZtCompressionTrafoBaseErrorTest : public zttest::QuietTest {};

TEST_F(ZtCompressionTrafoBaseErrorTest, UntypedColoursOfAnotherSizeAreRefused) {
  // Untyped values count as XYZ; four of them are no XYZ colour.
  const ZtVector four(4, 0, 20.0, 21.0, 22.0, 1.0);
  for (int code : kCompressionCodes)
    EXPECT_ZT_ERROR(Make(code, 1, kMedia)->Transform(four), ZtErr::DimMismatch) << code;
  EXPECT_ZT_ERROR(Make(10, 1, kMedia)->Transform(four), ZtErr::DimMismatch);
}

}  // namespace ztcompressiontrafobase_test
