/*
 * Drives a monitor over DDC/CI: reads and sets brightness, contrast and gains, and uploads
 * calibration curves and a colour matrix to displays of known model types. ConnectMonitor has to
 * succeed first, as it fills the EDID copy from which the model type, and with it the codes, waits
 * and packet formats, is derived. A request is built in mPacket by SetPacket and AppendPacket,
 * completed and sent by SendBuf or TrySendReadBuf, and answered in mReply, which the next exchange
 * overwrites. ReadWrite offers many of these functions as text commands.
 */
#include "ZtDDCController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDDCReply.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtDDCInterface.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtSystem.h"

// Shared by all controllers and filled by GetLegalPortList, which probes the ports only while this
// list is empty.
ZtListOfLong ZtDDCController::mLegalPorts;

namespace {

// Longest packet in bytes, from the destination address to the checksum. The longest one built
// here is a type 3 table block: 8 bytes from SetPacket and 24 of data, 32 in all.
constexpr unsigned long kMaxPacket = 35;
// Attempts for one exchange on the bus. The upload loops repeat whole exchanges on top of this.
constexpr int kTries = 5;
constexpr const char* kVersion = "11780";

// The reply opcodes.
constexpr unsigned char kVCPReply = 0x02;
constexpr unsigned char kCapabilityReply = 0xE3;
constexpr unsigned char kTableReply = 0xE4;

// The table codes of the maker-specific table packets.
constexpr unsigned char kSornTable = 0xE0;
constexpr unsigned char kTrqTable = 0xEB;
constexpr unsigned char kMatrixTable = 0xEA;
constexpr unsigned char kLacieTable = 0x75;

// Whole replies (frame and checksum included) of the table reads.
constexpr long kSornReplyBytes = 22;    // E4, offset, 16 data bytes
constexpr long kTrqReplyBytes = 30;     // E4, offset, 24 data bytes
constexpr long kMatrixReplyBytes = 24;  // E4, 0, 0, 18 data bytes
// A type 4 read asks for 7 entries, whatever the count of the packet.
constexpr long kLacieReadEntries = 7;
// No offset comes back in this reply, so its data starts two bytes earlier than in the other table
// replies: 18 = source, length, E4, 14 data bytes and checksum.
constexpr long kLacieReplyBytes = 2 * kLacieReadEntries + 4;  // E4, 14 data bytes
// A capability fragment carries at most 32 data bytes after E3 and the offset.
constexpr long kCapabilityReplyBytes = ZtDDCController::kMaxReplyBytes;
// Requests in a row without new text that end the capability reading.
constexpr int kFruitlessCapabilityRequests = 5;

// The vendor/product word of a PnP manufacturer id and a product code:
// EDID bytes 9, 8, 11, 10 from the high byte down.
constexpr unsigned long Word(const char (&id)[4], unsigned long product) {
  // Each letter takes five bits, 'A' being 1. "SAM" gives 19, 1, 13 and so 0x4C2D; with product
  // 0x026A the word is 0x2D4C026A, the low byte of the id on top.
  const unsigned long code = (static_cast<unsigned long>(id[0] - '@') << 10) |
                             (static_cast<unsigned long>(id[1] - '@') << 5) |
                             static_cast<unsigned long>(id[2] - '@');
  return ((code & 0xFF) << 24) | ((code >> 8) << 16) | (product & 0xFFFF);
}

// A run of product codes of one manufacturer, both ends included. The product is the low half of
// the word, so first and last have to carry the same id.
struct ModelRange {
  unsigned long first;
  unsigned long last;
  unsigned long type;  // 0: brightness only
};

// The displays with a model type of their own, and those that take
// brightness only. The displays of type 3 are sold under two manufacturer
// ids; both are accepted.
constexpr ModelRange kModels[] = {
    {Word("SAM", 0x026A), Word("SAM", 0x026B), 1}, {Word("SAM", 0x031C), Word("SAM", 0x031D), 1},
    {Word("SAM", 0x0338), Word("SAM", 0x0339), 1}, {Word("LCA", 0x20B7), Word("LCA", 0x20B7), 1},
    {Word("LCA", 0x30B7), Word("LCA", 0x30B7), 1}, {Word("LCA", 0x24B2), Word("LCA", 0x24B3), 1},
    {Word("LCA", 0x24B7), Word("LCA", 0x24B7), 1}, {Word("IOD", 0x1882), Word("IOD", 0x1882), 1},
    {Word("IOD", 0x18C2), Word("IOD", 0x18C2), 1}, {Word("VNK", 0xDA52), Word("VNK", 0xDA52), 2},
    {Word("VNK", 0xDA55), Word("VNK", 0xDA55), 2}, {Word("VNK", 0xDA61), Word("VNK", 0xDA61), 2},
    {Word("NRV", 0x5623), Word("NRV", 0x5624), 3}, {Word("NRV", 0x5711), Word("NRV", 0x5714), 3},
    {Word("NRV", 0x582B), Word("NRV", 0x582E), 3}, {Word("TQX", 0x5623), Word("TQX", 0x5624), 3},
    {Word("TQX", 0x5711), Word("TQX", 0x5714), 3}, {Word("TQX", 0x582B), Word("TQX", 0x582E), 3},
    {Word("LCA", 0x24C0), Word("LCA", 0x24C3), 4}, {Word("LCA", 0x2602), Word("LCA", 0x2602), 0},
    {Word("WKC", 0x0024), Word("WKC", 0x0024), 0}, {Word("JEN", 0x2401), Word("JEN", 0x2401), 0},
    {Word("JEN", 0x50C6), Word("JEN", 0x50C6), 0},
};

// The first entry that holds the word, or null for a display that is not listed. The pointer
// refers to the constant table and stays valid.
const ModelRange* FindModel(unsigned long word) {
  for (const ModelRange& m : kModels) {
    if (word >= m.first && word <= m.last) return &m;
  }
  return nullptr;
}

// A channel value of the calibration as a table entry of 0 to top: scaled,
// cut to a whole number and kept inside the table's range.
unsigned long TableEntry(double value, double top) {
  // With a top of 1023, a value of 255 gives 1023 and 128 gives 513 (513.5 cut).
  const double scaled = std::trunc(value * top / 255.0);
  // Written as a negation so that a NaN also ends as 0; converting one to an integer would be
  // undefined.
  if (!(scaled > 0)) return 0;
  return static_cast<unsigned long>(std::min(scaled, top));
}

// The calibration's answer to a grey of the given level on the 0 to 255 scale. The level may be
// fractional, which the 1024-entry table of type 3 needs. The vector is both input and output of
// the transformation.
ZtVector Calibrated(ZtTrafo& calibration, double level) {
  ZtVector rgb(3, ZtSpace::RGB, level, level, level);
  calibration.TransformVectorData(rgb, rgb);
  return rgb;
}

// A matrix element in the displays' sign-and-magnitude form, 13 fraction
// bits.
unsigned int EncodeMatrixElement(double x) {
  // The top bit is the sign and the other 15 hold the magnitude: 1.0 becomes 0x2000 and -0.5
  // becomes 4096 + 32768 = 0x9000. The bounds of 3.999 keep the magnitude below 32768, so it can't
  // spill into the sign bit; anything beyond takes the largest magnitude.
  if (x < -3.999) return 0xFFFF;
  if (x < 0) return static_cast<unsigned int>(x * -8192.0 + 32768.0);
  if (x < 3.999) return static_cast<unsigned int>(x * 8192.0);
  return 0x7FFF;
}

// Reverses EncodeMatrixElement: 0x9000 has the sign bit set and gives -(36864 - 32768) / 8192 =
// -0.5. What the encoding cut off does not come back, so a matrix read may differ slightly from
// the one set.
double DecodeMatrixElement(unsigned int w) {
  if (w & 0x8000) return -(static_cast<double>(w) - 32768.0) / 8192.0;
  return static_cast<double>(w) / 8192.0;
}

// Reads up to count numbers of the text; the number read.
int ReadNumbers(const char* text, double* values, int count) {
  // Numbers are separated by white space, which strtod skips by itself. The first word that is not
  // a number ends the reading, so "1 0 x" gives 2; callers compare the result with the count they
  // need.
  int n = 0;
  const char* p = text;
  while (n < count) {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p) break;
    values[n++] = v;
    p = end;
  }
  return n;
}

