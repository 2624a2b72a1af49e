#ifndef MCLIB_MCGUIDESAVEPROFILE_H
#define MCLIB_MCGUIDESAVEPROFILE_H

#include <utility>
#include <vector>

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtString.h"

class ZtDataBase;
class ZtDate;
class ZtFileSpec;
class ZtICCProfileMntr;
class ZtMonitorCalibrationSettings;
class ZtSornDevice;
class ZtVector;

// The default profile name of the targets on a date: date, white, tone,
// brightness and profile type ("03.05.12-6500K-sRGB-80%.icc"); guide type
// 10017 takes the ISO date without colons and puts the display's name (from
// its EDID, blanks made underscores) in front.
ZtString MCDefaultProfileName(const ZtMonitorCalibrationSettings& settings, int guideType, int profileType,
                              const ZtDate& date, const ZtString& monitorName);

// The name typed for a profile in a profile folder, blanks around it
// dropped, when it makes a file of its own there that the user sees and a
// text the desktop's colour manager takes: UTF-8 text, not empty, no folder
// and no character a file name cannot hold, none that breaks its line or
// reorders its text (C0 and C1 controls, U+2028, U+2029, the bidirectional
// controls U+202A to U+202E and U+2066 to U+2069), not hidden (a name
// beginning with a dot) and not longer than a file name may be with its
// extension.
// Anything else is refused ("ZtMessage") with what is wrong with it.
ZtString MCProfileFileName(const ZtString& typed);

