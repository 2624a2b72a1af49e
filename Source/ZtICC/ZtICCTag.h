#ifndef ZTICC_ZTICCTAG_H
#define ZTICC_ZTICCTAG_H

#include "ZtCore/ZtByteOrder.h"
#include "ZtCore/ZtObject.h"
#include "ZtICC/ZtICCTypes.h"

class ZtStream;
class ZtString;
class ZtXStream;
class ZtICCTag;

// Makes a tag of a registered class for a type and a tag signature.
typedef ZtICCTag* (*ZtICCTagCreateFunc)(icTagTypeSignature type, icTagSignature signature);

// One tag of an ICC profile: the tag-table entry (signature, offset, size)
// and the element it points to, held as its type signature and the bytes
// after the element's 8-byte header. The classes of the tag types the system
// understands derive from it, add no fields and interpret the same bytes; a
// tag of any other type stays a plain ZtICCTag and passes through reading and
// writing byte for byte.
//
// Data read from a file is held big-endian; the subclasses' setters build it
// in host order. GetData converts it in place when the other order is asked
// for, and the conversion stays.
class ZtICCTag : public ZtObject {
  ZT_DECLARE_CAST(ZtICCTag, ZtObject)

 public:
  // Offset 0, size 8, type 'bina', no data, big-endian.
  explicit ZtICCTag(icTagSignature signature);
  ZtICCTag(const ZtICCTag&) = delete;
  ZtICCTag& operator=(const ZtICCTag&) = delete;
  ~ZtICCTag() override;

  // A new tag of the same class, type and signature holding a copy of the
  // data in the same order; the caller owns its reference.
  virtual ZtICCTag* Duplicate();

  virtual icTagSignature GetSignature() const { return mSignature; }
  virtual unsigned long GetOffset() const { return mOffset; }
  virtual icTagTypeSignature GetType() const { return mType; }
  // The bytes the element takes in a file: its size padded to a multiple of 4.
  virtual unsigned long GetSize() const { return mSize + mPadding; }
  // The data in the asked order (converted in place when needed) and its
  // length; null when there is none.
  virtual void* GetData(unsigned long& length, eEndian order);
  virtual eEndian GetDataOrder() const { return mDataOrder; }
  virtual void SetSignature(icTagSignature signature) { mSignature = signature; }
  virtual void SetOffset(unsigned long offset) { mOffset = offset; }
  virtual void SetType(icTagTypeSignature type) { mType = type; }
  // A copy of length bytes in the given order; the size becomes length + 8.
  virtual void SetData(const void* bytes, unsigned long length, eEndian order);
  // The unpadded element size as the tag table records it (8 + data length).
  virtual void SetTagSize(unsigned long size);
  // Converts the numbers inside the data to the other byte order. The base
  // class knows no numbers and only toggles the recorded order.
  virtual void SwapData();

  // Reads an element of the recorded size at the stream's position: the type
  // when the size is above 3, the reserved bytes when above 7, then the data.
  // The number of bytes delivered is not checked here (the profile reader
  // bounds and checks the elements it reads).
  virtual void Read(ZtStream& stream, int option);
  // Writes type, 4 zero bytes, the big-endian data and the padding.
  virtual void Write(ZtStream& stream, int option);
  // Writes the 12-byte tag-table entry (unpadded size).
  virtual void WriteReference(ZtStream& stream) const;
  virtual void Dump(ZtXStream& stream);
  virtual void Parse(const ZtString& text);
  virtual ZtString GetInfo();
  // Whether the tag's type is allowed for its signature.
  virtual bool Check();

  // Whether a tag of the signature may hold an element of the type.
  static bool CheckType(icTagTypeSignature type, icTagSignature signature);
  // Whether the ICC defines the tag signature (versions 2 and 4, the
  // withdrawn ones included); any other is a private tag.
  static bool IsICCSignature(icTagSignature signature);
  // A new tag of the class registered for the signature, else for the type,
  // else a raw tag; the caller owns its one reference.
  static ZtICCTag* New(icTagTypeSignature type, icTagSignature signature);
  // Registers the class made for a type signature; a second registration of
  // the same type replaces the first.
  static void RegisterType(icTagTypeSignature type, ZtICCTagCreateFunc create);
  // Registers a class made for a tag signature whatever the element's type
  // (it takes precedence over the type registrations).
  static void RegisterSignature(icTagSignature signature, ZtICCTagCreateFunc create);

  // Byte-swap the 32-bit fields in place; nothing for null.
  static icTag* Swap_icTag(icTag* tag);
  static icXYZNumber* Swap_icXYZNumber(icXYZNumber* xyz);

 protected:
  // The data as it is held, without conversion.
  void* RawData() const { return mData; }
  unsigned long RawLength() const { return mDataLength; }
  // Records the other byte order; for SwapData of the subclasses once the
  // numbers are converted.
  void ToggleDataOrder();

 private:
  void FreeData();

  icTagSignature mSignature;
  unsigned long mOffset = 0;
  unsigned long mSize = 8;
  icTagTypeSignature mType;
  unsigned long mDataLength = 0;
  unsigned long mPadding = 0;
  void* mData = nullptr;
  eEndian mDataOrder = kBigEndian;
};

// Serialises the tag's element as Write does into destination, which holds
// capacity bytes; length becomes the element's size (GetSize). "ZtArgErr",
// with nothing copied, when the element does not fit; "ZtUnexpectedErr" when
// the element written is not GetSize() bytes long.
void CopyTagData(ZtICCTag& tag, char* destination, unsigned long& length, unsigned long capacity);

#endif
