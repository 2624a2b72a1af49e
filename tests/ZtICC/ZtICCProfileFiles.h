#ifndef TESTS_ZTICC_ZTICCPROFILEFILES_H
#define TESTS_ZTICC_ZTICCPROFILEFILES_H

// Small profile files for the profile-list tests: a header with the fields
// the lists filter on, a description and optionally a 'targ' text.

#include <filesystem>
#include <string>

#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtIO/ZtFileLocation.h"

namespace zticc_test {

struct ProfileFileSpec {
  const char* description = "Test profile";
  icSignature deviceClass = ZtICCSig("mntr");
  icSignature colorSpace = ZtICCSig("RGB ");
  icSignature creator = ZtICCSig("Vrtq");
  icSignature manufacturer = 0;
  int format = 2;  // 2 or 4
  const char* targ = nullptr;
};

// Writes the profile to path (folders made) and answers the path.
inline std::string WriteProfileFile(const std::string& path, const ProfileFileSpec& spec = {}) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  auto* profile = new ZtICCProfile();
  icHeader* header = profile->Header();
  header->deviceClass = spec.deviceClass;
  header->colorSpace = spec.colorSpace;
  header->creator = spec.creator;
  header->manufacturer = spec.manufacturer;
  profile->AddDescriptionTag(ZtString(spec.description), 0);
  if (spec.targ) profile->AddTextTag(ZtICCSig("targ"), ZtString(spec.targ));
  profile->WriteFile(ZtFileSpec(ZtString(path.c_str())), spec.format, 0, false);
  profile->Delete();
  return path;
}

inline ZtFileSpec Spec(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

// The file specification of a folder (full name ending in '/').
inline ZtFileSpec FolderSpec(const std::string& path) {
  ZtFileSpec folder;
  folder.SetPath(ZtString(path.c_str()));
  return folder;
}

inline std::string Name(const ZtFileSpec& spec) {
  return spec.GetName().c_str();
}

}  // namespace zticc_test

#endif
