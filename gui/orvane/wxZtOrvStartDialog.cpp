/*
 * Turns the user's choice of a calibration method and of a correction for the measuring device
 * into messages to the library, and the library's messages into the state of the controls and
 * navigation entries. A radio button, a proposal or a stored name leads to a row of kMethods,
 * whose flags SetNavigationItems uses to show the entries. mMethodChosen settles who decides:
 * proposals count until a method has been chosen. mDevice keeps the device's corrections in the
 * order of the list on the page, so that an index into one fits the other, and SendParams reports
 * the outcome.
 */
#include "wxZtOrvStartDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cctype>
#include <string>

#include "OrvLayoutShared.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtStringTools.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxSelect.h"
#include "wxOrvStartupDialog.h"

namespace {

// These ids must stay in one run: OnButton takes 10099 to 10108 as its own and treats those
// without a case as methods. A new id inside the run that is not in kMethods needs its own case
// there, as MethodOf would return null for it.
constexpr int kUSBHardware = 10099;
constexpr int kDDCHardware = 10100;
constexpr int kFactory = 10101;
constexpr int kSoftwareTFT = 10102;
constexpr int kSoftwareCRT = 10103;
constexpr int kProfiling = 10104;
constexpr int kUpdateButton = 10105;
constexpr int kDeviceChoice = 10106;
constexpr int kCorrectionCheck = 10107;
constexpr int kCorrectionChoice = 10108;

constexpr const char* kBoardTypeName = "VonrikBoardType";
constexpr const char* kOptimizationsKey = "Wide Gamut Optimizations";
constexpr const char* kNameMaskKey = "Wide Gamut EDID Name Mask";
constexpr const char* kEnabledSetting = "OrvOptimizationEnabled";
constexpr const char* kCorrectionSetting = "OrvOptimization";
constexpr const char* kNoCorrection = "No Correction";
// The method the user chose, kept by the library among the display's stored
// settings (10119) as the targets are, and given back at the next start.
constexpr const char* kMethodSetting = "OrvMethod";

// The displays the TORVIK's own corrections are made for, and its
// separator: never corrections of the list.
constexpr const char* kTorvikExcluded[] = {
    "---",         "EIZO CG21",    "EIZO CG223W",  "EIZO CG241W",        "EIZO CG243W",
    "EIZO CG245W", "EIZO CG303W",  "NEC P221W",    "NEC SV 231",         "NEC SV 2690",
    "NEC SVR 241", "NEC SVR 2690", "NEC SVR 3090", "NEC SV 2180 WG LED", "NEC MD 213"};

// What a method shows: the mode mask and the entries Settings,
// Brightness/Contrast, Gamma, White-Point and Finetuning; its name in the
// stored settings.
struct Method {
  int id;
  // Not unique: the factory and both software methods send 2, which is why a stored choice is kept
  // by name.
  long code;  // the proposal sent to the library
  int mask;
  bool settings, brightness, gamma, whitePoint, finetuning;
  const char* name;
};
// The names are written to the stored settings and compared exactly when read back, so a renamed
// row no longer matches a choice stored earlier.
constexpr Method kMethods[] = {
    {kUSBHardware, 4, 2045, true, false, false, false, false, "USBHardware"},
    {kDDCHardware, 10, 110, true, false, false, false, false, "DDCHardware"},
    {kFactory, 2, 109, true, false, false, true, true, "Factory"},
    {kSoftwareTFT, 2, 45, true, false, true, true, true, "SoftwareTFT"},
    {kSoftwareCRT, 2, 1581, true, true, false, true, true, "SoftwareCRT"},
    {kProfiling, 0, 16, false, false, false, false, false, "Profiling"},
};

const Method* MethodOf(int id) {
  for (const Method& method : kMethods) {
    if (method.id == id) return &method;
  }
  return nullptr;
}

const Method* MethodNamed(const ZtString& name) {
  for (const Method& method : kMethods) {
    if (name == method.name) return &method;
  }
  return nullptr;
}

std::string LowerCase(const ZtString& text) {
  std::string lower(text.c_str(), static_cast<size_t>(text.length()));
  // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
  // behaviour is undefined.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A comma-separated list of the string table, up to its first empty entry.
std::vector<ZtString> TableList(const char* key) {
  ZtArray<ZtString> pieces;
  ZtLanguage::TextAddingKey(key, key).Split(pieces, ',');
  std::vector<ZtString> list;
  // Stops at the empty entry instead of skipping it: "A,B,,C" gives A and B.
  for (int i = 0; i < pieces.GetCount() && !pieces[i].isEmpty(); ++i) list.push_back(pieces[i]);
  return list;
}

}  // namespace

// --- MeasDeviceInfo ----------------------------------------------------------------------------

void MeasDeviceInfo::clear() {
  name = ZtString();
  selectedCorrection = -1;
  corrections.Clear();
  excludedNames.Clear();
}

// An index of -1 or one past the list gives an empty name.
ZtString MeasDeviceInfo::getCorrectionName() const {
  if (selectedCorrection < 0 || selectedCorrection >= corrections.GetCount()) return ZtString();
  return corrections[selectedCorrection];
}

// Decides where corrections come from. For these devices they arrive from the library one message
// at a time; for others they are read from the string table and picked by the display's name. The
// comparison is exact, capitals included.
bool MeasDeviceInfo::hasInternalCorrections() const {
  return name == "eye-one display 3" || name == "TORVIK" || name == "Spyder 4";
}

// Returns true just when an entry was added, and the caller adds a line to the visible list on
// that result, which keeps both lists in step. Data -1 empties the list and adds nothing. With
// TORVIK selected, "EIZO CG21" is found among the excluded names and refused.
bool MeasDeviceInfo::doDeviceCorrections(const ZtMessage& message) {
  if (message.GetData() == -1) corrections.Clear();
  const ZtString text = message.GetStr();
  if (message.GetData() < 0 || text.isEmpty() || text == "__IDENTITY__") return false;
  if (excludedNames.Find(text) >= 0) return false;
  corrections.AddBack(text);
  return true;
}

// --- The page ----------------------------------------------------------------------------------

// Buttons and radio buttons reach OnButton through the base's table.
wxBEGIN_EVENT_TABLE(wxZtOrvStartDialog, wxZtOrvPanel) EVT_CHOICE(wxID_ANY, wxZtOrvStartDialog::OnButton)
    EVT_CHECKBOX(wxID_ANY, wxZtOrvStartDialog::OnButton) wxEND_EVENT_TABLE()

