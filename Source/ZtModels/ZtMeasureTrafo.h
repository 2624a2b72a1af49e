#ifndef ZTMODELS_ZTMEASURETRAFO_H
#define ZTMODELS_ZTMEASURETRAFO_H

#include "ZtColor/ZtColorTrafo.h"

// An instrument or observer: an emission spectrum to XYZ through a filter
// matrix (one sensitivity per row, on the spectral sampling of the system).
class ZtMeasureTrafo : public ZtColorTrafo {
  ZT_DECLARE_CAST(ZtMeasureTrafo, ZtColorTrafo)

 public:
  ZtMeasureTrafo();

  // The filter is not stored by Save.
  void SetFilter(const ZtMatrix& filter) { mFilter = filter; }
  const ZtMatrix& GetFilter() const { return mFilter; }

  ZtVector Transform(const ZtVector& spectrum) override;

 private:
  ZtMatrix mFilter;
};

#endif
