#include "ZtICC/ZtICCProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColor2NormTrafo.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtOOGTrafo.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtGamut/ZtLink.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtICC/ZtICC4LutTrafo.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCLutTrafo.h"
#include "ZtICC/ZtICCMultiProcessTag.h"
#include "ZtICC/ZtICCMultiProcessTrafo.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtICCVersionTable.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtMatrixTrafo.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"
#include "ZtModels/ZtFastInkTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtModels/ZtXYZLinearBlackWhiteTrafo.h"
#include "ZtModels/ZtXYZTrafoBase.h"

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

// The tables from the device to the connection space: the 16-bit ones
// 'A2B0' to 'A2B2' and the float ones 'D2B0' to 'D2B3'.
bool IsA2BSignature(icTagSignature signature) {
  const icTagSignature family = signature & 0xFFFFFF00u;
  return family == (ZtICCSig("A2B0") & 0xFFFFFF00u) || family == (ZtICCSig("D2B0") & 0xFFFFFF00u);
}

// The table's rendering slot, the number its signature ends with (0
// perceptual, 1 relative colorimetric, 2 saturation, 3 absolute
// colorimetric); -1 for a signature of another form.
int TableSlot(icTagSignature signature) {
  const icTagSignature family = signature & 0xFFFFFF00u;
  const int number = static_cast<int>(signature & 0xFFu) - '0';
  for (const icTagSignature first :
       {ZtICCSig("A2B0"), ZtICCSig("B2A0"), ZtICCSig("D2B0"), ZtICCSig("B2D0")}) {
    if (family == (first & 0xFFFFFF00u)) return number >= 0 && number <= 3 ? number : -1;
  }
  return -1;
}

// The perceptual and saturation tables, whose version 4 form maps the black
// to the reference black of the version 4 perceptual rendering.
bool IsPerceptualTable(icTagSignature signature) {
  const int slot = TableSlot(signature);
  return slot == 0 || slot == 2;
}

// The rendering a table is made for: 0 perceptual, 1 relative colorimetric
// (also any other table), 2 saturation.
int OwnIntent(icTagSignature signature) {
  const int slot = TableSlot(signature);
  return slot == 0 || slot == 2 ? slot : 1;
}

// Whether a profile version defines the float tables ('D2Bx', 'B2Dx'):
// 4.3 on. Where it does, they take the place of the 16-bit tables beside
// them; an earlier profile holding them is read by its 16-bit tables.
bool DefinesFloatTables(uint32_t version) {
  return ZtICCVersionTable::VersionWithFloatTables(version) == version;
}

// The members of a float table between the colour and the table's own
// values: XYZ on the scale of Y = 1 and Lab as it is, any other type
// normalised to 0..1.
void AddFloatMembers(ZtTrafoList& chain, ZtICCMultiProcessTag& tag, unsigned long source,
                     unsigned long destination) {
  const auto isPCS = [](unsigned long type) { return type == ZtSpace::XYZ || type == ZtSpace::Lab; };
  if (isPCS(source))
    chain.AddBack(new ZtICCFloatPCSTrafo(source, true), true);
  else
    chain.AddBack(new ZtColor2NormTrafo(source), true);
  tag.AddTrafos(chain);
  if (isPCS(destination))
    chain.AddBack(new ZtICCFloatPCSTrafo(destination, false), true);
  else
    chain.AddBack(new ZtNorm2ColorTrafo(destination), true);
}

// The renderings whose connection space has the version 4 perceptual
// reference black: perceptual, saturation and the absolute rendering built
// on the perceptual tables (11). Relative and absolute colorimetric ones
// take a table's black as it stands, also where they fall back to the
// perceptual table.
bool RendersOnPerceptualBlack(int intent) {
  return intent == 0 || intent == 2 || intent == 11;
}

// The interpolation of a table over its source type: ink spaces, device to
// device and printer tables by simplexes with the fourth coordinate linear
// (2), XYZ input by simplexes along the sorted coordinates (1), everything
// else multilinearly (0).
int TableMethod(unsigned long source, unsigned long destination, unsigned long deviceClass) {
  const bool deviceSource = ZtColorType::IsDeviceSpace(source);
  if (ZtColorType::IsInkSpace(source) || (deviceSource && ZtColorType::IsDeviceSpace(destination)) ||
      (deviceSource && deviceClass == ZtICCSig("prtr")))
    return 2;
  return source == ZtSpace::XYZ ? 1 : 0;
}

