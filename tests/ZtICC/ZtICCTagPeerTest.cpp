// lcms2 against our numeric and curve tags: it reads back what we write, and
// reads the tags of Debian's profiles as we do.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"
#include "support/ZtTestKit.h"

namespace zticctagpeer_test {

using zticc_test::Be16;
using zticc_test::Be32;
using zticc_test::Contents;

constexpr double kFixedStep = 1.0 / 65536;

std::string Written(ZtICCProfileBasic& profile) {
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  profile.WriteStream(out, 0, 0, false);
  return Contents(out);
}

// A 'vcgt' table body: 3 channels of 4 two-byte entries.
std::string GammaTableBody(const std::vector<uint16_t>& entries) {
  std::string body = Be32(0) + Be16(3) + Be16(static_cast<uint16_t>(entries.size() / 3)) + Be16(2);
  for (uint16_t e : entries) body += Be16(e);
  return body;
}

template <class Tag>
void Add(ZtICCProfile& profile, Tag* tag) {
  profile.AddTag(tag);
  tag->Delete();
}

TEST(ZtICCTagPeerTest, Lcms2ReadsBackTheTagsWeWrite) {
  ZtICCProfile* profile = new ZtICCProfile();
  profile->AddDescriptionTag("peer", 0);
  profile->AddColorantTag(ZtICCSig("wtpt"), ZtVector(3, ZtSpace::XYZ, 95.05, 100.0, 108.9));
  ZtChromaticAdaptationTag* chad = new ZtChromaticAdaptationTag(ZtICCSig("chad"));
  const double bradford[9] = {1.0479, 0.0229, -0.0502, 0.0296, 0.9904, -0.0171, -0.0092, 0.0151, 0.7519};
  ZtMatrix matrix(3, 3);
  for (int i = 0; i < 9; ++i) matrix(i / 3, i % 3) = bradford[i];
  chad->SetMatrix(matrix);
  Add(*profile, chad);
  profile->AddCurveTag(ZtICCSig("rTRC"), ZtVector(5, 0, 0.0, 0.1, 0.3, 0.6, 1.0));
  profile->AddCurveTag(ZtICCSig("gTRC"), ZtVector(1, 0, 2.2));
  ZtICCParametricCurveTag* para = new ZtICCParametricCurveTag(ZtICCSig("bTRC"));
  const double srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  para->SetParams(3, ZtVector(5, 0, srgb));
  Add(*profile, para);
  const std::vector<uint16_t> entries = {0, 100, 40000, 65535, 0, 200, 30000, 65535, 5, 300, 20000, 65000};
  ZtICCGammaTag* vcgt = new ZtICCGammaTag(ZtICCSig("vcgt"));
  const std::string body = GammaTableBody(entries);
  vcgt->SetData(body.data(), static_cast<unsigned long>(body.size()), kBigEndian);
  Add(*profile, vcgt);

  const std::string bytes = Written(*profile);
  profile->Delete();
  cmsHPROFILE peer = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  ASSERT_NE(peer, nullptr);

  const cmsCIEXYZ* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(peer, cmsSigMediaWhitePointTag));
  ASSERT_NE(white, nullptr);
  EXPECT_NEAR(white->X, 0.9505, kFixedStep);
  EXPECT_NEAR(white->Y, 1.0, kFixedStep);
  EXPECT_NEAR(white->Z, 1.089, kFixedStep);

  const double* adaptation = static_cast<const double*>(cmsReadTag(peer, cmsSigChromaticAdaptationTag));
  ASSERT_NE(adaptation, nullptr);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(adaptation[i], bradford[i], kFixedStep) << i;

  const cmsToneCurve* table = static_cast<const cmsToneCurve*>(cmsReadTag(peer, cmsSigRedTRCTag));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(cmsGetToneCurveEstimatedTableEntries(table), 5u);
  const uint16_t expectedTable[5] = {0, 6554, 19661, 39321, 65535};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cmsGetToneCurveEstimatedTable(table)[i], expectedTable[i]) << i;

  const cmsToneCurve* gamma = static_cast<const cmsToneCurve*>(cmsReadTag(peer, cmsSigGreenTRCTag));
  ASSERT_NE(gamma, nullptr);
  EXPECT_EQ(cmsGetToneCurveParametricType(gamma), 1);
  EXPECT_DOUBLE_EQ(cmsGetToneCurveParams(gamma)[0], 2.19921875);

  const cmsToneCurve* parametric = static_cast<const cmsToneCurve*>(cmsReadTag(peer, cmsSigBlueTRCTag));
  ASSERT_NE(parametric, nullptr);
  EXPECT_EQ(cmsGetToneCurveParametricType(parametric), 4);  // lcms2 counts from 1
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(cmsGetToneCurveParams(parametric)[i], srgb[i], kFixedStep) << i;

  cmsToneCurve* const* video = static_cast<cmsToneCurve* const*>(cmsReadTag(peer, cmsSigVcgtTag));
  ASSERT_NE(video, nullptr);
  for (int channel = 0; channel < 3; ++channel) {
    for (int i = 0; i < 4; ++i) {
      const double x = i / 3.0;
      EXPECT_NEAR(cmsEvalToneCurveFloat(video[channel], static_cast<cmsFloat32Number>(x)),
                  entries[channel * 4 + i] / 65535.0, 1e-4)
          << channel << " " << i;
    }
  }
  cmsCloseProfile(peer);
}

