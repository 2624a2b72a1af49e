#ifndef ZTMODELS_ZTWHITEXYZTRAFO_H
#define ZTMODELS_ZTWHITEXYZTRAFO_H

#include "ZtCore/ZtArray.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtXYZTrafoBase.h"

// Chromatic adaptation from a source white to a destination white: a von
// Kries scaling of the cone responses of the two whites, in the cone space
// that the adaptation type selects. The blacks play no part.
class ZtWhiteXYZTrafo : public ZtXYZTrafoBase {
  ZT_DECLARE_CAST(ZtWhiteXYZTrafo, ZtXYZTrafoBase)

 public:
  enum AdaptationType : int {
    kWrongVonKries = 0,  // X, Y and Z scaled separately
    kVonKries = 1,       // Hunt-Pointer-Estevez, normalised to D65
    kBradford = 2,
    kLMS = 3,
    kCAT02 = 4,
    kZtAdaptation = 5,
    kUnknownAdaptation = 6,
  };

  ZtWhiteXYZTrafo(const ZtVector& srcWhite, const ZtVector& dstWhite, AdaptationType type);
  ~ZtWhiteXYZTrafo() override;

  using ZtXYZTrafoBase::Init;
  // Clipping off, the type, zero blacks and the two whites; the matrix is
  // computed on the next Transform or GetXYZMatrix.
  void Init(const ZtVector& srcWhite, const ZtVector& dstWhite, AdaptationType type);

  void SetAdaptation(AdaptationType type);
  AdaptationType GetAdaptation() const { return mType; }
  static const char* GetAdaptationName(AdaptationType type);
  // Limits XYZ to 0..200 before and after the matrix.
  void SetXYZClipping(bool on) { mClipXYZ = on; }

  // A type outside 0..6 throws "ZtUnexpectedErr"; a source white with a zero
  // cone response throws "ZtArgErr".
  void CalcMatrix();
  void Setup() override;
  ZtMatrix GetXYZMatrix();
  ZtVector Transform(const ZtVector& colour) override;
  // Columns of three XYZ (or untyped) values go through the matrix in one
  // loop, with the same arithmetic as Transform; other colours take the
  // general path.
  ZtMatrix TransformMatrix(const ZtMatrix& colours, ZtProgress* progress) override;

  // The largest absolute XYZ component difference between dst and src
  // adapted by this transform (one colour per column).
  double GetAdaptationError(const ZtMatrix& src, const ZtMatrix& dst);
  // Of the candidates, keeps the first with the smallest adaptation error.
  void SetBestAdaptation(const ZtMatrix& src, const ZtMatrix& dst, const ZtArray<AdaptationType>& candidates);

 private:
  ZtMatrix mMatrix;
  bool mClipXYZ = false;
  AdaptationType mType;
};

#endif
