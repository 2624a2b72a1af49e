/*
 * Checks how a PDFDoc hands out, looks up, walks, copies and drops its indirect objects. Each test
 * takes an empty document from the fixture's NewDoc, fills it, and compares numbers, generations
 * and counts with exact values, so the order of the creating calls matters. BuildGraph supplies
 * one linked document for the walking, optimizing and reset tests, and Recorder notes what a walk
 * shows. RandomValue fills a larger graph, whose deep copy GraphComparison follows side by side
 * with the source. Direct objects that end up in no container or document are destroyed by the
 * test itself.
 */
#include "ZtPDF/PDFDoc.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtRandom.h"
#include "support/ZtPDFTestKit.h"

namespace pdfdoc_test {
using zttest::N;
using zttest::Name;

class PDFDocTest : public zttest::PDFTest {};

// A PDF error carries its text in the error name, be it a code such as "pdfErrInvalidObj" or a
// sentence such as "Object Nr. 12".
std::string PDFMessage(const ZtError& error) {
  return error.GetErrName();
}

// Records what a walk shows: references by number, other values by type.
class Recorder : public ObjEnum {
 public:
  // Records first and tests afterwards, so the object that reaches the limit is still listed: with
  // stopAfter at 2, the second call returns false and seen holds two entries. False asks the walk
  // to stop.
  bool Proc(PDFObj obj) override {
    seen.push_back(obj.IsReference() ? "R" + std::to_string(obj.GetObjNum())
                                     : PDFObj::TypeName(obj.GetType()));
    return seen.size() < stopAfter;
  }
  std::vector<std::string> seen;
  size_t stopAfter = 1000;
};

TEST_F(PDFDocTest, ANewDocumentIsEmpty) {
  PDFDoc* doc = NewDoc();
  // Entry 0 counts too, so an empty document has one object and the first new one gets number 1.
  // Check this before GetInfo below, which adds an object.
  EXPECT_EQ(doc->GetObjectCount(), 1);
  EXPECT_EQ(doc->GetRoot(), PDFObj::Null);
  EXPECT_EQ(doc->GetPDFVersion(), ZtString("1.4"));
  EXPECT_EQ(doc->GetID(), PDFObj::Null);
  EXPECT_EQ(doc->GetEncrypt(), PDFObj::Null);
  EXPECT_FALSE(doc->GetModified());
  EXPECT_TRUE(doc->GetExternalFilesAllowed());
  EXPECT_EQ(doc->GetTableCapacity(), 1024);
  // Entry 0 heads the free list of a PDF cross-reference table, hence the generation 65535 and no
  // object behind it.
  const IndirectObjectTable::Entry& zero = doc->GetEntry(0);
  EXPECT_EQ(zero.generation, 65535);
  EXPECT_EQ(zero.flags, IndirectObjectTable::kFree);
  EXPECT_EQ(doc->FindObject(0), PDFObj::Null);
  EXPECT_EQ(doc->CreateDecryptionFilterForObject(1, 0, true, true), nullptr);
  // The first GetInfo makes an indirect dictionary, here object 1. The second returns the same
  // one, so the count goes from 1 to 2 and no further.
  const PDFObj info = doc->GetInfo();
  EXPECT_EQ(info.GetObjNum(), 1);
  EXPECT_EQ(doc->GetInfo(), info);
  EXPECT_EQ(doc->GetObjectCount(), 2);
}

TEST_F(PDFDocTest, NumbersAreNeverReused) {
  PDFDoc* doc = NewDoc();
  const PDFObj first = doc->NewDict(true, 0);
  const PDFObj second = doc->NewDict(true, 0);
  EXPECT_EQ(first.GetObjNum(), 1);
  EXPECT_EQ(second.GetObjNum(), 2);
  EXPECT_EQ(first.GetGenNum(), 0);
  // Deleting frees the entry but doesn't give its number back: the generation goes from 0 to 1,
  // and the next new object gets 3, not 1.
  doc->DeleteObject(first, true);
  const PDFObj third = doc->NewDict(true, 0);
  EXPECT_EQ(third.GetObjNum(), 3);
  // A freed number still yields a reference, with the new generation, and that resolves to null.
  // Number 7 below was not handed out, and there the lookup itself gives null.
  const PDFObj found = doc->FindObject(1);
  EXPECT_EQ(found.GetObjNum(), 1);
  EXPECT_EQ(found.GetGenNum(), 1);
  EXPECT_EQ(found.Resolved(), PDFObj::Null);
  EXPECT_EQ(doc->GetEntry(1).generation, 1);
  EXPECT_FALSE(doc->IsDefined(1));
  EXPECT_TRUE(doc->IsDefined(2));
  EXPECT_TRUE(doc->GetObjectModified(1));
  EXPECT_EQ(doc->FindObject(7), PDFObj::Null);
}

TEST_F(PDFDocTest, PagesAreAllocatedWhenANumberInThemIsLookedUp) {
  PDFDoc* doc = NewDoc();
  EXPECT_EQ(doc->GetTableCapacity(), 1024);
  // A page holds 1024 numbers, so 1023 is the last of the first page and 1024 the first of the
  // second. The lookup makes room in the table but leaves the object count at 1.
  EXPECT_EQ(doc->FindObject(1023), PDFObj::Null);
  EXPECT_EQ(doc->GetTableCapacity(), 1024);
  EXPECT_EQ(doc->FindObject(1024), PDFObj::Null);
  EXPECT_EQ(doc->GetTableCapacity(), 2048);
  EXPECT_EQ(doc->GetObjectCount(), 1);
  // The last number of the last page, and numbers outside the table.
  EXPECT_FALSE(doc->IsDefined(IndirectObjectTable::kMaxNumber));
  EXPECT_EQ(doc->GetTableCapacity(), 1024 * 1024);
  // Needs a fresh document, since the table above has already grown to its full size and could not
  // show that refused numbers allocate nothing.
  PDFDoc* fresh = NewDoc();
  // One number past the end and two negatives that C++ division by the page size treats
  // differently: -1 / 1024 is 0, while -1024 / 1024 is -1.
  for (int number : {IndirectObjectTable::kMaxNumber + 1, -1, -1024}) {
    const ZtError error = zttest::ErrorOf([&] { fresh->FindObject(number); });
    EXPECT_EQ(error.GetErr(), ZtErr::PDFErr) << number;
    EXPECT_EQ(PDFMessage(error), "Object number " + std::to_string(number) + " out of range");
    EXPECT_ZT_ERROR(fresh->MakeIndirect(PDFObj::NewInteger(1), number, 0), ZtErr::PDFErr);
    EXPECT_ZT_ERROR(PDFObj::NewReference(number, 0, fresh).GetInt(), ZtErr::PDFErr);
  }
  EXPECT_EQ(fresh->GetTableCapacity(), 1024);
  EXPECT_EQ(fresh->GetObjectCount(), 1);
}

TEST_F(PDFDocTest, RootIsAReferenceOrNothing) {
  PDFDoc* doc = NewDoc();
  const PDFObj catalog = doc->NewDict(true, 0);
  doc->SetRoot(catalog);
  EXPECT_EQ(doc->GetRoot(), catalog);
  // Resolved gives the dictionary itself instead of the reference to it, and SetRoot refuses that.
  // The failed call must leave the old root in place.
  const ZtError error = zttest::ErrorOf([&] { doc->SetRoot(catalog.Resolved()); });
  EXPECT_EQ(PDFMessage(error), "pdfErrInvalidObj");
  EXPECT_EQ(doc->GetRoot(), catalog);
  doc->DeleteObject(catalog, true);
  EXPECT_EQ(doc->GetRoot(), PDFObj::Null);
}

TEST_F(PDFDocTest, StreamsWithoutLengthGetAnIndirectPlaceholder) {
  PDFDoc* doc = NewDoc();
  ZtBuffer* data = new ZtBuffer("abc", 3);
  const PDFObj stream =
      doc->NewStream(true, data, true, 0, false, PDFObj::Null, false, PDFObj::Null, -1, false);
  EXPECT_EQ(stream.GetObjNum(), 1);
  const PDFObj length = stream.DictGet(N(PDFN::Length));
  ASSERT_TRUE(length.IsReference());
  // The stream takes number 1 and its Length number 2, holding -1 until the size is known. The
  // second stream brings a direct Length, needs no placeholder and so takes number 3.
  EXPECT_EQ(length.GetObjNum(), 2);
  EXPECT_TRUE(length.IsInt(-1));
  // A dictionary that has a Length keeps it; copyDict copies it shallowly.
  PDFObj dict = doc->NewDict(false, 0);
  dict.DictPut(N(PDFN::Length), PDFObj::NewInteger(3), true);
  const PDFObj copied = doc->NewStream(true, data, false, 0, false, dict, true, PDFObj::Null, -1, false);
  EXPECT_EQ(copied.GetObjNum(), 3);
  EXPECT_TRUE(copied.DictGet(N(PDFN::Length)).IsInt(3));
  // The stream has a dictionary of its own, so dict still belongs to the test and is destroyed
  // below.
  EXPECT_FALSE(copied.StreamDict() == dict);
  dict.Destroy(true);
}

// A catalog reaching a page tree, Info, and a few objects nothing reaches.
struct Graph {
  PDFObj catalog, pages, page, shared, orphan, orphanChild, objectStream, objectStreamTarget;
};

// Numbers follow the order of creation, and the walk test spells them out: catalog 1, pages 2,
// page 3, shared 4, Info 5 (made by the first GetInfo), orphan 6, its child 7, the object stream's
// target 8, the object stream 9. A creating call added in between shifts those after it.
Graph BuildGraph(PDFDoc* doc) {
  Graph g;
  g.catalog = doc->NewDict(true, 0);
  g.pages = doc->NewDict(true, 0);
  g.page = doc->NewDict(true, 0);
  g.shared = doc->NewInteger(true, 42);
  g.catalog.DictPut(N(PDFN::Pages), g.pages, true);
  PDFObj kids = doc->NewArray(false, 0);
  kids.ArrayAppend(g.page);
  g.pages.DictPut(N(PDFN::Kids), kids, true);
  g.page.DictPut(N(PDFN::Parent), g.pages, true);  // a cycle of references
  g.page.DictPut(Name("Shared"), g.shared, true);
  g.pages.DictPut(Name("Shared"), g.shared, true);
  doc->SetRoot(g.catalog);
  doc->GetInfo().DictPut(N(PDFN::Title), doc->NewString(false, "t", -1), true);
  g.orphan = doc->NewDict(true, 0);
  g.orphanChild = doc->NewString(true, "only the orphan has me", -1);
  g.orphan.DictPut(Name("Child"), g.orphanChild, true);
  // Nothing refers to this stream of Type ObjStm, yet Optimize keeps it, and with it the integer
  // that only its Extends entry reaches.
  PDFObj objStmDict = doc->NewDict(false, 0);
  objStmDict.DictPut(N(PDFN::Type), doc->NewName(false, N(PDFN::ObjStm), true), true);
  g.objectStreamTarget = doc->NewInteger(true, 7);
  objStmDict.DictPut(Name("Extends"), g.objectStreamTarget, true);
  ZtBuffer* data = new ZtBuffer("", 0);
  g.objectStream = doc->NewStream(true, data, true, 0, true, objStmDict, false, PDFObj::Null, -1, false);
  return g;
}

TEST_F(PDFDocTest, WalksVisitEachIndirectObjectOnceInPreOrder) {
  PDFDoc* doc = NewDoc();
  const Graph g = BuildGraph(doc);
  Recorder recorder;
  // Clears the marks that walks leave on visited objects. Without it a later walk would skip what
  // an earlier one has shown.
  doc->PrepareWalkTree();
  EXPECT_TRUE(doc->WalkTree(doc->GetRoot(), &recorder));
  // Catalog, Pages, then the direct Kids array, the page inside it, and Shared from the page. The
  // page's Parent (2) and the second Shared (4) are already marked and don't show again.
  const std::vector<std::string> expected = {"R1", "R2", "array", "R3", "R4"};
  EXPECT_EQ(recorder.seen, expected);
  // A second walk without clearing sees nothing; a stop ends the walk.
  Recorder again;
  // True means that the walk was not stopped, even though it had nothing to show.
  EXPECT_TRUE(doc->WalkTree(doc->GetRoot(), &again));
  EXPECT_TRUE(again.seen.empty());
  Recorder stopping;
  stopping.stopAfter = 2;
  doc->PrepareWalkTree();
  EXPECT_FALSE(doc->WalkTree(g.catalog, &stopping));
  EXPECT_EQ(stopping.seen.size(), 2u);
}

TEST_F(PDFDocTest, EnumIndirectSkipsFreeEntriesAndEntryZero) {
  PDFDoc* doc = NewDoc();
  doc->EnumIndirect(nullptr);
  const PDFObj a = doc->NewInteger(true, 1);
  const PDFObj b = doc->NewInteger(true, 2);
  // Number 0 asks for the next unused number, here 3, as the integer after it gets 4. So 2 is
  // missing from the result because it was deleted, and 3 because its value is null.
  doc->MakeIndirect(PDFObj::Null, 0, 0);  // an object that is null
  doc->NewInteger(true, 4);
  doc->DeleteObject(b, true);
  Recorder recorder;
  doc->EnumIndirect(&recorder);
  const std::vector<std::string> expected = {"R1", "R4"};
  EXPECT_EQ(recorder.seen, expected);
  (void)a;
}

TEST_F(PDFDocTest, OptimizeCountsAndRemovesWhatNothingReaches) {
  PDFDoc* doc = NewDoc();
  const Graph g = BuildGraph(doc);
  // The orphan and its child; the object stream and what it refers to stay.
  EXPECT_EQ(doc->Optimize(false), 2);
  // gCount is shared by all documents, so nothing else may be created or destroyed between the two
  // readings.
  const int live = PDFComplexObject::gCount.load();
  EXPECT_EQ(doc->Optimize(true), 2);
  EXPECT_EQ(PDFComplexObject::gCount.load(), live - 2);  // the orphan and its string
  EXPECT_EQ(g.orphan.Resolved(), PDFObj::Null);
  EXPECT_EQ(g.orphanChild.Resolved(), PDFObj::Null);
  EXPECT_TRUE(g.objectStreamTarget.IsInt(7));
  EXPECT_TRUE(g.shared.IsInt(42));
  EXPECT_EQ(doc->Optimize(false), 0);
}

TEST_F(PDFDocTest, OptimizeOfAFullyReachedDocumentIsZero) {
  PDFDoc* doc = NewDoc();
  const PDFObj catalog = doc->NewDict(true, 0);
  catalog.DictPut(N(PDFN::Pages), doc->NewDict(true, 0), true);
  doc->SetRoot(catalog);
  // Root reaches both objects, so even the removing run must leave them alone.
  EXPECT_EQ(doc->Optimize(false), 0);
  EXPECT_EQ(doc->Optimize(true), 0);
  EXPECT_TRUE(catalog.DictGet(N(PDFN::Pages)).IsDefined());
}

TEST_F(PDFDocTest, InitEmptiesTheDocumentAndKeepsItUsable) {
  PDFDoc* doc = NewDoc();
  BuildGraph(doc);
  doc->SetPDFVersion("1.6");
  // Init drops the objects, Root included, but keeps the version and the modified flag that
  // building the graph has set.
  doc->Init();
  EXPECT_EQ(doc->GetObjectCount(), 1);
  EXPECT_EQ(doc->Resolve(1), PDFObj::Null);
  EXPECT_EQ(doc->GetRoot(), PDFObj::Null);
  EXPECT_EQ(doc->GetPDFVersion(), ZtString("1.6"));
  EXPECT_TRUE(doc->GetModified());  // kept
  // Numbering starts again at 1, unlike after DeleteObject, where a used number stays used.
  EXPECT_EQ(doc->NewDict(true, 0).GetObjNum(), 1);
}

TEST_F(PDFDocTest, SetObjectReplacesAndDestroysTheOldValue) {
  PDFDoc* doc = NewDoc();
  const PDFObj ref = doc->NewString(true, "old", -1);
  const int live = PDFComplexObject::gCount.load();
  // The new string adds one live object and the destroyed old one takes one away, so an unchanged
  // count shows that nothing leaks.
  doc->SetObject(doc->NewString(false, "new", -1), ref.GetObjNum());
  EXPECT_EQ(PDFComplexObject::gCount.load(), live);
  EXPECT_EQ(ref.GetText(), ZtString("new"));
  PDFObj equal = doc->NewString(false, "new", -1);
  doc->SetObject(equal, ref.GetObjNum());  // Equal: nothing happens
  // Compares the objects, not their text: the stored string was not swapped. SetObject hasn't
  // taken over equal either, so the test has to destroy it.
  EXPECT_NE(ref.Resolved().GetComplex(), equal.GetComplex());
  equal.Destroy(true);
}

TEST_F(PDFDocTest, CopyingAnUndefinedObjectWithTheCheckFails) {
  PDFDoc* doc = NewDoc();
  const PDFObj dangling = doc->MakeReference(12, 0);
  // The second argument asks for a deep copy, the last one for the check. The failed copy must
  // leave no new object behind, so the count stays 1.
  const ZtError error = zttest::ErrorOf([&] { doc->CopyObject(dangling, true, false, true); });
  EXPECT_EQ(error.GetErr(), ZtErr::PDFErr);
  EXPECT_EQ(PDFMessage(error), "Object Nr. 12");
  EXPECT_EQ(error.GetLine(), 0);
  EXPECT_EQ(doc->GetObjectCount(), 1);
  // Without the check it copies as a new null object; shallow copies keep
  // references as they are.
  EXPECT_EQ(doc->CopyObject(dangling, false, false, true), dangling);
  const PDFObj copy = doc->CopyObject(dangling, true, false, false);
  EXPECT_EQ(copy.GetObjNum(), 1);
  EXPECT_EQ(copy.Resolved(), PDFObj::Null);
}

// Compares two graphs node by node: the same types, scalars, bytes, keys in
// the same order; references on one side match references on the other,
// one to one (so shared objects stay shared and cycles stay cycles).
class GraphComparison {
 public:
  ::testing::AssertionResult Same(PDFObj a, PDFObj b, const std::string& path) {
    if (a.IsReference() != b.IsReference()) return Fail(path, "reference on one side only");
    if (a.IsReference()) {
      // The pair is stored before going down into the objects; otherwise a cycle would recurse
      // without end. If 5 was first met opposite 9, a later 5 must be opposite 9 again, and its
      // contents are not compared twice.
      auto [it, added] = mPairs.emplace(a.GetObjNum(), b.GetObjNum());
      if (!added) {
        return it->second == b.GetObjNum() ? ::testing::AssertionSuccess()
                                           : Fail(path, "references pair up differently");
      }
      a = a.Resolve();
      b = b.Resolve();
    }
    if (a.GetType() != b.GetType()) return Fail(path, "types differ");
    switch (a.GetType()) {
      case kPDFDict:
        if (a.DictGetLength() != b.DictGetLength()) return Fail(path, "entry counts differ");
        for (int i = 0; i < a.DictGetLength(); ++i) {
          // Keys are compared by position, so a copy with the same entries in another order fails.
          if (a.DictGetKey(i) != b.DictGetKey(i)) return Fail(path, "keys differ");
          auto same = Same(a.DictGetValue(i), b.DictGetValue(i), path + "/" + a.DictGetKey(i));
          if (!same) return same;
        }
        return ::testing::AssertionSuccess();
      case kPDFArray:
        if (a.ArrayGetLength() != b.ArrayGetLength()) return Fail(path, "lengths differ");
        for (int i = 0; i < a.ArrayGetLength(); ++i) {
          auto same = Same(a.ArrayGet(i), b.ArrayGet(i), path + "[" + std::to_string(i) + "]");
          if (!same) return same;
        }
        return ::testing::AssertionSuccess();
      case kPDFString:
        if (!(a.GetText() == b.GetText()) || a.GetHexFlag() != b.GetHexFlag())
          return Fail(path, "strings differ");
        // Equal bytes are not enough here: a deep copy must own its strings, so both sides holding
        // the same object is an error.
        if (a.GetComplex() == b.GetComplex()) return Fail(path, "string shared, not copied");
        return ::testing::AssertionSuccess();
      default:
        return a == b ? ::testing::AssertionSuccess() : Fail(path, "values differ");
    }
  }

