/*
 * Fills a printer profile with lookup tables from device colour to the connection space (A2B),
 * back again (B2A), and for a gamut test. CalcLUTs takes a device model or builds one from
 * measured patches, and the tag methods string transforms into a chain that is sampled on the
 * table's grid. GetCompression supplies the stage that fits the printer's black and white to those
 * of the connection space, in either direction. White and black point must be set before the
 * tables, A2B1 before tables that compress against a reference gamut, and both colorimetric tables
 * before the gamut tag.
 */
#include "ZtICC/ZtICCProfilePrtr.h"

#include "ZtCharts/ZtColorTools.h"
#include "ZtCharts/ZtReferenceCharts.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtClipBlackTrafo.h"
#include "ZtColor/ZtColor2NormTrafo.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorSeparationBase.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtLinearize4CLUT.h"
#include "ZtColor/ZtMergeColorTrafo.h"
#include "ZtColor/ZtScaleChroma.h"
#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtDeviceCompression.h"
#include "ZtGamut/ZtGamut.h"
#include "ZtGamut/ZtGamutMapping.h"
#include "ZtGamut/ZtInkLimitTrafo.h"
#include "ZtGamut/ZtInvColorTrafoFactory.h"
#include "ZtICC/ZtICCLutFill.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtCalcColorLinearization.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"
#include "ZtModels/ZtFastInkTrafo.h"
#include "ZtModels/ZtICC4ToZeroLScalingTrafo.h"
#include "ZtModels/ZtRealColorTrafo.h"
#include "ZtModels/ZtTrafoToLinearization.h"
#include "ZtModels/ZtXYZLinearBlackWhiteTrafo.h"
#include "ZtModels/ZtXYZTrafoBase.h"
#include "ZtTools/ZtEvaluateTrafo.h"

namespace {

constexpr int kTableEntries = 256;
constexpr int kPCSInputEntries = 258;
constexpr int kGamutInputEntries = 2;
constexpr int kGamutCurveSamples = 256;
constexpr double kMinSlope = 0.1;
constexpr double kMaxSlope = 10.0;
constexpr double kSmoothing = 0.5;
// Device and Lab values are pulled in by 16/255 so that the tables keep
// room for extrapolated values; expanding by 16/223 undoes it.
constexpr double kCompressMargin = 16.0 / 255.0;
// The two margins belong together and must change together. Pulling in 16/255 at each end leaves
// 223/255 of the range, and 16/255 measured against that is 16/223, negative because it goes
// outward.
constexpr double kExpandMargin = -16.0 / 223.0;
// Measured patches closer than this are one sample; chart matching tolerance.
constexpr double kRedundantTolerance = 0.1;
constexpr double kChartTolerance = 1.0;
constexpr double kBaseChartShare = 0.9;
constexpr int kCMYKBaseChart = 11;
constexpr int kGamutDifferenceGRAY = 1;

// Perceptual (0) and saturation (2) tables share the version 4 black handling; the colorimetric
// tables are left out and get no black scaling.
bool IsPerceptualTable(icTagSignature tag) {
  return tag == ZtICCSig("A2B0") || tag == ZtICCSig("A2B2") || tag == ZtICCSig("B2A0") ||
         tag == ZtICCSig("B2A2");
}

int Cube(int g) {
  return g * g * g;
}

// The caller owns the result and has to adopt it, in a chain or a smart pointer. A positive margin
// pulls values in, a negative one pushes them out.
ZtColorCompressionTrafo* NewCompression(unsigned long type, double margin, int mode) {
  auto* compression = new ZtColorCompressionTrafo(type, type);
  compression->Init(margin, mode);
  return compression;
}

ZtDefaultColorTrafo* To(unsigned long type) {
  return new ZtDefaultColorTrafo(0, type);
}

// The version 4 perceptual black: the reference black to zero before the
// tables' own mapping of the PCS.
void AddVersion4Input(ZtTrafoList& chain) {
  chain.AddBack(new ZtZeroToICC4LScalingTrafo(), true);
  chain.AddBack(new ZtICC4ToZeroPerceptualBlackPointTrafo(), true);
}

// Input tables of a version 4 perceptual or saturation B2A: the L* scaling
// of the version 4 PCS undone on the way in.
void FillVersion4InputCurves(ZtICCLutTag& tag, unsigned long pcs, unsigned long device) {
  // Input tables work on normalised numbers, so the scaling sits between a decoding to Lab and an
  // encoding back.
  ZtTrafoList curves(new ZtNorm2ColorTrafo(ZtSpace::Lab), new ZtICC4ToZeroLScalingTrafo(),
                     new ZtColor2NormTrafo(ZtSpace::Lab), nullptr, nullptr, nullptr, true);
  tag.FillInLut(&curves, pcs, device);
}

// Node of a g-point Lab grid with L* at index l and a*, b* in the middle;
// the first input varies slowest.
long MiddleNode(int g, int l) {
  // With g = 33 and l = 32 this is 33·33·32 + 33·16 + 16 = 35392. Only an odd g has a node in the
  // middle of a* and b* (index 16 of 0..32), so callers test for that first. The casts make the
  // products run in long.
  return static_cast<long>(g) * g * l + static_cast<long>(g) * (g / 2) + g / 2;
}

void SetNormalisedNode(ZtICCLutTag& tag, long node, const ZtVector& device) {
  tag.SetLutVector(node, ZtColorTrafo::Any2Norm(device));
}

// The output tables that expand compressed device values back.
void FillExpansionCurves(ZtICCLutTag& tag, unsigned long pcs, unsigned long device) {
  ZtSmartPtr<ZtColorCompressionTrafo> expand;
  expand.Set(NewCompression(device, kExpandMargin, 0), true);
  // The margin is set up for the device space first; then both ends are retyped to its normalised
  // space, because the output tables map normalised values to normalised values.
  const unsigned long norm = ZtColorType::Color2NormSpace(device);
  expand->SetSrcType(norm);
  expand->SetDstType(norm);
  tag.FillOutLut(expand, pcs, device);
}

// The PCS colour compressed into the forward model's Lab range, inverted
// through it (the requested colour handed to the black clip behind the
// inverse), then clipped to the device black near it.
void AddCompressedInverse(ZtTrafoList& chain, ZtTrafo* compression, unsigned long pcs, ZtTrafo& forward,
                          ZtClipBlackTrafo& blackClip, eZtColorDifference difference) {
  // The chain borrows compression, forward and blackClip, so the caller must keep all three alive
  // until the grid is filled. The compression may be null and is then left out.
  chain.AddBack(new ZtRealColorTrafo(), true);
  if (compression) chain.AddBack(compression, false);
  chain.AddBack(To(ZtSpace::Lab), true);
  chain.AddBack(NewCompression(ZtSpace::Lab, kCompressMargin, 0), true);
  chain.AddBack(To(pcs), true);
  // The requested colour must be recorded ahead of the inverse, because behind it only a device
  // colour is left. The clip that receives it here has to be the same object that ends the chain.
  chain.AddBack(new ZtSetRefVectorTrafo(&blackClip, false), true);
  chain.AddBack(NewInvColorTrafo(&forward, nullptr, difference, nullptr), true);
  chain.AddBack(&blackClip, false);
}

// A device colour typed as the model's input when it has its channel count.
ZtVector AsModelInput(ZtVector device, ZtTrafo& model) {
  if (device.GetDim() == model.GetSrcDim()) device.SetType(model.GetSrcType());
  return device;
}

}  // namespace

