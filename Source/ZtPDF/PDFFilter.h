#ifndef ZTPDF_PDFFILTER_H
#define ZTPDF_PDFFILTER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ZtIO/ZtFilter.h"
#include "ZtTools/ZtBitStream.h"

class ZtError;
struct z_stream_s;
struct jpeg_compress_struct;
struct jpeg_decompress_struct;

// The bytes a decoder has decoded and not yet handed out, and the read loop
// the decoders share: copy what is held, refill when more is wanted, stop
// when a refill brings nothing.
class PDFDecodedBytes {
 public:
  // Empties the bytes and gives room for n at Data().
  unsigned char* Reset(size_t n);
  void Append(const unsigned char* bytes, size_t n);
  // Room for n more bytes after those held; the caller writes there and
  // then sets the size.
  unsigned char* Extend(size_t n);
  // Keeps only the first n bytes (after writing into Data()).
  void SetSize(size_t n) { mSize = n; }
  size_t Size() const { return mSize; }
  unsigned char* Data() { return mBytes.data(); }
  // Up to count bytes through refill (which empties and refills the bytes);
  // the number delivered goes through got when not null.
  template <class Refill>
  void ReadThrough(void* dst, unsigned long count, unsigned long* got, Refill&& refill) {
    unsigned long delivered = 0;
    while (delivered < count) {
      delivered += Take(dst, delivered, count - delivered);
      if (delivered == count) break;
      refill();
      if (mPosition >= mSize) break;
    }
    if (got) *got = delivered;
  }

 private:
  unsigned long Take(void* dst, unsigned long offset, unsigned long count);

  std::vector<unsigned char> mBytes;
  size_t mSize = 0;
  size_t mPosition = 0;
};

// Decodes zlib data (RFC 1950) of the attached stream. Data after the end of
// the compressed data are read and ignored. zlib failures and corrupt, raw
// deflate or gzip data throw "ZtGeneralErr".
class FlateDecode : public ZtFilter {
  ZT_DECLARE_CAST(FlateDecode, ZtFilter)

 public:
  FlateDecode() = default;
  ~FlateDecode() override;

  void Read(void* dst, unsigned long count, unsigned long* got) override;
  // The inflate state is kept across attaches.
  void Attach(ZtStream* s, bool adopt) override;
  void Detach() override;
  // Inline image data in a content stream: the input is taken one byte at a
  // time, so no byte after the compressed data is read before it is needed.
  virtual void SetInlineData(bool inlineData);

 private:
  void Refill();

  z_stream_s* mZ = nullptr;
  PDFDecodedBytes mOut;
  bool mInline = false;
};

// Compresses what is written with zlib at level 1 (the fastest) into the
// attached stream. End() completes the zlib data.
class FlateEncode : public ZtFilter {
  ZT_DECLARE_CAST(FlateEncode, ZtFilter)

 public:
  FlateEncode() = default;
  ~FlateEncode() override;

  // Reports all bytes taken.
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  // Makes the deflate state when there is none.
  void Attach(ZtStream* s, bool adopt) override;
  // Frees the deflate state.
  void Detach() override;
  // Writes the rest of the compressed data and zlib's check value, then
  // ends an attached filter.
  void End() override;

 private:
  // Runs deflate over the pending input with flush, writing what comes out.
  void Deflate(int flush);

  z_stream_s* mZ = nullptr;
};

// Decodes the LZW data of the PDF format (codes of 9 to 12 bits, most
// significant bit first, clear code 256, end code 257).
class LZWDecode : public ZtFilter {
  ZT_DECLARE_CAST(LZWDecode, ZtFilter)

 public:
  LZWDecode() = default;
  ~LZWDecode() override;

  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Attach(ZtStream* s, bool adopt) override;
  void Detach() override;
  // 1 (the default): the code width grows one code early; 0: on time.
  virtual void SetEarlyChange(int earlyChange);

 private:
  static constexpr int kTableSize = 4096;

  void Initialise();
  void Refill();
  void ResetTable();
  // Assembles the string of code on the string stack, ending at its top;
  // returns where it starts.
  int AssembleString(int code);

  int mEarlyChange = 1;
  bool mInitialised = false;
  PDFDecodedBytes mOut;
  bool mEnded = false;
  int mPreviousCode = -1;
  int mNextCode = 258;
  int mCodeWidth = 9;
  unsigned char mFirstByte = 0;
  std::array<int16_t, kTableSize> mPrefix{};
  std::array<unsigned char, kTableSize> mSuffix{};
  std::array<unsigned char, kTableSize> mStack{};
  ZtBitStream mBits;
};

// Undoes the PNG predictors (Predictor 10 and above: a tag byte per row
// chooses None, Sub, Up, Average or Paeth) and the TIFF predictor 2 (8 and
// 16 bits per component); other Predictor values pass rows unchanged.
class PredictorDecode : public ZtFilter {
  ZT_DECLARE_CAST(PredictorDecode, ZtFilter)

