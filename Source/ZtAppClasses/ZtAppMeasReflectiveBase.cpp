/*
 * Drives the measurement of a printed chart from a single patch index: it turns that index into
 * strips, frame cells and labels, stores the readings and decides which patch is due next.
 * SetColors sets up targets, estimates and flags, and UpdateUI passes the strip size to mFrame,
 * from which the geometry methods read it. On a heartbeat DoMessage opens the instrument if needed
 * and calls the derived window's QueryDevice. The derived steps read through MeasurePatch or
 * ReadScan, record with SetMeasColor and finish with IncActColor, which moves mActIndex and
 * refreshes the GUI. An mActIndex of -1 means that no patch is due.
 */
#include "ZtAppClasses/ZtAppMeasReflectiveBase.h"

#include <cstdlib>
#include <limits>
#include <vector>

#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCharts/ZtColorTools.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// String-table ids of the instrument messages.
constexpr long kWhiteReferenceTextId = 87;
constexpr long kCalibratedTextId = 204;
constexpr long kConnectedTextId = 34;
constexpr long kCalibrationFailedTextId = 410;
constexpr long kNoDeviceTextId = 8;
constexpr int kSystemSound = 1;
constexpr int kDefaultScanMode = kMeasureModeScanRow;
// EvaluateScanMeasurement waits this long after showing the bad strip text, before its exception
// reaches the caller.
constexpr long kBadStripWaitMs = 1000;
// A best score below this brings a warning only; the scan is recorded all the same.
constexpr double kQuestionableScore = 0.5;
// The one application that shows unmeasured patches as their plain Lab.
constexpr const char* kLabPreviewApplication = "Pellor";
constexpr const char* kBadStripText = "Bad strip measurement! Please repeat the last measurement.";
constexpr const char* kQuestionableStripText =
    "Questionable strip measurement! Please validate or repeat the last measurement.";

bool IsValidMode(int mode) {
  return mode >= kMeasureModePatchRow && mode <= kMeasureModeScanColumn;
}

// Modes arrive as plain integers cast to the enum, so the range has to be tested at run time
// before a mode indexes a table.
void CheckMode(int mode) {
  if (!IsValidMode(mode)) ZT_THROW_MSG(ZtErr::ArgErr, "Scan mode outside 0 .. 3");
}

// Counts from zero: 0 gives "A", 2 gives "C".
ZtString Letter(int value) {
  return ZtString(static_cast<char>('A' + value));
}

// Shown counting from one, so value 0 reads "1".
ZtString Number(int value) {
  return ZtString(ZtFormat("%d", value + 1).c_str());
}

ZtString Label(int value, bool letter) {
  return letter ? Letter(value) : Number(value);
}

// Columns first .. first + count - 1 of m, reversed when asked.
ZtMatrix Window(const ZtMatrix& m, int first, int count, bool reversed) {
  ZtMatrix window(m.Height(), count, m.GetType());
  // With first 2 and count 3 the columns come out as 2, 3, 4, or as 4, 3, 2 when reversed.
  for (int j = 0; j < count; ++j)
    window.SetColVector(j, m.GetColVector(reversed ? first + count - 1 - j : first + j));
  return window;
}

}  // namespace

ZtAppMeasReflectiveBase::ZtAppMeasReflectiveBase() : mFrame(0, 0) {}

ZtAppMeasReflectiveBase::~ZtAppMeasReflectiveBase() {
  // An exception that leaves a destructor ends the program, so a failure to store the mode is only
  // logged.
  try {
    SaveMode();
  } catch (const ZtError& e) {
    ZtDebugPrintfImpl(0, "ZtAppMeasReflectiveBase: scan mode not stored (%s)", e.what());
  }
}

// --- Geometry ------------------------------------------------------------------------------

int ZtAppMeasReflectiveBase::GetStripSize() const {
  // Read from the frame, not from mStripSize: a new strip size counts in the geometry only once
  // UpdateUI has handed it to the frame.
  return static_cast<int>(mFrame.GetStripSize());
}

bool ZtAppMeasReflectiveBase::IsCountHorizontal() const {
  return GetStripSize() < 0;
}

