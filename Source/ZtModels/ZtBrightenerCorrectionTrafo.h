#ifndef ZTMODELS_ZTBRIGHTENERCORRECTIONTRAFO_H
#define ZTMODELS_ZTBRIGHTENERCORRECTIONTRAFO_H

#include "ZtColor/ZtColors.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"

// Correction of colours measured on paper whose optical brighteners make its
// white bluish: a less blue target white is derived from the paper white, and
// colours are adapted towards it (plain XYZ scaling) with a weight that grows
// with their blueness. With a spectral paper white it also corrects
// reflectance spectra, sample by sample.
class ZtBrightenerCorrectionTrafo : public ZtWhiteXYZTrafo {
  ZT_DECLARE_CAST(ZtBrightenerCorrectionTrafo, ZtWhiteXYZTrafo)

 public:
  // Without a paper white it maps srcWhite to dstWhite; with both D50 it
  // changes nothing.
  explicit ZtBrightenerCorrectionTrafo(const ZtVector& srcWhite = D50XYZ(),
                                       const ZtVector& dstWhite = D50XYZ(),
                                       AdaptationType type = kWrongVonKries);
  ~ZtBrightenerCorrectionTrafo() override;

  // Derives the target white from a paper white (XYZ, any colour that
  // ZtColorConversion handles, or a spectrum) with a strength in 0..1 and
  // adapts from the paper white to it.
  void SetWhitepoint(const ZtVector& white, double strength);

  // 'refl' for reflectance input once a spectral paper white was set; 'XYZ '
  // otherwise.
  unsigned long GetDstType(unsigned long srcType) const override;
  ZtVector Transform(const ZtVector& colour) override;
  // The general per-colour path: spectra stay spectra.
  ZtMatrix TransformMatrix(const ZtMatrix& colours, ZtProgress* progress) override;

  // Empty, or one factor per wavelength (type 'refl').
  const ZtVector& GetCorrection() const { return mCorrection; }

 private:
  ZtVector mCorrection;
};

#endif
