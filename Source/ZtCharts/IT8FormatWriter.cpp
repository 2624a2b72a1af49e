#include "ZtCharts/IT8FormatWriter.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileReplacement.h"
#include "ZtIO/ZtXStream.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr const char* kSampleColumnNames[] = {"SAMPLE_ID", "SAMPLE_NAME", "SAMPLE_LOC"};

// Header entries the writer makes itself or that describe the data block.
constexpr const char* kSkippedHeaderKeys[] = {
    "CGATS.17", "IS12642", "SAMPLE_ID", "SAMPLE_NAME", "SAMPLE_LOC", "NUMBER_OF_FIELDS", "NUMBER_OF_SETS"};

bool IsSkippedHeaderKey(const ZtString& name) {
  if (name.isEmpty() || name[0L] == '.') return true;
  for (const char* key : kSkippedHeaderKeys) {
    if (name.cmpIgnoreCase(key) == 0) return true;
  }
  return false;
}

// Spaces whose values are small fractions get the full precision.
bool HasFineValues(unsigned long space) {
  if (space == ZtSpace::XYZN || space == ZtSpace::Yuv || space == ZtSpace::Yxy ||
      space == ZtSpace::Remission || space == ZtSpace::Transmission) {
    return true;
  }
  for (int n = 1; n <= 15; ++n) {
    if (space == ZtSpace::Norm(n)) return true;
  }
  return false;
}

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

// A word written bare reads back as itself when it has no separator and
// opens neither a quoted text nor a comment.
bool ReadsBare(const ZtString& word) {
  if (word.isEmpty() || word[0L] == '"' || word[0L] == '#') return false;
  const char* text = word.c_str();
  for (long i = 0; i < word.length(); ++i) {
    if (IsSeparator(text[i])) return false;
  }
  return true;
}

// A sample value is written in quotes when the reader would otherwise split
// it, take it for a comment or for the end of the data, and also when it
// holds a quote or '#' anywhere, which other readers take for one.
bool NeedsQuotes(const ZtString& value) {
  if (!ReadsBare(value) || value.cmpIgnoreCase("END_DATA") == 0) return true;
  return value.containsChar("\"#") >= 0;
}

ZtString TextOf(const std::string& s) {
  return ZtString(s.data(), static_cast<long>(s.size()), false);
}

// The reader refuses a token or the rest of a header line of
// kMaxTokenLength characters or more; the writer refuses to write one, as a
// text read from Latin-1 grows when it becomes UTF-8.
ZtString Readable(const ZtString& text, long before = 0) {
  if (text.length() + before >= IT8FormatReader::kMaxTokenLength) ZT_THROW(ZtErr::BufferTooSmall);
  return text;
}

// Words the reader acts on in the header whether quoted or not.
bool IsHeaderWord(const ZtString& word) {
  for (const char* w : {"BEGIN_DATA", "BEGIN_DATA_FORMAT", "IS12642", "CGATS.17"}) {
    if (word.cmpIgnoreCase(w) == 0) return true;
  }
  return word == "KEYWORD" || word == "ZtORIENTATION";
}

// A key in quotes as the reader takes it back: it reads a backslash as an
// escape only before a quote, another backslash or the closing quote, so only
// these get one, and the quoted key is never longer than the text it was
// read from.
ZtString QuoteKey(const ZtString& key) {
  const char* text = key.c_str();
  const long n = key.length();
  std::string quoted = "\"";
  for (long i = 0; i < n; ++i) {
    const bool escaped =
        text[i] == '"' || (text[i] == '\\' && (i + 1 == n || text[i + 1] == '"' || text[i + 1] == '\\'));
    if (escaped) quoted += '\\';
    quoted += text[i];
  }
  quoted += '"';
  return TextOf(quoted);
}

// The text of a header key path that reads back as the same path: a
// trailing "/" keeps an empty last key ("a//" is "" under "a") and makes a
// word the reader acts on a plain key ("BEGIN_DATA/" is the key BEGIN_DATA);
// a key with blanks, line ends or a leading quote or '#' goes in quotes.
ZtString HeaderKeyText(const ZtString& key) {
  ZtString path = key;
  if (path.isEmpty() || key[key.length() - 1] == '/' || IsHeaderWord(path)) path << "/";
  return ReadsBare(path) ? path : QuoteKey(path);
}

}  // namespace

// ---------------------------------------------------------------------------

IT8FormatWriter::IT8FormatWriter(int precision, const ZtDataBase* header)
    : mPrecision(precision), mHeader(header) {}

IT8FormatWriter::~IT8FormatWriter() = default;

