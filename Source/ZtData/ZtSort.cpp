#include "ZtData/ZtSort.h"

#include <climits>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"

namespace {

// Applies the default for last and checks an explicit range. Answers false
// when the range holds fewer than two elements: nothing to do.
bool PrepareRange(const ZtSortClass& s, long first, long& last) {
  long size = -1;
  if (last < first) {
    size = s.Size();
    last = size - 1;
  }
  if (last <= first) return false;
  if (size < 0) size = s.Size();
  if (first < 0 || last >= size) ZT_THROW(ZtErr::IndexError);
  return true;
}

bool InOrder(const ZtSortClass& s, long first, long last) {
  for (long k = first; k < last; ++k) {
    if (s.Cmp(k, k + 1) > 0) return false;
  }
  return true;
}

// Hoare partition around the middle element, compared by index; the pivot
// index follows the pivot element when it is exchanged. The smaller part is
// sorted by recursion and the larger one by the loop, so the recursion is
// at most log2(n) deep whatever the data.
void DoQuickSort(ZtSortClass& s, long lo, long hi) {
  while (lo < hi) {
    long p = lo + (hi - lo) / 2;
    long i = lo;
    long j = hi;
    for (;;) {
      // The bounds only matter for an adaptor whose Cmp is not a consistent
      // order (a NaN key, a faulty adaptor): the scans then stay inside the
      // range and every part still shrinks, so the sort ends. A consistent
      // Cmp stops at the pivot first and sees the same comparisons.
      while (s.Cmp(i, p) < 0 && i < hi) ++i;
      while (s.Cmp(p, j) < 0 && j > lo) --j;
      if (j < i) break;
      if (p == i) {
        p = j;
      } else if (p == j) {
        p = i;
      }
      s.Swap(i, j);
      ++i;
      --j;
      if (j <= i) break;
    }
    // The parts are lo..j and i..hi; they share one element when j == i.
    if (j - lo < hi - i) {
      if (lo < j) DoQuickSort(s, lo, j);
      lo = i;
    } else {
      if (i < hi) DoQuickSort(s, i, hi);
      hi = j;
    }
  }
}

void GapPass(ZtSortClass& s, long first, long n, long h) {
  for (long k = h; k < n; ++k) {
    for (long m = k; m >= h && s.Cmp(first + m - h, first + m) > 0; m -= h) {
      s.Swap(first + m - h, first + m);
    }
  }
}

}  // namespace

void ZtQuickSort(ZtSortClass& s, long first, long last) {
  if (!PrepareRange(s, first, last)) return;
  if (InOrder(s, first, last)) return;
  DoQuickSort(s, first, last);
}

// Gaps 1, 4, 13, 40, ... below the range length, largest first.
void ZtShellSort(ZtSortClass& s, long first, long last) {
  if (!PrepareRange(s, first, last)) return;
  if (InOrder(s, first, last)) return;
  const long n = last - first + 1;
  long h = 1;
  while (h <= n) h = 3 * h + 1;
  do {
    h /= 3;
    if (h < n) GapPass(s, first, n, h);
  } while (h != 1);
}

bool ZtIsSorted(const ZtSortClass& s, long first, long last) {
  if (!PrepareRange(s, first, last)) return true;
  return InOrder(s, first, last);
}

namespace {

// A sort index as a list index; one outside int is passed on as -1, which the
// list's own check rejects.
int ListIndex(long i) {
  return i >= 0 && i <= INT_MAX ? static_cast<int>(i) : -1;
}

}  // namespace

long ZtSortStringsClass::Size() const {
  return mList.GetCount();
}

int ZtSortStringsClass::Cmp(long i, long j) const {
  const ZtString& a = mList[ListIndex(i)];
  const ZtString& b = mList[ListIndex(j)];
  return mIgnoreCase ? a.cmpIgnoreCase(b) : a.cmp(b);
}

void ZtSortStringsClass::Swap(long i, long j) {
  ZtString copy;
  copy = mList[ListIndex(i)];
  mList[ListIndex(i)] = mList[ListIndex(j)];
  mList[ListIndex(j)] = copy;
}
