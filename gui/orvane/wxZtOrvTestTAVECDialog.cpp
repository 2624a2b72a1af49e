#include "wxZtOrvTestTAVECDialog.h"

#include <wx/tglbtn.h>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtwxFullMoniMeasureDlg.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxColorPane.h"
#include "framework/ZtwxItem.h"
#include "wxOrvProfilePanels.h"
#include "wxZtOrvTestProfileDialog.h"

namespace {

constexpr int kPane = 10035;
constexpr int kSaveButton = 10038;
constexpr int kVerdict = 10047;
constexpr int kUniformityButton = 10048;
constexpr int kGauge = 10049;
constexpr int kStartButton = 10050;

}  // namespace

wxBEGIN_EVENT_TABLE(wxZtOrvTestTAVECDialog, wxZtOrvPanel)
    EVT_TOGGLEBUTTON(wxID_ANY, wxZtOrvTestTAVECDialog::OnButton) wxEND_EVENT_TABLE()

        wxZtOrvTestTAVECDialog::wxZtOrvTestTAVECDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  new ZtwxMeasurePane(this, kPane, wxDefaultSize, wxColour(128, 128, 128), 5, 1);
  wxOrvTestTAVECDialog(this, false, true);
  ZtwxItem(this, kSaveButton).Enable(false);
  ZtwxItem(this, 10042).SetText("Profiletest", "206");
  ZtwxItem(this, 10043).SetText("T-AVEC", "321");
  ZtwxItem(this, 10044).SetText("SWOP", "320");
  ZtwxItem(this, kSaveButton).SetText("Save", "301");
  ZtwxItem(this, kUniformityButton).SetText("Uniformity", "333");
  ZtwxItem(this, kStartButton).SetText("Start", "6");
  // No verdict before a test has run: "not certified" would judge a
  // display nobody measured.
  ZtwxItem(this, kVerdict).SetText("Not tested yet", "TAVECNotTestedStr");
}

bool wxZtOrvTestTAVECDialog::Show(bool show) {
  if (show) {
    ZtwxOrvShowTestToggle(
        Scope(), this, 10043,
        "Measures the display and checks it against the limits of the T-AVEC certification. "
        "Save the results as a report.",
        "TAVECTestInfo");
    // Save stays as the library last said: the readings outlive a visit to
    // another page, and the library tells it again as the page is shown.
    ZtwxItem(this, kStartButton).Enable(true);
    ZtwxItem(this, kUniformityButton).Enable(true);
  }
  return wxZtOrvPanel::Show(show);
}

void wxZtOrvTestTAVECDialog::DoMessage(const ZtMessage& message) {
  const long data = message.GetData();
  switch (message.GetCmd()) {
    case ZtEnableControl:
      if (data == ZtMntrTestSave) ZtwxItem(this, kSaveButton).Enable(message.GetStr() == "1");
      return;
    case ZtOpenFullMoniMeasure:
      OpenFullScreenMeasuring(data, message.GetStr());
      return;
    case ZtMntrTestShowColor:
      if (auto* pane = dynamic_cast<ZtwxMeasurePane*>(FindWindow(kPane))) pane->SetColor(message.GetStr());
      return;
    case ZtMntrTestRGBStr:
      ZtwxItem(Scope(), 10172).SetText("Measuring colors ...", "Measuring colors ...");
      return;
    case ZtMntrTestProgress:
      ZtwxItem(this, kGauge).SetValue(static_cast<int>(data));
      return;
    case ZtMntrTestStatus:
      MeasuringState(data);
      return;
    case ZtMntrTestQuality:
      Result(data, message.GetStr());
      return;
    case ZtMntrTestVerdictReasons:
      ShowReasons(message.GetStr());
      return;
    default:
      wxZtOrvPanel::DoMessage(message);
  }
}

// The library asks again for a dialog that is open when Uniformity is
// clicked while it measures: that one comes to the front.
void wxZtOrvTestTAVECDialog::OpenFullScreenMeasuring(long commId, const ZtString& display) {
  ZtwxFullMoniMeasureDlg::ShowFor(commId, static_cast<int>(display.atol()));
}

void wxZtOrvTestTAVECDialog::MeasuringState(long data) {
  const bool measuring = data != 0;
  ZtwxOrvSetMeasuring(this, measuring);
  ZtwxItem(this, kStartButton).SetText(measuring ? "Stop" : "Start", 0);
  if (measuring) ZtwxItem(this, kSaveButton).Enable(false);
}

void wxZtOrvTestTAVECDialog::Result(long criterion, const ZtString& text) {
  ZtwxItem(this, kSaveButton).Enable(true);
  // Only the least strict level decides whether the display is certified.
  if (criterion != 0) return;
  ZtwxItem verdict(this, kVerdict);
  if (text.atof() > 0.5) {
    verdict.SetForegroundColor(wxColour(0, 128, 0), 0, 0, 0);
    verdict.SetText("Passed!", "PelmTestPassed");
  } else {
    verdict.SetForegroundColor(wxColour(255, 0, 0), 0, 0, 0);
    verdict.SetText("Failed!", "PelmTestFailed");
  }
  ZtwxItem(Scope(), 10172).SetText("Measuring finished.", "Measuring finished.");
  Layout();
  // The reasons that follow say the verdict on the information line: that
  // line is what screen readers are told of it, once (ShowReasons).
  mVerdictToTell = true;
}

// After the verdict the information line says why the display has not
// passed: each criterion that failed with its figure.
void wxZtOrvTestTAVECDialog::ShowReasons(const ZtString& reasons) {
  ZtwxItem(Scope(), 10172)
      .SetText(reasons.isEmpty() ? ZtString("The display has passed the certification.")
                                 : "Not passed: " + reasons.replace('\n', ' '),
               0);
  // Reasons sent again for the same verdict (as the report is saved) are
  // not told again.
  if (!mVerdictToTell) return;
  mVerdictToTell = false;
  if (ZtwxOrvGuideDlg* guide = GetGuide()) guide->SayInformation();
}

void wxZtOrvTestTAVECDialog::OnButton(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kStartButton:
      Send(ZtMntrTestAnalyze, 0, ZtString());
      break;
    case kSaveButton:
      Send(ZtMntrTestSave, 0, ZtString());
      break;
    case kUniformityButton:
      Send(ZtMntrTestUniformityCheck, 0, ZtString());
      break;
    default:
      wxZtOrvPanel::OnButton(event);
  }
}
