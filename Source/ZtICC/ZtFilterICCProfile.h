#ifndef ZTICC_ZTFILTERICCPROFILE_H
#define ZTICC_ZTFILTERICCPROFILE_H

#include "ZtCore/ZtTemplates.h"
#include "ZtICC/ZtICCProfile.h"

class ZtProgress;
class ZtVector;

// Walks every grid point of one lut8/lut16 table of a profile and offers it,
// as input and output colour of the table's types, to LutLutFilter; a point
// the filter changes is written back. This class changes nothing: a filter
// derives from it and overrides LutLutFilter.
class ZtFilterICCProfile {
 public:
  ZtFilterICCProfile();
  virtual ~ZtFilterICCProfile();
  ZtFilterICCProfile(const ZtFilterICCProfile&) = delete;
  ZtFilterICCProfile& operator=(const ZtFilterICCProfile&) = delete;

  // Holds a reference of its own; with adopt the caller's reference is
  // taken over instead.
  virtual void SetProfile(ZtICCProfile* profile, bool adopt);
  // No new reference.
  virtual ZtICCProfile* GetProfile();

  // Every grid point of the table; with throughCurves the colours are those
  // behind the input tables and behind the output tables. Nothing without a
  // profile, without the tag, or for a tag that is no lut8/lut16. progress
  // (may be null) hears at most every 200 ms, and 1 at the end.
  virtual void FilterLutLut(icTagSignature signature, bool throughCurves, ZtProgress* progress);
  // Changes output for input and answers true to have it written back; this
  // class answers false.
  virtual bool LutLutFilter(const ZtVector& input, ZtVector& output);

 private:
  ZtSmartPtr<ZtICCProfile> mProfile;
};

#endif
