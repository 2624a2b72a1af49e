#include "ZtSystem/ZtSystem.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFileLocation.h"

namespace {

uint64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// Atomic: worker threads read the clock while a test may replace it.
std::atomic<ZtSystem::TickSource> gTickSource{MonotonicMilliseconds};

}  // namespace

bool ZtSystem::FileExists(const ZtFileSpec& spec) {
  std::FILE* file = std::fopen(spec.GetNativeFullName().c_str(), "re");
  if (!file) return false;
  std::fclose(file);
  return true;
}

void ZtSystem::SetWorkingDir(const ZtFileSpec& folder) {
  const ZtString path = folder.GetNativeFullName();
  if (chdir(path.c_str()) != 0) ZtError::ThrowSysError(errno, path.c_str());
}

ZtDate ZtSystem::GetDate() {
  const time_t now = std::time(nullptr);
  tm local{};
  if (now == static_cast<time_t>(-1) || !localtime_r(&now, &local)) ZT_THROW(ZtErr::UndefProc);
  return ZtDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec);
}

uint64_t ZtSystem::TickCount() {
  return gTickSource.load()();
}

unsigned long ZtSystem::TickCountSince(unsigned long start, unsigned long now) {
  if (now == 0) now = static_cast<unsigned long>(TickCount());
  return now < start ? now : now - start;
}

ZtSystem::TickSource ZtSystem::SetTickSource(TickSource source) {
  return gTickSource.exchange(source ? source : MonotonicMilliseconds);
}

void ZtDestroyMutex(void* m) {
  if (!m) return;
  auto* mutex = static_cast<pthread_mutex_t*>(m);
  pthread_mutex_destroy(mutex);
  delete mutex;
}
