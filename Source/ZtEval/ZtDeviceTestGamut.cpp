/*
 * Runs the soft-proof check in one pass: Run takes the reference from a subclass, measures and
 * compares its patches, stores the figures in the manager and then writes the section. A column
 * index stands for the same patch in the reference, the inks and the measurements throughout.
 * mEvaluator is filled by Run and read by the text, table and chart helpers, so these depend on
 * Run having set its data. The gamut volume is not computed here but read from the manager as
 * "ISOGamutVolume", so the volume test has to store it first for the volume rows to appear.
 */
#include "ZtEval/ZtDeviceTestGamut.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/ZtReferenceCharts.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceTestGamutVolume.h"
#include "ZtEval/ZtDeviceTestReport.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtStatistic.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"

namespace {

constexpr int kMediaWedgeV3 = 23;

// The rows whose results certification mode 1 keeps, with their keys.
const struct {
  // Row index in ZtEvaluateMeasurements, used for both GetLimit and GetResult.
  int row;
  const char* key;
} kStoredRows[] = {
    {ZtEvaluateMeasurements::kAverage, "SoftproofAvgdE"},
    {ZtEvaluateMeasurements::kMaximum, "SoftproofMaxdE"},
    {ZtEvaluateMeasurements::kPrimaries, "SoftproofPrimaryMaxdE"},
    {ZtEvaluateMeasurements::kCompositeGrayMax, "SoftproofCompGrayMaxdE"},
};

// The display colour the profile chooses for a CIE colour, within 0..255.
// The transform takes the colour in the space it declares.
ZtVector DisplayColor(ZtTrafo* cie2dev, const ZtVector& cie) {
  // A transform that declares no source space (0) gets the colour as it comes. Otherwise the
  // conversion is told only the target space, so cie must carry its own type.
  const unsigned long pcs = cie2dev->GetSrcType();
  ZtVector rgb = cie2dev->Transform(pcs ? ZtCIEConversion(pcs, cie) : cie);
  // The result counts as RGB whatever type the transform gave it, and is limited afterwards.
  // Measuring and painting table cells both go through here, so a patch and its cell get the same
  // device values.
  rgb.SetType(ZtSpace::RGB);
  ClipZtColor(rgb, 0);
  return rgb;
}

ZtString PercentText(int percent) {
  return ZtString(ZtFormat("%d %%", percent).c_str());
}

// Whether the display cannot show a CIE colour, as its profile describes
// the display: the display colour the profile finds for it, within
// 0..255, shows another colour (more than 1 DeltaE-76 away). The profile's
// inverse limits what it gives, so the colour that comes back tells.
bool OutsideDisplayGamut(ZtTrafo* cie2dev, ZtTrafo* dev2cie, const ZtVector& cie) {
  // Without the device-to-CIE transform no colour can be sent back. The answer is then false, and
  // StorePatchesBeyondMaximum lists such patches as inside the gamut.
  if (!dev2cie) return false;
  const ZtVector shown = ZtCIEConversion(ZtSpace::Lab, dev2cie->Transform(DisplayColor(cie2dev, cie)));
  // Lab 50 90 0 that comes back as 50 80 0 is 10 away and counts as outside; coming back as 50
  // 89.5 0 it is 0.5 away and counts as inside.
  return ZtColorDifference(kZtDeltaE76).Delta(ZtCIEConversion(ZtSpace::Lab, cie), shown) > 1.0;
}

// A patch of the wedge by its inks, as a printer names it: "C100 Y100";
// "paper" without ink.
ZtString PatchName(const ZtVector& inks) {
  static const char* const kInks[] = {"C", "M", "Y", "K"};
  ZtString name;
  // The bound of four keeps the index within kInks, whatever dimension the device values have.
  for (int i = 0; i < inks.GetDim() && i < 4; ++i) {
    // Rounding comes before the test for zero, so an ink of 0.4 is left out and one of 99.6 reads
    // as 100.
    const ZtString value = ZtEvalNumber("%.0f", inks[i]);
    if (value == "0") continue;
    if (!name.isEmpty()) name += " ";
    name += ZtString(kInks[i]) + value;
  }
  return name.isEmpty() ? ZtEvalText("paper") : name;
}

// The patches' names, as the summary names them: by their inks, or by
// their number where the wedge gives none. A name already given gets its
// number added, so that each row has a name of its own.
std::vector<ZtString> PatchNames(const ZtMatrix& inks, int count) {
  std::vector<ZtString> names;
  for (int i = 0; i < count; ++i) {
    ZtString name = i < inks.Width() ? PatchName(inks.GetColVector(i)) : ZtEvalNumber("%.0f", i + 1.0);
    // A second C100 that is the fifth patch becomes "C100 (patch 5)". The added number belongs to
    // one patch only, so a third C100 differs from both.
    if (std::find(names.begin(), names.end(), name) != names.end())
      name += " " + ZtEvalFormat("(patch %d)", i + 1);
    names.push_back(name);
  }
  return names;
}

// The colours of the run: reference and adapted measurement as Lab, and
// their differences.
struct Comparison {
  // Column i of each matrix and element i of dE and dE76 belong to the same patch.
  ZtMatrix ref;      // XYZ
  ZtMatrix adapted;  // XYZ, adapted to D50
  ZtMatrix refLab, measLab;
  // dE follows the test's own difference policy. dE76 is empty unless Run needs it, so it may be
  // read only where with76 or strict holds.
  ZtVector dE, dE76;
  ZtStatistic stat, stat76;
};

// The difference the evaluation judges by, as the report names it:
// dE2000 in mode 3, dE76 in the others.
ZtString EvaluationDifferenceName(const ZtEvaluateMeasurements& evaluator) {
  // Asks the evaluator and not the test's difference policy, because this name heads the criteria,
  // while the patch table is headed by the policy's name.
  return ZtEvalDifferenceName(
      ZtColorDifference::Name(evaluator.GetMode() == 3 ? kZtDeltaE2000 : kZtDeltaE76));
}

ZtString Name76() {
  return ZtEvalDifferenceName(ZtColorDifference::Name(kZtDeltaE76));
}

// The default reference's base name, as the report names it.
ZtString ReferenceBaseName(ZtDeviceTestMgr& mgr) {
  const ZtString name = mgr.GetOption("CustomGamutReference", ZtEvalText("MonitorGamutTest.txt"));
  return ZtFileSpec(name).GetBaseName();
}

}  // namespace

