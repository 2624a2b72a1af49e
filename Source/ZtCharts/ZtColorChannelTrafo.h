#ifndef ZTCHARTS_ZTCOLORCHANNELTRAFO_H
#define ZTCHARTS_ZTCOLORCHANNELTRAFO_H

#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

// Shows only the selected channels of a colour, as the colour views do: the
// others take a neutral value; in channel mode 1 a single selected channel is
// shown as a gray of its own level.
class ZtColorChannelTrafo : public ZtTrafo {
 public:
  static constexpr int kChannels = 16;

  ZtColorChannelTrafo();
  ~ZtColorChannelTrafo() override;

  // "GRAY" when exactly one channel is selected in mode 1; else the type.
  unsigned long GetDstType(unsigned long srcType) const override;
  // A colour with more channels than its type's neutral colour: "ZtIndexError".
  ZtVector Transform(const ZtVector& colour) override;

  int GetChannelMode() const { return mChannelMode; }
  void SetChannelMode(int mode) { mChannelMode = mode; }
  // Indices outside 0 to 15 are ignored.
  void SelectChannel(int channel, bool on);
  // That channel alone; an index outside 0 to 15 deselects all.
  void Select1Channel(int channel);
  void SelectAllChannels(bool on);
  // Steps all -> the channel alone -> all but the channel -> all.
  void ToggleChannelSelection(int channel);
  bool IsChannelSelected(int channel) const;

 private:
  int SelectedCount() const;
  int FirstSelected() const;

  bool mSelected[kChannels];
  int mChannelMode = 0;
};

#endif
