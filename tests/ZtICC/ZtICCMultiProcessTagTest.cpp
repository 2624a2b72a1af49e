// Float lookup tables read: a display profile of ours at a magenta white and
// profiles lcms2 writes itself, each transformed as lcms2 transforms them;
// the version that defines float tables; damaged float tables and tables
// whose channels disagree with the header refused when read, naming tag and
// offset; a private table that cannot be used left out with a note; and the
// refusals on use that name their tag.

#include "ZtICC/ZtICCMultiProcessTag.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "support/ZtTestKit.h"

namespace zticcmultiprocesstag_test {

class ZtICCMultiProcessTagTest : public zttest::QuietTest {
 protected:
  zttest::TempFolder mFolder;
};

uint32_t Read32(const std::string& bytes, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void Put32(std::string& bytes, size_t at, uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[at + static_cast<size_t>(k)] = static_cast<char>(value >> (24 - 8 * k));
}

// Where the tag table puts a tag: its offset and size; 0, 0 without it.
struct Place {
  uint32_t offset = 0;
  uint32_t size = 0;
  size_t entry = 0;  // the tag-table entry's position
};

Place PlaceOf(const std::string& bytes, const std::string& signature) {
  const uint32_t wanted = Read32(signature, 0);
  const uint32_t count = Read32(bytes, 128);
  for (uint32_t k = 0; k < count; ++k) {
    const size_t entry = 132 + 12 * size_t{k};
    if (Read32(bytes, entry) == wanted) return {Read32(bytes, entry + 4), Read32(bytes, entry + 8), entry};
  }
  return {};
}

using ProfilePtr = std::unique_ptr<ZtICCProfile, void (*)(ZtICCProfile*)>;

ProfilePtr ReadProfile(const std::string& path) {
  return ProfilePtr(ZtICCProfile::NewFromFile(ZtFileSpec(zttest::Text(path))),
                    [](ZtICCProfile* p) { p->Delete(); });
}

using TrafoPtr = std::unique_ptr<ZtTrafo, void (*)(ZtTrafo*)>;

TrafoPtr Held(ZtTrafo* trafo) {
  return TrafoPtr(trafo, [](ZtTrafo* t) { t->Delete(); });
}

cmsCIELab LabOf(const ZtVector& pcs) {
  const ZtVector lab = ZtColorConversion(ZtSpace::Lab, pcs);
  return {lab[0], lab[1], lab[2]};
}

// lcms2's transform between a profile file and its Lab (version 4), in
// doubles, device values 0..1.
class Peer {
 public:
  Peer(const std::string& path, int intent, bool toLab) {
    mProfile = cmsOpenProfileFromFile(path.c_str(), "r");
    mLab = cmsCreateLab4Profile(nullptr);
    if (!mProfile) return;
    const cmsUInt32Number channels = cmsChannelsOf(cmsGetColorSpace(mProfile));
    const cmsUInt32Number device = COLORSPACE_SH(_cmsLCMScolorSpace(cmsGetColorSpace(mProfile))) |
                                   CHANNELS_SH(channels) | BYTES_SH(0) | FLOAT_SH(1);
    if (toLab)
      mTransform = cmsCreateTransform(mProfile, device, mLab, TYPE_Lab_DBL, intent, cmsFLAGS_NOOPTIMIZE);
    else
      mTransform = cmsCreateTransform(mLab, TYPE_Lab_DBL, mProfile, device, intent, cmsFLAGS_NOOPTIMIZE);
  }
  ~Peer() {
    if (mTransform) cmsDeleteTransform(mTransform);
    if (mProfile) cmsCloseProfile(mProfile);
    cmsCloseProfile(mLab);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool IsOpen() const { return mTransform != nullptr; }
  cmsCIELab ToLab(const std::vector<double>& device) const {
    cmsCIELab lab{};
    cmsDoTransform(mTransform, device.data(), &lab, 1);
    return lab;
  }
  std::vector<double> ToDevice(const cmsCIELab& lab, size_t channels) const {
    std::vector<double> device(channels);
    cmsDoTransform(mTransform, &lab, device.data(), 1);
    return device;
  }

 private:
  cmsHPROFILE mProfile = nullptr;
  cmsHPROFILE mLab = nullptr;
  cmsHTRANSFORM mTransform = nullptr;
};

// --- A display profile of ours at a magenta white -----------------------------------------

// A display with sRGB's primaries whose green a calibration holds back to
// 0.05 of its light and blue to 0.5: a magenta white whose green lies below
// an X of 0 once adapted to D50, beyond the 16-bit XYZ encoding.
ZtVector MagentaMeasure(const ZtVector& rgb) {
  const double gain[3] = {1.0, 0.05, 0.5};
  const double p[3][3] = {{41.24, 35.76, 18.05}, {21.26, 71.52, 7.22}, {1.93, 11.92, 95.05}};
  ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) xyz[r] += p[r][c] * gain[c] * std::pow(std::fmax(rgb[c], 0.0) / 255.0, 2.2);
  }
  return xyz;
}

// The display-profile writer's LUT profile of it, saved as version 4 (4.3,
// as it carries float tables).
std::string MagentaProfile(const std::string& path) {
  const int n = 5;
  ZtMatrix rgb(3, n * n * n, ZtSpace::RGB), xyz(3, n * n * n, ZtSpace::XYZ);
  for (int i = 0; i < n * n * n; ++i) {
    const ZtVector colour(3, ZtSpace::RGB, 255.0 * (i / (n * n)) / (n - 1), 255.0 * (i / n % n) / (n - 1),
                          255.0 * (i % n) / (n - 1));
    rgb.SetColVector(i, colour);
    xyz.SetColVector(i, MagentaMeasure(colour));
  }
  ZtMonitorTrafo model;
  model.Init();
  model.SetColors(rgb, xyz);
  model.CalcCurve(rgb, xyz);
  model.CalcCorrection(rgb, xyz);
  auto* profile = new ZtICCProfileMntr();
  profile->Header()->version = ZtICCProfileBasic::kVersion4;
  profile->SetColors(model, 2, true);
  profile->SetGamma(*model.GetCurveTrafo());
  profile->FillLUTTags(model, 9, 2);
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatVersion4, 0, true);
  profile->Delete();
  return zttest::ReadFile(path);
}

