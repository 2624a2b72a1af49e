// Profiles filled from transforms beside lcms2, in one run.
//
// Display tables: FillLUTTags (four lut16 tables) from a monitor model of a
// synthetic sRGB-like display with a black offset, at 9 and 17 points, and
// lcms2 sampling four 16-bit CLUT stages of the same grid from a transform
// of the matrix/TRC profile of that display (cmsStageSampleCLut16bit).
// Links: ZtICCProfileLink::Fill of sRGB.icc to compatibleWithAdobeRGB1998.icc
// at 33 points written to memory, and lcms2's cmsTransform2DeviceLink of the
// same pair at 33 points saved with cmsSaveProfileToMem.
// DWS grids: DWS2ICC of a 33^3 grid file into a profile file, and lcms2
// sampling the same codes into a 33-point CLUT stage and saving the link.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtICC/ZtICCProfileLink.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorTrafo.h"

namespace {

const char kSRGB[] = "/usr/share/color/icc/sRGB.icc";
const char kAdobe[] = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

// The sRGB decoding curve from a 0 to 1 signal to linear light: a straight line near black, a
// power curve above it. For example 0.04 gives 0.0031 and 0.5 gives about 0.214.
double Decode(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// sRGB primaries at 120 cd/m² over a black of 0.1 cd/m².
ZtVector Measure(const ZtVector& rgb) {
  // Rows are X, Y and Z, columns are red, green and blue. The Y row adds up to 100, so the factor
  // 1.2 below scales white to 120.
  static const double m[3][3] = {{41.24, 35.76, 18.05}, {21.26, 71.52, 7.22}, {1.93, 11.92, 95.05}};
  double lin[3];
  for (int c = 0; c < 3; ++c) lin[c] = Decode(rgb[c] / 255);
  ZtVector xyz(3, ZtSpace::XYZ);
  for (int r = 0; r < 3; ++r) {
    // The black offset is added to the light of the channels, so RGB 0 measures Y = 0.1 and full
    // white Y = 120.1.
    xyz[r] = r == 0 ? 0.09505 : r == 1 ? 0.1 : 0.1089;
    for (int c = 0; c < 3; ++c) xyz[r] += 1.2 * m[r][c] * lin[c];
  }
  return xyz;
}

// Fits the model once and shares it between the grid sizes. It is built on the heap and kept until
// the process ends, so the returned reference stays valid.
ZtMonitorTrafo& Model() {
  static ZtMonitorTrafo* model = [] {
    const int n = 5;
    ZtMatrix rgb(3, n * n * n, ZtSpace::RGB), xyz(3, n * n * n, ZtSpace::XYZ);
    for (int i = 0; i < n * n * n; ++i) {
      // A 5 x 5 x 5 grid in steps of 63.75 with blue changing fastest: i = 37 has digits 1, 2, 2
      // and becomes RGB 63.75, 127.5, 127.5.
      const ZtVector colour(3, ZtSpace::RGB, 255.0 * (i / (n * n)) / (n - 1), 255.0 * (i / n % n) / (n - 1),
                            255.0 * (i % n) / (n - 1));
      // Column i of both matrices must describe the same patch, since the fit is given the two
      // side by side.
      rgb.SetColVector(i, colour);
      xyz.SetColVector(i, Measure(colour));
    }
    auto* built = new ZtMonitorTrafo();
    built->SetColors(rgb, xyz);
    built->CalcCurve(rgb, xyz);
    built->CalcCorrection(rgb, xyz);
    return built;
  }();
  return *model;
}

void BM_FillLUTTags_Ours(benchmark::State& state) {
  // Fetched before the loop so that fitting the model isn't timed.
  ZtMonitorTrafo& model = Model();
  const int grid = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ZtICCProfileMntr* profile = new ZtICCProfileMntr();
    profile->FillLUTTags(model, grid, 2);
    benchmark::DoNotOptimize(profile->GetTagCount());
    profile->Delete();
  }
}
BENCHMARK(BM_FillLUTTags_Ours)->Arg(9)->Arg(17)->Unit(benchmark::kMillisecond);

// lcms2 calls this for each grid node with the transform as cargo. It converts one colour per
// call; a return value of 0 would stop the sampling.
int SampleTransform(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), in, out, 1);
  return 1;
}

