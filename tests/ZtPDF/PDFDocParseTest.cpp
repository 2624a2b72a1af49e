// The object parser (tokens, objects, streams, source texts) and the
// tolerant reader.

#include <gtest/gtest.h>

#include <string>

#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "support/ZtPDFTestKit.h"

namespace pdfdocparse_test {
using zttest::N;
using zttest::Name;

// The tests feed short texts to the parser in memory, so expected values and byte offsets can be
// counted by hand from the literals. Nothing here reads a corpus file.
class PDFDocParseTest : public zttest::PDFTest {};

// The first object of text, written back in PDF syntax.
std::string Parsed(PDFDoc* doc, const std::string& text) {
  // The object made from the text belongs to the caller. Its written form is copied into a
  // std::string before Destroy(true) frees it, so the many cases can share one document without
  // piling up objects in it.
  PDFObj obj = doc->Text2Object(zttest::Text(text));
  const std::string written = zttest::Bytes(doc->Object2Text(obj));
  obj.Destroy(true);
  return written;
}

TEST_F(PDFDocParseTest, TokensBecomeValues) {
  PDFDoc* doc = NewDoc();
  struct Case {
    const char* text;
    std::string value;  // the value written back (strings escaped, NUL as \000)
  };
  // Worked numbers: in "/A#zz" each z counts as 0x7a, and 0x7a * 16 + 0x7a = 0x81a, of which the
  // low byte 0x1a stays. "\777" is 511, cut to 0xff. An octal escape ends after three digits, so
  // "\0053" is byte 5 and then "3". An odd hex digit is completed with 0. The object number 1.6
  // rounds to 2, and the closing token alone decides between array and dictionary.
  const Case cases[] = {
      {"/A#42", "/AB"},
      {"/A#4a", "/AJ"},
      {"/A#4A", "/AJ"},
      {"/A#zz", "/A#1a"},  // non-digits count with their own byte value
      {"/ ", "/"},
      {"(a(b)c)", "(a\\(b\\)c)"},
      {"(x\r\ny)", "(x\\ny)"},
      {"(x\ry)", "(x\\ny)"},
      {"(\\101)", "(A)"},
      {"(\\0053)", "(\0053)"},
      {"(\\n\\r\\t\\b\\f\\(\\)\\\\\\q)", "(\\n\\r\\t\b\f\\(\\)\\\\q)"},
      {"(a\\\nb)", "(ab)"},
      {"(a\\\r\nb)", "(ab)"},
      {"(\\777)", "(\xff)"},
      {"(open", "(open)"},
      {"()", "()"},
      {"<41 4 2>", "<4142>"},
      {"<414>", "<4140>"},
      {"<>", "<>"},
      {"<41", "<41>"},
      {"TRUE", "true"},
      {"False", "false"},
      {"null", "null"},
      {"Null", "Null"},
      {"-", "0"},
      {"+5", "+5"},
      {"1e5", "1e5"},
      {"5.", "5"},
      {".25", "0.25"},
      {"-.5", "-0.5"},
      {"0.50", "0.5"},
      {"1.2.3", "1.2.3"},
      {"1.5x", "1.5x"},
      {"42", "42"},
      {"-17", "-17"},
      {"4294967296", "4294967296"},
      {"-3000000000", "-3000000000"},
      {"% a comment\r\n42", "42"},
      {"abc%def", "abc#25def"},
      {"abc)", "abc#29"},
      {"[1 0 R 2 0 R]", "[ 1 0 R 2 0 R]"},
      {"[ /R ]", "[ /R]"},
      {"[ 1.6 0 R ]", "[ 2 0 R]"},
      {"<< /A null >>", "<<\n>>"},
      {"<< /A 1 /A 2 >>", "<<\n\t/A 2\n>>"},
      {"<< /S (x) /S (x) >>", "<<\n\t/S (x)\n>>"},  // the first (x) is freed too
      {"[ /A 1 >>", "<<\n\t/A 1\n>>"},
      {"<< /A 1 ]", "[ /A 1]"},
      {"<</Type/Page/Kids[3 0 R]>>", "<<\n\t/Type /Page\n\t/Kids [ 3 0 R]\n>>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(doc, c.text), c.value) << c.text;
}

TEST_F(PDFDocParseTest, RealsKeepTheirDecimalsAndKeywordsTheirFlag) {
  PDFDoc* doc = NewDoc();
  PDFObj real = doc->Text2Object(".25");
  EXPECT_EQ(real.GetType(), kPDFReal);
  // The expected count equals the characters from the point on, the point included: 3 for ".25", 1
  // for "5.".
  EXPECT_EQ(real.GetRealDecimals(), 3);
  EXPECT_FLOAT_EQ(real.GetFloat(), 0.25f);
  const PDFObj five = doc->Text2Object("5.");
  EXPECT_EQ(five.GetRealDecimals(), 1);
  // A word that is no known token becomes a name without its solidus. "Null" is such a word
  // because null is matched by exact case, while the table above accepts "TRUE" and "False" as
  // booleans.
  const PDFObj keyword = doc->Text2Object("Null");
  EXPECT_EQ(keyword.GetType(), kPDFName);
  EXPECT_FALSE(keyword.GetSolidus());
  EXPECT_EQ(keyword.GetName(), Name("Null"));
  const PDFObj name = doc->Text2Object("/R");
  EXPECT_TRUE(name.GetSolidus());
  const PDFObj big = doc->Text2Object("4294967296");
  EXPECT_EQ(big.GetType(), kPDFReal);
  int value = 0;
  EXPECT_TRUE(PDFDoc::IsInteger("-12", &value));
  EXPECT_EQ(value, -12);
  // Empty text counts as an integer but writes no value, so the -12 of the call before is still
  // there. A caller must not take true as proof that the output was set.
  EXPECT_TRUE(PDFDoc::IsInteger("", &value));
  EXPECT_EQ(value, -12);
  EXPECT_FALSE(PDFDoc::IsInteger("-", &value));
  EXPECT_FALSE(PDFDoc::IsInteger("1a", nullptr));
  // With a null output the call answers only whether the text has the form of an integer; this one
  // is beyond the range of a 32-bit int and still passes.
  EXPECT_TRUE(PDFDoc::IsInteger("99999999999", nullptr));
}

TEST_F(PDFDocParseTest, TheTokenizerChecksTheExpectedType) {
  PDFDoc* doc = NewDoc();
  struct Case {
    const char* text;
    int expected;
    const char* message;  // null: accepted
  };
  // The check is not symmetric: an integer is accepted where a real is expected, but 1.5 is
  // refused where an integer is expected. A bare keyword passes as a name, and a hex string as a
  // string.
  const Case cases[] = {
      {"(s)", kPDFInt, "Unexpected string object"},
      {"<41>", kPDFString, nullptr},
      {"/N", kPDFReal, "Unexpected name object"},
      {"kw", kPDFName, nullptr},
      {"12", kPDFReal, nullptr},
      {"12", kPDFBool, "Unexpected number object"},
      {"1.5", kPDFInt, "Unexpected number object"},
      {"true", kPDFInt, "Unexpected boolean object"},
      {"null", kPDFName, "Unexpected null object"},
      {"kw", kPDFString, "Unexpected name object"},
  };
  for (const Case& c : cases) {
    ZtBuffer data(c.text, std::char_traits<char>::length(c.text));
    PDFObj result;
    const ZtError error = zttest::ErrorOf([&] { doc->ReadObject(&data, result, c.expected, true); });
    if (c.message) {
      EXPECT_STREQ(error.GetErrName(), c.message) << c.text;
      EXPECT_STREQ(error.GetDetail(), "byte 0") << c.text;
    } else {
      EXPECT_EQ(error.GetErr(), 0u) << c.text;
      result.Destroy(true);
    }
  }
  // The end of the data before a token.
  ZtBuffer blank("  % only a comment", 18);
  // The 7 is a marker: a read that meets the end of the data must return false and leave the
  // caller's object alone. With the last argument true the same end of data is an error instead.
  PDFObj untouched = PDFObj::NewInteger(7);
  EXPECT_FALSE(doc->ReadObject(&blank, untouched, 0, false));
  EXPECT_TRUE(untouched.IsInt(7));
  // The first read has run over the comment, so the position goes back to make the second read
  // meet the same bytes.
  blank.SetPosition(0, kZtSeekFromStart);
  EXPECT_STREQ(zttest::ErrorOf([&] { doc->ReadObject(&blank, untouched, 0, true); }).GetErrName(),
               "Unexpected EOF while reading object");
}

TEST_F(PDFDocParseTest, ParserErrorsCarryTheOffsetOfTheBadToken) {
  PDFDoc* doc = NewDoc();
  // Deeper than the parser allows. The brackets at bytes 0 to 511 are accepted and the one at byte
  // 512 is refused, which puts the limit at 512 open levels.
  const std::string deep(600, '[');
  struct Case {
    std::string text;
    const char* message;
    const char* detail;
  };
  // The detail names the token that breaks the rule, not the start of the object around it. In "<<
  // /A 1 /B >>" the key /B has no value, which shows only at the ">>" at byte 11. When the data
  // end too early, the offset is the length of the text: 5 for "[ 1 2".
  const Case cases[] = {
      {"[0 R]", "Unexpected R", "byte 3"},
      {"<< /A 1 /B >>", "Unexpected >>", "byte 11"},
      {"  [ (x) 0 R ]", "pdfErrExpectedNumber", "byte 4"},
      {"<< 1 2 >>", "pdfErrExpectedName", "byte 3"},
      {"[ 99999999999 0 R ]", "pdfErrExpectedNumber", "byte 2"},  // a real beyond the int range
      {"[ 1 2", "Unexpected EOF while trying to read an object", "byte 5"},
      {"", "Unexpected EOF while trying to read an object", "byte 0"},
      {"/A#4", "PDF error 20", "byte 0"},
      {"<< >> 5", "Unexpected number object", "byte 6"},
      {"<< >> stream\nabc", "endstream not found for stream beginning at position 13", "byte 13"},
      {deep, "PDF error 11", "byte 512"},
  };
  for (const Case& c : cases) {
    const ZtError error = zttest::ErrorOf([&] { doc->Text2Object(zttest::Text(c.text)); });
    EXPECT_EQ(error.GetErr(), ZtErr::PDFErr) << c.text.substr(0, 20);
    EXPECT_STREQ(error.GetErrName(), c.message) << c.text.substr(0, 20);
    EXPECT_STREQ(error.GetDetail(), c.detail) << c.text.substr(0, 20);
  }
}

// A Length that ends the data where "endstream" follows, directly or after
// one line end, is kept whatever the data's last byte; any other length is
// the one found before "endstream", less a line end in front of it.
TEST_F(PDFDocParseTest, AStreamTakesARightLengthOrTheLengthFoundBeforeEndstream) {
  PDFDoc* doc = NewDoc();
  // Object 1 has to be in the table before the cases are parsed, since a Length of "1 0 R" counts
  // only when its object is already there. Object 2 is left out on purpose.
  doc->MakeIndirect(doc->NewInteger(false, 4), 1, 0);
  struct Case {
    std::string text;
    std::string data;
  };
  // The Length is tried before the search, so 14 keeps the word "endstream" inside "x endstream
  // y\n", which is 13 bytes and a line end. A Length of 5 on "ab\nendstream" stops inside the
  // keyword, so the search decides: 3 bytes lie before it, less the line end, which leaves 2.
  const Case cases[] = {
      {"<< /Length 7 >>\nstream\nabc\nendstream", "abc"},
      {"<< /Length 7 >> stream\r\nabc\r\nendstream", "abc"},
      {"<< >> stream\rabc\rendstream", "abc"},
      {"<< >> stream\nendstream", ""},
      {"<< >> stream\nabcendstream", "abc"},
      {"<< /Length 2 >> stream\nabc\nendstream", "abc"},
      {"<< /Length 5 >> stream\nab\nendstream", "ab"},
      {"<< /Length -1 >> stream\nab\nendstream", "ab"},
      // The Length is right: data that end in a line end keep it.
      {"<< /Length 4 >> stream\nabc\nendstream", "abc\n"},
      {"<< /Length 4 >> stream\nabc\rendstream", "abc\r"},
      {"<< /Length 5 >> stream\nabc\r\nendstream", "abc\r\n"},
      {"<< /Length 4 >> stream\nabc\r\r\nendstream", "abc\r"},
      {"<< /Length 4 >> stream\nabc\n\nendstream", "abc\n"},
      {"<< /Length 3 >> stream\nabc\r\nendstream", "abc"},
      {"<< /Length 3 >> stream\nabcendstream", "abc"},
      {"<< /Length 3.0 >> stream\nab\n\nendstream", "ab\n"},
      {"<< /Length 99999999999.5 >> stream\nab\nendstream", "ab"},
      {"<< /Length 0 >> stream\n\nendstream", ""},
      {"<< /Length 14 >> stream\nx endstream y\nendstream", "x endstream y\n"},
      // A Length in an object read before counts; one not read yet is not
      // looked for.
      {"<< /Length 1 0 R >> stream\nabc\nendstream", "abc\n"},
      {"<< /Length 2 0 R >> stream\nabc\nendstream", "abc"},
  };
  for (const Case& c : cases) {
    PDFObj stream = doc->Text2Object(zttest::Text(c.text));
    ASSERT_EQ(stream.GetType(), kPDFStream) << c.text;
    // The parser corrects the dictionary too: where Length was missing or wrong, the entry must
    // now hold the size of the data that are really served.
    EXPECT_TRUE(stream.DictGet(N(PDFN::Length)).IsInt(static_cast<int>(c.data.size()))) << c.text;
    ZtStream* data = stream.StreamOpenStream(PDFStreamOpenAsHeld);
    EXPECT_EQ(zttest::Bytes(ZtReadString(data)), c.data) << c.text;
    data->Delete();
    stream.Destroy(true);
  }
}

TEST_F(PDFDocParseTest, ReadDirectObjectLeavesTheStreamAfterTheObject) {
  PDFDoc* doc = NewDoc();
  const std::string text = "<< /A 1 >> endobj 7";
  ZtBuffer data(text.data(), text.size());
  PDFObj dict = doc->ReadObject(&data, true, nullptr);
  // CheckStream finds no "stream" after the dictionary and hands back the same object, so it is
  // freed once, through same. That the next read gives 7 shows that "endobj" was consumed on the
  // way.
  PDFObj same = doc->CheckStream(&data, dict, true, true);
  EXPECT_EQ(same, dict);
  same.Destroy(true);
  EXPECT_TRUE(doc->ReadObject(&data, true, nullptr).IsInt(7));
  // After a stream, by its Length or by the search, just after "endstream".
  for (const char* streams : {"<< /Length 4 >> stream\nabc\nendstream 8", "<< >> stream\nabc\nendstream 8"}) {
    ZtBuffer source(streams, std::string(streams).size());
    // ReadDirectObject does in one call what the two calls above do: it reads the dictionary and
    // then the stream that follows it.
    PDFObj stream = doc->ReadDirectObject(&source, false);
    EXPECT_TRUE(doc->ReadObject(&source, true, nullptr).IsInt(8)) << streams;
    stream.Destroy(true);
  }
  // "<" and "<" with white space between read as "<<".
  ZtBuffer open("< <", 3);
  // This form of ReadObject delivers single tokens, so "<<" arrives as the name DictBegin and no
  // dictionary is built.
  PDFObj keyword;
  ASSERT_TRUE(doc->ReadObject(&open, keyword, 0, true));
  EXPECT_EQ(keyword.GetName(), N(PDFN::DictBegin));
  // Starts as true so that the check below proves the call wrote false. The flag is what tells the
  // end of the data from a null object that was read.
  bool found = true;
  ZtBuffer empty("", 0);
  EXPECT_EQ(doc->ReadObject(&empty, false, &found), PDFObj::Null);
  EXPECT_FALSE(found);
}

// The tolerant reader

struct Easy {
  PDFDoc* doc;
  void Read(const std::string& text) {
    // On the heap because the buffer is reference counted and must outlive this method: the
    // document goes on using it after the read.
    auto* data = new ZtBuffer(text.data(), text.size());
    try {
      doc->ReadEasy(data);
    } catch (...) {
      // A failed read must still give up this reference; the error then goes on to the caller,
      // where ErrorOf catches it.
      data->Delete();
      throw;
    }
    // The document holds a reference of its own.
    EXPECT_EQ(data->RefCount(), 2);
    data->Delete();
  }
};

TEST_F(PDFDocParseTest, ReadEasyRegistersObjectsAndFindsTheCatalog) {
  PDFDoc* doc = NewDoc();
  Easy{doc}.Read(
      "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n");
  // The count includes entry 0, so it is the highest object number plus one.
  EXPECT_EQ(doc->GetObjectCount(), 3);
  EXPECT_EQ(doc->GetRoot().GetObjNum(), 1);
  // The header says 1.7, yet the version stays 1.4: this reader does not take it from the header.
  EXPECT_EQ(doc->GetPDFVersion(), ZtString("1.4"));
  EXPECT_TRUE(doc->Resolve(2).DictGet(N(PDFN::Count)).IsInt(0));
}

TEST_F(PDFDocParseTest, ReadEasyCases) {
  PDFDoc* doc = NewDoc();
  // A wrong Length is replaced by the length found.
  Easy{doc}.Read("4 0 obj << /Length 99 >> stream\nhello\nendstream endobj");
  EXPECT_TRUE(doc->Resolve(4).DictGet(N(PDFN::Length)).IsInt(5));
  EXPECT_EQ(doc->GetObjectCount(), 5);
  // Object 4 alone makes a table of five entries; the skipped numbers 1 to 3 must be marked free,
  // not left undefined.
  for (int free = 1; free < 4; ++free) EXPECT_TRUE(doc->GetEntry(free).Has(IndirectObjectTable::kFree));
  // Init empties the document, so that objects of this part cannot count in the next one.
  doc->Init();

  // The later of two definitions; a trailer's Root wins over a catalog
  // found before, and a catalog after it changes nothing.
  Easy{doc}.Read(
      "5 0 obj (first) endobj 1 0 obj << /Type /Catalog >> endobj 5 0 obj (second) endobj\n"
      "2 0 obj << /Type /Catalog >> endobj\n"
      "xref\n0 1\n0000000000 65535 f \n5 2\n0000000010 00000 n \n0000000020 00000 n \n"
      "trailer << /Size 6 /Root 2 0 R /Info 5 0 R >>\nstartxref\n123\n%%EOF\n"
      "3 0 obj << /Type /Catalog >> endobj");
  EXPECT_EQ(zttest::Bytes(doc->Resolve(5).GetText()), "second");
  EXPECT_EQ(doc->GetRoot().GetObjNum(), 2);
  EXPECT_EQ(doc->GetObjectCount(), 6);
  doc->Init();

  // Registering 9 into a table of count 3.
  Easy{doc}.Read("1 0 obj 1 endobj 2 0 obj 2 endobj");
  EXPECT_EQ(doc->GetObjectCount(), 3);
  // No Init before this second read: it adds to the existing table, and object 1 of the first text
  // must survive the growth.
  Easy{doc}.Read("9 0 obj 9 endobj");
  EXPECT_EQ(doc->GetObjectCount(), 10);
  for (int free = 3; free < 9; ++free) EXPECT_TRUE(doc->GetEntry(free).Has(IndirectObjectTable::kFree));
  EXPECT_TRUE(doc->Resolve(1).IsInt(1));
}

TEST_F(PDFDocParseTest, ReadEasyErrors) {
  struct Case {
    std::string text;
    const char* message;
    const char* detail;
    int registered;  // objects in the document afterwards
  };
  // The last column shows when an object is registered. With "/Type 5" the object is already in
  // the table when its Type is refused, hence 1, while an object cut off by the end of the data
  // never gets there.
  const Case cases[] = {
      {"1 0 obj 1 endobj 1 2 3", "PDF error 11", "byte 21", 1},
      {"7 obj", "Unexpected obj keyword", "byte 2", 0},
      {"1 0 obj << /A 1", "Unexpected EOF while trying to read an object", "byte 15", 0},
      {"1 0 obj << /Type 5 >> endobj", "pdfErrExpectedName", "byte 4", 1},
      {"xref\n0 1\n(x)", "pdfErrExpectedNumber", "byte 9", 0},
      {"/Name", "PDF error 11", "byte 0", 0},
      {"-1 0 obj 5 endobj", "Object number out of range", "byte 0", 0},
  };
  for (const Case& c : cases) {
    // A new document for each case, so that objects registered before an earlier error are not
    // counted again.
    PDFDoc* doc = NewDoc();
    const ZtError error = zttest::ErrorOf([&] { Easy{doc}.Read(c.text); });
    EXPECT_STREQ(error.GetErrName(), c.message) << c.text;
    EXPECT_STREQ(error.GetDetail(), c.detail) << c.text;
    int registered = 0;
    // Free entries resolve to null and add nothing; entry 0 is left out.
    for (int i = 1; i < doc->GetObjectCount(); ++i) registered += doc->Resolve(i).GetType() != kPDFNull;
    EXPECT_EQ(registered, c.registered) << c.text;
  }
}

TEST_F(PDFDocParseTest, ReadEasySkipsTablesOfSeveralSubsections) {
  PDFDoc* doc = NewDoc();
  // The offsets are wrong on purpose of no use to this reader: the first "xref" stands at byte 36,
  // not 40, and object 1 at byte 0, not 9. Objects are found by reading through the text. The
  // second table has no subsection at all, and "trailer" follows at once.
  Easy{doc}.Read(
      "1 0 obj << /Type /Catalog >> endobj\n"
      "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \n7 1\n0000000050 00000 n \n"
      "trailer\n<< /Size 8 /Root 1 0 R >>\nstartxref\n40\n%%EOF\n"
      "xref\r\ntrailer\n<< /Size 8 /Root 1 0 R /Prev 40 >>\n");
  EXPECT_EQ(doc->GetRoot().GetObjNum(), 1);
}

TEST_F(PDFDocParseTest, WhatTheWriterWritesReadsBack) {
  PDFDoc* doc = NewDoc();
  const PDFObj catalog = doc->NewDict(true, 2);
  catalog.DictPut(N(PDFN::Type), doc->NewName(false, N(PDFN::Catalog), true), true);
  // The key and the string hold bytes the writer must escape: a space, a NUL, parentheses and a
  // backslash. The length 6 is given because the NUL would otherwise end the string.
  catalog.DictPut(Name("A B"), doc->NewString(false, "x(\0\xff)\\", 6), true);
  PDFObj values = doc->NewArray(false, 3);
  values.ArrayAppend(doc->NewFloat(false, -2.25f));
  values.ArrayAppend(doc->NewInteger(false, 2147483647));
  values.ArrayAppend(doc->NewName(false, Name("caf\xe9#"), true));
  catalog.DictPut(Name("V"), values, true);
  doc->SetRoot(catalog);
  ZtBuffer source("stream data", 11);
  doc->NewStream(true, &source, false, 0, false, PDFObj::Null, false, PDFObj::Null, -1, true);
  // On the heap because the copy keeps its own reference to the file; the Delete after ReadEasy
  // drops only this one, and the stream is still read from it later.
  auto* file = new ZtBuffer();
  file->Open(kZtReadWriteAccess);
  doc->Save(file, false, false, false);

  PDFDoc* copy = NewDoc();
  copy->ReadEasy(file);
  file->Delete();
  EXPECT_EQ(copy->GetRoot().GetObjNum(), 1);
  // Comparing written texts checks the whole nested value at once, and only works because saving
  // keeps the object numbers.
  EXPECT_EQ(copy->Object2Text(copy->Resolve(1)), doc->Object2Text(doc->Resolve(1)));
  ZtStream* data = copy->Resolve(2).StreamOpenStream(PDFStreamOpenAsHeld);
  EXPECT_EQ(zttest::Bytes(ZtReadString(data)), "stream data");
  data->Delete();
  // The writer puts the stream's Length into an object of its own, number 3, which holds the 11
  // bytes of "stream data".
  EXPECT_TRUE(copy->Resolve(3).IsInt(11));
}

}  // namespace pdfdocparse_test
