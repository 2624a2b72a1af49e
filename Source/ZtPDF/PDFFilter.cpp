/*
 * Implements PDF's stream filters over zlib and libjpeg, with its own LZW and row predictor code.
 * A decoder's Read serves bytes from a PDFDecodedBytes buffer and passes a refill step that pulls
 * from the attached stream; a refill that leaves the buffer empty has met the end of the data. An
 * encoder pushes its output into the attached stream during Write, and End completes the data. The
 * codec state is set up late, in the decoders by the first call that needs it. The JPEG filters
 * run libjpeg behind small setjmp wrappers that return false on failure, and a ZtError is raised
 * only after the wrapper has returned.
 */
#include "ZtPDF/PDFFilter.h"

#include <zlib.h>

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>
// After jpeglib.h: the message codes and ERREXIT.
#include <jerror.h>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"

static_assert(JPEG_LIB_VERSION == 62, "the DCT filters use libjpeg's version-62 interface");

namespace {

constexpr unsigned long kFlateInputChunk = 1024;
constexpr size_t kFlateInflateArea = 10240;
constexpr unsigned kFlateDeflateArea = 1024;
constexpr size_t kLZWRefillBytes = 1024;
// Codes 0 to 255 stand for single bytes, 256 empties the table, 257 ends the data, and table
// entries are numbered from 258.
constexpr int kLZWClear = 256;
constexpr int kLZWEnd = 257;
constexpr int kLZWFirstEntry = 258;
constexpr size_t kJpegBufferSize = 4096;

void ThrowInvalidPNGPredictor() { ZtRaiseMessage(ZtErr::ArgErr, "Invalid PNG predictor", nullptr, 0); }

}  // namespace

// ---------------------------------------------------------------------------
// PDFDecodedBytes

unsigned char* PDFDecodedBytes::Reset(size_t n) {
  // The buffer only grows, so refills reuse its memory. The size stays 0 until Append or SetSize
  // says how much of the room was filled.
  if (mBytes.size() < n) mBytes.resize(n);
  mSize = 0;
  mPosition = 0;
  return mBytes.data();
}

void PDFDecodedBytes::Append(const unsigned char* bytes, size_t n) {
  if (n == 0) return;
  // Growing to twice the need keeps repeated appends cheap: 1000 bytes held plus 100 new ones in a
  // full buffer make it 2200 bytes.
  if (mBytes.size() < mSize + n) mBytes.resize((mSize + n) * 2);
  std::memcpy(mBytes.data() + mSize, bytes, n);
  mSize += n;
}

// Makes room for n bytes after those held without counting them; the caller reports what it wrote
// through SetSize. The pointer holds only until the buffer grows again.
unsigned char* PDFDecodedBytes::Extend(size_t n) {
  if (mBytes.size() < mSize + n) mBytes.resize((mSize + n) * 2);
  return mBytes.data() + mSize;
}

// Copies to dst + offset, so one read can be put together from several refills. With a null dst
// the bytes are skipped, yet the position moves on just the same.
unsigned long PDFDecodedBytes::Take(void* dst, unsigned long offset, unsigned long count) {
  const size_t held = mSize > mPosition ? mSize - mPosition : 0;
  const size_t n = held < count ? held : count;
  if (n > 0 && dst) std::memcpy(static_cast<unsigned char*>(dst) + offset, mBytes.data() + mPosition, n);
  mPosition += n;
  return static_cast<unsigned long>(n);
}

// ---------------------------------------------------------------------------
// FlateDecode

FlateDecode::~FlateDecode() {
  if (mZ) {
    inflateEnd(mZ);
    delete mZ;
  }
}

void FlateDecode::Attach(ZtStream* s, bool adopt) { ZtFilter::Attach(s, adopt); }

void FlateDecode::Detach() { ZtFilter::Detach(); }

void FlateDecode::SetInlineData(bool inlineData) { mInline = inlineData; }

void FlateDecode::Read(void* dst, unsigned long count, unsigned long* got) {
  if (!mZ) {
    // The value-initialised z_stream has null allocator and input fields, which inflateInit needs:
    // it then uses zlib's own allocator and expects no input yet.
    mZ = new (std::nothrow) z_stream();
    if (!mZ) ZT_THROW(ZtErr::MemFullErr);
    if (inflateInit(mZ) != Z_OK) {
      // Clearing mZ lets the next Read try again and keeps the destructor from calling inflateEnd
      // on a state that was never set up.
      delete mZ;
      mZ = nullptr;
      ZT_THROW(ZtErr::GeneralErr);
    }
  }
  mOut.ReadThrough(dst, count, got, [this] { Refill(); });
}

