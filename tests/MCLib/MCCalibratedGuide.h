#ifndef TESTS_MCLIB_MCCALIBRATEDGUIDE_H
#define TESTS_MCLIB_MCCALIBRATEDGUIDE_H

// A real guide that has calibrated display 0 of the guide host, for the
// tests of what the pages do after a calibration.

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "support/ZtGuideHost.h"

namespace mcguide_test {

// A guide of type 10002 on display 0 that has run its iterative calibration
// (6500 K, gamma 2.2) on the Virtual Device; null when the run failed.
inline MCGuide* CalibratedGuide(const zttest::GuideHost& host) {
  zttest::GuideHost::UseDevice("Virtual Device");
  auto* guide = new MCGuide();
  guide->Init(MCGuideColorimeter, 0);
  const long id = guide->GetRefID();
  zttest::GuideHost::Deliver(MCSettingsGamma, id, 2200);
  zttest::GuideHost::Deliver(MCSettingsKelvin, id, 6500);
  zttest::GuideHost::Deliver(MCSettingsSpecialOptions, id, 2, "", 2);
  zttest::GuideHost::Deliver(MCGoToPanel, id, MCCalibrationPanel);
  zttest::GuideHost::Deliver(MCAutoStartStop, id);
  for (int beats = 0; host.SentOf(MCAutoSuccess).empty() && beats < 20000; ++beats) {
    zttest::GuideHost::Deliver(ZtHeartbeat, 0);
  }
  if (host.SentOf(MCAutoSuccess).size() != 1 || !guide->GetCalibrator().IsValid()) {
    guide->Close();
    return nullptr;
  }
  return guide;
}

}  // namespace mcguide_test

#endif
