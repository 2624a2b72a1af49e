#ifndef ZTPDF_IMAGEDECODER_H
#define ZTPDF_IMAGEDECODER_H

#include <array>
#include <cstdint>

#include "ZtCore/ZtObject.h"
#include "ZtData/ZtList.h"
#include "ZtPDF/PDFObj.h"

// The Decode array of an image as one 256-entry byte table per component:
// each 8-bit sample is mapped through its component's table.
class ImageDecoder : public ZtObject {
  ZT_DECLARE_CAST(ImageDecoder, ZtObject)
 public:
  using Table = std::array<uint8_t, 256>;

  // Tables for the components of colorType from a Decode array; an array
  // that does not hold exactly two numbers per component gives no tables
  // (the identity). PDF error 2 for an entry that is no number.
  ImageDecoder(PDFObj decode, unsigned long colorType);
  ~ImageDecoder() override;

  // True when every table maps each value to itself (also with no tables).
  bool IsIdentity() const { return mIdentity; }
  int GetTableCount() const { return mTables.GetCount(); }
  // Maps count pixels of as many components as there are tables.
  void Decode(int count, unsigned char* src, unsigned char* dst) const;
  // Maps count pixels of components bytes each in place: only the first
  // components that have a table change, extra tables are left unused.
  void DecodeComponents(long count, int components, unsigned char* pixels) const;

 private:
  ZtList<Table> mTables;
  bool mIdentity = true;
};

#endif
