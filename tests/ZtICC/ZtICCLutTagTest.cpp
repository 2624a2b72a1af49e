/*
 * Checks 16-bit and 8-bit lookup-table tags through their public calls. Blocks come either from
 * the tag itself, by way of NewLut16 and NewLut8, or byte by byte from LutParts as big-endian
 * data. The values read back, mostly raw table entries and nodes, are held against numbers worked
 * out in the tests. One fixture covers sizes, contents, filling, swapping and dumping, the other
 * the refusals, where the error code matters and a refused call must leave the data as it was.
 * Tags returned by the helpers belong to the caller, who ends them with Delete. The tests share
 * one changing variable, gNow, which the stepping clock moves and the progress log reads.
 */
#include "ZtICC/ZtICCLutTag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCLutBytes.h"
#include "ZtICC/ZtICCLutTrafo.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtProgress.h"
#include "ZtIO/ZtXStream.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtTestKit.h"

namespace zticcluttag_test {

using zticc_test::Contents;
using zticc_test::LutParts;
using zticc_test::LutTagFromBlock;
using zticc_test::Ramp;

constexpr unsigned long RGB = ZtSpace::RGB;
constexpr unsigned long XYZ = ZtSpace::XYZ;
constexpr unsigned long Lab = ZtSpace::Lab;
constexpr unsigned long GRAY = ZtSpace::GRAY;

// Round half up, as the table writers do.
long Rounded(double x) {
  // A half goes up: 127.5 gives 128 and 32767.5 gives 32768. The expected values rely on this,
  // since the middle of an odd grid falls on such a half.
  return static_cast<long>(std::floor(x + 0.5));
}

// A new lut16 (lut8) tag with a block of the given counts.
ZtICCLutTag* NewLut16(int i, int o, int n, int m, int g, const char* signature = "A2B0") {
  // The type given here selects the 16-bit layout, and the block exists only after NewLut16Data.
  // The caller owns the tag.
  auto* tag = new ZtICCLutTag(ZtICCSig("mft2"), zttest::Text(signature).ToSig());
  tag->NewLut16Data(i, o, n, m, g);
  return tag;
}

ZtICCLutTag* NewLut8(int i, int o, int g) {
  auto* tag = new ZtICCLutTag(ZtICCSig("mft1"), ZtICCSig("A2B0"));
  tag->NewLut8Data(i, o, g);
  return tag;
}

// The raw entries (or node values) a getter copies, count of them.
template <class T>
std::vector<T> Raw(ZtICCLutTag& tag, void (ZtICCLutTag::*get)(int, T*), int count, int index) {
  // The getter gets no buffer length, so count must be the number of values it copies: the input
  // channels for an input entry, the output channels for an output entry.
  std::vector<T> values(static_cast<size_t>(count));
  (tag.*get)(index, values.data());
  return values;
}

std::vector<unsigned short> InWords(ZtICCLutTag& tag, int entry) {
  return Raw(tag, &ZtICCLutTag::GetInWords, tag.GetInDim(), entry);
}

std::vector<unsigned short> OutWords(ZtICCLutTag& tag, int entry) {
  return Raw(tag, &ZtICCLutTag::GetOutWords, tag.GetOutDim(), entry);
}

std::vector<unsigned char> InBytes(ZtICCLutTag& tag, int entry) {
  return Raw(tag, &ZtICCLutTag::GetInBytes, tag.GetInDim(), entry);
}

std::vector<unsigned char> OutBytes(ZtICCLutTag& tag, int entry) {
  return Raw(tag, &ZtICCLutTag::GetOutBytes, tag.GetOutDim(), entry);
}

std::string DataBytes(ZtICCTag& tag, eEndian order) {
  unsigned long length = 0;
  // The bytes are copied at once, so the string stays valid when the tag later changes its block.
  // A tag without data gives an empty string.
  const char* data = static_cast<const char*>(tag.GetData(length, order));
  return data ? std::string(data, length) : std::string();
}

// The unpadded element size the tag table records.
uint32_t RecordedSize(ZtICCTag& tag) {
  // A tag table entry is three 32-bit numbers, signature, offset and size, so the size stands at
  // byte 8.
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  tag.WriteReference(out);
  return zticc_test::Read32(Contents(out), 8);
}

// Errors raised on purpose are not logged.
class ZtICCLutTagTest : public zttest::QuietTest {};

TEST_F(ZtICCLutTagTest, BlockSizesFollowTheCounts) {
  ZtICCLutTag* lut16 = NewLut16(3, 3, 256, 256, 17);
  EXPECT_EQ(lut16->GetType(), ZtICCSig("mft2"));
  // 44 bytes of counts and matrix come first, then 2-byte values: 3·256 input entries, 17³·3 =
  // 14739 node values and 3·256 output entries. That is 16275 values, 32550 bytes, 32594 with the
  // head.
  EXPECT_EQ(DataBytes(*lut16, kBigEndian).size(), 32594u);
  // The recorded size also counts the 8 bytes before the block, the type signature and the
  // reserved word: 32594 + 8.
  EXPECT_EQ(RecordedSize(*lut16), 32602u);
  EXPECT_EQ(lut16->GetInDim(), 3);
  EXPECT_EQ(lut16->GetOutDim(), 3);
  EXPECT_EQ(lut16->GetGridSize(), 17);
  EXPECT_EQ(lut16->GetInLutLen(), 256);
  EXPECT_EQ(lut16->GetOutLutLen(), 256);
  // Decided: a new block is zeroed.
  const std::string bytes = DataBytes(*lut16, kBigEndian);
  // The search starts at 44 because the counts before it are not zero; from there on lie only
  // tables and nodes.
  EXPECT_EQ(bytes.find_first_not_of('\0', 44), std::string::npos);
  lut16->Delete();

  ZtICCLutTag* lut8 = NewLut8(3, 3, 17);
  EXPECT_EQ(lut8->GetType(), ZtICCSig("mft1"));
  // A lut8 stores no entry counts, so its tables start at byte 40 with one byte per value: 40 +
  // 768 + 14739 + 768 = 16315.
  EXPECT_EQ(DataBytes(*lut8, kBigEndian).size(), 16315u);
  EXPECT_EQ(lut8->GetInLutLen(), 256);
  lut8->Delete();

  // A lut8 has 256-entry tables even without data; a lut16 has none.
  ZtICCLutTag empty8(ZtICCSig("mft1"), ZtICCSig("A2B0"));
  ZtICCLutTag empty16(ZtICCSig("mft2"), ZtICCSig("A2B0"));
  EXPECT_EQ(empty8.GetInLutLen(), 256);
  EXPECT_EQ(empty8.GetInDim(), 0);
  EXPECT_EQ(empty16.GetInLutLen(), 0);
  ZtICCLutTag other(ZtICCSig("curv"), ZtICCSig("A2B0"));
  EXPECT_EQ(other.GetOutLutLen(), 0);
}

TEST_F(ZtICCLutTagTest, InitLutGivesIdentityTablesClutAndMatrix) {
  ZtICCLutTag* tag = NewLut16(3, 3, 256, 256, 5);
  tag->InitLut(RGB, XYZ);
  for (int k : {0, 1, 128, 255}) {
    // 65535 is 255·257, so entry k of a 256-entry identity table is exactly 257·k, with no
    // rounding: entry 128 is 32896.
    EXPECT_EQ(InWords(*tag, k), std::vector<unsigned short>(3, static_cast<unsigned short>(257 * k))) << k;
    EXPECT_EQ(OutWords(*tag, k), std::vector<unsigned short>(3, static_cast<unsigned short>(257 * k))) << k;
  }
  for (int a = 0; a < 5; ++a) {
    for (int b = 0; b < 5; ++b) {
      for (int c = 0; c < 5; ++c) {
        unsigned short node[3];
        // The first input is the slowest digit of the node index. Node (1, 2, 3) is 25 + 10 + 3 =
        // 38 and holds 16384, 32768 and 49151, the quarters of 65535 rounded.
        tag->GetLutWords(a * 25 + b * 5 + c, node);
        EXPECT_EQ(node[0], Rounded(a / 4.0 * 65535));
        EXPECT_EQ(node[1], Rounded(b / 4.0 * 65535));
        EXPECT_EQ(node[2], Rounded(c / 4.0 * 65535));
      }
    }
  }
  const std::string bytes = DataBytes(*tag, kBigEndian);
  // The matrix starts at byte 4 as nine fixed-point numbers in which 65536 is 1.0. Row by row, the
  // diagonal is at k = 0, 4 and 8.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(zticc_test::Read32(bytes, 4 + 4 * k), k % 4 == 0 ? 65536u : 0u) << k;
  tag->Delete();

  // More outputs than inputs: the further outputs are 0.
  ZtICCLutTag* wide = NewLut16(1, 3, 2, 2, 3);
  wide->InitLut(GRAY, Lab);
  unsigned short node[3];
  // With one input on three grid points, node 2 is the last one, where the input is 1.0. Only
  // output 0 has an input to copy.
  wide->GetLutWords(2, node);
  EXPECT_EQ(node[0], 65535);
  EXPECT_EQ(node[1], 0);
  EXPECT_EQ(node[2], 0);
  wide->Delete();
}

// The colour-type rules of the writers, entry by entry.
TEST_F(ZtICCLutTagTest, LabAndGrayRulesOfTheWriters) {
  const int n = 256;
  // The older 16-bit Lab encoding puts L* 100 at 0xFF00 = 65280, and 65535·256/257 is exactly
  // 65280. This factor therefore leads from that encoding to the full range.
  const double up = 257.0 / 256.0;
  {
    // lut16, Lab source: L* input table scaled by 257/256 and clipped.
    ZtICCLutTag* tag = NewLut16(3, 3, n, n, 2);
    tag->InitLut(Lab, RGB);
    for (int k = 0; k < n; ++k) {
      const double x = k / double(n - 1);
      const std::vector<unsigned short> w = InWords(*tag, k);
      // Entry 254 becomes 65278·257/256 = 65532.99, stored as 65533. Entry 255 would become 65791,
      // past 16 bits, so it must be clipped rather than wrap to a small number.
      EXPECT_EQ(w[0], std::min(65535L, Rounded(x * 65535 * up))) << k;
      EXPECT_EQ(w[1], Rounded(x * 65535)) << k;
      EXPECT_EQ(w[2], Rounded(x * 65535)) << k;
    }
    tag->Delete();
  }
  {
    // lut16, Lab destination: L* 100 is 0xFF00.
    ZtICCLutTag* tag = NewLut16(3, 3, n, n, 2);
    tag->InitLut(RGB, Lab);
    EXPECT_EQ(OutWords(*tag, n - 1), (std::vector<unsigned short>{0xFF00, 65535, 65535}));
    // 65280/255 is 256, so entry 128 is exactly 32768.
    EXPECT_EQ(OutWords(*tag, 128)[0], Rounded(128 / 255.0 * 65280));
    tag->Delete();
  }
  {
    // Lab on both sides: nothing is scaled.
    ZtICCLutTag* tag = NewLut16(3, 3, n, n, 2);
    // The scaling depends on both types together: the same Lab source that was scaled against RGB
    // above is left alone when the destination is Lab as well.
    tag->InitLut(Lab, Lab);
    EXPECT_EQ(InWords(*tag, 200)[0], 200 * 257);
    EXPECT_EQ(OutWords(*tag, n - 1)[0], 65535);
    tag->Delete();
  }
  {
    // lut8, Lab source: a* and b* scaled, L* not; the last entry clips at 255.
    ZtICCLutTag* tag = NewLut8(3, 3, 2);
    tag->InitLut(Lab, RGB);
    // 200·257/256 = 200.78 rounds to 201. At 255 the product is 255.996, which rounds to 256 and
    // no longer fits a byte, hence the clip checked next.
    EXPECT_EQ(InBytes(*tag, 200), (std::vector<unsigned char>{200, 201, 201}));
    EXPECT_EQ(InBytes(*tag, 255), (std::vector<unsigned char>{255, 255, 255}));
    tag->Delete();
  }
  {
    // lut8, Lab destination: a* and b* stored times 256/257.
    ZtICCLutTag* tag = NewLut8(3, 3, 2);
    tag->InitLut(RGB, Lab);
    // 255·256/257 = 254.01 rounds to 254, the inverse of the source rule.
    EXPECT_EQ(OutBytes(*tag, 255), (std::vector<unsigned char>{255, 254, 254}));
    tag->Delete();
  }
  {
    // Gray source: input table 0 inverted; gray destination: output 0
    // stored as 1 minus the value.
    ZtICCLutTag* tag = NewLut16(1, 1, n, n, 2);
    // With gray on both sides the two inversions are applied together, one in each table, and do
    // not cancel out in the stored entries. Output entry 64 is 65535 - 16448 = 49087.
    tag->InitLut(GRAY, GRAY);
    EXPECT_EQ(InWords(*tag, 0)[0], 65535);
    EXPECT_EQ(InWords(*tag, n - 1)[0], 0);
    EXPECT_EQ(OutWords(*tag, 0)[0], 65535);
    EXPECT_EQ(OutWords(*tag, 64)[0], 65535 - 64 * 257);
    tag->Delete();
  }
}

TEST_F(ZtICCLutTagTest, NodesOfAFourInThreeOutLut8) {
  ZtICCLutTag* tag = NewLut8(4, 3, 3);
  tag->InitLut(ZtSpace::CMYK, Lab);
  // Node (2, 1, 0, 2): index 2·27 + 1·9 + 0·3 + 2.
  const long node = 2 * 27 + 9 + 2;
  // The identity copies the leading inputs, so the fourth coordinate is dropped. Coordinates 2, 1,
  // 0 on three points mean 1, 0.5 and 0. The middle one is stored as 127.5 rounded up, so it reads
  // back as 128/255 and not as 0.5.
  const ZtVector v = tag->GetLutVector(node);
  ASSERT_EQ(v.GetDim(), 3);
  EXPECT_EQ(v.GetType(), ZtSpace::NormSpace);
  EXPECT_DOUBLE_EQ(v[0], 1.0);
  EXPECT_DOUBLE_EQ(v[1], 128 / 255.0);
  EXPECT_DOUBLE_EQ(v[2], 0.0);
  unsigned char bytes[4] = {7, 7, 7, 7};
  tag->GetLutBytes(static_cast<int>(node), bytes);
  EXPECT_EQ(bytes[0], 255);
  EXPECT_EQ(bytes[1], 128);
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 7);  // three bytes copied, no more
  // Values are rounded and clipped when stored: 0.5 gives 128, 0.25·255 = 63.75 gives 64, and 1.5
  // is held at 255.
  tag->SetLutVector(node, ZtVector(3, 0, 0.5, 0.25, 1.5));
  tag->GetLutBytes(static_cast<int>(node), bytes);
  EXPECT_EQ(bytes[0], 128);
  EXPECT_EQ(bytes[1], 64);
  EXPECT_EQ(bytes[2], 255);
  tag->Delete();
}