 private:
  // Puts the place in front, as in "root/e2[1]: types differ" for the second element of the array
  // under e2.
  static ::testing::AssertionResult Fail(const std::string& path, const char* what) {
    return ::testing::AssertionFailure() << path << ": " << what;
  }
  // Keeps its pairs across calls of Same, so each comparison of two graphs needs a new
  // GraphComparison.
  std::map<int, int> mPairs;
};

// A random graph: dictionaries and arrays nested a few levels, scalars of
// every type, strings with NUL bytes, and references to indirect objects made
// earlier or later (so cycles and shared objects occur).
PDFObj RandomValue(PDFDoc* doc, ZtRandom& random, std::vector<PDFObj>& indirect, int depth) {
  // Below depth 2 only kinds 0 to 5 are drawn, none of them a container, which ends the nesting.
  // Otherwise kind 6 is an array and both 7 and 8 are dictionaries.
  const int kind = static_cast<int>(random.Random() * (depth > 2 ? 6 : 9));
  switch (kind) {
    case 0:
      // Gives -1000 to 999, so negative numbers and zero can occur.
      return PDFObj::NewInteger(static_cast<int>(random.Random() * 2000) - 1000);
    case 1:
      return PDFObj::NewFloat(static_cast<float>(random.Random() * 10 - 5));
    case 2:
      return PDFObj::NewBoolean(random.Random() < 0.5);
    case 3:
      return doc->NewName(false, Name(("K" + std::to_string(static_cast<int>(random.Random() * 20))).c_str()),
                          true);
    case 4: {
      PDFObj s = doc->NewString(false, std::string("a\0b", 3).c_str(), 3);
      s.SetHexFlag(random.Random() < 0.5);
      return s;
    }
    case 5:
      // Needs a filled vector and a random number below 1, or the index would lie outside it.
      return indirect[static_cast<size_t>(random.Random() * static_cast<double>(indirect.size()))];
    case 6: {
      PDFObj array = doc->NewArray(false, 0);
      const int n = static_cast<int>(random.Random() * 5);
      for (int i = 0; i < n; ++i) array.ArrayAppend(RandomValue(doc, random, indirect, depth + 1));
      return array;
    }
    default: {
      PDFObj dict = doc->NewDict(false, 0);
      const int n = static_cast<int>(random.Random() * 5);
      for (int i = 0; i < n; ++i) {
        dict.DictPut(Name(("k" + std::to_string(i)).c_str()), RandomValue(doc, random, indirect, depth + 1),
                     true);
      }
      return dict;
    }
  }
}

TEST_F(PDFDocTest, ADeepCopyIntoASecondDocumentComparesEqualNodeByNode) {
  PDFDoc* source = NewDoc();
  PDFDoc* target = NewDoc();
  ZtRandom random(4711);
  std::vector<PDFObj> indirect;
  constexpr int kObjects = 60;
  // All objects exist before the first is filled, so that a value in object 0 can already refer to
  // object 59.
  for (int i = 0; i < kObjects; ++i) indirect.push_back(source->NewDict(true, 0));
  for (int i = 0; i < kObjects; ++i) {
    for (int k = 0; k < 4; ++k) {
      indirect[i].DictPut(Name(("e" + std::to_string(k)).c_str()), RandomValue(source, random, indirect, 0),
                          true);
    }
  }
  // Adds a reference from the last object back to the first, whatever the random values are.
  indirect[kObjects - 1].DictPut(Name("Back"), indirect[0], true);
  const PDFObj copy = target->CopyObject(indirect[0], true, false, false);
  EXPECT_TRUE(copy.IsReference());
  EXPECT_EQ(copy.GetDocument(), target);
  GraphComparison comparison;
  EXPECT_TRUE(comparison.Same(indirect[0], copy, "root"));
  // Every object reached was copied once: the target holds no more objects
  // than the source.
  EXPECT_LE(target->GetObjectCount(), source->GetObjectCount());
  EXPECT_TRUE(target->GetObjectModified(copy.GetObjNum()));
}

TEST_F(PDFDocTest, ADeepCopyOverACycleEndsAndKeepsTheCycle) {
  PDFDoc* doc = NewDoc();
  const PDFObj a = doc->NewDict(true, 0);
  const PDFObj b = doc->NewDict(true, 0);
  a.DictPut(N(PDFN::Next), b, true);
  b.DictPut(N(PDFN::Next), a, true);
  const PDFObj copy = doc->CopyObject(a, true, false, false);
  const PDFObj next = copy.DictGet(N(PDFN::Next));
  EXPECT_NE(copy.GetObjNum(), a.GetObjNum());
  EXPECT_NE(next.GetObjNum(), b.GetObjNum());
  // The copied cycle closes on the copy itself, not on the source or on a third object.
  EXPECT_EQ(next.DictGet(N(PDFN::Next)), copy);
  // keepDirect: a direct copy of the first, whose cycle leads to copies.
  const PDFObj direct = doc->CopyObject(a, true, true, false);
  EXPECT_EQ(direct.GetType(), kPDFDict);
  const PDFObj directNext = direct.DictGet(N(PDFN::Next));
  EXPECT_TRUE(directNext.IsReference());
  // The direct copy has no number, so nothing can refer back to it. The cycle runs between an
  // indirect copy of b and one of a, and two steps from directNext lead back to directNext.
  EXPECT_TRUE(directNext.DictGet(N(PDFN::Next)).DictGet(N(PDFN::Next)) == directNext);
  // No document or container holds the direct copy. Destroy needs a handle that isn't const.
  PDFObj owned = direct;
  owned.Destroy(true);
}

TEST_F(PDFDocTest, ShallowCopiesShareReferencedObjects) {
  PDFDoc* doc = NewDoc();
  const PDFObj shared = doc->NewInteger(true, 1);
  PDFObj dict = doc->NewDict(false, 0);
  dict.DictPut(Name("S"), shared, true);
  dict.DictPut(Name("Inner"), doc->NewArray(false, 0), true);
  PDFObj copy = dict.Copy(false, false);
  EXPECT_EQ(copy.DictGet(Name("S")), shared);
  // Shallow concerns references: S stays the same reference, but the direct array is copied, as
  // each copy is the container of its own.
  EXPECT_NE(copy.DictGet(Name("Inner")).GetComplex(), dict.DictGet(Name("Inner")).GetComplex());
  EXPECT_EQ(copy.DictGet(Name("Inner")).GetContainer(), copy);
  PDFObj target = doc->NewDict(false, 0);
  doc->CopyDict(dict, target, false);
  EXPECT_EQ(target.DictGetLength(), 2);
  for (PDFObj* value : {&dict, &copy, &target}) value->Destroy(true);
}

}  // namespace pdfdoc_test
