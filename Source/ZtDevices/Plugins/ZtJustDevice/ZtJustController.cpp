/*
 * Drives the light box by writing a bracketed command to the serial port and reading a short
 * reply. OpenStream has to come first: it probes the likely ports and keeps the stream of the one
 * that answers, and without a stream each exchange throws. Commands pass through one shared pair
 * of buffers, filled by SetCommand and Receive, so a new exchange overwrites the last reply.
 * SendReceive repeats a failed exchange, and the status getters hand the text to the parsers of
 * ZtJustReply.
 */
#include "ZtJustController.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VXSerialMacOSX.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtJustReply.h"
#include "ZtSerialStream.h"

namespace {

constexpr const char* kName = "ZtJustDevice";
// The rates FindSerialPort tries on each port; a rate set through "SetSettings" counts only if it
// is listed here.
constexpr long kBaudRates[] = {19200};

// The names of the box's USB-serial adapters.
bool LooksLikeTheBox(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The lower-case copy serves this test alone; the parts below are compared with the name as it
  // is, so their case matters.
  if (lower.find("bluetooth") != std::string::npos) return false;
  for (const char* part : {"Device\\VCP", "FTP355", "A4000", "Just", "usbserial-"}) {
    if (name.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

ZtJustController::~ZtJustController() {
  CloseStream();
}

void* ZtJustController::New(long) {
  ZtSetDebugLevelImpl(1);
  return static_cast<ZtJustDevice*>(new ZtJustController());
}

void ZtJustController::Delete(void* device) {
  if (device) static_cast<ZtJustDevice*>(device)->Delete();
}

void ZtJustController::Delete() {
  delete this;
}

void ZtJustController::OpenStream() {
  if (mStream) return;
  // While probing, one attempt per port is enough: a silent port then costs one time-out of 3 s
  // instead of three. Both ways out of this method put kTries back.
  mTries = 1;
  try {
    FindSerialPort();
  } catch (...) {
    mTries = kTries;
    throw;
  }
  mTries = kTries;
}

void ZtJustController::CloseStream() {
  if (!mStream) return;
  mStream->Delete();
  mStream = nullptr;
}

// Three bytes are the whole "<!>". Fewer make SendReceive throw, and three others are refused
// here.
void ZtJustController::CheckConnection() {
  const ZtString reply = SendReceiveStr("<T>", 3);
  if (std::string(reply.c_str(), static_cast<size_t>(reply.length())).find("<!>") == std::string::npos) {
    ZT_THROW(ZtErr::IOErr);
  }
}

void ZtJustController::SetMode(int mode) {
  if (mode != 0 && mode != 1) ZT_THROW(ZtErr::ArgErr);
  // Length 0 accepts whatever reply comes, even an empty one, so only a failing port is an error.
  SendReceiveStr(mode == 1 ? "<R>" : "<N>", 0);
}

void ZtJustController::SetBrightness(double first, double second) {
  // Fractions become three-digit percentages: 0.5 and 1 give "<H050100>". The format pads but does
  // not cut, so a value of 10 or more would widen its field and shift the second one.
  const int a = static_cast<int>(first * 100);
  const int b = static_cast<int>(second * 100);
  SendReceiveStr(ZtFormat("<H%03d%03d>", a, b).c_str(), 0);
}

std::string ZtJustController::Status() {
  // 22 bytes are just what the two parsers need: 2 + 6 + 1 for the brightness field and 2 + 10 + 1
  // for the hours.
  const ZtString reply = SendReceiveStr("<S>", 22);
  return std::string(reply.c_str(), static_cast<size_t>(reply.length()));
}

void ZtJustController::GetBrightness(double* first, double* second) {
  ZtJustReadLevels(Status(), first, second);
}

void ZtJustController::GetOperationHours(int* first, int* second) {
  ZtJustReadHours(Status(), first, second);
}

void ZtJustController::Test() {
  OpenStream();
  CheckConnection();
  SetMode(1);
  int hours[2] = {0, 0};
  GetOperationHours(&hours[0], &hours[1]);
  double levels[2] = {0, 0};
  GetBrightness(&levels[0], &levels[1]);
  ZtDebugPrintfImpl(1, "ZtJustDevice: %d and %d hours, brightness %.2f and %.2f\n", hours[0], hours[1],
                    levels[0], levels[1]);
  static constexpr double kPairs[][2] = {{0, 1},   {1, 1}, {0.5, 1},   {0.4, 1}, {0.3, 1}, {0.2, 1},
                                         {0.1, 1}, {0, 1}, {0.5, 0.5}, {1, 0.5}, {1, 1}};
  for (const auto& pair : kPairs) SetBrightness(pair[0], pair[1]);
  SetMode(0);
  CloseStream();
}

void ZtJustController::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  const std::string k = key;
  if (k == "LastError") {
    ZtJustAnswerLastError(out, size);
  } else if (k == "Name") {
    ZtJustAnswer(kName, out, size);
  } else if (k == "SetSettings") {
    if (!in) ZT_THROW(ZtErr::ArgErr);
    // Takes effect at the next OpenStream, where it only moves a listed rate to the front. A
    // successful search replaces it with the rate found.
    mBaud = std::atol(in);
  } else if (k == "GetSettings") {
    ZtJustAnswer(ZtFormat("%ld", mBaud).c_str(), out, size);
  } else if (k == "Send") {
    if (!in) ZT_THROW(ZtErr::ArgErr);
    SetCommand(in, static_cast<unsigned long>(std::strlen(in)));
    SendReceive(0);
    if (!out || size < 1) return;
    // The terminator needs a byte too: a reply of 10 bytes asks for a size of at least 11. The box
    // has already carried out the command by then.
    if (static_cast<unsigned long>(size) <= mReplyLength) ZT_THROW(ZtErr::BufferTooSmall);
    std::memcpy(out, mReply, mReplyLength);
    out[mReplyLength] = '\0';
  }
}

void ZtJustController::SetCommand(const char* text, unsigned long length) {
  // A command of exactly 256 bytes still fits, as mCommand has one byte more for the terminator.
  if (length > kBufferSize) ZT_THROW(ZtErr::BufferTooSmall);
  std::memcpy(mCommand, text, length);
  mCommand[length] = '\0';
  mCommandLength = length;
}

void ZtJustController::Send() {
  if (!mStream) ZT_THROW(ZtErr::IOErr);
  if (mCommandLength > kBufferSize) ZT_THROW(ZtErr::BufferTooSmall);
  unsigned long written = 0;
  mStream->Write(mCommand, mCommandLength, &written);
  if (written < mCommandLength) ZT_THROW(ZtErr::IOErr);
}

void ZtJustController::Receive(unsigned long length) {
  if (!mStream) ZT_THROW(ZtErr::IOErr);
  const unsigned long wanted = length == 0 ? kBufferSize : std::min(length, kBufferSize);
  mReplyLength = 0;
  mStream->Read(mReply, wanted, &mReplyLength);
  // A length above 256 always ends here, since no more than the buffer's size is read.
  if (length != 0 && mReplyLength < length) ZT_THROW(ZtErr::IOErr);
}

void ZtJustController::DiscardPending() {
  // Only what is there already: one read, without the reply time-out.
  const unsigned long timeOut = mStream->GetTimeOut();
  mStream->SetTimeOut(0);
  try {
    char scrap[kBufferSize];
    mStream->Read(scrap, sizeof scrap, nullptr);
  } catch (const ZtError&) {
    // A port that fails here fails the next attempt too.
  }
  mStream->SetTimeOut(timeOut);
}

// Each attempt sends the command again, so the box may receive it up to mTries times.
void ZtJustController::SendReceive(unsigned long length) {
  if (!mStream) ZT_THROW(ZtErr::IOErr);
  for (int attempt = 0; attempt < mTries; ++attempt) {
    try {
      Send();
      Receive(length);
      return;
    } catch (const ZtError&) {
      // Without this, the late rest of a failed reply would be read as the start of the next one.
      DiscardPending();
    }
  }
  ZT_THROW(ZtErr::IOErr);
}

ZtString ZtJustController::SendReceiveStr(const ZtString& command, unsigned long length) {
  SetCommand(command.c_str(), static_cast<unsigned long>(command.length()));
  SendReceive(length);
  // The length is passed on because mReply is not terminated.
  return ZtString(mReply, static_cast<long>(mReplyLength), false);
}

void ZtJustController::FindSerialPort() {
  auto* stream = new ZtSerialStream();
  VXSerialPortInfoRecord options;
  options.baudRate = 19200;
  options.dataBits = 8;
  options.parity = 0;
  options.stopBits = 1;
  options.flowControl = 0;
  std::vector<long> rates(std::begin(kBaudRates), std::end(kBaudRates));
  const auto preferred = std::find(rates.begin(), rates.end(), mBaud);
  // Moves the preferred rate to the front and keeps the order of the others.
  if (preferred != rates.end()) std::rotate(rates.begin(), preferred, preferred + 1);

  std::vector<VXXSerialPortNameRecord> ports;
  VXSerialMacOSX::FindReadySerialPorts(ports, false);
  for (const VXXSerialPortNameRecord& port : ports) {
    if (!LooksLikeTheBox(VXPortFieldText(port.portName))) continue;
    for (const long rate : rates) {
      options.baudRate = rate;
      try {
        stream->SetSerialPort(options, port);
        stream->Open(kZtReadWriteAccess);
        stream->SetTimeOut(kTimeOut);
        // CheckConnection talks through mStream, so the stream is set before the box is known to
        // be there, and taken back in the catch. On success mStream owns it until CloseStream.
        mStream = stream;
        CheckConnection();
        mBaud = rate;
        return;
      } catch (const ZtError&) {
        mStream = nullptr;
        stream->Close();
      }
    }
  }
  // Reached only when no port answered; mStream is null again, so the stream is still this
  // method's to delete.
  stream->Delete();
  ZT_THROW(ZtErr::NotFound);
}
