/*
 * Judges how closely a display profile predicts the colours a display really shows, and lists the
 * raw measurements of a run. The profile test takes the chart's distinct colours, fetches the
 * manager's measurement for each, and reduces the differences from the profile's prediction to an
 * average and a maximum. Both figures go back to the manager and are set against its limits before
 * any table is written, so they are stored in every mode; mode 0 writes a short summary and mode 1
 * a row per patch. Measurements must have been collected before either test runs, since neither
 * takes any itself.
 */
#include "ZtEval/ZtDeviceTestProfile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceTestReport.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtStatistic.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"

namespace {

// The chart's colours, each once: a colour the chart holds twice (its gray
// ramp's 160 and a ColorChecker gray) is one measurement, one row and one
// sample of the statistics.
ZtMatrix ReadChart() {
  // Columns are colours and rows are channels. The reader holds on to this matrix and fills it in
  // ReadFromFile.
  ZtMatrix chart;
  IT8Format2MatrixReader reader(chart, ZtSpace::RGB, nullptr);
  reader.ReadFromFile(ZtDeviceTestProfile::ChartFile());
  std::vector<int> kept;
  // The first of several equal colours stays, which keeps the chart's order: of the colours A, B,
  // A, C the columns 0, 1 and 3 are kept.
  for (int i = 0; i < chart.Width(); ++i) {
    const ZtVector colour = chart.GetColVector(i);
    bool seen = false;
    for (int k : kept) seen = seen || chart.GetColVector(k) == colour;
    if (!seen) kept.push_back(i);
  }
  ZtMatrix device(chart.Height(), static_cast<int>(kept.size()), ZtSpace::RGB);
  for (size_t k = 0; k < kept.size(); ++k)
    device.SetColVector(static_cast<int>(k), chart.GetColVector(kept[k]));
  return device;
}

ZtString ValueWithName(double value, const ZtString& name) {
  return ZtEvalNumber("%5.1f", value) + " " + ZtEvalDifferenceName(name.c_str());
}

// The two summaries of one run: stat, in the chosen colour difference, decides the verdicts, while
// stat76 is only shown beside it.
struct Statistics {
  ZtStatistic stat;
  ZtStatistic stat76;  // empty below TAVEC 3 outside certification mode 1
};

}  // namespace

ZtFileSpec ZtDeviceTestProfile::ChartFile() {
  // Only the shipped chart: a file of that name in the working folder must
  // not replace it.
  return ZtFileSpec("MonitorRGB-Test.txt", kZtFolderResources);
}

