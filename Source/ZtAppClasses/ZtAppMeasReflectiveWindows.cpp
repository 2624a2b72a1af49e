/*
 * Carries out the measuring steps of the individual reflective instruments on top of the shared
 * chart logic, and picks the window for a device name. On a heartbeat QueryDevice asks the
 * instrument for its button or for finished data and calls DoMeasurement, which runs a spot or a
 * scan step by the current mode. A step reads the values, records them with SetMeasColor and ends
 * with IncActColor. The DoMeasurement methods catch ZtError and beep, so a step that throws before
 * IncActColor leaves the current patch due. The windows differ mainly in how they open the device
 * and how a scan is handed over and read back.
 */
#include "ZtAppClasses/ZtAppMeasReflectiveWindows.h"

#include <cstdio>

#include "ZtAppClasses/ZtAppMeasPulseReflective.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// Played after a step that went through; the other sound marks a step that threw.
constexpr int kAlertSound = 0;
constexpr int kSystemSound = 1;
// AskDevice keeps one byte for the end of the text, so answers are cut to nine characters.
constexpr long kAnswerRoom = 10;
constexpr long kConnectedTextId = 34;
constexpr long kNoDeviceTextId = 8;
// A scan that never ends is given up after this many times its line's
// length.
constexpr int kScanLimitFactor = 4;

bool IsScan(ReflectiveScanModes mode) {
  return mode == kMeasureModeScanRow || mode == kMeasureModeScanColumn;
}

bool IsSpot(ReflectiveScanModes mode) {
  return mode == kMeasureModePatchRow || mode == kMeasureModePatchColumn;
}

ZtString Decimal(long value) {
  return ZtString(ZtFormat("%ld", value).c_str());
}

// The first two numbers of a "w h" text.
bool ReadTwoNumbers(const ZtString& text, int* first, int* second) {
  // Succeeds only when both numbers are there; after a failure the outputs may be partly written
  // and must not be used.
  return std::sscanf(text.c_str(), "%d %d", first, second) == 2;
}

// The window's spot or scan measurement, by scan mode.
template <class Window>
void MeasureInMode(Window& window, ReflectiveScanModes mode) {
  if (IsScan(mode)) {
    window.DoScanMeasurement();
  } else if (IsSpot(mode)) {
    window.DoSpotMeasurement();
  } else {
    ZT_THROW_MSG(ZtErr::ArgErr, "Scan mode outside 0 .. 3");
  }
}

void LogStep(const char* className, const ZtString& mode, const ZtString& patch) {
  ZtDebugPrintfImpl(1, "%s::DoMeasurement -> Measuring mode %s, index %s", className, mode.c_str(),
                    patch.c_str());
}

}  // namespace

// --- Konica Minolta FD-7/5 and the windows that share its steps ---------------------------

void ZtAppMeasKMFDReflective::Init(ZtMeasDevice* device) {
  ZtAppMeasReflectiveBase::Init(device);
  const long override = mOverrideStripCheck ? 1 : 0;
  // The base Init has sent this message with the switch state as its last argument; here it goes
  // out again with 1 there in either state.
  SendUI(ZtMeasureWinOverrideCheck, override, ZtString(), true, 1);
}

ZtMeasDevice* ZtAppMeasKMFDReflective::OpenDevice() {
  // Returns at once when a device is open; otherwise it opens, calibrates and announces it, and
  // throws on failure.
  return OpenCalibratedInstrument(InstrumentName(), OpensScanning());
}

bool ZtAppMeasKMFDReflective::EnsureDevice() {
  // An error while opening is thrown on to DoMeasurement; a device that is merely absent gives
  // false, and the step ends quietly.
  if (!mDevice) OpenDevice();
  return mDevice != nullptr;
}

void ZtAppMeasKMFDReflective::UpdateScanModes() {
  OfferScanModes(
      {kMeasureModePatchRow, kMeasureModePatchColumn, kMeasureModeScanRow, kMeasureModeScanColumn});
}

