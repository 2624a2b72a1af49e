#include "MCLib/MCGuideSaveProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "MCLib/MCCalibrationBase.h"
#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideAmbientLight.h"
#include "MCLib/MCGuideCalibrationPanel.h"
#include "MCLib/MCLightBoxLevel.h"
#include "MCLib/MCProfileInForce.h"
#include "MCLib/MCShowCurvesDiagram.h"
#include "MCLib/MCTargets.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtColor/ZtSpectralTables.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtUTF8.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtToneCurves.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtModuleMgr.h"

namespace {

constexpr int kRemoteMode = 16;
constexpr const char* kSaved = "ICC-Profile saved successfully!";
constexpr const char* kSavedAs = "Saved as %1.";
constexpr const char* kBuildNr = "11804";

bool IsOrvaneGuide(const MCGuide& guide) {
  return guide.GetGuideType() == MCGuideOrvane;
}

ZtString ToZt(const std::string& s) {
  return ZtString(s.c_str());
}

// The display's name from its EDID with blanks stripped around it and
// underscores inside; empty without an EDID.
ZtString MonitorNameOf(long display) {
  unsigned char edid[256];
  ZtInitEDID(edid);
  if (!ZtMonitorMgr::Instance()->GetEDID(static_cast<int>(display), edid)) return ZtString();
  std::string name = ZtGetEDIDName(edid).c_str();
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return ZtString();
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return ToZt(name);
}

// The name given the ICC extension: a name ending in "icc" or "icm" stays,
// a three-letter extension is replaced, anything else gets ".icc".
std::string WithICCExtension(const std::string& name) {
  const size_t n = name.size();
  if (n >= 3) {
    const std::string last = name.substr(n - 3);
    if (last == "icc" || last == "icm") return name;
  }
  if (n >= 4 && name[n - 4] == '.') return name.substr(0, n - 3) + "icc";
  return name + ".icc";
}

void AddTextTag(ZtICCProfileMntr& profile, unsigned long signature, const ZtString& text) {
  ZtICCTextTag* tag = new ZtICCTextTag(static_cast<icTagSignature>(signature));
  tag->SetText(text);
  profile.AddTag(tag);
  tag->Delete();
}

// The longest file name the file systems take, in bytes.
constexpr size_t kLongestFileName = 255;
// Characters a profile's file name in a profile folder cannot hold: a folder
// separator, and those the other systems' file names refuse.
constexpr const char* kRefusedCharacters = "/\\:\"|";

// The characters to take off the end of a name (the file name before its
// extension) whose file name has fileBytes bytes for it to fit: a character
// takes one to four bytes.
long CharactersOver(const std::string& name, size_t fileBytes) {
  const long length = static_cast<long>(name.size());
  const long count = ZtUTF8::CharacterCount(name.data(), length);
  for (long keep = count; keep >= 0; --keep) {
    const size_t cut = static_cast<size_t>(length - ZtUTF8::BytesOfCharacters(name.data(), length, keep));
    if (fileBytes - cut <= kLongestFileName) return count - keep;
  }
  return count;
}

// What a character that breaks a name's line or the order its text shows
// in is ("the control character"), or null for any other. The C0 and C1
// controls (NEL and CSI among them), the line and paragraph separators and
// the bidirectional embeddings, overrides and isolates: a list or a file
// manager showing such a name shows it cut, on two lines or reordered.
const char* LineOrOrderBreak(uint32_t code) {
  if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return "the control character";
  if (code == 0x2028) return "the line separator";
  if (code == 0x2029) return "the paragraph separator";
  if ((code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069))
    return "the text direction control";
  return nullptr;
}

[[noreturn]] void RefuseName(const std::string& why) {
  // A name refused is the user's to change, no fault of the program's: the
  // refusal goes to the user, not into the error log.
  const ZtErrorLogPause users;
  ZT_THROW_MSG(ZtErr::Message, why.c_str());
}

}  // namespace

