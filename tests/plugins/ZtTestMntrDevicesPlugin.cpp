// Instruments for the monitor test window's tests, on the device plug-in
// frame: "Test Ambientless Meter" answers "SupportsMode" 4 with "0"; "Test
// Button Meter" measures ambient light and answers "Button" with "1". Both
// report what is done to them to the host ("TestEvent", "<device>:<event>")
// and read their faults from it ("TestConfig", "<device>:<key>"):
// "FailMeasure" an error code that the next "FailCount" (default 1)
// measurements raise, "FailButton" 1 to make the button query fail.
#include <cmath>
#include <cstdlib>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtVector.h"
#include "ZtTestControllerDoubles.h"

namespace {

enum Kind { kAmbientless, kButton };

// The ambient reading: D65 at 300 lx.
constexpr double kAmbientXYZ[3] = {285.14, 300.0, 326.66};

class MntrTestInstrument : public ZtMeasDevice {
 public:
  MntrTestInstrument(const char* name, Kind kind) : mName(name), mKind(kind) {}

  void Open() override { Report("Open"); }
  void Close() override { Report("Close"); }
  void SetMode(Modes mode) override {
    mMode = mode;
    Report("Mode" + std::to_string(static_cast<int>(mode)));
  }
  Modes GetMode() override { return mMode; }
  void Measure(ZtVectorData& data) override {
    Report("Measure");
    const int code = std::atoi(Config("FailMeasure", "0").c_str());
    if (code != 0 && mFailures < std::atoi(Config("FailCount", "1").c_str())) {
      ++mFailures;
      ZT_THROW(code);
    }
    mLast = ZtVector(data.GetDim(), data.GetType());
    for (int i = 0; i < data.GetDim(); ++i) mLast[i] = static_cast<const ZtVectorData&>(data)(i);
  }
  // Ambient light in mode 4; otherwise the patch through a gamma-2.2 display
  // with a D50 white of 100.
  void GetData(ZtVectorData& data) override {
    if (mMode == kAmbient) {
      data = ZtVector(3, ZtSpace::XYZ, kAmbientXYZ[0], kAmbientXYZ[1], kAmbientXYZ[2]);
      return;
    }
    double level = 1.0;
    if (mLast.GetDim() == 3) level = std::pow((mLast[0] + mLast[1] + mLast[2]) / (3 * 255.0), 2.2);
    data = ZtVector(3, ZtSpace::XYZ, 96.42 * level, 100.0 * level, 82.49 * level);
  }

  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    const std::string k = key ? key : "";
    const std::string value = in ? in : "";
    if (k == "Name") return ZtMeasDeviceAnswer(mName, out, size);
    if (k == "SupportsMode") {
      const bool supported = value == "2" || (value == "4" && mKind == kButton);
      return ZtMeasDeviceAnswer(supported ? "1" : "0", out, size);
    }
    if (k == "Button") {
      if (Config("FailButton", "0") == "1") ZT_THROW(ZtErr::MeasureCommunicationError);
      return ZtMeasDeviceAnswer(mKind == kButton ? "1" : "0", out, size);
    }
    if (k == "SerialNumber") return ZtMeasDeviceAnswer("MT-0042", out, size);
    if (k == "RevisionVersion") return ZtMeasDeviceAnswer("2.1", out, size);
    if (k == "Echo") return ZtMeasDeviceAnswer(("echo:" + value).c_str(), out, size);
    ZtMeasDevice::ReadWrite(key, in, out, size);
  }

 private:
  void Report(const std::string& event) const { zttestcontrollers::Report(mName, event); }
  std::string Config(const char* key, const char* fallback) const {
    return zttestcontrollers::Config(mName, key, fallback);
  }

  const char* mName;
  Kind mKind;
  Modes mMode = kEmission;
  int mFailures = 0;
  ZtVector mLast;
};

template <Kind kind>
struct Maker {
  static const char* name;
  static void* New(long) { return static_cast<ZtMeasDevice*>(new MntrTestInstrument(name, kind)); }
  static void RegisterModule(ZtPluginRegisterFunc f) {
    ZtRegisterModule(f, New, ZtMeasDevice::Delete, name, kZtMeasDeviceCategory);
  }
};

template <>
const char* Maker<kAmbientless>::name = "Test Ambientless Meter";
template <>
const char* Maker<kButton>::name = "Test Button Meter";

}  // namespace

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  Maker<kAmbientless>::RegisterModule(registerFunc);
  Maker<kButton>::RegisterModule(registerFunc);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
