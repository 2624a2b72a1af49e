/*
 * Loads JPEG files into the image and saves the image as JPEG through libjpeg, carrying the ICC
 * profile, Photoshop resources and APP1 data along with the pixels. ReadFile takes the metadata
 * from the saved markers, then decodes the rows, hands them over as kFormatJpeg8 and converts them
 * to kFormatPlain. WriteFile encodes into memory and writes the file only once the stream is
 * complete. libjpeg reports errors by longjmp, so small wrappers turn a jump into false and their
 * callers turn false into a thrown error. A session object per call owns the libjpeg state.
 */
#include "ZtPixMap/ZtPixMapJpeg.h"

#include <strings.h>
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFileReplacement.h"
#include "ZtPixMap/ZtJPEGFile.h"
#include "ZtPixMap/ZtPhotoShopImageResource.h"

namespace {

constexpr int kApp1 = JPEG_APP0 + 1;
constexpr int kApp2 = JPEG_APP0 + 2;
constexpr int kApp13 = JPEG_APP0 + 13;
// A JPEG marker has a 16-bit length, so this limit keeps saved markers whole.
constexpr unsigned kMarkerSaveLimit = 0xFFFF;
constexpr unsigned long kICCHeaderBytes = 14;  // "ICC_PROFILE", 0, sequence, count
constexpr char kPhotoshopId[] = "Photoshop 3.0";
constexpr unsigned long kPhotoshopHeaderBytes = sizeof kPhotoshopId;  // with its zero byte
// libjpeg's own working memory (whole-image coefficient arrays of
// progressive files) above this fails cleanly instead of being asked of the
// system for a header that claims a huge image.
constexpr long kJpegWorkMemory = 1L << 30;
// Pixel buffers up to this size are allocated at once; above it the buffer
// grows as decoded rows arrive, so a short file that claims a huge image
// fails before it gets the memory.
constexpr unsigned long kPixelsAtOnce = 256UL << 20;

// libjpeg's error manager followed by the jump buffer of the wrapper that
// is running; one per call.
struct JpegErrorManager {
  // Must stay the first member: the callbacks get only cinfo->err, a pointer to pub, and cast it
  // back to JpegErrorManager.
  jpeg_error_mgr pub;
  jmp_buf jump;
  // The standard emit_message, kept so that EmitMessage can pass on what it does not refuse.
  void (*emitMessage)(j_common_ptr, int);
};

// Scan data that ends early or does not decode is refused rather than
// filled with gray: libjpeg only warns about it. Other warnings (extra
// bytes before a marker, for instance) leave the pixels intact.
bool IsDataLost(int code) {
  return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE ||
         code == JWRN_ARITH_BAD_CODE;
}

// libjpeg passes a negative level for warnings and zero or more for trace messages. A data-loss
// warning leaves through my_error_exit, so the running wrapper answers false just as for a hard
// error.
void EmitMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (level < 0 && IsDataLost(cinfo->err->msg_code)) my_error_exit(cinfo);
  err->emitMessage(cinfo, level);
}

// The order matters: jpeg_std_error fills the whole table and would undo earlier overrides, and
// the standard emit_message has to be saved before it is replaced, or EmitMessage would call
// itself without end.
void InitErrorManager(JpegErrorManager* err) {
  jpeg_std_error(&err->pub);
  err->pub.error_exit = my_error_exit;
  err->emitMessage = err->pub.emit_message;
  err->pub.emit_message = EmitMessage;
}

// dst = 255 - src for n bytes (dst may be src), eight at a time.
void Complement(const unsigned char* src, unsigned char* dst, unsigned long n) {
  unsigned long i = 0;
  // Inverting all bits of a byte equals 255 - v, so eight samples can be flipped as one word;
  // memcpy keeps this valid for unaligned rows. With n = 11 this loop covers bytes 0 to 7 and the
  // one below bytes 8 to 10.
  for (; i + 8 <= n; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, src + i, 8);
    word = ~word;
    std::memcpy(dst + i, &word, 8);
  }
  for (; i < n; ++i) dst[i] = static_cast<unsigned char>(255 - src[i]);
}