ZtString MCProfileFileName(const ZtString& typed) {
  std::string name(typed.c_str(), static_cast<size_t>(typed.length()));
  if (const long bad = ZtUTF8::FirstMalformed(name.data(), static_cast<long>(name.size())); bad >= 0) {
    RefuseName(
        ZtFormat("The profile name holds the byte 0x%02X (at byte %ld), which is no UTF-8 text: a file name "
                 "the desktop's colour manager can take is text. Type the name again.",
                 static_cast<unsigned>(static_cast<unsigned char>(name[static_cast<size_t>(bad)])), bad + 1));
  }
  const size_t first = name.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) RefuseName("The profile has no name: type one into the name field.");
  name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
  const long length = static_cast<long>(name.size());
  for (long at = 0; at < length;) {
    const ZtUTF8Char character = ZtUTF8::At(name.data(), length, at);
    const char c = name[static_cast<size_t>(at)];
    at += character.length > 0 ? character.length : 1;
    if (c == '\t' || c == '\n' || c == '\r') {
      RefuseName(
          "The profile name holds a tab or a line break, which a file name cannot hold: choose another "
          "name.");
    }
    if (const char* why = LineOrOrderBreak(character.code)) {
      RefuseName(
          ZtFormat("The profile name holds %s U+%04X, which a file name cannot show: choose another "
                   "name.",
                   why, static_cast<unsigned>(character.code)));
    }
    if (character.code < 0x80 && std::strchr(kRefusedCharacters, c)) {
      RefuseName(std::string("The profile name holds \"") + c +
                 "\", which a file name in the profile folder cannot hold (nor / \\ : \" |): choose another "
                 "name.");
    }
  }
  if (name[0] == '.') {
    RefuseName(
        "The profile name begins with a dot, which would hide the profile's file: choose another "
        "name.");
  }
  ZtFileSpec file;
  file.SetFullName(ToZt(name));
  if (file.GetType() != kZtFileTypeICC) file.SetType(kZtFileTypeICC);
  const std::string fileName = file.GetName().c_str();
  if (fileName.size() > kLongestFileName) {
    const long over = CharactersOver(fileName.substr(0, fileName.rfind('.')), fileName.size());
    RefuseName(
        ZtFormat("The profile name is too long: its file name would have %zu bytes, and a file name "
                 "holds at most %zu. Shorten the name by %ld %s or more.",
                 fileName.size(), kLongestFileName, over, over == 1 ? "character" : "characters"));
  }
  return ToZt(name);
}

