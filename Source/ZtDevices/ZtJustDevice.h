#ifndef ZTDEVICES_ZTJUSTDEVICE_H
#define ZTDEVICES_ZTJUSTDEVICE_H

// The viewing light box beside the display (the ZtJustDevice plug-in):
// interface version 2; its simulator ("ZtJustSimulatorDevice") answers
// version 1 and has the same operations up to SetMode. Created by class name
// through the module manager and called by the position of its operations,
// so the slot order is fixed and shared with the plug-in. Freed only through
// Delete(), inside the library that made it.
class ZtJustDevice {
 public:
  // Closes the stream and frees the object inside its plug-in.
  virtual void Delete() = 0;
  virtual long GetAPIVersion() = 0;
  virtual void OpenStream() = 0;
  virtual void CloseStream() = 0;
  virtual void CheckConnection() = 0;
  virtual void Test() = 0;
  virtual void ReadWrite(const char* key, const char* in, char* out, long size) = 0;
  // The brightness of the box's two light channels, 0 to 1.
  virtual void SetBrightness(double first, double second) = 0;
  virtual void GetBrightness(double* first, double* second) = 0;
  // 1 switches the lamps on, 0 off.
  virtual void SetMode(int mode) = 0;
  // Version 2 only.
  virtual void GetOperationHours(int* first, int* second) = 0;

  static constexpr long kAPIVersion = 2;

 protected:
  ZtJustDevice() = default;
  ~ZtJustDevice() = default;
  ZtJustDevice(const ZtJustDevice&) = delete;
  ZtJustDevice& operator=(const ZtJustDevice&) = delete;
};

#endif
