#ifndef ZTDEVICES_ZTGENERICMONITORDEVICE_H
#define ZTDEVICES_ZTGENERICMONITORDEVICE_H

// The generic display controller, an outside plug-in:
// interface version 1. Created by class name through the module manager
// and called by the position of its operations, so the slot order is fixed
// and shared with the plug-in: do not reorder, insert or remove slots.
// Addressed by display id. Brightness and gains are fractions (1.0 the
// maximum); a progress may be null; failures are thrown as ZtError. Freed
// only through Delete(), inside the library that made it.

class ZtColorLinearization;
class ZtProgress;

class ZtGenericMonitorDevice {
 public:
  // Frees the object inside its plug-in.
  virtual void Delete() = 0;
  // 1 for this interface.
  virtual int GetAPIVersion() = 0;

  virtual int Open(long displayId) = 0;
  virtual void Close() = 0;
  // Factory state.
  virtual void Reset() = 0;
  // Non-zero when the display answers.
  virtual int IsConnected() = 0;
  virtual void SetCalibrationMode() = 0;
  virtual void SaveSettings() = 0;
  virtual bool SupportsBrightness() = 0;
  virtual void SetBrightness(double brightness) = 0;
  virtual double GetBrightness() = 0;
  virtual bool SupportsGains() = 0;
  virtual void SetGains(double red, double green, double blue) = 0;
  // True when look-up tables can be loaded.
  virtual bool SupportsCalibration() = 0;
  virtual void SetCalibration(ZtColorLinearization& curves, ZtProgress* progress) = 0;

  static constexpr int kAPIVersion = 1;

 protected:
  ZtGenericMonitorDevice() = default;
  ~ZtGenericMonitorDevice() = default;
  ZtGenericMonitorDevice(const ZtGenericMonitorDevice&) = delete;
  ZtGenericMonitorDevice& operator=(const ZtGenericMonitorDevice&) = delete;
};

#endif
