// Lookup-table tags beside lcms2, in one run:
// - parsing a 108 KB version 2 display profile with tables from memory (ours
//   ReadStream at kReadAll; lcms2 cmsOpenProfileFromMem and cmsReadTag of
//   every tag), goal at most 100 us for ours;
// - one million colours through a 33-point RGB lut16 and through the CMYK
//   table of Ghostscript's default_cmyk.icc (our four stages; lcms2's
//   pipeline of the same tag in float and in 16 bits);
// - filling a 33-point CLUT (ours FillLutLut; lcms2 cmsStageSampleCLut16bit).

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCLutTrafo.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtMath/ZtVector.h"

namespace {

// Builds test profiles in memory with lcms2 and gives the same bytes to both libraries, for
// parsing and for evaluating tables. LutPipeline makes the tables, DisplayProfile and
// RGBLutProfile wrap them in profiles, and SavedProfile turns those into bytes that are kept for
// the whole process. RunOurs and RunLcms2 then push the same Input colours through the A2B0 tag.
// Smooth is the one function behind the sampled tables: SampleSmooth offers it to lcms2 and
// SmoothTrafo to our classes, so the fill benchmarks compute the same colours.
constexpr int kColours = 1000000;
const char kDefaultCMYK[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A smooth RGB-to-three-channel function on 0..1.
void Smooth(const double* in, double* out) {
  // The weights add up to 1, so this stays within 0..1. The next two outputs stay within 0.1..0.9,
  // since the term added to 0.5 never exceeds 0.4 in size. SampleSmooth relies on these ranges,
  // because it converts to 16 bits without clamping.
  out[0] = 0.2 * in[0] + 0.7 * in[1] + 0.1 * in[2];
  out[1] = 0.5 + 0.4 * (in[0] - in[1]) * (1 - 0.3 * in[2]);
  out[2] = 0.5 + 0.4 * (in[1] - in[2]) * in[0];
}

// Samples a power curve from 0 to 65535, both ends included. Dividing by entries - 1 puts the last
// entry at exactly 1 and requires at least two entries. With 256 entries and gamma 1, entry 128 is
// 65535 * 128 / 255 = 32896. lcms2 copies the values, so the vector may go; the caller frees the
// curve.
cmsToneCurve* Table(int entries, double gamma) {
  std::vector<cmsUInt16Number> values(static_cast<size_t>(entries));
  for (int k = 0; k < entries; ++k)
    values[k] = static_cast<cmsUInt16Number>(std::lround(65535 * std::pow(k / double(entries - 1), gamma)));
  return cmsBuildTabulatedToneCurve16(nullptr, static_cast<cmsUInt32Number>(entries), values.data());
}

// lcms2 calls this once per grid node, with the node's position in 16 bits. Returning 0 would stop
// the sampling, hence the constant 1.
cmsInt32Number SampleSmooth(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  const double x[3] = {in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0};
  double y[3];
  Smooth(x, y);
  for (int k = 0; k < 3; ++k) out[k] = static_cast<cmsUInt16Number>(std::lround(y[k] * 65535));
  return 1;
}

// A lut16 pipeline: input tables, a CLUT of grid points sampled from Smooth,
// output tables.
cmsPipeline* LutPipeline(int grid, int inEntries, int outEntries) {
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
  cmsToneCurve* in[3] = {Table(inEntries, 2.2), Table(inEntries, 2.0), Table(inEntries, 1.8)};
  cmsToneCurve* out[3] = {Table(outEntries, 1 / 2.2), Table(outEntries, 1.0), Table(outEntries, 1 / 1.8)};
  // No table is passed, so the nodes hold no useful values until the sampling on the next line
  // fills them.
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, static_cast<cmsUInt32Number>(grid), 3, 3, nullptr);
  cmsStageSampleCLut16bit(clut, SampleSmooth, nullptr, 0);
  // Each stage is appended at the end, so these three calls fix the order of evaluation: input
  // curves, grid, output curves. That is also the layout a lut16 tag can store.
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, in));
  cmsPipelineInsertStage(lut, cmsAT_END, clut);
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, out));
  // The curve stages hold their own copies, so the curves can be freed here. The stages themselves
  // now belong to the pipeline and go with it.
  cmsFreeToneCurveTriple(in);
  cmsFreeToneCurveTriple(out);
  return lut;
}

std::string SavedProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  // Without a buffer lcms2 only reports the size it needs; the second call then fills a string of
  // exactly that length.
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  return bytes;
}

