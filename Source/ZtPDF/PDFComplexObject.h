#ifndef ZTPDF_PDFCOMPLEXOBJECT_H
#define ZTPDF_PDFCOMPLEXOBJECT_H

#include <atomic>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtPDF/PDFObj.h"

class ZtStream;

// The base of the PDF heap objects (strings, dictionaries, arrays, streams).
// No virtual operations: PDFObj::Destroy frees each by its own type. Only
// dictionaries and arrays get a container: the handle of the dictionary or
// array that holds them.
class PDFComplexObject {
 public:
  PDFComplexObject();
  ~PDFComplexObject();
  PDFComplexObject(const PDFComplexObject&) = delete;
  PDFComplexObject& operator=(const PDFComplexObject&) = delete;

  // A flag of the object itself; nothing in the library sets it.
  void SetModified(bool modified) { mModified = modified; }
  bool GetModified() const { return mModified; }
  void SetContainer(PDFObj container) { mContainer = container; }
  PDFObj GetContainer() const { return mContainer; }

  static void ResetCounter();
  // "Number of PDF Objects: n"; with level 1 or more a note that no details
  // are kept.
  static void Dump(ZtStream& stream, int level);

  // Live heap objects. Atomic: documents in different threads make and free
  // objects at the same time.
  static std::atomic<int> gCount;

 private:
  bool mModified = false;
  PDFObj mContainer;
};

// The bytes of a PDF string (NUL bytes allowed) and whether the file writer
// writes them in hexadecimal form.
class PDFString : public PDFComplexObject {
 public:
  PDFString();
  explicit PDFString(const char* text);
  PDFString(const char* bytes, int length);

  const ZtString& GetText() const { return mText; }
  void SetText(const ZtString& text);
  void SetHex(bool hex) { mHex = hex; }
  bool GetHex() const { return mHex; }

 private:
  ZtString mText;
  bool mHex = false;
};

// Keys (interned names, compared by pointer) and values in insertion order.
class PDFDict : public PDFComplexObject {
 public:
  // The size hint is not used.
  explicit PDFDict(int sizeHint);

  int GetLength() const { return mKeys.GetCount(); }
  // Null when the key is missing.
  PDFObj Get(char* key) const;
  bool Known(char* key) const { return mKeys.Find(key) >= 0; }
  // "ZtIndexError" outside the entries.
  char* GetKey(int i) const { return mKeys[i]; }
  PDFObj GetValue(int i) const { return mValues[i]; }
  void SetValue(int i, PDFObj value) { mValues[i] = value; }
  // A value of type null removes the key; else the value is replaced in
  // place or appended with its key.
  void Put(char* key, PDFObj value);
  void Remove(char* key);
  // The key of the first entry whose value v is Equal to, or null.
  char* FindValue(PDFObj v) const;
  // Not available: "ZtUndefProc".
  [[noreturn]] void SetKey(int i, char* key);

 private:
  ZtArray<char*> mKeys;
  ZtArray<PDFObj> mValues;
};

// Elements 0 to length - 1 of a store whose count is the capacity; slots
// beyond the length are never read.
class PDFArray : public PDFComplexObject {
 public:
  explicit PDFArray(int capacity);

  int GetLength() const { return mLength; }
  int GetCapacity() const { return mSlots.GetCount(); }
  // Null outside the length.
  PDFObj Get(int i) const { return i >= 0 && i < mLength ? mSlots[i] : PDFObj::Null; }
  // "ZtIndexError" below 0; beyond the capacity the store grows to exactly
  // i + 1 slots, and a gap beyond the length is filled with nulls.
  void Put(int i, PDFObj v);
  void Append(PDFObj v) { Put(mLength, v); }
  void Insert(int i, PDFObj v);
  // Outside the length nothing happens; the capacity is kept.
  void Remove(int i);

 private:
  int mLength = 0;
  ZtArray<PDFObj> mSlots;
};

#endif
