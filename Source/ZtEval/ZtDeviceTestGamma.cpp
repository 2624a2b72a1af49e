/*
 * Checks how a display answers to its input levels: the gamma of gray and the three primaries, how
 * well mixtures equal the sum of their parts, and how many of 765 level steps survive the video
 * card's curves. The first two tests measure colours through ZtEvalXYZ before they open their
 * section and write a table. The third measures no colour: ZtEvalToneValues reads the card's
 * tables, returns the count and fills the curves and white levels, which Run then stores, grades
 * and passes on to WriteToneDiagram.
 */
#include "ZtEval/ZtDeviceTestGamma.h"

#include <cmath>

#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceTestGray.h"
#include "ZtEval/ZtDeviceTestReport.h"
#include "ZtSystem/ZtGamma.h"

namespace {

// Exactly half of 255, so that the primaries' input ratio handed to ZtEvalGamma is 0.5; a whole
// level such as 127 or 128 would miss it.
constexpr double kHalf = 127.5;
// Tone values: green from 99 % of 765 on, red below 95 %.
constexpr double kToneGood = 757.35;
// Counts are whole, so 727 is the lowest that clears this limit, and the number ZtDeviceTestVCGT
// tests for under version 2.
constexpr double kToneBad = 726.75;
// Three channels with 255 steps between 256 levels.
constexpr double kAllToneValues = 765.0;

ZtString GammaCell(double gamma) {
  return std::isnan(gamma) ? ZtString() : ZtEvalNumber("%5.2f", gamma);
}

// The chart of the video card's curves: input level across, output level
// up, both 0 to 255 with their scale, each channel in its colour with a
// legend beside the plot (one gray curve when the card leaves the levels
// as they are).
void WriteToneDiagram(ZtDocWriter& writer, ZtColorLinearization& curves) {
  // The plot's place in the graphic: room for the scale at the left and
  // below, for the axis title above and for the legend at the right.
  constexpr double kLeft = 36, kBottom = 30, kPlot = 256, kLegend = 96, kTop = 16;
  // Level 255 falls on the plot's far edge: X(255) = 36 + 256 = 292, Y(255) = 30 + 256 = 286.
  const auto X = [&](double level) { return kLeft + level * kPlot / 255.0; };
  const auto Y = [&](double level) { return kBottom + level * kPlot / 255.0; };
  writer.SaveState();
  writer.SetOption("LineWidth", "0.8");
  ZtEvalBeginChart(writer,
                   ZtEvalText("Chart of the video card's curves: the output level of the red, green and blue "
                              "channels against their input level, both from 0 to 255"),
                   kLeft + kPlot + kLegend, kBottom + kPlot + kTop, -1, -4);
  writer.SetOption("Color", "RGB 242 242 242");
  writer.FillRect(kLeft, kBottom, kPlot, kPlot);
  writer.SetOption("Color", "RGB 192 192 192");
  for (const double at : {64.0, 128.0, 192.0}) {
    writer.Move(X(at), Y(0));
    writer.Line(X(at), Y(255));
    writer.Move(X(0), Y(at));
    writer.Line(X(255), Y(at));
  }
  // With unchanged levels the three curves coincide, so they are drawn in the same gray and the
  // legend below shrinks to one entry.
  const bool identity = curves.isUnit(1e-8);
  const char* const channelColors[] = {"RGB 255 0 0", "RGB 0 192 0", "RGB 0 0 255"};
  for (int i = 0; i < 3; ++i) {
    writer.SetOption("Color", identity ? "RGB 128 128 128" : channelColors[i]);
    writer.Move(X(0), Y(0));
    for (int j = 1; j <= 255; ++j) {
      // The same level goes into all three channels, so component i of the result is the output of
      // channel i for input j.
      const ZtVector v = curves.Transform(ZtEvalRGB(j, j, j));
      writer.Line(X(j), Y(v[i]));
    }
  }
  writer.SetOption("Color", "RGB 0 0 0");
  writer.DrawRect(kLeft, kBottom, kPlot, kPlot);

  // The scale of both axes and their titles.
  writer.SetOption("TextSize", "8");
  for (const double level : {0.0, 64.0, 128.0, 192.0, 255.0}) {
    const ZtString label = ZtEvalNumber("%.0f", level);
    writer.SetOption("Align", "Center");
    writer.DrawText(label, X(level), kBottom - 11);
    writer.SetOption("Align", "Right");
    writer.DrawText(label, kLeft - 4, Y(level) - 3);
  }
  writer.SetOption("Align", "Center");
  writer.DrawText(ZtEvalText("Input level"), X(127.5), kBottom - 24);
  writer.SetOption("Align", "Left");
  writer.DrawText(ZtEvalText("Output level of the video card"), kLeft, Y(255) + 6);

  // The legend.
  const double legendX = kLeft + kPlot + 10;
  const char* const channels[] = {"Red", "Green", "Blue"};
  for (int i = 0; i < (identity ? 1 : 3); ++i) {
    const double y = Y(255) - 12 - 14 * i;
    writer.SetOption("Color", identity ? "RGB 128 128 128" : channelColors[i]);
    writer.Move(legendX, y + 3);
    writer.Line(legendX + 14, y + 3);
    writer.SetOption("Color", "RGB 0 0 0");
    writer.DrawText(identity ? ZtEvalText("Red, Green, Blue: unchanged") : ZtEvalText(channels[i]),
                    legendX + 18, y);
  }
  writer.EndGraphic(2);
  writer.RestoreState();
  writer.Text("\n");
}

}  // namespace

