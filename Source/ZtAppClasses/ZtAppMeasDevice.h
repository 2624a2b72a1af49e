#ifndef ZTAPPCLASSES_ZTAPPMEASDEVICE_H
#define ZTAPPCLASSES_ZTAPPMEASDEVICE_H

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"

class ZtMeasDevice;

// The application side of the instrument choice: shows the device manager's
// lists (devices, corrections, measurement conditions) in the GUI and passes
// the user's choices back to the manager. Its id is its own address, the
// target of every message it sends and receives:
//   to the GUI: 7000 set-up, 7001 a device entry, 7002 the selected device,
//   7004 the correction list (-1 clears), 7005 the selected correction, 7007
//   the condition list (-1 clears), 7008 the selected condition;
//   from the GUI: 7002 an index selects a device (-1 closes, -2 opens, -3
//   connects), 7003 releases the object, 7005 selects a correction (an
//   index, or below 0 a name in the text), 7008 selects a condition.
class ZtAppMeasDevice : public ZtCommObject {
 public:
  ZtAppMeasDevice();
  ~ZtAppMeasDevice() override;

  // The shared plain object, made on first use (the first object made
  // becomes it).
  static ZtAppMeasDevice* Instance();

  void DoMessage(const ZtMessage& message) override;

  // Message 7000 with value, then InitUI().
  virtual void Init(unsigned long value);
  // The device list, the selected device (entry 0 when the manager's is not
  // listed) and the corrections.
  virtual void InitUI();
  virtual ZtString GetDeviceName() const { return mDeviceName; }
  virtual ZtString GetCorrectionName() const { return mCorrectionName; }
  virtual void UpdateCorrectionsUI();
  virtual void UpdateMeasurementConditions();
  // Hands the chosen device and correction to the manager.
  virtual void UpdateDeviceMgr();
  // The index of the device-list entry equal to name ignoring case; -1.
  virtual int FindDevice(const ZtString& name);
  // Selecting the current device does nothing.
  virtual void SelectDevice(int index);
  virtual bool OpenDevice();
  virtual void CloseDevice();
  virtual bool ConnectDevice();
  virtual void SetMeasurementCondition(int condition);
  virtual int GetMeasurementCondition();

 protected:
  // A message with this object's id as target (or 0).
  long Send(long cmd, long data, const ZtString& text, bool toItself = true);

  ZtString mDeviceName;
  ZtString mCorrectionName;
  ZtList<ZtString> mDeviceList;
  ZtArray<ZtString> mCorrectionNames;
};

// The choice with the opened instrument: opens, connects and closes it
// through the manager and reports the result to the GUI (8027 whether a
// device is open, 10709 its serial number, 10711 its filter, 1000 boxes).
// A failed opening closes the device and tells the GUI "No Measuring device
// found!"; it is not passed on.
class ZtAppMeasDeviceEx : public ZtAppMeasDevice {
 public:
  ZtAppMeasDeviceEx() = default;
  // Closes the device first.
  ~ZtAppMeasDeviceEx() override;

  // The user's request to close (7003 with -1) says the device is
  // disconnected when one was open.
  void DoMessage(const ZtMessage& message) override;
  void UpdateMeasurementConditions() override;
  bool OpenDevice() override;
  // Returns the device to the manager without a word: it is still there.
  void CloseDevice() override;
  bool ConnectDevice() override;
  virtual void UpdateDeviceInfos();

  // The manager's correction layer of the open device; null when none.
  ZtMeasDevice* GetDevice() const { return mDevice; }

 private:
  // The manager's opening with or without calibration; false when it failed.
  bool OpenThroughManager(bool calibrate);

  ZtMeasDevice* mDevice = nullptr;
};

#endif