void ZtAppMeasKMFDReflective::DoMeasurement() {
  try {
    ZtSystem::SystemActive(true);
    LogStep(LogName(), GetModeName(mScanMode), GetTranslatedId(mActIndex, 3));
    // Both steps advance mActIndex as their last action, so an error inside them leaves the index
    // where it was.
    MeasureInMode(*this, mScanMode);
    ZtSystem::Beep(kAlertSound);
  } catch (const ZtError&) {
    // The user measures the same patch again.
    ZtSystem::Beep(kSystemSound);
  }
}

void ZtAppMeasKMFDReflective::MeasureOnButton() {
  // An empty or non-numeric answer reads as 0 and counts as no press.
  if (AskDeviceNumber("Button", ZtString(), kAnswerRoom) != 0) DoMeasurement();
}

void ZtAppMeasKMFDReflective::QueryDevice() {
  MeasureOnButton();
  // Sent on every heartbeat, with or without a measurement, so the marker and the status line keep
  // up with the chart.
  UpdateMarker();
  UpdateMessages();
}

void ZtAppMeasKMFDReflective::DoSpotMeasurement() {
  if (!EnsureDevice()) return;
  // The reading is complete before SetMeasColor is entered, so a device error records nothing.
  SetMeasColor(mActIndex, MeasurePatch(mActIndex));
  IncActColor();
}

void ZtAppMeasKMFDReflective::DoScanMeasurement() {
  if (!EnsureDevice()) return;
  if (RefreshesBeforeScan()) UpdateUI();
  // The whole line is built before the scan: a line past the last patch
  // ends the step here, with nothing recorded.
  const ZtArray<int> line = ScanLine();
  TraceScan("- Setup reference data (mode: %d)");
  // One column per patch of the line, in scan order; EvaluateScanMeasurement compares the scan
  // with it column by column.
  ZtMatrix expected(mColors.Height(), line.GetCount(), mColors.GetType());
  for (int j = 0; j < line.GetCount(); ++j) {
    ZtVector patch = TargetOf(line[j]);
    expected.SetColVector(j, patch);
    // Instruments that want references get them one by one in the order of the line, before the
    // scan is started.
    if (HandsReferences()) mDevice->Measure(patch);
  }
  TraceScan("- Trigger measurement");
  ZtVector start;
  // An empty vector starts the scan, where a filled one hands over a reference, so this call has
  // to follow the loop above.
  mDevice->Measure(start);
  TraceScan("- Read measurement data");
  // A line of 8 patches gives up after 32 values.
  ZtMatrix scan = ReadScan(kScanLimitFactor * line.GetCount());
  // Throws when there are fewer values than patches, before a patch is recorded. Otherwise it cuts
  // the scan to the best matching window, unless the strip check is overridden.
  EvaluateScanMeasurement(expected, scan);
  TraceScan("- Transfer measured data (mode: %d)");
  // A scan taken as it came may hold more values than the line.
  for (int j = 0; j < scan.Width() && j < line.GetCount(); ++j) SetMeasColor(line[j], scan.GetColVector(j));
  IncActColor();
}

// --- ColorMunki ----------------------------------------------------------------------------

void ZtAppMeasMunkiReflective::Init(ZtMeasDevice* device) {
  // The ColorMunki's window has no strip check switch.
  ZtAppMeasReflectiveBase::Init(device);
}

// --- eye-one -------------------------------------------------------------------------------

void ZtAppMeasi1Reflective::Init(ZtMeasDevice* device) {
  ZtDebugPrintfImpl(1, "ZtAppMeasi1Reflective::Init");
  ZtAppMeasKMFDReflective::Init(device);
}

ZtMeasDevice* ZtAppMeasi1Reflective::OpenDevice() {
  // Logged only when a device is really about to be opened.
  if (!mDevice) ZtDebugPrintfImpl(1, "ZtAppMeasi1Reflective::OpenDevice");
  return ZtAppMeasKMFDReflective::OpenDevice();
}

void ZtAppMeasi1Reflective::CloseDevice() {
  ZtDebugPrintfImpl(1, "ZtAppMeasi1Reflective::CloseDevice");
  ZtAppMeasKMFDReflective::CloseDevice();
}

