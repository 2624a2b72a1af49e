// Profile tools for lookup-table curves and colour data: curves combined
// with or clipped into a table's input or output tables, a lut16 from an
// RGB display model, the white mapping of the relative-lightness intent, and
// colour data read from chart files and profiles.

#include <algorithm>

#include "ZtCharts/ZtColorChart.h"
#include "ZtCharts/ZtColorTools.h"
#include "ZtCharts/ZtReferenceCharts.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtVectorLinearization.h"
#include "ZtData/ZtDataBase.h"
#include "ZtGamut/ZtGamutMapping.h"
#include "ZtICC/ZtICCLutFill.h"
#include "ZtICC/ZtICCLutTrafo.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr int kMinCurvePoints = 256;
constexpr int kModelGrid = 2;
constexpr int kModelTableEntries = 256;
// These input tables hold inverted display curves, which rise steeply near black for a gamma above
// 1, hence four times the entries of the other direction.
constexpr int kModelPCSEntries = 1024;
constexpr int kRelativeLightness = 19;
constexpr int kAbsolute = 3;
// Passed to FindDCSBoundary for display destinations; printers are searched with 0.
constexpr double kMonitorBoundaryTolerance = 0.02;
// The predefined charts whose patches stand in for a profile's device data.
constexpr int kGrayChart = 14;
constexpr int kRGBChart = 4;
constexpr int kCMYKChart = 12;

// Everything but these three signatures counts as PCS to device, not just the 'B2A' ones; the
// callers derive source and destination types from this.
bool IsDeviceToPCS(icTagSignature signature) {
  return signature == ZtICCSig("A2B0") || signature == ZtICCSig("A2B1") || signature == ZtICCSig("A2B2");
}

// The options must suit the use: the header is enough to ask for the colour space, while building
// a transform needs kReadAll. A read error passes on and the smart pointer releases the profile.
ZtSmartPtr<ZtICCProfile> ReadProfile(const ZtFileSpec& file, ZtICCProfileBasic::ICCReadOptions options) {
  ZtSmartPtr<ZtICCProfile> profile;
  profile.Set(new ZtICCProfile(), true);
  profile->ReadFile(file, options);
  return profile;
}

// Whether the selector (a type, a class 1 CIE / 2 device, or 0 any) asks for
// colours of the type.
bool Selects(unsigned long selector, unsigned long type) {
  if (selector == 0 || selector == type) return true;
  if (selector == ZtSpace::CIESpace) return ZtColorType::IsCIESpace(type);
  return false;
}

// Takes over the reference it is given, so callers can pass a freshly made transform directly. A
// null one, from a profile without that direction, becomes an error here instead of a null call.
ZtMatrix Through(ZtTrafo* trafo, const ZtMatrix& colours) {
  ZtSmartPtr<ZtTrafo> owned;
  owned.Set(trafo, true);
  if (!owned) ZT_THROW(ZtErr::InvalidTrafo);
  return owned->TransformMatrix(colours, nullptr);
}

// The patches of the predefined chart of a profile's data colour space.
ZtMatrix ReferencePatches(const ZtFileSpec& file) {
  ZtSmartPtr<ZtICCProfile> profile = ReadProfile(file, ZtICCProfileBasic::kReadHeader);
  const unsigned long space = profile->Header()->colorSpace;
  if (space == ZtSpace::GRAY) return ZtGetReference(kGrayChart, nullptr);
  if (space == ZtSpace::RGB) return ZtGetReference(kRGBChart, nullptr);
  if (space == ZtSpace::CMYK) return ZtGetReference(kCMYKChart, nullptr);
  // Any other space has no chart here; the empty result makes MergeColorData append nothing.
  return ZtMatrix();
}

}  // namespace