int ZtAppMeasReflectiveBase::GetChartHeight() const {
  const int s = GetStripSize();
  // The most negative strip size has no positive twin; a strip that long
  // holds any chart as well.
  if (s == std::numeric_limits<int>::min()) return std::numeric_limits<int>::max();
  return s < 0 ? -s : s;
}

int ZtAppMeasReflectiveBase::GetChartWidth() const {
  const int length = GetChartHeight();
  // Twenty patches in strips of 8 give 20 / 8 = 2 full strips and a remainder of 4, hence 3
  // strips.
  const int n = GetPatchCount();
  // Rounded up without n + length - 1, which overflows for huge strips.
  return length > 0 ? n / length + (n % length != 0 ? 1 : 0) : 0;
}

int ZtAppMeasReflectiveBase::GetFrameWidth() const {
  // A horizontal count lays the strips along the rows, so the strip length is the width. Twenty
  // patches with strip size -8 fill a frame 8 wide and 3 high; with 8 it is 3 wide and 8 high.
  return IsCountHorizontal() ? GetChartHeight() : GetChartWidth();
}

int ZtAppMeasReflectiveBase::GetFrameHeight() const {
  return IsCountHorizontal() ? GetChartWidth() : GetChartHeight();
}

void ZtAppMeasReflectiveBase::GetPosition(int index, int* row, int* column) const {
  // Both results are wanted together; if either pointer is null, neither is written.
  if (!row || !column) return;
  *row = -1;
  *column = -1;
  // Index 10 with strips of 8 is position 2 in strip 1: row 1, column 2 when counting
  // horizontally, row 2, column 1 when counting vertically.
  const int length = GetChartHeight();
  if (index < 0 || index >= GetPatchCount() || length <= 0) return;
  if (IsCountHorizontal()) {
    *row = index / length;
    *column = index % length;
  } else {
    *row = index % length;
    *column = index / length;
  }
}

int ZtAppMeasReflectiveBase::IterateRowIndex(int column, int row) const {
  const int width = GetFrameWidth();
  const int height = GetFrameHeight();
  if (row < 0 || row >= height || column < 0 || column >= width) return -1;
  // The inverse of GetPosition. The test above covers the full rectangle, so a cell behind a short
  // last strip still gets an index: 20 patches in strips of 8 have 24 cells, and the last four
  // yield 20 to 23. GetStripColors compares the result with the matrix width for that reason.
  return IsCountHorizontal() ? row * width + column : column * height + row;
}

int ZtAppMeasReflectiveBase::IterateColumnIndex(int row, int column) const {
  // The same cell with the arguments in the other order, row first.
  return IterateRowIndex(column, row);
}

ZtList<ZtVector> ZtAppMeasReflectiveBase::GetStripColors(const ZtMatrix& colors, int line,
                                                         bool vertical) const {
  ZtList<ZtVector> strip;
  // A vertical line has one cell per frame row, a horizontal line one per frame column.
  const int cells = vertical ? GetFrameHeight() : GetFrameWidth();
  for (int i = 0; i < cells; ++i) {
    const int index = vertical ? IterateColumnIndex(i, line) : IterateRowIndex(i, line);
    // A missing cell (a short last strip) ends the line.
    if (index < 0 || index >= colors.Width()) break;
    ZtVector color = colors.GetColVector(index);
    if (color.GetDim() < 1) break;
    color.SetType(colors.GetType());
    strip.AddBack(color);
  }
  return strip;
}

ReflectiveScanModes ZtAppMeasReflectiveBase::GetCorrectedScanMode(ReflectiveScanModes mode) const {
  // Has to come before the table lookup below, which uses the mode as its index.
  CheckMode(mode);
  if (IsCountHorizontal()) return mode;
  static constexpr ReflectiveScanModes kSwapped[] = {kMeasureModePatchColumn, kMeasureModePatchRow,
                                                     kMeasureModeScanColumn, kMeasureModeScanRow};
  return kSwapped[mode];
}

