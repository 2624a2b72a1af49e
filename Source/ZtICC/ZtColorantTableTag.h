#ifndef ZTICC_ZTCOLORANTTABLETAG_H
#define ZTICC_ZTCOLORANTTABLETAG_H

#include "ZtICC/ZtICCTag.h"

class ZtString;
class ZtVector;

// The colorant table ('clrt'): a 32-bit count n, then for each colorant a
// 32-byte 7-bit name (zero-filled) and its connection-space value as three
// 16-bit codes over the value range of a colour type. The count and the
// codes follow the data's recorded byte order.
//
// A stored count larger than the data holds is refused with
// "ZtInvalidICCTag" by the accessors and the byte swap, which then leave
// the data as it is.
class ZtColorantTableTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtColorantTableTag, ZtICCTag)

 public:
  // Count 0 (four zero bytes, tag size 12).
  explicit ZtColorantTableTag(icTagSignature signature);

  int GetColorantCount();
  // New zeroed data for count colorants, in host order; "ZtArgErr" for a
  // negative count or one whose data would not fit in 32 bits.
  void SetColorantCount(int count);

  // Index outside 0 .. count - 1: "ZtIndexError", data unchanged.
  // The name is stored as 7-bit characters (accents dropped), at most 32.
  void SetColorantName(int index, const ZtString& name);
  ZtString GetColorantName(int index);
  // Encoded over the range of the colour's own type; decoded over type's.
  void SetColorantValue(int index, const ZtVector& colour);
  ZtVector GetColorantValue(int index, unsigned long type);

  // The names joined by ", ".
  ZtString GetInfo() override;
  void Dump(ZtXStream& stream) override;
  void SwapData() override;

 private:
  // The data in host order with the count checked against it.
  unsigned char* CheckedHostData(int& count);
  unsigned char* Entry(int index);
};

#endif
