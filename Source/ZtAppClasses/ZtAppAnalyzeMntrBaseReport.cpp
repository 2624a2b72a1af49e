// The uniformity and ambient-light sections of the analysing windows'
// reports.

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtAppAnalyzeMntrBase.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtColor/ZtSpectralTables.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDate.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtEval/ZtDeviceTestReport.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace {

// Levels of a uniformity point, in the order the measuring window shows them.
constexpr int kWhite = 0;
constexpr int kGray = 1;
constexpr int kDark = 2;
// The largest luminance deviation that passes, in whole percent.
constexpr int kPassedPercent = 10;
constexpr double kSummaryHeight = 50;
constexpr double kDetailHeight = 160;
constexpr double kDetailHeightCertified = 220;
constexpr int kUniformityPageNeed = 226;
constexpr int kAmbientPageNeed = 141;
// Box positions: at the left edge of the area, below the current line.
constexpr double kAtLeft = -2;
constexpr double kBelow = -4;
constexpr int kBoxEnd = 2;
// Reading a profile's header only.
constexpr int kHeaderOnly = 2;

ZtString Text(const std::string& text) {
  return ZtString(text.c_str());
}

ZtVector ColumnXYZ(const ZtMatrix& m, int column) {
  ZtVector v = m.GetColVector(column);
  v.SetType(m.GetType());
  return ZtCIEConversion(ZtSpace::XYZ, v);
}

// One uniformity measurement judged against the centre point.
struct UniformityCell {
  double Y = 0;
  double ratio = 0;  // Y to the reference's Y; undefined when that is not above 0
  bool defined = false;
  double chroma = 0;  // a*b* distance to the centre point's measurement of the same level
};

}  // namespace

