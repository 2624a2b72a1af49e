/*
 * Checks how CMY colours are split into CMYK inks and joined back again by separations that differ
 * in how they choose black. CalcBlack picks the black, CalcCMY2CMYK fits the other three inks to
 * it, and CMY2CMYK adds the black point and the ink total on top; the Calc functions are tested
 * alone as well as through the full conversion. Objects come from the factory through Make, which
 * ties their release to a scope, or are built directly on the stack. Random tests use fixed seeds
 * and check properties instead of listed results. The last test compares a learned black with that
 * of an installed printer profile.
 */
#include "ZtGamut/ZtColorSeparation.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolorseparation_test {

using namespace ZtSpace;
using zttest::Vec;
using zttest::VectorNear;

ZtVector Cmyk(double c, double m, double y, double k) {
  return ZtVector(4, CMYK, c, m, y, k);
}

ZtVector Cmy(double c, double m, double y) {
  return ZtVector(3, CMY, c, m, y);
}

// The caller's one reference, released at the end of the scope.
struct Released {
  void operator()(ZtColorSeparationBase* s) const { s->Delete(); }
};
using SeparationPtr = std::unique_ptr<ZtColorSeparationBase, Released>;

// The meaning of p1 and p2 depends on the name: the GCR names read them as black start and black
// width, while "PreferK" reads p1 as the preferred black. A name that New refuses raises an error
// before any pointer exists.
SeparationPtr Make(const char* name, const ZtVector& bp, double p1, double p2, double total) {
  return SeparationPtr(ZtColorSeparationBase::New(name, bp, p1, p2, total));
}

// This is also what an empty black point stands for. Together with a total of 400 it leaves the
// plain ink model, with neither rescaling nor clipping.
const ZtVector kBlack = Cmyk(100, 100, 100, 100);

struct FactoryCase {
  const char* name;
  double amount;  // of a GCR separation; 0 for the others
  // Checked in both directions: true demands a ZtSmoothSeparation, false forbids one.
  bool smooth;
};

TEST(ZtColorSeparationTest, FactoryMakesTheNamedGCRStrategies) {
  // A number in place of a name is taken as the GCR amount, and its sign picks the variant: "2.5"
  // gives an unsmoothed 2.5, while "-1.5" gives 1.5 with smoothing. A decimal comma is accepted,
  // so "0,5" means 0.5.
  const FactoryCase cases[] = {{"UCR", 3, false},         {"GCR", 2, false},        {"GCR2", 1.5, false},
                               {"GCRMax", 1, false},      {"UCRSmooth", 3, true},   {"GCRSmooth", 2, true},
                               {"GCR2Smooth", 1.5, true}, {"GCRMaxSmooth", 1, true}, {"Auto", 2, true},
                               {"2.5", 2.5, false},       {"-1.5", 1.5, true},      {"0,5", 0.5, false}};
  for (const FactoryCase& c : cases) {
    SeparationPtr s = Make(c.name, kBlack, 10, 60, 320);
    auto* gcr = dynamic_cast<ZtGCRSeparation*>(s.get());
    ASSERT_NE(gcr, nullptr) << c.name;
    EXPECT_EQ(dynamic_cast<ZtSmoothSeparation*>(s.get()) != nullptr, c.smooth) << c.name;
    EXPECT_DOUBLE_EQ(gcr->GetGCR(), c.amount) << c.name;
    EXPECT_DOUBLE_EQ(gcr->GetBlackStart(), 10) << c.name;
    EXPECT_DOUBLE_EQ(gcr->GetBlackWidth(), 60) << c.name;
    double total = 0;
    gcr->GetBlackPoint(total);
    EXPECT_DOUBLE_EQ(total, 320) << c.name;
    EXPECT_TRUE(gcr->HasInkLimit()) << c.name;
  }
}

