/*
 * Scales vectors component by component along straight lines, and builds a per-channel curve
 * correction from a database entry. ReadCurveTrafo joins three steps: a ZtScaleTrafo that brings
 * each channel to [0, 1], the smooth curves, and a second ZtScaleTrafo that undoes the first. A
 * channel's range runs from its first to its last x, and the static Scale brings the points to the
 * same unit range before the curve is computed.
 */
#include "ZtDevices/ZtScaleTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtVectorLinearization.h"
#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtTrafoList.h"

ZtScaleTrafo::ZtScaleTrafo(const ZtVector& srcLow, const ZtVector& dstLow, const ZtVector& srcHigh,
                           const ZtVector& dstHigh)
    : mSrcLow(srcLow), mDstLow(dstLow), mSrcHigh(srcHigh), mDstHigh(dstHigh) {}

ZtScaleTrafo::~ZtScaleTrafo() = default;

double ZtScaleTrafo::Scale(double x, double x0, double y0, double x1, double y1) {
  if (std::fabs(x1 - x0) <= 1e-8) return 0.5 * (y0 + y1);
  return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

ZtVector ZtScaleTrafo::Transform(const ZtVector& in) {
  ZtVector out(mDstLow);
  // The smallest of the five dimensions bounds the loop, so vectors of unequal length are not
  // indexed past their end.
  const int n =
      std::min({in.GetDim(), mDstLow.GetDim(), mSrcLow.GetDim(), mSrcHigh.GetDim(), mDstHigh.GetDim()});
  for (int i = 0; i < n; ++i) out[i] = Scale(in[i], mSrcLow[i], mDstLow[i], mSrcHigh[i], mDstHigh[i]);
  return out;
}

namespace {

// One channel's points from its text; false when there are fewer than two.
bool ReadPoints(const ZtString& text, ZtVector& x, ZtVector& y) {
  ZtArray<ZtString> words;
  text.ReadStrings(words, " \t\r\n");
  // An odd last word is dropped: "0 0 1 1 2" has five words and gives two points.
  const int count = words.GetCount() / 2;
  if (count < 2) return false;
  x = ZtVector(count);
  y = ZtVector(count);
  for (int k = 0; k < count; ++k) {
    x[k] = words[2 * k].atof();
    y[k] = words[2 * k + 1].atof();
  }
  return true;
}

}  // namespace

ZtTrafo* ReadCurveTrafo(const ZtDataBase* linearization) {
  if (!linearization) return nullptr;
  const unsigned long type = linearization->GetString("ColorType", ZtString()).ToSig();
  const int n = ZtColorType::GetDim(type);
  auto* curves = new ZtVectorLinearization();
  ZtSmartPtr<ZtTrafo> holder;
  holder.Set(curves, true);
  curves->SetDim(n);
  ZtVector min(n, type), max(n, type), zeros(n), ones(n);
  for (int i = 0; i < n; ++i) {
    ones[i] = 1.0;
    // A channel without a curve passes unchanged: its range is [0, 1].
    max[i] = 1.0;
  }
  for (int i = 0; i < n; ++i) {
    ZtVector x, y;
    if (!ReadPoints(linearization->GetString(ZtString().ltoa(i), "0 0 1 1"), x, y)) continue;
    const double low = x[0], high = x[x.GetDim() - 1];
    for (int k = 0; k < x.GetDim(); ++k) {
      x[k] = ZtScaleTrafo::Scale(x[k], low, 0.0, high, 1.0);
      // y is measured on the x range, not on its own, so both scaling steps can share min and max:
      // with the points "0 0 50 60 100 100" the middle one becomes (0.5, 0.6), and a curve result
      // of 0.6 is scaled back to 60.
      y[k] = ZtScaleTrafo::Scale(y[k], low, 0.0, high, 1.0);
    }
    min[i] = low;
    max[i] = high;
    curves->GetCurve(i).CalcSmoothCurve(x, y, 0, 256);
  }
  ZtSmartPtr<ZtTrafo> toUnit, fromUnit;
  toUnit.Set(new ZtScaleTrafo(min, zeros, max, ones), true);
  fromUnit.Set(new ZtScaleTrafo(zeros, min, ones, max), true);
  return new ZtTrafoList(toUnit, curves, fromUnit, nullptr, nullptr, nullptr, false);
}
