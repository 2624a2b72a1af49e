#ifndef ZTDEVICES_ZTEIZODEVICE_H
#define ZTDEVICES_ZTEIZODEVICE_H

// The display controller of the Eizo family, an outside plug-in:
// interface version 7. Created by class name through the module manager
// and called by the position of its operations, so the slot order is fixed
// and shared with the plug-in; later operations follow these two in order.
// Freed only through Delete(), inside the library that made it.
class ZtEizoDevice {
 public:
  // Frees the object inside its plug-in.
  virtual void Delete() = 0;
  // 7 for this interface.
  virtual int GetAPIVersion() = 0;

  static constexpr int kAPIVersion = 7;

 protected:
  ZtEizoDevice() = default;
  ~ZtEizoDevice() = default;
  ZtEizoDevice(const ZtEizoDevice&) = delete;
  ZtEizoDevice& operator=(const ZtEizoDevice&) = delete;
};

#endif
