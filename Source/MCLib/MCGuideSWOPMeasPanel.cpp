/*
 * Compares a measured control strip with its reference colours and writes a report with pass or
 * fail results. MeasureChartLoad decides from the message text whether the strip or an ordinary
 * chart is wanted, and MeasureChartSave follows the flag it leaves behind. For a strip,
 * Differences gives one CIEDE2000 value per patch, Evaluate condenses them into five figures,
 * Passes judges each figure and WriteReport prints it all. The chart values, the measured values
 * and the measured white are only read here and must be in place before saving.
 */
#include <algorithm>
#include <memory>
#include <string>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideMeasPanel.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtDatedFileName.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtReplaceQuestion.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtObjectDeleter.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtDocWriters/ZtNewDocWriter.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// The save dialog's request: it proposes the dated name every report gets.
ZtString ReportRequest() {
  return ZtString("Select a file\t") + ZtDatedFileName("Report", ".pdf") +
         ZtString("\tPDF Files (*.pdf)|*.pdf|HTML Files (*.html)|*.html|Text Files (*.txt)|*.txt");
}

// Patches of the strip by role (columns of the chart).
constexpr int kSolidOverprint[] = {2, 10, 18, 3, 11, 19, 52};
constexpr int kPaperWhite = 39;
constexpr int kGray = 47;
// A patch counts towards the share when its difference is below this limit. WriteReport prints the
// limit as the fixed text "6.0 dE00", so the two must be changed together.
constexpr double kCountedBelow = 6.0;

struct Test {
  const char* name;
  double tolerance;
};
// The order is fixed, because FigureOf, Passes and WriteReport address the tests by index. The
// first four tolerances are upper limits in dE00; the last is a percentage of patches that must be
// reached.
constexpr Test kTests[] = {{"Average", 2.0},
                           {"Solid/Overprint", 7.0},
                           {"Paper White", 3.0},
                           {"50/40/40 Gray", 3.0},
                           {"95th percentile", 95.0}};

ZtVector Rgb(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

ZtString Text(const std::string& s) {
  return ZtString(s.c_str());
}

double FigureOf(int test, const MCGuideSWOPMeasPanel::Figures& f) {
  switch (test) {
    case 0:
      return f.average;
    case 1:
      return f.solidOverprint;
    case 2:
      return f.paperWhite;
    case 3:
      return f.gray;
    default:
      return f.share;
  }
}

// A colour the display cannot show converts to values outside the RGB range, so it is clipped
// before it fills a cell.
ZtVector DisplayRGB(const ZtVector& colour) {
  ZtVector rgb = ZtColorConversion(ZtSpace::RGB, colour);
  ClipZtColor(rgb, 0.0);
  return rgb;
}

}  // namespace

void MCGuideSWOPMeasPanel::MeasureChartLoad(const ZtMessage& message) {
  // Any text but the strip request is an ordinary chart for the base, and clears the flag so that
  // a later save goes to the base as well.
  if (message.GetStr() != kStripRequest) {
    mControlStripMode = false;
    MCGuideMeasPanel::MeasureChartLoad(message);
    return;
  }
  mControlStripMode = true;
  // Only the strip file is handed on below, but the strip is not loaded without the profile file
  // either.
  if (!ZtSystem::FileExists(ZtFileSpec(ZtString(kProfileFile), kZtFolderResources)))
    ZT_THROW(ZtErr::NotFound);
  // The message is constant, so a copy carries the strip's full path in place of the request; the
  // base then loads it like any other chart.
  ZtMessage strip = message;
  strip.SetStr(ZtFileSpec(ZtString(kStripFile), kZtFolderResources).GetFullName());
  MCGuideMeasPanel::MeasureChartLoad(strip);
}

