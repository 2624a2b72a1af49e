#ifndef ZTDATA_ZTDATABASE_H
#define ZTDATA_ZTDATABASE_H

#include <memory>
#include <string>

#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtList.h"
#include "ZtData/ZtSort.h"

class ZtDataBase;
class ZtFileSpec;

// One entry of a data base: a key, a value text and, optionally, a sub-base.
// The entry holds one reference to its sub-base. Copying an entry copies key
// and value and shares the sub-base.
class ZtDBData {
 public:
  ZtDBData();
  ZtDBData(const ZtString& key, const ZtString& value);
  // adopt true hands the caller's reference on db to the entry.
  ZtDBData(const ZtString& key, const ZtString& value, ZtDataBase* db, bool adopt);
  ZtDBData(const ZtDBData& other);
  ZtDBData& operator=(const ZtDBData& other);
  virtual ~ZtDBData();

  ZtString GetKey() const { return mKey; }
  ZtString GetVal() const { return mValue; }
  void SetKey(const ZtString& key) { mKey = key; }
  void SetVal(const ZtString& value) { mValue = value; }
  // The sub-base, borrowed; null when none.
  ZtDataBase* GetDB() const;
  // db becomes the sub-base (null removes it); adopt as for the constructor.
  void SetDB(ZtDataBase* db, bool adopt);

  // The entry line: key, " = ", value, quoted where the text form needs it
  // (always with quoteAll). No indentation, no line end. A key with a NUL byte,
  // or a value with one that needs quotes, has no text form: "ZtFormatErr".
  virtual ZtString GetString(bool quoteAll) const;
  // Reads key, "=" and value from pos and leaves pos after the entry. The
  // sub-base is not touched. A separator other than "=" raises "ZtFormatErr".
  virtual void SetString(const ZtString& text, long& pos);

 private:
  friend class ZtDataBase;

  // SetString on raw bytes; the data-base reader uses it without copying.
  void ReadEntry(const char* text, long length, long& pos);
  // Key and value without copying, for the lookups of the data base.
  const ZtString& Key() const { return mKey; }
  const ZtString& Value() const { return mValue; }

  ZtString mKey;
  ZtString mValue;
  ZtSmartPtr<ZtDataBase> mDB;
};

// The ordered, nested key/value store of the system. Entries keep the order
// in which they were added; keys need not be unique on a level (a lookup
// takes the first). Entries are addressed by key paths: keys joined by "/".
// Numbers and booleans are stored as text. The text form is written by
// WriteToString and read by ReadFromString.
class ZtDataBase : public ZtObject {
  ZT_DECLARE_CAST(ZtDataBase, ZtObject)

 public:
  // Nesting deeper than this is refused by the reader, the writer and merges:
  // texts come from files and profiles, and a base that holds itself would
  // otherwise recurse without end.
  static constexpr int kMaxDepth = 256;

  ZtDataBase();
  // A copy of every entry, level by level into new sub-bases; the line end
  // is not copied.
  ZtDataBase(const ZtDataBase& other);
  ZtDataBase& operator=(const ZtDataBase& other);
  ~ZtDataBase() override;

  // --- Entry lookup -----------------------------------------------------------
  // The base that holds the entry named by path, index set to its place; null
  // and -1 when a key on the way is missing or has no sub-base.
  const ZtDataBase* GetEntry(const ZtString& path, int& index) const;
  // With create, missing keys and sub-bases on the way are made, so the entry
  // is always found.
  ZtDataBase* GetEntry(const ZtString& path, int& index, bool create);
  bool Exists(const ZtString& path) const;

  // --- Values -------------------------------------------------------------------
  ZtString GetString(const ZtString& path, const ZtString& def) const;
  ZtString GetString(const ZtString& path, const ZtString& def, bool create);
  void SetString(const ZtString& path, const ZtString& value);
  int GetInt(const ZtString& path, int def) const;
  int GetInt(const ZtString& path, int def, bool create);
  void SetInt(const ZtString& path, int value);
  double GetDouble(const ZtString& path, double def) const;
  double GetDouble(const ZtString& path, double def, bool create);
  // Keeps the stored text when it already reads as value; else value is
  // written with format, or with "%f" without trailing zeros.
  void SetDouble(const ZtString& path, double value, const char* format = nullptr);
  // True for "true" in any case and for "1".
  bool GetBoolean(const ZtString& path, bool def) const;
  bool GetBoolean(const ZtString& path, bool def, bool create);
  void SetBoolean(const ZtString& path, bool value);

