// The PDF document builder: the document's shape, the image modes, links,
// bookmarks, objects from source text and the hexadecimal helpers; then a
// report-shaped document checked by qpdf and poppler.

#include "ZtPDF/SimplePDF.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFStream.h"
#include "ZtPDF/PDFTools.h"
#include "ZtPixMap/ZtPixMap.h"
#include "ZtPixMap/ZtPixMapJpeg.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"

namespace simplepdf_test {
using zttest::N;
using zttest::Name;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own, while
// set-up and tear-down come from zttest::PDFTest.
class SimplePDFTest : public zttest::PDFTest {};

// Returns the stored bytes of a string object, undecoded, as a std::string. Comparisons therefore
// take in the whole length, which the UTF-16 titles need because they can hold zero bytes.
std::string Text(PDFObj string) {
  return zttest::Bytes(string.GetText());
}

TEST_F(SimplePDFTest, InitMakesTheCatalogAndACreationDateOfFourteenDigits) {
  SimplePDF pdf;
  pdf.Init();
  PDFDocInterface* doc = pdf.GetDoc();
  EXPECT_EQ(zttest::Bytes(doc->GetPDFVersion()), "1.4");
  const PDFObj catalog = doc->GetRoot();
  // Init takes object numbers 1 for the catalog and 2 for the information dictionary. The page
  // tests count on from there, so an extra object made in Init would shift the numbers they
  // expect.
  EXPECT_EQ(catalog.GetObjNum(), 1);
  EXPECT_TRUE(catalog.DictGet(N(PDFN::Type)).IsName(N(PDFN::Catalog)));
  const PDFObj info = doc->GetInfo();
  EXPECT_EQ(info.GetObjNum(), 2);
  // The creation date is the only entry Init writes. Title, Author and the like appear only once
  // SetInfo is called.
  ASSERT_EQ(info.DictGetLength(), 1);
  const std::string date = Text(info.DictGet(Name("CreationDate")));
  // Two characters for "D:" and fourteen digits, with no time zone behind them. The assertion
  // stops the test here because substr(2) below would throw on a shorter string.
  ASSERT_EQ(date.size(), 16u) << date;
  EXPECT_EQ(date.substr(0, 2), "D:");
  for (char c : date.substr(2)) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << date;
}

// The information dictionary and the bookmarks store their texts by the
// one rule of text strings (PDFTools::TextString): PDFDocEncoding where it
// holds them, else UTF-16 with the byte-order mark.
TEST_F(SimplePDFTest, InfoTextsAndBookmarksArePDFDocEncodingWhereItHoldsThemElseUTF16) {
  SimplePDF pdf;
  pdf.Init();
  // Fetched once and read again after each SetInfo below, so the test also relies on this handle
  // seeing later changes to the dictionary.
  const PDFObj info = pdf.GetDoc()->GetInfo();
  struct Case {
    const char* value;
    std::string stored;
  };
  // The euro sign takes three bytes in UTF-8 but is the single byte A0 in PDFDocEncoding. The last
  // text needs UTF-16: the mark FE FF and four units (041C, 043E, 0020, 663E) make 2 + 8 = 10
  // bytes. That length is given explicitly because the space's high byte is zero and would
  // otherwise end the literal.
  const Case cases[] = {
      {"Report", "Report"},
      {"Pr\xC3\xBC"
       "fung",
       "Pr\xFC"
       "fung"},
      {"\xE2\x82\xAC", "\xA0"},
      {"\xD0\x9C\xD0\xBE \xE6\x98\xBE", std::string("\xFE\xFF\x04\x1C\x04\x3E\0 \x66\x3E", 10)},
  };
  for (const Case& c : cases) {
    pdf.SetInfo("Title", c.value);
    EXPECT_EQ(Text(info.DictGet(N(PDFN::Title))), c.stored) << c.value;
  }
  // An empty value removes the key instead of storing an empty string. With the date from Init and
  // the title from the loop both gone, nothing is left in the dictionary.
  pdf.SetInfo("CreationDate", "");
  pdf.SetInfo("Title", "");
  EXPECT_EQ(info.DictGetLength(), 0);
  pdf.AddPage("");
  PDFObj item = PDFObj::Null;
  for (const Case& c : cases) {
    pdf.AddBookmark(c.value, 0, 0, 800);
    // Each bookmark is appended at the end of the chain, so Last is the one just added and earlier
    // ones need not be walked.
    item = pdf.GetDoc()->GetRoot().DictGet(N(PDFN::Outlines)).DictGet(N(PDFN::Last));
    EXPECT_EQ(Text(item.DictGet(N(PDFN::Title))), c.stored) << c.value;
  }
}

TEST_F(SimplePDFTest, PagesAreNumberedInCreationOrderAndCounted) {
  SimplePDF pdf;
  pdf.Init();
  // Asking for the count is valid before any page exists and gives zero rather than an error.
  EXPECT_EQ(pdf.GetPageCount(), 0);
  const PDFObj tree = pdf.GetPageTree();
  EXPECT_EQ(tree.GetObjNum(), 3);
  EXPECT_TRUE(tree.DictGet(N(PDFN::Type)).IsName(N(PDFN::Pages)));
  EXPECT_EQ(pdf.GetPage(0), PDFObj::Null);
  std::vector<PDFObj> pages;
  for (const char* content : {"BT ET", "q Q", "0 g"}) pages.push_back(pdf.AddPage(content));
  EXPECT_EQ(pdf.GetPageCount(), 3);
  EXPECT_TRUE(tree.DictGet(N(PDFN::Count)).IsInt(3));
  // Each content stream is made just before its page.
  EXPECT_EQ(pages[0].GetObjNum(), 5);
  // The tree is object 3, so the pairs of content and page are 4 and 5, 6 and 7, 8 and 9.
  EXPECT_EQ(pages[2].GetObjNum(), 9);
  EXPECT_EQ(pdf.GetPage(2), pages[2]);
  // The index starts at zero, so 3 is one past the last of three pages. Indexes out of range,
  // negative ones too, give the null object and do not throw.
  EXPECT_EQ(pdf.GetPage(3), PDFObj::Null);
  EXPECT_EQ(pdf.GetPage(-1), PDFObj::Null);
  const PDFObj page = pages[1].Resolved();
  EXPECT_EQ(page.DictGet(N(PDFN::Parent)), tree);
  const PDFObj contents = page.DictGet(N(PDFN::Contents));
  EXPECT_EQ(contents.GetObjNum(), 6);
  EXPECT_TRUE(contents.DictGet(N(PDFN::Filter)).IsName(N(PDFN::FlateDecode)));
  // In the unsaved document Length is only -1, so it must not be used as the size of the data.
  EXPECT_TRUE(contents.DictGet(N(PDFN::Length)).IsInt(-1));
  // Opened as held, the stream gives the plain "q Q" although its Filter already says FlateDecode:
  // the dictionary describes the encoded form, while the bytes in memory are not yet compressed.
  ZtStream* data = contents.StreamOpenStream(PDFStreamOpenAsHeld);
  char bytes[8] = {};
  unsigned long got = 0;
  data->Read(bytes, sizeof bytes, &got);
  // The caller owns the opened stream and has to release it.
  data->Delete();
  EXPECT_EQ(std::string(bytes, got), "q Q");
  // A Count that is no number is the caller's fault.
  tree.DictPut(N(PDFN::Count), pdf.GetDoc()->Text2Object("(three)"), true);
  // The count is read from the tree's dictionary at each call, not kept in the builder, which is
  // why a value put there from outside shows up as an error.
  EXPECT_STREQ(zttest::ErrorOf([&] { pdf.GetPageCount(); }).GetErrName(), "pdfErrExpectedNumber");
}

TEST_F(SimplePDFTest, ResourcesShareOneDictionaryPerCategoryOnThePageTree) {
  SimplePDF pdf;
  pdf.Init();
  // A lookup before any resources exist gives null, as do an unknown name and an unknown category
  // further down. Callers test for null and need no handler.
  EXPECT_EQ(pdf.GetResource("Font", "F1"), PDFObj::Null);
  const PDFObj f1 = pdf.NewObj(true, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const PDFObj f2 = pdf.NewObj(true, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
  pdf.AddResource("Font", "F1", f1);
  pdf.AddResource("Font", "F3", f2);
  // Resources sit on the page tree, where PDF lets pages inherit them, so one registration serves
  // every page of the document.
  const PDFObj fonts = pdf.GetPageTree().DictGet(N(PDFN::Resources)).DictGet(Name("Font"));
  EXPECT_EQ(fonts.DictGetLength(), 2);
  EXPECT_EQ(pdf.GetResource("Font", "F3"), f2);
  EXPECT_EQ(pdf.GetResource("Font", "F2"), PDFObj::Null);
  EXPECT_EQ(pdf.GetResource("XObject", "F1"), PDFObj::Null);
  // The page carries none of its own.
  const PDFObj page = pdf.AddPage("").Resolved();
  EXPECT_FALSE(page.DictKnown(N(PDFN::Resources)));
}

// The encoding each mode chooses, by the file's kind and the image's type.
TEST_F(SimplePDFTest, ImageModesChooseTheEncoding) {
  zttest::TempFolder folder;
  const std::string jpegPath = folder.Path("photo.jpg");
  {
    // The JPEG must really be on disk, since the pass-through cases take the image's data from it.
    // The scope ends the writer's life before the file is used.
    ZtPixMapJpeg jpeg;
    jpeg.Alloc(16, 16, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 90);
    jpeg.WriteFile(ZtFileSpec(ZtString(jpegPath.c_str())));
  }
  const ZtFileSpec jpegFile(ZtString(jpegPath.c_str()));
  // This path is never written. Its cases must get their samples from the pixmap alone, with the
  // file specification serving only to tell the kind of file.
  const ZtFileSpec tiffFile(ZtString(folder.Path("scan.tif").c_str()));
  struct Case {
    int mode;
    bool jpeg;
    unsigned long type;
    unsigned long width, height;
    const char* filter;
    // True where the JPEG file's own data goes into the stream as it is, without being decoded and
    // compressed again.
    bool passThrough;
  };
  // In mode 0 an RGB image that is no JPEG goes from Flate to DCT between 256 x 256 (65,536
  // pixels) and 257 x 256 (65,792). Mode 1 passes a JPEG through and uses Flate for the rest even
  // at 300 x 300; mode 2 uses DCT even at 8 x 8; mode 3 uses Flate even for a JPEG. Lab gets Flate
  // in each mode tried with it, whatever the size or file.
  const Case cases[] = {
      {0, false, ZtSpace::RGB, 256, 256, "FlateDecode", false},
      {0, false, ZtSpace::RGB, 257, 256, "DCTDecode", false},
      {0, false, ZtSpace::Lab, 257, 256, "FlateDecode", false},
      {0, true, ZtSpace::RGB, 16, 16, "DCTDecode", true},
      {0, true, ZtSpace::Lab, 16, 16, "FlateDecode", false},
      {1, true, ZtSpace::GRAY, 16, 16, "DCTDecode", true},
      {1, false, ZtSpace::CMYK, 300, 300, "FlateDecode", false},
      {3, true, ZtSpace::RGB, 16, 16, "FlateDecode", false},
      {3, false, ZtSpace::RGB, 300, 300, "FlateDecode", false},
      {2, false, ZtSpace::CMYK, 8, 8, "DCTDecode", false},
      {2, false, ZtSpace::Lab, 8, 8, "FlateDecode", false},
      {2, true, ZtSpace::RGB, 16, 16, "DCTDecode", true},
  };
  for (const Case& c : cases) {
    SimplePDF pdf;
    pdf.Init();
    ZtSmartPtr<ZtPixMap> image = zttest::PatternPixmap(c.type, c.width, c.height);
    const PDFObj stream =
        pdf.AddImage(c.jpeg ? jpegFile : tiffFile, static_cast<ZtPixMap*>(image), "", c.mode);
    const std::string label = std::to_string(c.mode) + (c.jpeg ? " jpeg " : " ") + std::to_string(c.width);
    ASSERT_TRUE(stream.IsReference()) << label;
    const PDFObj filter = stream.DictGet(N(PDFN::Filter));
    // Images keep their filter in an array, even a single one, whereas the content streams of
    // pages have a plain name. Code reading Filter has to accept both.
    ASSERT_EQ(filter.Resolved().GetType(), kPDFArray) << label;
    EXPECT_EQ(PDFName2String(filter.ArrayGet(0).GetName()), ZtString(c.filter)) << label;
    // Only passed-through data is already encoded when the stream is made; the other images hold
    // samples that still have to be encoded, whatever Filter says.
    EXPECT_EQ(stream.Resolved().GetStreamObject()->IsEncoded(), c.passThrough) << label;
    EXPECT_TRUE(stream.DictGet(N(PDFN::Width)).IsInt(static_cast<int>(c.width))) << label;
    EXPECT_TRUE(stream.DictGet(N(PDFN::BitsPerComponent)).IsInt(8)) << label;
    const PDFObj space = stream.DictGet(N(PDFN::ColorSpace));
    // A Lab space is an array with parameters and has no name to compare, so its first six
    // characters as text are checked instead.
    if (c.type == ZtSpace::Lab) {
      EXPECT_EQ(zttest::Bytes(pdf.GetDoc()->Object2Text(space)).substr(0, 6), "[ /Lab") << label;
    } else {
      EXPECT_EQ(space.GetName(), PDFTools::ColorSpace2Obj(c.type).GetName()) << label;
    }
  }
}

TEST_F(SimplePDFTest, ImageColourSpacesByNameAndItsRefusals) {
  SimplePDF pdf;
  pdf.Init();
  const ZtFileSpec file(ZtString("image.tif"));
  // PDF has no device colour space for CMY, so this pixmap can only be added with a named space
  // from the resources.
  ZtSmartPtr<ZtPixMap> cmy = zttest::PatternPixmap(ZtSpace::CMY, 4, 4);
  EXPECT_ZT_ERROR(pdf.AddImage(file, nullptr, "", 0), ZtErr::ArgErr);
  // The result is dropped on purpose: the call makes sure the page tree exists before the objects
  // are counted, so that a difference afterwards could only come from the refused images.
  pdf.GetPageTree();
  const int objects = pdf.GetDoc()->GetObjectCount();
  EXPECT_ZT_ERROR(pdf.AddImage(file, static_cast<ZtPixMap*>(cmy), "", 0), ZtErr::UndefProc);
  // The type error of the lookup in missing ColorSpace resources.
  EXPECT_STREQ(
      zttest::ErrorOf([&] { pdf.AddImage(file, static_cast<ZtPixMap*>(cmy), "CS0", 0); }).GetErrName(),
      "expected dict, not null");
  // Both refusals happen before an object is made, so a failed AddImage leaves no orphan in the
  // document.
  EXPECT_EQ(pdf.GetDoc()->GetObjectCount(), objects);

  const PDFObj space = pdf.NewObj(true, "[/ICCBased << /N 3 >>]");
  pdf.AddResource("ColorSpace", "CS0", space);
  const PDFObj image = pdf.AddImage(file, static_cast<ZtPixMap*>(cmy), "CS0", 0);
  // The image refers to the registered object itself, not to a copy, so images naming one space
  // share it.
  EXPECT_EQ(image.DictGet(N(PDFN::ColorSpace)), space);
  // A name missing from the resources gives the null space.
  const PDFObj other = pdf.AddImage(file, static_cast<ZtPixMap*>(cmy), "CS9", 0);
  // Putting null as a dictionary value leaves the key out, so the image is added with no
  // ColorSpace entry at all.
  EXPECT_FALSE(other.DictKnown(N(PDFN::ColorSpace)));
}

TEST_F(SimplePDFTest, FormsRoundTheirBoxAndRegisterThemselves) {
  SimplePDF pdf;
  pdf.Init();
  const PDFObj form = pdf.AddForm("Fm1", "0 0 m 10 10 l S", 99.5, 20.4);
  // Width and height are rounded to the nearest integer, not cut off: 99.5 becomes 100 and 20.4
  // becomes 20.
  EXPECT_EQ(zttest::Bytes(pdf.GetDoc()->Object2Text(form.DictGet(N(PDFN::BBox)))), "[ 0 0 100 20]");
  EXPECT_TRUE(form.DictGet(N(PDFN::Subtype)).IsName(N(PDFN::Form)));
  // No AddResource call is needed for a form, unlike an image, which the caller registers.
  EXPECT_EQ(pdf.GetResource("XObject", "Fm1"), form);
}

TEST_F(SimplePDFTest, BookmarksFormOneFlatChain) {
  SimplePDF pdf;
  pdf.Init();
  pdf.AddPage("");
  pdf.AddPage("");
  pdf.AddBookmark("One", 0, 0, 800);
  pdf.AddBookmark("Two", 1, 10, 700);
  // Page 7 does not exist in this document of two pages. The bookmark is still added, counted and
  // linked into the chain.
  pdf.AddBookmark("Far", 7, 0, 0);
  const PDFObj root = pdf.GetDoc()->GetRoot().DictGet(N(PDFN::Outlines));
  EXPECT_TRUE(root.IsReference());
  EXPECT_TRUE(root.DictGet(N(PDFN::Count)).IsInt(3));
  const PDFObj first = root.DictGet(N(PDFN::First));
  const PDFObj second = first.DictGet(N(PDFN::Next));
  const PDFObj third = root.DictGet(N(PDFN::Last));
  EXPECT_EQ(Text(first.DictGet(N(PDFN::Title))), "One");
  // The ends of the chain lack the key altogether: the first item has no Prev and the last no
  // Next.
  EXPECT_FALSE(first.DictKnown(N(PDFN::Prev)));
  EXPECT_EQ(second.DictGet(N(PDFN::Prev)), first);
  EXPECT_EQ(second.DictGet(N(PDFN::Next)), third);
  EXPECT_FALSE(third.DictKnown(N(PDFN::Next)));
  EXPECT_EQ(third.DictGet(N(PDFN::Parent)), root);
  EXPECT_EQ(zttest::Bytes(pdf.GetDoc()->Object2Text(second.DictGet(N(PDFN::Dest)))).substr(0, 1), "[");
  EXPECT_EQ(second.DictGet(N(PDFN::Dest)).ArrayGet(0), pdf.GetPage(1));
  // A page outside the pages: a null destination page.
  EXPECT_EQ(third.DictGet(N(PDFN::Dest)).ArrayGet(0).GetType(), kPDFNull);
}

TEST_F(SimplePDFTest, LinksAppendToAnnotsAndRefuseAMissingSourcePage) {
  SimplePDF pdf;
  pdf.Init();
  pdf.AddPage("");
  pdf.AddPage("");
  pdf.AddLink(0, 10, 20, 110, 40, 1, 0, 792);
  // The target, page 5, does not exist, and the link is accepted all the same, as with bookmarks.
  pdf.AddLink(0, 10, 60, 110, 80, 5, 0, 0);
  const PDFObj annots = pdf.GetPage(0).DictGet(Name("Annots"));
  ASSERT_EQ(annots.ArrayGetLength(), 2);
  const PDFObj link = annots.ArrayGet(0);
  EXPECT_TRUE(link.IsReference());
  EXPECT_EQ(link.DictGet(Name("P")), pdf.GetPage(0));
  EXPECT_EQ(zttest::Bytes(pdf.GetDoc()->Object2Text(link.DictGet(Name("Rect")))), "[ 10 20 110 40]");
  EXPECT_EQ(zttest::Bytes(pdf.GetDoc()->Object2Text(link.DictGet(Name("Border")))), "[ 0 0 0]");
  const PDFObj dest = link.DictGet(N(PDFN::Dest));
  EXPECT_EQ(dest.ArrayGet(0), pdf.GetPage(1));
  // The last argument is the top coordinate, kept as element 3. The null in element 4 leaves the
  // viewer's zoom unchanged.
  EXPECT_TRUE(dest.ArrayGet(3).IsInt(792));
  EXPECT_EQ(dest.ArrayGet(4).GetType(), kPDFNull);
  EXPECT_EQ(annots.ArrayGet(1).DictGet(N(PDFN::Dest)).ArrayGet(0).GetType(), kPDFNull);

  const int objects = pdf.GetDoc()->GetObjectCount();
  // A source page is required because its Annots array has to hold the link. The check comes
  // before anything is made, so the object count stays as it was.
  EXPECT_ZT_ERROR(pdf.AddLink(2, 0, 0, 1, 1, 0, 0, 0), ZtErr::ArgErr);
  EXPECT_EQ(pdf.GetDoc()->GetObjectCount(), objects);
  EXPECT_ZT_ERROR(AddLink(PDFObj::Null, 0, 0, 1, 1, PDFObj::Null, 0, 0), ZtErr::ArgErr);
}

TEST_F(SimplePDFTest, ObjectsFromSourceTextAndFromAWholeFile) {
  SimplePDF pdf;
  pdf.Init();
  // Leading blanks are skipped, and without the flag the caller gets the dictionary itself rather
  // than a reference.
  const PDFObj direct = pdf.NewObj(false, "  << /A 1 >>");
  EXPECT_EQ(direct.GetType(), kPDFDict);
  pdf.GetPageTree().DictPut(Name("Direct"), direct, true);
  const PDFObj ref = pdf.NewObj(true, "[1 2 3]");
  ASSERT_TRUE(ref.IsReference());
  EXPECT_EQ(ref.ArrayGetLength(), 3);
  EXPECT_ZT_ERROR(pdf.NewObj(false, "<< /A"), ZtErr::PDFErr);

  // A catalog reaches its pages, whose Parent leads back: each object is
  // copied once and the cycle is kept.
  const std::string file =
      "%PDF-1.4\n"
      "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "3 0 obj << /Type /Page /Parent 2 0 R /Contents 4 0 R >> endobj\n"
      "4 0 obj << /Length 3 >> stream\nq Q\nendstream endobj\n"
      "trailer << /Root 1 0 R >>\n%%EOF\n";
  const int before = pdf.GetDoc()->GetObjectCount();
  // White space before the %PDF header does not stop the text from being taken as a whole file. It
  // has no cross-reference table, so its objects must be found by their "obj" markers.
  const PDFObj copy = pdf.NewObj(false, zttest::Text("\r\n " + file));
  ASSERT_TRUE(copy.IsReference());
  EXPECT_EQ(pdf.GetDoc()->GetObjectCount(), before + 4);
  const PDFObj pages = copy.DictGet(N(PDFN::Pages));
  const PDFObj page = pages.DictGet(N(PDFN::Kids)).ArrayGet(0);
  EXPECT_EQ(page.DictGet(N(PDFN::Parent)), pages);
  EXPECT_EQ(page.DictGet(N(PDFN::Contents)).Resolved().GetType(), kPDFStream);
  // The flag is not looked at for a whole file: the copy is a reference.
  const PDFObj again = pdf.NewObj(true, zttest::Text(file));
  EXPECT_TRUE(again.IsReference());
  // Nothing is remembered between calls: the same source text adds its four objects a second time.
  EXPECT_EQ(pdf.GetDoc()->GetObjectCount(), before + 8);
  EXPECT_NE(again, copy);
  // The copy outlives the file's document.
  ZtStream* data = page.DictGet(N(PDFN::Contents)).StreamOpenStream(PDFStreamOpenDecoded);
  char bytes[8] = {};
  unsigned long got = 0;
  data->Read(bytes, sizeof bytes, &got);
  data->Delete();
  EXPECT_EQ(std::string(bytes, got), "q Q");
}

TEST_F(SimplePDFTest, HexadecimalTextBreaksAfterEveryFortyBytes) {
  struct Case {
    int count;
    size_t length;
    bool endsWithLineFeed;
  };
  // Each byte gives two digits, and a line feed follows each full group of forty, even at the very
  // end. So 40 bytes give 80 + 1 = 81 characters, 41 give 82 + 1 = 83, and 80 give 160 + 2 = 162.
  const Case cases[] = {{0, 0, false}, {1, 2, false}, {40, 81, true}, {41, 83, false}, {80, 162, true}};
  std::string bytes(80, '\0');
  // Starts at 250 (FA); the next value is 287, which wraps to 31 (1F). These are the digits FA1F
  // expected below, and they cover a byte above 127.
  for (int i = 0; i < 80; ++i) bytes[i] = static_cast<char>(i * 37 + 250);
  for (const Case& c : cases) {
    const std::string hex =
        zttest::Bytes(SimplePDF::Data2String(reinterpret_cast<const unsigned char*>(bytes.data()), c.count));
    EXPECT_EQ(hex.size(), c.length) << c.count;
    EXPECT_EQ(!hex.empty() && hex.back() == '\n', c.endsWithLineFeed) << c.count;
  }
  const std::string hex41 =
      zttest::Bytes(SimplePDF::Data2String(reinterpret_cast<const unsigned char*>(bytes.data()), 41));
  EXPECT_EQ(hex41[80], '\n');
  EXPECT_EQ(hex41.substr(0, 4), "FA1F");
  EXPECT_EQ(zttest::Bytes(SimplePDF::String2String(ZtString("\x01\xAB"))), "01AB");
  // A null pointer with a count above zero is refused with an error and not treated as empty data.
  EXPECT_ZT_ERROR(SimplePDF::Data2String(nullptr, 3), ZtErr::MemFullErr);

  zttest::TempFolder folder;
  // The length is explicit because the data begins with a zero byte, which would otherwise make it
  // an empty string.
  ZtFileSpec file(ZtString(folder.WriteFile("data.bin", std::string("\x00\xFF\x10", 3)).c_str()));
  EXPECT_EQ(zttest::Bytes(SimplePDF::File2String(file)), "00FF10");
  ZtFileSpec missing(ZtString(folder.Path("missing.bin").c_str()));
  // A missing file raises an error rather than giving an empty string; which code it carries is
  // left open.
  EXPECT_NE(zttest::ErrorCode([&] { SimplePDF::File2String(missing); }), 0u);
}

TEST_F(SimplePDFTest, ImageSamplesAreInterleavedRowsFromTheTop) {
  ZtSmartPtr<ZtPixMap> image = zttest::PatternPixmap(ZtSpace::RGB, 3, 2);
  ZtBuffer buffer;
  SimplePDF::Image2Buffer(*static_cast<ZtPixMap*>(image), &buffer);
  // Three by two pixels with three samples each make 18 bytes, so the rows follow one another with
  // no padding between them.
  EXPECT_EQ(zttest::Bytes(buffer.GetString()),
            std::string(static_cast<const char*>(image->GetPixMapData()), 18));
}

}  // namespace simplepdf_test
