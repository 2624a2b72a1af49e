/*
 * Replaces an ink-to-colour transform by several small sampled tables and blends their results.
 * The chart form of Init fits models to subsets of the patches and hands them to the other Init,
 * which samples each source and routes missing ones through FilterMultiColor into the full
 * transform. Transform derives a weight per table from the black and extra-ink amounts and sums
 * the weighted colours. The grid sizes tie both halves together: they set the sampling and also
 * the steps at which the weights saturate, so they must not change between Init and Transform.
 */
#include "ZtModels/ZtFastInkTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtCharts/ZtColorTools.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtLink.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"

namespace ztfastinktrafo_detail {

// The channels of the CMY and CMYK tables and of an extra-ink table.
constexpr int kCMY = 3;
constexpr int kCMYK = 4;
constexpr int kExtraTableDim = 5;
// Transforms of extra inks the chart form of Init makes (channels 4 to 6).
constexpr int kChartExtraInks = 3;
// A blend weight at or below this is rounding left over from 1 - sum.
constexpr double kNoWeight = 1e-12;

double Power(int base, int exponent) {
  return std::pow(static_cast<double>(base), exponent);
}

// The local smart pointer drops its reference on return, so NewRef adds one for the caller, which
// adopts it with Set(..., true).
ZtTrafo* NewTable(ZtTrafo& trafo, int gridSize, ZtProgress* progress) {
  ZtSmartPtr<ZtLinkGenericTrafo> table;
  table.Set(new ZtLinkGenericTrafo, true);
  table->Init(trafo, gridSize, progress);
  ZtTrafo* result = table;
  result->NewRef();
  return result;
}

// The chart's patches of the reduced ink set, duplicates averaged and
// removed, modelled by colour interpolation.
ZtTrafo* NewReducedModel(ZtMatrix device, ZtMatrix measured, ZtProgress* progress) {
  // Averaging must precede the removal, or the readings of the dropped duplicates would be lost.
  // Both calls alter the matrices, hence the parameters by value.
  AverageRedundantColVectors(device, measured, 0, ZtAverageData(0), nullptr, nullptr, nullptr, nullptr);
  RemoveRedundantColVectors(device, measured, 0);
  return ColorInterpolationTrafo(device, measured, 0, progress);
}

}  // namespace ztfastinktrafo_detail

ZtFastInkTrafo::ZtFastInkTrafo() = default;

ZtFastInkTrafo::~ZtFastInkTrafo() = default;

unsigned long ZtFastInkTrafo::GetSrcType() const {
  ZtTrafo* full = mFull;
  return full ? full->GetSrcType() : 0;
}

unsigned long ZtFastInkTrafo::GetDstType(unsigned long srcType) const {
  ZtTrafo* full = mFull;
  return full ? full->GetDstType(srcType) : 0;
}

void ZtFastInkTrafo::InitGridSizes(int n, int cmy, int cmyk, int extra, int full) {
  int s3 = cmy, s4 = cmyk, s5 = extra ? extra : 5, sN = full ? full : -1;
  if (n <= 3) s4 = cmy;
  if (n <= 4) sN = s4;
  s3 = ZtLink::GetGridSize(3, s3);
  s4 = ZtLink::GetGridSize(4, s4);
  s5 = ZtLink::GetGridSize(5, s5);
  sN = ZtLink::GetGridSize(n, sN);
  // Tables that Transform does not read for this n shrink to 2 points per axis: CMY up to two
  // channels, CMYK up to three, extra-ink up to four.
  if (n <= 4) {
    if (n <= 2) s3 = 2;
    if (n <= 3) s4 = 2;
    s5 = 2;
  }
  // With three to five channels the smaller tables carry the whole weight, so the full table
  // mainly supplies the types.
  if (n <= 5) sN = 2;
  if (cmyk == 0) s4 = std::min(s4, s3);
  if (full == 0) sN = std::min(sN, s5);
  mDim = n;
  mCMYSize = s3;
  mCMYKSize = s4;
  mExtraSize = s5;
  mFullSize = sN;
}

