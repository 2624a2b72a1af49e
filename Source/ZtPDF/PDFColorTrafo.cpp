/*
 * Converts colour vectors between the library's value ranges and PDF component values, one class
 * for each direction. RGB, CMYK and multi-colour types go straight through the base class; grey is
 * also inverted on the PDF side of it; other types skip the base class altogether.
 */
#include "ZtPDF/PDFColorTrafo.h"

#include "ZtColor/ZtColorType.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"

namespace {

bool IsNormalisedType(unsigned long type) {
  return type == ZtSpace::RGB || type == ZtSpace::CMYK || ZtColorType::IsMultiColorSpace(type);
}

unsigned long ColorTypeOfSpace(PDFObj colorSpace) {
  const unsigned long type = PDFTools::Obj2ColorSpace(colorSpace, 0);
  if (type != 0) return type;
  const PDFObj cs = colorSpace.Resolved();
  if (cs.GetType() == kPDFArray && cs.ArrayGet(0).Resolved().IsName(gNames[PDFN::CalRGB]))
    return ZtSpace::RGB;
  return 0;
}

}  // namespace

Color2PDFTrafo::~Color2PDFTrafo() = default;

ZtVector Color2PDFTrafo::Transform(const ZtVector& colour) {
  const unsigned long type = GetSrcType();
  if (IsNormalisedType(type)) return ZtColor2NormTrafo::Transform(colour);
  if (type != ZtSpace::GRAY) return colour;
  ZtVector r = ZtColor2NormTrafo::Transform(colour);
  if (r.GetDim() > 0) r[0] = 1 - r[0];
  return r;
}

PDF2ColorTrafo::PDF2ColorTrafo(PDFObj colorSpace) : ZtNorm2ColorTrafo(0) {
  SetColorType(ColorTypeOfSpace(colorSpace));
}

PDF2ColorTrafo::~PDF2ColorTrafo() = default;

ZtVector PDF2ColorTrafo::Transform(const ZtVector& colour) {
  const unsigned long type = GetDstType(0);
  if (IsNormalisedType(type)) return ZtNorm2ColorTrafo::Transform(colour);
  ZtVector r = colour;
  if (type == ZtSpace::GRAY) {
    // Inverted before the base call, while the value is still on PDF's 0..1 scale: PDF grey 0.25
    // becomes 0.75 and is then scaled to the library's range.
    if (r.GetDim() > 0) r[0] = 1 - r[0];
    return ZtNorm2ColorTrafo::Transform(r);
  }
  if (ZtColorType::GetDim(type) == r.GetDim()) r.SetType(type);
  return r;
}
