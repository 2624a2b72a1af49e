/*
 * Sets up the guide's display model from chosen phosphor primaries instead of measurements. A
 * selection, an import, a new white temperature or loaded settings change the members, and
 * SetPhosphors turns these into colorants for the guide. The message cases and Activate then let
 * the guide load its calibration, while LoadSettings stops before that. ReBuildMonitorMenu and
 * SetPhosphors share one numbering of the menu entries and must change together.
 */
#include "MCLib/MCGuidePhosphors.h"

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtColor/ZtSpectralTables.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr const char* kSetsFile = "DefaultPhosphors.txt";

// The sets file of the working folder, else the one the program ships.
ZtFileSpec SetsFile() {
  const ZtFileSpec working{ZtString(kSetsFile)};
  if (ZtSystem::FileExists(working)) return working;
  return ZtFileSpec(ZtString(kSetsFile), kZtFolderResources);
}

}  // namespace

MCGuidePhosphors::MCGuidePhosphors(MCGuide& guide, long id)
    : MCGuidePanel(guide, id, kOpenCommand, 0), mCustom(kDefaultCustom) {
  const ZtFileSpec file = SetsFile();
  // Without the file (or with a damaged one) the menu offers "Generic CRT"
  // and custom primaries only; that is no error.
  if (!ZtSystem::FileExists(file)) return;
  try {
    mSets.Read(file);
  } catch (const ZtError&) {
  }
}

void MCGuidePhosphors::DoMessage(const ZtMessage& message) {
  MCGuidePanel::DoMessage(message);
  switch (message.GetCmd()) {
    case MCSetPhosphors: {
      // SetPhosphors works from the members, so they must be set before it can find the custom
      // text unreadable. The old values are kept to undo that.
      const int old = mSelection;
      const ZtString oldCustom = mCustom;
      mSelection = static_cast<int>(message.GetData());
      // The other entries leave the custom text alone, so it is still there when the user returns
      // to it.
      if (mSelection == kCustom) mCustom = message.GetStr();
      try {
        SetPhosphors();
      } catch (const ZtError&) {
        // Primaries that cannot be read change nothing.
        mSelection = old;
        mCustom = oldCustom;
        throw;
      }
      DoCalibration();
      return;
    }
    case MCImportPhosphors:
      // A profile that cannot be read throws here, before anything is applied. SetPhosphors uses
      // the imported text only if custom is the selected entry.
      ImportPhosphors(message.GetStr());
      SetPhosphors();
      UpdateUI();
      DoCalibration();
      return;
    case MCSettingsKelvinPreset:
      mWhiteTemperature = static_cast<double>(message.GetData());
      SetPhosphors();
      DoCalibration();
      return;
    default:
      return;
  }
}

void MCGuidePhosphors::Activate() {
  MCGuidePanel::Activate();
  // The menu must be built before UpdateUI selects an entry in it.
  ReBuildMonitorMenu();
  UpdateUI();
  DoCalibration();
}

void MCGuidePhosphors::ReBuildMonitorMenu() {
  mFixedEntries = 2;
  SendToGUI(MCSetPhosphors, kGenericCRT, "Generic CRT");
  if (mSets.Count() > 0) SendToGUI(MCSetPhosphors, 2, ZtString());
  for (int i = 0; i < mSets.Count(); ++i) {
    ZtString name;
    ZtVector red;
    ZtVector green;
    ZtVector blue;
    mSets.Get(i, name, red, green, blue);
    // Set 0 becomes entry 3, after "Generic CRT" (1) and the separator (2).
    SendToGUI(MCSetPhosphors, i + mFixedEntries + 1, name);
  }
  // This is also the highest entry number: four sets give 6. Custom, entry 0, is not counted.
  SendToGUI(MCPhosphorCount, mFixedEntries + mSets.Count(), ZtString());
}

void MCGuidePhosphors::GetCustomPhosphors(ZtVector& red, ZtVector& green, ZtVector& blue) {
  ZtPhoshors::ParsePrimaries(mCustom, red, green, blue);
}

void MCGuidePhosphors::SetPhosphors() {
  ZtVector red = RedRGB();
  ZtVector green = GreenRGB();
  ZtVector blue = BlueRGB();
  if (mSelection == kCustom) {
    GetCustomPhosphors(red, green, blue);
  } else if (mSelection > mFixedEntries) {
    ZtString name;
    // Undoes the menu numbering: entry 5 is set 5 - 2 - 1 = 2, the third one.
    mSets.Get(mSelection - mFixedEntries - 1, name, red, green, blue);
  } else {
    // The separator (and anything below the sets) is "Generic CRT".
    mSelection = kGenericCRT;
  }
  ZtColorants& colorants = mGuide.GetColorants();
  colorants.SetPhosphors(red, green, blue);
  colorants.NormalizePhosphors(ZtSpectralConversion::KelvinWhite(mWhiteTemperature));
  // Reads the normalised primaries back into the same variables, so the model gets these and not
  // the raw ones.
  colorants.GetColorants(red, green, blue);
  ZtMonitorTrafo& model = mGuide.GetMonitorTrafo();
  model.SetColorants(red, green, blue);
  // Nothing is measured on this page, so the model gets a black of zero.
  model.SetBlack(ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0));
}

void MCGuidePhosphors::ImportPhosphors(const ZtString& path) {
  ZtICCProfile profile;
  profile.ReadFile(ZtFileSpec(path), ZtICCProfileBasic::kReadAll);
  ZtVector red;
  ZtVector green;
  ZtVector blue;
  profile.GetColorants(red, green, blue);
  mCustom = ZtPhoshors::PrimariesText(red, green, blue);
}

void MCGuidePhosphors::UpdateUI() {
  SendToGUI(MCSetPhosphors, kCustom, mCustom);
  SendToGUI(MCSelectPhosphors, mSelection, ZtString());
  // The cast drops decimals: 6503.7 is shown as 6503, while the member keeps its value.
  SendToGUI(MCSettingsKelvinPreset, static_cast<long>(mWhiteTemperature), ZtString());
}

void MCGuidePhosphors::LoadSettings(ZtDataBase& db) {
  mSelection = db.GetInt("MonitorType", mSelection, true);
  mWhiteTemperature = db.GetDouble("KelvinPreset", mWhiteTemperature, true);
  // The key must be spelled exactly as in SaveSettings, or text saved earlier is no longer found.
  mCustom = db.GetString("CustomPhoshpors", mCustom, true);
  SetPhosphors();
}

void MCGuidePhosphors::SaveSettings(ZtDataBase& db) {
  db.SetInt("MonitorType", mSelection);
  db.SetDouble("KelvinPreset", mWhiteTemperature);
  db.SetString("CustomPhoshpors", mCustom);
}
