// The record of a guide's targets and corrections: the finetuning's
// tables, what quitting would lose, and the finetuning a profile holds.

#include "MCLib/MCCalibrationRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MCFinetuneDefinition.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "support/ZtTestKit.h"

namespace mccalibrationrecord_test {

// A calibration's curves as a 5000 K target on a D65 display leaves them:
// each channel a power curve to its own white drive, blue lowest, and a
// linear toe; 256 samples.
ZtColorLinearization WarmCalibration() {
  const double top[3] = {1.0, 0.93, 0.78};
  ZtColorLinearization curves(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) {
    ZtVector samples(256);
    for (int i = 0; i < 256; ++i) {
      const double x = i / 255.0;
      samples[i] = top[c] * (x < 0.1 ? x * std::pow(0.1, 0.1) : std::pow(x, 1.1));
    }
    curves.GetCurve(c).SetInterpolationCurve(samples);
  }
  return curves;
}

std::vector<double> Channel(const ZtColorLinearization& curves, int c) {
  ZtCurveLinearization curve = curves.GetCurve(c);
  curve.ReSample(256);
  const ZtVector v = curve.GetInterpolationCurve();
  std::vector<double> values;
  for (int i = 0; i < v.GetDim(); ++i) values.push_back(v[i]);
  return values;
}

ZtMatrix Offsets(std::initializer_list<double> values) {
  ZtMatrix m(3, MCCalibrationRecord::kEditPoints);
  m.Fill(0);
  int k = 0;
  for (double v : values) {
    m(k / 5, k % 5) = v;
    ++k;
  }
  return m;
}

// With every channel ticked, a raise or a lowering at any point gives every
// channel, at each input, its own curve's value at one and the same shifted
// input: a gray stays a gray the calibration makes, with its chromaticity.
// Black stays, tables never fall, and tones beyond the neighbouring points
// keep their values.
TEST(MCCalibrationRecordTest, AFinetuningMovesEveryChannelAlongItsOwnCurveByTheSameShift) {
  const ZtColorLinearization base = WarmCalibration();
  for (int point = 0; point < 5; ++point) {
    for (const double value : {30.0, -30.0, 50.0, -100.0, 100.0}) {
      SCOPED_TRACE(::testing::Message() << "point " << point << ", value " << value);
      MCCalibrationRecord record;
      record.SetCalibrationBase(base, true);
      ASSERT_TRUE(record.SetPoint(point, value));
      ZtColorLinearization table(ZtSpace::RGB);
      ASSERT_TRUE(record.InForce(table));
      mcfinetunedefinition::Points points = {0, 0, 0, 0, 0};
      points[static_cast<size_t>(point)] = value;
      for (int c = 0; c < 3; ++c) {
        const std::vector<double> own = Channel(base, c);
        const std::vector<double> tuned = Channel(table, c);
        const std::vector<double> expected = mcfinetunedefinition::Finetuned(own, points);
        for (size_t i = 0; i < 256; ++i) {
          ASSERT_NEAR(tuned[i], expected[i], 1e-9) << "channel " << c << ", entry " << i;
          if (i > 0) {
            ASSERT_GE(tuned[i], tuned[i - 1]) << "channel " << c << ", entry " << i;
          }
          if (i == 0 || i >= static_cast<size_t>(51 * (point + 2))) {
            ASSERT_EQ(tuned[i], own[i]) << "channel " << c << ", entry " << i;
          }
        }
      }
    }
  }
}

// Channels not ticked keep their curves; a typed value is what every ticked
// channel takes, never a change added to what each had.
TEST(MCCalibrationRecordTest, TypedValuesSetTheTickedChannelsOnly) {
  MCCalibrationRecord record;
  record.SetCalibrationBase(WarmCalibration(), true);
  record.SetChannel(0, false);
  record.SetChannel(1, false);
  EXPECT_TRUE(record.SetPoint(0, 30));  // blue alone
  EXPECT_EQ(record.ShownPoint(0), 30);
  record.SetChannel(0, true);
  record.SetChannel(1, true);
  // Red and green at 0, blue at 30: the field shows 30, not 0.
  EXPECT_EQ(record.ShownPoint(0), 30);
  EXPECT_TRUE(record.SetPoint(0, 30));
  EXPECT_EQ(record.GetOffsets()(0, 0), 30);
  EXPECT_EQ(record.GetOffsets()(1, 0), 30);
  EXPECT_TRUE(record.SetPoint(0, 0));
  EXPECT_FALSE(record.HasFinetuning());
  // Values that are no whole number of the range, points outside the five.
  for (const double refused : {25.5, 101.0, -101.0, std::nan("")}) EXPECT_FALSE(record.SetPoint(1, refused));
  EXPECT_FALSE(record.SetPoint(5, 10));
  EXPECT_FALSE(record.SetPoint(-1, 10));
  EXPECT_FALSE(record.HasFinetuning());
}

// A profile's information record carries the finetuning and the base it was
// made on, read back exactly; records of another shape hold none.
TEST(MCCalibrationRecordTest, TheFinetuningGoesIntoAProfilesRecordAndComesBack) {
  MCCalibrationRecord record;
  record.SetCalibrationBase(WarmCalibration(), true);
  record.SetPoint(0, 30);
  record.SetChannel(2, false);
  record.SetPoint(3, -12);
  ZtDataBase info;
  info.SetString("Whitepoint", "5000 K");
  record.WriteInfo(info);
  ZtDataBase reread;
  reread.ReadFromString(info.WriteToString());
  ZtMatrix offsets;
  ZtColorLinearization base(ZtSpace::RGB);
  ASSERT_TRUE(MCCalibrationRecord::ReadInfo(reread, offsets, base));
  for (int c = 0; c < 3; ++c) {
    for (int p = 0; p < 5; ++p) EXPECT_EQ(offsets(c, p), record.GetOffsets()(c, p));
    const std::vector<double> a = Channel(base, c), b = Channel(WarmCalibration(), c);
    for (size_t i = 0; i < 256; ++i) ASSERT_NEAR(a[i], b[i], 1e-7);
  }
  EXPECT_EQ(zttest::Bytes(reread.GetString("Whitepoint", ZtString())), "5000 K");

  // No finetuning: the keys go.
  record.ResetFinetuning();
  record.WriteInfo(info);
  EXPECT_FALSE(info.Exists("FinetuneOffsets"));
  EXPECT_FALSE(info.Exists("FinetuneBase"));
  for (const auto& [offsetsText, baseText] : std::vector<std::pair<std::string, std::string>>{
           {"1 2 3", std::string(768 * 2, '0')}, {"0 0 0 0 0 0 0 0 0 0 0 0 0 0 500", ""}, {"a b", "c"}}) {
    ZtDataBase odd;
    odd.SetString("FinetuneOffsets", offsetsText.c_str());
    odd.SetString("FinetuneBase", baseText.c_str());
    EXPECT_FALSE(MCCalibrationRecord::ReadInfo(odd, offsets, base)) << offsetsText;
  }
}

// What quitting would lose and whether Save Profile has something to save,
// through a calibration, a finetuning, a save and a profile's table.
TEST(MCCalibrationRecordTest, WhatQuittingWouldLoseFollowsWhatTheUserDidAndSaved) {
  using R = MCCalibrationRecord;
  MCCalibrationRecord record;
  int changes = 0;
  record.SetListener([&] { ++changes; });
  EXPECT_EQ(record.GetWork(), 0);
  record.SetCalibrationBase(WarmCalibration(), true);
  EXPECT_EQ(record.GetWork(), R::kCalibration | R::kProfileToSave);
  record.SetPoint(0, 30);
  EXPECT_EQ(record.GetWork(), R::kCalibration | R::kFinetuning | R::kProfileToSave);
  record.Saved();
  EXPECT_EQ(record.GetWork(), R::kProfileToSave);  // saved; it can be saved again under another name
  record.ResetFinetuning();
  EXPECT_EQ(record.GetWork(), R::kFinetuning | R::kProfileToSave);
  record.SetWhiteAdjustment(true);
  EXPECT_EQ(record.GetWork() & R::kWhiteAdjustment, R::kWhiteAdjustment);
  record.SetWhiteAdjustment(false);
  // The same calibration again keeps the finetuning; a new one drops it.
  record.SetPoint(0, 30);
  record.SetCalibrationBase(WarmCalibration(), false);
  EXPECT_TRUE(record.HasFinetuning());
  record.SetCalibrationBase(WarmCalibration(), true);
  EXPECT_FALSE(record.HasFinetuning());
  // A profile's table with its finetuning: nothing to lose, nothing new to
  // save until the finetuning changes.
  record.SetProfileBase(WarmCalibration(), Offsets({30, 0, 0, 0, 0, 30, 0, 0, 0, 0, 30}));
  EXPECT_EQ(record.GetWork(), 0);
  EXPECT_EQ(record.ShownPoint(0), 30);
  record.SetPoint(0, 20);
  EXPECT_EQ(record.GetWork(), R::kFinetuning | R::kProfileToSave);
  record.SetPoint(0, 30);
  EXPECT_EQ(record.GetWork(), 0);
  record.SetLightBoxLevel(0.4, false);
  EXPECT_EQ(record.GetWork(), R::kLightBoxLevel);
  record.SetLightBoxLevel(0.4, true);
  EXPECT_EQ(record.GetWork(), 0);
  EXPECT_GT(changes, 10);
}

// A shift that carries tones past white (a raise of White) or down onto the
// tone below its run (a deep lowering) holds them at one level in the table
// in force: the record names the lowest and highest such tone, as the
// definition's tables show them. White +50 begins at 230, where the shift
// (rising from 0 at 204 to 50 at 255) reaches white:
// k + (k - 204) * 50 / 51 >= 255.
TEST(MCCalibrationRecordTest, TheTonesAFinetuningFlattensAreNamed) {
  struct Case {
    int point;
    double value;
  };
  const Case cases[] = {{4, 50},  {4, 100},  {4, 10}, {4, -10}, {4, -100}, {1, 5},
                        {0, -50}, {0, -100}, {3, 30}, {3, 100}, {2, -100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point) + " " + std::to_string(c.value));
    // The definition: tones whose neighbours' values the base keeps apart
    // and the finetuned table makes equal.
    int low = 256;
    int high = -1;
    for (int ch = 0; ch < 3; ++ch) {
      const std::vector<double> base = Channel(WarmCalibration(), ch);
      mcfinetunedefinition::Points points{};
      points[static_cast<size_t>(c.point)] = c.value;
      const std::vector<double> tuned = mcfinetunedefinition::Finetuned(base, points);
      for (size_t i = 1; i < 256; ++i) {
        if (std::fabs(tuned[i] - tuned[i - 1]) < 1e-9 && std::fabs(base[i] - base[i - 1]) >= 1e-9) {
          low = std::min(low, static_cast<int>(i) - 1);
          high = std::max(high, static_cast<int>(i));
        }
      }
    }
    MCCalibrationRecord record;
    record.SetCalibrationBase(WarmCalibration(), true);
    int first = -7;
    int last = -7;
    EXPECT_FALSE(record.FlattenedTones(first, last));
    ASSERT_TRUE(record.SetPoint(c.point, c.value));
    ASSERT_EQ(record.FlattenedTones(first, last), high >= 0);
    if (high < 0) continue;
    EXPECT_EQ(first, low);
    EXPECT_EQ(last, high);
    if (c.point == 4 && c.value == 50) {
      EXPECT_EQ(first, 230);
    }
  }
}

}  // namespace mccalibrationrecord_test