  // --- Sub-bases (borrowed pointers) ----------------------------------------------
  ZtDataBase* GetDB(const ZtString& path) const;
  ZtDataBase* GetDB(const ZtString& path, bool create);
  // adopt true hands the caller's reference on db to the entry.
  void SetDB(const ZtString& path, ZtDataBase* db, bool adopt);

  // --- One level by index ("ZtIndexError" outside 0 to count - 1) ----------------
  int GetCount() const { return mEntries.GetCount(); }
  ZtString GetIndexedName(int i) const;
  ZtString GetIndexedValue(int i) const;
  ZtDataBase* GetIndexedDB(int i) const;
  void SetIndexedName(int i, const ZtString& key);
  void SetIndexedValue(int i, const ZtString& value);
  void SetIndexedDB(int i, ZtDataBase* db, bool adopt);
  // Index of the first entry of this level with the key ("/" is no separator
  // here), or -1.
  int GetIndex(const ZtString& key) const;
  int GetIndexByValue(const ZtString& value) const;
  // Removes the first entry of this level with the key; nothing when none.
  void Remove(const ZtString& key);
  void RemoveIndex(int i);
  void Swap(int i, int j);
  // Sorts this level by key in byte order; equal keys keep no order.
  void Sort();
  // Removes every entry of this level; the line end stays.
  void Clear();

  // --- Merging --------------------------------------------------------------------
  // Adds other's entries: with append as new entries at the end, else by
  // setting the value of the first entry with the key (made when missing).
  // Sub-bases are merged level by level. Nothing is removed.
  void MergeDB(const ZtDataBase* other, bool append);

  // --- Text form ------------------------------------------------------------------
  // The whole base as text. "ZtFormatErr" for an entry without text form (see
  // ZtDBData::GetString) and for sub-bases nested deeper than kMaxDepth.
  ZtString WriteToString() const;
  // Replaces the entries by those of text. A text that does not parse raises
  // its error and leaves the base as it was.
  void ReadFromString(const ZtString& text);
  // Writes a new file beside the old one and renames it over, so that a
  // failed write never leaves a truncated file behind. The file has LF line
  // ends, whichever line end the base read; ReadFromFile takes all three.
  void WriteToFile(const ZtFileSpec& spec) const;
  void ReadFromFile(const ZtFileSpec& spec);

  // The entries of this level at the given depth (TABs), sub-bases included.
  ZtString DB2String(int depth, const ZtString& lineEnd) const;
  // Reads the items of one level from pos; pos is left after the closer or
  // at the end of the text.
  void String2DB(const ZtString& text, long& pos);
  // Skips white space and comments; the next significant byte with pos after
  // it, 0 at the end of the text.
  static char GetNextChar(const ZtString& text, long& pos);
  // Moves pos past the next line end (CR, LF, CR LF or LF CR).
  static void SkipLine(const ZtString& text, long& pos);

  // The line end WriteToString uses; empty means a single CR.
  ZtString GetLineEnd() const { return mLineEnd; }

 private:
  // Where each key first occurs on this level, kept for levels of many
  // entries that are written by key, so that adding n keys one by one is not
  // a search of the whole level each time.
  struct KeyIndex;
  static constexpr int kIndexedFrom = 32;

  // The level that holds the entry, or null; see GetEntry.
  ZtDataBase* Find(const char* path, long length, int& index, bool create);
  const ZtDataBase* Find(const char* path, long length, int& index) const;
  int IndexOf(const char* key, long length) const;
  // IndexOf for a caller that adds the key when it is missing: a level of
  // kIndexedFrom entries or more gets its key index first.
  int IndexForWriting(const char* key, long length);
  void AddEntry(const ZtDBData& entry);
  void DropIndex();
  void MergeAt(const ZtDataBase* other, bool append, int depth);
  void WriteLevel(std::string& out, int indent, const std::string& lineEnd, int nesting) const;
  void ReadLevel(const char* text, long length, long& pos, int depth);
  void TakeEntries(ZtDataBase& other);

  ZtList<ZtDBData> mEntries;
  ZtString mLineEnd;
  // Only while every key change keeps it right: dropped by renames,
  // removals, swaps and clears, made again by the next keyed write. Readers
  // only use it, so concurrent readers of an unchanging base stay apart.
  std::unique_ptr<KeyIndex> mIndex;
};

// Sorts the entries of one data base by key (strcmp order).
class ZtSortDB : public ZtSortClass {
 public:
  explicit ZtSortDB(ZtDataBase& db) : mDB(db) {}
  long Size() const override;
  int Cmp(long i, long j) const override;
  void Swap(long i, long j) override;

 private:
  ZtDataBase& mDB;
};

#endif