double SquaredDistance(const ZtVector& a, const ZtVector& b) {
  double sum = 0.0;
  const int n = std::min(a.GetDim(), b.GetDim());
  for (int i = 0; i < n; ++i) sum += (a.Value(i) - b.Value(i)) * (a.Value(i) - b.Value(i));
  return sum;
}

// Whether a version 4 table with Lab input reads its input in the version 4
// Lab encoding: the Lab white, normalised as this system does and then
// adapted, lands nearer the table's white than unadapted.
bool NeedsICC4LabInput(ZtTrafoList& tables, unsigned long destination) {
  ZtColor2NormTrafo labNorm(ZtSpace::Lab);
  ZtAdaptICC4LabNorm adapt(true);
  ZtColor2NormTrafo destinationNorm(destination);
  const ZtVector plain = labNorm.Transform(WhiteLab());
  const ZtVector adapted = adapt.Transform(plain);
  const ZtVector reference = destinationNorm.Transform(ZtColorConversion(destination, WhiteLab()));
  return SquaredDistance(reference, tables.Transform(plain)) >
         SquaredDistance(reference, tables.Transform(adapted));
}

// The members of a lut8/lut16 tag; identity stages are left out.
void AddLutMembers(ZtTrafoList& chain, ZtICCLutTag& tag, unsigned long source, unsigned long destination,
                   int method) {
  const bool labToLab = source == ZtSpace::Lab && destination == ZtSpace::Lab;
  if (source == ZtSpace::XYZ) chain.AddBack(tag.GetLutMatrixTrafo(), true);
  chain.AddBack(tag.GetLutInputTrafo(labToLab ? 0 : source), true);
  chain.AddBack(tag.GetLutLutTrafo(method), true);
  chain.AddBack(tag.GetLutOutputTrafo(labToLab ? 0 : destination), true);
}

// The members of a version 4 tag, between the Lab encodings where needed.
void AddICC4Members(ZtTrafoList& chain, ZtICC4LutTag& tag, unsigned long source, unsigned long destination,
                    int method) {
  ZtSmartPtr<ZtTrafoList> tables;
  tables.Set(new ZtTrafoList(), true);
  tag.AddTrafos(tables, method);
  if (source == ZtSpace::Lab && NeedsICC4LabInput(*tables, destination))
    chain.AddBack(new ZtAdaptICC4LabNorm(true), true);
  for (int i = 0; i < tables->Size(); ++i) chain.AddBack(tables->GetTrafo(i), false);
  if (destination == ZtSpace::Lab) chain.AddBack(new ZtAdaptICC4LabNorm(false), true);
}

// The grid-point count of the table an intent uses: the byte at offset 2 of
// a lut8/lut16 body, the largest count over the device inputs of a version 4
// CLUT; 0 for anything else.
int TableGridPoints(ZtICCTag* tag, int channels) {
  if (auto* floats = ZtCastTo<ZtICCMultiProcessTag>(tag)) return floats->GetGridPoints();
  if (ZtICC4LutTag* v4 = ZtCastTo<ZtICC4LutTag>(tag)) {
    int most = 0;
    for (int input = 0; input < channels; ++input) most = std::max(most, v4->GetGridPoints(input));
    return most;
  }
  ZtICCLutTag* lut = ZtCastTo<ZtICCLutTag>(tag);
  if (!lut || (lut->GetType() != ZtICCSig("mft1") && lut->GetType() != ZtICCSig("mft2"))) return 0;
  return lut->GetGridSize();
}

// The refusals of a transform name the tag they concern: one the profile
// lacks, and one it holds that cannot be used (a table its counts do not
// describe, a curve whose parameters leave its range).
std::string TagName(icTagSignature signature) {
  const char text[] = {'\'',
                       static_cast<char>(signature >> 24),
                       static_cast<char>(signature >> 16),
                       static_cast<char>(signature >> 8),
                       static_cast<char>(signature),
                       '\'',
                       0};
  return text;
}

