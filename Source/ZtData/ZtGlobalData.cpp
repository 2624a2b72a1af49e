/*
 * Keeps the program's settings in one data base and ties a few global tuning variables to entries
 * in it. The base is made on first use through DB(), and the first Init also stores the variables'
 * values as defaults for Reset. The variables and their entries are separate copies: SaveVars
 * carries values into the base before it is written out, LoadVars carries them back after it is
 * read. Load and Save log their errors and answer false instead of throwing.
 */
#include "ZtData/ZtGlobalData.h"

#include <sys/stat.h>

#include <exception>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtProcessRecord.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFilePlatform.h"

std::atomic<double> gBrightenerSrc2DstFactor{0.15};
std::atomic<double> gMixInkDefaultReflection{0.015};
std::atomic<double> gLCSNorm{20.0};
std::atomic<double> gSeparationDefaultFactor{0.9};
std::atomic<int> gInvColorFlags{1};
std::atomic<double> gInvColorDefaultRho{0.7};
std::atomic<double> gInvColorDefaultErrLimit{0.1};

ZtDataBase* ZtGlobalData::mgDataBase = nullptr;
ZtDataBase* ZtGlobalData::mgDefaultDataBase = nullptr;

namespace {

const char kSettingsFileName[] = "ZtGlobalData.txt";

// The tuning values in the order in which they are loaded and saved.
struct DoubleVar {
  const char* key;
  std::atomic<double>* value;
};
struct IntVar {
  const char* key;
  std::atomic<int>* value;
};

// A tuning variable must be listed here to be loaded, saved and reset. The callbacks are plain
// function pointers, so the lambdas passed in cannot capture anything.
void ForEachVar(void (*onDouble)(const DoubleVar&), void (*onInt)(const IntVar&)) {
  onDouble({"gBrightenerSrc2DstFactor", &gBrightenerSrc2DstFactor});
  onDouble({"gMixInkDefaultReflection", &gMixInkDefaultReflection});
  onDouble({"gLCSNorm", &gLCSNorm});
  onDouble({"gSeparationDefaultFactor", &gSeparationDefaultFactor});
  onInt({"gInvColorFlags", &gInvColorFlags});
  onDouble({"gInvColorDefaultRho", &gInvColorDefaultRho});
  onDouble({"gInvColorDefaultErrLimit", &gInvColorDefaultErrLimit});
  onInt({"gDebugLevel", &gDebugLevel});
}

void ReleaseBase(ZtDataBase*& db) {
  if (db) db->Delete();
  db = nullptr;
}

// Frees the settings when the process-wide records are released.
void ReleaseSettings(ZtProcessRelease& /*release*/) {
  ZtGlobalData::Clear();
}

// Constant initialisation makes this record usable even when another file's static initialiser
// calls Init first.
constinit ZtProcessRelease gSettingsRelease(&ReleaseSettings);

bool IsFolder(const ZtString& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The preferences folder exists, but nothing else makes the product's
// sub-folder below it: the missing folders of the settings file's path are
// created, from the first one missing down. "ZtDirCreationError" with the
// folder's path when one cannot be made.
void MakeFolderOf(const ZtFileSpec& spec) {
  const ZtString path = spec.GetPath();  // ends in '/'
  const char* bytes = path.c_str();
  const long length = path.length();
  bool creating = false;
  // Starts at 1 so that the leading "/" yields no empty name: "/a/b/" gives "/a", then "/a/b".
  // Below the first missing folder nothing can exist, so no further check is made.
  for (long end = 1; end < length; ++end) {
    if (bytes[end] != '/') continue;
    const ZtString folder(bytes, end, false);
    if (!creating && IsFolder(folder)) continue;
    creating = true;
    ZtFileSpec folderSpec;
    folderSpec.SetFullName(folder);
    if (ZtMacCreateDir(folderSpec) != 0) ZT_THROW_MSG(ZtErr::DirCreationError, folder.c_str());
  }
}

void LogFailure(const char* operation, const char* what) {
  ZtDebugPrintfImpl(0, "ZtGlobalData::%s failed: %s", operation, what ? what : "unknown error");
}

}  // namespace

ZtFileSpec& ZtGlobalDataFileSpec() {
  static ZtFileSpec spec;
  // A spec that already names a file is kept, so a file set through the returned reference stays
  // in force.
  if (!spec.IsFile()) {
    spec.SetPath(kZtFolderPreferences);
    spec.SetName(kSettingsFileName);
  }
  return spec;
}

void ZtGlobalData::Init() {
  ReleaseBase(mgDataBase);
  mgDataBase = new ZtDataBase;
  gSettingsRelease.Arm();
  // mgDataBase must be set before this point: SaveVars goes through DB(), which would otherwise
  // call Init again without end. The base just filled becomes the defaults, and an empty one takes
  // its place. After Clear, the next Init takes the variables' values of that moment as defaults.
  if (!mgDefaultDataBase) {
    SaveVars();
    mgDefaultDataBase = mgDataBase;
    mgDataBase = new ZtDataBase;
  }
}

ZtDataBase* ZtGlobalData::DB() {
  if (!mgDataBase) Init();
  return mgDataBase;
}

// Does not call SaveVars, unlike GetString(), so out may hold older values of the tuning
// variables.
void ZtGlobalData::GetDB(ZtDataBase& out) {
  out = *DB();
}

ZtString ZtGlobalData::GetString() {
  SaveVars();
  return DB()->WriteToString();
}

void ZtGlobalData::SetString(const ZtString& text) {
  // ReadFromString changes nothing when the text does not parse.
  DB()->ReadFromString(text);
  LoadVars();
}

// For the key of a tuning variable this changes only the entry, as SetInt and SetDouble do; the
// next SaveVars overwrites it with the variable's value.
void ZtGlobalData::SetString(const ZtString& key, const ZtString& value) {
  DB()->SetString(key, value);
}

void ZtGlobalData::SetInt(const ZtString& key, int value) {
  DB()->SetInt(key, value);
}

void ZtGlobalData::SetDouble(const ZtString& key, double value) {
  DB()->SetDouble(key, value, nullptr);
}

void ZtGlobalData::SetBool(const ZtString& key, bool value) {
  SetInt(key, value ? 1 : 0);
}

// The true makes a missing entry, so merely reading a setting can add it to the file at the next
// Save.
ZtString ZtGlobalData::GetString(const ZtString& key, const ZtString& def) {
  return DB()->GetString(key, def, true);
}

int ZtGlobalData::GetInt(const ZtString& key, int def) {
  return DB()->GetInt(key, def, true);
}

double ZtGlobalData::GetDouble(const ZtString& key, double def) {
  return DB()->GetDouble(key, def, true);
}

// Booleans are written as 1 and 0, but a hand-edited "true" or "yes" reads as
// true too.
bool ZtGlobalData::GetBool(const ZtString& key, bool def) {
  ZtDataBase* db = DB();
  if (!db->Exists(key)) {
    SetBool(key, def);
    return def;
  }
  return db->GetString(key, ZtString()).atob();
}

void ZtGlobalData::Remove(const ZtString& key) {
  DB()->Remove(key);
}

void ZtGlobalData::LoadVars() {
  // The variable's present value serves as the default, so a key missing from the base leaves the
  // variable unchanged.
  ForEachVar([](const DoubleVar& v) { *v.value = DB()->GetDouble(v.key, *v.value, true); },
             [](const IntVar& v) { *v.value = DB()->GetInt(v.key, *v.value, true); });
}

void ZtGlobalData::SaveVars() {
  ForEachVar([](const DoubleVar& v) { DB()->SetDouble(v.key, *v.value, nullptr); },
             [](const IntVar& v) { DB()->SetInt(v.key, *v.value); });
}

bool ZtGlobalData::Load() {
  try {
    Init();
    const ZtFileSpec& spec = ZtGlobalDataFileSpec();
    if (ZtFileExists(spec)) {
      // When reading throws, LoadVars is not reached and the tuning variables keep their values. A
      // missing file counts as success.
      mgDataBase->ReadFromFile(spec);
      LoadVars();
    }
    return true;
  } catch (const ZtError& e) {
    LogFailure("Load", e.what());
  } catch (const std::exception& e) {
    LogFailure("Load", e.what());
  } catch (...) {
    LogFailure("Load", nullptr);
  }
  return false;
}

bool ZtGlobalData::Save() {
  // Without a base there is nothing to save, and the file is left alone; SaveVars would create one
  // through DB().
  if (!mgDataBase) return true;
  try {
    SaveVars();
    const ZtFileSpec& spec = ZtGlobalDataFileSpec();
    // Must come first, because WriteToFile creates its new file in this folder.
    MakeFolderOf(spec);
    mgDataBase->WriteToFile(spec);
    return true;
  } catch (const ZtError& e) {
    LogFailure("Save", e.what());
  } catch (const std::exception& e) {
    LogFailure("Save", e.what());
  } catch (...) {
    LogFailure("Save", nullptr);
  }
  return false;
}

void ZtGlobalData::Reset() {
  ReleaseBase(mgDataBase);
  if (mgDefaultDataBase) {
    // A copy, so that later changes do not reach the defaults. It holds only the tuning variables;
    // other settings are gone after a Reset. With no defaults stored, the variables stay as they
    // are.
    mgDataBase = new ZtDataBase(*mgDefaultDataBase);
    gSettingsRelease.Arm();
    LoadVars();
  }
}

// The tuning variables keep their values, and the next DB() starts over with Init.
void ZtGlobalData::Clear() {
  ReleaseBase(mgDataBase);
  ReleaseBase(mgDefaultDataBase);
}