// Records its inputs and answers them resized to three values.
class RecordingTrafo : public ZtTrafo {
 public:
  // For the three-input tag below the resizing changes nothing, so the answer has the output
  // dimension the tag needs.
  ZtVector Transform(const ZtVector& v) override {
    seen.push_back(v);
    ZtVector out(v);
    out.SetDim(3);
    return out;
  }
  std::vector<ZtVector> seen;
};

TEST_F(ZtICCLutTagTest, FillLutLutSamplesTheNodesInOrder) {
  ZtICCLutTag* tag = NewLut16(3, 3, 2, 2, 2);
  RecordingTrafo trafo;
  tag->FillLutLut(&trafo, nullptr);
  ASSERT_EQ(trafo.seen.size(), 8u);
  for (int k = 0; k < 8; ++k) {
    // The bits of k are the grid coordinates, first input highest: node 6, binary 110, must be
    // asked for as (1, 1, 0).
    EXPECT_EQ(trafo.seen[k][0], (k >> 2) & 1) << k;
    EXPECT_EQ(trafo.seen[k][1], (k >> 1) & 1) << k;
    EXPECT_EQ(trafo.seen[k][2], k & 1) << k;
  }
  tag->Delete();
}

// A clock that moves one millisecond per reading.
uint64_t gNow = 0;
uint64_t SteppingClock() {
  // Time passes only by being read, so the intervals depend on how often the fill asks the clock
  // and not on the speed of the machine.
  return ++gNow;
}
uint64_t StoppedClock() {
  return 1000;
}

