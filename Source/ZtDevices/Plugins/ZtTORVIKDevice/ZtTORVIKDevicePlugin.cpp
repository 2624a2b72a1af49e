// The entry functions of the TORVIK colorimeter plug-in.
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtKV027Device.h"

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  ZtKV027Device::RegisterModule(registerFunc);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
