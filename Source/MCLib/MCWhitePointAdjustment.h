#ifndef MCLIB_MCWHITEPOINTADJUSTMENT_H
#define MCLIB_MCWHITEPOINTADJUSTMENT_H

// The correction of the calibrated white that the Edit Whitepoint (fine
// tuning) page holds, in the units of its sliders' messages, so that what
// a slider sent is kept exactly: a colour-temperature shift in kelvin, a
// change of the white's luminance in tenths of a per cent, and per-channel
// offsets of the output in thousandths. All zero: no correction.
struct MCWhitePointAdjustment {
  // The units of the messages.
  static constexpr double kOffsetStep = 0.001;
  static constexpr double kLuminanceStep = 0.001;
  // A display controller's brightness moves by this per luminance unit (0
  // to 1 over its range): the controller is told its own brightness, not a
  // luminance.
  static constexpr double kControllerBrightnessStep = 0.002;

  long kelvin = 0;
  long luminance = 0;
  long red = 0;
  long green = 0;
  long blue = 0;

  bool IsZero() const { return kelvin == 0 && luminance == 0 && red == 0 && green == 0 && blue == 0; }
  // The channel's offset (channel 0 red, 1 green, 2 blue) in thousandths,
  // and as a fraction of its output.
  long OffsetUnits(int channel) const;
  void SetOffsetUnits(int channel, long units);
  double Offset(int channel) const { return static_cast<double>(OffsetUnits(channel)) * kOffsetStep; }
  // The white's luminance is multiplied by this: 0.95 for -5 %.
  double LuminanceFactor() const { return 1.0 + static_cast<double>(luminance) * kLuminanceStep; }
  // The change of a display controller's brightness the luminance asks for.
  double ControllerBrightnessOffset() const {
    return static_cast<double>(luminance) * kControllerBrightnessStep;
  }
};

#endif
