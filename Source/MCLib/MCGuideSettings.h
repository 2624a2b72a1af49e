#ifndef MCLIB_MCGUIDESETTINGS_H
#define MCLIB_MCGUIDESETTINGS_H

#include "MCLib/MCGuidePanel.h"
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
// presets). It keeps the page's copy of the targets, stores them in the
// display's settings, shows them in the GUI panel and pushes them into the
// guide's calibration settings after every change; the calibrators read the
// targets from there only. Targets can come from a reference profile and
// from presets ("MonitorCalibrationPresets").
class MCGuideSettings : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideSettings, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCSettingsPanel;

  MCGuideSettings(MCGuide& guide, long id);
  ~MCGuideSettings() override;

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
  int GetWhiteMode() const { return mWhiteMode; }
  ZtVector GetWhiteDef() const { return mWhiteDef; }
  int GetToneCurve() const { return mToneCurve; }
  double GetBrightness() const { return mBrightness; }
  double GetLuminance() const { return mLuminance; }
  double GetBlackLuminance() const { return mBlackLuminance; }
  bool GetRelativeBrightness() const { return mRelative; }
  int GetChromaticAdaptation() const { return mAdaptation; }
  ZtString GetRefProfileName() const { return mRefProfileName; }
  bool GetRefProfileEnabled() const { return mRefProfileEnabled; }
  bool GetLuminanceStabilizer() const { return mStabilizer; }
  bool GetCalibrationReminder() const { return mReminder; }
  int GetOSDLock() const { return mOSDLock; }
  int GetPresetIndex() const { return mPresetIndex; }
  int GetEmulationGamutMode() const { return mEmulationMode; }
  ZtString GetEmulationGamut() const { return mEmulationGamut; }
  const ZtDataBase& GetParams() const { return mParams; }
  ZtProfileList& GetProfileList() { return mProfileList; }
  ZtPresetCategory& GetPresets() { return mPresets; }

 protected:
  // The white the targets name, on the scale of its definition; D50 for a
  // definition that names no white (ZtTargetLimits::WhiteOf).
  ZtVector TargetWhite() const;

 private:
  void SetToneCurve(long value);
  void SetWhite(long mode, const ZtString& text);
  void SetBlackLuminance(const ZtString& text);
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
  // Targets that did not come from a message (stored settings, presets, a
  // reference profile): colour temperature, luminance and black clamped
  // into their ranges, a white definition that names no white replaced by
  // the white before.
  void KeepTargetsInRange(int previousMode, const ZtVector& previousDef);

  int mWhiteMode = 5000;
  ZtVector mWhiteDef;
  int mToneCurve = 1800;
  double mBrightness = 1.0;
  double mLuminance = 120.0;
  double mBlackLuminance = 0.0;
  bool mRelative = false;
  int mAdaptation = 2;
  ZtString mRefProfileName;
  bool mRefProfileEnabled = false;
  bool mStabilizer = false;
  bool mReminder = false;
  int mOSDLock = 0;
  int mPresetIndex = 0;
  int mEmulationMode = 0;
  ZtString mEmulationGamut;
  ZtDataBase mParams;
  ZtProfileList mProfileList;
  ZtPresetCategory mPresets;
  ProfileTargets mProfileTargets;
};

// The targets page as the profile selection pages use it: instead of going
// to the GUI, each message becomes 10444 with the message's command as data
// and its data and text as "%d %s", so that the selection page can show a
// profile's targets without touching the targets page. A target the
// profile does not hold is sent as "-".
class MCGuideSettingsFilterUICalls : public MCGuideSettings {
  ZT_DECLARE_CAST(MCGuideSettingsFilterUICalls, MCGuideSettings)

 public:
  MCGuideSettingsFilterUICalls(MCGuide& guide, long id) : MCGuideSettings(guide, id) {}
  long CallUI(const ZtMessage& message) override;
};

#endif
