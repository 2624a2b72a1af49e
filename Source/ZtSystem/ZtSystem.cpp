/*
 * Answers date, timing, memory and system queries for the process. The date source and the
 * menu-bar flag sit in atomics; their setters swap in the new value and hand back the old one, so
 * a caller can restore it. Tick, sleep and delay calls go straight to the core's clock, and the
 * time measurement builds on them: a stamp taken first is later turned into seconds.
 */
#include "ZtSystem/ZtSystem.h"

#include <pthread.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "ZtCore/ZtClock.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"

namespace {

ZtDate LocalClockDate() {
  const time_t now = std::time(nullptr);
  tm local{};
  // tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 become January 2024.
  if (now == static_cast<time_t>(-1) || !localtime_r(&now, &local)) ZT_THROW(ZtErr::UndefProc);
  return ZtDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec);
}

// Never null, because SetDateSource puts LocalClockDate in its place; GetDate calls it unchecked.
std::atomic<ZtSystem::DateSource> gDateSource{LocalClockDate};
std::atomic<bool> gMenuBarShown{true};

}  // namespace

ZtDate ZtSystem::GetDate() {
  return gDateSource.load()();
}

ZtSystem::DateSource ZtSystem::SetDateSource(DateSource source) {
  return gDateSource.exchange(source ? source : LocalClockDate);
}

uint64_t ZtSystem::TickCount() {
  return ZtTickCount();
}

unsigned long ZtSystem::TickCountSince(unsigned long start, unsigned long now) {
  return ZtTickCountSince(start, now);
}

ZtSystem::TickSource ZtSystem::SetTickSource(TickSource source) {
  return ZtSetTickSource(source);
}

ZtSystem::SleepFunc ZtSystem::SetSleepFunc(SleepFunc sleep) {
  return ZtSetSleepFunc(sleep);
}

unsigned long ZtSystem::Delay(long ms) {
  return ZtDelay(ms);
}

unsigned long ZtSystem::StartTimeMeasurement() {
  return static_cast<unsigned long>(TickCount());
}

unsigned long ZtSystem::CPUTime() {
  return static_cast<unsigned long>(TickCount());
}

void ZtSystem::EndTimeMeasurement(unsigned long start, const ZtString& label) {
  // A span of 1500 ticks prints as 1.500 seconds.
  const double seconds = TickCountSince(start) / 1000.0;
  ZtDebugWriteImpl(1, ZtString(ZtFormat("'%s' duration: %6.3fs\n", label.c_str(), seconds).c_str()));
}

int ZtSystem::GetCPUCount() {
  return 1;
}

// /proc/self/statm holds the sizes in pages: total, then resident.
void ZtSystem::GetMemoryInfo(unsigned long* resident, unsigned long* other) {
  // Both results are zeroed before the file is opened, so each early return below leaves zeros.
  if (!resident) return;
  *resident = 0;
  if (other) *other = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  if (!statm) return;
  unsigned long total = 0;
  unsigned long inMemory = 0;
  const bool read = std::fscanf(statm, "%lu %lu", &total, &inMemory) == 2;
  std::fclose(statm);
  if (!read) return;
  // With 4096-byte pages the factor is 4, so 500 resident pages give 2000 KiB.
  const unsigned long pageKiB = static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) / 1024;
  *resident = inMemory * pageKiB;
  // The comparison keeps the unsigned subtraction from wrapping round to a huge number.
  if (other) *other = total > inMemory ? (total - inMemory) * pageKiB : 0;
}

ZtString ZtSystem::GetSystemVersionStr() {
  utsname name{};
  if (uname(&name) != 0) return ZtString("Linux");
  return ZtString(ZtFormat("%s %s", name.sysname, name.release).c_str());
}

bool ZtSystem::ShowMenuBar(bool show) {
  return gMenuBarShown.exchange(show);
}

double GetMacContrastEnhancement() {
  return 0;
}

bool SetMacContrastEnhancement(double) {
  return false;
}

// m must point to a pthread_mutex_t allocated with new, and no thread may still hold it.
void ZtDestroyMutex(void* m) {
  if (!m) return;
  auto* mutex = static_cast<pthread_mutex_t*>(m);
  pthread_mutex_destroy(mutex);
  delete mutex;
}
