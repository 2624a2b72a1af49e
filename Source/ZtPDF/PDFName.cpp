/*
 * Interns PDF name texts so that equal texts share one address and code elsewhere can compare
 * names as pointers. The conversions from strings lead to Intern, which looks the text up under
 * the table's lock and adds an entry only when it is new. The predefined names sit behind a second
 * layer, gNames, whose slots cache the interned pointers and are filled on first use. Clearing
 * frees the entries not marked permanent, so pointers to those names must not be used afterwards.
 * The remaining functions escape, copy, count and list names.
 */
#include "ZtPDF/PDFName.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtProcessRecord.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtStream.h"

constinit PDFNameSlots gNames;

namespace {

// clang-format off
constexpr const char* kPredefinedTexts[PDFN::kCount] = {
    "obj", "Type", "trailer", "XRef", "xref", "f", "n", "Prev", "Catalog", "startxref", "endobj",
    "Root", "Info", "<<", ">>", "[", "]", "stream", "endstream", "Filter", "Length", "R",
    "ASCIIHexDecode", "FlateDecode", "DCTDecode", "XObject", "Subtype", "Image", "Page",
    "ImageMask", "ColorSpace", "JPXDecode", "Width", "Height", "BitsPerComponent", "DeviceGray",
    "DeviceRGB", "DeviceCMYK", "Lab", "Indexed", "ICCBased", "N", "Alternate", "DeviceN",
    "WhitePoint", "BlackPoint", "Range", "Contents", "k", "K", "rg", "RG", "g", "G", "Pattern",
    "CS", "cs", "Resources", "SC", "sc", "SCN", "scn", "Form", "q", "Q", "BI", "ID", "EI", "W",
    "H", "BPC", "F", "CalRGB", "Separation", "CalGray", "Encrypt", "DecodeParms", "DP", "IM",
    "Predictor", "Colors", "Columns", "Decode", "D", "SMask", "ASCII85Decode", "Interpolate", "I",
    "RGB", "CMYK", "AHx", "A85", "LZWDecode", "LZW", "Fl", "RunLengthDecode", "RL",
    "CCITTFaxDecode", "CCF", "DCT", "Parent", "EarlyChange", "Size", "Index", "ObjStm", "First",
    "sh", "PatternType", "PaintType", "ShadingType", "Shading", "FunctionType", "Domain", "Encode",
    "BitsPerSample", "C0", "C1", "Functions", "Bounds", "{", "}", "abs", "add", "atan", "ceiling",
    "cos", "cvi", "cvr", "div", "exp", "floor", "idiv", "ln", "log", "mod", "mul", "neg", "round",
    "sin", "sqrt", "sub", "truncate", "and", "bitshift", "eq", "false", "ge", "gt", "le", "lt",
    "ne", "not", "or", "true", "xor", "if", "ifelse", "copy", "dup", "exch", "index", "pop",
    "roll", "Background", "Coords", "Function", "DefaultCMYK", "DefaultRGB", "DefaultGray",
    "_Zt_VALUES", "BitsPerCoordinate", "BitsPerFlag", "VerticesPerRow", "FFilter", "FDecodeParms",
    "Pages", "Kids", "V", "Identity", "StrF", "StmF", "CF", "None", "V2", "AESV2", "CFM",
    "MediaBox", "EncryptMetadata", "Metadata", "Intent", "ri", "Perceptual",
    "RelativeColorimetric", "AbsoluteColorimetric", "Saturation", "Do", "0", "1", "2", "3", "cm",
    "Matrix", "BBox", "s", "S", "f*", "b", "B", "b*", "B*", "m", "l", "c", "v", "y", "re", "op",
    "OP", "OPM", "gs", "ExtGState", "_Zt_MAP", "Cyan", "Magenta", "Yellow", "Black", "Tj", "TJ",
    "'", "\"", "Gamma", "Count", "Last", "UNUSED1", "Dest", "Title", "Outlines", "Next",
    "Properties", "OC", "BDC", "EMC", "Name", "Tr", "BMC", "All", "JPXEncode", "GTS_PDFXVersion",
    "GTS_PDFXConformance", "BX", "EX", "ZtDEBUG", "Crypt", "Normal", "Compatible", "Multiply",
    "Screen", "Overlay", "Darken", "Lighten", "ColorDodge", "ColorBurn", "HardLight", "SoftLight",
    "Difference", "Exclusion", "Hue", "Color", "Luminosity", "BM", "Group", "Colorants",
    "NChannel", "_Zt_DCTQUALITY",
};
// clang-format on

// One interned text: the bucket links and the text with its NUL right behind
// the entry, in one allocation.
struct NameEntry {
  // Fixed by the call that creates the entry; a later Intern of the same text with another value
  // leaves it unchanged. PDFClearNameList decides by it what survives.
  bool permanent;
  NameEntry* previous;
  NameEntry* next;

