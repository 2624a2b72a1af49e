#ifndef ZTCHARTS_ZTLEVELSTRAFO_H
#define ZTCHARTS_ZTLEVELSTRAFO_H

#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

// Posterizes every channel of a colour to a number of evenly spaced levels
// across its type's range; one level or fewer gives the middle of the range.
class ZtLevelsTrafo : public ZtTrafo {
 public:
  explicit ZtLevelsTrafo(int levels) : mLevels(levels) {}
  ~ZtLevelsTrafo() override;

  // A colour whose type is no colour space comes back unchanged.
  ZtVector Transform(const ZtVector& colour) override;

  void SetLevels(long levels) { mLevels = levels; }
  long GetLevels() const { return mLevels; }

 private:
  long mLevels;
};

#endif
