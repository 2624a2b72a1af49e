#ifndef ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTSPYDERSDK_H
#define ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTSPYDERSDK_H

// The calls of the Spyder 2's vendor library that its plug-in makes, as a
// table of our own. Every call answers 1 for success; X, Y and Z come in
// thousandths.

struct ZtSpyderCalls {
  // info: a 12-byte record the library fills.
  int (*CV_Startup)(void* info) = nullptr;
  int (*CV_Shutdown)() = nullptr;
  // The display's refresh rate in thousandths of a hertz.
  int (*CV_GetRefreshRate)(float* rate) = nullptr;
  // 2 LCD, 1 CRT.
  int (*CV_UseCalibration)(int displayType) = nullptr;
  // One measurement over time refresh cycles.
  int (*CV_GetXYZ)(unsigned short time, int* X, int* Y, int* Z) = nullptr;
};

// The result a call answers when the library or its function is not there.
constexpr int kZtSpyderNotBound = 0;

// The calls in use: those a test installed, else the library's, bound by
// name from "Spyder.so" in the running program's folder at the first use.
const ZtSpyderCalls& ZtSpyderSDK();
// Makes calls the table in use (a simulated instrument); null goes back to
// the library. The table must outlive its use.
void ZtSpyderInstallCalls(const ZtSpyderCalls* calls);

#endif