namespace {

void PutBigEndian(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

// A channel's input change of a finetuning (the identity without one), 256
// samples.
ZtVector InputChange(const MCCalibrationRecord& record, int channel) {
  ZtColorLinearization change(ZtSpace::RGB);
  if (record.TableChange(change)) {
    ZtCurveLinearization curve = change.GetCurve(channel);
    curve.ReSample(256);
    return curve.GetInterpolationCurve();
  }
  ZtVector identity(256);
  for (int i = 0; i < 256; ++i) identity[i] = i / 255.0;
  return identity;
}

// The input y at which the rising curve (256 samples over 0 to 1) reaches
// t: the first one where it flattens.
double InputReaching(const ZtVector& curve, double t) {
  if (t <= curve[0]) return 0;
  for (int i = 1; i < 256; ++i) {
    if (curve[i] < t) continue;
    const double step = curve[i] - curve[i - 1];
    const double f = step > 0 ? (t - curve[i - 1]) / step : 0;
    return (i - 1 + f) / 255.0;
  }
  return 1;
}

// The profile's tone curves follow the change of the table from the
// finetuning it was saved with (saved) to the one in force (current): the
// display gives at input x what the saved table gave at the input whose
// finetuned value equals x's.
void FollowTableChange(ZtICCProfileMntr& profile, const MCCalibrationRecord& saved,
                       const MCCalibrationRecord& current) {
  if (!saved.HasFinetuning() && !current.HasFinetuning()) return;
  const uint32_t kCurves[] = {ZtICCSig("rTRC"), ZtICCSig("gTRC"), ZtICCSig("bTRC")};
  for (int c = 0; c < 3; ++c) {
    const uint32_t signature = kCurves[c];
    if (!profile.GetTag(signature, true)) continue;
    ZtCurveLinearization trc;
    profile.InitCurveLinearizationFromTag(trc, signature);
    const ZtVector before = InputChange(saved, c);
    const ZtVector now = InputChange(current, c);
    ZtVector followed(256);
    for (int i = 0; i < 256; ++i) followed[i] = trc.Linearize(InputReaching(before, now[i]));
    profile.AddCurveTag(static_cast<icTagSignature>(signature), followed);
  }
}

// A target in the information record with every digit that was taken: a
// black of 0.0000004 is no 0, as six decimals made it; the readers take
// any decimal number.
ZtString TargetText(double value) {
  return MCTargets::NumberText(value);
}

// The targets the display's active profile records (its information
// record's gamma, white and luminance or brightness) over the others of
// targets; false when it records none of them or cannot be read.
bool ActiveProfileTargets(long display, ZtMonitorCalibrationSettings& targets) {
  ZtDataBase info;
  try {
    ZtICCProfile profile;
    profile.ReadFile(ZtMonitorMgr::GetIndexedMonitorProfile(display), ZtICCProfileBasic::kReadAll);
    info = ZtGetProfileInfoDB(profile, nullptr);
  } catch (const ZtError&) {
    return false;
  }
  const ZtString white = info.GetString("Whitepoint", ZtString());
  if (!info.Exists("Gamma") || white.isEmpty() || !(info.Exists("Luminance") || info.Exists("Brightness")))
    return false;
  targets.SetCurveParam(info.GetDouble("Gamma", targets.GetCurveParam()));
  targets.SetWhiteMode(white.ReadWord(1).cmp("K") == 0 ? static_cast<int>(white.ReadWord(0).atol()) : -2);
  const double luminance = info.GetDouble("Luminance", 0);
  targets.SetLuminance(luminance > 0 ? luminance : 0);
  if (!(luminance > 0)) targets.SetBrightness(info.GetDouble("Brightness", 1));
  return true;
}

}  // namespace

// --- Default name --------------------------------------------------------------------------------

namespace {

// The date in a default name: the ISO date without colons in the product's
// guide (a colon is no character of a file name elsewhere), day.month.year
// in the others.
std::string DatePart(int guideType, const ZtDate& date) {
  if (guideType != MCGuideOrvane)
    return ZtFormat("%02d.%02d.%02d", date.Day(), date.Month(), date.Year() % 100);
  std::string part;
  for (const char c : std::string(date.GetISOString().c_str())) {
    if (c != ':') part += c;
  }
  return part;
}

}  // namespace

ZtString MCDefaultProfileName(const ZtMonitorCalibrationSettings& settings, int guideType, int profileType,
                              const ZtDate& date, const ZtString& monitorName) {
  const bool orvane = guideType == MCGuideOrvane;
  std::string name = DatePart(guideType, date);
  const int white = settings.GetWhiteMode();
  if (white > 0) {
    name += ZtFormat("-%dK", (white + 50) / 100 * 100);
  } else {
    name += white == 0 ? "-native" : "-custom";
  }
  const std::string tone = ZtToneCurves::FileSuffix(settings.GetCurveParam());
  if (!tone.empty()) name += "-" + tone;
  if (settings.GetLuminance() <= 0) {
    name += ZtFormat("-%.0f%%", settings.GetBrightness() * 100);
  } else {
    // No field width: padding would put a blank into the file name.
    name += ZtFormat("-%.0fcd", settings.GetLuminance());
  }
  if (profileType == 1) {
    name += "-lut";
  } else if (orvane) {
    name += "-trc";
  }
  if (!orvane) return ToZt(name + ".icc");
  if (!monitorName.isEmpty()) name = std::string(monitorName.c_str()) + "-" + name;
  return ToZt(WithICCExtension(name));
}

// --- The page ------------------------------------------------------------------------------------

MCGuideSaveProfile::MCGuideSaveProfile(MCGuide& guide, long id, int profileType)
    : MCGuidePanel(guide, id, kOpenCommand, 0), mProfileType(profileType), mCreator(ZtSig("Vrtq")) {}

MCGuideSaveProfile::~MCGuideSaveProfile() = default;

bool MCGuideSaveProfile::UpdatesActiveProfile() {
  // The table in force is the active profile's (no calibration of this run,
  // or a profile activated since): that profile is saved with it.
  const bool fromProfile = mGuide.GetRecord().GetBaseKind() == MCCalibrationRecord::Base::kProfile;
  return (fromProfile || !mGuide.GetCalibrator().IsValid()) && mGuide.GetCalibrationMode() != kRemoteMode;
}

ZtString MCGuideSaveProfile::GetDefaultProfileName() {
  const ZtString monitor = IsOrvaneGuide(mGuide) ? MonitorNameOf(mGuide.GetMonitorIndex()) : ZtString();
  ZtMonitorCalibrationSettings targets = RecordedTargets();
  // An update of the active profile holds that profile's calibration: it
  // is named after the targets the profile records, else after the
  // profile itself, never after targets typed since.
  if (UpdatesActiveProfile() && !ActiveProfileTargets(mGuide.GetMonitorIndex(), targets)) {
    try {
      const ZtFileSpec active = ZtMonitorMgr::GetIndexedMonitorProfile(mGuide.GetMonitorIndex());
      const ZtString own = active.GetName();
      if (!own.isEmpty()) return SavesOverItself(active) ? own : NameOfItsOwn(active);
    } catch (const ZtError&) {
      // No profile to name it after: the targets name it.
    }
  }
  return MCDefaultProfileName(targets, mGuide.GetGuideType(), mProfileType, ZtSystem::GetDate(), monitor);
}

bool MCGuideSaveProfile::SavesOverItself(const ZtFileSpec& active) {
  try {
    ZtICCProfile profile;
    profile.ReadFile(active, ZtICCProfileBasic::kReadHeader);
    if (static_cast<unsigned long>(profile.Header()->creator) != mCreator) return false;
    const ZtFileSpec target = GetSaveICCProfileSpec(active.GetName(), kZtFolderProfiles, nullptr);
    return target.GetFullName() == active.GetFullName();
  } catch (const ZtError&) {
    // A profile that does not read, or a folder that cannot be written: the
    // copy is not the profile itself.
    return false;
  }
}

ZtString MCGuideSaveProfile::NameOfItsOwn(const ZtFileSpec& active) {
  // The profile's name with the date of the save: beside the profile in
  // every list, never in its place.
  std::string base = active.GetName().c_str();
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  return ToZt(WithICCExtension(base + "-" + DatePart(mGuide.GetGuideType(), ZtSystem::GetDate())));
}

ZtVector MCGuideSaveProfile::CalibratedWhite() {
  if (!mGuide.GetCalibrator().IsValid()) return ZtVector();
  const ZtVector white = mGuide.GetMonitorTrafo().Convert(ZtSpace::XYZ, WhiteRGB());
  return white[1] > 0 ? white : ZtVector();
}

ZtVector MCGuideSaveProfile::RecordedWhiteXYZ(const ZtMonitorCalibrationSettings& targets) {
  // The settings stand D50 in for the native white: recorded, it would make
  // every reader of the profile (Select Profile, the profile test) measure
  // the display against a white it was never calibrated to.
  if (targets.GetWhiteMode() == 0) {
    const ZtVector white = CalibratedWhite();
    if (white.GetDim() == 3) return white;
  }
  return targets.GetWhiteXYZ();
}

ZtString MCGuideSaveProfile::WhitepointText(const ZtMonitorCalibrationSettings& targets) {
  if (targets.GetWhiteMode() > 0) return ZtString(ZtFormat("%d K", targets.GetWhiteMode()).c_str());
  const ZtVector white = RecordedWhiteXYZ(targets);
  // A white typed as X Y Z is kept as typed; the native white as measured,
  // to the hundredth (as the X Y Z field shows it).
  const bool typed = targets.GetWhiteMode() == -2;
  const bool measured = targets.GetWhiteMode() == 0 && CalibratedWhite().GetDim() == 3;
  if (!typed && !measured) return white.GetString();
  std::string text;
  for (int i = 0; i < white.GetDim(); ++i) {
    if (i > 0) text += ' ';
    text += TargetText(measured ? MCTargets::MeasuredLuminance(white[i]) : white[i]).c_str();
  }
  return ZtString(text.c_str());
}

ZtMonitorCalibrationSettings MCGuideSaveProfile::RecordedTargets() {
  // The targets the calibration in force was made for, not those typed
  // since: the profile holds that calibration.
  ZtMonitorCalibrationSettings targets = mGuide.GetCalibratedSettings();
  if (mGuide.GetCalibrationMode() != kZtCalibrationProfileOnly) return targets;
  const ZtVector white = CalibratedWhite();
  if (white.GetDim() != 3) return targets;
  const ZtMonitorTrafo& model = mGuide.GetMonitorTrafo();
  const ZtVector black = model.Convert(ZtSpace::XYZ, BlackRGB());
  const ZtVector gray = model.Convert(ZtSpace::XYZ, GrayRGB());
  const double kelvin = ZtSpectralConversion::XYZ2Temperature(white, Observer2Deg());
  if (std::isfinite(kelvin) && kelvin > 0) {
    targets.SetWhiteMode(static_cast<int>(std::lround(kelvin)));
    targets.SetWhiteXYZ(white);
  }
  // The gamma as the profile test measures it, from the 50 % gray.
  const double gamma = std::log((gray.Sum() - black.Sum()) / (white.Sum() - black.Sum())) /
                       std::log(GrayRGB()[0] / WhiteRGB()[0]);
  if (std::isfinite(gamma) && gamma > 0) targets.SetCurveParam(std::round(gamma * 100) / 100);
  targets.SetLuminance(MCTargets::MeasuredLuminance(white[1]));
  // The display's own black: the record's 0.
  targets.SetBlackXYZ(ZeroXYZ());
  return targets;
}

void MCGuideSaveProfile::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtAppVersion:
      mVersionNumber = message.GetData();
      mVersionText = message.GetStr();
      break;
    case MCProfileName:
      mLanguage = static_cast<unsigned long>(message.GetData());
      mProfileName = message.GetStr();
      break;
    case MCSaveProfile:
      try {
        DoSaveProfile(GetProfileSpec(message.GetData()));
      } catch (const ZtError& e) {
        // A refusal that says what is wrong goes to the user as it is.
        if (e.GetErr() == ZtErr::Message) throw;
        ZT_THROW_FILE(e.GetErr(), "Save profile failed!", e.GetConcernedFile());
      }
      break;
    case MCSetProfileType:
      mProfileType = static_cast<int>(message.GetData());
      mProfileName = GetDefaultProfileName();
      SendToGUI(MCProfileName, 0, mProfileName);
      break;
    case MCSetChromaticAdaptation:
      mChromaticAdaptation = static_cast<int>(message.GetData());
      break;
    case MCSaveProfileCopyright:
      mCopyright = message.GetStr().isEmpty() ? ZtString(kDefaultCopyright) : message.GetStr();
      break;
    case MCSaveProfileTextTag: {
      const unsigned long signature = static_cast<unsigned long>(message.GetData());
      bool replaced = false;
      for (auto& entry : mTextTags) {
        if (entry.first == signature) {
          entry.second = message.GetStr();
          replaced = true;
        }
      }
      if (!replaced) mTextTags.emplace_back(signature, message.GetStr());
      break;
    }
    case MCSaveProfileCreator:
      mCreator = static_cast<unsigned long>(message.GetData());
      break;
    case MCSaveProfileFormat:
      mProfileFormat = static_cast<int>(message.GetData());
      break;
    default:
      break;
  }
}

