/*
 * Turns colours, curves and measurements into plot scripts, returned as text with one short
 * command per line. Each function collects its lines in a ScriptText of its own, so calls share no
 * state here. Patch and curve colours go through LimitedRGB before they are printed, while
 * positions are scaled to the range of the plot. The two CMYK and a*b* plots begin with a common
 * header and return just their frame when there is nothing to plot. Line order matters, as a
 * setting applies to what is drawn after it.
 */
#include "ZtCharts/ZtAppGraphTools.h"

#include <cmath>
#include <memory>

#include "ZtCharts/ZtColorChart.h"
#include "ZtCharts/ZtSortColors.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"

namespace {

// The shuffle of the black-against-CMY plot repeats from call to call.
constexpr long kKtoCMYSeed = 1;
constexpr int kCurveSteps = 100;

class ScriptText {
 public:
  void Add(const std::string& line) { mText += line; }
  ZtString Text() const { return ZtString(mText.c_str()); }

 private:
  std::string mText;
};

// A conversion may leave 0..255 for colours RGB cannot show, so the result is limited before
// callers print it.
ZtVector LimitedRGB(const ZtVector& colour) {
  ZtVector rgb = ZtColorConversion(ZtSpace::RGB, colour);
  rgb.Limit(0, 255);
  return rgb;
}

void AddHeader(ScriptText& script, const char* window, const char* gridRange) {
  script.Add("o 255\n");
  script.Add("bc 242 242 242\n");
  script.Add(ZtFormat("r %s\n", window));
  script.Add(ZtFormat("grid on\ngridrange %s\n", gridRange));
  script.Add("clear\n");
}

// Lets a unique_ptr release the list through its own Delete(), also when an exception ends the
// drawing early.
struct OwnedTrafo {
  void operator()(ZtTrafoList* trafo) const { trafo->Delete(); }
};

}  // namespace

ZtString ZtAppGraphTools::DrawColors(const ZtMatrix& colours, int stripSize) {
  ScriptText script;
  const int n = colours.Width();
  int a = 0, b = 0;
  ZtColorChart::GetSize(a, b, n, stripSize);
  const int extent = a > b ? a : b;
  // The longer side sets the scale, so cells stay square and the grid fits the unit square: 10 by
  // 4 cells give 0.1. With no cells the scale is 1, which avoids a division by zero.
  const double s = extent > 0 ? 1.0 / extent : 1.0;
  for (int i = 0; i < n; ++i) {
    int p = 0, q = 0;
    ZtColorChart::GetPos(p, q, i, n, stripSize);
    const ZtVector rgb = LimitedRGB(colours.GetColVector(i));
    script.Add(ZtFormat("c %d %d %d\n", static_cast<int>(rgb[0]), static_cast<int>(rgb[1]),
                        static_cast<int>(rgb[2])));
    // q counts down from the top edge at 1: with s = 0.25, q = 1 covers 0.5 to 0.75.
    script.Add(ZtFormat("f %f %f %f %f\n", p * s, 1 - q * s - s, p * s + s, 1 - q * s));
  }
  return script.Text();
}

ZtString ZtAppGraphTools::DrawLinearizationGraph(ZtColorLinearization& linearization, int steps) {
  // One step would divide zero by zero for every point of the curve.
  if (steps < 2) ZT_THROW(ZtErr::ArgErr);
  const int n = linearization.GetDim();
  const unsigned long type = linearization.GetSrcType();
  const std::string name = ZtColorType::GetName(type).c_str();
  const ZtVector lo = GetMinColor(type);
  const ZtVector hi = GetMaxColor(type);
  // The labels show the lowest and highest limits over all channels, whereas each curve below is
  // scaled by its own channel's limits.
  const int low = static_cast<int>(lo.Min());
  const int high = static_cast<int>(hi.Max());
  ScriptText script;
  script.Add("bc 242 242 242\n");
  script.Add("r -10 -10 101 101\n");
  script.Add("gridrange 0 0 100 100\n");
  script.Add("clear\n");
  script.Add("al 0 4\n");
  script.Add(ZtFormat("t %d 0 -1\n", low));
  script.Add("al 2 4\n");
  script.Add(ZtFormat("t (%s) 50 -1\n", name.c_str()));
  script.Add("al 1 4\n");
  script.Add(ZtFormat("t %d 99 -1\n", high));
  script.Add("al 1 3\n");
  script.Add(ZtFormat("t %d -1 1\n", low));
  script.Add("al 1 2\n");
  script.Add(ZtFormat("t (%s) -1 50\n", name.c_str()));
  script.Add("al 1 4\n");
  script.Add(ZtFormat("t %d -1 99\n", high));
  script.Add("al 0 3\n");
  for (int i = 0; i < n; ++i) {
    const ZtVector rgb = LimitedRGB(GetPrimaryColor(type, i));
    script.Add(ZtFormat("c %3.0f %3.0f %3.0f\n", rgb[0], rgb[1], rgb[2]));
    const double range = hi[i] - lo[i];
    const ZtVector start = linearization.Transform(lo);
    script.Add(ZtFormat("m %d %5.1f\n", 0, 100 * (start[i] - lo[i]) / range));
    for (int j = 0; j < steps; ++j) {
      // All channels rise together from minimum to maximum, and pass i plots channel i of the
      // result. Dividing by steps - 1 makes the last point the maximum: with 11 steps, j = 5 is
      // the middle.
      ZtVector x = lo + (hi - lo) * (static_cast<double>(j) / (steps - 1));
      x.SetType(type);
      const ZtVector y = linearization.Transform(x);
      script.Add(ZtFormat("l %.1f %.1f\n", 100 * (x[i] - lo[i]) / range, 100 * (y[i] - lo[i]) / range));
    }
  }
  return script.Text();
}

