#ifndef ZTPDF_PDFTYPPE6OR7SHADING_H
#define ZTPDF_PDFTYPPE6OR7SHADING_H

#include "ZtData/ZtList.h"
#include "ZtPDF/PDFObj.h"
#include "ZtPDF/PDFShadingPatch.h"

class ZtPixMap;
class ZtStream;
class ZtTrafo;
class ZtVector;

namespace PDFShadingTools {

// The patch mesh of one Type 6 (Coons) or Type 7 (tensor-product) shading:
// read from a shading stream, completed, converted, refined by colour
// error, written in a byte-aligned form and drawn as an outline. The steps
// are separate; the caller chains them. Transforms, streams and images are
// borrowed.
class PDFTyppe6or7Shading {
 public:
  // Appends the patches of the shading stream; colours get the components
  // of colorType and the library's values. Patches with a non-zero edge flag
  // stay incomplete (see Normalize); a patch cut by the end of the data is
  // dropped. PDF error 2 for a ShadingType or used Decode entry that is no
  // number; "ZtArgErr" for a flag, coordinate or component width outside
  // those the format allows.
  void Read(PDFObj shading, unsigned long colorType);
  // Completes the patches read with a non-zero flag from their predecessor
  // (shadingType 6: 12 points, otherwise 16); the first patch stays as read.
  void Normalize(int shadingType);
  // Replaces every colour by trafo's result.
  void ConvertColors(ZtTrafo* trafo);
  // Runs refinement passes until no patch exceeds maxDE or the list holds
  // at least maxPatches patches.
  void Refine(double maxDE, int maxPatches, ZtTrafo* conversion, ZtTrafo* measure);
  // One pass: each patch is halved along v, then each part along u, where
  // converting and interpolating its edge colours differ by more than maxDE.
  // On an error the list is left as it was.
  void Refine1(double maxDE, ZtTrafo* conversion, ZtTrafo* measure);
  // The mesh data: per patch a flag byte, 32-bit big-endian coordinates and
  // one byte per PDF component, each clamped to 0..1 before scaling.
  void Write(ZtStream* stream) const;
  // Draws the patch outlines in black on a white 400 x 400 image of the
  // first patch's colour type; an empty mesh leaves map untouched.
  void GetPixMap(ZtPixMap* map) const;

  ZtList<PDFShadingPatch> patches;
};

// The squared distance, after measure, between conversion of the midpoint
// of a and b and the midpoint of their conversions.
double CalcConvertInterpolateDE(const ZtVector& a, const ZtVector& b, ZtTrafo* conversion, ZtTrafo* measure);
// The point S(u, v) of the Coons surface bounded by the four curves.
ZtVector CalcType6SurfaceMapping(const BezierCurve& c1, const BezierCurve& c2, const BezierCurve& d1,
                                 const BezierCurve& d2, double u, double v);

}  // namespace PDFShadingTools

#endif
