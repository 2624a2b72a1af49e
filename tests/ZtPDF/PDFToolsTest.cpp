// The filter chains of PDF stream dictionaries: the inline abbreviations,
// decoders and encoders by name, chains over a source and in front of a
// destination with their references, and the stream values that use them.

#include "ZtPDF/PDFTools.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtASCII85Filter.h"
#include "ZtIO/ZtASCIIHexFilter.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtRunLengthFilter.h"
#include "ZtPDF/JPXDecode.h"
#include "ZtPDF/PDFFilter.h"
#include "support/ZtPDFFilterTestKit.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtStreamTestKit.h"

namespace pdftools_test {
using zttest::N;
using zttest::Name;

class PDFToolsTest : public zttest::PDFTest {};

// Makes zlib data with the zlib library itself, so decoder tests do not depend on the encoder
// under test. compressBound gives the worst-case size for the buffer; compress then stores the
// real size in the same variable, and the string is cut to it.
std::string Zlib(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size,
                     reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size())),
            Z_OK);
  out.resize(size);
  return out;
}

// A buffer that says when it is freed.
class WatchedBuffer : public ZtBuffer {
 public:
  // Leaves the buffer rewound, so a chain built over it reads from the first byte. The flag is not
  // cleared here; a test that uses it again must reset it first.
  explicit WatchedBuffer(bool* freed, const std::string& bytes = std::string()) : mFreed(freed) {
    Open(kZtReadWriteAccess);
    Write(bytes.data(), bytes.size(), nullptr);
    SetPosition(0, kZtSeekFromStart);
  }
  // Runs when the last reference is released, which lets a test tell a freed buffer from one that
  // merely lost a reference. Objects of this class are made with new for that reason.
  ~WatchedBuffer() override { *mFreed = true; }

 private:
  // Belongs to the test and must outlive the buffer, since the destructor writes through it.
  bool* mFreed;
};

// The names are stored with a solidus, as filter values need to be: a name without one counts as a
// keyword and is not expanded as an abbreviation.
PDFObj NameArray(PDFDoc* doc, std::initializer_list<char*> names) {
  PDFObj array = doc->NewArray(true, 0);
  for (char* name : names) array.ArrayAppend(PDFObj::NewName(name, true));
  return array;
}

// Decodes bytes through the chain of filter and parameters.
std::string DecodeThrough(const std::string& bytes, PDFObj filter, PDFObj parameters) {
  // The new source's only reference goes to the chain, so deleting the top frees the source as
  // well.
  ZtStream* top = PDFTools::BuildDecodingStream(zttest::NewSource(bytes), filter, parameters, false);
  std::string out = zttest::ReadToEnd(*top, 500);
  top->Delete();
  return out;
}

// Encodes bytes through the chain of filter, ending it as stream values do.
std::string EncodeThrough(const std::string& bytes, PDFObj filter, PDFObj dict) {
  auto* out = new ZtBuffer;
  out->Open(kZtReadWriteAccess);
  // The chain takes over one reference. This second one keeps the buffer alive after the top is
  // deleted, so that the result can still be read.
  out->NewRef();
  ZtStream* top = PDFTools::BuildEncodingStream(out, filter, dict);
  top->Write(bytes.data(), bytes.size(), nullptr);
  // Encoders may hold back bytes until they are ended, so this has to come before the contents are
  // read. Without any filter the top is the buffer itself, the cast gives null and there is
  // nothing to end.
  if (auto* filterTop = ZtCastTo<ZtFilter>(top)) filterTop->End();
  top->Delete();
  std::string encoded = zttest::Contents(*out);
  out->Delete();
  return encoded;
}

// Numbers that stand for no type, such as 9 in the gap before 15 or a negative one, give "unknown"
// and not an error.
TEST_F(PDFToolsTest, TypeNames) {
  const std::pair<int, const char*> cases[] = {{0, "null"},   {1, "int"},    {2, "real"},    {3, "bool"},
                                               {4, "name"},   {5, "string"}, {6, "dict"},    {7, "array"},
                                               {8, "stream"}, {15, "ref"},   {9, "unknown"}, {-1, "unknown"}};
  for (const auto& [type, name] : cases) EXPECT_STREQ(PDFTools::GetTypeName(type).c_str(), name) << type;
}

