#ifndef ZTPIXMAP_ZTMERGECHANNELTRAFO_H
#define ZTPIXMAP_ZTMERGECHANNELTRAFO_H

#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

// Two samples (0..1) blended into one, for sampling into a two-input link:
// input 0 is the sample a of the image being changed, input 1 the sample s of
// the other image. Modes 0..16 are the blend modes (replace, darken, lighten,
// multiply, screen, dodge, burn, add, subtract, linear burn, overlay, hard
// light, soft light, vivid light, linear light, difference, exclusion), 17
// the unsharp-mask step with the threshold p (the first parameter, 0
// without one). amount mixes the result with a: 0 gives a, 1 the result
// alone. Any other mode raises "ZtArgErr" when a sample is transformed.
class ZtMergeChannelTrafo : public ZtTrafo {
 public:
  enum : int { kSharpen = 17 };

  ZtMergeChannelTrafo(double amount, int mode, const ZtVector& params)
      : mAmount(amount), mMode(mode), mParams(params) {}
  ~ZtMergeChannelTrafo() override;

  static bool KnownMode(int mode) { return mode >= 0 && mode <= kSharpen; }

  int GetSrcDim() const override { return 2; }
  int GetDstDim(int) const override { return 1; }
  ZtVector Transform(const ZtVector& v) override;

 private:
  double Blend(double a, double s, double p) const;

  double mAmount;
  int mMode;
  ZtVector mParams;
};

#endif
