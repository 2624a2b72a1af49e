/*
 * Runs the way from a registered module name to a ready instrument and back. The name is chosen by
 * the settings, SetDevice or SearchDevice; OpenDevice then creates the instrument, wraps it in a
 * correction layer, records it in mDevices and applies the correction, and CloseDevice frees it
 * when its count reaches zero. OpenDevice reads the name from mDeviceName, which GetDevice swaps
 * for the length of one opening. Corrections come either from the instrument or from the stored
 * correction set, and HasInternalCorrection decides which. The singleton pointer and the search
 * result are file-level variables, shared by all instances.
 */
#include "ZtDevices/ZtMeasDeviceMgr.h"

#include <cstdlib>
#include <vector>

#include "ZtAppClasses/ZtAppServices.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtSort.h"
#include "ZtDevices/ZtCorrectedMeasDevice.h"
#include "ZtDevices/ZtLumimeter2ColorimeterDevice.h"
#include "ZtDevices/ZtMeasureCorrection.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtTools/ZtModuleMgr.h"

namespace {

ZtMeasDeviceMgr* gInstance = nullptr;
// Remembers a successful search. It outlives the manager object, so DeleteInstance has to reset
// it.
bool gFound = false;

constexpr int kDebugLevel = 1;

constexpr const char* kKeyDeviceName = "MeasureDeviceMgr/DeviceName";
constexpr const char* kKeyCorrectionName = "MeasureDeviceMgr/CorrectionName";
constexpr const char* kKeyDeviceMode = "MeasureDeviceMgr/DeviceMode";
constexpr const char* kKeyDevicePort = "MeasureDeviceMgr/DevicePort";

// SearchDevice skips these names when it looks for a connected instrument, so a new simulated
// device has to be entered here. kKeptSimulations holds the same names except "Virtual Device".
const char* const kReservedNames[] = {"Virtual Device",
                                      "Virtual Device (spectral)",
                                      "Virtual Device (gamma)",
                                      "Virtual Device (lumimeter+gamma+1Cd/m2)",
                                      "File Device",
                                      "Profile Device",
                                      "Profile Device (gamma)"};

// The simulated devices that the search never replaces by "Virtual Device".
const char* const kKeptSimulations[] = {"Virtual Device (spectral)",
                                        "Virtual Device (gamma)",
                                        "Virtual Device (lumimeter+gamma+1Cd/m2)",
                                        "Profile Device",
                                        "Profile Device (gamma)",
                                        "File Device"};

template <size_t N>
bool OneOf(const ZtString& name, const char* const (&names)[N]) {
  for (const char* candidate : names) {
    if (name == ZtString(candidate)) return true;
  }
  return false;
}

// A device's answer to key, read into a zeroed buffer of size bytes.
ZtString Ask(ZtMeasDevice* device, const char* key, long size = 100, const char* in = nullptr) {
  // size must be at least 1, since back() needs an element. The zero fill makes the answer empty
  // text when the device writes nothing, and the closing zero ends an answer that fills the whole
  // buffer.
  std::vector<char> out(static_cast<size_t>(size), '\0');
  device->ReadWrite(key, in, out.data(), size);
  out.back() = '\0';
  return ZtString(out.data());
}

// Just the exact text "1" counts as yes. A key the device does not know, which the base answers
// with empty text, therefore reads as no.
bool AnswersYes(ZtMeasDevice* device, const char* key, long size = 100) {
  return Ask(device, key, size) == ZtString("1");
}

// name is handed to GetObjInfo before the category is checked, so a caller may take it as a device
// name only when the result is true.
bool IsMeasDeviceEntry(ZtModuleMgr& modules, int i, ZtString& name) {
  ZtString category;
  modules.GetObjInfo(i, name, category);
  return category == ZtString(kZtMeasDeviceCategory);
}

bool IsEyeOneFamily(const ZtString& device) {
  for (const char* name :
       {"eye-one", "eye-one pro", "eye-one monitor", "eye-one display", "eye-one display 2"}) {
    if (device == ZtString(name)) return true;
  }
  return false;
}

// These devices select a correction by its position in their list; the other device with internal
// corrections is given the correction's text.
bool UsesIndexedCorrections(const ZtString& name) {
  return name == ZtString("TORVIK") || name == ZtString("Spyder 4");
}

// The whole text has to be a number: "12" gives 12, while "12a" and empty text fail. index is
// written even on failure, for instance 0 for "abc", so a caller must go by the result.
bool ReadIndex(const ZtString& text, long& index) {
  const char* start = text.c_str();
  char* end = nullptr;
  index = std::strtol(start, &end, 10);
  return end != start && *end == '\0';
}

}  // namespace

