#include "ZtICC/ZtICCProfileMntr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColor2NormTrafo.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtLinearize4CLUT.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtGamut/ZtInvColorTrafo.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCLutFill.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCLutTrafo.h"
#include "ZtICC/ZtICCMultiProcess.h"
#include "ZtICC/ZtICCVersionTable.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtMatrixTrafo.h"
#include "ZtMath/ZtNumericTools.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtRGBMinSqrCorrectionTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtRGBXYZTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtModels/ZtXYZLinearBlackWhiteTrafo.h"

namespace {

constexpr int kCurveSamples = 256;
constexpr int kTableEntries = 256;
constexpr int kPCSInputEntries = 4096;
constexpr double kDefaultGamma = 2.0;
// Shares of the black closer than this are taken as equal.
constexpr double kDistinctShares = 1e-6;
// A version 2 matrix profile keeps the display's own colorants, a negative
// number among them, where the nearest non-negative ones would show a
// corner of the colour cube farther than this (ΔE2000) from them.
constexpr double kTrueColorantBudget = 1.0;
const icTagSignature kTRCTags[3] = {ZtICCSig("rTRC"), ZtICCSig("gTRC"), ZtICCSig("bTRC")};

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

// The colorants nearest to the given ones that hold no negative number and
// still show the same white. An XYZ number of a colorant tag is never
// negative; adapted to D50 from a far white a colorant can fall a little
// below 0 in one component (red's Z from a bluish white, green's X from a
// magenta one). Per component, a negative number becomes 0 and the two
// other colorants take up what it lent, so that the white stays and, where
// the tone curves start above 0 (their shares of the black, one per
// channel), the black and every gray with it: a display's grays are what
// its calibration is for, and a channel whose light is a sliver of the
// white's (green at a magenta white) carries a large share of the black.
// Where both cannot stay (two negative numbers, curves starting alike, or a
// colorant that would fall below 0 in turn), the positive numbers shrink in
// proportion to their size, which keeps the white.
void NonNegativeColorants(ZtVector& red, ZtVector& green, ZtVector& blue,
                          const std::array<double, 3>& shares) {
  ZtVector* colorants[3] = {&red, &green, &blue};
  for (ZtVector* colorant : colorants) *colorant = ToXYZ(*colorant);
  for (int k = 0; k < 3; ++k) {
    int negative = -1;
    int negatives = 0;
    for (int c = 0; c < 3; ++c) {
      if ((*colorants[c])[k] < 0) {
        negative = c;
        ++negatives;
      }
    }
    if (negatives == 0) continue;
    if (negatives == 1) {
      // The others, a and b, change by da + db = lent and
      // da sa + db sb = lent sn: white and black stay.
      const int a = (negative + 1) % 3, b = (negative + 2) % 3;
      const double lent = (*colorants[negative])[k];
      if (std::fabs(shares[a] - shares[b]) > kDistinctShares) {
        const double da = lent * (shares[negative] - shares[b]) / (shares[a] - shares[b]);
        const double newA = (*colorants[a])[k] + da, newB = (*colorants[b])[k] + (lent - da);
        if (newA >= 0 && newB >= 0) {
          (*colorants[a])[k] = newA;
          (*colorants[b])[k] = newB;
          (*colorants[negative])[k] = 0;
          continue;
        }
      }
    }
    double total = 0;
    double positive = 0;
    for (const ZtVector* colorant : colorants) {
      total += (*colorant)[k];
      positive += std::fmax((*colorant)[k], 0.0);
    }
    const double scale = total > 0 && positive > 0 ? total / positive : 0.0;
    for (ZtVector* colorant : colorants) (*colorant)[k] = std::fmax((*colorant)[k], 0.0) * scale;
  }
}

// Where each tone curve of the profile starts: the share of its colorant in
// the black the profile shows at RGB 0 (0 for a gamma curve, or without
// curves).
std::array<double, 3> BlackShares(const ZtICCProfileBasic& profile) {
  std::array<double, 3> shares = {0, 0, 0};
  for (int c = 0; c < 3; ++c) {
    auto* curve = ZtCastTo<ZtICCCurveTag>(profile.GetTag(kTRCTags[c], true));
    if (!curve || curve->GetType() != ZtICCSig("curv")) continue;
    ZtVector samples;
    curve->GetCurve(samples, 0.0, 1.0);
    if (samples.GetDim() > 1) shares[c] = samples[0];
  }
  return shares;
}

// The largest ΔE2000 between the colour cube's corners (sums of the
// colorants, XYZ on Y = 100, Lab relative to their white) as two sets of
// colorants show them.
double CornersApart(const ZtMatrix& a, const ZtMatrix& b) {
  const auto corner = [](const ZtMatrix& columns, int node) {
    ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
    for (int c = 0; c < 3; ++c)
      if (node >> c & 1)
        for (int k = 0; k < 3; ++k) xyz[k] += columns(k, c);
    return xyz;
  };
  const ZtVector whiteA = corner(a, 7), whiteB = corner(b, 7);
  double largest = 0;
  for (int node = 1; node < 8; ++node) {
    const ZtVector labA = ZtCIEBaseConversion::XYZ2Lab(corner(a, node), whiteA);
    const ZtVector labB = ZtCIEBaseConversion::XYZ2Lab(corner(b, node), whiteB);
    largest = std::max(largest, ZtColorDifference(kZtDeltaE2000).Delta(labA, labB));
  }
  return largest;
}

ZtMatrix ColumnsOf(const ZtVector& red, const ZtVector& green, const ZtVector& blue) {
  ZtMatrix columns(3, 3);
  columns.SetColVector(0, ToXYZ(red));
  columns.SetColVector(1, ToXYZ(green));
  columns.SetColVector(2, ToXYZ(blue));
  return columns;
}

// The lut16 matrix works on encoded XYZ (about XYZ / 200): the inverse of
// the colorant columns in those units gives linear RGB 0..1.
ZtMatrix EncodedXYZToLinearRGB(const ZtVector& red, const ZtVector& green, const ZtVector& blue) {
  return (ColumnsOf(red, green, blue) * (1.0 / 200.0)).Inv(true);
}

ZtSmartPtr<ZtWhiteXYZTrafo> WhiteToD50(const ZtVector& white, int adaptation) {
  ZtSmartPtr<ZtWhiteXYZTrafo> toD50;
  toD50.Set(new ZtWhiteXYZTrafo(D50XYZ(), D50XYZ(), ZtWhiteXYZTrafo::kWrongVonKries), true);
  toD50->Init(white, D50XYZ(), AdaptationOf(adaptation));
  return toD50;
}

ZtSmartPtr<ZtColorLinearization> CopyOf(const ZtColorLinearization& curves) {
  ZtSmartPtr<ZtColorLinearization> copy;
  copy.Set(new ZtColorLinearization(curves), true);
  return copy;
}

// The model's tone curves, or gamma 2.0 without them, reshaped so that the
// grid's even nodes fall on equal steps of the curves' output.
ZtSmartPtr<ZtColorLinearization> GridCurves(const ZtMonitorTrafo& model, int gridPoints) {
  ZtSmartPtr<ZtColorLinearization> curves;
  if (model.GetCurveTrafo()) {
    curves = CopyOf(*model.GetCurveTrafo());
  } else {
    curves.Set(new ZtColorLinearization(ZtSpace::RGB), true);
    for (int c = 0; c < 3; ++c) curves->GetCurve(c).SetCurve(kDefaultGamma);
  }
  ZtLinearize4CLUT(gridPoints, ZtSpace::RGB, ZtSpace::XYZ).ScaleLinearization2Grid(*curves);
  return curves;
}

// The matrix stage's colorants adapted to D50 and scaled to it (black left
// out), the display's relative primaries.
bool D50Primaries(const ZtMonitorTrafo& model, int adaptation, ZtVector& red, ZtVector& green,
                  ZtVector& blue) {
  const ZtRGBXYZMatrixTrafo* stage = model.GetMatrixTrafo();
  if (!stage) return false;
  red = stage->Convert(ZtSpace::XYZ, RedRGB());
  green = stage->Convert(ZtSpace::XYZ, GreenRGB());
  blue = stage->Convert(ZtSpace::XYZ, BlueRGB());
  ZtVector black = stage->Convert(ZtSpace::XYZ, BlackRGB());
  const ZtVector white = CheckedWhiteXYZ(stage->Convert(ZtSpace::XYZ, WhiteRGB()));
  CalcD50Colorants(red, green, blue, black, white, adaptation);
  return true;
}

// The matrix from encoded D50 XYZ to the relative linear RGB of the matrix
// stage, the unit matrix without one.
ZtMatrix RelativeInputMatrix(const ZtMonitorTrafo& model, int adaptation) {
  ZtVector red, green, blue;
  if (!D50Primaries(model, adaptation, red, green, blue)) {
    ZtMatrix unit(3, 3);
    unit.Unit();
    return unit;
  }
  return EncodedXYZToLinearRGB(red, green, blue);
}

// The calibration stage undone: the model applies it first on the way to
// XYZ, so a table towards the device applies its inverse last.
ZtSmartPtr<ZtColorLinearization> InverseCalibration(const ZtMonitorTrafo& model) {
  ZtSmartPtr<ZtColorLinearization> inverse;
  if (model.GetCalibrationTrafo()) {
    inverse = CopyOf(*model.GetCalibrationTrafo());
    inverse->Invert();
  }
  return inverse;
}

// The device side of a table towards the device: the correction undone in
// the grid, the calibration undone in the output tables.
void FillDeviceStages(ZtICCLutTag& tag, const ZtMonitorTrafo& model) {
  if (ZtTrafo* stage = model.GetLinRGB2RGBTrafo()) ZtFillLutGrid(tag, {stage}, nullptr);
  if (ZtSmartPtr<ZtColorLinearization> calibration = InverseCalibration(model))
    tag.FillOutLut(calibration, ZtSpace::XYZ, ZtSpace::RGB);
}

// Half a step of a 16-bit table: grid values this far outside 0..1 lose
// more than its rounding when the table stores them.
constexpr double kBeyondEncoding = 0.5 / 65535.0;

// The float twin of a table from the device to an XYZ connection space
// ('D2Bx' beside 'A2Bx'), where the table's grid holds colours beyond the
// 16-bit XYZ encoding (0 up to 2 on the scale of Y = 1): green below an X of
// 0 once adapted from a magenta white, say. It has the table's input tables
// and its grid in floats (chain, then after it, when given, what the output
// tables do, both from normalised values to normalised values), so that a
// reader of float tables takes the colours as they are and any other reader
// the table. Only version 4.3 on defines the float tables: a version 4
// profile that gets one becomes 4.3; a version 2 profile gets none, its
// readers and every other reader take the 16-bit table, which holds the
// colours beyond the encoding at its edge. A table whose colours all fit
// gets no twin, and loses one an earlier fill left.
void UpdateFloatTwin(ZtICCProfile& profile, ZtICCLutTag& table, ZtTrafo& chain, ZtTrafo* output) {
  const icTagSignature signature = table.GetSignature();
  const icTagSignature twin = signature - ZtICCSig("A2B0") + ZtICCSig("D2B0");
  const uint32_t floatVersion = ZtICCVersionTable::VersionWithFloatTables(profile.Header()->version);
  if (floatVersion == 0) {
    profile.DeleteTag(twin);
    return;
  }
  const int grid = table.GetGridSize();
  ZtNorm2ColorTrafo toXYZ(ZtSpace::XYZ);
  std::vector<float> nodes;
  bool beyond = false;
  const long count = static_cast<long>(grid) * grid * grid;
  for (long k = 0; k < count; ++k) {
    ZtVector v = chain.Transform(ZtGetGridVector(k, 3, grid));
    if (output) v = output->Transform(v);
    for (int i = 0; i < 3; ++i) beyond = beyond || v[i] < -kBeyondEncoding || v[i] > 1 + kBeyondEncoding;
    const ZtVector xyz = toXYZ.Transform(v);
    for (int i = 0; i < 3; ++i) nodes.push_back(static_cast<float>(xyz[i] / 100.0));
  }
  if (!beyond) {
    profile.DeleteTag(twin);
    return;
  }
  ZtVector curves[3];
  for (int c = 0; c < 3; ++c) curves[c] = table.GetInTable(c);
  profile.AddTag(ZtNewFloatLutTag(twin, curves, grid, nodes));
  profile.Header()->version = floatVersion;
}

// Whether a table is one from the device to the connection space.
bool IsDeviceToPCS(icTagSignature signature) {
  return signature == ZtICCSig("A2B0") || signature == ZtICCSig("A2B1") || signature == ZtICCSig("A2B2");
}
}  // namespace

