/*
 * Reads and writes TIFF images through libtiff, moving samples between the file's order and the
 * pixel map's plain order. A read runs BeginRead, which opens the file, chooses a colour type and
 * a reader and loads the side data, then DoRead for the whole image or repeated ReadStrip calls,
 * then EndRead; ReadFile chains the whole-image steps. A write runs BeginWrite, WriteStrip from
 * the top row down and EndWrite, chained by WriteFile. Both directions share one handle, mTiff,
 * with mWriting telling whose it is, and one strip cursor, mCurrentRow. Errors libtiff reports are
 * stored by a handler and raised later, at points where no libtiff routine is on the stack.
 */
#include "ZtPixMap/ZtPixMapTiff.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtPhotoShopImageResource.h"

// libtiff's RGBA reader state with the two routines of the N-channel reader:
// the get routine (strips or tiles, contiguous or separate samples), chosen
// when the state is set up, and the put routine that DoRead installs. The
// put routine copies `channels` samples of each pixel (dropping extra
// samples) into the raster and never writes past it.
struct ZtTiffReadState {
  using GetRoutine = int (*)(ZtTiffReadState*, unsigned char*);
  // Rows y .. y + h - 1, columns x .. x + w - 1 of the image from the
  // decoded samples: planes[0] for contiguous samples, one plane per sample
  // for separate ones; rowBytes is the distance between two source rows.
  using PutRoutine = void (*)(ZtTiffReadState*, unsigned char* raster, uint32_t x, uint32_t y, uint32_t w,
                              uint32_t h, unsigned char* const* planes, tmsize_t rowBytes);

  TIFFRGBAImage image{};  // first, so that libtiff's routines take the state
  bool begun = false;     // by TIFFRGBAImageBegin, ended by TIFFRGBAImageEnd
  bool ready = false;     // set up for reading, by libtiff or by SetUpNChannelState
  // Set by BeginRead to GetTiles or GetStrips.
  GetRoutine get = nullptr;
  // Stays null until ReadWithNChannelReader has allocated the raster, and is not used when
  // libtiff's own RGBA reader does the decoding.
  PutRoutine put = nullptr;
  // Taken from GetChannels once PickColorType has set the colour type; it may be smaller than the
  // file's samples per pixel, as with 3 for RGB stored with an alpha sample.
  unsigned long channels = 0;  // samples a pixel in the raster
  unsigned long bytesPerSample = 1;
  bool flipVertical = false;
  bool flipHorizontal = false;
};

