/*
 * Checks the ASCII85 encoder and decoder, first with fixed strings, then against Python's base64
 * module in both directions. Most tests push a whole string through EncodeAll or DecodeAll; those
 * about changing streams or a source that ends early attach streams themselves and call Read,
 * Write and End. Both filters need an attached stream. The encoder gathers four bytes before it
 * writes a group, so End must follow the last Write to put out a partial group and the marker ~>.
 */
#include "ZtIO/ZtASCII85Filter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/ZtStreamTestKit.h"

using namespace std::string_literals;

namespace ztascii85filter_test {
using zttest::DecodeAll;
using zttest::EncodeAll;
using zttest::ErrorCode;
using zttest::FromHex;
using zttest::NewSource;
using zttest::ToHex;

// The message of the error that decoding text throws, "" when none.
std::string DecodeError(const std::string& text, unsigned long* code) {
  ASCII85Decode decoder;
  const ZtError error = zttest::ErrorOf([&] { DecodeAll(decoder, text); });
  *code = error.GetErr();
  // An error number of 0 means that nothing was thrown.
  return error.GetErr() ? error.GetErrName() : std::string();
}

TEST(ASCII85EncodeTest, KnownEncodings) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // Four bytes form one big-endian number written as five base-85 digits, each offset by "!". "Man
  // " is 1298230816, with digits 24, 73, 80, 78, 61, hence 9jqo^. A partial group of n bytes gives
  // n + 1 characters, so the lone "a" becomes @/.
  const std::vector<Case> cases = {
      {std::string(4, '\0'), "z~>"},
      {std::string(1, '\0'), "!!~>"},
      {std::string(3, '\0'), "!!!!~>"},  // a partial group is never "z"
      {std::string(8, '\0'), "zz~>"},
      {"", "~>"},
      {"Man ", "9jqo^~>"},
      {"Man a", "9jqo^@/~>"},
      {"\xFF\xFF\xFF\xFF", "s8W-!~>"},
  };
  for (const Case& c : cases) {
    ASCII85Encode encoder;
    EXPECT_EQ(EncodeAll(encoder, c.bytes), c.text) << ToHex(c.bytes);
  }
}

TEST(ASCII85EncodeTest, BreaksLinesAfterEightyCharacters) {
  ASCII85Encode encoder;
  // 16 groups fill a line of 80; the 17th group starts a new line.
  const std::string text = EncodeAll(encoder, std::string(17 * 4, 'M'));
  // Encoded alone, the group is followed by ~>, which the cut to five characters removes.
  const std::string group = EncodeAll(encoder, "MMMM").substr(0, 5);
  std::string line;
  for (int i = 0; i < 16; ++i) line += group;
  EXPECT_EQ(text, line + "\n" + group + "~>");
  // "z" counts one column.
  const std::string zeros = EncodeAll(encoder, std::string(81 * 4, '\0'));
  EXPECT_EQ(zeros, std::string(80, 'z') + "\nz~>");
}

TEST(ASCII85EncodeTest, GroupsSplitOverWritesAndAttachKeepsPendingBytes) {
  ZtBuffer* first = new ZtBuffer;
  ZtBuffer* second = new ZtBuffer;
  ASCII85Encode encoder;
  encoder.Attach(first, false);
  // Two bytes do not fill a group, so nothing reaches the first buffer before the second is
  // attached. They wait in the encoder and become the start of the group written there.
  encoder.Write("Ma", 2, nullptr);
  encoder.Attach(second, false);
  unsigned long written = 0;
  encoder.Write("n ", 2, &written);
  // The count covers the bytes taken by this call, not the characters produced or the bytes that
  // were waiting.
  EXPECT_EQ(written, 2u);
  encoder.End();
  EXPECT_EQ(zttest::Contents(*first), "");
  EXPECT_EQ(zttest::Contents(*second), "9jqo^~>");
  // Attached with false, the buffers still belong to the test, which has to release them.
  first->Delete();
  second->Delete();
}

