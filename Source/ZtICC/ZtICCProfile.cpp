#include "ZtICC/ZtICCProfile.h"

#include <cstring>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtICC/ZtICC4LutTrafo.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"

namespace {

constexpr unsigned long kCopyBlock = 1024;

// Hands a new tag to the profile, which takes its own reference.
template <class Tag>
void AddNew(ZtICCProfileBasic& profile, Tag* tag) {
  try {
    profile.AddTag(tag);
  } catch (...) {
    tag->Delete();
    throw;
  }
  tag->Delete();
}

// The tag's value on the scale Y = 100.
ZtVector Scaled(ZtICCXYZTag& tag, double factor) {
  ZtVector color = tag.GetColor();
  for (int i = 0; i < color.GetDim(); ++i) color[i] *= factor;
  return color;
}

ZtICCXYZTag* XYZTag(const ZtICCProfileBasic& profile, icTagSignature signature) {
  return ZtCastTo<ZtICCXYZTag>(profile.GetTag(signature, true));
}

// Rejects a transform the builders cannot make yet: its building blocks come
// with later parts of the library.
[[noreturn]] void NotYetBuildable(const char* what) {
  ZT_THROW_MSG(ZtErr::UndefProc, what);
}

}  // namespace

// --- Tag adders ------------------------------------------------------------------

void ZtICCProfile::AddTextTag(icTagSignature signature, const ZtString& text) {
  ZtICCTextTag* tag = new ZtICCTextTag(signature);
  tag->SetText(text);
  AddNew(*this, tag);
}

void ZtICCProfile::AddDescriptionTag(const ZtString& text, unsigned long language) {
  ZtICCMLUCTag* tag = new ZtICCMLUCTag(ZtICCSig("desc"));
  tag->SetText(text, language);
  AddNew(*this, tag);
}

void ZtICCProfile::AddCopyrightTag(const ZtString& text, unsigned long language) {
  ZtICCMLUCTag* tag = new ZtICCMLUCTag(ZtICCSig("cprt"));
  tag->SetText(text, language);
  AddNew(*this, tag);
}

void ZtICCProfile::AddColorantTag(icTagSignature signature, const ZtVector& color) {
  ZtVector xyz = ZtColorConversion(ZtSpace::XYZ, color);
  for (int i = 0; i < xyz.GetDim(); ++i) xyz[i] *= 0.01;
  ZtICCXYZTag* tag = new ZtICCXYZTag(signature);
  try {
    tag->SetColor(xyz);
  } catch (...) {
    tag->Delete();
    throw;
  }
  AddNew(*this, tag);
}

void ZtICCProfile::AddCurveTag(icTagSignature signature, const ZtVector& curve) {
  ZtICCCurveTag* tag = new ZtICCCurveTag(signature);
  tag->SetCurve(curve, 0.0, 1.0);
  AddNew(*this, tag);
}

void ZtICCProfile::AddDataTag(icTagSignature signature, const ZtFileSpec& file) {
  ZtBuffer* content = new ZtBuffer();
  ZtDataTag* tag = nullptr;
  try {
    content->Open(kZtWriteAccess);
    ZtFile source(file, kZtReadAccess);
    source.Open(kZtReadAccess);
    ZtCopyStream(source, *content, 0, kCopyBlock);
    source.Close();
    tag = new ZtDataTag(signature);
    tag->SetDataBuffer(content);
  } catch (...) {
    if (tag) tag->Delete();
    content->Delete();
    throw;
  }
  content->Delete();
  AddNew(*this, tag);
}

// --- Text -------------------------------------------------------------------------

ZtString ZtICCProfile::GetDescription() const {
  return GetText(ZtICCSig("desc"));
}

ZtString ZtICCProfile::GetText(unsigned long signature) const {
  ZtICCTag* tag = GetTag(static_cast<icTagSignature>(signature), true);
  if (!tag) return ZtString();
  if (ZtICCTextTag* text = ZtCastTo<ZtICCTextTag>(tag)) return text->GetText();
  if (ZtICCDescriptionTag* desc = ZtCastTo<ZtICCDescriptionTag>(tag)) return desc->GetText();
  if (ZtICCMLUCTag* mluc = ZtCastTo<ZtICCMLUCTag>(tag)) return mluc->GetText();
  return ZtString();
}