void ApplyCurveToLUTTag(ZtICCProfile& profile, icTagSignature signature, bool inputSide,
                        ZtVectorLinearization& curves) {
  auto* tag = ZtCastTo<ZtICCLutTag>(profile.GetTag(signature, true));
  if (!tag) return;
  const unsigned long dcs = profile.Header()->colorSpace;
  const unsigned long pcs = profile.Header()->pcs;
  const bool toPCS = IsDeviceToPCS(signature);
  const unsigned long srcType = toPCS ? dcs : pcs;
  const unsigned long dstType = toPCS ? pcs : dcs;
  // The side's own type: its curves are read and written with its rule.
  const unsigned long sideType = inputSide ? srcType : dstType;
  const int count = inputSide ? tag->GetInDim() : tag->GetOutDim();
  // Checked before the tag is touched. Surplus curves are allowed and ignored, since the loop
  // below runs over the table's channels only.
  if (curves.GetDim() < count) ZT_THROW_MSG(ZtErr::IndexError, "fewer curves than the table's channels");
  ZtSmartPtr<ZtVectorLinearization> present;
  present.Set(inputSide ? tag->GetLutInputTrafo(sideType) : tag->GetLutOutputTrafo(sideType), true);
  if (!present) {
    present.Set(new ZtVectorLinearization(), true);
    present->SetDim(count);
  }
  for (int c = 0; c < count; ++c) {
    ZtCurveLinearization& own = present->GetCurve(c);
    // GetKind serves as the table's point count: a table of 1024 points stays at 1024, one of 16
    // grows to 256, so combining does not coarsen it.
    const int points = std::max(kMinCurvePoints, own.GetKind());
    ZtCurveLinearization combined;
    combined.Init();
    // The curves are chained in the order a colour meets them. With a new curve that halves and an
    // own curve that squares, 0.8 on the input side goes to 0.4 and then 0.16; on the output side
    // it goes to 0.64 and then 0.32. Swapping the calls would put the new curve next to the grid
    // instead of outside the table.
    if (inputSide) {
      combined.ApplyLinearization(curves.GetCurve(c), points);
      combined.ApplyLinearization(own, points);
    } else {
      combined.ApplyLinearization(own, points);
      combined.ApplyLinearization(curves.GetCurve(c), points);
    }
    // own refers into present, so this assignment is what hands the combined curve to the fill
    // call below.
    own = combined;
  }
  if (inputSide) {
    tag->FillInLut(present, srcType, dstType);
  } else {
    tag->FillOutLut(present, srcType, dstType);
  }
}

void ClipICCLutCurve(ZtICCProfile& profile, icTagSignature signature, bool inputSide, const ZtVector& lower,
                     const ZtVector& upper) {
  // The lower limits set the number of curves; if that is below the table's channels,
  // ApplyCurveToLUTTag raises the error.
  const int n = lower.GetDim();
  if (upper.GetDim() < n) ZT_THROW_MSG(ZtErr::IndexError, "fewer upper than lower limits");
  ZtVectorLinearization curves;
  curves.SetDim(n);
  for (int c = 0; c < n; ++c) {
    const double lo = lower[c], hi = upper[c];
    // Six nodes serve every case, with repeated points where a case needs fewer. Limits 0.1 and
    // 0.9 give (0, 0.1), (0.1, 0.1) twice, (0.9, 0.9) and (1, 0.9) twice. Limits -0.1 and 1.05
    // give (0, 0), (0.1, 0), (0.1, 0.1), (0.95, 0.95), (0.95, 1) and (1, 1), where the equal x
    // values form the jumps. Limits 0 and 1 leave the channel as it is.
    ZtVector x(6), y(6);
    // Below the lower limit: lifted to it, or (negative) set to 0 up to its
    // magnitude; above the upper limit: capped, or (above 1) pushed to 1
    // from 2 - hi; the identity between.
    const double t = lo >= 0 ? lo : -lo;
    x[0] = 0, y[0] = lo >= 0 ? lo : 0;
    x[1] = t, y[1] = lo >= 0 ? lo : 0;
    x[2] = t, y[2] = t;
    // The x values ascend only while t is not above u, so the callers must keep the two limits
    // from crossing.
    const double u = hi <= 1 ? hi : 2 - hi;
    x[3] = u, y[3] = u;
    x[4] = hi <= 1 ? 1 : u, y[4] = hi <= 1 ? hi : 1;
    x[5] = 1, y[5] = hi <= 1 ? hi : 1;
    curves.GetCurve(c).CalcLinearCurve(x, y, kMinCurvePoints);
  }
  ApplyCurveToLUTTag(profile, signature, inputSide, curves);
}