void ZtDeviceTestGamut::Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) {
  ZtTrafo* cie2dev = mgr.GetCIE2DevTrafo();
  if (!cie2dev) ZT_THROW(ZtErr::ArgErr);
  const bool tavec3 = mgr.GetTAVECVersion() >= 3;
  const bool strict = mgr.GetCertMode() == kFograCert;
  // Certification mode 1 shows DeltaE-76 beside the chosen difference under
  // every version, so those cells are never left empty.
  const bool with76 = tavec3 || strict;

  // Measuring and comparing.
  Comparison c;
  c.ref = GetRefCIEData();
  // The reference sets n, and the matrices and vectors of the run are sized by it. The inks are
  // read by a separate call, which is why the naming code checks their width before it takes a
  // column.
  const int n = c.ref.Width();
  ZtMatrix measured(3, n, ZtSpace::XYZ);
  // Each colour is limited to 0..255 before it is shown. One the display cannot reach is therefore
  // measured as what the profile offers instead, and the shortfall enters its difference.
  for (int i = 0; i < n; ++i)
    measured.SetColVector(i, ZtEvalXYZ(mgr, DisplayColor(cie2dev, c.ref.GetColVector(i))));
  // Rounded to whole per cent: 0.896 gives 90 and 0.894 gives 89. Without a stored volume this is
  // 0, and the report leaves the volume out.
  const int percent = static_cast<int>(mgr.GetValue("ISOGamutVolume", 0.0) * 100 + 0.5);
  // The full white is shown directly, not through the profile. It is the source white of the
  // adaptation to D50 that each patch goes through before it is compared.
  const ZtVector white = ZtEvalXYZ(mgr, WhiteRGB());
  const int adaptation = mgr.CalcAssumedAdaptation();
  ZtWhiteXYZTrafo adapt(white, D50XYZ(), static_cast<ZtWhiteXYZTrafo::AdaptationType>(adaptation));
  const ZtColorDifference difference(GetColorDiffPolicy());
  const ZtColorDifference difference76(kZtDeltaE76);
  c.adapted = ZtMatrix(3, n, ZtSpace::XYZ);
  c.refLab = ZtMatrix(3, n, ZtSpace::Lab);
  c.measLab = ZtMatrix(3, n, ZtSpace::Lab);
  c.dE = ZtVector(n);
  c.dE76 = ZtVector(with76 ? n : 0);
  for (int i = 0; i < n; ++i) {
    const ZtVector adapted = adapt.Transform(measured.GetColVector(i));
    const ZtVector refLab = ZtCIEConversion(ZtSpace::Lab, c.ref.GetColVector(i));
    const ZtVector measLab = ZtColorConversion(ZtSpace::Lab, adapted);
    c.adapted.SetColVector(i, adapted);
    c.refLab.SetColVector(i, refLab);
    c.measLab.SetColVector(i, measLab);
    c.dE[i] = difference.Delta(refLab, measLab);
    if (with76) c.dE76[i] = difference76.Delta(refLab, measLab);
  }
  ZtErrorStatistic(c.dE, c.stat);
  if (with76) ZtErrorStatistic(c.dE76, c.stat76);
  // Stored unrounded and before anything is written, so the value is the same in either report
  // mode.
  mgr.SetValue("ISOGamutdEAvg", c.stat.GetAvg());
  const ZtMatrix inks = GetRefDevData();

  // Evaluation (version 3 and above).
  const bool plainOld = !tavec3 && mode != 1;
  // Pairs with RestoreState at the end, so that the cell widths and the table border set below do
  // not carry over into the next section.
  writer.SaveState();
  if (!plainOld) writer.NewPage(283);
  if (tavec3) {
    // Mode 3 is also what EvaluationDifferenceName looks at, so it decides that the criteria are
    // headed with dE2000.
    mEvaluator.SetMode(3);
    mEvaluator.SetData(GetRefDevData(), c.adapted, c.ref);
    if (strict && mEvaluator.Evaluate()) {
      for (const auto& stored : kStoredRows) {
        // A row with a negative limit is not judged and leaves its key unset, so whoever reads
        // these keys must allow for a missing one. The result goes in unrounded, unlike the one
        // ShownResult gives to the report.
        if (mEvaluator.GetLimit(stored.row) >= 0) mgr.SetValue(stored.key, mEvaluator.GetResult(stored.row));
      }
      // Has to come before WritePatchesBeyondMaximum, which takes the lists from the manager and
      // not from this comparison.
      StorePatchesBeyondMaximum(mgr, c.dE, c.ref, inks, cie2dev);
    }
  } else {
    mEvaluator.Init(false);
  }

  // Report.
  const double avgLimit = mgr.GetLimit("GamutdEAvgLimit", -1);
  const ZtString name = ZtEvalDifferenceName(GetColorDiffName().c_str());
  const ZtVector avgVerdict = mgr.GetOKColor(c.stat.GetAvg() <= avgLimit);
  // Only the summary below version 3 takes this branch; the detailed mode gets the newer heading
  // and text under every version.
  if (plainOld) {
    writer.Section(ZtEvalText("ISO-Gamut"), true);
    writer.Text("\n");
    writer.Text(ZtEvalFormat(
        "This test displays and measures Lab values and compares them with the reference. The "
        "maximum allowed deviation to comply with this test is an average of %3.1f dE. The gamut "
        "volume does not count for this test.",
        avgLimit));
    writer.Text("\n\n");
  } else {
    writer.Section(ZtEvalText("Soft Proof Quality"), true);
    writer.Text("\n");
    writer.Text(ComplianceText(mgr, strict && mEvaluator.Evaluate()));
    writer.Text("\n\n");
    if (strict) DrawSoftproofEvaluation(writer, mode, mgr);
    if (strict && mEvaluator.Evaluate()) WritePatchesBeyondMaximum(writer, mgr);
  }

  if (mode == 1) {
    // Each patch by the name the summary gives it, then its colours.
    const std::vector<ZtString> patches = PatchNames(inks, n);
    const int columns = strict ? 5 : 4;
    writer.SetOption("CellWidths", "95 115 115 60 60");
    writer.BeginTable(columns);
    ZtEvalHeaderCell(writer, ZtEvalText("Patch"));
    ZtEvalHeaderCell(writer, ZtEvalText("Reference (Lab)"));
    ZtEvalHeaderCell(writer, ZtEvalText("Measurement (Lab)"));
    if (strict) ZtEvalHeaderCell(writer, Name76());
    ZtEvalHeaderCell(writer, name);
    for (int i = 0; i < n; ++i) {
      // The last patch goes with the spacer and the summary row.
      if (i == n - 1) ZtEvalKeepRowsTogether(writer, 3);
      const ZtVector refLab = c.refLab.GetColVector(i), measLab = c.measLab.GetColVector(i);
      writer.TableCell(patches[static_cast<size_t>(i)]);
      writer.ColoredTableCell(ZtEvalValues("%6.1f ", refLab), ZtVector(), DisplayColor(cie2dev, refLab));
      // Below version 3 only the reference cell is coloured, and the measurement and the
      // differences are plain cells. The reads of dE76 are covered because strict implies with76.
      if (tavec3) {
        writer.ColoredTableCell(ZtEvalValues("%6.1f ", measLab), ZtVector(), DisplayColor(cie2dev, measLab));
        if (strict)
          writer.ColoredTableCell(ZtEvalNumber("%5.1f", c.dE76[i]), ZtVector(),
                                  ZtEvalDifferenceShade(c.dE76[i]));
        writer.ColoredTableCell(ZtEvalNumber("%5.1f", c.dE[i]), ZtVector(), ZtEvalDifferenceShade(c.dE[i]));
      } else {
        writer.TableCell(ZtEvalValues("%6.1f ", measLab));
        if (strict) writer.TableCell(ZtEvalNumber("%5.1f", c.dE76[i]));
        writer.TableCell(ZtEvalNumber("%5.1f", c.dE[i]));
      }
    }
    // One empty cell for each column makes exactly one spacer row. A different count would push
    // the average's cells into the wrong columns.
    for (int col = 0; col < columns; ++col) writer.TableCell("");
    writer.TableCell(ZtEvalText("Average"));
    writer.TableCell("");
    writer.TableCell("");
    if (strict) writer.TableCell(ZtEvalNumber("%5.1f", c.stat76.GetAvg()));
    ZtEvalVerdictCell(writer, ZtEvalNumber("%5.1f", c.stat.GetAvg()), avgVerdict);
    // The gamut volume is no difference: it has a table of its own, with
    // its minimum, rather than a row under the differences' header.
    if (percent > 0) {
      writer.EndTable();
      writer.Text("\n");
      writer.SetOption("CellWidths", "240 90 90");
      writer.BeginTable(3);
      ZtEvalHeaderCell(writer, ZtEvalText("Color space"));
      ZtEvalHeaderCell(writer, ZtEvalText("Minimum (%)"));
      ZtEvalHeaderCell(writer, ZtEvalText("Gamut volume (%)"));
      writer.TableCell(ReferenceBaseName(mgr));
      writer.TableCell("90");
      // The percentage is a whole number, so "above 89" is the same test as the minimum of 90
      // shown beside it.
      ZtEvalVerdictCell(writer, ZtEvalNumber("%.0f", percent), mgr.GetOKColor(percent > 89));
    }
  } else {
    writer.SetOption("TableBorder", "0");
    writer.SetOption("CellWidths", "200 100");
    // In certification mode the average's row has a third cell, the DeltaE-76 average.
    writer.BeginTable(strict ? 3 : 2);
    writer.TableCell(ZtEvalText("Average Deviation"));
    const ZtString average =
        tavec3 ? ZtEvalNumber("%5.1f", c.stat.GetAvg()) + " " + name : ZtEvalNumber("%5.1f", c.stat.GetAvg());
    ZtEvalVerdictCell(writer, average, avgVerdict);
    if (strict) writer.TableCell(ZtEvalNumber("%5.1f", c.stat76.GetAvg()) + " " + Name76());
    if (percent > 0) {
      writer.TableCell(ZtEvalText("Gamut Volume"));
      ZtEvalVerdictCell(writer, PercentText(percent), mgr.GetOKColor(percent > 89));
      // The PDF writer paints complete rows only: without the empty third
      // cell the gamut verdict would be missing from a PDF report.
      if (strict) writer.TableCell("");
    }
  }
  // Closes whichever table is still open: the summary, the volume table, or the patch table when
  // there is no volume to show.
  writer.EndTable();
  writer.RestoreState();
  // A blank line ends the section in every writer, also in those that do
  // not break pages.
  writer.Text("\n\n");
  if (mode == 1) writer.NewPage(-1);
}

