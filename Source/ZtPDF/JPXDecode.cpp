/*
 * Decodes JPEG 2000 data into interleaved rows of samples and encodes 8-bit samples into a JP2
 * file, both through OpenJPEG and both with the whole image in memory. On the reading side the
 * first Read or GetImageParams pulls the attached stream to its end, decodes it and keeps the
 * planar image, from which FillBuffer then builds one row at a time. On the writing side Init must
 * come before the first Write; Write collects a full image, StoreImage splits it into components,
 * and Finish encodes it and passes the file on in one piece. A few box-walking helpers serve both
 * directions: they find the colour specification that the decoder reads and the encoder patches.
 */
#include "ZtPDF/JPXDecode.h"

#include <openjpeg.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"

namespace {

constexpr unsigned long kCopyBlock = 1024;
constexpr unsigned char kJP2Signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
constexpr unsigned char kCodeStreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};

// The JP2 enumerated colour spaces the filters write and read.
constexpr uint32_t kEnumCMYK = 12;
constexpr uint32_t kEnumCIELab = 14;
constexpr uint32_t kEnumSRGB = 16;
constexpr uint32_t kEnumGrey = 17;

// The bytes are widened to uint32_t before the shift, because a plain unsigned char is promoted to
// int and a first byte of 0x80 or more would be shifted into the sign bit.
uint32_t BigEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

// One box of a JP2 file: its type and where its content lies.
struct JP2Box {
  uint32_t type = 0;
  size_t content = 0;
  size_t end = 0;
};

// The box at offset within [offset, limit); false when none fits.
bool ReadBox(const unsigned char* bytes, size_t offset, size_t limit, JP2Box& box) {
  // The room left is compared as limit - offset, not offset + 8, so that no sum can wrap around.
  if (limit < offset || limit - offset < 8) return false;
  uint64_t length = BigEndian32(bytes + offset);
  box.type = BigEndian32(bytes + offset + 4);
  size_t header = 8;
  // A length of 1 says that the real length follows as 64 bits after the type, which makes the
  // header 16 bytes long.
  if (length == 1) {
    if (limit - offset < 16) return false;
    length = static_cast<uint64_t>(BigEndian32(bytes + offset + 8)) << 32 | BigEndian32(bytes + offset + 12);
    header = 16;
  } else if (length == 0) {
    // A length of 0 means that the box runs to the end of its container.
    length = limit - offset;
  }
  // A box shorter than its own header is refused, so box.end lies beyond offset and the loops that
  // continue from box.end make progress. For example, length 20 at offset 12 gives content 20 and
  // end 32.
  if (length < header || length > limit - offset) return false;
  box.content = offset + header;
  box.end = offset + static_cast<size_t>(length);
  return true;
}

// The content of the first colour specification box inside the JP2 header
// box; false when there is none.
bool FindColourBox(const unsigned char* bytes, size_t size, JP2Box& colour) {
  JP2Box box;
  for (size_t offset = 0; ReadBox(bytes, offset, size, box); offset = box.end) {
    if (box.type != 0x6A703268) continue;  // 'jp2h'
    JP2Box inner;
    // The inner boxes are bounded by the end of the header box rather than of the file, so a wrong
    // inner length cannot lead out of it.
    for (size_t at = box.content; ReadBox(bytes, at, box.end, inner); at = inner.end) {
      if (inner.type == 0x636F6C72) {  // 'colr'
        colour = inner;
        return true;
      }
    }
    // Only the first header box is searched; without a colour box in it the search ends here.
    return false;
  }
  return false;
}

bool IsJP2(const std::vector<unsigned char>& data) {
  return data.size() >= sizeof kJP2Signature && std::memcmp(data.data(), kJP2Signature, sizeof kJP2Signature) == 0;
}

bool IsCodeStream(const std::vector<unsigned char>& data) {
  return data.size() >= sizeof kCodeStreamStart &&
         std::memcmp(data.data(), kCodeStreamStart, sizeof kCodeStreamStart) == 0;
}