void ZtFastInkTrafo::Init(ZtTrafo* full, ZtTrafo* cmy, ZtTrafo* cmyk, ZtTrafo* ink4, ZtTrafo* ink5,
                          ZtTrafo* ink6, ZtProgress* progress) {
  using namespace ztfastinktrafo_detail;
  // Emptied first, so that a null full or an exception halfway leaves no table of an earlier
  // transform behind.
  mFull = nullptr;
  mCMY = nullptr;
  mCMYK = nullptr;
  mExtra.Clear();
  if (!full) return;
  const int n = full->GetSrcDim();
  // Sizes chosen through InitGridSizes hold only for the same channel count; another count brings
  // back the automatic ones.
  if (n != mDim) InitGridSizes(n, 0, 0, 0, 0);

  const int extraInks = std::max(0, n - kCMYK);
  // Progress is shared out by grid points: a CMY table of 17 points per axis counts 4913, a CMYK
  // table of 9 counts 6561.
  const double total = Power(mFullSize, n) + Power(mCMYSize, kCMY) +
                       (n > kCMY ? Power(mCMYKSize, kCMYK) : 0) +
                       extraInks * Power(mExtraSize, kExtraTableDim);
  double done = Power(mFullSize, n);
  ZtSubProgress sub(progress, 0, 1);
  sub.SetNextMax(done / total);
  mFull.Set(NewTable(*full, mFullSize, &sub), true);

  ZtSmartPtr<FilterMultiColor> filter;
  ZtSmartPtr<ZtTrafoList> chain;
  chain.Set(new ZtTrafoList, true);
  if (n >= kCMYK) {
    filter.Set(new FilterMultiColor, true);
    filter->SetDim(n);
    chain->AddBack(filter, false);
  }
  chain->AddBack(full, false);
  // The given transform of a reduced ink set, else the full one with the
  // other channels at 0.
  auto source = [&](ZtTrafo* given, int mode) -> ZtTrafo& {
    if (given) return *given;
    // One chain serves all missing transforms, so each table must be sampled before the next call
    // of source changes the mode.
    if (filter) filter->SetMode(mode);
    return *chain;
  };

  done += Power(mCMYSize, kCMY);
  sub.SetNextMax(done / total);
  mCMY.Set(NewTable(source(cmy, 0), mCMYSize, &sub), true);
  if (n > kCMY) {
    done += Power(mCMYKSize, kCMYK);
    sub.SetNextMax(done / total);
    mCMYK.Set(NewTable(source(cmyk, kCMY), mCMYKSize, &sub), true);
  }
  ZtTrafo* const inks[] = {ink4, ink5, ink6};
  for (int i = kCMYK; i < n; ++i) {
    done += Power(mExtraSize, kExtraTableDim);
    sub.SetNextMax(done / total);
    ZtTrafo* given = i - kCMYK < kChartExtraInks ? inks[i - kCMYK] : nullptr;
    ZtSmartPtr<ZtTrafo> table;
    table.Set(NewTable(source(given, i), mExtraSize, &sub), true);
    mExtra.AddBack(table);
  }
}

void ZtFastInkTrafo::Init(const ZtMatrix& src, const ZtMatrix& dst, ZtProgress* progress) {
  using namespace ztfastinktrafo_detail;
  const int n = src.Height();
  ZtSubProgress sub(progress, 0, 1);
  sub.SetNextMax(0.1);
  ZtSmartPtr<ZtTrafo> full, cmy, cmyk, inks[kChartExtraInks];
  full.Set(ColorInterpolationTrafo(src, dst, 0, &sub), true);
  if (n > kCMY) {
    ZtMatrix s(src), d(dst);
    ZtExtractData(s, d, ZtSpace::CMY);
    sub.SetNextMax(0.15);
    cmy.Set(NewReducedModel(s, d, &sub), true);
    if (n > kCMYK) {
      // ZtExtractData has cut s and d to the CMY patches, so each further subset starts again from
      // the whole chart.
      s = src;
      d = dst;
      ZtExtractData(s, d, ZtSpace::CMYK);
      sub.SetNextMax(0.2);
      cmyk.Set(NewReducedModel(s, d, &sub), true);
      for (int i = kCMYK; i < n && i - kCMYK < kChartExtraInks; ++i) {
        // The mask is 0 for the channels the table has and 1 for the rest: with six channels and i
        // = 5, only channel 4 is marked.
        ZtVector mask(n, 0);
        mask.Fill(1, 0, -1);
        for (int c = 0; c < kCMYK; ++c) mask[c] = 0;
        mask[i] = 0;
        s = src;
        d = dst;
        ZtFilterData(s, d, mask);
        // With six channels the two extra inks end at 0.35 and 0.5; sampling takes the remainder.
        sub.SetNextMax(0.2 + 0.3 * (i - kCMY) / (n - kCMYK));
        inks[i - kCMYK].Set(NewReducedModel(s, d, &sub), true);
      }
    } else {
      s = src;
      d = dst;
      sub.SetNextMax(0.2);
      cmyk.Set(NewReducedModel(s, d, &sub), true);
    }
  }
  sub.SetNextMax(1.0);
  Init(full, cmy, cmyk, inks[0], inks[1], inks[2], &sub);
}

ZtVector ZtFastInkTrafo::Table(ZtTrafo* table, const ZtVector& input) const {
  if (!table) ZT_THROW(ZtErr::PtrInvalid);
  return table->Transform(input);
}

