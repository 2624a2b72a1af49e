/*
 * Drives a handheld spectrophotometer with short text commands and answers the host's string keys.
 * Results are collected in two stages: Measure or GetStripData decodes a reply into mData and
 * rewinds mNext, then GetData hands out one column per call. Framework events enter through
 * ZtXdsListener and touch only the atomic flags, the stored-spot count and the mutex-guarded
 * target text, so they can run beside a command. Open has to come before whatever exchanges a
 * command, because SendReceive raises MeasDeviceNotFound without a connection.
 */
#include "ZtPulseDevice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtInstrumentAnswer.h"
#include "ZtXdsCommon.h"

namespace {

constexpr int kAttempts = 3;
constexpr int kTimeout = 10000;
constexpr int kClearCapacity = 100;
constexpr int kReplyCapacity = 8192;
// Two bytes for each of the kRecordValues values, 31 * 2 = 62, so the two constants have to change
// together.
constexpr int kRecordSize = 62;
constexpr int kRecordValues = 31;
constexpr int kSpectrumSize = 36;
constexpr int kEventMask = 2;
constexpr unsigned long kLargestStatus = 0xFFFF;
// The longest event message taken.
constexpr unsigned long kEventLimit = 99;

// A whole decimal number: its value, or false.
bool WholeNumber(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol skips leading white space and takes a sign, so "-7" passes here and the range check is
  // left to the caller; "7a" fails because end stops at the "a".
  value = std::strtol(text.c_str(), &end, 10);
  return end != text.c_str() && *end == '\0';
}

// The number at the start of text; false when it has none.
bool LeadingNumber(const char* text, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text;
}

// Accepts 0 to 999. An empty text, "-1", "12x" and "1000" all raise IndexError, so callers can
// index mStripFlags with the result directly.
int StripNumber(const std::string& text) {
  long strip = -1;
  if (!WholeNumber(text, strip) || strip < 0 || strip >= ZtPulseDevice::kStrips) ZT_THROW(ZtErr::IndexError);
  return static_cast<int>(strip);
}

}  // namespace

// The device owns this listener through mListener, so mDevice is a plain back pointer and is not
// deleted here.
int ZtXdsListener::OnEvent(const _tagEventstruct* event) {
  return mDevice->OnEvent(event);
}

ZtPulseDevice::ZtPulseDevice() {
  // The array of atomics has no initialiser in the class, so the flags get their first definite
  // value here.
  ClearStripFlags();
}

ZtPulseDevice::~ZtPulseDevice() {
  CloseConnection();
}

// Each store is atomic but the loop as a whole is not: a strip event arriving meanwhile is kept or
// wiped depending on how far the loop has come.
void ZtPulseDevice::ClearStripFlags() {
  for (std::atomic<bool>& flag : mStripFlags) flag.store(false);
}

void ZtPulseDevice::CloseConnection() {
  // Without a connection mListener stays as it is; Open allows for that by creating a listener
  // only when there is none.
  if (!mConnection.IsConnected()) return;
  // No events after this: the listener can go.
  mConnection.Unregister(mListener.get());
  // Destroyed only after Unregister, since the framework would otherwise still hold a pointer to
  // it.
  mListener.reset();
  mConnection.Disconnect();
}

// Failed exchanges raise, but a non-zero instrument status is handed back for the caller to judge.
// It is the status of the command itself; the results of the "CE" exchanges around it are not
// reported.
ZtString ZtPulseDevice::SendReceive(const ZtString& command, int& status, bool clearError) {
  if (clearError && !ZtXdsExchange(mConnection, "CE", kClearCapacity, kTimeout, nullptr, nullptr))
    ZT_THROW(ZtErr::MeasDeviceNotFound);
  std::string reply;
  unsigned long result = 0;
  if (!ZtXdsExchange(mConnection, command.c_str(), kReplyCapacity, kTimeout, &reply, &result))
    ZT_THROW(ZtErr::MeasDeviceNotFound);
  if (result > kLargestStatus) ZT_THROW(ZtErr::MeasureCommunicationError);
  status = static_cast<int>(result);
  if (status != 0 && !ZtXdsExchange(mConnection, "CE", kClearCapacity, kTimeout, nullptr, nullptr))
    ZT_THROW(ZtErr::MeasDeviceNotFound);
  // A reply that reaches the last byte of the buffer counts as cut off: 8190 bytes pass, 8191
  // raise.
  if (reply.size() >= static_cast<size_t>(kReplyCapacity - 1)) ZT_THROW(ZtErr::BufferTooSmall);
  return ZtString(reply.data(), static_cast<long>(reply.size()), true);
}