int ZtDeviceTestGamut::AdjustResults(double quality, double limit, double* value) {
  if (!value) return -1;
  // A quality of 0.5 gives 50 and one of 1.2 gives 120, and both return at once. Only a quality
  // above 1 that still rounds to 100, such as 1.002, goes on to the adjustment.
  const int percent = static_cast<int>(quality * 100 + 0.5);
  if (percent > 100 || quality <= 1) return percent;
  // Just above the limit: never print the result as the limit itself.
  if (ZtFormat("%6.2f", std::fabs(*value)) == ZtFormat("%6.2f", limit)) *value += *value >= 0 ? 0.01 : -0.01;
  // The rounded percentage would be 100 here, which reads as just within the limit.
  return 101;
}

double ZtDeviceTestGamut::GetRoundedResult(double value, int decimals) {
  // One decimal gives the format "%.1f", so 2.34 is printed as 2.3 and read back as that number.
  const std::string format = "%." + std::to_string(decimals) + "f";
  return std::strtod(ZtFormat(format.c_str(), value).c_str(), nullptr);
}

ZtString ZtDeviceTestGamut::ComplianceText(ZtDeviceTestMgr& mgr, bool evaluated) {
  // Used only by the evaluated text, which names the print condition the display is fit for.
  const ZtString reference = ReferenceBaseName(mgr);
  if (!evaluated) {
    // The average is judged against the soft proof's own limit.
    return ZtEvalFormat(
        "This test displays and measures Lab values and compares them with the selected reference. The "
        "maximum allowed deviation to comply with this test is an average of %3.1f %s. The gamut volume "
        "does not count for this test: it decides which print conditions a display that passes is fit for "
        "(the summary's Gamut Volume table).",
        mgr.GetLimit("GamutdEAvgLimit", -1), ZtEvalDifferenceName(GetColorDiffName().c_str()).c_str());
  }
  // Every judged row of the evaluation decides the soft proof's grade.
  ZtString limits;
  for (int row = 0; row <= ZtEvaluateMeasurements::kCompositeGrayMax; ++row) {
    const double limit = mEvaluator.GetLimit(row);
    // A negative limit marks a row that is not judged. The criteria table and the chart skip the
    // same rows, so the sentence names just the criteria they show.
    if (limit < 0) continue;
    if (!limits.isEmpty()) limits += ", ";
    limits += ZtEvalText(ZtEvaluateMeasurements::GetName(row).c_str()) + ZtEvalNumber(" %.1f", limit);
  }
  return ZtEvalFormat(
      "This test displays and measures Lab values and compares them with the selected reference. The "
      "maximum allowed deviations (%s) to comply with this test are: %s. The gamut volume does not count "
      "for this test: a display that passes is fit for %s when it also holds at least 90 %% of its gamut "
      "volume (the summary's Gamut Volume table).",
      EvaluationDifferenceName(mEvaluator).c_str(), limits.c_str(), reference.c_str());
}

