#ifndef ZTICC_ZTICCPROFILECOPY_H
#define ZTICC_ZTICCPROFILECOPY_H

#include <cstdint>
#include <vector>

#include "ZtIO/ZtFileLocation.h"

class ZtICCProfile;

// A profile file read once into memory: its place, its bytes and the profile
// they hold. What is checked of a profile and then installed (its 'vcgt' in
// the video card, its bytes in the display's X atom, the settings it stores
// for the display) is taken from one copy, so a file changed between the
// check and the install cannot bring in what the check did not see.
class ZtICCProfileCopy {
 public:
  // Reads the file whole; what keeps it from reading (a missing file, a
  // damaged profile) is raised naming the file.
  explicit ZtICCProfileCopy(const ZtFileSpec& file);
  ~ZtICCProfileCopy();
  ZtICCProfileCopy(const ZtICCProfileCopy&) = delete;
  ZtICCProfileCopy& operator=(const ZtICCProfileCopy&) = delete;

  const ZtFileSpec& GetFile() const { return mFile; }
  const std::vector<unsigned char>& GetBytes() const { return mBytes; }
  ZtICCProfile& GetProfile() const { return *mProfile; }
  // The body of the profile's 'vcgt' tag (behind its type signature and
  // reserved bytes); false when it has none.
  bool GetVideoCardTag(std::vector<uint8_t>& body) const;

 private:
  ZtFileSpec mFile;
  std::vector<unsigned char> mBytes;
  ZtICCProfile* mProfile = nullptr;  // one reference, released at the end
};

#endif
