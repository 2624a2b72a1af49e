// One comparison view of the gamut viewer: sRGB and Adobe RGB loaded into
// two slots (each load computes its hull, CalcGamutPoints) and the 3-D
// comparison script sent (Send3DGamut(-2): three blocks of six 9 x 9 faces),
// beside lcms2 computing the Lab of the same device-surface points: the two
// hulls' 6 x 21 x 21 samples and the three blocks' 6 x 81 face points
// (cmsDoTransform, relative colorimetric).
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "MCLib/ZtGamutView.h"
#include "ZtAppClasses/ZtCommObject.h"

namespace {

constexpr const char* kSRGB = "/usr/share/color/icc/colord/sRGB.icc";
constexpr const char* kAdobeRGB = "/usr/share/color/icc/colord/AdobeRGB1998.icc";

size_t gScriptBytes = 0;

long CountScript(long cmd, long, const char* text, long, long) {
  if (cmd == 11144 && text) gScriptBytes = std::string(text).size();
  return 0;
}

ZtFileSpec Spec(const char* path) {
  ZtFileSpec file;
  file.SetFullName(path);
  return file;
}

void BM_GamutViewComparison(benchmark::State& state) {
  ZtCommObject::SetCallFunctions(nullptr, &CountScript);
  ZtGamutView* view = new ZtGamutView();
  for (auto _ : state) {
    view->SetProfile(0, Spec(kSRGB), true);
    view->SetProfile(1, Spec(kAdobeRGB), true);
    view->Send3DGamut(-2);
  }
  state.counters["script_bytes"] = static_cast<double>(gScriptBytes);
  view->Delete();
  ZtCommObject::SetCallFunctions(nullptr, nullptr);
}
BENCHMARK(BM_GamutViewComparison)->Unit(benchmark::kMillisecond);

// The surface of the RGB cube on an n x n grid per face, 0 to 1.
std::vector<double> CubeSurface(int n, int copies) {
  std::vector<double> points;
  for (int copy = 0; copy < copies; ++copy) {
    for (int axis = 0; axis < 3; ++axis) {
      for (int side = 0; side <= 1; ++side) {
        for (int r = 0; r < n; ++r) {
          for (int c = 0; c < n; ++c) {
            double p[3];
            p[axis] = side;
            p[(axis + 1) % 3] = static_cast<double>(r) / (n - 1);
            p[(axis + 2) % 3] = static_cast<double>(c) / (n - 1);
            points.insert(points.end(), p, p + 3);
          }
        }
      }
    }
  }
  return points;
}

void BM_Lcms2SurfaceLab(benchmark::State& state) {
  cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
  cmsHPROFILE adobe = cmsOpenProfileFromFile(kAdobeRGB, "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  const std::vector<double> hull = CubeSurface(21, 1);
  const std::vector<double> faces = CubeSurface(9, 1);
  std::vector<double> out(hull.size());
  for (auto _ : state) {
    cmsHTRANSFORM a = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM b = cmsCreateTransform(adobe, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsDoTransform(a, hull.data(), out.data(), static_cast<cmsUInt32Number>(hull.size() / 3));
    cmsDoTransform(b, hull.data(), out.data(), static_cast<cmsUInt32Number>(hull.size() / 3));
    // Two blocks of the first slot, one of the second.
    cmsDoTransform(a, faces.data(), out.data(), static_cast<cmsUInt32Number>(faces.size() / 3));
    cmsDoTransform(a, faces.data(), out.data(), static_cast<cmsUInt32Number>(faces.size() / 3));
    cmsDoTransform(b, faces.data(), out.data(), static_cast<cmsUInt32Number>(faces.size() / 3));
    benchmark::DoNotOptimize(out.data());
    cmsDeleteTransform(a);
    cmsDeleteTransform(b);
  }
  cmsCloseProfile(srgb);
  cmsCloseProfile(adobe);
  cmsCloseProfile(lab);
}
BENCHMARK(BM_Lcms2SurfaceLab)->Unit(benchmark::kMillisecond);

}  // namespace
