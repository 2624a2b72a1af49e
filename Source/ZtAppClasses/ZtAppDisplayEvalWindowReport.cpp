// The evaluation report of the display-evaluation window: its frame (title,
// header block, page headers), the result section with the verdict and the
// report of an ideal display.

#include <cmath>
#include <vector>

#include "ZtAppClasses/ZtAppDisplayEvalWindow.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtDate.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceTestReport.h"
#include "ZtEval/ZtEvaluateMeasurements.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtModuleMgr.h"

namespace {

// Has to equal the limit Grade uses in the window's other source file; otherwise the tables could
// contradict the verdict.
constexpr double kPassed = 2.0 / 3.0;
// The verdict box at the right margin: the picture and the sentence.
constexpr double kVerdictBoxWidth = 192;
constexpr double kVerdictBoxHeight = 48;
constexpr double kVerdictPicture = 48;
// The negative positions are codes for a placement and not coordinates.
constexpr double kAtRightMargin = -3;
// How far below the current line the box begins; y grows upwards, so it is subtracted.
constexpr double kVerdictDrop = 120;
// Graphics at the left margin or centred, at the current position.
constexpr double kAtLeft = -2;
constexpr double kCentred = -1;
constexpr double kAtCurrent = -4;
constexpr int kBoxEnd = 2;
constexpr double kDiagramWidth = 400;
constexpr double kBarRow = 20;
// The frame of a bar is 210 wide; a full bar leaves 1 free at each side, 81 to 289 within 80 to
// 290.
constexpr double kBarScale = 208;
constexpr double kRuleHeight = 30;

ZtString Tr(const char* english) {
  return ZtLanguage::Instance()->GetString(english, english, false);
}

// The deficit of the tone-values bar: high qualities spread over the green
// zone, the rest starts at its end.
double ToneDeficit(double quality) {
  // From 0.9 upwards the slope is steep: 1 gives 0, 0.95 gives 0.33 and 0.9 gives 0.67, the ends
  // of the first and second zones. Below that the bar lies in the last zone: 0.89 gives (11 / 3 +
  // 66.67) / 100 = 0.70 and 0 gives 1.
  if (quality >= 0.9) return (1 - quality) * 6.666666666666667;
  return ((1 - quality) * 100 * 0.33333333333333337 + 66.66666666666667) / 100;
}

}  // namespace

// --- Result section ------------------------------------------------------------------------

void ZtAppDisplayEvalWindow::ReportVerdict(ZtDocWriter& writer, bool passed, bool pdf) {
  // Stays -1 on each path without a box, which tells ReportGamut that it need not move down.
  mVerdictBoxBottom = -1;
  if (GetTAVECVersion() < 3) {
    writer.Text(Translate(passed ? "The monitor has passed the certification according to the PELM AVEC "
                                   "specifications."
                                 : "The monitor has not passed the certification according to the PELM AVEC "
                                   "specifications.") +
                "\n\n");
    return;
  }
  const ZtString sentence =
      Translate(passed ? "The monitor has passed the certification according to the %s "
                         "specifications."
                       : "The monitor has not passed the certification according to the %s "
                         "specifications.");
  const ZtString mode = Translate(mCertMode == 0 ? "PelmCert" : "FograCert");
  // The translated sentence is the format here, so it has to keep its single %s for the mode's
  // name.
  const ZtString text(ZtFormat(sentence.c_str(), mode.c_str()).c_str());
  ZtFileSpec picture;
  picture.SetPath(kZtFolderResources);
  picture.SetLegalName(passed ? "ok.tif" : "notok.tif");
  // Without the TIFF module (a plug-in) the picture cannot be read.
  const bool readable =
      ZtSystem::FileExists(picture) && ZtModuleMgr::Instance()->FindEntry("PixMapTiff") >= 0;
  // Other writers, and a PDF without a readable picture, get the verdict as a plain line of text
  // in the flow.
  if (!pdf || !readable) {
    writer.Text(text.adjustLineFeed(" ") + "\n\n");
    return;
  }
  // The position is kept because the box stands aside at the right margin; the calibration rows
  // then begin at this height, to the left of it.
  const double x0 = writer.GetX();
  const double y0 = writer.GetY();
  writer.BeginBox(kVerdictBoxWidth, kVerdictBoxHeight, kAtRightMargin, y0 - kVerdictDrop);
  writer.ImageFile(picture, kVerdictPicture, kVerdictPicture, -1, -1, ZtString());
  // Only the font is read back. Alignment, weight and size are set to fixed values below, and
  // ReportResults restores the writer's whole state at its end.
  const ZtString oldFont = writer.GetOption("Font", "Times-Roman");
  writer.SetOption("Bold", "1");
  writer.SetOption("Font", "Helvetica");
  writer.SetOption("TextSize", "10");
  writer.SetOption("Align", "Center");
  writer.Text(text);
  // The sentence stands below the picture and may reach below the box:
  // where it ends is where the summary's full-width texts may begin.
  mVerdictBoxBottom = writer.GetY();
  writer.SetOption("Align", "Left");
  writer.SetOption("Bold", "0");
  writer.SetOption("Font", oldFont);
  writer.SetOption("TextSize", "10");
  writer.EndBox(kBoxEnd);
  // Without this the following rows would start where the box ended and leave the room beside it
  // empty.
  writer.SetX(x0);
  writer.SetY(y0);
}

