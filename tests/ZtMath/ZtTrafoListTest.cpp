#include "ZtMath/ZtTrafoList.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "support/ZtMathTestKit.h"
#include "ZtMath/ZtMatrixTrafo.h"
#include "ZtMath/ZtMergeTrafo.h"

namespace zttrafolist_test {

// An 8-bit pixel stage from inDim to outDim components: output component k is
// input component k mod inDim plus an offset (so each stage leaves a trace).
class PixelStage : public ZtTrafo {
 public:
  PixelStage(int inDim, int outDim, int offset) : mIn(inDim), mOut(outDim), mOffset(offset) {}
  int GetSrcDim() const override { return mIn; }
  int GetDstDim(int) const override { return mOut; }
  ZtVector Transform(const ZtVector& v) override {
    ZtVector r(mOut, 0);
    for (int k = 0; k < mOut; ++k) r[k] = v[k % mIn] + mOffset;
    return r;
  }
  bool CanMatch8() const override { return true; }
  void Match8(long count, unsigned char* src, unsigned char* dst, int srcExtra, int dstExtra,
              ZtProgress*) const override {
    for (long p = 0; p < count; ++p) {
      for (int k = 0; k < mOut; ++k) dst[k] = static_cast<unsigned char>(src[k % mIn] + mOffset);
      src += mIn + srcExtra;
      dst += mOut + dstExtra;
    }
  }