void MCGuideSWOPMeasPanel::MeasureChartSave(const ZtMessage& message) {
  if (!mControlStripMode) {
    MCGuideMeasPanel::MeasureChartSave(message);
    return;
  }
  const ZtString path = FileFromMessageOrDialog(message, ZtSaveFileDialog, ReportRequest().c_str());
  if (path.isEmpty()) return;
  // Computed before the question about replacing a file: an incomplete measurement throws here,
  // before the user is asked and before anything is written.
  const ZtVector differences = Differences();
  ZtFileSpec file;
  file.SetFullName(path);
  // A report saved earlier is the user's: replaced only after a yes.
  if (!MayReplaceFile(file)) {
    SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(ZtReplaceQuestion::kReportKept, path));
    return;
  }
  // The type of the chosen file decides which writer is made.
  const std::unique_ptr<ZtDocWriter, ZtObjectDeleter> writer(ZtNewDocWriter(file.GetType()));
  WriteReport(*writer, differences);
  writer->WriteToFile(file);
  // What was written and where, on the information line (and so to screen
  // readers): the chooser that named the file has gone.
  SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(ZtReplaceQuestion::kReportSaved, path));
  ZtSystem::LaunchFile(file);
}

ZtVector MCGuideSWOPMeasPanel::Differences() const {
  // All three tables are read by the same patch index below, so each must have exactly one column
  // per patch. A strip measured only in part ends here.
  if (mChartDeviceValues.Width() != kStripPatches || mMeasuredValues.Width() != kStripPatches ||
      mChartColorValues.Width() != kStripPatches) {
    ZT_THROW(ZtErr::IllegalMeasurementData);
  }
  ZtCIETrafo toLab(ZtSpace::XYZ, ZtSpace::Lab);
  // Measured colours are taken relative to the measured white: a patch equal to that white becomes
  // Lab 100, 0, 0, however bright the display is. The reference colours do not use this white.
  toLab.SetRefXYZ(mMeasuredWhite, true);
  const ZtColorDifference de2000(kZtDeltaE2000);
  ZtVector differences(kStripPatches);
  for (int i = 0; i < kStripPatches; ++i) {
    const ZtVector reference = ZtColorConversion(ZtSpace::Lab, mChartColorValues.GetColVector(i));
    const ZtVector measured = toLab.Convert(ZtSpace::Lab, mMeasuredValues.GetColVector(i));
    differences[i] = de2000.Delta(reference, measured);
  }
  return differences;
}

// For differences 1, 2 and 9 the average is 4 and the share 66.7, as two of three lie below 6. An
// empty vector gives 0 for both instead of a division by zero.
MCGuideSWOPMeasPanel::Figures MCGuideSWOPMeasPanel::Evaluate(const ZtVector& d) {
  Figures f;
  const int n = d.GetDim();
  int below = 0;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    sum += d[i];
    if (d[i] < kCountedBelow) ++below;
  }
  f.average = n > 0 ? sum / n : 0.0;
  for (int patch : kSolidOverprint) {
    // The worst of these patches counts, not their mean; patches beyond the end of the vector are
    // skipped.
    if (patch < n) f.solidOverprint = std::max(f.solidOverprint, d[patch]);
  }
  f.paperWhite = kPaperWhite < n ? d[kPaperWhite] : 0.0;
  f.gray = kGray < n ? d[kGray] : 0.0;
  f.share = n > 0 ? below * 100.0 / n : 0.0;
  return f;
}

bool MCGuideSWOPMeasPanel::Passes(int test, const Figures& figures) {
  const double figure = FigureOf(test, figures);
  // The share must reach its tolerance; the differences must not pass theirs.
  if (test == 4) return figure >= kTests[test].tolerance;
  // A figure equal to its tolerance passes. The unrounded figure is judged, so an average of 2.04
  // is printed as 2.0 and still is "not ok".
  return figure <= kTests[test].tolerance;
}

