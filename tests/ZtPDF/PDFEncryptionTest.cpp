// The security handler's algorithms on Encrypt dictionaries made in memory,
// the AES block cipher against the FIPS-197 vectors, RC4 against RFC 6229,
// and the cipher filters: CBC with the PDF padding, OpenSSL's output for a
// given vector, and their errors.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFEncryption.h"
#include "support/ZtPDFTestKit.h"

namespace pdfencryption_test {
using zttest::N;
using zttest::Name;

// Each pair of digits gives one byte, so "2b7e" becomes the bytes 0x2b and 0x7e. The bound i + 1
// leaves out a single digit at an odd end, and std::stoi throws on a pair that does not begin with
// a hex digit.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// The digits are lower case, as in the vectors, because the tests compare the text itself. The
// loop variable is unsigned so that a byte such as 0xe4 indexes 14 and 4 and not a negative place
// in the table.
std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// The pointer borrows the string's memory. Given a temporary such as FromHex(v.plain), it stays
// valid to the end of the full expression, long enough for a call's argument but not for keeping
// in a variable.
const unsigned char* U8(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

ZtString Z(const std::string& s) {
  return zttest::Text(s);
}

// --- The AES block cipher -----------------------------------------------------

TEST(PDFEncryptionAESTest, BlocksEqualTheFIPS197Vectors) {
  struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Vector vectors[] = {
      // Appendix B and the three examples of appendix C.
      {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
       "3925841d02dc09fbdc118597196a0b32"},
      {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
       "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
       "8ea2b7ca516745bfeafc49904b496089"},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.key);
    const std::string key = FromHex(v.key);
    aes_ctx encrypt{};
    aes_ctx decrypt{};
    ASSERT_EQ(aes_encrypt_key(U8(key), static_cast<int>(key.size()), &encrypt), 0);
    // This length is given in bits (128, 192, 256), while the encryption key above is given in
    // bytes (16, 24, 32), so both units are exercised.
    ASSERT_EQ(aes_decrypt_key(U8(key), static_cast<int>(key.size() * 8), &decrypt), 0);
    std::string out(16, '\0');
    EXPECT_EQ(aes_encrypt(U8(FromHex(v.plain)), reinterpret_cast<unsigned char*>(out.data()), &encrypt), 0);
    EXPECT_EQ(ToHex(out), v.cipher);
    EXPECT_EQ(aes_decrypt(U8(FromHex(v.cipher)), reinterpret_cast<unsigned char*>(out.data()), &decrypt), 0);
    EXPECT_EQ(ToHex(out), v.plain);
  }
  // The fixed-size entries agree with the general ones.
  const std::string key = FromHex("000102030405060708090a0b0c0d0e0f1011121314151617");
  aes_ctx general{};
  aes_ctx fixed{};
  aes_encrypt_key(U8(key), 24, &general);
  EXPECT_EQ(aes_encrypt_key192(U8(key), &fixed), 0);
  // Comparing whole contexts works because both start from the same {} state: what the key setup
  // leaves untouched is equal too.
  EXPECT_EQ(std::memcmp(&general, &fixed, sizeof general), 0);
  EXPECT_EQ(aes_init(), 0);
}

TEST(PDFEncryptionAESTest, BadKeyLengthsAndEmptyContextsChangeNothing) {
  const std::string key(32, 'k');
  // None of these is a key length in bytes (16, 24, 32) or in bits (128, 192, 256). 15 and 17 sit
  // right beside a valid one, and 64 is a multiple of 8 that is still refused.
  for (int length : {0, 5, 15, 17, 20, 64, 100}) {
    aes_ctx context{};
    // A marker value no key setup here would give: if it is still there after both calls, a
    // refused key has not begun to change the context.
    context.rounds = 77;
    EXPECT_EQ(aes_encrypt_key(U8(key), length, &context), 1) << length;
    EXPECT_EQ(aes_decrypt_key(U8(key), length, &context), 1) << length;
    EXPECT_EQ(context.rounds, 77);
  }
  // No key was ever set in this context. Both directions must return 1 and leave the output buffer
  // as it was, which the x bytes show.
  aes_ctx empty{};
  std::string out(16, 'x');
  EXPECT_EQ(aes_encrypt(U8(key), reinterpret_cast<unsigned char*>(out.data()), &empty), 1);
  EXPECT_EQ(aes_decrypt(U8(key), reinterpret_cast<unsigned char*>(out.data()), &empty), 1);
  EXPECT_EQ(out, std::string(16, 'x'));
}

// --- RC4 -----------------------------------------------------------------------

// RFC 6229: the key stream at offsets 0 and 16 for a 40-bit and a 128-bit key.
const std::pair<const char*, const char*> kRC4Vectors[] = {
    {"0102030405", "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
    {"0102030405060708090a0b0c0d0e0f10", "9ac7cc9a609d1ef7b2932899cde41b975248c4959014126a6e8a84f11d1a9e1c"},
};

TEST(PDFEncryptionRC4Test, KeyStreamsEqualRFC6229) {
  for (const auto& [keyHex, stream] : kRC4Vectors) {
    SCOPED_TRACE(keyHex);
    const std::string key = FromHex(keyHex);
    // RC4 XORs its key stream onto the data, so encrypting zero bytes yields the key stream
    // itself, 32 bytes for the two 16-byte rows at offsets 0 and 16.
    const std::string zeros(32, '\0');
    std::string out(32, '\0');
    PDFStandardSecurityHandler::RC4(U8(key), static_cast<int>(key.size()), U8(zeros), 32,
                                    reinterpret_cast<unsigned char*>(out.data()));
    EXPECT_EQ(ToHex(out), stream);

    RC4Encoder encoder;
    encoder.Init(U8(key), static_cast<int>(key.size()));
    std::string first(5, '\0');
    std::string rest(27, '\0');
    // The 32 bytes are split into 5 and 27 to show that the encoder carries its state from one
    // call to the next.
    encoder.Encode(U8(zeros), 5, reinterpret_cast<unsigned char*>(first.data()));
    // A length of 0 must neither touch the null pointer nor advance the key stream, or the 27
    // bytes that follow would no longer match.
    encoder.Encode(U8(zeros), 0, nullptr);
    ZtString text = Z(rest);
    // Taken before the text is encrypted in place, so that a change leaking into other holders of
    // the same text would show here.
    const ZtString shared = text;
    encoder.Encode(text);
    EXPECT_EQ(ToHex(first + zttest::Bytes(text)), stream);
    EXPECT_EQ(zttest::Bytes(shared), rest);  // a shared text is copied first

    // The filter in pieces of 7 bytes; a new attach restarts the key stream.
    auto* filter = new RC4Decode(Z(key));
    for (int round = 0; round < 2; ++round) {
      ZtBuffer in(zeros.data(), 32);
      filter->Attach(&in, false);
      std::string read;
      // 7 does not divide 32: four full pieces and one of 4 bytes come out, then a read of 0 bytes
      // ends the loop.
      char piece[7];
      unsigned long got = 0;
      do {
        filter->Read(piece, sizeof piece, &got);
        read.append(piece, got);
      } while (got > 0);
      filter->Detach();
      EXPECT_EQ(ToHex(read), stream);
    }
    // Writing encrypts (2000 bytes, more than one piece of 1024).
    ZtBuffer out2;
    out2.Open(kZtWriteAccess);
    // The same filter has already produced 32 bytes in each reading round. Attaching restarts its
    // key stream for writing as well, otherwise the output would not equal the one-shot RC4 below,
    // which begins at offset 0.
    filter->Attach(&out2, false);
    const std::string plain(2000, 'p');
    unsigned long written = 0;
    filter->Write(plain.data(), 2000, &written);
    filter->Detach();
    EXPECT_EQ(written, 2000u);
    std::string expected(2000, '\0');
    PDFStandardSecurityHandler::RC4(U8(key), static_cast<int>(key.size()), U8(plain), 2000,
                                    reinterpret_cast<unsigned char*>(expected.data()));
    EXPECT_EQ(zttest::Bytes(out2.GetString()), expected);
    filter->Delete();
  }
}

// --- AES-CBC filters --------------------------------------------------------------

const std::string kKey = FromHex("000102030405060708090a0b0c0d0e0f");
// Serves both as the chain value of the first block and as the 16 bytes expected in front of the
// cipher text.
const std::string kIV = FromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f");

// One CBC block: AES of the plain block XOR chain.
std::string CBCBlock(const std::string& plain, const std::string& chain) {
  // Expected data are built from the bare block cipher, so they do not depend on the filters under
  // test. For a first block chain is the vector, for a later one the cipher block before it; plain
  // and chain must each hold at least 16 bytes.
  aes_ctx context{};
  aes_encrypt_key128(U8(kKey), &context);
  std::string mixed(16, '\0');
  for (int i = 0; i < 16; ++i) mixed[i] = static_cast<char>(plain[i] ^ chain[i]);
  std::string out(16, '\0');
  aes_encrypt(U8(mixed), reinterpret_cast<unsigned char*>(out.data()), &context);
  return out;
}

// data starts with the 16-byte vector, followed by the cipher blocks. A read error deletes the
// filter and is thrown on, so that ErrorOf in the callers sees the filter's own error.
std::string Decrypted(const std::string& data, const std::string& key = kKey) {
  auto* filter = new AESDecode(Z(key));
  ZtBuffer in(data.data(), static_cast<unsigned long>(data.size()));
  filter->Attach(&in, false);
  std::string out;
  try {
    out = zttest::Bytes(ZtReadString(filter));
  } catch (...) {
    filter->Delete();
    throw;
  }
  filter->Delete();
  return out;
}

// plain encrypted with End called ends times.
std::string Encrypted(const std::string& plain, const std::string& iv, const std::string& key = kKey,
                      int ends = 1) {
  auto* filter = new AESEncode(Z(key), Z(iv));
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  filter->Attach(&out, false);
  try {
    // With an empty text nothing is written at all, so End alone has to put out the vector and the
    // block of padding.
    if (!plain.empty()) filter->Write(plain.data(), static_cast<unsigned long>(plain.size()), nullptr);
    for (int i = 0; i < ends; ++i) filter->End();
  } catch (...) {
    filter->Delete();
    throw;
  }
  filter->Delete();
  return zttest::Bytes(out.GetString());
}

TEST(PDFEncryptionAESFilterTest, DecodingRemovesThePaddingOfTheLastBlock) {
  // A text that fills its last block is followed by a whole block of 16 bytes with the value 16,
  // so that there is a padding byte to read in every case.
  const std::string pad16(16, '\x10');
  const std::string text = "sixteen bytes!!!";
  struct Case {
    const char* name;
    std::string data;
    std::string plain;
  };
  const std::string block = CBCBlock(pad16, kIV);
  // 3 bytes of text need 13 of padding, each with the value 13 (0x0d), to fill the block.
  const std::string padded3 = std::string("abc") + std::string(13, '\x0d');
  // The last byte of the last full block tells how many bytes to remove: 0x0d removes 13 of 16 and
  // leaves "abc", 0x10 removes all 16, 0 removes none, and 0x20 (32), more than a block holds,
  // also drops all 16. In the third case the 4 bytes "tail" make no block, so the one before them
  // counts as the last and loses its padding.
  const Case cases[] = {
      {"32 bytes: vector and a block of padding", kIV + block, ""},
      {"16 bytes: the vector alone", kIV, ""},
      {"16 + 20 bytes: the partial block dropped, the full one the last",
       kIV + CBCBlock(padded3, kIV) + "tail", "abc"},
      {"two blocks", kIV + CBCBlock(text, kIV) + CBCBlock(pad16, CBCBlock(text, kIV)), text},
      {"last byte 0 keeps the whole block", kIV + CBCBlock(std::string(15, 'z') + '\0', kIV),
       std::string(15, 'z') + '\0'},
      {"last byte above 16 drops the block", kIV + CBCBlock(std::string(15, 'z') + '\x20', kIV), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared as hex so that a failure shows control bytes legibly.
    EXPECT_EQ(ToHex(Decrypted(c.data)), ToHex(c.plain));
  }
  // Fewer than 16 bytes cannot hold the vector. That is an error, whereas exactly 16 bytes decode
  // to an empty text.
  for (size_t n : {0, 1, 15}) {
    EXPECT_EQ(zttest::ErrorOf([&] { Decrypted(kIV.substr(0, n)); }).GetErr(), ZtErr::IOErr) << n;
  }
}

TEST(PDFEncryptionAESFilterTest, EncodingPadsAndRoundTrips) {
  // 16 bytes of vector and 16 of padding make 32. In the next line a full block of text still gets
  // a block of padding: 16 + 16 + 16 = 48.
  EXPECT_EQ(Encrypted("", kIV).size(), 32u);
  EXPECT_EQ(Encrypted(std::string(16, 'a'), kIV).size(), 48u);
  EXPECT_EQ(Encrypted("", kIV), kIV + CBCBlock(std::string(16, '\x10'), kIV));
  for (size_t n : {0, 1, 15, 16, 17, 100, 1000}) {
    std::string plain;
    // The product is cut to one byte, so the longer texts run through all 256 values, zeros and
    // bytes above 0x7f included.
    for (size_t i = 0; i < n; ++i) plain += static_cast<char>(i * 7);
    const std::string cipher = Encrypted(plain, kIV);
    // The integer division counts the full blocks and the 1 adds the padded one: 15 bytes give 16
    // + 16 * 1 = 32, 16 bytes give 48, and 1000 bytes give 16 + 16 * 63 = 1024.
    EXPECT_EQ(cipher.size(), 16 + 16 * (n / 16 + 1)) << n;
    EXPECT_EQ(cipher.substr(0, 16), kIV);
    EXPECT_EQ(Decrypted(cipher), plain) << n;
    // The stream object and the writer both end a stream's data: only the
    // first End pads.
    EXPECT_EQ(ToHex(Encrypted(plain, kIV, kKey, 2)), ToHex(cipher)) << n;
  }
  // Without a vector of 16 bytes, a random one: two runs differ.
  const std::string plain = "the same plain text";
  // Neither the empty vector nor "short" has 16 bytes, so both are replaced. Decoding still works
  // because the vector actually used travels in the first 16 bytes of the output.
  const std::string first = Encrypted(plain, "");
  const std::string second = Encrypted(plain, "short");
  EXPECT_NE(first.substr(0, 16), second.substr(0, 16));
  EXPECT_NE(first, second);
  EXPECT_EQ(Decrypted(first), plain);
  EXPECT_EQ(Decrypted(second), plain);
}

TEST(PDFEncryptionAESFilterTest, AReattachedEncoderChainsFromItsLastBlock) {
  auto* filter = new AESEncode(Z(kKey), Z(kIV));
  ZtBuffer first;
  first.Open(kZtWriteAccess);
  filter->Attach(&first, false);
  filter->Write("abc", 3, nullptr);
  filter->End();
  ZtBuffer second;
  second.Open(kZtWriteAccess);
  // Attaching again must also clear the finished state left by End, or the second text would get
  // no padding and would not decode to "abc".
  filter->Attach(&second, false);
  filter->Write("abc", 3, nullptr);
  filter->End();
  filter->Delete();
  const std::string one = zttest::Bytes(first.GetString());
  const std::string two = zttest::Bytes(second.GetString());
  // The first output is the vector (bytes 0 to 15) and one cipher block (bytes 16 to 31). That
  // block, not kIV, opens the second output, so equal texts written through one encoder do not
  // give equal cipher texts.
  EXPECT_EQ(two.substr(0, 16), one.substr(16, 16));
  EXPECT_EQ(Decrypted(two), "abc");
}

TEST(PDFEncryptionAESFilterTest, WithAGivenVectorTheOutputIsOpenSSLs) {
  if (!zttest::HaveTool("openssl")) ZT_SKIP_WITHOUT_TOOL() << "openssl is missing";
  // The lengths cover no data, part of a block, exactly one block and two blocks with one byte
  // more.
  for (size_t n : {0, 5, 16, 33}) {
    const std::string plain(n, 'q');
    const zttest::ToolResult openssl =
        zttest::RunTool({"openssl", "enc", "-aes-128-cbc", "-K", ToHex(kKey), "-iv", ToHex(kIV)}, plain, 30);
    ASSERT_EQ(openssl.exitCode, 0) << openssl.out;
    // Given a raw key and vector, openssl prints the cipher blocks alone, so the vector is put in
    // front before comparing.
    EXPECT_EQ(ToHex(Encrypted(plain, kIV)), ToHex(kIV + openssl.out)) << n;
  }
}

TEST(PDFEncryptionAESFilterTest, MisuseIsAnError) {
  auto* decode = new AESDecode(Z(kKey));
  auto* encode = new AESEncode(Z(kKey), Z(kIV));
  auto* rc4 = new RC4Decode(Z("key"));
  char byte = 0;
  // Nothing is attached to the filters yet, so each access fails with an argument error.
  EXPECT_EQ(zttest::ErrorOf([&] { decode->Read(&byte, 1, nullptr); }).GetErr(), ZtErr::ArgErr);
  EXPECT_EQ(zttest::ErrorOf([&] { encode->Write(&byte, 1, nullptr); }).GetErr(), ZtErr::ArgErr);
  EXPECT_EQ(zttest::ErrorOf([&] { rc4->Read(&byte, 1, nullptr); }).GetErr(), ZtErr::ArgErr);
  EXPECT_EQ(zttest::ErrorOf([&] { rc4->Write(&byte, 1, nullptr); }).GetErr(), ZtErr::ArgErr);
  ZtBuffer buffer;
  buffer.Open(kZtReadWriteAccess);
  // Attached first, so that the two errors below come from the wrong direction, writing to a
  // decoder and reading from an encoder, and not from a stream that is absent.
  decode->Attach(&buffer, false);
  encode->Attach(&buffer, false);
  EXPECT_EQ(zttest::ErrorOf([&] { decode->Write(&byte, 1, nullptr); }).GetErr(), ZtErr::UndefProc);
  EXPECT_EQ(zttest::ErrorOf([&] { encode->Read(&byte, 1, nullptr); }).GetErr(), ZtErr::UndefProc);
  decode->Delete();
  encode->Delete();
  rc4->Delete();
  // The constructor itself refuses an empty key, so no object comes into being that would need
  // Delete.
  EXPECT_EQ(zttest::ErrorOf([] { RC4Decode empty{ZtString()}; }).GetErr(), ZtErr::ArgErr);
  // An object key of a Length below 128 bits is no AES key.
  const std::string fourteen(14, 'k');
  // 14 bytes is what CalcEncryptionKeyForObject gives for AES from a 5-byte file key. The data
  // hold a vector and one full block, so their length cannot be what fails.
  const ZtError decoding = zttest::ErrorOf([&] { Decrypted(kIV + kIV, fourteen); });
  EXPECT_EQ(decoding.GetErr(), ZtErr::PDFErr);
  EXPECT_STREQ(decoding.GetErrName(), "AES key must have 16, 24 or 32 bytes");
  EXPECT_EQ(zttest::ErrorOf([&] { Encrypted("x", kIV, fourteen); }).GetErr(), ZtErr::PDFErr);
}

// --- The security handler --------------------------------------------------------

class PDFStandardSecurityHandlerTest : public zttest::PDFTest {
 protected:
  // Sets up a dictionary for 128-bit RC4 that the tests then change entry by entry. U is left out,
  // since it depends on the password and the other entries; the authentication test computes it.
  void SetUp() override {
    PDFTest::SetUp();
    doc = NewDoc();
    encrypt = doc->NewDict(true, 8);
    Put("Filter", "/Standard");
    Put("V", "2");
    Put("R", "3");
    Put("Length", "128");
    Put("P", "-3904");
    PutString("O", std::string(32, 'O'));
    SetID(std::string(16, 'I'));
  }
  void TearDown() override {
    // The ID array is put into no other object, so the fixture destroys it, and does so while the
    // document still exists. A test may have set it to Null, which leaves nothing to destroy.
    if (id.GetType() != kPDFNull) id.Destroy(true);
    PDFTest::TearDown();
  }
  // The value is parsed as PDF text, so its spelling sets the type: "/Standard" is a name, "-3904"
  // a number and "true" a boolean.
  void Put(const char* key, const char* value) { encrypt.DictPut(Name(key), doc->Text2Object(value), true); }
  void Remove(const char* key) { encrypt.DictRemove(Name(key), true); }
  // Removed first: a value Equal to the old one would not replace it.
  void PutString(const char* key, const std::string& bytes) {
    Remove(key);
    encrypt.DictPut(Name(key), doc->NewString(false, Z(bytes)), true);
  }
  // Destroys the old array, which the handler may have been given by an earlier Init. Call
  // Handler() again after SetID before using the handler.
  void SetID(const std::string& first) {
    if (id.GetType() != kPDFNull) id.Destroy(true);
    id = doc->NewArray(false, 2);
    id.ArrayAppend(doc->NewString(false, Z(first)));
    id.ArrayAppend(doc->NewString(false, Z(first)));
  }
  // Init runs on each call so that entries changed since the last one count. The reference is
  // always to the same member: a later call also changes what an earlier reference sees.
  PDFStandardSecurityHandler& Handler() {
    handler.Init(encrypt, id);
    return handler;
  }
  std::string Key(const std::string& password) {
    return zttest::Bytes(Handler().CalcEncryptionKey(Z(password)));
  }

  PDFDoc* doc = nullptr;
  PDFObj encrypt;
  PDFObj id;
  PDFStandardSecurityHandler handler;
};

TEST_F(PDFStandardSecurityHandlerTest, PasswordsArePaddedToThirtyTwoBytes) {
  const std::string padding(reinterpret_cast<const char*>(gPaddingString), 32);
  // An empty password consists wholly of padding, so it equals a password spelling out those 32
  // bytes.
  EXPECT_EQ(Key(""), Key(padding));
  EXPECT_EQ(Key("u"), Key("u" + padding.substr(0, 31)));
  const std::string forty(40, 'w');
  // Bytes after the 32nd are ignored. With 31 letters, as in the check below, the 32nd place is
  // filled by a padding byte, so the key changes.
  EXPECT_EQ(Key(forty), Key(forty.substr(0, 32)));
  EXPECT_NE(Key(forty), Key(forty.substr(0, 31)));
}

TEST_F(PDFStandardSecurityHandlerTest, KeySizesFollowRevisionAndLength) {
  struct Case {
    const char* revision;
    const char* length;  // null: missing
    size_t bytes;
  };
  // Revision 2 gives 5 bytes whatever Length says. From revision 3 the size is Length / 8, so 56
  // bits give 7 bytes, and a missing Length counts as 40 bits.
  const Case cases[] = {{"2", "128", 5}, {"2", nullptr, 5}, {"3", "128", 16}, {"3", nullptr, 5},
                        {"3", "40", 5},  {"4", "128", 16},  {"3", "56", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("R ") + c.revision + " Length " + (c.length ? c.length : "missing"));
    Put("R", c.revision);
    if (c.length) {
      Put("Length", c.length);
    } else {
      Remove("Length");
    }
    EXPECT_EQ(Key("u").size(), c.bytes);
  }
  // R 3 without Length runs its 50 rounds over 5 bytes: not R 2's key.
  const std::string rev3 = Key("u");
  Put("R", "2");
  EXPECT_NE(Key("u"), rev3);
  // Outside 40 to 128 bits or not in steps of 8 for R 3 and 4: PDF error 11.
  Put("R", "4");
  // 41 lies within the range but is no multiple of 8; the other values lie below 40 or above 128.
  for (const char* length : {"0", "32", "41", "136", "256"}) {
    Put("Length", length);
    const ZtError error = zttest::ErrorOf([&] { Key("u"); });
    EXPECT_EQ(error.GetErr(), ZtErr::PDFErr) << length;
    EXPECT_STREQ(error.GetErrName(), "Encrypt Length must be 40 to 128 bits in steps of 8");
  }
}

TEST_F(PDFStandardSecurityHandlerTest, UnencryptedMetadataCountsFromRevisionThree) {
  for (const char* revision : {"2", "3", "4"}) {
    SCOPED_TRACE(revision);
    Put("R", revision);
    Remove("EncryptMetadata");
    const std::string missing = Key("u");
    Put("EncryptMetadata", "true");
    EXPECT_EQ(Key("u"), missing);
    Put("EncryptMetadata", "false");
    // Both sides are true for revision 2, where the entry has no effect, and both are false for 3
    // and 4, where a value of false changes the key.
    EXPECT_EQ(Key("u") == missing, std::string(revision) == "2");
  }
}

TEST_F(PDFStandardSecurityHandlerTest, OnlyTheFirst1024BytesOfTheIDCount) {
  std::string long1(2000, 'a');
  SetID(long1);
  const std::string key = Key("u");
  const std::string u = zttest::Bytes(Handler().CalcUValueRev3("u"));
  // Index 1500 lies beyond the first 1024 bytes, so neither the key nor U may change. Index 1000,
  // changed further down, lies within them and must change the key.
  long1[1500] = 'b';
  SetID(long1);
  EXPECT_EQ(Key("u"), key);
  EXPECT_EQ(zttest::Bytes(Handler().CalcUValueRev3("u")), u);
  long1[1000] = 'b';
  SetID(long1);
  EXPECT_NE(Key("u"), key);
  // No ID array: computed without ID bytes.
  id.Destroy(true);
  // Set to Null after Destroy so that TearDown does not destroy the same array a second time.
  id = PDFObj::Null;
  EXPECT_EQ(Key("u").size(), 16u);
  EXPECT_NE(Key("u"), key);
  // An ID array without a string first: the type check.
  id = doc->NewArray(false, 1);
  EXPECT_EQ(zttest::ErrorOf([&] { Key("u"); }).GetErr(), ZtErr::PDFErr);
  // The array is now no longer empty, but its first element is a number: the check is on the type,
  // not just on the count.
  id.ArrayAppend(doc->NewInteger(false, 1));
  EXPECT_EQ(zttest::ErrorOf([&] { Key("u"); }).GetErr(), ZtErr::PDFErr);
}

TEST_F(PDFStandardSecurityHandlerTest, TheUserPasswordAuthenticatesByTheFirstSixteenBytesOfU) {
  for (const char* revision : {"2", "3"}) {
    SCOPED_TRACE(revision);
    Put("R", revision);
    const bool rev2 = std::string(revision) == "2";
    std::string u = zttest::Bytes(rev2 ? Handler().CalcUValueRev2("u") : Handler().CalcUValueRev3("u"));
    ASSERT_EQ(u.size(), 32u);
    // For revision 3 the second half of U is a fixed filler that says nothing about the password,
    // which is why it cannot take part in the comparison.
    if (!rev2) {
      EXPECT_EQ(u.substr(16), std::string(16, '\x78'));
    }
    // Stores U and goes through Handler(), so the handler is initialised anew and sees the value
    // just stored.
    auto authenticates = [&](const std::string& stored, const std::string& password) {
      PutString("U", stored);
      return Handler().AuthenticateUser(Z(password));
    };
    EXPECT_TRUE(authenticates(u, "u"));
    EXPECT_FALSE(authenticates(u, "x"));
    std::string tail = u;
    // Byte 20 lies behind the 16 that are compared, so the password still opens. Byte 3, flipped
    // further down, lies within them.
    tail[20] ^= 1;
    EXPECT_TRUE(authenticates(tail, "u"));
    std::string head = u;
    head[3] ^= 1;
    EXPECT_FALSE(authenticates(head, "u"));
    // 15 bytes are too few for the comparison: even a stored value that is right as far as it goes
    // is refused.
    EXPECT_FALSE(authenticates(u.substr(0, 15), "u"));
    // A U of the wrong type gives false and raises no error, unlike a bad O.
    encrypt.DictPut(Name("U"), doc->NewInteger(false, 1), true);
    EXPECT_FALSE(Handler().AuthenticateUser("u"));
    // V 0 and 3, and revisions 5 and 6, never authenticate.
    PutString("U", u);
    for (const char* version : {"0", "3"}) {
      Put("V", version);
      EXPECT_FALSE(Handler().AuthenticateUser("u")) << version;
    }
    Remove("V");
    EXPECT_FALSE(Handler().AuthenticateUser("u"));
    // Putting V back shows that V alone caused the refusals above, and restores the dictionary for
    // the next revision.
    Put("V", "2");
    EXPECT_TRUE(Handler().AuthenticateUser("u"));
  }
  Put("V", "5");
  for (const char* revision : {"5", "6"}) {
    Put("R", revision);
    // For revision 4 a Length of 256 is an error; here the answer must be a plain false, so the
    // revision has to be refused before the key is computed.
    Put("Length", "256");
    EXPECT_FALSE(Handler().AuthenticateUser("u")) << revision;
  }
}

TEST_F(PDFStandardSecurityHandlerTest, BadEntriesRaiseTheirErrors) {
  // An O shorter than 32 bytes counts zero-filled, the same each time.
  PutString("O", "short");
  const std::string shortO = Key("u");
  // Computed twice because bytes read past the end of a short O could differ from one call to the
  // next. The 5 bytes of "short" and 27 zeros then make the full 32 and must give the same key.
  EXPECT_EQ(Key("u"), shortO);
  PutString("O", "short" + std::string(27, '\0'));
  EXPECT_EQ(Key("u"), shortO);
  // O of another type or missing: the type check; P not a number: 2.
  encrypt.DictPut(Name("O"), doc->NewInteger(false, 1), true);
  EXPECT_EQ(zttest::ErrorOf([&] { Key("u"); }).GetErr(), ZtErr::PDFErr);
  Remove("O");
  // Without O the error is passed on through AuthenticateUser and is not turned into false.
  EXPECT_EQ(zttest::ErrorOf([&] { Handler().AuthenticateUser("u"); }).GetErr(), ZtErr::PDFErr);
  PutString("O", std::string(32, 'O'));
  Put("P", "/X");
  EXPECT_STREQ(zttest::ErrorOf([&] { Key("u"); }).GetErrName(), "pdfErrExpectedNumber");
  Remove("P");
  EXPECT_STREQ(zttest::ErrorOf([&] { Key("u"); }).GetErrName(), "pdfErrExpectedNumber");
  // A real P is rounded as GetInt reads it.
  Put("P", "-3903.6");
  const std::string rounded = Key("u");
  Put("P", "-3903");
  // The fraction is dropped towards zero: -3903.6 counts as -3903, although -3904 is nearer.
  EXPECT_EQ(Key("u"), rounded);
}

TEST_F(PDFStandardSecurityHandlerTest, ObjectKeysAndOValues) {
  PDFStandardSecurityHandler& h = Handler();
  const ZtString five = Z("12345");
  const ZtString sixteen = Z(std::string(16, 'k'));
  // The object key is 5 bytes longer than the file key, or 9 with the AES salt, but never more
  // than 16: 5 bytes give 10 and 14, while 16 bytes stay at 16 either way.
  EXPECT_EQ(h.CalcEncryptionKeyForObject(five, 12, 0, false).length(), 10);
  EXPECT_EQ(h.CalcEncryptionKeyForObject(five, 12, 0, true).length(), 14);
  EXPECT_EQ(h.CalcEncryptionKeyForObject(sixteen, 12, 0, true).length(), 16);
  EXPECT_EQ(h.CalcEncryptionKeyForObject(sixteen, 12, 0, false).length(), 16);
  // The salt, the number's three bytes and the generation's two all count.
  const std::string base = zttest::Bytes(h.CalcEncryptionKeyForObject(sixteen, 12, 0, false));
  EXPECT_NE(zttest::Bytes(h.CalcEncryptionKeyForObject(sixteen, 12, 0, true)), base);
  // Bit 16 falls into the third byte of the object number and counts. Bit 24, in the next line,
  // lies above the three bytes used, so the key equals that of object 12. Likewise generation 256
  // reaches the second byte of the generation, and 1 << 16 lies beyond it.
  EXPECT_NE(zttest::Bytes(h.CalcEncryptionKeyForObject(sixteen, 12 + (1 << 16), 0, false)), base);
  EXPECT_EQ(zttest::Bytes(h.CalcEncryptionKeyForObject(sixteen, 12 + (1 << 24), 0, false)), base);
  EXPECT_NE(zttest::Bytes(h.CalcEncryptionKeyForObject(sixteen, 12, 256, false)), base);
  EXPECT_EQ(zttest::Bytes(h.CalcEncryptionKeyForObject(sixteen, 12, 1 << 16, false)), base);
  for (const char* revision : {"2", "3"}) {
    Put("R", revision);
    PDFStandardSecurityHandler& r = Handler();
    EXPECT_EQ(r.CalcOValue("", "user").length(), 32);
    // With no owner password the user password takes its place, so both calls give the same O.
    EXPECT_EQ(zttest::Bytes(r.CalcOValue("", "user")), zttest::Bytes(r.CalcOValue("user", "user")));
    EXPECT_NE(zttest::Bytes(r.CalcOValue("owner", "user")), zttest::Bytes(r.CalcOValue("user", "user")));
  }
}

}  // namespace pdfencryption_test