ZtICCProfileMntr::ZtICCProfileMntr() {
  icHeader* header = Header();
  // A display profile carries 'chad', which version 2 knows from 2.4 on:
  // the version of every display profile, whichever road saves it.
  header->version = kVersion2;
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
  SetColorants(red, green, blue);
  AddColorantTag(ZtICCSig("bkpt"), black);
  SetWhite(whiteIsD50 ? D50XYZ() : white, true);
  AddChromaticAdaptationTag(white, adaptation);
}

void ZtICCProfileMntr::SetColorants(const ZtVector& red, const ZtVector& green, const ZtVector& blue) {
  ZtVector r = red, g = green, b = blue;
  NonNegativeColorants(r, g, b, BlackShares(*this));
  mShownColorants = ZtMatrix();
  const ZtMatrix shown = ColumnsOf(red, green, blue);
  for (int k = 0; k < 9; ++k) {
    if (shown(k % 3, k / 3) < 0) mShownColorants = shown;
  }
  mNonNegativeColorants = ColumnsOf(r, g, b);
  AddColorantTags(mNonNegativeColorants);
}

void ZtICCProfileMntr::AddColorantTags(const ZtMatrix& columns) {
  const icTagSignature tags[3] = {ZtICCSig("rXYZ"), ZtICCSig("gXYZ"), ZtICCSig("bXYZ")};
  for (int c = 0; c < 3; ++c) {
    // Written as they are, a negative number too (AddColorantTag would
    // leave it out).
    ZtVector xyz = columns.GetColVector(c);
    xyz *= 0.01;
    xyz.SetType(ZtSpace::XYZ);
    ZtICCXYZTag* tag = new ZtICCXYZTag(tags[c]);
    try {
      tag->SetColor(xyz);
      AddTag(tag);
    } catch (...) {
      tag->Delete();
      throw;
    }
    tag->Delete();
  }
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
  if (ZtICCVersionTable::AdaptsMediaWhite(Header()->version)) {
    xyz[0] = 0;
    xyz[2] = 0;
  }
  ZtSmartPtr<ZtICCXYZTag> tag;
  tag.Set(new ZtICCXYZTag(ZtICCSig("lumi")), true);
  tag->SetColor(xyz);
  AddTag(tag);
}

