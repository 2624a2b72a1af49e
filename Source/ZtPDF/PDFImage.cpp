// The image samples of PDFTools: image XObjects into pixmaps and back.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/ImageDecoder.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFNumber.h"
#include "ZtPDF/PDFStreamHold.h"
#include "ZtPDF/PDFTools.h"
#include "ZtPixMap/ZtPixMap.h"

namespace {

// Releases a counted object when the scope ends, unless handed on.
template <class T>
struct DeleteRef {
  void operator()(T* object) const { object->Delete(); }
};
template <class T>
using RefHold = std::unique_ptr<T, DeleteRef<T>>;

// Images larger than this many samples are refused before anything is
// allocated: the size comes from the file and could ask for any amount.
constexpr int64_t kMaxImageSamples = int64_t{1} << 31;

bool IsName(PDFObj value, PDFN::Id id) {
  const PDFObj v = value.Resolved();
  return v.GetType() == kPDFName && v.GetName() == gNames[id];
}

// Stores value under key; the value held before is destroyed unless it is
// the one stored.
void PutReplacing(PDFObj dict, char* key, PDFObj value) {
  const PDFObj old = dict.DictGet(key);
  dict.DictPut(key, value, !(old == value));
}

// What the samples of an image are: their size and depth, and for an
// Indexed image its colour space.
struct ImageLayout {
  int width = 0;
  int height = 0;
  int bits = 0;
  int components = 0;
  unsigned long colorType = 0;  // of the pixmap the samples are read into
  unsigned long csType = 0;     // Obj2ColorSpace of the image's colour space
  PDFObj indexed;               // the Indexed colour space, or null
};

void CheckLayout(const ImageLayout& layout) {
  switch (layout.bits) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
      break;
    default:
      ZT_THROW(ZtErr::FormatErr);
  }
  if (layout.width < 0 || layout.height < 0) ZT_THROW(ZtErr::FormatErr);
  const int64_t samples = int64_t{layout.width} * layout.height * layout.components;
  if (samples > kMaxImageSamples) ZT_THROW(ZtErr::FormatErr);
}

// Reads count bytes; short data is a format error.
void ReadFully(ZtStream* stream, unsigned char* dst, unsigned long count) {
  unsigned long got = 0;
  if (count > 0) stream->Read(dst, count, &got);
  if (got != count) ZT_THROW(ZtErr::FormatErr);
}

// Sub-byte samples, each row starting on a byte boundary. Colour samples
// are scaled to 0..255; indices stay as they are. Where the data end, the
// samples left keep the 0 the pixmap was filled with.
void ReadPackedSamples(ZtStream* stream, const ImageLayout& layout, unsigned char* dst) {
  const int bits = layout.bits;
  const long rowSamples = static_cast<long>(layout.width) * layout.components;
  const long rowBytes = (rowSamples * bits + 7) / 8;
  const unsigned mask = (1u << bits) - 1u;
  const bool scale = layout.indexed.GetType() == kPDFNull;
  uint8_t lut[256];
  for (unsigned v = 0; v <= mask; ++v)
    lut[v] = static_cast<uint8_t>(scale ? static_cast<unsigned>(v * 255.0 / mask) : v);
  std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
  for (int y = 0; y < layout.height; ++y) {
    unsigned long got = 0;
    if (rowBytes > 0) stream->Read(row.data(), static_cast<unsigned long>(rowBytes), &got);
    const long available = static_cast<long>(got) * 8 / bits;
    const long samples = available < rowSamples ? available : rowSamples;
    for (long i = 0; i < samples; ++i) {
      const long bit = i * bits;
      const unsigned byte = row[static_cast<size_t>(bit >> 3)];
      dst[i] = lut[(byte >> (8 - bits - (bit & 7))) & mask];
    }
    if (samples < rowSamples) return;
    dst += rowSamples;
  }
}

// 16-bit samples arrive most significant byte first; the pixmap holds them
// in machine order.
void BigEndianToHost(unsigned char* data, unsigned long samples) {
  auto* words = reinterpret_cast<uint16_t*>(data);
  for (unsigned long i = 0; i < samples; ++i) {
    const unsigned char* b = data + 2 * i;
    words[i] = static_cast<uint16_t>((b[0] << 8) | b[1]);
  }
}

