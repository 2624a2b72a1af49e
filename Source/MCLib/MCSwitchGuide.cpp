/*
 * Works out which calibration modes the current display can use and gives the matching calibrator
 * to the calibration page. An edition's constructor looks up its controllers and then builds the
 * calibrator list, whose order is the order of preference. The mode entries run parallel to that
 * list by index: UpdateCalibrationModes fills them at start, after a display change and on
 * request, and SetCalibrationMode and TestCalibrationMode only search them. The editions differ in
 * controllers, list and a few messages; the client edition also shortens the page sequence and
 * reports the display's state to the GUI.
 */
#include "MCLib/MCSwitchGuide.h"

#include <cstdlib>
#include <memory>

#include "MCLib/MCGuideCalibrationPanel.h"
#include "MCLib/MCGuidePanel.h"
#include "MCLib/MCGuideSettings.h"
#include "MCLib/ZtAppMCTools.h"
#include "MCLib/ZtAppProgress.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtData/ZtDate.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtDevices/ZtRKBDevice.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtRect.h"

namespace {

// Both markers lie below the real modes, which start at 0, so a test for >= 0 finds the available
// entries.
constexpr int kNotAsked = -2;
constexpr int kNotAvailable = -1;

// Modes whose availability hides the Sorn, Eizo and RKB hardware modes.
bool HidesAlways(int mode) {
  return mode == kZtCalibrationFullHWNEC || mode == kZtCalibrationSemiHWApple || mode == kZtCalibrationFullHWDDC;
}

// Modes that do so only on a one-display system.
bool HidesOnOneDisplay(int mode) {
  return mode == kZtCalibrationFullHWSorn || mode == kZtCalibrationFullHWEizo ||
         mode == kZtCalibrationFullHWGeneric;
}

// The Sorn, Eizo and RKB hardware modes.
bool IsHideable(int mode) {
  // NEC, DDC, Apple and generic modes are not in this list: they can exclude others, but their own
  // mode value does not get them hidden.
  switch (mode) {
    case kZtCalibrationFullHWSorn:
    case kZtCalibrationFullHWEizo:
    case kZtCalibrationSemiHWSorn:
    case kZtCalibrationSemiHWEizo:
    case kZtCalibrationFullHWRKB:
    case kZtCalibrationSemiHWRKB:
      return true;
    default:
      return false;
  }
}

// The hardware modes in which the client edition skips the brightness,
// contrast and white-point pages.
bool IsFendralHardwareMode(int mode) {
  return mode == 3 || mode == 10 || mode == 13 || mode == 14 || mode == 15;
}

// Cache masks of message 10064.
constexpr long kClearNothing = 0;
constexpr long kClearSornAndRKB = 5;

// The text of the Tessmo and Trq editions' named values.
constexpr const char* kInitVideoCalibration = "InitVideoCalibrationMonitor";
constexpr const char* kSetTqAlarmHours = "SetTqAlarmHours";
constexpr const char* kBoardTypeKey = "VonrikBoardType";
constexpr long kNECBoardType = 100;
constexpr long kDDCBoardType = 6;

// VCP code of the Trq displays' alarm hours and the wait after writing it.
constexpr unsigned char kTqAlarmCode = 251;
constexpr long kTqAlarmSettleMs = 500;

// The NEC luminance stabiliser's control.
constexpr int kStabilizerPage = 2;
constexpr int kStabilizerCode = 163;
constexpr long kStabilizerAnswerSize = 10;

// The Samsung and LaCie displays served by the RKB controller.
constexpr unsigned long kRKBDisplays[] = {0x2D4C0338, 0x2D4C0339, 0x2D4C026A, 0x2D4C026B,
                                          0x2D4C031C, 0x2D4C031D, 0x613020A7, 0x613020B7,
                                          0x613024A7, 0x613024B7, 0x613030A7, 0x613030B7};

const char* ConnectionLine(bool digital) {
  return digital ? "Connection Mode: Digital\n" : "Connection Mode: Analog\n";
}

}  // namespace

// --- Switch guide -----------------------------------------------------------------------------

MCSwitchGuide::MCSwitchGuide() = default;

MCSwitchGuide::~MCSwitchGuide() {
  while (mCalibrators.GetCount() > 0) {
    MCCalibrationBase* calibrator = mCalibrators.Front();
    // Taken out of the list before it is released, so the list never holds a pointer to a
    // calibrator that is gone. The guide owns its calibrators and releases them through Delete;
    // null entries are passed over.
    mCalibrators.Remove(0);
    if (calibrator) calibrator->Delete();
  }
}

