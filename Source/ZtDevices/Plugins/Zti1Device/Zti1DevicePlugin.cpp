// The entry functions of the eye-one plug-in.
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "Zti1Device.h"

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

// Passes one callback to both classes in turn, so a single plug-in registers two modules;
// UnRegisterModules does nothing in return.
extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  Zti1Device::RegisterModule(registerFunc);
  Zti1CRTDevice::RegisterModule(registerFunc);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
