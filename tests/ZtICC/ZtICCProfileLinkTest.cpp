// Device links sampled from transforms: a link of two of Debian's profiles
// beside lcms2's own link of the pair, read back by lcms2, transicc and our
// reader; the 'psid' records of the source profiles.

#include "ZtICC/ZtICCProfileLink.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCSequenceTag.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtTestKit.h"

namespace zticcprofilelink_test {

const char kSRGB[] = "/usr/share/color/icc/sRGB.icc";
const char kAdobe[] = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

template <class T>
struct Released {
  T* object;
  ~Released() {
    if (object) object->Delete();
  }
};

ZtICCProfile* ReadProfile(const std::string& path) {
  auto* profile = new ZtICCProfile();
  profile->ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
  return profile;
}

// sRGB to Adobe RGB through the two profiles, relative colorimetric.
ZtTrafoList* ProfileChain(ZtICCProfile& source, ZtICCProfile& destination) {
  return new ZtTrafoList(source.GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), destination.GetPCS2DCSTrafo(1),
                         nullptr, nullptr, nullptr, nullptr, true);
}

std::vector<std::array<double, 3>> Samples() {
  std::vector<std::array<double, 3>> samples;
  for (int i = 0; i < 9 * 9 * 9; ++i) samples.push_back({(i / 81) / 8.0, (i / 9 % 9) / 8.0, (i % 9) / 8.0});
  return samples;
}

