// The Flate, LZW and predictor filters. Their data are made here with zlib
// itself and with an LZW encoder and PNG/TIFF row filters written for the
// test from the formats' definitions.

#include "ZtPDF/PDFFilter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "support/ZtPDFFilterTestKit.h"
#include "support/ZtStreamTestKit.h"

using namespace std::string_literals;

namespace pdffilter_test {
using zttest::DecodeAll;
using zttest::EncodeAll;
using zttest::MixedBytes;
using zttest::NewSource;

// zlib's own compression, in its zlib (15), raw (-15) or gzip (31) form.
std::string ZlibCompress(const std::string& bytes, int windowBits) {
  // Zeroing the struct leaves zlib's allocator fields null, which makes it use its default ones.
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the largest size the output can have, so a single deflate call with
  // Z_FINISH is enough and must return Z_STREAM_END.
  std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
  // zlib declares next_in without const but does not write through it, so the cast is harmless.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string ZlibUncompress(const std::string& bytes, size_t expected) {
  // The spare 16 bytes let output slightly longer than expected come through, so the caller's
  // comparison shows the surplus. Anything longer still makes uncompress fail.
  std::string out(expected + 16, '\0');
  uLongf size = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                       static_cast<uLong>(bytes.size())),
            Z_OK);
  out.resize(size);
  return out;
}

// ---------------------------------------------------------------------------
// Flate

TEST(FlateDecodeTest, DecodesZlibDataWhateverTheReadSize) {
  // The read sizes run from a single byte up to more than the whole data, so the decoder must keep
  // its place between calls and also stop at the end within one.
  const std::string data = MixedBytes(300000, 1);
  const std::string compressed = ZlibCompress(data, 15);
  for (unsigned long block : {1ul, 1000ul, 65536ul, 1000000ul}) {
    FlateDecode decoder;
    EXPECT_EQ(DecodeAll(decoder, compressed, block), data) << block;
  }
}

// Data after the checksum, even a few thousand bytes, must neither be decoded nor raise an error.
TEST(FlateDecodeTest, BytesAfterTheCompressedDataAreIgnored) {
  const std::string data = MixedBytes(5000, 2);
  FlateDecode decoder;
  EXPECT_EQ(DecodeAll(decoder, ZlibCompress(data, 15) + "\r\nendstream garbage" + std::string(3000, 'x')), data);
}

// Only the zlib form is accepted. Raw data lack its header and gzip data have another one.
TEST(FlateDecodeTest, RawGzipAndCorruptDataRaiseGeneralErr) {
  const std::string data = MixedBytes(20000, 3);
  std::string corrupt = ZlibCompress(data, 15);
  // XOR with a nonzero value is certain to change the byte, whatever it was.
  corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
  corrupt[corrupt.size() / 2 + 1] = static_cast<char>(corrupt[corrupt.size() / 2 + 1] ^ 0x33);
  std::string badCheck = ZlibCompress(data, 15);
  // The last byte belongs to the Adler-32 checksum, so here all the data decode properly and the
  // error can come only at the very end.
  badCheck.back() = static_cast<char>(badCheck.back() ^ 1);
  for (const std::string& bad : {ZlibCompress(data, -15), ZlibCompress(data, 31), corrupt, badCheck}) {
    FlateDecode decoder;
    // One read of 1 << 20 bytes is larger than the 20000 byte data, so it has to run through to
    // the checksum.
    EXPECT_ZT_ERROR(DecodeAll(decoder, bad, 1 << 20), ZtErr::GeneralErr);
  }
}

// Unlike corrupt data, data that simply stop raise nothing. The reader gets a correct beginning,
// neither empty nor complete.
TEST(FlateDecodeTest, TruncatedDataDeliverWhatCameShort) {
  const std::string data = MixedBytes(50000, 4);
  const std::string compressed = ZlibCompress(data, 15);
  FlateDecode decoder;
  const std::string decoded = DecodeAll(decoder, compressed.substr(0, compressed.size() / 2), 4096);
  EXPECT_GT(decoded.size(), 0u);
  EXPECT_LT(decoded.size(), data.size());
  EXPECT_EQ(decoded, data.substr(0, decoded.size()));
}