void ZtAppAnalyzeMntrBase::ReportUniformity(ZtDocWriter& writer) {
  const int perPoint = static_cast<int>(mPerPoint);
  const int count = mUniformityPoints * perPoint;
  if (count <= 0 || mUniformityColors.Width() != count) return;

  const double width = writer.GetOption("PageWidth", "595.22").atof() -
                       writer.GetOption("LeftMargin", "50").atof() -
                       writer.GetOption("RightMargin", "50").atof();
  const bool full = mReportMode == 1;
  writer.NewPage(full ? -1 : kUniformityPageNeed);
  writer.SaveState();
  writer.Section(Translate("Uniformity"), true);
  writer.Text("\n");
  writer.Text(ZtEvalFormat(
      "The uniformity test shows the luminance (in %%) and the chroma deviation (in Delta C*) from the "
      "centre "
      "point of comparison to the surrounding measuring points. The maximum deviation for the luminance may "
      "be 10 %%. The average value and the chroma deviations are only informative. This test is not taken in "
      "consideration for the %s certification.",
      ZtEvalMethodName(GetTestMgr()).c_str()));
  writer.Text("\n\n");

  // The centre point is the reference of every level: luminance against
  // the centre's measurement of the same level, and colour as the a*b*
  // distance to it, both in Lab against the centre's white.
  const int centre = (mUniformityPoints - 1) / 2;
  ZtVector reference[3];
  for (int level = 0; level < 3 && level < perPoint; ++level)
    reference[level] = ColumnXYZ(mUniformityColors, centre * perPoint + level);
  // A dark centre white leaves chroma without a white to be taken against.
  const bool chromaDefined = reference[kWhite][1] > 0;
  ZtCIETrafo trafo(0, 0);
  if (chromaDefined) trafo.SetRefXYZ(reference[kWhite], true);
  ZtVector referenceLab[3];
  for (int level = 0; level < 3 && level < perPoint && chromaDefined; ++level)
    referenceLab[level] = trafo.Convert(ZtSpace::Lab, reference[level]);

  std::vector<UniformityCell> cells(static_cast<size_t>(count));
  mMaxLumDeviation = 0;
  mMaxChromaDeviation = 0;
  double sumLum = 0;
  double sumChroma = 0;
  bool allDefined = true;
  for (int i = 0; i < count; ++i) {
    const ZtVector xyz = ColumnXYZ(mUniformityColors, i);
    const int level = i % perPoint;
    const int refLevel = level < kDark ? level : kDark;
    const double refY = reference[refLevel][1];
    UniformityCell& cell = cells[static_cast<size_t>(i)];
    cell.Y = xyz[1];
    if (chromaDefined) {
      const ZtVector lab = trafo.Convert(ZtSpace::Lab, xyz);
      cell.chroma = std::hypot(lab[1] - referenceLab[refLevel][1], lab[2] - referenceLab[refLevel][2]);
    }
    cell.defined = refY > 0;
    if (cell.defined) {
      cell.ratio = cell.Y / refY;
      const double deviation = std::fabs(cell.ratio - 1);
      if (deviation > mMaxLumDeviation) mMaxLumDeviation = deviation;
      sumLum += deviation;
    } else {
      allDefined = false;
    }
    if (cell.chroma > mMaxChromaDeviation) mMaxChromaDeviation = cell.chroma;
    sumChroma += cell.chroma;
  }
  // Without a reference luminance the display cannot be judged passed.
  if (!allDefined) mMaxLumDeviation = 1000000.0;

  writer.BeginBox(width, kSummaryHeight, kAtLeft, kBelow);
  writer.SetOption("CellWidths", "200 100 100");
  writer.SetOption("TableCellHeightFactor", "1");
  if (!full) writer.SetOption("TableBorder", "0");
  writer.BeginTable(3);
  // The column names are a header row; each row's unit stands in its name,
  // so that the cells hold the figures alone.
  ZtEvalHeaderCell(writer, Translate("Deviation from the centre"));
  ZtEvalHeaderCell(writer, Translate("Average"));
  ZtEvalHeaderCell(writer, Translate("Max"));
  writer.TableCell(Translate("Luminance Deviation (%)"));
  const int maxPercent = RoundAbs(mMaxLumDeviation * 100);
  if (allDefined) {
    writer.TableCell(Text(ZtFormat("%d", RoundAbs(sumLum / count * 100))));
    writer.ColoredTableCell(Text(ZtFormat("%d", maxPercent)),
                            GetTestMgr().GetOKColor(maxPercent <= kPassedPercent), WhiteRGB());
  } else {
    writer.TableCell("n/a");
    writer.ColoredTableCell("n/a", GetTestMgr().GetOKColor(false), WhiteRGB());
  }
  writer.TableCell(Translate("Chroma Deviation (Delta C*)"));
  if (chromaDefined) {
    writer.TableCell(Text(ZtFormat("%d", RoundAbs(sumChroma / count))));
    writer.TableCell(Text(ZtFormat("%d", RoundAbs(mMaxChromaDeviation))));
  } else {
    mMaxChromaDeviation = 1000000.0;
    writer.TableCell("n/a");
    writer.TableCell("n/a");
  }
  writer.EndTable();
  writer.EndBox(kBoxEnd);
  // Without boxes (text, XML) a blank line parts the tables.
  if (!ZtEvalShowsCharts(writer)) writer.Text("\n");

  if (full) {
    const double height = mCertMode != 0 ? kDetailHeightCertified : kDetailHeight;
    const ZtString font = writer.GetOption("Font", "Times-Roman");
    const int side = static_cast<int>(std::sqrt(static_cast<double>(mUniformityPoints)));
    const char* headings[3] = {"Results of the white measurements:", "Results of the gray measurements:",
                               "Results of the dark measurements:"};
    const ZtString quantities[3] = {Translate("Absolute Luminance (cd/m\xc2\xb2)"),
                                    Translate("Luminance to Centre (%)"),
                                    Translate("Chroma Deviation (Delta C*)")};
    // The units stand in the legend, beside the figures of each cell.
    const ZtString legend = quantities[0] + "\n" + quantities[1] + "\n" + quantities[2];
    const ZtVector cellColors[3] = {WhiteRGB(), LightGrayRGB(), GrayRGB()};
    // A point's three figures, each right-aligned in six places, so that
    // they stand one under the other where a report lines them up by
    // characters.
    const auto figures = [&](const UniformityCell& cell) {
      return std::array<std::string, 3>{ZtFormat("%6.2f", cell.Y),
                                        cell.defined ? ZtFormat("%6d", RoundAbs(cell.ratio * 100)) : "   n/a",
                                        chromaDefined ? ZtFormat("%6.2f", cell.chroma) : "   n/a"};
    };
    // A program reads one point a row, one quantity a value (XML).
    if (writer.Cast("ZtXMLWriter")) {
      for (int level = 0; level < 3 && level < perPoint; ++level) {
        writer.SetOption("Bold", "1");
        writer.Text(Translate(headings[level]) + "\n");
        writer.SetOption("Bold", "0");
        writer.BeginTable(4);
        ZtEvalHeaderCell(writer, Translate("Point"));
        for (const ZtString& quantity : quantities) ZtEvalHeaderCell(writer, quantity);
        for (int point = 0; point < mUniformityPoints; ++point) {
          const int row = side > 0 ? point / side + 1 : 1, column = side > 0 ? point % side + 1 : point + 1;
          writer.TableCell(ZtEvalFormat("Row %d, Column %d", row, column));
          for (const std::string& figure : figures(cells[static_cast<size_t>(point * perPoint + level)]))
            writer.TableCell(Text(figure));
        }
        writer.EndTable();
        writer.Text("\n");
      }
      writer.RestoreState();
      return;
    }
    for (int level = 0; level < 3 && level < perPoint; ++level) {
      writer.BeginBox(width, height, kAtLeft, kBelow);
      writer.SetOption("Font", "Helvetica");
      writer.SetOption("Bold", "1");
      writer.Text(Translate(headings[level]) + "\n\n");
      writer.SetOption("Bold", "0");
      writer.SetOption("Font", font);
      // The legend's column holds its longest line without touching the
      // cell's borders.
      writer.SetOption("CellWidths", "150");
      writer.SetOption("TableCellHeightFactor", "3");
      writer.BeginTable(side + 1);
      const auto cellOf = [&](const ZtString& text) {
        if (level == kWhite) {
          writer.TableCell(text);
        } else {
          writer.ColoredTableCell(text, BlackRGB(), cellColors[level]);
        }
      };
      for (int point = 0; point < mUniformityPoints; ++point) {
        if (side > 0 && point % side == 0) cellOf(legend);
        const auto shown = figures(cells[static_cast<size_t>(point * perPoint + level)]);
        cellOf(Text(shown[0] + "\n" + shown[1] + "\n" + shown[2]));
      }
      writer.EndTable();
      writer.EndBox(kBoxEnd);
      if (!ZtEvalShowsCharts(writer)) writer.Text("\n");
    }
  }
  if (ZtEvalShowsCharts(writer)) writer.Text("\n");
  writer.RestoreState();
}

