#include "wxZtOrvPanel.h"

#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "MCLib/MCTargets.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtColor/ZtSpectralTables.h"
#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtTargetLimits.h"
#include "ZtModels/ZtToneCurves.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxDialogs.h"
#include "framework/ZtwxItem.h"

namespace {

// Controls of the targets.
constexpr int kWhiteRadios[] = {10070, 10072, 10074, 10076, 10078};
constexpr int kWhiteFields[] = {10071, 10073, 10075, 10077, 10079};
constexpr int kWhiteLabels[] = {10059, 10223, 10092, 10028};
constexpr int kGammaLabels[] = {10061, 10224, 10094, 10026};
constexpr int kLuminanceLabels[] = {10063, 10225, 10096, 10030};
constexpr int kBlackLabels[] = {10065, 10226, 10098, 10032};

// The mode and test toggles with the bit of the mask that shows each.
struct ModeToggle {
  int id;
  int bit;
  bool inAllModes;
};
constexpr ModeToggle kModeToggles[] = {
    {10066, 0, true}, {10067, 1, true}, {10068, 2, true},  {10069, 3, true},   {10042, 5, true},
    {10043, 6, true}, {10044, 7, true}, {10184, 9, false}, {10185, 10, false},
};

// The number a text begins with (blanks skipped); false when it begins
// with none, as a separator "---" or a curve's name does.
bool LeadingNumber(const ZtString& text, double* value) {
  const char* start = text.c_str();
  char* end = nullptr;
  *value = std::strtod(start, &end);
  return end != start;
}

bool LeadingInteger(const ZtString& text, long* value) {
  const char* start = text.c_str();
  char* end = nullptr;
  *value = std::strtol(start, &end, 10);
  return end != start;
}

// The white-point fields typed into, with the field of the library's record
// each one is.
struct WhiteField {
  int radio;
  int field;
  long typed;
};
constexpr WhiteField kWhiteDefinitionFields[] = {{10074, 10075, MCTargets::kWhiteXY},
                                                 {10076, 10077, MCTargets::kWhiteXYZ},
                                                 {10078, 10079, MCTargets::kWhiteLab}};

// The white of white mode (a colour temperature's daylight white, or the
// white a definition of mode -1, -2 or -3 names) on Y = 100; empty for
// none.
ZtVector WhiteXYZOf(long mode, const ZtString& text) {
  ZtVector white;
  if (mode > 0) {
    white = ZtSpectralConversion::KelvinWhite(static_cast<double>(mode));
  } else {
    ZtVector definition;
    definition.SetString(text);
    white = ZtTargetLimits::WhiteOf(static_cast<int>(mode), definition);
  }
  if (white.GetDim() != 3 || !(white[1] > 0)) return ZtVector();
  return white * (100.0 / white[1]);
}

// A field's text set without a text event: the value shown is no user's.
void ShowInField(wxWindow* scope, int id, const ZtString& text) {
  if (auto* field = dynamic_cast<wxTextCtrl*>(scope->FindWindow(id)))
    field->ChangeValue(ZtStringTowxString(text));
}

// A typed target's field given the library's value (taken, or restored
// after a refusal): the cursor stands at its end, where the next keys go on
// from the text rather than in front of it.
void ShowTarget(wxWindow* scope, int id, const ZtString& text) {
  ZtwxItem(scope, id).SetText(text, 0);
  if (auto* field = dynamic_cast<wxTextCtrl*>(scope->FindWindow(id))) field->SetInsertionPointEnd();
}

// Every white-point field of the Advanced Mode shows the white of mode
// (and text), whichever way it was given, so that choosing another radio
// button shows the same white in that form: the colour
// temperature (the correlated one of a white given otherwise), x y, X Y Z
// and L*a*b* (relative to D50). The field the white was given in keeps its
// text. The predefined list shows a colour temperature only.
void ShowWhiteInFields(wxWindow* scope, long mode, const ZtString& text, int givenField) {
  const ZtVector white = WhiteXYZOf(mode, text);
  if (white.GetDim() != 3) return;
  const ZtVector yxy = ZtCIEBaseConversion::XYZ2Yxy(white);
  const ZtVector lab = ZtCIEBaseConversion::XYZ2Lab(white, D50XYZ());
  double kelvin = static_cast<double>(mode);
  if (mode <= 0) kelvin = ZtSpectralConversion::XYZ2Temperature(white, Observer2Deg());
  const bool hasKelvin = kelvin > 0 && kelvin < 1e6;
  const struct {
    int id;
    ZtString text;
  } fields[] = {
      {10073, hasKelvin ? ZtString(ZtFormat("%ld", std::lround(kelvin)).c_str()) : ZtString()},
      {10075, ZtString(ZtFormat("%6.4f %6.4f ", yxy[1], yxy[2]).c_str())},
      {10077, ZtString(ZtFormat("%6.2f %6.2f %6.2f ", white[0], white[1], white[2]).c_str())},
      {10079, ZtString(ZtFormat("%6.2f %6.2f %6.2f ", lab[0], lab[1], lab[2]).c_str())},
  };
  for (const auto& field : fields) {
    if (field.id != givenField) ShowInField(scope, field.id, field.text);
  }
  // The predefined list shows the colour temperature, of a white given
  // otherwise its correlated one, as Custom (K) does: an empty list would
  // send nothing when chosen, and a screen reader would read the item it
  // last showed.
  auto* predefined = dynamic_cast<wxChoice*>(scope->FindWindow(10071));
  if (!predefined || givenField == 10071 || !hasKelvin) return;
  ZtwxOrvPutIntoList(predefined, ZtString(ZtFormat("%ld", std::lround(kelvin)).c_str()));
}

// The white-point form a definition is typed in (x y, X Y Z, L*a*b*) that
// is chosen; 0 for none.
int ChosenDefinitionForm(wxWindow* scope) {
  for (const WhiteField& white : kWhiteDefinitionFields) {
    if (ZtwxItem(scope, white.radio).GetValue() > 0) return white.radio;
  }
  return 0;
}

// The labels that show a target on the pages; the Calibration page's (the
// last) not while it shows what a profile records instead.
template <typename Key>
void SetLabels(wxWindow* scope, const int (&ids)[4], const ZtString& text, Key key) {
  const auto* guide = dynamic_cast<ZtwxOrvGuideDlg*>(scope);
  const bool recorded = guide && guide->mShowsRecordedTargets;
  for (int id : ids) {
    if (!(recorded && id == ids[3])) ZtwxItem(scope, id).SetText(text, key);
  }
}

void SetLabels(wxWindow* scope, const int (&ids)[4], const ZtString& text) {
  SetLabels(scope, ids, text, 0);
}

bool Selected(wxWindow* scope, int radioId) {
  return ZtwxItem(scope, radioId).GetValue() > 0;
}

}  // namespace

