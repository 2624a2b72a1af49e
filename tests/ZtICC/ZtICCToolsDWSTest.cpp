// DWS grid files: the grid size from the token count, the packing of the
// codes, their order, bad files; profiles sampled into grid files, checked
// against lcms2's Lab of sRGB.icc, and the way back into a device link.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCLcmsChecks.h"
#include "ZtICC/ZtICCLutFill.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCProfileLink.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtTestKit.h"

namespace zticctoolsdws_test {

const char kSRGB[] = "/usr/share/color/icc/sRGB.icc";

ZtFileSpec Spec(const std::string& path) {
  return ZtFileSpec(zttest::Text(path));
}

struct Link {
  ZtICCProfileLink* p;
  ~Link() {
    if (p) p->Delete();
  }
  ZtICCLutTag* Table() const { return ZtCastTo<ZtICCLutTag>(p->GetTag(ZtICCSig("A2B0"), true)); }
};

std::string Tokens(long count, const std::string& token) {
  std::string text;
  text.reserve(static_cast<size_t>(count) * (token.size() + 1));
  for (long i = 0; i < count; ++i) text += token + (i % 7 == 6 ? "\r\n" : "\t");
  return text;
}

std::vector<unsigned long> Lines(const std::string& path) {
  std::istringstream in(zttest::ReadFile(path));
  std::vector<unsigned long> values;
  std::string line;
  while (std::getline(in, line)) values.push_back(std::stoul(line));
  return values;
}

TEST(ZtICCToolsDWSTest, GridSizeFromTheTokenCount) {
  zttest::TempFolder folder;
  const struct {
    long tokens;
    int grid;  // 0: "ZtFormatErr"
  } cases[] = {{35937, 33}, {4913, 17}, {36000, 33}, {8, 2}, {26, 0},
               {7, 0},      {6, 0},     {1, 0},      {0, 0}, {27, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tokens);
    const std::string path = folder.WriteFile("grid.dws", Tokens(c.tokens, "1049601"));
    if (c.grid == 0) {
      EXPECT_ZT_ERROR(DWS2ICCProfile(Spec(path), ZtSpace::RGB), ZtErr::FormatErr);
      continue;
    }
    Link link{DWS2ICCProfile(Spec(path), ZtSpace::RGB)};
    ASSERT_NE(link.Table(), nullptr);
    EXPECT_EQ(link.Table()->GetGridSize(), c.grid);
    EXPECT_EQ(link.p->GetDeviceClass(), ZtICCSig("link"));
    EXPECT_EQ(link.p->GetDCS(), ZtICCSig("RGB "));
    EXPECT_NE(link.p->GetTag(ZtICCSig("pseq"), false), nullptr);
    // 1049601 = codes (1, 1, 1).
    const ZtVector node = link.Table()->GetLutVector(0);
    EXPECT_NEAR(node[1], 1 / 1023.0, 1e-4);
  }
}

// A grid too large for the table's grid byte: "ZtFormatErr" before any
// table of 256^3 nodes is made.
TEST(ZtICCToolsDWSTest, GridBeyond255PointsIsRefused) {
  zttest::TempFolder folder;
  std::string zeros(2 * (256L * 256 * 256 - 1), ' ');
  for (size_t i = 0; i < zeros.size(); i += 2) zeros[i] = '0';
  const std::string path = folder.WriteFile("big.dws", zeros);
  EXPECT_ZT_ERROR(DWS2ICCProfile(Spec(path), ZtSpace::RGB), ZtErr::FormatErr);
  EXPECT_ZT_ERROR(DWS2ICCProfile(Spec(folder.Path("missing.dws")), ZtSpace::RGB), ZtErr::FileNotOpen);
}

TEST(ZtICCToolsDWSTest, TokensUnpackAndLandOnTheirNodes) {
  zttest::TempFolder folder;
  // Eight tokens for a grid of 2: token k has channel indices (k mod 2,
  // k div 2 mod 2, k div 4), the table's node runs with the last fastest.
  const std::string text =
      "1073741823 junk 99999999999999999999 -1\n"
      "1048576 1024 1 1074790400\n";
  const std::string path = folder.WriteFile("codes.dws", text);
  const struct {
    unsigned long type;
    ZtVector all;  // what 1073741823 reads as, normalised (the table holds at most 1)
  } types[] = {{ZtSpace::Lab, ZtVector(3, 0, 1.0, 1023 / 1024.0, 1023 / 1024.0)},
               {ZtSpace::RGB, ZtVector(3, 0, 1.0, 1.0, 1.0)}};
  for (const auto& t : types) {
    SCOPED_TRACE(t.type);
    Link link{DWS2ICCProfile(Spec(path), t.type)};
    ZtICCLutTag* table = link.Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(link.p->GetPCS(), t.type);
    const double c1 = t.type == ZtSpace::Lab ? 1020 : 1023, c23 = t.type == ZtSpace::Lab ? 1024 : 1023;
    // token: node
    const struct {
      int token;
      long node;
      ZtVector value;
    } cases[] = {
        {0, 0, t.all},
        {1, 4, ZtVector(3, 0, 0.0, 0.0, 0.0)},  // no number: 0
        {2, 2, t.all},                          // saturated at the largest long
        {3, 6, t.all},                          // -1: every bit
        {4, 1, ZtVector(3, 0, 1 / c1, 0.0, 0.0)},
        {5, 5, ZtVector(3, 0, 0.0, 1 / c23, 0.0)},
        {6, 3, ZtVector(3, 0, 0.0, 0.0, 1 / c23)},
        {7, 7, ZtVector(3, 0, 1 / c1, 0.0, 0.0)},  // bit 30 is beyond the codes
    };
    for (const auto& c : cases) {
      const ZtVector node = table->GetLutVector(c.node);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(node[k], std::min(1.0, c.value[k]), 1.0 / 65535)
            << "token " << c.token << " [" << k << "]";
    }
  }
}

// An RGB profile with a Lab PCS and a 17-point lut16 'A2B0'.
std::string WriteLabProfile(zttest::TempFolder& folder) {
  auto* profile = new ZtICCProfile();
  profile->Header()->deviceClass = ZtICCSig("mntr");
  profile->Header()->colorSpace = ZtICCSig("RGB ");
  profile->Header()->pcs = ZtICCSig("Lab ");
  ZtDefaultColorTrafo toLab(ZtSpace::RGB, ZtSpace::Lab);
  ZtSmartPtr<ZtICCLutTag> tag =
      ZtNewLut16Tag(ZtICCSig("A2B0"), 3, 3, 256, 256, 17, ZtSpace::RGB, ZtSpace::Lab);
  ZtFillLutGrid(*tag, {&toLab}, nullptr);
  profile->AddTag(tag);
  profile->AddDescriptionTag(ZtString("RGB to Lab"), 0);
  const std::string path = folder.Path("lab.icc");
  profile->WriteFile(Spec(path), ZtICCProfileBasic::kFormatKeep, 0, true);
  profile->Delete();
  return path;
}

TEST(ZtICCToolsDWSTest, ProfileToGridAndBackWithinOneCode) {
  zttest::TempFolder folder;
  const std::string profile = WriteLabProfile(folder), dws = folder.Path("lab.dws");
  ICC2DWS(Spec(profile), Spec(dws), 0, 0);
  const std::vector<unsigned long> written = Lines(dws);
  ASSERT_EQ(written.size(), 4913u);
  ICC2DWS(Spec(profile), Spec(dws), 0, 9);
  EXPECT_EQ(Lines(dws).size(), 729u);
  ICC2DWS(Spec(profile), Spec(dws), 0, 0);

  const std::string link = folder.Path("link.icc");
  DWS2ICC(Spec(dws), Spec(link), ZtSpace::Lab);
  cmsHPROFILE peer = cmsOpenProfileFromFile(link.c_str(), "r");
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(cmsGetPCS(peer), cmsSigLabData);
  char description[64] = {};
  cmsGetProfileInfoASCII(peer, cmsInfoDescription, "en", "US", description, sizeof description);
  EXPECT_STREQ(description, "link");  // the file's name, not "link.icc"
  cmsCloseProfile(peer);
  // Every tag reads, 'pseq' among them, and the link has what its class needs.
  EXPECT_EQ(zticc_test::LcmsTagProblems(link), "");
  EXPECT_EQ(zticc_test::MissingRequiredTags(link), "");

  // The link's table at the grid's nodes gives the same codes.
  auto* back = new ZtICCProfile();
  back->ReadFile(Spec(link), ZtICCProfileBasic::kReadAll);
  auto* table = ZtCastTo<ZtICCLutTag>(back->GetTag(ZtICCSig("A2B0"), true));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetGridSize(), 17);
  double worst = 0;
  for (long k = 0; k < 4913; ++k) {
    const long node = ((k % 17) * 17 + (k / 17) % 17) * 17 + k / 289;
    const ZtVector v = table->GetLutVector(node);
    const double codes[3] = {v[0] * 1020, v[1] * 1024, v[2] * 1024};
    const unsigned long w = written[static_cast<size_t>(k)];
    const double expected[3] = {double(w >> 20 & 1023), double(w >> 10 & 1023), double(w & 1023)};
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(codes[c] - expected[c]));
  }
  EXPECT_LE(worst, 1.0);
  back->Delete();
}

