#ifndef ZTDEVICES_ZTNECDEVICE_H
#define ZTDEVICES_ZTNECDEVICE_H

// The display controller of the NEC family, an outside plug-in:
// interface version 9. Created by class name through the module manager
// and called by the position of its operations, so the slot order is fixed
// and shared with the plug-in; later operations follow these two in order.
// Freed only through Delete(), inside the library that made it.
class ZtNECDevice {
 public:
  // Frees the object inside its plug-in.
  virtual void Delete() = 0;
  // 9 for this interface.
  virtual int GetAPIVersion() = 0;

  static constexpr int kAPIVersion = 9;

 protected:
  ZtNECDevice() = default;
  ~ZtNECDevice() = default;
  ZtNECDevice(const ZtNECDevice&) = delete;
  ZtNECDevice& operator=(const ZtNECDevice&) = delete;
};

#endif
