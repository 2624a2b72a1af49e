/*
 * Stands in for measuring instruments by answering the calls that would go to their vendor
 * libraries. Constructing a simulator fills a table of functions and installs it. Those functions
 * find the object through SimulatorOf, note calls in counters or logs, and answer from public
 * fields that a test may set before or between calls. The eye-one and ColorMunki simulators take
 * their options, logs and scripted results from ScriptedOptions. The XDS simulator looks up
 * replies by command text and also sends events the other way from a thread of its own, so it
 * alone carries a mutex.
 */
#ifndef TESTS_SUPPORT_ZTVENDORSDKSIMULATORS_H
#define TESTS_SUPPORT_ZTVENDORSDKSIMULATORS_H

// Simulated instruments behind the vendor-SDK layer's call tables
// (Source/ZtDevices/Plugins/ZtVendorSDK), installed in-process for one
// scope: an i1Display 3, an eye-one, a ColorMunki with the device centre,
// and the XDS framework with a DTP94 or Pulse behind it. Each records the
// calls made and fails on demand. One of each kind at a time.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ZtMunkiSDK.h"
#include "ZtXdsFramework.h"
#include "Zti1CSDK.h"
#include "Zti1d3SDK.h"

namespace zttest {

// The instance a simulator's static functions reach.
template <class T>
T*& SimulatorOf() {
  // One pointer for each simulator type, so an eye-one and a ColorMunki can live side by side,
  // while a second object of the same type would take over the first one's calls. It is returned
  // by reference because constructors and destructors assign to it.
  static T* current = nullptr;
  return current;
}

// --- i1Display 3 ----------------------------------------------------------------------------

class Simulatedi1d3 {
 public:
  // One calibration as a test describes it. Build turns it into the SDK's record, which points
  // into name instead of holding its own text.
  struct Entry {
    int kind;
    std::string name;
    unsigned short technology;
  };

