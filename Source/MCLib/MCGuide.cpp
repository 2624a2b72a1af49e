/*
 * Runs one guide window: it holds the ordered pages, the calibrator of one display, the
 * calibration record, the measuring device and the display controllers. DoMessage turns incoming
 * messages into changes of page, display or device, and Switch2Panel leaves the old page before it
 * opens the new one. Curves computed by a page go through CalcCalibration into the record, and
 * LoadInForce puts the record's table into the card. TakeActiveProfile and FollowCard work the
 * other way and fit the record to the card. The record's listener tells the GUI what is unsaved.
 */
#include "MCLib/MCGuide.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "MCLib/MCGamutPict.h"
#include "MCLib/MCGuide3DLUT.h"
#include "MCLib/MCGuideAmbientLight.h"
#include "MCLib/MCGuideBrightness.h"
#include "MCLib/MCGuideCMYSetup.h"
#include "MCLib/MCGuideCalibrationPanel.h"
#include "MCLib/MCGuideCertification.h"
#include "MCLib/MCGuideFineTune.h"
#include "MCLib/MCGuideInfo.h"
#include "MCLib/MCGuideMeasGamma.h"
#include "MCLib/MCGuideMeasPanel.h"
#include "MCLib/MCGuideMeasPanelBase.h"
#include "MCLib/MCGuideMeasureCorrection.h"
#include "MCLib/MCGuidePanel.h"
#include "MCLib/MCGuidePhosphors.h"
#include "MCLib/MCGuideSaveProfile.h"
#include "MCLib/MCGuideSelectProfile.h"
#include "MCLib/MCGuideSensorCalibration.h"
#include "MCLib/MCGuideSettings.h"
#include "MCLib/MCGuideTavec.h"
#include "MCLib/MCGuideTestBase.h"
#include "MCLib/MCGuideTestFendral.h"
#include "MCLib/MCGuideWhitePoint.h"
#include "MCLib/MCLostWork.h"
#include "MCLib/MCShowCurvesDiagram.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtObject.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtAppleMonitorDevice.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtEizoDevice.h"
#include "ZtDevices/ZtGenericMonitorDevice.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtMeasDeviceTools.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtDevices/ZtRKBDevice.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtICCServices.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtModuleMgr.h"

namespace {

// Remote calibration loads nothing into this display.
constexpr int kRemoteCalibrationMode = 16;


// Whether the display has a profile file.
bool HasProfileFile(long display) {
  // An assigned profile whose file is gone counts as none, and so does a display whose profile
  // cannot be asked for.
  try {
    const ZtFileSpec file = ZtMonitorMgr::GetIndexedMonitorProfile(display);
    return !file.GetName().isEmpty() && ZtSystem::FileExists(file);
  } catch (const ZtError&) {
    return false;
  }
}

ZtMeasDeviceMgr& Manager() {
  return *ZtMeasDeviceMgr::Instance();
}

// The controller of the class that the global key names, when such a class
// is registered and speaks the interface version the guide was built for. A
// controller of another version is freed and the user told.
template <class Controller>
Controller* LookUp(MCGuide& guide, const char* key, const char* defaultName, const char* conflict) {
  const ZtString name = ZtGlobalData::GetString(key, defaultName);
  ZtModuleMgr* modules = ZtModuleMgr::Instance();
  // A class that is not registered is an ordinary case and gives null without a message.
  if (modules->FindEntry(name) < 0) return nullptr;
  // The cast is unchecked, so the global key must name a class that really derives from
  // Controller. The version is asked before anything else is called on the object.
  auto* controller = static_cast<Controller*>(modules->CreateObj(name));
  if (controller->GetAPIVersion() == Controller::kAPIVersion) return controller;
  controller->Delete();
  guide.CallUI(ZtMessage(ZtInfoBox, 0, MCMeasuringStart, conflict));
  return nullptr;
}

// Takes the pointer by reference and clears it, so a second pass frees nothing twice and a later
// getter would look the controller up anew.
template <class Controller>
void DeleteController(Controller*& controller) {
  if (controller) controller->Delete();
  controller = nullptr;
}

}  // namespace

// The remote mode 16 is not in the list, and neither are 9, 11 and 12 inside its range.
// GoToMeasuringStart uses the answer to choose between the calibration and the brightness page.
bool MCGuide::IsHardwareCalibrationMode(int mode) {
  switch (mode) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 13:
    case 14:
    case 15:
      return true;
    default:
      return false;
  }
}

MCGuide::MCGuide() : ZtCommObject(0, true) {
  // The guide's own address serves as its message id, and the device choice takes the same id.
  SetRefID(reinterpret_cast<long>(this));
  mDeviceChoice.SetRefID(GetRefID());
  // The listener captures this without holding a reference; that works because the record is a
  // member and ends with the guide.
  mRecord.SetListener([this] { SendWork(); });
}

void MCGuide::SendWork() {
  const long work = mRecord.GetWork();
  // The record calls its listener after each change, but the GUI hears only of new bits. Moving an
  // unsaved point from 3 to 4 changes the table and not the bits, so nothing is sent.
  if (work == mSentWork || GetRefID() == 0) return;
  mSentWork = work;
  SendToGUI(MCUnsavedWork, work, ZtString());
}

MCGuide::~MCGuide() {
  // The last release has already taken the guide's id; a removal sent to
  // id 0 would reach every window, so the window only hears of it while the
  // guide still has its id.
  ReleasePanels();
  if (GetRefID() != 0) SendToGUI(MCRemovePanel, -1, ZtString());
  // The controllers are freed inside their plug-ins, which must still be
  // loaded: before the module manager unloads them.
  DeleteControllers();
}

