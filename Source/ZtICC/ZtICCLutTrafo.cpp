/*
 * Turns the stages of a lut tag into transforms: curves for the tables, a CLUT lookup and a
 * matrix; a further curve set is built from separate curve tags. The factory methods pick the lut8
 * or lut16 class from the tag's type and run its SetTag. Curve and matrix transforms take over the
 * numbers at that moment, while the CLUT transform holds on to the tag and reads nodes when asked.
 * Curve set-up has a fixed order: load the tables, fold in the GRAY or Lab correction, then look
 * for identities.
 */
#include "ZtICC/ZtICCLutTrafo.h"

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCLutTag.h"

namespace {

constexpr icTagTypeSignature kLut8 = ZtICCSig("mft1");
constexpr icTagTypeSignature kLut16 = ZtICCSig("mft2");
// Half a step of a 16-bit table, about 7.6e-6: a curve this close to the diagonal counts as the
// identity.
constexpr double kHalfStep = 0.5 / 65535;
constexpr double kMatrixTolerance = 1e-8;
// The v2 Lab scaling of the tables (see ZtICCLutTag).
constexpr double kLabShrink = 256.0 / 257.0;  // 0.9961089494163424
constexpr double kLabGrow = 257.0 / 256.0;    // 1.00390625
// A lut8 table reads a* and b* as the byte a* + 128, that is (a* + 128) / 255
// of its input range, where this system normalises them to (a* + 128) / 256.
constexpr double kLut8LabChroma = 256.0 / 255.0;
// Sampled at k / 256, the composed curve meets every table entry (k / 255 of
// the table) and the bend where a* reaches the last entry.
constexpr int kLut8LabSamples = 257;

void CheckLutType(const ZtICCLutTag& tag) {
  if (tag.GetType() != kLut8 && tag.GetType() != kLut16) ZT_THROW(ZtErr::InvalidICCTag);
}

// The straight line through (0, h0) and (1, h1) as a curve.
ZtCurveLinearization Line(double h0, double h1) {
  ZtCurveLinearization line;
  line.SetInterpolationCurve(ZtVector(2, 0, h0, h1));
  return line;
}

}  // namespace

// --- Curves of the input and output tables ------------------------------------------------

ZtVector ZtICCLutLinTrafo::Transform(const ZtVector& v) {
  if (mUnit) return v;
  return Linearize(v);
}

// Ignores the tolerance and returns the verdict of the last OptimizeLinearization, which is why
// each SetTag of the table curves ends with that call.
bool ZtICCLutLinTrafo::isUnit(double /*tolerance*/) const {
  return mUnit;
}

void ZtICCLutLinTrafo::OptimizeLinearization() {
  int identities = 0;
  for (int c = 0; c < GetDim(); ++c) {
    ZtCurveLinearization& curve = GetCurve(c);
    if (curve.isUnit(kHalfStep)) {
      curve.Init();
      ++identities;
    }
  }
  mUnit = identities == GetDim();
}

void ZtICCLutLinTrafo::ReadInTables(ZtICCLutTag& tag) {
  // GetInDim does not validate the block, so CheckData has to come first.
  tag.CheckData();
  const int channels = tag.GetInDim();
  SetDim(channels);
  for (int c = 0; c < channels; ++c) GetCurve(c).SetInterpolationCurve(tag.GetInTable(c));
}

void ZtICCLutLinTrafo::ReadOutTables(ZtICCLutTag& tag) {
  tag.CheckData();
  const int channels = tag.GetOutDim();
  SetDim(channels);
  for (int c = 0; c < channels; ++c) GetCurve(c).SetInterpolationCurve(tag.GetOutTable(c));
}

// Replaces the curve C by C(h(x)), h being the line from h0 to h1; with 1 and 0 that is C(1 - x).
// The result builds up in h and is then stored back. Channels the transform does not have are
// skipped.
void ZtICCLutLinTrafo::ComposeInFront(int channel, double h0, double h1, int samples) {
  if (channel >= GetDim()) return;
  ZtCurveLinearization h = Line(h0, h1);
  ZtCurveLinearization& curve = GetCurve(channel);
  h.ApplyLinearization(curve, samples);
  curve.SetInterpolationCurve(h.GetInterpolationCurve());
}

// The other order, h(C(x)): with 1 and 0 the output becomes 1 - C(x).
void ZtICCLutLinTrafo::ComposeBehind(int channel, double h0, double h1) {
  if (channel >= GetDim()) return;
  ZtCurveLinearization h = Line(h0, h1);
  GetCurve(channel).ApplyLinearization(h, 0);
}