void ZtICCProfileMntr::AddChromaticAdaptationTag(const ZtVector& white, int adaptation) {
  const ZtVector xyz = CheckedWhiteXYZ(white);
  const ZtWhiteXYZTrafo::AdaptationType type = AdaptationOf(adaptation);
  // The matrix the colorants were adapted with, XYZ scaling (type 0)
  // included: with it a reader finds the display's own white and colours
  // again, as the profile's absolute colorimetry must give them.
  ZtWhiteXYZTrafo toD50(ScaledToY100(xyz), D50XYZ(), type);
  const ZtMatrix matrix = toD50.GetXYZMatrix();
  ZtSmartPtr<ZtChromaticAdaptationTag> tag;
  tag.Set(new ZtChromaticAdaptationTag(ZtICCSig("chad")), true);
  tag->SetMatrix(matrix);
  AddTag(tag);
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
  ZtSmartPtr<ZtICCGammaTag> tag;
  tag.Set(new ZtICCGammaTag(ZtICCSig("vcgt")), true);
  tag->SetGammaTable(table);
  AddTag(tag);
}

void ZtICCProfileMntr::SetGammaTable(int display) {
  ZtSmartPtr<ZtICCGammaTag> tag;
  tag.Set(new ZtICCGammaTag(ZtICCSig("vcgt")), true);
  tag->SetGammaTable(display);
  AddTag(tag);
}

