// XYZ to Lab and back for a million colours beside lcms2, and remission
// spectra to XYZ beside a plain Eigen 3 x 36 product, in the same run.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <eigen3/Eigen/Dense>
#include <random>
#include <vector>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"

namespace {

// Times colour conversions over fixed random inputs, with a library row and a reference row for
// every conversion. Inputs are built before the timed loop from fixed seeds, so both rows of a
// pair work on identical colours and only the conversion is measured. The Lab inputs of the
// backward pair are derived from the XYZ inputs of the forward pair. Item counts turn the times
// into colours or spectra per second.
constexpr int kColours = 1000000;
constexpr int kSpectra = 100000;

std::vector<ZtVector> RandomXYZ() {
  std::mt19937 random(1);
  // The range goes beyond the D50 white in X and Z: a Z near 100 is about 1.21 times the white's
  // 82.49. Colours above the white are therefore part of the input.
  std::uniform_real_distribution<double> value(0, 100);
  std::vector<ZtVector> colours;
  colours.reserve(kColours);
  for (int i = 0; i < kColours; ++i)
    colours.emplace_back(3, ZtSpace::XYZ, value(random), value(random), value(random));
  return colours;
}

std::vector<ZtVector> RandomLab() {
  std::vector<ZtVector> lab;
  lab.reserve(kColours);
  // Converting the XYZ set, rather than drawing L, a and b freely, means the backward conversion
  // has to return XYZ values in the same 0 to 100 range.
  for (const ZtVector& c : RandomXYZ()) lab.push_back(ZtCIEBaseConversion::XYZ2Lab(c, D50XYZ()));
  return lab;
}

void BM_ZtXYZ2Lab(benchmark::State& state) {
  const std::vector<ZtVector> colours = RandomXYZ();
  for (auto _ : state)
    for (const ZtVector& c : colours) benchmark::DoNotOptimize(ZtCIEBaseConversion::XYZ2Lab(c, D50XYZ()));
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_ZtXYZ2Lab)->Unit(benchmark::kMillisecond);

void BM_LcmsXYZ2Lab(benchmark::State& state) {
  const std::vector<ZtVector> colours = RandomXYZ();
  std::vector<cmsCIEXYZ> xyz;
  // Copied into lcms2's own struct ahead of the timing, so that the loop pays for the conversion
  // alone.
  for (const ZtVector& c : colours) xyz.push_back({c[0], c[1], c[2]});
  // The white has to be on the same 0 to 100 scale as the colours. A null pointer would make lcms2
  // take its built-in D50, whose Y is 1, and the ratios would come out a hundred times too large.
  const cmsCIEXYZ white = {96.42, 100, 82.49};
  for (auto _ : state) {
    for (const cmsCIEXYZ& c : xyz) {
      cmsCIELab lab;
      cmsXYZ2Lab(&white, &lab, &c);
      benchmark::DoNotOptimize(lab);
    }
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_LcmsXYZ2Lab)->Unit(benchmark::kMillisecond);

void BM_ZtLab2XYZ(benchmark::State& state) {
  const std::vector<ZtVector> colours = RandomLab();
  for (auto _ : state)
    for (const ZtVector& c : colours) benchmark::DoNotOptimize(ZtCIEBaseConversion::Lab2XYZ(c, D50XYZ()));
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_ZtLab2XYZ)->Unit(benchmark::kMillisecond);

void BM_LcmsLab2XYZ(benchmark::State& state) {
  std::vector<cmsCIELab> lab;
  for (const ZtVector& c : RandomLab()) lab.push_back({c[0], c[1], c[2]});
  const cmsCIEXYZ white = {96.42, 100, 82.49};
  for (auto _ : state) {
    for (const cmsCIELab& c : lab) {
      cmsCIEXYZ xyz;
      cmsLab2XYZ(&white, &xyz, &c);
      benchmark::DoNotOptimize(xyz);
    }
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_LcmsLab2XYZ)->Unit(benchmark::kMillisecond);

std::vector<ZtVector> RandomRemissions() {
  std::mt19937 random(2);
  std::uniform_real_distribution<double> value(0, 1);
  std::vector<ZtVector> spectra;
  spectra.reserve(kSpectra);
  for (int n = 0; n < kSpectra; ++n) {
    ZtVector r(36, ZtSpace::Remission);
    // Every band is drawn independently from 0 to 1, so the spectra are jagged. Both spectral rows
    // do the same work whatever the values are.
    for (int i = 0; i < 36; ++i) r[i] = value(random);
    spectra.push_back(r);
  }
  return spectra;
}

void BM_ZtRemission2XYZ(benchmark::State& state) {
  const std::vector<ZtVector> spectra = RandomRemissions();
  // Fetched once outside the loop, so that looking up the tables does not count towards the
  // conversion.
  const ZtVector& illuminant = D50Emission();
  const ZtMatrix& observer = Observer2Deg();
  for (auto _ : state)
    for (const ZtVector& r : spectra)
      benchmark::DoNotOptimize(ZtSpectralConversion::Remission2XYZ(r, illuminant, observer));
  state.SetItemsProcessed(state.iterations() * kSpectra);
}
BENCHMARK(BM_ZtRemission2XYZ)->Unit(benchmark::kMillisecond);

// The bare arithmetic: illuminant times remission, then the 3 x 36 product
// and the three scale factors.
void BM_EigenRemission2XYZ(benchmark::State& state) {
  const std::vector<ZtVector> spectra = RandomRemissions();
  Eigen::Matrix<double, 3, 36> observer;
  Eigen::Matrix<double, 36, 1> illuminant;
  for (int i = 0; i < 36; ++i) {
    illuminant(i) = D50Emission()[i];
    for (int r = 0; r < 3; ++r) observer(r, i) = Observer2Deg()(r, i);
  }
  // Scales each row so that a perfect white reproduces D50XYZ: with a remission of 1 in every band
  // the product is observer * illuminant, and multiplying by white / (observer * illuminant)
  // leaves the white itself.
  const Eigen::Vector3d scale(D50XYZ()[0] / (observer * illuminant)(0),
                              D50XYZ()[1] / (observer * illuminant)(1),
                              D50XYZ()[2] / (observer * illuminant)(2));
  std::vector<Eigen::Matrix<double, 36, 1>> eigenSpectra(kSpectra);
  for (int n = 0; n < kSpectra; ++n)
    for (int i = 0; i < 36; ++i) eigenSpectra[n](i) = spectra[n][i];
  for (auto _ : state) {
    for (const auto& r : eigenSpectra) {
      // The explicit Vector3d forces the product to be computed here. With auto, Eigen would only
      // hold an unevaluated expression.
      const Eigen::Vector3d xyz = (observer * r.cwiseProduct(illuminant)).cwiseProduct(scale);
      benchmark::DoNotOptimize(xyz);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSpectra);
}
BENCHMARK(BM_EigenRemission2XYZ)->Unit(benchmark::kMillisecond);

}  // namespace
