/*
 * Drives a measuring session: it gets an instrument, shows one patch through the GUI, measures it
 * and stores the result as a column. The actual index ties the steps together: Start sets it to 0,
 * Stop to -1, and DoMeasurement reads it without advancing it, so the code that drives the steps
 * has to move it on. A heartbeat finds the index past the last patch and ends the run. A device
 * handed to Init takes precedence over the manager's and is not closed here.
 */
#include "ZtAppClasses/ZtAppMeasWindowBase.h"

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// The data values ZtMDSelectDevice is tested for in DoMessage; other values are swallowed without
// effect.
constexpr long kCloseDevice = -1;
constexpr long kOpenDevice = -2;
constexpr long kConnectDevice = -3;
// The measuring type of the manager's "put the instrument on the display"
// prompt that a measuring window shows.
constexpr int kOnMonitorPromptType = 88;
// Gives the GUI time to bring the patch onto the screen between ShowColor and Measure.
constexpr long kSettleMs = 100;
constexpr double kNoMeasurement = 1e-8;

ZtString AskName(ZtMeasDevice* device) {
  char out[100] = "";
  device->ReadWrite("Name", "", out, sizeof out);
  // An answer that fills the whole buffer still ends here, before ZtString reads it.
  out[sizeof out - 1] = '\0';
  return ZtString(out);
}

// The type name of a result; spectra are reported as Lab.
ZtString TypeNameOf(unsigned long type) {
  ZtString name = ZtColorType::GetName(type);
  if (ZtColorType::IsSpectralSpace(type)) name += "/Lab";
  return name;
}

}  // namespace

ZtAppMeasWindowBase::ZtAppMeasWindowBase() : ZtCommObject(0, true) {
  SetRefID(reinterpret_cast<long>(this));
}

ZtAppMeasWindowBase::~ZtAppMeasWindowBase() {
  try {
    // Called directly, because inside a destructor a virtual CloseDevice would no longer reach a
    // derived class. An error must not leave the destructor either, hence the catch.
    ReturnDevice();
  } catch (const ZtError&) {
    // The manager's entry is gone already; nothing is left to return.
  }
}

void ZtAppMeasWindowBase::SendUI(long cmd, long data, const ZtString& text, bool toSelf, long data2) {
  CallUI(ZtMessage(cmd, toSelf ? GetRefID() : 0, data, text, data2));
}

void ZtAppMeasWindowBase::Init(ZtMeasDevice* device) {
  mGivenDevice = device;
  OpenDevice();
}

void ZtAppMeasWindowBase::Close() {
  SendUI(ZtClose, 0, ZtString());
  if (mOptions & kNotifyEnd) CallApp(ZtMessage(ZtMeasureEnd, mNotifyTarget, reinterpret_cast<long>(this)));
  // May drop the last reference, so it stands at the end, and callers must not touch the window
  // after Close.
  Delete();
}

void ZtAppMeasWindowBase::SetOption(int options, long target) {
  mOptions = options;
  mNotifyTarget = target;
}

void ZtAppMeasWindowBase::SetColors(const ZtMatrix& colors, int stripSize, const ZtMatrix& measured) {
  mColors = colors;
  mStripSize = stripSize;
  // An empty matrix leaves earlier results in place; it does not clear them.
  if (measured.Width() > 0) mMeasColors = measured;
}

ZtMeasDevice* ZtAppMeasWindowBase::ConnectDevice() {
  try {
    if (mGivenDevice) {
      mDevice = mGivenDevice;
    } else if (!mDevice) {
      mDevice = ZtMeasDeviceMgr::Instance()->OpenDevice(false);
    }
  } catch (const ZtError&) {
    mDevice = nullptr;
    Stop();
  }
  return mDevice;
}

ZtMeasDevice* ZtAppMeasWindowBase::OpenDevice() {
  if (mGivenDevice) {
    mDevice = mGivenDevice;
    return mDevice;
  }
  if (mDevice) return mDevice;
  try {
    mDevice = ZtMeasDeviceMgr::Instance()->OpenDevice(true);
    if (mDevice) {
      const ZtString name = AskName(mDevice);
      SendUI(ZtAddLog, 0, ZtString("Measuring device: ") + name + "\n", false);
      SendUI(ZtInfoBox, 34, "Measuring device connected!");
      // Kept so that GetDeviceName can still answer after the device has been returned.
      mDeviceName = name;
    }
  } catch (const ZtError&) {
    mDevice = nullptr;
    SendUI(ZtInfoBox, 8, "No Measuring Device found!", false);
    Stop();
  }
  return mDevice;
}

void ZtAppMeasWindowBase::ReturnDevice() {
  if (mGivenDevice) {
    mDevice = nullptr;
  } else if (mDevice) {
    ZtMeasDevice* device = mDevice;
    // Cleared before the manager is called: if CloseDevice throws, the window no longer holds the
    // device and the destructor does not return it a second time.
    mDevice = nullptr;
    ZtMeasDeviceMgr::Instance()->CloseDevice(device);
  }
}

