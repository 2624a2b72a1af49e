// The file writer: complete files byte for byte, the Length fix-up, values
// in PDF syntax, incremental updates and the writer's errors.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtRandom.h"
#include "ZtPDF/PDFDoc.h"
#include "support/ZtPDFTestKit.h"

namespace pdfdocwrite_test {
using zttest::N;
using zttest::Name;

class PDFDocWriteTest : public zttest::PDFTest {};

// Each call writes to a new buffer, so the offsets in the returned file count from 0.
std::string SaveToString(PDFDoc* doc, bool keepModified = false) {
  ZtBuffer buffer;
  buffer.Open(kZtWriteAccess);
  doc->Save(&buffer, false, keepModified, false);
  return zttest::Bytes(buffer.GetString());
}

// The number after "startxref" in a file.
long StartXRef(const std::string& file) {
  // Searches from the end, because a file with incremental updates has several of these.
  // "startxref\n" is 10 characters long, and stol stops at the line end after the number.
  const size_t at = file.rfind("startxref\n");
  return std::stol(file.substr(at + 10));
}

// One percent sign, four bytes above 127 that mark the file as binary, and a line end: 7 bytes.
// The offsets in the tests below build on that length.
const std::string kBinaryComment = "%\xE2\xE3\xCF\xD3\r\n";

TEST_F(PDFDocWriteTest, ACatalogAloneIsWrittenByteForByte) {
  PDFDoc* doc = NewDoc();
  const PDFObj catalog = doc->NewDict(true, 2);
  catalog.DictPut(N(PDFN::Type), doc->NewName(false, N(PDFN::Catalog), true), true);
  doc->SetRoot(catalog);
  const std::string file = SaveToString(doc);

  const std::string head = "%PDF-1.4\n" + kBinaryComment;
  const std::string object = "1 0 obj\n<<\n\t/Type /Catalog\n>>\nendobj\n";
  // The header line has 9 bytes and the binary comment 7, so object 1 starts at 16. It is 37 bytes
  // long, which puts the table at 53.
  const long xref = static_cast<long>(head.size() + object.size());
  // Each entry line has exactly 20 bytes, line end included, as the PDF format demands so that
  // readers can jump to an entry by its number.
  const std::string expected = head + object + "xref\r\n0 2\r\n0000000000 65535 f\r\n0000000016 00000 n\r\n" +
                               "trailer\n<<\n/Size 2\n/Root 1 0 R\n>>\n\nstartxref\n" + std::to_string(xref) +
                               "\n%%EOF\n";
  EXPECT_EQ(file, expected);
  EXPECT_EQ(file.find("1 0 obj"), 16u);
  // A save without keepModified clears the modified flag.
  EXPECT_FALSE(doc->GetModified());
}

TEST_F(PDFDocWriteTest, TheLengthObjectHoldsTheBytesBetweenStreamAndEndstream) {
  PDFDoc* doc = NewDoc();
  const std::string data = "0 0 m 10 10 l S";
  ZtBuffer source(data.data(), data.size());
  const PDFObj stream =
      doc->NewStream(true, &source, false, 0, false, PDFObj::Null, false, PDFObj::Null, -1, true);
  const PDFObj length = stream.DictGet(N(PDFN::Length));
  ASSERT_TRUE(length.IsReference());
  // The Length object comes after its stream in the file, so the byte count is known by the time
  // it is written.
  EXPECT_EQ(length.GetObjNum(), stream.GetObjNum() + 1);
  const std::string file = SaveToString(doc);

  // Skips the 8 bytes of "stream\r\n". The line end before endstream isn't part of the data and
  // doesn't count, so Length is 15 here.
  const size_t begin = file.find("stream\r\n") + 8;
  const size_t end = file.find("\r\nendstream");
  EXPECT_EQ(file.substr(begin, end - begin), data);
  // The save also changes the object in memory, from -1 to the real size.
  EXPECT_EQ(length.GetInt(), static_cast<int>(data.size()));
  EXPECT_NE(file.find("2 0 obj\n" + std::to_string(data.size()) + "\nendobj"), std::string::npos) << file;
}

TEST_F(PDFDocWriteTest, ADirectLengthOfMinusOneIsWrittenOverThirteenSpaces) {
  PDFDoc* doc = NewDoc();
  PDFObj dict = doc->NewDict(false, 1);
  dict.DictPut(N(PDFN::Length), doc->NewInteger(false, -1), true);
  ZtBuffer source("abc", 3);
  doc->NewStream(true, &source, false, 0, false, dict, false, PDFObj::Null, -1, true);
  // A dictionary that is not a stream keeps the spaces.
  PDFObj plain = doc->NewDict(true, 1);
  plain.DictPut(N(PDFN::Length), doc->NewInteger(false, -1), true);
  const std::string file = SaveToString(doc);
  // The 3 takes the first of the thirteen places and twelve spaces remain, so filling in the
  // length moves no byte that follows.
  EXPECT_NE(file.find("\t/Length 3            \n"), std::string::npos) << file;
  EXPECT_NE(file.find("\t/Length              \n"), std::string::npos) << file;
  EXPECT_NE(file.find("stream\r\nabc\r\nendstream"), std::string::npos);
}

TEST_F(PDFDocWriteTest, ValuesAreWrittenInPDFSyntax) {
  PDFDoc* doc = NewDoc();
  auto real = [&](float value, int decimals = 0) {
    PDFObj r = doc->NewFloat(false, value);
    r.SetRealDecimals(decimals);
    return r;
  };
  // Passes the size along, so that a string with a NUL inside isn't cut short.
  auto text = [&](const std::string& bytes, bool hex = false) {
    PDFObj s = doc->NewString(false, bytes.data(), static_cast<int>(bytes.size()));
    s.SetHexFlag(hex);
    return s;
  };
  PDFObj box = doc->NewArray(false, 4);
  for (int v : {0, 0, 612, 792}) box.ArrayAppend(doc->NewInteger(false, v));
  PDFObj references = doc->NewArray(false, 1);
  references.ArrayAppend(doc->MakeReference(12, 3));
  const std::string longName(300, 'x');
  struct Case {
    PDFObj value;
    std::string written;
  };
  // Parentheses, backslashes and control characters with a short form are escaped in strings,
  // other bytes stay raw. Names write special bytes as # and two hex digits, 20 for a space. A
  // very small real becomes 0, since PDF has no exponent notation.
  const Case cases[] = {
      {text("a(b)c\\d"), "(a\\(b\\)c\\\\d)"},
      {text("a\tb\nc\rd"), "(a\\tb\\nc\\rd)"},
      {text(std::string("a\0b", 3)), "(a\\000b)"},
      {text("\xe9\x01"), "(\xe9\x01)"},
      {text("\x0a\xff", true), "<0aff>"},
      {doc->NewName(false, Name("A B"), true), "/A#20B"},
      {doc->NewName(false, Name("caf\xe9"), true), "/caf#e9"},
      {doc->NewName(false, Name("a#/(%"), true), "/a#23#2f#28#25"},
      {doc->NewName(false, Name("BT"), false), "BT"},
      {doc->NewName(false, Name(longName.c_str()), true), "/" + longName},
      {real(1.5f), "1.5"},
      {real(-2.25f), "-2.25"},
      {real(100.0f), "100"},
      {real(0.5f, 3), "0.5"},
      {real(0.0000001f), "0"},
      {real(1.23456f, 3), "1.23"},
      {doc->NewInteger(false, -7), "-7"},
      {doc->NewBoolean(false, true), "true"},
      {PDFObj::Null, "null"},
      {references, "[ 12 3 R]"},
      {box, "[ 0 0 612 792]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zttest::Bytes(doc->Object2Text(c.value)), c.written);
    PDFObj value = c.value;
    value.Destroy(true);
  }
}

TEST_F(PDFDocWriteTest, ANulIsARawByteInAFileAndPrivateKeysAreSkipped) {
  PDFDoc* doc = NewDoc();
  PDFObj dict = doc->NewDict(true, 3);
  dict.DictPut(Name("S"), doc->NewString(false, "a\0b", 3), true);
  dict.DictPut(N(PDFN::Zt_VALUES), doc->NewInteger(false, 1), true);
  dict.DictPut(N(PDFN::Zt_MAP), doc->NewInteger(false, 2), true);
  dict.DictPut(N(PDFN::Zt_DCTQUALITY), doc->NewInteger(false, 3), true);
  const std::string file = SaveToString(doc);
  // The explicit 8 is needed because the text has a NUL in it. Object2Text writes the same byte as
  // \000.
  EXPECT_NE(file.find(std::string("/S (a\0b)", 8)), std::string::npos);
  EXPECT_EQ(file.find("_Zt_"), std::string::npos);
}

TEST_F(PDFDocWriteTest, NestedDictionariesAndTheCompactForm) {
  PDFDoc* doc = NewDoc();
  PDFObj outer = doc->NewDict(false, 3);
  PDFObj inner = doc->NewDict(false, 1);
  inner.DictPut(Name("K"), doc->NewInteger(false, 1), true);
  outer.DictPut(Name("D"), inner, true);
  PDFObj array = doc->NewArray(false, 3);
  array.ArrayAppend(doc->NewInteger(false, 1));
  array.ArrayAppend(doc->NewName(false, Name("N"), true));
  array.ArrayAppend(doc->NewString(false, "s", 1));
  array.ArrayAppend(doc->NewInteger(false, 2));
  outer.DictPut(Name("A"), array, true);
  outer.DictPut(Name("I"), doc->NewInteger(false, 5), true);
  EXPECT_EQ(zttest::Bytes(doc->Object2Text(outer)),
            "<<\n\t/D <<\n\t\t/K 1\n\t>>\n\t/A [ 1 /N (s) 2]\n\t/I 5\n>>");
  ZtBuffer compact;
  compact.Open(kZtWriteAccess);
  doc->WriteObject(&compact, outer, true, 0, false);
  // The compact form puts a space only where two tokens would run together: /K 1 needs one, while
  // the parenthesis in /N(s) already ends the name.
  EXPECT_EQ(zttest::Bytes(compact.GetString()), "<</D<</K 1>>/A[1/N(s)2]/I 5>>");
  outer.Destroy(true);
}

TEST_F(PDFDocWriteTest, ADirectInfoBecomesIndirect) {
  PDFDoc* doc = NewDoc();
  const PDFObj catalog = doc->NewDict(true, 0);
  doc->SetRoot(catalog);
  // The catalog is object 1, so the Info dictionary made here gets number 2, which the trailer
  // must name.
  const PDFObj info = doc->GetInfo();
  info.DictPut(Name("Title"), doc->NewString(false, ZtString("T")), true);
  const std::string file = SaveToString(doc);
  EXPECT_NE(file.find("/Info 2 0 R\n"), std::string::npos);
  EXPECT_EQ(file.find("/ID"), std::string::npos);
  EXPECT_EQ(file.find("/Prev"), std::string::npos);
}

TEST_F(PDFDocWriteTest, AnIncrementalUpdateListsOnlyWhatChanged) {
  PDFDoc* doc = NewDoc();
  const PDFObj catalog = doc->NewDict(true, 1);
  doc->SetRoot(catalog);
  // With the catalog these are objects 1 to 6, so Size is 7, one more than the highest number.
  for (int i = 0; i < 5; ++i) doc->NewInteger(true, i);  // objects 2 to 6
  ZtBuffer file;
  file.Open(kZtReadWriteAccess);
  doc->Save(&file, false, false, false);
  const long firstXRef = StartXRef(zttest::Bytes(file.GetString()));
  // The next update writes this offset as its Prev, which links the new table to the old one.
  doc->SetLastXRefOffset(firstXRef);

  // Nothing modified: an empty section and the link back.
  const long before = file.GetPosition();
  doc->Save(&file, true, false, false);
  std::string update = zttest::Bytes(file.GetString()).substr(static_cast<size_t>(before));
  // An update has no header line and starts with the 7 bytes of the binary comment, so its table
  // lies at before + 7.
  EXPECT_EQ(update, kBinaryComment + "xref\r\ntrailer\n<<\n/Size 7\n/Root 1 0 R\n/Prev " +
                        std::to_string(firstXRef) + "\n>>\n\nstartxref\n" + std::to_string(before + 7) +
                        "\n%%EOF\n");
  EXPECT_EQ(doc->GetLastXRefOffset(), before + 7);

  // A deleted object: one free line with the next generation.
  doc->DeleteObject(doc->FindObject(5), true);
  const long second = file.GetPosition();
  doc->Save(&file, true, false, false);
  update = zttest::Bytes(file.GetString()).substr(static_cast<size_t>(second));
  // The section starts at number 5 and has one entry, with the generation raised from 0 to 1 by
  // the deletion.
  EXPECT_NE(update.find("xref\r\n5 1\r\n0000000000 00001 f\r\ntrailer"), std::string::npos) << update;
  EXPECT_NE(update.find("/Prev " + std::to_string(before + 7) + "\n"), std::string::npos);

  // Saved again without keepModified: nothing is listed.
  const long third = file.GetPosition();
  // The save before this one cleared the marks, the deleted entry's included.
  doc->Save(&file, true, false, false);
  update = zttest::Bytes(file.GetString()).substr(static_cast<size_t>(third));
  EXPECT_NE(update.find("xref\r\ntrailer"), std::string::npos);

  // A changed object is written with its offset.
  catalog.DictPut(Name("K"), doc->NewInteger(false, 1), true);
  const long fourth = file.GetPosition();
  doc->Save(&file, true, true, false);
  update = zttest::Bytes(file.GetString()).substr(static_cast<size_t>(fourth));
  char line[64];
  // The catalog comes right after the 7 bytes of the comment, and its offset is padded to ten
  // digits.
  std::snprintf(line, sizeof line, "1 1\r\n%010ld 00000 n\r\n", fourth + 7);
  EXPECT_NE(update.find(line), std::string::npos) << update;
  EXPECT_TRUE(doc->GetObjectModified(1));  // keepModified
}

TEST_F(PDFDocWriteTest, EverySaveWritesTheSameSecondIdentifier) {
  PDFDoc* doc = NewDoc();
  doc->SetRoot(doc->NewDict(true, 0));
  PDFObj id = doc->NewArray(false, 2);
  id.ArrayAppend(doc->NewString(false, "\x01\x02", 2));
  id.ArrayAppend(doc->NewString(false, "\x03", 1));
  // Makes the first identifier appear as <0102>, which the search below relies on.
  id.ArrayGet(0).SetHexFlag(true);
  doc->SetID(id);
  const std::string first = SaveToString(doc);
  const std::string second = SaveToString(doc);
  const size_t at = first.find("/ID [<0102><");
  ASSERT_NE(at, std::string::npos) << first;
  // 12 characters up to the second identifier, 32 hex digits for its 16 bytes, and 3 for the
  // closing. The 03 set above is replaced by generated bytes.
  const std::string written = first.substr(at, 12 + 32 + 3);
  EXPECT_EQ(written.substr(12 + 32), ">]\n");
  EXPECT_NE(second.find(written), std::string::npos);
  // The bytes are the generator's with seed 123456789: 255 times each value.
  ZtRandom random(123456789);
  std::string expected;
  char hex[3];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", static_cast<int>(255.0 * random.Random()));
    expected += hex;
  }
  EXPECT_EQ(written.substr(12, 32), expected);
}

TEST_F(PDFDocWriteTest, WritingErrors) {
  PDFDoc* doc = NewDoc();
  // A real that is not finite: the file would hold "nan".
  PDFObj array = doc->NewArray(true, 1);
  array.ArrayAppend(doc->NewFloat(false, std::numeric_limits<float>::quiet_NaN()));
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  const ZtError nan = zttest::ErrorOf([&] { doc->Save(&out, false, false, false); });
  EXPECT_EQ(nan.GetErr(), ZtErr::PDFErr);
  EXPECT_STREQ(nan.GetErrName(), "pdfErrExpectedNumber");
  EXPECT_EQ(zttest::Bytes(out.GetString()).find("nan"), std::string::npos);
  // The error comes while objects are being written, so the output may hold a beginning but no
  // table.
  EXPECT_EQ(zttest::Bytes(out.GetString()).find("xref"), std::string::npos);
  array.ArrayPut(0, doc->NewFloat(false, std::numeric_limits<float>::infinity()), true);
  EXPECT_STREQ(zttest::ErrorOf([&] { doc->Object2Text(array); }).GetErrName(), "pdfErrExpectedNumber");
  // A finite value has to be back in the array, or the saves below would fail on the number again
  // instead of on the encryption.
  array.ArrayPut(0, doc->NewInteger(false, 1), true);

  // Encrypting with an Encrypt that is no reference.
  doc->SetWriteEncryption(true);
  const ZtError encrypt = zttest::ErrorOf([&] { doc->Save(&out, false, false, false); });
  EXPECT_STREQ(encrypt.GetErrName(), "pdfErrInvalidObj");
  // The four-argument form writes without encryption and restores the flag.
  ZtBuffer plain;
  plain.Open(kZtWriteAccess);
  doc->Save(&plain, false, false, true);
  EXPECT_TRUE(doc->GetWriteEncryption());
  doc->SetWriteEncryption(false);
}

// A stream whose positions lie beyond 2 GB.
class FarStream : public ZtBuffer {
 public:
  // 2^31 is one more than a 32-bit int can hold, so even the first position is too large, without
  // gigabytes being written.
  long GetPosition() override { return ZtBuffer::GetPosition() + (1L << 31); }
};

TEST_F(PDFDocWriteTest, OffsetsBeyondTwoGigabytesAreAnIOError) {
  PDFDoc* doc = NewDoc();
  doc->SetRoot(doc->NewDict(true, 0));
  FarStream out;
  out.Open(kZtWriteAccess);
  EXPECT_ZT_ERROR(doc->Save(&out, false, false, false), ZtErr::IOErr);
}

}  // namespace pdfdocwrite_test