bool ZtwxOrvPutIntoList(wxChoice* choice, const ZtString& text) {
  if (!choice) return false;
  const wxString item = ZtStringTowxString(text);
  const int found = choice->FindString(item, false);
  if (found != wxNOT_FOUND) {
    choice->SetSelection(found);
    // Values put in earlier sit above the separator: still not predefined, so
    // that every page's run on the same message gives the same answer.
    const int separator = choice->FindString("---", false);
    return separator == wxNOT_FOUND || found > separator;
  }
  if (choice->FindString("---", false) == wxNOT_FOUND) choice->Insert("---", 0);
  choice->Insert(item, 0);
  choice->SetSelection(0);
  return false;
}

wxBEGIN_EVENT_TABLE(wxZtOrvPanel, wxPanel) EVT_BUTTON(wxID_ANY, wxZtOrvPanel::OnButton)
    EVT_RADIOBUTTON(wxID_ANY, wxZtOrvPanel::OnButton) wxEND_EVENT_TABLE()

        wxZtOrvPanel::wxZtOrvPanel(wxWindow* parent, long refId)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxPanelNameStr),
      ZtCommObject(refId, true) {}

wxZtOrvPanel::~wxZtOrvPanel() {
  Unregister();
}

wxWindow* wxZtOrvPanel::Scope() {
  return mGuide ? static_cast<wxWindow*>(mGuide) : this;
}

