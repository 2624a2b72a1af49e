#include "MCLib/MCGuideSelectProfile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideAmbientLight.h"
#include "MCLib/MCGuideCalibrationPanel.h"
#include "MCLib/MCGuideSettings.h"
#include "MCLib/MCHWProfileSettings.h"
#include "MCLib/MCLightBoxLevel.h"
#include "MCLib/MCLostWork.h"
#include "MCLib/MCProfileInForce.h"
#include "MCLib/ZtAppProgress.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtErrorAlert.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDate.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileCopy.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtICCServices.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// The option of the registry's lists that keeps a second file of a name.
constexpr unsigned long kSameNamesToo = 8;

// The guides that list only the system's own display profiles.
bool ListsOwnProfilesOnly(int guideType) {
  return guideType == MCGuideFendral || guideType == MCGuideXJReminder;
}

// The date's day counted in calendar days. The day numbers of
// ZtDate::Day2Long give every month 31 days and would make a profile of
// 29 days, made in a shorter month, look 30 days old.
long CalendarDay(const ZtDate& date) {
  using namespace std::chrono;
  const year_month_day ymd(year(date.Year()), month(static_cast<unsigned>(date.Month())),
                           day(static_cast<unsigned>(date.Day())));
  return static_cast<long>(sys_days(ymd).time_since_epoch().count());
}

ZtDate CreationDate(const ZtFileSpec& file) {
  ZtICCProfileBasic profile;
  profile.ReadFile(file, ZtICCProfileBasic::kReadHeader);
  return profile.GetDate();
}

// What keeps the profile from reading whole, in words; empty when every tag
// reads.
ZtString DefectOf(const ZtFileSpec& file) {
  ZtICCProfileBasic profile;
  try {
    profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
  } catch (const ZtError& e) {
    return ZtErrorAlert::Reason(e);
  }
  return ZtString();
}

// Whether a profile file of the list is gone (removed or moved since the
// list was read); no file at all is none that was removed.
bool IsRemoved(const ZtFileSpec& file) {
  return !file.GetFullName().isEmpty() && !ZtSystem::FileExists(file);
}

ZtString RemovedText(const ZtFileSpec& file) {
  return ZtString(
      ZtFormat("The file \"%s\" no longer exists: it was removed or moved.", file.GetFullName().c_str())
          .c_str());
}

// Reads every tag of the profile; raises what the reading raises, which
// names the file, so that the user knows which profile is damaged.
void ReadWhole(const ZtFileSpec& file) {
  ZtICCProfileBasic profile;
  profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
}

bool HoldsCardTable(const ZtICCProfileCopy& profile) {
  std::vector<uint8_t> body;
  return profile.GetVideoCardTag(body);
}

bool HoldsLightBoxLevel(const ZtICCProfileCopy& profile) {
  return MCLightBoxLevel::ReadFrom(profile.GetProfile()).IsSet();
}

constexpr const char* kNotActivated = "Nothing was activated: the display keeps what is in force.";

// What the activation did, for the information line.
constexpr const char* kNowWithTable =
    "The display's profile is now %1, with its calibration in the video card.";
constexpr const char* kNowLinear =
    "The display's profile is now %1; it holds no calibration, so the video card was made linear.";
constexpr const char* kNowCardKept =
    "The display's profile is now %1; its calibration could not be loaded, so the video card keeps the table "
    "it had.";
constexpr const char* kTargetsTaken = "The targets are now the profile's: %1.";
constexpr const char* kBoardRestored = "The display's controller board holds the calibration of %1 again.";

// A 'vcgt' table that is no calibration (every entry 0, a channel that
// falls) would turn the display black or its ramp over: refused in words,
// naming the file, before anything is installed.
void RefuseDamagedCalibration(const ZtICCProfileCopy& profile) {
  std::vector<uint8_t> body;
  if (!profile.GetVideoCardTag(body)) return;
  try {
    ZtCheckCalibrationTable(body);
  } catch (const ZtError& e) {
    if (e.GetErr() != ZtErr::InvalidGammaTable && e.GetErr() != ZtErr::FormatErr) throw;
    const std::string detail = e.GetDetail();
    const std::string text = "The profile's calibration (its 'vcgt' table) is damaged" +
                             (detail.empty() ? std::string() : ": " + detail) + ". Nothing was activated.";
    ZT_THROW_FILE(ZtErr::InvalidGammaTable, text.c_str(), profile.GetFile().GetFullName().c_str());
  }
}

