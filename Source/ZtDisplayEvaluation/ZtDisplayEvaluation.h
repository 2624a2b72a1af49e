#ifndef ZTDISPLAYEVALUATION_ZTDISPLAYEVALUATION_H
#define ZTDISPLAYEVALUATION_ZTDISPLAYEVALUATION_H

#include "ZtAppClasses/ZtApplication.h"

// The display-evaluation application's object: string tables, image modules
// and the library's own plug-ins, the device manager set to emission, one
// evaluation window per display and the splash. Plug-ins come from beside
// the library, never from the working folder, so a host started beside a
// planted "PlugIns" folder does not load its code.
class ZtDisplayEvaluation : public ZtApplication {
 public:
  static constexpr const char* kAppName = "TAVEC2";
  static constexpr const char* kMainStrings = "ZtStrings-UTF8.txt";
  static constexpr const char* kAppStrings = "TAVEC-Strings-UTF8.txt";

  ZtDisplayEvaluation();
  // Closes every window of the library, then frees the measuring devices
  // while the plug-ins that made them are still loaded, then the plug-ins
  // and the library's other managers (the host unloads it next).
  ~ZtDisplayEvaluation() override;

  void Init(const ZtString& name) override;
  // Image modules and plug-ins; plug-ins that fail to load are named in one
  // error 26 after the others loaded.
  virtual void AttachModules();
  void DoMessage(const ZtMessage& message) override;
};

// The body of the exported AppInit: the library's process-wide tuning, the
// debug log, the settings and the one application object. 0, or the code of
// the error that stopped the start (reported to the GUI as an error box).
long ZtDisplayEvaluationAppInit();

#endif
