/*
 * Keeps a file location as one full-name string with a type code and a creator code, and derives
 * path, name, extension and kind from these on request. Changes to the name end in SetFullName,
 * which collapses double slashes and then calls SetType(0) to bring the codes into line with the
 * extension. In the other direction, a non-zero kind sets the codes first and then rewrites the
 * extension, which passes through SetFullName again. Both directions read one constant table
 * through three first-match searches. The sub-folder text for special folders is shared by the
 * whole process, so it has to be set before the paths that need it are built.
 */
#include "ZtIO/ZtFileLocation.h"

#include <string>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtProcessRecord.h"
#include "ZtIO/ZtFilePlatform.h"

namespace {

// One pairing of kind, codes and extension. A kind or a type code may stand in several rows; the
// first row of a group supplies its defaults.
struct FileKindRow {
  ZtFileType kind;
  unsigned long typeID;
  unsigned long creatorID;
  // Held without the dot; "" means that the kind has no extension.
  const char* extension;
};

// The file-kind table. Every look-up takes the first row that matches, so the
// order matters (a 'JPEG' spec gets "jpg", not "jpeg").
constexpr FileKindRow kFileKinds[] = {
    {1, ZtFourCC("TEXT"), ZtFourCC("ttxt"), "txt"},
    {1, ZtFourCC("TEXT"), ZtFourCC("ttxt"), "text"},
    {1, ZtFourCC("TEXT"), ZtFourCC("Wmpx"), "cie"},
    {1, ZtFourCC("TEXT"), ZtFourCC("Wmpx"), "ref"},
    {1, ZtFourCC("TEXT"), ZtFourCC("****"), "it8"},
    {1, ZtFourCC("TEXT"), ZtFourCC("****"), "iso"},
    {1, ZtFourCC("TEXT"), ZtFourCC("****"), "ti3"},
    {2, ZtFourCC("prof"), ZtFourCC("sync"), "icc"},
    {2, ZtFourCC("prof"), ZtFourCC("sync"), "icm"},
    {4, ZtFourCC("8BCO"), ZtFourCC("8BIM"), "aco"},
    {3, ZtFourCC("8BPS"), ZtFourCC("8BIM"), "psd"},
    {5, ZtFourCC("PICT"), ZtFourCC("8BIM"), "pct"},
    {5, ZtFourCC("PICT"), ZtFourCC("8BIM"), "pict"},
    {6, ZtFourCC("JPEG"), ZtFourCC("8BIM"), "jpg"},
    {6, ZtFourCC("JPEG"), ZtFourCC("8BIM"), "jpeg"},
    {6, ZtFourCC("JFIF"), ZtFourCC("8BIM"), "jpg"},
    {20, ZtFourCC("jpf "), ZtFourCC("8BIM"), "jpf"},
    {20, ZtFourCC("jp2 "), ZtFourCC("8BIM"), "jp2"},
    {20, ZtFourCC("jpx "), ZtFourCC("8BIM"), "jpx"},
    {20, ZtFourCC("j2k "), ZtFourCC("8BIM"), "j2k"},
    {20, ZtFourCC("j2c "), ZtFourCC("8BIM"), "j2c"},
    {20, ZtFourCC("pnm "), ZtFourCC("8BIM"), "pnm"},
    {7, ZtFourCC("TIFF"), ZtFourCC("8BIM"), "tif"},
    {7, ZtFourCC("TIFF"), ZtFourCC("8BIM"), "tiff"},
    {8, ZtFourCC("PNGf"), ZtFourCC("8BIM"), "png"},
    {9, ZtFourCC("TPIC"), ZtFourCC("8BIM"), "tga"},
    {10, ZtFourCC("..CT"), ZtFourCC("8BIM"), "sct"},
    {11, ZtFourCC("GIFf"), ZtFourCC("8BIM"), "gif"},
    {12, ZtFourCC("PDF "), ZtFourCC("****"), "pdf"},
    {13, ZtFourCC("BINA"), ZtFourCC("****"), ""},
    {14, ZtFourCC("APPL"), ZtFourCC("****"), "exe"},
    {15, ZtFourCC("HTML"), ZtFourCC("****"), "html"},
    {15, ZtFourCC("HTML"), ZtFourCC("****"), "htm"},
    {16, ZtFourCC("AFM "), ZtFourCC("****"), "afm"},
    {17, ZtFourCC("PPM "), ZtFourCC("****"), "ppm"},
    {18, ZtFourCC("LINK"), ZtFourCC("****"), "link"},
    {19, ZtFourCC("DLL "), ZtFourCC("****"), "dll"},
    {19, ZtFourCC("DYLB"), ZtFourCC("****"), "dylib"},
    {21, ZtFourCC("CSC "), ZtFourCC("****"), "csc"},
    {22, ZtFourCC("scri"), ZtFourCC("****"), "script"},
    {23, ZtFourCC("CSV "), ZtFourCC("****"), "csv"},
    {24, ZtFourCC("CCF "), ZtFourCC("****"), "ccf"},
    {25, ZtFourCC("XML "), ZtFourCC("****"), "xml"},
    {26, ZtFourCC("PSN "), ZtFourCC("****"), "psn"},
    {27, ZtFourCC("MMD "), ZtFourCC("****"), "mmd"},
    // What is not found.
    {0, 63, 63, ""},
};

// The last row is left out of the count, so no search can match it and its index equals the count:
// 46 rows give 45 for both constants.
constexpr int kRowCount = sizeof(kFileKinds) / sizeof(kFileKinds[0]) - 1;
constexpr int kNotFoundRow = kRowCount;

// Folds only A to Z, independent of the locale; bytes of accented or multi-byte characters stay as
// they are and must match exactly.
char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The loop needs no end test for b: when b ends first, its NUL differs from the character in a and
// stops the loop. The last comparison is true only if both texts ended together, so "jpg" does not
// equal "jp".
bool EqualIgnoringCase(const char* a, const char* b) {
  while (*a && FoldAscii(*a) == FoldAscii(*b)) {
    ++a;
    ++b;
  }
  return FoldAscii(*a) == FoldAscii(*b);
}

ZtString ToZt(const std::string& s) {
  return ZtString(s.data(), static_cast<long>(s.size()), false);
}

std::string ToStd(const ZtString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// Every "//" becomes "/", the search going on after each replacement as the
// string's replace does ("///" keeps one pair).
std::string CollapseDoubleSlashes(const std::string& s) {
  std::string result;
  result.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    result += s[i];
    // Skips the second slash of a pair without looking at the result again, so "a//b" gives "a/b"
    // and "////" gives "//".
    if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') ++i;
  }
  return result;
}

bool IsBlankOrLineEnd(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

ZtFileSpec::ZtFileSpec() = default;

// The folder goes first because SetPath keeps only the part after the last '/'. With folder "/p"
// and name "sub/a.icc" the result is "/p/sub/a.icc"; in the opposite order "sub/" would be lost.
ZtFileSpec::ZtFileSpec(const ZtString& name, ZtFolderType folder) {
  if (folder != kZtFolderNone) SetPath(folder);
  if (!name.isEmpty()) SetName(name);
}

ZtFileSpec::~ZtFileSpec() = default;

bool ZtFileSpec::operator==(const ZtFileSpec& other) const {
  return mFullName == other.mFullName;
}

bool ZtFileSpec::operator!=(const ZtFileSpec& other) const {
  return !(*this == other);
}

// The one place that writes mFullName, so the codes get their chance to follow the extension after
// every change of name.
void ZtFileSpec::SetFullName(const ZtString& s) {
  mFullName = ToZt(CollapseDoubleSlashes(ToStd(s)));
  SetType(kZtFileTypeUnknown);
}

void ZtFileSpec::SetNativeFullName(const ZtString& s) {
  SetFullName(s);
}

// n is appended even when it starts with '/': with the path "/p/", "/x/a.txt" gives "/p/x/a.txt".
// Compose is the one that lets an absolute name replace the path.
void ZtFileSpec::SetName(const ZtString& n) {
  SetFullName(GetPath() + n);
}

void ZtFileSpec::SetLegalName(const ZtString& n) {
  SetName(LegalizeName(n));
}

void ZtFileSpec::SetPath(const ZtString& p) {
  ZtString path = p;
  // An empty path gets no '/', which would turn the relative name "a.txt" into "/a.txt".
  if (!path.isEmpty() && path.c_str()[path.length() - 1] != '/') path += '/';
  SetFullName(path + GetName());
}

void ZtFileSpec::SetPath(ZtFolderType folder) {
  ZtString path = ZtMacGetPath(folder);
  const ZtString& sub = SubFolderForSpecialFolders();
  const bool takesSubFolder = folder == kZtFolderPreferences || folder == kZtFolderSharedData || folder == 9;
  // While the sub-folder text is still empty, these folders give their plain root path.
  if (takesSubFolder && !sub.isEmpty()) {
    if (!path.isEmpty()) path += '/';
    path += sub;
  }
  Compose(path, GetName());
}

void ZtFileSpec::Compose(const ZtString& path, const ZtString& name) {
  if (path.isEmpty() || IsAbsolute(name)) {
    SetFullName(name);
  } else {
    SetFullName(path + "/" + name);
  }
}

bool ZtFileSpec::IsAbsolute(const ZtString& s) {
  const char* t = s.c_str();
  if (!*t) return false;
  if (t[0] == '/' || t[0] == '\\' || t[0] == ':') return true;
  // Accepts a drive form such as "C:/x"; "C:" and "C:x" count as relative.
  return s.length() >= 3 && t[1] == ':' && (t[2] == '/' || t[2] == '\\');
}

ZtString ZtFileSpec::GetPath() const {
  const long slash = mFullName.findreverse('/');
  // The slash stays with the path, so GetPath() + GetName() is the full name again, also when
  // there is no slash.
  return slash < 0 ? ZtString() : mFullName.substr(0, slash + 1);
}

ZtString ZtFileSpec::GetName() const {
  const long slash = mFullName.findreverse('/');
  return slash < 0 ? mFullName : mFullName.substr(slash + 1);
}

bool ZtFileSpec::IsFile() const {
  return !GetName().isEmpty();
}

ZtString ZtFileSpec::GetExtension() const {
  const ZtString name = GetName();
  const long dot = name.findreverse('.');
  // Above 0 rules out both a missing dot (negative) and a leading one: ".profile" has no
  // extension, while "a.tar.gz" has "gz".
  return dot > 0 ? name.substr(dot + 1) : ZtString();
}

ZtString ZtFileSpec::GetBaseName() const {
  const ZtString name = GetName();
  const long dot = name.findreverse('.');
  if (dot <= 0) return name;
  // An unlisted ending is treated as part of the name: "Paper v1.2" stays whole, while "Paper.icc"
  // gives "Paper". This keeps SetExtension from cutting such names; with "icc" the first becomes
  // "Paper v1.2.icc".
  if (kFileKinds[Extension2Index(name.substr(dot + 1))].kind == kZtFileTypeUnknown) return name;
  return name.substr(0, dot);
}

void ZtFileSpec::SetExtension(const ZtString& e) {
  if (e.isEmpty()) {
    SetName(GetBaseName());
  } else {
    SetName(GetBaseName() + "." + e);
  }
}

// Goes from type code to kind and then to the kind's first row, so the code itself can change:
// 'JFIF' leads to kind 6 and "jpg", and the renaming then looks up "jpg" and stores 'JPEG'. If the
// kind has no extension, a known one is dropped from the name.
void ZtFileSpec::AdjustExtension() {
  const ZtFileType kind = kFileKinds[TypeID2Index(mTypeID)].kind;
  const char* extension = kFileKinds[Type2Index(kind)].extension;
  const ZtString base = GetBaseName();
  if (*extension) {
    SetName(base + "." + extension);
  } else {
    SetName(base);
  }
}

void ZtFileSpec::SetType(ZtFileType t) {
  if (t != kZtFileTypeUnknown) {
    // The type code must be set before the two calls below, as both read it. SetType(6) on "a.tif"
    // stores 'JPEG', settles the creator and renames to "a.jpg"; the renaming calls this method
    // again with 0, which finds the code already right and stops.
    mTypeID = kFileKinds[Type2Index(t)].typeID;
    AdjustCreatorID();
    AdjustExtension();
    return;
  }
  // The extension is taken after the last '.' of the whole full name, also
  // when that point lies in a folder's name.
  const long dot = mFullName.findreverse('.');
  // Without a dot the earlier codes stay, so renaming "a.txt" to "a" leaves the type 'TEXT'.
  if (dot < 0) return;
  const unsigned long typeID = kFileKinds[Extension2Index(mFullName.substr(dot + 1))].typeID;
  // With an unchanged type the creator is not touched, so one chosen by the caller survives a
  // change from "a.txt" to "b.txt". An unlisted extension stores the type code of the not-found
  // row, and the creator becomes 0.
  if (typeID != mTypeID && typeID != 0) {
    mTypeID = typeID;
    AdjustCreatorID();
  }
}

ZtFileType ZtFileSpec::GetType() const {
  return TypeID2Type(mTypeID);
}

void ZtFileSpec::SetCreatorID(unsigned long code) {
  if (code != 0 && code != ZtFourCC("MACS")) {
    mCreatorID = code;
    return;
  }
  // Clearing comes first, since AdjustCreatorID keeps a creator that fits the type: with 'TEXT',
  // an old 'Wmpx' would stay instead of giving way to 'ttxt'.
  mCreatorID = 0;
  AdjustCreatorID();
}

// Looks through all rows of the type code, not just the first: for 'TEXT', 'Wmpx' is kept because
// a later row has it, while '8BIM' is replaced by 'ttxt'. A type code without a row gives creator
// 0.
void ZtFileSpec::AdjustCreatorID() {
  unsigned long first = 0;
  bool found = false;
  for (int row = 0; row < kRowCount; ++row) {
    if (kFileKinds[row].typeID != mTypeID) continue;
    if (!found) first = kFileKinds[row].creatorID;
    found = true;
    if (kFileKinds[row].creatorID == mCreatorID) return;
  }
  mCreatorID = first;
}

void ZtFileSpec::CheckExtension(const ZtString& e) {
  const std::string name = ToStd(GetName());
  const size_t n = name.size();
  // Either ending is accepted as it stands, so "a.icc" is not changed to "a.icm" even if e asks
  // for that.
  if (n >= 3 && (name.compare(n - 3, 3, "icc") == 0 || name.compare(n - 3, 3, "icm") == 0)) return;
  // Only an ending of exactly three characters after a dot is replaced: "a.txt" becomes "a.icc",
  // but "a.tiff" becomes "a.tiff.icc" and "a" becomes "a.icc".
  std::string renamed = (n >= 4 && name[n - 4] == '.') ? name.substr(0, n - 3) : name + ".";
  renamed += e.isEmpty() ? std::string("icc") : ToStd(e);
  // The test above is case-sensitive, so "a.ICC" gets this far; this comparison leaves its
  // spelling alone.
  if (!EqualIgnoringCase(renamed.c_str(), name.c_str())) SetName(ToZt(renamed));
}

int ZtFileSpec::Type2Index(ZtFileType t) {
  for (int row = 0; row < kRowCount; ++row) {
    if (kFileKinds[row].kind == t) return row;
  }
  return kNotFoundRow;
}

// Like the other two searches, returns a valid row index in every case, so callers index the table
// without a check. Code 0 ends at the not-found row.
int ZtFileSpec::TypeID2Index(unsigned long code) {
  for (int row = 0; row < kRowCount; ++row) {
    if (kFileKinds[row].typeID == code) return row;
  }
  return kNotFoundRow;
}

// Expects the extension without its dot. An empty text matches the row of kind 13, whose extension
// is empty, and not the not-found row.
int ZtFileSpec::Extension2Index(const ZtString& ext) {
  for (int row = 0; row < kRowCount; ++row) {
    if (EqualIgnoringCase(kFileKinds[row].extension, ext.c_str())) return row;
  }
  return kNotFoundRow;
}

// An unlisted kind gives the not-found row's code, which is not 0.
unsigned long ZtFileSpec::Type2TypeID(ZtFileType t) {
  return kFileKinds[Type2Index(t)].typeID;
}

ZtString ZtFileSpec::Type2Extension(ZtFileType t) {
  return ZtString(kFileKinds[Type2Index(t)].extension);
}

ZtFileType ZtFileSpec::TypeID2Type(unsigned long code) {
  return kFileKinds[TypeID2Index(code)].kind;
}

ZtFileType ZtFileSpec::Extension2Type(const ZtString& ext) {
  return kFileKinds[Extension2Index(ext)].kind;
}

void ZtFileSpec::SetUniqueName() {
  // The parts are taken once, before the loop renames this object; reading them again on each pass
  // would pile up numbers, as in "a_001_002.txt". The number has at least three digits and grows
  // wider after 999.
  const std::string path = ToStd(GetPath());
  const std::string base = ToStd(GetBaseName());
  const std::string extension = ToStd(GetExtension());
  int counter = 0;
  while (ZtFileExists(*this)) {
    ++counter;
    SetFullName(ToZt(ZtFormat("%s%s_%03d.%s", path.c_str(), base.c_str(), counter, extension.c_str())));
  }
}

ZtString ZtFileSpec::GetRelativeName(const ZtString& base) const {
  const std::string full = ToStd(mFullName);
  const std::string prefix = ToStd(base);
  std::string result;
  if (full.size() >= prefix.size() &&
      EqualIgnoringCase(full.substr(0, prefix.size()).c_str(), prefix.c_str())) {
    // Here base is a leading part of the full name, ignoring ASCII case: "/a/b/c.txt" relative to
    // "/A/b" leaves "/c.txt", and the slash is removed at the end.
    result = full.substr(prefix.size());
  } else {
    ZtArray<ZtString> fullParts;
    ZtArray<ZtString> baseParts;
    mFullName.Split(fullParts, '/');
    base.Split(baseParts, '/');
    // Leaves out as many leading parts as base has, by count and without comparing them:
    // "/x/y/z/f" relative to "/a/b" gives "z/f". If base has as many parts or more, the result is
    // empty.
    for (int i = baseParts.GetCount(); i < fullParts.GetCount(); ++i) {
      if (i > baseParts.GetCount()) result += '/';
      result += ToStd(fullParts[i]);
    }
  }
  if (!result.empty() && result[0] == '/') result.erase(0, 1);
  return ToZt(result);
}

ZtString ZtFileSpec::LegalizeName(const ZtString& s) {
  // The text ends at its first NUL, as every path use of it does.
  std::string name = s.c_str();
  // Trimming comes before the replacement, otherwise a line end at the edge would turn into '_': "
  // a/b:c\n" gives "a_b_c". A text of blanks alone becomes empty.
  size_t begin = 0;
  size_t end = name.size();
  while (begin < end && IsBlankOrLineEnd(name[begin])) ++begin;
  while (end > begin && IsBlankOrLineEnd(name[end - 1])) --end;
  name = name.substr(begin, end - begin);
  for (char& c : name) {
    switch (c) {
      case '"':
      case '/':
      case '\\':
      case ':':
      case '|':
      case '\t':
      case '\n':
      case '\r':
        c = '_';
        break;
      default:
        break;
    }
  }
  // "." and ".." would name the folder itself or its parent.
  if (name == "." || name == "..") name.assign(name.size(), '_');
  return ToZt(name);
}

// Changes separators only; a drive prefix stays. Name2WinName does not restore a mixed text:
// "a\b/c" becomes "a/b/c" and then "a\b\c".
ZtString ZtFileSpec::WinName2Name(const ZtString& s) {
  return s.replace('\\', '/');
}

ZtString ZtFileSpec::Name2WinName(const ZtString& s) {
  return s.replace('/', '\\');
}

ZtString& ZtFileSpec::SubFolderForSpecialFolders() {
  // constinit makes the compiler insist on constant initialization, so the record does not depend
  // on the order in which other static objects are constructed.
  static constinit ZtProcessRecord<ZtString> subFolder;
  // The reference is to the shared text itself: assigning through it changes what later
  // SetPath(folder) calls use, while full names already built stay as they are.
  return subFolder.Get();
}
