#ifndef ZTGAMUT_ZTINVCOLORTRAFOEX_H
#define ZTGAMUT_ZTINVCOLORTRAFOEX_H

#include "ZtGamut/ZtFindNextColorTrafo.h"
#include "ZtGamut/ZtInvColorTrafo.h"

// The inverse colour search started from the nearest sampled colour:
// CalcStartPointGrid samples the forward transform once on a regular device
// grid and once on the surface of the device cube, and every search without
// a start colour begins at the nearest grid colour with a first step of
// three quarters of a grid cell. A start on the device boundary is weighed
// against the surface samples, which are ranked by the colour difference
// itself. The search uses the step chosen for its own start, so a colour's
// result does not depend on the colour transformed before it.
//
// Calling order: SetRefTrafo (discards the grids), the settings of
// ZtInvColorTrafo, CalcStartPointGrid, then Transform per colour.
class ZtInvColorTrafoEx : public ZtInvColorTrafo {
  ZT_DECLARE_CAST(ZtInvColorTrafoEx, ZtInvColorTrafo)

 public:
  ZtInvColorTrafoEx();
  ~ZtInvColorTrafoEx() override;

  void SetRefTrafo(ZtTrafo* trafo, bool adopt) override;
  ZtVector CalcStartColor() override;
  // The full grid by the selector, the surface grid coarse; the maximum
  // step becomes the full grid's spacing.
  virtual void CalcStartPointGrid(int gridSelector);

  const ZtFindNextColorTrafo& GetGridSearch() const { return mGridSearch; }
  const ZtFindNextColorOnSurfaceTrafo& GetSurfaceSearch() const { return mSurfaceSearch; }
  double GetGridSpacing() const { return mGridSpacing; }
  double GetSurfaceGridSpacing() const { return mSurfaceGridSpacing; }

 private:
  // The spacing of a grid of that size over channel 0's range; 0 for grids
  // of two points or fewer.
  double SpacingOf(int gridSize) const;
  // Whether a device colour has a channel at channel 0's minimum or maximum.
  static bool OnDeviceBoundary(const ZtVector& device);

  ZtFindNextColorTrafo mGridSearch;
  ZtFindNextColorOnSurfaceTrafo mSurfaceSearch;
  double mGridSpacing = 0.0;
  double mSurfaceGridSpacing = 0.0;
};

#endif