// The colour space and connection space are only starting values; the CalcLUTs methods write those
// of their model over them.
ZtICCProfilePrtr::ZtICCProfilePrtr() {
  icHeader* header = Header();
  header->deviceClass = ZtICCSig("prtr");
  header->colorSpace = ZtICCSig("CMYK");
  header->pcs = ZtICCSig("Lab ");
}

ZtICCProfilePrtr::~ZtICCProfilePrtr() = default;

void ZtICCProfilePrtr::SetWhite(const ZtVector& white) {
  AddColorantTag(ZtICCSig("wtpt"), white);
}

void ZtICCProfilePrtr::SetBlack(const ZtVector& black) {
  AddColorantTag(ZtICCSig("bkpt"), black);
}

// A negative value leaves that intent's setting as it is, so one intent can be changed without
// knowing the other two.
void ZtICCProfilePrtr::SetColorDifference(eZtColorDifference perceptual, eZtColorDifference colorimetric,
                                          eZtColorDifference saturation) {
  if (perceptual >= 0) mPerceptualDifference = perceptual;
  if (colorimetric >= 0) mColorimetricDifference = colorimetric;
  if (saturation >= 0) mSaturationDifference = saturation;
}

void ZtICCProfilePrtr::SetPerceptualCompression(int firstMethod, double firstFactor, int secondMethod,
                                                double secondFactor, double weight, ZtTrafo* reference,
                                                bool adopt) {
  // Releasing an object whose count already fell below 1 would free it twice.
  ZtTrafo* held = mReference;
  if (held && held != reference && held->RefCount() < 1) ZT_THROW(ZtErr::PtrInvalid);
  // The check stands before the first assignment, so a throw leaves the old settings complete.
  mFirstMethod = firstMethod;
  mFirstFactor = firstFactor;
  mSecondMethod = secondMethod;
  mSecondFactor = secondFactor;
  mWeight = weight;
  ZtStoreCounted(mReference, reference, adopt);
}

// --- Compression ----------------------------------------------------------------------------

