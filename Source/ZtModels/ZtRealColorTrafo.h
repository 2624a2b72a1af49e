#ifndef ZTMODELS_ZTREALCOLORTRAFO_H
#define ZTMODELS_ZTREALCOLORTRAFO_H

#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// Decides whether a colour can exist as a surface colour (no negative
// tristimulus value, nowhere brighter than the D50 white, chromaticity inside
// the spectral locus) and moves one that cannot towards neutral in Lab until
// it can. Source and destination type are open: any colour the CIE
// conversions take.
class ZtRealColorTrafo : public ZtColorTypeTrafo {
  ZT_DECLARE_CAST(ZtRealColorTrafo, ZtColorTypeTrafo)

 public:
  ZtRealColorTrafo();

  // (Re)builds the locus polygon from single-band emission spectra.
  void Init();
  // The closed locus in CIE xy: row 0 x, row 1 y, the last column equal to
  // the first, running clockwise around the neutral point.
  const ZtMatrix& GetLocus() const { return mLocus; }

  // Any colour type the CIE conversions turn into XYZ. Points on the locus
  // count as real.
  bool IsRealColor(const ZtVector& colour) const;
  // A real colour comes back unchanged; any other colour moves towards
  // neutral in Lab (lightness towards 20..60) to the first amount, within
  // 1/1024, that tests real, and comes back in its own colour type.
  ZtVector ShrinkToRealColor(const ZtVector& colour) const;
  // The same as ShrinkToRealColor.
  ZtVector Transform(const ZtVector& colour) override;

  // The display-evaluation library's tuning of the shrink step, process-wide
  // and off at start: the lightness always moves towards 50, by half the
  // step. That library switches it on at start.
  static void SetDisplayEvaluationShrink(bool on);
  static bool GetDisplayEvaluationShrink();

 private:
  ZtMatrix mLocus;
};

#endif
