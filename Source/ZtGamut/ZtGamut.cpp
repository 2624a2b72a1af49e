/*
 * Describes the colours a transform reaches by points and triangles in a cartesian type, and
 * answers questions about their border by sending rays to it. Channel 0 is the lightness, the
 * other two span the chroma plane. CalcGamutPoints builds the triangles and the points, then
 * derives from the points the channel statistics and the outermost points by hue. Cross sections,
 * volume, border distance and chroma compression go through BorderPoint, which intersects the
 * triangles or, with too few of them, bisects over the points. GetMaxColor and
 * CalcChromaCompression throw while there are no outermost points.
 */
#include "ZtGamut/ZtGamut.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "ZtCharts/ZtColorGrid.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtFindInterpolationPoints.h"
#include "ZtCurves/ZtGeneralInterpolation.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtTrafo.h"

namespace {

constexpr int kMaxPointDirections = 100;
constexpr int kDefaultSurfaceSamples = 21;
constexpr int kDefaultGridLines = 5;
constexpr int kBisectionSteps = 10;
constexpr int kSlices = 21;
constexpr int kHueSectors = 16;
constexpr int kCrossSectionPoints = 32;
constexpr int kChromaTableSize = 17;

unsigned long CartesianOf(unsigned long type) {
  return ZtColorType::GetCartesianSystem(type, ZtSpace::Lab);
}
unsigned long PolarOf(unsigned long type) {
  return ZtColorType::GetPolarSystem(type, ZtSpace::LCh);
}

// The horizontal direction of a hue, in the cartesian type: the polar
// colour (L, 100, hue) converted, its lightness channel set to 0.
ZtVector HueDirection(unsigned long cartesian, double L, double hue) {
  ZtVector d = ZtColorConversion(cartesian, ZtVector(3, PolarOf(cartesian), L, 100.0, hue));
  d[0] = 0;
  return d;
}

// The point of lightness L on the line from black to white.
ZtVector OnNeutralLine(double L, const ZtVector& black, const ZtVector& white) {
  // The callers have checked black[0] < L < white[0], so the divisor is above 0. With black at 10
  // and white at 90, L 50 lands halfway.
  return black + (white - black) * ((L - black[0]) / (white[0] - black[0]));
}

// The unit point on face f of the box (faces 0 and 3 fix the third
// coordinate, 1 and 4 the second, 2 and 5 the first), placed in the box.
ZtVector FacePoint(int face, double a, double b, const ZtVector& lower, const ZtVector& upper) {
  const double q[3] = {a, b, face < 3 ? 0.0 : 1.0};
  ZtVector p(3, lower.GetType());
  // Rotating q by the face number moves the fixed value around: face 1 gives (b, 0, a) and face 4
  // gives (b, 1, a).
  for (int j = 0; j < 3; ++j) p[j] = lower[j] + q[(face + j) % 3] * (upper[j] - lower[j]);
  return p;
}

bool FarApart(const ZtVector& a, const ZtVector& b) {
  // The limit applies to the squared distance, so the points must lie more than 0.1 apart.
  return a.DistanceSqr(b) > 0.01;
}

}  // namespace

ZtGamut::ZtGamut() = default;

// Fills neither triangles nor maximum points, so BorderPoint bisects and GetMaxColor throws until
// CalcGamutPoints has run.
ZtGamut::ZtGamut(const ZtMatrix& points) : mPoints(points) {
  CalcProperties();
}

ZtGamut::~ZtGamut() = default;

void ZtGamut::CheckNotEmpty() const {
  if (mPoints.Width() < 1 || mPoints.Height() < 1) ZT_THROW(ZtErr::IndexError);
}

void ZtGamut::SetGamutPoints(const ZtMatrix& points) {
  // Refused before anything changes: a hull keeps points and properties
  // that belong together.
  if (points.Width() < 1 || points.Height() < 1) ZT_THROW(ZtErr::IndexError);
  mPoints = points;
  CalcProperties();
}

void ZtGamut::CalcProperties() {
  CheckNotEmpty();
  const ZtVector first = mPoints.GetColVector(0);
  // The first point only lends its size and type. Each channel is evaluated alone below, so the
  // minimum or maximum need not be a colour of the hull.
  mMinimum = mMaximum = mAverage = mMedian = first;
  for (int r = 0; r < mPoints.Height(); ++r) {
    const ZtVector row = mPoints.GetRowVector(r);
    mMinimum[r] = row.Min();
    mMaximum[r] = row.Max();
    mAverage[r] = row.Average();
    mMedian[r] = ZtCalcVectorMedian(row);
  }
}

