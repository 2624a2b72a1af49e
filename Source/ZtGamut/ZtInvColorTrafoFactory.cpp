#include "ZtGamut/ZtInvColorTrafoFactory.h"

#include "ZtColor/ZtClipBlackTrafo.h"
#include "ZtColor/ZtColorSeparationBase.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtGamut/ZtInvColorTrafoCIESeparation.h"
#include "ZtGamut/ZtInvColorTrafoEx.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtFastInkTrafo.h"

namespace {

// A new object held by its one reference, so that an error on the way
// releases it.
template <class T>
ZtSmartPtr<T> Held(T* object) {
  ZtSmartPtr<T> held;
  held.Set(object, true);
  return held;
}

// The held object handed to the caller with a reference of its own.
template <class T>
T* Handed(const ZtSmartPtr<T>& held) {
  T* object = held;
  if (object) object->NewRef();
  return object;
}

ZtSmartPtr<ZtTrafo> DefaultConversion(unsigned long from, unsigned long to) {
  return Held<ZtTrafo>(new ZtDefaultColorTrafo(from, to));
}

// CIE colours are searched in the system's perceptual space.
unsigned long WorkSpaceOf(unsigned long type) {
  return ZtColorType::IsCIESpace(type) ? static_cast<unsigned long>(ZtSpace::Lcs) : type;
}

// The default separation of a four-ink device without one.
ZtSmartPtr<ZtColorSeparationBase> DefaultGCRSeparation() {
  return Held(ZtColorSeparationBase::New("GCR", ZtVector(), 0, 100, 400));
}

}  // namespace

ZtTrafoList* NewUnconstrainedInvColorTrafo(ZtTrafo* forward, eZtColorDifference mode, ZtTrafo* adjust) {
  if (!forward) return nullptr;
  const unsigned long device = forward->GetSrcType();
  const unsigned long colour = forward->GetDstType(device);
  const unsigned long work = WorkSpaceOf(colour);

  ZtSmartPtr<ZtTrafoList> toWork = Held(new ZtTrafoList());
  toWork->AddBack(forward, false);
  toWork->AddBack(DefaultConversion(colour, work), false);

  // The search runs over the sampled link, which is fast to evaluate.
  ZtSmartPtr<ZtLinkGenericTrafo> link = Held(new ZtLinkGenericTrafo());
  link->Init(*toWork, 0, nullptr);

  ZtSmartPtr<ZtInvColorTrafoEx> inverse = Held(new ZtInvColorTrafoEx());
  inverse->SetRefTrafo(link, false);
  inverse->SetAdjustColorTrafo(adjust, false);
  inverse->SetColorDifference(mode);
  inverse->CalcStartPointGrid(0);

  ZtSmartPtr<ZtTrafoList> result = Held(new ZtTrafoList());
  result->AddBack(DefaultConversion(colour, work), false);
  result->AddBack(inverse, false);
  result->AddBack(DefaultConversion(device, device), false);
  return Handed(result);
}

ZtTrafoList* NewSeparationInvColorTrafo(ZtTrafo* forward, ZtColorSeparationBase* separation,
                                        eZtColorDifference mode, ZtTrafo* adjust) {
  if (!forward) return nullptr;
  ZtSmartPtr<ZtColorSeparationBase> held;
  if (separation) {
    held = separation;
  } else {
    if (forward->GetSrcDim() <= 3) return NewUnconstrainedInvColorTrafo(forward, mode, adjust);
    held = DefaultGCRSeparation();
  }
  const unsigned long device = forward->GetSrcType();

  // CMY through the black generation to device values and on to colours.
  ZtSmartPtr<ZtTrafoList> cmyToColour = Held(new ZtTrafoList());
  cmyToColour->AddBack(DefaultConversion(ZtSpace::CMY, ZtSpace::CMY), false);
  cmyToColour->AddBack(held, false);
  cmyToColour->AddBack(DefaultConversion(0, device), false);
  cmyToColour->AddBack(adjust, false);
  cmyToColour->AddBack(forward, false);

  ZtSmartPtr<ZtTrafoList> result = Held(NewUnconstrainedInvColorTrafo(cmyToColour, mode, nullptr));
  if (result) {
    // The darkest colour the separation reaches: targets at least as dark
    // and close to it in a and b take the separation's full black.
    const ZtVector black = cmyToColour->Transform(GetBlack(ZtSpace::CMY));
    ZtSmartPtr<ZtClipBlackTrafo> clipBlack = Held(new ZtClipBlackTrafo(black));
    ZtSmartPtr<ZtSetRefVectorTrafo> handIn = Held(new ZtSetRefVectorTrafo(clipBlack, false));
    result->AddFront(handIn, false);
    result->AddBack(clipBlack, false);
    result->AddBack(held, false);
    result->AddBack(DefaultConversion(0, device), false);
    result->AddBack(adjust, false);
  }
  return Handed(result);
}

ZtTrafo* NewInvColorTrafo(ZtTrafo* forward, ZtColorSeparationBase* separation, eZtColorDifference mode,
                          ZtTrafo* adjust) {
  if (!forward) return nullptr;
  const int channels = forward->GetSrcDim();
  if (channels <= 3) return NewUnconstrainedInvColorTrafo(forward, mode, adjust);
  if (channels == 4 && separation) return NewSeparationInvColorTrafo(forward, separation, mode, adjust);

  ZtSmartPtr<ZtInvColorTrafoCIESeparation> inverse = Held(new ZtInvColorTrafoCIESeparation());
  ZtSmartPtr<ZtFastInkTrafo> fast = Held(new ZtFastInkTrafo());
  {
    ZtSmartPtr<ZtTrafoList> toLcs = Held(new ZtTrafoList());
    toLcs->AddBack(forward, false);
    toLcs->AddBack(DefaultConversion(forward->GetDstType(forward->GetSrcType()), ZtSpace::Lcs), false);
    fast->Init(toLcs, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  inverse->SetRefTrafo(fast, false);
  inverse->SetAdjustColorTrafo(adjust, false);
  inverse->SetColorDifference(mode);
  inverse->SetSeparation(separation, false);
  inverse->Setup();
  return Handed<ZtInvColorTrafoCIESeparation>(inverse);
}