void IT8FormatWriter::Write2Stream(ZtStream& stream) {
  if (!ZtColorType::IsColorSpace(GetColorSpace())) ZT_THROW(ZtErr::WrongDataType);
  ZtXStream out(&stream, false);
  BeginWrite(out);
  const long count = GetCount();
  for (long i = 0; i < count; ++i) {
    out.WriteStr(GetString(i));
    out.WriteStr("\n");
  }
  EndWrite(out);
}

// Written beside the earlier file and renamed over it: a write that fails
// (a full disk) leaves the earlier measurements whole.
void IT8FormatWriter::Write2File(const ZtFileSpec& spec) {
  const ZtString text = Write2String();
  ZtFileReplacement::WriteWholeFile(spec, text.c_str(), static_cast<unsigned long>(text.length()));
}

ZtString IT8FormatWriter::Write2String() {
  ZtBuffer buffer;
  buffer.Open(kZtWriteAccess);
  Write2Stream(buffer);
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  return ZtString(bytes, static_cast<long>(size), false);
}

void IT8FormatWriter::BeginWrite(ZtXStream& out) {
  const unsigned long space = GetColorSpace();
  if (!ZtColorType::IsColorSpace(space)) ZT_THROW(ZtErr::WrongDataType);
  mSampleColumns.clear();
  for (const char* column : kSampleColumnNames) {
    const ZtDataBase* values = mHeader ? mHeader->GetDB(column) : nullptr;
    if (values && values->GetCount() == GetCount()) mSampleColumns.push_back(column);
  }
  int fields = static_cast<int>(mSampleColumns.size()) + ZtColorType::GetDim(space);
  for (int i = 0; GetOptionalColorSpace(i) != 0; ++i) fields += ZtColorType::GetDim(GetOptionalColorSpace(i));
  out.Printf("NUMBER_OF_FIELDS %d\n", fields);
  out.WriteStr("BEGIN_DATA_FORMAT\n");
  ZtString names;
  for (const char* column : mSampleColumns) names << column << "\t";
  for (int c = 0; c < ZtColorType::GetDim(space); ++c) {
    if (c > 0) names << "\t";
    names << GetIT8ChannelName(space, c);
  }
  for (int i = 0; GetOptionalColorSpace(i) != 0; ++i) {
    const unsigned long optional = GetOptionalColorSpace(i);
    for (int c = 0; c < ZtColorType::GetDim(optional); ++c) names << "\t" << GetIT8ChannelName(optional, c);
  }
  out.WriteStr(names);
  out.WriteStr("\nEND_DATA_FORMAT\n");
  out.Printf("NUMBER_OF_SETS %ld\n", GetCount());
  out.WriteStr("BEGIN_DATA\n");
}

void IT8FormatWriter::EndWrite(ZtXStream& out) {
  out.WriteStr("END_DATA\n");
}

unsigned long IT8FormatWriter::GetOptionalColorSpace(int) const {
  return 0;
}

ZtString IT8FormatWriter::VectorToString(const ZtVector& colour) const {
  const int decimals = std::max(0, HasFineValues(colour.GetType()) ? mPrecision : mPrecision - 2);
  std::string text;
  for (int i = 0; i < colour.GetDim(); ++i) {
    if (i > 0) text += '\t';
    text += ZtFormat("%.*f", decimals, colour[i]);
  }
  return TextOf(text);
}

// ---------------------------------------------------------------------------

IT8FormatMatrixWriter::IT8FormatMatrixWriter(const ZtMatrix& main, const ZtMatrix& second,
                                             const ZtMatrix& third, const ZtDataBase* header, int precision)
    : IT8FormatWriter(precision, header), mMain(main) {
  if (second.Width() == mMain.Width()) mSecond = second;
  if (third.Width() == mMain.Width()) {
    if (mSecond.GetType() == 0) {
      mSecond = third;
    } else {
      mThird = third;
    }
  }
}

void IT8FormatMatrixWriter::BeginWrite(ZtXStream& out) {
  const bool is12642 = mHeader && mHeader->Exists("IS12642");
  out.WriteStr(is12642 ? "IS12642\n" : "CGATS.17\n");
  if (!mHeader || !mHeader->Exists("ORIGINATOR")) {
    out.WriteStr("ORIGINATOR " + ZtGlobalData::GetString("ApplicationName", "Unknown").QuoteString() + "\n");
  }
  if (!mHeader || !mHeader->Exists("FILE_DESCRIPTOR")) out.WriteStr("FILE_DESCRIPTOR \"Unknown\"\n");
  if (!mHeader || !mHeader->Exists("CREATED")) {
    const ZtDate now = ZtSystem::GetDate();
    out.WriteStr("CREATED " + now.GetISOString().QuoteString() + "\n");
  }
  if (mHeader) WriteHeaderEntries(out);
  IT8FormatWriter::BeginWrite(out);
}

