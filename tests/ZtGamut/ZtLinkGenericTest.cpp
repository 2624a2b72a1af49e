/*
 * Drives a grid-sampled link table with small procedures whose answers can be worked out by hand,
 * and checks sizes, codes, curves, failures, copies and the written block against those numbers. A
 * test sizes a link with Init, fills it with Build and then reads the tables directly; Build
 * without Init is refused. The procedures share one context pointer, which carries the dimensions,
 * a failure counter or scripted answers. BuiltLink, BlockOf and ReadBlock supply the links and
 * byte strings for the copy and block tests, and ExpectSameLink is their common measure of
 * equality. The progress tests replace the tick source with a clock held in globals, which must be
 * reset before Build.
 */
#include "ZtGamut/ZtLinkGeneric.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtProgress.h"
#include "support/ZtTestKit.h"

namespace ztlinkgeneric_test {

// --- Procedures ---------------------------------------------------------------

// The 8-bit code of a 16-bit code by its definition: 255 above 65397, else
// (code + 128) / 257 rounded down.
uint8_t EightBitOf(uint16_t code) {
  // The cut at 65397 is needed for 65398 to 65406, which the division alone would still turn into
  // 254. The sum is done in int, so codes near 65535 do not wrap.
  return code > 65397 ? 255 : static_cast<uint8_t>((code + 128) / 257);
}

// Grid: output channel k = the input code of channel k mod n, plus k (a code
// that tells the channels apart); with no inputs, 1000 + k.
unsigned long GridEcho(uint16_t* in, uint16_t* out, void* context) {
  // The context must point to two ints, the input count and the output count; a null context would
  // crash here.
  const int* dims = static_cast<const int*>(context);
  // With three inputs, output 3 reads input 0 again. The mask wraps at the top of the range: an
  // input of 65535 on channel 2 gives 65537, stored as 1. Without inputs the input array is not
  // read at all.
  for (int k = 0; k < dims[1]; ++k)
    out[k] = static_cast<uint16_t>(dims[0] > 0 ? (in[k % dims[0]] + k) & 0xFFFF : 1000 + k);
  return 0;
}

// Curves: the code halved, per channel in place.
unsigned long HalfCurve(uint16_t* in, uint16_t* out, void*) {
  // Four channels are handled whatever the link's own count, so both arrays must have room for
  // four even when the link uses fewer.
  for (int c = 0; c < 4; ++c) out[c] = static_cast<uint16_t>(in[c] / 2);
  return 0;
}

// Fills an 8-to-16 table with values that reveal their index: entry 7 gives 700, and the largest,
// 255 * 100 = 25500, still fits in 16 bits.
unsigned long In8Times100(uint8_t* in, uint16_t* out, void*) {
  for (int c = 0; c < 3; ++c) out[c] = static_cast<uint16_t>(in[c] * 100);
  return 0;
}

// Keeps the high byte without rounding, so it can be told from the default conversion: code 255
// gives 0 here, while EightBitOf gives 1.
unsigned long Out8Top(uint16_t* in, uint8_t* out, void*) {
  for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>(in[c] >> 8);
  return 0;
}

// Fails with code 77 on the call whose number (from 1) the context holds;
// earlier calls answer their call number in every channel.
struct FailAt {
  int failOn;
  // The count runs on from one build to the next if the object is reused, so a case that needs
  // call numbers from 1 must start with a new one.
  int calls = 0;
};

// On the failing call it returns before writing any output, so the values of that point never come
// from this procedure. With failOn 5 the first four points get 1 to 4.
unsigned long FailingGrid(uint16_t*, uint16_t* out, void* context) {
  auto* f = static_cast<FailAt*>(context);
  if (++f->calls == f->failOn) return 77;
  for (int k = 0; k < 4; ++k) out[k] = static_cast<uint16_t>(f->calls);
  return 0;
}

// Passes codes through unchanged until the chosen call, so it acts as an identity curve up to the
// failure.
unsigned long FailingCurve(uint16_t* in, uint16_t* out, void* context) {
  auto* f = static_cast<FailAt*>(context);
  if (++f->calls == f->failOn) return 77;
  for (int c = 0; c < 4; ++c) out[c] = in[c];
  return 0;
}

// The two 8-bit procedures fail at once with codes of their own, 78 and 79, so the error shows
// which table was being filled.
unsigned long FailingIn8(uint8_t*, uint16_t*, void*) {
  return 78;
}
unsigned long FailingOut8(uint16_t*, uint8_t*, void*) {
  return 79;
}

// Fills the grid with a value the failing procedure does not produce in these tests, which makes
// points left over from an earlier build recognizable.
unsigned long Constant(uint16_t*, uint16_t* out, void*) {
  for (int k = 0; k < 4; ++k) out[k] = 4242;
  return 0;
}

// A 3 -> 4 link on grid points, built from the echo procedure and the curves.
ZtLinkGeneric BuiltLink(int grid, bool curves) {
  // The single context goes to the curves as well as the grid procedure; HalfCurve ignores it, so
  // it can be shaped for GridEcho alone.
  static int dims[2] = {3, 4};
  ZtLinkGeneric link;
  link.Init(3, 4, grid);
  link.Build(curves ? HalfCurve : nullptr, nullptr, GridEcho, curves ? HalfCurve : nullptr, nullptr, dims,
             nullptr);
  return link;
}

// Compares all the state reachable through these getters except the grid offsets, which the
// round-trip test checks itself. The tables are compared as whole vectors inside EXPECT_TRUE, so a
// mismatch reports one failure instead of printing thousands of entries.
void ExpectSameLink(const ZtLinkGeneric& a, const ZtLinkGeneric& b) {
  EXPECT_EQ(a.GetGridSize(), b.GetGridSize());
  EXPECT_EQ(a.GetSrcDim(), b.GetSrcDim());
  EXPECT_EQ(a.GetDstDim(), b.GetDstDim());
  EXPECT_EQ(a.GetGridOrder(), b.GetGridOrder());
  EXPECT_EQ(a.HasInLuts(), b.HasInLuts());
  EXPECT_EQ(a.HasOutLuts(), b.HasOutLuts());
  EXPECT_EQ(a.GetInLutSize(), b.GetInLutSize());
  EXPECT_EQ(a.GetOutLutSize(), b.GetOutLutSize());
  EXPECT_TRUE(a.InLuts() == b.InLuts());
  EXPECT_TRUE(a.OutLuts() == b.OutLuts());
  EXPECT_TRUE(a.WordCLut() == b.WordCLut());
  EXPECT_TRUE(a.Byte2WordLuts() == b.Byte2WordLuts());
  EXPECT_TRUE(a.Word2ByteLuts() == b.Word2ByteLuts());
  for (int c = 0; c < a.GetSrcDim(); ++c) EXPECT_EQ(a.GetGridStride(c), b.GetGridStride(c));
}

// Errors are expected here; they stay out of the log.
class ZtLinkGenericTest : public zttest::QuietTest {};

// --- Layout -------------------------------------------------------------------

TEST_F(ZtLinkGenericTest, ThreeToFourOnSeventeenPoints) {
  // The last input varies fastest, so its stride is the 4 outputs; the others are 17 * 4 = 68 and
  // 17 * 68 = 1156. The grid has 17 * 17 * 17 * 4 = 19652 codes of two bytes, 39304 bytes. Point
  // (1, 2, 3) starts at 1156 + 136 + 12 = 1304.
  ZtLinkGeneric link;
  link.Init(3, 4, 17);
  EXPECT_EQ(link.GetGridSize(), 17);
  EXPECT_EQ(link.GetGridOrder(), 4);
  EXPECT_EQ(link.GetWordCLutBytes(), 39304u);
  EXPECT_EQ(link.WordCLut().size(), 19652u);
  EXPECT_EQ(link.GetGridStride(0), 1156);
  EXPECT_EQ(link.GetGridStride(1), 68);
  EXPECT_EQ(link.GetGridStride(2), 4);
  EXPECT_EQ(link.GetGridOffset(0, 1) + link.GetGridOffset(1, 2) + link.GetGridOffset(2, 3), 1304);
  EXPECT_EQ(link.GetGridOffset(2, 16), 64);
  // The same point through SetWordCLutValue lands at element 1304.
  const int point[3] = {1, 2, 3};
  const uint16_t values[4] = {11, 22, 33, 44};
  link.SetWordCLutValue(point, values);
  EXPECT_EQ(link.WordCLut()[1304], 11);
  EXPECT_EQ(link.WordCLut()[1307], 44);
  uint16_t back[4] = {};
  // The node codes are not wanted here, and a null pointer for them is accepted.
  link.GetWordCLutValue(point, nullptr, back);
  EXPECT_EQ(std::vector<uint16_t>(back, back + 4), std::vector<uint16_t>(values, values + 4));
  EXPECT_EQ(link.InLuts().size(), 3u * 4096);
  EXPECT_EQ(link.Byte2WordLuts().size(), 3u * 256);
  EXPECT_EQ(link.OutLuts().size(), 4u * 4096);
  EXPECT_EQ(link.Word2ByteLuts().size(), 4u * 4096);
  // The curve tables have their full size straight after Init, so the flags, not the sizes, tell
  // whether curve procedures were used.
  EXPECT_FALSE(link.HasInLuts());
  EXPECT_FALSE(link.HasOutLuts());
}

// The order is k when the grid has 2^k + 1 points, as 17 = 2^4 + 1 gives 4. Zero is ambiguous: it
// stands for 2 points and also for sizes of no such form, such as 4, 10 and 64.
TEST_F(ZtLinkGenericTest, GridOrderOfEachSize) {
  const std::vector<std::pair<int, int>> cases = {{2, 0},  {3, 1},  {5, 2},  {9, 3}, {17, 4},
                                                  {33, 5}, {65, 6}, {10, 0}, {4, 0}, {64, 0}};
  for (const auto& [grid, order] : cases) {
    ZtLinkGeneric link;
    link.Init(1, 1, grid);
    EXPECT_EQ(link.GetGridOrder(), order) << grid << " points";
  }
}

// Index j has the code j * 65536 / (grid - 1) rounded down. On 10 points index 1 gives 65536 / 9 =
// 7281. The last index would give 65536, which does not fit in 16 bits, so it is 65535.
TEST_F(ZtLinkGenericTest, NodeCodesOfAGridPoint) {
  struct Case {
    int grid;
    std::vector<uint16_t> codes;
  };
  std::vector<uint16_t> seventeen;
  for (int j = 0; j < 16; ++j) seventeen.push_back(static_cast<uint16_t>(j * 4096));
  seventeen.push_back(65535);
  for (const Case& c : {Case{17, seventeen}, Case{2, {0, 65535}}, Case{3, {0, 32768, 65535}},
                        Case{10, {0, 7281, 14563, 21845, 29127, 36408, 43690, 50972, 58254, 65535}}}) {
    ZtLinkGeneric link;
    link.Init(1, 1, c.grid);
    for (int j = 0; j < c.grid; ++j) {
      // Starting from 1 makes a missing write visible at index 0, where the right code is 0.
      uint16_t code = 1;
      link.GetWordCLutValue(&j, &code, nullptr);
      EXPECT_EQ(code, c.codes[j]) << c.grid << " points, index " << j;
    }
  }
}

TEST_F(ZtLinkGenericTest, GridIsSampledAtTheNodeCodesInGridOrder) {
  const ZtLinkGeneric link = BuiltLink(3, false);
  // Point (j0, j1, j2) is number 9 j0 + 3 j1 + j2; output k echoes input k mod 3.
  for (int p = 0; p < 27; ++p) {
    // Point 14 is (1, 1, 2), since 9 + 3 + 2 = 14. Its codes are 32768, 32768 and 65535, so output
    // 3 is 32771 and output 2 wraps to 1.
    const int idx[3] = {p / 9, (p / 3) % 3, p % 3};
    uint16_t codes[3];
    uint16_t values[4];
    link.GetWordCLutValue(idx, codes, values);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(values[k], static_cast<uint16_t>(codes[k % 3] + k)) << p;
    // Output 0 has nothing added to it, so the raw table at the start of the point must hold the
    // first node code. This ties the getter's addressing to the real storage order.
    EXPECT_EQ(link.WordCLut()[p * 4], codes[0]);
  }
}

TEST_F(ZtLinkGenericTest, ALinkWithoutInputsHasOneGridPoint) {
  int dims[2] = {0, 3};
  ZtLinkGeneric link;
  // A grid size of 0 is accepted when there are no inputs and reads back as 2. The table then
  // holds one point, that is one code per output.
  link.Init(0, 3, 0);
  EXPECT_EQ(link.GetGridSize(), 2);
  EXPECT_EQ(link.WordCLut().size(), 3u);
  link.Build(nullptr, nullptr, GridEcho, nullptr, nullptr, dims, nullptr);
  EXPECT_EQ(link.WordCLut(), (std::vector<uint16_t>{1000, 1001, 1002}));
  uint16_t values[3] = {};
  // With no inputs there is no index to read, so the index pointer may be null.
  link.GetWordCLutValue(nullptr, nullptr, values);
  EXPECT_EQ(values[2], 1002);
}

// --- Building -----------------------------------------------------------------

TEST_F(ZtLinkGenericTest, CurvesWithoutProceduresAreTheIdentityRamp) {
  const ZtLinkGeneric link = BuiltLink(5, false);
  EXPECT_FALSE(link.HasInLuts());
  EXPECT_FALSE(link.HasOutLuts());
  for (int c = 0; c < 3; ++c) {
    // Entry i is i * 65535 / 4095 rounded down: entry 1 is 16 and entry 2048 is 32775. The curves
    // of the channels lie one after another, 4096 entries apart.
    const uint16_t* curve = link.InLuts().data() + c * 4096;
    EXPECT_EQ(curve[0], 0);
    EXPECT_EQ(curve[1], 16);
    EXPECT_EQ(curve[2], 32);
    EXPECT_EQ(curve[2048], 32775);
    EXPECT_EQ(curve[4095], 65535);
  }
  for (int i = 0; i < 4096; ++i)
    ASSERT_EQ(link.OutLuts()[3 * 4096 + i], static_cast<uint16_t>(i * 65535L / 4095)) << i;
}

TEST_F(ZtLinkGenericTest, CurveProceduresSetTheFlags) {
  const ZtLinkGeneric link = BuiltLink(5, true);
  EXPECT_TRUE(link.HasInLuts());
  EXPECT_TRUE(link.HasOutLuts());
  // The procedures receive the ramp and halve it: the last entry goes from 65535 to 32767, and
  // entry 2 of output channel 1 from 32 to 16.
  EXPECT_EQ(link.InLuts()[4095], 32767);
  EXPECT_EQ(link.OutLuts()[4096 + 2], 16);
}

// Without 8-bit procedures the 8-bit tables come from the 16-bit curves, as
// Calc8BitCurves makes them: input entry i takes curve entry i * 4095 / 255.
TEST_F(ZtLinkGenericTest, EightBitTablesFollowTheCurvesWithoutProcedures) {
  ZtLinkGeneric link = BuiltLink(3, true);
  // The index is rounded down: 128 * 4095 / 255 is 2055.5 and gives 2055, while 255 reaches the
  // last entry, 4095, exactly.
  const std::vector<std::pair<int, int>> entries = {{0, 0}, {1, 16}, {2, 32}, {128, 2055}, {255, 4095}};
  for (const auto& [i, entry] : entries)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(link.Byte2WordLuts()[c * 256 + i], link.InLuts()[c * 4096 + entry]) << i;
  for (size_t k = 0; k < link.OutLuts().size(); ++k)
    ASSERT_EQ(link.Word2ByteLuts()[k], EightBitOf(link.OutLuts()[k])) << k;
  const std::vector<uint8_t> word2Byte = link.Word2ByteLuts();
  const std::vector<uint16_t> byte2Word = link.Byte2WordLuts();
  // Running the calculation again on the same curves must change nothing, which shows that Build
  // already left the tables in this state.
  link.Calc8BitCurves();
  EXPECT_TRUE(link.Word2ByteLuts() == word2Byte);
  EXPECT_TRUE(link.Byte2WordLuts() == byte2Word);
}

// The 16-to-8 tables at the codes where rounding turns.
TEST_F(ZtLinkGenericTest, OutputCodesBecomeEightBitCodes) {
  struct Codes {
    std::vector<uint16_t> answers;
    int calls = 0;
  };
  // Each answer sits beside a turning point: 128 gives 256 / 257 = 0, 129 gives 257 / 257 = 1, and
  // 65397 and 65398 lie on either side of the cut to 255.
  Codes codes{{0, 128, 129, 65397, 65398, 65535}};
  ZtLinkGeneric link;
  link.Init(1, 1, 2);
  link.Build(
      nullptr, nullptr, nullptr,
      [](uint16_t*, uint16_t* out, void* context) -> unsigned long {
        auto* c = static_cast<Codes*>(context);
        // The curve is filled one entry per call from entry 0 upward, so the call number picks the
        // entry. Calls after the sixth answer 0 rather than read past the list.
        out[0] = c->calls < 6 ? c->answers[c->calls] : 0;
        ++c->calls;
        return 0;
      },
      nullptr, &codes, nullptr);
  const std::vector<uint8_t> want = {0, 0, 1, 254, 255, 255};
  EXPECT_EQ(std::vector<uint8_t>(link.Word2ByteLuts().begin(), link.Word2ByteLuts().begin() + 6), want);
}

TEST_F(ZtLinkGenericTest, EightBitProceduresFillTheirTables) {
  ZtLinkGeneric link;
  link.Init(3, 4, 2);
  link.Build(nullptr, In8Times100, nullptr, nullptr, Out8Top, nullptr, nullptr);
  // The tables are stored channel by channel, 256 entries each for input and 4096 each for output,
  // so this is entry 7 of input channel 2.
  EXPECT_EQ(link.Byte2WordLuts()[2 * 256 + 7], 700);
  EXPECT_EQ(link.Byte2WordLuts()[255], 25500);
  // Entry 4095 answers for 65535; entry 2048 for 32775.
  EXPECT_EQ(link.Word2ByteLuts()[3 * 4096 + 4095], 255);
  EXPECT_EQ(link.Word2ByteLuts()[2048], 128);
}

// A procedure that fails ends the build with its code and the name "err":
// what came before stays, the rest keeps its earlier contents, both flags
// are cleared.
TEST_F(ZtLinkGenericTest, AGridProcedureFailingAtTheFifthPoint) {
  ZtLinkGeneric link;
  link.Init(2, 4, 3);
  // A complete first build sets both flags and fills all nine points with 4242; without it,
  // cleared flags and untouched points would prove nothing.
  link.Build(HalfCurve, nullptr, Constant, HalfCurve, nullptr, nullptr, nullptr);
  ASSERT_TRUE(link.HasInLuts());
  FailAt fail{5};
  const ZtError error = zttest::ErrorOf(
      [&] { link.Build(HalfCurve, nullptr, FailingGrid, HalfCurve, nullptr, &fail, nullptr); });
  EXPECT_EQ(error.GetErr(), 77u);
  EXPECT_STREQ(error.GetErrName(), "err");
  EXPECT_FALSE(link.HasInLuts());
  EXPECT_FALSE(link.HasOutLuts());
  // Points 0 to 3 hold call numbers 1 to 4. Point 4 is where the procedure failed, so it and those
  // after it still hold 4242. The curve procedures ignore the context, so only grid points are
  // counted.
  for (int p = 0; p < 9; ++p)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(link.WordCLut()[p * 4 + k], p < 4 ? p + 1 : 4242) << "point " << p;
}

TEST_F(ZtLinkGenericTest, AFailingCurveOrTableProcedureRaisesItsCode) {
  struct Case {
    const char* stage;
    ZtLinkProc16 inCurve;
    ZtLinkProc8To16 in8;
    ZtLinkProc16 outCurve;
    ZtLinkProc16To8 out8;
    unsigned long code;
  };
  for (const Case& c : {Case{"input curve", FailingCurve, nullptr, nullptr, nullptr, 77},
                        Case{"8-to-16 table", nullptr, FailingIn8, nullptr, nullptr, 78},
                        Case{"output curve", nullptr, nullptr, FailingCurve, nullptr, 77},
                        Case{"16-to-8 table", nullptr, nullptr, nullptr, FailingOut8, 79}}) {
    ZtLinkGeneric link;
    link.Init(3, 4, 2);
    // Both flags are set first, so finding them false after the failure shows that the failed
    // build cleared them.
    link.Build(HalfCurve, nullptr, nullptr, HalfCurve, nullptr, nullptr, nullptr);
    // A curve fails on its third entry, after some have been written. The 8-bit procedures ignore
    // this object and fail on their first call.
    FailAt fail{3};
    const ZtError error =
        zttest::ErrorOf([&] { link.Build(c.inCurve, c.in8, nullptr, c.outCurve, c.out8, &fail, nullptr); });
    EXPECT_EQ(error.GetErr(), c.code) << c.stage;
    EXPECT_STREQ(error.GetErrName(), "err") << c.stage;
    EXPECT_FALSE(link.HasInLuts()) << c.stage;
    EXPECT_FALSE(link.HasOutLuts()) << c.stage;
  }
}

TEST_F(ZtLinkGenericTest, ANullCurveBufferIsRefused) {
  EXPECT_ZT_ERROR(ZtLinkGeneric::CalcWordGradations(4096, nullptr, 3, nullptr, nullptr), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtLinkGeneric::CalcWord2ByteGradations(4096, nullptr, 3, nullptr, nullptr), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtLinkGeneric::CalcByte2WordGradations(nullptr, 3, nullptr, nullptr), ZtErr::ArgErr);
  // More channels than one call exchanges.
  std::vector<uint16_t> curves(41 * 16);
  // The buffer is large enough for 41 curves of 16 entries, so the channel count is the only thing
  // left to refuse.
  EXPECT_ZT_ERROR(ZtLinkGeneric::CalcWordGradations(16, curves.data(), 41, nullptr, nullptr), ZtErr::ArgErr);
}

TEST_F(ZtLinkGenericTest, ShortCurvesKeepTheirEnds) {
  std::vector<uint16_t> curve(3, 9);
  // Three entries step by 65535 / 2, so the middle one is rounded down to 32767 while both ends
  // are exact.
  ZtLinkGeneric::CalcWordGradations(3, curve.data(), 1, nullptr, nullptr);
  EXPECT_EQ(curve, (std::vector<uint16_t>{0, 32767, 65535}));
  // One entry answers for code 0; no entries leave the buffer alone.
  ZtLinkGeneric::CalcWordGradations(1, curve.data(), 1, nullptr, nullptr);
  EXPECT_EQ(curve[0], 0);
  // The 9 makes a write visible, because the ramp itself would put 0 here.
  curve[0] = 9;
  ZtLinkGeneric::CalcWordGradations(0, curve.data(), 1, nullptr, nullptr);
  EXPECT_EQ(curve[0], 9);
}

// --- Progress -----------------------------------------------------------------

struct Recorder : ZtProgress {
  // Fractions are kept in the order they arrive, so a test can check their count, their rise and
  // the last one.
  std::vector<double> reports;
  void DoProgress(double fraction) override { reports.push_back(fraction); }
};

uint64_t gClock = 0;
uint64_t gClockStep = 0;
uint64_t SteppingClock() {
  // The clock moves only when it is read, so the time a build sees depends on its number of
  // readings and not on the speed of the machine.
  return gClock += gClockStep;
}

TEST_F(ZtLinkGenericTest, ProgressAtMostOnceASecondAndOnceAtTheEnd) {
  int dims[2] = {3, 4};
  struct Case {
    uint64_t step;  // ms the clock moves on each reading
    size_t reports;
  };
  // 125 points; a reading per point (and one more after a report). With
  // 600 ms per reading a report falls due every second point.
  for (const Case& c : {Case{0, 1}, Case{600, 63}}) {
    // At 600 ms a reading, 1200 ms have passed at every second point. That makes 62 reports over
    // 125 points, and the final one brings them to 63. With a clock that stands still only the
    // final report remains.
    gClock = 0;
    gClockStep = c.step;
    zttest::ScopedTickSource clock(SteppingClock);
    ZtLinkGeneric link;
    link.Init(3, 4, 5);
    Recorder progress;
    link.Build(nullptr, nullptr, GridEcho, nullptr, nullptr, dims, &progress);
    ASSERT_EQ(progress.reports.size(), c.reports) << c.step;
    EXPECT_EQ(progress.reports.back(), 1.0);
    // The fractions must rise strictly, so the end may not be reported twice.
    for (size_t i = 1; i < progress.reports.size(); ++i)
      EXPECT_GT(progress.reports[i], progress.reports[i - 1]);
  }
}

TEST_F(ZtLinkGenericTest, AStopFromTheProgressEndsTheBuild) {
  struct Stopper : ZtProgress {
    void DoProgress(double) override { ZT_THROW(ZtErr::Cancel); }
  };
  int dims[2] = {3, 4};
  gClock = 0;
  // Each reading moves the clock by more than the one-second interval, so a report falls due early
  // in the grid and the exception is thrown from inside Build.
  gClockStep = 2000;
  zttest::ScopedTickSource clock(SteppingClock);
  ZtLinkGeneric link;
  link.Init(3, 4, 5);
  Stopper stopper;
  EXPECT_ZT_ERROR(link.Build(HalfCurve, nullptr, GridEcho, nullptr, nullptr, dims, &stopper), ZtErr::Cancel);
  EXPECT_FALSE(link.HasInLuts());
}

// --- Set-up limits and copies -------------------------------------------------

TEST_F(ZtLinkGenericTest, SetUpOutsideTheLimitsIsRefusedBeforeAnythingChanges) {
  struct Case {
    int srcDim, dstDim, selector;
    unsigned long code;
  };
  // The first seven cases break a single limit: 2 to 65 grid points, at most 16 inputs, 1 to 36
  // outputs. The last keeps within all of them, but 65^16 points are far too many, so it fails for
  // memory and not for its arguments.
  for (const Case& c :
       {Case{3, 4, 1, ZtErr::ArgErr}, Case{3, 4, 66, ZtErr::ArgErr}, Case{17, 4, 2, ZtErr::ArgErr},
        Case{3, 37, 2, ZtErr::ArgErr}, Case{-1, 4, 2, ZtErr::ArgErr}, Case{3, 0, 2, ZtErr::ArgErr},
        Case{3, 4, -3, ZtErr::ArgErr}, Case{16, 36, 65, ZtErr::MemFullErr}}) {
    ZtLinkGeneric link = BuiltLink(3, true);
    const ZtLinkGeneric before(link);
    EXPECT_ZT_ERROR(link.Init(c.srcDim, c.dstDim, c.selector), c.code)
        << c.srcDim << " -> " << c.dstDim << " on " << c.selector;
    ExpectSameLink(link, before);
    EXPECT_ZT_ERROR(link.InitCLUT(c.srcDim, c.dstDim, c.selector), c.code);
  }
  ZtLinkGeneric empty;
  EXPECT_ZT_ERROR(empty.Build(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), ZtErr::ArgErr);
}

TEST_F(ZtLinkGenericTest, CopiesHaveEqualTablesAndFlags) {
  const ZtLinkGeneric link = BuiltLink(5, true);
  const ZtLinkGeneric copy(link);
  ExpectSameLink(copy, link);
  // The target starts with another grid size and other flags, so the assignment has to replace
  // both and not just copy values.
  ZtLinkGeneric assigned = BuiltLink(3, false);
  assigned = link;
  ExpectSameLink(assigned, link);
  ZtLinkGeneric& self = assigned;
  // Assigning a link to itself must leave its tables whole.
  assigned = self;
  ExpectSameLink(assigned, link);
  // Copies are deep.
  const int point[3] = {0, 0, 0};
  const uint16_t values[4] = {1, 2, 3, 4};
  // The first code is 0 in a link built by GridEcho. Writing 1 into the assigned link must not
  // show in the source, as it would if they shared storage.
  assigned.SetWordCLutValue(point, values);
  EXPECT_NE(assigned.WordCLut()[0], link.WordCLut()[0]);
}

// --- The link block -----------------------------------------------------------

std::string BlockOf(const ZtLinkGeneric& link) {
  ZtBuffer buffer;
  link.Write(buffer);
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  // The bytes are copied into a string of their own, so callers can cut and alter them after the
  // buffer is gone.
  return std::string(bytes, size);
}

void ReadBlock(ZtLinkGeneric& link, const std::string& block) {
  ZtBuffer buffer(block.data(), block.size());
  link.Read(buffer);
}

TEST_F(ZtLinkGenericTest, BlockLengths) {
  struct Case {
    int n, m, grid;
    size_t bytes;
  };
  // A block takes 80 bytes for ten 8-byte words and tags, 8192 + 512 = 8704 per input, 8192 + 4096
  // = 12288 per output, and two bytes per grid code. For 1 to 1 on 2 points that is 80 + 8704 +
  // 12288 + 4 = 21076.
  for (const Case& c : {Case{1, 1, 2, 21076}, Case{3, 4, 17, 114648}, Case{0, 2, 2, 80 + 2 * 12288 + 4}}) {
    ZtLinkGeneric link;
    link.Init(c.n, c.m, c.grid);
    link.Build(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(BlockOf(link).size(), c.bytes) << c.n << " -> " << c.m << " on " << c.grid;
  }
}

TEST_F(ZtLinkGenericTest, WrittenLinksReadBackEqual) {
  int dims[2] = {0, 2};
  ZtLinkGeneric noInputs;
  noInputs.Init(0, 2, 0);
  noInputs.Build(nullptr, nullptr, GridEcho, HalfCurve, nullptr, dims, nullptr);
  for (const ZtLinkGeneric& link : {BuiltLink(17, true), BuiltLink(3, false), noInputs}) {
    // The receiving link already has another shape, so Read must replace its sizes, strides and
    // offsets along with the tables.
    ZtLinkGeneric back = BuiltLink(5, false);
    ReadBlock(back, BlockOf(link));
    ExpectSameLink(back, link);
    for (int c = 0; c < link.GetSrcDim(); ++c)
      for (int j = 0; j < link.GetGridSize(); ++j)
        EXPECT_EQ(back.GetGridOffset(c, j), link.GetGridOffset(c, j));
  }
}

// Word k of the block (the seven words after the start tag are 1 to 6).
void SetWord(std::string& block, size_t offset, int64_t value) {
  // The offset counts bytes and the lowest byte is written first. Going through uint64_t keeps the
  // shifts well defined for negative values; -1 becomes eight 0xFF bytes.
  for (int i = 0; i < 8; ++i)
    block[offset + i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

// A damaged block fails with ZtFormatErr and leaves the link as it was.
TEST_F(ZtLinkGenericTest, DamagedBlocksAreRefusedAndLeaveTheLinkAlone) {
  const ZtLinkGeneric source = BuiltLink(3, true);  // 3 -> 4 on 3 points
  const std::string good = BlockOf(source);
  // The start tag and six words take 56 bytes; then come three input curves of 8192 bytes and
  // three 8-to-16 tables of 512. The output curve length follows, at 56 + 24576 + 1536 = 26168.
  const size_t outLength = 56 + 3 * 8192 + 3 * 512;
  // After the 8-byte length come four output curves of 8192 bytes and four 16-to-8 tables of 4096,
  // which puts the grid byte count at 75328.
  const size_t gridCount = outLength + 8 + 4 * 8192 + 4 * 4096;
  const size_t endTag = good.size() - 8;
  struct Case {
    const char* name;
    size_t offset;  // where the word or byte goes; npos: the block is cut
    int64_t word;
    size_t cut;
  };
  const size_t npos = std::string::npos;
  const std::vector<Case> cases = {
      {"start tag", 0, 0x4C474E41, 0},
      {"end tag", endTag, 0x4C474E46, 0},
      {"input curve length 256", 48, 256, 0},
      {"output curve length 4095", outLength, 4095, 0},
      {"grid byte count", gridCount, 2 * 4 * 27 - 2, 0},
      {"grid of 1 point", 8, 1, 0},
      {"grid of 66 points", 8, 66, 0},
      {"17 inputs", 16, 17, 0},
      {"negative inputs", 16, -1, 0},
      {"no outputs", 24, 0, 0},
      {"37 outputs", 24, 37, 0},
      {"ends in the header", npos, 0, 30},
      {"ends in the curves", npos, 0, 1000},
      {"ends in the grid", npos, 0, gridCount + 20},
      {"ends before the end tag", npos, 0, endTag},
      {"ends in the end tag", npos, 0, good.size() - 1},
      {"empty", npos, 0, 0},
  };
  for (const Case& c : cases) {
    // A case either cuts the block to a length or overwrites one word, never both; an offset of
    // npos selects the cut.
    std::string block = c.offset == npos ? good.substr(0, c.cut) : good;
    if (c.offset != npos) SetWord(block, c.offset, c.word);
    // The link has another grid size than the block and no curves, so anything taken over from a
    // refused block would show in the comparison.
    ZtLinkGeneric link = BuiltLink(5, false);
    const ZtLinkGeneric before(link);
    EXPECT_ZT_ERROR(ReadBlock(link, block), ZtErr::FormatErr) << c.name;
    ExpectSameLink(link, before);
  }
  // Any one byte of the end tag changed.
  for (size_t i = endTag; i < good.size(); ++i) {
    std::string block = good;
    // The exclusive or changes one bit of any byte, zero bytes included, so the reader must
    // compare all eight bytes of the tag.
    block[i] = static_cast<char>(block[i] ^ 0x20);
    ZtLinkGeneric link;
    EXPECT_ZT_ERROR(ReadBlock(link, block), ZtErr::FormatErr) << "end tag byte " << i - endTag;
    EXPECT_EQ(link.GetGridSize(), 0);
  }
}

// Sizes decide every allocation: a header that asks for more than the
// limits, or for a grid whose size does not fit in 64 bits, is refused before
// anything is allocated, and a grid larger than the data given is never
// allocated whole.
TEST_F(ZtLinkGenericTest, HostileSizesAreRefusedBeforeAllocation) {
  struct Header {
    int64_t grid, n, m;
  };
  // In the first two headers each field is within its limit, but the products are not: even 65^12
  // is about 5.7e21, beyond the 1.8e19 that 64 bits hold. The others have too few grid points.
  // Read answers FormatErr for sizes that Init refuses with ArgErr or MemFullErr.
  for (const Header& h :
       {Header{65, 16, 36}, Header{65, 12, 36}, Header{1, 3, 3}, Header{0, 3, 3}, Header{-2, 3, 3}}) {
    std::string block(56, '\0');
    SetWord(block, 0, 0x4C474E42);
    SetWord(block, 8, h.grid);
    SetWord(block, 16, h.n);
    SetWord(block, 24, h.m);
    ZtLinkGeneric link;
    EXPECT_ZT_ERROR(ReadBlock(link, block), ZtErr::FormatErr) << h.grid << "^" << h.n << " x " << h.m;
  }
  // 65^4 points of 36 codes (1.3 GB) claimed by a block of a few kilobytes.
  ZtLinkGeneric small;
  small.Init(4, 36, 2);
  small.Build(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  std::string block = BlockOf(small);
  // Removes the end tag, the grid of 2^4 = 16 points with 36 two-byte codes, and its byte count,
  // so the block now ends where a new count can go.
  block.resize(block.size() - 8 - 2 * 36 * 16 - 8);
  SetWord(block, 8, 65);
  // The count agrees with the changed header, 72 * 65^4 = 1285245000 bytes, so it cannot be
  // refused as a mismatch; only 5000 bytes of grid data follow it.
  const int64_t claimed = int64_t{2} * 36 * 65 * 65 * 65 * 65;
  block += std::string(8, '\0');
  SetWord(block, block.size() - 8, claimed);
  block += std::string(5000, '\x11');
  ZtLinkGeneric link;
  EXPECT_ZT_ERROR(ReadBlock(link, block), ZtErr::FormatErr);
  // The failed read must leave the new link empty, without the 65 points from the header.
  EXPECT_EQ(link.GetGridSize(), 0);
}

}  // namespace ztlinkgeneric_test