namespace {

// The result code of a file the readers refuse or cannot decode.
constexpr int kDecodeFailed = 16;
// The PhotometricInterpretation value between YCbCr and CIE Lab that TIFF
// leaves unassigned.
constexpr uint16_t kUnassignedPhotometric = 7;

// Raises a result code that the readers passed around as an int; ZT_THROW is given an unsigned
// long.
[[noreturn]] void RaiseCode(int code) {
  ZT_THROW(static_cast<unsigned long>(code));
}

// The destination of image row y in the raster, honouring the vertical flip.
unsigned char* RasterRow(ZtTiffReadState* state, unsigned char* raster, uint32_t y) {
  // With a height of 10 and a vertical flip, image row 0 lands in raster row 9 and row 9 in raster
  // row 0.
  const uint32_t row = state->flipVertical ? state->image.height - 1 - y : y;
  // The row is widened to size_t before the multiplications, so the offset into a large raster is
  // not computed in 32 bits.
  return raster + static_cast<size_t>(row) * state->image.width * state->channels * state->bytesPerSample;
}

// Copies a block of interleaved pixels into the raster. The source advances by rowBytes, which may
// be longer than w pixels, as in a tile cut off at the right edge of the image, while the
// destination of each row comes from RasterRow and so may run upwards.
void PutContig(ZtTiffReadState* state, unsigned char* raster, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
               unsigned char* const* planes, tmsize_t rowBytes) {
  const size_t bps = state->bytesPerSample;
  const size_t spp = state->image.samplesperpixel;
  const size_t keep = state->channels * bps;
  const size_t sourcePixel = spp * bps;
  const unsigned char* source = planes[0];
  for (uint32_t row = 0; row < h; ++row, source += rowBytes) {
    unsigned char* out = RasterRow(state, raster, y + row) + static_cast<size_t>(x) * keep;
    // Without extra samples a row is one block. With them the leading samples of each pixel are
    // picked out: 8-bit RGB plus alpha gives keep = 3 and sourcePixel = 4, so bytes 0-2, 4-6, 8-10
    // and so on are copied.
    if (keep == sourcePixel) {
      std::memcpy(out, source, static_cast<size_t>(w) * keep);
    } else {
      for (uint32_t i = 0; i < w; ++i) std::memcpy(out + i * keep, source + i * sourcePixel, keep);
    }
  }
}

// Interleaves planes that hold one sample per pixel each. With 3 channels of 16 bits, sample 1 of
// pixel 2 goes to byte (2 * 3 + 1) * 2 = 14 of the block's row. One pass per channel keeps the
// reads sequential within a plane.
void PutSeparate(ZtTiffReadState* state, unsigned char* raster, uint32_t x, uint32_t y, uint32_t w,
                 uint32_t h, unsigned char* const* planes, tmsize_t rowBytes) {
  const size_t bps = state->bytesPerSample;
  const size_t channels = state->channels;
  for (uint32_t row = 0; row < h; ++row) {
    unsigned char* out = RasterRow(state, raster, y + row) + static_cast<size_t>(x) * channels * bps;
    for (size_t c = 0; c < channels; ++c) {
      const unsigned char* source = planes[c] + static_cast<size_t>(row) * static_cast<size_t>(rowBytes);
      for (uint32_t i = 0; i < w; ++i) std::memcpy(out + (i * channels + c) * bps, source + i * bps, bps);
    }
  }
}

// Zero-filled decode buffers, one for contiguous samples, one a plane for
// separate ones (only the planes that reach the raster).
bool AllocBuffers(ZtTiffReadState* state, tmsize_t size, std::vector<std::vector<unsigned char>>& buffers,
                  const char* failure) {
  const size_t count = state->image.isContig ? 1 : state->channels;
  // libtiff's size functions answer 0 when a size cannot be computed, so this is a failure and not
  // an empty image. The message passes through OnTiffError, and CheckRead later raises it.
  if (size <= 0) {
    TIFFErrorExtR(state->image.tif, TIFFFileName(state->image.tif), "%s", failure);
    return false;
  }
  // An allocation failure becomes a libtiff-style error and a false result, so the get routines
  // need one failure path for both cases.
  try {
    buffers.assign(count, std::vector<unsigned char>(static_cast<size_t>(size), 0));
  } catch (const std::bad_alloc&) {
    TIFFErrorExtR(state->image.tif, TIFFFileName(state->image.tif), "%s", failure);
    return false;
  }
  return true;
}

// Whether decoded rows of rowBytes hold `pixels` whole pixels of the state's
// samples and `rows` of them fit in a buffer of size bytes (they do not for
// subsampled or packed layouts): the put routines read that much.
bool RowsHoldPixels(ZtTiffReadState* state, tmsize_t rowBytes, uint32_t pixels, tmsize_t size,
                    uint32_t rows) {
  const size_t samples = state->image.isContig ? state->image.samplesperpixel : 1;
  // The products are formed in double because sizes taken from a file could overflow integer
  // arithmetic. For example, 100 contiguous pixels of four 8-bit samples need rows of at least 400
  // bytes.
  const double need = static_cast<double>(pixels) * static_cast<double>(samples * state->bytesPerSample);
  if (rowBytes > 0 && static_cast<double>(rowBytes) >= need &&
      static_cast<double>(rowBytes) * rows <= static_cast<double>(size) &&
      samples * state->bytesPerSample > 0 && state->image.samplesperpixel >= state->channels) {
    return true;
  }
  TIFFErrorExtR(state->image.tif, TIFFFileName(state->image.tif), "Sorry, can not handle this sample layout");
  return false;
}

// Walks the image strip by strip, decodes the matching strip of each needed plane and hands the
// rows to the put routine. It returns 0 if the buffers cannot be had or the layout does not fit.
int GetStrips(ZtTiffReadState* state, unsigned char* raster) {
  TIFF* tif = state->image.tif;
  std::vector<std::vector<unsigned char>> buffers;
  const tmsize_t size = TIFFStripSize(tif);
  if (!AllocBuffers(state, size, buffers, "No space for strip buffer")) return 0;
  uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  if (rowsPerStrip == 0) rowsPerStrip = 1;
  const tmsize_t scanline = TIFFScanlineSize(tif);
  // Rows per strip may be far larger than the image, since libtiff's default is 2^32 - 1, so the
  // check uses the rows the image can really have.
  if (!RowsHoldPixels(state, scanline, state->image.width, size, std::min(rowsPerStrip, state->image.height)))
    return 0;
  const uint32_t height = state->image.height;
  const uint32_t offset = static_cast<uint32_t>(state->image.row_offset);
  std::vector<unsigned char*> planes(buffers.size());
  for (uint32_t row = 0; row < height;) {
    // With 16 rows per strip, a height of 40 and no offset, the passes cover 16, 16 and 8 rows. A
    // row offset inside a strip makes the first pass shorter, and the later ones start on strip
    // boundaries.
    const uint32_t inStrip = (row + offset) % rowsPerStrip;
    const uint32_t rows = std::min(rowsPerStrip - inStrip, height - row);
    for (size_t p = 0; p < buffers.size(); ++p) {
      const uint32_t strip = TIFFComputeStrip(tif, row + offset, static_cast<uint16_t>(p));
      // Decoding starts at the top of the strip, so the rows above the first wanted one are
      // counted too; the cap keeps the request within the buffer.
      const tmsize_t want = std::min((static_cast<tmsize_t>(inStrip) + rows) * scanline, size);
      // Both ways of setting up the state leave stoponerr at 0, so a strip that fails does not end
      // the loop. An error libtiff reports on the way is still recorded by OnTiffError and makes
      // CheckRead fail the read after decoding.
      if (TIFFReadEncodedStrip(tif, strip, buffers[p].data(), want) == -1 && state->image.stoponerr) return 0;
      planes[p] = buffers[p].data() + static_cast<size_t>(inStrip) * static_cast<size_t>(scanline);
    }
    state->put(state, raster, 0, row, state->image.width, rows, planes.data(), scanline);
    row += rows;
  }
  return 1;
}

// The tiled counterpart of GetStrips, with the same handling of errors and planes but stepping
// over columns as well as rows.
int GetTiles(ZtTiffReadState* state, unsigned char* raster) {
  TIFF* tif = state->image.tif;
  std::vector<std::vector<unsigned char>> buffers;
  if (!AllocBuffers(state, TIFFTileSize(tif), buffers, "No space for tile buffer")) return 0;
  uint32_t tileWidth = 0;
  uint32_t tileLength = 0;
  TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength);
  // Both values are divisors in the loops below, so zero has to be refused here.
  if (tileWidth == 0 || tileLength == 0) return 0;
  const tmsize_t tileRow = TIFFTileRowSize(tif);
  if (!RowsHoldPixels(state, tileRow, tileWidth, TIFFTileSize(tif), tileLength)) return 0;
  const size_t pixelBytes =
      state->bytesPerSample * (state->image.isContig ? state->image.samplesperpixel : 1);
  const uint32_t width = state->image.width;
  const uint32_t height = state->image.height;
  const uint32_t rowOffset = static_cast<uint32_t>(state->image.row_offset);
  const uint32_t colOffset = static_cast<uint32_t>(state->image.col_offset);
  std::vector<unsigned char*> planes(buffers.size());
  for (uint32_t row = 0; row < height;) {
    const uint32_t inTileRow = (row + rowOffset) % tileLength;
    // The minimum drops the padding of tiles that reach past the image. For a height of 100 and
    // tiles of 64 rows the passes take 64 and then 36 rows; columns are cut the same way.
    const uint32_t rows = std::min(tileLength - inTileRow, height - row);
    for (uint32_t col = 0; col < width;) {
      const uint32_t inTileCol = (col + colOffset) % tileWidth;
      const uint32_t cols = std::min(tileWidth - inTileCol, width - col);
      for (size_t p = 0; p < buffers.size(); ++p) {
        // TIFFReadTile accepts any pixel position inside a tile but decodes the whole tile from
        // its top-left corner, which is why the plane pointer below is moved on by the rows and
        // columns within the tile.
        if (TIFFReadTile(tif, buffers[p].data(), col + colOffset, row + rowOffset, 0,
                         static_cast<uint16_t>(p)) == -1 &&
            state->image.stoponerr) {
          return 0;
        }
        planes[p] = buffers[p].data() + static_cast<size_t>(inTileRow) * static_cast<size_t>(tileRow) +
                    inTileCol * pixelBytes;
      }
      state->put(state, raster, col, row, cols, rows, planes.data(), tileRow);
      col += cols;
    }
    row += rows;
  }
  return 1;
}

// Reverses every row of the raster pixel by pixel.
void FlipRows(ZtTiffReadState* state, unsigned char* raster) {
  // Whole pixels are exchanged, so the samples inside a pixel keep their order. In a row of 5
  // pixels, 0 and 4 then 1 and 3 change places and pixel 2 stays.
  const size_t pixel = state->channels * state->bytesPerSample;
  const size_t width = state->image.width;
  std::vector<unsigned char> swap(pixel);
  for (uint32_t y = 0; y < state->image.height; ++y) {
    unsigned char* row = raster + y * width * pixel;
    for (size_t a = 0, b = width - 1; a < b; ++a, --b) {
      std::memcpy(swap.data(), row + a * pixel, pixel);
      std::memcpy(row + a * pixel, row + b * pixel, pixel);
      std::memcpy(row + b * pixel, swap.data(), pixel);
    }
  }
}

// Decodes the whole image into raster (width x height x channels samples)
// through the state's get and put routines; 1 on success. Without either it
// reports the error libtiff's own reader reports.
int TIFFRGBAImageGet_NChannel(ZtTiffReadState* state, unsigned char* raster) {
  if (!state->get) {
    TIFFErrorExtR(state->image.tif, TIFFFileName(state->image.tif), "No \"get\" routine setup");
    return 0;
  }
  if (!state->put) {
    TIFFErrorExtR(state->image.tif, TIFFFileName(state->image.tif),
                  "No \"put\" routine setupl; probably can not handle image format");
    return 0;
  }
  // The put routines handle the vertical flip while copying, through RasterRow; the horizontal one
  // waits until every row is complete, because a tile holds just part of a row.
  const int ok = state->get(state, raster);
  if (ok && state->flipHorizontal) FlipRows(state, raster);
  return ok;
}

