#include "MCLib/MCGuideSettings.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>

#include "MCLib/MCGuide.h"
#include "MCLib/MCProfileInForce.h"
#include "MCLib/ZtAppMCTools.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtColor/ZtSpectralTables.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtDevices/ZtRKBDevice.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtModels/ZtTargetLimits.h"
#include "ZtModels/ZtToneCurves.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// Data of the special-options message.
constexpr long kSpeedData = 2;
// Preset messages.
constexpr long kPresetClear = -1;
constexpr long kPresetSave = -2;
constexpr long kPresetDelete = -3;

constexpr int kLastCalibrationMode = 18;
constexpr double kSpecialBlackLuminance = 0.05;

constexpr const char* kPresetCategory = "MonitorCalibrationPresets";

bool IsRKBMode(int mode) {
  return mode == 14 || mode == 15;
}

bool IsNECMode(int mode) {
  return mode == 3 || mode == 6;
}

// Display controls and answer buffers of the display options.
constexpr int kOSDLockPage = 0;
constexpr int kOSDLockCode = 0xFB;
constexpr long kOSDLockAnswerSize = 10;
constexpr long kUniformityAnswerSize = 100;
constexpr int kDDCFullMode = 10;
constexpr int kDDCSemiMode = 13;

const char* PresetFileOf(int guideType) {
  switch (guideType) {
    case MCGuideOrvane:
      return "OrvPresets.txt";
    case MCGuideMirtell:
      return "MqPresets.txt";
    case MCGuideDicomDisplay:
      return "MedicalToolPresets.txt";
    default:
      return "";
  }
}

unsigned long ReferenceCreatorOf(int guideType) {
  switch (guideType) {
    case MCGuideFendral:
      return ZtICCSig("XJT ");
    case MCGuideMirtell:
      return ZtICCSig("Mqrl");
    default:
      return 0;
  }
}

ZtVector VectorFromText(const ZtString& text) {
  ZtVector values;
  values.SetString(text);
  return values;
}

ZtString Text(const std::string& s) {
  return ZtString(s.c_str());
}

}  // namespace

// --- Construction -----------------------------------------------------------------------------

MCGuideSettings::MCGuideSettings(MCGuide& guide, long id) : MCGuideSettings(guide, id, false) {}

MCGuideSettings::MCGuideSettings(MCGuide& guide, long id, bool ownTargets)
    : MCGuidePanel(guide, id, kOpenCommand, 0),
      mTargets(ownTargets ? &mOwnTargets : &guide.GetRecord().Targets()) {
  LoadPresets();
  const int type = guide.GetGuideType();
  if (type == MCGuideHvInfo || type == MCGuideHvBasic || type == MCGuideHvPro) mPresets.SaveOnDelete(false);
}

MCGuideSettings::~MCGuideSettings() = default;

// --- Pushing the targets ----------------------------------------------------------------------

void MCGuideSettings::DoCalibration() {
  // Targets of its own are only shown: the calibration aims at the guide's.
  if (!HoldsGuideTargets()) return;
  ZtMonitorCalibrationSettings& settings = mGuide.GetSettings();
  mTargets->Push(settings);
  settings.SetHWLuminanceStabilizer(mStabilizer);
}

// Every change of a single target: the indicator when it may change, the
// push unless the target does not reach the calibration settings, and
// "Custom" in the preset list.
void MCGuideSettings::Changed(bool special, bool push) {
  if (special) UpdateSpecialOptionsMssg();
  if (push) DoCalibration();
  DoPreset(0);
  StoreTargets();
}

void MCGuideSettings::StoreTargets() {
  // A page that only shows a profile's targets stores nothing.
  if (HoldsGuideTargets()) mGuide.StoreSettingsOf(*this);
}

// --- Messages ---------------------------------------------------------------------------------

