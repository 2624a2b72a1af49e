// Version 4 lookup-table tags beside lcms2, in one run, over the version 4
// device link that linkicc makes from sRGB to Lab (one 33-point 'mAB ' and a
// 'psid'):
// - parsing the link from memory (ours ReadStream at kReadAll; lcms2
//   cmsOpenProfileFromMem and cmsReadTag of every tag);
// - one million colours through the stages of its 'mAB ' (ours AddTrafos;
//   lcms2's pipeline of the same tag in float and in 16 bits).

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZtICC/ZtICC4LutTag.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtMath/ZtVector.h"

namespace {

// Compares two readers of one device link, first on parsing and then on evaluating its A2B0 tag.
// LinkiccLink supplies the same bytes to every benchmark, and each passes HaveLink before using
// them. For evaluation, our side turns the tag into a ZtTrafoList while RunLcms2 uses the pipeline
// lcms2 reads from it, and both draw their colours from Input. The first output channel is summed
// and handed to DoNotOptimize so that the work cannot be dropped.
constexpr int kColours = 1000000;

// linkicc's link, made once into a temporary file and read back; empty
// when linkicc cannot be run.
const std::string& LinkiccLink() {
  // The static runs this lambda once per process. A failure is kept too, as an empty string, so
  // linkicc is not tried again by the next benchmark.
  static const std::string bytes = [] {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/zt-bench-XXXXXX";
    if (!mkdtemp(folder)) return std::string();
    const std::string path = std::string(folder) + "/link.icc";
    // The single quotes stop the shell from expanding the asterisks as file patterns; linkicc
    // needs them in the names of its built-in profiles.
    const std::string command = "linkicc -r 4.3 -o " + path + " '*sRGB' '*Lab' > /dev/null 2>&1";
    std::string read;
    if (std::system(command.c_str()) == 0) {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream all;
      all << in.rdbuf();
      read = all.str();
    }
    // rmdir removes only an empty directory, so the file has to go first. Both calls also run when
    // linkicc failed.
    std::remove(path.c_str());
    rmdir(folder);
    return read;
  }();
  return bytes;
}

ZtICCProfile* ProfileFrom(const std::string& bytes) {
  // The caller owns the returned profile and must end it with Delete.
  auto* profile = new ZtICCProfile();
  ZtBuffer in(bytes.data(), static_cast<unsigned long>(bytes.size()));
  profile->ReadStream(in, ZtICCProfileBasic::kReadAll);
  return profile;
}

// Sets the skip message itself, so a caller only has to return before it enters its timing loop.
bool HaveLink(benchmark::State& state) {
  if (!LinkiccLink().empty()) return true;
  state.SkipWithError("linkicc (liblcms2-utils) is missing");
  return false;
}

void BM_ParseLinkiccLink_Ours(benchmark::State& state) {
  if (!HaveLink(state)) return;
  const std::string& bytes = LinkiccLink();
  ZtBuffer* in = new ZtBuffer(bytes.data(), static_cast<unsigned long>(bytes.size()));
  for (auto _ : state) {
    // One buffer serves all iterations, so it is rewound first; otherwise the second parse would
    // start where the first one stopped. The profile is local to the loop, so its destruction is
    // timed, as cmsCloseProfile is for lcms2.
    in->SetPosition(0, kZtSeekFromStart);
    ZtICCProfileBasic profile;
    profile.ReadStream(*in, ZtICCProfileBasic::kReadAll);
    benchmark::DoNotOptimize(profile.GetTagCount());
  }
  in->Delete();
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseLinkiccLink_Ours)->Unit(benchmark::kMicrosecond);

void BM_ParseLinkiccLink_Lcms2(benchmark::State& state) {
  if (!HaveLink(state)) return;
  const std::string& bytes = LinkiccLink();
  for (auto _ : state) {
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    const cmsInt32Number count = cmsGetTagCount(profile);
    // Opening a profile in lcms2 reads only the header and tag directory. Asking for each tag
    // forces the parsing that kReadAll does on our side.
    for (cmsInt32Number i = 0; i < count; ++i)
      benchmark::DoNotOptimize(
          cmsReadTag(profile, cmsGetTagSignature(profile, static_cast<cmsUInt32Number>(i))));
    cmsCloseProfile(profile);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseLinkiccLink_Lcms2)->Unit(benchmark::kMicrosecond);

// The i-th of a million inputs spread over the unit cube.
double Input(long i, int k) {
  // The multipliers 7919, 7921 and 7923 are odd, so each channel runs through all 65536 values
  // before it repeats. The offset keeps the channels apart: i = 0 gives 0 for k = 0 and 39193 /
  // 65535, about 0.598, for k = 1. Both 0 and 1 can occur.
  return static_cast<double>((i * (2 * k + 7919) + 104729 * k) % 65536) / 65535.0;
}

void BM_Mab33_1M_Ours(benchmark::State& state) {
  if (!HaveLink(state)) return;
  ZtICCProfile* profile = ProfileFrom(LinkiccLink());
  auto* tag = ZtCastTo<ZtICC4LutTag>(profile->GetTag(ZtICCSig("A2B0"), false));
  if (!tag) {
    profile->Delete();
    state.SkipWithError("the link holds no 'mAB ' A2B0");
    return;
  }
  auto* chain = new ZtTrafoList();
  tag->AddTrafos(chain, 1);
  // One vector is refilled for every colour, so its construction stays out of the timing.
  ZtVector v(3);
  for (auto _ : state) {
    double sum = 0;
    for (long i = 0; i < kColours; ++i) {
      for (int k = 0; k < 3; ++k) v[k] = Input(i, k);
      sum += chain->Transform(v).Value(0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetLabel("grid " + std::to_string(tag->GetGridPoints(0)) + ", " + std::to_string(chain->Size()) +
                 " members");
  chain->Delete();
  // The tag belongs to the profile and is still asked for its grid size in the label, so the
  // profile goes last.
  profile->Delete();
}
BENCHMARK(BM_Mab33_1M_Ours)->Unit(benchmark::kMillisecond);

void RunLcms2(benchmark::State& state, bool eval16) {
  if (!HaveLink(state)) return;
  const std::string& bytes = LinkiccLink();
  cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  // The pipeline belongs to the profile: it is not freed here, and the profile stays open until
  // the loop is done.
  auto* pipeline = static_cast<cmsPipeline*>(cmsReadTag(profile, cmsSigAToB0Tag));
  for (auto _ : state) {
    double sum = 0;
    for (long i = 0; i < kColours; ++i) {
      if (eval16) {
        cmsUInt16Number in[3], out[3];
        // The cast truncates, so 0.5 is added to round. An input of 7919 / 65535 then returns to
        // 7919 even if the product falls slightly below it.
        for (int k = 0; k < 3; ++k) in[k] = static_cast<cmsUInt16Number>(Input(i, k) * 65535 + 0.5);
        cmsPipelineEval16(in, out, pipeline);
        sum += out[0];
      } else {
        cmsFloat32Number in[3], out[3];
        for (int k = 0; k < 3; ++k) in[k] = static_cast<cmsFloat32Number>(Input(i, k));
        cmsPipelineEvalFloat(in, out, pipeline);
        sum += out[0];
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  cmsCloseProfile(profile);
}

void BM_Mab33_1M_Lcms2Float(benchmark::State& state) {
  RunLcms2(state, false);
}
BENCHMARK(BM_Mab33_1M_Lcms2Float)->Unit(benchmark::kMillisecond);

void BM_Mab33_1M_Lcms2Eval16(benchmark::State& state) {
  RunLcms2(state, true);
}
BENCHMARK(BM_Mab33_1M_Lcms2Eval16)->Unit(benchmark::kMillisecond);

}  // namespace