void RequireIn(const char* in) {
  if (!in) ZT_THROW(ZtErr::ArgErr);
}

// Callers use this before any traffic with the display, so that a missing or short answer buffer
// fails without a packet being sent.
void RequireOut(char* out, long size, long minimum) {
  if (!out || size < minimum) ZT_THROW(ZtErr::ArgErr);
}

// The 256-entry tables of 16-bit entries, big-endian, a channel after the
// other (512 bytes each), of 0 to top.
void FillWordTable(ZtTrafo& calibration, double top, unsigned char (&table)[1536]) {
  // Level i of channel c lands at 512 * c + 2 * i, high byte first: entry 3 of the second channel
  // takes bytes 518 and 519. ReadCurvesSorn unpacks the same layout.
  for (int i = 0; i < 256; ++i) {
    const ZtVector rgb = Calibrated(calibration, i);
    for (int c = 0; c < 3; ++c) {
      const unsigned long v = TableEntry(rgb[c], top);
      table[512 * c + 2 * i] = static_cast<unsigned char>(v >> 8);
      table[512 * c + 2 * i + 1] = static_cast<unsigned char>(v & 0xFF);
    }
  }
}

}  // namespace

// --- Life -------------------------------------------------------------------------------------

ZtDDCController::ZtDDCController() : mDDC(new ZtDDCInterface()) {}

// The interface belongs to the controller; the connection is closed before it is freed.
ZtDDCController::~ZtDDCController() {
  if (mDDC) mDDC->Disconnect();
  delete mDDC;
}

// The cast to the base comes before the loss of type: Delete casts the void pointer back to
// ZtDDCDevice, and both sides must name the same class for the address to be right.
void* ZtDDCController::New(long) {
  return static_cast<ZtDDCDevice*>(new ZtDDCController());
}

void ZtDDCController::Delete(void* controller) {
  if (controller) static_cast<ZtDDCDevice*>(controller)->Delete();
}

// Frees the object itself, so it must come from New or a plain new, and nothing may touch it
// afterwards.
void ZtDDCController::Delete() {
  Disconnect();
  delete this;
}

// --- Connection and EDID ------------------------------------------------------------------

int ZtDDCController::ConnectMonitor(int port, int bus) {
  if (!mDDC) ZT_THROW(ZtErr::UnexpectedErr);
  const int result = mDDC->ConnectMonitor(port, bus);
  // A failed connection leaves the EDID copy and the model settings of the display connected
  // before.
  if (result != 0) return result;
  // Cleared first, so that no bytes of an earlier display can remain where the read writes
  // nothing.
  std::memset(mEDID, 0, sizeof mEDID);
  mDDC->ReadEDID(mEDID);
  // Has to follow the EDID read, as the model is looked up from those bytes.
  InitModel();
  return 0;
}

void ZtDDCController::Disconnect() {
  if (mDDC) mDDC->Disconnect();
}

bool ZtDDCController::IsConnected() {
  if (!mDDC) ZT_THROW(ZtErr::UnexpectedErr);
  return mDDC->IsConnected();
}

// Answers from the copy taken by ConnectMonitor, without bus traffic. The buffer must hold 128
// bytes.
long ZtDDCController::ReadEDID(unsigned char* buffer) {
  std::memcpy(buffer, mEDID, 128);
  ZtString hex;
  hex.Bin2Str(mEDID, 128);
  ZtDebugPrintfImpl(1, "DDCDevice: EDID = %s\n", hex.c_str());
  return 0;
}

long ZtDDCController::InputSource() {
  // Bit 7 of EDID byte 20: 1 for a digital input, 0 for an analogue one.
  return (mEDID[20] >> 7) & 1;
}

unsigned long ZtDDCController::GetVendorProductID() {
  return ZtGetEDIDVendorProduct(mEDID);
}

// The text is kept in mNameText, which GetSerial uses too: the pointer is good only until the next
// call of either, so a caller that needs both copies the first.
const char* ZtDDCController::GetName() {
  mNameText = ZtGetEDIDString(0xFC, mEDID);
  return mNameText.c_str();
}

const char* ZtDDCController::GetSerial() {
  mNameText = ZtGetEDIDString(0xFF, mEDID);
  return mNameText.c_str();
}

// --- Model table ------------------------------------------------------------------------------

unsigned long ZtDDCController::GetModelType(unsigned long word) {
  // A word of 0 stands for the connected display.
  if (word == 0) word = GetVendorProductID();
  const ModelRange* model = FindModel(word);
  // A display that is not listed, or takes brightness only, answers its own word. Callers compare
  // with 1 to 4, so such a display falls into their default branch; IsBrightnessOnly tells the two
  // cases apart.
  return model && model->type != 0 ? model->type : word;
}

bool ZtDDCController::IsBrightnessOnly() const {
  const ModelRange* model = FindModel(ZtGetEDIDVendorProduct(mEDID));
  return model && model->type == 0;
}

// Sets the brightness code, the wait after a brightness change and the gain scale by model. A
// scale of 0.5 makes gain 1.0 half of the display's maximum: 50 when the maximum is 100.
void ZtDDCController::InitModel() {
  switch (GetModelType(0)) {
    case 1:
    case 4:
      mBrightnessCode = 0x10;
      mBrightnessSettleMs = 500;
      mGainScale = 0.5;
      break;
    case 2:
      mBrightnessCode = 0x13;
      mBrightnessSettleMs = 2000;
      mGainScale = 0.5;
      break;
    case 3:
      mGainScale = 0.5;
      break;
    default:
      mBrightnessCode = 0x10;
      break;
  }
}

// True for type 1 and for displays that are not listed. InitCalibrationMode writes gains to types
// 2, 3 and 4 nevertheless, to bring them to 1.0.
bool ZtDDCController::SupportsGains() {
  const unsigned long type = GetModelType(0);
  return type != 2 && type != 3 && type != 4 && !IsBrightnessOnly();
}