void ZtICCProfile::SetText(unsigned long signature, const ZtString& text) {
  ZtICCTag* tag = GetTag(static_cast<icTagSignature>(signature), true);
  if (!tag) {
    AddTextTag(static_cast<icTagSignature>(signature), text);
  } else if (ZtICCTextTag* plain = ZtCastTo<ZtICCTextTag>(tag)) {
    plain->SetText(text);
  } else if (ZtICCDescriptionTag* desc = ZtCastTo<ZtICCDescriptionTag>(tag)) {
    desc->SetText(text);
  } else if (ZtICCMLUCTag* mluc = ZtCastTo<ZtICCMLUCTag>(tag)) {
    mluc->SetText(text, 0);
  }
}

// --- Points and colorants -------------------------------------------------------------

void ZtICCProfile::GetColorants(ZtVector& red, ZtVector& green, ZtVector& blue) const {
  ZtICCXYZTag* r = XYZTag(*this, ZtICCSig("rXYZ"));
  ZtICCXYZTag* g = XYZTag(*this, ZtICCSig("gXYZ"));
  ZtICCXYZTag* b = XYZTag(*this, ZtICCSig("bXYZ"));
  if (!r || !g || !b) ZT_THROW(ZtErr::MissingICCTag);
  ZtVector x = Scaled(*r, 100.0), y = Scaled(*g, 100.0), z = Scaled(*b, 100.0);
  red = x;
  green = y;
  blue = z;
}

ZtVector ZtICCProfile::GetBlackPoint(bool detect) const {
  if (ZtICCXYZTag* black = XYZTag(*this, ZtICCSig("bkpt"))) return Scaled(*black, 100.0);
  if (detect) return CalcPCSBlackPoint(0, 3);
  return ZeroXYZ();
}

ZtVector ZtICCProfile::GetWhitePoint(bool forTransforms) const {
  if (forTransforms && GetDeviceClass() == ZtICCSig("mntr")) return D50XYZ();
  if (ZtICCXYZTag* white = XYZTag(*this, ZtICCSig("wtpt"))) return Scaled(*white, 100.0);
  return D50XYZ();
}

ZtVector ZtICCProfile::GetAbsWhitePoint() const {
  ZtICCXYZTag* luminance = XYZTag(*this, ZtICCSig("lumi"));
  if (!luminance) return GetWhitePoint(false);
  ZtVector absolute = luminance->GetColor();
  if (absolute[0] <= 0.0 || absolute[2] <= 0.0) {
    // Only the luminance is known: the media white at that Y.
    ZtVector white = GetWhitePoint(false);
    const double factor = white[1] != 0.0 ? absolute[1] / white[1] : 0.0;
    for (int i = 0; i < white.GetDim(); ++i) white[i] *= factor;
    return white;
  }
  return absolute;
}

// Black-point detection evaluates the profile's tables with the table chains
// and the XYZ renderings, which this library does not have yet.
ZtVector ZtICCProfile::CalcPCSBlackPoint(int, int) const {
  NotYetBuildable("CalcPCSBlackPoint");
}

ZtVector ZtICCProfile::CalcDCSBlackPoint(int) const {
  NotYetBuildable("CalcDCSBlackPoint");
}

ZtVector ZtICCProfile::CalcSrcBlackPointAdobe(int, ZtVector*) const {
  NotYetBuildable("CalcSrcBlackPointAdobe");
}

ZtVector ZtICCProfile::CalcDstBlackPointAdobe(int, ZtVector*) const {
  NotYetBuildable("CalcDstBlackPointAdobe");
}

// --- Curves and models -------------------------------------------------------------------

ZtColorLinearization* ZtICCProfile::GetGrayTRCTrafo() const {
  ZtColorLinearization* linearization = new ZtColorLinearization();
  try {
    InitGrayTRCTrafo(*linearization);
  } catch (...) {
    linearization->Delete();
    throw;
  }
  return linearization;
}