TEST(FlateDecodeTest, InlineDataAreReadNoFurtherThanNeeded) {
  const std::string data = MixedBytes(3000, 5);
  const std::string compressed = ZlibCompress(data, 15);
  // The spaces after the data give the decoder something to read ahead into. Without the inline
  // setting it does so, and the position passes the end of the compressed data.
  for (bool inlineData : {false, true}) {
    ZtBuffer* source = NewSource(compressed + std::string(5000, ' ') + "EI Q");
    FlateDecode decoder;
    decoder.SetInlineData(inlineData);
    decoder.Attach(source, false);
    std::string out(data.size(), '\0');
    unsigned long got = 0;
    decoder.Read(out.data(), static_cast<unsigned long>(out.size()), &got);
    EXPECT_EQ(out.substr(0, got), data);
    if (inlineData) {
      // This is an upper bound and not an equality: a read of exactly the decoded size can be
      // satisfied before the trailing checksum is taken from the source.
      EXPECT_LE(source->GetPosition(), static_cast<long>(compressed.size()));
    } else {
      EXPECT_GT(source->GetPosition(), static_cast<long>(compressed.size()));
    }
    decoder.Detach();
    source->Delete();
  }
}

TEST(FlateDecodeTest, ReadingWithoutAStreamRaisesArgErr) {
  FlateDecode decoder;
  char byte = 0;
  EXPECT_ZT_ERROR(decoder.Read(&byte, 1, nullptr), ZtErr::ArgErr);
}

// The output is decoded by zlib itself, so a mistake shared by the encoder and the decoder here
// could not hide.
TEST(FlateEncodeTest, WritesZlibDataAtLevelOneThatZlibDecodes) {
  const std::string data = MixedBytes(200000, 6);
  FlateEncode encoder;
  const std::string compressed = EncodeAll(encoder, data);
  ASSERT_GE(compressed.size(), 2u);
  // CMF 0x78 (deflate, 32 KiB window), FLG 0x01: the fastest level.
  EXPECT_EQ(compressed.substr(0, 2), "\x78\x01"s);
  EXPECT_EQ(ZlibUncompress(compressed, data.size()), data);
  EXPECT_LT(compressed.size(), data.size());
}

TEST(FlateEncodeTest, NothingWrittenGivesTheEightByteEmptyStream) {
  FlateEncode encoder;
  // The bytes are the header 78 01, then 03 00 for a final block with nothing in it, then 00 00 00
  // 01, the Adler-32 of no data, which starts at 1. The s suffix keeps the zero bytes in the
  // literal.
  EXPECT_EQ(EncodeAll(encoder, ""), "\x78\x01\x03\x00\x00\x00\x00\x01"s);
}

// Writes of seven bytes make the encoder gather its input over many calls. The second round shows
// that the same object starts a complete new zlib stream, header included, when it is attached
// again.
TEST(FlateEncodeTest, ManySmallWritesAndAReattachedEncoder) {
  const std::string data = MixedBytes(70000, 7);
  FlateEncode encoder;
  for (int round = 0; round < 2; ++round) {
    ZtBuffer* out = new ZtBuffer;
    encoder.Attach(out, true);
    for (size_t i = 0; i < data.size(); i += 7) encoder.Write(data.data() + i, std::min<size_t>(7, data.size() - i), nullptr);
    encoder.End();
    // The contents are read before Detach, because the buffer was handed to the encoder and may be
    // gone afterwards.
    EXPECT_EQ(ZlibUncompress(zttest::Contents(*out), data.size()), data) << round;
    encoder.Detach();
  }
}