void MCGuideSettings::DoMessage(const ZtMessage& message) {
  const long data = message.GetData();
  const ZtString text = message.GetStr();
  switch (message.GetCmd()) {
    case MCSettingsGamma:
      if (mTargets->SetToneCurve(data)) Changed(false, true);
      return;
    case MCSettingsKelvin:
      // Custom (K) chosen: its form for the white in effect, no new white.
      if (message.GetData2() == MCTargets::kTypedKelvinForm) {
        if (mTargets->ChooseTypedKelvin(data)) StoreTargets();
        return;
      }
      if (mTargets->SetWhite(data, text)) Changed(true, true);
      return;
    case MCSettingsBrightness:
      if (mTargets->SetBrightness(data * 0.01)) Changed(false, true);
      return;
    case MCSettingsLuminance:
      if (mTargets->SetLuminance(static_cast<double>(data))) Changed(false, true);
      return;
    case MCSettingsGamut:
      if (mTargets->SetEmulationGamut(static_cast<int>(data), text)) Changed(false, true);
      return;
    case MCSettingsBlackLuminance:
      if (mTargets->SetBlackLuminance(text.atof())) Changed(true, true);
      return;
    case MCSettingsTyped:
      TypeTarget(data, text);
      return;
    case MCSettingsSpecialOptions:
      if (data == kSpeedData) mGuide.GetSettings().SetSpeed(static_cast<int>(message.GetData2()));
      return;
    case MCSettingsSetCalibrationMode:
      mGuide.SetCalibrationMode(static_cast<int>(data));
      return;
    case MCSettingsSetRefProfile:
      SetReferenceProfile(data, text);
      return;
    case MCSettingsSend:
      UpdateUI(true);
      return;
    case MCSettingOSDLock:
      DoOSDLock(static_cast<int>(data));
      return;
    case MCSettingsPreset:
      HandlePreset(data, text);
      return;
    case MCSettingsParam:
      SetParam(text);
      return;
    case MCSetChromaticAdaptation:
      if (mTargets->SetAdaptation(static_cast<int>(data))) Changed(true, false);
      return;
    case MCSettingsStabilizer:
      if ((data != 0) == mStabilizer) return;
      mStabilizer = data != 0;
      Changed(false, true);
      return;
    case MCSettingsReminder:
      mReminder = data != 0;
      SetCalibrationAlert(mReminder);
      return;
    case MCSettingsUniformity:
      DoColorComp(static_cast<int>(data));
      return;
    default:
      return;
  }
}

void MCGuideSettings::TypeTarget(long field, const ZtString& text) {
  const MCTargets::Refusal refusal = mTargets->Type(field, text);
  if (refusal.isEmpty()) {
    Changed(true, true);
  } else {
    SendToGUI(MCSettingsRefused, field, refusal);
  }
  ShowTarget(field);
}

void MCGuideSettings::ShowTarget(long field) {
  switch (field) {
    case MCTargets::kLuminance:
      ShowLuminance();
      return;
    case MCTargets::kBlackLuminance:
      ShowBlackLuminance();
      return;
    default:
      ShowWhite();
      return;
  }
}

void MCGuideSettings::ShowWhite() {
  // The second data says the form of a colour temperature: 1 typed into
  // Custom (K), 0 chosen from the list.
  const MCTargets& t = *mTargets;
  CallUI(ZtMessage(MCSettingsKelvin, GetRefID(), t.whiteMode, t.WhiteDefText(),
                   t.whiteMode > 0 && t.kelvinTyped ? MCTargets::kTypedKelvinForm : 0));
}

void MCGuideSettings::ShowLuminance() {
  if (mTargets->relative) {
    SendToGUI(MCSettingsBrightness, static_cast<long>(mTargets->brightness * 100), ZtString());
  } else {
    // The whole cd/m2 for the lists; the value as it is for the fields, and
    // a profile's as stored, to the hundredth, for the profile pages.
    const ZtString text = HoldsGuideTargets()
                              ? mTargets->LuminanceText()
                              : Text(ZtTargetLimits::LuminanceText(mTargets->luminance) + " Cd/m2");
    SendToGUI(MCSettingsLuminance, static_cast<long>(mTargets->luminance), text);
  }
}

