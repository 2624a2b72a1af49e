#ifndef ZTCOLOR_ZTSCALECHROMA_H
#define ZTCOLOR_ZTSCALECHROMA_H

#include <cstdint>

#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

// Scales the chroma of colours in a perceptual working space by a factor that
// may depend on hue (a table over the hue circle) and, in modes 1 and 2, on
// how the chroma compares with a reference chroma (also a table over hue):
// weak colours are scaled little, colours at the reference nearly fully. With
// chroma limiting on, an enlarging factor is followed by passes that pull
// the colour back until its Lab a and b stay within 130.
class ZtScaleChroma : public ZtTrafo {
 public:
  // Lab, mode 0, no tables (factor 1, reference chroma 100), limiting on.
  ZtScaleChroma();
  ~ZtScaleChroma() override;

  // The working type.
  unsigned long GetDstType(unsigned long) const override { return static_cast<unsigned long>(mType); }
  // The colour in the working type with its chroma scaled.
  ZtVector Transform(const ZtVector& colour) override;

  // 'HLS ', 'HSV ', 'LCh ', 'LChu', 'Lab ', 'Lcs ' or 'Luv '; any other type
  // raises "ZtWrongDataType" and changes nothing.
  virtual void SetType(unsigned long type);
  // Mode 0, 1 or 2 (checked by CalcFactor) and chroma limiting.
  virtual void SetMode(int mode, bool limitChroma);
  // Factors over the hue circle (value i at hue 360 i / (n - 1)); empty: 1.
  virtual void SetChromaScaling(const ZtVector& factors);
  virtual void SetChromaScaling(double factor);
  // Reference chroma over the hue circle; empty: 100.
  virtual void SetSrcChroma(const ZtVector& chroma);
  virtual void SetSrcChroma(double chroma);
  // The scale factor for a chroma and a hue in degrees; a mode other than 0
  // to 2 raises "ZtArgErr".
  virtual double CalcFactor(double chroma, double hue);

 private:
  void Init();
  // Multiplies the chroma channels of a colour of the working type.
  void ScaleChromaChannels(ZtVector& colour, double factor) const;

  uint64_t mType = 0;
  int mMode = 0;
  ZtVector mChromaScaling;
  ZtVector mSrcChroma;
  bool mLimitChroma = true;
};

#endif
