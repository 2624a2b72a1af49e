/*
 * Runs timed screen measurements from heartbeat messages, for one window that goes through its
 * patches without a pause and one that pauses after each point until the button is pressed. Init
 * picks the mode, opens the device and asks the GUI for the dialog; after Start, each heartbeat
 * measures at most one patch, once the interval has passed. The first window uses mActIndex as its
 * running state, below 0 being idle, while the second keeps mRunning apart so that the index
 * survives a pause. A ZtError while measuring ends in Stop.
 */
#include "ZtAppClasses/ZtAppMeasMonitor.h"

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// String-table ids of the start/stop button's labels.
constexpr long kStopLabelId = 5;
constexpr long kStartLabelId = 6;

// With no device handed in, the manager opens its instrument for emission.
void UseEmissionWithoutDevice(ZtMeasDevice* device) {
  if (!device) ZtMeasDeviceMgr::Instance()->SetMode(ZtMeasDevice::kEmission);
}

bool IntervalPassed(uint64_t last, uint64_t interval) {
  // Strictly greater: with an interval of 500 ticks, a patch begun 500 ticks ago is not yet due,
  // one begun 501 ticks ago is.
  return ZtSystem::TickCountSince(static_cast<unsigned long>(last), 0) > interval;
}

}  // namespace

// --- ZtAppMeasMonitor ----------------------------------------------------------------------

ZtAppMeasMonitor::ZtAppMeasMonitor(unsigned long openCommand)
    : mOpenCommand(openCommand != 0 ? openCommand : static_cast<unsigned long>(ZtMeasureMonitorOpen)) {}

void ZtAppMeasMonitor::Init(ZtMeasDevice* device) {
  UseEmissionWithoutDevice(device);
  mGivenDevice = device;
  OpenDevice();
  CallUI(ZtMessage(static_cast<long>(mOpenCommand), 0, GetRefID()));
  SendUI(ZtMeasureMonitorInterval, static_cast<long>(mInterval), ZtString());
}

void ZtAppMeasMonitor::Start() {
  // With 0 the first patch is timed from tick 0 and not from the press of the button.
  mLastMeasurement = 0;
  SendUI(ZtMeasureMonitorStartStopName, kStopLabelId, "Stop");
  ZtSystem::SystemActive(true);
  mActIndex = 0;
}

void ZtAppMeasMonitor::Stop() {
  ZtAppMeasWindowBase::Stop();
  SendUI(ZtMeasureMonitorStartStopName, kStartLabelId, "Start");
  SendUI(ZtMeasureMonitorProgress, 0, ZtString());
}

void ZtAppMeasMonitor::MeasureIfDue() {
  const int n = mColors.Width();
  if (mActIndex < 0 || mActIndex >= n || !IntervalPassed(mLastMeasurement, mInterval)) return;
  try {
    // Taken before the measurement, so the interval runs from start to start and the time the
    // instrument needs is not added to it.
    mLastMeasurement = ZtSystem::TickCount();
    // Dividing by n + 1 keeps the value below 1000: with 9 patches it runs from 0 to 800. The wide
    // product cannot overflow an int.
    SendUI(ZtMeasureMonitorProgress, static_cast<long>(int64_t{mActIndex} * 1000 / (n + 1)), ZtString());
    DoMeasurement();
    ++mActIndex;
  } catch (const ZtError&) {
    // The user starts again with the button.
    Stop();
  }
}

void ZtAppMeasMonitor::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      // Measuring comes first, so the check below already sees the index past the last patch;
      // until the interval is over, the base class does not get the heartbeat.
      MeasureIfDue();
      // The last patch stays on the screen for one interval before the end.
      if (HasColors() && mActIndex == mColors.Width() &&
          ZtSystem::TickCountSince(static_cast<unsigned long>(mLastMeasurement), 0) < mInterval)
        return;
      ZtAppMeasWindowBase::DoMessage(message);
      return;
    case ZtMeasureMonitorStartStop:
      if (mActIndex < 0) {
        Start();
      } else {
        Stop();
      }
      return;
    case ZtMeasureMonitorInterval:
      mInterval = static_cast<uint64_t>(message.GetData());
      return;
    default:
      ZtAppMeasWindowBase::DoMessage(message);
  }
}

// --- ZtAppMeasFullMonitor ------------------------------------------------------------------