namespace {

struct Row {
  ZtString label;
  bool passed;
};

// A row of the gamut table: the space, the share of its gamut volume the
// display holds and whether the display is fit for it, with what it needs.
struct GamutRow {
  ZtString label;
  // A flag of 0 or 1 from the grades, although it is compared with kPassed like a score.
  double fit;
  double volume;
  double leastVolume;
  double mostDE;  // the soft proof's largest average difference; none when below 0
};

int Percent(double share) {
  // Rounds half up: 0.895 becomes 90 and 0.894 becomes 89. The class limits end in half a percent,
  // so a share just below its limit shows a smaller number than one that reaches it.
  return static_cast<int>(share * 100 + 0.5);
}

// The texts of a list, joined by commas.
ZtString Joined(const std::vector<ZtString>& parts) {
  ZtString text;
  for (const ZtString& part : parts) text += (text.isEmpty() ? "" : ", ") + part;
  return text;
}

// "name value unit (limit limit)" when the value reaches its limit;
// nothing else. A limit below 0 is no limit.
void AddBeyond(std::vector<ZtString>& parts, const char* name, double value, double limit, const char* format,
               const ZtString& unit = ZtString()) {
  // Written with negated comparisons so that NaN, the mark of a missing figure, adds nothing. A
  // value equal to its limit is listed, because a ratio of 1 does not pass in Grade either.
  if (!(limit >= 0) || !(value >= limit)) return;
  parts.push_back(Tr(name) + " " + ZtEvalNumber(format, value) + (unit.isEmpty() ? "" : " " + unit) + " " +
                  ZtEvalFormat("(limit %.1f)", limit));
}

// The number of items of a list joined by commas (none when empty).
int CountOf(const ZtString& list) {
  if (list.isEmpty()) return 0;
  // One item more than there are commas: "a, b, c" has two commas and counts 3.
  int count = 1;
  for (long i = 0; i < list.length(); ++i)
    if (list[i] == ',') ++count;
  return count;
}

void WriteYesNoTable(ZtDocWriter& writer, ZtDeviceTestMgr& manager, const std::vector<Row>& rows,
                     int version) {
  const ZtString yes = Tr("yes");
  const ZtString no = Tr("no");
  const ZtVector white(3, ZtSpace::RGB, 255.0, 255.0, 255.0);
  writer.SetOption("CellWidths", "210 80");
  writer.BeginTable(2);
  for (const Row& row : rows) {
    writer.TableCell(row.label);
    // White text on the manager's colour for passed or failed; the word itself carries the result
    // where colours are not shown.
    writer.ColoredTableCell(row.passed ? yes : no, manager.GetOKColor(row.passed), white);
  }
  writer.EndTable();
  writer.Text("\n");
  if (version < 3) writer.Text("\n");
}

}  // namespace

