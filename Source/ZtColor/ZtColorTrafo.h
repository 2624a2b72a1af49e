#ifndef ZTCOLOR_ZTCOLORTRAFO_H
#define ZTCOLOR_ZTCOLORTRAFO_H

#include "ZtColor/ZtCIETrafo.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtDataBase;

// The system's general colour converter: device types (RGB, CMY, CMYK, GRAY,
// HLS, HSV, 1CLR to FCLR, DENS), the normalised types and, through its base,
// every CIE, spectral and appearance type. Device models override RGB2XYZ and
// XYZ2RGB, separations the CMY/CMYK steps; Convert routes through these
// virtual operations. The built-in model is a gamma-2.0 display with fixed
// D50 primaries.
class ZtColorTrafo : public ZtCIETrafo {
 public:
  ZtColorTrafo(unsigned long srcType, unsigned long dstType);

  void Load(ZtDataBase& db) override;
  void Save(ZtDataBase& db) override;
  void InitProperties() override;

  // colour converted to type (0: the destination type, then the source type);
  // a type that no step converts, or a target not reached in 100 steps,
  // throws "ZtWrongDataType".
  ZtVector Convert(unsigned long type, const ZtVector& colour) const override;

  virtual ZtVector RGB2XYZ(const ZtVector& rgb) const;
  virtual ZtVector XYZ2RGB(const ZtVector& xyz) const;
  virtual ZtVector RGB2CMY(const ZtVector& rgb) const;
  virtual ZtVector CMY2RGB(const ZtVector& cmy) const;
  virtual ZtVector CMY2Gray(const ZtVector& cmy) const;
  virtual ZtVector Gray2CMY(const ZtVector& gray) const;
  // The largest black, and its folding back, at the global black intensity.
  virtual ZtVector CMY2CMYK(const ZtVector& cmy) const;
  virtual ZtVector CMYK2CMY(const ZtVector& cmyk) const;
  virtual ZtVector CMYK2MultiColor(const ZtVector& cmyk, unsigned long type) const;
  // Multiplicative mixing of the inks (set ink colours or the defaults).
  virtual ZtVector MultiColor2CMYK(const ZtVector& colour) const;
  // The same over C, M, Y; the result is typed CMYK with black 0.
  virtual ZtVector MultiColor2CMY(const ZtVector& colour) const;
  // Relabelled to type: its dimension, extra channels 0.
  virtual ZtVector MultiColor2MultiColor(const ZtVector& colour, unsigned long type) const;
  // The ink colour of channel 0 to 6, stored as CMYK; other channels and
  // untyped colours are ignored.
  virtual void SetMCColor(int channel, const ZtVector& colour);

  static ZtVector RGB2HLS(const ZtVector& rgb);
  static ZtVector HLS2RGB(const ZtVector& hls);
  static ZtVector RGB2HSV(const ZtVector& rgb);
  static ZtVector HSV2RGB(const ZtVector& hsv);
  static double HLSValue2RGB(double m1, double m2, double hue);
  // Normalised values spread over the ranges of type, typed type.
  static ZtVector Norm2Any(const ZtVector& colour, unsigned long type);
  // Values brought to 0..1 by the ranges of the colour's type, typed with the
  // normalised type of its dimension (more than 15 values: "ZtDimMismatch").
  static ZtVector Any2Norm(const ZtVector& colour);

 private:
  // One step of the route from the colour's type towards target.
  ZtVector NextStep(unsigned long target, const ZtVector& c) const;

  ZtVector mInkColors[7];
};

// The converter behind ZtColorConversion: no members of its own.
class ZtDefaultColorTrafo : public ZtColorTrafo {
 public:
  ZtDefaultColorTrafo(unsigned long srcType, unsigned long dstType) : ZtColorTrafo(srcType, dstType) {}
  void InitProperties() override;
};

// The fixed gamma-2.0 display matrix from normalised RGB to D50 XYZ (Y = 100)
// and its inverse, each built once.
const ZtMatrix& RGBNorm2D50XYZ();
const ZtMatrix& D50XYZ2RGBNorm();

// The colour (or every column) converted to type with the process-wide
// default converter; a colour already of that type is copied.
ZtVector ZtColorConversion(unsigned long type, const ZtVector& colour);
ZtMatrix ZtColorConversionMatrix(unsigned long type, const ZtMatrix& colours);

#endif