TEST_F(PDFToolsTest, AbbreviatedValuesAreExpandedAndFilterArraysRewrittenInPlace) {
  PDFDoc* doc = NewDoc();
  PDFObj dict = doc->NewDict(true, 0);
  // /Fl in an ordinary dictionary reads as FlateDecode without inline keys;
  // the dictionary keeps its /Fl.
  dict.DictPut(N(PDFN::Filter), PDFObj::NewName(N(PDFN::Fl), true), true);
  EXPECT_TRUE(PDFTools::DictGetInline(dict, N(PDFN::Filter), false).IsName(N(PDFN::FlateDecode)));
  EXPECT_TRUE(dict.DictGet(N(PDFN::Filter)).IsName(N(PDFN::Fl)));
  // A keyword (no solidus) is no abbreviated value.
  dict.DictPut(N(PDFN::ColorSpace), PDFObj::NewName(N(PDFN::RGB), false), true);
  EXPECT_TRUE(PDFTools::DictGetInline(dict, N(PDFN::ColorSpace), false).IsName(N(PDFN::RGB)));
  // "I" as a value is Indexed, not Interpolate.
  dict.DictPut(N(PDFN::ColorSpace), PDFObj::NewName(N(PDFN::I), true), true);
  EXPECT_TRUE(PDFTools::DictGetInline(dict, N(PDFN::ColorSpace), false).IsName(N(PDFN::Indexed)));

  // [/AHx /Fl] becomes [/ASCIIHexDecode /FlateDecode] in the stored array.
  PDFObj filters = NameArray(doc, {N(PDFN::AHx), N(PDFN::Fl)});
  dict.DictPut(N(PDFN::Filter), filters, true);
  // Called for its effect on the dictionary. A single abbreviated name is expanded in the returned
  // value alone, but the elements of an array are replaced in the array that the dictionary holds.
  PDFTools::DictGetInline(dict, N(PDFN::Filter), false);
  const PDFObj stored = dict.DictGet(N(PDFN::Filter));
  EXPECT_TRUE(stored.ArrayGet(0).IsName(N(PDFN::ASCIIHexDecode)));
  EXPECT_TRUE(stored.ArrayGet(1).IsName(N(PDFN::FlateDecode)));
  // The replacement must keep the solidus, or the expanded element would turn from a name into a
  // keyword.
  EXPECT_TRUE(stored.ArrayGet(1).GetSolidus());

  // An element that is no name.
  stored.ArrayAppend(PDFObj::NewInteger(3));
  EXPECT_EQ(zttest::ErrorOf([&] { PDFTools::DictGetInline(dict, N(PDFN::Filter), false); }).GetErrName(),
            std::string("pdfErrExpectedName"));
}

TEST_F(PDFToolsTest, InlineKeysFindTheAbbreviatedEntries) {
  PDFDoc* doc = NewDoc();
  PDFObj dict = doc->NewDict(true, 0);
  dict.DictPut(N(PDFN::W), PDFObj::NewInteger(640), true);
  dict.DictPut(N(PDFN::I), PDFObj::NewBoolean(true), true);
  EXPECT_TRUE(PDFTools::DictGetInline(dict, N(PDFN::Width), true).IsInt(640));
  EXPECT_EQ(PDFTools::DictGetInline(dict, N(PDFN::Width), false).GetType(), kPDFNull);
  EXPECT_TRUE(PDFTools::DictGetInline(dict, N(PDFN::Interpolate), true).IsBoolean(true));
  // A key without an abbreviation is looked up as it is.
  EXPECT_EQ(PDFTools::DictGetInline(dict, N(PDFN::Length), true).GetType(), kPDFNull);
  // The full key wins over the abbreviation.
  dict.DictPut(N(PDFN::Width), PDFObj::NewInteger(10), true);
  EXPECT_TRUE(PDFTools::DictGetInline(dict, N(PDFN::Width), true).IsInt(10));
}

