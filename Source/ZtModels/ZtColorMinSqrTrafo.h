#ifndef ZTMODELS_ZTCOLORMINSQRTRAFO_H
#define ZTMODELS_ZTCOLORMINSQRTRAFO_H

#include "ZtMath/ZtMinSqrTrafo.h"

// A least-squares colour fit whose polynomial order follows from the number
// of samples and the source dimension, so that a small sample set is not
// over-fitted and a large one gets the order its dimension can carry.
class ZtColorMinSqrTrafo : public ZtMinSqrTrafo {
 public:
  // Chooses the order (ChooseOrder), installs a full polynomial expansion of
  // it and fits.
  void CalcTrafo(const ZtMatrix& src, const ZtMatrix& dst, const ZtMatrix& weights) override;

  // The order for these source samples (one per column): the highest order
  // whose parameter count does not exceed a tenth of the samples, capped at
  // 5 for 1 to 3 channels, 4 for 4 or 5 channels and 3 otherwise; at most
  // order 2 fits, one order more is taken.
  static int ChooseOrder(const ZtMatrix& src);
};

#endif