void ZtICCProfileMntr::GetGammaTable(ZtGamma& table) {
  ZtICCGammaTag* tag = ZtCastTo<ZtICCGammaTag>(GetTag(ZtICCSig("vcgt"), true));
  if (!tag) ZT_THROW(ZtErr::MissingICCTag);
  tag->GetGammaTable(table);
}

// --- Lookup tables ---------------------------------------------------------------------------

void ZtICCProfileMntr::FillLUTTags(ZtMonitorTrafo& model, int gridPoints, int adaptation) {
  FillA2B1Tag(model, gridPoints, adaptation);
  FillB2A1Tag(model, gridPoints, adaptation);
  FillA2B0Tag(model, gridPoints, adaptation);
  B2A1ToB2A0Tag(model, adaptation);
}

void ZtICCProfileMntr::FillA2B1Tag(ZtMonitorTrafo& model, int gridPoints, int adaptation) {
  const ZtVector white = CheckedWhiteXYZ(model.Convert(ZtSpace::XYZ, WhiteRGB()));
  ZtSmartPtr<ZtWhiteXYZTrafo> toD50 = WhiteToD50(white, adaptation);
  ZtSmartPtr<ZtICCLutTag> tag = ZtNewLut16Tag(ZtICCSig("A2B1"), 3, 3, kTableEntries, kTableEntries,
                                              gridPoints, ZtSpace::RGB, ZtSpace::XYZ);
  ZtSmartPtr<ZtColorLinearization> curves = GridCurves(model, gridPoints);
  tag->FillInLut(curves, ZtSpace::RGB, ZtSpace::XYZ);
  curves->Invert();
  ZtDefaultColorTrafo rgbStage(ZtSpace::RGB, ZtSpace::RGB);
  ZtDefaultColorTrafo xyzStage(0, ZtSpace::XYZ);
  ZtTrafoList chain;
  for (ZtTrafo* stage : std::initializer_list<ZtTrafo*>{&rgbStage, curves, &model, toD50, &xyzStage})
    chain.AddBack(stage, false);
  ZtFillLutGrid(*tag, chain, nullptr);
  AddTag(tag);
  UpdateFloatTwin(*this, *tag, chain, nullptr);
}