  Simulatedi1d3() {
    // Set before the table is installed, since Sim() dereferences this pointer without a check.
    // The lambdas capture nothing and have no other way to their object.
    SimulatorOf<Simulatedi1d3>() = this;
    // The comma counts the call and then yields 0 as the result; the short lambdas below use the
    // same form.
    mCalls.i1d3Initialize = [] { return ++Sim().initialized, 0; };
    mCalls.i1d3Destroy = [] { return ++Sim().destroyed, 0; };
    mCalls.i1d3GetDeviceHandle = [](unsigned int, i1d3Handle* handle) {
      *handle = Sim().present ? static_cast<void*>(&Sim()) : nullptr;
      return Sim().present ? 0 : 1;
    };
    mCalls.i1d3DeviceOpen = [](i1d3Handle handle) {
      if (!handle) return 2;
      // Counted before the status is returned, so a refused open counts too, while a null handle
      // does not.
      ++Sim().opens;
      return Sim().openStatus;
    };
    mCalls.i1d3DeviceClose = [](i1d3Handle) { return ++Sim().closes, 0; };
    mCalls.i1d3SetSupportFilePath = [](i1d3Handle, const char* folder) {
      return Sim().supportPath = folder, 0;
    };
    mCalls.i1d3GetCalibrationList = [](i1d3Handle, int* count, i1d3CALIBRATION_ENTRY*** list) {
      ++Sim().listFetches;
      // The records must match entries before their pointers are handed out. The list is filled in
      // even when listStatus reports a failure.
      Sim().Build();
      *count = static_cast<int>(Sim().mPointers.size());
      *list = Sim().mPointers.data();
      return Sim().listStatus;
    };
    mCalls.i1d3GetCalibration = [](i1d3Handle, i1d3CALIBRATION_ENTRY** entry) {
      // Needed here as well, because a caller may ask for the current calibration before it has
      // fetched the list, and current indexes mPointers.
      Sim().Build();
      *entry = Sim().current >= 0 ? Sim().mPointers[static_cast<size_t>(Sim().current)] : nullptr;
      return Sim().getStatus;
    };
    mCalls.i1d3SetCalibration = [](i1d3Handle, i1d3CALIBRATION_ENTRY* entry) {
      // The entry is recognised by its address, so it has to be a pointer obtained from the list
      // or from i1d3GetCalibration. With a non-zero setStatus the loop changes nothing and the
      // earlier selection stays.
      for (size_t i = 0; i < Sim().mPointers.size(); ++i) {
        if (Sim().mPointers[i] == entry && Sim().setStatus == 0) Sim().current = static_cast<int>(i);
      }
      return Sim().setStatus;
    };
    mCalls.i1d3GetSerialNumber = [](i1d3Handle, char* text) {
      // Writes at most 21 characters and the terminator, so the caller's buffer needs room for 22
      // bytes. The default serial has exactly 21 characters and just fits; a longer one is cut.
      std::snprintf(text, 22, "%s", Sim().serial.c_str());
      return 0;
    };
    mCalls.i1d3ReadDiffuserPosition = [](i1d3Handle, unsigned char* position) {
      *position = Sim().diffuser;
      return Sim().diffuserStatus;
    };
    mCalls.i1d3MeasureXYZ = [](i1d3Handle, double xyz[3]) {
      ++Sim().measurements;
      // The values are written whatever measureStatus says, so a test can tell whether its caller
      // looks at the status before using them.
      for (int i = 0; i < 3; ++i) xyz[i] = Sim().xyz[i];
      return Sim().measureStatus;
    };
    mCalls.i1d3MeasureAmbient = [](i1d3Handle, double Yxy[3]) {
      ++Sim().measurements;
      for (int i = 0; i < 3; ++i) Yxy[i] = Sim().Yxy[i];
      return Sim().measureStatus;
    };
    Zti1d3InstallCalls(&mCalls);
  }
  ~Simulatedi1d3() {
    // The table is withdrawn before the instance pointer is cleared, the reverse of construction,
    // so no installed function is left with a null Sim().
    Zti1d3InstallCalls(nullptr);
    SimulatorOf<Simulatedi1d3>() = nullptr;
  }
  // A copy would not be the object that SimulatorOf and the installed table point to.
  Simulatedi1d3(const Simulatedi1d3&) = delete;
  Simulatedi1d3& operator=(const Simulatedi1d3&) = delete;

  bool present = true;
  // Results the matching calls return, 0 being success; each stays in force until the test changes
  // it.
  int openStatus = 0, listStatus = 0, getStatus = 0, setStatus = 0, diffuserStatus = 0, measureStatus = 0;
  std::vector<Entry> entries;
  // Index into entries of the selected calibration; -1 means none, and i1d3GetCalibration then
  // gives a null entry.
  int current = -1;
  std::string serial = "I1D3-0000012345678901";
  unsigned char diffuser = 0;
  double xyz[3] = {0, 0, 0};
  double Yxy[3] = {0, 0, 0};
  int initialized = 0, destroyed = 0, opens = 0, closes = 0, listFetches = 0, measurements = 0;
  std::string supportPath;

 private:
  static Simulatedi1d3& Sim() { return *SimulatorOf<Simulatedi1d3>(); }
  // The SDK's records of the entries; rebuilt only when the entries grew.
  void Build() {
    // Keeping the records while the count is unchanged keeps the pointers a caller holds from an
    // earlier fetch valid. Only the count is compared, so after a change to an entry in place the
    // records are not rebuilt.
    if (mRecords.size() == entries.size()) return;
    mRecords.clear();
    mPointers.clear();
    // The record borrows the name's characters from entries, so that string must stay as it is for
    // as long as the record is used.
    for (const Entry& e : entries) mRecords.push_back({e.kind, e.name.c_str(), e.technology});
    for (i1d3CALIBRATION_ENTRY& r : mRecords) mPointers.push_back(&r);
  }

