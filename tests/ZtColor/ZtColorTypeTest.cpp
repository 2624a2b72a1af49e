/*
 * Checks the static look-ups of ZtColorType, which turn an unsigned long colour space code into a
 * name, dimension, class, channel ranges and channel names, and back from text to code. A table of
 * expected attributes drives two of the tests: one compares the look-ups with it row by row, the
 * other compares the bulk range call with both the table and the single look-ups. The remaining
 * tests pin what the table cannot show: channels past the dimension, codes just outside a family,
 * compatibility between spaces, the search order for names, and which calls raise an error and
 * which return 0. The table is constant, so the tests share no changing state and can run in any
 * order.
 */
#include "ZtColor/ZtColorType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ZtTestKit.h"

namespace ztcolortype_test {

using namespace ZtSpace;

// One row of the code table: attributes as the system documents them.
struct TypeRow {
  // Taken from the library's constant, MultiColor, Norm or ZtSig, so a row tests that source as
  // well as the look-ups fed with it.
  unsigned long code;
  unsigned long value;  // the code spelled out, to catch a wrong constant
  const char* name;
  int dim;
  // Expected class code: 1 for the CIE spaces, 2 for device spaces, 3 for the Norm family, 4 for
  // DENS, and 0 for a code the library does not know. The numbers 1 to 4 are codes in their own
  // right and have rows near the end of the table, where their class is the number itself.
  unsigned long cls;
  // A list may be shorter than dim, because Listed repeats its last entry, but it must not be
  // empty. byteMax and wordMax are the upper ends for range forms 1 and 2. For XYZ they are 200 *
  // 255 / 256 = 199.21875 and 200 * 65535 / 65536 = 199.9969482421875. There is no list for the
  // lower ends of these forms, since they are expected to equal min.
  std::vector<double> min, max, byteMax, wordMax;  // per listed channel
  // One figure for the whole space, not one per channel: Lab has 256, from -128 to 128, although
  // its first channel spans only 100. Kelvin has 30000, its upper end, and not the 29000 between
  // its two ends.
  double range;
  std::vector<std::string> channels;  // first channels, or first and last of 36
};

// Built once, on the first call, and handed out by reference, so the rows stay valid for the whole
// run. A new row is picked up by both tests that walk the table. If its code should not count as a
// colour space, the condition for listed in the first of them must be extended too.
const std::vector<TypeRow>& Table() {
  static const std::vector<TypeRow> rows = {
      {XYZ,
       0x58595A20,
       "XYZ",
       3,
       1,
       {0, 0, 0},
       {200, 200, 200},
       {199.21875, 199.21875, 199.21875},
       {199.9969482421875, 199.9969482421875, 199.9969482421875},
       200,
       {"XYZ_X", "XYZ_Y", "XYZ_Z"}},
      {XYZN,
       0x58595A4E,
       "XYZN",
       3,
       1,
       {0, 0, 0},
       {1, 1, 1},
       {1, 1, 1},
       {1, 1, 1},
       1,
       {"XYZN_X", "XYZN_Y", "XYZN_Z"}},
      {Yxy,
       0x59787920,
       "Yxy",
       3,
       1,
       {0, 0, 0},
       {200, 1, 1},
       {200, 1, 1},
       {200, 1, 1},
       200,
       {"Yxy_Y", "Yxy_x", "Yxy_y"}},
      {Yuv,
       0x59757620,
       "Yu'v'",
       3,
       1,
       {0, 0, 0},
       {200, 1, 1},
       {200, 1, 1},
       {200, 1, 1},
       200,
       {"Yu'v'_Y", "Yu'v'_u", "Yu'v'_'"}},
      {Lab,
       0x4C616220,
       "Lab",
       3,
       1,
       {0, -128, -128},
       {100, 128, 128},
       {100, 127, 127},
       {100, 127.99609375, 127.99609375},
       256,
       {"Lab_L", "Lab_a", "Lab_b"}},
      {LabX,
       0x4C616258,
       "LabX",
       4,
       1,
       {0, -128, -128, 0},
       {100, 128, 128, 100},
       {100, 127, 127, 100},
       {100, 127.99609375, 127.99609375, 100},
       256,
       {"LabX_L", "LabX_a", "LabX_b", "LabX_X"}},
      {Luv,
       0x4C757620,
       "Luv",
       3,
       1,
       {0, -128, -128},
       {100, 128, 128},
       {100, 127, 127},
       {100, 127.99609375, 127.99609375},
       256,
       {"Luv_L", "Luv_u", "Luv_v"}},
      {LCh,
       0x4C436820,
       "LCh",
       3,
       1,
       {0, 0, 0},
       {100, 255, 360},
       {100, 255, 360},
       {100, 255, 360},
       360,
       {"LCh_L", "LCh_C", "LCh_h"}},
      {LChu,
       0x4C436875,
       "LCh-uv",
       3,
       1,
       {0, 0, 0},
       {100, 255, 360},
       {100, 255, 360},
       {100, 255, 360},
       360,
       {"LCh-uv_L", "LCh-uv_C", "LCh-uv_h"}},
      {Jab,
       0x4A616220,
       "Jab",
       3,
       1,
       {0, -128, -128},
       {100, 128, 128},
       {100, 127, 127},
       {100, 127.99609375, 127.99609375},
       256,
       {"Jab_J", "Jab_a", "Jab_b"}},
      {JCh,
       0x4A436820,
       "JCh",
       3,
       1,
       {0, 0, 0},
       {100, 255, 360},
       {100, 255, 360},
       {100, 255, 360},
       360,
       {"JCh_J", "JCh_C", "JCh_h"}},
      {Lcs,
       0x4C637320,
       "Lcs",
       3,
       1,
       {0, -150, -150},
       {100, 150, 150},
       {100, 254, 254},
       {100, 255.9921875, 255.9921875},
       256,
       {"Lcs_L", "Lcs_c", "Lcs_s"}},
      {Lcsh,
       0x4C637368,
       "Lcsh",
       3,
       1,
       {0, 0, 0},
       {100, 255, 360},
       {100, 255, 360},
       {100, 255, 360},
       360,
       {"Lcsh_L", "Lcsh_c", "Lcsh_s"}},
      {Kelvin, 0x6B656C76, "Kelvin", 1, 1, {1000}, {30000}, {30000}, {30000}, 30000, {"Kelvin"}},
      {Remission,
       0x7265666C,
       "Remission",
       36,
       1,
       {0},
       {2},
       {2},
       {2},
       2,
       {"SPECTRAL_NM_380", "SPECTRAL_NM_730"}},
      {Transmission, 0x7472616E, "Transmission", 36, 1, {0}, {2}, {2}, {2}, 2, {"T_380", "T_730"}},
      {Emission, 0x656D6973, "Emission", 36, 1, {0}, {2000}, {2000}, {2000}, 2000, {"E_380", "E_730"}},
      {Density, 0x64656E73, "Density", 36, 1, {0}, {10}, {10}, {10}, 10, {"Density_1", "Density_36"}},
      {RGB,
       0x52474220,
       "RGB",
       3,
       2,
       {0, 0, 0},
       {255, 255, 255},
       {255, 255, 255},
       {255, 255, 255},
       255,
       {"RGB_R", "RGB_G", "RGB_B"}},
      {HLS,
       0x484C5320,
       "HLS",
       3,
       2,
       {0, 0, 0},
       {360, 100, 100},
       {360, 100, 100},
       {360, 100, 100},
       360,
       {"HLS_H", "HLS_L", "HLS_S"}},
      {HSV,
       0x48535620,
       "HSV",
       3,
       2,
       {0, 0, 0},
       {360, 100, 100},
       {360, 100, 100},
       {360, 100, 100},
       360,
       {"HSV_H", "HSV_S", "HSV_V"}},
      {GRAY, 0x47524159, "GRAY", 1, 2, {0}, {100}, {100}, {100}, 100, {"GRAY"}},
      {CMY,
       0x434D5920,
       "CMY",
       3,
       2,
       {0, 0, 0},
       {100, 100, 100},
       {100, 100, 100},
       {100, 100, 100},
       100,
       {"CMY_C", "CMY_M", "CMY_Y"}},
      {CMYK,
       0x434D594B,
       "CMYK",
       4,
       2,
       {0, 0, 0, 0},
       {100, 100, 100, 100},
       {100, 100, 100, 100},
       {100, 100, 100, 100},
       100,
       {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}},
      {DENS,
       0x44454E53,
       "CMYK-Density",
       4,
       4,
       {0, 0, 0, 0},
       {10, 10, 10, 10},
       {10, 10, 10, 10},
       {10, 10, 10, 10},
       10,
       {"CMYK-Density_C", "CMYK-Density_M", "CMYK-Density_Y", "CMYK-Density_K"}},
      {MultiColor(1), 0x31434C52, "1CLR", 1, 2, {0}, {100}, {100}, {100}, 100, {"1CLR_1"}},
      {MultiColor(3),
       0x33434C52,
       "3CLR",
       3,
       2,
       {0, 0, 0},
       {100, 100, 100},
       {100, 100, 100},
       {100, 100, 100},
       100,
       {"3CLR_1", "3CLR_2", "3CLR_3"}},
      {MultiColor(4), 0x34434C52, "4CLR", 4, 2, {0}, {100}, {100}, {100}, 100, {"4CLR_1", "4CLR_2"}},
      {MultiColor(5),
       0x35434C52,
       "5CLR",
       5,
       2,
       {0},
       {100},
       {100},
       {100},
       100,
       {"5CLR_1", "5CLR_2", "5CLR_3"}},
      {MultiColor(10), 0x41434C52, "ACLR", 10, 2, {0}, {100}, {100}, {100}, 100, {"ACLR_1"}},
      {MultiColor(15), 0x46434C52, "FCLR", 15, 2, {0}, {100}, {100}, {100}, 100, {"FCLR_1"}},
      {Norm(1), 0x6E726D31, "nrm1", 1, 3, {0}, {1}, {1}, {1}, 1, {"nrm1"}},
      {Norm(2), 0x6E726D32, "nrm2", 2, 3, {0}, {1}, {1}, {1}, 1, {"nrm2_n", "nrm2_r"}},
      {Norm(3), 0x6E726D33, "nrm3", 3, 3, {0}, {1}, {1}, {1}, 1, {"nrm3_n", "nrm3_r", "nrm3_m"}},
      {Norm(4), 0x6E726D34, "nrm4", 4, 3, {0}, {1}, {1}, {1}, 1, {"nrm4_n", "nrm4_r", "nrm4_m", "nrm4_4"}},
      {Norm(5), 0x6E726D35, "nrm5", 5, 3, {0}, {1}, {1}, {1}, 1, {"nrm5_1", "nrm5_2", "nrm5_3"}},
      {Norm(10), 0x6E726D3A, "nrm:", 10, 3, {0}, {1}, {1}, {1}, 1, {"nrm:_1"}},
      {Norm(11), 0x6E726D3B, "nrm;", 11, 3, {0}, {1}, {1}, {1}, 1, {"nrm;_1"}},
      {Norm(15), 0x6E726D3F, "nrm?", 15, 3, {0}, {1}, {1}, {1}, 1, {"nrm?_1"}},
      // The class codes and a code that is no colour space.
      {0,
       0,
       "NoSpace",
       3,
       0,
       {0, 0, 0},
       {100, 100, 100},
       {100, 100, 100},
       {100, 100, 100},
       100,
       {"NoSpace_N", "NoSpace_o", "NoSpace_S"}},
      {1, 1, "CIESpace", 3, 1, {0}, {100}, {100}, {100}, 100, {"CIESpace_C", "CIESpace_I", "CIESpace_E"}},
      {2, 2, "DevSpace", 3, 2, {0}, {100}, {100}, {100}, 100, {"DevSpace_D"}},
      {3, 3, "None", 3, 3, {0}, {100}, {100}, {100}, 100, {"None_N", "None_o", "None_n"}},
      {4, 4, "OtherSpace", 3, 4, {0}, {100}, {100}, {100}, 100, {"OtherSpace_O"}},
      {ZtSig("YCbr"),
       0x59436272,
       "YCbr",
       3,
       0,
       {0, 0, 0},
       {100, 100, 100},
       {100, 100, 100},
       {100, 100, 100},
       100,
       {"YCbr_Y", "YCbr_C", "YCbr_b"}},
  };
  return rows;
}

// The listed range of a channel: channels past the list repeat the last one.
double Listed(const std::vector<double>& values, int channel) {
  // For 4CLR the list {0} has size 1, so channel 3 becomes index min(3, 0) = 0. With an empty
  // list, size() - 1 would wrap round to the largest size_t and the index would run past the end.
  return values[std::min<size_t>(static_cast<size_t>(channel), values.size() - 1)];
}

// Compares the single look-ups, channel names and range vectors with one row after another. The
// row's name is put in the trace, because a failure inside the loop would otherwise not say which
// space it belongs to.
TEST(ZtColorTypeTest, EveryCodeHasItsTableAttributes) {
  for (const TypeRow& row : Table()) {
    SCOPED_TRACE(row.name);
    // Without this check a wrong constant could go unnoticed, as the look-ups below receive the
    // same constant.
    EXPECT_EQ(row.code, row.value);
    EXPECT_EQ(std::string(ZtColorType::GetName(row.code).c_str()), row.name);
    EXPECT_EQ(ZtColorType::GetDim(row.code), row.dim);
    EXPECT_EQ(ZtColorType::GetColorSpaceClass(row.code), row.cls);
    EXPECT_EQ(ZtColorType::GetRange(row.code), row.range);
    // The class codes 1 to 4 are expected to pass as colour spaces. Only the rows for 0 and YCbr
    // are refused, and these are also the two rows with class 0.
    const bool listed = row.code != 0 && row.value != 0x59436272;
    EXPECT_EQ(ZtColorType::IsColorSpace(row.code), listed);
    for (int i = 0; i < row.dim; ++i) {
      EXPECT_EQ(ZtColorType::GetMinValue(row.code, i), Listed(row.min, i)) << i;
      EXPECT_EQ(ZtColorType::GetMaxValue(row.code, i), Listed(row.max, i)) << i;
      // The byte and word forms share the plain minimum; only their upper ends differ.
      EXPECT_EQ(ZtColorType::GetByteMinValue(row.code, i), Listed(row.min, i)) << i;
      EXPECT_EQ(ZtColorType::GetWordMinValue(row.code, i), Listed(row.min, i)) << i;
      EXPECT_EQ(ZtColorType::GetByteMaxValue(row.code, i), Listed(row.byteMax, i)) << i;
      EXPECT_EQ(ZtColorType::GetWordMaxValue(row.code, i), Listed(row.wordMax, i)) << i;
    }
    const int last = row.dim - 1;
    // Rows with 36 channels list the first and last name, so channels[1] belongs to channel 35 and
    // not to channel 1. For Remission the names run from 380 to 380 + 35 * 10 = 730.
    if (row.dim == 36) {
      EXPECT_EQ(std::string(ZtColorType::GetChannelName(row.code, 0, 0).c_str()), row.channels[0]);
      EXPECT_EQ(std::string(ZtColorType::GetChannelName(row.code, last, 0).c_str()), row.channels[1]);
    } else {
      // Runs over the names given, which may be fewer than the dimension: the ACLR row names one
      // of its ten channels.
      for (size_t i = 0; i < row.channels.size(); ++i)
        EXPECT_EQ(std::string(ZtColorType::GetChannelName(row.code, static_cast<int>(i), 0).c_str()),
                  row.channels[i]);
    }
    // Every form's vector holds the per-channel values.
    for (int form = 0; form < 3; ++form) {
      const ZtVector lo = ZtColorType::GetMinValues(row.code, form);
      const ZtVector hi = ZtColorType::GetMaxValues(row.code, form);
      EXPECT_EQ(lo.GetType(), row.code);
      // An ASSERT, because hi[last] is read below and a shorter vector would be indexed past its
      // end. A failure here leaves the test, so later rows are not checked.
      ASSERT_EQ(hi.GetDim(), row.dim);
      // Form 0 is the plain range, 1 the byte range and 2 the word range. For Lab the last channel
      // therefore has to end at 128, 127 and 127.99609375 in turn.
      const std::vector<double>& top = form == 0 ? row.max : form == 1 ? row.byteMax : row.wordMax;
      EXPECT_EQ(hi[last], Listed(top, last));
      EXPECT_EQ(lo[last], Listed(row.min, last));
    }
  }
}

// Covers the counts from 1 to 15 in both families, including those without a row in the table.
TEST(ZtColorTypeTest, EveryFamilyMemberIsSpelledFromItsCount) {
  for (int n = 1; n <= 15; ++n) {
    // The count is written as one hexadecimal digit: 9 gives '9', 10 gives 'A' and 15 gives 'F'.
    const char digit = static_cast<char>(n < 10 ? '0' + n : 'A' + n - 10);
    EXPECT_EQ(ZtColorType::GetName(MultiColor(n)), ZtString((std::string(1, digit) + "CLR").c_str()));
    EXPECT_EQ(ZtColorType::GetDim(MultiColor(n)), n);
    EXPECT_EQ(ZtColorType::GetDim(Norm(n)), n);
    // Norm does not switch to letters after 9 but goes on through the character set: 10 gives ':',
    // 11 gives ';' and 15 gives '?'. Using the digit from above would expect "nrmA" for 10 and
    // fail.
    EXPECT_EQ(ZtColorType::GetName(Norm(n)), ZtString((std::string("nrm") + char('0' + n)).c_str()));
    EXPECT_TRUE(ZtColorType::IsMultiColorSpace(MultiColor(n)));
    EXPECT_FALSE(ZtColorType::IsMultiColorSpace(Norm(n)));
  }
  // The counts just outside the family on either side must not give a code that is taken for a
  // colour space.
  EXPECT_FALSE(ZtColorType::IsColorSpace(Norm(0)));
  EXPECT_FALSE(ZtColorType::IsColorSpace(Norm(16)));
}

// A channel index beyond the dimension is answered with a range and not with an error. Lab has
// channels 0 to 2, so channel 5 gets the -128 to 128 of channel 2.
TEST(ZtColorTypeTest, RangesPastTheListedChannelsRepeatTheLastOne) {
  EXPECT_EQ(ZtColorType::GetMinValue(Lab, 5), -128);
  EXPECT_EQ(ZtColorType::GetMaxValue(Lab, 5), 128);
  EXPECT_EQ(ZtColorType::GetMinValue(Kelvin, 3), 1000);
  // LabX: a and b ranges on channels 1 and 2 only, lightness elsewhere.
  EXPECT_EQ(ZtColorType::GetMinValue(LabX, 3), 0);
  EXPECT_EQ(ZtColorType::GetMinValue(LabX, 6), 0);
  EXPECT_EQ(ZtColorType::GetMaxValue(LabX, 2), 128);
  EXPECT_EQ(ZtColorType::GetByteMaxValue(LabX, 7), 100);
}

// Many predicates take either a space or a bare class code, so the cases mix both kinds of
// argument.
TEST(ZtColorTypeTest, ClassPredicates) {
  // True for the class numbers themselves, not for a space that belongs to a class: 1 passes, XYZ
  // does not, and 0 is no class.
  EXPECT_TRUE(ZtColorType::IsColorSpaceClass(1));
  EXPECT_TRUE(ZtColorType::IsColorSpaceClass(4));
  EXPECT_FALSE(ZtColorType::IsColorSpaceClass(0));
  EXPECT_FALSE(ZtColorType::IsColorSpaceClass(XYZ));
  // An unknown code collapses to 0, while a known one comes back unchanged.
  EXPECT_EQ(ZtColorType::Type2ColorSpace(ZtSig("YCbr")), 0u);
  EXPECT_EQ(ZtColorType::Type2ColorSpace(Lab), Lab);
  // The classes of the two arguments are compared, not the codes. YCbr is unknown and has class 0,
  // the same as code 0; Norm(7) has class 3, the same as code 3. DENS and CMYK differ, 4 against
  // 2, although both have four channels.
  EXPECT_TRUE(ZtColorType::SameColorSpaceClass(ZtSig("YCbr"), 0));
  EXPECT_TRUE(ZtColorType::SameColorSpaceClass(Norm(7), 3));
  EXPECT_FALSE(ZtColorType::SameColorSpaceClass(DENS, CMYK));

  // The class code 1 counts as a CIE space here, but the narrower white-based test below refuses
  // it, along with XYZ.
  EXPECT_TRUE(ZtColorType::IsCIESpace(1));
  // Density and DENS are easily confused: the first has 36 channels and class 1, the second has
  // four channels and class 4.
  EXPECT_TRUE(ZtColorType::IsCIESpace(Density));
  EXPECT_FALSE(ZtColorType::IsCIESpace(DENS));
  EXPECT_FALSE(ZtColorType::IsCIEWhiteBasedSpace(1));
  EXPECT_FALSE(ZtColorType::IsCIEWhiteBasedSpace(XYZ));
  EXPECT_TRUE(ZtColorType::IsCIEWhiteBasedSpace(XYZN));
  EXPECT_TRUE(ZtColorType::IsSpectralSpace(Transmission));
  EXPECT_FALSE(ZtColorType::IsSpectralSpace(DENS));
  // Being an ink space is narrower than being a device space: RGB shares class 2 with the nCLR
  // codes but is no ink space.
  EXPECT_TRUE(ZtColorType::IsInkSpace(MultiColor(7)));
  EXPECT_FALSE(ZtColorType::IsInkSpace(RGB));
  EXPECT_TRUE(ZtColorType::IsDeviceSpace(2));
  EXPECT_TRUE(ZtColorType::IsDeviceSpace(HSV));
  EXPECT_FALSE(ZtColorType::IsDeviceSpace(DENS));
  // This predicate cuts across the classes: Remission has class 1 and DENS has class 4.
  EXPECT_TRUE(ZtColorType::IsDensityColorSpace(Remission));
  EXPECT_TRUE(ZtColorType::IsDensityColorSpace(DENS));
  EXPECT_FALSE(ZtColorType::IsDensityColorSpace(CMYK));
}

TEST(ZtColorTypeTest, CompatibleSpaces) {
  struct Case {
    unsigned long a, b;
    bool compatible;
  };
  // A class code goes with a member of its class, and two CIE spaces go together even with 36
  // channels against 3. Ink spaces need equal channel counts, so CMYK matches 4CLR but not 3CLR.
  // Equal counts alone are not enough: RGB and HLS both have three, CMYK and DENS both four, and
  // neither pair matches. A code is compatible with itself even when it is unknown, as YCbr shows.
  const Case cases[] = {
      {1, Lab, true},
      {Remission, Jab, true},
      {CMYK, MultiColor(4), true},
      {CMY, MultiColor(3), true},
      {MultiColor(1), GRAY, true},
      {CMYK, DENS, false},
      {RGB, HLS, false},
      {RGB, RGB, true},
      {MultiColor(3), CMYK, false},
      {ZtSig("YCbr"), ZtSig("YCbr"), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZtColorType::CompatibleColorSpace(c.a, c.b), c.compatible) << std::hex << c.a << " " << c.b;
    // The answer must not depend on the order of the arguments.
    EXPECT_EQ(ZtColorType::CompatibleColorSpace(c.b, c.a), c.compatible) << std::hex << c.b << " " << c.a;
  }
}

TEST(ZtColorTypeTest, PolarAndCartesianCounterparts) {
  // Differs from all the codes expected below, so getting it back proves that the caller's default
  // was returned and not a real counterpart.
  const unsigned long kFallback = 0xDEAD;
  struct Case {
    unsigned long code, polar, cartesian;
  };
  // A space already in the wanted form maps to itself. RGB pairs with HLS only, so HSV gets the
  // fallback in both directions.
  const Case cases[] = {{RGB, HLS, RGB},
                        {HLS, HLS, RGB},
                        {Jab, JCh, Jab},
                        {JCh, JCh, Jab},
                        {Lab, LCh, Lab},
                        {LCh, LCh, Lab},
                        {Luv, LChu, Luv},
                        {LChu, LChu, Luv},
                        {Lcs, Lcsh, Lcs},
                        {Lcsh, Lcsh, Lcs},
                        {HSV, kFallback, kFallback},
                        {XYZ, kFallback, kFallback}};
  for (const Case& c : cases) {
    EXPECT_EQ(ZtColorType::GetPolarSystem(c.code, kFallback), c.polar) << std::hex << c.code;
    EXPECT_EQ(ZtColorType::GetCartesianSystem(c.code, kFallback), c.cartesian) << std::hex << c.code;
  }
}

// Fixture for the tests that expect library errors; it adds nothing to its base.
class ZtColorTypeErrorTest : public zttest::QuietTest {};

// Turns channel counts into codes and contrasts the two ways of refusing a count: the ink
// functions return 0, the Norm functions raise DimMismatch.
TEST_F(ZtColorTypeErrorTest, CodesFromChannelCounts) {
  for (int n = 1; n <= 15; ++n) {
    EXPECT_EQ(ZtColorType::Dim2MultiColorSpaceNOCMYK(n), MultiColor(n));
    EXPECT_EQ(ZtColorType::Dim2NormSpace(n), Norm(n));
    // Dim2InkSpace prefers the named spaces for 1, 3 and 4 channels. Dim2MultiColorSpace replaces
    // only 4 by CMYK, so 3 gives CMY from the first and 3CLR from the second. The NOCMYK variant
    // keeps 4CLR as well.
    const unsigned long ink = n == 1 ? GRAY : n == 3 ? CMY : n == 4 ? CMYK : MultiColor(n);
    EXPECT_EQ(ZtColorType::Dim2InkSpace(n), ink) << n;
    EXPECT_EQ(ZtColorType::Dim2MultiColorSpace(n), n == 4 ? CMYK : MultiColor(n)) << n;
  }
  // Includes 36, the dimension of the spectral spaces, which has no ink code.
  for (int n : {0, 16, -1, 36}) {
    EXPECT_EQ(ZtColorType::Dim2InkSpace(n), 0u);
    EXPECT_EQ(ZtColorType::Dim2MultiColorSpace(n), 0u);
    EXPECT_EQ(ZtColorType::Dim2MultiColorSpaceNOCMYK(n), 0u);
  }
  EXPECT_ZT_ERROR(ZtColorType::Dim2NormSpace(0), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(ZtColorType::Dim2NormSpace(16), ZtErr::DimMismatch);
  EXPECT_EQ(ZtColorType::Color2NormSpace(Kelvin), Norm(1));
  EXPECT_EQ(ZtColorType::Color2NormSpace(CMYK), Norm(4));
  // An unknown code has dimension 3, and so has the class code 2, so both end at Norm(3) without
  // an error.
  EXPECT_EQ(ZtColorType::Color2NormSpace(ZtSig("YCbr")), Norm(3));
  EXPECT_EQ(ZtColorType::Color2NormSpace(2), Norm(3));
  // These four have 36 channels, more than the 15 the Norm family reaches.
  for (unsigned long spectral : {Emission, Remission, Transmission, Density})
    EXPECT_ZT_ERROR(ZtColorType::Color2NormSpace(spectral), ZtErr::DimMismatch);
}

// Forms are checked at both ends, 3 and -1. The valid form 1 is then read in full: for the second
// and third Lab channels it ends at -128 + 255 = 127.
TEST_F(ZtColorTypeErrorTest, RangeFormOutsideZeroToTwoIsAnArgumentError) {
  EXPECT_ZT_ERROR(ZtColorType::GetMinValues(Lab, 3), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtColorType::GetMaxValues(Lab, 3), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtColorType::GetMaxValues(Lab, -1), ZtErr::ArgErr);
  const ZtVector byteMax = ZtColorType::GetMaxValues(Lab, 1);
  EXPECT_EQ(byteMax, ZtVector(3, Lab, 100.0, 127.0, 127.0));
}

// A text that is exactly a name gives that name's code, whatever the case of its letters.
// Otherwise a name contained in the text is enough, and the first in the search order wins, not
// the longest: "CMYK-Density" gives DENS, but "CMYK-Density values" gives CMYK. A result of 0 can
// mean the name "NoSpace", an empty text or no match at all, so callers cannot tell these apart.
TEST(ZtColorTypeTest, TypeFromName) {
  struct Case {
    const char* text;
    unsigned long code;
  };
  const Case cases[] = {
      {"lab", Lab},
      {"None", 3},
      {"NoSpace", 0},
      {"LabX", LabX},
      {"labx", LabX},
      {"1 2 3 4 LabX", Lab},  // "Lab" comes earlier in the search order
      {"values in XYZN", XYZ},
      {"an LCh-uv colour", LCh},
      {"Lcsh data", Lcs},
      {"CMYK-Density values", CMYK},
      {"CMYK-Density", DENS},
      {"Yu'v'", Yuv},
      {"nrm;", Norm(11)},
      {"Remission", Remission},
      {"kelvin", Kelvin},
      {"CIESpace", 1},
      {"DevSpace", 2},
      {"OtherSpace", 4},
      {"6clr", MultiColor(6)},
      {"nothing known", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ZtColorType::GetType(c.text), c.code) << c.text;
}

// An unknown code still gets a name, spelled from its four bytes, so having a name does not mean
// that the code is a colour space. In 0x41000142 the bytes 00 and 01 fall away, which leaves 'A'
// and 'B'.
TEST(ZtColorTypeTest, NamesOfOddCodes) {
  EXPECT_EQ(ZtColorType::GetName(ZtSig("YCbr")), ZtString("YCbr"));
  EXPECT_FALSE(ZtColorType::IsColorSpace(ZtSig("YCbr")));
  // Bytes outside the printable range are dropped; none left gives "None".
  EXPECT_EQ(ZtColorType::GetName(0x41000142), ZtString("AB"));
  // A space, 0x20, is dropped as well, so nothing remains. The resulting "None" is also the name
  // of class code 3, so a name does not always lead back to its code.
  EXPECT_EQ(ZtColorType::GetName(0x20202020), ZtString("None"));
}

TEST(ZtColorTypeTest, ChannelNames) {
  struct Case {
    unsigned long code;
    int channel, style;
    const char* name;
  };
  // Style 1 gives the full ink name, while style 2 gives the same as style 0 here. A channel past
  // the end, CMYK 4, yields the bare space name. Numbered names count from 1, so channel 2 of 5CLR
  // is "5CLR_3". Spectral names step by 10: channel 18 of Emission is 380 + 18 * 10 = 560. Kelvin,
  // GRAY and nrm1 carry no suffix for their one channel.
  const Case cases[] = {
      {CMYK, 1, 1, "Magenta"},
      {CMYK, 3, 1, "Black"},
      {CMYK, 1, 0, "CMYK_M"},
      {CMYK, 4, 1, "CMYK"},
      {CMYK, 1, 2, "CMYK_M"},
      {Remission, 35, 0, "SPECTRAL_NM_730"},
      {Emission, 18, 0, "E_560"},
      {DENS, 2, 0, "CMYK-Density_Y"},
      {Yuv, 2, 0, "Yu'v'_'"},
      {Kelvin, 0, 0, "Kelvin"},
      {GRAY, 0, 0, "GRAY"},
      {Norm(1), 0, 0, "nrm1"},
      {MultiColor(5), 2, 0, "5CLR_3"},
      {MultiColor(2), 1, 0, "2CLR_2"},
      {Density, 35, 0, "Density_36"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(ZtColorType::GetChannelName(c.code, c.channel, c.style).c_str()), c.name)
        << std::hex << c.code << " " << std::dec << c.channel;
}

TEST(ZtColorTypeTest, RangesOfWholeColoursAreTheChannelRanges) {
  // More than the largest dimension, 36, so even the spectral rows have channels past their end to
  // check.
  constexpr int kChannels = 40;
  for (const TypeRow& row : Table()) {
    SCOPED_TRACE(row.name);
    double min[kChannels], max[kChannels];
    // Fills as many entries as the count says, whatever the dimension of the space, so both arrays
    // must hold at least that many.
    ZtColorType::GetMinMaxValues(row.code, kChannels, min, max);
    for (int i = 0; i < kChannels; ++i) {
      // The table vouches only for channels inside the dimension. LabX shows why the beyond has a
      // check of its own: the ranges there follow the look-up rule of the space.
      if (i < row.dim) {
        EXPECT_EQ(min[i], Listed(row.min, i)) << i;
        EXPECT_EQ(max[i], Listed(row.max, i)) << i;
      }
      // Past the dimension the channel rule of the single look-ups holds.
      EXPECT_EQ(min[i], ZtColorType::GetMinValue(row.code, i)) << i;
      EXPECT_EQ(max[i], ZtColorType::GetMaxValue(row.code, i)) << i;
    }
  }
  // LabX: lightness ranges past the fourth channel.
  double min[6], max[6];
  // A count of 6 runs two channels past LabX's four, and these must go back to 0 to 100 and not
  // repeat the -128 to 128 of channel 2.
  ZtColorType::GetMinMaxValues(LabX, 6, min, max);
  EXPECT_EQ(min[2], -128);
  EXPECT_EQ(min[5], 0);
  EXPECT_EQ(max[5], 100);
}

// ':' follows '9', '@' precedes 'A' and 'G' follows 'F' in the character set, so a range test that
// is one too wide, or that spans digits and letters in one go, fails here.
TEST(ZtColorTypeTest, CodesBesideTheMultiColourFamilyAreUnknown) {
  // Neighbours of "1CLR" to "FCLR" in the first byte, one with another last
  // byte and one with bits above the four characters.
  for (unsigned long code : {ZtSig("0CLR"), ZtSig(":CLR"), ZtSig("@CLR"), ZtSig("GCLR"), ZtSig("aCLR"),
                             ZtSig("1CLr"), (1ul << 32) | MultiColor(3)}) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    EXPECT_FALSE(ZtColorType::IsMultiColorSpace(code));
    EXPECT_FALSE(ZtColorType::IsColorSpace(code));
    EXPECT_EQ(ZtColorType::GetColorSpaceClass(code), 0u);
    // Three is the default for unknown codes, so the dimension alone does not reveal that a code
    // is unknown.
    EXPECT_EQ(ZtColorType::GetDim(code), 3);
  }
  // The two members on either side of the gap between digits and letters: seven characters lie
  // between '9' and 'A', yet the counts must follow on as 9 and 10.
  EXPECT_EQ(ZtColorType::GetDim(ZtSig("9CLR")), 9);
  EXPECT_EQ(ZtColorType::GetDim(ZtSig("ACLR")), 10);
}

}  // namespace ztcolortype_test
