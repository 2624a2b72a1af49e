#include "ZtModels/ZtDICOMConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/ZtTestKit.h"

namespace ztdicomconversion_test {

// Published values of the display function (PS3.14).
constexpr double kL1 = 0.0499818;
constexpr double kL512 = 130.065284;
constexpr double kL513 = 131.016253;
constexpr double kL1023 = 3993.32959;
constexpr double kL1024 = 4019.35472;

struct LuminanceCase {
  double jnd;
  double luminance;
};

}  // namespace ztdicomconversion_test

using ztdicomconversion_test::kL1;
using ztdicomconversion_test::kL1023;
using ztdicomconversion_test::kL1024;
using ztdicomconversion_test::kL512;
using ztdicomconversion_test::kL513;
using ztdicomconversion_test::LuminanceCase;

TEST(ZtDICOMConversionTest, JNDToLuminance) {
  const LuminanceCase cases[] = {
      {1, kL1},       {0, kL1},                                      // below the range: L(1)
      {-5, kL1},      {512, kL512},   {512.5, (kL512 + kL513) / 2},  // linear between the entries
      {1023, kL1023}, {1024, kL1024}, {2000, kL1024},                // beyond the table: L(1024)
  };
  for (const LuminanceCase& c : cases) {
    EXPECT_NEAR(ZtDICOMJNDToCdm2(c.jnd), c.luminance, c.luminance * 1e-6) << "jnd " << c.jnd;
  }
}

TEST(ZtDICOMConversionTest, LuminanceToJND) {
  const LuminanceCase cases[] = {
      {1, 0.01},                                                              // darker than the table: 1
      {1, kL1},  {512.5, (kL512 + kL513) / 2}, {1024, kL1024}, {1024, 5000},  // brighter than the table: 1024
  };
  for (const LuminanceCase& c : cases) {
    EXPECT_NEAR(ZtCdm2ToDICOMJND(c.luminance), c.jnd, 1e-4) << "luminance " << c.luminance;
  }
}

TEST(ZtDICOMConversionTest, WholeIndicesRoundTrip) {
  for (int j = 1; j <= 1024; ++j) EXPECT_NEAR(ZtCdm2ToDICOMJND(ZtDICOMJNDToCdm2(j)), j, 1e-9) << j;
}

TEST(ZtDICOMConversionTest, NotANumberIsRefused) {
  EXPECT_ZT_ERROR(ZtDICOMJNDToCdm2(NAN), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtCdm2ToDICOMJND(NAN), ZtErr::ArgErr);
}

// The first calls may come from several threads at once; each sees the
// whole table.
TEST(ZtDICOMConversionTest, ConcurrentCallsAgree) {
  std::vector<double> results(8);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&results, t] { results[t] = ZtCdm2ToDICOMJND(ZtDICOMJNDToCdm2(700.25)); });
  }
  for (std::thread& t : threads) t.join();
  for (double r : results) EXPECT_NEAR(r, 700.25, 1e-9);
}

// dcmtk's dcmdspfn states the JND index range of a luminance range in the
// header of the curve it exports ("Barten JND index range : a - b (n)").
TEST(ZtDICOMConversionTest, JNDRangeAgreesWithDcmtk) {
  if (!zttest::HaveTool("dcmdspfn")) ZT_SKIP_WITHOUT_TOOL() << "dcmdspfn (dcmtk) is not installed";
  zttest::TempFolder folder;
  const std::string out = folder.Path("gsdf.txt");
  const struct { double low, high; } ranges[] = {{0.5, 250}, {0.1, 1000}, {1, 100}};
  for (const auto& r : ranges) {
    const zttest::ToolResult tool = zttest::RunTool(
        {"dcmdspfn", "+Il", std::to_string(r.low), std::to_string(r.high), "+Og", out}, "", 30);
    ASSERT_EQ(tool.exitCode, 0);
    const std::string text = zttest::ReadFile(out);
    const size_t at = text.find("JND index range");
    ASSERT_NE(at, std::string::npos) << text;
    double low = 0, high = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "JND index range : %lf - %lf", &low, &high), 2);
    // dcmtk evaluates the standard's own inverse polynomial, which differs
    // from the inverse of L(j) by a few hundredths of an index; ours is
    // linear between whole indices.
    EXPECT_NEAR(ZtCdm2ToDICOMJND(r.low), low, 0.05) << r.low;
    EXPECT_NEAR(ZtCdm2ToDICOMJND(r.high), high, 0.05) << r.high;
  }
}