void FlateDecode::Refill() {
  if (!mZ || !mStream) ZT_THROW(ZtErr::ArgErr);
  mOut.Reset(0);
  unsigned char chunk[kFlateInputChunk];
  // With inline data other content follows in the same stream, so the bytes are taken singly and
  // the refill stops reading as soon as some output exists.
  const unsigned long chunkSize = mInline ? 1 : kFlateInputChunk;
  // A chunk may yield no output, for instance when it holds only part of a header, so reading goes
  // on until something is decoded or the stream is empty.
  while (mOut.Size() == 0) {
    unsigned long got = 0;
    mStream->Read(chunk, chunkSize, &got);
    if (got == 0) return;
    mZ->next_in = chunk;
    mZ->avail_in = static_cast<uInt>(got);
    do {
      // Inflated straight into the decoded bytes, an area at a time.
      mZ->next_out = mOut.Extend(kFlateInflateArea);
      mZ->avail_out = static_cast<uInt>(kFlateInflateArea);
      const int result = inflate(mZ, Z_NO_FLUSH);
      // A stream-state error (the data ended before) ends this refill; the
      // rest of the attached stream is read and ignored by later refills.
      if (result == Z_STREAM_ERROR) return;
      // Z_BUF_ERROR is let through on purpose: it only says that no progress was possible, as when
      // the last area was filled exactly and nothing is left to give.
      if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR) ZT_THROW(ZtErr::GeneralErr);
      // Adds what inflate wrote: with 10000 of the 10240 bytes still free, the size grows by 240.
      // A completely filled area means zlib may hold more, and since chunk is local its input must
      // be used up before returning.
      mOut.SetSize(mOut.Size() + kFlateInflateArea - mZ->avail_out);
    } while (mZ->avail_out == 0);
  }
}

// ---------------------------------------------------------------------------
// FlateEncode

FlateEncode::~FlateEncode() {
  if (mZ) {
    deflateEnd(mZ);
    delete mZ;
  }
}

void FlateEncode::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  if (mZ) return;
  mZ = new (std::nothrow) z_stream();
  if (!mZ) ZT_THROW(ZtErr::MemFullErr);
  // Level 1 is zlib's fastest compression.
  if (deflateInit(mZ, 1) != Z_OK) {
    delete mZ;
    mZ = nullptr;
    ZT_THROW(ZtErr::GeneralErr);
  }
}

// Frees the deflate state without flushing it, so whatever zlib still holds is lost unless End has
// run before. The next Attach starts a new compressed stream.
void FlateEncode::Detach() {
  ZtFilter::Detach();
  if (mZ) {
    deflateEnd(mZ);
    delete mZ;
    mZ = nullptr;
  }
}

// Runs deflate over the input set in mZ and writes each piece of output to the attached stream.
// Without a flush it stops once an area is left partly free, which means the input is used up;
// with Z_FINISH it goes on until zlib reports the end of the stream.
void FlateEncode::Deflate(int flush) {
  unsigned char area[kFlateDeflateArea];
  int result = Z_OK;
  do {
    mZ->next_out = area;
    mZ->avail_out = sizeof area;
    result = deflate(mZ, flush);
    if (result == Z_STREAM_ERROR || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_NEED_DICT)
      ZT_THROW(ZtErr::GeneralErr);
    const unsigned long produced = sizeof area - mZ->avail_out;
    if (produced > 0) mStream->Write(area, produced, nullptr);
  } while (mZ->avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
  if (mZ->avail_in != 0) ZT_THROW(ZtErr::GeneralErr);
}

void FlateEncode::Write(const void* src, unsigned long count, unsigned long* written) {
  if (!mZ || !mStream) ZT_THROW(ZtErr::ArgErr);
  if (count > 0 && !src) ZT_THROW(ZtErr::ArgErr);
  const unsigned char* bytes = static_cast<const unsigned char*>(src);
  // zlib counts its input in 32 bits; larger writes go in slices.
  unsigned long left = count;
  while (left > 0) {
    const unsigned long slice = left < (1ul << 30) ? left : (1ul << 30);
    mZ->next_in = const_cast<unsigned char*>(bytes);
    mZ->avail_in = static_cast<uInt>(slice);
    Deflate(Z_NO_FLUSH);
    bytes += slice;
    left -= slice;
  }
  if (written) *written = count;
}

void FlateEncode::End() {
  if (!mZ || !mStream) ZT_THROW(ZtErr::ArgErr);
  // No new input: Z_FINISH only drives out what zlib has buffered, together with the trailer. The
  // compressed stream is then closed, and more data need a Detach and a new Attach.
  mZ->next_in = nullptr;
  mZ->avail_in = 0;
  Deflate(Z_FINISH);
  // In a chain the filters beneath finish their data too.
  ZtFilter::End();
}

// ---------------------------------------------------------------------------
// LZWDecode

LZWDecode::~LZWDecode() = default;

void LZWDecode::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  // The tables stay and the codes go on in the new stream.
  if (mInitialised) {
    mBits.SetStream(mStream, false);
    mEnded = false;
  }
}

