#ifndef TESTS_SUPPORT_ZTPDFTOOLS_H
#define TESTS_SUPPORT_ZTPDFTOOLS_H

// The kit's one way to ask qpdf and poppler about PDF bytes: the bytes go
// into a temporary file and the tool runs on it through RunTool (no shell,
// time-limited). qpdf exits with 0 for a clean file, 3 for one it read with
// warnings and 2 for errors.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <sstream>
#include <string>
#include <vector>

#include "support/ZtTestKit.h"

namespace zttest {

// Whether qpdf and poppler's tools are there (see ZT_SKIP_WITHOUT_TOOL).
inline bool HavePdfTools() {
  return HaveTool("qpdf") && HaveTool("pdftotext") && HaveTool("pdfinfo") && HaveTool("pdffonts");
}

// The lines of poppler's standard error that say "Error" ("Syntax Error",
// "Internal Error", "I/O Error" ...): poppler reads on past what it cannot
// parse, exits with 0 and says so only there.
inline std::vector<std::string> PopplerErrors(const std::string& err) {
  std::vector<std::string> errors;
  for (const std::string& line : SplitLines(err)) {
    if (line.find("Error") != std::string::npos) errors.push_back(line);
  }
  return errors;
}

// Runs one of poppler's tools (pdftotext, pdfinfo, pdffonts) with its
// arguments; an "Error" line on its standard error fails the calling test
// at the caller's line. The standard error is kept in the result's err.
inline ToolResult RunPoppler(const std::vector<std::string>& argv, int timeoutSeconds = 60,
                             const std::source_location where = std::source_location::current()) {
  const ToolResult result = RunTool(argv, std::string(), timeoutSeconds, true);
  std::string errors;
  for (const std::string& line : PopplerErrors(result.err)) errors += "\n  " + line;
  if (!errors.empty())
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << argv[0] << " says:" << errors;
  return result;
}

// Runs tool with arguments, then the path of a file holding pdf.
inline ToolResult RunOnPdf(const std::string& tool, const std::vector<std::string>& arguments,
                           const std::string& pdf, int timeoutSeconds = 60) {
  TempFolder folder;
  const std::string path = folder.WriteFile("in.pdf", pdf);
  std::vector<std::string> argv = {tool};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(path);
  return RunTool(argv, std::string(), timeoutSeconds);
}

// qpdf --check: exit code 0 and "No syntax or stream encoding errors" for a
// clean file.
inline ToolResult QpdfCheck(const std::string& pdf) {
  return RunOnPdf("qpdf", {"--check"}, pdf);
}

// qpdf --json (version 2) of the file, objects included.
inline ToolResult QpdfJson(const std::string& pdf) {
  return RunOnPdf("qpdf", {"--json=2", "--json-key=qpdf"}, pdf);
}

// qpdf --show-object=number (stream data with --filtered-stream-data when
// data is set).
inline ToolResult QpdfShowObject(const std::string& pdf, int number, bool data = false) {
  std::vector<std::string> arguments = {"--show-object=" + std::to_string(number)};
  if (data) arguments.push_back("--filtered-stream-data");
  return RunOnPdf("qpdf", arguments, pdf);
}

// qpdf --show-xref: a line "n/g: uncompressed; offset = o" per object.
inline ToolResult QpdfShowXRef(const std::string& pdf) {
  return RunOnPdf("qpdf", {"--show-xref"}, pdf);
}

// The file qpdf writes from pdf with arguments ("--qdf" and the like); empty
// when qpdf failed (exit code 2 or no output). qpdf's randomness is fixed
// where it lets us: the same identifier and the same AES vectors every time,
// so the same input gives the same file (AES-256 keys stay random).
inline std::string QpdfRewrite(const std::string& pdf, const std::vector<std::string>& arguments) {
  TempFolder folder;
  const std::string in = folder.WriteFile("in.pdf", pdf);
  const std::string out = folder.Path("out.pdf");
  std::vector<std::string> argv = {"qpdf", "--static-id", "--static-aes-iv"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(in);
  argv.push_back(out);
  const ToolResult result = RunTool(argv, std::string(), 120);
  if (!result.started || result.exitCode == 2 || result.exitCode < 0) return std::string();
  return ReadFile(out);
}

// pdftotext's text of the file ("-" writes it to standard output), in its
// layout or with layout false in its reading order; an "Error" line fails
// the caller (RunPoppler).
inline ToolResult PdfToText(const std::string& pdf, bool layout = true,
                            const std::source_location where = std::source_location::current()) {
  TempFolder folder;
  const std::string path = folder.WriteFile("in.pdf", pdf);
  std::vector<std::string> argv = {"pdftotext", path, "-"};
  if (layout) argv.insert(argv.begin() + 1, "-layout");
  return RunPoppler(argv, 60, where);
}

// The text without blanks, line ends and page breaks: pdftotext lays out
// cells and wrapped lines with blanks of its own.
inline std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') out += c;
  }
  return out;
}

