#ifndef TESTS_FUZZ_ZTPIXMAPJPEGFUZZCHECK_H
#define TESTS_FUZZ_ZTPIXMAPJPEGFUZZCHECK_H

// What must hold for any bytes read as a JPEG file, by the JPEG module and
// by the segment file; shared by the libFuzzer target and the test that
// runs its seed corpus. The checks answer an empty text when they hold,
// else what went wrong. The bytes go through a file at the path given,
// which is removed again before the check returns.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtJPEGFile.h"
#include "ZtPixMap/ZtPixMapJpeg.h"

namespace zttest {

inline bool WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

inline std::string FileBytes(const std::string& path) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char block[4096];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

// The image reads, with its size, format and data in agreement, and a small
// one writes and reads again; or the read is refused with "JPEG error" or
// the resource reader's "FormatErr" (19), or for want of memory (4), and
// the image keeps the pixels it had.
inline std::string CheckJpegRead(const std::string& path) {
  auto* image = new ZtPixMapJpeg();
  image->Alloc(3, 2, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 0x5A);
  std::string problem;
  try {
    image->ReadFile(ZtFileSpec(ZtString(path.c_str())));
  } catch (const ZtError& e) {
    const auto* bytes = static_cast<const unsigned char*>(image->GetPixMapData());
    if (e.GetErr() != ZtErr::FormatErr && e.GetErr() != ZtErr::MemFullErr)
      problem = std::string("unexpected error ") + e.what();
    else if (image->GetWidth() != 3 || image->GetType() != ZtSpace::RGB || !bytes || bytes[0] != 0x5A ||
             bytes[17] != 0x5A)
      problem = "a refused file changed the image's pixels";
    image->Delete();
    return problem;
  }
  const unsigned long pixels = image->GetWidth() * image->GetHeight();
  if (image->GetPixMapFormat() != ZtPixMap::kFormat8) problem = "read image not in format 1";
  if (problem.empty() && pixels > 0 && !image->GetPixMapData()) problem = "read image without data";
  const unsigned long type = image->GetType();
  if (problem.empty() && pixels <= 4096 &&
      (type == ZtSpace::GRAY || type == ZtSpace::RGB || type == ZtSpace::CMYK)) {
    const std::string copy = path + ".out.jpg";
    try {
      image->WriteFile(ZtFileSpec(ZtString(copy.c_str())));
      auto* back = new ZtPixMapJpeg();
      back->ReadFile(ZtFileSpec(ZtString(copy.c_str())));
      if (back->GetWidth() != image->GetWidth() || back->GetHeight() != image->GetHeight() ||
          back->GetType() != type)
        problem = "written image reads back with another size or type";
      back->Delete();
    } catch (const ZtError& e) {
      problem = std::string("a read image does not write and read again: ") + e.what();
    }
    std::remove(copy.c_str());
  }
  image->Delete();
  return problem;
}

// The segment file reads any bytes; what it writes reads and writes again
// to the same bytes.
inline std::string CheckJpegSegments(const std::string& path) {
  const std::string copy = path + ".segments.jpg";
  std::string problem;
  try {
    ZtJPEGFile first;
    first.ReadFile(ZtFileSpec(ZtString(path.c_str())));
    first.WriteFile(ZtFileSpec(ZtString(copy.c_str())));
    const std::string once = FileBytes(copy);
    ZtJPEGFile second;
    second.ReadFile(ZtFileSpec(ZtString(copy.c_str())));
    if (second.Segments().GetCount() != first.Segments().GetCount())
      problem = "segments differ when read again";
    second.WriteFile(ZtFileSpec(ZtString(copy.c_str())));
    if (problem.empty() && FileBytes(copy) != once) problem = "written segments do not write the same again";
  } catch (const ZtError& e) {
    problem = std::string("unexpected error ") + e.what();
  }
  std::remove(copy.c_str());
  return problem;
}

// The pixels the first frame header claims (0 when there is none); a file
// may describe a huge image in a few bytes of well-formed data.
inline unsigned long ClaimedPixels(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 9 < size; ++i) {
    const unsigned marker = data[i + 1];
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (data[i] == 0xFF && frame) {
      const unsigned long height = static_cast<unsigned long>(data[i + 5] << 8 | data[i + 6]);
      const unsigned long width = static_cast<unsigned long>(data[i + 7] << 8 | data[i + 8]);
      return width * height;
    }
  }
  return 0;
}

// Images that claim more than 16 Mpixel are not decoded here (a legitimate
// decode would take gigabytes); their segments still are.
inline std::string CheckJpegInput(const uint8_t* data, size_t size, const std::string& path) {
  if (!WriteBytes(path, data, size)) return "cannot write " + path;
  std::string problem = ClaimedPixels(data, size) <= (16UL << 20) ? CheckJpegRead(path) : std::string();
  if (problem.empty()) problem = CheckJpegSegments(path);
  std::remove(path.c_str());
  return problem;
}

}  // namespace zttest

#endif