  Zti1d3Calls mCalls;
  // A deque, because adding at its end never moves the elements already there, and mPointers holds
  // their addresses.
  std::deque<i1d3CALIBRATION_ENTRY> mRecords;
  std::vector<i1d3CALIBRATION_ENTRY*> mPointers;
};

// What the option-driven frameworks (eye-one, ColorMunki) share: named
// options, a log of what was set and called, options that fail on demand
// and calibration results in turn.
class ScriptedOptions {
 public:
  // Logs the attempt first, then looks for a scripted failure. With failingOptions["A=1"] = 5,
  // setting A to 1 logs "A=1", returns 5 and leaves the former value of A in options.
  int SetOption(const char* name, const char* value) {
    log.push_back(std::string(name) + "=" + value);
    const auto failing = failingOptions.find(std::string(name) + "=" + value);
    if (failing != failingOptions.end()) return failing->second;
    options[name] = value;
    return 0;
  }
  // Null for an option that was never set. Otherwise the pointer refers to the text stored in
  // options and holds only until that option is changed or removed.
  const char* GetOption(const char* name) const {
    const auto found = options.find(name);
    return found == options.end() ? nullptr : found->second.c_str();
  }
  // Logged with the measurement mode it calibrates.
  int Calibrate() {
    // With no mode set the entry reads just "Calibrate:".
    log.push_back("Calibrate:" + options["MeasurementMode"]);
    return Next(calibrationResults);
  }
  int Trigger() {
    log.push_back("Trigger");
    return Next(triggerResults);
  }
  // How often an entry ("MeasurementMode=SingleEmission", "Calibrate:<mode>",
  // "Trigger") is in the log.
  int Count(const std::string& entry) const {
    int n = 0;
    // Only whole entries count: the comparison gives 1 or 0, so "Calibrate:" does not match
    // "Calibrate:SingleEmission".
    for (const std::string& e : log) n += e == entry;
    return n;
  }

  // Returned as it stands by the IsConnected calls. It starts at 0, so a test sets it to have an
  // instrument there.
  int connected = 0;
  // A test may fill this directly to give starting values, which then do not appear in the log.
  std::map<std::string, std::string> options;
  // "name=value" → the result of setting it.
  std::map<std::string, int> failingOptions;
  // Used up from the front, one result for each call.
  std::deque<int> calibrationResults;
  std::deque<int> triggerResults;
  std::vector<std::string> log;

 private:
  // With {3, 0} queued the first call returns 3 and the second 0; once the queue is empty every
  // further call returns 0, so a test scripts only the results it cares about.
  static int Next(std::deque<int>& results) {
    if (results.empty()) return 0;
    const int result = results.front();
    results.pop_front();
    return result;
  }
};

// --- eye-one -----------------------------------------------------------------------------

class Simulatedi1C : public ScriptedOptions {
 public:
  Simulatedi1C() {
    SimulatorOf<Simulatedi1C>() = this;
    mCalls.I1_IsConnected = [] { return Sim().connected; };
    mCalls.I1_GetOption = [](const char* name) { return Sim().GetOption(name); };
    mCalls.I1_SetOption = [](const char* name, const char* value) { return Sim().SetOption(name, value); };
    mCalls.I1_Calibrate = [] { return Sim().Calibrate(); };
    mCalls.I1_TriggerMeasurement = [] { return Sim().Trigger(); };
    mCalls.I1_GetTriStimulus = [](float* values, int) {
      // Gives the same three values for whichever index is asked.
      for (int i = 0; i < 3; ++i) values[i] = Sim().xyY[i];
      return 0;
    };
    mCalls.I1_GetSpectrum = [](float* values, int index) {
      // Makes each value tell its sample and band: with the base 0.5, index 2 and band 10 give 0.5
      // + 2 + 0.10 = 2.6. The caller's buffer must hold 36 floats.
      for (int i = 0; i < 36; ++i) values[i] = static_cast<float>(Sim().spectrumBase + index + i / 100.0);
      return 0;
    };
    mCalls.I1_GetNumberOfAvailableSamples = [] { return Sim().samples; };
    mCalls.I1_KeyPressed = [] { return Sim().key; };
    Zti1CInstallCalls(&mCalls);
  }
  ~Simulatedi1C() {
    // Uninstalled first, as the installed functions need the instance pointer.
    Zti1CInstallCalls(nullptr);
    SimulatorOf<Simulatedi1C>() = nullptr;
  }
  Simulatedi1C(const Simulatedi1C&) = delete;
  Simulatedi1C& operator=(const Simulatedi1C&) = delete;

