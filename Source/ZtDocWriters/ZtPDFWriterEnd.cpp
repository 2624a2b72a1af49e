// ZtPDFWriter: the assembly of the file at End. All resources sit in the
// page tree, which every page inherits; the file is built in memory and its
// bytes replace the document buffer.
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtPDFEmbeddedFont.h"
#include "ZtDocWriters/ZtPDFFontMetric.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileRec.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"
#include "ZtPDF/SimplePDF.h"

namespace ztpdfwriterend {

char* Key(const char* text) {
  return PDFString2Name(text, true);
}

bool IsNull(PDFObj value) {
  return value.Resolved().GetType() == kPDFNull;
}

// The colour space of the pages' transparency groups for the option
// "BlendingColorSpace": a device space by name, else the colour-space
// resource of that name (null when there is none).
PDFObj BlendingSpace(SimplePDF& pdf, const ZtString& name) {
  PDFDocInterface* doc = pdf.GetDoc();
  const char* device = nullptr;
  if (name.cmp("CMYK") == 0 || name.cmp("DeviceCMYK") == 0)
    device = "DeviceCMYK";
  else if (name.cmp("RGB") == 0 || name.cmp("DeviceRGB") == 0)
    device = "DeviceRGB";
  else if (name.cmp("Gray") == 0 || name.cmp("DeviceGray") == 0)
    device = "DeviceGray";
  if (device) return doc->NewName(false, Key(device), true);
  return pdf.GetResource("ColorSpace", name);
}

// A profile's colour space: DeviceN (tinted to Lab) for a multi-colour data
// space, else ICCBased for Gray, RGB and CMYK and the null object for others.
PDFObj ICCSpace(SimplePDF& pdf, ZtICCProfileRec& record) {
  ZtSmartPtr<ZtICCProfile> profile;
  profile.Set(record.NewProfile(), true);
  if (!profile) return PDFObj::Null;
  const unsigned long space = profile->GetDCS();
  if (ZtColorType::IsMultiColorSpace(space))
    return PDFTools::MakeDeviceN(record, space, pdf.GetDoc(), nullptr);
  return PDFTools::MakeICCBased(pdf.GetDoc(), record, 0);
}

}  // namespace ztpdfwriterend

void ZtPDFWriter::EndLastPage() {
  EndTextObject();
  if (mPageEmpty || GetText().isEmpty()) return;
  EndTextObject();
  CloseLayersForBreak();
  if (ZtDocWriterCallback* callback = GetCallback()) callback->OnPageEnd(this, mPages.GetCount() + 1);
  mPages.AddBack(GetText());
}

// Each font is one indirect object in the page tree's resources, which every
// page inherits: readers that key fonts by their object (poppler's pdffonts)
// find no object behind a direct font dictionary.
void ZtPDFWriter::AddFonts(SimplePDF& pdf) {
  for (int i = 0; i < mFonts.GetCount(); ++i) {
    const ZtFontMetric* metric = ZtFontMetric::GetFontMetric(mFonts[i], false);
    const bool fontSpecific = metric->DB().GetString("EncodingScheme", "").cmp("FontSpecific") == 0;
    const ZtString encoding = fontSpecific ? ZtString() : ZtString("/Encoding /WinAnsiEncoding");
    const ZtString id = ZtString().printf("F%d", i + 1);
    pdf.AddResource("Font", id,
                    pdf.NewObj(true, "<< /Type /Font /Subtype /Type1 /Name /" + id + " /BaseFont /" +
                                         mFonts[i] + encoding + ">>"));
  }
  for (size_t i = 0; i < mEmbeddedFonts.size(); ++i) {
    const ZtPDFEmbeddedFont& font = *mEmbeddedFonts[i];
    if (!font.Used()) continue;
    pdf.AddResource("Font", ZtString().printf("U%d", static_cast<int>(i) + 1), font.AddTo(pdf));
    if (font.Uncovered().empty()) continue;
    ZtString codes;
    for (const uint32_t c : font.Uncovered()) codes += ZtString().printf(" U+%04X", c);
    ZtDebugPrintfImpl(0, "PDF report: %s has no glyph for%s; shown as its replacement character U+FFFD\n",
                      font.Name().c_str(), codes.c_str());
  }
}

void ZtPDFWriter::AddColorSpaces(SimplePDF& pdf) {
  for (int i = 0; i < mColorSpaces.GetCount(); ++i) {
    const ZtString name = mColorSpaces.GetIndexedName(i);
    const ZtString definition = mColorSpaces.GetIndexedValue(i);
    PDFObj space;
    if (definition.find("ICC:") == 0) {
      ZtICCProfileRec record(ZtFileSpec(definition.substr(4)));
      record.Read();
      space = ztpdfwriterend::ICCSpace(pdf, record);
    } else if (definition.find("ICCPROFILE:") == 0) {
      const ZtString held = definition.substr(11);
      if (mICCProfiles.GetIndex(held) >= 0 && mICCProfiles[held]) {
        ZtICCProfileRec record(mICCProfiles[held], false);
        space = ztpdfwriterend::ICCSpace(pdf, record);
      }
    } else {
      space = pdf.NewObj(false, definition);
    }
    pdf.AddResource("ColorSpace", name, space);
  }
}

