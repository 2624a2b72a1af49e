// The entry functions of the DTP94 and Pulse plug-in.
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtOptixDevice.h"
#include "ZtPulseDevice.h"
#include "ZtXdsFramework.h"

namespace {

// The framework bundle; null while not loaded.
void* gBundle = nullptr;

}  // namespace

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

// Loads the framework when it is not loaded, also when nothing is
// registered.
extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  if (!gBundle) gBundle = XdsLoadFramework();
  ZtOptixDevice::RegisterModule(registerFunc);
  ZtOptixCRTDevice::RegisterModule(registerFunc);
  ZtPulseDevice::RegisterModule(registerFunc);
}

extern "C" ZT_EXPORT void UnRegisterModules() {
  if (gBundle) XdsUnLoadFramework(gBundle);
  gBundle = nullptr;
}
