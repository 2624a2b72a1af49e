#ifndef ZTPDF_PDFNUMBER_H
#define ZTPDF_PDFNUMBER_H

#include "ZtCore/ZtString.h"
#include "ZtPDF/PDFObj.h"

// Numbers of image and shading dictionaries, read as those tools read them:
// a reference resolved first, anything but an integer or a real is PDF error
// 2 "pdfErrExpectedNumber".

// An integer as it is, a real rounded by adding 0.5 and truncating.
inline int PDFNumberAsInt(PDFObj value) {
  const PDFObj v = value.Resolved();
  if (v.GetType() == kPDFInt) return v.GetInt();
  if (v.GetType() == kPDFReal) return static_cast<int>(static_cast<double>(v.GetFloat()) + 0.5);
  PDF_THROW(2, "pdfErrExpectedNumber");
}

// The value in single precision, as PDF keeps its reals.
inline float PDFNumberAsFloat(PDFObj value) {
  const PDFObj v = value.Resolved();
  if (v.GetType() == kPDFInt) return static_cast<float>(v.GetInt());
  if (v.GetType() == kPDFReal) return v.GetFloat();
  PDF_THROW(2, "pdfErrExpectedNumber");
}

#endif
