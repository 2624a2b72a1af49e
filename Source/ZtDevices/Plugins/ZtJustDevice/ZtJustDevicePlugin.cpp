// The entry functions of the light-box plug-in.
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtJustController.h"
#include "ZtJustSimulatorDevice.h"

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  // Each New returns its object as a ZtJustDevice pointer and the Delete beside it casts back to
  // that same type, so the two functions of a registration must stay a pair.
  ZtRegisterModule(registerFunc, ZtJustController::New, ZtJustController::Delete, "ZtJustDevice",
                   kZtMonitorDeviceCategory);
  ZtRegisterModule(registerFunc, ZtJustSimulatorDevice::New, ZtJustSimulatorDevice::Delete,
                   "ZtJustSimulatorDevice", kZtMonitorDeviceCategory);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