void LZWDecode::Detach() {
  // The bit reader lets go of the stream before the base class gives it up, so it is not left with
  // a pointer to a released stream. Attach sets it again.
  mBits.SetStream(nullptr, false);
  ZtFilter::Detach();
}

// The value is added to the next free code when the code width is decided. With 1 the width goes
// from 9 to 10 bits once the next code is 511, with 0 once it is 512.
void LZWDecode::SetEarlyChange(int earlyChange) { mEarlyChange = earlyChange; }

// Old entries stay in mPrefix and mSuffix; they are overwritten as mNextCode climbs again from
// 258. The previous code of -1 makes Refill take the next code as a plain byte.
void LZWDecode::ResetTable() {
  mPreviousCode = -1;
  mNextCode = kLZWFirstEntry;
  mCodeWidth = 9;
}

void LZWDecode::Initialise() {
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  mEnded = false;
  ResetTable();
  // -1 marks an entry no code has filled yet.
  mPrefix.fill(-1);
  mBits.SetStream(mStream, false);
  mInitialised = true;
}

void LZWDecode::Read(void* dst, unsigned long count, unsigned long* got) {
  if (!mInitialised) Initialise();
  mOut.ReadThrough(dst, count, got, [this] { Refill(); });
}

// Follows the prefix chain from the last byte of the string to the first, filling mStack from its
// end downwards. The string then lies from the returned index to kTableSize. A chain that corrupt
// data closed into a loop fills the stack and ends in DecodeErr instead of running on.
int LZWDecode::AssembleString(int code) {
  int start = kTableSize;
  while (code >= kLZWFirstEntry) {
    // An entry never filled is reached only through codes beyond the table
    // that corrupt data made up.
    if (mPrefix[code] < 0 || start == 0) ZT_THROW(ZtErr::DecodeErr);
    mStack[--start] = mSuffix[code];
    code = mPrefix[code];
  }
  // The chain has to end in a single byte; 256 and 257 are control codes and have no string.
  if (code > 255 || start == 0) ZT_THROW(ZtErr::DecodeErr);
  mStack[--start] = static_cast<unsigned char>(code);
  return start;
}

void LZWDecode::Refill() {
  if (!mInitialised || !mStream) ZT_THROW(ZtErr::ArgErr);
  mOut.Reset(0);
  // The table, the code width and the previous code are members, so a refill can stop between any
  // two codes. It may pass 1024 bytes by the length of the last string.
  while (!mEnded && mOut.Size() < kLZWRefillBytes) {
    bool complete = false;
    const int code = static_cast<int>(mBits.ReadBits(mCodeWidth, &complete));
    // Too few bits for a whole code count as the end of the data, so a stream without an end code
    // is accepted.
    if (!complete) {
      mEnded = true;
      break;
    }
    if (code == kLZWClear) {
      ResetTable();
      continue;
    }
    if (code == kLZWEnd) {
      mEnded = true;
      break;
    }
    // The first code after a clear has no predecessor, so it gives one byte and adds no table
    // entry.
    if (mPreviousCode < 0) {
      const unsigned char byte = static_cast<unsigned char>(code & 0xFF);
      mOut.Append(&byte, 1);
      mFirstByte = byte;
      mPreviousCode = code;
      continue;
    }
    // Codes 256, 65, 66, 258 give A, then B with entry 258 made as "AB", then "AB" from that
    // entry. Codes 256, 65, 258 take the other branch, as 258 is not filled yet: the string "A"
    // and its first byte again give "AA".
    if (code < mNextCode) {
      const int start = AssembleString(code);
      mOut.Append(mStack.data() + start, static_cast<size_t>(kTableSize - start));
      mFirstByte = mStack[static_cast<size_t>(start)];
    } else {
      // The string of the previous code followed by its own first byte.
      const int start = AssembleString(mPreviousCode);
      if (start == 0) ZT_THROW(ZtErr::DecodeErr);
      mOut.Append(mStack.data() + start, static_cast<size_t>(kTableSize - start));
      mFirstByte = mStack[static_cast<size_t>(start)];
      mOut.Append(&mFirstByte, 1);
    }
    // The new entry is the previous string plus the first byte of the current one. Once the table
    // is full no entries are added, and the width stays as it is until a clear code.
    if (mNextCode < kTableSize) {
      mPrefix[static_cast<size_t>(mNextCode)] = static_cast<int16_t>(mPreviousCode);
      mSuffix[static_cast<size_t>(mNextCode)] = mFirstByte;
      ++mNextCode;
      if (mNextCode + mEarlyChange >= (1 << mCodeWidth) && mCodeWidth < 12) ++mCodeWidth;
    }
    mPreviousCode = code;
  }
}

// ---------------------------------------------------------------------------
// PredictorDecode

