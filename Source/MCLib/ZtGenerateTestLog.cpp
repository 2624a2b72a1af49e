/*
 * Builds a plain-text diagnostic report by appending to one string, with a shared indent string
 * that sets how deep each line sits. The static entry point redirects debug output into memory,
 * runs the version, system and two controller sections in turn, then adds the captured text as the
 * last block. Both controller sections run through one template, which creates the device object,
 * checks its interface version and calls a member function per display. The created devices stay
 * in the log object until its destructor. Exceptions from device calls are turned into report
 * lines, so the later sections still run.
 */
#include "MCLib/ZtGenerateTestLog.h"

#include <cstring>
#include <functional>

#include "MCLib/ZtAppMCTools.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDate.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtRect.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtModuleMgr.h"

namespace {

constexpr const char* kBuild = "11804";
constexpr int kLogVersion = 2;
constexpr long kVersionSize = 100;
constexpr long kLastErrorSize = 1000;
// The NEC display's control read for the log (page 2, code 0x18).
constexpr int kLoggedControlPage = 2;
constexpr int kLoggedControlCode = 0x18;

ZtString Number(long value) {
  return ZtString(ZtFormat("%ld", value).c_str());
}

// A controller of the class, or none when no plug-in registered it.
template <class Controller>
Controller* CreateController(const char* className) {
  ZtModuleMgr* modules = ZtModuleMgr::Instance();
  // A negative index means the class is not registered; the caller reports the null instead of
  // asking for an object.
  if (modules->FindEntry(ZtString(className)) < 0) return nullptr;
  // The cast is unchecked, so the caller compares GetAPIVersion before it relies on the rest of
  // the interface.
  return static_cast<Controller*>(modules->CreateObj(ZtString(className)));
}

// A string command's answer, cut at the buffer's end.
template <class Controller>
ZtString Answer(Controller& controller, const char* key, long size) {
  std::string buffer(static_cast<size_t>(size), '\0');
  controller.ReadWrite(key, "", buffer.data(), size);
  // The last byte is forced to zero so that c_str() ends inside the buffer even when the answer
  // fills it: a size of 100 keeps at most 99 characters.
  buffer[static_cast<size_t>(size) - 1] = '\0';
  return ZtString(buffer.c_str());
}

// The debug output goes into a memory buffer for the object's lifetime;
// the previous output comes back afterwards.
class DebugToMemory {
 public:
  DebugToMemory() : mPrevious(ZtGetDebugOutputImpl()), mBuffer(new ZtBuffer()) {
    if (mPrevious) mPrevious->NewRef();  // the debug output gives its reference up below
    mBuffer->NewRef();                   // one for the debug output, one kept here
    ZtSetDebugOutputImpl(mBuffer);
  }
  ~DebugToMemory() {
    // Covers the path where an exception skips the explicit Restore; after an earlier call the
    // output is not switched again.
    Restore();
    // Gives up the reference kept here. Until then the buffer outlives its replacement as debug
    // output, which lets Restore read it after the switch.
    mBuffer->Delete();
  }
  DebugToMemory(const DebugToMemory&) = delete;
  DebugToMemory& operator=(const DebugToMemory&) = delete;

  // The previous output again; answers what was captured.
  ZtString Restore() {
    // The constructor took just one extra reference on the previous output, so it may be handed
    // back only once.
    if (!mRestored) {
      ZtSetDebugOutputImpl(mPrevious);
      mRestored = true;
    }
    unsigned long size = 0;
    const char* bytes = mBuffer->GetBuffer(&size);
    // The size is passed along because the bytes need not end in a zero; going through c_str()
    // cuts the text at the first zero byte.
    return bytes ? ZtString(std::string(bytes, size).c_str()) : ZtString();
  }

 private:
  ZtStream* mPrevious;
  ZtBuffer* mBuffer;
  bool mRestored = false;
};

}  // namespace

ZtGenerateTestLog::~ZtGenerateTestLog() {
  // Either pointer is null when its section never ran, found no plug-in or rejected the version.
  if (mNEC) mNEC->Delete();
  if (mDDC) mDDC->Delete();
}

void ZtGenerateTestLog::SetLogStr(const ZtString& text) {
  // The indent is written once per call, so text of several lines must go through IndentedLines
  // first.
  mLog += mIndent;
  mLog += text;
}

void ZtGenerateTestLog::DecLogLevel() {
  // At level zero this does nothing, so an extra call cannot shorten an empty string.
  if (!mIndent.isEmpty()) mIndent.SetLength(mIndent.length() - 1);
}

