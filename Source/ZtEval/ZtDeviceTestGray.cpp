#include "ZtEval/ZtDeviceTestGray.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceTestReport.h"
#include "ZtMath/ZtTrafo.h"

namespace {

constexpr int kSteps = 21;
// The fixed limit of the L deviations (the tolerance table's only shows in
// the explanation).
constexpr double kLDeviationLimit = 2.3;

struct Step {
  ZtVector rgb, xyz, lch;
  double kelvin = 0;
  double dL = 0;
  double gamma = NAN;  // steps 1 to 19; NaN when not defined
};

struct Results {
  double avgKelvin = 0, avgChroma = 0, maxChroma = 0, lMax = 0, avgAbsL = 0, range = 0, avgGamma = NAN;
};

double MeanOf(double sum, int count) {
  return count > 0 ? sum / count : 0.0;
}

Results Evaluate(const std::vector<Step>& steps, const ZtVector& white, bool fromStep4) {
  Results r;
  double sumKelvin = 0, sumChroma = 0, sumAbsL = 0;
  int counted = 0;
  const double minY = 0.01 * white[1];
  for (int j = 0; j < kSteps; ++j) {
    const Step& s = steps[j];
    if (!(s.xyz[1] >= minY) || (fromStep4 && j <= 3)) continue;
    ++counted;
    sumKelvin += s.kelvin;
    sumChroma += s.lch[1];
    r.maxChroma = std::max(r.maxChroma, s.lch[1]);
    // The deviation of largest size, with its own sign: the step it shows
    // in the table.
    if (std::fabs(s.dL) > std::fabs(r.lMax)) r.lMax = s.dL;
    sumAbsL += std::fabs(s.dL);
  }
  r.avgKelvin = MeanOf(sumKelvin, counted);
  r.avgChroma = MeanOf(sumChroma, counted);
  r.avgAbsL = MeanOf(sumAbsL, counted);

  // The range takes the steps the averages take, as the report says.
  const auto ranged = [&](int j) { return steps[j].xyz[1] >= minY && !(fromStep4 && j <= 3); };
  const ZtColorDifference ab(kZtDeltaab);
  for (int k = 0; k < kSteps; ++k) {
    if (!ranged(k)) continue;
    r.range = std::max(r.range, steps[k].lch[1]);
    for (int n = k + 1; n < kSteps; ++n) {
      if (ranged(n)) r.range = std::max(r.range, ab.Delta(steps[k].lch, steps[n].lch));
    }
  }

  // The average gamma takes the steps the other averages take, as the
  // report's rule says (under version 3 from 20 % gray on).
  double sumGamma = 0;
  int gammas = 0;
  for (int j = 1; j < kSteps - 1; ++j) {
    if (!ranged(j) || std::isnan(steps[j].gamma)) continue;
    sumGamma += steps[j].gamma;
    ++gammas;
  }
  if (gammas > 0) r.avgGamma = sumGamma / gammas;
  return r;
}

ZtString GammaText(double gamma) {
  return std::isnan(gamma) ? ZtString() : ZtEvalNumber("%5.2f", gamma);
}

// With its sign; a deviation that rounds to zero has none.
ZtString SignedL(double dL) {
  return ZtEvalNumber("%+.1f", dL);
}

}  // namespace

double ZtEvalGamma(double level, double sum, double blackSum, double whiteSum) {
  const double relative = (sum - blackSum) / (whiteSum - blackSum);
  // Not above the black (or a white not above it): no logarithm to take.
  if (!(sum > blackSum) || !(whiteSum > blackSum) || !(relative > 0)) return NAN;
  return std::log(relative) / std::log(level);
}