void ZtGamut::CalcGamutPoints(ZtTrafo* trafo, int gridSize) {
  if (!trafo) {
    mPoints = ZtMatrix(0, 0);
    return;
  }
  CalcTriangles(trafo, gridSize);
  const unsigned long srcType = trafo->GetSrcType();
  const unsigned long dstType = trafo->GetDstType(0);
  const unsigned long hullType = CartesianOf(dstType);
  const unsigned long surfaceType = ZtColorType::IsCIESpace(srcType) ? ZtSpace::Lab : ZtSpace::RGB;
  // The two grids fall back differently: the samples to 21 for a size below 2, the triangles to 5
  // for a size up to 2.
  ZtMatrix samples = ZtGetSurface(surfaceType, gridSize >= 2 ? gridSize : kDefaultSurfaceSamples);
  if (ZtColorType::IsColorSpace(srcType)) samples = ZtColorConversionMatrix(srcType, samples);
  mPoints = ZtColorConversionMatrix(hullType, trafo->TransformMatrix(samples, nullptr));
  mPoints.SetType(hullType);
  CalcProperties();
  CalcMaxPoints(PolarOf(dstType));
}

void ZtGamut::CalcMaxPoints(unsigned long polarType) {
  const unsigned long hullType = HullType();
  const int channels = mPoints.Height();
  const int count = mPoints.Width();
  mMaxPoints = ZtMatrix(channels, kMaxPointDirections, hullType);
  // The points with their lightness cleared, once.
  std::vector<ZtVector> flat(count);
  for (int i = 0; i < count; ++i) {
    flat[i] = mPoints.GetColVector(i);
    flat[i][0] = 0;
  }
  int added = 0, lastAdded = -1, firstAdded = -1;
  for (int k = 0; k < kMaxPointDirections; ++k) {
    // Integer division gives whole degrees: 0, 3, 7 and so on up to 360, which is the direction of
    // 0 again. That repeat is why the first added point is also compared below.
    const int hue = (k * 360) / (kMaxPointDirections - 1);
    const ZtVector direction = ZtColorConversion(hullType, ZtVector(3, polarType, 0.0, 100.0, hue));
    // Index 0 stands when no point projects positively; the first wins ties.
    int best = 0;
    double bestValue = 0;
    for (int i = 0; i < count; ++i) {
      // The reach in the hue direction decides, not the chroma: at hue 0 a point (30, 40) of
      // chroma 50 loses to (35, 0).
      const double p = flat[i] * direction;
      if (p > bestValue) {
        bestValue = p;
        best = i;
      }
    }
    if (best != lastAdded && best != firstAdded) {
      mMaxPoints.SetColVector(added++, mPoints.GetColVector(best));
      if (firstAdded < 0) firstAdded = best;
      lastAdded = best;
    }
  }
  mMaxPoints.SetSize(channels, added);
}

void ZtGamut::CalcTriangles(ZtTrafo* trafo, int gridSize) {
  mTriangles.Clear();
  if (!trafo) return;
  const int n = gridSize <= 2 ? kDefaultGridLines : gridSize;
  const double steps = n - 1;
  // Room for four triangles on each square of the six faces, 24 * 16 = 384 for 5 grid lines; the
  // last step cuts it to those added.
  mTriangles.ReSize(24 * (n - 1) * (n - 1));
  const unsigned long srcType = trafo->GetSrcType();
  const unsigned long hullType = CartesianOf(trafo->GetDstType(0));
  const unsigned long boxType = ZtColorType::IsCIESpace(srcType) ? ZtSpace::Lab : ZtSpace::RGB;
  const ZtVector lower = ZtColorType::GetMinValues(boxType, 0);
  const ZtVector upper = ZtColorType::GetMaxValues(boxType, 0);
  auto mapped = [&](const ZtVector& p) {
    return ZtColorConversion(hullType, trafo->Transform(ZtColorConversion(srcType, p)));
  };

  int added = 0;
  for (int r = 0; r + 1 < n; ++r) {
    const double a0 = r / steps, a1 = (r + 1) / steps;
    for (int k = 0; k + 1 < n; ++k) {
      const double b0 = k / steps, b1 = (k + 1) / steps;
      for (int face = 0; face < 6; ++face) {
        const ZtVector p0 = FacePoint(face, a0, b0, lower, upper);
        const ZtVector p1 = FacePoint(face, a0, b1, lower, upper);
        const ZtVector p2 = FacePoint(face, a1, b0, lower, upper);
        const ZtVector p3 = FacePoint(face, a1, b1, lower, upper);
        // Averaged in the box and only then mapped, so the fan follows the bend of the transform
        // between the corners.
        const ZtVector centre = (p0 + p1 + p2 + p3) * 0.25;
        const ZtVector q0 = mapped(p0), q1 = mapped(p1), q2 = mapped(p2), q3 = mapped(p3);
        const ZtVector z = mapped(centre);
        // Around the square; collapsed triangles are left out.
        const ZtVector* fan[4][2] = {{&q0, &q1}, {&q1, &q3}, {&q3, &q2}, {&q2, &q0}};
        for (const auto& edge : fan) {
          const ZtVector& u = *edge[0];
          const ZtVector& v = *edge[1];
          if (FarApart(u, v) && FarApart(v, z) && FarApart(z, u)) mTriangles[added++].Init(u, v, z);
        }
      }
    }
  }
  mTriangles.ReSize(added);
}

