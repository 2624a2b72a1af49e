/*
 * Tests whether a colour survives a round trip through two transforms and replaces its forward
 * result when it does not. Transform runs forward, feeds that result to backward and measures how
 * far the outcome lies from the input. The limit and the marking colour are fetched lazily by two
 * helpers that store what they read in the object.
 */
#include "ZtColor/ZtOOGTrafo.h"

#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"

ZtOOGTrafo::ZtOOGTrafo(ZtTrafo* forward, ZtTrafo* backward, bool adopt) {
  ZtStoreCounted(mForward, forward, adopt);
  ZtStoreCounted(mBackward, backward, adopt);
}

ZtOOGTrafo::~ZtOOGTrafo() = default;

unsigned long ZtOOGTrafo::GetSrcType() const {
  const ZtTrafo* forward = mForward;
  return forward ? forward->GetSrcType() : 0;
}

unsigned long ZtOOGTrafo::GetDstType(unsigned long srcType) const {
  const ZtTrafo* forward = mForward;
  return forward ? forward->GetDstType(0) : srcType;
}

double ZtOOGTrafo::Limit() {
  if (mLimit < 0) mLimit = ZtGlobalData::GetDouble("OOGLimit", 5.0);
  return mLimit;
}

const ZtVector& ZtOOGTrafo::MarkingColor() {
  if (mOOGColor.GetDim() > 0) return mOOGColor;
  const ZtString text = ZtGlobalData::GetString("OOGColor", "255 0 255");
  ZtVector colour;
  {
    // A setting that does not read as a colour is answered with magenta; the
    // failed read is an expected answer, not an error to log.
    ZtErrorLogPause quiet;
    try {
      colour = ZtString2ZtColor(ZtSpace::RGB, text);
    } catch (const ZtError&) {
      colour = ZtVector();
    }
  }
  // The colour is stored in its own type and converted at each use, so one stored value serves
  // whatever type the forward transform delivers.
  mOOGColor = colour.GetDim() > 0 ? colour : MagentaRGB();
  return mOOGColor;
}

ZtVector ZtOOGTrafo::Transform(const ZtVector& colour) {
  ZtTrafo* forward = mForward;
  ZtTrafo* backward = mBackward;
  if (!forward || !backward) ZT_THROW(ZtErr::PtrInvalid);
  ZtVector y = forward->Transform(colour);
  const ZtVector back = backward->Transform(y);
  const double limit = Limit();
  // The comparison is strict: with a limit of 5, a difference of exactly 5 keeps the forward
  // result.
  if (ZtColorDifference(kZtDeltaAuto).Delta(colour, back) > limit)
    y = ZtColorConversion(y.GetType(), MarkingColor());
  return y;
}
