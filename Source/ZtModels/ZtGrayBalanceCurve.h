#ifndef ZTMODELS_ZTGRAYBALANCECURVE_H
#define ZTMODELS_ZTGRAYBALANCECURVE_H

#include "ZtCore/ZtObject.h"
#include "ZtMath/ZtVector.h"

// What a neutral gray of a printing process should look like at each tone
// value (percent): the luminance of a CMY gray or a black tint, the magenta
// and yellow that balance a cyan, and the complete gray target colour.
// Luminances are the Y of XYZ colours on the scale of the paper and solids.
class ZtGrayBalanceCurve : public ZtObject {
  ZT_DECLARE_CAST(ZtGrayBalanceCurve, ZtObject)

 public:
  virtual double TVCMYtoY(double tv, double yCMYSolid, double yPaper) = 0;
  virtual double TVBlacktoY(double tv, double yKSolid, double yPaper) = 0;
  virtual double CyanToMagentaYellow(double c) = 0;
  virtual ZtVector TVtoCMYTriplet(double tv) = 0;
  virtual double YtoNPD(double y, double yPaper) = 0;
  virtual ZtVector CMYTarget(double tv, const ZtVector& solid, const ZtVector& paper, double grayLimit) = 0;
  virtual ZtVector BlackTarget(double tv, const ZtVector& solid, const ZtVector& paper) = 0;
};

// The operations every gray target shares.
class ZtGrayBalanceCurveBase : public ZtGrayBalanceCurve {
  ZT_DECLARE_CAST(ZtGrayBalanceCurveBase, ZtGrayBalanceCurve)

 public:
  // The tone value above which the CMY target blends into the solid's colour
  // when the caller gives 0 or less; limits above 95 are taken as 95.
  static constexpr double kDefaultGrayLimit = 75;
  static constexpr double kHighestGrayLimit = 95;
  // The density given for a luminance of 0 or below.
  static constexpr double kDarkestNPD = 4;

  // The CMY colour (tv, m, m) with m the balancing magenta and yellow.
  ZtVector TVtoCMYTriplet(double tv) override;
  // Neutral print density log10(yPaper / y).
  double YtoNPD(double y, double yPaper) override;
  // The Lab target of a CMY gray; above the gray limit its a* b* move
  // linearly to the solid's, reached at 100.
  ZtVector CMYTarget(double tv, const ZtVector& solid, const ZtVector& paper, double grayLimit) override;
  // The XYZ of the black tint: on the line from the black solid to the paper.
  ZtVector BlackTarget(double tv, const ZtVector& solid, const ZtVector& paper) override;
  // The target colour of luminance y at tone value tv.
  virtual ZtVector YtoTarget(double y, double tv, const ZtVector& solid, const ZtVector& paper) = 0;
};

// Gray targets of the G7 method: neutral print density curves and the G7
// gray-balance table.
class ZtG7Curve : public ZtGrayBalanceCurveBase {
  ZT_DECLARE_CAST(ZtG7Curve, ZtGrayBalanceCurveBase)

 public:
  double TVCMYtoY(double tv, double yCMYSolid, double yPaper) override;
  double TVBlacktoY(double tv, double yKSolid, double yPaper) override;
  // From the shared table, built and filled once per process on first use.
  double CyanToMagentaYellow(double c) override;
  // The paper's Lab with L* of y and its a* b* fading to 0 at 100.
  ZtVector YtoTarget(double y, double tv, const ZtVector& solid, const ZtVector& paper) override;
};

// Gray targets of CGATS TR 015.
class ZtTR015Curve : public ZtGrayBalanceCurveBase {
  ZT_DECLARE_CAST(ZtTR015Curve, ZtGrayBalanceCurveBase)

 public:
  double TVCMYtoY(double tv, double yCMYSolid, double yPaper) override;
  double TVBlacktoY(double tv, double yKSolid, double yPaper) override;
  double CyanToMagentaYellow(double c) override;
  // The XYZ of luminance y: the paper at the paper's luminance, a gray of
  // the D50 chromaticity at the solid's, linear in y between.
  ZtVector YtoTarget(double y, double tv, const ZtVector& solid, const ZtVector& paper) override;
};

#endif
