#ifndef ZTMATH_ZTENCRYPTION_H
#define ZTMATH_ZTENCRYPTION_H

#include <cstdint>

#include "ZtMath/ZtRandom.h"

class ZtString;

// A seeded byte scrambler: it keeps built-in data and profile texts out of
// plain sight. It is no cipher: anyone with the code unscrambles the data, so
// nothing secret may be kept with it. The same method and seed, used from the
// same point of the sequence, unscramble what they scrambled.
class ZtEncryption {
 public:
  ZtEncryption();
  virtual ~ZtEncryption();

  // 1 and 2 take the modifier from two bit positions of the generator state;
  // any other method makes scrambling a non-empty block throw ZtUndefProc.
  virtual void SetMethod(int method) { mMethod = method; }
  virtual int GetMethod() { return mMethod; }
  // The seed is reduced to |s| mod 2^31 - 1.
  virtual void SetSeed(int seed) { mRandom.SetSeed(seed); }
  virtual int GetSeed() { return mRandom.GetSeed(); }
  // Adds (Encrypt) or subtracts (Decrypt) one modifier per byte, modulo 256.
  // A null block or len <= 0 changes nothing and draws nothing.
  virtual void Encrypt(void* data, long len);
  // Rotates printable ASCII within its 96 codes and upper-half bytes within
  // theirs; control characters stay, so line structure survives.
  virtual void Encrypt(ZtString& text);
  virtual void Decrypt(void* data, long len);
  virtual void Decrypt(ZtString& text);

  // Advances the generator one step and answers the method's modifier byte.
  unsigned char NextModifier();

  // A 31-bit hash of the bytes (0 for none); never negative.
  static int CalcHashCode(const void* data, long len);
  static int CalcHashCode(const ZtString& text);
  // The SDBM hash (h = h * 65599 + byte).
  static uint32_t CalcSDBMHash(const void* data, long len);

  // Scrambles the block under a seed taken from its own content and answers
  // that seed; AutoDecrypt undoes it with the seed.
  static int AutoEncrypt(void* data, long len);
  static void AutoDecrypt(void* data, long len, int seed);
  // The self-keyed text form: the scrambled text followed by a four-character
  // check value. AutoDecrypt answers false and keeps the text when the check
  // value does not match.
  static void AutoEncrypt(ZtString& text);
  static bool AutoDecrypt(ZtString& text);

 private:
  void ScrambleText(ZtString& text, bool forward);
  void CheckMethod() const;

  ZtRandom mRandom;
  int mMethod;
};

#endif