// --- libjpeg calls ----------------------------------------------------------------
// Each wrapper marks its own jump point and answers false after a libjpeg
// error; their frames hold no object with a destructor, so the jump skips
// nothing.

bool JpegReadHeader(jpeg_decompress_struct* cinfo, FILE* file) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  // The memory manager exists only after jpeg_create_decompress, so the limit cannot be set
  // earlier.
  cinfo->mem->max_memory_to_use = kJpegWorkMemory;
  jpeg_stdio_src(cinfo, file);
  // Markers are kept only if asked for before jpeg_read_header, which otherwise skips them; the
  // profile, resource and APP1 readers all depend on these three requests.
  jpeg_save_markers(cinfo, kApp2, kMarkerSaveLimit);
  jpeg_save_markers(cinfo, kApp13, kMarkerSaveLimit);
  jpeg_save_markers(cinfo, kApp1, kMarkerSaveLimit);
  jpeg_read_header(cinfo, TRUE);
  return true;
}

bool JpegStartDecompress(jpeg_decompress_struct* cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  jpeg_start_decompress(cinfo);
  return true;
}

// Decodes rows into dst until rows have been read or the image ends.
bool JpegReadRows(jpeg_decompress_struct* cinfo, unsigned char* dst, unsigned long rowBytes,
                  unsigned long rows) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  // The second condition stops at the last image row, since rows may ask for more than are left.
  // output_scanline moves on with each decoded row, which is how DecodeRows learns its progress.
  for (unsigned long i = 0; i < rows && cinfo->output_scanline < cinfo->output_height; ++i) {
    JSAMPROW row = dst + i * rowBytes;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  return true;
}

// Reads on to the end-of-image marker, so a file cut off after its last row can still fail here.
// It also releases the saved markers, which therefore have to be used before this call.
bool JpegFinishDecompress(jpeg_decompress_struct* cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  jpeg_finish_decompress(cinfo);
  return true;
}

// WriteFile fills this by position, so the order of the fields must match its initializer.
struct JpegWriteParams {
  unsigned long width;
  unsigned long height;
  int components;
  J_COLOR_SPACE colorSpace;
  int quality;
  unsigned densityUnit;
  unsigned xDensity;
  unsigned yDensity;
};

// Leaves the compressor ready for markers and then rows. out and outSize must outlive the
// compression, because libjpeg keeps both pointers and stores its results through them.
bool JpegStartCompress(jpeg_compress_struct* cinfo, const JpegWriteParams* p, unsigned char** out,
                       unsigned long* outSize) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  jpeg_create_compress(cinfo);
  jpeg_mem_dest(cinfo, out, outSize);
  // JDIMENSION is narrower than unsigned long on 64-bit systems, so a plain cast could turn a
  // width of 4294967301 into 5. Capping at one above the maximum keeps such sizes too large, and
  // jpeg_start_compress then reports them as an error.
  cinfo->image_width = static_cast<JDIMENSION>(std::min<unsigned long>(p->width, JPEG_MAX_DIMENSION + 1UL));
  cinfo->image_height = static_cast<JDIMENSION>(std::min<unsigned long>(p->height, JPEG_MAX_DIMENSION + 1UL));
  cinfo->input_components = p->components;
  cinfo->in_color_space = p->colorSpace;
  // Picks its defaults from in_color_space and resets density and JFIF settings, so the colour
  // space has to be set before it and the fields below after it.
  jpeg_set_defaults(cinfo);
  // TRUE keeps the quantization values within the 8 bits that baseline decoders accept.
  jpeg_set_quality(cinfo, p->quality, TRUE);
  cinfo->density_unit = static_cast<UINT8>(p->densityUnit);
  cinfo->X_density = static_cast<UINT16>(p->xDensity);
  cinfo->Y_density = static_cast<UINT16>(p->yDensity);
  // The default is off for CMYK; forcing it on gives the density fields a JFIF header to go into
  // for every colour space.
  cinfo->write_JFIF_header = TRUE;
  jpeg_start_compress(cinfo, TRUE);
  return true;
}

