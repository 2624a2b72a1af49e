/*
 * Connects the GUI's measuring device menu to the device manager. DoMessage turns GUI commands
 * into calls on the manager, and Send reports the resulting lists and selections back to the GUI.
 * The base class handles names and selections only; ZtAppMeasDeviceEx adds an open device, held in
 * mDevice from a successful open until CloseDevice. Device and correction names are kept both here
 * and in the manager, so most steps exist to keep the two in agreement.
 */
#include "ZtAppClasses/ZtAppMeasDevice.h"

#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtProcessRecord.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"

namespace {

// Set by the first object constructed and cleared when that object dies. Other living objects
// don't take its place; the next one constructed does.
ZtAppMeasDevice* gShared = nullptr;

// The shared device Instance made, if it made one: freed when the
// process-wide records are released.
ZtAppMeasDevice* gMadeByInstance = nullptr;

void ReleaseMadeByInstance(ZtProcessRelease& /*release*/) {
  ZtAppMeasDevice* made = gMadeByInstance;
  gMadeByInstance = nullptr;
  // The object may already have been deleted through ZtCloseMeasDeviceMenu. Its destructor then
  // cleared gShared, so the comparison prevents a second Delete.
  if (made && made == gShared) made->Delete();
}

constinit ZtProcessRelease gMadeByInstanceRelease(&ReleaseMadeByInstance);

// These codes share the data field with list indexes, which start at 0. Another negative value,
// such as -4, reaches SelectDevice and is ignored there.
constexpr long kCloseDevice = -1;
constexpr long kOpenDevice = -2;
constexpr long kConnectDevice = -3;

constexpr const char* kNoDeviceFound = "No Measuring device found!";

ZtMeasDeviceMgr& Manager() {
  return *ZtMeasDeviceMgr::Instance();
}

// The device's answer to key; empty without a device.
ZtString Ask(ZtMeasDevice* device, const char* key, long size) {
  if (!device) return ZtString();
  // The size must be at least 1, because back() needs an element. The last byte is always
  // overwritten with the terminator, so a size of 50 yields at most 49 characters.
  std::vector<char> out(static_cast<size_t>(size), '\0');
  device->ReadWrite(key, "", out.data(), size);
  out.back() = '\0';
  return ZtString(out.data());
}

}  // namespace

// --- ZtAppMeasDevice ---------------------------------------------------------------------

ZtAppMeasDevice::ZtAppMeasDevice() : ZtCommObject(0, true) {
  SetRefID(reinterpret_cast<long>(this));
  if (!gShared) gShared = this;
}

ZtAppMeasDevice::~ZtAppMeasDevice() {
  if (gShared == this) gShared = nullptr;
}

ZtAppMeasDevice* ZtAppMeasDevice::Instance() {
  if (!gShared) {
    // The constructor itself sets gShared, which is why the new object is returned below without
    // another assignment.
    gMadeByInstance = new ZtAppMeasDevice();
    gMadeByInstanceRelease.Arm();
  }
  return gShared;
}

long ZtAppMeasDevice::Send(long cmd, long data, const ZtString& text, bool toItself) {
  return CallUI(ZtMessage(cmd, toItself ? GetRefID() : 0, data, text, 0));
}

void ZtAppMeasDevice::DoMessage(const ZtMessage& message) {
  const long data = message.GetData();
  switch (message.GetCmd()) {
    case ZtMDSelectDevice:
      if (data == kCloseDevice) {
        CloseDevice();
      } else if (data == kOpenDevice) {
        OpenDevice();
      } else if (data == kConnectDevice) {
        ConnectDevice();
      } else {
        SelectDevice(static_cast<int>(data));
      }
      return;
    case ZtCloseMeasDeviceMenu:
      Delete();
      return;
    case ZtMDSelectCorrection:
      // An index from 0 up picks from the manager's list; negative data picks by the name in the
      // text. Negative data with empty text changes nothing.
      if (data >= 0 && data < Manager().GetCorrectionCount()) {
        mCorrectionName = Manager().GetCorrectionName(static_cast<int>(data));
        Manager().SetCorrection(mCorrectionName);
        // Read back so that the name kept here is the one the manager reports after the change.
        mCorrectionName = Manager().GetCorrection();
      } else if (data < 0 && !message.GetStr().isEmpty()) {
        mCorrectionName = message.GetStr();
        Manager().SetCorrection(mCorrectionName);
      }
      return;
    case ZtMDSelectCondition:
      SetMeasurementCondition(static_cast<int>(data));
      return;
    default:
      ZtCommObject::DoMessage(message);
  }
}