// Ours and lcms2 over a cube of device colours; the largest ΔE2000 and the
// one at a chosen colour.
struct Agreement {
  double largest = 0;
  double at = 0;
};

Agreement CompareToLab(ZtICCProfile& profile, const Peer& peer, int intent,
                       const std::vector<double>& chosen) {
  TrafoPtr ours = Held(profile.GetDCS2PCSTrafo(intent, ZtICCProfile::kUnsampled));
  Agreement result;
  const double steps[] = {0.0, 0.2, 0.5, 0.8, 1.0};
  for (double r : steps) {
    for (double g : steps) {
      for (double b : steps) {
        const cmsCIELab expected = peer.ToLab({r, g, b});
        const cmsCIELab got = LabOf(ours->Transform(ZtVector(3, ZtSpace::RGB, 255 * r, 255 * g, 255 * b)));
        const double e = cmsCIE2000DeltaE(&got, &expected, 1, 1, 1);
        result.largest = std::max(result.largest, e);
        if (r == chosen[0] && g == chosen[1] && b == chosen[2]) result.at = e;
      }
    }
  }
  return result;
}

// Our reader takes the float twins of a 4.3 display profile, as lcms2 does:
// the colours beyond the 16-bit encoding (green) agree in the relative
// rendering. In the perceptual one the renderings' handling of the version
// 4 black differs from lcms2's, by as much with the 16-bit tables alone
// (the profile without its twins): the float tables add nothing to it.
TEST_F(ZtICCMultiProcessTagTest, ADisplayProfilesFloatTablesTransformAsLcms2TransformsThem) {
  const std::string path = mFolder.Path("magenta.icc");
  const std::string bytes = MagentaProfile(path);
  ASSERT_EQ(Read32(bytes, 8), 0x04300000u);
  ASSERT_NE(PlaceOf(bytes, "D2B1").offset, 0u);
  ProfilePtr profile = ReadProfile(path);
  ASSERT_NE(ZtCastTo<ZtICCMultiProcessTag>(profile->GetTag(ZtICCSig("D2B1"), true)), nullptr);
  const std::string plainPath = mFolder.Path("without-floats.icc");
  profile->DeleteTag(ZtICCSig("D2B0"));
  profile->DeleteTag(ZtICCSig("D2B1"));
  profile->WriteFile(ZtFileSpec(zttest::Text(plainPath)), ZtICCProfileBasic::kFormatKeep, 0, true);
  ProfilePtr plain = ReadProfile(plainPath);
  profile = ReadProfile(path);
  for (const int intent : {INTENT_RELATIVE_COLORIMETRIC, INTENT_PERCEPTUAL}) {
    SCOPED_TRACE(intent);
    const Peer peer(path, intent, true), plainPeer(plainPath, intent, true);
    ASSERT_TRUE(peer.IsOpen() && plainPeer.IsOpen());
    const Agreement floats = CompareToLab(*profile, peer, intent, {0, 1, 0});
    const Agreement tables = CompareToLab(*plain, plainPeer, intent, {0, 1, 0});
    std::printf(
        "  intent %d: green dE2000 %.4f, largest %.4f (target 0.05); the 16-bit tables alone: green %.4f, "
        "largest %.4f\n",
        intent, floats.at, floats.largest, tables.at, tables.largest);
    if (intent == INTENT_RELATIVE_COLORIMETRIC) {
      EXPECT_LT(floats.at, 0.05);
      EXPECT_LT(floats.largest, 0.05);
    } else {
      EXPECT_LT(floats.largest, tables.largest + 0.05);
    }
  }
}

// --- Profiles lcms2 writes ------------------------------------------------------------------

