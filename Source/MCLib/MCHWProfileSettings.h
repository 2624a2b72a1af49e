#ifndef MCLIB_MCHWPROFILESETTINGS_H
#define MCLIB_MCHWPROFILESETTINGS_H

#include "ZtColor/ZtColorLinearization.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

class ZtDataBase;

// The hardware settings a saved display profile carries in its 'Info'
// record, as the controller families send them back to the display.
struct MCHWProfileSettings {
  ZtColorLinearization curves;  // "HWLinearization"
  double brightness = 0.0;      // "HWBrigthness" (sic, as stored)
  ZtVector backlight;           // "HWBacklightRGB", RGB 0 to 255
  bool stabilizer = false;      // "HWLuminanceStabilizer"
  ZtString mode;                // "HWMoreSettings/Mode"
  ZtString matrix;              // "HWMoreSettings/Matrix"
  ZtString gamma;               // "Gamma"

  // Takes the settings from a profile's record. The curves keep their value
  // when the record has none; stored curves take the profile's device
  // colour space as type. A backlight of other than three values is white
  // (255, 255, 255). The record comes from outside: a value that does not
  // read raises the reader's ZtError.
  void Read(const ZtDataBase& info, unsigned long deviceSpace);
};

#endif
