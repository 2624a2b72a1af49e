#ifndef ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTMUNKISDK_H
#define ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTMUNKISDK_H

// The calls of the ColorMunki framework and of the instrument device centre
// that the ColorMunki plug-in makes, as tables of our own.

struct ZtMunkiCalls {
  // 0: an instrument is attached.
  int (*MUNKI_IsConnected)() = nullptr;
  int (*MUNKI_SetOption)(const char* name, const char* value) = nullptr;
  // The option's text; null when it has none.
  const char* (*MUNKI_GetOption)(const char* name) = nullptr;
  int (*MUNKI_Calibrate)() = nullptr;
  int (*MUNKI_TriggerMeasurement)() = nullptr;
  // 36 values of the last measurement.
  int (*MUNKI_GetSpectrum)(float* values, int index) = nullptr;
  // 2000 display position, 2003 ambient position.
  int (*MUNKI_GetSensorPosition)() = nullptr;
  // 1001: not pressed.
  int (*MUNKI_ButtonPressed)() = nullptr;
};

constexpr int kZtMunkiNotBound = -1;

// The device centre: a background service that may hold the instrument.
using XRDeviceCenterRef = void*;
using XRDeviceRef = void*;
using XRConstStringRef = const void*;
using XRDeviceCallback = void (*)(void* observer, XRDeviceRef device, int state);
using XRCommandCallback = void (*)(void* observer, XRDeviceRef device, int command);

struct XRDeviceCalls {
  XRDeviceCenterRef (*XRDeviceCenterGetDistributedCenter)() = nullptr;
  XRConstStringRef (*XRConstStringCreateWithCString)(const char* text) = nullptr;
  void (*XRDeviceCenterRegisterSourceName)(XRDeviceCenterRef center, XRConstStringRef name) = nullptr;
  void (*XRDeviceCenterRegisterDeviceObserver)(XRDeviceCenterRef center, void* observer,
                                               XRConstStringRef device, XRDeviceCallback callback) = nullptr;
  void (*XRDeviceCenterRegisterCommandObserver)(XRDeviceCenterRef center, void* observer,
                                                XRConstStringRef device, XRCommandCallback callback,
                                                int flags) = nullptr;
  void (*XRDeviceCenterUnregisterCommandObserver)(XRDeviceCenterRef center, void* observer,
                                                  XRConstStringRef device) = nullptr;
  XRDeviceRef (*XRDeviceCenterGetDeviceByName)(XRDeviceCenterRef center, XRConstStringRef name) = nullptr;
  bool (*XRDeviceGetEnabled)(XRDeviceRef device) = nullptr;
  void (*XRDeviceSendEnableCommand)(XRDeviceRef device, bool enable) = nullptr;
};

// The calls in use: those a test installed, else the frameworks' (bound
// from "colormunki.framework" and "XRiteDevice.framework" at the first use).
const ZtMunkiCalls& ZtMunkiSDK();
void ZtMunkiInstallCalls(const ZtMunkiCalls* calls);
const XRDeviceCalls& XRDeviceSDK();
void XRDeviceInstallCalls(const XRDeviceCalls* calls);

#endif
