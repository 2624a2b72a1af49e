#ifndef ZTAPPCLASSES_ZTAPPMEASREFLECTIVEBASE_H
#define ZTAPPCLASSES_ZTAPPMEASREFLECTIVEBASE_H

#include <initializer_list>

#include "ZtAppClasses/ZtAppColorFrame.h"
#include "ZtAppClasses/ZtAppMeasWindowBase.h"
#include "ZtCore/ZtArray.h"
#include "ZtData/ZtList.h"
#include "ZtMath/ZtVector.h"

// How the user measures a chart: patch by patch along a row or down a
// column, or a whole row or column in one scan.
enum ReflectiveScanModes : int {
  kMeasureModePatchRow = 0,
  kMeasureModePatchColumn = 1,
  kMeasureModeScanRow = 2,
  kMeasureModeScanColumn = 3,
};

// Bit 0: strips are labelled with letters; bit 1: positions in a strip are.
using DisplayOptions = int;

// The library half of a chart window that measures a printed chart with a
// reflective instrument, patch by patch or strip by strip. The chart is
// counted in strips of L = |s| patches (s the frame's strip size): columns
// when s > 0, rows when s < 0. Unmeasured patches show a pale estimate of
// their target; markers show what to measure next (yellow) and a selected
// patch (green). Opening the instrument, the offered scan modes and the
// heartbeat's question to the instrument belong to the instrument windows.
class ZtAppMeasReflectiveBase : public ZtAppMeasWindowBase {
  ZT_DECLARE_CAST(ZtAppMeasReflectiveBase, ZtAppMeasWindowBase)

 public:
  static constexpr DisplayOptions kLetterStrips = 1;
  static constexpr DisplayOptions kLetterPositions = 2;

  ZtAppMeasReflectiveBase();
  // Stores the scan mode under the device's preferences key.
  ~ZtAppMeasReflectiveBase() override;

  // Without a device the manager opens its instrument for reflectance.
  void Init(ZtMeasDevice* device) override;
  // An earlier result (measured with at least one column) needs a column
  // per patch ("ZtIndexError" before anything changes); a column whose
  // first value is negative is unmeasured.
  void SetColors(const ZtMatrix& colors, int stripSize, const ZtMatrix& measured) override;
  // Unmeasured columns filled with -1.
  ZtMatrix GetMeasuredColors() const override;
  ZtString GetTranslatedId(int index, int idMode) override;
  ZtMeasDevice* OpenDevice() override = 0;
  void DoMessage(const ZtMessage& message) override;

  // Starts the chart over without measurements.
  virtual void InitMeasColors();
  virtual void DeleteMeasurements();
  // Clears the complete flag while a patch is unmeasured.
  virtual int NumberOfMeasurements();
  virtual void SetAutoConnectDevice(bool autoConnect) { mAutoConnect = autoConnect; }
  virtual bool GetAutoConnectDevice() const { return mAutoConnect; }
  virtual void SetDisplayOptions(DisplayOptions options) { mDisplayOptions = options; }
  virtual DisplayOptions GetDisplayOptions() const { return mDisplayOptions; }
  virtual bool GetMeasuredStatus(int index) const;
  // The first unmeasured patch (a patch index), -1 when all are measured.
  virtual int GetUnmeasuredStripNr() const;
  // Unmeasured patches take the measurement of the first measured patch
  // with the same target.
  virtual void CompleteMissingMeasurements();
  // The colour frame's strip size (never 0).
  virtual int GetStripSize() const;
  // A scan of m values for c expected colours: m < c tells the user and
  // throws "ZtIllegalMeasurementData"; otherwise, unless the check is
  // overridden, measured becomes the c consecutive values (forward or
  // reversed) that agree best with expected.
  virtual void EvaluateScanMeasurement(const ZtMatrix& expected, ZtMatrix& measured);
  // The heartbeat's work while a patch is due and a device is open.
  virtual void QueryDevice() = 0;
  // Tells the GUI which scan modes the instrument offers.
  virtual void UpdateScanModes() = 0;
  virtual void UpdateCmpMarker();
  virtual void UpdateMarker();
  // The chart, the status line and the markers to the GUI.
  virtual void UpdateUI();
  virtual void UpdateMessages();
  // Modes outside 0 .. 3: "ZtArgErr".
  virtual void SetMode(ReflectiveScanModes mode);
  virtual ZtString GetModeName(ReflectiveScanModes mode) const;
  // The mode in strip terms: rows and columns swap when counting vertically.
  virtual ReflectiveScanModes GetCorrectedScanMode(ReflectiveScanModes mode) const;
  // The estimate shown for unmeasured patches: device colours paled in Lab.
  virtual ZtMatrix CalcInitialMeasColors(const ZtMatrix& colors);
  virtual void SetMeasColor(int index, const ZtVector& value);
  // Moves the actual index to the next patch to measure.
  virtual void IncActColor();
  virtual void SaveMode();
  virtual void LoadMode();
  // L, the strip length.
  virtual int GetChartHeight() const;
  // S, the number of strips.
  virtual int GetChartWidth() const;
  virtual bool IsCountHorizontal() const;
  // Row and column of a patch in the frame, -1 both outside the chart.
  virtual void GetPosition(int index, int* row, int* column) const;
  // The patch of a frame cell, -1 outside the frame.
  virtual int IterateRowIndex(int column, int row) const;
  virtual int IterateColumnIndex(int row, int column) const;
  // The targets of one frame column (vertical) or row, up to the first
  // missing cell.
  virtual ZtList<ZtVector> GetStripColors(const ZtMatrix& colors, int line, bool vertical) const;

