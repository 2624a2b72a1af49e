/*
 * Checks how PDF stream values take in their data, open it, write it and copy it between
 * documents. The tests build a stream over a buffer or file, open it as held, encoded or decoded,
 * and compare the bytes read back with literal strings. Reference counts are checked beside the
 * bytes, because an opened stream is a reference the caller must release, and a failed open must
 * leave the data's count as it was. Error cases compare the error's name, so the exact message
 * text is part of what is tested.
 */
#include "ZtPDF/PDFStream.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFilter.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtStreamTestKit.h"

namespace pdfstream_test {
using zttest::N;
using zttest::Name;

class PDFStreamTest : public zttest::PDFTest {};

std::string PDFMessage(const ZtError& error) {
  return error.GetErrName();
}

// Reads from the current position until a read returns no bytes, so a short read in the middle
// does not end the loop. The stream is neither rewound nor released; both stay with the caller.
std::string ReadAll(ZtStream* stream) {
  std::string out;
  char chunk[7];  // small, so that reads end inside the data
  unsigned long got = 0;
  do {
    stream->Read(chunk, sizeof chunk, &got);
    out.append(chunk, got);
  } while (got > 0);
  return out;
}

// Releases the reference that the open returned once the bytes are copied out. If the open throws,
// there is nothing to release and the error reaches the test.
std::string Open(PDFObj stream, PDFStreamOpenMode mode) {
  ZtStream* opened = stream.StreamOpenStream(mode);
  std::string bytes = ReadAll(opened);
  opened->Delete();
  return bytes;
}

// The length is stored as given, so callers can pass -1 for data without a limit as well as a real
// byte count.
PDFObj DictWithLength(PDFDoc* doc, int length) {
  PDFObj dict = doc->NewDict(false, 0);
  dict.DictPut(N(PDFN::Length), PDFObj::NewInteger(length), true);
  return dict;
}

// The source holds ten digits and stands at offset 2. Position -1 means "from where the source
// stands", so length 3 gives "234", while position 1 with the same length gives "123". A Length of
// 0, of -1 or none at all copies to the end: from 4 that is "456789", from 8 it is "89".
TEST_F(PDFStreamTest, SetUpWithCopyTakesLengthBytesAndLeavesTheSource) {
  struct Case {
    int length;  // -2: no Length entry
    long position;
    std::string expected;
  };
  const Case cases[] = {
      {-2, 0, "0123456789"}, {3, -1, "234"}, {3, 1, "123"}, {0, 4, "456789"}, {-1, 8, "89"}};
  for (const Case& c : cases) {
    ZtBuffer* source = zttest::NewSource("0123456789");
    source->SetPosition(2, kZtSeekFromStart);
    PDFObj dict = PDFObj::NewDict(0);
    if (c.length != -2) dict.DictPut(N(PDFN::Length), PDFObj::NewInteger(c.length), true);
    PDFObj stream = PDFObj::NewStream(source, true, c.position, false, dict, PDFObj::Null, 10, true);
    // The copy is the stream's own: the caller's stream is neither kept nor
    // released, and its position is restored.
    EXPECT_EQ(source->RefCount(), 1);
    // Reading from the current position moves the source past the bytes taken, here from 2 to 2 +
    // 3 = 5. With an explicit position the source is back at 2 afterwards.
    EXPECT_EQ(source->GetPosition(), c.position == -1 ? 2 + c.length : 2);
    // Length is reset to -1 so that the open returns the whole copy. Otherwise an old Length could
    // cut the result or, where the entry is absent, make the open fail.
    stream.DictPut(N(PDFN::Length), PDFObj::NewInteger(-1), true);
    EXPECT_EQ(Open(stream, PDFStreamOpenAsHeld), c.expected) << c.length << " from " << c.position;
    EXPECT_EQ(stream.GetStreamObject()->GetLengthHint(), 10);
    // The stream was made without a document, so the test has to destroy it itself. The source is
    // a separate object and needs its own release.
    stream.Destroy(true);
    source->Delete();
  }
}

// With Length -1 no limiting filter is put in front: the open returns the data object itself with
// one more reference. A Null dictionary at creation still yields a dictionary holding Length -1.
TEST_F(PDFStreamTest, LengthMinusOneOpensTheDataItselfRewound) {
  PDFDoc* doc = NewDoc();
  ZtBuffer* data = zttest::NewSource("plain text");
  const PDFObj stream =
      doc->NewStream(true, data, true, 0, false, PDFObj::Null, false, PDFObj::Null, -1, false);
  EXPECT_TRUE(stream.DictGet(N(PDFN::Length)).IsInt(-1));
  ZtStream* first = stream.StreamOpenStream(PDFStreamOpenDecoded);
  EXPECT_EQ(first, data);
  EXPECT_EQ(ReadAll(first), "plain text");
  // The first open has read the data to the end, so position 0 here proves that opening rewinds.
  // Both results are the same object with one shared position and cannot be read in turns.
  ZtStream* second = stream.StreamOpenStream(PDFStreamOpenAsHeld);
  EXPECT_EQ(second->GetPosition(), 0);
  EXPECT_EQ(ReadAll(second), "plain text");
  // One reference belongs to the stream value, which took over the one from NewSource, and one to
  // each of the two opens.
  EXPECT_EQ(data->RefCount(), 3);
  first->Delete();
  second->Delete();
}

TEST_F(PDFStreamTest, ALengthOverAFileStopsThere) {
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("data.bin", "ab0123456789tail");
  PDFDoc* doc = NewDoc();
  auto* file = new ZtFile(ZtFileSpec(ZtString(path.c_str())), kZtReadAccess);
  // The data begin at offset 2 and run for 5 bytes, so "ab" before them and "56789tail" after them
  // must not show up. No filter is named, which is why the decoded, encoded and held forms are
  // equal.
  const PDFObj stream =
      doc->NewStream(true, file, true, 2, true, DictWithLength(doc, 5), false, PDFObj::Null, 5, false);
  EXPECT_EQ(Open(stream, PDFStreamOpenDecoded), "01234");
  EXPECT_EQ(Open(stream, PDFStreamOpenEncoded), "01234");
  EXPECT_EQ(Open(stream, PDFStreamOpenAsHeld), "01234");
}

// An F entry that is a string names a file whose bytes replace the inline data when the document
// permits it. The file's 21 bytes come back whole although Length is 6, so Length limits the
// inline data and not the file.
TEST_F(PDFStreamTest, ExternalFilesAreFollowedOnlyWhereTheDocumentAllowsThem) {
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("outside.txt", "bytes of a local file");
  struct Case {
    bool allowed;
    bool fileSpecDict;
    std::string expected;
  };
  const Case cases[] = {
      {true, false, "bytes of a local file"},
      {false, false, "inline"},  // a document read from a file
      {true, true, "inline"},    // a file specification dictionary is not followed
  };
  for (const Case& c : cases) {
    PDFDoc* doc = NewDoc();
    doc->SetExternalFilesAllowed(c.allowed);
    PDFObj dict = DictWithLength(doc, 6);
    if (c.fileSpecDict) {
      PDFObj spec = doc->NewDict(false, 0);
      spec.DictPut(N(PDFN::F), doc->NewString(false, path.c_str(), -1), true);
      dict.DictPut(N(PDFN::F), spec, true);
    } else {
      dict.DictPut(N(PDFN::F), doc->NewString(false, path.c_str(), -1), true);
    }
    const PDFObj stream = doc->NewStream(true, zttest::NewSource("inline"), true, 0, true, dict, false,
                                         PDFObj::Null, -1, false);
    EXPECT_EQ(Open(stream, PDFStreamOpenDecoded), c.expected) << c.allowed << c.fileSpecDict;
  }
  // This document keeps its default setting, under which the file name is followed. A file that
  // cannot be opened is an error; the stream does not fall back to "inline".
  PDFDoc* doc = NewDoc();
  PDFObj dict = DictWithLength(doc, 6);
  dict.DictPut(N(PDFN::F), doc->NewString(false, folder.Path("missing.txt").c_str(), -1), true);
  PDFObj stream =
      doc->NewStream(true, zttest::NewSource("inline"), true, 0, true, dict, false, PDFObj::Null, -1, false);
  EXPECT_ZT_ERROR(stream.StreamOpenStream(PDFStreamOpenAsHeld), ZtErr::FileNotOpen);
}

TEST_F(PDFStreamTest, TheEncodedFormOfPlainDataFailsAndLeavesNothingOpen) {
  PDFDoc* doc = NewDoc();
  ZtBuffer* data = zttest::NewSource("plain");
  // Both ways of opening are tried: -1, where the data object itself would be returned, and 5,
  // where the reading is limited to a length.
  for (int length : {-1, 5}) {
    const PDFObj stream = doc->NewStream(true, data, false, 0, false, DictWithLength(doc, length), false,
                                         PDFObj::Null, -1, false);
    // Counted after NewStream, so that the reference held by the new stream is included and the
    // comparison shows what the failed open alone has done.
    const long references = data->RefCount();
    const ZtError error = zttest::ErrorOf([&] { stream.StreamOpenStream(PDFStreamOpenEncoded); });
    EXPECT_EQ(PDFMessage(error), "pdfErrMethodNotImplemented");
    EXPECT_EQ(data->RefCount(), references) << length;
  }
  data->Delete();
}

// Parameters that belong to a document must be an indirect reference. A direct integer of the
// document makes the open fail with pdfErrInvalidObj, and the reference count shows that the
// failure gives back what the open had taken.
TEST_F(PDFStreamTest, DecryptionParametersMustBeAReference) {
  PDFDoc* doc = NewDoc();
  ZtBuffer* data = zttest::NewSource("secret");
  PDFObj stream =
      doc->NewStream(true, data, false, 0, true, DictWithLength(doc, 6), false, PDFObj::Null, -1, false);
  stream.StreamSetDecryptionParams(doc->NewInteger(false, 3));
  const long references = data->RefCount();
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { stream.StreamOpenStream(PDFStreamOpenAsHeld); })),
            "pdfErrInvalidObj");
  EXPECT_EQ(data->RefCount(), references);
  // A reference: the document has no decryption set up, so no filter.
  stream.StreamSetDecryptionParams(stream);
  EXPECT_EQ(Open(stream, PDFStreamOpenAsHeld), "secret");
  // Parameters without a document are not looked at.
  stream.StreamSetDecryptionParams(PDFObj::NewInteger(3));
  EXPECT_EQ(Open(stream, PDFStreamOpenAsHeld), "secret");
  // New data are plain: the parameters go.
  stream.StreamSetDecryptionParams(doc->NewInteger(false, 3));
  stream.StreamSetStream(zttest::NewSource("fresh!"), true, false);
  EXPECT_EQ(stream.Resolved().GetStreamObject()->GetDecryptionParams(), PDFObj::Null);
  EXPECT_EQ(data->RefCount(), 1);  // the old data were released
  EXPECT_EQ(Open(stream, PDFStreamOpenAsHeld), "fresh!");
  data->Delete();
}