void MCSwitchGuide::AddCalibrators(std::initializer_list<int> modes) {
  for (int mode : modes) AddCalibrator(mode);
}

void MCSwitchGuide::AddCalibrator(int mode) {
  // The controller members are handed over here, which is why the constructors call their
  // Get...Device functions before adding calibrators.
  mCalibrators.AddBack(NewCalibrator(static_cast<ZtCalibrationModes>(mode), mSettings, mCalibrator,
                                     mMonitorTrafo, mSornDevice, mNECDevice, mEizoDevice, mAppleMonitorDevice,
                                     mDDCDevice, mRKBDevice, mGenericMonitorDevice));
}

void MCSwitchGuide::Init(int guideType, long displayIndex) {
  MCGuide::Init(guideType, displayIndex);
  // A virtual call: an edition's override runs here as well, which it could not do from the base
  // constructor.
  UpdateCalibrationModes();
}

void MCSwitchGuide::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() != MCUpdateCalibrationModes) {
    MCGuide::DoMessage(message);
    return;
  }
  const long data = message.GetData();
  const long mask = data == -1 ? kClearNothing : data == 0 ? kClearSornAndRKB : data;
  // Clearing comes before the update, or the calibrators could answer from what was stored
  // earlier. The cache belongs to MCCalibrationBase as a whole and not to this guide's
  // calibrators.
  MCCalibrationBase::ClearCalibrationModeCache(mask);
  UpdateCalibrationModes();
}

void MCSwitchGuide::Switch2Monitor(long displayIndex) {
  MCGuide::Switch2Monitor(displayIndex);
  UpdateCalibrationModes();
}

void MCSwitchGuide::UpdateCalibrationModes() {
  const int count = mCalibrators.GetCount();
  const int displays = ZtMonitorMgr::Instance()->GetCount();
  mModes.Clear();
  for (int i = 0; i < count; ++i) {
    mCalibrators[i]->SetGuideType(GetGuideType());
    // Every entry has to exist and be marked as not asked before the second loop starts, because
    // hiding writes to entries that the loop has not reached yet.
    mModes.Insert(i, static_cast<ZtCalibrationModes>(kNotAsked));
  }
  for (int i = 0; i < count; ++i) {
    // An entry already hidden by an earlier calibrator is not asked at all. With NEC ahead of Sorn
    // in the list and NEC available, the Sorn entry goes from -2 to -1 and its calibrator is
    // skipped here.
    if (mModes[i] != kNotAsked) continue;
    const ZtCalibrationModes mode = mCalibrators[i]->GetCalibrationMode();
    // Stored before hiding: HideExcludedModes spares entries equal to the available mode, and a
    // full Sorn or Eizo mode, hideable itself, would otherwise hide its own entry.
    mModes[i] = mode;
    if (HidesAlways(mode) || (displays < 2 && HidesOnOneDisplay(mode))) HideExcludedModes(mode);
  }
  UpdateCorrectionName();
  // List order decides, not the number of the mode. When no entry is available, nothing is
  // selected and the calibration page is not given another calibrator.
  for (int i = 0; i < count; ++i) {
    if (mModes[i] >= 0) {
      SetCalibrationMode(mModes[i]);
      return;
    }
  }
}

void MCSwitchGuide::HideExcludedModes(int available) {
  for (int j = 0; j < mCalibrators.GetCount(); ++j) {
    const int entry = mModes[j];
    if (entry == available || entry == kNotAvailable) continue;
    // An entry not asked yet holds -2, which says nothing about its mode, so the calibrator's
    // target mode is tested too. On one display with full Sorn available, a semi Sorn calibrator
    // further down is recognised by its target and set to -1.
    if (IsHideable(entry) || IsHideable(mCalibrators[j]->GetTargetCalibrationMode())) {
      mModes[j] = static_cast<ZtCalibrationModes>(kNotAvailable);
    }
  }
}

void MCSwitchGuide::UpdateCorrectionName() {
  // An open NEC controller goes before a connected DDC one. With neither, the correction name
  // stays as it was.
  if (mNECDevice && mNECDevice->IsOpen()) {
    SetCorrectionName(mNECDevice->GetModelName());
  } else if (mDDCDevice && mDDCDevice->IsConnected()) {
    SetCorrectionName(mDDCDevice->GetName());
  }
}

