// The profile validation page's report: one fixed sequence of writer calls,
// with the variants of guide types 10009 and 10021 and of the PDF writer.

#include <algorithm>
#include <cmath>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideSettings.h"
#include "MCLib/MCGuideTestBase.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceTools.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceTestReport.h"
#include "ZtModels/ZtToneCurves.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// "%d %d %d" of the components, each + 0.5 cut to an integer.
ZtString RGBInts(const ZtVector& rgb) {
  ZtString text;
  text.printf("%ld %ld %ld", MCGuideMeasPanelBase::MessageValue(rgb[0] + 0.5),
              MCGuideMeasPanelBase::MessageValue(rgb[1] + 0.5),
              MCGuideMeasPanelBase::MessageValue(rgb[2] + 0.5));
  return text;
}

// The three texts are joined with nothing between them, so the format has to bring its own
// separator, as the trailing blank of "%6.2f " does.
ZtString Triple(const ZtVector& v, const char* format) {
  return MCGuideTest::NumberText(format, v[0]) + MCGuideTest::NumberText(format, v[1]) +
         MCGuideTest::NumberText(format, v[2]);
}

double Sum(const ZtVector& v) {
  return v[0] + v[1] + v[2];
}

// The chromaticity of an XYZ colour, "0.3127 0.3290"; empty without light.
ZtString ChromaticityText(const ZtVector& xyz) {
  const double sum = Sum(xyz);
  // Written as a negation so that a sum that is not a number ends here too, before it is divided
  // by.
  if (!(sum > 0)) return ZtString();
  return MCGuideTest::NumberText("%.4f", xyz[0] / sum) + " " + MCGuideTest::NumberText("%.4f", xyz[1] / sum);
}

// The background images of the graphics: shipped with the program.
ZtFileSpec Background(const char* name) {
  return ZtFileSpec(ZtString(name), kZtFolderResources);
}

}  // namespace

// Unpacks a version number of four bytes: three for the digits and the lowest for the stage
// letter. 0x05020101 gives " v5.2.1 b"; a lowest byte other than 1, 2 or 3 adds no letter.
ZtString MCGuideTest::VersionText(const ZtString& name, long number) {
  ZtString text = name;
  ZtString version;
  version.printf(" v%ld.%ld.%ld", number >> 24, (number >> 16) & 255, (number >> 8) & 255);
  text += version;
  switch (number & 255) {
    case 1:
      text += " b";
      break;
    case 2:
      text += " a";
      break;
    case 3:
      text += " d";
      break;
    default:
      break;
  }
  return text;
}

// Writes three cells on both paths, behind the row name the caller has already written; the
// calibration table has four columns and would shift if one were left out.
void MCGuideTest::WriteGammaCells(ZtDocWriter& w, const Values& v) const {
  // The target as every place names it (a gamma by its digits, another
  // curve by its name) beside the measured gamma.
  w.TableCell(ZtString(ZtToneCurves::Name(v.targetGamma).c_str()));
  w.TableCell(NumberText("%.1f", v.gamma));
  if (!(v.targetGamma > 0)) {
    // A curve of another kind: no gamma to deviate from.
    w.TableCell("-");
    return;
  }
  // The deviation of the two gammas as the row shows them, so that the row
  // adds up ((1.8 - 2.2) / 2.2 is -18 %, whatever the measured gamma's
  // further decimals); current minus target, with its sign.
  const double current = std::round(v.gamma * 10) / 10;
  w.TableCell(NumberText("%+.0f %%", (current - v.targetGamma) / v.targetGamma * 100));
}

// Three cells again, for the same table. A target of 0 or less stands for the display's maximum,
// which has no deviation, so the last cell is written empty. With a target of 120 and 114 measured
// the row ends in -5 %.
void MCGuideTest::WriteLuminanceCells(ZtDocWriter& w, const Values& v) const {
  const double luminance = v.white[1];
  if (v.targetLuminance > 0) {
    w.TableCell(NumberText("%.0f", v.targetLuminance));
    w.TableCell(NumberText("%.0f", luminance));
    w.TableCell(NumberText("%+.0f %%", (luminance - v.targetLuminance) / v.targetLuminance * 100));
  } else {
    w.TableCell("Max");
    w.TableCell(NumberText("%.0f", luminance));
    w.TableCell("");
  }
}