TEST(ZtColorSeparationTest, FactoryMakesTheOtherStrategies) {
  // The temporary SeparationPtr lives until the end of the full expression, so the cast pointer is
  // still valid when it is compared. The "PreferK" object below is read again later and therefore
  // needs a named owner.
  EXPECT_NE(dynamic_cast<ZtLinearKSeparation*>(Make("LinK", kBlack, 10, 60, 320).get()), nullptr);
  EXPECT_NE(dynamic_cast<ZtMaxKSeparation*>(Make("MaxK", kBlack, 10, 60, 320).get()), nullptr);
  EXPECT_NE(dynamic_cast<ZtMuchKSeparation*>(Make("MuchK", kBlack, 10, 60, 320).get()), nullptr);
  SeparationPtr prefer = Make("PreferK", kBlack, 40, 60, 320);
  ASSERT_NE(dynamic_cast<ZtPreferKSeparation*>(prefer.get()), nullptr);
  EXPECT_DOUBLE_EQ(dynamic_cast<ZtPreferKSeparation*>(prefer.get())->GetPreferBlack(), 40);
  for (const char* plain : {"", "InkLimit"}) {
    SeparationPtr s = Make(plain, kBlack, 0, 0, 320);
    // typeid demands exactly this class, where dynamic_cast would also accept one derived from it.
    EXPECT_EQ(typeid(*s), typeid(ZtInkLimitSeparation)) << plain;
  }
  // "NoK" and "FullUCR" ignore black point and total.
  SeparationPtr nok = Make("NoK", Cmyk(50, 50, 50, 0), 0, 0, 150);
  EXPECT_EQ(typeid(*nok), typeid(ZtNoKSeparation));
  // The inks sum to 270, far above the 150 passed in, and the black point holds only 50 of each.
  // An unchanged 90, 90, 90 shows that neither was applied.
  EXPECT_TRUE(VectorNear(nok->CMY2CMYK(Cmy(90, 90, 90)), Cmyk(90, 90, 90, 0), 0));
  SeparationPtr ucr = Make("FullUCR", Cmyk(50, 50, 50, 0), 0, 0, 150);
  EXPECT_EQ(typeid(*ucr), typeid(ZtFullUCRSeparation));
  EXPECT_TRUE(VectorNear(ucr->CMY2CMYK(Cmy(90, 90, 90)), Cmyk(0, 0, 0, 90), 0));
  // "MinK" always runs at total 400: no clip.
  SeparationPtr mink = Make("MinK", kBlack, 1, 2, 250);
  auto* minkSep = dynamic_cast<ZtMinKSeparation*>(mink.get());
  ASSERT_NE(minkSep, nullptr);
  EXPECT_FALSE(minkSep->HasInkLimit());
  double total = 0;
  mink->GetBlackPoint(total);
  EXPECT_DOUBLE_EQ(total, 400);
}

TEST(ZtColorSeparationTest, FactoryRefusesUnknownNamesAndZero) {
  // Names are case-sensitive, so "gcr" does not find "GCR". A zero amount is refused in either
  // spelling.
  for (const char* name : {"0", "gcr", "abc", "nan", "0.0"}) {
    EXPECT_ZT_ERROR(ZtColorSeparationBase::New(name, kBlack, 0, 0, 300), ZtErr::ArgErr) << name;
  }
}

TEST(ZtColorSeparationTest, EmptyBlackPointIsFullInkAndChangesNothing) {
  ZtInkLimitSeparation s{ZtVector(), 400};
  double total = 0;
  EXPECT_TRUE(VectorNear(s.GetBlackPoint(total), kBlack, 0));
  EXPECT_TRUE(VectorNear(s.GetBlackPointCMY(), Cmy(100, 100, 100), 1e-12));
  const ZtVector cmy = Cmy(30, 50, 70);
  // With a full black point and a total of 400 the full conversion has nothing to add, so it must
  // agree with the two bare steps: choose the black, then fit C, M, Y to it. The CMYK2CMY check
  // below does the same for the way back.
  EXPECT_TRUE(VectorNear(s.CMY2CMYK(cmy), s.CalcCMY2CMYK(cmy, s.CalcBlack(cmy)), 1e-12));
  const ZtVector cmyk = Cmyk(20, 30, 40, 50);
  EXPECT_TRUE(VectorNear(s.CMYK2CMY(cmyk), s.CalcCMYK2CMY(cmyk), 1e-12));
}

