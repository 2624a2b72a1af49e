#ifndef ZTICC_ZTICCMULTIPROCESSTAG_H
#define ZTICC_ZTICCMULTIPROCESSTAG_H

#include "ZtICC/ZtICCTag.h"

class ZtTrafoList;

// A float lookup table, the multi-process element type 'mpet' (the tags
// 'D2Bx' and 'B2Dx' of version 4.3 profiles): the input and output channel
// counts (1 to 15), then a chain of elements, each a curve set ('cvst', of
// segmented curves 'curf' made of formula 'parf' and sampled 'samf'
// segments), a matrix ('matf') or a grid ('clut') in 32-bit floats; the
// elements 'bACS' and 'eACS' stand for nothing and are passed over. Each
// element takes the channels the one before it gives. The data stays as the
// file holds it, big-endian, whatever order is recorded.
class ZtICCMultiProcessTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICCMultiProcessTag, ZtICCTag)

 public:
  explicit ZtICCMultiProcessTag(icTagSignature signature);
  ~ZtICCMultiProcessTag() override;

  // The counts of the chain's header; "ZtInvalidICCTag" as CheckData.
  int GetInputChannels();
  int GetOutputChannels();
  // The most points along any input of the chain's grids; 0 without one.
  int GetGridPoints();
  // "ZtInvalidICCTag" saying what does not fit, for a chain that cannot
  // transform: positions, counts or a grid beyond the data, channel counts
  // that do not follow from one element to the next, an element or a curve
  // segment of a type it does not know, a grid of fewer than 2 points along
  // an input, breakpoints that do not rise, numbers that are not finite.
  void CheckData();
  // The elements' transforms in processing order, adopted by the list; from
  // and to the table's own values (device values 0..1, XYZ on Y = 1, Lab as
  // it is). "ZtInvalidICCTag" as CheckData.
  void AddTrafos(ZtTrafoList& list);
};

#endif