void ZtAppMeasi1Reflective::TraceScan(const char* step) const {
  // The step text is itself the format string; a text without %d leaves the mode unused.
  ZtDebugPrintfImpl(1, step, static_cast<int>(mScanMode));
}

// --- barbieri Spectropad -------------------------------------------------------------------

ZtAppMeasBarbieriSpectroReflective::ZtAppMeasBarbieriSpectroReflective() {
  // Starts in the one mode that UpdateScanModes offers. The qualified call goes past this window's
  // own SetMode, which would talk to a device.
  ZtAppMeasReflectiveBase::SetMode(kMeasureModeScanRow);
}

void ZtAppMeasBarbieriSpectroReflective::Init(ZtMeasDevice* device) {
  ZtAppMeasKMFDReflective::Init(device);
  // Shows the measuring switch as off when the window starts.
  SendUI(ZtMeasureWinMeasuring, 0, ZtString());
}

void ZtAppMeasBarbieriSpectroReflective::UpdateScanModes() {
  OfferScanModes({kMeasureModeScanRow});
}

void ZtAppMeasBarbieriSpectroReflective::SetMode(ReflectiveScanModes mode) {
  // Cancels before the mode changes, so that a running measurement does not continue under the new
  // mode. OpenCalibratedInstrument gets here too, with the device just opened.
  if (mDevice) AskDevice("CancelMeasurement", ZtString(), kAnswerRoom);
  ZtAppMeasKMFDReflective::SetMode(mode);
}

void ZtAppMeasBarbieriSpectroReflective::QueryDevice() {
  // Kept as text because the same answer is passed on to the GUI below.
  const ZtString button = AskDevice("Button", ZtString(), kAnswerRoom);
  if (std::atol(button.c_str()) != 0) {
    SendUI(ZtMeasureWinMeasuring, 1, button);
    DoMeasurement();
    // Reached after a failed measurement as well, since DoMeasurement catches the ZtError; the GUI
    // does not stay in the measuring state.
    SendUI(ZtMeasureWinMeasuring, 0, button);
  }
  UpdateMarker();
  UpdateMessages();
}

void ZtAppMeasBarbieriSpectroReflective::DoScanMeasurement() {
  if (!EnsureDevice()) return;
  const int length = GetChartHeight();
  const int strips = GetChartWidth();
  // Goes back to the start of the strip: index 10 with strips of 8 gives 8.
  const int first = mActIndex - mActIndex % length;
  // Strip length first, then the number of strips: "8 3" for 20 patches in strips of 8.
  AskDevice("SetPatchesXY", ZtString(ZtFormat("%d %d", length, strips).c_str()), kAnswerRoom);
  // The rest of the chart, strip after strip, as XYZ references.
  int last = length * strips;
  // Three strips of 8 have 24 cells, but only 20 patches have a target to hand over.
  if (last > GetPatchCount()) last = GetPatchCount();
  // From index 10 of that chart the references are patches 8 to 19, twelve in all.
  for (int k = first; k < last; ++k) {
    ZtVector reference = ZtColorConversion(ZtSpace::XYZ, TargetOf(k));
    mDevice->Measure(reference);
  }
  // The empty vector starts the measurement, so the references must have been handed over by now.
  ZtVector start;
  mDevice->Measure(start);
  const int handed = last > first ? last - first : 0;
  // Twelve references allow 48 values; with none handed over the limit is still 4.
  const ZtMatrix scan = ReadScan(kScanLimitFactor * (handed > 0 ? handed : 1));
  // Taken as they come, into the patches from the strip's first on.
  for (int j = 0; j < scan.Width() && first + j < GetPatchCount(); ++j)
    SetMeasColor(first + j, scan.GetColVector(j));
  IncActColor();
}