// A segmented curve of three segments: 0 up to 0, a power sampled in 64
// steps over 0..1, then a formula segment beyond 1 that goes on rising.
cmsToneCurve* SegmentedCurve(double power) {
  std::vector<float> samples(65);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(std::pow(i / 64.0, power));
  cmsCurveSegment segments[3] = {};
  segments[0].x0 = -1e22f;
  segments[0].x1 = 0;
  segments[0].Type = 6;  // (a x + b)^g + c
  segments[0].Params[0] = 1;
  segments[1].x0 = 0;
  segments[1].x1 = 1;
  segments[1].Type = 0;
  segments[1].nGridPoints = static_cast<cmsUInt32Number>(samples.size());
  segments[1].SampledPoints = samples.data();
  segments[2].x0 = 1;
  segments[2].x1 = 1e22f;
  segments[2].Type = 6;
  segments[2].Params[0] = 1;
  segments[2].Params[1] = 0.5;  // 0.5 x + 0.5: 1 at x = 1
  segments[2].Params[2] = 0.5;
  return cmsBuildSegmentedToneCurve(nullptr, 3, segments);
}

cmsStage* CurvesStage(double first) {
  cmsToneCurve* curves[3] = {SegmentedCurve(first), SegmentedCurve(first + 0.3), SegmentedCurve(first + 0.6)};
  cmsStage* stage = cmsStageAllocToneCurves(nullptr, 3, curves);
  cmsFreeToneCurveTriple(curves);
  return stage;
}

// Device values to Lab through a grid: a smooth, not linear, map.
int DeviceToLab(const cmsFloat32Number in[], cmsFloat32Number out[], void*) {
  out[0] = 100.0f * (0.2f * in[0] + 0.7f * in[1] + 0.1f * in[2]);
  out[1] = 120.0f * (in[0] - in[1]) * (1.0f - 0.3f * in[2]);
  out[2] = 110.0f * (0.5f * in[1] + 0.5f * in[0] - in[2]) + 8.0f * in[0] * in[1];
  return 1;
}

// Normalised Lab to device values through a grid.
int LabToDevice(const cmsFloat32Number in[], cmsFloat32Number out[], void*) {
  out[0] = std::clamp(in[0] + 0.4f * (in[1] - 0.5f), 0.0f, 1.0f);
  out[1] = std::clamp(in[0] - 0.3f * (in[1] - 0.5f) * in[2], 0.0f, 1.0f);
  out[2] = std::clamp(in[0] - 0.6f * (in[2] - 0.5f), 0.0f, 1.0f);
  return 1;
}

// 'D2B1' (float): curves, a matrix with offsets, a grid to Lab; 'B2D1'
// (float): a matrix from Lab to 0..1, a grid, curves.
cmsPipeline* FloatToPCS() {
  cmsPipeline* p = cmsPipelineAlloc(nullptr, 3, 3);
  cmsPipelineInsertStage(p, cmsAT_END, CurvesStage(1.4));
  const double matrix[9] = {0.9, 0.1, 0.0, 0.05, 0.85, 0.1, 0.0, 0.2, 0.75};
  const double offsets[3] = {0.02, -0.01, 0.03};
  cmsPipelineInsertStage(p, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, matrix, offsets));
  cmsStage* grid = cmsStageAllocCLutFloat(nullptr, 7, 3, 3, nullptr);
  cmsStageSampleCLutFloat(grid, DeviceToLab, nullptr, 0);
  cmsPipelineInsertStage(p, cmsAT_END, grid);
  return p;
}

cmsPipeline* FloatToDevice() {
  cmsPipeline* p = cmsPipelineAlloc(nullptr, 3, 3);
  const double matrix[9] = {0.01, 0, 0, 0, 1 / 255.0, 0, 0, 0, 1 / 255.0};
  const double offsets[3] = {0, 128 / 255.0, 128 / 255.0};
  cmsPipelineInsertStage(p, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, matrix, offsets));
  cmsStage* grid = cmsStageAllocCLutFloat(nullptr, 9, 3, 3, nullptr);
  cmsStageSampleCLutFloat(grid, LabToDevice, nullptr, 0);
  cmsPipelineInsertStage(p, cmsAT_END, grid);
  cmsPipelineInsertStage(p, cmsAT_END, CurvesStage(0.8));
  return p;
}

// 'D2B3' and 'B2D3' (float): the absolute rendering's own tables, another
// grid and matrix.
int DeviceToLabAbsolute(const cmsFloat32Number in[], cmsFloat32Number out[], void*) {
  out[0] = 95.0f * (0.3f * in[0] + 0.6f * in[1] + 0.1f * in[2]);
  out[1] = 90.0f * (in[0] - 0.8f * in[1]);
  out[2] = 70.0f * (in[1] - in[2]);
  return 1;
}

cmsPipeline* AbsoluteToPCS() {
  cmsPipeline* p = cmsPipelineAlloc(nullptr, 3, 3);
  cmsPipelineInsertStage(p, cmsAT_END, CurvesStage(2.0));
  cmsStage* grid = cmsStageAllocCLutFloat(nullptr, 5, 3, 3, nullptr);
  cmsStageSampleCLutFloat(grid, DeviceToLabAbsolute, nullptr, 0);
  cmsPipelineInsertStage(p, cmsAT_END, grid);
  return p;
}

