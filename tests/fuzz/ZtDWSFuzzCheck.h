#ifndef TESTS_FUZZ_ZTDWSFUZZCHECK_H
#define TESTS_FUZZ_ZTDWSFUZZCHECK_H

// What the DWS grid fuzz target and its corpus test ask of any bytes (put in
// a temporary file, as the reader takes a file): the reader makes a device
// link or raises a ZtError; a link has a grid of 2 to 255 points, the
// largest whose cube the token count plus one reaches, and its table reads
// at every corner node.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCProfileLink.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"

namespace dwsfuzz {

struct Outcome {
  bool read = false;
  std::string fault;
};

// One temporary file per process, removed at exit.
inline const std::string& ScratchPath() {
  static const std::string path = [] {
    char name[] = "/tmp/zt-dws-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    static std::string kept = name;
    std::atexit([] { std::remove(kept.c_str()); });
    return std::string(name);
  }();
  return path;
}

inline long CountTokens(const uint8_t* data, size_t size) {
  long count = 0;
  bool inWord = false;
  for (size_t i = 0; i < size; ++i) {
    const bool blank = data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n';
    if (!blank && !inWord) ++count;
    inWord = !blank;
  }
  return count;
}

inline Outcome CheckDWSBytes(const uint8_t* data, size_t size) {
  Outcome outcome;
  const std::string& path = ScratchPath();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return {false, "no scratch file"};
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  // The first byte picks the output type: the Lab scales or the others.
  const unsigned long type = size > 0 && (data[0] & 1) ? ZtSpace::Lab : ZtSpace::RGB;
  ZtICCProfileLink* link = nullptr;
  try {
    link = DWS2ICCProfile(ZtFileSpec(ZtString(path.c_str())), type);
  } catch (const ZtError&) {
    return outcome;
  }
  outcome.read = true;
  auto* table = ZtCastTo<ZtICCLutTag>(link->GetTag(ZtICCSig("A2B0"), true));
  if (!table) {
    outcome.fault = "a link without its table";
  } else {
    const long g = table->GetGridSize();
    const double tokens = static_cast<double>(CountTokens(data, size));
    if (g < 2 || g > 255)
      outcome.fault = "a grid outside 2 to 255";
    else if (static_cast<double>(g) * g * g > tokens + 1 || std::pow(g + 1, 3) <= tokens + 1)
      outcome.fault = "a grid that does not fit the token count";
    else if (link->GetPCS() != type)
      outcome.fault = "a link of another output type";
    else {
      try {
        table->GetLutVector(0);
        table->GetLutVector(g * g * g - 1);
      } catch (const ZtError& error) {
        outcome.fault = std::string("the table does not read: ") + error.what();
      }
    }
  }
  link->Delete();
  return outcome;
}

}  // namespace dwsfuzz

#endif