wxChoice* wxZtOrvPanel::FindChoice(int id) {
  return dynamic_cast<wxChoice*>(Scope()->FindWindow(id));
}

long wxZtOrvPanel::Send(long command, long data, const ZtString& text) {
  return CallApp(ZtMessage(command, GetRefID(), data, text, 0));
}

void wxZtOrvPanel::SendTyped(long field, const ZtString& text, bool typed) {
  const long refusals = mGuide ? mGuide->Refusals() : 0;
  if (mGuide) mGuide->SendingTypedTarget(true);
  Send(MCSettingsTyped, field, text);
  if (mGuide) mGuide->SendingTypedTarget(false);
  if (typed && mGuide && mGuide->Refusals() == refusals) mGuide->TypedTargetTaken();
}

void wxZtOrvPanel::ShowPage(unsigned index) {
  if (mGuide) mGuide->DoChangeSelection(index, 0, 0, 0);
}

bool wxZtOrvPanel::Show(bool show) {
  if (show && mGuide) {
    const int mask = mGuide->mCalibrationModeMask;
    for (const ModeToggle& toggle : kModeToggles) {
      ZtwxItem item(this, toggle.id);
      if (mask == ZtwxOrvGuideDlg::kAllCalibrationModes) {
        if (toggle.inAllModes) item.Show(true);
      } else {
        item.Show((mask & (1 << toggle.bit)) != 0);
      }
    }
    if (wxSizer* sizer = GetSizer()) sizer->Layout();
  }
  return wxPanel::Show(show);
}

long wxZtOrvPanel::WindowOnTop(bool on) {
  wxWindow* top = wxGetTopLevelParent(this);
  if (!top) return 0;
  long style = wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER;
  if (on) style |= wxSTAY_ON_TOP;
  top->SetWindowStyleFlag(style);
  Refresh(true);
  return top->GetWindowStyleFlag();
}

void wxZtOrvPanel::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtMDDeviceEntry:
      SetDeviceName2List(Scope(), message);
      break;
    case ZtMDSelectDevice:
      SelectDevice(message);
      break;
    case MCSettingsGamma:
      SetGammaValues(Scope(), message);
      break;
    case MCSettingsKelvin:
      SetWhitepointValues(Scope(), message);
      break;
    case MCSettingsBrightness:
    case MCSettingsLuminance:
      SetLuminanceValues(Scope(), message);
      break;
    case MCSettingsBlackLuminance:
      SetBlackLuminanceValues(message);
      break;
    default:
      break;
  }
}

// --- Devices -----------------------------------------------------------------------------------

void wxZtOrvPanel::SetDeviceName2List(wxWindow* window, const ZtMessage& message) {
  const ZtString name = ZtLanguage::Instance()->GetString(message.GetStr(), message.GetStr(), false);
  auto* devices = dynamic_cast<wxChoice*>(window->FindWindow(10106));
  if (devices && devices->FindString(ZtStringTowxString(name), false) != wxNOT_FOUND) return;
  ZtwxItem(window, 10106).SetIndexedText(static_cast<int>(message.GetData()), name, 0);
}

void wxZtOrvPanel::SelectDevice(const ZtMessage& message) {
  wxChoice* devices = FindChoice(10106);
  if (!devices) return;
  const long index = message.GetData();
  if (index < static_cast<long>(devices->GetCount())) {
    if (index >= -1) devices->SetSelection(static_cast<int>(index));
    return;
  }
  const int found = devices->FindString(ZtStringTowxString(message.GetStr()), true);
  if (found != wxNOT_FOUND) devices->SetSelection(found);
}

void wxZtOrvPanel::SelectDeviceByUser() {
  wxChoice* devices = FindChoice(10106);
  if (!devices) return;
  const wxBusyCursor busy;
  const int index = devices->GetSelection();
  Send(ZtMDSelectDevice, index, wxStringToZtString(devices->GetStringSelection()));
}

// --- Presets -----------------------------------------------------------------------------------

void wxZtOrvPanel::SelectPreset(int choiceId) {
  if (wxChoice* presets = FindChoice(choiceId)) Send(MCSettingsPreset, presets->GetSelection(), ZtString());
}

