#ifndef ZTGAMUT_ZTFINDNEXTCOLORTRAFO_H
#define ZTGAMUT_ZTFINDNEXTCOLORTRAFO_H

#include "ZtColor/ZtColorDifference.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

class ZtKDVectorTree;

// The sampled device colour whose forward image comes closest to a colour.
// Init samples a forward transform (device colour in, colour out) once on a
// regular device grid; Transform then answers, for a colour of the sampled
// colours' type, the device colour of the best sample. As a transform it
// goes from the sampled colour space to the device space (no types before
// Init). The forward transform is used only during Init, never held.
//
// Shared part of the two searches below; GetLastDelta and GetLastVector
// describe the last match and survive Init and Clear until the next
// Transform.
class ZtFindNextColorBase : public ZtTrafo {
 public:
  ZtFindNextColorBase();
  ~ZtFindNextColorBase() override;

  int GetSrcDim() const override { return mColors.Height(); }
  int GetDstDim(int) const override { return mDevices.Height(); }
  unsigned long GetSrcType() const override { return mColors.GetType(); }
  unsigned long GetDstType(unsigned long) const override { return mDevices.GetType(); }

  // Samples forward on the grid the selector gives for its channel count
  // (ZtLink::GetGridSize), every channel scaled by channel 0's largest value
  // of the device type. Null empties the object. Errors of forward pass on.
  virtual void Init(ZtTrafo* forward, int gridSelector);
  virtual double GetLastDelta() const { return mLastDelta; }
  virtual ZtVector GetLastVector() const { return mLastVector; }
  virtual int GetGridSize() const { return mGridSize; }

  // A negative mode is ignored.
  void SetColorDifference(eZtColorDifference mode);
  eZtColorDifference GetColorDifference() const { return mColorDifference.GetType(); }
  // Drops every sample.
  void Clear();

  const ZtMatrix& GetDeviceSamples() const { return mDevices; }
  const ZtMatrix& GetColorSamples() const { return mColors; }

 protected:
  // Whether a grid point (channels in 0..1, before scaling) is kept.
  virtual bool KeepsGridPoint(const ZtVector& unit) const = 0;
  // Called after the samples changed (also when they were dropped).
  virtual void SamplesChanged() {}
  // The match of column j becomes the last one; answers its device colour.
  ZtVector Matched(int j, double delta);

  ZtColorDifference mColorDifference{kZtDeltaAuto};
  ZtMatrix mDevices;
  ZtMatrix mColors;
  int mGridSize = 0;
  double mLastDelta = 0.0;
  ZtVector mLastVector;
};

// Keeps every grid point and finds the nearest sample with a k-d tree: the
// nearest by Euclidean distance in the sampled colour space, while
// GetLastDelta reports the colour difference of the current mode. Without
// samples Transform answers an empty vector and changes nothing else.
class ZtFindNextColorTrafo : public ZtFindNextColorBase {
  ZT_DECLARE_CAST(ZtFindNextColorTrafo, ZtTrafo)

 public:
  ZtFindNextColorTrafo();
  ~ZtFindNextColorTrafo() override;

  ZtVector Transform(const ZtVector& colour) override;

 protected:
  bool KeepsGridPoint(const ZtVector&) const override { return true; }
  void SamplesChanged() override;

 private:
  ZtSmartPtr<ZtKDVectorTree> mTree;
};

// Keeps only the grid points on the surface of the device cube (a channel at
// its minimum or maximum) and ranks them by the colour difference in a full
// scan; ties keep the earlier sample. Without samples Transform fails with
// "ZtIndexError"; when no difference is below 1000000 (a difference that is
// not a number) it answers an empty vector with a last difference of 1000000.
class ZtFindNextColorOnSurfaceTrafo : public ZtFindNextColorBase {
  ZT_DECLARE_CAST(ZtFindNextColorOnSurfaceTrafo, ZtTrafo)

 public:
  static constexpr double kNoMatchDelta = 1000000.0;

  ZtFindNextColorOnSurfaceTrafo();
  ~ZtFindNextColorOnSurfaceTrafo() override;

  ZtVector Transform(const ZtVector& colour) override;

 protected:
  bool KeepsGridPoint(const ZtVector& unit) const override;
};

#endif
