/*
 * Compares the text the writer makes from two colour sets with the exact bytes expected, then
 * reads a written file back through CSCFormatMatrixReader. The writer puts the device columns
 * first whichever way round the sets are given, turns RGB into ink percentages and spectra into
 * Lab, and rounds to two decimals. The last tests cover failures: sets that do not fit together
 * raise an error before a file appears, and a write that breaks off keeps the file that was there.
 */
#include "ZtCharts/CSCFormatMatrixWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "ZtCharts/CSCFormatMatrixReader.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtKeptFileChecks.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace cscformatmatrixwriter_test {

using zttest::Bytes;
using zttest::VectorNear;

// Builds a matrix from values listed patch by patch: the channel is the row and the patch the
// column. For CMYK, value number 5 (counted from 0) lands in row 1 of column 1. The count must be
// a multiple of the type's dimension, since the width is a whole-number division and a remainder
// would be written past the last column.
ZtMatrix Set(unsigned long type, std::initializer_list<double> values) {
  const int dim = ZtColorType::GetDim(type);
  ZtMatrix m(dim, static_cast<int>(values.size()) / dim, type);
  int i = 0;
  for (double v : values) {
    m.Value(i % dim, i / dim) = v;
    ++i;
  }
  return m;
}

// Starts every expected text, with the format's own spelling and the blank line before the column
// names; a change to either breaks the byte comparison.
const std::string kPreamble = "% CSC gammut file\n% Version: 2\n\n";

