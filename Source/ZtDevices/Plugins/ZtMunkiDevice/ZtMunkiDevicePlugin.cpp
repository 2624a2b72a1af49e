// The entry functions of the ColorMunki plug-in.
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMunkiDevice.h"

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  ZtMunkiDevice::RegisterModule(registerFunc);
}

// Resets the instrument.
extern "C" ZT_EXPORT void UnRegisterModules() {
  ZtMunkiDevice::ResetDevice();
}
