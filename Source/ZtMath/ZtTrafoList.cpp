#include "ZtMath/ZtTrafoList.h"

#include <vector>

#include "ZtCore/ZtError.h"

ZtTrafoList::ZtTrafoList(ZtTrafo* t1, ZtTrafo* t2, ZtTrafo* t3, ZtTrafo* t4, ZtTrafo* t5, ZtTrafo* t6,
                         bool adopt) {
  for (ZtTrafo* t : {t1, t2, t3, t4, t5, t6}) AddBack(t, adopt);
}

ZtTrafoList::ZtTrafoList(int count, ZtTrafo** trafos, bool adopt) {
  for (int i = 0; i < count; ++i) AddBack(trafos[i], adopt);
}

ZtTrafoList::~ZtTrafoList() = default;

int ZtTrafoList::GetSrcDim() const {
  return Size() ? Front()->GetSrcDim() : 0;
}

unsigned long ZtTrafoList::GetSrcType() const {
  return Size() ? Front()->GetSrcType() : 0;
}

int ZtTrafoList::GetDstDim(int srcDim) const {
  for (int i = 0; i < Size(); ++i) srcDim = GetTrafo(i)->GetDstDim(srcDim);
  return srcDim;
}

unsigned long ZtTrafoList::GetDstType(unsigned long srcType) const {
  for (int i = 0; i < Size(); ++i) srcType = GetTrafo(i)->GetDstType(srcType);
  return srcType;
}

ZtVector ZtTrafoList::Transform(const ZtVector& v) {
  ZtVector result(v);
  for (int i = 0; i < Size(); ++i) result = GetTrafo(i)->Transform(result);
  return result;
}

ZtString ZtTrafoList::GetProperty(int id) {
  if (id != kZtTrafoPropChannelWise) return ZtString();
  for (int i = 0; i < Size(); ++i) {
    if (GetTrafo(i)->GetProperty(kZtTrafoPropChannelWise) != "1") return ZtString();
  }
  return ZtString("1");
}

bool ZtTrafoList::CanMatch8() const {
  for (int i = 0; i < Size(); ++i) {
    if (!GetTrafo(i)->CanMatch8()) return false;
  }
  return true;
}

void ZtTrafoList::Match8(long count, unsigned char* src, unsigned char* dst, int srcExtra, int dstExtra,
                         ZtProgress* progress) const {
  const int members = Size();
  if (members == 1) {
    Front()->Match8(count, src, dst, srcExtra, dstExtra, progress);
    return;
  }
  if (members == 0 || count < 1) return;
  if (!CanMatch8()) ZT_THROW(ZtErr::UndefProc);

  // The members, looked up once rather than for every pixel.
  constexpr int kLocalMembers = 16;
  const ZtTrafo* localMembers[kLocalMembers];
  std::vector<const ZtTrafo*> manyMembers;
  const ZtTrafo** stage = localMembers;
  if (members > kLocalMembers) {
    manyMembers.resize(members);
    stage = manyMembers.data();
  }
  for (int i = 0; i < members; ++i) stage[i] = GetTrafo(i);

  // Every pixel between two members needs room for the widest of them; the
  // members of the 8-bit path have fixed dimensions, so "any" is refused, and
  // a member that reads another pixel size than its neighbour writes would
  // read past the scratch pixel.
  const int srcSize = GetSrcDim();
  const int dstSize = GetDstDim(0);
  if (srcSize < 1 || dstSize < 1) ZT_THROW_MSG(ZtErr::ArgErr, "pixel size of the chain is not fixed");
  int width = 0;
  int dim = srcSize;
  for (int i = 0; i + 1 < members; ++i) {
    dim = stage[i]->GetDstDim(dim);
    if (dim < 1) ZT_THROW_MSG(ZtErr::ArgErr, "pixel size inside the chain is not fixed");
    const int next = stage[i + 1]->GetSrcDim();
    if (next != 0 && next != dim) ZT_THROW_MSG(ZtErr::DimMismatch, "neighbouring members do not fit");
    if (dim > width) width = dim;
  }
  // Two scratch pixels, so that no member converts a pixel in place. Pixels
  // of common width fit on the stack; wider ones get room of their own.
  constexpr int kLocalWidth = 64;
  unsigned char local[2 * kLocalWidth];
  std::vector<unsigned char> wide;
  unsigned char* in = local;
  if (width > kLocalWidth) {
    wide.resize(2 * static_cast<size_t>(width));
    in = wide.data();
  }
  unsigned char* out = in + width;

  const ZtTrafo* first = stage[0];
  const ZtTrafo* last = stage[members - 1];
  for (long p = 0; p < count; ++p) {
    first->Match8(1, src, in, 0, 0, nullptr);
    for (int i = 1; i + 1 < members; ++i) {
      stage[i]->Match8(1, in, out, 0, 0, nullptr);
      std::swap(in, out);
    }
    last->Match8(1, in, dst, 0, 0, nullptr);
    src += srcSize + srcExtra;
    dst += dstSize + dstExtra;
  }
}

