#ifndef ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTDCCMTRSDK_H
#define ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTDCCMTRSDK_H

// The calls of the Spyder 4's vendor library that its plug-in makes, as a
// table of our own. Every call answers 1 for success; X, Y and Z come in
// thousandths.

struct ZtDccmtrCalls {
  // info: a 12-byte record the library fills (bytes 4 to 11 the serial
  // number); size: what the caller passes (1024).
  int (*DC_Startup)(void* info, int size) = nullptr;
  int (*DC_Shutdown)() = nullptr;
  // The instrument's display calibration, numbered from 1.
  int (*DC_UseCalibration)(int number) = nullptr;
  int (*DC_GetXYZ)(unsigned short time, int* X, int* Y, int* Z) = nullptr;
  // 3 powers the ambient-light sensor up, 0 down.
  int (*DC_WriteAmbientLightControlRegVal)(int value) = nullptr;
  int (*DC_ReadAmbientLightLevel)(unsigned short* lux) = nullptr;
  // mode 0 off, 1 on with a value, 2 on with value 0.
  int (*DC_SetLED)(int mode, unsigned short value) = nullptr;
  // The last error's code; sysErr receives its system-error byte.
  int (*DC_GetDetailedError)(unsigned char* sysErr) = nullptr;
};

// The result a call answers when the library or its function is not there.
constexpr int kZtDccmtrNotBound = 0;

// The calls in use: those a test installed, else the library's, bound by
// name from "dccmtr.so" in the running program's folder at the first use.
const ZtDccmtrCalls& ZtDccmtrSDK();
// Makes calls the table in use (a simulated instrument); null goes back to
// the library. The table must outlive its use.
void ZtDccmtrInstallCalls(const ZtDccmtrCalls* calls);

#endif
