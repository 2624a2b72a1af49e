#ifndef ZTDEVICES_ZTRKBDEVICE_H
#define ZTDEVICES_ZTRKBDEVICE_H

// The display controller of the RKB family, an outside plug-in:
// interface version 1. Created by class name through the module manager
// and called by the position of its operations, so the slot order is fixed
// and shared with the plug-in: do not reorder, insert or remove slots.
// Addressed by display index. Brightness is a fraction (1.0 the maximum); a
// progress may be null; failures are thrown as ZtError unless a result code
// is given. Freed only through Delete(), inside the library that made it.

class ZtColorLinearization;
class ZtProgress;

class ZtRKBDevice {
 public:
  // Frees the object inside its plug-in.
  virtual void Delete() = 0;
  // 1 for this interface.
  virtual int GetAPIVersion() = 0;

  // 0 when the display of the index was opened.
  virtual int Open(int index) = 0;
  virtual void Close() = 0;
  // 0 for an analog connection (no look-up tables), else digital.
  virtual int GetConnection() = 0;
  virtual double GetBrightness() = 0;
  virtual void SetBrightness(double brightness) = 0;
  virtual void SetCalibration(ZtColorLinearization& curves, ZtProgress* progress) = 0;
  // A negative brightness keeps the current one.
  virtual void InitCalibrationMode(double brightness, ZtProgress* progress) = 0;
  // String commands: "LastError", "SetOSDLock" ("1"/"0"),
  // "SetCalibrationAlert" ("100" on, "0" off).
  virtual void ReadWrite(const char* key, const char* in, char* out, long size) = 0;

  static constexpr int kAPIVersion = 1;

 protected:
  ZtRKBDevice() = default;
  ~ZtRKBDevice() = default;
  ZtRKBDevice(const ZtRKBDevice&) = delete;
  ZtRKBDevice& operator=(const ZtRKBDevice&) = delete;
};

#endif
