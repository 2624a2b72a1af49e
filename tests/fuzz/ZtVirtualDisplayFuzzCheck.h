#ifndef TESTS_FUZZ_ZTVIRTUALDISPLAYFUZZCHECK_H
#define TESTS_FUZZ_ZTVIRTUALDISPLAYFUZZCHECK_H

// What must hold for any monitor-simulation description the Virtual Device
// reads (its display model of Source/ZtDevices/Plugins/ZtVirtualDevice):
// the model loads, or it refuses with "ZtFormatErr" or "ZtIOErr"; a loaded
// model gives a colour for every gray. Shared by the libFuzzer target and
// the test that runs its seed corpus. Answers an empty text when it holds,
// else what went wrong.

#include <cstdint>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtVector.h"
#include "ZtVirtualDisplayModel.h"

namespace zttest {

inline std::string CheckVirtualDisplayDescription(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // A "Profile" names a file to read: the profile reader has its own
  // target, and a device file would only stall this one.
  if (text.find("Profile") != std::string::npos) return std::string();
  ZtDataBase description;
  try {
    description.ReadFromString(ZtString(text.c_str()));
  } catch (const ZtError&) {
    return std::string();  // the data-base reader's own target covers it
  }
  const ZtDataBase controls;
  ZtVirtualDisplayModel model;
  try {
    model.Load(description, controls, 0);
  } catch (const ZtError& e) {
    if (e.GetErr() == ZtErr::FormatErr || e.GetErr() == ZtErr::IOErr) return std::string();
    return std::string("unexpected error ") + e.what();
  }
  for (double level : {0.0, 10.0, 128.0, 255.0}) {
    if (model.Emission(ZtVector(3, ZtSpace::RGB, level, level, level)).GetDim() != 3)
      return "no colour for a gray";
  }
  return std::string();
}

}  // namespace zttest

#endif
