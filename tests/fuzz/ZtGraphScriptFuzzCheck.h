#ifndef TESTS_FUZZ_ZTGRAPHSCRIPTFUZZCHECK_H
#define TESTS_FUZZ_ZTGRAPHSCRIPTFUZZCHECK_H

// What must hold for any graph script played without a toolkit: both
// playbacks (the first and a repaint) end, the pen maps to pixels inside the
// limits of the conversion, and the drawing calls stay in proportion to the
// text (a clear draws at most a few thousand grid lines). Shared by the fuzz
// target and the corpus test.
#include <string>

#include "ZtCharts/ZtGraphScriptPlayer.h"
#include "ZtCore/ZtString.h"
#include "support/ZtGraphRecordingSink.h"

namespace ztgraphscriptfuzz {

inline bool Check(const std::string& input) {
  ZtGraphScriptPlayer player;
  player.Receive(ZtString(input.data(), static_cast<long>(input.size()), false));
  zttest::RecordingGraphSink sink(64, 48, false);
  player.Play(sink);
  player.Play(sink);
  constexpr int kLimit = 1 << 30;
  const int px = player.PixelX(sink, player.PenX());
  const int py = player.PixelY(sink, player.PenY());
  if (px < -kLimit || px > kLimit || py < -kLimit || py > kLimit) return false;
  const long tokens = static_cast<long>(input.size()) / 2 + 2;
  return sink.count <= 2L * 2100L * tokens;
}

}  // namespace ztgraphscriptfuzz

#endif