void wxZtOrvPanel::DeletePreset() {
  wxChoice* presets = FindChoice(10056);
  if (!presets) return;
  const int index = presets->GetSelection();
  if (index == wxNOT_FOUND) return;
  const ZtString name = wxStringToZtString(presets->GetString(static_cast<unsigned>(index)));
  const ZtString question =
      ZtLanguage::TextAddingKey("PresetDeleteStr", "Do you really want to delete this preset") +
      ZtString("? < ") + name + ZtString(" >");
  const int answer =
      ZtwxMessageDialog(nullptr, question, ZtLanguage::TextAddingKey("QuestionStr", "Question"),
                        wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, wxDefaultPosition);
  if (answer != wxID_YES) return;
  Send(MCSettingsPreset, -3, ZtString(ZtFormat("%d", index).c_str()));
  // The GUI's own pages disable their Delete buttons on this.
  CallUI(ZtMessage(MCSettingsPreset, GetRefID(), -3, "0", 0));
  UpdateWindowUI();
}

void wxZtOrvPanel::SavePreset() {
  wxChoice* presets = FindChoice(10056);
  if (!presets) return;
  const ZtString name = ZtwxItem(Scope(), 10087).GetText();
  const char* errorKey = nullptr;
  const char* errorText = nullptr;
  if (name.isEmpty()) {
    errorKey = "PresetNameEmptyStr";
    errorText = "The new preset name is empty!";
  } else if (presets->FindString(ZtStringTowxString(name), false) != wxNOT_FOUND) {
    errorKey = "PresetNameDoubleStr";
    errorText = "A preset with this name exists already and can not be overwritten!";
  }
  if (errorKey) {
    ZtwxMessageDialog(nullptr, ZtLanguage::TextAddingKey(errorKey, errorText),
                      ZtLanguage::TextAddingKey("ErrorStr", "Error"), wxOK | wxICON_ERROR, wxDefaultPosition);
    return;
  }
  Send(MCSettingsPreset, -2, name);
}

// --- Buttons -----------------------------------------------------------------------------------

void wxZtOrvPanel::EnableWhitePointField(int radioId) {
  for (int field : kWhiteFields) ZtwxItem(Scope(), field).Enable(field == radioId + 1);
}

void wxZtOrvPanel::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  wxWindow* scope = Scope();
  switch (id) {
    case 10042:
      Send(MCGoToPanel, MCTestPanel, ZtString());
      ShowPage(ZtwxOrvGuideDlg::kTestProfilePage);
      break;
    case 10043:
      Send(MCGoToPanel, MCTavecPanel, ZtString());
      ShowPage(ZtwxOrvGuideDlg::kTestTAVECPage);
      break;
    case 10044:
      Send(MCGoToPanel, MCCertificationPanel, ZtString());
      ShowPage(ZtwxOrvGuideDlg::kTestSWOPPage);
      break;
    case 10056:
    case 10214:
      SelectPreset(id);
      break;
    case 10057:
    case 10215:
      DeletePreset();
      break;
    case 10066:
    case 10067: {
      const unsigned page = id == 10066 ? ZtwxOrvGuideDlg::kEasyModePage : ZtwxOrvGuideDlg::kDDCEasyModePage;
      if (mGuide) mGuide->ChooseSettingsMode(page);
      CallApp(ZtMessage(MCSettingsPanel, 0, 0, ZtString(), 0));
      ShowPage(page);
      break;
    }
    case 10068:
      if (mGuide) mGuide->ChooseSettingsMode(ZtwxOrvGuideDlg::kAdvancedModePage);
      CallApp(ZtMessage(MCSettingsAdvanced, 0, 0, ZtString(), 0));
      ShowPage(ZtwxOrvGuideDlg::kAdvancedModePage);
      break;
    case 10069:
      if (mGuide) mGuide->ChooseSettingsMode(ZtwxOrvGuideDlg::kRemoteModePage);
      ShowPage(ZtwxOrvGuideDlg::kRemoteModePage);
      break;
    case 10070:
      EnableWhitePointField(id);
      SendWhitePoint(id);
      break;
    case 10072:
      EnableWhitePointField(id);
      SendTypedKelvinForm();
      break;
    case 10074:
    case 10076:
    case 10078:
      // Choosing the form a white is typed in changes no white: the field
      // shows the white in effect rounded to its form, and sending that
      // would move the white by the rounding (5000 K read back from its
      // L*a*b* is 5001 K). What the user types there is sent on leaving it.
      EnableWhitePointField(id);
      break;
    case 10071:
    case 10073:
    case 10075:
    case 10077:
    case 10079:
    case 10218:
      SendWhitePoint(id);
      break;
    case 10080:
    case 10081:
      ZtwxItem(scope, 10082).Enable(id == 10081);
      SendLuminance(id);
      break;
    case 10082:
    case 10222:
      SendLuminance(id);
      break;
    case 10083:
    case 10084:
      ZtwxItem(scope, 10085).Enable(id == 10084);
      SendBlackLuminance(id);
      break;
    case 10085:
      SendBlackLuminance(id);
      break;
    case 10086:
    case 10220:
      SendGamma(id);
      break;
    case 10088:
      SavePreset();
      break;
    case 10106:
      SelectDeviceByUser();
      break;
    case 10136:
    case 10137:
      ShowPage(id == 10136 ? ZtwxOrvGuideDlg::kGamutViewPage : ZtwxOrvGuideDlg::kGamutProjectionPage);
      ZtwxItem(scope, 10172).SetText("Gamut View", "61");
      break;
    case 10184:
      Send(MCGoToPanel, MCBrightnessPanel, ZtString());
      ShowPage(ZtwxOrvGuideDlg::kBrightnessPage);
      ZtwxItem(scope, 10172).SetText("Brightness", "26");
      break;
    case 10185:
      Send(MCGoToPanel, MCContrastPanel, ZtString());
      ShowPage(ZtwxOrvGuideDlg::kContrastPage);
      ZtwxItem(scope, 10172).SetText("Contrast", "25");
      break;
    default:
      event.Skip();
      break;
  }
}

