// libFuzzer target for the graph pane's command language (Playback): any
// text that a peer sends with ZtGraphCmd. It needs an X display (run it
// under xvfb-run); the pane is made once. See ZtGraphPlaybackFuzzCheck.h.
// The font libraries keep caches for the life of the process, which the
// leak check reports; ZtGraphPlaybackFuzz.supp suppresses those only:
//   LSAN_OPTIONS=suppressions=tests/fuzz/ZtGraphPlaybackFuzz.supp xvfb-run -a \
//     ZtGraphPlaybackFuzz -max_len=4096 <work folder> tests/fuzz/graph-corpus/

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZtCore/ZtDebug.h"
#include "ZtGraphPlaybackFuzzCheck.h"

namespace {

ZtwxGraphPane* MakePane() {
  static int argc = 1;
  static char name[] = "ZtGraphPlaybackFuzz";
  static char* argv[] = {name, nullptr};
  // No accessibility bridge: the pane needs none, and the bridge's D-Bus
  // connection would only add its own lasting allocations to every leak check.
  setenv("NO_AT_BRIDGE", "1", 1);
  // A GUI application object first: without one the toolkit starts as a
  // console program and never opens the display.
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) std::abort();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "fuzz");
  auto* panel = new wxPanel(frame, wxID_ANY);
  return new ZtwxGraphPane(panel, wxID_ANY, wxSize(64, 48), 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;
  static ZtwxGraphPane* pane = MakePane();
  if (!ztgraphplaybackfuzz::Check(*pane, std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  return 0;
}
