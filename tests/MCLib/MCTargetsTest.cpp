// The targets' rules: what a typed value may be (taken exactly as typed or
// refused whole, naming the range), how values are shown and stored.

#include "MCLib/MCTargets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "support/ZtTestKit.h"

namespace mctargets_test {

struct TypedCase {
  long field;
  const char* typed;
  // Empty: taken; else a piece of the refusal's template.
  const char* refused;
};

// The refusal's template and what it names as typed.
std::string Template(const MCTargets::Refusal& refusal) {
  const std::string text = refusal.c_str();
  return text.substr(0, text.find('\t'));
}
std::string Typed(const MCTargets::Refusal& refusal) {
  const std::string text = refusal.c_str();
  const size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

class MCTargetsTypedTest : public ::testing::TestWithParam<TypedCase> {};

// One rule for every field: a value inside the range is taken as it was
// typed; anything else (outside the range, not a number, a number with a
// unit, hex) is refused as a whole with a text that names the range and
// what was typed; a refusal changes nothing.
TEST_P(MCTargetsTypedTest, TakesValuesInsideTheRangeAsTypedAndRefusesTheRestNamingTheRange) {
  const TypedCase& c = GetParam();
  MCTargets targets;
  const MCTargets before = targets;
  const MCTargets::Refusal refusal = targets.Type(c.field, c.typed);
  if (c.refused[0] == '\0') {
    EXPECT_TRUE(refusal.isEmpty()) << refusal.c_str();
    return;
  }
  EXPECT_TRUE(targets == before);
  const std::string shown = Template(refusal);
  EXPECT_NE(shown.find(c.refused), std::string::npos) << shown;
  EXPECT_NE(shown.find("%1"), std::string::npos) << shown;
  // The range is named in every refusal of a number field.
  const char* range = c.field == MCTargets::kLuminance        ? "20 to 1000 cd/m\xc2\xb2"
                      : c.field == MCTargets::kBlackLuminance ? "0 to 10 cd/m\xc2\xb2"
                      : c.field == MCTargets::kKelvin         ? "2000 to 9500"
                                                              : "";
  EXPECT_NE(shown.find(range), std::string::npos) << shown;
  // What was typed, as the refusal names it.
  EXPECT_EQ(Typed(refusal), c.typed);
}

INSTANTIATE_TEST_SUITE_P(Fields, MCTargetsTypedTest,
                         ::testing::Values(TypedCase{MCTargets::kLuminance, "20.5", ""},
                                           TypedCase{MCTargets::kLuminance, " 80 ", ""},
                                           TypedCase{MCTargets::kLuminance, "1e3", ""},
                                           TypedCase{MCTargets::kLuminance, "20", ""},
                                           TypedCase{MCTargets::kLuminance, "19", "is refused"},
                                           TypedCase{MCTargets::kLuminance, "19.99", "is refused"},
                                           TypedCase{MCTargets::kLuminance, "2000", "is refused"},
                                           TypedCase{MCTargets::kLuminance, "-5", "is refused"},
                                           TypedCase{MCTargets::kLuminance, "abc", "is not a number"},
                                           TypedCase{MCTargets::kLuminance, "", "is not a number"},
                                           TypedCase{MCTargets::kLuminance, "120 cd", "is not a number"},
                                           TypedCase{MCTargets::kLuminance, "12,5", "is not a number"},
                                           TypedCase{MCTargets::kLuminance, "0x50", "is not a number"},
                                           TypedCase{MCTargets::kLuminance, "inf", "is not a number"},
                                           TypedCase{MCTargets::kLuminance, "nan", "is not a number"},
                                           TypedCase{MCTargets::kBlackLuminance, "0.05", ""},
                                           TypedCase{MCTargets::kBlackLuminance, "0", ""},
                                           TypedCase{MCTargets::kBlackLuminance, "10", ""},
                                           TypedCase{MCTargets::kBlackLuminance, "10.5", "is refused"},
                                           TypedCase{MCTargets::kBlackLuminance, "-1", "is refused"},
                                           TypedCase{MCTargets::kBlackLuminance, "x", "is not a number"},
                                           TypedCase{MCTargets::kKelvin, "6500", ""},
                                           TypedCase{MCTargets::kKelvin, "2000", ""},
                                           TypedCase{MCTargets::kKelvin, "6500.5", "is refused"},
                                           TypedCase{MCTargets::kKelvin, "1000", "is refused"},
                                           TypedCase{MCTargets::kKelvin, "1e9", "is refused"},
                                           TypedCase{MCTargets::kKelvin, "abc", "is not a number"},
                                           TypedCase{MCTargets::kWhiteXY, "0.3127 0.3290", ""},
                                           TypedCase{MCTargets::kWhiteXY, "0.9 0.9", "spectral locus"},
                                           TypedCase{MCTargets::kWhiteXY, "0.3127", "is not two numbers"},
                                           TypedCase{MCTargets::kWhiteXY, "0.31 abc", "is not two numbers"},
                                           TypedCase{MCTargets::kWhiteXYZ, "95.05 100 108.88", ""},
                                           TypedCase{MCTargets::kWhiteXYZ, "95 0 108", "is refused"},
                                           TypedCase{MCTargets::kWhiteLab, "100 0 0", ""},
                                           TypedCase{MCTargets::kWhiteLab, "120 0 0", "is refused"},
                                           TypedCase{MCTargets::kWhiteLab, "100 0", "is not three numbers"},
                                           TypedCase{7, "1", "is no target"}));

// What is typed and taken is the value: 20.5 cd/m2 stays 20.5 in the
// record, in what the calibration aims at, in the stored settings and in
// what the fields show, also after the settings are read back.
TEST(MCTargetsTest, ATakenValueIsKeptShownAndStoredExactly) {
  MCTargets targets;
  ASSERT_TRUE(targets.Type(MCTargets::kLuminance, "20.5").isEmpty());
  ASSERT_TRUE(targets.Type(MCTargets::kBlackLuminance, "0.05").isEmpty());
  ASSERT_TRUE(targets.Type(MCTargets::kWhiteXY, "0.31271 0.32902").isEmpty());
  EXPECT_EQ(targets.luminance, 20.5);
  EXPECT_EQ(targets.blackLuminance, 0.05);
  EXPECT_FALSE(targets.relative);
  EXPECT_EQ(zttest::Bytes(targets.LuminanceText()), "20.5");
  EXPECT_EQ(zttest::Bytes(targets.BlackText()), "0.05");
  EXPECT_EQ(zttest::Bytes(targets.WhiteDefText()), "0.31271 0.32902");

  ZtMonitorCalibrationSettings settings;
  targets.Push(settings);
  EXPECT_EQ(settings.GetLuminance(), 20.5);
  EXPECT_DOUBLE_EQ(settings.GetBlackXYZ()[1], 0.05);

  ZtDataBase stored;
  targets.Write(stored);
  EXPECT_EQ(zttest::Bytes(stored.GetString("Luminance", ZtString())), "20.5");
  EXPECT_EQ(zttest::Bytes(stored.GetString("BlackLuminance", ZtString())), "0.05");
  ZtDataBase reread;
  reread.ReadFromString(stored.WriteToString());
  MCTargets back;
  back.Read(reread);
  EXPECT_TRUE(back == targets);
}

// Whatever white is taken, typed, chosen or read from stored settings, the
// black target scaled from it is a number: a white too faint for that (X Y Z
// 1e-310 1e-310 1e-310 gave an infinite black at a black of 10) is not
// taken, a typed one refused naming the range, and the targets keep the
// white they had.
TEST(MCTargetsTest, NoWhiteTakenLeavesTheBlackTargetWithoutANumber) {
  const char* const kFaintestXYZ = "Y of 0.000001 or more";
  const char* const kFaintestLab = "L* from 0.00001 to 100";
  const struct {
    long field;
    long mode;
    const char* definition;
    const char* refused;  // a piece of the refusal; null: taken
  } cases[] = {
      {MCTargets::kWhiteXYZ, -2, "95.05 100 108.88", nullptr},
      {MCTargets::kWhiteXYZ, -2, "0.000001 0.000001 0.000001", nullptr},
      {MCTargets::kWhiteXYZ, -2, "9e-7 9e-7 9e-7", kFaintestXYZ},
      {MCTargets::kWhiteXYZ, -2, "1e-300 1e-300 1e-300", kFaintestXYZ},
      {MCTargets::kWhiteXYZ, -2, "1e-310 1e-310 1e-310", kFaintestXYZ},
      {MCTargets::kWhiteXYZ, -2, "4.9e-324 4.9e-324 4.9e-324", kFaintestXYZ},
      {MCTargets::kWhiteXYZ, -2, "1e300 1e300 1e300", nullptr},
      {MCTargets::kWhiteLab, -3, "0.00001 0 0", nullptr},
      {MCTargets::kWhiteLab, -3, "1e-310 0 0", kFaintestLab},
      {MCTargets::kWhiteXY, -1, "0.3127 0.329", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    const bool taken = c.refused == nullptr;
    // Typed.
    MCTargets typed;
    ASSERT_TRUE(typed.Type(MCTargets::kBlackLuminance, "10").isEmpty());
    const MCTargets before = typed;
    const MCTargets::Refusal refusal = typed.Type(c.field, c.definition);
    EXPECT_EQ(refusal.isEmpty(), taken);
    if (!taken) {
      EXPECT_NE(Template(refusal).find(c.refused), std::string::npos) << Template(refusal);
      EXPECT_EQ(Typed(refusal), c.definition);
      EXPECT_TRUE(typed == before);
    }
    // Chosen.
    MCTargets chosen = before;
    EXPECT_EQ(chosen.SetWhite(c.mode, c.definition), taken);
    // Read from stored settings: a white not taken leaves the one before.
    ZtDataBase stored;
    stored.SetInt("Kelvin", static_cast<int>(c.mode));
    stored.SetString("WhiteDef", c.definition);
    MCTargets read = before;
    read.Read(stored);
    EXPECT_EQ(read.whiteMode, taken ? c.mode : before.whiteMode);
    for (const MCTargets* targets : {&typed, &chosen, &read}) {
      ZtMonitorCalibrationSettings settings;
      targets->Push(settings);
      const ZtVector black = settings.GetBlackXYZ();
      ASSERT_EQ(black.GetDim(), 3);
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(black[i])) << black[i];
    }
  }
}

// The display's native white has no definition: one stored with it, even
// one that is no number, is neither kept nor written again (it was written
// as "0").
TEST(MCTargetsTest, TheNativeWhiteKeepsNoDefinition) {
  for (const char* definition : {"1e999 1 1", "nan nan nan", "0.3127 0.329"}) {
    SCOPED_TRACE(definition);
    ZtDataBase stored;
    stored.SetInt("Kelvin", 0);
    stored.SetString("WhiteDef", definition);
    MCTargets targets;
    targets.Read(stored);
    EXPECT_EQ(targets.whiteMode, 0);
    EXPECT_EQ(targets.whiteDef.GetDim(), 0);
    ZtDataBase written;
    targets.Write(written);
    EXPECT_EQ(zttest::Bytes(written.GetString("WhiteDef", ZtString("-"))), "");
  }
}

TEST(MCTargetsTest, NumbersAreShownByTheFewestDigitsThatReadBackTheSame) {
  const struct {
    double value;
    const char* shown;
  } cases[] = {{20.5, "20.5"},
               {0.05, "0.05"},
               {100, "100"},
               {1000, "1000"},
               {0.00001, "0.00001"},
               {79.82, "79.82"},
               {-1, "-1"},
               {0, "0"},
               {1.0 / 3, "0.3333333333333333"}};
  for (const auto& c : cases) EXPECT_EQ(zttest::Bytes(MCTargets::NumberText(c.value)), c.shown) << c.value;
}

// Chosen values (lists, buttons, other pages): taken when inside their
// ranges, else nothing changes; every negative black is the lowest.
TEST(MCTargetsTest, ChosenValuesOutsideTheirRangesChangeNothing) {
  MCTargets targets;
  EXPECT_FALSE(targets.SetLuminance(19));
  EXPECT_FALSE(targets.SetKelvin(12000));
  EXPECT_FALSE(targets.SetWhite(-1, "0.9 0.9"));
  EXPECT_FALSE(targets.SetBlackLuminance(11));
  EXPECT_TRUE(targets == MCTargets());
  EXPECT_TRUE(targets.SetBlackLuminance(-5));
  EXPECT_EQ(targets.blackLuminance, -1);
  EXPECT_EQ(zttest::Bytes(targets.BlackText()), "-1");
  EXPECT_FALSE(targets.SetBlackLuminance(-1));
  EXPECT_TRUE(targets.SetBrightness(0.8));
  EXPECT_TRUE(targets.relative);
  EXPECT_TRUE(targets.SetLuminance(80));
  EXPECT_FALSE(targets.relative);
}

// What an activation says changed: each target as the pages show it, the
// forms that name no number in words, nothing for a value shown the same.
TEST(MCTargetsTest, ChangesAreSaidAsTheTargetsAreShown) {
  const MCTargets before;
  struct Case {
    const char* what;
    void (*change)(MCTargets&);
    const char* said;
  };
  const Case cases[] = {
      {"nothing", [](MCTargets&) {}, ""},
      // Values the pages show alike are named with every digit: a target
      // replaced is said, however small the change.
      {"a luminance the same to the hundredth", [](MCTargets& t) { t.luminance = 120.001; },
       "luminance 120.001 cd/m\xc2\xb2 (was 120 cd/m\xc2\xb2)"},
      {"a black of 0.0000004", [](MCTargets& t) { t.blackLuminance = 0.0000004; },
       "black 0.0000004 cd/m\xc2\xb2 (was 0 cd/m\xc2\xb2)"},
      {"gamma", [](MCTargets& t) { t.toneCurve = 2200; }, "gamma 2.2 (was 1.8)"},
      {"a named curve", [](MCTargets& t) { t.toneCurve = -4; }, "gamma sRGB (was 1.8)"},
      // Every curve by its name, a gamma by its digits as every page shows
      // it (the list's "2.0", never "2"; 2.35, never 2.4).
      {"a CIECAM02 curve", [](MCTargets& t) { t.toneCurve = -8; }, "gamma CIECAM02 dim (was 1.8)"},
      {"L* by its older code", [](MCTargets& t) { t.toneCurve = -22; }, "gamma L* (was 1.8)"},
      {"gamma 2", [](MCTargets& t) { t.toneCurve = 2000; }, "gamma 2.0 (was 1.8)"},
      {"gamma 2.35", [](MCTargets& t) { t.toneCurve = 2350; }, "gamma 2.35 (was 1.8)"},
      {"native white", [](MCTargets& t) { t.whiteMode = 0; }, "white the display's own (was 5000 K)"},
      {"x y white",
       [](MCTargets& t) {
         t.whiteMode = -1;
         t.whiteDef = ZtVector(2, 0, 0.3127, 0.329);
       },
       "white x y 0.3127 0.329 (was 5000 K)"},
      {"relative brightness",
       [](MCTargets& t) {
         t.relative = true;
         t.brightness = 0.8;
       },
       "luminance 80 % of the maximum (was 120 cd/m\xc2\xb2)"},
      {"lowest black, a measured luminance",
       [](MCTargets& t) {
         t.blackLuminance = -1;
         t.luminance = 100.19721984863281;
       },
       "luminance 100.2 cd/m\xc2\xb2 (was 120 cd/m\xc2\xb2), black the display's lowest (was 0 "
       "cd/m\xc2\xb2)"},
  };
  for (const Case& c : cases) {
    MCTargets after = before;
    c.change(after);
    EXPECT_EQ(zttest::Bytes(after.ChangesFrom(before)), c.said) << c.what;
  }
}

}  // namespace mctargets_test