// Whether the profile was made by measuring a display, whose drift since
// makes its age matter: it carries this system's calibration record, a
// video-card calibration, the display's identification or the measurements
// it was built from. Colour-space profiles (sRGB, Adobe RGB) carry none.
bool RecordsAMeasuredDisplay(const ZtFileSpec& file) {
  ZtICCProfileBasic profile;
  profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
  for (const uint32_t tag :
       {static_cast<uint32_t>(kZtInfoTagSignature), ZtICCSig("vcgt"), ZtICCSig("mmod"), ZtICCSig("targ")}) {
    if (profile.GetTag(static_cast<icTagSignature>(tag), false)) return true;
  }
  return false;
}

// The guide's targets page, the user's targets; none in a guide without
// one.
const MCGuideSettings* UserTargetsPage(const MCGuide& guide) {
  if (const MCGuideSettings* page = guide.GetSettingsPanel()) return page;
  for (int i = 0; i < guide.GetPanelCount(); ++i) {
    if (const auto* page = ZtCastTo<MCGuideSettings>(guide.GetPanel(i))) return page;
  }
  return nullptr;
}

}  // namespace

// --- Selection page ---------------------------------------------------------------------------

MCGuideSelectProfile::MCGuideSelectProfile(MCGuide& guide, long id)
    : MCGuidePanel(guide, id, kOpenCommand, 0) {}

MCGuideSelectProfile::~MCGuideSelectProfile() = default;

void MCGuideSelectProfile::DoMessage(const ZtMessage& message) {
  const long data = message.GetData();
  switch (message.GetCmd()) {
    case MCSetProfile:
      SelectProfile(data, message.str);
      return;
    case MCSelectProfileSetProfile:
      DoProfileSelection(data, message.str);
      return;
    case MCSelectProfileOption:
      if (data != 1 || message.GetData2() == mDisplayFilter) return;
      mDisplayFilter = static_cast<int>(message.GetData2());
      UpdateProfileList();
      UpdateUI();
      return;
    default:
      ZtCommObject::DoMessage(message);
  }
}

long MCGuideSelectProfile::AgeInDays(const ZtDate& created, const ZtDate& today) {
  return CalendarDay(today) - CalendarDay(created);
}

void MCGuideSelectProfile::Activate() {
  // Profiles copied into or removed from the profile folders while the
  // program runs are listed as they are now.
  ZtProfileListMgr::Instance()->SetDirty(true);
  UpdateProfileList();
  MCGuidePanel::Activate();
  UpdateUI();
}

void MCGuideSelectProfile::AddProfile2List(const ZtFileSpec& file) {
  // A file of the same name in another folder is another profile (a copy
  // the user saved never hides the one it was made from); the same file is
  // listed once.
  for (int i = 0; i < mProfileList.GetCount(); ++i) {
    if (mProfileList.GetProfile(i).GetFullName() == file.GetFullName()) return;
  }
  mProfileList.AddProfile(file, true);
}

ZtFileSpec MCGuideSelectProfile::FileOf(long index, const ZtString& name) const {
  if (index >= 0) return mProfileList.GetProfile(static_cast<int>(index));
  ZtFileSpec file;
  if (!name.isEmpty()) file.SetFullName(name);
  return file;
}

void MCGuideSelectProfile::ReportDamaged(const ZtFileSpec& file, const ZtError& error) {
  const std::string path = file.GetFullName().c_str();
  if (!mReportedDamage.insert(path).second) return;
  CallUI(ZtMessage(ZtAlertBox, GetRefID(), 0, ZtErrorAlert::Text(error)));
}

void MCGuideSelectProfile::UpdateProfileList() {
  const long index = mGuide.GetMonitorIndex();
  mProfileList.Clear();
  try {
    const ZtFileSpec current = ZtMonitorMgr::GetIndexedMonitorProfile(index);
    try {
      ReadWhole(current);
    } catch (const ZtError& e) {
      ReportDamaged(current, e);
      throw;
    }
    AddProfile2List(current);
  } catch (...) {
    // The registry's profiles are listed all the same.
  }
  unsigned long manufacturer = 0;
  unsigned long model = 0;
  unsigned char edid[256];
  ZtInitEDID(edid);
  if (mDisplayFilter == 1 && ZtMonitorMgr::Instance()->GetEDID(static_cast<int>(index), edid)) {
    manufacturer = static_cast<unsigned long>(ZtGetEDIDVendorID(edid));
    model = static_cast<unsigned long>(ZtGetEDIDProductID(edid));
  }
  const unsigned long creator = ListsOwnProfilesOnly(mGuide.GetGuideType()) ? ZtICCSig("XJT ") : 0;
  // A display is RGB: gray, Lab and XYZ profiles of the display class
  // cannot be its profile.
  ZtProfileListMgr* registry = ZtProfileListMgr::Instance();
  ZtProfileList registered;
  registry->AppendProfiles(&registered, ZtICCSig("mntr"), ZtICCSig("RGB "), 0, creator, manufacturer, model,
                           kSameNamesToo, -1);
  for (int i = 0; i < registered.GetCount(); ++i) AddProfile2List(registered.GetProfile(i));
  // Profile files that do not read as profiles (empty, plain text) are
  // listed, so that choosing one says it is damaged; nobody can tell whose
  // they are, so a list of one maker's or one display's profiles leaves
  // them out.
  if (creator == 0 && manufacturer == 0 && model == 0) {
    const ZtList<ZtFileSpec> unreadable = registry->GetUnreadableProfiles();
    for (int i = 0; i < unreadable.GetCount(); ++i) AddProfile2List(unreadable[i]);
  }
}

