#ifndef ZTPDF_PDFOBJ_H
#define ZTPDF_PDFOBJ_H

#include <bit>
#include <cstdint>

class PDFComplexObject;
class PDFDocInterface;
class PDFStream;
class ZtStream;
class ZtString;

// The type codes of PDF values (the low five bits of the type word).
enum PDFObjType : int {
  kPDFNull = 0,
  kPDFInt = 1,
  kPDFReal = 2,
  kPDFBool = 3,
  kPDFName = 4,
  kPDFString = 5,
  kPDFDict = 6,
  kPDFArray = 7,
  kPDFStream = 8,
  kPDFRef = 15,
};

// How a stream's data are opened: in encoded form (only when the data are
// held encoded), as held, or with every filter decoded.
enum PDFStreamOpenMode : int {
  PDFStreamOpenEncoded = 0,
  PDFStreamOpenAsHeld = 1,
  PDFStreamOpenDecoded = 2,
};

// Raises a PDF error: ZtError 62 whose name is text, or "PDF error <code>"
// when text is empty ("A password is required for this PDF file." for 22).
// file and line name the raising place (none when file is null); a byte
// offset of 0 or more becomes the detail text ("byte 12"), so that readers
// can say where they stopped. The PDF code is not kept in the error.
[[noreturn]] void ThrowPDF(int code, const ZtString& text, const char* file, int line, long offset = -1);

#define PDF_THROW(code, text) ::ThrowPDF((code), (text), __FILE__, __LINE__)

// A PDF value: a small handle passed by value. Scalars live in the handle;
// strings, dictionaries, arrays and streams are heap objects the handle points
// to; a reference holds an object number and generation and the document
// that resolves it. A handle owns nothing: copies share the heap object, which
// belongs to the one dictionary entry, array slot, stream or object-table slot
// that holds it and is freed only by Destroy (or by its document).
//
// Reading operations resolve references first. Storing operations change the
// resolved dictionary or array but record the handle they were given (usually
// the reference of the indirect object) as the container of what they store,
// so that modification marks climb to the indirect object.
class PDFObj {
 public:
  constexpr PDFObj() = default;

  // The null value: every field zero, equal to a default-made handle.
  static const PDFObj Null;

  // Values without a document. NewName fails with 15 for a null name;
  // NewString takes strlen(bytes) bytes when length is -1.
  static PDFObj NewNull();
  static PDFObj NewBoolean(bool value);
  static PDFObj NewInteger(int value);
  static PDFObj NewFloat(float value);
  static PDFObj NewName(char* name, bool solidus);
  static PDFObj NewString(const char* bytes, int length);
  static PDFObj NewDict(int sizeHint);
  static PDFObj NewArray(int capacity);
  // A stream value set up as PDFStream::Init describes.
  static PDFObj NewStream(ZtStream* data, bool adopt, long position, bool encoded, PDFObj dictionary,
                          PDFObj ignored, long lengthHint, bool copy);
  // A reference to object number, generation, resolved by document.
  static PDFObj NewReference(int number, int generation, PDFDocInterface* document);

  // "null", "int", "real", "bool", "name", "string", "dict", "array",
  // "stream", "ref"; "?" for any other code.
  static const char* TypeName(int code);

  // The handle's own type code (a reference is a reference), read as a
  // signed five-bit field.
  int GetType() const {
    const int code = mTypeWord & 0x1f;
    return code >= 16 ? code - 32 : code;
  }
  bool IsReference() const { return GetType() == kPDFRef; }
  // The flag of names written with a leading solidus (clear for keywords).
  bool GetSolidus() const { return (mTypeWord & 0x20) != 0; }
  void SetSolidus(bool solidus);
  // For a real read from text: its number of decimals plus one, else 0.
  int GetRealDecimals() const { return static_cast<int16_t>(mTypeWord) >> 6; }
  void SetRealDecimals(int decimals);
  PDFDocInterface* GetDocument() const { return mDocument; }
  void SetDocument(PDFDocInterface* document) { mDocument = document; }

  // Scalars (references resolved). GetInt rounds a real by adding 0.5 and
  // truncating toward zero; a non-number fails with 2, a non-boolean with 1,
  // a non-name with 3.
  int GetInt() const;
  float GetFloat() const;
  bool GetBool() const;
  char* GetName() const;
  // Object and generation number of a reference; 9 for any other handle.
  int GetObjNum() const;
  int GetGenNum() const;
  void SetObjNum(int number);
  void SetGenNum(int generation);
  bool IsName(char* name) const;
  bool IsInt(int n) const;
  bool IsBoolean(bool b) const;
  // False only for a reference without a document or to an undefined object.
  bool IsDefined() const;
  // The document's object for a reference (one step); other handles as they are.
  PDFObj Resolve() const;
  // The value with references followed to the end.
  PDFObj Resolved() const;
  // The resolved value when its type is type (a stream stands for its
  // dictionary when type is dict); else the type-check error.
  PDFObj GetResolved(int type) const;