std::vector<std::string> MatrixTRCProfiles() {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator("/usr/share/color/icc", error)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".icc" && extension != ".ICM")) continue;
    ZtICCProfile* profile = new ZtICCProfile();
    profile->ReadFile(ZtFileSpec(zttest::Text(entry.path().string())), ZtICCProfileBasic::kReadAll);
    if (profile->GetTag(ZtICCSig("rTRC"), true) && profile->GetTag(ZtICCSig("rXYZ"), true))
      paths.push_back(entry.path());
    profile->Delete();
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Every XYZ and tone-curve tag of the Debian matrix/TRC profiles reads as
// lcms2 reads it: XYZ numbers exactly, curves within 2e-4 over [0, 1]
// (lcms2 evaluates tables on a 16-bit input grid, which shows on the steep
// Cineon curves).
TEST(ZtICCTagPeerTest, DebianMatrixTRCTagsReadAsLcms2ReadsThem) {
  const std::vector<std::string> paths = MatrixTRCProfiles();
  if (paths.empty()) GTEST_SKIP() << "no matrix/TRC profiles installed";
  EXPECT_GE(paths.size(), 10u);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ZtICCProfile* profile = new ZtICCProfile();
    profile->ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
    cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(peer, nullptr);
    for (const char* name : {"rXYZ", "gXYZ", "bXYZ", "wtpt", "bkpt", "lumi"}) {
      ZtICCXYZTag* tag = ZtCastTo<ZtICCXYZTag>(profile->GetTag(zttest::Text(name).ToSig(), true));
      if (!tag) continue;
      const cmsCIEXYZ* theirs =
          static_cast<const cmsCIEXYZ*>(cmsReadTag(peer, static_cast<cmsTagSignature>(tag->GetSignature())));
      ASSERT_NE(theirs, nullptr) << name;
      const ZtVector ours = tag->GetColor();
      EXPECT_DOUBLE_EQ(ours[0], theirs->X) << name;
      EXPECT_DOUBLE_EQ(ours[1], theirs->Y) << name;
      EXPECT_DOUBLE_EQ(ours[2], theirs->Z) << name;
    }
    for (const char* name : {"rTRC", "gTRC", "bTRC"}) {
      ZtCurveLinearization ours;
      profile->InitCurveLinearizationFromTag(ours, zttest::Text(name).ToSig());
      const cmsToneCurve* theirs = static_cast<const cmsToneCurve*>(
          cmsReadTag(peer, static_cast<cmsTagSignature>(zttest::Text(name).ToSig())));
      ASSERT_NE(theirs, nullptr) << name;
      for (int i = 0; i <= 256; ++i) {
        const double x = i / 256.0;
        EXPECT_NEAR(ours.Linearize(x), cmsEvalToneCurveFloat(theirs, static_cast<cmsFloat32Number>(x)), 2e-4)
            << name << " at " << x;
      }
    }
    cmsCloseProfile(peer);
    profile->Delete();
  }
}

// The matrix/TRC inputs of our display model (colorants and the RGB
// linearization read from the tags), composed as the model composes them,
// give lcms2's relative colorimetric RGB to XYZ on a 17^3 grid within 1e-3.
TEST(ZtICCTagPeerTest, ColorantsAndTRCsGiveLcms2RelativeXYZ) {
  const std::vector<std::string> paths = MatrixTRCProfiles();
  if (paths.empty()) GTEST_SKIP() << "no matrix/TRC profiles installed";
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ZtICCProfile* profile = new ZtICCProfile();
    profile->ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
    ZtVector colorants[3];
    profile->GetColorants(colorants[0], colorants[1], colorants[2]);
    ZtColorLinearization curves(ZtSpace::RGB);
    profile->InitRGBTRCTrafo(curves);
    profile->Delete();

    cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
    cmsHTRANSFORM transform =
        cmsCreateTransform(peer, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(transform, nullptr);
    double worst = 0.0;
    for (int r = 0; r < 17; ++r) {
      for (int g = 0; g < 17; ++g) {
        for (int b = 0; b < 17; ++b) {
          const double rgb[3] = {r / 16.0, g / 16.0, b / 16.0};
          double theirs[3];
          cmsDoTransform(transform, rgb, theirs, 1);
          const ZtVector linear =
              curves.Linearize(ZtVector(3, ZtSpace::RGB, rgb[0] * 255.0, rgb[1] * 255.0, rgb[2] * 255.0));
          for (int k = 0; k < 3; ++k) {
            double ours = 0.0;
            for (int c = 0; c < 3; ++c) ours += linear[c] / 255.0 * colorants[c][k] / 100.0;
            worst = std::max(worst, std::abs(ours - theirs[k]));
          }
        }
      }
    }
    EXPECT_LT(worst, 1e-3);
    cmsDeleteTransform(transform);
    cmsCloseProfile(peer);
  }
  cmsCloseProfile(xyz);
}