// The colour type a JP2 file states: its enumerated colour space, or the
// data colour space of its ICC profile. A bare code stream is taken as grey
// with one component and RGB with three.
unsigned long StatedColorType(const std::vector<unsigned char>& data, int components) {
  JP2Box colour;
  if (!IsJP2(data) || !FindColourBox(data.data(), data.size(), colour)) {
    if (components == 1) return ZtSpace::GRAY;
    if (components == 3) return ZtSpace::RGB;
    return 0;
  }
  const unsigned char* box = data.data() + colour.content;
  const size_t length = colour.end - colour.content;
  // The content starts with the method, the precedence and the approximation, one byte each.
  // Method 1 is followed by the four-byte enumerated colour space at byte 3, hence at least 7
  // bytes.
  if (length >= 7 && box[0] == 1) {
    switch (BigEndian32(box + 3)) {
      case kEnumSRGB:
        return ZtSpace::RGB;
      case kEnumGrey:
        return ZtSpace::GRAY;
      case kEnumCMYK:
        return ZtSpace::CMYK;
      case kEnumCIELab:
        return ZtSpace::Lab;
      default:
        return 0;
    }
  }
  // Methods 2 and 3: an ICC profile, whose data colour space is at byte 16.
  if (length >= 3 + 20 && (box[0] == 2 || box[0] == 3)) {
    // The profile begins after the same three bytes, so its field at 16 to 19 lies at 19 to 22 of
    // the content, which is why 23 bytes are required. The four-byte code is compared directly
    // with the ZtSpace values.
    const uint32_t space = BigEndian32(box + 3 + 16);
    for (const unsigned long type : {ZtSpace::GRAY, ZtSpace::RGB, ZtSpace::CMYK, ZtSpace::Lab, ZtSpace::XYZ})
      if (space == type) return type;
  }
  return 0;
}

// A memory stream for OpenJPEG: reads an input copy, or writes a growing file.
struct JPXMemory {
  std::vector<unsigned char>* data;
  size_t position;
};

// Copies what is left, up to n bytes, and returns -1 at the end, which is OpenJPEG's sign for end
// of stream; 0 would not say that.
OPJ_SIZE_T MemoryRead(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* memory = static_cast<JPXMemory*>(user);
  // A skip or seek may have put the position beyond the data; the min keeps the subtraction from
  // wrapping to a huge count.
  const size_t left = memory->data->size() - std::min(memory->position, memory->data->size());
  if (left == 0) return static_cast<OPJ_SIZE_T>(-1);
  const size_t take = std::min(left, static_cast<size_t>(n));
  std::memcpy(buffer, memory->data->data() + memory->position, take);
  memory->position += take;
  return take;
}

// Writes at the current position, which need not be the end: the encoder seeks back to fill in box
// lengths it learns later. The vector therefore grows only when the write reaches past its size,
// and bytes behind the write are kept.
OPJ_SIZE_T MemoryWrite(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* memory = static_cast<JPXMemory*>(user);
  if (memory->data->size() < memory->position + n) memory->data->resize(memory->position + n);
  std::memcpy(memory->data->data() + memory->position, buffer, n);
  memory->position += n;
  return n;
}

// Moves relative to the current position, backwards for a negative n; a move to before the start
// is refused with -1 and leaves the position alone.
OPJ_OFF_T MemorySkip(OPJ_OFF_T n, void* user) {
  auto* memory = static_cast<JPXMemory*>(user);
  if (n < 0 && static_cast<size_t>(-n) > memory->position) return -1;
  memory->position = static_cast<size_t>(static_cast<OPJ_OFF_T>(memory->position) + n);
  return n;
}

OPJ_BOOL MemorySeek(OPJ_OFF_T at, void* user) {
  if (at < 0) return OPJ_FALSE;
  static_cast<JPXMemory*>(user)->position = static_cast<size_t>(at);
  return OPJ_TRUE;
}

// The stream keeps only a pointer to memory, and the null free function leaves ownership with the
// caller, so memory must outlive the stream. The caller destroys the stream.
opj_stream_t* OpenMemoryStream(JPXMemory& memory, bool input) {
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE);
  if (!stream) ZT_THROW(ZtErr::MemFullErr);
  opj_stream_set_user_data(stream, &memory, nullptr);
  if (input) {
    // OpenJPEG works out how many bytes remain from this length, so it has to be set for input.
    opj_stream_set_user_data_length(stream, memory.data->size());
    opj_stream_set_read_function(stream, MemoryRead);
  } else {
    opj_stream_set_write_function(stream, MemoryWrite);
  }
  opj_stream_set_skip_function(stream, MemorySkip);
  opj_stream_set_seek_function(stream, MemorySeek);
  return stream;
}