cmsPipeline* AbsoluteToDevice() {
  cmsPipeline* p = cmsPipelineAlloc(nullptr, 3, 3);
  const double matrix[9] = {0.0, 0.01, 0, 1 / 255.0, 0, 0, 0, 0, 1 / 255.0};
  const double offsets[3] = {0, 128 / 255.0, 128 / 255.0};
  cmsPipelineInsertStage(p, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, matrix, offsets));
  cmsPipelineInsertStage(p, cmsAT_END, CurvesStage(1.1));
  return p;
}

// 'A2B1' and 'B2A1' (16-bit): another device, so that the tables a reader
// takes show.
int Identityish(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  for (int k = 0; k < 3; ++k) out[k] = static_cast<cmsUInt16Number>(in[(k + 1) % 3]);
  return 1;
}

// A table of version 4's form: curves, a grid, curves (identity curves).
cmsPipeline* GridTable(int inputs, int outputs, cmsStage* grid) {
  cmsPipeline* p =
      cmsPipelineAlloc(nullptr, static_cast<cmsUInt32Number>(inputs), static_cast<cmsUInt32Number>(outputs));
  cmsPipelineInsertStage(p, cmsAT_END,
                         cmsStageAllocToneCurves(nullptr, static_cast<cmsUInt32Number>(inputs), nullptr));
  cmsPipelineInsertStage(p, cmsAT_END, grid);
  cmsPipelineInsertStage(p, cmsAT_END,
                         cmsStageAllocToneCurves(nullptr, static_cast<cmsUInt32Number>(outputs), nullptr));
  return p;
}

cmsPipeline* SixteenBitTable() {
  cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 5, 3, 3, nullptr);
  cmsStageSampleCLut16bit(grid, Identityish, nullptr, 0);
  return GridTable(3, 3, grid);
}

// An RGB output profile with a Lab connection space written by lcms2: the
// 16-bit tables, and the float ones when asked.
void WriteLcmsProfile(const std::string& path, double version, bool floats, bool sixteen = true) {
  cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(h, version);
  cmsSetDeviceClass(h, cmsSigOutputClass);
  cmsSetColorSpace(h, cmsSigRgbData);
  cmsSetPCS(h, cmsSigLabData);
  cmsSetHeaderRenderingIntent(h, INTENT_RELATIVE_COLORIMETRIC);
  cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  for (const auto& [signature, make] : std::vector<std::pair<cmsTagSignature, std::function<cmsPipeline*()>>>{
           {cmsSigAToB1Tag, SixteenBitTable},
           {cmsSigBToA1Tag, SixteenBitTable},
           {cmsSigDToB1Tag, FloatToPCS},
           {cmsSigBToD1Tag, FloatToDevice},
           {cmsSigDToB3Tag, AbsoluteToPCS},
           {cmsSigBToD3Tag, AbsoluteToDevice}}) {
    const bool isFloat = signature != cmsSigAToB1Tag && signature != cmsSigBToA1Tag;
    if (isFloat ? !floats : !sixteen) continue;
    cmsPipeline* pipeline = make();
    EXPECT_TRUE(cmsWriteTag(h, signature, pipeline));
    cmsPipelineFree(pipeline);
  }
  EXPECT_TRUE(cmsSaveProfileToFile(h, path.c_str()));
  cmsCloseProfile(h);
}

double LargestToDevice(ZtICCProfile& profile, const Peer& peer, int intent) {
  TrafoPtr ours = Held(profile.GetPCS2DCSTrafo(intent));
  double largest = 0;
  for (double l : {5.0, 30.0, 55.0, 80.0, 97.0}) {
    for (double a : {-60.0, -20.0, 0.0, 25.0, 70.0}) {
      for (double b : {-50.0, 0.0, 40.0}) {
        const std::vector<double> expected = peer.ToDevice({l, a, b}, 3);
        const ZtVector got = ours->Transform(ZtVector(3, ZtSpace::Lab, l, a, b));
        for (int k = 0; k < 3; ++k) largest = std::max(largest, std::fabs(got[k] / 255.0 - expected[k]));
      }
    }
  }
  return largest;
}

