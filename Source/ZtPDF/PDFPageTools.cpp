// PDFTools: checked and inherited dictionary lookups, resources and pages,
// streams over memory and file specifications, word search, PDF dates,
// colour texts and text annotations.

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTextEncoding.h"
#include "ZtCore/ZtUTF8.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtList.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStreamHold.h"
#include "ZtPDF/PDFTools.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// Keys that have no predefined slot, interned once for the process.
char* Key(const char* text) {
  return PDFString2Name(text, true);
}

bool IsNull(PDFObj value) {
  return value.Resolved().GetType() == kPDFNull;
}

// Steps a walk along Parent or Kids may take: a document cannot hold more
// distinct nodes than objects, so a longer walk is a loop.
int WalkBound(PDFObj node) {
  // The extra step leaves room for a start node that is not itself a numbered object: 10 objects
  // allow 11 steps. Without a document there is no count, so the bound is practically absent.
  PDFDocInterface* document = node.GetDocument();
  return document ? document->GetObjectCount() + 1 : INT_MAX;
}

PDFObj RealArray(PDFDocInterface* doc, std::initializer_list<double> values) {
  PDFObj array = doc->NewArray(false, static_cast<int>(values.size()));
  for (double value : values) array.ArrayAppend(doc->NewFloat(false, static_cast<float>(value)));
  return array;
}

// A Unicode text string without its language escapes: ESC, a two-letter
// language code, maybe a two-letter country code, ESC; they say which
// language follows and show nothing.
std::string WithoutLanguageEscapes(const std::string& text) {
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\x1B') {
      const size_t close = text.find('\x1B', at + 1);
      // Counts the letters between the two ESC characters: for ESC "en" ESC at 0, close is 3 and
      // code is 2, and with "enUS" it is 4. Without a closing ESC, code is 0 and the character is
      // kept.
      const size_t code = close == std::string::npos ? 0 : close - at - 1;
      if ((code == 2 || code == 4) && std::all_of(text.begin() + static_cast<long>(at) + 1,
                                                  text.begin() + static_cast<long>(close), isLetter)) {
        // The loop's own increment then steps past the closing ESC.
        at = close;
        continue;
      }
    }
    // After an ESC that starts no language code, the scan moves on by one character only, so the
    // next ESC can still open a valid escape.
    out += text[at];
  }
  return out;
}

}  // namespace

// Turns text into the bytes of a PDF text string: PDFDocEncoding when it can hold every character,
// else UTF-16 with a byte-order mark. TextStringToUTF8 is the way back.
ZtString PDFTools::TextString(const ZtString& text) {
  // The characters as the reports write them: a byte that is no UTF-8 is
  // its Latin-1 character, a control character or non-character U+FFFD.
  std::string shown;
  for (long at = 0; at < text.length();) {
    // At yields one character and its byte count, so a lone byte E9 is read as U+00E9 and the loop
    // moves on by that count.
    const ZtUTF8Char c = ZtUTF8::At(text.c_str(), text.length(), at);
    at += c.length;
    ZtUTF8::Append(shown, ZtTextEncoding::IsControlOrNonCharacter(c.code) ? 0xFFFD : c.code);
  }
  const long length = static_cast<long>(shown.size());
  const ZtEncodedText docEncoded = ZtTextEncoding::FromUTF8(shown.data(), length, ZtEncoding::kPDFDoc);
  // Bytes that begin as a byte-order mark would be read as UTF-16 or UTF-8
  // (as qpdf guards against, such a text is written in UTF-16).
  const std::string& bytes = docEncoded.bytes;
  // For example, the characters U+00FE U+00FF are the bytes FE FF in PDFDocEncoding, which
  // TextStringToUTF8 would take for the UTF-16 mark.
  const bool markLike = bytes.rfind("\xFE\xFF", 0) == 0 || bytes.rfind("\xFF\xFE", 0) == 0 ||
                        bytes.rfind("\xEF\xBB\xBF", 0) == 0;
  if (docEncoded.Whole() && !markLike) return ZtString(bytes.data(), static_cast<long>(bytes.size()), false);
  const ZtEncodedText utf16 = ZtTextEncoding::FromUTF8(shown.data(), length, ZtEncoding::kUTF16BigEndian);
  const std::string marked = "\xFE\xFF" + utf16.bytes;
  // The length is passed explicitly because UTF-16 text contains zero bytes: "A" is 00 41.
  return ZtString(marked.data(), static_cast<long>(marked.size()), false);
}

