/*
 * Runs two pages from one class, with a constant record for each that names the layout, the
 * control ids and the message codes it works with. The constructor lays the page out and writes
 * its texts, Show puts the pair of toggles into the page's state, OnButton turns the start button
 * into the record's message, and DoMessage compares incoming commands with the record's codes and
 * passes the rest to the base. The page keeps a reference to its record, so a record must outlive
 * its page, as these file constants do.
 */
#include "wxZtOrvBrightnessDialog.h"

#include <wx/tglbtn.h>

#include "OrvLayoutShared.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxItem.h"
#include "wxOrvBrightnessDialog.h"

namespace {

const ZtwxOrvAdjustment kBrightness = {wxOrvBrightnessDialog,
                                       &orvBrightnessQualitySizer,
                                       "Brightness",
                                       "20",
                                       10182,
                                       10184,
                                       10185,
                                       MCBrightnessStartStop,
                                       MCBrightnessQuality,
                                       MCBrightnessStartStopName,
                                       MCBrightnessColor};

// The toggle ids stand the other way round than in the brightness record: here 10185 is the page's
// own toggle and 10184 the other.
const ZtwxOrvAdjustment kContrast = {wxOrvContrastDialog,
                                     &orvContrastQualitySizer,
                                     "Contrast",
                                     "19",
                                     10186,
                                     10185,
                                     10184,
                                     MCContrastStartStop,
                                     MCContrastQuality,
                                     MCContrastStartStopName,
                                     MCContrastColor};

}  // namespace

// Buttons reach OnButton through the base's table.
wxBEGIN_EVENT_TABLE(wxZtOrvAdjustDialog, wxZtOrvPanel)
    EVT_TOGGLEBUTTON(wxID_ANY, wxZtOrvAdjustDialog::OnButton) wxEND_EVENT_TABLE()

        wxZtOrvAdjustDialog::wxZtOrvAdjustDialog(wxWindow* parent, long refId,
                                                 const ZtwxOrvAdjustment& adjustment)
    : wxZtOrvPanel(parent, refId), mAdjustment(adjustment) {
  ZtwxOrvAddMeasurePane(this, kPane);
  mAdjustment.layout(this, false, true);
  // Attach and the texts below need the controls, so they follow the layout. The group box is
  // reached through the address of the layout's variable, which is read only now that the layout
  // has run.
  mQuality.Attach(this, mAdjustment.indicator, ZtwxOrvQuality::kGreyMarker);
  ZtwxItem(*mAdjustment.groupSizer).SetText(mAdjustment.title, mAdjustment.titleKey);
  ZtwxItem(this, kBrightnessToggle).SetText("Brightness", "20");
  ZtwxItem(this, kContrastToggle).SetText("Contrast", "19");
  ZtwxItem(this, kStartButton).SetText("Start", "6");
  // A book page starts hidden: hiding it before it was ever shown is no
  // change of page and tells the library nothing.
  wxPanel::Show(false);
}

bool wxZtOrvAdjustDialog::Show(bool show) {
  const bool wasShown = IsShown();
  if (show) {
    ZtwxItem own(this, mAdjustment.ownToggle);
    own.Enable(false);
    own.SetValue(1);
    ZtwxItem(this, mAdjustment.otherToggle).SetValue(0);
  }
  // Hiding a page that is already hidden sends nothing; otherwise the message goes out before the
  // base changes the visibility.
  if (show || wasShown) Send(MCSettingsSend, 0, ZtString());
  return wxZtOrvPanel::Show(show);
}

void wxZtOrvAdjustDialog::OnButton(wxCommandEvent& event) {
  if (event.GetId() == kStartButton) {
    Send(mAdjustment.startStop, 0, ZtString());
    return;
  }
  wxZtOrvPanel::OnButton(event);
}

void wxZtOrvAdjustDialog::DoMessage(const ZtMessage& message) {
  const long command = message.GetCmd();
  if (command == mAdjustment.quality) {
    ZtwxUpdateUI();
    mQuality.ShowChanged(static_cast<int>(message.GetData()));
  } else if (command == mAdjustment.label) {
    ZtwxOrvStartStopLabel(this, kStartButton, message);
  } else if (command == mAdjustment.colour) {
    ZtwxOrvShowPatch(this, kPane, message.GetStr());
  } else {
    wxZtOrvPanel::DoMessage(message);
  }
}

wxZtOrvBrightnessDialog::wxZtOrvBrightnessDialog(wxWindow* parent, long refId)
    : wxZtOrvAdjustDialog(parent, refId, kBrightness) {}

wxZtOrvContrastDialog::wxZtOrvContrastDialog(wxWindow* parent, long refId)
    : wxZtOrvAdjustDialog(parent, refId, kContrast) {}