void ZtICCProfileMntr::FillB2A1Tag(ZtMonitorTrafo& model, int gridPoints, int adaptation) {
  const ZtVector white = CheckedWhiteXYZ(model.Convert(ZtSpace::XYZ, WhiteRGB()));
  ZtSmartPtr<ZtICCLutTag> tag = ZtNewLut16Tag(ZtICCSig("B2A1"), 3, 3, kPCSInputEntries, kTableEntries,
                                              gridPoints, ZtSpace::XYZ, ZtSpace::RGB);
  ZtSmartPtr<ZtWhiteXYZTrafo> toD50 = WhiteToD50(white, adaptation);
  ZtVector red = toD50->Transform(ToXYZ(model.Convert(ZtSpace::XYZ, RedRGB())));
  ZtVector green = toD50->Transform(ToXYZ(model.Convert(ZtSpace::XYZ, GreenRGB())));
  ZtVector blue = toD50->Transform(ToXYZ(model.Convert(ZtSpace::XYZ, BlueRGB())));
  const ZtVector black = toD50->Transform(ToXYZ(model.Convert(ZtSpace::XYZ, BlackRGB())));
  ZtVector blackFreeWhite = D50XYZ();
  for (int k = 0; k < 3; ++k) {
    red[k] -= black[k];
    green[k] -= black[k];
    blue[k] -= black[k];
    blackFreeWhite[k] -= black[k];
  }
  Scale2White(red, green, blue, blackFreeWhite);
  // The black as an offset of every channel: XYZ = [R G B] (c + o), so the
  // primaries scaled by 1 + o and the curves by (c + o) / (1 + o) reach
  // black and white exactly.
  const ZtVector offset = ColumnsOf(red, green, blue).Inv(true) * ToXYZ(black);
  for (int k = 0; k < 3; ++k) {
    red[k] *= 1 + offset[0];
    green[k] *= 1 + offset[1];
    blue[k] *= 1 + offset[2];
  }
  tag->FillMatrix(EncodedXYZToLinearRGB(red, green, blue));
  if (const ZtColorLinearization* stage = model.GetCurveTrafo()) {
    ZtSmartPtr<ZtColorLinearization> curves = CopyOf(*stage);
    if (std::fabs(offset[0]) + std::fabs(offset[1]) + std::fabs(offset[2]) > 0) {
      for (int c = 0; c < 3 && c < curves->GetDim(); ++c) {
        ZtCurveLinearization& curve = curves->GetCurve(c);
        curve.ReSample(kPCSInputEntries);
        ZtVector samples = curve.GetInterpolationCurve();
        for (int i = 0; i < samples.GetDim(); ++i) samples[i] = (samples[i] + offset[c]) / (1 + offset[c]);
        curve.SetInterpolationCurve(samples);
      }
    }
    curves->Invert();
    tag->FillInLut(curves, ZtSpace::XYZ, ZtSpace::RGB);
  }
  FillDeviceStages(*tag, model);
  AddTag(tag);
}