ZtString PDFTools::TextStringToUTF8(const ZtString& bytes) {
  const char* raw = bytes.c_str();
  const long length = bytes.length();
  const auto marked = [&](const char* mark, long size) {
    // The length is tested first, so memcmp does not read past the end of a short string.
    return length >= size && std::memcmp(raw, mark, static_cast<size_t>(size)) == 0;
  };
  // A byte-order mark says the form and is no part of the text: a U+FEFF
  // after it is. UTF-16LE is no form of the standard, but writers use it.
  std::string text;
  if (marked("\xFE\xFF", 2)) {
    text = ZtTextEncoding::ToUTF8(raw + 2, length - 2, ZtEncoding::kUTF16BigEndian);
  } else if (marked("\xFF\xFE", 2)) {
    text = ZtTextEncoding::ToUTF8(raw + 2, length - 2, ZtEncoding::kUTF16LittleEndian);
  } else if (marked("\xEF\xBB\xBF", 3)) {
    // UTF-8 (PDF 2.0), a byte that is no UTF-8 read as its Latin-1 character.
    for (long at = 3; at < length;) {
      const ZtUTF8Char c = ZtUTF8::At(raw, length, at);
      ZtUTF8::Append(text, c.code);
      at += c.length;
    }
  } else {
    text = ZtTextEncoding::ToUTF8(raw, length, ZtEncoding::kPDFDoc);
    // Returns before the escapes are removed, since language escapes belong to the Unicode forms
    // only. In PDFDocEncoding an ESC stays with the text.
    return ZtString(text.data(), static_cast<long>(text.size()), false);
  }
  text = WithoutLanguageEscapes(text);
  return ZtString(text.data(), static_cast<long>(text.size()), false);
}

// Checks the type of the resolved value but returns the entry as stored, so a reference stays a
// reference and changes made through it mark the indirect object. The match is exact: unlike
// GetResolved, it does not accept a stream when a dictionary is asked for.
PDFObj PDFTools::DictGetCheck(PDFObj dict, char* key, int type) {
  const PDFObj entry = dict.DictGet(key);
  const int found = entry.Resolved().GetType();
  if (found == type) return entry;
  ZtString text;
  if (found == kPDFNull) {
    text.printf("Entry \"%s\" not found or null - expected: %s", PDFName2String(key).c_str(),
                PDFObj::TypeName(type));
  } else {
    text.printf("Entry \"%s\" has type %s - expected: %s", PDFName2String(key).c_str(),
                PDFObj::TypeName(found), PDFObj::TypeName(type));
  }
  ThrowPDF(10, text, nullptr, 0);
}

// The nearest node that has the key wins, starting with dict itself. A Parent loop ends after as
// many steps as the document has objects, and the result is then null.
PDFObj PDFTools::DictGetInherited(PDFObj dict, char* key) {
  PDFDocInterface* document = dict.GetDocument();
  if (!document) ZT_THROW(ZtErr::ArgErr);
  const int steps = document->GetObjectCount();
  PDFObj node = dict;
  char* parent = gNames[PDFN::Parent];
  for (int step = 0; step < steps; ++step) {
    if (IsNull(node)) break;
    // An entry that DictKnown reports ends the climb, even if its value resolves to null.
    if (node.DictKnown(key)) return node.DictGet(key);
    node = node.DictGet(parent);
  }
  return PDFObj::Null;
}

// Finds the category in the nearest Resources dictionary, on the node or above it. With create,
// missing dictionaries are added, so node must have a document. A category missing from inherited
// Resources is added to that inherited dictionary, which other pages may share.
PDFObj PDFTools::FindResourceDict(PDFObj node, char* category, bool create) {
  char* resourcesKey = gNames[PDFN::Resources];
  PDFObj resources;
  int steps = WalkBound(node);
  for (PDFObj at = node; !IsNull(at) && steps-- > 0; at = at.DictGet(gNames[PDFN::Parent])) {
    resources = at.DictGet(resourcesKey);
    if (resources.Resolved().GetType() == kPDFDict) break;
  }
  // Only a null value counts as missing here. The new Resources dictionary goes on the node the
  // search started from, not on an ancestor.
  if (IsNull(resources)) {
    if (!create) return PDFObj::Null;
    resources = node.GetDocument()->NewDict(false, 1);
    node.DictPut(resourcesKey, resources, true);
    // Entries go in through the node, so that its object is marked modified.
    resources = node.DictGet(resourcesKey);
  }
  PDFObj found = resources.DictGet(category);
  if (IsNull(found) && create) {
    found = node.GetDocument()->NewDict(false, 1);
    resources.DictPut(category, found, true);
    // The entry is read back so that the caller gets the handle as the dictionary holds it.
    return resources.DictGet(category);
  }
  return found;
}

