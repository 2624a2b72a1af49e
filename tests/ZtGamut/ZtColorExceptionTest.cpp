/*
 * Checks the rules that correct a colour transform's result for special source colours such as
 * white, black, grays and pure inks. A rule object is built for a source and a destination type,
 * takes flags through SetExceptions and custom boxes or ink windows as text through
 * SetExceptionColors. Convert then receives the source colour together with the transform's plain
 * result and returns the corrected one. The tests climb from flag sets, rule text and the single
 * purification steps to whole conversions, and end with copies, odd input and the wrapper that
 * holds a counted transform.
 */
#include "ZtGamut/ZtColorException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ZtCharts/ZtMergeColors.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtLinearize4CLUT.h"
#include "ZtCore/ZtString.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolorexception_test {

using namespace ZtSpace;
using CE = ZtColorException;
using zttest::VectorNear;

ZtVector Cmyk(double c, double m, double y, double k) {
  return ZtVector(4, CMYK, c, m, y, k);
}
// RGB channels run from 0 to 255, unlike the ink channels with their 0 to 100, so tolerances and
// ranges differ in size between the two.
ZtVector Rgb(double r, double g, double b) {
  return ZtVector(3, RGB, r, g, b);
}
ZtVector Cmy(double c, double m, double y) {
  return ZtVector(3, CMY, c, m, y);
}
// GRAY counts as ink here: 0 is white and 100 is black, the reverse of RGB.
ZtVector Gray(double g) {
  return ZtVector(1, GRAY, g);
}

// Intent 0 is relative in black and white; 3 is neither.
constexpr int kRelative = 0;
// The white flag joins the active set of a GRAY source under this intent, so both intents are
// needed to cover the flag tables.
constexpr int kAbsolute = 3;

// Comparing bytes tells -0.0 from 0.0, which an ordinary comparison would treat as equal. The
// colour types have to match too.
bool BitEqual(const ZtVector& a, const ZtVector& b) {
  if (a.GetDim() != b.GetDim() || a.GetType() != b.GetType()) return false;
  for (int i = 0; i < a.GetDim(); ++i)
    if (std::memcmp(&a.Buffer()[i], &b.Buffer()[i], sizeof(double)) != 0) return false;
  return true;
}

// --- Names, factors and flag sets ----------------------------------------------------------

TEST(ZtColorExceptionTest, NamesOfSingleFlagsOnly) {
  struct Case {
    long flag;
    const char* name;
  };
  // The suppress flag is the negative 32-bit value widened to a long, so the positive 2147483648
  // is a different number and has no name. A sum such as 3 has none either.
  for (const Case& c : {Case{0, "None"}, Case{-2147483648L, "eSuppressExceptions"},
                        Case{2147483648L, "Unknown"}, Case{3, "Unknown"}, Case{0x20, "ePurePrimaries"},
                        Case{0x40000000, "ePreserveTVI"}, Case{0x20000000, "Unknown"}})
    EXPECT_STREQ(CE::GetName(c.flag), c.name) << c.flag;
  // The flag constants rely on a long of 8 bytes: the positive value 2147483648 would not fit into
  // one of 4 bytes.
  EXPECT_EQ(sizeof(long), 8u);
  EXPECT_EQ(CE::eSuppressExceptions, -2147483648L);
  EXPECT_NE(std::string(CE::GetInfoStr()).find("LinearizeGray(4)|IgnoreGray(8)|PureGray(12) + PureCMY(16)"),
            std::string::npos);
  // The expected text is 25 characters long, so this compares the very end of the list.
  EXPECT_EQ(std::string(CE::GetInfoStr()).substr(std::strlen(CE::GetInfoStr()) - 25),
            "eFilterExceptions(524288)");
}

TEST(ZtColorExceptionTest, ExceptionFactorFallsLinearlyToTheRange) {
  struct Case {
    double d, r, f;
  };
  CE rules(RGB, CMYK);
  // The factor is 1 - |d| / r, held at 0 from the range onwards: a distance of -2 in a range of 8
  // gives 0.75. A distance of 0 yields 1 even when the range is 0, which avoids dividing by zero,
  // and NaN yields 0.
  for (const Case& c : {Case{0, 0, 1}, Case{5, 5, 0}, Case{-2, 8, 0.75}, Case{0, 7, 1}, Case{1, 0, 0},
                        Case{NAN, 5, 0}, Case{9, 5, 0}})
    EXPECT_DOUBLE_EQ(rules.CalcExceptionFactor(c.d, c.r), c.f) << c.d << " " << c.r;
}

TEST(ZtColorExceptionTest, ActiveExceptionsFollowTheSpaces) {
  EXPECT_EQ(CE::GetActiveExceptions(0, GRAY, CMYK, kRelative), 0x9080D);
  EXPECT_EQ(CE::GetActiveExceptions(0, GRAY, CMYK, kAbsolute), 0x9080D | CE::ePureWhite);
  EXPECT_EQ(CE::GetActiveExceptions(0, RGB, CMYK, kRelative), 0xC04107D | 0x90800);
  // The first argument is the present choice. With the filter flag in it, further flags become
  // active: the first constant here holds all the bits of the one above and more.
  EXPECT_EQ(CE::GetActiveExceptions(CE::eFilterExceptions, RGB, CMYK, kRelative), 0xFF4107D | 0x90800);
  EXPECT_EQ(CE::GetActiveExceptions(CE::ePureC, CMYK, CMYK, kRelative),
            0xC04107D | 0x2E702 | CE::ePreserveTVI | 0x90800);
  // RGB is no ink space: no ePreserveTVI.
  EXPECT_EQ(CE::GetActiveExceptions(CE::ePurePrimaries, RGB, RGB, kRelative), 0xC04107D | 0x90800);
}

