#include "ZtICC/ZtICCProfileMntr.h"

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtRGBXYZTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"

namespace {

constexpr int kCurveSamples = 256;
const icTagSignature kTRCTags[3] = {ZtICCSig("rTRC"), ZtICCSig("gTRC"), ZtICCSig("bTRC")};

// Hands a new tag to the profile, which takes its own reference, and drops
// the creator's.
void AddNew(ZtICCProfileBasic& profile, ZtICCTag* tag) {
  try {
    profile.AddTag(tag);
  } catch (...) {
    tag->Delete();
    throw;
  }
  tag->Delete();
}

ZtVector ToXYZ(const ZtVector& color) {
  return ZtColorConversion(ZtSpace::XYZ, color);
}

// A display white must have a luminance: everything is scaled by it.
ZtVector CheckedWhiteXYZ(const ZtVector& white) {
  ZtVector xyz = ToXYZ(white);
  if (!(xyz[1] > 0)) ZT_THROW_MSG(ZtErr::ArgErr, "display white without luminance");
  return xyz;
}

ZtVector ScaledToY100(ZtVector xyz) {
  const double factor = 100.0 / xyz[1];
  for (int i = 0; i < 3; ++i) xyz[i] *= factor;
  return xyz;
}

ZtWhiteXYZTrafo::AdaptationType AdaptationOf(int adaptation) {
  if (adaptation < ZtWhiteXYZTrafo::kWrongVonKries || adaptation > ZtWhiteXYZTrafo::kZtAdaptation) {
    ZT_THROW_MSG(ZtErr::ArgErr, "unknown chromatic adaptation");
  }
  return static_cast<ZtWhiteXYZTrafo::AdaptationType>(adaptation);
}

// Adapts the colorants and the black from the display white to D50 and
// scales the colorants so that they add up to D50; the black is not scaled.
void CalcD50Colorants(ZtVector& red, ZtVector& green, ZtVector& blue, ZtVector& black, const ZtVector& white,
                      int adaptation) {
  ZtWhiteXYZTrafo toD50(D50XYZ(), D50XYZ(), ZtWhiteXYZTrafo::kWrongVonKries);
  toD50.Init(white, D50XYZ(), AdaptationOf(adaptation));
  red = toD50.Transform(red);
  green = toD50.Transform(green);
  blue = toD50.Transform(blue);
  black = toD50.Transform(black);
  Scale2White(red, green, blue, D50XYZ());
}

[[noreturn]] void NoLookupTables(const char* what) {
  ZT_THROW_MSG(ZtErr::UndefProc, what);
}

}  // namespace

ZtICCProfileMntr::ZtICCProfileMntr() {
  icHeader* header = Header();
  header->deviceClass = ZtICCSig("mntr");
  header->colorSpace = ZtICCSig("RGB ");
  header->pcs = ZtICCSig("XYZ ");
}

ZtICCProfileMntr::~ZtICCProfileMntr() = default;

// --- Colorants, white, black, luminance -----------------------------------------------

void ZtICCProfileMntr::SetColors(const ZtColorTrafo& model, int adaptation, bool whiteIsD50) {
  ZtVector red = model.Convert(ZtSpace::XYZ, RedRGB());
  ZtVector green = model.Convert(ZtSpace::XYZ, GreenRGB());
  ZtVector blue = model.Convert(ZtSpace::XYZ, BlueRGB());
  ZtVector black = model.Convert(ZtSpace::XYZ, BlackRGB());
  const ZtVector white = model.Convert(ZtSpace::XYZ, WhiteRGB());
  // Everything is computed before the first tag goes in, so that a model the
  // profile cannot hold leaves the profile as it was.
  CheckedWhiteXYZ(white);
  CalcD50Colorants(red, green, blue, black, white, adaptation);
  SetLumiTag(white);
  AddColorantTag(ZtICCSig("rXYZ"), red);
  AddColorantTag(ZtICCSig("gXYZ"), green);
  AddColorantTag(ZtICCSig("bXYZ"), blue);
  AddColorantTag(ZtICCSig("bkpt"), black);
  SetWhite(whiteIsD50 ? D50XYZ() : white, true);
  AddChromaticAdaptationTag(white, adaptation);
}

void ZtICCProfileMntr::SetColorants(const ZtVector& red, const ZtVector& green, const ZtVector& blue) {
  AddColorantTag(ZtICCSig("rXYZ"), red);
  AddColorantTag(ZtICCSig("gXYZ"), green);
  AddColorantTag(ZtICCSig("bXYZ"), blue);
}

void ZtICCProfileMntr::SetBlack(const ZtVector& black) {
  AddColorantTag(ZtICCSig("bkpt"), black);
}

void ZtICCProfileMntr::SetWhite(const ZtVector& white, bool normalize) {
  ZtVector xyz = ToXYZ(white);
  if (normalize && xyz[1] != 0) xyz = ScaledToY100(xyz);
  AddColorantTag(ZtICCSig("wtpt"), xyz);
}

