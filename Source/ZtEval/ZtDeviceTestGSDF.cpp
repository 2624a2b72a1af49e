/*
 * Measures an even ramp of grays and compares the display's luminance with the DICOM grayscale
 * function. Run measures the whole ramp first; its black and white ends then fix the contrast, the
 * JND range and with it the targets in between, so the results are relative to this display's own
 * range. Graph1 gets the same colours and measurements and computes its curve from the same two
 * ends. The table, and the export text built alongside it, come with modes above 0.
 */
#include "ZtEval/ZtDeviceTestGSDF.h"

#include <cmath>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceTestGamma.h"
#include "ZtEval/ZtDeviceTestReport.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtStatistic.h"
#include "ZtModels/ZtDICOMConversion.h"

namespace {

constexpr int kMinShades = 2;
constexpr int kMaxShades = 1024;
constexpr double kGraphSize = 150;
const char* const kSeparator = ";";

// The luminance scale of the graph: log10 of its ends and the visible range.
struct LogScale {
  double logMin = -2, logMax = 2, low = 0.01, high = 100;

  // Example with ends 0.1 and 100: luminance 1 lies at (0 + 1) / (2 + 1) * 150 = 50 points. The
  // argument must be above 0, and Graph1 skips other values before it calls this.
  double Y(double luminance) const {
    return (std::log10(luminance) - logMin) / (logMax - logMin) * kGraphSize;
  }
};

LogScale ScaleOf(double lMin, double lMax) {
  LogScale scale;
  // A black of 0 has no logarithm and starts the axis at 0.01 instead; with a white of 200 the
  // scale then runs from -2 to 2.3. The defaults stay unless the white is finite and brighter than
  // the start, which keeps the divisor in Y above 0.
  const double logMin = lMin > 0 ? std::log10(lMin) : -2;
  if (lMax > 0 && std::isfinite(lMax) && std::log10(lMax) - logMin > 0) {
    scale.logMin = logMin;
    scale.logMax = std::log10(lMax);
    scale.low = lMin;
    scale.high = lMax;
  }
  return scale;
}

void HeaderCells(ZtDocWriter& writer, std::initializer_list<const char*> texts) {
  for (const char* text : texts) ZtEvalHeaderCell(writer, ZtEvalText(text));
}

ZtString Field(const char* format, double value) {
  return ZtEvalNumber(format, value) + kSeparator;
}

}  // namespace