void ZtAppDisplayEvalWindow::ReportCalibration(ZtDocWriter& writer, const ZtDisplayEvalGrades& g) {
  // Mode 1 adds the tone values and the soft proof. From version 3 on the soft proof also decides
  // the pass in mode 0, where this table has no row for it.
  const bool strict = mCertMode == 1;
  writer.SetOption("Bold", "1");
  writer.Text(Translate("Calibration") + "\n\n");
  writer.SetOption("Bold", "0");
  std::vector<Row> rows;
  rows.push_back({Translate("White Point"), g.white > kPassed});
  rows.push_back({Translate("Gray Balance"), g.gray > kPassed});
  // The same comparison as in Grade: tone values are judged against a minimum count and not as a
  // score.
  if (strict) rows.push_back({Translate("Tone values"), g.toneValues >= g.toneValuesMin});
  rows.push_back({Translate("Profile Quality"), g.profile > kPassed});
  if (strict) rows.push_back({Translate("Soft Proof Quality"), g.softproof > kPassed});
  WriteYesNoTable(writer, GetTestMgr(), rows, GetTAVECVersion());
}

void ZtAppDisplayEvalWindow::ReportGamut(ZtDocWriter& writer, const ZtDisplayEvalGrades& g) {
  const int version = GetTAVECVersion();
  // The gamut's explanation and table are wider than the room beside the
  // verdict's box: they begin below it.
  if (mVerdictBoxBottom >= 0 && writer.GetY() > mVerdictBoxBottom) writer.SetY(mVerdictBoxBottom);
  // Used up once the cursor has been moved. A greater y is higher on the page, so the test above
  // moves the cursor down only, never back up over text.
  mVerdictBoxBottom = -1;
  writer.SetOption("Bold", "1");
  if (version >= 3) {
    writer.Text(Translate("Gamut Volume") + "\n\n");
  } else {
    writer.Text(Translate("Soft Proof") + "\n");
  }
  writer.SetOption("Bold", "0");
  // The volume and the fitness apart: a display whose gamut holds a space
  // is fit for it only when it also passes the certification.
  writer.Text(Translate("A display is fit for a color space when it passes the certification and its gamut "
                        "holds enough of the space's volume (90 % of an RGB space).") +
              "\n\n");
  std::vector<GamutRow> rows;
  // The strict mode tests a single chart, so the table has one print row, named after the chart's
  // file and judged by the offset coated limits. Without a chart its label is empty.
  if (mCertMode == 1) {
    ZtFileSpec reference;
    const ZtString file = GetTestMgr().GetOption("CustomGamutReference", ZtString());
    ZtString label;
    if (!file.isEmpty()) {
      reference.SetFullName(file);
      label = reference.GetBaseName();
    }
    rows.push_back(
        {label, g.offsetCoated, g.isoVolume, kOffsetCoatedLimits.volume, kOffsetCoatedLimits.averageDE});
  } else {
    // Every print row shows the same volume, the share of the reference's gamut; only the flag and
    // the limits differ.
    const auto print = [&](const ZtString& label, double fit, const ZtPrintClassLimits& limits) {
      rows.push_back({label, fit, g.isoVolume, limits.volume, limits.averageDE});
    };
    print(Translate("MultiColor, HighBody"), g.multiColor, kMultiColorLimits);
    print("Offset/Gravure Paper Type 1/2", g.offsetCoated, kOffsetCoatedLimits);
    print(Translate("Offset on uncoated paper"), g.offsetUncoated, kOffsetUncoatedLimits);
    print(Translate("Newspaper Printing"), g.newspaper, kNewspaperLimits);
  }
  if (version >= 2) {
    // The RGB spaces are judged by volume alone; -1 switches off the colour condition in the
    // reason below.
    rows.push_back({Translate("sRGB"), g.sRGB, g.sRGBVolume, kRGBSpaceVolume, -1});
    rows.push_back({Translate("AdobeRGB"), g.adobeRGB, g.adobeRGBVolume, kRGBSpaceVolume, -1});
    rows.push_back({Translate(version >= 3 ? "ECI-RGB v2.0" : "ECI-RGB v1.0"), g.eciRGB, g.eciRGBVolume,
                    kRGBSpaceVolume, -1});
  }
  const ZtString yes = Tr("yes");
  writer.SetOption("CellWidths", "150 100 100");
  writer.BeginTable(3);
  ZtEvalHeaderCell(writer, Translate("Color space"));
  ZtEvalHeaderCell(writer, Translate("Gamut volume (%)"));
  ZtEvalHeaderCell(writer, Translate("Fit"));
  for (const GamutRow& row : rows) {
    const bool fit = row.fit > kPassed;
    // The reason is chosen in steps. A failed certification outweighs the rest; then 0.88 against
    // a least volume of 0.895 reads "gamut too small", and only with enough volume can the colours
    // be the cause. A row that fits shows "yes" instead.
    ZtString why = Translate("no: not certified");
    if (g.passed && row.volume < row.leastVolume) why = Translate("no: gamut too small");
    if (g.passed && row.volume >= row.leastVolume && row.mostDE >= 0 && g.gamutDE > row.mostDE)
      why = Translate("no: colors too far off");
    writer.TableCell(row.label);
    writer.TableCell(ZtEvalNumber("%.0f", Percent(row.volume)));
    writer.ColoredTableCell(fit ? yes : why, GetTestMgr().GetOKColor(fit), WhiteRGB());
  }
  writer.EndTable();
  writer.Text("\n");
  if (version < 3) writer.Text("\n");
}

