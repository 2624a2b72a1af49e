/*
 * Pins down the contract of the transform base class and of the transforms that hold a reference
 * to another one. Small subclasses override one hook each, and the tests then call the base's
 * matrix, data and property methods to see when and how often the hook is reached. The matrix path
 * goes column by column through the virtual Transform, skips repeated columns and reports progress
 * by the clock. That clock is a global the fixture resets before each test, so timing results are
 * exact. The last tests follow reference counts and vectors handed from one transform to another.
 */
#include "ZtMath/ZtTrafo.h"
#include "support/ZtTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtSystem/ZtSystem.h"

namespace zttrafo_test {

// Doubles every component and counts its calls; type 77 out.
class CountingTrafo : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override {
    ++calls;
    ZtVector r = v * 2.0;
    r.SetType(77);
    return r;
  }
  // Must agree with the type Transform sets: a matrix without columns never reaches Transform, yet
  // its result still has to carry type 77.
  unsigned long GetDstType(unsigned long) const override { return 77; }
  int calls = 0;
};

// A transform whose output dimension follows its input's first value.
class RaggedTrafo : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override { return ZtVector(static_cast<int>(v[0]), 0); }
};

// A channel-wise transform with a default property.
class ChannelTrafo : public ZtTrafo {
 public:
  // The counter shows that the defaults are loaded once per object, whether a property is read or
  // set first.
  void InitProperties() override {
    ++inits;
    SetProperty(1, "1");
  }
  int inits = 0;
};

class RecordingProgress : public ZtProgress {
 public:
  void DoProgress(double fraction) override { fractions.push_back(fraction); }
  std::vector<double> fractions;
};

// A clock under the test's control: every read advances it by a set step.
uint64_t gNow = 0;
uint64_t gStep = 0;
uint64_t SteppingClock() {
  // Returns the time before advancing it, so a changed gStep shows only from the second read on.
  uint64_t now = gNow;
  gNow += gStep;
  return now;
}

class ZtTrafoTest : public ::testing::Test {
 protected:
  // The clock variables are globals shared by all tests here, so each test starts from the same
  // time with a clock that stands still until it sets gStep.
  void SetUp() override {
    gNow = 1000;
    gStep = 0;
  }
  zttest::ScopedTickSource mClock{SteppingClock};
};

// Every column is the same, which lets the matrix path reuse one result. Type 5 differs from the
// 77 that CountingTrafo gives, so a type merely copied from the input would be noticed.
ZtMatrix Columns(int rows, int cols, double value) {
  ZtMatrix m(rows, cols, 5);
  m.Fill(value);
  return m;
}

TEST_F(ZtTrafoTest, BaseIsTheIdentityWithAnyDimension) {
  ZtTrafo* t = new ZtTrafo;
  ZtVector v(3, 9, 1.0, 2.0, 3.0);
  ZtVector r = t->Transform(v);
  EXPECT_EQ(r, v);
  EXPECT_EQ(r.GetType(), 9u);
  EXPECT_EQ(t->GetSrcDim(), 0);
  EXPECT_EQ(t->GetDstDim(4), 4);
  EXPECT_EQ(t->GetDstType(12), 12u);
  EXPECT_EQ(t->GetAPIVersion(), 1);
  EXPECT_STREQ(t->GetTypeName(), "ZtTrafo");
  EXPECT_EQ(t->Cast("ZtTrafo"), t);
  EXPECT_EQ(t->Cast("ZtObject"), t);
  // Cast walks up to base classes only: a plain ZtTrafo is no ZtRefTrafo, so the answer is null.
  EXPECT_EQ(t->Cast("ZtRefTrafo"), nullptr);
  t->Delete();
}

TEST_F(ZtTrafoTest, EmptyMatrixGivesEmptyResultWithoutTransforming) {
  CountingTrafo t;
  ZtMatrix r = t.TransformMatrix(ZtMatrix(3, 0, 5), nullptr);
  // The three input rows do not survive: with no column transformed, the output height is unknown
  // and becomes 0.
  EXPECT_EQ(r.Height(), 0);
  EXPECT_EQ(r.Width(), 0);
  EXPECT_EQ(r.GetType(), 77u);
  EXPECT_EQ(t.calls, 0);
}