[[noreturn]] void ThrowMissingTag(icTagSignature signature) {
  ZT_THROW_MSG(ZtErr::MissingICCTag, ("ICC tag " + TagName(signature) + " missing").c_str());
}

// A profile of neither colorants nor tone curve without the table every
// rendering falls back to.
[[noreturn]] void ThrowMissingTable(icTagSignature signature) {
  ZT_THROW_MSG(
      ZtErr::MissingICCTag,
      ("ICC tag " + TagName(signature) + " missing: the profile holds no table for this rendering").c_str());
}

// A tag read from a file is named with its offset there (any element lies
// beyond the 128-byte header); one made in memory has none yet.
[[noreturn]] void ThrowUnusableTag(const ZtICCTag* tag, icTagSignature signature, const std::string& why) {
  std::string place = "ICC tag " + TagName(signature);
  if (tag && tag->GetOffset() > 0) {
    char offset[40];
    std::snprintf(offset, sizeof offset, " at offset %lu", tag->GetOffset());
    place += offset;
  }
  ZT_THROW_MSG(ZtErr::InvalidICCTag, (place + " cannot be used: " + why).c_str());
}

[[noreturn]] void ThrowUnusableTag(const ZtICCTag* tag, icTagSignature signature, const ZtError& cause) {
  std::string why = cause.GetErrName();
  if (*cause.GetDetail()) why += std::string(": ") + cause.GetDetail();
  ThrowUnusableTag(tag, signature, why);
}

// Raises what a table tag's own check of its body raises; nothing for a
// tag of another kind.
void CheckTable(ZtICCTag* tag) {
  if (auto* lut = ZtCastTo<ZtICCLutTag>(tag)) lut->CheckData();
  if (auto* v4 = ZtCastTo<ZtICC4LutTag>(tag)) v4->GetGridPoints(0);
  if (auto* floats = ZtCastTo<ZtICCMultiProcessTag>(tag)) floats->CheckData();
}

// A checked table's channel counts.
void TableChannels(ZtICCTag* tag, int& inputs, int& outputs) {
  inputs = outputs = 0;
  if (auto* lut = ZtCastTo<ZtICCLutTag>(tag)) {
    inputs = lut->GetInDim();
    outputs = lut->GetOutDim();
  } else if (auto* v4 = ZtCastTo<ZtICC4LutTag>(tag)) {
    inputs = v4->GetInputChannels();
    outputs = v4->GetOutputChannels();
  } else if (auto* floats = ZtCastTo<ZtICCMultiProcessTag>(tag)) {
    inputs = floats->GetInputChannels();
    outputs = floats->GetOutputChannels();
  }
}

// A table whose channels are not those of the colours it would take and
// give (one of a named-colour profile, which leads to colour numbers) is
// refused naming it, before any colour meets it.
void CheckTableChannels(ZtICCTag* tag, icTagSignature signature, unsigned long source,
                        unsigned long destination) {
  int inputs = 0, outputs = 0;
  TableChannels(tag, inputs, outputs);
  const int wantIn = ZtColorType::GetDim(source), wantOut = ZtColorType::GetDim(destination);
  if (inputs == wantIn && outputs == wantOut) return;
  char why[120];
  std::snprintf(why, sizeof why,
                "lookup table of %d inputs and %d outputs between colours of %d and %d channels", inputs,
                outputs, wantIn, wantOut);
  ThrowUnusableTag(tag, signature, why);
}

// A new chain the caller owns, released when filling it fails.
template <class Fill>
ZtTrafoList* NewChain(Fill fill) {
  ZtTrafoList* chain = new ZtTrafoList();
  try {
    fill(*chain);
  } catch (...) {
    chain->Delete();
    throw;
  }
  return chain;
}

}  // namespace

// --- Tag adders ------------------------------------------------------------------

void ZtICCProfile::AddTextTag(icTagSignature signature, const ZtString& text) {
  ZtICCTextTag* tag = new ZtICCTextTag(signature);
  tag->SetText(text);
  AddNew(*this, tag);
}

