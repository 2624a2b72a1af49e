/*
 * Rearranges, compares, searches and reduces colour charts held as matrices with a patch in each
 * column. Much of the code rests on FindNextColVector, which finds the column nearest to a wanted
 * colour and leaves the caller to judge the distance. ZtExtractData and ZtFilterData copy kept
 * columns forward in place and shrink the matrices afterwards, so device and data stay paired. The
 * primary finders reduce their input to a Lab matrix and share one set of role rules, while both
 * corner tools walk the device cube through VisitCorners. The only state kept between calls is the
 * process-wide switch for accepting black.
 */
#include "ZtCharts/ZtColorTools.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>

#include "ZtCharts/ZtGenerateStrips.h"
#include "ZtCharts/ZtSortColors.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtNumericTools.h"
#include "ZtMath/ZtSortVector.h"
#include "ZtMath/ZtStatistic.h"
#include "ZtMath/ZtTrafo.h"

namespace ztcolortools_detail {

// Writes through Value, so the target's storage is made its own first.
void CopyColumn(const ZtMatrix& from, int fromCol, ZtMatrix& to, int toCol) {
  to.Clone();
  // Source and target may be the same matrix, which the filters below use to close gaps. The
  // target needs at least as many rows as the source.
  for (int r = 0; r < from.Height(); ++r) to.Value(r, toCol) = from.Value(r, fromCol);
}

// The chart with column k moved to target[k], in a matrix of `width` zero columns.
ZtMatrix Scatter(const ZtMatrix& chart, int width, int (*target)(int k, int w, int rows), int w, int rows) {
  ZtMatrix result(chart.Height(), width, chart.GetType());
  result.Fill(0);
  // Targets must lie below width and differ from each other. Columns that no patch lands on stay
  // zero.
  for (int k = 0; k < chart.Width(); ++k) CopyColumn(chart, k, result, target(k, w, rows));
  return result;
}

}  // namespace ztcolortools_detail

ZtMatrix ZtReorderMatrix(const ZtMatrix& chart, int& rowLength, int kind) {
  using ztcolortools_detail::Scatter;
  // An empty chart is returned before the kind is checked, and rowLength keeps its value.
  if (chart.Height() < 1 || chart.Width() < 1) return chart;
  if (kind < 0 || kind > 13) ZT_THROW(ZtErr::UndefProc);
  const int n = chart.Width();
  const int w = std::abs(rowLength);
  const bool layout = kind >= 2 && kind <= 7;
  if (layout && w == 0) ZT_THROW(ZtErr::ArgErr);
  // Rounds up, so a partly filled last row counts: 5 patches in rows of 3 give (5 + 2) / 3 = 2
  // rows. The layout kinds then return w * rows = 6 columns, and the padding can end up in the
  // middle of the chart.
  const int rows = layout ? (n + w - 1) / w : 0;
  ZtMatrix result;
  int length = w;
  switch (kind) {
    case 0:
      result = chart;
      break;
    case 1:
      result = Scatter(chart, n, [](int k, int w, int) { return w - 1 - k; }, n, 0);
      break;
    case 2:
      // Transposes rows and columns. With 5 patches, w = 3 and 2 rows, patches 0 to 4 go to
      // columns 0, 2, 4, 1, 3 and column 5 stays zero. The new row length is the old number of
      // rows.
      result = Scatter(chart, w * rows, [](int k, int w, int r) { return (k % w) * r + k / w; }, w, rows);
      length = rows;
      break;
    case 3:
      // A clockwise quarter turn: the first patch goes to the end of the first new row.
      result = Scatter(chart, w * rows, [](int k, int w, int r) { return (k % w) * r + (r - 1 - k / w); }, w, rows);
      length = rows;
      break;
    case 4:
      // A half turn, reversing both the rows and the patches in them, so the row length stays w.
      result = Scatter(
          chart, w * rows, [](int k, int w, int r) { return (r - 1 - k / w) * w + (w - 1 - k % w); }, w, rows);
      break;
    case 5:
      // A counterclockwise quarter turn: the first patch starts the last new row.
      result = Scatter(chart, w * rows, [](int k, int w, int r) { return (w - 1 - k % w) * r + k / w; }, w, rows);
      length = rows;
      break;
    case 6:
      result = Scatter(chart, w * rows, [](int k, int w, int r) { return (r - 1 - k / w) * w + k % w; }, w, rows);
      break;
    case 7:
      result = Scatter(chart, w * rows, [](int k, int w, int) { return (k / w) * w + (w - 1 - k % w); }, w, rows);
      break;
    case 8:
    case 9:
    case 13:
      result = chart;
      ZtSortColorsByChannel(result, chart.GetType(), kind == 8 ? -1 : kind == 9 ? -2 : -3).Sort(false);
      break;
    case 10:
      result = chart;
      ZtRandomizeColors(result, -1).Sort(false);
      break;
    case 11: {
      ZtGenerateStrips strips;
      strips.SetMatrix(chart, w);
      strips.GenerateStrips();
      result = strips.GetMatrix();
      length = strips.GetStripLength();
      break;
    }
    case 12:
      result = chart;
      // Dropping duplicates can leave fewer patches, but the row length stays as given.
      RemoveRedundantColVectors(result, result, 0.00001);
      break;
  }
  // The work above used the absolute length, so the sign is put back here: -3 with 5 patches and
  // kind 2 becomes -2.
  rowLength = rowLength < 0 ? -length : length;
  return result;
}

