#include "ZtICC/ZtICCVersionTable.h"

namespace {

constexpr uint32_t kMajor4 = 0x04000000;
constexpr uint32_t kNoEnd = 0xFFFFFFFF;

// The versions that define a tag type of the ICC: from (inclusive) up to
// (exclusive). Types the list does not hold are private.
struct TypeSpan {
  icTagTypeSignature type;
  uint32_t from;
  uint32_t to;
};

constexpr TypeSpan kTypes[] = {
    // Version 2 only: version 4 replaced or dropped them.
    {ZtICCSig("desc"), 0, kMajor4},
    {ZtICCSig("crdi"), 0, kMajor4},
    {ZtICCSig("devs"), 0, kMajor4},
    {ZtICCSig("scrn"), 0, kMajor4},
    {ZtICCSig("bfd "), 0, kMajor4},
    {ZtICCSig("ncol"), 0, kMajor4},
    // Both versions.
    {ZtICCSig("chrm"), 0, kNoEnd},
    {ZtICCSig("clro"), 0, kNoEnd},
    {ZtICCSig("clrt"), 0, kNoEnd},
    {ZtICCSig("curv"), 0, kNoEnd},
    {ZtICCSig("data"), 0, kNoEnd},
    {ZtICCSig("dtim"), 0, kNoEnd},
    {ZtICCSig("mft1"), 0, kNoEnd},
    {ZtICCSig("mft2"), 0, kNoEnd},
    {ZtICCSig("meas"), 0, kNoEnd},
    {ZtICCSig("ncl2"), 0, kNoEnd},
    {ZtICCSig("pseq"), 0, kNoEnd},
    {ZtICCSig("rcs2"), 0, kNoEnd},
    {ZtICCSig("sf32"), 0, kNoEnd},
    {ZtICCSig("sig "), 0, kNoEnd},
    {ZtICCSig("text"), 0, kNoEnd},
    {ZtICCSig("uf32"), 0, kNoEnd},
    {ZtICCSig("ui08"), 0, kNoEnd},
    {ZtICCSig("ui16"), 0, kNoEnd},
    {ZtICCSig("ui32"), 0, kNoEnd},
    {ZtICCSig("ui64"), 0, kNoEnd},
    {ZtICCSig("view"), 0, kNoEnd},
    {ZtICCSig("XYZ "), 0, kNoEnd},
    // Version 4 on.
    {ZtICCSig("mluc"), kMajor4, kNoEnd},
    {ZtICCSig("mAB "), kMajor4, kNoEnd},
    {ZtICCSig("mBA "), kMajor4, kNoEnd},
    {ZtICCSig("para"), kMajor4, kNoEnd},
    {ZtICCSig("psid"), ZtICCVersionTable::kVersion4, kNoEnd},
    // Version 4.3 on: the float tables and the dictionary.
    {ZtICCSig("mpet"), ZtICCVersionTable::kVersion43, kNoEnd},
    {ZtICCSig("dict"), ZtICCVersionTable::kVersion43, kNoEnd},
};

// What changes with the major version: one row each, the later first.
struct VersionRow {
  uint32_t from;
  icTagTypeSignature description;
  icTagTypeSignature copyright;
  bool perceptualReferenceBlack;
  bool adaptedMediaWhite;
  bool profileIDAlways;
};

constexpr VersionRow kRows[] = {
    {kMajor4, ZtICCSig("mluc"), ZtICCSig("mluc"), true, true, true},
    {0, ZtICCSig("desc"), ZtICCSig("text"), false, false, false},
};

const VersionRow& RowOf(uint32_t version) {
  for (const VersionRow& row : kRows) {
    if (version >= row.from) return row;
  }
  return kRows[sizeof kRows / sizeof kRows[0] - 1];
}

}  // namespace

bool ZtICCVersionTable::DefinesType(uint32_t version, icTagTypeSignature type) {
  for (const TypeSpan& span : kTypes) {
    if (span.type == type) return version >= span.from && version < span.to;
  }
  return true;
}

icTagTypeSignature ZtICCVersionTable::DescriptionType(uint32_t version) {
  return RowOf(version).description;
}

icTagTypeSignature ZtICCVersionTable::CopyrightType(uint32_t version) {
  return RowOf(version).copyright;
}

bool ZtICCVersionTable::HasPerceptualReferenceBlack(uint32_t version) {
  return RowOf(version).perceptualReferenceBlack;
}

bool ZtICCVersionTable::AdaptsMediaWhite(uint32_t version) {
  return RowOf(version).adaptedMediaWhite;
}

bool ZtICCVersionTable::WritesProfileID(uint32_t version, bool heldOne) {
  return RowOf(version).profileIDAlways || heldOne;
}

uint32_t ZtICCVersionTable::VersionWithFloatTables(uint32_t version) {
  if (DefinesType(version, ZtICCSig("mpet"))) return version;
  // A later minor version of the same major one defines them.
  if (RowOf(version).from == RowOf(kVersion43).from) return kVersion43;
  return 0;
}
