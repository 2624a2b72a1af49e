#ifndef TESTS_FUZZ_ZTLINKGENERICFUZZCHECK_H
#define TESTS_FUZZ_ZTLINKGENERICFUZZCHECK_H

// What the link-block fuzz target and its corpus test ask of any bytes: the
// reader either reads a link or raises a ZtError; a failed read leaves the
// link it was reading into as it was; a link that reads has tables of the
// sizes its header gives, and written again it gives back the bytes it was
// read from (flag words written as 0 or 1).
//
// The same bytes as a transform block: read or a ZtError, a failed read
// leaves the transform as it was, a transform that reads has bounds of its
// link's sizes, converts colours and pixels without a fault (a ZtError is an
// answer), and what it writes reads back and writes again unchanged (the
// bounds' text is written with six decimals, so only from then on).

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtLinkGeneric.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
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

// What a link or a transform writes.
template <class T>
std::string Written(const T& object) {
  ZtBuffer buffer;
  object.Write(buffer);
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  return std::string(bytes, size);
}

// Reads what we wrote into object; the fault when it does not read.
template <class T>
std::string ReadBack(const std::string& written, T& object) {
  try {
    ZtBuffer back(written.data(), written.size());
    object.Read(back);
  } catch (const ZtError& error) {
    return std::string("what we write does not read: ") + error.what();
  }
  return std::string();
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
  outcome.fault = ReadBack(written, again);
  if (outcome.fault.empty() && !SameLink(again, link)) outcome.fault = "read back the link differs";
  return outcome;
}

// A transform with a built 2 -> 3 link to read into.
inline void SetUpTarget(ZtLinkGenericTrafo& trafo) {
  trafo.InitColorBounds(ZtSpace::RGB, ZtSpace::RGB);
  trafo.InitLink(3);
  trafo.BuildLink(nullptr, nullptr, nullptr);
  trafo.SetMatchMode(8);
}

// Colours and a few pixels through a transform that was read.
inline void Convert(ZtLinkGenericTrafo& trafo) {
  const int n = trafo.GetSrcDim();
  ZtVector mid(n, trafo.GetSrcType());
  for (int c = 0; c < n; ++c) mid[c] = (trafo.GetSrcMin16()[c] + trafo.GetSrcMax16()[c]) / 2;
  for (int mode : {16, 8, 816}) {
    trafo.SetMatchMode(mode);
    try {
      trafo.Transform(mid);
    } catch (const ZtError&) {
      // e.g. the 8-bit bounds of the transform read into do not fit
    }
  }
  uint16_t in[4 * 16];
  uint16_t out[4 * 36];
  for (int i = 0; i < 4 * 16; ++i) in[i] = static_cast<uint16_t>(i * 4099 + (i & 3) * 65535);
  trafo.Match16(4, in, out, 0, 0, nullptr);
  uint8_t in8[4 * 16];
  uint8_t out8[4 * 36];
  for (int i = 0; i < 4 * 16; ++i) in8[i] = static_cast<uint8_t>(i * 37);
  trafo.Match8(4, in8, out8, 0, 0, nullptr);
}

inline Outcome CheckTrafoBytes(const uint8_t* data, size_t size) {
  Outcome outcome;
  ZtLinkGenericTrafo trafo;
  SetUpTarget(trafo);
  const std::string before = Written(trafo);
  ZtBuffer buffer(data, size);
  try {
    trafo.Read(buffer);
  } catch (const ZtError&) {
    if (Written(trafo) != before || trafo.GetMatchMode() != 8 || trafo.GetSrcMin8().GetDim() != 3)
      outcome.fault = "a failed transform read changed the transform";
    return outcome;
  }
  outcome.read = true;
  const ZtLinkGeneric& link = trafo.GetLink();
  if (!TablesFitHeader(link) || trafo.GetSrcDim() != link.GetSrcDim() ||
      trafo.GetSrcMax16().GetDim() != link.GetSrcDim() || trafo.GetDstDim(0) != link.GetDstDim() ||
      trafo.GetDstMax16().GetDim() != link.GetDstDim()) {
    outcome.fault = "the bounds do not fit the link";
    return outcome;
  }
  if (trafo.GetMatchMode() != 8 || trafo.GetSrcMin8().GetDim() != 3) {
    outcome.fault = "a read changed the 8-bit bounds or the match mode";
    return outcome;
  }
  try {
    Convert(trafo);
  } catch (const ZtError& error) {
    outcome.fault = std::string("a transform that reads does not convert: ") + error.what();
    return outcome;
  }
  const std::string written = Written(trafo);
  ZtLinkGenericTrafo again;
  outcome.fault = ReadBack(written, again);
  if (outcome.fault.empty() && Written(again) != written)
    outcome.fault = "read back the transform writes other bytes";
  return outcome;
}

}  // namespace linkfuzz

#endif
