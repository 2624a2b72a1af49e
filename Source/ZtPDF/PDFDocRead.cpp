// The file reader of PDFDoc: header, startxref, cross-reference tables and
// streams with their trailers and the chain of incremental updates; objects
// loaded on demand from their offsets or from object streams.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFilter.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStreamHold.h"
#include "ZtPDF/PDFTools.h"

namespace {

[[noreturn]] void ReadError(int code, const char* text, long offset) {
  ThrowPDF(code, ZtString(text), nullptr, 0, offset);
}

bool IsKeywordToken(PDFObj value, PDFN::Id id) {
  return value.GetType() == kPDFName && !value.GetSolidus() && value.GetName() == gNames[id];
}

// Destroys a value read from the file when its reading ends, also by an error.
class ValueGuard {
 public:
  explicit ValueGuard(PDFObj value) : mValue(value) {}
  ~ValueGuard() {
    if (!mValue.IsReference()) mValue.Destroy(true);
  }
  ValueGuard(const ValueGuard&) = delete;
  ValueGuard& operator=(const ValueGuard&) = delete;
  PDFObj Get() const { return mValue; }
  PDFObj Release() {
    const PDFObj value = mValue;
    mValue = PDFObj::Null;
    return value;
  }

 private:
  PDFObj mValue;
};

// Takes an entry out of a list of marks on every way out.
template <typename T>
class MarkGuard {
 public:
  MarkGuard(std::vector<T>& marks, T mark) : mMarks(marks), mMark(mark) { mMarks.push_back(mark); }
  ~MarkGuard() {
    const auto it = std::find(mMarks.begin(), mMarks.end(), mMark);
    if (it != mMarks.end()) mMarks.erase(it);
  }
  MarkGuard(const MarkGuard&) = delete;
  MarkGuard& operator=(const MarkGuard&) = delete;

 private:
  std::vector<T>& mMarks;
  T mMark;
};

// A field of a cross-reference stream record: big-endian, width bytes.
uint64_t RecordField(const unsigned char* bytes, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | bytes[i];
  return value;
}

constexpr int kMaxFieldWidth = 8;
constexpr long kStartXRefNearest = 10;
constexpr long kStartXRefFarthest = 208;

}  // namespace

// Numbers of the file structure: an integer, or a real rounded as GetInt
// does; anything else is code 2 at the offset where it stands.
int PDFDoc::ReadFileNumber(ZtStream* stream) {
  long start = 0;
  PDFObj value = ReadObjectAt(stream, true, nullptr, 0, &start);
  const int type = value.GetType();
  if (type == kPDFInt || type == kPDFReal) return value.GetInt();
  value.Destroy(true);
  ReadError(2, "pdfErrExpectedNumber", start);
}

// Whether the next object is the keyword id; another object is consumed.
bool PDFDoc::ReadKeyword(ZtStream* stream, int id) {
  ValueGuard value(ReadObject(stream, true, nullptr));
  return IsKeywordToken(value.Get(), static_cast<PDFN::Id>(id));
}

void PDFDoc::Open(ZtStream* stream, bool adopt, bool loadAll, bool easy) {
  if (!stream) PDF_THROW(15, "pdfErrBadParm");
  Init();
  if (!adopt) stream->NewRef();
  mSource = stream;
  mRoot = 0;
  mNumberOfUpdates = 0;
  // What was read from outside must not make a later save copy local files
  // into its output.
  mExternalFilesAllowed = false;
  try {
    if (easy) {
      ReadEasy(stream);
    } else {
      ReadDoc(stream, loadAll);
    }
  } catch (...) {
    // What was read before the error stays in the document, and a caller
    // may go on with it: it must be decrypted as the trailer's Encrypt says,
    // or the document must say that it is locked. The reading's error is the
    // one passed on.
    try {
      DecryptWhatWasRead(easy);
    } catch (...) {
    }
    throw;
  }
  DecryptWhatWasRead(easy);
  ChainFreeEntries();
  mModified = false;
}

void PDFDoc::DecryptWhatWasRead(bool easy) {
  // The file reader sets decryption up once it has read the trailer.
  if (mEncrypted) return;
  try {
    SetupEncryption();
  } catch (...) {
    // An Encrypt entry that gives no key leaves the document as one that no
    // password opens: nothing decrypted, nothing said to be.
    if (mEncrypt.GetType() != kPDFNull) {
      mEncrypted = true;
      mUserAuthenticated = false;
      mWriteEncryption = true;
    }
    throw;
  }
  if (easy) DecryptEasyObjects();
}