ZtAppMeasFullMonitor::ZtAppMeasFullMonitor() {
  mActIndex = 0;
}

void ZtAppMeasFullMonitor::Init(ZtMeasDevice* device) {
  InitMonitor(device, 0);
}

void ZtAppMeasFullMonitor::InitMonitor(ZtMeasDevice* device, int display) {
  UseEmissionWithoutDevice(device);
  mGivenDevice = device;
  OpenDevice();
  mDisplay = display;
  CallUI(ZtMessage(ZtOpenFullMoniMeasure, 0, GetRefID(), ZtString().ltoa(display)));
  SendUI(ZtSetMonitorMeasureMethod, mMeasurementCount, ZtString(), true, mMethod);
  SendUI(ZtSetMonitorMeasurePoint, 0, ZtString());
  SayWhatToDo();
}

void ZtAppMeasFullMonitor::BringToFront() {
  CallUI(ZtMessage(ZtOpenFullMoniMeasure, 0, GetRefID(), ZtString().ltoa(mDisplay)));
  SayWhatToDo();
}

// The window's line says what the user does next: the instrument on the
// patch of the place the run stands at, then Measure; while the place is
// measured, which one it is.
void ZtAppMeasFullMonitor::SayWhatToDo() {
  const int places = mMeasurementCount > 0 ? mMeasurementCount : 1;
  // With 3 measurements per point, index 4 gives 4 / 3 + 1 = place 2. After the last of 9 places,
  // index 27 gives 10 and nothing is said.
  const int place = mActIndex / mMeasurementsPerPoint + 1;
  if (place > places) return;
  const std::string text =
      mRunning
          ? ZtFormat("Measuring place %d of %d ...", place, places)
          : ZtFormat("Place the instrument on the circle and press Measure: place %d of %d.", place, places);
  SendUI(ZtInfoBox, 0, ZtString(text.c_str()));
}

void ZtAppMeasFullMonitor::SetMeasurementsPerPoint(int count) {
  if (count < 1) ZT_THROW_MSG(ZtErr::ArgErr, "Measurements per point below 1");
  mMeasurementsPerPoint = count;
}

void ZtAppMeasFullMonitor::Start() {
  mLastMeasurement = 0;
  SendUI(ZtMeasureMonitorStartStopName, kStopLabelId, "Stop");
  mRunning = true;
  SayWhatToDo();
}

// Clears mRunning first because SayWhatToDo picks its text by it. The base class's Stop is not
// called and the index stays, so Start goes on from there.
void ZtAppMeasFullMonitor::Stop() {
  mRunning = false;
  SendUI(ZtMeasureMonitorStartStopName, kStartLabelId, "Measure");
  SayWhatToDo();
}

void ZtAppMeasFullMonitor::MeasureIfDue() {
  const int n = mColors.Width();
  if (!mRunning || mActIndex < 0 || mActIndex >= n || !IntervalPassed(mLastMeasurement, mInterval)) return;
  try {
    // Off while the instrument works: a heartbeat handled during DoMeasurement finds no run and
    // starts no second measurement.
    mRunning = false;
    mLastMeasurement = ZtSystem::TickCount();
    DoMeasurement();
    ++mActIndex;
    // With 3 per point the run pauses at index 3, 6 and 9 and goes on by itself at 1, 2 and 4.
    if (mActIndex % mMeasurementsPerPoint == 0) {
      // The point is done: the user moves the instrument and presses again.
      Stop();
    } else {
      mRunning = true;
    }
    if (mActIndex < n) {
      ShowColor();
      SendUI(ZtSetMonitorMeasurePoint, mActIndex / mMeasurementsPerPoint, ZtString());
    }
  } catch (const ZtError&) {
    // A failed measurement has not raised the index, so the next press measures the same patch
    // again.
    Stop();
  }
}

void ZtAppMeasFullMonitor::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      MeasureIfDue();
      ZtAppMeasWindowBase::DoMessage(message);
      return;
    case ZtMeasureMonitorStartStop:
      if (mRunning) {
        Stop();
      } else {
        Start();
      }
      return;
    case ZtSetMonitorMeasureMethod:
      mMeasurementCount = static_cast<int>(message.GetData());
      mMethod = static_cast<CertModes>(message.GetData2());
      return;
    default:
      ZtAppMeasWindowBase::DoMessage(message);
  }
}
