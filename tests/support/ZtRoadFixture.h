#ifndef TESTS_SUPPORT_ZTROADFIXTURE_H
#define TESTS_SUPPORT_ZTROADFIXTURE_H

// The fixture of the application road's tests and a private home for one
// run (support/ZtRoadDriver.h).

#include <string>

#include "support/ZtRoadDisplays.h"
#include "support/ZtTestKit.h"

namespace zttest {

// A road test: without colord's sRGB.icc (Debian's colord-data) it skips on
// a developer's machine and fails in CI; no X display (the display list is
// the monitor simulation's), no resources folder but the road's own layout;
// a private home (home) that the test's environment (env) outlives.
class RoadTest : public QuietTest {
 protected:
  void SetUp() override;

  ScopedEnv env;
  TempHome home;
};

// One run's own home while it lives: HOME and the XDG folders in the folder
// given, display 0 simulated there as the display asked; nothing an earlier
// run chose (a profile type, an adaptation) stays in its settings, and this
// process's display manager finds the run's card there until the end of
// the scope.
class ScopedRoadHome {
 public:
  ScopedRoadHome(const std::string& folder, RoadDisplay display);

  const std::string& Folder() const { return mFolder; }

 private:
  std::string mFolder;
  ScopedEnv mEnv;
};

}  // namespace zttest

#endif