// The strip length divides here, so it must not be 0. With 20 patches in strips of 8 and index 10,
// a scan along the strip covers 8 to 15 and a scan across the strips covers 2, 10 and 18. On the
// short last strip the line is 16 to 20, where 20 is the first index past the chart.
ZtArray<int> ZtAppMeasReflectiveBase::ScanLine() const {
  const int length = GetChartHeight();
  const int i = mActIndex;
  ZtArray<int> line;
  if (mScanMode == GetCorrectedScanMode(kMeasureModeScanColumn)) {
    const int strips = GetChartWidth();
    // Across the strips the position stays the same and each step adds one strip length.
    for (int j = 0; j < strips; ++j) line.Insert(line.GetCount(), i % length + j * length);
  } else {
    // Up to the first patch past the chart: the step fails there, and a
    // huge strip length builds no line of that length.
    const int first = i - i % length;
    for (int j = 0; j < length; ++j) {
      line.Insert(line.GetCount(), first + j);
      if (first + j >= GetPatchCount()) break;
    }
  }
  return line;
}

ZtVector ZtAppMeasReflectiveBase::TargetOf(int index) const {
  ZtVector target = mColors.GetColVector(index);
  target.SetType(mColors.GetType());
  return target;
}

// --- Instrument ----------------------------------------------------------------------------

ZtString ZtAppMeasReflectiveBase::AskDevice(const char* key, const ZtString& argument, long room) {
  // At least one byte is reserved, because back() below needs an element. The device must be open;
  // this method does not test mDevice.
  std::vector<char> answer(static_cast<size_t>(room > 0 ? room : 1), '\0');
  mDevice->ReadWrite(key, argument.c_str(), answer.data(), static_cast<long>(answer.size()));
  // Ends the text even when the device filled the whole buffer, so at most room - 1 characters are
  // returned.
  answer.back() = '\0';
  return ZtString(answer.data());
}

long ZtAppMeasReflectiveBase::AskDeviceNumber(const char* key, const ZtString& argument, long room) {
  // An empty answer or one that is no number reads as 0, which the callers take as a no.
  return std::atol(AskDevice(key, argument, room).c_str());
}

void ZtAppMeasReflectiveBase::OfferScanModes(std::initializer_list<ReflectiveScanModes> modes) {
  // The message with -1 clears the list, so it has to go out before the modes are offered one by
  // one.
  SendUI(ZtEnableControl, ZtMeasureWinMode, ZtString(), true, -1);
  for (const ReflectiveScanModes mode : modes)
    SendUI(ZtEnableControl, ZtMeasureWinMode, GetModeName(mode), true, mode);
}

ZtVector ZtAppMeasReflectiveBase::MeasurePatch(int index) {
  // One vector serves both ways: it carries the target into Measure and then receives the reading
  // from GetData.
  ZtVector value = TargetOf(index);
  mDevice->Measure(value);
  mDevice->GetData(value);
  // Throwing here keeps an empty reading away from SetMeasColor, so the patch stays as it was.
  if (value.GetDim() == 0) ZT_THROW(ZtErr::NoMeasurementData);
  return value;
}

ZtMatrix ZtAppMeasReflectiveBase::ReadScan(int limit) {
  ZtMatrix scan;
  for (;;) {
    ZtVector value;
    mDevice->GetData(value);
    if (value.GetDim() == 0) return scan;
    // Tested after the empty answer, so a scan of exactly limit values is still accepted. With a
    // limit of 32 the 33rd value throws.
    if (scan.Width() >= limit) ZT_THROW_MSG(ZtErr::IllegalMeasurementData, "The scan does not end");
    // The first value fixes the height and the colour type of the whole scan.
    if (scan.Width() == 0) scan = ZtMatrix(value.GetDim(), 0, value.GetType());
    scan.SetSize(scan.Height(), scan.Width() + 1);
    scan.SetColVector(scan.Width() - 1, value);
  }
}

