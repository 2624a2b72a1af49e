#ifndef ZTMODELS_ZTCOLORLUTMINSQRTRAFO_H
#define ZTMODELS_ZTCOLORLUTMINSQRTRAFO_H

#include "ZtMath/ZtMinSqrTrafo.h"

// A fifth-order least-squares colour fit whose expansion is tabulated on a
// grid (ZtLutSrc2ParamTrafo), for fits that are evaluated very often.
class ZtColorLutMinSqrTrafo : public ZtMinSqrTrafo {
 public:
  static constexpr int kOrder = 5;
  static constexpr int kDefaultGridSize = 9;

  // Prints one line with the order and grid size to standard output, then
  // fits through the tabulated order-5 expansion.
  void CalcTrafo(const ZtMatrix& src, const ZtMatrix& dst, const ZtMatrix& weights) override;
  // Used by the next CalcTrafo; checked there (below 2: "ZtArgErr").
  virtual void SetGridSize(int n) { mGridSize = n; }
  int GetGridSize() const { return mGridSize; }

 private:
  int mGridSize = kDefaultGridSize;
};

#endif