void IT8FormatMatrixWriter::WriteHeaderEntries(ZtXStream& out) const {
  for (int i = 0; i < mHeader->GetCount(); ++i) {
    const ZtString name = mHeader->GetIndexedName(i);
    const ZtString value = mHeader->GetIndexedValue(i);
    const ZtDataBase* sub = mHeader->GetIndexedDB(i);
    if (name == "KEYWORD") {
      for (int k = 0; sub && k < sub->GetCount(); ++k) {
        const ZtString keyword = sub->GetIndexedValue(k);
        if (!keyword.isEmpty()) out.WriteStr("KEYWORD\t" + Readable(keyword.QuoteString()) + "\n");
      }
      if (!value.isEmpty()) WriteHeaderLine(out, name, value);
      continue;
    }
    if (IsSkippedHeaderKey(name)) continue;
    const long rowLength = value.atol();
    if (name.cmpIgnoreCase("LGOROWLENGTH") == 0 && rowLength != 0) {
      out.Printf("LGOROWLENGTH\t%ld\n", std::labs(rowLength));
      if (rowLength < 0) out.Printf("ZtORIENTATION\t%ld\n", rowLength);
    } else if (value.isEmpty() && sub && sub->GetCount() > 0) {
      // The lines of the nested entries make this one.
    } else {
      WriteHeaderLine(out, name, value);
    }
    if (sub) WriteNestedEntries(out, name, *sub);
  }
}

// Nested entries are written with their key paths ("a/b"), as the reader
// stores keys that hold "/", depth first in their order. A path too long for
// the reader to take back raises "ZtBufferTooSmall" (also a base that holds
// itself, whose path grows without end).
void IT8FormatMatrixWriter::WriteNestedEntries(ZtXStream& out, const ZtString& path, const ZtDataBase& base) {
  // One path for the whole walk, cut back to a level's own length when the
  // walk returns there: building every level's path anew took time in the
  // square of the depth.
  struct Level {
    const ZtDataBase* base;
    int next;
    size_t pathLength;
  };
  std::string entryPath(path.c_str(), static_cast<size_t>(path.length()));
  std::vector<Level> levels{{&base, 0, entryPath.size()}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next >= level.base->GetCount()) {
      levels.pop_back();
      continue;
    }
    const int i = level.next++;
    const ZtString name = level.base->GetIndexedName(i);
    entryPath.resize(level.pathLength);
    entryPath += '/';
    entryPath.append(name.c_str(), static_cast<size_t>(name.length()));
    if (entryPath.size() >= static_cast<size_t>(IT8FormatReader::kMaxTokenLength)) ZT_THROW(ZtErr::BufferTooSmall);
    const ZtString value = level.base->GetIndexedValue(i);
    const ZtDataBase* sub = level.base->GetIndexedDB(i);
    if (!value.isEmpty() || !sub || sub->GetCount() == 0)
      WriteHeaderLine(out, ZtString(entryPath.data(), static_cast<long>(entryPath.size()), false), value);
    if (sub) levels.push_back({sub, 0, entryPath.size()});
  }
}

void IT8FormatMatrixWriter::WriteHeaderLine(ZtXStream& out, const ZtString& path, const ZtString& value) {
  const ZtString key = Readable(HeaderKeyText(path));
  ZtString line = key;
  // After a key in quotes the TAB belongs to the rest of the line.
  if (!value.isEmpty()) line << "\t" << Readable(value.QuoteString(), key[0L] == '"' ? 1 : 0);
  out.WriteStr(line + "\n");
}

ZtString IT8FormatMatrixWriter::GetString(long index) const {
  const int column = static_cast<int>(index);
  ZtString line;
  for (const char* sample : mSampleColumns) {
    ZtString value = mHeader->GetString(ZtFormat("%s/%ld", sample, index).c_str(), ZtString());
    if (value.isEmpty()) value.ltoa(index);
    line << Readable(NeedsQuotes(value) ? value.QuoteString() : value) << "\t";
  }
  line << VectorToString(mMain.GetColVector(column));
  // Sets without a colour type have no columns in the data format.
  for (const ZtMatrix* set : {&mSecond, &mThird}) {
    if (set->GetType() != 0 && set->Width() == mMain.Width())
      line << "\t" << VectorToString(set->GetColVector(column));
  }
  return line;
}

unsigned long IT8FormatMatrixWriter::GetOptionalColorSpace(int i) const {
  if (i == 0) return mSecond.GetType();
  if (i == 1) return mThird.GetType();
  return 0;
}
