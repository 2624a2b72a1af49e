#ifndef ZTCOLOR_ZTCLUT_H
#define ZTCOLOR_ZTCLUT_H

#include <cstdint>

#include "ZtCore/ZtArray.h"

class ZtVector;

// The description of a multi-dimensional colour look-up table lying in
// memory owned by somebody else: grid points per input dimension, channels
// per entry and the width of one channel value (1 byte, 2 a 16-bit word in
// host order, 8 a double). Entries are ordered with the last input dimension
// varying fastest, as in ICC profiles; entry e holds the values
// e * outDim ... e * outDim + outDim - 1.
//
// Entry numbers outside 0 ... table size - 1 give ZtIndexError; a rejected
// call changes nothing.
class ZtCLUT {
 public:
  ZtCLUT() = default;

  int GetInDim() const { return mGridPoints.GetCount(); }
  // Keeps the first min(old, n) grid points; new ones are 0 until set.
  void SetInDim(int n) { mGridPoints.ReSize(n); }
  int GetOutDim() const { return mOutDim; }
  void SetOutDim(int n) { mOutDim = n; }
  // Any value is kept; only 1, 2 and 8 give entry access.
  int GetPrecision() const { return mPrecision; }
  void SetPrecision(int precision) { mPrecision = precision; }
  void* GetData() const { return mData; }
  // The memory is not owned: the caller keeps it alive and frees it.
  void SetData(void* data) { mData = data; }

  ZtArray<int> GetGridPoints() const { return mGridPoints; }
  int GetGridPoints(int dim) const { return mGridPoints[dim]; }
  void SetGridPoints(const ZtArray<int>& points);
  void SetGridPoints(int dim, int points) { mGridPoints[dim] = points; }

  // The product of the grid points (1 without input dimensions). A grid
  // whose entry count does not fit in 64 bits gives ZtMemFullErr; a negative
  // grid point gives ZtArgErr.
  int64_t CalcTableSize() const;
  // The entry of a grid position (not checked against the grid).
  int64_t CalcIndex(const ZtArray<int>& position) const;
  // The grid position of an entry into the first inDim places of position.
  void CalcVector(int64_t entry, ZtArray<int>& position) const;
  // i_k / (g_k - 1) per input dimension, 0 where g_k < 2; no colour type.
  ZtVector CalcIndexVector(const ZtArray<int>& position) const;

  // Raw values of precision 1 or 2 (else ZtArgErr, after the entry test);
  // the arrays must hold at least outDim values.
  void GetBytes(int64_t entry, ZtArray<unsigned char>& values) const;
  void GetWords(int64_t entry, ZtArray<unsigned short>& values) const;
  void SetBytes(int64_t entry, const ZtArray<unsigned char>& values);
  void SetWords(int64_t entry, const ZtArray<unsigned short>& values);
  // An entry scaled to 0 ... 1 (bytes / 255, words / 65535, doubles as they
  // are) into v, which must have outDim coordinates; its type is kept.
  void GetVector(int64_t entry, ZtVector& v) const;
  // Writes values of 0 ... 1: bytes and words clamped and cut (not rounded)
  // from 255 x and 65535 x; doubles unchanged. v needs outDim coordinates.
  void SetVector(int64_t entry, const ZtVector& v);

 private:
  void CheckEntry(int64_t entry) const;
  void CheckPrecision(int precision) const;
  // Raw values of one entry, for the precision that T stands for.
  template <class T>
  void ReadRaw(int64_t entry, ZtArray<T>& values, int precision) const;
  template <class T>
  void WriteRaw(int64_t entry, const ZtArray<T>& values, int precision);
  template <class T>
  T* Values(int64_t entry) const {
    return static_cast<T*>(mData) + entry * mOutDim;
  }

  int32_t mOutDim = 0;
  ZtArray<int> mGridPoints;
  int32_t mPrecision = 0;
  void* mData = nullptr;
};

#endif