// The float tables lcms2 writes (segmented curves of formula and sampled
// segments, matrices with offsets, grids) take the place of the 16-bit ones
// in a version 4.3 profile, both ways, as lcms2 takes them; the absolute
// rendering takes its own ('D2B3', 'B2D3').
TEST_F(ZtICCMultiProcessTagTest, Lcms2sFloatTablesTakeThePlaceOfTheSixteenBitOnes) {
  const std::string path = mFolder.Path("lcms-floats.icc");
  WriteLcmsProfile(path, 4.3, true);
  const std::string bytes = zttest::ReadFile(path);
  ASSERT_EQ(Read32(bytes, 8), 0x04300000u);
  ASSERT_EQ(Read32(bytes, PlaceOf(bytes, "D2B1").offset), ZtICCSig("mpet"));
  ASSERT_EQ(Read32(bytes, PlaceOf(bytes, "B2D3").offset), ZtICCSig("mpet"));
  ProfilePtr profile = ReadProfile(path);
  const std::string sixteenPath = mFolder.Path("lcms-16.icc");
  WriteLcmsProfile(sixteenPath, 4.3, false);
  for (const int intent : {INTENT_RELATIVE_COLORIMETRIC, INTENT_ABSOLUTE_COLORIMETRIC}) {
    SCOPED_TRACE(intent);
    const Peer toLab(path, intent, true);
    const Peer toDevice(path, intent, false);
    ASSERT_TRUE(toLab.IsOpen() && toDevice.IsOpen());
    const double towardsLab = CompareToLab(*profile, toLab, intent, {1, 1, 1}).largest;
    const double towardsDevice = LargestToDevice(*profile, toDevice, intent);
    std::printf("  intent %d: to Lab largest dE2000 %.5f (target 0.05); to the device largest %.6f of 1\n",
                intent, towardsLab, towardsDevice);
    EXPECT_LT(towardsLab, 0.05);
    EXPECT_LT(towardsDevice, 1e-4);
    // The 16-bit tables differ: a reader that took them would show it.
    const Peer sixteen(sixteenPath, intent, true);
    EXPECT_GT(CompareToLab(*profile, sixteen, intent, {1, 1, 1}).largest, 5.0);
  }
  // The relative and the absolute rendering's own tables differ too.
  const Peer relative(path, INTENT_RELATIVE_COLORIMETRIC, true);
  EXPECT_GT(CompareToLab(*profile, relative, INTENT_ABSOLUTE_COLORIMETRIC, {1, 1, 1}).largest, 5.0);
}

// Before 4.3 no version defines the float tables: a 4.2 profile holding
// them is read by its 16-bit tables (lcms2 takes the float ones whatever the
// version: its transform of the same profile without them is the peer).
TEST_F(ZtICCMultiProcessTagTest, BeforeVersion43TheSixteenBitTablesServe) {
  const std::string path = mFolder.Path("v42-floats.icc");
  const std::string sixteenPath = mFolder.Path("v42.icc");
  WriteLcmsProfile(path, 4.2, true);
  WriteLcmsProfile(sixteenPath, 4.2, false);
  ASSERT_EQ(Read32(zttest::ReadFile(path), 8), 0x04200000u);
  ProfilePtr profile = ReadProfile(path);
  const Peer sixteen(sixteenPath, INTENT_RELATIVE_COLORIMETRIC, true);
  ASSERT_TRUE(sixteen.IsOpen());
  EXPECT_LT(CompareToLab(*profile, sixteen, INTENT_RELATIVE_COLORIMETRIC, {1, 1, 1}).largest, 0.05);
}

// A curve of every segment kind lcms2 writes: formulas of the three
// function types (a power with a base below 0 at its start, a logarithm, an
// exponential) and samples, each evaluated as lcms2 evaluates it, beyond
// 0..1 too.
cmsToneCurve* EveryKindOfSegment(double shift) {
  // lcms2 copies the samples into the curve it builds.
  std::vector<float> samples(17, 0.0f);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<float>(0.3 + 0.2 * std::sin(i / 4.0 + shift));
  cmsCurveSegment segments[5] = {};
  const float edges[6] = {-1e22f, 0.1f, 0.3f, 0.6f, 0.8f, 1e22f};
  for (int k = 0; k < 5; ++k) {
    segments[k].x0 = edges[k];
    segments[k].x1 = edges[k + 1];
  }
  segments[0].Type = 6;  // (a x + b)^g + c, a base below 0 before x = -0.2
  const double power[4] = {2.2, 1.5, 0.3, 0.01};
  std::copy(power, power + 4, segments[0].Params);
  segments[1].Type = 7;  // a log10(b x^g + c) + d
  const double logarithm[5] = {1.8, 0.4, 3.0, 0.5, 0.25 + shift};
  std::copy(logarithm, logarithm + 5, segments[1].Params);
  segments[2].Type = 0;
  segments[2].nGridPoints = static_cast<cmsUInt32Number>(samples.size());
  segments[2].SampledPoints = samples.data();
  segments[3].Type = 8;  // a b^(c x + d) + e
  const double exponential[5] = {0.2, 2.5, 1.2, -0.3, 0.1};
  std::copy(exponential, exponential + 5, segments[3].Params);
  segments[4].Type = 6;
  const double line[4] = {1.0, 0.7, -0.1, 0.05};
  std::copy(line, line + 4, segments[4].Params);
  return cmsBuildSegmentedToneCurve(nullptr, 5, segments);
}

