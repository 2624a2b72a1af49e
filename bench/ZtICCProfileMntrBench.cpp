// The display-profile writer beside lcms2, in one run.
//
// Ours, MeasurementsToProfile: 142 measured patches (a 17-step gray ramp and
// a 5 x 5 x 5 grid of a synthetic sRGB-like display with a black offset) to a
// monitor model (Init, SetColors, CalcCurve, OptimizeColorants,
// CalcCorrection), then the display profile (SetColors, SetGamma of the
// model's curves, 'vcgt', 'desc', 'cprt') written to memory.
// Ours, ModelToProfile: the profile part alone, from a model built once.
// lcms2, MatrixTRCProfile: cmsCreateRGBProfile from the same white,
// colorants and 256-sample curves, a 'vcgt' of the same table and 'lumi',
// saved to memory (lcms2 builds no model: it is handed the results).

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cmath>
#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtSystem/ZtGamma.h"

namespace {

double Decode(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// sRGB primaries at 120 cd/m² and a black of 0.1 cd/m².
ZtVector Measure(const ZtVector& rgb) {
  static const double m[3][3] = {{41.24, 35.76, 18.05}, {21.26, 71.52, 7.22}, {1.93, 11.92, 95.05}};
  double lin[3];
  for (int c = 0; c < 3; ++c) lin[c] = Decode(rgb[c] / 255);
  ZtVector xyz(3, ZtSpace::XYZ);
  for (int r = 0; r < 3; ++r) {
    xyz[r] = r == 0 ? 0.09505 : r == 1 ? 0.1 : 0.1089;
    for (int c = 0; c < 3; ++c) xyz[r] += 1.2 * m[r][c] * lin[c];
  }
  return xyz;
}

struct Measurements {
  ZtMatrix rgb;
  ZtMatrix xyz;
};

const Measurements& Patches() {
  static const Measurements patches = [] {
    std::vector<ZtVector> colours;
    for (int i = 0; i <= 16; ++i) {
      const double level = std::fmin(255.0, 16.0 * i);
      colours.push_back(ZtVector(3, ZtSpace::RGB, level, level, level));
    }
    const double steps[] = {0, 64, 128, 191, 255};
    for (double r : steps)
      for (double g : steps)
        for (double b : steps) colours.push_back(ZtVector(3, ZtSpace::RGB, r, g, b));
    Measurements m{ZtMatrix(3, static_cast<int>(colours.size()), ZtSpace::RGB),
                   ZtMatrix(3, static_cast<int>(colours.size()), ZtSpace::XYZ)};
    for (size_t i = 0; i < colours.size(); ++i) {
      m.rgb.SetColVector(static_cast<int>(i), colours[i]);
      m.xyz.SetColVector(static_cast<int>(i), Measure(colours[i]));
    }
    return m;
  }();
  return patches;
}

void BuildModel(ZtMonitorTrafo& model) {
  const Measurements& m = Patches();
  model.Init();
  model.SetColors(m.rgb, m.xyz);
  model.CalcCurve(m.rgb, m.xyz);
  model.OptimizeColorants(m.rgb, m.xyz, false);
  model.CalcCorrection(m.rgb, m.xyz);
}

// A calibration-like table: a gentle curve per channel.
ZtGamma* NewTable() {
  ZtGamma* gamma = ZtGamma::New();
  gamma->Fill(ZtVector(3, ZtSpace::RGB, 0.0, 1.0, 2.0), ZtVector(3, ZtSpace::RGB, 252.0, 248.0, 240.0),
              ZtVector(3, 0, 0.95, 1.0, 1.05));
  return gamma;
}

unsigned long WriteProfile(ZtMonitorTrafo& model, ZtGamma& table) {
  ZtICCProfileMntr* profile = new ZtICCProfileMntr();
  profile->AddDescriptionTag(ZtString("Synthetic display"), 0);
  profile->AddCopyrightTag(ZtString("No copyright"), 0);
  profile->SetColors(model, 2, true);
  profile->SetGamma(*model.GetCurveTrafo());
  profile->SetGammaTable(table);
  ZtBuffer* out = new ZtBuffer();
  out->Open(kZtReadWriteAccess);
  profile->WriteStream(*out, ZtICCProfileBasic::kFormatKeep, 0, true);
  const unsigned long size = out->GetSize();
  out->Delete();
  profile->Delete();
  return size;
}

void BM_MeasurementsToProfile_Ours(benchmark::State& state) {
  ZtGamma* table = NewTable();
  for (auto _ : state) {
    ZtMonitorTrafo model;
    BuildModel(model);
    benchmark::DoNotOptimize(WriteProfile(model, *table));
  }
  table->Delete();
}
BENCHMARK(BM_MeasurementsToProfile_Ours)->Unit(benchmark::kMicrosecond);

void BM_ModelToProfile_Ours(benchmark::State& state) {
  ZtGamma* table = NewTable();
  ZtMonitorTrafo model;
  BuildModel(model);
  for (auto _ : state) benchmark::DoNotOptimize(WriteProfile(model, *table));
  table->Delete();
}
BENCHMARK(BM_ModelToProfile_Ours)->Unit(benchmark::kMicrosecond);

// What lcms2 is handed: the white, colorants and curves our profile holds,
// and the table.
struct PeerInput {
  cmsCIExyY white;
  cmsCIExyYTRIPLE primaries;
  std::vector<cmsUInt16Number> curves[3];
  std::vector<cmsUInt16Number> table[3];
  double luminance;
};

const PeerInput& Input() {
  static const PeerInput input = [] {
    PeerInput in{};
    ZtMonitorTrafo model;
    BuildModel(model);
    const ZtVector white = model.Convert(ZtSpace::XYZ, WhiteRGB());
    in.luminance = white[1];
    const double sum = white[0] + white[1] + white[2];
    in.white = {white[0] / sum, white[1] / sum, 1.0};
    cmsCIExyY* p[3] = {&in.primaries.Red, &in.primaries.Green, &in.primaries.Blue};
    const ZtVector probes[3] = {RedRGB(), GreenRGB(), BlueRGB()};
    for (int c = 0; c < 3; ++c) {
      const ZtVector xyz = model.Convert(ZtSpace::XYZ, probes[c]);
      const double s = xyz[0] + xyz[1] + xyz[2];
      *p[c] = {xyz[0] / s, xyz[1] / s, 1.0};
      for (int i = 0; i < 256; ++i) {
        const double v = model.GetCurveTrafo()->GetCurve(c).Linearize(i / 255.0);
        in.curves[c].push_back(
            static_cast<cmsUInt16Number>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 65535)));
      }
    }
    ZtGamma* table = NewTable();
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < table->ValueCount(); ++i) in.table[c].push_back(table->GetValue(c, i));
    table->Delete();
    return in;
  }();
  return input;
}