void ZtAppMeasWindowBase::CloseDevice() {
  ReturnDevice();
}

ZtString ZtAppMeasWindowBase::GetDeviceName() {
  if (mDevice) {
    const ZtString name = AskName(mDevice);
    if (!name.isEmpty()) return name;
  }
  return mDeviceName;
}

ZtString ZtAppMeasWindowBase::GetTranslatedId(int /*index*/, int /*idMode*/) {
  return ZtString();
}

ZtString ZtAppMeasWindowBase::GetInfoStr(int index, int idMode) {
  if (mMeasColors.Width() == 0 || mMeasColors.IsNull(kNoMeasurement)) return ZtString();
  if (index >= 0 && index < mMeasColors.Width()) {
    ZtVector column = mMeasColors.GetColVector(index);
    column.SetType(mMeasColors.GetType());
    // Taken before the conversion below, so a spectral column shows its own type name with "/Lab"
    // and not just Lab.
    const ZtString typeName = TypeNameOf(column.GetType());
    if (ZtColorType::IsSpectralSpace(column.GetType())) column = ZtColorConversion(ZtSpace::Lab, column);
    return GetTranslatedId(index, idMode) + "\t" + column.GetString("%7.2f ") + "\t" + typeName;
  }
  return ZtString().ltoa(mMeasColors.Width()) + "\t" + TypeNameOf(mMeasColors.GetType());
}

void ZtAppMeasWindowBase::Start() {
  ZtSystem::SystemActive(true);
  mActIndex = 0;
}

void ZtAppMeasWindowBase::Stop() {
  SendUI(ZtColorMarkColors, 0, ZtString());
  ZtSystem::SystemActive(false);
  // With -1 the range checks in ShowColor and DoMeasurement fail, and EndRunIfDone sees no
  // finished run, so later heartbeats do not stop an embedded window again.
  mActIndex = -1;
}

void ZtAppMeasWindowBase::ShowColor() {
  if (mActIndex < 0 || mActIndex >= mColors.Width()) return;
  ZtVector patch = mColors.GetColVector(mActIndex);
  patch.SetType(mColors.GetType());
  SendUI(ZtMeasureMonitorColor, 0, ZtColorConversion(ZtSpace::RGB, patch).GetString("%5.0f "));
}

void ZtAppMeasWindowBase::DoMeasurement() {
  if (!mDevice) {
    if (!OpenDevice()) return;
    SendUI(ZtInfoBox, 0, ZtMeasDeviceMgr::GetDeviceOnMonitorMessage(mDevice, kOnMonitorPromptType), false);
  }
  ZtSystem::SystemActive(true);
  ZtVector value;
  // Outside the patches value stays empty: the instrument still measures and the result is logged,
  // but no column is stored.
  if (mActIndex >= 0 && mActIndex < mColors.Width()) {
    value = mColors.GetColVector(mActIndex);
    value.SetType(mColors.GetType());
  }
  ShowColor();
  ZtSystem::Delay(kSettleMs);
  mDevice->Measure(value);
  mDevice->GetData(value);
  if (mActIndex >= 0 && mActIndex < mColors.Width()) {
    // The width follows the index: index 4 gives five columns.
    mMeasColors.SetSize(value.GetDim(), mActIndex + 1);
    mMeasColors.SetType(value.GetType());
    mMeasColors.SetColVector(mActIndex, value);
  }
  SendUI(ZtAddLog, 0, value.GetString() + "\n", false);
}

void ZtAppMeasWindowBase::EndRunIfDone() {
  // With 24 patches index 23 is still to be measured and 24 ends the run. A window without colours
  // has no last patch and so never ends by itself.
  if (!HasColors() || mActIndex < mColors.Width()) return;
  Stop();
  if (!(mOptions & kEmbedded)) Close();
}

void ZtAppMeasWindowBase::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      EndRunIfDone();
      return;
    case ZtClose:
      Close();
      return;
    case ZtMDSelectDevice:
      if (message.GetData() == kCloseDevice) {
        // The user's own request: a device the window opened itself is
        // disconnected; a given one stays open for its owner, and a device
        // returned anywhere else is still there.
        const bool owned = mDevice != nullptr && !mGivenDevice;
        // Clears mDevice, which is why owned had to be worked out before it.
        CloseDevice();
        if (owned) SendUI(ZtInfoBox, 403, "Measuring device disconnected!");
      } else if (message.GetData() == kOpenDevice) {
        OpenDevice();
      } else if (message.GetData() == kConnectDevice) {
        ConnectDevice();
      }
      return;
    default:
      ZtCommObject::DoMessage(message);
  }
}
