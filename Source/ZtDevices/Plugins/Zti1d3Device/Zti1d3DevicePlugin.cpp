// The entry functions of the i1Display 3 plug-in.
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtVendorFramework.h"
#include "Zti1d3Device.h"

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

// Starts the SDK, also when nothing is registered.
extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  ZtVendorCall(Zti1d3SDK().i1d3Initialize, kZti1d3NotBound);
  Zti1d3Device::RegisterModule(registerFunc);
}

extern "C" ZT_EXPORT void UnRegisterModules() {
  ZtVendorCall(Zti1d3SDK().i1d3Destroy, kZti1d3NotBound);
}