void MCGuideSaveProfile::Activate() {
  MCGuidePanel::Activate();
  SendToGUI(MCSetProfileType, mProfileType, ZtString());
  SendToGUI(MCSetChromaticAdaptation, mChromaticAdaptation, ZtString());
  SendToGUI(MCProfileName, 0, GetDefaultProfileName());
  SendToGUI(MCSaveProfileFormat, mProfileFormat, ZtString());
  SendToGUI(ZtEnableControl, MCSetChromaticAdaptation,
            mGuide.GetSettings().GetWhiteMode() != 5000 ? "1" : "0");
}

void MCGuideSaveProfile::LoadSettings(ZtDataBase& db) {
  mProfileFormat = db.GetInt("ProfileFormat", mProfileFormat);
  mChromaticAdaptation = db.GetInt("ChromaticAdaption", mChromaticAdaptation);
  mChromaticAdaptation = db.GetInt("ChromaticAdaptation", mChromaticAdaptation, true);
  SendToGUI(MCSaveProfileFormat, mProfileFormat, ZtString());
}

void MCGuideSaveProfile::SaveSettings(ZtDataBase& db) {
  db.SetInt("ChromaticAdaptation", mChromaticAdaptation);
  db.SetInt("ProfileFormat", mProfileFormat);
}