void MCSwitchGuide::SetCalibrationMode(int mode) {
  if (!mCalibrationPanel) return;
  int found = -1;
  for (int i = 0; i < mModes.GetCount() && found < 0; ++i) {
    // With entries -1, 10, 2, kFirstAvailableMode finds index 1 and mode 2 finds index 2. Mode 7
    // finds nothing, and the page keeps its calibrator.
    if (mode == kFirstAvailableMode ? mModes[i] >= 0 : mModes[i] == mode) found = i;
  }
  if (found < 0) return;
  if (mCalibrationMode != mode) ResetCalibrationMode();
  mCalibrationPanel->SetCalibrator(mCalibrators[found]);
  if (mSettingsPanel) mSettingsPanel->UpdateUI(true);
}

bool MCSwitchGuide::TestCalibrationMode(int mode) {
  // Answers from the entries of the last update; no calibrator is asked again.
  for (int i = 0; i < mModes.GetCount(); ++i) {
    if (mModes[i] == mode) return true;
  }
  return false;
}

// --- Editions ---------------------------------------------------------------------------------

MCAutoGuide::MCAutoGuide() {
  GetSornDevice(true);
  GetNECDevice(true);
  GetDDCDevice(true);
  GetEizoDevice(true);
  GetGenericMonitorDevice(true);
  GetAppleMonitorDevice(true);
  GetRKBDevice(true);
  // The position in the list counts twice: the first available mode is the one selected, and a
  // mode that excludes others spares the calibrators behind it from being asked. Moving a number
  // can therefore change both the default and what is offered.
  AddCalibrators({3, 10, 4, 5, 17, 14, 6, 13, 7, 9, 8, 18, 15, 2, 1, 0, 11, 12, 16});
}

MCHvGuide::MCHvGuide() {
  GetNECDevice(true);
  GetEizoDevice(true);
  GetDDCDevice(true);
  GetSornDevice(true);
  GetAppleMonitorDevice(true);
  GetGenericMonitorDevice(true);
  AddCalibrators({3, 10, 5, 4, 17, 9, 6, 13, 8, 7, 18, 2, 1, 0});
}

void MCHvInfoGuide::Init(int guideType, long displayIndex) {
  // Sent ahead of the start, so the GUI knows the guide and the display before the mode update
  // sends anything. For display 1 the text is "1".
  SendToGUI(MCGuideHvInfo, 0, GetRefID(), ZtString(ZtFormat("%ld", displayIndex).c_str()));
  MCSwitchGuide::Init(guideType, displayIndex);
}

MCOrvaneGuide::MCOrvaneGuide() {
  GetSornDevice(true);
  GetNECDevice(true);
  GetDDCDevice(true);
  AddCalibrators({4, 3, 10, 13, 2, 0});
}

void MCOrvaneGuide::UpdateCalibrationModes() {
  // The entries read below are filled by this call, so it has to come first.
  MCSwitchGuide::UpdateCalibrationModes();
  // Type 0 goes out first and stays in force when the loop finds no hardware mode. Otherwise the
  // GUI would keep the type of the display shown before.
  SendToGUI(ZtNamedDeviceCommand, 0, 0, kBoardTypeKey);
  for (int i = 0; i < GetCalibratorCount(); ++i) {
    switch (GetModeAt(i)) {
      case kZtCalibrationFullHWNEC:
        SendToGUI(ZtNamedDeviceCommand, 0, kNECBoardType, kBoardTypeKey);
        return;
      case kZtCalibrationFullHWSorn:
      case kZtCalibrationSemiHWSorn:
        if (mSornDevice) SendToGUI(ZtNamedDeviceCommand, 0, mSornDevice->GetBoardType(), kBoardTypeKey);
        return;
      case kZtCalibrationFullHWDDC:
      case kZtCalibrationSemiHWDDC:
        SendToGUI(ZtNamedDeviceCommand, 0, kDDCBoardType, kBoardTypeKey);
        return;
      default:
        // Entries of -1 and modes without a board type of their own are passed over, so the first
        // hardware mode in list order decides.
        break;
    }
  }
}

MCTessmoGuide::MCTessmoGuide() {
  GetSornDevice(true);
  AddCalibrators({16});
}

void MCTessmoGuide::UpdateCalibrationModes() {
  MCSwitchGuide::UpdateCalibrationModes();
}