// The same types that SetRGBCalibration has an upload for; a new upload format needs an entry in
// both places.
bool ZtDDCController::SupportsCurves(unsigned long word) {
  const unsigned long type = GetModelType(word);
  return type == 2 || type == 3 || type == 4;
}

// --- Packets ----------------------------------------------------------------------------------

bool ZtDDCController::ReplyCheck::Matches(const unsigned char* p, long n) const {
  // Here p points behind the source and length bytes and n counts the bytes up to the checksum.
  // With a length set, n must equal it or otherLength; without one, only minLength counts. A field
  // below 0 is not tested. Since p[1] and p[2] are read for a VCP code without a look at n, such a
  // check must also set a length.
  if (length >= 0 ? n != length && n != otherLength : n < minLength) return false;
  if (opcode >= 0 && p[0] != opcode) return false;
  if (offset >= 0 && n >= 3 && ((static_cast<long>(p[1]) << 8) | p[2]) != offset) return false;
  // Get VCP: result 0 (supported) or 1 (unsupported) for the code asked for.
  if (vcpCode >= 0 && (p[1] > 1 || p[2] != vcpCode)) return false;
  return true;
}

ZtDDCController::ReplyCheck ZtDDCController::TableReplyCheck(long replyBytes, long offset) {
  ReplyCheck check;
  // For a 22-byte reply this leaves 19: E4, two offset bytes and 16 data bytes.
  check.length = replyBytes - 3;  // less source, length byte and checksum
  check.opcode = kTableReply;
  check.offset = offset;
  return check;
}

// Starts a new packet with the destination address, the source address and a length byte whose low
// seven bits FinishPacket fills in. mPacketLength counts the checksum's place from the start: two
// payload bytes give 6.
void ZtDDCController::SetPacket(std::initializer_list<unsigned char> payload) {
  mPacket[0] = 0x6E;
  mPacket[1] = 0x51;
  mPacket[2] = 0x80;
  mPacketLength = 3;
  for (unsigned char b : payload) mPacket[mPacketLength++] = b;
  mPacketLength++;  // the checksum's place
}

void ZtDDCController::AppendPacket(const unsigned char* bytes, long count) {
  // The checksum's place moves behind the new bytes.
  std::memcpy(mPacket + mPacketLength - 1, bytes, static_cast<size_t>(count));
  // The old checksum place now holds data, and the last counted byte is free for the checksum
  // again.
  mPacketLength += static_cast<unsigned long>(count);
}

namespace {

// Fills in the length byte and the checksum of a packet of length bytes.
void FinishPacket(unsigned char* packet, unsigned long length) {
  // The length byte counts what lies between itself and the checksum, that is all but four bytes:
  // a packet of 6 bytes gets 0x82. The top bit is kept as the caller set it.
  packet[2] = static_cast<unsigned char>((packet[2] & 0x80) | ((length - 4) & 0x7F));
  unsigned char sum = 0;
  // The XOR takes in the destination address although that is not sent as data. Reading
  // brightness, 6E 51 82 01 10, gives AC.
  for (unsigned long i = 0; i + 1 < length; ++i) sum ^= packet[i];
  packet[length - 1] = sum;
}

}  // namespace

// Sends a packet that has no reply. Up to five attempts are made, 50 ms apart; when none gets
// through, the last bus result is raised as the error code. Success only means that the bus took
// the bytes, which is why the table uploads of types 2 and 4 and SetMatrix read back what they
// wrote.
void ZtDDCController::SendBuf(long settleMs) {
  if (!mDDC) ZT_THROW(ZtErr::UnexpectedErr);
  if (mPacketLength > kMaxPacket) ZT_THROW(ZtErr::BufferTooSmall);
  FinishPacket(mPacket, mPacketLength);
  int result = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // The destination address is the I2C write address, not data.
    result = mDDC->SendI2CCommand(mPacket + 1, static_cast<long>(mPacketLength) - 1);
    if (result == 0) {
      // The display needs this time to carry out the command before the next packet; it is spent
      // only after a successful send.
      ZtSystem::Delay(settleMs);
      return;
    }
    ZtSystem::Delay(50);
  }
  ZT_THROW_MSG(static_cast<unsigned long>(static_cast<long>(result)), "err");
}

// Sends the packet and reads the reply until one is well formed and passes the check. True means
// mReply may be used. False means a bad reply: the first one when retryBadReplies is off, else the
// one of the last attempt. A transfer failure is tried again in both cases and raises the bus
// result when the last attempt ends in one. Each attempt sends the request anew, so a late reply
// is not mistaken for a second chance to read.
bool ZtDDCController::TrySendReadBuf(long replyLength, long waitMs, const ReplyCheck& check,
                                     bool retryBadReplies) {
  if (!mDDC) ZT_THROW(ZtErr::UnexpectedErr);
  if (mPacketLength > kMaxPacket || replyLength > kMaxReplyBytes) ZT_THROW(ZtErr::BufferTooSmall);
  FinishPacket(mPacket, mPacketLength);
  int result = 0;
  bool badReply = false;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    result = mDDC->SendI2CCommand(mPacket + 1, static_cast<long>(mPacketLength) - 1);
    // Time for the display to prepare its reply; after a failed send it serves as the pause before
    // the next attempt.
    ZtSystem::Delay(waitMs);
    if (result != 0) {
      badReply = false;
      continue;
    }
    result = mDDC->ReceiveI2CCommand(mReply, replyLength);
    mReplyLength = replyLength;
    ZtSystem::Delay(50);
    if (result != 0) {
      // Only the last attempt decides between an exception and false, so an earlier bad reply is
      // forgotten here.
      badReply = false;
      continue;
    }
    // Receives the number of bytes between the length byte and the checksum, which the check
    // compares with the expected length.
    long n = 0;
    if (ZtCheckDDCReply(mReply, replyLength, &n) == ZtDDCReplyStatus::kGood && check.Matches(mReply + 2, n)) {
      return true;
    }
    // Busy, corrupted or cut short: nothing of it is used.
    if (!retryBadReplies) return false;
    badReply = true;
  }
  if (!badReply) ZT_THROW_MSG(static_cast<unsigned long>(static_cast<long>(result)), "err");
  return false;
}

// For callers that can't go on without a reply: a bad one becomes an IOErr here instead of false.
void ZtDDCController::SendReadBuf(long replyLength, long waitMs, const ReplyCheck& check) {
  if (!TrySendReadBuf(replyLength, waitMs, check)) ZT_THROW(ZtErr::IOErr);
}

// --- VCP values -------------------------------------------------------------------------------