// The profile page at the end of a calibration: builds the display's ICC
// profile from the calibration page's model and curves, writes it into a
// profile folder in the chosen ICC version and makes it the display's
// profile. Messages (page id 10200): 20 the application's version, 10202
// the profile name (data: language code), 10203 save (data: location 0 the
// profiles folder, 1 the all-users one, 2 the user's, 3 the name as a full
// path), 10204 profile type, 10205 chromatic adaptation, 10207 copyright,
// 10208 an extra text tag, 10209 creator, 10210 ICC version choice.
class MCGuideSaveProfile : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideSaveProfile, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCSaveProfilePanel;
  static constexpr const char* kDefaultCopyright = "Copyright Zeltra. All rights reserved.";
  // The profile type is 1 in guide type 10007, 0 elsewhere.
  MCGuideSaveProfile(MCGuide& guide, long id, int profileType = 0);
  ~MCGuideSaveProfile() override;

  void DoMessage(const ZtMessage& message) override;
  void Activate() override;
  void LoadSettings(ZtDataBase& db) override;
  void SaveSettings(ZtDataBase& db) override;

  // The keys of the 'Info' tag (targets, mode, device, hardware calibration).
  virtual void SetProfileInfo(ZtDataBase& db, ZtICCProfileMntr& profile);
  virtual void SetHWCalibrationInfo(ZtDataBase& db, ZtICCProfileMntr& profile);
  // Date, white, tone, brightness and type of the targets; in guide type
  // 10017 the display's name in front and the ISO date.
  virtual ZtString GetDefaultProfileName();
  virtual void DoSaveProfile(const ZtFileSpec& file);
  // Without a new calibration: the display's current profile with the
  // current video-card table.
  virtual void DoUpdateProfile(const ZtFileSpec& file);
  // Header manufacturer and model and the 'mmod' tag from the EDID.
  virtual void SaveEDIDInfo(ZtICCProfileMntr& profile);
  virtual void MakeProfile(ZtICCProfileMntr& profile);

  // The file to write: "ZtArgErr" for a location outside 0 to 3,
  // "ZtFileAccessErr" when it cannot be written. In locations 0 to 2 the
  // profile name is a plain file name there, whatever separators it holds.
  ZtFileSpec GetProfileSpec(long location) const;

  // The targets the profile records and is named after: the calibration's;
  // after profiling only (the card left as it was), what was measured
  // instead of targets that were not used: the white's correlated colour
  // temperature and luminance, the gamma of the 50 % gray and the display's
  // own black.
  ZtMonitorCalibrationSettings RecordedTargets();

  ZtString GetProfileName() const { return mProfileName; }
  int GetProfileType() const { return mProfileType; }
  int GetChromaticAdaptation() const { return mChromaticAdaptation; }
  int GetProfileFormat() const { return mProfileFormat; }
  ZtString GetCopyright() const { return mCopyright; }

 protected:
  // The white the record names: the target white, except for the display's
  // native white (white mode 0), which has no value of its own among the
  // targets: then the white the calibrated display shows, as measured.
  ZtVector RecordedWhiteXYZ(const ZtMonitorCalibrationSettings& targets);
  // The information record's "Whitepoint": "<kelvin> K", else the white's
  // X Y Z.
  ZtString WhitepointText(const ZtMonitorCalibrationSettings& targets);
  // The white of the calibrated display as its model holds it (XYZ in
  // cd/m2); empty without a valid calibration or a lit white.
  ZtVector CalibratedWhite();
  // The light box beside the display set to match the profile's white
  // (guide type 10017); every failure of the box is ignored. Whether a
  // light box took the level.
  bool SetLightBox(double brightness);
  ZtString MeasureInfo();
  // Whether Save writes the active profile updated with the finetuning in
  // force (no calibration of this run, or a profile activated since), not
  // a new profile of a calibration.
  bool UpdatesActiveProfile();
  // Whether the file may be written: guide type 10017 asks before it
  // replaces a file that exists, whatever the new profile holds (No the
  // default answer); a file that does not exist yet may.
  bool MayReplace(const ZtFileSpec& file);
  // Whether the active profile is this program's and the save under its
  // name writes that very file: only then is it proposed under its own name.
  bool SavesOverItself(const ZtFileSpec& active);
  // The active profile's name with the date of the save ("sRGB-<date>.icc"),
  // for a copy of a profile the system or another program owns.
  ZtString NameOfItsOwn(const ZtFileSpec& active);
  // Every profile saved is this program's: creator, the date of the save,
  // copyright, description (the profile name) and, for the ICC version 4
  // formats, the header's version.
  void SetOwnHeader(ZtICCProfileMntr& profile);
  // Makes the written profile the display's and loads its video-card table.
  void InstallProfile(const ZtFileSpec& file, ZtICCProfileMntr& profile);
  // The active profile updated with the finetuning in force: its
  // information record holds it (every other key kept, scrambled as it
  // was) and its tone curves follow the changed table.
  void UpdateProfileFinetuning(ZtICCProfileMntr& profile);
  // What a save says on the information line, as one text a screen reader
  // reads whole: that the profile was saved, the file written and, when
  // inForce, what keeps the profile from staying in force beyond this
  // session (colord, the login loader).
  void SaySaved(const ZtFileSpec& file, bool inForce);

  ZtString mProfileName = "Untitled.icc";
  unsigned long mLanguage = 0;
  ZtString mCopyright = kDefaultCopyright;
  int mProfileType;
  int mChromaticAdaptation = 2;
  unsigned long mCreator;
  int mProfileFormat = 0;
  ZtString mVersionText;
  long mVersionNumber = 0;
  std::vector<std::pair<unsigned long, ZtString>> mTextTags;
};

// The profile page of the remote calibration (guide type 10022): the
// information also records the controller board's settings.
class MCGuideSaveRemoteProfile : public MCGuideSaveProfile {
  ZT_DECLARE_CAST(MCGuideSaveRemoteProfile, MCGuideSaveProfile)

 public:
  MCGuideSaveRemoteProfile(MCGuide& guide, long id, int profileType = 0);

  // The base keys; with the guide's controller board also its brightness
  // and the profile's video-card curves scaled by the board's gains (the
  // profile then carries a linear video-card table). Errors of the board
  // leave the base keys.
  void SetProfileInfo(ZtDataBase& db, ZtICCProfileMntr& profile) override;

 private:
  void SetBoardInfo(ZtDataBase& db, ZtICCProfileMntr& profile, ZtSornDevice& board);
};

#endif
