/*
 * Reads and writes the gamma ramps of the CRTC behind an X output. Read and Write each open a
 * connection of their own, go through GammaCrtc to find the CRTC and its table size, and use
 * Resample to convert between that size and 256 entries a channel. No state is kept between calls.
 */
#include "Platform/ZtXRandRGamma.h"

#include <cmath>

#include "Platform/ZtXConnection.h"

// Last: Xlib defines macros (None, Success ...) that clash with our names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

constexpr int kEntries = 256;

// The CRTC that drives the output; 0 when none.
RRCrtc CrtcOfOutput(Display* display, unsigned long outputId) {
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!resources) return 0;
  RRCrtc crtc = 0;
  for (int i = 0; i < resources->noutput; ++i) {
    // The id is matched against the server's own list first, so a stale id gives 0 instead of an X
    // error.
    if (resources->outputs[i] != outputId) continue;
    if (XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i])) {
      crtc = info->crtc;
      XRRFreeOutputInfo(info);
    }
  }
  XRRFreeScreenResources(resources);
  return crtc;
}

// The CRTC of the output and its gamma size; false when the output has no
// CRTC or the CRTC no gamma table.
bool GammaCrtc(ZtXConnection& x, unsigned long outputId, RRCrtc& crtc, int& size) {
  crtc = CrtcOfOutput(x.Get(), outputId);
  if (!crtc) return false;
  size = XRRGetCrtcGammaSize(x.Get(), crtc);
  return !x.SyncFailed() && size > 0;
}

}  // namespace

std::vector<uint16_t> ZtXRandRGamma::Resample(const uint16_t* ramp, int n, int m) {
  std::vector<uint16_t> out(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) {
    if (n == m) {
      out[static_cast<size_t>(i)] = ramp[i];
      continue;
    }
    // Maps the first and last entries onto each other. With n = 3 and m = 5, i = 1 gives position
    // 0.5, halfway between ramp[0] and ramp[1]; i = 4 gives 2.0, where k + 1 would pass the end,
    // so b repeats ramp[2].
    const double position = m > 1 ? static_cast<double>(i) * (n - 1) / (m - 1) : 0.0;
    const int k = static_cast<int>(std::floor(position));
    const double f = position - k;
    const double a = ramp[k];
    const double b = ramp[k + 1 < n ? k + 1 : k];
    out[static_cast<size_t>(i)] = static_cast<uint16_t>(std::lround(a + (b - a) * f));
  }
  return out;
}

ZtXRandRGamma::Result ZtXRandRGamma::Read(unsigned long outputId, std::vector<uint16_t>& entries) {
  ZtXConnection x;
  if (!x) return kNoDisplay;
  RRCrtc crtc = 0;
  int size = 0;
  if (!GammaCrtc(x, outputId, crtc, size)) return kFailed;
  XRRCrtcGamma* gamma = XRRGetCrtcGamma(x.Get(), crtc);
  if (!gamma) return kFailed;
  // Cleared once the ramps are in hand, so a failed read leaves the caller's vector as it was.
  entries.clear();
  for (const uint16_t* ramp : {gamma->red, gamma->green, gamma->blue}) {
    const std::vector<uint16_t> channel = Resample(ramp, size, kEntries);
    entries.insert(entries.end(), channel.begin(), channel.end());
  }
  XRRFreeGamma(gamma);
  return kOK;
}

ZtXRandRGamma::Result ZtXRandRGamma::Write(unsigned long outputId, const std::vector<uint16_t>& entries) {
  // The loop below reads 256 entries at offsets 0, 256 and 512, so any size but 768 is refused.
  if (entries.size() != 3 * kEntries) return kFailed;
  ZtXConnection x;
  if (!x) return kNoDisplay;
  RRCrtc crtc = 0;
  int size = 0;
  if (!GammaCrtc(x, outputId, crtc, size)) return kFailed;
  XRRCrtcGamma* gamma = XRRAllocGamma(size);
  if (!gamma) return kFailed;
  unsigned short* ramps[3] = {gamma->red, gamma->green, gamma->blue};
  for (int c = 0; c < 3; ++c) {
    const std::vector<uint16_t> channel = Resample(entries.data() + c * kEntries, kEntries, size);
    for (int i = 0; i < size; ++i) ramps[c][i] = channel[static_cast<size_t>(i)];
  }
  XRRSetCrtcGamma(x.Get(), crtc, gamma);
  XRRFreeGamma(gamma);
  // XRRSetCrtcGamma returns nothing, so a refusal by the server can show only as an X error after
  // a sync.
  return x.SyncFailed() ? kFailed : kOK;
}