void ZtDDCController::GetVCPFeature(unsigned char code, unsigned long& current, unsigned long& maximum) {
  SetPacket({0x01, code});
  // Result 0 (supported) or 1 (unsupported) for the code asked for.
  ReplyCheck check;
  // Opcode, result, code, type, then two bytes each for maximum and current. In mReply, after
  // source and length, these are bytes 2 to 9. The read asks for more than this frame needs; the
  // frame's own length byte decides.
  check.length = 8;
  check.opcode = kVCPReply;
  check.vcpCode = code;
  SendReadBuf(35, 100, check);
  // An unsupported code is no error: it answers 0 for both values, and callers take a maximum of 0
  // as the sign of it.
  if (mReply[3] == 1) {
    maximum = 0;
    current = 0;
    return;
  }
  maximum = (static_cast<unsigned long>(mReply[6]) << 8) | mReply[7];
  current = (static_cast<unsigned long>(mReply[8]) << 8) | mReply[9];
}

// Without force the present value is read first and an equal one is not written, which also saves
// the settle time. Callers that have just read the value, or need the write in any event, pass
// force.
void ZtDDCController::SetVCPFeature(unsigned char code, unsigned long value, long settleMs, bool force) {
  if (!force) {
    unsigned long current = 0;
    unsigned long maximum = 0;
    GetVCPFeature(code, current, maximum);
    if (current == value) return;
  }
  // Only the low 16 bits travel, high byte first, so callers that compute a value limit it to
  // 65535 beforehand.
  SetPacket({0x03, code, static_cast<unsigned char>((value >> 8) & 0xFF),
             static_cast<unsigned char>(value & 0xFF)});
  SendBuf(settleMs);
}

double ZtDDCController::GetBrightness() {
  unsigned long current = 0;
  unsigned long maximum = 0;
  GetVCPFeature(mBrightnessCode, current, maximum);
  // At most five further reads; the last answer then stands, plausible or not.
  if (GetModelType(0) == 4) {
    // These displays answer implausible values for a while after a change.
    for (int again = 0; again < 5 && (current == 0 || current > maximum); ++again) {
      ZtSystem::Delay(50);
      GetVCPFeature(mBrightnessCode, current, maximum);
    }
  }
  // A display without this code counts as running at full brightness; the test also prevents a
  // division by zero.
  if (maximum == 0) return 1.0;
  return static_cast<double>(current) / static_cast<double>(maximum);
}

double ZtDDCController::GetContrast() {
  unsigned long current = 0;
  unsigned long maximum = 0;
  GetVCPFeature(0x12, current, maximum);
  // The same 0.5 that InitCalibrationMode sets for displays other than type 3.
  if (maximum == 0) return 0.5;
  return static_cast<double>(current) / static_cast<double>(maximum);
}

// Sets a value given as a part of the display's maximum, cut to a whole step: 0.5 of 255 writes
// 127. A display that does not support the code is left alone without an error.
void ZtDDCController::SetFraction(unsigned char code, const char* name, double value, long settleMs) {
  ZtDebugPrintfImpl(1, "DDCDevice: %s %f\n", name, value);
  unsigned long current = 0;
  unsigned long maximum = 0;
  GetVCPFeature(code, current, maximum);
  if (maximum == 0) return;
  const double scaled = std::trunc(static_cast<double>(maximum) * value);
  // Negative values and NaN become 0, and the top is what two bytes can hold.
  const unsigned long v = scaled > 0 ? static_cast<unsigned long>(std::min(scaled, 65535.0)) : 0;
  // An equal value costs neither a write nor the settle time. It is forced because the comparison
  // has just been made here; without that, SetVCPFeature would read the value a second time.
  if (v != current) SetVCPFeature(code, v, settleMs, true);
}

void ZtDDCController::SetBrightness(double value) {
  SetFraction(mBrightnessCode, "SetBrightness", value, static_cast<long>(mBrightnessSettleMs));
}

void ZtDDCController::SetContrast(double value) {
  // These displays keep their contrast unless a gamut is emulated.
  if (GetModelType(0) == 3 && mMode < 2) return;
  SetFraction(0x12, "SetContrast", value, 500);
}

// The gain relative to the scaled maximum, not to the maximum itself. With maximum 100 and scale
// 0.5 the reference is 50, so a current value of 50 reads as 1.0 and 75 as 1.5.
double ZtDDCController::GetGain(unsigned char code) {
  unsigned long current = 0;
  unsigned long maximum = 0;
  GetVCPFeature(code, current, maximum);
  const unsigned long m = static_cast<unsigned long>(std::trunc(static_cast<double>(maximum) * mGainScale));
  // Covers an unsupported code and also a maximum so small that scaling cuts it to 0.
  if (m == 0) return 1.0;
  return static_cast<double>(current) / static_cast<double>(m);
}

// Uses the same reference as GetGain: with 50, a gain of 0.99 writes 49 and 1.0 writes 50. A
// change takes a second to settle, so setting three channels can take over three seconds.
void ZtDDCController::SetGain(unsigned char code, const char* name, double value) {
  ZtDebugPrintfImpl(1, "DDCDevice: %s %f\n", name, value);
  unsigned long current = 0;
  unsigned long maximum = 0;
  GetVCPFeature(code, current, maximum);
  const unsigned long m = static_cast<unsigned long>(std::trunc(static_cast<double>(maximum) * mGainScale));
  if (m == 0) return;
  const double scaled = std::trunc(static_cast<double>(m) * value);
  const unsigned long v = scaled > 0 ? static_cast<unsigned long>(std::min(scaled, 65535.0)) : 0;
  if (v != current) SetVCPFeature(code, v, 1000, true);
}

double ZtDDCController::GetRedGain() {
  return GetGain(0x16);
}
double ZtDDCController::GetBlueGain() {
  return GetGain(0x1A);
}
double ZtDDCController::GetGreenGain() {
  return GetGain(0x18);
}
void ZtDDCController::SetRedGain(double value) {
  SetGain(0x16, "SetRedGain", value);
}
void ZtDDCController::SetGreenGain(double value) {
  SetGain(0x18, "SetGreenGain", value);
}
void ZtDDCController::SetBlueGain(double value) {
  SetGain(0x1A, "SetBlueGain", value);
}

// --- Capability string ----------------------------------------------------------------------

const char* ZtDDCController::GetCapabilityStr() {
  // The string is read once and then answered from memory. An empty result does not count as read,
  // so the next call asks the display again.
  if (!mCapability.isEmpty()) return mCapability.c_str();
  std::string text;
  int fruitless = 0;
  for (int request = 0; request < 100 && fruitless < kFruitlessCapabilityRequests; ++request) {
    // The request asks for the text from the first character still missing, so an attempt that
    // brought nothing is repeated at the same place.
    const unsigned long offset = text.size();
    SetPacket(
        {0xF3, static_cast<unsigned char>((offset >> 8) & 0xFF), static_cast<unsigned char>(offset & 0xFF)});
    ReplyCheck check;
    // The opcode and two offset bytes at the least. A fragment of just these three carries no text
    // and marks the end.
    check.minLength = 3;
    check.opcode = kCapabilityReply;
    check.offset = static_cast<long>(offset);
    // Read enough for a whole fragment. A busy, spoilt or misplaced reply is
    // one fruitless request; the next one asks for the same offset again.
    if (!TrySendReadBuf(kCapabilityReplyBytes, 100, check, false)) {
      ++fruitless;
      continue;
    }
    // The frame check keeps this within the 32 data bytes a fragment holds.
    const long count = (mReply[1] & 0x7F) - 3;
    if (count <= 0) break;
    const unsigned char* data = mReply + 5;
    // A NUL inside the fragment ends the string; the bytes behind it are padding and are not taken
    // over.
    const unsigned char* zero = std::find(data, data + count, 0);
    text.append(reinterpret_cast<const char*>(data), static_cast<size_t>(zero - data));
    if (zero != data + count) break;
    // Only requests without new text in a row count against the limit, so single disturbances in a
    // long string don't end the reading.
    fruitless = 0;
  }
  mCapability = ZtString(text.c_str());
  return mCapability.c_str();
}