void MCGuideSelectProfile::UpdateUI() {
  SendToGUI(MCSetProfile, -1, ZtString());
  for (int i = 0; i < mProfileList.GetCount(); ++i) {
    const ZtString name = mProfileList.GetProfile(i).GetName();
    if (i == 0) {
      // A damaged first entry must not keep the others from the list.
      try {
        DoProfileSelection(0, name);
      } catch (const ZtError& e) {
        ReportDamaged(mProfileList.GetProfile(0), e);
      }
    }
    SendToGUI(MCSetProfile, i, ListedName(i));
    // Files of the same name in other folders are told apart by their path.
    SendToGUI(MCSelectProfileFile, i, mProfileList.GetProfile(i).GetFullName());
  }
  CallUI(ZtMessage(MCSelectProfileOption, GetRefID(), 1, ZtString(), mDisplayFilter));
}

ZtString MCGuideSelectProfile::ListedName(int index) const {
  const ZtFileSpec file = mProfileList.GetProfile(index);
  const ZtString name = file.GetName();
  for (int i = 0; i < mProfileList.GetCount(); ++i) {
    // Two files of one name are told apart by their folders.
    if (i != index && mProfileList.GetProfile(i).GetName() == name) {
      std::string folder = file.GetFullName().c_str();
      folder.erase(folder.size() - std::min(folder.size(), static_cast<size_t>(name.length()) + 1));
      return name + ZtString(" (") + ZtString(folder.c_str()) + ZtString(")");
    }
  }
  return name;
}

void MCGuideSelectProfile::DoProfileSelection(long index, const ZtString& name) {
  const ZtFileSpec file = FileOf(index, name);
  // A damaged profile, or one whose file was removed since the list was
  // read, has no targets to show: the panel says what is wrong instead of
  // showing the guide's own targets (or the previous profile's) as its.
  if (IsRemoved(file)) {
    SendToGUI(MCSelectProfileDamaged, kProfileRemoved, RemovedText(file));
    return;
  }
  if (ZtSystem::FileExists(file)) {
    const ZtString defect = DefectOf(file);
    if (!defect.isEmpty()) {
      SendToGUI(MCSelectProfileDamaged, kProfileDamaged, defect);
      return;
    }
  }
  ZtSmartPtr<MCGuideSettingsFilterUICalls> targets;
  targets.Set(new MCGuideSettingsFilterUICalls(mGuide, GetRefID()), true);
  // What the profile does not hold stays the user's target (and is shown
  // as "-").
  if (const MCGuideSettings* user = UserTargetsPage(mGuide)) targets->TakeTargetsOf(*user);
  // The profile's targets become the guide's; the temporary page's GUI
  // messages arrive as 10444 lines.
  targets->DoMessage(ZtMessage(MCSettingsSetRefProfile, GetRefID(), 1, file.GetFullName(), 0));
  const ZtDate created = CreationDate(file);
  // Only a measured display's profile grows old; a colour space does not,
  // and a profile without a date has no age to tell.
  const ZtString shown = created.GetReportString();
  const bool remind = !shown.isEmpty() && AgeInDays(created, ZtSystem::GetDate()) >= kRecentDays &&
                      RecordsAMeasuredDisplay(file);
  SendToGUI(MCSelectProfileDate, remind ? 0 : 1, shown);
}