// The flips that bring the file's orientation to top-left, as libtiff's RGBA
// reader makes them.
void SetOrientation(ZtTiffReadState* state) {
  state->image.req_orientation = ORIENTATION_TOPLEFT;
  // Orientations that also exchange rows and columns get their flips and no transposition, so
  // width and height stay as the file states them. Top-left and left-top fall to the default and
  // are not flipped.
  switch (state->image.orientation) {
    case ORIENTATION_TOPRIGHT:
    case ORIENTATION_RIGHTTOP:
      state->flipHorizontal = true;
      break;
    case ORIENTATION_BOTRIGHT:
    case ORIENTATION_RIGHTBOT:
      state->flipHorizontal = true;
      state->flipVertical = true;
      break;
    case ORIENTATION_BOTLEFT:
    case ORIENTATION_LEFTBOT:
      state->flipVertical = true;
      break;
    default:
      break;
  }
}

// CMYK is excluded because ConvertSamples has a branch of its own for it that leaves the samples
// unchanged.
bool IsOtherInkSpace(unsigned long type) {
  return type == ZtSpace::CMY || (ZtColorType::IsMultiColorSpace(type) && type != ZtSpace::CMYK);
}

// Changes samples in place between TIFF order and plain order. The Lab and extra-ink steps undo
// themselves when repeated, so one routine serves both directions. For gray the incoming
// photometric decides whether anything is done; on return photometric describes the file tag that
// goes with the colour type, and it is left alone for a type no branch matches.
template <class T>
void ConvertSamples(T* data, unsigned long pixels, unsigned long channels, unsigned long type,
                    int& photometric) {
  constexpr T kMax = std::numeric_limits<T>::max();
  constexpr T kHalf = static_cast<T>(kMax / 2 + 1);
  if (type == ZtSpace::GRAY) {
    // Gray that is already white-is-zero passes through untouched. Black-is-zero gray is
    // complemented, 30 becoming 225 in 8 bits, and is labelled white-is-zero afterwards, so a
    // second call does not complement it again.
    if (photometric == PHOTOMETRIC_MINISBLACK) {
      const unsigned long n = pixels * channels;
      for (unsigned long i = 0; i < n; ++i) data[i] = static_cast<T>(kMax - data[i]);
    }
    photometric = PHOTOMETRIC_MINISWHITE;
  } else if (type == ZtSpace::RGB) {
    photometric = PHOTOMETRIC_RGB;
  } else if (type == ZtSpace::CMYK) {
    photometric = PHOTOMETRIC_SEPARATED;
  } else if (type == ZtSpace::Lab) {
    if (channels >= 3) {
      for (unsigned long p = 0; p < pixels; ++p) {
        // Adding half the range modulo the full range converts between signed and offset a and b
        // values. In 8 bits 200 + 128 = 328 wraps to 72, and 72 + 128 gives 200 again. The L
        // sample in front of them is not changed.
        data[p * channels + 1] = static_cast<T>(data[p * channels + 1] + kHalf);
        data[p * channels + 2] = static_cast<T>(data[p * channels + 2] + kHalf);
      }
    }
    photometric = PHOTOMETRIC_CIELAB;
  } else if (IsOtherInkSpace(type)) {
    // The first four inks stay as they are and the ones after them are complemented. With six
    // inks, samples 4 and 5 of each pixel change, for example 40 to 215.
    if (channels > 4) {
      for (unsigned long p = 0; p < pixels; ++p) {
        for (unsigned long c = 4; c < channels; ++c)
          data[p * channels + c] = static_cast<T>(kMax - data[p * channels + c]);
      }
    }
    photometric = PHOTOMETRIC_SEPARATED;
  }
}

// libtiff's RGBA reader has put routines for 8-bit separations and 3-sample
// Lab only; 16-bit separations, separations of fewer than four or of other
// depths, Lab with extra samples and 16-bit gray and RGB are the N-channel
// reader's own. For those the state is set up here, as TIFFRGBAImageBegin
// would, with the fields the N-channel reader uses.
bool SetUpNChannelState(TIFF* tif, TIFFRGBAImage& image) {
  // Wipes whatever the refused TIFFRGBAImageBegin left behind. Fields not set below, the row and
  // column offsets among them, are then zero, which the get routines rely on.
  image = TIFFRGBAImage{};
  uint16_t photometric = 0;
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
  uint16_t bits = 1;
  uint16_t samples = 1;
  uint16_t extra = 0;
  uint16_t* extraKinds = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraKinds);
  // Signed arithmetic lets a file that claims more extra samples than samples come out negative
  // and fail the tests below.
  const int colorSamples = static_cast<int>(samples) - static_cast<int>(extra);
  bool nChannel = false;
  switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_RGB:
      // The same condition under which PickColorType avoids libtiff's RGBA reader, so a gray or
      // RGB state prepared here is never sent to that reader, which needs a successful
      // TIFFRGBAImageBegin.
      nChannel = bits == 16 || (bits == 8 && extra > 0);
      break;
    case PHOTOMETRIC_SEPARATED:
      nChannel = colorSamples >= 1;
      break;
    case PHOTOMETRIC_CIELAB:
      nChannel = colorSamples == 3;
      break;
    default:
      break;
  }
  if (!nChannel) return false;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  image.tif = tif;
  image.stoponerr = 0;
  image.isContig = planar == PLANARCONFIG_CONTIG;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &image.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &image.height);
  image.bitspersample = bits;
  image.samplesperpixel = samples;
  image.orientation = orientation;
  image.req_orientation = ORIENTATION_TOPLEFT;
  image.photometric = photometric;
  return true;
}

// Bytes of one value of a counted tag as libtiff passes it (1 or 4 for the
// IPTC tag, by the libtiff version).
unsigned long ValueBytes(TIFF* tif, uint32_t tag) {
  // The size is asked of libtiff at run time because the count of the IPTC tag is in values, not
  // bytes. An unknown tag or an unexpected size counts as single bytes.
  const TIFFField* field = TIFFFieldWithTag(tif, tag);
  const int size = field ? TIFFFieldSetGetSize(field) : 1;
  return size == 2 || size == 4 || size == 8 ? static_cast<unsigned long>(size) : 1;
}

// A checked product for raster sizes; false when it does not fit.
bool Product(unsigned long a, unsigned long b, unsigned long& out) {
  // The builtin stores a wrapped product even on overflow, so callers must test the result before
  // they use out.
  return !__builtin_mul_overflow(a, b, &out);
}

}  // namespace

// One row per tag drives both directions: the TIFF tag, the metadata key and the way libtiff
// passes the value. With the last column false the value is a zero-terminated string; with true it
// is a count followed by a pointer. A row with the wrong flag would make the variable-argument
// calls to TIFFGetField read the wrong types.
const ZtPixMapTiff::MetaTag ZtPixMapTiff::kMetaTags[11] = {
    {TIFFTAG_COPYRIGHT, "Copyright", false},
    {TIFFTAG_ARTIST, "Artist", false},
    {TIFFTAG_DATETIME, "DateTime", false},
    {TIFFTAG_DOCUMENTNAME, "DocumentName", false},
    {TIFFTAG_HOSTCOMPUTER, "HostComputer", false},
    {TIFFTAG_IMAGEDESCRIPTION, "ImageDescription", false},
    {TIFFTAG_MAKE, "Make", false},
    {TIFFTAG_MODEL, "Model", false},
    {TIFFTAG_SOFTWARE, "Software", false},
    {TIFFTAG_XMLPACKET, "XMP", true},
    {TIFFTAG_RICHTIFFIPTC, "RICHTIFFIPTC", true},
};

// --- Construction and registration ------------------------------------------------------

ZtPixMapTiff::ZtPixMapTiff() {
  // An image that did not come from a file is therefore written with LZW. ReadSideData replaces
  // this with the compression of the file it reads.
  SetCompression(COMPRESSION_LZW);
}

