#ifndef ZTCHARTS_ZTGENERATESTRIPS_H
#define ZTCHARTS_ZTGENERATESTRIPS_H

#include "ZtMath/ZtMatrix.h"

// Cuts a chart into measuring strips of equal length, each spanning the whole
// lightness range, and orders every strip so that neighbouring patches differ
// strongly: a strip reader finds the patch borders by the change of colour.
class ZtGenerateStrips {
 public:
  ZtGenerateStrips() = default;
  virtual ~ZtGenerateStrips();

  // Copies the chart; a length below 1 becomes the integer part of the square
  // root of the colour count.
  void SetMatrix(const ZtMatrix& chart, int stripLength);
  ZtMatrix GetMatrix() const { return mChart; }
  int GetStripLength() const { return mStripLength; }

  // Replaces the chart by its strips, strip 0 first. A colour count that is
  // no multiple of the strip length: "ZtArgErr", the chart unchanged.
  virtual void GenerateStrips();
  // One strip in measuring order: its darkest colour last, the others laid
  // out so that neighbours differ strongly. The number has no effect.
  virtual ZtMatrix GenerateOneStrip(const ZtMatrix& strip, int number);

 private:
  ZtMatrix mChart;
  int mStripLength = 0;
};

#endif
