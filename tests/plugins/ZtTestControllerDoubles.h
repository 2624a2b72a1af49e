/*
 * Stands in for real display controllers: a method call goes out as a text event through the
 * host's readWrite callback, and its answer is read back through the same callback. Most methods
 * follow one path: Recorder::Call reports the call, asks whether a failure is scripted, and only
 * then does the method fetch its answer or signal progress. The doubles keep no device state, just
 * a name and a version, so a setter never changes what a getter returns, and the host may change
 * its script between calls. New hands an object out as an untyped pointer, and Free turns it back
 * into the same interface and ends it through Delete.
 */
#ifndef TESTS_PLUGINS_ZTTESTCONTROLLERDOUBLES_H
#define TESTS_PLUGINS_ZTTESTCONTROLLERDOUBLES_H

// Recording doubles of the seven display-controller interfaces, for test
// plug-ins on the device plug-in frame. Each object reports every call to
// the host ("TestEvent", "<name>:<call> <arguments>", numbers "%.3f", VCP
// codes in hexadecimal) and takes its answers and failures from the host's
// settings ("TestConfig", "<name>:<key>"; an empty answer keeps the default):
//   "Version"            the interface version it answers;
//   "<call>"             the answer of a call that answers (bool as 1/0);
//   "Fail <call>"        the call throws ZtError of that code after it is
//                        reported ("Fail ReadWrite <key>" for one command);
//                        "foreign" throws a std::runtime_error instead;
//   "Answer <key>"       the text a string command answers;
//   "EDID"               hexadecimal EDID bytes that ReadEDID copies out (and
//                        from which the DDC double's GetVendorProductID comes).
// Calls that take curves report the curves' value at gray 128 ("%.1f" each);
// those that take a progress report 1.0 to it when done.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtDevices/ZtAppleMonitorDevice.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtEizoDevice.h"
#include "ZtDevices/ZtGenericMonitorDevice.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtDevices/ZtRKBDevice.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

namespace zttestcontrollers {

// Sends the event as input text with no output buffer, as no answer is expected. Without a host or
// its callback the event is dropped silently, so doubles can also be built and called with no host
// set.
inline void Report(const std::string& name, const std::string& event) {
  if (gApp && gApp->readWrite) gApp->readWrite("TestEvent", (name + ":" + event).c_str(), nullptr, 0);
}

// The buffer starts empty, so a missing host and a host that writes nothing both lead to the
// fallback. It follows that a script cannot replace a non-empty default with an empty text.
inline std::string Config(const std::string& name, const std::string& key, const std::string& fallback) {
  // Also bounds the longest scripted text to 1023 characters, which leaves room for the 512
  // hexadecimal digits of a full EDID.
  char out[1024] = "";
  if (gApp && gApp->readWrite) gApp->readWrite("TestConfig", (name + ":" + key).c_str(), out, sizeof out);
  return out[0] ? std::string(out) : fallback;
}

// Rounds to three decimals, so 0.5 becomes "0.500" and 0.0004 becomes "0.000". Tests compare this
// exact text, and Double passes its defaults through it too.
inline std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

// Lower case, without prefix or padding: 16 gives "10" and 225 gives "e1". Some setting keys are
// built with it, so a script must spell codes the same way.
inline std::string Hex(unsigned long v) {
  char text[32];
  std::snprintf(text, sizeof text, "%lx", v);
  return text;
}

// The value of a transform of RGB 0 to 255 at gray 128.
inline std::string MidGray(ZtTrafo& curves) {
  // One mid-scale sample is enough to tell curves apart in a report: curves that change nothing
  // give "128.0 128.0 128.0", while a change that spares gray 128 goes unseen.
  const ZtVector out = curves.Transform(ZtVector(3, ZtSpace::RGB, 128.0, 128.0, 128.0));
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %.1f %.1f", out[0], out[1], out[2]);
  return text;
}

// Called after Call, so a scripted failure leaves the progress short of 1.0. A null progress is
// allowed.
inline void Done(ZtProgress* progress) {
  if (progress) progress->DoProgress(1.0);
}

// What every double shares: its name, the report of each call and the
// scripted answers and failures.
class Recorder {
 public:
  // Keeps the pointer and not a copy, so the name must outlive the double; the default names are
  // string literals. "Create" goes through Report instead of Call, so construction cannot be
  // scripted to fail.
  explicit Recorder(const char* name) : mName(name) { Report(mName, "Create"); }