void ZtDeviceTestProfile::Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) {
  ZtTrafo* dev2cie = mgr.GetDev2CIETrafo();
  ZtTrafo* cie2dev = mgr.GetCIE2DevTrafo();
  // Thrown before the writer is touched, so a missing transform leaves no half-written section in
  // the report.
  if (!dev2cie) ZT_THROW(ZtErr::ArgErr);
  const bool tavec3 = mgr.GetTAVECVersion() >= 3;
  const bool strict = mgr.GetCertMode() == kFograCert;

  const ZtMatrix device = ReadChart();
  const int n = device.Width();
  // Column i here belongs to column i of device; the error calculation and the table below both
  // rely on the shared index.
  ZtMatrix measured(3, n, ZtSpace::XYZ);
  for (int i = 0; i < n; ++i) measured.SetColVector(i, ZtEvalXYZ(mgr, device.GetColVector(i)));

  // A limit of -1 can't be met, as a colour difference is not negative, so both verdicts then
  // fail.
  const double avgLimit = mgr.GetLimit("ProfiledEAvgLimit", -1);
  const double maxLimit = mgr.GetLimit("ProfiledEMaxLimit", -1);
  const ZtString name = ZtEvalDifferenceName(GetColorDiffName().c_str());
  // Paired with RestoreState at the end, so that the table options set below don't reach the next
  // section.
  writer.SaveState();
  writer.NewPage(mode == 1 ? -1 : 113);
  writer.Section(ZtEvalText("Profile Quality"), true);
  writer.Text("\n");
  if (tavec3) {
    writer.Text(
        ZtEvalFormat("This test displays and measures RGB values and compares them with the transformation "
                     "of the profile. The maximum allowed deviations to comply with this test are an average "
                     "of %3.1f %s and a maximum of %3.1f %s.",
                     avgLimit, name.c_str(), maxLimit, name.c_str()));
  } else {
    writer.Text(
        ZtEvalFormat("This test displays and measures RGB values and compares them with the transformation "
                     "of the profile. The maximum allowed deviations to comply with this test are an average "
                     "of %3.1f dE and a maximum of %3.1f dE.",
                     avgLimit, maxLimit));
  }
  // In the direction of the gray balance's delta-L: measurement minus profile.
  if (mode == 1) writer.Text(" " + ZtEvalText("The deltaLab is the measured Lab minus the profile's Lab."));
  writer.Text("\n\n");

  const ZtVector white = ZtEvalXYZ(mgr, WhiteRGB());
  const double kelvin = ZtCIEConversion(ZtSpace::Kelvin, white)[0];
  // The distance from 5000 K after rounding to whole hundreds: 5849 K becomes 5800 and gives 800,
  // while 4950 to 5049 K give 0. As the result is a multiple of 100, the test for 1 below means at
  // least 100 K, and nearer whites keep adaptation 0. A distance of 100 uses the adaptation
  // without naming it in the text; from 200 on it is named too.
  const long offset = std::labs(static_cast<long>(kelvin + 50) / 100 * 100 - 5000);
  const int adaptation = offset >= 1 ? mgr.CalcAssumedAdaptation() : 0;
  if (offset >= 200 && adaptation != 0) {
    writer.Text(ZtEvalText("The assumed chromatic adaptation is:") + " ");
    writer.Text(ZtWhiteXYZTrafo::GetAdaptationName(static_cast<ZtWhiteXYZTrafo::AdaptationType>(adaptation)));
    writer.Text("\n\n");
  }

  // One difference per patch, with the same adaptation and white that the detailed table uses
  // further down.
  const ZtVector errors =
      ZtDeviceTestMgr::SamplesToErrorV(adaptation, GetColorDiffPolicy(), dev2cie, device, measured, white);
  Statistics s;
  ZtErrorStatistic(errors, s.stat);
  ZtVector errors76;
  // Certification mode 1 shows DeltaE-76 beside the chosen difference under
  // every TAVEC version, so its cells are never left at an empty statistic.
  if (tavec3 || strict) {
    errors76 = ZtDeviceTestMgr::SamplesToErrorV(adaptation, kZtDeltaE76, dev2cie, device, measured, white);
    ZtErrorStatistic(errors76, s.stat76);
  }
  mgr.SetValue("ProfiledEAvg", s.stat.GetAvg());
  mgr.SetValue("ProfiledEMax", s.stat.GetMax());
  // The verdict takes the unrounded figure: an average of 3.04 against a limit of 3.0 fails
  // although both print as 3.0.
  const ZtVector avgVerdict = mgr.GetOKColor(s.stat.GetAvg() <= avgLimit);
  const ZtVector maxVerdict = mgr.GetOKColor(s.stat.GetMax() <= maxLimit);

  if (mode == 0) {
    writer.SetOption("TableBorder", "0");
    writer.SetOption("CellWidths", "200 100");
    writer.SetOption("Align", "Center");
    // Cells fill the table row by row, so the number written per row must match this count: label
    // and result, with DeltaE-76 between them in certification mode.
    writer.BeginTable(strict ? 3 : 2);
    writer.TableCell(ZtEvalText("Average"));
    if (strict) writer.TableCell(ValueWithName(s.stat76.GetAvg(), ZtColorDifference::Name(kZtDeltaE76)));
    ZtEvalVerdictCell(writer, ValueWithName(s.stat.GetAvg(), GetColorDiffName()), avgVerdict);
    writer.TableCell(ZtEvalText("Maximum"));
    if (strict) writer.TableCell(ValueWithName(s.stat76.GetMax(), ZtColorDifference::Name(kZtDeltaE76)));
    ZtEvalVerdictCell(writer, ValueWithName(s.stat.GetMax(), GetColorDiffName()), maxVerdict);
    writer.EndTable();
  } else if (mode == 1) {
    // Moves the measured colours from the display's white to D50 before they become Lab. The
    // prediction doesn't pass through it, because it comes straight from the profile's transform.
    ZtWhiteXYZTrafo adapt(white, D50XYZ(), static_cast<ZtWhiteXYZTrafo::AdaptationType>(adaptation));
    const ZtColorDifference difference(GetColorDiffPolicy());
    const ZtColorDifference difference76(kZtDeltaE76);
    writer.SetOption("CellWidths", "120 120 120 60 60");
    // The fifth column exists only in certification mode. Header, patch, spacer and summary rows
    // each repeat that condition, and one that forgot it would shift every later cell.
    writer.BeginTable(strict ? 5 : 4);
    ZtEvalHeaderCell(writer, ZtEvalText("RGB"));
    ZtEvalHeaderCell(writer, ZtEvalText("Lab"));
    ZtEvalHeaderCell(writer, ZtEvalText("deltaLab"));
    if (strict) ZtEvalHeaderCell(writer, ZtEvalDifferenceName(ZtColorDifference::Name(kZtDeltaE76)));
    ZtEvalHeaderCell(writer, name);
    for (int i = 0; i < n; ++i) {
      // The last patch goes with the spacer and the two summary rows.
      if (i == n - 1) ZtEvalKeepRowsTogether(writer, 4);
      const ZtVector rgb = device.GetColVector(i);
      const ZtVector predicted = ZtColorConversion(ZtSpace::Lab, dev2cie->Transform(rgb));
      const ZtVector actual = ZtColorConversion(ZtSpace::Lab, adapt.Transform(measured.GetColVector(i)));
      const ZtVector delta = actual - predicted;
      // Worked out again for each row, whereas the summary rows use the errors from
      // SamplesToErrorV. A change to the adaptation or the difference has to reach both, or the
      // table's rows won't agree with its maximum.
      const double d = difference.Delta(predicted, actual);
      const double d76 = difference76.Delta(predicted, actual);
      writer.ColoredTableCell(ZtEvalValues("%3.0f ", rgb), ZtVector(), rgb);
      if (tavec3 && cie2dev) {
        // The transform takes the measured colour in the space it declares.
        const unsigned long pcs = cie2dev->GetSrcType();
        // Only the background of the Lab cell: the measured colour taken back to RGB by the
        // profile. Clipping changes this shade alone, as the printed figures come from actual.
        ZtVector show = ZtColorConversion(ZtSpace::RGB,
                                          cie2dev->Transform(pcs ? ZtColorConversion(pcs, actual) : actual));
        ClipZtColor(show, 0);
        writer.ColoredTableCell(ZtEvalValues("%6.1f ", actual), ZtVector(), show);
      } else {
        writer.TableCell(ZtEvalValues("%6.1f ", actual));
      }
      // A deviation shows its sign.
      writer.TableCell(ZtEvalValues("%+6.1f ", delta));
      if (strict) writer.ColoredTableCell(ZtEvalNumber("%5.1f", d76), ZtVector(), ZtEvalDifferenceShade(d76));
      if (tavec3) {
        // A single patch is held against the maximum limit, in line with the verdict on the
        // maximum. The verdict colours the text and the size of the difference shades the cell, so
        // 3.0 gets gray level 225.
        writer.ColoredTableCell(ZtEvalNumber("%5.1f", d), mgr.GetOKColor(d <= maxLimit),
                                ZtEvalDifferenceShade(d));
      } else {
        writer.TableCell(ZtEvalNumber("%5.1f", d));
      }
    }
    const int columns = strict ? 5 : 4;
    // One blank cell per column makes a full empty row, so that "Average" starts in the first
    // column.
    for (int c = 0; c < columns; ++c) writer.TableCell("");
    writer.TableCell(ZtEvalText("Average"));
    writer.TableCell("");
    writer.TableCell("");
    if (strict) writer.TableCell(ZtEvalNumber("%5.1f", s.stat76.GetAvg()));
    ZtEvalVerdictCell(writer, ZtEvalNumber("%5.1f", s.stat.GetAvg()), avgVerdict);
    writer.TableCell(ZtEvalText("Maximum"));
    writer.TableCell("");
    writer.TableCell("");
    if (strict) writer.TableCell(ZtEvalNumber("%5.1f", s.stat76.GetMax()));
    ZtEvalVerdictCell(writer, ZtEvalNumber("%5.1f", s.stat.GetMax()), maxVerdict);
    writer.EndTable();
  }
  writer.Text("\n\n");
  writer.RestoreState();
}