ZtPixMapTiff::~ZtPixMapTiff() {
  // Goes first because it frees the reader state and closes a handle opened for reading; a handle
  // still set after it belongs to an unfinished write.
  EndRead();
  // A file left open for writing is closed without raising.
  if (mTiff) TIFFClose(mTiff);
  mTiff = nullptr;
  ClearData();
}

ZtPixMapTiff* ZtPixMapTiff::New(long) {
  return new ZtPixMapTiff();
}

void ZtPixMapTiff::RegisterModule(RegisterFunc registrar) {
  if (!registrar) return;
  registrar([](long n) -> void* { return New(n); }, nullptr, "PixMapTiff", "ZtPixMap");
}

// --- libtiff handles and errors --------------------------------------------------------

int ZtPixMapTiff::OnTiffError(TIFF*, void* self, const char* module, const char* format, va_list args) {
  // A longer message is cut to 1023 characters. A later error replaces an earlier one, so the last
  // text is what gets raised. Nothing is thrown here, because the caller is libtiff's C code.
  char text[1024];
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  auto* me = static_cast<ZtPixMapTiff*>(self);
  me->mTiffError = module ? std::string(module) + ": " + text : std::string(text);
  me->mHasTiffError = true;
  return 1;  // handled: the process-wide handlers are not called
}

int ZtPixMapTiff::OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

// Opens a file with handlers tied to this object, which therefore has to outlive the handle. It
// returns null on failure; the reason, if libtiff gave one, is in mTiffError. The options can be
// freed right after opening because libtiff takes the handlers over into the handle.
TIFF* ZtPixMapTiff::Open(const std::string& path, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, &ZtPixMapTiff::OnTiffError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options, &ZtPixMapTiff::OnTiffWarning, this);
  TIFF* tif = TIFFOpenExt(path.c_str(), mode, options);
  TIFFOpenOptionsFree(options);
  return tif;
}

// The handler just sets the flag, so an operation that tests it has to clear it first or it would
// fail on an older error.
void ZtPixMapTiff::ResetTiffError() {
  mHasTiffError = false;
  mTiffError.clear();
}

void ZtPixMapTiff::RaiseTiffError() const {
  // Returns normally when nothing was recorded, which lets callers follow it with a code of their
  // own.
  if (mHasTiffError) ZT_THROW_MSG(ZtErr::IOErr, mTiffError.c_str());
}

// --- Sample order ----------------------------------------------------------------------

void ZtPixMapTiff::Convert8BitData(unsigned char* data, unsigned long pixels) {
  // Null data stands for the image's own pixels, and the pixel count passed with it is then
  // ignored.
  if (!data) {
    data = static_cast<unsigned char*>(GetPixMapData());
    pixels = GetWidth() * GetHeight();
  }
  if (!data) return;
  ConvertSamples(data, pixels, GetChannels(), GetType(), mPhotometric);
}

void ZtPixMapTiff::Convert16BitData(unsigned short* data, unsigned long pixels) {
  if (!data) {
    data = static_cast<unsigned short*>(GetPixMapData());
    pixels = GetWidth() * GetHeight();
  }
  if (!data) return;
  ConvertSamples(data, pixels, GetChannels(), GetType(), mPhotometric);
}

// Works in two stages: TIFF order is first turned into the plain format of the same depth, then
// that goes to the target. From 16-bit to 8-bit TIFF order the path is plain 16, plain 8 by the
// base class, then 8-bit TIFF order. The same pointer is set again after each in-place change just
// to record the new format number.
void ZtPixMapTiff::ConvertPixMapFormat(int format) {
  const int current = GetPixMapFormat();
  if (format == current || !GetPixMapData()) return;
  if (current == kFormatTiff8) {
    Convert8BitData(nullptr, 0);
    SetPixMapData(GetPixMapData(), kFormat8);
  } else if (current == kFormatTiff16) {
    Convert16BitData(nullptr, 0);
    SetPixMapData(GetPixMapData(), kFormat16);
  }
  if (format == kFormatTiff8) {
    ZtPixMap::ConvertPixMapFormat(kFormat8);
    Convert8BitData(nullptr, 0);
    SetPixMapData(GetPixMapData(), kFormatTiff8);
  } else if (format == kFormatTiff16) {
    ZtPixMap::ConvertPixMapFormat(kFormat16);
    Convert16BitData(nullptr, 0);
    SetPixMapData(GetPixMapData(), kFormatTiff16);
  } else {
    ZtPixMap::ConvertPixMapFormat(format);
  }
}

// --- Reading -----------------------------------------------------------------------------

int ZtPixMapTiff::PickColorType(bool& streamable) {
  // Maps the file's photometric and sample layout to a colour type, a reader and an initial
  // mPhotometric, and sets the image's parameters. It returns 0 or an error code instead of
  // throwing, so BeginRead can clean up in one place.
  TIFFRGBAImage& image = mRGBAImage->image;
  uint16_t extra = 0;
  uint16_t* extraKinds = nullptr;
  TIFFGetField(mTiff, TIFFTAG_EXTRASAMPLES, &extra, &extraKinds);
  const int bits = image.bitspersample;
  const int colorSamples = std::max(0, static_cast<int>(image.samplesperpixel) - static_cast<int>(extra));
  unsigned long type = 0;
  mPhotometric = image.photometric;
  // Extra samples (alpha) are dropped by the N-channel reader as they stand;
  // libtiff's RGBA reader would first multiply unassociated alpha into the
  // colours.
  const bool rgbaReader = bits != 16 && !(bits == 8 && extra > 0);
  switch (image.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
      type = ZtSpace::GRAY;
      mUseRGBAReader = rgbaReader;
      streamable = true;
      // libtiff's RGBA reader delivers gray with 0 as black whatever the file says, so the label
      // has to follow the decoded samples for ConvertSamples to complement them correctly.
      if (mUseRGBAReader) mPhotometric = PHOTOMETRIC_MINISBLACK;
      break;
    case PHOTOMETRIC_RGB:
      type = ZtSpace::RGB;
      mUseRGBAReader = rgbaReader;
      streamable = true;
      break;
    case PHOTOMETRIC_PALETTE:
      if (bits == 16) return kDecodeFailed;
      type = ZtSpace::RGB;
      mUseRGBAReader = true;
      // A strip of a palette image holds indices, which have no plain colour form without the
      // colour map.
      streamable = false;
      break;
    case PHOTOMETRIC_SEPARATED:
      type = ZtColorType::Dim2InkSpace(colorSamples);
      mUseRGBAReader = false;
      streamable = true;
      break;
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
      type = ZtSpace::Lab;
      mUseRGBAReader = false;
      streamable = false;
      break;
    default:
      return ZtErr::WrongDataType;
  }
  // A separation of more inks than a colour type holds, or Lab without its
  // three samples.
  if (type == 0) return ZtErr::WrongDataType;
  // The N-channel reader takes the leading samples of each pixel, so the file must hold at least
  // as many as the colour type has channels.
  if (!mUseRGBAReader && ZtColorType::GetDim(type) > image.samplesperpixel) return ZtErr::WrongDataType;
  // Depths below 8 bits are set to the 8-bit format because the RGBA reader expands them. Setting
  // the size and type now lets the later steps use GetWidth, GetHeight and GetChannels before
  // pixels exist.
  SetParams(image.width, image.height, type, bits == 16 ? kFormatTiff16 : kFormatTiff8);
  return 0;
}

