// Patch meshes of Type 6 and 7 shadings: reading packed mesh data,
// completing shared edges, refining by colour error, the byte-aligned form
// written and the outline image.

#include "ZtPDF/PDFTyppe6or7Shading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtPixMap/ZtPixMap.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtStreamTestKit.h"

namespace pdftyppe6or7shading_test {
using PDFShadingTools::PDFShadingPatch;
using PDFShadingTools::PDFTyppe6or7Shading;
using zttest::N;

// Packs fields most significant bit first.
class BitWriter {
 public:
  void Put(uint64_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      mByte = static_cast<uint8_t>((mByte << 1) | ((value >> b) & 1));
      if (++mUsed == 8) Flush();
    }
  }
  void Pad() {
    while (mUsed != 0) Put(0, 1);
  }
  std::string Bytes() {
    Pad();
    return mBytes;
  }

 private:
  void Flush() {
    mBytes += static_cast<char>(mByte);
    mByte = 0;
    mUsed = 0;
  }
  std::string mBytes;
  uint8_t mByte = 0;
  int mUsed = 0;
};

// Returns its input: a linear conversion.
class SameTrafo : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override { return v; }
};

// Squares every value: not linear between two colours.
class SquareTrafo : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override {
    ZtVector out = v;
    for (int i = 0; i < v.GetDim(); ++i) out[i] = v[i] * v[i];
    return out;
  }
};

// Squares, and fails on call number failAt.
class FailingTrafo : public SquareTrafo {
 public:
  explicit FailingTrafo(int failAt) : mFailAt(failAt) {}
  ZtVector Transform(const ZtVector& v) override {
    if (++mCalls == mFailAt) ZT_THROW(ZtErr::GeneralErr);
    return SquareTrafo::Transform(v);
  }

 private:
  int mFailAt;
  int mCalls = 0;
};

class PDFTyppe6or7ShadingTest : public zttest::PDFTest {
 protected:
  void SetUp() override {
    PDFTest::SetUp();
    doc = NewDoc();
  }

  PDFObj Shading(const std::string& dictText, const std::string& bytes) {
    const PDFObj dict = doc->Text2Object(dictText.c_str());
    return doc->NewStream(true, zttest::NewSource(bytes), true, 0, false, dict, false, PDFObj::Null, -1, false);
  }

  // A Type 6 patch of 8-bit fields: flag, points p(k) = (base + k, base +
  // 100 + k) and grey colours base + c.
  static void PutPatch6(BitWriter& w, int flag, int base) {
    w.Put(flag, 8);
    const int points = flag == 0 ? 12 : 8;
    for (int k = 0; k < points; ++k) {
      w.Put(base + k, 8);
      w.Put(base + 100 + k, 8);
    }
    const int colours = flag == 0 ? 4 : 2;
    for (int c = 0; c < colours; ++c) w.Put(base + c, 8);
  }

  PDFDoc* doc = nullptr;
};

// A complete patch of the unit square (straight edges) with grey corner
// colours (library values, ink).
PDFShadingPatch UnitSquare(double c0, double c1, double c2, double c3) {
  PDFShadingPatch patch;
  constexpr int kI[12] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 2, 1};
  constexpr int kJ[12] = {0, 1, 2, 3, 3, 3, 3, 2, 1, 0, 0, 0};
  for (int k = 0; k < 12; ++k) {
    patch.x[k] = kI[k] / 3.0;
    patch.y[k] = kJ[k] / 3.0;
  }
  patch.pointCount = 12;
  patch.colorCount = 4;
  const double grey[4] = {c0, c1, c2, c3};
  for (int c = 0; c < 4; ++c) patch.colors[c] = ZtVector(1, ZtSpace::GRAY, grey[c]);
  return patch;
}

std::string Written(const PDFTyppe6or7Shading& mesh) {
  ZtBuffer out;
  out.Open(kZtReadWriteAccess);
  mesh.Write(&out);
  return zttest::Contents(out);
}