// End needs a stream as much as Write does, since even an empty result has bytes to send.
TEST(FlateEncodeTest, WritingWithoutAStreamRaisesArgErr) {
  FlateEncode encoder;
  EXPECT_ZT_ERROR(encoder.Write("x", 1, nullptr), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(encoder.End(), ZtErr::ArgErr);
}

// ---------------------------------------------------------------------------
// LZW

// Codes packed most significant bit first, each with its own width.
std::string PackCodes(const std::vector<std::pair<int, int>>& codes) {
  // Bits gather at the low end of pending and leave from the top, eight at a time. At most 7 wait
  // when a code of up to 12 joins them, so 32 bits are plenty; bits already sent are cut off by
  // the cast to char. Codes 256 and 65 at 9 bits each give 80 10 40.
  std::string bytes;
  uint32_t pending = 0;
  int bits = 0;
  for (const auto& [code, width] : codes) {
    pending = (pending << width) | static_cast<uint32_t>(code);
    bits += width;
    while (bits >= 8) {
      bytes += static_cast<char>(pending >> (bits - 8));
      bits -= 8;
    }
  }
  // The last byte is filled up with zero bits. They number at most 7, too few to be read as
  // another code of 9 bits.
  if (bits > 0) bytes += static_cast<char>(pending << (8 - bits));
  return bytes;
}

// The PDF LZW encoding of data: a clear code first, the table grown without
// further clear codes (full at 4096 entries), the code width following the
// decoder's table one code late (earlyChange 1) or on time (0).
struct LZWEncoding {
  std::string bytes;
  int entries = 0;  // table entries the decoder makes
};

// Ordinary LZW with a map from strings to codes, plus a count of the entries the decoder will have
// made, because that count and not the encoder's own decides the code width.
LZWEncoding EncodeLZW(const std::string& data, int earlyChange, bool endCode) {
  std::map<std::string, int> table;
  for (int b = 0; b < 256; ++b) table[std::string(1, static_cast<char>(b))] = b;
  std::vector<std::pair<int, int>> codes;
  int width = 9;
  // Both counts start at 258, since 256 is the clear code and 257 the end code. The encoder adds
  // an entry with its first code and the decoder only with its second, so the decoder stays one
  // entry behind.
  int decoderNext = 258;
  int encoderNext = 258;
  int emitted = 0;
  auto emit = [&](int code) {
    codes.emplace_back(code, width);
    // The decoder adds an entry for every code after the first.
    if (++emitted >= 2 && decoderNext < 4096) {
      ++decoderNext;
      // With earlyChange 1 the width becomes 10 when decoderNext reaches 511, which is after 254
      // codes. With 0 it does so at 512, one code later. It stops growing at 12.
      if (decoderNext + earlyChange >= (1 << width) && width < 12) ++width;
    }
  };
  // The clear code is added directly and not through emit, so it does not count as the first code
  // or make an entry.
  codes.emplace_back(256, 9);
  std::string current;
  for (char c : data) {
    // Every single byte is in the table from the start, so current is a known string whenever it
    // is emitted, and the lookup there finds its code.
    if (table.count(current + c)) {
      current += c;
      continue;
    }
    emit(table[current]);
    // When the table is full, no more strings are added, but the known ones remain in use to the
    // end of the data.
    if (encoderNext < 4096) table[current + c] = encoderNext++;
    current = std::string(1, c);
  }
  // Empty data leave current empty, and the result is just the clear code with or without an end
  // code.
  if (!current.empty()) emit(table[current]);
  if (endCode) codes.emplace_back(257, width);
  return {PackCodes(codes), decoderNext - 258};
}

TEST(LZWDecodeTest, ClearTwoBytesAndTheEndCode) {
  struct Case {
    std::string name;
    std::vector<std::pair<int, int>> codes;
    std::string decoded;
  };
  // Codes are traced by hand. For 65, 258, 258 the decoder gives A, then meets 258 before that
  // entry exists, takes it as the last string plus its own first byte, AA, and then reads the
  // finished entry: AAAAA in all. In 65, 66, 259 entry 258 is AB, so 259 is the next code and
  // stands for BB, giving ABBB.
  const std::vector<Case> cases = {
      {"with end code", {{256, 9}, {65, 9}, {66, 9}, {257, 9}}, "AB"},
      {"without end code", {{256, 9}, {65, 9}, {66, 9}}, "AB"},
      {"data after the end code", {{256, 9}, {65, 9}, {257, 9}, {66, 9}, {67, 9}}, "A"},
      {"no clear code first", {{65, 9}, {66, 9}, {258, 9}}, "ABAB"},
      {"a code equal to the next code", {{256, 9}, {65, 9}, {258, 9}, {258, 9}}, "AAAAA"},
      {"the next code after a string", {{256, 9}, {65, 9}, {66, 9}, {259, 9}}, "ABBB"},
      // After a clear code, a code above 255 stands for its low byte.
      {"a clear code in the middle", {{256, 9}, {65, 9}, {66, 9}, {256, 9}, {258, 9}}, "AB\x02"},
      {"nothing", {}, ""},
  };
  for (const Case& c : cases) {
    // All codes here are 9 bits wide, as none of the cases makes more than a handful of entries.
    LZWDecode decoder;
    EXPECT_EQ(DecodeAll(decoder, PackCodes(c.codes)), c.decoded) << c.name;
  }
}

TEST(LZWDecodeTest, DecodesWhatTheEncoderWritesForEitherEarlyChange) {
  const std::string data = MixedBytes(60000, 8);
  for (int early : {1, 0}) {
    for (bool endCode : {true, false}) {
      const LZWEncoding encoding = EncodeLZW(data, early, endCode);
      LZWDecode decoder;
      // The setter is called for 0 only, so the round with 1 also proves that 1 is the decoder's
      // default.
      if (early != 1) decoder.SetEarlyChange(early);
      EXPECT_EQ(DecodeAll(decoder, encoding.bytes, 999), data) << early << endCode;
    }
  }
}

TEST(LZWDecodeTest, EarlyChangeZeroReadsNineBitCodesOneCodeLonger) {
  // Mostly distinct byte pairs, so the table grows past 511 entries: the
  // 255th code after the clear code is the first whose width the two
  // settings differ on (10 bits with EarlyChange 1, still 9 with 0).
  std::string data;
  for (int i = 0; i < 300; ++i) {
    data += static_cast<char>(i & 0xFF);
    data += static_cast<char>((i * 7 + 3) & 0xFF);
  }
  const LZWEncoding late = EncodeLZW(data, 0, true);
  const LZWEncoding early = EncodeLZW(data, 1, true);
  // If the two encodings were equal, the data would be too short to reach the change of width and
  // the rest of the test would show nothing.
  EXPECT_NE(late.bytes, early.bytes);
  LZWDecode lateDecoder;
  lateDecoder.SetEarlyChange(0);
  EXPECT_EQ(DecodeAll(lateDecoder, late.bytes), data);
  // Read with the other setting, the width changes one code apart and the
  // data go wrong from there.
  LZWDecode mismatched;
  std::string wrong;
  try {
    // The wrong setting may give wrong bytes or raise a ZtError. In the second case nothing is
    // assigned and wrong stays empty, so the final comparison holds either way.
    wrong = DecodeAll(mismatched, late.bytes);
  } catch (const ZtError&) {
  }
  EXPECT_NE(wrong, data);
}

TEST(LZWDecodeTest, AFullTableKeepsDecodingTwelveBitCodes) {
  std::mt19937 random(9);
  std::string data;
  for (int i = 0; i < 120000; ++i) data += "abcd"[random() % 4];
  const LZWEncoding encoding = EncodeLZW(data, 1, true);
  // 3838 is 4096 - 258, so the table is known to be full and the codes after that point are all 12
  // bits wide with no new entries.
  EXPECT_EQ(encoding.entries, 3838);
  LZWDecode decoder;
  EXPECT_EQ(DecodeAll(decoder, encoding.bytes, 4096), data);
}

TEST(LZWDecodeTest, ChainsThroughUnfilledEntriesRaiseDecodeErr) {
  // 300 lies beyond the next code and decodes as the next code would ("AA");
  // the entry made after the following code (259) extends 300, an entry no
  // code has filled, and code 259 walks into it.
  LZWDecode decoder;
  // Step by step: 65 gives A; 300 gives AA and makes 258; 258 makes 259 as 300 plus A; 259 then
  // leads to 300, which was never filled.
  EXPECT_ZT_ERROR(DecodeAll(decoder, PackCodes({{256, 9}, {65, 9}, {300, 9}, {258, 9}, {259, 9}})), ZtErr::DecodeErr);
  // A code beyond the next code right after one beyond it.
  LZWDecode second;
  // Here 400 has to be built from the string before it, and that is the unfilled 300, so the error
  // comes one code after the first.
  EXPECT_ZT_ERROR(DecodeAll(second, PackCodes({{256, 9}, {65, 9}, {300, 9}, {400, 9}})), ZtErr::DecodeErr);
}

TEST(LZWDecodeTest, AChainThatNeverEndsRaisesDecodeErr) {
  // Entries keep their prefixes across a clear code. Entry 300 is filled
  // before the clear; after it, 259 is made to extend 300 and then 300 to
  // extend 259: a loop that no string stack holds.
  std::vector<std::pair<int, int>> codes = {{256, 9}};
  // The first 65 after a clear code makes no entry, so 44 of them make 43 entries, of which the
  // last is 300.
  for (int i = 0; i < 44; ++i) codes.push_back({65, 9});  // entries 258 to 300
  codes.insert(codes.end(), {{256, 9}, {65, 9}, {300, 9}, {258, 9}});  // 258, then 259 = 300 + 'A'
  // These 39 codes move the next free entry on to 299 without touching 259.
  for (int i = 0; i < 39; ++i) codes.push_back({65, 9});  // entries 260 to 298
  // Code 259 still decodes, because its prefix 300 holds the entry from before the clear. It makes
  // entry 299, and the 65 after it makes 300 anew as 259 plus A. Now 300 leads to 259 and 259 back
  // to 300, so the final 300 never reaches a single byte.
  codes.insert(codes.end(), {{259, 9}, {65, 9}, {300, 9}});  // 300 = 259 + 'A'
  LZWDecode decoder;
  EXPECT_ZT_ERROR(DecodeAll(decoder, PackCodes(codes)), ZtErr::DecodeErr);
}

// The first stream's four codes take 36 bits, so four padding bits are left in its fifth byte.
// They must be dropped at the switch, or the second stream's codes would be read four bits out of
// place.
TEST(LZWDecodeTest, AReattachedDecoderReadsTheNewStreamAndReleasesTheOld) {
  ZtBuffer* first = NewSource(PackCodes({{256, 9}, {65, 9}, {66, 9}, {67, 9}}));
  ZtBuffer* second = NewSource(PackCodes({{68, 9}, {69, 9}}));
  LZWDecode decoder;
  decoder.Attach(first, false);
  char bytes[8] = {};
  unsigned long got = 0;
  decoder.Read(bytes, 3, &got);
  EXPECT_EQ(std::string(bytes, got), "ABC");
  decoder.Detach();
  // The buffer was attached with false, so after Detach just the test's own reference may remain.
  EXPECT_EQ(first->RefCount(), 1);
  // The tables are kept: the codes go on where the first stream ended.
  decoder.Attach(second, false);
  decoder.Read(bytes, 8, &got);
  EXPECT_EQ(std::string(bytes, got), "DE");
  decoder.Detach();
  EXPECT_EQ(second->RefCount(), 1);
  first->Delete();
  second->Delete();
}

TEST(LZWDecodeTest, ReadingWithoutAStreamRaisesArgErr) {
  LZWDecode decoder;
  char byte = 0;
  EXPECT_ZT_ERROR(decoder.Read(&byte, 1, nullptr), ZtErr::ArgErr);
}

// ---------------------------------------------------------------------------
// Predictors

int Paeth(int a, int b, int c) {
  // Works in int because p can lie outside a byte, anywhere from -255 to 510. The order of the
  // comparisons settles ties: a before b, b before c.
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// The PNG filter of one row (tag 0 to 4), from the PNG definition.
std::string FilterPNGRow(const std::string& row, const std::string& above, int tag, int bpp) {
  // The tag byte comes first, then each byte less its prediction, modulo 256: 0x10 with a
  // prediction of 0x20 becomes 0xF0. The row above must be at least as long as this one, and all
  // zeros for the first row.
  std::string out(1, static_cast<char>(tag));
  for (size_t i = 0; i < row.size(); ++i) {
    const int x = static_cast<unsigned char>(row[i]);
    // The byte to the left is the one bpp bytes back, so it belongs to the same component of the
    // pixel before; within the first pixel it counts as 0.
    const int a = i >= static_cast<size_t>(bpp) ? static_cast<unsigned char>(row[i - bpp]) : 0;
    const int b = static_cast<unsigned char>(above[i]);
    const int c = i >= static_cast<size_t>(bpp) ? static_cast<unsigned char>(above[i - bpp]) : 0;
    // The average is taken from the full int sum, so 255 and 255 give 255; a sum cut to eight bits
    // would give 127.
    const int predicted = tag == 1 ? a : tag == 2 ? b : tag == 3 ? (a + b) / 2 : tag == 4 ? Paeth(a, b, c) : 0;
    out += static_cast<char>((x - predicted) & 0xFF);
  }
  return out;
}

TEST(PredictorDecodeTest, RowAndPixelLengths) {
  struct Case {
    int colors, columns, bits, row, pixel;
  };
  // Bits are rounded up to whole bytes: 5 columns of 3 colours at 2 bits are 30 bits, so 4 bytes a
  // row. A pixel of that image has 6 bits and still counts as 1 byte, the least distance the
  // filters can look back.
  for (const Case& c : std::vector<Case>{{3, 2, 8, 6, 3}, {1, 10, 1, 2, 1}, {1, 1, 16, 2, 2}, {4, 3, 16, 24, 8},
                                         {3, 5, 2, 4, 1}, {1, 7, 4, 4, 1}}) {
    PredictorDecode decoder(12, c.colors, c.columns, c.bits);
    EXPECT_EQ(decoder.GetRowLength(), c.row) << c.colors << " " << c.columns << " " << c.bits;
    EXPECT_EQ(decoder.GetPixelLength(), c.pixel) << c.colors << " " << c.columns << " " << c.bits;
  }
}

TEST(PredictorDecodeTest, EveryPNGTagDecodesItsRows) {
  struct Shape {
    int colors, columns, bits;
  };
  std::mt19937 random(10);
  for (const Shape& shape : std::vector<Shape>{{3, 2, 8}, {1, 10, 1}, {3, 17, 8}, {4, 9, 16}, {1, 33, 4}}) {
    // This decoder is never read from. It only supplies the row and pixel lengths the test needs
    // to build its input.
    PredictorDecode probe(10, shape.colors, shape.columns, shape.bits);
    const int rowLength = probe.GetRowLength();
    const int bpp = probe.GetPixelLength();
    std::string raw;
    std::string encoded;
    std::string above(static_cast<size_t>(rowLength), '\0');
    for (int row = 0; row < 15; ++row) {
      std::string bytes;
      for (int i = 0; i < rowLength; ++i) bytes += static_cast<char>(row % 3 == 0 ? random() : i * 5 + row);
      // Tags go round in fives and random rows come every third, so in 15 rows each tag meets one
      // random row and two regular ones.
      encoded += FilterPNGRow(bytes, above, row % 5, bpp);
      raw += bytes;
      above = bytes;
    }
    PredictorDecode decoder(15, shape.colors, shape.columns, shape.bits);
    // The decoder is made with 15 while the rows carry all five tags, so the tag of each row
    // decides its filter. Reads of 5 bytes stop inside most of these rows.
    EXPECT_EQ(DecodeAll(decoder, encoded, 5), raw) << shape.colors << " " << shape.columns << " " << shape.bits;
  }
}

TEST(PredictorDecodeTest, AShortLastPNGRowIsDeliveredShort) {
  // Colors 3, 8 bits, 2 columns: rows of one tag byte and six data bytes.
  const std::string first = "\x10\x20\x30\x40\x50\x60"s;
  std::string encoded = FilterPNGRow(first, std::string(6, '\0'), 1, 3);
  // The last row has a tag and four data bytes, filtered Up.
  encoded += FilterPNGRow("\x11\x22\x33\x44"s, first.substr(0, 4), 2, 3);
  // The input is 7 + 5 bytes, where a second full row would need 7. The Up filter turned 11 22 33
  // 44 into 01 02 03 04, so the four bytes come out right only if the first row is kept as the row
  // above.
  PredictorDecode decoder(10, 3, 2, 8);
  EXPECT_EQ(DecodeAll(decoder, encoded), first + "\x11\x22\x33\x44"s);
}

// The row is complete with its four data bytes, so the tag 5 is the sole reason for the error.
TEST(PredictorDecodeTest, APNGTagAboveFourIsAnInvalidPredictor) {
  PredictorDecode decoder(10, 1, 4, 8);
  const ZtError error = zttest::ErrorOf([&] { DecodeAll(decoder, "\x05\x01\x02\x03\x04"s); });
  EXPECT_EQ(error.GetErr(), ZtErr::ArgErr);
  EXPECT_STREQ(error.GetErrName(), "Invalid PNG predictor");
}

TEST(PredictorDecodeTest, TIFFPredictorAddsTheSamplePixelBefore) {
  struct Case {
    std::string name;
    int colors, columns, bits;
    std::string encoded, decoded;
  };
  // Each sample is added to the one of the same colour a pixel earlier. In the first case 01 02 on
  // top of 10 20 gives 11 22, and then FF 01 gives 10 23, as FF + 11 wraps. 16 bit samples have
  // the high byte first, so 00FF + 0001 is 0100.
  const std::vector<Case> cases = {
      {"8 bits, 2 colours", 2, 3, 8, "\x10\x20\x01\x02\xFF\x01"s, "\x10\x20\x11\x22\x10\x23"s},
      {"16 bits carries into the high byte", 1, 2, 16, "\x00\xFF\x00\x01"s, "\x00\xFF\x01\x00"s},
      {"16 bits wraps modulo 65536", 1, 2, 16, "\xFF\xFF\x00\x02"s, "\xFF\xFF\x00\x01"s},
      {"16 bits, 3 colours", 3, 2, 16, "\x00\x01\x00\x02\x00\x03\x00\x10\x01\x00\xFF\xFF"s,
       "\x00\x01\x00\x02\x00\x03\x00\x11\x01\x02\x00\x02"s},
      {"two rows start afresh", 1, 2, 8, "\x05\x01\x07\x01"s, "\x05\x06\x07\x08"s},
  };
  for (const Case& c : cases) {
    PredictorDecode decoder(2, c.colors, c.columns, c.bits);
    // Reads of 3 bytes split the 16 bit samples between calls. The comparison is made in hex so
    // that a mismatch can be read.
    EXPECT_EQ(zttest::ToHex(DecodeAll(decoder, c.encoded, 3)), zttest::ToHex(c.decoded)) << c.name;
  }
}

// The constructor accepts these sizes, and the error comes only when a row is decoded. 64 bytes
// hold at least one full row even at 32 bits, where a row of 8 columns takes 32 bytes.
TEST(PredictorDecodeTest, TIFFPredictorOfOtherComponentSizesIsUndefined) {
  for (int bits : {1, 2, 4, 32}) {
    PredictorDecode decoder(2, 1, 8, bits);
    EXPECT_ZT_ERROR(DecodeAll(decoder, std::string(64, '\x01')), ZtErr::UndefProc) << bits;
  }
}

// Neither a tag byte is removed nor a sample added. Rows are 21 bytes, so 1000 bytes end in a
// partial row of 13, which must come through as well.
TEST(PredictorDecodeTest, OtherPredictorValuesPassRowsUnchanged) {
  const std::string data = MixedBytes(1000, 11);
  for (int predictor : {1, 0, -3, 3, 9}) {
    PredictorDecode decoder(predictor, 3, 7, 8);
    EXPECT_EQ(DecodeAll(decoder, data, 13), data) << predictor;
  }
}

TEST(PredictorDecodeTest, ImpossibleRowsRaiseArgErrAtSetUp) {
  struct Case {
    int colors, columns, bits;
  };
  // Zero and negative values are refused, and so are rows whose length in bits overflows an int.
  // INT_MAX columns of 8 bits would be INT_MAX bytes, which fits, but their bits do not; INT_MAX /
  // 8 columns make 2147483640 bits and pass.
  for (const Case& c : std::vector<Case>{{0, 1, 8},
                                         {1, 0, 8},
                                         {1, 1, 0},
                                         {-1, 4, 8},
                                         {1, -4, 8},
                                         {1, 4, -8},
                                         {32, INT_MAX / 8, 16},
                                         {INT_MAX, 1, 16},
                                         {1, INT_MAX, 8}}) {
    // The constructor itself raises the error, so no decoder with an impossible row length can
    // come into being.
    EXPECT_ZT_ERROR(PredictorDecode(12, c.colors, c.columns, c.bits), ZtErr::ArgErr)
        << c.colors << " " << c.columns << " " << c.bits;
  }
  // The largest row an int holds is fine.
  EXPECT_EQ(PredictorDecode(12, 1, INT_MAX / 8, 8).GetRowLength(), INT_MAX / 8);
}

TEST(PredictorDecodeTest, ReadingWithoutAStreamRaisesArgErr) {
  PredictorDecode decoder(12, 1, 4, 8);
  char byte = 0;
  EXPECT_ZT_ERROR(decoder.Read(&byte, 1, nullptr), ZtErr::ArgErr);
}

// The rows are filtered first and compressed afterwards, so reading goes the other way round: the
// predictor takes its rows from the Flate decoder, which takes its data from the buffer. Each owns
// the stream below it.
TEST(PredictorDecodeTest, DecodesBeneathFlateAsAPDFChainDoes) {
  const int columns = 50;
  std::string raw;
  std::string encoded;
  std::string above(columns * 3, '\0');
  for (int row = 0; row < 40; ++row) {
    std::string bytes;
    for (int i = 0; i < columns * 3; ++i) bytes += static_cast<char>(i + row * 3);
    encoded += FilterPNGRow(bytes, above, 4, 3);
    raw += bytes;
    above = bytes;
  }
  FlateDecode* flate = new FlateDecode;
  flate->Attach(NewSource(ZlibCompress(encoded, 15)), true);
  PredictorDecode decoder(15, 3, columns, 8);
  decoder.Attach(flate, true);
  // Ten bytes more than the 40 * 150 = 6000 are asked for, so surplus output would show in got.
  std::string out(raw.size() + 10, '\0');
  unsigned long got = 0;
  decoder.Read(out.data(), static_cast<unsigned long>(out.size()), &got);
  EXPECT_EQ(out.substr(0, got), raw);
}

TEST(PaethPredictorTest, NearestOfLeftAboveAndUpperLeftTiesInThatOrder) {
  struct Case {
    int a, b, c, expected;
  };
  // For 5, 9, 7 the estimate is 5 + 9 - 7 = 7, which equals the upper left value, so 7 wins. For
  // 3, 5, 1 it is 7, at distances 4, 2 and 6, so the value above wins.
  for (const Case& c : std::vector<Case>{{10, 20, 10, 20},
                                         {20, 10, 10, 20},
                                         {10, 10, 10, 10},
                                         {5, 9, 7, 7},
                                         {0, 255, 0, 255},
                                         {100, 100, 0, 100},
                                         {3, 5, 4, 4},
                                         {3, 5, 1, 5},
                                         {255, 0, 128, 128}}) {
    EXPECT_EQ(PaethPredictor(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
    // The same values also go through the test's own Paeth, which FilterPNGRow relies on, so an
    // error in that helper would show here too.
    EXPECT_EQ(PaethPredictor(c.a, c.b, c.c), Paeth(c.a, c.b, c.c));
  }
}

}  // namespace pdffilter_test