ZtVector ZtFastInkTrafo::Transform(const ZtVector& x) {
  using namespace ztfastinktrafo_detail;
  const int n = x.GetDim();
  if (n <= 2) return Table(mFull, x);
  if (n == kCMY) return Table(mCMY, ZtVector(kCMY, ZtSpace::CMY, x[0], x[1], x[2]));
  // Refuses a colour with more extra inks than Init made tables for, before the last loop would
  // index past mExtra.
  if (n - kCMYK > mExtra.GetCount()) ZT_THROW(ZtErr::PtrInvalid);

  // These are the grid steps in percent. With 9 points k1 is 12.5, so black 5 gives a = 0.4: 0.6
  // of the CMY table plus 0.4 of the CMYK table read at black 12.5.
  const double k1 = 100.0 / (mCMYKSize - 1), k2 = 100.0 / (mExtraSize - 1);
  const double a = std::min(x[3] / k1, 1.0);
  double wCMY = 1 - a, wK = a;
  double w[16];
  const int extras = std::min(n - kCMYK, 16);
  for (int j = 0; j < extras; ++j) w[j] = 1;
  for (int j = 0; j < extras; ++j) {
    // Example with k2 = 25 and extra inks at 10 and 50, so b is 0.4 and 2. The first pass scales
    // wCMY and wK by 0.6 and gives w[0] = 0.4, w[1] = 0.6; the second sets wCMY, wK and w[0] to 0.
    const double b = x[kCMYK + j] / k2;
    const double others = b < 1 ? 1 - b : 0;
    wCMY *= others;
    wK *= others;
    for (int o = 0; o < extras; ++o)
      if (o != j) w[o] *= others;
    if (b < 1) w[j] *= b;
  }
  // The remainder is the share in which two or more extra inks meet, 1 - 0.6 = 0.4 in that
  // example.
  double wFull = 1 - wCMY - wK;
  for (int j = 0; j < extras; ++j) wFull -= w[j];

  ZtVector result;
  auto add = [&](double weight, const ZtVector& colour) {
    result = result.GetDim() ? result + colour * weight : colour * weight;
  };
  // A table without weight is skipped before Table can throw, so a colour needs only the tables it
  // draws on.
  if (wCMY > kNoWeight) add(wCMY, Table(mCMY, ZtVector(kCMY, ZtSpace::CMY, x[0], x[1], x[2])));
  if (wK > kNoWeight)
    add(wK, Table(mCMYK, ZtVector(kCMYK, ZtSpace::CMYK, x[0], x[1], x[2], std::max(x[3], k1))));
  if (wFull > kNoWeight) {
    ZtVector blended(x);
    for (int j = 0; j < extras; ++j) blended[kCMYK + j] = (1 - w[j]) / wFull * x[kCMYK + j];
    add(wFull, Table(mFull, blended));
  }
  for (int j = 0; j < extras; ++j) {
    if (!(w[j] > kNoWeight)) continue;
    // Below the first step the table is read at that step, because w[j] already carries the
    // fraction.
    const ZtVector input(kExtraTableDim, ZtColorType::Dim2InkSpace(kExtraTableDim), x[0], x[1], x[2], x[3],
                         std::max(x[kCMYK + j], k2));
    add(w[j], Table(mExtra[j], input));
  }
  return result;
}

// --- FilterMultiColor -------------------------------------------------------

FilterMultiColor::~FilterMultiColor() = default;

int FilterMultiColor::GetSrcDim() const {
  // GetSrcDim, GetSrcType and Transform must split the modes alike.
  if (mMode < 3) return 3;
  return mMode == 3 ? 4 : 5;
}

int FilterMultiColor::GetDstDim(int) const {
  return mDim;
}

unsigned long FilterMultiColor::GetSrcType() const {
  if (mMode < 3) return ZtSpace::CMY;
  return mMode == 3 ? ZtSpace::CMYK : ZtColorType::Dim2InkSpace(5);
}

unsigned long FilterMultiColor::GetDstType(unsigned long) const {
  return ZtColorType::Dim2InkSpace(mDim);
}

ZtVector FilterMultiColor::Transform(const ZtVector& v) {
  ZtVector out(mDim, ZtColorType::Dim2InkSpace(mDim));
  for (int i = 0; i < mDim; ++i) out[i] = 0;
  for (int i = 0; i < 3; ++i) out[i] = v[i];
  if (mMode > 2) out[3] = v[3];
  // The mode is the target channel here and must be below mDim. Mode 5 writes v[4] to channel 5
  // and leaves channel 4 at 0.
  if (mMode > 3) out[mMode] = v[4];
  return out;
}
