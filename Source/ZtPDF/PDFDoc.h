#ifndef ZTPDF_PDFDOC_H
#define ZTPDF_PDFDOC_H

#include <cstdint>
#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtPDF/PDFEncryption.h"
#include "ZtPDF/PDFObj.h"

class ZtFilter;
class ZtStream;

// The callback of the document walks: Proc sees each value; false stops.
class ObjEnum {
 public:
  virtual ~ObjEnum();
  virtual bool Proc(PDFObj obj) = 0;
};

// A PDF document in memory: the table of numbered indirect objects, the
// trailer-level objects (catalog, Info, Encrypt, ID) and the version. Every
// value carries a pointer to its owning document, which resolves its
// references, copies it and records its modifications.
class PDFDocInterface {
 public:
  virtual ~PDFDocInterface();

  // Close, then frees the document.
  virtual void Delete() = 0;
  // Back to the empty document: every object destroyed, count 1, no root,
  // no Info, Encrypt or ID; version and modified flag are kept.
  virtual void Init() = 0;
  virtual void Close() = 0;

  // Factories: the value owned by this document; with indirect set, a
  // reference to it as a new indirect object.
  virtual PDFObj NewNull() = 0;
  virtual PDFObj NewArray(bool indirect, int capacity) = 0;
  virtual PDFObj NewBoolean(bool indirect, bool value) = 0;
  virtual PDFObj NewDict(bool indirect, int capacity) = 0;
  // A stream over data (see PDFStream::Init for data, adopt, position,
  // encoded, lengthHint and copy) with dict (a new dictionary when dict is
  // none; a shallow copy of it with copyDict). A dictionary without "Length"
  // gets an indirect -1 there, filled in when the stream is written.
  virtual PDFObj NewStream(bool indirect, ZtStream* data, bool adopt, long position, bool encoded,
                           PDFObj dict, bool copyDict, PDFObj ignored, long lengthHint, bool copy) = 0;
  virtual PDFObj NewInteger(bool indirect, int value) = 0;
  virtual PDFObj NewFloat(bool indirect, float value) = 0;
  virtual PDFObj NewString(bool indirect, const char* bytes, int length) = 0;
  virtual PDFObj NewString(bool indirect, const ZtString& text) = 0;
  virtual PDFObj NewName(bool indirect, char* name, bool solidus) = 0;

  // A reference frees its object's number (the generation grows by one) and
  // destroys the object; any other value is only destroyed.
  virtual void DeleteObject(PDFObj obj, bool destroyDeep) = 0;
  // The Info dictionary, made as a new indirect object on first use.
  virtual PDFObj GetInfo() = 0;
  virtual PDFObj GetEncrypt() = 0;
  // A reference to the catalog, or null.
  virtual PDFObj GetRoot() = 0;
  // 9 for a value that is no reference; the root is then unchanged.
  virtual void SetRoot(PDFObj reference) = 0;
  virtual PDFObj GetID() = 0;

  // A copy of obj made in this document. deep follows references (indirect
  // objects reached more than once are copied once, so cycles end);
  // keepDirect keeps the copy of a referenced object direct; checkDefined
  // raises "Object Nr. n" (23) for a reference to an undefined object.
  virtual PDFObj CopyObject(PDFObj obj, bool deep, bool keepDirect, bool checkDefined) = 0;
  virtual void CopyDict(PDFObj source, PDFObj target, bool deep) = 0;
  // Makes obj an indirect object: number 0 takes the next number, another
  // number is used as given with generation.
  virtual PDFObj MakeIndirect(PDFObj obj, int number, int generation) = 0;
  virtual PDFObj Resolve(int number) = 0;
  // A reference when the number is in use (also after deletion), else null.
  virtual PDFObj FindObject(int number) = 0;
  virtual bool IsDefined(int number) = 0;
  virtual void SetObject(PDFObj obj, int number) = 0;
  // Counts the entries no walk from the root, Info or Encrypt reaches; with
  // remove set they are deleted.
  virtual int Optimize(bool remove) = 0;
  virtual bool GetModified() = 0;
  virtual void SetObjectModified(int number, bool modified) = 0;
  virtual bool GetObjectModified(int number) = 0;
  virtual int GetNumberOfUpdates() = 0;
  // Proc with a reference to every defined, non-null object, by number.
  virtual void EnumIndirect(ObjEnum* enumerator) = 0;
  virtual int GetObjectCount() = 0;