void MCGuideSettings::ShowBlackLuminance() {
  // The value as it is for the fields; a profile's to the thousandth for the
  // profile pages, as its luminance to the hundredth.
  const double black = mTargets->blackLuminance;
  const bool asIs = HoldsGuideTargets() || black < 0 || !std::isfinite(black);
  SendToGUI(MCSettingsBlackLuminance, 0,
            asIs ? mTargets->BlackText() : Text(ZtTargetLimits::BlackLuminanceText(black)));
}

void MCGuideSettings::SetParam(const ZtString& text) {
  const long tab = text.find('\t');
  const ZtString key = tab < 0 ? text : text.substr(0, tab);
  if (key.isEmpty()) return;
  // The login loader is the user's, for every display: kept with the
  // application's preferences.
  if (key == kMCLoginLoaderKey) {
    MCSetLoginLoader(tab < 0 || text.substr(tab + 1) != "0");
    return;
  }
  mParams.SetString(key, tab < 0 ? ZtString() : text.substr(tab + 1));
}

void MCGuideSettings::SetReferenceProfile(long action, const ZtString& name) {
  // A reference that cannot be read is not kept: its error goes to the
  // caller with the reference and the targets as they were.
  const auto kept = std::make_tuple(mRefProfileName, mRefProfileEnabled, *mTargets);
  if (!name.isEmpty()) mRefProfileName = name;
  switch (action) {
    case 1:
    case 2:
      mRefProfileEnabled = action == 1;
      try {
        SettingsFromProfile(action == 1 ? 1 : 0);
      } catch (...) {
        std::tie(mRefProfileName, mRefProfileEnabled, *mTargets) = kept;
        throw;
      }
      DoPreset(0);
      DoCalibration();
      UpdateUI(action == 1);
      // The profile's targets are the user's now (an activated profile's
      // among them): stored as taken.
      StoreTargets();
      return;
    case 0: {
      // Leaving the reference: the targets in effect stay the user's, the
      // black among them.
      const bool left = mRefProfileEnabled;
      mRefProfileEnabled = false;
      DoCalibration();
      DoPreset(0);
      UpdateUI(false);
      if (left) StoreTargets();
      return;
    }
    default:
      return;
  }
}

void MCGuideSettings::HandlePreset(long data, const ZtString& text) {
  if (data == kPresetSave) {
    SavePreset(text);
    UpdatePresets();
  } else if (data == kPresetDelete) {
    DeletePreset(static_cast<int>(text.atol()));
    UpdatePresets();
  } else {
    DoPreset(static_cast<int>(data));
  }
  DoCalibration();
  // A preset's targets chosen are the user's, stored as chosen.
  StoreTargets();
}

// --- The GUI panel ----------------------------------------------------------------------------

void MCGuideSettings::UpdateSpecialOptionsMssg() {
  const MCTargets& t = *mTargets;
  const bool special =
      (t.adaptation != 0 && t.whiteMode != 5000) || t.blackLuminance > kSpecialBlackLuminance;
  SendToGUI(MCSettingsSpecialOptions, special ? 1 : 0, ZtString());
}

void MCGuideSettings::SendHardwareOptions(int mode) {
  if (IsRKBMode(mode)) {
    // The RKB displays keep their stabiliser on.
    SendToGUI(MCSettingsStabilizer, 1, ZtString());
    SendToGUI(ZtEnableControl, MCSettingsStabilizer, ZtString("0"));
    SendToGUI(ZtEnableControl, MCSettingsReminder, ZtString("1"));
    SendToGUI(MCSettingsReminder, mReminder ? 1 : 0, ZtString());
  } else {
    SendToGUI(MCSettingsStabilizer, mStabilizer ? 1 : 0, ZtString());
    SendToGUI(ZtEnableControl, MCSettingsReminder, ZtString("0"));
    SendToGUI(MCSettingsReminder, 0, ZtString());
  }
}