void ZtICCProfile::AddDescriptionTag(const ZtString& text, unsigned long language) {
  // A 'dscm' of an earlier name would name the profile before 'desc' for
  // colord; writing version 2 makes it anew when the name needs it.
  DeleteTag(ZtICCSig("dscm"));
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
  // An XYZ number of a colour tag is never negative: a black adapted from a
  // far white can fall a hair below 0 in one component, which no light has.
  for (int i = 0; i < xyz.GetDim(); ++i) xyz[i] = std::fmax(xyz[i], 0.0) * 0.01;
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
  if (!r) ThrowMissingTag(ZtICCSig("rXYZ"));
  if (!g) ThrowMissingTag(ZtICCSig("gXYZ"));
  if (!b) ThrowMissingTag(ZtICCSig("bXYZ"));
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
  ZtVector white = D50XYZ();
  if (ZtICCXYZTag* tag = XYZTag(*this, ZtICCSig("wtpt"))) white = Scaled(*tag, 100.0);
  return forTransforms ? white : UnadaptedWhite(white);
}

// The inverse of the profile's 'chad'; an empty matrix without one, or for
// one cut short or singular, which adapts nothing we could undo.
ZtMatrix ZtICCProfile::InverseAdaptation() const {
  auto* chad = ZtCastTo<ZtChromaticAdaptationTag>(GetTag(ZtICCSig("chad"), true));
  if (!chad) return ZtMatrix();
  ZtMatrix inverse;
  try {
    inverse = chad->GetMatrix().Inv(false);
  } catch (const ZtError&) {
    return ZtMatrix();
  }
  if (inverse.Height() != 3 || inverse.Width() != 3) return ZtMatrix();
  return inverse;
}

// A version 4 profile keeps its media white adapted to the connection
// space ('wtpt' of a display is D50) and the adaptation in 'chad': its
// inverse gives the media white back. A version 2 profile keeps the media
// white itself in 'wtpt', whatever 'chad' it carries.
ZtVector ZtICCProfile::UnadaptedWhite(const ZtVector& white) const {
  if (!ZtICCVersionTable::AdaptsMediaWhite(GetVersion())) return white;
  const ZtMatrix inverse = InverseAdaptation();
  if (inverse.Width() != 3) return white;
  ZtVector media = inverse * white;
  // A matrix that turns the white into no colour is no adaptation.
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(media[i]) || media[i] <= 0.0) return white;
  }
  media.SetType(white.GetType());
  return media;
}

ZtVector ZtICCProfile::GetMediaBlackPoint() const {
  const ZtVector black = GetBlackPoint(false);
  const ZtMatrix inverse = InverseAdaptation();
  if (inverse.Width() != 3) return black;
  ZtVector media = inverse * black;
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(media[i])) return black;
  }
  media.SetType(black.GetType());
  return media;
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
//
// Colorants that span no colour space (all zero in some outside profiles,
// or on one plane) describe a display whose colours all lie on them: the
// way there is their plain matrix (all zero: black, as lcms2 gives it); no
// way leads back, which is refused naming the tags.
ZtTrafoList* ZtICCProfile::ColorantsChain(int intent, bool toPCS) const {
  ZtVector red, green, blue;
  GetColorants(red, green, blue);
  ZtMatrix columns(3, 3);
  columns.SetType(ZtSpace::XYZ);
  const ZtVector colorants[3] = {red, green, blue};
  double scale = 0;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 3; ++i) {
      columns.Value(i, c) = colorants[c][i] / 255.0;
      scale = std::max(scale, std::fabs(colorants[c][i]));
    }
  }
  const double det =
      columns.Value(0, 0) *
          (columns.Value(1, 1) * columns.Value(2, 2) - columns.Value(1, 2) * columns.Value(2, 1)) -
      columns.Value(0, 1) *
          (columns.Value(1, 0) * columns.Value(2, 2) - columns.Value(1, 2) * columns.Value(2, 0)) +
      columns.Value(0, 2) *
          (columns.Value(1, 0) * columns.Value(2, 1) - columns.Value(1, 1) * columns.Value(2, 0));
  const double unit = scale / 255.0;
  const bool spansNoSpace = !(std::fabs(det) > 1e-9 * unit * unit * unit);
  if (spansNoSpace && !toPCS)
    ZT_THROW_MSG(ZtErr::InvalidICCTag,
                 "ICC tags 'rXYZ', 'gXYZ' and 'bXYZ' span no colour space: no device colour "
                 "can be found for a colour");
  ZtSmartPtr<ZtTrafo> model;
  if (spansNoSpace) {
    model.Set(new ZtMatrixTrafo(columns), true);
  } else {
    auto* matrix = new ZtRGBXYZMatrixTrafo(0, 0);
    model.Set(matrix, true);
    InitColorantsTrafo(*matrix, intent);
  }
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

