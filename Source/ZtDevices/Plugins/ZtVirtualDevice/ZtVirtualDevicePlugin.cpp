// The entry functions of the Virtual Device plug-in.
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtVirtualDevice.h"

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  ZtVirtualDevice::RegisterModule(registerFunc);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