// lcms2's display profile of the same model, sampled into four CLUTs.
void BM_FourCLUTs_Lcms2(benchmark::State& state) {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  // All three slots share one curve object, which is therefore freed once, after the loop; freeing
  // each slot would release it three times.
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE display = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsHTRANSFORM forward =
      cmsCreateTransform(display, TYPE_RGB_16, xyz, TYPE_XYZ_16, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHTRANSFORM back =
      cmsCreateTransform(xyz, TYPE_XYZ_16, display, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC, 0);
  const auto grid = static_cast<cmsUInt32Number>(state.range(0));
  for (auto _ : state) {
    // Two tables in each direction match the four tables of our profile. At 9 points this makes 4
    // * 729 = 2,916 single-colour calls, at 17 points 19,652.
    for (cmsHTRANSFORM t : {forward, back, forward, back}) {
      cmsStage* stage = cmsStageAllocCLut16bit(nullptr, grid, 3, 3, nullptr);
      cmsStageSampleCLut16bit(stage, SampleTransform, t, 0);
      benchmark::DoNotOptimize(stage);
      cmsStageFree(stage);
    }
  }
  cmsDeleteTransform(forward);
  cmsDeleteTransform(back);
  cmsCloseProfile(xyz);
  cmsCloseProfile(display);
  cmsFreeToneCurve(curve);
}
BENCHMARK(BM_FourCLUTs_Lcms2)->Arg(9)->Arg(17)->Unit(benchmark::kMillisecond);

void BM_LinkFill33_Ours(benchmark::State& state) {
  auto* source = new ZtICCProfile();
  auto* destination = new ZtICCProfile();
  // Both profiles are read before the loop, as in the lcms2 benchmark, so file reading isn't part
  // of the link time.
  source->ReadFile(ZtFileSpec(ZtString(kSRGB)), ZtICCProfileBasic::kReadAll);
  destination->ReadFile(ZtFileSpec(ZtString(kAdobe)), ZtICCProfileBasic::kReadAll);
  for (auto _ : state) {
    // The transforms are fetched and chained in each iteration, the counterpart of
    // cmsCreateTransform in the lcms2 loop.
    ZtTrafoList chain(source->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), destination->GetPCS2DCSTrafo(1),
                      nullptr, nullptr, nullptr, nullptr, true);
    auto* link = new ZtICCProfileLink();
    link->Fill(chain, 256, 256, 33, nullptr);
    ZtBuffer* out = new ZtBuffer();
    out->Open(kZtReadWriteAccess);
    link->WriteStream(*out, ZtICCProfileBasic::kFormatKeep, 0, true);
    benchmark::DoNotOptimize(out->GetSize());
    out->Delete();
    link->Delete();
  }
  source->Delete();
  destination->Delete();
}
BENCHMARK(BM_LinkFill33_Ours)->Unit(benchmark::kMillisecond);

void BM_LinkFill33_Lcms2(benchmark::State& state) {
  cmsHPROFILE source = cmsOpenProfileFromFile(kSRGB, "r");
  cmsHPROFILE destination = cmsOpenProfileFromFile(kAdobe, "r");
  for (auto _ : state) {
    // FORCE_CLUT stops lcms2 from reducing this matrix/TRC pair to curves and a matrix, and
    // GRIDPOINTS(33) fixes the table size. Without them it would not be doing the same work as our
    // 33-point link.
    cmsHTRANSFORM transform =
        cmsCreateTransform(source, TYPE_RGB_16, destination, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC,
                           cmsFLAGS_GRIDPOINTS(33) | cmsFLAGS_FORCE_CLUT);
    cmsHPROFILE link = cmsTransform2DeviceLink(transform, 2.1, 0);
    cmsUInt32Number size = 0;
    // The first save reports the size, so the vector can be allocated exactly before the second
    // one fills it.
    cmsSaveProfileToMem(link, nullptr, &size);
    std::vector<char> bytes(size);
    cmsSaveProfileToMem(link, bytes.data(), &size);
    benchmark::DoNotOptimize(bytes.data());
    cmsCloseProfile(link);
    cmsDeleteTransform(transform);
  }
  cmsCloseProfile(source);
  cmsCloseProfile(destination);
}
BENCHMARK(BM_LinkFill33_Lcms2)->Unit(benchmark::kMillisecond);