TEST(ZtColorSeparationTest, TotalsOutsideTheOpenRangeLeaveNoClip) {
  // The limit is active only strictly between 0 and 400. NaN needs its own case because every
  // ordered comparison with it is false, so a test that merely rejects totals that are too small
  // or too large would let it through.
  for (double total : {400.0, 500.0, 0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
    ZtInkLimitSeparation s(kBlack, total);
    EXPECT_FALSE(s.HasInkLimit()) << total;
    EXPECT_GT(s.CMY2CMYK(Cmy(100, 100, 100)).Sum(), 390) << total;
  }
  ZtInkLimitSeparation limited(kBlack, 300);
  EXPECT_TRUE(limited.HasInkLimit());
}

TEST(ZtColorSeparationTest, InkLimitedSeparationsKeepTheirTotal) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> ink(0, 100);
  for (const char* name : {"GCR", "UCRSmooth", "LinK", "MaxK", "MuchK", "InkLimit"}) {
    // The black point itself sums to 340, so a total of 280 forces real clipping for dark colours.
    SeparationPtr s = Make(name, Cmyk(85, 80, 80, 95), 10, 100, 280);
    for (int i = 0; i < 500; ++i) {
      // C++ leaves the order of the three draws open, so the same seed may assign them to
      // different channels. The check therefore has to hold for any colour, not for a known list.
      const ZtVector r = s->CMY2CMYK(Cmy(ink(rng), ink(rng), ink(rng)));
      EXPECT_LE(r.Sum(), 280 + 1e-9) << name;
    }
  }
}

TEST(ZtColorSeparationTest, NoBlackAndFullUCRBothWays) {
  ZtNoKSeparation nok(0, CMYK);
  EXPECT_TRUE(VectorNear(nok.CMY2CMYK(Cmy(30, 50, 70)), Cmyk(30, 50, 70, 0), 0));
  // Without black generation the way back adds black to each ink and stops at 100: 30 + 40 = 70,
  // 50 + 40 = 90, and 70 + 40 = 110 becomes 100.
  EXPECT_TRUE(VectorNear(nok.CMYK2CMY(Cmyk(30, 50, 70, 40)), Cmy(70, 90, 100), 0));
  ZtFullUCRSeparation ucr(0, CMYK);
  // The smallest ink, 30, moves entirely into black and is taken off all three, leaving 0, 20, 40.
  // Adding it back restores the colour exactly.
  EXPECT_TRUE(VectorNear(ucr.CMY2CMYK(Cmy(30, 50, 70)), Cmyk(0, 20, 40, 30), 0));
  EXPECT_TRUE(VectorNear(ucr.CMYK2CMY(Cmyk(0, 20, 40, 30)), Cmy(30, 50, 70), 0));
  // The colour transform's own CMY → CMYK runs through the separation.
  EXPECT_TRUE(VectorNear(ucr.Convert(CMYK, Cmy(30, 50, 70)), Cmyk(0, 20, 40, 30), 1e-12));
}