void ZtAppMeasDevice::Init(unsigned long value) {
  Send(ZtMDSetUp, static_cast<long>(value), ZtString());
  InitUI();
}

void ZtAppMeasDevice::InitUI() {
  mDeviceList = Manager().GetDeviceNameList();
  bool matched = false;
  for (int i = 0; i < mDeviceList.GetCount(); ++i) {
    Send(ZtMDDeviceEntry, i, mDeviceList[i]);
    if (mDeviceList[i] == Manager().GetDeviceName()) {
      matched = true;
      // Must be set before UpdateMeasurementConditions, since ZtAppMeasDeviceEx looks the device
      // up by this name.
      mDeviceName = mDeviceList[i];
      Send(ZtMDSelectDevice, i, mDeviceName);
      UpdateMeasurementConditions();
    }
  }
  if (!matched && mDeviceList.GetCount() > 0) {
    mDeviceName = mDeviceList[0];
    Manager().SetDevice(mDeviceName);
    Send(ZtMDSelectDevice, 0, mDeviceName);
  }
  UpdateCorrectionsUI();
}

void ZtAppMeasDevice::UpdateCorrectionsUI() {
  Send(ZtMDCorrectionEntry, -1, ZtString());
  ZtMeasDeviceMgr& manager = Manager();
  mCorrectionNames.Clear();
  for (int i = 0; i < manager.GetCorrectionCount(); ++i) {
    mCorrectionNames.Insert(i, manager.GetCorrectionName(i));
    Send(ZtMDCorrectionEntry, i, mCorrectionNames[i]);
  }
  const int current = mCorrectionNames.Find(manager.GetCorrection());
  if (current >= 0) {
    mCorrectionName = mCorrectionNames[current];
    Send(ZtMDSelectCorrection, current, mCorrectionName);
  } else if (mCorrectionNames.GetCount() > 0) {
    // The manager's correction isn't in the list, so the first one is set in the manager too;
    // otherwise the GUI would show a different one from the manager's.
    mCorrectionName = mCorrectionNames[0];
    manager.SetCorrection(mCorrectionName);
    Send(ZtMDSelectCorrection, 0, mCorrectionName);
  }
}

void ZtAppMeasDevice::UpdateMeasurementConditions() {
  Send(ZtMDConditionEntry, -1, ZtString());
}

void ZtAppMeasDevice::UpdateDeviceMgr() {
  // Empty names are skipped, so the manager keeps its own choice where none was made here.
  if (!mDeviceName.isEmpty()) Manager().SetDevice(mDeviceName);
  if (!mCorrectionName.isEmpty()) Manager().SetCorrection(mCorrectionName);
}

int ZtAppMeasDevice::FindDevice(const ZtString& name) {
  for (int i = 0; i < mDeviceList.GetCount(); ++i) {
    if (mDeviceList[i].cmpIgnoreCase(name) == 0) return i;
  }
  return -1;
}

void ZtAppMeasDevice::SelectDevice(int index) {
  if (index < 0 || index >= mDeviceList.GetCount() || mDeviceList[index] == mDeviceName) return;
  // Closing comes first, while the manager is still set to the old device.
  CloseDevice();
  mDeviceName = mDeviceList[index];
  Manager().SetDevice(mDeviceName);
  Send(ZtMDSelectDevice, index, mDeviceName);
  // Forgets the old device's correction. If the new device offers none, the name stays empty and
  // UpdateDeviceMgr won't push the old one.
  mCorrectionName = ZtString();
  UpdateCorrectionsUI();
  UpdateMeasurementConditions();
}

bool ZtAppMeasDevice::OpenDevice() {
  UpdateDeviceMgr();
  UpdateCorrectionsUI();
  UpdateMeasurementConditions();
  return true;
}

void ZtAppMeasDevice::CloseDevice() {}

bool ZtAppMeasDevice::ConnectDevice() {
  // The qualified name keeps this to the base steps, without entering a derived OpenDevice.
  return ZtAppMeasDevice::OpenDevice();
}

void ZtAppMeasDevice::SetMeasurementCondition(int condition) {
  Manager().SetMeasurementCondition(condition, mDeviceName);
}

