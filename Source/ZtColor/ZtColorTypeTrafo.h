#ifndef ZTCOLOR_ZTCOLORTYPETRAFO_H
#define ZTCOLOR_ZTCOLORTYPETRAFO_H

#include "ZtMath/ZtTrafo.h"

// A transform whose dimensions follow from its colour types.
class ZtColorTypeTrafo : public ZtTrafo {
 public:
  int GetSrcDim() const override;
  // The argument is not used: the dimension of the destination type.
  int GetDstDim(int srcDim) const override;
};

#endif
