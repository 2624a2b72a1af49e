/*
 * Holds the base image's sample buffer together with the size, colour type and format code that
 * say how to read it, and gives checked access to its pixels. Buffers are replaced through
 * SetPixMapData, which frees the old one; Alloc computes the byte count, then calls SetParams and
 * installs the new memory. Pixel methods first pass CheckRect, then locate samples with
 * PixelBytes, which reads the current format. Formats 1 and 2 are handled here, while other codes
 * depend on overrides of the virtual methods. The profile and the Photoshop list are counted
 * objects, of which the image holds one reference each.
 */
#include "ZtPixMap/ZtPixMap.h"

#include <cstring>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPixMap/ZtPhotoShopImageResource.h"

namespace {

// a x b, or "ZtArgErr" when the product does not fit.
unsigned long CheckedProduct(unsigned long a, unsigned long b) {
  unsigned long product = 0;
  if (__builtin_mul_overflow(a, b, &product)) ZT_THROW(ZtErr::ArgErr);
  return product;
}

// The sample width Alloc counts with: two bytes for formats 2 and 11, one for
// every other code.
unsigned long AllocSampleBytes(int format) {
  // Unlike Format2BytesPerComponent this never raises, so Alloc also accepts format codes that
  // function rejects.
  return format == ZtPixMap::kFormat16 || format == ZtPixMap::kFormatTiff16 ? 2 : 1;
}

}  // namespace

// --- Static helpers ------------------------------------------------------------------

unsigned long ZtPixMap::ImageBytes(unsigned long width, unsigned long height, unsigned long channels,
                                   unsigned long bytesPerSample) {
  // Every step is checked, because a wrapped product would give a buffer smaller than the pixel
  // offsets computed later. For example, 100 x 50 pixels of 3 channels at 2 bytes give 30000
  // bytes.
  return CheckedProduct(CheckedProduct(CheckedProduct(width, height), channels), bytesPerSample);
}

int ZtPixMap::Format2BytesPerComponent(int format) {
  switch (format) {
    case kFormat8:
    case kFormatTiff8:
    case kFormatJpeg8:
    case kFormatReserved:
      return 1;
    case kFormat16:
    case kFormatTiff16:
      return 2;
    default:
      ZT_THROW(ZtErr::UndefProc);
  }
}

void* ZtPixMap::AllocPixMapData(unsigned long size) {
  return size == 0 ? nullptr : new unsigned char[size];
}

void ZtPixMap::FreePixMapData(void* data) {
  // The cast must match the array type allocated in AllocPixMapData. Any buffer handed to
  // SetPixMapData ends here, so it must have been allocated the same way. Null is accepted.
  delete[] static_cast<unsigned char*>(data);
}

// --- Construction and size -------------------------------------------------------------

ZtPixMap::ZtPixMap() : mOptions(new ZtDataBase()) {}

ZtPixMap::~ZtPixMap() {
  FreePixMapData(mPixMapData);
  if (mProfile) mProfile->Delete();
  if (mPhotoShopImageResource) mPhotoShopImageResource->Delete();
  mOptions->Delete();
}

// Resolution, options, data blocks, metadata and the Photoshop list are left as they are.
void ZtPixMap::ClearData() {
  SetPixMapData(nullptr, kFormatPlain);
  SetProfile(nullptr, true);
  mHeight = 0;
  mWidth = 0;
  mColorType = 0;
}

void ZtPixMap::SetPixMapData(void* data, int format) {
  // The held buffer handed back must stay: freeing it would leave this
  // image pointing at freed memory.
  if (data != mPixMapData) {
    FreePixMapData(mPixMapData);
    mPixMapData = static_cast<unsigned char*>(data);
  }
  mFormat = format == kFormatPlain ? kFormat8 : format;
}

void ZtPixMap::SetParams(unsigned long width, unsigned long height, unsigned long colorType, int format) {
  mColorType = colorType;
  mChannels = static_cast<unsigned long>(ZtColorType::GetDim(colorType));
  mWidth = width;
  mHeight = height;
  // Dropping the buffer here keeps old samples from being read with the new dimensions. Callers
  // must install a new buffer before touching pixels.
  SetPixMapData(nullptr, format);
}

