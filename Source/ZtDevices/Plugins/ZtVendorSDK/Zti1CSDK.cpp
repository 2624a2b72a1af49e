/*
 * Supplies the framework's functions as a table, bound by name once, unless a table is installed.
 * The installed pointer is looked at on every request, so installing or removing a table takes
 * effect at the next call of Zti1CSDK.
 */
#include "Zti1CSDK.h"

#include "ZtVendorFramework.h"

namespace {

const Zti1CCalls* gInstalled = nullptr;

Zti1CCalls BindFramework(const ZtVendorFramework& framework) {
  Zti1CCalls calls;
  framework.Bind(calls.I1_IsConnected, "I1_IsConnected");
  framework.Bind(calls.I1_GetOption, "I1_GetOption");
  framework.Bind(calls.I1_SetOption, "I1_SetOption");
  framework.Bind(calls.I1_Calibrate, "I1_Calibrate");
  framework.Bind(calls.I1_TriggerMeasurement, "I1_TriggerMeasurement");
  framework.Bind(calls.I1_GetTriStimulus, "I1_GetTriStimulus");
  framework.Bind(calls.I1_GetSpectrum, "I1_GetSpectrum");
  framework.Bind(calls.I1_GetNumberOfAvailableSamples, "I1_GetNumberOfAvailableSamples");
  framework.Bind(calls.I1_KeyPressed, "I1_KeyPressed");
  return calls;
}

}  // namespace

const Zti1CCalls& Zti1CSDK() {
  if (gInstalled) return *gInstalled;
  static ZtVendorFramework framework("i1C.framework");
  // If the framework does not load, the null table stays for good.
  static const Zti1CCalls bound = framework.Load() ? BindFramework(framework) : Zti1CCalls();
  return bound;
}

void Zti1CInstallCalls(const Zti1CCalls* calls) {
  gInstalled = calls;
}