ZtTrafo* ZtICCProfilePrtr::GetCompression(int intent, bool toPCS) {
  // The colorimetric intents ignore the methods, factors and weight and need nothing but black and
  // white point. Towards the connection space the printer's black and white go to zero and D50;
  // the other direction swaps source and target. The caller owns the result.
  if (intent == 1 || intent == 3) {
    ZtXYZTrafoBase* rendering = ZtXYZTrafoBase::New(intent, 1);
    const ZtVector black = GetBlackPoint(false);
    const ZtVector white = GetWhitePoint(true);
    if (toPCS)
      rendering->Init(black, white, ZeroXYZ(), D50XYZ());
    else
      rendering->Init(ZeroXYZ(), D50XYZ(), black, white);
    return rendering;
  }
  // At either end of the weight a single chain does the work, and no merge is built.
  if (mWeight == 0.0) return NewMethodChain(mFirstMethod, mFirstFactor, intent, toPCS);
  if (mWeight == 1.0) return NewMethodChain(mSecondMethod, mSecondFactor, intent, toPCS);
  if (mFirstMethod == mSecondMethod) return NewMethodChain(mFirstMethod, mFirstFactor, intent, toPCS);
  // The gamut method leads the mix when it is the second one.
  const bool swap = mSecondMethod == kGamutCompression;
  // Swapping the two chains also turns the weight round, so that each method keeps its share. With
  // the gamut method second and a weight of 0.3, the gamut chain comes first and the other one
  // gets 1 - 0.3 = 0.7, as it would have had unswapped.
  ZtSmartPtr<ZtTrafo> first, second;
  first.Set(swap ? NewMethodChain(mSecondMethod, mSecondFactor, intent, toPCS)
                 : NewMethodChain(mFirstMethod, mFirstFactor, intent, toPCS),
            true);
  second.Set(swap ? NewMethodChain(mFirstMethod, mFirstFactor, intent, toPCS)
                  : NewMethodChain(mSecondMethod, mSecondFactor, intent, toPCS),
             true);
  return new ZtMergeColorTrafo(first, second, false, swap ? 1.0 - mWeight : mWeight, ZtSpace::Lcs);
}

ZtTrafo* ZtICCProfilePrtr::NewMethodChain(int method, double factor, int intent, bool toPCS) {
  // The factor plays no part in the gamut chain, whose chroma scaling comes from comparing the two
  // gamuts.
  if (method == kGamutCompression && mReference) return NewGamutChain(intent, toPCS);
  const ZtVector black = GetBlackPoint(false);
  const ZtVector white = GetWhitePoint(true);
  auto* chain = new ZtTrafoList();
  try {
    ZtXYZTrafoBase* rendering = ZtXYZTrafoBase::New(method, 1);
    // The chain adopts the stage before Init runs, so that the Delete in the handler frees it too
    // if Init throws. The scaling stage below follows the same order.
    chain->AddBack(rendering, true);
    if (toPCS)
      rendering->Init(black, white, ZeroXYZ(), D50XYZ());
    else
      rendering->Init(ZeroXYZ(), D50XYZ(), black, white);
    if (factor != 1.0) {
      auto* scaling = new ZtScaleChroma();
      chain->AddBack(scaling, true);
      scaling->SetType(ZtSpace::Lcs);
      scaling->SetMode(1, true);
      scaling->SetSrcChroma(100.0);
      // The way back takes the reciprocal so that the two directions cancel: a factor of 0.8 into
      // the connection space becomes 1.25 out of it. The factor must therefore not be 0.
      scaling->SetChromaScaling(toPCS ? factor : 1.0 / factor);
      chain->AddBack(To(ZtSpace::XYZ), true);
    }
  } catch (...) {
    chain->Delete();
    throw;
  }
  return chain;
}

ZtTrafo* ZtICCProfilePrtr::NewGamutChain(int intent, bool toPCS) {
  ZtSmartPtr<ZtTrafo> own;
  // The printer's own gamut comes from the colorimetric transform of this same profile, so that
  // one has to exist before a table with this compression is made.
  own.Set(GetDCS2PCSTrafo(1, kUnsampled), true);
  ZtSmartPtr<ZtGamut> ownGamut, referenceGamut;
  ownGamut.Set(new ZtGamut(), true);
  referenceGamut.Set(new ZtGamut(), true);
  ownGamut->CalcGamutPoints(own, 0);
  referenceGamut->CalcGamutPoints(mReference, 0);
  ZtVector chroma, scaling;
  // The two gamuts change roles with the direction, just as the black and white pairs do further
  // down, so each direction gets a chroma scaling of its own.
  if (toPCS)
    referenceGamut->CalcChromaCompression(*ownGamut, ZtSpace::Lcs, chroma, scaling);
  else
    ownGamut->CalcChromaCompression(*referenceGamut, ZtSpace::Lcs, chroma, scaling);
  const ZtVector black = GetBlackPoint(false);
  const ZtVector white = GetWhitePoint(true);
  auto* chain = new ZtTrafoList();
  try {
    chain->AddBack(new ZtDefaultColorTrafo(ZtSpace::XYZ, ZtSpace::XYZ), true);
    ZtXYZTrafoBase* rendering = ZtXYZTrafoBase::New(intent, 1);
    chain->AddBack(rendering, true);
    if (toPCS)
      rendering->Init(black, white, ZeroXYZ(), D50XYZ());
    else
      rendering->Init(ZeroXYZ(), D50XYZ(), black, white);
    auto* scale = new ZtScaleChroma();
    chain->AddBack(scale, true);
    scale->SetSrcChroma(chroma);
    scale->SetChromaScaling(scaling);
    scale->SetType(ZtSpace::Lcs);
    scale->SetMode(1, true);
    chain->AddBack(To(ZtSpace::XYZ), true);
  } catch (...) {
    chain->Delete();
    throw;
  }
  return chain;
}

