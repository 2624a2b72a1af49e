// Launching programs, running shell commands and the clipboard: every
// program is started with an argument vector, never through a shell, except
// the shell command of ExecuteCommandLine, whose text is shell code by
// contract.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtCore/ZtStringTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtStream.h"
#include "ZtSystem/ZtChildProcess.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// How long a launcher may take before it is left to finish on its own, and
// how long the clipboard program may take to answer.
constexpr int kLauncherWaitMs = 10000;
constexpr int kClipboardWaitMs = 3000;

std::string StdString(const ZtString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// Starts a program and waits a while for it: launchers return once the
// program they open runs.
void Launch(const std::vector<std::string>& argv) {
  ZtChildProcess child;
  if (child.Start(argv, ZtChildProcess::Channel::kNull, ZtChildProcess::Channel::kInherit) != 0) return;
  if (child.WaitFor(kLauncherWaitMs)) child.Wait();
}

std::string AbsolutePath(const ZtFileSpec& spec) {
  std::string path = StdString(spec.GetNativeFullName());
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

std::vector<std::string> ClipboardCommand(std::initializer_list<const char*> options) {
  std::vector<std::string> argv{"xclip", "-selection", "clipboard"};
  for (const char* option : options) argv.emplace_back(option);
  return argv;
}

bool HasUTF8Target(const std::string& targets) {
  size_t start = 0;
  while (start < targets.size()) {
    size_t end = targets.find('\n', start);
    if (end == std::string::npos) end = targets.size();
    const std::string target = targets.substr(start, end - start);
    if (target == "UTF8_STRING" || target == "text/plain;charset=utf-8") return true;
    start = end + 1;
  }
  return false;
}

// Writes one chunk of output to the stream, or drops it without one.
bool ForwardChunk(int fd, ZtStream* output) {
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) < 0 && errno == EINTR) {
  }
  if (n <= 0) return false;
  if (output) output->Write(buffer, static_cast<unsigned long>(n), nullptr);
  return true;
}

// After the read timeout: waits for the command's end while reading and
// dropping what it still writes, so that it never blocks on a full pipe.
void DrainUntilEnd(ZtChildProcess& child) {
  while (child.OutputFd() >= 0 && !child.HasEnded()) {
    pollfd fd{child.OutputFd(), POLLIN, 0};
    const int ready = ::poll(&fd, 1, 50);
    if (ready > 0 && !ForwardChunk(child.OutputFd(), nullptr)) child.CloseOutput();
  }
}

}  // namespace

void ZtSystem::LaunchURL(const ZtString& url) {
  Launch({"xdg-open", StdString(url)});
}

void ZtSystem::LaunchMail(const ZtString& to, const ZtString& subject, const ZtString& body) {
  ZtString url("mailto:");
  url += ZtPercentEncode(to, "@");
  url += "?subject=";
  url += subject.URIEncode();
  url += "&body=";
  url += body.URIEncode();
  LaunchURL(url);
}

void ZtSystem::LaunchFile(const ZtFileSpec& document) {
  LaunchURL(ZtString("file://") + ZtPercentEncode(ZtString(AbsolutePath(document).c_str()), "/"));
}

void ZtSystem::LaunchFile(const ZtFileSpec& document, const ZtFileSpec& application,
                          const ZtString& applicationPath, ZtStream*) {
  const ZtString program = applicationPath.isEmpty() ? application.GetNativeFullName() : applicationPath;
  if (program.isEmpty()) {
    LaunchFile(document);
    return;
  }
  Launch({StdString(program), AbsolutePath(document)});
}

void ZtSystem::RevealFile(const ZtFileSpec& spec) {
  const ZtString folder = spec.GetPath();
  Launch({"xdg-open", folder.isEmpty() ? std::string(".") : StdString(folder)});
}

int ZtSystem::ExecuteCommandLine(const ZtString& command, const ZtFileSpec&, ZtStream* output, int timeout,
                                 long) {
  ZtChildProcess child;
  const auto channel = timeout == 0 ? ZtChildProcess::Channel::kNull : ZtChildProcess::Channel::kPipe;
  const int started =
      child.Start({"/bin/sh", "-c", StdString(command)}, ZtChildProcess::Channel::kNull, channel);
  if (started == EMFILE || started == ENFILE) return 0;         // no pipe
  if (started == ENOENT || started == EACCES) return 127 << 8;  // no shell
  if (started != 0) return -1;
  if (timeout == 0) return 0;  // runs on; reaped when it ends

  while (child.OutputFd() >= 0) {
    pollfd fd{child.OutputFd(), POLLIN, 0};
    int ready;
    while ((ready = ::poll(&fd, 1, timeout)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) break;  // nothing came within the timeout
    if (!ForwardChunk(child.OutputFd(), output)) child.CloseOutput();
  }
  DrainUntilEnd(child);
  child.CloseOutput();
  return child.Wait();
}

bool ZtSystem::ClipboardHasData() {
  if (!HaveDisplay()) return false;
  int status = -1;
  const std::string targets = ZtChildProcess::Capture(ClipboardCommand({"-o", "-t", "TARGETS"}),
                                                      std::string(), kClipboardWaitMs, &status);
  return status == 0 && HasUTF8Target(targets);
}

ZtString ZtSystem::CopyFromClipboard() {
  if (!ClipboardHasData()) return ZtString();
  int status = -1;
  const std::string text = ZtChildProcess::Capture(ClipboardCommand({"-o", "-t", "UTF8_STRING"}),
                                                   std::string(), kClipboardWaitMs, &status);
  if (status != 0) return ZtString();
  return ZtString(text.data(), static_cast<long>(text.size()), false);
}

void ZtSystem::CopyToClipboard(const ZtString& text) {
  if (!HaveDisplay()) return;
  // xclip reads the text, then leaves a process of its own behind that owns
  // the selection; the one started here ends at once and is reaped.
  ZtChildProcess child;
  if (child.Start(ClipboardCommand({"-i", "-t", "UTF8_STRING"}), ZtChildProcess::Channel::kPipe,
                  ZtChildProcess::Channel::kNull) != 0) {
    return;
  }
  child.WriteInput(StdString(text));
  child.CloseInput();
  if (!child.WaitFor(kClipboardWaitMs)) child.Kill();
  child.Wait();
}