        wxZtOrvStartDialog::wxZtOrvStartDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  wxOrvStartupDialog(this, false, true);
  mCorrectionSizer = dStartupCorrectionSizer;
  Init();
}

// The corrections are in place before the guide updates the modes, as messages that follow may
// select among them.
void wxZtOrvStartDialog::Init() {
  ZtwxItem(Scope(), kCorrectionChoice).SetIndexedText(-1, ZtString(), 0);
  UpdateDeviceCorrectionFromTranslation();
  if (GetGuide()) GetGuide()->UpdateCalibrationModes();
}

bool wxZtOrvStartDialog::CorrectionTicked() {
  return ZtwxItem(Scope(), kCorrectionCheck).GetValue() > 0;
}

void wxZtOrvStartDialog::EnableCorrectionChoice() {
  ZtwxItem(Scope(), kCorrectionChoice).Enable(CorrectionTicked() && mDevice.corrections.GetCount() > 0);
}

// Cases that return keep the message from the base. A device selection breaks out instead, so the
// base handles it too, after mDevice has been updated.
void wxZtOrvStartDialog::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtNamedDeviceCommand:
      if (message.GetStr() == kBoardTypeName) mBoardType = static_cast<int>(message.GetData());
      return;
    case ZtMDSelectDevice:
      DeviceSelected(message);
      break;
    case ZtMDCorrectionEntry:
      DeviceCorrection(message);
      return;
    case ZtMDSelectCorrection:
      SelectCorrectionByName(message.GetStr());
      return;
    case MCSettingsSetCalibrationMode:
      ProposeMethod(message.GetData());
      return;
    case MCSettingsCalibrationModeEnable:
      SetMethodAvailability(message.GetData(), message.GetStr());
      return;
    case MCSettingsParam:
      StoredSetting(message.GetStr());
      return;
    case MCInfoMonitorDetails:
      MonitorDetails(message);
      return;
    default:
      break;
  }
  wxZtOrvPanel::DoMessage(message);
}

