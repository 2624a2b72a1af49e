/*
 * Checks the writer's layers, links, labels and forms by the operators they leave in the page
 * content and, for the tool tests, by what qpdf and poppler read from the finished PDF. Layers are
 * marked content that must nest properly, so the list of open layers has to stay in step with the
 * BDC and EMC operators through page breaks and forms. A form is recorded between BeginForm and
 * EndForm, apart from the page, and its content and labels reach the page when it is placed.
 * Expected positions follow from a first baseline at 792, lines of 12 and a bottom margin at 50.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace ztpdfwriterlayers_test {

using zttest::Bytes;

// Opens the protected lists to the tests. Finished pages move to mPages while the current one
// stays in GetText, so PageCount is 1 once the second page has begun.
class Probe : public ZtPDFWriter {
 public:
  std::string Content() { return Bytes(GetText()); }
  std::string Page(int i) const { return Bytes(mPages[i]); }
  int PageCount() const { return mPages.GetCount(); }
  int OpenLayers() const { return mActiveLayers.GetCount(); }
  int FormCount() const { return mForms.GetCount(); }
  const ZtList<LinkInfo>& Links() const { return mLinks; }
  const ZtList<LabelInfo>& Labels() const { return mLabels; }
};

// Counts overlapping matches as well, since the search resumes one character after the last hit.
size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Marked content is balanced when no EMC comes before its BDC and none is
// left open.
bool Balanced(const std::string& content) {
  int depth = 0;
  for (size_t at = 0; at < content.size(); ++at) {
    if (content.compare(at, 4, " BDC") == 0) ++depth;
    // The depth goes down just when EMC matches, because the second condition is evaluated after
    // the first. Checking for a negative depth on the way catches "EMC" followed by "BDC", whose
    // sum at the end would be 0 again.
    if (content.compare(at, 4, "EMC\n") == 0 && --depth < 0) return false;
  }
  return depth == 0;
}

TEST(ZtPDFWriterLayersTest, ResourceNamesAndTheSameLayerTwice) {
  Probe w;
  w.Begin();
  w.BeginLayer("Grid (fine)");
  EXPECT_EQ(w.Content(), "/OC /Grid__fine_ BDC\n");
  // Blanks and brackets become underscores, so both names give Grid__fine_. A layer is known by
  // this resource name, which makes the second call a request for a layer that is already open,
  // and nothing is written.
  w.BeginLayer("Grid_(fine)");
  EXPECT_EQ(w.Content(), "/OC /Grid__fine_ BDC\n");
  EXPECT_EQ(Bytes(ZtPDFWriter::MakeLayerResourceName("a [b]/c")), "a__b__c");
}

TEST(ZtPDFWriterLayersTest, NamesThatPdfMustEscape) {
  Probe w;
  w.Begin();
  w.BeginLayer("50% #2");
  // The blank becomes an underscore, while % and # are kept as hex codes, #25 and #23. The 2 at
  // the end is the name's own, hence #232.
  EXPECT_EQ(w.Content(), "/OC /50#25_#232 BDC\n");
}

TEST(ZtPDFWriterLayersTest, ClosingAnOuterLayerReopensTheInnerOnes) {
  Probe w;
  w.Begin();
  for (const char* name : {"L1", "L2", "L3"}) w.BeginLayer(name);
  const size_t opened = w.Content().size();
  w.EndLayer("L1");
  // An EMC closes the innermost open content, so ending L1 means closing all three and opening L2
  // and L3 again in their old order.
  EXPECT_EQ(w.Content().substr(opened), "EMC\nEMC\nEMC\n/OC /L2 BDC\n/OC /L3 BDC\n");
  // An empty name ends the innermost layer, here L3. A name that is not open is passed over
  // without an error, but an empty name with no layer left is an IndexError.
  w.EndLayer("");
  EXPECT_EQ(w.Content().substr(w.Content().size() - 4), "EMC\n");
  EXPECT_EQ(w.OpenLayers(), 1);  // L2
  w.EndLayer("not open");
  w.EndLayer("L2");
  EXPECT_TRUE(Balanced(w.Content())) << w.Content();
  EXPECT_ZT_ERROR(w.EndLayer(""), ZtErr::IndexError);
}

// Each page's content closes the open layers at its end and opens them
// again at the start of the next page.
TEST(ZtPDFWriterLayersTest, LayersAcrossPageBreaks) {
  Probe w;
  w.Begin();
  w.BeginLayer("Outer");
  w.BeginLayer("Inner");
  w.Text("on the first page");
  w.NewPage(-1);
  w.Text("on the second page");
  w.EndLayer("Inner");
  w.EndLayer("Outer");
  ASSERT_EQ(w.PageCount(), 1);
  EXPECT_TRUE(Balanced(w.Page(0))) << w.Page(0);
  EXPECT_TRUE(Balanced(w.Content())) << w.Content();
  EXPECT_EQ(w.Content().rfind("/OC /Outer BDC\n/OC /Inner BDC\n", 0), 0u) << w.Content();
}

TEST(ZtPDFWriterLayersTest, LinkAreaAndLabel) {
  Probe w;
  w.Begin();
  w.Link("sec2", "see the results");
  ASSERT_EQ(w.Links().GetCount(), 1);
  const auto& link = w.Links()[0];
  EXPECT_STREQ(link.target.c_str(), "sec2");
  // Pages count from 0. The link was set on the first baseline, 792, at the left margin of 50.
  EXPECT_EQ(link.page, 0);
  EXPECT_EQ(link.left, 50);
  EXPECT_EQ(link.bottom, 790);  // baseline - 2
  EXPECT_EQ(link.top, 800);     // baseline + 8
  EXPECT_GT(link.right, 100);
  w.NewPage(-1);
  w.NextLine();
  w.Label("sec2", "  Results\n");
  ASSERT_EQ(w.Labels().GetCount(), 1);
  // White space around the label's text is removed.
  EXPECT_STREQ(w.Labels()[0].text.c_str(), "Results");
  EXPECT_EQ(w.Labels()[0].page, 1);
  EXPECT_EQ(w.Labels()[0].y, 790);  // the top of the line at 780
  w.Label("sec2", "Again");         // replaced in place
  EXPECT_EQ(w.Labels().GetCount(), 1);
}

TEST(ZtPDFWriterLayersTest, LinkOptionsApplyOnlyToTheLinkText) {
  Probe w;
  w.Begin();
  w.SetOption("LinkUnderline", "1");
  w.SetOption("LinkColor", "0 0 255");
  w.Link("x", "link");
  w.Text(" plain");
  const std::string c = w.Content();
  // The option gives the colour in steps of 255 and the PDF operator takes 0 to 1, so 0 0 255 is
  // written as 0 0 1. The underline has to be switched off again after the link, or " plain" would
  // be underlined too.
  EXPECT_NE(c.find(" 0 0 1 rg\n"), std::string::npos) << c;
  EXPECT_EQ(Count(c, " l s Q\n"), 1u) << c;  // one underline, for the link text only
  EXPECT_STREQ(w.GetOption("Underline", "").c_str(), "");
}

TEST(ZtPDFWriterLayersTest, FormPlacedAt400WithItsLabel) {
  Probe w;
  w.Begin();
  w.BeginForm("box");
  w.SetY(770);
  w.Label("inForm", "In the form");
  w.Text("recorded");
  w.SetY(692);
  // The form's height is the way down from 792 to 692, so 100. Until it is placed, neither its
  // text nor its label belongs to the page.
  w.EndForm();
  EXPECT_EQ(w.Labels().GetCount(), 0);
  EXPECT_EQ(w.Content(), "");
  w.SetY(400);
  w.PlaceForm("box");
  const std::string c = w.Content();
  // The inner matrix moves the form's lower left corner to the origin and the outer one moves it
  // to its place, with the lower edge at 400 - 100 = 300. Together they shift by 300 - 692 = -392,
  // so the label, recorded at 770 + 10 = 780, ends up at 388.
  EXPECT_EQ(c.rfind("q 1 0 0 1 50.00 300.00 cm\nq 1 0 0 1 -50.00 -692.00 cm\n", 0), 0u) << c;
  EXPECT_NE(c.find("(recorded)Tj"), std::string::npos);
  EXPECT_EQ(w.GetY(), 300);
  ASSERT_EQ(w.Labels().GetCount(), 1);
  EXPECT_EQ(w.Labels()[0].y, 388);
  // An unknown form name is ignored and leaves the content as it was.
  w.PlaceForm("no such form");
  EXPECT_EQ(w.Content(), c);
}

TEST(ZtPDFWriterLayersTest, UnnamedFormIsPlacedWhereItBegan) {
  Probe w;
  w.Begin();
  w.SetY(500);
  w.BeginForm("");
  w.Text("inside");
  w.NextLine();
  w.EndForm();
  // A form without a name is placed by EndForm at once and is not kept for later use.
  EXPECT_EQ(w.FormCount(), 0);
  EXPECT_EQ(
      w.Content().rfind("q 1 0 0 1 50.00 488.00 cm\nq 1 0 0 1 -50.00 -780.00 cm\nBT 50.0 792.0 Td\n", 0), 0u)
      << w.Content();
  EXPECT_EQ(w.GetY(), 488);

  // At the bottom it goes to the top of the next page.
  w.SetY(55);
  // The form needs 12 and just 5 are left above the margin of 50, so it moves to a new page and
  // ends at 792 - 12 = 780.
  w.BeginForm("");
  w.Text("a");
  w.NextLine();
  w.EndForm();
  EXPECT_EQ(w.PageCount(), 1);
  EXPECT_EQ(w.Content().rfind("q 1 0 0 1 50.00 780.00 cm\n", 0), 0u) << w.Content();
}

TEST(ZtPDFWriterLayersTest, PlacingAFormThatDoesNotFitBreaksThePage) {
  Probe w;
  w.Begin();
  w.BeginForm("tall");
  w.SetY(792 - 60);
  w.EndForm();
  w.Text("x");
  w.SetY(100);  // 50 above the bottom
  // The form is 60 high and would reach down to 40, below the margin, so the page is broken first
  // and the form starts at 792 again.
  w.PlaceForm("tall");
  EXPECT_EQ(w.PageCount(), 1);
  EXPECT_EQ(w.GetY(), 792 - 60);
}

// EndForm without open form changes nothing: no page is taken back.
TEST(ZtPDFWriterLayersTest, EndFormWithoutForm) {
  Probe w;
  w.Begin();
  w.Text("page one");
  w.NewPage(-1);
  w.Text("page two");
  const std::string before = w.Content();
  EXPECT_ZT_ERROR(w.EndForm(), ZtErr::IndexError);
  EXPECT_EQ(w.PageCount(), 1);
  EXPECT_EQ(w.Content(), before);
  // The same must hold after a form was opened and closed properly: the finished form may not
  // count as still open.
  w.BeginForm("done");
  w.EndForm();
  const std::string after = w.Content();
  EXPECT_ZT_ERROR(w.EndForm(), ZtErr::IndexError);
  EXPECT_EQ(w.PageCount(), 1);
  EXPECT_EQ(w.Content(), after);
}

TEST(ZtPDFWriterLayersTest, FormInsideABoxIsRefused) {
  Probe w;
  w.Begin();
  w.BeginBox(100, 100, 0, 0);
  // BeginForm itself refuses while a box is open, before any form is stored.
  EXPECT_ZT_ERROR(w.BeginForm("f"), ZtErr::ArgErr);
  EXPECT_EQ(w.FormCount(), 0);
}

TEST(ZtPDFWriterLayersTest, FormsKeepLayersBalanced) {
  Probe w;
  w.Begin();
  w.BeginLayer("Page layer");
  w.Text("before");
  w.BeginForm("");
  w.BeginLayer("Form layer");
  w.Text("inside");
  w.NextLine();
  w.EndForm();
  // The form's layer is ended after EndForm, so it spans the end of the recording. The form's
  // operators stand directly in the page content, which lets Balanced see both layers there.
  w.EndLayer("Form layer");
  w.EndLayer("Page layer");
  EXPECT_TRUE(Balanced(w.Content())) << w.Content();
}

class PDFWriterLinksToolsTest : public zttest::PDFTest {
 protected:
  void SetUp() override {
    zttest::PDFTest::SetUp();
    if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  }
};

// The document's Title and the bookmarks of labels are written by the one
// rule of PDF text strings: a control character (ESC, NUL) as U+FFFD, never
// raw and never the end of the text; pdfinfo and qpdf read them so.
TEST_F(PDFWriterLinksToolsTest, TitleAndBookmarksKeepNoControlCharacter) {
  // The length, 16, has to be given because the text holds a NUL; a plain C string would end there
  // and lose "tail". It counts 7 + 1 + 3 + 1 + 4 characters.
  const std::string raw("Report \x1B[1m\0tail", 16);
  // EF BF BD is U+FFFD in UTF-8. The hex escapes end where they should because neither [ nor t is
  // a hex digit.
  const std::string read = "Report \xEF\xBF\xBD[1m\xEF\xBF\xBDtail";
  ZtPDFWriter w;
  w.SetOption("Bookmarks", "1");
  w.SetOption("Title", ZtString(raw.data(), static_cast<long>(raw.size()), false));
  w.Begin();
  w.Label("sec", ZtString(raw.data(), static_cast<long>(raw.size()), false));
  w.Text("body");
  w.End();
  const std::string pdf = Bytes(w.GetText());
  const std::string info = zttest::PdfInfo(pdf).out;
  EXPECT_NE(info.find(" " + read + "\n"), std::string::npos) << info;
  EXPECT_EQ(info.find('\x1B'), std::string::npos);
  const zttest::ToolResult outlines = zttest::RunOnPdf("qpdf", {"--json", "--json-key=outlines"}, pdf);
  EXPECT_NE(outlines.out.find("\"title\": \"" + read + "\""), std::string::npos) << outlines.out;
}

TEST_F(PDFWriterLinksToolsTest, QpdfSeesLinksOutlineLayersAndPageMode) {
  ZtPDFWriter w;
  w.SetOption("Bookmarks", "1");
  w.Begin();
  w.BeginLayer("Grid (fine)");
  w.BeginLayer("50% #2");
  w.Link("sec2", "go to the results");
  w.Link("nowhere", "a link without label");
  w.NewPage(-1);
  // Ends the inner layer, "50% #2". "Grid (fine)" is left open on purpose, so End has to close it
  // for the file to pass the check.
  w.EndLayer("");
  w.Label("sec2", "Results");
  w.Label("plain", "");
  w.Text("the results");
  w.End();
  const std::string pdf = Bytes(w.GetText());
  const zttest::ToolResult check = zttest::QpdfCheck(pdf);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  const std::string json = zttest::QpdfJson(pdf).out;
  // Of the two links one has a label to go to; the link to "nowhere" keeps its text but gets no
  // annotation.
  EXPECT_EQ(Count(json, "\"/Subtype\": \"/Link\""), 1u) << json;
  EXPECT_NE(json.find("\"/Dest\""), std::string::npos);
  EXPECT_NE(json.find("\"/Outlines\""), std::string::npos);
  EXPECT_EQ(Count(json, "\"/Title\""), 1u);  // only the label with a text
  EXPECT_NE(json.find("\"/Title\": \"u:Results\""), std::string::npos);
  EXPECT_NE(json.find("\"/OCProperties\""), std::string::npos);
  // Bookmarks take precedence over layers in choosing the panel shown at opening, as this document
  // has both.
  EXPECT_NE(json.find("\"/PageMode\": \"/UseOutlines\""), std::string::npos);
  // Two layers give two groups, although both were opened again on the second page.
  EXPECT_EQ(Count(json, "\"/Type\": \"/OCG\""), 2u);
  // The properties resource keys, as qpdf decodes them, are the names the
  // content refers to (written there as /50#25_#232).
  EXPECT_NE(json.find("\"/Grid__fine_\""), std::string::npos);
  EXPECT_NE(json.find("\"/50%_#2\""), std::string::npos) << json;
  const std::string text = zttest::PdfToText(pdf).out;
  EXPECT_NE(text.find("go to the results"), std::string::npos) << text;
}

TEST_F(PDFWriterLinksToolsTest, LayersAloneOpenWithTheLayerPanel) {
  ZtPDFWriter w;
  w.Begin();
  w.BeginLayer("Only");
  w.Text("x");
  w.End();
  const std::string pdf = Bytes(w.GetText());
  EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);
  const std::string json = zttest::QpdfJson(pdf).out;
  EXPECT_NE(json.find("\"/PageMode\": \"/UseOC\""), std::string::npos) << json;
}

}  // namespace ztpdfwriterlayers_test
