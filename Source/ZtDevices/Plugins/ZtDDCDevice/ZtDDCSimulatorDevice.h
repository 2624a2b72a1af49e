#ifndef ZTDEVICES_PLUGINS_ZTDDCDEVICE_ZTDDCSIMULATORDEVICE_H
#define ZTDEVICES_PLUGINS_ZTDDCDEVICE_ZTDDCSIMULATORDEVICE_H

// A DDC/CI display without hardware: the controller's interface over the
// monitor simulation, whose display section with "DDCPort" equal to the
// connected port holds every value (VCP values and maxima, the gains as
// fractions, the matrix, the EDID and the capability string). Nothing is
// sent and nothing waits.

#include "ZtDDCController.h"
#include "ZtSystem/ZtMonitorSimulation.h"

class ZtDDCSimulatorDevice : public ZtDDCController {
 public:
  // Before a connection, reads go to the display without a "DDCPort".
  ZtDDCSimulatorDevice() { mSimulation.SetPortInfo("DDCPort", -1); }

  static void* New(long);

  int ConnectMonitor(int port, int bus) override;
  void Disconnect() override;
  bool IsConnected() override;
  long ReadEDID(unsigned char* buffer) override;
  double GetBrightness() override;
  double GetContrast() override;
  double GetRedGain() override;
  double GetBlueGain() override;
  double GetGreenGain() override;
  void SetBrightness(double value) override;
  void SetContrast(double value) override;
  void SetRedGain(double value) override;
  void SetGreenGain(double value) override;
  void SetBlueGain(double value) override;
  void SetRGBCalibration(ZtTrafo& calibration, ZtProgress* progress) override;
  void InitCalibrationMode(double brightness, ZtProgress* progress) override;
  const char* GetCapabilityStr() override;
  void Test() override;
  void GetVCPFeature(unsigned char code, unsigned long& current, unsigned long& maximum) override;
  void SetVCPFeature(unsigned char code, unsigned long value, long settleMs, bool force) override;
  char* ReadWrite(const char* key, const char* in, char* out, long size) override;

 private:
  double GetValue(const char* key) const;
  void SetValue(const char* key, double value) const;
  void RequireConnection() const;

  bool mConnected = false;
  int mPort = -1;
  ZtMonitorSimulation mSimulation;
};

#endif