void ZtPixMapTiff::ReadResolution() {
  uint16_t unit = 1;
  if (!TIFFGetField(mTiff, TIFFTAG_RESOLUTIONUNIT, &unit)) unit = 1;
  float x = 0;
  float y = 0;
  // libtiff writes both tags when either is set, the missing one as 0: a
  // resolution of 0 counts as absent.
  const bool hasX = TIFFGetField(mTiff, TIFFTAG_XRESOLUTION, &x) != 0 && x > 0;
  const bool hasY = TIFFGetField(mTiff, TIFFTAG_YRESOLUTION, &y) != 0 && y > 0;
  // The image keeps its resolution per inch: 100 pixels per centimetre become 254. Other units,
  // including none, are taken as they stand.
  const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
  SetHRes(hasX ? x * scale : 0);
  // Without YResolution the vertical resolution is the horizontal one as
  // stored, without the centimetre conversion.
  SetVRes(hasY ? y * scale : (hasX ? x : 0));
}

void ZtPixMapTiff::ReadSideData(const ZtFileSpec& spec) {
  uint16_t orientation = 1;
  mOrientation = TIFFGetField(mTiff, TIFFTAG_ORIENTATION, &orientation) ? orientation : 1;
  uint16_t compression = 1;
  SetCompression(TIFFGetField(mTiff, TIFFTAG_COMPRESSION, &compression) ? compression : 1);
  TIFF2Profile(mTiff, spec);

  uint32_t count = 0;
  void* bytes = nullptr;
  if (TIFFGetField(mTiff, TIFFTAG_PHOTOSHOP, &count, &bytes) && count > 0 && bytes) {
    auto* list = new ZtPhotoShopImageResource();
    ZtBuffer* buffer = new ZtBuffer(bytes, count);
    // On success the list is handed to the image and not deleted here. On failure both objects are
    // freed before the exception travels on to BeginRead, which abandons the read.
    try {
      list->Read(buffer);
    } catch (...) {
      buffer->Delete();
      list->Delete();
      throw;
    }
    buffer->Delete();
    SetPhotoShopImageResource(list, true);
  }

  for (const MetaTag& row : kMetaTags) {
    if (!row.bytes) {
      char* text = nullptr;
      if (TIFFGetField(mTiff, static_cast<uint32_t>(row.tag), &text) && text)
        SetMetaData(row.key, MetaData(ZtString(text)));
      continue;
    }
    uint32_t n = 0;
    void* data = nullptr;
    if (!TIFFGetField(mTiff, static_cast<uint32_t>(row.tag), &n, &data) || !data) continue;
    // The count is in the tag's own values (the IPTC tag's may be 4-byte
    // values): the bytes are the ones libtiff holds, never more.
    unsigned long size = 0;
    // Ten values of 4 bytes give 40 bytes; a product that does not fit skips the tag.
    if (!Product(n, ValueBytes(mTiff, static_cast<uint32_t>(row.tag)), size)) continue;
    SetMetaData(row.key, MetaData(new ZtBuffer(data, size), true));
  }
}

void ZtPixMapTiff::BeginRead(const ZtFileSpec& spec) {
  // Ends an earlier read, so BeginRead may be called again without EndRead in between.
  EndRead();
  ResetTiffError();
  mWriting = false;
  int code = 0;
  bool streamable = false;
  try {
    mTiff = Open(std::string(spec.GetNativeFullName().c_str()), "r");
    if (!mTiff) {
      code = ZtErr::FileNotOpen;
    } else if (uint16_t photometric = 0;
               TIFFGetField(mTiff, TIFFTAG_PHOTOMETRIC, &photometric) &&
               (photometric == PHOTOMETRIC_MASK || photometric == kUnassignedPhotometric ||
                photometric > PHOTOMETRIC_ICCLAB)) {
      // Masks, the unassigned value 7 and the interpretations past ICC Lab
      // (ITU Lab, colour filter arrays, LogL, LogLuv) are none of the
      // module's colour types, whether libtiff's reader takes them or not.
      code = ZtErr::WrongDataType;
    } else {
      mRGBAImage = new ZtTiffReadState();
      // For an unsupported layout libtiff puts its reason in this text instead of calling the
      // error handler, so mTiffError stays clear and the attempt with SetUpNChannelState can still
      // succeed.
      char message[1024] = {0};
      if (TIFFRGBAImageBegin(&mRGBAImage->image, mTiff, 0, message)) {
        // EndRead releases libtiff's part of the state only if this is set; a state made by
        // SetUpNChannelState leaves it false.
        mRGBAImage->begun = true;
        code = PickColorType(streamable);
      } else if (SetUpNChannelState(mTiff, mRGBAImage->image)) {
        code = PickColorType(streamable);
      } else {
        code = kDecodeFailed;
      }
    }
    if (code == 0) {
      mRGBAImage->ready = true;
      TIFFRGBAImage& image = mRGBAImage->image;
      uint16_t planar = PLANARCONFIG_CONTIG;
      TIFFGetFieldDefaulted(mTiff, TIFFTAG_PLANARCONFIG, &planar);
      mSeparate = planar == PLANARCONFIG_SEPARATE;
      mFileBitsPerSample = image.bitspersample;
      mFileSamplesPerPixel = image.samplesperpixel;
      // Has to follow PickColorType, because SetParams there is what fixes the number of channels.
      mRGBAImage->channels = GetChannels();
      mRGBAImage->bytesPerSample = image.bitspersample == 16 ? 2 : 1;
      mRGBAImage->get = TIFFIsTiled(mTiff) ? GetTiles : GetStrips;
      SetOrientation(mRGBAImage);
      mCurrentRow = 0;
      ReadResolution();
      ReadSideData(spec);
    }
  } catch (...) {
    AbandonRead();
    throw;
  }
  // Throws for a nonzero code and also for a libtiff error reported while the code stayed 0, so
  // the line after it can count on an open file.
  CheckRead(code);
  // Strip reading is offered for contiguous strips whose colour type allows it. For tiled files
  // the option is left as it was.
  if (!TIFFIsTiled(mTiff)) Options().SetBoolean("SupportsStreaming", streamable && !mSeparate);
}

int ZtPixMapTiff::ReadWithRGBAReader() {
  unsigned long pixels = 0;
  unsigned long bytes = 0;
  // The reader needs 4 bytes per pixel whatever the channel count, so the raster starts out larger
  // than the finished image. Both products are checked because the dimensions come from the file.
  if (!Product(GetWidth(), GetHeight(), pixels) || !Product(pixels, 4, bytes)) return ZtErr::MemFullErr;
  unsigned char* raster = nullptr;
  try {
    raster = static_cast<unsigned char*>(AllocPixMapData(bytes));
  } catch (const std::bad_alloc&) {
    return ZtErr::MemFullErr;
  }
  if (!raster) return kDecodeFailed;
  mRGBAImage->image.req_orientation = ORIENTATION_TOPLEFT;
  if (!TIFFRGBAImageGet(&mRGBAImage->image, reinterpret_cast<uint32_t*>(raster), GetWidth(), GetHeight())) {
    // The raster is not attached to the image yet at this point, so it has to be freed here.
    FreePixMapData(raster);
    return kDecodeFailed;
  }
  SetPixMapData(raster, kFormatTiff8);
  // Each word is A, B, G, R from the high byte: R, G, B, A in memory on a
  // little-endian host.
  if constexpr (std::endian::native == std::endian::big) {
    auto* words = reinterpret_cast<uint32_t*>(raster);
    for (unsigned long i = 0; i < pixels; ++i) words[i] = __builtin_bswap32(words[i]);
  }
  // The first `channels` bytes of each pixel, moved together in place.
  const unsigned long channels = GetChannels();
  unsigned char* out = raster;
  const unsigned char* in = raster;
  // Going forwards in place works because the output never gets ahead of the input: pixel i is
  // read at byte 4 * i and written at 3 * i for RGB, or at i for gray, where the red byte serves
  // as the gray value.
  if (channels == 3) {
    for (unsigned long i = 0; i < pixels; ++i, in += 4, out += 3) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  } else {
    for (unsigned long i = 0; i < pixels; ++i, in += 4, out += channels) {
      for (unsigned long c = 0; c < channels; ++c) out[c] = in[c];
    }
  }
  return 0;
}