void MCGuideSettings::UpdateUI(bool withProfileList) {
  const MCTargets& t = *mTargets;
  SendToGUI(MCSettingsGamma, t.toneCurve, ZtString());
  ShowWhite();
  ShowLuminance();
  ShowBlackLuminance();
  SendToGUI(MCSettingsGamut, t.emulationMode, t.emulationGamut);
  SendToGUI(MCSetChromaticAdaptation, t.adaptation, ZtString());
  UpdateSpecialOptionsMssg();
  for (int mode = 0; mode <= kLastCalibrationMode; ++mode) {
    SendToGUI(MCSettingsCalibrationModeEnable, mode, ZtString(mGuide.TestCalibrationMode(mode) ? "1" : "0"));
  }
  const int mode = mGuide.GetCalibrationMode();
  if (mode >= 0) SendToGUI(MCSettingsSetCalibrationMode, mode, ZtString());
  SendHardwareOptions(mode);
  if (withProfileList) {
    SendToGUI(MCSettingsAddRefProfile, -1, ZtString());
    for (int i = 0; i < mProfileList.GetCount(); ++i) {
      SendToGUI(MCSettingsAddRefProfile, i, mProfileList.GetProfile(i).GetName());
    }
  }
  CallUI(ZtMessage(MCSettingsSetRefProfile, GetRefID(), mRefProfileEnabled ? 1 : 0, mRefProfileName,
                   mProfileList.FindName(mRefProfileName)));
  for (int i = 0; i < mParams.GetCount(); ++i) {
    SendToGUI(MCSettingsParam, 0, mParams.GetIndexedName(i) + "\t" + mParams.GetIndexedValue(i));
  }
  SendToGUI(MCSettingsParam, 0, ZtString(kMCLoginLoaderKey) + (MCLoginLoaderOn() ? "\t1" : "\t0"));
  CallUI(ZtMessage(MCSettingsSpecialOptions, GetRefID(), kSpeedData, ZtString(),
                   mGuide.GetSettings().GetSpeed()));
}

// --- Display options --------------------------------------------------------------------------

void MCGuideSettings::DoOSDLock(int value) {
  const int mode = mGuide.GetCalibrationMode();
  bool supported = false;
  try {
    if (IsNECMode(mode)) {
      supported = NECOSDLock(value);
    } else if (IsRKBMode(mode)) {
      supported = RKBOSDLock(value);
    } else if (mode == kDDCFullMode || mode == kDDCSemiMode) {
      supported = DDCOSDLock(value);
    } else {
      mOSDLock = 0;
    }
  } catch (...) {
    // A controller that fails counts as not supported; the lock keeps what
    // was read so far.
  }
  if (value >= 0) return;
  SendToGUI(MCSettingOSDLock, mOSDLock, ZtString());
  SendToGUI(ZtEnableControl, MCSettingOSDLock, ZtString(supported ? "1" : "0"));
}

bool MCGuideSettings::NECOSDLock(int value) {
  ZtNECDevice* nec = mGuide.GetNECDevice(false);
  if (!nec || ZtAppMCTools::OpenNECDevice(nec, mGuide.GetMonitorIndex(), nullptr) != 0) return false;
  unsigned long current = 0;
  unsigned long maximum = 0;
  nec->GetControl(kOSDLockPage, kOSDLockCode, &current, &maximum);
  mOSDLock = static_cast<int>(current);
  const bool supported = maximum != 0;
  if (supported && value >= 0) {
    nec->SetControl(kOSDLockPage, kOSDLockCode, value != 0 ? 1 : 0, 0);
    mOSDLock = value;
  }
  return supported;
}