PredictorDecode::PredictorDecode(int predictor, int colors, int columns, int bitsPerComponent)
    : mColors(colors), mColumns(columns), mBitsPerComponent(bitsPerComponent), mPredictor(predictor) {
  if (colors < 1 || columns < 1 || bitsPerComponent < 1) ZT_THROW(ZtErr::ArgErr);
  const long long pixelBits = static_cast<long long>(colors) * bitsPerComponent;
  const long long rowBits = pixelBits * columns;
  if (pixelBits > INT_MAX || rowBits > static_cast<long long>(INT_MAX) - 7) ZT_THROW(ZtErr::ArgErr);
  // Both lengths round up to whole bytes. Ten columns of one 1-bit colour give a row of 2 bytes
  // and a pixel of 1; 100 columns of three 8-bit colours give 300 and 3.
  mRowLength = static_cast<int>((rowBits + 7) / 8);
  mPixelLength = static_cast<int>((pixelBits + 7) / 8);
}

PredictorDecode::~PredictorDecode() = default;

void PredictorDecode::Attach(ZtStream* s, bool adopt) { ZtFilter::Attach(s, adopt); }

void PredictorDecode::Detach() { ZtFilter::Detach(); }

void PredictorDecode::Read(void* dst, unsigned long count, unsigned long* got) {
  mOut.ReadThrough(dst, count, got, [this] { Refill(); });
}

// Undoes one row's PNG filter in place. Going from left to right matters, since row[i - bpp] must
// already hold the decoded byte. Sums wrap at 256: 250 plus a left byte of 10 gives 4. Pixels left
// of the row count as 0, and tag 0 leaves the row unchanged.
void PredictorDecode::DecodePNGRow(int tag, int n) {
  if (tag > 4) ThrowInvalidPNGPredictor();
  unsigned char* row = mRow.data();
  const unsigned char* up = mPreviousRow.data();
  const int bpp = mPixelLength;
  switch (tag) {
    case 1:
      for (int i = bpp; i < n; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
      break;
    case 2:
      for (int i = 0; i < n; ++i) row[i] = static_cast<unsigned char>(row[i] + up[i]);
      break;
    case 3:
      for (int i = 0; i < n; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        // The average is taken in int before the halving, so it cannot wrap: left 10 and up 21 add
        // 15.
        row[i] = static_cast<unsigned char>(row[i] + ((left + up[i]) >> 1));
      }
      break;
    case 4:
      for (int i = 0; i < n; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int upLeft = i >= bpp ? up[i - bpp] : 0;
        row[i] = static_cast<unsigned char>(row[i] + PaethPredictor(left, up[i], upLeft));
      }
      break;
    default:
      break;
  }
}

void PredictorDecode::DecodeTIFFRow(int n) {
  unsigned char* row = mRow.data();
  // Each byte is one component, and the matching component of the pixel to its left lies
  // mPixelLength bytes back. The first pixel is stored as it is.
  if (mBitsPerComponent == 8) {
    for (int i = mPixelLength; i < n; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - mPixelLength]);
  } else if (mBitsPerComponent == 16) {
    // The step counts 16-bit samples: three colours make a 6-byte pixel and a step of 3. Samples
    // have their high byte first and are added as whole numbers so the carry crosses the bytes:
    // 0x01FF plus 0x0002 gives 0x0201.
    const int step = mPixelLength / 2;
    for (int s = step; s < n / 2; ++s) {
      const unsigned left = static_cast<unsigned>(row[2 * (s - step)]) << 8 | row[2 * (s - step) + 1];
      const unsigned diff = static_cast<unsigned>(row[2 * s]) << 8 | row[2 * s + 1];
      const unsigned sum = (left + diff) & 0xFFFFu;
      row[2 * s] = static_cast<unsigned char>(sum >> 8);
      row[2 * s + 1] = static_cast<unsigned char>(sum);
    }
  } else {
    ZT_THROW(ZtErr::UndefProc);
  }
}

void PredictorDecode::Refill() {
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  mOut.Reset(0);
  int tag = 0;
  // From 10 upwards each row starts with its own tag byte, and that tag picks the filter, not the
  // exact predictor number. Values below 10 other than 2 pass the rows through unchanged.
  if (mPredictor >= 10) {
    unsigned char tagByte = 0;
    unsigned long got = 0;
    mStream->Read(&tagByte, 1, &got);
    if (got == 0) return;
    tag = tagByte;
  }
  // The rows are allocated once and zeroed, so the first row is decoded against a row of zeros
  // above it.
  if (mRow.empty()) {
    mRow.assign(static_cast<size_t>(mRowLength), 0);
    mPreviousRow.assign(static_cast<size_t>(mRowLength), 0);
  }
  unsigned long got = 0;
  mStream->Read(mRow.data(), static_cast<unsigned long>(mRowLength), &got);
  if (got == 0) return;
  // A row cut short by the end of the data is decoded as far as it goes.
  const int n = static_cast<int>(got);
  if (mPredictor >= 10) {
    DecodePNGRow(tag, n);
  } else if (mPredictor == 2) {
    DecodeTIFFRow(n);
  }
  mOut.Append(mRow.data(), static_cast<size_t>(n));
  // The decoded row is what the next row's filter refers to, and mRow is overwritten by the next
  // read, hence the copy.
  std::memcpy(mPreviousRow.data(), mRow.data(), static_cast<size_t>(n));
}

