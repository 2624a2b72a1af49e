#ifndef ZTICC_ZTICCPROFILEREC_H
#define ZTICC_ZTICCPROFILEREC_H

#include "ZtIO/ZtFileLocation.h"

class ZtICCProfile;

// Names one profile by its file, by a profile object in memory, or both, so
// that reports and PDF code can hand profiles around and load them only when
// they need them. A held profile is a counted reference: a copy of the record
// takes its own reference and the destructor releases it.
class ZtICCProfileRec {
 public:
  ZtICCProfileRec() = default;
  explicit ZtICCProfileRec(const ZtFileSpec& file) : mFile(file) {}
  // adopt: the record takes over the caller's reference instead of adding one.
  ZtICCProfileRec(ZtICCProfile* profile, bool adopt);
  ZtICCProfileRec(const ZtICCProfileRec& other);
  ZtICCProfileRec& operator=(const ZtICCProfileRec& other);
  ~ZtICCProfileRec();

  // Replaces the file; a held profile stays.
  void SetSpec(const ZtFileSpec& file) { mFile = file; }
  ZtFileSpec GetSpec() const { return mFile; }

  // Holds profile (null holds none) and drops the old one.
  void SetProfile(ZtICCProfile* profile, bool adopt);
  // The held profile or null; no reference is added.
  ZtICCProfile* GetProfile() const { return mProfile; }
  // The held profile with a reference added, else a new profile read whole
  // from the file that the record does not keep. The caller releases it.
  ZtICCProfile* NewProfile() const;
  // Reads the file whole and holds that profile. A read error leaves the
  // record as it was.
  void Read();

  // A profile is held, or the file has a name.
  bool Valid() const;

 private:
  ZtFileSpec mFile;
  ZtICCProfile* mProfile = nullptr;
};

// The same held profile object, else equal files.
bool operator==(const ZtICCProfileRec& a, const ZtICCProfileRec& b);

#endif
