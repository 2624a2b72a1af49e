#ifndef ZTMODELS_ZTFASTINKTRAFO_H
#define ZTMODELS_ZTFASTINKTRAFO_H

#include <cstdint>

#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtList.h"

class ZtMatrix;
class ZtProgress;

// A fast stand-in for a transform from an ink space of many channels (CMYK
// and extra inks) to colour: the transform sampled into small tables (a fine
// CMY table for colours without black and extra inks, a CMYK table, one
// five-channel table per extra ink and a coarse table over all channels),
// blended by the amounts of black and extra inks. Below the black table's
// first grid step a colour is linear between the black-free table and the
// first black plane; a single extra ink uses its own table.
class ZtFastInkTrafo : public ZtColorTypeTrafo {
  ZT_DECLARE_CAST(ZtFastInkTrafo, ZtColorTypeTrafo)

 public:
  ZtFastInkTrafo();
  ~ZtFastInkTrafo() override;

  // The full table's types; 0 while there is none.
  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long srcType) const override;
  // A table the input needs that is missing: "ZtPtrInvalid".
  ZtVector Transform(const ZtVector& colour) override;

  // Fixes the dimension and the grid sizes (0: automatic) that the next Init
  // of that dimension uses: channels n, then the CMY, CMYK, extra-ink and
  // full tables' sizes.
  void InitGridSizes(int n, int cmy, int cmyk, int extra, int full);
  // Samples the tables: full over all channels, the others from their own
  // transforms or, where null, from full with the missing channels at 0.
  // A null full leaves the object empty. The transforms stay the caller's.
  virtual void Init(ZtTrafo* full, ZtTrafo* cmy, ZtTrafo* cmyk, ZtTrafo* ink4, ZtTrafo* ink5, ZtTrafo* ink6,
                    ZtProgress* progress);
  // The transforms made from a chart (colour interpolation models of the
  // whole chart and of its black-free, extra-ink-free and single-extra-ink
  // patches), then sampled. Extra inks beyond the seventh channel are
  // sampled from the whole chart's model.
  virtual void Init(const ZtMatrix& src, const ZtMatrix& dst, ZtProgress* progress);

  int GetDimension() const { return mDim; }
  int GetCMYGridSize() const { return mCMYSize; }
  int GetCMYKGridSize() const { return mCMYKSize; }
  int GetExtraGridSize() const { return mExtraSize; }
  int GetFullGridSize() const { return mFullSize; }

 private:
  ZtVector Table(ZtTrafo* table, const ZtVector& input) const;

  ZtSmartPtr<ZtTrafo> mFull;
  ZtSmartPtr<ZtTrafo> mCMY;
  ZtSmartPtr<ZtTrafo> mCMYK;
  ZtList<ZtSmartPtr<ZtTrafo>> mExtra;
  int32_t mDim = -1;
  int32_t mCMYSize = 17;
  int32_t mCMYKSize = 9;
  int32_t mExtraSize = 5;
  int32_t mFullSize = -1;
};

// Embeds the reduced ink vector of a small table into the full channel set
// while the tables are sampled: channels 0 to 2 (and 3 from mode 3 on)
// copied, input channel 4 written to channel mode (mode above 3).
class FilterMultiColor : public ZtTrafo {
  ZT_DECLARE_CAST(FilterMultiColor, ZtTrafo)

 public:
  FilterMultiColor() = default;
  ~FilterMultiColor() override;

  int GetSrcDim() const override;
  int GetDstDim(int srcDim) const override;
  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long srcType) const override;
  ZtVector Transform(const ZtVector& v) override;

  void SetDim(int n) { mDim = n; }
  void SetMode(int m) { mMode = m; }

 private:
  int32_t mDim = 0;
  int32_t mMode = 0;
};

#endif
