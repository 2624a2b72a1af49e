#ifndef ZTCOLOR_ZTCIECAM02_H
#define ZTCOLOR_ZTCIECAM02_H

#include "ZtMath/ZtVector.h"

// The CIECAM02 appearance model for one adopted white and one set of viewing
// conditions. Zero and negative cone responses, lightness and chroma follow
// straight lines through the origin's values instead of the published mirror
// formulas, so every input converts without NaN. Nothing is validated: a
// white with Yw = 0 gives infinities; vectors need three channels
// ("ZtIndexError" otherwise).
class ZtCIECAM02 {
 public:
  // Defaults of the viewing parameters: average surround, dim adapting field.
  static constexpr double kDefaultLa = 4;
  static constexpr double kDefaultYb = 20;
  static constexpr double kDefaultF = 1.0;
  static constexpr double kDefaultC = 0.69;
  static constexpr double kDefaultNc = 1.0;

  ZtCIECAM02(const ZtVector& white, double La, double Yb, double F, double c, double Nc);
  // A model from a parameter vector (La, Yb, F, c, Nc); missing trailing
  // entries take the defaults.
  static ZtCIECAM02 FromParams(const ZtVector& white, const ZtVector& params);

  void Init();
  void compute_n();
  void compute_z();
  void compute_fl();
  void compute_nbb();
  void compute_d();
  void compute_aw();

  double nonlinear_adaptation(double x) const;
  double inverse_nonlinear_adaptation(double y) const;
  // Post-adaptation cone responses from A, a, b (five-decimal coefficients).
  ZtVector Aab_to_rgb(double A, double a, double b) const;

  ZtVector XYZ2JCh(const ZtVector& xyz) const;
  ZtVector JCh2XYZ(const ZtVector& jch) const;

  double GetD() const { return mD; }
  double GetFL() const { return mFL; }
  double GetAw() const { return mAw; }
  double GetNbb() const { return mNbb; }

 private:
  // The factor between t and chroma: (1.64 - 0.29^n)^0.73 times Q(J).
  double ChromaScale(double J) const;
  // The adapted cone signal of one channel: x (1 - D + Yw D / xw).
  ZtVector Adapt(const ZtVector& rgb, const ZtVector& rgbWhite) const;

  ZtVector mWhite;
  double mAw = 0;
  double mLa;
  double mYb;
  double mN = 0;
  double mZ = 0;
  double mF;
  double mC;
  double mNbb = 0;
  double mNc;
  double mNcb = 0;
  double mFL = 0;
  double mD = 0;
};

#endif