void ZtICCProfileMntr::SetLumiTag(const ZtVector& white) {
  ZtVector xyz = ToXYZ(white);
  if (IsVersion4()) {
    xyz[0] = 0;
    xyz[2] = 0;
  }
  ZtICCXYZTag* tag = new ZtICCXYZTag(ZtICCSig("lumi"));
  try {
    tag->SetColor(xyz);
  } catch (...) {
    tag->Delete();
    throw;
  }
  AddNew(*this, tag);
}

void ZtICCProfileMntr::AddChromaticAdaptationTag(const ZtVector& white, int adaptation) {
  const ZtVector xyz = CheckedWhiteXYZ(white);
  const ZtWhiteXYZTrafo::AdaptationType type = AdaptationOf(adaptation);
  ZtMatrix matrix(3, 3);
  if (type == ZtWhiteXYZTrafo::kWrongVonKries) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) matrix(r, c) = r == c ? 1.0 : 0.0;
    }
  } else {
    ZtWhiteXYZTrafo toD50(ScaledToY100(xyz), D50XYZ(), type);
    matrix = toD50.GetXYZMatrix();
  }
  ZtChromaticAdaptationTag* tag = new ZtChromaticAdaptationTag(ZtICCSig("chad"));
  try {
    tag->SetMatrix(matrix);
  } catch (...) {
    tag->Delete();
    throw;
  }
  AddNew(*this, tag);
}

// --- Tone curves -----------------------------------------------------------------------

void ZtICCProfileMntr::SetGamma(const ZtVector& gammas) {
  if (gammas.GetDim() < 3) ZT_THROW_MSG(ZtErr::ArgErr, "three gamma values needed");
  for (int c = 0; c < 3; ++c) {
    if (gammas[c] > 0) {
      AddCurveTag(kTRCTags[c], ZtVector(1, 0, gammas[c]));
    } else {
      ZtCurveLinearization curve;
      curve.SetCurve(gammas[c]);
      AddLinearizationCurveTag(curve, kTRCTags[c]);
    }
  }
}

void ZtICCProfileMntr::SetGamma(ZtColorLinearization& curves) {
  if (curves.GetDim() < 3) ZT_THROW_MSG(ZtErr::ArgErr, "three channel curves needed");
  for (int c = 0; c < 3; ++c) AddLinearizationCurveTag(curves.GetCurve(c), kTRCTags[c]);
}

void ZtICCProfileMntr::AddLinearizationCurveTag(const ZtCurveLinearization& curve, icTagSignature signature) {
  if (curve.IsGammaCurve()) {
    AddCurveTag(signature, curve.GetInterpolationCurve());
    return;
  }
  ZtVector samples(kCurveSamples);
  for (int i = 0; i < kCurveSamples; ++i)
    samples[i] = curve.Linearize(static_cast<double>(i) / (kCurveSamples - 1));
  AddCurveTag(signature, samples);
}

// --- Video-card gamma --------------------------------------------------------------------

void ZtICCProfileMntr::SetGammaTable(ZtGamma& table) {
  ZtICCGammaTag* tag = new ZtICCGammaTag(ZtICCSig("vcgt"));
  try {
    tag->SetGammaTable(table);
  } catch (...) {
    tag->Delete();
    throw;
  }
  AddNew(*this, tag);
}

void ZtICCProfileMntr::SetGammaTable(int display) {
  ZtICCGammaTag* tag = new ZtICCGammaTag(ZtICCSig("vcgt"));
  try {
    tag->SetGammaTable(display);
  } catch (...) {
    tag->Delete();
    throw;
  }
  AddNew(*this, tag);
}

void ZtICCProfileMntr::GetGammaTable(ZtGamma& table) {
  ZtICCGammaTag* tag = ZtCastTo<ZtICCGammaTag>(GetTag(ZtICCSig("vcgt"), true));
  if (!tag) ZT_THROW(ZtErr::MissingICCTag);
  tag->GetGammaTable(table);
}

// --- Lookup tables ---------------------------------------------------------------------------

void ZtICCProfileMntr::FillLUTTags(ZtMonitorTrafo&, int, int) {
  NoLookupTables("FillLUTTags needs the lut16 tags");
}

void ZtICCProfileMntr::FillA2B1Tag(ZtMonitorTrafo&, int, int) {
  NoLookupTables("FillA2B1Tag needs the lut16 tags");
}

void ZtICCProfileMntr::FillB2A1Tag(ZtMonitorTrafo&, int, int) {
  NoLookupTables("FillB2A1Tag needs the lut16 tags");
}

void ZtICCProfileMntr::FillA2B0Tag(ZtMonitorTrafo&, int, int) {
  NoLookupTables("FillA2B0Tag needs the lut16 tags");
}

void ZtICCProfileMntr::B2A1ToB2A0Tag(ZtMonitorTrafo&, int) {
  NoLookupTables("B2A1ToB2A0Tag needs the lut16 tags");
}

void ZtICCProfileMntr::FillB2A0Tag(ZtMonitorTrafo&, int, int) {
  NoLookupTables("FillB2A0Tag needs the lut16 tags");
}

void ZtICCProfileMntr::FillLut(ZtTrafo&, icTagSignature, int, int, int) {
  NoLookupTables("FillLut needs the lut16 tags");
}