void ZtAppMeasBarbieriSpectroReflective::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtMeasureWinMeasuring: {
      const bool start = message.GetData() == 1;
      if (mDevice) AskDevice(start ? "StartMeasurement" : "CancelMeasurement", ZtString(), kAnswerRoom);
      // Answers with the new state even when no device is open, so the GUI's switch follows the
      // request.
      SendUI(ZtMeasureWinMeasuring, start ? 1 : 0, ZtString());
      break;
    }
    // The size goes to the device only when the text holds two numbers; other text is ignored
    // here.
    case ZtMeasureWinChartSize: {
      int width = 0;
      int height = 0;
      if (mDevice && ReadTwoNumbers(message.GetStr(), &width, &height))
        AskDevice("SetChartSize", ZtString(ZtFormat("%d %d", width, height).c_str()), kAnswerRoom);
      break;
    }
    case ZtClose:
      if (mDevice) mDevice->Close();
      break;
    default:
      break;
  }
  // The cases above break instead of returning, so these messages also reach the shared handling,
  // after the device has been told.
  ZtAppMeasKMFDReflective::DoMessage(message);
}

// --- datacolor 1005 and Spyder3Print SR ----------------------------------------------------

ZtMeasDevice* ZtAppMeasDataColor1005Reflective::OpenDevice() {
  if (mDevice) return mDevice;
  try {
    if (ZtAppMeasWindowBase::OpenDevice()) {
      // Asked before SetMode and UpdateScanModes, because both decide by mScanSupport which modes
      // are allowed.
      if (AskDeviceNumber("ScanSupportEnabled", ZtString(), kAnswerRoom) == 1) mScanSupport = true;
      mDevice->SetMode(ZtMeasDevice::kSingleReflectance);
      // Chooses the final device mode; the single reflectance set above is only the starting
      // point.
      SetMode(mScanMode);
      UpdateScanModes();
      SendUI(ZtInfoBox, kConnectedTextId, "Measuring device connected!");
    }
  } catch (const ZtError& e) {
    // A device that failed after opening is not kept: the run is stopped.
    if (mDevice) CloseDevice();
    Stop();
    if (e.GetErr() == ZtErr::CalibrationFailed) {
      SendUI(ZtAlertBox, 0, "Calibration failed!", false, ZtErr::CalibrationFailed);
    } else if (e.GetErr() == ZtErr::UnexpectedErr) {
      SendUI(ZtAlertBox, 0, ZtFormat("Could not open measuring device!\n(%s)", e.GetErrName()).c_str(),
             false);
    } else {
      SendUI(ZtAlertBox, kNoDeviceTextId, "No Measuring Device found!", false);
    }
  }
  // Unlike OpenCalibratedInstrument, a ZtError is not passed on: the user has been told, and
  // callers have to test the result for null.
  return mDevice;
}

void ZtAppMeasDataColor1005Reflective::UpdateScanModes() {
  if (mScanSupport) {
    OfferScanModes(
        {kMeasureModePatchRow, kMeasureModePatchColumn, kMeasureModeScanRow, kMeasureModeScanColumn});
  } else {
    OfferScanModes({kMeasureModePatchRow, kMeasureModePatchColumn});
  }
}

void ZtAppMeasDataColor1005Reflective::SetMode(ReflectiveScanModes mode) {
  // A scan mode, such as one loaded from the preferences, falls back to patches along a row when
  // the instrument cannot scan. The shared mode message reports the resulting mode back to the
  // GUI.
  if (!mScanSupport && IsScan(mode)) mode = kMeasureModePatchRow;
  ZtAppMeasReflectiveBase::SetMode(mode);
}

void ZtAppMeasDataColor1005Reflective::DoMeasurement() {
  try {
    ZtSystem::SystemActive(true);
    LogStep("ZtAppMeasDataColor1005Reflective", GetModeName(mScanMode), GetTranslatedId(mActIndex, 3));
    // Correcting the mode swaps rows and columns but never a spot for a scan, so the same step
    // runs as for mScanMode.
    MeasureInMode(*this, GetCorrectedScanMode(mScanMode));
    ZtSystem::Beep(kAlertSound);
  } catch (const ZtError&) {
    ZtSystem::Beep(kSystemSound);
  }
}

void ZtAppMeasDataColor1005Reflective::QueryDevice() {
  // A spot waits for the button, while a scan waits until the instrument reports that its data is
  // ready.
  const char* question = nullptr;
  if (IsSpot(mScanMode)) question = "Button";
  if (IsScan(mScanMode)) question = "MeasurementReady";
  if (question && AskDeviceNumber(question, ZtString(), kAnswerRoom) != 0) DoMeasurement();
  UpdateMarker();
  UpdateMessages();
}