// Returns the Resources dictionary itself and creates nothing. When no node has one, the result is
// the value seen on the last node visited, which need not be null, so callers must check its type.
PDFObj PDFTools::FindResourceDict(PDFObj node) {
  char* resourcesKey = gNames[PDFN::Resources];
  PDFObj resources;
  int steps = WalkBound(node);
  for (PDFObj at = node; !IsNull(at) && steps-- > 0; at = at.DictGet(gNames[PDFN::Parent])) {
    resources = at.DictGet(resourcesKey);
    if (resources.Resolved().GetType() == kPDFDict) return resources;
  }
  return resources;
}

void PDFTools::GetPages(PDFDocInterface* doc, ZtList<PDFObj>& pages) {
  if (!doc) ZT_THROW(ZtErr::ArgErr);
  const PDFObj tree = doc->GetRoot().DictGet(gNames[PDFN::Pages]);
  // Called only for its type check: a catalog without a page tree fails here instead of giving an
  // empty list.
  tree.GetResolved(kPDFDict);
  CollectPagesRecursive(tree, pages);
}

// Adds the pages in reading order, depth first: for Kids A, (B, C), D the list receives A, B, C,
// D. Kids that are not dictionaries, or whose Type is neither Pages nor Page, are skipped.
void PDFTools::CollectPagesRecursive(PDFObj node, ZtList<PDFObj>& pages) {
  char* kidsKey = gNames[PDFN::Kids];
  char* type = gNames[PDFN::Type];
  char* pagesType = gNames[PDFN::Pages];
  char* pageType = gNames[PDFN::Page];
  // An explicit stack of (Kids array, next index): a deep tree cannot
  // exhaust the call stack. A Kids array is entered once, and at most the
  // document's object count of them, so a Kids loop ends.
  int budget = WalkBound(node);
  std::vector<std::pair<PDFObj, int>> stack;
  std::set<const void*> entered;
  auto enter = [&](PDFObj at) {
    const PDFObj kids = at.DictGet(kidsKey).Resolved();
    // The set is keyed by the heap object of the resolved array, so two nodes that share one Kids
    // array add its pages once. The order of the tests matters: the budget is spent on arrays
    // only, and an array is recorded only while budget remains.
    if (kids.GetType() != kPDFArray || budget-- <= 0 || !entered.insert(kids.GetComplex()).second) return;
    stack.emplace_back(kids, 0);
  };
  enter(node);
  while (!stack.empty()) {
    // These names refer into the vector. The enter call below may grow it and move its elements,
    // so neither name may be used after that call within the same round.
    auto& [kids, index] = stack.back();
    if (index >= kids.ArrayGetLength()) {
      stack.pop_back();
      continue;
    }
    // The index moves on before a child is entered, so the walk resumes with the next kid once the
    // child's array is done.
    const PDFObj kid = kids.ArrayGet(index++);
    const PDFObj value = kid.Resolved();
    if (value.GetType() != kPDFDict) continue;
    const PDFObj kidType = value.DictGet(type).Resolved();
    if (kidType.GetType() != kPDFName) continue;
    // Names are interned, so comparing pointers is enough.
    if (kidType.GetName() == pagesType) {
      enter(value);
    } else if (kidType.GetName() == pageType) {
      // The list receives kid, not value: where Kids holds a reference, the caller gets that
      // reference and can store it elsewhere or mark the page modified through it.
      pages.AddBack(kid);
    }
  }
}

// Makes a stream object from a copy of count bytes, a negative count giving an empty buffer. The
// bytes are not compressed here: flate only adds the Filter entry.
PDFObj PDFTools::NewStreamFromMemory(PDFDocInterface* doc, const void* bytes, int count, bool flate) {
  if (!doc) ZT_THROW(ZtErr::ArgErr);
  auto* buffer = new ZtBuffer(bytes, static_cast<unsigned long>(count > 0 ? count : 0));
  PDFStreamHold hold(buffer);
  PDFObj dict = doc->NewDict(false, 1);
  dict.DictPut(gNames[PDFN::Length], doc->NewInteger(false, -1), true);
  if (flate) dict.DictPut(gNames[PDFN::Filter], doc->NewName(false, gNames[PDFN::FlateDecode], true), true);
  try {
    return doc->NewStream(true, buffer, true, 0, false, dict, false, PDFObj::Null, count, true);
  } catch (...) {
    // Until NewStream succeeds, the dictionary belongs to no container, so it has to be freed here
    // together with the values inside it.
    dict.Destroy(true);
    throw;
  }
}

