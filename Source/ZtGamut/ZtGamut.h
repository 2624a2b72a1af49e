#ifndef ZTGAMUT_ZTGAMUT_H
#define ZTGAMUT_ZTGAMUT_H

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtObject.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTriangle.h"
#include "ZtMath/ZtVector.h"

class ZtTrafo;

// The colour gamut of a device as a hull in a cartesian colour space (Lab in
// the usual case): the image of the surface of a transform's input space,
// sampled on a grid and triangulated, or a plain set of colours. Channel 0 of
// a hull colour is its lightness, channels 1 and 2 its chromatic axes.
//
// The hull's colour type is that of its gamut points. With more than four
// triangles the border is found on the triangles, otherwise by bisection on
// the point set. Answers Cast and GetTypeName as ZtObject.
class ZtGamut : public ZtObject {
 public:
  ZtGamut();
  explicit ZtGamut(const ZtMatrix& points);
  ~ZtGamut() override;

  // Replaces the points and their properties; triangles and maximum points
  // stay. An empty matrix: "ZtIndexError", nothing changed.
  void SetGamutPoints(const ZtMatrix& points);
  ZtMatrix GetGamutPoints() const { return mPoints; }
  // The most chromatic point for each hue direction, in hue order.
  ZtMatrix GetMaxPoints() const { return mMaxPoints; }
  const ZtArray<ZtTriangle>& GetTriangles() const { return mTriangles; }
  const ZtVector& GetMinimum() const { return mMinimum; }
  const ZtVector& GetMaximum() const { return mMaximum; }
  const ZtVector& GetAverage() const { return mAverage; }
  const ZtVector& GetMedian() const { return mMedian; }

  // Triangles, gamut points, properties and maximum points of a device
  // transform; grid sizes below 2 take the defaults (21 samples, 5 grid
  // lines). Without a transform only the points are emptied.
  void CalcGamutPoints(ZtTrafo* trafo, int gridSize);
  // The triangulated surface; grid sizes up to 2 mean 5 grid lines.
  void CalcTriangles(ZtTrafo* trafo, int gridSize);
  // Per channel minimum, maximum, mean and median of the points; none:
  // "ZtIndexError".
  void CalcProperties();

  // The border on the ray from point along direction (both of one colour
  // type, else "ZtWrongDataType"), in point's type.
  ZtVector BorderPoint(const ZtVector& point, const ZtVector& direction);
  // The farthest crossing of the line with the triangles (hull type); the
  // centre when none is hit.
  ZtVector BorderPointTriangle(const ZtVector& centre, const ZtVector& direction) const;
  // Signed distance of colour from the border on the ray from centre:
  // positive on or beyond it. An empty centre is Lab (50, 0, 0).
  double CalcBorderDistance(const ZtVector& colour, const ZtVector& centre, ZtVector* border);

  // The points nearest the per-channel XYZ maximum and nearest XYZ zero, in
  // the hull type; an empty hull: "ZtIndexError".
  ZtVector White() const;
  ZtVector Black() const;
  // The ends of the neutral axis through the mean lightness, in type.
  ZtVector NeutralWhite(unsigned long type);
  ZtVector NeutralBlack(unsigned long type);
  // The most chromatic hull colour at the colour's hue (between the two
  // neighbouring maximum points), in the colour's type.
  ZtVector GetMaxColor(const ZtVector& colour) const;
  // The point of largest chroma, in type; an empty hull: "ZtIndexError".
  ZtVector MaxChroma(unsigned long type) const;
  // The mean of the largest chroma of the four a/b quadrants.
  double ChromaIndex(unsigned long type) const;
  // 32 border points of the cross-section at lightness L; empty unless L
  // lies strictly between the black's and the white's lightness.
  ZtMatrix CalcPoints(double L);
  // This hull's volume by lightness slices and hue sectors; with a second
  // hull its volume, the intersection and the union as well (outputs may be
  // null).
  double GamutVolume(ZtGamut* other, double* otherVolume, double* intersection, double* unionVolume);
  // Per-hue destination chroma and chroma ratio (17 values each, hue 0 to
  // 360) of this hull's maximum points against the destination hull. A
  // destination whose black and white share one lightness: "ZtArgErr".
  void CalcChromaCompression(ZtGamut& destination, unsigned long type, ZtVector& chroma, ZtVector& ratio);

 private:
  unsigned long HullType() const { return mPoints.GetType(); }
  void CheckNotEmpty() const;
  void CalcMaxPoints(unsigned long polarType);
  // Whether X counts as inside the point set for the bisection.
  ZtVector BorderPointBisection(const ZtVector& centre, ZtVector direction) const;
  // The border of the horizontal cut at L along a hue, in Lab: its squared
  // chroma; 0 outside the hull's lightness range.
  double SquaredBorderChroma(double L, double hue, const ZtVector& black, const ZtVector& white);

  ZtMatrix mPoints;
  ZtMatrix mMaxPoints;
  ZtVector mMinimum;
  ZtVector mMaximum;
  ZtVector mAverage;
  ZtVector mMedian;
  ZtArray<ZtTriangle> mTriangles;
};

#endif