TEST_F(PDFStreamTest, FiltersWithoutADecoderAreNamed) {
  PDFDoc* doc = NewDoc();
  PDFObj dict = DictWithLength(doc, 4);
  dict.DictPut(N(PDFN::Filter), doc->NewName(false, N(PDFN::CCITTFaxDecode), true), true);
  // The size 4 is given explicitly because the last byte is zero, and a string built from the bare
  // literal would stop before it.
  PDFObj stream = doc->NewStream(true, zttest::NewSource(std::string("x\x9c\x03\x00", 4)), true, 0, true,
                                 dict, false, PDFObj::Null, -1, false);
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { stream.StreamOpenStream(PDFStreamOpenDecoded); })),
            "Filter not available: CCITTFaxDecode");
  // The encoded form hands out the bytes as they are held and needs no decoder, so it works where
  // the decoded form has just failed.
  EXPECT_EQ(Open(stream, PDFStreamOpenEncoded), std::string("x\x9c\x03\x00", 4));
  // An empty filter array decodes nothing.
  stream.DictPut(N(PDFN::Filter), doc->NewArray(false, 0), true);
  EXPECT_EQ(Open(stream, PDFStreamOpenDecoded), std::string("x\x9c\x03\x00", 4));
}

// A well-formed filter without a decoder gives false, and one such name in an array is enough:
// ASCIIHexDecode followed by Crypt is false. A Filter of the wrong type throws instead, with
// different errors for a bad value and for a bad array element.
TEST_F(PDFStreamTest, CanDecodeAsksForEveryFilter) {
  PDFDoc* doc = NewDoc();
  const PDFObj stream = doc->NewStream(true, zttest::NewSource(""), true, 0, true, PDFObj::Null, false,
                                       PDFObj::Null, -1, false);
  EXPECT_TRUE(stream.CanDecode());
  PDFObj one = doc->NewArray(false, 0);
  one.ArrayAppend(doc->NewName(false, N(PDFN::ASCIIHexDecode), true));
  PDFObj oneMissing = doc->NewArray(false, 0);
  oneMissing.ArrayAppend(doc->NewName(false, N(PDFN::ASCIIHexDecode), true));
  oneMissing.ArrayAppend(doc->NewName(false, N(PDFN::Crypt), true));
  PDFObj withNumber = doc->NewArray(false, 0);
  withNumber.ArrayAppend(PDFObj::NewInteger(2));
  struct Case {
    PDFObj filter;
    int outcome;  // 1 true, 0 false, else the error's message
    const char* message;
  };
  const Case cases[] = {
      {doc->NewName(false, N(PDFN::FlateDecode), true), 1, ""},
      {doc->NewName(false, N(PDFN::CCITTFaxDecode), true), 0, ""},
      {one, 1, ""},
      {oneMissing, 0, ""},
      {doc->NewArray(false, 0), 1, ""},
      {PDFObj::NewInteger(1), -1, "pdfErrBadFilterName"},
      {withNumber, -1, "pdfErrExpectedName"},
  };
  // A copied PDFObj refers to the same stream, so a Filter put through ref is what
  // stream.CanDecode sees.
  PDFObj ref = stream;
  for (const Case& c : cases) {
    ref.DictPut(N(PDFN::Filter), c.filter, true);
    if (c.outcome >= 0) {
      EXPECT_EQ(stream.CanDecode(), c.outcome == 1) << c.filter.DisplayText().c_str();
    } else {
      EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { stream.CanDecode(); })), c.message);
    }
  }
}

