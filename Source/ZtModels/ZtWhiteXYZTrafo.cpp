/*
 * Adapts XYZ colours from one white to another with a single 3x3 matrix. Changing a white or the
 * adaptation type only marks the object dirty, and the next transform or matrix request runs
 * Setup, which rebuilds the matrix. Single colours and plain XYZ matrices then share that matrix
 * and the optional clipping, while other matrices go to the base class. SetBestAdaptation uses the
 * same path to try several types and keep the one that fits given colour pairs best.
 */
#include "ZtModels/ZtWhiteXYZTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtIO/ZtProgress.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// Built once, on the first call, and then shared by reference. As a cone matrix it leaves X, Y and
// Z as they are, so the white ratios scale them directly.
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

// Each named type returns from the switch, so the throw below is reached only by a number outside
// the enum.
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

constexpr double kMaxXYZ = 200.0;

void ClipXYZ(ZtVector& c) {
  c.Limit(0.0, kMaxXYZ);
}

// ZtVector::Limit(0, 200) on one value: a value that is not a number stays.
double ClipXYZ(double x) {
  if (0.0 > x) return 0.0;
  if (kMaxXYZ < x) return kMaxXYZ;
  return x;
}

// Progress is reported when more than this many milliseconds have passed,
// looked at after every block of this many columns.
constexpr unsigned long kProgressIntervalMs = 200;
// 65536 columns, so the clock is read once per block and not for each colour.
constexpr int kProgressBlock = 1 << 16;

}  // namespace

// The matrix is formed at once, so a source white that cannot be used throws here and not on first
// use. CalcMatrix leaves the dirty mark of the setters in place, so the first use still runs
// Setup.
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
  // Clipping does not survive Init; a caller that wants it must turn it on again afterwards.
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
  // The cast turns a negative type into a very large number, so one comparison covers both ends of
  // the range.
  if (static_cast<unsigned>(mType) > kUnknownAdaptation) ZT_THROW(ZtErr::UnexpectedErr);
  const ZtMatrix& m = ConeMatrix(mType);
  const ZtVector s = m * GetSrcWhite();
  const ZtVector d = m * GetDstWhite();
  ZtMatrix diagonal(3, 3);
  diagonal.Fill(0.0);
  for (int i = 0; i < 3; ++i) {
    // A zero destination response is allowed and gives the ratio 0; only the source response is a
    // divisor.
    const double ratio = d[i] / s[i];
    // A zero cone response (a failed white measurement) has no ratio; an
    // infinite matrix would spread NaN into everything adapted with it.
    if (!std::isfinite(ratio)) ZT_THROW_MSG(ZtErr::ArgErr, "source white has a zero cone response");
    diagonal(i, i) = ratio;
  }
  // Read from the right: into cone space, scaled by the white ratios, back to XYZ. With
  // kWrongVonKries, a source white Y of 100 and a destination white Y of 80 simply multiply Y by
  // 0.8.
  mMatrix = !m * (diagonal * m);
}

void ZtWhiteXYZTrafo::Setup() {
  // The base Setup clears the dirty mark, which is why it is set again below.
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
  // Clipping is applied around the matrix and is no part of it, so switching it needs no new
  // Setup.
  if (mClipXYZ) ClipXYZ(c);
  c = mMatrix * c;
  c.SetType(ZtSpace::XYZ);
  if (mClipXYZ) ClipXYZ(c);
  return c;
}

ZtMatrix ZtWhiteXYZTrafo::TransformMatrix(const ZtMatrix& colours, ZtProgress* progress) {
  const int n = colours.Width();
  const unsigned long type = colours.GetType();
  // The fast loop reads raw rows, so it takes only a filled matrix of three rows in XYZ or
  // untyped. An empty matrix also goes to the base class.
  if (n < 1 || colours.Height() != 3 || (type != ZtSpace::XYZ && type != 0) || !colours.Buffer())
    return ZtXYZTrafoBase::TransformMatrix(colours, progress);
  if (IsDirty()) Setup();
  ZtMatrix result(3, n, ZtSpace::XYZ);
  // Rows of the row-major matrices: X, Y and Z of every column.
  const double* in[3] = {colours.Buffer(), colours.Buffer() + n, colours.Buffer() + 2L * n};
  double* out[3] = {&result.Value(0, 0), &result.Value(1, 0), &result.Value(2, 0)};
  const double* a = mMatrix.Buffer();
  const bool clip = mClipXYZ;
  unsigned long start = ZtSystem::TickCount();
  for (int first = 0; first < n; first += kProgressBlock) {
    if (progress && first > 0 && ZtSystem::TickCountSince(start) > kProgressIntervalMs) {
      // Reached only from the second block on, so n is above 65536 and the divisor is not zero.
      // For 100001 columns the first report is 65536 / 100000, about 0.66.
      progress->DoProgress(static_cast<double>(first) / (n - 1));
      start = ZtSystem::TickCount();
    }
    const int end = std::min(n, first + kProgressBlock);
    for (int i = first; i < end; ++i) {
      double x = in[0][i], y = in[1][i], z = in[2][i];
      if (clip) {
        x = ClipXYZ(x);
        y = ClipXYZ(y);
        z = ClipXYZ(z);
      }
      for (int r = 0; r < 3; ++r) {
        // The leading 0.0 turns a sum of negative zeros into a plain zero.
        const double v = 0.0 + a[3 * r] * x + a[3 * r + 1] * y + a[3 * r + 2] * z;
        out[r][i] = clip ? ClipXYZ(v) : v;
      }
    }
  }
  return result;
}

double ZtWhiteXYZTrafo::GetAdaptationError(const ZtMatrix& src, const ZtMatrix& dst) {
  const ZtMatrix adapted = ZtCIEConversionMatrix(ZtSpace::XYZ, TransformMatrix(src, nullptr));
  const ZtMatrix error = ZtCIEConversionMatrix(ZtSpace::XYZ, dst) - adapted;
  // Both ends are needed because the differences are signed: values from -3 to 2 give an error of
  // 3.
  return std::max(std::fabs(error.Max()), std::fabs(error.Min()));
}

// The whites must be set beforehand, as each candidate is measured with them. An empty list
// changes nothing, and a single candidate is taken without measuring.
void ZtWhiteXYZTrafo::SetBestAdaptation(const ZtMatrix& src, const ZtMatrix& dst,
                                        const ZtArray<AdaptationType>& candidates) {
  if (candidates.GetCount() == 0) return;
  SetAdaptation(candidates[0]);
  if (candidates.GetCount() == 1) return;
  AdaptationType best = candidates[0];
  // Not a number stands for "no error measured yet", so the first usable error wins. If there is
  // none, the first candidate stays.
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
  // The loop ends with the last candidate selected, so the winner has to be set again; its matrix
  // is formed on the next use.
  SetAdaptation(best);
}