  float xyY[3] = {0.3127f, 0.3290f, 12.5f};
  double spectrumBase = 0.5;
  int samples = 0;
  int key = 4;

 private:
  static Simulatedi1C& Sim() { return *SimulatorOf<Simulatedi1C>(); }
  Zti1CCalls mCalls;
};

// --- ColorMunki and the device centre --------------------------------------------------

class SimulatedMunki : public ScriptedOptions {
 public:
  // The device centre's table is installed only on request; without it the constructor stops after
  // the ColorMunki's own calls.
  explicit SimulatedMunki(bool withCenter = false) {
    SimulatorOf<SimulatedMunki>() = this;
    mCalls.MUNKI_IsConnected = [] { return Sim().connected; };
    mCalls.MUNKI_SetOption = [](const char* name, const char* value) { return Sim().SetOption(name, value); };
    mCalls.MUNKI_GetOption = [](const char* name) { return Sim().GetOption(name); };
    mCalls.MUNKI_Calibrate = [] { return Sim().Calibrate(); };
    mCalls.MUNKI_TriggerMeasurement = [] { return Sim().Trigger(); };
    mCalls.MUNKI_GetSpectrum = [](float* values, int) {
      // Each band's value is its own number, 0 to 35, so a shifted or swapped band shows at once.
      for (int i = 0; i < 36; ++i) values[i] = static_cast<float>(i);
      return 0;
    };
    mCalls.MUNKI_GetSensorPosition = [] { return Sim().sensor; };
    mCalls.MUNKI_ButtonPressed = [] { return Sim().button; };
    ZtMunkiInstallCalls(&mCalls);
    if (!withCenter) return;
    mCenter.XRDeviceCenterGetDistributedCenter = [] { return static_cast<XRDeviceCenterRef>(&Sim()); };
    mCenter.XRConstStringCreateWithCString = [](const char* text) {
      // The reference handed out is the address of a std::string kept by the simulator, which Name
      // casts back to read the text.
      return static_cast<XRConstStringRef>(Sim().Intern(text));
    };
    // The registrations are only logged; the observers and callbacks are not kept, so this centre
    // never calls back.
    mCenter.XRDeviceCenterRegisterSourceName = [](XRDeviceCenterRef, XRConstStringRef name) {
      Sim().centerLog.push_back("RegisterSourceName " + Name(name));
    };
    mCenter.XRDeviceCenterRegisterDeviceObserver = [](XRDeviceCenterRef, void*, XRConstStringRef name,
                                                      XRDeviceCallback) {
      Sim().centerLog.push_back("RegisterDeviceObserver " + Name(name));
    };
    mCenter.XRDeviceCenterRegisterCommandObserver = [](XRDeviceCenterRef, void*, XRConstStringRef name,
                                                       XRCommandCallback, int) {
      Sim().centerLog.push_back("RegisterCommandObserver " + Name(name));
    };
    mCenter.XRDeviceCenterUnregisterCommandObserver = [](XRDeviceCenterRef, void*, XRConstStringRef name) {
      Sim().centerLog.push_back("UnregisterCommandObserver " + Name(name));
    };
    mCenter.XRDeviceCenterGetDeviceByName = [](XRDeviceCenterRef, XRConstStringRef name) {
      // The device handle is the address of centerEnabled, which the two calls below read and
      // write through it. Any other name finds no device.
      return Name(name) == "ColorMunki" ? static_cast<XRDeviceRef>(&Sim().centerEnabled) : nullptr;
    };
    mCenter.XRDeviceGetEnabled = [](XRDeviceRef device) { return *static_cast<bool*>(device); };
    mCenter.XRDeviceSendEnableCommand = [](XRDeviceRef device, bool enable) {
      *static_cast<bool*>(device) = enable;
      Sim().centerLog.push_back(enable ? "Enable 1" : "Enable 0");
    };
    XRDeviceInstallCalls(&mCenter);
  }
  ~SimulatedMunki() {
    ZtMunkiInstallCalls(nullptr);
    // Done whether or not the centre was installed, so nothing has to remember withCenter.
    XRDeviceInstallCalls(nullptr);
    SimulatorOf<SimulatedMunki>() = nullptr;
  }
  SimulatedMunki(const SimulatedMunki&) = delete;
  SimulatedMunki& operator=(const SimulatedMunki&) = delete;

