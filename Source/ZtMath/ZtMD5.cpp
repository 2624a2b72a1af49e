/*
 * Computes a 128-bit digest of data fed in pieces of any length. MD5Init has to come first;
 * MD5Update gathers bytes in the context's buffer and runs Transform on each full 64 bytes, and
 * MD5Final pads, appends the length and writes out the state. The bit count in the context also
 * tells how many bytes wait in the buffer, so no separate fill level is kept.
 */
#include "ZtMath/ZtMD5.h"

#include <cstring>

namespace {

// n must lie in 1..31, since shifting a 32-bit value by 32 is undefined; the rotation table holds
// 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

// The 64 additive constants: floor(2^32 * |sin(i + 1)|).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Rotation amounts, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void Transform(uint32_t state[4], const unsigned char block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    x[i] = static_cast<uint32_t>(block[4 * i]) | (static_cast<uint32_t>(block[4 * i + 1]) << 8) |
           (static_cast<uint32_t>(block[4 * i + 2]) << 16) | (static_cast<uint32_t>(block[4 * i + 3]) << 24);
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    int round = i / 16;
    uint32_t f;
    int k;
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        k = i;
        break;
      case 1:
        f = (b & d) | (c & ~d);
        // Each round visits the sixteen words in its own order: i = 17 reads word (85 + 1) % 16 =
        // 6.
        k = (5 * i + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        k = (3 * i + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        k = (7 * i) % 16;
        break;
    }
    uint32_t rotated = RotateLeft(a + f + x[k] + kSine[i], kShift[round][i % 4]);
    a = d;
    d = c;
    c = b;
    b = b + rotated;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void EncodeWords(unsigned char* out, const uint32_t* in, int words) {
  for (int i = 0; i < words; ++i) {
    out[4 * i] = static_cast<unsigned char>(in[i]);
    out[4 * i + 1] = static_cast<unsigned char>(in[i] >> 8);
    out[4 * i + 2] = static_cast<unsigned char>(in[i] >> 16);
    out[4 * i + 3] = static_cast<unsigned char>(in[i] >> 24);
  }
}

}  // namespace

void MD5Init(MD5_CTX* ctx) {
  ctx->count[0] = ctx->count[1] = 0;
  ctx->state[0] = 0x67452301;
  ctx->state[1] = 0xefcdab89;
  ctx->state[2] = 0x98badcfe;
  ctx->state[3] = 0x10325476;
}

void MD5Update(MD5_CTX* ctx, unsigned char* data, unsigned int len) {
  unsigned int index = (ctx->count[0] >> 3) & 0x3F;
  // The shift drops the top three bits of len; len >> 29 below adds them to the high word, next to
  // the carry out of the low one.
  uint32_t bitsLow = static_cast<uint32_t>(len) << 3;
  ctx->count[0] += bitsLow;
  if (ctx->count[0] < bitsLow) ++ctx->count[1];
  ctx->count[1] += static_cast<uint32_t>(len) >> 29;

  unsigned int partLen = 64 - index;
  unsigned int i = 0;
  if (len >= partLen) {
    std::memcpy(&ctx->buffer[index], data, partLen);
    Transform(ctx->state, ctx->buffer);
    for (i = partLen; len - i >= 64; i += 64) Transform(ctx->state, &data[i]);
    index = 0;
  }
  // Keeps the rest, fewer than 64 bytes, for the next call. If no block was completed, i is 0 and
  // the bytes go behind those already waiting.
  if (len > i) std::memcpy(&ctx->buffer[index], &data[i], len - i);
}

void MD5Final(unsigned char digest[16], MD5_CTX* ctx) {
  static unsigned char padding[64] = {0x80};
  unsigned char bits[8];
  // Taken before the padding goes in, because MD5Update counts padding bytes too.
  EncodeWords(bits, ctx->count, 2);
  unsigned int index = (ctx->count[0] >> 3) & 0x3F;
  // Fills up to 56 bytes modulo 64, which leaves eight for the length: 10 waiting bytes get 46
  // more, while 60 get 60 and run into a second block.
  unsigned int padLen = index < 56 ? 56 - index : 120 - index;
  MD5Update(ctx, padding, padLen);
  MD5Update(ctx, bits, 8);
  EncodeWords(digest, ctx->state, 4);
  std::memset(ctx, 0, sizeof(*ctx));
}
