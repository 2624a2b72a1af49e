#include "MCLib/MCLightBoxLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"

namespace {

// A level held as a binary fraction lies a few units in the last place
// beside its decimal per cent; far less than this.
constexpr double kPercentSlack = 1e-9;

}  // namespace

MCLightBoxLevel::MCLightBoxLevel(double level) {
  if (std::isnan(level)) return;
  mLevel = std::clamp(level, 0.0, 1.0);
}

int MCLightBoxLevel::Percent() const {
  if (!IsSet()) return -1;
  return static_cast<int>(std::floor(mLevel * 100.0 + kPercentSlack));
}

std::string MCLightBoxLevel::Text() const {
  if (!IsSet()) return "-";
  return ZtFormat("%d %%", Percent());
}

MCLightBoxLevel MCLightBoxLevel::Read(const ZtDataBase& record) {
  if (!record.Exists(kKey)) return MCLightBoxLevel();
  // The record comes from a file: a value that is no number is none, not
  // the 0 it would read as.
  const ZtString text = record.GetString(kKey, ZtString());
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  while (*end == ' ' || *end == '\t') ++end;
  if (end == begin || *end != '\0' || !std::isfinite(value) || value < 0.0) return MCLightBoxLevel();
  return MCLightBoxLevel(value);
}

void MCLightBoxLevel::Write(ZtDataBase& record) const {
  if (IsSet()) record.SetDouble(kKey, mLevel);
}

MCLightBoxLevel MCLightBoxLevel::ReadFrom(const ZtICCProfile& profile) {
  return Read(ZtGetProfileInfoDB(profile, nullptr));
}

void MCLightBoxLevel::WriteInto(ZtICCProfile& profile) const {
  bool scrambled = false;
  ZtDataBase record = ZtGetProfileInfoDB(profile, &scrambled);
  Write(record);
  ZtSetProfileInfoDB(profile, record, scrambled);
}
