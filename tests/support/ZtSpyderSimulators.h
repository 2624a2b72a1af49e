/*
 * Lets code that calls through either vendor table run without a device. Constructing a simulator
 * stores its address in a pointer kept per simulator type, fills a call table with lambdas that
 * find the object through that pointer, and installs the table; the destructor undoes this in
 * reverse order. Apart from the detailed-error query, an entry logs itself, writes its outputs if
 * it has any, and takes its result last, so a scripted failure still leaves outputs written.
 * Queues and values are set before the calls they should affect.
 */
#ifndef TESTS_SUPPORT_ZTSPYDERSIMULATORS_H
#define TESTS_SUPPORT_ZTSPYDERSIMULATORS_H

// The Spyder 2 and Spyder 4 behind the vendor-SDK layer's call tables
// (ZtSpyderSDK.h, ZtDccmtrSDK.h), installed in-process for one scope. Each
// logs the calls made ("CV_GetXYZ 60", "DC_SetLED 2 0" …) and answers
// results from a queue (1, success, when it is empty).

#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ZtDccmtrSDK.h"
#include "ZtSpyderSDK.h"
#include "support/ZtVendorSDKSimulators.h"

namespace zttest {

// Results by call name, in turn; 1 once a call's queue is empty.
class ScriptedResults {
 public:
  // With results["CV_Startup"] = {0, 5}, three calls answer 0, 5 and then 1. A name never scripted
  // gets an empty queue here and answers 1 as well.
  int Next(const std::string& call) {
    std::deque<int>& queue = results[call];
    if (queue.empty()) return 1;
    const int result = queue.front();
    queue.pop_front();
    return result;
  }
  // Matches whole log entries, arguments included: "CV_GetXYZ 60" is counted, "CV_GetXYZ" alone
  // finds nothing.
  int Count(const std::string& entry) const {
    int n = 0;
    for (const std::string& e : log) n += e == entry;
    return n;
  }
  // The readings of the XYZ calls in turn (thousandths); xyz once empty.
  std::array<int, 3> NextReading() {
    if (readings.empty()) return xyz;
    const std::array<int, 3> reading = readings.front();
    readings.pop_front();
    return reading;
  }

  // Keys are bare call names without arguments, except for DC_WriteAmbientLightControlRegVal,
  // whose key ends in the value written.
  std::map<std::string, std::deque<int>> results;
  std::vector<std::string> log;
  std::array<int, 3> xyz = {10000, 20000, 40000};
  std::deque<std::array<int, 3>> readings;
};

class SimulatedSpyder2 : public ScriptedResults {
 public:
  SimulatedSpyder2() {
    // The lambdas capture nothing, so this pointer is their only way to the object. Keep one
    // simulator of a type alive at a time: a second takes the pointer over, and whichever is
    // destroyed first clears it.
    SimulatorOf<SimulatedSpyder2>() = this;
    mCalls.CV_Startup = [](void* info) {
      Sim().log.push_back("CV_Startup");
      std::memset(info, 0x5A, 12);
      return Sim().Next("CV_Startup");
    };
    mCalls.CV_Shutdown = [] {
      Sim().log.push_back("CV_Shutdown");
      return Sim().Next("CV_Shutdown");
    };
    mCalls.CV_GetRefreshRate = [](float* rate) {
      Sim().log.push_back("CV_GetRefreshRate");
      *rate = Sim().refreshRate;
      return Sim().Next("CV_GetRefreshRate");
    };
    mCalls.CV_UseCalibration = [](int type) {
      Sim().log.push_back("CV_UseCalibration " + std::to_string(type));
      return Sim().Next("CV_UseCalibration");
    };
    mCalls.CV_GetXYZ = [](unsigned short time, int* X, int* Y, int* Z) {
      Sim().log.push_back("CV_GetXYZ " + std::to_string(time));
      // Taken whatever the result will be, so a scripted failure uses up a reading too.
      const std::array<int, 3> reading = Sim().NextReading();
      *X = reading[0], *Y = reading[1], *Z = reading[2];
      return Sim().Next("CV_GetXYZ");
    };
    ZtSpyderInstallCalls(&mCalls);
  }
  ~SimulatedSpyder2() {
    // The table goes first, so that no call can reach a lambda once the pointer is null.
    ZtSpyderInstallCalls(nullptr);
    SimulatorOf<SimulatedSpyder2>() = nullptr;
  }
  // A copy's destructor would uninstall the table while the original is still in use.
  SimulatedSpyder2(const SimulatedSpyder2&) = delete;
  SimulatedSpyder2& operator=(const SimulatedSpyder2&) = delete;

