/*
 * Holds an ICC tag as a type signature plus the bytes after its element header, and picks the
 * class that interprets those bytes. New looks in two process-wide registries, first by tag
 * signature and then by type, and falls back to the plain class. To load an element, SetTagSize
 * comes first, since Read takes the number of bytes from the recorded size. The held data carries
 * a byte-order flag, and GetData converts it through the virtual SwapData, which Write uses to get
 * big-endian bytes. CheckType and IsICCSignature answer from fixed tables that registration does
 * not alter.
 */
#include "ZtICC/ZtICCTag.h"

#include <cstring>
#include <utility>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtMemory.h"
#include "ZtCore/ZtString.h"
#include "ZtICC/ZtColorantTableTag.h"
#include "ZtICC/ZtICC4LutTag.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCMultiProcessTag.h"
#include "ZtICC/ZtICCSequenceTag.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtICC/ZtNamedColor2TypeTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtStream.h"

namespace {

constexpr unsigned long kElementHeaderSize = 8;  // type and 4 reserved bytes

struct Registration {
  uint32_t signature;  // type or tag signature
  ZtICCTagCreateFunc create;
};

// Drops the type argument, so a tag made this way starts with whatever type its constructor sets.
// Read or SetType puts the real one in.
template <class Tag>
ZtICCTag* CreateTag(icTagTypeSignature, icTagSignature signature) {
  return new Tag(signature);
}

// The lookup-table tag serves two types and keeps the one it is made for.
ZtICCTag* CreateLutTag(icTagTypeSignature type, icTagSignature signature) {
  return new ZtICCLutTag(type, signature);
}

// 'mAB ' and 'mBA ' share one class, so the type has to reach the constructor to tell them apart.
ZtICCTag* CreateLut4Tag(icTagTypeSignature type, icTagSignature signature) {
  return new ZtICC4LutTag(type, signature);
}

// The classes of the library are listed here rather than registered from
// their own files: in the static core library an object file that nothing
// refers to is left out of a program, and its tags would silently stay raw.
std::vector<Registration>& TypeRegistry() {
  // Built on the first call, so a RegisterType made during another file's static initialisation
  // already finds the built-in entries and can replace them.
  static std::vector<Registration> registry = {
      {ZtICCSig("text"), CreateTag<ZtICCTextTag>},
      {ZtICCSig("desc"), CreateTag<ZtICCDescriptionTag>},
      {ZtICCSig("mluc"), CreateTag<ZtICCMLUCTag>},
      {ZtICCSig("XYZ "), CreateTag<ZtICCXYZTag>},
      {ZtICCSig("data"), CreateTag<ZtDataTag>},
      {ZtICCSig("curv"), CreateTag<ZtICCCurveTag>},
      {ZtICCSig("para"), CreateTag<ZtICCParametricCurveTag>},
      {ZtICCSig("vcgt"), CreateTag<ZtICCGammaTag>},
      {ZtICCSig("mft1"), CreateLutTag},
      {ZtICCSig("mft2"), CreateLutTag},
      {ZtICCSig("mAB "), CreateLut4Tag},
      {ZtICCSig("mBA "), CreateLut4Tag},
      {ZtICCSig("mpet"), CreateTag<ZtICCMultiProcessTag>},
      {ZtICCSig("clrt"), CreateTag<ZtColorantTableTag>},
      {ZtICCSig("ncl2"), CreateTag<ZtNamedColor2TypeTag>},
      // A 'pseq' read from a file stays a plain tag: ours only writes the
      // empty sequence.
      {ZtICCSig("psid"), CreateTag<ZtICCSequenceIdentifierTag>},
  };
  return registry;
}

// Signature rules come before the type rules: 'chad' is an adaptation
// matrix whatever type its element claims.
std::vector<Registration>& SignatureRegistry() {
  static std::vector<Registration> registry = {
      {ZtICCSig("chad"), CreateTag<ZtChromaticAdaptationTag>},
  };
  return registry;
}

// Overwrites an existing entry in place, which keeps one entry per signature. Lookup stops at its
// first match and relies on that.
void Register(std::vector<Registration>& registry, uint32_t signature, ZtICCTagCreateFunc create) {
  for (Registration& entry : registry) {
    if (entry.signature == signature) {
      entry.create = create;
      return;
    }
  }
  registry.push_back({signature, create});
}

ZtICCTagCreateFunc Lookup(const std::vector<Registration>& registry, uint32_t signature) {
  for (const Registration& entry : registry) {
    if (entry.signature == signature) return entry.create;
  }
  return nullptr;
}

// The types a tag signature allows; signatures not listed allow any type but 0.
struct AllowedTypes {
  // Each signature belongs in one row only: CheckType decides on the first row that contains it
  // and ignores later ones.
  std::vector<uint32_t> signatures;
  std::vector<uint32_t> types;
};

const std::vector<AllowedTypes>& AllowedTypeTable() {
  static const std::vector<AllowedTypes> table = {
      {{ZtICCSig("A2B0"), ZtICCSig("A2B1"), ZtICCSig("A2B2"), ZtICCSig("B2A0"), ZtICCSig("B2A1"),
        ZtICCSig("B2A2")},
       {ZtICCSig("mft1"), ZtICCSig("mft2"), ZtICCSig("mAB "), ZtICCSig("mBA ")}},
      {{ZtICCSig("D2B0"), ZtICCSig("D2B1"), ZtICCSig("D2B2"), ZtICCSig("D2B3"), ZtICCSig("B2D0"),
        ZtICCSig("B2D1"), ZtICCSig("B2D2"), ZtICCSig("B2D3")},
       {ZtICCSig("mpet")}},
      {{ZtICCSig("gamt"), ZtICCSig("pre0"), ZtICCSig("pre1"), ZtICCSig("pre2")},
       {ZtICCSig("mft1"), ZtICCSig("mft2"), ZtICCSig("mBA ")}},
      {{ZtICCSig("rTRC"), ZtICCSig("gTRC"), ZtICCSig("bTRC"), ZtICCSig("kTRC")},
       {ZtICCSig("curv"), ZtICCSig("para")}},
      {{ZtICCSig("rXYZ"), ZtICCSig("gXYZ"), ZtICCSig("bXYZ"), ZtICCSig("wtpt"), ZtICCSig("bkpt"),
        ZtICCSig("lumi")},
       {ZtICCSig("XYZ ")}},
      {{ZtICCSig("bfd ")}, {ZtICCSig("bfd ")}},
      {{ZtICCSig("calt")}, {ZtICCSig("dtim")}},
      {{ZtICCSig("chad")}, {ZtICCSig("sf32")}},
      {{ZtICCSig("clot"), ZtICCSig("clrt")}, {ZtICCSig("clrt")}},
      {{ZtICCSig("clro")}, {ZtICCSig("clro")}},
      {{ZtICCSig("cprt")}, {ZtICCSig("text"), ZtICCSig("mluc")}},
      {{ZtICCSig("crdi")}, {ZtICCSig("crdi")}},
      {{ZtICCSig("desc"), ZtICCSig("dmdd"), ZtICCSig("dmnd"), ZtICCSig("vued")},
       {ZtICCSig("desc"), ZtICCSig("mluc")}},
      {{ZtICCSig("scrd")}, {ZtICCSig("desc")}},
      {{ZtICCSig("meas")}, {ZtICCSig("meas")}},
      {{ZtICCSig("ncl2")}, {ZtICCSig("ncl2")}},
      {{ZtICCSig("ps2i"), ZtICCSig("ps2s"), ZtICCSig("psd0"), ZtICCSig("psd1"), ZtICCSig("psd2"),
        ZtICCSig("psd3")},
       {ZtICCSig("data")}},
      {{ZtICCSig("pseq")}, {ZtICCSig("pseq")}},
      {{ZtICCSig("scrn")}, {ZtICCSig("scrn")}},
      {{ZtICCSig("targ")}, {ZtICCSig("text")}},
      {{ZtICCSig("tech")}, {ZtICCSig("sig ")}},
      {{ZtICCSig("view")}, {ZtICCSig("view")}},
  };
  return table;
}

// The tag signatures of ICC.1, versions 2 and 4 (those withdrawn from
// version 4 included).
const std::vector<uint32_t>& ICCSignatures() {
  // Separate from the type rules above: 'chrm' is listed here but has no row there, so it counts
  // as an ICC tag while CheckType accepts any nonzero type for it.
  static const std::vector<uint32_t> signatures = {
      ZtICCSig("A2B0"), ZtICCSig("A2B1"), ZtICCSig("A2B2"), ZtICCSig("B2A0"), ZtICCSig("B2A1"),
      ZtICCSig("B2A2"), ZtICCSig("B2D0"), ZtICCSig("B2D1"), ZtICCSig("B2D2"), ZtICCSig("B2D3"),
      ZtICCSig("D2B0"), ZtICCSig("D2B1"), ZtICCSig("D2B2"), ZtICCSig("D2B3"), ZtICCSig("rXYZ"),
      ZtICCSig("gXYZ"), ZtICCSig("bXYZ"), ZtICCSig("rTRC"), ZtICCSig("gTRC"), ZtICCSig("bTRC"),
      ZtICCSig("kTRC"), ZtICCSig("bfd "), ZtICCSig("bkpt"), ZtICCSig("calt"), ZtICCSig("targ"),
      ZtICCSig("chad"), ZtICCSig("chrm"), ZtICCSig("cicp"), ZtICCSig("ciis"), ZtICCSig("clro"),
      ZtICCSig("clrt"), ZtICCSig("clot"), ZtICCSig("cprt"), ZtICCSig("crdi"), ZtICCSig("desc"),
      ZtICCSig("devs"), ZtICCSig("dmnd"), ZtICCSig("dmdd"), ZtICCSig("gamt"), ZtICCSig("lumi"),
      ZtICCSig("meas"), ZtICCSig("meta"), ZtICCSig("ncol"), ZtICCSig("ncl2"), ZtICCSig("resp"),
      ZtICCSig("rig0"), ZtICCSig("rig2"), ZtICCSig("pre0"), ZtICCSig("pre1"), ZtICCSig("pre2"),
      ZtICCSig("pseq"), ZtICCSig("psid"), ZtICCSig("ps2s"), ZtICCSig("ps2i"), ZtICCSig("psd0"),
      ZtICCSig("psd1"), ZtICCSig("psd2"), ZtICCSig("psd3"), ZtICCSig("scrd"), ZtICCSig("scrn"),
      ZtICCSig("tech"), ZtICCSig("vued"), ZtICCSig("view"), ZtICCSig("wtpt"),
  };
  return signatures;
}

bool Contains(const std::vector<uint32_t>& values, uint32_t value) {
  for (uint32_t v : values) {
    if (v == value) return true;
  }
  return false;
}

void WriteBigEndian32(ZtStream& stream, uint32_t value) {
  // Shifting gives the same bytes on every host: 0x6D667432 goes out as 6D 66 74 32, the letters
  // 'mft2'.
  unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                            static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  stream.Write(bytes, 4, nullptr);
}

}  // namespace