ZtFileSpec MCGuideSaveProfile::GetProfileSpec(long location) const {
  if (location < 0 || location > 3) ZT_THROW(ZtErr::ArgErr);
  if (location == 3) return GetSaveICCProfileSpec(mProfileName, kZtFolderNone, nullptr);
  // Names from the GUI or the display's EDID make a file of their own inside
  // the profile folder, or are refused.
  constexpr ZtFolderType kFolders[] = {kZtFolderProfiles, kZtFolderLocalProfiles, kZtFolderUserProfiles};
  return GetSaveICCProfileSpec(MCProfileFileName(mProfileName), kFolders[location], nullptr);
}

// --- Saving --------------------------------------------------------------------------------------

void MCGuideSaveProfile::DoSaveProfile(const ZtFileSpec& requested) {
  const int mode = mGuide.GetCalibrationMode();
  if (UpdatesActiveProfile()) {
    DoUpdateProfile(requested);
    return;
  }
  ZtICCProfileMntr* built = new ZtICCProfileMntr();
  const std::unique_ptr<ZtICCProfileMntr, void (*)(ZtICCProfileMntr*)> profile(
      built, [](ZtICCProfileMntr* p) { p->Delete(); });
  MakeProfile(*profile);

  ZtFileSpec file = requested;
  const int guideType = mGuide.GetGuideType();
  if (guideType == MCGuideFendral || guideType == MCGuideFendralNEC) file.SetUniqueName();
  if (!MayReplace(file)) return;
  profile->WriteFile(file, mProfileFormat, 0, true);
  ZtProfileListMgr::Instance()->SetDirty(true);
  if (mode != kRemoteMode) InstallProfile(file, *profile);

  if (mode != kRemoteMode) mGuide.GetRecord().Saved();
  SaySaved(file, mode != kRemoteMode);
  SendToGUI(MCSavedFullProfileName, 0, file.GetFullName());
  SendToGUI(MCProfileName, 0, file.GetBaseName());
  mGuide.SaveSettings();
  if (ZtApplication* application = ZtApplication::Instance()) application->SavePreferences();
  if (guideType == MCGuideFendral) CallApp(ZtMessage(MCNextPanel, GetRefID(), 0, ZtString(), 0));
  if (guideType == MCGuideMirtell)
    CallApp(ZtMessage(MCGoToPanel, GetRefID(), MCSettingsPanel, ZtString(), 0));
}

