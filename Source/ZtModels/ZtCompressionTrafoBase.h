#ifndef ZTMODELS_ZTCOMPRESSIONTRAFOBASE_H
#define ZTMODELS_ZTCOMPRESSIONTRAFOBASE_H

#include "ZtCurves/ZtSmoothCurve.h"
#include "ZtCurves/ZtSymmetricCurve.h"
#include "ZtModels/ZtChannelScale.h"
#include "ZtModels/ZtXYZTrafoBase.h"

// Base of the renderings that compress the dynamic range of a source medium
// (its black and white) into that of a destination medium. With option bit 0
// (neutral-black mode) they work between the neutral blacks and move the real
// blacks onto and off them with the soft black shift. Results are not
// clipped. Every compression maps three raw XYZ values in place (MapXYZ), so
// Transform and TransformMatrix share one arithmetic.
class ZtCompressionTrafoBase : public ZtXYZTrafoBase {
  ZT_DECLARE_CAST(ZtCompressionTrafoBase, ZtXYZTrafoBase)

 public:
  // Zero blacks and D50 whites; dirty.
  explicit ZtCompressionTrafoBase(long options);

  // The neutral blacks and the black shifts of neutral-black mode.
  void Setup() override;
  // Any colour that ZtCIEConversion turns into XYZ; the result is XYZ.
  ZtVector Transform(const ZtVector& colour) override;
  // Plain XYZ columns are mapped on raw values; other colours take the
  // general path.
  ZtMatrix TransformMatrix(const ZtMatrix& colours, ZtProgress* progress) override;

 protected:
  virtual void MapXYZ(double* xyz) const = 0;
  bool NeutralBlackMode() const { return (GetOptions() & 1) != 0; }
  // The source black moved onto the neutral source black, and the neutral
  // destination black onto the destination black.
  void ToNeutralBlack(double* xyz) const { mToNeutral.Apply(xyz); }
  void FromNeutralBlack(double* xyz) const { mFromNeutral.Apply(xyz); }

 private:
  ZtBlackShift mToNeutral;
  ZtBlackShift mFromNeutral;
};

// Leaves mid tones alone and shifts, per XYZ channel, only colours near the
// source black (black switch) and/or near the source white (white switch)
// by the difference of the blacks or whites: in full at the black and fading
// out at a tenth of the range; from nothing at 0.6 of the range to the full
// white difference at the white, growing beyond it.
class ZtMinCompressionTrafo : public ZtCompressionTrafoBase {
  ZT_DECLARE_CAST(ZtMinCompressionTrafo, ZtCompressionTrafoBase)

 public:
  ZtMinCompressionTrafo(long options, bool black, bool white);

  void Setup() override;
  bool GetBlackSwitch() const { return mBlack; }
  bool GetWhiteSwitch() const { return mWhite; }

 protected:
  void MapXYZ(double* xyz) const override;

 private:
  bool mBlack;
  bool mWhite;
  // The black the shifts start from and the one they go to: neutral in
  // neutral-black mode with the black switch on, else the real ones.
  double mFrom[3] = {0, 0, 0};
  double mTo[3] = {0, 0, 0};
};

// Scales the source black, the XYZ sums of black plus white matched, expands
// it by a power that grows with the source black, keeps the range both media
// share on the diagonal and bends only its ends onto each medium's own black
// and white (cubic Beziers), then applies the destination's inverse power.
class ZtAbsCompressionTrafo : public ZtCompressionTrafoBase {
  ZT_DECLARE_CAST(ZtAbsCompressionTrafo, ZtCompressionTrafoBase)

 public:
  // The share of the common range that the black (white) end bends over at
  // least; at most twice that.
  static constexpr double absoluteBlackRange = 1.0 / 12.0;
  static constexpr double absoluteWhiteRange = 0.2;

  explicit ZtAbsCompressionTrafo(long options) : ZtCompressionTrafoBase(options) {}

  void Setup() override;

 protected:
  void MapXYZ(double* xyz) const override;