// --- Lifetime -------------------------------------------------------------------------

ZtMeasDeviceMgr::ZtMeasDeviceMgr() {
  // A second manager made while one exists does not replace the singleton.
  if (!gInstance) gInstance = this;
  // During construction this call reaches this class's LoadSettings, even if a subclass overrides
  // it.
  LoadSettings();
}

ZtMeasDeviceMgr::~ZtMeasDeviceMgr() {
  // Going backwards keeps the remaining indices valid while entries are removed. openCount is not
  // looked at: a device that a caller still holds is freed too, so its pointer ends here.
  for (int i = mDevices.GetCount() - 1; i >= 0; --i) {
    ZtMeasDevice* device = mDevices[i].device;
    mDevices.Remove(i);
    try {
      device->Close();
    } catch (const ZtError& e) {
      ZtDebugPrintfImpl(0, "ZtMeasDeviceMgr: closing failed (%s)", e.what());
    }
    device->Delete();
  }
  // An error must not leave the destructor, which would end the program, so a failed save is just
  // logged.
  try {
    SaveSettings();
  } catch (const ZtError& e) {
    ZtDebugPrintfImpl(0, "ZtMeasDeviceMgr: settings not saved (%s)", e.what());
  }
  if (gInstance == this) gInstance = nullptr;
}

ZtMeasDeviceMgr* ZtMeasDeviceMgr::Instance() {
  // The constructor stores the new object in gInstance, so the pointer is not kept here.
  if (!gInstance) new ZtMeasDeviceMgr();
  return gInstance;
}

void ZtMeasDeviceMgr::DeleteInstance() {
  delete gInstance;
  gInstance = nullptr;
  // Left true, it would make the next instance's first search succeed without trying a device.
  gFound = false;
}

void ZtMeasDeviceMgr::LoadSettings() {
  if (ZtDataBase* prefs = ZtAppPreferences()) {
    mDeviceName = prefs->GetString(kKeyDeviceName, ZtString());
    mCorrectionName = prefs->GetString(kKeyCorrectionName, ZtString());
    mMode = static_cast<ZtMeasDevice::Modes>(prefs->GetInt(kKeyDeviceMode, 0));
    mPort = prefs->GetInt(kKeyDevicePort, 0);
  }
  // A stored name is kept only if it is still registered in the instrument category. Otherwise the
  // first entry of the device list replaces it, or empty text when that list is empty.
  ZtModuleMgr& modules = *ZtModuleMgr::Instance();
  const int entry = modules.FindEntry(mDeviceName);
  ZtString name;
  if (entry < 0 || !IsMeasDeviceEntry(modules, entry, name)) GetDeviceInfo(0, mDeviceName);
}

void ZtMeasDeviceMgr::SaveSettings() {
  ZtDataBase* prefs = ZtAppPreferences();
  if (!prefs) return;
  prefs->SetString(kKeyDeviceName, mDeviceName);
  prefs->SetString(kKeyCorrectionName, mCorrectionName);
  prefs->SetInt(kKeyDeviceMode, mMode);
  prefs->SetInt(kKeyDevicePort, mPort);
}

// --- The device list ----------------------------------------------------------------------

ZtList<ZtString> ZtMeasDeviceMgr::GetDeviceNameList() {
  ZtList<ZtString> names;
  ZtModuleMgr& modules = *ZtModuleMgr::Instance();
  for (int i = 0; i < modules.GetObjCount(); ++i) {
    ZtString name;
    // With wanted modes set, ModesSupported creates an instance of the module, so the category
    // test has to come first: it keeps modules of other categories from being created and cast to
    // an instrument.
    if (IsMeasDeviceEntry(modules, i, name) && ModesSupported(name)) names.AddBack(name);
  }
  ZtSortStringsClass sorter(names, true);
  ZtQuickSort(sorter, 0, -1);
  return names;
}

