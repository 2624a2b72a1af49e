#ifndef ZTMATH_ZTTRAFOTOOLS_H
#define ZTMATH_ZTTRAFOTOOLS_H

#include "ZtMath/ZtErrorFunc.h"
#include "ZtMath/ZtTrafo.h"

class ZtStatistic;

// The distance of a transform's result to a target: a minimiser finds with it
// the input whose image is the target.
class ZtTrafoErrorFunc : public ZtErrorFunc {
 public:
  ZtTrafoErrorFunc() = default;
  ~ZtTrafoErrorFunc() override;

  // err = target - trafo(x); answers the length of err. x stays unchanged.
  // Without a transform: ZtPtrInvalid.
  double CalcError(ZtVector& err, ZtVector& x) const override;
  virtual void SetTrafo(ZtTrafo* trafo, bool adopt);
  virtual void SetTarget(const ZtVector& target);

 private:
  ZtSmartPtr<ZtTrafo> mTrafo;
  ZtVector mTarget;
};

// Comparisons and sampling of transforms.
class ZtTrafoTools {
 public:
  // Statistics of the distances between trafo's results for src's columns and
  // dst's columns.
  static void CompareData(ZtTrafo& trafo, const ZtMatrix& src, const ZtMatrix& dst, ZtStatistic& stat);
  // Statistics of the distances between the two transforms' results.
  static void Compare(ZtTrafo& t1, ZtTrafo& t2, const ZtMatrix& src, ZtStatistic& stat);
  // Compare over n random points of the box between lo and hi (POSIX rand);
  // lo must have t1's input dimension, else ZtIndexError.
  static void CompareRandom(ZtTrafo& t1, ZtTrafo& t2, ZtVector& lo, ZtVector& hi, unsigned long n,
                            ZtStatistic& stat);
  // Compare over n evenly spaced points from a to b.
  static void ComparePath(ZtTrafo& t1, ZtTrafo& t2, ZtVector& a, ZtVector& b, int n, ZtStatistic& stat);
  // The relative position (0 at a, 1 at b) of the images of n evenly spaced
  // points of the segment from a to b.
  static ZtVector CalcTrafoCurve(ZtTrafo& trafo, const ZtVector& a, const ZtVector& b, int n);
  // The Jacobian at v by one-sided differences of step h (backwards where a
  // component is above 1 - h).
  static ZtMatrix CalcJakobiMatrix(ZtTrafo& trafo, double h, const ZtVector& v);
};

#endif
