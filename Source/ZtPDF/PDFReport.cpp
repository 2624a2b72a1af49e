// The analysis report of a PDF document: the collecting walk over pages,
// forms, images, graphics states and colour spaces, and the reporting steps.

#include "ZtPDF/PDFReport.h"

#include <set>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileRec.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"
#include "ZtTools/ZtReport.h"

namespace {

// Adds value to list unless it is there; true when added.
bool AddOnce(ZtList<PDFObj>& list, PDFObj value) {
  if (list.Find(value) >= 0) return false;
  list.AddBack(value);
  return true;
}

bool HasSubtype(PDFObj object, PDFN::Id subtype) {
  return object.DictGet(gNames[PDFN::Subtype]).Resolved().IsName(gNames[subtype]);
}

// Texts in ascending byte order, each once.
using SortedTexts = std::set<std::string>;

// An empty set adds no event, so the category appears only when something was found. The lead goes
// before each text: "ShadingType " and "2" give "ShadingType 2".
void FileSorted(ZtReport* report, const ZtString& category, const SortedTexts& texts, const char* lead) {
  for (const std::string& text : texts) report->AddEvent(category, ZtString(lead) + ZtString(text.c_str()));
}

std::string NameText(PDFObj name) {
  const ZtString text = PDFName2String(name.GetName());
  return std::string(text.c_str(), static_cast<size_t>(text.length()));
}

// The Separation or DeviceN space of a colour space (the base of an Indexed
// one), or null.
PDFObj SeparationOrDeviceN(PDFObj space) {
  PDFObj s = space.Resolved();
  // An Indexed space is an array with its base at index 1, so [/Indexed [/Separation ...] ...]
  // yields the inner Separation array. The length test must come before element 1 is fetched. One
  // level is unwrapped; a base that is a plain name gives null.
  if (s.GetType() == kPDFArray && s.ArrayGetLength() > 1 &&
      s.ArrayGet(0).Resolved().IsName(gNames[PDFN::Indexed])) {
    s = s.ArrayGet(1).Resolved();
    if (s.GetType() != kPDFArray) return PDFObj::Null;
  }
  // A space given by name alone, such as DeviceRGB, ends here. A returned space has at least two
  // elements, which lets Colorants fetch element 1 without a check of its own.
  if (s.GetType() != kPDFArray || s.ArrayGetLength() < 2) return PDFObj::Null;
  const PDFObj family = s.ArrayGet(0).Resolved();
  if (!family.IsName(gNames[PDFN::Separation]) && !family.IsName(gNames[PDFN::DeviceN])) return PDFObj::Null;
  return s;
}

// The colourant names of a Separation or DeviceN space; PDF error 3 for an
// array element that is no name.
std::vector<std::string> Colorants(PDFObj space) {
  std::vector<std::string> names;
  // Separation holds a single name at index 1 and DeviceN an array of names, so both shapes end up
  // in one list in stored order. Anything else gives an empty list.
  const PDFObj colorant = space.ArrayGet(1).Resolved();
  if (colorant.GetType() == kPDFName) {
    names.push_back(NameText(colorant));
  } else if (colorant.GetType() == kPDFArray) {
    for (int i = 0; i < colorant.ArrayGetLength(); ++i) {
      const PDFObj name = colorant.ArrayGet(i).Resolved();
      if (name.GetType() != kPDFName) PDF_THROW(3, "pdfErrExpectedName");
      names.push_back(NameText(name));
    }
  }
  return names;
}

}  // namespace

void PDFReport::Analyze(PDFDocInterface* document, ZtReport* report, const ZtString& prefix) {
  if (!document || !report) ZT_THROW(ZtErr::ArgErr);
  mDocument = document;
  mReport = report;
  mPrefix = prefix;
  // The reporting steps below read the lists that Prepare fills, so it has to run first. An error
  // thrown by a later step ends the analysis, and what earlier steps wrote stays in the report.
  Prepare();
  GetBasicInfo();
  GetPDFXInfo();
  GetEmbeddedProfiles();
  GetSpotColors();
  GetDeviceN();
  GetShadings();
}

void PDFReport::CollectPages() {
  ZtList<PDFObj> pages;
  PDFTools::GetPages(mDocument, pages);
  // Pages are appended without the duplicate test used for the other lists, so NumberOfPages
  // equals the number of entries GetPages delivered.
  for (int i = 0; i < pages.GetCount(); ++i) mPages.AddBack(pages[i]);
}

void PDFReport::Prepare() {
  if (!mDocument) ZT_THROW(ZtErr::ArgErr);
  CollectPages();
  for (int i = 0; i < mPages.GetCount(); ++i) CollectXObjects(mPages[i]);
  // This must follow the walk over all pages: it reads mResources, mImages and mShadings, which
  // are complete only then.
  CollectColorSpaces();
}

