/*
 * Implements the heap objects behind PDF strings, dictionaries and arrays, with one shared atomic
 * count that constructors raise and destructors lower. A dictionary is two parallel arrays in
 * which key i belongs to value i, so adding or removing an entry must touch both. An array keeps
 * its length apart from its slot count, and inserting goes through Put, which grows both.
 */
#include "ZtPDF/PDFComplexObject.h"

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtStream.h"

std::atomic<int> PDFComplexObject::gCount{0};

PDFComplexObject::PDFComplexObject() {
  gCount.fetch_add(1, std::memory_order_relaxed);
}

PDFComplexObject::~PDFComplexObject() {
  gCount.fetch_sub(1, std::memory_order_relaxed);
}

void PDFComplexObject::ResetCounter() {
  gCount.store(0, std::memory_order_relaxed);
}

void PDFComplexObject::Dump(ZtStream& stream, int level) {
  stream << "Number of PDF Objects: " << gCount.load(std::memory_order_relaxed) << "\n";
  if (level >= 1) {
    stream << "PDF object dump with details not available (_DEBUG_PDFCOMPLEXOBJECT not #defined)\n";
  }
}

PDFString::PDFString() : mText(0L, true) {}

PDFString::PDFString(const char* text) : PDFString() {
  if (text) SetText(ZtString(text));
}

PDFString::PDFString(const char* bytes, int length) : PDFString() {
  if (bytes && length > 0) mText.Set(bytes, length);
}

void PDFString::SetText(const ZtString& text) {
  // Kept binary, so that NUL bytes stay part of the text.
  ZtString bytes(0L, true);
  bytes.Set(text.c_str(), text.length());
  mText = bytes;
}

PDFDict::PDFDict(int /*sizeHint*/) {}

PDFObj PDFDict::Get(char* key) const {
  const int i = mKeys.Find(key);
  return i >= 0 ? mValues[i] : PDFObj::Null;
}

void PDFDict::Put(char* key, PDFObj value) {
  const int i = mKeys.Find(key);
  if (value.GetType() == kPDFNull) {
    if (i >= 0) Remove(key);
    return;
  }
  if (i >= 0) {
    mValues[i] = value;
    return;
  }
  // The value goes in first and is taken out again when the key cannot be inserted, so the two
  // arrays keep the same length.
  const int n = mKeys.GetCount();
  mValues.Insert(n, value);
  try {
    mKeys.Insert(n, key);
  } catch (...) {
    mValues.Remove(n);
    throw;
  }
}

void PDFDict::Remove(char* key) {
  const int i = mKeys.Find(key);
  if (i < 0) return;
  mKeys.Remove(i);
  mValues.Remove(i);
}

char* PDFDict::FindValue(PDFObj v) const {
  for (int i = 0; i < mKeys.GetCount(); ++i) {
    if (v.Equal(mValues[i])) return mKeys[i];
  }
  return nullptr;
}

void PDFDict::SetKey(int /*i*/, char* /*key*/) {
  ZT_THROW(ZtErr::UndefProc);
}

PDFArray::PDFArray(int capacity) : mSlots(capacity > 0 ? capacity : 0) {}

void PDFArray::Put(int i, PDFObj v) {
  if (i < 0) ZT_THROW(ZtErr::IndexError);
  if (i >= mSlots.GetCount()) {
    // The count i + 1 would overflow an int.
    if (i == INT_MAX) ZT_THROW(ZtErr::MemFullErr);
    // The count becomes exactly i + 1; the store itself keeps room to grow,
    // so that appending one by one stays linear.
    mSlots.ReSize(i + 1);
  }
  // With length 2, a Put at 5 sets slots 2 to 4 to null, writes slot 5 and makes the length 6.
  for (int k = mLength; k < i; ++k) mSlots[k] = PDFObj::Null;
  mSlots[i] = v;
  if (i >= mLength) mLength = i + 1;
}

void PDFArray::Insert(int i, PDFObj v) {
  if (i < 0) ZT_THROW(ZtErr::IndexError);
  if (i >= mLength) {
    Put(i, v);
    return;
  }
  // Runs from the end down, so that each element is moved before its slot is overwritten; the
  // first step already makes the array one longer.
  for (int k = mLength - 1; k >= i; --k) Put(k + 1, Get(k));
  Put(i, v);
}

void PDFArray::Remove(int i) {
  if (i < 0 || i >= mLength) return;
  for (int k = i; k + 1 < mLength; ++k) mSlots[k] = mSlots[k + 1];
  --mLength;
  mSlots[mLength] = PDFObj::Null;
}