bool MCGuideSettings::RKBOSDLock(int value) {
  ZtRKBDevice* rkb = mGuide.GetRKBDevice(false);
  if (!rkb) return false;
  if (value >= 0) {
    mOSDLock = value;
    rkb->ReadWrite("SetOSDLock", value != 0 ? "1" : "0", nullptr, 0);
  }
  return true;
}

bool MCGuideSettings::DDCOSDLock(int value) {
  ZtDDCDevice* ddc = mGuide.GetDDCDevice(false);
  if (!ddc || ZtAppMCTools::OpenDDCDevice(ddc, mGuide.GetMonitorIndex(), nullptr) != 0) return false;
  if (value >= 0) {
    mOSDLock = value;
    ddc->ReadWrite("SetOSDLock", value != 0 ? "1" : "0", nullptr, 0);
    return true;
  }
  char answer[kOSDLockAnswerSize] = {};
  ddc->ReadWrite("GetOSDLock", "", answer, kOSDLockAnswerSize);
  answer[kOSDLockAnswerSize - 1] = '\0';
  return std::atol(answer) >= 0;
}

void MCGuideSettings::DoColorComp(int value) {
  int uniformity = 0;
  if (IsNECMode(mGuide.GetCalibrationMode())) {
    try {
      ZtNECDevice* nec = mGuide.GetNECDevice(false);
      if (nec && ZtAppMCTools::OpenNECDevice(nec, mGuide.GetMonitorIndex(), nullptr) == 0) {
        if (value != 0) nec->ReadWrite("SetUniformityCorrection", ZtFormat("%d", value).c_str(), nullptr, 0);
        char answer[kUniformityAnswerSize] = {};
        nec->ReadWrite("GetUniformityCorrection", "", answer, kUniformityAnswerSize);
        answer[kUniformityAnswerSize - 1] = '\0';
        uniformity = std::atoi(answer);
      }
    } catch (...) {
      // No controller answered.
    }
  }
  if (value == 0) SendToGUI(MCSettingsUniformity, uniformity, ZtString());
}

void MCGuideSettings::SetCalibrationAlert(bool on) {
  if (!IsRKBMode(mGuide.GetCalibrationMode())) return;
  try {
    ZtRKBDevice* rkb = mGuide.GetRKBDevice(false);
    if (rkb && rkb->Open(static_cast<int>(mGuide.GetMonitorIndex())) == 0) {
      rkb->ReadWrite("SetCalibrationAlert", on ? "100" : "0", nullptr, 0);
    }
  } catch (...) {
    // The display keeps its alert setting.
  }
}

// --- Settings ---------------------------------------------------------------------------------

void MCGuideSettings::SaveSettings(ZtDataBase& db) {
  mTargets->Write(db);
  db.SetString("RefProfileName", mRefProfileName);
  db.SetBoolean("RefProfileEnabled", mRefProfileEnabled);
  db.SetBoolean("LuminanceStabilizer", mStabilizer);
  db.SetBoolean("CalibrationReminder", mReminder);
  db.SetInt("OSDLock", mOSDLock);
  db.SetInt("PresetIndex", mPresetIndex);
  db.SetInt("Speed", mGuide.GetSettings().GetSpeed());
  ZtDataBase* params = db.GetDB("Params", true);
  params->Clear();
  params->MergeDB(&mParams, true);
}

void MCGuideSettings::LoadSettings(ZtDataBase& db) {
  mTargets->Read(db);
  mRefProfileName = db.GetString("RefProfileName", mRefProfileName, true);
  mRefProfileEnabled = db.GetBoolean("RefProfileEnabled", mRefProfileEnabled, true);
  mStabilizer = db.GetBoolean("LuminanceStabilizer", mStabilizer, true);
  mOSDLock = db.GetInt("OSDLock", mOSDLock, true);
  mReminder = db.GetBoolean("CalibrationReminder", mReminder);
  mPresetIndex = db.GetInt("PresetIndex", mPresetIndex);
  ZtMonitorCalibrationSettings& settings = mGuide.GetSettings();
  settings.SetSpeed(db.GetInt("Speed", settings.GetSpeed(), true));
  mParams.Clear();
  if (const ZtDataBase* params = db.GetDB("Params")) mParams = *params;
  DoCalibration();
}

