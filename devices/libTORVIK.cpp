// The TORVIK colorimeter's SDK library over the one CBrillox of the process.
// Beyond the device's own commands it chooses sensitivity, gain and averaging
// before a measurement, zero-adjusts over all gain settings, numbers the
// calibrations the user can choose and previews an expected colour in RGB.
#include "libTORVIK.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "BrilloxWin32.h"

namespace {

constexpr const char* kDescription = "TORVIK";
constexpr const char* kAPIVersion = "1.0.2";
// Absolute zero marks that no temperature has been measured yet; TORVIKgettemp hands it out as it
// is.
constexpr float kNoTemperature = -273.15f;
constexpr uint8_t kHigh = 1;
constexpr uint8_t kLow = 0;
// Auto-ranging aims the largest channel signal below this level.
constexpr float kFullScale = 850000.0f;
// A second-channel signal above this before the zero adjust: light reaches
// the sensor.
constexpr float kDarkLimit = 25000.0f;

// The built-in calibrations by API index, with their numbers for the
// combined-calibration command.
const char* const WideCCFL[4] = {"Wide Gamut CCFL", "sRGB Like Gamut LCD", "Wide Gamut WhiteLED",
                                 "Wide Gamut RGB LED"};
// Indexed by API index: index 1 stands for number 4. CombiNumber and APIIndex must agree with this
// table.
constexpr uint16_t kBuiltInNumbers[4] = {1, 4, 5, 6};
constexpr int kBuiltInCount = 4;
constexpr uint16_t kFirstUserNumber = 256;
// The highest API index whose slot (index + 4) a command's byte can carry;
// above it the slot, user index and number would wrap around to other
// calibrations.
constexpr uint16_t kLastIndex = 251;
constexpr int kOutOfRange = -1;

// The library's state: made when the library is loaded; the device is
// closed by its destructor at process exit.
CBrillox gDevice;
// Log stays silent until TORVIKopen sets this, which it does even when the open then fails.
int enable_dbg = 0;
// Results of the latest measurement, shared by all exports. As used here, values[0] is the
// temperature, 1 to 3 are the channel signals and 16 to 18 are X, Y and Z.
KV27_INTERNAL_STATE strResults{};
// The settings in force, overwritten by each measurement and zero adjust; automatic ranging leaves
// its final choice here.
KV27_MEASURE_PARAMS strMeasureParams{};
int precision = 0;
float TORVIKpreval[3] = {};
int TORVIKrgbhint[3] = {};

__attribute__((format(printf, 1, 2))) void Log(const char* format, ...) {
  if (!enable_dbg) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

// Runs an export's body; an exception (the channel layer may run out of
// memory) becomes status -1, so that none reaches the caller.
template <class Body>
int32_t Guarded(Body body) {
  try {
    return body();
  } catch (...) {
    return -1;
  }
}

// Exactly 1 selects high precision; any other value counts as normal.
bool HighPrecision() {
  return precision == 1;
}

void intTORVIKsetparam(uint8_t sensitivity, uint8_t gain, uint8_t averaging) {
  strMeasureParams.sensitivity = sensitivity;
  strMeasureParams.gain = gain;
  strMeasureParams.averaging = averaging;
}

// One measurement with strMeasureParams into state; X, Y, Z and the overload
// bits go into result.
int intTORVIKmeasext(KV27_INTERNAL_STATE* state, TORVIK_MEASUREMENT* result) {
  // On failure result stays untouched, so callers must look at the status before reading it.
  const int status = gDevice.iMeasure(&strMeasureParams, state);
  if (status != 0) {
    Log("TORVIKmeas: measure error %d.\n", status);
    return status;
  }
  result->X = state->values[16];
  result->Y = state->values[17];
  result->Z = state->values[18];
  // Keeps the three overload bits: 1 for red, 2 for green, 4 for blue.
  result->overload = uint8_t(state->status & 7);
  return 0;
}

// The headroom of the last measurement: full scale over its largest channel
// signal, in 32-bit floats.
float Headroom() {
  // fmax passes over a value that is not a number as long as another channel has one. A largest
  // signal of 425000 gives a headroom of 2; a largest of 0 gives infinity and so the highest gain.
  const float largest =
      std::fmax(std::fmax(strResults.values[1], strResults.values[2]), strResults.values[3]);
  return kFullScale / largest;
}

// Expects a headroom of at least 1 measured at gain 7. The limits double with each step, which
// suits a signal that about doubles per gain step: a headroom of 5 gives gain 9, two doublings or
// a factor of 4, still below 5.
uint8_t HighGainFor(float r) {
  if (r < 2) return 7;
  if (r < 4) return 8;
  if (r < 8) return 9;
  if (r < 16) return 10;
  if (r < 32) return 11;
  return 12;
}

// Takes one to three quick trial measurements with averaging 2, then the real one at the chosen
// setting. The trials also write to result, so after a later failure it can hold a trial's values.
// The settings chosen, high 7 to 12 and low 5 to 9, are exactly those intTORVIKautocal adjusts;
// widen both together.
int intTORVIKautomeas(TORVIK_MEASUREMENT* result) {
  intTORVIKsetparam(kHigh, 7, 2);
  Sleep(200);
  int status = intTORVIKmeasext(&strResults, result);
  if (status != 0) return status;
  float r = Headroom();
  uint8_t sensitivity = kHigh;
  uint8_t gain = 7;
  // If the headroom is not a number, neither branch runs and the final measurement stays at high
  // sensitivity, gain 7.
  if (r >= 1) {
    gain = HighGainFor(r);
  } else if (r < 1) {
    sensitivity = kLow;
    intTORVIKsetparam(kLow, 7, 2);
    if ((status = intTORVIKmeasext(&strResults, result)) != 0) return status;
    r = Headroom();
    if (r >= 1) {
      // Stops at gain 9, the highest that the zero adjust covers at low sensitivity. A headroom of
      // 3 gives gain 8.
      gain = r < 2 ? 7 : r < 4 ? 8 : 9;
    } else {
      intTORVIKsetparam(kLow, 5, 2);
      if ((status = intTORVIKmeasext(&strResults, result)) != 0) return status;
      // Gain 5 is the floor: a signal still above full scale here is measured anyway, and the
      // overload bits tell the caller.
      gain = Headroom() < 2 ? 5 : 6;
    }
  }
  // Must match the averaging intTORVIKautocal uses for the same gain: 10 in high precision,
  // otherwise 4 for gains 11 and 12 and 8 below.
  const uint8_t averaging = HighPrecision() ? 10 : gain <= 10 ? 8 : 4;
  intTORVIKsetparam(sensitivity, gain, averaging);
  if ((status = intTORVIKmeasext(&strResults, result)) != 0) return status;
  Log("TORVIKautomeas: X: %f, Y: %f, Z: %f\t", double(result->X), double(result->Y), double(result->Z));
  Log("Sens: %d, Gain: %d, Avg: %d, Temp: %.1fC", strMeasureParams.sensitivity, strMeasureParams.gain,
      strMeasureParams.averaging, double(strResults.values[0]));
  if (result->overload)
    Log("\tsensor overload: red: %ld, green: %ld, blue: %ld.\n", long(result->overload & 1),
        long(result->overload & 2), long(result->overload & 4));
  else
    Log("\n");
  return 0;
}

// Zero adjust at strMeasureParams; logs a failure.
int ZeroAdjust(const char* range) {
  Log("TORVIKautocal: calibrating %s, Gain %d, Avg %d.\n", range, strMeasureParams.gain,
      strMeasureParams.averaging);
  const int status = gDevice.iKV27ZeroAdjustSingleSetting(&strMeasureParams);
  if (status != 0) Log("TORVIKautocal: calibration error %d.\n", status);
  return status;
}

// Resets the old adjustment, checks for darkness, then adjusts eleven settings one by one. The
// first failure ends the run, leaving the earlier settings adjusted and the later ones not.
int intTORVIKautocal() {
  Log("TORVIKautocal: calibrate device.\n");
  gDevice.iKV27ResetZeroAdjust();
  // The darkness check uses high sensitivity at the top gain, where leftover light shows most;
  // averaging 1 keeps it short.
  intTORVIKsetparam(kHigh, 12, 1);
  TORVIK_MEASUREMENT dark{};
  int status = intTORVIKmeasext(&strResults, &dark);
  if (status != 0) return status;
  // The reset has already been sent by now, so after this refusal the caller has to cover the
  // sensor and run the whole adjustment again.
  if (strResults.values[2] > kDarkLimit) return -1;
  const uint8_t fewGainsAveraging = HighPrecision() ? 10 : 4;
  for (uint8_t gain : {12, 11}) {
    intTORVIKsetparam(kHigh, gain, fewGainsAveraging);
    if ((status = ZeroAdjust("High")) != 0) return status;
  }
  const uint8_t averaging = HighPrecision() ? 10 : 8;
  for (uint8_t gain : {10, 9, 8, 7}) {
    intTORVIKsetparam(kHigh, gain, averaging);
    if ((status = ZeroAdjust("High")) != 0) return status;
  }
  for (uint8_t gain : {9, 8, 7, 6, 5}) {
    intTORVIKsetparam(kLow, gain, averaging);
    if ((status = ZeroAdjust("Low")) != 0) return status;
  }
  return 0;
}

// The preview of an expected colour: linear RGB of the display the device
// expects, clipped, with its tone curve.
void intTORVIKXYZtoRGB(const float* xyz, int* rgb) {
  const float X = xyz[0], Y = xyz[1], Z = xyz[2];
  // Each row gives one of red, green and blue from X, Y and Z. Colours outside the display's range
  // come out below 0 or above 1 and are clipped in the loop.
  const float linear[3] = {0.0324457f * X - 0.0166895f * Y - 0.00557001f * Z,
                           -0.0107997f * X + 0.0203691f * Y + 0.0000533097f * Z,
                           0.000905988f * X - 0.0024276f * Y + 0.0140066f * Z};
  for (int i = 0; i < 3; ++i) {
    // A value that is not a number counts as 0.
    const float c = linear[i] > 1.0f ? 1.0f : linear[i] > 0.0f ? linear[i] : 0.0f;
    // Adding 0.5 before the cut to int rounds to nearest. A linear 0.25 becomes about 0.498, times
    // 255 is 127.0, giving 127; 0 gives 0 and 1 gives 255.
    rgb[i] = int(0.5 + 255.0 * std::pow(double(c), 0.5028442144393921));
  }
}

// User calibrations are numbered from 256: index 4 gives 256, index 5 gives 257 and the highest
// index, 251, gives 503.
uint16_t CombiNumber(uint16_t index) {
  return index < kBuiltInCount ? kBuiltInNumbers[index]
                               : uint16_t(kFirstUserNumber + (index - kBuiltInCount));
}

// The way back from CombiNumber: 256 gives index 4, while 4, 5 and 6 give 1, 2 and 3. Numbers
// below 4 all count as the first built-in calibration.
uint16_t APIIndex(uint16_t number) {
  if (number > 7) return uint16_t(number - 252);
  if (number < 4) return 0;
  return uint16_t(number - 3);
}

// Built-in calibrations sit in the slots equal to their numbers, 1, 4, 5 and 6; user calibrations
// start at slot 8, so index 4 reads slot 8 and index 251 slot 255.
uint8_t RetrieveSlot(uint16_t index) {
  if (index == 0) return 1;
  if (index <= 3) return uint8_t(index + 3);
  return uint8_t(index + 4);
}

}  // namespace

int32_t TORVIKopen(int32_t) {
  return Guarded([] {
    enable_dbg = 1;
    strResults.values[0] = kNoTemperature;
    // Closing first lets the caller open again without a TORVIKclose in between. Every failure
    // path below closes the port as well.
    gDevice.vKV27CloseUSBPort();
    int count = 0;
    int status = gDevice.iKV27GetNumberBrilloxUSB(&count, kDescription);
    if (status != 0) {
      Log("TORVIKopen: an error %d occured.\n", status);
      gDevice.vKV27CloseUSBPort();
      return status;
    }
    if (count == 0) {
      Log("TORVIKopen: no TORVIK found.\n");
      gDevice.vKV27CloseUSBPort();
      // A positive 1 sets "none attached" apart from the device layer's own status.
      return 1;
    }
    status = gDevice.iKV27OpenUSBPort(kDescription);
    if (status != 0) {
      Log("TORVIKopen: communication with device failed with error %d.\n", status);
      gDevice.vKV27CloseUSBPort();
      return status;
    }
    Log("TORVIKopen: open OK.\n");
    return 0;
  });
}

void TORVIKclose() {
  Guarded([] {
    Log("TORVIKclose: close driver.\n");
    unsigned int available = 0;
    // The laser is switched off while the port is still open. The call serves as a check that the
    // device answers; the value of available is not looked at.
    if (gDevice.iKV27TestLASERAvailable(&available) == 0) {
      const unsigned int off = 0;
      gDevice.iKV27SetLASERState(&off);
    }
    gDevice.vKV27CloseUSBPort();
    return 0;
  });
}

void TORVIKsetprecision(int32_t value) {
  Log("TORVIKsetprecision: setting precision to %d.\n", value);
  // Takes effect at the next automatic measurement or zero adjust. After a change, run
  // TORVIKautocal again so that its averaging matches that of TORVIKautomeas.
  precision = value;
}

int32_t TORVIKcal(const KV27_MEASURE_PARAMS* settings) {
  if (!settings) return -1;
  return Guarded([settings] {
    strMeasureParams = *settings;
    Log("TORVIKcal: calibrating Sens %d, Gain %d, Avg %d.\n", strMeasureParams.sensitivity,
        strMeasureParams.gain, strMeasureParams.averaging);
    const int status = gDevice.iKV27ZeroAdjustSingleSetting(&strMeasureParams);
    if (status == 0) return 0;
    Log("TORVIKcal: calibration error %d.\n", status);
    // The device's status goes to the log; the caller gets -1 for any failure.
    return -1;
  });
}

int32_t TORVIKautocal() {
  return Guarded(intTORVIKautocal);
}

int32_t TORVIKmeas(TORVIK_MEASUREMENT* result, const KV27_MEASURE_PARAMS* settings) {
  if (!result || !settings) return -1;
  return Guarded([result, settings] {
    // The settings are used as given, with no ranging: the caller should choose ones that have
    // been zero-adjusted.
    strMeasureParams = *settings;
    Log("TORVIKmeas: measure.\n");
    const int status = intTORVIKmeasext(&strResults, result);
    if (status == 0 && result->overload)
      Log("TORVIKmeas: sensor overload: red: %ld, green: %ld, blue: %ld.\n", long(result->overload & 1),
          long(result->overload & 2), long(result->overload & 4));
    return status;
  });
}

int32_t TORVIKautomeas(TORVIK_MEASUREMENT* result) {
  if (!result) return -1;
  return Guarded([result] {
    Log("TORVIKautomeas: measure.\n");
    const int status = intTORVIKautomeas(result);
    if (status == 0) return 0;
    Log("TORVIKautomeas: measure error %d.\n", status);
    return status;
  });
}

int32_t TORVIKselectdevicecal(uint16_t index) {
  return Guarded([index] {
    if (index > kLastIndex) {
      Log("TORVIKselectdevicecal: error %d.\n", kOutOfRange);
      return kOutOfRange;
    }
    // The leading 1 sets the calibration; TORVIKgetcurrentdevicecal passes 0 to ask for the active
    // one.
    KV27_CHANGE_ACTIVE_COMBICAL combi{1, CombiNumber(index)};
    Log("TORVIKselectdevicecal: %d.\n", combi.number);
    const int status = gDevice.iKV27ChangeActiveCombiCal(&combi);
    if (status != 0) Log("TORVIKselectdevicecal: error %d.\n", status);
    return status;
  });
}

int32_t TORVIKgetcurrentdevicecal(uint16_t* index) {
  if (!index) return -1;
  return Guarded([index] {
    KV27_CHANGE_ACTIVE_COMBICAL combi{0, 0};
    Log("TORVIKgetcurrentdevicecal: ");
    const int status = gDevice.iKV27ChangeActiveCombiCal(&combi);
    if (status != 0) {
      Log("\nTORVIKgetcurrentdevicecal: error %d.\n", status);
      return status;
    }
    Log("%d.\n", combi.number);
    *index = APIIndex(combi.number);
    return 0;
  });
}

int32_t TORVIKgetdevicecalname(uint16_t index, char* name) {
  if (!name) return -1;
  return Guarded([index, name] {
    if (index < kBuiltInCount) {
      Log("TORVIKgetdevicecalname: %d.\n", kBuiltInNumbers[index]);
      // The longest built-in name has 19 characters, so it needs 20 bytes with its terminator.
      std::strcpy(name, WideCCFL[index]);
      return 0;
    }
    // User calibrations count from 0 here: index 4 is user 0 and index 251 is user 247, which
    // still fits the byte passed below.
    const int user = index - kBuiltInCount;
    Log("TORVIKgetdevicecalname: %d.\n", user);
    if (index > kLastIndex) {
      Log("TORVIKgetdevicecalname: error %d.\n", kOutOfRange);
      return kOutOfRange;
    }
    KV27_ACTIVE_CALIBRATION calibration{};
    const int status = gDevice.iGetCalibName(1, uint8_t(user), &calibration);
    if (status != 0) {
      Log("TORVIKgetdevicecalname: error %d.\n", status);
      return status;
    }
    std::memcpy(name, calibration.name, kTORVIKCalibrationNameSize - 1);
    // The record's name may fill its field without a terminator; this one guarantees a proper
    // string. The caller's buffer must hold kTORVIKCalibrationNameSize bytes.
    name[kTORVIKCalibrationNameSize - 1] = '\0';
    return 0;
  });
}

int32_t TORVIKloaddevicecal(uint16_t index, KV27_EXTENDED_USER_CALIBRATION* calibration) {
  if (!calibration) return -1;
  return Guarded([index, calibration] {
    // The built-in calibrations and the first user slot are not written.
    if (index <= kBuiltInCount || index > kLastIndex) {
      Log("TORVIKloaddevicecal: error index %d out of range!\n", index);
      return -1;
    }
    // The lowest index accepted, 5, writes slot 9; the highest, 251, writes slot 255. RetrieveSlot
    // uses the same offset for these, so a calibration is read back under the index it was written
    // with.
    const uint8_t slot = uint8_t(index + 4);
    Log("TORVIKloaddevicecal: index %d.\n", slot);
    const int status = gDevice.iKV27LoadExtendedUserCalibration(calibration, slot);
    if (status != 0) Log("TORVIKloaddevicecal: error %d.\n", status);
    return status;
  });
}

int32_t TORVIKretrievedevicecal(uint16_t index, KV27_EXTENDED_USER_CALIBRATION* calibration) {
  if (!calibration) return -1;
  return Guarded([index, calibration] {
    if (index > kLastIndex) {
      Log("TORVIKretrievedevicecal: error %d.\n", kOutOfRange);
      return kOutOfRange;
    }
    const uint8_t slot = RetrieveSlot(index);
    Log("TORVIKretrievedevicecal: index %d.\n", slot);
    // Read into a copy, so that a failure leaves the caller's record as it was.
    KV27_EXTENDED_USER_CALIBRATION read = *calibration;
    const int status = gDevice.iChangeExtendedUserCalibration(&read, slot, 1);
    if (status != 0) {
      Log("TORVIKretrievedevicecal: error %d.\n", status);
      return status;
    }
    *calibration = read;
    return 0;
  });
}

// There is a single system calibration: any index is accepted without effect, the current one is 0
// and its name is "-1".
int32_t TORVIKselectsystemcal(uint16_t) {
  return 0;
}

int32_t TORVIKgetcurrentsystemcal(uint16_t* index) {
  if (!index) return -1;
  *index = 0;
  return 0;
}

int32_t TORVIKgetsystemcalname(uint16_t, char* name) {
  if (!name) return -1;
  std::strcpy(name, "-1");
  return 0;
}

int32_t TORVIKsetlaser(uint8_t on) {
  return Guarded([on] {
    Log("TORVIKsetlaser: %d.\n", on);
    // Only whether the device answers counts, not whether it has a laser.
    unsigned int available = 0;
    int status = gDevice.iKV27TestLASERAvailable(&available);
    if (status == 0) {
      // Any value other than 0 switches the laser on, sent to the device as 1.
      const unsigned int state = on ? 1 : 0;
      status = gDevice.iKV27SetLASERState(&state);
    }
    if (status == 0) return 0;
    Log("TORVIKsetlaser: error %d.\n", status);
    return -1;
  });
}

int32_t TORVIKgetserial(char* serial) {
  if (!serial) return -1;
  return Guarded([serial] {
    Log("TORVIKgetserial.\n");
    char read[kTORVIKSerialSize] = "";
    const int status = gDevice.iKV27GetSerialNumber(read);
    if (status != 0) {
      Log("TORVIKgetserial: error %d.\n", status);
      return status;
    }
    // Copies all kTORVIKSerialSize bytes, not just the text, so the caller's buffer must be that
    // large. On failure it is left as it was.
    std::memcpy(serial, read, sizeof read);
    return 0;
  });
}

int32_t TORVIKgettemp(float* celsius) {
  if (!celsius) return -1;
  *celsius = strResults.values[0];
  Log("TORVIKgettemp: %.2f deg C.\n", double(*celsius));
  return 0;
}

int32_t TORVIKgetapiversion(char* text) {
  if (!text) return -1;
  Log("TORVIKgetapiversion: %s.\n", kAPIVersion);
  std::strcpy(text, kAPIVersion);
  return 0;
}

int32_t TORVIKgetfirmwareversion(char* text) {
  if (!text) return -1;
  Log("TORVIKgetfirmwareversion.\n");
  return gDevice.iKV27GetFirmwareVersion(text);
}

// Keeps the expected colour and its RGB preview and logs both; no command goes to the device and
// no measurement setting changes.
void TORVIKhint(const float* xyz) {
  if (!xyz) return;
  std::memcpy(TORVIKpreval, xyz, sizeof TORVIKpreval);
  Log("TORVIKhint: hint.\n");
  Log("X: %4.2f, Y: %4.2f, Z: %4.2f\n", double(xyz[0]), double(xyz[1]), double(xyz[2]));
  intTORVIKXYZtoRGB(TORVIKpreval, TORVIKrgbhint);
  Log("R: %d, G: %d, B: %d\n", TORVIKrgbhint[0], TORVIKrgbhint[1], TORVIKrgbhint[2]);
}