// An entry already stored under CS is replaced there, so the dictionary does not end up with both
// CS and ColorSpace. Lookup prefers the full key, so two entries with different values would hide
// the abbreviated one.
TEST_F(PDFToolsTest, PutInlineUsesTheAbbreviationOnlyWhereItIsAlreadyUsed) {
  PDFDoc* doc = NewDoc();
  PDFObj inlineDict = doc->NewDict(true, 0);
  inlineDict.DictPut(N(PDFN::CS), PDFObj::NewName(N(PDFN::G), true), true);
  PDFTools::DictPutInline(inlineDict, N(PDFN::ColorSpace), PDFObj::NewName(N(PDFN::DeviceRGB), true), true);
  EXPECT_TRUE(inlineDict.DictGet(N(PDFN::CS)).IsName(N(PDFN::DeviceRGB)));
  EXPECT_FALSE(inlineDict.DictKnown(N(PDFN::ColorSpace)));

  PDFObj plain = doc->NewDict(true, 0);
  PDFTools::DictPutInline(plain, N(PDFN::ColorSpace), PDFObj::NewName(N(PDFN::DeviceRGB), true), true);
  EXPECT_TRUE(plain.DictGet(N(PDFN::ColorSpace)).IsName(N(PDFN::DeviceRGB)));
  EXPECT_FALSE(plain.DictKnown(N(PDFN::CS)));
}

// With false as the last argument an unavailable filter gives null; with true it throws an error
// that names the filter. Fl has neither decoder nor encoder here: abbreviations have to be
// expanded before the name gets this far.
TEST_F(PDFToolsTest, DecodersAndEncodersByName) {
  struct Case {
    PDFN::Id name;
    bool decoder;
    bool encoder;
  };
  const Case cases[] = {
      {PDFN::ASCIIHexDecode, true, true}, {PDFN::ASCII85Decode, true, false},
      {PDFN::FlateDecode, true, true},    {PDFN::LZWDecode, true, false},
      {PDFN::DCTDecode, true, true},      {PDFN::RunLengthDecode, true, false},
      {PDFN::JPXDecode, true, true},      {PDFN::CCITTFaxDecode, false, false},
      {PDFN::Crypt, false, false},        {PDFN::Fl, false, false},
  };
  for (const Case& c : cases) {
    const std::string text = PDFNameSlots::Text(c.name);
    ZtFilter* decoder = PDFTools::GetDecoder(N(c.name), false);
    EXPECT_EQ(decoder != nullptr, c.decoder) << text;
    // The filter comes back with a reference that belongs to the caller, even though it is
    // attached to nothing.
    if (decoder) decoder->Delete();
    ZtFilter* encoder = PDFTools::GetEncoder(N(c.name), false);
    EXPECT_EQ(encoder != nullptr, c.encoder) << text;
    if (encoder) encoder->Delete();
    if (!c.decoder) {
      EXPECT_EQ(zttest::ErrorOf([&] { PDFTools::GetDecoder(N(c.name), true); }).GetErrName(),
                "Filter not available: " + text);
    }
    if (!c.encoder) {
      EXPECT_EQ(zttest::ErrorOf([&] { PDFTools::GetEncoder(N(c.name), true); }).GetErrName(),
                "Filter not available: " + text);
    }
  }
  // The classes behind the names.
  ZtFilter* flate = PDFTools::GetDecoder(N(PDFN::FlateDecode), true);
  EXPECT_NE(ZtCastTo<FlateDecode>(flate), nullptr);
  flate->Delete();
  ZtFilter* dct = PDFTools::GetEncoder(N(PDFN::DCTDecode), true);
  EXPECT_NE(ZtCastTo<DCTEncode>(dct), nullptr);
  dct->Delete();
}

