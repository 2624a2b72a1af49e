/*
 * Checks that scrambling with ZtEncryption can be undone and that its hash codes keep their stated
 * properties. A method and a seed determine the modifiers, so the decrypting object must be given
 * the same pair before its first call. Raw blocks may take any byte value, while text keeps its
 * control characters and character ranges. The Auto variants derive the seed from the content: for
 * blocks the caller keeps it, for text the result alone is enough to decrypt.
 */
#include "ZtMath/ZtEncryption.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "support/ZtTestKit.h"

namespace ztencryption_test {
using zttest::Bytes;


TEST(ZtEncryptionTest, BlockRoundTripForBothMethods) {
  for (int method : {1, 2}) {
    unsigned char data[300];
    for (int i = 0; i < 300; ++i) data[i] = static_cast<unsigned char>(i * 7);
    unsigned char original[300];
    memcpy(original, data, sizeof(data));
    ZtEncryption enc;
    enc.SetMethod(method);
    // The sign of a seed is dropped, so -98765 here and 98765 in the decrypting object are the
    // same seed.
    enc.SetSeed(-98765);
    EXPECT_EQ(enc.GetSeed(), 98765);
    enc.Encrypt(data, sizeof(data));
    EXPECT_NE(0, memcmp(data, original, sizeof(data)));
    // A separate object shows that nothing but method and seed has to be passed on.
    ZtEncryption dec;
    dec.SetMethod(method);
    dec.SetSeed(98765);
    dec.Decrypt(data, sizeof(data));
    EXPECT_EQ(0, memcmp(data, original, sizeof(data))) << method;
  }
}

TEST(ZtEncryptionTest, MethodsTakeDifferentModifiers) {
  ZtEncryption a, b;
  b.SetMethod(2);
  int differ = 0;
  for (int i = 0; i < 32; ++i) differ += a.NextModifier() != b.NextModifier();
  // Single modifiers may coincide by chance, so only more than half of the 32 have to differ.
  EXPECT_GT(differ, 16);
}

TEST(ZtEncryptionTest, EmptyBlockChangesNothingAndDrawsNothing) {
  ZtEncryption enc;
  enc.SetSeed(4711);
  unsigned char byte = 5;
  // A null pointer, a zero length and a negative length all count as empty. The unchanged seed
  // shows that no modifier was consumed.
  enc.Encrypt(nullptr, 10);
  enc.Encrypt(&byte, 0);
  enc.Decrypt(&byte, -1);
  EXPECT_EQ(byte, 5);
  EXPECT_EQ(enc.GetSeed(), 4711);
}

TEST(ZtEncryptionTest, UndefinedMethodThrowsBeforeChangingAnything) {
  ZtEncryption enc;
  // SetMethod takes the unknown number without complaint; the error comes only when there are
  // bytes to process.
  enc.SetMethod(3);
  unsigned char data[4] = {1, 2, 3, 4};
  enc.Encrypt(data, 0);  // an empty block is fine
  EXPECT_ZT_ERROR(enc.Encrypt(data, 4), ZtErr::UndefProc);
  EXPECT_EQ(data[0], 1);
  ZtString text("abc");
  EXPECT_ZT_ERROR(enc.Decrypt(text), ZtErr::UndefProc);
  EXPECT_EQ(text, "abc");
}

TEST(ZtEncryptionTest, TextKeepsControlCharactersAndPrintability) {
  std::string plain = "Line one\tTAB\r\nzweite Zeile \xC3\xA4\xC3\xB6\x7F ~\n";
  ZtString text(plain.c_str());
  ZtEncryption enc;
  enc.SetSeed(12);
  enc.Encrypt(text);
  std::string scrambled = Bytes(text);
  ASSERT_EQ(scrambled.size(), plain.size());
  EXPECT_NE(scrambled, plain);
  for (size_t i = 0; i < plain.size(); ++i) {
    // Unsigned bytes are needed because plain char may be signed, and the UTF-8 bytes above 127
    // would then compare as less than 32.
    unsigned char p = plain[i], s = scrambled[i];
    if (p < 32)
      EXPECT_EQ(s, p) << i;
    else if (p < 128)
      EXPECT_TRUE(s >= 32 && s < 128) << i;
    else
      EXPECT_GE(s, 128) << i;
  }
  ZtEncryption dec;
  dec.SetSeed(12);
  dec.Decrypt(text);
  EXPECT_EQ(Bytes(text), plain);
}

TEST(ZtEncryptionTest, AutoBlockRoundTrip) {
  char data[] = "device correction table 0.95 1.02";
  std::string original(data);
  // The terminating zero is left out of the block. The returned seed is the hash of the plain
  // text, which cannot be recomputed from the scrambled bytes, so it must be kept for AutoDecrypt.
  int seed = ZtEncryption::AutoEncrypt(data, sizeof(data) - 1);
  EXPECT_EQ(seed, ZtEncryption::CalcHashCode(original.data(), static_cast<long>(original.size())));
  EXPECT_NE(std::string(data), original);
  ZtEncryption::AutoDecrypt(data, sizeof(data) - 1, seed);
  EXPECT_EQ(std::string(data), original);
}

TEST(ZtEncryptionTest, AutoTextRoundTrip) {
  for (const char* plain : {"", "a", "Profile info\nLine 2\twith tab", "\xE2\x82\xAC 100 \x7F"}) {
    ZtString text(plain);
    ZtEncryption::AutoEncrypt(text);
    // Four characters from 32 to 127 are appended, even to an empty text, and AutoDecrypt removes
    // them again.
    ASSERT_EQ(text.length(), static_cast<long>(strlen(plain)) + 4);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    for (long i = text.length() - 4; i < text.length(); ++i) {
      EXPECT_GE(bytes[i], 32);
      EXPECT_LE(bytes[i], 127);
    }
    EXPECT_TRUE(ZtEncryption::AutoDecrypt(text));
    EXPECT_EQ(Bytes(text), std::string(plain));
  }
}

TEST(ZtEncryptionTest, AutoDecryptRefusesShortOrDamagedText) {
  ZtString shortText("abc");
  // Fewer than four characters cannot hold the appended part, so the text is refused and left as
  // it is.
  EXPECT_FALSE(ZtEncryption::AutoDecrypt(shortText));
  EXPECT_EQ(shortText, "abc");

  ZtString text("calibrated 2026-12-14, white D65");
  ZtEncryption::AutoEncrypt(text);
  std::string scrambled = Bytes(text);
  // Choosing between two letters guarantees that the character really changes. A refused text must
  // keep its scrambled content.
  scrambled[3] = scrambled[3] == 'x' ? 'y' : 'x';
  ZtString damaged(scrambled.c_str());
  EXPECT_FALSE(ZtEncryption::AutoDecrypt(damaged));
  EXPECT_EQ(Bytes(damaged), scrambled);
}

TEST(ZtEncryptionTest, HashCodes) {
  EXPECT_EQ(ZtEncryption::CalcHashCode(nullptr, 5), 0);
  EXPECT_EQ(ZtEncryption::CalcHashCode("abc", 0), 0);
  EXPECT_EQ(ZtEncryption::CalcHashCode(ZtString()), 0);
  unsigned char high[64];
  memset(high, 0xFF, sizeof(high));
  // Bytes of 0xFF drive the sum high at many lengths; the result must not turn negative, since it
  // also serves as a seed.
  for (long n = 1; n <= 64; ++n) EXPECT_GE(ZtEncryption::CalcHashCode(high, n), 0);
  EXPECT_EQ(ZtEncryption::CalcHashCode(ZtString("abc")), ZtEncryption::CalcHashCode("abc", 3));

  // SDBM: h = h * 65599 + byte.
  EXPECT_EQ(ZtEncryption::CalcSDBMHash("a", 1), 97u);
  // 97 * 65599 + 98 = 6363201.
  EXPECT_EQ(ZtEncryption::CalcSDBMHash("ab", 2), 97u * 65599u + 98u);
  EXPECT_EQ(ZtEncryption::CalcSDBMHash(nullptr, 3), 0u);
}

}  // namespace ztencryption_test
