/*
 * Serves two separate call tables, one for the instrument and one for the device centre, each
 * bound from its own framework. Both follow the same path: an installed table is returned if there
 * is one, otherwise a static table that is bound once and then kept. The two share no state, so
 * one framework can be missing while the other works.
 */
#include "ZtMunkiSDK.h"

#include "ZtVendorFramework.h"

namespace {

const ZtMunkiCalls* gInstalledMunki = nullptr;
const XRDeviceCalls* gInstalledCenter = nullptr;

// A name that does not resolve leaves null in its own field and does not stop the others from
// being bound, so a table can be partly filled.
ZtMunkiCalls BindMunki(const ZtVendorFramework& framework) {
  ZtMunkiCalls calls;
  framework.Bind(calls.MUNKI_IsConnected, "MUNKI_IsConnected");
  framework.Bind(calls.MUNKI_SetOption, "MUNKI_SetOption");
  framework.Bind(calls.MUNKI_GetOption, "MUNKI_GetOption");
  framework.Bind(calls.MUNKI_Calibrate, "MUNKI_Calibrate");
  framework.Bind(calls.MUNKI_TriggerMeasurement, "MUNKI_TriggerMeasurement");
  framework.Bind(calls.MUNKI_GetSpectrum, "MUNKI_GetSpectrum");
  framework.Bind(calls.MUNKI_GetSensorPosition, "MUNKI_GetSensorPosition");
  framework.Bind(calls.MUNKI_ButtonPressed, "MUNKI_ButtonPressed");
  return calls;
}

XRDeviceCalls BindCenter(const ZtVendorFramework& framework) {
  XRDeviceCalls calls;
  framework.Bind(calls.XRDeviceCenterGetDistributedCenter, "XRDeviceCenterGetDistributedCenter");
  framework.Bind(calls.XRConstStringCreateWithCString, "XRConstStringCreateWithCString");
  framework.Bind(calls.XRDeviceCenterRegisterSourceName, "XRDeviceCenterRegisterSourceName");
  framework.Bind(calls.XRDeviceCenterRegisterDeviceObserver, "XRDeviceCenterRegisterDeviceObserver");
  framework.Bind(calls.XRDeviceCenterRegisterCommandObserver, "XRDeviceCenterRegisterCommandObserver");
  framework.Bind(calls.XRDeviceCenterUnregisterCommandObserver, "XRDeviceCenterUnregisterCommandObserver");
  framework.Bind(calls.XRDeviceCenterGetDeviceByName, "XRDeviceCenterGetDeviceByName");
  framework.Bind(calls.XRDeviceGetEnabled, "XRDeviceGetEnabled");
  framework.Bind(calls.XRDeviceSendEnableCommand, "XRDeviceSendEnableCommand");
  return calls;
}

}  // namespace

const ZtMunkiCalls& ZtMunkiSDK() {
  if (gInstalledMunki) return *gInstalledMunki;
  static ZtVendorFramework framework("colormunki.framework");
  // The framework object is declared before the table and is static as well, because the bound
  // addresses are valid only while it stays open.
  static const ZtMunkiCalls bound = framework.Load() ? BindMunki(framework) : ZtMunkiCalls();
  return bound;
}

void ZtMunkiInstallCalls(const ZtMunkiCalls* calls) {
  gInstalledMunki = calls;
}

const XRDeviceCalls& XRDeviceSDK() {
  if (gInstalledCenter) return *gInstalledCenter;
  static ZtVendorFramework framework("XRiteDevice.framework");
  static const XRDeviceCalls bound = framework.Load() ? BindCenter(framework) : XRDeviceCalls();
  return bound;
}

// Replaces the device-centre table alone. A simulation that must keep both frameworks unopened
// also needs ZtMunkiInstallCalls, before the first use of either table.
void XRDeviceInstallCalls(const XRDeviceCalls* calls) {
  gInstalledCenter = calls;
}