// A predictor is a filter of its own placed on top of its decoder, so the type of the top shows
// whether one was added. What counts is that a Predictor entry is present: the value 1, which
// changes nothing in the data, still adds the filter.
TEST_F(PDFToolsTest, WhereTheParametersGoAndWhenAPredictorIsAdded) {
  PDFDoc* doc = NewDoc();
  // Passing 0 leaves the Predictor entry out and gives an empty dictionary, which differs from
  // passing no parameters at all.
  auto params = [&](int predictor) {
    PDFObj dict = doc->NewDict(true, 0);
    if (predictor) dict.DictPut(N(PDFN::Predictor), PDFObj::NewInteger(predictor), true);
    return dict;
  };
  // One element, to be used with one filter and with two. For two Flate filters the first gets the
  // predictor and the second gets none, so the predictor is found below the top.
  PDFObj shortParms = doc->NewArray(true, 0);
  shortParms.ArrayAppend(params(12));
  PDFObj flateFlate = NameArray(doc, {N(PDFN::FlateDecode), N(PDFN::FlateDecode)});
  PDFObj flateAlone = NameArray(doc, {N(PDFN::FlateDecode)});
  struct Case {
    const char* what;
    PDFObj filter;
    PDFObj parameters;
    bool topPredictor;    // the top is a predictor filter
    bool belowPredictor;  // for two filters: the first (lower) one has a predictor
  };
  const Case cases[] = {
      {"Predictor 1 still adds a predictor", PDFObj::NewName(N(PDFN::FlateDecode), true), params(1), true,
       false},
      {"empty parameters add none", PDFObj::NewName(N(PDFN::FlateDecode), true), params(0), false, false},
      {"no parameters add none", PDFObj::NewName(N(PDFN::FlateDecode), true), PDFObj::Null, false, false},
      {"a name takes element 0 of an array", PDFObj::NewName(N(PDFN::FlateDecode), true), shortParms, true,
       false},
      {"one dictionary for one filter in an array", flateAlone, params(12), true, false},
      {"one dictionary for two filters goes to neither", flateFlate, params(12), false, false},
      {"filters past a short array get none", flateFlate, shortParms, false, true},
      {"other decoders take no predictor", PDFObj::NewName(N(PDFN::ASCIIHexDecode), true), params(12), false,
       false},
  };
  for (const Case& c : cases) {
    ZtStream* top = PDFTools::BuildDecodingStream(zttest::NewSource(""), c.filter, c.parameters, false);
    EXPECT_EQ(ZtCastTo<PredictorDecode>(top) != nullptr, c.topPredictor) << c.what;
    if (c.filter.GetType() == kPDFArray && c.filter.ArrayGetLength() == 2) {
      // The first Flate decoder lies beneath the second, under a predictor
      // or not.
      ZtStream* below = static_cast<ZtFilter*>(top)->GetAttachedStream();
      EXPECT_EQ(ZtCastTo<PredictorDecode>(below) != nullptr, c.belowPredictor) << c.what;
    }
    top->Delete();
  }
}

TEST_F(PDFToolsTest, PredictorParametersCountOnlyAsIntegers) {
  PDFDoc* doc = NewDoc();
  // Two rows of three bytes under the PNG Up predictor.
  const std::string rows = std::string(
      "\x02"
      "abc"
      "\x02"
      "\x01\x01\x01",
      8);
  const std::string encoded = Zlib(rows);
  PDFObj parameters = doc->NewDict(true, 0);
  parameters.DictPut(N(PDFN::Predictor), PDFObj::NewInteger(12), true);
  // Colors and BitsPerComponent are left at their defaults of 1 and 8, so 3 columns make rows of 3
  // bytes.
  parameters.DictPut(N(PDFN::Columns), PDFObj::NewInteger(3), true);
  const PDFObj flate = PDFObj::NewName(N(PDFN::FlateDecode), true);
  EXPECT_EQ(DecodeThrough(encoded, flate, parameters), "abcbcd");
  // The real 12.0 is ignored: Predictor 1 passes the rows as they are.
  parameters.DictPut(N(PDFN::Predictor), PDFObj::NewFloat(12.0f), true);
  // The result still contains the two tag bytes, which shows that the rows went through without
  // being undone.
  EXPECT_EQ(DecodeThrough(encoded, flate, parameters), rows);
  // A parameter given by reference counts when it resolves to an integer.
  parameters.DictPut(N(PDFN::Predictor), doc->NewInteger(true, 12), true);
  EXPECT_EQ(DecodeThrough(encoded, flate, parameters), "abcbcd");
}