bool MCGuideSaveProfile::MayReplace(const ZtFileSpec& file) {
  return !IsOrvaneGuide(mGuide) || MayReplaceFile(file);
}

void MCGuideSaveProfile::InstallProfile(const ZtFileSpec& file, ZtICCProfileMntr& profile) {
  const long display = mGuide.GetMonitorIndex();
  ZtMonitorMgr::SetIndexedMonitorProfile(file, display);
  // The display shows what its new profile describes: the profile's
  // calibration table goes into the card, whatever a page left there.
  if (!profile.GetTag(ZtICCSig("vcgt"), true)) return;
  const std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> table(ZtGamma::New(), [](ZtGamma* g) { g->Delete(); });
  profile.GetGammaTable(*table);
  table->SetMonitorIndex(static_cast<int>(display));
  try {
    table->Set();
  } catch (const ZtError& e) {
    if (e.GetErr() != ZtErr::VideocardHasNoGammaTable) throw;
  }
}

void MCGuideSaveProfile::SaySaved(const ZtFileSpec& file, bool inForce) {
  ZtString text = ZtApplication::TranslatedSentence(kSaved) + ZtString(" ") +
                  ZtApplication::TranslatedSentence(kSavedAs, file.GetFullName());
  const ZtString missing = inForce ? MCKeepProfileInForce(mGuide.GetMonitorIndex()) : ZtString();
  if (!missing.isEmpty()) text += ZtString(" ") + missing;
  SendToGUI(ZtInfoBox, 0, text);
}

void MCGuideSaveProfile::DoUpdateProfile(const ZtFileSpec& file) {
  ZtGamma* gamma = mGuide.GetCalibrator().GetGammaTable();
  if (gamma && gamma->Supported()) {
    const long display = mGuide.GetMonitorIndex();
    ZtFileSpec current;
    ZtMonitorMgr::Instance()->GetSystemProfile(static_cast<int>(display), current);
    ZtICCProfileMntr* read = new ZtICCProfileMntr();
    const std::unique_ptr<ZtICCProfileMntr, void (*)(ZtICCProfileMntr*)> profile(
        read, [](ZtICCProfileMntr* p) { p->Delete(); });
    profile->ReadFile(current, ZtICCProfileBasic::kReadAll);
    // The copy is this program's profile, saved now: the header and the
    // copyright of the profile it came from would date it and credit it to
    // whoever made that one.
    SetOwnHeader(*profile);
    profile->SetGammaTable(*gamma);
    UpdateProfileFinetuning(*profile);
    if (!MayReplace(file)) return;
    profile->WriteFile(file, mProfileFormat, 0, true);
    ZtProfileListMgr::Instance()->SetDirty(true);
    ZtMonitorMgr::SetIndexedMonitorProfile(file, display);
    mGuide.GetRecord().Saved();
    SaySaved(file, true);
    SendToGUI(MCSavedFullProfileName, 0, file.GetFullName());
    // The name field names the file saved, as after a new profile's save.
    SendToGUI(MCProfileName, 0, file.GetBaseName());
  }
  const int guideType = mGuide.GetGuideType();
  if (guideType == MCGuideFendral) CallApp(ZtMessage(MCNextPanel, GetRefID(), 0, ZtString(), 0));
  if (guideType == MCGuideMirtell)
    CallApp(ZtMessage(MCGoToPanel, GetRefID(), MCSettingsPanel, ZtString(), 0));
}

void MCGuideSaveProfile::SetOwnHeader(ZtICCProfileMntr& profile) {
  icHeader* header = profile.Header();
  header->creator = static_cast<icSignature>(mCreator);
  if (mProfileFormat > 3) header->version = 0x04200000;
  profile.SetDate(ZtSystem::GetDate());
  profile.AddCopyrightTag(mCopyright, mLanguage);
  profile.AddDescriptionTag(mProfileName, mLanguage);
}

