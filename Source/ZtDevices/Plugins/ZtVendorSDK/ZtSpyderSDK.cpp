/*
 * Picks the call table for the instrument at each request: the installed one, or the one bound
 * from the library. Binding happens once, on the first request without an installed table.
 */
#include "ZtSpyderSDK.h"

#include "ZtVendorFramework.h"

namespace {

const ZtSpyderCalls* gInstalled = nullptr;

ZtSpyderCalls BindLibrary(const ZtVendorFramework& library) {
  ZtSpyderCalls calls;
  library.Bind(calls.CV_Startup, "CV_Startup");
  library.Bind(calls.CV_Shutdown, "CV_Shutdown");
  library.Bind(calls.CV_GetRefreshRate, "CV_GetRefreshRate");
  library.Bind(calls.CV_UseCalibration, "CV_UseCalibration");
  library.Bind(calls.CV_GetXYZ, "CV_GetXYZ");
  return calls;
}

}  // namespace

const ZtSpyderCalls& ZtSpyderSDK() {
  if (gInstalled) return *gInstalled;
  // Bound once; the library stays open until this plug-in is unloaded.
  static ZtVendorFramework library(ZtVendorLibraryBesideProgram("Spyder.so").c_str());
  static const ZtSpyderCalls bound = library.Load() ? BindLibrary(library) : ZtSpyderCalls();
  return bound;
}

// Stores the pointer without copying the table, so later changes to it are seen by callers.
void ZtSpyderInstallCalls(const ZtSpyderCalls* calls) {
  gInstalled = calls;
}
