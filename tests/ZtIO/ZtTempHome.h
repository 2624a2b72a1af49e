#ifndef TESTS_ZTIO_ZTTEMPHOME_H
#define TESTS_ZTIO_ZTTEMPHOME_H

// A private temporary folder for tests that touch files. While it lives,
// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR point into it, so that
// nothing reaches the real home folder; the previous values come back and
// the folder is removed at the end.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zt_test {

class TempHome {
 public:
  TempHome() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/zt-files-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    mRoot = mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
    Set("HOME", mRoot + "/home");
    Set("XDG_CONFIG_HOME", mRoot + "/home/config");
    Set("XDG_DATA_HOME", mRoot + "/home/data");
    Set("TMPDIR", mRoot + "/tmp");
    std::filesystem::create_directories(mRoot + "/home");
    std::filesystem::create_directories(mRoot + "/tmp");
  }
  ~TempHome() {
    for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
    std::error_code ignored;
    if (!mRoot.empty()) std::filesystem::remove_all(mRoot, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& Root() const { return mRoot; }
  std::string Path(const std::string& relative) const { return mRoot + "/" + relative; }

  // Sets an environment variable until the end of the test.
  void Set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    mSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }

  // Writes bytes to a file under the root, creating its folders.
  std::string WriteFile(const std::string& relative, const std::string& bytes) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string mRoot;
  std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

// The first line of a command's standard output, or empty when it cannot be
// run. Only for fixed commands on paths the tests made themselves.
inline std::string FirstLineOf(const std::string& command) {
  std::string line;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    if (fgets(buffer, sizeof buffer, pipe)) line = buffer;
    pclose(pipe);
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// Every line of a command's standard output.
inline std::vector<std::string> LinesOf(const std::string& command) {
  std::vector<std::string> lines;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::string line;
    for (int c = fgetc(pipe); c != EOF; c = fgetc(pipe)) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += static_cast<char>(c);
      }
    }
    if (!line.empty()) lines.push_back(line);
    pclose(pipe);
  }
  return lines;
}

// A path quoted for the shell: single quotes, each ' written as '\''.
inline std::string ShellQuoted(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace zt_test

#endif