// The name on the colour itself, as the other reports' coloured cells: white
// text on dark cells, black on light ones. The cell carries its text colour
// with it, so a writer that paints a row after its last cell (PDF) keeps it.
void MCGuideTest::WriteGrayNameCell(ZtDocWriter& w, int i) const {
  // The index selects both the column of mTestColors and the entry of mLongNames, so the two must
  // keep the same order. The profile table uses this cell for its other colours too, not just for
  // grays.
  ZtVector rgb = mTestColors.GetColVector(i);
  rgb.SetType(ZtSpace::RGB);
  w.ColoredTableCell(mLongNames[i].strip(" "), ZtVector(), rgb);
}

// Gives the exponent that leads from a gray's RGB level to its measured light, both relative to
// the white and the light with the black's share taken off. Returns false with gamma 0 where no
// such exponent exists, and the gray table then leaves the cell empty. It relies on the grays
// standing between mBlackIndex and mWhiteIndex.
bool MCGuideTest::GrayGamma(int i, const Values& v, double& gamma) const {
  gamma = 0;
  const ZtVector xyz = mMeasuredColors.GetColVector(i);
  // The white would divide by log(1) = 0, and a gray no brighter than the black would need the
  // logarithm of zero or of a negative number.
  if (i <= mBlackIndex || i >= mWhiteIndex || !(Sum(xyz) > Sum(v.black))) return false;
  // The gray's level relative to the white's own (192 of 255 is 0.753), so
  // that a display of gamma 2.2 shows 2.2 on every row.
  const double whiteLevel = Sum(mTestColors.GetColVector(mWhiteIndex));
  // With a black of 0, a gray of 128 against a white of 255 and 22 % of the white's light, this is
  // log(0.22) / log(0.502), about 2.20.
  gamma = std::log((Sum(xyz) - Sum(v.black)) / (Sum(v.white) - Sum(v.black))) /
          std::log(Sum(mTestColors.GetColVector(i)) / whiteLevel);
  return true;
}

// The small tolerance keeps a gray that lies exactly on the threshold from dropping out through
// rounding. The report names the threshold in fixed words, here in AverageGammaText and in the
// gray balance note, which do not follow a change of kAverageGammaFrom.
bool MCGuideTest::CountsInAverageGamma(int i) const {
  const double whiteLevel = Sum(mTestColors.GetColVector(mWhiteIndex));
  return i > mBlackIndex && i < mWhiteIndex &&
         Sum(mTestColors.GetColVector(i)) >= kAverageGammaFrom * whiteLevel - 1e-9;
}

double MCGuideTest::AverageGamma(const Values& v) const {
  double sum = 0;
  int rows = 0;
  for (int i = mBlackIndex + 1; i < mWhiteIndex; ++i) {
    if (!CountsInAverageGamma(i)) continue;
    double gamma = 0;
    GrayGamma(i, v, gamma);
    sum += gamma;
    ++rows;
  }
  // Without a gray above the threshold the result is 0 instead of a division by zero.
  return rows > 0 ? sum / rows : 0.0;
}

ZtString MCGuideTest::AverageGammaText(const Values& v) const {
  return NumberText("Average Gamma = %.2f", AverageGamma(v)) + " (the grays from 20 % on)";
}

