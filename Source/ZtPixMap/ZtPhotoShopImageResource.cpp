/*
 * Reads and writes a list of tagged resource blocks, each a signature, an id, a padded name and
 * padded data, with numbers in big-endian order. Read appends blocks until the signature no longer
 * matches, and Write emits the list in the same layout. The typed accessors for resolution, alpha
 * channel names and display settings work on the raw bytes of the block with their id: getters
 * decode them on each call, and setters build the bytes anew or patch them, adding the block when
 * it is absent. Colours pass between vectors and four 16-bit words whose scale depends on the
 * colour space.
 */
#include "ZtPixMap/ZtPhotoShopImageResource.h"

#include <algorithm>
#include <cstring>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtIO/ZtStream.h"
#include "ZtMath/ZtVector.h"

namespace {

const unsigned char kSignature[4] = {'8', 'B', 'I', 'M'};
// Block data arrives in pieces of this size, so memory grows only with the
// bytes the stream really delivers.
const unsigned long kReadChunk = 64 * 1024;
const unsigned long kResolutionSize = 16;
// A colour space word, four colour words and an opacity word make 12 bytes; a kind byte and a pad
// byte complete the 14.
const unsigned long kDisplayInfoSize = 14;
const unsigned long kMaxPascalLength = 255;

unsigned long Get32(const unsigned char* p) {
  // Each byte is widened before the shift, since a promoted int shifted by 24 could run into its
  // sign bit.
  return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
         (static_cast<unsigned long>(p[2]) << 8) | p[3];
}

unsigned short Get16(const unsigned char* p) {
  return static_cast<unsigned short>((p[0] << 8) | p[1]);
}

void Put32(std::vector<unsigned char>& out, unsigned long v) {
  out.push_back(static_cast<unsigned char>(v >> 24));
  out.push_back(static_cast<unsigned char>(v >> 16));
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

void Put16(std::vector<unsigned char>& out, unsigned short v) {
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

void Set32(unsigned char* p, unsigned long v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// A length byte holds at most 255: longer texts are written cut.
long PascalLength(const ZtString& text) {
  return std::min<long>(text.length(), static_cast<long>(kMaxPascalLength));
}

// A 16.16 resolution, truncated toward zero; out of range values saturate
// rather than wrap.
unsigned long ToFixed16(double dpi) {
  const double fixed = dpi * 65536.0;
  // Written as a negated test so that NaN gives 0 too, along with zero and negative values. An
  // ordinary 300 becomes 19660800.
  if (!(fixed > 0)) return 0;
  if (fixed >= 4294967295.0) return 0xFFFFFFFFul;
  return static_cast<unsigned long>(fixed);
}

void SkipByte(ZtStream* stream) {
  // The pad byte's value is ignored, and it is read with strict off, unlike the fields around it.
  ZtPhotoShopImageResource::ReadUChar(stream, false);
}

}  // namespace

ZtPhotoShopImageResource::~ZtPhotoShopImageResource() = default;

// --- Big-endian values -------------------------------------------------------------

unsigned char ZtPhotoShopImageResource::ReadUChar(ZtStream* stream, bool strict) {
  // The leading :: selects the global function; without it this member would call itself. The same
  // holds for the wrappers below.
  return ::ReadUChar(stream, strict);
}

unsigned short ZtPhotoShopImageResource::ReadUShort(ZtStream* stream, bool strict) {
  return ::ReadUShort(stream, strict, kBigEndian);
}

unsigned long ZtPhotoShopImageResource::ReadULong(ZtStream* stream, bool strict) {
  return ::ReadULong(stream, strict, kBigEndian);
}

ZtString ZtPhotoShopImageResource::ReadPascalString(ZtStream* stream, bool strict) {
  return ::ReadPascalString(stream, strict);
}

// A short read raises an error only when strict is set. Otherwise the caller is not told, so it
// has to prepare the buffer in a way that shows missing bytes, as Read does. Null bytes are
// accepted when n is 0.
void ZtPhotoShopImageResource::ReadData(ZtStream* stream, unsigned long n, unsigned char* bytes,
                                        bool strict) {
  if (!stream || (n > 0 && !bytes)) ZT_THROW(ZtErr::ArgErr);
  unsigned long got = 0;
  stream->Read(bytes, n, &got);
  if (got < n && strict) ZT_THROW(ZtErr::FormatErr);
}

void ZtPhotoShopImageResource::WriteUShort(ZtStream* stream, unsigned short value) {
  ::WriteUShort(stream, value, kBigEndian);
}

void ZtPhotoShopImageResource::WriteULong(ZtStream* stream, unsigned long value) {
  ::WriteULong(stream, value, kBigEndian);
}

void ZtPhotoShopImageResource::WritePascalString(ZtStream* stream, const ZtString& text) {
  // Uses the same cut length as Write does for the padding, so the two cannot disagree.
  const long n = PascalLength(text);
  ::WritePascalString(stream, n == text.length() ? text : text.substr(0, n));
}

// --- Reading and writing -------------------------------------------------------------

ZtPhotoShopImageResource::ResourceBlock ZtPhotoShopImageResource::ReadBlock(ZtStream* stream) {
  ResourceBlock block;
  block.id = ReadUShort(stream, true);
  block.name = ReadPascalString(stream, true);
  // Length byte and name make an even count, padded when the name is even.
  if (block.name.length() % 2 == 0) SkipByte(stream);
  const unsigned long size = ReadULong(stream, true);
  // The declared size is not trusted for one large allocation: 150000 is read as 65536, 65536 and
  // 18928 bytes, and a stream that ends early raises the format error in the piece that falls
  // short.
  while (block.data.size() < size) {
    const unsigned long done = block.data.size();
    const unsigned long piece = std::min(size - done, kReadChunk);
    block.data.resize(done + piece);
    ReadData(stream, piece, block.data.data() + done, true);
  }
  // The data is padded to an even size.
  if (size % 2 != 0) SkipByte(stream);
  return block;
}

void ZtPhotoShopImageResource::Read(ZtStream* stream) {
  if (!stream) ZT_THROW(ZtErr::ArgErr);
  // Blocks are added to those already in the list. The four bytes that end the loop have been
  // consumed from the stream.
  for (;;) {
    unsigned char signature[4] = {0, 0, 0, 0};
    // Strict is off because the end of the stream is a normal end of the list: missing bytes stay
    // zero, so the comparison fails.
    ReadData(stream, 4, signature, false);
    if (std::memcmp(signature, kSignature, 4) != 0) return;
    // A block that breaks off raises an error before it is added; the complete blocks before it
    // stay in the list.
    mBlocks.AddBack(ReadBlock(stream));
  }
}

void ZtPhotoShopImageResource::Write(ZtStream* stream) {
  if (!stream) ZT_THROW(ZtErr::ArgErr);
  const unsigned char zero = 0;
  for (int i = 0; i < mBlocks.GetCount(); ++i) {
    const ResourceBlock& block = mBlocks[i];
    stream->Write(kSignature, 4, nullptr);
    WriteUShort(stream, block.id);
    WritePascalString(stream, block.name);
    // Parity follows the written length, not the full one. A name of 300 bytes is cut to 255,
    // which with its length byte makes an even 256, so no pad is due although 300 is even.
    if (PascalLength(block.name) % 2 == 0) stream->Write(&zero, 1, nullptr);
    // The size is stored without the pad byte; ReadBlock works out from an odd size that one
    // follows.
    WriteULong(stream, block.data.size());
    if (!block.data.empty()) stream->Write(block.data.data(), block.data.size(), nullptr);
    if (block.data.size() % 2 != 0) stream->Write(&zero, 1, nullptr);
  }
}

// --- Block list --------------------------------------------------------------------

int ZtPhotoShopImageResource::FindBlock(unsigned short id) const {
  // The first match wins, so of several blocks with one id the accessors that go by id reach only
  // the first.
  for (int i = 0; i < mBlocks.GetCount(); ++i) {
    if (mBlocks[i].id == id) return i;
  }
  return -1;
}

int ZtPhotoShopImageResource::AddBlock(unsigned short id, const ZtString& name) {
  // No search for an existing id takes place, so calling this twice makes two blocks;
  // FindOrAddBlock avoids that.
  ResourceBlock block;
  block.id = id;
  block.name = name;
  mBlocks.AddBack(block);
  return mBlocks.GetCount() - 1;
}

void ZtPhotoShopImageResource::RmvBlock(int index) {
  // The list keeps a removed element in its slot: free the bytes now.
  mBlocks[index] = ResourceBlock();
  mBlocks.Remove(index);
}

void ZtPhotoShopImageResource::SetData(int index, unsigned long size, const unsigned char* bytes) {
  if (size > 0 && !bytes) ZT_THROW(ZtErr::ArgErr);
  ResourceBlock& block = mBlocks[index];
  // Replaces the old data, and size 0 empties the block. The bytes must not lie inside this
  // block's own data, because assign does not allow a range from the vector it fills.
  block.data.assign(bytes, bytes + size);
}

unsigned char* ZtPhotoShopImageResource::GetData(int index) {
  std::vector<unsigned char>& data = mBlocks[index].data;
  // The pointer leads into the block's own storage and is valid only until that data is changed or
  // the block goes.
  return data.empty() ? nullptr : data.data();
}

unsigned long ZtPhotoShopImageResource::GetSize(int index) const {
  return mBlocks[index].data.size();
}

ZtString ZtPhotoShopImageResource::GetName(int index) const {
  return mBlocks[index].name;
}

unsigned short ZtPhotoShopImageResource::GetID(int index) const {
  return mBlocks[index].id;
}

const std::vector<unsigned char>* ZtPhotoShopImageResource::FindData(unsigned short id) const {
  const int index = FindBlock(id);
  // Null means that there is no such block; a block without data gives a pointer to an empty
  // vector. The pointer must not be kept across changes to the list.
  return index < 0 ? nullptr : &mBlocks[index].data;
}

int ZtPhotoShopImageResource::FindOrAddBlock(unsigned short id, const char* name) {
  const int index = FindBlock(id);
  // The name serves only a new block; an existing one keeps the name it has.
  return index >= 0 ? index : AddBlock(id, ZtString(name));
}

// --- Resolution --------------------------------------------------------------------

bool ZtPhotoShopImageResource::GetRes(double* horizontal, double* vertical) const {
  const std::vector<unsigned char>* data = FindData(kResolutionInfo);
  // A missing or short block leaves both outputs untouched. Longer data is accepted and the excess
  // ignored.
  if (!data || data->size() < kResolutionSize) return false;
  // The value is 16.16 fixed point: 0x00480000 gives 72.
  if (horizontal) *horizontal = Get32(data->data()) / 65536.0;
  // The vertical value starts at byte 8, behind the horizontal one and its two unit words.
  if (vertical) *vertical = Get32(data->data() + 8) / 65536.0;
  return true;
}

void ZtPhotoShopImageResource::SetRes(double horizontal, double vertical) {
  const int index = FindOrAddBlock(kResolutionInfo, "ResolutionInfo");
  std::vector<unsigned char>& data = mBlocks[index].data;
  if (data.size() < kResolutionSize) {
    // Resolutions 0, every unit word 1 (pixels per inch, inches).
    data = {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1};
  }
  // Only the two resolutions are overwritten, so a block that was long enough keeps its unit words
  // and any bytes after them.
  Set32(data.data(), ToFixed16(horizontal));
  Set32(data.data() + 8, ToFixed16(vertical));
}

// --- Alpha channel names ---------------------------------------------------------------

ZtList<ZtString> ZtPhotoShopImageResource::GetAlphaChannelNamesASCII() const {
  ZtList<ZtString> names;
  const std::vector<unsigned char>* data = FindData(kAlphaChannelNames);
  if (!data) return names;
  unsigned long pos = 0;
  while (pos < data->size()) {
    const unsigned long n = (*data)[pos];
    // A name that runs past the data ends the list.
    if (n > data->size() - pos - 1) break;
    names.AddBack(ZtString(data->data() + pos + 1, static_cast<long>(n), true));
    // Steps over the length byte and the text: 3 followed by "Red" advances by 4.
    pos += 1 + n;
  }
  return names;
}

ZtList<ZtString> ZtPhotoShopImageResource::GetAlphaChannelUnicodeNames() const {
  ZtList<ZtString> names;
  const std::vector<unsigned char>* data = FindData(kAlphaChannelUnicodeNames);
  if (!data) return names;
  unsigned long pos = 0;
  // The position never passes the size, so the unsigned difference cannot wrap. A count with
  // nothing behind it is ignored.
  while (data->size() - pos > 4) {
    const unsigned long units = Get32(data->data() + pos);
    const unsigned long left = data->size() - pos - 4;
    // A count of 0 (no terminating unit) or one that runs past the data ends
    // the list.
    if (units == 0 || units - 1 > left / 2) break;
    // The count includes the terminating unit, which is left out of the name.
    names.AddBack(ZtString(data->data() + pos + 4, static_cast<long>((units - 1) * 2), true));
    // The last name may lack its terminator: with a count of 4 and 6 bytes left, all 3 units are
    // taken and the step is limited to 6, which ends the loop exactly at the end of the data.
    pos += 4 + std::min(2 * units, left);
  }
  return names;
}

ZtList<ZtString> ZtPhotoShopImageResource::GetAlphaChannelNames() const {
  ZtList<ZtString> names = GetAlphaChannelNamesASCII();
  const ZtList<ZtString> unicode = GetAlphaChannelUnicodeNames();
  for (int i = 0; i < unicode.GetCount(); ++i) {
    // A Unicode name without its ASCII counterpart has nothing to replace.
    if (i >= names.GetCount()) ZT_THROW(ZtErr::IndexError);
    const ZtString name = unicode[i].UTF16ToUTF8(kBigEndian);
    // An empty Unicode name leaves the ASCII one in place, as does a Unicode list that is shorter
    // than the ASCII list.
    if (!name.isEmpty()) names[i] = name;
  }
  return names;
}

void ZtPhotoShopImageResource::SetAlphaChannelNamesASCII(const ZtList<ZtString>& names) {
  std::vector<unsigned char> data;
  for (int i = 0; i < names.GetCount(); ++i) {
    const long n = PascalLength(names[i]);
    data.push_back(static_cast<unsigned char>(n));
    data.insert(data.end(), names[i].c_str(), names[i].c_str() + n);
  }
  const int index = FindOrAddBlock(kAlphaChannelNames, "Alpha Channel Names");
  mBlocks[index].data = std::move(data);
}

void ZtPhotoShopImageResource::SetAlphaChannelUnicodeNames(const ZtList<ZtString>& names) {
  std::vector<unsigned char> data;
  for (int i = 0; i < names.GetCount(); ++i) {
    const unsigned long bytes = static_cast<unsigned long>(names[i].length());
    // The names are expected as UTF-16 bytes in big-endian order. The count is in units and
    // includes the terminator written below: two units, 4 bytes, give 3.
    Put32(data, bytes / 2 + 1);
    data.insert(data.end(), names[i].c_str(), names[i].c_str() + bytes);
    Put16(data, 0);
  }
  const int index = FindOrAddBlock(kAlphaChannelUnicodeNames, "Alpha Channel Unicode Names");
  mBlocks[index].data = std::move(data);
}

void ZtPhotoShopImageResource::SetAlphaChannelNames(const ZtList<ZtString>& names) {
  SetAlphaChannelNamesASCII(names);
  ZtList<ZtString> unicode;
  // Both blocks are made from the same list, so entry i of one belongs to entry i of the other,
  // which is how GetAlphaChannelNames pairs them.
  for (int i = 0; i < names.GetCount(); ++i) unicode.AddBack(names[i].UTF8ToUTF16(kBigEndian, true));
  SetAlphaChannelUnicodeNames(unicode);
}

// --- Alpha channel display settings -------------------------------------------------------

ZtList<ZtPhotoShopImageResource::DisplayInfo> ZtPhotoShopImageResource::GetDisplayInfos() const {
  ZtList<DisplayInfo> infos;
  const std::vector<unsigned char>* data = FindData(kAlphaChannelSettings);
  if (!data) return infos;
  // An incomplete entry at the end is ignored: 30 bytes give two entries and leave 2 unread.
  for (unsigned long pos = 0; data->size() - pos >= kDisplayInfoSize; pos += kDisplayInfoSize) {
    const unsigned char* p = data->data() + pos;
    DisplayInfo info;
    info.colorSpace = static_cast<short>(Get16(p));
    for (int k = 0; k < 4; ++k) info.color[k] = Get16(p + 2 + 2 * k);
    info.opacity = Get16(p + 10);
    info.kind = p[12];
    infos.AddBack(info);
  }
  return infos;
}

void ZtPhotoShopImageResource::SetDisplayInfos(const ZtList<DisplayInfo>& infos) {
  std::vector<unsigned char> data;
  for (int i = 0; i < infos.GetCount(); ++i) {
    const DisplayInfo& info = infos[i];
    Put16(data, static_cast<unsigned short>(info.colorSpace));
    for (unsigned short word : info.color) Put16(data, word);
    Put16(data, info.opacity);
    data.push_back(info.kind);
    // Pads the entry to 14 bytes; GetDisplayInfos steps over this byte.
    data.push_back(0);
  }
  const int index = FindOrAddBlock(kAlphaChannelSettings, "Alpha Channel Settings");
  mBlocks[index].data = std::move(data);
  // This block is not rebuilt here, so it is removed rather than left beside the new settings.
  // That comes last because a removal can shift the index used above.
  const int extra = FindBlock(kAlphaChannelSettingsExtra);
  if (extra >= 0) RmvBlock(extra);
}

namespace {

// Display-info colour spaces.
enum : short { kInfoRGB = 0, kInfoHSV = 1, kInfoCMYK = 2, kInfoLab = 7, kInfoGray = 8 };

// The colour's channels as words over the type's range, lo -> 0, hi -> 65535.
void PutWords(ZtPhotoShopImageResource::DisplayInfo& info, const ZtVector& colour, const ZtVector& lo,
              const ZtVector& hi) {
  unsigned short words[4] = {0, 0, 0, 0};
  colour.Copy2V16(words, lo, hi);
  // Only as many words as the type has channels are copied; the others keep the 0 that
  // SetDisplayInfoColor put there.
  std::copy(words, words + lo.GetDim(), info.color);
}

ZtVector GetWords(const ZtPhotoShopImageResource::DisplayInfo& info, const ZtVector& lo, const ZtVector& hi) {
  // Dimension and type come from lo, which still works when a caller swaps the two limits to
  // invert the scale.
  ZtVector colour(lo.GetDim(), lo.GetType());
  colour.SetV16(info.color, lo, hi);
  return colour;
}

// Truncated toward zero, as a 16-bit word.
unsigned short Hundredths(double v) {
  // Negative values pass through short to become two's complement: -12.345 gives -1234, stored as
  // 64302.
  return static_cast<unsigned short>(static_cast<short>(static_cast<long>(v * 100.0)));
}

}  // namespace

void ZtPhotoShopImageResource::SetDisplayInfoColor(DisplayInfo& info, const ZtVector& colour) {
  std::fill(info.color, info.color + 4, 0);
  const unsigned long type = colour.GetType();
  const ZtVector lo = ZtColorType::GetMinValues(type, ZtColorType::kFloat);
  const ZtVector hi = ZtColorType::GetMaxValues(type, ZtColorType::kFloat);
  switch (type) {
    case ZtSpace::CMYK:
      info.colorSpace = kInfoCMYK;
      PutWords(info, colour, hi, lo);  // no ink is 65535
      return;
    case ZtSpace::GRAY:
      info.colorSpace = kInfoGray;
      info.color[0] = Hundredths(colour[0]);
      return;
    case ZtSpace::HSV:
      info.colorSpace = kInfoHSV;
      PutWords(info, colour, lo, hi);
      return;
    case ZtSpace::Lab:
      info.colorSpace = kInfoLab;
      for (int k = 0; k < 3; ++k) info.color[k] = Hundredths(colour[k]);
      return;
    case ZtSpace::RGB:
      info.colorSpace = kInfoRGB;
      PutWords(info, colour, lo, hi);
      return;
    default: {
      // A route that ends elsewhere must not bring the colour back here.
      const ZtVector cmyk = ZtColorConversion(ZtSpace::CMYK, colour);
      if (cmyk.GetType() != ZtSpace::CMYK) ZT_THROW(ZtErr::ArgErr);
      // The converted colour goes straight to the CMYK case, so the recursion is one level deep.
      SetDisplayInfoColor(info, cmyk);
    }
  }
}

ZtVector ZtPhotoShopImageResource::GetDisplayInfoColor(const DisplayInfo& info) {
  auto range = [](unsigned long type, ZtVector& lo, ZtVector& hi) {
    lo = ZtColorType::GetMinValues(type, ZtColorType::kFloat);
    hi = ZtColorType::GetMaxValues(type, ZtColorType::kFloat);
  };
  ZtVector lo;
  ZtVector hi;
  switch (info.colorSpace) {
    case kInfoRGB:
      range(ZtSpace::RGB, lo, hi);
      return GetWords(info, lo, hi);
    case kInfoHSV:
      range(ZtSpace::HSV, lo, hi);
      return GetWords(info, lo, hi);
    case kInfoCMYK:
      range(ZtSpace::CMYK, lo, hi);
      // The limits are swapped as they are when writing, so 65535 comes back as no ink.
      return GetWords(info, hi, lo);
    case kInfoLab:
      // The first word is read as unsigned, the other two as signed, so 64302 there gives -12.34.
      return ZtVector(3, ZtSpace::Lab, info.color[0] / 100.0, static_cast<short>(info.color[1]) / 100.0,
                      static_cast<short>(info.color[2]) / 100.0);
    case kInfoGray:
      return ZtVector(1, ZtSpace::GRAY, info.color[0] / 100.0);
    default:
      // An unknown colour space gives a default-constructed vector instead of an error, so callers
      // have to check for it.
      return ZtVector();
  }
}