bool MCGuideSelectProfile::MayReplaceWhatIsInForce(const ZtICCProfileCopy& profile) {
  long lost = mGuide.GetRecord().GetWork() & MCCalibrationRecord::kLostAtQuit;
  // A light-box level is replaced only by a profile that holds one.
  if (mGuide.GetGuideType() != MCGuideOrvane || !HoldsLightBoxLevel(profile))
    lost &= ~MCCalibrationRecord::kLightBoxLevel;
  if (lost == 0) return true;
  const ZtString question = MCLostWork::Question(lost, MCLostWork::kActivating, profile.GetFile().GetName());
  ZtMessageCollector answers;
  // No is the default answer, as for quitting: Return keeps what is in
  // force. The question is in the user's language already.
  CallUI(ZtMessage(ZtQuestionDefaultNo, 0, answers.GetRefID(), question, 0));
  // Only a yes goes on: a box closed without an answer keeps it.
  const bool yes = answers.GetCount() > 0 && answers.GetMessage(answers.GetCount() - 1).GetData() == 1;
  if (!yes) SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(kNotActivated));
  return yes;
}

void MCGuideSelectProfile::SelectProfile(long index, const ZtString& name) {
  ZtAppProgress progress(GetRefID(), MCSelectProfileProgress);
  MCGuideCalibrationPanel* calibration = mGuide.GetCalibrationPanel();
  const long display = mGuide.GetMonitorIndex();
  const ZtFileSpec file = name.isEmpty() ? ZtFileSpec() : FileOf(index, name);
  const MCTargets before = mGuide.GetRecord().Targets();
  ZtString said;
  // The profile as read once: what is checked is what is installed, even
  // when the file changes on disk meanwhile (while the question is open).
  std::unique_ptr<ZtICCProfileCopy> chosen;
  if (!name.isEmpty() && calibration) {
    // Read whole before anything is installed: a damaged or removed profile
    // changes nothing.
    if (IsRemoved(file)) {
      ZT_THROW_FILE(
          ZtErr::FileNotOpen,
          "The profile's file was removed or moved since the list was shown: nothing was activated.",
          file.GetFullName().c_str());
    }
    chosen = std::make_unique<ZtICCProfileCopy>(file);
    const bool holdsTable = HoldsCardTable(*chosen);
    RefuseDamagedCalibration(*chosen);
    // Only a profile that can be used is asked about.
    if (!MayReplaceWhatIsInForce(*chosen)) return;
    // A note of an earlier assignment is not this activation's.
    ZtMonitorMgr::Instance()->TakeProfileNote(static_cast<int>(display));
    calibration->SetMonitorProfile(*chosen, &progress);
    // Assigning a profile here does not load the card (as the system's
    // colour management would): the card takes the activated profile's
    // table, a linear one for a profile without a calibration, so that the
    // old table does not stay under a profile that does not describe it.
    bool loaded = true;
    try {
      std::vector<uint8_t> body;
      ZtLoadIndexedCalibrationTable(chosen->GetVideoCardTag(body) ? &body : nullptr, display);
    } catch (...) {
      // The display keeps the table it has.
      loaded = false;
    }
    said = ZtApplication::TranslatedSentence(!loaded      ? kNowCardKept
                                             : holdsTable ? kNowWithTable
                                                          : kNowLinear,
                                             file.GetName());
    const ZtString missing = MCKeepProfileInForce(display);
    if (!missing.isEmpty()) said += ZtString(" ") + missing;
  } else {
    // Nothing activated: the card takes the table of the display's profile.
    try {
      ZtSetIndexedICCVideoCardTag(nullptr, display);
    } catch (...) {
      // The display keeps the table it has.
    }
  }
  // What the card holds now is the activated profile's: the record's base
  // and finetuning follow it.
  try {
    mGuide.TakeActiveProfile(chosen ? &chosen->GetProfile() : nullptr);
  } catch (...) {
    // A display whose card cannot be read keeps the record as it was.
  }
  // The targets page reads the file itself, by its full path: a name
  // alone it finds only among the profiles it listed when it was last
  // shown, which would leave the targets of a profile saved since.
  try {
    CallApp(ZtMessage(MCSettingsSetRefProfile, GetRefID(), 2, name.isEmpty() ? name : file.GetFullName(), 0));
  } catch (...) {
    // A guide without a targets page has no receiver.
  }
  if (mGuide.GetGuideType() == MCGuideOrvane && !name.isEmpty()) {
    try {
      if (!chosen) chosen = std::make_unique<ZtICCProfileCopy>(file);
      SetLightBoxFromProfile(*chosen);
    } catch (...) {
      // The light box is an extra; the profile is active without it.
    }
  }
  const ZtString changes = mGuide.GetRecord().Targets().ChangesFrom(before);
  if (!changes.isEmpty())
    said += ZtString(said.isEmpty() ? "" : " ") + ZtApplication::TranslatedSentence(kTargetsTaken, changes);
  if (!said.isEmpty()) SendToGUI(ZtInfoBox, 0, said);
}

