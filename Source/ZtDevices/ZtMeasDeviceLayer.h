#ifndef ZTDEVICES_ZTMEASDEVICELAYER_H
#define ZTDEVICES_ZTMEASDEVICELAYER_H

#include "ZtDevices/ZtMeasDevice.h"

// A device that owns another device and forwards every operation to it.
// Without a wrapped device every operation, Delete() included, is
// "ZtUndefProc".
class ZtMeasDeviceLayer : public ZtMeasDevice {
 public:
  explicit ZtMeasDeviceLayer(ZtMeasDevice* device) : mDevice(device) {}

  // Frees the wrapped device through its own Delete(), then the layer.
  void Delete() override;
  void SetPort(int port) override;
  int GetPort() override;
  void Open() override;
  void Close() override;
  void SetMode(Modes mode) override;
  Modes GetMode() override;
  void BlackCalibration() override;
  void WhiteCalibration() override;
  void Measure(ZtVectorData& data) override;
  void GetData(ZtVectorData& data) override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;
  // Leaves the wrapped device alone: only Delete() and SetDevice free it.
  ~ZtMeasDeviceLayer() override;

  // A layer always owns its device: owns false is "ZtUndefProc". Another
  // device frees the wrapped one first.
  virtual void SetDevice(ZtMeasDevice* device, bool owns);
  virtual ZtMeasDevice* GetDevice();

  using ZtMeasDevice::Delete;

 protected:
  // The wrapped device; "ZtUndefProc" when there is none.
  ZtMeasDevice& Device();

 private:
  ZtMeasDevice* mDevice = nullptr;
};

#endif