void ZtReorderColors(ZtMatrix& device, ZtMatrix& data, const ZtMatrix& reference, double tolerance) {
  // The used marks go on a working copy, so a failure leaves the caller's
  // matrices as they were.
  ZtMatrix work(device);
  ZtMatrix result(data.Height(), reference.Width(), data.GetType());
  result.Fill(0);
  for (int i = 0; i < reference.Width(); ++i) {
    const ZtVector wanted = reference.GetColVector(i);
    double d = 0;
    // Takes the nearest remaining patch, reference by reference in column order, so an earlier
    // reference colour has first choice.
    const int k = FindNextColVector(work, wanted, &d);
    if (k >= 0 && d <= tolerance) {
      ztcolortools_detail::CopyColumn(data, k, result, i);
      // Moves the used patch so far away that a later search cannot find it within an ordinary
      // tolerance. Each device patch thus serves one reference colour directly.
      work(0, k) = DBL_MAX;
      continue;
    }
    // With no unused patch near enough, an exactly equal earlier reference colour lends its data.
    // Its column in result is already filled because first is below i.
    int first = -1;
    for (int j = 0; j < i && first < 0; ++j) {
      if (reference.GetColVector(j) == wanted) first = j;
    }
    if (first < 0) ZT_THROW(ZtErr::ArgErr);
    ztcolortools_detail::CopyColumn(result, first, result, i);
  }
  // The caller's matrices are replaced only after each reference colour has found its data, since
  // the throw above leaves the loop early.
  device = reference;
  data = std::move(result);
}

double ZtCompareCharts(const ZtMatrix& a, const ZtMatrix& b, double tolerance) {
  ZtMatrix wide = a.Width() > b.Width() ? a : b;
  ZtMatrix narrow = a.Width() > b.Width() ? b : a;
  const int rows = std::min(wide.Height(), narrow.Height());
  // Both matrices are cut to the smaller row count so that the columns can be compared channel by
  // channel.
  if (wide.Height() != rows) wide.SetSize(rows, wide.Width());
  if (narrow.Height() != rows) narrow.SetSize(rows, narrow.Width());
  const int n = narrow.Width();
  if (n < 1) return 0;
  int found = 0;
  for (int c = 0; c < n; ++c) {
    double d = 0;
    // Columns of the wide matrix are not marked as used, so several narrow columns may match the
    // same one. Three hits among four columns give 0.75.
    if (FindNextColVector(wide, narrow.GetColVector(c), &d) >= 0 && d <= tolerance) ++found;
  }
  return static_cast<double>(found) / n;
}

namespace ztcolortools_detail {

ZtVector NormalisedGray(const ZtMatrix& m, bool shuffle) {
  ZtMatrix gray = ZtColorConversionMatrix(ZtSpace::GRAY, m);
  if (shuffle) ZtRandomizeColors(gray, 42).Sort(false);
  ZtVector g = gray.GetRowVector(0);
  // Shifts and scales the profile to 0 .. 1. A constant profile has a maximum of 0 after the shift
  // and stays zero, avoiding a division by 0.
  g -= g.Min();
  const double top = g.Max();
  if (top > 0) g /= top;
  return g;
}

// The share of the Lab path of a that b walks in the same direction.
double StepFactor(const ZtMatrix& a, const ZtMatrix& b) {
  const ZtMatrix la = ZtColorConversionMatrix(ZtSpace::Lab, a);
  const ZtMatrix lb = ZtColorConversionMatrix(ZtSpace::Lab, b);
  double s = 0, t = 0;
  for (int i = 1; i < la.Width(); ++i) {
    const ZtVector da = la.GetColVector(i - 1) - la.GetColVector(i);
    const ZtVector db = lb.GetColVector(i - 1) - lb.GetColVector(i);
    const double step = da.Length();
    // The sign of the dot product tells whether both steps point the same way, and the length of
    // a's step is the weight. A step where b stands still has product 0 and counts as agreeing. If
    // a has steps of 10, 10 and 5 and b reverses the last, the result is (20 - 5) / 25 = 0.6.
    s += da * db >= 0 ? step : -step;
    t += step;
  }
  s = std::max(s, 0.0);
  // When a does not move at all, t is 0 and so is the result.
  return t > 0 ? s / t : s;
}

}  // namespace ztcolortools_detail

