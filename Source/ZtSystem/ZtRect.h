#ifndef ZTSYSTEM_ZTRECT_H
#define ZTSYSTEM_ZTRECT_H

#include <cstdint>

// Integer display geometry in pixels: a point and an axis-aligned rectangle.
// Plain values; nothing reorders the edges of a rectangle.
class ZtPoint {
 public:
  ZtPoint() = default;
  ZtPoint(int x, int y) : mX(x), mY(y) {}

  int X() const { return mX; }
  int Y() const { return mY; }

  friend bool operator==(const ZtPoint& a, const ZtPoint& b) { return a.mX == b.mX && a.mY == b.mY; }

 private:
  int32_t mX = 0;
  int32_t mY = 0;
};

class ZtRect {
 public:
  ZtRect() = default;
  ZtRect(int left, int top, int right, int bottom) : mLeft(left), mTop(top), mRight(right), mBottom(bottom) {}

  int Left() const { return mLeft; }
  int Top() const { return mTop; }
  int Right() const { return mRight; }
  int Bottom() const { return mBottom; }
  // Signed spans without +1: negative when the edges are reversed.
  int Width() const { return mRight - mLeft; }
  int Height() const { return mBottom - mTop; }

  // True when p lies between both pairs of edges, edges included and taken
  // in either order.
  bool HasPoint(const ZtPoint& p) const;

  friend bool operator==(const ZtRect& a, const ZtRect& b) {
    return a.mLeft == b.mLeft && a.mTop == b.mTop && a.mRight == b.mRight && a.mBottom == b.mBottom;
  }

 private:
  int32_t mLeft = 0;
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mBottom = 0;
};

#endif
