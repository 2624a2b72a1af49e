#ifndef ZTGAMUT_ZTPARAMETRICINVCOLORTRAFO_H
#define ZTGAMUT_ZTPARAMETRICINVCOLORTRAFO_H

#include "ZtColor/ZtColorSeparationBase.h"
#include "ZtCore/ZtArray.h"
#include "ZtGamut/ZtInvColorTrafo.h"

class ZtCIESeparation;

// The inverse colour search run over a small parameter vector instead of
// every device channel: a subclass maps parameters to a full device colour
// (Param2Color) and back (Color2Param); every channel the parameters leave
// out comes from a reference device colour. So a search can hold black, a
// colorant sum, a black share or chosen channels fixed while it matches the
// target. The gray balances make one per gray step.
//
// Calling order: SetRefTrafo (it resets the reference to mid gray and the
// maximum step), the search settings and SetRefColor, then Transform as
// often as needed. For forward transforms of more than four inks the inks
// beyond black are bound, per target, to what a CIE separation of the
// target asks (only when the reference was given in another colour type).
class ZtParametricInvColorTrafo : public ZtInvColorTrafo {
  ZT_DECLARE_CAST(ZtParametricInvColorTrafo, ZtInvColorTrafo)

 public:
  ZtParametricInvColorTrafo();
  ~ZtParametricInvColorTrafo() override;

  ZtVector Transform(const ZtVector& target) override;
  // Null is accepted: the reference stays and the CIE separation goes.
  void SetRefTrafo(ZtTrafo* trafo, bool adopt) override;
  // Adjusts the parameters and, when their colour had to be clipped, moves
  // them to the clipped colour's; both written back into params.
  double CalcError(ZtVector& difference, ZtVector& params) const override;
  void SetTargetColor(const ZtVector& target) override;
  ZtVector CalcStartColor() override;

  // The colour as given, in the device type, and that clipped.
  virtual void SetRefColor(const ZtVector& colour);
  ZtVector GetRefColor() const { return mRefColor; }
  virtual ZtVector Param2Color(const ZtVector& params) const = 0;
  virtual ZtVector Color2Param(const ZtVector& colour) const = 0;
  // Into 0..255 for an RGB reference, 0..100 otherwise.
  virtual ZtVector AdjustParam(const ZtVector& params) const;

  const ZtVector& GetDeviceRefColor() const { return mDeviceRefColor; }
  const ZtVector& GetClippedRefColor() const { return mClippedRefColor; }

  // The highest an extra ink of the reference may stay above the amount s
  // the CIE separation asks: 20 at s = 0, 100 at s = 100.
  static double ExtraInkBound(double s) { return 1.3 * s + 20 - 0.005 * s * s; }

 protected:
  // The reference copied with its first three channels from params.
  ZtVector WithCMY(const ZtVector& params) const;

  ZtVector mRefColor;
  ZtVector mDeviceRefColor;
  ZtVector mClippedRefColor;
  ZtSmartPtr<ZtCIESeparation> mCIESeparation;
};

// Searches cyan, magenta and yellow; black and the extra inks stay as in the
// reference.
class ZtInvColorTrafoOptimizeCMY : public ZtParametricInvColorTrafo {
  ZT_DECLARE_CAST(ZtInvColorTrafoOptimizeCMY, ZtParametricInvColorTrafo)

 public:
  ZtInvColorTrafoOptimizeCMY();
  ~ZtInvColorTrafoOptimizeCMY() override;
  ZtVector Param2Color(const ZtVector& params) const override;
  ZtVector Color2Param(const ZtVector& colour) const override;
};

// Searches cyan, magenta and yellow with black held at 0.
class ZtInvColorTrafoNoBlack : public ZtParametricInvColorTrafo {
  ZT_DECLARE_CAST(ZtInvColorTrafoNoBlack, ZtParametricInvColorTrafo)

 public:
  ZtInvColorTrafoNoBlack();
  ~ZtInvColorTrafoNoBlack() override;
  ZtVector Param2Color(const ZtVector& params) const override;
  ZtVector Color2Param(const ZtVector& colour) const override;
};

// Searches black alone; the other channels are the unclipped reference's.
class ZtInvColorTrafoOptimizeBlack : public ZtParametricInvColorTrafo {
  ZT_DECLARE_CAST(ZtInvColorTrafoOptimizeBlack, ZtParametricInvColorTrafo)

 public:
  ZtInvColorTrafoOptimizeBlack();
  ~ZtInvColorTrafoOptimizeBlack() override;
  ZtVector Param2Color(const ZtVector& params) const override;
  ZtVector Color2Param(const ZtVector& colour) const override;
};

// Searches CMY offsets from the search start; a rise of the common gray part
// moves into black as far as black stays within 0..100. The mappings read
// the running search's start, so they mean something only inside Transform
// (and the start colour is computed from the previous search's start).
class ZtInvColorTrafoOptimizeCMYK : public ZtParametricInvColorTrafo {
  ZT_DECLARE_CAST(ZtInvColorTrafoOptimizeCMYK, ZtParametricInvColorTrafo)

 public:
  ZtInvColorTrafoOptimizeCMYK();
  ~ZtInvColorTrafoOptimizeCMYK() override;
  ZtVector Param2Color(const ZtVector& params) const override;
  ZtVector Color2Param(const ZtVector& colour) const override;
  ZtVector AdjustParam(const ZtVector& params) const override;
};

// Searches the listed channels; the others stay as in the reference.
class ZtInvColorTrafoChannels : public ZtParametricInvColorTrafo {
  ZT_DECLARE_CAST(ZtInvColorTrafoChannels, ZtParametricInvColorTrafo)

