#ifndef ZTMODELS_ZTCOLORANTS_H
#define ZTMODELS_ZTCOLORANTS_H

#include "ZtMath/ZtVector.h"

// Three display primaries (XYZ) with a scaling from channel intensity to Y.
// Starts with the library's fixed RGB primaries and a scaling of (1, 1, 1).
class ZtColorants {
 public:
  ZtColorants();
  virtual ~ZtColorants();

  // Takes the chromaticities of the new primaries and keeps the stored
  // luminances.
  virtual void SetPhosphors(const ZtVector& red, const ZtVector& green, const ZtVector& blue);
  // Rescales the primaries so that they add up to white.
  virtual void NormalizePhosphors(const ZtVector& white);
  // Primary c gets the luminance intensity[c] x scaling[c].
  virtual void SetPhosphorIntensity(const ZtVector& intensity);
  // A vector of another dimension than 3 throws "ZtDimMismatch" and changes
  // nothing.
  virtual void SetIntensity2YScaling(const ZtVector& scaling);
  // Any colour type that converts to XYZ.
  virtual void SetColorants(const ZtVector& red, const ZtVector& green, const ZtVector& blue);
  virtual void GetColorants(ZtVector& red, ZtVector& green, ZtVector& blue) const;

  ZtVector GetIntensity2YScaling() const { return mScaling; }

 private:
  ZtVector mRed;
  ZtVector mGreen;
  ZtVector mBlue;
  ZtVector mScaling;
};

#endif
