/*
 * Exercises the text layer over an attached stream: words, lines, searching, saved positions and
 * output that wraps at a line length. Input tests hand over a NewSource buffer and check both the
 * text returned and where the next read continues. Output tests keep a pointer to the buffer and
 * compare its whole contents. The last constructor argument settles ownership: with true the
 * caller's reference is handed over, with false the ZtXStream adds its own and the test must still
 * Delete the buffer.
 */
#include "ZtIO/ZtXStream.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "support/ZtStreamTestKit.h"

namespace ztxstream_test {
using zttest::Contents;
using zttest::ErrorCode;
using zttest::NewSource;


// Delivers its bytes one read at a time, then fails every further read.
class FailingStream : public ZtStreamImplemented {
 public:
  explicit FailingStream(std::string bytes) : mBytes(std::move(bytes)) {}
  void Read(void* dst, unsigned long count, unsigned long* got) override {
    // Raises only once the bytes are gone; a request for more than is left first gets a short
    // read.
    if (mPos >= mBytes.size()) ZT_THROW(ZtErr::IOErr);
    const unsigned long n = count < mBytes.size() - mPos ? count : mBytes.size() - mPos;
    std::memcpy(dst, mBytes.data() + mPos, n);
    mPos += n;
    if (got) *got = n;
  }

 private:
  std::string mBytes;
  size_t mPos = 0;
};

TEST(ZtXStreamTest, WordsAreSeparatedByWhiteSpace) {
  ZtXStream xs(NewSource(std::string("  abc\tdef", 9)), true);
  char word[16];
  char delim = 'x';
  xs.ReadWord(word, sizeof word, &delim, false);
  // Leading spaces are skipped, and the separator after the word is used up and reported through
  // delim.
  EXPECT_STREQ(word, "abc");
  EXPECT_EQ(delim, '\t');
  xs.ReadWord(word, sizeof word, &delim, false);
  EXPECT_STREQ(word, "def");
  EXPECT_EQ(delim, 'f');  // the stream ended: the last byte read
  xs.ReadWord(word, sizeof word, &delim, false);
  EXPECT_STREQ(word, "");
  EXPECT_EQ(delim, '\0');

  ZtXStream nul(NewSource(std::string("a\0b", 3)), true);
  nul.ReadWord(word, sizeof word, &delim, false);
  // A 0 byte separates words just as white space does.
  EXPECT_STREQ(word, "a");
  EXPECT_EQ(delim, '\0');
  // With a null buffer the word b is passed over, which leaves the stream at its end.
  nul.ReadWord(nullptr, 4, nullptr, false);  // skipped
  EXPECT_EQ(nul.ReadChar(), -1);
}

TEST(ZtXStreamTest, QuotedWordsKeepTheirQuotesAndDropEscapes) {
  const std::string text = "  \"a b \\\"q\\\" \\\\ z\"rest";
  ZtXStream quoted(NewSource(text), true);
  char word[32];
  char delim = 'x';
  quoted.ReadWord(word, sizeof word, &delim, true);
  // The outer quotes stay, and each backslash goes while the character after it is kept, so an
  // escaped quote does not end the word.
  EXPECT_STREQ(word, "\"a b \"q\" \\ z\"");
  EXPECT_EQ(delim, 'x');  // a closing quote writes no delimiter
  EXPECT_EQ(quoted.ReadChar(), 'r');

  ZtXStream plain(NewSource(text), true);
  plain.ReadWord(word, sizeof word, &delim, false);
  // Without quote handling the quote is an ordinary character and the first space ends the word.
  EXPECT_STREQ(word, "\"a");
  EXPECT_EQ(delim, ' ');

  ZtXStream nul(NewSource(std::string("\"a b\0c\"", 7)), true);
  delim = 'x';
  nul.ReadWord(word, sizeof word, &delim, true);
  // A 0 byte ends even a quoted word, without a closing quote and without touching delim.
  EXPECT_STREQ(word, "\"a b");
  EXPECT_EQ(delim, 'x');
}

TEST(ZtXStreamTest, WordsMustFitTheirBuffer) {
  char word[8];
  // The size includes the terminating 0, so four characters need five bytes; in the next case the
  // two quotes count as well.
  EXPECT_ZT_ERROR(ZtXStream(NewSource("abcd"), true).ReadWord(word, 4, nullptr, false), ZtErr::BufferTooSmall);
  EXPECT_ZT_ERROR(ZtXStream(NewSource("\"ab\""), true).ReadWord(word, 4, nullptr, true), ZtErr::BufferTooSmall);
  // Skipping a word with a null buffer still obeys the size.
  EXPECT_ZT_ERROR(ZtXStream(NewSource("abcd"), true).ReadWord(nullptr, 4, nullptr, false), ZtErr::BufferTooSmall);
  EXPECT_ZT_ERROR(ZtXStream(NewSource("a"), true).ReadWord(word, 0, nullptr, false), ZtErr::BufferTooSmall);
  ZtXStream fits(NewSource("abc d"), true);
  fits.ReadWord(word, 4, nullptr, false);
  EXPECT_STREQ(word, "abc");
}

TEST(ZtXStreamTest, LinesEndAtAnyLineEnd) {
  // CR LF and LF CR count as one line end, but two equal bytes count as two: "\r\r" leaves an
  // empty line between b and c. A 0 byte also ends a line.
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\nc", {"a", "b", "c"}},           {"a\rb", {"a", "b"}},
      {"a\n\rb\r\rc", {"a", "b", "", "c"}},     {"\n\nx\n", {"", "", "x"}},
      {std::string("ab\0cd", 5), {"ab", "cd"}},
  };
  for (const auto& c : cases) {
    ZtXStream xs(NewSource(c.text), true);
    char line[16];
    for (const std::string& expected : c.lines) {
      EXPECT_EQ(xs.ReadLine(line, sizeof line), static_cast<long>(expected.size()));
      EXPECT_EQ(line, expected);
    }
    // -1 means the input is used up, while an empty line gives 0. A line end at the very end of
    // the text starts no further line.
    EXPECT_EQ(xs.ReadLine(line, sizeof line), -1);
    EXPECT_STREQ(line, "");
  }
}

