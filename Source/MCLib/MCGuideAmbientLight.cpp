#include "MCLib/MCGuideAmbientLight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtJustDevice.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtModuleMgr.h"

namespace {

constexpr unsigned long kReadingPause = 1000;
// The light box needs this long after it was switched on, and after each
// change of brightness, before it shines steadily.
constexpr long kWarmUpMilliseconds = 3000;
constexpr long kSettleMilliseconds = 1000;
// What the user reads when the instrument has no ambient-light mode.
constexpr long kNoAmbientModeTextId = 267;
constexpr const char* kNoAmbientModeText = "Ambient light measurement is not supported by this device!";

struct BoxDeleter {
  void operator()(ZtJustDevice* box) const { box->Delete(); }
};

// Each component with format, joined without separator.
ZtString Join(const ZtVector& v, const char* format) {
  std::string text;
  for (int i = 0; i < v.GetDim(); ++i) text += ZtFormat(format, v[i]);
  return ZtString(text.c_str());
}

// One reading of the instrument in a mode, its own mode restored after.
struct Reading {
  ZtVector raw;
  ZtVector xyz;
  double kelvin = 0.0;
};

// An instrument that refuses the ambient mode (it has none, or does not
// switch modes at all) fails with ZtIllegalMeasureMode; its own mode stays.
Reading Read(ZtMeasDevice& device, int mode, const ZtVector& colour) {
  Reading reading;
  const ZtMeasDevice::Modes remembered = device.GetMode();
  try {
    device.SetMode(static_cast<ZtMeasDevice::Modes>(mode));
  } catch (const ZtError& e) {
    const bool refused = e.GetErr() == ZtErr::UndefProc || e.GetErr() == ZtErr::IllegalMeasureMode;
    if (mode != ZtMeasDevice::kAmbient || !refused) throw;
    ZT_THROW(ZtErr::IllegalMeasureMode);
  }
  try {
    ZtVector expected = colour;
    device.Measure(expected);
    device.GetData(reading.raw);
  } catch (...) {
    device.SetMode(remembered);
    throw;
  }
  device.SetMode(remembered);
  reading.xyz = ZtCIEConversion(ZtSpace::XYZ, reading.raw);
  reading.kelvin = ZtSpectralConversion::XYZ2Temperature(reading.xyz, Observer2Deg());
  return reading;
}

ZtString SpectrumText(const Reading& reading) {
  return reading.raw.GetType() == ZtSpace::Emission ? Join(reading.raw, "%5.2f ") : ZtString();
}

ZtString KelvinText(double kelvin) {
  return kelvin > 0.0 ? ZtString(ZtFormat("%5.0f K", kelvin).c_str()) : ZtString("-");
}

ZtString ValueText(const char* format, double value) {
  return ZtString(ZtFormat(format, value).c_str());
}

// A decimal number and nothing else; false for any other text.
bool ParseNumber(const ZtString& text, double& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  value = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ') ++end;
  return *end == '\0' && std::isfinite(value);
}

// The current profile of the guide's display.
ZtFileSpec DisplayProfile(MCGuide& guide) {
  ZtFileSpec file;
  ZtMonitorMgr::Instance()->GetSystemProfile(static_cast<int>(guide.GetCalibrator().GetMonitorIndex()), file);
  return file;
}

// Whether the profile lies in the user's own profile folder, where our
// calibrations go. Every other profile (the system's, a package's, another
// user's) is read by other programs too and is never written here.
bool IsOwnProfile(const ZtFileSpec& file) {
  namespace fs = std::filesystem;
  ZtFileSpec folder;
  folder.SetPath(kZtFolderUserProfiles);
  std::string path = folder.GetPath().c_str();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty() || file.GetFullName().isEmpty()) return false;
  // Links resolved: a link in the user's folder to a system profile is no
  // calibration of ours.
  std::error_code error;
  const fs::path own = fs::weakly_canonical(fs::path(path), error);
  if (error) return false;
  const fs::path profile = fs::weakly_canonical(fs::path(file.GetFullName().c_str()), error);
  return !error && profile.parent_path() == own;
}

