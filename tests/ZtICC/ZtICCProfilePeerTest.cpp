// lcms2 against our profile transforms: Debian's profiles and version 4
// profiles lcms2 writes, taken to Lab relative colorimetrically by both; the
// black points of black point compensation against lcms2's detection; the
// transform from the profiling data of a 'targ' lcms2 writes.

#include <lcms2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ZtCharts/ZtMCChannelInfo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCDeviceGrid.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafo.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtFigures.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtTestKit.h"

namespace zticcprofilepeer_test {

constexpr const char* kIcc = "/usr/share/color/icc/";
constexpr const char* kColord = "/usr/share/color/icc/colord/";
constexpr const char* kGhostscript = "/usr/share/color/icc/ghostscript/";

struct LcmsProfile {
  explicit LcmsProfile(cmsHPROFILE p) : h(p) {}
  ~LcmsProfile() {
    if (h) cmsCloseProfile(h);
  }
  LcmsProfile(const LcmsProfile&) = delete;
  LcmsProfile& operator=(const LcmsProfile&) = delete;
  cmsHPROFILE h;
};

struct OurProfile {
  explicit OurProfile(const std::string& path)
      : p(ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(path.c_str())))) {}
  ~OurProfile() { p->Delete(); }
  OurProfile(const OurProfile&) = delete;
  OurProfile& operator=(const OurProfile&) = delete;
  ZtICCProfile* operator->() const { return p; }
  ZtICCProfile* p;
};

struct OwnedTrafo {
  explicit OwnedTrafo(ZtTrafo* trafo) : t(trafo) {}
  ~OwnedTrafo() {
    if (t) t->Delete();
  }
  OwnedTrafo(const OwnedTrafo&) = delete;
  OwnedTrafo& operator=(const OwnedTrafo&) = delete;
  ZtTrafo* t;
};

double DeltaE2000(const ZtVector& a, const ZtVector& b) {
  const cmsCIELab la = {a[0], a[1], a[2]};
  const cmsCIELab lb = {b[0], b[1], b[2]};
  return cmsCIE2000DeltaE(&la, &lb, 1, 1, 1);
}

// Device colours of the type: the 17-point grid (9 points for four channels)
// and random colours, on the type's own scale.
std::vector<ZtVector> DeviceSamples(unsigned long type, int randomCount) {
  const int dim = ZtColorType::GetDim(type);
  std::vector<ZtVector> samples = zticc_test::DeviceGrid(type, dim > 3 ? 9 : 17);
  std::mt19937 random(58);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int k = 0; k < randomCount; ++k) {
    ZtVector v(dim, type);
    for (int c = 0; c < dim; ++c) {
      const double lo = ZtColorType::GetMinValue(type, c), hi = ZtColorType::GetMaxValue(type, c);
      v[c] = lo + (hi - lo) * unit(random);
    }
    samples.push_back(v);
  }
  return samples;
}

// The largest ΔE2000 between our relative device-to-Lab transform and
// lcms2's over the samples.
double WorstDeviceToLab(const std::string& path, int intent) {
  OurProfile ours(path);
  LcmsProfile theirs(cmsOpenProfileFromFile(path.c_str(), "r"));
  LcmsProfile lab(cmsCreateLab4Profile(cmsD50_xyY()));
  zttest::LcmsTrafo peer(theirs.h, lab.h, intent, false);
  EXPECT_TRUE(peer.Ready()) << path;
  if (!peer.Ready()) return 1e9;
  OwnedTrafo trafo(ours->GetDCS2PCSTrafo(intent, ZtICCProfile::kUnsampled));
  double worst = 0.0;
  for (const ZtVector& device : DeviceSamples(peer.GetSrcType(), 500)) {
    const ZtVector mine = ZtColorConversion(ZtSpace::Lab, trafo.t->Transform(device));
    worst = std::max(worst, DeltaE2000(mine, peer.Transform(device)));
  }
  return worst;
}

bool Exists(const std::string& path) {
  return std::filesystem::exists(path);
}