void MCGuideSWOPMeasPanel::WriteReport(ZtDocWriter& writer, const ZtVector& differences) {
  const Figures figures = Evaluate(differences);
  const ZtVector lightGray = Rgb(192, 192, 192);
  const ZtVector noColour;

  BeginReport(writer, "Helmsway GRACoL-Test Report",
              ZtMonitorMgr::GetIndexedMonitorProfile(mGuide.GetCalibrator().GetMonitorIndex()).GetFullName());
  // No table is begun here: these two cells go into the one BeginReport leaves open, and EndTable
  // closes it.
  writer.TableCell("Reference: ");
  writer.TableCell(kReferenceName);
  writer.EndTable();

  writer.Text("\n\n");
  writer.Section("Result:", true);
  writer.Text("\n");
  writer.SetOption("TableBorder", "1");
  writer.SetOption("CellWidths", "100 100 100 100");
  writer.BeginTable(4);
  for (const char* heading : {"Test", "Result", "Tolerance", ""})
    writer.ColoredTableCell(heading, noColour, lightGray);
  for (int t = 0; t < 5; ++t) {
    writer.ColoredTableCell(kTests[t].name, noColour, lightGray);
    const double figure = FigureOf(t, figures);
    writer.TableCell(Text(t == 4 ? ZtFormat("%3.0f %%", figure) : ZtFormat("%5.1f dE00", figure)));
    // The last row shows the limit below which a patch is counted, not the 95 percent that Passes
    // asks for.
    writer.TableCell(Text(t == 4 ? std::string("6.0 dE00") : ZtFormat("%5.1f dE00", kTests[t].tolerance)));
    const bool ok = Passes(t, figures);
    writer.ColoredTableCell(ok ? "ok" : "not ok", noColour, ok ? Rgb(0, 192, 0) : Rgb(192, 0, 0));
  }
  writer.EndTable();
  writer.Text("\n\n");
  writer.NewPage(-1);

  writer.Section("Measurements:", true);
  writer.Text("\n");
  writer.SetOption("TableBorder", "1");
  writer.SetOption("CellWidths", "100 100 100 100");
  writer.BeginTable(4);
  for (const ZtString& heading : {ZtColorType::GetName(mChartDeviceValues.GetType()), ZtString("Reference"),
                                  ZtString("Measurement"), ZtString("dE-2000")}) {
    writer.ColoredTableCell(heading, noColour, lightGray);
  }
  ZtCIETrafo toLab(ZtSpace::XYZ, ZtSpace::Lab);
  // Must be set up as in Differences, or the Lab values printed would not be those the differences
  // were computed from.
  toLab.SetRefXYZ(mMeasuredWhite, true);
  for (int i = 0; i < differences.GetDim(); ++i) {
    const ZtVector referenceLab = ZtColorConversion(ZtSpace::Lab, mChartColorValues.GetColVector(i));
    const ZtVector measuredLab = toLab.Convert(ZtSpace::Lab, mMeasuredValues.GetColVector(i));
    const ZtVector referenceRGB = DisplayRGB(referenceLab);
    // The device values and the reference share the reference colour as background and the
    // measurement gets its own, so the two colours can be compared side by side.
    writer.ColoredTableCell(ZtColor2ZtString(mChartDeviceValues.GetColVector(i), "%3.0f ", false), noColour,
                            referenceRGB);
    writer.ColoredTableCell(ZtColor2ZtString(referenceLab, "%5.1f ", false), noColour, referenceRGB);
    writer.ColoredTableCell(ZtColor2ZtString(measuredLab, "%5.1f ", false), noColour,
                            DisplayRGB(measuredLab));
    // The larger the difference, the darker its cell: 0 gives white, 3 gives 225, and 30 gives
    // -45, which the clipping turns into black.
    const double level = 255.0 - 10.0 * differences[i];
    ZtVector shade = Rgb(level, level, level);
    ClipZtColor(shade, 0.0);
    writer.ColoredTableCell(Text(ZtFormat("%5.1f", differences[i])), noColour, shade);
  }
  writer.EndTable();
  writer.End();
}