void ZtDeviceTestGray::Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) {
  ZtTrafo* profile = mgr.GetDev2CIETrafo();
  if (!profile) ZT_THROW(ZtErr::ArgErr);
  const ZtVector white = ZtEvalXYZ(mgr, WhiteRGB());
  const bool tavec3 = mgr.GetTAVECVersion() >= 3;

  std::vector<Step> steps(kSteps);
  for (int j = 0; j < kSteps; ++j) {
    Step& s = steps[j];
    const double d = static_cast<int>(255.0 * j / 20.0);
    s.rgb = ZtEvalRGB(d, d, d);
    s.xyz = ZtEvalXYZ(mgr, s.rgb);
    s.lch = mgr.CIETrafo()->Convert(ZtSpace::LCh, s.xyz);
    s.kelvin = ZtCIEConversion(ZtSpace::Kelvin, s.xyz)[0];
    const ZtVector predicted = ZtCIEConversion(ZtSpace::Lab, profile->Transform(s.rgb));
    s.dL = s.lch[0] - predicted[0];
  }
  // The gamma of the level the display was sent (242 for 95 %), not of the
  // step's nominal share.
  const double blackSum = steps[0].xyz.Sum();
  for (int j = 1; j < kSteps - 1; ++j)
    steps[j].gamma = ZtEvalGamma(steps[j].rgb[0] / 255.0, steps[j].xyz.Sum(), blackSum, white.Sum());

  const Results r = Evaluate(steps, white, tavec3);
  mgr.SetValue("GrayChromaAvg", r.avgChroma);
  mgr.SetValue("GrayChromaRange", r.range);
  mgr.SetValue("GrayBalanceLMax", r.lMax);

  const double avgLimit = mgr.GetLimit("GrayChromaAvgLimit", -1);
  const double rangeLimit = mgr.GetLimit("GrayChromaRangeLimit", -1);
  const ZtVector avgVerdict = mgr.GetOKColor(r.avgChroma <= avgLimit);
  const ZtVector maxVerdict = mgr.GetOKColor(r.maxChroma <= rangeLimit);
  const ZtVector rangeVerdict = mgr.GetOKColor(r.range <= rangeLimit);
  const ZtVector lVerdict = mgr.GetOKColor(std::fabs(r.lMax) <= kLDeviationLimit);

  writer.NewPage(283);
  writer.SaveState();
  writer.Section(ZtEvalText("Gray Balance"), true);
  writer.Text("\n");
  // Under version 3 the steps below 20 % are shown but not assessed. The L
  // deviation is explained where the report shows it (version 3), in the
  // direction of the profile quality's deltaLab.
  ZtString rule =
      ZtEvalText(tavec3 ? "Average and maximum calculation will respect only measurements from 20 % gray on "
                          "with at least 1 % of the white's luminance."
                        : "Average and maximum calculation will respect measurements with 1 % minimum "
                          "luminance only.");
  if (tavec3) rule += " " + ZtEvalText("The L-deviation (delta-L) is the measured L minus the profile's L.");
  // Below version 3 the grade of the gray balance also counts the tone
  // values the video card keeps: the reader learns it where the grade is.
  if (!tavec3)
    rule += " " + ZtEvalText(
                      "Its grade also asks for more than 720 of the 765 tone values (94.1 %) to be kept by "
                      "the video card's curves.");
  writer.Text(rule);
  writer.Text("\n");
  if (mgr.GetCertMode() == kFograCert) {
    writer.Text(
        ZtEvalFormat("The maximum allowed deviations to comply with this test are an average of %3.1f "
                     "Delta C*, a range of %3.1f Delta C* and a maximum L-deviation of %3.1f.",
                     avgLimit, rangeLimit, mgr.GetLimit("GrayBalanceLMaxLimit", -1)));
  } else {
    writer.Text(
        ZtEvalFormat("The maximum allowed deviations to comply with this test are an average of %3.1f "
                     "Delta C* and a range of %3.1f Delta C*.",
                     avgLimit, rangeLimit));
  }
  writer.Text("\n\n");

  if (mode == 1) {
    const int columns = tavec3 ? 7 : 6;
    writer.SetOption("CellWidths", "60 60 60 60 60 60 60");
    writer.BeginTable(columns);
    for (const char* header : {"%", "Kelvin", "cd/m\xc2\xb2", "L", "Delta C*", "Gamma", "delta-L"}) {
      if (!tavec3 && std::string(header) == "delta-L") continue;
      ZtEvalHeaderCell(writer, ZtEvalText(header));
    }
    for (int j = 0; j < kSteps; ++j) {
      // The white goes with the spacer and the three summary rows.
      if (j == kSteps - 1) ZtEvalKeepRowsTogether(writer, 5);
      const Step& s = steps[j];
      writer.ColoredTableCell(ZtEvalNumber("%.0f", 5.0 * j), ZtVector(), s.rgb);
      writer.TableCell(ZtEvalNumber("%5.0f", s.kelvin));
      writer.TableCell(ZtEvalNumber("%6.2f", s.xyz[1]));
      writer.TableCell(ZtEvalNumber("%6.2f", s.lch[0]));
      writer.TableCell(ZtEvalNumber("%5.2f", s.lch[1]));
      writer.TableCell(j == 0 || j == kSteps - 1 ? ZtString() : GammaText(s.gamma));
      if (!tavec3) continue;
      if (j == 0 || j == kSteps - 1) {
        writer.TableCell("");
      } else {
        const ZtVector color = j < 4 ? BlackRGB() : mgr.GetOKColor(std::fabs(s.dL) <= kLDeviationLimit);
        ZtEvalVerdictCell(writer, SignedL(s.dL), color);
      }
    }
    for (int c = 0; c < columns; ++c) writer.TableCell("");
    writer.TableCell(ZtEvalText("Average"));
    writer.TableCell(ZtEvalNumber("%5.0f", r.avgKelvin));
    writer.TableCell("");
    writer.TableCell("");
    ZtEvalVerdictCell(writer, ZtEvalNumber("%5.2f", r.avgChroma), avgVerdict);
    writer.TableCell(GammaText(r.avgGamma));
    if (tavec3) writer.TableCell(ZtEvalNumber("%.1f", r.avgAbsL));
    writer.TableCell(ZtEvalText("Max"));
    for (int c = 0; c < 3; ++c) writer.TableCell("");
    ZtEvalVerdictCell(writer, ZtEvalNumber("%5.2f", r.maxChroma), maxVerdict);
    writer.TableCell("");
    if (tavec3) ZtEvalVerdictCell(writer, SignedL(r.lMax), lVerdict);
    writer.TableCell(ZtEvalText("Range"));
    for (int c = 0; c < 3; ++c) writer.TableCell("");
    ZtEvalVerdictCell(writer, ZtEvalNumber("%5.2f", r.range), rangeVerdict);
    writer.TableCell("");
    if (tavec3) writer.TableCell("");
    writer.EndTable();
    writer.Text("\n");
  } else if (mode == 0) {
    writer.SetOption("TableBorder", "0");
    writer.SetOption("CellWidths", "200 100");
    writer.BeginTable(2);
    writer.TableCell(ZtEvalText("Average Temperature"));
    writer.TableCell(ZtEvalNumber("%5.0f", r.avgKelvin));
    writer.TableCell(ZtEvalText("Average Gamma"));
    writer.TableCell(GammaText(r.avgGamma));
    writer.TableCell(ZtEvalText("Average Chroma Deviation (Delta C*)"));
    ZtEvalVerdictCell(writer, ZtEvalNumber("%5.2f", r.avgChroma), avgVerdict);
    writer.TableCell(ZtEvalText("Maximum Chroma Deviation (Delta C*)"));
    ZtEvalVerdictCell(writer, ZtEvalNumber("%5.2f", r.maxChroma), maxVerdict);
    writer.TableCell(ZtEvalText("Chroma Range (Delta C*)"));
    ZtEvalVerdictCell(writer, ZtEvalNumber("%5.2f", r.range), rangeVerdict);
    if (tavec3) {
      writer.TableCell(ZtEvalText("Average L-Deviation"));
      writer.TableCell(ZtEvalNumber("%.1f", r.avgAbsL));
      writer.TableCell(ZtEvalText("Maximum L-Deviation"));
      ZtEvalVerdictCell(writer, SignedL(r.lMax), lVerdict);
    }
    writer.EndTable();
    writer.Text("\n\n");
  }
  writer.RestoreState();
}
