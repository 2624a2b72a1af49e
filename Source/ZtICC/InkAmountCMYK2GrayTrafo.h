#ifndef ZTICC_INKAMOUNTCMYK2GRAYTRAFO_H
#define ZTICC_INKAMOUNTCMYK2GRAYTRAFO_H

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"

// 'CMYK' to 'GRAY': the mean ink amount of the four inks, on the scale the
// input uses (all inks at 100 give 100, black alone at 100 gives 25). The
// internal "InkAmountCMYK.icc" link samples it.
class InkAmountCMYK2GrayTrafo : public ZtDefaultColorTrafo {
 public:
  InkAmountCMYK2GrayTrafo() : ZtDefaultColorTrafo(ZtSpace::CMYK, ZtSpace::GRAY) {}
  ~InkAmountCMYK2GrayTrafo() override;

  ZtVector Transform(const ZtVector& cmyk) override;
};

#endif
