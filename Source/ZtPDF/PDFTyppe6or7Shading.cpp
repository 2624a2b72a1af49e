/*
 * Takes the patch mesh of a Coons or tensor-product shading from its packed bits to a list of
 * patches, which can then be converted, refined, written or drawn. The steps work on the shared
 * list patches. Read may append patches that hold just the points and colours new to them;
 * Normalize then has to fill in the rest, since refining and drawing work on whole patches.
 * Coordinates are kept as fractions of the coordinate range, which is what Write scales and Plot
 * maps to pixels.
 */
#include "ZtPDF/PDFTyppe6or7Shading.h"

#include <cstdint>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtIO/ZtStream.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtPDF/PDFColorTrafo.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFNumber.h"
#include "ZtPixMap/ZtPixMap.h"
#include "ZtTools/ZtBitStream.h"

namespace PDFShadingTools {

namespace {

constexpr int kImageSize = 400;

// The widths the format allows; any other (0 would read nothing and never
// reach the end of the data) is refused before reading.
bool IsAllowedWidth(int bits, std::initializer_list<int> allowed) {
  for (int a : allowed) {
    if (bits == a) return true;
  }
  return false;
}

// The layout of the packed mesh data of one shading.
struct MeshLayout {
  bool type6 = false;
  int flagBits = 8;
  int coordBits = 8;
  int compBits = 8;
  // The largest raw value, 2^bits - 1: at 8 bits a raw 51 becomes 51 / 255 = 0.2.
  double maxCoord = 0;
  double maxComp = 0;
  int ncomp = 0;
  PDFObj decode;  // the resolved Decode array, or null
};

// Reads one patch; false when the data end inside it.
bool ReadPatch(ZtBitStream& bits, const MeshLayout& layout, PDFShadingPatch& patch) {
  bool ok = false;
  const int64_t flag = bits.ReadBits(layout.flagBits, &ok);
  if (!ok) return false;
  patch.flag = static_cast<uint8_t>(flag & 0xff);
  // With a non-zero flag four points and two colours are shared with the patch before and are not
  // in the data.
  patch.pointCount = layout.type6 ? (flag == 0 ? 12 : 8) : (flag == 0 ? 16 : 12);
  patch.colorCount = flag == 0 ? 4 : 2;
  for (int k = 0; k < patch.pointCount; ++k) {
    patch.x[k] = static_cast<double>(bits.ReadBits(layout.coordBits, &ok)) / layout.maxCoord;
    if (!ok) return false;
    patch.y[k] = static_cast<double>(bits.ReadBits(layout.coordBits, &ok)) / layout.maxCoord;
    if (!ok) return false;
  }
  for (int c = 0; c < patch.colorCount; ++c) {
    ZtVector& colour = patch.colors[c];
    colour = ZtVector(layout.ncomp);
    for (int i = 0; i < layout.ncomp; ++i) {
      double value = static_cast<double>(bits.ReadBits(layout.compBits, &ok)) / layout.maxComp;
      if (!ok) return false;
      if (layout.decode.GetType() == kPDFArray) {
        // Decode begins with the four limits of x and y, so component i has its pair at 4 + 2i:
        // component 1 uses entries 6 and 7. Without an array the value stays in 0..1.
        const double dmin = PDFNumberAsFloat(layout.decode.ArrayGet(4 + 2 * i));
        const double dmax = PDFNumberAsFloat(layout.decode.ArrayGet(5 + 2 * i));
        value = dmin + (dmax - dmin) * value;
      }
      colour[i] = value;
    }
  }
  return true;
}

// Writes value (clamped to 0..1) scaled to 32 bits, most significant first.
void PutCoordinate(std::vector<unsigned char>& out, double value) {
  // Zero also serves for negative values and NaN, as both comparisons below fail for them.
  uint32_t scaled = 0;
  if (value >= 1) {
    scaled = 0xffffffffu;
  } else if (value > 0) {
    // Below 1 the product stays under 2^32, so the cast cannot overflow. It truncates: 0.5 gives
    // 2147483647, written as 7F FF FF FF.
    scaled = static_cast<uint32_t>(value * 4294967295.0);
  }
  out.push_back(static_cast<unsigned char>(scaled >> 24));
  out.push_back(static_cast<unsigned char>(scaled >> 16));
  out.push_back(static_cast<unsigned char>(scaled >> 8));
  out.push_back(static_cast<unsigned char>(scaled));
}

void PutComponent(std::vector<unsigned char>& out, double value) {
  unsigned char scaled = 0;
  if (value >= 1) {
    scaled = 255;
  } else if (value > 0) {
    scaled = static_cast<unsigned char>(value * 255.0);
  }
  out.push_back(scaled);
}

// Sets the pixel of (x, y) in the unit square when it lies on the image.
void Plot(ZtPixMap* map, const ZtVector& point, const ZtVector& ink) {
  const double px = kImageSize * point[0];
  const double py = kImageSize * point[1];
  // Written as a negated test so that NaN is dropped too. A coordinate of exactly 1 gives 400, one
  // past the last pixel, and is not drawn.
  if (!(px >= 0 && px < kImageSize && py >= 0 && py < kImageSize)) return;
  map->SetPixel(static_cast<long>(px), static_cast<long>(py), ink);
}

// The larger error of two edges, each between two corner colours.
double LargerError(const PDFShadingPatch& patch, int a0, int a1, int b0, int b1, ZtTrafo* conversion,
                   ZtTrafo* measure) {
  const double e1 = CalcConvertInterpolateDE(patch.colors[a0], patch.colors[a1], conversion, measure);
  const double e2 = CalcConvertInterpolateDE(patch.colors[b0], patch.colors[b1], conversion, measure);
  return e1 > e2 ? e1 : e2;
}

}  // namespace

void PDFTyppe6or7Shading::Read(PDFObj shading, unsigned long colorType) {
  MeshLayout layout;
  const int shadingType = PDFNumberAsInt(shading.DictGet(gNames[PDFN::ShadingType]));
  layout.type6 = shadingType == 6;
  layout.compBits = shading.DictGetInt(gNames[PDFN::BitsPerComponent], 8);
  layout.coordBits = shading.DictGetInt(gNames[PDFN::BitsPerCoordinate], 8);
  layout.flagBits = shading.DictGetInt(gNames[PDFN::BitsPerFlag], 8);
  if (!IsAllowedWidth(layout.flagBits, {2, 4, 8}) ||
      !IsAllowedWidth(layout.coordBits, {1, 2, 4, 8, 12, 16, 24, 32}) ||
      !IsAllowedWidth(layout.compBits, {1, 2, 4, 8, 12, 16})) {
    ZT_THROW(ZtErr::ArgErr);
  }
  layout.decode = shading.DictGet(gNames[PDFN::Decode]).Resolved();
  layout.ncomp = ZtColorType::GetDim(colorType);
  // The shift is done in 64 bits because a 32-bit coordinate would overflow an int.
  layout.maxComp = static_cast<double>((int64_t{1} << layout.compBits) - 1);
  layout.maxCoord = static_cast<double>((int64_t{1} << layout.coordBits) - 1);

  ZtBitStream bits;
  ZtStream* data = shading.StreamOpenStream(PDFStreamOpenDecoded);
  if (!data) ZT_THROW(ZtErr::GeneralErr);
  bits.SetStream(data, true);

  const int first = patches.GetCount();
  for (;;) {
    PDFShadingPatch patch;
    if (!ReadPatch(bits, layout, patch)) break;
    patches.AddBack(patch);
    bits.DoPadding();
  }

  // Only the patches read now: those read before carry library values already.
  PDF2ColorTrafo toLibrary(colorType);
  for (int p = first; p < patches.GetCount(); ++p) {
    PDFShadingPatch& patch = patches[p];
    for (int c = 0; c < patch.colorCount; ++c) patch.colors[c] = toLibrary.Transform(patch.colors[c]);
  }
}

// Works front to back in place, so a run of flagged patches resolves as a chain, each copying from
// the one just completed. The flag is then set to 0, which makes a second call pass over these
// patches.
void PDFTyppe6or7Shading::Normalize(int shadingType) {
  const int points = shadingType == 6 ? 12 : 16;
  for (int p = 1; p < patches.GetCount(); ++p) {
    PDFShadingPatch& patch = patches[p];
    if (patch.flag == 0) continue;
    const PDFShadingPatch& previous = patches[p - 1];
    // The points read go up by four to free slots 0 to 3. Running from the top keeps a value from
    // being overwritten before it is moved: with 12 points, 11 takes 7 first and 4 takes 0 last.
    for (int k = points - 1; k >= 4; --k) {
      patch.x[k] = patch.x[k - 4];
      patch.y[k] = patch.y[k - 4];
    }
    // The two colours read belong to corners 2 and 3; they move before slots 0 and 1 are filled
    // from the shared edge.
    patch.colors[3] = patch.colors[1];
    patch.colors[2] = patch.colors[0];
    // The shared edge's points and colours of the previous patch.
    static constexpr int kEdges[3][4] = {{3, 4, 5, 6}, {6, 7, 8, 9}, {9, 10, 11, 0}};
    static constexpr int kEdgeColors[3][2] = {{1, 2}, {2, 3}, {3, 0}};
    // Flag 3, for example, takes points 9, 10, 11, 0 and colours 3 and 0. Wider flag fields can
    // hold larger values, which have no row in the tables and copy nothing.
    if (patch.flag <= 3) {
      const int e = patch.flag - 1;
      for (int k = 0; k < 4; ++k) {
        patch.x[k] = previous.x[kEdges[e][k]];
        patch.y[k] = previous.y[kEdges[e][k]];
      }
      patch.colors[0] = previous.colors[kEdgeColors[e][0]];
      patch.colors[1] = previous.colors[kEdgeColors[e][1]];
    }
    patch.flag = 0;
    patch.pointCount = points;
    patch.colorCount = 4;
  }
}

void PDFTyppe6or7Shading::ConvertColors(ZtTrafo* trafo) {
  for (int p = 0; p < patches.GetCount(); ++p) {
    PDFShadingPatch& patch = patches[p];
    for (int c = 0; c < patch.colorCount; ++c) patch.colors[c] = trafo->Transform(patch.colors[c]);
  }
}

// The count is tested between passes and a pass can turn one patch into four, so 99 patches with a
// maximum of 100 can become 396. No patch is dropped, so an unchanged count means that nothing was
// split.
void PDFTyppe6or7Shading::Refine(double maxDE, int maxPatches, ZtTrafo* conversion, ZtTrafo* measure) {
  while (patches.GetCount() < maxPatches) {
    const int before = patches.GetCount();
    Refine1(maxDE, conversion, measure);
    if (patches.GetCount() == before) break;
  }
}

void PDFTyppe6or7Shading::Refine1(double maxDE, ZtTrafo* conversion, ZtTrafo* measure) {
  if (patches.GetCount() == 0) return;
  // The first patch decides for the whole list, so all patches must be of one kind.
  const bool type7 = patches[0].pointCount == 16;
  // Squared to match the squared distances from CalcConvertInterpolateDE: a maxDE of 2 gives 4.
  const double limit = maxDE * maxDE;
  PDFShadingPatch first, second;

  // Along v, judged by the edges D1 (c0-c1) and D2 (c2-c3).
  ZtList<PDFShadingPatch> halves;
  for (int p = 0; p < patches.GetCount(); ++p) {
    const PDFShadingPatch& patch = patches[p];
    if (LargerError(patch, 0, 1, 2, 3, conversion, measure) > limit) {
      if (type7) {
        patch.SplitType7Vertically(first, second);
      } else {
        patch.SplitType6Vertically(first, second);
      }
      halves.AddBack(first);
      halves.AddBack(second);
    } else {
      halves.AddBack(patch);
    }
  }

  // Along u, judged by the edges C2 (c1-c2) and C1 (c0-c3).
  ZtList<PDFShadingPatch> refined;
  // Works on the halves, each judged by its own corner colours, so one patch may end as one, two,
  // three or four.
  for (int p = 0; p < halves.GetCount(); ++p) {
    const PDFShadingPatch& patch = halves[p];
    if (LargerError(patch, 1, 2, 0, 3, conversion, measure) > limit) {
      if (type7) {
        patch.SplitType7Horizontally(first, second);
      } else {
        patch.SplitType6Horizontally(first, second);
      }
      refined.AddBack(first);
      refined.AddBack(second);
    } else {
      refined.AddBack(patch);
    }
  }
  patches = refined;
}

// A completed Type 6 patch with three components takes 1 + 12 * 8 + 4 * 3 = 109 bytes. A patch
// still incomplete goes out with its own flag and its smaller counts.
void PDFTyppe6or7Shading::Write(ZtStream* stream) const {
  std::vector<unsigned char> bytes;
  for (int p = 0; p < patches.GetCount(); ++p) {
    const PDFShadingPatch& patch = patches[p];
    bytes.clear();
    bytes.push_back(patch.flag);
    for (int k = 0; k < patch.pointCount; ++k) {
      PutCoordinate(bytes, patch.x[k]);
      PutCoordinate(bytes, patch.y[k]);
    }
    for (int c = 0; c < patch.colorCount; ++c) {
      Color2PDFTrafo toPDF(patch.colors[c].GetType());
      const ZtVector pdf = toPDF.Transform(patch.colors[c]);
      for (int i = 0; i < pdf.GetDim(); ++i) PutComponent(bytes, pdf[i]);
    }
    stream->Write(bytes.data(), static_cast<unsigned long>(bytes.size()), nullptr);
  }
}

void PDFTyppe6or7Shading::GetPixMap(ZtPixMap* map) const {
  if (patches.GetCount() == 0) return;
  const unsigned long type = patches[0].colors[0].GetType();
  map->Alloc(kImageSize, kImageSize, type, ZtPixMap::kFormat8, 0, -1);
  // The outline alone is drawn, so the rest of the image is made white first.
  const ZtVector white = GetWhite(type);
  for (long y = 0; y < kImageSize; ++y) {
    for (long x = 0; x < kImageSize; ++x) map->SetPixel(x, y, white);
  }
  const ZtVector ink = ZtColorConversion(type, BlackRGB());
  BezierCurve c1, c2, d1, d2;
  for (int p = 0; p < patches.GetCount(); ++p) {
    patches[p].GetBezierCurves(c1, c2, d1, d2);
    for (const double u : {0.0, 1.0}) {
      for (const double v : {0.0, 1.0}) Plot(map, CalcType6SurfaceMapping(c1, c2, d1, d2, u, v), ink);
    }
    for (int j = 0; j <= 100; ++j) {
      const double t = j / 100.0;
      Plot(map, c1.P(t), ink);
      Plot(map, c2.P(t), ink);
      Plot(map, d1.P(t), ink);
      Plot(map, d2.P(t), ink);
    }
  }
}

// An affine conversion gives 0 up to rounding, so such an edge is not split. With squaring as
// conversion and a measure that changes nothing, 0 and 1 give 0.25 against 0.5, and the result is
// 0.0625.
double CalcConvertInterpolateDE(const ZtVector& a, const ZtVector& b, ZtTrafo* conversion, ZtTrafo* measure) {
  const ZtVector mid = (a + b) * 0.5;
  const ZtVector ta = conversion->Transform(a);
  const ZtVector tb = conversion->Transform(b);
  const ZtVector tmid = conversion->Transform(mid);
  const ZtVector lin = (ta + tb) * 0.5;
  return measure->Transform(tmid).DistanceSqr(measure->Transform(lin));
}

// Adds the surface ruled between c1 and c2 to the one ruled between d1 and d2, then subtracts the
// bilinear blend of the corners, which both contain. At u = v = 0 this is c1.P(0) + d1.P(0) -
// c1.P(0) = d1.P(0). The curves have to meet at the corners for the edges to come out exactly.
ZtVector CalcType6SurfaceMapping(const BezierCurve& c1, const BezierCurve& c2, const BezierCurve& d1,
                                 const BezierCurve& d2, double u, double v) {
  return c1.P(u) * (1 - v) + c2.P(u) * v + d1.P(v) * (1 - u) + d2.P(v) * u -
         (c1.P(0) * (1 - u) + c1.P(1) * u) * (1 - v) - (c2.P(0) * (1 - u) + c2.P(1) * u) * v;
}

}  // namespace PDFShadingTools
