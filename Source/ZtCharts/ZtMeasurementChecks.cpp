/*
 * Finds and repairs measurements that contradict the way added ink darkens paper. Brightness is
 * judged by the sum of X, Y and Z or by L*, and device and measured matrices are read column by
 * column in step. Predictions come from a colour model made by BuildModel, which checks the pair
 * and never hands back null, and are read through Predict or PredictAll. Results are built in
 * copies or new matrices of XYZ or Lab values, tagged with their type before conversion, because a
 * conversion starts from the type a colour carries.
 */
#include "ZtCharts/ZtMeasurementChecks.h"

#include <memory>

#include "ZtCharts/ZtColorGrid.h"
#include "ZtCharts/ZtColorTools.h"
#include "ZtCharts/ZtGrayGamma.h"
#include "ZtCharts/ZtHyperSquareTrafoPointInterpolation.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtFuncInterpolation.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"
#include "ZtModels/ZtMixInkTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr unsigned long kProgressIntervalMs = 200;
// Colour models of the pair: smooth (sampled at the corners) and
// interpolating.
constexpr int kSmoothModel = 3;
constexpr int kPointModel = 1;
// A full black, and the ink sum above which a full black is an overprint.
constexpr double kFullBlack = 99.99;
constexpr double kOverprintSum = 200;
constexpr double kBlackOnlyDistance = 0.1;
// At most one lighter overprint per five darker ones.
constexpr double kLighterShare = 0.2;
// How far L* may rise above the paper's.
constexpr double kLightnessMargin = 0.5;
constexpr double kDefaultBlackReflection = 0.25;

// Progress at most every 200 ms on the system's tick clock.
class Pacer {
 public:
  // Reports 0 at once and starts the clock; a null progress is allowed and turns Step into a
  // no-op.
  explicit Pacer(ZtProgress* progress) : mProgress(progress), mStart(ZtSystem::TickCount()) {
    if (mProgress) mProgress->DoProgress(0);
  }

  void Step(int i, int n) {
    if (!mProgress || ZtSystem::TickCountSince(mStart) <= kProgressIntervalMs) return;
    // Index 50 of 101 patches reports 0.5; a single patch would divide by zero, so it reports 1.
    mProgress->DoProgress(n > 1 ? static_cast<double>(i) / (n - 1) : 1.0);
    // Restarted after the report, so time spent inside DoProgress does not count towards the next
    // interval.
    mStart = ZtSystem::TickCount();
  }

 private:
  ZtProgress* mProgress;
  unsigned long mStart;
};

// Lets unique_ptr give a model back through its own Delete() instead of a delete expression, also
// when an exception leaves the function.
struct TrafoRelease {
  void operator()(ZtTrafo* trafo) const { trafo->Delete(); }
};
using Model = std::unique_ptr<ZtTrafo, TrafoRelease>;

// Pairs of unequal length make no colour model.
void CheckPair(const ZtMatrix& device, const ZtMatrix& data) {
  if (device.Width() != data.Width()) ZT_THROW(ZtErr::PtrInvalid);
}

// A model from device values to measured colours.
Model BuildModel(const ZtMatrix& device, const ZtMatrix& data, int kind) {
  CheckPair(device, data);
  Model model(ColorInterpolationTrafo(device, data, kind, nullptr));
  if (!model) ZT_THROW(ZtErr::PtrInvalid);
  return model;
}

ZtVector Predict(ZtTrafo& model, const ZtVector& device) {
  return model.Transform(device);
}

ZtMatrix PredictAll(ZtTrafo& model, const ZtMatrix& device, unsigned long type) {
  ZtMatrix result;
  for (int i = 0; i < device.Width(); ++i) {
    const ZtVector v = ZtColorConversion(type, Predict(model, device.GetColVector(i)));
    // Height and type are known only from the first converted prediction, so the matrix is made
    // here; without patches the result stays default-constructed.
    if (i == 0) result = ZtMatrix(v.GetDim(), device.Width(), v.GetType());
    result.SetColVector(i, v);
  }
  return result;
}

// The type a repaired set is handed back in: Lab for spectral measurements.
unsigned long ResultType(const ZtMatrix& measured) {
  const unsigned long type = measured.GetType();
  // The repairs work on three values per patch, from which a spectrum cannot be rebuilt.
  return ZtColorType::IsSpectralSpace(type) ? ZtSpace::Lab : type;
}

