#ifndef ZTDEVICES_PLUGINS_ZTI1D3DEVICE_ZTI1D3DEVICE_H
#define ZTDEVICES_PLUGINS_ZTI1D3DEVICE_ZTI1D3DEVICE_H

#include "ZtCore/ZtString.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtVector.h"
#include "Zti1d3SDK.h"

// The i1Display 3 colorimeter: emission (2) and ambient light (4) through
// the i1d3 SDK, with the instrument's own display corrections ("device
// calibrations") listed and selected through ReadWrite.
class Zti1d3Device : public ZtMeasDevice {
 public:
  // Fetches the handle of the first instrument.
  Zti1d3Device();
  ~Zti1d3Device() override;

  // Nothing when a device is open; "eye-one display 3 error = %d" (39) when
  // the SDK cannot open it.
  void Open() override;
  void Close() override;
  // 2 and 4; "ZtIllegalMeasureMode" otherwise.
  void SetMode(Modes mode) override;
  Modes GetMode() override;
  // Opens when needed and checks the diffuser; data is not used.
  void Measure(ZtVectorData& data) override;
  // The last reading as XYZ.
  void GetData(ZtVectorData& data) override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  virtual void MeasureEmission();
  virtual void MeasureAmbient();
  virtual void CheckDiffuserPosition();
  // Fetches the calibration list once per object.
  virtual void InitCalibrations();
  // The text of code in the technology strings file, copied into text (size
  // bytes, cut and terminated); false for a null text, a missing file or
  // code (text untouched then).
  virtual bool GetTechnologyString(int code, char* text, long size);
  // An entry of kind 3 by its technology's text when the file has one;
  // otherwise by its own name.
  virtual ZtString GetCalName(const i1d3CALIBRATION_ENTRY* entry);

  static void* New(long);
  static void RegisterModule(ZtPluginRegisterFunc registerFunc);

  // "i1d3 Support Files/" beside this plug-in's own file (not the working
  // folder, so that files planted where a host starts are not read), ending
  // in '/'. SetSupportFolder points it elsewhere (tests); empty goes back.
  static ZtString SupportFolder();
  static void SetSupportFolder(const ZtString& folder);

  // True while a device of the class is open.
  static bool mConnected;

 private:
  void AnswerCurrentCalibration(char* out, long size);
  void SelectCalibration(const char* name);
  void AnswerCalibrationNames(char* out, long size);

  ZtVector mLast;
  Modes mMode = kEmission;
  i1d3Handle mHandle = nullptr;
  i1d3CALIBRATION_ENTRY** mList = nullptr;
  int mCount = 0;
  // Also an empty list counts as fetched.
  bool mListFetched = false;
  i1d3CALIBRATION_ENTRY* mCurrent = nullptr;
};

#endif
