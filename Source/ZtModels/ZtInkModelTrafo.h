#ifndef ZTMODELS_ZTINKMODELTRAFO_H
#define ZTMODELS_ZTINKMODELTRAFO_H

#include "ZtColor/ZtColorTrafo.h"
#include "ZtModels/ZtMixInkTrafo.h"

class ZtMatrix;

// Ink amounts to colour from a measured chart: the measured colours of every
// overprint combination of the inks (all inks first, the single last ink
// last) mixed subtractively over the measured paper, each with its coverage
// when the inks overlap as much as possible.
class ZtInkModelTrafo : public ZtColorTrafo {
  ZT_DECLARE_CAST(ZtInkModelTrafo, ZtColorTrafo)

 public:
  ZtInkModelTrafo();
  ~ZtInkModelTrafo() override;

  unsigned long GetSrcType() const override { return mSrcType; }
  unsigned long GetDstType(unsigned long type) const override { return mMixer.GetDstType(type); }
  // Before a successful Init: "ZtArgErr".
  ZtVector Transform(const ZtVector& amounts) override;

  // A device matrix of another than an ink type, or a chart without a patch
  // within 1 of some overprint combination: "ZtArgErr", the transform left
  // as it was.
  virtual void Init(const ZtMatrix& device, const ZtMatrix& measured);

  // The coverages of the overprints, in the order of the mixer's inks, for
  // amounts normalised to 0..1.
  static ZtVector Coverages(const ZtVector& normalised);
  const ZtSubstractiveInkTrafo& GetMixer() const { return mMixer; }

 private:
  unsigned long mSrcType = 0;
  ZtSubstractiveInkTrafo mMixer;
};

#endif