TEST_F(PDFTyppe6or7ShadingTest, SharedEdgesAreCompletedFromThePreviousPatch) {
  BitWriter w;
  PutPatch6(w, 0, 0);
  PutPatch6(w, 1, 20);
  PutPatch6(w, 3, 40);
  const PDFObj shading = Shading("<< /ShadingType 6 /ColorSpace /DeviceGray >>", w.Bytes());
  PDFTyppe6or7Shading mesh;
  mesh.Read(shading, ZtSpace::GRAY);
  ASSERT_EQ(mesh.patches.GetCount(), 3);
  EXPECT_EQ(mesh.patches[1].flag, 1);
  EXPECT_EQ(mesh.patches[1].pointCount, 8);
  EXPECT_EQ(mesh.patches[1].colorCount, 2);
  EXPECT_DOUBLE_EQ(mesh.patches[0].x[5], 5 / 255.0);  // coordinates over the largest value

  mesh.Normalize(6);
  const PDFShadingPatch& first = mesh.patches[0];
  const PDFShadingPatch& second = mesh.patches[1];
  EXPECT_EQ(second.flag, 0);
  EXPECT_EQ(second.pointCount, 12);
  EXPECT_EQ(second.colorCount, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(second.x[k], first.x[3 + k]) << k;
    EXPECT_EQ(second.y[k], first.y[3 + k]) << k;
  }
  EXPECT_DOUBLE_EQ(second.x[4], 20 / 255.0);  // the points read move up by four
  EXPECT_EQ(second.colors[0].DistanceMax(first.colors[1]), 0);
  EXPECT_EQ(second.colors[1].DistanceMax(first.colors[2]), 0);
  EXPECT_EQ(second.colors[2].DistanceMax(mesh.patches[1].colors[2]), 0);
  // Flag 3 takes points 9, 10, 11, 0 and colours c3, c0 of its completed
  // predecessor.
  const PDFShadingPatch& third = mesh.patches[2];
  const int shared[4] = {9, 10, 11, 0};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(third.x[k], second.x[shared[k]]) << k;
  EXPECT_EQ(third.colors[0].DistanceMax(second.colors[3]), 0);
  EXPECT_EQ(third.colors[1].DistanceMax(second.colors[0]), 0);
}

TEST_F(PDFTyppe6or7ShadingTest, AFlaggedFirstPatchStaysAsRead) {
  BitWriter w;
  w.Put(2, 4);  // Type 7, 4-bit flags, 16-bit coordinates, 12-bit components
  for (int k = 0; k < 12; ++k) {
    w.Put(65535, 16);
    w.Put(0, 16);
  }
  for (int c = 0; c < 2 * 3; ++c) w.Put(4095, 12);
  const PDFObj shading = Shading(
      "<< /ShadingType 7 /BitsPerFlag 4 /BitsPerCoordinate 16 /BitsPerComponent 12 >>", w.Bytes());
  PDFTyppe6or7Shading mesh;
  mesh.Read(shading, ZtSpace::RGB);
  mesh.Normalize(7);
  ASSERT_EQ(mesh.patches.GetCount(), 1);
  EXPECT_EQ(mesh.patches[0].flag, 2);
  EXPECT_EQ(mesh.patches[0].pointCount, 12);
  EXPECT_EQ(mesh.patches[0].colorCount, 2);
  EXPECT_EQ(mesh.patches[0].x[11], 1.0);
  // Written as stored: flag, 12 points, 2 colours.
  const std::string bytes = Written(mesh);
  ASSERT_EQ(bytes.size(), 1u + 12 * 8 + 2 * 3);
  EXPECT_EQ(bytes.substr(0, 9), std::string("\x02\xFF\xFF\xFF\xFF\x00\x00\x00\x00", 9));
  EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string(6, '\xFF'));
}

TEST_F(PDFTyppe6or7ShadingTest, DataEndingInsideAPatchDropsThatPatch) {
  BitWriter w;
  PutPatch6(w, 0, 0);
  PutPatch6(w, 0, 10);
  PutPatch6(w, 0, 30);
  const std::string bytes = w.Bytes();
  const PDFObj shading =
      Shading("<< /ShadingType 6 >>", bytes.substr(0, bytes.size() - 3));  // the third patch's colours cut
  PDFTyppe6or7Shading mesh;
  mesh.Read(shading, ZtSpace::GRAY);
  EXPECT_EQ(mesh.patches.GetCount(), 2);
}

TEST_F(PDFTyppe6or7ShadingTest, ColoursBecomeLibraryValuesWithTheDecodeRangesApplied) {
  BitWriter w;
  PutPatch6(w, 0, 0);  // grey components 0, 1, 2, 3 of 255
  // Decode's first four entries (coordinates) are not applied; the colour
  // range [0.5 0.25] runs backwards.
  const PDFObj shading = Shading("<< /ShadingType 6 /Decode [0 10 0 10 0.5 0.25] >>", w.Bytes());
  PDFTyppe6or7Shading mesh;
  mesh.Read(shading, ZtSpace::GRAY);
  ASSERT_EQ(mesh.patches.GetCount(), 1);
  EXPECT_DOUBLE_EQ(mesh.patches[0].x[11], 11 / 255.0);
  const std::string bytes = Written(mesh);
  // Back as PDF values: 0.5 - 0.25 c / 255, times 255, truncated.
  const int expected[4] = {127, 127, 127, 127};
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(static_cast<uint8_t>(bytes[1 + 12 * 8 + c]), expected[c], 1) << c;
  }

  // Reading a second shading into the same mesh leaves the first patch's
  // colours as they were.
  const ZtVector before = mesh.patches[0].colors[3];
  mesh.Read(Shading("<< /ShadingType 6 >>", w.Bytes()), ZtSpace::GRAY);
  ASSERT_EQ(mesh.patches.GetCount(), 2);
  EXPECT_EQ(mesh.patches[0].colors[3].DistanceMax(before), 0);
}

