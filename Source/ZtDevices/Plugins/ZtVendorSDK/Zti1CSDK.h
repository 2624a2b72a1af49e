#ifndef ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTI1CSDK_H
#define ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTI1CSDK_H

// The calls of the eye-one framework that its plug-in makes, as a table of
// our own. Status results: 0 success, 3 the mode is not calibrated, 9 an
// error whose text the option "LastError" holds.

struct Zti1CCalls {
  int (*I1_IsConnected)() = nullptr;
  // The option's text; null when it has none.
  const char* (*I1_GetOption)(const char* name) = nullptr;
  int (*I1_SetOption)(const char* name, const char* value) = nullptr;
  int (*I1_Calibrate)() = nullptr;
  int (*I1_TriggerMeasurement)() = nullptr;
  // x, y, Y of the last measurement.
  int (*I1_GetTriStimulus)(float* values, int index) = nullptr;
  // 36 values, 380 nm to 730 nm.
  int (*I1_GetSpectrum)(float* values, int index) = nullptr;
  int (*I1_GetNumberOfAvailableSamples)() = nullptr;
  // 4: not pressed.
  int (*I1_KeyPressed)() = nullptr;
};

// What a call answers when the framework or its function is not there.
constexpr int kZti1CNotBound = -1;

// The calls in use: those a test installed, else the framework's, bound
// from "i1C.framework" at the first use.
const Zti1CCalls& Zti1CSDK();
void Zti1CInstallCalls(const Zti1CCalls* calls);

#endif
