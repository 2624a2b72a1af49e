#ifndef ZTGAMUT_ZTCIESEPARATION_H
#define ZTGAMUT_ZTCIESEPARATION_H

#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// Splits a CIE colour directly into the ink amounts (percent) of a multi-ink
// device, without a search. Setup learns the device from its forward
// transform (device colour in, CIE colour out): it gathers device colours
// with their Lab colours, the device's white and black and per-channel
// curves that every result passes through. The kinds differ in what they
// gather and how Transform weighs it.
//
// Declares no input type (any colour ZtColorConversion converts) and
// answers Cast and GetTypeName as ZtTrafo. Transform of kinds 2 to 4 keeps
// the stored white and black in its working type: one thread at a time.
class ZtCIESeparationBase : public ZtColorTypeTrafo {
 public:
  ZtCIESeparationBase();
  ~ZtCIESeparationBase() override;

  // The device type, whatever the argument.
  unsigned long GetDstType(unsigned long) const override { return mDevColors.GetType(); }

  // Starts over (Init); with a device, its primaries' black channel, white,
  // black and smoothed curves. A null device leaves the object empty.
  virtual void Setup(ZtTrafo* device);
  // No gathered colours, black channel 3; white, black and curves stay.
  virtual void Init();
  // Gathers a device colour with its Lab colour (a and b times abScale);
  // after the first, only when the Lab colour lies at least minDistance
  // outside the hull of those gathered (minDistance above 0). A null device:
  // "ZtArgErr".
  virtual void AddDevColor(ZtTrafo* device, ZtVector devColor, double minDistance, double abScale);

  const ZtMatrix& GetCIEColors() const { return mCIEColors; }
  const ZtMatrix& GetDevColors() const { return mDevColors; }
  const ZtVector& GetWhiteColor() const { return mWhite; }
  const ZtVector& GetBlackColor() const { return mBlack; }
  const ZtColorLinearization& GetCurves() const { return mCurves; }
  // 3 when channel 3 is the device's black, else -1.
  int GetBlackChannel() const { return mBlackChannel; }

 protected:
  unsigned long DeviceType() const { return mDevColors.GetType(); }
  int GatheredCount() const { return mCIEColors.Width(); }
  // Every primary of the device, in channel order, so that gathered colour
  // k is primary k (nothing without a device).
  void GatherPrimaries(ZtTrafo* device);
  // Gathered colour i, or all of them, in the type.
  ZtVector Gathered(int i, unsigned long type) const;
  std::vector<ZtVector> AllGathered(unsigned long type) const;
  // The black channel's amount for input lightness L and squared chroma:
  // full below the black, falling to 0 at the white, lessened by chroma.
  void ApplyBlackRule(ZtVector& out, double L, double chromaSqr) const;
  // The curves, when they belong to the result's type.
  ZtVector ApplyCurves(const ZtVector& out) const;
  // Stored white and black, converted once into the working type.
  void KeepWhiteBlackIn(unsigned long type);

  ZtMatrix mCIEColors;
  ZtMatrix mDevColors;
  ZtVector mWhite;
  ZtVector mBlack;
  ZtColorLinearization mCurves;
  int mBlackChannel = 3;
};

// Kind 1: a smooth interpolation over many gathered device colours (inks,
// white, secondaries, black and extra inks mixed with the first three),
// then a chroma cap and a thinning of the extra inks. Four or more
// channels.
class ZtCIESeparation1 : public ZtCIESeparationBase {
 public:
  ZtCIESeparation1();
  ~ZtCIESeparation1() override;

  // Fewer than four device channels: "ZtArgErr" after the common part.
  void Setup(ZtTrafo* device) override;
  ZtVector Transform(const ZtVector& colour) override;
};

// Kind 2: each ink weighed by how near the input lies to the ink's own
// colour in lightness, chroma and hue (in Lcsh). The gathered colours are
// the primaries, in channel order.
class ZtCIESeparation2 : public ZtCIESeparationBase {
 public:
  ZtCIESeparation2();
  ~ZtCIESeparation2() override;

  void Setup(ZtTrafo* device) override;
  ZtVector Transform(const ZtVector& colour) override;

 protected:
  // How the weights of the inks after the first three are bent.
  enum class Bend { kind2, kind4 };
  ZtVector WeighInks(const ZtVector& colour, Bend bend);
};

// Kind 3: barycentric coordinates of the input in the tetrahedra of white,
// two gathered colours and black (in Lcs). A flat tetrahedron:
// "ZtSingularMatrixErr".
class ZtCIESeparation3 : public ZtCIESeparationBase {
 public:
  ZtCIESeparation3();
  ~ZtCIESeparation3() override;

  void Setup(ZtTrafo* device) override;
  ZtVector Transform(const ZtVector& colour) override;
};

// Kind 4: kind 2 with a softer bending of the extra inks' weights.
class ZtCIESeparation4 : public ZtCIESeparation2 {
 public:
  ZtCIESeparation4();
  ~ZtCIESeparation4() override;

  ZtVector Transform(const ZtVector& colour) override;
};

// The handle callers keep: one counted separation, forwarded to. Without
// one, Setup, Transform and GetDstType throw "ZtPtrInvalid".
class ZtCIESeparation : public ZtColorTypeTrafo {
 public:
  // adopt true takes over the caller's reference; null is accepted.
  ZtCIESeparation(ZtCIESeparationBase* separation, bool adopt);
  // Kinds 1 to 4; every other number gives kind 2.
  explicit ZtCIESeparation(int kind);
  ~ZtCIESeparation() override;

  unsigned long GetDstType(unsigned long srcType) const override;
  ZtVector Transform(const ZtVector& colour) override;
  virtual void Setup(ZtTrafo* device);

  ZtCIESeparationBase* GetSeparation() const { return mSeparation; }

 private:
  ZtSmartPtr<ZtCIESeparationBase> mSeparation;
};

#endif
