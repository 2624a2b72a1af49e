/*
 * Scrambles bytes and texts with a sequence of modifiers drawn from a seeded generator, one per
 * byte, and computes the hashes that can serve as seeds. Each draw advances mRandom, so
 * unscrambling needs the same method and seed and the same starting point in the sequence. The
 * static Auto functions meet this by building a fresh scrambler for each call, which uses the
 * constructor's method, and setting its seed before the first byte.
 */
#include "ZtMath/ZtEncryption.h"

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"

namespace {

constexpr int kDefaultSeed = 0x2F6B1D37;
constexpr int kMethod1Shift = 7;
constexpr int kMethod2Shift = 19;
constexpr uint32_t kHashMultiplier = 1000003u;
// Check value of the self-keyed text: every byte lands in 32..127.
constexpr uint32_t kCheckMask = 0x5F5F5F5Fu;
// A hash byte 0xC1 becomes 0x41 under the mask and 0x61 with the pattern. The top bit ends up
// clear, so the check value is a positive int.
constexpr uint32_t kCheckPattern = 0x20202020u;

// Rotates byte c within [base, base + span) by m places.
unsigned char Rotate(unsigned char c, int base, int span, int m, bool forward) {
  int offset = c - base;
  // A C++ remainder can be negative, hence the second step backwards. With base 32, span 96 and m
  // = 200, code 65 has offset 33 and goes to 233 % 96 = 41; back, -159 % 96 = -63, plus 96 is 33
  // again.
  offset = forward ? (offset + m) % span : ((offset - m) % span + span) % span;
  return static_cast<unsigned char>(base + offset);
}

int CheckValue(const ZtString& text) {
  uint32_t h = static_cast<uint32_t>(ZtEncryption::CalcHashCode(text));
  return static_cast<int>((h & kCheckMask) | kCheckPattern);
}

}  // namespace

ZtEncryption::ZtEncryption() : mRandom(kDefaultSeed), mMethod(1) {}

ZtEncryption::~ZtEncryption() = default;

void ZtEncryption::CheckMethod() const {
  if (mMethod != 1 && mMethod != 2) ZT_THROW(ZtErr::UndefProc);
}

unsigned char ZtEncryption::NextModifier() {
  CheckMethod();
  uint32_t state = static_cast<uint32_t>(mRandom.NextSeed());
  // The cast keeps eight bits of the shifted state: bits 7 to 14 for method 1, bits 19 to 26 for
  // method 2.
  return static_cast<unsigned char>(state >> (mMethod == 1 ? kMethod1Shift : kMethod2Shift));
}

void ZtEncryption::Encrypt(void* data, long len) {
  if (!data || len <= 0) return;
  // Checking before the loop makes a bad method throw while the block is still unchanged.
  CheckMethod();
  unsigned char* bytes = static_cast<unsigned char*>(data);
  for (long i = 0; i < len; ++i) bytes[i] = static_cast<unsigned char>(bytes[i] + NextModifier());
}

void ZtEncryption::Decrypt(void* data, long len) {
  if (!data || len <= 0) return;
  CheckMethod();
  unsigned char* bytes = static_cast<unsigned char*>(data);
  for (long i = 0; i < len; ++i) bytes[i] = static_cast<unsigned char>(bytes[i] - NextModifier());
}

void ZtEncryption::ScrambleText(ZtString& text, bool forward) {
  long len = text.length();
  if (len <= 0) return;
  CheckMethod();
  unsigned char* bytes = static_cast<unsigned char*>(text.Get(nullptr));
  for (long i = 0; i < len; ++i) {
    // A modifier is drawn even for control characters that stay as they are, which ties the
    // sequence to the byte position. Rotation never leaves a byte's own range, so the way back
    // takes the same branch.
    int m = NextModifier();
    unsigned char c = bytes[i];
    if (c >= 128)
      bytes[i] = Rotate(c, 128, 128, m, forward);
    else if (c >= 32)
      bytes[i] = Rotate(c, 32, 96, m, forward);
  }
  text.SetLength(static_cast<int>(len));
}

void ZtEncryption::Encrypt(ZtString& text) {
  ScrambleText(text, true);
}

void ZtEncryption::Decrypt(ZtString& text) {
  ScrambleText(text, false);
}

int ZtEncryption::CalcHashCode(const void* data, long len) {
  if (!data || len < 1) return 0;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  uint32_t h = 0;
  for (long i = 0; i < len; ++i) h = h * kHashMultiplier + bytes[i];
  // The sum wraps modulo 2^32; clearing the top bit keeps the int from being negative.
  return static_cast<int>(h & 0x7FFFFFFFu);
}

int ZtEncryption::CalcHashCode(const ZtString& text) {
  return CalcHashCode(text.c_str(), text.length());
}

uint32_t ZtEncryption::CalcSDBMHash(const void* data, long len) {
  if (!data || len < 1) return 0;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  uint32_t h = 0;
  for (long i = 0; i < len; ++i) h = h * 65599u + bytes[i];
  return h;
}

int ZtEncryption::AutoEncrypt(void* data, long len) {
  // The seed must be taken before scrambling changes the content, and the caller has to keep it
  // for AutoDecrypt.
  int seed = CalcHashCode(data, len);
  ZtEncryption scrambler;
  scrambler.SetSeed(seed);
  scrambler.Encrypt(data, len);
  return seed;
}

void ZtEncryption::AutoDecrypt(void* data, long len, int seed) {
  ZtEncryption scrambler;
  scrambler.SetSeed(seed);
  scrambler.Decrypt(data, len);
}

void ZtEncryption::AutoEncrypt(ZtString& text) {
  int check = CheckValue(text);
  ZtEncryption scrambler;
  scrambler.SetSeed(check);
  scrambler.Encrypt(text);
  // The check value, which is also the seed, is appended unscrambled, high byte first, the order
  // in which AutoDecrypt reads it.
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((check >> shift) & 0xFF);
}

bool ZtEncryption::AutoDecrypt(ZtString& text) {
  long len = text.length();
  if (len < 4) return false;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
  uint32_t check = 0;
  for (long i = len - 4; i < len; ++i) check = (check << 8) | bytes[i];
  // Work happens on a copy, so a failed check leaves text untouched.
  ZtString body(text.c_str(), len - 4, false);
  ZtEncryption scrambler;
  scrambler.SetSeed(static_cast<int>(check));
  scrambler.Decrypt(body);
  if (static_cast<uint32_t>(CheckValue(body)) != check) return false;
  text = body;
  return true;
}