ZtString ZtAppGraphTools::DrawArrow(double x0, double y0, double x1, double y1, double startHead,
                                    double endHead) {
  ScriptText script;
  const auto move = [&script](double x, double y) { script.Add(ZtFormat("m %f %f\n", x, y)); };
  const auto line = [&script](double x, double y) { script.Add(ZtFormat("l %f %f\n", x, y)); };
  move(x0, y0);
  line(x1, y1);
  // Coinciding ends have no direction, and the divisions by the length below would fail.
  if ((startHead == 0 && endHead == 0) || (x0 == x1 && y0 == y1)) return script.Text();
  const double length = std::hypot(x1 - x0, y1 - y0);
  // The unit normal of the shaft scaled by a head size.
  const auto normalX = [&](double s) { return s / length * (y0 - y1); };
  const auto normalY = [&](double s) { return s / length * (x1 - x0); };
  // Draws two strokes from the tip to the points s to either side of the base, which callers place
  // s back along the shaft. An arrow from (0, 0) to (10, 0) with an end head of 2 has its base at
  // (8, 0) and strokes to (8, 2) and (8, -2).
  const auto barbs = [&](double tipX, double tipY, double baseX, double baseY, double s) {
    move(tipX, tipY);
    line(baseX + normalX(s), baseY + normalY(s));
    move(tipX, tipY);
    line(baseX - normalX(s), baseY - normalY(s));
  };
  if (startHead != 0) {
    const double a = startHead;
    barbs(x0, y0, ((length - a) * x0 + a * x1) / length, ((length - a) * y0 + a * y1) / length, a);
  }
  if (endHead != 0) {
    const double b = endHead;
    barbs(x1, y1, (b * x0 + (length - b) * x1) / length, (b * y0 + (length - b) * y1) / length, b);
  }
  // Ends at the arrow's end point, as the early return does, so a line appended by the caller
  // continues from there.
  move(x1, y1);
  return script.Text();
}

ZtString ZtAppGraphTools::DrawCurve(const ZtVector& x, const ZtVector& y, long /*unused*/) {
  ScriptText script;
  const int n = x.GetDim();
  // A curve needs two points; a single one is only marked below.
  if (n > 1) {
    ZtCurveLinearization curve;
    // One more than the steps, as both ends count: k runs from 0 to 100 and u from 0 to 1.
    curve.CalcSmoothCurve(x, y, 0, kCurveSteps + 1);
    script.Add("o 255\n");
    for (int k = 0; k <= kCurveSteps; ++k) {
      const double u = 0.01 * k;
      script.Add(ZtFormat(k == 0 ? "m %.1f %.1f\n" : "l %.1f %.1f\n", 100 * u, 100 * curve.Linearize(u)));
    }
  }
  script.Add("o 128\n");
  script.Add("ps 3\n");
  for (int i = 0; i < n; ++i) script.Add(ZtFormat("p %.1f %.1f\n", 100 * x[i], 100 * y[i]));
  script.Add("o 255\n");
  return script.Text();
}

ZtString ZtAppGraphTools::DrawKtoCMYGraph(const ZtMatrix& cmyk) {
  ScriptText script;
  AddHeader(script, "-20 -10 105 105", "0 0 100 100");
  script.Add("t K 49 -9\n");
  script.Add("t 0% 0 -9\n");
  script.Add("t 100% 95 -9\n");
  script.Add("t TAC(CMY) -19 49\n");
  script.Add("t 0% -19 0\n");
  script.Add("t 300% -19 98\n");
  // The fourth channel is read as black below, so fewer than four rows give only the axes.
  if (cmyk.Width() < 1 || cmyk.Height() <= 3) return script.Text();
  ZtMatrix colours = cmyk;
  // The call takes a pair of matrices; this copy only fills the second place and is not read
  // afterwards.
  ZtMatrix partner = cmyk;
  RemoveRedundantColVectors(colours, partner, 0);
  ZtRandomizeColors(colours, kKtoCMYSeed).Sort(false);
  script.Add("o 128\n");
  script.Add("ps 4\n");
  for (int c = 0; c < colours.Width(); ++c) {
    ZtVector v = colours.GetColVector(c);
    // Patches with a noticeable fifth or further ink are left out.
    if (v.GetDim() > 4 && v.Max(4) > 0.1) continue;
    const double k = v[3];
    // The mean stands for the sum on an axis labelled up to 300%: 60, 30 and 30 give 40, the
    // height of 120%.
    const double m = (v[0] + v[1] + v[2]) / 3;
    // Halved after k is taken, so only the drawn colour gets lighter: a patch with 80 black stays
    // at 80 but is coloured as if it had 40.
    v[3] /= 2;
    const ZtVector rgb = LimitedRGB(v);
    script.Add(ZtFormat("c %d %d %d\n", static_cast<int>(rgb[0]), static_cast<int>(rgb[1]),
                        static_cast<int>(rgb[2])));
    script.Add(ZtFormat("p %f %f\n", k, m));
  }
  return script.Text();
}

