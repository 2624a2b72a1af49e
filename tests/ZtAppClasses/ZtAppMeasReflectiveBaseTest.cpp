// The reflective chart window base: geometry, moves, labels, markers,
// results, strip alignment and the stored scan mode, over a window whose
// instrument is in the test's hands.

#include "ZtAppClasses/ZtAppMeasReflectiveBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtMeasWindowHost.h"
#include "support/ZtScopedBeep.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"

namespace ztappmeasreflectivebase_test {

using zttest::MeasWindowHost;

// An instrument that only keeps the modes it was set to.
class ModeMeter : public ZtMeasDevice {
 public:
  void Open() override {}
  void Close() override {}
  // The mode is kept as a plain number in call order, so a test can compare the whole history with
  // literals such as 1 and 5 instead of asking for the latest mode after each call.
  void SetMode(Modes mode) override { modes.push_back(mode); }
  // Before the first SetMode there is no last entry to read, and back() on an empty vector is
  // undefined, so the meter answers kSingleReflectance until a mode has been set.
  Modes GetMode() override { return modes.empty() ? kSingleReflectance : static_cast<Modes>(modes.back()); }
  void Measure(ZtVectorData&) override {}
  void GetData(ZtVectorData&) override {}
  std::vector<int> modes;
};

// The base with the instrument the test hands to Init, and its state in the
// test's hands.
class Chart : public ZtAppMeasReflectiveBase {
 public:
  // The attempt is counted before the device is looked at, so a null instrument still raises
  // openings. That lets the heartbeat test tell "tried and found nothing" (openings 1, queries 0)
  // from "did not try".
  ZtMeasDevice* OpenDevice() override {
    ++openings;
    mDevice = mGivenDevice;
    return mDevice;
  }
  // Counting instead of measuring keeps a heartbeat from changing the chart. A test can then read
  // from queries whether the base decided that a patch was due.
  void QueryDevice() override { ++queries; }
  // Left empty so that this override adds no messages of its own to the command lists that the
  // Init tests compare as a whole.
  void UpdateScanModes() override {}
  // Writes the field directly, with no range check and no marker or status message. Tests
  // therefore call UpdateMarker or UpdateMessages themselves, and can put the run at -1 or behind
  // the chart, such as at 40 of 30 patches.
  void SetActIndex(int index) { mActIndex = index; }
  // Copies the base's ZtArray into a std::vector, which gtest can compare with a literal list and
  // print when the two differ.
  std::vector<int> Line() const {
    const ZtArray<int> line = ScanLine();
    std::vector<int> patches;
    for (int j = 0; j < line.GetCount(); ++j) patches.push_back(line[j]);
    return patches;
  }
  // Goes round the range check in SetMode, so that a number outside 0 to 3 can reach UpdateMarker.
  // The caller has to put a legal mode back before it relies on the window again.
  void ForceScanMode(int mode) { mScanMode = static_cast<ReflectiveScanModes>(mode); }
  bool Complete() const { return mComplete; }
  int openings = 0;
  int queries = 0;
};

// Device colours that are the same in each run and stay within 0 to 255 through the modulo. Column
// 0 is black; column 3 is 111, 17, 159, because 3 * 91 = 273 wraps round to 17.
ZtMatrix RgbChart(int count) {
  ZtMatrix colors(3, count, ZtSpace::RGB);
  for (int c = 0; c < count; ++c) {
    colors(0, c) = (c * 37) % 256;
    colors(1, c) = (c * 91) % 256;
    colors(2, c) = (c * 53) % 256;
  }
  return colors;
}

// Columns of m in the given order.
ZtMatrix Columns(const ZtMatrix& m, const std::vector<int>& order) {
  // The result keeps the colour type of m and is as wide as the order list, so a list that leaves
  // out an index gives a shorter strip. An index outside m is not checked here.
  ZtMatrix picked(m.Height(), static_cast<int>(order.size()), m.GetType());
  for (size_t j = 0; j < order.size(); ++j)
    picked.SetColVector(static_cast<int>(j), m.GetColVector(order[j]));
  return picked;
}

// The sizes are asserted first because the loops index b by the measures of a. A failed assertion
// leaves only this helper, so the calling test goes on with its next line.
void ExpectSameColumns(const ZtMatrix& a, const ZtMatrix& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  for (int c = 0; c < a.Width(); ++c) {
    for (int r = 0; r < a.Height(); ++r) EXPECT_DOUBLE_EQ(a(r, c), b(r, c)) << "column " << c;
  }
}

class ReflectiveBaseTest : public zttest::QuietTest {
 protected:
  // A new Chart already holds one reference and this adds a second, so the window outlives a
  // single Delete that happens during a test. The destructor gives back both, which is why it
  // calls Delete twice; changing one side means changing the other.
  ReflectiveBaseTest() { window->NewRef(); }
  ~ReflectiveBaseTest() override {
    window->Delete();
    window->Delete();
  }
  // A chart of count Lab patches; the run at patch 0.
  void Load(int count, int stripSize, ReflectiveScanModes mode = kMeasureModePatchRow) {
    // The empty matrix stands for "no earlier result". The index is written last because SetColors
    // chooses a patch to go on at by itself, and the tests count on starting from patch 0 whatever
    // was loaded before.
    window->SetColors(zttest::AlternatingLabChart(count), stripSize, ZtMatrix());
    window->SetMode(mode);
    window->SetActIndex(0);
  }
  // Returns the texts in the order they were sent. Comparing the whole vector checks number, order
  // and wording at once, so an unexpected extra message fails the test too.
  std::vector<std::string> TextsOf(long cmd) const {
    std::vector<std::string> texts;
    for (const auto& m : host.SentOf(cmd)) texts.push_back(m.text);
    return texts;
  }

