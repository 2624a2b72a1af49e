#ifndef ZTMATH_ZTNUMERICTOOLS_H
#define ZTMATH_ZTNUMERICTOOLS_H

#include "ZtCore/ZtArray.h"
#include "ZtMath/ZtVector.h"

// Small geometric and number tools shared by the colour code.

// The foot of the perpendicular from q on the line through p0 and p1.
ZtVector ProjectionOnLine(const ZtVector& p0, const ZtVector& p1, const ZtVector& q);
// v x the axis whose cross product with v is longest (earlier axis on ties).
ZtVector ZtFindPerpendicularVector3D(const ZtVector& v);
// lower[i] <= v[i] <= upper[i] for every component of v.
bool ZtInsideHyperRect(const ZtVector& v, const ZtVector& lower, const ZtVector& upper);
// f * v with f the largest factor in [minFactor, maxFactor] that keeps v
// under limits (minFactor when a limit is not positive).
ZtVector ScaleToLimits(const ZtVector& v, const ZtVector& limits, double minFactor, double maxFactor);
// Orientation of three points: 1 counter-clockwise, -1 clockwise; collinear
// points give -1 when P1 lies between, 1 when P3 lies beyond P2, else 0.
int Ztccw(double x1, double y1, double x2, double y2, double x3, double y3);

void Polar2Cartesian(double r, double phi, double& x, double& y);
void Cartesian2Polar(double x, double y, double& r, double& phi);
void Sphere2Cartesian(double r, double phi, double theta, double& x, double& y, double& z);
void Cartesian2Sphere(double x, double y, double z, double& r, double& phi, double& theta);

// Real roots of a x^2 + b x + c; the count is answered. With no real root x1
// and x2 get the real and imaginary parts of the complex pair.
int ZtSolveQuadraticEquation(double a, double b, double c, double* x1, double* x2);
// Roots of a x^3 + b x^2 + c x + d; a complex pair arrives as real part and
// imaginary part in the last two outputs.
int ZtSolveCubicEquation(double a, double b, double c, double d, double* x1, double* x2, double* x3);

// Regular grids of steps points per axis, least significant digit last.
bool ZtGetGridIndex(int* digits, long index, long n, long steps);
ZtVector ZtGetGridVector(long index, long n, long steps);
// Mixed-radix grids with sizes[i] points on axis i.
int ZtCalcGridIndex(const ZtArray<int>& sizes, const ZtArray<int>& digits);
void ZtCalcGridIndexVector(int index, const ZtArray<int>& sizes, ZtArray<int>& digits);
ZtVector ZtCalcGridVector(int index, const ZtArray<int>& sizes);

// Exact for n <= 30; larger n is ZtUndefProc.
int ZtBinomialCoefficient(int n, int k);
double ZtBernsteinPolynom(int n, int i, double x);
// The prime factors of |x| in ascending order; more than capacity is
// ZtBufferTooSmall.
void Long2Factors(long x, int& count, int capacity, long* factors);
long ZtCheckSum(long value, long base);
long ZtRepeatedCheckSum(long value, long base);

#endif
