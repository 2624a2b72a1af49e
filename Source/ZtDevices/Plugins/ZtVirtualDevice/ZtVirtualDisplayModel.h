#ifndef ZTDEVICES_PLUGINS_ZTVIRTUALDEVICE_ZTVIRTUALDISPLAYMODEL_H
#define ZTDEVICES_PLUGINS_ZTVIRTUALDEVICE_ZTVIRTUALDISPLAYMODEL_H

#include <array>
#include <vector>

#include "ZtMath/ZtVector.h"

class ZtDataBase;
class ZtString;

// One channel's native tone response: drive 0..1 to relative output 0..1.
class ZtVirtualToneCurve {
 public:
  void SetGamma(double gamma);
  // Samples over [0, 1], linearly interpolated; one sample is a gamma, none
  // the identity (the forms of an ICC 'curv' tag).
  void SetSamples(const std::vector<double>& samples);
  // An ICC parametric function of type 0 to 4.
  void SetParametric(int type, const std::vector<double>& params);
  double Eval(double x) const;

 private:
  enum Kind { kGamma, kSamples, kParametric };
  Kind mKind = kGamma;
  double mGamma = 1.0;
  int mType = 0;
  std::vector<double> mValues;
};

// The simulated display a virtual instrument looks at, built from a
// display's section of the monitor-simulation files at one moment:
// RGB 0..255 -> video-card table -> display LUTs -> native response ->
// gains -> colour matrix -> primaries -> brightness and contrast -> black.
// A display driven by a Sorn controller board takes the board's controls
// as the board applies them: gains and contrast scale the signal of its
// LUTs before the native response (0.5 leaves it as it is), and the
// brightness is its backlight, (1 + b) / 2 of the full light.
class ZtVirtualDisplayModel {
 public:
  // Reads the display's section of the description (the model) and of the
  // controls (what the simulated video card and monitor controls hold now).
  // "ZtIOErr" when no display is described at that index; "ZtFormatErr"
  // for missing or malformed model keys or a table that does not decode.
  void Load(const ZtDataBase& description, const ZtDataBase& controls, int display);

  // Absolute XYZ (Y in cd/m²) of the patch RGB (0..255).
  ZtVector Emission(const ZtVector& rgb) const;

  // The noise of the description ("Noise", relative standard deviation)
  // and its seed ("NoiseSeed").
  double Noise() const { return mNoise; }
  int NoiseSeed() const { return mNoiseSeed; }

 private:
  void LoadModel(const ZtDataBase& section);
  void LoadProfile(const ZtString& path);
  void LoadPrimaries(const ZtDataBase& section);
  void LoadControls(const ZtDataBase* section);
  void LoadVideoCardTable(const ZtString& hex);

  // Native primaries as columns (XYZ of full red, green, blue), cd/m².
  std::array<std::array<double, 3>, 3> mPrimaries{};
  std::array<double, 3> mBlack{};
  std::array<ZtVirtualToneCurve, 3> mTone;
  // Video-card table and display LUTs per channel; empty means identity.
  std::array<std::vector<double>, 3> mCard;
  std::array<std::vector<double>, 3> mLUT;
  std::array<double, 3> mGain{1.0, 1.0, 1.0};
  std::array<double, 9> mMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
  double mBrightness = 1.0;
  double mContrast = 1.0;
  double mNoise = 0.0;
  int mNoiseSeed = 1;
  // The description's "Controller" is "Sorn".
  bool mSornBoard = false;
};

#endif