// Counts the steps of the card's curves that still change the 8-bit output, over all three
// channels: at most 765. Returns 0 when ZtGamma::New yields no object and -1 when reading throws a
// ZtError; in that case curves and white may be filled in part, so a caller must test the result
// before it uses them. Both pointers may be null; white needs room for three values.
int ZtEvalToneValues(int monitorIndex, ZtColorLinearization* curves, ZtVector* white) {
  ZtGamma* gamma = ZtGamma::New();
  if (!gamma) return 0;
  int count = 0;
  try {
    gamma->SetMonitorIndex(monitorIndex);
    gamma->Get();
    for (int c = 0; c < 3; ++c) {
      ZtVector curve;
      gamma->GetCurve(c, curve);
      if (curves) curves->GetCurve(c).SetInterpolationCurve(curve);
      // Whatever the table's length, it is brought to 256 samples, one for an input level, and
      // scaled to 0 to 255.
      const ZtVector levels = curve.Resample(256) * 255.0;
      if (white) (*white)[c] = levels[255] / 255.0;
      for (int j = 0; j < 255; ++j) {
        // Neighbours are compared after rounding: 10.2, 10.4 and 10.6 become 10, 10 and 11 and
        // count one step of two. A curve that leaves the levels alone counts 255. A falling step
        // counts as well, since just the difference matters.
        if (static_cast<long>(levels[j] + 0.5) != static_cast<long>(levels[j + 1] + 0.5)) ++count;
      }
    }
  } catch (const ZtError&) {
    // The object is given back through Delete here and after the loop, so both ways out release
    // it.
    gamma->Delete();
    return -1;
  }
  gamma->Delete();
  return count;
}

