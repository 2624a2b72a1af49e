#ifndef ZTCORE_ZTBUILDVERSION_H
#define ZTCORE_ZTBUILDVERSION_H

// The build number of the calibration library, the default of every copy of
// the core.
inline constexpr const char* kZtDefaultBuildVersion = "11804";

// The build number this copy of the core reports (debug log, support data,
// the instruments' "Version" key). Process-wide: a deliverable of another
// build sets its own at start.
const char* ZtGetBuildVersion();
// Null restores the default; longer numbers are cut to 15 characters.
void ZtSetBuildVersion(const char* version);

#endif
