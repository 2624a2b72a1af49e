#ifndef ZTCOLOR_ZTCLIPBLACKTRAFO_H
#define ZTCOLOR_ZTCLIPBLACKTRAFO_H

#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

// Forces the full device black for requested colours at or below a black
// point. A ZtSetRefVectorTrafo at the head of a chain hands the requested
// colour in as the reference vector; this transform sits behind the one that
// computes the device values. A request no lighter than the black and less
// than 1 away from it in lightness plus chroma difference yields black
// variant 1 of the device type (every ink up to the fourth at its maximum).
class ZtClipBlackTrafo : public ZtRefTrafo {
 public:
  explicit ZtClipBlackTrafo(const ZtVector& black) : mBlack(black) {}
  ~ZtClipBlackTrafo() override;

  // The device colour unchanged unless the reference (requested) colour is
  // within the black margin; without a reference or a black, unchanged.
  ZtVector Transform(const ZtVector& device) override;

 private:
  ZtVector mBlack;
};

#endif
