// Colour data of PDF files: the display profile of a CalRGB colour space,
// dictionary entries as report values, and whether a file declares a PDF/X
// output intent.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtByteOrder.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDate.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCProfileRec.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtMath/ZtVector.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStreamHold.h"
#include "ZtPDF/PDFTools.h"
#include "ZtTools/ZtReport.h"

namespace {

// Three numbers of array from first, each times scale; the given defaults
// without an array.
ZtVector Triple(PDFObj array, int first, double scale, unsigned long type, const ZtVector& fallback) {
  // The fallback is used only for a null array. Other values go to ArrayGet, which fails its type
  // check unless they are arrays. An array that is too short gives null elements, on which
  // GetFloat fails with 2.
  if (array.GetType() == kPDFNull) return fallback;
  ZtVector v(3, type);
  // With first 3 and scale 100, elements 3, 4 and 5 fill v[0] to v[2], and a stored 0.5 becomes
  // 50.
  for (int i = 0; i < 3; ++i) v[i] = static_cast<double>(array.ArrayGet(first + i).GetFloat()) * scale;
  return v;
}

// Every profile of one CalRGB gets the same bytes, so the header's date is
// fixed.
const ZtDate kCalRGBDate(2010, 2, 25, 17, 47, 0);

}  // namespace

// Builds the profile from Matrix and Gamma alone, with D50 as its white. The caller owns the
// result and releases it with Delete.
ZtICCProfileMntr* PDFTools::CalRGB2ICCProfile(PDFObj colorSpace) {
  // The parameters are element 1 of the colour space array, after the family name. A missing
  // element reads as null, so GetResolved raises the type-check error.
  const PDFObj dict = colorSpace.Resolved().ArrayGet(1).GetResolved(kPDFDict);
  const PDFObj matrix = dict.DictGet(gNames[PDFN::Matrix]).Resolved();
  const PDFObj gamma = dict.DictGet(gNames[PDFN::Gamma]).Resolved();
  // Matrix holds the XYZ values of red, then green, then blue, so the triples start at 0, 3 and 6.
  // The defaults are the identity matrix on the same scale of 100.
  const ZtVector red = Triple(matrix, 0, 100.0, ZtSpace::XYZ, ZtVector(3, ZtSpace::XYZ, 100, 0, 0));
  const ZtVector green = Triple(matrix, 3, 100.0, ZtSpace::XYZ, ZtVector(3, ZtSpace::XYZ, 0, 100, 0));
  const ZtVector blue = Triple(matrix, 6, 100.0, ZtSpace::XYZ, ZtVector(3, ZtSpace::XYZ, 0, 0, 100));
  const ZtVector gammas = Triple(gamma, 0, 1.0, ZtSpace::RGB, ZtVector(3, ZtSpace::RGB, 1, 1, 1));

  // The name tells profiles of other parameters apart: the hashes of the
  // four vectors' texts, added with 32-bit wrap-around.
  uint32_t sum = 0;
  for (const ZtVector* v : {&red, &green, &blue, &gammas}) {
    sum += static_cast<uint32_t>(ZtEncryption::CalcHashCode(v->GetString()));
  }
  ZtString name;
  // The cast through int32_t extends the sign where long has 64 bits: a sum of 0x80000001 prints
  // as ffffffff80000001, not as eight digits. Dropping the cast would change the names of such
  // profiles.
  name.printf("CalRGB-%08lx", static_cast<long>(static_cast<int32_t>(sum)));

  // The deleter calls Delete, so the profile is also released when one of the setters below
  // throws.
  std::unique_ptr<ZtICCProfileMntr, void (*)(ZtICCProfileMntr*)> profile(
      new ZtICCProfileMntr(), [](ZtICCProfileMntr* p) { p->Delete(); });
  profile->SetColorants(red, green, blue);
  profile->SetGamma(gammas);
  profile->SetWhite(D50XYZ(), true);
  profile->AddDescriptionTag(name, 0);
  profile->SetDataSource(name);
  profile->SetDate(kCalRGBDate);
  return profile.release();
}