ZtICCTag::ZtICCTag(icTagSignature signature) : mSignature(signature), mType(ZtICCSig("bina")) {}

ZtICCTag::~ZtICCTag() {
  FreeData();
}

// Leaves the recorded size, padding and byte order alone. Read depends on this, as it frees the
// old data before it works out the new length from mSize.
void ZtICCTag::FreeData() {
  ZtFree(mData);
  mData = nullptr;
  mDataLength = 0;
}

ZtICCTag* ZtICCTag::Duplicate() {
  // The bytes are copied as they are held, without conversion. SetType is needed because New may
  // return a tag with its constructor's type, 'bina' for a plain one. The offset is not carried
  // over.
  ZtICCTag* copy = New(GetType(), GetSignature());
  copy->SetData(mData, mDataLength, mDataOrder);
  copy->SetType(GetType());
  return copy;
}

void* ZtICCTag::GetData(unsigned long& length, eEndian order) {
  // The conversion happens inside the tag's own block, so a pointer from an earlier call sees its
  // bytes change when the other order is asked for. The block stays the tag's and is freed by the
  // next SetData or Read.
  if (order != mDataOrder) SwapData();
  length = mDataLength;
  return mData;
}

void ZtICCTag::SetData(const void* bytes, unsigned long length, eEndian order) {
  // Cloned before the old block is freed, so bytes may point into this tag's own data. Null bytes
  // or a zero length leave the tag without data and with size 8.
  void* block = length > 0 && bytes ? ZtClone(bytes, length) : nullptr;
  FreeData();
  mData = block;
  mDataLength = block ? length : 0;
  mDataOrder = order;
  SetTagSize(mDataLength + kElementHeaderSize);
}