std::vector<ZtString> ZtAppDisplayEvalWindow::FailureReasons(const ZtDisplayEvalGrades& g, bool causes) {
  // The comparison is exact because the flag is set to either 1.0 or 0.0. It follows the verdict
  // and not g.passed, so a display that passes its tests but lacks gamut still gets a reason.
  if (g.newspaper == 1.0) return {};
  ZtDeviceTestMgr& m = GetTestMgr();
  const int version = GetTAVECVersion();
  const bool strict = mCertMode == 1;
  // Missing figures come back as NaN, unlike in Grade, so that AddBeyond leaves them out and no
  // default is printed as if it had been measured.
  const auto value = [&m](const char* key) { return m.GetValue(key, std::nan("")); };
  const auto limit = [&m](const char* key) { return m.GetLimit(key, -1); };
  const ZtString difference = ZtEvalDifferenceName(
      ZtColorDifference::Name(static_cast<int>(m.GetOption("ColorDifferenceMethod", "2").atol())));
  std::vector<ZtString> reasons;
  // The grade of a criterion whose figures the stores miss.
  const auto unmeasured = [](const ZtString& label, double grade) {
    // Used when a grade failed but no figure could be listed with its limit, so that the criterion
    // is still named.
    return label + ": " + ZtEvalFormat("its grade is %.2f, above 0.67 passes.", grade);
  };

  // Where lost tone values go: the white of each channel that the
  // calibration's curves lower, or levels the curves merge.
  const double whites[3] = {value("VideoCardWhiteRed"), value("VideoCardWhiteGreen"),
                            value("VideoCardWhiteBlue")};
  ZtString toneCause;
  if (causes && !std::isnan(whites[0])) {
    // One channel below 0.995 is enough: whites of 1.000, 0.960 and 0.910 blame the lowered white.
    // With all three near full output the merging of levels is named instead.
    toneCause = whites[0] < 0.995 || whites[1] < 0.995 || whites[2] < 0.995
                    ? ZtEvalFormat(
                          "the calibration's video-card curves lower the white of the red, green and blue "
                          "channels to %.3f, %.3f and %.3f of full output, which leaves fewer output "
                          "levels for the 256 input levels",
                          whites[0], whites[1], whites[2])
                    : ZtEvalFormat(
                          "the calibration's video-card curves give several input levels one output "
                          "level");
  }

  // The negated test also catches a grade that is NaN, which a plain <= would let through without
  // a reason.
  if (!(g.white > kPassed)) {
    std::vector<ZtString> parts;
    AddBeyond(parts, "distance to the target white point", value("WhiteDeltaE"), limit("WhiteDeltaELimit"),
              "%.1f", difference);
    reasons.push_back(parts.empty() ? unmeasured(Translate("White Point"), g.white)
                                    : Translate("White Point") + ": " + Joined(parts) + ".");
  }
  // The parts mirror the ratios Grade takes the largest of; a criterion added there needs its line
  // here too.
  if (!(g.gray > kPassed)) {
    std::vector<ZtString> parts;
    AddBeyond(parts, "average chroma", value("GrayChromaAvg"), limit("GrayChromaAvgLimit"), "%.2f");
    AddBeyond(parts, "chroma range", value("GrayChromaRange"), limit("GrayChromaRangeLimit"), "%.2f");
    AddBeyond(parts, "largest L deviation", std::fabs(value("GrayBalanceLMax")),
              limit("GrayBalanceLMaxLimit"), "%.1f");
    // Below version 3 the gray balance's grade also counts the tone values.
    if (version < 3 && g.toneValues <= 720) {
      // 720 is where Grade's ratio reaches 1, (765 - 720) / 45, and 720 / 7.65 gives the 94.1 % in
      // the text.
      ZtString tone =
          ZtEvalFormat("%.0f of the 765 tone values kept (%.1f %%), more than 720 (94.1 %%) asked",
                       g.toneValues, g.toneValues / 7.65);
      if (!toneCause.isEmpty()) tone += ": " + toneCause;
      parts.push_back(tone);
    }
    reasons.push_back(parts.empty() ? unmeasured(Translate("Gray Balance"), g.gray)
                                    : Translate("Gray Balance") + ": " + Joined(parts) + ".");
  }
  // From version 3 on the tone values are a criterion of the strict mode alone. With 700 kept and
  // 727 asked the text says 91.5 % and 95 %.
  if (strict && version >= 3 && !(g.toneValues >= g.toneValuesMin)) {
    ZtString tone = Translate("Tone values") + ": " +
                    ZtEvalFormat("%.1f %% of the tone values kept, at least %.0f %% asked",
                                 g.toneValues / 7.65, g.toneValuesMin / 7.65);
    if (!toneCause.isEmpty()) tone += ": " + toneCause;
    reasons.push_back(tone + ".");
  }
  if (!(g.profile > kPassed)) {
    std::vector<ZtString> parts;
    AddBeyond(parts, "average", value("ProfiledEAvg"), limit("ProfiledEAvgLimit"), "%.1f", difference);
    AddBeyond(parts, "maximum", value("ProfiledEMax"), limit("ProfiledEMaxLimit"), "%.1f", difference);
    reasons.push_back(parts.empty() ? unmeasured(Translate("Profile Quality"), g.profile)
                                    : Translate("Profile Quality") + ": " + Joined(parts) + ".");
  }
  // Left out below version 3, where the soft proof does not count for the pass.
  if (version >= 3 && !(g.softproof > kPassed)) {
    std::vector<ZtString> parts;
    if (strict) {
      // The same mode 3 limits as in Grade. The two have to change together, or the text would
      // name other limits than the ones that decided.
      ZtEvaluateMeasurements evaluation;
      evaluation.SetMode(3);
      const struct {
        int row;
        const char* key;
      } criteria[] = {{ZtEvaluateMeasurements::kAverage, "SoftproofAvgdE"},
                      {ZtEvaluateMeasurements::kMaximum, "SoftproofMaxdE"},
                      {ZtEvaluateMeasurements::kPrimaries, "SoftproofPrimaryMaxdE"},
                      {ZtEvaluateMeasurements::kCompositeGrayMax, "SoftproofCompGrayMaxdE"}};
      // The four strict figures are labelled with this difference, while the average below carries
      // the name of the method chosen in the options.
      const ZtString deltaE2000 = ZtEvalDifferenceName(ZtColorDifference::Name(kZtDeltaE2000));
      for (const auto& c : criteria)
        AddBeyond(parts, ZtEvaluateMeasurements::GetName(c.row).c_str(), value(c.key),
                  evaluation.GetLimit(c.row), "%.1f", deltaE2000);
    }
    AddBeyond(parts, "average difference", g.gamutDE, limit("GamutdEAvgLimit"), "%.1f", difference);
    ZtString text =
        Translate("Soft Proof Quality") + ": " +
        (parts.empty() ? ZtEvalFormat("its grade is %.2f, above 0.67 passes", g.softproof) : Joined(parts));
    // Without causes both lists stay empty, CountOf gives 0, and none of the patch sentences below
    // is added.
    const ZtString outside = causes ? m.GetValue("SoftproofPatchesOutsideGamut", ZtString()) : ZtString();
    const ZtString inside = causes ? m.GetValue("SoftproofPatchesInsideGamut", ZtString()) : ZtString();
    const double patchLimit = value("SoftproofPatchLimit");
    // One patch and several patches have separate sentences, because the wording changes with the
    // number and the count is printed only for several.
    if (CountOf(outside) == 1)
      text += "; " + ZtEvalFormat(
                         "1 patch beyond the maximum of %.1f lies outside the display's gamut, which "
                         "cannot show it: %s",
                         patchLimit, outside.c_str());
    if (CountOf(outside) > 1)
      text += "; " + ZtEvalFormat(
                         "%d patches beyond the maximum of %.1f lie outside the display's gamut, which "
                         "cannot show them: %s",
                         CountOf(outside), patchLimit, outside.c_str());
    if (CountOf(inside) == 1)
      text += "; " + ZtEvalFormat("1 patch beyond the maximum of %.1f lies within the display's gamut: %s",
                                  patchLimit, inside.c_str());
    if (CountOf(inside) > 1)
      text += "; " + ZtEvalFormat("%d patches beyond the maximum of %.1f lie within the display's gamut: %s",
                                  CountOf(inside), patchLimit, inside.c_str());
    reasons.push_back(text + ".");
  }
  // Passed, but the verdict's print condition asks for more gamut.
  if (g.passed) {
    std::vector<ZtString> parts;
    // The two tests are those of PrintClass turned round, so whichever made the newspaper flag 0
    // is named here. A share of 0.70 reads as 70 % held, at least 74.5 % asked.
    if (g.isoVolume < kNewspaperLimits.volume)
      parts.push_back(
          ZtEvalFormat("the display holds %d %% of the reference's gamut volume, at least %.1f %% asked",
                       Percent(g.isoVolume), kNewspaperLimits.volume * 100));
    if (!(g.gamutDE <= kNewspaperLimits.averageDE))
      parts.push_back(ZtEvalFormat("the soft proof's average difference is %.1f, at most %.0f asked",
                                   g.gamutDE, kNewspaperLimits.averageDE));
    if (!parts.empty()) reasons.push_back(Translate("Gamut Volume") + ": " + Joined(parts) + ".");
  }
  return reasons;
}