TEST(ZtColorSeparationTest, ProductModelValues) {
  ZtColorSeparation s(0, CMYK);
  // The expected values below depend on this intensity, so the test stops here if it differs.
  // Black 100 alone counts as 90 of each CMY ink.
  ASSERT_DOUBLE_EQ(s.GetBlackIntensity(), 0.9);
  const ZtVector in[] = {Cmyk(0, 0, 0, 100), Cmyk(50, 50, 50, 0), Cmyk(100, 100, 100, 100)};
  const ZtVector out[] = {Cmy(90, 90, 90), Cmy(48.75, 48.75, 48.75), Cmy(100, 100, 100)};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(VectorNear(s.CalcCMYK2CMY(in[i]), out[i], 1e-12)) << i;
  EXPECT_TRUE(VectorNear(s.CalcCMY2CMYK(Cmy(48.75, 48.75, 48.75), 0), Cmyk(50, 50, 50, 0), 1e-9));
  EXPECT_TRUE(VectorNear(s.CalcCMY2CMYK(Cmy(90, 90, 90), 100), Cmyk(0, 0, 0, 100), 1e-9));
  // The largest usable black is set by the smallest ink: 30 / 0.9 = 33.33.
  EXPECT_NEAR(s.MaxK(Cmy(30, 50, 70)), 33.333333333, 1e-8);
}

TEST(ZtColorSeparationTest, ProductModelInverseIsExactWhereNothingClamps) {
  ZtColorSeparation s(0, CMYK);
  std::mt19937 rng(5);
  // Staying off 0 and 100 keeps the inks away from the clamps, where different inputs would give
  // the same output and no inverse could exist.
  std::uniform_real_distribution<double> ink(1, 99);
  for (int i = 0; i < 2000; ++i) {
    const ZtVector cmyk = Cmyk(ink(rng), ink(rng), ink(rng), ink(rng));
    const ZtVector cmy = s.CalcCMYK2CMY(cmyk);
    // Three CMY values cannot determine four inks, so the original black has to be handed in to
    // get the same CMYK back.
    const ZtVector back = s.CalcCMY2CMYK(cmy, cmyk[3]);
    ASSERT_TRUE(VectorNear(back, cmyk, 1e-7)) << i;
    ASSERT_TRUE(VectorNear(s.CalcCMYK2CMY(back), cmy, 1e-9)) << i;
  }
}

TEST(ZtColorSeparationTest, MinKKeepsTheInksInRange) {
  ZtColorSeparation s(0, CMYK);
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> ink(0, 100);
  for (int i = 0; i < 500; ++i) {
    const ZtVector cmy = Cmy(ink(rng), ink(rng), ink(rng));
    // MinK and MaxK bound the blacks that can still reproduce the colour. At the lower bound the
    // round trip has to return cmy; half a percent below it the result must be visibly off. The
    // guard on lo keeps that reduced black above zero.
    const double lo = s.MinK(cmy), hi = s.MaxK(cmy);
    EXPECT_LE(lo, hi + 1e-9);
    // Less black than the least would need inks above 100.
    if (lo > 0.5) {
      EXPECT_GT(s.CalcCMYK2CMY(s.CalcCMY2CMYK(cmy, lo - 0.5)).Distance(cmy), 1e-6);
    }
    EXPECT_TRUE(VectorNear(s.CalcCMYK2CMY(s.CalcCMY2CMYK(cmy, lo)), cmy, 1e-6)) << i;
  }
}

// One colour, the GCR parameters and the black expected from CalcBlack, in percent.
struct GcrCase {
  ZtVector cmy;
  double amount, start, width, black;
};

TEST(ZtColorSeparationTest, GCRBlacks) {
  // For equal inks at amount 2 and start 0 the black is 100 * 0.6^2 = 36, and narrowing the width
  // to 10 does not change it. For the coloured 30, 50, 70, halving the width lowers 15 to about
  // 9.94. A start at or above the ink level gives no black at all.
  const GcrCase cases[] = {
      {Cmy(60, 60, 60), 2, 0, 100, 36},          {Cmy(60, 60, 60), 1, 20, 100, 45.4545454545},
      {Cmy(30, 50, 70), 2, 0, 100, 15},          {Cmy(30, 50, 70), 2, 0, 50, 15 * std::pow(0.76, 1.5)},
      {Cmy(60, 60, 60), 2, 0, 10, 36},           {Cmy(90, 90, 90), 2, 100, 100, 0},
      {Cmy(90, 90, 90), 1, 120, 100, 0},
  };
  for (const GcrCase& c : cases) {
    ZtGCRSeparation s(kBlack, c.amount, c.start, c.width, 400);
    EXPECT_NEAR(s.CalcBlack(c.cmy), c.black, 1e-4) << c.amount << " " << c.start << " " << c.width;
  }
}