void PDFDoc::ChainFreeEntries() {
  IndirectObjectTable::Entry* chained = &mTable.Get(0);
  for (int number = 1; number < mTable.count; ++number) {
    IndirectObjectTable::Entry& entry = mTable.Get(number);
    if (!entry.Has(IndirectObjectTable::kFree)) continue;
    chained->location = number;
    chained = &entry;
  }
  chained->location = 65535;
}

long PDFDoc::FindStartXRef(ZtStream* stream) {
  stream->SetPosition(0, kZtSeekFromEnd);
  const long size = stream->GetPosition();
  static const char kWord[] = "startxref";
  constexpr unsigned long kWordLength = sizeof(kWord) - 1;
  for (long back = kStartXRefNearest; back <= kStartXRefFarthest; ++back) {
    // A window before the start of the data cannot be read whole.
    if (back > size) ReadError(20, "Read error while searching startxref", 0);
    stream->SetPosition(size - back, kZtSeekFromStart);
    char window[kWordLength] = {};
    unsigned long got = 0;
    stream->Read(window, kWordLength, &got);
    if (got < kWordLength) ReadError(20, "Read error while searching startxref", size - back);
    if (std::memcmp(window, kWord, kWordLength) == 0) return size - back + static_cast<long>(kWordLength);
  }
  ReadError(13, "startxref not found", size - kStartXRefFarthest);
}

void PDFDoc::ReadDoc(ZtStream* stream, bool loadAll) {
  if (!stream) PDF_THROW(15, "pdfErrBadParm");
  if (mSource != stream) {
    stream->NewRef();
    if (mSource) mSource->Delete();
    mSource = stream;
  }
  mExternalFilesAllowed = false;
  stream->SetPosition(0, kZtSeekFromStart);
  char header[5] = {};
  unsigned long got = 0;
  stream->Read(header, sizeof header, &got);
  if (got < sizeof header) ReadError(20, "Read error while trying to read %PDF", static_cast<long>(got));
  if (std::memcmp(header, "%PDF-", 5) != 0) ReadError(12, "No %PDF", 0);
  std::string version;
  for (int i = 0; i < 100; ++i) {
    unsigned char c = 0;
    stream->Read(&c, 1, &got);
    if (got != 1 || c == 9 || c == 10 || c == 13 || c == 32) break;
    version += static_cast<char>(c);
  }
  mVersion = ZtString(version.data(), static_cast<long>(version.size()), true).strip(" ");
  mRoot = 0;

  const long after = FindStartXRef(stream);
  stream->SetPosition(after, kZtSeekFromStart);
  const int offset = ReadFileNumber(stream);
  mLastXRef = offset;
  mNumberOfUpdates = 0;
  mSectionsRead.clear();
  SeekSection(stream, offset, "Expected either xref keyword or XRef stream object");
  ReadXRefAndTrailer(stream);
  // The cross-reference data and trailers are read unencrypted; every object
  // read from here on is decrypted as it is read.
  SetupEncryption();

  if (loadAll) {
    for (int number = 1; number < mTable.count; ++number) Resolve(number);
    mSource->Delete();
    mSource = nullptr;
  }
}

// Positions the stream at a section's offset; an offset outside the data, or
// one read before in this file, is the error text at that offset.
void PDFDoc::SeekSection(ZtStream* stream, long offset, const char* text) {
  stream->SetPosition(0, kZtSeekFromEnd);
  const long size = stream->GetPosition();
  if (offset < 0 || offset >= size) ReadError(11, text, offset < 0 ? 0 : size);
  if (std::find(mSectionsRead.begin(), mSectionsRead.end(), offset) != mSectionsRead.end()) {
    ReadError(11, "Prev leads back to a cross-reference section already read", offset);
  }
  mSectionsRead.push_back(offset);
  stream->SetPosition(offset, kZtSeekFromStart);
}

void PDFDoc::ReadXRefAndTrailer(ZtStream* stream) {
  const long start = stream->GetPosition();
  ValueGuard first(ReadObject(stream, false, nullptr));
  if (IsKeywordToken(first.Get(), PDFN::xref)) {
    ReadXRefTable(stream);
    return;
  }
  if (first.Get().GetType() == kPDFInt) {
    ValueGuard generation(ReadObject(stream, false, nullptr));
    if (generation.Get().GetType() == kPDFInt && ReadKeyword(stream, PDFN::obj)) {
      ReadXRefStream(stream);
      return;
    }
  }
  ReadError(11, "Expected either xref keyword or XRef stream object", start);
}

