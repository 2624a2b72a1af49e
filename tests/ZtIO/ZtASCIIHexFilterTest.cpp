/*
 * Checks the hexadecimal encoder and decoder with fixed strings, with a sink that runs full, and
 * against Python's binascii in both directions. The encoder writes two digits for each byte,
 * breaks lines after 80 digits and ends with ">" when End is called. The decoder skips white space
 * and stops at ">" or at the end of the source. The two endings differ: after ">" further reads
 * deliver nothing, while after a bare end they throw, until Attach brings a new stream.
 */
#include "ZtIO/ZtASCIIHexFilter.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/ZtStreamTestKit.h"

using namespace std::string_literals;

namespace ztasciihexfilter_test {
using zttest::DecodeAll;
using zttest::EncodeAll;
using zttest::ErrorCode;
using zttest::FromHex;
using zttest::NewSource;
using zttest::ToHex;

// A sink that takes at most `room` more bytes.
class ShortSink : public ZtBuffer {
 public:
  explicit ShortSink(unsigned long room) : mRoom(room) {}
  void Write(const void* src, unsigned long count, unsigned long* written) override {
    // Passes on what fits and reports that smaller count, so a full sink shows as a short write
    // and not as an error.
    const unsigned long n = count < mRoom ? count : mRoom;
    mRoom -= n;
    ZtBuffer::Write(src, n, written);
  }