// Picks whichever of left (a), up (b) and upper left (c) is nearest to a + b - c, with ties going
// to a, then b. For 10, 20 and 12 the estimate is 18 and the distances are 8, 2 and 6, so the
// result is 20.
int PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  if (pb <= pc) return b;
  return c;
}

// ---------------------------------------------------------------------------
// libjpeg glue: the error manager that returns to the operation in progress,
// and the source and destination managers over the system's streams.

struct ZtJpegErrorManager {
  // Must stay the first member: libjpeg keeps a pointer to pub, and JpegErrorExit casts it back to
  // the whole struct. The source and destination managers rely on the same layout.
  jpeg_error_mgr pub;
  // Set anew by each wrapper that enters libjpeg, and usable only while that wrapper is still
  // running.
  jmp_buf jump;
};

struct ZtJpegSourceManager {
  jpeg_source_mgr pub;
  bool inlineData;
  ZtStream* stream;  // the decoder's attached stream, not counted
  JOCTET buffer[kJpegBufferSize];
  bool startOfFile;
};

struct ZtJpegDestinationManager {
  jpeg_destination_mgr pub;
  ZtStream* stream;  // the encoder's attached stream, not counted
  JOCTET* buffer;
};

// One error object shared by all JPEG decoders and encoders: JpegErrorExit fills it before
// jumping, and ThrowJpegError reads it afterwards.
ZtError& MyJpegZtError() {
  static ZtError error(ZtErr::FormatErr, "JPEG error", __FILE__, __LINE__);
  return error;
}

