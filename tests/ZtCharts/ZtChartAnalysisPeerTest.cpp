// Tone value increase, the substractive check and the Lab range check on the
// CMYK characterisation sets that Debian ships (read with our CGATS reader),
// against a python3 count of the same files.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/ZtMeasurementChecks.h"
#include "ZtCharts/ZtTVICalculator.h"
#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtTestKit.h"

namespace ztchartanalysispeer_test {

const char* const kSets[] = {"/usr/share/color/icc/FOGRA39L.ti3", "/usr/share/color/icc/FOGRA28L.ti3"};

ZtMatrix ReadSet(const char* path, unsigned long space) {
  ZtMatrix m;
  IT8Format2MatrixReader reader(m, space, nullptr);
  reader.ReadFromFile(ZtFileSpec(ZtString(path)));
  return m;
}

// The overprints of full black with more ink (ink sum above 200, the last
// row left out) darker and lighter than the first black-only patch, by the
// sums of X, Y and Z, from the file's own field names.
const char* const kOverprintCount = R"(
import sys
rows, fields, inside = [], [], False
for line in open(sys.argv[1]):
    words = line.split()
    if not words:
        continue
    if words[0] == 'BEGIN_DATA_FORMAT':
        inside = 'format'
        continue
    if words[0] == 'END_DATA_FORMAT':
        inside = False
        continue
    if words[0] == 'BEGIN_DATA':
        inside = 'data'
        continue
    if words[0] == 'END_DATA':
        break
    if inside == 'format':
        fields += words
    elif inside == 'data':
        rows.append(dict(zip(fields, words)))
ink = lambda r: [float(r['CMYK_' + c]) for c in 'CMYK']
xyz = lambda r: sum(float(r['XYZ_' + c]) for c in 'XYZ')
black = next(r for r in rows if ink(r) == [0, 0, 0, 100])
darker = lighter = 0
for r in rows[:-1]:
    v = ink(r)
    if v[3] > 99.99 and sum(v) > 200:
        if xyz(black) > xyz(r):
            darker += 1
        elif xyz(black) < xyz(r):
            lighter += 1
print(darker, lighter)
)";

TEST(ZtChartAnalysisPeerTest, PrintingSetsOfDebian) {
  for (const char* path : kSets) {
    SCOPED_TRACE(path);
    if (!std::filesystem::exists(path)) {
      ZT_SKIP_WITHOUT_TOOL() << path << " (icc-profiles-free) is missing";
    }
    const ZtMatrix device = ReadSet(path, ZtSpace::CMYK);
    const ZtMatrix xyz = ReadSet(path, ZtSpace::XYZ);
    ASSERT_EQ(device.Height(), 4);
    ASSERT_EQ(xyz.Width(), device.Width());

    // All four ramps run from paper to solid.
    ZtTVICalculator tvi;
    tvi.SetData(device, xyz);
    ASSERT_TRUE(tvi.Valid());
    ASSERT_EQ(tvi.GetChannels(), 4);
    for (int c = 0; c < 4; ++c) {
      // Offset printing gains some 10 to 25 % at half tone.
      const double gain = tvi.GetDotGain(c, 50);
      std::cout << path << " channel " << c << ": tone value increase at 50 % " << gain << " %\n";
      EXPECT_GT(gain, 5) << c;
      EXPECT_LT(gain, 30) << c;
      EXPECT_NEAR(tvi.GetDotGain(c, 0), 0, 1) << c;
      EXPECT_NEAR(tvi.GetDotGain(c, 100), 0, 1) << c;
      EXPECT_GT(tvi.GetDensity(c, 100), tvi.GetDensity(c, 40)) << c;
    }

    const zttest::ToolResult counted = zttest::RunTool({"python3", "-c", kOverprintCount, path}, "", 60);
    if (!counted.started) {
      ZT_SKIP_WITHOUT_TOOL() << "python3 is missing";
    }
    ASSERT_EQ(counted.exitCode, 0);
    int darker = -1, lighter = -1;
    std::istringstream(counted.out) >> darker >> lighter;
    ASSERT_GE(darker, 0);
    std::cout << path << ": " << darker << " darker, " << lighter << " lighter overprints of full black\n";
    EXPECT_EQ(ZtCheckInkSubstractive(device, xyz, 0), darker * 0.2 >= lighter);

    // L* lies within 0 .. paper: nothing changes.
    const ZtMatrix same = ZtAdjustLabRange(device, xyz, 0, nullptr);
    EXPECT_EQ(same.GetType(), ZtSpace::XYZ);
    bool equal = same.Width() == xyz.Width();
    for (int c = 0; equal && c < xyz.Width(); ++c)
      for (int r = 0; r < 3; ++r) equal = equal && same(r, c) == xyz(r, c);
    EXPECT_TRUE(equal);
  }
}

}  // namespace ztchartanalysispeer_test
