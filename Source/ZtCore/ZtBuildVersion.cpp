#include "ZtCore/ZtBuildVersion.h"

#include <cstdio>

namespace {

// A plain array: it needs no destruction, so a static destructor that logs
// still finds it.
char gBuildVersion[16] = "";

}  // namespace

const char* ZtGetBuildVersion() {
  return gBuildVersion[0] != '\0' ? gBuildVersion : kZtDefaultBuildVersion;
}

void ZtSetBuildVersion(const char* version) {
  std::snprintf(gBuildVersion, sizeof gBuildVersion, "%s", version ? version : "");
}