double ZtCompareColors(const ZtMatrix& a, const ZtMatrix& b, bool shuffle) {
  using namespace ztcolortools_detail;
  if (a.Width() != b.Width() || !ZtColorType::IsColorSpace(a.GetType()) || !ZtColorType::IsColorSpace(b.GetType()))
    return 0;
  // The absolute value lets an inverted lightness profile correlate as well as an equal one. The
  // direction of change is judged separately by StepFactor.
  const double r = std::clamp(std::fabs(ZtEmpiricCorrelation(NormalisedGray(a, shuffle), NormalisedGray(b, shuffle))),
                              0.0, 1.0);
  // Equals 1 - (1 - r)^2, which lifts middling correlations and keeps 0 and 1 fixed: r = 0.5 gives
  // 0.75 and r = 0.9 gives 0.99.
  const double gray = 2 * r - r * r;
  // A single patch has no steps, so the lightness factor stands alone.
  const double step = a.Width() > 1 ? StepFactor(a, b) : 1.0;
  return gray * step;
}

namespace ztcolortools_detail {

// Relaxed access is enough because the flag does not publish other data; threads only need to read
// a whole value.
std::atomic<bool> gExtraBlackAcceptance{false};

double Chroma(const ZtMatrix& lab, int column) {
  ZtVector colour = lab.GetColVector(column);
  // The column is declared Lab whatever type the matrix carries, so callers must pass Lab values.
  colour.SetType(ZtSpace::Lab);
  return ZtColorConversion(ZtSpace::LCh, colour)[1];
}

}  // namespace ztcolortools_detail

void ZtSetExtraBlackAcceptance(bool on) {
  ztcolortools_detail::gExtraBlackAcceptance.store(on, std::memory_order_relaxed);
}

bool ZtGetExtraBlackAcceptance() {
  return ztcolortools_detail::gExtraBlackAcceptance.load(std::memory_order_relaxed);
}

// Each role takes the column nearest to a fixed Lab colour, then has to pass a chroma test. The
// three inks need a chroma above 15, which keeps near-gray patches out of those roles.
void GetPrimaries(const ZtMatrix& lab, int& cyan, int& magenta, int& yellow, int& black) {
  using ztcolortools_detail::Chroma;
  if (lab.Width() < 1) ZT_THROW(ZtErr::IndexError);
  const ZtVector references[3] = {ZtVector(3, ZtSpace::Lab, 60, -80, -80), ZtVector(3, ZtSpace::Lab, 60, 80, 20),
                                  ZtVector(3, ZtSpace::Lab, 80, -30, 80)};
  int* roles[3] = {&cyan, &magenta, &yellow};
  double chromaSum = 0;
  for (int i = 0; i < 3; ++i) {
    const int k = FindNextColVector(lab, references[i], nullptr);
    const double chroma = Chroma(lab, k);
    // The sum includes the chroma of candidates that were rejected for their role.
    chromaSum += chroma;
    *roles[i] = chroma > 15 ? k : -1;
  }
  const int k = FindNextColVector(lab, ZtVector(3, ZtSpace::Lab, 10, 0, 0), nullptr);
  const double chroma = Chroma(lab, k);
  const bool dark = lab.Value(0, k) < 10;
  // With ink chromas of 50, 70 and 90 the limit is 0.2 * 210 = 42, so a black candidate of chroma
  // 30 passes only while the switch is on, unless its lightness is below 10.
  const bool extra = ZtGetExtraBlackAcceptance() && chroma < 0.2 * chromaSum;
  black = chroma < 15 || dark || extra ? k : -1;
  // A column can play one role only. Conflicts are settled in the order cyan, magenta, yellow,
  // black, and the later role gives way with -1.
  if (magenta == cyan) magenta = -1;
  if (yellow == cyan || yellow == magenta) yellow = -1;
  if (black == cyan || black == magenta || black == yellow) black = -1;
}