void ZtPixMap::Alloc(unsigned long width, unsigned long height, unsigned long colorType, int format,
                     unsigned long size, int fill) {
  // Sized and allocated before anything is freed: a size that overflows, or
  // memory that runs out, leaves the image as it was.
  if (size == 0) {
    // The channel count comes from the new colour type, since mChannels still describes the old
    // image until SetParams runs. A size given by the caller is used unchanged and so must cover
    // the whole image.
    const auto channels = static_cast<unsigned long>(ZtColorType::GetDim(colorType));
    size = ImageBytes(width, height, channels, AllocSampleBytes(format));
  }
  void* buffer = AllocPixMapData(size);
  SetParams(width, height, colorType, format);
  SetPixMapData(buffer, format);
  // A negative fill leaves the new bytes uninitialised, which suits callers such as Copy that
  // overwrite all of them.
  if (buffer && fill >= 0) std::memset(buffer, fill, size);
}

unsigned long ZtPixMap::RowBytes() const {
  return ImageBytes(mWidth, 1, mChannels, static_cast<unsigned long>(Format2BytesPerComponent(mFormat)));
}

unsigned long ZtPixMap::DataBytes() const {
  return CheckedProduct(RowBytes(), mHeight);
}

void ZtPixMap::ReadFile(const ZtFileSpec&) {
  ZT_THROW(ZtErr::UndefProc);
}

void ZtPixMap::WriteFile(const ZtFileSpec&) {
  ZT_THROW(ZtErr::UndefProc);
}

// --- Format ----------------------------------------------------------------------------

void ZtPixMap::ConvertPixMapFormat(int format) {
  if (!mPixMapData) return;
  // Resolves 0 to a real code by sample width: format 11 gives 2, format 10 gives 1. For those two
  // the base class then still raises below, so a module has to override this method to convert its
  // own order.
  if (format == kFormatPlain)
    format = mFormat == kFormat16 || mFormat == kFormatTiff16 ? kFormat16 : kFormat8;
  if (format == mFormat) return;
  const unsigned long samples = ImageBytes(mWidth, mHeight, mChannels, 1);
  if (mFormat == kFormat16 && format == kFormat8) {
    auto* bytes = static_cast<unsigned char*>(AllocPixMapData(samples));
    const auto* words = reinterpret_cast<const unsigned short*>(mPixMapData);
    // Keeps the high byte and truncates: 0x80FF becomes 0x80. The old buffer is read until the
    // loop ends and is freed only by SetPixMapData.
    for (unsigned long i = 0; i < samples; ++i) bytes[i] = static_cast<unsigned char>(words[i] >> 8);
    SetPixMapData(bytes, kFormat8);
  } else if (mFormat == kFormat8 && format == kFormat16) {
    auto* words = static_cast<unsigned short*>(AllocPixMapData(CheckedProduct(samples, 2)));
    // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and 128 becomes
    // 0x8080. Taking the high byte again returns the original value exactly.
    for (unsigned long i = 0; i < samples; ++i) words[i] = static_cast<unsigned short>(mPixMapData[i] * 257);
    SetPixMapData(words, kFormat16);
  } else {
    ZT_THROW(ZtErr::FormatErr);
  }
}

// --- Pixel access ------------------------------------------------------------------------

void ZtPixMap::CheckRect(long x, long y, long w, long h) const {
  if (!mPixMapData) ZT_THROW(ZtErr::BufferError);
  auto inside = [](long start, long n, unsigned long limit) {
    // Compares n with the room left instead of adding start and n, which could overflow. The test
    // start <= limit must come first, or the subtraction would wrap. With a limit of 100, start 90
    // allows n up to 10, and start 100 allows only 0.
    return start >= 0 && n >= 0 && static_cast<unsigned long>(start) <= limit &&
           static_cast<unsigned long>(n) <= limit - static_cast<unsigned long>(start);
  };
  if (!inside(x, w, mWidth) || !inside(y, h, mHeight)) ZT_THROW(ZtErr::IndexError);
}

