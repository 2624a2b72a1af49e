#ifndef ZTDEVICES_ZTAPPLEMONITORDEVICE_H
#define ZTDEVICES_ZTAPPLEMONITORDEVICE_H

// The brightness controller of Apple displays, an outside plug-in:
// interface version 1. Created by class name through the module manager
// and called by the position of its operations, so the slot order is fixed
// and shared with the plug-in: do not reorder, insert or remove slots.
// Addressed by display id. Brightness is a fraction (1.0 the maximum).
// Freed only through Delete(), inside the library that made it.
class ZtAppleMonitorDevice {
 public:
  // Frees the object inside its plug-in.
  virtual void Delete() = 0;
  // 1 for this interface.
  virtual int GetAPIVersion() = 0;

  // Throws when the display cannot be controlled.
  virtual void Open(long displayId) = 0;
  virtual void Close() = 0;
  virtual void SetBrightness(double brightness) = 0;
  virtual double GetBrightness() = 0;

  static constexpr int kAPIVersion = 1;

 protected:
  ZtAppleMonitorDevice() = default;
  ~ZtAppleMonitorDevice() = default;
  ZtAppleMonitorDevice(const ZtAppleMonitorDevice&) = delete;
  ZtAppleMonitorDevice& operator=(const ZtAppleMonitorDevice&) = delete;
};

#endif