TEST(ZtICCProfilePeerTest, DeviceToLabAgreesWithLcms2) {
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  struct Case {
    std::string path;
    double limit;
  };
  const std::string icc = kIcc, colord = kColord, gs = kGhostscript;
  const Case cases[] = {
      {icc + "sRGB.icc", 0.1},
      {icc + "compatibleWithAdobeRGB1998.icc", 0.1},
      {colord + "AdobeRGB1998.icc", 0.1},
      {colord + "BestRGB.icc", 0.1},
      {icc + "Gray.icc", 0.1},
      {icc + "Gray-CIE_L.icc", 0.1},
      {icc + "LCMSLABI.ICM", 0.5},
      {icc + "ITULab.icc", 0.5},
      {colord + "Bluish.icc", 0.5},
      {colord + "DonRGB4.icc", 0.1},
      {gs + "default_cmyk.icc", 0.5},
      {gs + "default_gray.icc", 0.1},
      {gs + "ps_gray.icc", 0.1},
      {gs + "lab.icc", 0.5},
      {gs + "esrgb.icc", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (!Exists(c.path)) {
      ZT_SKIP_WITHOUT_TOOL() << c.path << " (icc-profiles-free, colord-data, libgs-common)";
    }
    const double worst = WorstDeviceToLab(c.path, 1);
    std::printf("%-50s worst dE2000 %.4f\n", c.path.c_str(), worst);
    EXPECT_LE(worst, c.limit);
  }
}

// The media white of Debian's version 2 and version 4 profiles, D50 and
// D65 whites among them, as lcms2 reads it; for the version 4 display
// profiles 'wtpt' alone is D50 whatever the display's white.
TEST(ZtICCProfilePeerTest, MediaWhiteIsTheWhiteBeforeTheAdaptation) {
  struct Case {
    std::string path;
    double x, y;  // the white's chromaticity the profile is known for
  };
  const std::string icc = kIcc, colord = kColord, gs = kGhostscript;
  const Case cases[] = {
      {colord + "AdobeRGB1998.icc", 0.3127, 0.3290},   // v4, D65
      {colord + "sRGB.icc", 0.3127, 0.3290},           // v4, D65
      {colord + "ProPhotoRGB.icc", 0.3457, 0.3585},    // v4, D50, identity 'chad'
      {colord + "ColorMatchRGB.icc", 0.3457, 0.3585},  // v4, D50 ('chad' rounds)
      {icc + "sRGB.icc", 0.3127, 0.3290},              // v2, D65
      {icc + "compatibleWithAdobeRGB1998.icc", 0.3127, 0.3290},
      {gs + "esrgb.icc", 0.3457, 0.3585},    // v2, D50
      {gs + "ps_cmyk.icc", 0.3457, 0.3585},  // v4 printer without 'chad'
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (!Exists(c.path)) {
      ZT_SKIP_WITHOUT_TOOL() << c.path << " (icc-profiles-free, colord-data, libgs-common)";
    }
    LcmsProfile theirs(cmsOpenProfileFromFile(c.path.c_str(), "r"));
    ASSERT_NE(theirs.h, nullptr);
    const ZtVector expected = zttest::LcmsMediaWhite(theirs.h);
    const double sum = expected[0] + expected[1] + expected[2];
    EXPECT_NEAR(expected[0] / sum, c.x, 1.5e-3);
    EXPECT_NEAR(expected[1] / sum, c.y, 1.5e-3);
    OurProfile ours(c.path);
    const ZtVector white = ours->GetWhitePoint(false);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(white[i], expected[i], 2e-3) << i;
  }
}

// lcms2's float pipeline of an A2B tag; its XYZ comes on lcms2's float
// scale of the 16-bit encoding (1.0 is 65535 / 32768).
ZtVector EvalA2B(cmsHPROFILE profile, cmsTagSignature signature, const ZtVector& device) {
  auto* pipeline = static_cast<cmsPipeline*>(cmsReadTag(profile, signature));
  cmsFloat32Number in[4] = {0, 0, 0, 0}, out[3] = {0, 0, 0};
  for (int i = 0; i < device.GetDim(); ++i) {
    const double lo = ZtColorType::GetMinValue(device.GetType(), i);
    const double hi = ZtColorType::GetMaxValue(device.GetType(), i);
    in[i] = static_cast<cmsFloat32Number>((device[i] - lo) / (hi - lo));
  }
  cmsPipelineEvalFloat(in, out, pipeline);
  constexpr double kXYZScale = 100.0 * 65535.0 / 32768.0;
  return ZtVector(3, ZtSpace::XYZ, out[0] * kXYZScale, out[1] * kXYZScale, out[2] * kXYZScale);
}

// The version 4 perceptual black mapped to zero, channel by channel between
// the reference black (0.3357, 0.3479, 0.2869 on Y = 100, rounded in the
// encoding to the values below) and D50.
ZtVector FromICC4PerceptualBlack(const ZtVector& xyz) {
  const double black[3] = {0.336, 0.34731, 0.287};
  const double white[3] = {96.42, 100.0, 82.49};
  ZtVector r(3, ZtSpace::XYZ);
  for (int i = 0; i < 3; ++i) r[i] = (xyz[i] - black[i]) / (white[i] - black[i]) * white[i];
  return r;
}

// The 4-input table of ps_cmyk.icc (a 5-point lut16) is interpolated
// linearly along its last input by our ink method and along its first by
// lcms2: between the nodes the two part by up to 25 ΔE on so coarse a grid,
// on the nodes (where both give the node's value) they agree. The perceptual
// rendering moves the table's black from the reference black to zero; the
// relative one, which falls back to the same table, takes the table as it
// stands (its black, L* 0, is no reference black).
TEST(ZtICCProfilePeerTest, Version4PerceptualTablesMapTheirBlackToZero) {
  const std::string path = std::string(kGhostscript) + "ps_cmyk.icc";
  if (!Exists(path)) {
    ZT_SKIP_WITHOUT_TOOL() << path << " (libgs-common)";
  }
  OurProfile ours(path);
  ASSERT_TRUE(ours->IsVersion4());
  LcmsProfile theirs(cmsOpenProfileFromFile(path.c_str(), "r"));
  auto expectedOf = [&](const ZtVector& device, bool moved) {
    const ZtVector table = EvalA2B(theirs.h, cmsSigAToB0Tag, device);
    return ZtColorConversion(ZtSpace::Lab, moved ? FromICC4PerceptualBlack(table) : table);
  };
  auto worstOver = [&](ZtTrafo& trafo, const std::vector<ZtVector>& samples, bool moved) {
    double worst = 0.0;
    for (const ZtVector& device : samples) {
      const ZtVector expected = expectedOf(device, moved);
      worst = std::max(worst, DeltaE2000(ZtColorConversion(ZtSpace::Lab, trafo.Transform(device)), expected));
    }
    return worst;
  };
  std::vector<ZtVector> nodes, between;
  for (const ZtVector& v : DeviceSamples(ZtSpace::CMYK, 500)) {
    bool onNode = true;
    for (int c = 0; c < 4; ++c) onNode = onNode && std::fmod(v[c], 25.0) == 0.0;
    (onNode ? nodes : between).push_back(v);
  }
  for (int intent : {0, 1}) {
    const bool moved = intent == 0;
    OwnedTrafo trafo(ours->GetDCS2PCSTrafo(intent, ZtICCProfile::kUnsampled));
    const std::string name = "ps_cmyk.icc intent " + std::to_string(intent) + " ΔE2000";
    zttest::Figure(name + " on the nodes", worstOver(*trafo.t, nodes, moved), 0.5);
    zttest::FigureBeyondReach(name + " between", worstOver(*trafo.t, between, moved), 0.5, 26.0);
    // K alone and a node with K 75: their L* as the table (or, perceptual,
    // the table moved) holds it.
    for (const ZtVector& device : {ZtVector(4, ZtSpace::CMYK, 0.0, 0.0, 0.0, 100.0),
                                   ZtVector(4, ZtSpace::CMYK, 25.0, 25.0, 0.0, 75.0)}) {
      EXPECT_NEAR(ZtColorConversion(ZtSpace::Lab, trafo.t->Transform(device))[0],
                  expectedOf(device, moved)[0], 0.01)
          << intent;
    }
  }
  // The relative table's own black: L* 0, not below.
  OwnedTrafo relative(ours->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled));
  EXPECT_NEAR(ZtColorConversion(ZtSpace::Lab,
                                relative.t->Transform(ZtVector(4, ZtSpace::CMYK, 0.0, 0.0, 0.0, 100.0)))[0],
              0.0, 0.01);
}

