#ifndef TESTS_SUPPORT_ZTLCMSNCOLORPROFILES_H
#define TESTS_SUPPORT_ZTLCMSNCOLORPROFILES_H

// N-colour output profiles and device links written by lcms2 (free of
// GoogleTest, so benchmarks use them too): a small subtractive ink model of
// up to seven inks sampled into an A2B0 table, with colorant tables of
// names of choice.

#include <lcms2.h>

#include <string>
#include <vector>

namespace zttest {

// The colour of each ink as the factors by which it filters D50's X, Y and Z.
inline const double kInkFilters[7][3] = {
    {0.15, 0.45, 0.95},  // cyan
    {0.55, 0.20, 0.50},  // magenta
    {0.90, 0.95, 0.10},  // yellow
    {0.08, 0.08, 0.08},  // black
    {0.95, 0.60, 0.10},  // orange
    {0.20, 0.55, 0.30},  // green
    {0.35, 0.20, 0.85},  // violet
};
inline const char* const kInkNames[7] = {"Cyan", "Magenta", "Yellow", "Black", "Orange", "Green", "Violet"};

// Subtractive mixing over D50 white: every ink filters what the others let
// through.
inline cmsCIELab MixInks(const double* amounts, int inks) {
  double factor[3] = {1, 1, 1};
  for (int i = 0; i < inks; ++i) {
    for (int k = 0; k < 3; ++k) factor[k] *= 1 - amounts[i] * (1 - kInkFilters[i][k]);
  }
  const cmsCIEXYZ* white = cmsD50_XYZ();
  const cmsCIEXYZ xyz = {white->X * factor[0], white->Y * factor[1], white->Z * factor[2]};
  cmsCIELab lab;
  cmsXYZ2Lab(white, &lab, &xyz);
  return lab;
}

struct InkSampler {
  int inks;
  static int Sample(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
    const int inks = static_cast<InkSampler*>(cargo)->inks;
    double amounts[15];
    for (int i = 0; i < inks; ++i) amounts[i] = in[i] / 65535.0;
    const cmsCIELab lab = MixInks(amounts, inks);
    cmsFloat2LabEncodedV2(out, &lab);
    return 1;
  }
};

inline cmsColorSpaceSignature NColorSpace(int inks) {
  return inks == 5 ? cmsSig5colorData : inks == 6 ? cmsSig6colorData : cmsSig7colorData;
}

// A colorant table of the first count inks, their solid Lab colours.
inline void WriteColorants(cmsHPROFILE profile, cmsTagSignature tag, const std::vector<std::string>& names) {
  cmsNAMEDCOLORLIST* list =
      cmsAllocNamedColorList(nullptr, static_cast<cmsUInt32Number>(names.size()), 4, "", "");
  for (size_t i = 0; i < names.size(); ++i) {
    double amounts[7] = {};
    amounts[i] = 1;
    const cmsCIELab lab = MixInks(amounts, 7);
    cmsUInt16Number pcs[3];
    cmsFloat2LabEncoded(pcs, &lab);
    cmsAppendNamedColor(list, names[i].c_str(), pcs, nullptr);
  }
  cmsWriteTag(profile, tag, list);
  cmsFreeNamedColorList(list);
}

// A version 2 output profile of inks colourants whose A2B0 table samples
// the ink mixing on a grid of 5 (so 0, 0.5 and 1 are nodes); with names, a
// 'clrt' of that many entries.
inline std::string WriteNColorProfile(const std::string& path, int inks,
                                      const std::vector<std::string>& names) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, NColorSpace(inks));
  cmsSetPCS(profile, cmsSigLabData);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* forward = cmsPipelineAlloc(nullptr, static_cast<cmsUInt32Number>(inks), 3);
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 5, static_cast<cmsUInt32Number>(inks), 3, nullptr);
  InkSampler sampler{inks};
  cmsStageSampleCLut16bit(clut, InkSampler::Sample, &sampler, 0);
  cmsPipelineInsertStage(forward, cmsAT_END, clut);
  cmsWriteTag(profile, cmsSigAToB0Tag, forward);
  cmsPipelineFree(forward);
  if (!names.empty()) WriteColorants(profile, cmsSigColorantTableTag, names);
  cmsSaveProfileToFile(profile, path.c_str());
  cmsCloseProfile(profile);
  return path;
}

// A version 2 CMYK to 5-colour device link whose output colourants 'clot'
// names (its table's values do not matter here).
inline std::string WriteDeviceLink(const std::string& path, const std::vector<std::string>& names) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, cmsSigLinkClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSig5colorData);
  cmsPipeline* link = cmsPipelineAlloc(nullptr, 4, 5);
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 2, 4, 5, nullptr);
  cmsPipelineInsertStage(link, cmsAT_END, clut);
  cmsWriteTag(profile, cmsSigAToB0Tag, link);
  cmsPipelineFree(link);
  if (!names.empty()) WriteColorants(profile, cmsSigColorantTableOutTag, names);
  cmsSaveProfileToFile(profile, path.c_str());
  cmsCloseProfile(profile);
  return path;
}

}  // namespace zttest

#endif
