/*
 * Holds the tables for rendering codes and the common base of the XYZ transforms. The setters
 * store blacks and whites as XYZ and mark the object dirty; Setup derives the neutral blacks on
 * the next use. Transform moves a colour's black onto the grey axis, scales each channel between
 * the neutral black and the white, and moves the black on to the destination's own. ZtBlackShift
 * supplies the fading shift for both moves, and New picks the transform class for a rendering
 * code.
 */
#include "ZtModels/ZtXYZTrafoBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtModels/ZtBlackCompensationTrafo.h"
#include "ZtModels/ZtBrightenerCorrectionTrafo.h"
#include "ZtModels/ZtCompressionTrafoBase.h"
#include "ZtModels/ZtCustomRenderingXYZTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtModels/ZtWhiteYTrafo.h"

namespace {

struct RenderingName {
  int code;
  const char* name;
};

// In the order the name lookup tries them (13 twice, as the lookup always has).
constexpr RenderingName kRenderingNames[] = {
    {0, "Perceptual"},
    {1, "RelativeColorimetric"},
    {2, "Saturation"},
    {3, "AbsoluteColorimetric"},
    {10, "BlackCompensation"},
    {11, "AbsolutePerceptual"},
    {12, "AbsLightenerCompensation"},
    {13, "GamutCompression"},
    {13, "GamutCompression"},
    {14, "PerceptualCompression"},
    {15, "RelativeCompression"},
    {16, "AbsoluteCompression"},
    {17, "ZtRelative"},
    {18, "ZtAbsolute"},
    {19, "RelativeLightness"},
    {30, "ZtTestCompression"},
    {28, "MinimumCompression"},
    {26, "MinimumBlackCompression"},
    {27, "MinimumWhiteCompression"},
    {21, "CustomRendering1"},
    {22, "CustomRendering2"},
    {23, "CustomRendering3"},
    {24, "CustomRendering4"},
    {25, "CustomRendering5"},
};

constexpr const char* kUnknownRendering = "Unknown RI";

// A white scaled to the size (X + Y + Z) of a black: the black moved onto the
// grey axis of that white.
ZtVector NeutralBlack(const ZtVector& black, const ZtVector& white) {
  ZtVector n = white;
  // A black of (1, 1, 3) and a white of (90, 100, 60) have the sums 5 and 250, so the white is
  // scaled by 0.02 to (1.8, 2, 1.2), which again sums to 5.
  n *= black.Sum() / white.Sum();
  n.SetType(ZtSpace::XYZ);
  return n;
}

}  // namespace

// The text is a constant with static lifetime, so callers must not free it. A code without an
// entry, such as 20, gives the unknown text and never null.
const char* ZtGetRenderingName(int code) {
  for (const RenderingName& entry : kRenderingNames)
    if (entry.code == code) return entry.name;
  return kUnknownRendering;
}

// The match is exact, including case. Null and unknown names give -1, and so does the text
// returned for an unknown code, which therefore does not lead back to its code.
int ZtRenderingNameToValue(const char* name) {
  if (!name) return -1;
  for (const RenderingName& entry : kRenderingNames)
    if (std::strcmp(entry.name, name) == 0) return entry.code;
  return -1;
}

// Reduces an extended code to one of the four standard ones, 0 to 3. The default takes in the
// remaining compressions, the custom renderings and unknown codes, which all count as perceptual.
int ZtGetStandardRendering(int code) {
  switch (code) {
    case 3:   // AbsoluteColorimetric
    case 11:  // AbsolutePerceptual
    case 12:  // AbsLightenerCompensation
    case 18:  // ZtAbsolute
    case 26:  // MinimumBlackCompression
      return 3;
    case 1:   // RelativeColorimetric
    case 17:  // ZtRelative
    case 19:  // RelativeLightness
    case 27:  // MinimumWhiteCompression
      return 1;
    case 2:  // Saturation
      return 2;
    default:
      return 0;
  }
}

bool ZtIsStandardRendering(int code) {
  return code >= 0 && code <= 3;
}

// Differs from the white test below for some codes: 11 and 26 are relative in black only, while 1,
// 17, 19 and 27 are relative in white only. Unknown codes count as relative in both.
bool ZtIsRelativeBlackRendering(int code) {
  switch (code) {
    case 1:
    case 3:
    case 12:
    case 17:
    case 18:
    case 19:
    case 27:
      return false;
    default:
      return true;
  }
}

// The codes listed here are exactly those that ZtGetStandardRendering maps to 3, so a new absolute
// code belongs in both places.
bool ZtIsRelativeWhiteRendering(int code) {
  switch (code) {
    case 3:
    case 11:
    case 12:
    case 18:
    case 26:
      return false;
    default:
      return true;
  }
}

