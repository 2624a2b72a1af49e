/*
 * Masks a colour by a table of 16 selection flags, all on at the start. The selection methods
 * change just the flags; Transform and GetDstType count them anew on each call, so a change takes
 * effect with the next colour. With exactly one flag on, Transform can show that channel as a gray
 * or lightness instead of applying the plain mask.
 */
#include "ZtCharts/ZtColorChannelTrafo.h"

#include <algorithm>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"

ZtColorChannelTrafo::ZtColorChannelTrafo() {
  SelectAllChannels(true);
}

ZtColorChannelTrafo::~ZtColorChannelTrafo() = default;

void ZtColorChannelTrafo::SelectChannel(int channel, bool on) {
  if (channel >= 0 && channel < kChannels) mSelected[channel] = on;
}

void ZtColorChannelTrafo::Select1Channel(int channel) {
  SelectAllChannels(false);
  SelectChannel(channel, true);
}

void ZtColorChannelTrafo::SelectAllChannels(bool on) {
  std::fill(mSelected, mSelected + kChannels, on);
}

bool ZtColorChannelTrafo::IsChannelSelected(int channel) const {
  return channel >= 0 && channel < kChannels && mSelected[channel];
}

int ZtColorChannelTrafo::SelectedCount() const {
  return static_cast<int>(std::count(mSelected, mSelected + kChannels, true));
}

int ZtColorChannelTrafo::FirstSelected() const {
  return static_cast<int>(std::find(mSelected, mSelected + kChannels, true) - mSelected);
}

// The count covers all 16 flags, whatever the colour's dimension. With 15 on, toggling any
// channel, not just the one that is off, restores all.
void ZtColorChannelTrafo::ToggleChannelSelection(int channel) {
  if (channel < 0 || channel >= kChannels) return;
  const int selected = SelectedCount();
  if (selected == kChannels - 1) {
    SelectAllChannels(true);
  } else if (selected == 1 && mSelected[channel]) {
    SelectAllChannels(true);
    mSelected[channel] = false;
  } else {
    Select1Channel(channel);
  }
}

unsigned long ZtColorChannelTrafo::GetDstType(unsigned long srcType) const {
  return SelectedCount() == 1 && mChannelMode == 1 ? ZtSpace::GRAY : srcType;
}

ZtVector ZtColorChannelTrafo::Transform(const ZtVector& colour) {
  const unsigned long type = colour.GetType();
  const int n = colour.GetDim();
  ZtVector result(colour);
  if (SelectedCount() == 1) {
    const int k = FirstSelected();
    if (mChannelMode == 1) {
      if (k >= n) return result;
      const double lo = GetMinColor(type)[k], hi = GetMaxColor(type)[k];
      // The level in percent of the channel's range: 51 in a range of 0 to 255 gives 20.
      const double gray = 100 * (colour[k] - lo) / (hi - lo);
      return ZtColorConversion(type, ZtVector(1, ZtSpace::GRAY, gray));
    }
    // A lone chroma becomes an inverted lightness, cut at 0: chroma 30 gives L 70. A lone hue is
    // shown at lightness 50 and chroma 50.
    if (type == ZtSpace::LCh) {
      if (k == 0) {
        result[1] = 0;
      } else if (k == 1) {
        result[0] = std::max(100 - colour[1], 0.0);
        result[1] = 0;
      } else if (k == 2) {
        result[0] = 50;
        result[1] = 50;
      }
      return result;
    }
  }
  // These types fall back to mid lightness, the others to their white; channels from 16 on stay as
  // they are.
  const bool cieNeutral = type == ZtSpace::Lab || type == ZtSpace::Lcs || type == ZtSpace::Luv;
  const ZtVector neutral = cieNeutral ? ZtVector(3, type, 50, 0, 0) : GetWhite(type);
  for (int i = 0; i < std::min(n, static_cast<int>(kChannels)); ++i) {
    if (!mSelected[i]) result[i] = neutral[i];
  }
  return result;
}
