/*
 * Builds link profiles by sampling a transform, or an interpolation through colour pairs, into a
 * 16-bit lookup table tag. Each Fill creates the tag, fills its tables, enters the two colour
 * spaces in the header and only then adds the tag and the sequence description, which falls back
 * on those spaces when no profile is named. The device link versions can also move per-channel
 * curves out of the grid into the output tables. The identifier sequence is not part of Fill and
 * has to be added by a separate call.
 */
#include "ZtICC/ZtICCProfileLink.h"

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtGamut/ZtColorException.h"
#include "ZtGamut/ZtLink.h"
#include "ZtICC/ZtICCLutFill.h"
#include "ZtICC/ZtICCSequenceTag.h"
#include "ZtICC/ZtICCVersionTable.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtCalcColorLinearization.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"
#include "ZtModels/ZtTrafoToLinearization.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr int kLinkTableEntries = 256;
// The two limits are reciprocal, so a curve kept within them has an inverse within them too: slope
// 0.1 becomes 10 and 10 becomes 0.1. A flat piece could not be inverted at all.
constexpr double kMinSlope = 0.1;
constexpr double kMaxSlope = 10.0;
// Source colours closer than this are one sample.
constexpr double kSameSample = 0.1;

// A link has no connection space of its own, so the pcs field holds the destination space.
void SetTypes(ZtICCProfile& profile, unsigned long srcType, unsigned long dstType) {
  profile.Header()->colorSpace = static_cast<uint32_t>(srcType);
  profile.Header()->pcs = static_cast<uint32_t>(dstType);
}

// CMYK to CMYK qualifies; RGB to CMYK does not, as the spaces differ, nor does Lab to Lab, which
// is no device space.
bool LinearizesBetween(unsigned long srcType, unsigned long dstType) {
  return srcType == dstType && ZtColorType::IsDeviceSpace(srcType);
}

}  // namespace

ZtICCProfileLink::ZtICCProfileLink() {
  Header()->deviceClass = ZtICCSig("link");
}

ZtICCProfileLink::~ZtICCProfileLink() = default;

void ZtICCProfileLink::Fill(ZtTrafo& trafo, int inputEntries, int outputEntries, int gridPoints,
                            ZtProgress* progress) {
  const unsigned long srcType = trafo.GetSrcType();
  const unsigned long dstType = trafo.GetDstType(srcType);
  const int srcDim = trafo.GetSrcDim();
  // The grid holds gridPoints to the power of srcDim nodes: 17 points with four source channels
  // make 83521, so memory and time grow steeply with either number.
  ZtSmartPtr<ZtICCLutTag> tag = ZtNewLut16Tag(ZtICCSig("A2B0"), srcDim, trafo.GetDstDim(srcDim), inputEntries,
                                              outputEntries, gridPoints, srcType, dstType);
  ZtFillLutGrid(*tag, {&trafo}, progress);
  SetTypes(*this, srcType, dstType);
  AddTag(tag);
  AddSequenceDescTag();
}

void ZtICCProfileLink::AddSequenceDescTag(std::initializer_list<const ZtICCProfileBasic*> profiles) {
  ZtSmartPtr<ZtICCSequenceDescTag> tag;
  tag.Set(new ZtICCSequenceDescTag(ZtICCSig("pseq")), true);
  // The header version decides the form of the descriptions, so it has to be set before this call.
  tag->SetVersion4(ZtICCVersionTable::DescriptionType(Header()->version) == ZtICCSig("mluc"));
  for (const ZtICCProfileBasic* profile : profiles) tag->AddProfile(profile);
  // Needs the header's colour spaces, which is why each Fill calls SetTypes first.
  if (tag->GetProfileCount() == 0) tag->AddDevicesOf(GetDCS(), GetPCS());
  AddTag(tag);
}

void ZtICCProfileLink::AddProfileSequenceIdentifierTag(ZtICCProfile* first, ZtICCProfile* second,
                                                       ZtICCProfile* third) {
  // With no profile at all the tag is left out instead of being added empty.
  if (!first && !second && !third) return;
  ZtSmartPtr<ZtICCSequenceIdentifierTag> tag;
  tag.Set(new ZtICCSequenceIdentifierTag(ZtICCSig("psid")), true);
  tag->Init();
  // Null entries are skipped, and the others keep their order as the order of the sequence.
  for (ZtICCProfile* profile : {first, second, third}) {
    if (profile) tag->AddProfile(profile);
  }
  AddTag(tag);
}

void ZtICCProfileLink::AddProfileSequenceIdentifierTagNames(const ZtString& first, const ZtString& second,
                                                            const ZtString& third) {
  ZtSmartPtr<ZtICCSequenceIdentifierTag> tag;
  for (const ZtString* path : {&first, &second, &third}) {
    const ZtFileSpec spec(*path);
    // An empty path, one that names no file and a file that does not exist are passed over without
    // an error.
    if (path->isEmpty() || !spec.IsFile() || !ZtSystem::FileExists(spec)) continue;
    // The tag is created at the first usable path, so without one there is nothing to add at the
    // end.
    if (!tag) {
      tag.Set(new ZtICCSequenceIdentifierTag(ZtICCSig("psid")), true);
      tag->Init();
    }
    tag->AddProfileByDescription(spec.GetName());
  }
  if (tag) AddTag(tag);
}