// sRGB.icc, a matrix profile: a grid of 33 written as Lab on the 1023
// scale, each line within one code of lcms2's Lab of the node.
TEST(ZtICCToolsDWSTest, MatrixProfileGridMatchesLcms2) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  zttest::TempFolder folder;
  const std::string dws = folder.Path("srgb.dws");
  ICC2DWS(Spec(kSRGB), Spec(dws), 0, 0);
  const std::vector<unsigned long> written = Lines(dws);
  ASSERT_EQ(written.size(), 35937u);
  cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
  ASSERT_NE(toLab, nullptr);
  double worst = 0;
  for (long k = 0; k < 35937; ++k) {
    const double rgb[3] = {(k % 33) / 32.0, (k / 33 % 33) / 32.0, (k / 1089) / 32.0};
    cmsCIELab out;
    cmsDoTransform(toLab, rgb, &out, 1);
    const double expected[3] = {out.L / 100 * 1023, (out.a + 128) / 256 * 1023, (out.b + 128) / 256 * 1023};
    const unsigned long w = written[static_cast<size_t>(k)];
    const double codes[3] = {double(w >> 20 & 1023), double(w >> 10 & 1023), double(w & 1023)};
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(codes[c] - std::min(1023.0, expected[c])));
  }
  EXPECT_LE(worst, 1.0);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
}

}  // namespace zticctoolsdws_test