void ZtAppMeasDataColor1005Reflective::DoSpotMeasurement() {
  if (!mDevice && !OpenDevice()) return;
  SetMeasColor(mActIndex, MeasurePatch(mActIndex));
  IncActColor();
  // Replaces the status that IncActColor has just sent; the UpdateUI below writes the current one
  // again.
  SendUI(ZtMeasureWinShowStatus, 0, ZtString());
  UpdateUI();
}

void ZtAppMeasDataColor1005Reflective::DoScanMeasurement() {
  if (!mDevice && !OpenDevice()) return;
  UpdateUI();
  int row = -1;
  int column = -1;
  GetPosition(mActIndex, &row, &column);
  // Uses the user's mode uncorrected, because GetPosition and GetStripColors work in rows and
  // columns of the frame.
  const bool vertical = mScanMode == kMeasureModeScanColumn;
  // Ends at the first missing cell, so on a short last strip it holds fewer colours than the frame
  // line has cells.
  const ZtList<ZtVector> strip = GetStripColors(mColors, vertical ? column : row, vertical);
  ZtMatrix expected(mColors.Height(), strip.GetCount(), mColors.GetType());
  for (int j = 0; j < strip.GetCount(); ++j) expected.SetColVector(j, strip[j]);
  ZtMatrix scan;
  // At least 4, so that a line without colours still has a limit above zero.
  const int limit = kScanLimitFactor * (strip.GetCount() > 0 ? strip.GetCount() : 1);
  for (int j = 0;; ++j) {
    // The instrument hands out its stored strip by number: each value is requested with its index
    // and then fetched with GetData, until an empty one ends the strip.
    AskDevice("GetStripData", Decimal(j), kAnswerRoom);
    ZtVector value;
    mDevice->GetData(value);
    if (value.GetDim() == 0) break;
    if (j >= limit) ZT_THROW_MSG(ZtErr::IllegalMeasurementData, "The strip does not end");
    // The first value decides the height and the type of the scan matrix.
    if (scan.Width() == 0) scan = ZtMatrix(value.GetDim(), 0, value.GetType());
    scan.SetSize(scan.Height(), j + 1);
    scan.SetColVector(j, value);
  }
  EvaluateScanMeasurement(expected, scan);
  const int cells = vertical ? GetFrameHeight() : GetFrameWidth();
  for (int j = 0; j < cells; ++j) {
    const int index = vertical ? IterateColumnIndex(j, column) : IterateRowIndex(j, row);
    SetMeasColor(index, scan.GetColVector(j));
  }
  // Drops the strip held by the instrument, which has to wait until its values have been read and
  // recorded.
  AskDevice("ClearStripData", ZtString(), kAnswerRoom);
  IncActColor();
}

void ZtAppMeasDataColor1005Reflective::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() == ZtColorClicked) {
    if (message.GetData() != -1) {
      // The strip held by the instrument belongs to the former place on the chart, so it is
      // cleared before the index moves.
      if (mDevice) AskDevice("ClearStripData", ZtString(), kAnswerRoom);
      mActIndex = static_cast<int>(message.GetData());
      UpdateMarker();
    }
    return;
  }
  ZtAppMeasReflectiveBase::DoMessage(message);
}

// --- The simulated devices -----------------------------------------------------------------

ZtMeasDevice* ZtAppMeasVirtualReflective::OpenDevice() {
  if (mDevice) return mDevice;
  // No calibration takes place here, and a ZtError becomes an information box and a null result
  // instead of an exception.
  try {
    ZtMeasDeviceMgr* manager = ZtMeasDeviceMgr::Instance();
    manager->SetDevice(mDeviceName.isEmpty() ? ZtString("Virtual Device") : mDeviceName);
    mDevice = manager->OpenDevice(true);
    if (mDevice) {
      SetMode(mScanMode);
      SendUI(ZtInfoBox, kConnectedTextId, "Measuring device connected!");
      UpdateScanModes();
    }
  } catch (const ZtError&) {
    if (mDevice) CloseDevice();
    SendUI(ZtInfoBox, kNoDeviceTextId, "No Measuring device found!", false);
    Stop();
  }
  return mDevice;
}

