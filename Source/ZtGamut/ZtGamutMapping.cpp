/*
 * Searches a transform's device limits along a line, measures how far a pair of transforms moves a
 * colour, and builds a gamut compression from two devices. The compression first measures black,
 * white and, where there are enough input channels, a hull for each side. It then builds an XYZ
 * rendering from those four points and may add a chroma scaling behind it. Colours later pass
 * through the rendering first and the scaling second, and either stage may be absent. Members are
 * reference counted and replaced through the helpers that check the count first.
 */
#include "ZtGamut/ZtGamutMapping.h"

#include <cmath>

#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtScaleChroma.h"
#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtGamut.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtXYZTrafoBase.h"

namespace {

constexpr int kOutwardEvaluations = 20;
constexpr int kBisectionSteps = 20;
constexpr int kGamutCompressionIntent = 13;

// Empties a member; one whose count already fell below 1 was released once
// too often elsewhere, and releasing it again would free it twice.
void ReleaseMember(ZtSmartPtr<ZtTrafo>& member) {
  ZtTrafo* held = member;
  if (held && held->RefCount() < 1) ZT_THROW(ZtErr::PtrInvalid);
  member = nullptr;
}

// Stores t in member under the adopt rule, after the guard above.
void StoreMember(ZtSmartPtr<ZtTrafo>& member, ZtTrafo* t, bool adopt) {
  // An unchanged pointer skips the release, because dropping what may be the last reference would
  // destroy the object about to be stored.
  if (t != static_cast<ZtTrafo*>(member)) ReleaseMember(member);
  ZtStoreCounted(member, t, adopt);
}

// The black, white and hull flag of one side of a compression.
struct DeviceSide {
  // These Lab defaults stand in for a side that has no transform.
  ZtVector black = BlackLab();
  ZtVector white = WhiteLab();
  bool hull = false;
};

DeviceSide MeasureSide(ZtTrafo* device, const ZtVector& blackArgument, ZtGamut& gamut) {
  DeviceSide side;
  const unsigned long srcType = device->GetSrcType();
  const bool blackIsDevice = blackArgument.GetType() == srcType;
  if (device->GetSrcDim() > 2) {
    gamut.CalcGamutPoints(device, 0);
    if (blackIsDevice)
      side.black = device->Transform(blackArgument);
    else if (blackArgument.GetDim() > 2)
      side.black = blackArgument;
    else
      side.black = gamut.Black();
    side.white = gamut.White();
    side.hull = true;
  } else {
    // One or two input channels span no surface to triangulate, so black and white are sent
    // straight through the device and hull stays false. A black of another type is not used here.
    side.black = device->Transform(blackIsDevice ? blackArgument : GetBlack(srcType, 1));
    side.white = device->Transform(GetWhite(srcType));
  }
  return side;
}

// Source chroma and scaling (tables over hue or single values) in Lcs, mode
// 1 with chroma limiting.
template <class Chroma, class Scaling>
ZtScaleChroma* NewChromaScaling(const Chroma& srcChroma, const Scaling& scaling) {
  auto* scale = new ZtScaleChroma();
  scale->SetSrcChroma(srcChroma);
  scale->SetChromaScaling(scaling);
  scale->SetType(ZtSpace::Lcs);
  scale->SetMode(1, true);
  return scale;
}

}  // namespace

double FindDCSBoundary(ZtTrafo& trafo, const ZtVector& start, const ZtVector& direction, ZtVector& point,
                       ZtVector& device, double tolerance) {
  const unsigned long deviceType = trafo.GetDstType(0);
  const double mid = (ZtColorType::GetMinValue(deviceType, 0) + ZtColorType::GetMaxValue(deviceType, 0)) / 2;
  const double tol = tolerance <= 0 ? 1.0 / 255.0 : tolerance;
  auto evaluate = [&](double t) {
    point = start + direction * t;
    device = trafo.Transform(point);
  };

  // Probes along both sides; the most central output gives t_in.
  static const double kProbes[] = {0,   0.25,  0.5,  1,  2,  4,  8,  16,  32,  64,
                                   128, -0.25, -0.5, -1, -2, -4, -8, -16, -32, -64};
  // lo and hi start at the middle of the range and only widen, so they end as the extremes seen
  // over all probes and channels.
  double lo = mid, hi = mid, tIn = 0, bestScore = 1000000.0;
  bool first = true;
  for (double t : kProbes) {
    evaluate(t);
    lo = std::min(lo, device.Min());
    hi = std::max(hi, device.Max());
    double score = 0;
    for (int i = 0; i < device.GetDim(); ++i) score += std::fabs(device[i] - mid);
    if (first || score < bestScore) {
      bestScore = score;
      tIn = t;
      first = false;
    }
  }

  // The edge is relative to the range seen, not the nominal one: with outputs from 0 to 100 and a
  // tolerance of 1/255 the margin is about 0.39, so a channel below 0.39 or above 99.61 counts as
  // outside.
  const double margin = (hi - lo) * tol;
  auto outside = [&](const ZtVector& d) { return d.Min() < lo + margin || d.Max() > hi - margin; };

  // The search runs towards positive t, starting at twice the size of tIn: 4 gives 8, and 0 gives
  // 1 because doubling 0 would never move.
  double tOut = tIn == 0 ? 1.0 : std::fabs(2 * tIn);
  for (int i = 0; i < kOutwardEvaluations; ++i) {
    evaluate(tOut);
    if (outside(device)) break;
    tOut *= 2;
  }

  double t = tIn;
  // Each step halves the bracket and keeps tIn on the inner side, so 20 steps narrow it about a
  // million times.
  for (int i = 0; i < kBisectionSteps; ++i) {
    t = (tIn + tOut) / 2;
    evaluate(t);
    if (device.GetDim() > 3) device = device.SubVector(0, 3);
    (outside(device) ? tOut : tIn) = t;
  }
  return t;
}