void ZtPDFWriter::AddResources(SimplePDF& pdf) {
  for (int c = 0; c < mResources.GetCount(); ++c) {
    const ZtString category = mResources.GetIndexedName(c);
    const ZtDataBase* entries = mResources.GetIndexedDB(c);
    if (!entries) continue;
    for (int i = 0; i < entries->GetCount(); ++i)
      pdf.AddResource(category, entries->GetIndexedName(i), pdf.NewObj(false, entries->GetIndexedValue(i)));
  }
}

void ZtPDFWriter::AddPages(SimplePDF& pdf, int& firstPageNumber) {
  for (int i = 0; i < mPages.GetCount(); ++i) {
    const PDFObj page = pdf.AddPage(mPages[i]);
    if (i == 0) firstPageNumber = page.GetObjNum();
  }
  for (int o = 0; o < mPageObjects.GetCount(); ++o) {
    char* key = PDFString2Name(mPageObjects.GetIndexedName(o), false);
    for (int i = 0; i < pdf.GetPageCount(); ++i)
      pdf.GetPage(i).Resolved().DictPut(key, pdf.NewObj(true, mPageObjects.GetIndexedValue(o)), true);
  }
}

void ZtPDFWriter::AddTransparencyGroups(SimplePDF& pdf) {
  using ztpdfwriterend::Key;
  const ZtString blending = GetOption("BlendingColorSpace", "");
  if (blending.isEmpty()) return;
  for (int i = 0; i < pdf.GetPageCount(); ++i) {
    const PDFObj page = pdf.GetPage(i).Resolved();
    if (ztpdfwriterend::IsNull(page.DictGet(Key("Group"))))
      page.DictPut(Key("Group"), pdf.NewObj(true, "<</Type /Group /S /Transparency>>"), true);
    const PDFObj group = page.DictGet(Key("Group")).Resolved();
    // Each page gets its own copy: one object under two parents would be
    // freed twice.
    const PDFObj space = ztpdfwriterend::BlendingSpace(pdf, blending);
    group.DictPut(Key("CS"), space.IsReference() ? space : space.Copy(true, true), true);
  }
}

void ZtPDFWriter::AddOutputIntent(SimplePDF& pdf) {
  using ztpdfwriterend::Key;
  const ZtString text = GetOption("OutputIntent", "");
  if (text.isEmpty()) return;
  const PDFObj intent = pdf.NewObj(false, text);
  const PDFObj profile = intent.DictGet(Key("DestOutputProfile")).Resolved();
  if (profile.GetType() == kPDFName) {
    const PDFObj space = pdf.GetResource("ColorSpace", PDFName2String(profile.GetName())).Resolved();
    if (space.GetType() == kPDFArray && space.ArrayGetLength() > 1)
      intent.DictPut(Key("DestOutputProfile"), space.ArrayGet(1), true);
  }
  const PDFObj intents = pdf.NewObj(false, "[null]");
  intents.ArrayPut(0, intent, true);
  pdf.GetDoc()->GetRoot().DictPut(Key("OutputIntents"), intents, true);
}

void ZtPDFWriter::End() {
  EndLastPage();
  // A file without a page would leave the open action nothing to open; one
  // empty page keeps it readable everywhere.
  if (mPages.GetCount() == 0) mPages.AddBack(ZtString());

  SimplePDF pdf;
  pdf.Init();
  static constexpr const char* kInfoKeys[] = {"Title",        "Author",   "Subject",
                                              "Creator",      "Producer", "Keywords",
                                              "CreationDate", "ModDate",  "GTS_PDFXVersion"};
  for (const char* key : kInfoKeys) pdf.SetInfo(key, GetOption(key, ""));
  pdf.GetPageTree().DictPut(ztpdfwriterend::Key("MediaBox"),
                            pdf.NewObj(false, "[0 0 " + GetOption("PageWidth", "595.22") + " " +
                                                  GetOption("PageHeight", "842") + "]"),
                            true);
  AddFonts(pdf);
  AddColorSpaces(pdf);
  AddImages(pdf);
  AddResources(pdf);
  int firstPage = 0;
  AddPages(pdf, firstPage);
  AddTransparencyGroups(pdf);
  AddOutputIntent(pdf);
  AddBookmarks(pdf);
  AddLinks(pdf);
  AddLayers(pdf);
  SetPageMode(pdf);
  pdf.GetDoc()->GetRoot().DictPut(
      ztpdfwriterend::Key("OpenAction"),
      pdf.NewObj(false, ZtString().printf("<</Type /Action /D [%d 0 R /FitV -32768] /S /GoTo>>", firstPage)),
      true);

  Clear();
  ZtSmartPtr<ZtBuffer> out;
  out.Set(new ZtBuffer(), true);
  out->Open(kZtWriteAccess);
  pdf.GetDoc()->Save(out, false, true, false);
  Append(out->GetString());
}