void ZtAppDisplayEvalWindow::ReportReasons(ZtDocWriter& writer, const ZtDisplayEvalGrades& g) {
  // The report asks for the causes as well; the page's list in CheckResults goes without them.
  const std::vector<ZtString> reasons = FailureReasons(g, true);
  // A display that passed has no reasons, and then the heading is left out too.
  if (reasons.empty()) return;

  writer.SetOption("Bold", "1");
  writer.Text(Translate("Why the monitor has not passed") + "\n\n");
  writer.SetOption("Bold", "0");
  for (const ZtString& reason : reasons) writer.Text(reason + "\n");
  writer.Text("\n");
}

void ZtAppDisplayEvalWindow::ReportDiagram(ZtDocWriter& writer, const ZtDisplayEvalGrades& g) {
  // Text and XML reports cannot show the bars: no heading over nothing.
  if (writer.Cast("ZtTextWriter") || writer.Cast("ZtXMLWriter")) return;
  const bool strict = mCertMode == 1;
  writer.SetOption("Bold", "1");
  writer.Text(Translate("Diagram"));
  writer.SetOption("Bold", "0");
  struct Bar {
    ZtString label;
    // 1 minus the grade, from 0 for the best to 1; the tone values get theirs from ToneDeficit.
    double deficit;
  };
  std::vector<Bar> bars;
  bars.push_back({Translate("Soft Proof Quality"), 1 - g.softproof});
  bars.push_back({Translate("Profile Quality"), 1 - g.profile});
  if (strict) bars.push_back({Translate("Tone values"), ToneDeficit(g.toneQuality)});
  bars.push_back({Translate("Gray Balance"), 1 - g.gray});
  bars.push_back({Translate("White Point"), 1 - g.white});
  // A longer bar is a lower grade. The first bar is drawn lowest (y grows
  // upwards): the text alternative names the grades as a reader sees them,
  // from the top.
  ZtString alternative = Translate("Diagram of the grades, a longer bar a lower grade:");
  // Counts down with an unsigned index: the test comes before the decrement, so the loop ends
  // after index 0 without wrapping round. The last bar, drawn on top, is named first and without a
  // comma.
  for (size_t n = bars.size(); n-- > 0;) alternative += (n + 1 < bars.size() ? ", " : " ") + bars[n].label;
  // A height of 20 for each bar: five bars in the strict mode, four otherwise.
  ZtEvalBeginChart(writer, alternative, kDiagramWidth, strict ? 100 : 80, kAtLeft, kAtCurrent);
  for (size_t n = 0; n < bars.size(); ++n) {
    const double y = kBarRow * static_cast<double>(n);
    // Three zones of 70 each split the frame into thirds. The first ends at 150, a deficit of 1/3,
    // which is the grade of 2/3 that separates pass from fail.
    writer.SetOption("Color", "RGB  0 121 38");
    writer.FillRect(80, y, 70, 10);
    writer.SetOption("Color", "RGB  255 82 0");
    writer.FillRect(150, y, 70, 10);
    writer.SetOption("Color", "RGB  255 0 0");
    writer.FillRect(220, y, 70, 10);
    writer.SetOption("Color", "RGB 0 0 0");
    writer.DrawRect(80, y, 210, 10);
    writer.Move(150, y);
    writer.Line(150, y + 10);
    writer.Move(220, y);
    writer.Line(220, y + 10);
    writer.SetOption("Color", "RGB 0 0 0");
    writer.DrawText(bars[n].label, 0, y);
    writer.SetOption("Color", "RGB 110 170 36");
    // A grade of 0.5 gives a bar 0.5 * 208 = 104 long that ends at 185, in the middle zone; a
    // perfect grade gives a bar of no length.
    writer.FillRect(81, y + 3, bars[n].deficit * kBarScale, 4);
    writer.SetOption("Color", "RGB 0 0 0");
    writer.DrawRect(81, y + 3, bars[n].deficit * kBarScale, 4);
  }
  writer.EndGraphic(kBoxEnd);
  writer.Text("\n\n");
  if (GetTAVECVersion() >= 3) writer.Text("\n");
}

