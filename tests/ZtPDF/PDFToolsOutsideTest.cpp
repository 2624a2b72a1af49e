// The filter chains and blend modes checked by outside tools: qpdf decodes
// streams that the chains encoded, pdftoppm (poppler) paints every blend
// mode. The PDF files are put together here by a small writer of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "ZtIO/ZtASCII85Filter.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFTools.h"
#include "support/ZtPDFFilterTestKit.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtStreamTestKit.h"

namespace pdftoolsoutside_test {
using zttest::N;
using zttest::RunTool;

class PDFToolsOutsideTest : public zttest::PDFTest {};

// A PDF file of the given object bodies, numbered from 1; object 1 is the
// catalog. A classic cross-reference table with 20-byte entries.
std::string HandMadePDF(const std::vector<std::string>& bodies) {
  std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t xref = file.size();
  file += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f\r\n";
  for (size_t offset : offsets) {
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offset);
    file += entry;
  }
  file += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  return file;
}

std::string StreamBody(const std::string& entries, const std::string& data) {
  return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data + "\nendstream";
}

// Bytes written into the chain of filter over destination, the top ended.
std::string ThroughEncodingChain(const std::string& bytes, PDFObj filter, ZtStream* destination,
                                 ZtBuffer& out) {
  destination->NewRef();
  ZtStream* top = PDFTools::BuildEncodingStream(destination, filter, PDFObj::Null);
  top->Write(bytes.data(), bytes.size(), nullptr);
  if (auto* end = ZtCastTo<ZtFilter>(top)) end->End();
  top->Delete();
  return zttest::Contents(out);
}

std::string Decoded(const std::string& bytes, PDFObj filter, PDFObj parameters) {
  ZtStream* top = PDFTools::BuildDecodingStream(zttest::NewSource(bytes), filter, parameters, false);
  std::string out = zttest::ReadToEnd(*top);
  top->Delete();
  return out;
}

int PaethOf(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Rows of rowLength bytes with the PNG predictors None, Sub, Up, Average
// and Paeth in turn (pixel length bpp), each row led by its tag byte.
std::string PNGPredicted(const std::string& data, size_t rowLength, size_t bpp) {
  std::string out;
  std::string previous(rowLength, '\0');
  for (size_t start = 0, row = 0; start < data.size(); start += rowLength, ++row) {
    const std::string line = data.substr(start, rowLength);
    const int tag = static_cast<int>(row % 5);
    out += static_cast<char>(tag);
    for (size_t i = 0; i < line.size(); ++i) {
      const int x = static_cast<unsigned char>(line[i]);
      const int a = i >= bpp ? static_cast<unsigned char>(line[i - bpp]) : 0;
      const int b = static_cast<unsigned char>(previous[i]);
      const int c = i >= bpp ? static_cast<unsigned char>(previous[i - bpp]) : 0;
      const int predicted[] = {0, a, b, (a + b) / 2, PaethOf(a, b, c)};
      out += static_cast<char>((x - predicted[tag]) & 0xFF);
    }
    previous = line;
  }
  return out;
}

TEST_F(PDFToolsOutsideTest, QpdfDecodesWhatTheChainsEncode) {
  if (!zttest::HaveTool("qpdf")) ZT_SKIP_WITHOUT_TOOL() << "qpdf is not installed";
  PDFDoc* doc = NewDoc();
  const std::string data = zttest::MixedBytes(60000, 5);
  auto names = [&](std::initializer_list<PDFN::Id> ids) {
    PDFObj array = doc->NewArray(true, 0);
    for (PDFN::Id id : ids) array.ArrayAppend(PDFObj::NewName(N(id), true));
    return array;
  };
  const PDFObj flate = PDFObj::NewName(N(PDFN::FlateDecode), true);

  ZtBuffer flateOut;
  const std::string flateBytes = ThroughEncodingChain(data, flate, &flateOut, flateOut);
  ZtBuffer hexOut;
  const std::string hexFlateBytes =
      ThroughEncodingChain(data, names({PDFN::ASCIIHexDecode, PDFN::FlateDecode}), &hexOut, hexOut);
  // ASCII85 has no encoder in the chains: the Flate chain writes into the
  // ASCII85 encoder of the stream library.
  ZtBuffer a85Out;
  ASCII85Encode a85;
  a85.Attach(&a85Out, false);
  const std::string a85FlateBytes = ThroughEncodingChain(data, flate, &a85, a85Out);
  a85.Detach();
  // Rows of 20 RGB pixels under the five PNG predictors.
  const std::string image = zttest::MixedBytes(60 * 200, 9);
  ZtBuffer predictedOut;
  const std::string predictedBytes =
      ThroughEncodingChain(PNGPredicted(image, 60, 3), flate, &predictedOut, predictedOut);
  PDFObj pngParameters = doc->NewDict(true, 0);
  pngParameters.DictPut(N(PDFN::Predictor), PDFObj::NewInteger(15), true);
  pngParameters.DictPut(N(PDFN::Colors), PDFObj::NewInteger(3), true);
  pngParameters.DictPut(N(PDFN::Columns), PDFObj::NewInteger(20), true);

  struct Case {
    const char* what;
    std::string entries;
    std::string encoded;
    std::string plain;
  };
  const std::vector<Case> cases = {
      {"Flate", "/Filter /FlateDecode", flateBytes, data},
      {"[/AHx /Fl]", "/Filter [/AHx /Fl]", hexFlateBytes, data},
      {"[/A85 /Fl]", "/Filter [/A85 /Fl]", a85FlateBytes, data},
      {"Flate with a PNG predictor",
       "/Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 3 /Columns 20 >>", predictedBytes, image},
  };
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [] /Count 0 >>"};
  for (const Case& c : cases) bodies.push_back(StreamBody(c.entries, c.encoded));
  zttest::TempFolder folder;
  const std::string path = folder.Path("chains.pdf");
  zttest::WriteFile(path, HandMadePDF(bodies));

  const zttest::ToolResult check = RunTool({"qpdf", "--check", path}, "", 60);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const zttest::ToolResult shown = RunTool({"qpdf", "--show-object=" + std::to_string(i + 3),
                                              "--filtered-stream-data", "--decode-level=all", path},
                                             "", 60);
    EXPECT_EQ(shown.exitCode, 0) << c.what;
    EXPECT_EQ(shown.out.size(), c.plain.size()) << c.what;
    EXPECT_TRUE(shown.out == c.plain) << c.what;
  }
  // Our chains read the same streams back; abbreviated names are expanded
  // by the dictionary lookup, as stream values do.
  PDFObj dict = doc->NewDict(true, 0);
  dict.DictPut(N(PDFN::Filter), names({PDFN::AHx, PDFN::Fl}), true);
  EXPECT_TRUE(Decoded(hexFlateBytes, PDFTools::DictGetInline(dict, N(PDFN::Filter), false), PDFObj::Null) ==
              data);
  EXPECT_TRUE(Decoded(a85FlateBytes, names({PDFN::ASCII85Decode, PDFN::FlateDecode}), PDFObj::Null) == data);
  EXPECT_TRUE(Decoded(predictedBytes, flate, pngParameters) == image);
}

