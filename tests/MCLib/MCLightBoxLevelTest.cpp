#include "MCLib/MCLightBoxLevel.h"
#include "MCLightBoxRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"
#include "support/ZtDataBaseTestKit.h"
#include "support/ZtTestKit.h"

namespace mclightboxlevel_test {

// The per cent the slider shows is cut, and a level stored as the decimal
// fraction of a whole per cent is that per cent, though 0.29 * 100 is
// 28.999… in binary.
TEST(MCLightBoxLevelTest, PerCentAsTheSliderShowsIt) {
  struct Case {
    double level;
    int percent;
    const char* text;
  };
  const std::vector<Case> cases = {{0.0, 0, "0 %"},     {0.29, 29, "29 %"},   {0.57, 57, "57 %"},
                                   {0.999, 99, "99 %"}, {0.022802, 2, "2 %"}, {1.0, 100, "100 %"},
                                   {1.7, 100, "100 %"}, {-0.2, 0, "0 %"},     {0.37, 37, "37 %"}};
  for (const Case& c : cases) {
    const MCLightBoxLevel level(c.level);
    EXPECT_EQ(level.Percent(), c.percent) << c.level;
    EXPECT_EQ(level.Text(), c.text) << c.level;
  }
  for (int percent = 0; percent <= 100; ++percent) {
    EXPECT_EQ(MCLightBoxLevel(percent / 100.0).Percent(), percent);
  }
  const MCLightBoxLevel none(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(none.IsSet());
  EXPECT_FALSE(MCLightBoxLevel().IsSet());
  EXPECT_EQ(MCLightBoxLevel().Text(), "-");
}

// A record comes from a file: what is no level there is none, never a
// level of 0 (the number a word reads as).
TEST(MCLightBoxLevelTest, WhatARecordHoldsIsALevelOrNone) {
  struct Case {
    const char* stored;  // null: no key
    double level;        // -1: none
  };
  const std::vector<Case> cases = {{nullptr, -1},    {"0.37", 0.37}, {"0", 0},     {"1", 1},
                                   {"1.5", 1},       {"-1", -1},     {"-0.2", -1}, {"abc", -1},
                                   {"", -1},         {"nan", -1},    {"inf", -1},  {"0.25 x", -1},
                                   {" 0.25 ", 0.25}, {"2e-2", 0.02}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(no key)");
    ZtDataBase record;
    record.SetString("Whitepoint", "6500 K");
    if (c.stored) record.SetString(MCLightBoxLevel::kKey, c.stored);
    const MCLightBoxLevel level = MCLightBoxLevel::Read(record);
    EXPECT_DOUBLE_EQ(level.Get(), c.level);
  }
  // Written only when set, with the other keys left as they are.
  ZtDataBase record;
  record.SetString("Whitepoint", "6500 K");
  MCLightBoxLevel().Write(record);
  EXPECT_EQ(zttest::Dump(record), "Whitepoint=6500 K;");
  MCLightBoxLevel(0.37).Write(record);
  EXPECT_EQ(zttest::Dump(record), "Whitepoint=6500 K;LightBoxBrightness=0.37;");
}

// Records of every kind, plain and scrambled as the hardware guides store
// them: the level goes in, every key stays with its value and place, and
// the record is stored again in its own form, where the level reads back.
TEST(MCLightBoxLevelTest, EveryGeneratedRecordKeepsItsKeysAndItsForm) {
  constexpr int kRecords = 20000;
  std::mt19937 random(141);
  int scrambledRecords = 0;
  for (int i = 0; i < kRecords; ++i) {
    const ZtDataBase record = mclightboxrecords::Generate(random);
    const bool scramble = i % 2 == 1;
    ZtICCProfile profile;
    ZtSetProfileInfoDB(profile, record, scramble);
    const MCLightBoxLevel level(std::uniform_int_distribution<int>(0, 100)(random) / 100.0);
    level.WriteInto(profile);

    bool scrambled = !scramble;
    const ZtDataBase stored = ZtGetProfileInfoDB(profile, &scrambled);
    ZtDataBase expected = record;
    expected.SetDouble(MCLightBoxLevel::kKey, level.Get());
    ASSERT_EQ(scrambled, scramble) << i;
    ASSERT_EQ(zttest::Dump(stored), zttest::Dump(expected)) << i << "\n" << record.WriteToString().c_str();
    ASSERT_DOUBLE_EQ(MCLightBoxLevel::ReadFrom(profile).Get(), level.Get()) << i;
    scrambledRecords += scrambled ? 1 : 0;
  }
  EXPECT_EQ(scrambledRecords, kRecords / 2);
}

// A profile without a record gets a plain one holding the level alone; a
// record that does not parse is the reader's error and the profile keeps
// its record.
TEST(MCLightBoxLevelTest, NoRecordGetsOneAndABrokenOneStays) {
  ZtICCProfile bare;
  EXPECT_FALSE(MCLightBoxLevel::ReadFrom(bare).IsSet());
  MCLightBoxLevel(0.5).WriteInto(bare);
  bool scrambled = true;
  EXPECT_EQ(zttest::Dump(ZtGetProfileInfoDB(bare, &scrambled)), "LightBoxBrightness=0.5;");
  EXPECT_FALSE(scrambled);

  ZtICCProfile broken;
  broken.AddTextTag(kZtInfoTagSignature, ZtString("Owner studio\r"));
  EXPECT_ZT_ERROR(MCLightBoxLevel(0.5).WriteInto(broken), ZtErr::FormatErr);
  EXPECT_EQ(std::string(broken.GetText(kZtInfoTagSignature).c_str()), "Owner studio\r");
}

}  // namespace mclightboxlevel_test
