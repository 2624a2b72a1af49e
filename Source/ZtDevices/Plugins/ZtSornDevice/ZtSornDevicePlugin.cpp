// The entry functions of the controller-board plug-in.
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtCP2101Stream.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtSornController.h"
#include "ZtSornSimulatorDevice.h"

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  // The bridge library is bound first; without it the board is searched on
  // the serial ports.
  ZtCP2101Stream::LoadLibrary();
  ZtRegisterModule(registerFunc, ZtSornController::New, ZtSornController::Delete, "ZtSornDevice",
                   kZtMonitorDeviceCategory);
  ZtRegisterModule(registerFunc, ZtSornSimulatorDevice::New, ZtSornSimulatorDevice::Delete,
                   "ZtSornSimulatorDevice", kZtMonitorDeviceCategory);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