// libjpeg accepts markers only after JpegStartCompress and before the first row, and refuses more
// than 65533 bytes.
bool JpegWriteMarker(jpeg_compress_struct* cinfo, int code, const unsigned char* bytes, unsigned long n) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  jpeg_write_marker(cinfo, code, bytes, static_cast<unsigned>(n));
  return true;
}

// Writes every row from data; with complement set each sample goes through
// scratch as 255 - v.
bool JpegWriteRows(jpeg_compress_struct* cinfo, const unsigned char* data, unsigned long rowBytes,
                   bool complement, unsigned char* scratch) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  // next_scanline is advanced by jpeg_write_scanlines, so it serves as both loop counter and row
  // index. Rows must be packed with no padding between them.
  while (cinfo->next_scanline < cinfo->image_height) {
    const unsigned char* src = data + static_cast<unsigned long>(cinfo->next_scanline) * rowBytes;
    // libjpeg's row type is not const, but the compressor only reads the samples.
    JSAMPROW row = const_cast<unsigned char*>(src);
    if (complement) {
      Complement(src, scratch, rowBytes);
      row = scratch;
    }
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  return true;
}

bool JpegFinishCompress(jpeg_compress_struct* cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  jpeg_finish_compress(cinfo);
  return true;
}

[[noreturn]] void RaiseJpegError() {
  ZT_THROW_MSG(ZtErr::FormatErr, "JPEG error");
}

// --- Sessions: the state of one read or write, released on every path ---------------

struct DecompressSession {
  jpeg_decompress_struct cinfo;
  JpegErrorManager err;
  FILE* file = nullptr;

  DecompressSession() {
    // Zeroing leaves cinfo.mem null, which lets the destroy call in the destructor do nothing if
    // creation never got that far. The error pointer is set afterwards, or it would be wiped.
    std::memset(&cinfo, 0, sizeof cinfo);
    InitErrorManager(&err);
    cinfo.err = &err.pub;
  }
  ~DecompressSession() {
    jpeg_destroy_decompress(&cinfo);
    if (file) std::fclose(file);
  }
  DecompressSession(const DecompressSession&) = delete;
  DecompressSession& operator=(const DecompressSession&) = delete;
};

struct CompressSession {
  jpeg_compress_struct cinfo;
  JpegErrorManager err;
  unsigned char* out = nullptr;  // libjpeg's growing output block (malloc)
  unsigned long outSize = 0;

  CompressSession() {
    std::memset(&cinfo, 0, sizeof cinfo);
    InitErrorManager(&err);
    cinfo.err = &err.pub;
  }
  ~CompressSession() {
    jpeg_destroy_compress(&cinfo);
    std::free(out);
  }
  CompressSession(const CompressSession&) = delete;
  CompressSession& operator=(const CompressSession&) = delete;
};

// Tells whether kFormatJpeg8 holds 255 - v of the kFormat8 sample. A gray JPEG sample of 200
// becomes 55 in kFormat8, while an RGB sample of 200 stays 200.
bool IsComplemented(unsigned long colorType) {
  return colorType != ZtSpace::RGB && colorType != ZtSpace::Lab;
}

