// One change of the 3D-LUT simulation (sRGB simulated on an Adobe RGB
// display): the 9-point device link, the display profile's three tables and
// the profile written to a file, beside lcms2 making the same device link
// (cmsCreateMultiprofileTransform, cmsTransform2DeviceLink with 9 grid
// points) and writing it. The link alone is timed too, the like-for-like
// figure.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuide3DLUT.h"
#include "ZtICC/ZtICCProfileLink.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtIO/ZtFileLocation.h"

namespace {

constexpr const char* kSRGB = "/usr/share/color/icc/colord/sRGB.icc";
constexpr const char* kAdobeRGB = "/usr/share/color/icc/colord/AdobeRGB1998.icc";

std::string TempProfile() {
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base == '/' ? base : "/tmp") + "/MCGuide3DLUTBench.icc";
}

// The page on a guide of its own; the guide is not shown.
struct Page {
  Page() : guide(new MCGuide()), page(new MCGuide3DLUT(*guide, guide->GetRefID())) {
    source.ReadFile(ZtFileSpec(ZtString(kSRGB)), ZtICCProfileBasic::kReadAll);
    display.ReadFile(ZtFileSpec(ZtString(kAdobeRGB)), ZtICCProfileBasic::kReadAll);
  }
  ~Page() {
    page->Delete();
    guide->Delete();
  }
  MCGuide* guide;
  MCGuide3DLUT* page;
  ZtICCProfile source;
  ZtICCProfileMntr display;
};

void OursSimulationChange(benchmark::State& state) {
  Page p;
  const ZtFileSpec out(ZtString(TempProfile().c_str()));
  for (auto _ : state) {
    ZtICCProfileMntr display(p.display);
    ZtICCProfileLink link;
    p.page->CalcLinkProfile(link, p.source, display, 1);
    p.page->UpdateMonitorProfile(&link, &p.source, display, 0);
    display.WriteFile(out, 0, 0, true);
  }
  std::remove(TempProfile().c_str());
}
BENCHMARK(OursSimulationChange)->Unit(benchmark::kMillisecond);

void OursLinkOnly(benchmark::State& state) {
  Page p;
  for (auto _ : state) {
    ZtICCProfileLink link;
    p.page->CalcLinkProfile(link, p.source, p.display, 1);
    benchmark::DoNotOptimize(link.GetTagCount());
  }
}
BENCHMARK(OursLinkOnly)->Unit(benchmark::kMillisecond);

void Lcms2DeviceLink(benchmark::State& state) {
  cmsHPROFILE profiles[2] = {cmsOpenProfileFromFile(kSRGB, "r"), cmsOpenProfileFromFile(kAdobeRGB, "r")};
  for (auto _ : state) {
    cmsHTRANSFORM xform = cmsCreateMultiprofileTransform(profiles, 2, TYPE_RGB_16, TYPE_RGB_16,
                                                         INTENT_PERCEPTUAL, cmsFLAGS_GRIDPOINTS(9));
    cmsHPROFILE link = cmsTransform2DeviceLink(xform, 2.1, cmsFLAGS_GRIDPOINTS(9));
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(link, nullptr, &size);
    benchmark::DoNotOptimize(size);
    cmsCloseProfile(link);
    cmsDeleteTransform(xform);
  }
  cmsCloseProfile(profiles[0]);
  cmsCloseProfile(profiles[1]);
}
BENCHMARK(Lcms2DeviceLink)->Unit(benchmark::kMillisecond);

}  // namespace
