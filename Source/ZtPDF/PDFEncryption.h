#ifndef ZTPDF_PDFENCRYPTION_H
#define ZTPDF_PDFENCRYPTION_H

#include <cstdint>

#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFilter.h"
#include "ZtPDF/PDFObj.h"

// The 32-byte padding string of the standard security handler.
extern const unsigned char gPaddingString[32];

// The standard security handler of encrypted PDF files, revisions 2 to 4:
// from the Encrypt dictionary and the file identifier it computes the file
// key of a user password, the U value that proves one, the key of each
// object and the O value. Revisions 5 and 6 (AES-256) are recognised but no
// password opens them. It keeps nothing between calls beyond what Init read.
class PDFStandardSecurityHandler {
 public:
  PDFStandardSecurityHandler() = default;
  virtual ~PDFStandardSecurityHandler();

  // Stores the trailer's Encrypt and ID values and reads R, Length and V
  // (defaults 2, 40 and 0). Nothing is checked here.
  virtual void Init(PDFObj encrypt, PDFObj id);

  // The file key for a password. For revisions 3 and 4 a Length outside 40
  // to 128 bits or not a multiple of 8 is PDF error 11. O must be a string
  // (the type check) and P a number (2); an O shorter than 32 bytes counts
  // as zero-filled.
  ZtString CalcEncryptionKey(const ZtString& password);
  // The 32-byte U value of revision 2, and of revisions 3 and above.
  ZtString CalcUValueRev2(const ZtString& password);
  ZtString CalcUValueRev3(const ZtString& password);
  // Whether password is the user password: the first 16 bytes of the
  // computed and the stored U agree. Always false for V 0 and 3 and for
  // revisions 5 and above.
  bool AuthenticateUser(const ZtString& password);
  // The key of one object: at most 16 bytes of MD5 over the file key, the
  // object and generation numbers and, for AES, the salt "sAlT".
  ZtString CalcEncryptionKeyForObject(const ZtString& fileKey, int number, int generation, bool aes);
  // The 32-byte O value; an empty owner password stands for the user's.
  ZtString CalcOValue(const ZtString& ownerPassword, const ZtString& userPassword);

  static void MD5(const unsigned char* data, int count, unsigned char* digest);
  // RC4 over count bytes with a fresh key schedule; the key must not be empty.
  static void RC4(const unsigned char* key, int keyLength, const unsigned char* input, int count,
                  unsigned char* output);

  int GetRevision() const { return mRevision; }
  int GetKeyLength() const { return mKeyLength; }
  int GetVersion() const { return mVersion; }

 private:
  // The bytes of the file key for revisions above 2; 11 when out of range.
  int KeyBytes() const;
  // The first string of the ID array (at most 1024 bytes), empty without one.
  ZtString IDBytes() const;

  PDFObj mEncrypt;
  PDFObj mID;
  int mRevision = 2;
  int mKeyLength = 40;
  int mVersion = 0;
};

// A plain RC4 cipher.
class RC4Encoder {
 public:
  void Init(const unsigned char* key, int keyLength);
  void Encode(const unsigned char* input, int count, unsigned char* output);
  // Encrypts the text's own bytes (a shared text is copied first).
  void Encode(ZtString& text);
  // The next byte of the key stream.
  unsigned char NextByte();

 private:
  unsigned char mState[256] = {};
  int mI = 0;
  int mJ = 0;
};

// RC4 of PDF encryption: decrypts what is read through it and, being
// symmetric, encrypts what is written through it. Every attach restarts the
// key stream. "ZtArgErr" without an attached stream.
class RC4Decode : public ZtFilter {
 public:
  // The key must not be empty ("ZtArgErr").
  explicit RC4Decode(const ZtString& key);
  ~RC4Decode() override;

  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void Attach(ZtStream* s, bool adopt) override;

 private:
  void Schedule();

  RC4Encoder mCipher;
  ZtString mKey;
};

// An AES key schedule: the expanded key and the number of rounds (10, 12 or
// 14; anything else means no schedule).
struct aes_ctx {
  uint32_t ks[60];
  int rounds;
};

// The AES block cipher of FIPS-197. The key functions return 0, or 1 for a
// length other than 16, 24 or 32 bytes (or 128, 192, 256 bits) with the
// context untouched; the block functions return 0, or 1 with the output
// untouched when the context holds no schedule.
int aes_init();
int aes_encrypt_key128(const unsigned char* key, aes_ctx* ctx);
int aes_encrypt_key192(const unsigned char* key, aes_ctx* ctx);
int aes_encrypt_key256(const unsigned char* key, aes_ctx* ctx);
int aes_encrypt_key(const unsigned char* key, int length, aes_ctx* ctx);
int aes_decrypt_key128(const unsigned char* key, aes_ctx* ctx);
int aes_decrypt_key192(const unsigned char* key, aes_ctx* ctx);
int aes_decrypt_key256(const unsigned char* key, aes_ctx* ctx);
int aes_decrypt_key(const unsigned char* key, int length, aes_ctx* ctx);
int aes_encrypt(const unsigned char* in, unsigned char* out, const aes_ctx* ctx);
int aes_decrypt(const unsigned char* in, unsigned char* out, const aes_ctx* ctx);

// AES-CBC decryption of PDF data: the first 16 bytes are the initialisation
// vector, the last block's final byte gives the padding removed. Data of
// fewer than 16 bytes are "ZtIOErr"; a partial last block is dropped; a key
// not of 16, 24 or 32 bytes is PDF error 11. Writing is "ZtUndefProc".
class AESDecode : public ZtFilter {
 public:
  explicit AESDecode(const ZtString& key);
  ~AESDecode() override;

  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Attach(ZtStream* s, bool adopt) override;

 private:
  void FillBuffer();
  void ReadNextBlockDecode();
  void FreeContext();

  aes_ctx* mContext = nullptr;
  unsigned char mChain[16] = {};
  unsigned char mOutput[16] = {};
  unsigned char mAhead[16] = {};
  ZtString mKey;
  int mReadPosition = 0;
  int mValidLength = 0;
  bool mEnd = false;
};

// AES-CBC encryption of PDF data: writes the initialisation vector, then the
// cipher blocks; End adds the padding block. An initialisation vector text
// of other than 16 bytes gives 16 bytes from the system's secure random
// source. Reading is "ZtUndefProc"; a key not of 16, 24 or 32 bytes is PDF
// error 11.
class AESEncode : public ZtFilter {
 public:
  AESEncode(const ZtString& key, const ZtString& iv);
  ~AESEncode() override;

  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void Attach(ZtStream* s, bool adopt) override;
  // Pads and writes the last block; not passed on to the attached stream.
  // Only the first End after an attach does so: a stream's data are ended
  // both by the stream object that writes them and by the writer that
  // attached this filter, and a second padding block would stay in the
  // plain text as data.
  void End() override;
  // Encrypts the input block as it stands and writes the cipher block.
  void EncodeAndWriteBuf();

 private:
  void Start();
  void FreeContext();

  aes_ctx* mContext = nullptr;
  unsigned char mChain[16] = {};
  unsigned char mInput[16] = {};
  ZtString mKey;
  int mFill = 0;
  bool mEnded = false;
};

#endif