// Compares without tolerance, and equal amounts count as a subset, so two patches with the same
// inks are subsets of each other. (0, 50, 0, 0) is a subset of (20, 50, 0, 0), (30, 0, 0, 0) is
// not.
bool SubsetOfInks(const ZtVector& subset, const ZtVector& inks) {
  for (int c = 0; c < inks.GetDim(); ++c) {
    if (subset[c] > inks[c]) return false;
  }
  return true;
}

// The factor of mode 2: the largest ratio by which v may stay as bright as
// w and the prediction of i may stay below the prediction of j.
double ComponentFactor(const ZtVector& v, const ZtVector& w, const ZtVector& pi, const ZtVector& pj) {
  // The result is below 1 only if every ratio is. Ratios w/v of 0.8, 0.9 and 0.75 with prediction
  // ratios of 0.85 give 0.9, the mildest darkening, which leaves no positive component of v below
  // that of w.
  double f = 0;
  for (int c = 0; c < v.GetDim(); ++c) {
    if (v[c] > 0 && w[c] / v[c] > f) f = w[c] / v[c];
    if (pj[c] > 0 && pi[c] / pj[c] > f) f = pi[c] / pj[c];
  }
  return f;
}

ZtMatrix Adapted(const ZtMatrix& xyz, ZtWhiteXYZTrafo& adaptation) {
  ZtMatrix result = xyz;
  for (int i = 0; i < xyz.Width(); ++i) result.SetColVector(i, adaptation.Transform(xyz.GetColVector(i)));
  result.SetType(ZtSpace::XYZ);
  return result;
}

// Changes the sum but keeps the proportions: (20, 30, 10) scaled to 30 becomes (10, 15, 5). A zero
// sum has no proportions to keep and returns unchanged.
ZtVector Scaled(const ZtVector& q, double sum) {
  const double have = q.Sum();
  return have != 0 ? q * (sum / have) : q;
}

}  // namespace

bool ZtCheckInkSubstractive(const ZtMatrix& device, const ZtMatrix& measured, int /*unused*/) {
  if (device.GetType() != ZtSpace::CMYK) return true;
  double distance = 0;
  const int blackOnly = FindNextColVector(device, ZtVector(4, ZtSpace::CMYK, 0, 0, 0, 100), &distance);
  // A negative index means no column was found, so this has to come before the measured column is
  // read.
  if (blackOnly < 0 || distance > kBlackOnlyDistance) return true;
  const double reference = ZtColorConversion(ZtSpace::XYZ, measured.GetColVector(blackOnly)).Sum();
  const int n = device.Width();
  if (n < 2) return true;
  int darker = 0, lighter = 0;
  // The last patch is not examined.
  for (int i = 0; i < n - 1; ++i) {
    const ZtVector inks = device.GetColVector(i);
    // (60, 45, 45, 100) totals 250 and counts as an overprint; (40, 27, 27, 100) totals 194 and
    // does not.
    if (!(inks[3] > kFullBlack && inks.Sum() > kOverprintSum)) continue;
    const double sum = ZtColorConversion(ZtSpace::XYZ, measured.GetColVector(i)).Sum();
    if (reference > sum) ++darker;
    if (reference < sum) ++lighter;
  }
  // Ten darker overprints allow two lighter ones, four allow none. Patches equal to the reference
  // count on neither side, and a chart without overprints passes as 0 >= 0.
  return darker * kLighterShare >= lighter;
}

