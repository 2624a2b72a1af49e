// The entry functions of the Spyder 2 and Spyder 3 plug-in.
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMeasDeviceSpyder.h"
#include "ZtMeasDeviceSpyder3.h"

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

// Three modules come from this one plug-in: the Spyder 3 first, then the Spyder 2 class twice, for
// LCD and for CRT.
extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  ZtMeasDeviceSpyder3::RegisterModule(registerFunc);
  ZtMeasDeviceSpyder::RegisterModules(registerFunc);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
