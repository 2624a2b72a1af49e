#ifndef MCLIB_MCGUIDETESTFENDRAL_H
#define MCLIB_MCGUIDETESTFENDRAL_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtMath/ZtVector.h"

// The short display test of the client edition guides: nine colours
// measured with the display's colour management off, one per heartbeat;
// then gamma, white point, luminance and the primaries' chromaticities.
class MCGuideTestFendral : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideTestFendral, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCTestFendralPanel;
  static constexpr long kDrawCommand = MCTestFendralColor;
  static constexpr int kColorCount = 9;
  MCGuideTestFendral(MCGuide& guide, long id);

  void DoMessage(const ZtMessage& message) override;
  void Start() override;
  void Stop() override;
  // The figures (10421) and the gamut (10422) to the GUI.
  virtual void DoStatus();
  virtual void DoIdle();

  int GetStep() const { return mStep; }

 protected:
  int mStep = 0;
  ZtVector mRed;
  ZtVector mGreen;
  ZtVector mBlue;
  ZtVector mCyan;
  ZtVector mMagenta;
  ZtVector mYellow;
  ZtVector mBlack;
  ZtVector mGray;
  ZtVector mWhite;
};

#endif
