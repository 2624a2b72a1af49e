/*
 * Feeds keyword text to a reader that fills two matrices, one with device values and one with Lab
 * measurements, a column per patch. The reader is bound to both matrices when it is built, and the
 * results are looked up there after the read. The counts and the colour space have to come before
 * the values that depend on them, because they fix the matrix sizes. The error cases check that
 * broken counts or a wrong order end in FormatErr without oversized matrices.
 */
#include "ZtCharts/PSNFormatMatrixReader.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace psnformatmatrixreader_test {

using zttest::Text;
using zttest::VectorNear;

struct Read {
  ZtMatrix device;
  ZtMatrix lab;
};

// The reader writes straight into the members of r, so r has to exist before it.
Read ReadPSN(const std::string& text) {
  Read r;
  PSNFormatMatrixReader reader(r.device, r.lab);
  reader.ReadFromString(Text(text));
  return r;
}

ZtVector Values(std::initializer_list<double> values) {
  std::vector<double> v(values);
  return ZtVector(static_cast<int>(v.size()), 0, v.data());
}

TEST(PSNFormatMatrixReaderTest, ReadsPatchesAndMeasurements) {
  // The first token after a patch keyword is not a device value: Patches0 is followed by five
  // tokens, of which the last four are the inks.
  const Read r = ReadPSN(
      "numPatches 2 PatchesColorspace 1129142603 Patches0 0 255 0 0 0 Patches1 1 0 255 0 0 "
      "numAcquiredPatches 2 50 60 70 55 -10 20");
  EXPECT_EQ(r.device.GetType(), ZtSpace::CMYK);
  ASSERT_EQ(r.device.Width(), 2);
  // CMYK is scaled from 0..255 to percent, so 255 arrives as 100.
  EXPECT_TRUE(VectorNear(r.device.GetColVector(0), Values({100, 0, 0, 0}), 1e-12));
  EXPECT_TRUE(VectorNear(r.device.GetColVector(1), Values({0, 100, 0, 0}), 1e-12));
  EXPECT_EQ(r.lab.GetType(), ZtSpace::Lab);
  ASSERT_EQ(r.lab.Width(), 2);
  EXPECT_TRUE(VectorNear(r.lab.GetColVector(0), Values({50, 60, 70}), 1e-12));
  EXPECT_TRUE(VectorNear(r.lab.GetColVector(1), Values({55, -10, 20}), 1e-12));
}

TEST(PSNFormatMatrixReaderTest, Variants) {
  // GRAY is scaled like CMYK: 51 / 255 * 100 = 20. In the unparsable case "a" is the skipped
  // token, "b" and "c" become 0 and 7 stays; the two announced patches that never come remain
  // zero, which makes nine values.
  const struct {
    const char* what;
    std::string text;
    unsigned long type;
    std::vector<double> values;  // the device values, column by column
    int labCount;
  } cases[] = {
      {"RGB stays on 0..255, without measurements",
       "numPatches 1\nPatchesColorspace 1380401696\nPatchesA x 255 128 0\n",
       ZtSpace::RGB,
       {255, 128, 0},
       0},
      {"TABs, CR LF, other keywords ignored",
       "Title\tchart\r\nnumPatches\t1\r\nPatchesColorspace\t1196573017\r\nPatchesX\t-\t51\r\n",
       ZtSpace::GRAY,
       {20},
       0},
      {"numbers that do not parse are 0; the sizes as announced",
       "numPatches 3 PatchesColorspace 1380401696 Patches0 a b 7 c",
       ZtSpace::RGB,
       {0, 7, 0, 0, 0, 0, 0, 0, 0},
       0},
      {"measured values may follow fewer than announced",
       "numPatches 1 PatchesColorspace 1380401696 Patches0 0 1 2 3 numAcquiredPatches 2 50 1 2",
       ZtSpace::RGB,
       {1, 2, 3},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = ReadPSN(c.text);
    EXPECT_EQ(r.device.GetType(), c.type);
    // Must stop the case on a mismatch, since the loop below indexes the matrix by the expected
    // count.
    ASSERT_EQ(r.device.Width() * r.device.Height(), static_cast<int>(c.values.size()));
    for (size_t i = 0; i < c.values.size(); ++i) {
      // With three rows, i = 4 is row 1 of column 1.
      const int rows = r.device.Height();
      EXPECT_NEAR(r.device.Value(static_cast<int>(i) % rows, static_cast<int>(i) / rows), c.values[i], 1e-12)
          << i;
    }
    EXPECT_EQ(r.lab.Width(), c.labCount);
  }
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the fixture gets a suite of its
// own.
class PSNFormatMatrixReaderErrors : public zttest::QuietTest {};

TEST_F(PSNFormatMatrixReaderErrors, BadCountsAndOrderFailBeforeAnythingIsMade) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"patch before the count", "PatchesColorspace 1380401696 Patches0 0 1 2 3 numPatches 1"},
      {"patch before the colour space", "numPatches 1 Patches0 0 1 2 3"},
      {"measured values before the colour space", "numAcquiredPatches 1 50 0 0"},
      {"negative patch count", "numPatches -2 PatchesColorspace 1380401696 Patches0 0 1 2 3"},
      {"patch count beyond the text", "numPatches 2000000000 PatchesColorspace 1380401696 Patches0 0 1 2 3"},
      {"measured count beyond the text",
       "numPatches 1 PatchesColorspace 1380401696 Patches0 0 1 2 3 numAcquiredPatches 99999999 1"},
      {"negative measured count", "numPatches 1 PatchesColorspace 1380401696 numAcquiredPatches -5 1 2 3"},
      {"more patch values than announced",
       "numPatches 1 PatchesColorspace 1380401696 Patches0 0 1 2 3 Patches1 1 4 5 6"},
      {"more measured values than announced",
       "numPatches 1 PatchesColorspace 1380401696 Patches0 0 1 2 3 numAcquiredPatches 1 50 0 0 "
       "numAcquiredPatches 60 0 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Built here rather than through ReadPSN, so that both matrices can still be inspected after
    // the read has failed.
    Read r;
    PSNFormatMatrixReader reader(r.device, r.lab);
    EXPECT_ZT_ERROR(reader.ReadFromString(Text(c.text)), ZtErr::FormatErr);
    // Nothing beyond what the text can hold was made.
    EXPECT_LE(static_cast<long>(r.device.Width()) * r.device.Height(), static_cast<long>(c.text.size()));
    // The limit is the text length, not zero, because a case that overruns a valid count may
    // already have sized its matrices.
    EXPECT_LE(static_cast<long>(r.lab.Width()), static_cast<long>(c.text.size()));
  }
}

TEST(PSNFormatMatrixReaderTest, ReadsFiles) {
  zttest::TempFolder folder;
  const std::string path =
      folder.WriteFile("patches.psn", "numPatches 1 PatchesColorspace 1129142603 Patches0 0 0 0 0 255\n");
  Read r;
  // The reader is a temporary; its results outlive it in r.
  PSNFormatMatrixReader(r.device, r.lab).ReadFromFile(ZtFileSpec(path.c_str()));
  ASSERT_EQ(r.device.Width(), 1);
  EXPECT_DOUBLE_EQ(r.device.Value(3, 0), 100);
}

}  // namespace psnformatmatrixreader_test