// --- Targets from the library ------------------------------------------------------------------

void wxZtOrvPanel::SetGammaValues(wxWindow* guide, const ZtMessage& message) {
  // Every tone curve by the one name it has everywhere: the curves the list
  // offers and the gammas it holds are found in it, any other goes on top.
  // Without the Advanced Mode list the labels show that name.
  auto* curves = dynamic_cast<wxChoice*>(guide->FindWindow(10086));
  const ZtString name(ZtToneCurves::SettingName(message.GetData()).c_str());
  ZtwxOrvPutIntoList(curves, name);
  const ZtString text = curves ? wxStringToZtString(curves->GetStringSelection()) : name;
  if (text.isEmpty()) return;
  ZtwxOrvPutIntoList(dynamic_cast<wxChoice*>(guide->FindWindow(10220)), text);
  SetLabels(guide, kGammaLabels, text);
  ZtwxItem(guide, 10012).SetText(ZtString(" ") + text, 0);
}

void wxZtOrvPanel::SetWhitepointValues(wxWindow* guide, const ZtMessage& message) {
  const long data = message.GetData();
  // A white refused where it was typed leaves the user there: its form
  // chosen, its field open with the focus in it; every field shows the
  // white in effect.
  const int keptForm = mGuide && mGuide->TypedTargetRefused() ? ChosenDefinitionForm(guide) : 0;
  if (keptForm != 0 && (data < -3 || data > 0)) {
    const long kelvin = std::clamp(data, 2000L, 9500L);
    const ZtString k(ZtFormat("%ld", kelvin).c_str());
    ZtwxOrvPutIntoList(dynamic_cast<wxChoice*>(guide->FindWindow(10071)), k);
    ZtwxOrvPutIntoList(dynamic_cast<wxChoice*>(guide->FindWindow(10218)), k);
    ShowWhiteInFields(guide, kelvin, ZtString(), 10071);
    SetLabels(guide, kWhiteLabels, k + ZtString(" K"));
    return;
  }
  if (data < -3 || data > 0) {
    const long kelvin = std::clamp(data, 2000L, 9500L);
    const ZtString k(ZtFormat("%ld", kelvin).c_str());
    auto* predefined = dynamic_cast<wxChoice*>(guide->FindWindow(10071));
    auto* ddc = dynamic_cast<wxChoice*>(guide->FindWindow(10218));
    bool found = false;
    if (predefined) found = ZtwxOrvPutIntoList(predefined, k);
    if (ddc) found = ZtwxOrvPutIntoList(ddc, k);
    // A colour temperature the user gave as Custom (K) stays there, also
    // when the library sends it again after a refused one or after a
    // restart (its second data 1: typed).
    const bool custom = !found || Selected(guide, 10072) || message.GetData2() == MCTargets::kTypedKelvinForm;
    if (!custom) ZtwxItem(guide, 10070).SetValue(1);
    ZtwxItem(guide, 10071).Enable(!custom);
    if (custom) ZtwxItem(guide, 10072).SetValue(1);
    ZtwxItem(guide, 10073).Enable(custom);
    ShowTarget(guide, 10073, k);
    ZtwxItem(guide, 10074).Enable(true);
    ZtwxItem(guide, 10078).Enable(true);
    ZtwxItem(guide, 10075).Enable(false);
    ZtwxItem(guide, 10079).Enable(false);
    ShowWhiteInFields(guide, kelvin, ZtString(), 10071);
    SetLabels(guide, kWhiteLabels, k + ZtString(" K"));
    return;
  }
  const ZtString text = message.GetStr();
  if (data != 0) {
    // -1 chromaticity (10074, 10075), -2 XYZ (10076, 10077), -3 Lab (10078, 10079).
    const int radio = kWhiteRadios[-data + 1];
    ShowTarget(guide, radio + 1, text);
    if (keptForm == 0) ZtwxItem(guide, radio).SetValue(1);
    ShowWhiteInFields(guide, data, text, radio + 1);
  }
  SetLabels(guide, kWhiteLabels, text);
}

