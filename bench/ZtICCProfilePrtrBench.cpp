// Printer and preview profiles, in one run.
//
// Tables: from a model fitted to FOGRA39L (icc-profiles-free) and a GCR
// separation, one A2B table at 17 points, one inverted B2A0 at 17 and 33
// points and the extrapolating B2A1 at 17 and 33 points, each a benchmark of
// its own (time per table); no outside library builds printer profiles
// from measurements, so these figures stand alone.
// Previews: ZtCalcPreviewProfile of Ghostscript's default_cmyk.icc beside
// lcms2's cmsCreateProofingTransform of sRGB.icc proofed on the same profile
// (its own sampled proofing device link).

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <string>

#include "ZtColor/ZtColorSeparationBase.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtICC/ZtICCProfilePrtr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"

namespace {

const char kFogra39[] = "/usr/share/color/icc/FOGRA39L.ti3";
const char kDefaultCMYK[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char kSRGB[] = "/usr/share/color/icc/sRGB.icc";

template <class T>
ZtSmartPtr<T> Adopted(T* object) {
  ZtSmartPtr<T> held;
  held.Set(object, true);
  return held;
}

// The fitted FOGRA39L model, made once.
ZtTrafo* FograModel() {
  static ZtTrafo* model = [] {
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, kFogra39);
    if (!it8) return static_cast<ZtTrafo*>(nullptr);
    const int sets = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
    ZtMatrix device(4, sets, ZtSpace::CMYK), lab(3, sets, ZtSpace::Lab);
    const char* const deviceFields[] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"};
    const char* const labFields[] = {"LAB_L", "LAB_A", "LAB_B"};
    for (int row = 0; row < sets; ++row) {
      ZtVector d(4, ZtSpace::CMYK), l(3, ZtSpace::Lab);
      for (int c = 0; c < 4; ++c)
        d[c] = cmsIT8GetDataRowColDbl(it8, row, cmsIT8FindDataFormat(it8, deviceFields[c]));
      for (int c = 0; c < 3; ++c)
        l[c] = cmsIT8GetDataRowColDbl(it8, row, cmsIT8FindDataFormat(it8, labFields[c]));
      device.SetColVector(row, d);
      lab.SetColVector(row, l);
    }
    cmsIT8Free(it8);
    return static_cast<ZtTrafo*>(ColorInterpolationTrafo(device, lab, 0, nullptr));
  }();
  return model;
}

// A builder with the model's paper white and separated black set.
ZtSmartPtr<ZtICCProfilePrtr> Builder(ZtTrafo& model, ZtColorSeparationBase* separation) {
  auto profile = Adopted(new ZtICCProfilePrtr());
  profile->SetWhite(model.Transform(GetWhite(ZtSpace::CMYK)));
  profile->SetBlack(profile->CalcSeparationBlack(&model, separation));
  return profile;
}

void BM_CalcA2BTag(benchmark::State& state) {
  ZtTrafo* model = FograModel();
  if (!model) return state.SkipWithError("FOGRA39L.ti3 (icc-profiles-free) missing");
  auto profile = Builder(*model, nullptr);
  for (auto _ : state)
    profile->CalcA2BTag(model, ZtICCSig("A2B1"), 1, static_cast<int>(state.range(0)), true, nullptr);
}
BENCHMARK(BM_CalcA2BTag)->Arg(17)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CalcB2ATag(benchmark::State& state) {
  ZtTrafo* model = FograModel();
  if (!model) return state.SkipWithError("FOGRA39L.ti3 (icc-profiles-free) missing");
  auto separation = Adopted(ZtColorSeparationBase::New("GCR", ZtVector(), 0, 100, 400));
  auto profile = Builder(*model, separation);
  const bool relative = state.range(1) == 1;
  for (auto _ : state) {
    profile->CalcB2ATag(model, relative ? ZtICCSig("B2A1") : ZtICCSig("B2A0"), relative ? 1 : 0,
                        relative ? kZtDeltaColorimetric : kZtDeltaPerceptual, separation,
                        static_cast<int>(state.range(0)), nullptr);
  }
}
// B2A0 inverted through the separation; B2A1 with extrapolation.
BENCHMARK(BM_CalcB2ATag)
    ->Args({17, 0})
    ->Args({33, 0})
    ->Args({17, 1})
    ->Args({33, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_CalcPreviewProfile(benchmark::State& state) {
  ZtICCProfile* printer = nullptr;
  try {
    printer = ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(kDefaultCMYK)));
  } catch (...) {
    return state.SkipWithError("default_cmyk.icc (libgs-common) missing");
  }
  for (auto _ : state) ZtCalcPreviewProfile(*printer, nullptr)->Delete();
  printer->Delete();
}
BENCHMARK(BM_CalcPreviewProfile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LcmsProofingTransform(benchmark::State& state) {
  cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
  cmsHPROFILE printer = cmsOpenProfileFromFile(kDefaultCMYK, "r");
  if (!srgb || !printer) return state.SkipWithError("sRGB.icc or default_cmyk.icc missing");
  for (auto _ : state) {
    cmsHTRANSFORM proof =
        cmsCreateProofingTransform(srgb, TYPE_RGB_16, srgb, TYPE_RGB_16, printer, INTENT_PERCEPTUAL,
                                   INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_SOFTPROOFING);
    benchmark::DoNotOptimize(proof);
    cmsDeleteTransform(proof);
  }
  cmsCloseProfile(srgb);
  cmsCloseProfile(printer);
}
BENCHMARK(BM_LcmsProofingTransform)->Unit(benchmark::kMillisecond);

}  // namespace
