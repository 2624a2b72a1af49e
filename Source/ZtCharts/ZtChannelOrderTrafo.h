#ifndef ZTCHARTS_ZTCHANNELORDERTRAFO_H
#define ZTCHARTS_ZTCHANNELORDERTRAFO_H

#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

class ZtMatrix;

// Reorders the channels of multi-channel data so that the channels acting as
// cyan, magenta, yellow and black come first (mode 0, gather), or back
// (mode 1, scatter).
class ZtChannelOrderTrafo : public ZtTrafo {
 public:
  static constexpr int kChannels = 16;

  ZtChannelOrderTrafo();
  ~ZtChannelOrderTrafo() override;

  // An order entry that is no channel of the colour: "ZtIndexError"; a mode
  // other than 0 and 1: "ZtArgErr".
  ZtVector Transform(const ZtVector& colour) override;

  // The order from a chart: device values and their measurements.
  void Init(const ZtMatrix& device, const ZtMatrix& measured);
  void SetMode(int mode) { mMode = mode; }
  int GetMode() const { return mMode; }
  bool HasBlack() const { return mHasBlack; }
  // Output channel i takes input channel GetOrder(i) in mode 0.
  int GetOrder(int i) const { return i >= 0 && i < kChannels ? mOrder[i] : -1; }
  void SetOrder(int i, int channel) {
    if (i >= 0 && i < kChannels) mOrder[i] = channel;
  }

 private:
  int mOrder[kChannels];
  int mMode = 0;
  bool mHasBlack = true;
};

#endif