TEST(ZtColorSeparationTest, BlackPointWithoutBlackGivesNoBlack) {
  const ZtVector bp = Cmyk(100, 100, 100, 0);
  const ZtVector cmy = Cmy(80, 85, 90);
  for (const char* name : {"", "GCR", "GCRSmooth", "LinK", "MaxK", "MuchK", "PreferK"}) {
    SeparationPtr s = Make(name, bp, 0, 100, 400);
    // Compared exactly, because even a tiny rounding remainder would put black ink where the black
    // point has none.
    EXPECT_EQ(s->CalcBlack(cmy), 0) << name;
    EXPECT_EQ(s->CMY2CMYK(cmy)[3], 0) << name;
  }
  EXPECT_EQ(ZtMinKSeparation(bp, 400).CalcBlack(Cmy(95, 97, 99)), 0);
}

TEST(ZtColorSeparationTest, BlackPointMapsFullCMYAndBack) {
  const ZtVector bp = Cmyk(85, 75, 75, 95);
  ZtGCRSeparation s(bp, 2, 0, 100, 400);
  const ZtVector full = s.CMY2CMYK(Cmy(100, 100, 100));
  EXPECT_TRUE(VectorNear(full, bp, 1e-6));
  EXPECT_TRUE(VectorNear(s.CMYK2CMY(bp), Cmy(100, 100, 100), 1e-6));
  const ZtVector mid = Cmy(40, 55, 70);
  // The total of 400 matters here: an active clip would alter the inks, and the way back could not
  // recover the colour.
  EXPECT_TRUE(VectorNear(s.CMYK2CMY(s.CMY2CMYK(mid)), mid, 1e-6));
}

TEST(ZtColorSeparationTest, BlackPointWithAMissingInkLeavesThatChannelOut) {
  // Without cyan and black the black point's CMY has cyan 0: no quotient.
  ZtInkLimitSeparation s(Cmyk(0, 100, 100, 0), 400);
  EXPECT_EQ(s.GetBlackPointCMY()[0], 0);
  const ZtVector r = s.CMYK2CMY(Cmyk(0, 40, 60, 0));
  // Dividing by the black point's cyan would give 0 / 0, a NaN that would pass silently into later
  // arithmetic.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(r[i])) << i;
  // Cyan comes back as 40, equal to the smaller of the two other channels.
  EXPECT_TRUE(VectorNear(r, Cmy(40, 40, 60), 1e-9));
  EXPECT_TRUE(VectorNear(s.CMYK2CMY(Cmyk(0, 0, 0, 0)), Cmy(0, 0, 0), 0));
}

TEST(ZtColorSeparationTest, StrategyBlacks) {
  EXPECT_NEAR(ZtPreferKSeparation(kBlack, 40, 400).CalcBlack(Cmy(60, 70, 80)), 40, 1e-12);
  // Prefer black bounded by the colour's largest black.
  EXPECT_NEAR(ZtPreferKSeparation(kBlack, 40, 400).CalcBlack(Cmy(20, 70, 80)), 20 / 0.9, 1e-9);
  // The position of the total differs between constructors: second here and in ZtMuchKSeparation,
  // last in ZtPreferKSeparation and ZtLinearKSeparation. A swapped pair of numbers still compiles.
  ZtMaxKSeparation maxk(kBlack, 400, 20);
  EXPECT_EQ(maxk.CalcBlack(Cmy(10, 50, 60)), 0);
  EXPECT_GT(maxk.CalcBlack(Cmy(70, 70, 70)), 0);
  ZtMuchKSeparation much(kBlack, 400, 30);
  EXPECT_EQ(much.CalcBlack(Cmy(20, 50, 60)), 0);
  EXPECT_GT(much.CalcBlack(Cmy(80, 80, 80)), 0);
  EXPECT_LE(ZtMuchKSeparation(kBlack, 400, 0).CalcBlack(Cmy(80, 80, 80)), 100);
  ZtLinearKSeparation link(kBlack, 100, 100, 400);
  EXPECT_EQ(link.CalcBlack(Cmy(90, 90, 90)), 0);
  EXPECT_GT(ZtLinearKSeparation(kBlack, 10, 100, 400).CalcBlack(Cmy(90, 90, 90)), 0);
}