void ZtPulseDevice::Open() {
  ClearStripFlags();
  bool connected = false;
  // Up to three tries, each starting from a closed connection; the loop ends at the first success.
  for (int attempt = 0; attempt < kAttempts && !connected; ++attempt) {
    CloseConnection();
    connected = mConnection.ConnectUSB(mProduct, "0", 1);
  }
  if (!connected) ZT_THROW(ZtErr::MeasDeviceNotFound);
  int status = 0;
  SendReceive("RI", status, true);
  // Only a failed exchange stops the setup. A non-zero status is cleared inside SendReceive and
  // overwritten by the next command.
  for (const char* command : {"0318CF", "011BCF", "0022CF", "0105CF", "000FCF"})
    SendReceive(command, status, false);
  if (!mListener) mListener = std::make_unique<ZtXdsListener>(this);
  // Registered last, so the setup exchanges are over before events can reach this object.
  mConnection.Register(kEventMask, mListener.get());
}

void ZtPulseDevice::Close() {
  CloseConnection();
}

void ZtPulseDevice::SetMode(Modes mode) {
  if (mode != kSingleReflectance && mode != kScanReflectance) ZT_THROW(ZtErr::IllegalMeasureMode);
  // Only remembered: nothing is sent to the instrument, and Measure does not consult it.
  mMode = mode;
}

ZtMeasDevice::Modes ZtPulseDevice::GetMode() {
  return mMode;
}

void ZtPulseDevice::WhiteCalibration() {
  int status = 0;
  SendReceive("CR", status, true);
  if (status != 0) ZT_THROW(ZtErr::CalibrationFailed);
}

void ZtPulseDevice::Measure(ZtVectorData&) {
  int status = 0;
  // A new measurement is requested only when no unread spot is left. With 3 stored and 1 read,
  // nothing is requested and spot 2 is fetched with "00201GM"; with 3 stored and 3 read, "RM" goes
  // out first.
  if (mSpotsRead.load() >= mSpotsStored.load()) SendReceive("RM", status, false);
  const int spot = ++mSpotsRead;
  const ZtString record = SendReceive(ZtString(ZtFormat("%03d01GM", spot).c_str()), status, false);
  if (status != 0) ZT_THROW(ZtErr::NoMeasurementData);
  mData = ZtMatrix(String2Vector(record));
  mNext = 0;
}

void ZtPulseDevice::GetStripData(int strip) {
  if (strip < 0 || strip >= kStrips) ZT_THROW(ZtErr::IndexError);
  int status = 0;
  const ZtString reply = SendReceive(ZtString(ZtFormat("%03d01TS", strip).c_str()), status, true);
  // Integer division drops an incomplete record at the end: 200 bytes give 3 columns and 14 bytes
  // are ignored. A reply shorter than one record gives no columns, so GetData returns an empty
  // vector at once.
  const int records = static_cast<int>(reply.length() / kRecordSize);
  ZtMatrix data(kSpectrumSize, records, ZtSpace::Remission);
  for (int i = 0; i < records; ++i) {
    const ZtString record(reply.c_str() + i * kRecordSize, kRecordSize, true);
    data.SetColVector(i, String2Vector(record));
  }
  mData = data;
  mNext = 0;
  // Cleared only after every record was decoded; if something raises before, the strip is still
  // listed by Strips.
  mStripFlags[static_cast<size_t>(strip)].store(false);
}

ZtVector ZtPulseDevice::String2Vector(const ZtString& record) {
  if (record.length() < kRecordSize) ZT_THROW(ZtErr::IllegalMeasurementData);
  const auto* bytes = reinterpret_cast<const unsigned char*>(record.c_str());
  double values[kRecordValues];
  for (int i = 0; i < kRecordValues; ++i) {
    // The bytes are read as unsigned, because a plain char of 0x80 or more could turn negative and
    // spoil the sum.
    const unsigned value = static_cast<unsigned>(bytes[2 * i]) << 8 | bytes[2 * i + 1];
    // Maps the 16-bit range to 0 up to just below 2: 0x4000 gives 0.5 and 0x8000 gives 1.0.
    values[i] = value / 65536.0 * 2.0;
  }
  return XriteSpectrum2Vector(values);
}