void MCGuide::DeleteControllers() {
  DeleteController(mSornDevice);
  DeleteController(mNECDevice);
  DeleteController(mDDCDevice);
  DeleteController(mEizoDevice);
  DeleteController(mRKBDevice);
  DeleteController(mAppleMonitorDevice);
  DeleteController(mGenericMonitorDevice);
}

// With three arguments the message goes to the guide's own id. The overload with four takes the
// target as its second argument, so in SendToGUI(ZtInfoBox, 0, 8, ...) the 0 is the target and 8
// the data.
long MCGuide::SendToGUI(long cmd, long data, const ZtString& text) {
  return SendToGUI(cmd, GetRefID(), data, text);
}

long MCGuide::SendToGUI(long cmd, long target, long data, const ZtString& text) {
  return CallUI(ZtMessage(cmd, target, data, text, 0));
}

// --- Messages ---------------------------------------------------------------------------------

void MCGuide::DoMessage(const ZtMessage& message) {
  const long data = message.GetData();
  switch (message.GetCmd()) {
    case ZtClose:
      Close();
      return;
    case ZtWindowMoved:
    case MCMonitorID:
      // The data is the display index. A window moved within its display changes nothing, which
      // avoids saving and reloading the settings on each move.
      if (data != GetMonitorIndex()) Switch2Monitor(data);
      return;
    case ZtMDSelectDevice:
      HandleDeviceChoice(data);
      return;
    case ZtMDDeviceCommand:
      HandleDeviceCommand(message);
      return;
    case MCNextPanel:
      Switch2Panel(GetNextPanel());
      return;
    case MCPrevPanel:
      Switch2Panel(GetPrevPanel());
      return;
    case MCGoToPanel:
      Switch2Panel(OpenCmd2PanelID(data));
      return;
    case MCMeasuringStart:
      GoToMeasuringStart();
      return;
    default:
      return;
  }
}

void MCGuide::GoToMeasuringStart() {
  // A hardware calibration starts at the calibration page, as does the MCGuideMirtell sequence in
  // any mode; the others start at the brightness page.
  const bool hardware = mCalibrationPanel && IsHardwareCalibrationMode(GetCalibrationMode());
  if (hardware || mGuideType == MCGuideMirtell) {
    Switch2Panel(OpenCmd2PanelID(MCCalibrationPanel));
  } else {
    Switch2Panel(OpenCmd2PanelID(MCBrightnessPanel));
  }
}

void MCGuide::UpdateUI() {
  SendToGUI(mCurrentPanel < 1 ? MCPrevDisable : MCPrevEnable, 0, ZtString());
  // With five pages Next is disabled at index 4. With no pages and index 0 both buttons are
  // disabled.
  SendToGUI(mCurrentPanel >= mPanels.GetCount() - 1 ? MCNextDisable : MCNextEnable, 0, ZtString());
}

// --- Pages ------------------------------------------------------------------------------------

int MCGuide::GetNextPanel() {
  // On the last page the index stays there. Without pages the result is -1, which Switch2Panel
  // refuses.
  const int last = mPanels.GetCount() - 1;
  return mCurrentPanel + 1 < last ? mCurrentPanel + 1 : last;
}

int MCGuide::GetPrevPanel() {
  return mCurrentPanel - 1 > 0 ? mCurrentPanel - 1 : 0;
}

int MCGuide::OpenCmd2PanelID(long openCommand) {
  for (int i = 0; i < mPanels.GetCount(); ++i) {
    if (mPanels[i] && mPanels[i]->GetOpenCmd() == openCommand) return i;
  }
  // A command that no page answers to leads to the first page, not to an error.
  return 0;
}

bool MCGuide::MayLeaveCurrentPanel() {
  MCGuidePanel* current =
      mCurrentPanel >= 0 && mCurrentPanel < mPanels.GetCount() ? mPanels[mCurrentPanel] : nullptr;
  // Leaving Edit Whitepoint takes its adjustment back: asked first, as
  // quitting asks, with No the default.
  if (!current || !ZtCastTo<MCGuideFineTune>(current) || !mRecord.HasWhiteAdjustment()) return true;
  // The answer is addressed to the collector's id and is read as soon as CallUI returns. The last
  // message counts if there are several, and data 1 means yes.
  ZtMessageCollector answers;
  CallUI(ZtMessage(ZtTranslationString, 0, ZtQuestionDefaultNo,
                   MCLostWork::Question(MCLostWork::kLostAtLeavingWhiteEdit, MCLostWork::kLeavingWhiteEdit),
                   answers.GetRefID()));
  // Only a yes leaves: a box closed without an answer keeps the page.
  if (answers.GetCount() > 0 && answers.GetMessage(answers.GetCount() - 1).GetData() == 1) return true;
  // The GUI shows the page again.
  if (current->GetOpenCmd() != 0)
    CallUI(ZtMessage(current->GetOpenCmd(), GetRefID(), current->GetParameter(), ZtString(),
                     MCGuidePanel::kShownAgain));
  // Switch2Panel returns on this before it has deactivated anything, so the page and its
  // adjustment stay as they are.
  return false;
}

void MCGuide::Switch2Panel(int pageIndex) {
  if (mPanels.GetCount() == 0 || pageIndex < 0 || pageIndex >= mPanels.GetCount()) return;
  int target = pageIndex;
  // A measuring page needs an instrument, so one is searched for here if none is open. Without one
  // the target falls back to the current page, which is then left and activated again.
  if (target != mCurrentPanel && ZtCastTo<MCGuideMeasPanelBase>(mPanels[target]) && !GetDevice(true)) {
    target = mCurrentPanel;
  }
  // Asked before DeActivate, because that would already take the adjustment back.
  if (!MayLeaveCurrentPanel()) return;
  if (mPanels[mCurrentPanel]) mPanels[mCurrentPanel]->DeActivate();
  if (mPanels[target]) mPanels[target]->Activate();
  // The index moves only after Activate has returned. If Activate throws, mCurrentPanel still
  // names the page that was left.
  mCurrentPanel = target;
  UpdateUI();
}

