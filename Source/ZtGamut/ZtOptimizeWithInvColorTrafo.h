#ifndef ZTGAMUT_ZTOPTIMIZEWITHINVCOLORTRAFO_H
#define ZTGAMUT_ZTOPTIMIZEWITHINVCOLORTRAFO_H

#include "ZtMath/ZtTrafo.h"

class ZtParametricInvColorTrafo;

// Device colour to device colour: for each device colour, the device colour
// that reproduces one fixed target colour (the reference vector), found by a
// parametric inverse started at and varied around the given colour. The
// inverse's start and reference colours change at every Transform, so it
// should not serve other users at the same time. Without an inverse the
// input comes back unchanged.
class ZtOptimizeWithInvColorTrafo : public ZtRefTrafo {
  ZT_DECLARE_CAST(ZtOptimizeWithInvColorTrafo, ZtRefTrafo)

 public:
  // adopt true takes over the caller's reference; null is accepted.
  ZtOptimizeWithInvColorTrafo(ZtParametricInvColorTrafo* inverse, bool adopt);
  ~ZtOptimizeWithInvColorTrafo() override;

  ZtVector Transform(const ZtVector& device) override;
};

#endif