void ZtGenerateTestLog::OpenBlock(const ZtString& name) {
  SetLogStr(ZtString("<") + name + ">\n");
  IncLogLevel();
}

void ZtGenerateTestLog::CloseBlock(const ZtString& name, bool topLevel) {
  // The level drops first so that the closing tag lines up with its opening tag.
  DecLogLevel();
  SetLogStr(ZtString("</") + name + (topLevel ? ">\n\n" : ">\n"));
}

void ZtGenerateTestLog::LogVersion() {
  OpenBlock("TestLogInfo");
  SetLogStr(ZtString("Build = ") + kBuild + "\n");
  SetLogStr(ZtString("Version = ") + Number(kLogVersion) + "\n");
  CloseBlock("TestLogInfo", true);
}

void ZtGenerateTestLog::LogSystemInfo() {
  OpenBlock("SystemInfo");
  SetLogStr(ZtString("System = ") + ZtSystem::GetSystemVersionStr() + "\n");
  SetLogStr(ZtString("Date&Time = ") + ZtSystem::GetDate().GetISOString() + "\n");
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  const int count = monitors->GetCount();
  SetLogStr(ZtString("Number of Monitors = ") + Number(count) + "\n");
  for (int i = 0; i < count; ++i) {
    const ZtString block = ZtString("Monitor ") + Number(i);
    OpenBlock(block);
    ZtString name;
    monitors->GetName(i, name);
    SetLogStr(ZtString("Name = ") + name + "\n");
    SetLogStr(ZtString("Primary display = ") + (monitors->IsPrimaryDisplay(i) ? "true" : "false") + "\n");
    ZtRect rect;
    monitors->GetRect(i, rect);
    SetLogStr(ZtString(
        ZtFormat("Rect = (%d, %d, %d, %d)\n", rect.Left(), rect.Top(), rect.Right(), rect.Bottom()).c_str()));
    ZtFileSpec profile;
    monitors->GetSystemProfile(i, profile);
    SetLogStr(ZtString("Profile = ") + profile.GetName() + "\n");
    CloseBlock(block, false);
  }
  CloseBlock("SystemInfo", true);
}

ZtString ZtGenerateTestLog::IndentedLines(const ZtString& text) const {
  // The first line is left alone because SetLogStr indents it: at two tabs, "a\nb" becomes
  // "a\n\t\tb".
  return text.replace(ZtString("\n"), ZtString("\n") + mIndent);
}

void ZtGenerateTestLog::LogEDID(const unsigned char (&edid)[256], long connection, bool necControl) {
  SetLogStr(ZtString("Connection = ") + Number(connection) + "\n");
  SetLogStr(ZtString("EDID-Name = ") + ZtGetEDIDName(edid) + "\n");
  SetLogStr(ZtString("EDID-Serial = ") + ZtGetEDIDSerial(edid) + "\n");
  SetLogStr(ZtString(
      ZtFormat("VendorProductID = %lx\n", static_cast<unsigned long>(ZtGetEDIDVendorProduct(edid))).c_str()));
  if (necControl) {
    // Has its own handler so that a failed control read costs one line and the EDID dump still
    // follows.
    try {
      unsigned long current = 0, maximum = 0;
      mNEC->GetControl(kLoggedControlPage, kLoggedControlCode, &current, &maximum);
      // The label joins page and code: page 2 and code 0x18 read as 0x0218.
      SetLogStr(ZtString("VCP(0x0218) = ") + Number(static_cast<long>(current)) + "\n");
    } catch (...) {
      SetLogStr("VCP(0x0218) = failed\n");
    }
  }
  SetLogStr("EDID-Dump = \n");
  // Raised before the dump is prepared, because IndentedLines uses the indent of the moment.
  IncLogLevel();
  SetLogStr(IndentedLines(ZtGetEDIDDump(edid)) + "\n");
  DecLogLevel();
}

void ZtGenerateTestLog::LogNECMonitor(int index) {
  try {
    // Stays -1 unless the open call sets it, and the port line is then left out.
    long port = -1;
    if (ZtAppMCTools::OpenNECDevice(mNEC, index, &port) < 0) {
      SetLogStr("not connected\n");
      return;
    }
    if (port >= 0) SetLogStr(ZtString("NecPort = ") + Number(port) + "\n");
    unsigned char edid[256] = {};
    mNEC->ReadEDID(edid);
    LogEDID(edid, mNEC->GetConnection(), true);
  } catch (...) {
    SetLogStr("An I/O Error occured\n");
    SetLogStr(ZtString("LastError = ") + Answer(*mNEC, "LastError", kLastErrorSize) + "\n");
  }
}

