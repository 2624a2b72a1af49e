/*
 * Carries stream reads and writes over a USB bridge by calling functions looked up by name in an
 * optional library. LoadLibrary fills one function table that all streams in the process share,
 * and it has to run before Connect, which otherwise finds a bridge count of 0 and raises. Connect
 * then stores the index that Read, Write and Disconnect pass to the library.
 */
#include "ZtDevices/ZtCP2101Stream.h"

#include "ZtCore/ZtError.h"
#include "ZtSystem/ZtLibrary.h"

namespace {

// The bridge library's functions; each null when its name did not resolve.
struct BridgeFunctions {
  void (*initTnCp2101)() = nullptr;
  void (*releaseTnCp2101)() = nullptr;
  int (*monitorCount)() = nullptr;
  long (*OpenMonitor)(short) = nullptr;
  void (*CloseMonitor)(short) = nullptr;
  int (*sendData)(char*, int, int, unsigned long) = nullptr;
  int (*readData)(char*, unsigned long*, int, unsigned long) = nullptr;
  long (*SetBaud)(long, short) = nullptr;
  long (*GetBaud)(unsigned long*, short) = nullptr;
};

ZtLibrary* gLibrary = nullptr;
BridgeFunctions gBridge;

template <typename F>
void Bind(F*& function, const char* name) {
  // The cast takes its type from the table's field, so the signature there must match the
  // library's function; nothing checks it at run time.
  function = reinterpret_cast<F*>(gLibrary->ResolveSymbol(ZtString(name)));
}

}  // namespace

void ZtCP2101Stream::LoadLibrary() {
  if (gLibrary) return;
  {
    // The bridge library is optional: without it the board is searched on
    // the serial ports, so its absence is no error.
    ZtErrorLogPause quiet;
    gLibrary = ZtLibrary::New(ZtString("Cp2101Bridge.framework"), 0);
  }
  if (!gLibrary) return;
  Bind(gBridge.initTnCp2101, "initTnCp2101");
  Bind(gBridge.releaseTnCp2101, "releaseTnCp2101");
  Bind(gBridge.monitorCount, "monitorCount");
  Bind(gBridge.OpenMonitor, "OpenMonitor");
  Bind(gBridge.CloseMonitor, "CloseMonitor");
  Bind(gBridge.sendData, "sendData");
  Bind(gBridge.readData, "readData");
  Bind(gBridge.SetBaud, "SetBaud");
  Bind(gBridge.GetBaud, "GetBaud");
  if (gBridge.initTnCp2101) gBridge.initTnCp2101();
}

ZtLibrary* ZtCP2101Stream::GetLibrary() {
  return gLibrary;
}

ZtCP2101Stream::~ZtCP2101Stream() {
  Disconnect();
}

void ZtCP2101Stream::Connect(int index, unsigned long baud) {
  Disconnect();
  if (gBridge.SetBaud) gBridge.SetBaud(long(baud), short(index));
  const int count = gBridge.monitorCount ? gBridge.monitorCount() : 0;
  if (index < 0 || index >= count) ZT_THROW(ZtErr::NotFound);
  if (!gBridge.OpenMonitor || gBridge.OpenMonitor(short(index)) != 0) ZT_THROW(ZtErr::NotFound);
  // Opening sets the bridge to 38400 baud: the wanted rate is set anew.
  if (gBridge.SetBaud) gBridge.SetBaud(long(baud), short(index));
  // Stored only after the bridge has opened, so a Connect that raises leaves mIndex at -1 and the
  // next Disconnect closes nothing.
  mIndex = index;
  mBaud = baud;
}

void ZtCP2101Stream::Disconnect() {
  if (mIndex >= 0 && gBridge.CloseMonitor) gBridge.CloseMonitor(short(mIndex));
  mIndex = -1;
}

unsigned long ZtCP2101Stream::SetTimeOut(unsigned long milliseconds) {
  const unsigned long previous = mTimeOut;
  mTimeOut = milliseconds;
  return previous;
}

void ZtCP2101Stream::Read(void* dst, unsigned long count, unsigned long* got) {
  // Goes in as the wanted count and, being passed by address, comes back as the count reported in
  // got; an unbound readData reports 0.
  unsigned long n = count;
  if (gBridge.readData)
    gBridge.readData(static_cast<char*>(dst), &n, mIndex, mTimeOut);
  else
    n = 0;
  if (got) *got = n;
}

void ZtCP2101Stream::Write(const void* src, unsigned long count, unsigned long* written) {
  const int result = gBridge.sendData ? gBridge.sendData(static_cast<char*>(const_cast<void*>(src)),
                                                         int(count), mIndex, mTimeOut)
                                      : -1;
  // All or nothing: result 0 reports the full count, any other result 0 bytes. An unbound sendData
  // gives -1 and so also counts as nothing written.
  if (written) *written = result == 0 ? count : 0;
}

void ZtCP2101Stream::SetPosition(long, eZtFileSeekMode) {}

long ZtCP2101Stream::GetPosition() {
  return 0;
}