// Decodes every row into a new pixel buffer; null after a libjpeg error.
// Small images get their buffer at once, large ones as their rows arrive.
std::unique_ptr<unsigned char[]> DecodeRows(jpeg_decompress_struct* cinfo, unsigned long rowBytes) {
  const unsigned long height = cinfo->output_height;
  unsigned long total = 0;
  if (__builtin_mul_overflow(rowBytes, height, &total)) ZT_THROW(ZtErr::MemFullErr);
  // For 65500 x 65500 RGB a row takes 196500 bytes, so the first buffer holds 268435456 / 196500 =
  // 1366 rows and later ones 2732, 5464 and so on up to the height. The minimum of one row keeps
  // the doubling from sticking at zero.
  unsigned long capacityRows = total <= kPixelsAtOnce ? height : std::max(1UL, kPixelsAtOnce / rowBytes);
  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[capacityRows * rowBytes]);
  if (!data) ZT_THROW(ZtErr::MemFullErr);
  while (cinfo->output_scanline < height) {
    const unsigned long done = cinfo->output_scanline;
    // Full but not finished: double the rows, capped at the height. Old and new buffers exist
    // together during the copy.
    if (done == capacityRows) {
      const unsigned long grown = std::min(height, capacityRows * 2);
      std::unique_ptr<unsigned char[]> bigger(new (std::nothrow) unsigned char[grown * rowBytes]);
      if (!bigger) ZT_THROW(ZtErr::MemFullErr);
      std::memcpy(bigger.get(), data.get(), done * rowBytes);
      data = std::move(bigger);
      capacityRows = grown;
    }
    // Asks for as many rows as the buffer still has room for, so the next pass either grows it or
    // ends the loop.
    if (!JpegReadRows(cinfo, data.get() + done * rowBytes, rowBytes, capacityRows - done)) return nullptr;
  }
  return data;
}

// Relies on libjpeg's default output spaces: YCbCr files come out as RGB and YCCK files as CMYK.
// Anything else is named by its number of components.
unsigned long ColorTypeOf(const jpeg_decompress_struct& cinfo) {
  switch (cinfo.out_color_space) {
    case JCS_RGB:
      return ZtSpace::RGB;
    case JCS_CMYK:
      return ZtSpace::CMYK;
    case JCS_GRAYSCALE:
      return ZtSpace::GRAY;
    default:
      return ZtColorType::Dim2InkSpace(cinfo.num_components);
  }
}

// JCS_UNKNOWN, which Lab and multi-ink types get, makes WriteFile refuse the image.
J_COLOR_SPACE JpegColorSpaceOf(unsigned long colorType) {
  if (colorType == ZtSpace::GRAY) return JCS_GRAYSCALE;
  if (colorType == ZtSpace::RGB) return JCS_RGB;
  if (colorType == ZtSpace::CMYK) return JCS_CMYK;
  return JCS_UNKNOWN;
}

// A resolution as a JFIF density: truncated, kept inside what the field holds.
unsigned DensityOf(double dpi) {
  return static_cast<unsigned>(std::clamp(dpi, 1.0, 65535.0));
}

// The bytes of a buffer opened for writing, whatever was written into it.
std::vector<unsigned char> BytesOf(const ZtBuffer& buffer) {
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  if (!bytes) return {};
  return std::vector<unsigned char>(bytes, bytes + size);
}

}  // namespace

