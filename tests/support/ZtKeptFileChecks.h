#ifndef TESTS_SUPPORT_ZTKEPTFILECHECKS_H
#define TESTS_SUPPORT_ZTKEPTFILECHECKS_H

// What a write that fails leaves of a file the user keeps: the write runs
// under a file size limit (a full disk) over an earlier file, and the test
// sees what the file then holds, what else the folder holds and the error
// the write raised, if any.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/ZtTestKit.h"

namespace zttest {

struct FailedWrite {
  std::string content;             // the file's content after the write
  std::vector<std::string> names;  // the folder's file names after it, sorted
  ZtError error;                   // what the write raised (none: code 0)
};

// Writes earlier to path, then runs write with files limited to limit
// bytes.
inline FailedWrite WriteOverWithLimit(const std::string& path, const std::string& earlier, rlim_t limit,
                                      const std::function<void()>& write) {
  WriteFile(path, earlier);
  FailedWrite result;
  {
    ScopedFileSizeLimit limited(limit);
    result.error = ErrorOf(write);
  }
  result.content = ReadFile(path);
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    result.names.push_back(entry.path().filename().string());
  std::sort(result.names.begin(), result.names.end());
  return result;
}

}  // namespace zttest

#endif
