#ifndef ZTDEVICES_ZTDDCDEVICE_H
#define ZTDEVICES_ZTDDCDEVICE_H

// The DDC/CI display controller (the ZtDDCDevice plug-in):
// interface version 5. Created by class name through the module manager
// and called by the position of its operations, so the slot order is fixed
// and shared with the plug-in: do not reorder, insert or remove slots (the
// gain getters run red, blue, green, the setters red, green, blue).
// Freed only through Delete(), inside the library that made it.

class ZtProgress;
class ZtTrafo;

class ZtDDCDevice {
 public:
  // Disconnects and frees the object inside its plug-in.
  virtual void Delete() = 0;
  // 5 for this interface.
  virtual int GetAPIVersion() = 0;

  // Connects to bus `bus` of entry `port` of the system's display list;
  // 0 or the channel's error code.
  virtual int ConnectMonitor(int port, int bus) = 0;
  virtual void Disconnect() = 0;
  virtual bool IsConnected() = 0;
  // Copies the 128 cached EDID bytes into buffer; 0, or -1 when a simulator
  // is not connected.
  virtual long ReadEDID(unsigned char* buffer) = 0;
  // 1 for a digital input (bit 7 of EDID byte 20).
  virtual long InputSource() = 0;

  // Values as fractions of the display's maxima.
  virtual double GetBrightness() = 0;
  virtual double GetContrast() = 0;
  virtual double GetRedGain() = 0;
  virtual double GetBlueGain() = 0;
  virtual double GetGreenGain() = 0;
  virtual void SetBrightness(double value) = 0;
  virtual void SetContrast(double value) = 0;
  virtual void SetRedGain(double value) = 0;
  virtual void SetGreenGain(double value) = 0;
  virtual void SetBlueGain(double value) = 0;

  virtual bool SupportsGains() = 0;
  // word 0: the connected display's vendor/product word.
  virtual bool SupportsCurves(unsigned long word) = 0;
  // Uploads the same gamma curve for the three channels.
  virtual void SetRGBCurve(double gamma, ZtProgress* progress) = 0;
  // Uploads an RGB-to-RGB calibration (0 to 255) into the display's tables.
  virtual void SetRGBCalibration(ZtTrafo& calibration, ZtProgress* progress) = 0;
  // A negative brightness leaves brightness as it is.
  virtual void InitCalibrationMode(double brightness, ZtProgress* progress) = 0;
  virtual unsigned long GetVendorProductID() = 0;
  // Texts owned by the object, valid until the next GetName or GetSerial.
  virtual const char* GetName() = 0;
  virtual const char* GetSerial() = 0;
  virtual const char* GetCapabilityStr() = 0;
  virtual void Test() = 0;
  virtual void GetVCPFeature(unsigned char code, unsigned long& current, unsigned long& maximum) = 0;
  virtual void SetVCPFeature(unsigned char code, unsigned long value, long settleMs, bool force) = 0;
  // String commands; returns out.
  virtual char* ReadWrite(const char* key, const char* in, char* out, long size) = 0;

 protected:
  // Two slots (complete and deleting destructor) at this position.
  virtual ~ZtDDCDevice() = default;

 public:
  virtual void SetRGBCalibrationSorn(ZtTrafo& calibration, ZtProgress* progress) = 0;
  virtual void SetRGBCalibrationTrq(ZtTrafo& calibration, ZtProgress* progress) = 0;
  virtual void SetRGBCalibrationLacie(ZtTrafo& calibration, ZtProgress* progress) = 0;
  // 12.
  virtual long GetMaxPorts() = 0;

  static constexpr int kAPIVersion = 5;

 protected:
  ZtDDCDevice() = default;
  ZtDDCDevice(const ZtDDCDevice&) = delete;
  ZtDDCDevice& operator=(const ZtDDCDevice&) = delete;
};

#endif