void ZtDeviceTestListMeasurements::Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) {
  // The short report leaves the list out altogether, without even a section heading.
  if (mode == 0) return;
  const ZtMatrix ref = mgr.GetRefColors();
  const ZtMatrix meas = mgr.GetMeasColors();
  const int n = ref.Width();

  writer.SaveState();
  writer.NewPage(283);
  writer.Section(ZtEvalText("Measurement Data"), true);
  writer.Text("\n");
  writer.Text(
      ZtEvalText("This table lists all RGB measurements. The XYZ values represent the values from the "
                 "measurement device."));
  writer.Text("\n\n");
  // A reader's page holds two halves side by side; a program reads one
  // measurement a row.
  const bool halves = !writer.Cast("ZtXMLWriter");
  writer.SetOption("CellWidths", halves ? "120 120 5 120 120" : "120 120");
  writer.BeginTable(halves ? 5 : 2);
  ZtEvalHeaderCell(writer, ZtEvalText("RGB"));
  ZtEvalHeaderCell(writer, ZtEvalText("XYZ"));
  if (halves) {
    ZtEvalHeaderCell(writer, "");
    ZtEvalHeaderCell(writer, ZtEvalText("RGB"));
    ZtEvalHeaderCell(writer, ZtEvalText("XYZ"));
  }
  // The left half takes the extra row when n is odd. Cells are written across but read down each
  // half: with n = 5, half is 3 and the loop visits columns 0, 3, 1, 4, 2, so the left side lists
  // 0 to 2 and the right side 3 and 4.
  const int half = (n + 1) / 2;
  for (int i = 0; i < n; ++i) {
    const int k = !halves ? i : i % 2 == 0 ? i / 2 : i / 2 + half;
    // Fills the narrow middle column before each right-hand pair, which keeps five cells to a row.
    if (halves && i % 2 == 1) writer.TableCell("");
    const ZtVector rgb = ref.GetColVector(k);
    writer.ColoredTableCell(ZtEvalValues("%3.0f ", rgb), ZtVector(), rgb);
    // The stored measurement may be in another colour space, so it is converted for the XYZ
    // column.
    const ZtVector xyz = mgr.CIETrafo()->Convert(ZtSpace::XYZ, meas.GetColVector(k));
    writer.TableCell(ZtEvalValues("%6.2f ", xyz));
  }
  writer.EndTable();
  writer.Text("\n\n");
  writer.RestoreState();
}