// --- Device links -------------------------------------------------------------------------

ZtICCDeviceProfileLink::ZtICCDeviceProfileLink() = default;

ZtICCDeviceProfileLink::~ZtICCDeviceProfileLink() = default;

void ZtICCDeviceProfileLink::Fill(const ZtMatrix& source, const ZtMatrix& destination,
                                  ZtColorException* exceptions, int gridPoints, bool linearize,
                                  ZtProgress* progress) {
  // Each column is one colour, so equal widths mean that every source has its destination; the
  // heights are the channel counts and may differ.
  if (source.Width() != destination.Width()) ZT_THROW_MSG(ZtErr::ArgErr, "colour pairs of unequal counts");
  ZtSubProgress steps(progress, 0, 1);
  const unsigned long srcType = source.GetType();
  const unsigned long dstType = destination.GetType();
  // Source colours within 0.1 of each other become one sample with the mean
  // of their destinations: the interpolation needs distinct points.
  ZtMatrix src = source;
  ZtMatrix dst = destination;
  // Averaging has to come before the removal, since it needs the near-duplicates that the next
  // call drops. Both work on the copies, so the caller's matrices stay as they are.
  AverageRedundantColVectors(src, dst, kSameSample, ZtAverageData(0), nullptr, nullptr, nullptr, nullptr);
  RemoveRedundantColVectors(src, dst, kSameSample);
  ZtTrafoList outputs;
  if (linearize && LinearizesBetween(srcType, dstType)) {
    // The grid then ends in equal steps of the destinations' own curves,
    // which the output tables undo.
    ZtSmartPtr<ZtColorLinearization> curves;
    curves.Set(new ZtColorLinearization(), true);
    ZtCalcColorLinearization(src, dst).CalcCurves(*curves);
    ZtCalcColorLinearization::LimitSlope(*curves, kMinSlope, kMaxSlope);
    // The destinations must pass through the curves before Invert changes them in place: the model
    // then learns curved values, and the same object, now inverted, goes to the output tables.
    dst = curves->TransformMatrix(dst, nullptr);
    curves->Invert();
    outputs.AddBack(curves, false);
  }
  ZtSmartPtr<ZtTrafo> model;
  model.Set(ColorInterpolationTrafo(src, dst, 1, nullptr), true);
  if (exceptions) {
    auto* wrapped = new ZtColorExceptionTrafo(model, false);
    *wrapped->GetExceptions() = *exceptions;
    model.Set(wrapped, true);
  }
  ZtSmartPtr<ZtICCLutTag> tag =
      ZtNewLut16Tag(ZtICCSig("A2B0"), source.Height(), destination.Height(), kLinkTableEntries,
                    kLinkTableEntries, gridPoints, srcType, dstType);
  ZtFillLutGrid(*tag, {static_cast<ZtTrafo*>(model)}, &steps);
  // Without linearization outputs is an empty list here.
  ZtFillLutOutput(*tag, outputs, srcType, dstType);
  SetTypes(*this, srcType, dstType);
  AddTag(tag);
  AddSequenceDescTag();
}

void ZtICCDeviceProfileLink::Fill(ZtTrafo& trafo, int gridPoints, bool linearize, ZtProgress* progress) {
  ZtSubProgress steps(progress, 0, 1);
  const unsigned long srcType = trafo.GetSrcType();
  const unsigned long dstType = trafo.GetDstType(srcType);
  ZtTrafoList inputs, grid, outputs;
  // Splits the transform into per-channel steps before and after the grid and the part that the
  // grid itself has to hold.
  ZtLink::SeparateLinearization(trafo, inputs, grid, outputs, gridPoints);
  if (linearize && LinearizesBetween(srcType, dstType)) {
    // The grid then ends in equal steps of the output's own curves, which
    // the output tables undo.
    ZtSmartPtr<ZtColorLinearization> curves;
    curves.Set(new ZtColorLinearization(), true);
    ZtColorTrafoToLinearization(*curves, trafo, ZtVector());
    ZtCalcColorLinearization::LimitSlope(*curves, kMinSlope, kMaxSlope);
    ZtSmartPtr<ZtColorLinearization> inverse;
    // A separate copy is inverted because the grid list still needs the forward curves.
    inverse.Set(new ZtColorLinearization(*curves), true);
    inverse->Invert();
    grid.AddBack(curves, false);
    // The inverse goes to the front so that it directly follows the curves at the end of the grid
    // and cancels them; behind output steps already in the list it would act on the wrong values.
    outputs.AddFront(inverse, false);
  }
  const int srcDim = trafo.GetSrcDim();
  ZtSmartPtr<ZtICCLutTag> tag =
      ZtNewLut16Tag(ZtICCSig("A2B0"), srcDim, trafo.GetDstDim(srcDim), kLinkTableEntries, kLinkTableEntries,
                    gridPoints, srcType, dstType);
  ZtFillLutInput(*tag, inputs, srcType, dstType);
  ZtFillLutGrid(*tag, grid, &steps);
  ZtFillLutOutput(*tag, outputs, srcType, dstType);
  SetTypes(*this, srcType, dstType);
  AddTag(tag);
  AddSequenceDescTag();
}