TEST_F(PDFTyppe6or7ShadingTest, BadShadingsRaiseClearErrors) {
  BitWriter w;
  PutPatch6(w, 0, 0);
  const std::string bytes = w.Bytes();
  struct Case {
    const char* dict;
    unsigned long error;
  };
  const Case cases[] = {
      {"<< /BitsPerFlag 8 >>", ZtErr::PDFErr},                       // no ShadingType
      {"<< /ShadingType /Six >>", ZtErr::PDFErr},                    // not a number
      {"<< /ShadingType 6 /Decode [0 1 0 1 /Zero 1] >>", ZtErr::PDFErr},
      {"<< /ShadingType 6 /BitsPerFlag 0 >>", ZtErr::ArgErr},        // would never reach the end
      {"<< /ShadingType 6 /BitsPerCoordinate 0 /BitsPerComponent 0 /BitsPerFlag 0 >>", ZtErr::ArgErr},
      {"<< /ShadingType 6 /BitsPerCoordinate 33 >>", ZtErr::ArgErr},
      {"<< /ShadingType 6 /BitsPerComponent 31 >>", ZtErr::ArgErr},
      {"<< /ShadingType 6 /BitsPerFlag 1 >>", ZtErr::ArgErr},
  };
  for (const Case& c : cases) {
    PDFTyppe6or7Shading mesh;
    EXPECT_ZT_ERROR(mesh.Read(Shading(c.dict, bytes), ZtSpace::GRAY), c.error) << c.dict;
  }
  PDFTyppe6or7Shading mesh;
  PDFObj dict = doc->Text2Object("<< /ShadingType 6 >>");
  EXPECT_ZT_ERROR(mesh.Read(dict, ZtSpace::GRAY), ZtErr::PDFErr);
  dict.Destroy(true);
  const PDFObj names = doc->NewArray(true, 0);
  EXPECT_ZT_ERROR(mesh.Read(names, ZtSpace::GRAY), ZtErr::PDFErr);
}

TEST_F(PDFTyppe6or7ShadingTest, RefinementSplitsWhereConvertingAndInterpolatingDisagree) {
  SameTrafo same;
  SquareTrafo square;
  // Not above the current count: nothing happens.
  PDFTyppe6or7Shading mesh;
  mesh.patches.AddBack(UnitSquare(0, 1, 1, 0));
  mesh.Refine(0, 1, &square, &same);
  EXPECT_EQ(mesh.patches.GetCount(), 1);
  // A linear conversion: errors 0, one pass, no split.
  mesh.Refine(0, 100, &same, &same);
  EXPECT_EQ(mesh.patches.GetCount(), 1);

  // Colours differ along v only: D1 and D2 split, the halves have no error
  // along u.
  mesh.Refine1(0, &square, &same);
  ASSERT_EQ(mesh.patches.GetCount(), 2);
  EXPECT_DOUBLE_EQ(mesh.patches[0].y[3], 0.5);
  EXPECT_DOUBLE_EQ(mesh.patches[1].y[0], 0.5);

  // Along both: four patches, lower-left first.
  PDFTyppe6or7Shading both;
  both.patches.AddBack(UnitSquare(0, 1, 0, 1));
  both.Refine1(0, &square, &same);
  ASSERT_EQ(both.patches.GetCount(), 4);
  const double corner[4][2] = {{0, 0}, {0.5, 0}, {0, 0.5}, {0.5, 0.5}};
  for (int p = 0; p < 4; ++p) {
    EXPECT_DOUBLE_EQ(both.patches[p].x[0], corner[p][0]) << p;
    EXPECT_DOUBLE_EQ(both.patches[p].y[0], corner[p][1]) << p;
  }

  // The error of an edge from 0 to 1 squared: (0.25 - 0.5)^2 = 1/16, so a
  // limit of 0.25 (compared squared) keeps it and anything below splits.
  EXPECT_DOUBLE_EQ(PDFShadingTools::CalcConvertInterpolateDE(ZtVector(1, 0, 0.0), ZtVector(1, 0, 1.0), &square,
                                                             &same),
                   1 / 16.0);
  PDFTyppe6or7Shading atLimit;
  atLimit.patches.AddBack(UnitSquare(0, 1, 1, 0));
  atLimit.Refine(0.25, 100, &square, &same);
  EXPECT_EQ(atLimit.patches.GetCount(), 1);
  // Refine stops once the count reaches the limit, the last pass may pass
  // it.
  PDFTyppe6or7Shading limited;
  limited.patches.AddBack(UnitSquare(0, 1, 0, 1));
  limited.Refine(0.001, 5, &square, &same);
  EXPECT_EQ(limited.patches.GetCount(), 16);
}