// The list is built anew for each call, here and in GetDeviceInfo, so a loop over count and index
// repeats the trial creations. GetDeviceNameList gives all names in one pass.
int ZtMeasDeviceMgr::GetDeviceCount() {
  return GetDeviceNameList().GetCount();
}

void ZtMeasDeviceMgr::GetDeviceInfo(int index, ZtString& name) {
  const ZtList<ZtString> names = GetDeviceNameList();
  name = index >= 0 && index < names.GetCount() ? names[index] : ZtString();
}

bool ZtMeasDeviceMgr::ModesSupported(const ZtString& name) {
  if (mWantedModes.GetCount() == 0) return true;
  auto* device = static_cast<ZtMeasDevice*>(ZtModuleMgr::Instance()->CreateObj(name));
  bool supported = false;
  try {
    for (int i = 0; i < mWantedModes.GetCount() && !supported; ++i) {
      // The mode goes out as its number, so kAmbient asks with "4". The loop ends at the first
      // "1".
      supported = Ask(device, "SupportsMode", 100, ZtFormat("%d", mWantedModes[i]).c_str()) == ZtString("1");
    }
  } catch (...) {
    // The trial instance has no other owner, so it is freed before the error goes on.
    device->Delete();
    throw;
  }
  device->Delete();
  return supported;
}

// Mode 0 means that none was chosen. The first wanted mode is then stored in mMode, not just
// returned, so it stays in force and is saved with the settings. With no wanted modes either, 0
// comes back and the callers leave the device's mode alone.
ZtMeasDevice::Modes ZtMeasDeviceMgr::EffectiveMode() {
  if (mMode == 0 && mWantedModes.GetCount() > 0) mMode = mWantedModes[0];
  return mMode;
}

// Makes a trial opening on an instance of its own, which never enters mDevices. Whatever is thrown
// on the way counts as not usable, and device stays null if the creation itself failed.
bool ZtMeasDeviceMgr::QueryDevice(const ZtString& name) {
  ZtMeasDevice* device = nullptr;
  bool usable = false;
  try {
    device = static_cast<ZtMeasDevice*>(ZtModuleMgr::Instance()->CreateObj(name));
    const ZtMeasDevice::Modes mode = EffectiveMode();
    if (mode != 0) device->SetMode(mode);
    device->Open();
    usable = true;
  } catch (...) {
    usable = false;
  }
  if (device) {
    try {
      // There is no separate Close() here: the base's Delete() closes before it frees.
      device->Delete();
    } catch (const ZtError& e) {
      ZtDebugPrintfImpl(0, "ZtMeasDeviceMgr: freeing failed (%s)", e.what());
    }
  }
  return usable;
}

// For a device with internal corrections the update opens the device, so this call can reach the
// hardware and can throw. Layers that are already open keep their correction until SetCorrection
// or ChangeCorrection runs.
void ZtMeasDeviceMgr::SetDevice(const ZtString& name) {
  mDeviceName = name;
  UpdateCorrections();
}

bool ZtMeasDeviceMgr::IsReservedName(const ZtString& name) {
  return OneOf(name, kReservedNames);
}

bool ZtMeasDeviceMgr::HasInternalCorrection(const ZtString& name) const {
  return name == ZtString("TORVIK") || name == ZtString("eye-one display 3") || name == ZtString("Spyder 4");
}