// The texts (blanks aside) that pdftotext's output does not hold in the
// given order; empty texts are passed over.
inline std::vector<std::string> MissingInOrder(const std::string& pdfText,
                                               const std::vector<std::string>& texts) {
  const std::string shown = WithoutBlanks(pdfText);
  std::vector<std::string> missing;
  size_t at = 0;
  for (const std::string& text : texts) {
    const std::string wanted = WithoutBlanks(text);
    if (wanted.empty()) continue;
    const size_t where = shown.find(wanted, at);
    if (where == std::string::npos) {
      missing.push_back(text);
    } else {
      at = where + wanted.size();
    }
  }
  return missing;
}

// pdfinfo's lines ("Pages:", "PDF version:" ...); an "Error" line fails the
// caller (RunPoppler).
inline ToolResult PdfInfo(const std::string& pdf,
                          const std::source_location where = std::source_location::current()) {
  TempFolder folder;
  return RunPoppler({"pdfinfo", folder.WriteFile("in.pdf", pdf)}, 60, where);
}

// pdffonts' table of the fonts of the file; an "Error" line fails the caller
// (RunPoppler).
inline ToolResult PdfFonts(const std::string& pdf,
                           const std::source_location where = std::source_location::current()) {
  TempFolder folder;
  return RunPoppler({"pdffonts", folder.WriteFile("in.pdf", pdf)}, 60, where);
}

// A box on a page (1-based), in pdftotext's coordinates: points from the
// page's top left corner.
struct PdfBox {
  int page = 0;
  double left = 0, top = 0, right = 0, bottom = 0;
  std::string text;  // a word's text; empty for a frame
};

// Each word pdftotext -bbox finds, with its box, page by page.
inline std::vector<PdfBox> PdfWords(const std::string& pdf,
                                    const std::source_location where = std::source_location::current()) {
  TempFolder folder;
  const ToolResult boxes =
      RunPoppler({"pdftotext", "-bbox", folder.WriteFile("in.pdf", pdf), "-"}, 60, where);
  std::vector<PdfBox> words;
  int page = 0;
  for (const std::string& line : SplitLines(boxes.out)) {
    if (line.find("<page ") != std::string::npos) ++page;
    PdfBox w;
    w.page = page;
    const size_t open = line.find('>'), close = line.find("</word>");
    if (open == std::string::npos || close == std::string::npos ||
        std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.left,
                    &w.top, &w.right, &w.bottom) != 4)
      continue;
    w.text = line.substr(open + 1, close - open - 1);
    words.push_back(w);
  }
  return words;
}

// The rectangles a page's content strokes ("x y w h re s", as our writer
// frames a table's cells), page by page, in pdftotext's coordinates: read
// from qpdf's QDF form of the file, whose content streams are plain text.
inline std::vector<PdfBox> PdfStrokedRectangles(const std::string& pdf, double pageHeight) {
  const std::string qdf = QpdfRewrite(pdf, {"--qdf", "--object-streams=disable"});
  std::vector<PdfBox> frames;
  static constexpr char kMarker[] = "%% Contents for page ";
  for (size_t at = qdf.find(kMarker); at != std::string::npos; at = qdf.find(kMarker, at + 1)) {
    const int page = std::atoi(qdf.c_str() + at + sizeof kMarker - 1);
    const size_t start = qdf.find("stream\n", at), end = qdf.find("endstream", at);
    if (start == std::string::npos || end == std::string::npos || end < start) continue;
    std::vector<std::string> words;
    std::istringstream content(qdf.substr(start + 7, end - start - 7));
    for (std::string word; content >> word;) {
      words.push_back(word);
      const size_t n = words.size();
      if (word != "s" || n < 6 || words[n - 2] != "re") continue;
      const double x = std::atof(words[n - 6].c_str()), y = std::atof(words[n - 5].c_str()),
                   w = std::atof(words[n - 4].c_str()), h = std::atof(words[n - 3].c_str());
      frames.push_back({page, std::min(x, x + w), pageHeight - std::max(y, y + h), std::max(x, x + w),
                        pageHeight - std::min(y, y + h), std::string()});
    }
  }
  return frames;
}