ZtGrayTRCTrafo* ZtICCProfile::GetGrayPCSTrafo(bool toPCS) const {
  auto* trafo = new ZtGrayTRCTrafo();
  try {
    InitGrayTRCTrafo(*trafo->GetLin());
  } catch (...) {
    trafo->Delete();
    throw;
  }
  trafo->SetSrcType(toPCS ? ZtSpace::GRAY : GetPCS());
  trafo->SetDstType(toPCS ? GetPCS() : ZtSpace::GRAY);
  return trafo;
}

ZtTrafoList* ZtICCProfile::GetColorantsRGBToXYZ(int intent) const {
  return ColorantsChain(intent, true);
}

ZtTrafoList* ZtICCProfile::GetColorantsXYZToRGB(int intent) const {
  return ColorantsChain(intent, false);
}

// The matrix/TRC chain: the display model over the primaries and the TRC
// curves, with type conversions at both ends. Towards the device the curves
// are inverted and the model, built with destination type 0, maps CIE input
// to RGB.
ZtTrafoList* ZtICCProfile::ColorantsChain(int intent, bool toPCS) const {
  ZtSmartPtr<ZtRGBXYZMatrixTrafo> model;
  model.Set(new ZtRGBXYZMatrixTrafo(0, 0), true);
  InitColorantsTrafo(*model, intent);
  ZtSmartPtr<ZtColorLinearization> curves;
  curves.Set(new ZtColorLinearization(ZtSpace::RGB), true);
  InitRGBTRCTrafo(*curves);
  if (!toPCS) curves->Invert();
  curves->SetProperty(1, "0");
  ZtTrafoList* chain = new ZtTrafoList();
  if (toPCS) {
    chain->AddBack(new ZtDefaultColorTrafo(ZtSpace::RGB, ZtSpace::RGB), true);
    chain->AddBack(curves, false);
    chain->AddBack(model, false);
    chain->AddBack(new ZtDefaultColorTrafo(0, ZtSpace::XYZ), true);
  } else {
    chain->AddBack(new ZtDefaultColorTrafo(ZtSpace::XYZ, ZtSpace::XYZ), true);
    chain->AddBack(model, false);
    chain->AddBack(curves, false);
    chain->AddBack(new ZtDefaultColorTrafo(0, ZtSpace::RGB), true);
  }
  return chain;
}

ZtTrafoList* ZtICCProfile::GetLutTrafo(icTagSignature) const {
  NotYetBuildable("GetLutTrafo");
}

void ZtICCProfile::InitColorantsTrafo(ZtRGBXYZMatrixTrafo& model, int intent) const {
  ZtVector red, green, blue;
  GetColorants(red, green, blue);
  model.SetColorants(red, green, blue);
  if (intent == 17 || intent == 18 || intent == 19) model.SetBlack(GetBlackPoint(false));
  model.SetRGBClipping(true);
  model.SetXYZClipping(true);
}

void ZtICCProfile::InitRGBTRCTrafo(ZtColorLinearization& linearization) const {
  linearization.SetDim(3);
  const icTagSignature curves[3] = {ZtICCSig("rTRC"), ZtICCSig("gTRC"), ZtICCSig("bTRC")};
  for (int channel = 0; channel < 3; ++channel)
    InitCurveLinearizationFromTag(linearization.GetCurve(channel), curves[channel]);
}

void ZtICCProfile::InitGrayTRCTrafo(ZtColorLinearization& linearization) const {
  linearization.SetDim(1);
  InitCurveLinearizationFromTag(linearization.GetCurve(0), ZtICCSig("kTRC"));
}

void ZtICCProfile::InitCurveLinearizationFromTag(ZtCurveLinearization& curve, unsigned long signature) const {
  ZtICCTag* tag = GetTag(static_cast<icTagSignature>(signature), true);
  if (!ZtCurveFromICCTag(tag, curve)) ZT_THROW(ZtErr::MissingICCTag);
}

// --- Table choice ----------------------------------------------------------------------

int ZtICCProfile::EffectiveIntent(int intent) const {
  intent &= ~kGamutWarning;
  if (intent == kHeaderIntent) intent = static_cast<int>(GetRenderingIntent());
  return intent;
}