void MCTessmoGuide::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() != ZtNamedDeviceCommand) {
    MCSwitchGuide::DoMessage(message);
    return;
  }
  // Named commands end here: one with another name, or one without a Sorn controller, is dropped
  // and not passed to the base guide.
  if (message.GetStr() != kInitVideoCalibration || !mSornDevice) return;
  ZtAppProgress progress(GetRefID(), MCSelectProfileProgress);
  // The stream is opened and the board put into its calibration mode before the curve is written;
  // the progress object accompanies the load.
  mSornDevice->OpenStream();
  mSornDevice->SetCalibrationMode();
  mSornDevice->SetRGBCurve(1.0, &progress);
}

MCMirtellGuide::MCMirtellGuide() {
  GetSornDevice(true);
  GetNECDevice(true);
  GetEizoDevice(true);
  AddCalibrators({3, 4, 5, 2, 0});
}

MCDicomGuide::MCDicomGuide() {
  GetSornDevice(true);
  GetNECDevice(true);
  GetEizoDevice(true);
  GetAppleMonitorDevice(true);
  AddCalibrators({3, 4, 9, 5, 2, 1, 0, 11, 12});
}

MCTrqCalibratorGuide::MCTrqCalibratorGuide() {
  GetDDCDevice(true);
  AddCalibrators({10, 13, 2, 0});
}

void MCTrqCalibratorGuide::Init(int guideType, long displayIndex) {
  MCSwitchGuide::Init(guideType, displayIndex);
}

void MCTrqCalibratorGuide::DoMessage(const ZtMessage& message) {
  // Both the command and the name must match, so other named commands still reach the base guide.
  if (message.GetCmd() != ZtNamedDeviceCommand || message.GetStr() != kSetTqAlarmHours) {
    MCSwitchGuide::DoMessage(message);
    return;
  }
  const long hours = message.GetData();
  // Checked before the conversion to an unsigned value below, where -1 would turn into a huge
  // number. 65535 is still sent, 65536 is not.
  if (!mDDCDevice || hours < 0 || hours > kMaxAlarmHours) return;
  // A connection that was already open is used and left open; only one made here is closed again
  // at the end.
  const bool wasConnected = mDDCDevice->IsConnected();
  if (!wasConnected) mDDCDevice->ConnectMonitor(static_cast<int>(GetMonitorIndex()), 0);
  // Asked again, because the attempt to connect may have failed.
  if (mDDCDevice->IsConnected()) {
    mDDCDevice->SetVCPFeature(kTqAlarmCode, static_cast<unsigned long>(hours), kTqAlarmSettleMs, true);
  }
  if (!wasConnected) mDDCDevice->Disconnect();
}

MCFendralReminderGuide::MCFendralReminderGuide() {
  GetNECDevice(true);
  GetDDCDevice(true);
  AddCalibrators({3, 13, 2, 0});
}

void MCFendralReminderGuide::DoMessage(const ZtMessage& message) {
  // Handled completely here; the base guide does not see this message.
  if (message.GetCmd() == MCFendralReminderSavePreferences) {
    SaveSettings();
    return;
  }
  MCSwitchGuide::DoMessage(message);
}

// --- Client edition's NEC guide ---------------------------------------------------------------

bool MCFendralProGuide::IsRKBDisplay(unsigned long vendorProduct) {
  for (unsigned long code : kRKBDisplays) {
    if (code == vendorProduct) return true;
  }
  return false;
}

MCFendralProGuide::MCFendralProGuide() {
  GetNECDevice(true);
  GetDDCDevice(true);
  // The order of the test matters: FindRKBDisplay uses the DDC controller without checking it, so
  // a missing one must be caught first. Without that controller the displays cannot be identified,
  // and RKB is looked up in any case.
  if (!mDDCDevice || FindRKBDisplay()) {
    ZtGlobalData::SetBool("DisableRKBCalibration", false);
    GetRKBDevice(true);
  }
  // Calibrators are added only for controllers that were found, while modes 2 and 0 are added
  // always. Full DDC stands ahead of RKB, so where it is available it hides the RKB entry before
  // that is asked.
  if (mNECDevice) AddCalibrator(kZtCalibrationFullHWNEC);
  if (mDDCDevice) AddCalibrator(kZtCalibrationFullHWDDC);
  if (mRKBDevice) AddCalibrator(kZtCalibrationFullHWRKB);
  if (mDDCDevice) AddCalibrator(kZtCalibrationSemiHWDDC);
  AddCalibrators({2, 0});
}

