#ifndef ZTDEVICES_ZTMEASDEVICEMGR_H
#define ZTDEVICES_ZTMEASDEVICEMGR_H

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"
#include "ZtDevices/ZtMeasDevice.h"

class ZtCorrectedMeasDevice;
class ZtMeasDeviceLayer;

// The one object through which an application library finds, opens,
// calibrates and closes its measuring instruments. It lists the registered
// "ZtMeasDevice" modules that support one of the wanted modes, keeps the
// chosen device, mode, port and correction in the preferences, opens a
// device once behind a correction layer and hands that layer to every
// caller (counting the openings), runs the calibrations with prompts to the
// user and keeps the list of corrections offered for the current device.
class ZtMeasDeviceMgr {
 public:
  // One opened device.
  struct DeviceInfo {
    ZtString moduleName;
    ZtMeasDevice* device = nullptr;  // the correction layer; owned
    bool calibrated = false;
    bool internalCorrections = false;
    bool placeOnDisplayDue = true;
    int openCount = 1;
  };

  static constexpr const char* kNoCorrection = "No Correction";

  // Becomes the singleton when there is none; loads the settings.
  ZtMeasDeviceMgr();
  ZtMeasDeviceMgr(const ZtMeasDeviceMgr&) = delete;
  ZtMeasDeviceMgr& operator=(const ZtMeasDeviceMgr&) = delete;

  static ZtMeasDeviceMgr* Instance();
  static void DeleteInstance();

  // The correction layer of the current device (entry 0 of the device list
  // when none is set), opened; the same layer again for a device already
  // open. "ZtMeasDeviceNotFound" when it cannot be created or opened (an
  // error of code 2 passes with its name); "ZtCalibrationFailed" when a
  // calibration fails.
  virtual ZtMeasDevice* OpenDevice(bool calibrate);
  // OpenDevice for another name; with rethrow false a failure is a null
  // result and a debug line.
  virtual ZtMeasDevice* GetDevice(const ZtString& name, bool calibrate, bool rethrow);
  // Releases one opening; the last one closes and frees the device.
  virtual void CloseDevice(ZtMeasDevice* device);
  virtual ZtString GetState() const { return mState; }
  virtual void SetState(const ZtString& state) { mState = state; }
  virtual ZtString GetDeviceName() const { return mDeviceName; }
  // The device's "Name" answer; empty for null.
  virtual ZtString GetDeviceRealName(ZtMeasDevice* device) const;
  virtual void SetDevice(const ZtString& name);
  virtual int GetDeviceCount();
  // Entry index of the device list; empty text outside it.
  virtual void GetDeviceInfo(int index, ZtString& name);
  // The registered devices that support a wanted mode, sorted ignoring case.
  virtual ZtList<ZtString> GetDeviceNameList();
  virtual ZtString GetDeviceModuleName(ZtMeasDevice* device);
  virtual void SetMode(ZtMeasDevice::Modes mode) { mMode = mode; }
  virtual void SetPort(ZtMeasDevice::Ports port) { mPort = port; }
  virtual void SetModes(const ZtArray<ZtMeasDevice::Modes>& modes) { mWantedModes = modes; }
  // Finds a usable device (the current one, another connected one, else the
  // "Virtual Device"); the result of a successful search is kept until a
  // search with restart.
  virtual bool SearchDevice(bool restart);
  virtual int GetCorrectionCount() { return mCorrections.GetCount(); }
  // Empty text outside the list.
  virtual ZtString GetCorrectionName(int index);
  virtual ZtString GetCorrection() { return mCorrectionName; }
  // Selects a correction and applies it to the open layers of the current
  // device.
  virtual void SetCorrection(const ZtString& name);
  virtual void UpdateCorrections();
  // The internal corrections of the named device.
  virtual void UpdateCorrections(const ZtString& deviceName);
  virtual void SetMeasurementCondition(int condition, const ZtString& deviceName);
  virtual int GetMeasurementCondition() { return mMeasurementCondition; }
  // Closes and frees every open device and saves the settings.
  virtual ~ZtMeasDeviceMgr();
  virtual void LoadSettings();
  virtual void SaveSettings();
  // True without wanted modes (nothing is created then).
  virtual bool ModesSupported(const ZtString& name);
  // Whether the named device can be created, set to the mode and opened.
  virtual bool QueryDevice(const ZtString& name);
  // Installs the current correction in the layer; "ZtArgErr" for null.
  virtual void ChangeCorrection(ZtCorrectedMeasDevice* layer);
  // "Display", followed by "/" and "DeviceSerial" when that is set.
  virtual ZtString MakeCorrectionName(int index);
  // The dark and white calibrations the device asks for, each after a
  // prompt; "ZtCalibrationFailed" (the layer closed) when one fails.
  virtual void CalibrateDevice(ZtMeasDeviceLayer* layer);

  // Whether the device keeps its corrections inside ("TORVIK",
  // "eye-one display 3", "Spyder 4").
  bool HasInternalCorrection(const ZtString& name) const;
  void SetPlaceOnDisplayMessage(ZtMeasDevice* device, bool due);
  bool ShowPlaceOnDisplayMessage(ZtMeasDevice* device);
  bool IsCalibrated(ZtMeasDevice* device);
  // False for null and for the simulated devices.
  static bool IsRealDevice(ZtMeasDevice* device);
  // The prompt that asks the user to put the instrument in place
  // (measuringType 1 emission, 2 ambient light); empty for the simulated
  // devices.
  static ZtString GetDeviceOnMonitorMessage(ZtMeasDevice* device, int measuringType);
  // One of the seven reserved names of simulated devices.
  static bool IsReservedName(const ZtString& name);

 private:
  // The index of the open-device entry; -1 when there is none.
  int FindEntry(ZtMeasDevice* device) const;
  int FindEntry(const ZtString& moduleName) const;
  // Steps 3 to 11 of an opening: the instrument behind a new layer.
  ZtCorrectedMeasDevice* CreateLayer(const ZtString& name, bool calibrate, bool& internalCorrections);
  ZtMeasDevice::Modes EffectiveMode();
  void PlaceInternalCorrection(ZtMeasDevice* device, const ZtString& deviceName);

  ZtString mDeviceName;
  ZtMeasDevice::Modes mMode = static_cast<ZtMeasDevice::Modes>(0);
  ZtMeasDevice::Ports mPort = 1;
  ZtArray<ZtMeasDevice::Modes> mWantedModes;
  ZtString mCorrectionName;
  ZtList<ZtString> mCorrections;
  ZtString mState;
  int mMeasurementCondition = -1;
  ZtArray<DeviceInfo> mDevices;
};

#endif
