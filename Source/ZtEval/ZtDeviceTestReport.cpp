/*
 * Gives the display tests one way to turn texts, numbers and colours into report cells. Texts pass
 * through the language tables first, figures are formatted apart from them, and the cell helpers
 * hand the finished strings to the writer. Helpers that set a writer option put it back
 * themselves, so callers can mix them freely within a table.
 */
#include "ZtEval/ZtDeviceTestReport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <string>

#include "ZtAppClasses/ZtLanguage.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceTestMgr.h"

namespace {

// The conversion letters of a printf format, in order ("%%" left out).
std::string Conversions(const char* format) {
  // Flags, width and precision are passed over: "%3.1f %s" gives "fs", and so does "%5.2f %s". A
  // translation may thus change the precision but not the kinds or order of the arguments.
  std::string letters;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && !std::isalpha(static_cast<unsigned char>(*p))) ++p;
    // The format ended inside a conversion; going on would step past its terminating null.
    if (!*p) break;
    letters += *p;
  }
  return letters;
}

}  // namespace

ZtString ZtEvalText(const char* english) {
  return ZtLanguage::Instance()->GetString(english, english, false);
}

ZtString ZtEvalFormat(const char* english, ...) {
  ZtString format = ZtEvalText(english);
  // Reading the arguments with other conversions would be undefined behaviour, so the English text
  // is used instead.
  if (Conversions(format.c_str()) != Conversions(english)) format = english;
  va_list args;
  va_start(args, english);
  const std::string text = ZtFormatV(format.c_str(), args);
  va_end(args);
  return ZtString(text.c_str());
}

ZtString ZtEvalNumber(const char* format, double value) {
  return ZtString(ZtFormatNumber(format, value).c_str());
}

ZtString ZtEvalValues(const char* format, const ZtVector& values) {
  std::string text;
  // Nothing is put between the values, so the format brings its own blank: "%3.0f " turns 255, 0,
  // 128 into "255   0 128 ".
  for (int i = 0; i < values.GetDim(); ++i) text += ZtFormatNumber(format, values[i]);
  return ZtString(text.c_str());
}

ZtString ZtEvalDifferenceName(const char* name) {
  static constexpr char kLong[] = "DeltaE-";
  const std::string text = name;
  if (text.rfind(kLong, 0) != 0) return ZtEvalText(name);
  // The size of kLong includes its terminating null, hence the minus 1: "DeltaE-2000" loses 7
  // characters and becomes "dE2000".
  return ZtEvalText(("dE" + text.substr(sizeof kLong - 1)).c_str());
}

ZtString ZtEvalMethodName(const ZtDeviceTestMgr& mgr) {
  if (mgr.GetTAVECVersion() < 3) return ZtEvalText("PELM AVEC");
  return ZtEvalText(mgr.GetCertMode() == kFograCert ? "FograCert" : "PelmCert");
}

void ZtEvalBeginChart(ZtDocWriter& writer, const ZtString& alternative, double width, double height, double x,
                      double y) {
  writer.SetOption("AltText", alternative);
  writer.BeginGraphic(width, height, x, y);
  writer.SetOption("AltText", "");
}

bool ZtEvalShowsCharts(ZtDocWriter& writer) {
  return !writer.Cast("ZtTextWriter") && !writer.Cast("ZtXMLWriter");
}

void ZtEvalChartNote(ZtDocWriter& writer, const char* chart) {
  if (ZtEvalShowsCharts(writer)) return;
  writer.Text(ZtEvalFormat("The chart of %s is in the PDF and HTML reports.", ZtEvalText(chart).c_str()));
  writer.Text("\n");
}

void ZtEvalHeaderCell(ZtDocWriter& writer, const ZtString& text) {
  writer.SaveState();
  writer.SetOption("TableHeaderRow", "1");
  writer.ColoredTableCell(text, WhiteRGB(), GrayRGB());
  writer.RestoreState();
}

void ZtEvalKeepRowsTogether(ZtDocWriter& writer, int rows) {
  // With the default height of 13, four rows ask for 52.
  writer.NewPage(rows * static_cast<int>(writer.GetOption("TableCellHeight", "13").atol()));
}

void ZtEvalVerdictCell(ZtDocWriter& writer, const ZtString& text, const ZtVector& verdict) {
  writer.ColoredTableCell(text, verdict, WhiteRGB());
}

ZtVector ZtEvalDifferenceShade(double delta) {
  // Without the clamp a difference of 30 would give level -45.
  const double level = std::clamp(255.0 - 10.0 * delta, 0.0, 255.0);
  return ZtVector(3, ZtSpace::RGB, level, level, level);
}

ZtString ZtEvalColorOption(const ZtVector& rgb) {
  return ZtString(ZtFormat("RGB %d %d %d", static_cast<int>(std::lround(rgb[0])),
                           static_cast<int>(std::lround(rgb[1])), static_cast<int>(std::lround(rgb[2])))
                      .c_str());
}

ZtVector ZtEvalXYZ(ZtDeviceTestMgr& mgr, const ZtVector& device) {
  return ZtCIEConversion(ZtSpace::XYZ, mgr.GetMeasurement(device));
}

ZtVector ZtEvalRGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}
