#ifndef TESTS_SUPPORT_ZTPIXMAPJPEGTESTKIT_H
#define TESTS_SUPPORT_ZTPIXMAPJPEGTESTKIT_H

// Helpers of the JPEG module's tests: images whose samples survive JPEG at
// quality 100, a marker walk over JPEG bytes, segments built by hand and
// profiles of an exact serialised size.

#include <cstdint>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPixMap/ZtPixMapJpeg.h"
#include "ZtTools/ZtModuleMgr.h"

namespace zttest {

// The JPEG module registered with the module manager for one scope, as a
// program registers it, so that JPEG files open through ZtPixMap::New.
class ScopedJpegModule {
 public:
  ScopedJpegModule() { ZtPixMapJpeg::RegisterModule(&ZtModuleMgr::RegisterObjectFunc); }
  ~ScopedJpegModule() { ZtModuleMgr::Instance()->UnregisterObj("PixMapJpeg"); }
  ScopedJpegModule(const ScopedJpegModule&) = delete;
  ScopedJpegModule& operator=(const ScopedJpegModule&) = delete;
};

// An image of 16 x 16 blocks of one value per channel each: blocks that
// line up with the JPEG blocks and chroma subsampling, so that quality 100
// brings the samples back.
inline ZtSmartPtr<ZtPixMapJpeg> BlockImage(unsigned long colorType, unsigned long width,
                                           unsigned long height) {
  ZtSmartPtr<ZtPixMapJpeg> image;
  image.Set(new ZtPixMapJpeg(), true);
  image->Alloc(width, height, colorType, ZtPixMap::kFormat8, 0, 0);
  auto* bytes = static_cast<unsigned char*>(image->GetPixMapData());
  const unsigned long channels = image->GetChannels();
  for (unsigned long y = 0; y < height; ++y) {
    for (unsigned long x = 0; x < width; ++x) {
      for (unsigned long c = 0; c < channels; ++c) {
        const unsigned long block = (y / 16) * 7 + (x / 16) * 3 + c * 5;
        bytes[(y * width + x) * channels + c] = static_cast<unsigned char>(40 + (block * 37) % 180);
      }
    }
  }
  return image;
}

inline std::string Samples(const ZtPixMap& image) {
  const unsigned long n =
      image.GetWidth() * image.GetHeight() * image.GetChannels() *
      static_cast<unsigned long>(ZtPixMap::Format2BytesPerComponent(image.GetPixMapFormat()));
  const auto* bytes = static_cast<const char*>(image.GetPixMapData());
  return bytes ? std::string(bytes, n) : std::string();
}

struct JpegSegment {
  int marker;
  std::string payload;  // after the length field
};

// The marker segments of a JPEG file from SOI up to the start of the scan
// (SOS included, with its header only).
inline std::vector<JpegSegment> JpegSegments(const std::string& jpeg) {
  std::vector<JpegSegment> segments;
  if (jpeg.compare(0, 2, "\xFF\xD8") != 0) return segments;
  segments.push_back({0xD8, std::string()});
  size_t pos = 2;
  while (pos + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[pos]) == 0xFF) {
    const auto marker = static_cast<unsigned char>(jpeg[pos + 1]);
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    const size_t length =
        (static_cast<unsigned char>(jpeg[pos + 2]) << 8) | static_cast<unsigned char>(jpeg[pos + 3]);
    if (length < 2 || pos + 2 + length > jpeg.size()) break;
    segments.push_back({marker, jpeg.substr(pos + 4, length - 2)});
    if (marker == 0xDA) break;
    pos += 2 + length;
  }
  return segments;
}

inline std::vector<std::string> PayloadsOf(const std::vector<JpegSegment>& segments, int marker) {
  std::vector<std::string> payloads;
  for (const JpegSegment& s : segments)
    if (s.marker == marker) payloads.push_back(s.payload);
  return payloads;
}

inline std::string Segment(int marker, const std::string& payload) {
  std::string bytes = "\xFF";
  bytes += static_cast<char>(marker);
  bytes += static_cast<char>((payload.size() + 2) >> 8);
  bytes += static_cast<char>((payload.size() + 2) & 0xFF);
  return bytes + payload;
}

// The JPEG with the segments put right after SOI.
inline std::string WithSegmentsAfterSOI(const std::string& jpeg, const std::string& segments) {
  return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}

inline std::string ICCChunk(int sequence, int count, const std::string& bytes) {
  return Segment(0xE2, std::string("ICC_PROFILE\0", 12) + static_cast<char>(sequence) +
                           static_cast<char>(count) + bytes);
}

inline std::string SerialisedProfile(ZtICCProfile& profile) {
  ZtSmartPtr<ZtBuffer> buffer;
  buffer.Set(new ZtBuffer(), true);
  buffer->Open(kZtReadWriteAccess);
  profile.WriteStream(*buffer, ZtICCProfileBasic::kFormatKeep, 0, true);
  const ZtString bytes = buffer->GetString();
  return std::string(bytes.c_str(), static_cast<size_t>(bytes.length()));
}

// An RGB display profile whose serialised form has exactly size bytes: a
// private 'data' tag takes up what the header and table leave.
inline ZtSmartPtr<ZtICCProfile> ProfileOfSize(unsigned long size) {
  ZtSmartPtr<ZtICCProfile> profile;
  profile.Set(new ZtICCProfile(), true);
  unsigned long dataBytes = size > 4096 ? size - 4096 : 1;
  for (int round = 0; round < 3; ++round) {
    ZtSmartPtr<ZtBuffer> data;
    data.Set(new ZtBuffer(std::string(dataBytes, '\x5A').data(), dataBytes), true);
    ZtSmartPtr<ZtDataTag> tag;
    tag.Set(new ZtDataTag(static_cast<icTagSignature>(ZtSig("zzzz"))), true);
    tag->SetDataBuffer(data);
    profile->AddTag(tag);
    const unsigned long now = SerialisedProfile(*profile).size();
    if (now == size) break;
    dataBytes = dataBytes + size - now;
  }
  return profile;
}

}  // namespace zttest

#endif