ZtGamutTrafoTrafo::ZtGamutTrafoTrafo() = default;

ZtGamutTrafoTrafo::~ZtGamutTrafoTrafo() = default;

unsigned long ZtGamutTrafoTrafo::GetSrcType() const {
  if (mFirst) return mFirst->GetSrcType();
  if (mSecond) return mSecond->GetSrcType();
  return ZtSpace::Lab;
}

unsigned long ZtGamutTrafoTrafo::GetDstType(unsigned long) const {
  return ZtSpace::GRAY;
}

// The result is compared with the untouched input, so with neither transform set the difference is
// 0. A Lab colour moved from (50, 10, 0) to (50, 13, 4) gives 5.
ZtVector ZtGamutTrafoTrafo::Transform(const ZtVector& colour) {
  ZtVector r = colour;
  if (mFirst) r = mFirst->Transform(r);
  if (mSecond) r = mSecond->Transform(r);
  const double moved = ZtColorDifference(kZtDeltaE76).Delta(colour, r);
  return ZtVector(1, ZtSpace::GRAY, moved);
}

void ZtGamutTrafoTrafo::InitTrafo(ZtTrafo* first, ZtTrafo* second, bool adopt) {
  StoreMember(mFirst, first, adopt);
  StoreMember(mSecond, second, adopt);
}

ZtCompressionTrafo::ZtCompressionTrafo() = default;

ZtCompressionTrafo::~ZtCompressionTrafo() = default;

// Passes the type through the stages in the same order as Transform; the two must stay in step.
unsigned long ZtCompressionTrafo::GetDstType(unsigned long srcType) const {
  unsigned long type = srcType;
  if (mCompression) type = mCompression->GetDstType(type);
  if (mChromaScaling) type = mChromaScaling->GetDstType(type);
  return type;
}

ZtVector ZtCompressionTrafo::Transform(const ZtVector& colour) {
  ZtVector r = colour;
  if (mCompression) r = mCompression->Transform(r);
  if (mChromaScaling) r = mChromaScaling->Transform(r);
  return r;
}

void ZtCompressionTrafo::InitTrafo(ZtTrafo* source, ZtTrafo* destination, int intent, double chromaScale,
                                   const ZtVector& srcBlack, const ZtVector& dstBlack) {
  // Both stages go first, so a call that ends without a chroma scaling cannot leave one from an
  // earlier setup in place.
  ReleaseMember(mChromaScaling);
  ReleaseMember(mCompression);

  ZtGamut srcGamut, dstGamut;
  DeviceSide src, dst;
  bool threeChannels = false;
  if (source) {
    threeChannels = source->GetSrcDim() == 3;
    src = MeasureSide(source, srcBlack, srcGamut);
  }
  if (destination) {
    if (destination->GetSrcDim() == 3) threeChannels = true;
    dst = MeasureSide(destination, dstBlack, dstGamut);
  }

  ZtXYZTrafoBase* compression = ZtXYZTrafoBase::New(intent, threeChannels ? 1 : 0);
  compression->Init(src.black, src.white, dst.black, dst.white);
  mCompression.Set(compression, true);

  // Without a hull on both sides there is nothing to compare per hue, and the rendering alone
  // remains.
  if (intent == kGamutCompressionIntent) {
    if (!src.hull || !dst.hull) return;
    if (source->GetSrcDim() > 2) {
      // The source as it looks after the rendering.
      auto* chain = new ZtTrafoList(source, compression, nullptr, nullptr, nullptr, nullptr, false);
      try {
        // This replaces the hull measured earlier; its black and white have already gone into the
        // rendering, so nothing still needs it. The chain is deleted on both the normal and the
        // failing path.
        srcGamut.CalcGamutPoints(chain, 0);
      } catch (...) {
        chain->Delete();
        throw;
      }
      chain->Delete();
    }
    ZtVector chroma, ratio;
    // The rendered source hull is passed as the destination argument, so chroma holds the source's
    // chroma per hue, which is what the scaling expects as its source chroma.
    dstGamut.CalcChromaCompression(srcGamut, ZtSpace::Lcs, chroma, ratio);
    ratio *= chromaScale;
    mChromaScaling.Set(NewChromaScaling(chroma, ratio), true);
  } else if (chromaScale != 1.0) {
    // A factor of exactly 1.0 builds no stage at all, and Transform then returns the rendering's
    // result as it is.
    mChromaScaling.Set(NewChromaScaling(100.0, chromaScale), true);
  }
}