void ZtDeviceTestGamut::StorePatchesBeyondMaximum(ZtDeviceTestMgr& mgr, const ZtVector& dE,
                                                  const ZtMatrix& ref, const ZtMatrix& inks,
                                                  ZtTrafo* cie2dev) {
  const double limit = mEvaluator.GetLimit(ZtEvaluateMeasurements::kMaximum);
  if (limit < 0) return;
  ZtString outside, inside;
  for (int i = 0; i < dE.GetDim(); ++i) {
    // A difference equal to the limit is still within it and is not listed.
    if (!(dE[i] > limit)) continue;
    // Each patch goes into exactly one list. The reference colour is tested, not the measured one,
    // so the split tells what the profile can reach and not what the measurement gave.
    ZtString& list =
        OutsideDisplayGamut(cie2dev, mgr.GetDev2CIETrafo(), ref.GetColVector(i)) ? outside : inside;
    if (!list.isEmpty()) list += ", ";
    const ZtString name = i < inks.Width() ? PatchName(inks.GetColVector(i)) : ZtEvalNumber("%.0f", i + 1.0);
    list += name + ZtEvalNumber(" (%.1f)", dE[i]);
  }
  // The limit is stored with the lists so that the text quotes the value they were made with.
  // Empty lists are stored too, and the section then says nothing about patches.
  mgr.SetValue("SoftproofPatchLimit", limit);
  mgr.SetValue("SoftproofPatchesOutsideGamut", outside);
  mgr.SetValue("SoftproofPatchesInsideGamut", inside);
}