bool MCFendralProGuide::FindRKBDisplay() {
  const int displays = ZtMonitorMgr::Instance()->GetCount();
  for (int i = 0; i < displays; ++i) {
    // A result of 0 means connected; a display that does not answer is skipped.
    if (mDDCDevice->ConnectMonitor(i, 0) != 0) continue;
    const unsigned long code = mDDCDevice->GetVendorProductID();
    // Disconnected before the code is judged, so neither the early return nor the next display
    // finds the connection still open.
    mDDCDevice->Disconnect();
    if (IsRKBDisplay(code)) return true;
  }
  return false;
}

ZtMeasDevice* MCFendralProGuide::GetDevice(bool open) {
  ZtMeasDeviceMgr* manager = ZtMeasDeviceMgr::Instance();
  // The device manager is shared, so its correction is brought in line with this guide's before a
  // device is handed out, and it is set only when it differs.
  if (manager->GetCorrection() != GetCorrectionName()) manager->SetCorrection(GetCorrectionName());
  return MCSwitchGuide::GetDevice(open);
}

bool MCFendralProGuide::InHardwareMode() {
  return IsFendralHardwareMode(GetCalibrationMode());
}

void MCFendralProGuide::SetCalibrationMode(int mode) {
  // The base call comes first because InHardwareMode judges the mode that is in force after it.
  MCSwitchGuide::SetCalibrationMode(mode);
  if (!mCalibrationPanel || !InHardwareMode()) {
    SendToGUI(MCGuideMode, 0, ZtString());
    SendToGUI(ZtEnableControl, MCSettingsStabilizer, "0");
    return;
  }
  // Opened here for the two steps that follow. UpdateAboutInfo finds the controller open and
  // leaves it so; StabilizerState then asks it and closes it. Swapping the two would make the
  // first step open the controller once more.
  ZtAppMCTools::OpenNECDevice(mNECDevice, GetMonitorIndex(), nullptr);
  SendToGUI(MCGuideMode, 1, ZtString());
  UpdateAboutInfo();
  SendToGUI(ZtEnableControl, MCSettingsStabilizer, StabilizerState());
}

ZtString MCFendralProGuide::StabilizerState() {
  if (mNECDevice && mNECDevice->IsOpen()) {
    // Asked before the controller is closed; the result is kept for the return.
    const bool supported = mNECDevice->SupportsControl(kStabilizerPage, kStabilizerCode);
    mNECDevice->Close();
    return supported ? "1" : "0";
  }
  if (mDDCDevice) {
    ZtAppMCTools::OpenDDCDevice(mDDCDevice, GetMonitorIndex(), nullptr);
    if (mDDCDevice->IsConnected()) {
      // The buffer starts as zeros and its last byte is set to zero after the reply, so atol stops
      // within the 10 bytes. A negative number disables the control: "-1" gives "0", while "3"
      // gives "1".
      char answer[kStabilizerAnswerSize] = {};
      mDDCDevice->ReadWrite("GetStabilizer", "", answer, kStabilizerAnswerSize);
      answer[kStabilizerAnswerSize - 1] = '\0';
      return std::atol(answer) >= 0 ? "1" : "0";
    }
  }
  return "0";
}

