#ifndef MCLIB_MCGAMUTPICT_H
#define MCLIB_MCGAMUTPICT_H

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtMath/ZtVector.h"

// The gamut picture page: the chromaticities of the display's primaries and
// a closed ring of 18 saturated hues in the a*b* plane, both from the
// profile assigned to the display.
class MCGamutPict : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGamutPict, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCGamutPanel;
  static constexpr int kHues = 18;

  MCGamutPict(MCGuide& guide, long id);

  // The page, then CalcGamut, then UpdateUI. An unreadable profile ends it
  // with its error before UpdateUI, the previous values kept.
  void Activate() override;
  // 10301 the primaries' x, y times 1000, then 10303 the ring.
  virtual void UpdateUI();
  virtual void CalcGamut();

  const ZtVector& GetRed() const { return mRed; }
  const ZtVector& GetGreen() const { return mGreen; }
  const ZtVector& GetBlue() const { return mBlue; }
  const ZtVector& GetHueRing() const { return mHueRing; }

 protected:
  ZtVector mRed;
  ZtVector mGreen;
  ZtVector mBlue;
  ZtVector mHueRing;  // a*, b* of the 18 hues in turn
};

// The gamut picture of the client edition: in guide type 10009 it also
// shows the video-card curves as last read.
class MCGamutCurvesPict : public MCGamutPict {
  ZT_DECLARE_CAST(MCGamutCurvesPict, MCGamutPict)

 public:
  MCGamutCurvesPict(MCGuide& guide, long id) : MCGamutPict(guide, id) {}

  void UpdateUI() override;
  // Three 10321 in guide type 10009 with a video-card table; else nothing.
  virtual void UpdateUICurves();
};

#endif
