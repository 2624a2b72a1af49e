#include "ZtData/ZtDataBase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtStringTools.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFileReplacement.h"

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// White space between the items and tokens of the text form.
inline bool IsBlankOrLineEnd(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

inline bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// A token needs quotes when a reader would end it early or not see it at all.
bool HoldsSpaceOrQuote(const ZtString& s) {
  const char* p = s.c_str();
  const long n = s.length();
  for (long i = 0; i < n; ++i) {
    const char c = p[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"') return true;
  }
  return false;
}

// A key that begins with "#", "{" or "}" would be read back as a comment or a
// brace, and one that begins with the UTF-8 byte-order mark would lose it as
// the first entry of a text, so such keys are quoted as well.
bool KeyNeedsQuotes(const ZtString& key) {
  if (key.isEmpty()) return true;
  const char* bytes = key.c_str();
  const char first = bytes[0];
  if (first == '#' || first == '{' || first == '}') return true;
  if (key.length() >= 3 && std::memcmp(bytes, kByteOrderMark, 3) == 0) return true;
  return HoldsSpaceOrQuote(key);
}

void AppendBytes(std::string& out, const ZtString& s) {
  out.append(s.c_str(), static_cast<size_t>(s.length()));
}

bool HoldsNul(const ZtString& s) {
  return std::memchr(s.c_str(), '\0', static_cast<size_t>(s.length())) != nullptr;
}

// A NUL byte ends every key token and every quoted token, so a key that holds
// one, or a value that holds one and needs quotes, has no text form that
// reads back. Such an entry raises "ZtFormatErr" rather than being written
// into a text that would not read (and a settings file that would be lost).
void AppendEntryLine(std::string& out, const ZtString& key, const ZtString& value, bool quoteAll) {
  const bool quoteValue = quoteAll || HoldsSpaceOrQuote(value);
  if (HoldsNul(key) || (quoteValue && HoldsNul(value))) ZT_THROW(ZtErr::FormatErr);
  AppendBytes(out, quoteAll || KeyNeedsQuotes(key) ? key.QuoteString() : key);
  out += " = ";
  AppendBytes(out, quoteValue ? value.QuoteString() : value);
}

ZtString MakeString(const char* bytes, long n) {
  return ZtString(bytes, n, false);
}

// End (exclusive) of the quoted token that starts at pos: after the closing
// unescaped quote, or at a NUL byte or the end of the text. A backslash makes
// the byte after it ordinary.
long QuotedTokenEnd(const char* text, long length, long pos) {
  long p = pos + 1;
  while (p < length) {
    const char c = text[p];
    if (c == '\0') return p;
    if (c == '"') return p + 1;
    if (c == '\\' && p + 1 < length && text[p + 1] != '\0') ++p;
    ++p;
  }
  return length;
}

long PlainTokenEnd(const char* text, long length, long pos) {
  while (pos < length && !IsBlankOrLineEnd(text[pos])) ++pos;
  return pos;
}

long SkipWhiteSpace(const char* text, long length, long pos) {
  while (pos < length && IsBlankOrLineEnd(text[pos])) ++pos;
  return pos;
}

long SkipLineAt(const char* text, long length, long pos) {
  while (pos < length && !IsLineEnd(text[pos])) ++pos;
  if (pos >= length) return pos;
  const char end = text[pos++];
  if (pos < length && IsLineEnd(text[pos]) && text[pos] != end) ++pos;
  return pos;
}

// Skips a block comment whose "#{" opens the line at pos: the rest of that
// line, then whole lines until one that begins with "#}". Returns the position
// after that "#}", or the end of the text for a comment never closed.
long SkipBlockComment(const char* text, long length, long pos) {
  pos = SkipLineAt(text, length, pos);
  while (pos < length) {
    if (pos + 1 < length && text[pos] == '#' && text[pos + 1] == '}') return pos + 2;
    pos = SkipLineAt(text, length, pos);
  }
  return pos;
}

char NextSignificantChar(const char* text, long length, long& pos) {
  while (pos < length) {
    const char c = text[pos];
    if (IsBlankOrLineEnd(c)) {
      ++pos;
    } else if (c == '#') {
      if (pos + 1 >= length) {
        pos = length;
        return 0;
      }
      pos = text[pos + 1] == '{' ? SkipBlockComment(text, length, pos) : SkipLineAt(text, length, pos + 1);
    } else {
      ++pos;
      return c;
    }
  }
  return 0;
}

const char kDefaultLineEnd[] = "\r";

// The readers move forward from pos; a position past the end reads as the
// end of the text, one before the start is refused.
void CheckPosition(long pos) {
  if (pos < 0) ZT_THROW(ZtErr::IndexError);
}

}  // namespace

// --- ZtDBData -------------------------------------------------------------------

ZtDBData::ZtDBData() = default;

ZtDBData::ZtDBData(const ZtString& key, const ZtString& value) : mKey(key), mValue(value) {}

ZtDBData::ZtDBData(const ZtString& key, const ZtString& value, ZtDataBase* db, bool adopt)
    : mKey(key), mValue(value) {
  mDB.Set(db, adopt);
}

ZtDBData::ZtDBData(const ZtDBData& other) = default;

ZtDBData& ZtDBData::operator=(const ZtDBData& other) = default;

ZtDBData::~ZtDBData() = default;

ZtDataBase* ZtDBData::GetDB() const {
  return mDB;
}

void ZtDBData::SetDB(ZtDataBase* db, bool adopt) {
  mDB.Set(db, adopt);
}

ZtString ZtDBData::GetString(bool quoteAll) const {
  std::string line;
  AppendEntryLine(line, mKey, mValue, quoteAll);
  return MakeString(line.data(), static_cast<long>(line.size()));
}

void ZtDBData::SetString(const ZtString& text, long& pos) {
  CheckPosition(pos);
  ReadEntry(text.c_str(), text.length(), pos);
}

void ZtDBData::ReadEntry(const char* text, long length, long& pos) {
  long p = SkipWhiteSpace(text, length, pos);
  const long entryStart = p;  // errors name the line of the entry

  // The key: a quoted token is unquoted; a plain one ends at white space,
  // which is consumed.
  ZtString key;
  if (p < length && text[p] == '"') {
    const long end = QuotedTokenEnd(text, length, p);
    key = MakeString(text + p, end - p).UnQuoteString();
    p = end;
  } else {
    const long end = PlainTokenEnd(text, length, p);
    key = MakeString(text + p, end - p);
    p = end < length ? end + 1 : end;
  }

  // The separator must be exactly "=". The byte that ends it is left to the
  // value step, so that a line end right after "=" gives an empty value.
  p = SkipWhiteSpace(text, length, p);
  const long separatorEnd = PlainTokenEnd(text, length, p);
  if (separatorEnd - p != 1 || text[p] != '=') {
    ZT_THROW_DETAIL(ZtErr::FormatErr,
                    ZtLineDetail(text, length, entryStart, "\"=\" expected after the key").c_str());
  }
  p = separatorEnd;
  if (p < length && text[p] == '\0') ++p;

  while (p < length && (text[p] == ' ' || text[p] == '\t')) ++p;
  ZtString value;
  if (p < length && text[p] == '"') {
    const long end = QuotedTokenEnd(text, length, p);
    value = MakeString(text + p, end - p).UnQuoteString();
    p = end;
  } else if (p < length && !IsLineEnd(text[p])) {
    long end = p;
    while (end < length && !IsLineEnd(text[end])) ++end;
    value = MakeString(text + p, end - p);
    p = end < length ? end + 1 : end;
  }

  mKey = key;
  mValue = value;
  pos = p;
}

// --- ZtDataBase: construction -----------------------------------------------------

struct ZtDataBase::KeyIndex {
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::unordered_map<std::string, int, Hash, std::equal_to<>> first;

  void Add(const ZtString& key, int index) {
    first.emplace(std::string(key.c_str(), static_cast<size_t>(key.length())), index);
  }
};

ZtDataBase::ZtDataBase() = default;

ZtDataBase::ZtDataBase(const ZtDataBase& other) : ZtObject(other) {
  MergeAt(&other, true, 0);
}

ZtDataBase& ZtDataBase::operator=(const ZtDataBase& other) {
  if (this == &other) return *this;
  // Copied aside first: other may be a sub-base of this base, which Clear
  // would release.
  ZtDataBase copy(other);
  TakeEntries(copy);
  return *this;
}

ZtDataBase::~ZtDataBase() = default;

void ZtDataBase::TakeEntries(ZtDataBase& other) {
  DropIndex();
  other.DropIndex();
  mEntries.Clear();
  mEntries = other.mEntries;
  other.mEntries.Clear();
}

void ZtDataBase::DropIndex() {
  mIndex.reset();
}

// Appends the entry; the key index, when there is one, learns its key
// unless an earlier entry has it.
void ZtDataBase::AddEntry(const ZtDBData& entry) {
  mEntries.AddBack(entry);
  if (mIndex) mIndex->Add(entry.Key(), mEntries.GetCount() - 1);
}

// --- Lookup -------------------------------------------------------------------------

int ZtDataBase::IndexOf(const char* key, long length) const {
  if (mIndex) {
    const auto found = mIndex->first.find(std::string_view(key, static_cast<size_t>(length)));
    return found == mIndex->first.end() ? -1 : found->second;
  }
  const int count = mEntries.GetCount();
  for (int i = 0; i < count; ++i) {
    const ZtString& k = mEntries[i].Key();
    if (k.length() == length && std::memcmp(k.c_str(), key, static_cast<size_t>(length)) == 0) return i;
  }
  return -1;
}

int ZtDataBase::IndexForWriting(const char* key, long length) {
  const int count = mEntries.GetCount();
  if (!mIndex && count >= kIndexedFrom) {
    auto index = std::make_unique<KeyIndex>();
    index->first.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) index->Add(mEntries[i].Key(), i);
    mIndex = std::move(index);
  }
  return IndexOf(key, length);
}

