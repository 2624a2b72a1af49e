#ifndef ZTPIXMAP_ZTAPPLYCHANNELTRAFO_H
#define ZTPIXMAP_ZTAPPLYCHANNELTRAFO_H

#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

// One sample (0..1) through a channel operation, for sampling into a
// one-input link: 0 the identity, 1 times p, 2 plus p, 3 to the power p, p
// being the first parameter (0 without one). amount mixes the result with
// the input: 0 the input, 1 the result alone. Any other mode raises
// "ZtArgErr" when a sample is transformed.
class ZtApplyChannelTrafo : public ZtTrafo {
 public:
  ZtApplyChannelTrafo(double amount, int mode, const ZtVector& params)
      : mAmount(amount), mMode(mode), mParams(params) {}
  ~ZtApplyChannelTrafo() override;

  static bool KnownMode(int mode) { return mode >= 0 && mode <= 3; }

  int GetSrcDim() const override { return 1; }
  int GetDstDim(int) const override { return 1; }
  ZtVector Transform(const ZtVector& v) override;

 private:
  double mAmount;
  int mMode;
  ZtVector mParams;
};

#endif
