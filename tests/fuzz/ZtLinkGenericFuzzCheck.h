#ifndef TESTS_FUZZ_ZTLINKGENERICFUZZCHECK_H
#define TESTS_FUZZ_ZTLINKGENERICFUZZCHECK_H

// What the link-block fuzz target and its corpus test ask of any bytes: the
// reader either reads a link or raises a ZtError; a failed read leaves the
// link it was reading into as it was; a link that reads has tables of the
// sizes its header gives, and written again it gives back the bytes it was
// read from (flag words written as 0 or 1).

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtLinkGeneric.h"
#include "ZtIO/ZtBuffer.h"

namespace linkfuzz {

struct Outcome {
  bool read = false;  // the block read
  std::string fault;  // empty when nothing went wrong
};

inline bool SameLink(const ZtLinkGeneric& a, const ZtLinkGeneric& b) {
  return a.GetGridSize() == b.GetGridSize() && a.GetSrcDim() == b.GetSrcDim() &&
         a.GetDstDim() == b.GetDstDim() && a.HasInLuts() == b.HasInLuts() &&
         a.HasOutLuts() == b.HasOutLuts() && a.InLuts() == b.InLuts() && a.OutLuts() == b.OutLuts() &&
         a.WordCLut() == b.WordCLut() && a.Byte2WordLuts() == b.Byte2WordLuts() &&
         a.Word2ByteLuts() == b.Word2ByteLuts();
}

inline std::string Written(const ZtLinkGeneric& link) {
  ZtBuffer buffer;
  link.Write(buffer);
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  return std::string(bytes, size);
}

inline bool TablesFitHeader(const ZtLinkGeneric& link) {
  const size_t n = static_cast<size_t>(link.GetSrcDim());
  const size_t m = static_cast<size_t>(link.GetDstDim());
  size_t points = 1;
  for (size_t c = 0; c < n; ++c) points *= static_cast<size_t>(link.GetGridSize());
  return link.InLuts().size() == n * 4096 && link.Byte2WordLuts().size() == n * 256 &&
         link.OutLuts().size() == m * 4096 && link.Word2ByteLuts().size() == m * 4096 &&
         link.WordCLut().size() == points * m && link.GetWordCLutBytes() == 2 * points * m;
}

inline Outcome CheckLinkBytes(const uint8_t* data, size_t size) {
  Outcome outcome;
  ZtLinkGeneric link;
  link.Init(1, 2, 3);
  link.Build(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  const ZtLinkGeneric before(link);
  ZtBuffer buffer(data, size);
  try {
    link.Read(buffer);
  } catch (const ZtError&) {
    if (!SameLink(link, before)) outcome.fault = "a failed read changed the link";
    return outcome;
  }
  outcome.read = true;
  if (!TablesFitHeader(link)) {
    outcome.fault = "the tables do not fit the header";
    return outcome;
  }
  std::string given(reinterpret_cast<const char*>(data), static_cast<size_t>(buffer.GetPosition()));
  for (size_t flag : {32, 40})
    if (given.size() >= flag + 8 && given.compare(flag, 8, std::string(8, '\0')) != 0)
      given.replace(flag, 8, std::string("\1\0\0\0\0\0\0\0", 8));
  const std::string written = Written(link);
  if (written != given) {
    outcome.fault = "written again the link gives other bytes";
    return outcome;
  }
  ZtLinkGeneric again;
  try {
    ZtBuffer back(written.data(), written.size());
    again.Read(back);
  } catch (const ZtError& error) {
    outcome.fault = std::string("what we write does not read: ") + error.what();
    return outcome;
  }
  if (!SameLink(again, link)) outcome.fault = "read back the link differs";
  return outcome;
}

}  // namespace linkfuzz

#endif
