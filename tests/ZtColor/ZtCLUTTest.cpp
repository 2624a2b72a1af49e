/*
 * Exercises a colour lookup table that works on memory supplied by the caller. Entry numbers and
 * grid positions are converted both ways, and values are written and read back as bytes, words and
 * doubles. Wrong entry numbers, short arrays and an unsuitable precision must raise an error and
 * leave the memory as it was. The closing test loads the same entries into an lcms2 stage to show
 * that the nodes are numbered in the same order.
 */
#include "ZtColor/ZtCLUT.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <vector>

#include "ZtMath/ZtVector.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztclut_test {

using zttest::Ints;
using zttest::Vec;
using ZtCLUTTest = zttest::QuietTest;

// Builds a table over the caller's memory, which must outlive the returned object and hold the
// product of the grid points times outDim values. Precision is the size of one value: 1 goes with
// unsigned char, 2 with unsigned short and 8 with double.
ZtCLUT Grid(std::initializer_list<int> points, int outDim, int precision, void* data) {
  ZtCLUT clut;
  clut.SetGridPoints(Ints(points));
  clut.SetOutDim(outDim);
  clut.SetPrecision(precision);
  clut.SetData(data);
  return clut;
}

TEST_F(ZtCLUTTest, EntryNumbersAndGridPositions) {
  const ZtCLUT clut = Grid({2, 3, 4}, 1, 8, nullptr);
  EXPECT_EQ(clut.GetInDim(), 3);
  EXPECT_EQ(clut.CalcTableSize(), 24);
  // The last input varies fastest. For a 2 x 3 x 4 grid the steps are 12, 4 and 1, so position 1,
  // 2, 3 is entry 12 + 8 + 3 = 23, and entry 13 = 12 + 0 + 1 is position 1, 0, 1.
  EXPECT_EQ(clut.CalcIndex(Ints({1, 2, 3})), 23);
  ZtArray<int> position(3);
  clut.CalcVector(13, position);
  EXPECT_EQ(position[0], 1);
  EXPECT_EQ(position[1], 0);
  EXPECT_EQ(position[2], 1);
  for (int e = 0; e < 24; ++e) {
    clut.CalcVector(e, position);
    EXPECT_EQ(clut.CalcIndex(position), e);
  }
  EXPECT_EQ(clut.CalcIndexVector(Ints({1, 2, 3})), Vec({1, 1, 1}));
  // A coordinate is the position divided by the number of points less one: 0/1, 1/2 and 2/3 here.
  EXPECT_TRUE(zttest::VectorNear(clut.CalcIndexVector(Ints({0, 1, 2})), Vec({0, 0.5, 2.0 / 3}), 1e-15));

  // One grid point contributes coordinate 0; no input dimensions, one entry.
  EXPECT_EQ(Grid({1, 3}, 1, 8, nullptr).CalcIndexVector(Ints({0, 2})), Vec({0, 1}));
  EXPECT_EQ(ZtCLUT().CalcTableSize(), 1);
  EXPECT_EQ(ZtCLUT().CalcIndex(ZtArray<int>()), 0);

  ZtArray<int> shortPosition(2);
  EXPECT_ZT_ERROR(clut.CalcVector(5, shortPosition), ZtErr::IndexError);
  EXPECT_ZT_ERROR(clut.GetGridPoints(3), ZtErr::IndexError);
  ZtCLUT edited = clut;
  EXPECT_ZT_ERROR(edited.SetGridPoints(-1, 2), ZtErr::IndexError);
  // Changing the last dimension from 4 to 5 points gives 2 * 3 * 5 = 30 entries. Cutting the
  // inputs to two then keeps the first two dimensions, 2 * 3 = 6.
  edited.SetGridPoints(2, 5);
  EXPECT_EQ(edited.CalcTableSize(), 30);
  edited.SetInDim(2);
  EXPECT_EQ(edited.CalcTableSize(), 6);
}

