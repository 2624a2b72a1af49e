#include "wxZtOrvSaveDialog.h"

#include <wx/textctrl.h>
#include <wx/utils.h>

#include "MCLib/MCCalibrationRecord.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxAnnouncer.h"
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
// Why Save is off: what is in force on the display is a profile's (the
// display's at the start, one saved or activated since); only a new
// calibration or a finetuning makes something to save. True whether or not
// a calibration ran before.
constexpr const char* kNoProfileKey = "NoProfileToSave";
constexpr const char* kNoProfile =
    "Nothing to save: the display has not changed since its profile was saved or activated. A new profile is "
    "made by calibrating the display.";

constexpr const char* kNotSavedKey = "ProfileNotSaved";
constexpr const char* kNotSaved = "The profile was not saved.";

// The guide's status line says a save is under way while it runs. A save
// that ends without the library naming the file it wrote (the user kept the
// existing file, or the library refused and showed why) says that the
// profile was not saved, whatever the line said before (an earlier save's
// success among it); a saved one keeps the library's announcement.
class SavingStatus {
 public:
  SavingStatus(wxWindow* guide, const bool& written) : mLine(guide, kStatusLine), mWritten(written) {
    mLine.SetText(kSaving, kSaving);
  }
  ~SavingStatus() {
    if (mWritten) return;
    mLine.SetText(kNotSaved, kNotSavedKey);
    ZtwxAnnouncer::Say(mLine.GetWindow(), ZtStringTowxString(mLine.GetText()));
  }
  SavingStatus(const SavingStatus&) = delete;
  SavingStatus& operator=(const SavingStatus&) = delete;

 private:
  ZtwxItem mLine;
  const bool& mWritten;
};

}  // namespace

// Buttons and radio buttons reach OnButton through the base's table.
wxBEGIN_EVENT_TABLE(wxZtOrvSaveDialog, wxZtOrvPanel) EVT_CHOICE(wxID_ANY, wxZtOrvSaveDialog::OnButton)
    EVT_TEXT_ENTER(kNameField, wxZtOrvSaveDialog::OnButton) wxEND_EVENT_TABLE()

        wxZtOrvSaveDialog::wxZtOrvSaveDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  wxOrvSaveDialog(this, false, true);
  ZtwxItem(this, kAdaptationChoice).SetValue(kBradford);
}

bool wxZtOrvSaveDialog::Show(bool show) {
  if (show) {
    const bool created = GetGuide() && GetGuide()->CanSaveProfile();
    ZtwxItem(this, kSaveButton).Enable(created);
    ZtwxItem(this, kNameField).Enable(created);
  }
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
        ZtwxItem(this, kNameField).Enable(true);
        ZtwxItem(this, kNameField).SetText(ShownProfileName(message.GetStr()), 0);
      } else if (mSaving && mWritten) {
        // The file a save wrote, though nothing is left to save (a
        // finetuning saved into its profile): the field, off, names it, and
        // the status line keeps what the save said.
        ZtwxItem(this, kNameField).SetText(ShownProfileName(message.GetStr()), 0);
      } else {
        // No name to edit: the field stays empty and off, and the status
        // line says why (a note inside the field read as a name to keep).
        ZtwxItem(this, kNameField).SetText(ZtString(), 0);
        ZtwxItem(this, kNameField).Enable(false);
        ZtwxItem(Scope(), kStatusLine).SetText(kNoProfile, kNoProfileKey);
      }
      return;
    case MCSetProfileType:
      for (int type = 0; type < 3; ++type) ZtwxItem(this, kTypeRadios[type]).SetValue(data == type ? 1 : 0);
      return;
    case MCSetChromaticAdaptation:
      ZtwxItem(this, kAdaptationChoice).SetValue(static_cast<int>(data));
      return;
    case MCSavedFullProfileName:
      mWritten = true;
      return;
    case MCUnsavedWork:
      // A save that left nothing to save (a finetuning saved into its
      // profile) turns Save off at once; the name field then names the file
      // saved (the library sends it next), otherwise it holds no name to
      // save under. The status line keeps what the save said.
      if (!(data & MCCalibrationRecord::kProfileToSave)) {
        ZtwxItem(this, kSaveButton).Enable(false);
        if (!mSaving) ZtwxItem(this, kNameField).SetText(ZtString(), 0);
        ZtwxItem(this, kNameField).Enable(false);
      }
      wxZtOrvPanel::DoMessage(message);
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
  } else if (id == kSaveButton || id == kNameField) {
    // Return in the name field saves only what the button would.
    wxWindow* save = FindWindow(kSaveButton);
    if (save && save->IsEnabled()) Save();
  } else {
    wxZtOrvPanel::OnButton(event);
  }
}

void wxZtOrvSaveDialog::Save() {
  mWritten = false;
  mSaving = true;
  const struct SaveEnds {
    bool& saving;
    ~SaveEnds() { saving = false; }
  } ends{mSaving};
  const SavingStatus status(Scope(), mWritten);
  if (GetGuide()) GetGuide()->UpdateUI();
  const wxBusyCursor busy;
  Send(MCProfileName, 0, ZtwxItem(this, kNameField).GetText());
  Send(MCSaveProfileCopyright, 0, kCopyright);
  Send(MCSaveProfileCreator, static_cast<long>(ZtFourCC(kCreator)), ZtString());
  Send(MCSaveProfile, 0, ZtString());
}
