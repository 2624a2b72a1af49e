#ifndef TESTS_SUPPORT_ZTDOCWRITERTESTKIT_H
#define TESTS_SUPPORT_ZTDOCWRITERTESTKIT_H

// Helpers of the document-writer tests: a report that uses every kind of
// call, a writer that logs the calls it receives, and the outside checkers
// of the written documents.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtDocWriters/ZtNullWriter.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtTestKit.h"

// An outside program the test needs (see ZT_SKIP_WITHOUT_TOOL).
#define ZT_REQUIRE_TOOL(tool) \
  if (!::zttest::HaveTool(tool)) ZT_SKIP_WITHOUT_TOOL() << tool << " is missing (scripts/install-deps.sh)"

namespace zttest {

// Texts that break markup or substitution when a writer forgets to escape
// them, and characters that Mac Roman holds.
inline const char* const kAwkwardCell = "a<b & \"c\" $0 $RowElementName";
inline const char* const kAccents = "Gr\xc3\xbc\xc3\x9f\x65 \xc2\xb1 2 \xc2\xb5m, 90\xc2\xb0, caf\xc3\xa9";

// A table of the given cells, row by row.
inline void WriteTable(ZtDocWriter& w, int columns, std::initializer_list<const char*> cells) {
  w.BeginTable(columns);
  for (const char* cell : cells) w.TableCell(cell);
  w.EndTable();
}

// A small report that reaches every operation the text, HTML and XML writers
// express: headline, section with anchor, styled text, a link, a table of
// plain, coloured and recorded cells, an image, a page break and commands.
inline void WriteSampleReport(ZtDocWriter& w) {
  w.SetOption("Title", "Report <1> & \"all\"");
  w.SetStyleOption("Note", "TextSize", "9");
  w.SetStyleOption("Note", "Color", "RGB 0 0 255");
  w.Begin();
  w.Headline("Display check");
  w.Section("White point & gamma", true);
  w.Text("First line\nsecond line ");
  w.TextEx(kAccents, "Style", "Note");
  w.TextEx(" bold", "Bold", "1", "Font", "serif");
  w.NewLine();
  w.Link("White point & gamma", "back to <top>");
  w.NewLine();
  w.SaveState();
  w.SetOption("CellAlign", "Left Right");
  w.SetOption("TableName", "Results");
  w.BeginTable(2);
  w.TableCell("Name");
  w.TableCell("Value");
  w.TableCell(kAwkwardCell);
  w.ColoredTableCell("2.2", ZtVector(), RGB(255, 255, 0));
  w.ColoredTableCell("pass", RGB(0, 192, 0), RGB(255, 255, 255));
  w.ColoredTableCell("white on navy", ZtVector(), RGB(0, 0, 128));
  w.EndTable();
  w.RestoreState();
  w.ImageFile(ZtFileSpec("/tmp/pictures/a \"b\".png"), 120, 80, -1, -1, "");
  w.NewPage(-1);
  w.Cmd("Separator", "");
  w.End();
}

// A text report's table read as a reader reads it: the first line that
// holds each of the headers (as a whole word or phrase: blanks or the
// line's edges around it) above a line with figures is the table's header
// line, the line below it its first row. Answers the headers, each where it stands, whose last
// character does not stand over the last digit of a figure in that row,
// as a header right-aligned over a column of figures does; empty when all
// do. ASCII reports: a byte is a column.
inline std::vector<std::string> HeadersOffTheirFigures(const std::string& text,
                                                       const std::vector<std::string>& headers) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The columns where a header stands as a whole phrase in a line.
  const auto places = [](const std::string& line, const std::string& header) {
    std::vector<size_t> found;
    for (size_t at = line.find(header); at != std::string::npos; at = line.find(header, at + 1)) {
      const size_t end = at + header.size();
      if ((at == 0 || line[at - 1] == ' ') && (end == line.size() || line[end] == ' ')) found.push_back(at);
    }
    return found;
  };
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!std::all_of(headers.begin(), headers.end(),
                     [&](const std::string& header) { return !places(lines[i], header).empty(); }))
      continue;
    const std::string& row = lines[i + 1];
    if (std::none_of(row.begin(), row.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      continue;
    std::vector<std::string> off;
    for (const std::string& header : headers) {
      for (size_t at : places(lines[i], header)) {
        const size_t end = at + header.size();
        const bool overDigit = end <= row.size() && std::isdigit(static_cast<unsigned char>(row[end - 1])) &&
                               (end == row.size() || row[end] == ' ');
        if (!overDigit)
          off.push_back(header + " ending at column " + std::to_string(end) + " over \"" + row + "\"");
      }
    }
    return off;
  }
  return {"no line holds all the headers"};
}

// A writer that writes nothing and lists the calls it receives, with their
// arguments as the writer sees them.
class CallLog : public ZtNullWriter {
 public:
  std::vector<std::string> calls;