 protected:
  // Reports the call, then throws when its failure is scripted.
  void Call(const std::string& call, const std::string& arguments = std::string()) const {
    // Reporting comes before the failure lookup so that the host sees a call even when it throws.
    // SetBrightness(0.5) on the NEC double sends "ZtNECDevice:SetBrightness 0.500".
    Report(mName, arguments.empty() ? call : call + " " + arguments);
    // The key leaves the arguments out, so one setting such as "Fail SetBrightness" fails the call
    // for any value.
    const std::string fail = Config(mName, "Fail " + call, "");
    // Must be tested before the number is parsed, since atoi would turn this word into code 0.
    if (fail == "foreign") throw std::runtime_error("scripted foreign failure of " + call);
    // The setting is a decimal error code: "28" throws code 28, and text that is no number throws
    // code 0.
    if (!fail.empty()) ZT_THROW_MSG(std::atoi(fail.c_str()), ("scripted failure of " + call).c_str());
  }
  // The fallback makes the trip through text and back unchanged. Scripted text is read as decimal,
  // and text that is no number gives 0, not the fallback.
  long Long(const std::string& call, long fallback) const {
    return std::atol(Config(mName, call, std::to_string(fallback)).c_str());
  }
  // The fallback passes through Num, so a default with more than three decimals would come back
  // rounded; 1.0 returns as 1.0.
  double Double(const std::string& call, double fallback) const {
    return std::atof(Config(mName, call, Num(fallback)).c_str());
  }
  // Any non-zero number is true. Words do not work: "true" parses as 0 and so answers false.
  bool Bool(const std::string& call, bool fallback) const { return Long(call, fallback ? 1 : 0) != 0; }
  int Version(int fallback) const { return static_cast<int>(Long("Version", fallback)); }
  // A string command: reported with its input, failing when scripted, and
  // answering its "Answer <key>" text into out.
  void Command(const char* key, const char* in, char* out, long size) const {
    // A null key counts as an empty one. Key and "ReadWrite" together form the call name, which is
    // what lets a failure be scripted for one command alone.
    const std::string k = key ? key : "";
    Call("ReadWrite " + k, in ? in : "");
    // Comes after Call, so a command without an output buffer is still reported and can still
    // fail.
    if (!out || size <= 0) return;
    // Cuts the answer to size - 1 characters and terminates it. With nothing scripted, out becomes
    // an empty text; after a scripted failure it keeps its old content.
    std::snprintf(out, static_cast<size_t>(size), "%s", Config(mName, "Answer " + k, "").c_str());
  }
  // The scripted EDID into a 256-byte buffer (zeros beyond it).
  void CopyEDID(unsigned char* buffer) const {
    const std::string hex = Config(mName, "EDID", "");
    // With no EDID scripted the buffer is left as the caller had it, not cleared, so a caller that
    // needs zeros must set them first.
    if (hex.empty() || !buffer) return;
    unsigned char bytes[256] = {};
    // 512 digits make 256 bytes, exactly the size of the array; the cut keeps a longer setting
    // from writing past its end.
    ZtString(hex.substr(0, 512).c_str()).Str2Bin(bytes, nullptr);
    // Copies all 256 bytes however short the script is, so the buffer must hold 256 bytes even for
    // a 128-byte EDID.
    std::memcpy(buffer, bytes, sizeof bytes);
  }
  const char* Name() const { return mName; }

