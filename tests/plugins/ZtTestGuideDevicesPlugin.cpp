// Devices of the calibration-guide tests, on the device plug-in frame: an
// instrument whose readings can fail (the guide's reopen-and-retry) and
// whose name gives the device manager's TORVIK placement texts; an
// instrument named "eye-one display 2" with its CRT mode; an ambient-light
// meter ("Ambient Test Meter") that answers scripted XYZ; and the recording
// display controllers of ZtTestControllerDoubles.h registered as
// "ZtDDCDevice" and "ZtRKBDevice" (their interface version configurable).
// Each reports what is done to it to the host ("TestEvent",
// "<name>:<event>") and asks the host for its settings ("TestConfig",
// "<name>:<key>"; an empty answer keeps the default).
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtDevices/ZtRKBDevice.h"
#include "ZtMath/ZtVector.h"
#include "ZtTestControllerDoubles.h"

namespace {

void Report(const std::string& name, const std::string& event) {
  if (gApp && gApp->readWrite) gApp->readWrite("TestEvent", (name + ":" + event).c_str(), nullptr, 0);
}

std::string Config(const std::string& name, const char* key, const char* fallback) {
  char out[100] = "";
  if (gApp && gApp->readWrite) gApp->readWrite("TestConfig", (name + ":" + key).c_str(), out, sizeof out);
  return out[0] ? std::string(out) : std::string(fallback);
}

// Reads the patch it is given back as XYZ = RGB / 2.55, so that a test sees
// which colour was measured. "FailMeasures" (default 0): how many readings
// fail, counted over the instrument's life; "FailKind": "39" (default) or
// another error code, or "other" for an exception that is no ZtError.
class GuideMeter : public ZtMeasDevice {
 public:
  explicit GuideMeter(const char* name) : mName(name) {}
  ~GuideMeter() override { Report(mName, "Delete"); }

  // "FailOpen" 1: the instrument cannot be opened.
  void Open() override {
    Report(mName, "Open");
    if (Config(mName, "FailOpen", "0") == "1") ZT_THROW(ZtErr::IOErr);
  }
  void Close() override { Report(mName, "Close"); }
  void SetMode(Modes) override {}
  Modes GetMode() override { return kEmission; }
  void BlackCalibration() override { Report(mName, "Black"); }
  void Measure(ZtVectorData& data) override {
    Report(mName, "Measure");
    const ZtVector patch(data);
    mLast = ZtVector(3, ZtSpace::XYZ, patch[0] / 2.55, patch[1] / 2.55, patch[2] / 2.55);
    if (mReadings++ >= std::atoi(Config(mName, "FailMeasures", "0").c_str())) return;
    const std::string kind = Config(mName, "FailKind", "39");
    if (kind == "other") throw std::runtime_error("cable pulled");
    ZT_THROW(std::atoi(kind.c_str()));
  }
  void GetData(ZtVectorData& data) override { data = mLast; }
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    const std::string k = key ? key : "";
    if (k == "Name") return ZtMeasDeviceAnswer(mName, out, size);
    if (k == "SupportsMode") return ZtMeasDeviceAnswer(in && std::string(in) == "2" ? "1" : "0", out, size);
    if (k == "LastError") return ZtMeasDeviceAnswer("the meter lost its cable", out, size);
    if (k == "CRT-Mode") return ZtMeasDeviceAnswer(Config(mName, "CRT-Mode", "0").c_str(), out, size);
    if (k == "Echo") {
      Report(mName, "Echo=" + std::string(in ? in : ""));
      return ZtMeasDeviceAnswer((std::string("echo ") + (in ? in : "")).c_str(), out, size);
    }
    ZtMeasDevice::ReadWrite(key, in, out, size);
  }

 private:
  const char* mName;
  int mReadings = 0;
  ZtVector mLast = ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
};

// An ambient-light meter: every reading answers the XYZ of its "XYZ" setting
// (three numbers, "nan" allowed; default "0 0 0") and reports the mode it
// was taken in ("Measure <mode>"); its mode starts as emission and each
// change is reported ("SetMode <mode>").
class AmbientMeter : public ZtMeasDevice {
 public:
  void Open() override {}
  void Close() override {}
  void SetMode(Modes mode) override {
    mMode = mode;
    Report(kName, "SetMode " + std::to_string(mode));
  }
  Modes GetMode() override { return mMode; }
  void Measure(ZtVectorData&) override {
    Report(kName, "Measure " + std::to_string(mMode));
    const std::string text = Config(kName, "XYZ", "0 0 0");
    double xyz[3] = {0, 0, 0};
    const char* p = text.c_str();
    for (double& v : xyz) {
      char* end = nullptr;
      v = std::strtod(p, &end);
      p = end;
    }
    mLast = ZtVector(3, ZtSpace::XYZ, xyz[0], xyz[1], xyz[2]);
  }
  void GetData(ZtVectorData& data) override { data = mLast; }
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    const std::string k = key ? key : "";
    if (k == "Name") return ZtMeasDeviceAnswer(kName, out, size);
    if (k == "SupportsMode") return ZtMeasDeviceAnswer("1", out, size);
    ZtMeasDevice::ReadWrite(key, in, out, size);
  }

 private:
  static constexpr const char* kName = "Ambient Test Meter";
  Modes mMode = kEmission;
  ZtVector mLast = ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
};

void* NewTORVIKMeter(long) {
  return static_cast<ZtMeasDevice*>(new GuideMeter("TORVIK Test Meter"));
}
void* NewEyeOneDisplay2(long) {
  return static_cast<ZtMeasDevice*>(new GuideMeter("eye-one display 2"));
}
void* NewAmbientMeter(long) {
  return static_cast<ZtMeasDevice*>(new AmbientMeter());
}

}  // namespace

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, NewTORVIKMeter, ZtMeasDevice::Delete, "TORVIK Test Meter",
                   kZtMeasDeviceCategory);
  ZtRegisterModule(registerFunc, NewEyeOneDisplay2, ZtMeasDevice::Delete, "eye-one display 2",
                   kZtMeasDeviceCategory);
  ZtRegisterModule(registerFunc, NewAmbientMeter, ZtMeasDevice::Delete, "Ambient Test Meter",
                   kZtMeasDeviceCategory);
  using namespace zttestcontrollers;
  ZtRegisterModule(registerFunc, New<ZtDDCDevice, DDCDouble>, Free<ZtDDCDevice>, "ZtDDCDevice",
                   kZtMonitorDeviceCategory);
  ZtRegisterModule(registerFunc, New<ZtRKBDevice, RKBDouble>, Free<ZtRKBDevice>, "ZtRKBDevice",
                   kZtMonitorDeviceCategory);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