void ZtICCLut8InputTrafo::SetTag(ZtICCLutTag& tag, unsigned long colourType) {
  ReadInTables(tag);
  if (colourType == ZtSpace::GRAY) ComposeInFront(0, 1, 0);
  // The neutral a* = 0 arrives as 128 / 256 = 0.5, and 0.5 * 256 / 255 = 128 / 255 is the position
  // of table entry 128.
  if (colourType == ZtSpace::Lab) {
    // L* / 100 is the same in both; a* and b* of 127 and above reach the
    // table's last entry.
    ComposeInFront(1, 0, kLut8LabChroma, kLut8LabSamples);
    ComposeInFront(2, 0, kLut8LabChroma, kLut8LabSamples);
  }
  OptimizeLinearization();
}

void ZtICCLut16InputTrafo::SetTag(ZtICCLutTag& tag, unsigned long colourType) {
  ReadInTables(tag);
  if (colourType == ZtSpace::GRAY) ComposeInFront(0, 1, 0);
  // L* 100 arrives as 1.0 and must meet the table where the word 0xFF00 lies, at 65280 / 65535 =
  // 256 / 257.
  if (colourType == ZtSpace::Lab) ComposeInFront(0, 0, kLabShrink);
  OptimizeLinearization();
}

void ZtICCLut8OutputTrafo::SetTag(ZtICCLutTag& tag, unsigned long colourType) {
  ReadOutTables(tag);
  if (colourType == ZtSpace::GRAY) ComposeBehind(0, 1, 0);
  // The neutral byte 128 comes out as 128 / 255 * 256 / 257 = 32768 / 65535, about 0.5, which is
  // a* = 0 in this system.
  if (colourType == ZtSpace::Lab) {
    ComposeBehind(1, 0, kLabShrink);
    ComposeBehind(2, 0, kLabShrink);
  }
  OptimizeLinearization();
}

void ZtICCLut16OutputTrafo::SetTag(ZtICCLutTag& tag, unsigned long colourType) {
  ReadOutTables(tag);
  if (colourType == ZtSpace::GRAY) ComposeBehind(0, 1, 0);
  // A stored 0xFF00 reads as 256 / 257 and grows back to 1.0, which is L* 100.
  if (colourType == ZtSpace::Lab) ComposeBehind(0, 0, kLabGrow);
  OptimizeLinearization();
}

// --- CLUT ---------------------------------------------------------------------------------------

ZtICCLutLutTrafo::~ZtICCLutLutTrafo() = default;

void ZtICCLutLutTrafo::SetTag(ZtICCLutTag& tag) {
  mTag = &tag;
}

int ZtICCLutLutTrafo::GetGridSize(int /*input*/) const {
  ZtICCLutTag* tag = mTag.operator->();
  tag->CheckData();
  return tag->GetGridSize();
}

ZtVector ZtICCLutLutTrafo::GetLutVector(int64_t node) const {
  return mTag->GetLutVector(static_cast<long>(node));
}

void ZtICCLutLutTrafo::InitProperties() {
  ZtICCLutTag* tag = mTag.operator->();
  tag->CheckData();
  if (CalcChannelWiseProperty(tag->GetInDim())) SetProperty(kZtTrafoPropChannelWise, "1");
  ZtLutTrafo::InitProperties();
}

// Recognises one case: a two-point grid, as many outputs as inputs, and each corner mapped exactly
// to itself. Interpolating between such corners gives back the input, so no channel affects
// another. Other CLUTs report false even if their channels happen to be independent.
bool ZtICCLutLutTrafo::CalcChannelWiseProperty(int count) {
  if (count < 1 || count > kMaxDim) return false;
  for (int k = 0; k < count; ++k) {
    if (GetGridSize(k) != 2) return false;
  }
  const int corners = 1 << count;
  for (int q = 0; q < corners; ++q) {
    ZtVector v(count);
    for (int k = 0; k < count; ++k) v[k] = (q >> (count - 1 - k)) & 1 ? 1.0 : 0.0;
    const ZtVector w = Transform(v);
    if (w.GetDim() != count) return false;
    for (int k = 0; k < count; ++k) {
      // Exact comparison works because the codes 0 and full scale read as exactly 0.0 and 1.0; the
      // negated form also refuses NaN.
      if (!(w[k] == v[k])) return false;
    }
  }
  return true;
}

// --- Matrix -------------------------------------------------------------------------------------

