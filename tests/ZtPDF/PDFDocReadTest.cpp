// The file reader on small hand-made files: header and startxref limits,
// table and cross-reference stream entries, incremental updates, object
// streams, loading on demand, and the errors with the offset they name.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtTestKit.h"

namespace pdfdocread_test {
using zttest::N;
using zttest::Name;

using Objects = std::vector<std::pair<int, std::string>>;

// A file body: the header, then each object as "n 0 obj ... endobj" at the
// offsets recorded in offsets (by number).
std::string Body(const Objects& objects, std::vector<long>& offsets,
                 const std::string& header = "%PDF-1.4\n") {
  // An offset is the length of the text so far, so numbers may come in any order and with gaps; a
  // number not given keeps -1. For kTwoObjects the nine-byte header puts object 1 at 9, it takes
  // 49 bytes, and object 2 starts at 58: {-1, 9, 58}.
  std::string pdf = header;
  for (const auto& [number, text] : objects) {
    if (offsets.size() <= static_cast<size_t>(number)) offsets.resize(static_cast<size_t>(number) + 1, -1);
    offsets[static_cast<size_t>(number)] = static_cast<long>(pdf.size());
    pdf += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
  }
  return pdf;
}

// With an offset of up to ten digits and a generation of up to five, the line has the 20 bytes a
// table entry must have: Entry(58, 0, 'n') gives "0000000058 00000 n" and CR LF.
std::string Entry(long offset, int generation, char keyword) {
  char line[32];
  std::snprintf(line, sizeof line, "%010ld %05d %c\r\n", offset, generation, keyword);
  return line;
}

// A table of one subsection 0..count-1 from offsets (missing numbers free).
std::string Table(const std::vector<long>& offsets, int count) {
  std::string table = "xref\n0 " + std::to_string(count) + "\n" + Entry(0, 65535, 'f');
  for (int n = 1; n < count; ++n) {
    // Numbers beyond the end of offsets are treated like the gaps marked -1 instead of being read
    // past the vector.
    const long offset = static_cast<size_t>(n) < offsets.size() ? offsets[static_cast<size_t>(n)] : -1;
    table += offset >= 0 ? Entry(offset, 0, 'n') : Entry(0, 0, 'f');
  }
  return table;
}

std::string Tail(long xref) {
  return "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

const Objects kTwoObjects = {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                             {2, "<< /Type /Pages /Count 0 /Kids [] >>"}};

// A whole file of objects with one table and a trailer of extra entries.
std::string File(const Objects& objects, const std::string& trailer = "/Root 1 0 R") {
  // Size is the highest number plus one, so objects 1, 3 and 5 give six entries with 2 and 4 free.
  // A caller that passes its own trailer text replaces the default and has to name Root itself.
  // For kTwoObjects the table lands at byte 110.
  std::vector<long> offsets;
  std::string pdf = Body(objects, offsets);
  const long xref = static_cast<long>(pdf.size());
  int count = 1;
  for (const auto& object : objects) count = std::max(count, object.first + 1);
  pdf += Table(offsets, count) + "trailer\n<< /Size " + std::to_string(count) + " " + trailer + " >>\n";
  return pdf + Tail(xref);
}

class PDFDocReadTest : public zttest::PDFTest {
 protected:
  // Opens pdf in a new document (the document takes its own reference).
  PDFDoc* Open(const std::string& pdf, bool loadAll = false, bool easy = false) {
    PDFDoc* doc = NewDoc();
    auto* data = new ZtBuffer(pdf.data(), static_cast<unsigned long>(pdf.size()));
    try {
      doc->Open(data, true, loadAll, easy);
    } catch (...) {
      throw;
    }
    return doc;
  }
  // The error of opening pdf: name and detail, or "" when it opened.
  std::string OpenError(const std::string& pdf, bool easy = false) {
    zttest::ScopedDebugLevel quiet(-1);
    try {
      // Loading of all objects is off, so damage in an object that opening does not touch goes
      // unnoticed and gives "".
      Open(pdf, false, easy);
    } catch (const ZtError& e) {
      return std::string(e.GetErrName()) + "|" + e.GetDetail();
    }
    return "";
  }
  std::string Text(PDFDoc* doc, int number) { return doc->Object2Text(doc->Resolve(number)).c_str(); }
};

TEST_F(PDFDocReadTest, ReadsObjectsOnDemandFromTheTable) {
  // The order of the checks matters: object 2 must be seen unloaded before anything follows the
  // Pages reference, and loaded after that.
  PDFDoc* doc = Open(File(kTwoObjects, "/Root 1 0 R /Info << /Title (T) >> /ID [<01> <02>]"));
  EXPECT_EQ(doc->GetObjectCount(), 3);
  EXPECT_FALSE(doc->GetEntry(2).Has(IndirectObjectTable::kLoaded));
  EXPECT_EQ(doc->GetRoot().GetObjNum(), 1);
  EXPECT_EQ(doc->Resolve(1).DictGet(N(PDFN::Pages)).Resolved().DictGetInt(N(PDFN::Count), -1), 0);
  EXPECT_TRUE(doc->GetEntry(2).Has(IndirectObjectTable::kLoaded));
  EXPECT_EQ(doc->GetInfo().DictGet(N(PDFN::Title)).GetText(), ZtString("T"));
  EXPECT_EQ(doc->GetID().ArrayGetLength(), 2);
  EXPECT_FALSE(doc->GetModified());
  EXPECT_FALSE(doc->GetExternalFilesAllowed());
  EXPECT_EQ(doc->GetPDFVersion(), ZtString("1.4"));
}

TEST_F(PDFDocReadTest, HeaderErrorsAndVersion) {
  const std::string good = File(kTwoObjects);
  struct Case {
    std::string pdf;
    std::string error;
  };
  // Name and detail are written as OpenError joins them. In the last case the file has 9 + 300 =
  // 309 bytes and the search covers the last 208, so the error names byte 101.
  const std::vector<Case> cases = {
      {" " + good, "No %PDF|byte 0"},
      {"%PDF", "Read error while trying to read %PDF|byte 4"},
      {"", "Read error while trying to read %PDF|byte 0"},
      {"%PDF-1.4\n", "Read error while searching startxref|byte 0"},
      {"%PDF-1.4\n" + std::string(300, ' '), "startxref not found|byte 101"},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenError(c.pdf), c.error) << c.pdf.substr(0, 20);

  std::string v16 = good;
  // Nine bytes replace nine, so the table's offsets still hold; the version line now ends in CR
  // instead of a line feed.
  v16.replace(0, 9, "%PDF-1.6\r");
  EXPECT_EQ(Open(v16)->GetPDFVersion(), ZtString("1.6"));
}

TEST_F(PDFDocReadTest, StartXRefIsSearchedBetween10And208BytesFromTheEnd) {
  // The table right after the header, at offset 9, so that the offset after
  // "startxref" fits in the one byte a window 10 bytes from the end leaves.
  const std::string trailer = "trailer\n<< /Size 3 /Root 1 0 R >>\n";
  // Header, xref with its subsection line, three entries and the trailer make 9 + 9 + 60 + 34 =
  // 112, where object 1 starts. It takes 36 bytes, so object 2 starts at 148.
  const long objects = 9 + 9 + 3 * 20 + static_cast<long>(trailer.size());
  const std::string one = "1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  const std::string body = "%PDF-1.4\nxref\n0 3\n" + Entry(0, 65535, 'f') + Entry(objects, 0, 'n') +
                           Entry(objects + static_cast<long>(one.size()), 0, 'n') + trailer + one +
                           "2 0 obj\n(two)\nendobj\n";
  // The keyword and its one digit take 10 bytes, so back - 10 blanks put the start of startxref
  // exactly back bytes from the end. 10 and 208 are the edges still found; 209 lies one byte
  // outside.
  for (const size_t back : {size_t{10}, size_t{208}, size_t{209}}) {
    std::string pdf = body + "startxref9";
    pdf += std::string(back - 10, ' ');
    EXPECT_EQ(OpenError(pdf),
              back <= 208 ? "" : "startxref not found|byte " + std::to_string(pdf.size() - 208))
        << back;
  }
  PDFDoc* doc = Open(body + "startxref9");
  EXPECT_EQ(Text(doc, 2), "(two)");
}

TEST_F(PDFDocReadTest, SubsectionsAndForcedFreeEntryZero) {
  std::vector<long> offsets;
  const Objects objects = {{5, "<< /Type /Catalog >>"}, {6, "(six)"}};
  std::string pdf = Body(objects, offsets);
  const long xref = static_cast<long>(pdf.size());
  // Two subsections leave 1 to 4 unlisted, and entry 0 is written as in use with generation 0,
  // which the reader has to override.
  pdf += "xref\n0 1\n" + Entry(0, 0, 'n') + "5 2\n" + Entry(offsets[5], 0, 'n') + Entry(offsets[6], 0, 'n');
  pdf += "trailer\n<< /Size 7 /Root 5 0 R >>\n" + Tail(xref);
  PDFDoc* doc = Open(pdf);
  EXPECT_EQ(doc->GetObjectCount(), 7);
  // An unlisted number is no error: it counts as not in use and resolves to null.
  for (int n = 1; n <= 4; ++n) {
    EXPECT_FALSE(doc->GetEntry(n).Has(IndirectObjectTable::kInUse)) << n;
    EXPECT_EQ(doc->Resolve(n).GetType(), kPDFNull) << n;
  }
  EXPECT_TRUE(doc->GetEntry(0).Has(IndirectObjectTable::kFree));
  EXPECT_EQ(doc->GetEntry(0).generation, 65535);
  EXPECT_EQ(Text(doc, 6), "(six)");
}

TEST_F(PDFDocReadTest, TableErrorsNameTheirOffset) {
  const std::string good = File(kTwoObjects);
  const size_t xref = good.rfind("xref\n0");
  // Searches from the table on, so the same text in an object body is left alone. As a change
  // starts no earlier than the table, startxref stays right even when the length changes.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string pdf = good;
    const size_t at = pdf.find(from, xref);
    pdf.replace(at, from.size(), to);
    return pdf;
  };
  // The error names the keyword, not the start of the entry. Entries start at 110 + 9 = 119,
  // object 1's at 139, and its keyword stands 17 bytes further, at 156.
  const size_t badEntry = good.find(" n\r\n", xref) + 1;
  EXPECT_EQ(OpenError(replaced("00000 n\r\n", "00000 x\r\n")),
            "Bad entry in xref table|byte " + std::to_string(badEntry));
  // Blanks of the same length turn the reference into the plain integer 1, which is not accepted
  // as Root.
  EXPECT_EQ(OpenError(replaced("/Root 1 0 R", "/Root 1    ")).substr(0, 16), "pdfErrInvalidObj");
  EXPECT_EQ(OpenError(replaced("xref\n0 3", "xref\n0 /x")),
            "pdfErrExpectedNumber|byte " + std::to_string(xref + 7));
  // An object number beyond the table's range.
  EXPECT_EQ(OpenError(replaced("xref\n0 3", "xref\n1048575 3")).substr(0, 26), "Object number out of range");
  // startxref pointing at no section.
  std::string wrongStart = good;
  wrongStart.replace(wrongStart.rfind("startxref\n") + 10, std::to_string(xref).size(), "3");
  EXPECT_EQ(OpenError(wrongStart).substr(0, 50), "Expected either xref keyword or XRef stream object");
}

// An update appended to a file: object 2 replaced, Info added.
std::string Updated(const std::string& base, const std::string& prevTarget = "") {
  const long prev = std::stol(base.substr(base.rfind("startxref\n") + 10));
  std::string pdf = base;
  const long two = static_cast<long>(pdf.size());
  pdf += "2 0 obj\n<< /Type /Pages /Count 0 /Kids [] /New true >>\nendobj\n";
  const long three = static_cast<long>(pdf.size());
  pdf += "3 0 obj\n<< /Title (new) >>\nendobj\n";
  const long xref = static_cast<long>(pdf.size());
  // Object 1 is not listed here, so it has to come from the older table; the line "2 2" covers
  // objects 2 and 3.
  pdf += "xref\n0 1\n" + Entry(0, 65535, 'f') + "2 2\n" + Entry(two, 0, 'n') + Entry(three, 0, 'n');
  pdf += "trailer\n<< /Size 4 /Root 1 0 R /Info 3 0 R /Prev " +
         (prevTarget.empty() ? std::to_string(prev) : prevTarget) + " >>\n";
  return pdf + Tail(xref);
}

TEST_F(PDFDocReadTest, NewerSectionWins) {
  PDFDoc* doc = Open(Updated(File(kTwoObjects)));
  EXPECT_EQ(doc->GetNumberOfUpdates(), 1);
  EXPECT_EQ(doc->GetObjectCount(), 4);
  // New exists only in the replacement, so its value shows which version of object 2 was taken.
  EXPECT_TRUE(doc->Resolve(2).DictGetBoolean(Name("New"), false));
  EXPECT_EQ(doc->GetInfo().DictGet(N(PDFN::Title)).GetText(), ZtString("new"));
  EXPECT_EQ(doc->GetRoot().GetObjNum(), 1);
}

TEST_F(PDFDocReadTest, PrevLeadingBackIsAnErrorNotALoop) {
  const std::string base = File(kTwoObjects);
  // Prev to the section itself: the offset of the new table is known only
  // once written, so write the update first and then point Prev at it.
  std::string pdf = Updated(base, "0000000000");
  const std::string xref = pdf.substr(pdf.rfind("startxref\n") + 10);
  const std::string own = std::to_string(std::stol(xref));
  // Padding with zeros keeps the ten digits of the placeholder, so nothing moves. The new table is
  // at 329 here, and the entry becomes /Prev 0000000329.
  pdf.replace(pdf.rfind("/Prev 0000000000"), 16, "/Prev " + std::string(10 - own.size(), '0') + own);
  const std::string error = OpenError(pdf);
  EXPECT_EQ(error.substr(0, error.find('|')), "Prev leads back to a cross-reference section already read");
}

// A file with a cross-reference stream of raw (unfiltered) records.
std::string XRefStreamFile(const Objects& objects, const std::string& w, int widthOffset, bool typeField,
                           const std::string& extra = "") {
  // w is only written into the dictionary, while the records follow widthOffset and typeField, so
  // a test can declare widths that do not fit the data. The stream object takes the number count
  // and has no record, as Size ends before it.
  std::vector<long> offsets;
  std::string pdf = Body(objects, offsets);
  const long xrefAt = static_cast<long>(pdf.size());
  const int count = static_cast<int>(offsets.size());
  std::string records;
  for (int n = 0; n < count; ++n) {
    const long offset = offsets[static_cast<size_t>(n)];
    if (typeField) records += static_cast<char>(offset >= 0 ? 1 : 0);
    // High byte first: with two bytes, offset 58 becomes 00 3a and 300 would become 01 2c.
    for (int b = widthOffset - 1; b >= 0; --b)
      records += static_cast<char>(offset >= 0 ? (offset >> (8 * b)) & 0xff : 0);
    records += static_cast<char>(n == 0 ? 0xff : 0);
  }
  pdf += std::to_string(count) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(count) + " /W " + w +
         " /Root 1 0 R /Length " + std::to_string(records.size()) + extra + " >>\nstream\n" + records +
         "\nendstream\nendobj\n";
  return pdf + Tail(xrefAt);
}

TEST_F(PDFDocReadTest, CrossReferenceStreams) {
  PDFDoc* doc = Open(XRefStreamFile(kTwoObjects, "[1 2 1]", 2, true));
  EXPECT_EQ(doc->GetObjectCount(), 3);
  EXPECT_EQ(doc->Resolve(2).DictGetInt(N(PDFN::Count), -1), 0);
  EXPECT_TRUE(doc->GetEntry(0).Has(IndirectObjectTable::kFree));

  // No type field: every entry is type 1, entry 0 too.
  PDFDoc* untyped = Open(XRefStreamFile(kTwoObjects, "[0 2 1]", 2, false));
  EXPECT_TRUE(untyped->GetEntry(1).Has(IndirectObjectTable::kLocated));
  EXPECT_TRUE(untyped->GetEntry(0).Has(IndirectObjectTable::kLocated));
  EXPECT_EQ(untyped->Resolve(1).DictGet(N(PDFN::Type)).GetName(), N(PDFN::Catalog));

  zttest::ScopedDebugLevel quiet(-1);
  // Two fields only: the first entry fails.
  EXPECT_ZT_ERROR(Open(XRefStreamFile(kTwoObjects, "[1 2]", 2, true)), ZtErr::IndexError);
  EXPECT_ZT_ERROR(Open(XRefStreamFile(kTwoObjects, "[]", 2, true)), ZtErr::IndexError);
  // Index holds pairs of a first number and a count; the 5 has no count.
  EXPECT_ZT_ERROR(Open(XRefStreamFile(kTwoObjects, "[1 2 1]", 2, true, " /Index [0 3 5]")),
                  ZtErr::IndexError);
  // In the third case Index asks for four records, 16 bytes, where the data hold three, 12 bytes.
  const struct {
    std::string w;
    std::string extra;
    std::string error;
  } errors[] = {
      {"[1 9 1]", "", "Field width in W out of range"},
      {"[0 0 0]", "", "W gives records of no bytes"},
      {"[1 2 1]", " /Index [0 4]", "Cross-reference stream data end before its last record"},
      {"[1 2 1]", " /Index [1048575 2]", "Object number out of range"},
  };
  for (const auto& e : errors) {
    const std::string error = OpenError(XRefStreamFile(kTwoObjects, e.w, 2, true, e.extra));
    EXPECT_EQ(error.substr(0, error.find('|')), e.error) << e.w << e.extra;
    EXPECT_NE(error.find("|byte "), std::string::npos) << error;
  }
  std::string noW = XRefStreamFile(kTwoObjects, "[1 2 1]", 2, true);
  // The new key has the same length, so the file differs only in having no W.
  noW.replace(noW.find("/W [1 2 1]"), 10, "/X [1 2 1]");
  EXPECT_ZT_ERROR(Open(noW), ZtErr::PDFErr);
}

TEST_F(PDFDocReadTest, ObjectHeaderWithAnotherNumberGivesNull) {
  std::string pdf = File(kTwoObjects);
  // A header that reads well but names another object gives null, whereas one without the obj
  // keyword, tried next, is an error.
  pdf.replace(pdf.find("2 0 obj"), 7, "7 0 obj");
  PDFDoc* doc = Open(pdf);
  EXPECT_EQ(doc->Resolve(2).GetType(), kPDFNull);
  std::string noObj = File(kTwoObjects);
  noObj.replace(noObj.find("2 0 obj"), 7, "2 0 ob ");
  doc = Open(noObj);
  zttest::ScopedDebugLevel quiet(-1);
  try {
    doc->Resolve(2);
    ADD_FAILURE() << "no error";
  } catch (const ZtError& e) {
    EXPECT_STREQ(e.GetErrName(), "Expected obj keyword");
    // The detail gives the start of the object, not the place of the misspelt keyword.
    EXPECT_EQ(std::string(e.GetDetail()), "byte " + std::to_string(noObj.find("2 0 ob ")));
  }
}

// A file whose objects 3 and 4 sit in object stream 5; records of W [1 2 1].
std::string ObjStmFile(const std::string& pairs, const std::string& objects, int objStmOf3 = 5,
                       const std::string& type = "/ObjStm") {
  // pairs is the stream's list of object numbers and offsets, and First is its length, so the
  // offsets count from the start of objects. As plain text it can disagree with the table;
  // objStmOf3 and type let a test misplace object 3 or mistype the stream.
  std::vector<long> offsets;
  const std::string data = pairs + objects;
  const Objects direct = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Count 0 /Kids [] >>"},
      {5, "<< /Type " + type + " /N 2 /First " + std::to_string(pairs.size()) + " /Length " +
              std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream"}};
  std::string pdf = Body(direct, offsets);
  const long xrefAt = static_cast<long>(pdf.size());
  // Packs one record of 1 + 2 + 1 bytes with the high byte first, so offsets must stay below
  // 65536.
  auto record = [](int type, long field2, int field3) {
    return std::string{static_cast<char>(type), static_cast<char>((field2 >> 8) & 0xff),
                       static_cast<char>(field2 & 0xff), static_cast<char>(field3)};
  };
  // Entries 0 to 5. Type 2 records hold a stream's number and the index in it: object 3 has index
  // 0 and object 4 index 1. The cross-reference stream is object 6 and lies outside Size.
  std::string records = record(0, 0, static_cast<char>(0xff)) + record(1, offsets[1], 0) +
                        record(1, offsets[2], 0) + record(2, objStmOf3, 0) + record(2, 5, 1) +
                        record(1, offsets[5], 0);
  pdf += "6 0 obj\n<< /Type /XRef /Size 6 /W [1 2 1] /Root 1 0 R /Length " + std::to_string(records.size()) +
         " >>\nstream\n" + records + "\nendstream\nendobj\n";
  return pdf + Tail(xrefAt);
}

TEST_F(PDFDocReadTest, ObjectStreams) {
  PDFDoc* doc = Open(ObjStmFile("3 0 4 6 ", "(three)[4]"));
  EXPECT_EQ(Text(doc, 3), "(three)");
  EXPECT_EQ(doc->Resolve(4).ArrayGet(0).GetInt(), 4);
  EXPECT_EQ(doc->GetEntry(4).objStm, 5);

  // The stream lists object 2, which the table places elsewhere: not replaced.
  PDFDoc* other = Open(ObjStmFile("3 0 2 6 ", "(three)[2]"));
  EXPECT_EQ(Text(other, 3), "(three)");
  EXPECT_EQ(other->Resolve(2).GetType(), kPDFDict);
  // The table sends object 4 to index 1 of stream 5, but the stream names 2 there, so 4 is null.
  EXPECT_EQ(other->Resolve(4).GetType(), kPDFNull);

  zttest::ScopedDebugLevel quiet(-1);
  // Opening and resolving share the try, so the name may come from either; an empty string means
  // that neither failed.
  auto error = [&](const std::string& pdf, int number) {
    try {
      Open(pdf)->Resolve(number);
    } catch (const ZtError& e) {
      return std::string(e.GetErrName());
    }
    return std::string();
  };
  EXPECT_EQ(error(ObjStmFile("3 0 4 6 ", "(three)[4]", 5, "/XObject"), 3), "Type is not ObjStm");
  // Object 3 placed in object stream 3 itself.
  EXPECT_EQ(error(ObjStmFile("3 0 4 6 ", "(three)[4]", 3), 3), "Object stream leads back to itself");
  // The second object's offset lies beyond the data.
  EXPECT_EQ(error(ObjStmFile("3 0 4 60 ", "(three)[4]"), 4),
            "Object stream data end before an object's offset");
}

TEST_F(PDFDocReadTest, LoadAllLeavesNoSourceStream) {
  PDFDoc* doc = Open(File(kTwoObjects), true);
  // Resolve has not been called yet, so the flags come from the opening alone.
  EXPECT_TRUE(doc->GetEntry(1).Has(IndirectObjectTable::kLoaded));
  EXPECT_TRUE(doc->GetEntry(2).Has(IndirectObjectTable::kLoaded));
  EXPECT_EQ(doc->Resolve(2).DictGet(N(PDFN::Type)).GetName(), Name("Pages"));
  // Saved again, the objects read back the same.
  PDFDoc* again = Open(zttest::SavedPDF(doc));
  EXPECT_EQ(Text(again, 1), Text(doc, 1));
}

TEST_F(PDFDocReadTest, ObjectReferringToItselfWhileReadIsAnError) {
  std::string pdf = File({{1, "<< /Type /Catalog /A [1 0 R 0 R] >>"}});
  // Opening must succeed, as the error belongs to reading object 1. The second R in its array
  // follows a reference and 0 instead of two integers.
  PDFDoc* doc = Open(pdf);
  zttest::ScopedDebugLevel quiet(-1);
  EXPECT_ZT_ERROR(doc->Resolve(1), ZtErr::PDFErr);
}

// The file with bytes inserted in object 1, startxref kept right: the
// table's offset of object 2 is now wrong.
std::string Shifted(const std::string& good, const std::string& inserted) {
  // The bytes go in right after "1 0 obj", so object 1 keeps its offset. With the 26 bytes used
  // below, object 2 moves from 58 to 84 and the table from 110 to 136; startxref is changed to
  // match, while the entry for object 2 still says 58.
  std::string pdf = good;
  pdf.insert(pdf.find("1 0 obj\n") + 8, inserted);
  const size_t at = pdf.rfind("startxref\n") + 10;
  const long xref = std::stol(pdf.substr(at));
  pdf.replace(at, std::to_string(xref).size(), std::to_string(xref + static_cast<long>(inserted.size())));
  return pdf;
}

TEST_F(PDFDocReadTest, DamagedFileFailsButOpensEasy) {
  const std::string pdf = Shifted(File(kTwoObjects), "% shifted by twenty bytes\n");
  // The table is found through the corrected startxref, so opening works; the damage shows only
  // when object 2 is read.
  PDFDoc* doc = Open(pdf);
  {
    zttest::ScopedDebugLevel quiet(-1);
    EXPECT_ZT_ERROR(doc->Resolve(2), ZtErr::PDFErr);
  }
  PDFDoc* easy = Open(pdf, false, true);
  EXPECT_EQ(easy->GetRoot().GetObjNum(), 1);
  EXPECT_EQ(Text(easy, 2), Text(Open(File(kTwoObjects)), 2));
  EXPECT_FALSE(easy->GetExternalFilesAllowed());
}

TEST_F(PDFDocReadTest, FreeEntriesAreChained) {
  PDFDoc* doc = Open(File({{1, "<< /Type /Catalog >>"}, {3, "1"}, {5, "2"}}));
  // File writes 0 as the location of free entries, so the links seen here were made by the reader:
  // 0 leads to 2, 2 to 4, and 65535 ends the chain.
  EXPECT_EQ(doc->GetEntry(0).location, 2);
  EXPECT_EQ(doc->GetEntry(2).location, 4);
  EXPECT_EQ(doc->GetEntry(4).location, 65535);
}

}  // namespace pdfdocread_test

namespace pdfdocread_test {

// A repeated key makes the parser compare the old value with the new one,
// which loads a referenced object from the file; when that fails, nothing
// read so far may be left behind (the fixture counts the values).
TEST_F(PDFDocReadTest, RepeatedKeyWhoseValueFailsToLoadLeavesNothing) {
  std::string pdf = File({{1, "<< /Type /Catalog >>"}, {2, "(two)"}}, "/Root 1 0 R /Info 2 0 R /Info 1 0 R");
  // The new keyword has the same length, so the offsets hold and object 2 fails at its header.
  // OpenError does not load all objects, so the failure comes from reading the trailer.
  pdf.replace(pdf.find("2 0 obj"), 7, "2 0 xbj");
  EXPECT_EQ(OpenError(pdf).substr(0, 20), "Expected obj keyword");
}

}  // namespace pdfdocread_test