  // Members are built in the order written here, so the host is in place before the Chart is
  // created. The destructor body releases the window before the members go, so the host is still
  // there at that moment as well.
  MeasWindowHost host;
  zttest::ScopedBeep beep;
  Chart* window = new Chart();
};

// 24 patches in strips of 6: columns of the frame when counted vertically,
// rows when counted horizontally; patch 13 is position 1 of strip 2 either
// way.
TEST_F(ReflectiveBaseTest, ChartGeometryFollowsTheStripSize) {
  struct Case {
    int stripSize;
    bool horizontal;
    int frameWidth, frameHeight;
    int row13, column13;
  } cases[] = {{6, false, 4, 6, 1, 2}, {-6, true, 6, 4, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stripSize);
    Load(24, c.stripSize);
    EXPECT_EQ(window->GetStripSize(), c.stripSize);
    EXPECT_EQ(window->IsCountHorizontal(), c.horizontal);
    // Chart height and width count along and across the strips, so they are 6 and 4 for both signs
    // of the strip size. Only the frame, which is what the user sees, swaps its sides: 4 by 6
    // vertically, 6 by 4 horizontally.
    EXPECT_EQ(window->GetChartHeight(), 6);
    EXPECT_EQ(window->GetChartWidth(), 4);
    EXPECT_EQ(window->GetFrameWidth(), c.frameWidth);
    EXPECT_EQ(window->GetFrameHeight(), c.frameHeight);
    int row = 0, column = 0;
    window->GetPosition(13, &row, &column);
    EXPECT_EQ(row, c.row13);
    EXPECT_EQ(column, c.column13);
    // Every patch's cell leads back to the patch, whichever argument order.
    for (int i = 0; i < 24; ++i) {
      window->GetPosition(i, &row, &column);
      EXPECT_EQ(window->IterateRowIndex(column, row), i);
      EXPECT_EQ(window->IterateColumnIndex(row, column), i);
    }
    // Index 24 is one past the last patch. Plain division would put it at position 0 of strip 4,
    // which a chart with strips 0 to 3 does not have, so both outputs are set to -1.
    window->GetPosition(24, &row, &column);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, -1);
    // The first argument is the column and the second the row. A value equal to the frame's side
    // is the first one outside, so these two lines check the right and the bottom edge, with 4 and
    // 6 on the vertical chart.
    EXPECT_EQ(window->IterateRowIndex(c.frameWidth, 0), -1);
    EXPECT_EQ(window->IterateRowIndex(0, c.frameHeight), -1);
  }
}