void wxZtOrvStartDialog::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  if (id < kUSBHardware || id > kCorrectionChoice) {
    wxZtOrvPanel::OnButton(event);
    return;
  }
  switch (id) {
    case kUpdateButton: {
      // The library proposes again; the user's method stays while the
      // display still allows it.
      const int chosen = mMethodChosen ? SelectedMethod() : 0;
      // ProposeMethod ignores proposals while this is set, so it must be cleared before the guide
      // updates the modes.
      mMethodChosen = false;
      if (GetGuide()) GetGuide()->UpdateCalibrationModes();
      // If the flag is set again by now, a stored method was restored during the update, and that
      // choice stands.
      if (chosen != 0 && !mMethodChosen && MethodAvailable(chosen)) ChooseMethod(chosen);
      // Done: the line says what the button did.
      ZtwxItem(Scope(), 10172)
          .SetText(
              "The measurement methods and instruments were looked for again: the list shows those the "
              "display and the instruments connected now allow.",
              "MethodsUpdatedStr");
      if (GetGuide()) GetGuide()->SayInformation();
      break;
    }
    case kDeviceChoice: {
      const ZtString chosen = ZtwxItem(Scope(), kDeviceChoice).GetText();
      // The list shows translated names, so the known device's name is translated before the
      // comparison. Picking the same device again keeps its corrections; another one drops them
      // before the base sends the choice, so that none of the old device's entries can be selected
      // meanwhile.
      if (!(chosen == ZtLanguage::Instance()->GetString(mDevice.name, mDevice.name, false))) {
        mDevice.clear();
        ZtwxItem(Scope(), kCorrectionCheck).Enable(false);
        ZtwxItem correction(Scope(), kCorrectionChoice);
        correction.SetIndexedText(-1, ZtString(), 0);
        correction.Enable(false);
      }
      wxZtOrvPanel::OnButton(event);
      break;
    }
    case kCorrectionCheck:
      EnableCorrectionChoice();
      SendParams();
      break;
    case kCorrectionChoice:
      SendParams();
      break;
    default:  // the method radio buttons
      // The name is stored here and not in ChooseMethod, so restoring a method or keeping it after
      // an update does not write the setting again. For the factory method the text is
      // "OrvMethod\tFactory".
      Send(MCSettingsParam, 0, ZtString(kMethodSetting) + "\t" + MethodOf(id)->name);
      ChooseMethod(id);
      break;
  }
}

// --- Method ------------------------------------------------------------------------------------

void wxZtOrvStartDialog::ShowItems(long id1, long id2, bool on) {
  wxWindow* guide = Scope();
  for (long id : {id1, id2}) {
    ZtwxItem item(guide, id);
    item.Show(on);
    item.Enable(on);
  }
}

// Shows the entries the method's row allows and renames the calibration entry. An id that is no
// method leaves the entries that depend on the row as they are, while those from 10157 on are
// still set. The guide is frozen and its update depth raised for the whole change, so both must be
// undone at the end on every path; a return in between would leave the window frozen.
void wxZtOrvStartDialog::SetNavigationItems(int method) {
  ZtwxOrvGuideDlg* guide = GetGuide();
  if (guide) {
    guide->Freeze();
    guide->RaiseUpdateDepth();
    guide->mStartMode = method;
  }
  if (const Method* m = MethodOf(method)) {
    if (guide) guide->mCalibrationModeMask = m->mask;
    ShowItems(10140, 10141, true);
    ShowItems(10142, 10143, m->settings);
    ShowItems(10144, 10145, m->brightness);
    ShowItems(10146, 10147, m->gamma);
    ShowItems(10148, 10149, m->whitePoint);
    ShowItems(10150, 10151, true);
    ShowItems(10152, 10153, m->finetuning);
    ShowItems(10154, 10155, true);
  }
  const ZtString label = method == kProfiling ? ZtLanguage::Instance()->GetString(283, "Profiling")
                                              : ZtLanguage::Instance()->GetString(21, "Calibration");
  ZtwxItem(Scope(), 10151).SetText(label, 0);
  // The entry's button is named by its label, which the method changes.
  if (guide) guide->NameNavigationButtons();
  ShowItems(10158, 10157, true);
  ShowItems(10160, 10159, true);
  ShowItems(10162, 10161, true);
  ShowItems(10166, 10165, true);
  ShowItems(10168, 10167, true);
  ShowItems(10170, 10169, true);
  // Depends on the board type, so mBoardType has to be set before this method runs.
  ShowItems(10164, 10163, mBoardType == kBoardSimulation);
  if (guide) {
    guide->Layout();
    // Checked first because wxWidgets asserts on a Thaw without a matching Freeze.
    if (guide->IsFrozen()) guide->Thaw();
    guide->LowerUpdateDepth();
  }
}

