#ifndef TESTS_SUPPORT_ZTTIFFTESTKIT_H
#define TESTS_SUPPORT_ZTTIFFTESTKIT_H

// TIFF files made and read by libtiff's own calls, as the independent side of
// the TIFF module's tests and benchmarks (free of GoogleTest). Samples are
// interleaved, 16-bit samples in machine order.

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zttest {

struct TiffSpec {
  uint32_t width = 4;
  uint32_t height = 3;
  uint16_t photometric = PHOTOMETRIC_RGB;
  uint16_t bits = 8;
  uint16_t samples = 3;       // samples per pixel, extra samples included
  uint16_t extraSamples = 0;  // the last ones, unassociated alpha
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t orientation = 0;     // 0: no tag
  uint32_t rowsPerStrip = 0;    // 0: no tag (one strip)
  uint32_t tileSize = 0;        // square tiles of this size (a multiple of 16), else strips
  uint16_t resolutionUnit = 0;  // 0: no tag
  float xResolution = 0;        // 0: no tag
  float yResolution = 0;
  std::vector<uint16_t> colormap;   // 3 x 2^bits entries for palette files
  std::vector<unsigned char> data;  // width x height x samples, interleaved
};

// Bytes of one sample.
inline size_t TiffSampleBytes(const TiffSpec& spec) {
  return spec.bits == 16 ? 2 : 1;
}

// The sample s of pixel (x, y) as stored in data (8 or 16 bits).
inline unsigned TiffSample(const TiffSpec& spec, const std::vector<unsigned char>& data, size_t x, size_t y,
                           size_t s) {
  const size_t index = (y * spec.width + x) * spec.samples + s;
  if (spec.bits == 16) {
    uint16_t v = 0;
    std::memcpy(&v, data.data() + 2 * index, 2);
    return v;
  }
  return data[index];
}

// Fills data with a pattern that differs in every sample.
inline void FillTiffPattern(TiffSpec& spec) {
  const size_t n = static_cast<size_t>(spec.width) * spec.height * spec.samples;
  spec.data.assign(n * TiffSampleBytes(spec), 0);
  for (size_t i = 0; i < n; ++i) {
    if (spec.bits == 16) {
      const auto v = static_cast<uint16_t>((i * 7919u + 13u) & 0xFFFF);
      std::memcpy(spec.data.data() + 2 * i, &v, 2);
    } else if (spec.bits == 8) {
      spec.data[i] = static_cast<unsigned char>((i * 37u + 11u) & 0xFF);
    }
  }
}

// Writes the file through libtiff; false when libtiff refuses.
inline bool WriteTiff(const std::string& path, const TiffSpec& spec) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.height);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, spec.photometric);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, spec.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, spec.planar);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression);
  if (spec.extraSamples > 0) {
    std::vector<uint16_t> kinds(spec.extraSamples, EXTRASAMPLE_UNASSALPHA);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, spec.extraSamples, kinds.data());
  }
  if (spec.orientation) TIFFSetField(tif, TIFFTAG_ORIENTATION, spec.orientation);
  if (spec.resolutionUnit) TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, spec.resolutionUnit);
  if (spec.xResolution > 0) TIFFSetField(tif, TIFFTAG_XRESOLUTION, spec.xResolution);
  if (spec.yResolution > 0) TIFFSetField(tif, TIFFTAG_YRESOLUTION, spec.yResolution);
  if (!spec.colormap.empty()) {
    const size_t n = spec.colormap.size() / 3;
    TIFFSetField(tif, TIFFTAG_COLORMAP, spec.colormap.data(), spec.colormap.data() + n,
                 spec.colormap.data() + 2 * n);
  }
  const size_t bps = TiffSampleBytes(spec);
  const bool separate = spec.planar == PLANARCONFIG_SEPARATE;
  const size_t pixelBytes = (separate ? 1 : spec.samples) * bps;
  const size_t planes = separate ? spec.samples : 1;
  // The samples of plane p (all of them when contiguous) of pixel (x, y).
  auto copyPixel = [&](unsigned char* out, size_t x, size_t y, size_t p) {
    const unsigned char* in =
        spec.data.data() + ((y * spec.width + x) * spec.samples + (separate ? p : 0)) * bps;
    std::memcpy(out, in, pixelBytes);
  };
  bool ok = true;
  if (spec.tileSize > 0) {
    const uint32_t t = spec.tileSize;
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, t);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, t);
    std::vector<unsigned char> tile(static_cast<size_t>(t) * t * pixelBytes);
    for (size_t p = 0; p < planes && ok; ++p) {
      for (uint32_t ty = 0; ty < spec.height && ok; ty += t) {
        for (uint32_t tx = 0; tx < spec.width && ok; tx += t) {
          std::fill(tile.begin(), tile.end(), 0);
          for (uint32_t y = 0; y < t && ty + y < spec.height; ++y)
            for (uint32_t x = 0; x < t && tx + x < spec.width; ++x)
              copyPixel(tile.data() + (static_cast<size_t>(y) * t + x) * pixelBytes, tx + x, ty + y, p);
          ok = TIFFWriteTile(tif, tile.data(), tx, ty, 0, static_cast<uint16_t>(p)) >= 0;
        }
      }
    }
  } else {
    if (spec.rowsPerStrip) TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, spec.rowsPerStrip);
    std::vector<unsigned char> row(spec.width * pixelBytes);
    for (size_t p = 0; p < planes && ok; ++p) {
      for (uint32_t y = 0; y < spec.height && ok; ++y) {
        for (uint32_t x = 0; x < spec.width; ++x) copyPixel(row.data() + x * pixelBytes, x, y, p);
        ok = TIFFWriteScanline(tif, row.data(), y, static_cast<uint16_t>(p)) >= 0;
      }
    }
  }
  TIFFClose(tif);
  return ok;
}