ZtMeasDevice* ZtAppMeasReflectiveBase::OpenCalibratedInstrument(const char* defaultName, bool scanning) {
  // An open device is returned as it is, so repeated calls neither calibrate again nor repeat the
  // messages.
  if (mDevice) return mDevice;
  try {
    ZtMeasDeviceMgr* manager = ZtMeasDeviceMgr::Instance();
    manager->SetDevice(mDeviceName.isEmpty() ? ZtString(defaultName) : mDeviceName);
    manager->SetMode(ZtMeasDevice::kSingleReflectance);
    mDevice = manager->OpenDevice(true);
    // A manager that returns no device without throwing ends here with no alert and without Stop;
    // callers have to test for null.
    if (!mDevice) return nullptr;
    if (scanning) mDevice->SetMode(ZtMeasDevice::kScanReflectance);
    // The second question is asked only when the first is answered with "1", so an instrument
    // without white calibration goes straight on.
    if (AskDevice("NeedsWhiteCalibration", ZtString(), 100) == "1" &&
        !(AskDevice("Calibrated", ZtString(), 100) == "1")) {
      SendUI(ZtInfoBox, kWhiteReferenceTextId, "Please place the device on the white reference.");
      mDevice->WhiteCalibration();
      SendUI(ZtInfoBox, kCalibratedTextId, "Calibration was successful!");
    }
    // Replaces the device mode chosen above with the one that fits the current scan mode. The call
    // is virtual, so mDevice must already be set for windows that talk to the device in their own
    // SetMode.
    SetMode(mScanMode);
    SendUI(ZtInfoBox, kConnectedTextId, "Measuring device connected!");
    UpdateScanModes();
  } catch (const ZtError& e) {
    // A device that failed after opening is not kept: the run is stopped.
    if (mDevice) CloseDevice();
    Stop();
    if (e.GetErr() == ZtErr::CalibrationFailed) {
      SendUI(ZtAlertBox, kCalibrationFailedTextId, "Calibration failed!", false, ZtErr::CalibrationFailed);
    } else {
      SendUI(ZtAlertBox, kNoDeviceTextId, "No Measuring Device found!", false);
    }
    // Passed on after the user has been told, so that the step or Init that asked for the device
    // does not carry on without one.
    throw;
  }
  return mDevice;
}

// --- Modes ---------------------------------------------------------------------------------

void ZtAppMeasReflectiveBase::SetMode(ReflectiveScanModes mode) {
  // Comes first so that a bad mode leaves the stored mode, the device and the marker untouched.
  CheckMode(mode);
  // Relies on the enum's order: both scan modes have higher values than both patch modes.
  const ZtMeasDevice::Modes deviceMode =
      mode >= kMeasureModeScanRow ? ZtMeasDevice::kScanReflectance : ZtMeasDevice::kSingleReflectance;
  mScanMode = mode;
  if (mDevice) mDevice->SetMode(deviceMode);
  // The marked patches depend on the mode, one patch or a whole line, so they are sent again.
  UpdateMarker();
}

ZtString ZtAppMeasReflectiveBase::GetModeName(ReflectiveScanModes mode) const {
  static constexpr const char* kNames[] = {"MeasureModePatchRow", "MeasureModePatchColumn",
                                           "MeasureModeScanRow", "MeasureModeScanColumn"};
  return IsValidMode(mode) ? ZtString(kNames[mode]) : ZtString();
}

ZtString ZtAppMeasReflectiveBase::ScanModeKey() const {
  // Each device name has its own entry, for example "eye-one-ReflectiveScanMode". The name
  // therefore has to be set before LoadMode or SaveMode runs.
  return mDeviceName + "-ReflectiveScanMode";
}

void ZtAppMeasReflectiveBase::LoadMode() {
  ZtApplication* app = ZtApplication::Instance();
  ZtDataBase* preferences = app ? app->GetPreferences() : nullptr;
  // Without preferences the current mode simply stays in force.
  if (!preferences) return;
  const int stored = preferences->GetInt(ScanModeKey(), kDefaultScanMode, true);
  // A stored value that is no mode (an edited preferences file) would make
  // every start fail: the default replaces it.
  mScanMode = static_cast<ReflectiveScanModes>(IsValidMode(stored) ? stored : kDefaultScanMode);
}

void ZtAppMeasReflectiveBase::SaveMode() {
  ZtApplication* app = ZtApplication::Instance();
  ZtDataBase* preferences = app ? app->GetPreferences() : nullptr;
  if (preferences) preferences->SetInt(ScanModeKey(), mScanMode);
}

// --- Start and colours ---------------------------------------------------------------------

