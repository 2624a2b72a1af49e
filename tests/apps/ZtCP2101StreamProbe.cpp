// Drives a CP2101 stream from the command line, for the stream's tests, which
// run it inside a temporary application layout (bin/ with Frameworks/ beside
// it). Each argument is a step; each step prints one line:
//   load             "library yes|no"
//   timeout:<ms>     "previous <ms>"
//   connect:<i>:<b>  "connected <i> <baud>" or "error <code>"
//   write:<text>     "written <count>" (also with a written count of null:
//                    "written-null")
//   read:<n>         "read <count> <bytes>"
//   disconnect       "index <i>"
//   log              the stand-in bridge library's request log
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtDevices/ZtCP2101Stream.h"
#include "ZtSystem/ZtLibrary.h"

namespace {

void Step(ZtCP2101Stream& stream, const std::string& step) {
  const size_t colon = step.find(':');
  const std::string verb = step.substr(0, colon);
  const std::string rest = colon == std::string::npos ? std::string() : step.substr(colon + 1);
  if (verb == "load") {
    ZtCP2101Stream::LoadLibrary();
    std::printf("library %s\n", ZtCP2101Stream::GetLibrary() ? "yes" : "no");
  } else if (verb == "timeout") {
    std::printf("previous %lu\n", stream.SetTimeOut(std::strtoul(rest.c_str(), nullptr, 10)));
  } else if (verb == "connect") {
    const int index = std::atoi(rest.c_str());
    const unsigned long baud = std::strtoul(rest.substr(rest.find(':') + 1).c_str(), nullptr, 10);
    try {
      stream.Connect(index, baud);
      std::printf("connected %d %lu\n", stream.BridgeIndex(), stream.BaudRate());
    } catch (const ZtError& error) {
      std::printf("error %lu index %d\n", error.GetErr(), stream.BridgeIndex());
    }
  } else if (verb == "write") {
    unsigned long written = 99;
    stream.Write(rest.data(), rest.size(), &written);
    std::printf("written %lu\n", written);
  } else if (verb == "read") {
    std::string buffer(std::strtoul(rest.c_str(), nullptr, 10), '\0');
    unsigned long got = 99;
    stream.Read(buffer.data(), buffer.size(), &got);
    std::printf("read %lu %s\n", got, buffer.substr(0, got).c_str());
  } else if (verb == "disconnect") {
    stream.Disconnect();
    std::printf("index %d\n", stream.BridgeIndex());
  } else if (verb == "log") {
    ZtLibrary* library = ZtCP2101Stream::GetLibrary();
    auto log =
        library
            ? reinterpret_cast<const char* (*)()>(library->ResolveSymbol(ZtString("ZtTestCp2101BridgeLog")))
            : nullptr;
    std::printf("%s", log ? log() : "no log\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  ZtCP2101Stream* stream = new ZtCP2101Stream();
  for (int i = 1; i < argc; ++i) Step(*stream, argv[i]);
  stream->Delete();
  return 0;
}