// Writes at most one report value. A missing report, a value that is no dictionary and an absent
// or null entry are passed over without an error, so callers need not test for optional entries.
void PDFTools::DictEntry2Report(PDFObj dict, char* key, const ZtString& valueName, ZtReport* report) {
  if (!report) return;
  const PDFObj d = dict.Resolved();
  // This test comes before DictGet, which would raise a type-check error for other types. A stream
  // passes because DictGet reads its dictionary.
  if (d.GetType() != kPDFDict && d.GetType() != kPDFStream) return;
  const PDFObj value = d.DictGet(key).Resolved();
  switch (value.GetType()) {
    case kPDFNull:
      return;
    case kPDFString: {
      const ZtString text = TextStringToUTF8(value.GetText());
      report->SetValue(valueName, text);
      return;
    }
    case kPDFName:
      report->SetValue(valueName, PDFName2String(value.GetName()));
      return;
    default:
      // Numbers, booleans, arrays and the like are turned into text by the document, so such a
      // value must carry one.
      report->SetValue(valueName, value.GetDocument()->Object2Text(value));
      return;
  }
}

// Stricter than FindPDFXIntent: the Info dictionary must also name a PDF/X version, and the intent
// must hold its own DestOutputProfile. An intent without that profile is passed over and the
// search goes on.
bool PDFTools::HasOutputIntent(const ZtFileSpec& file) {
  // The deleter releases the document on every way out, including errors from Open or from the
  // lookups.
  std::unique_ptr<PDFDocInterface, void (*)(PDFDocInterface*)> doc(NewPDFDoc(),
                                                                   [](PDFDocInterface* d) { d->Delete(); });
  doc->Open(new ZtFile(file, kZtReadAccess), true, false, false);
  if (!doc->GetInfo().DictKnown(gNames[PDFN::GTS_PDFXVersion])) return false;
  const PDFObj intents = doc->GetRoot().Resolved().DictGet(PDFString2Name("OutputIntents", false)).Resolved();
  if (intents.GetType() != kPDFArray) return false;
  for (int i = 0; i < intents.ArrayGetLength(); ++i) {
    const PDFObj intent = intents.ArrayGet(i).Resolved();
    if (intent.GetType() != kPDFDict) continue;
    if (!intent.DictGet(gNames[PDFN::Type]).Resolved().IsName(PDFString2Name("OutputIntent", false)) ||
        !intent.DictGet(gNames[PDFN::S]).Resolved().IsName(PDFString2Name("GTS_PDFX", false))) {
      continue;
    }
    // GetText is called only for its type check. A missing identifier is an error here, not a
    // false result, whereas GetOutputIntent accepts a missing one.
    intent.DictGet(PDFString2Name("OutputConditionIdentifier", false)).GetText();  // must be a string
    if (intent.DictGet(PDFString2Name("DestOutputProfile", false)).Resolved().GetType() != kPDFNull)
      return true;
  }
  return false;
}

namespace {

// Returns the entry as stored, possibly a reference, so callers that test its type call Resolved
// on it first.
PDFObj Entry(PDFObj dict, const char* key) {
  return dict.DictGet(PDFString2Name(key, false));
}

// The first GTS_PDFX output intent of the catalog, or null.
PDFObj FindPDFXIntent(PDFDocInterface* doc) {
  const PDFObj intents = Entry(doc->GetRoot().Resolved(), "OutputIntents").Resolved();
  if (intents.GetType() != kPDFArray) return PDFObj::Null;
  for (int i = 0; i < intents.ArrayGetLength(); ++i) {
    const PDFObj intent = intents.ArrayGet(i).Resolved();
    if (intent.GetType() != kPDFDict) continue;
    if (intent.DictGet(gNames[PDFN::Type]).Resolved().IsName(PDFString2Name("OutputIntent", false)) &&
        intent.DictGet(gNames[PDFN::S]).Resolved().IsName(PDFString2Name("GTS_PDFX", false))) {
      // This is the resolved dictionary and not the array's reference to it. It serves for reading
      // entries.
      return intent;
    }
  }
  return PDFObj::Null;
}

// The data of the first URL of a DestOutputProfileRef that gives any.
ZtStream* StreamOfProfileRef(PDFObj reference) {
  const PDFObj urls = Entry(reference.Resolved(), "URLs").Resolved();
  if (urls.GetType() != kPDFArray) return nullptr;
  for (int i = 0; i < urls.ArrayGetLength(); ++i) {
    // An entry that yields no stream is skipped and the next one is tried. The stream returned is
    // passed on to the caller.
    if (ZtStream* stream = PDFTools::StreamFromURL(urls.ArrayGet(i))) return stream;
  }
  return nullptr;
}

// The installed CMYK profile whose characterization name is condition, or -1.
int FindInstalledCMYK(const ZtString& condition) {
  ZtProfileListMgr* profiles = ZtProfileListMgr::Instance();
  const int count = profiles->GetCount();
  for (int i = 0; i < count; ++i) {
    uint32_t space = 0;
    // Bytes 16 to 19 of an ICC header hold the colour space of the data. Copying them avoids an
    // unaligned read, and testing them first spares the name lookup for profiles of other spaces.
    std::memcpy(&space, static_cast<const unsigned char*>(profiles->GetProfileHeader(i)) + 16, sizeof space);
    if (space != ZtSpace::CMYK) continue;
    if (profiles->GetICCCharacterizationName(i) == condition) return i;
  }
  return -1;
}

}  // namespace