class ProgressLog : public ZtProgress {
 public:
  void DoProgress(double fraction) override {
    fractions.push_back(fraction);
    // gNow is read directly, because a call of the clock here would itself move the time being
    // measured.
    ticks.push_back(gNow);
  }
  std::vector<double> fractions;
  std::vector<uint64_t> ticks;
};

TEST_F(ZtICCLutTagTest, FillLutLutReportsProgressAtMostEvery200Ms) {
  ZtICCLutTag* tag = NewLut16(3, 3, 2, 2, 17);
  ZtDefaultLutTrafo identity(3, 3);
  {
    zttest::ScopedTickSource clock(StoppedClock);
    ProgressLog log;
    tag->FillLutLut(&identity, &log);
    // No interval ever elapses on a stopped clock, so the one report left is the closing 1.0,
    // which does not depend on time.
    EXPECT_EQ(log.fractions, std::vector<double>{1.0});
  }
  {
    gNow = 0;
    zttest::ScopedTickSource clock(SteppingClock);
    ProgressLog log;
    tag->FillLutLut(&identity, &log);
    // Three reports are the fewest for which the loop below compares a pair; with fewer it would
    // pass without checking anything.
    ASSERT_GE(log.fractions.size(), 3u);
    EXPECT_EQ(log.fractions.back(), 1.0);
    // The last report is left out because the closing 1.0 comes as soon as the fill ends, however
    // short the time since the report before it.
    for (size_t k = 1; k + 1 < log.fractions.size(); ++k) {
      EXPECT_GT(log.fractions[k], log.fractions[k - 1]);
      EXPECT_GT(log.ticks[k] - log.ticks[k - 1], 200u);
    }
  }
  tag->Delete();
}

