#ifndef MCLIB_MCGUIDESETTINGS_H
#define MCLIB_MCGUIDESETTINGS_H

#include "MCLib/MCGuidePanel.h"
#include "MCLib/MCTargets.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtProfileList.h"
#include "ZtMath/ZtVector.h"
#include "ZtTools/ZtPreset.h"

class ZtICCProfile;

// The targets page of every guide: what the display is calibrated to (white,
// tone curve, brightness or luminance, black, chromatic adaptation, emulated
// gamut, reference profile, display options, speed, free parameters and
// presets). The targets themselves are the guide's record (MCTargets, with
// its rules for typed values); the page hands it what the user typed or
// chose, stores it in the display's settings, shows it in the GUI panel and
// pushes it into the guide's calibration settings after every change; the
// calibrators read the targets from there only. Targets can come from a
// reference profile and from presets ("MonitorCalibrationPresets").
class MCGuideSettings : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideSettings, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCSettingsPanel;

  MCGuideSettings(MCGuide& guide, long id);
  ~MCGuideSettings() override;

  // 10109 (a typed target): taken exactly as typed, or refused with 10110
  // naming the range; either way the field's target in effect goes back to
  // the GUI.
  void TypeTarget(long field, const ZtString& text);

  void DoMessage(const ZtMessage& message) override;
  // Pushes the targets into the guide's calibration settings.
  void DoCalibration() override;
  void Activate() override;
  void LoadSettings(ZtDataBase& db) override;
  void SaveSettings(ZtDataBase& db) override;

  // The whole state to the GUI panel, with the reference list when asked.
  virtual void UpdateUI(bool withProfileList);
  // Replaces the targets by those the reference profile holds (our own
  // profiles' information record; another profile's media white, tone
  // curve and measured luminance and black); the others stay. takeMeasured
  // 1 also takes luminance and black from its measured tags. A reference
  // that cannot be found changes nothing; a read error passes with the
  // targets unchanged.
  virtual void SettingsFromProfile(int takeMeasured);
  // The targets the last reference profile held; a page that read none
  // counts as holding every one.
  struct ProfileTargets {
    bool read = false;
    bool white = false;
    bool toneCurve = false;
    bool luminance = false;
    bool black = false;
  };
  const ProfileTargets& GetProfileTargets() const { return mProfileTargets; }
  // The targets of another page (white, tone curve, luminance or
  // brightness, black, adaptation, emulated gamut), so that a profile's
  // targets can be shown over the user's.
  void TakeTargetsOf(const MCGuideSettings& other);
  // 10111 with 1 when adaptation or black luminance make the targets special.
  virtual void UpdateSpecialOptionsMssg();

  // Display options: v >= 0 sets (DoColorComp: v != 0), a query answers the
  // GUI. Unsupported displays answer "not supported".
  void DoOSDLock(int value);
  void DoColorComp(int value);

  // Presets: index 0 is "Custom", k the preset at position k - 1.
  void LoadPresets();
  void UpdatePresets();
  void DoPreset(int index);
  // "ZtArgErr" for an empty name.
  void SavePreset(const ZtString& name);
  // A read-only preset: "ZtFileAccessErr", the preset kept.
  void DeletePreset(int index);

  // --- The targets --------------------------------------------------------------------------
  const MCTargets& GetTargets() const { return *mTargets; }
  int GetWhiteMode() const { return mTargets->whiteMode; }
  ZtVector GetWhiteDef() const { return mTargets->whiteDef; }
  int GetToneCurve() const { return mTargets->toneCurve; }
  double GetBrightness() const { return mTargets->brightness; }
  double GetLuminance() const { return mTargets->luminance; }
  double GetBlackLuminance() const { return mTargets->blackLuminance; }
  bool GetRelativeBrightness() const { return mTargets->relative; }
  int GetChromaticAdaptation() const { return mTargets->adaptation; }
  ZtString GetRefProfileName() const { return mRefProfileName; }
  bool GetRefProfileEnabled() const { return mRefProfileEnabled; }
  bool GetLuminanceStabilizer() const { return mStabilizer; }
  bool GetCalibrationReminder() const { return mReminder; }
  int GetOSDLock() const { return mOSDLock; }
  int GetPresetIndex() const { return mPresetIndex; }
  int GetEmulationGamutMode() const { return mTargets->emulationMode; }
  ZtString GetEmulationGamut() const { return mTargets->emulationGamut; }
  const ZtDataBase& GetParams() const { return mParams; }
  ZtProfileList& GetProfileList() { return mProfileList; }
  ZtPresetCategory& GetPresets() { return mPresets; }

 protected:
  // A page with targets of its own instead of the guide's record: it shows
  // targets without changing the guide's.
  MCGuideSettings(MCGuide& guide, long id, bool ownTargets);
  MCTargets& Targets() { return *mTargets; }
  // Whether the page's targets are the guide's.
  bool HoldsGuideTargets() const { return mTargets != &mOwnTargets; }

 private:
  // The field's target in effect to the GUI.
  void ShowTarget(long field);
  // The white to the GUI (MCSettingsKelvin), with its form.
  void ShowWhite();
  void ShowLuminance();
  void ShowBlackLuminance();
  void SetReferenceProfile(long action, const ZtString& name);
  void SetParam(const ZtString& text);
  void HandlePreset(long data, const ZtString& text);
  void SetCalibrationAlert(bool on);
  // The OSD lock through each controller family; true when the display
  // has the lock.
  bool NECOSDLock(int value);
  bool RKBOSDLock(int value);
  bool DDCOSDLock(int value);
  void SendHardwareOptions(int mode);
  void TakeProfileInfo(const ZtDataBase& info);
  void TakeProfileCurveAndWhite(ZtICCProfile& profile);
  void TakeEmulationGamut(ZtICCProfile& profile);
  void TakeMeasuredLuminance(ZtICCProfile& profile, bool fromTags);
  void Changed(bool special, bool push);
  // The targets into the display's stored settings at once (a crash keeps
  // what was accepted).
  void StoreTargets();

  MCTargets mOwnTargets;
  MCTargets* mTargets;
  ZtString mRefProfileName;
  bool mRefProfileEnabled = false;
  bool mStabilizer = false;
  bool mReminder = false;
  int mOSDLock = 0;
  int mPresetIndex = 0;
  ZtDataBase mParams;
  ZtProfileList mProfileList;
  ZtPresetCategory mPresets;
  ProfileTargets mProfileTargets;
};

// The targets page as the profile selection pages use it: instead of going
// to the GUI, each message becomes 10444 with the message's command as data
// and its data and text as "%d %s", so that the selection page can show a
// profile's targets without touching the targets page. A target the
// profile does not hold is sent as "-". Its targets are its own: showing a
// profile changes neither the guide's targets nor what a calibration aims
// at.
class MCGuideSettingsFilterUICalls : public MCGuideSettings {
  ZT_DECLARE_CAST(MCGuideSettingsFilterUICalls, MCGuideSettings)

 public:
  MCGuideSettingsFilterUICalls(MCGuide& guide, long id) : MCGuideSettings(guide, id, true) {}
  long CallUI(const ZtMessage& message) override;
};

#endif
