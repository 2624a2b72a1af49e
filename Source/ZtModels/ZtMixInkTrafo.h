#ifndef ZTMODELS_ZTMIXINKTRAFO_H
#define ZTMODELS_ZTMIXINKTRAFO_H

#include "ZtData/ZtList.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

// Predicts the colour of a combination of inks from the colours of the
// single inks (spectral reflectances or any other colour type), their tints
// and the paper. The two subclasses make it a transform from ink amounts
// (in the units of their ink type) to a colour: subtractive mixing over the
// paper, or the sum of the weighted ink colours.
class ZtMixInkTrafo : public ZtTrafo {
  ZT_DECLARE_CAST(ZtMixInkTrafo, ZtTrafo)

 public:
  // Domains in which the tints of an ink are interpolated.
  enum CurveType : int {
    kAutoCurve = 0,      // square root of reflectance for reflectance inks, else linear in Lcs
    kLabCurve = 1,       // linear in Lab
    kXYZCurve = 2,       // square root of XYZ
    kSpectralCurve = 3,  // square root of reflectance
    kLcsCurve = 4,       // linear in Lcs
  };

  // No inks, a perfectly white reflectance as paper, curve type 0 without
  // correction and the process-wide default surface reflection.
  ZtMixInkTrafo();
  ~ZtMixInkTrafo() override;

  // The number of inks and their ink type (0 for no inks or more than 15).
  int GetSrcDim() const override;
  unsigned long GetSrcType() const override;
  ZtVector Transform(const ZtVector& amounts) override = 0;

  // A colour without a colour type throws "ZtArgErr" and changes nothing; an
  // index outside the inks "ZtIndexError".
  void AddColor(const ZtVector& colour);
  void SetColor(int i, const ZtVector& colour);
  void SetWhiteBase(const ZtVector& colour);
  void ClearColors();
  int GetColorCount() const { return mColors.GetCount(); }
  const ZtVector& GetColor(int i) const { return mColors[i]; }
  const ZtVector& GetWhiteBase() const { return mWhiteBase; }

  void SetCurveType(int type) { mCurveType = type; }
  int GetCurveType() const { return mCurveType; }
  // k in the tint correction f(a) = a + k a (1 - a); k > 0 bends the tints
  // up as a dot gain does.
  void SetCurveCorrection(double k) { mCurveCorrection = k; }
  double GetCurveCorrection() const { return mCurveCorrection; }

  // The colour of ink combinations; amounts are brought to 0..1 by their type.
  virtual ZtVector MixAdditive(const ZtVector& amounts) const;
  virtual ZtVector MixSubstractive(const ZtVector& amounts) const;
  // Ink i printed at amount (0 paper, 1 solid), in the tint domain's type. A
  // curve type outside 0..4 throws "ZtArgErr".
  virtual ZtVector CalcColorAmount(int i, double amount) const;
  // The fraction of surface reflection that subtractive mixing adds back.
  virtual void SetReflection(double reflection) { mReflection = reflection; }
  virtual double GetReflection() const { return mReflection; }
  virtual ZtVector Mix2InksAdditive(const ZtVector& c1, const ZtVector& c2) const;
  // Each colour filters the light the other lets through, relative to the
  // paper; in reflectance when all three are spectral, else in XYZ. A paper
  // component of 0 gives 0 in that component.
  virtual ZtVector Mix2InksSubstractive(const ZtVector& r1, const ZtVector& r2, const ZtVector& paper) const;

  // The tint at t (0 paper, 1 solid; beyond 1 a stronger ink) interpolated
  // in the square root of reflectance when both are reflectances, else of XYZ.
  static ZtVector CalcColorDensity(const ZtVector& solid, const ZtVector& paper, double t);

 private:
  ZtList<ZtVector> mColors;
  ZtVector mWhiteBase;
  int mCurveType = kAutoCurve;
  double mCurveCorrection = 0;
  double mReflection;
};

// Additive mixing: the sum of the inks weighted by their amounts.
class ZtAdditiveInkTrafo : public ZtMixInkTrafo {
  ZT_DECLARE_CAST(ZtAdditiveInkTrafo, ZtMixInkTrafo)

 public:
  ZtAdditiveInkTrafo() = default;
  ~ZtAdditiveInkTrafo() override;

  ZtVector Transform(const ZtVector& amounts) override { return MixAdditive(amounts); }
};

// Subtractive mixing of the ink tints over the paper.
class ZtSubstractiveInkTrafo : public ZtMixInkTrafo {
  ZT_DECLARE_CAST(ZtSubstractiveInkTrafo, ZtMixInkTrafo)

 public:
  ZtSubstractiveInkTrafo() = default;
  ~ZtSubstractiveInkTrafo() override;

  ZtVector Transform(const ZtVector& amounts) override { return MixSubstractive(amounts); }
};

#endif