  char* Text() { return reinterpret_cast<char*>(this + 1); }
};

// One bucket for each value of an unsigned char, so a first byte is a valid index without a range
// check.
constexpr int kBuckets = 256;

// The buckets (by the first byte of the text; the empty text in bucket 0),
// each a list with its newest entry at the head, and the table's lock.
struct NameTable {
  NameTable() : mutex(ZtCreateMutex()) {}
  ~NameTable() {
    for (NameEntry*& head : heads) {
      while (head) {
        NameEntry* next = head->next;
        std::free(head);
        head = next;
      }
    }
    ZtDestroyMutex(mutex);
  }
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;

  void* const mutex;
  NameEntry* heads[kBuckets] = {};
  // Every entry by its text, so that finding a name does not walk a bucket:
  // names often share their first bytes ("F1", "F2" ...), which would put
  // thousands of them into one list. The buckets keep the listing order.
  std::unordered_map<std::string_view, NameEntry*> index;
  // Changed under the lock, read without it.
  std::atomic<int> count{0};
};

// The table is made once, on first use, under a lock of its own, so exactly
// one mutex guards the names. When this copy of the core is unloaded the
// table goes with every entry (permanent ones too: nothing of this copy
// outlives it), and the predefined slots are emptied.
class NameTableRecord : private ZtProcessRelease {
 public:
  constexpr NameTableRecord() : ZtProcessRelease(&Release) {}

  // The first load avoids the lock once the table exists. The second, under mMaking, keeps two
  // threads that both saw null from making two tables. The release store pairs with the acquire
  // load, so a thread that sees the pointer also sees the finished table.
  NameTable& Get() {
    if (NameTable* table = mTable.load(std::memory_order_acquire)) return *table;
    const std::lock_guard<std::mutex> hold(mMaking);
    NameTable* table = mTable.load(std::memory_order_relaxed);
    if (!table) {
      table = new NameTable();
      mTable.store(table, std::memory_order_release);
      Arm();
    }
    return *table;
  }

  // The table when it has been made, else null (nothing to count or list).
  NameTable* Existing() const { return mTable.load(std::memory_order_acquire); }

 private:
  static void Release(ZtProcessRelease& release) {
    auto& record = static_cast<NameTableRecord&>(release);
    // The slots point into the entries, so they are emptied before the table frees them. Because
    // mTable becomes null as well, a later Get() would make a new table.
    gNames.Clear();
    delete record.mTable.exchange(nullptr, std::memory_order_acq_rel);
  }

  std::mutex mMaking;
  std::atomic<NameTable*> mTable{nullptr};
};

constinit NameTableRecord gTable;

// Entries are released with std::free, so an allocator set in place of this one must return memory
// that std::free accepts.
void* DefaultAllocate(std::size_t bytes) {
  return std::malloc(bytes);
}

constinit std::atomic<PDFNameAllocator> gAllocate{&DefaultAllocate};

// Holds the table's lock for one scope, also when an error leaves it.
class TableLock {
 public:
  explicit TableLock(const NameTable& table) : mMutex(table.mutex) { ZtLockMutex(mMutex); }
  ~TableLock() { ZtUnlockMutex(mMutex); }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

 private:
  void* mMutex;
};

// Returns the one stored copy of text, adding it when absent; null counts as the empty text. The
// lock covers both lookup and insertion, so two threads cannot add the same text twice.
char* Intern(const char* text, bool permanent) {
  if (!text) text = "";
  NameTable& table = gTable.Get();
  const TableLock hold(table);
  const std::string_view key(text);
  if (auto found = table.index.find(key); found != table.index.end()) return found->second->Text();
  // Without the cast, a byte above 127 could be a negative index where char is signed.
  NameEntry*& head = table.heads[static_cast<unsigned char>(text[0])];
  // One block holds header, text and NUL: "Type" takes sizeof(NameEntry) + 4 + 1 bytes.
  auto* entry =
      static_cast<NameEntry*>(gAllocate.load(std::memory_order_acquire)(sizeof(NameEntry) + key.size() + 1));
  if (!entry) ZT_THROW(ZtErr::MemFullErr);
  entry->permanent = permanent;
  entry->previous = nullptr;
  entry->next = head;
  std::memcpy(entry->Text(), text, key.size() + 1);
  try {
    // The key views the entry's own text, not the caller's, which may be gone later. Indexing
    // comes before linking into the bucket, so if it runs out of memory the entry can be freed
    // with no list to repair.
    table.index.emplace(std::string_view(entry->Text(), key.size()), entry);
  } catch (const std::bad_alloc&) {
    std::free(entry);
    ZT_THROW(ZtErr::MemFullErr);
  }
  if (head) head->previous = entry;
  head = entry;
  table.count.fetch_add(1, std::memory_order_relaxed);
  return entry->Text();
}

}  // namespace

char* PDFString2Name(const unsigned char* text, bool permanent) {
  return Intern(reinterpret_cast<const char*>(text), permanent);
}

char* PDFString2Name(const char* text, bool permanent) {
  return Intern(text, permanent);
}