ZtICCLutTag* ZtRGBXYZTrafoToLUTTag(ZtRGBXYZCurveTrafo& model, icTagSignature signature) {
  ZtSmartPtr<ZtColorLinearization> curves;
  curves.Set(new ZtColorLinearization(ZtSpace::RGB), true);
  // Copied, because Invert below would otherwise change the model's own curves.
  if (ZtColorLinearization* own = model.GetLinearization()) *curves = *own;
  ZtSmartPtr<ZtICCLutTag> tag;
  if (IsDeviceToPCS(signature)) {
    tag = ZtNewLut16Tag(signature, 3, 3, kModelTableEntries, kModelTableEntries, kModelGrid, ZtSpace::RGB,
                        ZtSpace::XYZ);
    tag->FillInLut(curves, ZtSpace::RGB, ZtSpace::XYZ);
    // The grid's corners hold the primaries exactly, and the model is
    // linear behind its curves.
    ZtDefaultColorTrafo asRGB(ZtSpace::RGB, 0), asXYZ(0, ZtSpace::XYZ);
    // The grid samples the model only where each channel is 0 or full, so the bend of the curves
    // between those ends comes from the input tables alone.
    ZtFillLutGrid(*tag, {&asRGB, &model, &asXYZ}, nullptr);
  } else {
    ZtVector red, green, blue;
    model.GetXYZColorants(red, green, blue);
    // The primaries form the columns, so this matrix times linear RGB gives XYZ.
    ZtMatrix columns(3, 3);
    columns.SetColVector(0, ZtColorConversion(ZtSpace::XYZ, red));
    columns.SetColVector(1, ZtColorConversion(ZtSpace::XYZ, green));
    columns.SetColVector(2, ZtColorConversion(ZtSpace::XYZ, blue));
    curves->Invert();
    tag = ZtNewLut16Tag(signature, 3, 3, kModelPCSEntries, kModelTableEntries, kModelGrid, ZtSpace::XYZ,
                        ZtSpace::RGB);
    // The division puts the primaries on a scale where 200 is 1, and the inverse leads from there
    // to linear RGB. With a single primary of 50, the entry becomes 0.25 and its inverse 4, so an
    // input of 0.25 gives 1. A lut16 applies its matrix before the input tables, so the inverted
    // curves filled in next receive linear RGB.
    tag->FillMatrix((columns * (1.0 / 200.0)).Inv(true));
    tag->FillInLut(curves, ZtSpace::XYZ, ZtSpace::RGB);
  }
  // The smart pointer drops its reference on return; without this extra one the caller would get a
  // pointer to a released tag.
  tag->NewRef();
  return tag;
}

ZtWhiteXYZTrafo* CalcSrcToDstPCS(ZtICCProfile& source, ZtICCProfile& destination, int intent) {
  if (intent != kRelativeLightness) return nullptr;
  if (!ZtColorType::IsCIESpace(source.Header()->pcs) || !ZtColorType::IsCIESpace(destination.Header()->pcs))
    return nullptr;
  const ZtVector white = ZtColorConversion(ZtSpace::XYZ, source.GetWhitePoint(true));
  ZtVector target = white;
  const unsigned long deviceClass = destination.GetDeviceClass();
  // Only these two classes are searched for a boundary through their device transform; every other
  // class is scaled by white points alone.
  if (deviceClass == ZtICCSig("mntr") || deviceClass == ZtICCSig("prtr")) {
    ZtSmartPtr<ZtTrafo> toDevice;
    toDevice.Set(destination.GetPCS2DCSTrafo(kAbsolute), true);
    if (!toDevice) ZT_THROW(ZtErr::InvalidTrafo);
    ZtVector device;
    FindDCSBoundary(*toDevice, white, white, target, device,
                    deviceClass == ZtICCSig("mntr") ? kMonitorBoundaryTolerance : 0);
    // The boundary point is brought back to XYZ because the mapping below takes both whites in
    // that space.
    target = ZtColorConversion(ZtSpace::XYZ, target);
  } else {
    const ZtVector destinationWhite = ZtColorConversion(ZtSpace::XYZ, destination.GetWhitePoint(true));
    // One factor for all three components keeps the white's hue, and the smallest ratio keeps each
    // component within the destination white. A source of (100, 100, 80) and a destination of (90,
    // 95, 60) give ratios 0.9, 0.95 and 0.75, so the target is (75, 75, 60). The source components
    // are divisors and must not be 0.
    double scale = destinationWhite[0] / white[0];
    for (int k = 1; k < 3; ++k) scale = std::min(scale, destinationWhite[k] / white[k]);
    for (int k = 0; k < 3; ++k) target[k] = white[k] * scale;
  }
  auto* mapping = new ZtWhiteXYZTrafo(D50XYZ(), D50XYZ(), ZtWhiteXYZTrafo::kWrongVonKries);
  // The whites that count are set here, source white to target; the constructor was only given D50
  // for both.
  mapping->Init(white, target, ZtWhiteXYZTrafo::kWrongVonKries);
  return mapping;
}