void wxZtOrvPanel::SetLuminanceValues(wxWindow* guide, const ZtMessage& message) {
  if (message.GetCmd() == MCSettingsBrightness) {
    ZtwxItem(guide, 10080).SetValue(1);
    SetLabels(guide, kLuminanceLabels, "maximum", "77");
    if (auto* list = dynamic_cast<wxChoice*>(guide->FindWindow(10222)); list && list->GetCount() > 0) {
      list->SetSelection(static_cast<int>(list->GetCount()) - 1);
    }
    return;
  }
  // The value as the library holds it (20.5 stays 20.5); the whole cd/m2
  // from a sender without one.
  const ZtString t =
      message.GetStr().isEmpty() ? ZtString(ZtFormat("%ld", message.GetData()).c_str()) : message.GetStr();
  ZtwxItem(guide, 10080).SetValue(0);
  ZtwxItem(guide, 10081).Enable(true);
  ZtwxItem(guide, 10082).Enable(true);
  ZtwxItem(guide, 10081).SetValue(1);
  ShowTarget(guide, 10082, t);
  SetLabels(guide, kLuminanceLabels, t);
  ZtwxOrvPutIntoList(dynamic_cast<wxChoice*>(guide->FindWindow(10222)), t);
}

void wxZtOrvPanel::SetBlackLuminanceValues(const ZtMessage& message) {
  wxWindow* guide = Scope();
  const ZtString text = message.GetStr();
  if (text.atol() < 0) {
    ZtwxItem(guide, 10085).Enable(false);
    ZtwxItem(guide, 10083).SetValue(1);
    ZtwxItem(guide, 10084).SetValue(0);
    SetLabels(guide, kBlackLabels, "Lowest Black", "345");
    return;
  }
  ZtwxItem(guide, 10083).SetValue(0);
  ZtwxItem(guide, 10084).SetValue(1);
  ZtwxItem(guide, 10084).Enable(true);
  ZtwxItem(guide, 10085).Enable(true);
  ShowTarget(guide, 10085, text);
  SetLabels(guide, kBlackLabels, text);
}

// --- Targets to the library --------------------------------------------------------------------

