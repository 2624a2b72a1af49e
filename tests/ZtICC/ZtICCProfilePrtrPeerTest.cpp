// Printer profiles from Fogra's FOGRA39L measurements (icc-profiles-free),
// with a separation and without one (both 'CMYK'), read by lcms2: its absolute
// colorimetric view of A2B1 against the measured patches, and the B2A1 then
// A2B1 round trip of printable colours beside the same round trip through
// Ghostscript's default_cmyk.icc. No outside library builds printer profiles
// from measurements, so the accuracy figures stand alone.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorSeparationBase.h"
#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCLcmsChecks.h"
#include "ZtICC/ZtICCProfilePrtr.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtRandom.h"
#include "support/ZtFigures.h"
#include "support/ZtGamutTestKit.h"
#include "support/ZtTestKit.h"

namespace zticcprofileprtrpeer_test {

constexpr const char* kFogra39 = "/usr/share/color/icc/FOGRA39L.ti3";
constexpr const char* kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr int kA2BGrid = 17;
constexpr int kB2AGrid = 17;
constexpr int kGamutGrid = 17;

struct Chart {
  ZtMatrix device;  // CMYK 0..100, one patch per column
  ZtMatrix lab;     // measured D50 Lab
};

Chart ReadFogra() {
  Chart chart;
  cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, kFogra39);
  if (!it8) return chart;
  const int sets = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
  chart.device = ZtMatrix(4, sets, ZtSpace::CMYK);
  chart.lab = ZtMatrix(3, sets, ZtSpace::Lab);
  const char* const deviceFields[] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"};
  const char* const labFields[] = {"LAB_L", "LAB_A", "LAB_B"};
  for (int row = 0; row < sets; ++row) {
    ZtVector device(4, ZtSpace::CMYK), lab(3, ZtSpace::Lab);
    for (int c = 0; c < 4; ++c)
      device[c] = cmsIT8GetDataRowColDbl(it8, row, cmsIT8FindDataFormat(it8, deviceFields[c]));
    for (int c = 0; c < 3; ++c)
      lab[c] = cmsIT8GetDataRowColDbl(it8, row, cmsIT8FindDataFormat(it8, labFields[c]));
    chart.device.SetColVector(row, device);
    chart.lab.SetColVector(row, lab);
  }
  cmsIT8Free(it8);
  return chart;
}

// The profile file of the chart, made once per program for each variant.
struct Built {
  std::string path;
  double seconds = 0;
};

std::string BuildProfile(const Chart& chart, bool separated, const std::string& path) {
  auto separation =
      zttest::Adopted(separated ? ZtColorSeparationBase::New("GCR", ZtVector(), 0, 100, 400) : nullptr);
  auto profile = zttest::Adopted(new ZtICCProfilePrtr());
  profile->CalcLUTs(chart.device, chart.lab, separation, kA2BGrid, kA2BGrid, kA2BGrid, kB2AGrid, kB2AGrid,
                    kB2AGrid, kGamutGrid, nullptr);
  profile->AddDescriptionTag(ZtString(separated ? "FOGRA39L GCR" : "FOGRA39L without separation"), 0);
  profile->WriteFile(ZtFileSpec(ZtString(path.c_str())), ZtICCProfileBasic::kFormatVersion2, 0, true);
  EXPECT_EQ(zticc_test::LcmsTagProblems(path), "");
  EXPECT_TRUE(zticc_test::ReadsBackUnchanged(*profile, path));
  return path;
}

class ZtICCProfilePrtrPeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kFogra39)) return;
    sFolder = new zttest::TempFolder();
    sChart = new Chart(ReadFogra());
    sSeparated = BuildProfile(*sChart, true, sFolder->Path("gcr.icc"));
    sFourColour = BuildProfile(*sChart, false, sFolder->Path("4clr.icc"));
  }
  static void TearDownTestSuite() {
    delete sChart;
    delete sFolder;
    sChart = nullptr;
    sFolder = nullptr;
  }
  void SetUp() override {
    if (!std::filesystem::exists(kFogra39) || !std::filesystem::exists(kDefaultCMYK))
      ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free or libgs-common is not installed";
  }

  static zttest::TempFolder* sFolder;
  static Chart* sChart;
  static std::string sSeparated, sFourColour;
};