 private:
  // The bytes still accepted. It cannot drop below zero, since no write takes more than is left.
  unsigned long mRoom;
};

TEST(ASCIIHexEncodeTest, WritesLowerCaseDigitsAndTheEndMarker) {
  ASCIIHexEncode encoder;
  // The length is given because the text starts with a zero byte, where a plain string would end.
  EXPECT_EQ(EncodeAll(encoder, std::string("\x00\xAB\xFF", 3)), "00abff>");
  EXPECT_EQ(EncodeAll(encoder, ""), ">");
}

TEST(ASCIIHexEncodeTest, LinesHoldEightyDigits) {
  ASCIIHexEncode encoder;
  // 81 bytes make 162 digits: two full lines and one pair.
  const std::string text = EncodeAll(encoder, std::string(81, '\x41'));
  const std::string line = ToHex(std::string(40, 'A'));
  EXPECT_EQ(text, line + "\n" + line + "\n41>");
  // The same encoder again, after an output that ended two digits into a line. The column must
  // restart at zero, or the break would come one pair too early.
  EXPECT_EQ(EncodeAll(encoder, std::string(41, '\x41')), line + "\n41>");
}

TEST(ASCIIHexEncodeTest, ShortWriteBelowStopsAndReportsWholeBytes) {
  // The digits are 61 62 63 64. Five characters hold 61, 62 and the 6 of the third byte, which
  // does not count as written.
  ShortSink* sink = new ShortSink(5);  // room for two bytes and half of the third
  ASCIIHexEncode encoder;
  encoder.Attach(sink, false);
  unsigned long written = 0;
  encoder.Write("abcd", 4, &written);
  EXPECT_EQ(written, 2u);
  sink->Delete();
}

TEST(ASCIIHexEncodeTest, NeedsAStream) {
  ASCIIHexEncode encoder;
  EXPECT_ZT_ERROR(encoder.Write("a", 1, nullptr), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(encoder.End(), ZtErr::PtrInvalid);
  // The encoder cannot read at all, so this is a different error from the missing stream.
  EXPECT_ZT_ERROR(encoder.Read(nullptr, 1, nullptr), ZtErr::UndefProc);
  EXPECT_STREQ(encoder.GetTypeName(), "ASCIIHexEncode");
  // Cast takes a class name and gives back the same object when it is of that class or derived
  // from it.
  EXPECT_EQ(encoder.Cast("ZtFilter"), &encoder);
}

TEST(ASCIIHexDecodeTest, DecodesDigitsSkippingWhiteSpace) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  // White space may split a pair, and a zero byte counts as white space. A single digit before ">"
  // is completed with 0, so the last 4 of "4 1 4>" becomes 0x40 and "c" becomes 0xC0.
  const std::vector<Case> cases = {
      {"4 1 4>", "\x41\x40"},
      {">", ""},
      {"\t4\r\n1\f a B\0c>ignored"s, "\x41\xAB\xC0"},
      {"DEADbeef>", "\xDE\xAD\xBE\xEF"},
      {"", ""},
      {"7e", "\x7E"},  // no end marker: ends with what was decoded
  };
  for (const Case& c : cases) {
    ASCIIHexDecode decoder;
    // In steps of one byte the decoder has to carry its state from call to call; with 64 the whole
    // text is done in one go. The results must match.
    EXPECT_EQ(DecodeAll(decoder, c.text, 1), c.bytes) << c.text;
    ASCIIHexDecode bulk;
    EXPECT_EQ(DecodeAll(bulk, c.text, 64), c.bytes) << c.text;
  }
}

TEST(ASCIIHexDecodeTest, DeliversNothingAfterTheEndMarker) {
  ASCIIHexDecode decoder;
  decoder.Attach(NewSource("41>42"), true);
  char bytes[4];
  unsigned long got = 0;
  decoder.Read(bytes, 4, &got);
  EXPECT_EQ(got, 1u);
  // The marker is remembered, so 42 is not decoded and the read gives 0 bytes without an error.
  decoder.Read(bytes, 4, &got);
  EXPECT_EQ(got, 0u);
}

TEST(ASCIIHexDecodeTest, BadDataThrowsEOFReached) {
  // Two kinds of fault share one error: a character that is no digit, and a source that ends after
  // half a pair. The second is a fault only without ">", which would complete the pair.
  const char* cases[] = {"41G", "4", "41 4", "zz>"};
  for (const char* text : cases) {
    ASCIIHexDecode decoder;
    EXPECT_ZT_ERROR(DecodeAll(decoder, text), ZtErr::EOFReached) << text;
  }
}

TEST(ASCIIHexDecodeTest, ReadAfterTheSourceEndedThrows) {
  ASCIIHexDecode decoder;
  decoder.Attach(NewSource("4142"), true);
  char bytes[4];
  unsigned long got = 0;
  // Asking for four bytes runs into the end of the source, but the two decoded ones are still
  // delivered. The error waits for the next read.
  decoder.Read(bytes, 4, &got);
  EXPECT_EQ(got, 2u);
  EXPECT_ZT_ERROR(decoder.Read(bytes, 4, &got), ZtErr::EOFReached);
  // A new stream starts afresh.
  decoder.Attach(NewSource("43>"), true);
  decoder.Read(bytes, 4, &got);
  EXPECT_EQ(std::string(bytes, got), "C");
}

TEST(ASCIIHexDecodeTest, NeedsAStream) {
  ASCIIHexDecode decoder;
  EXPECT_ZT_ERROR(decoder.Read(nullptr, 1, nullptr), ZtErr::PtrInvalid);
  EXPECT_STREQ(decoder.GetTypeName(), "ASCIIHexDecode");
}

// Seeded random byte strings of many lengths.
std::vector<std::string> RandomCases() {
  // A fixed seed repeats the same cases in each run. Lengths up to 199 cross the break at 40 bytes
  // several times.
  std::mt19937 random(20261214);
  std::vector<std::string> cases;
  for (int length = 0; length < 200; ++length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    cases.push_back(bytes);
  }
  // 5000 bytes fill exactly 125 lines of 40.
  cases.push_back(std::string(5000, '\xFF'));
  return cases;
}

TEST(ASCIIHexCodecCheckTest, PythonDecodesOurOutput) {
  const std::vector<std::string> cases = RandomCases();
  std::vector<std::string> texts;
  for (const std::string& bytes : cases) {
    ASCIIHexEncode encoder;
    texts.push_back(EncodeAll(encoder, bytes));
    // Our own line rule: no line longer than 80 digits.
    std::istringstream lines(texts.back());
    // The limit of 81 leaves room for the ">" behind a full last line.
    std::string line;
    while (std::getline(lines, line)) ASSERT_LE(line.size(), 81u);
  }
  const char* script =
      "import sys, binascii\n"
      "for line in open(sys.argv[1]):\n"
      "    text = binascii.unhexlify(line.strip())\n"
      "    assert text.endswith(b\">\")\n"
      "    print(binascii.unhexlify(text[:-1].replace(b\"\\n\", b\"\")).hex())\n";
  const std::vector<std::string> decoded = zttest::PythonPerLine(script, texts);
  // Checked first, because the loop indexes both vectors by the same number.
  ASSERT_EQ(decoded.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(decoded[i], ToHex(cases[i])) << "case " << i;
}

TEST(ASCIIHexCodecCheckTest, WeDecodePythonsOutput) {
  const std::vector<std::string> cases = RandomCases();
  // Upper case for every other case, and blanks between the pairs for every
  // third, as other writers do.
  const char* script =
      "import sys, binascii\n"
      "for i, line in enumerate(open(sys.argv[1])):\n"
      "    text = binascii.hexlify(binascii.unhexlify(line.strip()))\n"
      "    if i % 2: text = text.upper()\n"
      "    if i % 3 == 0: text = b\" \".join(text[j:j + 2] for j in range(0, len(text), 2))\n"
      "    print((text + b\">\").hex())\n";
  const std::vector<std::string> texts = zttest::PythonPerLine(script, cases);
  ASSERT_EQ(texts.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    ASCIIHexDecode decoder;
    // Steps of 7 bytes do not line up with the ends of most cases, so the last step is often a
    // short one.
    EXPECT_EQ(DecodeAll(decoder, FromHex(texts[i]), 7), cases[i]) << "case " << i;
  }
}

}  // namespace ztasciihexfilter_test
