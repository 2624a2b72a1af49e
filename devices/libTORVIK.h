#ifndef DEVICES_LIBTORVIK_H
#define DEVICES_LIBTORVIK_H

#include <cstdint>

#include "CBrillox.h"

// The TORVIK colorimeter's SDK library: plain C functions over the one
// device object of the process. Every function answers a status (0 for
// success, 1 from TORVIKopen when no device is connected, a negative code
// otherwise) and never throws; a null record or buffer answers -1 and writes
// nothing. Once TORVIKopen has run, each function logs what it does on
// standard error.

#define TORVIK_EXPORT extern "C" __attribute__((visibility("default")))

// A measurement: X, Y, Z and the overload flags (bit 0 red, bit 1 green,
// bit 2 blue channel overloaded).
struct TORVIK_MEASUREMENT {
  float X;
  float Y;
  float Z;
  uint8_t overload;
};

// Text buffers the caller provides.
constexpr int kTORVIKSerialSize = 14;
constexpr int kTORVIKCalibrationNameSize = 20;
constexpr int kTORVIKAPIVersionSize = 6;
constexpr int kTORVIKFirmwareVersionSize = 14;

// 0 when open; 1 when no TORVIK is connected; else the failing status.
TORVIK_EXPORT int32_t TORVIKopen(int32_t unused);
// Switches the laser off when the device answers, then closes.
TORVIK_EXPORT void TORVIKclose();
// 1 selects high precision (more averaging).
TORVIK_EXPORT void TORVIKsetprecision(int32_t precision);
// Zero adjust at one setting; -1 for any failure.
TORVIK_EXPORT int32_t TORVIKcal(const KV27_MEASURE_PARAMS* settings);
// Zero adjust over the gain ranges; -1 when light reaches the sensor.
TORVIK_EXPORT int32_t TORVIKautocal();
TORVIK_EXPORT int32_t TORVIKmeas(TORVIK_MEASUREMENT* result, const KV27_MEASURE_PARAMS* settings);
// A measurement at the sensitivity, gain and averaging the light asks for.
TORVIK_EXPORT int32_t TORVIKautomeas(TORVIK_MEASUREMENT* result);
// Device calibrations by API index: 0 to 3 the built-in ones, 4 + k the
// device's user calibration k.
TORVIK_EXPORT int32_t TORVIKselectdevicecal(uint16_t index);
TORVIK_EXPORT int32_t TORVIKgetcurrentdevicecal(uint16_t* index);
TORVIK_EXPORT int32_t TORVIKgetdevicecalname(uint16_t index, char* name);
TORVIK_EXPORT int32_t TORVIKloaddevicecal(uint16_t index, KV27_EXTENDED_USER_CALIBRATION* calibration);
TORVIK_EXPORT int32_t TORVIKretrievedevicecal(uint16_t index, KV27_EXTENDED_USER_CALIBRATION* calibration);
// System calibrations: none.
TORVIK_EXPORT int32_t TORVIKselectsystemcal(uint16_t index);
TORVIK_EXPORT int32_t TORVIKgetcurrentsystemcal(uint16_t* index);
TORVIK_EXPORT int32_t TORVIKgetsystemcalname(uint16_t index, char* name);
// -1 for any failure.
TORVIK_EXPORT int32_t TORVIKsetlaser(uint8_t on);
TORVIK_EXPORT int32_t TORVIKgetserial(char* serial);
// The sensor temperature of the last measurement; -273.15 before any.
TORVIK_EXPORT int32_t TORVIKgettemp(float* celsius);
TORVIK_EXPORT int32_t TORVIKgetapiversion(char* text);
TORVIK_EXPORT int32_t TORVIKgetfirmwareversion(char* text);
// The colour expected at the instrument and its RGB preview.
TORVIK_EXPORT void TORVIKhint(const float* xyz);

#undef TORVIK_EXPORT

#endif