bool ZtICCProfile::ScalesByMediaWhite() const {
  return ZtColorType::IsDeviceSpace(GetDCS()) && ZtColorType::IsCIESpace(GetPCS());
}

icTagSignature ZtICCProfile::GetDCS2PCSTag(int intent) const {
  if (intent == kHeaderIntent) intent = EffectiveIntent(intent);
  icTagSignature chosen = ZtICCSig("A2B1");
  if (intent == 0 || intent == 11) chosen = ZtICCSig("A2B0");
  if (intent == 2) chosen = ZtICCSig("A2B2");
  return HasTag(chosen) ? chosen : ZtICCSig("A2B0");
}

icTagSignature ZtICCProfile::GetPCS2DCSTag(int intent) const {
  const icTagSignature forward = GetDCS2PCSTag(intent);
  if (forward == ZtICCSig("A2B0")) return ZtICCSig("B2A0");
  if (forward == ZtICCSig("A2B1")) return ZtICCSig("B2A1");
  if (forward == ZtICCSig("A2B2")) return ZtICCSig("B2A2");
  return forward;
}

// --- Transforms by intent ---------------------------------------------------------------

ZtTrafo* ZtICCProfile::BuildForIntent(int number, bool toPCS) const {
  typedef ZtTrafo* (ZtICCProfile::*Builder)(int) const;
  struct Builders {
    Builder perceptual, relative, saturation, absolute, other;
  };
  static constexpr Builders kToPCS = {&ZtICCProfile::GetDCS2PCSPercTrafo, &ZtICCProfile::GetDCS2PCSRelTrafo,
                                      &ZtICCProfile::GetDCS2PCSSatTrafo, &ZtICCProfile::GetDCS2PCSAbsTrafo,
                                      &ZtICCProfile::GetDCS2PCSOtherTrafo};
  static constexpr Builders kToDCS = {&ZtICCProfile::GetPCS2DCSPercTrafo, &ZtICCProfile::GetPCS2DCSRelTrafo,
                                      &ZtICCProfile::GetPCS2DCSSatTrafo, &ZtICCProfile::GetPCS2DCSAbsTrafo,
                                      &ZtICCProfile::GetPCS2DCSOtherTrafo};
  const Builders& use = toPCS ? kToPCS : kToDCS;
  ZtTrafo* chain = nullptr;
  switch (number) {
    case 0:
      chain = (this->*use.perceptual)(0);
      break;
    case 1:
      chain = (this->*use.relative)(1);
      break;
    case 2:
      chain = (this->*use.saturation)(2);
      break;
    case 3:
    case 19:
      chain = (this->*use.absolute)(number);
      break;
    default:
      chain = (this->*use.other)(number);
  }
  if (!chain) ZT_THROW(ZtErr::TrafoCreationErr);
  return chain;
}

ZtTrafo* ZtICCProfile::GetDCS2PCSTrafo(int intent, int grid) const {
  // Sampling into a grid link needs the device-link tables of a later part
  // of the library; only the unsampled chain is built.
  if (grid != kUnsampled) NotYetBuildable("GetDCS2PCSTrafo with a grid");
  return BuildForIntent(EffectiveIntent(intent), true);
}

ZtTrafo* ZtICCProfile::GetPCS2DCSTrafo(int intent) const {
  // The gamut-warning wrapper needs the out-of-gamut transform of a later
  // part of the library.
  if (intent & kGamutWarning) NotYetBuildable("GetPCS2DCSTrafo with the gamut warning");
  return BuildForIntent(EffectiveIntent(intent), false);
}

ZtTrafo* ZtICCProfile::GetDCS2PCSDataTrafo(int, int, ZtProgress*) const {
  NotYetBuildable("GetDCS2PCSDataTrafo");
}

ZtTrafo* ZtICCProfile::GetDCS2PCSPercTrafo(int intent) const {
  if (HasTag(ZtICCSig("A2B0"))) return GetLutTrafo(ZtICCSig("A2B0"));
  if (GetDCS() == ZtICCSig("RGB ")) return GetColorantsRGBToXYZ(intent);
  if (GetDCS() == ZtICCSig("GRAY")) return GetGrayPCSTrafo(true);
  ZT_THROW(ZtErr::MissingICCTag);
}

