/*
 * Two windows edit the same white-point corrections, and both run through the shared helpers at
 * the top, which take the window whose controls they work on. A slider move refreshes the label
 * beside it and sends the scaled value to the library; values the library reports travel the other
 * way, through DoMessage onto the sliders and labels. The page adds measuring, the measured
 * readings and the hand-over to calibration. It creates the floater on first use and copies two
 * slider positions into it at each show or hide.
 */
#include "wxZtOrvWPEditDialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtFormat.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxAnnouncer.h"
#include "framework/ZtwxColorPane.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxReading.h"
#include "wxOrvWPEditDialog.h"

namespace {

constexpr int kKelvinSlider = 10191;
constexpr int kKelvinLabel = 10193;
constexpr int kLuminanceSlider = 10196;
constexpr int kLuminanceLabel = 10198;
constexpr int kToneSlider = 10201;
constexpr int kToneLabel = 10203;
constexpr int kResetButton = 10204;
// Reported values are divided by this and sent values multiplied by it, so both directions have to
// change together. Corrections therefore leave here in multiples of ten.
constexpr int kStepValue = 10;
constexpr int kLuminanceNote = 10286;
// The width the note beside the measured luminance wraps to.
constexpr int kNoteWidth = 250;
// "Last Measurement": XYZ, colour temperature, luminance.
constexpr int kMeasuredFields[] = {10206, 10210, 10208};
// The readings with their captions, in the order the group shows them.
constexpr struct {
  // Control whose text becomes the spoken caption of the reading.
  int caption;
  // Control that holds the measured text. The order here differs from kMeasuredFields, which
  // follows the slot numbers of the library's message.
  int reading;
} kReadings[] = {{10205, 10206}, {10207, 10208}, {10209, 10210}};

ZtString Decimal(long value) {
  return ZtString(ZtFormat("%ld", value).c_str());
}

// The text comes from the slider's current position, so the slider must be set before this is
// called. Only a positive value needs an explicit plus: 12 with divisor 1 gives "+12%", while -12
// brings its own minus and 0 stays bare. The division is integral and drops a remainder; divisor
// must not be zero.
void ShowPercentage(wxWindow* scope, int sliderId, int labelId, int divisor) {
  const int value = ZtwxItem(scope, sliderId).GetValue();
  const int shown = value / divisor;
  ZtwxItem(scope, labelId).SetText(ZtString(ZtFormat(value >= 1 ? "+%d%%" : "%d%%", shown).c_str()), 0);
}

// The keyed texts that page and floater share.
void SetKeyedTexts(wxWindow* scope) {
  ZtwxItem(scope, 10189).SetText("Kelvin", "dKelvinLabel");
  ZtwxItem(scope, 10194).SetText("Luminance", "dLuminanceLabel");
  ZtwxItem(scope, 10199).SetText("Color Tone", "dGreenEditLabel");
  ZtwxItem(scope, kResetButton).SetText("Reset", "orvWPEditResetButton");
}

// A value the library reports, on the sliders and labels of scope; false
// for a message that is none.
bool ShowReportedValue(wxWindow* scope, const ZtMessage& message) {
  const long value = message.GetData();
  switch (message.GetCmd()) {
    case MCFinetuneGreenEdit:
      ZtwxItem(scope, kToneSlider).SetValue(static_cast<int>(value / kStepValue));
      ShowPercentage(scope, kToneSlider, kToneLabel, 1);
      return true;
    case MCFinetuneBrightnessEdit:
      ZtwxItem(scope, kLuminanceSlider).SetValue(static_cast<int>(value / kStepValue));
      ShowPercentage(scope, kLuminanceSlider, kLuminanceLabel, 1);
      return true;
    // The label takes the reported value itself, not the slider's rounded one: 6504 puts the
    // slider on 650 and still reads 6504. Moving the slider one step on then shows and sends 6510.
    case MCFinetuneKelvinEdit:
      ZtwxItem(scope, kKelvinSlider).SetValue(static_cast<int>(value / kStepValue));
      ZtwxItem(scope, kKelvinLabel).SetText(Decimal(value), 0);
      return true;
    case ZtEnableControl:
      // Only the Reset button's state is common to both windows. Any other control is reported as
      // not handled, so the caller can deal with it.
      if (value != MCFinetuneRevert) return false;
      ZtwxItem(scope, kResetButton).Enable(message.GetStr().atol() != 0);
      return true;
    default:
      return false;
  }
}

// A slider or the Reset button of scope, sent by sender; false for another
// control.
bool SendCorrection(wxWindow* scope, ZtCommObject& sender, int id) {
  const auto send = [&](long command, long data) {
    sender.CallApp(ZtMessage(command, sender.GetRefID(), data, ZtString(), 0));
  };
  switch (id) {
    case kKelvinSlider: {
      const long kelvin = ZtwxItem(scope, kKelvinSlider).GetValue() * kStepValue;
      ZtwxItem(scope, kKelvinLabel).SetText(Decimal(kelvin), 0);
      send(MCFinetuneKelvinEdit, kelvin);
      return true;
    }
    case kLuminanceSlider:
      ShowPercentage(scope, kLuminanceSlider, kLuminanceLabel, 1);
      send(MCFinetuneBrightnessEdit, ZtwxItem(scope, kLuminanceSlider).GetValue() * kStepValue);
      return true;
    case kToneSlider:
      ShowPercentage(scope, kToneSlider, kToneLabel, 1);
      send(MCFinetuneGreenEdit, ZtwxItem(scope, kToneSlider).GetValue() * kStepValue);
      return true;
    case kResetButton:
      // The sliders are not moved here; they change when the library reports the corrected values.
      send(MCFinetuneRevert, 0);
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- The page ------------------------------------------------------------------------------------

wxZtOrvWPEditDialog::wxZtOrvWPEditDialog(wxWindow* parent, long commId) : wxZtOrvPanel(parent, commId) {
  new ZtwxMeasurePane(this, 10187, wxDefaultSize, wxColour(128, 128, 128), 5, 1);
  wxOrvWPEditDialog(this, false, true);
  SetKeyedTexts(this);
  // The card reaches another white by lowering channels: a white moved by
  // the Kelvin and Color Tone sliders is darker, which the measured
  // luminance beside the note shows.
  ZtwxItem(this, kLuminanceNote)
      .SetText(
          "The video card reaches another white by lowering channels: the luminance falls as the Kelvin "
          "and Color Tone sliders move the white.",
          "dWPEditLuminanceNote");
  // Wrap breaks the label's present text into lines, so it has to follow SetText.
  if (auto* note = dynamic_cast<wxStaticText*>(FindWindow(kLuminanceNote))) note->Wrap(kNoteWidth);
  // The captions are read from the label controls, which must exist by now. A control that is
  // missing or of another class is passed over.
  for (const auto& row : kReadings) {
    if (auto* reading = dynamic_cast<ZtwxReading*>(FindWindow(row.reading)))
      reading->SetCaption(ZtStringTowxString(ZtwxItem(this, row.caption).GetText()));
  }
  // Command events travel up from the child controls, so one handler on the page receives them all
  // and sorts them by id.
  for (const wxEventTypeTag<wxCommandEvent>& type :
       {wxEVT_BUTTON, wxEVT_SLIDER, wxEVT_CHECKBOX, wxEVT_RADIOBUTTON})
    Bind(type, &wxZtOrvWPEditDialog::OnDialog, this);
}

void wxZtOrvWPEditDialog::UpdatePercentage(int sliderId, int labelId, int divisor) {
  ShowPercentage(Scope(), sliderId, labelId, divisor);
}

void wxZtOrvWPEditDialog::DoMessage(const ZtMessage& message) {
  wxWindow* scope = Scope();
  switch (message.GetCmd()) {
    case ZtEnableControl:
      // The Apply button exists on the page alone, so it is handled before the helper shared with
      // the floater.
      if (message.GetData() == MCFinetuneApply) {
        const bool measured = message.GetStr().atol() != 0;
        ZtwxItem(scope, 10211).Enable(measured);
        // The library takes back Calibrate when it reverts the corrections
        // (Reset, or the page shown again): the white last measured is no
        // longer the display's, and is not shown as if it were.
        if (!measured) {
          for (int field : kMeasuredFields) ZtwxItem(scope, field).SetText(ZtString(), 0);
        }
      } else if (!ShowReportedValue(scope, message)) {
        wxZtOrvPanel::DoMessage(message);
      }
      break;
    case MCFinetuneMeasureData: {
      const long slot = message.GetData();
      // Slot 1 goes to field 10210 and slot 2 to 10208. A slot outside 0 to 2 is ignored, which
      // keeps the index inside the array.
      if (slot >= 0 && slot < 3) ZtwxItem(scope, kMeasuredFields[slot]).SetText(message.GetStr(), 0);
      // The luminance comes last of a measurement: the readings are told.
      if (slot == 2) TellMeasurement();
      break;
    }
    default:
      if (!ShowReportedValue(scope, message)) wxZtOrvPanel::DoMessage(message);
      break;
  }
}

void wxZtOrvWPEditDialog::TellMeasurement() {
  for (const auto& row : kReadings) {
    if (auto* reading = dynamic_cast<ZtwxReading*>(Scope()->FindWindow(row.reading)))
      ZtwxAnnouncer::Say(this, reading->Said());
  }
}

void wxZtOrvWPEditDialog::OnDialog(wxCommandEvent& event) {
  const int id = event.GetId();
  // Sliders and Reset are finished here; the switch sees only the page's own controls.
  if (SendCorrection(Scope(), *this, id)) return;
  switch (id) {
    case 10188:
      ShowFloater(event.IsChecked());
      break;
    case 10211:
      // The corrections are applied first, then the guide changes to the calibration page, and the
      // settings are requested last. Without a guide window the page change is left out, but both
      // messages still go.
      Send(MCFinetuneApply, 0, ZtString());
      if (ZtwxOrvGuideDlg* guide = GetGuide()) {
        guide->DoChangeSelection(ZtwxOrvGuideDlg::kCalibrationPage, 0, 0, 0);
        guide->Switch2Panel(MCCalibrationPanel);
      }
      Send(MCSettingsSend, 0, ZtString());
      break;
    case 10212:
      Send(MCFinetuneMeasure, 0, ZtString());
      break;
    default:
      // Skip lets an event that is not the page's own go on to other handlers.
      event.Skip();
      break;
  }
}

void wxZtOrvWPEditDialog::ShowFloater(bool show) {
  // The weak reference turns null when the floater is destroyed, so the next call makes a new one
  // instead of using a dead pointer.
  if (!mFloater) {
    auto* box = dynamic_cast<wxCheckBox*>(FindWindow(10188));
    mFloater = new wxZtOrvWPEditFloaterDialog(this, GetRefID(), box);
  }
  wxWindow* scope = Scope();
  // Positions are copied slider to slider, so no scaling by ten applies. Each label is refreshed
  // after its slider because its text is read from there.
  ZtwxItem(mFloater, kToneSlider).SetValue(ZtwxItem(scope, kToneSlider).GetValue());
  mFloater->UpdatePercentage(kToneSlider, kToneLabel, 1);
  ZtwxItem(mFloater, kLuminanceSlider).SetValue(ZtwxItem(scope, kLuminanceSlider).GetValue());
  mFloater->UpdatePercentage(kLuminanceSlider, kLuminanceLabel, 1);
  if (dWPEditFloaterPanel) {
    // Only the width is replaced; position and height stay as they were.
    const wxRect rect = mFloater->GetRect();
    mFloater->SetSize(rect.x, rect.y, dWPEditFloaterPanel->GetSize().GetWidth(), rect.height);
  }
  mFloater->Show(show);
  Layout();
}

// --- The floater ---------------------------------------------------------------------------------

wxZtOrvWPEditFloaterDialog* wxZtOrvWPEditFloaterDialog::mStaticPtr = nullptr;

wxZtOrvWPEditFloaterDialog::wxZtOrvWPEditFloaterDialog(wxWindow* parent, long commId, wxCheckBox* showBox)
    : wxZtOrvFloaterDialog(parent, commId, "White Point Floating Window", showBox, kFullscreenIds, &Callback),
      mPanel(parent) {
  wxOrvWPEditFloatingDialog(this, false, true);
  SetKeyedTexts(this);
  // The full-screen callback is a static function without arguments and finds its floater through
  // this pointer. A floater made later takes it over.
  mStaticPtr = this;
  SetFullscreen(false, 0);
  // SetSizeHints fits the window to the sizer's minimum size, so it comes after the texts that
  // influence that size.
  if (wxSizer* sizer = GetSizer()) sizer->SetSizeHints(this);
  for (const wxEventTypeTag<wxCommandEvent>& type :
       {wxEVT_BUTTON, wxEVT_SLIDER, wxEVT_CHECKBOX, wxEVT_RADIOBUTTON})
    Bind(type, &wxZtOrvWPEditFloaterDialog::OnDialog, this);
}

wxZtOrvWPEditFloaterDialog::~wxZtOrvWPEditFloaterDialog() {
  // The callback must not reach a floater that is gone.
  if (mStaticPtr == this) mStaticPtr = nullptr;
}

void wxZtOrvWPEditFloaterDialog::UpdatePercentage(int sliderId, int labelId, int divisor) {
  ShowPercentage(this, sliderId, labelId, divisor);
}

void wxZtOrvWPEditFloaterDialog::DoMessage(const ZtMessage& message) {
  // Everything else (closing and retitling among it) is the page's.
  ShowReportedValue(this, message);
}

void wxZtOrvWPEditFloaterDialog::OnDialog(wxCommandEvent& event) {
  const int id = event.GetId();
  // The corrections are tried first, and FullscreenEvent is asked only about ids they did not
  // take. What neither handles is skipped.
  if (SendCorrection(this, *this, id) || FullscreenEvent(id, event.IsChecked())) return;
  event.Skip();
}

void wxZtOrvWPEditFloaterDialog::Callback() {
  EndFullscreen(mStaticPtr, kFullscreenIds.check);
}