void PDFDoc::RaiseCount(int64_t first, int64_t count, long offset) {
  if (first < 0 || count < 0 || first + count - 1 > IndirectObjectTable::kMaxNumber) {
    ReadError(11, "Object number out of range", offset);
  }
  if (first + count > mTable.count) {
    if (first + count > 0) mTable.Get(static_cast<int>(first + count - 1));
    mTable.count = static_cast<int>(first + count);
  }
}

// One table, from its first subsection up to and with its trailer.
void PDFDoc::ReadTableSection(ZtStream* stream) {
  for (;;) {
    long start = 0;
    ValueGuard token(ReadObjectAt(stream, true, nullptr, 0, &start));
    if (IsKeywordToken(token.Get(), PDFN::trailer)) break;
    const int type = token.Get().GetType();
    if (type != kPDFInt && type != kPDFReal) ReadError(2, "pdfErrExpectedNumber", start);
    const int first = token.Get().GetInt();
    const long countAt = stream->GetPosition();
    const int count = ReadFileNumber(stream);
    RaiseCount(first, count, first < 0 ? start : countAt);
    for (int number = first; number < first + count; ++number) {
      const int location = ReadFileNumber(stream);
      const int generation = ReadFileNumber(stream);
      long keywordAt = 0;
      ValueGuard keyword(ReadObjectAt(stream, true, nullptr, 0, &keywordAt));
      IndirectObjectTable::Entry& entry = mTable.Get(number);
      if (entry.Has(IndirectObjectTable::kInUse)) continue;  // a newer section described it
      entry.location = location;
      if (number == 0) {
        entry.generation = 65535;
        entry.flags = IndirectObjectTable::kFree;
      } else if (IsKeywordToken(keyword.Get(), PDFN::f)) {
        entry.generation = generation;
        entry.flags = IndirectObjectTable::kFree;
      } else if (IsKeywordToken(keyword.Get(), PDFN::n)) {
        entry.generation = generation;
        entry.flags = IndirectObjectTable::kLocated;
      } else {
        ReadError(11, "Bad entry in xref table", keywordAt);
      }
      entry.flags |= IndirectObjectTable::kInUse;
    }
  }
}

// The newest trailer gives the root, Info, Encrypt and ID.
void PDFDoc::TakeTrailer(PDFObj trailer, long start) {
  if (mNumberOfUpdates != 0) return;
  const PDFObj root = trailer.DictGet(gNames[PDFN::Root]);
  if (!root.IsReference()) ThrowPDF(9, ZtString("pdfErrInvalidObj"), nullptr, 0, start);
  mRoot = root.GetObjNum();
  DestroyDirect(mInfo);
  DestroyDirect(mEncrypt);
  const PDFObj info = trailer.DictGet(gNames[PDFN::Info]);
  mInfo = info.IsReference() || info.GetType() == kPDFNull ? info : info.Copy(false, false);
  const PDFObj encrypt = trailer.DictGet(gNames[PDFN::Encrypt]);
  mEncrypt = encrypt.IsReference() || encrypt.GetType() == kPDFNull ? encrypt : encrypt.Copy(false, false);
  const PDFObj id = trailer.DictGet(gNames[PDFN::ID]);
  if (id.GetType() != kPDFNull) SetID(id.Copy(false, true));
}

void PDFDoc::ReadXRefTable(ZtStream* stream) {
  for (;;) {
    ReadTableSection(stream);
    const long start = stream->GetPosition();
    ValueGuard trailer(ReadObject(stream, true, nullptr));
    if (trailer.Get().GetType() != kPDFDict) ReadError(4, "pdfErrExpectedDict", start);
    TakeTrailer(trailer.Get(), start);
    const PDFObj prev = trailer.Get().DictGet(gNames[PDFN::Prev]).Resolved();
    if (prev.GetType() != kPDFInt) return;
    const long offset = prev.GetInt();
    const char* text = "Expected xref keyword position pointed to by Prev";
    SeekSection(stream, offset, text);
    if (!ReadKeyword(stream, PDFN::xref)) ReadError(11, text, offset);
    ++mNumberOfUpdates;
  }
}

PDFObj PDFDoc::ReadXRefStreamSection(ZtStream* stream, long start) {
  PDFObj read = ReadObject(stream, true, nullptr);
  if (read.GetType() == kPDFDict) {
    try {
      read = CheckStream(stream, read, false, false);
    } catch (...) {
      read.Destroy(true);
      throw;
    }
  }
  ValueGuard xref(read);
  if (read.GetType() != kPDFStream ||
      !read.DictGet(gNames[PDFN::Type]).Resolved().IsName(gNames[PDFN::XRef])) {
    ReadError(11, "XRef stream expected", start);
  }
  return xref.Release();
}

