#ifndef ZTEVAL_ZTDEVICETESTGRAY_H
#define ZTEVAL_ZTDEVICETESTGRAY_H

#include "ZtEval/ZtDeviceTestMgr.h"

// How neutral a ramp of 21 grays stays and how far its lightness departs
// from the display profile: stores "GrayChromaAvg", "GrayChromaRange" and
// "GrayBalanceLMax" and writes the "Gray Balance" section. Needs the
// profile's device-to-CIE transform ("ZtArgErr" without it).
class ZtDeviceTestGray : public ZtDeviceTest {
  ZT_DECLARE_CAST(ZtDeviceTestGray, ZtDeviceTest)

 public:
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;
};

// The tone-curve gamma of a drive level (0 < level < 1) from the sums X + Y
// + Z of its measurement, the black's and the white's: NaN when the level or
// the white does not measure above the black.
double ZtEvalGamma(double level, double sum, double blackSum, double whiteSum);

#endif
