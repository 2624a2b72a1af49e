#ifndef ZTCHARTS_ZTFILTERCOLORS_H
#define ZTCHARTS_ZTFILTERCOLORS_H

#include "ZtColor/ZtColorDifference.h"

class ZtMatrix;

// Thins out a data pair (device values and measurements of the same patches)
// so that no two kept patches are too close. Holds references to both
// matrices, which must outlive it.
class ZtFilterColors {
 public:
  ZtFilterColors(ZtMatrix& device, ZtMatrix& data) : mDevice(device), mData(data) {}

  // Keeps a patch unless an earlier kept patch lies closer than minDevice in
  // device values (deviceMode) or, when their device difference is below the
  // device range, closer than minData in data values (dataMode). The first
  // patch is always kept; the kept patches keep their order.
  void FilterColorMinDelta(double minDevice, double minData, eZtColorDifference deviceMode,
                           eZtColorDifference dataMode);

 private:
  ZtMatrix& mDevice;
  ZtMatrix& mData;
};

#endif
