/*
 * Checks the run-length encoder and decoder against hand-written records and then against each
 * other. A record starts with a length byte: 0 to 127 means that many plus one literal bytes
 * follow, 129 to 255 means the next byte is repeated 257 minus that value times, and 128 ends the
 * data. Encoder tests go through EncodeAll; decoder tests use DecodeAll, or Attach, Read and
 * Detach by hand where the state between calls matters.
 */
#include "ZtIO/ZtRunLengthFilter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/ZtStreamTestKit.h"

using namespace std::string_literals;

namespace ztrunlengthfilter_test {
using zttest::DecodeAll;
using zttest::EncodeAll;
using zttest::ErrorCode;
using zttest::NewSource;
using zttest::ToHex;

TEST(RunLengthEncodeTest, KnownEncodings) {
  struct Case {
    std::string bytes;
    std::string records;
  };
  // A run needs three equal bytes: AAA becomes FE 41 (257 - 254 = 3 copies), while AA stays a
  // literal. 130 A's give a full run of 128 (257 - 129) and a literal for the two left over. No
  // end byte is written, so empty input gives empty output.
  const std::vector<Case> cases = {
      {"AAAB",
       "\xFE"
       "A"
       "\x00"
       "B"s},
      {std::string(130, 'A'),
       "\x81"
       "A"
       "\x01"
       "AA"s},
      {"", ""},
      {"A",
       "\x00"
       "A"s},
      {"AA",
       "\x01"
       "AA"},
      {"ABAAAC",
       "\x01"
       "AB"
       "\xFE"
       "A"
       "\x00"
       "C"s},  // the literal before a run goes first
      {"ABCCC",
       "\x01"
       "AB"
       "\xFE"
       "C"},
      {"AABBB",
       "\x01"
       "AA"
       "\xFE"
       "B"},
  };
  for (const Case& c : cases) {
    RunLengthEncode encoder;
    EXPECT_EQ(ToHex(EncodeAll(encoder, c.bytes)), ToHex(c.records)) << c.bytes;
  }
}

TEST(RunLengthEncodeTest, LiteralsAreCutAt128Bytes) {
  std::string bytes;
  // Neighbouring bytes differ, so no run can form and the literal limit alone decides the cut.
  for (int i = 0; i < 130; ++i) bytes += static_cast<char>(i);
  RunLengthEncode encoder;
  const std::string records = EncodeAll(encoder, bytes);
  ASSERT_EQ(records.size(), 1u + 128u + 1u + 2u);
  EXPECT_EQ(static_cast<unsigned char>(records[0]), 127);
  EXPECT_EQ(records.substr(1, 128), bytes.substr(0, 128));
  EXPECT_EQ(static_cast<unsigned char>(records[129]), 1);
}

TEST(RunLengthEncodeTest, NeedsAStream) {
  RunLengthEncode encoder;
  EXPECT_ZT_ERROR(encoder.Write("a", 1, nullptr), ZtErr::PtrInvalid);
  EXPECT_STREQ(encoder.GetTypeName(), "RunLengthEncode");
}

TEST(RunLengthDecodeTest, DecodesRecordsUpToTheEnd) {
  struct Case {
    std::string records;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"\x02"
       "abc"
       "\x80",
       "abc"},
      {"\x02"
       "abc"
       "\x80"
       "\x00"
       "d"s,
       "abc"},  // nothing after the end byte
      {"\xFE"
       "A"
       "\x00"
       "B"s,
       "AAAB"},  // the source may end without one
      {"\x81"
       "z",
       std::string(128, 'z')},
      {"", ""},
  };
  for (const Case& c : cases) {
    RunLengthDecode decoder;
    EXPECT_EQ(DecodeAll(decoder, c.records, 1), c.bytes) << ToHex(c.records);
    RunLengthDecode bulk;
    EXPECT_EQ(DecodeAll(bulk, c.records, 100), c.bytes) << ToHex(c.records);
  }
}

TEST(RunLengthDecodeTest, CutRecordsThrowGeneralErr) {
  // 05 announces six literals but two follow, F0 lacks the byte to repeat, and 00 lacks its one
  // literal. The first is split because "\x05ab" would take a and b as hex digits.
  const std::string cases[] = {
      "\x05"
      "ab",
      "\xF0", "\x00"s};
  for (const std::string& records : cases) {
    RunLengthDecode decoder;
    EXPECT_ZT_ERROR(DecodeAll(decoder, records), ZtErr::GeneralErr) << ToHex(records);
  }
}

TEST(RunLengthDecodeTest, NeedsAStream) {
  RunLengthDecode decoder;
  EXPECT_ZT_ERROR(decoder.Read(nullptr, 1, nullptr), ZtErr::ArgErr);
  decoder.Attach(NewSource("\x00"
                           "a"s),
                 true);
  // The record is still unread here, so the error comes from the lost stream and not from used-up
  // data.
  decoder.Detach();
  EXPECT_ZT_ERROR(decoder.Read(nullptr, 1, nullptr), ZtErr::ArgErr);
}

TEST(RunLengthDecodeTest, DetachInsideARecordStillAsksForAStream) {
  RunLengthDecode decoder;
  decoder.Attach(NewSource("\x03"
                           "abcd"),
                 true);
  char bytes[4];
  unsigned long got = 0;
  decoder.Read(bytes, 1, &got);
  decoder.Detach();
  // Three of the four literals are still due; that leftover count must not hide that the stream is
  // gone.
  EXPECT_ZT_ERROR(decoder.Read(bytes, 1, &got), ZtErr::ArgErr);
}

TEST(RunLengthDecodeTest, ReattachingForgetsTheOldRecord) {
  RunLengthDecode decoder;
  decoder.Attach(NewSource("\xFB"
                           "x"),
                 true);  // six x
  char bytes[8];
  unsigned long got = 0;
  decoder.Read(bytes, 2, &got);
  decoder.Attach(NewSource("\x00"
                           "y"s),
                 true);
  // Four x are still due from the old record. Attach has to drop them, or this read would begin
  // with x.
  decoder.Read(bytes, 8, &got);
  EXPECT_EQ(std::string(bytes, got), "y");
}

TEST(RunLengthCodecTest, RoundTripOfSeededData) {
  // The fixed seed gives the same data on every run, so a failing length can be repeated.
  std::mt19937 random(77);
  for (int length = 0; length < 600; length += 7) {
    std::string bytes(length, '\0');
    // Short alphabets give runs of every length, long ones literals.
    const unsigned alphabet = 1 + length % 5 * 60;
    for (char& c : bytes) c = static_cast<char>('a' + random() % alphabet);
    RunLengthEncode encoder;
    const std::string records = EncodeAll(encoder, bytes);
    RunLengthDecode decoder;
    EXPECT_EQ(DecodeAll(decoder, records, 17), bytes) << length;
  }
}

}  // namespace ztrunlengthfilter_test