void ZtDeviceTestGamut::WritePatchesBeyondMaximum(ZtDocWriter& writer, ZtDeviceTestMgr& mgr) {
  const ZtString outside = mgr.GetValue("SoftproofPatchesOutsideGamut", ZtString());
  const ZtString inside = mgr.GetValue("SoftproofPatchesInsideGamut", ZtString());
  // With both lists empty not even the closing blank line is written.
  if (outside.isEmpty() && inside.isEmpty()) return;
  const double limit = mgr.GetValue("SoftproofPatchLimit", 0.0);
  const ZtString difference = EvaluationDifferenceName(mEvaluator);
  if (!outside.isEmpty()) {
    writer.Text(
        ZtEvalFormat("Beyond the maximum of %.1f %s and outside the display's gamut, which cannot show "
                     "them: %s.",
                     limit, difference.c_str(), outside.c_str()));
    writer.Text("\n");
  }
  if (!inside.isEmpty()) {
    writer.Text(ZtEvalFormat("Beyond the maximum of %.1f %s within the display's gamut: %s.", limit,
                             difference.c_str(), inside.c_str()));
    writer.Text("\n");
  }
  writer.Text("\n");
}

double ZtDeviceTestGamut::ShownResult(int row) {
  // For a limit of 5.0 and a result of 5.01 the quality is 1.002. Rounding gives 5.0, which would
  // pass, and AdjustResults moves it to 5.01, so that the callers' test of limit < result still
  // fails it.
  double result = GetRoundedResult(mEvaluator.GetResult(row), 1);
  AdjustResults(mEvaluator.GetQuality(row), mEvaluator.GetLimit(row), &result);
  return result;
}