void ZtICCTag::SetTagSize(unsigned long size) {
  mSize = size;
  // The outer remainder turns 4 into 0 for sizes already aligned. Size 29 gives 4 - 1 = 3, and
  // size 32 gives 4 - 0 = 4, which becomes 0.
  mPadding = (4 - size % 4) % 4;
}

void ZtICCTag::SwapData() {
  ToggleDataOrder();
}

// Touches only the flag. An override of SwapData calls it after converting its numbers, because
// GetData goes by the flag alone.
void ZtICCTag::ToggleDataOrder() {
  mDataOrder = mDataOrder == kBigEndian ? kLittleEndian : kBigEndian;
}

void ZtICCTag::Read(ZtStream& stream, int /*option*/) {
  FreeData();
  // The comparison keeps the unsigned subtraction from wrapping for sizes below 8.
  const unsigned long length = mSize > kElementHeaderSize ? mSize - kElementHeaderSize : 0;
  mData = ZtAlloc(length);
  mDataLength = length;
  mDataOrder = kBigEndian;
  if (mSize > 3) {
    unsigned char type[4] = {0, 0, 0, 0};
    stream.Read(type, 4, nullptr);
    // Each byte is widened to unsigned 32 bits first; as a promoted int, a byte of 0x80 or more
    // shifted by 24 would not fit.
    mType = (static_cast<uint32_t>(type[0]) << 24) | (static_cast<uint32_t>(type[1]) << 16) |
            (static_cast<uint32_t>(type[2]) << 8) | type[3];
  }
  if (mSize > 7) {
    unsigned char reserved[4];
    // Read only to bring the stream to the data; the values are dropped, and Write puts zeros in
    // their place.
    stream.Read(reserved, 4, nullptr);
  }
  if (length > 0) stream.Read(mData, length, nullptr);
}