 private:
  const char* mName;
};

// A double of one interface: freed through its Delete, answering its
// version (the interface's unless the double is of another plug-in version).
template <class Interface>
class ControllerDouble : public Interface, public Recorder {
 public:
  explicit ControllerDouble(const char* name, int version = Interface::kAPIVersion)
      : Recorder(name), mVersion(version) {}
  // Reports first because the name is gone once the object is deleted. The object must come from
  // new and must not be touched afterwards. Report is used instead of Call, so freeing cannot be
  // scripted to throw.
  void Delete() override {
    Report(Name(), "Delete");
    delete this;
  }
  // Adds no event to the host's record, unlike the interface calls that go through Call. A
  // "Version" setting wins over the constructor's version, and is asked for anew each time.
  int GetAPIVersion() override { return Version(mVersion); }

 protected:
  // Not public, so code outside cannot delete a double directly or put one on the stack; Delete is
  // the way to end it.
  virtual ~ControllerDouble() = default;

 private:
  int mVersion;
};

// Answers are looked up by call name, mostly without the arguments, so one ConnectMonitor setting
// covers all ports and buses. The name, serial, capability text and port count are fixed, and only
// their failures can be scripted.
class DDCDouble final : public ControllerDouble<ZtDDCDevice> {
 public:
  explicit DDCDouble(const char* name = "ZtDDCDevice") : ControllerDouble(name) {}
  int ConnectMonitor(int port, int bus) override {
    Call("ConnectMonitor", std::to_string(port) + " " + std::to_string(bus));
    return static_cast<int>(Long("ConnectMonitor", 0));
  }
  void Disconnect() override { Call("Disconnect"); }
  // Not tied to ConnectMonitor or Disconnect: it stays true after a disconnect until the host
  // scripts 0.
  bool IsConnected() override {
    Call("IsConnected");
    return Bool("IsConnected", true);
  }
  long ReadEDID(unsigned char* buffer) override {
    Call("ReadEDID");
    // CopyEDID writes 256 bytes but the caller is given 128, hence the local buffer. Its zeros
    // also mean that an unscripted EDID reads as zeros here, while the NEC double leaves the
    // caller's buffer alone.
    unsigned char edid[256] = {};
    CopyEDID(edid);
    if (buffer) std::memcpy(buffer, edid, 128);
    // The return value is scripted apart from the bytes, so a test can combine a valid EDID with
    // any result.
    return Long("ReadEDID", 0);
  }
  long InputSource() override {
    Call("InputSource");
    return Long("InputSource", 1);
  }
  double GetBrightness() override { return Get("GetBrightness"); }
  double GetContrast() override { return Get("GetContrast"); }
  double GetRedGain() override { return Get("GetRedGain"); }
  double GetBlueGain() override { return Get("GetBlueGain"); }
  double GetGreenGain() override { return Get("GetGreenGain"); }
  void SetBrightness(double v) override { Call("SetBrightness", Num(v)); }
  void SetContrast(double v) override { Call("SetContrast", Num(v)); }
  void SetRedGain(double v) override { Call("SetRedGain", Num(v)); }
  void SetGreenGain(double v) override { Call("SetGreenGain", Num(v)); }
  void SetBlueGain(double v) override { Call("SetBlueGain", Num(v)); }
  bool SupportsGains() override {
    Call("SupportsGains");
    return Bool("SupportsGains", true);
  }
  // The word shows up in the report only; the answer is the same for every word.
  bool SupportsCurves(unsigned long word) override {
    Call("SupportsCurves", Hex(word));
    return Bool("SupportsCurves", false);
  }
  void SetRGBCurve(double gamma, ZtProgress* progress) override {
    Call("SetRGBCurve", Num(gamma));
    Done(progress);
  }
  void SetRGBCalibration(ZtTrafo& curves, ZtProgress* progress) override {
    Call("SetRGBCalibration", MidGray(curves));
    Done(progress);
  }
  void InitCalibrationMode(double brightness, ZtProgress* progress) override {
    Call("InitCalibrationMode", Num(brightness));
    Done(progress);
  }
  // From the scripted EDID: bytes 8 and 9, then 10 and 11, each pair with
  // the first byte low.
  unsigned long GetVendorProductID() override {
    Call("GetVendorProductID");
    unsigned char e[256] = {};
    CopyEDID(e);
    // Bytes 10 AC 34 12 (hexadecimal) at offsets 8 to 11 give AC10 and 1234, together AC101234.
    // The first pair is widened before the shift because a value such as AC10 shifted by 16 does
    // not fit a 32-bit int. Without a scripted EDID the result is 0.
    return (static_cast<unsigned long>(e[8] | (e[9] << 8)) << 16) |
           static_cast<unsigned long>(e[10] | (e[11] << 8));
  }
  const char* GetName() override {
    Call("GetName");
    return "Test Display";
  }
  const char* GetSerial() override {
    Call("GetSerial");
    return "0";
  }
  const char* GetCapabilityStr() override {
    Call("GetCapabilityStr");
    return "";
  }
  void Test() override { Call("Test"); }
  // Both outputs are set after Call, so they keep their old values when the call is scripted to
  // fail; otherwise they are 0 whatever the code.
  void GetVCPFeature(unsigned char code, unsigned long& current, unsigned long& maximum) override {
    Call("GetVCPFeature", Hex(code));
    current = 0;
    maximum = 0;
  }
  // The code is reported in hexadecimal but the value and delay in decimal: code 16, value 50,
  // delay 100 and force give "SetVCPFeature 10 50 100 forced".
  void SetVCPFeature(unsigned char code, unsigned long value, long settleMs, bool force) override {
    Call("SetVCPFeature",
         Hex(code) + " " + std::to_string(value) + " " + std::to_string(settleMs) + (force ? " forced" : ""));
  }
  // Returns the caller's own buffer, so a null out comes back as null.
  char* ReadWrite(const char* key, const char* in, char* out, long size) override {
    Command(key, in, out, size);
    return out;
  }
  void SetRGBCalibrationSorn(ZtTrafo& curves, ZtProgress*) override {
    Call("SetRGBCalibrationSorn", MidGray(curves));
  }
  void SetRGBCalibrationTrq(ZtTrafo& curves, ZtProgress*) override {
    Call("SetRGBCalibrationTrq", MidGray(curves));
  }
  void SetRGBCalibrationLacie(ZtTrafo& curves, ZtProgress*) override {
    Call("SetRGBCalibrationLacie", MidGray(curves));
  }
  long GetMaxPorts() override {
    Call("GetMaxPorts");
    return 12;
  }

