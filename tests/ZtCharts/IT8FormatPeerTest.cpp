// The IT8/CGATS reader and writer against lcms2's CGATS parser, on the
// measurement files Debian ships (icc-profiles-free: FOGRA and TR .ti3;
// colord-data: .ti1, .cmf, .sp) and on what we write from them.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/IT8FormatWriter.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtChartsTestKit.h"
#include "support/ZtTestKit.h"

namespace it8formatpeer_test {

namespace fs = std::filesystem;

using zttest::DebianMeasurementFiles;

// lcms2's view of the first table of a file.
class Peer {
 public:
  explicit Peer(const std::string& path) {
    cmsSetLogErrorHandler(nullptr);
    mHandle = cmsIT8LoadFromFile(nullptr, path.c_str());
  }
  ~Peer() {
    if (mHandle) cmsIT8Free(mHandle);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool Loaded() const { return mHandle != nullptr; }
  std::vector<std::string> Fields() const {
    char** names = nullptr;
    const int n = cmsIT8EnumDataFormat(mHandle, &names);
    return std::vector<std::string>(names, names + std::max(n, 0));
  }
  int Rows() const {
    int rows = 0;
    while (cmsIT8GetDataRowCol(mHandle, rows, 0)) ++rows;
    return rows;
  }
  double Value(int row, int column) const { return cmsIT8GetDataRowColDbl(mHandle, row, column); }
  std::string Text(int row, int column) const {
    const char* text = cmsIT8GetDataRowCol(mHandle, row, column);
    return text ? text : "";
  }

 private:
  cmsHANDLE mHandle = nullptr;
};

// The wavelength a spectral column names: the number in its name, in nm or,
// beyond 10000, in thousandths of a nm ("SPEC_380000").
double Wavelength(const std::string& field) {
  const size_t digits = field.find_first_of("0123456789");
  if (digits == std::string::npos) return -1;
  const double value = std::atof(field.c_str() + digits);
  return value > 10000 ? value / 1000 : value;
}

// The column of each channel of a colour type in the peer's field list (by
// name; spectral channels by the wavelength the name gives).
std::vector<int> ChannelColumns(const std::vector<std::string>& fields, unsigned long type) {
  std::vector<int> columns(static_cast<size_t>(ZtColorType::GetDim(type)), -1);
  for (size_t c = 0; c < fields.size(); ++c) {
    for (size_t j = 0; j < columns.size(); ++j) {
      const bool match = ZtColorType::IsSpectralSpace(type)
                             ? Wavelength(fields[c]) == 380.0 + 10.0 * static_cast<double>(j)
                             : fields[c] == GetIT8ChannelName(type, static_cast<int>(j)).c_str();
      if (match) columns[j] = static_cast<int>(c);
    }
  }
  return columns;
}

struct Ours {
  std::vector<unsigned long> types;
  std::vector<ZtMatrix> sets;
  ZtDataBase info;
  int fields = 0;
};

// Every colour space found, each read with its own search space; the first
// read fills the data base, as the colour chart does.
void ReadOurs(const std::string& path, Ours& ours) {
  IT8FormatInfoReader header(nullptr);
  header.ReadFromFile(ZtFileSpec(path.c_str()));
  const ZtArray<unsigned long> found = header.GetFoundTypes();
  for (int i = 0; i < found.GetCount(); ++i) {
    ZtMatrix m;
    IT8Format2MatrixReader reader(m, found[i], i == 0 ? &ours.info : nullptr);
    reader.ReadFromFile(ZtFileSpec(path.c_str()));
    ours.types.push_back(found[i]);
    ours.sets.push_back(m);
    ours.fields = reader.GetFieldCount();
  }
}

// Our sets agree with the peer's numbers (our reader scales percent RGB to
// 0..255) within the tolerance.
void ExpectSameValues(const Ours& ours, const Peer& peer, double tolerance) {
  const std::vector<std::string> fields = peer.Fields();
  for (size_t s = 0; s < ours.sets.size(); ++s) {
    const ZtMatrix& m = ours.sets[s];
    const std::vector<int> columns = ChannelColumns(fields, ours.types[s]);
    double peerMax = 0;
    for (int row = 0; row < m.Width(); ++row) {
      for (int c : columns) {
        if (c >= 0) peerMax = std::max(peerMax, peer.Value(row, c));
      }
    }
    const double scale = ours.types[s] == ZtSpace::RGB && std::abs(peerMax - 100) <= 0.01 ? 2.55 : 1.0;
    int compared = 0;
    for (int row = 0; row < m.Width(); ++row) {
      for (size_t j = 0; j < columns.size(); ++j) {
        if (columns[j] < 0) continue;
        const double expected = peer.Value(row, columns[j]) * scale;
        ASSERT_NEAR(m.Value(static_cast<int>(j), row), expected, tolerance * (1 + std::abs(expected)))
            << ZtColorType::GetName(ours.types[s]).c_str() << " row " << row << " channel " << j;
        ++compared;
      }
    }
    EXPECT_GT(compared, 0) << ZtColorType::GetName(ours.types[s]).c_str();
  }
}

class IT8FormatPeerTest : public zttest::QuietTest {};

TEST_F(IT8FormatPeerTest, DebianFilesReadAsLcms2ReadsThem) {
  const std::vector<fs::path> files = DebianMeasurementFiles();
  ASSERT_GE(files.size(), 30u);
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    const Peer peer(path.string());
    ASSERT_TRUE(peer.Loaded());
    Ours ours;
    ASSERT_EQ(zttest::ErrorCode([&] { ReadOurs(path.string(), ours); }), 0ul);
    ASSERT_FALSE(ours.sets.empty());
    EXPECT_EQ(ours.fields, static_cast<int>(peer.Fields().size()));
    for (const ZtMatrix& m : ours.sets) EXPECT_EQ(m.Width(), peer.Rows());
    ExpectSameValues(ours, peer, 1e-12);
    const std::vector<std::string> fields = peer.Fields();
    for (size_t c = 0; c < fields.size(); ++c) {
      if (fields[c] != "SAMPLE_ID") continue;
      for (int row = 0; row < peer.Rows(); ++row) {
        ASSERT_EQ(zttest::Bytes(ours.info.GetString(("SAMPLE_ID/" + std::to_string(row)).c_str(), "")),
                  peer.Text(row, static_cast<int>(c)));
      }
    }
  }
}

bool Lcms2Loads(const std::string& text) {
  cmsSetLogErrorHandler(nullptr);
  cmsHANDLE handle = cmsIT8LoadFromMem(nullptr, text.data(), static_cast<cmsUInt32Number>(text.size()));
  if (handle) cmsIT8Free(handle);
  return handle != nullptr;
}

// A header key in quotes that runs over a line end and holds a word of the
// format: lcms2 ends quoted texts at the line end and refuses these bytes (it
// takes the same file without that line); our reader takes the quoted key
// whole, and what we write for it reads back with the same key and set.
TEST_F(IT8FormatPeerTest, QuotedKeyOverALineEnd) {
  const std::string body =
      "NUMBER_OF_FIELDS 2\nBEGIN_DATA_FORMAT\nSAMPLE_ID GRAY\nEND_DATA_FORMAT\nNUMBER_OF_SETS 1\n"
      "BEGIN_DATA\np 2\nEND_DATA\n";
  ASSERT_TRUE(Lcms2Loads("CGATS.17\n" + body));
  for (const std::string key : {"\nBEGIN_DATA", "\nBEGIN_DATA_FORMAT"}) {
    SCOPED_TRACE(key);
    const std::string text = "CGATS.17\n\"" + key + "\"\n" + body;
    EXPECT_FALSE(Lcms2Loads(text));

    ZtMatrix m;
    ZtDataBase info;
    IT8Format2MatrixReader reader(m, 0, &info);
    reader.ReadFromString(zttest::Text(text));
    ASSERT_EQ(m.Width(), 1);
    EXPECT_TRUE(info.Exists(key.c_str()));

    ZtMatrix back;
    ZtDataBase backInfo;
    IT8Format2MatrixReader again(back, 0, &backInfo);
    again.ReadFromString(IT8FormatMatrixWriter(m, ZtMatrix(), ZtMatrix(), &info, 5).Write2String());
    ASSERT_EQ(back.Width(), 1);
    EXPECT_EQ(back.GetType(), ZtSpace::GRAY);
    EXPECT_DOUBLE_EQ(back.Value(0, 0), 2.0);
    EXPECT_TRUE(backInfo.Exists(key.c_str()));
    EXPECT_EQ(zttest::Bytes(backInfo.GetString("SAMPLE_ID/0", "")), "p");
  }
}

// What we write from each file (its first two sets, as a chart writes them)
// is read by lcms2 with the same counts and values.
TEST_F(IT8FormatPeerTest, Lcms2ReadsWhatWeWrite) {
  zttest::TempFolder folder;
  for (const fs::path& path : DebianMeasurementFiles()) {
    SCOPED_TRACE(path.string());
    Ours ours;
    ReadOurs(path.string(), ours);
    const ZtMatrix second = ours.sets.size() > 1 ? ours.sets[1] : ZtMatrix();
    IT8FormatMatrixWriter writer(ours.sets[0], second, ZtMatrix(), &ours.info, 5);
    const std::string written = folder.Path(path.filename().string());
    writer.Write2File(ZtFileSpec(written.c_str()));

    const Peer peer(written);
    ASSERT_TRUE(peer.Loaded());
    int fields = ZtColorType::GetDim(ours.sets[0].GetType()) +
                 (second.Width() ? ZtColorType::GetDim(second.GetType()) : 0);
    if (ours.info.GetDB("SAMPLE_ID")) ++fields;
    EXPECT_EQ(static_cast<int>(peer.Fields().size()), fields);
    EXPECT_EQ(peer.Rows(), ours.sets[0].Width());

    // Values were written with three or five decimals.
    Ours back;
    back.types = {ours.sets[0].GetType()};
    back.sets = {ours.sets[0]};
    if (second.Width()) {
      back.types.push_back(second.GetType());
      back.sets.push_back(second);
    }
    ExpectSameValues(back, peer, 0.0005);
  }
}

}  // namespace it8formatpeer_test