void ZtTrafoList::Match16(long, unsigned short*, unsigned short*, int, int, ZtProgress*) const {
  ZT_THROW(ZtErr::UndefProc);
}

ZtTrafo* ZtTrafoList::Front() const {
  return static_cast<ZtTrafo*>(mMembers.Front());
}

ZtTrafo* ZtTrafoList::Back() const {
  return static_cast<ZtTrafo*>(mMembers.Back());
}

ZtTrafo* ZtTrafoList::GetTrafo(int i) const {
  return static_cast<ZtTrafo*>(mMembers[i]);
}

bool ZtTrafoList::IsInside(const ZtTrafo* t) const {
  if (t == this) return true;
  // t is a const view here; Cast only answers a name, it changes nothing.
  ZtTrafoList* chain = ZtCastTo<ZtTrafoList>(const_cast<ZtTrafo*>(t));
  if (!chain) return false;
  for (int i = 0; i < chain->Size(); ++i) {
    if (IsInside(chain->GetTrafo(i))) return true;
  }
  return false;
}

void ZtTrafoList::CheckNoCycle(ZtTrafo* t) const {
  if (t && IsInside(t)) ZT_THROW_MSG(ZtErr::ArgErr, "a transform chain cannot contain itself");
}

void ZtTrafoList::AddBack(ZtTrafo* t, bool adopt) {
  if (!t) return;
  CheckNoCycle(t);
  ZtSmartPtr<ZtTrafo> member;
  member.Set(t, adopt);
  mMembers.AddBack(member);
}

void ZtTrafoList::AddFront(ZtTrafo* t, bool adopt) {
  if (!t) return;
  CheckNoCycle(t);
  ZtSmartPtr<ZtTrafo> member;
  member.Set(t, adopt);
  mMembers.AddFront(member);
}

void ZtTrafoList::AddListMembers(ZtTrafoList* chain, bool deep) {
  for (int i = 0; i < chain->Size(); ++i) {
    ZtTrafo* member = chain->GetTrafo(i);
    ZtTrafoList* inner = ZtCastTo<ZtTrafoList>(member);
    if (deep && inner)
      AddListMembers(inner, true);
    else
      AddBack(member, false);
  }
}

void ZtTrafoList::AddList(ZtTrafo* t, bool deep) {
  if (!t) ZT_THROW(ZtErr::ArgErr);
  // Checked before anything is appended, so a refused call changes nothing.
  CheckNoCycle(t);
  ZtTrafoList* chain = ZtCastTo<ZtTrafoList>(t);
  if (!chain)
    AddBack(t, false);
  else
    AddListMembers(chain, deep);
}

void ZtTrafoList::RmvBack() {
  // The ring buffer keeps a removed slot's value; release the member now.
  mMembers.Back() = nullptr;
  mMembers.RmvBack();
}

void ZtTrafoList::RmvFront() {
  mMembers.Front() = nullptr;
  mMembers.RmvFront();
}

void ZtTrafoList::Clear() {
  mMembers.Clear();
}