void ZtDeviceTestGSDF::Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) {
  // Text that is no number becomes 0 in atol and fails the range test. The test runs before
  // SaveState, so a refusal leaves the writer as it was, and it keeps count - 1, a divisor further
  // down, at 1 or more.
  const long n = mgr.GetOption("DicomGrayShades", "21").atol();
  // A ramp needs two ends; more shades than the standard has indices make no sense.
  if (n < kMinShades || n > kMaxShades) ZT_THROW(ZtErr::ArgErr);
  const int count = static_cast<int>(n);
  writer.SaveState();

  ZtMatrix colors(3, count, ZtSpace::RGB);
  ZtMatrix measured(3, count, ZtSpace::XYZ);
  for (int j = 0; j < count; ++j) {
    const double level = static_cast<int>(255.0 * (static_cast<double>(j) / (count - 1)));
    const ZtVector shade = ZtEvalRGB(level, level, level);
    colors.SetColVector(j, shade);
    measured.SetColVector(j, ZtEvalXYZ(mgr, shade));
  }
  // Row 1 holds Y, the luminance; the first column is the darkest shade asked for, the last the
  // brightest.
  const double lMin = measured(1, 0);
  const double lMax = measured(1, count - 1);
  const double jndMin = ZtCdm2ToDICOMJND(lMin);
  const double jndMax = ZtCdm2ToDICOMJND(lMax);
  const double kMax = lMin > 0 ? lMax / lMin : 0;

  writer.Text("\n");
  writer.Section(ZtEvalText("Maximum Contrast value"), true);
  writer.Text("\n");
  writer.Text(ZtEvalText("The tolerances for Type A and Type B devices:") + "\n\n");
  writer.SetOption("CellWidths", "90 90");
  writer.BeginTable(2);
  HeaderCells(writer, {"Type A", "Type B"});
  writer.TableCell(ZtEvalText("Kmax > 100"));
  writer.TableCell(ZtEvalText("Kmax > 40"));
  writer.EndTable();
  writer.Text("\n\n");
  writer.SetOption("CellWidths", "60 60 60");
  writer.BeginTable(3);
  HeaderCells(writer, {"Lmax", "Lmin", "Kmax"});
  writer.TableCell(ZtEvalNumber("%5.2f", lMax));
  writer.TableCell(ZtEvalNumber("%5.2f", lMin));
  writer.TableCell(ZtEvalNumber("%5.2f", kMax));
  writer.EndTable();
  writer.Text("\n");
  // The stricter limit is asked first and both are exclusive: 250 gives type A, 60 type B, and
  // exactly 100 still type B.
  const char* verdict =
      kMax > 100 ? "The maximum contrast of this monitor complies with the requirements for a type A device."
      : kMax > 40
          ? "The maximum contrast of this monitor complies with the requirements for a type B device."
          : "The maximum contrast of this monitor does not comply with the requirements for a type A or "
            "B device.";
  writer.Text(ZtEvalText(verdict) + "\n\n");
  writer.NewPage(283);

  writer.Text("\n");
  writer.Section(ZtEvalText("Grayscale Standard Display Function (DICOM)"), true);
  writer.Text("\n");
  Graph1(mgr, writer, mode, colors, measured);

  if (mode > 0) {
    ZtString csv;
    writer.SetOption("CellWidths", "40 40 75 75 75 65 65 65");
    writer.BeginTable(8);
    // The inner pair of SaveState and RestoreState confines the tall cells to the header row.
    writer.SaveState();
    writer.SetOption("TableCellHeightFactor", "3");
    ZtEvalHeaderCell(writer, "%");
    csv += ZtString("%") + kSeparator;
    // The report's cells name the unit by its symbol; the export's column
    // names stay as the programs that read the export know them.
    const struct {
      const char* cell;
      const char* field;
    } headers[] = {
        {"DDL", "DDL%s"},
        {"Calculated\n Luminance\n (cd/m\xc2\xb2)", "Calculated Luminance (cd/m2)%s"},
        {"Measured\n Luminance\n (cd/m\xc2\xb2)", "Measured Luminance (cd/m2)%s"},
        {"Luminance\n Deviation\n (cd/m\xc2\xb2)", "Luminance Deviation (cd/m2)%s"},
        {"Calculated\n JND", "Calculated JND%s"},
        {"Measured\n JND", "Measured JND%s"},
        {"JND\n Deviation", "JND Deviation%s"},
    };
    for (const auto& h : headers) {
      ZtEvalHeaderCell(writer, ZtEvalText(h.cell));
      csv += ZtEvalFormat(h.field, kSeparator);
    }
    csv += "\n";
    writer.RestoreState();

    // Both statistics take absolute values, so deviations of +2 and -2 average 2 and do not
    // cancel; the cells show the signed ones.
    ZtStatistic luminanceDeviation, jndDeviation;
    for (int j = 0; j < count; ++j) {
      const double position = static_cast<double>(j) / (count - 1);
      const double lm = measured(1, j);
      const double jndm = ZtCdm2ToDICOMJND(lm);
      // The target moves in equal JND steps between the measured ends: from 50 to 550 with 21
      // shades the second is 50 + 0.05 * 500 = 75. It is then turned back into a luminance for the
      // comparison in cd/m2.
      const double jndc = jndMin + position * (jndMax - jndMin);
      const double lc = ZtDICOMJNDToCdm2(jndc);
      const double dL = lm - lc;
      const double dJND = jndm - jndc;
      luminanceDeviation.AddValue(std::fabs(dL));
      jndDeviation.AddValue(std::fabs(dJND));
      const int ddl = j * 255 / (count - 1);
      const ZtVector shade = colors.GetColVector(j);
      // The cell cuts to whole percent in integer arithmetic, while the export keeps two decimals:
      // with 256 shades, j = 1 shows 0 here and 0.39 there.
      writer.ColoredTableCell(ZtEvalNumber("%.0f", static_cast<double>(j * 100 / (count - 1))), ZtVector(),
                              shade);
      writer.ColoredTableCell(ZtEvalNumber("%.0f", static_cast<double>(ddl)), ZtVector(), shade);
      writer.TableCell(ZtEvalNumber("%5.2f", lc));
      writer.TableCell(ZtEvalNumber("%5.2f", lm));
      writer.TableCell(ZtEvalNumber("%+6.2f", dL));
      writer.TableCell(ZtEvalNumber("%5.2f", jndc));
      writer.TableCell(ZtEvalNumber("%5.2f", jndm));
      writer.TableCell(ZtEvalNumber("%+5.2f", dJND));
      csv += Field("%3.2f", position * 100) + Field("%.0f", ddl) + Field("%5.2f", lc) + Field("%5.2f", lm) +
             Field("%6.2f", dL) + Field("%5.2f", jndc) + Field("%5.2f", jndm) + Field("%5.2f", dJND) + "\n";
    }
    // Cells fill the table row by row, so a row needs all eight: this one is blank, and the
    // summary rows pad with empty cells until their values stand under the two deviation columns,
    // 5 and 8.
    for (int c = 0; c < 8; ++c) writer.TableCell("");
    // The population standard deviation, never below 0 (ZtStatistic clamps
    // the rounding of equal deviations).
    const struct {
      const char* label;
      double luminance, jnd;
    } summary[] = {
        {"Average", luminanceDeviation.GetAvg(), jndDeviation.GetAvg()},
        {"Std-dev", luminanceDeviation.GetSigma(), jndDeviation.GetSigma()},
    };
    for (const auto& row : summary) {
      writer.TableCell(ZtEvalText(row.label));
      for (int c = 0; c < 3; ++c) writer.TableCell("");
      writer.TableCell(ZtEvalNumber("%5.2f", row.luminance));
      writer.TableCell("");
      writer.TableCell("");
      writer.TableCell(ZtEvalNumber("%5.2f", row.jnd));
    }
    writer.EndTable();
    // Semicolons part the fields, so a decimal comma cannot split a number: 0.39 becomes 0,39.
    if (mode == 2) mgr.SetValue("DicomExportCsv", csv.replace('.', ','));
  }

  // Just the count is wanted here, not the curves. Both 0 and -1 (unreadable) lead to an empty
  // line; otherwise 750 of 765 prints as 98.0 %.
  const int toneValues = ZtEvalToneValues(mgr.GetMonitorIndex(), nullptr);
  if (toneValues < 1) {
    writer.Text("\n");
  } else {
    writer.Text(ZtEvalText("Tone values") + ZtEvalNumber(" = %.1f %%\n\n", toneValues * 100.0 / 765.0));
  }
  writer.RestoreState();
}

