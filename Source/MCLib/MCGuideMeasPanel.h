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

class ZtDocWriter;

// The control-strip validation page: the chart measuring page with a
// built-in print control strip of 54 patches, shown through the display's
// profile and rated by CIEDE2000 against five tolerances in a report (PDF,
// HTML or text) that is opened at once.
class MCGuideSWOPMeasPanel : public MCGuideMeasPanel {
  ZT_DECLARE_CAST(MCGuideSWOPMeasPanel, MCGuideMeasPanel)

 public:
  static constexpr int kStripPatches = 54;
  // The load text that selects the strip.
  static constexpr const char* kStripRequest = "SWOPTestColors";
  static constexpr const char* kStripFile = "GRACoLCoated1_ISO12647-7_ControlStrip2009_Ref.txt";
  // The reference profile the strip is tested for, in the resources folder;
  // the report names the print condition it stands for.
  static constexpr const char* kProfileFile = "ControlStripReference.icc";
  static constexpr const char* kReferenceName = "GRACoL2006_Coated1v2.icc";

  // The figures of one evaluation.
  struct Figures {
    double average = 0;
    double solidOverprint = 0;
    double paperWhite = 0;
    double gray = 0;
    double share = 0;  // percent of the patches below 6.0
  };

  MCGuideSWOPMeasPanel(MCGuide& guide, long id) : MCGuideMeasPanel(guide, id) {}

  // "SWOPTestColors" loads the strip; any other text a chart as the chart
  // page does.
  void MeasureChartLoad(const ZtMessage& message) override;
  // In control-strip mode the evaluation and the report at the message's
  // path; otherwise the chart page's save.
  void MeasureChartSave(const ZtMessage& message) override;

  bool IsControlStripMode() const { return mControlStripMode; }
  // The CIEDE2000 difference of every patch; 28 unless the chart has 54
  // patches, all measured.
  ZtVector Differences() const;
  static Figures Evaluate(const ZtVector& differences);
  // Each test's verdict: figure within its tolerance.
  static bool Passes(int test, const Figures& figures);
  void WriteReport(ZtDocWriter& writer, const ZtVector& differences);

 protected:
  bool mControlStripMode = false;
};

#endif