  ReflectiveScanModes GetScanMode() const { return mScanMode; }
  int GetSelectedIndex() const { return mSelectedIndex; }
  bool GetOverrideStripCheck() const { return mOverrideStripCheck; }
  void SetOverrideStripCheck(bool override) { mOverrideStripCheck = override; }
  int GetPatchCount() const { return mColors.Width(); }
  // The frame's width W and height H.
  int GetFrameWidth() const;
  int GetFrameHeight() const;
  ZtAppColorFrame& GetColorFrame() { return mFrame; }

 protected:
  // The open device's answer to a command (room bytes at most).
  ZtString AskDevice(const char* key, const ZtString& argument, long room);
  // The answer read as a number.
  long AskDeviceNumber(const char* key, const ZtString& argument, long room);
  // Clears the GUI's list of scan modes, then offers these.
  void OfferScanModes(std::initializer_list<ReflectiveScanModes> modes);
  // The open device's reading of one patch, its target handed to Measure;
  // "ZtNoMeasurementData" when it answers nothing.
  ZtVector MeasurePatch(int index);
  // The values of a started scan: GetData until it answers empty. An
  // instrument that never does is given up after limit values
  // ("ZtIllegalMeasurementData").
  ZtMatrix ReadScan(int limit);
  // Opens the named instrument (the window's device name when it has one)
  // through the device manager for reflectance, scanning when asked,
  // white-calibrates it when it needs that, and announces it. Errors stop
  // the run, tell the user and are passed on.
  ZtMeasDevice* OpenCalibratedInstrument(const char* defaultName, bool scanning);
  // The key of the stored scan mode.
  ZtString ScanModeKey() const;
  // A status template with its arguments as 3004 (delivered as 4602).
  void SendStatus(const ZtString& templateAndArgs, bool toSelf = false);
  // The patches of the line that a scan at the actual index covers.
  ZtArray<int> ScanLine() const;
  // The target colour of a patch, typed.
  ZtVector TargetOf(int index) const;

  ZtAppColorFrame mFrame;
  // What unmeasured patches show: the estimate of SetColors.
  ZtMatrix mEstimates;
  ReflectiveScanModes mScanMode = kMeasureModePatchRow;
  DisplayOptions mDisplayOptions = 0;
  ZtArray<bool> mMeasured;
  int mSelectedIndex = -1;
  bool mAutoConnect = true;
  bool mOverrideStripCheck = false;

 private:
  // The marker text of a patch: prefix and the patches marked for it.
  ZtString MarkerText(const char* prefix, int index) const;
};

#endif