void ZtAppDisplayEvalWindow::ReportResults(ZtDocWriter& writer, const ZtDisplayEvalGrades& g) {
  const bool pdf = writer.Cast("ZtPDFWriter") != nullptr;
  // Saved and restored around the whole section, so that the bold text, cell widths and colours
  // set by the parts do not reach the pages that follow.
  writer.SaveState();
  writer.Text("\n");
  writer.Section(Translate("Summary"), true);
  writer.Text("\n");
  if (mLutProfile) {
    writer.Text(Translate("WARNING: You are using a LookUpTable-Profile. Some applications do not support "
                          "LUT-Profiles correctly.") +
                "\n\n");
  }
  // The order of these calls matters: the verdict records where its box ends, the calibration
  // fills the room beside it, and the gamut part uses and resets that mark.
  ReportVerdict(writer, g.newspaper == 1.0, pdf);
  ReportCalibration(writer, g);
  ReportGamut(writer, g);
  ReportReasons(writer, g);
  ReportDiagram(writer, g);
  writer.RestoreState();
}

// --- Frame ---------------------------------------------------------------------------------

namespace {

ZtString ReportKind(int reportMode) {
  return Tr(reportMode == 1 ? "Report" : "Summary");
}

}  // namespace

void ZtAppDisplayEvalWindow::BeginReport(ZtDocWriter& writer) {
  const int version = GetTAVECVersion();
  // Set before Begin, so that the first page can already get its header from OnPageBegin. Below
  // version 3 pages have no such header.
  if (version >= 3) writer.SetCallback(this);
  writer.Clear();
  writer.SetOption("Bookmarks", "1");
  // OnPageBegin reads the title back from this option, so it has to be set before the first page
  // begins.
  writer.SetOption("Title", Translate("PELM Varnholm") + " " + ReportKind(mReportMode));
  SetReportLanguage(writer);
  writer.Begin();
  ReportHeader(writer);
  // Writes the summary only when there are measured colours; without them the report holds the
  // header block alone.
  CheckResults(&writer);
  if (version < 3 && mReportMode == 1) writer.NewPage(-1);
}

