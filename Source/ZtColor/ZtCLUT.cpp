/*
 * Addresses, reads and writes the entries of a look-up table in memory it does not own. Grid
 * positions and entry numbers convert into each other, and every entry access runs CheckEntry
 * before Values turns the number into a pointer. Grid points, channel count, precision and data
 * pointer must therefore describe the real memory before an entry is touched, as the memory's size
 * is not known here.
 */
#include "ZtColor/ZtCLUT.h"

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"

namespace {

// Clamped into [0, 1] and cut to an integer of 0 ... scale.
unsigned CutScaled(double x, double scale) {
  // Written as a negated test so that NaN also gives 0; casting it to unsigned would be undefined.
  // Cutting turns 0.5 * 255 = 127.5 into 127.
  if (!(x > 0)) return 0;
  if (x > 1) x = 1;
  return static_cast<unsigned>(x * scale);
}

}  // namespace

void ZtCLUT::SetGridPoints(const ZtArray<int>& points) {
  if (&points == &mGridPoints) return;
  mGridPoints = points;
}

// One grid point of 0 makes the size 0, and CheckEntry then rejects every entry.
int64_t ZtCLUT::CalcTableSize() const {
  int64_t size = 1;
  for (int k = 0; k < mGridPoints.GetCount(); ++k) {
    const int g = mGridPoints[k];
    if (g < 0) ZT_THROW(ZtErr::ArgErr);
    if (__builtin_mul_overflow(size, static_cast<int64_t>(g), &size)) ZT_THROW(ZtErr::MemFullErr);
  }
  return size;
}

// Folds the position from the first dimension on. With grid 3, 4, 5 the position 1, 2, 3 gives 1,
// then 1 * 4 + 2 = 6, then 6 * 5 + 3 = 33.
int64_t ZtCLUT::CalcIndex(const ZtArray<int>& position) const {
  int64_t entry = 0;
  for (int k = 0; k < mGridPoints.GetCount(); ++k) entry = entry * mGridPoints[k] + position[k];
  return entry;
}

void ZtCLUT::CalcVector(int64_t entry, ZtArray<int>& position) const {
  const int n = mGridPoints.GetCount();
  // Checked first, so that a short array is left as it was.
  if (position.GetCount() < n) ZT_THROW(ZtErr::IndexError);
  // Undoes CalcIndex from the last dimension back: 33 in grid 3, 4, 5 leaves 3, then 2, then 1. A
  // grid point of 0 would divide by zero, so it yields position 0. An entry past the end is not
  // rejected but wraps round.
  for (int k = n - 1; k >= 0; --k) {
    const int g = mGridPoints[k];
    const int64_t i = g > 0 ? entry % g : 0;
    position[k] = static_cast<int>(i);
    entry = g > 0 ? (entry - i) / g : 0;
  }
}

ZtVector ZtCLUT::CalcIndexVector(const ZtArray<int>& position) const {
  const int n = mGridPoints.GetCount();
  ZtVector v(n, 0);
  for (int k = 0; k < n; ++k) {
    const int g = mGridPoints[k];
    // A dimension with a single grid point would divide by zero here.
    v[k] = g < 2 ? 0.0 : static_cast<double>(position[k]) / (g - 1);
  }
  return v;
}

void ZtCLUT::CheckEntry(int64_t entry) const {
  if (entry < 0 || entry >= CalcTableSize()) ZT_THROW(ZtErr::IndexError);
  // Without memory there is no entry to read or write.
  if (!mData && mOutDim > 0) ZT_THROW(ZtErr::PtrInvalid);
}

void ZtCLUT::CheckPrecision(int precision) const {
  if (mPrecision != precision) ZT_THROW(ZtErr::ArgErr);
}

template <class T>
void ZtCLUT::ReadRaw(int64_t entry, ZtArray<T>& values, int precision) const {
  CheckEntry(entry);
  CheckPrecision(precision);
  // Tested before copying, so a short array stays untouched; places beyond mOutDim keep their
  // values.
  if (values.GetCount() < mOutDim) ZT_THROW(ZtErr::IndexError);
  const T* p = Values<T>(entry);
  for (int k = 0; k < mOutDim; ++k) values[k] = p[k];
}

template <class T>
void ZtCLUT::WriteRaw(int64_t entry, const ZtArray<T>& values, int precision) {
  CheckEntry(entry);
  CheckPrecision(precision);
  if (values.GetCount() < mOutDim) ZT_THROW(ZtErr::IndexError);
  T* p = Values<T>(entry);
  for (int k = 0; k < mOutDim; ++k) p[k] = values[k];
}

void ZtCLUT::GetBytes(int64_t entry, ZtArray<unsigned char>& values) const {
  ReadRaw(entry, values, 1);
}

void ZtCLUT::GetWords(int64_t entry, ZtArray<unsigned short>& values) const {
  ReadRaw(entry, values, 2);
}

void ZtCLUT::SetBytes(int64_t entry, const ZtArray<unsigned char>& values) {
  WriteRaw(entry, values, 1);
}

void ZtCLUT::SetWords(int64_t entry, const ZtArray<unsigned short>& values) {
  WriteRaw(entry, values, 2);
}

void ZtCLUT::GetVector(int64_t entry, ZtVector& v) const {
  CheckEntry(entry);
  // Unlike the raw access, another precision returns silently with v unchanged, though a bad entry
  // has already thrown.
  if (mPrecision != 1 && mPrecision != 2 && mPrecision != 8) return;
  // Exactly outDim coordinates: a longer vector would read past the entry.
  if (v.GetDim() != mOutDim) ZT_THROW(ZtErr::IndexError);
  // An empty vector has no element 0 to take the address of; the loops below then do not run.
  double* out = mOutDim > 0 ? &v[0] : nullptr;
  if (mPrecision == 1) {
    const unsigned char* p = Values<unsigned char>(entry);
    for (int k = 0; k < mOutDim; ++k) out[k] = p[k] / 255.0;
  } else if (mPrecision == 2) {
    const unsigned short* p = Values<unsigned short>(entry);
    for (int k = 0; k < mOutDim; ++k) out[k] = p[k] / 65535.0;
  } else {
    const double* p = Values<double>(entry);
    for (int k = 0; k < mOutDim; ++k) out[k] = p[k];
  }
}

void ZtCLUT::SetVector(int64_t entry, const ZtVector& v) {
  CheckEntry(entry);
  if (mPrecision != 1 && mPrecision != 2 && mPrecision != 8) return;
  // Checked before writing, so a short vector leaves the entry as it was.
  if (v.GetDim() < mOutDim) ZT_THROW(ZtErr::IndexError);
  // Coordinates beyond mOutDim are ignored.
  const double* in = v.Buffer();
  if (mPrecision == 1) {
    unsigned char* p = Values<unsigned char>(entry);
    for (int k = 0; k < mOutDim; ++k) p[k] = static_cast<unsigned char>(CutScaled(in[k], 255.0));
  } else if (mPrecision == 2) {
    unsigned short* p = Values<unsigned short>(entry);
    for (int k = 0; k < mOutDim; ++k) p[k] = static_cast<unsigned short>(CutScaled(in[k], 65535.0));
  } else {
    double* p = Values<double>(entry);
    for (int k = 0; k < mOutDim; ++k) p[k] = in[k];
  }
}