// The index of sample i of an index pixmap (8 or 16 bits in machine order).
unsigned IndexAt(const unsigned char* data, int bytesPerSample, unsigned long i) {
  if (bytesPerSample == 1) return data[i];
  return reinterpret_cast<const uint16_t*>(data)[i];
}

// The Indexed image's colours: each index replaced by its lookup entry; an
// index past the last entry takes the last one.
ZtPixMap* ExpandIndexed(ZtPixMap* indices, PDFObj indexed) {
  const PDFObj cs = indexed.Resolved();
  const unsigned long baseType = PDFTools::Obj2ColorSpace(cs.ArrayGet(1), 0);
  const ZtString lookup = PDFTools::GetIndexedLookupStr(cs);
  const int n = ZtColorType::GetDim(baseType);
  const long hival = PDFNumberAsInt(cs.ArrayGet(2));
  const long entries = n > 0 ? static_cast<long>(lookup.length()) / n : 0;
  const long last = (hival < entries ? hival + 1 : entries) - 1;
  if (last < 0) ZT_THROW(ZtErr::FormatErr);

  const unsigned long width = indices->GetWidth();
  const unsigned long height = indices->GetHeight();
  RefHold<ZtPixMap> colours(new ZtPixMap());
  colours->Alloc(width, height, baseType, ZtPixMap::kFormat8, 0, -1);
  const auto* table = reinterpret_cast<const unsigned char*>(lookup.c_str());
  const auto* src = static_cast<const unsigned char*>(indices->GetPixMapData());
  auto* dst = static_cast<unsigned char*>(colours->GetPixMapData());
  const int bytesPerSample = ZtPixMap::Format2BytesPerComponent(indices->GetDataFormat());
  const unsigned long count = width * height;
  for (unsigned long i = 0; i < count; ++i, dst += n) {
    long k = IndexAt(src, bytesPerSample, i);
    if (k > last) k = last;
    std::memcpy(dst, table + k * n, static_cast<size_t>(n));
  }
  return colours.release();
}

}  // namespace

long PDFTools::CalcImageBytes(int width, int height, int bitsPerComponent, int components) {
  const long rowBits = static_cast<long>(width) * bitsPerComponent * components;
  return static_cast<long>(height) * ((rowBits + 7) / 8);
}

ZtPixMap* PDFTools::PDFImage2PixMap(PDFObj image) {
  const PDFObj mask = image.DictGet(gNames[PDFN::ImageMask]).Resolved();
  if (mask.GetType() == kPDFBool && mask.GetBool()) return nullptr;

  ImageLayout layout;
  layout.width = PDFNumberAsInt(image.DictGet(gNames[PDFN::Width]));
  layout.height = PDFNumberAsInt(image.DictGet(gNames[PDFN::Height]));
  layout.bits = PDFNumberAsInt(image.DictGet(gNames[PDFN::BitsPerComponent]));
  const PDFObj colorSpace = image.DictGet(gNames[PDFN::ColorSpace]);
  layout.csType = Obj2ColorSpace(colorSpace, 0);

  const PDFObj cs = colorSpace.Resolved();
  const PDFObj family = (cs.GetType() == kPDFArray ? cs.ArrayGet(0) : cs).Resolved();
  if (family.GetType() != kPDFName) PDF_THROW(3, "pdfErrExpectedName");
  if (family.GetName() == gNames[PDFN::Indexed]) {
    if (Obj2ColorSpace(cs.ArrayGet(1), 0) == 0) return nullptr;
    layout.indexed = cs;
    layout.colorType = ZtSpace::GRAY;
    layout.components = 1;
  } else {
    if (layout.csType == 0) return nullptr;
    layout.colorType = layout.csType;
    layout.components = ZtColorType::GetDim(layout.csType);
  }
  CheckLayout(layout);

  RefHold<ImageDecoder> decoder;
  const PDFObj decode = image.DictGet(gNames[PDFN::Decode]);
  if (decode.Resolved().GetType() != kPDFNull) decoder.reset(new ImageDecoder(decode, layout.csType));

  PDFStreamHold data(image.StreamOpenStream(PDFStreamOpenDecoded));
  if (!data.Get()) ZT_THROW(ZtErr::GeneralErr);

  RefHold<ZtPixMap> pixmap(new ZtPixMap());
  const bool wide = layout.bits == 16;
  const bool packed = layout.bits < 8;
  pixmap->Alloc(static_cast<unsigned long>(layout.width), static_cast<unsigned long>(layout.height),
                layout.colorType, wide ? ZtPixMap::kFormat16 : ZtPixMap::kFormat8, 0, packed ? 0 : -1);
  auto* pixels = static_cast<unsigned char*>(pixmap->GetPixMapData());
  const unsigned long samples =
      static_cast<unsigned long>(layout.width) * static_cast<unsigned long>(layout.height) *
      static_cast<unsigned long>(layout.components);
  if (wide) {
    ReadFully(data.Get(), pixels, samples * 2);
    BigEndianToHost(pixels, samples);
  } else if (layout.bits == 8) {
    ReadFully(data.Get(), pixels, samples);
  } else {
    ReadPackedSamples(data.Get(), layout, pixels);
  }

  if (decoder && !decoder->IsIdentity()) {
    if (wide) ZT_THROW(ZtErr::UndefProc);
    decoder->DecodeComponents(static_cast<long>(samples / layout.components), layout.components, pixels);
  }
  decoder.reset();

  if (layout.indexed.GetType() != kPDFNull) return ExpandIndexed(pixmap.get(), layout.indexed);
  return pixmap.release();
}