bool ZtMeasDeviceMgr::SearchDevice(bool restart) {
  // Only success is remembered, so after a failed search the next call tries the devices again
  // even without restart.
  if (restart) gFound = false;
  if (gFound) return true;
  bool found = false;
  ZtErrorLogPause quiet;  // a device that is not connected is an expected answer
  if (!mDeviceName.isEmpty() && !IsReservedName(mDeviceName) && QueryDevice(mDeviceName)) found = true;
  ZtModuleMgr& modules = *ZtModuleMgr::Instance();
  for (int i = 0; !found && i < modules.GetObjCount(); ++i) {
    ZtString name;
    // The current device has had its try above, and a simulation must not win over a connected
    // instrument.
    if (!IsMeasDeviceEntry(modules, i, name) || name == mDeviceName || IsReservedName(name)) continue;
    if (ModesSupported(name) && QueryDevice(name)) {
      mDeviceName = name;
      found = true;
    }
  }
  // With "Virtual Device (gamma)" set and no instrument found, the name stays and the result is
  // false. With an instrument that does not open, the name becomes "Virtual Device" and the result
  // is true, provided that module is registered.
  if (!found && !OneOf(mDeviceName, kKeptSimulations) && modules.FindEntry("Virtual Device") >= 0) {
    mDeviceName = "Virtual Device";
    found = true;
  }
  UpdateCorrections();
  gFound = found;
  return found;
}

// --- Opening and closing -----------------------------------------------------------------

int ZtMeasDeviceMgr::FindEntry(ZtMeasDevice* device) const {
  for (int i = 0; i < mDevices.GetCount(); ++i) {
    if (device && mDevices[i].device == device) return i;
  }
  return -1;
}

// Compares the registered module name, which need not be the text the device itself answers to
// "Name".
int ZtMeasDeviceMgr::FindEntry(const ZtString& moduleName) const {
  for (int i = 0; i < mDevices.GetCount(); ++i) {
    if (mDevices[i].moduleName == moduleName) return i;
  }
  return -1;
}

// Builds from the inside out: the instrument, an adapter if it measures luminance only, then the
// correction layer. device is moved to the outer object at each wrapping, so one Delete() in the
// handlers frees the whole chain.
ZtCorrectedMeasDevice* ZtMeasDeviceMgr::CreateLayer(const ZtString& name, bool calibrate,
                                                    bool& internalCorrections) {
  ZtMeasDevice* device = nullptr;
  try {
    device = static_cast<ZtMeasDevice*>(ZtModuleMgr::Instance()->CreateObj(name));
    if (AnswersYes(device, "Lumimeter")) device = new ZtLumimeter2ColorimeterDevice(device);
    // The mode is set before Open(), in the same order as in QueryDevice, so a device that passed
    // the trial is opened the same way here.
    const ZtMeasDevice::Modes mode = EffectiveMode();
    if (mode != 0) device->SetMode(mode);
    if (ZtAppName().cmpIgnoreCase("Pellor") == 0 && name.find(ZtString("Spyder3Print SR")) >= 0)
      device->ReadWrite("EnableScanSupport", "1", nullptr, 0);
    // Empty text, the base's answer to this key, becomes -1, while an answer of "2" becomes 2.
    const ZtString condition = Ask(device, "GetMeasurementCondition", 10);
    mMeasurementCondition = condition.isEmpty() ? -1 : static_cast<int>(condition.atol());
    internalCorrections = AnswersYes(device, "SupportsDeviceCalibrations", 10);
    device->Open();
    auto* layer = new ZtCorrectedMeasDevice(nullptr, nullptr, ZtString());
    layer->SetDevice(device, true);
    device = layer;
    // Calibration needs the opened device and runs through the layer. When it fails,
    // CalibrateDevice has already tried to close the layer, and the handler below frees it.
    if (calibrate) CalibrateDevice(layer);
    return layer;
  } catch (const ZtError& e) {
    if (device) device->Delete();
    if (e.GetErr() == ZtErr::UnexpectedErr) ZT_THROW_MSG(ZtErr::UnexpectedErr, e.GetErrName());
    // A failed calibration says so; every other failure is a device that
    // cannot be had.
    if (e.GetErr() == ZtErr::CalibrationFailed) throw;
    ZT_THROW(ZtErr::MeasDeviceNotFound);
  } catch (...) {
    if (device) device->Delete();
    ZT_THROW(ZtErr::MeasDeviceNotFound);
  }
}