// What the page says when no light box answers, and what would connect one.
ZtString NoLightBoxText(bool pluginMissing) {
  if (pluginMissing) {
    const ZtString name = ZtGlobalData::GetString("JustDeviceName", "ZtJustDevice");
    return ZtString(ZtFormat("No light box is connected: the light box's plug-in \"%s\" is not installed "
                             "in the program's PlugIns folder. Install it, connect the light box by USB, "
                             "switch it on and open this page again.",
                             name.c_str())
                        .c_str());
  }
  return ZtString(
      "No light box is connected: connect the light box to this computer by USB, switch it on and open this "
      "page again.");
}

}  // namespace

ZtJustDevice* MCNewLightBox() {
  const ZtString name = ZtGlobalData::GetString("JustDeviceName", "ZtJustDevice");
  ZtModuleMgr* modules = ZtModuleMgr::Instance();
  if (modules->FindEntry(name) < 0) ZT_THROW(ZtErr::UndefProc);
  auto* box = static_cast<ZtJustDevice*>(modules->CreateObj(name));
  if (!box) ZT_THROW(ZtErr::UndefProc);
  return box;
}

bool MCTrySetLightBox(double brightness, bool backToMode0) {
  const ZtErrorLogPause quiet;
  try {
    MCSetLightBox(brightness, backToMode0);
  } catch (...) {
    return false;
  }
  return true;
}

void MCSetLightBox(double brightness, bool backToMode0) {
  ZtJustDevice* box = MCNewLightBox();
  try {
    box->OpenStream();
    box->CheckConnection();
    box->SetMode(1);
    box->SetBrightness(brightness, brightness);
    if (backToMode0) box->SetMode(0);
    box->CloseStream();
  } catch (...) {
    // The box's own Delete closes an open stream.
    box->Delete();
    throw;
  }
  box->Delete();
}

// --- Ambient light --------------------------------------------------------------------------------

MCGuideAmbientLight::MCGuideAmbientLight(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {
  SetDeviceUse(kAmbient);
}

double MCGuideAmbientLight::LuxQuality(double lux) {
  if (lux < 30.0) return lux * 0.03 - 1.0;
  if (lux < 80.0) return (lux - 30.0) * 0.004 - 0.1;
  return (lux - 80.0) * 0.004 + 0.1;
}

void MCGuideAmbientLight::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  if (!IsActive()) return;
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      DoIdle();
      return;
    case MCAmbientLightStartStop:
      ToggleRunning();
      return;
    default:
      return;
  }
}

void MCGuideAmbientLight::Start() {
  mStarted = 1;
  SendRunButton(MCAmbientLightStartStopName, true);
  SendToGUI(ZtInfoBox, 263, ZtString());
  MCGuideMeasPanelBase::Start();
}

void MCGuideAmbientLight::Stop() {
  if (EndRun(mStarted, MCAmbientLightStartStopName)) MCGuideMeasPanelBase::Stop();
}

void MCGuideAmbientLight::DoIdle() {
  if (mStarted == 0) return;
  ZtMeasDevice* device = OpenDevice();
  if (!device) return;
  if (mLastReading != 0 && ZtSystem::TickCountSince(mLastReading) <= kReadingPause) return;
  Reading reading;
  try {
    reading = Read(*device, ZtMeasDevice::kAmbient, GetColor());
  } catch (const ZtError& e) {
    if (e.GetErr() != ZtErr::IllegalMeasureMode) throw;
    // Every further reading would fail the same way.
    Stop();
    SendToGUI(ZtInfoBox, kNoAmbientModeTextId, kNoAmbientModeText);
    return;
  }
  SendToGUI(MCAmbientLightSpectrum, 0, SpectrumText(reading));
  SendToGUI(MCAmbientLightKelvin, MessageValue(reading.kelvin), KelvinText(reading.kelvin));
  SendToGUI(MCAmbientLightKelvinQuality, MessageValue((reading.kelvin - 5000.0) / 2500.0 * 100.0),
            ZtString());
  const double lux = reading.xyz[1];
  SendToGUI(MCAmbientLightLuminance, MessageValue(lux), ValueText("%5.0f Lux", lux));
  SendToGUI(MCAmbientLightLuminanceQuality, MessageValue(LuxQuality(lux) * 100.0), ZtString());
  SendToGUI(MCAmbientLightXYZ, 0, Join(reading.xyz, "%5.2f "));
  // Never 0, which would mean "no reading yet".
  mLastReading = std::max(static_cast<unsigned long>(ZtSystem::TickCount()), 1UL);
}

