/*
 * Turns a chart into strips laid end to end. SetMatrix must come first, as it stores the chart and
 * fixes the strip length. GenerateStrips sorts the colours by lightness, deals them out to the
 * strips, passes each strip through the virtual GenerateOneStrip and joins the results before it
 * replaces the chart.
 */
#include "ZtCharts/ZtGenerateStrips.h"

#include <algorithm>
#include <cmath>

#include "ZtCharts/ZtSortColors.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"

ZtGenerateStrips::~ZtGenerateStrips() = default;

void ZtGenerateStrips::SetMatrix(const ZtMatrix& chart, int stripLength) {
  mChart = chart;
  mStripLength = stripLength >= 1 ? stripLength : static_cast<int>(std::sqrt(static_cast<double>(chart.Width())));
}

namespace ztgeneratestrips_detail {

ZtMatrix SortedByLightness(const ZtMatrix& m) {
  ZtMatrix sorted(m);
  ZtSortColorsByChannel(sorted, ZtSpace::Lab, 0).Sort(false);
  return sorted;
}

void SwapColumns(ZtMatrix& m, int a, int b) {
  m.Clone();
  for (int r = 0; r < m.Height(); ++r) std::swap(m.Value(r, a), m.Value(r, b));
}

}  // namespace ztgeneratestrips_detail

void ZtGenerateStrips::GenerateStrips() {
  using namespace ztgeneratestrips_detail;
  const int n = mChart.Width();
  const int length = mStripLength;
  // The length test comes first because a zero length, as an empty chart can give, would divide by
  // zero.
  if (length < 1 || n % length != 0) ZT_THROW(ZtErr::ArgErr);
  const ZtMatrix sorted = SortedByLightness(mChart);
  const int strips = n / length;
  ZtMatrix result(mChart.Height(), n, mChart.GetType());
  for (int k = 0; k < strips; ++k) {
    ZtMatrix strip(mChart.Height(), length, mChart.GetType());
    // With 12 colours and length 4 there are 3 strips, and strip 1 takes sorted columns 1, 4, 7
    // and 10.
    for (int i = 0; i < length; ++i) strip.SetColVector(i, sorted.GetColVector(k + i * strips));
    const ZtMatrix ordered = GenerateOneStrip(strip, k);
    for (int i = 0; i < length; ++i) result.SetColVector(k * length + i, ordered.GetColVector(i));
  }
  mChart = std::move(result);
}

ZtMatrix ZtGenerateStrips::GenerateOneStrip(const ZtMatrix& strip, int) {
  using namespace ztgeneratestrips_detail;
  const int m = strip.Width();
  const ZtMatrix sorted = SortedByLightness(strip);
  ZtMatrix out(strip.Height(), m, strip.GetType());
  if (m < 1) return out;
  // Interleave the lighter colours at every third position so that
  // neighbours start far apart in lightness; the darkest closes the strip.
  int next = 1;
  for (int start = 0; start < 3; ++start) {
    // Seven colours, numbered from the darkest, end up as 1, 3, 5, 2, 4, 6, 0.
    for (int pos = start; pos <= m - 2 && next < m; pos += 3) out.SetColVector(pos, sorted.GetColVector(next++));
  }
  out.SetColVector(m - 1, sorted.GetColVector(0));

  const ZtColorDifference delta(kZtDeltaSort);
  auto d = [&](int a, int b) { return delta.Delta(out.GetColVector(a), out.GetColVector(b)); };
  for (int round = 0; round < m; ++round) {
    for (int p = 0; p + 3 < m; ++p) {
      // The test weighs just the two outer differences, before and after the swap. The first and
      // last columns are never moved.
      if (std::min(d(p, p + 2), d(p + 1, p + 3)) > std::min(d(p, p + 1), d(p + 2, p + 3))) SwapColumns(out, p + 1, p + 2);
    }
    for (int p = 0; p + 4 < m; ++p) {
      // The same for two patches on either side of a middle one, which stays in place.
      if (std::min(d(p, p + 3), d(p + 1, p + 4)) > std::min(d(p, p + 1), d(p + 3, p + 4))) SwapColumns(out, p + 1, p + 3);
    }
  }
  return out;
}
