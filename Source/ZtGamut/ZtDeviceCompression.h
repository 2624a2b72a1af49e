#ifndef ZTGAMUT_ZTDEVICECOMPRESSION_H
#define ZTGAMUT_ZTDEVICECOMPRESSION_H

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtCore/ZtTemplates.h"

// Makes a device transform defined beyond its value range: the input is
// clipped into range, transformed, and the clipped-off part extrapolated.
// Methods: 0 point reflection, 1 clip only, 2 per-channel reflection, 3 the
// overshoot of a CMY → CMYK separation shared between black and the colour
// inks, 4 per-channel secant from the middle, 5 radial from the gray centre.
class ZtExtrapolationTrafo : public ZtColorTypeTrafo {
 public:
  ZtExtrapolationTrafo();
  ~ZtExtrapolationTrafo() override;

  virtual void SetTrafo(ZtTrafo* trafo, bool adopt);
  // Stored unchanged; Transform refuses methods outside 0 to 5.
  virtual void SetMethod(int method) { mMethod = method; }

  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long srcType) const override;
  // Without a transform: "ZtArgErr"; a method outside 0 to 5: "ZtUndefProc";
  // method 3 with a non-CMY colour or a result of three channels or fewer:
  // "ZtWrongDataType".
  ZtVector Transform(const ZtVector& v) override;

 private:
  ZtVector Reflect(const ZtVector& v, const ZtVector& clipped);
  ZtVector ReflectChannels(const ZtVector& v, const ZtVector& clipped);
  ZtVector SeparationOvershoot(const ZtVector& v, const ZtVector& clipped);
  ZtVector SecantFromMiddle(const ZtVector& v, const ZtVector& clipped);
  ZtVector RadialFromGray(const ZtVector& v);

  int mMethod = 0;
  ZtSmartPtr<ZtTrafo> mTrafo;
};

// Converts to the destination type and compresses the result towards the
// middle of its range by an amount (a negative amount expands). Mode 1 keeps
// the darkest (RGB) or lightest ink share, mode 2 pulls C, M, Y (or R, G, B)
// towards their mean; CIE results are compressed in normalised form.
class ZtColorCompressionTrafo : public ZtColorTrafo {
 public:
  ZtColorCompressionTrafo(unsigned long srcType, unsigned long dstType);
  ~ZtColorCompressionTrafo() override;

  void Init(double amount, int mode);
  ZtVector Transform(const ZtVector& v) override;

 private:
  double mAmount = 0;
  int mMode = 0;
};

// Converts to the destination type and maps each channel's full range
// linearly onto the sub-range given by low and high as fractions of it.
class ZtChannelCompressionTrafo : public ZtColorTrafo {
 public:
  ZtChannelCompressionTrafo(unsigned long srcType, unsigned long dstType);
  ~ZtChannelCompressionTrafo() override;

  void Init(const ZtVector& low, const ZtVector& high);
  ZtVector Transform(const ZtVector& v) override;

 private:
  ZtVector mMin;
  ZtVector mMax;
  ZtVector mLow;
  ZtVector mHigh;
};

#endif