void MCGuide::AppendPanel(MCGuidePanel* page, bool enable) {
  if (!page) return;
  // The list owns the page from here on; ReleasePanels calls its Delete.
  mPanels.Insert(mPanels.GetCount(), page);
  page->Enable(enable);
}

void MCGuide::DeletePanels() {
  ReleasePanels();
  SendToGUI(MCRemovePanel, -1, ZtString());
}

void MCGuide::ReleasePanels() {
  // Taken out of the list first: a page's release may reach the guide.
  ZtArray<MCGuidePanel*> pages = mPanels;
  mPanels.Clear();
  // Both point at pages of the list, so they are cleared before the pages are freed.
  // GetCalibrationMode answers -1 from then on.
  mCurvesPanel = nullptr;
  mCalibrationPanel = nullptr;
  for (int i = 0; i < pages.GetCount(); ++i) {
    if (pages[i]) pages[i]->Delete();
  }
}

// --- Start, display, end ----------------------------------------------------------------------

void MCGuide::Init(int guideType, long displayIndex) {
  // The display is set first because TakeActiveProfile below reads the card through this
  // calibrator.
  mCalibrator.SetMonitorIndex(displayIndex);
  mGuideType = guideType;
  SendToGUI(MCCreateGuideWindow, 0, GetRefID(), ZtString(ZtFormat("%ld", displayIndex).c_str()));
  // CreatePanels appends to the list, so the pages of an earlier Init have to go first.
  DeletePanels();
  CreatePanels(guideType);
  // The settings are handed to the pages themselves, so the pages must exist; the first page is
  // activated only afterwards and can show the loaded values.
  LoadSettings();
  TakeActiveProfile();
  mCurrentPanel = 0;
  // Activated directly, since Switch2Panel would first deactivate a page that was never shown.
  if (mPanels.GetCount() > 0 && mPanels[0]) mPanels[0]->Activate();
  mDeviceChoice.Init(static_cast<unsigned long>(GetRefID()));
  SendMonitorDetails();
  UpdateUI();
}

void MCGuide::SendMonitorDetails() {
  unsigned char edid[256] = {};
  // A display whose EDID cannot be read sends no details at all.
  if (ZtMonitorMgr::Instance()->GetEDID(static_cast<int>(GetMonitorIndex()), edid)) {
    SendToGUI(MCInfoMonitorDetails, 1, ZtGetEDIDName(edid));
  }
}

void MCGuide::Switch2Monitor(long displayIndex) {
  // The settings are stored under the current display's id. Saved after the index has changed, the
  // old display's values would land in the new display's settings.
  SaveSettings();
  mCalibrator.SetMonitorIndex(displayIndex);
  LoadSettings();
  // When this takes a new base it also clears the white adjustment in the record, so Switch2Panel
  // below has no question left to ask.
  TakeActiveProfile();
  SendMonitorDetails();
  Switch2Panel(0);
}

void MCGuide::Close() {
  // The page in use is left first, as any other page change leaves it: a
  // preview it shows (an Edit Whitepoint adjustment) or a run it drives
  // does not stay in the card.
  try {
    // DeActivate is called directly, without the question of MayLeaveCurrentPanel, and an error in
    // it does not stop the closing.
    if (mCurrentPanel >= 0 && mCurrentPanel < mPanels.GetCount() && mPanels[mCurrentPanel])
      mPanels[mCurrentPanel]->DeActivate();
  } catch (...) {
  }
  // The display gets back the calibration of its own profile: the
  // profile's table, or a linear one for a profile that holds none (a
  // finetuning of a linear card would otherwise stay in force under it); a
  // display without a profile file keeps what it has.
  try {
    const long display = GetMonitorIndex();
    if (HasProfileFile(display)) {
      ZtLoadIndexedProfileCalibration(ZtMonitorMgr::GetIndexedMonitorProfile(display), display);
    } else {
      ZtSetIndexedICCVideoCardTag(nullptr, display);
    }
  } catch (...) {
  }
  // The pages write their own settings, so this has to happen before they are deleted.
  SaveSettings();
  CloseDevice();
  // Delivering the close message holds a reference of its own.
  if (RefCount() < 3) DeletePanels();
  SendToGUI(ZtClose, 0, ZtString());
  // This gives up the guide's reference and may free it, so no member may be used afterwards.
  Delete();
}

void MCGuide::GammaDeleter::operator()(ZtGamma* gamma) const {
  if (gamma) gamma->Delete();
}

void MCGuide::UnloadCardTable() {
  // Only the first call keeps a table. A second one would read back the linear table loaded below
  // and lose the one to be restored.
  if (!mKeptCardTable) {
    std::unique_ptr<ZtGamma, GammaDeleter> kept(ZtGamma::New());
    kept->SetMonitorIndex(static_cast<int>(GetMonitorIndex()));
    try {
      kept->Get();
      // Moved into the member only after Get has succeeded, so a kept table is one that was really
      // read.
      mKeptCardTable = std::move(kept);
    } catch (const ZtError& e) {
      // A display without a video-card table has nothing to keep.
      if (e.GetErr() != ZtErr::VideocardHasNoGammaTable) throw;
    }
  }
  mCalibrator.SetLinearGammaTable();
}

