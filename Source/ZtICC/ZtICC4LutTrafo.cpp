/*
 * Evaluates the table and matrix of a version 4 lookup tag, rescales Lab values for its encoding,
 * and applies a gray tone curve in either direction. The table transform answers its base class's
 * questions about channels, grid sizes and nodes from the tag it refers to, so SetTag has to come
 * first. The matrix transform copies its numbers in SetTag, so later changes to the tag do not
 * reach it.
 */
#include "ZtICC/ZtICC4LutTrafo.h"

#include <algorithm>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICC4LutTag.h"

namespace {

constexpr double kToTableFactor = 256.0 / 255.0;    // 1.003921568627451
constexpr double kFromTableFactor = 256.0 / 257.0;  // 0.9961089494163424

}  // namespace

// --- CLUT -------------------------------------------------------------------------------------

ZtICC4LutLutTrafo::~ZtICC4LutLutTrafo() = default;

void ZtICC4LutLutTrafo::SetTag(ZtICC4LutTag& tag) {
  mTag = &tag;
}

int ZtICC4LutLutTrafo::GetSrcDim() const {
  return mTag->GetInputChannels();
}

int ZtICC4LutLutTrafo::GetDstDim(int /*srcDim*/) const {
  return mTag->GetOutputChannels();
}

// An input beyond the table's raises "ZtIndexError", as the grid search
// expects of a table with fewer inputs than the colour has.
int ZtICC4LutLutTrafo::GetGridSize(int input) const {
  const int points = mTag->GetGridPoints(input);
  if (points < 1) ZT_THROW(ZtErr::IndexError);
  return points;
}

ZtVector ZtICC4LutLutTrafo::GetLutVector(int64_t node) const {
  return mTag->GetLutVector(node);
}

// --- Matrix -----------------------------------------------------------------------------------

ZtICC4LutMatrixTrafo::ZtICC4LutMatrixTrafo() : mMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1}, mOffset{0, 0, 0} {}

void ZtICC4LutMatrixTrafo::SetTag(ZtICC4LutTag& tag) {
  const ZtArray<long> numbers = tag.GetMatrix();
  // The numbers are signed 16.16 fixed point, so a stored 98304 becomes 1.5 and 65536 becomes 1. A
  // tag without a matrix delivers the identity, so no special case is needed here.
  for (int i = 0; i < 9; ++i) mMatrix[i] = static_cast<double>(numbers[i]) / 65536.0;
  for (int i = 0; i < 3; ++i) mOffset[i] = static_cast<double>(numbers[9 + i]) / 65536.0;
}

ZtVector ZtICC4LutMatrixTrafo::Transform(const ZtVector& v) {
  if (v.GetDim() < 3) ZT_THROW(ZtErr::DimMismatch);
  ZtVector r(3);
  for (int row = 0; row < 3; ++row) {
    double x = mOffset[row];
    for (int c = 0; c < 3; ++c) x += mMatrix[3 * row + c] * v.Value(c);
    // Clipping comes after the offset and all three products are summed; a row reaching 1.2 yields
    // 1, while partial sums may leave the range.
    r[row] = std::clamp(x, 0.0, 1.0);
  }
  return r;
}

// --- Lab normalisation ------------------------------------------------------------------------

ZtAdaptICC4LabNorm::ZtAdaptICC4LabNorm(bool toTable)
    : ZtColorTrafo(ZtSpace::Norm(3), ZtSpace::Norm(3)),
      mFactor(toTable ? kToTableFactor : kFromTableFactor) {}

ZtVector ZtAdaptICC4LabNorm::Transform(const ZtVector& v) {
  ZtVector r(v);
  // Starting at 1 leaves L* as it is. The product is not clipped: with 256/255 an input of 1
  // becomes about 1.0039.
  for (int c = 1; c < 3 && c < r.GetDim(); ++c) r[c] = r.Value(c) * mFactor;
  return r;
}

// --- Gray tone curve --------------------------------------------------------------------------

ZtGrayTRCTrafo::ZtGrayTRCTrafo() : mLin(ZtSpace::GRAY) {}

int ZtGrayTRCTrafo::GetSrcDim() const {
  return ZtColorType::GetDim(mSrcType);
}

int ZtGrayTRCTrafo::GetDstDim(int /*srcDim*/) const {
  return ZtColorType::GetDim(mDstType);
}

ZtVector ZtGrayTRCTrafo::Transform(const ZtVector& v) {
  ZtVector r(v);
  // A vector whose type is not a colour space skips the conversion and is taken to be in the
  // source space already.
  if (ZtColorType::IsColorSpace(r.GetType())) r = ZtColorConversion(mSrcType, r);
  r = ZtColorTrafo::Any2Norm(r);
  if (mSrcType == ZtSpace::GRAY) {
    if (r.GetDim() < 1) ZT_THROW(ZtErr::DimMismatch);
    // Normalised gray 0.25 enters the curve as 0.75.
    const ZtVector g(1, ZtSpace::Norm(1), 1.0 - r.Value(0));
    const double y = mLin.Linearize(g).Value(0);
    // The curve's result scales the D50 white for XYZ. A destination other than XYZ gets Lab,
    // where 0.5 becomes L* 50 with a* and b* at 0.
    if (mDstType == ZtSpace::XYZ) {
      const ZtVector& white = D50XYZ();
      return ZtVector(3, ZtSpace::XYZ, white.Value(0) * y, white.Value(1) * y, white.Value(2) * y);
    }
    return ZtVector(3, ZtSpace::Lab, 100.0 * y, 0.0, 0.0);
  }
  const int channel = mSrcType == ZtSpace::XYZ ? 1 : 0;
  if (r.GetDim() <= channel) ZT_THROW(ZtErr::DimMismatch);
  // Y is the second XYZ channel and is doubled, so a normalised 0.5 enters the inverse curve as 1.
  // Other sources use their first channel unscaled.
  const double y = mSrcType == ZtSpace::XYZ ? 2.0 * r.Value(1) : r.Value(0);
  ZtVector gray = mLin.DeLinearize(ZtVector(1, ZtSpace::Norm(1), y));
  gray[0] = 1.0 - gray.Value(0);
  return ZtColorTrafo::Norm2Any(gray, ZtSpace::GRAY);
}