const unsigned char* ZtPixMap::PixelBytes(long x, long y) const {
  // Does no bounds check; callers run CheckRect first. In an image 100 wide with 3 channels of 16
  // bits, (2, 1) is pixel 102 and lies at byte 612.
  const unsigned long pixel = static_cast<unsigned long>(y) * mWidth + static_cast<unsigned long>(x);
  return mPixMapData + pixel * mChannels * static_cast<unsigned long>(Format2BytesPerComponent(mFormat));
}

ZtVector ZtPixMap::GetPixel(long x, long y) const {
  CheckRect(x, y, 1, 1);
  ZtVector color(static_cast<int>(mChannels), mColorType);
  if (mFormat == kFormat8) {
    color.SetV8(PixelBytes(x, y), ZtColorType::GetMinValues(mColorType, ZtColorType::kByte),
                ZtColorType::GetMaxValues(mColorType, ZtColorType::kByte));
  } else if (mFormat == kFormat16) {
    color.SetV16(reinterpret_cast<const unsigned short*>(PixelBytes(x, y)),
                 ZtColorType::GetMinValues(mColorType, ZtColorType::kWord),
                 ZtColorType::GetMaxValues(mColorType, ZtColorType::kWord));
  } else {
    ZT_THROW(ZtErr::FormatErr);
  }
  return color;
}

void ZtPixMap::SetPixel(long x, long y, const ZtVector& color) {
  CheckRect(x, y, 1, 1);
  ConvertPixMapFormat(kFormatPlain);
  // Must follow the conversion, which may replace the buffer and change the sample width; an
  // address taken earlier could point to freed memory.
  auto* bytes = const_cast<unsigned char*>(PixelBytes(x, y));
  if (mFormat == kFormat8) {
    color.Copy2V8(bytes, ZtColorType::GetMinValues(mColorType, ZtColorType::kByte),
                  ZtColorType::GetMaxValues(mColorType, ZtColorType::kByte));
  } else if (mFormat == kFormat16) {
    color.Copy2V16(reinterpret_cast<unsigned short*>(bytes),
                   ZtColorType::GetMinValues(mColorType, ZtColorType::kWord),
                   ZtColorType::GetMaxValues(mColorType, ZtColorType::kWord));
  } else {
    ZT_THROW(ZtErr::FormatErr);
  }
}

void ZtPixMap::GetPixels8(long x, long y, long w, long h, unsigned char* dst) const {
  CheckRect(x, y, w, h);
  // The cast is sound only because CheckRect has already refused negative sizes.
  const unsigned long rowSamples = static_cast<unsigned long>(w) * mChannels;
  if (rowSamples == 0 || h == 0) return;
  if (!dst) ZT_THROW(ZtErr::ArgErr);
  if (mFormat == kFormat8) {
    for (long row = 0; row < h; ++row)
      std::memcpy(dst + row * rowSamples, PixelBytes(x, y + row), rowSamples);
    return;
  }
  if (mFormat == kFormat16) {
    for (long row = 0; row < h; ++row) {
      const auto* words = reinterpret_cast<const unsigned short*>(PixelBytes(x, y + row));
      unsigned char* out = dst + row * rowSamples;
      // The same high-byte reduction as in ConvertPixMapFormat, so both ways to 8 bits give equal
      // samples.
      for (unsigned long k = 0; k < rowSamples; ++k) out[k] = static_cast<unsigned char>(words[k] >> 8);
    }
    return;
  }
  const ZtVector lo = ZtColorType::GetMinValues(mColorType, ZtColorType::kByte);
  const ZtVector hi = ZtColorType::GetMaxValues(mColorType, ZtColorType::kByte);
  for (long j = 0; j < h; ++j) {
    // Reached for formats other than 1 and 2. GetPixel is virtual, so a module can decode its own
    // order here; the base version raises "ZtFormatErr".
    for (long i = 0; i < w; ++i) GetPixel(x + i, y + j).Copy2V8(dst + j * rowSamples + i * mChannels, lo, hi);
  }
}

