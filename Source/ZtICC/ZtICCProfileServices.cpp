/*
 * Answers each request of the display services by reading the profile from its file anew, and
 * registers one static object to give these answers.
 */
#include "ZtICC/ZtICCProfileServices.h"

#include <memory>

#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileCopy.h"
#include "ZtMath/ZtTrafo.h"

namespace {

struct ProfileDeleter {
  // Gives back the one reference held here instead of destroying a counted object outright.
  void operator()(ZtICCProfile* profile) const { profile->Delete(); }
};

std::unique_ptr<ZtICCProfile, ProfileDeleter> ReadProfile(const ZtFileSpec& spec) {
  return std::unique_ptr<ZtICCProfile, ProfileDeleter>(ZtICCProfile::NewFromFile(spec));
}

}  // namespace

ZtTrafo* ZtICCProfileServices::NewDisplayTrafo(const ZtFileSpec& spec, bool inverse) {
  const auto profile = ReadProfile(spec);
  constexpr int kRelativeColorimetric = 1;
  if (inverse) return profile->GetPCS2DCSTrafo(kRelativeColorimetric);
  return profile->GetDCS2PCSTrafo(kRelativeColorimetric, ZtICCProfile::kUnsampled);
}

bool ZtICCProfileServices::ReadVideoCardTag(const ZtFileSpec& spec, std::vector<uint8_t>& body) {
  return ZtICCProfileCopy(spec).GetVideoCardTag(body);
}

void ZtInstallICCServices() {
  static ZtICCProfileServices services;
  // A local static is initialized once, even under concurrent calls; the comma expression yields
  // the bool it stores.
  static const bool installed = (ZtSetICCServices(&services), true);
  (void)installed;
}