void GetPrimaries(ZtTrafo& trafo, int& cyan, int& magenta, int& yellow, int& black) {
  const int n = trafo.GetSrcDim();
  const unsigned long type = trafo.GetSrcType();
  ZtMatrix lab(3, n, ZtSpace::Lab);
  // Column i holds the colour of channel i's primary, so the column numbers found by the Lab
  // overload are channel numbers.
  for (int i = 0; i < n; ++i) lab.SetColVector(i, ZtColorConversion(ZtSpace::Lab, trafo.Transform(GetPrimaryColor(type, i))));
  GetPrimaries(lab, cyan, magenta, yellow, black);
}

void GetPrimaries(const ZtMatrix& device, const ZtMatrix& measured, int& cyan, int& magenta, int& yellow,
                  int& black) {
  const int n = device.Height();
  const unsigned long type = device.GetType();
  ZtMatrix lab(3, n, ZtSpace::Lab);
  for (int i = 0; i < n; ++i) {
    // The nearest patch is taken without a distance limit, so a chart lacking an exact solid is
    // judged by its closest patch. The chart must have at least one patch.
    const int k = FindNextColVector(device, GetPrimaryColor(type, i), nullptr);
    lab.SetColVector(i, ZtColorConversion(ZtSpace::Lab, measured.GetColVector(k)));
  }
  GetPrimaries(lab, cyan, magenta, yellow, black);
}

ZtArray<int> ZtGetPrimaryPatches(const ZtMatrix& m, int channel, bool unique) {
  ZtArray<int> ramp;
  ZtArray<double> values;
  for (int c = 0; c < m.Width(); ++c) {
    ZtVector others = m.GetColVector(c);
    const double value = others[channel];
    // Clearing the examined channel leaves only the others to test. A patch with all channels 0
    // therefore belongs to the ramp of every channel, with value 0.
    others[channel] = 0;
    if (others.AbsMax() != 0) continue;
    int at = values.GetCount();
    bool seen = false;
    for (int i = 0; i < values.GetCount(); ++i) {
      seen = seen || values[i] == value;
      // Inserting before the first larger value keeps the list ascending and equal values in
      // column order: a second 50 in 0, 50, 100 goes to position 2. Stopping here cannot miss an
      // equal value, since those come earlier.
      if (values[i] > value) {
        at = i;
        break;
      }
    }
    if (unique && seen) continue;
    ramp.Insert(at, c);
    values.Insert(at, value);
  }
  return ramp;
}

ZtArray<int> ZtGetGradationPatches(const ZtMatrix& m, const ZtVector& from, const ZtVector& to) {
  ZtArray<int> result;
  const ZtVector span = to - from;
  const double q = span * span;
  // Equal ends give no direction to project on, and q would be a zero divisor below.
  if (!(q > 0)) return result;
  for (int c = 0; c < m.Width(); ++c) {
    const ZtVector colour = m.GetColVector(c);
    // The position of the colour's projection on the line, 0 at from and 1 at to. The point at t
    // is then rebuilt and its distance to the colour decides.
    const double t = ((colour - from) * span) / q;
    if (t < 0 || t > 1) continue;
    if (colour.Distance(to * t + from * (1 - t)) <= 0.01) result.Insert(result.GetCount(), c);
  }
  return result;
}

ZtMatrix ZtGetGradation(const ZtMatrix& device, const ZtMatrix& measured, const ZtVector& from, const ZtVector& to) {
  double da = 0, db = 0;
  const int a = FindNextColVector(device, from, &da);
  const int b = FindNextColVector(device, to, &db);
  if (a < 0 || b < 0 || da > 0.01 || db > 0.01 || a == b) return ZtMatrix();
  const ZtVector deviceA = device.GetColVector(a), deviceB = device.GetColVector(b);
  const ZtVector measuredA = measured.GetColVector(a), measuredB = measured.GetColVector(b);
  const ZtArray<int> patches = ZtGetGradationPatches(device, from, to);
  const int n = patches.GetCount();
  ZtVector x(n), y(n);
  // Places a patch by its distances to both ends: 30 and 70 give 0.3. The measured path may thus
  // be curved and still run from 0 at one end to 1 at the other. If both distances are 0 the
  // position is 0.
  auto ratio = [](double near, double far) { return near + far > 0 ? near / (near + far) : 0.0; };
  for (int i = 0; i < n; ++i) {
    const ZtVector dk = device.GetColVector(patches[i]), mk = measured.GetColVector(patches[i]);
    x[i] = ratio(dk.Distance(deviceA), dk.Distance(deviceB));
    y[i] = ratio(mk.Distance(measuredA), mk.Distance(measuredB));
  }
  // The pairs are sorted by device position, and y has to move along with x to stay matched.
  ZtSortRefVector(x, y).Sort();
  ZtMatrix result(2, n);
  result.SetRowVector(0, x);
  result.SetRowVector(1, y);
  return result;
}

