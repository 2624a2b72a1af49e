#ifndef ZTICC_ZTNAMEDCOLOR2TYPETAG_H
#define ZTICC_ZTNAMEDCOLOR2TYPETAG_H

#include "ZtICC/ZtICCTag.h"

class ZtColorChart;
class ZtString;

// The named-colour list ('ncl2'): vendor flags, count n, device coordinates
// m, a 32-byte prefix and suffix, then per colour a 32-byte root name
// (zero-terminated, 7-bit), its connection-space value (three 16-bit
// codes) and m 16-bit device codes. Codes span the 16-bit range of their
// colour type; a 'Lab ' L* spans 0 .. 100 x 257 / 256, so that L* 100 is
// 0xFF00. It converts to and from a measurement chart.
class ZtNamedColor2TypeTag : public ZtICCTag {
  ZT_DECLARE_CAST(ZtNamedColor2TypeTag, ZtICCTag)

 public:
  // Device type 0, connection space 'Lab ', no data.
  explicit ZtNamedColor2TypeTag(icTagSignature signature);

  // "ZtArgErr", nothing changed, for a connection space not of three
  // channels.
  void SetTypes(unsigned long deviceType, unsigned long pcsType);
  unsigned long GetDeviceType() const { return mDeviceType; }
  unsigned long GetPCSType() const { return mPCSType; }

  // The chart's device set of the device type and its measured set (in the
  // connection space); names from "SAMPLE_NAME/i", else "SAMPLE_ID/i", else
  // "Color<i>", cut to 31 characters.
  void SetColors(const ZtColorChart& chart);
  // The colours into the chart ("SAMPLE_NAME/i" of prefix, root name and
  // suffix, blanks as '_'); nothing without at least 76 bytes of data. A
  // count beyond the data is cut to the whole entries it holds.
  void GetColors(ZtColorChart& chart);

  void Parse(const ZtString& text) override;
  void Dump(ZtXStream& stream) override;
  void SwapData() override;

 private:
  unsigned long mDeviceType = 0;
  unsigned long mPCSType;
};

#endif
