/*
 * Exercises the text records that hold a name and a colour for each ink channel in a ZtDataBase.
 * The tests write records directly, read them back as name and colour, and derive them from a
 * chart's device and measured values. A record sits under "ChannelInfo" plus the channel number,
 * with a leading dot for the hidden variant, and its text is name, colour type and values. An
 * existing record survives a write unless the overwrite flag is given.
 */
#include "ZtCharts/ZtMCChannelInfo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztmcchannelinfo_test {

using zttest::Bytes;
using zttest::VectorNear;

const ZtVector kOrange(3, ZtSpace::RGB, 255.0, 128.0, 0.0);

TEST(ZtMCChannelInfoTest, SetKeepsReplacesAndRemoves) {
  ZtDataBase db;
  const struct {
    const char* name;
    long flags;
    const char* stored;  // null: the key is gone
  } steps[] = {
      {"Orange", 0, "Orange,RGB,255.000000 128.000000 0.000000"},
      {"Red", 0, "Orange,RGB,255.000000 128.000000 0.000000"},
      {"Red", kZtMCChannelOverwrite, "Red,RGB,255.000000 128.000000 0.000000"},
      {"", 0, nullptr},
  };
  // The steps share one database, so their order matters: the second "Red" replaces the record
  // only because of its flag, and the empty name then removes what that step stored.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ZtSetMCChannelInfo(&db, 4, step.name, kOrange, step.flags);
    if (step.stored) {
      EXPECT_EQ(Bytes(db.GetString("ChannelInfo4", "")), step.stored);
    } else {
      EXPECT_FALSE(db.Exists("ChannelInfo4"));
    }
  }
  // The hidden flag selects the dotted key and leaves the visible one unset.
  ZtSetMCChannelInfo(&db, 2, "Cyan", ZtVector(3, ZtSpace::XYZ, 20.0, 30.0, 40.0), kZtMCChannelHidden);
  EXPECT_FALSE(db.Exists("ChannelInfo2"));
  EXPECT_EQ(Bytes(db.GetString(".ChannelInfo2", "")), "Cyan,XYZ,20.000000 30.000000 40.000000");
  EXPECT_ZT_ERROR(ZtSetMCChannelInfo(nullptr, 0, "Cyan", kOrange, 0), ZtErr::ArgErr);
}

TEST(ZtMCChannelInfoTest, VisibleKeyWinsOverHidden) {
  ZtDataBase db;
  // The reader also accepts semicolons, surrounding blanks and plain integers, unlike the comma
  // form that the setter writes.
  db.SetString(".ChannelInfo4", " Orange ; RGB ; 255 128 0");
  EXPECT_EQ(Bytes(ZtGetMCChannelName(&db, 4)), "Orange");
  const ZtVector colour = ZtGetMCChannelColor(&db, 4);
  EXPECT_EQ(colour.GetType(), ZtSpace::RGB);
  EXPECT_TRUE(VectorNear(colour, kOrange, 0));

  db.SetString("ChannelInfo4", "Violet,Lab,40 60 -80");
  EXPECT_EQ(Bytes(ZtGetMCChannelName(&db, 4)), "Violet");
  EXPECT_EQ(ZtGetMCChannelColor(&db, 4).GetType(), ZtSpace::Lab);
  // An empty visible value falls back to the hidden one.
  db.SetString("ChannelInfo4", "");
  EXPECT_EQ(Bytes(ZtGetMCChannelName(&db, 4)), "Orange");

  // A channel without a record, or a null database, reads as an empty name and a vector of
  // dimension 0 rather than as an error.
  EXPECT_EQ(Bytes(ZtGetMCChannelName(&db, 5)), "");
  EXPECT_EQ(ZtGetMCChannelColor(&db, 5).GetDim(), 0);
  EXPECT_EQ(Bytes(ZtGetMCChannelName(nullptr, 4)), "");
  EXPECT_EQ(ZtGetMCChannelColor(nullptr, 4).GetDim(), 0);
}