ZtVector ZtToXYZ(const ZtVector& colour) {
  if (colour.GetType() == ZtSpace::XYZ) return colour;
  // An untyped colour is taken to hold XYZ values already: it gets the type and its numbers stay
  // as they are.
  if (colour.GetType() == 0) {
    ZtVector xyz = colour;
    xyz.SetType(ZtSpace::XYZ);
    return xyz;
  }
  return ZtCIEConversion(ZtSpace::XYZ, colour);
}

// Starts with zero blacks and D50 on both sides, so the neutral blacks are zero as well and agree
// with the blacks.
ZtXYZTrafoBase::ZtXYZTrafoBase(long options)
    : mSrcBlack(ZeroXYZ()),
      mDstBlack(ZeroXYZ()),
      mNeutralSrcBlack(ZeroXYZ()),
      mNeutralDstBlack(ZeroXYZ()),
      mSrcWhite(D50XYZ()),
      mDstWhite(D50XYZ()),
      mOptions(options) {}

unsigned long ZtXYZTrafoBase::GetSrcType() const {
  return ZtSpace::XYZ;
}

unsigned long ZtXYZTrafoBase::GetDstType(unsigned long /*srcType*/) const {
  return ZtSpace::XYZ;
}

// Like the other setters, this only converts, stores and marks; the neutral blacks stay out of
// date until Setup runs.
void ZtXYZTrafoBase::SetSrcBlack(const ZtVector& black) {
  mSrcBlack = ZtToXYZ(black);
  mDirty = true;
}

void ZtXYZTrafoBase::SetSrcWhite(const ZtVector& white) {
  mSrcWhite = ZtToXYZ(white);
  mDirty = true;
}

void ZtXYZTrafoBase::SetDstBlack(const ZtVector& black) {
  mDstBlack = ZtToXYZ(black);
  mDirty = true;
}

void ZtXYZTrafoBase::SetDstWhite(const ZtVector& white) {
  mDstWhite = ZtToXYZ(white);
  mDirty = true;
}

void ZtXYZTrafoBase::Init(const ZtVector& srcBlack, const ZtVector& srcWhite, const ZtVector& dstBlack,
                          const ZtVector& dstWhite) {
  SetSrcBlack(srcBlack);
  SetDstBlack(dstBlack);
  SetSrcWhite(srcWhite);
  SetDstWhite(dstWhite);
}

// Overrides call this first and then derive their own values. Clearing the mark here means that an
// override which can fail afterwards has to set it again.
void ZtXYZTrafoBase::Setup() {
  mNeutralSrcBlack = NeutralBlack(mSrcBlack, mSrcWhite);
  mNeutralDstBlack = NeutralBlack(mDstBlack, mDstWhite);
  mDirty = false;
}

ZtVector ZtXYZTrafoBase::Transform(const ZtVector& colour) {
  ZtVector c = ZtToXYZ(colour);
  if (mDirty) Setup();
  // The black shift comes before the scaling because the scaling starts from the neutral black,
  // not from the measured one.
  c = CompensateBlack(c, mSrcBlack, mNeutralSrcBlack, mSrcWhite);
  for (int i = 0; i < 3; ++i) {
    const double srcRange = mSrcWhite[i] - mNeutralSrcBlack[i];
    const double offset = c[i] - mNeutralSrcBlack[i];
    // A channel whose white lies on its black has no range to scale: it is
    // only moved from one black to the other.
    const double scaled = srcRange == 0.0 ? offset : offset / srcRange * (mDstWhite[i] - mNeutralDstBlack[i]);
    // With a neutral black of 2 and a white of 100 going to 1 and 50, a value of 51 lies halfway
    // up (49 / 98) and becomes 1 + 0.5 x 49 = 25.5.
    c[i] = mNeutralDstBlack[i] + scaled;
  }
  // The reverse of the first shift, on the destination side: from the neutral black to the real
  // one.
  return CompensateBlack(c, mNeutralDstBlack, mDstBlack, mDstWhite);
}

namespace {

// XYZ already, or untyped and so taken as XYZ, with three values.
bool IsPlainXYZ(const ZtVector& v) {
  return v.GetDim() == 3 && (v.GetType() == ZtSpace::XYZ || v.GetType() == 0);
}

}  // namespace

// Keeps the full shift per channel, and through SetSizes the numbers that decide how much of it a
// colour gets. Other colour types are refused here, so callers convert first.
void ZtBlackShift::Set(const ZtVector& fromBlack, const ZtVector& toBlack, const ZtVector& white) {
  if (!IsPlainXYZ(fromBlack) || !IsPlainXYZ(toBlack) || !IsPlainXYZ(white)) ZT_THROW(ZtErr::WrongDataType);
  for (int i = 0; i < 3; ++i) mShift[i] = toBlack.Value(i) - fromBlack.Value(i);
  SetSizes(fromBlack.Sum(), toBlack.Sum(), white.Sum());
}

