#ifndef MCLIB_MCGUIDEMEASPANEL_H
#define MCLIB_MCGUIDEMEASPANEL_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// The chart measuring page: measures a single colour over and over, or every
// patch of a chart loaded from a file or CGATS text, and hands the measured
// XYZ back as a CGATS file or text. A chart given by colorimetry only is
// shown in the display's own RGB through the display's profile.
class MCGuideMeasPanel : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideMeasPanel, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCMeasurePanel;
  static constexpr long kDrawCommand = MCMeasureColor;
  // Current colour white; save and start disabled.
  MCGuideMeasPanel(MCGuide& guide, long id);

  void DoMessage(const ZtMessage& message) override;
  void Start() override;
  void Stop() override;
  // Chart from the message's file path, else from the open dialog.
  virtual void MeasureChartLoad(const ZtMessage& message);
  virtual void MeasureChartLoadFromString(const ZtMessage& message);
  // The measurements to the message's file path, else the save dialog's.
  virtual void MeasureChartSave(const ZtMessage& message);
  // The measurements as CGATS text, sent back as 10535 with data 0.
  virtual void MeasureChartSaveToString(const ZtMessage& message);
  // One heartbeat of single-colour or chart measuring.
  virtual void DoIdle();

  const ZtVector& GetCurrentColor() const { return mCurrentColor; }
  const ZtVector& GetMeasuredWhite() const { return mMeasuredWhite; }
  const ZtMatrix& GetDisplayValues() const { return mDisplayValues; }
  const ZtMatrix& GetMeasuredValues() const { return mMeasuredValues; }
  const ZtMatrix& GetChartDeviceValues() const { return mChartDeviceValues; }
  const ZtMatrix& GetChartColorValues() const { return mChartColorValues; }
  int GetCounter() const { return mCounter; }
  const ZtDataBase& GetChartInfo() const { return mChartInfo; }

 protected:
  // Back to no chart and single colour white.
  void ClearChart();
  // Takes over the device and colorimetric data of a chart just read.
  void TakeChart(const ZtMatrix& device, const ZtMatrix& colour);
  // The measured values in the colour type of the message data, when that is
  // a type other than 0 and XYZ; else empty.
  ZtMatrix ExtraColumns(long colourType) const;
  // The path of the message, else the one the dialog gives; empty when the
  // user chose nothing.
  ZtString FileFromMessageOrDialog(const ZtMessage& message, long dialog, const char* request);
  void EnableSave(bool enable);
  void EnableStart(bool enable);

  ZtVector mCurrentColor;
  ZtVector mMeasuredWhite;
  ZtMatrix mDisplayValues;
  ZtMatrix mMeasuredValues;
  ZtMatrix mChartDeviceValues;
  ZtMatrix mChartColorValues;
  int mCounter = 0;
  ZtDataBase mChartInfo;
};

// The control-strip validation page: the chart measuring page with a
// built-in print control strip.
class MCGuideSWOPMeasPanel : public MCGuideMeasPanel {
  ZT_DECLARE_CAST(MCGuideSWOPMeasPanel, MCGuideMeasPanel)

 public:
  MCGuideSWOPMeasPanel(MCGuide& guide, long id) : MCGuideMeasPanel(guide, id) {}
};

#endif