// lcms2's black of black point compensation as L*.
double LcmsBlackL(cmsHPROFILE profile, int intent, bool destination) {
  cmsCIEXYZ black = {0, 0, 0};
  if (destination)
    cmsDetectDestinationBlackPoint(&black, profile, static_cast<cmsUInt32Number>(intent), 0);
  else
    cmsDetectBlackPoint(&black, profile, static_cast<cmsUInt32Number>(intent), 0);
  cmsCIELab lab;
  cmsXYZ2Lab(cmsD50_XYZ(), &lab, &black);
  return lab.L;
}

// A version 2 CMYK printer profile with Lab tables whose black is raised to
// L* black: ink coverage darkens L* from 100 to that black, C, M and Y add
// chroma; towards the device the tables print gray with K alone, clipping
// L* below the black.
struct RaisedBlackModel {
  double black;
  static cmsInt32Number ToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
    const double lowest = static_cast<RaisedBlackModel*>(cargo)->black;
    double ink[4];
    for (int i = 0; i < 4; ++i) ink[i] = in[i] / 65535.0;
    const double paper = (1 - 0.8 * ink[0]) * (1 - 0.7 * ink[1]) * (1 - 0.2 * ink[2]) * (1 - ink[3]);
    cmsCIELab lab = {lowest + (100 - lowest) * paper, 40 * (ink[1] - ink[0]) * (1 - ink[3]),
                     40 * (ink[2] - 0.5 * ink[0] - 0.5 * ink[1]) * (1 - ink[3])};
    cmsFloat2LabEncodedV2(out, &lab);
    return 1;
  }
  static cmsInt32Number ToDevice(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
    const double lowest = static_cast<RaisedBlackModel*>(cargo)->black;
    cmsCIELab lab;
    cmsLabEncoded2FloatV2(&lab, in);
    const double k = std::clamp(1 - (lab.L - lowest) / (100 - lowest), 0.0, 1.0);
    out[0] = out[1] = out[2] = 0;
    out[3] = static_cast<cmsUInt16Number>(std::lround(k * 65535));
    return 1;
  }
};

// Writes a profile with a Lab PCS and D50 white whose A2B0/A2B1 tables are
// the forward pipeline and B2A0/B2A1 the backward one (both freed).
void SaveTableProfile(const std::string& path, double version, cmsProfileClassSignature deviceClass,
                      cmsColorSpaceSignature space, cmsPipeline* forward, cmsPipeline* backward) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, version);
  cmsSetDeviceClass(profile, deviceClass);
  cmsSetColorSpace(profile, space);
  cmsSetPCS(profile, cmsSigLabData);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  for (cmsTagSignature tag : {cmsSigAToB0Tag, cmsSigAToB1Tag}) cmsWriteTag(profile, tag, forward);
  for (cmsTagSignature tag : {cmsSigBToA0Tag, cmsSigBToA1Tag}) cmsWriteTag(profile, tag, backward);
  cmsSaveProfileToFile(profile, path.c_str());
  cmsPipelineFree(forward);
  cmsPipelineFree(backward);
  cmsCloseProfile(profile);
}

std::string WriteRaisedBlackProfile(const std::string& path, double black) {
  RaisedBlackModel model{black};
  cmsPipeline* forward = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* forwardClut = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  cmsStageSampleCLut16bit(forwardClut, RaisedBlackModel::ToLab, &model, 0);
  cmsPipelineInsertStage(forward, cmsAT_END, forwardClut);
  cmsPipeline* backward = cmsPipelineAlloc(nullptr, 3, 4);
  cmsStage* backwardClut = cmsStageAllocCLut16bit(nullptr, 33, 3, 4, nullptr);
  cmsStageSampleCLut16bit(backwardClut, RaisedBlackModel::ToDevice, &model, 0);
  cmsPipelineInsertStage(backward, cmsAT_END, backwardClut);
  SaveTableProfile(path, 2.1, cmsSigOutputClass, cmsSigCmykData, forward, backward);
  return path;
}