 private:
  double mSrcPower = 1;
  double mDstPower = 1;
  double mScale = 1;                // of the source, matching black-plus-white sums
  double mBlack[3] = {0, 0, 0};     // scaled source black
  double mWhite[3] = {0, 0, 0};     // scaled source white
  double mDstBlack[3] = {0, 0, 0};  // destination black (neutral in neutral-black mode)
  double mDstWhite[3] = {0, 0, 0};
  double mMiddle[3] = {0, 0, 0};  // middle of the range both media share
  ZtSmoothCurve mBlackEnd[3];
  ZtSmoothCurve mWhiteEnd[3];
  ZtChannelScale mLinear;
};

// Per XYZ channel, maps the source black-to-white range onto the
// destination's along a smooth curve that starts with the ratio of the
// ranges as slope and ends with slope 1; linear outside the source range.
class ZtRelCompressionTrafo : public ZtAbsCompressionTrafo {
  ZT_DECLARE_CAST(ZtRelCompressionTrafo, ZtAbsCompressionTrafo)

 public:
  explicit ZtRelCompressionTrafo(long options) : ZtAbsCompressionTrafo(options) {}

  void Setup() override;

 protected:
  void MapXYZ(double* xyz) const override;

 private:
  ZtChannelScale mScale;
  ZtSmoothNormCurve mCurve[3];
};

// The cone signals (CAT02) of a source colour related to the source black
// and white; the two renderings below map them onto the destination's.
class ZtConeCompressionTrafo : public ZtCompressionTrafoBase {
  ZT_DECLARE_CAST(ZtConeCompressionTrafo, ZtCompressionTrafoBase)

 public:
  using ZtCompressionTrafoBase::ZtCompressionTrafoBase;

  // The cone matrices and the cone signals of the blacks (neutral in
  // neutral-black mode) and whites.
  void Setup() override;

 protected:
  // Sets the matrix back from the cone signals to XYZ.
  virtual const ZtMatrix& FromConeMatrix() const = 0;
  // r[i] = the colour's cone signal i relative to the source black-to-white
  // range; a channel without a range gets its offset from the black and
  // flat[i] true.
  void ToRelativeCones(const double* xyz, double* r, bool* flat) const;
  // The reverse onto the destination range, back to XYZ.
  void FromRelativeCones(const double* r, double* xyz) const;

 private:
  double mToCone[9] = {0};
  double mFromCone[9] = {0};
  double mSrcBlack[3] = {0, 0, 0};
  double mSrcRange[3] = {1, 1, 1};
  double mDstBlack[3] = {0, 0, 0};
  double mDstRange[3] = {1, 1, 1};
};

// Perceptual compression in cone space: all three relative cone signals of a
// colour are scaled by one factor taken from a symmetric tone curve of the
// middle one, so their ratios (hue and saturation in cone space) stay.
class ZtPercCompressionTrafo : public ZtConeCompressionTrafo {
  ZT_DECLARE_CAST(ZtPercCompressionTrafo, ZtConeCompressionTrafo)

 public:
  explicit ZtPercCompressionTrafo(long options) : ZtConeCompressionTrafo(options) {}

  void Setup() override;
  const ZtSymmetricCurve& GetCurve() const { return mCurve; }

 protected:
  const ZtMatrix& FromConeMatrix() const override;
  void MapXYZ(double* xyz) const override;

 private:
  ZtSymmetricCurve mCurve;
};

// A test compression in cone space: one power law per cone signal, the power
// the ratio of the two media's black levels.
class ZtTestCompressionTrafo : public ZtConeCompressionTrafo {
  ZT_DECLARE_CAST(ZtTestCompressionTrafo, ZtConeCompressionTrafo)

 public:
  explicit ZtTestCompressionTrafo(long options) : ZtConeCompressionTrafo(options) {}

  void Setup() override;
  double GetPower() const { return mPower; }

 protected:
  const ZtMatrix& FromConeMatrix() const override;
  void MapXYZ(double* xyz) const override;

 private:
  double mPower = 1;
};

#endif