void PDFDoc::ReadXRefStreamEntries(PDFObj xref, long start) {
  // The subsections, as pairs of first number and count.
  std::vector<int64_t> subsections;
  const PDFObj index = xref.DictGet(gNames[PDFN::Index]).Resolved();
  if (index.GetType() == kPDFNull) {
    subsections = {0, xref.DictGet(gNames[PDFN::Size]).GetInt()};
  } else {
    if (index.GetType() != kPDFArray) ReadError(11, "Index is no array", start);
    if (index.ArrayGetLength() % 2 != 0) ZT_THROW_DETAIL(ZtErr::IndexError, "Index has an odd length");
    for (int i = 0; i < index.ArrayGetLength(); ++i) subsections.push_back(index.ArrayGet(i).GetInt());
  }
  const PDFObj w = PDFTools::DictGetCheck(xref, gNames[PDFN::W], kPDFArray).Resolved();
  const int fields = w.ArrayGetLength();
  if (fields == 0) ZT_THROW_DETAIL(ZtErr::IndexError, "W is empty");
  int widths[3] = {0, 0, 0};
  int recordSize = 0;
  for (int i = 0; i < fields; ++i) {
    const int width = w.ArrayGet(i).GetInt();
    if (width < 0 || width > kMaxFieldWidth) ReadError(11, "Field width in W out of range", start);
    if (i < 3) widths[i] = width;
    recordSize += width;
  }
  // Records of no bytes would let an Index of many large subsections loop
  // without reading anything.
  if (recordSize == 0) ReadError(11, "W gives records of no bytes", start);
  ZtStream* data = xref.StreamOpenStream(PDFStreamOpenDecoded);
  PDFStreamHold dataGuard(data);
  std::vector<unsigned char> record(static_cast<size_t>(recordSize));
  for (size_t s = 0; s + 1 < subsections.size(); s += 2) {
    const int64_t first = subsections[s];
    const int64_t count = subsections[s + 1];
    RaiseCount(first, count, start);
    for (int64_t number = first; number < first + count; ++number) {
      unsigned long got = 0;
      if (recordSize > 0) data->Read(record.data(), static_cast<unsigned long>(recordSize), &got);
      if (got < static_cast<unsigned long>(recordSize)) {
        ReadError(11, "Cross-reference stream data end before its last record", start);
      }
      const unsigned char* at = record.data();
      const uint64_t type = widths[0] == 0 ? 1 : RecordField(at, widths[0]);
      const uint64_t field2 = RecordField(at + widths[0], widths[1]);
      const uint64_t field3 = RecordField(at + widths[0] + widths[1], widths[2]);
      if (type > 2) continue;
      if (fields < 3) ZT_THROW_DETAIL(ZtErr::IndexError, "W has fewer than three fields");
      IndirectObjectTable::Entry& entry = mTable.Get(static_cast<int>(number));
      if (entry.Has(IndirectObjectTable::kInUse)) continue;  // a newer section described it
      if (type == 2) {
        if (field2 > static_cast<uint64_t>(IndirectObjectTable::kMaxNumber)) {
          ReadError(11, "Object stream number out of range", start);
        }
        entry.objStm = static_cast<int32_t>(field2);
        entry.location = static_cast<int32_t>(field3);
        entry.generation = 0;
        entry.flags = IndirectObjectTable::kInUse | IndirectObjectTable::kLocated;
      } else {
        entry.location = static_cast<int32_t>(field2);
        entry.generation = static_cast<int32_t>(field3);
        entry.flags = IndirectObjectTable::kInUse |
                      (type == 0 ? IndirectObjectTable::kFree : IndirectObjectTable::kLocated);
      }
    }
  }
}

void PDFDoc::ReadXRefStream(ZtStream* stream) {
  long start = stream->GetPosition();
  for (;;) {
    ValueGuard xref(ReadXRefStreamSection(stream, start));
    ReadXRefStreamEntries(xref.Get(), start);
    TakeTrailer(xref.Get(), start);
    const PDFObj prev = xref.Get().DictGet(gNames[PDFN::Prev]).Resolved();
    if (prev.GetType() != kPDFInt) return;
    const long offset = prev.GetInt();
    const char* text = "Indirect object expected at position pointed to by Prev";
    SeekSection(stream, offset, text);
    ValueGuard number(ReadObject(stream, false, nullptr));
    ValueGuard generation(ReadObject(stream, false, nullptr));
    if (number.Get().GetType() != kPDFInt || generation.Get().GetType() != kPDFInt ||
        !ReadKeyword(stream, PDFN::obj)) {
      ReadError(11, text, offset);
    }
    ++mNumberOfUpdates;
    start = stream->GetPosition();
  }
}