ZtMeasDevice* ZtMeasDeviceMgr::OpenDevice(bool calibrate) {
  ZtString name = mDeviceName;
  if (name.isEmpty()) GetDeviceInfo(0, name);

  const int open = FindEntry(name);
  if (open >= 0) {
    auto* layer = static_cast<ZtCorrectedMeasDevice*>(mDevices[open].device);
    // The count is raised last, so when Open() or the calibration throws, the caller has gained no
    // opening and owes no CloseDevice.
    layer->Open();
    // A device first opened without calibration gets it at the first request; after that the
    // entry's flag spares the user the prompts.
    if (calibrate && !mDevices[open].calibrated) {
      CalibrateDevice(layer);
      mDevices[open].calibrated = true;
    }
    mDevices[open].placeOnDisplayDue = true;
    ++mDevices[open].openCount;
    return layer;
  }

  bool internalCorrections = false;
  ZtCorrectedMeasDevice* layer = CreateLayer(name, calibrate, internalCorrections);
  DeviceInfo info;
  info.moduleName = name;
  info.device = layer;
  info.calibrated = calibrate;
  info.internalCorrections = internalCorrections;
  // The entry must be in the list before UpdateCorrections runs. For a device with internal
  // corrections that call opens the device by name again and has to find this entry; otherwise it
  // would create another layer, which would update the corrections in turn, without end.
  mDevices.Insert(mDevices.GetCount(), info);
  ZtDebugPrintfImpl(kDebugLevel, "ZtMeasDeviceMgr: %s",
                    ZtFormat("New measurement device created! %d. %s (%s)", mDevices.GetCount(), name.c_str(),
                             calibrate ? "calibrated" : "not calibrated")
                        .c_str());
  UpdateCorrections();
  // Comes after the update, because the update may set mCorrectionName from the device and
  // ChangeCorrection may look up its position in the fresh list.
  ChangeCorrection(layer);
  return layer;
}

ZtMeasDevice* ZtMeasDeviceMgr::GetDevice(const ZtString& name, bool calibrate, bool rethrow) {
  const ZtString previous = mDeviceName;
  // OpenDevice takes its name from this member, so the wanted name is put there for the call and
  // the previous one restored on success and on a ZtError. An empty name opens the first entry of
  // the device list.
  mDeviceName = name;
  try {
    ZtMeasDevice* device = OpenDevice(calibrate);
    mDeviceName = previous;
    return device;
  } catch (const ZtError& e) {
    mDeviceName = previous;
    ZtDebugPrintfImpl(kDebugLevel, "ZtMeasDeviceMgr: GetDevice failed (%s)", e.what());
    if (rethrow) throw;
    return nullptr;
  }
}

void ZtMeasDeviceMgr::CloseDevice(ZtMeasDevice* device) {
  if (!device) return;
  const int i = FindEntry(device);
  // With an openCount of 2 the first call lowers it to 1 and returns, and the second goes on to
  // close. A device without an entry is closed and freed at once.
  if (i >= 0 && --mDevices[i].openCount > 0) return;
  // The entry goes first, so that no entry points to a freed device.
  if (i >= 0) mDevices.Remove(i);
  device->Close();
  device->Delete();
}