TEST_F(ZtCLUTTest, ScaledValuesAreCutNotRounded) {
  unsigned char bytes[6] = {9, 9, 9, 9, 9, 9};
  ZtCLUT byteTable = Grid({2}, 3, 1, bytes);
  // Entry 1 starts at byte 3, as there are three outputs. 0.5 * 255 = 127.5 is cut to 127, while
  // 1.2 and -0.1 are first limited to 1 and 0.
  byteTable.SetVector(1, Vec({0.5, 1.2, -0.1}));
  EXPECT_EQ(bytes[3], 127);
  EXPECT_EQ(bytes[4], 255);
  EXPECT_EQ(bytes[5], 0);
  EXPECT_EQ(bytes[0], 9);
  // The type 99 is there to show that GetVector replaces the values and keeps the vector's own
  // type.
  ZtVector v = Vec({7, 7, 7}, 99);
  byteTable.GetVector(1, v);
  EXPECT_EQ(v, Vec({127 / 255.0, 1, 0}));
  EXPECT_EQ(v.GetType(), 99u);
  byteTable.SetVector(0, Vec({0.999, 1, 127 / 255.0}));
  EXPECT_EQ(bytes[0], 254);
  EXPECT_EQ(bytes[1], 255);
  EXPECT_EQ(bytes[2], 127);  // a read-back value writes the same byte again

  unsigned short words[2] = {};
  ZtCLUT wordTable = Grid({2}, 1, 2, words);
  wordTable.SetVector(0, Vec({0.5}));
  wordTable.SetVector(1, Vec({1.5}));
  EXPECT_EQ(words[0], 32767);
  EXPECT_EQ(words[1], 65535);
  ZtArray<unsigned short> raw(1);
  wordTable.GetWords(0, raw);
  EXPECT_EQ(raw[0], 32767);

  double doubles[2] = {};
  ZtCLUT doubleTable = Grid({2}, 1, 8, doubles);
  // Doubles are stored as they come, without scaling or limiting, so 1.2 survives the round trip
  // although it lies outside 0 to 1.
  doubleTable.SetVector(1, Vec({1.2}));
  EXPECT_EQ(doubles[1], 1.2);
  ZtVector d(1, 0);
  doubleTable.GetVector(1, d);
  EXPECT_EQ(d[0], 1.2);

  // Other precisions neither read nor write.
  ZtCLUT odd = Grid({2}, 1, 3, doubles);
  odd.SetVector(0, Vec({5}));
  EXPECT_EQ(doubles[0], 0);
  ZtVector untouched = Vec({4});
  odd.GetVector(0, untouched);
  EXPECT_EQ(untouched, Vec({4}));
}

