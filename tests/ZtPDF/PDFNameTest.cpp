/*
 * Checks the table that turns name texts into shared pointers, where equal text has to give the
 * same address so that names can be compared by pointer. Names go in through PDFString2Name or
 * through the predefined slots of gNames, and the tests look at the result with PDFStringCount,
 * Peek and a text dump. The table outlives a single test, so a test that expects exact counts or
 * dumps empties it first. A name pointer may be kept across PDFClearNameList only if its entry is
 * permanent.
 */
#include "ZtPDF/PDFName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ZtCore/ZtProcessRecord.h"
#include "ZtIO/ZtBuffer.h"
#include "support/ZtStreamTestKit.h"

namespace pdfname_test {

// Gives up this copy of the core's records: the name table goes with every
// entry, so the next use starts from an empty table.
void EmptyNameTable() {
  ZtReleaseProcessRecords();
  // A failed ASSERT_EQ leaves this helper only, so the calling test still runs on.
  ASSERT_EQ(PDFStringCount(), 0);
}

// Returns the whole dump as one string, so that one comparison covers the header, the running
// indices and the order.
std::string Dump() {
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  PDFDumpStrings(out);
  return zttest::Contents(out);
}

TEST(PDFNameTest, EqualTextsGiveOnePointerAndCaseCounts) {
  char* type = PDFString2Name("Type", false);
  // The flag is no part of the key: asking again with another flag finds the same entry.
  EXPECT_EQ(PDFString2Name("Type", true), type);
  EXPECT_EQ(PDFString2Name(reinterpret_cast<const unsigned char*>("Type"), false), type);
  EXPECT_EQ(PDFString2Name(ZtString("Type"), false), type);
  EXPECT_NE(PDFString2Name("type", false), type);
  EXPECT_STREQ(type, "Type");
  // The empty text is a name like any other.
  char* empty = PDFString2Name("", false);
  EXPECT_STREQ(empty, "");
  EXPECT_EQ(PDFString2Name(ZtString(), false), empty);
}

TEST(PDFNameTest, AStringNameEndsAtItsFirstNulByte) {
  // The explicit length of 5 brings the inner NUL and the "cd" behind it into the string; a plain
  // literal would already end at "Ab".
  const ZtString withNul("Ab\0cd", 5, true);
  EXPECT_EQ(PDFString2Name(withNul, false), PDFString2Name("Ab", false));
}

TEST(PDFNameTest, CountAndDumpListBucketsNewestFirst) {
  EmptyNameTable();
  PDFString2Name("Root", false);
  PDFString2Name("Range", false);
  EXPECT_EQ(PDFStringCount(), 2);
  // Both names start with R and share a bucket, so Range, interned last, is listed before Root.
  EXPECT_EQ(Dump(), "Number of PDF strings: 2\n0: Range\n1: Root\n");
  // Buckets run by the first byte; the running index goes on across them.
  PDFString2Name("A", false);
  PDFString2Name("Zebra", false);
  EXPECT_EQ(Dump(), "Number of PDF strings: 4\n0: A\n1: Range\n2: Root\n3: Zebra\n");
  // Ten new texts, n0 to n9, on top of the four entries make 14.
  for (int i = 0; i < 10; ++i) PDFString2Name(("n" + std::to_string(i)).c_str(), false);
  EXPECT_EQ(PDFStringCount(), 14);
}

TEST(PDFNameTest, ClearingFreesOnlyNamesThatAreNotPermanent) {
  EmptyNameTable();
  char* kept = PDFString2Name("KeptName", true);
  PDFString2Name("Passing", false);
  // The flag is fixed by the first interning.
  PDFString2Name("Passing", true);
  char* type = gNames[PDFN::Type];
  EXPECT_EQ(gNames.Peek(PDFN::Type), type);
  // KeptName, Passing and Type make three; the second interning of Passing added nothing.
  EXPECT_EQ(PDFStringCount(), 3);

  PDFClearNameList();
  EXPECT_EQ(PDFStringCount(), 2);
  EXPECT_EQ(Dump(), "Number of PDF strings: 2\n0: KeptName\n1: Type\n");
  // Clearing empties the slots even for Type, whose entry stays in the table. Peek shows this
  // because it reads a slot without filling it, which gNames[id] would do.
  for (int id = 0; id < PDFN::kCount; ++id) EXPECT_EQ(gNames.Peek(static_cast<PDFN::Id>(id)), nullptr) << id;
  EXPECT_EQ(PDFString2Name("KeptName", false), kept);
  // Using the predefined name again fills its slot with the same pointer.
  EXPECT_EQ(gNames[PDFN::Type], type);
}

TEST(PDFNameTest, ClearingKeepsTheOrderOfThePermanentEntriesOfABucket) {
  EmptyNameTable();
  PDFString2Name("p1", true);
  PDFString2Name("t1", false);
  PDFString2Name("p2", true);
  PDFString2Name("t2", false);
  PDFString2Name("p3", true);
  PDFClearNameList();
  EXPECT_EQ(Dump(), "Number of PDF strings: 3\n0: p3\n1: p2\n2: p1\n");
  // As the newest entry, p4 stands at the front of its bucket, so clearing has to unlink the head
  // and leave p3 first again.
  PDFString2Name("p4", false);
  PDFClearNameList();
  EXPECT_EQ(Dump(), "Number of PDF strings: 3\n0: p3\n1: p2\n2: p1\n");
}

TEST(PDFNameTest, NamesCopyBackIntoABufferCut) {
  char* length = gNames[PDFN::Length];
  char buffer[16];
  // The filler makes a missing terminator visible: a cut to 4 bytes without its NUL would read as
  // "Len" followed by x.
  std::memset(buffer, 'x', sizeof buffer);
  struct Case {
    int size;
    const char* expected;
  };
  // The size counts the terminator, so 4 leaves room for three characters, 1 for none, and 7 just
  // fits the six of "Length".
  for (const Case& c : {Case{4, "Len"}, Case{1, ""}, Case{7, "Length"}, Case{16, "Length"}}) {
    EXPECT_STREQ(PDFName2String(length, buffer, c.size), c.expected) << c.size;
  }
  std::strcpy(buffer, "untouched");
  // For a null name the result does not point into the buffer, so callers have to use the returned
  // pointer.
  EXPECT_STREQ(PDFName2String(nullptr, buffer, 16), "");
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(PDFName2String(length), ZtString("Length"));
  EXPECT_TRUE(PDFName2String(nullptr).isEmpty());
}

TEST(PDFNameTest, PredefinedSlotsHoldTheirTexts) {
  struct Case {
    PDFN::Id id;
    const char* text;
  };
  // The cases favour ids that differ from their text, such as fStar for "f*" or and_ for a word
  // C++ reserves, and pairs that differ in case only.
  const Case cases[] = {
      {PDFN::obj, "obj"},
      {PDFN::DictBegin, "<<"},
      {PDFN::ArrayEnd, "]"},
      {PDFN::f, "f"},
      {PDFN::F, "F"},
      {PDFN::q, "q"},
      {PDFN::Q, "Q"},
      {PDFN::D, "D"},
      {PDFN::fStar, "f*"},
      {PDFN::and_, "and"},
      {PDFN::None_, "None"},
      {PDFN::Zero, "0"},
      {PDFN::Quote, "'"},
      {PDFN::DoubleQuote, "\""},
      {PDFN::Zt_VALUES, "_Zt_VALUES"},
      {PDFN::FFilter, "FFilter"},
      {PDFN::FDecodeParms, "FDecodeParms"},
      {PDFN::NChannel, "NChannel"},
      {PDFN::Zt_DCTQUALITY, "_Zt_DCTQUALITY"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(PDFNameSlots::Text(c.id), c.text);
    EXPECT_EQ(gNames[c.id], PDFString2Name(c.text, false)) << c.text;
  }
  EXPECT_EQ(PDFN::kCount, 274);
  EXPECT_EQ(PDFN::Zt_DCTQUALITY, 273);
  std::set<std::string> texts;
  for (int id = 0; id < PDFN::kCount; ++id) texts.insert(PDFNameSlots::Text(static_cast<PDFN::Id>(id)));
  // The set drops duplicates, so a size of 274 proves that no two ids share a text and therefore a
  // pointer.
  EXPECT_EQ(texts.size(), 274u);
}

TEST(PDFNameTest, InitFillsEverySlotButTheQualityKey) {
  EmptyNameTable();
  PDFInitNames();
  // Ids 0 to 272 are filled, which makes 273 entries; the quality key has id 273 and is left out.
  EXPECT_EQ(PDFStringCount(), 273);
  for (int id = 0; id < PDFN::Zt_DCTQUALITY; ++id)
    EXPECT_NE(gNames.Peek(static_cast<PDFN::Id>(id)), nullptr) << id;
  EXPECT_EQ(gNames.Peek(PDFN::Zt_DCTQUALITY), nullptr);
  // The bare index expression is there for its side effect: the first use interns the text and
  // fills the slot.
  gNames[PDFN::Zt_DCTQUALITY];
  EXPECT_EQ(PDFStringCount(), 274);
}

void* NoMemory(std::size_t) {
  return nullptr;
}

TEST(PDFNameTest, RunningOutOfMemoryIsAnErrorNotASharedName) {
  // Has to be interned before the allocator is swapped, so that the later lookup finds it without
  // allocating.
  char* known = PDFString2Name("KnownBefore", false);
  const int before = PDFStringCount();
  const PDFNameAllocator previous = PDFSetNameAllocator(&NoMemory);
  EXPECT_ZT_ERROR(PDFString2Name("FirstNew", false), ZtErr::MemFullErr);
  EXPECT_ZT_ERROR(PDFString2Name("SecondNew", false), ZtErr::MemFullErr);
  // Names already in the table need no memory.
  EXPECT_EQ(PDFString2Name("KnownBefore", false), known);
  // The allocator is shared state; left in place, the failing one would break the internings below
  // and in later tests.
  PDFSetNameAllocator(previous);
  EXPECT_EQ(PDFStringCount(), before);
  // The lock was given back on the error path.
  char* first = PDFString2Name("FirstNew", false);
  // Two texts that both failed before must now get entries of their own, not one common pointer.
  EXPECT_NE(first, PDFString2Name("SecondNew", false));
  EXPECT_STREQ(first, "FirstNew");
}

// Also run by hand in the thread-sanitizer build (README).
TEST(PDFNameTest, ThreadsInterningTheSameTextsGetTheSamePointers) {
  constexpr int kThreads = 6;
  constexpr int kNames = 300;
  // Sized before the threads start, so each thread writes only to its own element and the test
  // needs no lock for its results.
  std::vector<std::vector<char*>> seen(kThreads);
  std::vector<char*> slots(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen, &slots] {
      for (int i = 0; i < kNames; ++i) {
        // Each thread starts at another place, so that new entries race.
        const int k = (i + t * 50) % kNames;
        seen[t].push_back(PDFString2Name(("Threaded" + std::to_string(k)).c_str(), false));
        (void)PDFStringCount();
      }
      slots[t] = gNames[PDFN::ColorSpace];
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(slots[t], slots[0]);
    for (int i = 0; i < kNames; ++i) {
      // Repeats the formula of the threads to learn which text seen[t][i] belongs to: for t = 2
      // and i = 290, k is 390 % 300 = 90.
      const int k = (i + t * 50) % kNames;
      EXPECT_EQ(seen[t][i], PDFString2Name(("Threaded" + std::to_string(k)).c_str(), false));
    }
  }
  std::set<char*> distinct(seen[0].begin(), seen[0].end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kNames));
}

}  // namespace pdfname_test