ZtTrafoList* ZtICCProfile::GetLutTrafo(icTagSignature signature) const {
  return GetLutTrafoForIntent(signature, OwnIntent(signature));
}

// The chain over one table tag: the incoming colour converted to the
// table's source type, normalised, through the table's stages and back to its
// destination type. The version 4 perceptual black is moved to and from zero
// on the CIE side of a perceptual or saturation table only when the intent
// renders on that black; a relative rendering that falls back to the
// perceptual table takes the table's own black (which may well be zero).
ZtTrafoList* ZtICCProfile::GetLutTrafoForIntent(icTagSignature signature, int intent) const {
  const bool toPCS = IsA2BSignature(signature);
  const unsigned long source = toPCS ? GetDCS() : GetPCS();
  const unsigned long destination = toPCS ? GetPCS() : GetDCS();
  const int method = TableMethod(source, destination, GetDeviceClass());
  ZtICCTag* tag = CheckedTag(signature);
  ZtICC4LutTag* v4 = ZtCastTo<ZtICC4LutTag>(tag);
  ZtICCMultiProcessTag* floats = ZtCastTo<ZtICCMultiProcessTag>(tag);
  ZtICCLutTag* lut = v4 ? nullptr : ZtCastTo<ZtICCLutTag>(tag);
  if (!v4 && !lut && !floats) {
    // A table that is there but cannot transform is named as such.
    if (ZtICCTag* present = GetTag(signature, true)) {
      try {
        CheckTable(present);
      } catch (const ZtError& e) {
        ThrowUnusableTag(present, signature, e);
      }
    }
    ThrowMissingTag(signature);
  }
  CheckTableChannels(tag, signature, source, destination);
  const bool v4Black = IsPerceptualTable(signature) &&
                       ZtICCVersionTable::HasPerceptualReferenceBlack(GetVersion()) &&
                       RendersOnPerceptualBlack(intent);
  return NewChain([&](ZtTrafoList& chain) {
    chain.AddBack(new ZtDefaultColorTrafo(source, source), true);
    if (v4Black && ZtColorType::IsCIESpace(source)) {
      chain.AddBack(new ZtZeroToICC4PerceptualBlackPointTrafo(), true);
      chain.AddBack(new ZtDefaultColorTrafo(0, source), true);
    }
    // A table whose stages cannot be made (a curve leaving its range, a
    // curve element of another type) is named.
    try {
      if (floats) {
        AddFloatMembers(chain, *floats, source, destination);
      } else {
        chain.AddBack(new ZtColor2NormTrafo(source), true);
        if (v4)
          AddICC4Members(chain, *v4, source, destination, method);
        else
          AddLutMembers(chain, *lut, source, destination, method);
        chain.AddBack(new ZtNorm2ColorTrafo(destination), true);
      }
    } catch (const ZtError& e) {
      ThrowUnusableTag(tag, signature, e);
    }
    if (v4Black && ZtColorType::IsCIESpace(destination)) {
      chain.AddBack(new ZtICC4ToZeroPerceptualBlackPointTrafo(), true);
      chain.AddBack(new ZtDefaultColorTrafo(0, destination), true);
    }
  });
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
  const icTagSignature tagSignature = static_cast<icTagSignature>(signature);
  ZtICCTag* tag = GetTag(tagSignature, true);
  bool made = false;
  try {
    made = ZtCurveFromICCTag(tag, curve);
  } catch (const ZtError& e) {
    ThrowUnusableTag(tag, tagSignature, e);
  }
  if (!made) ThrowMissingTag(tagSignature);
}

// --- Table choice ----------------------------------------------------------------------