void ZtAppMeasReflectiveBase::Init(ZtMeasDevice* device) {
  mAutoConnect = true;
  if (!device) ZtMeasDeviceMgr::Instance()->SetMode(ZtMeasDevice::kSingleReflectance);
  mGivenDevice = device;
  OpenDevice();
  if (mDevice) {
    UpdateScanModes();
    // LoadMode changes only the member. SetMode after it brings the device and the marker into
    // line with the loaded mode.
    LoadMode();
    SetMode(mScanMode);
    mFrame.SetCmd(GetRefID(), ZtColorSetData);
    if (!(mOptions & kEmbedded)) SendUI(ZtMeasureWinOpen, GetRefID(), ZtString(), false);
    SendUI(ZtEnableControl, ZtMeasureWinManualSelect, "0");
    SendUI(ZtEnableControl, ZtMeasureWinIgnoreTID, "0");
    const long override = mOverrideStripCheck ? 1 : 0;
    SendUI(ZtMeasureWinOverrideCheck, override, ZtString(), true, override);
    Start();
  } else {
    CloseDevice();
  }
  // Sent whether or not a device was opened, so that the GUI shows the mode the window holds.
  SendUI(ZtMeasureWinMode, mScanMode, ZtString());
}

void ZtAppMeasReflectiveBase::InitMeasColors() {
  mFrame.SetCmd(GetRefID(), ZtColorSetData);
  if (!(mOptions & kEmbedded)) SendUI(ZtMeasureWinOpen, GetRefID(), ZtString(), false);
  SendUI(ZtEnableControl, ZtMeasureWinManualSelect, "0");
  SendUI(ZtEnableControl, ZtMeasureWinIgnoreTID, "0");
  // Only the readings and their flags are reset; unlike Init, this method opens no device and
  // loads no mode itself.
  DeleteMeasurements();
  Start();
}

ZtMatrix ZtAppMeasReflectiveBase::CalcInitialMeasColors(const ZtMatrix& colors) {
  return ZtPaleDeviceColors(colors);
}

void ZtAppMeasReflectiveBase::SetColors(const ZtMatrix& colors, int stripSize, const ZtMatrix& measured) {
  const int n = colors.Width();
  if (measured.Width() > 0 && measured.Width() < n)
    ZT_THROW_MSG(ZtErr::IndexError, "An earlier result needs a column per patch");
  mColors = colors;
  mStripSize = stripSize;
  ZtApplication* app = ZtApplication::Instance();
  if (app && app->GetName() == kLabPreviewApplication) {
    mEstimates = ZtColorConversionMatrix(ZtSpace::Lab, colors);
  } else {
    mEstimates = CalcInitialMeasColors(colors);
  }
  mMeasColors = mEstimates;
  mMeasured = ZtArray<bool>(n);
  for (int i = 0; i < n; ++i) mMeasured[i] = false;
  if (measured.Width() > 0) {
    for (int i = 0; i < n; ++i) {
      ZtVector column = measured.GetColVector(i);
      // The same mark that GetMeasuredColors writes, so its result can be passed back in to resume
      // a chart.
      if (column.GetDim() < 1 || column[0] < 0) continue;
      column.SetType(measured.GetType());
      SetMeasColor(i, column);
      // Ends up as the last measured patch. If that is patch 7 of 20, the run resumes at 8; if it
      // is 19, the increment gives 20 and the search for an unmeasured patch takes over.
      mActIndex = i;
    }
    // Behind the last earlier measurement; behind the chart no patch is
    // ever due, so the run goes on at the first unmeasured patch (-1 when
    // the result is complete), as after a measurement.
    if (mActIndex > 0) ++mActIndex;
    if (mActIndex >= n) mActIndex = GetUnmeasuredStripNr();
  }
  UpdateUI();
}

ZtMatrix ZtAppMeasReflectiveBase::GetMeasuredColors() const {
  // The marks go into a copy, so the estimates held in mMeasColors for unmeasured patches survive.
  ZtMatrix result = mMeasColors;
  for (int i = 0; i < mMeasured.GetCount() && i < result.Width(); ++i) {
    if (mMeasured[i]) continue;
    for (int r = 0; r < result.Height(); ++r) result(r, i) = -1.0;
  }
  return result;
}

// --- Measurements --------------------------------------------------------------------------