// The words that stand in a stroked frame (their middle inside it) nearer
// than margin points to its left or right side: a cell's text touching its
// borders. Each as "word (page n, x left .. right in frame left .. right)".
inline std::vector<std::string> WordsTouchingFrames(const std::string& pdf, double margin,
                                                    double pageHeight = 842) {
  const std::vector<PdfBox> frames = PdfStrokedRectangles(pdf, pageHeight);
  std::vector<std::string> touching;
  for (const PdfBox& w : PdfWords(pdf)) {
    const double x = (w.left + w.right) / 2, y = (w.top + w.bottom) / 2;
    for (const PdfBox& f : frames) {
      if (f.page != w.page || x < f.left || x > f.right || y < f.top || y > f.bottom) continue;
      if (w.left - f.left < margin || f.right - w.right < margin) {
        char where[160];
        std::snprintf(where, sizeof where, " (page %d, x %.1f .. %.1f in frame %.1f .. %.1f)", w.page, w.left,
                      w.right, f.left, f.right);
        touching.push_back(w.text + where);
      }
    }
  }
  return touching;
}

// python3 with fontTools over qpdf's JSON of a file (streams inline and
// decoded) on standard input: for each composite font (Type0) embedded, a
// line "font <subset tag>+<name> glyphs=<count of its program's glyphs>
// <the characters of its ToUnicode map>", then a line for every character
// whose glyph differs from the glyph the whole font (read from the first of
// the folders given that holds "<name>.ttf") has for it, or for U+FFFD
// where it has none: outline (composites drawn out), advance width, or the
// width the PDF declares for its code ("/W"); and a line "replaced: U+XXXX"
// for each character the whole font has no glyph for (drawn by a stand-in).
// A subset's glyph of code c is glyph c of its program (CIDToGIDMap
// /Identity, checked).
inline const char* const kEmbeddedFontsScript = R"PY(
import base64, io, json, os, re, sys, unicodedata
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import DecomposingRecordingPen
objs = json.load(sys.stdin)["qpdf"][1]
def entry(ref): return objs["obj:" + ref]
def value(ref):
    o = entry(ref)
    return o["value"] if "value" in o else o["stream"]["dict"]
def data(ref): return base64.b64decode(entry(ref)["stream"]["data"])
def outline(font, name):
    pen = DecomposingRecordingPen(font.getGlyphSet())
    font.getGlyphSet()[name].draw(pen)
    return pen.value
for key in sorted(objs):
    v = objs[key].get("value")
    if not isinstance(v, dict) or v.get("/Subtype") != "/Type0":
        continue
    base = v["/BaseFont"][1:]
    name = base.partition("+")[2]
    descendant = value(v["/DescendantFonts"][0])
    if descendant.get("/CIDToGIDMap") != "/Identity":
        print("no identity CIDToGIDMap in", base)
    widths = descendant["/W"][1]
    program = TTFont(io.BytesIO(data(value(descendant["/FontDescriptor"])["/FontFile2"])))
    folder = next((f for f in sys.argv[1:] if os.path.exists(f + "/" + name + ".ttf")), sys.argv[1])
    whole = TTFont(folder + "/" + name + ".ttf")
    best = whole.getBestCmap()
    units = whole["head"].unitsPerEm
    order = program.getGlyphOrder()
    blocks = re.findall(r"beginbfchar(.*?)endbfchar", data(v["/ToUnicode"]).decode("ascii"), re.S)
    pairs = [p for b in blocks for p in re.findall(r"<([0-9A-F]{4})> <([0-9A-F]+)>", b)]
    chars = "".join(bytes.fromhex(u).decode("utf-16-be") for _, u in pairs)
    print("font %s glyphs=%d %s" % (base, len(order), chars))
    for code, u in pairs:
        c = bytes.fromhex(u).decode("utf-16-be")
        cid = int(code, 16)
        if ord(c) not in best:
            print("replaced: U+%04X" % ord(c))
        mine, theirs = order[cid], best.get(ord(c), best.get(0xFFFD, ".notdef"))
        if outline(program, mine) != outline(whole, theirs):
            print("outline differs: U+%04X" % ord(c))
        advance = whole["hmtx"][theirs][0]
        if program["hmtx"][mine][0] != advance:
            print("advance differs: U+%04X" % ord(c))
        # A mark set on its letter without an advance declares none.
        mark = unicodedata.category(c).startswith("M") and widths[cid] == 0
        if abs(widths[cid] - advance * 1000.0 / units) > 0.5 and not mark:
            print("declared width differs: U+%04X" % ord(c))
)PY";

// The python3 that imports fontTools (Debian's python3-fonttools belongs to
// the system's python3); empty when none does.
inline std::string FontToolsPython() {
  for (const char* python : {"python3", "/usr/bin/python3"})
    if (RunTool({python, "-c", "import fontTools"}, "", 60).exitCode == 0) return python;
  return std::string();
}

