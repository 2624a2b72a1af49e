#include "wxZtOrvLightboxDlg.h"

#include <cmath>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>

#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxItem.h"
#include "wxOrvLightboxDialog.h"

namespace {

constexpr int kLevelSlider = 10271;

// The level as the library takes it: the slider's per cent as a fraction.
ZtString LevelText(int percent) {
  ZtString text;
  return text.ftoa(percent / 100.0);
}

// The library's level (0 to 1) on a slider of per cent, cut to whole per
// cent (0.999 is 99); a text that is no number reads as 0. A level of a
// whole per cent comes back as a decimal fraction that is a few units in
// the last place below it in binary (0.29 * 100 is 28.999…): the slack
// keeps it on its own per cent, where the user put it.
void ShowLevel(wxWindow* scope, const ZtString& level) {
  constexpr double kSlack = 1e-9;
  ZtwxItem(scope, kLevelSlider).SetValue(static_cast<int>(std::floor(level.atof() * 100.0 + kSlack)));
}

}  // namespace

// --- The page ------------------------------------------------------------------------------------

wxZtOrvLightboxDlg::wxZtOrvLightboxDlg(wxWindow* parent, long commId) : wxZtOrvPanel(parent, commId) {
  wxOrvLightboxDialog(this, true, true);
  for (const wxEventTypeTag<wxCommandEvent>& type :
       {wxEVT_TEXT, wxEVT_SLIDER, wxEVT_BUTTON, wxEVT_RADIOBUTTON, wxEVT_CHECKBOX})
    Bind(type, &wxZtOrvLightboxDlg::OnDialogEvent, this);
}

bool wxZtOrvLightboxDlg::Ambient() {
  return ZtwxItem(Scope(), 10268).GetValue() > 0;
}

bool wxZtOrvLightboxDlg::Show(bool show) {
  const bool changed = wxZtOrvPanel::Show(show);
  if (show) ShowLevelLabel();
  return changed;
}

void wxZtOrvLightboxDlg::ShowLevelLabel() {
  // The emitted light of the box is a luminance (cd/m2), the light falling
  // on the surround an illuminance (lux).
  bool illuminance = Ambient();
  if (mLastLevel.find("Lux", 0, true) >= 0) illuminance = true;
  if (mLastLevel.find("Cd", 0, true) >= 0) illuminance = false;
  if (illuminance) {
    ZtwxItem(Scope(), 10263).SetText("Illuminance:", "dLightboxIlluminanceLabel");
  } else {
    ZtwxItem(Scope(), 10263).SetText("Luminance:", "dLightboxLuminanceLabel");
  }
}

void wxZtOrvLightboxDlg::DoMessage(const ZtMessage& message) {
  wxWindow* scope = Scope();
  switch (message.GetCmd()) {
    case MCLightBoxKelvin:
      ZtwxItem(scope, 10266).SetText(message.GetStr(), 0);
      break;
    case MCLightBoxLuminance:
      mLastLevel = message.GetStr();
      ZtwxItem(scope, 10264).SetText(mLastLevel, 0);
      ShowLevelLabel();
      break;
    case MCLightBoxXYZ:
      mLastXYZ = message.GetStr();
      ZtwxItem(scope, 10261).SetText(mLastXYZ, 0);
      ZtwxItem(scope, 10262).Enable(mLastXYZ.length() > 9);
      break;
    case MCLightBoxSetBrightness:
      ShowLevel(scope, message.GetStr());
      break;
    default:
      wxZtOrvPanel::DoMessage(message);
      break;
  }
}

