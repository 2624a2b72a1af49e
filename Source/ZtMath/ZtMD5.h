#ifndef ZTMATH_ZTMD5_H
#define ZTMATH_ZTMD5_H

#include <cstdint>

// The MD5 message digest (RFC 1321) behind its reference interface.
struct MD5_CTX {
  uint32_t state[4];  // A, B, C, D
  uint32_t count[2];  // message length in bits, low word first
  unsigned char buffer[64];
};

void MD5Init(MD5_CTX* ctx);
void MD5Update(MD5_CTX* ctx, unsigned char* data, unsigned int len);
// Pads, writes the digest and clears the whole context; initialise it again
// before reuse.
void MD5Final(unsigned char digest[16], MD5_CTX* ctx);

#endif