void BM_MatrixTRCProfile_Lcms2(benchmark::State& state) {
  const PeerInput& in = Input();
  std::vector<char> memory(1 << 16);
  for (auto _ : state) {
    cmsToneCurve* curves[3];
    cmsToneCurve* table[3];
    for (int c = 0; c < 3; ++c) {
      curves[c] = cmsBuildTabulatedToneCurve16(nullptr, 256, in.curves[c].data());
      table[c] = cmsBuildTabulatedToneCurve16(nullptr, 256, in.table[c].data());
    }
    cmsHPROFILE profile = cmsCreateRGBProfile(&in.white, &in.primaries, curves);
    cmsWriteTag(profile, cmsSigVcgtTag, table);
    const cmsCIEXYZ lumi = {0, in.luminance, 0};
    cmsWriteTag(profile, cmsSigLuminanceTag, &lumi);
    cmsUInt32Number size = static_cast<cmsUInt32Number>(memory.size());
    cmsSaveProfileToMem(profile, memory.data(), &size);
    benchmark::DoNotOptimize(size);
    cmsCloseProfile(profile);
    for (int c = 0; c < 3; ++c) {
      cmsFreeToneCurve(curves[c]);
      cmsFreeToneCurve(table[c]);
    }
  }
}
BENCHMARK(BM_MatrixTRCProfile_Lcms2)->Unit(benchmark::kMicrosecond);

}  // namespace
