// The dictionary, resource and page helpers of PDFTools.

#include <gtest/gtest.h>

#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtList.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtVector.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFTools.h"
#include "support/ZtPDFTestKit.h"

namespace pdfpagetools_test {
using zttest::N;
using zttest::Name;

// Exercises the PDFTools helpers that look up dictionary entries, walk page trees, find or make
// resources, open streams and file specifications, add annotations, and decode dates, colours and
// text strings. Tests that need a document mostly parse a few hand-numbered objects into one from
// the fixture and then fetch them by those numbers, so an expected result can be stated as an
// object number. The page tree text serves two tests; each parses its own copy, so the one that
// adds a Font dictionary does not disturb the other.
class PDFPageToolsTest : public zttest::PDFTest {};

// A document read from PDF text.
PDFDoc* Read(PDFDoc* doc, const std::string& text) {
  // The buffer is deleted as soon as ReadEasy returns, while the tests go on using the document,
  // so nothing may be read from it later.
  auto* data = new ZtBuffer(text.data(), text.size());
  doc->ReadEasy(data);
  data->Delete();
  return doc;
}

TEST_F(PDFPageToolsTest, DictGetCheckNamesWhatItFound) {
  PDFDoc* doc = Read(NewDoc(), "1 0 obj << /Kids 5 /Ref 2 0 R >> endobj 2 0 obj [1] endobj");
  const PDFObj dict = doc->FindObject(1);
  // The message gives the key, the type found and the type wanted; an integer is called "int".
  EXPECT_STREQ(zttest::ErrorOf([&] { PDFTools::DictGetCheck(dict, N(PDFN::Kids), kPDFArray); }).GetErrName(),
               "Entry \"Kids\" has type int - expected: array");
  // An absent key has a message of its own, which does not tell it from a null value.
  EXPECT_STREQ(zttest::ErrorOf([&] { PDFTools::DictGetCheck(dict, N(PDFN::Pages), kPDFArray); }).GetErrName(),
               "Entry \"Pages\" not found or null - expected: array");
  // The type is checked on the target, object 2, which is an array, but the value returned is
  // still the reference. Callers that need the array itself have to resolve it.
  const PDFObj ref = PDFTools::DictGetCheck(dict, Name("Ref"), kPDFArray);
  EXPECT_TRUE(ref.IsReference());
  EXPECT_EQ(ref.GetObjNum(), 2);
}

// A page tree: root 2 with a MediaBox and Resources without Font, an
// intermediate node 4 holding page 5, and pages 3 and 6 around it.
const char* const kTree =
    "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /MediaBox [0 0 10 10] /Resources << /XObject << >> >> "
    ">> endobj\n"
    "3 0 obj << /Type /Page /Parent 2 0 R >> endobj\n"
    "4 0 obj << /Type /Pages /Parent 2 0 R /Kids [5 0 R 7 0 R] >> endobj\n"
    "5 0 obj << /Type /Page /Parent 4 0 R >> endobj\n"
    "6 0 obj << /Type /Page /Parent 2 0 R >> endobj\n"
    "7 0 obj << /Type /Annot >> endobj\n";

TEST_F(PDFPageToolsTest, PagesComeInDocumentOrder) {
  PDFDoc* doc = Read(NewDoc(), kTree);
  ZtList<PDFObj> pages;
  PDFTools::GetPages(doc, pages);
  // The walk goes depth first: 3, then 5 inside node 4, then 6. Object 7 is listed among the kids
  // of node 4 too, but its Type is Annot and it is left out.
  ASSERT_EQ(pages.GetCount(), 3);
  EXPECT_EQ(pages[0].GetObjNum(), 3);
  EXPECT_EQ(pages[1].GetObjNum(), 5);
  EXPECT_EQ(pages[2].GetObjNum(), 6);
  // A null document is an argument error, while a catalog without Pages is an error of the PDF.
  EXPECT_ZT_ERROR(PDFTools::GetPages(nullptr, pages), ZtErr::ArgErr);
  PDFDoc* noPages = Read(NewDoc(), "1 0 obj << /Type /Catalog >> endobj");
  EXPECT_ZT_ERROR(PDFTools::GetPages(noPages, pages), ZtErr::PDFErr);
}

TEST_F(PDFPageToolsTest, LoopsInTheTreeEnd) {
  // There are two loops: node 2 lists itself among its kids, which catches a walk down, and its
  // Parent is page 3, whose Parent is 2 again, which catches a walk up.
  PDFDoc* doc = Read(NewDoc(),
                     "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                     "2 0 obj << /Type /Pages /Kids [3 0 R 2 0 R] /Parent 3 0 R >> endobj\n"
                     "3 0 obj << /Type /Page /Parent 2 0 R >> endobj\n");
  ZtList<PDFObj> pages;
  PDFTools::GetPages(doc, pages);
  // Node 2 is met a second time through its own Kids, yet page 3 is listed once.
  ASSERT_EQ(pages.GetCount(), 1);
  EXPECT_EQ(pages[0].GetObjNum(), 3);
  const PDFObj page = doc->FindObject(3);
  // The search goes from 3 to 2 and would come back to 3; it has to stop there and answer Null
  // rather than raise.
  EXPECT_EQ(PDFTools::DictGetInherited(page, N(PDFN::MediaBox)), PDFObj::Null);
  EXPECT_EQ(PDFTools::FindResourceDict(page), PDFObj::Null);
  // With false as the last argument a missing category is only looked for, not made.
  EXPECT_EQ(PDFTools::FindResourceDict(page, Name("Font"), false), PDFObj::Null);
  PDFObj loose = PDFObj::NewDict(0);
  // A dictionary made on its own, outside a document, is refused as an argument error. It has no
  // owner, so the test destroys it.
  EXPECT_ZT_ERROR(PDFTools::DictGetInherited(loose, N(PDFN::MediaBox)), ZtErr::ArgErr);
  loose.Destroy(true);
}

TEST_F(PDFPageToolsTest, InheritedEntriesAndResources) {
  PDFDoc* doc = Read(NewDoc(), kTree);
  const PDFObj page = doc->FindObject(5);
  // Neither page 5 nor node 4 has a MediaBox, so the search climbs two levels to node 2; index 2
  // of [0 0 10 10] is 10.
  EXPECT_EQ(PDFTools::DictGetInherited(page, N(PDFN::MediaBox)).ArrayGet(2).GetInt(), 10);
  // The one entry is XObject, so Font is not there before the next call.
  EXPECT_EQ(PDFTools::FindResourceDict(page).DictGetLength(), 1);
  // Font is made in the parent's Resources, which apply to the page.
  const PDFObj fonts = PDFTools::FindResourceDict(page, Name("Font"), true);
  EXPECT_EQ(fonts.GetType(), kPDFDict);
  EXPECT_EQ(doc->Resolve(2).DictGet(N(PDFN::Resources)).DictGet(Name("Font")).GetType(), kPDFDict);
  // The change is recorded on node 2, which holds the dictionary, although the call was given page
  // 5.
  EXPECT_TRUE(doc->GetObjectModified(2));

  // A tree without Resources: they are made in the page itself.
  PDFDoc* bare =
      Read(NewDoc(), "1 0 obj << /Type /Page /Parent 2 0 R >> endobj 2 0 obj << /Type /Pages >> endobj");
  PDFTools::FindResourceDict(bare->FindObject(1), Name("Font"), true);
  EXPECT_EQ(bare->Resolve(1).DictGet(N(PDFN::Resources)).DictGet(Name("Font")).GetType(), kPDFDict);
  // The parent must stay as it was, since a Resources dictionary there would be inherited by its
  // other pages.
  EXPECT_EQ(bare->Resolve(2).DictGet(N(PDFN::Resources)), PDFObj::Null);
}

TEST_F(PDFPageToolsTest, StreamsFromMemory) {
  PDFDoc* doc = NewDoc();
  const PDFObj stream = PDFTools::NewStreamFromMemory(doc, "hello", 5, true);
  EXPECT_TRUE(stream.IsReference());
  // Length is -1 in a stream just made from memory, neither 5 nor a compressed size, so it must
  // not be used as a byte count at this point.
  EXPECT_TRUE(stream.DictGet(N(PDFN::Length)).IsInt(-1));
  EXPECT_TRUE(stream.DictGet(N(PDFN::Filter)).IsName(N(PDFN::FlateDecode)));
  // The Filter entry already says FlateDecode, but the bytes as held are still the plain "hello";
  // whoever opens the stream also deletes it.
  ZtStream* data = stream.StreamOpenStream(PDFStreamOpenAsHeld);
  EXPECT_EQ(zttest::Bytes(ZtReadString(data)), "hello");
  data->Delete();
  EXPECT_ZT_ERROR(PDFTools::NewStreamFromMemory(nullptr, "x", 1, false), ZtErr::ArgErr);
}

TEST_F(PDFPageToolsTest, FileSpecificationsFollowLocalFilesOnlyWhenAllowed) {
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("external.txt", "outside data");
  // Object 1 has a plain F path. Object 2 has a Unix path beside an F that names no existing file.
  // Object 3 embeds its data through EF, and object 5 is a string where a dictionary is expected.
  const std::string text = "1 0 obj << /F (" + path + ") >> endobj 2 0 obj << /Unix (" + path +
                           ") /F (/no/such/file) >> endobj 3 0 obj << /EF << /F 4 0 R >> >> endobj "
                           "4 0 obj << >> stream\nembedded\nendstream endobj 5 0 obj (plain) endobj";
  PDFDoc* doc = Read(NewDoc(), text);
  EXPECT_FALSE(doc->GetExternalFilesAllowed());  // read from outside
  doc->SetExternalFilesAllowed(true);
  // Turns the result into text for comparison: a null stream becomes "(none)", and a real one is
  // deleted after reading because the caller owns it.
  auto content = [](ZtStream* stream) {
    if (!stream) return std::string("(none)");
    const std::string bytes = zttest::Bytes(ZtReadString(stream));
    stream->Delete();
    return bytes;
  };
  EXPECT_EQ(content(PDFTools::StreamFromURL(doc->FindObject(1))), "outside data");
  // The data can only have come by way of Unix, as the path under F does not exist.
  EXPECT_EQ(content(PDFTools::StreamFromURL(doc->FindObject(2))), "outside data");
  EXPECT_EQ(content(PDFTools::StreamFromURL(doc->FindObject(3))), "embedded");
  doc->SetExternalFilesAllowed(false);
  // When outside files are not allowed the answer is a null stream, not an error. Embedded data
  // needs no outside file and is still read.
  EXPECT_EQ(content(PDFTools::StreamFromURL(doc->FindObject(1))), "(none)");
  EXPECT_EQ(content(PDFTools::StreamFromURL(doc->FindObject(3))), "embedded");
  EXPECT_ZT_ERROR(PDFTools::StreamFromURL(doc->FindObject(5)), ZtErr::PDFErr);
}

TEST_F(PDFPageToolsTest, FindWordInStream) {
  struct Case {
    std::string data;
    std::string word;
    bool found;
    // The position just behind the word; it is compared only when the word is found, so -1 is a
    // filler.
    long after;
  };
  // "xxendstream" ends at 2 + 9 = 11. In "eendstream" the match begun at the first e fails on the
  // second, which must itself be tried as a new start, giving 1 + 9 = 10. "endstrea" runs out one
  // character short, and an empty word is found at once without moving.
  const Case cases[] = {
      {"xxendstream tail", "endstream", true, 11},
      {"eendstream", "endstream", true, 10},
      {"endstrea", "endstream", false, -1},
      {"no match here at all", "endstream", false, -1},
      {"abc", "", true, 0},
  };
  for (const Case& c : cases) {
    ZtBuffer data(c.data.data(), c.data.size());
    EXPECT_EQ(PDFTools::FindWordInStream(&data, ZtString(c.word.c_str())), c.found) << c.data;
    if (c.found) {
      EXPECT_EQ(data.GetPosition(), c.after) << c.data;
    }
  }
}

TEST_F(PDFPageToolsTest, PDFDates) {
  struct Case {
    const char* text;
    int year, month, day, hour, minute, second;
    // Zero stands for a date without any zone, as distinct from 'Z'.
    char sign;
    int offsetHour, offsetMinute;
  };
  // Parts that are missing take their defaults, month and day 1 and the rest 0. The single digit
  // in "D:20231" is no two-digit month, so the month stays 1. Without the leading "D:" no digits
  // are taken, and the year is 0. In "-08'" the hour is 8, with the minus held only in the sign.
  const Case cases[] = {
      {"D:20230102030405+01'30'", 2023, 1, 2, 3, 4, 5, '+', 1, 30},
      {"D:20230102030405Z", 2023, 1, 2, 3, 4, 5, 'Z', 0, 0},
      {"D:20230102030405-08'", 2023, 1, 2, 3, 4, 5, '-', 8, 0},
      {"D:2023", 2023, 1, 1, 0, 0, 0, 0, 0, 0},
      {"D:20231", 2023, 1, 1, 0, 0, 0, 0, 0, 0},
      {"20230102", 0, 1, 1, 0, 0, 0, 0, 0, 0},
      {"D", 0, 1, 1, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ZtDate date = PDFTools::PDFDate2Date(c.text);
    EXPECT_EQ(date.Year(), c.year) << c.text;
    EXPECT_EQ(date.Month(), c.month) << c.text;
    EXPECT_EQ(date.Day(), c.day) << c.text;
    EXPECT_EQ(date.Hour(), c.hour) << c.text;
    EXPECT_EQ(date.Minute(), c.minute) << c.text;
    EXPECT_EQ(date.Second(), c.second) << c.text;
    EXPECT_EQ(date.OffsetSign(), c.sign) << c.text;
    EXPECT_EQ(date.OffsetHour(), c.offsetHour) << c.text;
    EXPECT_EQ(date.OffsetMinute(), c.offsetMinute) << c.text;
  }
}

TEST_F(PDFPageToolsTest, ColourTexts) {
  const ZtVector cmyk = PDFTools::Str2Vector("CMYK 0 50 100");
  EXPECT_EQ(cmyk.GetType(), ZtSpace::CMYK);
  // Three numbers were given for four channels; the missing last one is filled with 0.
  ASSERT_EQ(cmyk.GetDim(), 4);
  EXPECT_DOUBLE_EQ(cmyk[1], 50.0);
  EXPECT_DOUBLE_EQ(cmyk[2], 100.0);
  EXPECT_DOUBLE_EQ(cmyk[3], 0.0);
  const ZtVector rgb = PDFTools::Str2Vector("RGB 1 2 3");
  EXPECT_EQ(rgb.GetType(), ZtSpace::RGB);
  EXPECT_DOUBLE_EQ(rgb[2], 3.0);
  EXPECT_ZT_ERROR(PDFTools::Str2Vector("Lab 50 0 0"), ZtErr::UndefProc);
}

TEST_F(PDFPageToolsTest, AnnotationsWithPopups) {
  PDFDoc* doc = Read(NewDoc(), "1 0 obj << /Type /Page >> endobj");
  const PDFObj page = doc->FindObject(1);
  PDFTools::AddAnnotation(page, 10, 20, "Ann",
                          "Gr\xc3\xbc\xc3\x9f"
                          "e",
                          ZtVector(3, ZtSpace::RGB, 255, 0, 51));
  PDFObj annots = page.DictGet(Name("Annots"));
  // The first call makes the Annots array, and each call appends two objects, the note and then
  // its popup, so a second call brings the length to 4.
  ASSERT_EQ(annots.ArrayGetLength(), 2);
  const PDFObj annotation = annots.ArrayGet(0);
  const PDFObj popup = annots.ArrayGet(1);
  EXPECT_TRUE(annotation.IsReference());
  EXPECT_TRUE(annotation.DictGet(N(PDFN::Subtype)).IsName(Name("Text")));
  EXPECT_EQ(zttest::Bytes(annotation.DictGet(Name("T")).GetText()), "Ann");
  // The UTF-8 text passed in is stored with one byte per character, C3 BC becoming FC and C3 9F
  // becoming DF. The literals are split because a hexadecimal escape would otherwise take in the
  // following e.
  EXPECT_EQ(zttest::Bytes(annotation.DictGet(N(PDFN::Contents)).GetText()),
            "Gr\xfc\xdf"
            "e");
  // Components from 0 to 255 are scaled to 0 to 1: 255, 0, 51 gives 1, 0, 0.2.
  EXPECT_EQ(zttest::Bytes(doc->Object2Text(annotation.DictGet(Name("C")))), "[ 1 0 0.2]");
  // From the point (10, 20) the note is 20 wide and 18 high, ending at 30 and 38. The popup starts
  // 100 to the right, at 110, and is 300 by 100, ending at 410 and 120.
  EXPECT_EQ(zttest::Bytes(doc->Object2Text(annotation.DictGet(Name("Rect")))), "[ 10 20 30 38]");
  EXPECT_EQ(zttest::Bytes(doc->Object2Text(popup.DictGet(Name("Rect")))), "[ 110 20 410 120]");
  // The two objects refer to each other, Parent one way and Popup the other, so neither can be
  // removed or renumbered alone.
  EXPECT_EQ(popup.DictGet(N(PDFN::Parent)), annotation);
  EXPECT_EQ(annotation.DictGet(Name("Popup")), popup);
  EXPECT_EQ(annotation.DictGet(Name("P")), page);
  EXPECT_TRUE(annotation.DictGet(N(PDFN::F)).IsInt(28));
  PDFTools::AddAnnotation(page, 0, 0, "B", "second", ZtVector(4, ZtSpace::CMYK, 0, 0, 0, 0));
  EXPECT_EQ(annots.ArrayGetLength(), 4);
  EXPECT_ZT_ERROR(PDFTools::AddAnnotation(PDFObj::NewInteger(1), 0, 0, "", "", ZtVector(3, ZtSpace::RGB)),
                  ZtErr::ArgErr);
}

// Every form of a text string PDF writers use reads as its characters:
// PDFDocEncoding, UTF-16BE and UTF-16LE after their byte-order marks, UTF-8
// after its mark (PDF 2.0), the marks themselves no part of the text, and a
// language escape (ESC, a language code, ESC) in a Unicode text dropped.
TEST_F(PDFPageToolsTest, TextStringsReadInEveryFormTheStandardAllows) {
  struct Case {
    const char* name;
    // A std::string made with an explicit length, since the UTF-16 texts contain zero bytes at
    // which a C string would end.
    std::string bytes;
    const char* read;
  };
  // FE counts as a mark only when FF follows; before x it is an ordinary character. The pair D83D
  // DE00 is one character: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. A byte that is not valid
  // UTF-8, here FF, is kept as the character of that number instead of ending the text.
  const Case cases[] = {
      {"PDFDocEncoding", "Caf\xE9 \x83", "Caf\u00e9 \u2026"},
      {"PDFDocEncoding, not a mark",
       "\xFE"
       "x",
       "\u00fex"},
      {"UTF-16BE",
       std::string("\xFE\xFF\x00"
                   "C\x00\xE9\xD8\x3D\xDE\x00",
                   10),
       "C\u00e9\U0001F600"},
      {"UTF-16BE, empty", "\xFE\xFF", ""},
      {"UTF-16LE",
       std::string("\xFF\xFE"
                   "C\x00\xE9\x00\x3D\xD8\x00\xDE",
                   10),
       "C\u00e9\U0001F600"},
      {"UTF-8",
       "\xEF\xBB\xBF\xC3\x89"
       "cran \xD8\xB4\xD8\xA7\xD8\xB4\xD8\xA9",
       "\u00c9cran \u0634\u0627\u0634\u0629"},
      {"UTF-8 with a stray byte",
       "\xEF\xBB\xBF"
       "a\xFF",
       "a\u00ff"},
      {"UTF-16BE with a language",
       std::string("\xFE\xFF\x00\x1B\x00"
                   "d\x00"
                   "e\x00\x1B\x00"
                   "H\x00"
                   "i",
                   14),
       "Hi"},
      {"UTF-8 with a language and country",
       "\xEF\xBB\xBF\x1B"
       "enUS\x1B"
       "Hi",
       "Hi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZtString bytes(c.bytes.data(), static_cast<long>(c.bytes.size()), false);
    const ZtString read = PDFTools::TextStringToUTF8(bytes);
    // Built from the reported length, so a stray zero byte at the end would show as a difference.
    EXPECT_EQ(std::string(read.c_str(), static_cast<size_t>(read.length())), c.read);
  }
}

}  // namespace pdfpagetools_test