void MCGuide::RestoreCardTable() {
  if (!mKeptCardTable) return;
  // Taken out of the member before Set, so even after an error nothing is kept and the next
  // UnloadCardTable reads the card again. The table carries its own display index and goes back to
  // the display it came from.
  const std::unique_ptr<ZtGamma, GammaDeleter> kept = std::move(mKeptCardTable);
  try {
    kept->Set();
  } catch (const ZtError& e) {
    if (e.GetErr() != ZtErr::VideocardHasNoGammaTable) throw;
  }
}

// --- Calibration ------------------------------------------------------------------------------

int MCGuide::GetCalibrationMode() {
  if (!mCalibrationPanel) return -1;
  // The value -2 stands for not asked yet. The page is asked once and its answer kept; without a
  // calibration page the mode is -1.
  if (mCalibrationMode == -2) mCalibrationMode = mCalibrationPanel->GetCalibrationMode();
  return mCalibrationMode;
}

void MCGuide::SetCalibrationMode(int mode) {
  if (mode == kFirstAvailableMode) {
    // The guide window asks for the first available mode each time it opens
    // or changes display; a plain guide has only its current mode.
    ZtDebugPrintfImpl(2, "MCGuide: first available calibration mode asked, current mode kept\n");
    return;
  }
  // Asking for the current mode is accepted and does nothing; any other mode throws.
  if (mode != GetCalibrationMode()) ZT_THROW(ZtErr::UndefProc);
}

bool MCGuide::TestCalibrationMode(int mode) {
  return mode == GetCalibrationMode();
}

bool MCGuide::SupportHalvik() {
  return mGuideType == MCGuideHvInfo || mGuideType == MCGuideHvBasic || mGuideType == MCGuideHvPro;
}

// Returns whether there is a valid calibration to take, and the callers leave record and card
// alone on false. With a calibration page the model must be valid beforehand; without one the
// first manual gamma or sensor page in the sequence supplies the curves.
bool MCGuide::CalcCalibration(ZtColorLinearization& curves) {
  if (mCalibrationPanel) {
    if (!mCalibrator.IsValid()) return false;
    mCalibrationPanel->CalcCalibration(curves);
    return true;
  }
  // The manual gamma and sensor pages mark the calibration model valid once
  // they have curves to give, so they are asked before the model is checked.
  for (int i = 0; i < mPanels.GetCount(); ++i) {
    if (auto* manual = ZtCastTo<MCGuideGammaManual>(mPanels[i])) {
      manual->CalcCalibration(curves);
      break;
    }
    if (auto* sensor = ZtCastTo<MCGuideSensorCalibration>(mPanels[i])) {
      sensor->CalcCalibration(curves);
      break;
    }
  }
  return mCalibrator.IsValid();
}

void MCGuide::DoCalibration() {
  ZtColorLinearization curves(ZtSpace::RGB);
  if (!CalcCalibration(curves)) return;
  // The targets are copied with the calibration, so GetCalibratedSettings can still give them
  // after the user has changed mSettings.
  mCalibratedSettings = mSettings;
  // With fresh false a finetuning made on an earlier calibration stays and is applied to the new
  // curves. TakeNewCalibration passes true and starts without one.
  mRecord.SetCalibrationBase(curves, false);
  LoadInForce();
}

void MCGuide::TakeNewCalibration() {
  ZtColorLinearization curves(ZtSpace::RGB);
  if (!CalcCalibration(curves)) return;
  mCalibratedSettings = mSettings;
  mRecord.SetCalibrationBase(curves, true);
  LoadInForce();
}

const ZtMonitorCalibrationSettings& MCGuide::GetCalibratedSettings() const {
  // The copy outlives its calibration: once a profile's table is the base it no longer fits, so
  // the current settings are returned. The result refers to a member and changes with it.
  const bool calibrated = mRecord.GetBaseKind() == MCCalibrationRecord::Base::kCalibration;
  return calibrated && mCalibratedSettings ? *mCalibratedSettings : mSettings;
}

void MCGuide::LoadInForce() {
  if (mCalibrationPanel && GetCalibrationMode() == kRemoteCalibrationMode) return;
  ZtColorLinearization curves(ZtSpace::RGB);
  // Without a base the card keeps what it has.
  if (mRecord.InForce(curves)) mCalibrator.ApplyCalibration(curves);
}

namespace {

// Card entries that differ by no more than this are the same table: a table
// read back from a profile's 'vcgt' may round differently, while the
// smallest finetuning (one 255th) moves its point by far more.
constexpr int kCardTolerance = 4;

// The card's table of the display as curves; false for a display without
// one.
bool ReadCard(MonitorCalibrator& calibrator, ZtColorLinearization& curves) {
  ZtGamma* table = calibrator.GetGammaTable();
  if (!table) return false;
  try {
    // Get refreshes the calibrator's own table object. CardHolds compares against that object
    // without reading the card, so ReadCard has to run before it.
    table->Get();
  } catch (const ZtError& e) {
    // Only a missing table is an answer here; any other error goes up to the caller.
    if (e.GetErr() != static_cast<unsigned long>(ZtErr::VideocardHasNoGammaTable)) throw;
    return false;
  }
  curves = ZtColorLinearization(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) {
    ZtVector curve;
    table->GetCurve(c, curve);
    curves.GetCurve(c).SetInterpolationCurve(curve);
  }
  return true;
}

// Whether the card holds the curves, within the rounding of a table read
// back from a profile.
bool CardHolds(MonitorCalibrator& calibrator, const ZtColorLinearization& curves) {
  ZtGamma* card = calibrator.GetGammaTable();
  const std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> expected(ZtGamma::New(),
                                                              [](ZtGamma* g) { g->Delete(); });
  // Tables of different length never match, and the test also keeps the indices below valid for
  // both.
  if (!card || expected->ValueCount() != card->ValueCount()) return false;
  ZtColorLinearization filled = curves;
  // The curves are turned into card values by the table's own Fill, so both sides of the
  // comparison are in the same units.
  expected->Fill(&filled);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < card->ValueCount(); ++i) {
      // A single entry is enough to fail: a difference of 4 passes, 5 does not.
      if (std::abs(expected->GetValue(c, i) - card->GetValue(c, i)) > kCardTolerance) return false;
    }
  }
  return true;
}

