// The standard security handler of encrypted PDF files and the cipher filters
// that decrypt and re-encrypt their strings and streams: RC4 and AES-CBC
// with the AES block cipher of FIPS-197.

#include "ZtPDF/PDFEncryption.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMD5.h"
#include "ZtMath/ZtRandom.h"
#include "ZtPDF/PDFName.h"

const unsigned char gPaddingString[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                          0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                          0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

namespace {

constexpr int kIDBytesMax = 1024;

// The password's first 32 bytes, the padding string after a shorter one.
void PadPassword(const ZtString& password, unsigned char padded[32]) {
  const long n = std::min<long>(password.length(), 32);
  std::memcpy(padded, password.c_str(), static_cast<size_t>(n));
  std::memcpy(padded + n, gPaddingString, static_cast<size_t>(32 - n));
}

// O, U and P have no predefined slot: interned once, for good.
char* EntryName(const char* key) {
  return PDFString2Name(key, true);
}

ZtString Bytes(const unsigned char* bytes, long n) {
  return ZtString(bytes, n, true);
}

}  // namespace

// The security handler

PDFStandardSecurityHandler::~PDFStandardSecurityHandler() = default;

void PDFStandardSecurityHandler::Init(PDFObj encrypt, PDFObj id) {
  mEncrypt = encrypt;
  mID = id;
  mRevision = encrypt.DictGetInt(gNames[PDFN::R], 2);
  mKeyLength = encrypt.DictGetInt(gNames[PDFN::Length], 40);
  mVersion = encrypt.DictGetInt(gNames[PDFN::V], 0);
}

int PDFStandardSecurityHandler::KeyBytes() const {
  // An RC4 key of no byte would divide by zero; MD5 gives at most 16.
  if (mKeyLength < 40 || mKeyLength > 128 || mKeyLength % 8 != 0)
    PDF_THROW(11, "Encrypt Length must be 40 to 128 bits in steps of 8");
  return mKeyLength / 8;
}

ZtString PDFStandardSecurityHandler::IDBytes() const {
  const PDFObj id = mID.Resolved();
  if (id.GetType() != kPDFArray) return ZtString();
  const ZtString first = id.ArrayGet(0).GetResolved(kPDFString).GetText();
  if (first.length() <= kIDBytesMax) return first;
  return ZtString(first.c_str(), kIDBytesMax, true);
}

void PDFStandardSecurityHandler::MD5(const unsigned char* data, int count, unsigned char* digest) {
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, const_cast<unsigned char*>(data), static_cast<unsigned int>(std::max(count, 0)));
  MD5Final(digest, &context);
}

void PDFStandardSecurityHandler::RC4(const unsigned char* key, int keyLength, const unsigned char* input,
                                     int count, unsigned char* output) {
  RC4Encoder cipher;
  cipher.Init(key, keyLength);
  cipher.Encode(input, count, output);
}

ZtString PDFStandardSecurityHandler::CalcEncryptionKey(const ZtString& password) {
  const int n = mRevision > 2 ? KeyBytes() : 5;
  MD5_CTX context;
  MD5Init(&context);
  unsigned char padded[32];
  PadPassword(password, padded);
  MD5Update(&context, padded, 32);
  // An O shorter than 32 bytes counts as zero-filled.
  unsigned char owner[33] = {};
  const ZtString o = mEncrypt.DictGet(EntryName("O")).GetResolved(kPDFString).GetText();
  std::memcpy(owner, o.c_str(), static_cast<size_t>(std::min<long>(o.length(), 32)));
  MD5Update(&context, owner, 32);
  const auto p = static_cast<uint32_t>(mEncrypt.DictGet(EntryName("P")).GetInt());
  unsigned char permissions[4] = {static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 24)};
  MD5Update(&context, permissions, 4);
  const ZtString id = IDBytes();
  MD5Update(&context, reinterpret_cast<unsigned char*>(const_cast<char*>(id.c_str())),
            static_cast<unsigned int>(id.length()));
  const PDFObj metadata = mEncrypt.DictGet(gNames[PDFN::EncryptMetadata]).Resolved();
  if (mRevision > 2 && metadata.GetType() == kPDFBool && !metadata.GetBool()) {
    unsigned char all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    MD5Update(&context, all, 4);
  }
  unsigned char digest[16];
  MD5Final(digest, &context);
  if (mRevision > 2) {
    for (int round = 0; round < 50; ++round) MD5(digest, n, digest);
  }
  return Bytes(digest, n);
}