ZtTrafo* ZtICCProfile::GetPCS2DCSPercTrafo(int intent) const {
  if (HasTag(ZtICCSig("B2A0"))) return GetLutTrafo(ZtICCSig("B2A0"));
  if (GetDCS() == ZtICCSig("RGB ")) return GetColorantsXYZToRGB(intent);
  if (GetDCS() == ZtICCSig("GRAY")) return GetGrayPCSTrafo(false);
  ZT_THROW(ZtErr::MissingICCTag);
}

ZtTrafo* ZtICCProfile::GetDCS2PCSRelTrafo(int intent) const {
  if (HasTag(ZtICCSig("A2B1"))) return GetLutTrafo(ZtICCSig("A2B1"));
  return GetDCS2PCSPercTrafo(intent);
}

ZtTrafo* ZtICCProfile::GetPCS2DCSRelTrafo(int intent) const {
  if (HasTag(ZtICCSig("B2A1"))) return GetLutTrafo(ZtICCSig("B2A1"));
  return GetPCS2DCSPercTrafo(intent);
}

ZtTrafo* ZtICCProfile::GetDCS2PCSSatTrafo(int intent) const {
  if (HasTag(ZtICCSig("A2B2"))) return GetLutTrafo(ZtICCSig("A2B2"));
  return GetDCS2PCSPercTrafo(intent);
}

ZtTrafo* ZtICCProfile::GetPCS2DCSSatTrafo(int intent) const {
  if (HasTag(ZtICCSig("B2A2"))) return GetLutTrafo(ZtICCSig("B2A2"));
  return GetPCS2DCSPercTrafo(intent);
}

// For device data against a CIE connection space the absolute renderings
// scale the relative result from D50 to the media white (and back) channel by
// channel. Display profiles answer D50 as their white, so for them absolute
// equals relative.
ZtTrafo* ZtICCProfile::GetDCS2PCSAbsTrafo(int intent) const {
  ZtTrafo* relative = GetDCS2PCSRelTrafo(intent);
  if (!relative || !ScalesByMediaWhite()) return relative;
  ZtTrafoList* chain = new ZtTrafoList();
  chain->AddBack(relative, true);
  ZtWhiteXYZTrafo* white =
      new ZtWhiteXYZTrafo(D50XYZ(), GetWhitePoint(true), ZtWhiteXYZTrafo::kWrongVonKries);
  const unsigned long whiteType = white->GetDstType(0);
  chain->AddBack(white, true);
  chain->AddBack(new ZtDefaultColorTrafo(whiteType, GetPCS()), true);
  return chain;
}

ZtTrafo* ZtICCProfile::GetPCS2DCSAbsTrafo(int intent) const {
  ZtTrafo* relative = GetPCS2DCSRelTrafo(intent);
  if (!relative || !ScalesByMediaWhite()) return relative;
  ZtTrafoList* chain = new ZtTrafoList();
  chain->AddBack(new ZtWhiteXYZTrafo(GetWhitePoint(true), D50XYZ(), ZtWhiteXYZTrafo::kWrongVonKries), true);
  chain->AddBack(relative, true);
  return chain;
}

ZtTrafo* ZtICCProfile::GetDCS2PCSOtherTrafo(int intent) const {
  if (!ZtColorType::IsCIESpace(GetPCS())) return GetDCS2PCSPercTrafo(intent);
  NotYetBuildable("GetDCS2PCSOtherTrafo");
}

ZtTrafo* ZtICCProfile::GetPCS2DCSOtherTrafo(int intent) const {
  if (!ZtColorType::IsCIESpace(GetPCS())) return GetPCS2DCSPercTrafo(intent);
  NotYetBuildable("GetPCS2DCSOtherTrafo");
}

ZtICCProfile* ZtICCProfile::NewFromFile(const ZtFileSpec& file) {
  auto* profile = new ZtICCProfile();
  try {
    profile->ReadFile(file, kReadAll);
  } catch (...) {
    profile->Delete();
    throw;
  }
  return profile;
}