ZtMatrix ZtFileToColorData(const ZtFileSpec& file, unsigned long selector, const ZtMatrix& deviceValues,
                           ZtDataBase* keywords) {
  if (keywords) keywords->Clear();
  if (!file.IsFile() || !ZtSystem::FileExists(file)) return ZtMatrix();
  ZtSmartPtr<ZtColorChart> chart;
  chart.Set(new ZtColorChart(), true);
  chart->ReadFromFile(file);
  ZtMatrix result = chart->GetMatrix(selector);
  if (keywords) keywords->MergeDB(chart->GetDB(), false);
  // An equal count is taken as proof that the file's colours belong to the device values; the
  // values themselves are not compared.
  if (deviceValues.Width() == 0 || result.Width() == deviceValues.Width() || file.GetType() != kZtFileTypeICC)
    return result;
  // A profile without data for these device values: its own colours.
  ZtSmartPtr<ZtICCProfile> profile = ReadProfile(file, ZtICCProfileBasic::kReadAll);
  const unsigned long dcs = profile->Header()->colorSpace;
  const unsigned long pcs = profile->Header()->pcs;
  const unsigned long type = deviceValues.GetType();
  // The type of the device values picks the direction: RGB values in a profile from RGB to Lab go
  // forward when the selector admits Lab, while Lab values go backward when it admits RGB.
  if (dcs == type && Selects(selector, pcs))
    return Through(profile->GetDCS2PCSTrafo(kAbsolute, ZtICCProfile::kUnsampled), deviceValues);
  if (pcs == type && Selects(selector, dcs))
    return Through(profile->GetPCS2DCSTrafo(kAbsolute), deviceValues);
  // Reached when the values fit neither side of the profile. The count then still differs from
  // deviceValues, so callers that pair the two must check it, as MergeColorData does.
  return result;
}

void MergeColorData(ZtMatrix& device, ZtMatrix& measured, const ZtFileSpec& file, ZtCIETrafo* trafo) {
  if (device.Width() != measured.Width())
    ZT_THROW_MSG(ZtErr::ArgErr, "device and measured data of unequal counts");
  const bool isProfile = file.GetType() == kZtFileTypeICC;
  ZtMatrix newDevice;
  try {
    newDevice = ZtFileToColorData(file, ZtSpace::DevSpace, ZtMatrix(), nullptr);
  } catch (const ZtError&) {
    // For a chart file the error is final. For a profile it may only mean that no device data is
    // stored, so the predefined patches are tried; a profile that cannot be read at all fails
    // again there.
    if (!isProfile) throw;
  }
  // A profile without device data of its own is read at the patches of the
  // predefined chart of its colour space.
  if (isProfile && newDevice.Width() == 0) newDevice = ReferencePatches(file);
  // Passing the new device values makes a profile without matching measurements get evaluated at
  // exactly these patches, which keeps both matrices paired column by column.
  ZtMatrix newMeasured = ZtFileToColorData(file, ZtSpace::CIESpace, newDevice, nullptr);
  if (trafo && newMeasured.Width() > 0) newMeasured = trafo->ConvertMatrix(ZtSpace::Lab, newMeasured);
  // A file that lacks either kind of data is skipped without an error, and the caller's matrices
  // stay as they were.
  if (newDevice.Width() == 0 || newMeasured.Width() == 0) return;
  if (newDevice.Width() != newMeasured.Width())
    ZT_THROW_MSG(ZtErr::ArgErr, "the file's device and measured data differ in count");
  if (device.Width() == 0) {
    device = newDevice;
    measured = newMeasured;
    return;
  }
  // CMYK data can join a gray collection once it is reduced to its gray part; both matrices go in
  // together so that they stay paired.
  if (device.GetType() == ZtSpace::GRAY && newDevice.GetType() == ZtSpace::CMYK)
    ZtExtractData(newDevice, newMeasured, ZtSpace::GRAY);
  // Tested before measured is converted, so a wrong device type leaves the caller's data
  // untouched.
  if (device.GetType() != newDevice.GetType()) ZT_THROW(ZtErr::WrongDataType);
  if (measured.GetType() != newMeasured.GetType()) {
    // This also changes what was collected before: XYZ measurements become Lab as soon as a file
    // with another type is added.
    measured = ZtColorConversionMatrix(ZtSpace::Lab, measured);
    newMeasured = ZtColorConversionMatrix(ZtSpace::Lab, newMeasured);
  }
  // Both matrices grow by the same number of columns, so column i of device still belongs to
  // column i of measured.
  device = MergeColVectors(device, newDevice);
  measured = MergeColVectors(measured, newMeasured);
}
