#ifndef ZTDEVICES_ZTSORNDEVICE_H
#define ZTDEVICES_ZTSORNDEVICE_H

// The controller board of Sorn displays (the ZtSornDevice plug-in):
// interface version 8. Created by class name through the module manager
// and called by the position of its operations, so the slot order is fixed
// and shared with the plug-in; later operations follow these two in order.
// Freed only through Delete(), inside the library that made it.
class ZtSornDevice {
 public:
  // Frees the object inside its plug-in.
  virtual void Delete() = 0;
  // 8 for this interface.
  virtual int GetAPIVersion() = 0;

  static constexpr int kAPIVersion = 8;

 protected:
  ZtSornDevice() = default;
  ~ZtSornDevice() = default;
  ZtSornDevice(const ZtSornDevice&) = delete;
  ZtSornDevice& operator=(const ZtSornDevice&) = delete;
};

#endif
