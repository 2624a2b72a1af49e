/*
 * Pins down how a ZtDataBase behaves in memory: an ordered level of key and value entries, any of
 * which may hold a sub-base. The keyed getters and setters walk paths split at "/", while the
 * index calls, Remove and GetIndex work on one level and take a key as it stands. Many tests build
 * a small base and compare its Dump, which puts values, order and nesting into one string, so a
 * stray change shows up too. Others follow the reference counts of sub-bases, copies and merges of
 * whole trees, and lookups on a large level.
 */
#include "ZtData/ZtDataBase.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/ZtDataBaseTestKit.h"

namespace ztdatabase_test {
using zttest::Append;
using zttest::Bytes;
using zttest::Dump;
using zttest::ErrorCode;

TEST(ZtDataBaseTest, SettingAPathMakesEveryLevel) {
  ZtDataBase db;
  // The levels missing on the way are created with empty values, so a and b become entries of
  // their own with a sub-base below each.
  db.SetString("a/b/c", "1");
  EXPECT_EQ(Dump(db), "a=;{b=;{c=1;}}");
  // One slash at the start and one at the end do not count, so this reaches the same entry as
  // "a/b/c".
  EXPECT_EQ(Bytes(db.GetString("/a/b/c/", "none")), "1");
  EXPECT_TRUE(db.Exists("a/b"));
  EXPECT_EQ(Bytes(db.GetString("a/b", "none")), "");
  EXPECT_FALSE(db.Exists("a/x"));
  EXPECT_FALSE(db.Exists("a/b/c/d"));

  // Starts at a value that neither outcome gives, so the 0 below must have been written by the
  // call.
  int index = 7;
  const ZtDataBase* level = static_cast<const ZtDataBase&>(db).GetEntry("a/b/c", index);
  ASSERT_NE(level, nullptr);
  // GetEntry answers with the level that holds the last key, here the sub-base of b, and not with
  // a sub-base of c.
  EXPECT_EQ(level, db.GetDB("a/b"));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(static_cast<const ZtDataBase&>(db).GetEntry("a/q", index), nullptr);
  EXPECT_EQ(index, -1);
}

TEST(ZtDataBaseTest, EmptyKeysAreReachedByEmptyPathsAndDoubleSlashes) {
  ZtDataBase db;
  db.SetString("", "top");
  db.SetString("x//y", "deep");
  // Splits into x, the empty key and y, which makes three levels.
  EXPECT_EQ(Dump(db), "=top;x=;{=;{y=deep;}}");
  EXPECT_EQ(Bytes(db.GetString("/", "none")), "top");
  EXPECT_EQ(Bytes(db.GetString("x//y", "none")), "deep");
  // "x//" is x, then the empty key below it.
  EXPECT_TRUE(db.Exists("x//"));
  // GetIndex compares the whole text with the keys of this level, and no key here is literally
  // "x//y".
  EXPECT_EQ(db.GetIndex("x//y"), -1);
}

TEST(ZtDataBaseTest, ReadingBelowAnEntryWithoutSubBase) {
  ZtDataBase db;
  db.SetString("a", "v");
  EXPECT_EQ(Bytes(db.GetString("a/b", "def")), "def");
  EXPECT_EQ(Dump(db), "a=v;");
  EXPECT_EQ(db.GetDB("a"), nullptr);

  // With create the missing sub-base is made below a, and a keeps its own value "v".
  EXPECT_EQ(Bytes(db.GetString("a/b", "def", true)), "def");
  EXPECT_EQ(Dump(db), "a=v;{b=def;}");
}

TEST(ZtDataBaseTest, CreatingGettersStoreTheDefault) {
  ZtDataBase db;
  EXPECT_EQ(db.GetInt("i", 42, true), 42);
  EXPECT_EQ(db.GetDouble("d", 0.25, true), 0.25);
  EXPECT_TRUE(db.GetBoolean("b", true, true));
  EXPECT_EQ(Dump(db), "i=42;d=0.25;b=true;");
  // The default is the answer even where its stored text is shorter.
  EXPECT_EQ(db.GetDouble("tiny", 1e-9, true), 1e-9);
  EXPECT_EQ(Bytes(db.GetString("tiny", "")), "0");
  // Without create nothing is stored.
  EXPECT_EQ(db.GetInt("missing", -3), -3);
  EXPECT_EQ(db.GetInt("missing", -3, false), -3);
  // The four are i, d, b and tiny; asking for "missing" added nothing.
  EXPECT_EQ(db.GetCount(), 4);
}

TEST(ZtDataBaseTest, NumbersAreReadFromText) {
  ZtDataBase db;
  db.SetString("int", "12abc");
  db.SetString("word", "abc");
  db.SetString("comma", "1,5");
  db.SetString("exp", "1.5e-1");
  EXPECT_EQ(db.GetInt("int", 0), 12);
  // The entry exists, so text without a number reads as 0; the default 9 is only for a missing
  // entry.
  EXPECT_EQ(db.GetInt("word", 9), 0);
  // A comma in the stored text is taken as a decimal point.
  EXPECT_EQ(db.GetDouble("comma", 0), 1.5);
  EXPECT_EQ(db.GetDouble("exp", 0), 0.15);
  EXPECT_EQ(db.GetDouble("word", 9), 0);
  db.SetInt("neg", -7);
  EXPECT_EQ(Bytes(db.GetString("neg", "")), "-7");
}

TEST(ZtDataBaseTest, SetDoubleWritesShortTextAndKeepsAnEqualOne) {
  struct Case {
    const char* stored;  // text there before, or null
    double value;
    const char* format;
    const char* expected;
  };
  // Without a format the text is short: 2.0 gives "2" and 1e-7 gives "0". A stored text that
  // already reads as the new value is kept, even against a format: "0.150" stays for 0.15, and "x"
  // stays for 0.0 because it reads as 0.
  const Case cases[] = {
      {nullptr, 0.15, nullptr, "0.15"},   {nullptr, 2.0, nullptr, "2"},    {nullptr, 2.0, "%.3f", "2.000"},
      {nullptr, -0.0, nullptr, "-0"},     {nullptr, 1e-7, nullptr, "0"},   {"0.150", 0.15, nullptr, "0.150"},
      {"1.5e-1", 0.15, "%.3f", "1.5e-1"}, {"0.15", 0.25, nullptr, "0.25"}, {"x", 0.0, nullptr, "x"},
  };
  for (const Case& c : cases) {
    ZtDataBase db;
    if (c.stored) db.SetString("k", c.stored);
    db.SetDouble("k", c.value, c.format);
    EXPECT_EQ(Bytes(db.GetString("k", "")), c.expected)
        << c.value << " over " << (c.stored ? c.stored : "nothing");
  }
}

// Settings files are shared between processes whatever their locale: numbers
// are written and read with a decimal point.
TEST(ZtDataBaseTest, NumbersIgnoreTheProcessLocale) {
  // Copied into a string because a later setlocale call may overwrite the buffer that the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) ZT_SKIP_WITHOUT_TOOL() << "no German locale installed";
  ZtDataBase db;
  db.SetDouble("d", 0.5, nullptr);
  db.SetString("t", "2.25");
  const std::string stored = Bytes(db.GetString("d", ""));
  const double read = db.GetDouble("t", 0);
  // The locale belongs to the whole process, so it is put back before the checks; a failing check
  // then cannot leave it changed for later tests.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(stored, "0.5");
  EXPECT_EQ(read, 2.25);
}

TEST(ZtDataBaseTest, BooleansAcceptTrueInAnyCaseAndOne) {
  const struct {
    const char* text;
    bool expected;
  } cases[] = {{"true", true}, {"TRUE", true}, {"tRuE", true}, {"1", true},      {"01", false},
               {"yes", false}, {"", false},    {"0", false},   {"false", false}, {"true ", false}};
  for (const auto& c : cases) {
    ZtDataBase db;
    db.SetString("b", c.text);
    // The default is the opposite of the expected answer, so falling back on it would fail. For
    // "yes" the default is true and the answer must still be false.
    EXPECT_EQ(db.GetBoolean("b", !c.expected), c.expected) << '"' << c.text << '"';
  }
  ZtDataBase db;
  EXPECT_TRUE(db.GetBoolean("missing", true));
  db.SetBoolean("b", false);
  EXPECT_EQ(Bytes(db.GetString("b", "")), "false");
}

TEST(ZtDataBaseTest, DuplicateKeysAreFoundInOrder) {
  ZtDataBase db;
  Append(db, "k", "first");
  Append(db, "k", "second");
  EXPECT_EQ(Bytes(db.GetString("k", "")), "first");
  // Takes out only the first match, so "second" moves up to index 0 and is what the key finds
  // next.
  db.Remove("k");
  EXPECT_EQ(db.GetIndex("k"), 0);
  EXPECT_EQ(Bytes(db.GetString("k", "")), "second");
  db.Remove("k");
  db.Remove("k");  // nothing left: no error
  EXPECT_EQ(db.GetCount(), 0);
}

TEST(ZtDataBaseTest, RemoveAndGetIndexDoNotFollowPaths) {
  ZtDataBase db;
  db.SetString("a/b", "inner");
  // This key holds the slash literally, so there are now two different things called "a/b": this
  // entry at index 1, and b inside the sub-base of a.
  Append(db, "a/b", "");
  EXPECT_EQ(db.GetIndex("a/b"), 1);
  db.Remove("a/b");
  EXPECT_EQ(Dump(db), "a=;{b=inner;}");
  // The search by value stays on its own level as well; "inner" is found only when the sub-base of
  // a is asked.
  EXPECT_EQ(db.GetIndexByValue("inner"), -1);
  EXPECT_EQ(db.GetDB("a")->GetIndexByValue("inner"), 0);
}

TEST(ZtDataBaseTest, IndexOutsideTheLevelRaisesIndexErrorAndChangesNothing) {
  ZtDataBase db;
  db.SetString("a", "1");
  db.SetString("b", "2");
  EXPECT_ZT_ERROR(db.GetIndexedName(2), ZtErr::IndexError);
  EXPECT_ZT_ERROR(db.GetIndexedValue(-1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(db.GetIndexedDB(5), ZtErr::IndexError);
  EXPECT_ZT_ERROR(db.SetIndexedValue(2, "x"), ZtErr::IndexError);
  EXPECT_ZT_ERROR(db.SetIndexedDB(-1, nullptr, false), ZtErr::IndexError);
  EXPECT_ZT_ERROR(db.RemoveIndex(2), ZtErr::IndexError);
  EXPECT_ZT_ERROR(db.Swap(0, 2), ZtErr::IndexError);
  // Equal indexes are still checked against the level, although such a swap would move nothing.
  EXPECT_ZT_ERROR(db.Swap(3, 3), ZtErr::IndexError);
  EXPECT_EQ(Dump(db), "a=1;b=2;");
}

TEST(ZtDataBaseTest, SubBaseReferencesFollowTheAdoptFlag) {
  ZtDataBase db;
  ZtDataBase* adopted = new ZtDataBase;
  db.SetDB("x/adopted", adopted, true);
  // With the flag true the entry takes over the reference that new created, so the count stays at
  // 1.
  EXPECT_EQ(adopted->RefCount(), 1);
  EXPECT_EQ(db.GetDB("x/adopted"), adopted);

  ZtDataBase* shared = new ZtDataBase;
  db.SetDB("shared", shared, false);
  // With the flag false the entry adds a reference of its own: one for the test and one for the
  // entry.
  EXPECT_EQ(shared->RefCount(), 2);
  db.SetIndexedDB(db.GetIndex("shared"), shared, false);
  // Storing the sub-base that is already there gains one reference and gives up one, so the count
  // does not drift.
  EXPECT_EQ(shared->RefCount(), 2);

  // Replacing, removing and clearing release the entry's reference at once.
  db.SetDB("shared", nullptr, false);
  EXPECT_EQ(shared->RefCount(), 1);
  db.SetDB("shared", shared, false);
  db.RemoveIndex(db.GetIndex("shared"));
  EXPECT_EQ(shared->RefCount(), 1);
  db.SetDB("a", shared, false);
  db.SetDB("b", shared, false);
  // One reference for the test, one for a and one for b.
  EXPECT_EQ(shared->RefCount(), 3);
  db.Clear();
  EXPECT_EQ(shared->RefCount(), 1);
  shared->Delete();
}

TEST(ZtDataBaseTest, GetDBWithCreateGivesAnEntryASubBase) {
  ZtDataBase db;
  db.SetString("a", "v");
  ZtDataBase* sub = db.GetDB("a", true);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->RefCount(), 1);
  EXPECT_EQ(db.GetDB("a", true), sub);
  EXPECT_EQ(db.GetDB("n/m", false), nullptr);
  EXPECT_EQ(db.GetCount(), 1);
  EXPECT_NE(db.GetDB("n/m", true), nullptr);
  // The create flag covers the last key too, so m gets an empty sub-base, shown as "{}".
  EXPECT_EQ(Dump(db), "a=v;{}n=;{m=;{}}");
}

TEST(ZtDataBaseTest, SwapAndSortMoveSubBasesWithTheirKeys) {
  ZtDataBase db;
  for (const char* key : {"b", "B", "a", "c", "a"}) Append(db, key, key);
  db.GetDB("c", true)->SetString("inner", "1");
  // Exchanges the first b with c; the order becomes c, B, a, b, a, and the sub-base travels with
  // c.
  db.Swap(0, 3);
  EXPECT_EQ(Dump(db), "c=c;{inner=1;}B=B;a=a;b=b;a=a;");
  db.Sort();
  // Upper case sorts before lower case, so B comes ahead of a.
  EXPECT_EQ(Dump(db), "B=B;a=a;a=a;b=b;c=c;{inner=1;}");
  EXPECT_EQ(db.GetDB("c")->RefCount(), 1);
}

TEST(ZtDataBaseTest, MergeSetsOrAppends) {
  ZtDataBase other;
  other.SetString("x", "2");
  other.SetString("y", "3");
  other.GetDB("y", true)->SetString("deep", "d");

  ZtDataBase into;
  into.SetString("x", "1");
  into.SetString("z", "0");
  into.GetDB("x", true)->SetString("keep", "k");
  // Copied before the first merge, so both modes start from the same content.
  ZtDataBase appended(into);

  into.MergeDB(&other, false);
  // x takes the new value in place and keeps its sub-base, since the other x has none to offer; y
  // is new and goes to the end.
  EXPECT_EQ(Dump(into), "x=2;{keep=k;}z=0;y=3;{deep=d;}");
  appended.MergeDB(&other, true);
  EXPECT_EQ(Dump(appended), "x=1;{keep=k;}z=0;x=2;y=3;{deep=d;}");
  into.MergeDB(nullptr, true);
  EXPECT_EQ(into.GetCount(), 3);
  // The merged sub-base is a copy, not the other's.
  EXPECT_NE(into.GetDB("y"), other.GetDB("y"));
}

TEST(ZtDataBaseTest, MergingABaseIntoItselfEnds) {
  ZtDataBase db;
  db.SetString("a/b", "1");
  // Only the entry present at the start is appended. Walking on into the appended ones would never
  // end.
  db.MergeDB(&db, true);
  EXPECT_EQ(Dump(db), "a=;{b=1;}a=;{b=1;}");
  // Both entries named a are set onto the first a, which already has their content, so nothing
  // changes.
  db.MergeDB(&db, false);
  EXPECT_EQ(Dump(db), "a=;{b=1;}a=;{b=1;}");
}

TEST(ZtDataBaseTest, CopiesAreDeepAndKeepDuplicateKeysWithTheirSubBases) {
  ZtDataBase source;
  source.SetString("k", "one");
  source.GetDB("k", true)->SetString("n", "1");
  Append(source, "k", "two");
  // Set by index, because a path with "k" reaches only the first of the two entries.
  source.SetIndexedDB(1, new ZtDataBase, true);
  source.GetIndexedDB(1)->SetString("n", "2");
  Append(source, "p/q", "s");
  source.SetIndexedDB(2, new ZtDataBase, true);

  ZtDataBase copy(source);
  EXPECT_EQ(Dump(copy), "k=one;{n=1;}k=two;{n=2;}p/q=s;{}");
  EXPECT_NE(copy.GetIndexedDB(0), source.GetIndexedDB(0));
  copy.GetIndexedDB(0)->SetString("n", "changed");
  EXPECT_EQ(Bytes(source.GetString("k/n", "")), "1");

  ZtDataBase assigned;
  assigned.SetString("old", "gone");
  assigned = source;
  EXPECT_EQ(Dump(assigned), Dump(source));
}

TEST(ZtDataBaseTest, AssigningAnOwnSubBaseKeepsItsContent) {
  ZtDataBase db;
  db.SetString("a/b/c", "1");
  // The source lives inside the target, so its content has to outlast the old entries of db;
  // clearing db first would destroy what is about to be copied.
  db = *db.GetDB("a");
  EXPECT_EQ(Dump(db), "b=;{c=1;}");
  db = db;
  EXPECT_EQ(Dump(db), "b=;{c=1;}");
}

// A base that holds itself is refused by the writer and by copies instead of
// recursing without end.
TEST(ZtDataBaseTest, ABaseThatHoldsItselfRaisesFormatErr) {
  ZtDataBase* db = new ZtDataBase;
  db->SetString("v", "1");
  db->SetDB("self", db, false);
  EXPECT_ZT_ERROR(db->WriteToString(), ZtErr::FormatErr);
  EXPECT_ZT_ERROR(ZtDataBase copy(*db), ZtErr::FormatErr);
  // The base holds a reference to itself, which must go first; otherwise Delete would give up the
  // test's reference and still leave one behind.
  db->SetDB("self", nullptr, false);
  EXPECT_EQ(db->RefCount(), 1);
  db->Delete();
}

// A level of many entries written by key finds its keys through an index;
// after every kind of change a lookup still gives the first entry with the
// key, as a walk along the level does.
TEST(ZtDataBaseTest, LookupsOnALargeLevelFollowEveryChange) {
  // The plain walk serves as the reference answer: first match in order, or -1.
  const auto firstByWalk = [](const ZtDataBase& db, const std::string& key) {
    for (int i = 0; i < db.GetCount(); ++i) {
      if (Bytes(db.GetIndexedName(i)) == key) return i;
    }
    return -1;
  };
  struct Change {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*apply)(ZtDataBase&);
  };
  const Change changes[] = {
      {"rename", [](ZtDataBase& db) { db.SetIndexedName(5, "k20"); }},
      {"rename to a duplicate, then set",
       [](ZtDataBase& db) {
         // The last entry becomes a second k1, and the keyed write that follows must still go to
         // the one at index 1.
         db.SetIndexedName(39, "k1");
         db.SetString("k1", "first");
       }},
      {"remove", [](ZtDataBase& db) { db.RemoveIndex(0); }},
      {"remove by key", [](ZtDataBase& db) { db.Remove("k7"); }},
      {"swap", [](ZtDataBase& db) { db.Swap(2, 30); }},
      {"sort",
       [](ZtDataBase& db) {
         db.SetIndexedName(0, "z");
         db.Sort();
       }},
      {"clear and refill",
       [](ZtDataBase& db) {
         db.Clear();
         // Refills in reverse, k34 first and k0 last, so a position remembered from before the
         // Clear would be wrong for nearly every key.
         for (int i = 0; i < 35; ++i) db.SetString(("k" + std::to_string(34 - i)).c_str(), "");
       }},
      {"merge",
       [](ZtDataBase& db) {
         ZtDataBase other;
         other.SetString("k3", "merged");
         other.SetString("new", "x");
         db.MergeDB(&other, false);
       }},
      {"assign",
       [](ZtDataBase& db) {
         ZtDataBase other;
         // The remainder makes the second half rewrite the first, so other has 20 entries and db
         // shrinks from 40.
         for (int i = 0; i < 40; ++i) other.SetString(("k" + std::to_string(i % 20)).c_str(), "");
         db = other;
       }},
      {"read", [](ZtDataBase& db) { db.ReadFromString("k9 = a\nk9 = b\nk1 = c\n"); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    ZtDataBase db;
    for (int i = 0; i < 40; ++i) db.SetString(("k" + std::to_string(i)).c_str(), std::to_string(i).c_str());
    change.apply(db);
    db.SetString("added", "1");  // a keyed write after the change
    // The list mixes keys that stay, move, double or vanish. After "remove", for example, k0 must
    // give -1 and k1 must give 0.
    for (const std::string key :
         {"k0", "k1", "k2", "k3", "k5", "k7", "k9", "k20", "k34", "k39", "z", "new", "added", "missing"}) {
      EXPECT_EQ(db.GetIndex(key.c_str()), firstByWalk(db, key)) << key;
    }
    // No change creates "added", so the keyed write must have put it at the end.
    EXPECT_EQ(firstByWalk(db, "added"), db.GetCount() - 1);
  }
}

TEST(ZtDataBaseTest, AnswersToItsClassName) {
  ZtDataBase* db = new ZtDataBase;
  EXPECT_STREQ(db->GetTypeName(), "ZtDataBase");
  EXPECT_EQ(db->Cast("ZtDataBase"), db);
  // Cast accepts the name of the base class too and answers null for an unrelated one.
  EXPECT_EQ(db->Cast("ZtObject"), db);
  EXPECT_EQ(db->Cast("ZtStream"), nullptr);
  db->Delete();
}

}  // namespace ztdatabase_test
