#ifndef ZTDEVICES_ZTDDCDEVICE_H
#define ZTDEVICES_ZTDDCDEVICE_H

// The DDC/CI display controller (the ZtDDCDevice plug-in):
// interface version 5. Created by class name through the module manager
// and called by the position of its operations, so the slot order is fixed
// and shared with the plug-in; later operations follow these two in order.
// Freed only through Delete(), inside the library that made it.
class ZtDDCDevice {
 public:
  // Frees the object inside its plug-in.
  virtual void Delete() = 0;
  // 5 for this interface.
  virtual int GetAPIVersion() = 0;

  static constexpr int kAPIVersion = 5;

 protected:
  ZtDDCDevice() = default;
  ~ZtDDCDevice() = default;
  ZtDDCDevice(const ZtDDCDevice&) = delete;
  ZtDDCDevice& operator=(const ZtDDCDevice&) = delete;
};

#endif