ZtVector ZtGamut::BorderPoint(const ZtVector& point, const ZtVector& direction) {
  if (point.GetType() != direction.GetType()) ZT_THROW(ZtErr::WrongDataType);
  const unsigned long hullType = HullType();
  const ZtVector c = ZtColorConversion(hullType, point);
  // A conversion need not be linear, so the direction is converted as the difference of two
  // converted points.
  const ZtVector d = ZtColorConversion(hullType, point + direction) - c;
  // The triangle result stays in the hull type, while the bisection result returns to the type of
  // the point. The callers below convert the answer or pass a point already in the hull type.
  if (mTriangles.GetCount() > 4) return BorderPointTriangle(c, d);
  return ZtColorConversion(point.GetType(), BorderPointBisection(c, d));
}

ZtVector ZtGamut::BorderPointBisection(const ZtVector& centre, ZtVector d) const {
  CheckNotEmpty();
  const int k = mPoints.Height();
  // A zero direction could not be normalised; it becomes the diagonal with equal channels.
  if (d.LengthSqr() == 0) d.Fill(1);
  d /= d.Length();
  // The far corner of the bounding box in the direction.
  ZtVector corner = mMinimum;
  for (int i = 0; i < k; ++i)
    if (d[i] > 0) corner[i] = mMaximum[i];
  // No point of the bounding box lies farther along d than this corner, so for a centre inside the
  // hull the border is between 0 and tHi.
  double tLo = 0, tHi = (corner - centre) * d / (d * d);

  ZtFindNextSectorPoints search(0.1);
  search.SetSrcPointSet(mPoints);
  search.SetDstPointSet(mPoints);
  ZtGeneralInterpolation interpolation(0.001, 100);
  interpolation.SetErrLimit(0.1);
  interpolation.SetMaxIter(100);
  const int sectors = 1 << k;

  double t = 0;
  for (int step = 0; step < kBisectionSteps; ++step) {
    t = (tLo + tHi) / 2;
    const ZtVector x = centre + d * t;
    search.FindInterpolationPoints(x);
    const ZtMatrix found = search.GetSrcPoints();
    // At least as many found points as sectors, 8 for three channels, count as surrounding x. With
    // fewer, x is inside when the interpolation over them has a delta below 0.2.
    bool inside = found.Width() >= sectors;
    if (!inside) {
      interpolation.Init(found, found);
      interpolation.CalcWeights(x);
      inside = interpolation.GetDelta() < 0.2;
    }
    (inside ? tLo : tHi) = t;
  }
  // Ten halvings leave 1/1024 of the first range, about 0.1 for a range of 100.
  return centre + d * t;
}

ZtVector ZtGamut::BorderPointTriangle(const ZtVector& centre, const ZtVector& direction) const {
  ZtVector result = centre;
  // A hit slightly behind the centre still counts.
  double best = -0.000001;
  ZtVector hit;
  for (int i = 0; i < mTriangles.GetCount(); ++i) {
    if (!mTriangles[i].TestLine(centre, direction, &hit)) continue;
    // The farthest hit wins when the line crosses the surface more than once; without a hit the
    // centre itself is the answer. The direction is not normalised, so p grows with its length.
    const double p = (hit - centre) * direction;
    if (p > best) {
      best = p;
      result = hit;
      result.SetType(centre.GetType());
    }
  }
  return result;
}