// Opens the file embedded in the specification if there is one, else the external file it names.
// Null means that nothing could be opened. Otherwise the caller releases the stream.
ZtStream* PDFTools::StreamFromURL(PDFObj fileSpec) {
  const PDFObj embedded = fileSpec.DictGet(Key("EF")).Resolved();
  if (embedded.GetType() == kPDFDict) {
    PDFObj file = embedded.DictGet(gNames[PDFN::F]).Resolved();
    if (file.GetType() != kPDFStream) file = embedded.DictGet(Key("UF")).Resolved();
    // When neither F nor UF holds a stream, the first stream among the remaining entries is taken,
    // in insertion order.
    for (int i = 0; file.GetType() != kPDFStream && i < embedded.DictGetLength(); ++i) {
      file = embedded.DictGetValue(i).Resolved();
    }
    if (file.GetType() == kPDFStream) return file.StreamOpenStream(PDFStreamOpenDecoded);
  }
  // A crafted file must not make the system read local files: only
  // documents that allow external files follow their names.
  PDFDocInterface* document = fileSpec.GetDocument();
  if (!document || !document->GetExternalFilesAllowed()) return nullptr;
  ZtFileSpec location;
  const PDFObj name = fileSpec.DictGet(gNames[PDFN::F]).Resolved();
  if (name.GetType() == kPDFString) location.SetFullName(name.GetText());
  const PDFObj mac = fileSpec.DictGet(Key("Mac")).Resolved();
  // Mac and Unix names are tried only while the location found so far does not exist, so a usable
  // F name takes precedence over both.
  if (!ZtSystem::FileExists(location) && mac.GetType() == kPDFString)
    location.SetNativeFullName(mac.GetText());
  const PDFObj unix = fileSpec.DictGet(Key("Unix")).Resolved();
  if (!ZtSystem::FileExists(location) && unix.GetType() == kPDFString) location.SetFullName(unix.GetText());
  if (!ZtSystem::FileExists(location)) return nullptr;
  // The file object is made first and opened in a second step, so that a failed open can be
  // caught, the object deleted and null returned in place of an error.
  auto* file = new ZtFile(location, static_cast<eZtFileAccess>(0));
  try {
    ZtErrorLogPause quiet;
    file->Open(kZtReadAccess);
  } catch (const ZtError&) {
    file->Delete();
    return nullptr;
  }
  return file;
}

// Compares bytes from the current position on, without going back in the stream. After a match the
// stream stands just behind the word. An empty word is found without reading.
bool PDFTools::FindWordInStream(ZtStream* stream, const ZtString& word) {
  const auto n = static_cast<unsigned long>(word.length());
  if (n == 0) return true;
  std::string window(n, '\0');
  unsigned long got = 0;
  stream->Read(window.data(), n, &got);
  if (got < n) return false;
  const std::string target(word.c_str(), n);
  // The window is a ring: start is where its first byte lies.
  unsigned long start = 0;
  for (;;) {
    bool same = true;
    // For "abc" in "xabc", the window starts as "xab". The next byte, c, replaces x, giving "cab"
    // with start 1, which reads as "abc" from there.
    for (unsigned long i = 0; i < n && same; ++i) same = window[(start + i) % n] == target[i];
    if (same) return true;
    char byte = 0;
    stream->Read(&byte, 1, &got);
    if (got != 1) return false;
    window[start] = byte;
    start = (start + 1) % n;
  }
}

// Reads dates of the form D:YYYYMMDDHHmmSS with an optional offset. Text without the "D:" prefix
// gives the starting value, year 0, and fields missing at the end keep their starting values.
ZtDate PDFTools::PDFDate2Date(const ZtString& text) {
  ZtDate date(0, 1, 1, 0, 0, 0);
  const long n = text.length();
  if (n < 2 || text[0] != 'D' || text[1] != ':') return date;
  // The run of digits decides which fields are present: "D:202403" has six, so year and month are
  // set and the day stays 1. A field with only one of its two digits is ignored.
  long digits = 0;
  while (2 + digits < n && text[2 + digits] >= '0' && text[2 + digits] <= '9') ++digits;
  auto field = [&](long from, long count) {
    int value = 0;
    for (long i = 0; i < count; ++i) value = value * 10 + (text[2 + from + i] - '0');
    return value;
  };
  // Fields are taken as written, without range checks.
  if (digits >= 4) date.Year() = field(0, 4);
  if (digits >= 6) date.Month() = field(4, 2);
  if (digits >= 8) date.Day() = field(6, 2);
  if (digits >= 10) date.Hour() = field(8, 2);
  if (digits >= 12) date.Minute() = field(10, 2);
  if (digits >= 14) date.Second() = field(12, 2);
  long zone = 2;
  while (zone < n && text[zone] != 'Z' && text[zone] != '+' && text[zone] != '-') ++zone;
  if (zone < n) {
    date.OffsetSign() = text[zone];
    const long after = n - zone - 1;
    // In "+01'30'" six characters follow the sign: pair(1) reads 01, and pair(4) skips the
    // apostrophe and reads 30.
    auto pair = [&](long at) { return (text[zone + at] - '0') * 10 + (text[zone + at + 1] - '0'); };
    if (after >= 3) date.OffsetHour() = pair(1);
    if (after >= 6) date.OffsetMinute() = pair(4);
  }
  return date;
}