// OpenJPEG's messages stay quiet: failures surface as our errors.
void IgnoreMessage(const char*, void*) {}

void QuietCodec(opj_codec_t* codec) {
  opj_set_error_handler(codec, IgnoreMessage, nullptr);
  opj_set_warning_handler(codec, IgnoreMessage, nullptr);
  opj_set_info_handler(codec, IgnoreMessage, nullptr);
}

// The codec, its stream and a decoded image, freed together.
struct JPXDecoding {
  opj_codec_t* codec = nullptr;
  opj_stream_t* stream = nullptr;
  opj_image_t* image = nullptr;
  // Members may be null, so a throw at any stage of the setup frees just what exists by then.
  ~JPXDecoding() {
    if (image) opj_image_destroy(image);
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
  }
  // Hands the image to the caller; clearing the member keeps the destructor from freeing it as
  // well.
  opj_image_t* Release() {
    opj_image_t* result = image;
    image = nullptr;
    return result;
  }
};

// The samples of a whole image in bytes (two per 16-bit sample); false when
// they would not fit a size_t, or when the components differ from the first
// in size or precision, so that reading them with its sizes would overrun.
bool SampleBufferFits(const opj_image_t& image, size_t& rowBytes) {
  if (image.numcomps == 0 || !image.comps) return false;
  const opj_image_comp_t& first = image.comps[0];
  // The precision limit also keeps the shifts in Sample well inside 64 bits.
  if (first.w == 0 || first.h == 0 || first.prec == 0 || first.prec > 31) return false;
  for (OPJ_UINT32 c = 1; c < image.numcomps; ++c) {
    if (image.comps[c].w < first.w || image.comps[c].h < first.h) return false;
  }
  const size_t sampleBytes = first.prec == 16 ? 2 : 1;
  size_t total = 0;
  // Each product is checked before the next uses it. A 16-bit image 100 wide with 3 components
  // gives 100 * 3 * 2 = 600 row bytes.
  if (__builtin_mul_overflow(static_cast<size_t>(first.w), static_cast<size_t>(image.numcomps), &rowBytes) ||
      __builtin_mul_overflow(rowBytes, sampleBytes, &rowBytes) ||
      __builtin_mul_overflow(rowBytes, static_cast<size_t>(first.h), &total) || total > static_cast<size_t>(LONG_MAX))
    return false;
  return first.w <= INT_MAX && first.h <= INT_MAX && image.numcomps <= INT_MAX;
}

// One sample as the filter delivers it: signed components shifted to
// unsigned; precisions other than 8 and 16 scaled to 8 bits, rounded.
unsigned Sample(OPJ_INT32 raw, const opj_image_comp_t& comp, int precision) {
  int64_t v = raw;
  // Half the range is added: a signed 8-bit sample of -128 becomes 0 and 127 becomes 255.
  if (comp.sgnd) v += int64_t{1} << (comp.prec - 1);
  const int64_t max = (int64_t{1} << precision) - 1;
  // Decoded values can overshoot the nominal range, and an unclamped one would wrap when cut to
  // bytes.
  v = std::clamp<int64_t>(v, 0, max);
  if (precision == 8 || precision == 16) return static_cast<unsigned>(v);
  // Adding max / 2 rounds to nearest: for 5 bits max is 31, and v = 12 gives (3060 + 15) / 31 =
  // 99, where plain division would give 98.
  return static_cast<unsigned>((v * 255 + max / 2) / max);
}

}  // namespace

// ---------------------------------------------------------------------------
// JPXDecode

JPXDecode::~JPXDecode() { FreeImage(); }

void JPXDecode::Attach(ZtStream* s, bool adopt) { ZtFilter::Attach(s, adopt); }

// The image has to go too: InitImage returns early while there is one, so a newly attached stream
// would otherwise deliver the old picture.
void JPXDecode::Detach() {
  FreeImage();
  ZtFilter::Detach();
}

void JPXDecode::FreeImage() {
  if (mImage) opj_image_destroy(mImage);
  mImage = nullptr;
  mRow.Reset(0);
  mInput.clear();
  mInput.shrink_to_fit();
}