// --- Calibration state ------------------------------------------------------------------------

void ZtDDCController::InitCalibrationMode(double brightness, ZtProgress* progress) {
  // Brings the display to the neutral state that a calibration starts from; what is written
  // depends on the model type. A negative brightness leaves the present one as it is.
  const unsigned long type = GetModelType(0);
  if (type == 3) {
    SetVCPFeature(0xF7, ModeValue(), 500, true);
    SetVCPFeature(0xF6, ModeValue(), 500, true);
    if (brightness >= 0) SetBrightness(brightness);
    // Takes effect only with mMode 2 or above; below that SetContrast returns at once for this
    // type.
    SetContrast(0.7);
    if (mMode != 0) {
      // Removes a matrix left by an earlier calibration; one still active would distort what is
      // measured next.
      const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      SetMatrix(identity);
    }
    SetRedGain(1.0);
    SetGreenGain(1.0);
    SetBlueGain(1.0);
    if (progress) progress->DoProgress(1.0);
    return;
  }
  // These displays get no other command, so the gain and contrast writes below are not reached for
  // them.
  if (IsBrightnessOnly()) {
    if (brightness >= 0) SetBrightness(brightness);
    if (progress) progress->DoProgress(1.0);
    return;
  }
  if (type == 1) {
    // VCP code 0x08 restores the factory colour defaults, so it has to come before the gains are
    // written, not after.
    SetVCPFeature(0x08, 1, 500, true);
    SetVCPFeature(0xE7, 0, 500, true);
    SetVCPFeature(0x14, 11, 500, true);
  } else if (type == 2) {
    SetVCPFeature(0xE7, 1, 1000, true);
  }
  // With a gain reference of 50, 0.99 writes 49 and the 1.0 further down writes 50, so the final
  // value goes out as a real change on each channel.
  if (type == 1 || type == 4) {
    // Set just below first, so that the final 1.0 is not skipped as equal.
    SetRedGain(0.99);
    SetGreenGain(0.99);
    SetBlueGain(0.99);
  }
  if (brightness >= 0) SetBrightness(brightness);
  SetContrast(0.5);
  SetRedGain(1.0);
  SetGreenGain(1.0);
  SetBlueGain(1.0);
  if (progress) progress->DoProgress(1.0);
}

// A round trip on port 0, bus 0: brightness and gains are read and handed back to their setters.
// The display is left in the state InitCalibrationMode gives it, not in the one it had before.
void ZtDDCController::Test() {
  ConnectMonitor(0, 0);
  InitCalibrationMode(1.0, nullptr);
  const double brightness = GetBrightness();
  const double red = GetRedGain();
  const double green = GetGreenGain();
  const double blue = GetBlueGain();
  SetBrightness(brightness);
  SetRedGain(red);
  SetGreenGain(green);
  SetBlueGain(blue);
}

// --- Uploads ----------------------------------------------------------------------------------

void ZtDDCController::ReportProgress(ZtProgress* progress, double fraction) {
  // Passes on a report only when more than 200 ms have gone by since the last one. Upload loops
  // set mLastProgress before they start and report the final 1.0 directly, as this limit could
  // swallow it.
  if (!progress) return;
  if (ZtSystem::TickCountSince(static_cast<unsigned long>(mLastProgress)) <= 200) return;
  mLastProgress = ZtSystem::TickCount();
  progress->DoProgress(fraction);
}

// Builds the same gamma curve for the three channels and uploads it like any other calibration, so
// it raises UndefProc on displays without an upload.
void ZtDDCController::SetRGBCurve(double gamma, ZtProgress* progress) {
  ZtColorLinearization curves(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) curves.GetCurve(c).SetCurve(gamma);
  SetRGBCalibration(curves, progress);
}

void ZtDDCController::SetRGBCalibration(ZtTrafo& calibration, ZtProgress* progress) {
  // Each type has its own table format. Other displays raise UndefProc before anything is sent.
  switch (GetModelType(0)) {
    case 2:
      return SetRGBCalibrationSorn(calibration, progress);
    case 3:
      return SetRGBCalibrationTrq(calibration, progress);
    case 4:
      return SetRGBCalibrationLacie(calibration, progress);
    default:
      ZT_THROW(ZtErr::UndefProc);
  }
}

// Uploads 256 entries of 0 to 1023 per channel in 96 blocks of 16 bytes. Each block is read back
// and compared before the next one goes out, with up to 20 rounds; a block that never matches ends
// the upload with its offset in the error.
void ZtDDCController::SetRGBCalibrationSorn(ZtTrafo& calibration, ZtProgress* progress) {
  unsigned char table[1536] = {};
  FillWordTable(calibration, 1023.0, table);
  mLastProgress = ZtSystem::TickCount();
  for (long offset = 0; offset < 1536; offset += 16) {
    const unsigned char* block = table + offset;
    bool verified = false;
    for (int attempt = 0; attempt < 20 && !verified; ++attempt) {
      SetPacket({0xE7, kSornTable, static_cast<unsigned char>(offset >> 8),
                 static_cast<unsigned char>(offset & 0xFF)});
      AppendPacket(block, 16);
      SendBuf(100);
      SetPacket({0xE2, kSornTable, static_cast<unsigned char>(offset >> 8),
                 static_cast<unsigned char>(offset & 0xFF)});
      // The comparison runs only after a good reply, as mReply is not to be used otherwise. The
      // data follows source, length, E4 and the two offset bytes, hence index 5.
      verified = TrySendReadBuf(kSornReplyBytes, 100, TableReplyCheck(kSornReplyBytes, offset)) &&
                 std::memcmp(mReply + 5, block, 16) == 0;
    }
    if (!verified) ZT_THROW_MSG(ZtErr::IOErr, ZtFormat("LUT write error (offset %ld)", offset).c_str());
    ReportProgress(progress, static_cast<double>(offset) / 1536.0);
  }
  if (progress) progress->DoProgress(1.0);
  ZtSystem::Delay(1000);
  // Sent once the whole table has been verified; an upload that failed never gets here.
  SetVCPFeature(0xE1, 1, 500, true);
  ZtSystem::Delay(2000);
}