void ZtICCProfileMntr::FillA2B0Tag(ZtMonitorTrafo& model, int gridPoints, int adaptation) {
  // The primaries without black: the perceptual table maps black to zero.
  ZtRGBXYZMatrixTrafo primaries(0, 0);
  ZtVector red, green, blue;
  if (D50Primaries(model, adaptation, red, green, blue)) primaries.SetColorants(red, green, blue);
  ZtSmartPtr<ZtICCLutTag> tag = ZtNewLut16Tag(ZtICCSig("A2B0"), 3, 3, kTableEntries, kTableEntries,
                                              gridPoints, ZtSpace::RGB, ZtSpace::XYZ);
  ZtSmartPtr<ZtColorLinearization> curves = GridCurves(model, gridPoints);
  tag->FillInLut(curves, ZtSpace::RGB, ZtSpace::XYZ);
  // The grid reads normalised values: the inverse curves act on them untyped.
  ZtSmartPtr<ZtVectorLinearization> inverse;
  inverse.Set(new ZtVectorLinearization(*curves), true);
  inverse->Invert();
  ZtDefaultColorTrafo xyzStage(0, ZtSpace::XYZ);
  ZtTrafoList chain;
  for (ZtTrafo* stage :
       std::initializer_list<ZtTrafo*>{model.GetCalibrationTrafo(), model.GetRGB2LinRGBTrafo(),
                                       model.GetCurveTrafo(), &primaries, &xyzStage}) {
    chain.AddBack(stage, false);
  }
  ZtColor2NormTrafoList(chain);
  chain.AddFront(inverse, false);
  tag->FillLutLut(&chain, nullptr);
  ZtTrafoList toReferenceBlack(new ZtNorm2ColorTrafo(ZtSpace::XYZ),
                               new ZtZeroToICC4PerceptualBlackPointTrafo(),
                               new ZtColor2NormTrafo(ZtSpace::XYZ), nullptr, nullptr, nullptr, true);
  const bool referenceBlack = ZtICCVersionTable::HasPerceptualReferenceBlack(Header()->version);
  if (referenceBlack) tag->FillOutLut(&toReferenceBlack, ZtSpace::RGB, ZtSpace::XYZ);
  AddTag(tag);
  UpdateFloatTwin(*this, *tag, chain, referenceBlack ? &toReferenceBlack : nullptr);
}

void ZtICCProfileMntr::B2A1ToB2A0Tag(ZtMonitorTrafo& model, int adaptation) {
  ZtICCLutTag* relative = ZtCastTo<ZtICCLutTag>(GetTag(ZtICCSig("B2A1"), true));
  if (!relative) ZT_THROW_MSG(ZtErr::MissingICCTag, "B2A0 is made from B2A1");
  ZtSmartPtr<ZtICCLutTag> tag = ZtNewLut16Tag(ZtICCSig("B2A0"), 3, 3, kPCSInputEntries, kTableEntries,
                                              relative->GetGridSize(), ZtSpace::XYZ, ZtSpace::RGB);
  const ZtMatrix matrix = RelativeInputMatrix(model, adaptation);
  if (model.GetMatrixTrafo()) tag->FillMatrix(matrix);
  ZtTrafoList inputs;
  if (ZtICCVersionTable::HasPerceptualReferenceBlack(Header()->version)) {
    // Back to encoded XYZ, the version 4 reference black to zero, and
    // through the matrix again.
    inputs.AddBack(new ZtMatrixTrafo(matrix.Inv(true)), true);
    inputs.AddBack(new ZtNorm2ColorTrafo(ZtSpace::XYZ), true);
    inputs.AddBack(new ZtICC4ToZeroPerceptualBlackPointTrafo(), true);
    inputs.AddBack(new ZtColor2NormTrafo(ZtSpace::XYZ), true);
    inputs.AddBack(new ZtMatrixTrafo(matrix), true);
  }
  if (const ZtColorLinearization* stage = model.GetCurveTrafo()) {
    ZtSmartPtr<ZtColorLinearization> curves = CopyOf(*stage);
    curves->Invert();
    inputs.AddBack(curves, false);
  }
  if (inputs.Size() > 0) tag->FillInLut(&inputs, ZtSpace::XYZ, ZtSpace::RGB);
  ZtSmartPtr<ZtTrafo> grid;
  grid.Set(relative->GetLutLutTrafo(0), true);
  if (grid) tag->FillLutLut(grid, nullptr);
  ZtSmartPtr<ZtTrafo> outputs;
  outputs.Set(relative->GetLutOutputTrafo(ZtSpace::RGB), true);
  tag->FillOutLut(outputs, ZtSpace::XYZ, ZtSpace::RGB);
  AddTag(tag);
}