TEST_F(ZtICCLutTagTest, SwapDataConvertsTheNumbersAndTwiceRestores) {
  ZtICCLutTag* tag = NewLut16(3, 3, 4, 4, 3);
  tag->InitLut(RGB, XYZ);
  const std::string host = DataBytes(*tag, static_cast<eEndian>(ZtGetEndian()));
  // Swapping twice would also restore the data if some numbers were not swapped at all, so the
  // small block below checks one swap byte by byte.
  tag->SwapData();
  tag->SwapData();
  EXPECT_EQ(DataBytes(*tag, static_cast<eEndian>(ZtGetEndian())), host);
  tag->Delete();

  // A 48-byte lut16: the matrix, the two entry counts and two more words.
  std::string block(48, '\0');
  // Each byte differs from the others, so a byte that is moved wrongly or left in place shows.
  for (int k = 0; k < 48; ++k) block[k] = static_cast<char>(k);
  ZtICCLutTag* small = LutTagFromBlock(block);
  small->SwapData();
  std::string expected = block;
  // Bytes 0 to 3 are single-byte fields and stay in place. The nine matrix numbers from 4 to 39
  // are reversed whole: 4 5 6 7 becomes 7 6 5 4.
  for (int k = 4; k < 40; k += 4)
    std::swap(expected[k], expected[k + 3]), std::swap(expected[k + 1], expected[k + 2]);
  // From byte 40 on the numbers are two bytes wide, so only neighbours change places: 40 41
  // becomes 41 40.
  for (int k = 40; k < 48; k += 2) std::swap(expected[k], expected[k + 1]);
  unsigned long length = 0;
  // Asking for the order the tag itself reports returns the bytes as they lie, without a
  // conversion that would undo the swap.
  const char* raw = static_cast<const char*>(small->GetData(length, small->GetDataOrder()));
  EXPECT_EQ(std::string(raw, length), expected);
  small->Delete();
}

