#ifndef TESTS_ZTICC_ZTICCLCMSCHECKS_H
#define TESTS_ZTICC_ZTICCLCMSCHECKS_H

// What lcms2 makes of a profile file we wrote: every tag read, and our
// reader's view of the same file beside the profile that wrote it.

#include <lcms2.h>

#include <string>

#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"

namespace zticc_test {

// Empty when lcms2 opens the file and reads every tag it lists; else what
// failed. lcms2 allocates no sequence of 0 profiles, so it reads no empty
// 'pseq' (whoever wrote it): that tag only has to be there.
inline std::string LcmsTagProblems(const std::string& path) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!profile) return "lcms2 cannot open " + path;
  std::string problems;
  const cmsInt32Number count = cmsGetTagCount(profile);
  if (count <= 0) problems = "no tags";
  for (cmsInt32Number i = 0; i < count; ++i) {
    const cmsTagSignature signature = cmsGetTagSignature(profile, static_cast<cmsUInt32Number>(i));
    if (signature == cmsSigProfileSequenceDescTag) continue;
    if (!cmsReadTag(profile, signature)) {
      const char text[5] = {static_cast<char>(signature >> 24), static_cast<char>(signature >> 16),
                            static_cast<char>(signature >> 8), static_cast<char>(signature), 0};
      problems += std::string("tag '") + text + "' unreadable; ";
    }
  }
  cmsCloseProfile(profile);
  return problems;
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