// Called by libjpeg for fatal errors and by EmitMessage for lost data; it must not return. The
// jump buffer is valid only while the wrapper that set it is still running, so a libjpeg call that
// can fail has to be made inside a wrapper.
extern "C" void my_error_exit(jpeg_common_struct* cinfo) {
  (*cinfo->err->output_message)(cinfo);
  longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// --- Construction and registration ------------------------------------------------------

ZtPixMapJpeg::ZtPixMapJpeg() = default;

ZtPixMapJpeg::~ZtPixMapJpeg() {
  ClearData();
}

ZtPixMapJpeg* ZtPixMapJpeg::New(long) {
  return new ZtPixMapJpeg();
}

void ZtPixMapJpeg::RegisterModule(ZtModuleMgr::RegisterFunc registrar) {
  if (!registrar) return;
  // The object travels as void*, so the receiver must cast it back to ZtPixMapJpeg* and not
  // straight to a base class.
  registrar([](long argument) -> void* { return New(argument); }, nullptr, "PixMapJpeg", "ZtPixMap");
}

void ZtPixMapJpeg::SetQuality(int quality) {
  mQuality = std::clamp(quality, 0, 100);
}

// Only tag 0 has a marker, APP1. The -1 for other tags makes WriteFile leave that data out.
int ZtPixMapJpeg::Tag2JPEGMarker(int tag) {
  return tag == 0 ? kApp1 : -1;
}

int ZtPixMapJpeg::JPEGMarker2Tag(int marker) {
  return marker == kApp1 ? 0 : -1;
}

// --- Pixel formats -----------------------------------------------------------------------

void ZtPixMapJpeg::ConvertPixMapFormat(int format) {
  const int current = GetPixMapFormat();
  void* data = GetPixMapData();
  if (!data || format == current) return;
  const unsigned long samples = GetWidth() * GetHeight() * GetChannels();
  if (current == kFormatJpeg8 && format <= kFormat16) {
    if (IsComplemented(GetType()))
      Complement(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data), samples);
    // The block is the same as before; only its format label changes, so that the base conversion
    // starts from ordinary 8-bit samples.
    SetPixMapData(data, kFormat8);
    ZtPixMap::ConvertPixMapFormat(format);
  } else if (current <= 9 && format == kFormatJpeg8) {
    ZtPixMap::ConvertPixMapFormat(kFormat8);
    // The base conversion may have put the samples in another block, so the earlier pointer must
    // not be used any more.
    data = GetPixMapData();
    if (IsComplemented(GetType()))
      Complement(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data), samples);
    SetPixMapData(data, kFormatJpeg8);
  } else {
    ZtPixMap::ConvertPixMapFormat(format);
  }
}

// --- Reading ---------------------------------------------------------------------------

void ZtPixMapJpeg::ReadFile(const ZtFileSpec& spec) {
  DecompressSession session;
  session.file = std::fopen(spec.GetNativeFullName().c_str(), "rb");
  if (!session.file) ZT_THROW(ZtErr::FileNotOpen);
  jpeg_decompress_struct* cinfo = &session.cinfo;
  if (!JpegReadHeader(cinfo, session.file)) RaiseJpegError();

  // These four walk cinfo->marker_list, which is filled by the header read and gone after
  // JpegFinishDecompress.
  DecompressProfile(cinfo, spec);
  ReadPhotoShopImageResource(cinfo);
  ReadMarkerData(cinfo, kApp13);
  ReadMarkerData(cinfo, kApp1);

  if (!JpegStartDecompress(cinfo)) RaiseJpegError();
  const unsigned long rowBytes =
      static_cast<unsigned long>(cinfo->output_width) * static_cast<unsigned long>(cinfo->output_components);
  // The unique_ptr keeps the pixels until release() below, so an error in between frees them.
  std::unique_ptr<unsigned char[]> data = DecodeRows(cinfo, rowBytes);
  if (!data || !JpegFinishDecompress(cinfo)) RaiseJpegError();

  // Only now the image gives up its previous pixels.
  SetParams(cinfo->output_width, cinfo->output_height, ColorTypeOf(*cinfo), kFormatJpeg8);
  SetPixMapData(data.release(), kFormatJpeg8);

  // Stays at 72 unless the JFIF header gives a real unit: 1 is dots per inch, 2 is dots per
  // centimetre, so 118 becomes 299.72. Unit 0 is only an aspect ratio. Photoshop resources come
  // last and can replace either value.
  double hRes = 72;
  double vRes = 72;
  if (cinfo->saw_JFIF_marker && cinfo->density_unit == 1) {
    hRes = cinfo->X_density;
    vRes = cinfo->Y_density;
  } else if (cinfo->saw_JFIF_marker && cinfo->density_unit == 2) {
    hRes = cinfo->X_density * 2.54;
    vRes = cinfo->Y_density * 2.54;
  }
  if (ZtPhotoShopImageResource* list = GetPhotoShopImageResource()) list->GetRes(&hRes, &vRes);
  SetHRes(hRes);
  SetVRes(vRes);
  ConvertPixMapFormat(kFormatPlain);
}