void wxZtOrvPanel::SendGamma(int id) {
  if (IsProcessing() || id == 0) return;
  wxChoice* curves = FindChoice(id);
  if (!curves) return;
  const int s = curves->GetSelection();
  const int n = static_cast<int>(curves->GetCount());
  long data = 0;
  // The curves the Advanced Mode list offers end it, in the table's order.
  std::vector<long> offered;
  for (const ZtToneCurves::Curve& curve : ZtToneCurves::All())
    if (curve.word) offered.push_back(curve.code);
  const int named = static_cast<int>(offered.size());
  if (id == 10086 && s >= 0 && s >= n - named) {
    data = offered[static_cast<size_t>(s - (n - named))];
  } else if (id == 10220 && s == wxNOT_FOUND) {
    data = -1;
  } else if (id == 10220 && s >= 0 && s >= n - 2) {
    data = s == n - 2 ? -2 : -4;
  } else {
    // A separator or a text without a number is no tone curve: nothing.
    double gamma = 0;
    if (!LeadingNumber(wxStringToZtString(curves->GetStringSelection()), &gamma)) return;
    data = ZtToneCurves::SettingOfGamma(gamma);
  }
  Send(MCSettingsGamma, data, ZtString());
}

void wxZtOrvPanel::SendWhitePoint(int id) {
  if (IsProcessing() || id == 0) return;
  wxWindow* scope = Scope();
  long kelvin = 0;
  // A separator or a text without a number in a list is no white point:
  // nothing.
  if (id == 10218) {
    if (LeadingInteger(ZtwxItem(scope, 10218).GetText(), &kelvin)) Send(MCSettingsKelvin, kelvin, ZtString());
  } else if (Selected(scope, 10070)) {
    if (!LeadingInteger(ZtwxItem(scope, 10071).GetText(), &kelvin)) return;
    Send(MCSettingsKelvin, kelvin, ZtString());
    ShowWhiteInFields(scope, kelvin, ZtString(), 10071);
  } else if (Selected(scope, 10072)) {
    // Typed: the library takes it as typed or refuses it, and answers with
    // the white in effect.
    SendTyped(MCTargets::kKelvin, ZtwxItem(scope, 10073).GetText());
  } else {
    for (const WhiteField& white : kWhiteDefinitionFields) {
      if (!Selected(scope, white.radio)) continue;
      SendTyped(white.typed, ZtwxItem(scope, white.field).GetText());
      return;
    }
  }
}

void wxZtOrvPanel::SendTypedKelvinForm() {
  if (IsProcessing()) return;
  // Custom (K) shows the colour temperature in effect: the library keeps
  // that white in the typed form (its choice of form is the user's, kept
  // with the settings); a white given otherwise stays as it is.
  long kelvin = 0;
  if (!LeadingInteger(ZtwxItem(Scope(), 10073).GetText(), &kelvin)) return;
  CallApp(ZtMessage(MCSettingsKelvin, GetRefID(), kelvin, ZtString(), MCTargets::kTypedKelvinForm));
}

void wxZtOrvPanel::SendLuminance(int id) {
  if (IsProcessing() || id == 0) return;
  wxWindow* scope = Scope();
  if (id == 10222) {
    wxChoice* list = FindChoice(10222);
    if (!list || list->GetSelection() == wxNOT_FOUND) return;
    const ZtString text = wxStringToZtString(list->GetStringSelection());
    if (text == "---") return;
    if (list->GetSelection() == static_cast<int>(list->GetCount()) - 1) {
      Send(MCSettingsBrightness, 100, ZtString());
      return;
    }
    // "120 cd/m2": the number in front.
    SendTyped(MCTargets::kLuminance, text.ReadWord(0));
  } else if (Selected(scope, 10080)) {
    Send(MCSettingsBrightness, 100, ZtString());
  } else if (Selected(scope, 10081)) {
    SendTyped(MCTargets::kLuminance, ZtwxItem(scope, 10082).GetText(), id == 10082);
  }
}

void wxZtOrvPanel::SendBlackLuminance(int id) {
  if (IsProcessing()) return;
  wxWindow* scope = Scope();
  if (Selected(scope, 10083)) {
    Send(MCSettingsBlackLuminance, 0, "-1");
  } else if (Selected(scope, 10084)) {
    SendTyped(MCTargets::kBlackLuminance, ZtwxItem(scope, 10085).GetText(), id == 10085);
  }
}