 private:
  ~DDCDouble() override = default;
  // Shared by the level getters. The answer is the script's or 1.0, never the value last set:
  // after SetBrightness(0.5), GetBrightness still gives 1.0 unless the host scripts otherwise.
  double Get(const char* call) {
    Call(call);
    return Double(call, 1.0);
  }
};

// Not final: a test may nest calls into its Open.
class NECDouble : public ControllerDouble<ZtNECDevice> {
 public:
  // A version other than kAPIVersion makes a double of an older plug-in.
  explicit NECDouble(const char* name = "ZtNECDevice", int version = kAPIVersion)
      : ControllerDouble(name, version) {}
  int Open(int index, int reserved) override {
    Call("Open", std::to_string(index) + " " + std::to_string(reserved));
    return static_cast<int>(Long("Open", 0));
  }
  void Close() override { Call("Close"); }
  bool IsOpen() override {
    Call("IsOpen");
    return Bool("IsOpen", true);
  }
  // Hands the caller's buffer straight to CopyEDID, so it must hold 256 bytes, and it stays
  // unchanged when no EDID is scripted.
  int ReadEDID(unsigned char* edid) override {
    Call("ReadEDID");
    CopyEDID(edid);
    return static_cast<int>(Long("ReadEDID", 0));
  }
  void SaveSettings() override { Call("SaveSettings"); }
  int GetConnection() override {
    Call("GetConnection");
    return static_cast<int>(Long("GetConnection", 1));
  }
  void GetHoursRunning(long* hours) override {
    Call("GetHoursRunning");
    // The default differs from the 2000 of GetDeviceOnTime, so a caller that mixes up the two
    // counters gets a visibly wrong number.
    if (hours) *hours = Long("GetHoursRunning", 1000);
  }
  void GetDeviceOnTime(long* hours) override {
    Call("GetDeviceOnTime");
    if (hours) *hours = Long("GetDeviceOnTime", 2000);
  }
  double GetBrightness() override {
    Call("GetBrightness");
    return Double("GetBrightness", 1.0);
  }
  void SetBrightness(double v) override { Call("SetBrightness", Num(v)); }
  bool SupportsBacklight() override {
    Call("SupportsBacklight");
    return Bool("SupportsBacklight", false);
  }
  void SetBacklightRGB(double r, double g, double b) override {
    Call("SetBacklightRGB", Num(r) + " " + Num(g) + " " + Num(b));
  }
  void Reset(bool all) override { Call("Reset", all ? "1" : "0"); }
  void InitCalibrationMode(double brightness, ZtProgress* progress) override {
    Call("InitCalibrationMode", Num(brightness));
    Done(progress);
  }
  void SetCalibration(ZtColorLinearization& curves, ZtProgress* progress) override {
    Call("SetCalibration", MidGray(curves));
    Done(progress);
  }
  bool Supports3DLUT() override {
    Call("Supports3DLUT");
    return Bool("Supports3DLUT", false);
  }
  // Reports only whether a transform was passed, without sampling it; null is accepted and shows
  // as "none".
  void SetEmulation(ZtTrafo* emulation, ZtProgress* progress) override {
    Call("SetEmulation", emulation ? "transform" : "none");
    Done(progress);
  }
  const char* GetModelName() override {
    Call("GetModelName");
    return "Test NEC Display";
  }
  const char* GetSerialNumber() override {
    Call("GetSerialNumber");
    return "N-0001";
  }
  // Each control has its own answers, keyed by decimal page and hexadecimal code: page 0 and code
  // 16 read "Control 0 10" and "Maximum 0 10". A failure is scripted for all controls at once as
  // "Fail GetControl". Either output may be null.
  void GetControl(int page, int code, unsigned long* current, unsigned long* maximum) override {
    const std::string control = std::to_string(page) + " " + Hex(static_cast<unsigned long>(code));
    Call("GetControl", control);
    if (current) *current = static_cast<unsigned long>(Long("Control " + control, 0));
    if (maximum) *maximum = static_cast<unsigned long>(Long("Maximum " + control, 0));
  }
  void SetControl(int page, int code, long value, int reserved) override {
    Call("SetControl", std::to_string(page) + " " + Hex(static_cast<unsigned long>(code)) + " " +
                           std::to_string(value) + " " + std::to_string(reserved));
  }
  bool SupportsControl(int page, int code) override {
    const std::string control = std::to_string(page) + " " + Hex(static_cast<unsigned long>(code));
    Call("SupportsControl", control);
    // The key names the control as well, as in "SupportsControl 0 10", so a test enables controls
    // one by one; those not scripted are unsupported.
    return Bool("SupportsControl " + control, false);
  }
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    Command(key, in, out, size);
  }