// Uploads 1024 entries of 12 bits per channel, two entries in three bytes, in 192 blocks of 24
// bytes. Blocks are not read back here; only a failed send ends the upload. A calibration that
// changes nothing is not uploaded at all.
void ZtDDCController::SetRGBCalibrationTrq(ZtTrafo& calibration, ZtProgress* progress) {
  bool identity = true;
  for (int i = 0; i < 256 && identity; ++i) {
    const ZtVector rgb = Calibrated(calibration, i);
    for (int c = 0; c < 3; ++c) {
      // Negated so that a NaN counts as a difference and doesn't let the calibration pass as an
      // identity.
      if (!(std::fabs(rgb[c] - i) <= 0.01)) identity = false;
    }
  }
  if (identity) {
    SetVCPFeature(0xE5, ModeValue(), 2000, true);
    SetVCPFeature(0xF8, ModeValue(), 1000, true);
    return;
  }
  unsigned char table[4608] = {};
  for (int k = 0; k < 512; ++k) {
    // Entry j of the table stands for level j * 255 / 1023, so entry 0 is level 0 and entry 1023
    // is level 255.
    const ZtVector even = Calibrated(calibration, (2 * k) * 255.0 / 1023.0);
    const ZtVector odd = Calibrated(calibration, (2 * k + 1) * 255.0 / 1023.0);
    for (int c = 0; c < 3; ++c) {
      const unsigned long a = TableEntry(even[c], 4095.0);
      const unsigned long b = TableEntry(odd[c], 4095.0);
      // Channel c starts at 1536 * c. The first byte holds the low four bits of both entries, the
      // even one below; the other two hold their upper eight bits. For a = 0xABC and b = 0x123 the
      // bytes are 3C, AB, 12. ReadCurvesTrq relies on this layout.
      unsigned char* p = table + 1536 * c + 3 * k;
      p[0] = static_cast<unsigned char>((a & 0x0F) | ((b & 0x0F) << 4));
      p[1] = static_cast<unsigned char>(a >> 4);
      p[2] = static_cast<unsigned char>(b >> 4);
    }
  }
  SetVCPFeature(0xF7, ModeValue(), 500, true);
  SetVCPFeature(0xE2, ModeValue(), 500, true);
  mLastProgress = ZtSystem::TickCount();
  for (long offset = 0; offset < 4608; offset += 24) {
    SetPacket({0xE7, kTrqTable, static_cast<unsigned char>(offset >> 8),
               static_cast<unsigned char>(offset & 0xFF)});
    AppendPacket(table + offset, 24);
    SendBuf(60);
    ReportProgress(progress, static_cast<double>(offset) / 4608.0);
  }
  if (progress) progress->DoProgress(1.0);
  ZtSystem::Delay(1000);
  // The closing commands follow after the last block and a second's pause, never in between.
  SetVCPFeature(0xE3, ModeValue(), 1000, true);
  SetVCPFeature(0xF8, ModeValue(), 1000, true);
}

// Uploads 256 entries of 0 to 4095 per channel, seven to a packet, each packet read back and
// compared. The brightness is read before the first command and set again at the end.
void ZtDDCController::SetRGBCalibrationLacie(ZtTrafo& calibration, ZtProgress* progress) {
  const double brightness = GetBrightness();
  unsigned char table[1536] = {};
  FillWordTable(calibration, 4095.0, table);
  SetVCPFeature(0xE1, 0x34, 500, true);
  SetVCPFeature(0xE3, 0, 500, true);
  mLastProgress = ZtSystem::TickCount();
  for (int channel = 0; channel < 3; ++channel) {
    const auto ch = static_cast<unsigned char>(channel + 1);
    // 37 packets per channel, starting at entries 0, 7, ... 252. The last one carries only entries
    // 252 to 255.
    for (int entry = 0; entry <= 252; entry += 7) {
      const int count = std::min(7, 256 - entry);
      const unsigned char* entries = table + 512 * channel + 2 * entry;
      // The packet has a fixed size of 14 data bytes; the zeros fill the places that the last
      // packet of a channel leaves unused.
      unsigned char data[14] = {};
      std::memcpy(data, entries, static_cast<size_t>(2 * count));
      bool verified = false;
      for (int attempt = 0; attempt < 6 && !verified; ++attempt) {
        // A repeat goes slower than the first attempt: 200 ms more before the write and again
        // before the read.
        if (attempt > 0) ZtSystem::Delay(200);
        SetPacket({0xE7, kLacieTable, 0x01, ch, 0x00, static_cast<unsigned char>(count), 0x00,
                   static_cast<unsigned char>(entry)});
        AppendPacket(data, 14);
        SendBuf(100);
        if (attempt > 0) ZtSystem::Delay(200);
        SetPacket({0xE2, kLacieTable, 0x02, ch, 0x00, static_cast<unsigned char>(kLacieReadEntries), 0x00,
                   static_cast<unsigned char>(entry)});
        // Displays answer the count entries of the packet or all the read
        // asks for; enough is read for the longer reply.
        ReplyCheck check;
        // The opcode and two bytes per entry. For the last packet of a channel that is 9 bytes,
        // against 15 for a reply with all seven entries.
        check.length = 2 * count + 1;
        check.otherLength = 2 * kLacieReadEntries + 1;
        // Without an offset in the reply the data starts at index 3. Only the entries written are
        // compared, not what a longer reply holds behind them.
        verified = TrySendReadBuf(kLacieReplyBytes, 100, check) &&
                   std::memcmp(mReply + 3, entries, static_cast<size_t>(2 * count)) == 0;
      }
      if (!verified) ZT_THROW_MSG(ZtErr::IOErr, ZtFormat("LUT write error (offset %d)", entry).c_str());
      // Counted over all three channels: the start of the second one is 256 / 768, a third.
      ReportProgress(progress, (256.0 * channel + entry) / 768.0);
    }
  }
  SetVCPFeature(0xE1, 0x32, 500, true);
  ZtSystem::Delay(500);
  SetVCPFeature(0xE4, 0x0D, 500, true);
  ZtSystem::Delay(500);
  // The result is not used. On this type the call repeats implausible readings, which gives the
  // display time to answer properly before SetBrightness compares with a reading of its own.
  GetBrightness();
  ZtSystem::Delay(500);
  SetBrightness(brightness);
  if (progress) progress->DoProgress(1.0);
}

// --- Matrix -----------------------------------------------------------------------------------

namespace {}  // namespace

// Fills nine doubles row by row. Only type 3 has this table; other types raise UndefProc.
void ZtDDCController::GetMatrix(double* m) {
  if (GetModelType(0) != 3) ZT_THROW(ZtErr::UndefProc);
  SetPacket({0xE2, kMatrixTable, 0x00, 0x00});
  SendReadBuf(kMatrixReplyBytes, 100, TableReplyCheck(kMatrixReplyBytes, 0));
  for (int i = 0; i < 9; ++i) {
    // Low byte first here, unlike the VCP values and the 16-bit curve tables.
    const unsigned int w = mReply[5 + 2 * i] | (static_cast<unsigned int>(mReply[6 + 2 * i]) << 8);
    // Element i of the reply runs down the columns: i = 1 goes to m[3], the second row of the
    // first column, and i = 5 to m[7].
    m[(i % 3) * 3 + i / 3] = DecodeMatrixElement(w);
  }
}