PDFObj PDFDoc::ReadIndirectObject(ZtStream* stream, int number, int generation) {
  (void)generation;  // the header's generation is the one registered
  const long start = stream->GetPosition();
  const int numberRead = ReadFileNumber(stream);
  const int generationRead = ReadFileNumber(stream);
  if (!ReadKeyword(stream, PDFN::obj)) ReadError(11, "Expected obj keyword", start);
  const int registered = number > 0 ? number : numberRead;
  if (registered < 0 || registered > IndirectObjectTable::kMaxNumber) {
    ReadError(11, "Object number out of range", start);
  }
  PDFObj result;
  if (number <= 0 || number == numberRead) {
    result = ReadObject(stream, true, nullptr);
    if (result.GetType() == kPDFDict) {
      try {
        result = CheckStream(stream, result, false, false);
      } catch (...) {
        result.Destroy(true);
        throw;
      }
    }
  }
  if (registered >= mTable.count) mTable.count = registered + 1;
  MakeIndirect(result, registered, generationRead);
  DecryptObject(result, registered, generationRead);
  return result;
}

void PDFDoc::ReadCompressedObjects(int objStm) {
  if (std::find(mObjStmsReading.begin(), mObjStmsReading.end(), objStm) != mObjStmsReading.end()) {
    ReadError(11, "Object stream leads back to itself", mTable.Get(objStm).location);
  }
  MarkGuard<int> reading(mObjStmsReading, objStm);
  const PDFObj container = Resolve(objStm);
  const IndirectObjectTable::Entry& holder = mTable.Get(objStm);
  const long at = holder.objStm == 0 ? holder.location : -1;
  if (container.GetType() != kPDFStream ||
      !container.DictGet(gNames[PDFN::Type]).Resolved().IsName(gNames[PDFN::ObjStm])) {
    ReadError(11, "Type is not ObjStm", at);
  }
  const int count = PDFTools::DictGetCheck(container, gNames[PDFN::N], kPDFInt).GetInt();
  const long first = PDFTools::DictGetCheck(container, gNames[PDFN::First], kPDFInt).GetInt();
  if (count < 0) ReadError(11, "N is negative", at);
  ZtStream* decoded = container.StreamOpenStream(PDFStreamOpenDecoded);
  auto* data = new ZtSeekableStream;
  PDFStreamHold dataGuard(data);
  data->Attach(decoded, true);
  std::vector<std::pair<int, long>> pairs;
  for (int i = 0; i < count; ++i) {
    const int number = ReadFileNumber(data);
    const long offset = ReadFileNumber(data);
    pairs.emplace_back(number, offset);
  }
  for (const auto& [number, offset] : pairs) {
    const long target = first + offset;
    while (data->GetPosition() < target) {
      unsigned char skipped = 0;
      unsigned long got = 0;
      data->Read(&skipped, 1, &got);
      if (got != 1) ReadError(11, "Object stream data end before an object's offset", at);
    }
    ValueGuard object(ReadObject(data, true, nullptr));
    if (number < 0 || number >= mTable.count) continue;
    IndirectObjectTable::Entry& entry = mTable.Get(number);
    // Only the objects the table places here; one listed twice keeps its
    // first reading.
    if (!entry.Has(IndirectObjectTable::kLocated) || entry.objStm != objStm ||
        entry.Has(IndirectObjectTable::kLoaded) || entry.Has(IndirectObjectTable::kFree)) {
      continue;
    }
    MakeIndirect(object.Release(), number, 0);
    entry.flags &= static_cast<uint8_t>(~IndirectObjectTable::kModified);
  }
}

PDFObj PDFDoc::LoadLocated(int number) {
  const IndirectObjectTable::Entry& entry = mTable.Get(number);
  // A reference resolved while its own object is parsed (a key or a number
  // given as a reference to the object itself) would read it again forever.
  if (std::find(mObjectsReading.begin(), mObjectsReading.end(), number) != mObjectsReading.end()) {
    ReadError(11, "Object refers to itself while it is read", entry.location);
  }
  if (entry.location < 0) ReadError(11, "Object offset out of range", 0);
  MarkGuard<int> reading(mObjectsReading, number);
  // Loading may happen in the middle of another reading of the file.
  const long resume = mSource->GetPosition();
  mSource->SetPosition(entry.location, kZtSeekFromStart);
  const PDFObj object = ReadIndirectObject(mSource, number, entry.generation);
  mSource->SetPosition(resume, kZtSeekFromStart);
  SetObjectModified(number, false);
  return object;
}