// --- Light box ------------------------------------------------------------------------------------

MCGuideLightBox::MCGuideLightBox(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand),
      mTargetLuminance(100.0 * std::numbers::pi) {
  SetDeviceUse(kAmbient);
}

MCGuideLightBox::~MCGuideLightBox() {
  try {
    CloseLightBox();
  } catch (...) {
    // The box goes with the page whatever it answers.
  }
}

void MCGuideLightBox::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  const long data = message.GetData();
  switch (message.GetCmd()) {
    case MCLightBoxTargetLuminance:
      mTargetLuminance = static_cast<double>(data);
      mMode = message.GetStr().cmp("Cd/m2") == 0 ? ZtMeasDevice::kEmission : ZtMeasDevice::kAmbient;
      return;
    case MCLightboxInfo:
      OpenLightBox();
      SendLightBoxInfo();
      return;
    case MCLightBoxSetBrightness:
      HandleRequest(message);
      return;
    case MCLightBoxLoad:
      if (data == 1) RestoreForTheUser();
      return;
    case MCLightBoxSave:
      if (data == 1) SaveToProfile();
      return;
    default:
      break;
  }
  if (!IsActive()) return;
  switch (message.GetCmd()) {
    case MCLightBoxStartStop:
      ToggleRunning();
      return;
    case MCLightBoxMeasure:
      MeasureOrTellWhyNot([this] { MeasureAmbientXYZ(); });
      return;
    case ZtHeartbeat:
      if (IsRunning() && mState == 1) {
        MeasureOrTellWhyNot([this] { DoOptimizeBrightness(); });
      } else {
        ApplyPendingRequest();
      }
      return;
    default:
      return;
  }
}

void MCGuideLightBox::MeasureOrTellWhyNot(const std::function<void()>& measure) {
  try {
    measure();
  } catch (const ZtError& e) {
    if (e.GetErr() != ZtErr::IllegalMeasureMode) throw;
    Stop();
    SendToGUI(ZtInfoBox, kNoAmbientModeTextId, kNoAmbientModeText);
  }
}

void MCGuideLightBox::HandleRequest(const ZtMessage& message) {
  double value = 0.0;
  if (!ParseNumber(message.GetStr(), value)) return;
  // The level is the user's at once, whether or when a box takes it.
  mLevel = MCLightBoxLevel(message.GetData() == -1 ? GetBrightnessFromLuminance(value) : value);
  mRequested = mLevel.Get();
  // Lost at quit until Save to Profile keeps it.
  mGuide.GetRecord().SetLightBoxLevel(mLevel.Get(), false);
  if (IsActive() && !mBox) {
    mRequestTime = 0;
    SayNoLightBoxShowsTheLevel();
    return;
  }
  // Never 0, which means "nothing pending".
  mRequestTime = std::max(static_cast<unsigned long>(ZtSystem::TickCount()), 1UL);
}

void MCGuideLightBox::ApplyPendingRequest() {
  if (mRequested == mBrightness || mRequestTime == 0) return;
  if (ZtSystem::TickCountSince(mRequestTime) <= kRequestPause) return;
  mRequestTime = 0;
  if (!mBox) {
    SayNoLightBoxShowsTheLevel();
    return;
  }
  SetLBBrightness(mRequested);
}

void MCGuideLightBox::SayNoLightBoxShowsTheLevel() {
  SendToGUI(ZtInfoBox, 0,
            ZtString(ZtFormat("No light box is connected: no light box shows the light level %s. Save to "
                              "Profile keeps it for the display's profile.",
                              mLevel.Text().c_str())
                         .c_str()));
}

void MCGuideLightBox::SetLevel(const MCLightBoxLevel& level) {
  mRequested = level.Get();
  mRequestTime = 0;
  if (mBox && level.Get() != mBrightness) {
    // Reported to the sliders as the box takes it.
    SetLBBrightness(level.Get());
    return;
  }
  mLevel = level;
  SendToGUI(MCLightBoxSetBrightness, 0, ValueText("%f", mLevel.Get()));
}