ZtMatrix ZtMakeInkSubstractive(const ZtMatrix& device, const ZtMatrix& measured, int mode,
                               ZtProgress* progress) {
  Pacer pacer(progress);
  const int n = device.Width();
  // Read and rewritten in the same loop: patch i is compared with the already adjusted values of
  // earlier columns and the untouched ones of later columns, so the result depends on the column
  // order.
  ZtMatrix xyz = ZtColorConversionMatrix(ZtSpace::XYZ, measured);
  // Without the model (an explicit mode) each patch is judged by its own
  // current value.
  ZtMatrix predictions;
  const bool modelled = mode == 0;
  if (modelled) {
    mode = device.GetType() == ZtSpace::RGB ? 2 : 1;
    Model model = BuildModel(device, measured, kSmoothModel);
    predictions = PredictAll(*model, device, ZtSpace::XYZ);
  }
  // The subset test needs amounts that grow as the colour darkens, which RGB values do not, hence
  // CMY.
  const ZtMatrix inks =
      device.GetType() == ZtSpace::RGB ? ZtColorConversionMatrix(ZtSpace::CMY, device) : device;
  // The last patch is not adjusted.
  for (int i = 0; i < n - 1; ++i) {
    ZtVector v = xyz.GetColVector(i);
    const ZtVector own = inks.GetColVector(i);
    for (int j = 0; j < n; ++j) {
      if (j == i || !SubsetOfInks(inks.GetColVector(j), own)) continue;
      const ZtVector w = xyz.GetColVector(j);
      const ZtVector pi = modelled ? predictions.GetColVector(i) : v;
      const ZtVector pj = modelled ? predictions.GetColVector(j) : w;
      if (mode == 1) {
        // Acts only if the patch with fewer inks measures darker although its prediction is at
        // least as bright. Sums of 120 for v and 100 for w scale v by 100/120, down to the sum of
        // w. The test for a positive w keeps v from being scaled to zero.
        if (w.Sum() > 0 && w.Sum() < v.Sum() && pj.Sum() >= pi.Sum()) v = v * (w.Sum() / v.Sum());
      } else if (mode == 2) {
        const double f = ComponentFactor(v, w, pi, pj);
        if (f < 1) v = v * f;
      }
    }
    v.SetType(ZtSpace::XYZ);
    xyz.SetColVector(i, v);
    pacer.Step(i, n);
  }
  return ZtColorConversionMatrix(ResultType(measured), xyz);
}

ZtMatrix ZtAdjustLabRange(const ZtMatrix& device, const ZtMatrix& measured, int /*unused*/,
                          ZtProgress* progress) {
  CheckPair(device, measured);
  const ZtMatrix lab = ZtColorConversionMatrix(ZtSpace::Lab, measured);
  ZtVector black, white;
  GetBlackWhite(device, lab, black, white);
  const double top = white[0] + kLightnessMargin;
  const ZtVector lightness = lab.GetRowVector(0);
  // With paper at L* 95 the limit is 95.5, so a patch at 95.4 changes nothing. This exit returns
  // the measurements in their own type, while a corrected set comes back as Lab. The width test
  // comes first so that Min and Max are not asked of an empty row.
  if (lab.Width() == 0 || (lightness.Min() >= 0 && lightness.Max() <= top)) return measured;
  // Copies, because AddColorCorners extends both matrices and the arguments must stay as they are.
  ZtMatrix src = device;
  ZtMatrix dst = lab;
  if (!HasColorCorners(src)) AddColorCorners(src, dst);
  Model model = BuildModel(src, dst, kPointModel);
  const ZtMatrix corners = ZtGetColorGrid(device.GetType(), 2);
  ZtMatrix limited = PredictAll(*model, corners, ZtSpace::Lab);
  for (int c = 0; c < limited.Width(); ++c) {
    // Only row 0, L*, is limited; a* and b* of the corner keep their predicted values.
    if (limited(0, c) < 0) limited(0, c) = 0;
    if (limited(0, c) > top) limited(0, c) = top;
  }
  // release() leaves the local pointer null, so the corner predictions have to be finished before
  // this line.
  ZtCombinedInterpolation corrected(new ZtHyperSquareTrafoPointInterpolation, model.release(), true);
  corrected.Init(corners, limited);
  ZtMatrix result = corrected.TransformMatrix(device, progress);
  result.SetType(ZtSpace::Lab);
  return result;
}

