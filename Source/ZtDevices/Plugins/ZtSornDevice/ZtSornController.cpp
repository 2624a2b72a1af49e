/*
 * Drives the board by small request and reply packets. OpenStream finds it over the bridge library
 * or a serial port and sets one of mCP2101 and mSerial; from then on SetRequest fills mSend,
 * SendReceive sends it and reads mReply, and ReadControl and WriteControl build the single
 * controls on that. The board type, cached in mBoardType once it is not 0, picks mode values,
 * waits, the backlight method and the range of the calibration table. The packet buffers are
 * shared, so one exchange must finish before the next starts, and the calls block while they wait.
 */
#include "ZtSornController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VXSerialMacOSX.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtByteOrder.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDevices/ZtCP2101Stream.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtSerialStream.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr const char* kName = "ZtSornDevice";

// Controls of the board.
enum : unsigned char {
  kMode = 1,
  kAfterUpload = 2,
  kPreset = 3,
  kInput = 4,
  kBrightness = 16,
  kContrast = 17,
  kSaturation = 21,
  kHue = 22,
  kRedGain = 26,
  kGreenGain = 27,
  kBlueGain = 28,
  kBoardTypeByte = 29,
  // Type 4 boards take controls 38 to 43 as three pairs, so their blue pair has the same numbers,
  // 42 and 43, as the white point of type 5.
  kRedBacklight = 38,
  kWhiteX = 42,
  kWhiteY = 43,
};

// Commands of the requests.
enum : unsigned char { kWriteBlock = 2, kRead = 3, kWrite = 4, kReadBlock = 14 };

// In milliseconds. A silent port costs this much in each attempt, so it is far below the working
// time-out, which replaces it once the board has answered.
constexpr unsigned long kProbeTimeOut = 250;
constexpr unsigned long kWorkTimeOut = 3000;
constexpr unsigned long kDrainTimeOut = 100;
constexpr unsigned long kProgressMs = 200;
constexpr unsigned long kBlockBytes = 8;

// The integer part of value, cut toward zero; out-of-range and undefined
// values end at the nearest bound (0 for NaN) instead of overflowing.
long long IntegerPart(double value) {
  // NaN has to be caught here because the clamp would not stop it, and converting NaN to an
  // integer is undefined.
  if (std::isnan(value)) return 0;
  return static_cast<long long>(std::clamp(value, -1e15, 1e15));
}

// Keeps the low eight bits without clamping: 256 gives 0 and -1 gives 255.
unsigned char LowByte(double value) {
  return static_cast<unsigned char>(IntegerPart(value) & 0xFF);
}

// Every name the bridge's serial port has: the system driver's and the chip
// maker's, and the by-id names of CP210x bridges on Linux.
bool LooksLikeTheBridge(const std::string& name) {
  for (const char* part : {"CygnalUSBToRS232", "CP210", "SLAB"}) {
    if (name.find(part) != std::string::npos) return true;
  }
  return false;
}

// size includes the closing zero byte, so the twelve letters of kName need 13. A negative size is
// turned away before the cast, which would make it huge. Nothing is written when the text does not
// fit.
void Answer(const char* text, char* out, long size) {
  if (!out) ZT_THROW(ZtErr::ArgErr);
  const size_t length = std::strlen(text);
  if (size < 0 || static_cast<size_t>(size) <= length) ZT_THROW(ZtErr::BufferTooSmall);
  std::memcpy(out, text, length + 1);
}

}  // namespace

// --- Plug-in frame and link ------------------------------------------------------------------

ZtSornController::~ZtSornController() {
  CloseStream();
}

void* ZtSornController::New(long) {
  // The pointer becomes a ZtSornDevice* before it turns into void*, because Delete casts it back
  // to that type; the two casts must match.
  return static_cast<ZtSornDevice*>(new ZtSornController());
}

void ZtSornController::Delete(void* device) {
  if (device) static_cast<ZtSornDevice*>(device)->Delete();
}

void ZtSornController::Delete() {
  // The destructor closes again, but both stream pointers are null by then, so the second call
  // does nothing.
  CloseStream();
  delete this;
}

