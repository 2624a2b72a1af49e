#ifndef ZTMODELS_ZTNEUGEBAUERTRAFO_H
#define ZTMODELS_ZTNEUGEBAUERTRAFO_H

#include <cstdint>

#include "ZtCurves/ZtHyperSquareTrafo.h"
#include "ZtMath/ZtMatrix.h"

class ZtProgress;

// A device transform reduced to its 2^n device-cube corners (every ink off
// or full: the Neugebauer primaries); any colour is then predicted by
// multilinear interpolation between the sampled corners. Dimensions and the
// destination type stay the hypercube base's; the source type is the
// sampled transform's.
class ZtNeugebauerTrafo : public ZtHyperSquareTrafo {
  ZT_DECLARE_CAST(ZtNeugebauerTrafo, ZtHyperSquareTrafo)

 public:
  ZtNeugebauerTrafo();
  ~ZtNeugebauerTrafo() override;

  // Samples device at its corners, corner i at the base-2 digits of i (last
  // channel least significant) scaled into the source type's ranges. No
  // reference to device is kept.
  void Init(ZtTrafo& device);

  ZtVector GetVector(int corner) const override;
  unsigned long GetSrcType() const override { return static_cast<unsigned long>(mSrcType); }
  // The colour normalised by its own type's ranges, then interpolated.
  ZtVector Transform(const ZtVector& colour) override;

  const ZtMatrix& GetCorners() const { return mCorners; }

 private:
  uint64_t mSrcType = 0;
  ZtMatrix mCorners;
};

// A device model fitted from measurements (one colour per column, column i
// of device belonging to column i of measured): the device type, for inks a
// linearization, a least-squares fit into Lab and the conversion to the
// measurements' type (CIE measurements end in Lab). With noCorrection 0 the
// chain is wrapped in a grid correction that reproduces the measurements.
// The caller owns the result (released with Delete); progress may be null.
// Errors of the fits and interpolations pass through and leak nothing.
ZtTrafo* CalcModelAndCorrection(const ZtMatrix& device, const ZtMatrix& measured, ZtProgress* progress,
                                int noCorrection);

#endif
