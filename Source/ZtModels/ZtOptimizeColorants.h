#ifndef ZTMODELS_ZTOPTIMIZECOLORANTS_H
#define ZTMODELS_ZTOPTIMIZECOLORANTS_H

#include "ZtMath/ZtErrorFunc.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtRGBXYZBaseTrafo;

// Fits the primaries of a display model to measured colours, keeping the
// model's white and black, by a pattern search on a colour-difference error.
// The parameters are X, Y, Z of red, then of green, then of blue. Used for
// one fit at a time; the model is not owned and must outlive the fit.
class ZtOptimizeColorants : public ZtErrorFunc {
 public:
  ZtOptimizeColorants() = default;
  ~ZtOptimizeColorants() override = default;

  // Mean + 2 x maximum of the DeltaE-76 errors (Lab relative to the stored
  // white) of every sample with the candidate primaries loaded; with more
  // than 3 samples one outlier (above the sum of the next two) is damped to
  // the second largest. errors ends as (mean, 2 x maximum). Without a model:
  // "ZtUndefProc".
  double CalcError(ZtVector& errors, ZtVector& params) const override;

  // Remembers the model, copies the samples and takes the model's white and
  // black (zero with zeroBlack) as the ones every candidate keeps. Sample
  // sets of different sizes: "ZtDimMismatch", nothing changed.
  void SetData(ZtRGBXYZBaseTrafo& model, const ZtMatrix& rgb, const ZtMatrix& xyz, bool zeroBlack);
  // Fits model in place to the pairs (one colour per column, same order);
  // the model keeps its white, and its black unless zeroBlack, which fits
  // with a zero black. Sample sets of different sizes: "ZtDimMismatch" with
  // the model unchanged.
  void OptimizeColorants(ZtRGBXYZBaseTrafo& model, const ZtMatrix& rgb, const ZtMatrix& xyz, bool zeroBlack);

  // The model's primaries as 9 parameters; empty without a model.
  ZtVector TrafoToParam() const;
  // Loads 9 parameters as primaries, then the stored white and black;
  // nothing without a model.
  void ParamToTrafo(const ZtVector& params) const;

 private:
  ZtRGBXYZBaseTrafo* mModel = nullptr;
  ZtMatrix mRGB;
  ZtMatrix mXYZ;
  ZtVector mWhite;
  ZtVector mBlack;
};

// The brightest (largest X + Y + Z) and the darkest (smallest lightness plus
// chroma relative to that white) column, each as stored; ties keep the
// first. No columns: "ZtIndexError".
void FindBlackWhite(const ZtMatrix& colours, ZtVector& black, ZtVector& white);

// Scales each primary so that its real-colour version fits inside the white,
// then raises it, component by component, to what the white still needs of
// it. Each comes back in its own colour type. A white with a zero component:
// "ZtArgErr" with the primaries unchanged.
void AdjustColorants(ZtVector& red, ZtVector& green, ZtVector& blue, const ZtVector& white);

#endif