ZtString PDFStandardSecurityHandler::CalcUValueRev2(const ZtString& password) {
  const ZtString key = CalcEncryptionKey(password);
  unsigned char u[32];
  RC4(reinterpret_cast<const unsigned char*>(key.c_str()), static_cast<int>(key.length()), gPaddingString, 32,
      u);
  return Bytes(u, 32);
}

ZtString PDFStandardSecurityHandler::CalcUValueRev3(const ZtString& password) {
  const ZtString key = CalcEncryptionKey(password);
  const ZtString id = IDBytes();
  std::vector<unsigned char> hashed(gPaddingString, gPaddingString + 32);
  hashed.insert(hashed.end(), id.c_str(), id.c_str() + id.length());
  unsigned char u[32];
  MD5(hashed.data(), static_cast<int>(hashed.size()), u);
  const int n = static_cast<int>(key.length());
  std::array<unsigned char, 16> roundKey{};
  for (int i = 0; i < 20; ++i) {
    for (int k = 0; k < n; ++k) roundKey[k] = static_cast<unsigned char>(key.c_str()[k] ^ i);
    RC4(roundKey.data(), n, u, 16, u);
  }
  std::memset(u + 16, 0x78, 16);
  return Bytes(u, 32);
}

bool PDFStandardSecurityHandler::AuthenticateUser(const ZtString& password) {
  if (mVersion == 0 || mVersion == 3) return false;
  // AES-256 files: their U is no MD5 value, and no password opens them.
  if (mRevision >= 5) return false;
  const ZtString computed = mRevision > 2 ? CalcUValueRev3(password) : CalcUValueRev2(password);
  const PDFObj stored = mEncrypt.DictGet(EntryName("U")).Resolved();
  if (stored.GetType() != kPDFString) return false;
  const ZtString u = stored.GetText();
  if (computed.length() < 16 || u.length() < 16) return false;
  return std::memcmp(computed.c_str(), u.c_str(), 16) == 0;
}

ZtString PDFStandardSecurityHandler::CalcEncryptionKeyForObject(const ZtString& fileKey, int number,
                                                                int generation, bool aes) {
  std::vector<unsigned char> hashed(fileKey.c_str(), fileKey.c_str() + fileKey.length());
  const auto objectNumber = static_cast<uint32_t>(number);
  const auto generationNumber = static_cast<uint32_t>(generation);
  const unsigned char tail[9] = {static_cast<unsigned char>(objectNumber),
                                 static_cast<unsigned char>(objectNumber >> 8),
                                 static_cast<unsigned char>(objectNumber >> 16),
                                 static_cast<unsigned char>(generationNumber),
                                 static_cast<unsigned char>(generationNumber >> 8),
                                 0x73,
                                 0x41,
                                 0x6C,
                                 0x54};
  hashed.insert(hashed.end(), tail, tail + (aes ? 9 : 5));
  unsigned char digest[16];
  MD5(hashed.data(), static_cast<int>(hashed.size()), digest);
  return Bytes(digest, std::min<long>(static_cast<long>(hashed.size()), 16));
}

ZtString PDFStandardSecurityHandler::CalcOValue(const ZtString& ownerPassword, const ZtString& userPassword) {
  unsigned char padded[32];
  PadPassword(ownerPassword.isEmpty() ? userPassword : ownerPassword, padded);
  unsigned char digest[16];
  MD5(padded, 32, digest);
  if (mRevision > 2) {
    for (int round = 0; round < 50; ++round) MD5(digest, 16, digest);
  }
  const int n = mRevision > 2 ? KeyBytes() : 5;
  unsigned char o[32];
  PadPassword(userPassword, padded);
  RC4(digest, n, padded, 32, o);
  if (mRevision > 2) {
    unsigned char roundKey[16];
    for (int i = 1; i < 20; ++i) {
      for (int k = 0; k < n; ++k) roundKey[k] = static_cast<unsigned char>(digest[k] ^ i);
      RC4(roundKey, n, o, 32, o);
    }
  }
  return Bytes(o, 32);
}

// RC4

void RC4Encoder::Init(const unsigned char* key, int keyLength) {
  if (!key || keyLength <= 0) ZT_THROW(ZtErr::ArgErr);
  for (int i = 0; i < 256; ++i) mState[i] = static_cast<unsigned char>(i);
  int j = 0;
  for (int i = 0; i < 256; ++i) {
    j = (j + mState[i] + key[i % keyLength]) & 255;
    std::swap(mState[i], mState[j]);
  }
  mI = 0;
  mJ = 0;
}

