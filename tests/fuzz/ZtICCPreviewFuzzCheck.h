#ifndef TESTS_FUZZ_ZTICCPREVIEWFUZZCHECK_H
#define TESTS_FUZZ_ZTICCPREVIEWFUZZCHECK_H

// What the preview fuzz target asks of any bytes that read as a profile:
// the device profiles a link names and the profile's preview profile are
// found or built, or a ZtError is raised; a half-built preview is released.
//
// A whole preview samples six tables (17^3 or 33^3 grid points each) and a
// gamut tag: about 100,000 transforms, which take seconds under the
// sanitizers. So each input gets a budget: while the preview is built, the
// clock behind ZtSystem::TickCount is a work counter that moves one
// millisecond at every reading, the table filler reads it once a grid point
// and reports progress after 200 readings, and the listener raises
// "ZtCancel" at the first report past kPreviewBudget readings. The tables
// come in the order A2B0 to A2B2 (from the working space, much the same for
// every input) and then B2A0 to B2A2 (through the device's tables); the
// budget covers A2B0 (4913 points) and the set-up of A2B1, its black point
// compensation included, so a valid profile costs tens of milliseconds and
// the target runs hundreds of inputs a second. The device's forward
// transform and black point are built for every input before the first
// table; its reverse transforms are built and evaluated by the profile
// target.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfilePrtr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtIO/ZtProgress.h"

namespace zticcfuzz {

constexpr uint64_t kPreviewBudget = 5000;

// The work counter that stands in for the clock.
inline uint64_t& PreviewWork() {
  static uint64_t work = 0;
  return work;
}

inline uint64_t ReadPreviewWork() {
  return ++PreviewWork();
}

// Raises "ZtCancel" at the first report past the budget.
class PreviewBudget : public ZtProgress {
 public:
  PreviewBudget() : mPrevious(ZtSystem::SetTickSource(&ReadPreviewWork)) { PreviewWork() = 0; }
  ~PreviewBudget() override { ZtSystem::SetTickSource(mPrevious); }
  PreviewBudget(const PreviewBudget&) = delete;
  PreviewBudget& operator=(const PreviewBudget&) = delete;
  void DoProgress(double /*fraction*/) override {
    if (PreviewWork() > kPreviewBudget) ZT_THROW(ZtErr::Cancel);
  }

 private:
  ZtSystem::TickSource mPrevious;
};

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
    PreviewBudget budget;
    ZtICCProfilePrtr* preview = ZtCalcPreviewProfile(profile, &budget);
    if (preview) preview->Delete();
  } catch (const ZtError&) {
  }
}

}  // namespace zticcfuzz

#endif
