#ifndef TESTS_MCLIB_MCGUIDETESTGUIDE_H
#define TESTS_MCLIB_MCGUIDETESTGUIDE_H

// A guide for the page tests: its type and its calibration mode are set by
// the test, without building the page sequence of the type.

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideCalibrationPanel.h"

namespace mcguide_test {

class TestGuide : public MCGuide {
 public:
  void SetGuideType(int type) { mGuideType = type; }
  // The mode the guide answers (through a page without calibrator, whose
  // mode is cached).
  void SetMode(int mode) {
    if (!mModePage) mModePage = new MCGuideCalibrationPanel(*this, GetRefID());
    mCalibrationPanel = mModePage;
    mCalibrationMode = mode;
  }
  // The targets page the guide answers; the caller keeps it.
  void SetSettingsPanel(MCGuideSettings* page) { mSettingsPanel = page; }
  void SetCalibrationPage(MCGuideCalibrationPanel* page) {
    mCalibrationPanel = page;
    mCalibrationMode = -2;
  }
  ~TestGuide() override {
    if (mModePage) mModePage->Delete();
  }

 private:
  MCGuideCalibrationPanel* mModePage = nullptr;
};

}  // namespace mcguide_test

#endif
