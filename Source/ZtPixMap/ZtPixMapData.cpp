// ZtPixMap: the factory by file kind, data blocks, metadata, options and the
// data-base form.

#include <cstring>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtPixMap.h"
#include "ZtTools/ZtModuleMgr.h"

namespace {

// The module that reads and writes a file kind; null for kinds without one.
const char* ModuleName(ZtFileType kind) {
  switch (kind) {
    case kZtFileTypePhotoshop:
      return "PixMapPSD";
    case kZtFileTypePICT:
    case kZtFileTypePNG:
    case kZtFileTypeGIF:
    case kZtFileTypePDF:
      return "PixMapCoreGraphics";
    case kZtFileTypeJPEG:
      return "PixMapJpeg";
    case kZtFileTypeTIFF:
      return "PixMapTiff";
    case kZtFileTypePPM:
      return "PixMapPPM";
    case kZtFileTypeJPEG2000:
      return "PixMapJpeg2000";
    // TGA and Scitex CT files end up here as well: IsPixmapFile accepts both, yet New returns null
    // for them, so a true answer there does not promise an object.
    default:
      return nullptr;
  }
}

// width x height x channels x bytes per sample in 64 bits; false when the
// product does not fit.
bool DataSize(unsigned long width, unsigned long height, unsigned long channels, unsigned long bytesPerSample,
              unsigned long* size) {
  // The product is built factor by factor and stops at the first overflow, so size is written only
  // on success. A zero factor gives 0 and counts as a fit; 100 x 50 x 3 x 2 sets size to 30000.
  unsigned long n = 0;
  return !__builtin_mul_overflow(width, height, &n) && !__builtin_mul_overflow(n, channels, &n) &&
         !__builtin_mul_overflow(n, bytesPerSample, &n) && (*size = n, true);
}

}  // namespace

// --- Factory ---------------------------------------------------------------------------

bool ZtPixMap::IsPixmapFile(unsigned long fileType) {
  switch (fileType) {
    case kZtFileTypePhotoshop:
    case kZtFileTypePICT:
    case kZtFileTypeJPEG:
    case kZtFileTypeTIFF:
    case kZtFileTypePNG:
    case kZtFileTypeTGA:
    case kZtFileTypeScitexCT:
    case kZtFileTypeGIF:
    case kZtFileTypePPM:
    case kZtFileTypeJPEG2000:
      return true;
    default:
      return false;
  }
}

ZtPixMap* ZtPixMap::New(const ZtFileSpec& spec) {
  if (spec.GetName().isEmpty()) return nullptr;
  const char* module = ModuleName(ZtFileSpecToFileType(spec));
  if (!module) return nullptr;
  // The cast is unchecked, so each name that ModuleName returns must stand for a module whose
  // object derives from ZtPixMap.
  return static_cast<ZtPixMap*>(ZtModuleMgr::Instance()->CreateObj(ZtString(module)));
}

// --- Data blocks ----------------------------------------------------------------------------

int ZtPixMap::GetDataCount() const {
  // mTags and mDataBlocks run in parallel: entry i of one belongs to entry i of the other. The
  // count comes from the tags alone, so code that adds to or removes from one list must do the
  // same to the other.
  return mTags.GetCount();
}

ZtBuffer* ZtPixMap::GetData(int index) const {
  return mDataBlocks[index];
}

int ZtPixMap::GetTag(int index) const {
  return mTags[index];
}

void ZtPixMap::SetData(int index, ZtBuffer* buffer, bool adopt) {
  mDataBlocks[index].Set(buffer, adopt);
}

void ZtPixMap::AddData(int tag, ZtBuffer* buffer, bool adopt) {
  ZtSmartPtr<ZtBuffer> held;
  held.Set(buffer, adopt);
  mDataBlocks.AddBack(held);
  mTags.AddBack(tag);
}

void ZtPixMap::RemoveData(int index) {
  // The list keeps a removed element in its slot: release the buffer now.
  mDataBlocks[index] = nullptr;
  mDataBlocks.Remove(index);
  mTags.Remove(index);
}

// Blocks are passed on as pointers, so both images then refer to the same buffer objects. Existing
// blocks and metadata are replaced, not merged. Without the self test the removal loop would empty
// the source before it is read.
void ZtPixMap::CopyData(const ZtPixMap& source) {
  if (&source == this) return;
  // Removal runs from the last index down, so the indices still to be removed do not shift.
  for (int i = GetDataCount() - 1; i >= 0; --i) RemoveData(i);
  for (int i = 0; i < source.GetDataCount(); ++i) AddData(source.GetTag(i), source.GetData(i), false);
  mMetaData = source.mMetaData;
}

// --- Metadata -------------------------------------------------------------------------------

ZtPixMap::MetaData::MetaData() = default;

ZtPixMap::MetaData::MetaData(const ZtString& text) : mType(kText), mText(text) {}