// Decodes once; later calls return at once. The members describing the image are set only after
// all checks have passed, and mImage last, so a throw leaves no image behind.
void JPXDecode::InitImage() {
  if (mImage) return;
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  mInput.clear();
  unsigned char block[kCopyBlock];
  for (;;) {
    unsigned long got = 0;
    mStream->Read(block, sizeof block, &got);
    if (got == 0) break;
    mInput.insert(mInput.end(), block, block + got);
  }
  OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
  if (IsJP2(mInput)) format = OPJ_CODEC_JP2;
  if (IsCodeStream(mInput)) format = OPJ_CODEC_J2K;
  if (format == OPJ_CODEC_UNKNOWN) ZT_THROW(ZtErr::GeneralErr);

  // Declared before decoding and so destroyed after it, since the stream in decoding points here.
  JPXMemory memory{&mInput, 0};
  JPXDecoding decoding;
  decoding.codec = opj_create_decompress(format);
  if (!decoding.codec) ZT_THROW(ZtErr::MemFullErr);
  QuietCodec(decoding.codec);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(decoding.codec, &parameters)) ZT_THROW(ZtErr::ArgErr);
  decoding.stream = OpenMemoryStream(memory, true);
  if (!opj_read_header(decoding.stream, decoding.codec, &decoding.image) || !decoding.image) ZT_THROW(ZtErr::ArgErr);
  // The header's sizes are checked before the decoder allocates for them.
  size_t rowBytes = 0;
  if (!SampleBufferFits(*decoding.image, rowBytes)) ZT_THROW(ZtErr::ArgErr);
  if (!opj_decode(decoding.codec, decoding.stream, decoding.image) ||
      !opj_end_decompress(decoding.codec, decoding.stream))
    ZT_THROW(ZtErr::ArgErr);
  // Decoding may change the components (a palette expands them).
  if (!SampleBufferFits(*decoding.image, rowBytes)) ZT_THROW(ZtErr::ArgErr);
  for (OPJ_UINT32 c = 0; c < decoding.image->numcomps; ++c)
    if (!decoding.image->comps[c].data) ZT_THROW(ZtErr::ArgErr);

  const opj_image_comp_t& first = decoding.image->comps[0];
  mWidth = static_cast<int>(first.w);
  mHeight = static_cast<int>(first.h);
  mComponents = static_cast<int>(decoding.image->numcomps);
  mPrecision = static_cast<int>(first.prec);
  // Must run while mInput still holds the file, because the colour box is looked up in it.
  mColorType = StatedColorType(mInput, mComponents);
  mRows = 0;
  mRow.Reset(rowBytes);
  mImage = decoding.Release();
  // The samples are decoded; the compressed copy is no longer needed.
  mInput.clear();
  mInput.shrink_to_fit();
}

// Builds the next row for ReadThrough, turning the planar components into interleaved samples.
// After the last row it returns without setting a size, so no further data is added.
void JPXDecode::FillBuffer() {
  const bool wide = mPrecision == 16;
  const size_t rowBytes = static_cast<size_t>(mWidth) * static_cast<size_t>(mComponents) * (wide ? 2 : 1);
  unsigned char* row = mRow.Reset(rowBytes);
  if (mRows >= mHeight) return;
  unsigned char* out = row;
  for (int x = 0; x < mWidth; ++x) {
    for (int c = 0; c < mComponents; ++c) {
      const opj_image_comp_t& comp = mImage->comps[c];
      // The row stride is the component's own width, as a component may be wider than the first
      // one. In row 2 of a component 100 wide, x = 5 is sample 205.
      const size_t at = static_cast<size_t>(mRows) * comp.w + static_cast<size_t>(x);
      const unsigned v = Sample(comp.data[at], comp, static_cast<int>(comp.prec));
      if (wide) {
        *out++ = static_cast<unsigned char>(v >> 8);
        *out++ = static_cast<unsigned char>(v);
      } else {
        *out++ = static_cast<unsigned char>(v);
      }
    }
  }
  mRow.SetSize(rowBytes);
  ++mRows;
}

void JPXDecode::Read(void* dst, unsigned long count, unsigned long* got) {
  InitImage();
  mRow.ReadThrough(dst, count, got, [this] { FillBuffer(); });
}

