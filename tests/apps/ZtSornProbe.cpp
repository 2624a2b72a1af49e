// Drives the controller board from the command line, for its tests, which
// run it inside a temporary application layout (bin/ with Frameworks/ beside
// it, holding the stand-in bridge library or nothing). Waits are recorded,
// not slept. Each argument is a step; each step prints one line:
//   load             "library yes|no"
//   roots:<folder>   the serial search's roots: <folder>/sys/class/tty,
//                    <folder>/by-id, <folder>/dev (prints nothing)
//   settings:<n>     "SetSettings" (prints nothing)
//   open             "open <link setting> type <board type>" or
//                    "error <code> settings <link setting>"
//   brightness:<x>   "ok" or "error <code>"
//   sleeps           "slept <ms>"
//   log              the stand-in bridge library's request log
//   board            the stand-in's board log
#include <cstdio>
#include <cstdlib>
#include <string>

#include "VXSerialMacOSX.h"
#include "ZtCore/ZtError.h"
#include "ZtDevices/ZtCP2101Stream.h"
#include "ZtSornController.h"
#include "ZtSystem/ZtLibrary.h"
#include "ZtSystem/ZtSystem.h"

namespace {

unsigned long gSlept = 0;

std::string Settings(ZtSornController& board) {
  char out[32] = {};
  board.ReadWrite("GetSettings", nullptr, out, sizeof out);
  return out;
}

void PrintLibraryText(const char* name) {
  ZtLibrary* library = ZtCP2101Stream::GetLibrary();
  auto text = library ? reinterpret_cast<const char* (*)()>(library->ResolveSymbol(ZtString(name))) : nullptr;
  std::printf("%s", text ? text() : "none\n");
}

void Step(ZtSornController& board, const std::string& step) {
  const size_t colon = step.find(':');
  const std::string verb = step.substr(0, colon);
  const std::string rest = colon == std::string::npos ? std::string() : step.substr(colon + 1);
  try {
    if (verb == "load") {
      ZtCP2101Stream::LoadLibrary();
      std::printf("library %s\n", ZtCP2101Stream::GetLibrary() ? "yes" : "no");
    } else if (verb == "roots") {
      VXSerialMacOSX::SetSearchRoots(rest + "/sys/class/tty", rest + "/by-id", rest + "/dev");
    } else if (verb == "settings") {
      board.ReadWrite("SetSettings", rest.c_str(), nullptr, 0);
    } else if (verb == "open") {
      board.OpenStream();
      std::printf("open %s type %d\n", Settings(board).c_str(), board.GetBoardType());
    } else if (verb == "brightness") {
      board.SetBrightness(std::strtod(rest.c_str(), nullptr));
      std::printf("ok\n");
    } else if (verb == "sleeps") {
      std::printf("slept %lu\n", gSlept);
    } else if (verb == "log") {
      PrintLibraryText("ZtTestCp2101BridgeLog");
    } else if (verb == "board") {
      PrintLibraryText("ZtTestSornBoardLog");
    }
  } catch (const ZtError& error) {
    std::printf("error %lu settings %s\n", error.GetErr(), Settings(board).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  ZtSystem::SetSleepFunc([](unsigned long ms) { gSlept += ms; });
  auto* board = static_cast<ZtSornController*>(ZtSornController::New(0));
  for (int i = 1; i < argc; ++i) Step(*board, argv[i]);
  board->Delete();
  return 0;
}