TEST_F(ZtTrafoTest, EqualNeighbouringColumnsAreTransformedOnce) {
  CountingTrafo t;
  ZtMatrix same = Columns(3, 1000, 0.5);
  ZtMatrix r = t.TransformMatrix(same, nullptr);
  EXPECT_EQ(t.calls, 1);
  EXPECT_EQ(r.Width(), 1000);
  EXPECT_EQ(r.GetType(), 77u);
  // The last column holds the reused result, 0.5 * 2 = 1, so skipped columns are still filled in.
  EXPECT_EQ(r.GetColVector(999), ZtVector(3, 0, 1.0, 1.0, 1.0));

  // Only the previous input is remembered. The values 0 and 1 take turns, so none of the ten
  // columns equals its neighbour and all ten are transformed, although there are just two distinct
  // inputs.
  ZtMatrix alternating(1, 10, 0);
  for (int i = 0; i < 10; ++i) alternating(0, i) = i % 2;
  t.calls = 0;
  r = t.TransformMatrix(alternating, nullptr);
  EXPECT_EQ(t.calls, 10);
  EXPECT_EQ(r(0, 9), 2.0);

  // A NaN never equals the last input.
  ZtMatrix nan = Columns(1, 3, NAN);
  t.calls = 0;
  t.TransformMatrix(nan, nullptr);
  EXPECT_EQ(t.calls, 3);
}

TEST_F(ZtTrafoTest, ProgressAtMostEvery200Milliseconds) {
  CountingTrafo t;
  RecordingProgress progress;
  // Fast work: no report at all.
  t.TransformMatrix(Columns(1, 50, 1), &progress);
  EXPECT_TRUE(progress.fractions.empty());
  // One column: no report even when the clock races.
  gStep = 1000;
  t.TransformMatrix(Columns(1, 1, 1), &progress);
  EXPECT_TRUE(progress.fractions.empty());
  // 60 ms per clock read: the clock is read once per column and again after a
  // report, so reports come when more than 200 ms have passed.
  gStep = 60;
  t.TransformMatrix(Columns(1, 11, 1), &progress);
  ASSERT_FALSE(progress.fractions.empty());
  // The fraction is the column index over the last index, 4 / 10 for 11 columns. For a single
  // column that divisor would be 0. Counting from the clock read after this report, the next one
  // falls on column 8.
  EXPECT_DOUBLE_EQ(progress.fractions[0], 0.4);  // column 4: 240 ms after the start
  for (size_t k = 1; k < progress.fractions.size(); ++k)
    EXPECT_GT(progress.fractions[k], progress.fractions[k - 1]);
  EXPECT_LE(progress.fractions.back(), 1.0);
}

TEST_F(ZtTrafoTest, ErrorsInProgressOrTransformPassThrough) {
  RaggedTrafo t;
  ZtMatrix m(1, 2, 0);
  m(0, 0) = 2;
  m(0, 1) = 3;
  // The columns 2 and 3 produce vectors of two and three components. The result matrix takes its
  // height from the first, so the second does not fit and the error reaches the caller.
  EXPECT_ZT_ERROR(t.TransformMatrix(m, nullptr), ZtErr::IndexError);
}

TEST_F(ZtTrafoTest, DataAdaptersDispatchVirtually) {
  CountingTrafo t;
  ZtVector in(2, 0, 1.0, 4.0);
  ZtVector out;
  // Calling through the abstract data reference shows that the adapter needs no concrete vector
  // type, and the doubled values with type 77 show that it ends in the overridden Transform.
  ZtVectorData& outData = out;
  t.TransformVectorData(in, outData);
  // Equality compares components only: this passes with type 0 on one side and 77 on the other,
  // which is why the type has its own check.
  EXPECT_EQ(out, ZtVector(2, 0, 2.0, 8.0));
  EXPECT_EQ(out.GetType(), 77u);

  ZtMatrix min = Columns(2, 3, 1.5), mout;
  ZtMatrixData& moutData = mout;
  t.TransformMatrixData(min, moutData, nullptr);
  // The target started out empty, so the adapter also has to give it the size 2 by 3.
  EXPECT_EQ(mout, Columns(2, 3, 3.0));
}

TEST_F(ZtTrafoTest, SaveWritesOnlyTheTypeAndLoadChangesNothing) {
  ZtTrafo t;
  ZtDataBase db;
  t.Save(db);
  EXPECT_EQ(db.GetCount(), 1);
  EXPECT_EQ(db.GetString("Type", ""), "ZtTrafo");
  // An entry the transform does not know must neither disturb Load nor be removed by it.
  db.SetString("Other", "x");
  t.Load(db);
  EXPECT_EQ(db.GetCount(), 2);
}