void ZtMeasDeviceMgr::CalibrateDevice(ZtMeasDeviceLayer* layer) {
  if (!layer) return;
  const bool needsBlack = AnswersYes(layer, "NeedsBlackCalibration");
  try {
    if (needsBlack) {
      const ZtString name = Ask(layer, "Name");
      if (name == ZtString("datacolor 1005")) {
        ZtAppInfoBox(0, "Please place the device on the black reference.");
      } else if (name == ZtString("Display Color Analyzer CA-210")) {
        ZtAppInfoBox(0, "Please set the pointing ring to the \"0-CAL\" position.");
      } else if (name == ZtString("TORVIK")) {
        ZtAppInfoBox(0, "Please set the TORVIK into calibration position.");
      } else {
        ZtAppInfoBox(86, "Please place the device on an opaque surface.");
      }
      // The prompt has to come before this call, since the instrument must be in place when the
      // calibration starts.
      layer->BlackCalibration();
    }
    // The white calibration is left out when the device reports that it is calibrated. The base
    // answers "Calibrated" with empty text, so a device that does not know the key is calibrated
    // whenever it needs to be.
    if (AnswersYes(layer, "NeedsWhiteCalibration") && !AnswersYes(layer, "Calibrated")) {
      const ZtString name = Ask(layer, "Name");
      if (name == ZtString("ColorMunki")) {
        ZtAppInfoBox(0, "Please turn the device dialer into calibration position.");
      } else {
        ZtAppInfoBox(87, "Please place the device on the white reference.");
      }
      layer->WhiteCalibration();
    }
  } catch (...) {
    // A failure to close is only logged, so that the caller still gets CalibrationFailed, the
    // error that CreateLayer passes on unchanged.
    try {
      layer->Close();
    } catch (const ZtError& e) {
      ZtDebugPrintfImpl(0, "ZtMeasDeviceMgr: closing failed (%s)", e.what());
    }
    ZT_THROW(ZtErr::CalibrationFailed);
  }
}

// --- Open-device entries ---------------------------------------------------------------------

ZtString ZtMeasDeviceMgr::GetDeviceModuleName(ZtMeasDevice* device) {
  const int i = FindEntry(device);
  return i >= 0 ? mDevices[i].moduleName : ZtString();
}

ZtString ZtMeasDeviceMgr::GetDeviceRealName(ZtMeasDevice* device) const {
  return device ? Ask(device, "Name") : ZtString();
}

bool ZtMeasDeviceMgr::IsCalibrated(ZtMeasDevice* device) {
  const int i = FindEntry(device);
  return i >= 0 && mDevices[i].calibrated;
}

void ZtMeasDeviceMgr::SetPlaceOnDisplayMessage(ZtMeasDevice* device, bool due) {
  const int i = FindEntry(device);
  if (i >= 0) mDevices[i].placeOnDisplayDue = due;
}

bool ZtMeasDeviceMgr::ShowPlaceOnDisplayMessage(ZtMeasDevice* device) {
  const int i = FindEntry(device);
  return i >= 0 && mDevices[i].placeOnDisplayDue;
}

bool ZtMeasDeviceMgr::IsRealDevice(ZtMeasDevice* device) {
  return device && !IsReservedName(Ask(device, "Name"));
}

ZtString ZtMeasDeviceMgr::GetDeviceOnMonitorMessage(ZtMeasDevice* device, int measuringType) {
  // The singleton's current name, not the device passed in, decides whether there is a prompt at
  // all. The device just refines the text, and null gets the general one.
  const ZtString current = gInstance ? gInstance->mDeviceName : ZtString();
  if (IsReservedName(current) || current == ZtString("Eizo-Swing")) return ZtString();
  ZtString text = "Please place the device on the monitor.";
  if (!device) return text;
  const ZtString name = Ask(device, "Name");
  // A part of the name is enough here, whereas CalibrateDevice compares whole names. In the
  // branches below, a measuringType other than 1 or 2 keeps the general text.
  if (name.find(ZtString("Display Color Analyzer CA-210")) >= 0) {
    text = "Please set the pointing ring to the \"MEAS\" position and place the device on the monitor.";
  } else if (name.find(ZtString("TORVIK")) >= 0) {
    if (measuringType == 1) text = "Please turn the TORVIK into emissive measurement position.";
    if (measuringType == 2) text = "Please turn the TORVIK into ambient measurement position.";
  } else if (name.find(ZtString("ColorMunki")) >= 0) {
    if (measuringType == 1) text = "Please turn the colormunki into emissive measurement position.";
    if (measuringType == 2) text = "Please turn the colormunki into ambient measurement position.";
  } else if (name.find(ZtString("eye-one display 3")) >= 0 && measuringType == 2) {
    text = "Please turn the diffuser on for ambient measuring.";
  }
  return text;
}