TEST(ZtColorSeparationTest, CustomSeparationWithoutTransformIsTheInkLimitSeparation) {
  ZtCustomSeparation custom(kBlack, 320);
  ZtInkLimitSeparation plain(kBlack, 320);
  const ZtVector cmy = Cmy(40, 60, 80);
  EXPECT_TRUE(VectorNear(custom.CMY2CMYK(cmy), plain.CMY2CMYK(cmy), 0));
  // Init with a null transform is allowed and leaves the object without a learned black.
  custom.Init(nullptr, kBlack, 320);
  EXPECT_FALSE(custom.HasBlackGeneration());
}

TEST(ZtColorSeparationTest, CustomSeparationLearnsTheBlackOfAPrinterProfile) {
  const char* path = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
  zttest::LcmsProfilePtr cmyk = zttest::OpenLcmsProfile(path);
  if (!cmyk) {
    ZT_SKIP_WITHOUT_TOOL() << path << " (libgs-common)";
  }
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  zttest::LcmsTrafo printer(lab, cmyk.get(), INTENT_RELATIVE_COLORIMETRIC, true);
  // Little CMS does not need a profile any more once a transform has been built from it, so lab
  // can be closed here. The CMYK profile stays with its smart pointer.
  cmsCloseProfile(lab);
  ASSERT_TRUE(printer.Ready());

  ZtCustomSeparation s(ZtVector(), 250);
  // printer is declared before s and so outlives it.
  s.Init(&printer, ZtVector(), 250);
  ASSERT_TRUE(s.HasBlackGeneration());
  double total = 0;
  const ZtVector bp = s.GetBlackPoint(total);
  EXPECT_DOUBLE_EQ(total, 250) << "the constructor's total, not the raised one";
  // Given an empty black point, Init takes the printer's own CMYK for Lab 0, 0, 0 instead of full
  // ink.
  EXPECT_TRUE(VectorNear(bp, printer.Transform(ZtVector(3, Lab, 0.0, 0.0, 0.0)), 1e-9));

  // The profile's own CMYK of grays and chromatic colours: the learned
  // black of their CMY equivalent follows the profile's black.
  const ZtVector labs[] = {ZtVector(3, Lab, 20.0, 0.0, 0.0),   ZtVector(3, Lab, 40.0, 0.0, 0.0),
                           ZtVector(3, Lab, 60.0, 0.0, 0.0),   ZtVector(3, Lab, 80.0, 0.0, 0.0),
                           ZtVector(3, Lab, 40.0, 30.0, 20.0), ZtVector(3, Lab, 50.0, -30.0, 30.0),
                           ZtVector(3, Lab, 30.0, 10.0, -30.0), ZtVector(3, Lab, 70.0, 10.0, 60.0)};
  // Grays within 1 %; chromatic colours within 5 % (the dark blue, at the
  // edge of the training set where the profile's black bends, is 4.7 off).
  for (const ZtVector& l : labs) {
    const ZtVector device = printer.Transform(l);
    // CMYK2CMY folds the profile's black into the three inks, so CalcBlack has to find it again
    // from the CMY colour alone.
    const double learned = s.CalcBlack(s.CMYK2CMY(device));
    const bool gray = l[1] == 0 && l[2] == 0;
    EXPECT_NEAR(learned, device[3], gray ? 1.0 : 5.0) << l.GetString().c_str() << " " << device.GetString().c_str();
  }
}

}  // namespace ztcolorseparation_test