void MCGuideLightBox::Activate() {
  MCGuideMeasPanelBase::Activate();
  try {
    OpenLightBox();
    SendLightBoxInfo();
  } catch (const ZtError& error) {
    // Said on the page, not in a box: the page stays usable without a box.
    SendToGUI(ZtInfoBox, 0, NoLightBoxText(error.GetErr() == ZtErr::UndefProc));
  } catch (...) {
    SendToGUI(ZtInfoBox, 0, NoLightBoxText(false));
  }
}

void MCGuideLightBox::DeActivate() {
  CloseLightBox();
  MCGuideMeasPanelBase::DeActivate();
}

void MCGuideLightBox::Start() {
  mState = 1;
  mStep = 0;
  SendRunButton(MCLightBoxStartStopName, true);
  SendToGUI(MCLightboxProgress, 0, ZtString());
  MCGuideMeasPanelBase::Start();
}

void MCGuideLightBox::Stop() {
  if (!EndRun(mState, MCLightBoxStartStopName)) return;
  SendToGUI(ZtInfoBox, 0, ZtString());
  SendToGUI(MCLightboxProgress, 0, ZtString());
  MCGuideMeasPanelBase::Stop();
}

void MCGuideLightBox::SetLBBrightness(double brightness) {
  // A luminance below the box's range gives a negative value, one above it
  // more than full: the box takes 0 to 1 only.
  const double b = std::clamp(brightness, 0.0, 1.0);
  if (b == mBrightness) {
    mLevel = MCLightBoxLevel(b);
    return;
  }
  if (!mBox) ZT_THROW(ZtErr::UnexpectedErr);
  mBox->SetBrightness(b, b);
  mBrightness = b;
  mLevel = MCLightBoxLevel(b);
  SendToGUI(MCLightBoxSetBrightness, 0, ValueText("%f", b));
}

void MCGuideLightBox::DoOptimizeBrightness() {
  if (mStep == 0) {
    SendToGUI(ZtInfoBox, 249, ZtString("Optimizing the luminance..."));
    mLower = 0.0;
    mUpper = 1.0;
  }
  SendToGUI(MCLightboxProgress, mStep * 100 + 50, ZtString());
  const double b = std::max((mLower + mUpper) * 0.5, 0.01);
  SetLBBrightness(b);
  ZtSystem::Delay(kSettleMilliseconds);
  const double y = MeasureAmbientXYZ()[1];
  // The bounds move only 80 % of the way to the tried value, so that one
  // noisy reading cannot close the bracket on a wrong value.
  if (mTargetLuminance <= y) {
    mUpper = 0.8 * b + 0.2 * mUpper;
  } else {
    mLower = 0.8 * b + 0.2 * mLower;
  }
  mStep += 1;
  if (mStep > kLastStep) {
    SetLBBrightness(b);
    ZtSystem::Delay(kSettleMilliseconds);
    Stop();
  }
}

ZtVector MCGuideLightBox::MeasureAmbientXYZ() {
  ZtMeasDevice* device = OpenDevice();
  if (!device) ZT_THROW(ZtErr::MeasDeviceNotFound);
  const Reading reading = Read(*device, mMode, GetColor());
  SendToGUI(MCLightBoxSpectrum, 0, SpectrumText(reading));
  SendToGUI(MCLightBoxKelvin, MessageValue(reading.kelvin), KelvinText(reading.kelvin));
  const double y = reading.xyz[1];
  const char* unit = mMode == ZtMeasDevice::kEmission ? "%5.0f cd/m\xc2\xb2" : "%5.0f Lux";
  SendToGUI(MCLightBoxLuminance, MessageValue(y), ValueText(unit, y));
  SendToGUI(MCLightBoxXYZ, 0, Join(reading.xyz, "%5.2f "));
  return reading.xyz;
}

void MCGuideLightBox::SendLightBoxInfo() {
  // Boxes of interface version 1 keep no operating hours.
  if (!mBox || mBox->GetAPIVersion() < ZtJustDevice::kAPIVersion) return;
  int hours = 0;
  int other = 0;
  mBox->GetOperationHours(&hours, &other);
  SendToGUI(MCLightboxInfo, 0, ZtString(ZtFormat("%d", hours).c_str()));
}

