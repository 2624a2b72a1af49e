#ifndef TESTS_FUZZ_MCHWPROFILESETTINGSFUZZCHECK_H
#define TESTS_FUZZ_MCHWPROFILESETTINGSFUZZCHECK_H

// What the hardware-settings fuzz target and its corpus test check for one
// 'Info' record text: the record and its settings either read or raise a
// ZtError; settings that read have a backlight of three RGB values, and
// stored curves of the profile's three RGB channels. The light-box level of
// a record that reads is none or lies in 0 … 1.

#include <string>

#include "MCLib/MCHWProfileSettings.h"
#include "MCLib/MCLightBoxLevel.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"

namespace mchwprofilesettingsfuzz {

// False when an invariant breaks; a ZtError is an accepted answer. *read,
// when given, tells whether the settings read.
inline bool Check(const std::string& bytes, bool* read = nullptr) {
  if (read) *read = false;
  ZtDataBase info;
  MCHWProfileSettings settings;
  try {
    info.ReadFromString(ZtString(bytes.data(), static_cast<long>(bytes.size()), true));
    const MCLightBoxLevel level = MCLightBoxLevel::Read(info);
    if (level.IsSet() && !(level.Get() >= 0.0 && level.Get() <= 1.0 && level.Percent() <= 100)) return false;
    settings.Read(info, ZtSpace::RGB);
  } catch (const ZtError&) {
    return true;
  }
  if (read) *read = true;
  if (settings.backlight.GetDim() != 3 || settings.backlight.GetType() != ZtSpace::RGB) return false;
  const bool stored = !info.GetString("HWLinearization", ZtString()).isEmpty();
  if (stored && settings.curves.GetSrcType() != ZtSpace::RGB) return false;
  return true;
}

}  // namespace mchwprofilesettingsfuzz

#endif