ZtVector ZtPulseDevice::XriteSpectrum2Vector(double* values) {
  ZtVector spectrum(kSpectrumSize, ZtSpace::Remission);
  // Output 0 to 2 take value 0, output 3 takes value 1, and output 32 to 35 take value 30, so the
  // index never leaves the 31 inputs.
  for (int i = 0; i < kSpectrumSize; ++i) spectrum[i] = values[std::clamp(i - 2, 0, kRecordValues - 1)];
  return spectrum;
}

void ZtPulseDevice::GetData(ZtVectorData& data) {
  if (mNext < mData.Width()) {
    data = mData.GetColVector(mNext);
    ++mNext;
    return;
  }
  // mNext stays at the end, so further calls keep returning an empty vector until new data rewinds
  // it.
  data = ZtVector();
}

int ZtPulseDevice::OnEvent(const _tagEventstruct* event) {
  try {
    if (!event || !event->message) return 1;
    // Built from the given length, so the event text needs no terminator.
    const std::string message(event->message, std::min(event->length, kEventLimit));
    // Two letters and at least one more character are needed. A bare "ST" is dropped here, so an
    // event cannot store the empty text that stands for "not known yet".
    if (message.size() < 3) return 1;
    const std::string head = message.substr(0, 2);
    long number = 0;
    if (head == "TS") {
      // Strip numbers outside the flags' range are ignored.
      if (LeadingNumber(message.c_str() + 2, number) && number >= 0 && number < kStrips)
        mStripFlags[static_cast<size_t>(number)].store(true);
    } else if (head == "GM") {
      // The event carries a total, so it replaces the count instead of adding to it.
      if (LeadingNumber(message.c_str() + 2, number)) mSpotsStored.store(static_cast<int>(number));
    } else if (head == "ST") {
      SetTargetDefinition(message.substr(2));
    }
  } catch (...) {
    // Nothing may escape into the framework's thread.
  }
  return 1;
}

std::string ZtPulseDevice::TargetDefinition() const {
  std::lock_guard<std::mutex> lock(mTargetLock);
  // The copy is made while the lock is held, so the caller can use it without the lock.
  return mTargetDefinition;
}

void ZtPulseDevice::SetTargetDefinition(const std::string& text) {
  std::lock_guard<std::mutex> lock(mTargetLock);
  mTargetDefinition = text;
}

void ZtPulseDevice::AnswerReply(const std::string& command, char* out, long size) {
  int status = 0;
  const ZtString reply = SendReceive(ZtString(command.c_str()), status, true);
  ZtInstrumentAnswer(std::string(reply.c_str(), static_cast<size_t>(reply.length())).c_str(), out, size);
}

void ZtPulseDevice::Sync() {
  int status = 0;
  const ZtString strips = SendReceive("01TT", status, true);
  const ZtString spots = SendReceive("00GM", status, true);
  std::vector<int> numbers;
  const std::string text(strips.c_str(), static_cast<size_t>(strips.length()));
  size_t start = 0;
  while (start < text.size()) {
    // Without a further separator the search gives npos, which min turns into the end of the text.
    // For "3, 7" the pieces are "3", an empty one that is skipped, and "7".
    const size_t stop = std::min(text.find_first_of("\n\r\t ,", start), text.size());
    if (stop > start) numbers.push_back(StripNumber(text.substr(start, stop - start)));
    start = stop + 1;
  }
  // Reached only when both replies arrived and every number was valid, so a bad reply leaves the
  // old flags untouched.
  ClearStripFlags();
  for (int strip : numbers) mStripFlags[static_cast<size_t>(strip)].store(true);
  mSpotsStored.store(std::atoi(std::string(spots.c_str(), static_cast<size_t>(spots.length())).c_str()));
}

std::string ZtPulseDevice::Strips() const {
  std::string text;
  for (int strip = 0; strip < kStrips; ++strip) {
    if (mStripFlags[static_cast<size_t>(strip)].load()) text += ZtFormat(" %d", strip);
  }
  return text;
}

// The stored text has three states: "-" means the instrument had none, empty means not known, and
// anything else is the definition. A text fetched here is not stored, so the next call asks again
// unless an event has delivered one.
void ZtPulseDevice::AnswerTargetDefinition(char* out, long size) {
  const std::string stored = TargetDefinition();
  if (stored == "-") return ZtInstrumentAnswer("", out, size);
  if (!stored.empty()) return ZtInstrumentAnswer(stored.c_str(), out, size);
  int status = 0;
  const ZtString reply = SendReceive("ST", status, true);
  if (status != 0) {
    SetTargetDefinition("-");
    return ZtInstrumentAnswer("", out, size);
  }
  ZtInstrumentAnswer(std::string(reply.c_str(), static_cast<size_t>(reply.length())).c_str(), out, size);
}