void MCGuideSaveProfile::MakeProfile(ZtICCProfileMntr& profile) {
  MCGuideCalibrationPanel* calibration = mGuide.GetCalibrationPanel();
  if (!calibration) ZT_THROW(ZtErr::UndefProc);
  SetOwnHeader(profile);
  // After a finetuning the profile carries the finetuned table: its tone
  // curves describe the display through that table, by the known change of
  // the calibration's curves.
  ZtColorLinearization change(ZtSpace::RGB);
  ZtColorLinearization calibrated(ZtSpace::RGB);
  MCEditCurvesDiagram* curves = mGuide.GetCurvesPanel();
  // Without one the calibration is not asked again: the profile is made as
  // it always was.
  const bool changed = curves && curves->HasCorrection() && mGuide.CalcCalibration(calibrated) &&
                       curves->TableChange(calibrated, change);
  calibration->SetTableChange(changed ? &change : nullptr);
  try {
    calibration->SetProfileTrafo(profile, mChromaticAdaptation, mProfileType);
  } catch (...) {
    calibration->SetTableChange(nullptr);
    throw;
  }
  calibration->SetTableChange(nullptr);
  if (mGuide.GetCalibrationMode() != kRemoteMode) SaveEDIDInfo(profile);

  ZtDataBase info;
  SetProfileInfo(info, profile);
  const int guideType = mGuide.GetGuideType();
  ZtSetProfileInfoDB(profile, info, guideType == MCGuideHvBasic || guideType == MCGuideHvPro);

  for (const auto& [signature, text] : mTextTags) AddTextTag(profile, signature, text);
  ZtString debug = calibration->GetDebugInfo();
  if (!debug.isEmpty()) {
    ZtEncryption::AutoEncrypt(debug);
    AddTextTag(profile, ZtSig("debg"), debug);
  }
}

void MCGuideSaveProfile::SaveEDIDInfo(ZtICCProfileMntr& profile) {
  unsigned char edid[256];
  ZtInitEDID(edid);
  if (!ZtMonitorMgr::Instance()->GetEDID(static_cast<int>(mGuide.GetMonitorIndex()), edid)) return;
  icHeader* header = profile.Header();
  header->manufacturer = static_cast<icSignature>(ZtGetEDIDVendorID(edid));
  header->model = static_cast<uint32_t>(ZtGetEDIDProductID(edid));
  uint8_t data[32] = {};
  PutBigEndian(data, static_cast<uint32_t>(edid[8] * 256 + edid[9]));
  PutBigEndian(data + 4, static_cast<uint32_t>(edid[10] + edid[11] * 256));
  ZtICCTag* tag = new ZtICCTag(static_cast<icTagSignature>(ZtSig("mmod")));
  tag->SetType(static_cast<icTagTypeSignature>(ZtSig("mmod")));
  tag->SetData(data, sizeof data, kBigEndian);
  profile.AddTag(tag);
  tag->Delete();
}

// --- Profile information -------------------------------------------------------------------------

ZtString MCGuideSaveProfile::MeasureInfo() {
  ZtMeasDeviceMgr* devices = ZtMeasDeviceMgr::Instance();
  ZtMeasDevice* device = mGuide.GetDevice(false);
  std::string info = std::string("Device = ") + devices->GetDeviceRealName(device).c_str();
  const ZtString correction = devices->GetCorrection();
  if (!correction.isEmpty()) info += std::string(", Correction = ") + correction.c_str();
  const ZtString state = devices->GetState();
  if (!state.isEmpty()) info += std::string(" [") + state.c_str() + "]";
  if (device) {
    char answer[1000] = {};
    device->ReadWrite("Name", "", answer, sizeof answer);
    if (std::string(answer).find("TORVIK") != std::string::npos) {
      char status[1000] = {};
      device->ReadWrite("GetStatus", "", status, sizeof status);
      std::string text = status;
      for (size_t at = text.find('\t'); at != std::string::npos; at = text.find('\t', at + 2)) {
        text.replace(at, 1, ", ");
      }
      info += ", " + text;
    }
  }
  return ToZt(info);
}

void MCGuideSaveProfile::SetProfileInfo(ZtDataBase& db, ZtICCProfileMntr& profile) {
  const ZtMonitorCalibrationSettings settings = RecordedTargets();
  if (!mVersionText.isEmpty()) db.SetString("Version", mVersionText);
  if (mVersionNumber > 0) db.SetInt("VersionNumber", static_cast<int>(mVersionNumber));
  db.SetString("BuildNr", kBuildNr);
  db.SetInt("MonitorID", static_cast<int>(mGuide.GetMonitorIndex()));
  db.SetInt("CalibrationMode", mGuide.GetCalibrationMode());
  db.SetInt("CalibrationSpeed", settings.GetSpeed());
  db.SetString("Brightness", TargetText(settings.GetBrightness()));
  db.SetString("Luminance", TargetText(settings.GetLuminance()));
  db.SetString("Gamma", TargetText(settings.GetCurveParam()));
  db.SetString("Whitepoint", WhitepointText(settings));
  db.SetInt("ChromaticAdaptation", mChromaticAdaptation);
  db.SetString("BlackLuminance", TargetText(settings.GetBlackXYZ()[1]));
  db.SetString("MeasureInfo", MeasureInfo());
  if (settings.GetHWCalibrated()) SetHWCalibrationInfo(db, profile);
  if (IsOrvaneGuide(mGuide)) {
    const MCLightBoxLevel level(std::clamp(profile.GetAbsWhitePoint()[1] / 650.0 - 0.1, 0.02, 1.0));
    // The level is the profile's only when a light box shows it: a profile
    // made where no light box is connected holds none, so that activating
    // it later sets no light box to a level nobody chose.
    if (SetLightBox(level.Get())) {
      level.Write(db);
      // The light box shows the profile's level now.
      mGuide.GetRecord().SetLightBoxLevel(level.Get(), true);
    }
  }
  db.MergeDB(&mGuide.GetSettings().GetInfo(), false);
  mGuide.GetRecord().WriteInfo(db);
}