TEST_F(PDFTyppe6or7ShadingTest, AFailingTransformLeavesTheMeshAsItWas) {
  SameTrafo same;
  PDFTyppe6or7Shading mesh;
  mesh.patches.AddBack(UnitSquare(0, 1, 0, 1));
  mesh.patches.AddBack(UnitSquare(0, 1, 0, 1));
  for (const int failAt : {1, 7, 20}) {
    FailingTrafo failing(failAt);
    EXPECT_ZT_ERROR(mesh.Refine1(0, &failing, &same), ZtErr::GeneralErr) << failAt;
    ASSERT_EQ(mesh.patches.GetCount(), 2) << failAt;
    EXPECT_EQ(mesh.patches[1].x[9], 1.0) << failAt;
  }
}

TEST_F(PDFTyppe6or7ShadingTest, WriteScalesClampsAndOrdersBytes) {
  PDFTyppe6or7Shading mesh;
  PDFShadingPatch patch = UnitSquare(0, 0, 0, 0);
  patch.x[0] = 1.0;
  patch.y[0] = 0.5;
  patch.x[1] = -0.25;
  patch.y[1] = 1.5;
  patch.colors[0] = ZtVector(3, ZtSpace::RGB, 255.0, 127.5, 0.0);
  patch.colors[1] = ZtVector(3, ZtSpace::RGB, 300.0, -4.0, 0.0);  // outside 0..255: clamped
  mesh.patches.AddBack(patch);
  const std::string bytes = Written(mesh);
  ASSERT_EQ(bytes.size(), 1u + 12 * 8 + 2 * 3 + 2 * 1);  // two RGB, two grey colours
  EXPECT_EQ(bytes.substr(0, 17),
            std::string("\x00\xFF\xFF\xFF\xFF\x7F\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 17));
  EXPECT_EQ(bytes.substr(97, 6), std::string("\xFF\x7F\x00\xFF\x00\x00", 6));
}

TEST_F(PDFTyppe6or7ShadingTest, TheOutlineImageShowsTheLeftAndBottomEdges) {
  ZtSmartPtr<ZtPixMap> map;
  map.Set(new ZtPixMap(), true);
  PDFTyppe6or7Shading empty;
  empty.GetPixMap(map);
  EXPECT_EQ(map->GetWidth(), 0u);

  PDFTyppe6or7Shading mesh;
  PDFShadingPatch patch = UnitSquare(0, 0, 0, 0);
  for (int c = 0; c < 4; ++c) patch.colors[c] = ZtVector(3, ZtSpace::RGB, 10.0, 20.0, 30.0);
  mesh.patches.AddBack(patch);
  mesh.GetPixMap(map);
  ASSERT_EQ(map->GetWidth(), 400u);
  ASSERT_EQ(map->GetType(), ZtSpace::RGB);
  const auto* pixels = static_cast<const uint8_t*>(map->GetPixMapData());
  const auto at = [&](int x, int y) { return static_cast<int>(pixels[(y * 400 + x) * 3]); };
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(0, 200), 0);    // D1 at x = 0
  EXPECT_EQ(at(200, 0), 0);    // C1 at y = 0
  EXPECT_EQ(at(399, 200), 255);  // D2 at x = 1.0 maps to 400: not drawn
  EXPECT_EQ(at(200, 399), 255);
  EXPECT_EQ(at(200, 200), 255);  // white inside

  // Points left of the image are not drawn at its left edge.
  PDFShadingPatch shifted = patch;
  for (int k = 0; k < 12; ++k) shifted.x[k] -= 0.001;
  PDFTyppe6or7Shading outside;
  outside.patches.AddBack(shifted);
  outside.GetPixMap(map);
  const auto* moved = static_cast<const uint8_t*>(map->GetPixMapData());
  EXPECT_EQ(moved[(200 * 400 + 0) * 3], 255);
  EXPECT_EQ(moved[(0 * 400 + 199) * 3], 0);  // the bottom edge still is, at t = 0.5
}

}  // namespace pdftyppe6or7shading_test
