#ifndef ZTICC_ZTICCPROFILEPRTR_H
#define ZTICC_ZTICCPROFILEPRTR_H

#include "ZtColor/ZtColorDifference.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtICC/ZtICCProfile.h"

class ZtColorSeparationBase;
class ZtMatrix;
class ZtProgress;
class ZtRGBXYZCurveTrafo;
class ZtTrafo;
class ZtVector;

// The ICC output profile of a printing device, built from a device-to-PCS
// model: A2B0..A2B2 sample the model (through a PCS-side compression for
// the perceptual and saturation intents), B2A0..B2A2 invert it numerically
// (CMYK black following a separation), plus 'wtpt', 'bkpt', 'gamt' and
// 'kTRC'. The relative B2A1 of 3-channel devices and of separated CMYK is
// built with extrapolation beyond the device range.
//
// Every table operation does nothing for a null transform or a grid below
// 2; each tag written replaces one of the same signature. Later tables read
// what earlier ones wrote (the compression reads 'wtpt' and 'bkpt', the gamut
// method reads A2B1, 'gamt' reads A2B1 and B2A1), so CalcLUTs keeps its
// order. Transforms passed in stay the caller's.
class ZtICCProfilePrtr : public ZtICCProfile {
  ZT_DECLARE_CAST(ZtICCProfilePrtr, ZtICCProfile)

 public:
  // The compression method that maps onto the gamut of a reference device.
  enum { kGamutCompression = 13 };

  // Class 'prtr', data 'CMYK', PCS 'Lab '.
  ZtICCProfilePrtr();
  ~ZtICCProfilePrtr() override;

  void SetWhite(const ZtVector& white);
  void SetBlack(const ZtVector& black);
  // A negative value keeps the stored formula of that intent.
  void SetColorDifference(eZtColorDifference perceptual, eZtColorDifference colorimetric,
                          eZtColorDifference saturation);
  // The perceptual and saturation compression: two methods (codes of
  // ZtXYZTrafoBase::New, 13 onto the reference device's gamut) with their
  // chroma factors, mixed by weight (0 the first only, 1 the second only).
  // The old reference is released ("ZtPtrInvalid", nothing changed, when its
  // count already fell below 1); adopt takes over the caller's reference.
  void SetPerceptualCompression(int firstMethod, double firstFactor, int secondMethod, double secondFactor,
                                double weight, ZtTrafo* reference, bool adopt);

  int GetFirstMethod() const { return mFirstMethod; }
  int GetSecondMethod() const { return mSecondMethod; }
  double GetWeight() const { return mWeight; }
  ZtTrafo* GetReference() const { return mReference; }
  eZtColorDifference GetPerceptualDifference() const { return mPerceptualDifference; }
  eZtColorDifference GetColorimetricDifference() const { return mColorimetricDifference; }
  eZtColorDifference GetSaturationDifference() const { return mSaturationDifference; }

  // Every tag from a device-to-PCS model; a model of more than 4 channels
  // is sampled into a ZtFastInkTrafo first. CMYK without a separation is
  // written as '4CLR'.
  void CalcLUTs(ZtTrafo* model, ZtColorSeparationBase* separation, int gridA2B0, int gridA2B1, int gridA2B2,
                int gridB2A0, int gridB2A1, int gridB2A2, int gamutGrid, bool scaleToGrid,
                ZtProgress* progress);
  // The same from measurements (one colour per column) through a fitted
  // model; the input tables follow the grid when the device values are the
  // CMYK base chart.
  void CalcLUTs(const ZtMatrix& deviceValues, const ZtMatrix& measurements, ZtColorSeparationBase* separation,
                int gridA2B0, int gridA2B1, int gridA2B2, int gridB2A0, int gridB2A1, int gridB2A2,
                int gamutGrid, ZtProgress* progress);
  // The six tables of an RGB device ('RGB ' to 'XYZ ') from its curve model.
  void CalcLUTs(ZtRGBXYZCurveTrafo* rgbModel);

  void CalcA2BTag(ZtTrafo* model, icTagSignature tag, int intent, int grid, bool scaleToGrid,
                  ZtProgress* progress);
  void CalcB2ATag(ZtTrafo* model, icTagSignature tag, int intent, eZtColorDifference difference,
                  ZtColorSeparationBase* separation, int grid, ZtProgress* progress);
  // PCS-to-device tables that reach beyond the device range: the grid holds
  // device values compressed by 16/255 and the output tables expand them.
  void CalcExtrapolationB2AxTag(ZtTrafo* model, icTagSignature tag, ZtTrafo* compression,
                                eZtColorDifference difference, int grid, ZtProgress* progress);
  void CalcSepExtrapolationB2AxTag(ZtTrafo* model, icTagSignature tag, ZtTrafo* compression,
                                   eZtColorDifference difference, ZtColorSeparationBase* separation, int grid,
                                   ZtProgress* progress);
  // The PCS colour of the darkest colour the separation prints (without
  // one: C, M, Y at 100); the black point for 3 channels or fewer.
  ZtVector CalcSeparationBlack(ZtTrafo* model, ZtColorSeparationBase* separation);
  // A new PCS-to-PCS compression of the intent (the caller owns it): the
  // profile's black and white onto the PCS's (toPCS) or back.
  ZtTrafo* GetCompression(int intent, bool toPCS);
  // 'gamt' from the profile's own A2B1 and B2A1.
  void CalcGamutTag(int grid, ZtProgress* progress);
  // 'gamt' from a PCS-to-'GRAY' gamut test: differences up to 5 read 0,
  // from 10 on 1.
  void FillGamutTag(ZtTrafo* gamutTest, int grid, ZtProgress* progress);

 private:
  ZtTrafo* NewMethodChain(int method, double factor, int intent, bool toPCS);
  ZtTrafo* NewGamutChain(int intent, bool toPCS);

  ZtSmartPtr<ZtTrafo> mReference;
  int mFirstMethod = 0;
  int mSecondMethod = 0;
  double mWeight = 0.0;
  double mFirstFactor = 1.0;
  double mSecondFactor = 1.0;
  eZtColorDifference mPerceptualDifference = kZtDeltaPerceptual;
  eZtColorDifference mColorimetricDifference = kZtDeltaColorimetric;
  eZtColorDifference mSaturationDifference = kZtDeltaSaturation;
};

#endif