// The Filter array lists the decoders in the order they are applied, so the encoders have to run
// from the last entry to the first. For hex and Flate the data are compressed first and then
// turned into hex text.
TEST_F(PDFToolsTest, ChainsDecodeInArrayOrderAndEncodeTheOtherWayRound) {
  PDFDoc* doc = NewDoc();
  const std::string data = zttest::MixedBytes(5000, 7);
  PDFObj dict = doc->NewDict(true, 0);
  const PDFObj hexFlate = NameArray(doc, {N(PDFN::ASCIIHexDecode), N(PDFN::FlateDecode)});
  const std::string encoded = EncodeThrough(data, hexFlate, dict);
  // The first filter's encoding is the outer one: hex text of zlib data.
  ASSERT_FALSE(encoded.empty());
  // Hex digits, line breaks, spaces and the closing ">" are all that may appear. Raw zlib bytes
  // here would mean that the encoders were stacked in the wrong order.
  EXPECT_EQ(encoded.find_first_not_of("0123456789abcdefABCDEF\r\n >"), std::string::npos);
  ASCIIHexDecode hex;
  // The layers are taken off by hand with separate decoders, hex first. A round trip through the
  // chains alone would also pass if both directions had the same wrong order.
  const std::string zlibData = zttest::DecodeAll(hex, encoded, 4096);
  FlateDecode flate;
  EXPECT_TRUE(zttest::DecodeAll(flate, zlibData, 4096) == data);
  EXPECT_TRUE(DecodeThrough(encoded, hexFlate, PDFObj::Null) == data);
  // The other way round: ending the top ends every encoder beneath it.
  const PDFObj flateHex = NameArray(doc, {N(PDFN::FlateDecode), N(PDFN::ASCIIHexDecode)});
  EXPECT_TRUE(DecodeThrough(EncodeThrough(data, flateHex, dict), flateHex, PDFObj::Null) == data);
  // One name.
  const PDFObj flateName = PDFObj::NewName(N(PDFN::FlateDecode), true);
  EXPECT_TRUE(DecodeThrough(EncodeThrough(data, flateName, dict), flateName, PDFObj::Null) == data);
  // ASCII85 and run-length data, made by their own encoders.
  ASCII85Encode a85;
  RunLengthEncode runLength;
  const PDFObj a85Flate = NameArray(doc, {N(PDFN::ASCII85Decode), N(PDFN::FlateDecode)});
  // The chains have no encoder for ASCII85 or run-length data, so the stream library's encoders
  // prepare the input and the chain is tested for decoding.
  EXPECT_TRUE(DecodeThrough(zttest::EncodeAll(a85, Zlib(data)), a85Flate, PDFObj::Null) == data);
  EXPECT_TRUE(DecodeThrough(zttest::EncodeAll(runLength, data),
                            PDFObj::NewName(N(PDFN::RunLengthDecode), true), PDFObj::Null) == data);
}

// Building a chain takes over the caller's reference and does not add one. With no filter the
// returned pointer is the source itself, so a caller can release the result in the same way in
// both cases.
TEST_F(PDFToolsTest, ReferencesPassToTheChainAndAreReleasedWithIt) {
  PDFDoc* doc = NewDoc();
  // Without filters the caller gets its own source back, count unchanged.
  bool freed = false;
  auto* source = new WatchedBuffer(&freed, "plain");
  EXPECT_EQ(PDFTools::BuildDecodingStream(source, PDFObj::Null, PDFObj::Null, false), source);
  EXPECT_EQ(source->RefCount(), 1);
  EXPECT_EQ(PDFTools::BuildEncodingStream(source, PDFObj::Null, PDFObj::Null), source);
  EXPECT_EQ(source->RefCount(), 1);
  source->Delete();
  EXPECT_TRUE(freed);

  // A chain holds the one reference the caller handed over; releasing the
  // top frees everything down to the source.
  freed = false;
  // The content plays no part, as nothing is read. The two filters matter: the release has to
  // travel through both before it reaches the source.
  source = new WatchedBuffer(&freed, "6869>");
  ZtStream* top = PDFTools::BuildDecodingStream(
      source, NameArray(doc, {N(PDFN::ASCIIHexDecode), N(PDFN::ASCIIHexDecode)}), PDFObj::Null, false);
  EXPECT_EQ(source->RefCount(), 1);
  EXPECT_EQ(top->RefCount(), 1);
  top->Delete();
  EXPECT_TRUE(freed);

  freed = false;
  auto* destination = new WatchedBuffer(&freed);
  top = PDFTools::BuildEncodingStream(
      destination, NameArray(doc, {N(PDFN::ASCIIHexDecode), N(PDFN::FlateDecode)}), PDFObj::Null);
  EXPECT_EQ(destination->RefCount(), 1);
  // The chain is released without having been ended, and the destination must be freed even so.
  top->Delete();
  EXPECT_TRUE(freed);
}

