#ifndef TESTS_FUZZ_ZTDDCREPLYFUZZCHECK_H
#define TESTS_FUZZ_ZTDDCREPLYFUZZCHECK_H

// What must hold for any bytes a display answers the DDC/CI controller with;
// shared by the libFuzzer target and the test that runs its seed corpus.
// The input's first byte picks the display's model (none, 2, 3 or 4); the
// rest is cut into replies (a count byte, then that many bytes, at most 38),
// which a simulated bus hands out one per read. The controller reads a VCP
// value, the capability string, its table and matrix, a raw reply and the
// read-backs of a table upload: every reading ends with values or a
// ZtError, never a crash; the capability text has at most 100 fragments of
// 32 bytes; values fit 16 bits.
// Answers an empty text when all holds, else what went wrong.

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ZtI2CBus.h"
#include "ZtCore/ZtError.h"
#include "ZtDDCController.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtEDIDBuilder.h"

namespace zttest {

// A data folder whose simulation describes one display, made once per
// process in the temporary folder and removed when the process ends; the
// display list needs an entry for the simulated bus.
class DDCFuzzSimulation {
 public:
  DDCFuzzSimulation() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zt-ddc-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    mFolder = pattern;
    std::filesystem::create_directories(mFolder + "/data/Zeltra");
    std::ofstream(mFolder + "/data/Zeltra/MonitorSimulation.txt") << "Display0 = A\nA = \n{\n  Name = a\n}\n";
  }
  ~DDCFuzzSimulation() {
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  DDCFuzzSimulation(const DDCFuzzSimulation&) = delete;
  DDCFuzzSimulation& operator=(const DDCFuzzSimulation&) = delete;
  const std::string& Folder() const { return mFolder; }

 private:
  std::string mFolder;
};

inline void UseDDCFuzzSimulation() {
  static const DDCFuzzSimulation simulation;
  setenv("XDG_DATA_HOME", (simulation.Folder() + "/data").c_str(), 1);
  unsetenv("DISPLAY");
}

inline std::string CheckDDCReplies(const uint8_t* data, size_t size) {
  static const char* const kModels[][2] = {
      {"ZTL", "1234"}, {"VNK", "DA52"}, {"NRV", "5623"}, {"LCA", "24C0"}};
  UseDDCFuzzSimulation();
  const ZtSystem::SleepFunc sleep = ZtSystem::SetSleepFunc([](unsigned long) {});
  EDIDBuilder edid;
  const char* const* model = kModels[size > 0 ? data[0] % 4 : 0];
  edid.vendor = model[0];
  edid.product = static_cast<uint16_t>(std::strtoul(model[1], nullptr, 16));
  std::vector<std::vector<uint8_t>> replies;
  for (size_t at = 1; at < size;) {
    const size_t n = std::min<size_t>(data[at] % 39, size - at - 1);
    replies.emplace_back(data + at + 1, data + at + 1 + n);
    at += n + 1;
  }
  const ZtI2CBusOpener previous =
      ZtSetI2CBusOpener([&](int, unsigned long, int, std::unique_ptr<ZtI2CBus>& out) {
        auto bus = std::make_unique<ZtSimulatedI2CBus>(edid.Build());
        for (const auto& r : replies) bus->AddReply(r);
        out = std::move(bus);
        return 0;
      });
  std::string problem;
  {
    ZtDDCController ddc;
    if (ddc.ConnectMonitor(0, 0) != 0) problem = "no connection";
    auto attempt = [](auto&& f) {
      try {
        f();
      } catch (const ZtError&) {
        // A refused reply is an answer too.
      }
    };
    attempt([&] {
      unsigned long current = 0;
      unsigned long maximum = 0;
      ddc.GetVCPFeature(0x10, current, maximum);
      if (current > 0xFFFF || maximum > 0xFFFF) problem = "VCP value beyond 16 bits";
    });
    attempt([&] {
      const std::string text = ddc.GetCapabilityStr();
      if (text.size() > 100 * 32) problem = "capability text too long";
    });
    static char out[40000];
    attempt([&] { ddc.ReadWrite("GetCurves", nullptr, out, sizeof out); });
    attempt([&] { ddc.ReadWrite("GetMatrix", nullptr, out, sizeof out); });
    attempt([&] { ddc.ReadWrite("Send", "6E5180011000 38", out, sizeof out); });
    attempt([&] { ddc.SetRGBCurve(2.2, nullptr); });
  }
  ZtSetI2CBusOpener(previous);
  ZtSystem::SetSleepFunc(sleep);
  return problem;
}

}  // namespace zttest

#endif
