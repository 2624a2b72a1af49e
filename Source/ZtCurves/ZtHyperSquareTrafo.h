#ifndef ZTCURVES_ZTHYPERSQUARETRAFO_H
#define ZTCURVES_ZTHYPERSQUARETRAFO_H

#include <cstdint>

#include "ZtCurves/ZtWeightInterpolation.h"
#include "ZtMath/ZtMatrix.h"

// Interpolation between the 2^n corner vectors of the unit hypercube.
// Corners are numbered with the first coordinate as the most significant bit:
// for n = 3, corner 4 is (1, 0, 0) and corner 1 is (0, 0, 1).
//
// Methods: 0 multilinear, 1 simplex along the sorted coordinates, 2 simplex
// with the fourth coordinate linear, 3 multilinear on the face reached from
// the origin and linear towards it, 4 six pyramids over the first three
// coordinates. Points outside the cube extrapolate.
class ZtHyperSquareTrafo : public ZtWeightInterpolation {
  ZT_DECLARE_CAST(ZtHyperSquareTrafo, ZtWeightInterpolation)

 public:
  // The most input coordinates the weight tables take.
  static constexpr int kMaxDim = 16;

  explicit ZtHyperSquareTrafo(int method) : mMethod(method) {}

  // Not checked here: a bad method fails at the next weight computation.
  void SetInterpolationMethod(int method) { mMethod = method; }
  int GetInterpolationMethod() const { return mMethod; }

  // Every method fetches corner 0 and each corner whose weight is not 0;
  // method 0 fetches all 2^n corners. Weights are held on the stack for
  // colour inputs, so a call allocates nothing but its result.
  ZtVector Transform(const ZtVector& v) override;
  // 2^n columns, column c being GetVector(c).
  ZtMatrix GetVectorSet(const ZtVector& v) const override;
  // The weights by the selected method; ZtUndefProc for a method outside 0-4.
  ZtVector CalcWeights(const ZtVector& v) override;
  // The output vector at a corner.
  virtual ZtVector GetVector(int corner) const = 0;

  // The weight rules, 2^n weights for a point of n coordinates (1 to kMaxDim,
  // else ZtArgErr).
  static ZtVector NormVector2NeugebauerWeights(const ZtVector& v);
  static ZtVector NormVector2TriangleWeights(const ZtVector& v);
  static ZtVector NormVector2TriangleLinearForBlackWeights(const ZtVector& v);
  static ZtVector NormVector2LinearToBorder(const ZtVector& v);
  static ZtVector NormVector2PyramidWeights(const ZtVector& v);
  // The eight weights of a point of the unit cube split into six pyramids
  // with the centre as apex; the apex weight goes half to corner 0, half to
  // corner 7.
  static void ZtCubePyramidInterpolationWeights(double a, double b, double c, double* w);
  // The five weights of a point in a square pyramid over the unit square at
  // c = 0 (w[0] to w[3]) with its apex at height 1/2 above the centre (w[4]).
  static void ZtPyramidInterpolationWeights(double a, double b, double c, double* w);

 protected:
  // The weights of a method into w (2^n values) for a point of n
  // coordinates, 1 to kMaxDim; ZtUndefProc for a method outside 0-4.
  static void CalcMethodWeights(int method, const double* v, int n, double* w);

 private:
  int32_t mMethod;
};

// Corner vectors from a matrix, one column per corner.
class ZtHyperSquareTrafo2 : public ZtHyperSquareTrafo {
  ZT_DECLARE_CAST(ZtHyperSquareTrafo2, ZtHyperSquareTrafo)

 public:
  ZtHyperSquareTrafo2(int method, const ZtMatrix& corners) : ZtHyperSquareTrafo(method), mCorners(corners) {}

  // The whole corner matrix, whatever v is.
  ZtMatrix GetVectorSet(const ZtVector& v) const override;
  ZtVector GetVector(int corner) const override;

 private:
  ZtMatrix mCorners;
};

#endif