  float refreshRate = 60000;  // thousandths of a hertz

 private:
  static SimulatedSpyder2& Sim() { return *SimulatorOf<SimulatedSpyder2>(); }
  ZtSpyderCalls mCalls;
};

class SimulatedSpyder4 : public ScriptedResults {
 public:
  SimulatedSpyder4() {
    SimulatorOf<SimulatedSpyder4>() = this;
    mCalls.DC_Startup = [](void* info, int size) {
      Sim().log.push_back("DC_Startup " + std::to_string(size));
      // The size is only logged; 12 bytes are written whatever it says, so the caller's buffer
      // must hold that many.
      std::memcpy(info, Sim().info, 12);
      return Sim().Next("DC_Startup");
    };
    mCalls.DC_Shutdown = [] {
      Sim().log.push_back("DC_Shutdown");
      return Sim().Next("DC_Shutdown");
    };
    mCalls.DC_UseCalibration = [](int number) {
      Sim().log.push_back("DC_UseCalibration " + std::to_string(number));
      return Sim().Next("DC_UseCalibration");
    };
    mCalls.DC_GetXYZ = [](unsigned short time, int* X, int* Y, int* Z) {
      Sim().log.push_back("DC_GetXYZ " + std::to_string(time));
      const std::array<int, 3> reading = Sim().NextReading();
      *X = reading[0], *Y = reading[1], *Z = reading[2];
      return Sim().Next("DC_GetXYZ");
    };
    mCalls.DC_WriteAmbientLightControlRegVal = [](int value) {
      Sim().log.push_back("DC_WriteAmbientLightControlRegVal " + std::to_string(value));
      // The value is part of the key, so one register value can be made to fail while others
      // succeed.
      return Sim().Next("DC_WriteAmbientLightControlRegVal " + std::to_string(value));
    };
    mCalls.DC_ReadAmbientLightLevel = [](unsigned short* lux) {
      Sim().log.push_back("DC_ReadAmbientLightLevel");
      *lux = Sim().lux;
      return Sim().Next("DC_ReadAmbientLightLevel");
    };
    mCalls.DC_SetLED = [](int mode, unsigned short value) {
      Sim().log.push_back("DC_SetLED " + std::to_string(mode) + " " + std::to_string(value));
      return Sim().Next("DC_SetLED");
    };
    // Neither logged nor queued: it answers the two fields as they stand, on every call.
    mCalls.DC_GetDetailedError = [](unsigned char* sysErr) {
      *sysErr = Sim().sysErr;
      return Sim().detailedError;
    };
    ZtDccmtrInstallCalls(&mCalls);
  }
  ~SimulatedSpyder4() {
    ZtDccmtrInstallCalls(nullptr);
    SimulatorOf<SimulatedSpyder4>() = nullptr;
  }
  SimulatedSpyder4(const SimulatedSpyder4&) = delete;
  SimulatedSpyder4& operator=(const SimulatedSpyder4&) = delete;

  // Bytes 4 to 11: the serial number.
  unsigned char info[12] = {1, 2, 3, 4, 'S', '4', '-', '0', '0', '4', '2', 0};
  unsigned short lux = 0;
  int detailedError = 0;
  unsigned char sysErr = 0;

 private:
  static SimulatedSpyder4& Sim() { return *SimulatorOf<SimulatedSpyder4>(); }
  ZtDccmtrCalls mCalls;
};

}  // namespace zttest

#endif