// A setting of 38400 gives the rates 38400 and 115200 with 115200 as fallback, so after a failed
// search the next open begins with the other rate. A setting that is neither rate counts as none.
ZtSornController::BaudOrder ZtSornController::OrderBaudRates() const {
  if (mLinkSetting == kFastBaud) return {{kFastBaud, kSlowBaud}, kSlowBaud};
  if (mLinkSetting == kSlowBaud) return {{kSlowBaud, kFastBaud}, kFastBaud};
  return {{kFastBaud, kSlowBaud}, 0};
}

// InputSource has to come first because it throws when the board is silent. GetBoardType swallows
// errors and caches a fallback type, so alone it would make a dead port look like a board.
int ZtSornController::ProbeBoard() {
  InputSource();
  return GetBoardType();
}

void ZtSornController::OpenStream() {
  if (mSerial || mCP2101) return;
  if (ZtGetPlatform() == kZtPlatformModern && ZtCP2101Stream::GetLibrary() && OpenCP2101(OrderBaudRates()))
    return;
  // Sets the serial stream, or leaves the link setting at the fallback and
  // raises "ZtNotFound".
  FindSerialPort();
}

bool ZtSornController::OpenCP2101(const BaudOrder& order) {
  // Set before the probe because Send and Receive find their stream through this member.
  mCP2101 = new ZtCP2101Stream();
  bool answered = false;
  int type = 0;
  for (const unsigned long rate : order.rates) {
    mLinkSetting = rate;
    try {
      mCP2101->Connect(0, rate);
      mCP2101->SetTimeOut(kProbeTimeOut);
      type = ProbeBoard();
      mCP2101->SetTimeOut(kWorkTimeOut);
      answered = true;
      break;
    } catch (...) {
      // The next rate, or the serial ports.
    }
  }
  if (answered && type != 0) return true;
  // Reached when neither rate answered or the board is of type 0. The loop may have left the
  // second rate here; with the first put back, FindSerialPort works out the same order of rates.
  mLinkSetting = order.rates[0];
  CloseStream();
  return false;
}

// One stream object serves all the attempts, with SetSerialPort swapping the port inside it. On
// success mSerial keeps the stream and mLinkSetting holds the rate that answered.
void ZtSornController::FindSerialPort() {
  const BaudOrder order = OrderBaudRates();
  VXSerialPortInfoRecord options;
  options.dataBits = 8;
  options.parity = 0;
  options.stopBits = 1;
  options.flowControl = 0;
  std::vector<VXXSerialPortNameRecord> ports;
  VXSerialMacOSX::FindReadySerialPorts(ports, false);
  auto* stream = new ZtSerialStream();
  bool found = false;
  int type = 0;
  // The bridge's own names first; on the oldest system every port, whose
  // names tell nothing.
  for (int pass = 0; pass < 2 && !found; ++pass) {
    if (pass == 1 && ZtGetPlatform() != kZtPlatformSystem9) break;
    // Milliseconds to wait after a failed try. A silent port with the bridge's name costs more
    // than 20 seconds, since both rates are tried.
    const long failureWait = pass == 0 ? 10000 : 1000;
    for (const VXXSerialPortNameRecord& port : ports) {
      if (found) break;
      if (pass == 0 && !LooksLikeTheBridge(VXPortFieldText(port.portName))) continue;
      for (const unsigned long rate : order.rates) {
        mLinkSetting = rate;
        options.baudRate = static_cast<long>(rate);
        try {
          stream->SetSerialPort(options, port);
          stream->Open(kZtReadWriteAccess);
          stream->SetTimeOut(kProbeTimeOut);
          mSerial = stream;
          type = ProbeBoard();
          stream->SetTimeOut(kWorkTimeOut);
          found = true;
          break;
        } catch (...) {
          // A closed stream must not stay reachable through mSerial; the object itself lives on
          // for the next try.
          mSerial = nullptr;
          stream->Close();
          ZtSystem::Delay(failureWait);
        }
      }
    }
  }
  // A failed search asks the board nothing more, so no fallback type is
  // cached and the next open that finds the board asks it.
  if (found && type != 0) return;
  mLinkSetting = order.fallback;
  // A board of type 0 answered and left mSerial set. Without this, CloseStream would later delete
  // the stream a second time.
  mSerial = nullptr;
  stream->Delete();
  ZT_THROW(ZtErr::NotFound);
}