TEST_F(ZtCLUTTest, RawAccessByPrecision) {
  unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
  ZtCLUT table = Grid({2}, 3, 1, bytes);
  // Raw access accepts an array longer than the three outputs and uses its first three places.
  // GetVector is stricter and refuses a vector that is too long.
  ZtArray<unsigned char> values(4);
  table.GetBytes(1, values);
  EXPECT_EQ(values[0], 4);
  EXPECT_EQ(values[2], 6);
  values[0] = 40;
  table.SetBytes(0, values);
  EXPECT_EQ(bytes[0], 40);
  EXPECT_EQ(bytes[2], 6);

  ZtArray<unsigned short> words(3);
  EXPECT_ZT_ERROR(table.GetWords(0, words), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(table.SetWords(0, words), ZtErr::ArgErr);
  unsigned short wordData[3] = {};
  ZtCLUT wordTable = Grid({1}, 3, 2, wordData);
  EXPECT_ZT_ERROR(wordTable.GetBytes(0, values), ZtErr::ArgErr);
  // The entry is tested before the precision.
  EXPECT_ZT_ERROR(wordTable.GetBytes(1, values), ZtErr::IndexError);
}

// Rejected calls touch no memory outside the table and write nothing.
TEST_F(ZtCLUTTest, BadEntriesAndShortValues) {
  // The table starts two bytes into the array, so entries -1 and -2 would hit memory[1] and
  // memory[0], and entry 4 would hit memory[6]. Entry 1 << 40 would become 0 if it were cut to 32
  // bits and would then pass as valid.
  unsigned char memory[8] = {0, 0, 1, 2, 3, 4, 0, 0};
  ZtCLUT table = Grid({2, 2}, 1, 1, memory + 2);
  ZtArray<unsigned char> values(1);
  values[0] = 77;
  for (int64_t entry : {int64_t{-1}, int64_t{-2}, int64_t{4}, int64_t{1} << 40}) {
    EXPECT_ZT_ERROR(table.SetBytes(entry, values), ZtErr::IndexError);
    EXPECT_ZT_ERROR(table.GetBytes(entry, values), ZtErr::IndexError);
    EXPECT_ZT_ERROR(table.SetVector(entry, Vec({0.5})), ZtErr::IndexError);
    ZtVector v(1, 0);
    EXPECT_ZT_ERROR(table.GetVector(entry, v), ZtErr::IndexError);
  }
  EXPECT_EQ(values[0], 77);
  const unsigned char expected[8] = {0, 0, 1, 2, 3, 4, 0, 0};
  EXPECT_EQ(std::vector<unsigned char>(memory, memory + 8),
            std::vector<unsigned char>(expected, expected + 8));

  unsigned short words[4] = {1, 2, 3, 4};
  ZtCLUT wide = Grid({2}, 2, 2, words);
  ZtArray<unsigned short> shortArray(1);
  EXPECT_ZT_ERROR(wide.GetWords(0, shortArray), ZtErr::IndexError);
  EXPECT_ZT_ERROR(wide.SetWords(0, shortArray), ZtErr::IndexError);
  EXPECT_ZT_ERROR(wide.SetVector(0, Vec({1})), ZtErr::IndexError);
  EXPECT_EQ(words[0], 1);  // nothing written before the missing value
  ZtVector tooShort = Vec({9});
  ZtVector tooLong = Vec({9, 9, 9});
  EXPECT_ZT_ERROR(wide.GetVector(1, tooShort), ZtErr::IndexError);
  EXPECT_ZT_ERROR(wide.GetVector(1, tooLong), ZtErr::IndexError);
  EXPECT_EQ(tooLong, Vec({9, 9, 9}));

  // A grid whose entry count overflows cannot be allocated or addressed.
  ZtCLUT huge = Grid({1 << 30, 1 << 30, 1 << 30}, 1, 8, nullptr);
  // The count would be 2 to the power of 90, which does not fit into 64 bits, so the
  // multiplication itself has to notice the overflow.
  EXPECT_ZT_ERROR(huge.CalcTableSize(), ZtErr::MemFullErr);
  // Without memory there is nothing to read.
  ZtCLUT empty = Grid({2}, 1, 8, nullptr);
  ZtVector v(1, 0);
  EXPECT_ZT_ERROR(empty.GetVector(0, v), ZtErr::PtrInvalid);
}

// lcms2's CLUT stage numbers its nodes as ZtCLUT numbers its entries: the
// stage evaluated at a node's input gives that entry's values.
TEST_F(ZtCLUTTest, EntryOrderIsThatOfLcms2) {
  const ZtArray<int> points = Ints({2, 3, 4});
  const int outDim = 2;
  std::vector<double> ours(24 * outDim);
  ZtCLUT clut = Grid({2, 3, 4}, outDim, 8, ours.data());
  std::vector<cmsFloat32Number> theirs(ours.size());
  for (int e = 0; e < 24; ++e) {
    clut.SetVector(e, Vec({e / 23.0, 1 - e / 23.0}));
    theirs[2 * e] = static_cast<cmsFloat32Number>(e / 23.0);
    theirs[2 * e + 1] = static_cast<cmsFloat32Number>(1 - e / 23.0);
  }
  const cmsUInt32Number grid[3] = {2, 3, 4};
  cmsStage* stage = cmsStageAllocCLutFloatGranular(nullptr, grid, 3, outDim, theirs.data());
  ASSERT_NE(stage, nullptr);
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, outDim);
  ASSERT_NE(pipeline, nullptr);
  // Once inserted, the stage belongs to the pipeline, and the single cmsPipelineFree at the end
  // releases both.
  ASSERT_TRUE(cmsPipelineInsertStage(pipeline, cmsAT_END, stage));
  ZtArray<int> position(3);
  for (int e = 0; e < 24; ++e) {
    clut.CalcVector(e, position);
    const ZtVector in = clut.CalcIndexVector(position);
    const cmsFloat32Number input[3] = {static_cast<float>(in[0]), static_cast<float>(in[1]),
                                       static_cast<float>(in[2])};
    cmsFloat32Number output[2];
    cmsPipelineEvalFloat(input, output, pipeline);
    ZtVector v(outDim, 0);
    clut.GetVector(e, v);
    // The lcms2 side stores and computes in float, so the tolerance is that of single precision
    // and not of the doubles in our table.
    EXPECT_NEAR(output[0], v[0], 1e-6) << e;
    EXPECT_NEAR(output[1], v[1], 1e-6) << e;
  }
  cmsPipelineFree(pipeline);
}

}  // namespace ztclut_test
