/*
 * Implements the PDF value handle: null, numbers, booleans, names and references sit in the handle
 * itself, while strings, dictionaries, arrays and streams are separate objects it points to, so
 * copies of a handle share one object. Typed getters follow references first, then check the type,
 * then read, and a mismatch becomes a PDF error. Changes to arrays and dictionaries check the new
 * value, release the old one, store, link the value to its container and then report the change.
 * Those container links form a tree that is climbed to find the document to notify and to refuse a
 * value that would hold itself. Objects are freed explicitly through Destroy, never by a handle
 * going out of scope.
 */
#include "ZtPDF/PDFObj.h"

#include <cstring>
#include <new>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtPDF/PDFComplexObject.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStream.h"

namespace {

// References followed one after another before a chain counts as a cycle:
// an indirect object whose value is a reference leads on to another object,
// and a crafted file can make such a chain loop.
constexpr int kMaxReferenceHops = 64;

// Longest string text shown in full: 101 bytes appear whole, while a string of 102 shows the first
// 101 and then "...".
constexpr int kMaxDisplayBytes = 101;

}  // namespace

// The code shapes the message only when the text is empty: code 22 gives the password sentence,
// and code 9 would give "PDF error 9".
void ThrowPDF(int code, const ZtString& text, const char* file, int line, long offset) {
  ZtString name = text;
  if (name.isEmpty()) {
    if (code == 22) {
      name = "A password is required for this PDF file.";
    } else {
      name.printf("PDF error %d", code);
    }
  }
  // A negative offset means no position is known; 0 is a real one and gives the detail "byte 0".
  ZtString detail;
  if (offset >= 0) detail.printf("byte %ld", offset);
  throw ZtError(ZtErr::PDFErr, name.c_str(), offset >= 0 ? detail.c_str() : nullptr, file, file ? line : 0);
}

PDFObj PDFObj::NewNull() {
  return Null;
}

PDFObj PDFObj::NewBoolean(bool value) {
  return PDFObj(kPDFBool, value ? 1 : 0);
}

PDFObj PDFObj::NewInteger(int value) {
  return PDFObj(kPDFInt, static_cast<uint32_t>(value));
}

// The bits are stored unchanged, so 1.0 is kept as 0x3F800000. Equal compares these bits, not the
// numeric values.
PDFObj PDFObj::NewFloat(float value) {
  return PDFObj(kPDFReal, std::bit_cast<uint32_t>(value));
}

// The pointer must come from the name table, since names are later compared by pointer alone. A
// null name is refused with error 15.
PDFObj PDFObj::NewName(char* name, bool solidus) {
  if (!name) PDF_THROW(15, "pdfErrBadParm");
  PDFObj obj(kPDFName, FromPointer(name));
  obj.SetSolidus(solidus);
  return obj;
}

// A negative length means the bytes end at a NUL and are measured here. Pass the real length for
// text that may contain NUL bytes, or it is cut at the first one.
PDFObj PDFObj::NewString(const char* bytes, int length) {
  if (length < 0) length = bytes ? static_cast<int>(std::strlen(bytes)) : 0;
  auto* string = new (std::nothrow) PDFString(bytes, length);
  if (!string) PDF_THROW(16, "pdfErrNoMemory");
  return FromComplex(kPDFString, string);
}

PDFObj PDFObj::NewDict(int sizeHint) {
  auto* dict = new (std::nothrow) PDFDict(sizeHint);
  if (!dict) PDF_THROW(16, "pdfErrNoMemory");
  return FromComplex(kPDFDict, dict);
}

PDFObj PDFObj::NewArray(int capacity) {
  auto* array = new (std::nothrow) PDFArray(capacity);
  if (!array) ZT_THROW(ZtErr::MemFullErr);
  return FromComplex(kPDFArray, array);
}

// The generation is kept in 16 bits, so 65535 is the largest that survives. With a null document
// the reference is still valid as a handle, but it resolves to null.
PDFObj PDFObj::NewReference(int number, int generation, PDFDocInterface* document) {
  PDFObj reference(kPDFRef, static_cast<uint32_t>(number));
  reference.mGeneration = static_cast<uint16_t>(generation);
  reference.mDocument = document;
  return reference;
}

