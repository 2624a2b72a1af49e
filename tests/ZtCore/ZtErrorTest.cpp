/*
 * Checks what a ZtError records, how it words itself and when it reaches the debug log.
 * Constructing one with a code trims the name and path, logs a line and updates the record behind
 * ZtLastError, except for no error and cancel; Set, copies and assignments do none of this. The
 * tests therefore watch two shared places, the captured log and the last-error record, beside the
 * object itself.
 */
#include "ZtCore/ZtError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtCore/ZtDebug.h"
#include "support/ZtTestKit.h"

namespace zterror_test {

class ZtErrorTest : public ::testing::Test {
 protected:
  // The record outlives each test, so it is cleared first; the tests that expect code 0 in it
  // depend on that. Assigning a default error logs nothing.
  void SetUp() override { ZtLastError() = ZtError(); }

  std::vector<std::string> Captured() const { return mCapture.Lines(); }

 private:
  zttest::DebugCapture mCapture;  // debug output of the test's lifetime
};

TEST_F(ZtErrorTest, FormatErrorIsLoggedAndRecorded) {
  // Both texts are trimmed: "ZtFormatErr" becomes "FormatErr", and the path is cut to "ZtData" and
  // then loses its prefix to become "Data".
  ZtError e(19, "ZtFormatErr", "/src/Source/ZtData", 141);
  EXPECT_EQ(e.GetErr(), 19u);
  EXPECT_STREQ(e.GetErrName(), "FormatErr");
  EXPECT_STREQ(e.GetFileName(), "Data");
  EXPECT_STREQ(e.what(), "Error=19 (FormatErr, 141)");
  // Asserted, not just expected, because the next line indexes the first entry.
  ASSERT_EQ(Captured().size(), 1u);
  EXPECT_EQ(Captured()[0], "Error: 19 \"FormatErr\", file \"Data\", line 141\n");
  EXPECT_EQ(ZtLastError().GetErr(), 19u);
  EXPECT_STREQ(ZtLastError().GetErrName(), "FormatErr");
  EXPECT_EQ(ZtLastError().GetLine(), 141);
}

TEST_F(ZtErrorTest, CancelAndNoErrorAreNotLogged) {
  ZtError cancel(56, "ZtCancel", "file.cpp", 12);
  ZtError none(0, nullptr, nullptr, 0);
  EXPECT_TRUE(Captured().empty());
  // Still the cleared record from SetUp, so a cancel does not replace the last real error either.
  EXPECT_EQ(ZtLastError().GetErr(), 0u);
}

// A name as passed to the constructor, and what GetErrName must give back for it.
struct PrefixCase {
  const char* name;
  const char* kept;
};

TEST_F(ZtErrorTest, PrefixIsDroppedOnlyBeforeAConsonant) {
  // The prefix matches in any letter case and stays when a vowel follows, as in "zTUndef".
  // Whatever is not a vowel lets it go, digits and underscores included: "ZT9" gives "9" and
  // "zt_x" gives "_x".
  const PrefixCase cases[] = {
      {"ZtFormatErr", "FormatErr"},
      {"ZtIndexError", "ZtIndexError"},
      {"ZtArgErr", "ZtArgErr"},
      {"ZtOutOfRange", "ZtOutOfRange"},
      {"zTUndef", "zTUndef"},
      {"ZT9", "9"},
      {"Zt", ""},
      {"zt_x", "_x"},
      {"Z", "Z"},
      {"Xtabc", "Xtabc"},
  };
  for (const PrefixCase& c : cases) {
    ZtError e(3, c.name, nullptr, 0);
    EXPECT_STREQ(e.GetErrName(), c.kept) << c.name;
  }
}

TEST_F(ZtErrorTest, FileKeepsBaseName) {
  EXPECT_STREQ(ZtError(3, "x", "a/b/", 1).GetFileName(), "");
  EXPECT_STREQ(ZtError(3, "x", "plain.cpp", 1).GetFileName(), "plain.cpp");
  // A backslash separates folders too, and the prefix rule applies to what remains: "ZtList" gives
  // "List".
  EXPECT_STREQ(ZtError(3, "x", "c:\\dir\\ZtList", 1).GetFileName(), "List");
}

TEST_F(ZtErrorTest, WhatTexts) {
  EXPECT_STREQ(ZtError().what(), "No Error");
  EXPECT_STREQ(ZtError(5, "", nullptr, 3).what(), "Error=5");
  // A line of 0 is left out of the parentheses, where a real one would follow the name after a
  // comma.
  EXPECT_STREQ(ZtError(5, "ZtBufferError", nullptr, 0).what(), "Error=5 (BufferError)");
  EXPECT_STREQ(ZtError(5, nullptr, nullptr, 0).what(), "Error=5 (Unknown)");
  EXPECT_STREQ(ZtError(72, "A message that stands alone", nullptr, 9).what(), "A message that stands alone");
}

TEST_F(ZtErrorTest, EachErrorOwnsItsText) {
  ZtError a(7, "ZtIndexError", "f", 1);
  ZtError b(3, "ZtArgErr", "f", 2);
  // The pointer is held across b.what() on purpose: a text buffer shared between errors would now
  // hold b's text.
  const char* textA = a.what();
  b.what();
  EXPECT_STREQ(textA, "Error=7 (ZtIndexError, 1)");
  ZtError copy = a;
  EXPECT_STREQ(copy.what(), "Error=7 (ZtIndexError, 1)");
}

TEST_F(ZtErrorTest, SetWithNullTexts) {
  ZtError e;
  e.Set(3, nullptr, nullptr, 0);
  // Only a real error code turns a null name into "Unknown"; code 0 gives an empty one.
  EXPECT_STREQ(e.GetErrName(), "Unknown");
  e.Set(0, nullptr, nullptr, 0);
  EXPECT_STREQ(e.GetErrName(), "");
  EXPECT_STREQ(e.GetFileName(), "");
}

// Set, copies and assignments take the texts as they are: no prefix or path
// is dropped, nothing is logged and the last-error record stays.
TEST_F(ZtErrorTest, SetAndCopiesTakeTextsAsTheyAreAndLogNothing) {
  ZtError e;
  e.Set(19, "ZtFormatErr", "/src/ZtData", 5);
  EXPECT_STREQ(e.GetErrName(), "ZtFormatErr");
  EXPECT_STREQ(e.GetFileName(), "/src/ZtData");
  ZtError copy(e);
  ZtError assigned;
  assigned = copy;
  EXPECT_STREQ(assigned.GetErrName(), "ZtFormatErr");
  EXPECT_STREQ(assigned.GetFileName(), "/src/ZtData");
  EXPECT_EQ(assigned.GetLine(), 5);
  EXPECT_TRUE(Captured().empty());
  EXPECT_EQ(ZtLastError().GetErr(), 0u);
}

TEST_F(ZtErrorTest, ThrowSysError) {
  {
    const ZtError e = zttest::ErrorOf([] { ZtError::ThrowSysError(-43, ""); });
    EXPECT_EQ(e.GetErr(), 68u);
    EXPECT_STREQ(e.GetErrName(), "System error: -43");
    EXPECT_STREQ(e.GetFileName(), "");
    EXPECT_EQ(e.GetLine(), 0);
  }
  {
    const ZtError e = zttest::ErrorOf([] { ZtError::ThrowSysError(2, "open failed"); });
    // The system's number goes into the name, followed by the caller's text, while the code is 68
    // whatever that number was.
    EXPECT_EQ(e.GetErr(), 68u);
    EXPECT_STREQ(e.GetErrName(), "System error: 2 open failed");
  }
}

TEST_F(ZtErrorTest, RaiseUsesTheCodesName) {
  {
    const ZtError e = zttest::ErrorOf([] { ZT_THROW(ZtErr::IndexError); });
    EXPECT_EQ(e.GetErr(), 7u);
    EXPECT_STREQ(e.GetErrName(), "ZtIndexError");
    EXPECT_STREQ(e.GetFileName(), "ZtErrorTest.cpp");  // a vowel follows the prefix
    EXPECT_GT(e.GetLine(), 0);
  }
  EXPECT_STREQ(ZtErrorName(ZtErr::DirCreationError), "ZtDirCreationError");
  // A code without a name gives null, so callers must check before using the text.
  EXPECT_EQ(ZtErrorName(21), nullptr);
}

// The file an error concerns: named by the raising place or by a caller on
// its way out; the first named stays, copies keep it, the log's text ends
// with it, and Set starts afresh.
TEST_F(ZtErrorTest, TheConcernedFileTravelsWithTheError) {
  const ZtError raised = zttest::ErrorOf([] {
    try {
      ZT_THROW_FILE(ZtErr::FileNotOpen, "FileNotOpen (for reading): /a/b.icc", "/a/b.icc");
    } catch (ZtError& e) {
      // Has no effect, since the raising place already named a file. The error is caught by
      // reference and rethrown with a bare throw, so a change made here would show in the result.
      e.SetConcernedFile("/the/caller's/choice.icc");
      throw;
    }
  });
  EXPECT_EQ(raised.GetErr(), 12u);
  EXPECT_STREQ(raised.GetErrName(), "FileNotOpen (for reading): /a/b.icc");
  EXPECT_STREQ(raised.GetConcernedFile(), "/a/b.icc");
  EXPECT_TRUE(std::string(raised.what()).ends_with(" (file /a/b.icc)")) << raised.what();
  // Counted before more errors are built below, because constructing one can log as well.
  ASSERT_EQ(Captured().size(), 1u);  // logged once, where it was raised

  ZtError named(31, "ICC tag element beyond the end", "f", 78);
  // Kept as a string of its own, since the text behind what() changes once a file is named.
  const std::string before = named.what();
  named.SetConcernedFile("/p/Cut.icc");
  EXPECT_EQ(std::string(named.what()), before + " (file /p/Cut.icc)");
  ZtError copy;
  // Assignment and then copy construction each have to carry the file along.
  copy = named;
  EXPECT_STREQ(ZtError(copy).GetConcernedFile(), "/p/Cut.icc");
  copy.Set(3, "ZtArgErr", "f", 1);
  EXPECT_STREQ(copy.GetConcernedFile(), "");
  // A message error's text is the finished message alone.
  ZtError message(72, "A message", nullptr, 0);
  message.SetConcernedFile("/p/Cut.icc");
  EXPECT_STREQ(message.what(), "A message");
}

}  // namespace zterror_test
