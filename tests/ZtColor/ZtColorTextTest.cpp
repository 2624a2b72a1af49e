/*
 * Tests the text form of colours in both directions, together with clipping, colour names and
 * synthetic spectra. Writing prints the channels with a format and can append the type name;
 * reading takes the type from that name or from the caller, and also knows light sources such as
 * D50. Round trips tie the two together by writing a colour with its name and reading it without a
 * given type. Naming goes through JCh, and for device colours through a replaceable global
 * conversion that a test must put back.
 */
#include "ZtColor/ZtColorText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "support/ZtTestKit.h"

namespace ztcolortext_test {

using namespace ZtSpace;

// Gives a std::string, which gtest can compare by content and print on failure.
std::string Str(const ZtString& s) {
  return std::string(s.c_str());
}

// The format is applied to each channel in turn. The default one separates the numbers by blanks,
// whereas a custom one must bring its own separator, such as the comma in "%g," or the width in
// "%5.1f". A colour without channels yields just its type name, with no blank in front.
TEST(ZtColorTextTest, WritingColours) {
  const ZtVector lab = ZtColor(Lab, 50, 10.5, -3.25);
  EXPECT_EQ(Str(ZtColor2ZtString(lab, nullptr, false)), "50.000000 10.500000 -3.250000");
  EXPECT_EQ(Str(ZtColor2ZtString(lab, nullptr, true)), "50.000000 10.500000 -3.250000 Lab");
  EXPECT_EQ(Str(ZtColor2ZtString(ZtColor(Yuv, 1, 2, 3), "%g,", true)), "1,2,3, Yu'v'");
  EXPECT_EQ(Str(ZtColor2ZtString(ZtVector(0, CMYK), nullptr, true)), "CMYK");
  EXPECT_EQ(Str(ZtColor2ZtString(ZtColor(RGB, 1, 2, 3), "%5.1f", false)), "  1.0  2.0  3.0");
}

TEST(ZtColorTextTest, NumbersIgnoreTheLocale) {
  // Copied into a string because a later setlocale call may invalidate the returned pointer.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
      << "scripts/install-deps.sh makes this locale";
  // Writing and reading both run while the decimal separator is a comma. The text itself is
  // compared too, since a round trip alone would also succeed if both sides used commas.
  const ZtString text = ZtColor2ZtString(ZtColor(Lab, 50.5, 1, 2), nullptr, true);
  const ZtVector back = ZtString2ZtColor(0, text);
  // Restored before the checks, so that a failing one cannot leave the locale changed.
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(Str(text), "50.500000 1.000000 2.000000 Lab");
  EXPECT_EQ(back, ZtColor(Lab, 50.5, 1, 2));
}

// A type name in the text wins over the type passed in, as with CMYK and "Lab". The number of
// channels follows from the type found: "LabX" is recognised as Lab, so three numbers are taken
// and the 4 is ignored. An unlisted type gives an empty vector, just like no type.
TEST(ZtColorTextTest, ReadingNumbers) {
  EXPECT_EQ(ZtString2ZtColor(Lab, "50 20 -10 junk"), ZtColor(Lab, 50, 20, -10));
  // Numbers are doubles: 0.1 stays 0.1.
  const ZtVector rgb = ZtString2ZtColor(0, "0.1 0.2 0.3 RGB");
  EXPECT_EQ(rgb.GetType(), RGB);
  EXPECT_EQ(rgb, ZtColor(RGB, 0.1, 0.2, 0.3));
  // No type from anywhere: an empty vector.
  const ZtVector none = ZtString2ZtColor(0, "1 2 3");
  EXPECT_EQ(none.GetDim(), 0);
  EXPECT_EQ(none.GetType(), 0u);
  EXPECT_EQ(ZtString2ZtColor(0, "1 2 3 4 LabX"), ZtColor(Lab, 1, 2, 3));
  EXPECT_EQ(ZtString2ZtColor(0, "1 2 3 4 LabX").GetType(), Lab);
  EXPECT_EQ(ZtString2ZtColor(CMYK, "1 2 3 4 Lab").GetType(), Lab);
  EXPECT_EQ(ZtString2ZtColor(ZtSig("YCbr"), "1 2 3").GetDim(), 0);
  EXPECT_EQ(ZtString2ZtColor(2, "1 2 3"), ZtColor(2, 1, 2, 3));
}

// The requested type selects what a name means: 0 or Emission gives the spectrum, XYZ or type 1
// the white point. F11 gives XYZ even for type 0, and asking for its Emission is an error, as the
// error test shows.
TEST(ZtColorTextTest, ReadingNames) {
  const ZtVector d50 = ZtString2ZtColor(0, "D50");
  EXPECT_EQ(d50.GetType(), Emission);
  EXPECT_EQ(d50, ZtSpectralConversion::DaylightEmission(5000, Observer2Deg()));
  EXPECT_EQ(ZtString2ZtColor(Emission, "D65"), ZtSpectralConversion::DaylightEmission(6500, Observer2Deg()));
  EXPECT_EQ(ZtString2ZtColor(0, "D50UV"), ZtSpectralConversion::DaylightEmissionUVCut(5000, Observer2Deg()));
  EXPECT_EQ(ZtString2ZtColor(0, "A"), AEmission());
  EXPECT_EQ(ZtString2ZtColor(0, "Equal"), EqualEmission());
  EXPECT_EQ(ZtString2ZtColor(Emission, "Uniform"), EqualEmission());
  EXPECT_EQ(ZtString2ZtColor(XYZ, "D50"), ZtSpectralConversion::Temperatur2XYZ(5000, Observer2Deg()));
  EXPECT_EQ(ZtString2ZtColor(1, "D65"), ZtSpectralConversion::Temperatur2XYZ(6500, Observer2Deg()));
  EXPECT_EQ(ZtString2ZtColor(XYZ, "A"), AXYZ());
  EXPECT_EQ(ZtString2ZtColor(XYZ, "C"), CXYZ());
  EXPECT_EQ(ZtString2ZtColor(XYZ, "F2"), F2XYZ());
  EXPECT_EQ(ZtString2ZtColor(XYZ, "F7"), F7XYZ());
  EXPECT_EQ(ZtString2ZtColor(XYZ, "F11"), F11XYZ());
  EXPECT_EQ(ZtString2ZtColor(0, "F11"), F11XYZ());
  // Names are case-sensitive; "a" is read as numbers.
  EXPECT_EQ(ZtString2ZtColor(XYZ, "1 2 3"), ZtColor(XYZ, 1, 2, 3));
}

class ZtColorTextErrorTest : public zttest::QuietTest {};

// Text that ends too early is BufferTooSmall; text left over that is no number is WrongDataType. A
// trailing blank is enough to move "1 2 " from the first group to the second. Commas do not
// separate numbers when reading. The last text passes its length of 6 explicitly, because the
// string constructor would otherwise stop at the NUL.
TEST_F(ZtColorTextErrorTest, TextsThatCannotBeRead) {
  EXPECT_ZT_ERROR(ZtString2ZtColor(Lab, "50 20"), ZtErr::BufferTooSmall);
  EXPECT_ZT_ERROR(ZtString2ZtColor(Lab, ""), ZtErr::BufferTooSmall);
  EXPECT_ZT_ERROR(ZtString2ZtColor(Lab, "50 x 3"), ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(ZtString2ZtColor(RGB, "1 2 "), ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(ZtString2ZtColor(RGB, "1,2,3"), ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(ZtString2ZtColor(Emission, "F11"), ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(ZtString2ZtColor(Remission, "0.5"), ZtErr::BufferTooSmall);
  // A NUL inside the text ends the numbers there.
  EXPECT_ZT_ERROR(ZtString2ZtColor(RGB, zttest::Text(std::string("1 2\0 3", 6))), ZtErr::WrongDataType);
}

TEST(ZtColorTextTest, EveryTypeButFiveComesBackFromItsText) {
  const unsigned long shortened[] = {LabX, XYZN, LChu, Lcsh, DENS};
  for (unsigned long type = 1; type <= 4; ++type) {
    const ZtVector c = ZtColor(type, 1.5, 2.25, 3);
    EXPECT_EQ(ZtString2ZtColor(0, ZtColor2ZtString(c, nullptr, true)), c) << type;
  }
  const unsigned long listed[] = {XYZ, Yxy, Yuv,    Lab,       Luv,          LCh,      Jab,
                                  JCh, Lcs, Kelvin, Remission, Transmission, Emission, Density,
                                  RGB, HLS, HSV,    GRAY,      CMY,          CMYK};
  for (unsigned long type : listed) {
    SCOPED_TRACE(Str(ZtColorType::GetName(type)));
    const int n = ZtColorType::GetDim(type);
    ZtVector c(n, type);
    // Multiples of 0.125 need at most three decimals, so the six written by default hold them
    // exactly and the colours can be compared for equality.
    for (int i = 0; i < n; ++i) c[i] = 0.125 * (i + 1);
    const ZtVector back = ZtString2ZtColor(0, ZtColor2ZtString(c, nullptr, true));
    EXPECT_EQ(back.GetType(), type);
    EXPECT_EQ(back, c);
  }
  for (int n = 1; n <= 15; ++n) {
    for (unsigned long type : {MultiColor(n), Norm(n)}) {
      ZtVector c(n, type);
      c.Fill(0.5);
      const ZtVector back = ZtString2ZtColor(0, ZtColor2ZtString(c, nullptr, true));
      EXPECT_EQ(back.GetType(), type) << Str(ZtColorType::GetName(type));
      EXPECT_EQ(back, c);
    }
  }
  // The five whose names contain an earlier listed name come back shorter.
  for (unsigned long type : shortened) {
    const int n = ZtColorType::GetDim(type);
    ZtVector c(n, type);
    c.Fill(1);
    const ZtVector back = ZtString2ZtColor(0, ZtColor2ZtString(c, nullptr, true));
    EXPECT_NE(back.GetType(), type) << Str(ZtColorType::GetName(type));
  }
  // An untyped colour leaves no type name to read back, so the result is empty.
  EXPECT_EQ(ZtString2ZtColor(0, ZtColor2ZtString(ZtColor(0, 1, 2, 3), nullptr, true)).GetDim(), 0);
}

// Expected values show two ways of clipping. Opponent channels shrink together to keep the hue: a
// = 200 is cut to 128, a factor of 0.64, which takes b from 100 to 64. Other channels are cut one
// by one, and hues wrap, so -30 becomes 330 and 725 becomes 5. With a tolerance of 0.5, values
// that close to a limit snap to it, as 99.8 does to 100.
TEST(ZtColorTextTest, Clipping) {
  struct Case {
    ZtVector in;
    double tolerance;
    ZtVector out;
  };
  const Case cases[] = {
      {ZtColor(Lab, 50, 200, 100), 0, ZtColor(Lab, 50, 128, 64)},
      {ZtColor(Lab, 50, -256, 64), 0, ZtColor(Lab, 50, -128, 32)},
      {ZtColor(Lab, 99.8, 127.9, 0.1), 0.5, ZtColor(Lab, 100, 128, 0.1)},
      {ZtColor(LCh, 50, 300, -30), 0, ZtColor(LCh, 50, 255, 330)},
      {ZtColor(LCh, 50, 30, 725), 0, ZtColor(LCh, 50, 30, 5)},
      {ZtColor(LCh, 50, 30, 360), 0, ZtColor(LCh, 50, 30, 0)},
      {ZtColor(Lcs, 50, 300, -75), 0, ZtColor(Lcs, 50, 150, -37.5)},
      {ZtColor(RGB, 300, 20, -4), 0, ZtColor(RGB, 255, 20, 0)},
      {ZtColor(HLS, -90, 50, 120), 0, ZtColor(HLS, 270, 50, 100)},
      {ZtColor(1, 150, -5, 50), 0, ZtColor(1, 100, 0, 50)},
      {ZtVector(4, LabX, 50.0, 0.0, 300.0, 120.0), 0, ZtVector(4, LabX, 50.0, 0.0, 128.0, 100.0)},
  };
  for (const Case& c : cases) {
    // Clipping works in place, so a copy is used and the input stays available for the failure
    // message.
    ZtVector v = c.in;
    ClipZtColor(v, c.tolerance);
    EXPECT_EQ(v.GetType(), c.out.GetType());
    ASSERT_EQ(v.GetDim(), c.out.GetDim());
    for (int i = 0; i < v.GetDim(); ++i)
      EXPECT_NEAR(v[i], c.out[i], 1e-12) << Str(ZtColor2ZtString(c.in, "%g ", true));
  }
  // A NaN channel passes through unchanged and does not stop the clipping of its neighbours.
  ZtVector nan = ZtColor(RGB, std::nan(""), 300, 1);
  ClipZtColor(nan, 0);
  EXPECT_TRUE(std::isnan(nan[0]));
  EXPECT_EQ(nan[1], 255);
}

TEST_F(ZtColorTextErrorTest, ClippingAColourWithoutASpace) {
  ZtVector none = ZtColor(0, 1, 2, 3);
  EXPECT_ZT_ERROR(ClipZtColor(none, 0), ZtErr::WrongDataType);
  // The failed call must leave the colour as it was.
  EXPECT_EQ(none, ZtColor(0, 1, 2, 3));
  ZtVector unlisted = ZtColor(ZtSig("YCbr"), 1, 2, 3);
  EXPECT_ZT_ERROR(ClipZtColor(unlisted, 0), ZtErr::WrongDataType);
}

// The rows sit close to the limits. Chroma below 15 gives black, gray or white by lightness, with
// white starting at 70. From chroma 15 on, the hue decides: red starts at 20, orange at 45, and
// violet still holds at 315. Magenta spans the zero point, which is why 315.5, -10 and 19.9 share
// it.
TEST(ZtColorTextTest, Naming) {
  struct Case {
    double J, C, h;
    const char* name;
  };
  const Case cases[] = {
      {20, 10, 100, "Black"},   {30, 14.9, 0, "Gray"},   {69.9, 0, 0, "Gray"},
      {70, 14, 0, "White"},     {50, 15, 20, "Red"},     {50, 15, 19.9, "Magenta"},
      {50, 40, 44.9, "Red"},    {50, 40, 45, "Orange"},  {50, 40, 80, "Yellow"},
      {50, 40, 110, "Green"},   {50, 40, 180, "Cyan"},   {50, 40, 240, "Blue"},
      {50, 40, 280, "Violet"},  {50, 40, 315, "Violet"}, {50, 40, 315.5, "Magenta"},
      {50, 40, -10, "Magenta"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(ZtColor2Name(ZtColor(JCh, c.J, c.C, c.h))), c.name) << c.h;
  // Other CIE types go through the default conversion.
  EXPECT_EQ(Str(ZtColor2Name(D50XYZ())), "White");
  EXPECT_EQ(Str(ZtColor2Name(ZtColor(XYZ, 0, 0, 0))), "Black");
  EXPECT_EQ(Str(ZtColor2Name(ZtColor(Lab, 50, 70, 0))), "Magenta");
  EXPECT_EQ(Str(ZtColor2Name(ZtColor(Lab, 50, 0, 70))), "Yellow");
}

// A stand-in conversion that calls every colour green.
ZtVector AsGreen(unsigned long type, const ZtVector&) {
  // Read as JCh, chroma 40 is high enough for a hue name, and hue 150 lies between green at 110
  // and cyan at 180.
  return ZtColor(type, 50, 40, 150);
}

TEST(ZtColorTextTest, DeviceColoursAreNamedThroughTheColourTransform) {
  EXPECT_EQ(Str(ZtColor2Name(ZtColor(RGB, 255, 255, 255))), "White");
  EXPECT_EQ(Str(ZtColor2Name(ZtColor(RGB, 0, 0, 0))), "Black");
  EXPECT_EQ(Str(ZtColor2Name(ZtColor(GRAY, 50))), "Gray");
  EXPECT_EQ(Str(ZtColor2Name(ZtColor(RGB, 0, 0, 255))), "Blue");
  ZtSetColorNameConversion(&AsGreen);
  EXPECT_EQ(Str(ZtColor2Name(ZtColor(RGB, 255, 0, 0))), "Green");
  // The conversion is global, so nullptr has to bring back the default before other tests name a
  // device colour.
  ZtSetColorNameConversion(nullptr);
  EXPECT_NE(Str(ZtColor2Name(ZtColor(RGB, 255, 0, 0))), "Green");
}

TEST(ZtColorTextTest, TestSpectra) {
  // Channels are 10 nm apart, with 500 nm at index 12 and the centre of 550 nm at index 17. The
  // width of 50 reaches to either side. At 510 nm the raised cosine gives (1 + cos(0.8 * pi)) / 2
  // = 0.0955.
  const ZtVector band = CreateSpectrum(0, 550, 50);
  EXPECT_EQ(band.GetType(), Remission);
  ASSERT_EQ(band.GetDim(), 36);
  EXPECT_EQ(band[12], 0);  // 500 nm, on the edge
  EXPECT_NEAR(band[13], 0.0955, 5e-5);
  EXPECT_NEAR(band[17], 1, 1e-12);
  EXPECT_NEAR(band[21], 0.0955, 5e-5);
  EXPECT_EQ(band[22], 0);
  // Kind 1 is 1 minus kind 0, and kind 3 is likewise the inverse of the box of kind 2.
  const ZtVector notch = CreateSpectrum(1, 550, 50);
  EXPECT_NEAR(notch[13], 1 - 0.0955, 5e-5);
  EXPECT_EQ(notch[0], 1);
  const ZtVector box = CreateSpectrum(2, 550, 50);
  EXPECT_EQ(box[12], 0);
  EXPECT_EQ(box[13], 1);
  EXPECT_EQ(box[21], 1);
  EXPECT_EQ(box[22], 0);
  const ZtVector gap = CreateSpectrum(3, 550, 50);
  EXPECT_EQ(gap[17], 0);
  EXPECT_EQ(gap[12], 1);
  // The box excludes its edges, so with a width of 0 not even the centre channel is set.
  EXPECT_EQ(CreateSpectrum(2, 550, 0).Max(), 0);
}

TEST_F(ZtColorTextErrorTest, UnknownSpectrumKind) {
  EXPECT_ZT_ERROR(CreateSpectrum(4, 550, 50), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(CreateSpectrum(-1, 550, 50), ZtErr::UndefProc);
}

}  // namespace ztcolortext_test