TEST_F(PDFStreamTest, BadSetUpAndMissingLength) {
  PDFDoc* doc = NewDoc();
  ZtBuffer* data = zttest::NewSource("abc");
  // Taken before the failing calls, so that an object left behind by one of them would show in the
  // later comparison.
  const int live = PDFComplexObject::gCount.load();
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] {
              PDFObj::NewStream(data, false, 0, false, PDFObj::NewInteger(1), PDFObj::Null, -1, false);
            })),
            "pdfErrExpectedDict");
  PDFObj dict = doc->NewDict(false, 0);
  EXPECT_EQ(PDFMessage(zttest::ErrorOf(
                [&] { PDFObj::NewStream(nullptr, false, 0, false, dict, PDFObj::Null, -1, false); })),
            "pdfErrBadParm");
  EXPECT_EQ(PDFComplexObject::gCount.load(), live + 1);  // only the dictionary
  EXPECT_EQ(data->RefCount(), 1);
  // Creation accepts a dictionary without Length; the error comes at the open. A Length that is a
  // name instead of a number fails in the same way.
  PDFObj stream = PDFObj::NewStream(data, false, 0, false, dict, PDFObj::Null, -1, false);
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { stream.StreamOpenStream(PDFStreamOpenAsHeld); })),
            "pdfErrExpectedNumber");
  stream.DictPut(N(PDFN::Length), doc->NewName(false, N(PDFN::Length), true), true);
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { stream.StreamOpenStream(PDFStreamOpenAsHeld); })),
            "pdfErrExpectedNumber");
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { stream.StreamSetStream(nullptr, false, false); })),
            "pdfErrBadParm");
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { stream.StreamWrite(nullptr, true); })), "pdfErrBadParm");
  EXPECT_EQ(zttest::Bytes(stream.DisplayText()), "Stream [1]");
  EXPECT_EQ(stream.GetResolved(kPDFDict), dict);
  stream.Destroy(true);  // the stream takes its dictionary with it
  EXPECT_EQ(data->RefCount(), 1);
  data->Delete();
}

