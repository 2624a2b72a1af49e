#include "ZtCore/ZtProcessRecord.h"

#include <mutex>

namespace {

// Guards the list of armed releases. Constant-initialised and trivially
// destructible, like the releases themselves.
constinit std::mutex gArmedLock;
constinit ZtProcessRelease* gArmed = nullptr;

// Rounds of ZtReleaseProcessRecords: a release that keeps arming itself
// again must not hold up the unload.
constexpr int kMaxReleaseRounds = 8;

}  // namespace

void ZtProcessRelease::Arm() {
  // Read first: an armed release costs callers on hot paths no write.
  if (fArmed.load(std::memory_order_acquire) || fArmed.exchange(true, std::memory_order_acq_rel)) return;
  const std::lock_guard<std::mutex> hold(gArmedLock);
  fNext = gArmed;
  gArmed = this;
}

void ZtReleaseProcessRecords() {
  for (int round = 0; round < kMaxReleaseRounds; ++round) {
    ZtProcessRelease* armed = nullptr;
    {
      const std::lock_guard<std::mutex> hold(gArmedLock);
      armed = gArmed;
      gArmed = nullptr;
    }
    if (!armed) return;
    while (armed) {
      ZtProcessRelease* release = armed;
      armed = release->fNext;
      release->fNext = nullptr;
      // Disarmed first: what the release uses again is listed anew.
      release->fArmed.store(false, std::memory_order_release);
      release->fRelease(*release);
    }
  }
}
