#ifndef ZTCOLOR_ZTCOLORLUTTRAFO_H
#define ZTCOLOR_ZTCOLORLUTTRAFO_H

#include "ZtCurves/ZtTrafoLutTrafo.h"

// A grid table sampled from a colour transform whose input bounds follow the
// value ranges of that transform's source type (RGB 0..255, Lab 0..100 and
// -128..128, inks 0..100).
class ZtColorLutTrafo : public ZtTrafoLutTrafo {
 public:
  explicit ZtColorLutTrafo(int method) : ZtTrafoLutTrafo(method) {}
  ~ZtColorLutTrafo() override;

  // Sets the bounds from trafo's source type, then samples as the base does.
  // Without a transform: "ZtPtrInvalid", nothing changed.
  void Init(ZtTrafo* trafo, const ZtArray<int>& gridPoints, int mode) override;
};

#endif