void ZtAppMeasVirtualReflective::UpdateScanModes() {
  OfferScanModes(
      {kMeasureModePatchRow, kMeasureModePatchColumn, kMeasureModeScanRow, kMeasureModeScanColumn});
}

void ZtAppMeasVirtualReflective::DoMeasurement() {
  try {
    ZtSystem::SystemActive(true);
    // The device is opened here once for both steps, which use mDevice without testing it.
    if (!mDevice && !OpenDevice()) return;
    LogStep("ZtAppMeasVirtualReflective", GetModeName(mScanMode), GetTranslatedId(mActIndex, 3));
    MeasureInMode(*this, mScanMode);
  } catch (const ZtError&) {
    ZtSystem::Beep(kSystemSound);
  }
}

void ZtAppMeasVirtualReflective::QueryDevice() {
  // While automatic measuring is on, each heartbeat with a patch due takes one step; while it is
  // off, nothing is measured.
  if (mAutoMeasure) DoMeasurement();
}

void ZtAppMeasVirtualReflective::DoSpotMeasurement() {
  SetMeasColor(mActIndex, MeasurePatch(mActIndex));
  IncActColor();
  UpdateUI();
}

void ZtAppMeasVirtualReflective::DoScanMeasurement() {
  UpdateUI();
  // Each patch of the line on its own; a line past the last patch keeps
  // the patches before the missing one.
  const ZtArray<int> line = ScanLine();
  for (int j = 0; j < line.GetCount(); ++j) {
    // Recorded patch by patch without EvaluateScanMeasurement, because each reading is taken for a
    // known index.
    SetMeasColor(line[j], MeasurePatch(line[j]));
  }
  IncActColor();
  UpdateUI();
}

void ZtAppMeasVirtualReflective::DoMessage(const ZtMessage& message) {
  // An edit message switches automatic measuring on or off, while a click always turns it off.
  // Both still reach the shared handling, where the click moves the current patch.
  if (message.GetCmd() == ZtColorEdit) mAutoMeasure = !mAutoMeasure;
  if (message.GetCmd() == ZtColorClicked) mAutoMeasure = false;
  ZtAppMeasReflectiveBase::DoMessage(message);
}

// --- Factory -------------------------------------------------------------------------------

ZtAppMeasReflectiveBase* NewReflectiveMeasWindow(const ZtString& deviceName) {
  ZtMeasDeviceMgr* manager = ZtMeasDeviceMgr::Instance();
  // An empty name stands for the device that the manager currently has set.
  const ZtString name = deviceName.isEmpty() ? manager->GetDeviceName() : deviceName;
  ZtAppMeasReflectiveBase* window = nullptr;
  if (name == "eye-one") {
    window = new ZtAppMeasi1Reflective();
  } else if (name == "Pulse") {
    window = new ZtAppMeasPulseReflective();
  } else if (name == "datacolor 1005" || name == "Spyder3Print SR") {
    window = new ZtAppMeasDataColor1005Reflective();
  } else if (name == "Virtual Device" || manager->GetDeviceName() == "Virtual Device (spectral)" ||
             name == "Profile Device" || name == "Profile Device (gamma)" || name == "File Device") {
    window = new ZtAppMeasVirtualReflective();
  } else if (name == "ColorMunki") {
    window = new ZtAppMeasMunkiReflective();
  } else if (name == "Konica Minolta FD-7/5") {
    window = new ZtAppMeasKMFDReflective();
  } else if (name == "barbieri Spectropad") {
    window = new ZtAppMeasBarbieriSpectroReflective();
  } else {
    // Thrown before a window has been created, so nothing needs to be released.
    ZT_THROW_MSG(ZtErr::UndefProc, "No chart window for this instrument");
  }
  // The name has to be in place before Init, since it selects the device to open and the
  // preferences entry of the scan mode. The window comes from new and no pointer to it is kept
  // here.
  window->SetDeviceName(name);
  return window;
}