// A profile larger than one marker is split over several APP2 segments, which may come in any
// order. They are sorted by sequence number and joined; a differing count, a number out of range,
// a duplicate or a gap discards the whole set.
void ZtPixMapJpeg::DecompressProfile(jpeg_decompress_struct* cinfo, const ZtFileSpec& spec) {
  // Chunk data by sequence number (1..count); null where none was seen.
  std::vector<const jpeg_marker_struct*> chunks;
  int count = 0;
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
    if (m->marker != kApp2 || m->data_length < kICCHeaderBytes) continue;
    if (std::memcmp(m->data, "ICC_PROFILE", 11) != 0) continue;
    // Bytes 0 to 11 are the name and its zero byte, 12 is this chunk's number and 13 the total;
    // profile data starts at 14.
    const int sequence = m->data[12];
    if (chunks.empty()) {
      count = m->data[13];
      // One extra entry lets sequence numbers index directly; entry 0 stays unused. It also makes
      // the vector non-empty after the first chunk, so later chunks are compared with its count.
      chunks.assign(static_cast<size_t>(count) + 1, nullptr);
    } else if (m->data[13] != count) {
      return;
    }
    if (sequence < 1 || sequence > count || chunks[static_cast<size_t>(sequence)]) return;
    chunks[static_cast<size_t>(sequence)] = m;
  }
  if (count == 0) return;
  std::vector<unsigned char> bytes;
  for (int sequence = 1; sequence <= count; ++sequence) {
    const jpeg_marker_struct* chunk = chunks[static_cast<size_t>(sequence)];
    if (!chunk) return;
    bytes.insert(bytes.end(), chunk->data + kICCHeaderBytes, chunk->data + chunk->data_length);
  }
  if (bytes.empty()) return;

  ZtSmartPtr<ZtBuffer> buffer;
  buffer.Set(new ZtBuffer(bytes.data(), bytes.size()), true);
  ZtSmartPtr<ZtICCProfile> profile;
  profile.Set(new ZtICCProfile(), true);
  try {
    profile->ReadStream(*buffer, ZtICCProfileBasic::kReadAll);
    profile->SetDataSource(spec.GetNativeFullName());
    SetProfile(profile, false);
  } catch (const ZtError&) {
    SetProfile(nullptr, true);
  }
}

// Joins the payloads of all Photoshop APP13 segments in file order before parsing, because a
// resource block may run across a segment border. Without any payload the image's list is cleared.
void ZtPixMapJpeg::ReadPhotoShopImageResource(jpeg_decompress_struct* cinfo) {
  std::vector<unsigned char> bytes;
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
    if (m->marker != kApp13 || m->data_length <= 9 ||
        strncasecmp(reinterpret_cast<const char*>(m->data), "Photoshop ", 10) != 0)
      continue;
    unsigned long start = 0;
    while (start < m->data_length && m->data[start] != 0) ++start;
    // "Photoshop 3.0" has its zero at 13, so the data starts at 14. A 14-character identification
    // has it at 14, giving 15 and, after padding, 16. Without a zero byte start ends past the
    // segment and nothing is added.
    start += 1;                   // the zero byte
    if (start % 2 == 1) ++start;  // the identification is padded to even length
    if (start < m->data_length) bytes.insert(bytes.end(), m->data + start, m->data + m->data_length);
  }
  if (bytes.empty()) {
    SetPhotoShopImageResource(nullptr, true);
    return;
  }
  ZtSmartPtr<ZtBuffer> buffer;
  buffer.Set(new ZtBuffer(bytes.data(), bytes.size()), true);
  ZtSmartPtr<ZtPhotoShopImageResource> list;
  list.Set(new ZtPhotoShopImageResource(), true);
  list->Read(buffer);
  SetPhotoShopImageResource(list, false);
}