// Relative colorimetric (intent 1) both detections agree with lcms2's.
// Perceptual (intent 0) differs by design, each cause measured below:
// - the source black of a CMYK printer comes from the perceptual table's
//   darkest ink, where lcms2 takes all four inks at 100 % for intents other
//   than relative (our forward transform of that colour gives lcms2's L*);
// - the destination black starts from L* 0 for intents other than 1 and is
//   answered as that start where the round trip is straight (black8, black15:
//   lcms2 answers its source black instead, as the figures show) or where the
//   fitted root lies above max(2, 2 x 0), which lcms2 does not check.
TEST(ZtICCProfilePeerTest, BlackPointsAgreeWithLcms2Detection) {
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  const std::string cmyk = std::string(kGhostscript) + "default_cmyk.icc";
  if (!Exists(cmyk)) {
    ZT_SKIP_WITHOUT_TOOL() << cmyk << " (libgs-common)";
  }
  zttest::TempFolder folder;
  const std::vector<std::string> files = {cmyk, WriteRaisedBlackProfile(folder.Path("black8.icc"), 8.0),
                                          WriteRaisedBlackProfile(folder.Path("black15.icc"), 15.0)};
  for (const std::string& file : files) {
    OurProfile ours(file);
    LcmsProfile theirs(cmsOpenProfileFromFile(file.c_str(), "r"));
    ASSERT_NE(theirs.h, nullptr) << file;
    const std::string name = std::filesystem::path(file).filename().string();
    const bool fullInkDiffers = file == cmyk;
    for (int intent : {0, 1}) {
      const std::string what = name + " intent " + std::to_string(intent);
      const double source = ours->CalcSrcBlackPointAdobe(intent, nullptr)[0];
      const double lcmsSource = LcmsBlackL(theirs.h, intent, false);
      const double destination = ours->CalcDstBlackPointAdobe(intent, nullptr)[0];
      const double lcmsDestination = LcmsBlackL(theirs.h, intent, true);
      if (intent == 0 && fullInkDiffers) {
        zttest::FigureBeyondReach(what + " source black L*, |ours - lcms2|", std::fabs(source - lcmsSource), 0.5,
                                  5.0);
        OwnedTrafo forward(ours->GetDCS2PCSTrafo(0, ZtICCProfile::kUnsampled));
        const ZtVector fullInk(4, ZtSpace::CMYK, 100.0, 100.0, 100.0, 100.0);
        EXPECT_NEAR(ZtColorConversion(ZtSpace::Lab, forward.t->Transform(fullInk))[0], lcmsSource, 0.5);
      } else {
        zttest::FigureNear(what + " source black L*", source, lcmsSource, 0.5);
      }
      if (intent == 0) {
        zttest::FigureBeyondReach(what + " destination black L*, |ours - lcms2|",
                                  std::fabs(destination - lcmsDestination), 0.5, 16.5);
        EXPECT_EQ(destination, 0.0);
      } else {
        zttest::FigureNear(what + " destination black L*", destination, lcmsDestination, 0.5);
      }
    }
  }
}

// A version 4 RGB display profile whose 'A2B0'/'A2B1' ('mAB ') and
// 'B2A0'/'B2A1' ('mBA ') tables lcms2 samples from its sRGB profile on a
// 17-point grid, written by lcms2.
struct TransformCargo {
  cmsHTRANSFORM transform;
};

cmsInt32Number SampleTransform(const cmsFloat32Number in[], cmsFloat32Number out[], void* cargo) {
  cmsDoTransform(static_cast<TransformCargo*>(cargo)->transform, in, out, 1);
  return 1;
}

// Device to lcms2's float pipeline encoding of Lab (L/100, (a+128)/255).
cmsInt32Number EncodeLab(const cmsFloat32Number in[], cmsFloat32Number out[], void* cargo) {
  cmsFloat32Number lab[3];
  SampleTransform(in, lab, cargo);
  out[0] = lab[0] / 100.0f;
  out[1] = (lab[1] + 128.0f) / 255.0f;
  out[2] = (lab[2] + 128.0f) / 255.0f;
  return 1;
}

cmsInt32Number DecodeLab(const cmsFloat32Number in[], cmsFloat32Number out[], void* cargo) {
  const cmsFloat32Number lab[3] = {in[0] * 100.0f, in[1] * 255.0f - 128.0f, in[2] * 255.0f - 128.0f};
  return SampleTransform(lab, out, cargo);
}

// The tables hold 16-bit values; the samplers work in floats.
template <cmsInt32Number (*Sample)(const cmsFloat32Number[], cmsFloat32Number[], void*)>
cmsInt32Number Sample16(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  cmsFloat32Number inF[3], outF[3];
  for (int i = 0; i < 3; ++i) inF[i] = in[i] / 65535.0f;
  Sample(inF, outF, cargo);
  for (int i = 0; i < 3; ++i)
    out[i] = static_cast<cmsUInt16Number>(std::lround(std::clamp(outF[i], 0.0f, 1.0f) * 65535.0f));
  return 1;
}