void MCGuideSettings::Activate() {
  MCGuidePanel::Activate();
  mProfileList.Clear();
  ZtProfileListMgr::Instance()->AppendProfiles(&mProfileList, ZtICCSig("mntr"), 0, 0,
                                               ReferenceCreatorOf(mGuide.GetGuideType()), 0, 0, 0, -1);
  if (mProfileList.GetCount() > 0 && mRefProfileName.isEmpty()) {
    mRefProfileName = mProfileList.GetProfile(0).GetName();
  }
  DoCalibration();
  UpdateUI(true);
  UpdatePresets();
  DoPreset(mPresetIndex);
}

// --- Targets from a profile -------------------------------------------------------------------

void MCGuideSettings::SettingsFromProfile(int takeMeasured) {
  const int previousMode = mTargets->whiteMode;
  const ZtVector previousDef = mTargets->whiteDef;
  mProfileTargets = ProfileTargets();
  ZtFileSpec file(mRefProfileName);
  if (mRefProfileName.isEmpty() || !ZtSystem::FileExists(file)) {
    const int listed = mProfileList.FindName(mRefProfileName);
    if (listed < 0) return;
    file = mProfileList.GetProfile(listed);
  }
  // Held, so that an error of any step below gives the profile back.
  ZtSmartPtr<ZtICCProfile> profile;
  profile.Set(ZtICCProfile::NewFromFile(file), true);
  mProfileTargets.read = true;
  mTargets->emulationGamut = ZtString();
  bool hasInfo = profile->GetTag(kZtInfoTagSignature, false) != nullptr;
  if (hasInfo) {
    try {
      const ZtDataBase info = ZtGetProfileInfoDB(*profile, nullptr);
      TakeProfileInfo(info);
    } catch (const ZtError&) {
      hasInfo = false;
    }
  }
  if (!hasInfo) TakeProfileCurveAndWhite(*profile);
  if (mTargets->emulationGamut.isEmpty()) TakeEmulationGamut(*profile);
  TakeMeasuredLuminance(*profile, takeMeasured == 1 || !hasInfo);
  mTargets->KeepInRange(previousMode, previousDef);
}

void MCGuideSettings::TakeProfileInfo(const ZtDataBase& info) {
  MCTargets& t = *mTargets;
  const double current = ZtToneCurves::ParameterOf(t.toneCurve);
  double gamma = info.GetDouble("Gamma", current);
  // A stored 2.4 is 2399.9999… in thousandths: half a millionth more keeps
  // the truncation from losing one.
  if (gamma > 0) gamma = gamma * 1000 + 5e-7;
  if (std::isfinite(gamma) && std::fabs(gamma) < 1e9) t.toneCurve = static_cast<int>(std::trunc(gamma));
  mProfileTargets.toneCurve = info.Exists("Gamma");
  // A record without luminance or brightness leaves the user's.
  if (info.Exists("Luminance") || info.Exists("Brightness")) {
    t.brightness = info.GetDouble("Brightness", 0);
    t.luminance = info.GetDouble("Luminance", t.luminance);
    // Without an absolute luminance the relative brightness applies.
    t.relative = !(t.luminance > 0);
    mProfileTargets.luminance = true;
  }
  t.adaptation = info.GetInt("ChromaticAdaptation", t.adaptation);
  t.blackLuminance = info.GetDouble("BlackLuminance", t.blackLuminance);
  mProfileTargets.black = info.Exists("BlackLuminance");
  t.emulationMode = info.GetInt("EmulationGamutMode", t.emulationMode);
  t.emulationGamut = info.GetString("EmulationGamut", t.emulationGamut);
  const ZtString white = info.GetString("Whitepoint", ZtString());
  if (white.isEmpty()) return;
  mProfileTargets.white = true;
  if (white.ReadWord(1).cmp("K") == 0) {
    t.whiteMode = static_cast<int>(white.ReadWord(0).atol());
    t.whiteDef = ZtVector();
  } else {
    t.whiteMode = -2;
    t.whiteDef = VectorFromText(white);
  }
}