void ZtPixMap::SetPixels8(long x, long y, long w, long h, const unsigned char* src) {
  CheckRect(x, y, w, h);
  const unsigned long rowSamples = static_cast<unsigned long>(w) * mChannels;
  if (rowSamples == 0 || h == 0) return;
  if (!src) ZT_THROW(ZtErr::ArgErr);
  if (mFormat == kFormat8) {
    for (long row = 0; row < h; ++row) {
      std::memcpy(const_cast<unsigned char*>(PixelBytes(x, y + row)), src + row * rowSamples, rowSamples);
    }
    return;
  }
  const ZtVector lo = ZtColorType::GetMinValues(mColorType, ZtColorType::kByte);
  const ZtVector hi = ZtColorType::GetMaxValues(mColorType, ZtColorType::kByte);
  ZtVector color(static_cast<int>(mChannels), mColorType);
  for (long j = 0; j < h; ++j) {
    for (long i = 0; i < w; ++i) {
      color.SetV8(src + j * rowSamples + i * mChannels, lo, hi);
      // SetPixel looks up the format on each call, so the loop stays correct even when the first
      // call converts the whole image to its plain format.
      SetPixel(x + i, y + j, color);
    }
  }
}

// --- Copy ----------------------------------------------------------------------------------

void ZtPixMap::Copy(const ZtPixMap& source) {
  // Alloc below would free the very pixels that are to be copied.
  if (&source == this) return;
  const unsigned long width = source.GetWidth();
  const unsigned long height = source.GetHeight();
  // A sized source without pixels has nothing to copy from.
  if (width != 0 && height != 0 && !source.GetPixMapData()) ZT_THROW(ZtErr::BufferError);
  // Only format 2 stays at 16 bits; every other source format, 11 included, arrives as format 1.
  const int format = source.GetDataFormat() == kFormat16 ? kFormat16 : kFormat8;
  Alloc(width, height, source.GetType(), format, 0, -1);
  if (width == 0 || height == 0) return;
  SetHRes(source.GetHRes());
  SetVRes(source.GetVRes());
  if (source.GetDataFormat() == format) {
    std::memcpy(mPixMapData, source.GetPixMapData(), DataBytes());
  } else {
    std::vector<unsigned char> row(static_cast<size_t>(width * mChannels));
    for (unsigned long y = 0; y < height; ++y) {
      // One row at a time passes through 8-bit samples, so the temporary memory is width x
      // channels bytes whatever the height.
      source.GetPixels8(0, static_cast<long>(y), static_cast<long>(width), 1, row.data());
      SetPixels8(0, static_cast<long>(y), static_cast<long>(width), 1, row.data());
    }
  }
  // GetProfile gives null for a profile that does not match the colour type, and then this image's
  // former profile is dropped too. Without adopt, source keeps its own reference.
  SetProfile(source.GetProfile(), false);
  CopyData(source);
  SetPhotoShopImageResource(source.GetPhotoShopImageResource(), false);
}

// --- Profile and resources --------------------------------------------------------------------

ZtICCProfile* ZtPixMap::GetProfile() const {
  // A held profile that does not match is hidden, not released; it shows again once the colour
  // type fits.
  return mProfile && mProfile->GetDCS() == mColorType ? mProfile : nullptr;
}

void ZtPixMap::SetProfile(ZtICCProfile* profile, bool adopt) {
  if (profile == mProfile) return;
  if (profile && !adopt) profile->NewRef();
  ZtICCProfile* old = mProfile;
  mProfile = profile;
  if (old) old->Delete();
}

void ZtPixMap::ReadProfile(const ZtFileSpec& file) {
  ZtICCProfile* profile = ZtICCProfile::NewFromFile(file);
  const icSignature deviceClass = profile->GetDeviceClass();
  if (deviceClass == ZtICCSig("mntr") || deviceClass == ZtICCSig("prtr") || deviceClass == ZtICCSig("scnr")) {
    // SetProfile takes its own reference, so the Delete below ends the local one whether or not
    // the profile was embedded.
    SetProfile(profile, false);
  }
  profile->Delete();
}

void ZtPixMap::SetPhotoShopImageResource(ZtPhotoShopImageResource* list, bool adopt) {
  // The new reference is taken before the old one is dropped. If the held list is passed in again,
  // its count goes from 1 to 2 and back to 1 instead of reaching 0 in between.
  if (list && !adopt) list->NewRef();
  ZtPhotoShopImageResource* old = mPhotoShopImageResource;
  mPhotoShopImageResource = list;
  if (old) old->Delete();
}
