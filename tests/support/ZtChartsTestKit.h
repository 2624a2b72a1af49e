#ifndef TESTS_SUPPORT_ZTCHARTSTESTKIT_H
#define TESTS_SUPPORT_ZTCHARTSTESTKIT_H

// The chart tests' helpers: the CGATS measurement files Debian ships.

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zttest {

// icc-profiles-free's FOGRA and TR .ti3 files and colord-data's .ti1, .cmf
// and .sp files, sorted by path.
inline std::vector<std::filesystem::path> DebianMeasurementFiles() {
  std::vector<std::filesystem::path> files;
  const std::pair<const char*, std::vector<std::string>> places[] = {
      {"/usr/share/color/icc", {".ti3"}},
      {"/usr/share/colord", {".ti1", ".cmf", ".sp"}},
  };
  for (const auto& [folder, extensions] : places) {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
      const std::string extension = entry.path().extension().string();
      if (entry.is_regular_file() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
        files.push_back(entry.path());
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace zttest

#endif