TEST_F(ZtTrafoTest, PropertiesComeFromTheirDefaultsOnce) {
  ZtTrafo plain;
  EXPECT_EQ(plain.GetProperty(1), "");
  EXPECT_EQ(plain.GetProperty(2), "");

  ChannelTrafo t;
  EXPECT_EQ(t.GetProperty(1), "1");
  EXPECT_EQ(t.GetProperty(2), "");
  EXPECT_EQ(t.inits, 1);
  t.SetProperty(2, "17");
  EXPECT_EQ(t.GetProperty(2), "17");
  // A value set explicitly replaces the default for good; the next read must not load the default
  // again, as the unchanged counter confirms.
  t.SetProperty(1, "");
  EXPECT_EQ(t.GetProperty(1), "");
  EXPECT_EQ(t.inits, 1);

  // An explicit setting before any read still wins over the default.
  ChannelTrafo u;
  u.SetProperty(1, "");
  EXPECT_EQ(u.GetProperty(1), "");
  EXPECT_EQ(u.inits, 1);
}

TEST_F(ZtTrafoTest, BaseHasNoPixelPaths) {
  ZtTrafo t;
  EXPECT_FALSE(t.CanMatch8());
  EXPECT_FALSE(t.CanMatch16());
  unsigned char b8[3] = {};
  unsigned short b16[3] = {};
  // Even a count of zero is refused, so a caller cannot mistake an empty run for support of the
  // pixel path.
  for (long count : {0L, 1L}) {
    EXPECT_ZT_ERROR(t.Match8(count, b8, b8, 0, 0, nullptr), ZtErr::UndefProc);
    EXPECT_ZT_ERROR(t.Match16(count, b16, b16, 0, 0, nullptr), ZtErr::UndefProc);
  }
}

TEST_F(ZtTrafoTest, RefTrafoAdoptRule) {
  ZtTrafo* target = new ZtTrafo;
  {
    ZtRefTrafo ref(target, false);
    // The new target starts with one reference owned by the test. Without adopt the holder adds
    // its own, making 2; with adopt it would take over the caller's.
    EXPECT_EQ(target->RefCount(), 2);
    EXPECT_EQ(ref.GetRefTrafo(), target);
    // The held transform again: adopt drops the caller's reference, no adopt
    // changes nothing.
    target->NewRef();
    // NewRef has raised the count to 3, and adopting the transform already held gives that extra
    // reference back. Releasing the old target before looking at the new one would be dangerous
    // when both are the same object.
    ref.SetRefTrafo(target, true);
    EXPECT_EQ(target->RefCount(), 2);
    ref.SetRefTrafo(target, false);
    EXPECT_EQ(target->RefCount(), 2);
    ref.SetRefTrafo(nullptr, true);
    EXPECT_EQ(target->RefCount(), 1);
    EXPECT_EQ(ref.GetRefTrafo(), nullptr);
    // Held again so that the end of the block has something to release: the count of 1 afterwards
    // shows that the destructor drops the holder's reference.
    ref.SetRefTrafo(target, false);
  }
  EXPECT_EQ(target->RefCount(), 1);
  target->Delete();

  ZtRefTrafo byVector(ZtVector(2, 3, 1.0, 2.0));
  EXPECT_EQ(byVector.GetRefVector(), ZtVector(2, 0, 1.0, 2.0));
  EXPECT_STREQ(byVector.GetTypeName(), "ZtRefTrafo");
  EXPECT_EQ(byVector.Cast("ZtTrafo"), &byVector);
}

TEST_F(ZtTrafoTest, SetRefVectorTrafoHandsItsInputOn) {
  ZtRefTrafo* target = new ZtRefTrafo;
  ZtSetRefVectorTrafo setter(target, true);
  // The setter adopted the only reference, so it owns the target and the test must not call Delete
  // on it.
  EXPECT_EQ(target->RefCount(), 1);
  ZtVector v(3, 4, 0.1, 0.2, 0.3);
  EXPECT_EQ(setter.Transform(v), v);
  // Transform has the side effect of storing its input as the reference vector of the target,
  // while passing it on unchanged.
  EXPECT_EQ(target->GetRefVector(), v);
  // The setter reports the name of its base class, so the type name cannot tell the two apart.
  EXPECT_STREQ(setter.GetTypeName(), "ZtRefTrafo");

  // No target, or one that is not a ZtRefTrafo: input unchanged, nothing set.
  ZtSetRefVectorTrafo none;
  EXPECT_EQ(none.Transform(v), v);
  ZtTrafo* plain = new ZtTrafo;
  ZtSetRefVectorTrafo wrong;
  // SetRefTrafo accepts any transform; whether it can take a vector matters only once Transform
  // runs.
  wrong.SetRefTrafo(plain, true);
  EXPECT_EQ(wrong.Transform(v), v);
}

}  // namespace zttrafo_test
