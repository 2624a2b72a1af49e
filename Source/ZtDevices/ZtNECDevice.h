#ifndef ZTDEVICES_ZTNECDEVICE_H
#define ZTDEVICES_ZTNECDEVICE_H

// The display controller of the NEC family, an outside plug-in:
// interface version 9. Created by class name through the module manager
// and called by the position of its operations, so the slot order is fixed
// and shared with the plug-in: do not reorder, insert or remove slots.
// Addressed by display index. Brightness and colour values are fractions
// (1.0 the maximum); a progress may be null; failures are thrown as ZtError
// unless a result code is given. Freed only through Delete(), inside the
// library that made it.

class ZtColorLinearization;
class ZtProgress;
class ZtTrafo;

class ZtNECDevice {
 public:
  // Frees the object inside its plug-in.
  virtual void Delete() = 0;
  // 9 for this interface.
  virtual int GetAPIVersion() = 0;

  // 0 when the display of the index was opened (the second argument is 0).
  virtual int Open(int index, int reserved) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() = 0;
  // 0 when the 256-byte buffer holds the display's EDID.
  virtual int ReadEDID(unsigned char* edid) = 0;
  // The display keeps its current settings.
  virtual void SaveSettings() = 0;
  // 0 for an analog connection (no look-up tables), else digital.
  virtual int GetConnection() = 0;
  virtual void GetHoursRunning(long* hours) = 0;
  virtual void GetDeviceOnTime(long* hours) = 0;
  virtual double GetBrightness() = 0;
  virtual void SetBrightness(double brightness) = 0;
  // True when the white is set by backlight colour values.
  virtual bool SupportsBacklight() = 0;
  // (1, 1, 1) is the native backlight.
  virtual void SetBacklightRGB(double red, double green, double blue) = 0;
  // Factory state; callers always pass true.
  virtual void Reset(bool all) = 0;
  // A negative brightness keeps the current one.
  virtual void InitCalibrationMode(double brightness, ZtProgress* progress) = 0;
  // Loads the three RGB curves into the display's look-up tables.
  virtual void SetCalibration(ZtColorLinearization& curves, ZtProgress* progress) = 0;
  virtual bool Supports3DLUT() = 0;
  // Loads a colour-space emulation into the 3D look-up table; null removes it.
  virtual void SetEmulation(ZtTrafo* emulation, ZtProgress* progress) = 0;
  // Texts owned by the object.
  virtual const char* GetModelName() = 0;
  virtual const char* GetSerialNumber() = 0;
  // A maximum of 0: the display has no such control.
  virtual void GetControl(int page, int code, unsigned long* current, unsigned long* maximum) = 0;
  virtual void SetControl(int page, int code, long value, int reserved) = 0;
  virtual bool SupportsControl(int page, int code) = 0;
  // String commands: "Version", "LastError", "TargetCurve",
  // "SetUniformityCorrection", "GetUniformityCorrection".
  virtual void ReadWrite(const char* key, const char* in, char* out, long size) = 0;

  static constexpr int kAPIVersion = 9;

 protected:
  ZtNECDevice() = default;
  ~ZtNECDevice() = default;
  ZtNECDevice(const ZtNECDevice&) = delete;
  ZtNECDevice& operator=(const ZtNECDevice&) = delete;
};

#endif
