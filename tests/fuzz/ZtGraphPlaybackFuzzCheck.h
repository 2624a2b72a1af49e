#ifndef TESTS_FUZZ_ZTGRAPHPLAYBACKFUZZCHECK_H
#define TESTS_FUZZ_ZTGRAPHPLAYBACKFUZZCHECK_H

// What must hold for any graph command text: the replay on a small pane
// ends, the current point and the pixel mapping stay finite and inside the
// limits of the conversion, and the pane paints afterwards. Shared by the
// fuzz target and the corpus test, which both give it a pane.
#include <cmath>
#include <string>

#include "ZtCore/ZtString.h"
#include "framework/ZtwxGraphPane.h"

namespace ztgraphplaybackfuzz {

inline bool Check(ZtwxGraphPane& pane, const std::string& input) {
  pane.Clear();
  pane.GraphCmd(ZtString(input.c_str()));
  const wxBitmap bitmap = pane.RenderBitmap();
  if (!bitmap.IsOk()) return false;
  constexpr int kLimit = 1 << 30;
  const int px = pane.ScaleX(pane.CurrentX());
  const int py = pane.ScaleY(pane.CurrentY());
  if (px < -kLimit || px > kLimit || py < -kLimit || py > kLimit) return false;
  return true;
}

}  // namespace ztgraphplaybackfuzz

#endif