void ZtPulseDevice::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  const std::string input = in ? in : "";
  if (ZtIsKey(key, "Name")) return ZtInstrumentAnswer("Pulse", out, size, 20);
  if (ZtIsKey(key, "SupportsMode")) {
    ZtInstrumentCheckBuffer(out, size, 5);
    if (!in) ZT_THROW(ZtErr::ArgErr);
    const int mode = std::atoi(in);
    return ZtInstrumentAnswer(mode == kSingleReflectance || mode == kScanReflectance ? "1" : "0", out, size);
  }
  if (ZtIsKey(key, "NeedsWhiteCalibration")) return ZtInstrumentAnswer("1", out, size);
  if (ZtIsKey(key, "NeedsBlackCalibration")) return ZtInstrumentAnswer("0", out, size);
  if (ZtIsKey(key, "Version")) return ZtInstrumentAnswer(kZtXdsPluginVersion, out, size);
  if (ZtIsKey(key, "Strips")) return ZtInstrumentAnswer(Strips().c_str(), out, size);
  if (ZtIsKey(key, "Spots"))
    return ZtInstrumentAnswer(ZtFormat("%d", mSpotsStored.load() - mSpotsRead.load()).c_str(), out, size);
  // Has to match the branches below: a key listed here without its own branch would end in the
  // last else and be handled as "SendReceive".
  const bool exchanging = ZtIsKey(key, "SerialNumber") || ZtIsKey(key, "GetInformation") ||
                          ZtIsKey(key, "BatteryStatus") || ZtIsKey(key, "Status") || ZtIsKey(key, "Sync") ||
                          ZtIsKey(key, "GetStripData") || ZtIsKey(key, "SendTargetDefinition") ||
                          ZtIsKey(key, "ClearStripData") || ZtIsKey(key, "ClearSpotData") ||
                          ZtIsKey(key, "SendReceive");
  if (!exchanging) return ZtMeasDevice::ReadWrite(key, in, out, size);
  // Every answer goes into out: checked before anything is sent.
  if (!out) ZT_THROW(ZtErr::ArgErr);
  if (ZtIsKey(key, "SerialNumber")) return AnswerReply("0" + input + "SN", out, size);
  if (ZtIsKey(key, "GetInformation")) return AnswerReply(input + "GI", out, size);
  if (ZtIsKey(key, "BatteryStatus")) return AnswerReply("0" + input + "BA", out, size);
  if (ZtIsKey(key, "Status")) return AnswerReply("CS", out, size);
  if (ZtIsKey(key, "SendTargetDefinition")) return AnswerTargetDefinition(out, size);
  int status = 0;
  if (ZtIsKey(key, "Sync")) {
    Sync();
  } else if (ZtIsKey(key, "GetStripData")) {
    GetStripData(StripNumber(input));
  } else if (ZtIsKey(key, "ClearStripData")) {
    SendReceive("01CD", status, true);
    // Forgotten only after the exchange went through; a lost connection leaves flags and
    // definition as they were.
    ClearStripFlags();
    SetTargetDefinition(std::string());
  } else if (ZtIsKey(key, "ClearSpotData")) {
    SendReceive("02CD", status, true);
    // Both counters go back together, so the next Measure finds 0 read and 0 stored, requests a
    // measurement and reads spot 1.
    mSpotsStored.store(0);
    mSpotsRead.store(0);
  } else {
    // "SendReceive": the reply cut so that its terminator fits.
    if (!in) ZT_THROW(ZtErr::ArgErr);
    // Keeps size - 1 from going negative, which would become a huge length in the unsigned cast
    // below. With size 10 and a 25-byte reply, 9 bytes are copied and out[9] ends them.
    if (size < 1) ZT_THROW(ZtErr::BufferTooSmall);
    const ZtString reply = SendReceive(ZtString(in), status, true);
    const size_t length = std::min(static_cast<size_t>(reply.length()), static_cast<size_t>(size - 1));
    std::memcpy(out, reply.c_str(), length);
    out[length] = '\0';
    return;
  }
  ZtInstrumentAnswer("", out, size);
}

void* ZtPulseDevice::New(long) {
  // Converted to the base pointer first, because a void* has to be cast back to the type it was
  // made from.
  return static_cast<ZtMeasDevice*>(new ZtPulseDevice());
}

void ZtPulseDevice::RegisterModule(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, New, ZtMeasDevice::Delete, "Pulse", kZtMeasDeviceCategory);
}
