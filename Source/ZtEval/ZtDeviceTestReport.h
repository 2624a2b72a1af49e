#ifndef ZTEVAL_ZTDEVICETESTREPORT_H
#define ZTEVAL_ZTDEVICETESTREPORT_H

// What the display tests share in writing their report sections: texts
// translated through the string tables (the English text is key and
// default), numbers in the C locale, header and verdict cells, and the
// measurement of a device colour as XYZ.

#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

class ZtDeviceTestMgr;
class ZtDocWriter;

// The translation of an English text.
ZtString ZtEvalText(const char* english);
// The translation of an English printf format, formatted in the C locale. A
// translation whose conversions differ from the English ones is not used:
// the arguments are made for the English format.
ZtString ZtEvalFormat(const char* english, ...) __attribute__((format(printf, 1, 2)));
// A number (or each value of a vector, one after the other) in the C locale;
// one that rounds to zero prints without a minus sign.
ZtString ZtEvalNumber(const char* format, double value);
ZtString ZtEvalValues(const char* format, const ZtVector& values);

// The name every report and the run's lines give a colour difference of
// ZtColorDifference::Name, translated: "dE2000" for "DeltaE-2000", "dE76"
// for "DeltaE-76", "dE94" for "DeltaE-94" (the "DeltaE-" of a name made
// "dE"); other names as they are.
ZtString ZtEvalDifferenceName(const char* name);

// The name of the evaluation's method, as the report's verdict names it:
// "PelmCert" or "FograCert" by the certification mode, "PELM AVEC" below
// TAVEC version 3.
ZtString ZtEvalMethodName(const ZtDeviceTestMgr& mgr);
// Where the report has a chart that a text or XML report cannot show, a
// line that says where to find it ("The chart of … is in the PDF and HTML
// reports."); nothing in the other reports.
void ZtEvalChartNote(ZtDocWriter& writer, const char* chart);
// Begins a chart, a graphic (BeginGraphic's arguments), with its text
// alternative: what the chart shows, in words, which the HTML report gives
// the chart's picture (the option "AltText", set for this graphic only).
void ZtEvalBeginChart(ZtDocWriter& writer, const ZtString& alternative, double width, double height, double x,
                      double y);
// Whether the writer shows graphics (PDF, HTML); the text and XML reports
// do not.
bool ZtEvalShowsCharts(ZtDocWriter& writer);

// White text on a gray (128, 128, 128) cell. A table whose first row is
// made of these repeats that row on each page it is carried on to.
void ZtEvalHeaderCell(ZtDocWriter& writer, const ZtString& text);
// Before the last rows of a table that a summary ends: a page break unless
// rows (of the writer's table row height) still fit, so that the summary is
// not left alone on a page.
void ZtEvalKeepRowsTogether(ZtDocWriter& writer, int rows);
// Text in a verdict colour on a white cell.
void ZtEvalVerdictCell(ZtDocWriter& writer, const ZtString& text, const ZtVector& verdict);
// The cell colour of a difference: a gray that darkens by 10 levels per
// unit, white for 0, black from 25.5 on.
ZtVector ZtEvalDifferenceShade(double delta);
// The "Color" option of a writer for an RGB colour, "RGB r g b" in whole numbers.
ZtString ZtEvalColorOption(const ZtVector& rgb);

// The manager's measurement of a device colour as XYZ; a colour that was
// never collected raises the conversion's error.
ZtVector ZtEvalXYZ(ZtDeviceTestMgr& mgr, const ZtVector& device);
// An RGB device colour.
ZtVector ZtEvalRGB(double r, double g, double b);

#endif
