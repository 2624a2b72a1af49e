#ifndef TESTS_FUZZ_ZTPIXMAPTIFFFUZZCHECK_H
#define TESTS_FUZZ_ZTPIXMAPTIFFFUZZCHECK_H

// What must hold for any bytes read as a TIFF file by the TIFF module, whole
// (ReadFile) and strip by strip (BeginRead, ReadStrip, EndRead); shared by
// the libFuzzer target and the test that runs its seed corpus. The checks
// answer an empty text when they hold, else what went wrong.

#include <tiffio.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtPixMapTiff.h"

namespace zttest {

// The codes a refused file may raise: libtiff's error, the file not
// opening, the readers refusing or failing, a photometric interpretation
// the module does not read, no memory for the raster, a Photoshop block cut
// short, and (strip by strip) a layout without contiguous strips.
inline bool TiffReadCodeAllowed(unsigned long code) {
  return code == ZtErr::IOErr || code == ZtErr::FileNotOpen || code == 16 || code == ZtErr::WrongDataType ||
         code == ZtErr::MemFullErr || code == ZtErr::FormatErr;
}

inline int QuietTiffHandler(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

// Whether the image and one strip are small enough to decode here: a few
// bytes may announce a raster of gigabytes, which is no fault of the reader.
inline bool TiffSmallEnough(const std::string& path) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, &QuietTiffHandler, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, &QuietTiffHandler, nullptr);
  TIFF* tif = TIFFOpenExt(path.c_str(), "r", options);
  TIFFOpenOptionsFree(options);
  if (!tif) return true;
  uint32_t width = 0;
  uint32_t height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  const bool tiled = TIFFIsTiled(tif);
  const double chunk = static_cast<double>(tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif));
  TIFFClose(tif);
  const double raster = static_cast<double>(width) * height * 4 * 16;
  return raster <= 64.0 * 1024 * 1024 && chunk <= 64.0 * 1024 * 1024;
}

inline std::string CheckTiffFile(const std::string& path) {
  if (!TiffSmallEnough(path)) return std::string();
  const ZtFileSpec spec(ZtString(path.c_str()));
  std::string problem;
  {
    auto* map = new ZtPixMapTiff();
    try {
      map->ReadFile(spec);
      const int format = map->GetPixMapFormat();
      if (map->GetWidth() > 0 && map->GetHeight() > 0 && !map->GetPixMapData()) {
        problem = "read image without data";
      } else if (map->GetPixMapData() && format != ZtPixMap::kFormat8 && format != ZtPixMap::kFormat16) {
        problem = "read image not in a plain format";
      }
    } catch (const ZtError& e) {
      if (!TiffReadCodeAllowed(e.GetErr())) {
        problem = std::string("unexpected error ") + e.what();
      } else if (map->GetPixMapData() || map->GetWidth() != 0) {
        problem = "refused file left an image behind";
      }
    }
    map->Delete();
  }
  if (!problem.empty()) return problem;

  auto* map = new ZtPixMapTiff();
  try {
    map->BeginRead(spec);
    ZtBuffer strip;
    for (int i = 0; i < 100000 && static_cast<unsigned long>(map->GetCurrentRow()) < map->GetHeight(); ++i) {
      const int before = map->GetCurrentRow();
      map->ReadStrip(strip);
      if (map->GetCurrentRow() <= before) {
        problem = "ReadStrip did not move on";
        break;
      }
      const unsigned long bytes = map->GetChannels() *
                                  (map->GetPixMapFormat() == ZtPixMap::kFormatTiff16 ? 2 : 1) *
                                  map->GetWidth() * static_cast<unsigned long>(map->GetCurrentRow() - before);
      if (strip.GetSize() > bytes) {
        problem = "strip larger than its rows";
        break;
      }
    }
  } catch (const ZtError& e) {
    if (!TiffReadCodeAllowed(e.GetErr())) problem = std::string("unexpected strip error ") + e.what();
  }
  map->EndRead();
  map->Delete();
  return problem;
}

// The bytes through a temporary file, as the module reads files by name.
inline std::string CheckTiffInput(const uint8_t* data, size_t size) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-tiff-fuzz-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return "no temporary file";
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  close(fd);
  const std::string problem =
      written == size ? CheckTiffFile(path) : std::string("temporary file not written");
  unlink(path.c_str());
  return problem;
}

}  // namespace zttest

#endif
