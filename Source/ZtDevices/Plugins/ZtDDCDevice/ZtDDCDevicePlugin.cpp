// The entry functions of the DDC/CI display controller plug-in.
#include "ZtCore/ZtExport.h"
#include "ZtDDCController.h"
#include "ZtDDCSimulatorDevice.h"
#include "ZtDevices/ZtPluginFrame.h"

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  // ZtDDCSimulatorDevice derives from ZtDDCController and declares no Delete of its own, so both
  // registrations name the controller's. The simulator's New returns its object as a ZtDDCDevice
  // pointer, the base to cast back to.
  ZtRegisterModule(registerFunc, ZtDDCController::New, ZtDDCController::Delete, "ZtDDCDevice",
                   kZtMonitorDeviceCategory);
  ZtRegisterModule(registerFunc, ZtDDCSimulatorDevice::New, ZtDDCController::Delete, "ZtDDCSimulatorDevice",
                   kZtMonitorDeviceCategory);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
