#ifndef ZTDEVICES_ZTRKBDEVICE_H
#define ZTDEVICES_ZTRKBDEVICE_H

// The display controller of the RKB family, an outside plug-in:
// interface version 1. Created by class name through the module manager
// and called by the position of its operations, so the slot order is fixed
// and shared with the plug-in; later operations follow these two in order.
// Freed only through Delete(), inside the library that made it.
class ZtRKBDevice {
 public:
  // Frees the object inside its plug-in.
  virtual void Delete() = 0;
  // 1 for this interface.
  virtual int GetAPIVersion() = 0;

  static constexpr int kAPIVersion = 1;

 protected:
  ZtRKBDevice() = default;
  ~ZtRKBDevice() = default;
  ZtRKBDevice(const ZtRKBDevice&) = delete;
  ZtRKBDevice& operator=(const ZtRKBDevice&) = delete;
};

#endif