 protected:
  // Protected, where the final doubles have it private, so that a test can derive from this class.
  ~NECDouble() override = default;
};

// Open, Close and IsConnected are independent: IsConnected answers 1 by default even before Open.
// Void calls such as CheckCalibration can signal trouble only through a scripted failure.
class EizoDouble final : public ControllerDouble<ZtEizoDevice> {
 public:
  EizoDouble() : ControllerDouble("ZtEizoDevice") {}
  int Open(long id) override {
    Call("Open", std::to_string(id));
    return static_cast<int>(Long("Open", 0));
  }
  void Close() override { Call("Close"); }
  void Reset() override { Call("Reset"); }
  int IsConnected() override {
    Call("IsConnected");
    return static_cast<int>(Long("IsConnected", 1));
  }
  void SetCalibrationMode() override { Call("SetCalibrationMode"); }
  void SetBrightness(double v) override { Call("SetBrightness", Num(v)); }
  double GetBrightness() override {
    Call("GetBrightness");
    return Double("GetBrightness", 1.0);
  }
  void SetCalibration(ZtColorLinearization& curves, ZtProgress* progress) override {
    Call("SetCalibration", MidGray(curves));
    Done(progress);
  }
  void CheckCalibration() override { Call("CheckCalibration"); }
  bool SupportsCalibration() override {
    Call("SupportsCalibration");
    return Bool("SupportsCalibration", true);
  }
  bool SupportsGains() override {
    Call("SupportsGains");
    return Bool("SupportsGains", false);
  }
  void SetGains(double r, double g, double b) override {
    Call("SetGains", Num(r) + " " + Num(g) + " " + Num(b));
  }
  void SaveSettings() override { Call("SaveSettings"); }