// A table tag whose body does not fit its own counts counts as missing, as
// any tag that fails its check.
ZtICCTag* ZtICCProfile::CheckedTag(icTagSignature signature) const {
  ZtICCTag* tag = GetTag(signature, true);
  try {
    const ZtErrorLogPause quiet;
    CheckTable(tag);
  } catch (const ZtError&) {
    return nullptr;
  }
  return tag;
}

// The table a rendering slot (0 perceptual, 1 relative colorimetric, 2
// saturation) uses in a direction: the float table where the version
// defines float tables and the profile holds a usable one, else the 16-bit
// table; 0 without either.
icTagSignature ZtICCProfile::TableOf(int slot, bool toPCS) const {
  const icTagSignature floats = (toPCS ? ZtICCSig("D2B0") : ZtICCSig("B2D0")) + static_cast<uint32_t>(slot);
  const icTagSignature sixteen = (toPCS ? ZtICCSig("A2B0") : ZtICCSig("B2A0")) + static_cast<uint32_t>(slot);
  if (DefinesFloatTables(GetVersion()) && HasTag(floats)) return floats;
  // The absolute rendering has a table of its own only among the float ones.
  return slot <= 2 && HasTag(sixteen) ? sixteen : 0;
}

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
  const int number = EffectiveIntent(intent);
  ZtTrafo* chain = BuildForIntent(number, true);
  if (grid == kUnsampled) return chain;
  auto* link = new ZtLinkGenericTrafo();
  try {
    link->Init(*chain, FittedGrid(number, grid), nullptr);
  } catch (...) {
    link->Delete();
    chain->Delete();
    throw;
  }
  chain->Delete();
  return link;
}

// Sampling finer than the profile's own table gains nothing: a caller's grid
// above what the table's grid rounds up to becomes the table's grid.
int ZtICCProfile::FittedGrid(int number, int grid) const {
  const int channels = ZtColorType::GetDim(GetDCS());
  const int slot = TableSlot(GetDCS2PCSTag(number));
  const icTagSignature table = slot >= 0 ? TableOf(slot, true) : 0;
  const int points = TableGridPoints(table ? CheckedTag(table) : nullptr, channels);
  if (points > 0 && ZtLink::BestGridSize(points) < ZtLink::GetGridSize(channels, grid)) return points;
  return grid;
}

ZtTrafo* ZtICCProfile::GetPCS2DCSTrafo(int intent) const {
  const int number = EffectiveIntent(intent);
  ZtTrafo* chain = BuildForIntent(number, false);
  if (!(intent & kGamutWarning)) return chain;
  ZtTrafo* back = nullptr;
  try {
    back = GetDCS2PCSTrafo(number, kUnsampled);
  } catch (...) {
    chain->Delete();
    throw;
  }
  return new ZtOOGTrafo(chain, back, true);
}

// The profiling data rendered for the intent (absolute data unless the
// intent is 3) and in Lab, ready for a measurement model. The renderings
// work on XYZ, so measurements given in another CIE space (a chart of Lab
// values) are taken to XYZ first.
void ZtICCProfile::PrepareProfilingData(int intent, const ZtMatrix& device, ZtMatrix& measured) const {
  if (intent != 3) {
    measured = ZtCIEConversionMatrix(ZtSpace::XYZ, measured);
    ZtSmartPtr<ZtXYZTrafoBase> rendering;
    rendering.Set(ZtXYZTrafoBase::New(intent, 1), true);
    const int whiteColumn = FindNextColVector(device, GetWhite(device.GetType()), nullptr);
    rendering->Init(GetBlackPoint(false), measured.GetColVector(whiteColumn), ZeroXYZ(), D50XYZ());
    for (int c = 0; c < measured.Width(); ++c)
      measured.SetColVector(c, rendering->Transform(measured.GetColVector(c)));
  }
  measured = ZtCIEConversionMatrix(ZtSpace::Lab, measured);
}