// When building fails, the caller still owns its reference and has to release it. Several cases
// fail at the second filter, after the first was already found, so that a half-built chain has to
// be taken down without touching the caller's stream.
TEST_F(PDFToolsTest, BadChainsFailAndLeaveTheCallerItsReference) {
  PDFDoc* doc = NewDoc();
  PDFObj withNumber = NameArray(doc, {N(PDFN::FlateDecode)});
  withNumber.ArrayAppend(PDFObj::NewInteger(4));
  PDFObj noColors = doc->NewDict(true, 0);
  noColors.DictPut(N(PDFN::Predictor), PDFObj::NewInteger(12), true);
  // Zero colours make a predictor impossible, although the Flate decoder that it belongs to can be
  // made.
  noColors.DictPut(N(PDFN::Colors), PDFObj::NewInteger(0), true);
  struct Case {
    PDFObj filter;
    PDFObj parameters;
    // The two flags choose the directions that are expected to fail. Flate with ASCII85Decode is
    // tried for encoding alone, since a decoder for it exists.
    bool decoding;
    bool encoding;
    std::string message;
  };
  const Case cases[] = {
      {PDFObj::NewInteger(1), PDFObj::Null, true, true, "pdfErrBadFilterName"},
      {doc->NewString(true, "FlateDecode"), PDFObj::Null, true, true, "pdfErrBadFilterName"},
      {withNumber, PDFObj::Null, true, true, "pdfErrExpectedName"},
      {PDFObj::NewName(N(PDFN::CCITTFaxDecode), true), PDFObj::Null, true, true,
       "Filter not available: CCITTFaxDecode"},
      {NameArray(doc, {N(PDFN::FlateDecode), N(PDFN::Crypt)}), PDFObj::Null, true, true,
       "Filter not available: Crypt"},
      {NameArray(doc, {N(PDFN::FlateDecode), N(PDFN::ASCII85Decode)}), PDFObj::Null, false, true,
       "Filter not available: ASCII85Decode"},
      {NameArray(doc, {N(PDFN::FlateDecode), Name("NoSuchDecode")}), PDFObj::Null, true, true,
       "Filter not available: NoSuchDecode"},
      {NameArray(doc, {N(PDFN::ASCIIHexDecode), N(PDFN::FlateDecode)}), PDFObj::Null, false, false, ""},
  };
  for (const Case& c : cases) {
    bool freed = false;
    auto* stream = new WatchedBuffer(&freed);
    if (c.decoding) {
      EXPECT_EQ(zttest::ErrorOf([&] {
                  PDFTools::BuildDecodingStream(stream, c.filter, c.parameters, false);
                }).GetErrName(),
                c.message);
      // A count of 2 would mean a leaked reference. The check on the freed flag further down
      // covers the opposite mistake, a release too many.
      EXPECT_EQ(stream->RefCount(), 1) << c.message;
    }
    if (c.encoding) {
      EXPECT_EQ(zttest::ErrorOf([&] {
                  PDFTools::BuildEncodingStream(stream, c.filter, PDFObj::Null);
                }).GetErrName(),
                c.message);
      EXPECT_EQ(stream->RefCount(), 1) << c.message;
    }
    EXPECT_FALSE(freed);
    stream->Delete();
  }
  // A predictor that cannot be made (Colors 0) after its decoder was made:
  // the decoder goes, the caller keeps the source.
  bool freed = false;
  auto* source = new WatchedBuffer(&freed);
  // The parameters line up with the filters by index: Null for ASCIIHexDecode and the unusable
  // dictionary for FlateDecode. The failure thus comes late, with the hex filter already in the
  // chain.
  PDFObj secondHasNoColors = doc->NewArray(true, 0);
  secondHasNoColors.ArrayAppend(PDFObj::Null);
  secondHasNoColors.ArrayAppend(noColors);
  const PDFObj hexFlate = NameArray(doc, {N(PDFN::ASCIIHexDecode), N(PDFN::FlateDecode)});
  EXPECT_ZT_ERROR(PDFTools::BuildDecodingStream(source, hexFlate, secondHasNoColors, false), ZtErr::ArgErr);
  EXPECT_EQ(source->RefCount(), 1);
  // A second reference is added for the direct GetDecoder call. The count of 2 afterwards shows
  // that the failed call consumed neither, which is why two releases follow.
  source->NewRef();
  EXPECT_ZT_ERROR(PDFTools::GetDecoder(N(PDFN::FlateDecode), noColors, source, true, true, false),
                  ZtErr::ArgErr);
  EXPECT_EQ(source->RefCount(), 2);
  source->Delete();
  source->Delete();
  EXPECT_TRUE(freed);
}