void RC4Encoder::Encode(const unsigned char* input, int count, unsigned char* output) {
  for (int k = 0; k < count; ++k) output[k] = static_cast<unsigned char>(input[k] ^ NextByte());
}

unsigned char RC4Encoder::NextByte() {
  mI = (mI + 1) & 255;
  mJ = (mJ + mState[mI]) & 255;
  std::swap(mState[mI], mState[mJ]);
  return mState[(mState[mI] + mState[mJ]) & 255];
}

void RC4Encoder::Encode(ZtString& text) {
  std::vector<unsigned char> bytes(text.c_str(), text.c_str() + text.length());
  Encode(bytes.data(), static_cast<int>(bytes.size()), bytes.data());
  text = Bytes(bytes.data(), static_cast<long>(bytes.size()));
}

RC4Decode::RC4Decode(const ZtString& key) : mKey(key) {
  Schedule();
}

RC4Decode::~RC4Decode() = default;

void RC4Decode::Schedule() {
  if (mKey.length() <= 0) ZT_THROW(ZtErr::ArgErr);
  mCipher.Init(reinterpret_cast<const unsigned char*>(mKey.c_str()), static_cast<int>(mKey.length()));
}

void RC4Decode::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  Schedule();
}

void RC4Decode::Read(void* dst, unsigned long count, unsigned long* got) {
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  unsigned long read = 0;
  mStream->Read(dst, count, &read);
  auto* bytes = static_cast<unsigned char*>(dst);
  for (unsigned long k = 0; k < read; ++k) bytes[k] ^= mCipher.NextByte();
  if (got) *got = read;
}

void RC4Decode::Write(const void* src, unsigned long count, unsigned long* written) {
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  const auto* bytes = static_cast<const unsigned char*>(src);
  unsigned long total = 0;
  unsigned char piece[1024];
  while (total < count) {
    const unsigned long n = std::min<unsigned long>(count - total, sizeof piece);
    for (unsigned long k = 0; k < n; ++k) piece[k] = bytes[total + k] ^ mCipher.NextByte();
    unsigned long done = 0;
    mStream->Write(piece, n, &done);
    total += done;
    if (done < n) break;
  }
  if (written) *written = total;
}

// The AES block cipher (FIPS-197): the S-box is built from its definition
// (the multiplicative inverse in GF(2^8) followed by the affine map), the
// round tables from the S-box and the MixColumns coefficients.