 private:
  ~EizoDouble() override = default;
};

// Has no query for being open; GetConnection answers 1 by default whether or not Open was called.
class RKBDouble final : public ControllerDouble<ZtRKBDevice> {
 public:
  RKBDouble() : ControllerDouble("ZtRKBDevice") {}
  int Open(int index) override {
    Call("Open", std::to_string(index));
    return static_cast<int>(Long("Open", 0));
  }
  void Close() override { Call("Close"); }
  int GetConnection() override {
    Call("GetConnection");
    return static_cast<int>(Long("GetConnection", 1));
  }
  double GetBrightness() override {
    Call("GetBrightness");
    return Double("GetBrightness", 1.0);
  }
  void SetBrightness(double v) override { Call("SetBrightness", Num(v)); }
  void SetCalibration(ZtColorLinearization& curves, ZtProgress* progress) override {
    Call("SetCalibration", MidGray(curves));
    Done(progress);
  }
  void InitCalibrationMode(double brightness, ZtProgress* progress) override {
    Call("InitCalibrationMode", Num(brightness));
    Done(progress);
  }
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    Command(key, in, out, size);
  }

 private:
  ~RKBDouble() override = default;
};

// Open returns nothing here, so a monitor that cannot be opened is simulated with "Fail Open".
class AppleDouble final : public ControllerDouble<ZtAppleMonitorDevice> {
 public:
  AppleDouble() : ControllerDouble("ZtAppleMonitorDevice") {}
  void Open(long id) override { Call("Open", std::to_string(id)); }
  void Close() override { Call("Close"); }
  void SetBrightness(double v) override { Call("SetBrightness", Num(v)); }
  double GetBrightness() override {
    Call("GetBrightness");
    return Double("GetBrightness", 1.0);
  }

 private:
  ~AppleDouble() override = default;
};

// By default brightness and calibration are supported and gains are not. These answers do not gate
// the setters: SetGains is reported even while SupportsGains answers false.
class GenericDouble final : public ControllerDouble<ZtGenericMonitorDevice> {
 public:
  GenericDouble() : ControllerDouble("ZtGenericMonitorDevice") {}
  int Open(long id) override {
    Call("Open", std::to_string(id));
    return static_cast<int>(Long("Open", 0));
  }
  void Close() override { Call("Close"); }
  void Reset() override { Call("Reset"); }
  int IsConnected() override {
    Call("IsConnected");
    return static_cast<int>(Long("IsConnected", 1));
  }
  void SetCalibrationMode() override { Call("SetCalibrationMode"); }
  void SaveSettings() override { Call("SaveSettings"); }
  bool SupportsBrightness() override {
    Call("SupportsBrightness");
    return Bool("SupportsBrightness", true);
  }
  void SetBrightness(double v) override { Call("SetBrightness", Num(v)); }
  double GetBrightness() override {
    Call("GetBrightness");
    return Double("GetBrightness", 1.0);
  }
  bool SupportsGains() override {
    Call("SupportsGains");
    return Bool("SupportsGains", false);
  }
  void SetGains(double r, double g, double b) override {
    Call("SetGains", Num(r) + " " + Num(g) + " " + Num(b));
  }
  bool SupportsCalibration() override {
    Call("SupportsCalibration");
    return Bool("SupportsCalibration", true);
  }
  void SetCalibration(ZtColorLinearization& curves, ZtProgress* progress) override {
    Call("SetCalibration", MidGray(curves));
    Done(progress);
  }

 private:
  ~GenericDouble() override = default;
};