PDFObj PDFObj::FromComplex(int type, PDFComplexObject* object) {
  return PDFObj(type, FromPointer(object));
}

const char* PDFObj::TypeName(int code) {
  switch (code) {
    case kPDFNull:
      return "null";
    case kPDFInt:
      return "int";
    case kPDFReal:
      return "real";
    case kPDFBool:
      return "bool";
    case kPDFName:
      return "name";
    case kPDFString:
      return "string";
    case kPDFDict:
      return "dict";
    case kPDFArray:
      return "array";
    case kPDFStream:
      return "stream";
    case kPDFRef:
      return "ref";
    default:
      return "?";
  }
}

// The flag is bit 0x20 of the type word; the other bits stay as they are.
void PDFObj::SetSolidus(bool solidus) {
  mTypeWord = static_cast<uint16_t>(solidus ? (mTypeWord | 0x20) : (mTypeWord & ~0x20));
}

// The count takes the upper ten bits of the type word, and the low six, the solidus flag among
// them, are preserved. For example, 3 is stored as 3 << 6 = 0xC0. The range is 0 to 1023; 1024
// would wrap to 0.
void PDFObj::SetRealDecimals(int decimals) {
  mTypeWord = static_cast<uint16_t>((mTypeWord & 0x3f) | ((static_cast<unsigned>(decimals) & 0x3ff) << 6));
}

// Accepts a real as well as an integer: 2.4 becomes 2.9 and then 2, while 2.5 becomes 3.0 and then
// 3.
int PDFObj::GetInt() const {
  const PDFObj v = Resolved();
  if (v.GetType() == kPDFInt) return v.IntValue();
  if (v.GetType() == kPDFReal) {
    // A real beyond the int range (or not finite) has no integer value; the
    // conversion would be undefined.
    const double rounded = static_cast<double>(v.FloatValue()) + 0.5;
    // Double holds both bounds exactly, which float could not. The real 2147483520 passes,
    // 2147483648 does not, and NaN fails both comparisons and so reaches the throw.
    if (rounded > -2147483649.0 && rounded < 2147483648.0) return static_cast<int>(rounded);
  }
  PDF_THROW(2, "pdfErrExpectedNumber");
}

// Integers beyond 24 bits can lose their low digits here: 16777217 comes back as 16777216.
float PDFObj::GetFloat() const {
  const PDFObj v = Resolved();
  if (v.GetType() == kPDFReal) return v.FloatValue();
  if (v.GetType() == kPDFInt) return static_cast<float>(v.IntValue());
  PDF_THROW(2, "pdfErrExpectedNumber");
}

bool PDFObj::GetBool() const {
  const PDFObj v = Resolved();
  if (v.GetType() != kPDFBool) PDF_THROW(1, "pdfErrExpectedBoolean");
  return v.mValue != 0;
}

char* PDFObj::GetName() const {
  const PDFObj v = Resolved();
  if (v.GetType() != kPDFName) PDF_THROW(3, "pdfErrExpectedName");
  return v.PointerValue<char>();
}

// Looks at the handle itself and does not resolve it, so a direct value raises error 9. The same
// holds for the other object and generation number methods.
int PDFObj::GetObjNum() const {
  if (!IsReference()) PDF_THROW(9, "pdfErrInvalidObj");
  return IntValue();
}

int PDFObj::GetGenNum() const {
  if (!IsReference()) PDF_THROW(9, "pdfErrInvalidObj");
  return mGeneration;
}

// Renumbers this handle only; copies of the reference made earlier keep their old number.
void PDFObj::SetObjNum(int number) {
  if (!IsReference()) PDF_THROW(9, "pdfErrInvalidObj");
  mValue = static_cast<uint32_t>(number);
}

void PDFObj::SetGenNum(int generation) {
  if (!IsReference()) PDF_THROW(9, "pdfErrInvalidObj");
  mGeneration = static_cast<uint16_t>(generation);
}