// A leading "/" is skipped, a trailing one adds nothing, and the empty path
// names the entry with the empty key.
ZtDataBase* ZtDataBase::Find(const char* path, long length, int& index, bool create) {
  long p = (length > 0 && path[0] == '/') ? 1 : 0;
  ZtDataBase* level = this;
  for (;;) {
    long e = p;
    while (e < length && path[e] != '/') ++e;
    const bool last = e >= length - 1;
    int i = create ? level->IndexForWriting(path + p, e - p) : level->IndexOf(path + p, e - p);
    if (i < 0) {
      if (!create) {
        index = -1;
        return nullptr;
      }
      ZtDataBase* sub = last ? nullptr : new ZtDataBase;
      level->AddEntry(ZtDBData(MakeString(path + p, e - p), ZtString(), sub, true));
      i = level->GetCount() - 1;
    }
    if (last) {
      index = i;
      return level;
    }
    ZtDBData& entry = level->mEntries[i];
    if (!entry.GetDB()) {
      if (!create) {
        index = -1;
        return nullptr;
      }
      entry.SetDB(new ZtDataBase, true);
    }
    level = entry.GetDB();
    p = e + 1;
  }
}

const ZtDataBase* ZtDataBase::Find(const char* path, long length, int& index) const {
  return const_cast<ZtDataBase*>(this)->Find(path, length, index, false);
}

