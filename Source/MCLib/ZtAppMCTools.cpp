/*
 * Connects to displays over DDC and NEC controllers and reads their EDIDs, with one cache per kind
 * of controller. Both EDID readers hand their connect, read and disconnect calls as lambdas to
 * ReadThrough, which asks the cache first and uses the controller only on a miss. The two openers
 * bypass the caches and do not close what they open.
 */
#include "MCLib/ZtAppMCTools.h"

#include <cstring>

#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtNECDevice.h"

namespace {

// The EDIDs read over one kind of controller, by display index.
struct EDIDCache {
  unsigned char edid[ZtAppMCTools::kCachedDisplays][ZtAppMCTools::kEDIDSize] = {};
  bool valid[ZtAppMCTools::kCachedDisplays] = {};

  // Index 12 or a negative one is never kept: Get misses, Put does nothing, and each request reads
  // the display again.
  static bool Cacheable(long index) { return index >= 0 && index < ZtAppMCTools::kCachedDisplays; }
  bool Get(long index, unsigned char* out) const {
    if (!Cacheable(index) || !valid[index]) return false;
    std::memcpy(out, edid[index], ZtAppMCTools::kEDIDSize);
    return true;
  }
  void Put(long index, const unsigned char* in) {
    if (!Cacheable(index)) return;
    std::memcpy(edid[index], in, ZtAppMCTools::kEDIDSize);
    valid[index] = true;
  }
};

EDIDCache gDDCCache;
EDIDCache gNECCache;
int gNECOpenCount = 0;

// Lowers the NEC open count when the opener leaves, also by an error.
struct NECOpenScope {
  NECOpenScope() { ++gNECOpenCount; }
  ~NECOpenScope() { --gNECOpenCount; }
  NECOpenScope(const NECOpenScope&) = delete;
  NECOpenScope& operator=(const NECOpenScope&) = delete;
  bool Outermost() const { return gNECOpenCount == 1; }
};

// Opens, reads into edid and closes again (also when the read fails or
// throws); a successful read goes into the cache.
template <class Controller, class Open, class Read, class Close>
int ReadThrough(EDIDCache& cache, Controller* controller, long index, unsigned char* edid, Open open,
                Read read, Close close) {
  if (!controller || !edid) return -1;
  // A hit returns before open, so the controller is not touched.
  if (cache.Get(index, edid)) return 0;
  const int opened = open();
  if (opened != 0) return opened;
  int result = -1;
  try {
    result = static_cast<int>(read());
  } catch (...) {
    close();
    throw;
  }
  // A failed read is not kept, so the next call tries the controller again.
  if (result == 0) cache.Put(index, edid);
  close();
  return result;
}

}  // namespace

int ZtAppMCTools::OpenDDCDevice(ZtDDCDevice* controller, long index, long*) {
  if (!controller) return -1;
  return controller->ConnectMonitor(static_cast<int>(index), 0);
}

int ZtAppMCTools::OpenNECDevice(ZtNECDevice* controller, long index, long* port) {
  const NECOpenScope scope;
  // The scope has already counted this call, so alone it sees 1; a nested call sees 2 and returns
  // -1.
  if (!scope.Outermost()) return -1;
  if (port) *port = -2;
  if (!controller) return -1;
  return controller->Open(static_cast<int>(index), 0);
}

int ZtAppMCTools::GetDDCEDID(ZtDDCDevice* controller, long index, unsigned char* edid) {
  return ReadThrough(
      gDDCCache, controller, index, edid,
      [&] { return controller->ConnectMonitor(static_cast<int>(index), 0); },
      [&] { return controller->ReadEDID(edid); }, [&] { controller->Disconnect(); });
}

int ZtAppMCTools::GetNECEDID(ZtNECDevice* controller, long index, unsigned char* edid) {
  return ReadThrough(
      gNECCache, controller, index, edid, [&] { return controller->Open(static_cast<int>(index), 0); },
      [&] { return controller->ReadEDID(edid); }, [&] { controller->Close(); });
}

void ZtAppMCTools::ClearEDIDCaches() {
  // Fresh objects have every valid flag false, so the next Get misses for each index.
  gDDCCache = EDIDCache();
  gNECCache = EDIDCache();
}
