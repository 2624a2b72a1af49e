/*
 * Checks how ZtObjectMgr files objects under a name and a type and how it counts references to
 * them. AddObject takes a reference of its own beside the creator's, so an object dies only when
 * both are given up. Counted adds to a counter in its destructor, which lets the tests see the
 * exact moment.
 */
#include "ZtTools/ZtObjectMgr.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtObject.h"
#include "support/ZtTestKit.h"

namespace ztobjectmgr_test {

// An object that counts its destruction.
class Counted : public ZtObject {
 public:
  explicit Counted(int& destroyed) : mDestroyed(destroyed) {}
  ~Counted() override { ++mDestroyed; }

 private:
  // Refers to the fixture's counter, which must outlive the object.
  int& mDestroyed;
};

class ZtObjectMgrTest : public zttest::QuietTest {
 protected:
  // Deleting the manager releases no objects, so each test has to give up the references itself.
  void TearDown() override { ZtObjectMgr::Delete(); }
  ZtObjectMgr* mgr = ZtObjectMgr::Instance();
  int destroyed = 0;
};

TEST_F(ZtObjectMgrTest, ASecondObjectUnderOneNameAndTypeReplacesTheFirst) {
  auto* first = new Counted(destroyed);
  auto* second = new Counted(destroyed);
  mgr->AddObject("Times-Roman", "FontMetric", first);
  mgr->AddObject("Helvetica", "FontMetric", second);
  first->Delete();  // the registry holds the only reference now
  auto* replacement = new Counted(destroyed);
  mgr->AddObject("Times-Roman", "FontMetric", replacement);
  // Replacing the entry dropped the last reference to the first object.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(mgr->GetObjectCount(), 2);
  EXPECT_EQ(mgr->FindObject(replacement), 0);  // the first entry's place
  EXPECT_EQ(mgr->GetObject("Times-Roman", "FontMetric"), replacement);
  // A null object is not added and raises nothing.
  mgr->AddObject("Null", "FontMetric", nullptr);
  EXPECT_EQ(mgr->GetObjectCount(), 2);
  second->Delete();
  replacement->Delete();
  // Null matches every entry here. The registry held the last references to both remaining
  // objects, so the count goes from 1 to 3.
  mgr->DeleteObject(nullptr);
  EXPECT_EQ(destroyed, 3);
}

TEST_F(ZtObjectMgrTest, NamesUnderTwoTypesAndEmptyWildcards) {
  auto* metric = new Counted(destroyed);
  auto* other = new Counted(destroyed);
  mgr->AddObject("Courier", "FontMetric", metric);
  mgr->AddObject("Courier", "Glyphs", other);
  EXPECT_EQ(mgr->GetObject("Courier", ""), other);  // the newest
  EXPECT_EQ(mgr->GetObject("Courier", "FontMetric"), metric);
  // GetObject takes an empty type as a wildcard but finds nothing for an empty name; CountObjects
  // accepts both as wildcards.
  EXPECT_EQ(mgr->GetObject("", "FontMetric"), nullptr);
  EXPECT_EQ(mgr->CountObjects("", "FontMetric", nullptr), 1);
  EXPECT_EQ(mgr->CountObjects("Courier", "", nullptr), 2);
  EXPECT_EQ(mgr->CountObjects("", "", other), 1);
  ZtString name;
  ZtString type;
  mgr->GetObjectInfo(1, name, type);
  EXPECT_EQ(std::string(type.c_str()), "Glyphs");
  EXPECT_ZT_ERROR(mgr->GetObjectInfo(2, name, type), ZtErr::IndexError);
  metric->Delete();
  other->Delete();
  // The name alone removes the entries of both types.
  mgr->DeleteObject("Courier");
  EXPECT_EQ(mgr->GetObjectCount(), 0);
  EXPECT_EQ(destroyed, 2);
}

TEST_F(ZtObjectMgrTest, OneObjectUnderTwoNamesIsReleasedTwice) {
  auto* shared = new Counted(destroyed);
  mgr->AddObject("A", "T", shared);
  mgr->AddObject("B", "T", shared);
  // One reference from the creator and one for each of the two entries.
  EXPECT_EQ(shared->RefCount(), 3);
  mgr->DeleteObject(shared);
  EXPECT_EQ(mgr->GetObjectCount(), 0);
  EXPECT_EQ(shared->RefCount(), 1);
  EXPECT_EQ(mgr->FindObject(shared), -1);
  shared->Delete();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(ZtObjectMgrTest, DeletingByNameTypeAndObject) {
  auto* a = new Counted(destroyed);
  mgr->AddObject("A", "T", a);
  a->Delete();
  // Name, type and object must all match; here the type does not.
  mgr->DeleteObject("A", "Other", nullptr);  // no match
  EXPECT_EQ(mgr->GetObjectCount(), 1);
  mgr->DeleteObject("A", "T", a);
  EXPECT_EQ(destroyed, 1);  // the registry held its last reference
}

TEST_F(ZtObjectMgrTest, DestroyingTheManagerReleasesNothing) {
  auto* kept = new Counted(destroyed);
  mgr->AddObject("Kept", "T", kept);
  ZtObjectMgr::Delete();
  EXPECT_EQ(destroyed, 0);
  // The creator's reference and the one of the deleted registry both remain, hence the two Delete
  // calls below.
  EXPECT_EQ(kept->RefCount(), 2);
  kept->Delete();
  kept->Delete();
  EXPECT_EQ(destroyed, 1);
  mgr = ZtObjectMgr::Instance();
  EXPECT_EQ(mgr->GetObjectCount(), 0);
}

}  // namespace ztobjectmgr_test