namespace {

constexpr uint8_t XTime(uint8_t x) {
  return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

constexpr uint8_t GMul(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return product;
}

constexpr uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return (static_cast<uint32_t>(b0) << 24) | (static_cast<uint32_t>(b1) << 16) |
         (static_cast<uint32_t>(b2) << 8) | b3;
}

constexpr uint32_t RotR8(uint32_t w) {
  return (w >> 8) | (w << 24);
}

struct AESTables {
  uint8_t sbox[256];
  uint8_t inverse[256];
  uint32_t te[4][256];
  uint32_t td[4][256];
};

constexpr AESTables MakeTables() {
  AESTables t{};
  // Powers of the generator 3 give the logarithms, and so the inverses.
  uint8_t exp[256] = {};
  uint8_t log[256] = {};
  uint8_t p = 1;
  for (int i = 0; i < 255; ++i) {
    exp[i] = p;
    log[p] = static_cast<uint8_t>(i);
    p = static_cast<uint8_t>(p ^ XTime(p));
  }
  for (int x = 0; x < 256; ++x) {
    const uint8_t inv = x == 0 ? 0 : exp[(255 - log[x]) % 255];
    uint8_t s = inv;
    for (int r = 1; r <= 4; ++r) s ^= static_cast<uint8_t>((inv << r) | (inv >> (8 - r)));
    s ^= 0x63;
    t.sbox[x] = s;
    t.inverse[s] = static_cast<uint8_t>(x);
  }
  for (int x = 0; x < 256; ++x) {
    const uint8_t s = t.sbox[x];
    const uint8_t i = t.inverse[x];
    t.te[0][x] = Word(GMul(s, 2), s, s, GMul(s, 3));
    t.td[0][x] = Word(GMul(i, 14), GMul(i, 9), GMul(i, 13), GMul(i, 11));
    for (int k = 1; k < 4; ++k) {
      t.te[k][x] = RotR8(t.te[k - 1][x]);
      t.td[k][x] = RotR8(t.td[k - 1][x]);
    }
  }
  return t;
}

constexpr AESTables kAES = MakeTables();

uint32_t SubWord(uint32_t w) {
  return Word(kAES.sbox[w >> 24], kAES.sbox[(w >> 16) & 255], kAES.sbox[(w >> 8) & 255], kAES.sbox[w & 255]);
}

uint32_t LoadWord(const unsigned char* b) {
  return Word(b[0], b[1], b[2], b[3]);
}

void StoreWord(uint32_t w, unsigned char* b) {
  b[0] = static_cast<unsigned char>(w >> 24);
  b[1] = static_cast<unsigned char>(w >> 16);
  b[2] = static_cast<unsigned char>(w >> 8);
  b[3] = static_cast<unsigned char>(w);
}

// The key expansion of FIPS-197 section 5.2 for nk words of key.
void ExpandKey(const unsigned char* key, int nk, aes_ctx* ctx) {
  const int rounds = nk + 6;
  const int total = 4 * (rounds + 1);
  for (int i = 0; i < nk; ++i) ctx->ks[i] = LoadWord(key + 4 * i);
  uint8_t rcon = 1;
  for (int i = nk; i < total; ++i) {
    uint32_t temp = ctx->ks[i - 1];
    if (i % nk == 0) {
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (static_cast<uint32_t>(rcon) << 24);
      rcon = XTime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      temp = SubWord(temp);
    }
    ctx->ks[i] = ctx->ks[i - nk] ^ temp;
  }
  ctx->rounds = rounds;
}

// The schedule of the equivalent inverse cipher (FIPS-197 section 5.3.5):
// round keys in reverse order, InvMixColumns applied to the inner ones.
void InvertSchedule(aes_ctx* ctx) {
  const int rounds = ctx->rounds;
  uint32_t ks[60];
  for (int r = 0; r <= rounds; ++r) {
    for (int j = 0; j < 4; ++j) {
      uint32_t w = ctx->ks[4 * (rounds - r) + j];
      if (r > 0 && r < rounds) {
        w = kAES.td[0][kAES.sbox[w >> 24]] ^ kAES.td[1][kAES.sbox[(w >> 16) & 255]] ^
            kAES.td[2][kAES.sbox[(w >> 8) & 255]] ^ kAES.td[3][kAES.sbox[w & 255]];
      }
      ks[4 * r + j] = w;
    }
  }
  std::memcpy(ctx->ks, ks, sizeof(uint32_t) * 4 * (rounds + 1));
}

int KeyWords(int length) {
  switch (length) {
    case 16:
    case 128:
      return 4;
    case 24:
    case 192:
      return 6;
    case 32:
    case 256:
      return 8;
    default:
      return 0;
  }
}

bool HasSchedule(const aes_ctx* ctx) {
  return ctx && (ctx->rounds == 10 || ctx->rounds == 12 || ctx->rounds == 14);
}

}  // namespace

int aes_init() {
  return 0;
}

int aes_encrypt_key(const unsigned char* key, int length, aes_ctx* ctx) {
  const int nk = KeyWords(length);
  if (nk == 0 || !key || !ctx) return 1;
  ExpandKey(key, nk, ctx);
  return 0;
}

int aes_encrypt_key128(const unsigned char* key, aes_ctx* ctx) {
  return aes_encrypt_key(key, 16, ctx);
}

int aes_encrypt_key192(const unsigned char* key, aes_ctx* ctx) {
  return aes_encrypt_key(key, 24, ctx);
}

int aes_encrypt_key256(const unsigned char* key, aes_ctx* ctx) {
  return aes_encrypt_key(key, 32, ctx);
}

int aes_decrypt_key(const unsigned char* key, int length, aes_ctx* ctx) {
  if (aes_encrypt_key(key, length, ctx) != 0) return 1;
  InvertSchedule(ctx);
  return 0;
}

int aes_decrypt_key128(const unsigned char* key, aes_ctx* ctx) {
  return aes_decrypt_key(key, 16, ctx);
}

int aes_decrypt_key192(const unsigned char* key, aes_ctx* ctx) {
  return aes_decrypt_key(key, 24, ctx);
}

int aes_decrypt_key256(const unsigned char* key, aes_ctx* ctx) {
  return aes_decrypt_key(key, 32, ctx);
}

