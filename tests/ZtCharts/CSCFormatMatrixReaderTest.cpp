/*
 * Feeds small semicolon-separated texts to the reader and checks the two matrices it fills, one
 * with device colours and one with measured colours. A "%" line that names known columns decides
 * where each channel is found; the number lines after it become matrix columns, one per patch.
 * Most tests go through ReadCSC, while those that need a matrix filled beforehand or a file build
 * the reader themselves. A type of 0 stands for a set that was not found.
 */
#include "ZtCharts/CSCFormatMatrixReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace cscformatmatrixreader_test {

using zttest::Text;
using zttest::VectorNear;

struct Read {
  ZtMatrix device;
  ZtMatrix measured;
};

// The reader fills the matrices of r that it was constructed with, so the result is complete once
// ReadFromString returns; an error passes through to the caller.
Read ReadCSC(const std::string& text) {
  Read r;
  CSCFormatMatrixReader reader(r.device, r.measured);
  reader.ReadFromString(Text(text));
  return r;
}

TEST(CSCFormatMatrixReaderTest, ColumnsAreFoundByName) {
  const struct {
    const char* what;
    std::string text;
    unsigned long device;
    std::vector<double> deviceFirst;
    unsigned long measured;
    std::vector<double> measuredFirst;
    int count;
  } cases[] = {
      // CMYK without black comes back as RGB: (100 - c) 2.55.
      {"CMYK without black",
       "% Cyan;Magenta;Yellow;Black;L;a;b\n10.00;20.00;30.00;0.00;50.00;1.00;2.00\n",
       ZtSpace::RGB,
       {229.5, 204.0, 178.5},
       ZtSpace::Lab,
       {50, 1, 2},
       1},
      {"measured first",
       "% L;a;b;Cyan;Magenta;Yellow;Black\n50.00;1.00;2.00;10.00;20.00;30.00;0.00\n",
       ZtSpace::RGB,
       {229.5, 204.0, 178.5},
       ZtSpace::Lab,
       {50, 1, 2},
       1},
      {"CMYK with black, XYZ, any case, CR line ends",
       "% CSC gammut file\r% cyan;MAGENTA;yellow;black;x;y;z\r1;2;3;4;5;6;7\r8;9;10;0.005;11;12;13\r",
       ZtSpace::CMYK,
       {1, 2, 3, 4},
       ZtSpace::XYZ,
       {5, 6, 7},
       2},
      {"black within 0.01",
       "% Cyan;Magenta;Yellow;Black;L;a;b\r\n0;0;0;0.01;1;2;3\r\n",
       ZtSpace::RGB,
       {255, 255, 255},
       ZtSpace::Lab,
       {1, 2, 3},
       1},
      {"RGB with an unknown column",
       "% Red;Green;Blue;Weight;X;Y;Z\n10;20;30;99;1;2;3\n",
       ZtSpace::RGB,
       {10, 20, 30},
       ZtSpace::XYZ,
       {1, 2, 3},
       1},
      {"a later repeat of a name wins", "% Red;Green;Blue;Red\n1;2;3;4\n", ZtSpace::RGB, {4, 2, 3}, 0, {}, 1},
      {"lines before the header and short lines skipped",
       "1;2;3\n%\n% comment\n% Red;Green;Blue\n\n5;6\n% 7;8;9\n7;8;9\n10;11;12;13\n",
       ZtSpace::RGB,
       {7, 8, 9},
       0,
       {},
       2},
      {"an incomplete set is forgotten",
       "% Cyan;Magenta;Yellow;L;a;b\n1;2;3;4;5;6\n",
       0,
       {},
       ZtSpace::Lab,
       {4, 5, 6},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = ReadCSC(c.text);
    EXPECT_EQ(r.device.GetType(), c.device);
    EXPECT_EQ(r.measured.GetType(), c.measured);
    // With an expected type of 0 there are no values to compare, and the type check above is the
    // whole test.
    if (c.device) {
      ASSERT_EQ(r.device.Width(), c.count);
      EXPECT_TRUE(VectorNear(r.device.GetColVector(0),
                             ZtVector(static_cast<int>(c.deviceFirst.size()), 0, c.deviceFirst.data()),
                             1e-12));
    }
    if (c.measured) {
      ASSERT_EQ(r.measured.Width(), c.count);
      EXPECT_TRUE(VectorNear(r.measured.GetColVector(0), ZtVector(3, 0, c.measuredFirst.data()), 1e-12));
    }
  }
}

TEST(CSCFormatMatrixReaderTest, WithoutHeaderBothMatricesAreEmpty) {
  for (const std::string text : {"", "1;2;3\n4;5;6\n", "% Weight;Size\n1;2\n"}) {
    SCOPED_TRACE(text);
    Read r;
    // Filled beforehand to show that reading without a usable header empties a matrix instead of
    // leaving its old contents.
    r.device = ZtMatrix(3, 3, ZtSpace::RGB);
    CSCFormatMatrixReader reader(r.device, r.measured);
    reader.ReadFromString(Text(text));
    EXPECT_EQ(r.device.Width(), 0);
    EXPECT_EQ(r.device.GetType(), 0ul);
    EXPECT_EQ(r.measured.Width(), 0);
    EXPECT_EQ(r.measured.GetType(), 0ul);
  }
}

TEST(CSCFormatMatrixReaderTest, ManyPatchesGrowTheMatrices) {
  std::string text = "% Red;Green;Blue;L;a;b\n";
  // The device value wraps at 256 while the measured value is the patch number, so patch 999 must
  // hold 231 and 999; a patch lost or moved while the matrices grow would show.
  for (int i = 0; i < 1000; ++i) text += std::to_string(i % 256) + ";0;0;" + std::to_string(i) + ";0;0\n";
  const Read r = ReadCSC(text);
  ASSERT_EQ(r.device.Width(), 1000);
  ASSERT_EQ(r.measured.Width(), 1000);
  EXPECT_EQ(r.device.Value(0, 999), 999 % 256);
  EXPECT_EQ(r.measured.Value(0, 999), 999);
}

TEST(CSCFormatMatrixReaderTest, LineLengthLimit) {
  const std::string header = "% Red;Green;Blue\n";
  // 9998 characters read; 9999 are refused.
  const std::string fits = "1;2;3;" + std::string(9998 - 6, '0') + "\n";
  EXPECT_EQ(ReadCSC(header + fits).device.Width(), 1);
  const std::string tooLong = "1;2;3;" + std::string(9999 - 6, '0') + "\n";
  EXPECT_ZT_ERROR(ReadCSC(header + tooLong), ZtErr::BufferTooSmall);
  // The limit also holds for a comment line and for a last line without a line end.
  EXPECT_ZT_ERROR(ReadCSC(std::string(20000, '%')), ZtErr::BufferTooSmall);
}

TEST(CSCFormatMatrixReaderTest, ReadsFilesAndReportsMissingOnes) {
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("gamut.csc", "% Red;Green;Blue;X;Y;Z\n1;2;3;4;5;6\n");
  Read r;
  CSCFormatMatrixReader reader(r.device, r.measured);
  reader.ReadFromFile(ZtFileSpec(path.c_str()));
  EXPECT_EQ(r.device.Width(), 1);
  // Any code but 0 will do, as the test does not fix which error a missing file raises.
  EXPECT_NE(zttest::ErrorCode([&] { reader.ReadFromFile(ZtFileSpec(folder.Path("none.csc").c_str())); }),
            0ul);
}

}  // namespace cscformatmatrixreader_test
