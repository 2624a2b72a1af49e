/*
 * Turns the page's buttons into library commands and the library's messages back into the state of
 * the controls. A click on Start or Back changes nothing on the page by itself: DoMessage applies
 * what the library then reports, through MeasuringState for start and stop and PatchPosition for
 * each patch. These handlers share the pane and the gauge, whose range is set at the first patch
 * and has to hold until the results arrive.
 */
#include "wxZtOrvTestSWOPDialog.h"

#include <wx/filefn.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtFormat.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxColorPane.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxPlacement.h"
#include "wxOrvProfilePanels.h"
#include "wxZtOrvTestProfileDialog.h"

namespace {

constexpr int kPane = 10035;
constexpr int kResultsText = 10051;
constexpr int kSaveButton = 10052;
// What the line says while the results are written: the library's word of
// the save that follows is then a new text, told even where an earlier
// save of the same file said the same.
constexpr const char* kSavingResults = "Saving results ...";
constexpr int kBackButton = 10053;
constexpr int kGauge = 10054;
constexpr int kStartButton = 10055;

// Whether format holds exactly two conversions, both of a plain int ("%d"
// or "%i" with flags, width and precision as digits), besides "%%".
bool HasTwoIntConversions(const char* format) {
  // A conversion has to end in d or i right after its digits. "Patch %d of %d" passes, while "%s",
  // "%ld" and "%*d" are refused because they would read arguments other than the two ints
  // PatchStatus passes.
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '.') {
      ++p;
      while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    // This also refuses a lone percent sign at the end of the text: p then stands on the
    // terminator, and returning keeps the loop's ++p from stepping past it.
    if (*p != 'd' && *p != 'i') return false;
    ++conversions;
  }
  return conversions == 2;
}

}  // namespace

ZtString wxZtOrvTestSWOPDialog::PatchStatus(const ZtString& format, long patch, long count) {
  if (!HasTwoIntConversions(format.c_str())) return ZtString(ZtFormat("%ld / %ld", patch, count).c_str());
  char status[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // The casts are needed because the accepted conversions read int, which can be narrower than
  // long. Text beyond 511 characters is cut.
  std::snprintf(status, sizeof status, format.c_str(), static_cast<int>(patch), static_cast<int>(count));
#pragma GCC diagnostic pop
  return ZtString(status);
}

wxBEGIN_EVENT_TABLE(wxZtOrvTestSWOPDialog, wxZtOrvPanel)
    EVT_TOGGLEBUTTON(wxID_ANY, wxZtOrvTestSWOPDialog::OnButton) wxEND_EVENT_TABLE()

        wxZtOrvTestSWOPDialog::wxZtOrvTestSWOPDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  mPane = new ZtwxMeasurePane(this, kPane, wxDefaultSize, wxColour(128, 128, 128), 5, 1);
  wxImage logo;
  if (wxFileExists(kLogoFile)) {
    // Loading a PNG needs a registered handler; the check avoids a second one, and wxImage takes
    // ownership of the one added.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // A logo that cannot be read leaves the pane without it, unannounced.
    const wxLogNull quiet;
    logo.LoadFile(kLogoFile, wxBITMAP_TYPE_ANY);
  }
  mPane->SetPanelImage(logo);
  mPane->SetDrawPanelImage(true);
  wxOrvTestSWOPDialog(this, false, true);
  ZtwxItem(this, 10042).SetText("Profiletest", "206");
  ZtwxItem(this, 10043).SetText("T-AVEC", "321");
  ZtwxItem(this, 10044).SetText("SWOP", "320");
  // Looked up after the layout call, since FindWindow finds only controls that already exist.
  mGauge = dynamic_cast<wxGauge*>(FindWindow(kGauge));
  SetMonospacedFont(FindWindow(kResultsText), 10);
}

bool wxZtOrvTestSWOPDialog::Show(bool show) {
  if (show) ZtwxOrvShowTestToggle(Scope(), this, 10044, "SWOP Test Info", "SWOPInfo");
  return wxZtOrvPanel::Show(show);
}

void wxZtOrvTestSWOPDialog::DoMessage(const ZtMessage& message) {
  const long data = message.GetData();
  switch (message.GetCmd()) {
    case ZtEnableControl: {
      // The data names the command whose button is meant, the text its state: "1" enables, while
      // "0" or text without a leading number disables.
      const bool enable = message.GetStr().atol() > 0;
      if (data == MCCertificationStartStop) ZtwxItem(this, kStartButton).Enable(enable);
      if (data == MCCertificationSave) ZtwxItem(this, kSaveButton).Enable(enable);
      if (data == MCCertificationSetColorID) ZtwxItem(this, kBackButton).Enable(enable);
      return;
    }
    case MCCertificationStartStopName:
      MeasuringState(data, message.GetStr());
      return;
    case MCCertificationColor:
      if (mPane) mPane->SetColor(message.GetStr());
      return;
    case MCCertificationSetText:
      // The last patch leaves the gauge one step short of its range; the results fill it.
      if (mGauge) mGauge->SetValue(mGauge->GetRange());
      ZtwxItem(this, kResultsText).SetText(message.GetStr(), 0);
      return;
    case MCCertificationSetColorID:
      PatchPosition(data, message.GetStr());
      return;
    default:
      wxZtOrvPanel::DoMessage(message);
  }
}

void wxZtOrvTestSWOPDialog::MeasuringState(long data, const ZtString& text) {
  ZtwxItem(this, kStartButton).SetText(text, static_cast<int>(data));
  ZtwxOrvSetMeasuring(this, data == kMeasuring);
  if (!mPane) return;
  if (data == kMeasuring) {
    mPane->SetDrawPanelImage(false);
  } else {
    mPane->SetDrawPanelImage(true);
    // White replaces the last patch's colour behind the logo.
    mPane->SetColor(wxColour(255, 255, 255));
  }
}

void wxZtOrvTestSWOPDialog::PatchPosition(long index, const ZtString& countText) {
  const long count = countText.atol();
  const ZtString format = ZtLanguage::Instance()->GetString(326, ZtString());
  ZtwxItem(Scope(), 10172).SetText(PatchStatus(format, index + 1, count), 0);
  if (!mGauge) return;
  // With 10 patches, index 0 sets the range to 11 and the value to 1, and index 9 gives 10, so the
  // final step is left for the results.
  if (index == 0) mGauge->SetRange(static_cast<int>(count + 1));
  // The clamp keeps an index outside the chart within the gauge's range.
  mGauge->SetValue(std::clamp(static_cast<int>(index + 1), 0, mGauge->GetRange()));
}

void wxZtOrvTestSWOPDialog::OnButton(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kStartButton:
      Send(MCCertificationStartStop, 0, ZtString());
      break;
    case kBackButton:
      // The same command comes back with a zero-based patch index as its data.
      Send(MCCertificationSetColorID, -1, ZtString());
      break;
    case kSaveButton:
      ZtwxItem(Scope(), 10172).SetText(kSavingResults, kSavingResults);
      Send(MCCertificationSave, 0, kResultsFile);
      break;
    default:
      wxZtOrvPanel::OnButton(event);
  }
}
