#ifndef TESTS_ZTICC_ZTICCLCMSCHECKS_H
#define TESTS_ZTICC_ZTICCLCMSCHECKS_H

// What lcms2 makes of a profile file we wrote: every tag read, and our
// reader's view of the same file beside the profile that wrote it.

#include <lcms2.h>

#include <string>
#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"

namespace zticc_test {

// Empty when lcms2 opens the file and reads every tag it lists; else what
// failed.
inline std::string LcmsTagProblems(const std::string& path) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!profile) return "lcms2 cannot open " + path;
  std::string problems;
  const cmsInt32Number count = cmsGetTagCount(profile);
  if (count <= 0) problems = "no tags";
  for (cmsInt32Number i = 0; i < count; ++i) {
    const cmsTagSignature signature = cmsGetTagSignature(profile, static_cast<cmsUInt32Number>(i));
    if (!cmsReadTag(profile, signature)) {
      const char text[5] = {static_cast<char>(signature >> 24), static_cast<char>(signature >> 16),
                            static_cast<char>(signature >> 8), static_cast<char>(signature), 0};
      problems += std::string("tag '") + text + "' unreadable; ";
    }
  }
  cmsCloseProfile(profile);
  return problems;
}

// The tags ICC.1 requires of a profile of the file's class that the file
// lacks, as lcms2 lists them; empty when none is missing. Every class:
// 'desc' and 'cprt', 'wtpt' but in device links; input, display and output
// profiles: 'A2B0' (display and input matrix profiles: the colorants and
// tone curves instead; gray profiles: 'kTRC'), output profiles also the
// three B2A tables, A2B1, A2B2 and 'gamt'; device links 'pseq' and 'A2B0';
// abstract profiles 'A2B0'; colour-space profiles 'A2B0' and 'B2A0'; named
// colour profiles 'ncl2'.
inline std::string MissingRequiredTags(const std::string& path) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!profile) return "lcms2 cannot open " + path;
  const cmsProfileClassSignature kind = cmsGetDeviceClass(profile);
  std::vector<cmsTagSignature> required = {cmsSigProfileDescriptionTag, cmsSigCopyrightTag};
  if (kind != cmsSigLinkClass) required.push_back(cmsSigMediaWhitePointTag);
  const bool gray = cmsGetColorSpace(profile) == cmsSigGrayData;
  const bool matrix = cmsIsTag(profile, cmsSigRedColorantTag) || cmsIsTag(profile, cmsSigRedTRCTag);
  switch (kind) {
    case cmsSigInputClass:
    case cmsSigDisplayClass:
      if (gray) {
        required.push_back(cmsSigGrayTRCTag);
      } else if (matrix || !cmsIsTag(profile, cmsSigAToB0Tag)) {
        for (cmsTagSignature s : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag,
                                  cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag})
          required.push_back(s);
      } else {
        required.push_back(cmsSigAToB0Tag);
      }
      break;
    case cmsSigOutputClass:
      if (gray) {
        required.push_back(cmsSigGrayTRCTag);
      } else {
        for (cmsTagSignature s : {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag, cmsSigBToA0Tag, cmsSigBToA1Tag,
                                  cmsSigBToA2Tag, cmsSigGamutTag})
          required.push_back(s);
      }
      break;
    case cmsSigLinkClass:
      required.push_back(cmsSigProfileSequenceDescTag);
      required.push_back(cmsSigAToB0Tag);
      break;
    case cmsSigAbstractClass:
      required.push_back(cmsSigAToB0Tag);
      break;
    case cmsSigColorSpaceClass:
      required.push_back(cmsSigAToB0Tag);
      required.push_back(cmsSigBToA0Tag);
      break;
    case cmsSigNamedColorClass:
      required.push_back(cmsSigNamedColor2Tag);
      break;
    default:
      break;
  }
  std::string missing;
  for (cmsTagSignature s : required) {
    if (cmsIsTag(profile, s)) continue;
    const char text[5] = {static_cast<char>(s >> 24), static_cast<char>(s >> 16), static_cast<char>(s >> 8),
                          static_cast<char>(s), 0};
    missing += std::string(missing.empty() ? "" : " ") + "'" + text + "'";
  }
  cmsCloseProfile(profile);
  return missing;
}

// The file read back whole by our reader equals the profile written
// (header, every tag's data, the description).
inline bool ReadsBackUnchanged(ZtICCProfile& written, const std::string& path) {
  ZtICCProfile* read = ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(path.c_str())));
  const bool same = CompareProfiles(&written, read, false);
  read->Delete();
  return same;
}

inline double DeltaE2000(const cmsCIELab& a, const cmsCIELab& b) {
  return cmsCIE2000DeltaE(&a, &b, 1, 1, 1);
}

}  // namespace zticc_test

#endif