// mBoardType is kept, so a link opened again goes on with the type found earlier.
void ZtSornController::CloseStream() {
  if (mSerial) mSerial->Delete();
  if (mCP2101) mCP2101->Delete();
  mSerial = nullptr;
  mCP2101 = nullptr;
}

// --- Packets ---------------------------------------------------------------------------------

void ZtSornController::SetRequest(std::initializer_list<unsigned char> body) {
  std::copy(body.begin(), body.end(), mSend + 1);
  mSendLength = body.size() + 2;
}

void ZtSornController::Send() {
  // Framing again on a retry gives the same bytes, since the checksum covers only those before it.
  ZtSornFramePacket(mSend, mSendLength);
  ZtStream* stream = mSerial ? static_cast<ZtStream*>(mSerial) : static_cast<ZtStream*>(mCP2101);
  if (!stream) ZT_THROW(ZtErr::IOErr);
  unsigned long written = 0;
  stream->Write(mSend, mSendLength, &written);
  if (written < mSendLength) ZT_THROW(ZtErr::IOErr);
}

void ZtSornController::Receive(unsigned long expected) {
  ZtStream* stream = mSerial ? static_cast<ZtStream*>(mSerial) : static_cast<ZtStream*>(mCP2101);
  if (!stream) ZT_THROW(ZtErr::IOErr);
  ZtSornReadReply(*stream, mReply, &mReplyLength, expected, mChecksumTest);
}

// Late bytes of a failed reply would be taken for the length byte of the next one, so they are
// read and thrown away under a short time-out.
void ZtSornController::Drain() {
  if (mSerial) {
    const unsigned long timeOut = mSerial->GetTimeOut();
    mSerial->SetTimeOut(kDrainTimeOut);
    try {
      unsigned char scrap[kZtSornPacketSize];
      mSerial->Read(scrap, sizeof scrap, nullptr);
    } catch (const ZtError&) {
      // A port that fails here fails the next attempt too.
    }
    mSerial->SetTimeOut(timeOut);
  } else if (mCP2101) {
    const unsigned long timeOut = mCP2101->SetTimeOut(kDrainTimeOut);
    for (int i = 0; i < 16; ++i) {
      unsigned char scrap = 0;
      unsigned long got = 0;
      mCP2101->Read(&scrap, 1, &got);
      if (got == 0) break;
    }
    mCP2101->SetTimeOut(timeOut);
  }
}

// Leaves the checked reply in mReply. Once the attempts are used up the caller gets IOErr,
// whatever ZtError ended them. The same request goes out again, so it must be one the board may
// receive twice: after a lost reply, a write is repeated.
void ZtSornController::SendReceive(unsigned long expected) {
  for (int attempt = 0; attempt < mTries; ++attempt) {
    try {
      Send();
      ZtSystem::Delay(50);
      Receive(expected);
      return;
    } catch (const ZtError&) {
      Drain();
    }
  }
  ZT_THROW(ZtErr::IOErr);
}

// The 4 bytes of the reply are length, address, value and checksum. A reply for another address is
// not accepted, and the question is put again. A failed exchange does not lead to another pass
// here, as SendReceive throws out of the loop.
unsigned char ZtSornController::ReadControl(unsigned char address) {
  for (int pass = 0; pass < mTries; ++pass) {
    SetRequest({kRead, address});
    SendReceive(4);
    if (mReply[1] == address) return mReply[2];
    ZtSystem::Delay(100);
  }
  ZT_THROW(ZtErr::IOErr);
}

// The acknowledgement is checked for length and checksum, not for what it says. The half second is
// part of each write and adds up: the six writes of a type 4 backlight take over 3 seconds.
void ZtSornController::WriteControl(unsigned char address, unsigned char value) {
  SetRequest({kWrite, address, value});
  SendReceive(3);
  ZtSystem::Delay(500);
}

// The high byte goes first, both in one packet: 312 is sent as 1 and 56.
void ZtSornController::WriteTwoBytes(unsigned char address, unsigned int value) {
  SetRequest({kWrite, address, static_cast<unsigned char>((value >> 8) & 0xFF),
              static_cast<unsigned char>(value & 0xFF)});
  SendReceive(3);
  ZtSystem::Delay(500);
}

