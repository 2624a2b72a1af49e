#ifndef ZTDEVICES_ZTGENERICMONITORDEVICE_H
#define ZTDEVICES_ZTGENERICMONITORDEVICE_H

// The generic display controller, an outside plug-in:
// interface version 1. Created by class name through the module manager
// and called by the position of its operations, so the slot order is fixed
// and shared with the plug-in; later operations follow these two in order.
// Freed only through Delete(), inside the library that made it.
class ZtGenericMonitorDevice {
 public:
  // Frees the object inside its plug-in.
  virtual void Delete() = 0;
  // 1 for this interface.
  virtual int GetAPIVersion() = 0;

  static constexpr int kAPIVersion = 1;

 protected:
  ZtGenericMonitorDevice() = default;
  ~ZtGenericMonitorDevice() = default;
  ZtGenericMonitorDevice(const ZtGenericMonitorDevice&) = delete;
  ZtGenericMonitorDevice& operator=(const ZtGenericMonitorDevice&) = delete;
};

#endif