namespace ztcolortools_detail {

bool ChannelsEmpty(const ZtMatrix& m, int column, int from, int to, int skip = -1) {
  for (int r = from; r < to; ++r) {
    if (r != skip && std::fabs(m.Value(r, column)) > 0.01) return false;
  }
  return true;
}

bool Neutral(const ZtMatrix& m, int column) {
  const ZtVector colour = m.GetColVector(column);
  return colour.Max() - colour.Min() <= 0.01;
}

}  // namespace ztcolortools_detail

void ZtExtractData(ZtMatrix& device, ZtMatrix& data, unsigned long target) {
  using namespace ztcolortools_detail;
  const unsigned long type = device.GetType();
  if (type == target) return;
  const int h = device.Height();
  const int k = ZtColorType::GetDim(target);
  if (k >= h) ZT_THROW(ZtErr::ArgErr);
  const bool inks = ZtColorType::IsInkSpace(type) && ZtColorType::IsInkSpace(target);
  const bool rgbToGray = target == ZtSpace::GRAY && type == ZtSpace::RGB;
  if (!inks && !rgbToGray) ZT_THROW(ZtErr::ArgErr);
  if (data.Width() != device.Width()) ZT_THROW(ZtErr::ArgErr);
  const int n = device.Width();
  const bool toGray = target == ZtSpace::GRAY;
  const bool neutralGray = toGray && (type == ZtSpace::RGB || type == ZtSpace::CMY);
  const bool blackGray = toGray && !neutralGray;
  // Picks the patches that survive: neutral ones for gray from RGB or CMY, those with nothing but
  // channel 3 for gray from other inks, and otherwise those whose channels from k upwards are
  // empty. The last case keeps the leading k channels as the target's.
  auto keep = [&](int c) {
    if (neutralGray) return Neutral(device, c);
    if (blackGray) return ChannelsEmpty(device, c, 0, h, 3);
    return ChannelsEmpty(device, c, k, h);
  };
  // A black-only patch of a type without a fourth channel has no gray value
  // to read: refuse before any patch moves.
  if (blackGray && h < 4) {
    for (int c = 0; c < n; ++c) {
      if (keep(c)) ZT_THROW(ZtErr::IndexError);
    }
  }
  int kept = 0;
  for (int c = 0; c < n; ++c) {
    if (!keep(c)) continue;
    // Because kept never exceeds c, a copy only overwrites columns already examined. If columns 0,
    // 2 and 5 survive, they end up as 0, 1 and 2.
    CopyColumn(device, c, device, kept);
    CopyColumn(data, c, data, kept);
    if (neutralGray) {
      device(0, kept) = ZtColorConversion(ZtSpace::GRAY, device.GetColVector(kept))[0];
    } else if (blackGray) {
      device(0, kept) = device(3, kept);
    }
    ++kept;
  }
  // The type may change only after the loop, because the gray conversion reads columns still in
  // the source type.
  device.SetType(target);
  device.SetSize(k, kept);
  data.SetSize(data.Height(), kept);
}

void ZtFilterData(ZtMatrix& device, ZtMatrix& data, const ZtVector& weights) {
  using ztcolortools_detail::CopyColumn;
  int kept = 0;
  for (int c = 0; c < device.Width(); ++c) {
    // weights needs one entry per device channel. Weights (0, 0, 0, 1) on a CMYK chart keep the
    // patches without black, and the rows loop below then drops the black channel.
    if (weights * device.GetColVector(c) != 0) continue;
    CopyColumn(device, c, device, kept);
    CopyColumn(data, c, data, kept);
    ++kept;
  }
  device.SetSize(device.Height(), kept);
  data.SetSize(data.Height(), kept);
  int rows = 0;
  device.Clone();
  for (int r = 0; r < device.Height(); ++r) {
    if (weights[r] != 0) continue;
    // Rows move upwards in the same way as the columns did; rows never exceeds r, so no unread row
    // is overwritten.
    for (int c = 0; c < kept; ++c) device.Value(rows, c) = device.Value(r, c);
    ++rows;
  }
  device.SetSize(rows, kept);
  device.SetType(ZtColorType::Dim2InkSpace(rows));
}