TEST_F(ZtICCMultiProcessTagTest, EverySegmentKindEvaluatesAsLcms2EvaluatesIt) {
  const std::string path = mFolder.Path("segments.icc");
  cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(h, 4.3);
  cmsSetDeviceClass(h, cmsSigInputClass);
  cmsSetColorSpace(h, cmsSigRgbData);
  cmsSetPCS(h, cmsSigXYZData);
  cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsToneCurve* curves[3] = {EveryKindOfSegment(0.0), EveryKindOfSegment(0.5), EveryKindOfSegment(1.0)};
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, curves));
  cmsFreeToneCurveTriple(curves);
  ASSERT_TRUE(cmsWriteTag(h, cmsSigDToB1Tag, pipeline));
  ASSERT_TRUE(cmsSaveProfileToFile(h, path.c_str()));
  cmsCloseProfile(h);
  cmsHPROFILE read = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(read, nullptr);
  const auto* peer = static_cast<const cmsPipeline*>(cmsReadTag(read, cmsSigDToB1Tag));
  ASSERT_NE(peer, nullptr);

  ProfilePtr profile = ReadProfile(path);
  auto* tag = ZtCastTo<ZtICCMultiProcessTag>(profile->GetTag(ZtICCSig("D2B1"), true));
  ASSERT_NE(tag, nullptr);
  std::unique_ptr<ZtTrafoList, void (*)(ZtTrafoList*)> ours(new ZtTrafoList(),
                                                            [](ZtTrafoList* l) { l->Delete(); });
  tag->AddTrafos(*ours);
  double largest = 0;
  for (double x = -0.5; x <= 1.5; x += 1.0 / 64) {
    const cmsFloat32Number in[3] = {static_cast<float>(x), static_cast<float>(x), static_cast<float>(x)};
    cmsFloat32Number out[3];
    cmsPipelineEvalFloat(in, out, peer);
    const ZtVector got = ours->Transform(ZtVector(3, ZtSpace::Norm(3), x, x, x));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(got[k], out[k], 2e-5) << x << " [" << k << "]";
      largest = std::max(largest, std::fabs(got[k] - out[k]));
    }
  }
  std::printf("  largest difference from lcms2 %.2g\n", largest);
  cmsCloseProfile(read);
}

// --- Damage ---------------------------------------------------------------------------------

// Reading the bytes: "" when they read, else what the refusal says.
std::string Refusal(const std::string& folder, const std::string& bytes) {
  const std::string path = folder + "/damaged.icc";
  zttest::WriteFile(path, bytes);
  const ZtError error = zttest::ErrorOf([&] { ReadProfile(path); });
  if (error.GetErr() == 0) return "";
  EXPECT_EQ(error.GetErr(), ZtErr::InvalidICCTag) << error.GetErrName();
  return error.GetErrName();
}

// The position of the first element of a kind inside a float table.
size_t ElementOf(const std::string& bytes, const Place& tag, const char (&type)[5]) {
  const uint32_t count = Read32(bytes, tag.offset + 12);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t at = tag.offset + Read32(bytes, tag.offset + 16 + 8 * size_t{k});
    if (Read32(bytes, at) == ZtICCSig(type)) return at;
  }
  ADD_FAILURE() << type << " not found";
  return 0;
}

// A float table whose grid, size, positions, types or numbers do not hold
// together is refused when read, naming tag and offset, as a damaged 16-bit
// table is.
TEST_F(ZtICCMultiProcessTagTest, ADamagedFloatTableIsRefusedNamingTagAndOffset) {
  const std::string path = mFolder.Path("magenta.icc");
  const std::string good = MagentaProfile(path);
  const Place d2b0 = PlaceOf(good, "D2B0");
  ASSERT_NE(d2b0.offset, 0u);
  const size_t grid = ElementOf(good, d2b0, "clut");
  const size_t curves = ElementOf(good, d2b0, "cvst");
  const size_t firstCurve = curves + Read32(good, curves + 12);
  struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
  };
  const std::vector<Damage> damages = {
      {"grid of 200 points", [&](std::string& b) { b[grid + 12] = static_cast<char>(200); }},
      {"grid of 1 point", [&](std::string& b) { b[grid + 13] = 1; }},
      {"size cut to 100", [&](std::string& b) { Put32(b, d2b0.entry + 8, 100); }},
      {"element beyond the tag", [&](std::string& b) { Put32(b, d2b0.offset + 16, d2b0.size); }},
      {"element count of a million", [&](std::string& b) { Put32(b, d2b0.offset + 12, 1000000); }},
      {"element of an unknown type", [&](std::string& b) { Put32(b, grid, ZtICCSig("zzzz")); }},
      {"grid taking 2 channels", [&](std::string& b) { b[grid + 9] = 2; }},
      {"table of 0 inputs", [&](std::string& b) { b[d2b0.offset + 9] = 0; }},
      {"a node that is no number", [&](std::string& b) { Put32(b, grid + 28, 0x7FC00000u); }},
      {"curve of an unknown type", [&](std::string& b) { Put32(b, firstCurve, ZtICCSig("curv")); }},
      {"segment of an unknown type", [&](std::string& b) { Put32(b, firstCurve + 20, ZtICCSig("xxxx")); }},
      {"breakpoints that do not rise", [&](std::string& b) { Put32(b, firstCurve + 16, 0xBF800000u); }},
  };
  const std::string place = "ICC tag 'D2B0' at offset " + std::to_string(d2b0.offset) + ": ";
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    std::string bytes = good;
    damage.apply(bytes);
    const std::string refusal = Refusal(mFolder.Path(""), bytes);
    EXPECT_EQ(refusal.rfind(place, 0), 0u) << refusal;
    std::printf("  %s: %s\n", damage.what, refusal.c_str());
  }
  EXPECT_EQ(Refusal(mFolder.Path(""), good), "");
}