// Collects the values once and then writes the sections strictly in their printed order, since the
// writer is fed as a stream. The guide type chooses texts, columns and sections, and graphs are
// drawn only for two guide types with the PDF writer. Options set between SaveState and
// RestoreState end with their section; those set outside carry on into the later ones.
void MCGuideTest::WriteReport(ZtDocWriter& w) {
  ZtDataBase info;
  Values v;
  v.info = &info;
  // Fills v and, through the pointer in v.info, the database that the version and the hardware
  // status are read from below. It has to come before the references to the black, gray and white
  // are used.
  CollectValues(v);
  const int type = mGuide.GetGuideType();
  const bool trq = type == MCGuideTrqCalibrator;
  const bool fendral = type == MCGuideFendral;
  const bool pdf = w.Cast("ZtPDFWriter") != nullptr;
  const int n = mTestColors.Width();
  const ZtVector& K = v.black;
  const ZtVector& G = v.gray;
  const ZtVector& W = v.white;

  // The target white is scaled to the measured white's luminance, so that the gray balance shows
  // colour casts and not a difference in brightness. A target of Y 100 with 120 measured is
  // multiplied by 1.2; a Y of 0 is left unscaled to avoid the division.
  ZtVector whiteRef = ZtColorConversion(ZtSpace::XYZ, v.targetWhite);
  if (whiteRef[1] != 0) whiteRef *= W[1] / whiteRef[1];
  ZtCIETrafo cie(ZtSpace::XYZ, ZtSpace::LCh);
  cie.SetRefXYZ(whiteRef, false);

  // 1. Header.
  BeginReport(w, trq ? "Trq Calibration Report" : "Monitor Calibration Report",
              GetProfileToTest().GetFullName());
  // The table opened by BeginReport is still open here and takes label and value in pairs until
  // EndTable. A line whose value is missing leaves out both cells, so the pairs stay aligned.
  if (ZtMeasDevice* device = OpenDevice()) {
    w.TableCell("Measurement Device: ");
    w.TableCell(ZtMeasDeviceTools::Ask(device, "Name", 200));
  }
  // A calibration in Reference Mode takes its targets from a reference
  // profile: the report names it beside the profile it tests.
  if (const MCGuideSettings* targets = mGuide.GetSettingsPanel();
      targets && targets->GetRefProfileEnabled() && !targets->GetRefProfileName().isEmpty()) {
    w.TableCell("Reference Profile: ");
    w.TableCell(targets->GetRefProfileName());
  }
  const ZtString version = info.GetString("Version", ZtString());
  if (!version.isEmpty()) {
    w.TableCell("Software Version: ");
    w.TableCell(VersionText(version, info.GetInt("VersionNumber", 0)));
  }
  w.EndTable();
  w.Text("\n");

  // 2. to 4.
  if (fendral && pdf) DrawGraph(w, v.adapted, v.model);
  // Set outside a saved state, so borders stay on for the rest of the report. Sections that want
  // none switch them off inside their own state.
  w.SetOption("TableBorder", "1");
  // A target of 0.05 or less counts as no black target and is not mentioned; the black point
  // section uses the same limit.
  if (fendral && v.blackLuminance > 0.05) {
    w.Text(NumberText("Target Black Luminance = %3.1f cd/m\xc2\xb2\n\n", v.blackLuminance));
  }

  // 5. Calibration.
  w.SaveState();
  if (fendral) w.SetOption("TableBorder", "0");
  if (trq) w.Text("\n\n");
  w.Section("Calibration:", true);
  w.Text("\n");
  w.SetOption("CellWidths", "200 80 80 80");
  w.BeginTable(4);
  w.TableCell("");
  w.TableCell("Target");
  w.TableCell("Current");
  w.TableCell("Deviation");
  w.TableCell("Gamma");
  WriteGammaCells(w, v);
  w.TableCell("Kelvin");
  w.TableCell(NumberText("%.0f", v.targetKelvin));
  w.TableCell(NumberText("%.0f", v.whiteKelvin));
  // Relative to the target: 6370 measured for 6500 gives -2 %.
  w.TableCell(NumberText("%+.0f %%", (v.whiteKelvin - v.targetKelvin) / v.targetKelvin * 100));
  w.TableCell("cd/m\xc2\xb2");
  WriteLuminanceCells(w, v);
  w.EndTable();
  w.Text("\n");
  if (type == MCGuideFendralNEC || fendral) {
    const bool ddc = info.GetInt("HWStatus", 0) != 0;
    w.Text(ddc ? "DDC/CI was used for calibration." : "DDC/CI was not used for calibration.");
    w.Text("\n\n");
  }
  w.RestoreState();

  // 6. White point.
  w.SaveState();
  if (fendral) w.SetOption("TableBorder", "0");
  w.Section("White Point", true);
  w.Text("\n");
  if (trq) {
    w.Text(
        "The white point should be as close as possible to the black body curve and the calibration target. "
        "The recommended maximum distance to the target white point is 2.0 dE76.\n\n");
  }
  w.SetOption("CellWidths", "200 160");
  w.BeginTable(2);
  w.TableCell("XYZ");
  w.TableCell(Triple(W, "%6.2f "));
  w.TableCell("XYZ (normalized):");
  // Scaled so that Y becomes 100, which makes whites of different luminance comparable.
  w.TableCell(Triple(W * (100.0 / W[1]), "%6.2f "));
  w.TableCell("Luminance");
  w.TableCell(NumberText("%5.1f cd/m\xc2\xb2", W[1]));
  if (!fendral) {
    // Rounds to the nearest hundred by integer division: 6549 becomes 6500 and 6550 becomes 6600.
    const long assumed = (MessageValue(v.whiteKelvin + 50)) / 100 * 100;
    ZtVector body = ZtSpectralConversion::KelvinWhite(static_cast<double>(assumed));
    // Brought to the measured luminance before it becomes the Lab reference. Both whites then have
    // the same Y, so lightness adds nothing to the distance and it shows the colour alone.
    if (body[1] != 0) body *= W[1] / body[1];
    // The measured white's distance to the white the row names, in the
    // lightness and colour relative to that white.
    ZtCIETrafo toAssumed(ZtSpace::XYZ, ZtSpace::Lab);
    toAssumed.SetRefXYZ(body, false);
    const double distance =
        ZtColorDifference(kZtDeltaAuto).Delta(toAssumed.Convert(ZtSpace::Lab, W), WhiteLab());
    w.TableCell("Correlated Color Temperature");
    w.TableCell(NumberText("%5.0f", v.whiteKelvin) + " Kelvin");
    // The white the distance is measured against, by its chromaticity, and
    // the colour difference it is given in (the auto difference of two Lab
    // colours is their dE76), as the evaluation report names them.
    w.TableCell("Assumed Target White Point");
    w.TableCell(NumberText("%5.0f Kelvin", static_cast<double>(assumed)));
    w.TableCell("Assumed Target White Point (x y)");
    w.TableCell(ChromaticityText(body));
    w.TableCell("Distance to assumed Target White Point");
    w.TableCell(NumberText("%5.1f dE76", distance));
  }
  w.EndTable();
  w.Text("\n\n");
  w.RestoreState();

  // 7. Black point.
  if (trq) {
    w.SaveState();
    w.Section("Black Point:", true);
    w.Text("\n");
    w.Text("The black point is not defined in ISO 12646. This section is for information only.\n\n");
    w.SetOption("CellWidths", "200 160");
    w.BeginTable(2);
    w.TableCell("XYZ");
    w.TableCell(Triple(K, "%6.2f "));
    w.TableCell("Luminance");
    w.TableCell(NumberText("%5.1f cd/m\xc2\xb2", K[1]));
    w.EndTable();
    w.Text("\n\n");
    // The options saved above stay on the stack: every later section sets
    // the ones it uses inside its own saved state.
  } else {
    w.Section("Black Point:", true);
    w.Text("\n");
    w.Text(NumberText("Luminance      %5.2f cd/m\xc2\xb2\n", K[1]));
    if (v.blackLuminance > 0.05)
      w.Text(NumberText("Target Black Luminance = %3.2f cd/m\xc2\xb2\n", v.blackLuminance));
    w.Text("\n");
  }
  if (trq) w.NewPage(-1);

  // 8. Gray balance.
  w.SaveState();
  w.Section("Gray Balance:", true);
  w.Text("\n");
  if (trq) {
    w.Text(
        "Average and maximum calculation will ignore the black point; the average gamma takes the grays from "
        "20 % on. The recommended maximum deviations are an "
        "average Delta C* of 1.0 and a maximum Delta C* of 2.0.\nPlease note that dark gray values (below 1 % of "
        "the maximum luminance) are not useful for evaluation.\n\n");
  }
  w.SetOption("CellAlign", "Left Center");
  w.SetOption("CellWidths", "150 80 80 80");
  w.BeginTable(4);
  w.TableCell("Color");
  w.TableCell("Kelvin");
  w.TableCell("Delta C*");
  w.TableCell("Gamma");
  double sumKelvin = 0, sumChroma = 0, maxChroma = 0;
  int counted = 0;
  // Guards the column index in case the white's index lies beyond the test colours.
  const int lastGray = std::min(mWhiteIndex, n - 1);
  for (int i = mBlackIndex; i <= lastGray; ++i) {
    // The last gray goes with the spacer and the two summary rows.
    if (trq && i == lastGray) ZtEvalKeepRowsTogether(w, 4);
    const ZtVector xyz = mMeasuredColors.GetColVector(i);
    const double kelvin = ZtColorConversion(ZtSpace::Kelvin, xyz)[0];
    // Component 1 of LCh is the chroma. The scaled target white is the reference and has chroma 0
    // itself, so a gray's chroma is at once its Delta C* from neutral.
    const double chroma = cie.Convert(ZtSpace::LCh, xyz)[1];
    WriteGrayNameCell(w, i);
    // A black without light has no colour temperature to show.
    w.TableCell(kelvin > 0 ? NumberText("%5.0f", kelvin) : ZtString());
    w.TableCell(NumberText("%5.2f", chroma));
    double gamma = 0;
    w.TableCell(GrayGamma(i, v, gamma) ? NumberText("%5.2f", gamma) : ZtString());
    // The black row is shown but kept out of the averages and the maximum. The white counts here,
    // although it has no part in the average gamma.
    if (i > mBlackIndex) {
      sumKelvin += kelvin;
      sumChroma += chroma;
      maxChroma = std::max(maxChroma, chroma);
      ++counted;
    }
  }
  const double avgGamma = AverageGamma(v);
  if (trq) {
    // One row of empty cells sets the summary apart. It and the two summary rows are the ones
    // reserved together with the last gray above.
    for (int c = 0; c < 4; ++c) w.TableCell("");
    w.TableCell("Average");
    w.TableCell(NumberText("%5.0f", counted > 0 ? sumKelvin / counted : 0.0));
    w.TableCell(NumberText("%5.2f", counted > 0 ? sumChroma / counted : 0.0));
    w.TableCell(NumberText("%5.2f", avgGamma));
    w.TableCell("Max");
    w.TableCell("");
    w.TableCell(NumberText("%5.2f", maxChroma));
    w.TableCell("");
  }
  w.EndTable();
  if (!trq) w.Text("\n" + AverageGammaText(v) + "\n");
  w.Text("\n");
  w.RestoreState();
  if (trq) w.NewPage(-1);

  // 9. Profile statistic.
  w.SaveState();
  w.SetOption("CellAlign", "Left Center");
  w.SetOption("CellWidths", "150 70");
  if (pdf && fendral) w.NewPage(-1);
  w.Section("Profile Statistic:", true);
  w.Text("\n");
  if (trq) {
    w.Text(
        "This test displays and measures RGB values and compares them with the transformation of the "
        "profile. The recommended maximum deviations are an average of 2.0 dE76 and a maximum of 6.0 "
        "dE76.\n");
  } else {
    w.Text("Note: The dE calculation takes the black point into account!\n");
  }
  if (v.adaptation > 0) {
    w.Text("Based on chromatic adaptation ");
    w.Text(ZtWhiteXYZTrafo::GetAdaptationName(static_cast<ZtWhiteXYZTrafo::AdaptationType>(v.adaptation)));
    w.Text("\n");
  }
  // These flags decide the header, the data rows and the summary rows alike, and the column count
  // has to agree with them. The name, L, a and b make four columns; R, G, B, dE76 and dE94 bring
  // the Fendral table to nine, and dE76 with dE2000 brings the Trq table to six.
  const bool hasDE = fendral || type == MCGuideMirtell || trq;
  const bool hasDE94 = !trq;
  const bool hasDE2000 = trq;
  const int columns = 1 + (fendral ? 3 : 0) + 3 + (hasDE ? 1 : 0) + (hasDE94 ? 1 : 0) + (hasDE2000 ? 1 : 0);
  // This inner state covers just the start of the table and its header row. The restore after the
  // header brings back the left alignment set above for the data rows, while the table has been
  // begun with the widths and the header option.
  w.SaveState();
  w.SetOption("CellAlign", "");
  w.Text("\n");
  // Nine widths serve the widest table, and narrower ones need just the first of them. The PDF
  // columns are tighter, 510 in all against 840.
  w.SetOption("CellWidths", pdf ? "150 45 45 45 45 45 45 45 45" : "200 80 80 80 80 80 80 80 80");
  // The header row stands again on each page the table is carried on to.
  w.SetOption("TableHeaderRow", "1");
  w.BeginTable(columns);
  w.TableCell("Color");
  if (fendral) {
    w.TableCell("R");
    w.TableCell("G");
    w.TableCell("B");
  }
  w.TableCell("L");
  w.TableCell("a");
  w.TableCell("b");
  if (hasDE) w.TableCell("dE76");
  if (hasDE94) w.TableCell("dE94");
  if (hasDE2000) w.TableCell("dE2000");
  w.RestoreState();
  const ZtColorDifference delta76(kZtDeltaE76), delta94(kZtDeltaE94), delta2000(kZtDeltaE2000);
  double sum[3] = {0, 0, 0}, largest[3] = {0, 0, 0};
  for (int i = mBlackIndex; i < n; ++i) {
    // The last colour goes with the spacer and the two summary rows.
    if (i == n - 1) ZtEvalKeepRowsTogether(w, 4);
    const ZtVector a = v.adapted.GetColVector(i);
    const ZtVector m = v.model.GetColVector(i);
    WriteGrayNameCell(w, i);
    if (fendral) {
      const ZtVector rgb = mTestColors.GetColVector(i);
      for (int c = 0; c < 3; ++c) w.TableCell(NumberText("%5.0f", rgb[c]));
    }
    // The Lab values listed are those of the first colour in each comparison, v.adapted; the
    // profile's own values enter only through the differences.
    const ZtVector lab = ZtCIEConversion(ZtSpace::Lab, a);
    for (int c = 0; c < 3; ++c) w.TableCell(NumberText("%5.1f", lab[c]));
    const double e[3] = {delta76.Delta(a, m), delta94.Delta(a, m), delta2000.Delta(a, m)};
    const bool shown[3] = {hasDE, hasDE94, hasDE2000};
    // All three differences are summed and compared whether shown or not, which keeps the index d
    // the same for values, flags and totals.
    for (int d = 0; d < 3; ++d) {
      sum[d] += e[d];
      largest[d] = std::max(largest[d], e[d]);
      if (shown[d]) w.TableCell(NumberText("%3.1f", e[d]));
    }
  }
  if (n > 0) {
    const bool shown[3] = {hasDE, hasDE94, hasDE2000};
    for (int c = 0; c < columns; ++c) w.TableCell("");
    w.TableCell("Average");
    // Fills the columns between the name and the differences: R, G, B, L, a and b, or L, a and b
    // alone.
    for (int c = 0; c < (fendral ? 6 : 3); ++c) w.TableCell("");
    for (int d = 0; d < 3; ++d) {
      if (shown[d]) w.TableCell(NumberText("%5.1f", sum[d] / n));
    }
    w.TableCell("Maximum");
    for (int c = 0; c < (fendral ? 6 : 3); ++c) w.TableCell("");
    for (int d = 0; d < 3; ++d) {
      if (shown[d]) w.TableCell(NumberText("%5.1f", largest[d]));
    }
  }
  w.EndTable();
  w.Text("\n");
  w.RestoreState();

  // 10. Graphics.
  if (trq && pdf) {
    w.NewPage(-1);
    w.Section("Graphics:", true);
    w.Text("\n");
    w.Text(
        "These graphics display the xy coordinates of the monitor and the statistics of the sample "
        "measurements.\n\n");
    DrawGraph(w, v.adapted, v.model);
  }

  // 11. Metric.
  if (!trq) {
    w.SaveState();
    w.Section("Metric:", true);
    if (fendral) w.SetOption("TableBorder", "0");
    w.Text("\n");
    w.SetOption("CellWidths", "50 80 80 80");
    w.BeginTable(4);
    w.TableCell("");
    w.TableCell("0 %");
    w.TableCell("50 %");
    w.TableCell("100 %");
    const char* rows[3] = {"X", "Y", "Z"};
    for (int c = 0; c < 3; ++c) {
      w.TableCell(rows[c]);
      w.TableCell(NumberText("%5.1f", K[c]));
      w.TableCell(NumberText("%5.1f", G[c]));
      w.TableCell(NumberText("%5.1f", W[c]));
    }
    // This row label stands for Kelvin and not for the black K above. The black's cell stays
    // empty, so the gray's and the white's values fall under 50 % and 100 %.
    w.TableCell("K");
    w.TableCell("");
    w.TableCell(NumberText("%5.0f", v.grayKelvin));
    w.TableCell(NumberText("%5.0f", v.whiteKelvin));
    w.EndTable();
    w.RestoreState();
    w.Text("\n");
  }
  w.End();
}

