#ifndef ZTCOLOR_ZTHUECORRECTION_H
#define ZTCOLOR_ZTHUECORRECTION_H

#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// Replaces the hue angle of a colour by the hue of an opponent-colour vision
// model (cone responses from XYZ, two compressed opponent signals), keeping
// lightness and chroma. Any colour type in, LCh out; the hue stays in -180 to
// 180 degrees. Colours darker than L 10 or lighter than L 90 take the hue of
// the same colour at that lightness.
class ZtHueCorrection : public ZtColorTypeTrafo {
 public:
  ZtHueCorrection();
  ~ZtHueCorrection() override;

  unsigned long GetSrcType() const override { return 0; }
  unsigned long GetDstType(unsigned long) const override;
  ZtVector Transform(const ZtVector& colour) override;

 private:
  void Init();

  ZtMatrix mModel;
  ZtVector mModelWhite;
};

#endif
