#ifndef ZTCOLOR_ZTGRAYTRAFO_H
#define ZTCOLOR_ZTGRAYTRAFO_H

#include "ZtColor/ZtColorTrafo.h"

class ZtTrafoList;

// A colour of the source type to a one-channel gray. Colours of four or more
// channels give their black channel (channel 3) unscaled; others are
// converted to 'GRAY'.
class ZtAny2GrayTrafo : public ZtColorTrafo {
 public:
  explicit ZtAny2GrayTrafo(unsigned long srcType);
  ~ZtAny2GrayTrafo() override;

  ZtVector Transform(const ZtVector& colour) override;
};

// A one-channel gray to the destination type. Types of four or more channels
// get their white with the gray in channel 3; others the converted gray.
class ZtGray2AnyTrafo : public ZtColorTrafo {
 public:
  explicit ZtGray2AnyTrafo(unsigned long dstType);
  ~ZtGray2AnyTrafo() override;

  ZtVector Transform(const ZtVector& gray) override;
};

// Whether the transform maps its source's neutral axis (white to the black
// of channel 3 alone for ink types) onto its destination's neutral axis: at
// eleven steps along the source axis, the result's distance from the
// destination axis, relative to that axis's length, stays within tolerance.
// Null: false; a destination axis of no length: true.
bool TrafoPreservesGray(ZtTrafo* trafo, double tolerance);

// Makes a chain take gray: a ZtGray2AnyTrafo of its source type in front
// unless it already starts in 'GRAY'. Unless skip is set, a ZtAny2GrayTrafo
// of its destination type is appended too when force is set or the chain
// (front converter included) preserves gray. The chain adopts both.
void TrafoToGrayTrafo(ZtTrafoList& chain, bool force, bool skip, double tolerance);

#endif
