#ifndef ZTCURVES_ZTLINEARIZATION_H
#define ZTCURVES_ZTLINEARIZATION_H

#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

class ZtTrafo;

// A one-dimensional mapping, forward and back.
class ZtLinearization {
 public:
  virtual ~ZtLinearization() = default;
  virtual double Linearize(double x) const = 0;
  virtual double DeLinearize(double y) const = 0;
};

// The system's one-dimensional curve. Its kind is the dimension of its sample
// vector: 0 identity, 1 gamma (the exponent), n > 1 a table of n samples at
// i/(n-1), and the codes -2 L* (L*/100 to Y/100), -3 its inverse, -4 sRGB
// decoding, -5 sRGB encoding. Other negative codes make every mapping throw
// "ZtArgErr".
class ZtCurveLinearization : public ZtLinearization {
 public:
  enum Kind {
    kIdentity = 0,
    kGamma = 1,
    kLStar = -2,
    kInverseLStar = -3,
    kSRGBDecode = -4,
    kSRGBEncode = -5
  };

  ZtCurveLinearization() = default;

  double Linearize(double x) const override;
  double DeLinearize(double y) const override;
  // Identity test with the fixed tolerance 1e-8 (the argument is not used).
  virtual bool isUnit(double tolerance) const;
  virtual void Init() { mSamples = ZtVector(); }
  virtual void SetInterpolationCurve(const ZtVector& samples) { mSamples = samples; }
  virtual ZtVector GetInterpolationCurve() const { return mSamples; }
  // 0: L*; below 0: the nearest code (halves away from 0); above 0: gamma.
  virtual void SetCurve(double c);
  // The gamma curve whose value at 0.5 is y.
  virtual void CalcGamma(double y);
  // From measured points (x rising in [0, 1]) to a table of n samples.
  virtual void CalcGammaCurve(const ZtVector& x, const ZtVector& y, int n);
  virtual void CalcGammaCurve(const ZtVector& y, int n);
  virtual void CalcToneCurve(const ZtVector& x, const ZtVector& y, int n);
  virtual void CalcLinearCurve(const ZtVector& x, const ZtVector& y, int n);
  virtual void CalcParametricCurve(int type, const ZtVector& params, int n);
  // mode 0 or 3 smooth spline, 1 Bezier, 2 Bezier through the points.
  virtual void CalcSmoothCurve(const ZtVector& x, const ZtVector& y, int mode, int n);
  virtual void CalcSmoothCurve(ZtTrafo& trafo, const ZtVector& from, const ZtVector& to, int mode, int n);
  virtual bool IsGammaCurve() const;
  virtual void ReSample(int n);
  virtual void Invert();
  // Afterwards the curve maps x to other.Linearize(Linearize(x)).
  virtual void ApplyLinearization(ZtCurveLinearization& other, int n);
  virtual ZtString GetString(const char* format) const;
  virtual void SetString(const ZtString& text);

  int GetKind() const { return mSamples.GetDim(); }

 private:
  // Samples u^gamma(u) * ymax (gamma) or ymax u + b (u - u^2) (tone) from
  // per-point factors interpolated over x.
  void SetFromFactors(const ZtVector& x, const ZtVector& factors, double ymax, int n, bool tone);

  ZtVector mSamples;
};

// The relative position, 0 to 1, of the transformed points along the path
// between the transformed ends, at n steps from `from` to `to`; n values of 0
// without a transform or for n < 2.
ZtVector ZtTrafoToCurve(ZtTrafo* trafo, ZtVector& from, ZtVector& to, int n);

#endif
