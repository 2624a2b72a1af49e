#include "ZtModels/ZtWhiteXYZTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"

namespace {

const ZtMatrix& UnitMatrix3() {
  static const ZtMatrix unit = [] {
    ZtMatrix m(3, 3);
    m.Unit();
    return m;
  }();
  return unit;
}

const ZtMatrix& UnknownAdaptationMatrix() {
  static const ZtMatrix m = [] {
    ZtMatrix a(3, 3);
    a.SetValues(3, 3, 1.14, -0.26, -0.18, -0.62, 1.14, 0.05, -0.02, 0.03, 1.0);
    return a;
  }();
  return m;
}

const ZtMatrix& ConeMatrix(ZtWhiteXYZTrafo::AdaptationType type) {
  switch (type) {
    case ZtWhiteXYZTrafo::kWrongVonKries:
      return UnitMatrix3();
    case ZtWhiteXYZTrafo::kVonKries:
      return XYZ2vonKries();
    case ZtWhiteXYZTrafo::kBradford:
      return XYZ2Bradford();
    case ZtWhiteXYZTrafo::kLMS:
      return XYZ2LMS();
    case ZtWhiteXYZTrafo::kCAT02:
      return XYZ2CAT02();
    case ZtWhiteXYZTrafo::kZtAdaptation:
      return XYZ2ZtAdaptation();
    case ZtWhiteXYZTrafo::kUnknownAdaptation:
      return UnknownAdaptationMatrix();
  }
  ZT_THROW(ZtErr::UnexpectedErr);
}

void ClipXYZ(ZtVector& c) {
  c.Limit(0.0, 200.0);
}

}  // namespace

ZtWhiteXYZTrafo::ZtWhiteXYZTrafo(const ZtVector& srcWhite, const ZtVector& dstWhite, AdaptationType type)
    : ZtXYZTrafoBase(0), mMatrix(3, 3), mType(type) {
  mMatrix.Fill(0.0);
  SetSrcBlack(ZeroXYZ());
  SetDstBlack(ZeroXYZ());
  SetSrcWhite(srcWhite);
  SetDstWhite(dstWhite);
  CalcMatrix();
}

ZtWhiteXYZTrafo::~ZtWhiteXYZTrafo() = default;

void ZtWhiteXYZTrafo::Init(const ZtVector& srcWhite, const ZtVector& dstWhite, AdaptationType type) {
  mClipXYZ = false;
  mType = type;
  ZtXYZTrafoBase::Init(ZeroXYZ(), srcWhite, ZeroXYZ(), dstWhite);
}

void ZtWhiteXYZTrafo::SetAdaptation(AdaptationType type) {
  mType = type;
  SetDirty(true);
}

const char* ZtWhiteXYZTrafo::GetAdaptationName(AdaptationType type) {
  switch (type) {
    case kWrongVonKries:
      return "Wrong von Kries";
    case kVonKries:
      return "von Kries";
    case kBradford:
      return "Bradford";
    case kLMS:
      return "LMS";
    case kCAT02:
      return "CAT02";
    case kZtAdaptation:
      return "ZtAdaptation";
    default:
      return "Unknown Adaptation";
  }
}

void ZtWhiteXYZTrafo::CalcMatrix() {
  if (static_cast<unsigned>(mType) > kUnknownAdaptation) ZT_THROW(ZtErr::UnexpectedErr);
  const ZtMatrix& m = ConeMatrix(mType);
  const ZtVector s = m * GetSrcWhite();
  const ZtVector d = m * GetDstWhite();
  ZtMatrix diagonal(3, 3);
  diagonal.Fill(0.0);
  for (int i = 0; i < 3; ++i) {
    const double ratio = d[i] / s[i];
    // A zero cone response (a failed white measurement) has no ratio; an
    // infinite matrix would spread NaN into everything adapted with it.
    if (!std::isfinite(ratio)) ZT_THROW_MSG(ZtErr::ArgErr, "source white has a zero cone response");
    diagonal(i, i) = ratio;
  }
  mMatrix = !m * (diagonal * m);
}

void ZtWhiteXYZTrafo::Setup() {
  ZtXYZTrafoBase::Setup();
  // Stays dirty while the matrix cannot be formed, so every later use fails
  // the same way instead of adapting with a stale matrix.
  SetDirty(true);
  CalcMatrix();
  SetDirty(false);
}

ZtMatrix ZtWhiteXYZTrafo::GetXYZMatrix() {
  if (IsDirty()) Setup();
  return mMatrix;
}

ZtVector ZtWhiteXYZTrafo::Transform(const ZtVector& colour) {
  ZtVector c = ZtToXYZ(colour);
  if (IsDirty()) Setup();
  if (mClipXYZ) ClipXYZ(c);
  c = mMatrix * c;
  c.SetType(ZtSpace::XYZ);
  if (mClipXYZ) ClipXYZ(c);
  return c;
}

double ZtWhiteXYZTrafo::GetAdaptationError(const ZtMatrix& src, const ZtMatrix& dst) {
  const ZtMatrix adapted = ZtCIEConversionMatrix(ZtSpace::XYZ, TransformMatrix(src, nullptr));
  const ZtMatrix error = ZtCIEConversionMatrix(ZtSpace::XYZ, dst) - adapted;
  return std::max(std::fabs(error.Max()), std::fabs(error.Min()));
}

void ZtWhiteXYZTrafo::SetBestAdaptation(const ZtMatrix& src, const ZtMatrix& dst,
                                        const ZtArray<AdaptationType>& candidates) {
  if (candidates.GetCount() == 0) return;
  SetAdaptation(candidates[0]);
  if (candidates.GetCount() == 1) return;
  AdaptationType best = candidates[0];
  double bestError = std::nan("");
  for (int i = 0; i < candidates.GetCount(); ++i) {
    SetAdaptation(candidates[i]);
    const double error = GetAdaptationError(src, dst);
    // Only a strictly smaller error wins, so ties keep the earlier candidate;
    // an error that is not a number never wins.
    if (!std::isnan(error) && (std::isnan(bestError) || error < bestError)) {
      best = candidates[i];
      bestError = error;
    }
  }
  SetAdaptation(best);
}