ZtICCLutMatrixTrafo::ZtICCLutMatrixTrafo() : mMatrix(3, 3) {
  mMatrix.Unit();
}

ZtVector ZtICCLutMatrixTrafo::Transform(const ZtVector& v) {
  return mMatrix * v;
}

void ZtICCLutMatrixTrafo::InitProperties() {
  if (mMatrix.IsDiagonal(kMatrixTolerance)) SetProperty(kZtTrafoPropChannelWise, "1");
  ZtTrafo::InitProperties();
}

bool ZtICCLutMatrixTrafo::isUnit() const {
  return mMatrix.IsUnit(kMatrixTolerance);
}

void ZtICCLutMatrixTrafo::ReadMatrix(ZtICCLutTag& tag) {
  mMatrix = tag.GetMatrix();
}

void ZtICCLut8MatrixTrafo::SetTag(ZtICCLutTag& tag) {
  ReadMatrix(tag);
}

void ZtICCLut16MatrixTrafo::SetTag(ZtICCLutTag& tag) {
  ReadMatrix(tag);
}

// --- Curves from curve tags ------------------------------------------------------------------------

void ZtICCLinTrafo::SetTags(ZtArray<ZtICCTag*> tags) {
  SetDim(tags.GetCount());
  for (int k = 0; k < tags.GetCount(); ++k) {
    if (!ZtCurveFromICCTag(tags[k], GetCurve(k))) ZT_THROW(ZtErr::MissingICCTag);
  }
}

// --- The factories on the tag ------------------------------------------------------------------------

namespace {

// A new transform of the lut8 or the lut16 class for the tag's type, set up;
// released when a ZtError leaves the set-up.
template <class Base, class Lut8, class Lut16, class F>
Base* MadeFor(const ZtICCLutTag& tag, F&& setUp) {
  CheckLutType(tag);
  Base* trafo = tag.GetType() == kLut8 ? static_cast<Base*>(new Lut8()) : static_cast<Base*>(new Lut16());
  try {
    setUp(*trafo);
  } catch (...) {
    trafo->Delete();
    throw;
  }
  return trafo;
}

// The curves of the tag's tables; null when all are identities.
template <class Lut8, class Lut16>
ZtICCLutLinTrafo* CurvesFor(ZtICCLutTag& tag, unsigned long colourType) {
  ZtICCLutLinTrafo* made =
      MadeFor<ZtICCLutLinTrafo, Lut8, Lut16>(tag, [&](ZtICCLutLinTrafo& t) { t.SetTag(tag, colourType); });
  // Judged after the colour corrections: identity input tables of a lut16 with Lab still give a
  // transform, because of the factor 256 / 257.
  if (made->isUnit(0)) {
    made->Delete();
    return nullptr;
  }
  return made;
}

}  // namespace

ZtICCLutLinTrafo* ZtICCLutTag::GetLutInputTrafo(unsigned long colourType) {
  ZtICCLutLinTrafo* made = CurvesFor<ZtICCLut8InputTrafo, ZtICCLut16InputTrafo>(*this, colourType);
  if (made) {
    ZtString grid;
    // The property carries the CLUT's grid size, not the length of the input tables.
    grid.ltoa(GetGridSize());
    made->SetProperty(kZtTrafoPropCurvePoints, grid);
  }
  return made;
}

ZtICCLutLutTrafo* ZtICCLutTag::GetLutLutTrafo(int method) {
  // Unlike the other factories this one has no identity test, so it does not return null.
  return MadeFor<ZtICCLutLutTrafo, ZtICCLut8LutTrafo, ZtICCLut16LutTrafo>(*this, [&](ZtICCLutLutTrafo& t) {
    t.SetTag(*this);
    t.SetInterpolationMethod(method);
  });
}

ZtICCLutMatrixTrafo* ZtICCLutTag::GetLutMatrixTrafo() {
  ZtICCLutMatrixTrafo* made = MadeFor<ZtICCLutMatrixTrafo, ZtICCLut8MatrixTrafo, ZtICCLut16MatrixTrafo>(
      *this, [&](ZtICCLutMatrixTrafo& t) { t.SetTag(*this); });
  if (made->isUnit()) {
    made->Delete();
    return nullptr;
  }
  return made;
}

ZtICCLutLinTrafo* ZtICCLutTag::GetLutOutputTrafo(unsigned long colourType) {
  return CurvesFor<ZtICCLut8OutputTrafo, ZtICCLut16OutputTrafo>(*this, colourType);
}
