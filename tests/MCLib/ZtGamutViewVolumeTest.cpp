// The gamut viewer's volumes against lcms2 as an independent oracle: a
// million seeded points in an L*a*b* box, each inside a profile's gamut when
// its relative-colorimetric round trip Lab -> device -> Lab (device values
// kept within range) comes back within Delta E 1 (or a tolerance given); the fraction inside times
// the box's volume is the profile's volume.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "MCLib/ZtGamutView.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtFigures.h"
#include "support/ZtTestKit.h"

namespace ztgamutviewvolume_test {

constexpr const char* kSRGB = "/usr/share/color/icc/colord/sRGB.icc";
constexpr const char* kProPhoto = "/usr/share/color/icc/colord/ProPhotoRGB.icc";
constexpr const char* kCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

constexpr int kPoints = 1000000;
constexpr double kBoxL = 100.0;
constexpr double kBoxAB = 200.0;  // a* and b* from -200 to 200

struct Box {
  std::vector<double> lab;  // L, a, b per point
};

const Box& Points() {
  static const Box box = [] {
    Box b;
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<double> L(0.0, kBoxL), ab(-kBoxAB, kBoxAB);
    b.lab.resize(3 * kPoints);
    for (int i = 0; i < kPoints; ++i) {
      b.lab[3 * i] = L(rng);
      b.lab[3 * i + 1] = ab(rng);
      b.lab[3 * i + 2] = ab(rng);
    }
    return b;
  }();
  return box;
}

// Which points of the box lie inside the profile's gamut, by lcms2's round
// trip. CMYK doubles are 0 to 100 in lcms2, RGB 0 to 1.
std::vector<bool> InsideByLcms2(const char* path, double threshold) {
  cmsHPROFILE device = cmsOpenProfileFromFile(path, "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  const bool cmyk = cmsGetColorSpace(device) == cmsSigCmykData;
  const cmsUInt32Number format = cmyk ? TYPE_CMYK_DBL : TYPE_RGB_DBL;
  const int channels = cmyk ? 4 : 3;
  const double top = cmyk ? 100.0 : 1.0;
  cmsHTRANSFORM toDevice = cmsCreateTransform(lab, TYPE_Lab_DBL, device, format, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHTRANSFORM toLab = cmsCreateTransform(device, format, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  const std::vector<double>& in = Points().lab;
  std::vector<double> dev(static_cast<size_t>(channels) * kPoints), back(3 * kPoints);
  cmsDoTransform(toDevice, in.data(), dev.data(), kPoints);
  for (double& v : dev) v = std::clamp(v, 0.0, top);
  cmsDoTransform(toLab, dev.data(), back.data(), kPoints);
  std::vector<bool> inside(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double d = std::hypot(in[3 * i] - back[3 * i], in[3 * i + 1] - back[3 * i + 1],
                                in[3 * i + 2] - back[3 * i + 2]);
    inside[i] = d <= threshold;
  }
  cmsDeleteTransform(toDevice);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(device);
  cmsCloseProfile(lab);
  return inside;
}

double Volume(const std::vector<bool>& a, const std::vector<bool>* b = nullptr) {
  long n = 0;
  for (int i = 0; i < kPoints; ++i) n += a[i] && (!b || (*b)[i]);
  return kBoxL * (2 * kBoxAB) * (2 * kBoxAB) * static_cast<double>(n) / kPoints;
}

ZtFileSpec Spec(const char* path) {
  ZtFileSpec file;
  file.SetFullName(path);
  return file;
}

struct Volumes {
  double sample = 0, reference = 0, intersection = 0, unionVolume = 0;
};

Volumes Ours(const char* sample, const char* reference) {
  ZtGamutView* view = new ZtGamutView();
  view->SetProfile(0, Spec(sample), false);
  view->SetProfile(1, Spec(reference), true);
  Volumes v;
  v.sample = view->GetSlot(0).gamut->GamutVolume(view->GetSlot(1).gamut, &v.reference, &v.intersection,
                                                 &v.unionVolume);
  view->Delete();
  return v;
}

class ZtGamutViewVolumeTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    for (const char* p : {kSRGB, kProPhoto, kCMYK}) {
      if (!std::filesystem::exists(p)) ZT_SKIP_WITHOUT_TOOL() << "profile missing: " << p;
    }
  }
};

// Within 5 % of lcms2's volumes: sRGB, ProPhoto RGB, the CMYK profile and
// the intersection of sRGB with each.
double Deviation(double ours, double oracle) { return std::fabs(ours / oracle - 1.0); }

// The viewer's own hull volume of a slot's chain without its real-colour
// limit (the last member): the like-for-like figure for a profile whose
// primaries are not real colours.
double VolumeWithoutRealColourLimit(const char* path) {
  ZtGamutView* view = new ZtGamutView();
  view->SetProfile(0, Spec(path), false);
  ZtTrafoList plain;
  plain.AddBack(new ZtDefaultColorTrafo(ZtSpace::RGB, ZtSpace::RGB), true);
  plain.AddBack(view->GetSlot(0).profileTrafo, false);
  ZtGamut gamut;
  gamut.CalcGamutPoints(&plain, 0);
  view->Delete();
  return gamut.GamutVolume(nullptr, nullptr, nullptr, nullptr);
}

// The volumes of sRGB, ProPhoto RGB, the CMYK profile and two intersections
// against lcms2's round trip within Delta E 1 (target: within 5 %). Where the
// target is out of reach the figure is checked against what was measured,
// and the like-for-like figure is checked against the target:
// - the Delta E 1 tolerance adds a shell around every gamut (sRGB's oracle
//   shrinks by 4.5 % from Delta E 1 to 0.1; ours is within about 1 % of
//   the latter);
// - the viewer's chain ends in the real-colour limit, which cuts ProPhoto
//   RGB's imaginary colours (8 % of its volume); without it ours is within
//   5 % of the oracle;
// - default_cmyk.icc's own tables do not round-trip within Delta E 1 over
//   much of its gamut (the oracle grows from 0.30 to 0.39 million between
//   Delta E 1 and 2); ours lies between the two.
TEST_F(ZtGamutViewVolumeTest, VolumesMatchLcms2sRoundTripOracle) {
  const std::vector<bool> srgb = InsideByLcms2(kSRGB, 1.0);
  const std::vector<bool> prophoto = InsideByLcms2(kProPhoto, 1.0);
  const std::vector<bool> cmyk = InsideByLcms2(kCMYK, 1.0);
  const Volumes wide = Ours(kSRGB, kProPhoto);
  const Volumes print = Ours(kSRGB, kCMYK);

  zttest::FigureBeyondReach("sRGB volume, deviation from lcms2 (dE 1)", Deviation(wide.sample, Volume(srgb)),
                            0.05, 0.07);
  zttest::Figure("sRGB volume, deviation from lcms2 (dE 0.1)",
                 Deviation(wide.sample, Volume(InsideByLcms2(kSRGB, 0.1))), 0.05);
  zttest::FigureBeyondReach("ProPhoto RGB volume, deviation from lcms2 (dE 1)",
                            Deviation(wide.reference, Volume(prophoto)), 0.05, 0.14);
  zttest::Figure("ProPhoto RGB without the real-colour limit, deviation (dE 1)",
                 Deviation(VolumeWithoutRealColourLimit(kProPhoto), Volume(prophoto)), 0.05);
  zttest::FigureBeyondReach("CMYK volume, deviation from lcms2 (dE 1)", Deviation(print.reference, Volume(cmyk)),
                            0.05, 0.23);
  EXPECT_GT(print.reference, Volume(cmyk));
  EXPECT_LT(print.reference, Volume(InsideByLcms2(kCMYK, 2.0)));
  zttest::FigureBeyondReach("sRGB with ProPhoto RGB intersection, deviation (dE 1)",
                            Deviation(wide.intersection, Volume(srgb, &prophoto)), 0.05, 0.07);
  zttest::FigureBeyondReach("sRGB with CMYK intersection, deviation (dE 1)",
                            Deviation(print.intersection, Volume(srgb, &cmyk)), 0.05, 0.23);
}

}  // namespace ztgamutviewvolume_test
