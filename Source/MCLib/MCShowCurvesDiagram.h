#ifndef MCLIB_MCSHOWCURVESDIAGRAM_H
#define MCLIB_MCSHOWCURVESDIAGRAM_H

#include "MCLib/MCCalibrationRecord.h"
#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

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
// channel: the finetuning of the guide's record (MCCalibrationRecord),
// which the page shows and hands what the user typed or ticked. Every
// change is loaded into the video card at once, as the record's table in
// force.
class MCEditCurvesDiagram : public MCShowCurvesDiagram {
  ZT_DECLARE_CAST(MCEditCurvesDiagram, MCShowCurvesDiagram)

 public:
  static constexpr int kEditPoints = MCCalibrationRecord::kEditPoints;

  MCEditCurvesDiagram(MCGuide& guide, long id) : MCShowCurvesDiagram(guide, id) {}

  // 10322 channel tick, 10323 a point's value, 10324 reset.
  void DoMessage(const ZtMessage& message) override;
  // The record follows the card when another table was loaded meanwhile.
  void Activate() override;
  // Loads the record's table in force.
  void DeActivate() override;
  void UpdateUI() override;
  // The finetuning was kept with the display's settings once; the display's
  // profile holds it now, so the old keys go.
  void SaveSettings(ZtDataBase& db) override;

  // Adds the record's finetuning to each channel's curve (resampled to 256
  // values); curves stay as they are without one.
  virtual void EditCalibration(ZtColorLinearization& curves);
  // 10322 for each channel: "1" ticked, "0" not.
  virtual void UpdateEditChannels();
  // 10323 for each point: what its field shows (MCCalibrationRecord::
  // ShownPoint).
  virtual void UpdateEditFields();
  // The record's table in force loaded into the video card.
  virtual void TestCalibration();
  // The finetuning as a change of the calibration's input (the calibration
  // itself is not needed: the finetuning moves along its curves); false
  // while there is none.
  bool TableChange(const ZtColorLinearization& calibration, ZtColorLinearization& change);

  bool HasCorrection() const;
  const ZtMatrix& GetOffsets() const;
  unsigned GetChannelMask() const;
  const ZtColorLinearization& GetBaseCurves() const;

 private:
  void SetChannel(long channel, const ZtString& text);
  void SetEditValue(long point, const ZtString& text);
  void Reset();
  // A field shows one value for the ticked channels; where they hold
  // different ones (a channel ticked again after the others changed), the
  // line says what each channel holds there.
  void SayDifferingChannels();
  // A finetuning that flattens tones the base keeps apart (White +50 makes
  // the lightest tones one level) says which, when they differ from those
  // it flattened before the change.
  void SayFlattenedTones(int firstBefore, int lastBefore);
};

#endif