zttest::TempFolder* ZtICCProfilePrtrPeerTest::sFolder = nullptr;
Chart* ZtICCProfilePrtrPeerTest::sChart = nullptr;
std::string ZtICCProfilePrtrPeerTest::sSeparated;
std::string ZtICCProfilePrtrPeerTest::sFourColour;

// lcms2's 16-bit device format of the profile's colour space ('CMYK' or
// '4CLR'), so that no ink scaling rule of its float formats is involved.
cmsUInt32Number DeviceFormat(cmsHPROFILE profile) {
  const cmsColorSpaceSignature space = cmsGetColorSpace(profile);
  return COLORSPACE_SH(space == cmsSigCmykData ? PT_CMYK : PT_MCH4) | CHANNELS_SH(4) | BYTES_SH(2);
}

// Device colours 0..100 to Lab, or back, through one profile and intent.
class LcmsDevice {
 public:
  LcmsDevice(const std::string& path, int intent) {
    mProfile = cmsOpenProfileFromFile(path.c_str(), "r");
    mLab = cmsCreateLab4Profile(nullptr);
    if (!mProfile) return;
    const cmsUInt32Number format = DeviceFormat(mProfile);
    mToLab = cmsCreateTransform(mProfile, format, mLab, TYPE_Lab_DBL, intent, cmsFLAGS_NOCACHE);
    mToDevice = cmsCreateTransform(mLab, TYPE_Lab_DBL, mProfile, format, intent, cmsFLAGS_NOCACHE);
  }
  ~LcmsDevice() {
    if (mToLab) cmsDeleteTransform(mToLab);
    if (mToDevice) cmsDeleteTransform(mToDevice);
    if (mProfile) cmsCloseProfile(mProfile);
    cmsCloseProfile(mLab);
  }
  bool Ok() const { return mToLab && mToDevice; }
  cmsCIELab ToLab(const ZtVector& device) const {
    cmsUInt16Number in[4];
    for (int c = 0; c < 4; ++c)
      in[c] = static_cast<cmsUInt16Number>(std::lround(device[c] / 100.0 * 65535.0));
    cmsCIELab lab;
    cmsDoTransform(mToLab, in, &lab, 1);
    return lab;
  }
  ZtVector ToDevice(const cmsCIELab& lab) const {
    cmsUInt16Number out[4];
    cmsDoTransform(mToDevice, &lab, out, 1);
    ZtVector device(4, ZtSpace::CMYK);
    for (int c = 0; c < 4; ++c) device[c] = out[c] / 65535.0 * 100.0;
    return device;
  }

 private:
  cmsHPROFILE mProfile = nullptr;
  cmsHPROFILE mLab = nullptr;
  cmsHTRANSFORM mToLab = nullptr;
  cmsHTRANSFORM mToDevice = nullptr;
};

struct Stats {
  double mean = 0, p95 = 0;
};

Stats StatsOf(std::vector<double> values) {
  Stats stats;
  if (values.empty()) return stats;
  for (double v : values) stats.mean += v;
  stats.mean /= static_cast<double>(values.size());
  std::sort(values.begin(), values.end());
  stats.p95 = values[static_cast<size_t>(0.95 * static_cast<double>(values.size() - 1))];
  return stats;
}

// lcms2's absolute colorimetric A2B1 against every measured patch.
Stats PatchErrors(const std::string& path, const Chart& chart) {
  LcmsDevice device(path, INTENT_ABSOLUTE_COLORIMETRIC);
  EXPECT_TRUE(device.Ok()) << path;
  std::vector<double> errors;
  if (!device.Ok()) return {};
  for (int i = 0; i < chart.device.Width(); ++i) {
    const ZtVector measured = chart.lab.GetColVector(i);
    const cmsCIELab want{measured[0], measured[1], measured[2]};
    errors.push_back(zticc_test::DeltaE2000(device.ToLab(chart.device.GetColVector(i)), want));
  }
  return StatsOf(errors);
}

