#ifndef ZTICC_ZTICCXYZTAG_H
#define ZTICC_ZTICCXYZTAG_H

#include "ZtICC/ZtICCTag.h"

class ZtBuffer;
class ZtMatrix;
class ZtVector;

// The numeric and raw-data tags: 'XYZ ' (white and black points, primaries,
// luminance), 'sf32' under 'chad' (the chromatic-adaptation matrix) and
// 'data' (a block of bytes, e.g. files carried inside a profile). Numbers
// are s15Fixed16. The values are held as stored: Y = 1 for the reference
// white, cd/m² for 'lumi'; scaling to Y = 100 is the profile's business.

class ZtICCXYZTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtICCXYZTag, ZtICCTag)

 public:
  explicit ZtICCXYZTag(icTagSignature signature);

  // Stores the colour converted to XYZ as 12 bytes; "ZtIndexError" with the
  // tag unchanged when fewer than three values remain.
  void SetColor(const ZtVector& color);
  // The first XYZ number of the element; zero XYZ without data,
  // "ZtInvalidICCTag" for data shorter than 12 bytes.
  ZtVector GetColor();

  // Converts the first three numbers only: an element read from a file may
  // carry more, which pass through as they are.
  void SwapData() override;
  void Dump(ZtXStream& stream) override;
  void Parse(const ZtString& text) override;
  // "XYZ = " and the values on the scale Y = 100 ('lumi' unscaled).
  ZtString GetInfo() override;
};

class ZtChromaticAdaptationTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtChromaticAdaptationTag, ZtICCTag)

 public:
  explicit ZtChromaticAdaptationTag(icTagSignature signature);

  // Stores the upper-left 3 x 3 block row by row; "ZtIndexError" with the
  // tag unchanged for a smaller matrix.
  void SetMatrix(const ZtMatrix& matrix);
  // The identity without data; "ZtInvalidICCTag" for data under 36 bytes.
  ZtMatrix GetMatrix();

  void SwapData() override;
  void Dump(ZtXStream& stream) override;
};

class ZtDataTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtDataTag, ZtICCTag)

 public:
  explicit ZtDataTag(icTagSignature signature);

  // The data becomes the flag 1 (binary) and the buffer's whole content.
  void SetDataBuffer(ZtBuffer* buffer);
  // Writes the bytes after the flag at the buffer's position, whatever the
  // flag says; nothing when there are none.
  void GetDataBuffer(ZtBuffer* buffer);

  void SwapData() override;
};

#endif