// Follows the library's proposal: nothing is sent back and mMethodChosen stays as it is, so a
// later proposal can still change the method.
void wxZtOrvStartDialog::SelectMethod(int radioId) {
  ZtwxItem(Scope(), radioId).SetValue(1);
  SetNavigationItems(radioId);
}

// Makes a method the user's choice. The flag is set before anything is sent, so a proposal that
// comes in answer is ignored. The id must be one of kMethods, since its row is used without a
// check.
void wxZtOrvStartDialog::ChooseMethod(int radioId) {
  mMethodChosen = true;
  ZtwxItem(Scope(), radioId).SetValue(1);
  Send(MCSettingsSetCalibrationMode, MethodOf(radioId)->code, ZtString());
  SetNavigationItems(radioId);
}

// Returns 0 when no method's button is pressed; callers test for that before using the id.
int wxZtOrvStartDialog::SelectedMethod() {
  for (const Method& method : kMethods) {
    if (ZtwxItem(Scope(), method.id).GetValue() > 0) return method.id;
  }
  return 0;
}

// A missing control counts as not available. The answer is the button's enabled state, so it is
// meaningful once SetMethodAvailability has run.
bool wxZtOrvStartDialog::MethodAvailable(int radioId) {
  const wxWindow* radio = ZtwxItem(Scope(), radioId).GetWindow();
  return radio && radio->IsEnabled();
}

// The stored method is the user's choice once the display allows it: the
// library sends its stored settings after the methods' availability.
void wxZtOrvStartDialog::StoredMethod(const ZtString& name) {
  const Method* method = MethodNamed(name);
  // Dropped for an unknown name, after a choice already made, or when the display does not allow
  // the method; the library's proposal then remains.
  if (!method || mMethodChosen || !MethodAvailable(method->id)) return;
  ChooseMethod(method->id);
}

void wxZtOrvStartDialog::ProposeMethod(long method) {
  if (mMethodChosen) return;
  wxWindow* scope = Scope();
  switch (method) {
    case 0:
      SelectMethod(kProfiling);
      break;
    case 2:
      // Code 2 covers three methods, so a software method already selected is kept: with the CRT
      // button pressed, the entries are set for it and the button stays. Factory is taken when
      // neither software button is pressed.
      if (ZtwxItem(scope, kSoftwareTFT).GetValue() > 0) {
        SetNavigationItems(kSoftwareTFT);
      } else if (ZtwxItem(scope, kSoftwareCRT).GetValue() > 0) {
        SetNavigationItems(kSoftwareCRT);
      } else {
        SelectMethod(kFactory);
      }
      break;
    case 3:
      // Must come before SelectMethod, which shows the simulation's own entry by the board type.
      mBoardType = kBoardSimulation;
      SelectMethod(kUSBHardware);
      break;
    case 4:
      // The same code means DDC or USB hardware depending on the board; while the type is still 0,
      // nothing is selected.
      if (mBoardType == kBoardDDC) {
        SelectMethod(kDDCHardware);
      } else if (mBoardType != 0) {
        SelectMethod(kUSBHardware);
      }
      break;
    case 10:
    case 13:
      SelectMethod(kDDCHardware);
      break;
    default:
      break;
  }
}

// Enables the radio buttons behind one method code; a flag of "0" or a text that is no number
// means off. MethodAvailable reads the result, so this has to run before a stored method is
// restored.
void wxZtOrvStartDialog::SetMethodAvailability(long method, const ZtString& flag) {
  wxWindow* scope = Scope();
  const bool on = flag.atol() != 0;
  switch (method) {
    case 0:
      ZtwxItem(scope, kProfiling).Enable(on);
      break;
    case 2:
      for (int id : {kFactory, kSoftwareTFT, kSoftwareCRT}) ZtwxItem(scope, id).Enable(on);
      break;
    case 3:
      ZtwxItem(scope, kUSBHardware).Enable(on);
      ZtwxItem(scope, kDDCHardware).Enable(false);
      break;
    case 10:
    case 13:
      // Noted before falling through, because the lines below go by the board type and not by the
      // flag: type 0 disables both hardware buttons, kBoardDDC enables DDC alone and another type
      // USB alone.
      if (on) mBoardType = kBoardDDC;
      [[fallthrough]];
    case 4:
      ZtwxItem(scope, kUSBHardware).Enable(mBoardType != 0 && mBoardType != kBoardDDC);
      ZtwxItem(scope, kDDCHardware).Enable(mBoardType == kBoardDDC);
      break;
    default:
      break;
  }
}

