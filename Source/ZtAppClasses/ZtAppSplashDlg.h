#ifndef ZTAPPCLASSES_ZTAPPSPLASHDLG_H
#define ZTAPPCLASSES_ZTAPPSPLASHDLG_H

#include "ZtAppClasses/ZtCommObject.h"

// The splash window: Init asks the GUI to show it (1011, data = the object's
// id, which is its address); it closes itself (1101 to its id) and releases
// its own reference on the first heartbeat after its time, or when the GUI
// or the library's shut-down sends 1101. Made with new by its user.
class ZtAppSplashDlg : public ZtCommObject {
 public:
  explicit ZtAppSplashDlg(unsigned long ms);
  ~ZtAppSplashDlg() override;

  void Init();
  void Close();
  void DoMessage(const ZtMessage& message) override;

 private:
  unsigned long mStartTick = 0;
  unsigned long mDuration;
};

#endif