// A choice implies other flags, and the implied set leaves the chosen flag out: ePurePrimaries is
// 0x20 and implies 0x4700010, so updating to it gives 0x4700030. The triplex rows show the intent
// at work, as bit 0x1 is implied under the relative intent but not under the absolute one or -1.
TEST(ZtColorExceptionTest, DependentEnabledAndUpdatedFlagSets) {
  struct Case {
    long flags;
    unsigned long src;
    int intent;
    long dependent;
  };
  const long filter = CE::eFilterExceptions;
  for (const Case& c : {
           Case{CE::ePurePrimaries, RGB, kAbsolute, 0x4700010},
           Case{filter | CE::eTriplexColors, CMYK, kRelative, 0x105},
           Case{filter | CE::eTriplexColors, CMYK, kAbsolute, 0x104},
           Case{filter | CE::eTriplexColors, CMYK, -1, 0x104},
           Case{filter | CE::eDuplexColors, CMYK, kAbsolute, 0x4},
           Case{CE::eFullCMY | CE::eFullRGB, RGB, kAbsolute, 0xC000000},
           // Two two-ink flags: all single inks and ePurePrimaries, then the
           // max and full flags of both kinds.
           Case{CE::ePureMY | CE::ePureCY, RGB, kAbsolute, 0x700020 | 0xC000050},
           // ePurifyDstColor skips the max and full flags.
           Case{CE::ePureMY | CE::ePurifyDstColor, RGB, kAbsolute, 0x600000},
           Case{CE::eDuplexColors, CMYK, kRelative, 0x1 | 0x700025 | 0x4000010},
       })
    EXPECT_EQ(CE::GetDependentExceptions(c.flags, c.src, CMYK, c.intent), c.dependent) << std::hex << c.flags;
  // Enabled: the active ones less those the choice implies.
  EXPECT_EQ(CE::GetEnabledExceptions(CE::ePurePrimaries, RGB, CMYK, kAbsolute), 0x80D18ED);
  // A request is cut to the active flags and completed by what it implies.
  EXPECT_EQ(
      CE::UpdateExceptions(0, RGB, CMYK, kAbsolute, CE::ePurePrimaries | CE::eMaxCMY | CE::eBlackOverprint),
      0x4700030);
  // The last argument is the request and replaces the present choice. eMaxCMY is not active here
  // and is cut away, and ePurePrimaries does not carry over, so nothing is left.
  EXPECT_EQ(CE::UpdateExceptions(CE::ePurePrimaries, RGB, CMYK, kAbsolute, CE::eMaxCMY), 0);
}

// --- Rule text ----------------------------------------------------------------------------

TEST(ZtColorExceptionTest, SpotPointScoresByDistance) {
  CE rules(CMYK, CMYK);
  rules.SetExceptionColors("Spot CMYK 100 0 0 0");
  ASSERT_EQ(rules.GetRanges().GetCount(), 1);
  const CE::RangeDefintion& r = rules.GetRanges()[0];
  EXPECT_TRUE(VectorNear(r.min, Cmyk(100, 0, 0, 0), 0));
  EXPECT_TRUE(VectorNear(r.max, Cmyk(100, 0, 0, 0), 0));
  EXPECT_DOUBLE_EQ(r.range, 1);
  EXPECT_DOUBLE_EQ(r.radius, 0);
  bool ink = false;
  // The score falls with the distance from the box over its range of 1: half a unit of magenta
  // leaves 0.5, and the two units of missing cyan further down leave 0.
  EXPECT_DOUBLE_EQ(rules.CalcCustomMergeFactor(Cmyk(100, 0.5, 0, 0), ink), 0.5);
  EXPECT_TRUE(ink);
  EXPECT_DOUBLE_EQ(rules.CalcCustomMergeFactor(Cmyk(100, 0, 0, 0), ink), 1);
  EXPECT_DOUBLE_EQ(rules.CalcCustomMergeFactor(Cmyk(98, 0, 0, 0), ink), 0);
}

TEST(ZtColorExceptionTest, SpotBorderRadiusAndIgnoreTAC) {
  CE rules(CMYK, CMYK);
  // Keywords are read without regard to case, and empty lines or stray line ends around a rule do
  // no harm.
  rules.SetExceptionColors("\r\nspot cmyk 100 0 0 0 Border 5 Radius 2 ignoretac\n\n");
  ASSERT_EQ(rules.GetRanges().GetCount(), 1);
  const CE::RangeDefintion& r = rules.GetRanges()[0];
  // The border is added on both sides without clipping, so the box may reach below 0 and above
  // 100.
  EXPECT_TRUE(VectorNear(r.min, Cmyk(95, -5, -5, -5), 1e-12));
  EXPECT_TRUE(VectorNear(r.max, Cmyk(105, 5, 5, 5), 1e-12));
  EXPECT_DOUBLE_EQ(r.radius, 2);
  EXPECT_FALSE(r.useInkLimit);
  struct Case {
    ZtVector colour;
    double factor;
    bool ink;
  };
  // The box ends at 5 in magenta and the radius adds 2 at full score. So 6.5 still scores 1, while
  // 7.5 lies 0.5 past the radius and scores 0.5. The ink limit is lifted at full score but stays
  // in force at 0.5.
  for (const Case& c : {Case{Cmyk(97, 3, 0, 0), 1, false}, Case{Cmyk(100, 6.5, 0, 0), 1, false},
                        Case{Cmyk(100, 7.5, 0, 0), 0.5, true}, Case{Cmyk(0, 50, 0, 0), 0, true}}) {
    // Starting from the opposite value proves that the call writes the flag itself.
    bool ink = !c.ink;
    EXPECT_DOUBLE_EQ(rules.CalcCustomMergeFactor(c.colour, ink), c.factor) << c.colour[1];
    EXPECT_EQ(ink, c.ink) << c.colour[1];
  }
  // A "Radius" clause first, and a second one that wins.
  rules.SetExceptionColors("Spot CMYK 100 0 0 0 Radius 3 Radius 4");
  EXPECT_DOUBLE_EQ(rules.GetRanges()[0].radius, 4);
  // Reading a new text replaces the earlier boxes, so the ignoretac of the previous rule is gone.
  EXPECT_TRUE(rules.GetRanges()[0].useInkLimit);
}