// Keeps no link between streams, modes and controls, so calls are accepted in any order; a test
// that cares about the order must check the reported events.
class SornDouble final : public ControllerDouble<ZtSornDevice> {
 public:
  SornDouble() : ControllerDouble("ZtSornDevice") {}
  void OpenStream() override { Call("OpenStream"); }
  void CloseStream() override { Call("CloseStream"); }
  void Reset() override { Call("Reset"); }
  int GetBoardType() override {
    Call("GetBoardType");
    return static_cast<int>(Long("GetBoardType", 4));
  }
  int InputSource() override {
    Call("InputSource");
    return static_cast<int>(Long("InputSource", 1));
  }
  void SetCalibrationMode() override { Call("SetCalibrationMode"); }
  void SetNormalMode() override { Call("SetNormalMode"); }
  void SetBrightness(double v) override { Call("SetBrightness", Num(v)); }
  double GetBrightness() override { return Get("GetBrightness"); }
  void SetContrast(double v) override { Call("SetContrast", Num(v)); }
  double GetContrast() override { return Get("GetContrast"); }
  void SetRedGain(double v) override { Call("SetRedGain", Num(v)); }
  void SetGreenGain(double v) override { Call("SetGreenGain", Num(v)); }
  void SetBlueGain(double v) override { Call("SetBlueGain", Num(v)); }
  double GetRedGain() override { return Get("GetRedGain"); }
  double GetGreenGain() override { return Get("GetGreenGain"); }
  double GetBlueGain() override { return Get("GetBlueGain"); }
  void SetUserRGB() override { Call("SetUserRGB"); }
  void SetNeutralRGB() override { Call("SetNeutralRGB"); }
  bool SupportsBacklight() override {
    Call("SupportsBacklight");
    return Bool("SupportsBacklight", false);
  }
  void SetBacklight(double r, double g, double b) override {
    Call("SetBacklight", Num(r) + " " + Num(g) + " " + Num(b));
  }
  void SetSaturation(double v) override { Call("SetSaturation", Num(v)); }
  double GetSaturation() override { return Get("GetSaturation"); }
  void SetHue(double v) override { Call("SetHue", Num(v)); }
  double GetHue() override { return Get("GetHue"); }
  void SetBaseAddr(unsigned short address) override { Call("SetBaseAddr", Hex(address)); }
  void ReadRGBCurves(ZtProgress* progress) override {
    Call("ReadRGBCurves");
    Done(progress);
  }
  void SetRGBCurve(double value, ZtProgress* progress) override {
    Call("SetRGBCurve", Num(value));
    Done(progress);
  }
  void SetRGBCalibration(ZtTrafo& curves, ZtProgress* progress) override {
    Call("SetRGBCalibration", MidGray(curves));
    Done(progress);
  }
  void Test() override { Call("Test"); }
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    Command(key, in, out, size);
  }
  unsigned char ReadControl(unsigned char address) override {
    Call("ReadControl", Hex(address));
    // The address is part of the key, as in "ReadControl 1f". The cast keeps the low eight bits,
    // so a scripted 300 reads as 44. Values written with WriteControl are not read back.
    return static_cast<unsigned char>(Long("ReadControl " + Hex(address), 0));
  }
  void WriteControl(unsigned char address, unsigned char value) override {
    // Address in hexadecimal, value in decimal: writing 31 to address 31 reports "WriteControl 1f
    // 31".
    Call("WriteControl", Hex(address) + " " + std::to_string(value));
  }

 private:
  ~SornDouble() override = default;
  double Get(const char* call) {
    Call(call);
    return Double(call, 1.0);
  }
};

// The module manager's creation and deletion functions of a double.
template <class Interface, class Double>
void* New(long) {
  // The cast to Interface must come before the conversion to void*, because a double also has
  // Recorder as a base and Free casts the pointer back to Interface. The long argument is ignored.
  return static_cast<Interface*>(new Double());
}
// Must be used with the same Interface as New, since nothing in the pointer tells its type. Null
// is ignored.
template <class Interface>
void Free(void* controller) {
  if (controller) static_cast<Interface*>(controller)->Delete();
}

}  // namespace zttestcontrollers

#endif