void ZtDeviceTestGamma::Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int /*mode*/) {
  const ZtVector white = ZtEvalXYZ(mgr, WhiteRGB());
  const ZtVector black = ZtEvalXYZ(mgr, BlackRGB());

  writer.SaveState();
  writer.NewPage(283);
  writer.Section(ZtEvalText("Gamma"), true);
  writer.Text("\n");
  writer.SetOption("CellWidths", "200 200");
  writer.BeginTable(2);
  ZtEvalHeaderCell(writer, ZtEvalText("Color"));
  ZtEvalHeaderCell(writer, ZtEvalText("Gamma"));

  // Sums of X, Y and Z stand for the brightness. Gray is compared with the white, and its input
  // ratio is taken from GrayRGB itself.
  const ZtVector gray = ZtEvalXYZ(mgr, GrayRGB());
  const double grayGamma =
      ZtEvalGamma(GrayRGB().Sum() / WhiteRGB().Sum(), gray.Sum(), black.Sum(), white.Sum());
  writer.ColoredTableCell(ZtEvalText("Gray"), ZtVector(), GrayRGB());
  writer.TableCell(GammaCell(grayGamma));

  const char* const names[] = {"Red", "Green", "Blue"};
  for (int c = 0; c < 3; ++c) {
    ZtVector full = ZtEvalRGB(0, 0, 0);
    full[c] = 255;
    ZtVector half = ZtEvalRGB(0, 0, 0);
    half[c] = kHalf;
    // A primary is rated against its own full tone, not against white, which also holds the light
    // of the other two channels.
    const ZtVector fullXYZ = ZtEvalXYZ(mgr, full);
    const ZtVector halfXYZ = ZtEvalXYZ(mgr, half);
    writer.ColoredTableCell(ZtEvalText(names[c]), ZtVector(), full);
    writer.TableCell(GammaCell(ZtEvalGamma(0.5, halfXYZ.Sum(), black.Sum(), fullXYZ.Sum())));
  }
  writer.EndTable();
  writer.Text("\n\n");
  writer.RestoreState();
}

void ZtDeviceTestLinearity::Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int /*mode*/) {
  const double h = kHalf;
  const ZtVector W = ZtEvalXYZ(mgr, ZtEvalRGB(255, 255, 255));
  const ZtVector R = ZtEvalXYZ(mgr, ZtEvalRGB(255, 0, 0));
  const ZtVector G = ZtEvalXYZ(mgr, ZtEvalRGB(0, 255, 0));
  const ZtVector B = ZtEvalXYZ(mgr, ZtEvalRGB(0, 0, 255));
  struct Mixture {
    const char* name;
    ZtVector device;
    ZtVector measured;
    ZtVector predicted;
  };
  // Predictions are sums of primaries already measured: light cyan is half red plus full green
  // plus full blue. White keeps the W from above; the empty measured fields of rows 1 to 3 and 4
  // to 10 are filled by the two loops below, which must run before the table is written.
  Mixture rows[11] = {
      {"White", ZtEvalRGB(255, 255, 255), W, R + G + B},
      {"Cyan", ZtEvalRGB(0, 255, 255), {}, G + B},
      {"Magenta", ZtEvalRGB(255, 0, 255), {}, R + B},
      {"Yellow", ZtEvalRGB(255, 255, 0), {}, R + G},
  };
  for (int i = 1; i < 4; ++i) rows[i].measured = ZtEvalXYZ(mgr, rows[i].device);
  const ZtVector R2 = ZtEvalXYZ(mgr, ZtEvalRGB(h, 0, 0));
  const ZtVector G2 = ZtEvalXYZ(mgr, ZtEvalRGB(0, h, 0));
  const ZtVector B2 = ZtEvalXYZ(mgr, ZtEvalRGB(0, 0, h));
  rows[4] = {"Gray", ZtEvalRGB(h, h, h), {}, R2 + G2 + B2};
  rows[5] = {"Dark Cyan", ZtEvalRGB(0, h, h), {}, G2 + B2};
  rows[6] = {"Dark Magenta", ZtEvalRGB(h, 0, h), {}, R2 + B2};
  rows[7] = {"Dark Yellow", ZtEvalRGB(h, h, 0), {}, R2 + G2};
  rows[8] = {"Light Cyan", ZtEvalRGB(h, 255, 255), {}, R2 + G + B};
  rows[9] = {"Light Magenta", ZtEvalRGB(255, h, 255), {}, R + G2 + B};
  rows[10] = {"Light Yellow", ZtEvalRGB(255, 255, h), {}, R + G + B2};
  for (int i = 4; i < 11; ++i) rows[i].measured = ZtEvalXYZ(mgr, rows[i].device);

  writer.SaveState();
  writer.NewPage(283);
  writer.Section(ZtEvalText("Linearity"), true);
  writer.Text("\n");
  writer.Text(ZtEvalText("This tests how well the monitor matches a pure additive color system."));
  writer.Text("\n\n");
  writer.SetOption("CellWidths", "200 200");
  writer.BeginTable(2);
  ZtEvalHeaderCell(writer, ZtEvalText("Color"));
  ZtEvalHeaderCell(writer, ZtEvalDifferenceName(GetColorDiffName().c_str()));
  const ZtColorDifference difference(GetColorDiffPolicy());
  for (const Mixture& row : rows) {
    writer.ColoredTableCell(ZtEvalText(row.name), ZtVector(), row.device);
    writer.TableCell(ZtEvalNumber("%5.1f", difference.Delta(row.predicted, row.measured)));
  }
  writer.EndTable();
  writer.Text("\n\n");
  writer.RestoreState();
}

