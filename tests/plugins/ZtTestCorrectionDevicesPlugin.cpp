// Instruments for the device-manager tests, on the device plug-in frame: a
// luminance-only meter, a meter that needs both calibrations, two with
// internal corrections (one answering indexes, one names) and one whose Open
// fails. Each reports what is done to it to the host through the record's
// request function ("TestEvent", "<device>:<event>") and asks the host for
// its settings ("TestConfig", "<device>:<key>"; an empty answer keeps the
// default).
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtVector.h"

namespace {

// One instrument class plays five devices: the kind given to its constructor selects its ReadWrite
// answers, the values GetData returns and whether Open throws. RegisterModules hands the host one
// create function per Maker specialisation, and the host then drives each instance through the
// ZtMeasDevice interface. Events and settings both pass through gApp; without it, events are
// dropped and settings take their fallbacks.
enum Kind { kLumimeter, kCalibrating, kIndexedCorrections, kNamedCorrections, kBroken };

class TestInstrument : public ZtMeasDevice {
 public:
  TestInstrument(const char* name, Kind kind) : mName(name), mKind(kind) {}
  ~TestInstrument() override { Report("Delete"); }

  void Open() override {
    Report("Open");
    // The event goes out before the throw, so the host also sees failed attempts. The code is
    // asked for on every Open: an empty answer throws 43, text without a number throws 0.
    if (mKind == kBroken) {
      const int code = std::atoi(Config("OpenError", "43").c_str());
      if (code == ZtErr::UnexpectedErr) ZT_THROW_MSG(code, "Instrument unplugged");
      ZT_THROW(code);
    }
  }
  void Close() override { Report("Close"); }
  void SetMode(Modes mode) override { Report("Mode" + std::to_string(static_cast<int>(mode))); }
  Modes GetMode() override { return kEmission; }
  void BlackCalibration() override {
    Report("Black");
    if (Config("FailBlack", "0") == "1") ZT_THROW(ZtErr::MeasureCommunicationError);
  }
  void WhiteCalibration() override { Report("White"); }
  void Measure(ZtVectorData&) override { Report("Measure"); }
  void GetData(ZtVectorData& data) override {
    if (mKind == kLumimeter) {
      // Only Y is set, which is all a luminance-only meter can know. The values are fixed and do
      // not depend on a preceding Measure.
      data = ZtVector(3, ZtSpace::XYZ, 0.0, 40.0, 0.0);
    } else {
      data = ZtVector(3, ZtSpace::XYZ, 50.0, 60.0, 70.0);
    }
  }

  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    // A null key becomes an empty string, matches no branch and ends in the base class.
    const std::string k = key ? key : "";
    const bool internal = mKind == kIndexedCorrections || mKind == kNamedCorrections;
    if (k == "Name") return Answer(mName, out, size);
    if (k == "SupportsMode") return Answer(Supports(in) ? "1" : "0", out, size);
    if (k == "Lumimeter") return Answer(mKind == kLumimeter ? "1" : "0", out, size);
    if (k == "NeedsBlackCalibration" || k == "NeedsWhiteCalibration")
      return Answer(mKind == kCalibrating ? "1" : "0", out, size);
    if (k == "Calibrated") return Answer(Config("Calibrated", "0"), out, size);
    if (k == "SupportsDeviceCalibrations") return Answer(internal ? "1" : "0", out, size);
    // The names form one tab-separated string. For kinds without internal corrections the
    // condition fails and the key falls through to the base class.
    if (k == "GetDeviceCalibrationNames" && internal) return Answer("Factory\tCCFL\tLED", out, size);
    if (k == "GetDeviceCalibration" && internal)
      return Answer(Config("Current", mKind == kIndexedCorrections ? "1" : "LED"), out, size);
    // The choice is reported but not stored, so GetDeviceCalibration still answers the "Current"
    // setting afterwards.
    if (k == "SetDeviceCalibration") return Report("SetDeviceCalibration=" + std::string(in ? in : ""));
    if (k == "SupportsMeasurementConditions") return Answer(mKind == kCalibrating ? "1" : "0", out, size);
    if (k == "GetMeasurementConditionNames") return Answer("M0\tM1\tM2", out, size);
    if (k == "GetMeasurementCondition")
      return Answer(mKind == kCalibrating ? std::to_string(mCondition) : std::string(), out, size);
    if (k == "SetMeasurementCondition") {
      // Null or non-numeric input selects condition 0. Every kind stores the value, but only
      // kCalibrating reads it back.
      mCondition = std::atoi(in ? in : "0");
      return Report("Condition=" + std::to_string(mCondition));
    }
    if (k == "SerialNumber") return Answer("SN-" + std::string(mName), out, size);
    if (k == "GetFilter") return Answer("UV", out, size);
    ZtMeasDevice::ReadWrite(key, in, out, size);
  }

 private:
  // A substring test: with "Modes" set to "24", the modes "2", "4" and "24" are all supported.
  // Null and empty modes are refused first, because find would match an empty string.
  bool Supports(const char* mode) const {
    const std::string modes = Config("Modes", "2");
    return mode && *mode && modes.find(mode) != std::string::npos;
  }
  void Answer(const std::string& text, char* out, long size) { ZtMeasDeviceAnswer(text.c_str(), out, size); }
  void Report(const std::string& event) const {
    if (gApp && gApp->readWrite)
      gApp->readWrite("TestEvent", (std::string(mName) + ":" + event).c_str(), nullptr, 0);
  }
  std::string Config(const char* key, const char* fallback) const {
    // Starts empty so that a host that writes nothing counts as an empty answer and yields the
    // fallback.
    char out[100] = "";
    if (gApp && gApp->readWrite)
      gApp->readWrite("TestConfig", (std::string(mName) + ":" + key).c_str(), out, sizeof out);
    return out[0] ? std::string(out) : std::string(fallback);
  }

  // Not copied, so the text must outlive the instrument; the Maker names are string literals.
  const char* mName;
  Kind mKind;
  int mCondition = 1;
};

// A create function receives only a long, so the kind is a template argument and each kind gets
// its own New.
template <Kind kind>
struct Maker {
  static const char* name;
  // The cast comes before the conversion to void*, so the pointer can be turned back into a
  // ZtMeasDevice*.
  static void* New(long) { return static_cast<ZtMeasDevice*>(new TestInstrument(name, kind)); }
  static void RegisterModule(ZtPluginRegisterFunc f) {
    ZtRegisterModule(f, New, ZtMeasDevice::Delete, name, kZtMeasDeviceCategory);
  }
};

// The specialisations must stand before RegisterModules, whose use of Maker would otherwise
// instantiate the generic name.
template <>
const char* Maker<kLumimeter>::name = "Test Lumimeter";
template <>
const char* Maker<kCalibrating>::name = "Test Calibrating Meter";
template <>
const char* Maker<kIndexedCorrections>::name = "Spyder 4";
template <>
const char* Maker<kNamedCorrections>::name = "eye-one display 3";
template <>
const char* Maker<kBroken>::name = "Test Broken Meter";

}  // namespace

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  Maker<kLumimeter>::RegisterModule(registerFunc);
  Maker<kCalibrating>::RegisterModule(registerFunc);
  Maker<kIndexedCorrections>::RegisterModule(registerFunc);
  Maker<kNamedCorrections>::RegisterModule(registerFunc);
  Maker<kBroken>::RegisterModule(registerFunc);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
