#ifndef ZTDATA_ZTGLOBALDATA_H
#define ZTDATA_ZTGLOBALDATA_H

#include <atomic>

#include "ZtCore/ZtString.h"

class ZtDataBase;
class ZtFileSpec;

// Tuning values of the colour code, each also a top-level key of the global
// settings with the same name (the debug level gDebugLevel is the eighth).
// Atomic: worker threads read them while the settings may be loaded, and
// never see half a value.
extern std::atomic<double> gBrightenerSrc2DstFactor;
extern std::atomic<double> gMixInkDefaultReflection;
extern std::atomic<double> gLCSNorm;
extern std::atomic<double> gSeparationDefaultFactor;
extern std::atomic<int> gInvColorFlags;
extern std::atomic<double> gInvColorDefaultRho;
extern std::atomic<double> gInvColorDefaultErrLimit;

// The settings file: "ZtGlobalData.txt" in the preferences folder, fixed by
// the first call that finds no file name set. Borrowed.
ZtFileSpec& ZtGlobalDataFileSpec();

// The process-wide settings: one data base reached from everywhere by key
// path, kept in "ZtGlobalData.txt" between runs, with the tuning values
// loaded from and saved to it. Every getter and setter makes the settings on
// first use. Used from one thread.
class ZtGlobalData {
 public:
  ZtGlobalData() = delete;

  // A new empty current base; the first call also records the tuning values
  // as they are then as the defaults.
  static void Init();
  // The current settings, borrowed.
  static ZtDataBase* DB();
  // out becomes a copy of the current settings.
  static void GetDB(ZtDataBase& out);
  // The settings as text, the tuning values included.
  static ZtString GetString();
  // Replaces the settings by text and takes the tuning values from it. A text
  // that does not parse raises its error and changes nothing.
  static void SetString(const ZtString& text);

  static void SetString(const ZtString& key, const ZtString& value);
  static void SetInt(const ZtString& key, int value);
  static void SetDouble(const ZtString& key, double value);
  // Stored as 1 or 0.
  static void SetBool(const ZtString& key, bool value);
  // The getters store a missing key with the default and answer the default.
  static ZtString GetString(const ZtString& key, const ZtString& def);
  static int GetInt(const ZtString& key, int def);
  static double GetDouble(const ZtString& key, double def);
  // True for a number other than 0 and for "true" or "yes" in any case.
  static bool GetBool(const ZtString& key, bool def);
  // Removes the first top-level entry with the key (no path).
  static void Remove(const ZtString& key);

  // The tuning values from the settings (missing keys are stored with the
  // present values), and back into them.
  static void LoadVars();
  static void SaveVars();

  // Starts from empty settings and reads the settings file when there is one.
  // Never throws: a failure is logged at debug level 0 and answered false.
  static bool Load();
  // Writes the settings file (replacing it only once the new one is
  // complete), first creating its folder when missing. Never throws: a failure is logged at debug level 0 and
  // answered false. Nothing to write is success.
  static bool Save();
  // Back to the built-in tuning defaults; every other key goes.
  static void Reset();
  // Drops the current and the defaults base.
  static void Clear();

 private:
  static ZtDataBase* mgDataBase;
  static ZtDataBase* mgDefaultDataBase;
};

#endif