  // The passwords tried on the next opened encrypted file, after the empty
  // one: tokens separated by ";,", line ends, blanks or tabs; a token in
  // double quotes is tried with its quotes.
  virtual void SetPasswords(const ZtString& list) = 0;
  // The filter that decrypts (decode) or encrypts one object's strings or
  // stream data (forStream), one reference for the caller; null when nothing
  // applies (no encryption, no password, the Encrypt dictionary itself, the
  // Identity or None crypt filter).
  virtual ZtFilter* CreateDecryptionFilterForObject(int number, int generation, bool forStream,
                                                    bool decode) = 0;
  // True for a file that is not encrypted, else whether a password opened it.
  virtual bool IsUserAuthenticated() = 0;
  virtual ZtString GetPDFVersion() = 0;
  virtual void SetPDFVersion(const ZtString& version) = 0;

  // Whether a stream whose "F" is a string reads the local file named there.
  // Set for documents the system builds; a document read from a file clears
  // it, so that a crafted file cannot make a later save copy a local file
  // into its output: such a stream then uses its own data.
  virtual bool GetExternalFilesAllowed() = 0;
  virtual void SetExternalFilesAllowed(bool allowed) = 0;

  // --- Writing ----------------------------------------------------------------

  // Writes the document to out: a complete file, or with incremental an
  // update appended to the file it was read from (only when a previous
  // cross-reference offset is known). keepModified leaves the objects'
  // modified flags set; decrypt writes without the write-side encryption.
  virtual void Save(ZtStream* out, bool incremental, bool keepModified, bool decrypt) = 0;
  // One value in PDF syntax: compact drops line ends and tabs, indent is the
  // tab depth of a dictionary's entries, escapeNul writes NUL bytes of
  // literal strings as \000.
  virtual void WriteObject(ZtStream* out, PDFObj obj, bool compact, int indent, bool escapeNul) = 0;
  // The value (a reference resolved first) as PDF text.
  virtual ZtString Object2Text(PDFObj obj) = 0;

  // --- Reading files -----------------------------------------------------------

  // Empties the document and reads a PDF file from stream: its
  // cross-reference data (objects are then loaded when first resolved), or
  // with easy set every object through the tolerant reader. adopt hands the
  // caller's reference on the stream to the document, else the document takes
  // one of its own. loadAll loads every object and lets the stream go. A
  // document read from a file no longer allows external files. Errors name
  // the byte offset where reading stopped.
  virtual void Open(ZtStream* stream, bool adopt, bool loadAll, bool easy) = 0;

  // --- Parsing ----------------------------------------------------------------

  // The next complete object: arrays, dictionaries and references built.
  // found (when not null) is false when the data ended first (only without
  // mustExist; the result is then null).
  virtual PDFObj ReadObject(ZtStream* stream, bool mustExist, bool* found) = 0;
  // The next complete object; a dictionary followed by "stream" becomes a
  // stream object (copyData copies its bytes into memory).
  virtual PDFObj ReadDirectObject(ZtStream* stream, bool copyData) = 0;
  // Reads the token after dict: "stream" gives a stream object over the
  // following bytes (findEnd finds their length before "endstream"), any
  // other token gives dict back.
  virtual PDFObj CheckStream(ZtStream* stream, PDFObj dict, bool copyData, bool findEnd) = 0;
  // The first object of a PDF source text.
  virtual PDFObj Text2Object(const ZtString& text) = 0;
  // The tolerant reader: every indirect object of the stream from its start,
  // without cross-reference data; stream lengths are found from
  // "endstream". The document keeps its own reference on the stream and no
  // longer allows external files.
  virtual void ReadEasy(ZtStream* stream) = 0;
};

// A new empty document: count 1, no root, version "1.4", external files
// allowed. "ZtMemFullErr" when it cannot be allocated.
PDFDocInterface* NewPDFDoc();

// The numbered indirect objects in pages of 1024 entries, allocated when a
// number in them is first looked up; at most 1024 pages, so object numbers
// run from 0 to 1048575 (others raise PDF error 11 and allocate nothing).
class IndirectObjectTable {
 public:
  enum Flags : uint8_t {
    kInUse = 0x01,
    kLoaded = 0x02,
    kLocated = 0x04,
    kFree = 0x08,
    kModified = 0x10,
    kReached = 0x20,
    kVisited = 0x40,
  };

