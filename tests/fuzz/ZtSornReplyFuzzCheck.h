#ifndef TESTS_FUZZ_ZTSORNREPLYFUZZCHECK_H
#define TESTS_FUZZ_ZTSORNREPLYFUZZCHECK_H

// What must hold for any bytes the controller board answers with; shared by
// the libFuzzer target and the test that runs its seed corpus. The bytes are
// read as one reply for each expected length (any, 3, 4 and 9), with and
// without the checksum test: each read ends with a reply or "ZtIOErr",
// never another error or a crash; nothing is written beyond the 256-byte
// reply buffer; a reply read is the input's first bytes, announced by a
// length byte of 3 or more (and no longer than announced), of the expected
// length, and summing to 0 when tested. Answers an empty text when all holds, else what went wrong.

#include <cstdint>
#include <cstring>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtSornPacket.h"

namespace zttest {

inline std::string CheckSornReply(const uint8_t* data, size_t size) {
  for (const unsigned long expected : {0ul, 3ul, 4ul, 9ul}) {
    for (const bool checksum : {true, false}) {
      ZtBuffer* stream = new ZtBuffer(data, static_cast<unsigned long>(size));
      unsigned char reply[kZtSornPacketSize + 16];
      std::memset(reply, 0xA5, sizeof reply);
      unsigned long length = 0;
      std::string problem;
      try {
        ZtSornReadReply(*stream, reply, &length, expected, checksum);
        // A reply may fall short of its length byte only when no length is
        // expected.
        if (reply[0] < 3 || length < 1 || length > reply[0] || length > size)
          problem = "a reply of an impossible length";
        if (expected != 0 && length != expected) problem = "a reply of another length than expected";
        if (length <= size && std::memcmp(reply, data, length) != 0)
          problem = "a reply that is not the input";
        unsigned sum = 0;
        for (unsigned long i = 0; i < length && i < sizeof reply; ++i) sum += reply[i];
        if (checksum && sum % 256 != 0) problem = "a reply with a wrong checksum";
      } catch (const ZtError& e) {
        if (e.GetErr() != ZtErr::IOErr) problem = "an error other than ZtIOErr";
      }
      for (size_t i = kZtSornPacketSize; i < sizeof reply; ++i) {
        if (reply[i] != 0xA5) problem = "written beyond the reply buffer";
      }
      stream->Delete();
      if (!problem.empty()) return problem;
    }
  }
  return std::string();
}

}  // namespace zttest

#endif