// In a content stream the operators go on right after inline image data, so a decoder that reads
// ahead would swallow the "EI" and what follows. The source position after decoding shows how far
// the input was taken.
TEST_F(PDFToolsTest, InlineFlateDataLeaveWhatFollowsUnread) {
  const std::string data = zttest::MixedBytes(3000, 3);
  const std::string compressed = Zlib(data);
  for (bool inlineData : {true, false}) {
    auto* source = zttest::NewSource(compressed + "\nEI Q");
    // The chain gets one reference and the test keeps the other, so that the position can be asked
    // for as long as the test needs the source.
    source->NewRef();
    ZtStream* top = PDFTools::BuildDecodingStream(source, PDFObj::NewName(N(PDFN::FlateDecode), true),
                                                  PDFObj::Null, inlineData);
    std::string decoded(data.size(), '\0');
    unsigned long got = 0;
    // Asks for exactly the decoded size and no more; a further read could move the source position
    // that is checked below.
    top->Read(decoded.data(), static_cast<unsigned long>(decoded.size()), &got);
    EXPECT_EQ(got, data.size());
    EXPECT_TRUE(decoded == data);
    // Inline data are taken byte by byte, so the "EI" after them stays
    // unread; otherwise the input is read in blocks.
    EXPECT_EQ(source->GetPosition() <= static_cast<long>(compressed.size()), inlineData);
    top->Delete();
    source->Delete();
  }
}

// An 8 x 8 image of interleaved samples.
std::string Image(int components) {
  std::string samples;
  for (int i = 0; i < 64 * components; ++i) samples += static_cast<char>((i * 37) & 0xFF);
  return samples;
}

std::string DirectEncode(ZtFilter& encoder, const std::string& samples) {
  return zttest::EncodeAll(encoder, samples);
}

// The encoders need size and colour space, which a filter name does not carry, so the chain takes
// them from the dictionary passed to it. Each result is compared byte for byte with an encoder
// that was set up by hand with the expected values.
TEST_F(PDFToolsTest, ImageEncodersTakeSizeColourAndQualityFromTheDictionary) {
  PDFDoc* doc = NewDoc();
  const std::string rgb = Image(3);
  // Makes the expected bytes for one quality. The encoder is local, so no state is carried from
  // one quality to the next.
  auto dctAt = [&](int quality) {
    DCTEncode encoder;
    encoder.Init(8, 8, 3, ZtSpace::RGB, quality);
    return DirectEncode(encoder, rgb);
  };
  // Inline keys: W, H and CS are found.
  PDFObj dict = doc->NewDict(true, 0);
  dict.DictPut(N(PDFN::W), PDFObj::NewInteger(8), true);
  dict.DictPut(N(PDFN::H), PDFObj::NewInteger(8), true);
  dict.DictPut(N(PDFN::CS), PDFObj::NewName(N(PDFN::RGB), true), true);
  const PDFObj dctName = PDFObj::NewName(N(PDFN::DCTDecode), true);
  const std::string at90 = EncodeThrough(rgb, dctName, dict);
  // The dictionary has no quality entry yet, so this match fixes the default at 90.
  EXPECT_TRUE(at90 == dctAt(90));
  dict.DictPut(N(PDFN::Zt_DCTQUALITY), PDFObj::NewInteger(75), true);
  const std::string at75 = EncodeThrough(rgb, dctName, dict);
  EXPECT_TRUE(at75 == dctAt(75));
  // Makes sure that the quality changes the output at all; if it did not, the two comparisons
  // above would prove nothing.
  EXPECT_FALSE(at75 == at90);

  // JPEG 2000 always at 90, whatever the dictionary says.
  JPXEncode jpx;
  jpx.Init(8, 8, 3, ZtSpace::RGB, 90);
  // The dictionary still holds the quality 75 from above, so a match with 90 shows that the entry
  // is not used for this format.
  EXPECT_TRUE(EncodeThrough(rgb, PDFObj::NewName(N(PDFN::JPXDecode), true), dict) == DirectEncode(jpx, rgb));

  // Without a width the encoder gets no parameters.
  DCTEncode bare;
  PDFObj noWidth = doc->NewDict(true, 0);
  noWidth.DictPut(N(PDFN::Height), PDFObj::NewInteger(8), true);
  noWidth.DictPut(N(PDFN::ColorSpace), PDFObj::NewName(N(PDFN::DeviceRGB), true), true);
  // False reports that the encoder was not set up. Height and colour space are present, so the
  // width alone decides, and it has to be an integer: 8.0 is refused and 8 is accepted.
  EXPECT_FALSE(PrepareDCTEncode(&bare, noWidth));
  noWidth.DictPut(N(PDFN::Width), PDFObj::NewFloat(8.0f), true);  // a real is no width
  EXPECT_FALSE(PrepareDCTEncode(&bare, noWidth));
  noWidth.DictPut(N(PDFN::Width), PDFObj::NewInteger(8), true);
  EXPECT_TRUE(PrepareDCTEncode(&bare, noWidth));
}

