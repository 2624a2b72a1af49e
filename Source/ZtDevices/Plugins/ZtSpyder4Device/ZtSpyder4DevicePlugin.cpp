// The entry functions of the Spyder 4 plug-in.
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtSpyder4Device.h"

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

// One module only: the class passes its name, category, New and Delete to the host's function
// through ZtRegisterModule.
extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  ZtSpyder4Device::RegisterModule(registerFunc);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