// 'vcgt' elements pass through reading and writing byte for byte, in the
// table form of colord's Bluish.icc and in a formula form.
TEST(ZtICCTagPeerTest, GammaTagBytesRoundTripInBothForms) {
  std::string formula = Be32(1);
  for (int i = 0; i < 9; ++i) formula += Be32(static_cast<uint32_t>(0x00010000 + i * 0x1234));
  std::vector<std::string> bodies = {GammaTableBody({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), formula};
  const std::string bluish = "/usr/share/color/icc/colord/Bluish.icc";
  if (std::filesystem::exists(bluish)) {
    ZtICCProfile* profile = new ZtICCProfile();
    profile->ReadFile(ZtFileSpec(zttest::Text(bluish)), ZtICCProfileBasic::kReadAll);
    ZtICCTag* tag = profile->GetTag(ZtICCSig("vcgt"), true);
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(tag->GetTypeName(), "ZtICCGammaTag");
    bodies.push_back(zticc_test::FileData(*tag));
    profile->Delete();
  }
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body.size());
    ZtICCGammaTag* tag = zticc_test::ReadTag<ZtICCGammaTag>(ZtICCSig("vcgt"), body, ZtICCSig("vcgt"));
    tag->SwapData();
    tag->SwapData();
    std::string padded = body;
    padded.resize((body.size() + 3) / 4 * 4, '\0');
    EXPECT_EQ(zticc_test::Element(*tag), Be32(ZtICCSig("vcgt")) + std::string(4, '\0') + padded);
    tag->Delete();
  }
}

// XYZ on the scale Y = 1 and RGB on 0..1, as lcms2's double formats hold them.
ZtVector OursToPCS(ZtTrafo& trafo, const double rgb[3]) {
  ZtVector xyz = trafo.Transform(ZtVector(3, ZtSpace::RGB, rgb[0] * 255.0, rgb[1] * 255.0, rgb[2] * 255.0));
  EXPECT_EQ(xyz.GetType(), ZtSpace::XYZ);
  for (int k = 0; k < 3; ++k) xyz[k] /= 100.0;
  return xyz;
}

ZtVector OursToDevice(ZtTrafo& trafo, const double xyz[3]) {
  ZtVector rgb = trafo.Transform(ZtVector(3, ZtSpace::XYZ, xyz[0] * 100.0, xyz[1] * 100.0, xyz[2] * 100.0));
  EXPECT_EQ(rgb.GetType(), ZtSpace::RGB);
  for (int k = 0; k < 3; ++k) rgb[k] /= 255.0;
  return rgb;
}

struct PeerWorst {
  double toPCS = 0.0;
  double toDevice = 0.0;
};