// --- Board type and modes --------------------------------------------------------------------

int ZtSornController::BoardTypeOfByte(int byte, unsigned long linkSetting) {
  switch (byte) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return 3;
    case 4:
      return 6;
    case 8:
      return 7;
    case 16:
      return 5;
    case 18:
      return 4;
    default:
      break;
  }
  // Type 0 makes the open fail. Bytes outside these ranges get the fallback: 17 gives type 1 at
  // 38400 baud and type 2 at 115200.
  if ((byte >= 5 && byte <= 7) || (byte >= 9 && byte <= 15)) return 0;
  return FallbackBoardType(linkSetting);
}

// Zero in mBoardType means not known, so a board that reports type 0 is asked on each call. When
// the read fails, the fallback is cached like a real answer and the board is not asked again.
int ZtSornController::GetBoardType() {
  if (mBoardType != 0) return mBoardType;
  int type = 0;
  try {
    type = BoardTypeOfByte(ReadControl(kBoardTypeByte), mLinkSetting);
  } catch (...) {
    type = FallbackBoardType(mLinkSetting);
  }
  mBoardType = type;
  return type;
}

int ZtSornController::InputSource() {
  return ReadControl(kInput);
}

void ZtSornController::Reset() {
  SetNormalMode();
}

void ZtSornController::SetCalibrationMode() {
  const int type = GetBoardType();
  if (type > 7) return;
  if (type <= 0) ZT_THROW(ZtErr::UndefProc);
  // Type 3 alone uses mode 2 for calibration. Contrast and gains follow the mode, each 0.5
  // reaching the board as 50.
  WriteControl(kMode, type == 3 ? 2 : 1);
  SetContrast(0.5);
  SetRedGain(0.5);
  SetGreenGain(0.5);
  SetBlueGain(0.5);
}

// Writes the mode alone; contrast and gains stay as SetCalibrationMode left them.
void ZtSornController::SetNormalMode() {
  const int type = GetBoardType();
  if (type == 1) {
    WriteControl(kMode, 0);
  } else if (type >= 2 && type <= 7) {
    WriteControl(kMode, 1);
  } else {
    ZT_THROW(ZtErr::UndefProc);
  }
}

// --- Controls --------------------------------------------------------------------------------

void ZtSornController::WriteFraction(unsigned char address, double value, double scale, bool rounded) {
  WriteControl(address, LowByte(value * scale + (rounded ? 0.5 : 0.0)));
}

void ZtSornController::SetBrightness(double value) {
  WriteFraction(kBrightness, value, 100, false);
  // This wait comes on top of the half second in WriteControl.
  ZtSystem::Delay(GetBoardType() == 1 ? 1000 : 3000);
}

double ZtSornController::GetBrightness() {
  return ReadControl(kBrightness) * 0.01;
}

void ZtSornController::SetContrast(double value) {
  WriteFraction(kContrast, value, 100, true);
}

double ZtSornController::GetContrast() {
  return ReadControl(kContrast) * 0.01;
}

void ZtSornController::SetRedGain(double value) {
  WriteFraction(kRedGain, value, 100, true);
}

void ZtSornController::SetGreenGain(double value) {
  WriteFraction(kGreenGain, value, 100, true);
}

void ZtSornController::SetBlueGain(double value) {
  WriteFraction(kBlueGain, value, 100, true);
}

double ZtSornController::GetRedGain() {
  return ReadControl(kRedGain) * 0.01;
}

double ZtSornController::GetGreenGain() {
  return ReadControl(kGreenGain) * 0.01;
}

double ZtSornController::GetBlueGain() {
  return ReadControl(kBlueGain) * 0.01;
}

void ZtSornController::SetUserRGB() {
  WriteControl(kPreset, 3);
}

void ZtSornController::SetNeutralRGB() {
  WriteControl(kPreset, 1);
}

void ZtSornController::SetSaturation(double value) {
  WriteFraction(kSaturation, value, 100, true);
}

double ZtSornController::GetSaturation() {
  return ReadControl(kSaturation) * 0.01;
}

