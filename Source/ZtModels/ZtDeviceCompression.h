#ifndef ZTMODELS_ZTDEVICECOMPRESSION_H
#define ZTMODELS_ZTDEVICECOMPRESSION_H

#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtCore/ZtTemplates.h"

// Shows the colours of any device on an RGB display with the device's own
// range stretched to the full RGB range: the device black becomes RGB black,
// the brightest colour of a hue full value and the device's most saturated
// colour of that hue full saturation, while near-neutral colours keep their
// chroma. The device transform maps device values to a colour type that
// converts to Lcs.
class ZtDeviceCompression : public ZtColorTypeTrafo {
 public:
  ZtDeviceCompression() = default;
  ZtDeviceCompression(const ZtDeviceCompression&) = delete;
  ZtDeviceCompression& operator=(const ZtDeviceCompression&) = delete;

  unsigned long GetDstType(unsigned long /*srcType*/) const override;
  // Without a device transform: "ZtArgErr".
  ZtVector Transform(const ZtVector& colour) override;

  // The full-value, gray, saturated and black references of a device colour,
  // in its own type. Colours of four or more channels are treated as CMY
  // plus further inks: full value and saturated drop the black ink, gray
  // keeps it.
  virtual void GetRefColors(const ZtVector& colour, ZtVector& fullValue, ZtVector& gray, ZtVector& saturated,
                            ZtVector& black);

  // Under the adopt rule.
  void SetTrafo(ZtTrafo* trafo, bool adopt);
  ZtTrafo* GetTrafo() const { return mTrafo; }

 private:
  ZtSmartPtr<ZtTrafo> mTrafo;
};

#endif