void ZtAppDisplayEvalWindow::ReportHeader(ZtDocWriter& writer) {
  const int version = GetTAVECVersion();
  const ZtDate now = ZtSystem::GetDate();
  writer.SaveState();
  // Set within its own saved state, so that the centring ends with the headline and the table
  // below is not affected.
  writer.SetOption("Align", "Center");
  writer.Headline(Translate("PELM") + "\n" + Translate("Varnholm") + "\n" + ReportKind(mReportMode));
  if (version < 3) writer.Text("\n");
  writer.RestoreState();
  writer.SaveState();
  writer.Text("\n");
  writer.Section(Translate("Basics"), true);
  writer.Text("\n");
  writer.SetOption("TableBorder", "0");
  writer.SetOption("CellWidths", "200");
  writer.BeginTable(2);
  // The label is translated here, so callers hand over the English text; the value is written as
  // it comes.
  const auto row = [&writer](const char* label, const ZtString& value) {
    writer.TableCell(Translate(label) + " ");
    writer.TableCell(value);
  };
  ZtMonitorMgr& monitors = *ZtMonitorMgr::Instance();
  ZtString name;
  monitors.GetName(mMonitorIndex, name);
  row("Date:", now.GetReportString());
  row("Report-Version:", GetTAVECVersionText());
  row("Monitor-Name:", name);
  ReportDisplayRows(writer, mProfileSpec);
  if (version == 3) row("Evaluation method:", Translate(mCertMode == 0 ? "PelmCert" : "FograCert"));
  writer.EndTable();
  writer.Text("\n");
  if (version < 3) writer.Text("\n");
  writer.RestoreState();
}