int ZtAppMeasDevice::GetMeasurementCondition() {
  return Manager().GetMeasurementCondition();
}

// --- ZtAppMeasDeviceEx -------------------------------------------------------------------

ZtAppMeasDeviceEx::~ZtAppMeasDeviceEx() {
  try {
    // A ZtError leaving a destructor would end the program, so it is caught here.
    ZtAppMeasDeviceEx::CloseDevice();
  } catch (const ZtError&) {
    // The device is gone with the manager's entry; nothing else to undo.
    mDevice = nullptr;
  }
}

void ZtAppMeasDeviceEx::DoMessage(const ZtMessage& message) {
  // Both values are read before the base call, which may close the device or delete this object.
  // After a delete, closing is false and no member is touched.
  const bool closing = message.GetCmd() == ZtMDSelectDevice && message.GetData() == kCloseDevice;
  const bool wasOpen = mDevice != nullptr;
  ZtAppMeasDevice::DoMessage(message);
  if (!closing) return;
  // Only the user's own request says the device is disconnected: released
  // anywhere else (a page left, the object's end) the device is still
  // there and measures again at the next opening.
  if (wasOpen) Send(ZtInfoBox, 403, "Measuring device disconnected!");
  Send(ZtMntrDeviceConnected, 0, ZtString());
}

void ZtAppMeasDeviceEx::UpdateMeasurementConditions() {
  ZtAppMeasDevice::UpdateMeasurementConditions();
  ZtMeasDevice* device = Manager().GetDevice(mDeviceName, false, false);
  if (!device || Ask(device, "SupportsMeasurementConditions", 1000) != ZtString("1")) return;
  ZtArray<ZtString> names;
  // Names are separated by tabs: an answer of two names gives entries 0 and 1, and a current
  // condition of 2 or -1 is then not sent.
  Ask(device, "GetMeasurementConditionNames", 1000).Split(names, '\t');
  for (int i = 0; i < names.GetCount(); ++i) Send(ZtMDConditionEntry, i, names[i]);
  const int current = GetMeasurementCondition();
  if (current >= 0 && current < names.GetCount()) Send(ZtMDSelectCondition, current, ZtString());
}

bool ZtAppMeasDeviceEx::OpenThroughManager(bool calibrate) {
  try {
    if (calibrate) {
      // Unqualified, this would call the OpenDevice of this class, which calls back here without
      // end.
      ZtAppMeasDevice::OpenDevice();
    } else {
      ZtAppMeasDevice::ConnectDevice();
    }
    mDevice = Manager().OpenDevice(calibrate);
    if (mDevice) {
      mDeviceName = Manager().GetDeviceName();
      Send(ZtAddLog, 0, ZtString("Measuring device: ") + mDeviceName + "\n", false);
    }
  } catch (...) {
    // The GUI hears of the failure below; the caller gets no exception.
    CloseDevice();
    mDevice = nullptr;
  }
  // Runs after failure too: with mDevice null, both texts go out empty.
  UpdateDeviceInfos();
  return mDevice != nullptr;
}

bool ZtAppMeasDeviceEx::OpenDevice() {
  const bool open = OpenThroughManager(true);
  Send(ZtMntrDeviceConnected, open ? 1 : 0, open ? GetDeviceName() : ZtString());
  if (open) {
    Send(ZtInfoBox, 34, "Measuring device connected!");
  } else {
    Send(ZtInfoBox, 8, kNoDeviceFound, false);
  }
  return open;
}

bool ZtAppMeasDeviceEx::ConnectDevice() {
  const bool open = OpenThroughManager(false);
  if (open) {
    Send(ZtInfoBox, 409, "Device attached");
  } else {
    Send(ZtInfoBox, 8, kNoDeviceFound);
  }
  return open;
}

void ZtAppMeasDeviceEx::CloseDevice() {
  if (!mDevice) return;
  ZtMeasDevice* device = mDevice;
  // Cleared before the manager call, so if that throws, no stale pointer remains and a second
  // close does nothing.
  mDevice = nullptr;
  Manager().CloseDevice(device);
}

void ZtAppMeasDeviceEx::UpdateDeviceInfos() {
  Send(MCDeviceSerial, 0, Ask(mDevice, "SerialNumber", 50));
  Send(MCDeviceUVFilter, 0, Ask(mDevice, "GetFilter", 20));
}