int ZtPixMapTiff::ReadWithNChannelReader() {
  const int bits = mRGBAImage->image.bitspersample;
  // The put routines copy whole bytes, so packed depths such as 4-bit separations stop here before
  // anything is allocated.
  if (bits != 8 && bits != 16) return ZtErr::MemFullErr;
  try {
    Alloc(GetWidth(), GetHeight(), GetType(), bits == 16 ? kFormatTiff16 : kFormatTiff8, 0, 0);
  } catch (const std::bad_alloc&) {
    return ZtErr::MemFullErr;
  } catch (const ZtError& e) {
    if (e.GetErr() == ZtErr::ArgErr) return ZtErr::MemFullErr;
    throw;
  }
  if (!GetPixMapData()) return ZtErr::MemFullErr;
  mRGBAImage->put = mRGBAImage->image.isContig ? PutContig : PutSeparate;
  return TIFFRGBAImageGet_NChannel(mRGBAImage, static_cast<unsigned char*>(GetPixMapData())) ? 0
                                                                                             : kDecodeFailed;
}

void ZtPixMapTiff::DoRead() {
  int code = kDecodeFailed;
  try {
    // A state without a successful TIFFRGBAImageBegin may go to the N-channel reader only. Calling
    // DoRead with no read prepared keeps the initial code and fails.
    if (mRGBAImage && mRGBAImage->ready && (mRGBAImage->begun || !mUseRGBAReader))
      code = mUseRGBAReader ? ReadWithRGBAReader() : ReadWithNChannelReader();
  } catch (...) {
    AbandonRead();
    throw;
  }
  CheckRead(code);
  ConvertPixMapFormat(kFormatPlain);
}

void ZtPixMapTiff::AbandonRead() {
  ClearData();
  EndRead();
}

void ZtPixMapTiff::CheckRead(int code) {
  if (!mHasTiffError && code == 0) return;
  // The reader is closed before raising, and the stored error text survives that. A libtiff
  // message takes precedence and is raised as IOErr; the numeric code is used when there is none.
  AbandonRead();
  RaiseTiffError();
  RaiseCode(code);
}

void ZtPixMapTiff::EndRead() {
  if (mRGBAImage) {
    // The reader state refers to the open file, so it is released before the handle is closed.
    // Repeated calls do nothing, and a handle opened for writing is left for EndWrite.
    if (mRGBAImage->begun) TIFFRGBAImageEnd(&mRGBAImage->image);
    delete mRGBAImage;
    mRGBAImage = nullptr;
  }
  if (mTiff && !mWriting) {
    TIFFClose(mTiff);
    mTiff = nullptr;
  }
}

void ZtPixMapTiff::ReadFile(const ZtFileSpec& spec) {
  BeginRead(spec);
  try {
    DoRead();
  } catch (...) {
    EndRead();
    throw;
  }
  EndRead();
  // DoRead has already raised anything recorded before, so an error found here came from closing
  // the file.
  if (mHasTiffError) {
    ClearData();
    RaiseTiffError();
  }
  ConvertPixMapFormat(kFormatPlain);
}

int ZtPixMapTiff::GetRowsPerStrip() const {
  if (!mTiff) return 0;
  uint32_t rows = 0;
  TIFFGetFieldDefaulted(mTiff, TIFFTAG_ROWSPERSTRIP, &rows);
  // Without the tag libtiff answers 2^32 - 1: the whole image is one strip.
  uint32_t height = 0;
  TIFFGetField(mTiff, TIFFTAG_IMAGELENGTH, &height);
  // For a 600-row image without the tag, 2^32 - 1 becomes 600. The result is at least 1 while a
  // file is open, since callers divide by it.
  if (height > 0 && rows > height) rows = height;
  if (rows == 0) rows = 1;
  return static_cast<int>(std::min<uint32_t>(rows, std::numeric_limits<int>::max()));
}

void ZtPixMapTiff::SetRowsPerStrip(int rows) {
  // Needs an open file. When writing, it belongs between BeginWrite and the first WriteStrip,
  // because libtiff refuses to change this tag once image data has been written.
  if (!mTiff || rows <= 0) ZT_THROW(ZtErr::ArgErr);
  TIFFSetField(mTiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(rows));
}

unsigned long ZtPixMapTiff::RowsOfStrip(unsigned long row, unsigned long rowsPerStrip) const {
  // Counts the rows from row to the end of its strip or of the image. With height 100 and 32 rows
  // per strip, row 0 gives 32, row 40 gives 24 and row 96 gives 4. The row must lie below the
  // height, or the unsigned subtraction would wrap.
  const unsigned long inStrip = row % rowsPerStrip;
  const unsigned long height = GetHeight();
  if (rowsPerStrip - inStrip + row > height) return height - row;
  return rowsPerStrip - inStrip;
}

void ZtPixMapTiff::StripToPlain(unsigned char* data, unsigned long count, int bytesPerSample) const {
  const unsigned long channels = GetChannels();
  // A local copy is passed because ConvertSamples relabels it. If the member changed, the first
  // black-is-zero gray strip would mark the image white-is-zero and the following strips would not
  // be complemented.
  int photometric = mPhotometric;
  // Palette indices and Lab stay as they are in the file.
  if (GetType() == ZtSpace::Lab) return;
  if (bytesPerSample == 2) {
    ConvertSamples(reinterpret_cast<unsigned short*>(data), count / channels, channels, GetType(),
                   photometric);
  } else {
    ConvertSamples(data, count / channels, channels, GetType(), photometric);
  }
}