// --- Device and corrections --------------------------------------------------------------------

void wxZtOrvStartDialog::DeviceSelected(const ZtMessage& message) {
  const ZtString name = message.GetStr();
  // The same device named again keeps the corrections already collected.
  if (!(name == mDevice.name)) {
    mDevice.clear();
    mDevice.name = name;
    if (name == "TORVIK") {
      for (const char* excluded : kTorvikExcluded) mDevice.excludedNames.AddBack(excluded);
    }
  }
  if (GetGuide() && !mDevice.hasInternalCorrections()) AutoSelectCorrectionByName(GetGuide()->mDisplayName);
}

// Adds a correction the library reports, or sets up the string table's list, depending on the kind
// of device. For a device with its own corrections, the visible list gets the translated text
// while mDevice keeps the library's wording, which SendParams needs.
void wxZtOrvStartDialog::DeviceCorrection(const ZtMessage& message) {
  wxWindow* scope = Scope();
  auto* choice = dynamic_cast<wxChoice*>(scope->FindWindow(kCorrectionChoice));
  if (!choice) return;
  if (mDevice.hasInternalCorrections()) {
    // Empties the visible list together with mDevice.corrections, which the next call clears on
    // the same message.
    if (message.GetData() == -1) ZtwxSelectChoice(choice, -1, ZtString());
    if (!mDevice.doDeviceCorrections(message)) return;
    ZtString shown = message.GetStr();
    if (shown.cmpIgnoreCase("No correction") == 0)
      shown = ZtLanguage::TextAddingKey("Device not connected!", "Device not connected!");
    // The current count is the index just past the last entry, so the new one goes to the end, as
    // in mDevice.corrections.
    ZtwxSelectChoice(choice, static_cast<int>(choice->GetCount()), ZtLanguage::TextAddingKey(shown, shown));
    ZtwxItem check(scope, kCorrectionCheck);
    check.SetValue(1);
    // The tick is locked because such a device works with one of its own corrections.
    check.Enable(false);
  } else {
    // An empty list means the device was changed and its corrections cleared, so they are read
    // again; otherwise the user's selection is left alone.
    if (mDevice.corrections.GetCount() == 0) {
      UpdateDeviceCorrectionFromTranslation();
      if (GetGuide()) AutoSelectCorrectionByName(GetGuide()->mDisplayName);
    }
    ZtwxItem(scope, kCorrectionCheck).Enable(true);
  }
  EnableCorrectionChoice();
}

// The name goes through the string table before it is compared, since the list shows translated
// entries. When nothing matches, the selection stays and SendParams reports it as it is.
void wxZtOrvStartDialog::SelectCorrectionByName(const ZtString& name) {
  ZtwxItem choice(Scope(), kCorrectionChoice);
  const ZtString wanted = ZtLanguage::TextAddingKey(name, name);
  for (int i = 1; i <= choice.GetMaxValue(); ++i) {
    if (!(choice.GetIndexedText(i) == wanted)) continue;
    choice.SetValue(i);
    ZtwxItem(Scope(), kCorrectionCheck).SetValue(1);
    choice.Enable(true);
    // The visible list may be longer than the device's, hence the check of the index.
    if (i < mDevice.corrections.GetCount()) mDevice.selectedCorrection = i;
    break;
  }
  SendParams();
}

// Fills both lists in one pass, so that entry i on the page is corrections[i].
void wxZtOrvStartDialog::UpdateDeviceCorrectionFromTranslation() {
  mDevice.corrections.Clear();
  ZtwxItem choice(Scope(), kCorrectionChoice);
  choice.SetIndexedText(-1, ZtString(), 0);
  int index = 0;
  for (const ZtString& name : TableList(kOptimizationsKey)) {
    mDevice.corrections.AddBack(name);
    choice.SetIndexedText(index++, name, 0);
  }
}

