/*
 * Resolves the SDK's functions by name into a table and returns it, unless another table is
 * installed. The bound table is made on the first request that needs it, so a table installed
 * before then keeps the SDK from being opened.
 */
#include "Zti1d3SDK.h"

#include "ZtVendorFramework.h"

namespace {

const Zti1d3Calls* gInstalled = nullptr;

Zti1d3Calls BindSDK(const ZtVendorFramework& sdk) {
  Zti1d3Calls calls;
  sdk.Bind(calls.i1d3Initialize, "i1d3Initialize");
  sdk.Bind(calls.i1d3Destroy, "i1d3Destroy");
  sdk.Bind(calls.i1d3GetDeviceHandle, "i1d3GetDeviceHandle");
  sdk.Bind(calls.i1d3DeviceOpen, "i1d3DeviceOpen");
  sdk.Bind(calls.i1d3DeviceClose, "i1d3DeviceClose");
  sdk.Bind(calls.i1d3SetSupportFilePath, "i1d3SetSupportFilePath");
  sdk.Bind(calls.i1d3GetCalibrationList, "i1d3GetCalibrationList");
  sdk.Bind(calls.i1d3GetCalibration, "i1d3GetCalibration");
  sdk.Bind(calls.i1d3SetCalibration, "i1d3SetCalibration");
  sdk.Bind(calls.i1d3GetSerialNumber, "i1d3GetSerialNumber");
  sdk.Bind(calls.i1d3ReadDiffuserPosition, "i1d3ReadDiffuserPosition");
  sdk.Bind(calls.i1d3MeasureXYZ, "i1d3MeasureXYZ");
  sdk.Bind(calls.i1d3MeasureAmbient, "i1d3MeasureAmbient");
  return calls;
}

}  // namespace

const Zti1d3Calls& Zti1d3SDK() {
  if (gInstalled) return *gInstalled;
  // Bound once; the framework stays open until this library is unloaded.
  static ZtVendorFramework sdk("i1d3SDK.framework");
  // Load decides between a bound and an all-null table just once; an SDK that appears later is not
  // picked up.
  static const Zti1d3Calls bound = sdk.Load() ? BindSDK(sdk) : Zti1d3Calls();
  return bound;
}

// Null brings back the table bound earlier, without binding it again.
void Zti1d3InstallCalls(const Zti1d3Calls* calls) {
  gInstalled = calls;
}