// The finetuning the display's active profile was saved with, and the base
// it was made on; false when it holds none or cannot be read.
bool ActiveProfileFinetuning(long display, const ZtICCProfile* activated, ZtMatrix& offsets,
                             ZtColorLinearization& base) {
  try {
    if (activated)
      return MCCalibrationRecord::ReadInfo(ZtGetProfileInfoDB(*activated, nullptr), offsets, base);
    // A profile handed in takes precedence over the display's file, which is read only when none
    // was given.
    if (!HasProfileFile(display)) return false;
    const ZtFileSpec file = ZtMonitorMgr::GetIndexedMonitorProfile(display);
    ZtICCProfile profile;
    profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
    return MCCalibrationRecord::ReadInfo(ZtGetProfileInfoDB(profile, nullptr), offsets, base);
  } catch (const ZtError&) {
    // A profile that cannot be read holds no finetuning we know of.
    return false;
  }
}

}  // namespace

// Makes the record describe what the card holds now. A finetuning stored in the profile is
// believed only if its base and offsets together reproduce the card's table. Otherwise the card's
// table becomes the base with no offsets, because adding the stored ones would put corrections on
// top of a table they were not made for.
void MCGuide::TakeActiveProfile(const ZtICCProfile* activated) {
  ZtColorLinearization card(ZtSpace::RGB);
  // A display without a card table leaves the record as it was.
  if (!ReadCard(mCalibrator, card)) return;
  ZtMatrix offsets;
  ZtColorLinearization base(ZtSpace::RGB);
  if (ActiveProfileFinetuning(GetMonitorIndex(), activated, offsets, base)) {
    // A scratch record works out the finetuned table. mRecord stays unchanged, and its listener
    // silent, until the card has confirmed the match.
    MCCalibrationRecord saved;
    saved.SetProfileBase(base, offsets);
    ZtColorLinearization finetuned(ZtSpace::RGB);
    if (saved.InForce(finetuned) && CardHolds(mCalibrator, finetuned)) {
      mRecord.SetProfileBase(base, offsets);
      return;
    }
  }
  // Another table is loaded (or the profile holds no finetuning): it is the
  // base, and no finetuning is in force.
  mRecord.SetProfileBase(card, ZtMatrix(), HasProfileFile(GetMonitorIndex()));
}

void MCGuide::FollowCard() {
  ZtColorLinearization card(ZtSpace::RGB);
  if (!ReadCard(mCalibrator, card)) return;
  ZtColorLinearization inForce(ZtSpace::RGB);
  // If the card still holds the record's table, nothing is taken anew, which keeps an unsaved
  // finetuning or calibration. When something else has loaded a table, the record gives up its own
  // and follows the card.
  if (mRecord.InForce(inForce) && CardHolds(mCalibrator, inForce)) return;
  TakeActiveProfile();
}

// --- Instrument -------------------------------------------------------------------------------

ZtMeasDevice* MCGuide::GetDevice(bool open) {
  // With open false this only reports the device already open, or null, and never starts a search.
  if (mDevice || !open) return mDevice;
  SendToGUI(ZtInfoBox, 33, "Searching for measuring device...");
  try {
    Manager().SetMode(ZtMeasDevice::kEmission);
    mDevice = Manager().OpenDevice(true);
    if (mDevice) {
      SendToGUI(
          ZtAddLog, 0, 0,
          ZtString("Measuring device: ") + ZtMeasDeviceTools::Ask(mDevice, "Name", 100) + ZtString("\n"));
      SendToGUI(ZtInfoBox, 0, ZtMeasDeviceMgr::GetDeviceOnMonitorMessage(mDevice, 1));
    }
    SendToGUI(ZtInfoBox, 34, "Measuring device connected!");
  } catch (const ZtError& e) {
    // This case is recognised by the text of the error, so the string has to match the wording of
    // the message.
    if (std::strstr(e.what(), "CAS140 error -1003")) {
      SendToGUI(ZtInfoBox, 0, 0,
                "Please copy the *.ini and *.isc file of the instrument into the folder CAS140!");
    } else {
      SendToGUI(ZtInfoBox, 0, 8, "No Measuring Device found!");
    }
  } catch (...) {
    SendToGUI(ZtInfoBox, 0, 8, "No Measuring Device found!");
  }
  return mDevice;
}

void MCGuide::CloseDevice() {
  if (!mDevice) return;
  ZtMeasDevice* device = mDevice;
  // Cleared before the manager closes the device, so a call that reaches the guide meanwhile does
  // not get a device that is going away.
  mDevice = nullptr;
  Manager().CloseDevice(device);
}