// Triggers the full decode if none has happened yet. Null pointers are skipped. The bits reported
// are those Read delivers: a 12-bit image reports 8, since its samples are scaled down.
void JPXDecode::GetImageParams(int* width, int* height, int* components, int* bitsPerComponent,
                               unsigned long* colorType) {
  InitImage();
  if (width) *width = mWidth;
  if (height) *height = mHeight;
  if (components) *components = mComponents;
  if (bitsPerComponent) *bitsPerComponent = mPrecision == 16 ? 16 : 8;
  if (colorType) *colorType = mColorType;
}

// ---------------------------------------------------------------------------
// JPXEncode

JPXEncode::~JPXEncode() {
  try {
    Finish();
  } catch (const ZtError&) {
    // A destructor cannot report it; End() and Detach() do.
  }
  // Still needed when Finish threw before it reached its own FreeImage, for instance with no
  // stream attached.
  FreeImage();
}

// Only stores the values; InitImage checks them at the first Write.
void JPXEncode::Init(int width, int height, int components, unsigned long colorType, int quality) {
  mWidth = width;
  mHeight = height;
  mComponents = components;
  mColorType = colorType;
  mQuality = quality;
}

void JPXEncode::Attach(ZtStream* s, bool adopt) { ZtFilter::Attach(s, adopt); }

// Finish writes to the stream and so runs before the base class lets go of it. On failure the
// filter is detached all the same, and the error is then passed on.
void JPXEncode::Detach() {
  try {
    Finish();
  } catch (const ZtError&) {
    FreeImage();
    ZtFilter::Detach();
    throw;
  }
  ZtFilter::Detach();
}

void JPXEncode::End() {
  Finish();
  ZtFilter::End();
}

void JPXEncode::FreeImage() {
  if (mImage) opj_image_destroy(mImage);
  mImage = nullptr;
  mBuffer.clear();
  mBuffer.shrink_to_fit();
  mFill = 0;
}