// Stores each matching segment as a separate entry. APP13 gets tag -1, which WriteFile skips, so
// Photoshop data is written from the resource list alone and not twice.
void ZtPixMapJpeg::ReadMarkerData(jpeg_decompress_struct* cinfo, int marker) {
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
    if (m->marker != marker) continue;
    AddData(JPEGMarker2Tag(marker), new ZtBuffer(m->data, m->data_length), true);
  }
}

// --- Writing ---------------------------------------------------------------------------

void ZtPixMapJpeg::WriteFile(const ZtFileSpec& spec) {
  const J_COLOR_SPACE colorSpace = JpegColorSpaceOf(GetType());
  if (colorSpace == JCS_UNKNOWN) ZT_THROW(ZtErr::WrongDataType);
  // Missing pixels pass only when the area is zero, and libjpeg then refuses the empty image in
  // JpegStartCompress.
  if (!GetPixMapData() && GetWidth() * GetHeight() > 0) ZT_THROW(ZtErr::BufferError);

  // The samples in JPEG order without touching the image's own: rows of
  // format 20 go as they are, 8-bit rows are complemented on the way where
  // the colour type asks for it, other formats through a converted copy.
  const unsigned char* rows = static_cast<const unsigned char*>(GetPixMapData());
  bool complement = false;
  // Declared out here because rows may point into it until the last row has been written.
  ZtSmartPtr<ZtPixMap> converted;
  if (GetPixMapFormat() != kFormatJpeg8 && rows) {
    if (GetPixMapFormat() != kFormat8) {
      converted.Set(new ZtPixMap(), true);
      const unsigned long bytes = DataBytes();
      converted->Alloc(GetWidth(), GetHeight(), GetType(), GetPixMapFormat(), bytes, -1);
      std::memcpy(converted->GetPixMapData(), rows, bytes);
      converted->ConvertPixMapFormat(kFormat8);
      rows = static_cast<const unsigned char*>(converted->GetPixMapData());
    }
    complement = IsComplemented(GetType());
  }
  const unsigned long rowBytes = GetWidth() * GetChannels();
  // One row is enough, as JpegWriteRows refills it for each row; it stays empty when no complement
  // is needed.
  std::vector<unsigned char> scratch(complement ? rowBytes : 0);

  ZtFileReplacement file(spec);
  CompressSession session;
  jpeg_compress_struct* cinfo = &session.cinfo;
  // Without a usable resolution the header gets unit 0 and density 1:1, meaning square pixels of
  // no stated size.
  const bool withDensity = GetHRes() > 0 && GetVRes() > 0;
  const JpegWriteParams params{GetWidth(),
                               GetHeight(),
                               static_cast<int>(GetChannels()),
                               colorSpace,
                               mQuality,
                               withDensity ? 1U : 0U,
                               withDensity ? DensityOf(GetHRes()) : 1U,
                               withDensity ? DensityOf(GetVRes()) : 1U};
  if (!JpegStartCompress(cinfo, &params, &session.out, &session.outSize)) RaiseJpegError();

  // All markers have to go out between JpegStartCompress and the first row.
  CompressProfile(cinfo);
  // Adds a list to the image itself if it has none, which is why list is used below without a null
  // test.
  CreatePhotoShopImageResource();
  ZtPhotoShopImageResource* list = GetPhotoShopImageResource();
  double hRes = 0;
  double vRes = 0;
  // Negated so that NaN counts as different.
  if (list->GetRes(&hRes, &vRes) && !(hRes == GetHRes() && vRes == GetVRes()))
    list->SetRes(GetHRes(), GetVRes());
  WritePhotoShopImageResource(cinfo);
  for (int i = 0; i < GetDataCount(); ++i) {
    const int marker = Tag2JPEGMarker(GetTag(i));
    if (marker != -1) WriteMarkerData(cinfo, marker, GetData(i));
  }

  if (!JpegWriteRows(cinfo, rows, rowBytes, complement, scratch.data()) || !JpegFinishCompress(cinfo))
    RaiseJpegError();
  unsigned long written = 0;
  // outSize is final only after JpegFinishCompress. Any error raised before this point leaves
  // without Commit.
  file.Write(session.out, session.outSize, &written);
  file.Commit();
}

