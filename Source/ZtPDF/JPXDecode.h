#ifndef ZTPDF_JPXDECODE_H
#define ZTPDF_JPXDECODE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ZtPDF/PDFFilter.h"

struct opj_image;

// Decodes a JPEG 2000 image (a JP2 file or a bare code stream) of the
// attached stream into interleaved samples: two bytes, most significant
// first, for 16-bit components, one byte otherwise (components of other
// precisions than 8 scaled to 8 bits, rounded). The whole input is read and
// decoded at set-up (the first read or GetImageParams). Data that are no
// JPEG 2000 throw "ZtGeneralErr", data that do not decode "ZtArgErr".
class JPXDecode : public ZtFilter {
  ZT_DECLARE_CAST(JPXDecode, ZtFilter)

 public:
  JPXDecode() = default;
  ~JPXDecode() override;

  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Attach(ZtStream* s, bool adopt) override;
  // Frees the image and releases the stream.
  void Detach() override;

  // Sets up when needed; null pointers are skipped. bitsPerComponent is the
  // size of the delivered samples (16 or 8); the colour type comes from the
  // JP2 colour specification: 'GRAY', 'RGB ', 'CMYK', 'Lab ', 'XYZ ', or 0.
  void GetImageParams(int* width, int* height, int* components, int* bitsPerComponent,
                      unsigned long* colorType);

 private:
  void InitImage();
  void FreeImage();
  void FillBuffer();

  opj_image* mImage = nullptr;
  PDFDecodedBytes mRow;
  std::vector<unsigned char> mInput;
  int mRows = 0;
  int mWidth = 0;
  int mHeight = 0;
  int mComponents = 0;
  int mPrecision = 0;
  unsigned long mColorType = 0;
};

// Encodes interleaved 8-bit samples as a JP2 file at a tenth of their size,
// for the colour types 'RGB ' (enumerated colour space 16), 'GRAY' (17),
// 'Lab ' (14) and 'CMYK' (12). The image is collected in memory; the file is
// written in one piece at End(), Detach() or destruction.
class JPXEncode : public ZtFilter {
 public:
  JPXEncode() = default;
  ~JPXEncode() override;

  // The image to come; before the first write. quality has no effect.
  void Init(int width, int height, int components, unsigned long colorType, int quality);
  // Another colour type, or a component count that does not fit it:
  // "ZtArgErr" at the first write.
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void Attach(ZtStream* s, bool adopt) override;
  void Detach() override;
  // Writes the JP2 file, then ends an attached filter.
  void End() override;

 private:
  void InitImage();
  void StoreImage();
  // Encodes the image and writes the file; nothing when there is no image.
  void Finish();
  void FreeImage();

  opj_image* mImage = nullptr;
  int mWidth = 0;
  int mHeight = 0;
  int mComponents = 0;
  int mImagesCompleted = 0;
  unsigned long mColorType = 0;
  int mQuality = 90;
  std::vector<unsigned char> mBuffer;
  size_t mFill = 0;
};

#endif