void ZtDeviceTestGamut::DrawSoftproofEvaluation(ZtDocWriter& writer, int mode, ZtDeviceTestMgr& mgr) {
  if (!mEvaluator.Evaluate()) return;
  // The bar chart is drawn only by a PDF writer in the detailed mode. Table and chart both take
  // their figures from ShownResult, so a criterion gets the same verdict in either form.
  if (mode == 1 && writer.Cast("ZtPDFWriter")) {
    DrawSoftproofChart(writer);
  } else {
    WriteSoftproofCriteria(writer, mgr);
  }
}

void ZtDeviceTestGamut::WriteSoftproofCriteria(ZtDocWriter& writer, ZtDeviceTestMgr& mgr) {
  writer.SaveState();
  writer.SetOption("CellWidths", "200 60 80");
  writer.BeginTable(3);
  ZtEvalHeaderCell(writer, ZtEvalText("Criterion"));
  ZtEvalHeaderCell(writer, ZtEvalText("Limit"));
  ZtEvalHeaderCell(writer, EvaluationDifferenceName(mEvaluator));
  for (int row = 0; row <= ZtEvaluateMeasurements::kCompositeGrayMax; ++row) {
    const double limit = mEvaluator.GetLimit(row);
    if (limit < 0) continue;
    const double result = ShownResult(row);
    writer.TableCell(ZtEvalText(ZtEvaluateMeasurements::GetName(row).c_str()));
    writer.TableCell(ZtEvalNumber("%5.1f", limit));
    // Judges the shown result and not the raw one. A result equal to its limit passes.
    ZtEvalVerdictCell(writer, ZtEvalNumber("%5.1f", result), mgr.GetOKColor(!(limit < result)));
  }
  writer.EndTable();
  writer.Text("\n");
  writer.RestoreState();
}

