#ifndef TESTS_ZTICC_ZTICCVERSIONRULES_H
#define TESTS_ZTICC_ZTICCVERSIONRULES_H

// The rules of its own version that a profile file keeps, as the ICC's
// reference validator applies them: a tag the ICC defines holds only a type
// that the file's version defines, and one allowed for that tag in that
// version; every tag and every element inside a tag ('pseq' texts, 'psid'
// entries, 'mpet' elements and curves) starts on a 4-byte boundary. Private
// tags ('vcgt', 'dscm', 'mmod' ...) are held to no type, as the validator
// holds them to none. Worked out here from ICC.1:2001-04 (version 2.4),
// ICC.1:2004-10 (4.2) and ICC.1:2010 (4.3), never through the library.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ZtICC/ZtICCTestBytes.h"

namespace zticc_test {

constexpr uint32_t kV2 = 0x02000000;
constexpr uint32_t kV4 = 0x04000000;
constexpr uint32_t kV42 = 0x04200000;
constexpr uint32_t kV43 = 0x04300000;
constexpr uint32_t kNoEnd = 0xFFFFFFFF;

inline uint32_t Sig4(const char (&text)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
         static_cast<unsigned char>(text[3]);
}

inline std::string SigText(uint32_t sig) {
  return std::string{'\'',
                     static_cast<char>(sig >> 24),
                     static_cast<char>(sig >> 16),
                     static_cast<char>(sig >> 8),
                     static_cast<char>(sig),
                     '\''};
}

// The versions that define a tag type: from (inclusive) up to (exclusive).
struct TypeSpan {
  uint32_t from;
  uint32_t to;
};

// Every tag type of versions 2 and 4 by the versions that define it.
inline const std::map<uint32_t, TypeSpan>& TypesByVersion() {
  static const std::map<uint32_t, TypeSpan> table = {
      // Version 2 only: version 4 replaced or dropped them.
      {Sig4("desc"), {kV2, kV4}},
      {Sig4("crdi"), {kV2, kV4}},
      {Sig4("devs"), {kV2, kV4}},
      {Sig4("scrn"), {kV2, kV4}},
      {Sig4("bfd "), {kV2, kV4}},
      {Sig4("ncol"), {kV2, kV4}},
      // Both versions.
      {Sig4("chrm"), {kV2, kNoEnd}},
      {Sig4("clro"), {kV2, kNoEnd}},
      {Sig4("clrt"), {kV2, kNoEnd}},
      {Sig4("curv"), {kV2, kNoEnd}},
      {Sig4("data"), {kV2, kNoEnd}},
      {Sig4("dtim"), {kV2, kNoEnd}},
      {Sig4("mft1"), {kV2, kNoEnd}},
      {Sig4("mft2"), {kV2, kNoEnd}},
      {Sig4("meas"), {kV2, kNoEnd}},
      {Sig4("ncl2"), {kV2, kNoEnd}},
      {Sig4("pseq"), {kV2, kNoEnd}},
      {Sig4("rcs2"), {kV2, kNoEnd}},
      {Sig4("sf32"), {kV2, kNoEnd}},
      {Sig4("sig "), {kV2, kNoEnd}},
      {Sig4("text"), {kV2, kNoEnd}},
      {Sig4("uf32"), {kV2, kNoEnd}},
      {Sig4("ui08"), {kV2, kNoEnd}},
      {Sig4("ui16"), {kV2, kNoEnd}},
      {Sig4("ui32"), {kV2, kNoEnd}},
      {Sig4("ui64"), {kV2, kNoEnd}},
      {Sig4("view"), {kV2, kNoEnd}},
      {Sig4("XYZ "), {kV2, kNoEnd}},
      // Version 4 on.
      {Sig4("mluc"), {kV4, kNoEnd}},
      {Sig4("mAB "), {kV4, kNoEnd}},
      {Sig4("mBA "), {kV4, kNoEnd}},
      {Sig4("para"), {kV4, kNoEnd}},
      {Sig4("psid"), {kV42, kNoEnd}},
      // Version 4.3 on: the float tables.
      {Sig4("mpet"), {kV43, kNoEnd}},
      {Sig4("dict"), {kV43, kNoEnd}},
  };
  return table;
}

// The types a tag the ICC defines may hold (in any version; the type
// table above then says which version defines each); an empty set for a
// private tag.
inline std::set<uint32_t> TypesOfTag(uint32_t tag, uint32_t version) {
  const bool v4 = version >= kV4;
  const std::map<uint32_t, std::set<uint32_t>> table = {
      {Sig4("A2B0"), {Sig4("mft1"), Sig4("mft2"), Sig4("mAB ")}},
      {Sig4("A2B1"), {Sig4("mft1"), Sig4("mft2"), Sig4("mAB ")}},
      {Sig4("A2B2"), {Sig4("mft1"), Sig4("mft2"), Sig4("mAB ")}},
      {Sig4("B2A0"), {Sig4("mft1"), Sig4("mft2"), Sig4("mBA ")}},
      {Sig4("B2A1"), {Sig4("mft1"), Sig4("mft2"), Sig4("mBA ")}},
      {Sig4("B2A2"), {Sig4("mft1"), Sig4("mft2"), Sig4("mBA ")}},
      {Sig4("gamt"), {Sig4("mft1"), Sig4("mft2"), Sig4("mBA ")}},
      {Sig4("pre0"), {Sig4("mft1"), Sig4("mft2"), Sig4("mBA ")}},
      {Sig4("pre1"), {Sig4("mft1"), Sig4("mft2"), Sig4("mBA ")}},
      {Sig4("pre2"), {Sig4("mft1"), Sig4("mft2"), Sig4("mBA ")}},
      {Sig4("D2B0"), {Sig4("mpet")}},
      {Sig4("D2B1"), {Sig4("mpet")}},
      {Sig4("D2B2"), {Sig4("mpet")}},
      {Sig4("D2B3"), {Sig4("mpet")}},
      {Sig4("B2D0"), {Sig4("mpet")}},
      {Sig4("B2D1"), {Sig4("mpet")}},
      {Sig4("B2D2"), {Sig4("mpet")}},
      {Sig4("B2D3"), {Sig4("mpet")}},
      {Sig4("rXYZ"), {Sig4("XYZ ")}},
      {Sig4("gXYZ"), {Sig4("XYZ ")}},
      {Sig4("bXYZ"), {Sig4("XYZ ")}},
      {Sig4("lumi"), {Sig4("XYZ ")}},
      {Sig4("wtpt"), {Sig4("XYZ ")}},
      {Sig4("bkpt"), {Sig4("XYZ ")}},
      {Sig4("rTRC"), {Sig4("curv"), Sig4("para")}},
      {Sig4("gTRC"), {Sig4("curv"), Sig4("para")}},
      {Sig4("bTRC"), {Sig4("curv"), Sig4("para")}},
      {Sig4("kTRC"), {Sig4("curv"), Sig4("para")}},
      {Sig4("calt"), {Sig4("dtim")}},
      {Sig4("targ"), {Sig4("text")}},
      {Sig4("chad"), {Sig4("sf32")}},
      {Sig4("chrm"), {Sig4("chrm")}},
      {Sig4("clro"), {Sig4("clro")}},
      {Sig4("clrt"), {Sig4("clrt")}},
      {Sig4("clot"), {Sig4("clrt")}},
      {Sig4("cprt"), {v4 ? Sig4("mluc") : Sig4("text")}},
      {Sig4("desc"), {v4 ? Sig4("mluc") : Sig4("desc")}},
      {Sig4("dmnd"), {v4 ? Sig4("mluc") : Sig4("desc")}},
      {Sig4("dmdd"), {v4 ? Sig4("mluc") : Sig4("desc")}},
      {Sig4("vued"), {v4 ? Sig4("mluc") : Sig4("desc")}},
      {Sig4("meas"), {Sig4("meas")}},
      {Sig4("ncl2"), {Sig4("ncl2")}},
      {Sig4("resp"), {Sig4("rcs2")}},
      {Sig4("pseq"), {Sig4("pseq")}},
      {Sig4("psid"), {Sig4("psid")}},
      {Sig4("tech"), {Sig4("sig ")}},
      {Sig4("rig0"), {Sig4("sig ")}},
      {Sig4("rig2"), {Sig4("sig ")}},
      {Sig4("view"), {Sig4("view")}},
  };
  const auto found = table.find(tag);
  return found == table.end() ? std::set<uint32_t>() : found->second;
}

// The length of a text element inside 'pseq' or 'psid' as its readers
// take it: a 'desc' to the end of its ScriptCode, an 'mluc' to the end of
// its last string (or of its records). 0 when the element does not read.
inline uint64_t TextElementLength(const std::string& bytes, uint64_t at, uint64_t end) {
  if (at + 12 > end) return 0;
  const uint32_t type = Read32(bytes, at);
  if (type == Sig4("desc")) {
    const uint64_t unicode = at + 12 + Read32(bytes, at + 8);
    if (unicode + 8 > end) return 0;
    const uint64_t script = unicode + 8 + 2ull * Read32(bytes, unicode + 4);
    const uint64_t close = script + 3 + 67;
    return close <= end ? close - at : 0;
  }
  if (type == Sig4("mluc")) {
    if (at + 16 > end) return 0;
    const uint64_t count = Read32(bytes, at + 8);
    uint64_t last = 16 + 12 * count;
    if (at + last > end) return 0;
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t record = at + 16 + 12 * i;
      last = std::max<uint64_t>(last, uint64_t{Read32(bytes, record + 4)} + Read32(bytes, record + 8));
    }
    return at + last <= end ? last : 0;
  }
  return 0;
}