// The first word names the colour space and the next ones are its components, taken without
// scaling: "RGB 255 0 0" gives 255, 0, 0. Any other space raises an error.
ZtVector PDFTools::Str2Vector(const ZtString& text) {
  const ZtString word = text.ReadWord(0);
  unsigned long type = 0;
  if (word == "RGB") {
    type = ZtSpace::RGB;
  } else if (word == "CMYK") {
    type = ZtSpace::CMYK;
  } else {
    ZT_THROW(ZtErr::UndefProc);
  }
  const int dim = ZtColorType::GetDim(type);
  ZtVector colour(dim, type);
  for (int i = 0; i < dim; ++i) colour[i] = text.ReadWord(i + 1).atof();
  return colour;
}

// Adds a text note at x, y together with its popup window. The page is stored under P, so pass its
// reference, as GetPages delivers it where Kids holds references, and not the resolved dictionary.
void PDFTools::AddAnnotation(PDFObj page, double x, double y, const ZtString& author, const ZtString& text,
                             const ZtVector& colour) {
  PDFDocInterface* doc = page.GetDocument();
  if (!doc) ZT_THROW(ZtErr::ArgErr);
  char* annotType = Key("Annot");
  // The note is held by the popup's Parent and by Annots, and the popup by the note and by Annots.
  // A direct dictionary can lie in one container only, so both are made with true where the inner
  // values pass false.
  const PDFObj annotation = doc->NewDict(true, 10);
  const ZtVector rgb = ZtColorConversion(ZtSpace::RGB, colour);
  // The converted colour runs from 0 to 255 while C takes 0 to 1, so 51 becomes 0.2.
  annotation.DictPut(Key("C"), RealArray(doc, {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0}), true);
  annotation.DictPut(gNames[PDFN::Contents], doc->NewString(false, PDFTools::TextString(text)), true);
  annotation.DictPut(gNames[PDFN::F], doc->NewInteger(false, 28), true);
  annotation.DictPut(gNames[PDFN::Name], doc->NewName(false, Key("Comment"), true), true);
  annotation.DictPut(Key("P"), page, true);
  annotation.DictPut(Key("Subj"), doc->NewString(false, ZtString("Notiz")), true);
  annotation.DictPut(gNames[PDFN::Subtype], doc->NewName(false, Key("Text"), true), true);
  annotation.DictPut(Key("T"), doc->NewString(false, PDFTools::TextString(author)), true);
  annotation.DictPut(gNames[PDFN::Type], doc->NewName(false, annotType, true), true);
  // The corner x, y is the lower left one: for 100, 200 the rectangle is 100, 200, 120, 218, and
  // that of the popup below is 200, 200, 500, 300.
  annotation.DictPut(Key("Rect"), RealArray(doc, {x, y, x + 20, y + 18}), true);

  const PDFObj popup = doc->NewDict(true, 10);
  popup.DictPut(Key("Open"), doc->NewBoolean(false, false), true);
  popup.DictPut(gNames[PDFN::F], doc->NewInteger(false, 28), true);
  popup.DictPut(gNames[PDFN::Type], doc->NewName(false, annotType, true), true);
  popup.DictPut(gNames[PDFN::Subtype], doc->NewName(false, Key("Popup"), true), true);
  popup.DictPut(gNames[PDFN::Parent], annotation, true);
  popup.DictPut(Key("Rect"), RealArray(doc, {x + 100, y, x + 400, y + 100}), true);
  annotation.DictPut(Key("Popup"), popup, true);

  char* annotsKey = Key("Annots");
  const PDFObj annots = page.DictGet(annotsKey);
  if (!IsNull(annots)) {
    annots.ArrayAppend(annotation);
    annots.ArrayAppend(popup);
    // Annots may be an indirect array, and then appending marks that array's object and not the
    // page, so the page is marked here.
    page.SetModified(true);
  } else {
    PDFObj array = doc->NewArray(false, 2);
    array.ArrayAppend(annotation);
    array.ArrayAppend(popup);
    page.DictPut(annotsKey, array, true);
  }
}
