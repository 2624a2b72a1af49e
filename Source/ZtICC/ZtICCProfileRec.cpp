/*
 * Passes every change of the held profile through SetProfile, which keeps its reference count
 * balanced, and copies the file beside it; the destructor gives back the last reference.
 */
#include "ZtICC/ZtICCProfileRec.h"

#include "ZtICC/ZtICCProfile.h"

ZtICCProfileRec::ZtICCProfileRec(ZtICCProfile* profile, bool adopt) {
  SetProfile(profile, adopt);
}

ZtICCProfileRec::ZtICCProfileRec(const ZtICCProfileRec& other) : mFile(other.mFile) {
  SetProfile(other.mProfile, false);
}

ZtICCProfileRec& ZtICCProfileRec::operator=(const ZtICCProfileRec& other) {
  if (this != &other) {
    mFile = other.mFile;
    SetProfile(other.mProfile, false);
  }
  return *this;
}

ZtICCProfileRec::~ZtICCProfileRec() {
  if (mProfile) mProfile->Delete();
}

void ZtICCProfileRec::SetProfile(ZtICCProfile* profile, bool adopt) {
  // Taken before the old reference is released, so that setting the profile already held cannot
  // drop its count to zero in between.
  if (profile) profile->NewRef();
  if (mProfile) mProfile->Delete();
  mProfile = profile;
  // The record has its own reference by now, so an adopted count goes 1, 2, 1.
  if (adopt && profile) profile->Delete();
}

ZtICCProfile* ZtICCProfileRec::NewProfile() const {
  if (mProfile) {
    mProfile->NewRef();
    return mProfile;
  }
  return ZtICCProfile::NewFromFile(mFile);
}

void ZtICCProfileRec::Read() {
  SetProfile(ZtICCProfile::NewFromFile(mFile), true);
}

bool ZtICCProfileRec::Valid() const {
  return mProfile != nullptr || !mFile.GetName().isEmpty();
}

bool operator==(const ZtICCProfileRec& a, const ZtICCProfileRec& b) {
  if (a.GetProfile() && a.GetProfile() == b.GetProfile()) return true;
  return a.GetSpec() == b.GetSpec();
}
