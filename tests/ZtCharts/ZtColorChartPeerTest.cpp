// The colour chart against lcms2's CGATS parser: the measurement files Debian
// ships (icc-profiles-free: FOGRA and TR .ti3; colord-data: .ti1, .cmf, .sp)
// read with the colour sets and patch counts lcms2 sees, and what the chart
// writes is read by lcms2 with our values.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/ZtColorChart.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtChartsTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolorchartpeer_test {

namespace fs = std::filesystem;

using zttest::DebianMeasurementFiles;

class Peer {
 public:
  explicit Peer(cmsHANDLE handle) : mHandle(handle) {}
  ~Peer() {
    if (mHandle) cmsIT8Free(mHandle);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  static cmsHANDLE FromFile(const std::string& path) {
    cmsSetLogErrorHandler(nullptr);
    return cmsIT8LoadFromFile(nullptr, path.c_str());
  }
  static cmsHANDLE FromText(const std::string& text) {
    cmsSetLogErrorHandler(nullptr);
    return cmsIT8LoadFromMem(nullptr, text.data(), static_cast<cmsUInt32Number>(text.size()));
  }

  bool Loaded() const { return mHandle != nullptr; }
  std::vector<std::string> Fields() const {
    char** names = nullptr;
    const int n = cmsIT8EnumDataFormat(mHandle, &names);
    return std::vector<std::string>(names, names + std::max(n, 0));
  }
  int Rows() const { return static_cast<int>(cmsIT8GetPropertyDbl(mHandle, "NUMBER_OF_SETS")); }
  double Value(int row, const std::string& field) const {
    return cmsIT8GetDataDbl(mHandle, cmsIT8GetPatchName(mHandle, row, nullptr), field.c_str());
  }
  double ValueAt(int row, int column) const { return cmsIT8GetDataRowColDbl(mHandle, row, column); }

 private:
  cmsHANDLE mHandle;
};

// The colour sets a field list holds, in order of their first column: a set
// of named channels when all its columns are there, spectral data when a
// column names a wavelength.
std::vector<unsigned long> SetsOfFields(const std::vector<std::string>& fields) {
  const unsigned long candidates[] = {ZtSpace::RGB, ZtSpace::CMYK, ZtSpace::CMY, ZtSpace::XYZ, ZtSpace::Lab};
  std::vector<std::pair<size_t, unsigned long>> found;
  for (unsigned long type : candidates) {
    size_t first = fields.size();
    bool all = true;
    for (int k = 0; k < ZtColorType::GetDim(type); ++k) {
      const auto it = std::find(fields.begin(), fields.end(), GetIT8ChannelName(type, k).c_str());
      all = all && it != fields.end();
      if (it != fields.end()) first = std::min(first, static_cast<size_t>(it - fields.begin()));
    }
    if (all) found.push_back({first, type});
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].rfind("SPEC_", 0) == 0 || fields[i].rfind("SPECTRAL_", 0) == 0) {
      found.push_back({i, ZtSpace::Remission});
      break;
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<unsigned long> types;
  for (const auto& f : found) types.push_back(f.second);
  return types;
}

// A chart released at the end of the scope.
struct Chart {
  ZtColorChart* chart = new ZtColorChart();
  ~Chart() { chart->Delete(); }
};

class ZtColorChartPeerTest : public zttest::QuietTest {};

TEST_F(ZtColorChartPeerTest, DebianFilesReadWithTheSetsAndCountsLcms2Sees) {
  const std::vector<fs::path> files = DebianMeasurementFiles();
  if (files.size() < 30) {
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free and colord-data";
  }
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    const Peer peer(Peer::FromFile(path.string()));
    ASSERT_TRUE(peer.Loaded());
    const std::vector<unsigned long> expected = SetsOfFields(peer.Fields());
    ASSERT_FALSE(expected.empty());
    Chart c;
    // .ti1, .cmf and .sp are CGATS text the extension table does not name:
    // the files are given the text type code, as a typed file would carry.
    ZtFileSpec spec(path.c_str());
    spec.SetTypeID(ZtFourCC("TEXT"));
    ASSERT_EQ(zttest::ErrorCode([&] { c.chart->ReadFromFile(spec); }), 0ul);
    ASSERT_EQ(c.chart->GetMatrixCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < c.chart->GetMatrixCount(); ++i) {
      EXPECT_EQ(c.chart->GetIndexedType(i), expected[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(c.chart->GetIndexedMatrix(i).Width(), peer.Rows()) << i;
    }
  }
}

void ExpectLcms2ReadsOurValues(ZtColorChart& chart) {
  const ZtString text = chart.WriteToString();
  const Peer peer(Peer::FromText(zttest::Bytes(text)));
  ASSERT_TRUE(peer.Loaded());
  const std::vector<std::string> fields = peer.Fields();
  for (int i = 0; i < chart.GetMatrixCount(); ++i) {
    const ZtMatrix& m = chart.GetIndexedMatrix(i);
    const unsigned long type = m.GetType();
    ASSERT_EQ(peer.Rows(), m.Width());
    for (int k = 0; k < m.Height(); ++k) {
      const std::string name = zttest::Bytes(GetIT8ChannelName(type, k));
      const auto it = std::find(fields.begin(), fields.end(), name);
      ASSERT_NE(it, fields.end()) << name;
      const int column = static_cast<int>(it - fields.begin());
      for (int p = 0; p < m.Width(); ++p) {
        // Five decimals for reflectance, three for the others.
        const double step = ZtColorType::IsSpectralSpace(type) ? 1e-5 : 1e-3;
        ASSERT_NEAR(peer.ValueAt(p, column), m.Value(k, p), step / 2 + 1e-9) << name << " patch " << p;
      }
    }
  }
}

TEST_F(ZtColorChartPeerTest, Lcms2ReadsWhatTheChartWrites) {
  const std::string fogra = "/usr/share/color/icc/FOGRA39L.ti3";
  if (!fs::exists(fogra)) {
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free";
  }
  Chart c;
  c.chart->ReadFromFile(ZtFileSpec(fogra.c_str()));
  ASSERT_EQ(c.chart->GetMatrixCount(), 3);
  ExpectLcms2ReadsOurValues(*c.chart);

  // Sets of our own, with sample names and a keyword.
  Chart own;
  ZtMatrix rgb(3, 3, ZtSpace::RGB);
  ZtMatrix refl(36, 3, ZtSpace::Remission);
  for (int p = 0; p < 3; ++p) {
    for (int k = 0; k < 3; ++k) rgb.Value(k, p) = 12.3456 * (p + 1) + k;
    for (int k = 0; k < 36; ++k) refl.Value(k, p) = 0.0123456 * (k + 1) / (p + 1);
  }
  own.chart->SetMatrix(rgb, false);
  own.chart->SetMatrix(refl, false);
  own.chart->SetInfo(ZtColorChart::kInstrument, "spectro meter");
  own.chart->SetInfo("SAMPLE_NAME/0", "white patch");
  own.chart->SetInfo("SAMPLE_NAME/1", "red");
  own.chart->SetInfo("SAMPLE_NAME/2", "blue");
  ExpectLcms2ReadsOurValues(*own.chart);
  cmsHANDLE handle = Peer::FromText(zttest::Bytes(own.chart->WriteToString()));
  ASSERT_NE(handle, nullptr);
  EXPECT_STREQ(cmsIT8GetProperty(handle, "INSTRUMENT"), "spectro meter");
  EXPECT_STREQ(cmsIT8GetDataRowCol(handle, 0, 0), "white patch");
  cmsIT8Free(handle);
}

}  // namespace ztcolorchartpeer_test
