#include "Platform/ZtAutostartEntry.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/ZtMacTools.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtUTF8.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFileReplacement.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLoaderName = "OrvaneProfileLoader";

// The characters that make an Exec argument need its quotes.
constexpr const char* kReserved = " \t\n\"'\\><~|&;$*?#()`";

// Why a program path cannot go into an autostart entry, in words; empty
// when it can. An entry is UTF-8 text, which GLib checks strictly before it
// starts one, and its strings hold no control characters; a session
// starter that hands the Exec key to a shell (openbox's) would take an
// escaped one literally.
std::string PathDefect(const std::string& path) {
  for (size_t at = 0; at < path.size();) {
    const size_t length =
        static_cast<size_t>(ZtUTF8::SequenceLength(path.data(), static_cast<long>(path.size()), static_cast<long>(at)));
    if (length == 0) return "it is not valid UTF-8 text (byte " + std::to_string(at + 1) + ")";
    const unsigned char c = static_cast<unsigned char>(path[at]);
    if (c < 0x20 || c == 0x7F) return "it holds a control character (byte " + std::to_string(at + 1) + ")";
    at += length;
  }
  return std::string();
}

// The escape of a desktop entry's string values that a path can need (the
// paths taken hold no control characters).
std::string StringValue(const std::string& text) {
  std::string value;
  for (char c : text) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

std::string EntryText(const std::string& loader) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Orvane display calibration\n"
         "Comment=Loads each display's calibration and profile at login\n"
         "Exec=" +
         ZtAutostartEntry::ExecArgument(loader) +
         "\n"
         "TryExec=" +
         StringValue(loader) +
         "\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

bool IsExecutable(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string ZtAutostartEntry::Path() {
  const std::string config = ZtMacGetPath(kZtFolderPreferencesRoot).c_str();
  return config.empty() ? std::string() : config + "/autostart/" + kFileName;
}

std::string ZtAutostartEntry::LoaderPath() {
  const char* overridden = std::getenv("ZT_PROFILE_LOADER");
  std::string loader;
  if (overridden && *overridden == '/') {
    loader = overridden;
  } else {
    const std::string module = ZtMacGetModuleFolder().c_str();
    if (module.empty()) return std::string();
    std::error_code error;
    const fs::path tree = fs::weakly_canonical(fs::path(module) / "..", error);
    loader = (tree / "bin" / kLoaderName).string();
  }
  return IsExecutable(loader) ? loader : std::string();
}

std::string ZtAutostartEntry::ExecArgument(const std::string& argument) {
  std::string quoted;
  const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
  for (char c : argument) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
    // A literal percent sign is doubled: single ones are field codes.
    if (c == '%') quoted += '%';
  }
  return StringValue(quote ? "\"" + quoted + "\"" : quoted);
}

std::string ZtAutostartEntry::Install(const std::string& given) {
  const std::string loader = given.empty() ? LoaderPath() : given;
  if (loader.empty()) return "the login loader is not installed beside the program";
  if (loader[0] != '/')
    return "the login loader's path cannot go into an autostart entry: it is not absolute";
  const std::string defect = PathDefect(loader);
  if (!defect.empty()) return "the login loader's path cannot go into an autostart entry: " + defect;
  const std::string path = Path();
  if (path.empty()) return "there is no configuration folder for the autostart entry";
  std::error_code error;
  fs::create_directories(fs::path(path).parent_path(), error);
  // Written beside, flushed to disk and renamed, so that a login never
  // reads half an entry and a write that fails leaves the earlier one.
  const std::string text = EntryText(loader);
  try {
    ZtFileSpec file;
    file.SetFullName(ZtString(path.c_str()));
    ZtFileReplacement::WriteWholeFile(file, text.data(), static_cast<unsigned long>(text.size()));
  } catch (const ZtError& failed) {
    return "the autostart entry cannot be written: " + std::string(failed.what());
  }
  return std::string();
}

bool ZtAutostartEntry::Remove() {
  const std::string path = Path();
  if (path.empty()) return true;
  std::error_code error;
  fs::remove(path, error);
  return !fs::exists(path, error);
}