// A table whose channel counts are not those of the header's colour spaces
// is refused when read, naming tag and offset: the 16-bit ones in either
// direction and the float ones.
TEST_F(ZtICCMultiProcessTagTest, ATableWhoseChannelsDisagreeWithTheHeaderIsRefusedWhenRead) {
  const std::string good = MagentaProfile(mFolder.Path("magenta.icc"));
  struct Case {
    const char* tag;
    size_t field;  // from the element's start
    int bytes;     // 1 or 2
  };
  const Case cases[] = {{"A2B1", 8, 1}, {"A2B0", 9, 1}, {"B2A1", 8, 1},
                        {"B2A0", 9, 1}, {"D2B1", 8, 2}, {"D2B0", 10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " field " + std::to_string(c.field));
    const Place place = PlaceOf(good, c.tag);
    ASSERT_NE(place.offset, 0u);
    std::string bytes = good;
    bytes[place.offset + c.field + static_cast<size_t>(c.bytes) - 1] = 1;
    const std::string refusal = Refusal(mFolder.Path(""), bytes);
    std::printf("  %s: %s\n", c.tag, refusal.c_str());
    EXPECT_EQ(refusal.rfind(
                  "ICC tag '" + std::string(c.tag) + "' at offset " + std::to_string(place.offset) + ": ", 0),
              0u)
        << refusal;
  }
}

// A float table between other colour spaces than the header's: an RGB
// profile of lcms2's float tables alone whose header says gray.
TEST_F(ZtICCMultiProcessTagTest, AFloatTableWhoseChannelsDisagreeWithTheHeaderIsRefusedWhenRead) {
  const std::string path = mFolder.Path("floats.icc");
  WriteLcmsProfile(path, 4.3, true, false);
  std::string bytes = zttest::ReadFile(path);
  ASSERT_EQ(Refusal(mFolder.Path(""), bytes), "");
  Put32(bytes, 16, ZtICCSig("GRAY"));
  const Place d2b1 = PlaceOf(bytes, "D2B1"), b2d1 = PlaceOf(bytes, "B2D1");
  ASSERT_TRUE(d2b1.offset != 0 && b2d1.offset != 0);
  const bool d2b1First = d2b1.entry < b2d1.entry;
  const std::string refusal = Refusal(mFolder.Path(""), bytes);
  std::printf("  %s\n", refusal.c_str());
  const std::string expected = d2b1First
                                   ? "ICC tag 'D2B1' at offset " + std::to_string(d2b1.offset) +
                                         ": lookup table of 3 inputs and 3 outputs between the header's "
                                         "colour spaces of 1 and 3 channels"
                                   : "ICC tag 'B2D1' at offset " + std::to_string(b2d1.offset) +
                                         ": lookup table of 3 inputs and 3 outputs between the header's "
                                         "colour spaces of 3 and 1 channels";
  EXPECT_EQ(refusal, expected);
}

// --- Private tables -------------------------------------------------------------------------

// A private tag holding a table that cannot transform (a lut16 of no output
// entries, a float table cut short) is left out with a note, and the profile
// transforms as before; lcms2 ignores such a tag too.
TEST_F(ZtICCMultiProcessTagTest, APrivateTableThatCannotBeUsedIsLeftOutWithANote) {
  const std::string good = MagentaProfile(mFolder.Path("magenta.icc"));
  // The profile again, with private copies of its tables.
  ProfilePtr profile = ReadProfile(mFolder.Path("magenta.icc"));
  for (const auto& [from, to] : {std::pair{"A2B1", "A3B1"}, std::pair{"D2B1", "Zflt"}}) {
    ZtICCTag* copy = profile->GetTag(zttest::Text(from).ToSig(), true)->Duplicate();
    copy->SetSignature(zttest::Text(to).ToSig());
    profile->AddTag(copy);
    copy->Delete();
  }
  const std::string path = mFolder.Path("private.icc");
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);
  std::string bytes = zttest::ReadFile(path);
  const Place lut = PlaceOf(bytes, "A3B1");
  const Place floats = PlaceOf(bytes, "Zflt");
  ASSERT_NE(lut.offset, 0u);
  ASSERT_NE(floats.offset, 0u);
  // lut16: output entries (bytes 50 and 51 of the element) 0.
  bytes[lut.offset + 50] = 0;
  bytes[lut.offset + 51] = 0;
  // The float table's grid beyond its data.
  bytes[ElementOf(bytes, floats, "clut") + 12] = static_cast<char>(200);
  zttest::WriteFile(path, bytes);

  zttest::ScopedDebugLevel level(0);
  zttest::DebugCapture log;
  ProfilePtr read = ReadProfile(path);
  const std::string notes = zttest::Bytes(read->GetReadNotes());
  const std::string lutNote = "ICC tag 'A3B1' at offset " + std::to_string(lut.offset) +
                              " left out: lookup table that cannot transform (";
  const std::string floatNote = "ICC tag 'Zflt' at offset " + std::to_string(floats.offset) +
                                " left out: lookup table that cannot transform (float table: grid";
  EXPECT_NE(notes.find(lutNote), std::string::npos) << notes;
  EXPECT_NE(notes.find(floatNote), std::string::npos) << notes;
  EXPECT_NE(log.Text().find(lutNote), std::string::npos) << log.Text();
  EXPECT_EQ(read->GetTag(ZtICCSig("A3B1"), false), nullptr);
  EXPECT_EQ(read->GetTag(ZtICCSig("Zflt"), false), nullptr);
  EXPECT_EQ(read->GetTagCount(), profile->GetTagCount() - 2);
  // It transforms as the profile without them, and as lcms2 does.
  const Peer peer(path, INTENT_RELATIVE_COLORIMETRIC, true);
  ASSERT_TRUE(peer.IsOpen());
  EXPECT_LT(CompareToLab(*read, peer, INTENT_RELATIVE_COLORIMETRIC, {0, 1, 0}).largest, 0.05);
  // The same damage in a table the ICC defines refuses the profile.
  std::string defined = good;
  const Place a2b1 = PlaceOf(defined, "A2B1");
  defined[a2b1.offset + 50] = 0;
  defined[a2b1.offset + 51] = 0;
  EXPECT_EQ(
      Refusal(mFolder.Path(""), defined).rfind("ICC tag 'A2B1' at offset " + std::to_string(a2b1.offset), 0),
      0u);
}