const ZtDataBase* ZtDataBase::GetEntry(const ZtString& path, int& index) const {
  return Find(path.c_str(), path.length(), index);
}

ZtDataBase* ZtDataBase::GetEntry(const ZtString& path, int& index, bool create) {
  return Find(path.c_str(), path.length(), index, create);
}

bool ZtDataBase::Exists(const ZtString& path) const {
  int index;
  return GetEntry(path, index) != nullptr;
}

// --- Values ---------------------------------------------------------------------------

ZtString ZtDataBase::GetString(const ZtString& path, const ZtString& def) const {
  int index;
  const ZtDataBase* level = GetEntry(path, index);
  return level ? level->mEntries[index].GetVal() : def;
}

ZtString ZtDataBase::GetString(const ZtString& path, const ZtString& def, bool create) {
  int index;
  if (const ZtDataBase* level = GetEntry(path, index)) return level->mEntries[index].GetVal();
  if (create) SetString(path, def);
  return def;
}

void ZtDataBase::SetString(const ZtString& path, const ZtString& value) {
  int index;
  GetEntry(path, index, true)->mEntries[index].SetVal(value);
}

int ZtDataBase::GetInt(const ZtString& path, int def) const {
  int index;
  const ZtDataBase* level = GetEntry(path, index);
  return level ? static_cast<int>(level->mEntries[index].Value().atol()) : def;
}