int aes_encrypt(const unsigned char* in, unsigned char* out, const aes_ctx* ctx) {
  if (!HasSchedule(ctx)) return 1;
  const uint32_t* k = ctx->ks;
  uint32_t s0 = LoadWord(in) ^ k[0];
  uint32_t s1 = LoadWord(in + 4) ^ k[1];
  uint32_t s2 = LoadWord(in + 8) ^ k[2];
  uint32_t s3 = LoadWord(in + 12) ^ k[3];
  const auto& te = kAES.te;
  for (int r = 1; r < ctx->rounds; ++r) {
    k += 4;
    const uint32_t t0 =
        te[0][s0 >> 24] ^ te[1][(s1 >> 16) & 255] ^ te[2][(s2 >> 8) & 255] ^ te[3][s3 & 255] ^ k[0];
    const uint32_t t1 =
        te[0][s1 >> 24] ^ te[1][(s2 >> 16) & 255] ^ te[2][(s3 >> 8) & 255] ^ te[3][s0 & 255] ^ k[1];
    const uint32_t t2 =
        te[0][s2 >> 24] ^ te[1][(s3 >> 16) & 255] ^ te[2][(s0 >> 8) & 255] ^ te[3][s1 & 255] ^ k[2];
    const uint32_t t3 =
        te[0][s3 >> 24] ^ te[1][(s0 >> 16) & 255] ^ te[2][(s1 >> 8) & 255] ^ te[3][s2 & 255] ^ k[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  k += 4;
  const uint8_t* s = kAES.sbox;
  StoreWord(Word(s[s0 >> 24], s[(s1 >> 16) & 255], s[(s2 >> 8) & 255], s[s3 & 255]) ^ k[0], out);
  StoreWord(Word(s[s1 >> 24], s[(s2 >> 16) & 255], s[(s3 >> 8) & 255], s[s0 & 255]) ^ k[1], out + 4);
  StoreWord(Word(s[s2 >> 24], s[(s3 >> 16) & 255], s[(s0 >> 8) & 255], s[s1 & 255]) ^ k[2], out + 8);
  StoreWord(Word(s[s3 >> 24], s[(s0 >> 16) & 255], s[(s1 >> 8) & 255], s[s2 & 255]) ^ k[3], out + 12);
  return 0;
}

int aes_decrypt(const unsigned char* in, unsigned char* out, const aes_ctx* ctx) {
  if (!HasSchedule(ctx)) return 1;
  const uint32_t* k = ctx->ks;
  uint32_t s0 = LoadWord(in) ^ k[0];
  uint32_t s1 = LoadWord(in + 4) ^ k[1];
  uint32_t s2 = LoadWord(in + 8) ^ k[2];
  uint32_t s3 = LoadWord(in + 12) ^ k[3];
  const auto& td = kAES.td;
  for (int r = 1; r < ctx->rounds; ++r) {
    k += 4;
    const uint32_t t0 =
        td[0][s0 >> 24] ^ td[1][(s3 >> 16) & 255] ^ td[2][(s2 >> 8) & 255] ^ td[3][s1 & 255] ^ k[0];
    const uint32_t t1 =
        td[0][s1 >> 24] ^ td[1][(s0 >> 16) & 255] ^ td[2][(s3 >> 8) & 255] ^ td[3][s2 & 255] ^ k[1];
    const uint32_t t2 =
        td[0][s2 >> 24] ^ td[1][(s1 >> 16) & 255] ^ td[2][(s0 >> 8) & 255] ^ td[3][s3 & 255] ^ k[2];
    const uint32_t t3 =
        td[0][s3 >> 24] ^ td[1][(s2 >> 16) & 255] ^ td[2][(s1 >> 8) & 255] ^ td[3][s0 & 255] ^ k[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  k += 4;
  const uint8_t* i = kAES.inverse;
  StoreWord(Word(i[s0 >> 24], i[(s3 >> 16) & 255], i[(s2 >> 8) & 255], i[s1 & 255]) ^ k[0], out);
  StoreWord(Word(i[s1 >> 24], i[(s0 >> 16) & 255], i[(s3 >> 8) & 255], i[s2 & 255]) ^ k[1], out + 4);
  StoreWord(Word(i[s2 >> 24], i[(s1 >> 16) & 255], i[(s0 >> 8) & 255], i[s3 & 255]) ^ k[2], out + 8);
  StoreWord(Word(i[s3 >> 24], i[(s2 >> 16) & 255], i[(s1 >> 8) & 255], i[s0 & 255]) ^ k[3], out + 12);
  return 0;
}

// AES-CBC filters

namespace {

// A zeroed context holding the schedule of key, or PDF error 11 for a key
// that is not of 16, 24 or 32 bytes (a Length below 128 bits under AES).
aes_ctx* NewContext(const ZtString& key, bool decrypt) {
  auto* context = new aes_ctx{};
  const auto* bytes = reinterpret_cast<const unsigned char*>(key.c_str());
  const int length = static_cast<int>(key.length());
  const int failed =
      decrypt ? aes_decrypt_key(bytes, length, context) : aes_encrypt_key(bytes, length, context);
  if (failed) {
    delete context;
    PDF_THROW(11, "AES key must have 16, 24 or 32 bytes");
  }
  return context;
}

}  // namespace

AESDecode::AESDecode(const ZtString& key) : mKey(key) {}

AESDecode::~AESDecode() {
  FreeContext();
}

void AESDecode::FreeContext() {
  delete mContext;
  mContext = nullptr;
}

void AESDecode::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  FreeContext();
  mReadPosition = 0;
  mValidLength = 0;
  mEnd = false;
}

void AESDecode::ReadNextBlockDecode() {
  unsigned char cipher[16];
  unsigned long got = 0;
  mStream->Read(cipher, 16, &got);
  if (got != 16) {
    mEnd = true;
    return;
  }
  aes_decrypt(cipher, mAhead, mContext);
  for (int k = 0; k < 16; ++k) mAhead[k] ^= mChain[k];
  std::memcpy(mChain, cipher, 16);
}

void AESDecode::FillBuffer() {
  if (!mContext) {
    mContext = NewContext(mKey, true);
    unsigned long got = 0;
    mStream->Read(mChain, 16, &got);
    if (got < 16) ZT_THROW(ZtErr::IOErr);
    ReadNextBlockDecode();
  }
  if (mEnd) return;
  std::memcpy(mOutput, mAhead, 16);
  mReadPosition = 0;
  mValidLength = 16;
  ReadNextBlockDecode();
  if (mEnd) mValidLength = 16 - std::min(static_cast<int>(mOutput[15]), 16);
}

void AESDecode::Read(void* dst, unsigned long count, unsigned long* got) {
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  auto* bytes = static_cast<unsigned char*>(dst);
  unsigned long delivered = 0;
  while (delivered < count) {
    if (mReadPosition < mValidLength) {
      const unsigned long n = std::min<unsigned long>(
          count - delivered, static_cast<unsigned long>(mValidLength - mReadPosition));
      std::memcpy(bytes + delivered, mOutput + mReadPosition, n);
      mReadPosition += static_cast<int>(n);
      delivered += n;
      continue;
    }
    if (mContext && mEnd) break;
    FillBuffer();
  }
  if (got) *got = delivered;
}

AESEncode::AESEncode(const ZtString& key, const ZtString& iv) : mKey(key) {
  if (iv.length() == 16) {
    std::memcpy(mChain, iv.c_str(), 16);
  } else {
    // The vector must be unpredictable: never from the clock-seeded generator.
    ZtSecureRandomBytes(mChain, 16);
  }
}

AESEncode::~AESEncode() {
  FreeContext();
}

void AESEncode::FreeContext() {
  delete mContext;
  mContext = nullptr;
}

void AESEncode::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  FreeContext();
  mFill = 0;
  mEnded = false;
}

void AESEncode::Start() {
  mContext = NewContext(mKey, false);
  mStream->Write(mChain, 16, nullptr);
}

void AESEncode::EncodeAndWriteBuf() {
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  if (!mContext) Start();
  for (int k = 0; k < 16; ++k) mInput[k] ^= mChain[k];
  aes_encrypt(mInput, mChain, mContext);
  mStream->Write(mChain, 16, nullptr);
  mFill = 0;
}

void AESEncode::Write(const void* src, unsigned long count, unsigned long* written) {
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  if (!mContext) Start();
  const auto* bytes = static_cast<const unsigned char*>(src);
  for (unsigned long done = 0; done < count;) {
    const unsigned long n = std::min<unsigned long>(count - done, static_cast<unsigned long>(16 - mFill));
    std::memcpy(mInput + mFill, bytes + done, n);
    mFill += static_cast<int>(n);
    done += n;
    if (mFill == 16) EncodeAndWriteBuf();
  }
  if (written) *written = count;
}

void AESEncode::End() {
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  if (mEnded) return;
  if (!mContext) Start();
  const auto pad = static_cast<unsigned char>(16 - mFill);
  std::memset(mInput + mFill, pad, static_cast<size_t>(16 - mFill));
  EncodeAndWriteBuf();
  mEnded = true;
}
