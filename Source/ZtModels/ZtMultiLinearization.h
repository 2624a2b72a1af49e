#ifndef ZTMODELS_ZTMULTILINEARIZATION_H
#define ZTMODELS_ZTMULTILINEARIZATION_H

#include "ZtColor/ZtColorDifference.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtTrafo.h"

// Linearizes each channel of a device colour by colour difference in the
// context of the other channels: the reference transform (device to measured
// colour) says where the colour lies between the two colours that the
// channel's minimum and maximum give, and the channel moves so that this
// measured position (weight 0.9) and the nominal position (0.1) agree.
// Forward maps a device colour to its linearized value; inverse finds, by at
// most 10 bisection steps, the device colour whose linearized value is given.
class ZtMultiLinearization : public ZtTrafo {
 public:
  static constexpr int kMostBisectionSteps = 10;
  static constexpr double kMeasuredWeight = 0.9;

  explicit ZtMultiLinearization(bool forward) : mForward(forward) {}
  ZtMultiLinearization(const ZtMultiLinearization&) = delete;
  ZtMultiLinearization& operator=(const ZtMultiLinearization&) = delete;

  // The reference transform's source dimension and type; 0 without one.
  int GetSrcDim() const override;
  int GetDstDim(int srcDim) const override;
  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long srcType) const override;
  // Without a reference transform: "ZtArgErr".
  ZtVector Transform(const ZtVector& in) override;

  // Under the adopt rule.
  virtual void SetTrafo(ZtTrafo* reference, bool adopt);
  // A negative mode changes nothing.
  void SetColorDifference(eZtColorDifference mode);
  bool IsForward() const { return mForward; }

 private:
  struct Channel;

  // 0.9 x the measured position between the channel's ends + 0.1 x the
  // value's nominal position; false when the measured colour is no distance
  // from both ends (they coincide with it).
  bool Position(const Channel& ch, const ZtVector& measured, double value, double& position) const;
  double Inverse(const Channel& ch, const ZtVector& in);

  ZtSmartPtr<ZtTrafo> mReference;
  ZtColorDifference mDifference;
  bool mForward;
};

#endif