void ZtAppDisplayEvalWindow::EndReport(ZtDocWriter& writer) {
  writer.End();
}

void ZtAppDisplayEvalWindow::OnPageBegin(ZtDocWriter* writer, int page) {
  // The width falls back to 500 when the writer does not know the option.
  const double width = static_cast<double>(writer->GetOption("PageAreaWidth", "500").atol());
  // A page can begin in the middle of other output, for example a table, whose settings have to be
  // back when the header is done.
  writer->SaveState();
  writer->SetOption("Color", "RGB  0 0 0");
  writer->SetOption("Align", "Left");
  // The report's own name, as its title gives it.
  writer->Text(writer->GetOption("Title", ZtString()) + " " + ZtSystem::GetDate().GetDayString());
  // The left text ended without a line break, so the page number lands on the same line at the
  // right margin and its "\n" closes the line.
  writer->SetOption("Align", "Right");
  writer->Text(Translate("Page") + ZtString(ZtFormat(" %d\n", page).c_str()));
  writer->BeginGraphic(width, kRuleHeight, kCentred, kAtCurrent);
  // The rule runs along the upper edge of the strip, since y grows upwards; the rest of its height
  // keeps the page's text at a distance.
  writer->Move(0, kRuleHeight);
  writer->Line(width, kRuleHeight);
  writer->EndGraphic(kBoxEnd);
  writer->RestoreState();
}

// --- The ideal display ---------------------------------------------------------------------

void ZtAppDisplayEvalWindow::Test(ZtDocWriter& writer) {
  // Both transforms are declared outside the try block, so they still exist when InitTrafos
  // replaces them in the manager, also after an error.
  ZtSmartPtr<ZtTrafo> toXYZ;
  toXYZ.Set(new ZtDefaultColorTrafo(ZtSpace::RGB, ZtSpace::XYZ), true);
  ZtSmartPtr<ZtTrafo> toRGB;
  toRGB.Set(new ZtDefaultColorTrafo(ZtSpace::XYZ, ZtSpace::RGB), true);
  // Noted before InitTrafos(0), so that the display's own index is at hand for both ways out.
  const int display = mMonitorIndex;
  InitTrafos(0);
  InitTests();
  ZtDeviceTestMgr& manager = GetTestMgr();
  try {
    manager.SetDev2CIETrafo(toXYZ);
    manager.SetCIE2DevTrafo(toRGB);
    manager.CalcRefColors();
    // The reference colours computed just before are converted to XYZ and handed in as the
    // measured ones, so the figures are those of a display that shows exactly what the model
    // predicts.
    manager.SetMeasColors(ZtColorConversionMatrix(ZtSpace::XYZ, manager.GetRefColors()));
    GenerateReport(writer);
  } catch (const ZtError&) {
    // The display's own transforms are put back before the error goes on; otherwise the manager
    // would keep pointers to the two that end with this method.
    InitTrafos(display);
    throw;
  }
  // The manager does not own its transforms: it gets the display's again
  // before the two above go.
  InitTrafos(display);
}