// The measurement model that interpolates the profiling data: method 1 the
// sampled ink model, any other the colour interpolation of the pairs. None
// (null) when the data give no model.
ZtTrafo* ZtICCProfile::NewProfilingDataModel(const ZtMatrix& device, const ZtMatrix& measured, int method,
                                             ZtProgress* progress) const {
  if (method != 1) return ColorInterpolationTrafo(device, measured, 0, nullptr);
  auto* model = new ZtFastInkTrafo;
  try {
    model->Init(device, measured, progress);
  } catch (...) {
    model->Delete();
    throw;
  }
  return model;
}

ZtTrafo* ZtICCProfile::GetDCS2PCSDataTrafo(int intent, int method, ZtProgress* progress) const {
  ZtTrafo* model = nullptr;
  try {
    const ZtMatrix device = GetProfilingDCSData(*this, nullptr);
    ZtMatrix measured = GetProfilingPCSData(*this, nullptr);
    if (device.Width() > 0 && measured.Width() == device.Width()) {
      PrepareProfilingData(intent, device, measured);
      model = NewProfilingDataModel(device, measured, method, progress);
    }
  } catch (...) {
    // Profiling data that cannot be used leaves the tables.
    model = nullptr;
  }
  if (!model) model = GetDCS2PCSTrafo(intent, kUnsampled);
  if (progress) progress->DoProgress(1.0);
  return model;
}

// Without a table, an RGB profile has its colorants and a gray one its
// tone curve; any other is refused naming the perceptual table, the last
// one each rendering falls back to.
ZtTrafo* ZtICCProfile::GetDCS2PCSPercTrafo(int intent) const {
  if (const icTagSignature table = TableOf(0, true)) return GetLutTrafoForIntent(table, intent);
  if (GetDCS() == ZtICCSig("RGB ")) return GetColorantsRGBToXYZ(intent);
  if (GetDCS() == ZtICCSig("GRAY")) return GetGrayPCSTrafo(true);
  ThrowMissingTable(ZtICCSig("A2B0"));
}

ZtTrafo* ZtICCProfile::GetPCS2DCSPercTrafo(int intent) const {
  if (const icTagSignature table = TableOf(0, false)) return GetLutTrafoForIntent(table, intent);
  if (GetDCS() == ZtICCSig("RGB ")) return GetColorantsXYZToRGB(intent);
  if (GetDCS() == ZtICCSig("GRAY")) return GetGrayPCSTrafo(false);
  ThrowMissingTable(ZtICCSig("B2A0"));
}

ZtTrafo* ZtICCProfile::GetDCS2PCSRelTrafo(int intent) const {
  if (const icTagSignature table = TableOf(1, true)) return GetLutTrafoForIntent(table, intent);
  return GetDCS2PCSPercTrafo(intent);
}

ZtTrafo* ZtICCProfile::GetPCS2DCSRelTrafo(int intent) const {
  if (const icTagSignature table = TableOf(1, false)) return GetLutTrafoForIntent(table, intent);
  return GetPCS2DCSPercTrafo(intent);
}

ZtTrafo* ZtICCProfile::GetDCS2PCSSatTrafo(int intent) const {
  if (const icTagSignature table = TableOf(2, true)) return GetLutTrafoForIntent(table, intent);
  return GetDCS2PCSPercTrafo(intent);
}

ZtTrafo* ZtICCProfile::GetPCS2DCSSatTrafo(int intent) const {
  if (const icTagSignature table = TableOf(2, false)) return GetLutTrafoForIntent(table, intent);
  return GetPCS2DCSPercTrafo(intent);
}

// For device data against a CIE connection space the absolute renderings
// scale the relative result from D50 to the media white (and back) channel by
// channel. Display profiles answer D50 as their white, so for them absolute
// equals relative.
// A float table of the absolute rendering ('D2B3', 'B2D3') takes the place
// of the relative tables where the version defines it, scaled by the media
// white as they are, as lcms2 takes it.
ZtTrafo* ZtICCProfile::GetDCS2PCSAbsTrafo(int intent) const {
  const icTagSignature own = TableOf(3, true);
  ZtTrafo* relative = own ? GetLutTrafoForIntent(own, intent) : GetDCS2PCSRelTrafo(intent);
  if (!relative || !ScalesByMediaWhite()) return relative;
  // The chain owns the relative transform from the start, so that a white
  // that fails releases both.
  return NewChain([&](ZtTrafoList& chain) {
    chain.AddBack(relative, true);
    ZtWhiteXYZTrafo* white =
        new ZtWhiteXYZTrafo(D50XYZ(), GetWhitePoint(true), ZtWhiteXYZTrafo::kWrongVonKries);
    const unsigned long whiteType = white->GetDstType(0);
    chain.AddBack(white, true);
    chain.AddBack(new ZtDefaultColorTrafo(whiteType, GetPCS()), true);
  });
}