 public:
  // Colors, Columns or BitsPerComponent below 1, or a row longer than an
  // int holds, throw "ZtArgErr".
  PredictorDecode(int predictor, int colors, int columns, int bitsPerComponent);
  ~PredictorDecode() override;

  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Attach(ZtStream* s, bool adopt) override;
  void Detach() override;

  int GetRowLength() const { return mRowLength; }
  int GetPixelLength() const { return mPixelLength; }

 private:
  void Refill();
  void DecodePNGRow(int tag, int n);
  void DecodeTIFFRow(int n);

  PDFDecodedBytes mOut;
  int mColors;
  int mColumns;
  int mBitsPerComponent;
  int mPredictor;
  int mRowLength = 0;
  int mPixelLength = 0;
  std::vector<unsigned char> mRow;
  std::vector<unsigned char> mPreviousRow;
};

// The Paeth predictor of PNG for the left byte a, the byte above b and the
// byte above left c: of a, b, c the one nearest to a + b - c, ties in that
// order.
int PaethPredictor(int a, int b, int c);

// Receives the markers a DCT decoder kept, in file order: the comment
// (0xFE) and APP0 to APP14 (0xE0 to 0xEE). The data belong to the decoder
// and stay valid until it ends.
class MarkerProcessor {
 public:
  virtual ~MarkerProcessor() = default;
  virtual void ProcessMarker(int marker, unsigned int length, const unsigned char* data) = 0;
};

// The error the DCT filters raise for any libjpeg failure: code 19 with the
// name "JPEG error". One record for the process: JPEG coding runs on one
// thread at a time.
ZtError& MyJpegZtError();

struct ZtJpegErrorManager;
struct ZtJpegSourceManager;

// Decodes baseline and progressive JPEG data into interleaved 8-bit samples
// (YCbCr comes out as RGB, YCCK as CMYK). Set up by the first read,
// EnumMarkers or GetImageParams. A libjpeg failure, truncated data among
// them, throws 19 "JPEG error".
class DCTDecode : public ZtFilter {
  ZT_DECLARE_CAST(DCTDecode, ZtFilter)

 public:
  DCTDecode() = default;
  ~DCTDecode() override;

  // A read of 0 bytes still sets the decoder up (reads the header).
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Attach(ZtStream* s, bool adopt) override;
  // Finishes decoding (reading on to the end-of-image marker when every row
  // was read) and releases the stream.
  void Detach() override;

  // Keep the comment and APP0 to APP14 markers; effective before set-up.
  virtual void SetSaveMarkers(bool save);
  // Hands every kept marker to processor; a fresh decoder keeps them.
  virtual void EnumMarkers(MarkerProcessor* processor);
  // Inline image data in a content stream: the input is read one byte at a
  // time; effective before set-up.
  virtual void SetInlineData(bool inlineData);
  // Sets up when needed; null pointers are skipped. The colour type is
  // 'GRAY', 'RGB ' or 'CMYK' by the output colour space, else 0.
  void GetImageParams(int* width, int* height, int* components, int* bitsPerComponent,
                      unsigned long* colorType);

 private:
  void InitJPEG();
  bool StartDecompress();
  bool ReadScanline(unsigned char* row);
  bool FinishDecompress();
  // Ends the decompressor; false when finishing failed.
  bool EndJPEG();
  void FillBuffer();

  jpeg_decompress_struct* mCinfo = nullptr;
  ZtJpegErrorManager* mError = nullptr;
  ZtJpegSourceManager* mSource = nullptr;
  PDFDecodedBytes mRow;
  unsigned long mRows = 0;
  // A row failed: the library's state is not to be trusted further.
  bool mFailed = false;
  bool mSaveMarkers = false;
  bool mInline = false;
};

// Encodes interleaved 8-bit samples as baseline JPEG: a JFIF header at 72 dpi
// for RGB and grey, an Adobe marker for CMYK, neither for other colour types
// (compressed as they come). Set up by the first write; the data are
// complete after End(), Detach() or destruction.
class DCTEncode : public ZtFilter {
  ZT_DECLARE_CAST(DCTEncode, ZtFilter)

 public:
  DCTEncode() = default;
  ~DCTEncode() override;

  // The image to come; before the first write.
  void Init(int width, int height, int components, unsigned long colorType, int quality);
  // Takes all bytes.
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void Attach(ZtStream* s, bool adopt) override;
  void Detach() override;
  // Completes the JPEG data, then ends an attached filter.
  void End() override;

 private:
  void InitJPEG();
  bool StartCompress();
  bool WriteScanline();
  bool FinishCompress();
  bool EndJPEG();

  jpeg_compress_struct* mCinfo = nullptr;
  ZtJpegErrorManager* mError = nullptr;
  int mWidth = 0;
  int mHeight = 0;
  int mComponents = 0;
  unsigned long mColorType = 0;
  int mQuality = 90;
  std::vector<unsigned char> mRow;
  size_t mRowFill = 0;
  // A row failed: nothing more goes to the library; ending only frees it.
  bool mFailed = false;
};

#endif