void ZtSornController::SetHue(double value) {
  // Hue has 90 steps per unit, not 100: 0.5 is sent as 45, and GetHue must divide by the same 90.
  WriteFraction(kHue, value, 90, true);
}

double ZtSornController::GetHue() {
  return ReadControl(kHue) / 90.0;
}

bool ZtSornController::SupportsBacklight() {
  const int type = GetBoardType();
  return type == 4 || type == 5;
}

void ZtSornController::SetBacklight(double red, double green, double blue) {
  const int type = GetBoardType();
  if (type == 4) {
    // Twelve bits per colour: the high byte to the odd control, then the low
    // byte to the even one below it.
    const double colours[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
      // 0.5 gives 2047, or 0x07FF: for red, 7 goes to control 39 and then 255 to control 38.
      const long long v = IntegerPart(colours[c] * 4095);
      const auto low = static_cast<unsigned char>(kRedBacklight + 2 * c);
      WriteControl(static_cast<unsigned char>(low + 1), static_cast<unsigned char>((v >> 8) & 0xFF));
      WriteControl(low, static_cast<unsigned char>(v & 0xFF));
    }
  } else if (type == 5) {
    // The brightness and the white's chromaticity.
    SetBrightness(std::max({red, green, blue}));
    const ZtVector rgb = ZtVector(3, ZtSpace::RGB, red, green, blue) * 255.0;
    const ZtVector yxy = ZtColorConversion(ZtSpace::Yxy, rgb);
    // x and y are sent in thousandths, cut to whole numbers: 0.3127 becomes 312.
    WriteTwoBytes(kWhiteX, static_cast<unsigned int>(IntegerPart(yxy[1] * 1000) & 0xFFFF));
    WriteTwoBytes(kWhiteY, static_cast<unsigned int>(IntegerPart(yxy[2] * 1000) & 0xFFFF));
    ZtSystem::Delay(2000);
  } else {
    ZT_THROW(ZtErr::UndefProc);
  }
}

// --- Calibration table -----------------------------------------------------------------------

void ZtSornController::ReportProgress(ZtProgress* progress, double fraction, uint64_t& last) const {
  // Limits the callback to about one in 200 ms, since the table loops come here for each block.
  // The caller keeps last between calls.
  const uint64_t now = ZtSystem::TickCount();
  if (now - last <= kProgressMs) return;
  if (progress) progress->DoProgress(fraction);
  last = now;
}

// SetRGBCalibration is virtual, so for a derived class the curves built here go to that class's
// own version.
void ZtSornController::SetRGBCurve(double value, ZtProgress* progress) {
  ZtColorLinearization curves(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) curves.GetCurve(c).SetCurve(value);
  SetRGBCalibration(curves, progress);
}

void ZtSornController::SetRGBCalibration(ZtTrafo& calibration, ZtProgress* progress) {
  // Both checks come before any exchange, so an unsuitable calibration leaves the board untouched.
  if (calibration.GetAPIVersion() != 1) ZT_THROW(ZtErr::VersionErr);
  if (calibration.GetSrcType() != ZtSpace::RGB) ZT_THROW(ZtErr::WrongDataType);
  const int type = GetBoardType();
  const long long maximum = (type == 5 || type == 7) ? 4095 : 1023;

  unsigned char table[kTableSize] = {};
  for (int i = 0; i < 256; ++i) {
    ZtVector rgb(3, ZtSpace::RGB, i, i, i);
    calibration.TransformVectorData(rgb, rgb);
    for (int j = 0; j < 3; ++j) {
      // Values beyond the board's range are clamped: cut off, they would
      // wrap into the table (-1 as 0x00FF).
      const long long v = std::clamp<long long>(IntegerPart(rgb[j] * maximum / 255.0), 0, maximum);
      // Each colour has 512 bytes, high byte first. With an unchanged curve and a maximum of 1023,
      // i = 128 gives 513, so bytes 256 and 257 of the curve are 2 and 1.
      table[512 * j + 2 * i] = static_cast<unsigned char>(v / 256);
      table[512 * j + 2 * i + 1] = static_cast<unsigned char>(v & 0xFF);
    }
  }

  uint64_t last = ZtSystem::TickCount();
  for (unsigned long offset = 0; offset < kTableSize; offset += kBlockBytes) {
    // The default base 0x200 puts the 192 blocks at 0x200 to 0x7FF. An address past 0xFFFF wraps
    // to 0.
    const unsigned int address = (mBaseAddr + offset) & 0xFFFF;
    const unsigned char* block = table + offset;
    SetRequest({kWriteBlock, static_cast<unsigned char>(address >> 8),
                static_cast<unsigned char>(address & 0xFF), 4, block[0], block[1], block[2], block[3],
                block[4], block[5], block[6], block[7]});
    if (type == 1) {
      // These boards acknowledge a block four times and take no repeats.
      Send();
      // All four have to be read, or the rest would be taken for the answers to the next block.
      for (int reply = 0; reply < 4; ++reply) Receive(3);
    } else {
      SendReceive(3);
    }
    ReportProgress(progress, static_cast<double>(offset + kBlockBytes) / kTableSize, last);
  }
  if (progress) progress->DoProgress(1.0);

  // With the half second in each WriteControl, these steps take 9.5 seconds after progress has
  // reported 1.0.
  ZtSystem::Delay(2000);
  for (unsigned char step = 1; step <= 3; ++step) {
    WriteControl(kAfterUpload, step);
    ZtSystem::Delay(2000);
  }
}

