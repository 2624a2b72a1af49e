#ifndef TESTS_FUZZ_ZTPULSEWINDOWFUZZCHECK_H
#define TESTS_FUZZ_ZTPULSEWINDOWFUZZCHECK_H

// What must hold for any answers the Pulse gives its chart window; shared
// by the libFuzzer target and the test that runs its seed corpus. The input
// is fields separated by '\n\n': the target definition ("SendTargetDefinition"),
// the stored strips ("Strips"), the stored spots ("Spots"), then one byte of
// settings (bit 0 the ignore flag, bits 1-2 the scan mode 0 to 2, bits 3-5
// how many values a strip holds, bit 6 a horizontally counted chart). One
// heartbeat's step over a chart of 10 patches in strips of 4 ends either
// without error, initialised and not synchronising, with the actual index
// inside the chart, or with "ZtMeasureUnexpectedReply" (a definition without
// its numbers), "ZtNoMeasurementData" (a strip or spot without values) or
// "ZtIndexError" (a spot past the last patch). Answers an empty text when all
// holds, else what went wrong. The chart needs a display: call
// StartPulseWindowDisplays once a monitor simulation is described.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ZtAppClasses/ZtAppMeasPulseReflective.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace zttest {

// Enumerates the displays of the described monitor simulation and gives
// them their profile services.
inline void StartPulseWindowDisplays() {
  ZtGlobalData::SetBool("MonitorSimulation", false);
  ZtMonitorMgr::Instance()->Init();
  ZtInstallICCServices();
}

// A Pulse that answers with the given texts; a read strip hands out its
// values, then empty vectors; a spot is one value.
class ScriptedPulse : public ZtMeasDevice {
 public:
  ScriptedPulse(std::string definition, std::string strips, std::string spots, int stripValues)
      : mDefinition(std::move(definition)),
        mStrips(std::move(strips)),
        mSpots(std::move(spots)),
        mStripValues(stripValues) {}
  void Delete() override {}
  void Open() override {}
  void Close() override {}
  void SetMode(Modes mode) override { mMode = mode; }
  Modes GetMode() override { return mMode; }
  void Measure(ZtVectorData&) override { mLeft = 1; }
  void GetData(ZtVectorData& data) override {
    if (mLeft <= 0) {
      data = ZtVector();
      return;
    }
    --mLeft;
    data = ZtVector(3, ZtSpace::Lab, 50.0, 1.0, 2.0);
  }
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    std::string answer;
    if (std::strcmp(key, "BatteryStatus") == 0) answer = "3";
    if (std::strcmp(key, "SendTargetDefinition") == 0) answer = mDefinition;
    if (std::strcmp(key, "Strips") == 0) answer = mStrips;
    if (std::strcmp(key, "Spots") == 0) answer = mSpots;
    if (std::strcmp(key, "GetStripData") == 0) {
      if (!in) ZT_THROW(ZtErr::ArgErr);
      mLeft = mStripValues;
    }
    if (!out || size < 1) return;
    const size_t length = std::min(answer.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, answer.data(), length);
    out[length] = '\0';
  }

 private:
  std::string mDefinition, mStrips, mSpots;
  int mStripValues;
  int mLeft = 0;
  Modes mMode = kSingleReflectance;
};

inline std::vector<std::string> PulseWindowFields(const std::string& bytes) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (fields.size() < 3) {
    const size_t stop = bytes.find("\n\n", start);
    if (stop == std::string::npos) break;
    fields.push_back(bytes.substr(start, stop - start));
    start = stop + 2;
  }
  const std::string rest = start <= bytes.size() ? bytes.substr(start) : std::string();
  while (fields.size() < 3) fields.push_back(std::string());
  fields.push_back(rest);
  return fields;
}

inline std::string CheckPulseWindow(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields =
      PulseWindowFields(std::string(reinterpret_cast<const char*>(data), size));
  const unsigned settings = fields[3].empty() ? 0u : static_cast<unsigned char>(fields[3][0]);
  const bool ignore = (settings & 1u) != 0;
  const int mode = static_cast<int>((settings >> 1) & 3u) % 3;
  const int stripValues = static_cast<int>((settings >> 3) & 7u);
  const int stripSize = (settings & 64u) != 0 ? -4 : 4;
  constexpr int kPatches = 10;

  ScriptedPulse pulse(fields[0], fields[1], fields[2], stripValues);
  auto* window = new ZtAppMeasPulseReflective();
  std::string problem;
  try {
    window->Init(&pulse);
    ZtMatrix chart(3, kPatches, ZtSpace::Lab);
    for (int c = 0; c < kPatches; ++c) {
      chart(0, c) = 10.0 * c;
      chart(1, c) = 0.0;
      chart(2, c) = 0.0;
    }
    window->SetColors(chart, stripSize, ZtMatrix());
    if (!ignore) window->DoMessage(ZtMessage(ZtMeasureWinIgnoreTID, window->GetRefID(), 0, ZtString(), 0));
    window->SetMode(static_cast<ReflectiveScanModes>(mode));
    try {
      window->QueryDevice();
      if (!window->IsInitialised() || window->IsSyncing()) problem = "flags after a step";
      const int index = window->GetActIndex();
      if (mode == kMeasureModeScanRow && (index < 0 || index >= kPatches))
        problem = "index outside the chart";
    } catch (const ZtError& e) {
      const unsigned long code = e.GetErr();
      if (code != ZtErr::MeasureUnexpectedReply && code != ZtErr::NoMeasurementData &&
          code != ZtErr::IndexError)
        problem = std::string("unexpected error ") + e.GetErrName();
    }
  } catch (const ZtError& e) {
    problem = std::string("set-up failed: ") + e.GetErrName();
  }
  window->Delete();
  return problem;
}

}  // namespace zttest

#endif