// The text is taken up to its first NUL; anything behind that is not part of the name.
char* PDFString2Name(const ZtString& text, bool permanent) {
  return Intern(text.c_str(), permanent);
}

ZtString PDFName2String(char* name) {
  return ZtString(name);
}

namespace {

bool IsNameDelimiter(unsigned char byte) {
  switch (byte) {
    case '(':
    case ')':
    case '#':
    case '/':
    case '<':
    case '>':
    case '{':
    case '}':
    case '[':
    case ']':
    case '%':
      return true;
    default:
      return false;
  }
}

}  // namespace

// Writes bytes outside 33 to 126, and the delimiters, as '#' and two lower-case hex digits: "A B"
// becomes "A#20B". '#' itself becomes "#23", so a literal one cannot be taken for an escape.
std::string PDFEscapeName(std::string_view text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 33 || byte > 126 || IsNameDelimiter(byte)) {
      escaped += '#';
      escaped += kDigits[byte >> 4];
      escaped += kDigits[byte & 15];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Copies at most size - 1 bytes and always ends them with NUL: with size 5, "FlateDecode" gives
// "Flat". A null name returns a constant empty string and leaves buffer unwritten, so callers
// should use the returned pointer.
const char* PDFName2String(char* name, char* buffer, int size) {
  if (!name) return "";
  if (!buffer || size < 1) return buffer;
  const std::size_t room = static_cast<std::size_t>(size) - 1;
  const std::size_t length = strnlen(name, room);
  std::memcpy(buffer, name, length);
  buffer[length] = '\0';
  return buffer;
}

int PDFStringCount() {
  const NameTable* table = gTable.Existing();
  return table ? table->count.load(std::memory_order_relaxed) : 0;
}

// Lists bucket by bucket, newest first within each, holding the lock while it writes. Unlike
// PDFStringCount, it makes the table when there is none.
void PDFDumpStrings(ZtStream& stream) {
  NameTable& table = gTable.Get();
  const TableLock hold(table);
  stream << "Number of PDF strings: " << table.count.load(std::memory_order_relaxed) << "\n";
  int index = 0;
  for (NameEntry* head : table.heads) {
    for (NameEntry* entry = head; entry; entry = entry->next) {
      stream << index++ << ": " << entry->Text() << "\n";
    }
  }
}

void PDFClearNameList() {
  NameTable* table = gTable.Existing();
  // Slots are emptied even though their names are asked for as permanent: a predefined text first
  // interned as not permanent keeps that mark and is freed below, which would leave its slot
  // dangling.
  gNames.Clear();
  if (!table) return;
  const TableLock hold(*table);
  for (NameEntry*& head : table->heads) {
    NameEntry* kept = nullptr;  // the last entry kept so far, in list order
    NameEntry* entry = head;
    // The list is rebuilt in place from the kept entries, preserving their order. With A and C
    // permanent and B not, A becomes the head, B is freed, and C is linked behind A.
    head = nullptr;
    while (entry) {
      NameEntry* next = entry->next;
      if (entry->permanent) {
        entry->previous = kept;
        entry->next = nullptr;
        if (kept) {
          kept->next = entry;
        } else {
          head = entry;
        }
        kept = entry;
      } else {
        // The index key points into the entry's text, so it must be erased before the entry is
        // freed.
        table->index.erase(std::string_view(entry->Text()));
        std::free(entry);
        table->count.fetch_sub(1, std::memory_order_relaxed);
      }
      entry = next;
    }
  }
}

void PDFInitNames() {
  for (int id = 0; id < PDFN::kCount; ++id) {
    if (id == PDFN::Zt_DCTQUALITY) continue;
    // Evaluated for its side effect: the operator interns the text and fills the slot. The id
    // skipped above is interned when first asked for.
    gNames[static_cast<PDFN::Id>(id)];
  }
}

// Returns the allocator used until now, so a caller can put it back; null selects malloc again.
// Only entries made afterwards are affected.
PDFNameAllocator PDFSetNameAllocator(PDFNameAllocator allocator) {
  return gAllocate.exchange(allocator ? allocator : &DefaultAllocate, std::memory_order_acq_rel);
}

char* PDFNameSlots::operator[](PDFN::Id id) {
  char* name = mSlots[id].load(std::memory_order_acquire);
  if (!name) {
    // Two threads may both find the slot empty, but Intern gives both the same pointer, so the
    // second store changes nothing. The id indexes the text table directly, so the order of the
    // texts must match PDFN::Id.
    name = PDFString2Name(kPredefinedTexts[id], true);
    mSlots[id].store(name, std::memory_order_release);
  }
  return name;
}

// Empties only the cache; the entries stay in the table, and the next use of a slot looks its text
// up again.
void PDFNameSlots::Clear() {
  for (std::atomic<char*>& slot : mSlots) slot.store(nullptr, std::memory_order_release);
}

const char* PDFNameSlots::Text(PDFN::Id id) {
  return kPredefinedTexts[id];
}
