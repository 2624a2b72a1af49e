#include "wxZtOrvTestProfileDialog.h"

#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/tglbtn.h>

#include <algorithm>

#include "ZtAppClasses/ZtDatedFileName.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxColorPane.h"
#include "framework/ZtwxDialogs.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxPlacement.h"
#include "wxOrvProfilePanels.h"

namespace {

constexpr int kPane = 10035;
constexpr int kCalibrationText = 10036;
constexpr int kProfileText = 10037;
constexpr int kSaveButton = 10038;
constexpr int kGauge = 10039;
constexpr int kStartButton = 10040;
constexpr int kTestToggles[] = {10042, 10043, 10044};
constexpr long kRunStarted = 5;
// What the line says while a report is written: the library's word of the
// save that follows is then a new text, told even where an earlier save of
// the same file said the same.
constexpr const char* kSavingReport = "Saving report ...";

}  // namespace

void ZtwxOrvShowTestToggle(wxWindow* guide, wxWindow* panel, int toggleId, const char* info,
                           const char* key) {
  ZtwxItem(guide, 10172).SetText(info, key);
  for (int id : kTestToggles) {
    ZtwxItem toggle(panel, id);
    toggle.SetValue(id == toggleId ? 1 : 0);
    if (id == toggleId) toggle.Enable(false);
  }
}

void ZtwxOrvSetMeasuring(wxZtOrvPanel* panel, bool measuring) {
  if (ZtwxOrvGuideDlg* guide = panel->GetGuide()) {
    guide->SetMeasuring(measuring);
  }
  panel->WindowOnTop(measuring);
}

// Toggle buttons reach OnButton here; buttons and radio buttons through the
// base's table.
wxBEGIN_EVENT_TABLE(wxZtOrvTestProfileDialog, wxZtOrvPanel)
    EVT_TOGGLEBUTTON(wxID_ANY, wxZtOrvTestProfileDialog::OnButton) wxEND_EVENT_TABLE()

        wxZtOrvTestProfileDialog::wxZtOrvTestProfileDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  new ZtwxMeasurePane(this, kPane, wxDefaultSize, wxColour(128, 128, 128), 5, 1);
  wxOrvTestProfileDialog(this, false, true);
  ZtwxItem(this, 10042).SetText("Profiletest", "206");
  ZtwxItem(this, 10043).SetText("T-AVEC", "321");
  ZtwxItem(this, 10044).SetText("SWOP", "320");
  mGauge = dynamic_cast<wxGauge*>(FindWindow(kGauge));
  if (mGauge) mGauge->SetRange(kGaugeRange);
  SetMonospacedFont(FindWindow(kCalibrationText), 10);
  SetMonospacedFont(FindWindow(kProfileText), 10);
}

bool wxZtOrvTestProfileDialog::Show(bool show) {
  if (show) ZtwxOrvShowTestToggle(Scope(), this, 10042, "Profile Test Info", "23");
  return wxZtOrvPanel::Show(show);
}

void wxZtOrvTestProfileDialog::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case MCTestStartStopName:
      StartStopLabel(message);
      return;
    case MCTestColor:
      if (auto* pane = dynamic_cast<ZtwxMeasurePane*>(FindWindow(kPane))) pane->SetColor(message.GetStr());
      if (mGauge) {
        // A run of more colours than the range keeps the gauge full.
        ++mProgressCount;
        mGauge->SetValue(std::min(mProgressCount, mGauge->GetRange()));
      }
      return;
    case MCTestSetText:
      return;
    case MCTestSetMoreText:
      if (message.GetData() == 0) ZtwxItem(this, kCalibrationText).SetText(message.GetStr(), 0);
      if (message.GetData() == 1) ZtwxItem(this, kProfileText).SetText(message.GetStr(), 0);
      return;
    case MCTestData:
      ZtwxItem(this, kSaveButton).Enable(true);
      return;
    default:
      wxZtOrvPanel::DoMessage(message);
  }
}

void wxZtOrvTestProfileDialog::StartStopLabel(const ZtMessage& message) {
  const long data = message.GetData();
  const bool started = data == kRunStarted && !(GetGuide() && GetGuide()->mMeasuring);
  ZtwxOrvSetMeasuring(this, data == kRunStarted);
  if (started) {
    // A new run's results are not the last run's: those go while it runs.
    ZtwxItem(this, kCalibrationText).SetText(ZtString(), 0);
    ZtwxItem(this, kProfileText).SetText(ZtString(), 0);
    ZtwxItem(this, kSaveButton).Enable(false);
  }
  ZtwxItem(this, kStartButton).SetText(message.GetStr(), static_cast<int>(data));
  if (message.GetStr() == "Start") {
    mProgressCount = 0;
    if (mGauge) mGauge->SetValue(0);
  }
}

void wxZtOrvTestProfileDialog::OnButton(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kStartButton:
      Send(MCTestStartStop, 0, ZtString());
      break;
    case kSaveButton:
      SaveReport();
      break;
    default:
      wxZtOrvPanel::OnButton(event);
  }
}

ZtString wxZtOrvTestProfileDialog::ReportFileRequest() {
  // The chooser's title says what is saved; the name is the one form of a
  // proposed name.
  return ZtString("Save Report\t") + ZtDatedFileName("CalibrationLog", ".pdf") +
         ZtString("\tPDF Files (*.pdf)|*.pdf|HTML Files (*.html)|*.html|Text Files (*.txt)|*.txt");
}

void wxZtOrvTestProfileDialog::SaveReport() {
  wxFileDialog& dialog = ZtwxFileChooser(true, ReportFileRequest(), this);
  if (dialog.ShowModal() != wxID_OK) return;
  ZtwxItem(Scope(), 10172).SetText(kSavingReport, kSavingReport);
  Send(MCTestSaveReport, 0, ZtwxFilePath2ZtString(dialog.GetPath()));
}