// Counts End calls on the way to a buffer.
class EndCounter : public ZtNoFilter {
 public:
  // Does not call the base class, so the end is counted here and goes no further down to the
  // buffer.
  void End() override { ++ends; }
  int ends = 0;
};

// The plain stream is written whole, while the held one starts at offset 2 and stops after 7
// bytes: "XXencodedYY" gives "encoded". The output must be ended exactly once, and the writer must
// not keep a reference to it.
TEST_F(PDFStreamTest, WritingCopiesTheHeldBytesAndEndsTheOutput) {
  PDFDoc* doc = NewDoc();
  const PDFObj plain = doc->NewStream(true, zttest::NewSource("plain bytes"), true, 0, false, PDFObj::Null,
                                      false, PDFObj::Null, -1, false);
  const PDFObj held = doc->NewStream(true, zttest::NewSource("XXencodedYY"), true, 2, true,
                                     DictWithLength(doc, 7), false, PDFObj::Null, -1, false);
  for (const auto& [stream, expected] :
       {std::pair{plain, std::string("plain bytes")}, std::pair{held, std::string("encoded")}}) {
    auto* out = new ZtBuffer;
    out->Open(kZtWriteAccess);
    auto* counter = new EndCounter;
    // The true hands the buffer's reference to the counter, so deleting the counter at the end of
    // the loop releases the buffer too. The contents are therefore compared before that.
    counter->Attach(out, true);
    PDFObj(stream).StreamWrite(counter, true);
    EXPECT_EQ(zttest::Contents(*out), expected);
    EXPECT_EQ(counter->ends, 1);
    EXPECT_EQ(counter->RefCount(), 1);
    counter->Delete();
  }
  // Plain data under a filter that has no encoder.
  PDFObj ref = plain;
  ref.DictPut(N(PDFN::Filter), doc->NewName(false, N(PDFN::ASCII85Decode), true), true);
  ZtBuffer out;
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { ref.StreamWrite(&out, true); })),
            "Filter not available: ASCII85Decode");
  // The missing encoder has to be noticed before any byte is written, so the caller's output is
  // still empty after the error.
  EXPECT_EQ(out.GetSize(), 0u);
}

