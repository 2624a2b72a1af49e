#ifndef TESTS_MCLIB_MCRECORDINGLIGHTBOX_H
#define TESTS_MCLIB_MCRECORDINGLIGHTBOX_H

// A light box registered in-process for the pages that drive one: it
// records what it is told, answers the interface version of `version` and
// fails its connection check on demand.

#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtJustDevice.h"
#include "ZtTools/ZtModuleMgr.h"

namespace mcrecordinglightbox {

class RecordingBox final : public ZtJustDevice {
 public:
  void Delete() override {
    calls.push_back("Delete");
    delete this;
  }
  long GetAPIVersion() override { return version; }
  void OpenStream() override { calls.push_back("OpenStream"); }
  void CloseStream() override { calls.push_back("CloseStream"); }
  void CheckConnection() override {
    calls.push_back("CheckConnection");
    if (fails) ZT_THROW(ZtErr::IOErr);
  }
  void Test() override {}
  void ReadWrite(const char*, const char*, char*, long) override {}
  void SetBrightness(double first, double second) override {
    calls.push_back("SetBrightness " + std::to_string(first) + " " + std::to_string(second));
    brightness.push_back(first);
  }
  void GetBrightness(double*, double*) override {}
  void SetMode(int mode) override { calls.push_back("SetMode " + std::to_string(mode)); }
  void GetOperationHours(int* first, int* second) override {
    calls.push_back("GetOperationHours");
    *first = 1234;
    *second = 7;
  }

  // Registers the class under the name (category "ZtMonitorDevice") and
  // starts a new record.
  static void Register(const char* name) {
    ZtModuleMgr::Instance()->Register(
        [](long) -> void* { return static_cast<ZtJustDevice*>(new RecordingBox()); },
        [](void* box) { static_cast<ZtJustDevice*>(box)->Delete(); }, name, "ZtMonitorDevice");
    Reset();
  }
  static void Reset() {
    calls.clear();
    brightness.clear();
    version = 2;
    fails = false;
  }

  static inline std::vector<std::string> calls;
  static inline std::vector<double> brightness;
  static inline long version = 2;
  static inline bool fails = false;
};

}  // namespace mcrecordinglightbox

#endif