void ZtMeasDeviceMgr::SetMeasurementCondition(int condition, const ZtString& deviceName) {
  ZtMeasDevice* device = GetDevice(deviceName, false, false);
  if (!device || !AnswersYes(device, "SupportsMeasurementConditions", 10)) return;
  device->ReadWrite("SetMeasurementCondition", ZtFormat("%d", condition).c_str(), nullptr, 0);
  // The condition is read back instead of copied from the argument, so the member holds what the
  // device reports.
  mMeasurementCondition = static_cast<int>(Ask(device, "GetMeasurementCondition", 10).atol());
}

// --- Corrections -----------------------------------------------------------------------------

ZtString ZtMeasDeviceMgr::GetCorrectionName(int index) {
  return index >= 0 && index < mCorrections.GetCount() ? mCorrections[index] : ZtString();
}

// A "Display" of "Left" with the serial "77" gives "Left/77". ChangeCorrection finds a stored
// correction by comparing this same text, so a change of the format also affects names already
// saved in the preferences.
ZtString ZtMeasDeviceMgr::MakeCorrectionName(int index) {
  ZtMeasureCorrection& corrections = *ZtMeasureCorrection::Instance();
  ZtString name = corrections.GetValue(index, "Display", ZtString());
  const ZtString serial = corrections.GetValue(index, "DeviceSerial", ZtString());
  if (!serial.isEmpty()) name += ZtString("/") + serial;
  return name;
}

void ZtMeasDeviceMgr::UpdateCorrections() {
  // These devices are asked for their own list; for the others the stored corrections are filtered
  // by device name.
  if (HasInternalCorrection(mDeviceName)) return UpdateCorrections(mDeviceName);
  mCorrections.Clear();
  mCorrections.AddBack(kNoCorrection);
  ZtMeasureCorrection& corrections = *ZtMeasureCorrection::Instance();
  const bool eyeOne = mDeviceName == ZtString("eye-one");
  for (int i = 0; i < corrections.GetCount(); ++i) {
    const ZtString device = corrections.GetValue(i, "Device", ZtString());
    // This one module name is offered the corrections of its whole family. ChangeCorrection later
    // compares with the name the device itself answers, so an offered entry can still end as
    // "correction not used".
    if (device == mDeviceName || (eyeOne && IsEyeOneFamily(device)))
      mCorrections.AddBack(MakeCorrectionName(i));
  }
}

void ZtMeasDeviceMgr::UpdateCorrections(const ZtString& deviceName) {
  // The first opening fills the list itself (OpenDevice updates the
  // corrections); the list is made afresh after it, so it holds each name once.
  ZtMeasDevice* device = GetDevice(deviceName, false, false);
  mCorrections.Clear();
  mCorrections.AddBack(kNoCorrection);
  if (!device) return;
  ZtArray<ZtString> names;
  Ask(device, "GetDeviceCalibrationNames", 4096, "").Split(names, '\t');
  for (int i = 0; i < names.GetCount(); ++i) {
    if (!names[i].isEmpty()) mCorrections.AddBack(names[i]);
  }
  // An answer of "A", tab, "B" first gives three entries with kNoCorrection in front. Dropping
  // that one puts A at 0 and B at 1, the positions that PlaceInternalCorrection and
  // ChangeCorrection exchange with the indexed devices. If the device names none, kNoCorrection
  // stays as the sole entry.
  if (mCorrections.GetCount() > 1) mCorrections.RmvFront();
  PlaceInternalCorrection(device, deviceName);
}

// Makes mCorrectionName follow the correction that is active in the device, so the selection held
// before is replaced. An answer that fits neither form throws.
void ZtMeasDeviceMgr::PlaceInternalCorrection(ZtMeasDevice* device, const ZtString& deviceName) {
  const ZtString current = Ask(device, "GetDeviceCalibration", 4096, "");
  if (deviceName == ZtString("eye-one display 3") && mCorrections.Find(current) >= 0) {
    mCorrectionName = current;
    return;
  }
  long index = 0;
  if (UsesIndexedCorrections(deviceName) && ReadIndex(current, index)) {
    // With three entries, "2" selects the last one, while "3" and "-1" fall back to entry 0. The
    // list holds at least one entry here, so entry 0 exists.
    if (index < 0 || index >= mCorrections.GetCount()) index = 0;
    mCorrectionName = mCorrections[static_cast<int>(index)];
    return;
  }
  ZT_THROW_MSG(ZtErr::IOErr, "Could not find calibration from device");
}