void ZtAppMeasReflectiveBase::SetMeasColor(int index, const ZtVector& value) {
  if (index < 0 || index >= mMeasured.GetCount()) ZT_THROW_MSG(ZtErr::IndexError, "No such patch");
  // The matrix has one type for its whole content. A reading of another type converts every
  // column, the estimates included, before the new value is stored.
  if (value.GetType() != mMeasColors.GetType())
    mMeasColors = ZtColorConversionMatrix(value.GetType(), mMeasColors);
  mMeasColors.SetColVector(index, value);
  // Counted before this patch's flag is set, which the next condition relies on.
  const int count = NumberOfMeasurements();
  const int flags = mMeasured.GetCount();
  // A new reading completes the chart when it was the only one absent: with 20 patches, 19 + 1 ==
  // 20. A repeated reading completes it only when the count is already 20.
  mComplete = (!mMeasured[index] && count + 1 == flags) || (mMeasured[index] && count == flags);
  mMeasured[index] = true;
}

int ZtAppMeasReflectiveBase::NumberOfMeasurements() {
  int count = 0;
  for (int i = 0; i < mMeasured.GetCount(); ++i) {
    if (mMeasured[i]) ++count;
  }
  // Clears the flag but never sets it, so a full count alone does not declare the chart complete.
  if (count < mMeasured.GetCount()) mComplete = false;
  return count;
}

bool ZtAppMeasReflectiveBase::GetMeasuredStatus(int index) const {
  // An index outside the chart counts as unmeasured.
  return index >= 0 && index < mMeasured.GetCount() && mMeasured[index];
}

int ZtAppMeasReflectiveBase::GetUnmeasuredStripNr() const {
  for (int i = 0; i < mMeasured.GetCount(); ++i) {
    if (!mMeasured[i]) return i;
  }
  return -1;
}

void ZtAppMeasReflectiveBase::DeleteMeasurements() {
  // The chart keeps a column per patch, so that it can be measured again:
  // unmeasured patches show their estimate.
  mMeasColors = mEstimates;
  // With patches unmeasured again, the next NumberOfMeasurements also drops the complete flag.
  for (int i = 0; i < mMeasured.GetCount(); ++i) mMeasured[i] = false;
}

void ZtAppMeasReflectiveBase::CompleteMissingMeasurements() {
  const int n = mMeasured.GetCount();
  for (int i = 0; i < n; ++i) {
    if (mMeasured[i]) continue;
    // With targets A, B, A and only the first patch measured, the third takes the first one's
    // reading and B stays unmeasured. A filled patch counts as measured from then on.
    const ZtVector target = mColors.GetColVector(i);
    for (int k = 0; k < n; ++k) {
      if (!mMeasured[k] || !(mColors.GetColVector(k) == target)) continue;
      ZtVector twin = mMeasColors.GetColVector(k);
      // SetMeasColor compares types and converts the whole matrix on a mismatch; the matching type
      // prevents that.
      twin.SetType(mMeasColors.GetType());
      SetMeasColor(i, twin);
      break;
    }
  }
}

void ZtAppMeasReflectiveBase::IncActColor() {
  const int n = GetPatchCount();
  const int length = GetChartHeight();
  const int i = mActIndex;
  int next = i;
  // The cases are in strip terms: "Row" runs along a strip and "Column" across the strips,
  // whatever direction the frame counts in.
  switch (GetCorrectedScanMode(mScanMode)) {
    case kMeasureModePatchRow:
      next = i + 1;
      break;
    case kMeasureModePatchColumn:
      // With 20 patches in strips of 8 the order is 3, 11, 19, and then the first unmeasured
      // patch. From 12 there is no patch 20, so the run returns to position 5 of the first strip.
      // Comparing length with n - i avoids a sum that could overflow for huge strips.
      if (i + 1 >= n) {
        next = -1;
      } else if (length < n - i) {
        next = i + length;
      } else if (i >= 0) {
        // Back to the first strip, at the next position; past the last
        // position (a short last strip ends the column early) there is
        // none, and the run goes on at the first unmeasured patch.
        next = i % length + 1 < length ? i % length + 1 : -1;
      }
      break;
    case kMeasureModeScanRow:
      // The first patch of the next strip.
      next = length * (i / length + 1);
      break;
    case kMeasureModeScanColumn:
      // Each position of the first strip stands for one line across the strips. With strips of 8
      // the step from 7 gives 8, past the last position, and n marks the end.
      next = i + 1;
      if (next >= length) next = n;
      break;
  }
  // Past the end the run returns to the first unmeasured patch. When every patch is measured the
  // index stays -1, and the heartbeat leaves the instrument alone.
  if (next >= n) next = -1;
  if (next < 0 && NumberOfMeasurements() < n) next = GetUnmeasuredStripNr();
  mActIndex = next;
  UpdateUI();
}

