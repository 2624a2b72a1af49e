// The display controllers of the hardware-calibration tests: a recording
// double of each of the seven controller interfaces under its class name
// (ZtTestControllerDoubles.h: a call log through the host's "TestEvent",
// scripted answers and failures through its "TestConfig"), and
// "ZtNECDeviceV8", a NEC controller of an older interface version.
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtTestControllerDoubles.h"

namespace {

void* NewOldNEC(long) {
  return static_cast<ZtNECDevice*>(new zttestcontrollers::NECDouble("ZtNECDeviceV8", 8));
}

}  // namespace

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  DefaultInitPlugin(record);
}

extern "C" ZT_EXPORT void RegisterModules(ZtPluginRegisterFunc registerFunc) {
  using namespace zttestcontrollers;
  ZtRegisterModule(registerFunc, New<ZtNECDevice, NECDouble>, Free<ZtNECDevice>, "ZtNECDevice",
                   kZtMonitorDeviceCategory);
  ZtRegisterModule(registerFunc, New<ZtDDCDevice, DDCDouble>, Free<ZtDDCDevice>, "ZtDDCDevice",
                   kZtMonitorDeviceCategory);
  ZtRegisterModule(registerFunc, New<ZtSornDevice, SornDouble>, Free<ZtSornDevice>, "ZtSornDevice",
                   kZtMonitorDeviceCategory);
  ZtRegisterModule(registerFunc, New<ZtEizoDevice, EizoDouble>, Free<ZtEizoDevice>, "ZtEizoDevice",
                   kZtMonitorDeviceCategory);
  ZtRegisterModule(registerFunc, New<ZtRKBDevice, RKBDouble>, Free<ZtRKBDevice>, "ZtRKBDevice",
                   kZtMonitorDeviceCategory);
  ZtRegisterModule(registerFunc, New<ZtAppleMonitorDevice, AppleDouble>, Free<ZtAppleMonitorDevice>,
                   "ZtAppleMonitorDevice", kZtMonitorDeviceCategory);
  ZtRegisterModule(registerFunc, New<ZtGenericMonitorDevice, GenericDouble>, Free<ZtGenericMonitorDevice>,
                   "ZtGenericMonitorDevice", kZtMonitorDeviceCategory);
  ZtRegisterModule(registerFunc, NewOldNEC, Free<ZtNECDevice>, "ZtNECDeviceV8", kZtMonitorDeviceCategory);
}

extern "C" ZT_EXPORT void UnRegisterModules() {}
