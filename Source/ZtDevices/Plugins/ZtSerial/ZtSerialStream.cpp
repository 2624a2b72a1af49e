/*
 * Wraps one VXSerialMacOSX port, which the stream owns: SetSerialPort creates it, Open starts it,
 * and Read and Write throw until both have happened. Close comes before each delete of the port.
 * Status codes go through ThrowStatus, which turns a non-zero one into an error.
 */
#include "ZtSerialStream.h"

#include "VXSerialMacOSX.h"
#include "ZtCore/ZtError.h"

namespace {

void ThrowStatus(long status) {
  if (status != 0) ZT_THROW_MSG(static_cast<unsigned long>(status), "err");
}

}  // namespace

ZtSerialStream::~ZtSerialStream() {
  if (mPort) {
    Close();
    delete mPort;
  }
}

void ZtSerialStream::SetSerialPort(const VXSerialPortInfoRecord& options,
                                   const VXXSerialPortNameRecord& name) {
  if (mPort) {
    Close();
    delete mPort;
    mPort = nullptr;
  }
  mPort = new VXSerialMacOSX(options, name);
}

void ZtSerialStream::GetSerialPort(VXSerialPortInfoRecord* options, VXXSerialPortNameRecord* name) const {
  if (!mPort) ZT_THROW(ZtErr::FileNotOpen);
  ThrowStatus(mPort->GetPortOptions(options, name));
}

void ZtSerialStream::Open(eZtFileAccess) {
  if (!mPort) ZT_THROW(ZtErr::FileNotOpen);
  if (mOpen) return;
  ThrowStatus(mPort->InitSerialComm());
  mOpen = true;
}

void ZtSerialStream::Close() {
  if (!mOpen) return;
  mPort->CloseSerialComm();
  mOpen = false;
}

void ZtSerialStream::RequireOpen() const {
  if (!mPort || !mOpen) ZT_THROW(ZtErr::FileNotOpen);
}

void ZtSerialStream::Read(void* dst, unsigned long count, unsigned long* got) {
  RequireOpen();
  unsigned long n = count;
  // n goes in as the room in dst and comes back as the bytes that arrived. A time-out of 1000 ms
  // is passed as 63 ticks.
  ThrowStatus(mPort->GetSerialInfo(dst, &n, TimeOutTicks(mTimeOut)));
  if (got) *got = n;
}

void ZtSerialStream::Write(const void* src, unsigned long count, unsigned long* written) {
  RequireOpen();
  ThrowStatus(mPort->SendSerialInfo(src, count));
  if (written) *written = count;
}

// A serial port has no position, so a seek is ignored instead of failing.
void ZtSerialStream::SetPosition(long, eZtFileSeekMode) {}

long ZtSerialStream::GetPosition() {
  return 0;
}