// Delivers the next strip in plain sample order and moves the cursor on. The buffer is enlarged to
// a full strip if needed, and its size is then set to the bytes really delivered; size 0 marks the
// end of the image.
void ZtPixMapTiff::ReadStrip(ZtBuffer& buffer) {
  if (!mTiff || mWriting) ZT_THROW(ZtErr::FileNotOpen);
  // Strips of whole pixels of 8 or 16 bits that hold the colour samples
  // (not palette indices): anything else has no plain form strip by strip.
  if (mSeparate || TIFFIsTiled(mTiff) || (mFileBitsPerSample != 8 && mFileBitsPerSample != 16) ||
      static_cast<unsigned long>(mFileSamplesPerPixel) < GetChannels()) {
    RaiseCode(ZtErr::WrongDataType);
  }
  const unsigned long rowsPerStrip = static_cast<unsigned long>(GetRowsPerStrip());
  const tmsize_t stripSize = TIFFStripSize(mTiff);
  if (stripSize <= 0) RaiseCode(ZtErr::MemFullErr);
  if (buffer.GetBufferSize() < static_cast<unsigned long>(stripSize))
    buffer.ReSizeBuffer(static_cast<unsigned long>(stripSize));
  const int bytesPerSample = mFileBitsPerSample == 16 ? 2 : 1;
  const unsigned long current = static_cast<unsigned long>(mCurrentRow);
  if (current >= GetHeight()) {
    buffer.SetSize(0);
    return;
  }
  const unsigned long row =
      current + static_cast<unsigned long>(mRGBAImage ? mRGBAImage->image.row_offset : 0);
  const uint32_t strip = TIFFComputeStrip(mTiff, static_cast<uint32_t>(row), 0);
  const unsigned long rows = RowsOfStrip(row, rowsPerStrip);
  // libtiff decodes from the start of the strip, so rows of the strip above the current one are
  // added to the request.
  const tmsize_t want = TIFFScanlineSize(mTiff) * static_cast<tmsize_t>(rows + row % rowsPerStrip);
  unsigned long size = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(buffer.GetBuffer(&size)));
  ResetTiffError();
  const tmsize_t got = TIFFReadEncodedStrip(mTiff, strip, bytes, std::min(want, stripSize));
  // The cursor advances before the result is tested, so after a failed strip the next call goes on
  // with the following one.
  mCurrentRow += static_cast<int>(rows);
  if (got < 0) {
    buffer.SetSize(0);
    RaiseTiffError();
    return;
  }
  const unsigned long pixelBytes = static_cast<unsigned long>(bytesPerSample * mFileSamplesPerPixel);
  // Counts the whole pixels libtiff delivered, so a short strip yields a smaller size and no
  // leftover buffer content.
  const unsigned long count = static_cast<unsigned long>(got) / pixelBytes;
  const unsigned long keep = GetChannels() * static_cast<unsigned long>(bytesPerSample);
  if (keep != pixelBytes) {
    // Closes the gaps left by extra samples. Source and target overlap, hence memmove: with RGB
    // plus alpha in 8 bits, pixel 1 moves from byte 4 to byte 3.
    for (unsigned long i = 0; i < count; ++i) std::memmove(bytes + i * keep, bytes + i * pixelBytes, keep);
  }
  StripToPlain(bytes, count * GetChannels(), bytesPerSample);
  buffer.SetSize(keep * count);
}

// --- Side data --------------------------------------------------------------------------

void ZtPixMapTiff::TIFF2Profile(TIFF* tif, const ZtFileSpec& spec) {
  uint32_t count = 0;
  void* bytes = nullptr;
  // Without an embedded profile this returns before SetProfile, so a profile the image already has
  // stays in place.
  if (!tif || !TIFFGetField(tif, TIFFTAG_ICCPROFILE, &count, &bytes) || count == 0 || !bytes) return;
  ZtBuffer* buffer = nullptr;
  ZtICCProfile* profile = nullptr;
  try {
    buffer = new ZtBuffer(bytes, count);
    profile = new ZtICCProfile();
    profile->ReadStream(*buffer, ZtICCProfileBasic::kReadAll);
    profile->SetDataSource(spec.GetFullName());
    SetProfile(profile, false);
  } catch (const ZtError&) {
    // A broken profile leaves the image without one; the pixels are read.
    SetProfile(nullptr, true);
  }
  if (profile) profile->Delete();
  if (buffer) buffer->Delete();
}

void ZtPixMapTiff::Profile2TIFF(TIFF* tif) {
  ZtICCProfile* profile = GetProfile();
  if (!tif || !profile) return;
  ZtBuffer* buffer = new ZtBuffer();
  try {
    buffer->Open(kZtReadWriteAccess);
    profile->WriteStream(*buffer, ZtICCProfileBasic::kFormatKeep, 0, true);
    unsigned long size = 0;
    const char* bytes = buffer->GetBuffer(&size);
    // The length reported with the pointer is replaced by GetSize, the number of bytes written to
    // the buffer. libtiff copies the bytes when the tag is set, so the buffer can be deleted
    // below.
    size = buffer->GetSize();
    if (bytes && size > 0) TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(size), bytes);
  } catch (const ZtError&) {
    // The file goes without the profile.
  }
  buffer->Delete();
}

int ZtPixMapTiff::TIFFTag2Tag(int tiffTag) {
  if (tiffTag == TIFFTAG_XMLPACKET) return 1;
  if (tiffTag == TIFFTAG_EXIFIFD) return 0;
  return -1;
}

int ZtPixMapTiff::Tag2TIFFTag(int tag) {
  // The reverse of TIFFTag2Tag: block tag 0 is Exif, 1 is XMP, and -1 in either direction means
  // there is no counterpart.
  if (tag == 0) return TIFFTAG_EXIFIFD;
  if (tag == 1) return TIFFTAG_XMLPACKET;
  return -1;
}

void ZtPixMapTiff::WriteSideData() {
  Profile2TIFF(mTiff);

  if (ZtPhotoShopImageResource* list = GetPhotoShopImageResource()) {
    // NaN equals nothing, so if GetRes leaves a value unset the comparison below fails and SetRes
    // is called. The stored resource list then agrees with the image's resolution.
    double h = std::nan("");
    double v = std::nan("");
    list->GetRes(&h, &v);
    if (!(h == GetHRes()) || !(v == GetVRes())) list->SetRes(GetHRes(), GetVRes());
    ZtBuffer* buffer = new ZtBuffer();
    buffer->Open(kZtReadWriteAccess);
    try {
      list->Write(buffer);
    } catch (...) {
      buffer->Delete();
      throw;
    }
    unsigned long size = 0;
    const char* bytes = buffer->GetBuffer(&size);
    size = buffer->GetSize();
    if (bytes && size > 0) TIFFSetField(mTiff, TIFFTAG_PHOTOSHOP, static_cast<uint32_t>(size), bytes);
    buffer->Delete();
  }

  for (const MetaTag& row : kMetaTags) {
    const MetaData value = GetMetaData(row.key);
    if (value.GetType() == MetaData::kText) {
      TIFFSetField(mTiff, static_cast<uint32_t>(row.tag), value.GetString().c_str());
    } else if (value.GetType() == MetaData::kBuffer && value.GetBuffer()) {
      const unsigned long size = value.GetBuffer()->GetSize();
      unsigned long capacity = 0;
      const char* bytes = value.GetBuffer()->GetBuffer(&capacity);
      if (!bytes || size == 0) continue;
      if (row.tag == TIFFTAG_RICHTIFFIPTC) {
        // Padded with zero bytes to a multiple of 4, counted in the tag's
        // values.
        std::vector<uint32_t> words((size + 3) / 4, 0);
        std::memcpy(words.data(), bytes, size);
        // Ten bytes are padded to three words, or 12 bytes; the count is 3 if libtiff counts the
        // tag in 4-byte values and 12 if it counts bytes.
        const unsigned long count = words.size() * 4 / ValueBytes(mTiff, TIFFTAG_RICHTIFFIPTC);
        TIFFSetField(mTiff, TIFFTAG_RICHTIFFIPTC, static_cast<uint32_t>(count), words.data());
      } else {
        TIFFSetField(mTiff, static_cast<uint32_t>(row.tag), static_cast<uint32_t>(size), bytes);
      }
    }
  }

  // Data blocks with a TIFF tag of their own. An Exif block is not written:
  // its tag is an IFD offset, and the bytes of an APP1 payload are not an
  // IFD this file holds.
  for (int i = 0; i < GetDataCount(); ++i) {
    // These blocks come after the metadata table, and setting a tag again replaces its value, so
    // an XMP block overrides the "XMP" metadata entry and the last such block wins.
    const int tag = Tag2TIFFTag(GetTag(i));
    ZtBuffer* block = GetData(i);
    if (tag != TIFFTAG_XMLPACKET || !block || block->GetSize() == 0) continue;
    unsigned long capacity = 0;
    const char* bytes = block->GetBuffer(&capacity);
    if (bytes) TIFFSetField(mTiff, TIFFTAG_XMLPACKET, static_cast<uint32_t>(block->GetSize()), bytes);
  }
}