// Walks one page's or form's resources. It recurses through AddForm, and AddGS can lead back to
// AddForm as well, so nested forms are reached at any depth.
void PDFReport::CollectXObjects(PDFObj node) {
  const PDFObj n = node.Resolved();
  const bool page = n.DictGet(gNames[PDFN::Type]).Resolved().IsName(gNames[PDFN::Page]);
  // In PDF a page may inherit its Resources from a parent in the page tree, while a form carries
  // its own, hence the two lookups.
  const PDFObj resources = page ? PDFTools::FindResourceDict(node) : n.DictGet(gNames[PDFN::Resources]);
  // Recording the dictionary before walking it stops the recursion when forms refer to each other,
  // and a dictionary shared by ten pages is walked once.
  if (resources.Resolved().GetType() != kPDFDict || !AddOnce(mResources, resources)) return;
  const PDFObj r = resources.Resolved();
  const PDFObj xobjects = r.DictGet(gNames[PDFN::XObject]).Resolved();
  if (xobjects.GetType() == kPDFDict) {
    for (int i = 0; i < xobjects.DictGetLength(); ++i) {
      // The lists keep the entry as it is stored in the dictionary, while the type and subtype
      // tests need the resolved object.
      const PDFObj stored = xobjects.DictGetValue(i);
      const PDFObj xobject = stored.Resolved();
      if (xobject.GetType() != kPDFStream) continue;
      if (HasSubtype(xobject, PDFN::Form)) {
        AddForm(stored);
      } else if (HasSubtype(xobject, PDFN::Image)) {
        AddImage(stored);
      }
    }
  }
  const PDFObj shadings = r.DictGet(gNames[PDFN::Shading]).Resolved();
  if (shadings.GetType() == kPDFDict) {
    // Entries are added without a type test, so every reader of mShadings has to check for a
    // dictionary or stream itself.
    for (int i = 0; i < shadings.DictGetLength(); ++i) AddOnce(mShadings, shadings.DictGetValue(i));
  }
  const PDFObj states = r.DictGet(gNames[PDFN::ExtGState]).Resolved();
  if (states.GetType() == kPDFDict) {
    for (int i = 0; i < states.DictGetLength(); ++i) AddGS(states.DictGetValue(i));
  }
}

void PDFReport::AddForm(PDFObj form) {
  // Only a form seen for the first time is walked; a form that names itself in its own resources
  // therefore ends the recursion here.
  if (AddOnce(mForms, form)) CollectXObjects(form);
}

void PDFReport::AddImage(PDFObj image) {
  if (!AddOnce(mImages, image)) return;
  const PDFObj mask = image.Resolved().DictGet(gNames[PDFN::SMask]);
  const PDFObj m = mask.Resolved();
  // The soft mask goes into the image list too, so one image with a mask adds two to
  // NumberOfImages. The AddOnce test above ends a chain of masks that leads back to its start.
  if (m.GetType() == kPDFStream && HasSubtype(m, PDFN::Image)) AddImage(mask);
}

void PDFReport::AddMaskPart(PDFObj part) {
  const PDFObj p = part.Resolved();
  if (p.GetType() != kPDFDict && p.GetType() != kPDFStream) return;
  if (HasSubtype(p, PDFN::Image)) {
    AddImage(part);
  } else if (HasSubtype(p, PDFN::Form)) {
    AddForm(part);
  }
}

void PDFReport::AddGS(PDFObj extGState) {
  // The state is recorded before its type is known; an entry that is no dictionary stays in
  // mGStates but leads nowhere.
  if (!AddOnce(mGStates, extGState)) return;
  const PDFObj state = extGState.Resolved();
  if (state.GetType() != kPDFDict) return;
  const PDFObj mask = state.DictGet(gNames[PDFN::SMask]);
  // SMask may also be the name None, which ends here. For a mask dictionary, G holds the form that
  // draws the mask, and its resources are walked like those of any other form.
  if (mask.Resolved().GetType() != kPDFDict) return;
  AddMaskPart(mask);
  AddMaskPart(mask.Resolved().DictGet(gNames[PDFN::G]));
}

void PDFReport::CollectColorSpaces() {
  for (int i = 0; i < mResources.GetCount(); ++i) {
    // CollectXObjects admits only entries that resolve to a dictionary, so no type test is needed
    // before DictGet.
    const PDFObj spaces = mResources[i].Resolved().DictGet(gNames[PDFN::ColorSpace]).Resolved();
    if (spaces.GetType() != kPDFDict) continue;
    for (int k = 0; k < spaces.DictGetLength(); ++k) AddOnce(mColorSpaces, spaces.DictGetValue(k));
  }
  for (int i = 0; i < mImages.GetCount(); ++i) {
    const PDFObj image = mImages[i].Resolved();
    PDFObj space = image.DictGet(gNames[PDFN::ColorSpace]);
    // CS is the short key PDF allows for ColorSpace in inline images. An image with neither key,
    // such as a stencil mask, adds no space.
    if (space.Resolved().GetType() == kPDFNull) space = image.DictGet(gNames[PDFN::CS]);
    if (space.Resolved().GetType() != kPDFNull) AddOnce(mColorSpaces, space);
  }
  for (int i = 0; i < mShadings.GetCount(); ++i) {
    const PDFObj shading = mShadings[i].Resolved();
    // Function, axial and radial shadings are dictionaries and mesh shadings are streams, so both
    // types are accepted.
    if (shading.GetType() != kPDFDict && shading.GetType() != kPDFStream) continue;
    const PDFObj space = shading.DictGet(gNames[PDFN::ColorSpace]);
    if (space.Resolved().GetType() != kPDFNull) AddOnce(mColorSpaces, space);
  }
}