// Creates the OpenJPEG image and the buffer for one interleaved image at the first Write. Since
// all sizes are at least 1, the buffer is never empty, which the loop in Write relies on.
void JPXEncode::InitImage() {
  if (mImage) return;
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  OPJ_COLOR_SPACE space = OPJ_CLRSPC_UNKNOWN;
  int channels = 0;
  switch (mColorType) {
    case ZtSpace::RGB:
      space = OPJ_CLRSPC_SRGB;
      channels = 3;
      break;
    case ZtSpace::GRAY:
      space = OPJ_CLRSPC_GRAY;
      channels = 1;
      break;
    case ZtSpace::CMYK:
      // The colour specification is set to CMYK in the written file.
      space = OPJ_CLRSPC_UNSPECIFIED;
      channels = 4;
      break;
    case ZtSpace::Lab:
      space = OPJ_CLRSPC_UNSPECIFIED;
      channels = 3;
      break;
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
  size_t bytes = 0;
  if (mComponents != channels || mWidth < 1 || mHeight < 1 ||
      __builtin_mul_overflow(static_cast<size_t>(mWidth), static_cast<size_t>(mHeight), &bytes) ||
      __builtin_mul_overflow(bytes, static_cast<size_t>(mComponents), &bytes))
    ZT_THROW(ZtErr::ArgErr);
  std::vector<opj_image_cmptparm_t> parameters(static_cast<size_t>(mComponents));
  for (opj_image_cmptparm_t& p : parameters) {
    // Zeroes the fields not set below, such as the component's offset.
    std::memset(&p, 0, sizeof p);
    p.dx = 1;
    p.dy = 1;
    p.w = static_cast<OPJ_UINT32>(mWidth);
    p.h = static_cast<OPJ_UINT32>(mHeight);
    p.prec = 8;
    p.sgnd = 0;
  }
  mImage = opj_image_create(static_cast<OPJ_UINT32>(mComponents), parameters.data(), space);
  if (!mImage) ZT_THROW(ZtErr::MemFullErr);
  // The encoder takes the image area from these corners; x1 and y1 are exclusive.
  mImage->x0 = 0;
  mImage->y0 = 0;
  mImage->x1 = static_cast<OPJ_UINT32>(mWidth);
  mImage->y1 = static_cast<OPJ_UINT32>(mHeight);
  mBuffer.assign(bytes, 0);
  mFill = 0;
}

// Splits the interleaved buffer into component planes: for RGB, component 1 takes bytes 1, 4, 7
// and so on. A further full image overwrites the planes of the one before.
void JPXEncode::StoreImage() {
  const size_t pixels = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
  for (int c = 0; c < mComponents; ++c) {
    OPJ_INT32* data = mImage->comps[c].data;
    const unsigned char* in = mBuffer.data() + c;
    for (size_t i = 0; i < pixels; ++i, in += mComponents) data[i] = *in;
  }
  ++mImagesCompleted;
  mFill = 0;
}

// Accepts pieces of any size. With a 2 x 1 RGB image the buffer holds 6 bytes, so a write of 8
// completes one image and leaves 2 bytes at the start of the next.
void JPXEncode::Write(const void* src, unsigned long count, unsigned long* written) {
  InitImage();
  if (count > 0 && !src) ZT_THROW(ZtErr::ArgErr);
  const unsigned char* bytes = static_cast<const unsigned char*>(src);
  unsigned long left = count;
  while (left > 0) {
    const size_t n = std::min(static_cast<size_t>(left), mBuffer.size() - mFill);
    std::memcpy(mBuffer.data() + mFill, bytes, n);
    mFill += n;
    bytes += n;
    left -= n;
    if (mFill == mBuffer.size()) StoreImage();
  }
  if (written) *written = count;
}

// Encodes into memory first, because the colour box may have to be changed before the file goes to
// the stream. Without an image it does nothing, so End, Detach and the destructor can each call
// it.
void JPXEncode::Finish() {
  if (!mImage) return;
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  std::vector<unsigned char> file;
  bool encoded = false;
  {
    JPXMemory memory{&file, 0};
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    // One quality layer at a tenth of the raw sample data.
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 10.0f;
    parameters.cp_disto_alloc = 1;
    // The multi-component transform mixes red, green and blue to compress better; it does not suit
    // the other spaces.
    parameters.tcp_mct = mColorType == ZtSpace::RGB ? 1 : 0;
    // Each resolution level halves the image; a small image has fewer.
    int levels = 1;
    while (levels < parameters.numresolution && (std::min(mWidth, mHeight) >> levels) > 0) ++levels;
    // With a shorter side of 20 the shifts give 10, 5, 2, 1 and then 0, so the loop stops at 5
    // levels.
    parameters.numresolution = levels;
    // Its image member stays null, as mImage belongs to the filter. The inner scope ends the codec
    // and stream before file is examined.
    JPXDecoding encoding;
    encoding.codec = opj_create_compress(OPJ_CODEC_JP2);
    if (!encoding.codec) ZT_THROW(ZtErr::MemFullErr);
    QuietCodec(encoding.codec);
    encoding.stream = OpenMemoryStream(memory, false);
    encoded = opj_setup_encoder(encoding.codec, &parameters, mImage) &&
              opj_start_compress(encoding.codec, mImage, encoding.stream) &&
              opj_encode(encoding.codec, encoding.stream) &&
              opj_end_compress(encoding.codec, encoding.stream);
  }
  // Freed before the result is tested, so a failed encoding is not tried again by a later Finish.
  FreeImage();
  if (!encoded || file.empty()) ZT_THROW(ZtErr::DecodeErr);
  // OpenJPEG writes the enumerated colour spaces of sRGB and grey only; the
  // CMYK and CIE Lab files get theirs in the colour specification box.
  uint32_t enumCS = 0;
  if (mColorType == ZtSpace::CMYK) enumCS = kEnumCMYK;
  if (mColorType == ZtSpace::Lab) enumCS = kEnumCIELab;
  if (enumCS != 0) {
    JP2Box colour;
    // The four bytes are overwritten in place, which is valid only for a box of method 1 that is
    // long enough; the file size and box lengths stay the same.
    if (!FindColourBox(file.data(), file.size(), colour) || colour.end - colour.content < 7 ||
        file[colour.content] != 1)
      ZT_THROW(ZtErr::DecodeErr);
    unsigned char* at = file.data() + colour.content + 3;
    // Stored big-endian: 12 for CMYK becomes 0, 0, 0, 12.
    at[0] = static_cast<unsigned char>(enumCS >> 24);
    at[1] = static_cast<unsigned char>(enumCS >> 16);
    at[2] = static_cast<unsigned char>(enumCS >> 8);
    at[3] = static_cast<unsigned char>(enumCS);
  }
  mStream->Write(file.data(), static_cast<unsigned long>(file.size()), nullptr);
}
