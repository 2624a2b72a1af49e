/*
 * Visits the nodes of a lookup table in order and lets an overridable hook edit each output
 * colour. For each node the grid position and the stored entry are converted from normalized
 * numbers to real colours, handed to LutLutFilter, and on a true answer converted back and stored
 * in the same node. SetProfile has to come first, and the edits go straight into the tag held by
 * the profile.
 */
#include "ZtICC/ZtFilterICCProfile.h"

#include "ZtColor/ZtColor2NormTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCLutTrafo.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtNumericTools.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr unsigned long kProgressInterval = 200;  // ms

}  // namespace

ZtFilterICCProfile::ZtFilterICCProfile() = default;

ZtFilterICCProfile::~ZtFilterICCProfile() = default;

void ZtFilterICCProfile::SetProfile(ZtICCProfile* profile, bool adopt) {
  mProfile.Set(profile, adopt);
}

ZtICCProfile* ZtFilterICCProfile::GetProfile() {
  return mProfile;
}

void ZtFilterICCProfile::FilterLutLut(icTagSignature signature, bool throughCurves, ZtProgress* progress) {
  if (!mProfile) return;
  auto* tag = ZtCastTo<ZtICCLutTag>(mProfile->GetTag(signature, true));
  if (!tag || (tag->GetType() != ZtICCSig("mft1") && tag->GetType() != ZtICCSig("mft2"))) return;
  // The counts must fit the block before they say how many nodes to walk:
  // a grid size and input count read from a damaged tag overflow the count.
  tag->CheckData();
  const unsigned long srcType = tag->GetSrcType(mProfile);
  const unsigned long dstType = tag->GetDstType(mProfile);
  const int inputs = tag->GetInDim();
  const int grid = tag->GetGridSize();
  ZtNorm2ColorTrafo toSource(srcType), toDestination(dstType);
  ZtColor2NormTrafo fromDestination(dstType);
  ZtSmartPtr<ZtICCLutLinTrafo> inCurves, outCurves;
  // Without throughCurves both pointers stay null, and the tests in the loop then skip the curve
  // steps.
  if (throughCurves) {
    inCurves.Set(tag->GetLutInputTrafo(srcType), true);
    outCurves.Set(tag->GetLutOutputTrafo(dstType), true);
  }
  // One node per combination of grid steps: 3 inputs with 17 steps each give 17 * 17 * 17 = 4913.
  long nodes = 1;
  for (int i = 0; i < inputs; ++i) nodes *= grid;
  uint64_t start = ZtSystem::TickCount();
  for (long node = 0; node < nodes; ++node) {
    if (progress && ZtSystem::TickCountSince(static_cast<unsigned long>(start)) > kProgressInterval) {
      progress->DoProgress(static_cast<double>(node) / static_cast<double>(nodes));
      start = ZtSystem::TickCount();
    }
    ZtVector in = ZtGetGridVector(node, inputs, grid);
    if (inCurves) in = inCurves->Linearize(in);
    ZtVector out = tag->GetLutVector(node);
    if (outCurves) out = outCurves->Linearize(out);
    const ZtVector input = toSource.Transform(in);
    ZtVector output = toDestination.Transform(out);
    // A refused node is not written at all, so its stored entry is spared the rounding of a round
    // trip.
    if (!LutLutFilter(input, output)) continue;
    ZtVector written = fromDestination.Transform(output);
    // Stored entries lie before the output curves, so the edited value is taken back through them;
    // otherwise the curves would act on it twice.
    if (outCurves) written = outCurves->DeLinearize(written);
    tag->SetLutVector(node, written);
  }
  if (progress) progress->DoProgress(1.0);
}

bool ZtFilterICCProfile::LutLutFilter(const ZtVector&, ZtVector&) {
  return false;
}