void PDFTools::PixMap2PDFImage(ZtPixMap* pixmap, PDFObj image, PDFObj colorSpace, PDFObj filter, int quality) {
  if (!pixmap) ZT_THROW(ZtErr::ArgErr);
  const unsigned long width = pixmap->GetWidth();
  const unsigned long height = pixmap->GetHeight();
  const int bytesPerComponent = ZtPixMap::Format2BytesPerComponent(pixmap->GetDataFormat());
  const unsigned long channels = pixmap->GetChannels();
  const unsigned long type = pixmap->GetType();

  const unsigned long samples = width * height * channels;
  const unsigned long size = samples * static_cast<unsigned long>(bytesPerComponent);
  PDFStreamHold data(new ZtBuffer());
  auto* buffer = static_cast<ZtBuffer*>(data.Get());
  buffer->ReSizeBuffer(size);
  unsigned long capacity = 0;
  // The block is the buffer's own storage, sized just above.
  auto* block = reinterpret_cast<unsigned char*>(const_cast<char*>(buffer->GetBuffer(&capacity)));
  const auto* src = static_cast<const unsigned char*>(pixmap->GetPixMapData());
  if (size > 0 && src) {
    if (bytesPerComponent == 1) {
      std::memcpy(block, src, size);
    } else {
      // PDF's 16-bit samples are big-endian; the pixmap's are in machine order.
      const auto* words = reinterpret_cast<const uint16_t*>(src);
      for (unsigned long i = 0; i < samples; ++i) {
        block[2 * i] = static_cast<unsigned char>(words[i] >> 8);
        block[2 * i + 1] = static_cast<unsigned char>(words[i] & 0xff);
      }
    }
  }
  buffer->SetSize(size);
  buffer->SetPosition(0, kZtSeekFromStart);

  char* const csKey = gNames[PDFN::ColorSpace];
  if (colorSpace.Resolved().GetType() == kPDFNull) {
    // The image keeps a colour space that already describes the samples.
    if (Obj2ColorSpace(image.DictGet(csKey), 0) != type) image.DictPut(csKey, ColorSpace2Obj(type), true);
  } else {
    PutReplacing(image, csKey, colorSpace);
  }
  image.DictPut(gNames[PDFN::Width], PDFObj::NewInteger(static_cast<int>(width)), true);
  image.DictPut(gNames[PDFN::Height], PDFObj::NewInteger(static_cast<int>(height)), true);
  image.DictPut(gNames[PDFN::BitsPerComponent], PDFObj::NewInteger(8 * bytesPerComponent), true);
  PutReplacing(image, gNames[PDFN::Filter], filter);
  image.DictRemove(gNames[PDFN::Decode], true);
  image.DictRemove(gNames[PDFN::DecodeParms], true);
  image.DictPut(gNames[PDFN::Length], PDFObj::NewInteger(-1), true);
  if (IsName(filter, PDFN::DCTDecode))
    image.DictPut(gNames[PDFN::Zt_DCTQUALITY], PDFObj::NewInteger(quality), true);

  // Unencoded, so the Filter applies when the stream is written.
  image.StreamSetStream(data.Release(), true, false);
}