void MCGuideLightBox::OpenLightBox() {
  if (mBox) {
    mBox->OpenStream();
    return;
  }
  // A box that does not answer is none: the page keeps no box it cannot
  // drive (its box's own Delete closes a stream it opened). The box is
  // optional: looking for one that is absent is no fault to log.
  ZtJustDevice* box = nullptr;
  {
    const ZtErrorLogPause optional;
    box = MCNewLightBox();
    try {
      box->OpenStream();
      box->CheckConnection();
      box->SetMode(1);
    } catch (...) {
      box->Delete();
      throw;
    }
  }
  mBox = box;
  try {
    LoadFromProfile();
  } catch (...) {
    SetLBBrightness(0.5);
  }
  ZtSystem::Delay(kWarmUpMilliseconds);
}

void MCGuideLightBox::CloseLightBox() {
  if (!mBox) return;
  const std::unique_ptr<ZtJustDevice, BoxDeleter> box(mBox);
  mBox = nullptr;
  ZtApplication* application = ZtApplication::Instance();
  const int prototypeFix = application ? application->GetPreferences()->GetInt("LightboxPrototypeFix", 0) : 0;
  // The prototype boxes go dark in their normal mode.
  if (prototypeFix != 1) {
    try {
      box->SetMode(0);
    } catch (...) {
    }
  }
  box->CloseStream();
}

double MCGuideLightBox::GetBrightnessFromLuminance(double luminance) {
  return (luminance - 65.0) / 6.7 / 1000.0;
}

void MCGuideLightBox::LoadSettings(ZtDataBase& db) {
  mKeptLevel = MCLightBoxLevel::Read(db);
}

void MCGuideLightBox::SaveSettings(ZtDataBase& db) {
  mKeptLevel.Write(db);
}

MCLightBoxLevel MCGuideLightBox::StoredLevel(const ZtFileSpec& file) const {
  if (!IsOwnProfile(file) && mKeptLevel.IsSet()) return mKeptLevel;
  ZtICCProfile profile;
  profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
  const MCLightBoxLevel level = MCLightBoxLevel::ReadFrom(profile);
  if (!level.IsSet()) ZT_THROW(ZtErr::NotFound);
  return level;
}

void MCGuideLightBox::LoadFromProfile() {
  SetLevel(StoredLevel(DisplayProfile(mGuide)));
}

void MCGuideLightBox::RestoreForTheUser() {
  const ZtFileSpec file = DisplayProfile(mGuide);
  const std::string name = file.GetName().c_str();
  try {
    LoadFromProfile();
  } catch (const ZtError& error) {
    if (error.GetErr() != ZtErr::NotFound) throw;
    SendToGUI(ZtInfoBox, 0,
              ZtString(ZtFormat("No light level is stored for the profile \"%s\": nothing was restored.",
                                name.c_str())
                           .c_str()));
    return;
  }
  mGuide.GetRecord().SetLightBoxLevel(mLevel.Get(), true);
  std::string said = ZtFormat("The light level %s stored for the profile \"%s\" is restored.",
                              mLevel.Text().c_str(), name.c_str());
  if (!mBox) said += " No light box is connected to show it.";
  SendToGUI(ZtInfoBox, 0, ZtString(said.c_str()));
}

void MCGuideLightBox::SaveToProfile() {
  const ZtFileSpec file = DisplayProfile(mGuide);
  const std::string name = file.GetName().c_str();
  if (!IsOwnProfile(file)) {
    mKeptLevel = mLevel;
    mGuide.SaveSettings();
    mGuide.GetRecord().SetLightBoxLevel(mLevel.Get(), true);
    SendToGUI(
        ZtInfoBox, 0,
        ZtString(ZtFormat("The profile \"%s\" is not one of your calibrations and cannot be changed: the "
                          "light level %s is kept with the display's settings.",
                          name.c_str(), mLevel.Text().c_str())
                     .c_str()));
    return;
  }
  ZtICCProfile profile;
  profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
  mLevel.WriteInto(profile);
  // The profile gets its new ID as it is written, an ID of an earlier
  // version too (the old one no longer fits).
  profile.WriteFile(file, ZtICCProfileBasic::kFormatKeep, 0, false);
  mGuide.GetRecord().SetLightBoxLevel(mLevel.Get(), true);
  SendToGUI(ZtInfoBox, 0,
            ZtString(ZtFormat("The light level %s is saved in the profile \"%s\".", mLevel.Text().c_str(),
                              name.c_str())
                         .c_str()));
}
