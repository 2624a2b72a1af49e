#ifndef TESTS_FUZZ_MCCALIBRATIONRECORDFUZZCHECK_H
#define TESTS_FUZZ_MCCALIBRATIONRECORDFUZZCHECK_H

// What the calibration record's fuzz target and its corpus test check for
// one text, read three ways: as stored settings (the targets' keys), as a
// display profile's 'Info' record (the finetuning's keys), and line by line
// as what a user types into the target fields (the line's number picks the
// field). Targets read from a file lie in their ranges and are written and
// read back unchanged; a finetuning read lies in its range and is written and
// read back alike; a typed value is taken (in range, its shown text taken
// again to the same targets) or refused with nothing changed. A ZtError is
// an accepted answer to a malformed file.

#include <cmath>
#include <string>

#include "MCLib/MCCalibrationRecord.h"
#include "MCLib/MCTargets.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtTargetLimits.h"

namespace mccalibrationrecordfuzz {

inline bool InRanges(const MCTargets& t) {
  if (!std::isfinite(t.luminance) || !std::isfinite(t.brightness) || !std::isfinite(t.blackLuminance))
    return false;
  // A luminance of 0 or below stands for the relative brightness.
  if (t.luminance > 0 && !ZtTargetLimits::IsLuminance(t.luminance)) return false;
  if (t.blackLuminance != -1 &&
      !(t.blackLuminance >= 0 && t.blackLuminance <= ZtTargetLimits::kMaxBlackLuminance))
    return false;
  if (t.whiteMode > 0 && !ZtTargetLimits::IsKelvin(t.whiteMode)) return false;
  if (t.whiteMode < 0 && ZtTargetLimits::WhiteOf(t.whiteMode, t.whiteDef).GetDim() != 3) return false;
  return true;
}

// The shown text of the field's value: what the page puts into the field.
inline ZtString ShownText(const MCTargets& t, long field) {
  switch (field) {
    case MCTargets::kKelvin:
      return ZtString(std::to_string(t.whiteMode).c_str());
    case MCTargets::kLuminance:
      return t.LuminanceText();
    case MCTargets::kBlackLuminance:
      return t.BlackText();
    default:
      return t.WhiteDefText();
  }
}

inline bool CheckStoredTargets(const std::string& bytes, bool* read) {
  ZtDataBase db;
  MCTargets targets;
  try {
    db.ReadFromString(ZtString(bytes.data(), static_cast<long>(bytes.size()), true));
    targets.Read(db);
  } catch (const ZtError&) {
    return true;
  }
  if (read) *read = true;
  if (!InRanges(targets)) return false;
  ZtDataBase written;
  targets.Write(written);
  MCTargets again;
  again.Read(written);
  return again == targets;
}

inline bool CheckFinetuning(const std::string& bytes, bool* read) {
  ZtDataBase info;
  ZtMatrix offsets;
  ZtColorLinearization base(ZtSpace::RGB);
  try {
    info.ReadFromString(ZtString(bytes.data(), static_cast<long>(bytes.size()), true));
    if (!MCCalibrationRecord::ReadInfo(info, offsets, base)) return true;
  } catch (const ZtError&) {
    return true;
  }
  if (read) *read = true;
  for (int c = 0; c < 3; ++c) {
    for (int p = 0; p < MCCalibrationRecord::kEditPoints; ++p) {
      if (!(std::fabs(offsets(c, p)) <= MCCalibrationRecord::kMaxEdit)) return false;
    }
  }
  MCCalibrationRecord record;
  record.SetProfileBase(base, offsets);
  ZtDataBase written;
  record.WriteInfo(written);
  ZtMatrix offsetsAgain;
  ZtColorLinearization baseAgain(ZtSpace::RGB);
  const bool any = record.HasFinetuning();
  if (MCCalibrationRecord::ReadInfo(written, offsetsAgain, baseAgain) != any) return false;
  if (!any) return true;
  for (int c = 0; c < 3; ++c) {
    for (int p = 0; p < MCCalibrationRecord::kEditPoints; ++p) {
      if (!(std::fabs(offsetsAgain(c, p) - offsets(c, p)) <= 1e-3 * (1 + std::fabs(offsets(c, p)))))
        return false;
    }
  }
  return true;
}

inline bool CheckTyped(const std::string& bytes) {
  MCTargets targets;
  size_t start = 0;
  for (long line = 0; start <= bytes.size(); ++line) {
    const size_t end = std::min(bytes.find('\n', start), bytes.size());
    const std::string typed = bytes.substr(start, end - start);
    start = end + 1;
    const long field = MCTargets::kKelvin + line % 6;
    const MCTargets before = targets;
    const MCTargets::Refusal refusal =
        targets.Type(field, ZtString(typed.data(), static_cast<long>(typed.size()), true));
    if (!refusal.isEmpty()) {
      if (!(targets == before)) return false;
      continue;
    }
    if (!InRanges(targets)) return false;
    // What the field then shows is taken again to the same targets.
    const MCTargets taken = targets;
    if (!targets.Type(field, ShownText(targets, field)).isEmpty() || !(targets == taken)) return false;
  }
  return true;
}

// False when an invariant breaks. *storedRead and *finetuningRead, when
// given, tell whether the text read as stored settings and held a
// finetuning.
inline bool Check(const std::string& bytes, bool* storedRead = nullptr, bool* finetuningRead = nullptr) {
  if (storedRead) *storedRead = false;
  if (finetuningRead) *finetuningRead = false;
  return CheckStoredTargets(bytes, storedRead) && CheckFinetuning(bytes, finetuningRead) && CheckTyped(bytes);
}

}  // namespace mccalibrationrecordfuzz

#endif