  void Text(const ZtString& text) override { calls.push_back("Text(" + Bytes(text) + ")"); }
  void SetOption(const ZtString& name, const ZtString& value) override {
    ZtNullWriter::SetOption(name, value);
    calls.push_back("SetOption(" + Bytes(name) + "," + Bytes(value) + ")");
  }
  void BeginTableCell() override { calls.push_back("BeginTableCell"); }
  void EndTableCell() override { calls.push_back("EndTableCell"); }
  void DrawText(const ZtString& text, double x, double y) override {
    calls.push_back("DrawText(" + Bytes(text) + "," + Num(x) + "," + Num(y) + ")");
  }
  void Move(double x, double y) override { calls.push_back("Move(" + Num(x) + "," + Num(y) + ")"); }
  void Link(const ZtString& target, const ZtString& text) override {
    calls.push_back("Link(" + Bytes(target) + "," + Bytes(text) + ")");
  }
  void ImageFile(const ZtFileSpec& file, double width, double height, double x, double y,
                 const ZtString& options) override {
    calls.push_back("ImageFile(" + Bytes(file.GetFullName()) + "," + Num(width) + "," + Num(height) + "," +
                    Num(x) + "," + Num(y) + "," + Bytes(options) + ")");
  }

 private:
  static std::string Num(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
};

// python3's html.parser over a page: prints the structure problems it finds
// (an end tag that closes no open element, elements left open) and then the
// page's text content and every attribute value, one per line, as the
// parser decodes them.
inline const char* const kHTMLCheckScript = R"PY(
import sys
from html.parser import HTMLParser
VOID = {"br", "meta", "col", "img", "hr"}
class Check(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.problems, self.out = [], [], []
    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            self.out.append("@%s=%s" % (name, value))
        if tag not in VOID:
            self.stack.append(tag)
    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.problems.append("unexpected </%s> with open %s" % (tag, self.stack))
        else:
            self.stack.pop()
    def handle_data(self, data):
        self.out.append("#" + data)
p = Check()
p.feed(sys.stdin.buffer.read().decode("utf-8"))
p.close()
if p.stack:
    p.problems.append("left open: %s" % p.stack)
for problem in p.problems:
    print("PROBLEM " + problem)
print("\n".join(p.out))
sys.exit(1 if p.problems else 0)
)PY";

// python3 over a page on standard input: the page's outline as a browser
// and a screen reader take it: "lang=<lang>" of the html element, then each
// heading element (h1 to h6) in order as "<tag> <text>", its line breaks and
// runs of blanks one blank.
inline const char* const kPageOutlineScript = R"PY(
import sys
from html.parser import HTMLParser
class Outline(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.heading, self.text = None, ""
    def handle_starttag(self, tag, attrs):
        if tag == "html":
            print("lang=%s" % dict(attrs).get("lang", ""))
        if tag in ("h1", "h2", "h3", "h4", "h5", "h6"):
            self.heading, self.text = tag, ""
        elif tag == "br" and self.heading:
            self.text += " "
    def handle_endtag(self, tag):
        if tag == self.heading:
            print("%s %s" % (tag, " ".join(self.text.split())))
            self.heading = None
    def handle_data(self, data):
        if self.heading:
            self.text += data
p = Outline()
p.feed(sys.stdin.buffer.read().decode("utf-8"))
p.close()
)PY";

// python3 over a page on standard input: every picture (img element), one
// line each, as "img <source> alt=<alt>", the source being "data:<media
// type>" for a picture the page holds itself (its payload decoded, an SVG
// picture also parsed as XML and written to picture-<n>.svg in the folder
// given as the first argument) or the link as written for any other. Ends
// with status 1 when a data URI does not decode or an SVG picture does not
// parse.
inline const char* const kPageImagesScript = R"PY(
import base64, os, sys, xml.etree.ElementTree as ET
from html.parser import HTMLParser
folder, failed, count = sys.argv[1], False, 0
class Images(HTMLParser):
    def handle_starttag(self, tag, attrs):
        global failed, count
        if tag != "img":
            return
        a = dict(attrs)
        src, alt = a.get("src", ""), a.get("alt")
        shown = src
        if src.startswith("data:"):
            head, _, payload = src.partition(",")
            shown = head.split(";")[0]
            try:
                data = base64.b64decode(payload, validate=True)
                if shown == "data:image/svg+xml":
                    ET.fromstring(data)
                    count += 1
                    with open(os.path.join(folder, "picture-%d.svg" % count), "wb") as f:
                        f.write(data)
            except Exception as e:
                print("bad picture:", e)
                failed = True
        print("img %s alt=%s" % (shown, alt))
p = Images()
p.feed(sys.stdin.buffer.read().decode("utf-8"))
p.close()
sys.exit(1 if failed else 0)
)PY";

// Runs the program named by the arguments and prints its standard error on
// standard output, for tools that report problems there but still end with 0.
inline const char* const kStderrOfScript = R"PY(
import subprocess, sys
r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=50)
sys.stdout.write(r.stderr.decode("utf-8", "replace"))
sys.exit(r.returncode)
)PY";

}  // namespace zttest

#endif
