/*
 * Checks turns, mirrors, transposition, resampling, cutting and pasting of pixel maps on images
 * small enough to work out by hand. Fill and Coordinates build an image, the operation under test
 * runs, and Samples8 or Samples16 copy the samples out for comparison. Resampling is tested first
 * on single lines through ZtRescale1D, then on whole images through Rescale, which is expected to
 * clamp what the line function leaves out of range. Several tests of refused calls look at the
 * image again afterwards, to see that it kept its size or samples. Each test makes its own images,
 * so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtPixMap/ZtPixMap.h"
#include "ZtPixMap/ZtPixMapLines.h"
#include "ZtPixMap/ZtPixMapTiff.h"
#include "support/ZtTestKit.h"

namespace ztpixmapgeometry_test {

using Bytes = std::vector<unsigned char>;
using Longs = std::vector<long>;

// Returns a copy, so samples taken before an operation can be compared after it. It suits formats
// with one byte per sample; on a 16-bit map it would return only the first half of the bytes.
Bytes Samples8(const ZtPixMap& map) {
  const auto* data = static_cast<const unsigned char*>(map.GetPixMapData());
  return Bytes(data, data + map.GetWidth() * map.GetHeight() * map.GetChannels());
}

// The same product of sides and channels counts words here, so it covers twice the memory.
std::vector<unsigned short> Samples16(const ZtPixMap& map) {
  const auto* data = static_cast<const unsigned short*>(map.GetPixMapData());
  return std::vector<unsigned short>(data, data + map.GetWidth() * map.GetHeight() * map.GetChannels());
}

// A w x h image of the type in format 1 holding the given samples.
void Fill(ZtPixMap& map, unsigned long w, unsigned long h, unsigned long type, const Bytes& samples) {
  map.Alloc(w, h, type, ZtPixMap::kFormat8, 0, 0);
  // The channel count is known only after Alloc. A wrong sample count stops here, before memcpy
  // could run past a buffer, but ASSERT_EQ leaves only Fill: the calling test goes on.
  ASSERT_EQ(samples.size(), w * h * map.GetChannels());
  std::memcpy(map.GetPixMapData(), samples.data(), samples.size());
}

// A w x h RGB image whose pixel (x, y) is (x, y, 7).
void Coordinates(ZtPixMap& map, unsigned long w, unsigned long h) {
  // Each pixel carries its own origin, so after a move its samples tell where it came from.
  // Coordinates are stored in one byte, so neither side may exceed 256.
  Bytes samples;
  for (unsigned long y = 0; y < h; ++y)
    for (unsigned long x = 0; x < w; ++x)
      samples.insert(samples.end(), {(unsigned char)x, (unsigned char)y, 7});
  Fill(map, w, h, ZtSpace::RGB, samples);
}

class ZtPixMapGeometryTest : public zttest::QuietTest {};

TEST_F(ZtPixMapGeometryTest, QuarterTurnsOfTwoPixelsGoOppositeWays) {
  const Bytes ab = {1, 2, 3, 4, 5, 6};  // A then B
  ZtPixMap left;
  Fill(left, 2, 1, ZtSpace::RGB, ab);
  left.Rotate90();
  EXPECT_EQ(left.GetWidth(), 1u);
  EXPECT_EQ(left.GetHeight(), 2u);
  EXPECT_EQ(Samples8(left), (Bytes{4, 5, 6, 1, 2, 3}));  // B on top
  ZtPixMap right;
  Fill(right, 2, 1, ZtSpace::RGB, ab);
  right.Rotate270();
  EXPECT_EQ(Samples8(right), (Bytes{1, 2, 3, 4, 5, 6}));  // A on top
  // The samples are the same as before the turn, so the new height is what shows that the row
  // became a column.
  EXPECT_EQ(right.GetHeight(), 2u);
}

TEST_F(ZtPixMapGeometryTest, TurnsAndMirrorsMovePixelsWhereTheyBelong) {
  // Each operation's new pixel (x, y) by the old image's size w x h.
  struct Case {
    const char* name;
    std::function<void(ZtPixMap&)> op;
    bool swapsSize;
    // Written from new to old so that a loop over the new image checks each of its pixels once. w
    // and h are the old sides: for Rotate90 of a 5 x 3 image, new (0, 0) comes from (4, 0) and new
    // (2, 4) from (0, 2).
    std::function<std::pair<unsigned long, unsigned long>(unsigned long, unsigned long, unsigned long,
                                                          unsigned long)>
        from;  // (x, y, w, h) of the new image -> old (x, y)
  };
  const std::vector<Case> cases = {
      {"MirrorHorizontal", [](ZtPixMap& m) { m.MirrorHorizontal(); }, false,
       [](auto x, auto y, auto w, auto) { return std::make_pair(w - 1 - x, y); }},
      {"MirrorVertical", [](ZtPixMap& m) { m.MirrorVertical(); }, false,
       [](auto x, auto y, auto, auto h) { return std::make_pair(x, h - 1 - y); }},
      {"Rotate180", [](ZtPixMap& m) { m.Rotate180(); }, false,
       [](auto x, auto y, auto w, auto h) { return std::make_pair(w - 1 - x, h - 1 - y); }},
      {"SwapRowsColumns", [](ZtPixMap& m) { m.SwapRowsColumns(); }, true,
       [](auto x, auto y, auto, auto) { return std::make_pair(y, x); }},
      // Counter-clockwise: the new top row is the old right column.
      {"Rotate90", [](ZtPixMap& m) { m.Rotate90(); }, true,
       [](auto x, auto y, auto w, auto) { return std::make_pair(w - 1 - y, x); }},
      {"Rotate270", [](ZtPixMap& m) { m.Rotate270(); }, true,
       [](auto x, auto y, auto, auto h) { return std::make_pair(y, h - 1 - x); }},
  };
  for (const Case& c : cases) {
    // Unequal sides expose a mix-up of width and height, the square covers equal ones, and 1 x 6
    // is a single column that a quarter turn makes into a single row.
    for (auto [w, h] : {std::pair{5ul, 3ul}, std::pair{4ul, 4ul}, std::pair{1ul, 6ul}}) {
      ZtPixMap map;
      Coordinates(map, w, h);
      c.op(map);
      const unsigned long nw = c.swapsSize ? h : w;
      const unsigned long nh = c.swapsSize ? w : h;
      ASSERT_EQ(map.GetWidth(), nw) << c.name;
      ASSERT_EQ(map.GetHeight(), nh) << c.name;
      EXPECT_EQ(map.GetPixMapFormat(), ZtPixMap::kFormat8) << c.name;
      const Bytes got = Samples8(map);
      for (unsigned long y = 0; y < nh; ++y) {
        for (unsigned long x = 0; x < nw; ++x) {
          const auto [ox, oy] = c.from(x, y, w, h);
          // The row stride is the new width; with the old one, a turned 5 x 3 image would be read
          // askew.
          const unsigned char* p = &got[(y * nw + x) * 3];
          EXPECT_TRUE(p[0] == ox && p[1] == oy && p[2] == 7)
              << c.name << " " << w << "x" << h << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(ZtPixMapGeometryTest, SixteenBitTurnsMoveWholeWords) {
  ZtPixMap map;
  map.Alloc(3, 1, ZtSpace::GRAY, ZtPixMap::kFormat16, 0, 0);
  auto* words = static_cast<unsigned short*>(map.GetPixMapData());
  // The two bytes of each word differ, so moving bytes instead of words would show: reversing the
  // row byte by byte would put 0xfeff first, not 0xfffe.
  words[0] = 0x0102;
  words[1] = 0x0304;
  words[2] = 0xfffe;
  map.Rotate180();
  EXPECT_EQ(map.GetPixMapFormat(), ZtPixMap::kFormat16);
  EXPECT_EQ(Samples16(map), (std::vector<unsigned short>{0xfffe, 0x0304, 0x0102}));
  // The reversed 3 x 1 row becomes a column with its right pixel on top, which brings the words
  // back into their starting order.
  map.Rotate90();
  EXPECT_EQ(map.GetPixMapFormat(), ZtPixMap::kFormat16);
  EXPECT_EQ(Samples16(map), (std::vector<unsigned short>{0x0102, 0x0304, 0xfffe}));
}

TEST_F(ZtPixMapGeometryTest, ModuleFormatsBecomePlainOnHalfTurnAndTransposition) {
  ZtPixMapTiff half;
  half.Alloc(2, 1, ZtSpace::GRAY, ZtPixMap::kFormatTiff8, 0, 0);
  // Only the first pixel is set; the second keeps the 0 that Alloc filled in.
  static_cast<unsigned char*>(half.GetPixMapData())[0] = 245;
  half.Rotate180();
  EXPECT_EQ(half.GetPixMapFormat(), ZtPixMap::kFormat16);
  // The half turn widens to 16 bits: 245 x 257 = 62965, where 257 = 65535 / 255 takes the top
  // 8-bit code to the top 16-bit one.
  EXPECT_EQ(Samples16(half), (std::vector<unsigned short>{0, 245 * 257}));

  ZtPixMapTiff turned;
  turned.Alloc(2, 1, ZtSpace::GRAY, ZtPixMap::kFormatTiff8, 0, 0);
  static_cast<unsigned char*>(turned.GetPixMapData())[0] = 245;
  turned.Rotate90();
  // Unlike the half turn, the quarter turn ends in the plain 8-bit format, so a caller has to read
  // the format again after either.
  EXPECT_EQ(turned.GetPixMapFormat(), ZtPixMap::kFormat8);
  EXPECT_EQ(Samples8(turned), (Bytes{0, 245}));

  // Mirroring keeps the module's order.
  ZtPixMapTiff mirrored;
  mirrored.Alloc(2, 1, ZtSpace::GRAY, ZtPixMap::kFormatTiff8, 0, 0);
  static_cast<unsigned char*>(mirrored.GetPixMapData())[0] = 245;
  mirrored.MirrorHorizontal();
  EXPECT_EQ(mirrored.GetPixMapFormat(), ZtPixMap::kFormatTiff8);
  EXPECT_EQ(Samples8(mirrored), (Bytes{0, 245}));
}

TEST_F(ZtPixMapGeometryTest, OnePixelMirrorsChangeNothing) {
  // A side of one pixel has nothing to swap with. The other side is four pixels long, so a mirror
  // along the wrong axis would show.
  ZtPixMap column;
  Coordinates(column, 1, 4);
  const Bytes before = Samples8(column);
  column.MirrorHorizontal();
  EXPECT_EQ(Samples8(column), before);
  ZtPixMap row;
  Coordinates(row, 4, 1);
  const Bytes rowBefore = Samples8(row);
  row.MirrorVertical();
  EXPECT_EQ(Samples8(row), rowBefore);
}

TEST_F(ZtPixMapGeometryTest, TranspositionSwapsTheResolutions) {
  ZtPixMap map;
  Coordinates(map, 3, 2);
  // Unequal values make the swap visible: the 300 measured along the rows must follow them when
  // they become columns.
  map.SetHRes(300);
  map.SetVRes(150);
  map.SwapRowsColumns();
  EXPECT_EQ(map.GetWidth(), 2u);
  EXPECT_EQ(map.GetHeight(), 3u);
  EXPECT_EQ(map.GetHRes(), 150);
  EXPECT_EQ(map.GetVRes(), 300);
}

TEST_F(ZtPixMapGeometryTest, FormatsWithoutSampleSizeAreRefused) {
  const std::vector<std::function<void(ZtPixMap&)>> ops = {
      [](ZtPixMap& m) { m.MirrorHorizontal(); },
      [](ZtPixMap& m) { m.MirrorVertical(); },
      [](ZtPixMap& m) { m.SwapRowsColumns(); },
      [](ZtPixMap& m) { m.Rotate90(); },
      [](ZtPixMap& m) { m.Rotate180(); },
      [](ZtPixMap& m) { m.Rotate270(); },
      [](ZtPixMap& m) {
        // Here m is the source, so it is the format of the map being read that causes the refusal,
        // not that of the new target.
        ZtPixMap cut;
        cut.Set(m, 0, 0, 1, 1);
      },
  };
  for (size_t i = 0; i < ops.size(); ++i) {
    ZtPixMap map;
    Coordinates(map, 2, 2);
    // Puts the same buffer back under format number 7, so the format is the only thing that
    // differs from a usable 2 x 2 image.
    map.SetPixMapData(map.GetPixMapData(), 7);
    EXPECT_ZT_ERROR(ops[i](map), ZtErr::FormatErr) << i;
    EXPECT_EQ(map.GetWidth(), 2u);
  }
}

// --- Rescale1D ------------------------------------------------------------------------------

TEST_F(ZtPixMapGeometryTest, Rescale1DSmallCases) {
  struct Case {
    Longs src;
    long n;
    int method;
    Longs expected;
  };
  // Enlarging 2 to 4 with method 2 places the outputs at -0.5, 0, 0.5 and 1, so only the third
  // mixes its neighbours, to 50. Reducing 4 to 2, method 2 averages pairs, (10 + 20) / 2 = 15, and
  // method 1 picks inputs 1 and 3. The tent gives (0 + 2 x 60 + 120) / 4 = 60 and, cut off at the
  // end, (120 + 2 x 180) / 3 = 160. Method 99 passes where nothing is resampled: at equal sizes
  // and for an empty source.
  const std::vector<Case> cases = {
      {{0, 100}, 4, 1, {0, 0, 100, 100}},
      {{0, 100}, 4, 2, {0, 0, 50, 100}},
      {{10, 20, 30, 40}, 2, 2, {15, 35}},
      {{10, 20, 30, 40}, 2, 1, {20, 40}},
      {{10, 20, 30, 40}, 1, 1, {30}},
      {{10, 20, 30}, 3, 99, {10, 20, 30}},  // same size: copied whatever the method
      {{}, 3, 0, {0, 0, 0}},
      {{}, 2, 99, {0, 0}},
      // Tent average: outputs weigh the inputs nearest their centre most.
      {{0, 60, 120, 180}, 2, 3, {60, 160}},
      // Cubic methods reproduce a constant.
      {{50, 50, 50}, 7, 0, {50, 50, 50, 50, 50, 50, 50}},
      {{50, 50, 50}, 7, 4, {50, 50, 50, 50, 50, 50, 50}},
      {{50, 50, 50}, 7, 6, {50, 50, 50, 50, 50, 50, 50}},
      {{50, 50, 50}, 7, 3, {50, 50, 50, 50, 50, 50, 50}},
      {{50, 50, 50, 50, 50, 50, 50}, 3, 0, {50, 50, 50}},
      {{50, 50, 50, 50, 50, 50, 50}, 3, 4, {50, 50, 50}},
  };
  for (const Case& c : cases) {
    // No expected value is -1, so an output left unwritten shows. For an empty source, data() may
    // be null with length 0; the call must write zeros without reading it.
    Longs dst(static_cast<size_t>(c.n), -1);
    ZtRescale1D(dst.data(), c.n, c.src.data(), static_cast<long>(c.src.size()), c.method);
    EXPECT_EQ(dst, c.expected) << c.src.size() << " -> " << c.n << " method " << c.method;
  }
}

TEST_F(ZtPixMapGeometryTest, Rescale1DRefusesUnknownMethods) {
  const Longs src = {0, 100};
  for (int method : {8, -1, 1000}) {
    Longs dst(4, -1);
    EXPECT_ZT_ERROR(ZtRescale1D(dst.data(), 4, src.data(), 2, method), ZtErr::ArgErr) << method;
  }
  // The output count is tested before the method: method 8, refused above, passes when no outputs
  // are wanted, and the -1 shows that nothing was written.
  Longs none(1, -1);
  ZtRescale1D(none.data(), 0, src.data(), 2, 8);  // nothing wanted: no error
  EXPECT_EQ(none[0], -1);
}

TEST_F(ZtPixMapGeometryTest, CubicStepsOvershootUnlessBSpline) {
  // A jump from 0 to 255, where negative outer weights push outputs beyond both levels. The
  // B-spline of method 4 has no negative weights and they add up to one, so its outputs stay
  // within the range of the inputs.
  Longs step(8, 0);
  for (int i = 4; i < 8; ++i) step[i] = 255;
  for (int method : {0, 4, 6}) {
    Longs dst(32);
    ZtRescale1D(dst.data(), 32, step.data(), 8, method);
    const auto [lo, hi] = std::minmax_element(dst.begin(), dst.end());
    if (method == 4) {
      EXPECT_GE(*lo, 0);
      EXPECT_LE(*hi, 255);
    } else {
      EXPECT_LT(*lo, 0) << method;
      EXPECT_GT(*hi, 255) << method;
    }
  }
  // The image clamps.
  ZtPixMap map;
  // The same step as an image one row high. Only the width changes, so the samples must equal the
  // clamped line. Without the clamp an overshoot of -9 would wrap round to 247 in one byte.
  Fill(map, 8, 1, ZtSpace::GRAY, Bytes{0, 0, 0, 0, 255, 255, 255, 255});
  map.Rescale(32, 1, 0);
  Longs line(32);
  ZtRescale1D(line.data(), 32, step.data(), 8, 0);
  Bytes expected;
  for (long v : line) expected.push_back(static_cast<unsigned char>(std::clamp(v, 0L, 255L)));
  EXPECT_EQ(Samples8(map), expected);
}

// --- Rescale ----------------------------------------------------------------------------------

TEST_F(ZtPixMapGeometryTest, RescaleToTheSameSizeOnlyConvertsTheFormat) {
  ZtPixMapTiff map;
  map.Alloc(2, 1, ZtSpace::GRAY, ZtPixMap::kFormatTiff8, 0, 0);
  static_cast<unsigned char*>(map.GetPixMapData())[0] = 245;
  // No method 99 exists, yet the call succeeds because neither side changes. Once a side changes,
  // an unknown method is an error, as RescaleFailuresLeaveTheImage shows.
  map.Rescale(2, 1, 99);
  EXPECT_EQ(map.GetPixMapFormat(), ZtPixMap::kFormat8);
  EXPECT_EQ(Samples8(map), (Bytes{245, 0}));
}

TEST_F(ZtPixMapGeometryTest, RescaleKeepsTypeResolutionAndSize) {
  ZtPixMap map;
  map.Alloc(4, 2, ZtSpace::RGB, ZtPixMap::kFormat16, 0, 0);
  auto* words = static_cast<unsigned short*>(map.GetPixMapData());
  // Each channel is constant over the 4 x 2 pixels, so interpolation must return the same value
  // and no weights need computing. 60000 beside 1000 would expose mixed channels, and it does not
  // fit in 8 bits.
  for (int i = 0; i < 24; ++i) words[i] = static_cast<unsigned short>(i % 3 == 0 ? 60000 : 1000);
  map.SetHRes(200);
  map.Rescale(7, 5, 2);
  EXPECT_EQ(map.GetWidth(), 7u);
  EXPECT_EQ(map.GetHeight(), 5u);
  EXPECT_EQ(map.GetPixMapFormat(), ZtPixMap::kFormat16);
  EXPECT_EQ(map.GetType(), ZtSpace::RGB);
  EXPECT_EQ(map.GetHRes(), 200);
  const auto got = Samples16(map);
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i % 3 == 0 ? 60000 : 1000) << i;
}

TEST_F(ZtPixMapGeometryTest, RescaleFailuresLeaveTheImage) {
  ZtPixMap map;
  Coordinates(map, 3, 2);
  const Bytes before = Samples8(map);
  EXPECT_ZT_ERROR(map.Rescale(5, 5, 8), ZtErr::ArgErr);
  // ULONG_MAX / 2 columns times three rows and three channels exceed an unsigned long. The call
  // must refuse this before a wrapped product could pass for a small allocation; the next line
  // does the same with the height.
  EXPECT_ZT_ERROR(map.Rescale(ULONG_MAX / 2, 3, 1), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(map.Rescale(3, ULONG_MAX / 2, 1), ZtErr::ArgErr);
  EXPECT_EQ(map.GetWidth(), 3u);
  EXPECT_EQ(map.GetHeight(), 2u);
  EXPECT_EQ(Samples8(map), before);

  ZtPixMap module;
  module.Alloc(2, 2, ZtSpace::GRAY, ZtPixMap::kFormatReserved, 0, 0);
  // Size and method are valid, so the format alone causes the error. The second call below meets
  // the same format in a separate source map.
  EXPECT_ZT_ERROR(module.Rescale(3, 3, 1), ZtErr::FormatErr);
  ZtPixMap target;
  EXPECT_ZT_ERROR(target.Rescale(module, 3, 3, 1), ZtErr::FormatErr);
}

TEST_F(ZtPixMapGeometryTest, RescaleFromAnotherImage) {
  ZtPixMap source;
  Fill(source, 2, 1, ZtSpace::GRAY, Bytes{0, 100});
  ZtPixMap target;
  target.Alloc(1, 1, ZtSpace::GRAY, ZtPixMap::kFormat8, 0, 0);
  // The 1 x 1 image in target gives way to the result, while source is only read. The samples are
  // those of the 2 to 4 line case of method 2.
  target.Rescale(source, 4, 1, 2);
  EXPECT_EQ(Samples8(target), (Bytes{0, 0, 50, 100}));
  EXPECT_EQ(Samples8(source), (Bytes{0, 100}));
}

// --- Set ------------------------------------------------------------------------------------

TEST_F(ZtPixMapGeometryTest, SetCutsToTheSource) {
  ZtPixMap source;
  Coordinates(source, 5, 4);
  source.SetHRes(300);
  ZtPixMap cut;
  // Ten columns are asked for, but only 5 - 3 = 2 remain from x = 3, so the width is cut while
  // both rows fit. The cut holds (3, 1), (4, 1), (3, 2) and (4, 2).
  cut.Set(source, 3, 1, 10, 2);
  ASSERT_EQ(cut.GetWidth(), 2u);
  ASSERT_EQ(cut.GetHeight(), 2u);
  EXPECT_EQ(Samples8(cut), (Bytes{3, 1, 7, 4, 1, 7, 3, 2, 7, 4, 2, 7}));
  EXPECT_EQ(cut.GetHRes(), 72);  // not copied

  ZtPixMap empty;
  // x = 5 equals the source width, so no column is left. That gives an empty map with null data,
  // not an error.
  empty.Set(source, 5, 0, 2, 2);
  EXPECT_EQ(empty.GetWidth(), 0u);
  EXPECT_EQ(empty.GetPixMapData(), nullptr);

  // From itself.
  source.Set(source, 1, 1, 1, 1);
  // Source and target are one map here, so the pixel has to be read before the old buffer is given
  // up.
  EXPECT_EQ(Samples8(source), (Bytes{1, 1, 7}));
}

TEST_F(ZtPixMapGeometryTest, SetRefusesNegativeRectanglesBeforeAnythingChanges) {
  ZtPixMap source;
  Coordinates(source, 4, 4);
  // One number in each rectangle is negative, so each of the four arguments is tested by itself.
  // LONG_MIN is the extreme case: its negation does not fit in a long.
  const long rects[][4] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {0, 0, -2, 2}, {0, 0, 2, -2}, {LONG_MIN, 0, 1, 1}};
  for (const auto& r : rects) {
    ZtPixMap target;
    Coordinates(target, 2, 1);
    EXPECT_ZT_ERROR(target.Set(source, r[0], r[1], r[2], r[3]), ZtErr::ArgErr)
        << r[0] << r[1] << r[2] << r[3];
    EXPECT_EQ(target.GetWidth(), 2u);
    EXPECT_EQ(Samples8(target), (Bytes{0, 0, 7, 1, 0, 7}));
  }
}

// --- PastePixmap -----------------------------------------------------------------------------

TEST_F(ZtPixMapGeometryTest, PasteAtNegativePositionsCoversTheCorner) {
  ZtPixMap target;
  target.Alloc(10, 10, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 0);
  ZtPixMap source;
  source.Alloc(4, 4, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 200);
  target.PastePixmap(-2, -3, source, 0);
  const Bytes got = Samples8(target);
  for (unsigned long y = 0; y < 10; ++y) {
    for (unsigned long x = 0; x < 10; ++x) {
      // Source columns 2 and 3 land on target columns 0 and 1, and source row 3 on row 0, so two
      // pixels are covered.
      const bool covered = x < 2 && y < 1;
      EXPECT_EQ(got[(y * 10 + x) * 3], covered ? 200 : 0) << x << "," << y;
    }
  }
  // Past the far edges or far beyond the near ones: nothing.
  for (auto [x, y] :
       {std::pair{10L, 0L}, std::pair{0L, 10L}, std::pair{-4L, 0L}, std::pair{LONG_MIN, LONG_MIN}}) {
    ZtPixMap untouched;
    untouched.Alloc(10, 10, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 0);
    // At x = -4 the last source column lands on -1, just outside. With LONG_MIN, negating the
    // position or subtracting from it would overflow, so the clipping has to do without either.
    untouched.PastePixmap(x, y, source, 0);
    const Bytes samples = Samples8(untouched);
    // 300 is 10 x 10 pixels of three channels.
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0), 300) << x << "," << y;
  }
}

TEST_F(ZtPixMapGeometryTest, PasteModesCombineWithTheDestination) {
  // Gray source value s over a gray destination value d, both ink coverage
  // in percent of 255 codes.
  struct Case {
    int mode;
    unsigned char s;
    unsigned char d;
    int expected;
  };
  // For 51 over 204, mode 1 gives the smaller and mode 2 the larger value, and mode 3 gives the
  // mean, (50 + 100) / 2 = 75. Mode 4 lets d show where s is 0; mode 5 stores s only where d is 0.
  // The rows of mode 6 fit d s / 255 and those of mode 7 d (255 - s) / 255. Mode 8 adds ink: 51
  // over 0 gives 51, and full ink gives 255 over any d.
  const std::vector<Case> cases = {
      {0, 51, 204, 51}, {1, 51, 204, 51}, {2, 51, 204, 204}, {3, 50, 100, 75},   {4, 0, 204, 204},
      {4, 51, 204, 51}, {5, 51, 0, 51},   {5, 51, 204, 204}, {6, 255, 102, 102}, {6, 0, 102, 0},
      {7, 0, 102, 102}, {7, 255, 102, 0}, {8, 0, 102, 102},  {8, 255, 102, 255}, {8, 51, 0, 51},
  };
  for (const Case& c : cases) {
    ZtPixMap target;
    Fill(target, 1, 1, ZtSpace::GRAY, Bytes{c.d});
    ZtPixMap source;
    Fill(source, 1, 1, ZtSpace::GRAY, Bytes{c.s});
    target.PastePixmap(0, 0, source, c.mode);
    // One code of tolerance leaves room for rounding in the mode's arithmetic.
    EXPECT_NEAR(Samples8(target)[0], c.expected, 1)
        << "mode " << c.mode << " s " << int(c.s) << " d " << int(c.d);
  }
}

TEST_F(ZtPixMapGeometryTest, PasteDarkeningOnRGBAndCMYK) {
  const Bytes rgb = {200, 100, 50};
  // Gray counts ink, so it runs against RGB, where a higher code is lighter: gray 0 keeps the
  // colour and gray 255 turns it black.
  for (auto [gray, expected] : {std::pair{0, rgb}, std::pair{255, Bytes{0, 0, 0}}}) {
    ZtPixMap target;
    Fill(target, 1, 1, ZtSpace::RGB, rgb);
    ZtPixMap source;
    Fill(source, 1, 1, ZtSpace::GRAY, Bytes{static_cast<unsigned char>(gray)});
    target.PastePixmap(0, 0, source, 8);
    const Bytes got = Samples8(target);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expected[k], 1) << gray << " " << k;
  }
  // CMYK: only black darkens, to 100 - (100 - K) x f, f = 1 - gray.
  ZtPixMap target;
  Fill(target, 1, 1, ZtSpace::CMYK, Bytes{10, 20, 30, 51});  // K 20 %
  ZtPixMap source;
  Fill(source, 1, 1, ZtSpace::GRAY, Bytes{128});  // about 50 %
  target.PastePixmap(0, 0, source, 8);
  const Bytes got = Samples8(target);
  EXPECT_EQ(got[0], 10);
  EXPECT_EQ(got[1], 20);
  EXPECT_EQ(got[2], 30);
  const double f = 1 - 128 / 255.0;
  // K of 20 % leaves 80 % light. f = 127 / 255 = 0.498 brings that down to 39.8 %, so K rises to
  // 60.2 %, about code 153.
  EXPECT_NEAR(got[3], 255 * (1 - (1 - 51 / 255.0) * f), 1);
}

TEST_F(ZtPixMapGeometryTest, PasteConvertsTheSourceColour) {
  ZtPixMap target;
  target.Alloc(2, 1, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 0);
  ZtPixMap source;
  Fill(source, 1, 1, ZtSpace::GRAY, Bytes{0});  // no ink: white
  // Pasting at x = 1 leaves the left pixel at 0, which shows that only the covered pixel changes.
  target.PastePixmap(1, 0, source, 0);
  EXPECT_EQ(Samples8(target), (Bytes{0, 0, 0, 255, 255, 255}));
  // Modes outside the table store the source pixel unconverted: of another
  // dimension, the pixel write refuses it.
  EXPECT_ZT_ERROR(target.PastePixmap(0, 0, source, 9), ZtErr::ArgErr);
  EXPECT_EQ(Samples8(target), (Bytes{0, 0, 0, 255, 255, 255}));
  ZtPixMap rgb;
  Fill(rgb, 1, 1, ZtSpace::RGB, Bytes{1, 2, 3});
  // -1 lies outside the table as well, but source and target both have three channels here, so the
  // unconverted store succeeds.
  target.PastePixmap(0, 0, rgb, -1);
  EXPECT_EQ(Samples8(target), (Bytes{1, 2, 3, 255, 255, 255}));
}

}  // namespace ztpixmapgeometry_test