void MCGuide::HandleDeviceChoice(long data) {
  // -1 closes the device, -2 opens one, and 0 or more is an index into the manager's list. Other
  // negative values are ignored.
  if (data == -1) {
    CloseDevice();
  } else if (data == -2) {
    GetDevice(true);
  } else if (data >= 0) {
    ZtString name;
    Manager().GetDeviceInfo(static_cast<int>(data), name);
    // Choosing the device already set keeps its connection. Another one closes the old device
    // before the manager is told the new name, and the next GetDevice(true) opens it. The GUI gets
    // the index and name back in both cases.
    if (name.cmp(Manager().GetDeviceName()) != 0) {
      CloseDevice();
      Manager().SetDevice(name);
    }
    SendToGUI(ZtMDSelectDevice, data, name);
  }
}

void MCGuide::HandleDeviceCommand(const ZtMessage& message) {
  const long target = message.GetTarget();
  if (!mDevice) {
    // The sender gets an answer without a device too: data -1 instead of 0, with its second data
    // value handed back unchanged.
    CallUI(ZtMessage(ZtMDDeviceCommand, target, -1, ZtString(), message.GetData2()));
    return;
  }
  const ZtString text = message.GetStr();
  // The text is a command, optionally followed by a line feed and a parameter.
  // "SetDeviceCalibration\n2" gives that command and the parameter "2"; without a line feed the
  // whole text is the command and the parameter is empty.
  const long lineFeed = text.find('\n');
  const ZtString command = lineFeed < 0 ? text : text.substr(0, lineFeed);
  const ZtString parameter = lineFeed <= 0 ? ZtString() : text.substr(lineFeed + 1);
  const ZtString reply = ZtMeasDeviceTools::Ask(mDevice, command.c_str(), 1000, parameter.c_str());
  // The manager's corrections are updated before the reply goes out, so a sender that measures on
  // receiving it finds them in place.
  if (command.cmpIgnoreCase("SetDeviceCalibration") == 0) Manager().UpdateCorrections();
  CallUI(ZtMessage(ZtMDDeviceCommand, target, 0, reply, message.GetData2()));
}

// --- Display controllers ----------------------------------------------------------------------

ZtSornDevice* MCGuide::GetSornDevice(bool) {
  // The controller is looked up on first use and then kept until DeleteControllers. A failed
  // lookup leaves the member null, so the next call tries again; the other getters below work the
  // same way.
  if (!mSornDevice) {
    mSornDevice = LookUp<ZtSornDevice>(*this, "SornDeviceName", "ZtSornDevice",
                                       "Version conflict: SornDevice not supported!");
  }
  return mSornDevice;
}

ZtNECDevice* MCGuide::GetNECDevice(bool) {
  if (!mNECDevice) {
    // The same class is looked up in both cases; the guide type only changes the name shown in the
    // message.
    const char* conflict = mGuideType == MCGuideOrvane ? "Version conflict: VonrikDevice not supported!"
                                                       : "Version conflict: NECDevice not supported!";
    mNECDevice = LookUp<ZtNECDevice>(*this, "NECDeviceName", "ZtNECDevice", conflict);
  }
  return mNECDevice;
}

ZtDDCDevice* MCGuide::GetDDCDevice(bool) {
  if (!mDDCDevice) {
    mDDCDevice = LookUp<ZtDDCDevice>(*this, "DDCDeviceName", "ZtDDCDevice",
                                     "Version conflict: DDCDevice not supported!");
  }
  return mDDCDevice;
}

ZtEizoDevice* MCGuide::GetEizoDevice(bool) {
  if (!mEizoDevice) {
    mEizoDevice = LookUp<ZtEizoDevice>(*this, "EizoDeviceName", "ZtEizoDevice",
                                       "Version conflict: EizoDevice not supported!");
  }
  return mEizoDevice;
}

ZtRKBDevice* MCGuide::GetRKBDevice(bool) {
  // The switch is read on each call, so it also withholds a controller created earlier. That one
  // stays in the member and is still freed by DeleteControllers.
  if (ZtGlobalData::GetBool("DisableRKBCalibration", false)) return nullptr;
  if (!mRKBDevice) {
    mRKBDevice = LookUp<ZtRKBDevice>(*this, "RKBDeviceName", "ZtRKBDevice",
                                     "Version conflict: RKBDevice not supported!");
  }
  return mRKBDevice;
}

ZtAppleMonitorDevice* MCGuide::GetAppleMonitorDevice(bool) {
  if (!mAppleMonitorDevice) {
    mAppleMonitorDevice =
        LookUp<ZtAppleMonitorDevice>(*this, "AppleMonitorDeviceName", "ZtAppleMonitorDevice",
                                     "Version conflict: AppleMonitorDevice not supported!");
  }
  return mAppleMonitorDevice;
}

ZtGenericMonitorDevice* MCGuide::GetGenericMonitorDevice(bool) {
  if (!mGenericMonitorDevice) {
    mGenericMonitorDevice =
        LookUp<ZtGenericMonitorDevice>(*this, "GenericMonitorDeviceName", "ZtGenericMonitorDevice",
                                       "Version conflict: GenericMonitorDevice not supported!");
  }
  return mGenericMonitorDevice;
}

// --- Settings ---------------------------------------------------------------------------------

unsigned long MCGuide::MonitorID() {
  return ZtMonitorMgr::Instance()->GetMonitorID(static_cast<int>(GetMonitorIndex()));
}

ZtDataBase* MCGuide::MonitorSettings() {
  const unsigned long id = MonitorID();
  ZtApplication* application = ZtApplication::Instance();
  if (!application) return nullptr;
  // The settings are filed under the display's id, not its index, so they follow a display whose
  // index changes. An id of 7 gives the name MCMonitor7.
  return application->GetPreferences()->GetDB(ZtFormat("MCMonitor%lu", id).c_str(), true);
}

