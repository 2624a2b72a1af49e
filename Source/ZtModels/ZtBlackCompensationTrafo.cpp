/*
 * Maps XYZ colours from a source black and white to a destination pair, by way of blacks that
 * share their white's chromaticity. Both transform methods run Setup when dirty, since MapXYZ only
 * applies the maps derived there.
 */
#include "ZtModels/ZtBlackCompensationTrafo.h"

#include "ZtModels/ZtXYZRenderingTools.h"

#include "ZtColor/ZtColorType.h"

namespace {

// The white scaled to the luminance of the black. A white without luminance
// gives the zero black, so its channels are offset only.
ZtVector LuminanceNeutralBlack(const ZtVector& black, const ZtVector& white) {
  ZtVector n = white;
  // A white Y of 100 and a black Y of 0.5 give the factor 0.005, hence the white's chromaticity at
  // Y 0.5.
  n *= white[1] == 0.0 ? 0.0 : black[1] / white[1];
  n.SetType(ZtSpace::XYZ);
  return n;
}

}  // namespace

void ZtBlackCompensationTrafo::Setup() {
  ZtXYZTrafoBase::Setup();
  const ZtVector srcNeutral = LuminanceNeutralBlack(GetSrcBlack(), GetSrcWhite());
  const ZtVector dstNeutral = LuminanceNeutralBlack(GetDstBlack(), GetDstWhite());
  mScale.Set(srcNeutral, GetSrcWhite(), dstNeutral, GetDstWhite());
  if (GetOptions() & 1) {
    mToNeutral.Set(GetSrcBlack(), srcNeutral, GetSrcWhite());
    mFromNeutral.Set(dstNeutral, GetDstBlack(), GetDstWhite());
  }
}

void ZtBlackCompensationTrafo::MapXYZ(double* xyz) const {
  const bool shift = GetOptions() & 1;
  // mScale was set between neutral blacks, so the source shift must precede it and the destination
  // shift follow it.
  if (shift) mToNeutral.Apply(xyz);
  mScale.Apply(xyz);
  if (shift) mFromNeutral.Apply(xyz);
}

ZtVector ZtBlackCompensationTrafo::Transform(const ZtVector& colour) {
  const ZtVector c = ZtToXYZ(colour);
  if (IsDirty()) Setup();
  return ZtMapXYZColour(c, [this](double* xyz) { MapXYZ(xyz); });
}

ZtMatrix ZtBlackCompensationTrafo::TransformMatrix(const ZtMatrix& colours, ZtProgress* progress) {
  // Matrices in another form are left to the base class.
  if (!ZtIsXYZColumns(colours)) return ZtXYZTrafoBase::TransformMatrix(colours, progress);
  if (IsDirty()) Setup();
  return ZtMapXYZColumns(colours, progress, [this](double* xyz) { MapXYZ(xyz); });
}
