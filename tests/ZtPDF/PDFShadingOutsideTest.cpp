// Smooth shadings made by ghostscript (ps2pdf of small shfill programs) read,
// completed and written again with 32-bit coordinates, and triangle meshes
// refined; poppler's pdftoppm renders the original and ours, which agree
// within a few levels of 255 away from the shapes' edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStreamHold.h"
#include "ZtPDF/PDFTools.h"
#include "ZtPDF/PDFTriangleMesh.h"
#include "ZtPDF/PDFTyppe6or7Shading.h"
#include "ZtPDF/SimplePDF.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"
#include "support/ZtStreamTestKit.h"

namespace pdfshadingoutside_test {
using PDFShadingTools::PDFShadingVertex;
using zttest::N;

// Has to run before GhostscriptFile. Without the tools that function returns an empty string, and
// the test would fail at its ASSERT_FALSE instead of being skipped.
#define REQUIRE_GHOSTSCRIPT_AND_POPPLER()                                                               \
  if (!zttest::HaveTool("ps2pdf") || !zttest::HaveTool("pdftoppm") || !zttest::HaveTool("qpdf"))         \
  ZT_SKIP_WITHOUT_TOOL() << "ghostscript, poppler-utils or qpdf is missing"

// The shfill programs, one shading each on a 200 x 200 page.
const std::map<int, std::string> kPrograms = {
    {6, "<< /ShadingType 6 /ColorSpace /DeviceRGB /DataSource ["
        " 0  20 20  10 47  30 73  20 100  73 110  127 90  180 100  170 73  190 47  180 20  127 30  73 10"
        " 1 0 0  0 1 0  0 0 1  1 1 0"
        " 1  180 127  180 153  180 180  127 180  73 180  20 180  20 153  20 127  0 1 1  1 0 1 ] >> shfill"},
    {7, "<< /ShadingType 7 /ColorSpace /DeviceRGB /DataSource ["
        " 0  20 20  20 80  20 120  20 180  80 180  120 180  180 180  180 120  180 80  180 20  120 20  80 20"
        "  70 60  60 130  140 140  130 70"
        " 0 0 1  1 0 0  1 1 0  0 1 0 ] >> shfill"},
    {4, "<< /ShadingType 4 /ColorSpace /DeviceRGB /DataSource ["
        " 0 20 20 1 0 0  0 180 30 0 1 0  0 100 180 0 0 1"
        " 1 190 190 1 1 0 ] >> shfill"},
    {5, "<< /ShadingType 5 /ColorSpace /DeviceRGB /VerticesPerRow 3 /DataSource ["
        " 20 20 1 0 0  100 10 0 1 0  180 20 0 0 1"
        " 20 180 1 1 0  100 190 0 1 1  180 180 1 0 1 ] >> shfill"},
};

// The PDF file of each program (ps2pdf, object streams undone by qpdf),
// made once per test program; empty when the tools failed.
const std::string& GhostscriptFile(int type) {
  // Callers keep references into this map, which is sound because inserting into a std::map leaves
  // existing elements in place. An empty result is stored as well, so a failed conversion is not
  // tried again by a later call.
  static std::map<int, std::string> files;
  auto found = files.find(type);
  if (found != files.end()) return found->second;
  zttest::TempFolder folder;
  const std::string ps = folder.WriteFile(
      "in.ps", "%!PS\n<< /PageSize [200 200] >> setpagedevice\n" + kPrograms.at(type) + "\nshowpage\n");
  zttest::RunTool({"ps2pdf", ps, folder.Path("gs.pdf")}, std::string(), 120);
  const std::string pdf = zttest::ReadFile(folder.Path("gs.pdf"));
  // The empty text is stored as it is, without running qpdf on it. A type that kPrograms lacks
  // does not get this far, since at() throws.
  return files[type] = pdf.empty() ? pdf : zttest::QpdfRewrite(pdf, {"--object-streams=disable"});
}

// Reads bit fields most significant first.
class BitReader {
 public:
  explicit BitReader(const std::string& bytes) : mBytes(bytes) {}
  // Collects the bits one by one, so a field may start and end anywhere in a byte. Reading 3 bits
  // from the byte 0xA0 (1010 0000) gives 101, which is 5. When the data ends inside a field, the
  // result is false and *value keeps its old content, but the bits before the end are used up.
  bool Read(int bits, uint64_t* value) {
    uint64_t v = 0;
    for (int b = 0; b < bits; ++b) {
      if (mBit >= mBytes.size() * 8) return false;
      // Bit 10, for example, lies in byte 1 and is reached by a shift of 7 - 2 = 5.
      v = (v << 1) | ((static_cast<unsigned char>(mBytes[mBit / 8]) >> (7 - mBit % 8)) & 1);
      ++mBit;
    }
    *value = v;
    return true;
  }
  // Moves to the next byte boundary and stays put when already on one: 9 becomes 16, and 16
  // remains 16.
  void Pad() { mBit = (mBit + 7) / 8 * 8; }

