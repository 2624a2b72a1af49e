/*
 * Turns the entries of a profile's info record into typed hardware settings, with a fallback for
 * each missing entry.
 */
#include "MCLib/MCHWProfileSettings.h"

#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"

void MCHWProfileSettings::Read(const ZtDataBase& info, unsigned long deviceSpace) {
  const ZtString stored = info.GetString("HWLinearization", ZtString());
  if (!stored.isEmpty()) {
    // The type is set before the stored text is parsed into the curves.
    curves.SetType(deviceSpace);
    curves.SetString(stored);
  }
  brightness = info.GetDouble("HWBrigthness", 0.0);
  ZtVector white;
  const ZtString whiteText = info.GetString("HWBacklightRGB", ZtString());
  if (!whiteText.isEmpty()) white.SetString(whiteText);
  // Missing text leaves the vector empty, so it takes the same white fallback as a wrong count.
  if (white.GetDim() == 3) {
    white.SetType(ZtSpace::RGB);
    backlight = white;
  } else {
    backlight = ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0);
  }
  stabilizer = info.GetBoolean("HWLuminanceStabilizer", false);
  mode = info.GetString("HWMoreSettings/Mode", ZtString());
  matrix = info.GetString("HWMoreSettings/Matrix", ZtString());
  gamma = info.GetString("Gamma", ZtString());
}