TEST_F(ZtICCLutTagTest, InfoAndTypesInAProfile) {
  ZtICCLutTag* tag = NewLut16(3, 3, 4096, 256, 33, "B2A0");
  EXPECT_EQ(std::string(tag->GetInfo().c_str()), "Input: 4096, Output: 256, LUT: 33 points");
  ZtICCLutTag* lut8 = NewLut8(3, 3, 9);
  EXPECT_EQ(std::string(lut8->GetInfo().c_str()), "Input: 256, Output: 256, LUT: 9 points");
  lut8->Delete();

  ZtICCProfile* profile = new ZtICCProfile();
  profile->Header()->colorSpace = RGB;
  profile->Header()->pcs = Lab;
  // A B2A table leads from the connection space to the device, so the source is the header's pcs
  // and the destination its colorSpace.
  EXPECT_EQ(tag->GetSrcType(profile), Lab);
  EXPECT_EQ(tag->GetDstType(profile), RGB);
  EXPECT_EQ(tag->GetSrcType(nullptr), 0u);
  EXPECT_EQ(tag->GetDstType(nullptr), 0u);
  // The direction is taken from the signature at the time of the call, so renaming the tag
  // exchanges source and destination.
  tag->SetSignature(ZtICCSig("A2B1"));
  EXPECT_EQ(tag->GetSrcType(profile), RGB);
  EXPECT_EQ(tag->GetDstType(profile), Lab);
  profile->Delete();
  tag->Delete();
}

TEST_F(ZtICCLutTagTest, DumpListsCountsMatrixTablesAndNodes) {
  LutParts p;
  p.inputs = 2;
  p.outputs = 1;
  // In units of 1/65536 the diagonal is 2.0, 1.0 and 0.5, three different values that would reveal
  // a wrong scale or order.
  p.matrix = {131072, 0, 0, 0, 65536, 0, 0, 0, 32768};
  // The block holds channel 0 (0, 65535) before channel 1 (10, 20), while the dump prints a row
  // per entry with the channels side by side: entry 1 reads 65535 and 20.
  p.in = {0, 65535, 10, 20};
  p.clut = {1, 2, 3, 4};
  p.out = {5, 6};
  ZtICCLutTag* tag = LutTagFromBlock(zticc_test::Lut16Block(p));
  ZtBuffer* out = new ZtBuffer();
  out->Open(kZtWriteAccess);
  {
    ZtXStream stream(out, false);
    tag->Dump(stream);
  }
  // An LUT row gives the node index, its grid coordinates and then its values: node 2 lies at (1,
  // 0) and holds 3.
  EXPECT_EQ(Contents(*out),
            "Input channels:     \t2\n"
            "Output channels:    \t1\n"
            "Input curve length: \t2\n"
            "Output curve length:\t2\n"
            "Grid size:          \t2\n"
            "Matrix:             \t2.000 0.000 0.000\n"
            "                    \t0.000 1.000 0.000\n"
            "                    \t0.000 0.000 0.500\n"
            "\nInputCurves:\n0\t0\t10\n1\t65535\t20\n"
            "\nLUT:\n0\t0\t0\t1\n1\t0\t1\t2\n2\t1\t0\t3\n3\t1\t1\t4\n"
            "\nOutputCurves:\n0\t5\n1\t6\n");
  out->Delete();
  tag->Delete();
}

