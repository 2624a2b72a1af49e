#ifndef PLATFORM_ZTXRANDRGAMMA_H
#define PLATFORM_ZTXRANDRGAMMA_H

// Video-card gamma through XRandR: the CRTC gamma ramp of an output,
// resampled between the CRTC's size and 256 entries a channel.

#include <cstdint>
#include <vector>

class ZtXRandRGamma {
 public:
  enum Result {
    kOK = 0,
    kNoDisplay = 1,  // no X display: the caller uses the monitor simulation
    kFailed = 2,     // no such output, no CRTC, or a server without gamma (size 0)
  };
  // entries: 768 values, red then green then blue.
  static Result Read(unsigned long outputId, std::vector<uint16_t>& entries);
  static Result Write(unsigned long outputId, const std::vector<uint16_t>& entries);
  // A ramp of n entries resampled linearly to m entries.
  static std::vector<uint16_t> Resample(const uint16_t* ramp, int n, int m);
};

#endif
