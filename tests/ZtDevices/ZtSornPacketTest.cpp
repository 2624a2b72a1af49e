// The board's packets: framing and checksum of requests, and replies read
// from a stream (here a memory buffer) with every way a reply can be wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtSornPacket.h"
#include "support/ZtTestKit.h"

namespace ztsornpacket_test {

// Exercises both directions of one packet format: byte 0 carries the packet's length, and the last
// byte is chosen so that all bytes add up to 0 modulo 256. ZtSornFramePacket fills in those two
// bytes around the payload and ZtSornTestCKByte tests the sum. ZtSornReadReply takes a reply off a
// stream by its length byte and reports how many bytes it got, even when it throws.
class ZtSornPacketTest : public zttest::QuietTest {};

TEST_F(ZtSornPacketTest, ChecksumMakesTheSumZero) {
  unsigned char request[4] = {0, 3, 29, 0};
  ZtSornFramePacket(request, 4);
  EXPECT_EQ(request[0], 4);
  // 4 + 3 + 29 = 36, and 256 - 36 = 220 = 0xDC.
  EXPECT_EQ(request[3], 0xDC);
  // 4 + 29 + 16 + 207 = 256, which is 0 modulo 256; the 17 further down makes it 1.
  const unsigned char reply[4] = {4, 29, 16, 0xCF};
  EXPECT_TRUE(ZtSornTestCKByte(4, reply));
  const unsigned char spoilt[4] = {4, 29, 17, 0xCF};
  EXPECT_FALSE(ZtSornTestCKByte(4, spoilt));
}

TEST_F(ZtSornPacketTest, RequestsUpTo256Bytes) {
  std::vector<unsigned char> packet(257, 1);
  ZtSornFramePacket(packet.data(), 256);
  EXPECT_EQ(packet[0], 0);  // 256 is sent as 0
  unsigned sum = 0;
  for (size_t i = 0; i < 256; ++i) sum += packet[i];
  EXPECT_EQ(sum % 256, 0u);
  // Refilled with ones so that a length byte written before the refusal would show.
  packet.assign(257, 1);
  EXPECT_ZT_ERROR(ZtSornFramePacket(packet.data(), 257), ZtErr::BufferTooSmall);
  EXPECT_EQ(packet[0], 1);  // nothing framed
}

// Replies as they arrive, what is expected of them and what must come of it.
TEST_F(ZtSornPacketTest, Replies) {
  // An expected length of 0 takes a reply of any length. The "other length" reply has a right
  // checksum (3 + 4 + 249 = 256), so only its length gets it refused. Length bytes 0 to 2 end the
  // read after that single byte.
  const struct {
    const char* what;
    std::string bytes;
    unsigned long expected;
    bool checksum;
    bool ok;
    unsigned long length;
  } cases[] = {
      {"control read", std::string("\x04\x1d\x10\xcf", 4), 4, true, true, 4},
      {"any length", std::string("\x04\x1d\x10\xcf", 4), 0, true, true, 4},
      {"nothing", "", 4, true, false, 0},
      {"cut short", std::string("\x04\x1d\x10", 3), 4, true, false, 3},
      {"other length", std::string("\x03\x04\xf9", 3), 4, true, false, 3},
      {"bad checksum", std::string("\x04\x1d\x10\xce", 4), 4, true, false, 4},
      {"unchecked", std::string("\x04\x1d\x10\xce", 4), 4, false, true, 4},
      {"length byte 0", std::string("\x00\x1d\x10\xcf", 4), 0, false, false, 1},
      {"length byte 1", std::string("\x01\xff", 2), 0, false, false, 1},
      {"length byte 2", std::string("\x02\xfe", 2), 0, false, false, 1},
      {"block without checksum", std::string("\x09\x01\x02\x03\x04\x05\x06\x07\x08", 9), 9, false, true, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZtBuffer* stream = new ZtBuffer(c.bytes.data(), c.bytes.size());
    unsigned char reply[kZtSornPacketSize] = {};
    // No case expects 99, so a call that leaves the length unset is caught.
    unsigned long length = 99;
    if (c.ok) {
      ZtSornReadReply(*stream, reply, &length, c.expected, c.checksum);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), length), c.bytes);
    } else {
      EXPECT_ZT_ERROR(ZtSornReadReply(*stream, reply, &length, c.expected, c.checksum), ZtErr::IOErr);
    }
    EXPECT_EQ(length, c.length);
    stream->Delete();
  }
}

// The longest reply fills 255 of the buffer's 256 bytes; what follows it stays
// in the stream.
TEST_F(ZtSornPacketTest, LongestReplyStaysInTheBuffer) {
  std::string bytes(255, '\x01');
  bytes[0] = '\xff';
  unsigned sum = 0;
  for (size_t i = 0; i < 254; ++i) sum += static_cast<unsigned char>(bytes[i]);
  // 255 plus 253 ones is 508, so the checksum is 512 - 508 = 4.
  bytes[254] = static_cast<char>(-sum);
  bytes += "tail";
  ZtBuffer* stream = new ZtBuffer(bytes.data(), bytes.size());
  unsigned char reply[kZtSornPacketSize + 4] = {};
  // Marks the first byte behind the reply; reading on into the tail would overwrite it.
  reply[kZtSornPacketSize - 1] = 0xAA;
  unsigned long length = 0;
  ZtSornReadReply(*stream, reply, &length, 255, true);
  EXPECT_EQ(length, 255u);
  EXPECT_EQ(reply[kZtSornPacketSize - 1], 0xAA);
  stream->Delete();
}

}  // namespace ztsornpacket_test
