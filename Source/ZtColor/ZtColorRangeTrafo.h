#ifndef ZTCOLOR_ZTCOLORRANGETRAFO_H
#define ZTCOLOR_ZTCOLORRANGETRAFO_H

#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

// Replaces the colours inside (or outside) a search range by an erase colour,
// to highlight a colour range in a view. The range is empty (only the search
// colour itself), one tolerance (a Euclidean distance) or one tolerance per
// channel, where a negative tolerance leaves its channel untested.
class ZtColorRangeTrafo : public ZtTrafo {
 public:
  // Option bits: erase the colours inside the range (clear: outside), and
  // set the tested channels to 0.
  enum : long { kEraseInside = 1, kZeroTestedChannels = 4 };

  ZtColorRangeTrafo() = default;
  ~ZtColorRangeTrafo() override;

  ZtVector Transform(const ZtVector& colour) override;

  void SetSearchVector(const ZtVector& search) { mSearch = search; }
  void SetRange(const ZtVector& range) { mRange = range; }
  void SetEraseColor(const ZtVector& erase) { mErase = erase; }
  void SetOptions(long options) { mOptions = options; }
  long GetOptions() const { return mOptions; }

  // Whether the colour lies in the range around the search colour. A search
  // colour, or a per-channel range, with fewer channels than the colour:
  // "ZtIndexError".
  bool IsInside(const ZtVector& colour) const;
  // The erase colour becomes a light gray (204, 204, 204 in RGB) for a dark
  // search colour, a dark gray (51, 51, 51) for a light one (and on a tie),
  // converted to type; the search colour is taken as a colour of that type.
  void CalcEraseColor(unsigned long type);

 private:
  ZtVector mSearch;
  ZtVector mRange;
  ZtVector mErase;
  long mOptions = 0;
};

#endif