 private:
  int mIn, mOut, mOffset;
};

ZtTrafo* Channel() {
  return new ZtSetDimTypeTrafo(3, 0);
}

TEST(ZtTrafoListTest, EmptyChain) {
  ZtTrafoList chain;
  ZtVector v(2, 5, 1.0, 2.0);
  EXPECT_EQ(chain.Transform(v), v);
  EXPECT_EQ(chain.GetSrcDim(), 0);
  EXPECT_EQ(chain.GetDstDim(5), 5);
  EXPECT_EQ(chain.GetDstType(8), 8u);
  EXPECT_EQ(chain.GetProperty(1), "1");
  EXPECT_TRUE(chain.CanMatch8());
  unsigned char dst[4] = {9, 9, 9, 9};
  unsigned char src[4] = {1, 2, 3, 4};
  chain.Match8(4, src, dst, 0, 0, nullptr);
  EXPECT_EQ(dst[0], 9);
  for (auto op : {&ZtTrafoList::RmvBack, &ZtTrafoList::RmvFront}) {
    EXPECT_ZT_ERROR((chain.*op)(), ZtErr::IndexError);
  }
  EXPECT_ZT_ERROR(chain.Front(), ZtErr::IndexError);
  EXPECT_ZT_ERROR(chain.GetTrafo(0), ZtErr::IndexError);
  EXPECT_STREQ(chain.GetTypeName(), "ZtTrafoList");
}

TEST(ZtTrafoListTest, MembersAndReferences) {
  ZtTrafo* a = new PixelStage(1, 1, 1);
  ZtTrafo* b = new PixelStage(1, 1, 10);
  {
    ZtTrafoList chain(a, nullptr, b, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(chain.Size(), 2);
    EXPECT_EQ(a->RefCount(), 2);
    chain.AddBack(nullptr, true);
    chain.AddFront(b, false);
    EXPECT_EQ(chain.Size(), 3);
    EXPECT_EQ(chain.Front(), b);
    EXPECT_EQ(chain.GetTrafo(1), a);
    EXPECT_EQ(chain.Transform(ZtVector(1, 0, 0.0)), ZtVector(1, 0, 21.0));
    chain.RmvFront();
    EXPECT_EQ(b->RefCount(), 2);  // the removed member is released at once
    chain.RmvBack();
    EXPECT_EQ(b->RefCount(), 1);
    EXPECT_EQ(chain.Back(), a);
  }
  EXPECT_EQ(a->RefCount(), 1);
  a->Delete();
  b->Delete();

  ZtTrafo* arr[3] = {new PixelStage(1, 1, 1), nullptr, new PixelStage(1, 1, 2)};
  ZtTrafoList adopted(3, arr, true);
  EXPECT_EQ(adopted.Size(), 2);
  EXPECT_EQ(arr[0]->RefCount(), 1);
  adopted.Clear();
  EXPECT_EQ(adopted.Size(), 0);
  ZtTrafoList none(0, arr, true);
  EXPECT_EQ(none.Size(), 0);
}

TEST(ZtTrafoListTest, Flattening) {
  ZtTrafo* p = new PixelStage(1, 1, 1);
  ZtTrafo* q = new PixelStage(1, 1, 2);
  ZtTrafo* r = new PixelStage(1, 1, 3);
  ZtTrafoList* c = new ZtTrafoList(q, r, nullptr, nullptr, nullptr, nullptr, true);
  ZtTrafoList x(p, c, nullptr, nullptr, nullptr, nullptr, true);

  ZtTrafoList deep;
  deep.AddList(&x, true);
  ASSERT_EQ(deep.Size(), 3);
  EXPECT_EQ(deep.GetTrafo(0), p);
  EXPECT_EQ(deep.GetTrafo(1), q);
  EXPECT_EQ(deep.GetTrafo(2), r);

  ZtTrafoList shallow;
  shallow.AddList(&x, false);
  ASSERT_EQ(shallow.Size(), 2);
  EXPECT_EQ(shallow.GetTrafo(1), c);
  EXPECT_EQ(x.Size(), 2);

  ZtTrafoList single;
  single.AddList(p, true);
  EXPECT_EQ(single.Front(), p);
  ZtTrafoList empty;
  single.AddList(&empty, true);
  EXPECT_EQ(single.Size(), 1);
  EXPECT_EQ(p->RefCount(), 4);  // x, deep, shallow and single each hold one
}

// A chain never comes to contain itself: adding it directly or inside another
// chain is refused before anything changes.
TEST(ZtTrafoListTest, SelfContainmentIsRefused) {
  ZtTrafoList* chain = new ZtTrafoList;
  chain->AddBack(new PixelStage(1, 1, 1), true);
  ZtTrafoList* outer = new ZtTrafoList;
  outer->AddBack(new PixelStage(1, 1, 2), true);
  outer->AddBack(chain, false);
  for (bool deep : {true, false}) {
    for (ZtTrafo* t : {static_cast<ZtTrafo*>(chain), static_cast<ZtTrafo*>(outer)}) {
      EXPECT_ZT_ERROR(chain->AddList(t, deep), ZtErr::ArgErr);
      EXPECT_EQ(chain->Size(), 1);
    }
  }
  EXPECT_ZT_ERROR(chain->AddBack(outer, false), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(chain->AddFront(chain, false), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(chain->AddList(nullptr, true), ZtErr::ArgErr);
  EXPECT_EQ(chain->Size(), 1);
  EXPECT_EQ(chain->RefCount(), 2);
  outer->Delete();
  chain->Delete();
}

TEST(ZtTrafoListTest, ChannelWiseProperty) {
  ZtTrafoList chain(Channel(), Channel(), nullptr, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(chain.GetProperty(1), "1");
  EXPECT_EQ(chain.GetProperty(2), "");
  chain.AddBack(new ZtMatrixTrafo(ZtMatrix(3, 3, 0)), true);
  EXPECT_EQ(chain.GetProperty(1), "");
  chain.SetProperty(1, "1");  // stored, never read back
  EXPECT_EQ(chain.GetProperty(1), "");
}

TEST(ZtTrafoListTest, MismatchShowsOnlyWhenTransforming) {
  ZtMatrix m3(3, 3, 0), m2(2, 2, 0);
  m3.Unit();
  m2.Unit();
  ZtTrafoList chain(new ZtMatrixTrafo(m3), new ZtMatrixTrafo(m2), nullptr, nullptr, nullptr, nullptr, true);
  EXPECT_ZT_ERROR(chain.Transform(ZtVector(3, 0, 1.0, 2.0, 3.0)), ZtErr::DimMismatch);
  EXPECT_EQ(chain.Size(), 2);
}

// Gray (1) widened in the middle, then cut to RGB (3), with filler bytes on
// both sides: every pixel comes out whole, nothing is written past it. The
// middle pixel is of common width (16) or wider than any usual pixel (200).
TEST(ZtTrafoListTest, Match8ThroughAWideningMiddleMember) {
  for (int middle : {16, 200}) {
    ZtTrafoList chain(new PixelStage(1, 2, 1), new PixelStage(2, middle, 10), new PixelStage(middle, 3, 100),
                      nullptr, nullptr, nullptr, true);
    ASSERT_TRUE(chain.CanMatch8());
    EXPECT_EQ(chain.GetSrcDim(), 1);
    EXPECT_EQ(chain.GetDstDim(0), 3);
    const long count = 5;
    std::vector<unsigned char> src(count * 2), dst(count * 4 + 8, 0xEE);
    for (long p = 0; p < count; ++p) src[p * 2] = static_cast<unsigned char>(p);
    chain.Match8(count, src.data(), dst.data(), 1, 1, nullptr);
    for (long p = 0; p < count; ++p) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(dst[p * 4 + k], p + 111) << middle << ' ' << p << ' ' << k;
      EXPECT_EQ(dst[p * 4 + 3], 0xEE);  // the filler byte is skipped
    }
    EXPECT_EQ(dst[count * 4], 0xEE);
    // The 8-bit path agrees with Transform.
    EXPECT_EQ(chain.Transform(ZtVector(1, 0, 2.0)), ZtVector(3, 0, 113.0, 113.0, 113.0));
  }
}

TEST(ZtTrafoListTest, Match8Errors) {
  // A member without the 8-bit path: refused before anything is written.
  ZtTrafoList mixed(new PixelStage(1, 1, 1), new ZtTrafo, nullptr, nullptr, nullptr, nullptr, true);
  EXPECT_FALSE(mixed.CanMatch8());
  unsigned char src[2] = {1, 2}, dst[2] = {0, 0};
  EXPECT_ZT_ERROR(mixed.Match8(2, src, dst, 0, 0, nullptr), ZtErr::UndefProc);
  EXPECT_EQ(dst[0], 0);

  // A member whose pixel size is "any" leaves no room to size the scratch
  // pixel: refused before anything is written.
  ZtTrafoList open(new PixelStage(1, 1, 1), new PixelStage(1, 0, 1), new PixelStage(1, 1, 1), nullptr,
                   nullptr, nullptr, true);
  EXPECT_ZT_ERROR(open.Match8(2, src, dst, 0, 0, nullptr), ZtErr::ArgErr);
  EXPECT_EQ(dst[0], 0);

  // A member that reads a wider pixel than its neighbour writes would read
  // past the scratch pixel: refused as the mismatch it is.
  ZtTrafoList misfit(new PixelStage(1, 2, 1), new PixelStage(100, 3, 1), nullptr, nullptr, nullptr, nullptr,
                     true);
  EXPECT_ZT_ERROR(misfit.Match8(2, src, dst, 0, 0, nullptr), ZtErr::DimMismatch);
  EXPECT_EQ(dst[0], 0);

  // One member: the call goes straight to it.
  ZtTrafoList single(new PixelStage(1, 1, 5), nullptr, nullptr, nullptr, nullptr, nullptr, true);
  single.Match8(2, src, dst, 0, 0, nullptr);
  EXPECT_EQ(dst[1], 7);

  // The 16-bit path is refused like the base's, never a silent success.
  unsigned short s16[2] = {1, 2}, d16[2] = {0, 0};
  EXPECT_FALSE(single.CanMatch16());
  EXPECT_ZT_ERROR(single.Match16(2, s16, d16, 0, 0, nullptr), ZtErr::UndefProc);
}

TEST(ZtBasicTrafoTest, MatrixTrafo) {
  ZtMatrix m(3, 2, 42);
  m(0, 0) = 1;
  m(0, 1) = 2;
  m(1, 0) = 3;
  m(1, 1) = 4;
  m(2, 0) = 5;
  m(2, 1) = 6;
  ZtMatrixTrafo t(m);
  EXPECT_EQ(t.GetSrcDim(), 2);
  EXPECT_EQ(t.GetDstDim(7), 3);
  EXPECT_EQ(t.GetDstType(3), 42u);
  ZtVector r = t.Transform(ZtVector(2, 0, 1.0, 1.0));
  EXPECT_EQ(r, ZtVector(3, 0, 3.0, 7.0, 11.0));
  EXPECT_EQ(r.GetType(), 42u);
  EXPECT_ZT_ERROR(t.Transform(ZtVector(4, 0, 1.0, 1.0, 1.0, 1.0)), ZtErr::DimMismatch);
  ZtMatrixTrafo empty{ZtMatrix()};
  EXPECT_EQ(empty.Transform(ZtVector(2, 0, 1.0, 2.0)), ZtVector(2, 0, 1.0, 2.0));
  ZtDataBase db;
  t.Save(db);
  EXPECT_EQ(db.GetString("Type", ""), "ZtTrafo");
}

TEST(ZtBasicTrafoTest, FactorAndSetDimType) {
  ZtFactorTrafo f(ZtVector(2, 0, 2.0, 3.0));
  EXPECT_EQ(f.Transform(ZtVector(3, 8, 1.0, 1.0, 1.0)), ZtVector(3, 0, 2.0, 3.0, 1.0));
  f.SetFactors(ZtVector(4, 0, 2.0, 3.0, 4.0, 5.0));
  EXPECT_EQ(f.Transform(ZtVector(2, 0, 1.0, 1.0)), ZtVector(2, 0, 2.0, 3.0));

  ZtSetDimTypeTrafo s(4, 99);
  EXPECT_EQ(s.GetProperty(1), "1");
  ZtVector r = s.Transform(ZtVector(3, 1, 1.0, 2.0, 3.0));
  EXPECT_EQ(r, ZtVector(4, 0, 1.0, 2.0, 3.0, 0.0));
  EXPECT_EQ(r.GetType(), 99u);
  EXPECT_EQ(s.Transform(r), r);
  s.SetDstDim(2);
  EXPECT_EQ(s.Transform(r), ZtVector(2, 0, 1.0, 2.0));
  EXPECT_EQ(s.GetDstDim(7), 2);
}

TEST(ZtBasicTrafoTest, MergeTrafoActsAsItsFirstSetMember) {
  ZtMatrix twice(2, 2, 0);
  twice.Unit();
  twice *= 2.0;
  ZtTrafo* second = new ZtMatrixTrafo(twice);
  ZtMergeTrafo merge(nullptr, second, true, 0.25);
  EXPECT_EQ(merge.Transform(ZtVector(2, 0, 1.0, 2.0)), ZtVector(2, 0, 2.0, 4.0));
  EXPECT_EQ(merge.GetSrcDim(), 2);
  EXPECT_EQ(merge.GetTrafo2(), second);
  EXPECT_EQ(merge.CalcMergeFactor(ZtVector()), 0.25);
  merge.SetTrafo2(nullptr, false);
  EXPECT_EQ(merge.Transform(ZtVector(2, 0, 1.0, 2.0)), ZtVector(2, 0, 1.0, 2.0));
  EXPECT_EQ(merge.GetDstDim(6), 6);
}

}  // namespace zttrafolist_test