void ZtSornController::ReadRGBCurves(ZtProgress* progress) {
  // Block replies carry no checksum.
  const bool checksumTest = mChecksumTest;
  // The flag serves all exchanges, so it is put back on both ways out; left off, later control
  // reads would accept damaged replies.
  mChecksumTest = false;
  try {
    uint64_t last = ZtSystem::TickCount();
    for (unsigned long offset = 0; offset < kTableSize; offset += kBlockBytes) {
      const unsigned int address = (mBaseAddr + offset) & 0xFFFF;
      SetRequest({kReadBlock, static_cast<unsigned char>(address >> 8),
                  static_cast<unsigned char>(address & 0xFF), static_cast<unsigned char>(kBlockBytes)});
      // One length byte and eight data bytes.
      SendReceive(9);
      ReportProgress(progress, static_cast<double>(offset) / kTableSize, last);
    }
    if (progress) progress->DoProgress(1.0);
  } catch (...) {
    mChecksumTest = checksumTest;
    throw;
  }
  mChecksumTest = checksumTest;
}

// --- Test and string commands ----------------------------------------------------------------

void ZtSornController::Test() {
  OpenStream();
  try {
    InputSource();
    GetBoardType();
    for (const double brightness : {0.25, 0.5, 0.75, 1.0}) SetBrightness(brightness);
    ReadControl(kMode);
  } catch (const ZtError& e) {
    ZtDebugPrintfImpl(1, "ZtSornDevice: test stopped (%s)\n", e.what());
  }
  CloseStream();
}

// An unknown key does nothing and raises no error. The settings text is the baud rate: SetSettings
// stores it without touching an open link, and text without a number stores 0, which means no
// preference.
void ZtSornController::ReadWrite(const char* key, const char* in, char* out, long outLength) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  const std::string k = key;
  if (k == "LastError") {
    ZtMeasDeviceAnswerLastError(out, outLength);
  } else if (k == "Name") {
    Answer(kName, out, outLength);
  } else if (k == "SetSettings") {
    if (!in) ZT_THROW(ZtErr::ArgErr);
    mLinkSetting = static_cast<unsigned long>(std::strtol(in, nullptr, 10));
  } else if (k == "GetSettings") {
    Answer(ZtFormat("%ld", static_cast<long>(mLinkSetting)).c_str(), out, outLength);
  } else if (k == "SetBacklight") {
    if (!in) ZT_THROW(ZtErr::ArgErr);
    double rgb[3] = {0, 0, 0};
    const char* p = in;
    for (double& value : rgb) {
      char* end = nullptr;
      value = ZtParseDouble(p, &end);
      // Fewer than three numbers end the command before anything is sent.
      if (end == p) return;
      p = end;
    }
    SetBacklight(rgb[0], rgb[1], rgb[2]);
  }
}
