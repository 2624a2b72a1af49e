/*
 * Exercises an indexed list of named colour primaries, where an entry is a name plus a text of six
 * numbers: an x and y pair each for red, green and blue. Entries come in by direct Set calls, from
 * a parsed database or from a file, and go out through Get as a text or as three colour vectors.
 * The tests pin which input is refused and what the list holds afterwards. The last one runs
 * stored inputs through the fuzz target's own check.
 */
#include "MCLib/ZtPhoshors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFileLocation.h"
#include "fuzz/ZtPhoshorsFuzzCheck.h"
#include "support/ZtTestKit.h"

namespace ztphoshors_test {

class ZtPhoshorsTest : public zttest::QuietTest {};

// Walks the indices from 0 to Count() - 1, so comparing the result with a list checks the number
// of sets and their order at once.
std::vector<std::string> Names(const ZtPhoshors& sets) {
  std::vector<std::string> names;
  for (int i = 0; i < sets.Count(); ++i) {
    ZtString name;
    ZtString text;
    sets.Get(i, name, text);
    names.push_back(name.c_str());
  }
  return names;
}

TEST_F(ZtPhoshorsTest, ReadTakesTheSetsInOrderUpToTheFirstDamagedOne) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"Phophors = \n{\n  A = \"0.64 0.33 0.30 0.60 0.15 0.06\"\n  B = \"0.63 0.34 0.31 0.595 0.155 "
       "0.07\"\n}\n",
       {"A", "B"}},
      // Five numbers end the reading; the set after it is not offered.
      {"Phophors = \n{\n  A = \"0.64 0.33 0.30 0.60 0.15 0.06\"\n  B = \"0.63 0.34 0.31 0.595 0.155\"\n"
       "  C = \"0.64 0.33 0.30 0.60 0.15 0.06\"\n}\n",
       {"A"}},
      {"Phophors = \n{\n  A = \"red green\"\n}\n", {}},
      // The sub-base keeps its spelling: "Phosphors" holds nothing read.
      {"Phosphors = \n{\n  A = \"0.64 0.33 0.30 0.60 0.15 0.06\"\n}\n", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    ZtDataBase db;
    db.ReadFromString(ZtString(c.text));
    ZtPhoshors sets;
    // Seeds an entry so that the cases expecting no names also prove that Read drops earlier sets,
    // even when the database is empty.
    sets.Set(0, ZtString("old"), ZtString("0.6 0.3 0.3 0.6 0.1 0.1"));
    sets.Read(db);
    EXPECT_EQ(Names(sets), c.names) << c.text;
  }
}

TEST_F(ZtPhoshorsTest, GetAndSetOfBadIndicesAndBadTexts) {
  ZtPhoshors sets;
  ZtString name;
  ZtVector r, g, b;
  EXPECT_ZT_ERROR(sets.Get(0, name, r, g, b), ZtErr::IndexError);
  // Set replaces below Count() and appends at exactly Count(). With an empty list, index 1 would
  // leave a gap and is refused.
  EXPECT_ZT_ERROR(sets.Set(1, ZtString("x"), ZtString("0.6 0.3 0.3 0.6 0.1 0.1")), ZtErr::IndexError);
  sets.Set(0, ZtString("x"), ZtString("0.6 0.3 0.3 0.6 0.1 0.1"));
  EXPECT_ZT_ERROR(sets.Get(-1, name, r, g, b), ZtErr::IndexError);
  EXPECT_ZT_ERROR(sets.Get(1, name, r, g, b), ZtErr::IndexError);
  EXPECT_ZT_ERROR(sets.Set(2, ZtString("y"), ZtString("0.6 0.3 0.3 0.6 0.1 0.1")), ZtErr::IndexError);
  EXPECT_ZT_ERROR(sets.Set(0, ZtString("y"), ZtString("0.6 0.3 0.3 0.6 0.1")), ZtErr::FormatErr);
  EXPECT_ZT_ERROR(sets.Set(1, ZtString("y"), ZtString("")), ZtErr::FormatErr);
  EXPECT_ZT_ERROR(sets.Set(1, ZtString("y"), ZtString("0.6 nan 0.3 0.6 0.1 0.1")), ZtErr::FormatErr);
  EXPECT_ZT_ERROR(sets.Set(1, ZtString("y"), ZtString("0.6 0.3 0.3 0.6 0.1 inf")), ZtErr::FormatErr);
  // The refused calls aimed at index 0 and at the append position 1, so a lone "x" shows that a
  // bad text neither overwrites nor appends.
  EXPECT_EQ(Names(sets), std::vector<std::string>{"x"});
  // Replacing and appending.
  sets.Set(0, ZtString("z"), ZtString("0.7 0.3 0.2 0.7 0.15 0.05"));
  sets.Set(1, ZtString("w"), ZtString("0.6 0.3 0.3 0.6 0.1 0.1"));
  EXPECT_EQ(Names(sets), (std::vector<std::string>{"z", "w"}));
}

