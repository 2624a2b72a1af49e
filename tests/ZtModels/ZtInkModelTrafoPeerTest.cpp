// The ink-model transform built from the sixteen full overprints of the
// CMYK characterisation sets that Debian ships, predicting the other
// patches; the colour differences are lcms2's CIEDE2000.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtInkModelTrafo.h"
#include "support/ZtTestKit.h"

namespace ztinkmodeltrafopeer_test {

// One file holds both ink amounts and readings, so it is read once for each space; column c of
// both results is then the same patch.
ZtMatrix ReadSet(const char* path, unsigned long space) {
  ZtMatrix m;
  IT8Format2MatrixReader reader(m, space, nullptr);
  reader.ReadFromFile(ZtFileSpec(ZtString(path)));
  return m;
}

cmsCIELab LcmsLab(const ZtVector& xyz) {
  // lcms2 puts the white's Y at 1, while these readings are on a scale of 100.
  const cmsCIEXYZ scaled{xyz[0] / 100, xyz[1] / 100, xyz[2] / 100};
  cmsCIELab lab;
  cmsXYZ2Lab(cmsD50_XYZ(), &lab, &scaled);
  return lab;
}

// True when each ink is either absent or full, which includes the bare paper.
bool IsOverprint(const ZtVector& cmyk) {
  for (int i = 0; i < 4; ++i) {
    if (cmyk[i] != 0 && cmyk[i] != 100) return false;
  }
  return true;
}

TEST(ZtInkModelTrafoPeerTest, FullOverprintsPredictThePrintingSets) {
  // Mean and 95th percentile bounds: maximum overlap is a coarse model of
  // halftone prints, which lie between it and random overlap.
  const struct {
    const char* path;
    double mean;
    double p95;
  } sets[] = {{"/usr/share/color/icc/FOGRA39L.ti3", 7, 14.5}, {"/usr/share/color/icc/FOGRA28L.ti3", 7, 14.5}};
  for (const auto& set : sets) {
    SCOPED_TRACE(set.path);
    if (!std::filesystem::exists(set.path)) {
      ZT_SKIP_WITHOUT_TOOL() << set.path << " (icc-profiles-free) is missing";
    }
    const ZtMatrix device = ReadSet(set.path, ZtSpace::CMYK);
    const ZtMatrix xyz = ReadSet(set.path, ZtSpace::XYZ);
    ZtInkModelTrafo model;
    model.Init(device, xyz);
    // Four inks have sixteen on/off combinations; the bare paper is not counted, as the mixer
    // keeps it as its white base.
    ASSERT_EQ(model.GetMixer().GetColorCount(), 15);
    std::vector<double> differences;
    for (int c = 0; c < device.Width(); ++c) {
      const ZtVector d = device.GetColVector(c);
      // The overprints are the model's own input and would come back almost exactly, pulling the
      // mean down.
      if (IsOverprint(d)) continue;
      const ZtVector predicted = ZtColorConversion(ZtSpace::XYZ, model.Transform(d));
      const cmsCIELab a = LcmsLab(predicted), b = LcmsLab(xyz.GetColVector(c));
      differences.push_back(cmsCIE2000DeltaE(&a, &b, 1, 1, 1));
    }
    // More than 900 patches must remain, which also keeps the division and the index below valid.
    ASSERT_GT(differences.size(), 900u);
    std::sort(differences.begin(), differences.end());
    double sum = 0;
    for (double d : differences) sum += d;
    const double mean = sum / static_cast<double>(differences.size());
    // Needs the sort above. The integer index stays inside the vector: 1000 values give index 950.
    const double p95 = differences[differences.size() * 95 / 100];
    std::cout << set.path << ": dE2000 mean " << mean << ", 95 % " << p95 << ", max " << differences.back()
              << " over " << differences.size() << " patches\n";
    EXPECT_LT(mean, set.mean);
    EXPECT_LT(p95, set.p95);
  }
}

}  // namespace ztinkmodeltrafopeer_test
