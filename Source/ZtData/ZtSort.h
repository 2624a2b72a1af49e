#ifndef ZTDATA_ZTSORT_H
#define ZTDATA_ZTSORT_H

class ZtString;
template <class T>
class ZtList;

// The sort protocol: an adaptor knows the element count, compares two
// elements and exchanges them, all by index. The sorts never see the
// elements, so a collection is sorted where it lives, possibly by keys kept
// elsewhere.
class ZtSortClass {
 public:
  virtual ~ZtSortClass() = default;
  virtual long Size() const = 0;
  // Negative when element i belongs before element j, 0 when they are equal
  // for the sort, positive when i belongs after j.
  virtual int Cmp(long i, long j) const = 0;
  virtual void Swap(long i, long j) = 0;
};

// The range is first to last, both included; a last below first stands for
// the end of the collection (Size() - 1). An explicit range outside
// 0 .. Size() - 1 raises "ZtIndexError" before anything is compared.
// Both sorts give ascending order and return at once, without any exchange,
// when the range is in order already. Neither keeps the order of equal
// elements.
void ZtQuickSort(ZtSortClass& s, long first, long last);
void ZtShellSort(ZtSortClass& s, long first, long last);
// Whether Cmp(k, k + 1) <= 0 for every neighbouring pair of the range.
bool ZtIsSorted(const ZtSortClass& s, long first, long last);

// Sorts a list of strings in place, byte by byte or with ASCII letters folded.
// The list is not owned and must outlive the adaptor.
class ZtSortStringsClass : public ZtSortClass {
 public:
  ZtSortStringsClass(ZtList<ZtString>& list, bool ignoreCase) : mList(list), mIgnoreCase(ignoreCase) {}
  ~ZtSortStringsClass() override = default;

  long Size() const override;
  int Cmp(long i, long j) const override;
  void Swap(long i, long j) override;

 private:
  ZtList<ZtString>& mList;
  bool mIgnoreCase;
};

#endif
