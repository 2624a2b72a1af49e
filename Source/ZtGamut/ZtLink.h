#ifndef ZTGAMUT_ZTLINK_H
#define ZTGAMUT_ZTLINK_H

class ZtTrafo;
class ZtTrafoList;

// The grid-size rules that every producer of sampled tables shares, and the
// split of a transform chain into input curves, grid core and output curves.
//
// A grid selector is a grid size (any positive value, taken as it is) or a
// quality level: -1 coarse, 0 standard, -2 fine. Anything below -2 is
// "ZtArgErr".
class ZtLink {
 public:
  // Grid points per input channel for a table with that many input channels.
  static int GetGridSize(int channels, int selector);
  // The smallest supported size (2 or 2^k + 1, k = 1..6) at or above wanted;
  // wanted itself when it is 0 or less.
  static int BestGridSize(int wanted);
  // 2^order + 1 for an order above 0, the order itself otherwise. A size that
  // does not fit an int: "ZtArgErr".
  static int GridOrder2GridSize(int order);

  // Empties the three lists and fills them so that inCurves, core and
  // outCurves in a row convert like trafo: leading channel-wise members
  // (whose own table grid, property 2, fits the new grid) become inCurves,
  // trailing channel-wise members outCurves, the rest the core; colour-type
  // adapters join each list so that inCurves maps S to S, core S to D and
  // outCurves D to D. For ink sources without leading table curves a grid
  // placement pair (ZtDeLinearize4CLUT at the end of inCurves,
  // ZtLinearize4CLUT at the front of core) moves the grid nodes to the ink
  // positions. A selector below -2 is refused before any list changes.
  static void SeparateLinearization(ZtTrafo& trafo, ZtTrafoList& inCurves, ZtTrafoList& core,
                                    ZtTrafoList& outCurves, int gridSelector);
};

#endif
