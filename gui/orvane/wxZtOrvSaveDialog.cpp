#include "wxZtOrvSaveDialog.h"

#include <wx/utils.h>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxItem.h"
#include "wxOrvProfilePanels.h"

namespace {

constexpr int kTypeRadios[] = {10129, 10130, 10131};
constexpr int kAdaptationChoice = 10132;
constexpr int kNameField = 10133;
constexpr int kSaveButton = 10134;
constexpr long kBradford = 2;
constexpr long kNoAdaptationKelvin = 5000;
constexpr int kStatusLine = 10172;
constexpr const char* kSaving = "Saving profile ...";
// Why Save is off: only a calibration of this run makes a profile (one of
// an earlier run was saved or dropped when that run ended).
constexpr const char* kNoProfileKey = "NoProfileToSave";
constexpr const char* kNoProfile =
    "Nothing to save: a profile is made by calibrating the display, and no calibration has made one "
    "since the program started.";

// The guide's status line says a save is under way while it runs. A save
// that ends without announcing anything (the user kept the existing file,
// or the library refused and showed why) gives the line its earlier text
// back; a save the library announced keeps the announcement.
class SavingStatus {
 public:
  explicit SavingStatus(wxWindow* guide) : mLine(guide, kStatusLine), mBefore(mLine.GetText()) {
    mLine.SetText(kSaving, kSaving);
    mSaving = mLine.GetText();
  }
  ~SavingStatus() {
    if (mLine.GetText() == mSaving) mLine.SetText(mBefore, 0);
  }
  SavingStatus(const SavingStatus&) = delete;
  SavingStatus& operator=(const SavingStatus&) = delete;

 private:
  ZtwxItem mLine;
  ZtString mBefore;
  ZtString mSaving;
};

}  // namespace

// Buttons and radio buttons reach OnButton through the base's table.
wxBEGIN_EVENT_TABLE(wxZtOrvSaveDialog, wxZtOrvPanel) EVT_CHOICE(wxID_ANY, wxZtOrvSaveDialog::OnButton)
    wxEND_EVENT_TABLE()

        wxZtOrvSaveDialog::wxZtOrvSaveDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  wxOrvSaveDialog(this, false, true);
  ZtwxItem(this, kAdaptationChoice).SetValue(kBradford);
}

bool wxZtOrvSaveDialog::Show(bool show) {
  if (show) ZtwxItem(this, kSaveButton).Enable(GetGuide() && GetGuide()->CanSaveProfile());
  return wxZtOrvPanel::Show(show);
}

ZtString wxZtOrvSaveDialog::ShownProfileName(const ZtString& text) {
  ZtFileSpec spec(text);
  spec.CheckExtension();
  return spec.GetName();
}

void wxZtOrvSaveDialog::DoMessage(const ZtMessage& message) {
  const long data = message.GetData();
  switch (message.GetCmd()) {
    case MCSettingsKelvin:
      ZtwxItem(this, kAdaptationChoice).Enable(data != kNoAdaptationKelvin);
      return;
    case MCProfileName:
      if (GetGuide() && GetGuide()->CanSaveProfile()) {
        ZtwxItem(this, kNameField).SetText(ShownProfileName(message.GetStr()), 0);
      } else {
        ZtwxItem(this, kNameField).SetText("No profile created!", "No profile created!");
        ZtwxItem(Scope(), kStatusLine).SetText(kNoProfile, kNoProfileKey);
      }
      return;
    case MCSetProfileType:
      for (int type = 0; type < 3; ++type) ZtwxItem(this, kTypeRadios[type]).SetValue(data == type ? 1 : 0);
      return;
    case MCSetChromaticAdaptation:
      ZtwxItem(this, kAdaptationChoice).SetValue(static_cast<int>(data));
      return;
    default:
      wxZtOrvPanel::DoMessage(message);
  }
}

void wxZtOrvSaveDialog::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  for (int type = 0; type < 3; ++type) {
    if (id == kTypeRadios[type]) {
      Send(MCSetProfileType, type, ZtString());
      return;
    }
  }
  if (id == kAdaptationChoice) {
    Send(MCSetChromaticAdaptation, ZtwxItem(this, kAdaptationChoice).GetValue(), ZtString());
  } else if (id == kSaveButton) {
    Save();
  } else {
    wxZtOrvPanel::OnButton(event);
  }
}

void wxZtOrvSaveDialog::Save() {
  const SavingStatus status(Scope());
  if (GetGuide()) GetGuide()->UpdateUI();
  const wxBusyCursor busy;
  Send(MCProfileName, 0, ZtwxItem(this, kNameField).GetText());
  Send(MCSaveProfileCopyright, 0, kCopyright);
  Send(MCSaveProfileCreator, static_cast<long>(ZtFourCC(kCreator)), ZtString());
  Send(MCSaveProfile, 0, ZtString());
}