 private:
  // A reference and not a copy, so the string has to outlive the reader.
  const std::string& mBytes;
  size_t mBit = 0;
};

class BitWriter {
 public:
  // Appends the lowest bits of the value, highest of them first; anything above them is dropped
  // without notice, so callers must scale their values to fit the field.
  void Put(uint64_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      // Eight shifts push out all earlier bits, which is why mByte needs no clearing after a byte
      // has been stored.
      mByte = static_cast<uint8_t>((mByte << 1) | ((value >> b) & 1));
      if (++mUsed == 8) {
        mBytes += static_cast<char>(mByte);
        mUsed = 0;
      }
    }
  }
  // Fills the last byte with zero bits before returning, so that no started byte is lost: after
  // Put(5, 3) the result is the single byte 0xA0. This changes the writer, and a later Put starts
  // on a new byte.
  std::string Bytes() {
    while (mUsed != 0) Put(0, 1);
    return mBytes;
  }

 private:
  std::string mBytes;
  uint8_t mByte = 0;
  int mUsed = 0;
};

// What a shading of the ghostscript file holds.
struct Shading {
  int type = 0;
  // perRow matters for Type 5 alone and stays 0 where the file has no VerticesPerRow.
  int flagBits = 0, coordBits = 0, compBits = 0, perRow = 0;
  // Pairs of lower and upper limits: x, y, then one pair for each colour component, so an RGB mesh
  // has ten numbers.
  std::vector<double> decode;
  std::string data;  // decoded
};

class PDFShadingOutsideTest : public zttest::PDFTest {
 protected:
  // The first shading of the file, read by our tolerant reader; the mesh
  // object itself stays in the document.
  PDFObj FindShading(const std::string& file, Shading* out) {
    PDFDoc* doc = NewDoc();
    auto* buffer = new ZtBuffer(file.data(), static_cast<unsigned long>(file.size()));
    doc->ReadEasy(buffer);
    buffer->Delete();
    // Object numbers start at 1, because object 0 heads the list of free entries in a PDF file.
    for (int n = 1; n <= doc->GetObjectCount() + 1; ++n) {
      if (!doc->IsDefined(n)) continue;
      const PDFObj obj = doc->Resolve(n);
      // Mesh shadings are streams with a ShadingType entry. Shadings that are plain dictionaries
      // are passed over, as they hold no vertex data.
      if (obj.GetType() != kPDFStream || obj.DictGet(N(PDFN::ShadingType)).GetType() == kPDFNull) continue;
      out->type = obj.DictGetInt(N(PDFN::ShadingType), 0);
      // A Type 5 mesh has no edge flags, so the 8 it gets here is a mere filler; Entries leaves it
      // out again for that type.
      out->flagBits = obj.DictGetInt(N(PDFN::BitsPerFlag), 8);
      out->coordBits = obj.DictGetInt(N(PDFN::BitsPerCoordinate), 8);
      out->compBits = obj.DictGetInt(N(PDFN::BitsPerComponent), 8);
      out->perRow = obj.DictGetInt(N(PDFN::VerticesPerRow), 0);
      const PDFObj decode = obj.DictGet(N(PDFN::Decode));
      for (int i = 0; i < decode.ArrayGetLength(); ++i) out->decode.push_back(decode.ArrayGet(i).GetFloat());
      PDFStreamHold data(obj.StreamOpenStream(PDFStreamOpenDecoded));
      out->data = zttest::ReadToEnd(*data.Get());
      return obj;
    }
    // The type in *out is still 0 at this point, so the callers' comparison of s.type fails and
    // ends the test before the empty data is used.
    return PDFObj::Null;
  }
};