// A block read from a file is checked against its counts when it is used:
// the profile reads, the tag raises 31.
TEST_F(ZtICCLutTagTest, ABlockShorterThanItsCountsIsRefusedWhenUsed) {
  LutParts p;
  p.inputs = 3;
  p.outputs = 3;
  p.grid = 17;  // counts for 14,739 node values; the block holds 8
  // Both tables have the length their counts ask for, three channels of two entries, so the short
  // node data is the only reason for a refusal.
  p.in = Ramp(6, 65535);
  p.clut = std::vector<uint16_t>(8, 0);
  p.out = Ramp(6, 65535);
  const std::string block = zticc_test::Lut16Block(p);
  const std::string bytes =
      zticc_test::Profile({{ZtICCSig("A2B0"), ZtICCSig("mft2"), block}}, zticc_test::Header(RGB));
  ZtICCProfile* profile = new ZtICCProfile();
  // The profile reader refuses it, naming the tag, and keeps no tag.
  ZtBuffer in(bytes.data(), static_cast<unsigned long>(bytes.size()));
  const ZtError refused = zttest::ErrorOf([&] { profile->ReadStream(in, ZtICCProfileBasic::kReadAll); });
  EXPECT_EQ(refused.GetErr(), static_cast<unsigned long>(ZtErr::InvalidICCTag)) << refused.what();
  EXPECT_NE(std::string(refused.what()).find("'A2B0'"), std::string::npos) << refused.what();
  // The refused tag must not stay behind in the profile half read.
  EXPECT_EQ(profile->GetTagCount(), 0);
  // Set as data, the tag's own accessors refuse it when used.
  auto* tag = new ZtICCLutTag(ZtICCSig("mft2"), ZtICCSig("A2B0"));
  tag->SetData(block.data(), static_cast<unsigned long>(block.size()), kBigEndian);
  profile->AddTag(tag);
  // The profile keeps its own hold on the tag, so the pointer stays usable until the profile is
  // deleted.
  tag->Delete();
  EXPECT_EQ(tag->GetGridSize(), 17);  // the counts themselves read
  unsigned short words[3];
  EXPECT_ZT_ERROR(tag->GetLutWords(0, words), ZtErr::InvalidICCTag);
  EXPECT_ZT_ERROR(tag->GetLutVector(0), ZtErr::InvalidICCTag);
  EXPECT_ZT_ERROR(tag->GetInWords(0, words), ZtErr::InvalidICCTag);
  // Making the stage does not check the block; the error comes only when the stage is evaluated.
  ZtICCLutLutTrafo* clut = tag->GetLutLutTrafo(1);
  EXPECT_ZT_ERROR(clut->Transform(ZtVector(3, 0, 0.5, 0.5, 0.5)), ZtErr::InvalidICCTag);
  clut->Delete();
  profile->Delete();
}

// The kept verdict follows the block: a count changed in place, or new
// data, is checked again.
TEST_F(ZtICCLutTagTest, TheVerdictIsTakenAgainWhenTheCountsChange) {
  ZtICCLutTag* tag = NewLut16(3, 3, 2, 2, 3);
  tag->InitLut(RGB, XYZ);
  // Three points on three inputs make 27 nodes, so 26 is the last. This call also makes the tag
  // form its verdict on the intact block.
  EXPECT_EQ(tag->GetLutVector(26).GetDim(), 3);
  unsigned long length = 0;
  // Byte 2 of the block is the grid size. Writing it through this pointer goes past the tag's own
  // calls, so a verdict that did not look at the counts again would go stale.
  auto* data = static_cast<unsigned char*>(tag->GetData(length, static_cast<eEndian>(ZtGetEndian())));
  data[2] = 4;  // 64 nodes: past the block
  EXPECT_ZT_ERROR(tag->GetLutVector(26), ZtErr::InvalidICCTag);
  data[2] = 3;
  EXPECT_EQ(tag->GetLutVector(26).GetDim(), 3);
  tag->NewLut16Data(3, 3, 2, 2, 2);
  // The new block is sound but has only 8 nodes, so the same index now raises an index error and
  // no longer a damaged tag.
  EXPECT_ZT_ERROR(tag->GetLutVector(26), ZtErr::IndexError);
  EXPECT_EQ(tag->GetLutVector(7).GetDim(), 3);
  tag->Delete();
}

class ZtICCLutTagErrors : public zttest::QuietTest {};