  struct Entry {
    PDFObj object;
    int32_t generation;
    uint8_t flags;
    // Offset in the file, index in an object stream, or the next free number.
    int32_t location;
    // The object stream holding the object, 0 for none.
    int32_t objStm;

    bool Has(uint8_t flag) const { return (flags & flag) != 0; }
  };

  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPages = 1024;
  static constexpr int kMaxNumber = kPageSize * kMaxPages - 1;

  IndirectObjectTable();
  ~IndirectObjectTable();
  IndirectObjectTable(const IndirectObjectTable&) = delete;
  IndirectObjectTable& operator=(const IndirectObjectTable&) = delete;

  // The entry of number, allocating pages up to it; count is not changed.
  Entry& Get(int number);
  // Frees the pages and makes the empty table (count 1, entry 0 free).
  void Reset();

  int count = 1;
  int capacity = 0;

 private:
  Entry* mPages[kMaxPages] = {};
};

// The one document implementation.
class PDFDoc : public PDFDocInterface {
 public:
  PDFDoc();
  ~PDFDoc() override;

  void Delete() override;
  void Init() override;
  void Close() override;

  PDFObj NewNull() override;
  PDFObj NewArray(bool indirect, int capacity) override;
  PDFObj NewBoolean(bool indirect, bool value) override;
  PDFObj NewDict(bool indirect, int capacity) override;
  PDFObj NewStream(bool indirect, ZtStream* data, bool adopt, long position, bool encoded, PDFObj dict,
                   bool copyDict, PDFObj ignored, long lengthHint, bool copy) override;
  PDFObj NewInteger(bool indirect, int value) override;
  PDFObj NewFloat(bool indirect, float value) override;
  PDFObj NewString(bool indirect, const char* bytes, int length) override;
  PDFObj NewString(bool indirect, const ZtString& text) override;
  PDFObj NewName(bool indirect, char* name, bool solidus) override;

  void DeleteObject(PDFObj obj, bool destroyDeep) override;
  PDFObj GetInfo() override;
  PDFObj GetEncrypt() override { return mEncrypt; }
  PDFObj GetRoot() override;
  void SetRoot(PDFObj reference) override;
  PDFObj GetID() override { return mID; }

  PDFObj CopyObject(PDFObj obj, bool deep, bool keepDirect, bool checkDefined) override;
  void CopyDict(PDFObj source, PDFObj target, bool deep) override;
  PDFObj MakeIndirect(PDFObj obj, int number, int generation) override;
  PDFObj Resolve(int number) override;
  PDFObj FindObject(int number) override;
  bool IsDefined(int number) override;
  void SetObject(PDFObj obj, int number) override;
  int Optimize(bool remove) override;
  bool GetModified() override { return mModified; }
  void SetObjectModified(int number, bool modified) override;
  bool GetObjectModified(int number) override;
  int GetNumberOfUpdates() override { return static_cast<int>(mNumberOfUpdates); }
  void EnumIndirect(ObjEnum* enumerator) override;
  int GetObjectCount() override { return mTable.count; }

  void SetPasswords(const ZtString& list) override { mPasswords = list; }
  ZtFilter* CreateDecryptionFilterForObject(int number, int generation, bool forStream, bool decode) override;
  bool IsUserAuthenticated() override { return !mEncrypted || mUserAuthenticated; }
  // Finds the password that opens the file (the empty one first, then the
  // list in order) and its file key; called once the trailer is read.
  void SetupEncryption();
  // Decrypts the strings of an object just read from the file body and
  // tells a stream which object key its data need.
  void DecryptObject(PDFObj object, int number, int generation);
  // Decrypts every string within object with filter (none: unchanged); PDF
  // error 22 while no password opened the file.
  void DecryptObject(PDFObj object, ZtFilter* filter);
  // Whether an object of an encrypted file is stored unencrypted: a
  // cross-reference stream, or a metadata stream when EncryptMetadata is
  // false. Neither read nor written through a cipher.
  bool IsStoredInClear(PDFObj object);
  // The RC4 key of one object, empty when the file is not open for reading.
  ZtString CalcEncryptionKeyForObject(int number, int generation);
  // Whether the file was encrypted, and the password that opened it.
  bool IsEncrypted() const { return mEncrypted; }
  ZtString GetPasswordUsed() const { return mPasswordUsed; }
  ZtString GetFileKey() const { return mFileKey; }
  PDFStandardSecurityHandler& GetSecurityHandler() { return mSecurity; }
  ZtString GetPDFVersion() override { return mVersion; }
  void SetPDFVersion(const ZtString& version) override { mVersion = version; }
  bool GetExternalFilesAllowed() override { return mExternalFilesAllowed; }
  void SetExternalFilesAllowed(bool allowed) override { mExternalFilesAllowed = allowed; }