// The display profile of the parse goal, made once by lcms2: matrix/TRC,
// a 256-entry 16-bit 'vcgt', 17-point lut16 'A2B0' (256-entry tables) and
// 'B2A0' (4096-entry input tables), and a 'targ' text that fills it to
// about 108 KB.
const std::string& DisplayProfile() {
  static const std::string bytes = [] {
    cmsCIExyY white = {0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    // All three channels share one curve, so it is freed once further down with cmsFreeToneCurve.
    // Freeing it as a triple, as is done for vcgt, would release the same curve three times.
    cmsToneCurve* trc[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, trc);
    // lcms2 chooses the stored tag type from the profile version at the time of writing. A version
    // below 4 makes the pipelines lut16 tags, so this has to come before the cmsWriteTag calls.
    cmsSetProfileVersion(profile, 2.1);
    cmsToneCurve* vcgt[3] = {Table(256, 0.9), Table(256, 1.0), Table(256, 1.1)};
    cmsWriteTag(profile, cmsSigVcgtTag, vcgt);
    cmsFreeToneCurveTriple(vcgt);
    cmsPipeline* a2b0 = LutPipeline(17, 256, 256);
    cmsPipeline* b2a0 = LutPipeline(17, 4096, 256);
    cmsWriteTag(profile, cmsSigAToB0Tag, a2b0);
    cmsWriteTag(profile, cmsSigBToA0Tag, b2a0);
    // cmsWriteTag keeps a copy of what it is given, so the pipelines can be released before the
    // profile is saved.
    cmsPipelineFree(a2b0);
    cmsPipelineFree(b2a0);
    // This trial save only measures the profile without its text, so that the text can be sized to
    // fill the rest.
    const size_t sofar = SavedProfile(profile).size();
    const size_t target = 108 * 1024;
    // The target is 110592 bytes. Lines of 46 characters are added until text, measured size and a
    // reserve of 64 reach it, so the sum overshoots by less than one line. A profile already that
    // large would get an empty text.
    std::string text;
    while (text.size() + sofar + 64 < target) text += "SAMPLE_ID RGB_R RGB_G RGB_B XYZ_X XYZ_Y XYZ_Z\n";
    cmsMLU* targ = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(targ, "en", "US", text.c_str());
    cmsWriteTag(profile, cmsSigCharTargetTag, targ);
    cmsMLUfree(targ);
    std::string saved = SavedProfile(profile);
    cmsFreeToneCurve(gamma);
    cmsCloseProfile(profile);
    return saved;
  }();
  return bytes;
}

ZtICCProfile* ProfileFrom(const std::string& bytes) {
  // Ownership passes to the caller, who must call Delete on the result.
  auto* profile = new ZtICCProfile();
  ZtBuffer in(bytes.data(), static_cast<unsigned long>(bytes.size()));
  profile->ReadStream(in, ZtICCProfileBasic::kReadAll);
  return profile;
}

void BM_ParseDisplayProfile_Ours(benchmark::State& state) {
  const std::string& bytes = DisplayProfile();
  ZtBuffer* in = new ZtBuffer(bytes.data(), static_cast<unsigned long>(bytes.size()));
  for (auto _ : state) {
    // The buffer is shared by all iterations and has to be rewound, or the next parse would begin
    // at the end of the last one.
    in->SetPosition(0, kZtSeekFromStart);
    ZtICCProfileBasic profile;
    profile.ReadStream(*in, ZtICCProfileBasic::kReadAll);
    benchmark::DoNotOptimize(profile.GetTagCount());
  }
  in->Delete();
  state.counters["bytes"] = static_cast<double>(bytes.size());
  // What the profile holds, as our reader sees it.
  ZtICCProfile* profile = ProfileFrom(bytes);
  std::string label;
  const std::pair<const char*, icTagSignature> tables[] = {{"A2B0", ZtICCSig("A2B0")},
                                                           {"B2A0", ZtICCSig("B2A0")}};
  // This runs after the timing loop and only fills the label. A table that is not found as a
  // ZtICCLutTag is left out of it.
  for (const auto& [name, signature] : tables) {
    if (auto* tag = ZtCastTo<ZtICCLutTag>(profile->GetTag(signature, false)))
      label += std::string(name) + " " + tag->GetInfo().c_str() + "; ";
  }
  profile->Delete();
  state.SetLabel(label);
}
BENCHMARK(BM_ParseDisplayProfile_Ours)->Unit(benchmark::kMicrosecond);

void BM_ParseDisplayProfile_Lcms2(benchmark::State& state) {
  const std::string& bytes = DisplayProfile();
  for (auto _ : state) {
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    const cmsInt32Number count = cmsGetTagCount(profile);
    // lcms2 parses a tag only when it is asked for, so every tag is requested to match the full
    // read on our side.
    for (cmsInt32Number i = 0; i < count; ++i)
      benchmark::DoNotOptimize(
          cmsReadTag(profile, cmsGetTagSignature(profile, static_cast<cmsUInt32Number>(i))));
    cmsCloseProfile(profile);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseDisplayProfile_Lcms2)->Unit(benchmark::kMicrosecond);

// --- One million colours through a table -----------------------------------------------

// A profile holding the 33-point RGB lut16, as bytes.
const std::string& RGBLutProfile() {
  static const std::string bytes = [] {
    // The Lab profile is only a container. Both sides take the A2B0 tag out and evaluate it alone,
    // so the rest of the profile does not affect the figures.
    cmsHPROFILE profile = cmsCreateLab2Profile(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsPipeline* lut = LutPipeline(33, 256, 256);
    cmsWriteTag(profile, cmsSigAToB0Tag, lut);
    cmsPipelineFree(lut);
    std::string saved = SavedProfile(profile);
    cmsCloseProfile(profile);
    return saved;
  }();
  return bytes;
}

// Our four stages of a profile's 'A2B0' (kept alive by the chain).
ZtTrafoList* OurStages(ZtICCProfile& profile) {
  auto* tag = ZtCastTo<ZtICCLutTag>(profile.GetTag(ZtICCSig("A2B0"), false));
  auto* chain = new ZtTrafoList();
  // Without a usable tag the chain comes back empty, not null, so the caller can call Delete on it
  // either way.
  if (!tag) return chain;
  const int inputs = tag->GetInDim();
  // The matrix of a lut tag is 3 x 3 and can apply only to three channels, so CMYK input skips it.
  // The stages are added in the order the tag applies them: matrix, input tables, grid, output
  // tables. A matrix or curve stage that comes back null is left out.
  if (inputs == 3) {
    if (ZtTrafo* matrix = tag->GetLutMatrixTrafo()) chain->AddBack(matrix, true);
  }
  if (ZtTrafo* input = tag->GetLutInputTrafo(0)) chain->AddBack(input, true);
  chain->AddBack(tag->GetLutLutTrafo(inputs == 4 ? 2 : 1), true);
  if (ZtTrafo* output = tag->GetLutOutputTrafo(0)) chain->AddBack(output, true);
  return chain;
}

std::string FileBytes(const char* path) {
  // The file is read and written again by our own classes, so both libraries receive the rewritten
  // bytes and not the file as it lies on disk.
  ZtICCProfile* profile = new ZtICCProfile();
  profile->ReadFile(ZtFileSpec(path), ZtICCProfileBasic::kReadAll);
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  profile->WriteStream(out, 0, 0, false);
  profile->Delete();
  unsigned long size = 0;
  const char* data = out.GetBuffer(&size);
  // The data pointer belongs to the local buffer, so the bytes are copied into the string before
  // the buffer goes.
  return std::string(data, size);
}

// The i-th of a million inputs spread over the unit cube (hypercube).
double Input(long i, int k) {
  // The channel offset keeps the inputs off the grey diagonal: at i = 0 the four channels start at
  // 0, 39193, 12850 and 52043 of 65535. The multipliers differ by 2 per channel and are all odd,
  // so the channels drift apart and each one meets every 16-bit value.
  return static_cast<double>((i * (2 * k + 7919) + 104729 * k) % 65536) / 65535.0;
}

void RunOurs(benchmark::State& state, const std::string& bytes, int inputs) {
  ZtICCProfile* profile = ProfileFrom(bytes);
  ZtTrafoList* chain = OurStages(*profile);
  // The chain keeps its stages alive, so the profile can go before the loop starts.
  profile->Delete();
  for (auto _ : state) {
    double sum = 0;
    for (long i = 0; i < kColours; ++i) {
      // The vector is built anew for each colour, so its construction is part of our time.
      ZtVector v(inputs);
      for (int k = 0; k < inputs; ++k) v[k] = Input(i, k);
      sum += chain->Transform(v)[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  chain->Delete();
}

void RunLcms2(benchmark::State& state, const std::string& bytes, int inputs, bool sixteen) {
  cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  // The profile owns this pipeline, so it stays open until the last colour has been evaluated.
  auto* lut = static_cast<cmsPipeline*>(cmsReadTag(profile, cmsSigAToB0Tag));
  for (auto _ : state) {
    double sum = 0;
    for (long i = 0; i < kColours; ++i) {
      if (sixteen) {
        // Four places serve both the RGB and the CMYK table, so inputs must not exceed 4.
        // Preparing the values happens inside the loop and counts towards the time in both
        // branches.
        cmsUInt16Number in[4], out[4];
        for (int k = 0; k < inputs; ++k)
          in[k] = static_cast<cmsUInt16Number>(std::lround(Input(i, k) * 65535));
        cmsPipelineEval16(in, out, lut);
        sum += out[0];
      } else {
        cmsFloat32Number in[4], out[4];
        for (int k = 0; k < inputs; ++k) in[k] = static_cast<cmsFloat32Number>(Input(i, k));
        cmsPipelineEvalFloat(in, out, lut);
        sum += out[0];
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  cmsCloseProfile(profile);
}

void BM_RGBLut16_1M_Ours(benchmark::State& state) {
  RunOurs(state, RGBLutProfile(), 3);
}
BENCHMARK(BM_RGBLut16_1M_Ours)->Unit(benchmark::kMillisecond);

void BM_RGBLut16_1M_Lcms2Float(benchmark::State& state) {
  RunLcms2(state, RGBLutProfile(), 3, false);
}
BENCHMARK(BM_RGBLut16_1M_Lcms2Float)->Unit(benchmark::kMillisecond);

void BM_RGBLut16_1M_Lcms2Eval16(benchmark::State& state) {
  RunLcms2(state, RGBLutProfile(), 3, true);
}
BENCHMARK(BM_RGBLut16_1M_Lcms2Eval16)->Unit(benchmark::kMillisecond);

void BM_DefaultCMYK_1M_Ours(benchmark::State& state) {
  // FileBytes runs before the timed loop, so reading and rewriting the file is not measured.
  // Unlike the RGB profile it is not cached, and each call of the benchmark function repeats it.
  RunOurs(state, FileBytes(kDefaultCMYK), 4);
}
BENCHMARK(BM_DefaultCMYK_1M_Ours)->Unit(benchmark::kMillisecond);

void BM_DefaultCMYK_1M_Lcms2Float(benchmark::State& state) {
  RunLcms2(state, FileBytes(kDefaultCMYK), 4, false);
}
BENCHMARK(BM_DefaultCMYK_1M_Lcms2Float)->Unit(benchmark::kMillisecond);

void BM_DefaultCMYK_1M_Lcms2Eval16(benchmark::State& state) {
  RunLcms2(state, FileBytes(kDefaultCMYK), 4, true);
}
BENCHMARK(BM_DefaultCMYK_1M_Lcms2Eval16)->Unit(benchmark::kMillisecond);

// --- Filling a 33-point CLUT ----------------------------------------------------------------

class SmoothTrafo : public ZtTrafo {
 public:
  // Works in double from end to end, whereas SampleSmooth converts its values from and to 16 bits
  // around the same function.
  ZtVector Transform(const ZtVector& v) override {
    const double in[3] = {v[0], v[1], v[2]};
    double out[3];
    Smooth(in, out);
    return ZtVector(3, 0, out[0], out[1], out[2]);
  }
};

void BM_FillClut33_Ours(benchmark::State& state) {
  auto* tag = new ZtICCLutTag(ZtICCSig("mft2"), ZtICCSig("A2B0"));
  // 33 points on three axes make 35937 nodes with three values each. The tables are set up once,
  // and every iteration fills the same grid again.
  tag->NewLut16Data(3, 3, 256, 256, 33);
  SmoothTrafo smooth;
  for (auto _ : state) tag->FillLutLut(&smooth, nullptr);
  tag->Delete();
}
BENCHMARK(BM_FillClut33_Ours)->Unit(benchmark::kMillisecond);

void BM_FillClut33_Lcms2(benchmark::State& state) {
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 33, 3, 3, nullptr);
  // With flags 0 lcms2 writes the sampled values back into the grid, so each iteration is a
  // complete fill like ours.
  for (auto _ : state) cmsStageSampleCLut16bit(clut, SampleSmooth, nullptr, 0);
  // This stage never joined a pipeline, so nothing else would free it.
  cmsStageFree(clut);
}
BENCHMARK(BM_FillClut33_Lcms2)->Unit(benchmark::kMillisecond);

}  // namespace
