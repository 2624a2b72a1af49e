/*
 * Checks how ZtSmartPtr and ZtTree count references and when they destroy what they hold. A new
 * object starts with one reference, owned by the test; the tests pass it on or give it back with
 * Delete, then look at RefCount and at traces left by destructors. Probe sets a flag when it dies,
 * while LoggedTree appends its value to a log shared by the tree tests, so each test that reads
 * that log clears it first.
 */
#include "ZtCore/ZtTemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"

namespace zttemplates_test {

// Records the values of destroyed nodes, in order.
std::vector<int>& DestroyLog() {
  static std::vector<int> log;
  return log;
}

// An object that notes its destruction.
class Probe : public ZtObject {
 public:
  explicit Probe(bool* destroyed) : mDestroyed(destroyed) {}
  ~Probe() override { *mDestroyed = true; }
  int Answer() const { return 42; }

 private:
  // Borrowed from the test and written in the destructor, so the bool has to outlive the probe.
  bool* mDestroyed;
};

// The derived destructor body runs before the base destructor, so a node logs its value while it
// is still readable and ahead of any children the base releases.
class LoggedTree : public ZtTree<int> {
 public:
  explicit LoggedTree(int v) : ZtTree<int>(v) {}
  ~LoggedTree() override { DestroyLog().push_back(value); }
};

// Runs f with the debug output going to memory and answers what was written.
template <class F>
std::string CaptureDebugOutput(F&& f) {
  zttest::DebugCapture capture;
  f();
  return capture.Text();
}

TEST(ZtSmartPtrTest, NullPointerRaisesPtrInvalidOnUseAndIsHarmlessToDestroy) {
  ZtSmartPtr<Probe> p;
  // Converting an empty pointer to a raw one yields null without raising; only the arrow operator
  // raises.
  EXPECT_EQ(static_cast<Probe*>(p), nullptr);
  {
    const ZtError e = zttest::ErrorOf([&] { (void)p->Answer(); });
    EXPECT_EQ(e.GetErr(), ZtErr::PtrInvalid);
    EXPECT_STREQ(e.GetFileName(), "Templates.h");
  }
}

TEST(ZtSmartPtrTest, AssignmentAddsAReferenceAndTheLastHolderDestroys) {
  bool destroyed = false;
  Probe* object = new Probe(&destroyed);
  {
    ZtSmartPtr<Probe> p;
    p = object;
    EXPECT_EQ(object->RefCount(), 2);
    // Gives back the caller's reference from new; the count falls from 2 to 1 and p alone keeps
    // the object alive.
    object->Delete();
    EXPECT_EQ(object->RefCount(), 1);
    EXPECT_EQ(p->Answer(), 42);
    {
      ZtSmartPtr<Probe> copy(p);
      ZtSmartPtr<Probe> assigned;
      assigned = p;
      // One reference each for p, copy and assigned; the two inner ones go at the end of the
      // block, which brings the count back to 1.
      EXPECT_EQ(object->RefCount(), 3);
      // The same object again changes no count.
      p = object;
      p = copy;
      p = p;
      EXPECT_EQ(object->RefCount(), 3);
    }
    EXPECT_EQ(object->RefCount(), 1);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

TEST(ZtSmartPtrTest, AssigningAnotherObjectReleasesTheOldOne) {
  bool firstGone = false;
  bool secondGone = false;
  ZtSmartPtr<Probe> p;
  // Adopting takes over the reference from new without adding one, so p is the only holder and the
  // next assignment destroys the first probe.
  p.Set(new Probe(&firstGone), true);
  Probe* second = new Probe(&secondGone);
  p = second;
  EXPECT_TRUE(firstGone);
  EXPECT_EQ(second->RefCount(), 2);
  second->Delete();
  p = nullptr;
  EXPECT_TRUE(secondGone);
  EXPECT_EQ(static_cast<Probe*>(p), nullptr);
}

TEST(ZtSmartPtrTest, SetAdoptsOrAddsAReference) {
  struct Case {
    const char* what;
    // With the object already held the count is 2 before Set. Adopting drops p's earlier reference
    // and keeps the caller's, leaving 1; not adopting leaves it at 2.
    bool heldBefore;  // the pointer already holds the object
    bool adopt;
    long expected;
  };
  const Case cases[] = {
      {"new object, adopt", false, true, 1},
      {"new object, no adopt", false, false, 2},
      {"held object, adopt", true, true, 1},
      {"held object, no adopt", true, false, 2},
  };
  for (const Case& c : cases) {
    bool destroyed = false;
    Probe* object = new Probe(&destroyed);  // count 1: the caller's reference
    {
      ZtSmartPtr<Probe> p;
      if (c.heldBefore) p = object;
      p.Set(object, c.adopt);
      EXPECT_EQ(object->RefCount(), c.expected) << c.what;
      // After adoption the caller owns nothing any more, and a Delete here would destroy the
      // object while p still points to it.
      if (!c.adopt) object->Delete();
      EXPECT_FALSE(destroyed) << c.what;
    }
    EXPECT_TRUE(destroyed) << c.what;
  }
}

TEST(ZtSmartPtrTest, ReleaseOfAnObjectWithNoCountLeftIsLoggedNotThrown) {
  // An object whose count reads 0 although it is still held: a release too many.
  class Broken : public ZtObject {
   public:
    long RefCount() const override { return 0; }
    // Counts the calls instead of freeing, since the object lives on the stack.
    void Delete() override { ++deletes; }
    int deletes = 0;
  };
  Broken broken;
  const std::string log = CaptureDebugOutput([&] {
    // Declared inside the lambda so that its destructor, which does the release, runs while the
    // output is still captured.
    ZtSmartPtr<Broken> p;
    p = &broken;
  });
  EXPECT_EQ(broken.deletes, 0);
  EXPECT_NE(log.find("ZtPtrInvalid"), std::string::npos) << log;
}

TEST(ZtTreeTest, ReleasingTheRootReleasesTheTreeLeftChildFirst) {
  DestroyLog().clear();
  LoggedTree* root = new LoggedTree(1);
  root->left = new LoggedTree(2);
  root->right = new LoggedTree(3);
  EXPECT_STREQ(root->GetTypeName(), "ZtTree<T>");
  EXPECT_EQ(root->Cast("ZtObject"), static_cast<ZtObject*>(root));
  root->Delete();
  EXPECT_EQ(DestroyLog(), (std::vector<int>{1, 2, 3}));
}

TEST(ZtTreeTest, ASubtreeHeldElsewhereSurvivesWithItsChildren) {
  DestroyLog().clear();
  // A plain node, so the root's 0 does not show up in the log.
  ZtTree<int>* root = new ZtTree<int>(0);
  LoggedTree* shared = new LoggedTree(1);
  shared->left = new LoggedTree(2);
  root->left = shared;
  root->right = new LoggedTree(3);
  // The count is now 2, one for the tree and one for the test, so releasing the root destroys only
  // node 3.
  shared->NewRef();
  root->Delete();
  EXPECT_EQ(DestroyLog(), (std::vector<int>{3}));
  EXPECT_EQ(shared->RefCount(), 1);
  ASSERT_NE(shared->left, nullptr);
  EXPECT_EQ(shared->left->value, 2);
  shared->Delete();
  EXPECT_EQ(DestroyLog(), (std::vector<int>{3, 1, 2}));
}

// Degenerate trees as deep as they are large are released without a
// recursion of that depth.
TEST(ZtTreeTest, DeepTreesAreReleasedWithoutExhaustingTheStack) {
  constexpr int kDepth = 300000;
  enum Shape { kLeftChain, kRightChain, kZigZag };
  for (Shape shape : {kLeftChain, kRightChain, kZigZag}) {
    const int32_t before = ZtObject::gCount;
    ZtTree<int>* root = new ZtTree<int>(0);
    ZtTree<int>* node = root;
    for (int k = 1; k < kDepth; ++k) {
      ZtTree<int>* child = new ZtTree<int>(k);
      // In the zig-zag shape even k goes left and odd k goes right.
      const bool goLeft = shape == kLeftChain || (shape == kZigZag && k % 2 == 0);
      (goLeft ? node->left : node->right) = child;
      // Each zig-zag node also gets a leaf on its other side.
      if (shape == kZigZag) (goLeft ? node->right : node->left) = new ZtTree<int>(-k);
      node = child;
    }
    // A chain adds 300000 objects and the zig-zag 299999 leaves more, both above the bound of
    // 299999.
    EXPECT_GT(ZtObject::gCount - before, kDepth - 1);
    root->Delete();
    EXPECT_EQ(ZtObject::gCount, before) << shape;
  }
}

}  // namespace zttemplates_test