void ZtDeviceTestGSDF::Graph1(ZtDeviceTestMgr& /*mgr*/, ZtDocWriter& writer, int /*mode*/,
                              const ZtMatrix& shadeColors, ZtMatrix shadeMeasurements) {
  const int count = shadeColors.Width();
  const double lMin = shadeMeasurements(1, 0);
  const double lMax = shadeMeasurements(1, count - 1);
  const double jndMin = ZtCdm2ToDICOMJND(lMin);
  const double jndMax = ZtCdm2ToDICOMJND(lMax);
  const LogScale scale = ScaleOf(lMin, lMax);

  writer.SetOption("LineWidth", "0");
  ZtEvalBeginChart(
      writer,
      ZtEvalText("Chart of the gray steps' luminance against the DICOM grayscale standard display "
                 "function"),
      kGraphSize, kGraphSize, kGraphSize, -4);
  writer.DrawRect(0, 0, kGraphSize, kGraphSize);
  const struct {
    double x;
    const char* label;
    double labelX;
  } ddlTicks[] = {{0, "0", 0}, {75, "128", 67}, {150, "256", 142}};
  for (const auto& tick : ddlTicks) {
    writer.Move(tick.x, 0);
    writer.Line(tick.x, -2);
    writer.DrawText(tick.label, tick.labelX, -10);
  }
  const struct {
    int power;
    const char* label;
    double labelX;
  } luminanceTicks[] = {{-2, "0.01", -22}, {-1, "0.1", -19}, {0, "1", -10}, {1, "10", -15}, {2, "100", -21}};
  for (const auto& tick : luminanceTicks) {
    const double luminance = std::pow(10.0, tick.power);
    // Ticks outside the measured range are left out: from 0.5 to 200 the labels 1, 10 and 100
    // remain.
    if (!(scale.low <= luminance && luminance <= scale.high)) continue;
    const double y = scale.Y(luminance);
    writer.Move(0, y);
    writer.Line(-2, y);
    writer.DrawText(tick.label, tick.labelX, y - 4);
  }
  writer.DrawText(ZtEvalText("Luminance (log.)"), -100, 71);
  writer.DrawText(ZtEvalText("DDL"), 68, -22);

  writer.SetOption("Color", "RGB 255 0 0");
  // Places the pen in the corner in case the point for t = 0 is skipped below; the first Line then
  // starts there.
  writer.Move(0, 0);
  for (int t = 0; t <= 255; ++t) {
    const double f = t / 255.0;
    const double luminance = ZtDICOMJNDToCdm2(jndMin + f * (jndMax - jndMin));
    // log10 needs a value above 0. The negated test also drops a luminance that is not a number.
    if (!(luminance > 0)) continue;
    const double x = f * kGraphSize;
    const double y = scale.Y(luminance);
    if (t == 0) {
      writer.Move(x, y);
    } else {
      writer.Line(x, y);
    }
  }

  writer.SetOption("Color", "RGB 0 0 0");
  for (int k = 0; k < count; ++k) {
    const double luminance = shadeMeasurements(1, k);
    if (!(luminance > 0)) continue;
    // The cross stands at the level really shown, after the cut to whole numbers: the second of 21
    // shades is 12 and lies at 7.06 points, not at 7.5. Red, green and blue are equal, so row 0
    // will do.
    const double x = shadeColors(0, k) / 255.0 * kGraphSize;
    const double y = scale.Y(luminance);
    writer.Move(x - 1, y - 1);
    writer.Line(x + 1, y + 1);
    writer.Move(x - 1, y + 1);
    writer.Line(x + 1, y - 1);
  }
  writer.EndGraphic(2);
  writer.Text("\n\n\n");
}
