#include "MCLib/ZtPixMapToMatrix.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtPixMap/ZtPixMap.h"
#include "support/ZtTestKit.h"

namespace ztpixmaptomatrix_test {

// An 8-bit RGB image whose red byte is the column and green byte the row, so
// a sample tells which pixel it came from; blue is given per pixel.
class CoordinateImage {
 public:
  CoordinateImage(unsigned long width, unsigned long height) : mWidth(width) {
    mImage.Alloc(width, height, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 0);
    for (unsigned long y = 0; y < height; ++y) {
      for (unsigned long x = 0; x < width; ++x) SetBytes(x, y, 100);
    }
  }
  void SetBytes(unsigned long x, unsigned long y, unsigned char blue) {
    auto* bytes = static_cast<unsigned char*>(mImage.GetPixMapData()) + (y * mWidth + x) * 3;
    bytes[0] = static_cast<unsigned char>(x);
    bytes[1] = static_cast<unsigned char>(y);
    bytes[2] = blue;
  }
  const ZtPixMap& Image() const { return mImage; }

 private:
  ZtPixMap mImage;
  unsigned long mWidth;
};

double Scale() { return ZtColorType::GetMaxValue(ZtSpace::RGB, 0) / 255.0; }

struct GridCase {
  long width, height, x0, y0, x1, y1, nx, ny;
  std::vector<long> columns, rows;
};

class GridTest : public ::testing::TestWithParam<GridCase> {};

// Sample (i, j) is column i * ny + j and lies at the integer grid position.
TEST_P(GridTest, SamplesLieOnTheIntegerGridWithTheColumnIndexOutside) {
  const GridCase& c = GetParam();
  const CoordinateImage image(c.width, c.height);
  const ZtMatrix m = ZtPixMapToMatrix(image.Image(), c.x0, c.y0, c.x1, c.y1, c.nx, c.ny, 0);
  ASSERT_EQ(m.Width(), c.nx * c.ny);
  ASSERT_EQ(m.Height(), 3);
  EXPECT_EQ(m.GetType(), ZtSpace::RGB);
  for (long i = 0; i < c.nx; ++i) {
    for (long j = 0; j < c.ny; ++j) {
      const int col = static_cast<int>(i * c.ny + j);
      EXPECT_DOUBLE_EQ(m(0, col), c.columns[i] * Scale()) << i << "," << j;
      EXPECT_DOUBLE_EQ(m(1, col), c.rows[j] * Scale()) << i << "," << j;
    }
  }
}

std::vector<long> Spread(long last, long n) {
  std::vector<long> v;
  for (long k = 0; k < n; ++k) v.push_back(n == 1 ? last / 2 : k * last / (n - 1));
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GridTest,
    ::testing::Values(GridCase{11, 2, 0, 0, 10, 0, 3, 1, {0, 5, 10}, {0}},
                      GridCase{1, 1, 0, 0, 0, 0, 1, 1, {0}, {0}},
                      GridCase{10, 200, 0, 0, 9, 199, 10, 64, Spread(9, 10), Spread(199, 64)},
                      GridCase{20, 20, 4, 6, 8, 6, 1, 1, {6}, {6}}));

TEST(ZtPixMapToMatrixTest, ZeroCountsGiveNoColumnsAndBadArgumentsRaiseArgErr) {
  const CoordinateImage image(4, 4);
  EXPECT_EQ(ZtPixMapToMatrix(image.Image(), 0, 0, 3, 3, 0, 4, 0).Width(), 0);
  EXPECT_EQ(ZtPixMapToMatrix(image.Image(), 0, 0, 3, 3, 4, 0, 0).Width(), 0);
  EXPECT_ZT_ERROR(ZtPixMapToMatrix(image.Image(), 0, 0, 3, 3, 2, 2, 5), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtPixMapToMatrix(image.Image(), 0, 0, 3, 3, 2, 2, -1), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtPixMapToMatrix(image.Image(), 0, 0, 3, 3, -1, 2, 0), ZtErr::ArgErr);
}

// Blue 90 at the centre (2, 2), 0 at (1, 2) and (2, 1) (edges), 9 at (1, 1)
// (a corner), 100 elsewhere: the window means tell the weights apart.
TEST(ZtPixMapToMatrixTest, WindowModesWeighTheNinePixelsAroundTheCentre) {
  CoordinateImage image(5, 5);
  image.SetBytes(2, 2, 90);
  image.SetBytes(1, 2, 0);
  image.SetBytes(2, 1, 0);
  image.SetBytes(1, 1, 9);
  const double mean = (90 + 0 + 0 + 9 + 5 * 100) / 9.0;
  const double weighted = 0.2 * 90 + 0.12 * (0 + 0 + 100 + 100) + 0.08 * (9 + 100 + 100 + 100);
  EXPECT_NEAR(ZtPixMapToMatrix(image.Image(), 2, 2, 2, 2, 1, 1, 1)(2, 0), mean * Scale(), 1e-9);
  EXPECT_NEAR(ZtPixMapToMatrix(image.Image(), 2, 2, 2, 2, 1, 1, 2)(2, 0), weighted * Scale(), 1e-9);
  // At the image's corner the window moves inside: centre (1, 1).
  const double cornerMean = (9 + 0 + 0 + 90 + 100 * 5) / 9.0;
  EXPECT_NEAR(ZtPixMapToMatrix(image.Image(), 0, 0, 0, 0, 1, 1, 1)(2, 0), cornerMean * Scale(), 1e-9);
}

TEST(ZtPixMapToMatrixTest, WindowModesOnAnImageBelowThreePixelsTakeThePixel) {
  CoordinateImage image(2, 5);
  image.SetBytes(1, 3, 7);
  EXPECT_DOUBLE_EQ(ZtPixMapToMatrix(image.Image(), 1, 3, 1, 3, 1, 1, 1)(2, 0), 7 * Scale());
  EXPECT_DOUBLE_EQ(ZtPixMapToMatrix(image.Image(), 1, 3, 1, 3, 1, 1, 2)(2, 0), 7 * Scale());
}

// The darkest pixel on the diagonals: radius 2 reaches (7, 7), not (8, 8);
// pixels off the diagonals and outside the image never count; a tie keeps
// the earlier one.
TEST(ZtPixMapToMatrixTest, DiagonalModesTakeTheDarkestPixelWithinTheirRadius) {
  CoordinateImage image(12, 12);
  image.SetBytes(8, 8, 0);   // radius 3 only
  image.SetBytes(7, 3, 40);  // radius 2, on the falling diagonal
  image.SetBytes(5, 6, 0);   // beside the centre, off the diagonals
  const ZtMatrix r2 = ZtPixMapToMatrix(image.Image(), 5, 5, 5, 5, 1, 1, 3);
  EXPECT_DOUBLE_EQ(r2(0, 0), 7 * Scale());
  EXPECT_DOUBLE_EQ(r2(1, 0), 3 * Scale());
  const ZtMatrix r3 = ZtPixMapToMatrix(image.Image(), 5, 5, 5, 5, 1, 1, 4);
  EXPECT_DOUBLE_EQ(r3(0, 0), 8 * Scale());
  EXPECT_DOUBLE_EQ(r3(1, 0), 8 * Scale());
  // At the corner only the pixels inside the image are looked at.
  const ZtMatrix corner = ZtPixMapToMatrix(image.Image(), 0, 0, 0, 0, 1, 1, 4);
  EXPECT_DOUBLE_EQ(corner(0, 0) + corner(1, 0), 0.0);
}

}  // namespace ztpixmaptomatrix_test
