#ifndef ZTMODELS_ZTRGBXYZBASETRAFO_H
#define ZTMODELS_ZTRGBXYZBASETRAFO_H

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtModels/ZtRGBXYZTrafo.h"

class ZtCurveLinearization;

// A display or RGB space from the XYZ of full red, green and blue (each with
// the black's light in it) and of black; the white is always derived as
// red + green + blue - 2 x black. The linear part is an exchangeable inner
// mapping, rebuilt at once by every setter of primaries or black. A copy gets
// its own inner mapping.
class ZtRGBXYZBaseTrafo : public ZtColorTrafo {
  ZT_DECLARE_CAST(ZtRGBXYZBaseTrafo, ZtColorTrafo)

 public:
  ZtRGBXYZBaseTrafo(unsigned long srcType, unsigned long dstType);
  ZtRGBXYZBaseTrafo(const ZtRGBXYZBaseTrafo& other);
  ZtRGBXYZBaseTrafo& operator=(const ZtRGBXYZBaseTrafo& other);
  ~ZtRGBXYZBaseTrafo() override;

  // Type 0 means the other side of the model: XYZ for an RGB colour, RGB for
  // a CIE colour.
  ZtVector Convert(unsigned long type, const ZtVector& colour) const override;
  // Without an inner mapping both throw "ZtUndefProc".
  ZtVector RGB2XYZ(const ZtVector& rgb) const override;
  ZtVector XYZ2RGB(const ZtVector& xyz) const override;

  // With adopt, the caller's reference passes to the model.
  virtual void SetTrafo(ZtRGBXYZTrafo* trafo, bool adopt);
  virtual void GetXYZColorants(ZtVector& red, ZtVector& green, ZtVector& blue) const;
  virtual ZtVector GetXYZBlack() const;
  // Red, green, blue, white and black from the measured pairs nearest to
  // those device colours (one colour per column, same column order).
  virtual void SetColors(const ZtMatrix& rgb, const ZtMatrix& xyz);
  // Red, green, blue, white and black as another transform converts them.
  virtual void SetColors(ZtColorTrafo& trafo);
  virtual void SetColorants(const ZtVector& red, const ZtVector& green, const ZtVector& blue);
  // A new black; the white stays.
  virtual void SetBlack(const ZtVector& black);
  // Makes the white exactly white; the black keeps its size relative to it.
  virtual void Scale2White(const ZtVector& white);
  // The daylight white of a correlated colour temperature in kelvin.
  virtual void Scale2White(double kelvin);
  // Adapts primaries and black to a new white with a ZtWhiteXYZTrafo
  // adaptation type, then makes the white exactly that white.
  virtual void SetWhiteRef(const ZtVector& white, int adaptation);
  // Rebuilds the inner mapping from the primaries and black.
  virtual void Setup();

  // Limit RGB to 0..255 and XYZ to 0..200 on the way in and out.
  void SetRGBClipping(bool on) { mClipRGB = on; }
  void SetXYZClipping(bool on) { mClipXYZ = on; }

  // red + green + blue - 2 x black.
  ZtVector GetXYZWhite() const;

 private:
  ZtSmartPtr<ZtRGBXYZTrafo> mTrafo;
  ZtVector mRed;
  ZtVector mGreen;
  ZtVector mBlue;
  ZtVector mBlack;
  bool mClipRGB = false;
  bool mClipXYZ = false;
};

// A display with linear channels; its inner mapping is a
// ZtRGBXYZMatrixBPCTrafo from construction.
class ZtRGBXYZMatrixTrafo : public ZtRGBXYZBaseTrafo {
  ZT_DECLARE_CAST(ZtRGBXYZMatrixTrafo, ZtRGBXYZBaseTrafo)

 public:
  ZtRGBXYZMatrixTrafo(unsigned long srcType, unsigned long dstType);
};

// A display whose channels follow a power function with an offset.
class ZtRGBXYZGammaTrafo : public ZtRGBXYZMatrixTrafo {
  ZT_DECLARE_CAST(ZtRGBXYZGammaTrafo, ZtRGBXYZMatrixTrafo)

 public:
  ZtRGBXYZGammaTrafo(unsigned long srcType, unsigned long dstType);

  ZtVector RGB2XYZ(const ZtVector& rgb) const override;
  ZtVector XYZ2RGB(const ZtVector& xyz) const override;

  // Exponents that take input 0.5 to the measured linear level of a
  // half-level gray (any type Convert accepts).
  virtual void SetGammaByGray50(const ZtVector& gray);
  virtual void SetGamma(double gamma);
  virtual ZtVector GetGamma() const { return mGamma; }
  // Offsets on the 0..255 scale (stored as fractions of 255).
  virtual void SetRGBOffset(ZtVector offset);
  virtual ZtVector GetRGBOffset() const;

  // A channel's light by its curve (0 at drive 0, 1 at 255), and the drive
  // of a light.
  double ChannelLight(int c, double drive) const;
  double ChannelDrive(int c, double light) const;

  // x^e with the sign kept for negative x; exactly x * |x| for e = 2; x
  // unchanged for e <= 0 and e = 1.
  static double GammaFunc(double x, double e);

 private:
  ZtVector mGamma;
  ZtVector mOffset;
};

// A display whose channels follow per-channel curves on 0..1.
class ZtRGBXYZCurveTrafo : public ZtRGBXYZMatrixTrafo {
  ZT_DECLARE_CAST(ZtRGBXYZCurveTrafo, ZtRGBXYZMatrixTrafo)

 public:
  ZtRGBXYZCurveTrafo(unsigned long srcType, unsigned long dstType);

  ZtVector RGB2XYZ(const ZtVector& rgb) const override;
  ZtVector XYZ2RGB(const ZtVector& xyz) const override;

  // Gamma curves through the measured linear level of a half-level gray.
  virtual void SetGammaByGray50(const ZtVector& gray);
  // Gamma curves whose value at input 0.5 is value (not an exponent).
  virtual void SetGamma(double value);
  // Curves of 256 samples through the measured pairs; the primaries and the
  // black must be set first.
  virtual void CalcCurves(ZtMatrix& rgb, ZtMatrix& xyz);

  // The one curve for all three channels.
  void SetCurve(ZtCurveLinearization& curve);
  // Needs type RGB and 3 channels, else "ZtArgErr" with the curves unchanged.
  void SetLinearization(ZtColorLinearization& linearization);
  // A new linearization with copies of the curves, released by the caller.
  ZtColorLinearization* GetLinearization() const;

 private:
  ZtColorLinearization mCurves;
};

#endif