void ZtAppMeasReflectiveBase::EvaluateScanMeasurement(const ZtMatrix& expected, ZtMatrix& measured) {
  const int c = expected.Width();
  const int m = measured.Width();
  if (m < c) {
    ZtSystem::Beep(kSystemSound);
    SendUI(ZtMeasureWinShowStatus, 0, kBadStripText);
    ZtSystem::Delay(kBadStripWaitMs);
    ZT_THROW_MSG(ZtErr::IllegalMeasurementData, "Fewer scanned values than patches");
  }
  // The scan then keeps its full length m, which may exceed c, so callers have to limit what they
  // record.
  if (mOverrideStripCheck) return;
  double best = -1.0;
  // Without a single comparable window (scores that are no number) the
  // scan is taken from its start, with the warning below.
  ZtMatrix bestWindow = Window(measured, 0, c, false);
  // Slides a window of c values over the scan: 12 values for 8 patches give offsets 0 to 4, each
  // tried in both directions, ten windows in all.
  for (int offset = 0; offset + c <= m && c > 0; ++offset) {
    // A strip may have been scanned from its far end, so the reversed order competes too.
    for (const bool reversed : {false, true}) {
      ZtMatrix window = Window(measured, offset, c, reversed);
      const double score = ZtCompareColors(expected, window, false);
      // A higher score is better. The strict comparison keeps the earlier window on a tie, forward
      // before reversed.
      if (score > best) {
        best = score;
        bestWindow = window;
      }
    }
  }
  SendUI(ZtAddLog, 0, ZtFormat("%d Measurements, %4.2f Best Correlation\n", m, best).c_str(), false);
  if (best < kQuestionableScore) {
    ZtSystem::Beep(kSystemSound);
    SendUI(ZtInfoBox, 0, kQuestionableStripText);
    SendUI(ZtMeasureWinShowStatus, 0, kQuestionableStripText);
  }
  measured = bestWindow;
}

// --- Labels and GUI ------------------------------------------------------------------------

ZtString ZtAppMeasReflectiveBase::GetTranslatedId(int index, int idMode) {
  const int n = GetPatchCount();
  const int length = GetChartHeight();
  if (length <= 0) return ZtString();
  // An index outside the chart is pulled back to its ends, so -1 is labelled like patch 0.
  if (index > n) index = n;
  if (index < 0) index = 0;
  const int position = index % length;
  const int strip = index / length;
  const bool letterStrips = (mDisplayOptions & kLetterStrips) != 0;
  const bool letterPositions = (mDisplayOptions & kLetterPositions) != 0;
  switch (idMode) {
    case 0:
      return Label(position, letterPositions);
    case 1:
      return Label(strip, letterStrips);
    // Reads the index as counting across the strips and numbers the patch along them. With 24
    // patches in 3 strips, index 4 gives 4 / 3 + 8 * (4 % 3) + 1 = 10.
    case 2: {
      const int strips = GetChartWidth();
      if (strips == 0) return ZtString();
      return ZtString(ZtFormat("%d", index / strips + (n / strips) * (index % strips) + 1).c_str());
    }
    // Row and column of the frame. Index 10 with strips of 8 counted vertically is row 2, column
    // 1, and reads "3/2" without letters.
    case 3: {
      const int row = IsCountHorizontal() ? strip : position;
      const int column = IsCountHorizontal() ? position : strip;
      return Label(row, letterStrips) + "/" + Label(column, letterPositions);
    }
    default:
      return ZtString();
  }
}

ZtString ZtAppMeasReflectiveBase::MarkerText(const char* prefix, int index) const {
  const ReflectiveScanModes corrected = GetCorrectedScanMode(mScanMode);
  const int n = GetPatchCount();
  // With no patch due or selected the text is empty, without even the colour prefix.
  if (index < 0 || index >= n) return ZtString();
  const int length = GetChartHeight();
  std::string text = prefix;
  // The prefix holds the colour and the patch indices follow. For index 10 of 20 patches in strips
  // of 8, a scan across the strips appends "2 10 18 ".
  if (corrected == kMeasureModeScanColumn) {
    for (int j = 0; j < GetChartWidth(); ++j) text += ZtFormat("%d ", index % length + j * length);
  } else if (corrected == kMeasureModeScanRow) {
    // The strip's patches; cells past the chart have none.
    const int first = index / length * length;
    for (int j = 0; j < length && first + j < n; ++j) text += ZtFormat("%d ", first + j);
  } else {
    text += ZtFormat("%d ", index);
  }
  return ZtString(text.c_str());
}