namespace {

[[noreturn]] void ThrowJpegError() {
  const ZtError& error = MyJpegZtError();
  ZtRaiseMessage(error.GetErr(), error.GetErrName(), __FILE__, __LINE__);
}

// libjpeg does not expect error_exit to return. Jumping back to the wrapper's setjmp leaves the
// library without sending a C++ exception through its C frames.
void JpegErrorExit(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  MyJpegZtError().Set(ZtErr::FormatErr, "JPEG error", __FILE__, __LINE__);
  std::longjmp(reinterpret_cast<ZtJpegErrorManager*>(cinfo->err)->jump, 1);
}

ZtJpegErrorManager* NewErrorManager() {
  auto* error = new (std::nothrow) ZtJpegErrorManager();
  if (!error) ZT_THROW(ZtErr::MemFullErr);
  jpeg_std_error(&error->pub);
  error->pub.error_exit = JpegErrorExit;
  return error;
}

// Reads the stream; a ZtError of the stream counts as nothing read.
unsigned long ReadQuietly(ZtStream* stream, void* dst, unsigned long count) {
  unsigned long got = 0;
  if (!stream) return 0;
  // Called from inside libjpeg, so the exception must stop here; the callers turn the result into
  // a libjpeg error instead.
  try {
    stream->Read(dst, count, &got);
  } catch (const ZtError&) {
    got = 0;
  }
  return got;
}

bool WriteQuietly(ZtStream* stream, const void* src, unsigned long count) {
  unsigned long written = 0;
  if (!stream) return false;
  try {
    stream->Write(src, count, &written);
  } catch (const ZtError&) {
    return false;
  }
  // A short write counts as a failure too.
  return written == count;
}

void InitSource(j_decompress_ptr cinfo) {
  reinterpret_cast<ZtJpegSourceManager*>(cinfo->src)->startOfFile = true;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<ZtJpegSourceManager*>(cinfo->src);
  // Inline image data are followed by the content stream: never take a byte
  // the library has not asked for.
  const unsigned long want = source->inlineData ? 1 : kJpegBufferSize;
  const unsigned long got = ReadQuietly(source->stream, source->buffer, want);
  // The end of the data is an error: truncated images are not padded.
  if (got == 0) ERREXIT(cinfo, JERR_FILE_READ);
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = got;
  source->startOfFile = false;
  return TRUE;
}

// Skips across as many refills as needed. With 1000 bytes held and 5000 to skip, 4000 remain after
// the first pass; a full refill of 4096 then leaves 96. The loop cannot spin at the end of the
// data, because FillInputBuffer raises an error there.
void SkipInputData(j_decompress_ptr cinfo, long n) {
  if (n <= 0) return;
  jpeg_source_mgr* source = cinfo->src;
  while (n > static_cast<long>(source->bytes_in_buffer)) {
    n -= static_cast<long>(source->bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  source->next_input_byte += n;
  source->bytes_in_buffer -= static_cast<size_t>(n);
}

void TermSource(j_decompress_ptr) {}

void InitDestination(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<ZtJpegDestinationManager*>(cinfo->dest);
  // The buffer comes from libjpeg's image pool, which the library releases itself when the image
  // is finished or destroyed.
  destination->buffer = static_cast<JOCTET*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kJpegBufferSize));
  destination->pub.next_output_byte = destination->buffer;
  destination->pub.free_in_buffer = kJpegBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<ZtJpegDestinationManager*>(cinfo->dest);
  // libjpeg asks for the whole buffer to be written here, whatever free_in_buffer says at the
  // time.
  if (!WriteQuietly(destination->stream, destination->buffer, kJpegBufferSize)) ERREXIT(cinfo, JERR_FILE_WRITE);
  destination->pub.next_output_byte = destination->buffer;
  destination->pub.free_in_buffer = kJpegBufferSize;
  return TRUE;
}

// Called by jpeg_finish_compress to write the part-filled buffer: with 4000 bytes free, 96 go out.
void TermDestination(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<ZtJpegDestinationManager*>(cinfo->dest);
  const size_t filled = kJpegBufferSize - destination->pub.free_in_buffer;
  if (filled > 0 && !WriteQuietly(destination->stream, destination->buffer, filled)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

}  // namespace

// ---------------------------------------------------------------------------
// DCTDecode

DCTDecode::~DCTDecode() { EndJPEG(); }

void DCTDecode::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  // A decoder already set up reads on from the new stream, never from the
  // one just released.
  if (mSource) mSource->stream = mStream;
}

void DCTDecode::Detach() {
  // Finishing may still read from the stream, so it comes before the base class lets go of it. The
  // error is raised last, so the filter is detached even when finishing failed.
  const bool finished = EndJPEG();
  ZtFilter::Detach();
  if (!finished) ThrowJpegError();
}

// Counts only if set before the decoder starts, because the markers are read along with the
// header. The inline setting is likewise copied when the decoder starts.
void DCTDecode::SetSaveMarkers(bool save) { mSaveMarkers = save; }

void DCTDecode::SetInlineData(bool inlineData) { mInline = inlineData; }

bool DCTDecode::StartDecompress() {
  if (setjmp(mError->jump)) return false;
  jpeg_create_decompress(mCinfo);
  // jpeg_create_decompress clears the struct apart from its error manager, so the source is set
  // only afterwards. The markers to keep must be chosen before the header is read.
  mCinfo->src = &mSource->pub;
  if (mSaveMarkers) {
    jpeg_save_markers(mCinfo, JPEG_COM, 0xFFFF);
    // APP0 to APP14; APP15 is never kept.
    for (int marker = 0; marker < 15; ++marker) jpeg_save_markers(mCinfo, JPEG_APP0 + marker, 0xFFFF);
  }
  jpeg_read_header(mCinfo, TRUE);
  jpeg_start_decompress(mCinfo);
  return true;
}

// Runs on the first Read, EnumMarkers or GetImageParams and reads the header; later calls return
// at once until EndJPEG has cleared mCinfo.
void DCTDecode::InitJPEG() {
  if (mCinfo) return;
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  mCinfo = new (std::nothrow) jpeg_decompress_struct();
  // Value initialisation leaves the source with no bytes in its buffer, so the library's first
  // request goes to FillInputBuffer.
  mSource = new (std::nothrow) ZtJpegSourceManager();
  if (!mCinfo || !mSource) {
    EndJPEG();
    ZT_THROW(ZtErr::MemFullErr);
  }
  mError = NewErrorManager();
  mCinfo->err = &mError->pub;
  mSource->pub.init_source = InitSource;
  mSource->pub.fill_input_buffer = FillInputBuffer;
  mSource->pub.skip_input_data = SkipInputData;
  mSource->pub.resync_to_restart = jpeg_resync_to_restart;
  mSource->pub.term_source = TermSource;
  mSource->inlineData = mInline;
  mSource->stream = mStream;
  // On failure everything is released and cleared, so a later call starts afresh rather than using
  // a half-built decoder.
  if (!StartDecompress()) {
    jpeg_destroy_decompress(mCinfo);
    delete mCinfo;
    delete mSource;
    delete mError;
    mCinfo = nullptr;
    mSource = nullptr;
    mError = nullptr;
    ThrowJpegError();
  }
  mRows = 0;
  mRow.Reset(static_cast<size_t>(mCinfo->output_width) * static_cast<size_t>(mCinfo->output_components));
}

bool DCTDecode::ReadScanline(unsigned char* row) {
  if (setjmp(mError->jump)) return false;
  JSAMPROW rows[1] = {row};
  // The row count needs no check: FillInputBuffer either supplies data or raises an error, so the
  // library never returns early for want of input.
  jpeg_read_scanlines(mCinfo, rows, 1);
  return true;
}

void DCTDecode::FillBuffer() {
  const size_t rowSize = static_cast<size_t>(mCinfo->output_width) * static_cast<size_t>(mCinfo->output_components);
  unsigned char* row = mRow.Reset(rowSize);
  // After the last row mRow stays empty, which marks the end of the data.
  if (mRows >= mCinfo->output_height) return;
  // A failure sticks: later reads raise the error again without entering libjpeg, until EndJPEG
  // clears the flag.
  if (mFailed || !ReadScanline(row)) {
    mFailed = true;
    ThrowJpegError();
  }
  mRow.SetSize(rowSize);
  ++mRows;
}

void DCTDecode::Read(void* dst, unsigned long count, unsigned long* got) {
  InitJPEG();
  mRow.ReadThrough(dst, count, got, [this] { FillBuffer(); });
}

// If decoding has already begun without saved markers, the list lacks them, as the header is past.
// The marker data belong to libjpeg and last only until EndJPEG.
void DCTDecode::EnumMarkers(MarkerProcessor* processor) {
  if (!mCinfo) {
    mSaveMarkers = true;
    InitJPEG();
  }
  if (!processor) return;
  for (jpeg_saved_marker_ptr m = mCinfo->marker_list; m; m = m->next) {
    processor->ProcessMarker(m->marker, m->data_length, m->data);
  }
}

// Reports the decoded form, not the stored one: a YCbCr file normally shows up as RGB. Null
// pointers are skipped, and a colour space outside the three known ones gives 0.
void DCTDecode::GetImageParams(int* width, int* height, int* components, int* bitsPerComponent,
                               unsigned long* colorType) {
  InitJPEG();
  if (width) *width = static_cast<int>(mCinfo->output_width);
  if (height) *height = static_cast<int>(mCinfo->output_height);
  if (components) *components = mCinfo->output_components;
  if (bitsPerComponent) *bitsPerComponent = BITS_IN_JSAMPLE;
  if (colorType) {
    switch (mCinfo->out_color_space) {
      case JCS_GRAYSCALE:
        *colorType = ZtSpace::GRAY;
        break;
      case JCS_RGB:
        *colorType = ZtSpace::RGB;
        break;
      case JCS_CMYK:
        *colorType = ZtSpace::CMYK;
        break;
      default:
        *colorType = 0;
        break;
    }
  }
}

bool DCTDecode::FinishDecompress() {
  if (setjmp(mError->jump)) return false;
  // With every row read the library reads on to the end-of-image marker;
  // otherwise the image is abandoned where it stands.
  if (mCinfo->output_scanline >= mCinfo->output_height)
    jpeg_finish_decompress(mCinfo);
  else
    jpeg_abort_decompress(mCinfo);
  return true;
}

// Returns false only if finishing failed, and true when nothing was running. It leaves raising the
// error to the caller, so the destructor can use it too. Afterwards the filter can start on a new
// image.
bool DCTDecode::EndJPEG() {
  bool finished = true;
  // Without an error manager libjpeg was never entered, as when InitJPEG ran out of memory, and
  // the structs are simply deleted.
  if (mCinfo && mError) {
    if (!mFailed) finished = FinishDecompress();
    jpeg_destroy_decompress(mCinfo);
  }
  mFailed = false;
  delete mCinfo;
  delete mSource;
  delete mError;
  mCinfo = nullptr;
  mSource = nullptr;
  mError = nullptr;
  mRow.Reset(0);
  return finished;
}

// ---------------------------------------------------------------------------
// DCTEncode

DCTEncode::~DCTEncode() { EndJPEG(); }

// Only stores the values; InitJPEG checks them at the first Write. A change made while an image is
// being written has no effect on that image.
void DCTEncode::Init(int width, int height, int components, unsigned long colorType, int quality) {
  mWidth = width;
  mHeight = height;
  mComponents = components;
  mColorType = colorType;
  mQuality = quality;
}

void DCTEncode::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  // The destination manager holds its own copy of the stream pointer, which has to follow the new
  // stream.
  if (mCinfo && mCinfo->dest) reinterpret_cast<ZtJpegDestinationManager*>(mCinfo->dest)->stream = mStream;
}