TEST(ASCII85EncodeTest, NeedsAStream) {
  ASCII85Encode encoder;
  EXPECT_ZT_ERROR(encoder.Write("a", 1, nullptr), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(encoder.End(), ZtErr::PtrInvalid);
  EXPECT_STREQ(encoder.GetTypeName(), "ASCII85Encode");
}

TEST(ASCII85DecodeTest, KnownDecodings) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  // White space may fall anywhere, even inside a group. Two characters of a partial group give one
  // byte, three give two, and so on.
  const std::vector<Case> cases = {
      {"z~>", std::string(4, '\0')}, {"!!~>", std::string(1, '\0')}, {"~>", ""},
      {"9jqo^~>", "Man "},           {"9j qo\n^@\r/\t~>", "Man a"},  {"s8W-!~>", "\xFF\xFF\xFF\xFF"},
      {"9jqo^~>9jqo^", "Man "},  // nothing after the end marker
  };
  for (const Case& c : cases) {
    ASCII85Decode decoder;
    // Steps of one byte make the decoder keep a group between calls, while 64 is more than any
    // result here. Both must agree.
    EXPECT_EQ(DecodeAll(decoder, c.text, 1), c.bytes) << c.text;
    ASCII85Decode bulk;
    EXPECT_EQ(DecodeAll(bulk, c.text, 64), c.bytes) << c.text;
  }
}

TEST(ASCII85DecodeTest, BadDataGivesTheDecodeMessages) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The digits run from "!" to "u", so "v", 118, is the first character past them. A lone
  // character cannot hold a whole byte, hence the error for "!~>". The s suffix keeps the zero
  // byte in the text.
  const std::vector<Case> cases = {
      {"!~>", "ASCII85Decode: Final partial group contains only 1 char"},
      {"!!z", "ASCII85Decode: z in the middle of a group"},
      {"9jqo~x", "ASCII85Decode: ~ not followed by >"},
      {"9jqo~", "ASCII85Decode: ~ not followed by >"},
      {"9jvo^~>", "ASCII85Decode: Invalid character 118"},
      {"9j\0"s, "ASCII85Decode: Invalid character 0"},
      {"9j\x7F", "ASCII85Decode: Invalid character 127"},
  };
  for (const Case& c : cases) {
    unsigned long code = 0;
    EXPECT_EQ(DecodeError(c.text, &code), c.message) << c.text;
    // The number is the same for all these faults; the message tells them apart.
    EXPECT_EQ(code, ZtErr::DecodeErr) << c.text;
  }
}

TEST(ASCII85DecodeTest, DecodeErrorsCarryNoSourceLocation) {
  ASCII85Decode decoder;
  const ZtError error = zttest::ErrorOf([&] { DecodeAll(decoder, "!!z"); });
  EXPECT_NE(error.GetErr(), 0u);
  EXPECT_STREQ(error.GetFileName(), "");
  EXPECT_EQ(error.GetLine(), 0);
}

TEST(ASCII85DecodeTest, SourceWithoutEndMarker) {
  ASCII85Decode decoder;
  // The source ends without ~>. The decoder completes the partial group as if the marker had come,
  // and reports the end with the next read.
  decoder.Attach(NewSource("9jqo^@/"), true);
  char bytes[8];
  unsigned long got = 0;
  decoder.Read(bytes, 8, &got);
  EXPECT_EQ(std::string(bytes, got), "Man a");  // the partial group completed
  EXPECT_ZT_ERROR(decoder.Read(bytes, 8, &got), ZtErr::EOFReached);

  // Bytes still waiting in the block are lost with the next read.
  decoder.Attach(NewSource("9jqo^"), true);
  decoder.Read(bytes, 1, &got);
  EXPECT_EQ(bytes[0], 'M');
  decoder.Read(bytes, 3, &got);
  EXPECT_EQ(std::string(bytes, got), "an ");
  // The four bytes were used up by reads of 1 and 3 without touching the end of the source. This
  // read meets it and delivers nothing, and the one after throws. Above, the 8-byte read had
  // already met the end, so the next one threw at once.
  decoder.Read(bytes, 1, &got);
  EXPECT_EQ(got, 0u);
  EXPECT_ZT_ERROR(decoder.Read(bytes, 1, &got), ZtErr::EOFReached);
}