// Copying to another document must not encode plain data, even when the dictionary names a filter,
// nor lose the mark on data that are already encoded. A wrong mark would make a later open or
// write treat the bytes in the wrong form.
TEST_F(PDFStreamTest, CopiesKeepTheFormOfTheirBytes) {
  PDFDoc* source = NewDoc();
  PDFDoc* target = NewDoc();
  PDFObj dict = source->NewDict(false, 0);
  dict.DictPut(N(PDFN::Filter), source->NewName(false, N(PDFN::FlateDecode), true), true);
  const PDFObj plain = source->NewStream(true, zttest::NewSource("to be encoded"), true, 0, false, dict,
                                         false, PDFObj::Null, -1, false);
  const PDFObj held = source->NewStream(true, zttest::NewSource("..held.."), true, 2, true,
                                        DictWithLength(source, 4), false, PDFObj::Null, -1, false);
  const PDFObj plainCopy = target->CopyObject(plain, true, false, false);
  const PDFObj heldCopy = target->CopyObject(held, true, false, false);
  EXPECT_FALSE(plainCopy.Resolved().GetStreamObject()->IsEncoded());
  EXPECT_TRUE(heldCopy.Resolved().GetStreamObject()->IsEncoded());
  EXPECT_EQ(Open(plainCopy, PDFStreamOpenAsHeld), "to be encoded");
  // The source began at offset 2 with length 4, so the copy holds "held" without the dots around
  // it.
  EXPECT_EQ(Open(heldCopy, PDFStreamOpenEncoded), "held");
  EXPECT_TRUE(plainCopy.DictGet(N(PDFN::Filter)).IsName(N(PDFN::FlateDecode)));
  // The dictionary must belong to the target document as well, not just the stream data.
  EXPECT_EQ(plainCopy.StreamDict().GetDocument(), target);
}

}  // namespace pdfstream_test