void ZtDeviceTestGamut::DrawSoftproofChart(ZtDocWriter& writer) {
  constexpr int kRowHeight = 20;
  constexpr double kScaleLeft = 110, kZoneWidth = 70, kBarWidth = 208;
  writer.SaveState();
  int judged = 0;
  for (int row = 0; row < ZtEvaluateMeasurements::kRows; ++row)
    judged += mEvaluator.GetLimit(row) >= 0 ? 1 : 0;
  // Only judged rows take up height: five of them need 100 units.
  const double height = kRowHeight * judged;
  ZtEvalBeginChart(writer, ZtEvalText("Chart of the soft proof's criteria: each difference beside its limit"),
                   350, height, -2, -4);
  writer.DrawText(ZtEvalText("Limit"), 330, height);
  writer.DrawText(EvaluationDifferenceName(mEvaluator), 380, height);
  // The doubled per cent sign is printed as one, which makes the format "% 5.1f": at least five
  // characters, one decimal, and a blank in the place of a plus sign.
  const std::string valueFormat = ZtFormat("%% 5.%df", 1);
  // Rows run from the top down. y starts at the height, where the two headings stand, and drops by
  // 20 for each judged row: three rows lie at 40, 20 and 0.
  double y = height;
  for (int row = 0; row <= ZtEvaluateMeasurements::kCompositeGrayMax; ++row) {
    const double limit = mEvaluator.GetLimit(row);
    if (limit < 0) continue;
    y -= kRowHeight;
    const double quality = mEvaluator.GetQuality(row);
    // Two thirds of the scale stand for the limit. A quality of 1 fills 0.667 of 208, about 139
    // units, and ends near 250, where the red zone begins; 0.5 ends near 180, at the edge of the
    // first zone. From 1.5 on the bar is full and grows no further.
    const double filled = std::fmin(std::fmax(quality * 2 / 3, 0.0), 1.0);
    const char* const zones[] = {"RGB 0 121 38", "RGB 255 126 0", "RGB  255 0 0"};
    for (int z = 0; z < 3; ++z) {
      writer.SetOption("Color", zones[z]);
      // With the left edge at 110 and a width of 70, the zones end at 180, 250 and 320. The bar's
      // 208 units are these 210 less one unit of margin at each end.
      writer.FillRect(kScaleLeft + z * kZoneWidth, y, kZoneWidth, 10);
    }
    writer.SetOption("Color", "RGB 0 0 0");
    writer.DrawRect(kScaleLeft, y, 3 * kZoneWidth, 10);
    for (int z = 1; z < 3; ++z) {
      writer.Move(kScaleLeft + z * kZoneWidth, y);
      writer.Line(kScaleLeft + z * kZoneWidth, y + 10);
    }
    writer.DrawText(ZtEvalText(ZtEvaluateMeasurements::GetName(row).c_str()), 0, y + 2);
    writer.SetOption("Color", "RGB 110 170 36");
    writer.FillRect(kScaleLeft + 1, y + 3, filled * kBarWidth, 4);
    writer.SetOption("Color", "RGB 0 0 0");
    writer.DrawRect(kScaleLeft + 1, y + 3, filled * kBarWidth, 4);
    const double result = ShownResult(row);
    writer.SetOption("Color", "RGB 0 0 0");
    writer.DrawText(ZtEvalNumber(valueFormat.c_str(), limit), 330, y + 2);
    writer.SetOption("Color", limit < result ? "RGB 192 0 0" : "RGB 0 192 0");
    writer.DrawText(ZtEvalNumber(valueFormat.c_str(), result), 380, y + 2);
  }
  writer.EndGraphic(2);
  writer.Text("\n");
  writer.RestoreState();
}

