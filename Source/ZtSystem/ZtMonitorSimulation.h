#ifndef ZTSYSTEM_ZTMONITORSIMULATION_H
#define ZTSYSTEM_ZTMONITORSIMULATION_H

// Access to the monitor-simulation files, which describe simulated displays
// for work without the hardware: "MonitorSimulation.txt" (written by hand,
// only read) and "MonitorSimulationControls.txt" (the values the simulator
// devices set), both in the shared data folder's "Zeltra" sub-folder. Nothing
// is cached: every access reads both files again.

#include "ZtCore/ZtString.h"
#include "ZtSystem/ZtRect.h"

class ZtDataBase;
class ZtProgress;
class ZtTrafo;

// The EDID that the DDC/CI simulator reports when a display section has none
// (a display of the maker with the PnP code NEC, named "LCD2180UX"), as hex.
extern const char* const kZtSimulatorEDID;
// The capability string the DDC/CI simulator reports when a section has none.
extern const char* const kZtSimulatorCapability;

class ZtMonitorSimulation {
 public:
  ZtMonitorSimulation() = default;

  // The key in a display section that holds its port number, and the number
  // that display -1 stands for.
  void SetPortInfo(const ZtString& key, int number);

  // Reads the description into description and the controls into controls
  // (both emptied first). Missing or unreadable files read as empty.
  static void Load(ZtDataBase& description, ZtDataBase& controls);
  // Writes the controls file, making its folder when missing.
  static void Save(const ZtDataBase& controls);

  // display: 0, 1 or 2, or -1 for the display whose section holds the port
  // number under the port key (the first described display when no port key
  // is set). "ZtIOErr" when no described display matches.
  // The description's value, else the controls file's, else def.
  ZtString GetString(const ZtString& key, const ZtString& def, int display) const;
  // Sets the value in the controls file (section made when missing) and
  // saves the file.
  void SetString(const ZtString& key, const ZtString& value, int display) const;

  // Stores the transform's response to the grey ramp (i, i, i), 0 to 255, as
  // the non-falling curves "RLUT", "GLUT", "BLUT" of display -1.
  void SetRGBCalibration(ZtTrafo& trafo, ZtProgress* progress) const;

  // The number of leading displays 0, 1, 2 whose section exists.
  int GetMonitorCount() const;
  // The display's rectangle ("x y width height"), by default 960 x 1024
  // pixels at x = display x 1280.
  ZtRect GetMonitorRect(int display) const;
  // The display's "EDID" decoded into the 256 bytes at out (nothing written
  // when it has none). "ZtFormatErr" for bad hex or more than 256 bytes.
  void GetMonitorEDID(int display, unsigned char* out) const;
  // A copy of the display's description section (the caller releases it with
  // Delete), or null.
  ZtDataBase* GetDeviceDB(int display) const;

 private:
  ZtString mPortKey;
  int mPortNumber = -1;
};

#endif