// RGB is written as 100 - v / 2.55 with black 0, so 255, 0, 0 gives 0, 100, 100, 0. The value
// 8.126 shows the rounding, to 8.13. An HSV set in second place adds neither names nor numbers,
// yet the device set is still written.
TEST(CSCFormatMatrixWriterTest, WritesTheFormatByteForByte) {
  const struct {
    const char* what;
    ZtMatrix first;
    ZtMatrix second;
    std::string body;
  } cases[] = {
      {"RGB as ink with Lab", Set(ZtSpace::RGB, {255, 0, 0}), Set(ZtSpace::Lab, {50, 70, 60}),
       "% Cyan;Magenta;Yellow;Black;L;a;b\n0.00;100.00;100.00;0.00;50.00;70.00;60.00\n"},
      {"Lab first, RGB second: swapped", Set(ZtSpace::Lab, {50, 70, 60}), Set(ZtSpace::RGB, {255, 0, 0}),
       "% Cyan;Magenta;Yellow;Black;L;a;b\n0.00;100.00;100.00;0.00;50.00;70.00;60.00\n"},
      {"CMYK with XYZ, two patches", Set(ZtSpace::CMYK, {1, 2, 3, 4, 5, 6, 7, 8.126}),
       Set(ZtSpace::XYZ, {10, 20, 30, -1, -2, -3}),
       "% Cyan;Magenta;Yellow;Black;X;Y;Z\n1.00;2.00;3.00;4.00;10.00;20.00;30.00\n"
       "5.00;6.00;7.00;8.13;-1.00;-2.00;-3.00\n"},
      {"device only", Set(ZtSpace::CMYK, {1, 2, 3, 4}), ZtMatrix(),
       "% Cyan;Magenta;Yellow;Black\n1.00;2.00;3.00;4.00\n"},
      {"Lab and XYZ", Set(ZtSpace::Lab, {50, 1, 2}), Set(ZtSpace::XYZ, {3, 4, 5}),
       "% L;a;b;X;Y;Z\n50.00;1.00;2.00;3.00;4.00;5.00\n"},
      {"a measured set of another type writes no columns", Set(ZtSpace::RGB, {0, 0, 0}),
       Set(ZtSpace::HSV, {1, 2, 3}), "% Cyan;Magenta;Yellow;Black\n100.00;100.00;100.00;0.00\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CSCFormatMatrixWriter writer(c.first, c.second);
    EXPECT_EQ(Bytes(writer.Write2String()), kPreamble + c.body);
  }
}

TEST(CSCFormatMatrixWriterTest, SpectralDataIsWrittenAsLab) {
  ZtMatrix spectrum(36, 1, ZtSpace::Remission);
  spectrum.Fill(0.5);
  // The expected numbers come from the same conversion, so the test checks that the writer applies
  // it and prints the result, not the colour mathematics.
  const ZtVector lab = ZtColorConversion(ZtSpace::Lab, spectrum.GetColVector(0));
  CSCFormatMatrixWriter writer(Set(ZtSpace::CMYK, {0, 0, 0, 50}), spectrum);
  const std::string text = Bytes(writer.Write2String());
  char expected[200];
  std::snprintf(expected, sizeof expected, "0.00;0.00;0.00;50.00;%.2f;%.2f;%.2f\n", lab[0], lab[1], lab[2]);
  EXPECT_EQ(text, kPreamble + "% Cyan;Magenta;Yellow;Black;L;a;b\n" + expected);
}

TEST(CSCFormatMatrixWriterTest, WhatIsWrittenReadsBack) {
  // The third patch has no black, but the others do, so the reader must give back CMYK and not
  // RGB.
  const ZtMatrix cmyk = Set(ZtSpace::CMYK, {10, 20, 30, 40, 0, 0, 0, 100, 55.5, 0, 100, 0});
  const ZtMatrix lab = Set(ZtSpace::Lab, {60, -10, 20, 5, 0, 0, 70, 50, 80});
  zttest::TempFolder folder;
  const std::string path = folder.Path("set.csc");
  CSCFormatMatrixWriter(cmyk, lab).Write2File(ZtFileSpec(path.c_str()));
  ZtMatrix device;
  ZtMatrix measured;
  CSCFormatMatrixReader(device, measured).ReadFromFile(ZtFileSpec(path.c_str()));
  EXPECT_EQ(device.GetType(), ZtSpace::CMYK);
  EXPECT_EQ(measured.GetType(), ZtSpace::Lab);
  ASSERT_EQ(device.Width(), 3);
  for (int c = 0; c < 3; ++c) {
    // Two decimals are off by at most half of the last one, hence 0.005.
    EXPECT_TRUE(VectorNear(device.GetColVector(c), cmyk.GetColVector(c), 0.005));
    EXPECT_TRUE(VectorNear(measured.GetColVector(c), lab.GetColVector(c), 0.005));
  }
}

TEST(CSCFormatMatrixWriterTest, SetsOfDifferentCountsFail) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("bad.csc");
  // Two RGB patches against one Lab patch.
  CSCFormatMatrixWriter writer(Set(ZtSpace::RGB, {1, 2, 3, 4, 5, 6}), Set(ZtSpace::Lab, {50, 0, 0}));
  EXPECT_ZT_ERROR(writer.Write2String(), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(writer.Write2File(ZtFileSpec(path.c_str())), ZtErr::DimMismatch);
  // The counts must be checked before the file is opened, or an empty or partial one would be left
  // behind.
  EXPECT_FALSE(std::filesystem::exists(path));
  // Typed as CMYK but with three rows instead of four: the type and the height have to agree even
  // for a single set.
  ZtMatrix shortCMYK(3, 1, ZtSpace::CMYK);
  shortCMYK.Fill(0);
  EXPECT_ZT_ERROR(CSCFormatMatrixWriter(shortCMYK, ZtMatrix()).Write2String(), ZtErr::DimMismatch);
}

// A set that cannot be written whole (a file size limit stands for a full
// disk) leaves the earlier file of that name as it was.
TEST(CSCFormatMatrixWriterTest, AFileThatCannotBeWrittenWholeLeavesTheEarlierOne) {
  const ZtMatrix cmyk = Set(ZtSpace::CMYK, {10, 20, 30, 40, 0, 0, 0, 100, 55.5, 0, 100, 0});
  const ZtMatrix lab = Set(ZtSpace::Lab, {60, -10, 20, 5, 0, 0, 70, 50, 80});
  zttest::TempFolder folder;
  const std::string path = folder.Path("set.csc");
  // The preamble takes 32 characters and the line of column names 34, so the text passes the limit
  // of 60 before its first patch.
  const zttest::FailedWrite failed = zttest::WriteOverWithLimit(path, "the earlier set\n", 60, [&] {
    CSCFormatMatrixWriter(cmyk, lab).Write2File(ZtFileSpec(path.c_str()));
  });
  EXPECT_EQ(failed.error.GetErr(), ZtErr::FileWriteFailed) << failed.error.what();
  EXPECT_EQ(failed.content, "the earlier set\n");
  // Only the earlier file may be there; a partly written one left beside it would add a name.
  EXPECT_EQ(failed.names, std::vector<std::string>{"set.csc"});
}

}  // namespace cscformatmatrixwriter_test