void MCGuide::LoadSettings() {
  ZtDataBase* db = MonitorSettings();
  // Without an application there are no preferences; loading and saving then do nothing.
  if (!db) return;
  for (int i = 0; i < mPanels.GetCount(); ++i) {
    if (mPanels[i]) mPanels[i]->LoadSettings(*db);
  }
}

void MCGuide::SaveSettings() {
  ZtDataBase* db = MonitorSettings();
  if (!db) return;
  db->SetString("MonitorID", ZtFormat("%lu", MonitorID()).c_str());
  for (int i = 0; i < mPanels.GetCount(); ++i) {
    // The pages write into the shared database one after another, so two pages using the same key
    // would overwrite each other in page order.
    if (mPanels[i]) mPanels[i]->SaveSettings(*db);
  }
}

void MCGuide::StoreSettingsOf(MCGuidePanel& page) {
  try {
    ZtDataBase* db = MonitorSettings();
    ZtApplication* application = ZtApplication::Instance();
    if (!db || !application) return;
    db->SetString("MonitorID", ZtFormat("%lu", MonitorID()).c_str());
    // Only this page's values are written, so edits on the other pages are not stored along with
    // them.
    page.SaveSettings(*db);
    // SaveSettings only fills the database; here the preferences are saved at once. A ZtError is
    // logged and goes no further, so the page that asked can carry on.
    application->SavePreferences();
  } catch (const ZtError& e) {
    ZtDebugPrintfImpl(0, "Settings not stored: %s\n", e.what());
  }
}

// --- Page sequences ---------------------------------------------------------------------------