TEST(ZtColorExceptionTest, BorderAutoUsesTheGridSizeOfTheSameText) {
  const ZtVector spot = Cmyk(50, 50, 0, 0);
  auto expected = [&](int grid, ZtVector& lo, ZtVector& hi) {
    // The expected border comes from a table of the same grid size, so the rule text and the table
    // have to agree on where the nodes lie.
    ZtLinearize4CLUT nodes(grid, CMYK, CMYK);
    nodes.CalcGridBorderPoints(spot, lo, hi);
  };
  ZtVector lo11, hi11, lo17, hi17;
  expected(11, lo11, hi11);
  expected(17, lo17, hi17);
  // If both grids gave the same box, the cases below could not tell which size was used.
  ASSERT_FALSE(VectorNear(lo11, lo17, 1e-6) && VectorNear(hi11, hi17, 1e-6));

  CE rules(CMYK, CMYK);
  struct Case {
    const char* text;
    const ZtVector* lo;
    const ZtVector* hi;
  };
  // A text without a usable GridSize line falls back to 11. The same object reads all four texts
  // in turn, which is what shows that 17 is forgotten again.
  for (const Case& c : {Case{"Spot CMYK 50 50 0 0 Border Auto", &lo11, &hi11},
                        Case{"GridSize 17\nSpot CMYK 50 50 0 0 Border Auto", &lo17, &hi17},
                        // An earlier call's grid size does not carry over.
                        Case{"Spot CMYK 50 50 0 0 Border Auto", &lo11, &hi11},
                        // A grid beyond a table's size is skipped.
                        Case{"GridSize 99\nSpot CMYK 50 50 0 0 Border Auto", &lo11, &hi11}}) {
    rules.SetExceptionColors(c.text);
    ASSERT_EQ(rules.GetRanges().GetCount(), 1) << c.text;
    const CE::RangeDefintion& r = rules.GetRanges()[0];
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(r.min[i], (*c.lo)[i], 1e-9) << c.text;
      EXPECT_NEAR(r.max[i], (*c.hi)[i], 1e-9) << c.text;
    }
    // On a node (0 has nodes 0 and 1): the box is widened around the spot.
    for (int i = 2; i < 4; ++i) {
      EXPECT_NEAR(r.min[i], -0.1, 1e-12) << c.text;
      EXPECT_NEAR(r.max[i], 0.1, 1e-12) << c.text;
    }
  }
}

TEST(ZtColorExceptionTest, ChannelCountsMustMatch) {
  CE rules(RGB, CMYK);
  // A border of 500 takes in any ordinary colour, so a score of 0 below can come only from the
  // channel count.
  rules.SetExceptionColors("Spot CMY 0 0 0 Border 500");
  ASSERT_EQ(rules.GetRanges().GetCount(), 1);
  bool ink = true;
  for (const ZtVector& c : {Cmyk(0, 0, 0, 0), Cmyk(50, 50, 50, 50), Cmyk(0, 0, 0, 100)})
    EXPECT_DOUBLE_EQ(rules.CalcCustomMergeFactor(c, ink), 0);
  EXPECT_DOUBLE_EQ(rules.CalcCustomMergeFactor(Cmy(40, 40, 40), ink), 1);
  // The box's type is not compared, only its channel count.
  EXPECT_DOUBLE_EQ(rules.CalcCustomMergeFactor(Rgb(40, 40, 40), ink), 1);
}