void ZtDDCController::SetMatrix(const double* m) {
  if (GetModelType(0) != 3) ZT_THROW(ZtErr::UndefProc);
  // The displays take the matrix column by column.
  unsigned char data[18];
  for (int i = 0; i < 9; ++i) {
    const unsigned int w = EncodeMatrixElement(m[(i % 3) * 3 + i / 3]);
    data[2 * i] = static_cast<unsigned char>(w & 0xFF);
    data[2 * i + 1] = static_cast<unsigned char>(w >> 8);
  }
  // Written and read back up to ten times. The encoded bytes are compared, not the numbers, so
  // rounding in the encoding can't look like a write error.
  for (int attempt = 0; attempt < 10; ++attempt) {
    SetPacket({0xE7, kMatrixTable, 0x00, 0x00});
    AppendPacket(data, 18);
    SendBuf(500);
    SetPacket({0xE2, kMatrixTable, 0x00, 0x00});
    if (TrySendReadBuf(kMatrixReplyBytes, 100, TableReplyCheck(kMatrixReplyBytes, 0)) &&
        std::memcmp(mReply + 5, data, 18) == 0) {
      return;
    }
  }
  ZT_THROW_MSG(ZtErr::IOErr, "Matrix write error");
}

// --- Table read-back --------------------------------------------------------------------------

void ZtDDCController::ReadTable(unsigned char table, unsigned char* bytes, long size, long replyBytes,
                                long waitMs, ZtProgress* progress) {
  // Each reply carries E4 and the offset before its data.
  const long block = replyBytes - 6;
  mLastProgress = ZtSystem::TickCount();
  // Whole blocks are copied, so size must be a multiple of the block: 1536 / 16 = 96 reads or 4608
  // / 24 = 192.
  for (long offset = 0; offset < size; offset += block) {
    SetPacket(
        {0xE2, table, static_cast<unsigned char>(offset >> 8), static_cast<unsigned char>(offset & 0xFF)});
    // A bad reply raises an error, so when this method returns, the table has been read
    // completely.
    SendReadBuf(replyBytes, waitMs, TableReplyCheck(replyBytes, offset));
    std::memcpy(bytes + offset, mReply + 5, static_cast<size_t>(block));
    ReportProgress(progress, static_cast<double>(offset) / static_cast<double>(size));
  }
}

// Reading back exists for types 2 and 3 only; type 4 accepts an upload but raises UndefProc here.
ZtString ZtDDCController::ReadCurves(ZtProgress* progress) {
  switch (GetModelType(0)) {
    case 2:
      return ReadCurvesSorn(progress);
    case 3:
      return ReadCurvesTrq(progress);
    default:
      ZT_THROW(ZtErr::UndefProc);
  }
}

// One line per entry: its index and the raw red, green and blue entries, separated by tabs.
ZtString ZtDDCController::ReadCurvesSorn(ZtProgress* progress) {
  unsigned char table[1536] = {};
  ReadTable(kSornTable, table, sizeof table, kSornReplyBytes, 100, progress);
  std::string text;
  for (int i = 0; i < 256; ++i) {
    int v[3];
    for (int c = 0; c < 3; ++c) v[c] = (table[512 * c + 2 * i] << 8) | table[512 * c + 2 * i + 1];
    text += ZtFormat("%d\t%d\t%d\t%d\n", i, v[0], v[1], v[2]);
  }
  return ZtString(text.c_str());
}

ZtString ZtDDCController::ReadCurvesTrq(ZtProgress* progress) {
  unsigned char table[4608] = {};
  ReadTable(kTrqTable, table, sizeof table, kTrqReplyBytes, 60, progress);
  std::string text;
  for (int k = 0; k < 512; ++k) {
    int even[3];
    int odd[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned char* p = table + 1536 * c + 3 * k;
      // Undoes the packing of SetRGBCalibrationTrq: 3C, AB, 12 gives 0xABC for the even entry and
      // 0x123 for the odd one. The text has 1024 lines, numbered 0 to 1023.
      even[c] = (p[1] << 4) | (p[0] & 0x0F);
      odd[c] = (p[2] << 4) | (p[0] >> 4);
    }
    text += ZtFormat("%d\t%d\t%d\t%d\n", 2 * k, even[0], even[1], even[2]);
    text += ZtFormat("%d\t%d\t%d\t%d\n", 2 * k + 1, odd[0], odd[1], odd[2]);
  }
  return ZtString(text.c_str());
}

// --- Ports and settings -----------------------------------------------------------------------

ZtListOfLong ZtDDCController::GetLegalPortList() {
  // Probing connects to one port after the other, and each success replaces the EDID copy and the
  // model settings. Afterwards these belong to the last port that answered, so a caller connects
  // again to the display it wants.
  if (mLegalPorts.GetCount() == 0) {
    for (long port = 0; port < GetMaxPorts(); ++port) {
      if (ConnectMonitor(static_cast<int>(port), 0) == 0) mLegalPorts.AddBack(port);
    }
  }
  // Nothing is remembered in this case; the next call probes the ports again.
  if (mLegalPorts.GetCount() == 0) {
    ZT_THROW_MSG(ZtErr::IOErr,
                 ZtFormat("DDCDevice: No legal ports found, port count %ld", GetMaxPorts()).c_str());
  }
  return mLegalPorts;
}

void ZtDDCController::SaveSettings() {
  try {
    SetVCPFeature(0xB0, 1, 1000, true);
  } catch (const ZtError&) {
    // Storing is a courtesy to the display; the values are set already.
  }
}

// --- String commands --------------------------------------------------------------------------

void ZtDDCController::SendRaw(const char* in, char* out, long size) {
  // The input is a packet in hex digits, a blank and the decimal number of reply bytes to read.
  // "6E5182011000 11" sends a brightness request, its last byte only holding the checksum's place,
  // and answers 22 hex digits. Without a number the packet is just sent.
  RequireIn(in);
  const char* p = in;
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  while (*p && *p != ' ' && *p != '\t') ++p;
  const long digits = p - start;
  if (digits % 2 != 0) ZT_THROW(ZtErr::ArgErr);
  const long bytes = digits / 2;
  if (bytes > static_cast<long>(kMaxPacket)) ZT_THROW(ZtErr::BufferTooSmall);
  // Address, source, length byte and the checksum's place at the least.
  if (bytes < 4) ZT_THROW(ZtErr::ArgErr);
  for (long i = 0; i < digits; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(start[i]))) ZT_THROW(ZtErr::ArgErr);
  }
  // Decoded into a local buffer first; mPacket changes only when the arguments have passed their
  // checks.
  unsigned char packet[kMaxPacket];
  ZtString(std::string(start, static_cast<size_t>(digits)).c_str()).Str2Bin(packet, nullptr);
  const long count = std::strtol(p, nullptr, 10);
  if (count >= 1) {
    if (count > kMaxReplyBytes) ZT_THROW(ZtErr::BufferTooSmall);
    // Two digits per reply byte and the closing NUL, tested before anything is sent.
    RequireOut(out, size, 2 * count + 1);
  }
  std::memcpy(mPacket, packet, static_cast<size_t>(bytes));
  mPacketLength = static_cast<unsigned long>(bytes);
  if (count < 1) {
    SendBuf(100);
    if (out && size > 0) out[0] = '\0';
    return;
  }
  SendReadBuf(count, 100, ReplyCheck());
  ZtString hex;
  hex.Bin2Str(mReply, count);
  std::memcpy(out, hex.c_str(), static_cast<size_t>(2 * count + 1));
}