int ZtDataBase::GetInt(const ZtString& path, int def, bool create) {
  if (create && !Exists(path)) {
    SetInt(path, def);
    return def;
  }
  return static_cast<const ZtDataBase*>(this)->GetInt(path, def);
}

void ZtDataBase::SetInt(const ZtString& path, int value) {
  const std::string text = ZtFormat("%d", value);
  SetString(path, text.c_str());
}

double ZtDataBase::GetDouble(const ZtString& path, double def) const {
  int index;
  const ZtDataBase* level = GetEntry(path, index);
  return level ? level->mEntries[index].Value().atof() : def;
}

double ZtDataBase::GetDouble(const ZtString& path, double def, bool create) {
  if (create && !Exists(path)) {
    SetDouble(path, def, nullptr);
    return def;
  }
  return static_cast<const ZtDataBase*>(this)->GetDouble(path, def);
}

void ZtDataBase::SetDouble(const ZtString& path, double value, const char* format) {
  int index;
  if (const ZtDataBase* level = GetEntry(path, index)) {
    // The stored text keeps its form while it reads as the same number.
    if (level->mEntries[index].Value().atof() == value) return;
  }
  ZtString text;
  if (format) {
    const std::string formatted = ZtFormat(format, value);
    text = MakeString(formatted.data(), static_cast<long>(formatted.size()));
  } else {
    const std::string formatted = ZtFormat("%f", value);
    text = MakeString(formatted.data(), static_cast<long>(formatted.size())).stripTrailingZeros();
  }
  SetString(path, text);
}

bool ZtDataBase::GetBoolean(const ZtString& path, bool def) const {
  int index;
  const ZtDataBase* level = GetEntry(path, index);
  if (!level) return def;
  const ZtString& value = level->mEntries[index].Value();
  return value.cmpIgnoreCase("true") == 0 || value == "1";
}

bool ZtDataBase::GetBoolean(const ZtString& path, bool def, bool create) {
  if (create && !Exists(path)) {
    SetBoolean(path, def);
    return def;
  }
  return static_cast<const ZtDataBase*>(this)->GetBoolean(path, def);
}

void ZtDataBase::SetBoolean(const ZtString& path, bool value) {
  SetString(path, value ? "true" : "false");
}

// --- Sub-bases ------------------------------------------------------------------------

ZtDataBase* ZtDataBase::GetDB(const ZtString& path) const {
  int index;
  const ZtDataBase* level = GetEntry(path, index);
  return level ? level->mEntries[index].GetDB() : nullptr;
}

ZtDataBase* ZtDataBase::GetDB(const ZtString& path, bool create) {
  if (!create) return static_cast<const ZtDataBase*>(this)->GetDB(path);
  int index;
  ZtDBData& entry = GetEntry(path, index, true)->mEntries[index];
  if (!entry.GetDB()) entry.SetDB(new ZtDataBase, true);
  return entry.GetDB();
}

void ZtDataBase::SetDB(const ZtString& path, ZtDataBase* db, bool adopt) {
  int index;
  GetEntry(path, index, true)->mEntries[index].SetDB(db, adopt);
}

// --- One level by index -------------------------------------------------------------

ZtString ZtDataBase::GetIndexedName(int i) const {
  return mEntries[i].GetKey();
}

ZtString ZtDataBase::GetIndexedValue(int i) const {
  return mEntries[i].GetVal();
}

ZtDataBase* ZtDataBase::GetIndexedDB(int i) const {
  return mEntries[i].GetDB();
}

void ZtDataBase::SetIndexedName(int i, const ZtString& key) {
  (void)mEntries[i];  // index check before the key index goes
  DropIndex();
  mEntries[i].SetKey(key);
}

void ZtDataBase::SetIndexedValue(int i, const ZtString& value) {
  mEntries[i].SetVal(value);
}