// The lines kEmbeddedFontsScript prints for pdf, the whole fonts read from
// fontFolders; the script's errors fail the caller.
inline std::string EmbeddedFonts(const std::string& pdf, const std::vector<std::string>& fontFolders,
                                 const std::source_location where = std::source_location::current()) {
  const ToolResult json = RunOnPdf(
      "qpdf", {"--json=2", "--json-key=qpdf", "--json-stream-data=inline", "--decode-level=generalized"},
      pdf);
  std::vector<std::string> argv = {FontToolsPython(), "-c", kEmbeddedFontsScript};
  argv.insert(argv.end(), fontFolders.begin(), fontFolders.end());
  const ToolResult fonts = RunTool(argv, json.out, 120, true);
  if (fonts.exitCode != 0)
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << fonts.out << fonts.err;
  return fonts.out;
}

// Page 1 rendered by pdftoppm at dpi, anti-aliasing off: a binary PPM (P6)
// with one RGB byte triple per pixel, rows from the top; empty on failure.
struct PpmImage {
  int width = 0;
  int height = 0;
  std::string pixels;
  // The pixel at (x, y), y counted from the top, as "r g b".
  std::string At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    if (x < 0 || y < 0 || x >= width || y >= height || i + 2 >= pixels.size()) return "outside";
    return std::to_string(static_cast<unsigned char>(pixels[i])) + " " +
           std::to_string(static_cast<unsigned char>(pixels[i + 1])) + " " +
           std::to_string(static_cast<unsigned char>(pixels[i + 2]));
  }
};

inline PpmImage PdfToPpm(const std::string& pdf, int dpi) {
  TempFolder folder;
  const std::string in = folder.WriteFile("in.pdf", pdf);
  const ToolResult result = RunTool({"pdftoppm", "-r", std::to_string(dpi), "-f", "1", "-l", "1",
                                     "-singlefile", "-aa", "no", "-aaVector", "no", in, folder.Path("out")},
                                    std::string(), 60);
  PpmImage image;
  if (!result.started || result.exitCode != 0) return image;
  const std::string ppm = ReadFile(folder.Path("out.ppm"));
  int maxValue = 0;
  int consumed = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxValue, &consumed) != 3)
    return image;
  image.pixels = ppm.substr(static_cast<size_t>(consumed) + 1);
  return image;
}

// Compares the objects of two files as qpdf --json shows them (stream
// dictionaries without /Length, stream data inline); prints the differences.
inline const char* const kCompareScript = R"(
import base64, json, sys
# With a second argument "eol", one line end at the end of stream data does
# not count: qpdf's recovery of a wrong Length keeps the line end before
# "endstream", which the data do not include.
eol = len(sys.argv) > 3
def objects(path):
    out = {}
    # qpdf writes the bytes of names as they are, not always UTF-8
    text = open(path, encoding="utf-8", errors="surrogateescape").read()
    for part in json.loads(text)["qpdf"][1:]:
        for key, value in part.items():
            if not key.startswith("obj:"):
                continue
            # A cross-reference stream is the file's structure, laid out by
            # each writer its own way (ours writes a table and keeps the
            # stream read as a plain object); it holds no content.
            if "stream" in value and value["stream"]["dict"].get("/Type") == "/XRef":
                continue
            if "stream" in value:
                d = dict(value["stream"]["dict"])
                d.pop("/Length", None)
                data = base64.b64decode(value["stream"].get("data") or "")
                if eol and data.endswith(b"\n"):
                    data = data[:-1]
                out[key] = ("stream", d, data)
            else:
                out[key] = ("value", value.get("value"))
    return out
a, b = objects(sys.argv[1]), objects(sys.argv[2])
bad = [k for k in a if a[k] != b.get(k)] + [k for k in b if k not in a]
for k in bad:
    print(k, a.get(k), "|", b.get(k))
print("objects", len(a), "differences", len(bad))
)";

// qpdf --json of both files (streams inline), compared by the script. An
// encrypted file is read with password, so that qpdf shows it decrypted.
// Stream data are compared decoded, or with rawStreams as stored (decrypted
// only), where bytes after the end of compressed data count too.
inline std::string CompareObjects(const std::string& reference, const std::string& ours,
                                  bool recoveredLength = false, const std::string& password = "",
                                  bool rawStreams = false) {
  TempFolder folder;
  auto json = [&](const std::string& pdf, const std::string& name) {
    const std::string path = folder.WriteFile(name + ".pdf", pdf);
    std::vector<std::string> argv = {"qpdf", "--json=2", "--json-key=qpdf", "--json-stream-data=inline"};
    if (rawStreams) argv.push_back("--decode-level=none");
    if (!password.empty()) argv.push_back("--password=" + password);
    argv.push_back(path);
    const ToolResult result = RunTool(argv, "", 60);
    return folder.WriteFile(name + ".json", result.out);
  };
  std::vector<std::string> argv = {"python3", "-c", kCompareScript, json(reference, "reference"),
                                   json(ours, "ours")};
  if (recoveredLength) argv.push_back("eol");
  const ToolResult compared = RunTool(argv, "", 60);
  return compared.out;
}

}  // namespace zttest

#endif