// Our transforms of a rendering against lcms2's double-precision transforms
// of an intent on a 17^3 RGB grid; the device direction is fed lcms2's XYZ
// of each grid colour, kept to colours whose every channel lies in 0.02..0.98
// (the curves' ends are flat for some profiles, and clipping differs there).
PeerWorst CompareWithLcms2(const std::string& path, int rendering, int peerIntent) {
  ZtICCProfile* profile = new ZtICCProfile();
  profile->ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
  ZtTrafo* toPCS = profile->GetDCS2PCSTrafo(rendering, ZtICCProfile::kUnsampled);
  ZtTrafo* toDevice = profile->GetPCS2DCSTrafo(rendering);
  profile->Delete();

  cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsHTRANSFORM forward = cmsCreateTransform(peer, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, peerIntent, 0);
  cmsHTRANSFORM backward = cmsCreateTransform(xyz, TYPE_XYZ_DBL, peer, TYPE_RGB_DBL, peerIntent, 0);
  PeerWorst worst;
  EXPECT_NE(forward, nullptr);
  EXPECT_NE(backward, nullptr);
  for (int i = 0; forward && backward && i < 17 * 17 * 17; ++i) {
    const double rgb[3] = {(i / 289) / 16.0, (i / 17 % 17) / 16.0, (i % 17) / 16.0};
    double theirXYZ[3], theirRGB[3];
    cmsDoTransform(forward, rgb, theirXYZ, 1);
    cmsDoTransform(backward, theirXYZ, theirRGB, 1);
    const ZtVector ourXYZ = OursToPCS(*toPCS, rgb);
    for (int k = 0; k < 3; ++k) worst.toPCS = std::max(worst.toPCS, std::abs(ourXYZ[k] - theirXYZ[k]));
    if (*std::min_element(theirRGB, theirRGB + 3) < 0.02 || *std::max_element(theirRGB, theirRGB + 3) > 0.98)
      continue;
    const ZtVector ourRGB = OursToDevice(*toDevice, theirXYZ);
    for (int k = 0; k < 3; ++k) worst.toDevice = std::max(worst.toDevice, std::abs(ourRGB[k] - theirRGB[k]));
  }
  if (forward) cmsDeleteTransform(forward);
  if (backward) cmsDeleteTransform(backward);
  cmsCloseProfile(xyz);
  cmsCloseProfile(peer);
  toPCS->Delete();
  toDevice->Delete();
  return worst;
}

// The matrix/TRC chains of every Debian matrix/TRC profile give lcms2's
// relative colorimetric results: XYZ within 2e-3 (Y = 1; most agree within
// 1e-7, CIE-RGB and NTSC-RGB differ by 1.25e-3 where the model clips XYZ
// below 0) and RGB within 2e-3 (0..1). The Cineon curves are flat in their
// toe, where any of many RGB values is a right answer, so their device
// direction is left out; so is Ghostscript's e-sRGB profile (installed with
// openbox's libraries), whose curves hold 0 in their first 768 of 2048
// entries, so that any RGB up to 0.375 gives black (lcms2 and we differ by
// 0.3747 there).
TEST(ZtICCTagPeerTest, MatrixTRCChainsGiveLcms2RelativeColorimetric) {
  const std::vector<std::string> paths = MatrixTRCProfiles();
  if (paths.empty()) GTEST_SKIP() << "no matrix/TRC profiles installed";
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const PeerWorst worst = CompareWithLcms2(path, 1, INTENT_RELATIVE_COLORIMETRIC);
    EXPECT_LT(worst.toPCS, 2e-3);
    if (path.find("Cineon") == std::string::npos && path.find("esrgb") == std::string::npos) {
      EXPECT_LT(worst.toDevice, 2e-3);
    }
  }
}

// Display profiles: intents 0, 1 and 2 use the one matrix/TRC chain, and the
// absolute intent gives the same colours, since a display's white for
// transforms is D50.
TEST(ZtICCTagPeerTest, DisplayProfileGivesOneChainForAllIntents) {
  const std::string path = "/usr/share/color/icc/colord/sRGB.icc";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "colord-data is not installed";
  const PeerWorst relative = CompareWithLcms2(path, 1, INTENT_RELATIVE_COLORIMETRIC);
  for (int intent : {0, 2, 3}) {
    SCOPED_TRACE(intent);
    const PeerWorst other = CompareWithLcms2(path, intent, INTENT_RELATIVE_COLORIMETRIC);
    EXPECT_EQ(other.toPCS, relative.toPCS);
    EXPECT_EQ(other.toDevice, relative.toDevice);
  }
}

// The absolute intent of a device profile that is not a display (sRGB.icc
// of icc-profiles-free relabelled as an input profile, media white D65)
// scales by the media white as lcms2's absolute colorimetric does.
TEST(ZtICCTagPeerTest, AbsoluteIntentOfAnInputProfileGivesLcms2AbsoluteColorimetric) {
  const std::string source = "/usr/share/color/icc/sRGB.icc";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "icc-profiles-free is not installed";
  zttest::TempFolder folder;
  std::string bytes = zttest::ReadFile(source);
  bytes.replace(12, 4, "scnr");
  const std::string path = folder.Path("input.icc");
  zttest::WriteFile(path, bytes);
  const PeerWorst absolute = CompareWithLcms2(path, 3, INTENT_ABSOLUTE_COLORIMETRIC);
  EXPECT_LT(absolute.toPCS, 1e-4);
  EXPECT_LT(absolute.toDevice, 1e-4);
  // And it differs from relative there: the white is not D50.
  const PeerWorst mixed = CompareWithLcms2(path, 3, INTENT_RELATIVE_COLORIMETRIC);
  EXPECT_GT(mixed.toPCS, 1e-2);
}

}  // namespace zticctagpeer_test