// Selects the correction that belongs to the display's name. The two lists in the string table are
// matched by position: if the third pattern is the first to fit, match is 2 and entry 2 is
// selected, so an entry inserted in one list needs its counterpart in the other. Both sides are
// put in lower case first, which makes capitals irrelevant. It sends nothing to the library
// itself.
void wxZtOrvStartDialog::AutoSelectCorrectionByName(const ZtString& displayName) {
  wxWindow* scope = Scope();
  const std::string name = LowerCase(displayName);
  const std::vector<ZtString> patterns = TableList(kNameMaskKey);
  int match = -1;
  for (size_t n = 0; n < patterns.size() && match < 0; ++n) {
    if (StrMatch(LowerCase(patterns[n]).c_str(), name.c_str())) match = static_cast<int>(n);
  }
  ZtwxItem choice(scope, kCorrectionChoice);
  if (match >= 0) {
    ZtwxItem(scope, kCorrectionCheck).SetValue(1);
    choice.Enable(true);
    // A pattern without its correction is a selection beyond the list: ignored.
    choice.SetValue(match);
  } else {
    choice.Enable(false);
  }
  if (mCorrectionSizer) mCorrectionSizer->Layout();
}

// Reports the correction in three messages: the selection itself, then whether it is enabled and
// its name as stored settings. Without a tick or a selected entry the name is "No Correction";
// unticked, the stored flag is "0".
void wxZtOrvStartDialog::SendParams() {
  wxWindow* scope = Scope();
  const bool ticked = CorrectionTicked();
  ZtString name(kNoCorrection);
  const int s = ZtwxItem(scope, kCorrectionChoice).GetValue();
  if (ticked && s >= 0) {
    if (mDevice.hasInternalCorrections() && s < mDevice.corrections.GetCount()) {
      mDevice.selectedCorrection = s;
      // Taken from mDevice because the list may show a translation, which the library would not
      // know as its own name.
      name = mDevice.getCorrectionName();
    } else {
      name = ZtwxItem(scope, kCorrectionChoice).GetIndexedText(s);
    }
  }
  Send(ZtMDSelectCorrection, -1, name);
  Send(MCSettingsParam, 0, ZtString(kEnabledSetting) + "\t" + (ticked ? "1" : "0"));
  Send(MCSettingsParam, 0, ZtString(kCorrectionSetting) + "\t" + name);
}

// Splits the text at its first tab: in "OrvMethod\tFactory" the tab is at 9, giving the key
// "OrvMethod" and the value "Factory". A text without a tab or with another key changes nothing.
void wxZtOrvStartDialog::StoredSetting(const ZtString& text) {
  const long tab = text.find('\t', 0);
  if (tab < 0) return;
  const ZtString key = text.substr(0, tab);
  const ZtString value = text.substr(tab + 1, -1);
  wxWindow* scope = Scope();
  if (key == kMethodSetting) {
    StoredMethod(value);
  } else if (key == kEnabledSetting) {
    // A device with its own corrections stays ticked even if "0" was stored.
    const bool on = value == "1" || mDevice.hasInternalCorrections();
    ZtwxItem(scope, kCorrectionCheck).SetValue(on ? 1 : 0);
    ZtwxItem(scope, kCorrectionChoice).Enable(on && mDevice.corrections.GetCount() > 0);
  } else if (key == kCorrectionSetting) {
    ZtwxItem choice(scope, kCorrectionChoice);
    const int index = choice.GetIndex(value);
    if (index >= 0) choice.SetIndexedText(index, value, 0);
  }
}

void wxZtOrvStartDialog::MonitorDetails(const ZtMessage& message) {
  ZtwxOrvGuideDlg* guide = GetGuide();
  switch (message.GetData()) {
    case 1:
      if (guide) {
        // Kept in the guide because DeviceSelected and DeviceCorrection read it later, when the
        // device may change after the display is known.
        guide->mDisplayName = message.GetStr();
        guide->UpdateWindowTitle();
      }
      if (!mDevice.hasInternalCorrections()) {
        AutoSelectCorrectionByName(guide ? guide->mDisplayName : message.GetStr());
      }
      break;
    case 3:
      if (guide) {
        guide->mDisplaySerial = message.GetStr();
        guide->UpdateWindowTitle();
      }
      break;
    default:
      break;
  }
}