// What is off a 4-byte boundary inside one tag element at [at, end).
inline std::string ElementAlignmentProblems(const std::string& bytes, uint32_t signature, uint64_t at,
                                            uint64_t end) {
  std::string problems;
  const std::string name = SigText(signature);
  auto misplaced = [&](const std::string& what, uint64_t where) {
    if ((where - at) % 4 != 0) problems += name + ": " + what + " at " + std::to_string(where - at) + "; ";
  };
  const uint32_t type = Read32(bytes, at);
  if (type == Sig4("pseq") && at + 12 <= end) {
    const uint32_t count = Read32(bytes, at + 8);
    uint64_t p = at + 12;
    for (uint32_t i = 0; i < count; ++i) {
      p += 20;
      for (const char* part : {"manufacturer text", "model text"}) {
        misplaced(std::string("record ") + std::to_string(i) + "'s " + part, p);
        const uint64_t length = TextElementLength(bytes, p, end);
        if (length == 0) return problems + name + ": record " + std::to_string(i) + " unreadable; ";
        p += length;
      }
    }
  } else if (type == Sig4("psid") && at + 12 <= end) {
    const uint32_t count = Read32(bytes, at + 8);
    for (uint32_t i = 0; i < count && at + 20 + 8 * i <= end; ++i) {
      const uint64_t entry = at + Read32(bytes, at + 12 + 8 * i);
      misplaced("entry " + std::to_string(i), entry);
      misplaced("entry " + std::to_string(i) + "'s text", entry + 16);
    }
  } else if (type == Sig4("mpet") && at + 16 <= end) {
    const uint32_t count = Read32(bytes, at + 12);
    for (uint32_t i = 0; i < count && at + 24 + 8 * i <= end; ++i) {
      const uint64_t element = at + Read32(bytes, at + 16 + 8 * i);
      misplaced("element " + std::to_string(i), element);
      if (element + 12 <= end && Read32(bytes, element) == Sig4("cvst")) {
        const uint32_t curves = Read32(bytes, element + 8) >> 16;
        for (uint32_t c = 0; c < curves && element + 20 + 8 * c <= end; ++c)
          misplaced("element " + std::to_string(i) + "'s curve " + std::to_string(c),
                    element + Read32(bytes, element + 12 + 8 * c));
      }
    }
  } else if (type == Sig4("mluc") && at + 16 <= end) {
    const uint32_t count = Read32(bytes, at + 8);
    for (uint32_t i = 0; i < count && at + 28 + 12 * i <= end; ++i) {
      const uint64_t offset = Read32(bytes, at + 24 + 12 * i);
      if (offset % 2 != 0 || at + offset + Read32(bytes, at + 20 + 12 * i) > end)
        problems += name + ": string " + std::to_string(i) + " at " + std::to_string(offset) + "; ";
    }
  }
  return problems;
}