void ZtDDCController::AnswerMatrix(char* out, long size) {
  // Other types get an empty answer here, where GetMatrix would raise an error.
  if (GetModelType(0) != 3) return ZtMeasDeviceAnswer("", out, size);
  double m[9];
  GetMatrix(m);
  std::string text;
  for (double v : m) text += ZtFormat("%5.3f ", v);
  ZtMeasDeviceAnswer(text.c_str(), out, size);
}

void ZtDDCController::SetBacklight(const char* in) {
  if (GetModelType(0) != 3) ZT_THROW(ZtErr::UndefProc);
  RequireIn(in);
  double rgb[3] = {0, 0, 0};
  if (ReadNumbers(in, rgb, 3) != 3) ZT_THROW(ZtErr::ArgErr);
  // The strongest channel sets the brightness; the ratio of the three goes out as a colour below.
  SetBrightness(std::max({rgb[0], rgb[1], rgb[2]}));
  const ZtVector yxy =
      ZtColorConversion(ZtSpace::Yxy, ZtVector(3, ZtSpace::RGB, rgb[0] * 255, rgb[1] * 255, rgb[2] * 255));
  // The chromaticities x and y travel as whole thousandths: 0.3127 is sent as 312. The limits keep
  // the value within two bytes.
  const auto thousandths = [](double v) {
    const double t = std::trunc(v * 1000.0);
    return t > 0 ? static_cast<unsigned long>(std::min(t, 65535.0)) : 0UL;
  };
  SetVCPFeature(0xE0, thousandths(yxy[1]), 500, true);
  SetVCPFeature(0xE1, thousandths(yxy[2]), 2000, true);
}

// Runs one text command, chosen by key, and returns out. Commands that answer write their text
// there; an unknown key does nothing and raises no error. Failures of the display or bad arguments
// come as exceptions.
char* ZtDDCController::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  const std::string k = key;
  const unsigned long type = GetModelType(0);
  if (k == "Version") {
    ZtMeasDeviceAnswer(kVersion, out, size);
  } else if (k == "LastError") {
    ZtMeasDeviceAnswerLastError(out, size);
  } else if (k == "SetVCP") {
    RequireIn(in);
    char* end = nullptr;
    const long code = std::strtol(in, &end, 10);
    // Goes on where the code ended: "16 50" writes 50 to code 0x10. Both numbers are decimal.
    const long value = std::strtol(end, nullptr, 10);
    SetVCPFeature(static_cast<unsigned char>(code & 0xFF), static_cast<unsigned long>(value), 100, true);
  } else if (k == "GetVCP") {
    RequireIn(in);
    RequireOut(out, size, 100);
    const long code = std::strtol(in, nullptr, 10);
    unsigned long current = 0;
    unsigned long maximum = 0;
    GetVCPFeature(static_cast<unsigned char>(code & 0xFF), current, maximum);
    ZtMeasDeviceAnswer(ZtFormat("VCP(%ld) : value = %lu, maxValue = %lu", code, current, maximum).c_str(),
                       out, size);
  } else if (k == "Send") {
    SendRaw(in, out, size);
  } else if (k == "GetCurves") {
    ZtMeasDeviceAnswer(ReadCurves(nullptr).c_str(), out, size);
  } else if (k == "SaveSettings") {
    SaveSettings();
  } else if (k == "GetMode") {
    RequireOut(out, size, 10);
    ZtMeasDeviceAnswer(ZtFormat("%d", static_cast<int>(mMode)).c_str(), out, size);
  } else if (k == "SetMode") {
    RequireIn(in);
    // Only stored here, without a packet to the display; it takes effect with the commands that
    // use the mode later.
    mMode = static_cast<uint32_t>(std::atol(in));
  } else if (k == "ResetOnError") {
    SetVCPFeature(0xE5, ModeValue(), 1000, true);
    SetVCPFeature(0xE6, ModeValue(), 1000, true);
  } else if (k == "SetEmulationGamma") {
    RequireIn(in);
    // Gammas of 1.0 to 2.6 map to steps 0 to 16, one per tenth: 2.2 gives 1.2 * 16 / 1.6 = 12.
    // Values outside are moved to the nearest end.
    const double g = std::clamp(std::atof(in), 1.0, 2.6);
    SetVCPFeature(0xE4, static_cast<unsigned long>(std::lround((g - 1.0) * 16.0 / 1.6)), 1000, true);
  } else if (k == "SetMatrix") {
    if (type != 3) ZT_THROW(ZtErr::UndefProc);
    RequireIn(in);
    double m[9];
    if (ReadNumbers(in, m, 9) != 9) ZT_THROW(ZtErr::ArgErr);
    SetMatrix(m);
  } else if (k == "GetMatrix") {
    AnswerMatrix(out, size);
  } else if (k == "SupportsBacklight") {
    RequireOut(out, size, 2);
    ZtMeasDeviceAnswer(type == 3 ? "1" : "0", out, size);
  } else if (k == "SetBacklight") {
    SetBacklight(in);
  } else if (k == "GetOSDLock" || k == "GetStabilizer") {
    RequireOut(out, size, 2);
    // "-1" tells the caller that the display lacks the function, as opposed to "0" for off.
    if (type != 4) {
      ZtMeasDeviceAnswer("-1", out, size);
      return out;
    }
    unsigned long current = 0;
    unsigned long maximum = 0;
    if (k == "GetOSDLock") {
      GetVCPFeature(0xE5, current, maximum);
      ZtMeasDeviceAnswer(ZtFormat("%lu", current).c_str(), out, size);
    } else {
      GetVCPFeature(0xE0, current, maximum);
      // Only 5 counts as off; any other value reads as on. SetStabilizer writes 4 and 5 to match.
      ZtMeasDeviceAnswer(current == 5 ? "0" : "1", out, size);
    }
  } else if (k == "SetOSDLock" || k == "SetStabilizer") {
    // On other types the setters do nothing, and out is returned as it came.
    if (type != 4) return out;
    RequireIn(in);
    const bool on = std::atol(in) != 0;
    if (k == "SetOSDLock") {
      SetVCPFeature(0xE5, on ? 2 : 0, 500, true);
    } else {
      SetVCPFeature(0xE0, on ? 4 : 5, 500, true);
    }
  } else if (k == "GetLegalPortList") {
    ZtMeasDeviceAnswer(GetLegalPortList().GetString().c_str(), out, size);
  } else if (k == "GetMaxPorts") {
    ZtMeasDeviceAnswer(ZtFormat("%ld", GetMaxPorts()).c_str(), out, size);
  }
  return out;
}