ZtString MCFendralProGuide::ControllerInfo(int mode) {
  const long index = GetMonitorIndex();
  // Stays empty for modes without a controller and for a display that cannot be reached; the
  // caller then sends its remaining lines without these.
  ZtString text;
  if (mode == kZtCalibrationFullHWNEC || mode == kZtCalibrationSemiHWNEC) {
    if (!mNECDevice) return text;
    // The state found is restored: when SetCalibrationMode has opened the controller, it must
    // still be open after this, because StabilizerState relies on it.
    const bool wasOpen = mNECDevice->IsOpen();
    if (!wasOpen) ZtAppMCTools::OpenNECDevice(mNECDevice, index, nullptr);
    if (mNECDevice->IsOpen()) {
      long hours = 0;
      long onTime = 0;
      mNECDevice->GetHoursRunning(&hours);
      mNECDevice->GetDeviceOnTime(&onTime);
      text += ZtString("Display Model: ") + mNECDevice->GetModelName();
      text += ZtString("\nSerial number: ") + mNECDevice->GetSerialNumber();
      text += "\nDDC Detect: yes\n";
      text += ConnectionLine(mNECDevice->GetConnection() != 0);
      text += ZtFormat("Hours running: %ld hours\n", hours).c_str();
      text += ZtFormat("Device on time: %ld hours\n", onTime).c_str();
      if (!wasOpen) mNECDevice->Close();
    }
  } else if (mode == kZtCalibrationFullHWDDC || mode == kZtCalibrationSemiHWDDC) {
    unsigned char edid[ZtAppMCTools::kEDIDSize] = {};
    // A result of 0 means the EDID was read. Name, serial number and connection all come from that
    // one block, so no further query to the display is needed.
    if (mDDCDevice && ZtAppMCTools::GetDDCEDID(mDDCDevice, index, edid) == 0) {
      text += ZtString("Display Model: ") + ZtGetEDIDName(edid);
      text += ZtString("\nSerial number: ") + ZtGetEDIDSerial(edid);
      text += "\nDDC Detect: yes\n";
      text += ConnectionLine(ZtGetEDIDInputSource(edid) != 0);
    }
  } else if (mode == kZtCalibrationFullHWRKB || mode == kZtCalibrationSemiHWRKB) {
    // The lines for RKB modes are read through the DDC controller, so both must exist; the RKB
    // controller itself is not asked.
    if (!mRKBDevice || !mDDCDevice) return text;
    const bool wasConnected = mDDCDevice->IsConnected();
    if (!wasConnected) mDDCDevice->ConnectMonitor(static_cast<int>(index), 0);
    if (mDDCDevice->IsConnected()) {
      text += ZtString("Display Model: ") + mDDCDevice->GetName();
      text += ZtString("\nSerial number: ") + mDDCDevice->GetSerial();
      text += "\nDDC Detect: yes\n";
      text += ConnectionLine(mDDCDevice->InputSource() != 0);
    }
    if (!wasConnected) mDDCDevice->Disconnect();
  }
  return text;
}

void MCFendralProGuide::UpdateAboutInfo() {
  const int index = static_cast<int>(GetMonitorIndex());
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  ZtString text = ControllerInfo(GetCalibrationMode());
  ZtRect rect;
  monitors->GetRect(index, rect);
  text += ZtFormat("Resolution: %ldx%ld\n", static_cast<long>(rect.Width()), static_cast<long>(rect.Height()))
              .c_str();
  try {
    // The profile lines are added only after the header has been read, so a failure leaves the
    // text gathered so far whole, and it is still sent below.
    const ZtFileSpec file = ZtMonitorMgr::GetIndexedMonitorProfile(index);
    // Profiles are released through Delete, hence the deleter of its own; it also runs when
    // reading throws.
    const std::unique_ptr<ZtICCProfileMntr, void (*)(ZtICCProfileMntr*)> profile(
        new ZtICCProfileMntr(), [](ZtICCProfileMntr* p) { p->Delete(); });
    // The header is enough, since only the date is taken from the profile.
    profile->ReadFile(file, ZtICCProfileBasic::kReadHeader);
    const ZtDate date = profile->GetDate();
    text += ZtString("Current Profile: ") + file.GetName() + "\n";
    // The date as every other page and report writes it; none for a
    // profile without one.
    if (!date.GetReportString().isEmpty()) text += ZtString("Created: ") + date.GetReportString();
  } catch (const ZtError&) {
    // A display without a readable profile shows no profile lines.
  }
  SendToGUI(MCSetMonitorInfo, 0, static_cast<long>(monitors->GetMonitorID(index)), text);
}

int MCFendralProGuide::GetNextPanel() {
  // The current page may be out of range or null; the base guide decides then, as it does for
  // pages not named below. In hardware modes the way is settings, calibration, save.
  if (InHardwareMode() && mCurrentPanel < mPanels.GetCount() && mPanels[mCurrentPanel]) {
    const long current = mPanels[mCurrentPanel]->GetOpenCmd();
    if (current == MCSettingsPanel) return OpenCmd2PanelID(MCCalibrationPanel);
    if (current == MCCalibrationPanel) return OpenCmd2PanelID(MCSaveProfilePanel);
  }
  return MCSwitchGuide::GetNextPanel();
}

int MCFendralProGuide::GetPrevPanel() {
  // The mirror of GetNextPanel: each jump forward has its way back here, so a change to one
  // sequence needs the same change in the other.
  if (InHardwareMode() && mCurrentPanel < mPanels.GetCount() && mPanels[mCurrentPanel]) {
    const long current = mPanels[mCurrentPanel]->GetOpenCmd();
    if (current == MCCalibrationPanel) return OpenCmd2PanelID(MCSettingsPanel);
    if (current == MCSaveProfilePanel) return OpenCmd2PanelID(MCCalibrationPanel);
  }
  return MCSwitchGuide::GetPrevPanel();
}