// --- Tables ---------------------------------------------------------------------------------

void ZtICCProfilePrtr::CalcA2BTag(ZtTrafo* model, icTagSignature tag, int intent, int grid, bool scaleToGrid,
                                  ZtProgress* progress) {
  // A grid below 2 skips the table without an error. The other tag methods do the same, so a
  // caller of CalcLUTs can leave a table out by passing 0 for its grid.
  if (!model || grid < 2) return;
  const unsigned long t = model->GetSrcType();
  const unsigned long pcs = GetPCS();
  // Ink devices get input tables that spread the grid evenly over their
  // response; the grid then sees the tables undone.
  ZtSmartPtr<ZtColorLinearization> linearization, inverse;
  // For other devices, and for inks with more than four channels, both pointers stay empty and the
  // chain begins with the model itself.
  if (ZtColorType::IsInkSpace(t) && ZtColorType::GetDim(t) <= 4) {
    linearization.Set(new ZtColorLinearization(t), true);
    ZtColorTrafoToLinearization(*linearization, *model, ZtVector());
    // The curves are limited and smoothed before they are inverted, because a flat stretch would
    // have no usable inverse. Slopes between 0.1 and 10 turn into slopes between 1/10 and 1/0.1,
    // the same range again.
    ZtCalcColorLinearization::LimitSlope(*linearization, kMinSlope, kMaxSlope);
    ZtCalcColorLinearization::Smooth(*linearization, kSmoothing);
    linearization->Invert();
    if (scaleToGrid) ZtLinearize4CLUT(grid, t, pcs).ScaleLinearization2Grid(*linearization);
    // The copy is taken after the scaling to the grid, so that it undoes exactly the curves that
    // go into the input tables. A later change to one of the two alone would shift every colour of
    // the table.
    inverse.Set(new ZtColorLinearization(*linearization), true);
    inverse->Invert();
  }
  ZtTrafoList chain;
  if (inverse) chain.AddBack(inverse, false);
  chain.AddBack(model, false);
  chain.AddBack(GetCompression(intent, true), true);
  // The compression has just brought the printer's black to zero, so the lift to the reference
  // black has to follow it. AddVersion4Input takes the same step back at the start of the B2A
  // chains.
  if (IsPerceptualTable(tag) && IsVersion4())
    chain.AddBack(new ZtZeroToICC4PerceptualBlackPointTrafo(), true);
  chain.AddBack(To(pcs), true);
  const int channels = ZtColorType::GetDim(t);
  ZtSmartPtr<ZtICCLutTag> lut = ZtNewLut16Tag(tag, channels, 3, kTableEntries, kTableEntries, grid, t, pcs);
  lut->FillInLut(linearization, t, pcs);
  ZtFillLutGrid(*lut, chain, progress);
  AddTag(lut);
}

void ZtICCProfilePrtr::CalcB2ATag(ZtTrafo* model, icTagSignature tag, int intent,
                                  eZtColorDifference difference, ZtColorSeparationBase* separation, int grid,
                                  ZtProgress* progress) {
  if (!model || grid < 2) return;
  const unsigned long device = GetDCS();
  const unsigned long pcs = GetPCS();
  // Owned here for all the paths below; the methods called for B2A1 only borrow it.
  ZtSmartPtr<ZtTrafo> compression;
  compression.Set(GetCompression(intent, false), true);
  // Only the colorimetric table takes the extrapolating paths: with three device channels, where
  // the separation is not used, or for CMYK with a separation. Any other case, such as CMYK
  // without one, goes on to the plain inverse below.
  if (tag == ZtICCSig("B2A1")) {
    if (ZtColorType::GetDim(device) == 3) {
      CalcExtrapolationB2AxTag(model, tag, compression, difference, grid, progress);
      return;
    }
    if (device == ZtSpace::CMYK && separation) {
      CalcSepExtrapolationB2AxTag(model, tag, compression, difference, separation, grid, progress);
      return;
    }
  }
  const bool version4Table = IsPerceptualTable(tag) && IsVersion4();
  ZtTrafoList chain;
  chain.AddBack(new ZtDefaultColorTrafo(pcs, pcs), true);
  if (version4Table) AddVersion4Input(chain);
  chain.AddBack(new ZtRealColorTrafo(), true);
  chain.AddBack(compression, false);
  if (device == ZtSpace::GRAY) {
    // A gray device prints the lightness alone.
    chain.AddBack(To(ZtSpace::Lab), true);
    // x1 and x2 are a* and b*, so Lab 60, 20, -10 goes on as 60, 0, 0 and keeps its L*.
    chain.AddBack(new ZtEvaluateTrafo("x1=0;x2=0;"), true);
    chain.AddBack(To(pcs), true);
  }
  chain.AddBack(NewInvColorTrafo(model, separation, difference, nullptr), true);
  chain.AddBack(To(device), true);
  ZtSmartPtr<ZtICCLutTag> lut = ZtNewLut16Tag(tag, ZtColorType::GetDim(pcs), ZtColorType::GetDim(device),
                                              kPCSInputEntries, kTableEntries, grid, pcs, device);
  if (version4Table) FillVersion4InputCurves(*lut, pcs, device);
  ZtFillLutGrid(*lut, chain, progress);
  // The inverse may miss paper white by a little, so the node of highest L* and middle a*, b* is
  // set to the exact device white. This must come after the grid is filled, which would otherwise
  // write over it. An even grid has no such node, and neither has an XYZ connection space.
  if (pcs == ZtSpace::Lab && grid % 2 == 1)
    SetNormalisedNode(*lut, MiddleNode(grid, grid - 1), GetWhite(device));
  AddTag(lut);
}