void wxZtOrvLightboxDlg::OnDialogEvent(wxCommandEvent& event) {
  if (IsProcessing()) {
    event.Skip();
    return;
  }
  switch (event.GetId()) {
    case 10262:
      Apply();
      break;
    case 10267:
    case 10268:
      // Read when measuring or applying; until a level is measured the
      // label follows the choice.
      ShowLevelLabel();
      break;
    case 10269:
      Send(MCLightBoxTargetLuminance, 100, Ambient() ? "Cd" : "Cd/m2");
      Send(MCLightBoxMeasure, 0, ZtString());
      break;
    case 10270:
      ShowFloater(event.IsChecked());
      break;
    case kLevelSlider:
      Send(MCLightBoxSetBrightness, 0, LevelText(ZtwxItem(Scope(), kLevelSlider).GetValue()));
      break;
    case 10272:
      Send(MCLightBoxSave, 1, ZtString());
      break;
    case 10273:
      Send(MCLightBoxLoad, 1, ZtString());
      break;
    default:
      event.Skip();
      break;
  }
}

void wxZtOrvLightboxDlg::Apply() {
  Send(MCSettingsKelvin, -2, mLastXYZ);
  // The library's luminance target is in cd/m2; lux of the surround is
  // three times that.
  const long level = mLastLevel.atol();
  Send(MCSettingsLuminance, Ambient() ? level / 3 : level, ZtString());
  if (ZtwxOrvGuideDlg* guide = GetGuide()) {
    guide->DoChangeSelection(ZtwxOrvGuideDlg::kCalibrationPage, 0, 0, 0);
    guide->Switch2Panel(MCCalibrationPanel);
  }
  Send(MCSettingsSend, 0, ZtString());
}

void wxZtOrvLightboxDlg::ShowFloater(bool show) {
  if (!mFloater) {
    auto* box = dynamic_cast<wxCheckBox*>(FindWindow(10270));
    mFloater = new wxZtOrvLightboxFloaterDialog(this, GetRefID(), box);
  }
  ZtwxItem(mFloater, kLevelSlider).SetValue(ZtwxItem(Scope(), kLevelSlider).GetValue());
  mFloater->Show(show);
  Layout();
}

// --- The floater ---------------------------------------------------------------------------------

wxZtOrvLightboxFloaterDialog* wxZtOrvLightboxFloaterDialog::mStaticPtr = nullptr;

wxZtOrvLightboxFloaterDialog::wxZtOrvLightboxFloaterDialog(wxWindow* parent, long commId, wxCheckBox* showBox)
    : wxZtOrvFloaterDialog(parent, commId,
                           ZtStringTowxString(ZtLanguage::Instance()->GetString(
                               "Lightbox Floating Window", "Lightbox Floating Window", true)),
                           showBox, kFullscreenIds, &Callback) {
  wxOrvLightboxFloatingDialog(this, false, true);
  mStaticPtr = this;
  SetFullscreen(false, 0);
  if (wxSizer* sizer = GetSizer()) sizer->SetSizeHints(this);
  for (const wxEventTypeTag<wxCommandEvent>& type : {wxEVT_RADIOBUTTON, wxEVT_CHECKBOX, wxEVT_SLIDER})
    Bind(type, &wxZtOrvLightboxFloaterDialog::OnDialog, this);
}

wxZtOrvLightboxFloaterDialog::~wxZtOrvLightboxFloaterDialog() {
  // The callback must not reach a floater that is gone.
  if (mStaticPtr == this) mStaticPtr = nullptr;
}

void wxZtOrvLightboxFloaterDialog::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() == MCLightBoxSetBrightness) {
    ShowLevel(this, message.GetStr());
    return;
  }
  wxZtOrvFloaterDialog::DoMessage(message);
}

void wxZtOrvLightboxFloaterDialog::OnDialog(wxCommandEvent& event) {
  const int id = event.GetId();
  if (FullscreenEvent(id, event.IsChecked())) return;
  if (id != kLevelSlider) {
    event.Skip();
    return;
  }
  const int percent = ZtwxItem(this, kLevelSlider).GetValue();
  CallApp(ZtMessage(MCLightBoxSetBrightness, GetRefID(), percent, LevelText(percent), 0));
}

void wxZtOrvLightboxFloaterDialog::Callback() {
  EndFullscreen(mStaticPtr, kFullscreenIds.check);
}