TEST_F(ZtPhoshorsTest, PrimariesAreYxyAtY100AndWrittenWithThreeDecimals) {
  ZtPhoshors sets;
  sets.Set(0, ZtString("Default"), ZtString("0.614 0.347 0.294 0.601 0.156 0.088"));
  ZtString name;
  ZtVector r, g, b;
  sets.Get(0, name, r, g, b);
  EXPECT_EQ(r.GetType(), ZtSpace::Yxy);
  EXPECT_EQ(r[0], 100);
  EXPECT_DOUBLE_EQ(r[1], 0.614);
  EXPECT_DOUBLE_EQ(r[2], 0.347);
  EXPECT_DOUBLE_EQ(g[1], 0.294);
  EXPECT_DOUBLE_EQ(g[2], 0.601);
  EXPECT_DOUBLE_EQ(b[1], 0.156);
  EXPECT_DOUBLE_EQ(b[2], 0.088);
  ZtString text;
  sets.Get(0, name, text);
  // The spacing is compared too: one space before the first number, two between numbers, none at
  // the end.
  EXPECT_STREQ(text.c_str(), " 0.614  0.347  0.294  0.601  0.156  0.088");
}

TEST_F(ZtPhoshorsTest, AnUnreadableFileGivesItsErrorAndNoSets) {
  zttest::TempFolder folder;
  ZtPhoshors sets;
  sets.Set(0, ZtString("x"), ZtString("0.6 0.3 0.3 0.6 0.1 0.1"));
  const ZtFileSpec missing(ZtString(folder.Path("missing.txt").c_str()));
  EXPECT_NE(zttest::ErrorCode([&] { sets.Read(missing); }), 0u);
  // The entry set before the failed read must be gone as well.
  EXPECT_EQ(sets.Count(), 0);
}

// The fuzz target's seed corpus and findings run here without the fuzzer.
TEST_F(ZtPhoshorsTest, EveryCorpusFileReadsOrRaisesAZtError) {
  // Goes up two levels from the fixtures folder: /r/tests/fixtures gives /r/fuzz/phosphors-corpus.
  const std::filesystem::path corpus =
      std::filesystem::path(ZT_TEST_FIXTURES).parent_path().parent_path() / "fuzz" / "phosphors-corpus";
  // Must stop the test here, because the directory iterator below throws on a missing folder.
  ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    int count = -1;
    EXPECT_TRUE(ztphoshorsfuzz::Check(zttest::ReadFile(entry.path().string()), &count)) << entry.path();
    const std::string name = entry.path().filename().string();
    if (name == "shipped.txt") {
      EXPECT_EQ(count, 4);
    } else if (name == "five-numbers.txt") {
      EXPECT_EQ(count, 1);
    }
    ++files;
  }
  // A lower bound lets new findings join the corpus, while an empty folder still fails.
  EXPECT_GE(files, 4);
}

}  // namespace ztphoshors_test