std::string DecodeText(const std::vector<double>& decode, bool unitColours) {
  std::string text = "[";
  for (size_t i = 0; i < decode.size(); ++i) {
    // The first four numbers, the x and y ranges, are always kept. With unitColours the rest
    // become 0 1 0 1 0 1, which suits data whose components were already scaled to the range from
    // 0 to 1.
    const double value = unitColours && i >= 4 ? static_cast<double>(i % 2) : decode[i];
    text += ZtString().printf(" %.9g", value).c_str();
  }
  return text + " ]";
}

// A stream shading of the entries and data in the builder's document.
PDFObj AddShading(SimplePDF& pdf, const std::string& entries, const std::string& data) {
  PDFObj stream = pdf.AddData(zttest::NewSource(data), true);
  PDFObj dict = pdf.NewObj(false, ("<< " + entries + " >>").c_str());
  for (int i = 0; i < dict.DictGetLength(); ++i) {
    // The values go in as copies, since the parsed dictionary is destroyed once its entries have
    // been taken over.
    stream.DictPut(dict.DictGetKey(i), pdf.GetDoc()->CopyObject(dict.DictGetValue(i), true, true, false), true);
  }
  dict.Destroy(true);
  return stream;
}

std::string Entries(const Shading& s, int coordBits, int compBits, int flagBits, bool unitColours) {
  std::string text = ZtString().printf("/ShadingType %d /ColorSpace /DeviceRGB /BitsPerCoordinate %d "
                                       "/BitsPerComponent %d",
                                       s.type, coordBits, compBits)
                         .c_str();
  // The two keys exclude each other: a lattice mesh gives the length of its rows, while the other
  // types say by a flag how each vertex or patch joins the one before.
  if (s.type == 5) {
    text += ZtString().printf(" /VerticesPerRow %d", s.perRow).c_str();
  } else {
    text += ZtString().printf(" /BitsPerFlag %d", flagBits).c_str();
  }
  return text + " /Decode " + DecodeText(s.decode, unitColours);
}

// The two pages (original, ours) rendered by pdftoppm; false when it failed.
bool RenderBoth(SimplePDF& pdf, PDFObj original, PDFObj ours, std::string pages[2]) {
  pdf.AddResource("Shading", "Sh0", original);
  pdf.AddResource("Shading", "Sh1", ours);
  // Set on the page tree, so both pages inherit it. At 72 dpi one unit is one pixel, which gives
  // the 200 x 200 images that the code below counts on.
  pdf.GetPageTree().DictPut(N(PDFN::MediaBox), pdf.NewObj(false, "[0 0 200 200]"), true);
  pdf.AddPage("/Sh0 sh");
  pdf.AddPage("/Sh1 sh");
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("in.pdf", zttest::SavedPDF(pdf.GetDoc()));
  zttest::RunTool({"pdftoppm", "-r", "72", path, folder.Path("page")}, std::string(), 120);
  for (int p = 0; p < 2; ++p) {
    const std::string image = zttest::ReadFile(folder.Path(ZtString().printf("page-%d.ppm", p + 1).c_str()));
    size_t at = 0;
    // Skips the three header lines of a binary PPM, P6, 200 200 and 255. Their newlines are at 2,
    // 10 and 14, so the pixels start at 15.
    for (int line = 0; line < 3 && at != std::string::npos; ++line) at = image.find('\n', at) + 1;
    // Three bytes per pixel make 120000 after the header. A missing or cut image fails this test,
    // and InteriorDifference may then index the pages without checks of its own.
    if (image.size() != at + 200 * 200 * 3) return false;
    pages[p] = image.substr(at);
  }
  return true;
}

// The largest difference of two renderings over the pixels whose 5 x 5
// neighbourhood is painted in both (not the white page), so that the
// anti-aliased outline of the shape is left out.
int InteriorDifference(const std::string pages[2], int* interior) {
  const auto painted = [&](int p, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * 200 + x) * 3;
    return !(static_cast<unsigned char>(pages[p][at]) == 255 && static_cast<unsigned char>(pages[p][at + 1]) == 255 &&
             static_cast<unsigned char>(pages[p][at + 2]) == 255);
  };
  int worst = 0;
  *interior = 0;
  // The margin of 2 keeps the 5 x 5 neighbourhood within the image.
  for (int y = 2; y < 198; ++y) {
    for (int x = 2; x < 198; ++x) {
      bool inside = true;
      for (int dy = -2; dy <= 2 && inside; ++dy) {
        for (int dx = -2; dx <= 2 && inside; ++dx) inside = painted(0, x + dx, y + dy) && painted(1, x + dx, y + dy);
      }
      if (!inside) continue;
      // Two blank pages have a difference of 0, so the callers also demand a minimum of interior
      // pixels; otherwise a shading that drew nothing would pass.
      ++*interior;
      for (int c = 0; c < 3; ++c) {
        const size_t at = (static_cast<size_t>(y) * 200 + x) * 3 + c;
        // The casts matter where char is signed: a level of 200 would be read as -56.
        worst = std::max(worst, std::abs(static_cast<unsigned char>(pages[0][at]) -
                                         static_cast<unsigned char>(pages[1][at])));
      }
    }
  }
  return worst;
}