void ZtICCProfileMntr::FillB2A0Tag(ZtMonitorTrafo& model, int gridPoints, int adaptation) {
  ZtSmartPtr<ZtICCLutTag> tag = ZtNewLut16Tag(ZtICCSig("B2A0"), 3, 3, kPCSInputEntries, kTableEntries,
                                              gridPoints, ZtSpace::XYZ, ZtSpace::RGB);
  if (model.GetMatrixTrafo()) tag->FillMatrix(RelativeInputMatrix(model, adaptation));
  if (const ZtColorLinearization* stage = model.GetCurveTrafo()) {
    ZtSmartPtr<ZtColorLinearization> curves = CopyOf(*stage);
    curves->Invert();
    tag->FillInLut(curves, ZtSpace::XYZ, ZtSpace::RGB);
  }
  FillDeviceStages(*tag, model);
  AddTag(tag);
}

void ZtICCProfileMntr::FillLut(ZtTrafo& trafo, icTagSignature signature, int inputEntries, int outputEntries,
                               int gridPoints) {
  if (trafo.GetSrcDim() != 3) ZT_THROW_MSG(ZtErr::DimMismatch, "a lookup table from three channels");
  const unsigned long srcType = trafo.GetSrcType();
  if (trafo.GetDstDim(3) != 3) ZT_THROW_MSG(ZtErr::DimMismatch, "a lookup table to three channels");
  const unsigned long dstType = trafo.GetDstType(srcType);
  ZtSmartPtr<ZtICCLutTag> tag =
      ZtNewLut16Tag(signature, 3, 3, inputEntries, outputEntries, gridPoints, srcType, dstType);
  ZtTrafoList chain;
  chain.AddBack(&trafo, false);
  ZtFillLutGrid(*tag, chain, nullptr);
  AddTag(tag);
  if (IsDeviceToPCS(signature) && dstType == ZtSpace::XYZ) UpdateFloatTwin(*this, *tag, chain, nullptr);
}

// --- Format --------------------------------------------------------------------------------

void ZtICCProfileMntr::SetFormat(int format) {
  ZtICCProfile::SetFormat(format);
  UpdateMatrixFloatTwin();
}

void ZtICCProfileMntr::UpdateMatrixFloatTwin() {
  // A profile with tables carries the display in them (and their twins).
  if (mShownColorants.Width() != 3 || GetTag(ZtICCSig("A2B1"), true)) return;
  const uint32_t floatVersion = ZtICCVersionTable::VersionWithFloatTables(Header()->version);
  if (floatVersion == 0) {
    // No float twin can hold the display's own colorants: the tags do,
    // unless the nearest non-negative ones show it as well.
    DeleteTag(ZtICCSig("D2B1"));
    AddColorantTags(CornersApart(mShownColorants, mNonNegativeColorants) > kTrueColorantBudget
                        ? mShownColorants
                        : mNonNegativeColorants);
    return;
  }
  AddColorantTags(mNonNegativeColorants);
  ZtVector curves[3];
  for (int c = 0; c < 3; ++c) {
    auto* tag = ZtCastTo<ZtICCCurveTag>(GetTag(kTRCTags[c], true));
    if (!tag || tag->GetType() != ZtICCSig("curv")) return;
    ZtVector samples;
    tag->GetCurve(samples, 0.0, 1.0);
    if (samples.GetDim() < 2) {
      // A gamma (or the identity) as the samples of its curve.
      const double gamma = samples.GetDim() == 1 ? samples[0] : 1.0;
      samples = ZtVector(kCurveSamples);
      for (int i = 0; i < kCurveSamples; ++i) samples[i] = std::pow(i / double(kCurveSamples - 1), gamma);
    }
    curves[c] = samples;
  }
  // The grid's corners: the colorants' sums, XYZ on Y = 1.
  std::vector<float> nodes;
  for (int node = 0; node < 8; ++node) {
    const int on[3] = {node >> 2 & 1, node >> 1 & 1, node & 1};
    for (int k = 0; k < 3; ++k) {
      double sum = 0;
      for (int c = 0; c < 3; ++c) sum += on[c] * mShownColorants(k, c);
      nodes.push_back(static_cast<float>(sum / 100.0));
    }
  }
  AddTag(ZtNewFloatLutTag(ZtICCSig("D2B1"), curves, 2, nodes));
  Header()->version = floatVersion;
}
