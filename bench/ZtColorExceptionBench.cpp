// Colour exceptions over a device link: a 33^3 sampling of RGB through
// lcms2's sRGB -> Ghostscript's default_cmyk.icc (perceptual, the tests'
// lcms2 adaptor) alone, beside the same transform wrapped in a
// ZtColorExceptionTrafo with the usual flag sets (primaries, black, gray and
// white; and the filtered set with single inks). The difference is what the
// exceptions add to each grid point of a device-link build. Items are
// colours: time per item is nanoseconds per Transform.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtColorException.h"
#include "support/ZtLcmsTrafo.h"

namespace {

using CE = ZtColorException;

const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr int kGrid = 33;

// The RGB -> CMYK link, or null when the profile is missing.
zttest::LcmsTrafo* NewLink() {
  zttest::LcmsProfilePtr cmyk = zttest::OpenLcmsProfile(kDefaultCMYK);
  if (!cmyk) return nullptr;
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  auto* link = new zttest::LcmsTrafo(srgb, cmyk.get(), INTENT_PERCEPTUAL, true);
  cmsCloseProfile(srgb);
  if (!link->Ready()) {
    link->Delete();
    return nullptr;
  }
  return link;
}

const std::vector<ZtVector>& Samples() {
  static const std::vector<ZtVector> samples = [] {
    std::vector<ZtVector> v;
    for (int r = 0; r < kGrid; ++r)
      for (int g = 0; g < kGrid; ++g)
        for (int b = 0; b < kGrid; ++b)
          v.emplace_back(3, ZtSpace::RGB, 255.0 * r / (kGrid - 1), 255.0 * g / (kGrid - 1),
                         255.0 * b / (kGrid - 1));
    return v;
  }();
  return samples;
}

void Run(benchmark::State& state, ZtTrafo& trafo) {
  const std::vector<ZtVector>& samples = Samples();
  for (auto _ : state)
    for (const ZtVector& s : samples) benchmark::DoNotOptimize(trafo.Transform(s));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(samples.size()));
}

void LcmsLinkAlone(benchmark::State& state) {
  zttest::LcmsTrafo* link = NewLink();
  if (!link) {
    state.SkipWithError("default_cmyk.icc missing");
    return;
  }
  Run(state, *link);
  link->Delete();
}
BENCHMARK(LcmsLinkAlone)->Unit(benchmark::kMillisecond);

void WithExceptions(benchmark::State& state, long flags) {
  zttest::LcmsTrafo* link = NewLink();
  if (!link) {
    state.SkipWithError("default_cmyk.icc missing");
    return;
  }
  ZtColorExceptionTrafo wrapped(link, true);
  wrapped.GetExceptions()->SetExceptions(flags);
  Run(state, wrapped);
}

void ExceptionsPrimariesBlackGrayWhite(benchmark::State& state) {
  WithExceptions(state, CE::ePurePrimaries | CE::ePureBlack | CE::eIgnoreGray | CE::ePureWhite);
}
BENCHMARK(ExceptionsPrimariesBlackGrayWhite)->Unit(benchmark::kMillisecond);

void ExceptionsFiltered(benchmark::State& state) {
  WithExceptions(state, CE::eFilterExceptions | CE::ePurePrimaries | CE::ePureC | CE::ePureM | CE::ePureY |
                            CE::ePureBlack | CE::eIgnoreGray | CE::ePureWhite | CE::ePurifyDstColor);
}
BENCHMARK(ExceptionsFiltered)->Unit(benchmark::kMillisecond);

}  // namespace