std::string WriteTableDisplayProfile(const std::string& path) {
  LcmsProfile srgb(cmsCreate_sRGBProfile());
  LcmsProfile lab(cmsCreateLab4Profile(nullptr));
  TransformCargo toLab{cmsCreateTransform(srgb.h, TYPE_RGB_FLT, lab.h, TYPE_Lab_FLT, 1, cmsFLAGS_NOCACHE)};
  TransformCargo toRGB{cmsCreateTransform(lab.h, TYPE_Lab_FLT, srgb.h, TYPE_RGB_FLT, 1, cmsFLAGS_NOCACHE)};
  cmsPipeline* forward = cmsPipelineAlloc(nullptr, 3, 3);
  cmsStage* forwardClut = cmsStageAllocCLut16bit(nullptr, 17, 3, 3, nullptr);
  cmsStageSampleCLut16bit(forwardClut, Sample16<EncodeLab>, &toLab, 0);
  // 'mAB ' and 'mBA ' take a CLUT between curve sets: identity curves.
  cmsPipelineInsertStage(forward, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsPipelineInsertStage(forward, cmsAT_END, forwardClut);
  cmsPipelineInsertStage(forward, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsPipeline* backward = cmsPipelineAlloc(nullptr, 3, 3);
  cmsStage* backwardClut = cmsStageAllocCLut16bit(nullptr, 33, 3, 3, nullptr);
  cmsStageSampleCLut16bit(backwardClut, Sample16<DecodeLab>, &toRGB, 0);
  cmsPipelineInsertStage(backward, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsPipelineInsertStage(backward, cmsAT_END, backwardClut);
  cmsPipelineInsertStage(backward, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  SaveTableProfile(path, 4.3, cmsSigDisplayClass, cmsSigRgbData, forward, backward);
  cmsDeleteTransform(toLab.transform);
  cmsDeleteTransform(toRGB.transform);
  return path;
}

// Towards the device the Lab-encoding test cannot tell: the table's white
// clips to device white whether or not a* and b* are adapted, so the tie
// leaves the adaptation out and the neutrals come out about 1/255 of a* and
// b* off (0.85 ΔE at worst). With a* and b* handed over in the version 4
// encoding the chain reaches lcms2's figures.
TEST(ZtICCProfilePeerTest, Version4TableProfilesAgreeWithLcms2BothWays) {
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  zttest::TempFolder folder;
  const std::string path = WriteTableDisplayProfile(folder.Path("table.icc"));
  OurProfile ours(path);
  ASSERT_TRUE(ours->IsVersion4());
  ASSERT_EQ(ours->GetTag(ZtICCSig("A2B1"), true)->GetType(), ZtICCSig("mAB "));
  ASSERT_EQ(ours->GetTag(ZtICCSig("B2A1"), true)->GetType(), ZtICCSig("mBA "));
  zttest::Figure("lcms2-written version 4 tables, device to Lab, worst ΔE2000", WorstDeviceToLab(path, 1), 0.5);

  // Lab to the device: both devices' colours judged through lcms2's forward,
  // on colours inside the device gamut (lcms2's images of device colours)
  // and on any colours.
  LcmsProfile theirs(cmsOpenProfileFromFile(path.c_str(), "r"));
  LcmsProfile lab(cmsCreateLab4Profile(cmsD50_xyY()));
  zttest::LcmsTrafo toDevice(lab.h, theirs.h, 1, true);
  zttest::LcmsTrafo toLab(theirs.h, lab.h, 1, false);
  OwnedTrafo backward(ours->GetPCS2DCSTrafo(1));
  // adapted: a* and b* handed over in the version 4 encoding, as the
  // adaptation member would.
  auto worstOver = [&](const std::vector<ZtVector>& colours, bool adapted) {
    double worst = 0.0;
    for (const ZtVector& colour : colours) {
      ZtVector input = colour;
      for (int i = 1; i < 3 && adapted; ++i) input[i] = (input[i] + 128.0) * 256.0 / 255.0 - 128.0;
      const ZtVector mine = backward.t->Transform(input);
      worst = std::max(worst, DeltaE2000(toLab.Transform(mine), toLab.Transform(toDevice.Transform(colour))));
    }
    return worst;
  };
  std::vector<ZtVector> inside, any;
  for (const ZtVector& device : DeviceSamples(ZtSpace::RGB, 500)) inside.push_back(toLab.Transform(device));
  std::mt19937 random(58);
  std::uniform_real_distribution<double> lightness(5.0, 95.0), chroma(-60.0, 60.0);
  for (int k = 0; k < 500; ++k) any.push_back(ZtVector(3, ZtSpace::Lab, lightness(random), chroma(random), chroma(random)));
  zttest::FigureBeyondReach("lcms2-written version 4 tables, Lab to device in gamut, worst ΔE2000",
                            worstOver(inside, false), 0.5, 0.9);
  zttest::FigureBeyondReach("lcms2-written version 4 tables, Lab to device, worst ΔE2000", worstOver(any, false),
                            0.5, 0.9);
  zttest::Figure("the same in gamut, a* and b* in the version 4 encoding", worstOver(inside, true), 0.5);
  zttest::Figure("the same, a* and b* in the version 4 encoding", worstOver(any, true), 0.5);
}

TEST(ZtICCProfilePeerTest, DisplayManagerTransformReadsTableProfiles) {
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  zttest::TempFolder folder;
  const std::string path = WriteTableDisplayProfile(folder.Path("table.icc"));
  ZtICCProfileServices services;
  ZtTrafo* forward = services.NewDisplayTrafo(ZtFileSpec(path.c_str()), false);
  OwnedTrafo forwardOwner(forward);
  ZtTrafo* backward = services.NewDisplayTrafo(ZtFileSpec(path.c_str()), true);
  OwnedTrafo backwardOwner(backward);
  LcmsProfile theirs(cmsOpenProfileFromFile(path.c_str(), "r"));
  LcmsProfile lab(cmsCreateLab4Profile(cmsD50_xyY()));
  zttest::LcmsTrafo toLab(theirs.h, lab.h, 1, false);
  for (const ZtVector& rgb : {ZtVector(3, ZtSpace::RGB, 200.0, 30.0, 90.0), ZtVector(3, ZtSpace::RGB, 12.0, 250.0, 128.0)}) {
    const ZtVector pcs = forward->Transform(rgb);
    EXPECT_LE(DeltaE2000(ZtColorConversion(ZtSpace::Lab, pcs), toLab.Transform(rgb)), 0.5);
    const ZtVector back = backward->Transform(pcs);
    EXPECT_LE(DeltaE2000(toLab.Transform(back), toLab.Transform(rgb)), 1.0);
  }
}

TEST(ZtICCProfilePeerTest, GamutWarningMarksColoursOutsideACMYKGamut) {
  zttest::TempFolder folder;
  const std::string path = WriteRaisedBlackProfile(folder.Path("black8.icc"), 8.0);
  OurProfile ours(path);
  const ZtVector marking = ZtColorConversion(ZtSpace::CMYK, ZtVector(3, ZtSpace::RGB, 255.0, 0.0, 255.0));
  for (int intent : {1, 1 + ZtICCProfile::kGamutWarning}) {
    SCOPED_TRACE(intent);
    OwnedTrafo trafo(ours->GetPCS2DCSTrafo(intent));
    const bool warns = intent & ZtICCProfile::kGamutWarning;
    // A gray inside the gamut prints as K alone either way.
    const ZtVector gray = trafo.t->Transform(ZtVector(3, ZtSpace::Lab, 50.0, 0.0, 0.0));
    EXPECT_NEAR(gray[0], 0.0, 1e-6);
    EXPECT_GT(gray[3], 40.0);
    // A saturated red the K-only tables cannot reach.
    const ZtVector red = trafo.t->Transform(ZtVector(3, ZtSpace::Lab, 50.0, 70.0, 50.0));
    for (int i = 0; i < 4; ++i) {
      if (warns)
        EXPECT_NEAR(red[i], marking[i], 1e-9) << i;
      else
        EXPECT_NEAR(red[i], gray[i], 1e-3) << i;
    }
  }
}

// lcms2 reads the gray profile made of colord's sRGB.icc and takes gray to
// Lab as our own transform of that profile does; the file reads back through
// our reader unchanged.
TEST(ZtICCProfilePeerTest, GrayProfileOfSRGBOpensInLcms2) {
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  const std::string srgb = std::string(kColord) + "sRGB.icc";
  if (!Exists(srgb)) {
    ZT_SKIP_WITHOUT_TOOL() << srgb << " (colord-data)";
  }
  zttest::TempFolder folder;
  const std::string path = folder.Path("gray.icc");
  {
    OurProfile profile(srgb);
    ZtProfileToGrayProfile(*profile.p);
    profile->WriteFile(ZtFileSpec(path.c_str()), 4, 0, false);
  }
  OurProfile ours(path);
  EXPECT_EQ(ours->GetDCS(), ZtICCSig("GRAY"));
  OurProfile again(path);
  EXPECT_TRUE(CompareProfiles(ours.p, again.p, true));
  LcmsProfile theirs(cmsOpenProfileFromFile(path.c_str(), "r"));
  ASSERT_NE(theirs.h, nullptr);
  LcmsProfile lab(cmsCreateLab4Profile(cmsD50_xyY()));
  zttest::LcmsTrafo peer(theirs.h, lab.h, 1, false);
  ASSERT_TRUE(peer.Ready());
  OwnedTrafo trafo(ours->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled));
  double worst = 0.0;
  for (int k = 0; k <= 20; ++k) {
    const ZtVector gray(1, ZtSpace::GRAY, 5.0 * k);
    const double mine = ZtColorConversion(ZtSpace::Lab, trafo.t->Transform(gray))[0];
    worst = std::max(worst, std::fabs(mine - peer.Transform(gray)[0]));
  }
  zttest::Figure("gray profile of sRGB.icc, lcms2 against ours, worst ΔL*", worst, 0.5);
}

// A 'clrt' that lcms2 writes: the names and Lab colours of its entries come
// back through the colorant tools and into a chart's channel information.
// The values are written in the version 4 16-bit Lab encoding; the
// colorant-table tag decodes a* and b* over 256 units instead of 255, which
// moves them by up to 0.75 (0.62 and 0.73 here), the cause of the tolerance.
TEST(ZtICCProfilePeerTest, ColorantInfoOfAnLcms2WrittenColorantTable) {
  zttest::TempFolder folder;
  const std::string path = WriteRaisedBlackProfile(folder.Path("clrt.icc"), 8.0);
  {
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    cmsNAMEDCOLORLIST* list = cmsAllocNamedColorList(nullptr, 2, 4, "", "");
    const cmsCIELab teal = {55.0, -30.0, -10.0}, orange = {70.0, 30.0, 60.0};
    cmsUInt16Number pcs[3];
    cmsFloat2LabEncoded(pcs, &teal);
    cmsAppendNamedColor(list, "Teal", pcs, nullptr);
    cmsFloat2LabEncoded(pcs, &orange);
    cmsAppendNamedColor(list, "Orange", pcs, nullptr);
    cmsWriteTag(profile, cmsSigColorantTableTag, list);
    cmsFreeNamedColorList(list);
    const std::string written = folder.Path("clrt2.icc");
    cmsSaveProfileToFile(profile, written.c_str());
    cmsCloseProfile(profile);
    std::filesystem::rename(written, path);
  }
  OurProfile ours(path);
  ZtDataBase info;
  ASSERT_EQ(ZtGetColorantInfo(info, *ours.p, false), 2);
  EXPECT_EQ(zttest::Bytes(ZtGetMCChannelName(&info, 1)), "Orange");
  const ZtVector orange = ZtGetMCChannelColor(&info, 1);
  ASSERT_EQ(orange.GetDim(), 3);
  EXPECT_NEAR(orange[0], 70.0, 0.01);
  EXPECT_NEAR(orange[1], 30.0, 0.75);
  EXPECT_NEAR(orange[2], 60.0, 0.75);
  EXPECT_EQ(zttest::Bytes(ZtGetColorantName(*ours.p, 0, false)), "Teal");
}

// --- The transform from profiling data ---------------------------------------

constexpr const char* kFogra39 = "/usr/share/color/icc/FOGRA39L.ti3";

// Columns of FOGRA39L as lcms2's CGATS parser reads them.
std::vector<ZtVector> FograColumns(const std::vector<const char*>& fields, unsigned long type) {
  std::vector<ZtVector> values;
  cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, kFogra39);
  if (!it8) return values;
  std::vector<int> columns;
  for (const char* field : fields) columns.push_back(cmsIT8FindDataFormat(it8, field));
  const int sets = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
  const int dim = static_cast<int>(fields.size());
  for (int row = 0; row < sets; ++row) {
    ZtVector v(dim, type);
    for (int c = 0; c < dim; ++c) v[c] = cmsIT8GetDataRowColDbl(it8, row, columns[c]);
    values.push_back(v);
  }
  cmsIT8Free(it8);
  return values;
}

std::vector<ZtVector> FograDeviceValues() {
  return FograColumns({"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}, ZtSpace::CMYK);
}

// A chart of CMYK device values and their XYZ as lcms2 writes CGATS text.
std::string Lcms2Chart(const std::vector<ZtVector>& device, const std::vector<ZtVector>& xyz) {
  cmsHANDLE it8 = cmsIT8Alloc(nullptr);
  cmsIT8SetSheetType(it8, "CGATS.17");
  cmsIT8DefineDblFormat(it8, "%.4f");
  const char* const fields[] = {"SAMPLE_ID", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "XYZ_X", "XYZ_Y", "XYZ_Z"};
  cmsIT8SetPropertyDbl(it8, "NUMBER_OF_FIELDS", 8);
  for (int i = 0; i < 8; ++i) cmsIT8SetDataFormat(it8, i, fields[i]);
  cmsIT8SetPropertyDbl(it8, "NUMBER_OF_SETS", static_cast<double>(device.size()));
  for (size_t row = 0; row < device.size(); ++row) {
    const int r = static_cast<int>(row);
    cmsIT8SetDataRowCol(it8, r, 0, std::to_string(row + 1).c_str());
    for (int c = 0; c < 4; ++c) cmsIT8SetDataRowColDbl(it8, r, 1 + c, device[row][c]);
    for (int c = 0; c < 3; ++c) cmsIT8SetDataRowColDbl(it8, r, 5 + c, xyz[row][c]);
  }
  cmsUInt32Number size = 0;
  cmsIT8SaveToMem(it8, nullptr, &size);
  std::string text(size, '\0');
  cmsIT8SaveToMem(it8, text.data(), &size);
  cmsIT8Free(it8);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// lcms2 adds the text to the profile file as its 'targ' tag.
void WriteTargTag(const std::string& path, const std::string& text) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(mlu, "en", "US", text.c_str());
  cmsWriteTag(profile, cmsSigCharTargetTag, mlu);
  cmsMLUfree(mlu);
  const std::string written = path + ".new";
  cmsSaveProfileToFile(profile, written.c_str());
  cmsCloseProfile(profile);
  std::filesystem::rename(written, path);
}

struct Spread {
  double mean = 0.0, worst = 0.0;
};

Spread SpreadOver(ZtTrafo& ours, ZtTrafo& reference, const std::vector<ZtVector>& samples) {
  Spread s;
  for (const ZtVector& device : samples) {
    const double e = DeltaE2000(ZtColorConversion(ZtSpace::Lab, ours.Transform(device)), reference.Transform(device));
    s.mean += e / samples.size();
    s.worst = std::max(s.worst, e);
  }
  return s;
}

// lcms2 with default_cmyk.icc plays a printer: its absolute XYZ of
// FOGRA39L's 1617 device values go, as CGATS text lcms2 writes, into the
// 'targ' of a profile whose own tables describe another printer (the raised
// black one). Relative colorimetric, the transform from that data follows
// lcms2's relative transform of the printer, not the profile's tables.
// Between the patches both models interpolate the chart (9^4 grid and
// random colours); method 1 samples the model into the fast ink tables.
TEST(ZtICCProfilePeerTest, DataTransformFollowsTheChartOfAnLcms2WrittenTarg) {
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  const std::string cmyk = std::string(kGhostscript) + "default_cmyk.icc";
  if (!Exists(cmyk) || !Exists(kFogra39)) {
    ZT_SKIP_WITHOUT_TOOL() << cmyk << " (libgs-common) and " << kFogra39 << " (icc-profiles-free)";
  }
  LcmsProfile printer(cmsOpenProfileFromFile(cmyk.c_str(), "r"));
  LcmsProfile xyzProfile(cmsCreateXYZProfile());
  LcmsProfile lab(cmsCreateLab4Profile(cmsD50_xyY()));
  zttest::LcmsTrafo measure(printer.h, xyzProfile.h, INTENT_ABSOLUTE_COLORIMETRIC, false);
  zttest::LcmsTrafo reference(printer.h, lab.h, INTENT_RELATIVE_COLORIMETRIC, false);
  ASSERT_TRUE(measure.Ready() && reference.Ready());
  const std::vector<ZtVector> device = FograDeviceValues();
  ASSERT_EQ(device.size(), 1617u);
  std::vector<ZtVector> xyz;
  for (const ZtVector& patch : device) xyz.push_back(measure.Transform(patch));

  zttest::TempFolder folder;
  const std::string path = WriteRaisedBlackProfile(folder.Path("printer.icc"), 15.0);
  WriteTargTag(path, Lcms2Chart(device, xyz));
  OurProfile ours(path);
  const std::vector<ZtVector> samples = DeviceSamples(ZtSpace::CMYK, 500);

  OwnedTrafo tables(ours->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled));
  const Spread fallback = SpreadOver(*tables.t, reference, samples);
  std::printf("the profile's own tables against the printer: mean ΔE2000 %.2f\n", fallback.mean);
  EXPECT_GT(fallback.mean, 5.0);

  const struct {
    int method;
    double patchesWorst, mean, worst;
  } cases[] = {{0, 0.05, 0.25, 1.5}, {1, 1.0, 0.25, 1.5}};
  for (const auto& c : cases) {
    const std::string name = "FOGRA39L chart of default_cmyk.icc, method " + std::to_string(c.method) + ", ";
    OwnedTrafo trafo(ours->GetDCS2PCSDataTrafo(1, c.method, nullptr));
    EXPECT_EQ(trafo.t->GetSrcType(), ZtSpace::CMYK);
    const Spread onPatches = SpreadOver(*trafo.t, reference, device);
    const Spread between = SpreadOver(*trafo.t, reference, samples);
    zttest::Figure(name + "worst ΔE2000 on the patches", onPatches.worst, c.patchesWorst);
    zttest::Figure(name + "mean ΔE2000 between them", between.mean, c.mean);
    zttest::Figure(name + "worst ΔE2000 between them", between.worst, c.worst);
  }
}

// FOGRA39L's own file as the 'targ' text (lcms2 writes the tag). The file
// gives each patch as XYZ and as Lab; the profile reads the Lab columns. On
// its patches the transform gives those measurements relative to the paper
// white, computed here by lcms2 (Lab to XYZ, X, Y and Z scaled by D50 over
// the paper's, back to Lab).
TEST(ZtICCProfilePeerTest, DataTransformReproducesFOGRA39LAsItsTarg) {
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  if (!Exists(kFogra39)) {
    ZT_SKIP_WITHOUT_TOOL() << kFogra39 << " (icc-profiles-free)";
  }
  const std::vector<ZtVector> device = FograDeviceValues();
  const std::vector<ZtVector> lab = FograColumns({"LAB_L", "LAB_A", "LAB_B"}, ZtSpace::Lab);
  ASSERT_EQ(device.size(), 1617u);
  ASSERT_EQ(lab.size(), device.size());
  std::vector<cmsCIEXYZ> xyz;
  for (const ZtVector& measured : lab) {
    const cmsCIELab value = {measured[0], measured[1], measured[2]};
    cmsCIEXYZ absolute;
    cmsLab2XYZ(cmsD50_XYZ(), &absolute, &value);
    xyz.push_back(absolute);
  }
  size_t paper = 0;
  while (device[paper].Sum() != 0.0) ++paper;
  std::vector<ZtVector> relative;
  for (const cmsCIEXYZ& measured : xyz) {
    const cmsCIEXYZ scaled = {measured.X / xyz[paper].X * cmsD50_XYZ()->X,
                              measured.Y / xyz[paper].Y * cmsD50_XYZ()->Y,
                              measured.Z / xyz[paper].Z * cmsD50_XYZ()->Z};
    cmsCIELab value;
    cmsXYZ2Lab(cmsD50_XYZ(), &value, &scaled);
    relative.push_back(ZtVector(3, ZtSpace::Lab, value.L, value.a, value.b));
  }

  zttest::TempFolder folder;
  const std::string path = WriteRaisedBlackProfile(folder.Path("printer.icc"), 15.0);
  WriteTargTag(path, zttest::ReadFile(kFogra39));
  OurProfile ours(path);
  // Method 1 samples the model into the fast ink tables.
  const struct {
    int method;
    double mean, worst;
  } cases[] = {{0, 0.01, 0.01}, {1, 0.1, 1.0}};
  for (const auto& c : cases) {
    OwnedTrafo trafo(ours->GetDCS2PCSDataTrafo(1, c.method, nullptr));
    double worst = 0.0, mean = 0.0;
    for (size_t k = 0; k < device.size(); ++k) {
      const double e = DeltaE2000(ZtColorConversion(ZtSpace::Lab, trafo.t->Transform(device[k])), relative[k]);
      worst = std::max(worst, e);
      mean += e / device.size();
    }
    const std::string name = "FOGRA39L as the 'targ', method " + std::to_string(c.method) + ", ";
    zttest::Figure(name + "mean ΔE2000 on its patches", mean, c.mean);
    zttest::Figure(name + "worst ΔE2000 on its patches", worst, c.worst);
  }
}

}  // namespace zticcprofilepeer_test