TEST(ZtXStreamTest, LinesMustFitTheirBufferUnlessSkipped) {
  char line[8];
  EXPECT_ZT_ERROR(ZtXStream(NewSource("abc\n"), true).ReadLine(line, 3), ZtErr::BufferTooSmall);
  EXPECT_ZT_ERROR(ZtXStream(NewSource("abc\n"), true).ReadLine(line, 0), ZtErr::BufferTooSmall);
  ZtXStream fits(NewSource("ab\ncd"), true);
  EXPECT_EQ(fits.ReadLine(line, 3), 2);
  EXPECT_STREQ(line, "ab");

  ZtXStream skipped(NewSource("first line\r\nsecond\nlong long line\nlast"), true);
  skipped.ReadLine(nullptr, 100);
  EXPECT_EQ(skipped.ReadLine(line, sizeof line), 6);
  EXPECT_STREQ(line, "second");
  // Four bytes cover the word "long", so the next line read starts at the space after it. A null
  // buffer makes the limit a stopping point and not an error.
  skipped.ReadLine(nullptr, 4);  // stops after four bytes, no error
  char rest[16];
  EXPECT_EQ(skipped.ReadLine(rest, sizeof rest), 10);
  EXPECT_STREQ(rest, " long line");
}

TEST(ZtXStreamTest, ReadErrorsEndALineOrPassOn) {
  ZtXStream xs(new FailingStream("ab"), true);
  char line[8];
  // Once some bytes have arrived, a read error ends the line like the end of the data. The next
  // call has nothing to return and passes the error on.
  EXPECT_EQ(xs.ReadLine(line, sizeof line), 2);
  EXPECT_STREQ(line, "ab");
  EXPECT_ZT_ERROR(xs.ReadLine(line, sizeof line), ZtErr::IOErr);
  EXPECT_ZT_ERROR(xs.ReadWord(line, sizeof line, nullptr, false), ZtErr::IOErr);
  // ReadChar reports the failure as -1, the same answer it gives at the end of the data.
  EXPECT_EQ(xs.ReadChar(), -1);

  // A stream that fails once its bytes are gone (as the decoding filters do)
  // still gives its last line; the failure shows at the next read.
  for (const char* text : {"ab\n", "ab\r"}) {
    ZtXStream last(new FailingStream(text), true);
    EXPECT_EQ(last.ReadLine(line, sizeof line), 2) << text;
    EXPECT_STREQ(line, "ab");
    EXPECT_ZT_ERROR(last.ReadLine(line, sizeof line), ZtErr::IOErr);
  }
  ZtXStream skipped(new FailingStream("ab"), true);
  EXPECT_EQ(skipped.ReadLine(nullptr, 10), 2);
  EXPECT_ZT_ERROR(skipped.ReadLine(nullptr, 10), ZtErr::IOErr);
}

TEST(ZtXStreamTest, WithoutAStreamReadingRaisesAndWritingDoesNothing) {
  ZtXStream xs(nullptr, false);
  char buf[4];
  unsigned long got = 99;
  // With no stream, reading and positioning raise EOFReached, while ReadChar answers -1.
  EXPECT_ZT_ERROR(xs.Read(buf, 1, &got), ZtErr::EOFReached);
  EXPECT_ZT_ERROR(xs.GetPosition(), ZtErr::EOFReached);
  EXPECT_ZT_ERROR(xs.SetPosition(0, kZtSeekFromStart), ZtErr::EOFReached);
  EXPECT_ZT_ERROR(xs.ReadLine(buf, sizeof buf), ZtErr::EOFReached);
  EXPECT_EQ(xs.ReadChar(), -1);
  xs.SetLineLength(4);
  unsigned long written = 99;
  xs.Write("abc", 3, &written);
  // The count is overwritten with 0, so a caller can see that nothing was written.
  EXPECT_EQ(written, 0u);
  xs.WriteString("abcdef");
  xs.Printf("%d", 12);
  xs.WriteStr("x");
  EXPECT_EQ(xs.GetColumn(), 0);
}

