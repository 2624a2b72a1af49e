#ifndef ZTCOLOR_ZTCOLOR2NORMTRAFO_H
#define ZTCOLOR_ZTCOLOR2NORMTRAFO_H

#include <cstdint>

#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtMath/ZtVector.h"

class ZtTrafoList;

// Maps a colour of one type onto the normalised type of the same channel
// count (every channel 0 to 1 over the type's plain value range), keeping the
// ranges so that a chain scales many colours without looking them up again.
// Values outside the range map outside 0..1; nothing is clipped.
class ZtColor2NormTrafo : public ZtColorTypeTrafo {
 public:
  explicit ZtColor2NormTrafo(unsigned long colourType);
  ~ZtColor2NormTrafo() override;

  unsigned long GetSrcType() const override { return static_cast<unsigned long>(mColorType); }
  // The argument is not used.
  unsigned long GetDstType(unsigned long) const override { return static_cast<unsigned long>(mNormType); }
  // (v_i - min_i) / range_i for every value; more values than the type has
  // channels: "ZtIndexError".
  ZtVector Transform(const ZtVector& colour) override;
  // Property 1 is "1": every channel is mapped on its own.
  void InitProperties() override;

  // A type without a normalised counterpart (the spectral types) throws
  // "ZtDimMismatch" and leaves the transform as it was. Type 0 keeps empty
  // ranges.
  void SetColorType(unsigned long colourType);

 protected:
  const ZtVector& MinValues() const { return mMinValues; }
  const ZtVector& Ranges() const { return mRanges; }

 private:
  uint64_t mColorType = 0;
  uint64_t mNormType = 0;
  ZtVector mMinValues;
  ZtVector mRanges;
};

// The way back: normalised values spread over the colour type's ranges.
class ZtNorm2ColorTrafo : public ZtColor2NormTrafo {
 public:
  explicit ZtNorm2ColorTrafo(unsigned long colourType) : ZtColor2NormTrafo(colourType) {}
  ~ZtNorm2ColorTrafo() override;

  unsigned long GetSrcType() const override { return ZtColor2NormTrafo::GetDstType(0); }
  unsigned long GetDstType(unsigned long) const override { return ZtColor2NormTrafo::GetSrcType(); }
  // min_i + v_i * range_i for every value, typed with the colour type.
  ZtVector Transform(const ZtVector& colour) override;
};

// Puts the chain between normalised values: a ZtNorm2ColorTrafo in front when
// its source is a CIE, device or other colour type, a ZtColor2NormTrafo
// behind when its destination is one (the chain adopts both). Normalised and
// untyped ends stay as they are.
void ZtColor2NormTrafoList(ZtTrafoList& list);

#endif