void ZtICCProfilePrtr::CalcExtrapolationB2AxTag(ZtTrafo* model, icTagSignature tag, ZtTrafo* compression,
                                                eZtColorDifference difference, int grid,
                                                ZtProgress* progress) {
  if (!model || grid < 2) return;
  const unsigned long device = GetDCS();
  const unsigned long pcs = GetPCS();
  // The forward model on the compressed scales: device values pulled in by
  // the margin in, Lab pulled in out.
  auto* extrapolated = new ZtExtrapolationTrafo();
  extrapolated->SetTrafo(model, false);
  extrapolated->SetMethod(4);
  ZtSmartPtr<ZtTrafoList> forward;
  // On the compressed scale 16/255 stands for device value 0, and 0 stands for -16/223, about 7 %
  // below the range. The grid can thus hold extrapolated values on both sides, and interpolation
  // across the edge of the range is not flattened by nodes clipped too early.
  forward.Set(new ZtTrafoList(NewCompression(device, kExpandMargin, 0), extrapolated, To(ZtSpace::Lab),
                              NewCompression(ZtSpace::Lab, kCompressMargin, 0), nullptr, nullptr, true),
              true);
  ZtSmartPtr<ZtClipBlackTrafo> blackClip;
  blackClip.Set(new ZtClipBlackTrafo(forward->Transform(AsModelInput(GetBlack(device, 0), *model))), true);

  ZtTrafoList chain;
  chain.AddBack(new ZtDefaultColorTrafo(pcs, ZtSpace::Lab), true);
  AddCompressedInverse(chain, compression, pcs, *forward, *blackClip, difference);
  chain.AddBack(To(device), true);

  ZtSmartPtr<ZtICCLutTag> lut = ZtNewLut16Tag(tag, ZtColorType::GetDim(pcs), ZtColorType::GetDim(device),
                                              kPCSInputEntries, kTableEntries, grid, pcs, device);
  ZtFillLutGrid(*lut, chain, progress);
  if (pcs == ZtSpace::Lab && grid % 2 == 1) {
    // The output tables expand whatever the grid holds, so white has to be stored compressed: a
    // device value of 0 goes in as 16/255 and comes out as 0. Stored plain, it would be pushed
    // beyond the range.
    ZtColorCompressionTrafo compress(device, device);
    compress.Init(kCompressMargin, 0);
    SetNormalisedNode(*lut, MiddleNode(grid, grid - 1), compress.Transform(GetWhite(device)));
  }
  FillExpansionCurves(*lut, pcs, device);
  AddTag(lut);
}