void MCGuide::CreatePanels(int guideType) {
  // Builds the pages of one guide type; their order in each list is the order in which Next and
  // Back walk through them. The helpers targets, calibration and curves also record the page they
  // make in a member, so each is used at most once per sequence.
  mGuideType = guideType;
  const long id = GetRefID();
  MCGuide& guide = *this;
  // The pages that the guide records besides holding them.
  auto targets = [&] {
    mSettingsPanel = new MCGuideSettings(guide, id);
    return mSettingsPanel;
  };
  auto calibration = [&](MCGuideCalibrationPanel* page) {
    mCalibrationPanel = page;
    return page;
  };
  auto iterCalibration = [&] { return calibration(new MCGuideIterCalibration(guide, id)); };
  auto curves = [&] {
    mCurvesPanel = new MCEditCurvesDiagram(guide, id);
    return mCurvesPanel;
  };
  auto saveProfile = [&] {
    // Decided by the guideType argument, not by mGuideType, which the MCGuideFendralNEC case
    // changes.
    return new MCGuideSaveProfile(guide, id, guideType == MCGuideColorimeterLUT ? 1 : 0);
  };
  auto add = [&](std::initializer_list<MCGuidePanel*> pages) {
    for (MCGuidePanel* page : pages) AppendPanel(page, true);
  };
  // A braced list is evaluated left to right: pages are made in sequence order.
  switch (guideType) {
    case MCGuideStandard:
      // This sequence records no calibration page, so CalcCalibration gets its curves from the
      // manual gamma page.
      add({targets(), new MCGuidePhosphors(guide, id), new MCGuideBrightnessPict(guide, id),
           new MCGuideContrastPict(guide, id), new MCGuideGammaManual(guide, id), saveProfile()});
      return;
    case MCGuideSensor:
    case MCGuideAutoSensor:
      add({targets(), new MCGuideBrightness(guide, id), new MCGuideContrast(guide, id),
           new MCGuideAutoSensorCalibration(guide, id), saveProfile()});
      return;
    case MCGuideColorimeter:
    case MCGuideColorimeterLUT:
    case MCGuideAuto:
      add({targets(), new MCGuideBrightness(guide, id), new MCGuideAmbientLight(guide, id),
           new MCGuideLightBox(guide, id), new MCGuideContrast(guide, id), new MCGuideWhitePoint(guide, id),
           iterCalibration(), curves(), saveProfile(), new MCGuideTest(guide, id), new MCGamutPict(guide, id),
           new MCGuideFineTune(guide, id), new MCGuideSelectProfile(guide, id), new MCGuide3DLUT(guide, id)});
      return;
    case MCGuideManualSensor:
      // Here too there is no recorded calibration page; CalcCalibration finds the sensor page by
      // its type.
      add({targets(), new MCGuidePhosphors(guide, id), new MCGuideBrightness(guide, id),
           new MCGuideContrast(guide, id), new MCGuideSensorCalibration(guide, id, 0), saveProfile()});
      return;
    case MCGuideColorimeterCMY:
      add({targets(), new MCGuideMeasGamma(guide, id), new MCGuideBrightness(guide, id),
           new MCGuideContrast(guide, id), new MCGuideWhitePoint(guide, id), new MCGuideCMYSetup(guide, id),
           iterCalibration(), curves(), saveProfile(), new MCGuideTest(guide, id),
           new MCGamutPict(guide, id)});
      return;
    case MCGuideVostra:
      add({targets(), new MCGuideBrightnessPict(guide, id), new MCGuideContrastPict(guide, id),
           new MCGuideWhitePoint(guide, id), iterCalibration(), curves(), saveProfile(),
           new MCGamutPict(guide, id)});
      return;
    case MCGuideManualSensorAdjusted:
      add({targets(), new MCGuideBrightness(guide, id), new MCGuideContrast(guide, id),
           new MCGuideSensorCalibration(guide, id, 1), saveProfile()});
      return;
    case MCGuideFendral:
      // The curves are only shown here: MCShowCurvesDiagram is not recorded, so mCurvesPanel stays
      // null for this type.
      add({targets(), new MCGuideBrightness(guide, id), new MCGuideContrast(guide, id),
           new MCGuideWhitePoint(guide, id), iterCalibration(), saveProfile(),
           new MCShowCurvesDiagram(guide, id), new MCGuideTest(guide, id), new MCGamutCurvesPict(guide, id),
           new MCGuideTestFendral(guide, id), new MCCalibrationInfoFendral(guide, id)});
      return;
    case MCGuideMarqen:
      add({targets(), new MCGuideMeasGamma(guide, id), new MCGuideBrightness(guide, id),
           new MCGuideContrast(guide, id), new MCGuideWhitePoint(guide, id), iterCalibration(), curves(),
           saveProfile(), new MCGuideTest(guide, id), new MCGamutPict(guide, id),
           new MCGuideCertification(guide, id)});
      return;
    case MCGuideMarqenBundle:
      add({targets(), new MCGuideWhitePoint(guide, id), iterCalibration(), curves(), saveProfile(),
           new MCGuideTest(guide, id), new MCGamutPict(guide, id), new MCGuideCertification(guide, id)});
      return;
    case MCGuideFendralNEC:
      // The client edition's NEC guide runs as type 10009.
      mGuideType = MCGuideFendral;
      // With mGuideType changed, MCGamutCurvesPict sends its curves for this guide as well, since
      // it tests for MCGuideFendral.
      add({targets(), new MCGuideBrightness(guide, id), new MCGuideContrast(guide, id),
           new MCGuideWhitePoint(guide, id), iterCalibration(), saveProfile(),
           new MCShowCurvesDiagram(guide, id), new MCGuideTest(guide, id), new MCGamutCurvesPict(guide, id),
           new MCGuideTestFendral(guide, id), new MCCalibrationInfoFendral(guide, id),
           new MCGuideAmbientLight(guide, id), new MCGuideSelectProfile(guide, id),
           new MCGuideFineTune(guide, id), new MCGuideTavec(guide, id)});
      return;
    case MCGuideHvInfo:
      add({targets(), iterCalibration(), new MCGuideInfo(guide, id)});
      return;
    case MCGuideHvBasic:
    case MCGuideHvPro:
      // The curves page here is not recorded: calibrations apply no edits.
      add({targets(), new MCGuideAmbientLight(guide, id), new MCGuideLightBox(guide, id),
           new MCGuideBrightness(guide, id), new MCGuideContrast(guide, id), new MCGuideWhitePoint(guide, id),
           iterCalibration(), saveProfile(), new MCEditCurvesDiagram(guide, id),
           new MCGuideTestHalvik(guide, id), new MCGuideSelectProfile(guide, id), new MCGuideInfo(guide, id),
           new MCGuideMeasPanel(guide, id), new MCGuideMeasureCorrection(guide, id),
           new MCGuide3DLUT(guide, id)});
      return;
    case MCGuideOrvane:
      add({targets(), new MCGuideMeasGamma(guide, id), new MCGuideBrightness(guide, id),
           new MCGuideContrast(guide, id), new MCGuideWhitePoint(guide, id), iterCalibration(), curves(),
           saveProfile(), new MCGuideSelectProfile(guide, id), new MCGuideTest(guide, id),
           new MCGamutPict(guide, id), new MCGuideCertification(guide, id), new MCGuideTavec(guide, id),
           new MCGuideFineTune(guide, id), new MCGuideLightBox(guide, id), new MCGuide3DLUT(guide, id)});
      return;
    case MCGuideMirtell:
      // The information page comes first here, so the targets page is at index 1.
      add({new MCGuideInfo(guide, id), targets(), iterCalibration(), saveProfile(),
           new MCGuideSelectProfile(guide, id), new MCGuideTestSelvane(guide, id),
           new MCGuideAmbientLight(guide, id), new MCGuideFineTune(guide, id)});
      return;
    case MCGuideDicomDisplay:
      add({targets(), iterCalibration(), saveProfile(), new MCGuideTest(guide, id),
           new MCGuideTavec(guide, id), new MCGuideDicom(guide, id), new MCGuideSelectProfile(guide, id)});
      return;
    case MCGuideXJReminder:
      add({new MCFendralReminder(guide, id), iterCalibration(), new MCGuideInfo(guide, id)});
      return;
    case MCGuideTrqCalibrator:
      add({targets(), iterCalibration(), saveProfile(), new MCGuideSelectProfile(guide, id),
           new MCGuideTest(guide, id), new MCGuideInfo(guide, id), new MCGuideSWOPMeasPanel(guide, id)});
      return;
    case MCGuideTessmo:
      // This calibration page is of another class than in the other sequences and is recorded
      // through the same helper, so CalcCalibration and GetCalibrationMode reach it.
      add({targets(), new MCGuideHWCalWhitePoint(guide, id), calibration(new MCGuideCalibration(guide, id)),
           new MCGuideSaveRemoteProfile(guide, id), new MCGuideRemoteSelectProfile(guide, id)});
      return;
    case MCGuideSorn: {
      // The board is looked up before any page: the calibration page keeps it.
      ZtSornDevice* board = GetSornDevice(true);
      // The board is null when no matching controller was found, and the page is made all the
      // same.
      add({targets(), calibration(new MCGuideIterCalibrationSorn(guide, id, board)), curves(), saveProfile(),
           new MCGuideSelectProfile(guide, id), new MCGuideTest(guide, id), new MCGamutPict(guide, id),
           new MCGuideCertification(guide, id)});
      return;
    }
    default:
      // By now Init has removed the old pages, so an unknown type leaves the guide without pages,
      // and Init ends before it loads any settings.
      ZT_THROW(ZtErr::UndefProc);
  }
}