// Joins the filter chains to the stream values: opening decodes by the dictionary's Filter, and
// writing plain data encodes by it. Both dictionaries use abbreviated filter names, which the
// stream has to expand before it builds a chain.
TEST_F(PDFToolsTest, StreamValuesDecodeAndEncodeThroughTheirFilters) {
  PDFDoc* doc = NewDoc();
  const std::string data = zttest::MixedBytes(4000, 11);
  const std::string compressed = Zlib(data);
  PDFObj dict = doc->NewDict(true, 0);
  // The data are held encoded, so Length counts the compressed bytes and not the 4000 that come
  // out.
  dict.DictPut(N(PDFN::Length), PDFObj::NewInteger(static_cast<int>(compressed.size())), true);
  dict.DictPut(N(PDFN::Filter), PDFObj::NewName(N(PDFN::Fl), true), true);
  const PDFObj held = doc->NewStream(true, zttest::NewSource(compressed), true, 0, true, dict, false,
                                     PDFObj::Null, -1, false);
  EXPECT_TRUE(held.CanDecode());
  ZtStream* opened = held.StreamOpenStream(PDFStreamOpenDecoded);
  EXPECT_TRUE(zttest::ReadToEnd(*opened, 500) == data);
  opened->Delete();

  // Plain data written encoded through [/AHx /Fl].
  PDFObj plainDict = doc->NewDict(true, 0);
  // Plain data are held without a length limit; their encoded size is not known until they have
  // been written.
  plainDict.DictPut(N(PDFN::Length), PDFObj::NewInteger(-1), true);
  plainDict.DictPut(N(PDFN::Filter), NameArray(doc, {N(PDFN::AHx), N(PDFN::Fl)}), true);
  const PDFObj plain = doc->NewStream(true, zttest::NewSource(data), true, 0, false, plainDict, false,
                                      PDFObj::Null, -1, false);
  ZtBuffer out;
  out.Open(kZtReadWriteAccess);
  // The buffer is a local variable, so the write must leave its reference count alone. The true
  // ends the output, which the encoders need in order to write their last bytes.
  plain.StreamWrite(&out, true);
  const std::string encoded = zttest::Contents(out);
  // Full names are used because DecodeThrough builds the chain directly, without the dictionary
  // lookup that expands AHx and Fl.
  EXPECT_TRUE(DecodeThrough(encoded, NameArray(doc, {N(PDFN::ASCIIHexDecode), N(PDFN::FlateDecode)}),
                            PDFObj::Null) == data);

  // A filter without a decoder.
  PDFObj(held).DictPut(N(PDFN::Filter), PDFObj::NewName(N(PDFN::CCITTFaxDecode), true), true);
  // The new Filter was put through a copy of the handle, yet held sees it, since both refer to one
  // stream. CanDecode answers false where the open throws, so a caller can ask first.
  EXPECT_FALSE(held.CanDecode());
  EXPECT_EQ(zttest::ErrorOf([&] { held.StreamOpenStream(PDFStreamOpenDecoded); }).GetErrName(),
            std::string("Filter not available: CCITTFaxDecode"));
}

}  // namespace pdftools_test