// Each chunk is written as a complete APP2 payload, with nothing added here. A profile that cannot
// be embedded does not stop the save, but a libjpeg failure does, which is why the markers are
// written outside the try block.
void ZtPixMapJpeg::CompressProfile(jpeg_compress_struct* cinfo) {
  ZtICCProfile* profile = GetProfile();
  if (!cinfo || !profile || ZtColorType::IsMultiColorSpace(profile->GetDCS())) return;
  std::vector<std::string> chunks;
  try {
    chunks = ZtJPEGFile::ICCProfileChunks(*profile);
  } catch (const ZtError&) {
    return;  // not serialisable, or too large for 255 chunks: not embedded
  }
  for (const std::string& chunk : chunks) {
    if (!JpegWriteMarker(cinfo, kApp2, reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size()))
      RaiseJpegError();
  }
}

void ZtPixMapJpeg::CreatePhotoShopImageResource() {
  if (GetPhotoShopImageResource()) return;
  auto* list = new ZtPhotoShopImageResource();
  const unsigned char flag = 1;
  list->SetData(list->AddBlock(ZtPhotoShopImageResource::kCopyrightFlag, ZtString("Copyright Flag")), 1,
                &flag);
  // The fresh list is passed with true, whereas ReadPhotoShopImageResource passes false for one
  // that a smart pointer already holds.
  SetPhotoShopImageResource(list, true);
}

// Serialises the list and cuts it into APP13 segments that ReadPhotoShopImageResource can join
// again. If serialising fails, the file is written without the resources.
void ZtPixMapJpeg::WritePhotoShopImageResource(jpeg_compress_struct* cinfo) {
  ZtPhotoShopImageResource* list = GetPhotoShopImageResource();
  if (!cinfo || !list) return;
  std::vector<unsigned char> bytes;
  try {
    ZtSmartPtr<ZtBuffer> buffer;
    buffer.Set(new ZtBuffer(), true);
    buffer->Open(kZtReadWriteAccess);
    list->Write(buffer);
    bytes = BytesOf(*buffer);
  } catch (const ZtError&) {
    return;
  }
  std::vector<unsigned char> segment;
  for (unsigned long offset = 0; offset < bytes.size();) {
    // Two full chunks plus 5 bytes give three segments, the last of 14 + 5 = 19 bytes. The
    // identification is repeated in each one, so kMaxResourceChunk plus 14 must stay within the
    // 65533 bytes a marker can hold.
    const unsigned long chunk = std::min<unsigned long>(bytes.size() - offset, kMaxResourceChunk);
    segment.assign(kPhotoshopId, kPhotoshopId + kPhotoshopHeaderBytes);
    segment.insert(segment.end(), bytes.begin() + static_cast<long>(offset),
                   bytes.begin() + static_cast<long>(offset + chunk));
    if (!JpegWriteMarker(cinfo, kApp13, segment.data(), segment.size())) RaiseJpegError();
    offset += chunk;
  }
}

// Null, empty or oversized data is skipped without an error, so one unusable entry does not stop
// the save.
void ZtPixMapJpeg::WriteMarkerData(jpeg_compress_struct* cinfo, int marker, ZtBuffer* data) {
  if (!cinfo || !data) return;
  unsigned long size = 0;
  const char* bytes = data->GetBuffer(&size);
  if (!bytes || size == 0 || size > kMaxMarkerBytes) return;
  if (!JpegWriteMarker(cinfo, marker, reinterpret_cast<const unsigned char*>(bytes), size)) RaiseJpegError();
}