void ZtCountChartColors(const ZtMatrix& device, int& single, int& surface, int& interior) {
  // The range of channel 0 is applied to all channels.
  const double lo = ZtColorType::GetMinValue(device.GetType(), 0);
  const double hi = ZtColorType::GetMaxValue(device.GetType(), 0);
  single = surface = interior = 0;
  const int h = device.Height();
  for (int c = 0; c < device.Width(); ++c) {
    int atMin = 0, atMax = 0;
    for (int r = 0; r < h; ++r) {
      const double v = device.Value(r, c);
      atMin += std::fabs(v - lo) < 0.01;
      atMax += std::fabs(hi - v) < 0.01;
    }
    // One channel off its minimum makes a single-channel patch, so a patch with all channels at
    // minimum is not counted. In three channels of 0 .. 100, (50, 0, 0) counts as single and
    // surface, (50, 50, 0) as surface and (50, 50, 50) as interior. Surface and interior add up to
    // the number of patches.
    if (atMin == h - 1) ++single;
    if (atMin > 0 || atMax > 0) {
      ++surface;
    } else {
      ++interior;
    }
  }
}

namespace ztcolortools_detail {

// Calls found(corner, patch, distance) for every corner of the device cube in
// corner order (channel 0 most significant) until it answers false.
int CornerDim(const ZtMatrix& device) {
  const int d = ZtColorType::GetDim(device.GetType());
  // The number of corners doubles with each channel, so this caps a walk at 2^15 = 32768
  // nearest-patch searches.
  if (d > 15) ZT_THROW(ZtErr::ArgErr);
  return d;
}

template <class Found>
void VisitCorners(const ZtMatrix& device, Found found) {
  const unsigned long type = device.GetType();
  const int d = CornerDim(device);
  const ZtVector lo = GetMinColor(type), range = GetMaxColor(type) - lo;
  for (long c = 0; c < (1L << d); ++c) {
    // The binary digits of c choose minimum or maximum per channel: with three channels, c = 4
    // gives the maximum in channel 0 and the minimum in the other two.
    const ZtVector corner = lo + MulElems(ZtGetGridVector(c, d, 2), range);
    double dist = 0;
    const int patch = FindNextColVector(device, corner, &dist);
    if (!found(patch, dist)) return;
  }
}

}  // namespace ztcolortools_detail

bool HasColorCorners(ZtMatrix& device) {
  // Checked before the empty test so that too many channels are refused for a chart without
  // patches too.
  ztcolortools_detail::CornerDim(device);
  bool all = device.Width() > 0;
  if (!all) return false;
  ztcolortools_detail::VisitCorners(device, [&](int patch, double dist) {
    all = patch >= 0 && dist < 0.1;
    // Returning the verdict ends the walk at the first corner without a patch.
    return all;
  });
  return all;
}

void ExtractColorCorners(ZtMatrix& device, ZtMatrix& data) {
  using ztcolortools_detail::CopyColumn;
  ztcolortools_detail::CornerDim(device);
  // The result is built in separate matrices because corner order need not follow column order,
  // and copying in place could overwrite patches still to be read.
  ZtMatrix cornerDevice(device.Height(), 0, device.GetType());
  ZtMatrix cornerData(data.Height(), 0, data.GetType());
  if (device.Width() > 0) {
    ZtArray<int> patches;
    ztcolortools_detail::VisitCorners(device, [&](int patch, double dist) {
      if (patch >= 0 && dist <= 0.1) patches.Insert(patches.GetCount(), patch);
      // A corner without a near patch is skipped and the walk goes on, so the result may hold
      // fewer patches than there are corners.
      return true;
    });
    cornerDevice.SetSize(device.Height(), patches.GetCount());
    cornerData.SetSize(data.Height(), patches.GetCount());
    for (int i = 0; i < patches.GetCount(); ++i) {
      CopyColumn(device, patches[i], cornerDevice, i);
      CopyColumn(data, patches[i], cornerData, i);
    }
  }
  device = std::move(cornerDevice);
  data = std::move(cornerData);
}
