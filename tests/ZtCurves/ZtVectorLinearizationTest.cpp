/*
 * Exercises a set of one-channel curves that is applied to a vector component by component. A new
 * set has no curves, so SetDim comes first, and the curves are then changed in place through
 * GetCurve. The tests follow a set through transforming, inverting, composing and writing to text
 * and back. The text is a count character, a blank and the curve bodies, all padded to one length
 * so that the reader can cut them apart by length alone.
 */
#include "ZtCurves/ZtVectorLinearization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/ZtTestKit.h"

namespace ztvectorlinearization_test {

std::string Str(const ZtString& s) {
  return zttest::Bytes(s);
}

// Samples x^power at n even steps from 0 to 1. n must be at least 2, as n = 1 would divide zero by
// zero.
ZtVector Table(int n, double power) {
  ZtVector v(n, 0);
  for (int i = 0; i < n; ++i) v[i] = std::pow(static_cast<double>(i) / (n - 1), power);
  return v;
}

TEST(ZtVectorLinearizationTest, CurvesChannelByChannel) {
  ZtVectorLinearization* set = new ZtVectorLinearization;
  EXPECT_EQ(set->GetDim(), 0);
  EXPECT_TRUE(set->isUnit(-1));
  set->SetDim(3);
  EXPECT_EQ(set->GetSrcDim(), 3);
  EXPECT_EQ(set->GetDstDim(0), 3);
  EXPECT_TRUE(set->isUnit(-1));
  set->GetCurve(0).SetCurve(2);
  set->GetCurve(2).SetCurve(0.5);
  // Index -1 asks about all curves at once, so a single changed curve makes the answer false; an
  // empty set counts as unit.
  EXPECT_FALSE(set->isUnit(-1));
  const ZtVector v(4, 0x52474220, 0.5, 0.5, 0.25, 0.9);
  // The exponents 2 and 0.5 give 0.5^2 = 0.25 and 0.25^0.5 = 0.5. Type and surplus components pass
  // through.
  const ZtVector out = set->Transform(v);
  EXPECT_EQ(out.GetType(), 0x52474220u);
  EXPECT_DOUBLE_EQ(out[0], 0.25);
  EXPECT_DOUBLE_EQ(out[1], 0.5);
  EXPECT_DOUBLE_EQ(out[2], 0.5);
  EXPECT_DOUBLE_EQ(out[3], 0.9);  // past the curves: unchanged
  const ZtVector back = set->DeLinearize(out);
  EXPECT_DOUBLE_EQ(back[0], 0.5);
  EXPECT_DOUBLE_EQ(back[2], 0.25);
  EXPECT_EQ(set->GetProperty(kZtTrafoPropChannelWise), ZtString("1"));
  // SetDim keeps the first curves and adds identities.
  set->SetDim(4);
  EXPECT_TRUE(set->GetCurve(0).IsGammaCurve());
  EXPECT_TRUE(set->GetCurve(3).isUnit(0));
  set->SetDim(1);
  EXPECT_EQ(set->GetDim(), 1);
  EXPECT_TRUE(set->GetCurve(0).IsGammaCurve());
  set->Invert();
  // A gamma curve reports its exponent as its only sample; inverting turned 2 into 1 / 2.
  EXPECT_DOUBLE_EQ(set->GetCurve(0).GetInterpolationCurve()[0], 0.5);
  // Init resets the curves to identities but keeps their number.
  set->Init();
  EXPECT_EQ(set->GetDim(), 1);
  EXPECT_TRUE(set->isUnit(0));
  set->Delete();
}

TEST(ZtVectorLinearizationTest, Composition) {
  ZtVectorLinearization a, b;
  a.SetDim(2);
  b.SetDim(2);
  a.GetCurve(0).SetCurve(2);
  b.GetCurve(0).SetCurve(0.5);
  b.GetCurve(1).SetCurve(2);
  a.ApplyLinearization(b);
  // Channel 0 squares and then takes the root, which leads back to 0.3; channel 1 was an identity
  // and takes over the square, 0.5^2 = 0.25.
  EXPECT_NEAR(a.GetCurve(0).Linearize(0.3), 0.3, 1e-3);
  EXPECT_NEAR(a.GetCurve(1).Linearize(0.5), 0.25, 1e-4);
}

class ZtVectorLinearizationErrorTest : public zttest::QuietTest {};

TEST_F(ZtVectorLinearizationErrorTest, IndexErrors) {
  ZtVectorLinearization set;
  set.SetDim(3);
  EXPECT_ZT_ERROR(set.GetCurve(3), ZtErr::IndexError);
  EXPECT_ZT_ERROR(set.GetCurve(-1), ZtErr::IndexError);
  // Too few components are an error, whereas too many are allowed.
  EXPECT_ZT_ERROR(set.Linearize(ZtVector(2, 0, 0.1, 0.2)), ZtErr::IndexError);
  ZtVectorLinearization shorter;
  shorter.SetDim(2);
  shorter.GetCurve(0).SetCurve(2);
  // Fails on reaching channel 2, after channels 0 and 1 are done, so a caller cannot count on an
  // unchanged set after this error.
  EXPECT_ZT_ERROR(set.ApplyLinearization(shorter), ZtErr::IndexError);
  // The curves before the missing one were composed.
  EXPECT_EQ(set.GetCurve(0).GetKind(), 256);
}

TEST(ZtVectorLinearizationTest, TextFormRoundTrip) {
  ZtVectorLinearization set;
  set.SetDim(3);
  // A different exponent per channel makes swapped curves show up.
  for (int c = 0; c < 3; ++c) set.GetCurve(c).SetInterpolationCurve(Table(256, 1.8 + 0.2 * c));
  const ZtString text = set.GetString("%.5f ");
  EXPECT_EQ(text[0], '3');
  EXPECT_EQ(text[1], ' ');
  ZtVectorLinearization back;
  back.SetString(text);
  ASSERT_EQ(back.GetDim(), 3);
  for (int c = 0; c < 3; ++c) {
    const ZtVector samples = back.GetCurve(c).GetInterpolationCurve();
    ASSERT_EQ(samples.GetDim(), 256);
    // Five decimals round by at most half a unit of the last place, which is the 5e-6 allowed
    // here.
    for (int i = 0; i < 256; ++i)
      EXPECT_NEAR(samples[i], Table(256, 1.8 + 0.2 * c)[i], 5e-6) << c << " " << i;
  }
  // Equal curve lengths give the same bytes as without padding.
  ZtVectorLinearization two;
  two.SetDim(2);
  two.GetCurve(0).SetInterpolationCurve(ZtVector(2, 0, 0.0, 1.0));
  two.GetCurve(1).SetInterpolationCurve(ZtVector(2, 0, 0.0, 1.0));
  // No separator stands between the bodies: the 34 characters after the blank are cut into two
  // halves of 17.
  EXPECT_EQ(Str(two.GetString(nullptr)), "2 0.000000 1.0000000.000000 1.000000");
}

TEST(ZtVectorLinearizationTest, CurvesOfDifferentTextLengthsReadBackRight) {
  // A gamma curve beside a table used to be cut in the wrong places.
  ZtVectorLinearization set;
  set.SetDim(3);
  set.GetCurve(0).SetCurve(2.2);
  set.GetCurve(1).SetInterpolationCurve(Table(5, 2.0));
  const ZtString text = set.GetString("%f ");
  EXPECT_EQ((text.length() - 2) % 3, 0);
  ZtVectorLinearization back;
  back.SetString(text);
  ASSERT_EQ(back.GetDim(), 3);
  EXPECT_EQ(back.GetCurve(0).GetInterpolationCurve(), ZtVector(1, 0, 2.2));
  // Exact equality works because the samples 0, 0.0625, 0.25, 0.5625 and 1 fit into the six
  // decimals of %f.
  EXPECT_EQ(back.GetCurve(1).GetInterpolationCurve(), Table(5, 2.0));
  EXPECT_EQ(back.GetCurve(2).GetKind(), 0);
}

TEST(ZtVectorLinearizationTest, SpecialTexts) {
  ZtVectorLinearization set;
  // A header without a body is valid and gives identities.
  set.SetString("2 ");
  EXPECT_EQ(set.GetDim(), 2);
  EXPECT_TRUE(set.isUnit(0));
  set.SetString("");
  EXPECT_EQ(set.GetDim(), 0);
  EXPECT_EQ(Str(set.GetString(nullptr)), "0 ");
  ZtVectorLinearization ten;
  ten.SetDim(10);
  const ZtString text = ten.GetString(nullptr);
  // The count is a single character, '0' plus the number of curves, so ten gives 48 + 10 = 58, a
  // colon.
  EXPECT_EQ(text[0], 58);
  ZtVectorLinearization back;
  back.SetString(text);
  EXPECT_EQ(back.GetDim(), 10);
}

TEST_F(ZtVectorLinearizationErrorTest, BadTexts) {
  ZtVectorLinearization set;
  set.SetDim(2);
  set.GetCurve(0).SetCurve(1.8);
  EXPECT_ZT_ERROR(set.SetString("0 "), ZtErr::ArgErr);
  // The slash comes just before '0' and would mean a count of -1.
  EXPECT_ZT_ERROR(set.SetString("/ 1.0"), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(set.SetString(zttest::Text(std::string("\xF0 1", 3))), ZtErr::ArgErr);
  // Three curves need a body whose length divides by three.
  EXPECT_ZT_ERROR(set.SetString("3 1.0 2.0"), ZtErr::FormatErr);
  // The blank after the count is required, even where no body follows.
  EXPECT_ZT_ERROR(set.SetString("2"), ZtErr::FormatErr);
  // Nothing changed.
  EXPECT_EQ(set.GetDim(), 2);
  // A refused text leaves the previous curves in place, unlike a failed composition.
  EXPECT_TRUE(set.GetCurve(0).IsGammaCurve());
}

}  // namespace ztvectorlinearization_test