// Empty when the profile file keeps the rules of its own version; else what
// breaks them.
inline std::string VersionRuleProblems(const std::string& bytes) {
  if (bytes.size() < 132) return "no profile";
  std::string problems;
  const uint32_t version = Read32(bytes, 8);
  if (Read32(bytes, 0) != bytes.size()) problems += "header size is not the file's; ";
  if (bytes.size() % 4 != 0) problems += "file size off 4 bytes; ";
  const uint32_t count = Read32(bytes, 128);
  if (132 + 12ull * count > bytes.size()) return problems + "tag table outside the file";
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t signature = Read32(bytes, 132 + 12 * i);
    const uint64_t offset = Read32(bytes, 136 + 12 * i);
    const uint64_t size = Read32(bytes, 140 + 12 * i);
    const std::string name = SigText(signature);
    if (offset % 4 != 0) problems += name + " at offset " + std::to_string(offset) + "; ";
    if (offset + size > bytes.size() || size < 8) {
      problems += name + " outside the file; ";
      continue;
    }
    const uint32_t type = Read32(bytes, offset);
    const std::set<uint32_t> allowed = TypesOfTag(signature, version);
    if (!allowed.empty()) {
      const auto span = TypesByVersion().find(type);
      if (!allowed.count(type)) {
        problems += name + " of type " + SigText(type) + ", not one of its types; ";
      } else if (span == TypesByVersion().end() || version < span->second.from ||
                 version >= span->second.to) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", version);
        problems += name + " of type " + SigText(type) + ", which version " + text + " does not define; ";
      }
    }
    problems += ElementAlignmentProblems(bytes, signature, offset, offset + size);
  }
  return problems;
}

}  // namespace zticc_test

#endif
