// Devices of the calibration-guide tests, on the device plug-in frame: an
// instrument whose readings can fail (the guide's reopen-and-retry) and
// whose name gives the device manager's TORVIK placement texts; an
// instrument named "eye-one display 2" with its CRT mode; an ambient-light
// meter ("Ambient Test Meter") that answers scripted XYZ; and display
// controllers registered as "ZtDDCDevice" and "ZtRKBDevice" that answer a
// configurable interface version. Each reports what is done to it to the
// host ("TestEvent", "<name>:<event>") and asks the host for its settings
// ("TestConfig", "<name>:<key>"; an empty answer keeps the default).
// instrument named "eye-one display 2" with its CRT mode; and the recording
// display controllers of ZtTestControllerDoubles.h registered as
// "ZtDDCDevice" and "ZtRKBDevice" (their interface version configurable).
// Each reports what is done to it to the host ("TestEvent",
// "<name>:<event>") and asks the host for its settings ("TestConfig",
// "<name>:<key>"; an empty answer keeps the default).
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ZtAppClasses/ZtApplicationStruct.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtExport.h"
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

// A controller of interface Interface that answers the version of its
// "Version" setting.
template <class Interface>
class TestController final : public Interface {
 public:
  explicit TestController(const char* name) : mName(name) { Report(mName, "Create"); }
  void Delete() override {
    Report(mName, "Delete");
    delete this;
  }
  int GetAPIVersion() override {
    return std::atoi(Config(mName, "Version", std::to_string(Interface::kAPIVersion).c_str()).c_str());
  }

 private:
  ~TestController() = default;
  const char* mName;
};

// The DDC/CI controller: every operation of its interface reports its name
// (with its arguments where it has some) and answers a neutral value; the
// version comes from the "Version" setting.
class TestDDCController final : public ZtDDCDevice {
 public:
  TestDDCController() { Report(kName, "Create"); }
  void Delete() override {
    Report(kName, "Delete");
    delete this;
  }
  int GetAPIVersion() override {
    return std::atoi(Config(kName, "Version", std::to_string(kAPIVersion).c_str()).c_str());
  }
  int ConnectMonitor(int port, int bus) override {
    Report(kName, "ConnectMonitor " + std::to_string(port) + " " + std::to_string(bus));
    return 0;
  }
  void Disconnect() override { Report(kName, "Disconnect"); }
  bool IsConnected() override { return Record("IsConnected", true); }
  long ReadEDID(unsigned char*) override { return Record("ReadEDID", 0L); }
  long InputSource() override { return Record("InputSource", 1L); }
  double GetBrightness() override { return Record("GetBrightness", 1.0); }
  double GetContrast() override { return Record("GetContrast", 0.5); }
  double GetRedGain() override { return Record("GetRedGain", 1.0); }
  double GetBlueGain() override { return Record("GetBlueGain", 1.0); }
  double GetGreenGain() override { return Record("GetGreenGain", 1.0); }
  void SetBrightness(double v) override { Report(kName, "SetBrightness " + std::to_string(v)); }
  void SetContrast(double v) override { Report(kName, "SetContrast " + std::to_string(v)); }
  void SetRedGain(double v) override { Report(kName, "SetRedGain " + std::to_string(v)); }
  void SetGreenGain(double v) override { Report(kName, "SetGreenGain " + std::to_string(v)); }
  void SetBlueGain(double v) override { Report(kName, "SetBlueGain " + std::to_string(v)); }
  bool SupportsGains() override { return Record("SupportsGains", true); }
  bool SupportsCurves(unsigned long) override { return Record("SupportsCurves", false); }
  void SetRGBCurve(double gamma, ZtProgress*) override {
    Report(kName, "SetRGBCurve " + std::to_string(gamma));
  }
  void SetRGBCalibration(ZtTrafo&, ZtProgress*) override { Report(kName, "SetRGBCalibration"); }
  void InitCalibrationMode(double b, ZtProgress*) override {
    Report(kName, "InitCalibrationMode " + std::to_string(b));
  }
  unsigned long GetVendorProductID() override { return Record("GetVendorProductID", 0UL); }
  const char* GetName() override { return Record("GetName", "Test Display"); }
  const char* GetSerial() override { return Record("GetSerial", "0"); }
  const char* GetCapabilityStr() override { return Record("GetCapabilityStr", ""); }
  void Test() override { Report(kName, "Test"); }
  void GetVCPFeature(unsigned char code, unsigned long& current, unsigned long& maximum) override {
    Report(kName, "GetVCPFeature " + std::to_string(code));
    current = 0;
    maximum = 0;
  }
  void SetVCPFeature(unsigned char code, unsigned long value, long, bool) override {
    Report(kName, "SetVCPFeature " + std::to_string(code) + " " + std::to_string(value));
  }
  char* ReadWrite(const char* key, const char*, char* out, long) override {
    Report(kName, std::string("ReadWrite ") + (key ? key : ""));
    return out;
  }
  void SetRGBCalibrationSorn(ZtTrafo&, ZtProgress*) override { Report(kName, "SetRGBCalibrationSorn"); }
  void SetRGBCalibrationTrq(ZtTrafo&, ZtProgress*) override { Report(kName, "SetRGBCalibrationTrq"); }
  void SetRGBCalibrationLacie(ZtTrafo&, ZtProgress*) override { Report(kName, "SetRGBCalibrationLacie"); }
  long GetMaxPorts() override { return Record("GetMaxPorts", 12L); }

 private:
  ~TestDDCController() override = default;
  template <class T>
  T Record(const char* event, T answer) {
    Report(kName, event);
    return answer;
  }
  static constexpr const char* kName = "ZtDDCDevice";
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
void* NewDDC(long) {
  return static_cast<ZtDDCDevice*>(new TestDDCController());
}
void* NewRKB(long) {
  return static_cast<ZtRKBDevice*>(new TestController<ZtRKBDevice>("ZtRKBDevice"));
}
void DeleteDDC(void* controller) {
  if (controller) static_cast<ZtDDCDevice*>(controller)->Delete();
}
void DeleteRKB(void* controller) {
  if (controller) static_cast<ZtRKBDevice*>(controller)->Delete();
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
  ZtRegisterModule(registerFunc, NewDDC, DeleteDDC, "ZtDDCDevice", "ZtMonitorDevice");
  ZtRegisterModule(registerFunc, NewRKB, DeleteRKB, "ZtRKBDevice", "ZtMonitorDevice");
  using namespace zttestcontrollers;
  ZtRegisterModule(registerFunc, New<ZtDDCDevice, DDCDouble>, Free<ZtDDCDevice>, "ZtDDCDevice",
                   kZtMonitorDeviceCategory);
  ZtRegisterModule(registerFunc, New<ZtRKBDevice, RKBDouble>, Free<ZtRKBDevice>, "ZtRKBDevice",
                   kZtMonitorDeviceCategory);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