void ZtICCProfilePrtr::CalcSepExtrapolationB2AxTag(ZtTrafo* model, icTagSignature tag, ZtTrafo* compression,
                                                   eZtColorDifference difference,
                                                   ZtColorSeparationBase* separation, int grid,
                                                   ZtProgress* progress) {
  if (!model || grid < 2) return;
  const unsigned long device = GetDCS();
  const unsigned long pcs = GetPCS();
  ZtSmartPtr<ZtColorCompressionTrafo> compressDevice, expandCMY;
  compressDevice.Set(NewCompression(device, kCompressMargin, 0), true);
  expandCMY.Set(NewCompression(ZtSpace::CMY, kExpandMargin, 1), true);

  // The separation extrapolated beyond its range, and the ink limits of
  // what it prints, on the compressed device scale.
  ZtSmartPtr<ZtExtrapolationTrafo> separationStage;
  ZtSmartPtr<ZtClipInkLimitTrafo> inkLimit;
  inkLimit.Set(new ZtClipInkLimitTrafo(), true);
  if (separation) {
    separationStage.Set(new ZtExtrapolationTrafo(), true);
    separationStage->SetTrafo(separation, false);
    separationStage->SetMethod(3);
    // 400 is four inks at 100 each. The call is made for the limit it leaves in totalInk; its
    // returned colour is not needed here.
    double totalInk = 400.0;
    separation->GetBlackPoint(totalInk);
    inkLimit->SetTotalInk(totalInk, ZtInkLimitTrafo::kShiftGrey);
    const ZtVector full = GetBlack(device, 0);
    inkLimit->Setup(full.GetType());
    // The limiter stands behind the device compression in the chain, so its total has to be
    // restated on that scale. If four inks are limited to 300, their compressed values add up to 4
    // · 6.27 + 300 · 223/255, about 287.5.
    const ZtVector limited = compressDevice->Transform(inkLimit->Limit(full));
    inkLimit->SetTotalInk(limited.Sum(), ZtInkLimitTrafo::kShiftGrey);
    ZtVector black = compressDevice->Transform(separation->Convert(device, BlackRGB()));
    inkLimit->SetBlack(black);
    // With C, M and Y raised to 100, only the fourth channel is held to what the separation prints
    // for black. The single-ink limits are thus a limit on black alone, while the total still
    // bounds the sum.
    for (int i = 0; i < 3 && i < black.GetDim(); ++i) black[i] = 100.0;
    inkLimit->SetInkLimits(black);
    // Setup runs a second time because the total, the black and the single limits were all set
    // after the first one.
    inkLimit->Setup(device);
  }

  auto* extrapolated = new ZtExtrapolationTrafo();
  extrapolated->SetTrafo(model, false);
  extrapolated->SetMethod(4);
  ZtSmartPtr<ZtTrafoList> forward;
  forward.Set(new ZtTrafoList(), true);
  // The forward path starts from CMY and lets the separation add black. Three inputs for three Lab
  // numbers can be inverted, whereas the four inks themselves would leave many mixtures for one
  // colour. The list only borrows expandCMY, which the chain below uses again.
  forward->AddBack(expandCMY, false);
  if (separationStage) forward->AddBack(separationStage, false);
  forward->AddBack(extrapolated, true);
  forward->AddBack(To(ZtSpace::Lab), true);
  forward->AddBack(NewCompression(ZtSpace::Lab, kCompressMargin, 0), true);
  ZtSmartPtr<ZtClipBlackTrafo> blackClip;
  blackClip.Set(new ZtClipBlackTrafo(forward->Transform(GetBlack(ZtSpace::CMY, 0))), true);

  const bool version4Table = IsPerceptualTable(tag) && IsVersion4();
  ZtTrafoList chain;
  chain.AddBack(new ZtDefaultColorTrafo(pcs, pcs), true);
  if (version4Table) AddVersion4Input(chain);
  AddCompressedInverse(chain, compression, pcs, *forward, *blackClip, difference);
  // The inverse delivers compressed CMY, so the first steps of the forward path are repeated to
  // get device inks. These are compressed again for the grid, and the ink limit comes last because
  // it was set up on that scale.
  chain.AddBack(expandCMY, false);
  if (separationStage) chain.AddBack(separationStage, false);
  chain.AddBack(compressDevice, false);
  chain.AddBack(inkLimit, false);
  chain.AddBack(To(device), true);

  ZtSmartPtr<ZtICCLutTag> lut = ZtNewLut16Tag(tag, ZtColorType::GetDim(pcs), ZtColorType::GetDim(device),
                                              kPCSInputEntries, kTableEntries, grid, pcs, device);
  if (version4Table) FillVersion4InputCurves(*lut, pcs, device);
  ZtFillLutGrid(*lut, chain, progress);
  if (pcs == ZtSpace::Lab && grid % 2 == 1) {
    SetNormalisedNode(*lut, MiddleNode(grid, grid - 1), compressDevice->Transform(GetWhite(device)));
    // The node of lowest L* gets the separation's own black, compressed like the white. B2A1 is
    // left out and keeps what the inverse found there.
    if (separation && tag != ZtICCSig("B2A1")) {
      double totalInk = 400.0;
      SetNormalisedNode(*lut, MiddleNode(grid, 0),
                        compressDevice->Transform(separation->GetBlackPoint(totalInk)));
    }
  }
  FillExpansionCurves(*lut, pcs, device);
  AddTag(lut);
}

ZtVector ZtICCProfilePrtr::CalcSeparationBlack(ZtTrafo* model, ZtColorSeparationBase* separation) {
  const unsigned long space = GetDCS();
  // Up to three channels there is no separate black ink to account for, so the black point already
  // in the profile stands.
  if (!model || ZtColorType::GetDim(space) <= 3) return GetBlackPoint(false);
  const ZtVector deviceBlack =
      separation ? separation->Convert(space, GetBlack(ZtSpace::CMY, 0)) : GetBlack(space, 3);
  return model->Transform(AsModelInput(deviceBlack, *model));
}