void MCGuideSelectProfile::SetLightBoxFromProfile(const ZtICCProfileCopy& profile) {
  const MCLightBoxLevel level = MCLightBoxLevel::ReadFrom(profile.GetProfile());
  // The light box is optional: its absence is not an error to log.
  if (level.IsSet()) MCTrySetLightBox(level.Get(), false);
}

// --- Remote selection --------------------------------------------------------------------------

void MCGuideRemoteSelectProfile::SelectProfile(long index, const ZtString& name) {
  ZtAppProgress progress(GetRefID(), MCSelectProfileProgress);
  ZtICCProfile profile;
  profile.ReadFile(FileOf(index, name), ZtICCProfileBasic::kReadAll);
  const ZtDataBase info = ZtGetProfileInfoDB(profile, nullptr);
  ZtSornDevice* board = mGuide.GetSornDevice(false);
  if (!board) return;
  MCHWProfileSettings stored;
  stored.curves.SetType(ZtSpace::RGB);
  stored.Read(info, profile.GetDCS());
  board->OpenStream();
  board->SetCalibrationMode();
  board->SetBrightness(stored.brightness);
  board->SetRGBCalibration(stored.curves, &progress);
  SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(kBoardRestored, FileOf(index, name).GetName()));
}

// --- Reminder page -----------------------------------------------------------------------------

void MCFendralReminder::Activate() {
  MCGuideSelectProfile::Activate();
}

void MCFendralReminder::DoMessage(const ZtMessage& message) {
  const long data = message.GetData();
  switch (message.GetCmd()) {
    case MCFendralReminderSetCalibrationInterval:
      mInterval = static_cast<int>(data);
      return;
    case MCFendralReminderLastProfileIndex:
      mLastSelectedProfileIndex = static_cast<int>(data);
      return;
    case MCFendralReminderSelectedProfiles:
      if (data == 0) mFirstProfile = message.str;
      if (data == 1) mSecondProfile = message.str;
      return;
    case MCFendralReminderPathToBinary:
      mPathToBinary = message.str;
      SendToGUI(MCFendralReminderPathToBinary, 0, mPathToBinary);
      return;
    case MCFendralReminderUpdate:
      UpdateUI();
      return;
    default:
      MCGuideSelectProfile::DoMessage(message);
  }
}

void MCFendralReminder::SendCurrentProfile() {
  const ZtFileSpec file = ZtMonitorMgr::GetIndexedMonitorProfile(mGuide.GetMonitorIndex());
  SendToGUI(MCInfoMonitorProfile, 0, file.GetName());
  SendToGUI(MCInfoMonitorProfile, 1, file.GetFullName());
  SendToGUI(MCInfoProfileDate, 0, CreationDate(file).GetReportString());
}

void MCFendralReminder::UpdateUI() {
  try {
    SendCurrentProfile();
  } catch (...) {
    ZtDebugPrintfImpl(2, "MCGuideInfo: reading monitor profile failed!\n");
  }
  SendToGUI(MCFendralReminderSetCalibrationInterval, mInterval, ZtString());
  SendToGUI(MCFendralReminderSelectedProfiles, 0, mFirstProfile);
  SendToGUI(MCFendralReminderSelectedProfiles, 1, mSecondProfile);
  SendToGUI(MCFendralReminderPathToBinary, 0, mPathToBinary);
  SendToGUI(MCFendralReminderLastProfileIndex, mLastSelectedProfileIndex, ZtString());
  MCGuideSelectProfile::UpdateUI();
}

void MCFendralReminder::LoadSettings(ZtDataBase& db) {
  // Each key is read with the field's value as default; a key that does not
  // read ends the reading, the fields read so far keep their new values.
  try {
    mFirstProfile = db.GetString("FirstProfile", mFirstProfile);
    mSecondProfile = db.GetString("SecondProfile", mSecondProfile);
    mLastCalibratedDate = db.GetString("LastCalibratedDate", mLastCalibratedDate);
    mPathToBinary = db.GetString("PathToXJTBinary", mPathToBinary);
    mInterval = db.GetInt("RecalibrationInterval", mInterval);
    mLastSelectedProfileIndex = db.GetInt("LastSelectedProfileIndex", mLastSelectedProfileIndex);
  } catch (...) {
  }
}

void MCFendralReminder::SaveSettings(ZtDataBase& db) {
  db.SetString("FirstProfile", mFirstProfile);
  db.SetString("SecondProfile", mSecondProfile);
  db.SetString("LastCalibratedDate", mLastCalibratedDate);
  db.SetString("PathToXJTBinary", mPathToBinary);
  db.SetInt("RecalibrationInterval", mInterval);
  db.SetInt("LastSelectedProfileIndex", mLastSelectedProfileIndex);
}