  void Save(ZtStream* out, bool incremental, bool keepModified, bool decrypt) override;
  // The file itself, with the write-side encryption as it stands.
  void Save(ZtStream* out, bool incremental, bool keepModified);
  void WriteObject(ZtStream* out, PDFObj obj, bool compact, int indent, bool escapeNul) override;
  ZtString Object2Text(PDFObj obj) override;
  // printf-style text written to out; nothing for a null stream.
  static void Printf(ZtStream* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
  static void Putc(ZtStream* out, int c);

  void Open(ZtStream* stream, bool adopt, bool loadAll, bool easy) override;
  // Header, startxref, every cross-reference section and the trailer; with
  // loadAll every object is loaded and the source stream released.
  void ReadDoc(ZtStream* stream, bool loadAll);
  // The section at the stream's position (a table after "xref" or a
  // cross-reference stream) and every older one its Prev leads to.
  void ReadXRefAndTrailer(ZtStream* stream);
  // After "xref": this table, its trailer and the older tables.
  void ReadXRefTable(ZtStream* stream);
  // After "n g obj": this cross-reference stream and the older ones.
  void ReadXRefStream(ZtStream* stream);
  // The object at the stream's position, registered under number (the number
  // in its header when number is 0 or below); null when the header carries
  // another number than number.
  PDFObj ReadIndirectObject(ZtStream* stream, int number, int generation);
  // Loads every object that the table places in object stream objStm.
  void ReadCompressedObjects(int objStm);

  PDFObj ReadObject(ZtStream* stream, bool mustExist, bool* found) override;
  // The tokenizer: the next token's value into result, checked against
  // expected (0 any, else the PDFObj type code: 1 integer, 2 number, 3
  // boolean, 4 name or keyword, 5 string). False only when the data end
  // before a token and mustExist is clear (result unchanged).
  bool ReadObject(ZtStream* stream, PDFObj& result, int expected, bool mustExist);
  PDFObj ReadDirectObject(ZtStream* stream, bool copyData) override;
  PDFObj CheckStream(ZtStream* stream, PDFObj dict, bool copyData, bool findEnd) override;
  PDFObj Text2Object(const ZtString& text) override;
  void ReadEasy(ZtStream* stream) override;
  // An optional "-" and decimal digits only (the empty text too, value then
  // untouched); the value wraps in 32 bits and is stored when value is set.
  static bool IsInteger(const ZtString& text, int* value);
  // Arrays and dictionaries nest at most this deep in parsed text.
  static constexpr int kMaxNesting = 512;

  // The write-side encryption: strings and streams are encrypted when saved.
  bool GetWriteEncryption() const { return mWriteEncryption; }
  void SetWriteEncryption(bool encrypt) { mWriteEncryption = encrypt; }
  // The offset of the last cross-reference section, -1 when none is known
  // (incremental saves need one).
  long GetLastXRefOffset() const { return mLastXRef; }
  void SetLastXRefOffset(long offset) { mLastXRef = offset; }
  // The file identifier as read (the document takes over a direct value).
  void SetID(PDFObj id);
  void SetEncrypt(PDFObj encrypt) { mEncrypt = encrypt; }

  // A reference with number, generation and this document; nothing checked.
  PDFObj MakeReference(int number, int generation);
  void SetModified(bool modified) { mModified = modified; }
  // Clears the visited flag of every entry below count.
  void PrepareWalkTree();
  // Depth first, pre-order from root: Proc sees a container before its
  // children; indirect objects once per walk (the caller clears the visited
  // flags first), direct ones every time they are reached. False when a Proc
  // stopped the walk.
  bool WalkTree(PDFObj root, ObjEnum* enumerator);
  // The table's entry of number (allocating its page), for readers and tests.
  IndirectObjectTable::Entry& GetEntry(int number);
  int GetTableCapacity() const { return mTable.capacity; }

 private:
  class CopyMap;

  PDFObj Made(PDFObj value, bool indirect);
  PDFObj CopyValue(PDFObj obj, bool deep, bool keepDirect, bool checkDefined, CopyMap& copies);
  PDFObj CopyResolved(PDFObj value, bool deep, bool checkDefined, CopyMap& copies);
  void DestroyDirect(PDFObj& obj);

  // Writer
  struct SaveState;
  void WriteValue(ZtStream* out, PDFObj obj, bool compact, int indent, bool escapeNul, long* lengthSpaces);
  void WriteReal(ZtStream* out, PDFObj real);
  void WriteName(ZtStream* out, char* name, bool solidus);
  void WriteString(ZtStream* out, PDFObj string, bool escapeNul);
  void WriteDict(ZtStream* out, PDFObj dict, bool compact, int indent, bool escapeNul, long* lengthSpaces);
  void WriteArray(ZtStream* out, PDFObj array, bool compact, int indent, bool escapeNul);
  void WriteStream(ZtStream* out, PDFObj stream, bool compact, int indent, bool escapeNul);
  void WriteObjects(ZtStream* out, SaveState& state, bool incremental, bool keepModified);
  void WriteXRef(ZtStream* out, SaveState& state, bool keepModified);
  void WriteTrailer(ZtStream* out, SaveState& state, bool incremental);

  // Parser
  PDFObj ReadObjectAt(ZtStream* stream, bool mustExist, bool* found, int depth, long* start);
  PDFObj ReadContainer(ZtStream* stream, bool dictionary, int depth);
  bool ReadToken(ZtStream* stream, PDFObj& result, int expected, bool mustExist);
  // The stream dictionary's Length when "endstream" follows the data at
  // start + Length, directly or after one end-of-line marker; the stream is
  // then left after "endstream". -1 when the length must be searched for
  // (the stream's position is then undefined).
  long LengthEndingAtEndStream(ZtStream* stream, PDFObj dict, long start);
  // The stream object of length bytes at start, copied when copyData is set.
  PDFObj CopiedOrKept(ZtStream* stream, PDFObj dict, long start, long length, bool copyData);
  void ReadEasyTrailer(ZtStream* stream);
  void TakeEasyTrailerEntries(const PDFObj& trailer);
  void RegisterEasyObject(PDFObj object, int number, int generation);
  // After the tolerant reader, decryption set up: every object but the
  // Encrypt dictionary decrypted, as the file reader does while reading.
  void DecryptEasyObjects();
  // After either reader, also one that failed: decryption set up when the
  // file reader has not done so, and with the tolerant reader every object
  // it registered decrypted.
  void DecryptWhatWasRead(bool easy);

  // File reader
  int ReadFileNumber(ZtStream* stream);
  bool ReadKeyword(ZtStream* stream, int id);
  long FindStartXRef(ZtStream* stream);
  void SeekSection(ZtStream* stream, long offset, const char* text);
  void ReadTableSection(ZtStream* stream);
  PDFObj ReadXRefStreamSection(ZtStream* stream, long start);
  void ReadXRefStreamEntries(PDFObj xref, long start);
  void TakeTrailer(PDFObj trailer, long start);
  void ChainFreeEntries();
  void RaiseCount(int64_t first, int64_t count, long offset);
  PDFObj LoadLocated(int number);

  // Offsets of the cross-reference sections read by this Open: a Prev that
  // leads back to one of them is an error, not an endless loop.
  std::vector<long> mSectionsRead;
  // The object streams being read: one that leads back to itself is an error.
  std::vector<int> mObjStmsReading;
  // The objects being loaded from their offsets.
  std::vector<int> mObjectsReading;

  ZtStream* mSource = nullptr;
  IndirectObjectTable mTable;
  int mRoot = 0;
  bool mModified = false;
  PDFObj mInfo;
  PDFObj mEncrypt;
  PDFObj mID;
  unsigned mNumberOfUpdates = 0;
  bool mUserAuthenticated = false;
  ZtString mVersion;
  bool mExternalFilesAllowed = true;
  bool mWriteEncryption = false;
  ZtString mPasswords;
  PDFStandardSecurityHandler mSecurity;
  ZtString mFileKey;
  bool mEncrypted = false;
  ZtString mPasswordUsed;
  long mLastXRef = -1;
  // The number of the object being written, -1 outside the objects.
  int mWriting = -1;
  // Where the tokenizer's last token began.
  long mTokenStart = 0;
};

// Marks every indirect object it is shown as reached (for Optimize).
class MarkUsed : public ObjEnum {
 public:
  explicit MarkUsed(PDFDoc* document) : mDocument(document) {}
  bool Proc(PDFObj obj) override;

 private:
  PDFDoc* mDocument;
};

#endif
