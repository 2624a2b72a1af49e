#ifndef ZTPDF_PDFCOLORTRAFO_H
#define ZTPDF_PDFCOLORTRAFO_H

#include "ZtColor/ZtColor2NormTrafo.h"
#include "ZtPDF/PDFObj.h"

// The library's colour values of a type as PDF component values (0..1):
// RGB, CMYK and multi-colour types normalised over their ranges; grey also
// inverted, since PDF's DeviceGray runs from black to white and the
// library's grey is ink. Other types pass unchanged.
class Color2PDFTrafo : public ZtColor2NormTrafo {
 public:
  explicit Color2PDFTrafo(unsigned long colorType) : ZtColor2NormTrafo(colorType) {}
  ~Color2PDFTrafo() override;

  ZtVector Transform(const ZtVector& colour) override;
};

// The way back from PDF component values to the library's values.
class PDF2ColorTrafo : public ZtNorm2ColorTrafo {
 public:
  explicit PDF2ColorTrafo(unsigned long colorType) : ZtNorm2ColorTrafo(colorType) {}
  // The colour type of a PDF colour space (CalRGB counts as RGB).
  explicit PDF2ColorTrafo(PDFObj colorSpace);
  ~PDF2ColorTrafo() override;

  // Other types than RGB, CMYK, multi-colour and grey keep their values and
  // take the type when its channel count fits.
  ZtVector Transform(const ZtVector& colour) override;
};

#endif