TEST(ZtColorExceptionTest, TACWindowScoresAndSurvivesLaterRules) {
  CE rules(CMYK, CMYK);
  rules.SetExceptionColors("TAC Min 280 Max 320");
  bool ink = false;
  struct Case {
    ZtVector colour;
    double factor;
  };
  // The sum of the inks is scored against the window from 280 to 320. A sum of 300 or exactly 320
  // gives 1, 279.5 misses by half a unit and gives 0.5, and 330 is too far above.
  const Case cases[] = {{Cmyk(100, 100, 100, 0), 1},
                        {Cmyk(100, 100, 100, 30), 0},
                        {Cmyk(100, 100, 79.5, 0), 0.5},
                        {Cmyk(100, 100, 100, 20), 1},
                        {Cmyk(10, 10, 10, 10), 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(rules.CalcCustomMergeFactor(c.colour, ink), c.factor);
  // RGB is no ink space.
  EXPECT_DOUBLE_EQ(rules.CalcCustomMergeFactor(Rgb(100, 100, 100), ink), 0);
  // The new text has no TAC line, and the old window stays. This differs from the boxes and the
  // grid size, which start afresh with each text.
  rules.SetExceptionColors("Spot CMYK 0 0 0 0");
  EXPECT_DOUBLE_EQ(rules.GetTACMin(), 280);
  EXPECT_DOUBLE_EQ(rules.GetTACMax(), 320);
  EXPECT_DOUBLE_EQ(rules.CalcCustomMergeFactor(Cmyk(100, 100, 100, 0), ink), 1);
}

TEST(ZtColorExceptionTest, RangeLinesAndLinesThatAreSkipped) {
  CE rules(CMYK, CMYK);
  rules.SetExceptionColors(
      "Range CMYK 10 10 10 10 CMYK 20 20 20 20 IgnoreTAC\n"
      "Range CMYK 1 2 3 4 RGB 5 6 7 8\n"  // second type not CMYK
      "Range CMYK 1 2 3 4 CMYK 5 6 7\n"   // short
      "Spot Nonsense 1 2 3\n"             // unknown type
      "Spot CMYK 1 2 3\n"                 // too few values
      "Spot\n"
      "GridSize\n"
      "TAC Min 100\n"
      "Hello world\n"
      "Spot CMYK x y 5 6 Border\n");  // numbers that do not parse read 0
  // Two of the ten lines make a box, the first and the last. A faulty line is dropped by itself
  // and does not stop the lines after it.
  ASSERT_EQ(rules.GetRanges().GetCount(), 2);
  const CE::RangeDefintion& range = rules.GetRanges()[0];
  EXPECT_EQ(range.min.GetType(), CMYK);
  EXPECT_TRUE(VectorNear(range.min, Cmyk(10, 10, 10, 10), 0));
  EXPECT_TRUE(VectorNear(range.max, Cmyk(20, 20, 20, 20), 0));
  EXPECT_DOUBLE_EQ(range.range, 1);
  EXPECT_FALSE(range.useInkLimit);
  // The unreadable x and y count as 0, and a Border without a number adds no border.
  EXPECT_TRUE(VectorNear(rules.GetRanges()[1].min, Cmyk(0, 0, 5, 6), 0));
  // A TAC line needs both ends; with Min alone the window stays unset, which -1 shows.
  EXPECT_DOUBLE_EQ(rules.GetTACMax(), -1);
  // The first box that holds the colour decides the ink limit.
  bool ink = true;
  EXPECT_DOUBLE_EQ(rules.CalcCustomMergeFactor(Cmyk(15, 15, 15, 15), ink), 1);
  EXPECT_FALSE(ink);
}

TEST(ZtColorExceptionTest, RangeIsTakenWhenTheRuleIsRead) {
  CE rules(CMYK, CMYK);
  rules.SetExceptionColors("Spot CMYK 0 0 0 0");
  rules.SetExceptionRange(0.05);
  // Each box stores its range when it is read, so a later change of the exception range does not
  // reach it.
  EXPECT_DOUBLE_EQ(rules.GetRanges()[0].range, 1);
  rules.SetExceptionColors("Spot RGB 0 0 0");
  // The range scales with the span of the channels: 255 * 0.05 = 12.75 for RGB, where an ink space
  // would count from 100.
  EXPECT_DOUBLE_EQ(rules.GetRanges()[0].range, 255 * 0.05);
}

// --- Exception colours and purification ---------------------------------------------------

TEST(ZtColorExceptionTest, PurifyColorCases) {
  struct Case {
    const char* what;
    ZtVector colour;
    long flags;
    ZtVector expected;
  };
  // The triplex row takes the smallest of C, M and Y, here 10, out of all three. That leaves 50,
  // 20 and 0, which are scaled by 60 / 50 so that the largest ink keeps its 60, giving 60, 24 and
  // 0. K takes up a tenth of its remaining 80 and becomes 28. Duplex does the same with the middle
  // value 30: K becomes 20 + 0.3 * 80 = 44.
  const Case cases[] = {
      {"median equals the two largest", Cmy(50, 50, 10), CE::ePurePrimaries, Cmy(0, 0, 0)},
      {"a strictly largest ink survives", Cmyk(60, 30, 10, 20), CE::ePurePrimaries, Cmyk(60, 0, 0, 20)},
      {"triplex", Cmyk(60, 30, 10, 20), CE::eTriplexColors, Cmyk(60, 24, 0, 28)},
      {"duplex", Cmyk(60, 30, 10, 20), CE::eDuplexColors, Cmyk(60, 0, 0, 44)},
      {"clip to edge, ink", Cmyk(0.5, 50, 98.5, 100), CE::eClipToEdge, Cmyk(0, 50, 100, 100)},
      {"secondaries", Cmyk(60, 30, 10, 20), CE::ePureSecondaries, Cmyk(60, 30, 0, 20)},
      {"pure C clears the rest", Cmyk(60, 30, 10, 20), CE::ePureC, Cmyk(60, 0, 0, 0)},
      {"pure M needs M largest", Cmyk(60, 30, 10, 20), CE::ePureM, Cmyk(60, 30, 10, 20)},
      {"pure CM drops the smallest Y and K", Cmyk(60, 30, 10, 20), CE::ePureCM, Cmyk(60, 30, 0, 0)},
      {"zero black", Cmyk(60, 30, 10, 20), CE::ePreserveZeroBlack, Cmyk(60, 30, 10, 0)},
      {"max secondaries", Cmyk(50, 25, 0, 20), CE::eMaxSecondaries, Cmyk(100, 50, 0, 20)},
      {"two channels unchanged", ZtVector(2, 0, 300.0, -7.0), -1L, ZtVector(2, 0, 300.0, -7.0)},
      {"no flags unchanged", Cmyk(130, -4, 0, 0), 0, Cmyk(130, -4, 0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(VectorNear(CE::PurifyColor(c.colour, c.flags), c.expected, 1e-9)) << c.what;
  // Near the ends the edge rule snaps a channel: 1 goes to 0 and 254 to 255, while 128 stays. The
  // ink row above moves 98.5 to 100 in the same way.
  const ZtVector rgb = CE::PurifyColor(Rgb(1, 128, 254), CE::eClipToEdge);
  EXPECT_EQ(rgb.GetType(), RGB);
  EXPECT_DOUBLE_EQ(rgb[0], 0);
  EXPECT_NEAR(rgb[1], 128, 1e-9);
  EXPECT_DOUBLE_EQ(rgb[2], 255);
}

TEST(ZtColorExceptionTest, UpdateKeepsTheLargerDeviationPerChannel) {
  // The arguments are the plain result, the value so far and a new candidate. In the first channel
  // the value so far is 10 away from 50 and the candidate 5, so 40 stays; in the second the
  // candidate is 20 away and 70 wins. Several rules can thus be applied in turn without a weaker
  // one undoing a stronger one.
  CE rules(CMY, CMY);
  EXPECT_TRUE(VectorNear(rules.UpdateExceptionColor(Cmy(50, 50, 50), Cmy(40, 50, 60), Cmy(45, 70, 50)),
                         Cmy(40, 70, 60), 0));
  // Ties keep the current value.
  EXPECT_TRUE(VectorNear(rules.UpdateExceptionColor(Cmy(50, 50, 50), Cmy(40, 50, 60), Cmy(60, 50, 40)),
                         Cmy(40, 50, 60), 0));
}

TEST(ZtColorExceptionTest, LinearizedExceptionColourPutsTheGrayIntoBlack) {
  CE rules(RGB, CMYK);
  const ZtVector ex = rules.CalcLinearizedExceptionColor(Rgb(128, 128, 64), Cmyk(0, 0, 0, 0));
  // The larger RGB value fixes the common gray: 128 gives a K of about 49.8, while the blue of 64
  // asks for about 74.9 of yellow.
  const double k = 100 * (1 - 128.0 / 255);
  // K is the common CMY part; the chromatic rest is the default conversion's
  // with its own common part taken out.
  const ZtVector plain = ZtColorConversion(CMYK, Cmy(k, k, 100 * (1 - 64.0 / 255)));
  EXPECT_TRUE(VectorNear(ex, Cmyk(0, 0, plain[2] - plain[0], k), 1e-6));
  EXPECT_GT(ex[2], 0);
  // Ink into gray: the source's K on the destination's white.
  CE toGray(CMYK, GRAY);
  EXPECT_TRUE(VectorNear(toGray.CalcLinearizedExceptionColor(Cmyk(50, 40, 30, 35), Gray(0)), Gray(35), 0));
}

TEST(ZtColorExceptionTest, PurifiedExceptionColourHeldNearTheNaiveConversion) {
  CE rules(RGB, CMYK);
  // Both flags are set, so the purification works on the destination colour and black has a rule
  // of its own.
  rules.SetExceptions(CE::ePurifyDstColor | CE::ePureBlack);
  // Black of the source: the destination's K-only black.
  EXPECT_TRUE(
      VectorNear(rules.CalcExceptionColor(Rgb(0, 0, 0), Cmyk(80, 70, 70, 90)), Cmyk(0, 0, 0, 100), 1e-9));
  // Pure cyan with no ink in the naive form stays without it.
  const ZtVector r = rules.CalcPurifiedExceptionColor(Rgb(0, 255, 255), Cmyk(95, 10, 5, 3));
  // The inks that pure cyan does not need are removed, but the cyan stays at the transform's 95
  // and is not raised to 100.
  EXPECT_TRUE(VectorNear(r, Cmyk(95, 0, 0, 0), 1e-9));
}

// --- Per-space corrections ----------------------------------------------------------------

struct ConvertCase {
  const char* what;
  long flags;
  ZtVector src;
  // This is what the plain transform returned for src, the colour that Convert corrects.
  ZtVector dst;
  ZtVector expected;
};

// A fresh rule object for each case keeps flags and stored types from leaking into the next one.
void ExpectConversions(unsigned long srcType, unsigned long dstType, const ConvertCase* begin,
                       const ConvertCase* end) {
  for (const ConvertCase* c = begin; c != end; ++c) {
    CE rules(srcType, dstType);
    rules.SetExceptions(c->flags);
    EXPECT_TRUE(VectorNear(rules.Convert(c->src, c->dst), c->expected, 1e-6)) << c->what;
  }
}

TEST(ZtColorExceptionTest, RGBSources) {
  // The quotient 256 / 510 equals 128 / 255, so a gray of 128 asks for a K of about 49.8.
  const double k128 = 100 * (1 - 256.0 / 510);
  // The row next to white differs by one unit in red and is left as it is, so this rule has no
  // soft edge by default. The untouched row sets three flags, none of which fits its colour, and
  // must return the destination.
  const ConvertCase cases[] = {
      {"white", CE::ePureWhite, Rgb(255, 255, 255), Cmyk(2, 1, 3, 0), Cmyk(0, 0, 0, 0)},
      {"next to white: range 0", CE::ePureWhite, Rgb(254, 255, 255), Cmyk(2, 1, 3, 0), Cmyk(2, 1, 3, 0)},
      {"gray through the gray curve", CE::eLinearizeGray, Rgb(128, 128, 128), Cmyk(40, 30, 30, 10),
       Cmyk(0, 0, 0, k128)},
      {"red loses C", CE::ePureMY, Rgb(255, 0, 0), Cmyk(3, 90, 85, 2), Cmyk(0, 100, 100, 0)},
      {"black", CE::ePureBlack, Rgb(0, 0, 0), Cmyk(75, 65, 60, 90), Cmyk(0, 0, 0, 100)},
      {"untouched colour", CE::ePureBlack | CE::ePureWhite | CE::eIgnoreGray, Rgb(200, 30, 90),
       Cmyk(10, 80, 40, 5), Cmyk(10, 80, 40, 5)},
      {"edges", CE::eClipToEdge, Rgb(10, 30, 90), Cmyk(0.5, 80, 98.2, 5), Cmyk(0, 80, 100, 5)},
  };
  ExpectConversions(RGB, CMYK, std::begin(cases), std::end(cases));
  // RGB to RGB: white to white, gray to gray.
  const ConvertCase rgb[] = {
      {"RGB white", CE::ePureWhite, Rgb(255, 255, 255), Rgb(250, 252, 251), Rgb(255, 255, 255)},
      {"RGB gray", CE::eIgnoreGray, Rgb(100, 100, 100), Rgb(98, 101, 104), Rgb(100, 100, 100)},
  };
  ExpectConversions(RGB, RGB, std::begin(rgb), std::end(rgb));
}

TEST(ZtColorExceptionTest, GrayCurveSetsTheBlackOfGrays) {
  CE rules(RGB, CMYK);
  rules.SetExceptions(CE::eLinearizeGray);
  ZtCurveLinearization square;
  // With an exponent of 2 the gray value 0.498 becomes about 0.248, so the K expected below is
  // near 24.8 and not 49.8. This shows that the curve is really applied.
  square.SetCurve(2.0);
  rules.SetLinearization(ZtColorLinearization(RGB), ZtColorLinearization(CMYK), square);
  const double x = 1 - 256.0 / 510;
  EXPECT_TRUE(
      VectorNear(rules.Convert(Rgb(128, 128, 128), Cmyk(40, 30, 30, 10)), Cmyk(0, 0, 0, 100 * x * x), 1e-6));
}

// CMY sources are corrected through RGB; the result keeps the destination's
// type (a CMYK destination stays four channels).
TEST(ZtColorExceptionTest, CMYSourcesThroughRGB) {
  CE toCmy(CMY, CMY);
  toCmy.SetExceptions(CE::ePureWhite);
  const ZtVector white = toCmy.Convert(Cmy(0, 0, 0), Cmy(2, 1, 3));
  EXPECT_EQ(white.GetType(), CMY);
  EXPECT_TRUE(VectorNear(white, Cmy(0, 0, 0), 1e-9));
  CE toCmyk(CMY, CMYK);
  toCmyk.SetExceptions(CE::ePureWhite);
  const ZtVector paper = toCmyk.Convert(Cmy(0, 0, 0), Cmyk(2, 1, 3, 0));
  EXPECT_EQ(paper.GetType(), CMYK);
  EXPECT_TRUE(VectorNear(paper, Cmyk(0, 0, 0, 0), 1e-9));
  const ZtVector dst = Cmyk(55, 15, 5, 5);
  // A colour that no rule touches must come back with the very same bits, even though the
  // correction itself takes a detour through RGB.
  EXPECT_TRUE(BitEqual(toCmyk.Convert(Cmy(60, 20, 10), dst), dst));
  CE toRgb(CMY, RGB);
  toRgb.SetExceptions(CE::ePureWhite);
  EXPECT_TRUE(VectorNear(toRgb.Convert(Cmy(0, 0, 0), Rgb(250, 251, 252)), Rgb(255, 255, 255), 1e-9));
}

TEST(ZtColorExceptionTest, CMYKSources) {
  // In the limited row each channel is the smaller of source and destination. In the zero black
  // row K falls by 10 and each of C, M and Y rises by 9, a tenth of the 90 it lacked. The
  // overprint row lifts K to 100 and leaves the other inks as the transform set them.
  const ConvertCase cases[] = {
      {"K-only black stays K-only", CE::ePureBlack, Cmyk(0, 0, 0, 100), Cmyk(60, 50, 50, 95),
       Cmyk(0, 0, 0, 100)},
      {"primary", CE::ePurePrimaries, Cmyk(100, 0, 0, 0), Cmyk(95, 6, 3, 1), Cmyk(100, 0, 0, 0)},
      {"not the full black", CE::eFullBlack, Cmyk(40, 40, 40, 100), Cmyk(41, 39, 40, 99),
       Cmyk(41, 39, 40, 99)},
      {"full black", CE::eFullBlack, Cmyk(100, 100, 100, 100), Cmyk(80, 70, 70, 100),
       Cmyk(100, 100, 100, 100)},
      {"overprint", CE::eBlackOverprint, Cmyk(30, 20, 0, 99.8), Cmyk(31, 20, 1, 97), Cmyk(31, 20, 1, 100)},
      {"gray keeps the source K", CE::eIgnoreGray, Cmyk(0, 0, 0, 50), Cmyk(5, 4, 3, 45), Cmyk(0, 0, 0, 50)},
      {"primaries limited", CE::eLimitPrimaries, Cmyk(50, 0, 20, 10), Cmyk(55, 3, 15, 12),
       Cmyk(50, 0, 15, 10)},
      {"zero black", CE::ePreserveZeroBlack, Cmyk(30, 30, 30, 5), Cmyk(10, 10, 10, 30), Cmyk(19, 19, 19, 20)},
  };
  ExpectConversions(CMYK, CMYK, std::begin(cases), std::end(cases));
}

TEST(ZtColorExceptionTest, TriplexBelowTACOnlyWithinTheInkLimit) {
  CE rules(CMYK, CMYK);
  rules.SetExceptions(CE::eTriplexBelowTAC);
  // The limit of 250 lies between the two sources below: the first totals 260 and is left alone,
  // the second totals 240 and is corrected. The destination is the same in both, so it is the
  // source that decides.
  rules.SetInkLimit(Cmyk(80, 70, 70, 90), 250);
  const ZtVector dst = Cmyk(3, 70, 75, 95);
  EXPECT_TRUE(BitEqual(rules.Convert(Cmyk(0, 80, 80, 100), dst), dst));
  EXPECT_FALSE(VectorNear(rules.Convert(Cmyk(0, 70, 70, 100), dst), dst, 0.5));
}

TEST(ZtColorExceptionTest, GraySources) {
  // The ramp row puts the gray value itself into K and drops the other inks. The last row asks for
  // black only, so a middle gray passes unchanged.
  const ConvertCase cases[] = {
      {"black", CE::ePureBlack, Gray(100), Cmyk(70, 60, 60, 90), Cmyk(0, 0, 0, 100)},
      {"gray ramp on K", CE::eIgnoreGray, Gray(37), Cmyk(20, 15, 15, 25), Cmyk(0, 0, 0, 37)},
      {"white", CE::ePureWhite, Gray(0), Cmyk(1, 1, 1, 0), Cmyk(0, 0, 0, 0)},
      {"nothing to do", CE::ePureBlack, Gray(50), Cmyk(20, 15, 15, 35), Cmyk(20, 15, 15, 35)},
  };
  ExpectConversions(GRAY, CMYK, std::begin(cases), std::end(cases));
}

// --- Filtered correction ------------------------------------------------------------------

TEST(ZtColorExceptionTest, FilteredCases) {
  const long filter = CE::eFilterExceptions;
  // Filtering changes how far a rule goes. The single cyan loses its foreign inks but keeps its
  // 90, and it takes the full flag of the last row to lift cyan to 100.
  const ConvertCase cases[] = {
      {"single cyan", filter | CE::ePureC, Cmyk(100, 0, 0, 0), Cmyk(90, 10, 5, 3), Cmyk(90, 0, 0, 0)},
      {"gray keeps K", filter | CE::eIgnoreGray, Cmyk(0, 0, 0, 50), Cmyk(5, 4, 3, 45), Cmyk(0, 0, 0, 50)},
      // Near a single ink the duplex rule gives way to the secondary one.
      {"duplex damped", filter | CE::eDuplexColors, Cmyk(100, 0, 0, 0), Cmyk(90, 10, 5, 3),
       Cmyk(90, 10, 0, 0)},
      {"overprint", filter | CE::eBlackOverprint, Cmyk(30, 20, 0, 99.7), Cmyk(31, 20, 1, 97),
       Cmyk(31, 20, 1, 100)},
      {"zero black", filter | CE::ePreserveZeroBlack, Cmyk(30, 30, 30, 5), Cmyk(10, 10, 10, 30),
       Cmyk(19, 19, 19, 20)},
      {"full cyan", filter | CE::eFullCMY, Rgb(0, 255, 255), Cmyk(95, 5, 8, 2), Cmyk(100, 0, 0, 0)},
  };
  for (const ConvertCase& c : cases) {
    // The source type is taken from the colour because the last row is RGB while the others are
    // CMYK.
    CE rules(c.src.GetType(), CMYK);
    rules.SetExceptions(c.flags);
    EXPECT_TRUE(VectorNear(rules.Convert(c.src, c.dst), c.expected, 1e-6)) << c.what;
  }
}

TEST(ZtColorExceptionTest, FilteredMaxCMYOfAnRGBSourceIsDamped) {
  CE rules(RGB, CMYK);
  rules.SetExceptions(CE::eFilterExceptions | CE::eMaxCMY);
  const ZtVector dst = Cmyk(95, 5, 8, 2);
  // Factor 0.6, merged by its square towards the maximised secondary form.
  const ZtVector target = CE::PurifyColor(dst, 0x45000);
  // The exponent 2 turns the factor 0.6 into a weight of 0.36 towards the target.
  const ZtVector moved = ZtMergeColors(dst, target, 0.6, 2);
  EXPECT_TRUE(
      VectorNear(rules.Convert(Rgb(0, 255, 255), dst), rules.UpdateExceptionColor(dst, dst, moved), 1e-9));
  // Without this check a target equal to the destination would let an unchanged result pass.
  EXPECT_FALSE(VectorNear(moved, dst, 0.5));
}

// The gray of 30 is neither white nor black and still gets the full linearized colour, without any
// damping.
TEST(ZtColorExceptionTest, FilteredGraySourceAlwaysCountsAsGray) {
  CE rules(GRAY, CMYK);
  rules.SetExceptions(CE::eFilterExceptions | CE::eLinearizeGray);
  const ZtVector src = Gray(30), dst = Cmyk(12, 9, 9, 20);
  EXPECT_TRUE(VectorNear(rules.Convert(src, dst), rules.CalcLinearizedExceptionColor(src, dst), 1e-9));
}

// --- Entry points and the transform -------------------------------------------------------

TEST(ZtColorExceptionTest, NoOrSuppressedFlagsReturnTheDestinationBitForBit) {
  // These values would show the slightest arithmetic: a tiny number, a negative zero and an amount
  // just above 100 that a clamp would cut.
  const ZtVector dst = Cmyk(12.345678901234, 1e-300, -0.0, 100.00000000001);
  // Besides the suppress flag itself, bits beyond the 32-bit range also switch the correction off,
  // as does the positive form of bit 31.
  for (long flags : {0L, CE::eSuppressExceptions | CE::ePureBlack, 0x100000000L | CE::ePureBlack,
                     static_cast<long>(0x80000000UL) | CE::ePureWhite}) {
    CE rules(CMYK, CMYK);
    rules.SetExceptions(flags);
    EXPECT_TRUE(BitEqual(rules.Convert(Cmyk(0, 0, 0, 100), dst), dst)) << std::hex << flags;
    ZtMatrix m(4, 1, CMYK);
    m.SetColVector(0, dst);
    const ZtMatrix r = rules.ConvertMatrix(m, m);
    EXPECT_TRUE(BitEqual(r.GetColVector(0), dst));
  }
}

TEST(ZtColorExceptionTest, ConvertMatrixKeepsExtraColumns) {
  CE rules(CMYK, CMYK);
  rules.SetExceptions(CE::ePureBlack);
  ZtMatrix src(4, 1, CMYK);
  src.SetColVector(0, Cmyk(0, 0, 0, 100));
  ZtMatrix dst(4, 2, CMYK);
  dst.SetColVector(0, Cmyk(60, 50, 50, 95));
  // This column has no partner in the source and must pass through. Its value is also what the
  // black rule would give, so the check is repeated below with a colour that a correction would
  // not produce.
  dst.SetColVector(1, Cmyk(0, 0, 0, 100));
  const ZtMatrix r = rules.ConvertMatrix(src, dst);
  ASSERT_EQ(r.Width(), 2);
  EXPECT_TRUE(VectorNear(r.GetColVector(0), Cmyk(0, 0, 0, 100), 1e-9));
  EXPECT_TRUE(VectorNear(r.GetColVector(1), Cmyk(0, 0, 0, 100), 0));
  dst.SetColVector(1, Cmyk(1, 2, 3, 4));
  EXPECT_TRUE(VectorNear(rules.ConvertMatrix(src, dst).GetColVector(1), Cmyk(1, 2, 3, 4), 0));
}

TEST(ZtColorExceptionTest, ExtraInksOfTheDestinationAreCarried) {
  const unsigned long six = ZtColorType::Dim2InkSpace(6);
  CE rules(CMYK, six);
  rules.SetExceptions(CE::ePurePrimaries);
  // The source has four channels and the destination six, so channels 4 and 5 have no counterpart
  // to be corrected from.
  ZtVector dst(6, six, 95.0, 4.0, 3.0, 1.0, 40.0, 1.0);
  const ZtVector out = rules.Convert(Cmyk(100, 0, 0, 0), dst);
  // The primary's result is the pure ink; the extra ink above the threshold
  // is taken from the plain result moved towards it.
  EXPECT_EQ(out.GetDim(), 6);
  EXPECT_NEAR(out[0], 100, 1e-9);
  EXPECT_NEAR(out[1], 0, 1e-9);
}

TEST(ZtColorExceptionTest, AffectedColoursAreThoseTheRulesChange) {
  CE rules(RGB, RGB);
  rules.SetExceptions(CE::ePureWhite | CE::ePureBlack);
  ZtMatrix colours(3, 3, RGB);
  colours.SetColVector(0, Rgb(255, 255, 255));
  colours.SetColVector(1, Rgb(120, 60, 30));
  colours.SetColVector(2, Rgb(0, 0, 0));
  const ZtVector flags = rules.GetAffectedColors(colours);
  ASSERT_EQ(flags.GetDim(), 3);
  EXPECT_DOUBLE_EQ(flags[0], 1);
  EXPECT_DOUBLE_EQ(flags[1], 0);
  EXPECT_DOUBLE_EQ(flags[2], 1);
  // A matrix without columns gives an empty vector and no error.
  EXPECT_EQ(rules.GetAffectedColors(ZtMatrix(3, 0, RGB)).GetDim(), 0);
}

TEST(ZtColorExceptionTest, CopiesCarryEverything) {
  CE rules(RGB, CMYK);
  rules.SetExceptions(CE::ePureBlack | CE::eClipToEdge);
  rules.SetExceptionRange(0.03);
  rules.SetExceptionColors("TAC Min 200 Max 250\nSpot CMYK 10 10 10 10");
  rules.SetInkLimit(Cmyk(80, 70, 70, 50), 260);
  // The target starts with other types so that the assignment has to replace them as well.
  CE copy(GRAY, GRAY);
  copy = rules;
  EXPECT_EQ(copy.GetExceptions(), rules.GetExceptions());
  EXPECT_DOUBLE_EQ(copy.GetExceptionRange(), 0.03);
  EXPECT_EQ(copy.GetSrcType(), RGB);
  EXPECT_EQ(copy.GetDstType(), CMYK);
  EXPECT_EQ(copy.GetRanges().GetCount(), 1);
  EXPECT_DOUBLE_EQ(copy.GetTACMax(), 250);
  EXPECT_DOUBLE_EQ(copy.GetInkLimit().GetTotalInk(), 260);
  // The black of the limit was given with a K of 50 but is reported with 100, while its other inks
  // stay.
  EXPECT_TRUE(VectorNear(copy.GetInkLimit().GetBlack(), Cmyk(80, 70, 70, 100), 0));
  // The reference count belongs to the object and is not taken over by the assignment.
  EXPECT_EQ(copy.RefCount(), 1);
  const ZtVector dst = Cmyk(60, 50, 50, 95);
  // The source is close to black without being black, so the copied exception range can come into
  // play.
  EXPECT_TRUE(VectorNear(copy.Convert(Rgb(3, 2, 1), dst), rules.Convert(Rgb(3, 2, 1), dst), 0));
}

TEST(ZtColorExceptionTest, ConversionsFollowTheColoursTypes) {
  CE rules(CMYK, CMYK);
  rules.SetExceptions(CE::ePureBlack);
  // Convert goes by the types of the colours it is given and stores them in the object. Both
  // getters therefore report RGB afterwards, although the rules were built for CMYK.
  EXPECT_TRUE(VectorNear(rules.Convert(Rgb(0, 0, 0), Rgb(10, 10, 10)), Rgb(0, 0, 0), 1e-9));
  EXPECT_EQ(rules.GetSrcType(), RGB);
  EXPECT_EQ(rules.GetDstType(), RGB);
}

TEST(ZtColorExceptionTest, AnyFlagsTypesAndValuesGiveAColour) {
  // Not a number, amounts out of range, the type 0 and spaces that are no device colours all take
  // part, both as source and as destination.
  const ZtVector colours[] = {Cmyk(NAN, 50, 200, -30),
                              Rgb(-10, 300, 0),
                              Gray(150),
                              ZtVector(3, 0, 1.0, 2.0, 3.0),
                              ZtVector(2, 0, 1.0, 2.0),
                              ZtVector(6, ZtColorType::Dim2InkSpace(6), 10.0, 0.0, 0.0, 0.0, 50.0, 20.0),
                              ZtVector(3, Lab, 50.0, 20.0, -30.0),
                              ZtVector(3, XYZ, 40.0, 50.0, 60.0),
                              ZtVector(3, CMY, 0.0, 100.0, 100.0)};
  // The sets cover the rules without the filter, with it, and with nearly all bits. Bit 31 stays
  // clear, since the suppress flag would make Convert return at once.
  for (long flags : {0x3FFFFFFL & ~CE::eFilterExceptions, 0x3FFFFFFL, 0x7FFFFFFFL}) {
    for (const ZtVector& src : colours) {
      for (const ZtVector& dst : colours) {
        CE rules(src.GetType(), dst.GetType());
        rules.SetExceptions(flags);
        rules.SetExceptionColors("TAC Min 100 Max 300\nSpot CMYK 10 0 0 0 Border 3");
        const ZtVector out = rules.Convert(src, dst);
        // With such input only the number of channels is certain, so the values themselves are not
        // compared.
        EXPECT_EQ(out.GetDim(), dst.GetDim());
      }
    }
  }
}

// A transform that can claim to have been released already.
class ReleasedTrafo : public ZtTrafo {
 public:
  // Only the reported count changes; the real one is kept, so the object can still be released
  // properly later.
  long RefCount() const override { return released ? 0 : ZtTrafo::RefCount(); }
  unsigned long GetSrcType() const override { return RGB; }
  unsigned long GetDstType(unsigned long) const override { return CMY; }
  bool released = false;
};

TEST(ZtColorExceptionTest, TransformWithoutAWrappedTransform) {
  ZtColorExceptionTrafo trafo(nullptr, false);
  // With nothing wrapped, both types fall back to CMYK.
  EXPECT_EQ(trafo.GetSrcType(), CMYK);
  EXPECT_EQ(trafo.GetDstType(0), CMYK);
  EXPECT_EQ(trafo.GetSrcDim(), 4);
  EXPECT_EQ(trafo.GetDstDim(4), 4);
  trafo.GetExceptions()->SetExceptions(CE::eBlackOverprint);
  // The source then also stands in for the transform's result: the inks pass through, and the K of
  // 99.8 is lifted to 100.
  EXPECT_TRUE(VectorNear(trafo.Transform(Cmyk(20, 10, 0, 99.8)), Cmyk(20, 10, 0, 100), 0));
}

TEST(ZtColorExceptionTest, TransformHoldsAndReleasesItsWrappedTransform) {
  auto* inner = new ReleasedTrafo();
  {
    ZtColorExceptionTrafo trafo(inner, false);
    EXPECT_EQ(inner->RefCount(), 2);
    EXPECT_EQ(trafo.GetSrcType(), RGB);
    EXPECT_EQ(trafo.GetDstType(0), CMY);
    trafo.SetTrafo(nullptr, false);
    EXPECT_EQ(inner->RefCount(), 1);
    // This extra reference is the one that the next call takes over, so the count stays at 2.
    inner->NewRef();
    trafo.SetTrafo(inner, true);
    EXPECT_EQ(inner->RefCount(), 2);
    inner->released = true;
    // Replacing a wrapped transform that reports a count of 0 is refused, and the wrapper goes on
    // holding it.
    EXPECT_ZT_ERROR(trafo.SetTrafo(nullptr, false), ZtErr::PtrInvalid);
    // The count has to be real again before the block ends, because the wrapper then gives back
    // the reference it still holds.
    inner->released = false;
  }
  EXPECT_EQ(inner->RefCount(), 1);
  inner->Delete();
}

}  // namespace ztcolorexception_test