  // Strings: the type check for 5; 15 when the heap object is missing.
  ZtString GetText() const;
  char* GetText(char* buffer, int size) const;
  // Replaces the bytes; marks nothing.
  void SetText(const ZtString& text) const;
  // Replaces the bytes and marks the value modified.
  void SetText(const char* text) const;
  void SetHexFlag(bool hex) const;
  bool GetHexFlag() const;
  int StringGetLength() const;

  // Arrays: the type check for 7.
  int ArrayGetLength() const;
  // Null outside 0 to length - 1.
  PDFObj ArrayGet(int i) const;
  void ArrayPut(int i, PDFObj v, bool destroyOld) const;
  void ArrayAppend(PDFObj v) const;
  // Before element i; at or beyond the end it stores at i.
  void ArrayInsert(int i, PDFObj v) const;
  void ArrayRemove(int i, bool destroy) const;
  // The first element v is Equal to, or -1.
  int ArrayFind(PDFObj v) const;

  // Dictionaries (a stream stands for its dictionary): the type check for 6.
  // Keys are interned names compared by pointer; entries keep insertion order.
  int DictGetLength() const;
  PDFObj DictGet(char* key) const;
  bool DictKnown(char* key) const;
  // "ZtIndexError" outside 0 to length - 1.
  char* DictGetKey(int i) const;
  PDFObj DictGetValue(int i) const;
  // Stores v under key; a direct null removes the entry.
  void DictPut(char* key, PDFObj v, bool destroyOld) const;
  void DictRemove(char* key, bool destroy) const;
  void DictRemoveIndexed(int i, bool destroy) const;
  // The key of the first entry whose value v is Equal to, or null.
  char* DictFind(PDFObj v) const;
  // Not available: "ZtUndefProc" after the type check.
  void DictSetKey(int i, char* key) const;
  // fallback when the entry is missing or null, else read as GetInt (and so on).
  int DictGetInt(char* key, int fallback) const;
  double DictGetFloat(char* key, double fallback) const;
  bool DictGetBoolean(char* key, bool fallback) const;
  char* DictGetName(char* key, char* fallback) const;

  // Streams: the type check for 8; 15 when the stream object is missing.
  PDFObj StreamDict() const;
  void StreamSetDict(PDFObj dictionary) const;
  void StreamSetStream(ZtStream* data, bool adopt, bool encoded) const;
  void StreamSetDecryptionParams(PDFObj reference) const;
  // A new readable stream; the caller releases it with Delete.
  ZtStream* StreamOpenStream(PDFStreamOpenMode mode) const;
  void StreamWrite(ZtStream* out, bool encode) const;
  bool CanDecode() const;

  // The container of a dictionary or array handle (else null); not resolved.
  PDFObj GetContainer() const;
  void SetContainer(PDFObj container) const;
  // 9 for a dictionary or array that already sits in a container.
  void CheckContainer() const;
  // Makes this handle the container of the dictionaries and arrays directly
  // inside the resolved value.
  void FixContainer() const;
  // A reference marks its indirect object; a dictionary, array or stream
  // passes the mark to its container; anything else does nothing.
  void SetModified(bool modified) const;

  // A copy in the owning document (PDFDocInterface::CopyObject); 15 for a
  // heap value without a document. Other handles are returned as they are.
  PDFObj Copy(bool deep, bool keepDirect) const;
  // Frees the heap object (with deep, the direct values inside too); the
  // value pointer becomes null. Scalars, names and references: nothing.
  void Destroy(bool deep);
  // Value equality: references followed, same scalar (reals by their bits),
  // same heap object, or strings with the same bytes.
  bool Equal(PDFObj other) const;
  // Identity: the same generation, type word and value.
  bool operator==(const PDFObj& other) const {
    return mGeneration == other.mGeneration && mTypeWord == other.mTypeWord && mValue == other.mValue;
  }
  // A readable one-line text for messages.
  ZtString DisplayText() const;
  // The error for a value that is not of the expected type.
  [[noreturn]] void ThrowTypeCheck(int expected) const;

  // The heap object of a string, dictionary, array or stream handle (null for
  // other handles or after Destroy).
  PDFComplexObject* GetComplex() const;
  PDFStream* GetStreamObject() const;

 private:
  PDFObj(int type, uint64_t value) : mTypeWord(static_cast<uint16_t>(type & 0x1f)), mValue(value) {}
  static PDFObj FromComplex(int type, PDFComplexObject* object);
  static uint64_t FromPointer(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }
  int32_t IntValue() const { return static_cast<int32_t>(static_cast<uint32_t>(mValue)); }
  float FloatValue() const { return std::bit_cast<float>(static_cast<uint32_t>(mValue)); }
  template <class T>
  T* PointerValue() const {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(mValue));
  }
  // The resolved value, checked to be of type (a stream for a dictionary
  // when streamAsDict), else the type-check error.
  PDFObj ResolvedOf(int type) const;
  PDFObj ResolvedDict() const;
  PDFStream* CheckedStream() const;
  // 9 when v is a dictionary or array that this handle lies inside (or is).
  void CheckNotInside(PDFObj v) const;

  uint16_t mGeneration = 0;
  uint16_t mTypeWord = 0;
  uint64_t mValue = 0;
  PDFDocInterface* mDocument = nullptr;
};

inline constexpr PDFObj PDFObj::Null{};

#endif