void ZtDataBase::SetIndexedDB(int i, ZtDataBase* db, bool adopt) {
  mEntries[i].SetDB(db, adopt);
}

int ZtDataBase::GetIndex(const ZtString& key) const {
  return IndexOf(key.c_str(), key.length());
}

int ZtDataBase::GetIndexByValue(const ZtString& value) const {
  const int count = mEntries.GetCount();
  for (int i = 0; i < count; ++i) {
    const ZtString& v = mEntries[i].Value();
    if (v.length() == value.length() &&
        std::memcmp(v.c_str(), value.c_str(), static_cast<size_t>(value.length())) == 0)
      return i;
  }
  return -1;
}

void ZtDataBase::Remove(const ZtString& key) {
  const int i = GetIndex(key);
  if (i >= 0) RemoveIndex(i);
}

// The entries behind i move up by one; the freed slot is emptied before it
// leaves the list, so that the removed entry's sub-base is released at once
// and no stale copy stays behind in the list's spare slots.
void ZtDataBase::RemoveIndex(int i) {
  const int count = mEntries.GetCount();
  (void)mEntries[i];  // index check before anything changes
  DropIndex();
  for (int k = i; k < count - 1; ++k) mEntries[k] = mEntries[k + 1];
  mEntries[count - 1] = ZtDBData();
  mEntries.RmvBack();
}

void ZtDataBase::Swap(int i, int j) {
  if (i == j) {
    (void)mEntries[i];
    return;
  }
  ZtDBData held = mEntries[i];
  (void)mEntries[j];
  DropIndex();
  mEntries[i] = mEntries[j];
  mEntries[j] = held;
}

void ZtDataBase::Sort() {
  ZtSortDB sorter(*this);
  ZtQuickSort(sorter, 0, -1);
}

void ZtDataBase::Clear() {
  DropIndex();
  mEntries.Clear();
}

// --- Merging --------------------------------------------------------------------------

void ZtDataBase::MergeDB(const ZtDataBase* other, bool append) {
  MergeAt(other, append, 0);
}

// Each sub-base of other is merged into the sub-base of the entry that took
// its key and value on this level (the appended entry, or with append clear
// the first entry with that key), so that entries and sub-bases stay together
// also for duplicate keys and keys that hold "/".
void ZtDataBase::MergeAt(const ZtDataBase* other, bool append, int depth) {
  if (!other) return;
  if (depth > kMaxDepth) ZT_THROW(ZtErr::FormatErr);
  const int count = other->GetCount();
  for (int i = 0; i < count; ++i) {
    // A copy: other may be this base, whose list grows below.
    const ZtDBData source = other->mEntries[i];
    int target = append ? -1 : IndexForWriting(source.Key().c_str(), source.Key().length());
    if (target < 0) {
      AddEntry(ZtDBData(source.Key(), source.Value()));
      target = GetCount() - 1;
    } else {
      mEntries[target].SetVal(source.Value());
    }
    if (ZtDataBase* sub = source.GetDB()) {
      ZtDBData& entry = mEntries[target];
      if (!entry.GetDB()) entry.SetDB(new ZtDataBase, true);
      entry.GetDB()->MergeAt(sub, append, depth + 1);
    }
  }
}

// --- Text form ------------------------------------------------------------------------

void ZtDataBase::WriteLevel(std::string& out, int indent, const std::string& lineEnd, int nesting) const {
  const int count = mEntries.GetCount();
  for (int i = 0; i < count; ++i) {
    const ZtDBData& entry = mEntries[i];
    out.append(static_cast<size_t>(indent), '\t');
    AppendEntryLine(out, entry.Key(), entry.Value(), false);
    out += lineEnd;
    if (const ZtDataBase* sub = entry.GetDB()) {
      // What the reader would refuse is not written either.
      if (nesting >= kMaxDepth) ZT_THROW(ZtErr::FormatErr);
      out.append(static_cast<size_t>(indent), '\t');
      out += '{';
      out += lineEnd;
      sub->WriteLevel(out, indent + 1, lineEnd, nesting + 1);
      out.append(static_cast<size_t>(indent), '\t');
      out += '}';
      out += lineEnd;
    }
  }
}