void ZtGenerateTestLog::LogDDCMonitor(int index) {
  try {
    // Anything but 0 means no connection here, whereas the NEC open call signals it with a
    // negative value.
    if (mDDC->ConnectMonitor(index, 0) != 0) {
      SetLogStr("not connected\n");
      return;
    }
    unsigned char edid[256] = {};
    mDDC->ReadEDID(edid);
    // The input source fills the "Connection" line, and false keeps LogEDID away from mNEC, which
    // may be null here.
    LogEDID(edid, mDDC->InputSource(), false);
  } catch (...) {
    SetLogStr("An I/O Error occured\n");
    SetLogStr(ZtString("LastError = ") + Answer(*mDDC, "LastError", kLastErrorSize) + "\n");
  }
}

namespace {

// Steps 2 to 4 of a controller block; an error leaving them becomes a line.
void Guarded(ZtGenerateTestLog& log, const std::function<void()>& steps) {
  // Catching here, inside the block, lets LogControllerInfo go on to write the closing tag after a
  // failure.
  try {
    steps();
  } catch (const ZtError& e) {
    log.SetLogStr(ZtString(e.what()) + "\n");
  } catch (...) {
    log.SetLogStr("Unknown error\n");
  }
}

}  // namespace

// The block of one controller class: "<NECInfo>" or "<DDCInfo>", whether
// the class is registered and of its version, then each display.
template <class Controller>
void ZtGenerateTestLog::LogControllerInfo(Controller*& controller, const char* family,
                                          void (ZtGenerateTestLog::*logMonitor)(int)) {
  const ZtString block = ZtString(family) + "Info";
  const ZtString noun = ZtString(family) + "Device";
  OpenBlock(block);
  Guarded(*this, [&] {
    // "NEC" gives the class name "ZtNECDevice". The controller is a reference to the member, so
    // the destructor finds the object later.
    controller = CreateController<Controller>((ZtString("Zt") + noun).c_str());
    if (!controller) return SetLogStr(noun + " not created!\n");
    if (controller->GetAPIVersion() != Controller::kAPIVersion) {
      Controller* stale = controller;
      // The member is cleared before Delete so that the destructor cannot free the object a second
      // time.
      controller = nullptr;
      stale->Delete();
      return SetLogStr(ZtString("Version conflict: ") + noun + " not supported!\n");
    }
    SetLogStr(noun + " created! (Version: " + Answer(*controller, "Version", kVersionSize) + ")\n");
    const int count = ZtMonitorMgr::Instance()->GetCount();
    SetLogStr(Number(count) + " Monitors connected\n");
    for (int i = 0; i < count; ++i) {
      const ZtString display = ZtString("Monitor ") + Number(i);
      OpenBlock(display);
      (this->*logMonitor)(i);
      CloseBlock(display, false);
    }
  });
  CloseBlock(block, true);
}

void ZtGenerateTestLog::LogNECInfo() {
  LogControllerInfo(mNEC, "NEC", &ZtGenerateTestLog::LogNECMonitor);
}

void ZtGenerateTestLog::LogDDCInfo() {
  LogControllerInfo(mDDC, "DDC", &ZtGenerateTestLog::LogDDCMonitor);
}

void ZtGenerateTestLog::LogDebugInfo(const ZtString& text, bool protect) {
  ZtString body = IndentedLines(text);
  // Scrambling comes after the indenting and covers the body only; the tags around it stay
  // readable.
  if (protect) ZtEncryption::AutoEncrypt(body);
  SetLogStr("<DebugInfo>\n");
  IncLogLevel();
  // Appended directly, since SetLogStr would put a tab in front of the body.
  mLog += body;
  mLog += "\n";
  DecLogLevel();
  SetLogStr("</DebugInfo>\n\n");
}

ZtString ZtGenerateTestLog::Generate() {
  // Declared outside the capture's scope, so the controllers are freed after the previous debug
  // output is back.
  ZtGenerateTestLog log;
  ZtString debug;
  {
    DebugToMemory capture;
    log.LogVersion();
    log.LogSystemInfo();
    log.LogNECInfo();
    log.LogDDCInfo();
    // Called explicitly to fetch the text; the destructor's own call discards it.
    debug = capture.Restore();
  }
  log.LogDebugInfo(debug, false);
  return log.GetLogStr();
}