 public:
  ZtInvColorTrafoChannels();
  ~ZtInvColorTrafoChannels() override;
  ZtVector Param2Color(const ZtVector& params) const override;
  ZtVector Color2Param(const ZtVector& colour) const override;

  // A channel already listed is not added again.
  void AddVariableChannel(int channel);
  void SetVariableChannels(const ZtArray<int>& channels);
  void ClearVariableChannels() { mVariableChannels.Clear(); }
  const ZtArray<int>& GetVariableChannels() const { return mVariableChannels; }

 private:
  ZtArray<int> mVariableChannels;
};

// Searches the first two colorants; the third keeps the reference's sum of
// the three. With limits, every colorant stays within its range as far as
// the reference's total allows.
class ZtInvColorTrafoBalanceColorants : public ZtParametricInvColorTrafo {
  ZT_DECLARE_CAST(ZtInvColorTrafoBalanceColorants, ZtParametricInvColorTrafo)

 public:
  explicit ZtInvColorTrafoBalanceColorants(bool noLimit);
  ~ZtInvColorTrafoBalanceColorants() override;
  ZtVector Param2Color(const ZtVector& params) const override;
  ZtVector Color2Param(const ZtVector& colour) const override;
  ZtVector AdjustParam(const ZtVector& params) const override;
  // Adjusts the parameters (written back); no clip step.
  double CalcError(ZtVector& difference, ZtVector& params) const override;

 private:
  bool mNoLimit;
};

// Searches the equivalent CMY; the gray part is shared between CMY and black
// as in the reference.
class ZtInvColorTrafoKeepSeparation : public ZtParametricInvColorTrafo {
  ZT_DECLARE_CAST(ZtInvColorTrafoKeepSeparation, ZtParametricInvColorTrafo)

 public:
  ZtInvColorTrafoKeepSeparation();
  ~ZtInvColorTrafoKeepSeparation() override;
  // Also takes the reference's common CMY part and black as the share.
  void SetRefColor(const ZtVector& colour) override;
  ZtVector Param2Color(const ZtVector& params) const override;
  ZtVector Color2Param(const ZtVector& colour) const override;
  // 0..200 for references with black (an equivalent CMY holds the black).
  ZtVector AdjustParam(const ZtVector& params) const override;
  virtual void SetColorAmount(double cmy, double black);

 private:
  double mColorAmountCMY = 0;
  double mColorAmountK = 0;
};

// Searches CMY; black comes from the base separation, as near the
// reference's black as the CMY allows and within the black range. The
// reference's black is first raised towards its gray part (up to the
// preferred minimum) and held below the preferred maximum. References of
// fewer than four channels take the parameters as their first three
// channels.
class ZtInvColorTrafoPreferBlack : public ZtParametricInvColorTrafo {
  ZT_DECLARE_CAST(ZtInvColorTrafoPreferBlack, ZtParametricInvColorTrafo)

 public:
  ZtInvColorTrafoPreferBlack(double preferMin, double preferMax, double blackMin, double blackMax);
  ~ZtInvColorTrafoPreferBlack() override;
  void SetRefColor(const ZtVector& colour) override;
  ZtVector Param2Color(const ZtVector& params) const override;
  ZtVector Color2Param(const ZtVector& colour) const override;
  ZtVector AdjustParam(const ZtVector& params) const override {
    return ZtParametricInvColorTrafo::AdjustParam(params);
  }
  virtual void SetPreferBlackRange(double min, double max);
  virtual void SetBlackRange(double min, double max);

 private:
  ZtColorSeparationBase mSeparation;
  double mPreferBlackRange[2];
  double mBlackRange[2];
};

// Searches CMY; black is a fixed share of the most black the CMY allows
// (base separation), within the black range.
class ZtInvColorTrafoBlackAmount : public ZtParametricInvColorTrafo {
  ZT_DECLARE_CAST(ZtInvColorTrafoBlackAmount, ZtParametricInvColorTrafo)

 public:
  // The amount as given, not clamped.
  explicit ZtInvColorTrafoBlackAmount(double blackAmount);
  ~ZtInvColorTrafoBlackAmount() override;
  ZtVector Param2Color(const ZtVector& params) const override;
  ZtVector Color2Param(const ZtVector& colour) const override;
  // Clamped to 0..1.
  virtual void SetBlackAmount(double amount);
  virtual void SetBlackRange(double first, double second);
  double GetBlackAmount() const { return mBlackAmount; }

 private:
  ZtColorSeparationBase mSeparation;
  double mBlackAmount;
  double mBlackRange[2] = {0, 100};
};

// Searches CMY and lets a separation make the device colour (without one,
// the default colour conversion).
class ZtInvColorTrafoSeparation : public ZtParametricInvColorTrafo {
  ZT_DECLARE_CAST(ZtInvColorTrafoSeparation, ZtParametricInvColorTrafo)

 public:
  // adopt true takes over the caller's reference; null is accepted.
  ZtInvColorTrafoSeparation(ZtColorSeparationBase* separation, bool adopt);
  ~ZtInvColorTrafoSeparation() override;
  ZtVector Param2Color(const ZtVector& params) const override;
  ZtVector Color2Param(const ZtVector& colour) const override;
  // Limits the parameters to 0..100 (written back); no clip step.
  double CalcError(ZtVector& difference, ZtVector& params) const override;

  void SetSeparation(ZtColorSeparationBase* separation, bool adopt);
  ZtColorSeparationBase* GetSeparation() const { return mSeparation; }

 private:
  ZtSmartPtr<ZtColorSeparationBase> mSeparation;
};

#endif