void DCTEncode::Detach() {
  // Finishing writes the last bytes of the image, so the stream must still be attached. After End
  // there is nothing left to finish and this does nothing.
  const bool finished = EndJPEG();
  ZtFilter::Detach();
  if (!finished) ThrowJpegError();
}

void DCTEncode::End() {
  const bool finished = EndJPEG();
  // Raised before the base End, so the filters beneath are not ended after a failed image.
  if (!finished) ThrowJpegError();
  ZtFilter::End();
}

bool DCTEncode::StartCompress() {
  if (setjmp(mError->jump)) return false;
  jpeg_create_compress(mCinfo);
  // Taken from libjpeg's permanent pool, so jpeg_destroy_compress releases it and nothing here
  // deletes it.
  auto* destination = static_cast<ZtJpegDestinationManager*>((*mCinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(mCinfo), JPOOL_PERMANENT, sizeof(ZtJpegDestinationManager)));
  destination->pub.init_destination = InitDestination;
  destination->pub.empty_output_buffer = EmptyOutputBuffer;
  destination->pub.term_destination = TermDestination;
  destination->stream = mStream;
  destination->buffer = nullptr;
  mCinfo->dest = &destination->pub;
  mCinfo->image_width = static_cast<JDIMENSION>(mWidth);
  mCinfo->image_height = static_cast<JDIMENSION>(mHeight);
  mCinfo->input_components = mComponents;
  switch (mColorType) {
    case ZtSpace::GRAY:
      mCinfo->in_color_space = JCS_GRAYSCALE;
      break;
    case ZtSpace::RGB:
      mCinfo->in_color_space = JCS_RGB;
      break;
    case ZtSpace::CMYK:
      mCinfo->in_color_space = JCS_CMYK;
      break;
    default:
      // Lab and other types: the components as they come, no colour transform.
      mCinfo->in_color_space = JCS_UNKNOWN;
      break;
  }
  // The defaults depend on the input colour space and also reset quality and density, so the
  // colour space is set before this call and the others after it.
  jpeg_set_defaults(mCinfo);
  jpeg_set_quality(mCinfo, mQuality, TRUE);
  // Unit 1 means dots per inch, so the image is marked as 72 dpi.
  mCinfo->density_unit = 1;
  mCinfo->X_density = 72;
  mCinfo->Y_density = 72;
  jpeg_start_compress(mCinfo, TRUE);
  return true;
}

