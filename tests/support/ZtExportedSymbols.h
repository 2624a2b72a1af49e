#ifndef TESTS_SUPPORT_ZTEXPORTEDSYMBOLS_H
#define TESTS_SUPPORT_ZTEXPORTEDSYMBOLS_H

// What a deliverable exports of its own, read with nm (binutils).

#include <string>
#include <vector>

#include "support/ZtTestKit.h"

namespace zttest {

// The defined dynamic symbols of a library (demangled, in nm's order),
// without those every deliverable shares by design: the error type
// (ZtError, ZtLastError), the standard library's template instances (its
// namespace has default visibility), unique template statics and the
// linker's section marks. started is false when nm could not be run.
inline std::vector<std::string> OwnExportedSymbols(const std::string& library, bool* started = nullptr) {
  const ToolResult nm = RunTool({"nm", "-D", "--defined-only", "-C", library}, std::string(), 30);
  if (started) *started = nm.started && nm.exitCode == 0;
  std::vector<std::string> names;
  size_t start = 0;
  while (start < nm.out.size()) {
    size_t end = nm.out.find('\n', start);
    if (end == std::string::npos) end = nm.out.size();
    const std::string line = nm.out.substr(start, end - start);
    start = end + 1;
    if (line.size() < 20) continue;
    const char kind = line[17];
    const std::string name = line.substr(19);
    const bool linkerMark = name == "__bss_start" || name == "_edata" || name == "_end";
    const bool shared = name.find("ZtError") != std::string::npos || name.find("ZtLastError") != std::string::npos;
    if (kind == 'u' || linkerMark || shared || name.rfind("std::", 0) == 0) continue;
    names.push_back(name);
  }
  return names;
}

}  // namespace zttest

#endif
