#ifndef ZTGAMUT_ZTINVCOLORTRAFOCIESEPARATION_H
#define ZTGAMUT_ZTINVCOLORTRAFOCIESEPARATION_H

#include "ZtCore/ZtTemplates.h"
#include "ZtGamut/ZtCIESeparation.h"
#include "ZtGamut/ZtParametricInvColorTrafo.h"

class ZtColorSeparationBase;

// The inverse of a device with more than four inks (or four inks without a
// CMYK separation): a CIE separation splits the target into a full ink
// colour, extra inks included, and a search over cyan, magenta and yellow
// starts from that split with black and the extra inks held. With a CMYK
// separation set, a second inverse over cyan, magenta, yellow and black only
// (NewSeparationInvColorTrafo) answers every target whose split needs no
// extra ink, and for the others gives the black and bounds cyan, magenta and
// yellow to at most 10 above its own solution.
//
// Calling order: SetRefTrafo, the search settings, SetSeparation, Setup;
// then Transform per colour. A new forward transform or separation needs a
// new Setup. Transform replaces the reference colour whenever it searches.
class ZtInvColorTrafoCIESeparation : public ZtInvColorTrafoOptimizeCMY {
  ZT_DECLARE_CAST(ZtInvColorTrafoCIESeparation, ZtInvColorTrafoOptimizeCMY)

 public:
  // An extra ink at or above this amount counts as used.
  static constexpr double kExtraInkUsed = 1.0;
  // How far above the CMYK-only solution a bounded search may go.
  static constexpr double kCMYHeadroom = 10.0;

  ZtInvColorTrafoCIESeparation();
  ~ZtInvColorTrafoCIESeparation() override;

  // Without a forward transform: "ZtInvalidTrafo".
  ZtVector Transform(const ZtVector& target) override;
  // The bounds of a running bounded search, then the clip of ZtInvColorTrafo.
  ZtVector ClipColor(const ZtVector& colour) const override;

  // adopt true takes over the caller's reference; takes effect at Setup.
  virtual void SetSeparation(ZtColorSeparationBase* separation, bool adopt);
  // The CMYK-only inverse (with a separation) and the ink split.
  virtual void Setup();

  ZtColorSeparationBase* GetSeparation() const { return mSeparation; }
  ZtTrafo* GetCMYKInverse() const { return mCMYKInverse; }
  const ZtVector& GetMinCMY() const { return mMinCMY; }
  const ZtVector& GetMaxCMY() const { return mMaxCMY; }

  // Whether a split uses some ink beyond the fourth channel.
  static bool UsesExtraInk(const ZtVector& split);

 protected:
  ZtVector mMinCMY;
  ZtVector mMaxCMY;
  ZtCIESeparation mInkSeparation{0};
  ZtSmartPtr<ZtColorSeparationBase> mSeparation;
  ZtSmartPtr<ZtTrafo> mCMYKInverse;
};

#endif
