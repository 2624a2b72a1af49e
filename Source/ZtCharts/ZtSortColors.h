#ifndef ZTCHARTS_ZTSORTCOLORS_H
#define ZTCHARTS_ZTSORTCOLORS_H

#include "ZtCore/ZtArray.h"
#include "ZtData/ZtSort.h"
#include "ZtMath/ZtVector.h"

class ZtMatrix;

// Permutes the columns (colours) of the caller's matrix in place. Construct
// on the matrix, call Sort, discard the sorter. The sort runs on an index of
// column numbers; ApplyIndex then rebuilds the matrix in index order.
class ZtSortColors : public ZtSortClass {
 public:
  explicit ZtSortColors(ZtMatrix& m) : mMatrix(m) {}
  ~ZtSortColors() override;

  long Size() const override;
  int Cmp(long i, long j) const override = 0;
  // Positions outside the index: "ZtIndexError".
  void Swap(long i, long j) override;
  // A shell sort of the index (at once done when already in order); true
  // reverses the resulting order.
  virtual void Sort(bool reverse);
  virtual void ApplyIndex();

 protected:
  // The colour at index position i.
  ZtVector ColorAt(long i) const;
  void ResetIndex();
  // The matrix whose column k is column index[k] of m.
  ZtMatrix Permuted(const ZtMatrix& m) const;

  ZtMatrix& mMatrix;
  ZtArray<long> mIndex;
};

// By one channel (mode >= 0) ascending; -1 lexicographic with channel 0 most
// significant, -2 with the last channel most significant, -3 by ink coverage
// (paper and single inks first); below -3 every pair compares equal. The
// colours are compared in the given colour type.
class ZtSortColorsByChannel : public ZtSortColors {
 public:
  ZtSortColorsByChannel(ZtMatrix& m, unsigned long type, int mode) : ZtSortColors(m), mType(type), mMode(mode) {}
  ~ZtSortColorsByChannel() override;

  int Cmp(long i, long j) const override;

 private:
  unsigned long mType;
  int mMode;
};

// A pseudo-random permutation, repeatable for a seed; -1 seeds from the clock.
class ZtRandomizeColors : public ZtSortColors {
 public:
  ZtRandomizeColors(ZtMatrix& m, long seed) : ZtSortColors(m), mSeed(seed) {}
  ~ZtRandomizeColors() override;

  int Cmp(long, long) const override { return 0; }
  // The argument has no effect.
  void Sort(bool reverse) override;

 private:
  long mSeed;
};

// Farthest from the middle of the colour space first (solids and corners),
// the most central colours last.
class ZtSortColorsByPriority : public ZtSortColors {
 public:
  explicit ZtSortColorsByPriority(ZtMatrix& m);
  ~ZtSortColorsByPriority() override;

  int Cmp(long i, long j) const override;

 private:
  ZtVector mCenter;
};

// The same order, carried over to a second matrix of as many colours.
class ZtSortRefColorsByPriority : public ZtSortColorsByPriority {
 public:
  ZtSortRefColorsByPriority(ZtMatrix& m, ZtMatrix& ref) : ZtSortColorsByPriority(m), mRef(ref) {}
  ~ZtSortRefColorsByPriority() override;

  // A reference matrix of another colour count: "ZtIndexError".
  void ApplyIndex() override;

 private:
  ZtMatrix& mRef;
};

#endif
