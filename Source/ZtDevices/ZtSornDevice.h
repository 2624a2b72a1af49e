#ifndef ZTDEVICES_ZTSORNDEVICE_H
#define ZTDEVICES_ZTSORNDEVICE_H

// The controller board of Sorn displays (the ZtSornDevice plug-in):
// interface version 8. Created by class name through the module manager
// and called by the position of its operations, so the slot order is fixed
// and shared with the plug-in: do not reorder, insert or remove slots.
// Values given as doubles are fractions: 1.0 is the board's full value.
// Freed only through Delete(), inside the library that made it.

class ZtProgress;
class ZtTrafo;

class ZtSornDevice {
 public:
  // Closes the link and frees the object inside its plug-in.
  virtual void Delete() = 0;
  // 8 for this interface.
  virtual int GetAPIVersion() = 0;

  // Finds and opens the link; "ZtNotFound" when no board answers.
  virtual void OpenStream() = 0;
  virtual void CloseStream() = 0;
  // Normal mode.
  virtual void Reset() = 0;
  // 1 to 7, 0 for a board the system cannot use.
  virtual int GetBoardType() = 0;
  virtual int InputSource() = 0;
  virtual void SetCalibrationMode() = 0;
  virtual void SetNormalMode() = 0;

  virtual void SetBrightness(double value) = 0;
  virtual double GetBrightness() = 0;
  virtual void SetContrast(double value) = 0;
  virtual double GetContrast() = 0;
  virtual void SetRedGain(double value) = 0;
  virtual void SetGreenGain(double value) = 0;
  virtual void SetBlueGain(double value) = 0;
  virtual double GetRedGain() = 0;
  virtual double GetGreenGain() = 0;
  virtual double GetBlueGain() = 0;
  virtual void SetUserRGB() = 0;
  virtual void SetNeutralRGB() = 0;
  // Board types 4 and 5.
  virtual bool SupportsBacklight() = 0;
  virtual void SetBacklight(double red, double green, double blue) = 0;
  virtual void SetSaturation(double value) = 0;
  virtual double GetSaturation() = 0;
  virtual void SetHue(double value) = 0;
  virtual double GetHue() = 0;

  // The board address of the calibration table (0x200 until set).
  virtual void SetBaseAddr(unsigned short address) = 0;
  // Reads the calibration table back block by block.
  virtual void ReadRGBCurves(ZtProgress* progress) = 0;
  // Uploads three equal curves of one kind: a gamma exponent, 0 for the L*
  // curve, a negative code for the other kinds.
  virtual void SetRGBCurve(double value, ZtProgress* progress) = 0;
  // Samples an RGB-to-RGB transform (0 to 255) and uploads it.
  virtual void SetRGBCalibration(ZtTrafo& calibration, ZtProgress* progress) = 0;
  // A short exercise of the link; opens and closes it.
  virtual void Test() = 0;
  // String commands ("LastError", "Name", "SetSettings", "GetSettings",
  // "SetBacklight"); other keys do nothing.
  virtual void ReadWrite(const char* key, const char* in, char* out, long outLength) = 0;
  virtual unsigned char ReadControl(unsigned char address) = 0;
  virtual void WriteControl(unsigned char address, unsigned char value) = 0;

  static constexpr int kAPIVersion = 8;

 protected:
  ZtSornDevice() = default;
  // Two slots (complete and deleting destructor), the last of the interface.
  virtual ~ZtSornDevice() = default;
  ZtSornDevice(const ZtSornDevice&) = delete;
  ZtSornDevice& operator=(const ZtSornDevice&) = delete;
};

#endif