// A value of another type gives false instead of an error. The argument has to be an interned
// name, because the pointers are compared and not the texts.
bool PDFObj::IsName(char* name) const {
  const PDFObj v = Resolved();
  return v.GetType() == kPDFName && v.PointerValue<char>() == name;
}

// The type must match too: the real 3.0 is not the integer 3 here, although GetInt would return 3
// for it.
bool PDFObj::IsInt(int n) const {
  const PDFObj v = Resolved();
  return v.GetType() == kPDFInt && v.IntValue() == n;
}

bool PDFObj::IsBoolean(bool b) const {
  const PDFObj v = Resolved();
  return v.GetType() == kPDFBool && (v.mValue != 0) == b;
}

// Direct values count as defined; a reference does only if it has a document and that document
// knows its number.
bool PDFObj::IsDefined() const {
  if (!IsReference()) return true;
  return mDocument && mDocument->IsDefined(IntValue());
}

// Follows a single reference, so the result may be another reference. Use Resolved to reach the
// final value.
PDFObj PDFObj::Resolve() const {
  if (!IsReference()) return *this;
  return mDocument ? mDocument->Resolve(IntValue()) : Null;
}

PDFObj PDFObj::Resolved() const {
  PDFObj v = *this;
  for (int hops = 0; v.IsReference(); ++hops) {
    // Tested before each hop, so a chain of 64 references still resolves, and a 65th raises error
    // 9 instead of looping.
    if (hops == kMaxReferenceHops) PDF_THROW(9, "pdfErrInvalidObj");
    v = v.Resolve();
  }
  return v;
}

// A stream also satisfies a request for a dictionary and yields the dictionary it carries. Any
// other mismatch raises the error for the expected type.
PDFObj PDFObj::GetResolved(int type) const {
  const PDFObj v = Resolved();
  if (v.GetType() == type) return v;
  if (type == kPDFDict && v.GetType() == kPDFStream) return v.CheckedStream()->GetDict().Resolved();
  v.ThrowTypeCheck(type);
}

// Guarantees a value of the given type with a non-null object, which is why callers use the
// pointer without testing it. It suits only strings, dictionaries, arrays and streams, as
// GetComplex is null for the rest.
PDFObj PDFObj::ResolvedOf(int type) const {
  const PDFObj v = Resolved();
  if (v.GetType() != type) v.ThrowTypeCheck(type);
  if (!v.GetComplex()) PDF_THROW(15, "pdfErrBadParm");
  return v;
}

// Like ResolvedOf, but a stream stands for its dictionary. This is what lets the Dict methods work
// directly on a stream.
PDFObj PDFObj::ResolvedDict() const {
  PDFObj v = Resolved();
  if (v.GetType() == kPDFStream) v = v.CheckedStream()->GetDict().Resolved();
  if (v.GetType() != kPDFDict) v.ThrowTypeCheck(kPDFDict);
  if (!v.GetComplex()) PDF_THROW(15, "pdfErrBadParm");
  return v;
}

// Does not resolve: a reference gives null, as do the values held in the handle and a handle that
// Destroy has emptied.
PDFComplexObject* PDFObj::GetComplex() const {
  switch (GetType()) {
    case kPDFString:
    case kPDFDict:
    case kPDFArray:
    case kPDFStream:
      return PointerValue<PDFComplexObject>();
    default:
      return nullptr;
  }
}

PDFStream* PDFObj::GetStreamObject() const {
  return GetType() == kPDFStream ? PointerValue<PDFStream>() : nullptr;
}

PDFStream* PDFObj::CheckedStream() const {
  PDFStream* stream = GetStreamObject();
  if (!stream) PDF_THROW(15, "pdfErrBadParm");
  return stream;
}

// Strings

ZtString PDFObj::GetText() const {
  return ResolvedOf(kPDFString).PointerValue<PDFString>()->GetText();
}