// Copies the source into memory first, because the bytes may be needed twice: for parsing and for
// out. The caller releases the returned profile with Delete.
ZtICCProfile* PDFTools::ReadProfileFromStream(ZtStream* source, ZtStream* out) {
  ZtBuffer buffer;
  buffer.Open(kZtReadWriteAccess);
  {
    PDFStreamHold hold(source);
    ZtCopyStream(*source, buffer, -1, 1024);
  }
  // The copy leaves the position at the end of the buffer, so parsing needs a rewind, and so does
  // the second copy below.
  buffer.SetPosition(0, kZtSeekFromStart);
  auto* profile = new ZtICCProfile();
  try {
    profile->ReadStream(buffer, 2);
  } catch (...) {
    profile->Delete();
    throw;
  }
  // out is written only after parsing has succeeded, so a broken profile leaves it untouched.
  if (out) {
    buffer.SetPosition(0, kZtSeekFromStart);
    ZtCopyStream(buffer, *out, -1, 1024);
  }
  return profile;
}

// Looks for the profile in a fixed order: embedded in the intent, then through
// DestOutputProfileRef, then among the installed CMYK profiles by condition name. The record is
// cleared first, so a document without a PDF/X intent leaves it empty and the report unchanged.
void PDFTools::GetOutputIntent(PDFDocInterface* doc, ZtICCProfileRec& profile, ZtStream* out, bool openFile,
                               ZtReport* report, const ZtString& prefix) {
  profile.SetSpec(ZtFileSpec());
  profile.SetProfile(nullptr, false);
  const PDFObj intent = FindPDFXIntent(doc);
  if (intent.GetType() == kPDFNull) return;
  // A null identifier gives an empty condition, while any other value that is not a string fails
  // in GetText.
  const ZtString condition = Entry(intent, "OutputConditionIdentifier").Resolved().GetType() == kPDFNull
                                 ? ZtString()
                                 : Entry(intent, "OutputConditionIdentifier").GetText();
  ZtStream* source = nullptr;
  const PDFObj embedded = Entry(intent, "DestOutputProfile").Resolved();
  const PDFObj reference = Entry(intent, "DestOutputProfileRef").Resolved();
  // A DestOutputProfile of another type than stream raises the type-check error. It does not lead
  // on to the other sources.
  if (embedded.GetType() != kPDFNull) {
    source = embedded.StreamOpenStream(PDFStreamOpenDecoded);
  } else if (reference.GetType() != kPDFNull) {
    // When none of the URLs gives data, source stays null. The installed profiles are not searched
    // in that case, and no warning event is added.
    source = StreamOfProfileRef(reference);
  } else {
    const int installed = FindInstalledCMYK(condition);
    if (installed >= 0) {
      const ZtFileSpec file = ZtProfileListMgr::Instance()->GetProfileSpec(installed);
      // The location is recorded even when openFile is false, so a caller can learn which file
      // matches without reading it.
      profile.SetSpec(file);
      if (openFile) source = new ZtFile(file, kZtReadAccess);
    } else if (report) {
      report->AddEvent(prefix + "Warnings", "Profile for Output Condition \"" + condition + "\" not found");
    }
  }
  if (source) profile.SetProfile(ReadProfileFromStream(source, out), true);
  // The report comes last because its DestOutputProfile value needs the description of the profile
  // just read.
  if (report) {
    DictEntry2Report(intent, PDFString2Name("OutputConditionIdentifier", false),
                     prefix + "PDFX.OutputConditionIdentifier", report);
    DictEntry2Report(intent, PDFString2Name("OutputCondition", false), prefix + "PDFX.OutputCondition",
                     report);
    DictEntry2Report(intent, PDFString2Name("Info", false), prefix + "PDFX.Info", report);
    report->SetValue(prefix + "PDFX.DestOutputProfile",
                     profile.GetProfile() ? profile.GetProfile()->GetDescription() : ZtString("(not found)"));
  }
}
