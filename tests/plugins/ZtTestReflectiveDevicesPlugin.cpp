// Scripted reflective instruments for the chart measuring windows' tests, on
// the device plug-in frame, registered under "Konica Minolta FD-7/5",
// "barbieri Spectropad", "datacolor 1005" and "Spyder3Print SR". Each
// measures a perfectly printed chart: a patch's target colour comes back as
// Lab (D50).
//
// Every call is reported to the host ("TestEvent", "<device>:<event>"):
// "Open", "Close", "Mode <n>", "WhiteCalibration", "Measure <v> <v> …"
// (the values "%g", or "Measure" alone for an empty vector), "GetData" and
// "GetData empty" (nothing left), and each command as "<key>" or
// "<key> <argument>".
//
// Answers and faults come from the host's settings ("TestConfig",
// "<device>:<key>"; an empty setting keeps the default):
//   "Answer <key>"   the text a command answers; defaults: "Button" and
//                    "MeasurementReady" "0", "NeedsWhiteCalibration" "0",
//                    "Calibrated" "1", "ScanSupportEnabled" "0";
//   "Fail <call>"    the call throws ZtError of that code after it is
//                    reported: "Open", "WhiteCalibration", "Measure",
//                    "GetData", or "ReadWrite <key>" for one command;
//   "Scan"           the values of the next scan, "L a b" triples separated
//                    by ";"; without it a scan answers the references.
//
// Measuring: `Measure` with a colour in scanning mode (5) hands a reference
// (kept as Lab); in any other mode it measures that spot. `Measure` with an
// empty vector starts a scan: its values are "Scan" or the references
// handed since the last scan, and `GetData` hands them out one per call,
// then empty vectors. "GetStripData" j makes value j of the scan the only
// one the next `GetData` hands out ("datacolor 1005" style); "ClearStripData"
// forgets the scan.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtVector.h"
#include "ZtTestControllerDoubles.h"

namespace {

std::string Values(const ZtVector& v) {
  std::string text;
  for (int i = 0; i < v.GetDim(); ++i) {
    char number[32];
    std::snprintf(number, sizeof number, " %g", v[i]);
    text += number;
  }
  return text;
}

// "L a b; L a b; …" as Lab colours; parts that hold no three numbers are
// left out.
std::vector<ZtVector> ParseScan(const std::string& text) {
  std::vector<ZtVector> values;
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ';')) {
    std::istringstream numbers(part);
    double l = 0.0, a = 0.0, b = 0.0;
    if (numbers >> l >> a >> b) values.emplace_back(3, ZtSpace::Lab, l, a, b);
  }
  return values;
}

class ReflectiveTestInstrument : public ZtMeasDevice {
 public:
  explicit ReflectiveTestInstrument(const char* name) : mName(name) {}

  void Open() override { Call("Open"); }
  void Close() override { Report("Close"); }
  void SetMode(Modes mode) override {
    Report("Mode " + std::to_string(static_cast<int>(mode)));
    mMode = mode;
  }
  Modes GetMode() override { return mMode; }
  void WhiteCalibration() override { Call("WhiteCalibration"); }

  void Measure(ZtVectorData& data) override {
    const ZtVector colour(data);
    Report("Measure" + Values(colour));
    Fail("Measure");
    if (colour.GetDim() == 0) {
      const std::vector<ZtVector> scripted = ParseScan(Config("Scan", ""));
      mScan = scripted.empty() ? mReferences : scripted;
      mReferences.clear();
      mPending.assign(mScan.begin(), mScan.end());
      return;
    }
    const ZtVector lab = ZtColorConversion(ZtSpace::Lab, colour);
    if (mMode == kScanReflectance) {
      mReferences.push_back(lab);
      return;
    }
    mPending.assign(1, lab);
  }

  void GetData(ZtVectorData& data) override {
    if (mPending.empty()) {
      Report("GetData empty");
      data = ZtVector();
      return;
    }
    Call("GetData");
    data = mPending.front();
    mPending.pop_front();
  }

  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    const std::string k = key ? key : "";
    const std::string argument = in ? in : "";
    Report(argument.empty() ? k : k + " " + argument);
    Fail("ReadWrite " + k);
    if (k == "Name") return ZtMeasDeviceAnswer(mName, out, size);
    if (k == "SupportsMode") {
      const bool supported = argument == "1" || argument == "5";
      return ZtMeasDeviceAnswer(supported ? "1" : "0", out, size);
    }
    if (k == "GetStripData") {
      const long j = std::atol(argument.c_str());
      mPending.clear();
      if (j >= 0 && j < static_cast<long>(mScan.size())) mPending.push_back(mScan[static_cast<size_t>(j)]);
      return Answer(k, "", out, size);
    }
    if (k == "ClearStripData") {
      mScan.clear();
      mPending.clear();
      return Answer(k, "", out, size);
    }
    for (const char* zero : {"Button", "MeasurementReady", "NeedsWhiteCalibration", "ScanSupportEnabled"}) {
      if (k == zero) return Answer(k, "0", out, size);
    }
    if (k == "Calibrated") return Answer(k, "1", out, size);
    const std::string scripted = Config("Answer " + k, "");
    if (!scripted.empty()) return Answer(k, "", out, size);
    ZtMeasDevice::ReadWrite(key, in, out, size);
  }

 private:
  void Report(const std::string& event) const { zttestcontrollers::Report(mName, event); }
  std::string Config(const std::string& key, const std::string& fallback) const {
    return zttestcontrollers::Config(mName, key, fallback);
  }
  // Reports the call, then raises its scripted failure.
  void Call(const std::string& call) const {
    Report(call);
    Fail(call);
  }
  void Fail(const std::string& call) const {
    const int code = std::atoi(Config("Fail " + call, "0").c_str());
    if (code != 0) ZT_THROW(code);
  }
  // The scripted answer of a command, or its default; a caller without an
  // out buffer asks for nothing.
  void Answer(const std::string& key, const char* fallback, char* out, long size) const {
    if (!out) return;
    ZtMeasDeviceAnswer(Config("Answer " + key, fallback).c_str(), out, size);
  }

  const char* mName;
  Modes mMode = kSingleReflectance;
  std::vector<ZtVector> mReferences;
  std::vector<ZtVector> mScan;
  std::deque<ZtVector> mPending;
};

template <int kIndex>
struct Maker {
  static const char* name;
  static void* New(long) { return static_cast<ZtMeasDevice*>(new ReflectiveTestInstrument(name)); }
  static void RegisterModule(ZtPluginRegisterFunc f) {
    ZtRegisterModule(f, New, ZtMeasDevice::Delete, name, kZtMeasDeviceCategory);
  }
};

template <>
const char* Maker<0>::name = "Konica Minolta FD-7/5";
template <>
const char* Maker<1>::name = "barbieri Spectropad";
template <>
const char* Maker<2>::name = "datacolor 1005";
template <>
const char* Maker<3>::name = "Spyder3Print SR";

}  // namespace

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  Maker<0>::RegisterModule(registerFunc);
  Maker<1>::RegisterModule(registerFunc);
  Maker<2>::RegisterModule(registerFunc);
  Maker<3>::RegisterModule(registerFunc);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
