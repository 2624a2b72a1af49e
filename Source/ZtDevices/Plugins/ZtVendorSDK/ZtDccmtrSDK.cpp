/*
 * Gives callers one table of the library's functions, either the installed one or one filled by
 * name on the first request that finds none installed. The choice is made anew on each call of
 * ZtDccmtrSDK, so a caller that keeps the reference stays with the table it got.
 */
#include "ZtDccmtrSDK.h"

#include "ZtVendorFramework.h"

namespace {

const ZtDccmtrCalls* gInstalled = nullptr;

ZtDccmtrCalls BindLibrary(const ZtVendorFramework& library) {
  ZtDccmtrCalls calls;
  library.Bind(calls.DC_Startup, "DC_Startup");
  library.Bind(calls.DC_Shutdown, "DC_Shutdown");
  library.Bind(calls.DC_UseCalibration, "DC_UseCalibration");
  library.Bind(calls.DC_GetXYZ, "DC_GetXYZ");
  library.Bind(calls.DC_WriteAmbientLightControlRegVal, "DC_WriteAmbientLightControlRegVal");
  library.Bind(calls.DC_ReadAmbientLightLevel, "DC_ReadAmbientLightLevel");
  library.Bind(calls.DC_SetLED, "DC_SetLED");
  library.Bind(calls.DC_GetDetailedError, "DC_GetDetailedError");
  return calls;
}

}  // namespace

const ZtDccmtrCalls& ZtDccmtrSDK() {
  if (gInstalled) return *gInstalled;
  // Bound once; the library stays open until this plug-in is unloaded.
  static ZtVendorFramework library(ZtVendorLibraryBesideProgram("dccmtr.so").c_str());
  // A failed load is kept too: the static then holds null functions, and later calls do not try
  // again.
  static const ZtDccmtrCalls bound = library.Load() ? BindLibrary(library) : ZtDccmtrCalls();
  return bound;
}

void ZtDccmtrInstallCalls(const ZtDccmtrCalls* calls) {
  gInstalled = calls;
}
