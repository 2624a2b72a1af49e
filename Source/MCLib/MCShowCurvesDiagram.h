#ifndef MCLIB_MCSHOWCURVESDIAGRAM_H
#define MCLIB_MCSHOWCURVESDIAGRAM_H

#include <vector>

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtLinearSpline;
class ZtGamma;

// The curves page that shows the display's video-card curves as three
// diagrams (red, green, blue), 52 values each.
class MCShowCurvesDiagram : public MCGuidePanel {
  ZT_DECLARE_CAST(MCShowCurvesDiagram, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCCurvesPanel;
  static constexpr int kCurveValues = 52;
  MCShowCurvesDiagram(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}

  void Activate() override;
  // The card's curves, read from the display, as 10321 per channel; nothing
  // without a video-card table.
  virtual void UpdateUI();

 protected:
  // The calibrator's table read from the display; null when the display has
  // no video-card table.
  ZtGamma* ReadCardTable();
};

// The curves page that lets the user bend the curves by five values per
// channel. The correction is previewed at once and kept by the guide, which
// adds it to every calibration it loads (EditCalibration).
class MCEditCurvesDiagram : public MCShowCurvesDiagram {
  ZT_DECLARE_CAST(MCEditCurvesDiagram, MCShowCurvesDiagram)

 public:
  static constexpr int kEditPoints = 5;

  MCEditCurvesDiagram(MCGuide& guide, long id);

  // 10322 channel mask, 10323 edit value, 10324 reset.
  void DoMessage(const ZtMessage& message) override;
  void Activate() override;
  // Loads the guide's calibration, with this page's correction.
  void DeActivate() override;
  void UpdateUI() override;
  // The correction in force on the display (offsets, the values the fields
  // took and the curves it was made on) is kept with the display's settings,
  // so that after a restart the fields show it and edits and Reset start
  // from the calibration's own table. A display without one has none.
  void LoadSettings(ZtDataBase& db) override;
  void SaveSettings(ZtDataBase& db) override;

  // Adds the correction to each channel's curve (resampled to 256 values):
  // black keeps its value and a corrected curve never falls; curves stay as
  // they are while every offset is 0.
  virtual void EditCalibration(ZtColorLinearization& curves);
  // 10322 for each channel: "1" in the mask, "0" not.
  virtual void UpdateEditChannels();
  // The common raise or lowering of the masked channels at each point
  // (0 where they differ in sign), sent as 10323. The edit values stay: the
  // next edit of a point moves the masked channels by the new value minus
  // the one the page last took there.
  virtual void UpdateEditFields();
  // The base curves with the correction loaded into the video card.
  virtual void TestCalibration();
  // What the correction does to the calibration's curves, as a change of
  // their input: per channel, the input at which the calibration gives
  // what the corrected curve gives (within 0 to 1). false, and change
  // untouched, while there is no correction.
  bool TableChange(const ZtColorLinearization& calibration, ZtColorLinearization& change);

  // Whether any offset is set.
  bool HasCorrection() const { return HasOffsets(); }
  const ZtMatrix& GetOffsets() const { return mOffsets; }
  const ZtVector& GetEditValues() const { return mEditValues; }
  unsigned GetChannelMask() const { return mChannelMask; }
  const ZtColorLinearization& GetBaseCurves() const { return mBaseCurves; }

 private:
  void SetChannel(long channel, const ZtString& text);
  void SetEditValue(long point, const ZtString& text);
  void Reset();
  // The curves the correction starts from: the guide's calibration without
  // it, or the card's table while the guide has none.
  void ReadBaseCurves();
  // The guide's calibration without the correction; false without one.
  bool GuideCalibration(ZtColorLinearization& curves);
  // Whether the card holds the base curves with this page's correction
  // (within the rounding of a table read back from a profile).
  bool CardHoldsCorrection(const ZtGamma& table);
  // No correction: offsets and field values 0.
  void ClearOffsets();
  bool HasOffsets() const;
  bool HasOffsets(int channel) const;
  // The shift of each channel along the tone axis: 0 at black, through the
  // offsets of the five points at 1/5 … 5/5, straight between them.
  ZtLinearSpline CorrectionSpline() const;

  ZtColorLinearization mBaseCurves;
  ZtMatrix mOffsets;  // 3 channels x 5 points, in 1/255 of full output
  ZtVector mEditValues;
  unsigned mChannelMask = 7;
  std::vector<unsigned short> mPreviewTable;  // the card's entries after the last preview
};

#endif
