#include "ZtDDCReply.h"

namespace {

constexpr unsigned char kDisplaySource = 0x6E;
constexpr unsigned char kHostVirtualAddress = 0x50;
// The largest frame a display sends: a capability fragment, opcode and
// offset before its 32 data bytes.
constexpr long kMaxPayload = 35;

}  // namespace

ZtDDCReplyStatus ZtCheckDDCReply(const unsigned char* reply, long count, long* payloadLength) {
  if (!reply || count < 3 || reply[0] != kDisplaySource || (reply[1] & 0x80) == 0)
    return ZtDDCReplyStatus::kBad;
  const long n = reply[1] & 0x7F;
  // The whole frame, checksum included, must have been read.
  if (n > kMaxPayload || n + 3 > count) return ZtDDCReplyStatus::kBad;
  unsigned char sum = kHostVirtualAddress;
  for (long i = 0; i < n + 2; ++i) sum ^= reply[i];
  if (sum != reply[n + 2]) return ZtDDCReplyStatus::kBad;
  if (n == 0) return ZtDDCReplyStatus::kBusy;
  if (payloadLength) *payloadLength = n;
  return ZtDDCReplyStatus::kGood;
}