// Not free of side effects: asking for big-endian data converts a tag held in little-endian order,
// and it stays converted afterwards.
void ZtICCTag::Write(ZtStream& stream, int /*option*/) {
  WriteBigEndian32(stream, mType);
  WriteBigEndian32(stream, 0);
  unsigned long length = 0;
  const void* data = GetData(length, kBigEndian);
  if (data && length > 0) stream.Write(data, length, nullptr);
  static const unsigned char kZeros[4] = {0, 0, 0, 0};
  if (mPadding > 0) stream.Write(kZeros, mPadding, nullptr);
}

// The offset is the one last given to SetOffset. Write does not update it, so the caller has to
// set it before writing the tag table.
void ZtICCTag::WriteReference(ZtStream& stream) const {
  WriteBigEndian32(stream, mSignature);
  WriteBigEndian32(stream, static_cast<uint32_t>(mOffset));
  WriteBigEndian32(stream, static_cast<uint32_t>(mSize));
}

void ZtICCTag::Dump(ZtXStream& /*stream*/) {}

void ZtICCTag::Parse(const ZtString& /*text*/) {}

ZtString ZtICCTag::GetInfo() {
  return ZtString();
}

bool ZtICCTag::Check() {
  return CheckType(mType, mSignature);
}

// For example, 'rTRC' accepts 'curv' or 'para' and refuses 'XYZ ', while an unlisted signature
// passes with any nonzero type. A zero signature is refused before the table is searched.
bool ZtICCTag::CheckType(icTagTypeSignature type, icTagSignature signature) {
  if (signature == 0) return false;
  for (const AllowedTypes& entry : AllowedTypeTable()) {
    if (Contains(entry.signatures, signature)) return Contains(entry.types, type);
  }
  return type != 0;
}

bool ZtICCTag::IsICCSignature(icTagSignature signature) {
  return Contains(ICCSignatures(), signature);
}

// For example, 'cprt' with type 'mluc' gives a ZtICCMLUCTag, while 'chad' gives the adaptation
// class even when the type has an entry of its own.
ZtICCTag* ZtICCTag::New(icTagTypeSignature type, icTagSignature signature) {
  ZtICCTagCreateFunc create = Lookup(SignatureRegistry(), signature);
  if (!create) create = Lookup(TypeRegistry(), type);
  if (create) {
    // A create function may return null to decline, and the caller then gets a plain tag.
    if (ZtICCTag* tag = create(type, signature)) return tag;
  }
  // The requested type is not stored here; the tag says 'bina' until Read or SetType changes it.
  return new ZtICCTag(signature);
}

// Affects tags that New makes from then on; existing tags keep their class.
void ZtICCTag::RegisterType(icTagTypeSignature type, ZtICCTagCreateFunc create) {
  Register(TypeRegistry(), type, create);
}

void ZtICCTag::RegisterSignature(icTagSignature signature, ZtICCTagCreateFunc create) {
  Register(SignatureRegistry(), signature, create);
}

// Swaps unconditionally, so a second call restores the original. The caller must know which order
// the fields are in.
icTag* ZtICCTag::Swap_icTag(icTag* tag) {
  if (tag) {
    tag->sig = SwapLong(tag->sig);
    tag->offset = SwapLong(tag->offset);
    tag->size = SwapLong(tag->size);
  }
  return tag;
}

icXYZNumber* ZtICCTag::Swap_icXYZNumber(icXYZNumber* xyz) {
  if (xyz) {
    xyz->X = SwapInt32(xyz->X);
    xyz->Y = SwapInt32(xyz->Y);
    xyz->Z = SwapInt32(xyz->Z);
  }
  return xyz;
}

void CopyTagData(ZtICCTag& tag, char* destination, unsigned long& length, unsigned long capacity) {
  // Set before the capacity check, so a caller whose buffer is too small still learns the size it
  // needs.
  length = tag.GetSize();
  if (length > capacity || (length > 0 && !destination)) ZT_THROW(ZtErr::ArgErr);
  ZtBuffer buffer;
  buffer.Open(kZtWriteAccess);
  tag.Write(buffer, 0);
  // Size and data can disagree: with 4 data bytes, SetTagSize(20) makes GetSize return 20 while
  // Write produces 12. The check stops the copy below from reading past what was written.
  if (static_cast<unsigned long>(buffer.GetPosition()) != length) ZT_THROW(ZtErr::UnexpectedErr);
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  std::memcpy(destination, bytes, length);
}