double ZtGamut::CalcBorderDistance(const ZtVector& colour, const ZtVector& centre, ZtVector* border) {
  const unsigned long hullType = HullType();
  const ZtVector c = ZtColorConversion(hullType, centre.GetDim() < 1 ? GrayLab() : centre);
  const ZtVector x = ZtColorConversion(hullType, colour);
  ZtVector d = x - c;
  d.SetType(c.GetType());
  // Too close to the centre for a dependable direction. Each channel lies between -1 and 1 here,
  // so adding 1 makes them all positive and the direction cannot be zero.
  if (d.LengthSqr() < 1) d += 1.0;
  const ZtVector b = BorderPoint(c, d);
  const double distance = x.Distance(b);
  if (border) *border = b;
  // Positive outside, negative inside: from a centre at L 50, a colour at 70 gives 10 with the
  // border at 60 and -15 with the border at 85.
  return (x - b) * d >= 0 ? distance : -distance;
}

ZtVector ZtGamut::White() const {
  CheckNotEmpty();
  const ZtMatrix xyz = ZtCIEConversionMatrix(ZtSpace::XYZ, mPoints);
  ZtVector reference(3, ZtSpace::XYZ);
  // The largest X, Y and Z may come from different points, so the hull point nearest to this
  // combination is taken as white.
  for (int r = 0; r < 3; ++r) reference[r] = xyz.GetRowVector(r).Max();
  int best = 0;
  double bestDistance = xyz.GetColVector(0).DistanceSqr(reference);
  for (int i = 1; i < xyz.Width(); ++i) {
    const double d = xyz.GetColVector(i).DistanceSqr(reference);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return ZtColorConversion(HullType(), mPoints.GetColVector(best));
}

ZtVector ZtGamut::Black() const {
  CheckNotEmpty();
  const ZtMatrix xyz = ZtCIEConversionMatrix(ZtSpace::XYZ, mPoints);
  int best = 0;
  // The shortest XYZ vector counts as black; ties keep the earlier point.
  double bestLength = xyz.GetColVector(0).LengthSqr();
  for (int i = 1; i < xyz.Width(); ++i) {
    const double l = xyz.GetColVector(i).LengthSqr();
    if (l < bestLength) {
      bestLength = l;
      best = i;
    }
  }
  return ZtColorConversion(HullType(), mPoints.GetColVector(best));
}

ZtVector ZtGamut::NeutralWhite(unsigned long type) {
  ZtVector p = mAverage;
  // p becomes (L, 0, 0) and serves as its own direction along the neutral axis; NeutralBlack
  // negates it to go the other way.
  p[1] = p[2] = 0;
  return ZtColorConversion(type, BorderPoint(p, p));
}

ZtVector ZtGamut::NeutralBlack(unsigned long type) {
  ZtVector p = mAverage;
  p[1] = p[2] = 0;
  return ZtColorConversion(type, BorderPoint(p, -p));
}

ZtVector ZtGamut::GetMaxColor(const ZtVector& colour) const {
  if (mMaxPoints.Width() < 1) ZT_THROW(ZtErr::IndexError);
  const unsigned long type = colour.GetType();
  const unsigned long cartesian = CartesianOf(type);
  const unsigned long polar = PolarOf(type);
  const double hue = ZtColorConversion(polar, colour)[2];

  int a = -1, b = -1;
  double deltaA = -1000, deltaB = 1000;
  for (int i = 0; i < mMaxPoints.Width(); ++i) {
    const ZtVector point = mMaxPoints.GetColVector(i);
    double delta = hue - ZtColorConversion(polar, point)[2];
    // Brings the difference into -180 to 180: hue 10 against a point at 350 gives -340 and then
    // 20. A becomes the nearest point with a larger hue, B the nearest with a smaller one.
    if (delta < -180) delta += 360;
    if (delta > 180) delta -= 360;
    if (delta == 0) return ZtColorConversion(type, point);
    if (delta < 0 && delta > deltaA) {
      deltaA = delta;
      a = i;
    } else if (delta > 0 && delta < deltaB) {
      deltaB = delta;
      b = i;
    }
  }
  // With every maximum point on one side, the nearest one stands alone.
  if (a < 0) a = b;
  if (b < 0) b = a;
  const ZtVector pa = ZtColorConversion(cartesian, mMaxPoints.GetColVector(a));
  const ZtVector pb = ZtColorConversion(cartesian, mMaxPoints.GetColVector(b));
  const ZtVector c = ZtColorConversion(cartesian, colour);

  double f = 0;
  try {
    ZtMatrix m(2, 2);
    m(0, 0) = pa[1];
    m(0, 1) = pb[1];
    m(1, 0) = pa[2];
    m(1, 1) = pb[2];
    ZtVector rhs(2, 0, c[1], c[2]);
    // Solves c = s * A + t * B in the chroma plane; t / (s + t) is where the ray of the hue cuts
    // the chord. A (0, 50), B (50, 0) and c (10, 10) give s = t = 0.2, so f is 0.5 and the answer
    // has (25, 25).
    const ZtVector st = m.Inv(true) * rhs;
    const double sum = st[0] + st[1];
    f = sum == 0 ? 0 : st[1] / sum;
  } catch (const ZtError&) {
    // Parallel chords: the share of the hue difference to A.
    const double span = std::fabs(deltaA) + deltaB;
    f = span > 0 ? std::fabs(deltaA) / span : 0;
  }
  f = std::clamp(f, 0.0, 1.0);
  return ZtColorConversion(type, pa + (pb - pa) * f);
}

ZtVector ZtGamut::MaxChroma(unsigned long type) const {
  CheckNotEmpty();
  const ZtMatrix points = ZtColorConversionMatrix(CartesianOf(type), mPoints);
  int best = 0;
  double bestChroma = -1;
  for (int i = 0; i < points.Width(); ++i) {
    const double c = points(1, i) * points(1, i) + points(2, i) * points(2, i);
    if (c > bestChroma) {
      bestChroma = c;
      best = i;
    }
  }
  return ZtColorConversion(type, points.GetColVector(best));
}

double ZtGamut::ChromaIndex(unsigned long type) const {
  double quadrant[4] = {0, 0, 0, 0};
  if (mPoints.Width() > 0) {
    const ZtMatrix points = ZtColorConversionMatrix(CartesianOf(type), mPoints);
    for (int i = 0; i < points.Width(); ++i) {
      const double a = points(1, i), b = points(2, i);
      // The signs pick the quadrant: (-10, -5) goes to 3. A quadrant without points counts as 0 in
      // the mean of four.
      const int q = (a < 0 ? 1 : 0) + (b < 0 ? 2 : 0);
      quadrant[q] = std::max(quadrant[q], std::sqrt(a * a + b * b));
    }
  }
  return (quadrant[0] + quadrant[1] + quadrant[2] + quadrant[3]) / 4;
}

ZtMatrix ZtGamut::CalcPoints(double L) {
  const unsigned long cartesian = CartesianOf(HullType());
  const ZtVector white = ZtColorConversion(cartesian, White());
  const ZtVector black = ZtColorConversion(cartesian, Black());
  if (!(black[0] < L && L < white[0])) return ZtMatrix(0, 0, cartesian);
  const ZtVector centre = OnNeutralLine(L, black, white);
  ZtMatrix result(3, kCrossSectionPoints, cartesian);
  for (int i = 0; i < kCrossSectionPoints; ++i) {
    // The rays are 11.25 degrees apart and start at the same point of the neutral line.
    const ZtVector d = HueDirection(cartesian, L, i * (360.0 / kCrossSectionPoints));
    result.SetColVector(i, ZtColorConversion(cartesian, BorderPoint(centre, d)));
  }
  return result;
}

double ZtGamut::SquaredBorderChroma(double L, double hue, const ZtVector& black, const ZtVector& white) {
  if (!(black[0] < L && L < white[0])) return 0;
  const ZtVector centre = OnNeutralLine(L, black, white);
  const ZtVector b = ZtColorConversion(ZtSpace::Lab, BorderPoint(centre, HueDirection(ZtSpace::Lab, L, hue)));
  // Left squared, since the sector areas in GamutVolume need the squared radius.
  return b[1] * b[1] + b[2] * b[2];
}

double ZtGamut::GamutVolume(ZtGamut* other, double* otherVolume, double* intersection, double* unionVolume) {
  double sums[4] = {0, 0, 0, 0};  // this, other, intersection, union
  const ZtVector white = ZtColorConversion(ZtSpace::Lab, White());
  const ZtVector black = ZtColorConversion(ZtSpace::Lab, Black());
  ZtVector otherWhite, otherBlack;
  if (other) {
    otherWhite = ZtColorConversion(ZtSpace::Lab, other->White());
    otherBlack = ZtColorConversion(ZtSpace::Lab, other->Black());
  }
  for (int j = 1; j < 2 * kSlices; j += 2) {
    // The slice centres are 2.5, 7.5 and so on up to 102.5.
    const double L = 100.0 * j / 40.0;
    for (int i = 0; i < kHueSectors; ++i) {
      const double hue = 22.5 * i;
      const double r1 = SquaredBorderChroma(L, hue, black, white);
      // Without another gamut r2 is 0, so the intersection stays 0 and the union equals this
      // volume.
      const double r2 = other ? other->SquaredBorderChroma(L, hue, otherBlack, otherWhite) : 0.0;
      sums[0] += r1;
      sums[1] += r2;
      sums[2] += std::min(r1, r2);
      sums[3] += std::max(r1, r2);
    }
  }
  // A sector of squared radius r^2 covers r^2 / 2 times its angle; each
  // slice is 5 units thick.
  const double factor = 5.0 * std::numbers::pi / 16.0;
  if (otherVolume) *otherVolume = sums[1] * factor;
  if (intersection) *intersection = sums[2] * factor;
  if (unionVolume) *unionVolume = sums[3] * factor;
  return sums[0] * factor;
}

// Tabulates the destination's border chroma and the ratio of source to destination chroma at 17
// hues from 0 to 2 pi, measured in the given type.
void ZtGamut::CalcChromaCompression(ZtGamut& destination, unsigned long type, ZtVector& chroma,
                                    ZtVector& ratio) {
  if (mMaxPoints.Width() < 1) ZT_THROW(ZtErr::IndexError);
  const ZtVector dstBlack = ZtColorConversion(ZtSpace::Lab, destination.Black());
  const ZtVector dstWhite = ZtColorConversion(ZtSpace::Lab, destination.White());
  const ZtVector srcBlack = ZtColorConversion(ZtSpace::Lab, Black());
  const ZtVector srcWhite = ZtColorConversion(ZtSpace::Lab, White());
  const double dstRange = dstWhite[0] - dstBlack[0];
  if (dstRange == 0) ZT_THROW(ZtErr::ArgErr);

  struct Entry {
    double hue, chroma, ratio;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < mMaxPoints.Width(); ++i) {
    const ZtVector e = ZtColorConversion(ZtSpace::Lab, mMaxPoints.GetColVector(i));
    // Lightness from the source black over the destination's range.
    const double f = 0.1 + 0.8 * (e[0] - srcBlack[0]) / dstRange;
    const ZtVector ps = srcWhite * f + srcBlack * (1 - f);
    const ZtVector pd = dstWhite * f + dstBlack * (1 - f);
    // The same fraction f picks an anchor on both neutral lines; the ray from the source anchor to
    // the point is repeated from the destination anchor to find the border colour to compare with.
    ZtVector direction = e - ps;
    direction.SetType(ZtSpace::Lab);
    const ZtVector border = destination.BorderPoint(pd, direction);
    const ZtVector et = ZtColorConversion(type, e);
    const ZtVector bt = ZtColorConversion(type, border);
    const double cs = et.Length(1, 2), cd = bt.Length(1, 2);
    double hue = std::atan2(et[2], et[1]);
    if (hue < 0) hue += 2 * std::numbers::pi;
    // Adding 1 avoids a division by zero at a border without chroma. Chromas of 59 and 49 give 60
    // / 50 = 1.2; 79 and 49 give 1.6, held at 1.25.
    entries.push_back({hue, cd, std::clamp((1 + cs) / (1 + cd), 0.8, 1.25)});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.hue < b.hue; });
  // Closes the circle and needs the sorted order: the first entry returns one turn later, so hues
  // past the last one can be interpolated.
  entries.push_back({entries[0].hue + 2 * std::numbers::pi, entries[0].chroma, entries[0].ratio});

  const int n = static_cast<int>(entries.size());
  ZtVector hues(n), chromas(n), ratios(n);
  for (int i = 0; i < n; ++i) {
    hues[i] = entries[i].hue;
    chromas[i] = entries[i].chroma;
    ratios[i] = entries[i].ratio;
  }
  chroma = ZtVector(kChromaTableSize);
  ratio = ZtVector(kChromaTableSize);
  for (int k = 0; k < kChromaTableSize; ++k) {
    double x = 2 * std::numbers::pi * k / (kChromaTableSize - 1);
    // Hues before the first entry are looked up one turn later: with a first hue of 0.5, x = 0
    // becomes 6.28, between the last sorted entry and the closing one at 6.78.
    if (x < hues[0]) x += 2 * std::numbers::pi;
    const double position = hues.InterpolateIndex(x);
    chroma[k] = chromas.InterpolateValue(position);
    ratio[k] = ratios.InterpolateValue(position);
  }
}