void ZtMeasDeviceMgr::SetCorrection(const ZtString& name) {
  if (HasInternalCorrection(mDeviceName) && name != ZtString(kNoCorrection)) {
    long position = mCorrections.Find(name);
    // A text that is not in the list may still be a position: "1" selects the second entry.
    // ReadIndex overwrites position even when it fails, so it is set back to -1; without that,
    // "abc" would select entry 0. A name that fits neither way leaves the selection unchanged.
    if (position < 0 && !ReadIndex(name, position)) position = -1;
    if (position >= 0 && position < mCorrections.GetCount())
      mCorrectionName = mCorrections[static_cast<int>(position)];
  } else {
    mCorrectionName = name;
  }
  for (int i = 0; i < mDevices.GetCount(); ++i) {
    if (mDevices[i].moduleName == mDeviceName)
      ChangeCorrection(static_cast<ZtCorrectedMeasDevice*>(mDevices[i].device));
  }
  const ZtString line(ZtFormat("ZtMeasDeviceMgr: Using device '%s' with correction '%s'\n",
                               mDeviceName.c_str(), mCorrectionName.c_str())
                          .c_str());
  ZtAppAddLog(line);
  ZtDebugWriteImpl(kDebugLevel, line);
}

void ZtMeasDeviceMgr::ChangeCorrection(ZtCorrectedMeasDevice* layer) {
  ZtDebugPrintfImpl(kDebugLevel, "%s", "ZtMeasDeviceMgr::ChangeCorrection");
  if (!layer) ZT_THROW(ZtErr::ArgErr);
  // No correction means no trafo and an empty state, and nothing is sent to the device.
  if (mCorrectionName == ZtString(kNoCorrection)) {
    layer->SetTrafo(nullptr, false);
    mState = ZtString();
    return;
  }
  const ZtString deviceName = Ask(layer, "Name");
  ZtDebugPrintfImpl(kDebugLevel, "- Set %s correction '%s' for device '%s'\n",
                    HasInternalCorrection(deviceName) ? "internal" : "software", mCorrectionName.c_str(),
                    deviceName.c_str());
  ZtString status;
  if (deviceName == ZtString("eye-one display 3")) {
    layer->ReadWrite("SetDeviceCalibration", mCorrectionName.c_str(), nullptr, 0);
    status = "ok";
  } else if (UsesIndexedCorrections(mDeviceName)) {
    const int position = mCorrections.Find(mCorrectionName);
    // Sends the position in mCorrections, not the name, so the list must still be the one made for
    // this device.
    if (position >= 0) layer->ReadWrite("SetDeviceCalibration", ZtFormat("%d", position).c_str(), nullptr, 0);
    status = position >= 0 ? "ok" : "correction not used";
  } else {
    ZtMeasureCorrection& corrections = *ZtMeasureCorrection::Instance();
    // The old trafo is removed first, so that without a match below the layer is left with none
    // instead of keeping the previous correction.
    layer->SetTrafo(nullptr, false);
    for (int i = 0; i < corrections.GetCount(); ++i) {
      if (corrections.GetValue(i, "Device", ZtString()) != deviceName ||
          MakeCorrectionName(i) != mCorrectionName)
        continue;
      ZtDebugPrintfImpl(kDebugLevel, "- Calculate trafo for: %s (%d)\n", mCorrectionName.c_str(), i);
      layer->SetTrafo(corrections.CalcTrafo(i), true);
      break;
    }
    // Asks the layer instead of noting a match, so a calculation that gave no trafo is also
    // reported as not used.
    status = layer->GetTrafo() ? "ok" : "correction not used";
  }
  // Gives texts such as "ok, software" or "correction not used, internal", which GetState hands
  // out.
  mState = status + (HasInternalCorrection(mDeviceName) ? ", internal" : ", software");
  ZtDebugPrintfImpl(kDebugLevel, "- Status: %s\n", mState.c_str());
}