// A rendering of ours may differ from the original by this many levels:
// colours go from 16 to 8 bits, and poppler subdivides the two meshes at
// different places. Gouraud triangles differ by up to 8 (measured 7 and 8
// for the meshes here, refined once).
constexpr int kLevels = 4;
constexpr int kTriangleLevels = 8;

TEST_F(PDFShadingOutsideTest, PatchMeshesWrittenAgainRenderLikeTheOriginal) {
  REQUIRE_GHOSTSCRIPT_AND_POPPLER();
  for (const int type : {6, 7}) {
    const std::string& file = GhostscriptFile(type);
    ASSERT_FALSE(file.empty()) << "ps2pdf made no file for Type " << type;
    Shading s;
    const PDFObj shading = FindShading(file, &s);
    ASSERT_EQ(s.type, type);
    // Two coordinate ranges and three components. A mesh coloured through a function has one
    // component and would give six numbers.
    ASSERT_EQ(s.decode.size(), 10u);

    PDFShadingTools::PDFTyppe6or7Shading mesh;
    mesh.Read(shading, ZtSpace::RGB);
    mesh.Normalize(type);
    // The Type 6 program holds a full patch and a second one with flag 1, which takes an edge from
    // the first.
    EXPECT_EQ(mesh.patches.GetCount(), type == 6 ? 2 : 1);
    ZtBuffer written;
    written.Open(kZtReadWriteAccess);
    mesh.Write(&written);

    SimplePDF pdf;
    pdf.Init();
    const PDFObj original = AddShading(pdf, Entries(s, s.coordBits, s.compBits, s.flagBits, false), s.data);
    // These entries have to describe the bytes that Write produces: 32-bit coordinates over the
    // original ranges, 8-bit components and flags, and colours from 0 to 1. The original above
    // keeps its own widths because its data is passed on unchanged.
    const PDFObj ours = AddShading(pdf, Entries(s, 32, 8, 8, true), zttest::Contents(written));
    std::string pages[2];
    ASSERT_TRUE(RenderBoth(pdf, original, ours, pages)) << "pdftoppm failed for Type " << type;
    int interior = 0;
    EXPECT_LE(InteriorDifference(pages, &interior), kLevels) << "Type " << type;
    EXPECT_GT(interior, 10000) << "Type " << type;
  }
}

// The vertices of a Type 4 or 5 mesh in the shading's own coordinates,
// colours as PDF values.
ZtList<PDFShadingVertex> ReadVertices(const Shading& s) {
  ZtList<PDFShadingVertex> vertices;
  BitReader bits(s.data);
  // The largest code stands for the upper limit itself, so the divisor is 2^n - 1: with 8 bits,
  // 255 and not 256 maps to decode[1].
  const double maxCoord = std::pow(2.0, s.coordBits) - 1;
  const double maxComp = std::pow(2.0, s.compBits) - 1;
  for (;;) {
    PDFShadingVertex v;
    uint64_t value = 0;
    if (s.type == 4) {
      if (!bits.Read(s.flagBits, &value)) break;
      v.flag = static_cast<uint8_t>(value);
    }
    if (!bits.Read(s.coordBits, &value)) break;
    v.x = s.decode[0] + value / maxCoord * (s.decode[1] - s.decode[0]);
    if (!bits.Read(s.coordBits, &value)) break;
    v.y = s.decode[2] + value / maxCoord * (s.decode[3] - s.decode[2]);
    v.color = ZtVector(3, ZtSpace::RGB);
    bool complete = true;
    for (int c = 0; c < 3 && complete; ++c) {
      // After a failed read the component is computed from a stale value. That does no harm, as
      // the unfinished vertex is dropped before it reaches the list.
      complete = bits.Read(s.compBits, &value);
      v.color[c] = s.decode[4 + 2 * c] + value / maxComp * (s.decode[5 + 2 * c] - s.decode[4 + 2 * c]);
    }
    if (!complete) break;
    vertices.AddBack(v);
    // Each Type 4 vertex fills whole bytes. With 8 flag bits, two 12-bit coordinates and three
    // 4-bit components, 44 bits are used and 4 are skipped.
    if (s.type == 4) bits.Pad();
  }
  return vertices;
}

