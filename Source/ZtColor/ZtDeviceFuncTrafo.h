#ifndef ZTCOLOR_ZTDEVICEFUNCTRAFO_H
#define ZTCOLOR_ZTDEVICEFUNCTRAFO_H

#include <cstdint>

#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtCore/ZtArray.h"
#include "ZtMath/ZtMinSqrTrafo.h"
#include "ZtMath/ZtSrc2ParamTrafo.h"

// A device-to-device transform (ink to ink) fitted from sample pairs: one
// least-squares polynomial of order 4 per destination channel, multiplied by
// the input channel of the same index, so that an ink that is 0 on input
// stays 0 on output.
class ZtDeviceFuncTrafo : public ZtColorTypeTrafo {
 public:
  ZtDeviceFuncTrafo() = default;
  ~ZtDeviceFuncTrafo() override;

  unsigned long GetSrcType() const override { return static_cast<unsigned long>(mSrcType); }
  // The argument is not used.
  unsigned long GetDstType(unsigned long) const override { return static_cast<unsigned long>(mDstType); }
  // One value per fit, typed with the destination type; before a fit an
  // empty vector.
  ZtVector Transform(const ZtVector& colour) override;

  // Fits from source and destination samples, one colour per column; the
  // weights are empty, of one row (the same for every channel) or of the
  // destination's shape (row i weighs channel i). The fits' errors pass.
  virtual void CalcTrafo(const ZtMatrix& src, const ZtMatrix& dst, const ZtMatrix& weights);

 private:
  uint64_t mSrcType = 0;
  uint64_t mDstType = 0;
  ZtArray<ZtMinSqrTrafo> mFits;
};

// The monomials of the input up to the order, each multiplied by the input's
// channel of the given index (the plain monomials when the input has no such
// channel).
class ZtDeviceFuncParamTrafo : public ZtPolynomSrc2ParamTrafo {
 public:
  ZtDeviceFuncParamTrafo(int order, int channel) : ZtPolynomSrc2ParamTrafo(order), mChannel(channel) {}

  ZtVector Transform(const ZtVector& v) override;

 private:
  int32_t mChannel;
};

#endif