// --- Writing -----------------------------------------------------------------------------

void ZtPixMapTiff::BeginWrite(const ZtFileSpec& spec) {
  // Closes a pending read and finishes a pending write, since the object has a single handle.
  EndRead();
  if (mTiff) EndWrite();
  ResetTiffError();
  const std::string path(spec.GetNativeFullName().c_str());
  const int format = GetPixMapFormat();
  // 16-bit images stay 16-bit and others are written as 8-bit. This has to come before the tags
  // are set, because the conversion also updates the mPhotometric written below.
  ConvertPixMapFormat(format == kFormat16 || format == kFormatTiff16 ? kFormatTiff16 : kFormatTiff8);
  mTiff = Open(path, "w");
  if (!mTiff) {
    if (mHasTiffError) ZT_THROW_MSG(ZtErr::FileNotOpen, mTiffError.c_str());
    RaiseCode(ZtErr::FileNotOpen);
  }
  // From here on EndRead leaves the handle alone and WriteStrip accepts data.
  mWriting = true;
  try {
    const bool wide = GetPixMapFormat() == kFormatTiff16;
    TIFFSetField(mTiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(GetWidth()));
    TIFFSetField(mTiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(GetHeight()));
    TIFFSetField(mTiff, TIFFTAG_PHOTOMETRIC, static_cast<uint16_t>(mPhotometric));
    TIFFSetField(mTiff, TIFFTAG_PLANARCONFIG, static_cast<uint16_t>(PLANARCONFIG_CONTIG));
    TIFFSetField(mTiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(GetChannels()));
    TIFFSetField(mTiff, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(wide ? 16 : 8));
    // libtiff derives its default strip height from the bytes per row, so width, samples and depth
    // must already be set. With its usual target of about 8 KB, a 1000-pixel 8-bit RGB row of 3000
    // bytes gives 2 rows per strip.
    TIFFSetField(mTiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(mTiff, 0xFFFFFFFFu));
    TIFFSetField(mTiff, TIFFTAG_ORIENTATION, static_cast<uint16_t>(mOrientation));
    TIFFSetField(mTiff, TIFFTAG_RESOLUTIONUNIT, static_cast<uint16_t>(RESUNIT_INCH));
    // A resolution of 0 means that none is known; 72 per inch is written then.
    TIFFSetField(mTiff, TIFFTAG_XRESOLUTION, GetHRes() > 0 ? static_cast<float>(GetHRes()) : 72.0f);
    TIFFSetField(mTiff, TIFFTAG_YRESOLUTION, GetVRes() > 0 ? static_cast<float>(GetVRes()) : 72.0f);
    // Any other value leaves the tag unset, which libtiff treats as uncompressed. A file read with
    // another compression is therefore written without one.
    if (GetCompression() == COMPRESSION_LZW)
      TIFFSetField(mTiff, TIFFTAG_COMPRESSION, static_cast<uint16_t>(COMPRESSION_LZW));
    WriteSideData();
    // The results of the TIFFSetField calls are not tested one by one; an error reported by any of
    // them was recorded and is raised here, before pixels are written.
    RaiseTiffError();
  } catch (...) {
    TIFFClose(mTiff);
    mTiff = nullptr;
    mWriting = false;
    throw;
  }
  mCurrentRow = 0;
}

int ZtPixMapTiff::WriteStrip(ZtBuffer& buffer) {
  unsigned long capacity = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(buffer.GetBuffer(&capacity)));
  const unsigned long size = buffer.GetSize();
  // The other overload takes its length as an int, so larger buffers are refused instead of being
  // cut.
  if (size > static_cast<unsigned long>(std::numeric_limits<int>::max())) ZT_THROW(ZtErr::ArgErr);
  return WriteStrip(bytes, static_cast<int>(size));
}

// Writes the strip at the cursor and returns the bytes written. The data must already be in TIFF
// sample order, since no conversion happens here, and must cover the whole strip; bytes beyond it
// are ignored. The cursor moves only after success.
int ZtPixMapTiff::WriteStrip(unsigned char* data, int length) {
  if (!mTiff || !mWriting) ZT_THROW(ZtErr::FileNotOpen);
  const unsigned long rowsPerStrip = static_cast<unsigned long>(GetRowsPerStrip());
  const tmsize_t scanline = TIFFScanlineSize(mTiff);
  const unsigned long current = static_cast<unsigned long>(mCurrentRow);
  if (current >= GetHeight()) ZT_THROW(ZtErr::IndexError);
  const uint32_t strip = TIFFComputeStrip(mTiff, static_cast<uint32_t>(current), 0);
  const unsigned long rows = RowsOfStrip(current, rowsPerStrip);
  // The last strip may be shorter: for 5 rows at 2 rows per strip and 3000 bytes per row, the
  // sizes are 6000, 6000 and 3000.
  const tmsize_t size = static_cast<tmsize_t>(rows + current % rowsPerStrip) * scanline;
  if (!data || length < size) ZT_THROW(ZtErr::ArgErr);
  const tmsize_t written = TIFFWriteEncodedStrip(mTiff, strip, data, size);
  if (written != size) {
    if (mHasTiffError) ZT_THROW_DETAIL(ZtErr::FileWriteFailed, mTiffError.c_str());
    ZT_THROW(ZtErr::FileWriteFailed);
  }
  mCurrentRow += static_cast<int>(rows);
  return static_cast<int>(written);
}

void ZtPixMapTiff::EndWrite() {
  if (!mTiff || !mWriting) return;
  // The members are reset before anything can throw, so the object is ready for another file even
  // if finishing this one fails.
  TIFF* tif = mTiff;
  mTiff = nullptr;
  mWriting = false;
  // The result is kept and the file closed in either case. A message from libtiff is raised first,
  // with plain IOErr as the fallback for a flush that failed silently.
  const bool flushed = TIFFFlush(tif) != 0;
  TIFFClose(tif);
  RaiseTiffError();
  if (!flushed) ZT_THROW(ZtErr::IOErr);
}

void ZtPixMapTiff::WriteFile(const ZtFileSpec& spec) {
  // BeginWrite converts the pixels in place, so the original format is remembered and restored on
  // both the normal and the failing path.
  const int format = GetPixMapFormat();
  try {
    BeginWrite(spec);
    const unsigned long bytesPerSample = GetPixMapFormat() == kFormatTiff16 ? 2 : 1;
    const tmsize_t stripSize = TIFFStripSize(mTiff);
    unsigned long remaining = GetHeight() * GetChannels() * GetWidth() * bytesPerSample;
    auto* data = static_cast<unsigned char*>(GetPixMapData());
    const uint32_t strips = TIFFNumberOfStrips(mTiff);
    for (uint32_t i = 0; i < strips && remaining > 0 && stripSize > 0; ++i) {
      // Strips follow one another without gaps in the pixel data, so the pointer advances by a
      // full strip and the last step takes what remains.
      const unsigned long n = std::min(remaining, static_cast<unsigned long>(stripSize));
      WriteStrip(data, static_cast<int>(n));
      data += n;
      remaining -= n;
    }
    EndWrite();
  } catch (...) {
    // BeginWrite closes the file itself when it fails after opening it, so the handle is tested
    // before it is closed here.
    if (mTiff && mWriting) {
      TIFFClose(mTiff);
      mTiff = nullptr;
      mWriting = false;
    }
    ConvertPixMapFormat(format);
    throw;
  }
  ConvertPixMapFormat(format);
}