// --- Gamut tag ------------------------------------------------------------------------------

void ZtICCProfilePrtr::CalcGamutTag(int grid, ZtProgress* progress) {
  if (grid < 2) return;
  ZtSmartPtr<ZtGamutTrafoTrafo> test;
  test.Set(new ZtGamutTrafoTrafo(), true);
  ZtTrafo* toDevice = GetPCS2DCSTrafo(1);
  ZtTrafo* toPCS = nullptr;
  // Until InitTrafo adopts both transforms, toDevice is a bare pointer and has to be freed here if
  // the second request throws.
  try {
    toPCS = GetDCS2PCSTrafo(1, kUnsampled);
  } catch (...) {
    toDevice->Delete();
    throw;
  }
  // The test sends a colour to the device and back through the colorimetric transforms; what does
  // not return close to where it started cannot be printed.
  test->InitTrafo(toDevice, toPCS, true);
  FillGamutTag(test, grid, progress);
}

void ZtICCProfilePrtr::FillGamutTag(ZtTrafo* gamutTest, int grid, ZtProgress* progress) {
  if (!gamutTest || grid < 2) return;
  const unsigned long srcType = gamutTest->GetSrcType();
  const unsigned long dstType = gamutTest->GetDstType(srcType);
  ZtSmartPtr<ZtICCLutTag> lut = ZtNewLut16Tag(ZtICCSig("gamt"), 3, kGamutDifferenceGRAY, kGamutInputEntries,
                                              kTableEntries, grid, srcType, dstType);
  ZtFillLutGrid(*lut, {gamutTest}, progress);
  // Normalised differences up to 0.05 read as in gamut, from 0.1 on as out.
  ZtSmartPtr<ZtColorLinearization> curve;
  curve.Set(new ZtColorLinearization(ZtSpace::Norm(1)), true);
  curve->SetDim(1);
  ZtVector x(3), y(3);
  x[0] = 0.0, x[1] = 0.05, x[2] = 0.1;
  y[0] = 0.0, y[1] = 0.0, y[2] = 1.0;
  ZtCurveLinearization& samples = curve->GetCurve(0);
  samples.CalcLinearCurve(x, y, kGamutCurveSamples);
  // Between the last two points the line climbs at a slope of 20, so 0.075 reads as 0.5. Carried
  // on beyond 0.1 it would pass 1, at 0.15 reaching 2, so the samples are held to 0..1 before they
  // go into the table.
  ZtVector limited = samples.GetInterpolationCurve();
  for (int i = 0; i < limited.GetDim(); ++i)
    limited[i] = limited[i] < 0 ? 0 : (limited[i] > 1 ? 1 : limited[i]);
  samples.SetInterpolationCurve(limited);
  lut->FillOutLut(curve, srcType, ZtSpace::Norm(1));
  AddTag(lut);
}

// --- Whole profiles -------------------------------------------------------------------------

void ZtICCProfilePrtr::CalcLUTs(ZtTrafo* model, ZtColorSeparationBase* separation, int gridA2B0, int gridA2B1,
                                int gridA2B2, int gridB2A0, int gridB2A1, int gridB2A2, int gamutGrid,
                                bool scaleToGrid, ZtProgress* progress) {
  if (!model) return;
  ZtSubProgress steps(progress, 0, 1);
  const unsigned long t = model->GetSrcType();
  ZtSmartPtr<ZtTrafo> device;
  device = model;
  if (model->GetSrcDim() > 4 && !ZtCastTo<ZtFastInkTrafo>(model)) {
    // Many-ink models are slow: every table reads a sampled copy.
    steps.SetNextMax(0.1);
    ZtSmartPtr<ZtFastInkTrafo> fast;
    fast.Set(new ZtFastInkTrafo(), true);
    fast->Init(model, nullptr, nullptr, nullptr, nullptr, nullptr, &steps);
    device = static_cast<ZtTrafo*>(fast);
  }
  // A CMYK model makes a CMYK profile, with or without black generation:
  // readers take a CMYK image only through a 'CMYK' profile.
  Header()->colorSpace = static_cast<uint32_t>(t);
  Header()->pcs = ZtICCSig("Lab ");

  const unsigned long modelType = device->GetSrcType();
  // The white and black points come before the tables, since GetCompression reads them for every
  // one. The full device black is entered first because CalcSeparationBlack returns the profile's
  // black point for up to three channels; with more, its own result replaces it.
  SetWhite(device->Transform(GetWhite(modelType)));
  SetBlack(device->Transform(GetBlack(modelType, 0)));
  SetBlack(CalcSeparationBlack(device, separation));

  steps.SetNextMax(0.15);
  // A2B1 goes first because it needs no gamut comparison, while the perceptual and saturation
  // tables may ask for the profile's colorimetric transform through NewGamutChain.
  CalcA2BTag(device, ZtICCSig("A2B1"), 1, gridA2B1, scaleToGrid, &steps);
  steps.SetNextMax(0.2);
  CalcA2BTag(device, ZtICCSig("A2B0"), 0, gridA2B0, scaleToGrid, &steps);
  steps.SetNextMax(0.25);
  CalcA2BTag(device, ZtICCSig("A2B2"), 2, gridA2B2, scaleToGrid, &steps);

  // The B2A tables share the progress from 0.25 to 0.95 by their number of nodes. Three grids of
  // 33 have 35937 nodes each, so the first ends at about 0.48 and the second at 0.72. The added 1
  // keeps the division defined when all three grids are 0.
  const double a = Cube(gridB2A0), b = Cube(gridB2A1), c = Cube(gridB2A2);
  const double n = a + b + c + 1;
  steps.SetNextMax(0.25 + 0.7 * a / n);
  CalcB2ATag(device, ZtICCSig("B2A0"), 0, mPerceptualDifference, separation, gridB2A0, &steps);
  steps.SetNextMax(0.25 + 0.7 * (a + b) / n);
  CalcB2ATag(device, ZtICCSig("B2A1"), 1, mColorimetricDifference, separation, gridB2A1, &steps);
  steps.SetNextMax(0.95);
  CalcB2ATag(device, ZtICCSig("B2A2"), 2, mSaturationDifference, separation, gridB2A2, &steps);

  steps.SetNextMax(1.0);
  // Comes after A2B1 and B2A1, because the test uses the profile's colorimetric transforms in both
  // directions.
  CalcGamutTag(gamutGrid, &steps);
  ZtCalcProfilekTRC(*this, nullptr);
}

