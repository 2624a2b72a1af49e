#ifndef PRAVIKMONITORAPP_ZTAPPMONITORCALIBRATOR_H
#define PRAVIKMONITORAPP_ZTAPPMONITORCALIBRATOR_H

#include "ZtAppClasses/ZtAppColorTools.h"
#include "ZtAppClasses/ZtApplication.h"

// The calibration application's object: opens the calibration guides of the
// guide types the host asks for (one guide window per display), the splash
// and the tool windows, and passes every other message to the framework.
// Its plug-ins, resources and measurement corrections come from the
// library's own tree, never from the working folder, so a host started
// beside a planted "PlugIns" folder does not load its code.
class ZtAppMonitorCalibrator : public ZtApplication {
 public:
  // The application name the product's GUI passes and the one of the second
  // host (which also comes as "display-DisplayPortFix").
  static constexpr const char* kProductHost = "Orvane3";
  static constexpr const char* kDisplayHost = "display";
  static constexpr const char* kDisplayPortFixHost = "display-DisplayPortFix";
  // The plug-ins each host keeps out: the second host loads exactly one of
  // the two display-controller plug-ins.
  static constexpr const char* kDisplayPortFixPattern = "*NECDevice-DisplayPortFix.so*";
  static constexpr const char* kPlainControllerPattern = "*NECDevice.so*";

  ZtAppMonitorCalibrator();
  // Closes every window of the library, then frees the measuring devices
  // while the plug-ins that made them are still loaded, then the plug-ins.
  ~ZtAppMonitorCalibrator() override;

  void Init(const ZtString& name) override;
  // Image modules, the library's plug-ins and the measurement corrections;
  // a plug-in folder that fails to load does not stop it.
  virtual void AttachModules();
  // The guides, tools and windows by their commands; a document the user
  // opened with the program (message 6) is not opened: the user is told so,
  // or that the file cannot be read.
  void DoMessage(const ZtMessage& message) override;
  void SaveSupportData(ZtDataBase& out) override;

  ZtAppColorTools& ColorTools() { return mColorTools; }

  // The temporary files a save of this program left beside the
  // preferences and the profiles it writes when it was killed at its
  // rename; run at the start, before anything is written.
  static void RemoveLeftoverTemporaries();

 private:
  ZtAppColorTools mColorTools;
};

// The body of the exported AppInit: the process-wide set-up for the host
// named, then the one application object. 0, or the code of the error that
// stopped the start (reported to the GUI as an error box).
long ZtMonitorAppInit(const char* appName);

// Opens the guide of the message's guide type (its command) on the
// displays, one per display or once, as the guide type wants.
void ZtOpenMonitorGuides(const ZtMessage& message);

#endif