TEST(ZtXStreamTest, OutputWrapsBeforeATextThatWouldNotFit) {
  ZtBuffer* out = new ZtBuffer;
  ZtXStream xs(out, false);
  xs.WriteString("abcdefgh");
  EXPECT_EQ(xs.GetColumn(), 0);  // no line length: no tracking
  xs.SetLineLength(10);
  xs.Write("x\nyz", 4, nullptr);
  // The column counts from the last line end, here y and z. The eight characters written before
  // tracking began are not included.
  EXPECT_EQ(xs.GetColumn(), 2);
  xs.Write("abc", 3, nullptr);
  EXPECT_EQ(xs.GetColumn(), 5);
  xs.WriteString("abc");
  EXPECT_EQ(xs.GetColumn(), 8);
  xs.WriteString("abc");
  // 8 + 3 = 11 is over the limit of 10, so a line end goes out first and the column restarts with
  // these three characters.
  EXPECT_EQ(xs.GetColumn(), 3);
  xs.WriteStr("0123456789ab");  // never wrapped
  EXPECT_EQ(xs.GetColumn(), 15);
  xs.Write("\r\n", 2, nullptr);
  xs.Printf("%s", "a text longer than ten");  // wrapped before, written whole
  EXPECT_EQ(xs.GetColumn(), 22);
  // No break comes before the "\r\n" although the column was 15. The 22-character text gets one
  // even at the start of a line, which explains the empty line.
  EXPECT_EQ(Contents(*out), "abcdefghx\nyzabcabc\nabc0123456789ab\r\n\na text longer than ten");
  out->Delete();
}

TEST(ZtXStreamTest, FormattedTextHasNoLengthLimitAndUsesTheCLocale) {
  ZtBuffer* out = new ZtBuffer;
  ZtXStream xs(out, true);
  // Copied into a string because a later setlocale call may overwrite the text it returned.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  xs.Printf("%.2f|", 1.5);
  std::setlocale(LC_ALL, previous.c_str());
  const std::string big(10000, 'x');
  xs.Printf("%s%d", big.c_str(), 7);
  EXPECT_EQ(Contents(*out), "1.50|" + big + "7");
  // Reported last, so the checks above run even where the locale is missing.
  if (!german) ZT_SKIP_WITHOUT_TOOL() << "no German locale installed";
}

TEST(ZtXStreamTest, SavedPositionsFormAStackOfTen) {
  ZtXStream xs(NewSource("0123456789abcdef"), true);
  for (int i = 0; i < 10; ++i) {
    // Each round saves position i and then reads one character, so the stack holds 0 to 9 and the
    // eleventh save finds it full.
    xs.SavePosition();
    EXPECT_GE(xs.ReadChar(), 0);
  }
  EXPECT_ZT_ERROR(xs.SavePosition(), ZtErr::BufferError);
  xs.RestorePosition();
  // The last position saved comes back first. Nine more restores reach position 0 and leave the
  // stack empty.
  EXPECT_EQ(xs.ReadChar(), '9');
  for (int i = 0; i < 9; ++i) xs.RestorePosition();
  EXPECT_EQ(xs.ReadChar(), '0');
  EXPECT_ZT_ERROR(xs.RestorePosition(), ZtErr::BufferError);

  xs.SavePosition();
  xs.Attach(NewSource("xyz"), true);
  // Attaching a new stream empties the stack, since the saved position belonged to the old one.
  EXPECT_ZT_ERROR(xs.RestorePosition(), ZtErr::BufferError);
}

TEST(ZtXStreamTest, SearchStopsAfterTheWord) {
  ZtXStream xs(NewSource("BEGIN_DATA_FORMAT x\nBEGIN_DATA 1 2\nEND_DATA"), true);
  // Whole words are compared: BEGIN_DATA_FORMAT merely starts with the text and is passed over, so
  // the next word read is 1.
  xs.Search("BEGIN_DATA");
  char word[16];
  xs.ReadWord(word, sizeof word, nullptr, false);
  EXPECT_STREQ(word, "1");
  EXPECT_ZT_ERROR(xs.Search("MISSING"), ZtErr::NotFound);
  EXPECT_ZT_ERROR(xs.Search(nullptr), ZtErr::ArgErr);
  // The k is there, but the 150-character word before it stops the search, and that too is
  // reported as NotFound.
  EXPECT_ZT_ERROR(ZtXStream(NewSource(std::string(150, 'w') + " k"), true).Search("k"), ZtErr::NotFound);
}

TEST(ZtXStreamTest, AnswersAsAFilterAndHoldsItsStream) {
  ZtBuffer* buffer = new ZtBuffer;
  {
    ZtXStream xs(buffer, false);
    EXPECT_EQ(buffer->RefCount(), 2);
    EXPECT_STREQ(xs.GetTypeName(), "ZtFilter");
    EXPECT_EQ(xs.GetAttachedStream(), buffer);
  }
  // Back to the test's own reference, so GetAttachedStream did not add one that the caller would
  // have to give up.
  EXPECT_EQ(buffer->RefCount(), 1);
  buffer->Delete();
}

}  // namespace ztxstream_test