// Draws the gamut diagram and the bar chart of differences in one of two layouts: two separate
// large graphics for the Trq report, or one small graphic with both side by side. The columns of
// both matrices have to follow the order of mTestColors, because one index picks the colour and
// its two values.
void MCGuideTest::DrawGraph(ZtDocWriter& w, const ZtMatrix& adapted, const ZtMatrix& model) {
  const bool trq = mGuide.GetGuideType() == MCGuideTrqCalibrator;
  const int width = trq ? 256 : 128;
  const int height = trq ? 256 : 128;
  const int barsWidth = trq ? 384 : 128;
  // In the shared graphic the bars start at 128 + 50 = 178, and 178 + 128 gives its full width of
  // 306. Both numbers also stand as literals below and have to change together with these.
  const int barsLeft = trq ? 0 : width + 50;
  const ZtString none;

  // Set before the state is saved, so the restore after the diagram does not take it back.
  w.SetOption("LineWidth", NumberText("%.1f", 0.8));
  const ZtString gamut =
      "Chart of the gamuts in the xy chromaticity diagram: the monitor's, Adobe-RGB, sRGB and ISOcoated";
  if (trq) {
    ZtEvalBeginChart(w, gamut, 256, 256, -1, -4);
    w.ImageFile(Background("GamutBackground.jpg"), 256, 256, -1, -1, none);
  } else {
    ZtEvalBeginChart(w, gamut + "; chart of the test colours' differences to the profile", 306, 128, -1, -4);
    w.ImageFile(Background("GamutBackground.jpg"), 128, 128, -1, -1, none);
  }

  // The chromaticity diagram spans 0 to 0.9 on both axes.
  w.SaveState();
  // A failure while drawing is written as text and goes no further, so the restore below still
  // runs and the bar chart is still attempted.
  try {
    auto point = [&](double x, double y, bool line) {
      // A chromaticity of 0.64, 0.33 lands at about 91, 47 in the small diagram and at twice that
      // in the large one.
      const double px = width * x / 0.9, py = height * y / 0.9;
      if (line) {
        w.Line(px, py);
      } else {
        w.Move(px, py);
      }
    };
    // The last stroke returns to the first corner to close the outline; the array must hold at
    // least one point.
    auto polygon = [&](const double(*xy)[2], int count) {
      point(xy[0][0], xy[0][1], false);
      for (int k = 1; k < count; ++k) point(xy[k][0], xy[k][1], true);
      point(xy[0][0], xy[0][1], true);
    };
    // k counts sixteenths of the height, so 14 to 11 stack the four names in the right third, 8
    // apart in the small diagram. A name takes the colour set for its outline and so serves as the
    // legend.
    auto label = [&](const char* text, int k) { w.DrawText(text, 2 * width / 3, k * height / 16); };
    w.SetOption("TextSize", "8");
    w.SetOption("Color", "RGB 0 0 0");
    double monitor[3][2];
    const int primaries[3] = {mRedIndex, mGreenIndex, mBlueIndex};
    for (int c = 0; c < 3; ++c) {
      const ZtVector yxy = ZtCIEConversion(ZtSpace::Yxy, mMeasuredColors.GetColVector(primaries[c]));
      monitor[c][0] = yxy[1];
      monitor[c][1] = yxy[2];
    }
    polygon(monitor, 3);
    label("Monitor", 14);
    w.SetOption("Color", "RGB 255 0 0");
    const double adobe[3][2] = {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}};
    polygon(adobe, 3);
    label("Adobe-RGB", 13);
    w.SetOption("Color", "RGB 255 164 0");
    const double srgb[3][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
    polygon(srgb, 3);
    label("sRGB", 12);
    w.SetOption("Color", "RGB 0 0 224");
    // The corners have to be listed in order around the outline, since they are joined one after
    // another.
    const double coated[6][2] = {{0.62032, 0.32793}, {0.46225, 0.49492}, {0.23895, 0.57294},
                                 {0.16475, 0.26044}, {0.21172, 0.16796}, {0.51835, 0.25796}};
    polygon(coated, 6);
    label("ISOcoated", 11);
  } catch (const ZtError& error) {
    w.Text(ZtString(error.what()));
  }
  w.RestoreState();

  // The bar chart of the differences, 0 to 10.
  if (trq) {
    // The large layout closes the first graphic before it opens the second. The small one keeps
    // drawing in the same graphic, so the single EndGraphic at the end of the method closes
    // whichever is open.
    w.EndGraphic(2);
    w.Text("\n\n");
    ZtEvalBeginChart(w, "Chart of the test colours' differences to the profile", 384, 256, -1, -4);
    w.ImageFile(Background("BarsBackground.jpg"), 384, 256, -1, -1, none);
    w.DrawRect(0, 0, 384, 256);
  } else {
    w.ImageFile(Background("BarsBackground.jpg"), 128, 128, 178, -1, none);
    w.DrawRect(178, 0, 128, 128);
  }
  try {
    const int n = mTestColors.Width();
    // The black gets no bar, so the bars begin one column after it.
    const int count = n - mBlackIndex - 1;
    if (count > 0) {
      // Shares out what remains after a left margin of 22 and a gap of 2 for each bar. Twenty bars
      // in the small chart are (128 - 22 - 40) / 20 = 3.3 wide; there the width stays positive up
      // to 52 bars.
      const double barWidth = static_cast<double>(barsWidth - 22 - 2 * count) / count;
      const ZtColorDifference difference(mGuide.GetGuideType() == MCGuideFendral ? kZtDeltaE94 : kZtDeltaE76);
      for (int k = 0; k < count; ++k) {
        const int i = mBlackIndex + 1 + k;
        double d = difference.Delta(adapted.GetColVector(i), model.GetColVector(i));
        // A difference that is not finite gets a bar of height 0, and one above 10 is cut to the
        // full height so that it cannot leave the frame. A value of 2.5 fills a quarter of it.
        d = std::isfinite(d) ? std::min(std::max(d, 0.0), 10.0) : 0.0;
        const double x = 22 + k * (barWidth + 2) + barsLeft;
        const double barHeight = height * d / 10;
        w.SetOption("Color", "RGB " + RGBInts(mTestColors.GetColVector(i)));
        w.FillRect(x, 0, barWidth, barHeight);
        // The black outline is drawn after the fill, which keeps it on top and marks the bar even
        // where its colour matches the background.
        w.SetOption("Color", "RGB 0 0 0");
        w.DrawRect(x, 0, barWidth, barHeight);
      }
    }
  } catch (const ZtError& error) {
    w.Text(ZtString(error.what()));
  }
  w.EndGraphic(2);
  w.Text("\n");
  w.Text("\n");
}
