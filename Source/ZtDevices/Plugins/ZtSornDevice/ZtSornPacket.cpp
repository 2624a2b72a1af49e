/*
 * Builds and checks the board's packets on plain byte buffers. A request is framed in place just
 * before it is sent; a reply is read in two steps, since its first byte tells how many more to ask
 * for.
 */
#include "ZtSornPacket.h"

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtStream.h"

unsigned char ZtSornChecksum(const unsigned char* data, unsigned long count) {
  unsigned int sum = 0;
  for (unsigned long i = 0; i < count; ++i) sum += data[i];
  return static_cast<unsigned char>(0x100 - (sum & 0xFF));
}

bool ZtSornTestCKByte(unsigned long length, const unsigned char* data) {
  if (length == 0) return false;
  return data[length - 1] == ZtSornChecksum(data, length - 1);
}

void ZtSornFramePacket(unsigned char* packet, unsigned long length) {
  if (length > kZtSornPacketSize) ZT_THROW(ZtErr::BufferTooSmall);
  if (length < 2) ZT_THROW(ZtErr::ArgErr);
  packet[0] = static_cast<unsigned char>(length & 0xFF);
  // The length byte must be in place first because the checksum covers it: 4, 3 and 29 add up to
  // 36, so the last byte is 220.
  packet[length - 1] = ZtSornChecksum(packet, length - 1);
}

void ZtSornReadReply(ZtStream& stream, unsigned char* reply, unsigned long* length, unsigned long expected,
                     bool checksum) {
  *length = 0;
  unsigned long got = 0;
  stream.Read(reply, 1, &got);
  if (got < 1) ZT_THROW(ZtErr::IOErr);
  *length = 1;
  // A length byte of 0 stands for 256 in requests only; no reply is shorter
  // than its length, command and checksum bytes.
  const unsigned long announced = reply[0];
  if (announced < 3) ZT_THROW(ZtErr::IOErr);
  got = 0;
  stream.Read(reply + 1, announced - 1, &got);
  *length += got < announced - 1 ? got : announced - 1;
  // A reply cut short by a time-out fails here when a length is expected.
  if (expected != 0 && *length != expected) ZT_THROW(ZtErr::IOErr);
  if (checksum && !ZtSornTestCKByte(*length, reply)) ZT_THROW(ZtErr::IOErr);
}
