#ifndef TESTS_FUZZ_ZTICCPREVIEWFUZZCHECK_H
#define TESTS_FUZZ_ZTICCPREVIEWFUZZCHECK_H

// What the preview fuzz target asks of any bytes that read as a profile:
// the device profiles a link names and the profile's preview profile are
// found or built, or a ZtError is raised; a half-built preview is released.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfilePrtr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtBuffer.h"

namespace zticcfuzz {

inline void CheckPreviewBytes(const uint8_t* data, size_t size) {
  ZtBuffer in(data, static_cast<unsigned long>(size));
  ZtICCProfile* read = new ZtICCProfile();
  const std::unique_ptr<ZtICCProfile, void (*)(ZtICCProfile*)> owner(read,
                                                                     [](ZtICCProfile* p) { p->Delete(); });
  try {
    read->ReadStream(in, 2);
  } catch (const ZtError&) {
    return;
  }
  const ZtICCProfile& profile = *read;
  for (bool destination : {false, true}) {
    try {
      bool found = false;
      ZtGetDeviceProfileFromDL(profile, destination, &found);
    } catch (const ZtError&) {
    }
  }
  try {
    ZtICCProfilePrtr* preview = ZtCalcPreviewProfile(profile, nullptr);
    if (preview) preview->Delete();
  } catch (const ZtError&) {
  }
}

}  // namespace zticcfuzz

#endif
