#ifndef ZTDEVICES_PLUGINS_ZTSORNDEVICE_ZTSORNSIMULATORDEVICE_H
#define ZTDEVICES_PLUGINS_ZTSORNDEVICE_ZTSORNSIMULATORDEVICE_H

// A controller board without hardware: the board's interface over the first
// display of the monitor simulation. The settings are the simulation's
// "Brightness", "Contrast", "RedGain", "GreenGain", "BlueGain",
// "Saturation" and "Hue" ("%f", 1.0 when absent), the controls its
// "Control_%02x" keys (decimal text), the calibration its RLUT, GLUT and
// BLUT curves. Opening needs nothing and never fails; operations that send
// packets themselves find no stream ("ZtIOErr").

#include "ZtSornController.h"
#include "ZtSystem/ZtMonitorSimulation.h"

class ZtSornSimulatorDevice : public ZtSornController {
 public:
  ZtSornSimulatorDevice() = default;

  static void* New(long);
  static void Delete(void* device);
  using ZtSornController::Delete;

  int GetAPIVersion() override { return kAPIVersion; }
  void OpenStream() override { mOpen = true; }
  void CloseStream() override { mOpen = false; }
  int InputSource() override;
  void SetBrightness(double value) override;
  double GetBrightness() override;
  void SetContrast(double value) override;
  double GetContrast() override;
  void SetRedGain(double value) override;
  void SetGreenGain(double value) override;
  void SetBlueGain(double value) override;
  double GetRedGain() override;
  double GetGreenGain() override;
  double GetBlueGain() override;
  void SetUserRGB() override;
  void SetNeutralRGB() override;
  void SetSaturation(double value) override;
  double GetSaturation() override;
  void SetHue(double value) override;
  double GetHue() override;
  void SetRGBCurve(double value, ZtProgress* progress) override;
  void SetRGBCalibration(ZtTrafo& calibration, ZtProgress* progress) override;
  unsigned char ReadControl(unsigned char address) override;
  void WriteControl(unsigned char address, unsigned char value) override;
  ~ZtSornSimulatorDevice() override { CloseStream(); }

  // Appended slots: the simulator has no link to search or packets to send.
  virtual void FindSerialPort() {}
  virtual void Send() {}
  virtual void Receive(unsigned long) {}
  virtual void SendReceive(unsigned long) {}

  bool IsOpen() const { return mOpen; }

 private:
  double GetValue(const char* key) const;
  void SetValue(const char* key, double value) const;

  bool mOpen = false;
  ZtMonitorSimulation mSimulation;
};

#endif
