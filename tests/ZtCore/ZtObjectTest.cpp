/*
 * Checks reference counting, casts by type name and memory-block ownership of the basic object
 * classes. Probe and DerivedProbe form a short inheritance chain whose destructor writes to a flag
 * the test owns, so that flag has to outlive the object. The cast cases ask through a ZtCastBase
 * pointer and compare addresses; the memory cases compare block pointers, sizes and bytes.
 */
#include "ZtCore/ZtObject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ztobject_test {

// Records its destruction so tests can see when Delete frees it.
class Probe : public ZtObject {
  ZT_DECLARE_CAST(Probe, ZtObject)
 public:
  explicit Probe(bool* destroyed) : mDestroyed(destroyed) {}
  ~Probe() override { *mDestroyed = true; }

 private:
  bool* mDestroyed;
};

class DerivedProbe : public Probe {
  ZT_DECLARE_CAST(DerivedProbe, Probe)
 public:
  using Probe::Probe;
};

TEST(ZtObjectTest, CountStartsAtOneAndDeleteDestroysAtZero) {
  bool destroyed = false;
  Probe* p = new Probe(&destroyed);
  EXPECT_EQ(p->RefCount(), 1);
  p->NewRef();
  EXPECT_EQ(p->RefCount(), 2);
  // Takes the count from 2 to 1, so the object must survive. The second Delete brings it to 0,
  // after which p dangles.
  p->Delete();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(p->RefCount(), 1);
  p->Delete();
  EXPECT_TRUE(destroyed);
}

TEST(ZtObjectTest, CopiesStartWithTheirOwnCount) {
  ZtObject a;
  a.NewRef();
  a.NewRef();
  // The source stands at 3 here (1 plus two NewRef calls), yet neither copying nor assigning
  // carries that count over.
  ZtObject b(a);
  EXPECT_EQ(b.RefCount(), 1);
  ZtObject c;
  c = a;
  EXPECT_EQ(a.RefCount(), 3);
  EXPECT_EQ(c.RefCount(), 1);
}

TEST(ZtObjectTest, LiveObjectCounter) {
  // Other objects may already be alive, so only the difference from this baseline is checked.
  const int32_t before = ZtObject::gCount;
  {
    ZtObject a;
    ZtObject b(a);
    EXPECT_EQ(ZtObject::gCount, before + 2);
  }
  EXPECT_EQ(ZtObject::gCount, before);
}

TEST(ZtObjectTest, CastAnswersOwnAndBaseNames) {
  bool destroyed = false;
  DerivedProbe d(&destroyed);
  ZtCastBase* base = &d;
  EXPECT_EQ(base->Cast("DerivedProbe"), &d);
  EXPECT_EQ(base->Cast("Probe"), static_cast<Probe*>(&d));
  EXPECT_EQ(base->Cast("ZtObject"), static_cast<ZtObject*>(&d));
  EXPECT_EQ(base->Cast("ZtCastBase"), static_cast<ZtCastBase*>(&d));
  EXPECT_EQ(base->Cast("ZtMemoryObject"), nullptr);
  EXPECT_EQ(base->Cast("Unknown"), nullptr);
  EXPECT_STREQ(base->GetTypeName(), "DerivedProbe");
  EXPECT_EQ(ZtCastTo<Probe>(base), static_cast<Probe*>(&d));

  bool otherDestroyed = false;
  Probe plain(&otherDestroyed);
  // The pointer really holds a plain Probe, so the cast down finds no match and gives null.
  EXPECT_EQ(ZtCastTo<DerivedProbe>(&plain), nullptr);
  EXPECT_EQ(ZtCastTo<Probe>(nullptr), nullptr);
}

TEST(ZtObjectTest, MemoryObjectAnswersAsObject) {
  ZtMemoryObject m;
  // ZtMemoryObject answers under its base's name, so a cast by name cannot tell it from a
  // ZtObject.
  EXPECT_STREQ(m.GetTypeName(), "ZtObject");
  EXPECT_EQ(m.Cast("ZtObject"), &m);
  EXPECT_EQ(m.Cast("ZtMemoryObject"), nullptr);
}

TEST(ZtObjectTest, MemoryObjectCopiesItsBlock) {
  ZtMemoryObject a(4);
  std::memcpy(a.GetPtr(), "abcd", 4);
  ZtMemoryObject b(a);
  ASSERT_NE(b.GetPtr(), a.GetPtr());
  EXPECT_EQ(b.GetSize(), 4u);
  EXPECT_EQ(std::memcmp(b.GetPtr(), "abcd", 4), 0);

  ZtMemoryObject c;
  c = a;
  EXPECT_EQ(c.GetSize(), 4u);
  EXPECT_EQ(std::memcmp(c.GetPtr(), "abcd", 4), 0);
  c = c;  // self-assignment keeps the block
  EXPECT_EQ(std::memcmp(c.GetPtr(), "abcd", 4), 0);
}

TEST(ZtObjectTest, MemoryObjectSetPtr) {
  ZtMemoryObject m(8);
  // A null block forces the size to 0, whatever size is passed.
  m.SetPtr(nullptr, 10);
  EXPECT_EQ(m.GetPtr(), nullptr);
  EXPECT_EQ(m.GetSize(), 0u);
  // The test never frees this block, because SetPtr hands it over to m.
  void* block = ::operator new(3);
  m.SetPtr(block, 3);
  EXPECT_EQ(m.GetPtr(), block);
  EXPECT_EQ(m.GetSize(), 3u);
}

}  // namespace ztobject_test