ZtMatrix ZtAdjustMeasurements(const ZtMatrix& device, const ZtMatrix& measured, int mode,
                              ZtProgress* progress) {
  Pacer pacer(progress);
  // Channel 3 is read and overwritten as black below, which needs at least four rows.
  if (device.Height() <= 3) ZT_THROW(ZtErr::WrongDataType);
  CheckPair(device, measured);
  ZtVector black, white;
  GetBlackWhite(device, measured, black, white);
  const ZtVector whiteXYZ = ZtColorConversion(ZtSpace::XYZ, white);
  // The pair of adaptations brackets the work: Lab is computed with the paper moved to D50, and
  // the last step moves the result back to the measured paper.
  ZtWhiteXYZTrafo toD50(whiteXYZ, D50XYZ(), ZtWhiteXYZTrafo::kWrongVonKries);
  ZtWhiteXYZTrafo fromD50(D50XYZ(), whiteXYZ, ZtWhiteXYZTrafo::kWrongVonKries);
  const ZtMatrix lab =
      ZtColorConversionMatrix(ZtSpace::Lab, Adapted(ZtColorConversionMatrix(ZtSpace::XYZ, measured), toD50));
  Model model = BuildModel(device, lab, kPointModel);
  const unsigned long type = device.GetType();
  const auto xyzAt = [&model](const ZtVector& d) {
    return ZtColorConversion(ZtSpace::XYZ, Predict(*model, d));
  };
  const ZtVector paper = xyzAt(GetWhite(type));
  const ZtVector blackOnly = xyzAt(GetBlack(type, 2));
  ZtSubstractiveInkTrafo mixer;
  // The setting is scaled by how dark black is against the paper: the default 0.25 with black at a
  // fortieth of the paper's sum gives 0.00625.
  mixer.SetReflection(ZtGlobalData::GetDouble("ColorPreparation/BlackReflection", kDefaultBlackReflection) *
                      blackOnly.Sum() / paper.Sum());
  const int n = device.Width();
  ZtMatrix result(3, n, ZtSpace::Lab);
  for (int i = 0; i < n; ++i) {
    pacer.Step(i, n);
    const ZtVector d = device.GetColVector(i);
    const ZtVector m = ZtColorConversion(ZtSpace::Lab, Predict(*model, d));
    // Modes outside 1 to 5 keep this value, the prediction itself.
    ZtVector q = m;
    if (mode >= 1 && mode <= 5) {
      // For (40, 30, 20, 50) these become (40, 30, 20, 0), (40, 30, 20, 100) and paper with 50
      // black.
      ZtVector noBlack = d, fullBlack = d, blackTint = GetWhite(type);
      noBlack[3] = 0;
      fullBlack[3] = 100;
      blackTint[3] = d[3];
      const ZtVector noK = xyzAt(noBlack);
      const ZtVector fullK = xyzAt(fullBlack);
      const ZtVector kTint = xyzAt(blackTint);
      const ZtVector mXYZ = ZtColorConversion(ZtSpace::XYZ, m);
      if (mode == 1) {
        q = mixer.Mix2InksSubstractive(noK, kTint, paper);
      } else if (mode == 2) {
        // Replaces the black tint by the point of equal sum on the straight line from black to
        // paper, dropping the tint's own hue. Sums of 240 for paper, 10 for black and 125 for the
        // tint give s = 0.5.
        const double s = (kTint.Sum() - blackOnly.Sum()) / (paper.Sum() - blackOnly.Sum());
        q = mixer.Mix2InksSubstractive(noK, blackOnly + (paper - blackOnly) * s, paper);
      } else if (mode == 3) {
        q = mixer.Mix2InksSubstractive(noK, paper * (kTint.Sum() / paper.Sum()), paper);
      } else if (mode == 4) {
        q = noK;
      }
      if (mode <= 4) {
        q = ZtColorConversion(ZtSpace::XYZ, q);
        // The mix decides only the proportions of X, Y and Z; the brightness stays that of the
        // prediction.
        if (q.Sum() != 0) q = Scaled(q, mXYZ.Sum());
      } else {
        // Between the colour without black and with full black, by how close
        // the prediction lies to either.
        const double a = (mXYZ - noK).AbsSum();
        const double b = (mXYZ - fullK).AbsSum();
        q = mXYZ;
        // With a = 30, b = 10 and sums of 200 without and 20 with full black, the new sum is 200 -
        // 180 * 0.75 = 65. When both distances are zero the prediction stays.
        if (a + b > 0) q = Scaled(q, noK.Sum() + (fullK.Sum() - noK.Sum()) * a / (a + b));
      }
      q.SetType(ZtSpace::XYZ);
    }
    result.SetColVector(i, ZtColorConversion(ZtSpace::Lab, q));
  }
  const ZtMatrix back = Adapted(ZtColorConversionMatrix(ZtSpace::XYZ, result), fromD50);
  return ZtColorConversionMatrix(ResultType(measured), back);
}