ZtTrafo* ZtICCProfile::GetPCS2DCSAbsTrafo(int intent) const {
  const icTagSignature own = TableOf(3, false);
  ZtTrafo* relative = own ? GetLutTrafoForIntent(own, intent) : GetPCS2DCSRelTrafo(intent);
  if (!relative || !ScalesByMediaWhite()) return relative;
  ZtSmartPtr<ZtTrafo> held;
  held.Set(relative, true);
  return NewChain([&](ZtTrafoList& chain) {
    chain.AddBack(new ZtWhiteXYZTrafo(GetWhitePoint(true), D50XYZ(), ZtWhiteXYZTrafo::kWrongVonKries), true);
    chain.AddBack(held, false);
  });
}

// The extended renderings: the XYZ rendering of the number between the
// profile's tables and the connection space. Renderings 10 to 12 start from
// perceptual or relative tables; every other number works on the absolute
// data with the media white and the profile's own PCS black.
ZtXYZTrafoBase* ZtICCProfile::NewRendering(int intent, bool toPCS, ZtTrafo*& tables) const {
  ZtVector srcBlack = ZeroXYZ(), srcWhite = D50XYZ(), dstBlack = ZeroXYZ(), dstWhite = D50XYZ();
  // The points first: detecting a black builds transforms of its own.
  if (intent == 10) {
    if (toPCS)
      srcBlack = CalcSrcBlackPointAdobe(1, nullptr);
    else
      dstBlack = CalcDstBlackPointAdobe(1, nullptr);
  } else if (intent == 11 || intent == 12) {
    (toPCS ? dstWhite : srcWhite) = GetWhitePoint(true);
  } else {
    (toPCS ? srcBlack : dstBlack) = CalcPCSBlackPoint(0, 3);
    (toPCS ? srcWhite : dstWhite) = GetWhitePoint(true);
  }
  if (intent == 10 || intent == 12)
    tables = toPCS ? GetDCS2PCSRelTrafo(intent) : GetPCS2DCSRelTrafo(intent);
  else if (intent == 11)
    tables = toPCS ? GetDCS2PCSPercTrafo(intent) : GetPCS2DCSPercTrafo(intent);
  else
    tables = toPCS ? GetDCS2PCSAbsTrafo(intent) : GetPCS2DCSAbsTrafo(intent);
  ZtXYZTrafoBase* rendering = ZtXYZTrafoBase::New(intent, 1);
  try {
    rendering->Init(srcBlack, srcWhite, dstBlack, dstWhite);
  } catch (...) {
    rendering->Delete();
    if (tables) tables->Delete();
    throw;
  }
  return rendering;
}

ZtTrafo* ZtICCProfile::GetDCS2PCSOtherTrafo(int intent) const {
  if (!ZtColorType::IsCIESpace(GetPCS())) return GetDCS2PCSPercTrafo(intent);
  ZtTrafo* tables = nullptr;
  ZtXYZTrafoBase* rendering = NewRendering(intent, true, tables);
  const unsigned long renderedType = rendering->GetDstType(ZtSpace::XYZ);
  return new ZtTrafoList(tables, rendering, new ZtDefaultColorTrafo(renderedType, GetPCS()), nullptr, nullptr,
                         nullptr, true);
}

ZtTrafo* ZtICCProfile::GetPCS2DCSOtherTrafo(int intent) const {
  if (!ZtColorType::IsCIESpace(GetPCS())) return GetPCS2DCSPercTrafo(intent);
  ZtTrafo* tables = nullptr;
  ZtXYZTrafoBase* rendering = NewRendering(intent, false, tables);
  return new ZtTrafoList(rendering, tables, nullptr, nullptr, nullptr, nullptr, true);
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