// A CMY chart: white, the three inks and a mixture, measured in XYZ.
struct Chart {
  ZtMatrix device{3, 5, ZtSpace::CMY};
  ZtMatrix measured{3, 5, ZtSpace::XYZ};
  Chart() {
    const double cmy[5][3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 100}, {50, 50, 50}};
    const double xyz[5][3] = {{80, 82, 70}, {15, 22, 50}, {30, 15, 15}, {70, 75, 8}, {20, 20, 18}};
    // The tables list one patch per row, while the matrices hold one patch per column, hence the
    // swapped indices.
    for (int c = 0; c < 5; ++c) {
      for (int k = 0; k < 3; ++k) {
        device.Value(k, c) = cmy[c][k];
        measured.Value(k, c) = xyz[c][k];
      }
    }
  }
};

TEST(ZtMCChannelInfoTest, UpdateTakesChannelColoursRelativeToPaper) {
  Chart chart;
  ZtDataBase db;
  ZtUpdateMCChannelInfo(&db, chart.device, chart.measured, 0);
  const ZtVector paper(3, ZtSpace::XYZ, 80.0, 82.0, 70.0);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Column 0 is the paper and column i + 1 the full ink of channel i. For cyan, X becomes 15 /
    // 80 of the D50 X.
    const ZtVector expected = MulElems(DivElems(chart.measured.GetColVector(i + 1), paper), D50XYZ());
    const ZtVector colour = ZtGetMCChannelColor(&db, i);
    EXPECT_EQ(colour.GetType(), ZtSpace::XYZ);
    // Stored with six decimals.
    EXPECT_TRUE(VectorNear(colour, expected, 1e-6));
    // The expected name is computed from the colour read back, so both sides start from the same
    // rounded values.
    EXPECT_EQ(Bytes(ZtGetMCChannelName(&db, i)),
              Bytes(ZtColor2Name(ZtVector(3, ZtSpace::XYZ, colour[0], colour[1], colour[2]))));
  }
  // A stored colour stays without the overwrite flag; with it, it is recomputed.
  ZtSetMCChannelInfo(&db, 0, "Mine", kOrange, kZtMCChannelOverwrite);
  ZtUpdateMCChannelInfo(&db, chart.device, chart.measured, 0);
  EXPECT_EQ(Bytes(ZtGetMCChannelName(&db, 0)), "Mine");
  ZtUpdateMCChannelInfo(&db, chart.device, chart.measured, kZtMCChannelOverwrite);
  EXPECT_EQ(ZtGetMCChannelColor(&db, 0).GetType(), ZtSpace::XYZ);
  EXPECT_NE(Bytes(ZtGetMCChannelName(&db, 0)), "Mine");
}

TEST(ZtMCChannelInfoTest, WithoutWhitePatchThePaperIsD50) {
  Chart chart;
  // With the only zero-ink patch gone, D50 serves as paper; dividing and multiplying by it cancel,
  // so the measured magenta comes back unchanged.
  chart.device.SetColVector(0, ZtVector(3, ZtSpace::CMY, 30.0, 30.0, 30.0));
  ZtDataBase db;
  ZtUpdateMCChannelInfo(&db, chart.device, chart.measured, 0);
  EXPECT_TRUE(VectorNear(ZtGetMCChannelColor(&db, 1), chart.measured.GetColVector(2), 1e-6));
}

TEST(ZtMCChannelInfoTest, NothingWithoutNearPrimariesOrMatchingCounts) {
  Chart chart;
  ZtDataBase db;
  // Every ink at most 75: no patch within 20 of a pure ink.
  ZtMatrix far = chart.device;
  for (int c = 1; c < 4; ++c) far.SetColVector(c, far.GetColVector(c) * 0.75);
  ZtUpdateMCChannelInfo(&db, far, chart.measured, 0);
  EXPECT_EQ(db.GetCount(), 0);
  // Four measured columns against five device columns: the update writes nothing and raises no
  // error.
  ZtMatrix shorter(3, 4, ZtSpace::XYZ);
  shorter.Fill(10);
  ZtUpdateMCChannelInfo(&db, chart.device, shorter, 0);
  EXPECT_EQ(db.GetCount(), 0);
  // A null database is ignored here, whereas ZtSetMCChannelInfo reports ArgErr for it.
  ZtUpdateMCChannelInfo(nullptr, chart.device, chart.measured, 0);
  ZtUpdateMCChannelInfo(&db, ZtMatrix(), ZtMatrix(), 0);
  EXPECT_EQ(db.GetCount(), 0);
}

}  // namespace ztmcchannelinfo_test
