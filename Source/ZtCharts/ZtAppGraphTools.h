#ifndef ZTCHARTS_ZTAPPGRAPHTOOLS_H
#define ZTCHARTS_ZTAPPGRAPHTOOLS_H

#include "ZtCore/ZtString.h"

class ZtColorLinearization;
class ZtMatrix;
class ZtVector;

// Writers of graph scripts (the language ZtGraphScriptPlayer plays): each
// returns a new script and draws nothing itself.
class ZtAppGraphTools {
 public:
  // The colours (one per column, any colour type) as filled patches in the
  // unit square, laid out as a chart of that strip size; no window, no
  // "clear".
  static ZtString DrawColors(const ZtMatrix& colours, int stripSize);
  // Each channel's curve in percent over a gray grid with range labels and
  // the colour type's name. Fewer than two steps: "ZtArgErr".
  static ZtString DrawLinearizationGraph(ZtColorLinearization& linearization, int steps);
  // A line from (x0, y0) to (x1, y1) with barbs of the given sizes at 45
  // degrees at the start and the end (0: none).
  static ZtString DrawArrow(double x0, double y0, double x1, double y1, double startHead, double endHead);
  // A smooth curve through the pairs (values 0..1, drawn in percent) when
  // there are at least two, and the pairs as points.
  static ZtString DrawCurve(const ZtVector& x, const ZtVector& y, long unused);
  // Black against the mean of C, M and Y of CMYK colours in percent.
  static ZtString DrawKtoCMYGraph(const ZtMatrix& cmyk);
  // The a*b* diagram of hue spokes and saturation rings of the model built
  // from the pairs, with the measured points on them. No model:
  // "ZtPtrInvalid".
  static ZtString DrawSpiderGraph(const ZtMatrix& device, const ZtMatrix& measured);
};

#endif
