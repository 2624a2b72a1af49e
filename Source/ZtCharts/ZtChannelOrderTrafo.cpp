/*
 * Permutes the leading channels of a colour by a stored table, which starts as the identity and
 * which Init derives from a chart; Transform reads the same table forwards or backwards, so one
 * Init serves both directions.
 */
#include "ZtCharts/ZtChannelOrderTrafo.h"

#include <algorithm>

#include "ZtCharts/ZtColorTools.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMatrix.h"

ZtChannelOrderTrafo::ZtChannelOrderTrafo() {
  for (int i = 0; i < kChannels; ++i) mOrder[i] = i;
}

ZtChannelOrderTrafo::~ZtChannelOrderTrafo() = default;

ZtVector ZtChannelOrderTrafo::Transform(const ZtVector& colour) {
  if (mMode != 0 && mMode != 1) ZT_THROW(ZtErr::ArgErr);
  const int dim = colour.GetDim();
  const int n = std::min(dim, static_cast<int>(kChannels));
  // Entries are checked up front for both modes, since in mode 1 they are write positions.
  for (int i = 0; i < n; ++i) {
    if (mOrder[i] < 0 || mOrder[i] >= dim) ZT_THROW(ZtErr::IndexError);
  }
  ZtVector result(colour);
  for (int i = 0; i < n; ++i) {
    if (mMode == 0) {
      result[i] = colour[mOrder[i]];
    } else {
      result[mOrder[i]] = colour[i];
    }
  }
  return result;
}

void ZtChannelOrderTrafo::Init(const ZtMatrix& device, const ZtMatrix& measured) {
  const int c = std::min(device.Height(), static_cast<int>(kChannels));
  for (int i = 0; i < kChannels; ++i) mOrder[i] = i < c ? -1 : i;
  int roles[4] = {-1, -1, -1, -1};
  GetPrimaries(device, measured, roles[0], roles[1], roles[2], roles[3]);
  mHasBlack = roles[3] >= 0;
  for (int i = 0; i < 4; ++i) {
    if (roles[i] >= 0) mOrder[i] = roles[i];
  }
  // Channels without a role fill the open slots in ascending order: five channels with roles 2, 0,
  // 1 and no black give 2, 0, 1, 3, 4.
  for (int channel = 0; channel < c; ++channel) {
    if (std::find(mOrder, mOrder + c, channel) != mOrder + c) continue;
    int* free = std::find(mOrder, mOrder + c, -1);
    if (free != mOrder + c) *free = channel;
  }
}