ZtPixMap::MetaData::MetaData(ZtBuffer* buffer, bool adopt) : mType(kBuffer) {
  mBuffer.Set(buffer, adopt);
}

ZtPixMap::MetaData::MetaData(const MetaData& other) = default;

ZtPixMap::MetaData& ZtPixMap::MetaData::operator=(const MetaData& other) = default;

ZtPixMap::MetaData::~MetaData() = default;

ZtBuffer* ZtPixMap::MetaData::GetBuffer() const {
  return mBuffer;
}

void ZtPixMap::MetaData::SetBuffer(ZtBuffer* buffer, bool adopt) {
  mBuffer.Set(buffer, adopt);
}

// The index is tested first, so an unknown key yields a default-built MetaData and never reaches
// the subscript that SetMetaData stores through.
ZtPixMap::MetaData ZtPixMap::GetMetaData(const ZtString& key) {
  return mMetaData.GetIndex(key) < 0 ? MetaData() : mMetaData[key];
}

void ZtPixMap::SetMetaData(const ZtString& key, const MetaData& value) {
  mMetaData[key] = value;
}

ZtDataBase& ZtPixMap::Options() {
  return *mOptions;
}

// --- Data-base form -----------------------------------------------------------------------------

void ZtPixMap::Save(ZtDataBase& db, int encoding) {
  // Size and buffer are checked before the first Set call, so an error leaves db as it was. The
  // channel count is not stored: Load derives it from the colour type.
  const auto bytesPerSample = static_cast<unsigned long>(Format2BytesPerComponent(mFormat));
  unsigned long n = 0;
  if (!DataSize(mWidth, mHeight, mChannels, bytesPerSample, &n)) ZT_THROW(ZtErr::ArgErr);
  if (n > 0 && !mPixMapData) ZT_THROW(ZtErr::BufferError);
  ZtString data;
  if (encoding == kEncodingRaw) {
    data = ZtString(mPixMapData, static_cast<long>(n), true);
  } else if (encoding == kEncodingHex) {
    data.Bin2Str(mPixMapData, static_cast<long>(n));
  }
  db.SetString("Type", "PixMap");
  db.SetString("ColorType", ZtColorType::GetName(mColorType));
  db.SetInt("Width", static_cast<int>(mWidth));
  db.SetInt("Height", static_cast<int>(mHeight));
  db.SetInt("Format", mFormat);
  db.SetInt("Compression", encoding);
  db.SetString("Data", data);
}

void ZtPixMap::Load(ZtDataBase& db) {
  const unsigned long colorType = db.GetString("ColorType", ZtString()).ToSig();
  const int width = db.GetInt("Width", 0);
  const int height = db.GetInt("Height", 0);
  const int format = db.GetInt("Format", 0);
  const int encoding = db.GetInt("Compression", 0);
  const ZtString text = db.GetString("Data", ZtString());
  const auto bytesPerSample = static_cast<unsigned long>(Format2BytesPerComponent(format));
  // Tested before the casts below, which would turn a negative side into a huge unsigned one.
  if (width < 0 || height < 0) ZT_THROW(ZtErr::FormatErr);
  if (encoding != kEncodingRaw && encoding != kEncodingHex) ZT_THROW(ZtErr::UndefProc);
  const auto channels = static_cast<unsigned long>(ZtColorType::GetDim(colorType));
  unsigned long n = 0;
  if (!DataSize(static_cast<unsigned long>(width), static_cast<unsigned long>(height), channels,
                bytesPerSample, &n)) {
    ZT_THROW(ZtErr::FormatErr);
  }
  // Checked and decoded whole before anything of this image changes.
  ZtString bytes = text;
  if (encoding == kEncodingHex) {
    // A NUL is no hexadecimal digit (the decoder would stop at it).
    if (std::memchr(text.c_str(), 0, static_cast<size_t>(text.length()))) ZT_THROW(ZtErr::FormatErr);
    // The odd length needs its own test because the division drops the remainder: 25 digits would
    // pass as 12 bytes.
    if (text.length() % 2 != 0 || static_cast<unsigned long>(text.length() / 2) != n)
      ZT_THROW(ZtErr::FormatErr);
    bytes = text.Str2BinStr();
  }
  // For raw data this is the sole length test; for hexadecimal text it catches a decoder that
  // returned fewer bytes than the digits promised. The copy below reads n bytes and relies on it.
  if (static_cast<unsigned long>(bytes.length()) != n) ZT_THROW(ZtErr::FormatErr);
  void* buffer = AllocPixMapData(n);
  if (buffer) std::memcpy(buffer, bytes.c_str(), n);
  // The image takes over the buffer in SetPixMapData, so nothing here frees it.
  SetParams(static_cast<unsigned long>(width), static_cast<unsigned long>(height), colorType, format);
  SetPixMapData(buffer, format);
}