void ZtAppMeasReflectiveBase::UpdateMarker() {
  SendUI(ZtColorMarkColors, 0, MarkerText("255 255 0 ", mActIndex));
}

void ZtAppMeasReflectiveBase::UpdateCmpMarker() {
  SendUI(ZtColorMarkColors, 0, MarkerText("0 255 0 ", mSelectedIndex));
}

void ZtAppMeasReflectiveBase::SendStatus(const ZtString& templateAndArgs, bool toSelf) {
  SendUI(ZtTranslationString, ZtMeasureWinShowStatus, templateAndArgs, toSelf);
}

void ZtAppMeasReflectiveBase::UpdateMessages() {
  // NumberOfMeasurements has to be evaluated first, because it clears a stale mComplete. The flag
  // is tested as well since a click on a patch of a full chart clears it, and the user is then
  // asked for that patch.
  if (NumberOfMeasurements() >= mMeasColors.Width() && mComplete) {
    SendUI(ZtMeasureWinComplete, 0, "Measurement is complete", false);
  } else if (GetCorrectedScanMode(kMeasureModeScanColumn) == mScanMode) {
    // The branch is chosen in strip terms, but the wording follows the user's own mode. Counting
    // vertically in strips of 8 with row scans, index 10 is position 2 and asks for row 3.
    const char* text =
        mScanMode == kMeasureModeScanColumn ? "Please measure column %1\t" : "Please measure row %1\t";
    SendStatus(ZtString(text) + GetTranslatedId(mActIndex, 0));
  } else if (GetCorrectedScanMode(kMeasureModeScanRow) == mScanMode) {
    const char* text =
        mScanMode == kMeasureModeScanRow ? "Please measure row %1\t" : "Please measure column %1\t";
    SendStatus(ZtString(text) + GetTranslatedId(mActIndex, 1));
  } else if (mScanMode == kMeasureModePatchRow || mScanMode == kMeasureModePatchColumn) {
    SendStatus(ZtString("Please measure patch %1\t") + GetTranslatedId(mActIndex, 3));
  }
}

void ZtAppMeasReflectiveBase::UpdateUI() {
  // Unmeasured patches show their estimate as it was made: converted into
  // the type of the measurements (a spectrum, say) it may be no colour.
  mFrame.SetColors(GetMeasuredColors(), mStripSize, mEstimates);
  // Follows the frame update, because labels and markers take their geometry from the frame's
  // strip size.
  UpdateMessages();
  UpdateMarker();
}

// --- Messages ------------------------------------------------------------------------------

void ZtAppMeasReflectiveBase::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      // With -1 as the index no patch is due, so the device is neither opened nor asked.
      if (mActIndex >= 0 && mActIndex < GetPatchCount()) {
        if (!mDevice && mAutoConnect) OpenDevice();
        if (mDevice) QueryDevice();
      }
      ZtAppMeasWindowBase::DoMessage(message);
      return;
    case ZtColorClicked:
      if (message.GetData() != -1) {
        mActIndex = static_cast<int>(message.GetData());
        // Lets UpdateMessages ask for the clicked patch again even when the chart was complete.
        mComplete = false;
        UpdateMarker();
      }
      return;
    case ZtMeasureWinMode:
      // Throws on a bad mode, so SaveMode below does not store one.
      SetMode(static_cast<ReflectiveScanModes>(message.GetData()));
      SaveMode();
      // Reports mScanMode and not the requested value, since a derived SetMode may have chosen
      // another mode.
      SendUI(ZtMeasureWinMode, mScanMode, ZtString());
      return;
    case ZtMeasureWinSelectedStrip:
      mSelectedIndex = static_cast<int>(message.GetData());
      UpdateCmpMarker();
      return;
    case ZtMeasureWinOverrideCheck:
      mOverrideStripCheck = message.GetData() == 1;
      return;
    default:
      ZtAppMeasWindowBase::DoMessage(message);
  }
}