// The vertices with 8-bit flags, 32-bit coordinates over the shading's
// coordinate ranges and 8-bit components.
std::string WriteVertices(const Shading& s, const ZtList<PDFShadingVertex>& vertices) {
  // The reverse of ReadVertices. A vertex takes 96 bits in Type 4 and 88 in Type 5, both whole
  // bytes, so no padding is written between vertices.
  BitWriter out;
  for (int i = 0; i < vertices.GetCount(); ++i) {
    const PDFShadingVertex& v = vertices[i];
    if (s.type == 4) out.Put(v.flag, 8);
    // The factor is 2^32 - 1 so that the upper limit still fits: 2^32 would lose its top bit in
    // Put and land on the lower limit. The coordinate must lie within its range, because a
    // negative number has no defined conversion to an unsigned type.
    out.Put(static_cast<uint64_t>((v.x - s.decode[0]) / (s.decode[1] - s.decode[0]) * 4294967295.0), 32);
    out.Put(static_cast<uint64_t>((v.y - s.decode[2]) / (s.decode[3] - s.decode[2]) * 4294967295.0), 32);
    // Adding 0.5 rounds to the nearest level: 0.5 becomes 128.
    for (int c = 0; c < 3; ++c) out.Put(static_cast<uint64_t>(std::clamp(v.color[c], 0.0, 1.0) * 255.0 + 0.5), 8);
  }
  return out.Bytes();
}

TEST_F(PDFShadingOutsideTest, RefinedTriangleMeshesRenderLikeTheOriginal) {
  REQUIRE_GHOSTSCRIPT_AND_POPPLER();
  for (const int type : {4, 5}) {
    const std::string& file = GhostscriptFile(type);
    ASSERT_FALSE(file.empty()) << "ps2pdf made no file for Type " << type;
    Shading s;
    FindShading(file, &s);
    ASSERT_EQ(s.type, type);
    ZtList<PDFShadingVertex> vertices = ReadVertices(s);
    const int before = vertices.GetCount();
    ASSERT_GE(before, type == 4 ? 4 : 6);
    if (type == 4) {
      PDFShadingTools::RefineTrianglesType4(vertices);
      // The program's four vertices describe two triangles, the last one continuing with flag 1;
      // refinement leaves eight vertices for each.
      EXPECT_EQ(vertices.GetCount(), 8 * 2);
    } else {
      int perRow = s.perRow;
      // Changes perRow as well as the list. A new vertex between neighbours turns 3 columns into 5
      // and 2 rows into 3, so 15 vertices are expected.
      PDFShadingTools::RefineTrianglesType5(vertices, perRow);
      EXPECT_EQ(perRow, 2 * s.perRow - 1);
      EXPECT_EQ(vertices.GetCount(), (2 * (before / s.perRow) - 1) * perRow);
      // Has to follow the checks above, which still need the old row length.
      s.perRow = perRow;
    }
    Shading refined = s;
    refined.perRow = s.perRow;

    SimplePDF pdf;
    pdf.Init();
    Shading original = s;
    // Undoes the change of s.perRow for the original data, which was not refined: (5 + 1) / 2 is 3
    // again.
    if (type == 5) original.perRow = (s.perRow + 1) / 2;
    const PDFObj first = AddShading(pdf, Entries(original, s.coordBits, s.compBits, s.flagBits, false), s.data);
    const PDFObj second = AddShading(pdf, Entries(refined, 32, 8, 8, true), WriteVertices(s, vertices));
    std::string pages[2];
    ASSERT_TRUE(RenderBoth(pdf, first, second, pages)) << "pdftoppm failed for Type " << type;
    int interior = 0;
    EXPECT_LE(InteriorDifference(pages, &interior), kTriangleLevels) << "Type " << type;
    EXPECT_GT(interior, 5000) << "Type " << type;
  }
}

}  // namespace pdfshadingoutside_test
