#ifndef ZTMODELS_ZTTONECURVES_H
#define ZTMODELS_ZTTONECURVES_H

#include <span>
#include <string>

// The tone curves a display calibration aims at, the one table of them. A
// curve is named by one number, the curve parameter: a gamma above 0, a
// code at or below 0 (a parameter selects the code of (parameter - 0.5)
// truncated toward zero). Each code says what the calibrator makes of it,
// the name every page, report and the information line show, the part a
// profile's default file name gets and, for the curves the targets page
// offers, the word the road driver takes. Codes that give one curve keep
// the names of their own standard (HDTV and Rec. 709, NTSC and PAL/SECAM);
// a gamma is shown by its number, the same in every place.
//
// The settings, the stored targets and the messages carry a tone curve as
// a whole number (ParameterOf): a gamma in thousandths (2200 for 2.2), or
// the code.
class ZtToneCurves {
 public:
  // What the calibrator makes of a curve.
  enum class Shape {
    kGamma,            // the parameter as the exponent
    kLStar,            // CIE lightness proportional to the level
    kInverseLStar,     // its inverse
    kSRGB,             // the sRGB decoding curve
    kInverseSRGB,      // its inverse, the encoding
    kAutomaticGamma,   // the display's own gray gamma, to one decimal within [1, 3]
    kCIECAM02Average,  // CIECAM02 lightness, average surround
    kCIECAM02Dim,      // dim surround
    kCIECAM02Dark,     // dark surround
    kDICOM,            // the DICOM grayscale display function between the target black and white
    kRec709,           // the Rec. 709 transfer function (the inverse of its camera curve)
    kVideoGamma,       // gamma 1/0.45
  };

  struct Curve {
    int code;
    Shape shape;
    const char* name;    // as the pages, reports and the information line show it
    const char* suffix;  // in a profile's default file name, after a dash
    // The road driver's word, for the curves the targets page offers (in
    // the order of its list); null for the others.
    const char* word;
  };

  // Every code with its curve and names.
  static std::span<const Curve> All();
  // The code's entry for a parameter at or below 0; null for a gamma, a
  // code the table does not hold and a parameter that is not a number.
  static const Curve* Find(double parameter);
  // The entry of a driver's word; null for any other word.
  static const Curve* FindWord(const std::string& word);
  // What the calibrator makes of a parameter: a gamma above 0, else the
  // code's curve. A code the table does not hold, or no number: "ZtArgErr".
  static Shape ShapeOf(double parameter);

  // The parameter as every place shows it: a gamma by the shortest number
  // with at least one decimal that reads back as the gamma ("2.0", "2.2",
  // "2.35"), a code by its curve's name ("L*"), any other code by its
  // number; "-" for no number.
  static std::string Name(double parameter);
  // The part of a profile's default file name, without its dash: a gamma's
  // name without the decimal point ("22" for 2.2, "235" for 2.35), a
  // code's suffix ("L"); empty for a code the table does not hold.
  static std::string FileSuffix(double parameter);

  // The parameter of a tone curve carried as a whole number: a gamma in
  // thousandths above 0 (2200 is 2.2), else the code.
  static double ParameterOf(long setting);
  // A gamma carried as a whole number: in thousandths, to the nearest.
  static long SettingOfGamma(double gamma);
  // The name of a tone curve carried as a whole number.
  static std::string SettingName(long setting) { return Name(ParameterOf(setting)); }

  // The gammas the targets page offers, carried as whole numbers: 1.6 to
  // 3.2 in steps of 0.1.
  static constexpr long kLowestOfferedGamma = 1600;
  static constexpr long kHighestOfferedGamma = 3200;
  static constexpr long kOfferedGammaStep = 100;
};

#endif