void MCGuideSaveProfile::UpdateProfileFinetuning(ZtICCProfileMntr& profile) {
  const MCCalibrationRecord& record = mGuide.GetRecord();
  bool scrambled = false;
  ZtDataBase info;
  try {
    info = ZtGetProfileInfoDB(profile, &scrambled);
  } catch (const ZtError&) {
    // A record that does not read is replaced by one that does.
    info = ZtDataBase();
  }
  // The profile's tone curves described the display through the table it
  // was saved with; they follow the change of that table.
  ZtMatrix savedOffsets;
  ZtColorLinearization savedBase(ZtSpace::RGB);
  MCCalibrationRecord saved;
  if (MCCalibrationRecord::ReadInfo(info, savedOffsets, savedBase))
    saved.SetProfileBase(savedBase, savedOffsets);
  FollowTableChange(profile, saved, record);
  record.WriteInfo(info);
  ZtSetProfileInfoDB(profile, info, scrambled);
}

void MCGuideSaveProfile::SetHWCalibrationInfo(ZtDataBase& db, ZtICCProfileMntr&) {
  ZtMonitorCalibrationSettings& settings = mGuide.GetSettings();
  db.SetInt("HWStatus", settings.GetHWCalibrated() ? 1 : 0);
  db.SetDouble("HWBrigthness", settings.GetHWBrightness());
  ZtColorLinearization curves(ZtSpace::RGB);
  settings.GetHWCalibration(curves);
  db.SetString("HWLinearization", curves.GetString("%.5f "));
  db.SetString("HWBacklightRGB", settings.GetHWWhiteRGB().GetString("%5.1f "));
  db.SetBoolean("HWLuminanceStabilizer", settings.GetHWLuminanceStabilizer());
  ZtString gamut;
  const int emulation = settings.GetEmulationGamut(gamut);
  if (emulation != 0) db.SetInt("HWEmulationMode", emulation);
  db.SetString("HWEmulationGamut", gamut);
  db.GetDB("HWMoreSettings", true)->MergeDB(&settings.GetHWMoreSettings(), false);
}

bool MCGuideSaveProfile::SetLightBox(double brightness) {
  ZtApplication* application = ZtApplication::Instance();
  const int prototypeFix = application ? application->GetPreferences()->GetInt("LightboxPrototypeFix", 0) : 0;
  // The profile does not depend on the light box.
  return MCTrySetLightBox(brightness, prototypeFix != 1);
}

// --- Remote variant ------------------------------------------------------------------------------

MCGuideSaveRemoteProfile::MCGuideSaveRemoteProfile(MCGuide& guide, long id, int profileType)
    : MCGuideSaveProfile(guide, id, profileType) {}

void MCGuideSaveRemoteProfile::SetProfileInfo(ZtDataBase& db, ZtICCProfileMntr& profile) {
  MCGuideSaveProfile::SetProfileInfo(db, profile);
  ZtSornDevice* board = mGuide.GetSornDevice(false);
  if (!board) return;
  try {
    SetBoardInfo(db, profile, *board);
  } catch (...) {
    // Without the board's settings the profile keeps its base keys.
  }
}

void MCGuideSaveRemoteProfile::SetBoardInfo(ZtDataBase& db, ZtICCProfileMntr& profile, ZtSornDevice& board) {
  board.OpenStream();
  const double brightness = board.GetBrightness();
  const double gains[3] = {board.GetRedGain(), board.GetGreenGain(), board.GetBlueGain()};

  // The profile's video-card curves, scaled by the board's gains, move into
  // the board's linearization; the profile then carries a linear table.
  const std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> table(ZtGamma::New(), [](ZtGamma* g) { g->Delete(); });
  profile.GetGammaTable(*table);
  ZtColorLinearization curves(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) {
    ZtVector curve;
    table->GetCurve(c, curve);
    curves.GetCurve(c).SetInterpolationCurve(curve * (2.0 * gains[c]));
  }
  table->Fill(nullptr);
  profile.SetGammaTable(*table);

  db.SetInt("HWStatus", 1);
  db.SetDouble("HWBrigthness", brightness);
  db.SetString("HWLinearization", curves.GetString("%.5f "));
  db.SetString("HWBacklightRGB", "255 255 255");
  db.SetBoolean("HWLuminanceStabilizer", false);
}