void ZtBlackShift::SetSizes(double fromSum, double toSum, double whiteSum) {
  double m = std::max(toSum, fromSum);
  if (!(m >= 0.0)) m = 0.0;  // negative or not a number
  // Larger blacks give a smaller factor. With a white sum of 250 and a larger black sum of 5 it is
  // 0.5 / (0.02 + 0.01), about 16.7. Zero blacks give 50, and blacks from 4 percent of the white
  // upwards give the lower limit of 10.
  double f = 0.5 / (m / whiteSum + 0.01);
  // The test for a number has to come first, because std::clamp passes NaN through. It arises, for
  // example, when the black and white sums are both zero.
  f = std::isnan(f) ? 10.0 : std::clamp(f, 10.0, 50.0);
  mFromSum = fromSum;
  mFactor = f;
  mRange = whiteSum - fromSum;
}

ZtVector ZtXYZTrafoBase::CompensateBlack(const ZtVector& colour, const ZtVector& fromBlack,
                                         const ZtVector& toBlack, const ZtVector& white) {
  const ZtVector c = ZtToXYZ(colour);
  const ZtVector from = ZtToXYZ(fromBlack);
  const ZtVector to = ZtToXYZ(toBlack);
  const ZtVector w = ZtToXYZ(white);
  // Three XYZ values each (the display models' case) shift in place.
  if (IsPlainXYZ(c) && IsPlainXYZ(from) && IsPlainXYZ(to) && IsPlainXYZ(w)) {
    double xyz[3] = {c.Value(0), c.Value(1), c.Value(2)};
    ZtBlackShift(from, to, w).Apply(xyz);
    return ZtVector(3, ZtSpace::XYZ, xyz[0], xyz[1], xyz[2]);
  }
  // Only the sums are set here, since Set would throw for values that are not plain XYZ. The shift
  // itself is then built with vector arithmetic.
  ZtBlackShift fading;
  fading.SetSizes(from.Sum(), to.Sum(), w.Sum());
  const double weight = fading.Weight(c.Sum());
  // With no weight the colour is returned as converted, without any arithmetic on it.
  if (weight == 0.0) return c;
  ZtVector shift = to;
  shift -= from;
  shift *= weight;
  ZtVector result = c;
  result += shift;
  return result;
}

ZtVector ZtDummyXYZTrafo::Transform(const ZtVector& colour) {
  return ZtToXYZ(colour);
}

// The caller owns the returned object. Codes 1, 11, 12, 17 and 19 and the default do not pass the
// options on.
ZtXYZTrafoBase* ZtXYZTrafoBase::New(int code, long options) {
  switch (code) {
    case 0:   // Perceptual
    case 13:  // GamutCompression
    case 14:  // PerceptualCompression
      return new ZtPercCompressionTrafo(options);
    case 1:   // RelativeColorimetric
    case 11:  // AbsolutePerceptual
    case 17:  // ZtRelative
      // Equal whites make this the identity at first; it adapts once other whites are set.
      return new ZtWhiteXYZTrafo(D50XYZ(), D50XYZ(), ZtWhiteXYZTrafo::kWrongVonKries);
    case 2:   // Saturation
    case 16:  // AbsoluteCompression
      return new ZtAbsCompressionTrafo(options);
    case 10:  // BlackCompensation
      return new ZtBlackCompensationTrafo(options);
    case 12:  // AbsLightenerCompensation
      return new ZtBrightenerCorrectionTrafo();
    case 15:  // RelativeCompression
      return new ZtRelCompressionTrafo(options);
    case 19:  // RelativeLightness
      return new ZtWhiteYTrafo();
    case 21:  // CustomRendering1 to 5
    case 22:
    case 23:
    case 24:
    case 25:
      return new ZtCustomRenderingXYZTrafo(options, code);
    case 26:  // MinimumBlackCompression
      return new ZtMinCompressionTrafo(options, true, false);
    case 27:  // MinimumWhiteCompression
      return new ZtMinCompressionTrafo(options, false, true);
    case 28:  // MinimumCompression
      return new ZtMinCompressionTrafo(options, true, true);
    case 30:  // ZtTestCompression
      return new ZtTestCompressionTrafo(options);
    default:  // AbsoluteColorimetric, ZtAbsolute and every code without a rendering
      return new ZtDummyXYZTrafo(0);
  }
}