void MCGuideSettings::TakeProfileCurveAndWhite(ZtICCProfile& profile) {
  if (profile.GetTag(ZtICCSig("rTRC"), true)) {
    // Sampled and parametric curves alike: the red curve over 0 to 1.
    ZtCurveLinearization red;
    profile.InitCurveLinearizationFromTag(red, ZtICCSig("rTRC"));
    ZtCurveLinearization fit;
    // Long tables (parametric curves are sampled finely) are fitted from 256
    // samples: the fit's cost grows with the square of its input.
    const ZtVector samples = red.GetInterpolationCurve();
    fit.CalcGammaCurve(samples.GetDim() > 256 ? samples.Resample(256) : samples, 256);
    const double y = fit.Linearize(0.5);
    // A curve whose middle is not inside (0, 1) has no gamma: the tone curve
    // stays.
    if (y > 0 && y < 1) {
      mTargets->toneCurve = static_cast<int>(std::trunc(10 * std::log(y) / std::log(0.5) + 0.5)) * 100;
      mProfileTargets.toneCurve = true;
    }
  }
  const double temperature =
      ZtSpectralConversion::XYZ2Temperature(profile.GetWhitePoint(false), Observer2Deg());
  if (temperature > 0 && temperature < 1e6) {
    mTargets->whiteMode = (static_cast<int>(temperature) + 50) / 100 * 100;
    mTargets->whiteDef = ZtVector();
    mProfileTargets.white = true;
  }
  // Luminance, brightness and adaptation are no part of such a profile:
  // the user's stay (a measured luminance is taken below).
}

void MCGuideSettings::TakeEmulationGamut(ZtICCProfile& profile) {
  ZtVector red, green, blue;
  try {
    profile.GetColorants(red, green, blue);
  } catch (const ZtError&) {
    return;  // a profile without primaries emulates nothing
  }
  const ZtVector white = profile.GetWhitePoint(false);
  ZtWhiteXYZTrafo adapt(D50XYZ(), white, ZtWhiteXYZTrafo::kBradford);
  const ZtVector r = ZtCIEBaseConversion::XYZ2Yxy(adapt.Transform(red));
  const ZtVector g = ZtCIEBaseConversion::XYZ2Yxy(adapt.Transform(green));
  const ZtVector b = ZtCIEBaseConversion::XYZ2Yxy(adapt.Transform(blue));
  const ZtVector w = ZtCIEBaseConversion::XYZ2Yxy(white);
  mTargets->emulationGamut =
      Text(ZtFormat("RGBWxy\t%6.4f\t%6.4f\t%6.4f\t%6.4f\t%6.4f\t%6.4f\t%6.4f\t%6.4f\tName\t%s", r[1], r[2],
                    g[1], g[2], b[1], b[2], w[1], w[2], mRefProfileName.c_str()));
}

void MCGuideSettings::TakeMeasuredLuminance(ZtICCProfile& profile, bool fromTags) {
  auto* lumi = fromTags ? ZtCastTo<ZtICCXYZTag>(profile.GetTag(ZtICCSig("lumi"), true)) : nullptr;
  if (!lumi) return;
  MCTargets& t = *mTargets;
  // Measured values, taken at the precision a user types them.
  const double measured = lumi->GetColor()[1];
  t.luminance = MCTargets::MeasuredLuminance(measured);
  // Without an absolute luminance the relative brightness applies.
  t.relative = !(t.luminance > 0);
  mProfileTargets.luminance = true;
  // The black as measured, its adaptation to the connection space undone.
  if (t.luminance > 0 && profile.GetTag(ZtICCSig("bkpt"), true)) {
    t.blackLuminance = MCTargets::MeasuredBlack(profile.GetMediaBlackPoint()[1] / 100.0 * measured);
    mProfileTargets.black = true;
  }
}