void DCTEncode::InitJPEG() {
  if (mCinfo) return;
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  if (mWidth < 1 || mHeight < 1 || mComponents < 1 ||
      static_cast<long long>(mWidth) * mComponents > static_cast<long long>(INT_MAX))
    ZT_THROW(ZtErr::ArgErr);
  mCinfo = new (std::nothrow) jpeg_compress_struct();
  if (!mCinfo) ZT_THROW(ZtErr::MemFullErr);
  mError = NewErrorManager();
  mCinfo->err = &mError->pub;
  if (!StartCompress()) {
    jpeg_destroy_compress(mCinfo);
    delete mCinfo;
    delete mError;
    mCinfo = nullptr;
    mError = nullptr;
    ThrowJpegError();
  }
  // Holds one row at one byte per component, gathered by Write until it is full.
  mRow.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mComponents), 0);
  mRowFill = 0;
}

bool DCTEncode::WriteScanline() {
  if (setjmp(mError->jump)) return false;
  JSAMPROW rows[1] = {mRow.data()};
  jpeg_write_scanlines(mCinfo, rows, 1);
  return true;
}

// Calls need not match rows: 500 bytes with rows of 300 send one row and keep 200 for the next
// call. The room is never 0 at the top of the loop, since a full row resets the fill at once.
void DCTEncode::Write(const void* src, unsigned long count, unsigned long* written) {
  InitJPEG();
  if (count > 0 && !src) ZT_THROW(ZtErr::ArgErr);
  const unsigned char* bytes = static_cast<const unsigned char*>(src);
  unsigned long left = count;
  while (left > 0) {
    const size_t room = mRow.size() - mRowFill;
    const size_t n = left < room ? left : room;
    std::memcpy(mRow.data() + mRowFill, bytes, n);
    mRowFill += n;
    bytes += n;
    left -= n;
    if (mRowFill == mRow.size()) {
      mRowFill = 0;
      if (mFailed || !WriteScanline()) {
        mFailed = true;
        ThrowJpegError();
      }
    }
  }
  if (written) *written = count;
}

// libjpeg raises an error here if fewer rows than the stated height were written, so End or Detach
// on an incomplete image fails.
bool DCTEncode::FinishCompress() {
  if (setjmp(mError->jump)) return false;
  jpeg_finish_compress(mCinfo);
  return true;
}

bool DCTEncode::EndJPEG() {
  bool finished = true;
  if (mCinfo && mError) {
    // After a failed row the data are incomplete; the error was raised then.
    if (!mFailed) finished = FinishCompress();
    jpeg_destroy_compress(mCinfo);
  }
  mFailed = false;
  delete mCinfo;
  delete mError;
  mCinfo = nullptr;
  mError = nullptr;
  // A row only partly filled is dropped here and never reaches libjpeg.
  mRow.clear();
  mRowFill = 0;
  return finished;
}