// --- The ISO reference ------------------------------------------------------------------

namespace {

// The selector decides whether the chart's CIE or device values come back. Both readings use the
// same file, which keeps their columns in the same patch order.
ZtMatrix ReadISOChart(unsigned long selector) {
  ZtMatrix data;
  IT8Format2MatrixReader reader(data, selector, nullptr);
  reader.ReadFromFile(ZtDeviceTestGamutVolume::FindReference("MonitorGamutTest.txt"));
  return data;
}

}  // namespace

ZtMatrix ZtDeviceISOTestGamut::GetRefCIEData() {
  return ZtColorConversionMatrix(ZtSpace::XYZ, ReadISOChart(ZtDeviceTestGamutVolume::kCIEData));
}

ZtMatrix ZtDeviceISOTestGamut::GetRefDevData() {
  return ReadISOChart(ZtDeviceTestGamutVolume::kDeviceData);
}

// --- The custom reference ---------------------------------------------------------------

void ZtDeviceCustomTestGamut::Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) {
  // Must be set before the base class runs, because that calls GetRefCIEData, which reads this
  // name. A name given through SetReferenceFile is replaced here by the option or its default.
  mReferenceFile = mgr.GetOption("CustomGamutReference", "MonitorGamutTest.txt");
  ZtDeviceTestGamut::Run(mgr, writer, mode);
}

ZtMatrix ZtDeviceCustomTestGamut::GetRefCIEData() {
  // The name can be empty when this is called without Run, and the default chart then stands in.
  const ZtFileSpec file = ZtDeviceTestGamutVolume::FindReference(
      mReferenceFile.isEmpty() ? ZtString("MonitorGamutTest.txt") : mReferenceFile);
  ZtDeviceTestGamutVolume::RequireReference(file);
  ZtMatrix device, cie;
  // The file's own patches are not the ones measured. They only feed a model from CMYK to CIE,
  // which then predicts the colours of the wedge, so a characterisation with other patches than
  // the wedge can serve as reference.
  ZtDeviceTestGamutVolume::ReadReference(file, ZtSpace::CMYK, device, cie);
  ZtSmartPtr<ZtTrafo> model;
  model.Set(ZtDeviceTestGamutVolume::NewReferenceModel(device, cie), true);
  // Transforming the very matrix that GetRefDevData returns keeps colour i and ink combination i
  // on the same patch.
  const ZtMatrix wedge = model->TransformMatrix(GetRefDevData(), nullptr);
  model = nullptr;
  return ZtColorConversionMatrix(ZtSpace::XYZ, wedge);
}

ZtMatrix ZtDeviceCustomTestGamut::GetRefDevData() {
  return ZtGetReference(kMediaWedgeV3, nullptr);
}
