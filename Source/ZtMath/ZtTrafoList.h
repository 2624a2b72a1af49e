#ifndef ZTMATH_ZTTRAFOLIST_H
#define ZTMATH_ZTTRAFOLIST_H

#include "ZtData/ZtList.h"
#include "ZtMath/ZtTrafo.h"

// A chain of transforms applied in order. Each member holds one reference to
// its transform; members are never null. Neighbouring members are not checked
// against each other: a mismatch shows when the chain transforms.
class ZtTrafoList : public ZtTrafo {
  ZT_DECLARE_CAST(ZtTrafoList, ZtTrafo)

 public:
  ZtTrafoList() = default;
  // Appends the given transforms in order, skipping null ones.
  ZtTrafoList(ZtTrafo* t1, ZtTrafo* t2, ZtTrafo* t3, ZtTrafo* t4, ZtTrafo* t5, ZtTrafo* t6, bool adopt);
  ZtTrafoList(int count, ZtTrafo** trafos, bool adopt);
  ZtTrafoList(const ZtTrafoList&) = delete;
  ZtTrafoList& operator=(const ZtTrafoList&) = delete;
  ~ZtTrafoList() override;

  int GetSrcDim() const override;
  int GetDstDim(int srcDim) const override;
  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long srcType) const override;
  ZtVector Transform(const ZtVector& v) override;
  // Property 1 is "1" when every member is channel-wise; others are empty.
  ZtString GetProperty(int id) override;
  bool CanMatch8() const override;
  void Match8(long count, unsigned char* src, unsigned char* dst, int srcExtra, int dstExtra,
              ZtProgress* progress) const override;
  bool CanMatch16() const override { return false; }
  void Match16(long count, unsigned short* src, unsigned short* dst, int srcExtra, int dstExtra,
               ZtProgress* progress) const override;

  int Size() const { return mMembers.GetCount(); }
  // Members without a new reference; ZtIndexError outside the chain.
  ZtTrafo* Front() const;
  ZtTrafo* Back() const;
  ZtTrafo* GetTrafo(int i) const;

  // Under the adopt rule; a null t changes nothing. A chain that would come
  // to contain itself is refused with ZtArgErr.
  void AddBack(ZtTrafo* t, bool adopt);
  void AddFront(ZtTrafo* t, bool adopt);
  // Appends t with a reference of its own; a chain is flattened into its
  // members (deep: at every level). Never takes over the caller's reference.
  void AddList(ZtTrafo* t, bool deep);
  void RmvBack();
  void RmvFront();
  void Clear();

 private:
  // Whether t is this chain or holds it at any depth.
  bool IsInside(const ZtTrafo* t) const;
  void CheckNoCycle(ZtTrafo* t) const;
  void AddListMembers(ZtTrafoList* chain, bool deep);

  ZtList<ZtSmartPtr<ZtTrafo> > mMembers;
};

#endif