TEST_F(ZtICCLutTagErrors, NewDataOutsideTheFieldsLeavesTheTagUnchanged) {
  struct Case {
    int i, o, n, m, g;
  };
  // The first eight cases put one number just outside its range: 0 or 16 channels, 1 or 65536
  // entries, a grid of 1 or 256. In the last one each field is in range, but 255^15 nodes are more
  // than a block can hold.
  const Case cases[] = {{0, 3, 256, 256, 17},  {16, 3, 256, 256, 17}, {3, 0, 256, 256, 17},
                        {3, 16, 256, 256, 17}, {3, 3, 1, 256, 17},    {3, 3, 256, 65536, 17},
                        {3, 3, 256, 256, 1},   {3, 3, 256, 256, 256}, {15, 15, 2, 2, 255}};
  ZtICCLutTag* tag = NewLut16(1, 1, 2, 2, 2);
  const std::string before = DataBytes(*tag, kBigEndian);
  for (const Case& c : cases) {
    EXPECT_ZT_ERROR(tag->NewLut16Data(c.i, c.o, c.n, c.m, c.g), ZtErr::ArgErr)
        << c.i << " " << c.o << " " << c.n << " " << c.m << " " << c.g;
    EXPECT_EQ(DataBytes(*tag, kBigEndian), before);
  }
  EXPECT_ZT_ERROR(tag->NewLut8Data(3, 3, 1), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(tag->NewLut8Data(15, 3, 255), ZtErr::ArgErr);
  // The refused lut8 calls must not have changed the type either, or the old 16-bit block would be
  // read as bytes.
  EXPECT_EQ(tag->GetType(), ZtICCSig("mft2"));
  EXPECT_EQ(DataBytes(*tag, kBigEndian), before);
  tag->Delete();
}

TEST_F(ZtICCLutTagErrors, DamagedBlocksRaise31) {
  LutParts good;
  // The default parts have one input, one output and two grid points, so each table and the CLUT
  // take two values and a whole block is 44 + 12 = 56 bytes.
  good.in = Ramp(2, 65535);
  good.clut = Ramp(2, 65535);
  good.out = Ramp(2, 65535);
  struct Case {
    const char* what;
    std::string block;
  };
  std::vector<Case> cases;
  LutParts p = good;
  p.grid = 0;
  p.clut = {0};
  cases.push_back({"grid 0", zticc_test::Lut16Block(p)});
  // With one grid point the single node value is just what the counts ask for, so the grid size
  // alone must cause the refusal.
  p.grid = 1;
  cases.push_back({"grid 1", zticc_test::Lut16Block(p)});
  p = good;
  p.inputs = 0;
  cases.push_back({"no inputs", zticc_test::Lut16Block(p)});
  p = good;
  // 15 inputs on two points need 2^15 = 32768 nodes, far more than the two values present.
  p.inputs = 15;
  cases.push_back({"15 inputs on 2 nodes", zticc_test::Lut16Block(p)});
  p = good;
  p.outEntries = 65535;
  cases.push_back({"output entries past the data", zticc_test::Lut16Block(p)});
  cases.push_back({"cut in the output tables", zticc_test::Lut16Block(good).substr(0, 50)});
  // 43 bytes are one short of the fixed head, so even the entry counts cannot be read whole.
  cases.push_back({"header only", zticc_test::Lut16Block(good).substr(0, 43)});
  for (const Case& c : cases) {
    ZtICCLutTag* tag = LutTagFromBlock(c.block);
    // Room for the largest channel count used here, 15.
    unsigned short words[16];
    EXPECT_ZT_ERROR(tag->GetInWords(0, words), ZtErr::InvalidICCTag) << c.what;
    EXPECT_ZT_ERROR(tag->GetLutVector(0), ZtErr::InvalidICCTag) << c.what;
    // One value matches the block's single output, so a dimension error cannot take the place of
    // the expected one.
    EXPECT_ZT_ERROR(tag->SetOutVector(0, ZtVector(1, 0, 0.5), RGB, XYZ), ZtErr::InvalidICCTag) << c.what;
    EXPECT_ZT_ERROR(tag->FillMatrix(ZtMatrix(3, 3)), ZtErr::InvalidICCTag) << c.what;
    EXPECT_ZT_ERROR(tag->GetLutInputTrafo(0), ZtErr::InvalidICCTag) << c.what;
    EXPECT_ZT_ERROR(tag->GetLutMatrixTrafo(), ZtErr::InvalidICCTag) << c.what;
    ZtDefaultLutTrafo identity(1, 1);
    EXPECT_ZT_ERROR(tag->FillLutLut(&identity, nullptr), ZtErr::InvalidICCTag) << c.what;
    tag->Delete();
  }
  // Counts whose node count passes any length: 255^15.
  p = good;
  p.inputs = 15;
  p.grid = 255;
  ZtICCLutTag* huge = LutTagFromBlock(zticc_test::Lut16Block(p));
  // 255^15 is far past 64 bits. The check has to notice this while multiplying, since a product
  // that wrapped round could pass for a small length.
  EXPECT_ZT_ERROR(huge->GetLutVector(0), ZtErr::InvalidICCTag);
  huge->Delete();
}

TEST_F(ZtICCLutTagErrors, ShortBlocksCannotBeSwapped) {
  for (int length : {1, 43}) {
    ZtICCLutTag* lut8 = LutTagFromBlock(std::string(length, '\1'), "mft1");
    EXPECT_ZT_ERROR(lut8->SwapData(), ZtErr::InvalidICCTag) << length;
    lut8->Delete();
  }
  // A lut16 needs 48 bytes before it can be swapped: 47 are refused here, while the 48-byte block
  // in the swap test above is accepted.
  for (int length : {1, 47}) {
    ZtICCLutTag* lut16 = LutTagFromBlock(std::string(length, '\1'));
    EXPECT_ZT_ERROR(lut16->SwapData(), ZtErr::InvalidICCTag) << length;
    lut16->Delete();
  }
  // 44 bytes are the shortest lut8 block shown to swap, one more than the longest refused above.
  ZtICCLutTag* lut8 = LutTagFromBlock(std::string(44, '\1'), "mft1");
  lut8->SwapData();
  lut8->Delete();
}

TEST_F(ZtICCLutTagErrors, EntriesNodesDimensionsAndMissingData) {
  // 16 input entries, 8 output entries and 2³ = 8 nodes: the indexes below are the first past each
  // end, or -1.
  ZtICCLutTag* tag = NewLut16(3, 3, 16, 8, 2);
  tag->InitLut(RGB, XYZ);
  const std::string before = DataBytes(*tag, kBigEndian);
  const ZtVector three(3, 0, 0.1, 0.2, 0.3);
  EXPECT_ZT_ERROR(tag->SetInVector(-1, three, RGB, XYZ), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tag->SetInVector(16, three, RGB, XYZ), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tag->SetOutVector(8, three, RGB, XYZ), ZtErr::IndexError);
  unsigned short words[3];
  EXPECT_ZT_ERROR(tag->GetInWords(16, words), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tag->GetOutWords(-1, words), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tag->GetLutWords(8, words), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tag->GetLutVector(-1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tag->SetLutVector(8, three), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tag->SetInVector(0, ZtVector(2, 0, 0.1, 0.2), RGB, XYZ), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(tag->SetOutVector(0, ZtVector(4, 0, 0.1, 0.2), RGB, XYZ), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(tag->SetLutVector(0, ZtVector(1, 0, 0.1)), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(tag->FillMatrix(ZtMatrix(3, 4)), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(tag->FillLutLut(nullptr, nullptr), ZtErr::InvalidTrafo);
  unsigned char bytes[3];
  // The byte getters refuse a 16-bit block, and the word getters a lut8 further down; entries are
  // not converted between widths.
  EXPECT_ZT_ERROR(tag->GetInBytes(0, bytes), ZtErr::InvalidICCTag);
  EXPECT_ZT_ERROR(tag->GetLutBytes(0, bytes), ZtErr::InvalidICCTag);
  // None of the refused setters may have written a part of its values before raising.
  EXPECT_EQ(DataBytes(*tag, kBigEndian), before);
  tag->Delete();

  ZtICCLutTag* lut8 = NewLut8(3, 3, 2);
  EXPECT_ZT_ERROR(lut8->GetOutWords(0, words), ZtErr::InvalidICCTag);
  EXPECT_ZT_ERROR(lut8->SetInVector(256, three, RGB, XYZ), ZtErr::IndexError);
  lut8->Delete();

  ZtICCLutTag empty(ZtICCSig("mft2"), ZtICCSig("A2B0"));
  EXPECT_ZT_ERROR(empty.GetInWords(0, words), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(empty.GetLutVector(0), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(empty.SetLutVector(0, three), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(empty.FillMatrix(ZtMatrix(3, 3)), ZtErr::PtrInvalid);
  ZtDefaultLutTrafo identity(3, 3);
  EXPECT_ZT_ERROR(empty.FillLutLut(&identity, nullptr), ZtErr::PtrInvalid);
  ZtBuffer* out = new ZtBuffer();
  out->Open(kZtWriteAccess);
  ZtXStream stream(out, true);
  EXPECT_ZT_ERROR(empty.Dump(stream), ZtErr::PtrInvalid);
  ZtICCLutTag empty8(ZtICCSig("mft1"), ZtICCSig("A2B0"));
  EXPECT_ZT_ERROR(empty8.GetInBytes(0, bytes), ZtErr::PtrInvalid);
  // A lut8 counts 256 entries even without data, so there is an entry to write and the missing
  // block is noticed.
  EXPECT_ZT_ERROR(empty8.FillInLut(nullptr, RGB, XYZ), ZtErr::PtrInvalid);
  empty.FillInLut(nullptr, RGB, XYZ);  // a lut16 without data has no entries

  // Another tag type: setters do nothing, raw getters and factories raise 31.
  ZtICCLutTag other(ZtICCSig("curv"), ZtICCSig("A2B0"));
  other.SetLutVector(0, three);
  EXPECT_EQ(other.GetLutVector(0).GetDim(), 0);
  EXPECT_ZT_ERROR(other.GetInWords(0, words), ZtErr::InvalidICCTag);
  EXPECT_ZT_ERROR(other.GetLutInputTrafo(0), ZtErr::InvalidICCTag);
  EXPECT_ZT_ERROR(other.GetLutLutTrafo(1), ZtErr::InvalidICCTag);
  EXPECT_ZT_ERROR(other.GetLutMatrixTrafo(), ZtErr::InvalidICCTag);
  EXPECT_ZT_ERROR(other.GetLutOutputTrafo(0), ZtErr::InvalidICCTag);
}

}  // namespace zticcluttag_test
