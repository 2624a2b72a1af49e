/*
 * Converts XYZ to Lcs and back relative to one white. The constructor sets up the matrices before
 * the white, because the stored white responses are computed with them. Lcs2XYZ undoes the steps
 * of XYZ2Lcs in reverse order, so a change to one step needs its counterpart changed as well.
 */
#include "ZtColor/ZtLcsConversion.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtGlobalData.h"

namespace {

// Beyond a magnitude of 100 a coordinate approaches +-200 with slope 1 at 100.
double CompressChroma(double c) {
  // For c = 200 the result is 200 - 50 = 150, and ExpandChroma(150) = 10000 / 50 gives 200 again.
  if (c > 100) return 200 - 10000 / c;
  if (c < -100) return -200 - 10000 / c;
  return c;
}

double ExpandChroma(double c) {
  if (c > 100) return 10000 / (200 - c);
  if (c < -100) return 10000 / (-200 - c);
  return c;
}

}  // namespace

ZtLcsConversion::ZtLcsConversion(const ZtVector& white) {
  Init();
  InitWhite(white);
}

void ZtLcsConversion::Init() {
  mM1.SetValues(3, 3, 0.7328, 0.4296, -0.1624, -0.7036, 1.6975, 0.0061, 0.003, 0.0136, 0.9834);
  mM2.SetValues(3, 3, 0.7409792, 0.218025, 0.0410058, 0.2853532, 0.6242014, 0.0904454, -0.009628, -0.005698,
                1.015326);
  // The second and third rows each sum to 0, so three equal responses give no chroma.
  mM3.SetValues(3, 3, 0.5, 1.0, 0.05, 1.0, -12.0 / 11, 1.0 / 11, 1.0 / 9, 1.0 / 9, -2.0 / 9);
  mM1Inv = !mM1;
  mM2Inv = !mM2;
  mM3Inv = !mM3;
}

void ZtLcsConversion::InitWhite(const ZtVector& white) {
  if (white.GetDim() == mWhite.GetDim() && white == mWhite) return;
  const double Yw = white[1];
  const ZtVector cone = mM1 * ZtVector(3, 0, white[0], Yw, white[2]);
  const ZtVector opponent = mM3 * Compress(mM2 * ZtVector(3, 0, Yw, Yw, Yw));
  mWhite = white;
  mWhiteCone = cone;
  mWhiteOpponent = opponent;
}

double ZtLcsConversion::LinBase(double x) const {
  const double N = gLCSNorm;
  if (N < 1) return 1.16 * ZtCIEBaseConversion::CIENorm(x) - 0.16;
  const double scale = std::log(1 + N);
  // The curve maps 0 to 0 and 1 to 1. Below 0 it goes on as a straight line with the slope it has
  // at 0, which keeps the logarithm's argument positive.
  return x > 0 ? std::log(1 + N * x) / scale : N * x / scale;
}

double ZtLcsConversion::LinBaseInv(double y) const {
  const double N = gLCSNorm;
  if (N < 1) return ZtCIEBaseConversion::CIENormInv((y + 0.16) / 1.16);
  const double scale = std::log(1 + N);
  return y > 0 ? (std::exp(scale * y) - 1) / N : scale * y / N;
}

double ZtLcsConversion::Norm(double Y) const {
  return 18 * LinBase(Y / 100);
}

double ZtLcsConversion::NormInv(double v) const {
  return 100 * LinBaseInv(v / 18);
}

ZtVector ZtLcsConversion::Compress(const ZtVector& v) const {
  return ZtVector(3, 0, Norm(v[0]), Norm(v[1]), Norm(v[2]));
}

ZtVector ZtLcsConversion::XYZ2Lcs(const ZtVector& xyz) const {
  const double Yw = mWhite[1];
  // The white itself becomes Yw in each channel, the same input that InitWhite uses, so its
  // lightness comes out as 100.
  const ZtVector adapted = DivElems(mM1 * ZtVector(3, 0, xyz[0], xyz[1], xyz[2]), mWhiteCone) * Yw;
  const ZtVector opponent = mM3 * Compress(mM2 * adapted);
  double c1 = CompressChroma(35 * opponent[1]);
  double c2 = CompressChroma(35 * opponent[2]);
  const double v = std::max(c1, c2);
  // True only when both are negative. With v = -100 the factor is 1 / 1.2 and v becomes -83.33;
  // Lcs2XYZ then finds the factor 1 / 0.8333 = 1.2 and returns to -100.
  if (v < 0) {
    c1 *= 1 / (1 - 0.002 * v);
    c2 *= 1 / (1 - 0.002 * v);
  }
  return ZtVector(3, ZtSpace::Lcs, 100 * opponent[0] / mWhiteOpponent[0], c1, c2);
}

ZtVector ZtLcsConversion::Lcs2XYZ(const ZtVector& lcs) const {
  // The limit keeps a positive coordinate away from 200, where ExpandChroma would divide by 0; 180
  // expands to 10000 / 20 = 500.
  double c1 = std::clamp(lcs[1], -180.0, 180.0);
  double c2 = std::clamp(lcs[2], -180.0, 180.0);
  const double v = std::max(c1, c2);
  if (v < 0) {
    c1 *= 1 / (1 + 0.002 * v);
    c2 *= 1 / (1 + 0.002 * v);
  }
  const ZtVector opponent(3, 0, 0.01 * lcs[0] * mWhiteOpponent[0], ExpandChroma(c1) / 35,
                          ExpandChroma(c2) / 35);
  const ZtVector n = mM3Inv * opponent;
  const ZtVector cone = mM2Inv * ZtVector(3, 0, NormInv(n[0]), NormInv(n[1]), NormInv(n[2]));
  ZtVector xyz = mM1Inv * MulElems(cone / mWhite[1], mWhiteCone);
  xyz.SetType(ZtSpace::XYZ);
  return xyz;
}