  int sensor = 2000;
  int button = 1001;
  bool centerEnabled = true;
  std::vector<std::string> centerLog;

 private:
  static SimulatedMunki& Sim() { return *SimulatorOf<SimulatedMunki>(); }
  // Valid only for references that came from Intern, since the cast cannot check what it is given.
  static std::string Name(XRConstStringRef name) { return *static_cast<const std::string*>(name); }
  // Each call stores a new string, equal text included, and keeps it until the simulator ends.
  // Adding at the end of the deque leaves the addresses given out earlier valid.
  const std::string* Intern(const char* text) { return &*mStrings.insert(mStrings.end(), text); }

  ZtMunkiCalls mCalls;
  XRDeviceCalls mCenter;
  std::deque<std::string> mStrings;
};

// --- The XDS framework with a DTP94 or a Pulse ----------------------------------------

class SimulatedXds {
 public:
  // What one command is answered with. With ok false the exchange itself fails and neither the
  // length nor the status is written.
  struct Reply {
    std::string bytes;
    unsigned long status = 0;
    bool ok = true;
    // A length reported beyond the bytes (a framework that overstates it).
    int reportedLength = -1;
  };

  SimulatedXds() {
    SimulatorOf<SimulatedXds>() = this;
    mCalls.CreateUSBConnection = [](unsigned short product, const char* serial, int, int) -> XdsHandle {
      std::lock_guard<std::mutex> lock(Sim().mLock);
      // Noted as "product:serial" before presence is decided, so attempts lists the failed
      // searches too, in the order they were tried.
      Sim().attempts.push_back(std::to_string(product) + ":" + serial);
      return Sim().present ? static_cast<XdsHandle>(&Sim()) : nullptr;
    };
    mCalls.Connect = [](XdsHandle) { return Sim().connectWorks; };
    mCalls.Disconnect = [](XdsHandle) { return ++Sim().disconnects, true; };
    mCalls.DestroyConnection = [](XdsHandle) {};
    mCalls.SetMsgTimeout = [](XdsHandle, int ms) { return Sim().timeout = ms, true; };
    mCalls.SendAndReceive = [](XdsHandle, const char* command, int length, int, int, char* reply,
                               int capacity, int, int* replyLength, unsigned long* status) {
      // Built from the given length, as the command need not end in a zero byte. The full text,
      // any line ending included, is the key in lost and replies.
      const std::string text(command, static_cast<size_t>(length));
      std::lock_guard<std::mutex> lock(Sim().mLock);
      // Logged before any failure is decided, so a command that was lost and sent again appears
      // twice.
      Sim().sent.push_back(text);
      const auto lost = Sim().lost.find(text);
      // Counts down and fails: with a count of 2 the first two sends fail and the third is
      // answered from replies.
      if (lost != Sim().lost.end() && lost->second > 0) return --lost->second, false;
      const auto found = Sim().replies.find(text);
      // A command without a scripted reply succeeds with no bytes, length 0 and status 0.
      const Reply answer = found == Sim().replies.end() ? Reply() : found->second;
      if (!answer.ok) return false;
      // Copies no more than the buffer takes and adds no terminator: ten bytes into a capacity of
      // 4 give four bytes and the length 4, unless reportedLength overrides the length.
      const size_t n = std::min(answer.bytes.size(), static_cast<size_t>(capacity));
      answer.bytes.copy(reply, n);
      *replyLength = answer.reportedLength >= 0 ? answer.reportedLength : static_cast<int>(n);
      *status = answer.status;
      return true;
    };
    mCalls.RegisterListener = [](XdsHandle, int mask, XdsDispatcher dispatcher, void* listener,
                                 int) -> XdsListenerId {
      std::lock_guard<std::mutex> lock(Sim().mLock);
      Sim().mask = mask;
      Sim().mDispatcher = dispatcher;
      Sim().mListener = listener;
      // The address serves merely as a non-null id. There is room for one listener, and a later
      // registration replaces it.
      return &Sim().mListener;
    };
    mCalls.UnregisterListener = [](XdsHandle, XdsListenerId) {
      std::lock_guard<std::mutex> lock(Sim().mLock);
      Sim().mListener = nullptr;
      ++Sim().unregistered;
      return true;
    };
    XdsInstallCalls(&mCalls);
  }
  ~SimulatedXds() {
    XdsInstallCalls(nullptr);
    SimulatorOf<SimulatedXds>() = nullptr;
  }
  SimulatedXds(const SimulatedXds&) = delete;
  SimulatedXds& operator=(const SimulatedXds&) = delete;

