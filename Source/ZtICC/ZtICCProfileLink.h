#ifndef ZTICC_ZTICCPROFILELINK_H
#define ZTICC_ZTICCPROFILELINK_H

#include <initializer_list>

#include "ZtICC/ZtICCProfile.h"

class ZtColorException;
class ZtMatrix;
class ZtProgress;
class ZtString;
class ZtTrafo;

// A device-link profile (class 'link') with one lut16 'A2B0' sampled from a
// transform; the source profiles can be recorded in a 'psid' tag. The
// transforms passed in stay the caller's.
class ZtICCProfileLink : public ZtICCProfile {
  ZT_DECLARE_CAST(ZtICCProfileLink, ZtICCProfile)

 public:
  ZtICCProfileLink();
  ~ZtICCProfileLink() override;

  // Data colour space and PCS from the transform's types; the grid sampled
  // from the transform, identity input and output tables. Counts the table
  // cannot hold: its "ZtArgErr", no tag.
  void Fill(ZtTrafo& trafo, int inputEntries, int outputEntries, int gridPoints, ZtProgress* progress);
  // A 'pseq' of the profiles the link was made from, in order (null ones
  // left out); without any, of the two devices its header names (data
  // colour space and the link's output space), known by no profile.
  void AddSequenceDescTag(std::initializer_list<const ZtICCProfileBasic*> profiles = {});
  // 'psid' with the given profiles in order (null ones left out); nothing
  // when all three are null.
  void AddProfileSequenceIdentifierTag(ZtICCProfile* first, ZtICCProfile* second, ZtICCProfile* third);
  // 'psid' with the file names (no folder) of those paths that are existing
  // files, in order; nothing when none is.
  void AddProfileSequenceIdentifierTagNames(const ZtString& first, const ZtString& second,
                                            const ZtString& third);
};

// A device link filled from measured colour pairs or from a transform, its
// output optionally linearised channel by channel (only between equal
// device spaces).
class ZtICCDeviceProfileLink : public ZtICCProfileLink {
  ZT_DECLARE_CAST(ZtICCDeviceProfileLink, ZtICCProfileLink)

 public:
  ZtICCDeviceProfileLink();
  ~ZtICCDeviceProfileLink() override;

  // From source and destination colours (one per column, equal widths,
  // else "ZtArgErr"): the grid samples an interpolation of the pairs,
  // corrected by a copy of the exception rules when they are given.
  void Fill(const ZtMatrix& source, const ZtMatrix& destination, ZtColorException* exceptions, int gridPoints,
            bool linearize, ZtProgress* progress);
  // The transform split into input curves, grid and output curves.
  void Fill(ZtTrafo& trafo, int gridPoints, bool linearize, ZtProgress* progress);
};

#endif
