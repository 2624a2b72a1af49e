/*
 * Greedy thinning in one pass from the first column to the last: each column is compared with
 * those kept so far, and the survivors then replace both matrices through the references.
 */
#include "ZtCharts/ZtFilterColors.h"

#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"

void ZtFilterColors::FilterColorMinDelta(double minDevice, double minData, eZtColorDifference deviceMode,
                                         eZtColorDifference dataMode) {
  const ZtColorDifference deviceDelta(deviceMode), dataDelta(dataMode);
  const double range = ZtColorType::GetRange(mDevice.GetType());
  std::vector<int> kept;
  std::vector<ZtVector> keptDevice, keptData;
  for (int c = 0; c < mDevice.Width(); ++c) {
    const ZtVector device = mDevice.GetColVector(c);
    // The loop counts device columns only, so mData needs a column for each of them.
    const ZtVector data = mData.GetColVector(c);
    bool conflict = false;
    for (size_t k = 0; k < kept.size() && !conflict; ++k) {
      const double dd = deviceDelta.Delta(device, keptDevice[k]);
      // From the full device range on, a pair cannot conflict, however close its measurements or
      // large minDevice.
      if (dd >= range) continue;
      conflict = dd < minDevice || dataDelta.Delta(data, keptData[k]) < minData;
    }
    if (conflict) continue;
    kept.push_back(c);
    keptDevice.push_back(device);
    keptData.push_back(data);
  }
  ZtMatrix device(mDevice.Height(), static_cast<int>(kept.size()), mDevice.GetType());
  ZtMatrix data(mData.Height(), static_cast<int>(kept.size()), mData.GetType());
  for (size_t k = 0; k < kept.size(); ++k) {
    device.SetColVector(static_cast<int>(k), keptDevice[k]);
    data.SetColVector(static_cast<int>(k), keptData[k]);
  }
  mDevice = std::move(device);
  mData = std::move(data);
}