  void Answer(const std::string& command, const std::string& bytes, unsigned long status = 0) {
    // Replaces any earlier reply to the command. For an exchange that fails or overstates its
    // length, a test writes a Reply into replies itself.
    replies[command] = Reply{bytes, status, true, -1};
  }
  // The instrument reports messages, each as one event, from a thread of
  // the framework's; answers what the dispatcher returned for each.
  std::vector<int> SendEvents(const std::vector<std::string>& messages) {
    std::vector<int> results;
    // Joining at once means every event has been handled and results is complete on return, one
    // result for each message in order.
    EventThread(messages, &results).join();
    return results;
  }
  // The same, running while the caller goes on; results (when given) must
  // outlive the thread.
  std::thread EventThread(std::vector<std::string> messages, std::vector<int>* results = nullptr) {
    // The messages are copied into the thread, so the caller's list may go away. The simulator is
    // captured by pointer, so the thread must be joined before the simulator is destroyed.
    return std::thread([this, messages, results] {
      for (const std::string& message : messages) {
        XdsDispatcher dispatcher = nullptr;
        void* listener = nullptr;
        {
          // The lock covers only this copy. The dispatcher runs without it, so it may send a
          // command or unregister, both of which take the same mutex and would otherwise deadlock.
          std::lock_guard<std::mutex> lock(mLock);
          dispatcher = mDispatcher;
          listener = mListener;
        }
        // Points into message, so the event's bytes last only for the dispatcher's call.
        const _tagEventstruct event{2, message.data(), message.size()};
        // The result is -1 when no dispatcher has been registered.
        const int result = dispatcher ? dispatcher(listener, &event) : -1;
        if (results) results->push_back(result);
      }
    });
  }
  // Whether a listener is registered.
  bool Listening() {
    std::lock_guard<std::mutex> lock(mLock);
    return mListener != nullptr;
  }
  // A copy made under the lock, for reading the log while another thread may still be sending.
  std::vector<std::string> Sent() {
    std::lock_guard<std::mutex> lock(mLock);
    return sent;
  }

  bool present = true;
  bool connectWorks = true;
  std::map<std::string, Reply> replies;
  // Commands whose next sends fail as on a lost connection, with how many.
  std::map<std::string, int> lost;
  std::vector<std::string> attempts;
  std::vector<std::string> sent;
  int timeout = 0, disconnects = 0, unregistered = 0, mask = 0;

 private:
  static SimulatedXds& Sim() { return *SimulatorOf<SimulatedXds>(); }

  XdsCalls mCalls;
  // Shared by the framework's functions and the event thread, and not recursive: code that holds
  // it must not call back into the simulator.
  std::mutex mLock;
  XdsDispatcher mDispatcher = nullptr;
  void* mListener = nullptr;
};

}  // namespace zttest

#endif
