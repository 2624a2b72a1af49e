#ifndef TESTS_SUPPORT_ZTRECORDINGOPENER_H
#define TESTS_SUPPORT_ZTRECORDINGOPENER_H

// An "xdg-open" first on PATH that records its arguments instead of opening
// anything, for the code that opens files and URLs with their default
// application. Further recording programs (a stand-in viewer) can be placed
// beside it. Each launch appends its arguments, each ended by a NUL, and a
// line feed to one record file.

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/ZtTestKit.h"

namespace zttest {

class RecordingOpener {
 public:
  explicit RecordingOpener(const TempHome& home) : mHome(home) {
    Install("bin/xdg-open");
    const char* path = std::getenv("PATH");
    mEnv.Set("PATH", mHome.Path("bin") + ":" + (path ? path : "/usr/bin:/bin"));
    mEnv.Set("ZT_LAUNCH_RECORD", mHome.Path("launches"));
  }

  // Another recording program at a path relative to the home's folder;
  // answers its full path.
  std::string Install(const std::string& relative) const {
    const std::string script =
        "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done; printf '\\n'; } >> "
        "\"$ZT_LAUNCH_RECORD\"\n";
    const std::string path = mHome.WriteFile(relative, script);
    chmod(path.c_str(), 0755);
    return path;
  }

  // The arguments of every launch so far.
  std::vector<std::vector<std::string>> Launches() const {
    std::vector<std::vector<std::string>> launches(1);
    std::string arg;
    for (char c : ReadFile(mHome.Path("launches"))) {
      if (c == '\0') {
        launches.back().push_back(arg);
        arg.clear();
      } else if (c == '\n' && arg.empty()) {
        launches.emplace_back();
      } else {
        arg += c;
      }
    }
    launches.pop_back();
    return launches;
  }

 private:
  const TempHome& mHome;
  ScopedEnv mEnv;
};

}  // namespace zttest

#endif
