/*
 * Computes colours from other colours or from a random generator. Blending and moving work in the
 * type of the first colour and correct or clip the result at the end, while the random chart is
 * first filled with values from 0 to 1 and then converted column by column. The functions keep no
 * state between calls.
 */
#include "ZtCharts/ZtMergeColors.h"

#include <algorithm>

#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtRandom.h"

namespace {

double ShapedFactor(double f, int shape) {
  // Each curve maps 0 to 0 and 1 to 1. Shape 1 turns 0.25 into 0.125 and 0.75 into 0.875, its
  // halves meeting at 0.5.
  switch (shape) {
    case 1:
      return f <= 0.5 ? 2 * f * f : 1 - 2 * (1 - f) * (1 - f);
    case 2:
      return f * f;
    case 3:
      return 1 - (1 - f) * (1 - f);
    default:
      return f;
  }
}

// The smallest of the first three inks.
double CommonInk(const ZtVector& c) {
  return std::min({c[0], c[1], c[2]});
}

// The gray component of an ink colour: its common CMY part over its black.
double GrayComponent(const ZtVector& c) {
  // A common part of 40 under 50 black gives 100 - 60 * 50 / 100 = 70.
  return 100 - (100 - CommonInk(c)) * (100 - c[3]) / 100;
}

// The seed of the random charts, so that they repeat from call to call.
constexpr int kRandomSeed = 42;

}  // namespace

ZtVector ZtMergeColors(const ZtVector& from, const ZtVector& to, double f, int shape) {
  const ZtVector t = ZtColorConversion(from.GetType(), to);
  const double factor = ShapedFactor(f, shape);
  ZtVector r = from + (t - from) * factor;
  if (from.GetDim() <= 3 || !ZtColorType::IsInkSpace(from.GetType())) return r;
  const double g = GrayComponent(r);
  if (g <= 0) return r;
  const double g1 = GrayComponent(from);
  const double g2 = GrayComponent(t);
  // Halfway from no ink to 60 of all four, r holds 30 each and g is 51, but the target is 42, so q
  // is about 0.82 and each ink drops to about 24.7.
  const double q = (g1 + factor * (g2 - g1)) / g;
  const double m = CommonInk(r);
  // The same amount is added to all three inks, so their differences survive.
  for (int k = 0; k < 3; ++k) r[k] += m * (q - 1);
  r[3] *= q;
  r.Limit(0, 100, 0, 3);
  return r;
}

ZtVector ZtMoveColorToBorder(const ZtVector& v, double d) {
  if (d == 0) return v;
  const unsigned long type = v.GetType();
  const ZtVector middle = (GetMinColor(type) + GetMaxColor(type)) * 0.5;
  const ZtVector direction = v - middle;
  const double n = direction.Norm(0);
  const ZtVector step = n > 0 ? direction * (d / n) : (GetWhite(type) - middle) * d;
  ZtVector r = v + step;
  r.SetType(type);
  ClipZtColor(r, 0);
  return r;
}

ZtMatrix ZtGetRandomReference(unsigned long type, int count, bool corners) {
  const int d = ZtColorType::GetDim(type);
  ZtMatrix result(d, count, type);
  int column = 0;
  if (corners) {
    // 2 << d columns, every corner twice; checked before a column is written.
    if (d >= 30 || count < (2L << d)) ZT_THROW(ZtErr::IndexError);
    for (; column < (2 << d); ++column) {
      // Bit k of the column sets channel k; higher bits are ignored, so the second 2^d columns
      // repeat the first.
      for (int k = 0; k < d; ++k) result.Value(k, column) = (column >> k) & 1 ? 1.0 : 0.0;
    }
  }
  ZtRandom random(kRandomSeed);
  ZtVector norm(d, ZtSpace::NormSpace);
  for (int c = column; c < count; ++c) {
    for (int k = 0; k < d; ++k) result.Value(k, c) = random.Random();
  }
  for (int c = 0; c < count; ++c) {
    for (int k = 0; k < d; ++k) norm[k] = result.Value(k, c);
    result.SetColVector(c, ZtColorTrafo::Norm2Any(norm, type));
  }
  return result;
}