// Printable colours (total ink up to 300) to Lab through A2B1, then through
// B2A1 and A2B1 again: the Lab difference of the round trip.
Stats RoundTrip(const std::string& path) {
  LcmsDevice device(path, INTENT_RELATIVE_COLORIMETRIC);
  EXPECT_TRUE(device.Ok()) << path;
  if (!device.Ok()) return {};
  ZtRandom random(60);
  std::vector<double> errors;
  while (errors.size() < 500) {
    ZtVector cmyk(4, ZtSpace::CMYK);
    double total = 0;
    for (int c = 0; c < 4; ++c) total += cmyk[c] = 100.0 * random.Random();
    if (total > 300) continue;
    const cmsCIELab lab = device.ToLab(cmyk);
    errors.push_back(zticc_test::DeltaE2000(device.ToLab(device.ToDevice(lab)), lab));
  }
  return StatsOf(errors);
}

// Both are version 2 output profiles of 'CMYK' with every table, with and
// without a separation; A2B1 meets the measured patches.
TEST_F(ZtICCProfilePrtrPeerTest, A2B1MeetsTheMeasuredPatches) {
  cmsHPROFILE separated = cmsOpenProfileFromFile(sSeparated.c_str(), "r");
  cmsHPROFILE fourColour = cmsOpenProfileFromFile(sFourColour.c_str(), "r");
  ASSERT_NE(separated, nullptr);
  ASSERT_NE(fourColour, nullptr);
  EXPECT_EQ(cmsGetColorSpace(separated), cmsSigCmykData);
  EXPECT_EQ(cmsGetColorSpace(fourColour), cmsSigCmykData);
  EXPECT_EQ(cmsGetDeviceClass(separated), cmsSigOutputClass);
  EXPECT_LT(cmsGetProfileVersion(separated), 3.0);
  for (cmsHPROFILE profile : {separated, fourColour}) {
    for (cmsTagSignature tag :
         {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag, cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag,
          cmsSigGamutTag, cmsSigMediaWhitePointTag, cmsSigMediaBlackPointTag})
      EXPECT_TRUE(cmsIsTag(profile, tag)) << std::hex << tag;
  }
  cmsCloseProfile(separated);
  cmsCloseProfile(fourColour);

  for (const std::string* path : {&sSeparated, &sFourColour}) {
    const Stats stats = PatchErrors(*path, *sChart);
    const std::string name = std::filesystem::path(*path).filename().string() + " A2B1 vs patches dE2000";
    zttest::Figure(name + " mean", stats.mean, 1.0);
    zttest::Figure(name + " 95th percentile", stats.p95, 3.0);
  }
}

// Without a separation the black of every node is left to the inverse
// search without black generation, which on its own misses FOGRA39's
// printable colours by dE2000 0.9 on average (p95 4.6) and the nodes of the
// table by 2.5: the four-colour round trip stays near 1.55, above the
// target of 1.
TEST_F(ZtICCProfilePrtrPeerTest, B2A1ThenA2B1ReturnsPrintableColours) {
  const Stats peer = RoundTrip(kDefaultCMYK);
  std::printf("  default_cmyk.icc round trip dE2000 mean %.3f, p95 %.3f\n", peer.mean, peer.p95);
  const Stats separated = RoundTrip(sSeparated);
  zttest::Figure("gcr.icc B2A1 then A2B1 round trip dE2000 mean", separated.mean, 1.0);
  const Stats fourColour = RoundTrip(sFourColour);
  zttest::FigureBeyondReach("4clr.icc B2A1 then A2B1 round trip dE2000 mean", fourColour.mean, 1.0, 1.7);
}

}  // namespace zticcprofileprtrpeer_test
