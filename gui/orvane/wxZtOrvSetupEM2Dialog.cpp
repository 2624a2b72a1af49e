/*
 * Switches this page between two groups of controls, a stored preset and an individual setup, with
 * one of them enabled at a time. A user's action enters through OnButton, which switches the
 * groups if a group radio button was pressed, lets the base send the value and then asks the
 * library to apply it. In the other direction DoMessage takes the preset list's messages and drops
 * the rest. The constructor runs the layout function first, because the sizers and controls it
 * uses afterwards come from there.
 */
#include "wxZtOrvSetupEM2Dialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "OrvLayoutShared.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxItem.h"
#include "wxOrvSetupEM2Dialog.h"
#include "wxZtOrvSetupEMDialog.h"

namespace {

// The cast gives null for a null sizer as well as for one without a box, and such a group is left
// as it is.
void EnableBox(wxSizer* sizer, bool enable) {
  if (auto* group = dynamic_cast<wxStaticBoxSizer*>(sizer)) group->GetStaticBox()->Enable(enable);
}

// A caption in the current language. A missing key is not added here: the
// guide's texts add these keys with their own wording afterwards (key "11"
// is the navigation's "White-Point" too).
void SetCaption(wxWindow* panel, int id, const char* text, const char* key) {
  ZtwxItem(panel, id).SetText(ZtLanguage::Instance()->GetString(key, text, false), 0);
}

}  // namespace

// Choices, texts, check boxes and toggles; buttons and radio buttons come
// through the base's table.
wxBEGIN_EVENT_TABLE(wxZtOrvSetupEM2Dialog, wxZtOrvPanel) EVT_CHOICE(wxID_ANY, wxZtOrvSetupEM2Dialog::OnButton)
    EVT_TEXT(wxID_ANY, wxZtOrvSetupEM2Dialog::OnButton)
        EVT_CHECKBOX(wxID_ANY, wxZtOrvSetupEM2Dialog::OnButton)
            EVT_TOGGLEBUTTON(wxID_ANY, wxZtOrvSetupEM2Dialog::OnButton) wxEND_EVENT_TABLE()

                wxZtOrvSetupEM2Dialog::wxZtOrvSetupEM2Dialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  wxOrvSetupEM2Dialog(this, false, true);
  // Both sizers must be set before EnableRadioBox below, which would otherwise pass over the
  // boxes.
  mPresetSizer = orvSetupEM2PresetSizer;
  mCustomSizer = orvSettingsEM2CustomSizer;
  EnableRadioBox(kPresetRadio);
  ZtwxOrvSetModeToggleTexts(this);
  SetCaption(this, 10058, "Whitepoint Kelvin", "11");
  SetCaption(this, 10060, "Gamma", "10");
  // \xc2\xb2 is the UTF-8 superscript two; the escape ends at the bracket, which is no hex digit.
  SetCaption(this, 10062, "Luminance (cd/m\xc2\xb2)", "305");
  SetCaption(this, 10064, "Black Luminance (cd/m\xc2\xb2)", "279");
}

bool wxZtOrvSetupEM2Dialog::Show(bool show) {
  if (show) ZtwxOrvShowModeToggle(Scope(), this, 10067, "DDC Easy Mode Setup", "EM2Info");
  return wxZtOrvPanel::Show(show);
}

void wxZtOrvSetupEM2Dialog::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() != MCSettingsPreset) return;
  if (ZtwxOrvPresetListMessage(this, 10214, message.GetData(), message.GetStr())) {
    // Reached for data -3: "0", or a text that is no number, disables the button.
    ZtwxItem(Scope(), 10057).Enable(message.GetStr().atol() != 0);
  }
}

void wxZtOrvSetupEM2Dialog::EnableRadioBox(int id) {
  // OnButton passes in the id of every event, so ids other than the two radio buttons must leave
  // the groups alone.
  if (id != kPresetRadio && id != kCustomRadio) return;
  const bool preset = id == kPresetRadio;
  EnableBox(mPresetSizer, preset);
  ZtwxItem(this, 10214).Enable(preset);
  ZtwxItem(this, 10215).Enable(preset);
  EnableBox(mCustomSizer, !preset);
  for (int control = 10217; control <= 10222; ++control) ZtwxItem(this, control).Enable(!preset);
}

void wxZtOrvSetupEM2Dialog::OnButton(wxCommandEvent& event) {
  EnableRadioBox(event.GetId());
  wxZtOrvPanel::OnButton(event);
  // Sent after the base has sent the new value, so that the library applies the targets with it
  // included.
  Send(MCSettingsSend, 0, ZtString());
}