// --- Refusals on use ------------------------------------------------------------------------

// A printer profile lcms2 writes with the table towards Lab only: the way
// back is refused naming the table it lacks.
TEST_F(ZtICCMultiProcessTagTest, AMissingTableIsRefusedNamingIt) {
  const std::string path = mFolder.Path("one-way.icc");
  cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(h, 4.3);
  cmsSetDeviceClass(h, cmsSigOutputClass);
  cmsSetColorSpace(h, cmsSigCmykData);
  cmsSetPCS(h, cmsSigLabData);
  cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* pipeline = GridTable(4, 3, cmsStageAllocCLut16bit(nullptr, 3, 4, 3, nullptr));
  ASSERT_TRUE(cmsWriteTag(h, cmsSigAToB0Tag, pipeline));
  cmsPipelineFree(pipeline);
  ASSERT_TRUE(cmsSaveProfileToFile(h, path.c_str()));
  cmsCloseProfile(h);

  ProfilePtr profile = ReadProfile(path);
  Held(profile->GetDCS2PCSTrafo(0, ZtICCProfile::kUnsampled));
  for (const int intent : {0, 1, 2}) {
    const ZtError error = zttest::ErrorOf([&] { Held(profile->GetPCS2DCSTrafo(intent)); });
    EXPECT_EQ(error.GetErr(), ZtErr::MissingICCTag);
    EXPECT_EQ(std::string(error.GetErrName()).rfind("ICC tag 'B2A0' missing", 0), 0u) << error.GetErrName();
  }
}

// A table the profile holds but cannot use names itself and its offset: a
// named-colour profile's table to colour numbers (1 channel where the
// header's data space has 3), written by lcms2.
TEST_F(ZtICCMultiProcessTagTest, ATableThatCannotBeUsedIsNamedWithItsOffset) {
  const std::string path = mFolder.Path("named.icc");
  cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(h, 4.3);
  cmsSetDeviceClass(h, cmsSigNamedColorClass);
  cmsSetColorSpace(h, cmsSigLabData);
  cmsSetPCS(h, cmsSigLabData);
  cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* pipeline = GridTable(3, 1, cmsStageAllocCLut16bit(nullptr, 3, 3, 1, nullptr));
  ASSERT_TRUE(cmsWriteTag(h, cmsSigBToA0Tag, pipeline));
  cmsPipelineFree(pipeline);
  ASSERT_TRUE(cmsSaveProfileToFile(h, path.c_str()));
  cmsCloseProfile(h);

  const std::string bytes = zttest::ReadFile(path);
  const Place b2a0 = PlaceOf(bytes, "B2A0");
  ASSERT_NE(b2a0.offset, 0u);
  ProfilePtr profile = ReadProfile(path);
  const ZtError error = zttest::ErrorOf([&] {
    TrafoPtr back = Held(profile->GetPCS2DCSTrafo(0));
    back->Transform(ZtVector(3, ZtSpace::Lab, 50.0, 10.0, -10.0));
  });
  EXPECT_EQ(error.GetErr(), ZtErr::InvalidICCTag) << error.GetErrName();
  EXPECT_EQ(std::string(error.GetErrName())
                .rfind("ICC tag 'B2A0' at offset " + std::to_string(b2a0.offset) + " cannot be used: ", 0),
            0u)
      << error.GetErrName();
}

}  // namespace zticcmultiprocesstag_test