TEST(ZtICCProfileLinkTest, LinkOfTwoProfilesMatchesLinkicc) {
  if (!std::filesystem::exists(kSRGB) || !std::filesystem::exists(kAdobe))
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  zttest::TempFolder folder;
  const std::string ours = folder.Path("ours.icc"), peer = folder.Path("peer.icc");
  {
    Released<ZtICCProfile> source{ReadProfile(kSRGB)}, destination{ReadProfile(kAdobe)};
    Released<ZtTrafoList> chain{ProfileChain(*source.object, *destination.object)};
    Released<ZtICCProfileLink> link{new ZtICCProfileLink()};
    link.object->Fill(*chain.object, 256, 256, 17, nullptr);
    link.object->AddDescriptionTag(ZtString("sRGB to Adobe RGB"), 0);
    link.object->AddProfileSequenceIdentifierTag(source.object, nullptr, destination.object);
    EXPECT_EQ(link.object->GetDeviceClass(), ZtICCSig("link"));
    EXPECT_EQ(link.object->GetDCS(), ZtICCSig("RGB "));
    EXPECT_EQ(link.object->GetPCS(), ZtICCSig("RGB "));
    link.object->WriteFile(ZtFileSpec(zttest::Text(ours)), ZtICCProfileBasic::kFormatKeep, 0, true);
  }
  const zttest::ToolResult made = zttest::RunTool({"linkicc", "-t", "1", "-o", peer, kSRGB, kAdobe}, "", 60);
  if (!made.started) ZT_SKIP_WITHOUT_TOOL() << "liblcms2-utils is not installed";
  ASSERT_EQ(made.exitCode, 0);

  cmsHPROFILE ourLink = cmsOpenProfileFromFile(ours.c_str(), "r");
  cmsHPROFILE peerLink = cmsOpenProfileFromFile(peer.c_str(), "r");
  cmsHPROFILE adobe = cmsOpenProfileFromFile(kAdobe, "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  ASSERT_NE(ourLink, nullptr);
  ASSERT_NE(peerLink, nullptr);
  ASSERT_NE(adobe, nullptr);
  EXPECT_EQ(cmsGetDeviceClass(ourLink), cmsSigLinkClass);
  for (cmsInt32Number i = 0; i < cmsGetTagCount(ourLink); ++i) {
    const cmsTagSignature signature = cmsGetTagSignature(ourLink, i);
    EXPECT_NE(cmsReadTag(ourLink, signature), nullptr) << std::hex << signature;
  }
  EXPECT_NE(cmsReadTag(ourLink, cmsSigProfileSequenceIdTag), nullptr);
  cmsHTRANSFORM throughOurs = cmsCreateTransform(ourLink, TYPE_RGB_DBL, nullptr, TYPE_RGB_DBL,
                                                 INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
  cmsHTRANSFORM throughPeer = cmsCreateTransform(peerLink, TYPE_RGB_DBL, nullptr, TYPE_RGB_DBL,
                                                 INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
  cmsHTRANSFORM toLab = cmsCreateTransform(adobe, TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  ASSERT_NE(throughOurs, nullptr);
  ASSERT_NE(throughPeer, nullptr);
  ASSERT_NE(toLab, nullptr);
  double largest = 0;
  for (const auto& rgb : Samples()) {
    double a[3], b[3];
    cmsDoTransform(throughOurs, rgb.data(), a, 1);
    cmsDoTransform(throughPeer, rgb.data(), b, 1);
    cmsCIELab labA, labB;
    cmsDoTransform(toLab, a, &labA, 1);
    cmsDoTransform(toLab, b, &labB, 1);
    largest = std::max(largest, cmsCIE2000DeltaE(&labA, &labB, 1, 1, 1));
  }
  std::printf("  our link against linkicc's, 9^3 samples, dE2000 largest %.4f (target <= 0.5)\n", largest);
  EXPECT_LE(largest, 0.5);

  // transicc reads our link and gives what lcms2's API gives.
  const zttest::ToolResult read = zttest::RunTool({"transicc", "-n", "-l", ours}, "128 64 32\n", 60);
  ASSERT_EQ(read.exitCode, 0);
  std::istringstream numbers(read.out);
  double r = -1, g = -1, b = -1;
  numbers >> r >> g >> b;
  const double in[3] = {128 / 255.0, 64 / 255.0, 32 / 255.0};
  double expected[3];
  cmsDoTransform(throughOurs, in, expected, 1);
  EXPECT_NEAR(r, expected[0] * 255, 0.05);
  EXPECT_NEAR(g, expected[1] * 255, 0.05);
  EXPECT_NEAR(b, expected[2] * 255, 0.05);

  cmsDeleteTransform(throughOurs);
  cmsDeleteTransform(throughPeer);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(ourLink);
  cmsCloseProfile(peerLink);
  cmsCloseProfile(adobe);
  cmsCloseProfile(lab);

  // Our reader gives back the table and the sequence.
  Released<ZtICCProfile> reread{ReadProfile(ours)};
  auto* table = ZtCastTo<ZtICCLutTag>(reread.object->GetTag(ZtICCSig("A2B0"), true));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetGridSize(), 17);
  auto* sequence = ZtCastTo<ZtICCSequenceIdentifierTag>(reread.object->GetTag(ZtICCSig("psid"), true));
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->GetProfileCount(), 2);
}

// The grid holds the transform at its nodes; the tables are the identity.
TEST(ZtICCProfileLinkTest, FillSamplesTheTransformAtTheNodes) {
  Released<ZtICCProfileLink> link{new ZtICCProfileLink()};
  ZtDefaultColorTrafo toLab(ZtSpace::RGB, ZtSpace::Lab);
  link.object->Fill(toLab, 256, 256, 5, nullptr);
  EXPECT_EQ(link.object->GetPCS(), ZtICCSig("Lab "));
  auto* table = ZtCastTo<ZtICCLutTag>(link.object->GetTag(ZtICCSig("A2B0"), true));
  ASSERT_NE(table, nullptr);
  // Node (4, 2, 0) is RGB (255, 127.5, 0).
  const ZtVector expected = toLab.Transform(ZtVector(3, ZtSpace::RGB, 255.0, 127.5, 0.0));
  const ZtVector node = table->GetLutVector(4 * 25 + 2 * 5);
  EXPECT_NEAR(node[0] * 100, expected[0], 0.01);
  EXPECT_NEAR(node[1] * 256 - 128, expected[1], 0.01);
  EXPECT_NEAR(table->GetInTable(2)[77], 77 / 255.0, 1e-4);
  // A grid the table cannot hold: its "ZtArgErr", no tag.
  Released<ZtICCProfileLink> empty{new ZtICCProfileLink()};
  EXPECT_ZT_ERROR(empty.object->Fill(toLab, 256, 256, 1, nullptr), ZtErr::ArgErr);
  EXPECT_EQ(empty.object->GetTagCount(), 0);
}

TEST(ZtICCProfileLinkTest, SequenceIdentifierNamesOnlyExistingFiles) {
  zttest::TempFolder folder;
  const std::string existing = folder.Path("first.icc");
  zttest::WriteFile(existing, "not read, only named");
  Released<ZtICCProfileLink> link{new ZtICCProfileLink()};
  link.object->AddProfileSequenceIdentifierTagNames(zttest::Text(folder.Path("missing.icc")),
                                                    zttest::Text(existing), ZtString());
  auto* tag = ZtCastTo<ZtICCSequenceIdentifierTag>(link.object->GetTag(ZtICCSig("psid"), true));
  ASSERT_NE(tag, nullptr);
  ASSERT_EQ(tag->GetProfileCount(), 1);
  EXPECT_EQ(zttest::Bytes(tag->GetProfileDesc(0)->GetText()), "first.icc");

  Released<ZtICCProfileLink> none{new ZtICCProfileLink()};
  none.object->AddProfileSequenceIdentifierTagNames(zttest::Text(folder.Path("a.icc")),
                                                    zttest::Text(folder.Path("b.icc")), ZtString());
  none.object->AddProfileSequenceIdentifierTag(nullptr, nullptr, nullptr);
  EXPECT_EQ(none.object->GetTagCount(), 0);
}

TEST(ZtICCProfileLinkTest, DeviceLinkFromATransformLinearisesOnlyBetweenEqualDeviceSpaces) {
  ZtDefaultColorTrafo rgbToRgb(ZtSpace::RGB, ZtSpace::RGB);
  ZtDefaultColorTrafo rgbToCmyk(ZtSpace::RGB, ZtSpace::CMYK);
  for (const bool linearize : {false, true}) {
    Released<ZtICCDeviceProfileLink> same{new ZtICCDeviceProfileLink()};
    same.object->Fill(rgbToRgb, 9, linearize, nullptr);
    auto* table = ZtCastTo<ZtICCLutTag>(same.object->GetTag(ZtICCSig("A2B0"), true));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetGridSize(), 9);
    EXPECT_EQ(same.object->GetDeviceClass(), ZtICCSig("link"));
    Released<ZtICCDeviceProfileLink> other{new ZtICCDeviceProfileLink()};
    other.object->Fill(rgbToCmyk, 9, linearize, nullptr);
    EXPECT_EQ(other.object->GetPCS(), ZtICCSig("CMYK"));
    auto* cmyk = ZtCastTo<ZtICCLutTag>(other.object->GetTag(ZtICCSig("A2B0"), true));
    ASSERT_NE(cmyk, nullptr);
    EXPECT_EQ(cmyk->GetOutDim(), 4);
    // RGB to CMYK is not linearised: its output tables stay the identity.
    EXPECT_NEAR(cmyk->GetOutTable(0)[100], 100 / 255.0, 1e-4);
  }
  // The matrix form needs a model of the pairs the system does not have.
  Released<ZtICCDeviceProfileLink> pairs{new ZtICCDeviceProfileLink()};
  ZtMatrix src(3, 2, ZtSpace::RGB), dst(3, 2, ZtSpace::RGB), shorter(3, 1, ZtSpace::RGB);
  EXPECT_ZT_ERROR(pairs.object->Fill(src, shorter, nullptr, 9, false, nullptr), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(pairs.object->Fill(src, dst, nullptr, 9, false, nullptr), ZtErr::UndefProc);
  EXPECT_EQ(pairs.object->GetTagCount(), 0);
}

}  // namespace zticcprofilelink_test
