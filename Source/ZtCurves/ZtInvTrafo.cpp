/*
 * Inverts a transform numerically: an error function is given the reference transform and the
 * target, and a search moves a start vector until the error is smallest. The getters swap the
 * reference's source and destination and give 0 without one.
 */
#include "ZtCurves/ZtInvTrafo.h"

#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtMinimizeHookePlus.h"
#include "ZtMath/ZtTrafoTools.h"

ZtInvTrafo::~ZtInvTrafo() = default;

int ZtInvTrafo::GetSrcDim() const {
  ZtTrafo* ref = GetRefTrafo();
  return ref ? ref->GetDstDim(0) : 0;
}

int ZtInvTrafo::GetDstDim(int) const {
  ZtTrafo* ref = GetRefTrafo();
  return ref ? ref->GetSrcDim() : 0;
}

unsigned long ZtInvTrafo::GetSrcType() const {
  ZtTrafo* ref = GetRefTrafo();
  return ref ? ref->GetDstType(0) : 0;
}

unsigned long ZtInvTrafo::GetDstType(unsigned long) const {
  ZtTrafo* ref = GetRefTrafo();
  return ref ? ref->GetSrcType() : 0;
}

ZtVector ZtInvTrafo::GetStartPt(const ZtVector&) const {
  ZtVector start(GetDstDim(0), GetDstType(0));
  start.Fill(0);
  return start;
}

ZtVector ZtInvTrafo::Transform(const ZtVector& target) {
  ZtTrafo* ref = GetRefTrafo();
  if (!ref) ZT_THROW(ZtErr::PtrInvalid);
  ZtTrafoErrorFunc error;
  error.SetTrafo(ref, false);
  error.SetTarget(target);
  ZtVector x = GetStartPt(target);
  ZtMinimizeHookePlus search;
  // x goes in as the start point and comes out as the result, so where several points map equally
  // close to the target, GetStartPt can decide which one is returned.
  search.MinimizeError(error, x);
  return x;
}