// A 33^3 grid file of Lab codes, written once.
const std::string& GridFile() {
  static const std::string path = [] {
    // The process id in the name keeps benchmark runs at the same time from writing to each
    // other's file.
    std::string name = "/tmp/zt-dws-bench-" + std::to_string(getpid()) + ".dws";
    std::string text;
    for (long k = 0; k < 33L * 33 * 33; ++k) {
      // Steps of 31 take the 33 levels from 0 to 992, which fits in 10 bits. The first channel
      // changes fastest.
      const unsigned long c1 = (k % 33) * 31, c2 = (k / 33 % 33) * 31, c3 = (k / 1089) * 31;
      // Three 10-bit codes go into one decimal number per line: k = 34 has codes 31, 31, 0 and
      // gives 32505856 + 31744 = 32537600.
      text += std::to_string((c1 << 20) + (c2 << 10) + c3) + "\n";
    }
    FILE* file = std::fopen(name.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return name;
  }();
  return path;
}

void BM_DWS2ICC33_Ours(benchmark::State& state) {
  const ZtFileSpec grid{ZtString(GridFile().c_str())};
  // Calling GridFile here also creates the grid file before timing starts. The output is
  // overwritten in each iteration and removed once at the end.
  const std::string out = GridFile() + ".icc";
  const ZtFileSpec profile{ZtString(out.c_str())};
  for (auto _ : state) DWS2ICC(grid, profile, ZtSpace::Lab);
  std::remove(out.c_str());
}
BENCHMARK(BM_DWS2ICC33_Ours)->Unit(benchmark::kMillisecond);

// Carries the parsed numbers through lcms2's void pointer. It doesn't own them, so the vector must
// outlive the sampling call.
struct Codes {
  const std::vector<unsigned long>* values;
};

int SampleCodes(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const auto* codes = static_cast<Codes*>(cargo);
  // Turns a 16-bit node position back into its index from 0 to 32. Node 1 arrives as about 2048,
  // and 2048 / 65535 * 32 rounds to 1.
  const long i = std::lround(in[0] / 65535.0 * 32), j = std::lround(in[1] / 65535.0 * 32),
             k = std::lround(in[2] / 65535.0 * 32);
  // The first channel has stride 1, the second 33 and the third 1089, the order in which GridFile
  // writes. The vector must hold all 35,937 values.
  const unsigned long v = (*codes->values)[static_cast<size_t>(i + 33 * j + 1089 * k)];
  // Unpacks the 10-bit fields and scales them to 16 bits. The first field has its own divisor:
  // code 992 becomes 63736 here, but 63487 in the other two channels.
  out[0] = static_cast<cmsUInt16Number>(((v >> 20) & 1023) / 1020.0 * 65535 + 0.5);
  out[1] = static_cast<cmsUInt16Number>(((v >> 10) & 1023) / 1024.0 * 65535 + 0.5);
  out[2] = static_cast<cmsUInt16Number>((v & 1023) / 1024.0 * 65535 + 0.5);
  return 1;
}

// lcms2 reading the same text (parsing included) into a CLUT stage of a
// link profile saved to a file.
void BM_DWS2ICC33_Lcms2(benchmark::State& state) {
  const std::string out = GridFile() + ".lcms.icc";
  for (auto _ : state) {
    FILE* file = std::fopen(GridFile().c_str(), "rb");
    std::vector<unsigned long> values;
    // 35937 is 33 * 33 * 33, the number of lines in the grid file, so the vector doesn't
    // reallocate while parsing.
    values.reserve(35937);
    unsigned long v = 0;
    while (std::fscanf(file, "%lu", &v) == 1) values.push_back(v);
    std::fclose(file);
    Codes codes{&values};
    // A placeholder is an empty profile, so class, colour spaces and version must be set by hand.
    // The version has to come before cmsWriteTag, which chooses the table type by it.
    cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
    cmsSetDeviceClass(link, cmsSigLinkClass);
    cmsSetColorSpace(link, cmsSigRgbData);
    cmsSetPCS(link, cmsSigLabData);
    cmsSetProfileVersion(link, 2.1);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
    cmsStage* stage = cmsStageAllocCLut16bit(nullptr, 33, 3, 3, nullptr);
    cmsStageSampleCLut16bit(stage, SampleCodes, &codes, 0);
    // The pipeline takes over the stage, and cmsPipelineFree releases both. cmsWriteTag stores its
    // own copy, so the pipeline is still ours to free.
    cmsPipelineInsertStage(pipeline, cmsAT_END, stage);
    cmsWriteTag(link, cmsSigAToB0Tag, pipeline);
    cmsSaveProfileToFile(link, out.c_str());
    cmsPipelineFree(pipeline);
    cmsCloseProfile(link);
  }
  std::remove(out.c_str());
}
BENCHMARK(BM_DWS2ICC33_Lcms2)->Unit(benchmark::kMillisecond);

}  // namespace