// An RGB colour of 8-bit values, as a colour text and as PDF operands.
struct RGB8 {
  int r, g, b;
  std::string Text() const {
    return "RGB " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
  }
  std::string Operands() const {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f %.6f %.6f", r / 255.0, g / 255.0, b / 255.0);
    return text;
  }
};

// The 8-bit pixel of a binary PPM at column x, row y.
RGB8 PixelAt(const std::string& ppm, int width, int x, int y) {
  const std::string samples = zttest::PNMSamples(ppm);
  const size_t at = (static_cast<size_t>(y) * width + x) * 3;
  if (at + 2 >= samples.size()) return {-1, -1, -1};
  return {static_cast<unsigned char>(samples[at]), static_cast<unsigned char>(samples[at + 1]),
          static_cast<unsigned char>(samples[at + 2])};
}

// pdftoppm's SetSat of Debian 12 (poppler 22.12) casts the product
// (mid - min) x saturation of 8-bit values to an unsigned char before it
// divides, so Hue and Saturation come out wrong wherever that product
// reaches 256 (measured: its Saturation of (153, 102, 51) under (0, 0, 255)
// is 255 51 49, which the wrapped product gives, where the formula gives
// 187.7 93.9 0.0). Hue takes the source's spread and the backdrop's
// saturation, Saturation the other way round.
bool PopplerSetSatExact(const std::string& mode, const RGB8& backdrop, const RGB8& source) {
  auto spread = [](const RGB8& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
  auto midAboveMin = [](const RGB8& c) {
    int v[3] = {c.r, c.g, c.b};
    std::sort(v, v + 3);
    return v[1] - v[0];
  };
  if (mode == "Hue") return midAboveMin(source) * spread(backdrop) < 256;
  if (mode == "Saturation") return midAboveMin(backdrop) * spread(source) < 256;
  return true;
}

TEST_F(PDFToolsOutsideTest, PopplerPaintsEveryBlendModeAsCalcTransparencyComputesIt) {
  if (!zttest::HaveTool("pdftoppm")) ZT_SKIP_WITHOUT_TOOL() << "pdftoppm (poppler-utils) is not installed";
  const char* modes[] = {"Normal",     "Multiply",   "Screen",    "Overlay",   "Darken",     "Lighten",
                         "ColorDodge", "ColorBurn",  "HardLight", "SoftLight", "Difference", "Exclusion",
                         "Hue",        "Saturation", "Color",     "Luminosity"};
  struct Row {
    RGB8 backdrop;
    RGB8 source;
    double opacity;
  };
  const Row rows[] = {
      {{51, 102, 153}, {204, 77, 128}, 1.0},
      {{230, 60, 20}, {30, 200, 90}, 1.0},
      {{153, 102, 51}, {0, 0, 255}, 1.0},
      {{20, 220, 140}, {250, 120, 10}, 0.6},
      // Colours whose saturation products stay within a byte (see below).
      {{100, 120, 140}, {200, 50, 55}, 1.0},
      {{100, 103, 200}, {30, 90, 100}, 1.0},
      {{90, 92, 150}, {40, 42, 160}, 0.8},
  };
  constexpr int kCell = 10;
  const int modeCount = static_cast<int>(std::size(modes));
  const int rowCount = static_cast<int>(std::size(rows));
  const int width = modeCount * kCell;
  const int height = rowCount * kCell;

  // One cell per mode and row: the backdrop, then the source through an
  // ExtGState with the mode and opacity.
  std::string states;
  std::string content;
  for (int r = 0; r < rowCount; ++r) {
    for (int m = 0; m < modeCount; ++m) {
      const std::string state = "G" + std::to_string(r) + "_" + std::to_string(m);
      char opacity[16];
      std::snprintf(opacity, sizeof opacity, "%.3f", rows[r].opacity);
      states += "/" + state + " << /Type /ExtGState /BM /" + modes[m] + " /ca " + opacity + " /CA " +
                opacity + " >> ";
      const std::string box = std::to_string(m * kCell) + " " + std::to_string(height - (r + 1) * kCell) +
                              " " + std::to_string(kCell) + " " + std::to_string(kCell) + " re f\n";
      content += "q " + rows[r].backdrop.Operands() + " rg " + box + "/" + state + " gs " +
                 rows[r].source.Operands() + " rg " + box + "Q\n";
    }
  }
  const std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
          "] /Resources << /ExtGState << " + states + ">> >> /Contents 4 0 R >>",
      StreamBody("", content),
  };
  zttest::TempFolder folder;
  const std::string path = folder.Path("blend.pdf");
  zttest::WriteFile(path, HandMadePDF(bodies));
  const std::string prefix = folder.Path("blend");
  const zttest::ToolResult rendered =
      RunTool({"pdftoppm", "-r", "72", "-aa", "no", "-aaVector", "no", "-singlefile", path, prefix}, "", 60);
  ASSERT_EQ(rendered.exitCode, 0);
  const std::string ppm = zttest::ReadFile(prefix + ".ppm");

  int worst = 0;
  int apart = 0;
  int nonSeparableCompared = 0;
  for (int r = 0; r < rowCount; ++r) {
    for (int m = 0; m < modeCount; ++m) {
      const ZtString computed = PDFTools::CalcTransparency(
          modes[m], rows[r].opacity, rows[r].backdrop.Text().c_str(), rows[r].source.Text().c_str());
      const double expected[3] = {computed.ReadWord(1).atof(), computed.ReadWord(2).atof(),
                                  computed.ReadWord(3).atof()};
      const RGB8 painted = PixelAt(ppm, width, m * kCell + kCell / 2, r * kCell + kCell / 2);
      const int got[3] = {painted.r, painted.g, painted.b};
      if (!PopplerSetSatExact(modes[m], rows[r].backdrop, rows[r].source)) {
        ++apart;
        std::printf("%s, row %d: pdftoppm %d %d %d beside ours %s (its SetSat product wraps at 8 bits)\n",
                    modes[m], r, got[0], got[1], got[2], computed.c_str());
        continue;
      }
      if (std::string(modes[m]) == "Hue" || std::string(modes[m]) == "Saturation") ++nonSeparableCompared;
      for (int k = 0; k < 3; ++k) {
        const int off = static_cast<int>(std::abs(got[k] - expected[k]) + 0.5);
        worst = std::max(worst, off);
        EXPECT_LE(std::abs(got[k] - expected[k]), 2.0)
            << modes[m] << ", row " << r << ", channel " << k << ": poppler " << got[k] << ", ours "
            << computed.c_str();
      }
    }
  }
  std::printf(
      "largest difference to pdftoppm over %d cells: %d of 255 (%d Hue or Saturation cells set apart)\n",
      rowCount * modeCount - apart, worst, apart);
  // The last rows keep both modes within poppler's exact range.
  EXPECT_GE(nonSeparableCompared, 4);
}

}  // namespace pdftoolsoutside_test
