#ifndef ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTI1D3SDK_H
#define ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTI1D3SDK_H

// The calls of the i1Display 3 SDK that its plug-in makes, as a table of our
// own. Every call answers a status: 0 is success.

using i1d3Handle = void*;

// One of the instrument's display corrections.
struct i1d3CALIBRATION_ENTRY {
  int kind;          // 3: named by its display technology
  const char* name;  // zero-terminated
  unsigned short technology;
};

struct Zti1d3Calls {
  int (*i1d3Initialize)() = nullptr;
  int (*i1d3Destroy)() = nullptr;
  int (*i1d3GetDeviceHandle)(unsigned int index, i1d3Handle* handle) = nullptr;
  int (*i1d3DeviceOpen)(i1d3Handle handle) = nullptr;
  int (*i1d3DeviceClose)(i1d3Handle handle) = nullptr;
  int (*i1d3SetSupportFilePath)(i1d3Handle handle, const char* folder) = nullptr;
  int (*i1d3GetCalibrationList)(i1d3Handle handle, int* count, i1d3CALIBRATION_ENTRY*** list) = nullptr;
  int (*i1d3GetCalibration)(i1d3Handle handle, i1d3CALIBRATION_ENTRY** entry) = nullptr;
  int (*i1d3SetCalibration)(i1d3Handle handle, i1d3CALIBRATION_ENTRY* entry) = nullptr;
  // text: at least 22 bytes.
  int (*i1d3GetSerialNumber)(i1d3Handle handle, char* text) = nullptr;
  // 0: diffuser out of the light path, 1: in place.
  int (*i1d3ReadDiffuserPosition)(i1d3Handle handle, unsigned char* position) = nullptr;
  int (*i1d3MeasureXYZ)(i1d3Handle handle, double xyz[3]) = nullptr;
  int (*i1d3MeasureAmbient)(i1d3Handle handle, double Yxy[3]) = nullptr;
};

// The status a call answers when the SDK or its function is not there.
constexpr int kZti1d3NotBound = -1;

// The calls in use: those a test installed, else the SDK's, bound from
// "i1d3SDK.framework" at the first use.
const Zti1d3Calls& Zti1d3SDK();
// Makes calls the table in use (a simulated instrument); null goes back to
// the SDK. The table must outlive its use.
void Zti1d3InstallCalls(const Zti1d3Calls* calls);

#endif