// A strip longer than any chart (a chart file's huge strip size) holds the
// whole chart as one strip.
TEST_F(ReflectiveBaseTest, AHugeStripSizeMakesOneStrip) {
  constexpr int kMost = std::numeric_limits<int>::max();
  // The smallest int is the awkward value: its size, 2147483648, does not fit into an int, so
  // negating it would overflow. The expected chart height for it is therefore the largest int, the
  // same as for kMost.
  for (int stripSize : {kMost, kMost - 1, std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(stripSize);
    Load(4, stripSize);
    EXPECT_EQ(window->GetChartHeight(), stripSize == kMost - 1 ? kMost - 1 : kMost);
    EXPECT_EQ(window->GetChartWidth(), 1);
    int row = 0, column = 0;
    window->GetPosition(3, &row, &column);
    EXPECT_EQ(window->IterateRowIndex(column, row), 3);
    // Labels count from 1. Patch 3 is at position 3 of strip 0, which gives "4" for the position
    // (mode 0) and "1" for the strip (mode 1).
    EXPECT_EQ(window->GetTranslatedId(3, 0), ZtString("4"));
    EXPECT_EQ(window->GetTranslatedId(3, 1), ZtString("1"));
    // With one strip there is no next strip to move to. From patch 0 a row by row move on the
    // vertical chart would land far behind the 4 patches, so it goes on at the next position,
    // which is patch 1; the horizontal chart simply steps on.
    window->IncActColor();
    EXPECT_EQ(window->GetActIndex(), 1);
    // A strip scan covers the chart's patches and ends at the first missing
    // one (where a scan step fails), not at the strip's nominal end.
    window->SetMode(window->GetCorrectedScanMode(kMeasureModeScanRow));
    // SetMode has just refreshed the marker by itself. That message is dropped here, so that the
    // list below holds the one from the explicit UpdateMarker.
    host.ClearSent();
    window->SetActIndex(2);
    window->UpdateMarker();
    EXPECT_EQ(TextsOf(ZtColorMarkColors), (std::vector<std::string>{"255 255 0 0 1 2 3 "}));
    // The marker's text starts with its colour, 255 255 0, and then names patches 0 to 3. The scan
    // line has one entry more, index 4, which has no patch; without it a scan step could not
    // notice that the strip is incomplete.
    EXPECT_EQ(window->Line(), (std::vector<int>{0, 1, 2, 3, 4}));
  }
}

TEST_F(ReflectiveBaseTest, ZeroStripSizeTakesTheChartDefault) {
  Load(24, 0);
  // The default is not pinned to a number. What has to hold is that zero is replaced, since a
  // strip size of zero leaves nothing to divide by, and that the resulting strips have room for
  // the 24 patches.
  EXPECT_NE(window->GetStripSize(), 0);
  EXPECT_EQ(window->GetChartWidth() * window->GetChartHeight() >= 24, true);
}

TEST_F(ReflectiveBaseTest, CorrectedScanModeSwapsRowsAndColumnsWhenCountingVertically) {
  Load(12, 4);
  // The index is the mode asked for and the entry is the expected answer. Modes 0 and 1 change
  // places and so do 2 and 3, so a spot mode stays a spot mode, and correcting a mode twice gives
  // back the first one.
  const ReflectiveScanModes vertical[] = {kMeasureModePatchColumn, kMeasureModePatchRow,
                                          kMeasureModeScanColumn, kMeasureModeScanRow};
  for (int mode = 0; mode < 4; ++mode)
    EXPECT_EQ(window->GetCorrectedScanMode(static_cast<ReflectiveScanModes>(mode)), vertical[mode]);
  Load(12, -4);
  for (int mode = 0; mode < 4; ++mode)
    EXPECT_EQ(window->GetCorrectedScanMode(static_cast<ReflectiveScanModes>(mode)), mode);
  EXPECT_EQ(window->GetModeName(kMeasureModeScanColumn), ZtString("MeasureModeScanColumn"));
  // The name lookup answers an unknown mode with an empty string, while GetCorrectedScanMode and
  // SetMode raise an argument error for the same value.
  EXPECT_TRUE(window->GetModeName(static_cast<ReflectiveScanModes>(4)).isEmpty());
}

TEST_F(ReflectiveBaseTest, ScanModesOutsideZeroToThreeAreRefused) {
  Load(12, 4, kMeasureModeScanRow);
  for (int bad : {-1, 4}) {
    SCOPED_TRACE(bad);
    EXPECT_ZT_ERROR(window->GetCorrectedScanMode(static_cast<ReflectiveScanModes>(bad)), ZtErr::ArgErr);
    EXPECT_ZT_ERROR(window->SetMode(static_cast<ReflectiveScanModes>(bad)), ZtErr::ArgErr);
    EXPECT_EQ(window->GetScanMode(), kMeasureModeScanRow) << "a refused mode changes nothing";
    // SetMode has refused the value, so it is forced into the field to show that UpdateMarker does
    // its own check. The legal mode is put back afterwards, because the next round again expects
    // to find kMeasureModeScanRow.
    window->ForceScanMode(bad);
    EXPECT_ZT_ERROR(window->UpdateMarker(), ZtErr::ArgErr);
    window->ForceScanMode(kMeasureModeScanRow);
  }
}

// Scan modes 2 and 3 scan (device mode 5), 0 and 1 measure spots (1).
TEST_F(ReflectiveBaseTest, SetModePicksTheDeviceMode) {
  ModeMeter meter;
  window->Init(&meter);
  ASSERT_EQ(window->GetDevice(), &meter);
  // Init sets a device mode of its own for the current scan mode. It is dropped here so that the
  // list holds exactly one entry per SetMode call below.
  meter.modes.clear();
  for (int mode : {0, 1, 2, 3}) window->SetMode(static_cast<ReflectiveScanModes>(mode));
  EXPECT_EQ(meter.modes, (std::vector<int>{1, 1, 5, 5}));
}

// The move after a measurement, by scan mode, from the given patch, with
// every patch but the listed ones measured.
TEST_F(ReflectiveBaseTest, IncActColorMovesToTheNextPatchToMeasure) {
  // With strip size 6, patch 19 is position 1 of strip 3. One strip on would be 25, outside the 24
  // patches, so the move wraps to position 2 of strip 0, patch 2. With 10 patches in strips of 4,
  // patch 7 is position 3 of strip 1; 11 does not exist and neither does position 4, so the run
  // ends or falls back to the first unmeasured patch.
  struct Case {
    const char* what;
    int count, stripSize, mode, from;
    std::vector<int> unmeasured;
    int expected;
  } cases[] = {
      {"row by row on a vertical chart moves by L", 24, 6, 0, 1, {}, 7},
      {"from the last strip back to the first, next position", 24, 6, 0, 19, {}, 2},
      {"the last patch ends at the first unmeasured one", 24, 6, 0, 23, {4}, 4},
      {"the last patch with nothing unmeasured ends", 24, 6, 0, 23, {}, -1},
      {"past the last position of a chart with a short last strip ends", 10, 4, 0, 7, {}, -1},
      {"... or goes to the first unmeasured patch", 10, 4, 0, 7, {2}, 2},
      {"along a strip", 24, 6, 1, 4, {}, 5},
      {"horizontal row by row steps on", 24, -6, 0, 5, {}, 6},
      {"a strip scan goes to the next strip's first patch", 24, 6, 3, 7, {}, 12},
      {"a strip scan of strip length 1 offers the next strip", 5, 1, 3, 0, {}, 1},
      {"... and the one after", 5, 1, 3, 1, {}, 2},
      {"a last strip of one patch is offered", 7, 3, 3, 3, {}, 6},
      {"a strip scan past the end ends", 24, 6, 3, 20, {}, -1},
      {"a position scan goes to the next position", 24, 6, 2, 2, {}, 3},
      {"a position scan past the strip length ends", 24, 6, 2, 5, {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.count, c.stripSize, static_cast<ReflectiveScanModes>(c.mode));
    for (int i = 0; i < c.count; ++i) {
      if (std::find(c.unmeasured.begin(), c.unmeasured.end(), i) == c.unmeasured.end())
        window->SetMeasColor(i, zttest::TypedColumn(zttest::AlternatingLabChart(c.count), i));
    }
    // The starting patch is set after the measurements are in, so nothing done while filling the
    // chart can influence where the move begins.
    window->SetActIndex(c.from);
    window->IncActColor();
    EXPECT_EQ(window->GetActIndex(), c.expected);
  }
}

TEST_F(ReflectiveBaseTest, MeasuringTheLastPatchCompletesTheRun) {
  Load(3, 3);
  const ZtMatrix targets = zttest::AlternatingLabChart(3);
  // Patches 0 and 2 are measured first and leave a gap at 1. Completion must therefore depend on
  // which patches have been measured, not on the last one having been reached.
  window->SetMeasColor(0, zttest::TypedColumn(targets, 0));
  window->SetMeasColor(2, zttest::TypedColumn(targets, 2));
  EXPECT_FALSE(window->Complete());
  EXPECT_EQ(window->GetUnmeasuredStripNr(), 1);
  host.ClearSent();
  window->SetActIndex(2);
  window->SetMeasColor(1, zttest::TypedColumn(targets, 1));
  EXPECT_TRUE(window->Complete());
  window->IncActColor();
  EXPECT_EQ(window->GetActIndex(), -1);
  // Both the completing measurement and the move after it fall into the recorded span. The text
  // still goes out just once, and no status message asks for a further patch.
  EXPECT_EQ(TextsOf(ZtMeasureWinComplete), (std::vector<std::string>{"Measurement is complete"}));
  EXPECT_TRUE(TextsOf(ZtTranslationString).empty());
  // Measuring a patch again keeps the chart complete.
  window->SetMeasColor(1, zttest::TypedColumn(targets, 1));
  EXPECT_TRUE(window->Complete());
}

// Starting over forgets the measurements, but the chart keeps a column per
// patch: unmeasured patches show their estimate and can be measured again.
TEST_F(ReflectiveBaseTest, AChartStartedOverCanBeMeasuredAgain) {
  Load(6, 3);
  const ZtMatrix targets = zttest::AlternatingLabChart(6);
  window->SetMeasColor(0, zttest::TypedColumn(targets, 0));
  // Starting over clears the measured flags and puts the index back to 0. The measurement of patch
  // 1 right after it would have no column to go into if the result matrix had been emptied along
  // with them.
  window->InitMeasColors();
  EXPECT_EQ(window->NumberOfMeasurements(), 0);
  EXPECT_EQ(window->GetActIndex(), 0);
  window->SetMeasColor(1, zttest::TypedColumn(targets, 1));
  EXPECT_EQ(window->NumberOfMeasurements(), 1);
  const ZtMatrix result = window->GetMeasuredColors();
  ASSERT_EQ(result.Width(), 6);
  for (int c = 0; c < 6; ++c) {
    for (int r = 0; r < 3; ++r) EXPECT_DOUBLE_EQ(result(r, c), c == 1 ? targets(r, c) : -1.0);
  }
}

// An earlier result: columns 0 to 4 measured, the others marked with -1.
TEST_F(ReflectiveBaseTest, SetColorsTakesAnEarlierResult) {
  const ZtMatrix targets = zttest::AlternatingLabChart(10);
  ZtMatrix earlier = targets;
  // Marking the first component is enough for a column to count as unmeasured; the other two rows
  // keep their target values here.
  for (int c = 5; c < 10; ++c) earlier(0, c) = -1.0;
  window->SetColors(targets, 5, earlier);
  EXPECT_EQ(window->NumberOfMeasurements(), 5);
  EXPECT_EQ(window->GetActIndex(), 5);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(window->GetMeasuredStatus(i), i < 5) << i;
  const ZtMatrix result = window->GetMeasuredColors();
  ASSERT_EQ(result.Width(), 10);
  for (int c = 0; c < 10; ++c) {
    // The result has -1 in all three rows of an unmeasured patch, although the earlier result was
    // marked in row 0 alone. The two rows that still held target values must not come back as if
    // they had been measured.
    for (int r = 0; r < 3; ++r) EXPECT_DOUBLE_EQ(result(r, c), c < 5 ? targets(r, c) : -1.0);
  }
}

// An earlier result whose last patch is measured would leave the run behind
// the chart, where no patch is ever due: it goes on at the first unmeasured
// patch, or is complete.
TEST_F(ReflectiveBaseTest, AnEarlierResultEndingAtTheLastPatchGoesOnWhereAPatchIsMissing) {
  // Columns before firstMeasured are marked with -1. With 5, patches 5 to 9 are measured, and the
  // place after the last of them would be 10, behind the chart, so the run returns to patch 0.
  // With 0 nothing is marked, and the index is -1 with the chart complete.
  struct Case {
    const char* what;
    int firstMeasured;
    int expected;
  } cases[] = {{"patches 0 to 4 missing", 5, 0}, {"nothing missing", 0, -1}};
  const ZtMatrix targets = zttest::AlternatingLabChart(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZtMatrix earlier = targets;
    for (int i = 0; i < c.firstMeasured; ++i) earlier(0, i) = -1.0;
    window->SetColors(targets, 5, earlier);
    EXPECT_EQ(window->GetActIndex(), c.expected);
    EXPECT_EQ(window->Complete(), c.expected == -1);
  }
}

TEST_F(ReflectiveBaseTest, SetColorsRefusesAnEarlierResultWithoutAColumnPerPatch) {
  // A chart of a different size is loaded first. If the refused call had taken over part of its
  // arguments before raising the error, the patch count would read 10 or the strip size 5 instead
  // of 4 and 2.
  Load(4, 2);
  ASSERT_ZT_ERROR(window->SetColors(zttest::AlternatingLabChart(10), 5, zttest::AlternatingLabChart(9)),
                  ZtErr::IndexError);
  EXPECT_EQ(window->GetPatchCount(), 4) << "nothing changed";
  EXPECT_EQ(window->GetStripSize(), 2);
}

TEST_F(ReflectiveBaseTest, UnmeasuredDevicePatchesShowAPaleLabEstimate) {
  const ZtMatrix rgb = RgbChart(4);
  const ZtMatrix estimate = window->CalcInitialMeasColors(rgb);
  ASSERT_EQ(estimate.GetType(), ZtSpace::Lab);
  const ZtMatrix lab = ZtColorConversionMatrix(ZtSpace::Lab, rgb);
  for (int c = 0; c < 4; ++c) {
    // Lightness is squeezed into the upper half and the colour is cut to a quarter: L 0 becomes 50
    // and L 100 becomes 75. An unmeasured patch thus looks paler than a measured one while its hue
    // can still be made out.
    EXPECT_NEAR(estimate(0, c), 50 + 0.25 * lab(0, c), 1e-9);
    EXPECT_NEAR(estimate(1, c), 0.25 * lab(1, c), 1e-9);
    EXPECT_NEAR(estimate(2, c), 0.25 * lab(2, c), 1e-9);
  }
  // Lab targets are not device colours and are returned unchanged, without the paling applied to
  // RGB above.
  ExpectSameColumns(window->CalcInitialMeasColors(zttest::AlternatingLabChart(4)),
                    zttest::AlternatingLabChart(4));
}

TEST_F(ReflectiveBaseTest, MissingPatchesTakeTheMeasurementOfTheirTwin) {
  ZtMatrix targets = zttest::AlternatingLabChart(4);
  // Patch 3 gets the target of patch 1, which makes the two twins. The measured value 40, 1, 2 is
  // chosen freely, so finding 40 at patch 3 shows that the measurement was copied from the twin.
  targets.SetColVector(3, targets.GetColVector(1));
  window->SetColors(targets, 2, ZtMatrix());
  const ZtVector measured(3, ZtSpace::Lab, 40.0, 1.0, 2.0);
  window->SetMeasColor(1, measured);
  window->CompleteMissingMeasurements();
  EXPECT_TRUE(window->GetMeasuredStatus(3));
  // Patches 0 and 2 have no measured twin, so they stay unmeasured instead of being filled with an
  // estimate.
  EXPECT_FALSE(window->GetMeasuredStatus(0));
  EXPECT_FALSE(window->GetMeasuredStatus(2));
  EXPECT_DOUBLE_EQ(window->GetMeasuredColors()(0, 3), 40.0);
}

// A vertically counted chart of strip length 4: patch 6 is row 3, column 2.
TEST_F(ReflectiveBaseTest, PatchLabelsByIdMode) {
  Load(12, 4);
  // The option bits turn numbers into letters, and which bit applies depends on the id mode. In
  // mode 3 bit 1 letters the row and bit 2 the column. In mode 0, the row alone, bit 2 gives "C";
  // in mode 1, the column alone, bit 1 gives "B". An unknown id mode such as 7 gives an empty
  // label.
  struct Case {
    int options, idMode;
    const char* label;
  } cases[] = {{0, 3, "3/2"}, {3, 3, "C/B"}, {1, 3, "C/2"}, {2, 3, "3/B"}, {0, 0, "3"},
               {2, 0, "C"},   {0, 1, "2"},   {1, 1, "B"},   {0, 2, "3"},   {0, 7, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    window->SetDisplayOptions(c.options);
    EXPECT_EQ(std::string(window->GetTranslatedId(6, c.idMode).c_str()), c.label);
  }
  Load(12, -4);
  window->SetDisplayOptions(0);
  EXPECT_EQ(std::string(window->GetTranslatedId(6, 3).c_str()), "2/3") << "horizontal: strip is the row";
}

TEST_F(ReflectiveBaseTest, MarkersShowTheLineToMeasureAndTheSelection) {
  Load(30, -10, kMeasureModeScanRow);
  host.ClearSent();
  window->SetActIndex(13);
  window->UpdateMarker();
  // The 4 is a patch, not a strip number, as the chart has just three strips. In row scan mode its
  // whole row is marked, patches 0 to 9, in green instead of the yellow used for the line to
  // measure.
  MeasWindowHost::Deliver(ZtMeasureWinSelectedStrip, window->GetRefID(), 4);
  window->SetMode(kMeasureModeScanColumn);
  window->SetActIndex(40);
  window->UpdateMarker();
  const auto markers = host.SentOf(ZtColorMarkColors);
  // One marker each comes from the first UpdateMarker, the delivered selection, the SetMode call
  // and the last UpdateMarker. In column mode index 13 is column 3 of three rows of ten, hence 3,
  // 13 and 23.
  ASSERT_EQ(markers.size(), 4u);
  EXPECT_EQ(markers[0].text, "255 255 0 10 11 12 13 14 15 16 17 18 19 ");
  EXPECT_EQ(markers[0].target, window->GetRefID());
  EXPECT_EQ(markers[1].text, "0 255 0 0 1 2 3 4 5 6 7 8 9 ");
  EXPECT_EQ(markers[2].text, "255 255 0 3 13 23 ") << "SetMode refreshes the marker";
  EXPECT_EQ(markers[3].text, "") << "an index outside the chart marks nothing";
}

TEST_F(ReflectiveBaseTest, StatusAsksForTheNextLineOrPatch) {
  // Patch 6 in strips of 4 is position 2 of strip 1. Counted vertically that is row 3, column 2,
  // and horizontally row 2, column 3. The part after the tab is the value for %1, kept apart so
  // that the sentence can be translated without it.
  struct Case {
    int stripSize, mode, index;
    const char* status;
  } cases[] = {{4, 0, 6, "Please measure patch %1\t3/2"},
               {4, 3, 6, "Please measure column %1\t2"},
               {-4, 2, 6, "Please measure row %1\t2"},
               {4, 2, 6, "Please measure row %1\t3"},
               {-4, 3, 6, "Please measure column %1\t3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Load(12, c.stripSize, static_cast<ReflectiveScanModes>(c.mode));
    window->SetActIndex(c.index);
    host.ClearSent();
    window->UpdateMessages();
    const auto status = host.SentOf(ZtTranslationString);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].text, c.status);
    // The message is sent as a translation request, and its data names the status command that the
    // finished text is meant for.
    EXPECT_EQ(status[0].data, ZtMeasureWinShowStatus);
    EXPECT_EQ(status[0].target, 0);
  }
}

TEST_F(ReflectiveBaseTest, StripColorsEndAtAShortLastStrip) {
  const ZtMatrix targets = zttest::AlternatingLabChart(10);
  Load(10, 4);
  // Ten patches in strips of 4 fill columns 0 to 3, 4 to 7 and 8 to 9. Row 0 holds patches 0, 4
  // and 8; row 2 holds 2 and 6, since 10 does not exist. With true the index is a column, so 2
  // gives patches 8 and 9, and 9 lies outside the frame.
  const ZtList<ZtVector> full = window->GetStripColors(targets, 0, false);
  ASSERT_EQ(full.GetCount(), 3) << "row 0 of a 3 x 4 frame";
  EXPECT_DOUBLE_EQ(full[1][0], targets(0, 4));
  const ZtList<ZtVector> shortRow = window->GetStripColors(targets, 2, false);
  EXPECT_EQ(shortRow.GetCount(), 2) << "the short last column has no cell in row 2";
  EXPECT_EQ(window->GetStripColors(targets, 2, true).GetCount(), 2);
  EXPECT_EQ(window->GetStripColors(targets, 9, true).GetCount(), 0);
}

// --- Scanned strips ----------------------------------------------------------------------

class StripCheckTest : public ReflectiveBaseTest {
 protected:
  // Ten patches with a strip size of 10 form a single strip, so a column scan covers the whole
  // chart and the expected colours can be passed without picking out a part.
  StripCheckTest() { Load(10, 10, kMeasureModeScanColumn); }
  ZtMatrix expected = zttest::AlternatingLabChart(10);
  // The strip in the given order with two stray values: `before` of them
  // in front of it, the rest behind it.
  ZtMatrix Framed(const std::vector<int>& order, int before = 1) {
    // Twelve columns leave room for a strip of ten and two strays, so before has to lie between 0
    // and 2. The columns not overwritten below keep lightness 50 as the stray values.
    ZtMatrix joined(3, 12, ZtSpace::Lab);
    for (int c = 0; c < 12; ++c) joined(0, c) = 50;
    for (size_t j = 0; j < order.size(); ++j)
      joined.SetColVector(static_cast<int>(j) + before, expected.GetColVector(order[j]));
    return joined;
  }
  zttest::ScopedSleep sleep;
};

TEST_F(StripCheckTest, TwelveValuesAreAlignedAtTheBestWindowEitherWay) {
  const std::vector<int> forward = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<int> backward = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  for (const auto& order : {forward, backward}) {
    for (int before : {0, 1, 2}) {
      SCOPED_TRACE(before);
      host.ClearSent();
      ZtMatrix scan = Framed(order, before);
      // Twelve values against ten patches allow three windows, starting at 0, 1 or 2, each read in
      // either direction. The best match is written back into scan, which is then ten columns wide
      // and in chart order even when the strip was scanned backwards.
      window->EvaluateScanMeasurement(expected, scan);
      ExpectSameColumns(scan, expected);
      EXPECT_EQ(TextsOf(ZtAddLog), (std::vector<std::string>{"12 Measurements, 1.00 Best Correlation\n"}));
      EXPECT_TRUE(host.SentOf(ZtInfoBox).empty());
    }
  }
  EXPECT_TRUE(zttest::ScopedBeep::Sounds().empty());
}

TEST_F(StripCheckTest, AShortStripIsRejectedEvenWithTheCheckOverridden) {
  for (bool override : {false, true}) {
    SCOPED_TRACE(override);
    host.ClearSent();
    // The recorded sounds and pauses are shared between the rounds and would add up, so they are
    // cleared to let each round count its own.
    zttest::ScopedBeep::Sounds().clear();
    zttest::ScopedSleep::Clear();
    window->SetOverrideStripCheck(override);
    ZtMatrix scan = Columns(expected, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // Nine values cannot fill ten patches under any alignment, so the override makes no difference
    // here. The error leaves scan at its nine columns, neither padded nor cut.
    EXPECT_ZT_ERROR(window->EvaluateScanMeasurement(expected, scan), ZtErr::IllegalMeasurementData);
    EXPECT_EQ(scan.Width(), 9);
    EXPECT_EQ(zttest::ScopedBeep::Sounds(), (std::vector<int>{1}));
    EXPECT_EQ(TextsOf(ZtMeasureWinShowStatus),
              (std::vector<std::string>{"Bad strip measurement! Please repeat the last measurement."}));
    EXPECT_EQ(zttest::ScopedSleep::Total(), 1000u);
  }
}

TEST_F(StripCheckTest, TheOverrideTakesTheScanAsItCame) {
  MeasWindowHost::Deliver(ZtMeasureWinOverrideCheck, window->GetRefID(), 1);
  ASSERT_TRUE(window->GetOverrideStripCheck());
  ZtMatrix scan = Framed({9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
  // The copy is taken before the call because the scan is changed in place when the check is on.
  // Here the twelve backward values have to come out neither trimmed nor turned round, and no
  // correlation is logged.
  const ZtMatrix before = scan;
  window->EvaluateScanMeasurement(expected, scan);
  ExpectSameColumns(scan, before);
  EXPECT_TRUE(host.SentOf(ZtAddLog).empty());
  EXPECT_TRUE(host.SentOf(ZtInfoBox).empty());
  MeasWindowHost::Deliver(ZtMeasureWinOverrideCheck, window->GetRefID(), 2);
  EXPECT_FALSE(window->GetOverrideStripCheck()) << "only 1 sets it";
}

TEST_F(StripCheckTest, AQuestionableStripIsTakenWithAWarning) {
  ZtMatrix scan(3, 10, ZtSpace::Lab);
  // An even lightness ramp from 10 to 82 does not follow the chart's targets. The number of values
  // is right, though, so the strip is kept: one sound, an info box and the same text as status,
  // but no error.
  for (int c = 0; c < 10; ++c) scan(0, c) = 10.0 + 8.0 * c;
  window->EvaluateScanMeasurement(expected, scan);
  EXPECT_EQ(scan.Width(), 10);
  const auto warnings = host.SentOf(ZtInfoBox);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text,
            "Questionable strip measurement! Please validate or repeat the last measurement.");
  EXPECT_EQ(TextsOf(ZtMeasureWinShowStatus), (std::vector<std::string>{warnings[0].text}));
  EXPECT_EQ(zttest::ScopedBeep::Sounds(), (std::vector<int>{1}));
}

// Values that cannot be compared (no number) are still taken, from the
// start of the scan, with the warning.
TEST_F(StripCheckTest, AnIncomparableStripIsTakenFromItsStart) {
  ZtMatrix scan = Framed({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  for (int c = 0; c < 12; ++c) scan(0, c) = std::nan("");
  window->EvaluateScanMeasurement(expected, scan);
  ASSERT_EQ(scan.Width(), 10);
  // By default Framed puts one stray in front, so column 1 of the scan holds patch 0. Finding that
  // value still in column 1 shows that the window started at 0. Row 1 is compared because row 0 is
  // not a number.
  EXPECT_DOUBLE_EQ(scan(1, 1), expected(1, 0));
  EXPECT_EQ(TextsOf(ZtAddLog), (std::vector<std::string>{"12 Measurements, -1.00 Best Correlation\n"}));
  EXPECT_EQ(host.SentOf(ZtInfoBox).size(), 1u);
}

// --- Messages and the stored scan mode ---------------------------------------------------

TEST_F(ReflectiveBaseTest, ClickingAPatchMakesItTheNextOne) {
  Load(6, 3);
  for (int i = 0; i < 6; ++i) window->SetMeasColor(i, zttest::TypedColumn(zttest::AlternatingLabChart(6), i));
  window->SetActIndex(-1);
  ASSERT_TRUE(window->Complete());
  // A click with index -1 names no patch and must change nothing. The click on 4 reopens the
  // finished chart: the complete flag goes off although the six patches still count as measured.
  MeasWindowHost::Deliver(ZtColorClicked, window->GetRefID(), -1);
  EXPECT_EQ(window->GetActIndex(), -1);
  EXPECT_TRUE(window->Complete());
  MeasWindowHost::Deliver(ZtColorClicked, window->GetRefID(), 4);
  EXPECT_EQ(window->GetActIndex(), 4);
  EXPECT_FALSE(window->Complete());
}

TEST_F(ReflectiveBaseTest, HeartbeatAsksTheInstrumentOnlyWhileAPatchIsDue) {
  Load(4, 2);
  window->SetAutoConnectDevice(false);
  MeasWindowHost::Deliver(ZtHeartbeat, 0);
  EXPECT_EQ(window->openings, 0) << "no auto connect";
  window->SetAutoConnectDevice(true);
  MeasWindowHost::Deliver(ZtHeartbeat, 0);
  EXPECT_EQ(window->openings, 1);
  EXPECT_EQ(window->queries, 0) << "still no device";
  ModeMeter meter;
  // Giving the window an instrument and loading the chart again puts the run at a patch that is
  // due. The next heartbeat then asks the device once; after the index is set to -1 a further
  // heartbeat leaves the count at 1.
  window->Init(&meter);
  window->SetColors(zttest::AlternatingLabChart(4), 2, ZtMatrix());
  MeasWindowHost::Deliver(ZtHeartbeat, 0);
  EXPECT_EQ(window->queries, 1);
  window->SetActIndex(-1);
  MeasWindowHost::Deliver(ZtHeartbeat, 0);
  EXPECT_EQ(window->queries, 1);
  EXPECT_TRUE(window->IsRegistered()) << "a reflective run never ends by itself";
}

TEST_F(ReflectiveBaseTest, InitWithoutAnInstrumentOnlyReportsTheScanMode) {
  window->Init(nullptr);
  // No device was there: nothing says one was disconnected.
  EXPECT_EQ(host.Commands(), (std::vector<long>{ZtMeasureWinMode})) << "only the mode";
  EXPECT_EQ(window->GetActIndex(), -1);
}

TEST_F(ReflectiveBaseTest, InitOpensTheChartWindowUnlessEmbedded) {
  for (int options : {0, ZtAppMeasWindowBase::kEmbedded}) {
    SCOPED_TRACE(options);
    host.ClearSent();
    ModeMeter meter;
    auto* chart = new Chart();
    // The options and the device name have to be set before Init, which decides there whether to
    // open a chart window and uses the name to look up the stored mode.
    chart->SetOption(options, 0);
    chart->SetDeviceName("Meter");
    chart->Init(&meter);
    std::vector<long> expected = {ZtColorMarkColors, ZtMeasureWinOpen,          ZtEnableControl,
                                  ZtEnableControl,   ZtMeasureWinOverrideCheck, ZtMeasureWinMode};
    // The second entry is ZtMeasureWinOpen. An embedded window sends the same messages in the same
    // order without that one.
    if (options) expected.erase(expected.begin() + 1);
    EXPECT_EQ(host.Commands(), expected);
    EXPECT_EQ(chart->GetActIndex(), 0);
    EXPECT_EQ(chart->GetScanMode(), kMeasureModeScanRow) << "the default scan mode";
    EXPECT_EQ(meter.modes, (std::vector<int>{5}));
    chart->Delete();
  }
}

TEST_F(ReflectiveBaseTest, TheScanModeSurvivesTheWindow) {
  ModeMeter meter;
  {
    auto* first = new Chart();
    first->SetDeviceName("Meter");
    first->Init(&meter);
    host.ClearSent();
    // A mode that arrives as a message is answered with one message carrying the same mode, so the
    // GUI shows what the window really took over.
    MeasWindowHost::Deliver(ZtMeasureWinMode, first->GetRefID(), kMeasureModePatchColumn);
    const auto echo = host.SentOf(ZtMeasureWinMode);
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(echo[0].data, kMeasureModePatchColumn);
    first->SetMode(kMeasureModeScanColumn);
    first->Delete();
  }
  EXPECT_EQ(ZtApplication::Instance()->GetPreferences()->GetInt("Meter-ReflectiveScanMode", -1),
            kMeasureModeScanColumn);
  auto* second = new Chart();
  // The preference key is built from the device name, so both windows must carry the same one. The
  // new window reports mode 0 until Init reads the stored value, which is the last mode set and
  // not the one from the message.
  second->SetDeviceName("Meter");
  EXPECT_EQ(second->GetScanMode(), kMeasureModePatchRow) << "0 until Init";
  second->Init(&meter);
  EXPECT_EQ(second->GetScanMode(), kMeasureModeScanColumn);
  second->Delete();
}

// A stored mode outside 0 .. 3 (an edited preferences file) would make
// every Init fail; the window starts with the default instead.
TEST_F(ReflectiveBaseTest, AStoredModeOutsideZeroToThreeGivesTheDefault) {
  ModeMeter meter;
  for (int stored : {-1, 4, 1000}) {
    SCOPED_TRACE(stored);
    ZtApplication::Instance()->GetPreferences()->SetInt("Meter-ReflectiveScanMode", stored);
    auto* chart = new Chart();
    chart->SetDeviceName("Meter");
    EXPECT_NO_THROW(chart->Init(&meter));
    EXPECT_EQ(chart->GetScanMode(), kMeasureModeScanRow);
    chart->Delete();
    // After the window has gone, the preference holds the default mode in place of the illegal
    // number, so the next start finds a value in range.
    EXPECT_EQ(ZtApplication::Instance()->GetPreferences()->GetInt("Meter-ReflectiveScanMode", -1),
              kMeasureModeScanRow);
  }
}

}  // namespace ztappmeasreflectivebase_test
