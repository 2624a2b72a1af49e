#ifndef MCLIB_MCGUIDESELECTPROFILE_H
#define MCLIB_MCGUIDESELECTPROFILE_H

#include <set>
#include <string>

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtICC/ZtProfileList.h"

class ZtDate;
class ZtError;
class ZtFileSpec;
class ZtICCProfileCopy;
class ZtMessage;
class ZtProgress;

// The profile selection page: lists the display profiles that suit the
// guide's display (the current one first, then the registry's, read again
// on each visit), shows a chosen profile's targets and age, and activates a
// profile: its calibration into the display through the calibration page
// and its targets into the guide's targets page.
class MCGuideSelectProfile : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideSelectProfile, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCSelectProfilePanel;
  // A measured display's profile this many days old or older is marked old
  // (10445 data 0); colour-space profiles never are.
  static constexpr long kRecentDays = 30;
  // Why a chosen profile cannot be used (10447's data).
  static constexpr long kProfileDamaged = 0;
  static constexpr long kProfileRemoved = 1;

  MCGuideSelectProfile(MCGuide& guide, long id);
  ~MCGuideSelectProfile() override;

  void DoMessage(const ZtMessage& message) override;
  // Rebuilds the list from the profile folders as they are now, shows the
  // page and refreshes it.
  void Activate() override;

  // Appends the file unless an entry has its file name.
  virtual void AddProfile2List(const ZtFileSpec& file);
  // Activates the profile of the entry (index < 0: name is a full path).
  // The profile is read whole first: a damaged one raises its read error
  // and nothing changes; a removed one raises "ZtFileNotOpen" saying that
  // its file was removed. What would be lost of what is in force is asked
  // first. The card then holds the activated profile's calibration, a
  // linear table for a profile without one, the targets are those the
  // profile holds, and the information line says what changed.
  virtual void SelectProfile(long index, const ZtString& name);
  // Shows the profile's targets (10444 lines) and its date and age (10445);
  // the targets become the guide's. A damaged profile (also a file that is
  // no profile) sends only 10447 with what is wrong (data
  // kProfileDamaged), a profile whose file was removed only 10447 saying so
  // (data kProfileRemoved): neither shows the guide's own targets as the
  // profile's.
  virtual void DoProfileSelection(long index, const ZtString& name);
  // The list to the GUI, each entry's name followed by its path (10448); a
  // damaged first entry is reported (once) and the list still shown.
  virtual void UpdateUI();
  // The display's current profile leads the list only when it reads whole;
  // a damaged one is reported once and left out. Without a creator or
  // display filter, files that do not read as profiles come last.
  virtual void UpdateProfileList();

  const ZtProfileList& GetProfileList() const { return mProfileList; }
  int GetDisplayFilter() const { return mDisplayFilter; }

  // Calendar days from created to today (months of their own length).
  static long AgeInDays(const ZtDate& created, const ZtDate& today);

 protected:
  // The entry's file, or name as a full path for index < 0.
  ZtFileSpec FileOf(long index, const ZtString& name) const;
  // The list's entry as shown: the file's name, with its folder where
  // another file of the list has the same name.
  ZtString ListedName(int index) const;
  // An alert that names the damaged profile and its error, once per file
  // while the page lives.
  void ReportDamaged(const ZtFileSpec& file, const ZtError& error);

  ZtProfileList mProfileList;
  int mDisplayFilter = 0;

 private:
  // The light box at the level the activated profile holds (guide type
  // 10017); nothing for a profile without one.
  void SetLightBoxFromProfile(const ZtICCProfileCopy& profile);
  // Whether activating the profile may replace what is in force: true when
  // nothing would be lost that no profile holds (the record's work, as
  // quitting would lose it), else the user's answer to the question that
  // says what would be; No keeps everything and says so.
  bool MayReplaceWhatIsInForce(const ZtICCProfileCopy& profile);

  std::set<std::string> mReportedDamage;
};

// The selection page of the remote guide: a profile's stored hardware
// calibration goes back into the controller board.
class MCGuideRemoteSelectProfile : public MCGuideSelectProfile {
  ZT_DECLARE_CAST(MCGuideRemoteSelectProfile, MCGuideSelectProfile)

 public:
  MCGuideRemoteSelectProfile(MCGuide& guide, long id) : MCGuideSelectProfile(guide, id) {}
  void SelectProfile(long index, const ZtString& name) override;
};

// The recalibration reminder page: a selection page that also keeps the
// reminder's settings for the GUI and the client's reminder program. It
// takes no decision on whether a calibration is due.
class MCFendralReminder : public MCGuideSelectProfile {
  ZT_DECLARE_CAST(MCFendralReminder, MCGuideSelectProfile)

 public:
  MCFendralReminder(MCGuide& guide, long id) : MCGuideSelectProfile(guide, id) {}

  void Activate() override;
  void DoMessage(const ZtMessage& message) override;
  void UpdateUI() override;
  // Reads the six keys; a key that does not read ends the reading.
  void LoadSettings(ZtDataBase& db) override;
  void SaveSettings(ZtDataBase& db) override;

  const ZtString& GetFirstProfile() const { return mFirstProfile; }
  const ZtString& GetSecondProfile() const { return mSecondProfile; }
  const ZtString& GetLastCalibratedDate() const { return mLastCalibratedDate; }
  const ZtString& GetPathToBinary() const { return mPathToBinary; }
  int GetInterval() const { return mInterval; }
  int GetLastSelectedProfileIndex() const { return mLastSelectedProfileIndex; }

 private:
  void SendCurrentProfile();

  ZtString mFirstProfile;
  ZtString mSecondProfile;
  ZtString mLastCalibratedDate;
  ZtString mPathToBinary;
  int mInterval = 30;
  int mLastSelectedProfileIndex = 0;
};

#endif
