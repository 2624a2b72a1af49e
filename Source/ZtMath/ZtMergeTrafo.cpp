/*
 * Holds up to two transforms and forwards the dimension and type queries and Transform to one of
 * them. Acting picks it afresh on each call, so replacing either transform takes effect at once.
 * With neither set, the ZtTrafo defaults answer the queries and Transform returns its input.
 * CalcMergeFactor plays no part in this forwarding.
 */
#include "ZtMath/ZtMergeTrafo.h"

ZtMergeTrafo::ZtMergeTrafo(ZtTrafo* first, ZtTrafo* second, bool adopt, double factor) : mFactor(factor) {
  ZtStoreCounted<ZtTrafo>(mTrafo1, first, adopt);
  ZtStoreCounted<ZtTrafo>(mTrafo2, second, adopt);
}

ZtMergeTrafo::~ZtMergeTrafo() {
  // The second transform goes first.
  mTrafo2 = nullptr;
  mTrafo1 = nullptr;
}

ZtTrafo* ZtMergeTrafo::Acting() const {
  // While the first is set, the second is not consulted, even for its dimensions.
  return static_cast<ZtTrafo*>(mTrafo1) ? static_cast<ZtTrafo*>(mTrafo1) : static_cast<ZtTrafo*>(mTrafo2);
}

int ZtMergeTrafo::GetSrcDim() const {
  return Acting() ? Acting()->GetSrcDim() : ZtTrafo::GetSrcDim();
}

int ZtMergeTrafo::GetDstDim(int srcDim) const {
  return Acting() ? Acting()->GetDstDim(srcDim) : ZtTrafo::GetDstDim(srcDim);
}

unsigned long ZtMergeTrafo::GetSrcType() const {
  return Acting() ? Acting()->GetSrcType() : ZtTrafo::GetSrcType();
}

unsigned long ZtMergeTrafo::GetDstType(unsigned long srcType) const {
  return Acting() ? Acting()->GetDstType(srcType) : ZtTrafo::GetDstType(srcType);
}

ZtVector ZtMergeTrafo::Transform(const ZtVector& v) {
  return Acting() ? Acting()->Transform(v) : v;
}

void ZtMergeTrafo::SetTrafo1(ZtTrafo* trafo, bool adopt) {
  ZtStoreCounted<ZtTrafo>(mTrafo1, trafo, adopt);
}

void ZtMergeTrafo::SetTrafo2(ZtTrafo* trafo, bool adopt) {
  ZtStoreCounted<ZtTrafo>(mTrafo2, trafo, adopt);
}

double ZtMergeTrafo::CalcMergeFactor(const ZtVector&) {
  return mFactor;
}