void ZtICCProfilePrtr::CalcLUTs(const ZtMatrix& deviceValues, const ZtMatrix& measurements,
                                ZtColorSeparationBase* separation, int gridA2B0, int gridA2B1, int gridA2B2,
                                int gridB2A0, int gridB2A1, int gridB2A2, int gamutGrid,
                                ZtProgress* progress) {
  ZtSubProgress steps(progress, 0, 1);
  ZtMatrix device = deviceValues;
  ZtMatrix lab = ZtCIEConversionMatrix(ZtSpace::Lab, measurements);
  bool scaleToGrid = false;
  // The chart is compared as it was passed in, before the averaging below changes the columns.
  // More than 0.9 of the base chart has to be found for the input curves to be scaled to the grid.
  if (device.GetType() == ZtSpace::CMYK)
    scaleToGrid =
        ZtCompareCharts(ZtGetReference(kCMYKBaseChart, nullptr), device, kChartTolerance) > kBaseChartShare;
  // Device and Lab columns are handed over together so that each patch keeps its measurement. Near
  // repeats are averaged first; the second call, with tolerance 0, removes exact repeats.
  AverageRedundantColVectors(device, lab, kRedundantTolerance, ZtAverageData(0), nullptr, nullptr, nullptr,
                             nullptr);
  RemoveRedundantColVectors(device, lab, 0.0);
  steps.SetNextMax(0.1);
  ZtSmartPtr<ZtTrafo> model;
  // Patches are columns, so the height is the number of inks. The model built for more than four
  // is already a ZtFastInkTrafo, which the call below recognises and does not sample a second
  // time.
  if (device.Height() > 4) {
    ZtSmartPtr<ZtFastInkTrafo> fast;
    fast.Set(new ZtFastInkTrafo(), true);
    fast->Init(device, lab, &steps);
    model = static_cast<ZtTrafo*>(fast);
  } else {
    model.Set(ColorInterpolationTrafo(device, lab, 0, &steps), true);
  }
  // Without a model the profile is left as it was, header included.
  if (!model) return;
  steps.SetNextMax(1.0);
  CalcLUTs(model, separation, gridA2B0, gridA2B1, gridA2B2, gridB2A0, gridB2A1, gridB2A2, gamutGrid,
           scaleToGrid, &steps);
}

void ZtICCProfilePrtr::CalcLUTs(ZtRGBXYZCurveTrafo* rgbModel) {
  if (!rgbModel) return;
  Header()->colorSpace = ZtICCSig("RGB ");
  Header()->pcs = ZtICCSig("XYZ ");
  // All six tables come from the one model, and the signature alone tells them apart. The
  // connection space here is XYZ, not the Lab of the other two methods.
  for (icTagSignature signature : {ZtICCSig("A2B1"), ZtICCSig("A2B0"), ZtICCSig("A2B2"), ZtICCSig("B2A0"),
                                   ZtICCSig("B2A1"), ZtICCSig("B2A2")}) {
    ZtSmartPtr<ZtICCLutTag> tag;
    tag.Set(ZtRGBXYZTrafoToLUTTag(*rgbModel, signature), true);
    AddTag(tag);
  }
}
