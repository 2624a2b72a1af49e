#ifndef TESTS_SUPPORT_ZTPIXMAPPEERKIT_H
#define TESTS_SUPPORT_ZTPIXMAPPEERKIT_H

// The pixel map's outside checkers: ImageMagick 6 on an image's raw samples
// and the sRGB to Adobe RGB link of our own matrix/TRC profile transforms,
// the pair lcms2 transforms beside it.

#include <string>
#include <vector>

#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtPixMap/ZtPixMap.h"
#include "support/ZtTestKit.h"

namespace zttest {

// ImageMagick 6 under its own name: "convert" may be something else on PATH.
inline const char* const kMagick6 = "convert-im6.q16";
inline const std::string kSRGBProfile = "/usr/share/color/icc/sRGB.icc";
inline const std::string kAdobeRGBProfile = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

// The image's samples as raw bytes (16-bit samples in machine order).
inline std::string RawSamples(const ZtPixMap& map) {
  const size_t bytes = map.GetWidth() * map.GetHeight() * map.GetChannels() *
                       (map.GetPixMapFormat() == ZtPixMap::kFormat16 ? 2 : 1);
  return std::string(static_cast<const char*>(map.GetPixMapData()), bytes);
}

// ImageMagick's result of the operations on the image's raw samples (gray
// or RGB, 8 or 16 bits); a failed run fails the test and gives nothing.
inline std::string MagickRaw(const ZtPixMap& map, const std::vector<std::string>& ops) {
  const bool wide = map.GetPixMapFormat() == ZtPixMap::kFormat16;
  const std::string kind = map.GetChannels() == 1 ? "gray:" : "rgb:";
  std::vector<std::string> argv = {kMagick6,
                                   "-endian",
                                   "LSB",
                                   "-size",
                                   std::to_string(map.GetWidth()) + "x" + std::to_string(map.GetHeight()),
                                   "-depth",
                                   wide ? "16" : "8",
                                   kind + "-"};
  argv.insert(argv.end(), ops.begin(), ops.end());
  argv.push_back(kind + "-");
  const ToolResult result = RunTool(argv, RawSamples(map), 60);
  if (result.exitCode == 0) return result.out;
  ADD_FAILURE() << "ImageMagick failed with " << result.exitCode;
  return std::string();
}

// The relative-colorimetric sRGB to Adobe RGB link of our profile
// transforms, sampled on the grid.
inline void SRGBToAdobeRGBLink(ZtLinkGenericTrafo& link, int grid) {
  ZtICCProfile* from = ZtICCProfile::NewFromFile(ZtFileSpec(Text(kSRGBProfile)));
  ZtICCProfile* to = ZtICCProfile::NewFromFile(ZtFileSpec(Text(kAdobeRGBProfile)));
  ZtTrafoList chain(from->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), to->GetPCS2DCSTrafo(1), nullptr,
                    nullptr, nullptr, nullptr, true);
  from->Delete();
  to->Delete();
  link.Init(chain, grid, nullptr);
}

}  // namespace zttest

#endif