void ZtAppAnalyzeMntrBase::ReportAmbient(ZtDocWriter& writer) {
  if (mAmbient.GetDim() == 0) return;
  const ZtVector xyz = ZtCIEConversion(ZtSpace::XYZ, mAmbient);
  if (!(xyz[1] > 0)) return;
  const double kelvin = ZtSpectralConversion::XYZ2Temperature(xyz, Observer2Deg());
  writer.NewPage(kAmbientPageNeed);
  writer.SaveState();
  writer.Section(Translate("Ambient light"), true);
  writer.Text("\n");
  writer.Text(
      Translate(
          "According to ISO 12646 the ambient light condition should show a color temperature of 5000 K "
          "and an illumination of max. 64 lx. According to Pelm's experience 64 lx is too dark to work. "
          "But the illumination should not be higher than 200 lx.") +
      "\n\n");
  writer.SetOption("CellWidths", "200 100");
  if (mReportMode != 1) writer.SetOption("TableBorder", "0");
  writer.BeginTable(2);
  writer.TableCell(Translate("Luminance (Lux)"));
  writer.TableCell(Text(ZtFormat("%5.0f", xyz[1])));
  writer.TableCell(Translate("Temperature (Kelvin)"));
  writer.TableCell(Text(ZtFormat("%5.0f", kelvin)));
  writer.EndTable();
  writer.Text("\n\n");
  writer.RestoreState();
}

// --- Report header ---------------------------------------------------------------------------

ZtString ZtAppAnalyzeMntrBase::GetTAVECVersionText() {
  switch (GetTAVECVersion()) {
    case 3:
      return "v2.0.0";
    case 2:
      return "v1.3.1";
    case 1:
      return "v1.2.2";
    default:
      return "undefined TAVEC version";
  }
}

void ZtAppAnalyzeMntrBase::ReportDisplayRows(ZtDocWriter& writer, const ZtFileSpec& profileSpec) {
  const auto row = [&writer](const char* label, const ZtString& value) {
    writer.TableCell(Translate(label) + " ");
    writer.TableCell(value);
  };
  unsigned char edid[256] = {};
  if (ZtMonitorMgr::Instance()->GetEDID(mMonitorIndex, edid)) {
    row("EDID-Name:", ZtGetEDIDName(edid));
    row("EDID-Serial:", ZtGetEDIDSerial(edid));
  }
  writer.TableCell(Translate("Profile:") + " ");
  writer.BeginTableCell();
  writer.ShortenPath(profileSpec.GetFullName());
  writer.EndTableCell();
  ZtICCProfileBasic profile;
  profile.ReadFile(profileSpec, kHeaderOnly);
  const ZtDate created = profile.GetDate();
  // In the form of the report's own date above it; a profile without a
  // date shows none.
  if (!created.GetReportString().isEmpty()) row("Created:", created.GetReportString());
  row("Measurement device:", GetDeviceInfo());
}