// Cuts the text to size - 1 bytes so the closing NUL fits: "abcdefg" with size 5 gives "abcd". NUL
// bytes inside the text are copied too, so a C string reader may see less.
char* PDFObj::GetText(char* buffer, int size) const {
  const ZtString& text = ResolvedOf(kPDFString).PointerValue<PDFString>()->GetText();
  if (!buffer || size < 1) PDF_THROW(15, "pdfErrBadParm");
  long n = text.length();
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, text.c_str(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return buffer;
}

void PDFObj::SetText(const ZtString& text) const {
  ResolvedOf(kPDFString).PointerValue<PDFString>()->SetText(text);
}

void PDFObj::SetText(const char* text) const {
  ResolvedOf(kPDFString).PointerValue<PDFString>()->SetText(ZtString(text));
  // A string has no container link to climb, so this reaches a document only when the handle is a
  // reference to the string.
  SetModified(true);
}

void PDFObj::SetHexFlag(bool hex) const {
  ResolvedOf(kPDFString).PointerValue<PDFString>()->SetHex(hex);
}

bool PDFObj::GetHexFlag() const {
  return ResolvedOf(kPDFString).PointerValue<PDFString>()->GetHex();
}

// A string handle without an object has length 0 here, where the other text methods raise error
// 15.
int PDFObj::StringGetLength() const {
  const PDFObj v = Resolved();
  if (v.GetType() != kPDFString) v.ThrowTypeCheck(kPDFString);
  const auto* string = v.PointerValue<PDFString>();
  return string ? static_cast<int>(string->GetText().length()) : 0;
}

// Arrays

int PDFObj::ArrayGetLength() const {
  return ResolvedOf(kPDFArray).PointerValue<PDFArray>()->GetLength();
}

PDFObj PDFObj::ArrayGet(int i) const {
  return ResolvedOf(kPDFArray).PointerValue<PDFArray>()->Get(i);
}

void PDFObj::ArrayPut(int i, PDFObj v, bool destroyOld) const {
  auto* array = ResolvedOf(kPDFArray).PointerValue<PDFArray>();
  PDFObj old = array->Get(i);
  // Storing the value already in place must end here: a dictionary or array would be refused below
  // for having a container, and destroyOld would free the very object being stored.
  if (old == v) return;
  // Both checks come before any change, so a refused value leaves the array and its old element
  // untouched.
  v.CheckContainer();
  CheckNotInside(v);
  // If the old element is a reference, both branches do nothing: Destroy and SetContainer act on
  // direct values only, so the indirect object survives.
  if (destroyOld) {
    old.Destroy(true);
  } else {
    old.SetContainer(Null);
  }
  array->Put(i, v);
  // The link keeps this handle as it was given. If it is a reference, a later change inside v
  // climbs to it and reaches the document.
  v.SetContainer(*this);
  SetModified(true);
}

void PDFObj::ArrayAppend(PDFObj v) const {
  auto* array = ResolvedOf(kPDFArray).PointerValue<PDFArray>();
  v.CheckContainer();
  CheckNotInside(v);
  array->Append(v);
  v.SetContainer(*this);
  SetModified(true);
}

void PDFObj::ArrayInsert(int i, PDFObj v) const {
  auto* array = ResolvedOf(kPDFArray).PointerValue<PDFArray>();
  v.CheckContainer();
  CheckNotInside(v);
  array->Insert(i, v);
  v.SetContainer(*this);
  SetModified(true);
}

void PDFObj::ArrayRemove(int i, bool destroy) const {
  auto* array = ResolvedOf(kPDFArray).PointerValue<PDFArray>();
  if (i >= 0 && i < array->GetLength()) {
    PDFObj old = array->Get(i);
    if (destroy) {
      old.Destroy(true);
    } else {
      old.SetContainer(Null);
    }
    // Has to follow directly after Destroy, which empties only the local copy: until this call the
    // array's slot still points to the freed object.
    array->Remove(i);
  }
  SetModified(true);
}

// Gives the first match, or -1. Equal resolves both sides, so an element that refers to an equal
// value is found too: looking for 5 in [3 5 5] gives 1.
int PDFObj::ArrayFind(PDFObj v) const {
  const auto* array = ResolvedOf(kPDFArray).PointerValue<PDFArray>();
  for (int i = 0; i < array->GetLength(); ++i) {
    if (v.Equal(array->Get(i))) return i;
  }
  return -1;
}

// Dictionaries

int PDFObj::DictGetLength() const {
  return ResolvedDict().PointerValue<PDFDict>()->GetLength();
}

PDFObj PDFObj::DictGet(char* key) const {
  return ResolvedDict().PointerValue<PDFDict>()->Get(key);
}

bool PDFObj::DictKnown(char* key) const {
  return ResolvedDict().PointerValue<PDFDict>()->Known(key);
}

char* PDFObj::DictGetKey(int i) const {
  return ResolvedDict().PointerValue<PDFDict>()->GetKey(i);
}

PDFObj PDFObj::DictGetValue(int i) const {
  return ResolvedDict().PointerValue<PDFDict>()->GetValue(i);
}

void PDFObj::DictPut(char* key, PDFObj v, bool destroyOld) const {
  auto* dict = ResolvedDict().PointerValue<PDFDict>();
  PDFObj old = dict->Get(key);
  if (old == v) return;
  v.CheckContainer();
  CheckNotInside(v);
  if (old.Resolved().GetType() != kPDFNull) {
    // Equal is also true when both handles point to one object; freeing the old value would then
    // leave v dangling. A reference is neither destroyed nor unlinked, since its target belongs to
    // the document.
    if (destroyOld && !old.IsReference() && !old.Equal(v)) {
      old.Destroy(true);
    } else if (!old.IsReference()) {
      old.SetContainer(Null);
    }
  }
  dict->Put(key, v);
  v.SetContainer(*this);
  SetModified(true);
}

void PDFObj::DictRemove(char* key, bool destroy) const {
  auto* dict = ResolvedDict().PointerValue<PDFDict>();
  if (dict->Known(key)) {
    PDFObj old = dict->Get(key);
    if (destroy) {
      old.Destroy(true);
    } else {
      old.SetContainer(Null);
    }
    dict->Remove(key);
  }
  SetModified(true);
}

void PDFObj::DictRemoveIndexed(int i, bool destroy) const {
  DictRemove(DictGetKey(i), destroy);
}

char* PDFObj::DictFind(PDFObj v) const {
  return ResolvedDict().PointerValue<PDFDict>()->FindValue(v);
}

void PDFObj::DictSetKey(int i, char* key) const {
  ResolvedDict().PointerValue<PDFDict>()->SetKey(i, key);
}

// The fallback covers only a value that resolves to null. A value of the wrong type, such as a
// name, raises error 2, and a real is rounded as in GetInt. The other getters with a fallback
// follow the same pattern.
int PDFObj::DictGetInt(char* key, int fallback) const {
  const PDFObj v = DictGet(key);
  return v.Resolved().GetType() == kPDFNull ? fallback : v.GetInt();
}

// A stored value passes through single precision, so 0.1 comes back as about 0.100000001, while
// the fallback keeps full double precision.
double PDFObj::DictGetFloat(char* key, double fallback) const {
  const PDFObj v = DictGet(key);
  return v.Resolved().GetType() == kPDFNull ? fallback : static_cast<double>(v.GetFloat());
}

bool PDFObj::DictGetBoolean(char* key, bool fallback) const {
  const PDFObj v = DictGet(key);
  return v.Resolved().GetType() == kPDFNull ? fallback : v.GetBool();
}

char* PDFObj::DictGetName(char* key, char* fallback) const {
  const PDFObj v = DictGet(key);
  return v.Resolved().GetType() == kPDFNull ? fallback : v.GetName();
}

// Containers and modification

PDFObj PDFObj::GetContainer() const {
  const int type = GetType();
  if ((type != kPDFDict && type != kPDFArray) || !GetComplex()) return Null;
  return GetComplex()->GetContainer();
}

// Values other than dictionaries and arrays are silently skipped, so callers can pass whatever
// they store without testing its type.
void PDFObj::SetContainer(PDFObj container) const {
  const int type = GetType();
  if ((type == kPDFDict || type == kPDFArray) && GetComplex()) GetComplex()->SetContainer(container);
}

// A direct dictionary or array may sit in one container only. With two, a deep Destroy of both
// would free it twice, and changes would be reported through just one of them. Values without a
// container link pass.
void PDFObj::CheckContainer() const {
  if (!(GetContainer() == Null)) PDF_THROW(9, "pdfErrInvalidObj");
}

// Catches what CheckContainer cannot: if A holds B, A itself may have no container, yet putting A
// into B would close a loop. The climb starts at B, finds A as its container and raises error 9.
void PDFObj::CheckNotInside(PDFObj v) const {
  const int type = v.GetType();
  PDFComplexObject* stored = v.GetComplex();
  if ((type != kPDFDict && type != kPDFArray) || !stored) return;
  // Up the chain of containers from here: meeting v would make v hold itself,
  // and every later walk up or down the values would never end.
  PDFObj at = *this;
  for (;;) {
    const PDFObj value = at.IsReference() ? at.Resolve() : at;
    if (value.GetComplex() == stored) PDF_THROW(9, "pdfErrInvalidObj");
    // A reference stands for an indirect object, the top of its tree, so its value has just been
    // compared and there is nothing further to climb.
    if (at.IsReference()) return;
    const int valueType = value.GetType();
    if ((valueType != kPDFDict && valueType != kPDFArray) || !value.GetComplex()) return;
    const PDFObj container = value.GetComplex()->GetContainer();
    if (container == Null) return;
    at = container;
  }
}

// Sets the links that the put methods would have set, for a value whose children were stored
// without them. Call it on the reference, so that the children lead to the document. Only the
// first level is linked.
void PDFObj::FixContainer() const {
  // One step only: when an indirect object's value is itself a reference,
  // what lies behind it belongs to that other object.
  PDFObj v = Resolve();
  // The children of a stream's dictionary are linked to this handle, not to that dictionary, so
  // the climb skips it.
  if (v.GetType() == kPDFStream) v = v.CheckedStream()->GetDict().Resolved();
  if (v.GetType() == kPDFDict && v.GetComplex()) {
    auto* dict = v.PointerValue<PDFDict>();
    for (int i = 0; i < dict->GetLength(); ++i) dict->GetValue(i).SetContainer(*this);
  } else if (v.GetType() == kPDFArray && v.GetComplex()) {
    auto* array = v.PointerValue<PDFArray>();
    for (int i = 0; i < array->GetLength(); ++i) array->Get(i).SetContainer(*this);
  }
}

// For an array in a dictionary that is the value of object 12, the climb goes from array to
// dictionary to the reference, and the document is told about 12. A value not yet attached to
// anything ends the climb without telling anyone.
void PDFObj::SetModified(bool modified) const {
  // Walks up the chain of containers; a reference ends it at its document.
  PDFObj at = *this;
  for (;;) {
    const int type = at.GetType();
    if (type == kPDFRef) {
      if (at.mDocument) at.mDocument->SetObjectModified(at.IntValue(), modified);
      return;
    }
    if (type != kPDFDict && type != kPDFArray && type != kPDFStream) return;
    if (!at.GetComplex()) return;
    const PDFObj container = at.GetComplex()->GetContainer();
    if (container == Null) return;
    at = container;
  }
}

// Whole values

PDFObj PDFObj::Copy(bool deep, bool keepDirect) const {
  switch (GetType()) {
    case kPDFString:
    case kPDFDict:
    case kPDFArray:
    case kPDFStream:
      // Copying an object is the document's work, so the handle must carry one. Numbers, names and
      // the like need none, and a reference is returned as it is, without copying its target.
      if (!mDocument) PDF_THROW(15, "pdfErrBadParm");
      return mDocument->CopyObject(*this, deep, keepDirect, false);
    default:
      return *this;
  }
}

// Acts on the handle without resolving it, so references met in a deep run leave their targets
// alive. With deep false, the children of a dictionary or array are not freed and remain the
// caller's concern.
void PDFObj::Destroy(bool deep) {
  PDFComplexObject* object = GetComplex();
  if (!object) return;
  switch (GetType()) {
    case kPDFString:
      delete static_cast<PDFString*>(object);
      break;
    case kPDFDict: {
      auto* dict = static_cast<PDFDict*>(object);
      if (deep) {
        for (int i = 0; i < dict->GetLength(); ++i) {
          PDFObj value = dict->GetValue(i);
          value.Destroy(true);
        }
      }
      delete dict;
      break;
    }
    case kPDFArray: {
      auto* array = static_cast<PDFArray*>(object);
      if (deep) {
        for (int i = 0; i < array->GetLength(); ++i) {
          PDFObj element = array->Get(i);
          element.Destroy(true);
        }
      }
      delete array;
      break;
    }
    case kPDFStream:
      delete static_cast<PDFStream*>(object);
      break;
    default:
      break;
  }
  // Empties this handle only; other copies still hold the freed pointer and must not be used.
  mValue = 0;
}

// Types must match first, so the integer 1 and the real 1.0 differ. Strings compare by text, but
// two separate dictionaries or arrays with the same contents are not equal, as only their pointers
// are compared.
bool PDFObj::Equal(PDFObj other) const {
  const PDFObj a = Resolved();
  const PDFObj b = other.Resolved();
  if (a.GetType() != b.GetType()) return false;
  if (a.mValue == b.mValue) return true;
  if (a.GetType() == kPDFString && a.GetComplex() && b.GetComplex()) {
    return a.PointerValue<PDFString>()->GetText() == b.PointerValue<PDFString>()->GetText();
  }
  return false;
}

ZtString PDFObj::DisplayText() const {
  const PDFObj v = Resolved();
  ZtString text;
  switch (v.GetType()) {
    case kPDFNull:
      return "null";
    case kPDFInt:
      return text.printf("%ld", static_cast<long>(v.IntValue()));
    case kPDFReal:
      return text.printf("%f", static_cast<double>(v.FloatValue())).stripTrailingZeros();
    case kPDFBool:
      return v.mValue ? "true" : "false";
    case kPDFName:
      return PDFName2String(v.PointerValue<char>());
    case kPDFString: {
      const auto* string = v.PointerValue<PDFString>();
      if (!string) return text;
      const ZtString& bytes = string->GetText();
      for (long i = 0; i < bytes.length(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Only the first line is shown: "ab", a line feed and "cd" give "ab...".
        if (byte == '\r' || byte == '\n') return text += "...";
        if (i == kMaxDisplayBytes) return text += "...";
        text += (byte >= 32 && byte <= 127) ? static_cast<char>(byte) : '.';
      }
      return text;
    }
    case kPDFDict:
      return text.printf("Dict [%d]", v.DictGetLength());
    case kPDFArray:
      return text.printf("Array [%d]", v.ArrayGetLength());
    case kPDFStream:
      // Counts the entries of the stream's dictionary, not its data bytes.
      return text.printf("Stream [%d]", v.DictGetLength());
    default:
      return "Error: Unknown object type";
  }
}

// Maps the expected type to its PDF error code, with 9 for types that have none of their own.
// Asking for a dictionary and finding a name gives code 4 and "expected dict, not name".
void PDFObj::ThrowTypeCheck(int expected) const {
  int code = 9;
  switch (static_cast<unsigned>(expected)) {
    case kPDFBool:
      code = 1;
      break;
    case kPDFInt:
    case kPDFReal:
      code = 2;
      break;
    case kPDFName:
      code = 3;
      break;
    case kPDFDict:
      code = 4;
      break;
    case kPDFArray:
      code = 5;
      break;
    case kPDFStream:
      code = 6;
      break;
    case kPDFNull:
      code = 7;
      break;
    case kPDFString:
      code = 8;
      break;
    default:
      break;
  }
  ZtString text;
  text.printf("expected %s, not %s", TypeName(expected), TypeName(Resolved().GetType()));
  ThrowPDF(code, text, nullptr, 0);
}