TEST(ASCII85DecodeTest, GroupValuesWrapModulo2To32) {
  ASCII85Decode decoder;
  // 85^5 - 1 = 0x108780EC4
  EXPECT_EQ(DecodeAll(decoder, "uuuuu~>"), "\x08\x78\x0E\xC4");
}

TEST(ASCII85DecodeTest, NeedsAStream) {
  ASCII85Decode decoder;
  EXPECT_ZT_ERROR(decoder.Read(nullptr, 1, nullptr), ZtErr::PtrInvalid);
  EXPECT_STREQ(decoder.GetTypeName(), "ASCII85Decode");
}

// Seeded random byte strings of many lengths, some with runs of zero bytes
// so that whole zero groups ("z") and zero partial groups occur.
std::vector<std::string> RandomCases() {
  // The fixed seed gives the same cases in each run, so a case number in a failure can be looked
  // up again.
  std::mt19937 random(1214);
  std::vector<std::string> cases;
  for (int length = 0; length < 240; ++length) {
    std::string bytes(length, '\0');
    const int kind = length % 3;  // 0 random, 1 with zero runs, 2 mostly zero
    for (size_t i = 0; i < bytes.size(); ++i) {
      const unsigned r = random();
      // Kind 1 leaves bytes 4 to 7, 16 to 19 and so on at zero, which are whole groups and so
      // become "z". Kind 2 fills about one byte in seven. Since 3 and 4 share no factor, each kind
      // meets each length of partial group.
      if (kind == 0 || (kind == 1 && (i / 4) % 3 != 1) || (kind == 2 && r % 7 == 0))
        bytes[i] = static_cast<char>(r >> 8);
    }
    cases.push_back(bytes);
  }
  // The zeros give 1024 "z" over several lines; 4099 bytes end in a partial group of three.
  cases.push_back(std::string(4096, '\0'));
  cases.push_back(std::string(4099, '\xFF'));
  return cases;
}

TEST(ASCII85CodecCheckTest, PythonDecodesOurOutputAndEncodesTheSame) {
  const std::vector<std::string> cases = RandomCases();
  std::vector<std::string> texts;
  for (const std::string& bytes : cases) {
    ASCII85Encode encoder;
    texts.push_back(EncodeAll(encoder, bytes));
  }
  // Our output has no start marker; the decoder of the check expects "<~".
  // Python's own encoding, without line breaks, must equal ours.
  const char* script =
      "import sys, base64, binascii\n"
      "for line in open(sys.argv[1]):\n"
      "    text = binascii.unhexlify(line.strip())\n"
      "    data = base64.a85decode(b\"<~\" + text, adobe=True)\n"
      "    again = base64.a85encode(data, adobe=True)[2:]\n"
      "    print(data.hex(), again == text.replace(b\"\\n\", b\"\"))\n";
  const std::vector<std::string> results = zttest::PythonPerLine(script, texts);
  // A script that stopped early returns fewer lines, and the loop would then read past the end of
  // results.
  ASSERT_EQ(results.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(results[i], ToHex(cases[i]) + " True") << "case " << i;
}

TEST(ASCII85CodecCheckTest, WeDecodePythonsOutput) {
  const std::vector<std::string> cases = RandomCases();
  // Wrapped at various widths, so that line breaks fall inside groups.
  const char* script =
      "import sys, base64, binascii\n"
      "for i, line in enumerate(open(sys.argv[1])):\n"
      "    data = binascii.unhexlify(line.strip())\n"
      "    print(base64.a85encode(data, adobe=True, wrapcol=(0 if i % 2 else 7 + i % 70)).hex())\n";
  // Odd cases come on one line, even ones wrapped at 7 to 75 characters.
  const std::vector<std::string> texts = zttest::PythonPerLine(script, cases);
  ASSERT_EQ(texts.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string text = FromHex(texts[i]);
    ASSERT_EQ(text.substr(0, 2), "<~");
    ASCII85Decode decoder;
    // The start marker must go: "<" would be taken as a digit, and its "~" would fail for want of
    // a ">". Steps of 13 bytes end inside the four-byte groups.
    EXPECT_EQ(DecodeAll(decoder, text.substr(2), 13), cases[i]) << "case " << i;
  }
}

}  // namespace ztascii85filter_test
