#ifndef ZTDEVICES_ZTMEASDEVICE_H
#define ZTDEVICES_ZTMEASDEVICE_H

class ZtVectorData;

// The interface of a measuring instrument (colorimeter, spectrophotometer,
// luminance meter). Devices are made by their plug-in's create function and
// freed only through Delete(), so the library that allocated a device frees
// it. The slot order of the virtual operations is shared by host and
// plug-ins; keep it.
class ZtMeasDevice {
 public:
  enum Modes : int { kSingleReflectance = 1, kEmission = 2, kAmbient = 4, kScanReflectance = 5 };
  using Ports = int;

  // Closes the device, then frees it.
  virtual void Delete();
  // "ZtUndefProc" in the base.
  virtual void SetPort(int port);
  virtual int GetPort();
  virtual void Open() = 0;
  virtual void Close() = 0;
  // "ZtUndefProc" in the base.
  virtual void SetMode(Modes mode);
  virtual Modes GetMode() = 0;
  virtual void BlackCalibration();
  virtual void WhiteCalibration();
  // data: the colour expected at the instrument (the patch shown), or an
  // empty vector.
  virtual void Measure(ZtVectorData& data) = 0;
  // Assigns the last reading as a typed vector (XYZ or a spectrum).
  virtual void GetData(ZtVectorData& data) = 0;
  // The string command channel: the base answers "LastError", the truth
  // keys ("0") and "Version"; any other key answers empty text. A null key
  // is "ZtArgErr".
  virtual void ReadWrite(const char* key, const char* in, char* out, long size);
  virtual ~ZtMeasDevice();

  // The destroy function every instrument plug-in registers: Delete() for a
  // device, nothing for null.
  static void Delete(void* device);

 protected:
  ZtMeasDevice() = default;
  ZtMeasDevice(const ZtMeasDevice&) = delete;
  ZtMeasDevice& operator=(const ZtMeasDevice&) = delete;
};

// Copies text and its terminator into out; "ZtArgErr" for a null out or a
// buffer without room for both (nothing written then).
void ZtMeasDeviceAnswer(const char* text, char* out, long size);
// Copies the last error's text into out, cut to size bytes with a NUL in the
// last one, and clears the record; "ZtArgErr" for a null out or a size
// below 1 (nothing written then).
void ZtMeasDeviceAnswerLastError(char* out, long size);

#endif