ZtString ZtAppGraphTools::DrawSpiderGraph(const ZtMatrix& device, const ZtMatrix& measured) {
  ScriptText script;
  AddHeader(script, "-140 -130 121 121", "-120 -120 120 120");
  if (device.Width() < 1 || measured.Width() < 1) return script.Text();
  // Pairs of unequal length make no model.
  if (device.Width() != measured.Width()) ZT_THROW(ZtErr::PtrInvalid);
  std::unique_ptr<ZtTrafoList, OwnedTrafo> model(ColorInterpolationTrafo(device, measured, 0, nullptr));
  if (!model) ZT_THROW(ZtErr::PtrInvalid);
  const unsigned long source = model->GetSrcType();
  const bool inks = ZtColorType::IsInkSpace(device.GetType());
  // These saturations are used twice: for the rings drawn from the model and for choosing which
  // measured patches are marked.
  const int levels[4] = {inks ? 20 : 25, inks ? 40 : 50, inks ? 70 : 75, 100};
  // a*, b* of an HSV colour through the model.
  const auto ab = [&](double hue, double saturation) {
    // Value stays at 100, so hue and saturation alone move the point. The colour goes to the
    // model's source space, through the model and then to Lab.
    const ZtVector hsv(3, ZtSpace::HSV, hue, saturation, 100);
    const ZtVector lab = ZtColorConversion(ZtSpace::Lab, model->Transform(ZtColorConversion(source, hsv)));
    return std::pair<double, double>(lab[1], lab[2]);
  };
  const auto path = [&script](int i, std::pair<double, double> p) {
    script.Add(ZtFormat("%s %f %f\n", i == 0 ? "m" : "l", p.first, p.second));
  };
  script.Add("clip -120 -120 121 121\n");
  script.Add("c 150 112 75\n");
  for (int hue = 0; hue < 360; hue += 60) {
    for (int i = 0; i < 12; ++i) path(i, ab(hue, 10 * i));
  }
  script.Add("c 200 150 100\n");
  for (int level : levels) {
    // Point 36 wraps round to hue 0 and closes the ring.
    for (int i = 0; i <= 36; ++i) path(i, ab((10 * i) % 360, level));
  }
  script.Add("c 100 75 50\n");
  script.Add("ps 1\n");
  for (int c = 0; c < device.Width(); ++c) {
    const ZtVector d = device.GetColVector(c);
    // HSV has no place for black or further inks, so a patch with any of them is left out.
    if (d.GetDim() > 3 && d.Max(3) > 0) continue;
    const ZtVector hsv = ZtColorConversion(ZtSpace::HSV, d);
    // Adding 0.5 before the cut rounds to whole numbers, so a converted hue of 59.7 still counts
    // as 60 in the exact tests below.
    const int hue = static_cast<int>(hsv[0] + 0.5);
    const int saturation = static_cast<int>(hsv[1] + 0.5);
    const int value = static_cast<int>(hsv[2] + 0.5);
    bool onRing = false;
    for (int level : levels) onRing = onRing || saturation == level;
    // Keeps patches of full value that lie on a drawn line or ring. Hue 30 with saturation 50 is
    // marked for a device space without inks, which has a ring at 50, but not for an ink space.
    if (value != 100 || !(hue % 60 == 0 || onRing)) continue;
    // Column c of both matrices is the same patch, which is why unequal widths are refused above.
    const ZtVector lab = ZtColorConversion(ZtSpace::Lab, measured.GetColVector(c));
    script.Add(ZtFormat("p %f %f\n", lab[1], lab[2]));
  }
  // The axis numbers stand at -121, outside the clip range, so clipping has to end first.
  script.Add("unclip\n");
  script.Add("al 1 3\n");
  script.Add("t a 119 1\n");
  script.Add("al 0 4\n");
  script.Add("t b 1 119\n");
  script.Add("al 2 4\n");
  for (int v = -100; v <= 100; v += 20) script.Add(ZtFormat("t %d %d -121\n", v, v));
  script.Add("al 1 2\n");
  for (int v = -100; v <= 100; v += 20) script.Add(ZtFormat("t %d -121 %d\n", v, v));
  script.Add("al 0 3\n");
  return script.Text();
}