void ZtDeviceTestVCGT::Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) {
  ZtColorLinearization curves(ZtSpace::RGB);
  ZtVector white(3);
  const int read = ZtEvalToneValues(mgr.GetMonitorIndex(), &curves, &white);
  // A table that cannot be read keeps no tone value that we know of.
  const bool unreadable = read < 0;
  const int count = unreadable ? 0 : read;
  mgr.SetValue("ToneValues", count);
  // What the card makes of full red, green and blue (1 leaves it full):
  // a lowered white is where the lost tone values go.
  if (!unreadable) {
    // A failed read leaves these three unset, while ToneValues above is then stored as 0.
    mgr.SetValue("VideoCardWhiteRed", white[0]);
    mgr.SetValue("VideoCardWhiteGreen", white[1]);
    mgr.SetValue("VideoCardWhiteBlue", white[2]);
  }

  if (mode == 1) writer.NewPage(566);
  writer.SaveState();
  writer.Section(ZtEvalText("Tone values"), true);
  writer.Text("\n");
  writer.Text(
      ZtEvalText("This test checks the calibration curves of the graphics card. Through the calibration "
                 "of a display tone values can be lost. A display for the printing industry should show "
                 "at least 95 % of the incoming tone values."));
  writer.Text("\n\n");
  if (unreadable) {
    writer.Text(ZtEvalText("The video card's gamma table could not be read."));
    writer.Text("\n\n");
  } else if (mode == 1) {
    if (ZtEvalShowsCharts(writer)) {
      WriteToneDiagram(writer, curves);
    } else {
      ZtEvalChartNote(writer, "the video card's curves");
      writer.Text("\n");
    }
  }

  const int version = mgr.GetTAVECVersion();
  // From version 3 on the count is graded with two limits, and 740 falls between 726.75 and
  // 757.35. Version 2 knows one limit, which 740 passes, and stores it beside the result. Lower
  // versions set no colour for the grade.
  if (version >= 3) {
    writer.SetOption("Color", ZtEvalColorOption(mgr.GetOKColor(count, kToneGood, kToneBad)));
  } else if (version == 2) {
    writer.SetOption("Color", ZtEvalColorOption(mgr.GetOKColor(count >= 727)));
    mgr.SetValue("ToneValuesMinLimit", kToneBad);
  }
  // 727 of 765 gives 95.03, printed as 95.0 %; an unreadable table gives 0.
  const double quality = count / kAllToneValues * 100.0;
  mgr.SetValue("ToneValuesQuality", quality);
  writer.Text(ZtEvalText("Tone values") + ZtEvalNumber(" = %.1f %%\n", quality));
  // Back to black, so that the grade's colour stays on the percentage line.
  writer.SetOption("Color", "RGB 0 0 0");
  if (!unreadable) {
    writer.Text(
        ZtEvalFormat("The video card's curves take full red, green and blue to %.3f, %.3f and %.3f of "
                     "full output.",
                     white[0], white[1], white[2]));
    writer.Text("\n");
  }
  writer.Text("\n");
  writer.RestoreState();
}