// What libtiff reads of a file: the fields the tests look at and the
// decoded samples of a contiguous strip file (empty otherwise).
struct TiffRead {
  bool opened = false;
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t photometric = 0;
  uint16_t bits = 0;
  uint16_t samples = 0;
  uint16_t compression = 0;
  uint32_t rowsPerStrip = 0;
  float xResolution = 0;
  float yResolution = 0;
  uint16_t resolutionUnit = 0;
  uint16_t orientation = 0;
  bool hasExifIFD = false;
  std::vector<unsigned char> data;
};

inline TiffRead ReadTiff(const std::string& path) {
  TiffRead r;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return r;
  r.opened = true;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &r.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &r.height);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &r.photometric);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &r.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &r.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &r.compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &r.rowsPerStrip);
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &r.xResolution);
  TIFFGetField(tif, TIFFTAG_YRESOLUTION, &r.yResolution);
  TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &r.resolutionUnit);
  TIFFGetField(tif, TIFFTAG_ORIENTATION, &r.orientation);
  uint64_t exif = 0;
  r.hasExifIFD = TIFFGetField(tif, TIFFTAG_EXIFIFD, &exif) != 0;
  uint16_t planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  if (!TIFFIsTiled(tif) && planar == PLANARCONFIG_CONTIG) {
    const tmsize_t line = TIFFScanlineSize(tif);
    r.data.resize(static_cast<size_t>(line) * r.height);
    for (uint32_t y = 0; y < r.height; ++y) {
      if (TIFFReadScanline(tif, r.data.data() + static_cast<size_t>(line) * y, y, 0) < 0) {
        r.data.clear();
        break;
      }
    }
  }
  TIFFClose(tif);
  return r;
}

// The bytes of a tag that libtiff passes with a count (ICC profile,
// Photoshop resources, XMP); empty when absent.
inline std::string ReadTiffBytesTag(const std::string& path, uint32_t tag) {
  std::string bytes;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return bytes;
  uint32_t count = 0;
  void* data = nullptr;
  if (TIFFGetField(tif, tag, &count, &data) && data) bytes.assign(static_cast<const char*>(data), count);
  TIFFClose(tif);
  return bytes;
}

}  // namespace zttest

#endif
