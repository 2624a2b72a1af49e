/*
 * Compares the MD5 functions with published digests and with the md5sum tool. The calls run in a
 * fixed order: MD5Init, any number of MD5Update calls, then MD5Final, which writes 16 bytes and
 * wipes the context. A context therefore needs a new MD5Init before it is used again.
 */
#include "ZtMath/ZtMD5.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/ZtTestKit.h"

namespace ztmd5_test {

// Each byte becomes exactly two digits, with a leading zero where needed; the third place in buf
// is for the terminator.
std::string Hex(const unsigned char digest[16]) {
  std::string out;
  char buf[3];
  for (int i = 0; i < 16; ++i) {
    snprintf(buf, sizeof(buf), "%02x", digest[i]);
    out += buf;
  }
  return out;
}

// A chunk of 0 means all bytes in one call. For an empty text chunk stays 0, but the loop body
// never runs, so it cannot spin and MD5Final follows MD5Init directly.
std::string Digest(const std::string& text, unsigned int chunk = 0) {
  MD5_CTX ctx;
  MD5Init(&ctx);
  std::vector<unsigned char> bytes(text.begin(), text.end());
  if (chunk == 0) chunk = static_cast<unsigned int>(bytes.size());
  for (size_t pos = 0; pos < bytes.size(); pos += chunk) {
    // The last piece may be shorter: 80 characters in chunks of 7 make eleven full pieces and one
    // of 3. The piece at 63 to 69 crosses the block border.
    unsigned int n = static_cast<unsigned int>(std::min<size_t>(chunk, bytes.size() - pos));
    MD5Update(&ctx, bytes.data() + pos, n);
  }
  unsigned char digest[16];
  MD5Final(digest, &ctx);
  return Hex(digest);
}

TEST(ZtMD5Test, Rfc1321Suite) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Digest(c.text), c.digest) << '"' << c.text << '"';
    // Fed in pieces that straddle the 64-byte blocks, the digest is the same.
    EXPECT_EQ(Digest(c.text, 7), c.digest) << '"' << c.text << '"';
  }
}

TEST(ZtMD5Test, FinalClearsTheContext) {
  MD5_CTX ctx;
  MD5Init(&ctx);
  unsigned char data[3] = {'a', 'b', 'c'};
  MD5Update(&ctx, data, 3);
  unsigned char digest[16];
  MD5Final(digest, &ctx);
  MD5_CTX zero;
  // Zeroing with memset also clears any padding bytes, which memcmp compares too.
  memset(&zero, 0, sizeof(zero));
  EXPECT_EQ(0, memcmp(&ctx, &zero, sizeof(ctx)));
}

// Files of lengths around the padding boundaries agree with md5sum.
TEST(ZtMD5Test, AgreesWithMd5sum) {
  zttest::TempFolder dir;
  unsigned seed = 12345;
  // Padding adds one byte and an 8-byte length. 55 + 9 = 64 just fills a block, while 56 needs
  // another; 119 and 120 repeat this one block later.
  for (size_t len : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u, 100000u}) {
    std::vector<unsigned char> bytes(len);
    for (auto& b : bytes) {
      // The fixed start value makes the bytes the same on every run. Unsigned overflow wraps, and
      // the shift skips the low bits, which repeat quickly in such a generator.
      seed = seed * 1103515245u + 12345u;
      b = static_cast<unsigned char>(seed >> 16);
    }
    const std::string path = dir.WriteFile("f" + std::to_string(len), std::string(bytes.begin(), bytes.end()));
    const zttest::ToolResult md5sum = zttest::RunTool({"md5sum", path}, std::string(), 60);
    ASSERT_EQ(md5sum.exitCode, 0);
    // Guards the substr below, which takes the 32 hex digits printed before the file name.
    ASSERT_GE(md5sum.out.size(), 32u);

    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, bytes.data(), static_cast<unsigned int>(len));
    unsigned char digest[16];
    MD5Final(digest, &ctx);
    EXPECT_EQ(Hex(digest), md5sum.out.substr(0, 32)) << len;
  }
}

}  // namespace ztmd5_test