void MCGuideSettings::TakeTargetsOf(const MCGuideSettings& other) {
  *mTargets = *other.mTargets;
}

// --- Presets ----------------------------------------------------------------------------------

void MCGuideSettings::LoadPresets() {
  mPresets.Init(ZtString(kPresetCategory), ZtString(PresetFileOf(mGuide.GetGuideType())), true);
}

void MCGuideSettings::UpdatePresets() {
  SendToGUI(MCSettingsPreset, kPresetClear, ZtString());
  SendToGUI(MCSettingsPreset, 0, ZtString("Custom"));
  const int count = mPresets.GetCount();
  for (int k = 1; k <= count; ++k) SendToGUI(MCSettingsPreset, k, mPresets.GetName(k - 1));
}

void MCGuideSettings::DoPreset(int index) {
  // A stored index whose preset was removed since shows "Custom".
  if (index > mPresets.GetCount()) index = 0;
  mPresetIndex = index;
  if (index == 0) {
    SendToGUI(MCSettingsPreset, 0, ZtString());
    SendToGUI(MCSettingsPreset, kPresetDelete, ZtString("0"));
    return;
  }
  if (index > 0) {
    mPresets.SetSelection(index - 1);
    ZtDataBase options;
    mPresets.GetOptions(options);
    // A preset holds the targets only (its options are the settings' top
    // level): the free parameters, the GUI's own stored choices, are kept.
    const ZtDataBase params = mParams;
    LoadSettings(options);
    mParams = params;
    mPresetIndex = index;
    const bool readOnly = ZtPreset::IsReadOnly(&options);
    SendToGUI(MCSettingsPreset, kPresetDelete, ZtString(readOnly ? "0" : "1"));
  }
  UpdateUI(false);
  SendToGUI(MCSettingsPreset, index, ZtString());
}

void MCGuideSettings::SavePreset(const ZtString& name) {
  if (name.isEmpty()) ZT_THROW(ZtErr::ArgErr);
  ZtDataBase settings;
  SaveSettings(settings);
  mPresets.SetSelection(name);
  for (int i = 0; i < settings.GetCount(); ++i) {
    mPresets.SetOption(settings.GetIndexedName(i), settings.GetIndexedValue(i));
  }
  mPresets.Save(1);
}

void MCGuideSettings::DeletePreset(int index) {
  if (index < 1 || index > mPresets.GetCount()) ZT_THROW(ZtErr::IndexError);
  mPresets.SetSelection(index - 1);
  mPresets.RmvSelection();
}

// --- The filtering variant --------------------------------------------------------------------

namespace {

// Whether the reference profile held the target of a message to the GUI;
// messages of other things count as held.
bool HeldTarget(const MCGuideSettings::ProfileTargets& held, long command) {
  if (!held.read) return true;
  switch (command) {
    case MCSettingsKelvin:
      return held.white;
    case MCSettingsGamma:
      return held.toneCurve;
    case MCSettingsBrightness:
    case MCSettingsLuminance:
      return held.luminance;
    case MCSettingsBlackLuminance:
      return held.black;
    default:
      return true;
  }
}

}  // namespace

long MCGuideSettingsFilterUICalls::CallUI(const ZtMessage& message) {
  const ZtString text = HeldTarget(GetProfileTargets(), message.GetCmd())
                            ? Text(ZtFormat("%ld %s", message.GetData(), message.GetStr().c_str()))
                            : ZtString("-");
  return MCGuideSettings::CallUI(ZtMessage(MCSelectProfileSettings, GetRefID(), message.GetCmd(), text, 0));
}
