// A measuring-device plug-in built on the device plug-in frame: two device
// classes in "ZtMeasDevice", in a fixed order. Its devices report their
// destruction to the host through the record's request function, and one
// of them raises an error from Measure, for the host to catch.
#include <cstring>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtVector.h"

namespace {

class TestMeter : public ZtMeasDevice {
 public:
  explicit TestMeter(const char* name) : mName(name) {}
  ~TestMeter() override {
    if (gApp && gApp->readWrite) gApp->readWrite("TestDeviceDeleted", mName, nullptr, 0);
  }
  void Open() override {}
  void Close() override {}
  Modes GetMode() override { return kEmission; }
  void Measure(ZtVectorData&) override {
    if (std::strcmp(mName, "Test Meter B") == 0) ZT_THROW(ZtErr::MeasureCommunicationError);
  }
  void GetData(ZtVectorData& data) override { data = ZtVector(3, ZtSpace::XYZ, 1.0, 2.0, 3.0); }
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    if (key && std::strcmp(key, "Name") == 0) return ZtMeasDeviceAnswer(mName, out, size);
    if (key && std::strcmp(key, "Log") == 0) {
      ZtDebugWriteImpl(0, in ? in : "");
      return;
    }
    ZtMeasDevice::ReadWrite(key, in, out, size);
  }

 private:
  const char* mName;
};

class TestMeterA : public TestMeter {
 public:
  TestMeterA() : TestMeter("Test Meter A") {}
  static void* New(long) { return static_cast<ZtMeasDevice*>(new TestMeterA()); }
  static void RegisterModule(ZtPluginRegisterFunc f) {
    ZtRegisterModule(f, New, ZtMeasDevice::Delete, "Test Meter A", kZtMeasDeviceCategory);
  }
};

class TestMeterB : public TestMeter {
 public:
  TestMeterB() : TestMeter("Test Meter B") {}
  static void* New(long) { return static_cast<ZtMeasDevice*>(new TestMeterB()); }
  static void RegisterModule(ZtPluginRegisterFunc f) {
    ZtRegisterModule(f, New, ZtMeasDevice::Delete, "Test Meter B", kZtMeasDeviceCategory);
  }
};

}  // namespace

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  TestMeterA::RegisterModule(registerFunc);
  TestMeterB::RegisterModule(registerFunc);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
