#ifndef ZTDEVICES_PLUGINS_ZTJUSTDEVICE_ZTJUSTSIMULATORDEVICE_H
#define ZTDEVICES_PLUGINS_ZTJUSTDEVICE_ZTJUSTSIMULATORDEVICE_H

// A light box without hardware: its brightness dims the main display through
// the video-card table. The table found before the first change is loaded
// back when the object is deleted, so the calibration in the card survives.
// Interface version 1: GetOperationHours is not part of it ("ZtUndefProc").

#include <string>

#include "ZtDevices/ZtJustDevice.h"

class ZtJustSimulatorDevice final : public ZtJustDevice {
 public:
  static constexpr long kAPIVersion = 1;

  ZtJustSimulatorDevice() = default;
  ~ZtJustSimulatorDevice();

  static void* New(long);
  static void Delete(void* device);

  void Delete() override;
  long GetAPIVersion() override { return kAPIVersion; }
  void OpenStream() override {}
  void CloseStream() override {}
  void CheckConnection() override {}
  void Test() override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;
  void SetBrightness(double first, double second) override;
  void GetBrightness(double* first, double* second) override;
  void SetMode(int mode) override;
  void GetOperationHours(int* first, int* second) override;

  // Dims display 0's video-card table to value (0 to 1) of white.
  void SetLBBrightness(double value);

 private:
  void RestoreTable();

  double mFirst = 0;
  double mSecond = 0;
  int mMode = 0;
  long mSettings = 0;
  bool mSaved = false;
  std::string mSavedTable;  // the card's table in exchange form
};

#endif
