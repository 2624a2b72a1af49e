#ifndef MCLIB_MCTARGETS_H
#define MCLIB_MCTARGETS_H

#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

class ZtDataBase;
class ZtMonitorCalibrationSettings;

// The calibration targets (white, tone curve, luminance or brightness,
// black, chromatic adaptation, emulated gamut) with their rules: what a
// value typed by the user may be, how each value is written to the stored
// settings, read back and shown. A typed value is taken exactly as typed or
// refused as a whole with the range it must lie in; it is never cut into
// the range or rounded. What is shown is the shortest text that reads back
// as the same number.
class MCTargets {
 public:
  // The fields a user types targets into.
  enum Field : long {
    kKelvin = 1,          // a colour temperature, whole kelvin
    kWhiteXY = 2,         // x y
    kWhiteXYZ = 3,        // X Y Z
    kWhiteLab = 4,        // L* a* b* relative to D50
    kLuminance = 5,       // cd/m2
    kBlackLuminance = 6,  // cd/m2, 0 the display's own black
  };
  // Why a typed value was not taken: a template with "%1" for what was
  // typed, separated from it by a tab ("template\ttyped"); empty when it was
  // taken.
  using Refusal = ZtString;

  // A typed value: taken (the targets change, the answer is empty) or
  // refused (nothing changes). A field outside the list is refused too.
  Refusal Type(long field, const ZtString& text);

  // Values chosen rather than typed (lists, buttons, other pages). Each
  // answers whether the targets changed; a value outside its range changes
  // nothing.
  bool SetKelvin(long kelvin);
  // White mode 0 (native), > 0 (kelvin) or -1, -2, -3 with the definition's
  // text.
  bool SetWhite(long mode, const ZtString& definition);
  // Custom (K) chosen with the colour temperature its field shows: the
  // white in effect, when it is that colour temperature, is kept in the
  // typed form; any other white stays as it is. Whether the form changed.
  bool ChooseTypedKelvin(long kelvin);
  // The second data of a white (MCSettingsKelvin) in the typed form.
  static constexpr long kTypedKelvinForm = 1;
  bool SetLuminance(double luminance);
  bool SetBrightness(double brightness);
  // A negative value: the display's lowest black.
  bool SetBlackLuminance(double black);
  bool SetToneCurve(long toneCurve);
  bool SetAdaptation(int adaptation);
  bool SetEmulationGamut(int mode, const ZtString& gamut);

  // Stored settings: every target under its key, in its text form.
  void Write(ZtDataBase& db) const;
  // Keys that are missing keep the value (and are written with it); values
  // read outside their ranges are clamped into them, as they were not typed
  // here; a white definition that names no white keeps the white before.
  void Read(ZtDataBase& db);
  // Values from elsewhere (presets, reference profiles) into the ranges.
  void KeepInRange(int previousMode, const ZtVector& previousDef);

  // Into the calibration's own settings record, which the calibrators read.
  void Push(ZtMonitorCalibrationSettings& settings) const;

  // The white the targets name, on the scale of its definition; D50 for a
  // white that names none (native white, kelvin are named by the mode).
  ZtVector WhiteXYZ() const;

  // A measured value taken as a target (a profile's 'lumi', a display's
  // white): a luminance to the hundredth of a cd/m2, a black to the
  // thousandth, finer than any instrument repeats and as the profile pages
  // show them. Measured, it carries every digit of a double
  // (100.19721984863281), which the fields would show.
  static double MeasuredLuminance(double luminance);
  static double MeasuredBlack(double black);

  // The shown forms.
  static ZtString NumberText(double value);
  ZtString WhiteDefText() const;
  ZtString LuminanceText() const { return NumberText(luminance); }
  // "-1" for the lowest black.
  ZtString BlackText() const;
  // The targets that differ from before, as the pages show them, in words
  // for the information line: "gamma 2.4 (was 1.8), luminance 80 cd/m²
  // (was 50 cd/m²)"; empty when none does.
  ZtString ChangesFrom(const MCTargets& before) const;

  bool operator==(const MCTargets&) const;

  int whiteMode = 5000;
  ZtVector whiteDef;
  // A colour temperature typed (Custom (K)) rather than chosen from a list:
  // the form the pages show it in, kept with the stored settings.
  bool kelvinTyped = false;
  // As the messages carry it: a gamma in thousandths, or a curve's code
  // (ZtToneCurves).
  int toneCurve = 1800;
  double brightness = 1.0;
  double luminance = 120.0;
  double blackLuminance = 0.0;
  bool relative = false;
  int adaptation = 2;
  int emulationMode = 0;
  ZtString emulationGamut;
};

#endif