ZtString ZtDataBase::DB2String(int depth, const ZtString& lineEnd) const {
  std::string out;
  WriteLevel(out, depth < 0 ? 0 : depth, std::string(lineEnd.c_str(), static_cast<size_t>(lineEnd.length())),
             0);
  return MakeString(out.data(), static_cast<long>(out.size()));
}

ZtString ZtDataBase::WriteToString() const {
  return DB2String(0, mLineEnd.isEmpty() ? ZtString(kDefaultLineEnd) : mLineEnd);
}

void ZtDataBase::ReadLevel(const char* text, long length, long& pos, int depth) {
  for (;;) {
    const char c = NextSignificantChar(text, length, pos);
    if (c == 0 || c == '}') return;
    if (c == '{') {
      if (mEntries.GetCount() == 0) {
        ZT_THROW_DETAIL(ZtErr::IndexError,
                        ZtLineDetail(text, length, pos - 1, "\"{\" without an entry").c_str());
      }
      if (depth >= kMaxDepth) {
        ZT_THROW_DETAIL(ZtErr::FormatErr, ZtLineDetail(text, length, pos - 1, "too deeply nested").c_str());
      }
      ZtDataBase* sub = new ZtDataBase;
      try {
        sub->ReadLevel(text, length, pos, depth + 1);
      } catch (...) {
        sub->Delete();
        throw;
      }
      mEntries.Back().SetDB(sub, true);
      continue;
    }
    --pos;
    ZtDBData entry;
    entry.ReadEntry(text, length, pos);
    AddEntry(entry);
  }
}

void ZtDataBase::String2DB(const ZtString& text, long& pos) {
  CheckPosition(pos);
  ReadLevel(text.c_str(), text.length(), pos, 0);
}

char ZtDataBase::GetNextChar(const ZtString& text, long& pos) {
  CheckPosition(pos);
  return NextSignificantChar(text.c_str(), text.length(), pos);
}

void ZtDataBase::SkipLine(const ZtString& text, long& pos) {
  CheckPosition(pos);
  pos = SkipLineAt(text.c_str(), text.length(), pos);
}

// The text is read into a fresh base first: a text that does not parse leaves
// this base, and its line end, as they were.
void ZtDataBase::ReadFromString(const ZtString& text) {
  const char* bytes = text.c_str();
  const long length = text.length();
  long pos = 0;
  if (length >= 3 && std::memcmp(bytes, kByteOrderMark, 3) == 0) pos = 3;
  ZtDataBase fresh;
  fresh.ReadLevel(bytes, length, pos, 0);
  TakeEntries(fresh);
  mLineEnd = text.getLineFeed();
}

void ZtDataBase::ReadFromFile(const ZtFileSpec& spec) {
  try {
    ZtString text;
    {
      ZtFile file(spec, kZtReadAccess);
      text = file.ReadString();
      file.Close();
    }
    ReadFromString(text);
  } catch (ZtError& e) {
    // A file's error names the file, so that a user finds the one to mend.
    e.SetConcernedFile(spec.GetFullName().c_str());
    throw;
  }
}

// The text goes to a new file in the same folder, which is flushed to disk
// and then renamed over the old one: a crash or a full disk leaves either the
// old or the new file, never a truncated one. A file gets LF line ends
// whatever the base read, as the platform's tools read text; the reader
// takes files with CR or CR LF written before.
void ZtDataBase::WriteToFile(const ZtFileSpec& spec) const {
  const ZtString text = DB2String(0, ZtString("\n"));
  ZtFileReplacement::WriteWholeFile(spec, text.c_str(), static_cast<unsigned long>(text.length()));
}

// --- ZtSortDB -----------------------------------------------------------------------------

long ZtSortDB::Size() const {
  return mDB.GetCount();
}

int ZtSortDB::Cmp(long i, long j) const {
  return std::strcmp(mDB.GetIndexedName(static_cast<int>(i)).c_str(),
                     mDB.GetIndexedName(static_cast<int>(j)).c_str());
}

void ZtSortDB::Swap(long i, long j) {
  mDB.Swap(static_cast<int>(i), static_cast<int>(j));
}