void PDFReport::GetBasicInfo() {
  mReport->SetValue(mPrefix + "PDFVersion", mDocument->GetPDFVersion());
  const PDFObj info = mDocument->GetInfo();
  for (const char* key :
       {"Title", "Subject", "Author", "Producer", "CreationDate", "Creator", "GTS_PDFXVersion"}) {
    // Each key serves twice: as the name looked up in the Info dictionary and, after the prefix,
    // as the name in the report.
    PDFTools::DictEntry2Report(info, PDFString2Name(key, false), mPrefix + key, mReport);
  }
  ZtString count;
  mReport->SetValue(mPrefix + "NumberOfPages", count.printf("%d", mPages.GetCount()));
  // A form or image recorded from several pages counts once, because AddOnce filled these lists.
  mReport->SetValue(mPrefix + "NumberOfImages", count.printf("%d", mImages.GetCount()));
  mReport->SetValue(mPrefix + "NumberOfForms", count.printf("%d", mForms.GetCount()));
}

void PDFReport::GetPDFXInfo() {
  ZtICCProfileRec record;
  PDFTools::GetOutputIntent(mDocument, record, nullptr, true, mReport, mPrefix);
  record.SetProfile(nullptr, false);
}

void PDFReport::GetEmbeddedProfiles() {
  for (int i = 0; i < mColorSpaces.GetCount(); ++i) {
    const PDFObj space = mColorSpaces[i].Resolved();
    // An ICC space is the array [/ICCBased stream]; named spaces and all other families are passed
    // over.
    if (space.GetType() != kPDFArray || space.ArrayGetLength() < 2 ||
        !space.ArrayGet(0).Resolved().IsName(gNames[PDFN::ICCBased])) {
      continue;
    }
    const PDFObj stream = space.ArrayGet(1).Resolved();
    if (stream.GetType() != kPDFStream) continue;
    ZtICCProfile* profile =
        PDFTools::ReadProfileFromStream(stream.StreamOpenStream(PDFStreamOpenDecoded), nullptr);
    // The profile belongs to this loop, so it is deleted on both paths; without the handler an
    // exception from building or filing the text would leak it. One event is added per ICCBased
    // space in the list, without merging equal texts.
    try {
      mReport->AddEvent(mPrefix + "EmbeddedProfiles",
                        profile->GetDescription() + " (" + ZtColorType::GetName(profile->GetDCS()) + ")");
    } catch (...) {
      profile->Delete();
      throw;
    }
    profile->Delete();
  }
}

void PDFReport::GetSpotColors() {
  // These are the process colourants plus All and None, which PDF reserves for every colourant and
  // for no output. The comparison is case-sensitive, so "cyan" would still be listed.
  static const std::set<std::string> kLeftOut = {"Cyan", "Magenta", "Yellow", "Black", "All", "None"};
  SortedTexts texts;
  for (int i = 0; i < mColorSpaces.GetCount(); ++i) {
    const PDFObj space = SeparationOrDeviceN(mColorSpaces[i]);
    if (space.GetType() == kPDFNull) continue;
    for (const std::string& name : Colorants(space)) {
      // Filtering is per name, not per space: a DeviceN space of Cyan and Gold contributes Gold
      // alone.
      if (kLeftOut.count(name) == 0) texts.insert(name);
    }
  }
  FileSorted(mReport, mPrefix + "SpotColors", texts, "");
}

void PDFReport::GetDeviceN() {
  SortedTexts texts;
  for (int i = 0; i < mColorSpaces.GetCount(); ++i) {
    const PDFObj space = SeparationOrDeviceN(mColorSpaces[i]);
    if (space.GetType() == kPDFNull) continue;
    std::string text;
    // Names keep their array order and process colours stay in, so Cyan and Gold give "Cyan +
    // Gold", while the reverse order is a separate text. A Separation space gives its single name.
    for (const std::string& name : Colorants(space)) text += (text.empty() ? "" : " + ") + name;
    texts.insert(text);
  }
  FileSorted(mReport, mPrefix + "DeviceN", texts, "");
}

void PDFReport::GetShadings() {
  SortedTexts texts;
  for (int i = 0; i < mShadings.GetCount(); ++i) {
    const PDFObj shading = mShadings[i].Resolved();
    if (shading.GetType() != kPDFDict && shading.GetType() != kPDFStream) continue;
    const PDFObj type = shading.DictGet(gNames[PDFN::ShadingType]).Resolved();
    // A missing ShadingType resolves to null and raises this error as well. Nothing of this
    // category has been filed by then, since FileSorted runs after the loop.
    if (type.GetType() != kPDFInt && type.GetType() != kPDFReal) PDF_THROW(2, "pdfErrExpectedNumber");
    texts.insert(std::to_string(type.GetInt()));
  }
  FileSorted(mReport, mPrefix + "Shading", texts, "ShadingType ");
}
