#include "ZtwxOrvGuideDlg.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <memory>

#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtRect.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxDialogs.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxPlacement.h"
#include "wxOrvMainGuide.h"
#include "wxZtOrvPanels.h"

namespace {

constexpr int kAboutItem = 5014;
constexpr int kQuitItem = 5006;
constexpr const char* kLogoFile = "../Resources/OrvVonrik.png";
const wxColour kBackground(240, 240, 240);
constexpr int kCalculatorFields[] = {10174, 10176, 10178, 10180};

ZtString Translate(const char* key, const char* def) {
  return ZtLanguage::Instance()->GetString(key, def, true);
}

wxString WxText(const ZtString& text) {
  return ZtStringTowxString(text);
}

// The logo; a missing file gives an empty picture without an error.
wxBitmap Logo() {
  if (!wxFileExists(kLogoFile)) return wxBitmap();
  const wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(kLogoFile, wxBITMAP_TYPE_PNG) || !image.IsOk()) return wxBitmap();
  return wxBitmap(image);
}

// Freezes a window for a scope (a null window: nothing).
class ScopedFreeze {
 public:
  explicit ScopedFreeze(wxWindow* window) : mWindow(window) {
    if (mWindow) mWindow->Freeze();
  }
  ~ScopedFreeze() {
    if (mWindow && mWindow->IsFrozen()) mWindow->Thaw();
  }
  ScopedFreeze(const ScopedFreeze&) = delete;
  ScopedFreeze& operator=(const ScopedFreeze&) = delete;

 private:
  wxWindow* mWindow;
};

// One level of busy cursor for a scope, shown only when none is.
class BusyWhileIdle {
 public:
  BusyWhileIdle() {
    if (!wxIsBusy()) wxBeginBusyCursor();
  }
  ~BusyWhileIdle() {
    if (wxIsBusy()) wxEndBusyCursor();
  }
  BusyWhileIdle(const BusyWhileIdle&) = delete;
  BusyWhileIdle& operator=(const BusyWhileIdle&) = delete;
};

}  // namespace

wxBEGIN_EVENT_TABLE(ZtwxOrvGuideDlg, ZtwxFrame) EVT_MENU(kAboutItem, ZtwxOrvGuideDlg::OnAbout)
    EVT_MENU_RANGE(1, 11999, ZtwxOrvGuideDlg::OnMenuEvent) EVT_BUTTON(wxID_ANY, ZtwxOrvGuideDlg::OnButton)
        EVT_TEXT(wxID_ANY, ZtwxOrvGuideDlg::OnTextInput) EVT_MOVE(ZtwxOrvGuideDlg::OnMove)
            EVT_CLOSE(ZtwxOrvGuideDlg::OnClose) wxEND_EVENT_TABLE()

                ZtwxOrvGuideDlg::ZtwxOrvGuideDlg(wxWindow* parent, long refId)
    : ZtwxFrame(refId, parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN, "frame") {
  mDisplayIndex = wxWindowToMonitorID(this);
  UpdateWindowTitle();
  new wxStaticBitmap(this, 10171, Logo());
  wxSizer* top = wxOrvMainGuide(this, false, false);
  ZtwxItem info(this, 10172);
  if (wxWindow* text = info.GetWindow()) text->SetBackgroundColour(kBackground);
  SetBackgroundColour(kBackground);
  SetForegroundColour(wxColour(255, 255, 255));
  mBook = dynamic_cast<ZtwxBook*>(FindWindow(10156));
  if (mBook && mBook->GetPageCount() > 0) mBook->DeletePage(0);

  auto* help = new wxMenu();
  help->Append(kAboutItem, WxText(Translate("55", "About")));
  help->AppendSeparator();
  help->Append(ZtSaveSupportData, WxText(Translate("Save support data", "Save support data")));
  // GTK has no application menu: the quit item joins the Help menu.
  help->Append(kQuitItem, WxText(Translate("Quit", "Quit")));
  auto* bar = new wxMenuBar();
  bar->Append(help, "&Help");
  SetMenuBar(bar);

  mReady = true;
  ZtWindowMovedMessageToApp(this, GetRefID());
  mNavigation = new ZtwxNavigation(this);
  if (mBook && mNavigation) CreatePanels();
  Highlight(10140);
  for (int field : kCalculatorFields) {
    if (wxWindow* window = FindWindow(field)) SetMonospacedFont(window, 9);
  }
  DoTranslation();
  if (top) {
    SetSizer(top, true);
    top->SetSizeHints(this);
  }
  UpdateCalibrationModes();
  CallApp(ZtMessage(ZtColorCalculator, 0, GetRefID(), ZtString(), 0));
}

ZtwxOrvGuideDlg::~ZtwxOrvGuideDlg() {
  delete mNavigation;
}

void ZtwxOrvGuideDlg::CreatePanels() {
  const long id = GetRefID();
  const auto entry = [](int trigger, int label) {
    return ZtwxNavigationTriggers{trigger, label, -1, nullptr};
  };
  AddPanel(new wxZtOrvStartDialog(mBook, id), "Startup", entry(10140, 10141));
  AddPanel(new wxZtOrvSetupEMDialog(mBook, id), "Easy Mode Settings", entry(10142, 10143));
  AddPanel(new wxZtOrvSetupEM2Dialog(mBook, id), "DDC Easy Mode Settings");
  AddPanel(new wxZtOrvSetupAMDialog(mBook, id), "Advanced Mode Settings");
  AddPanel(new wxZtOrvSetupRMDialog(mBook, id), "Remote Mode Settings");
  AddPanel(new wxZtOrvBrightnessDialog(mBook, id), "Brightness/Contrast", entry(10144, 10145));
  AddPanel(new wxZtOrvContrastDialog(mBook, id), "Contrast");
  AddPanel(new wxZtOrvGammaDialog(mBook, id), "Gamma", entry(10146, 10147));
  AddPanel(new wxZtOrvWhitepointDialog(mBook, id), "Whitepoint", entry(10148, 10149));
  AddPanel(new wxZtOrvCalibrationDialog(mBook, id), "Calibration", entry(10150, 10151));
  AddPanel(new wxZtOrvFinetuningDialog(mBook, id), "Finetuning", entry(10152, 10153));
  AddPanel(new wxZtOrvSaveDialog(mBook, id), "Save Profile", entry(10154, 10155));
  AddPanel(new wxZtOrvTestProfileDialog(mBook, id), "Test Profile", entry(10158, 10157));
  AddPanel(new wxZtOrvTestTAVECDialog(mBook, id), "Test TAVEC");
  AddPanel(new wxZtOrvTestSWOPDialog(mBook, id), "Test SWOP");
  AddPanel(new wxZtGamutPanel(mBook, id), "Gamut View", entry(10160, 10159));
  AddPanel(new wxZtOrvSelectProfileDialog(mBook, id), "Select Profile", entry(10162, 10161));
  AddPanel(new wxZtOrvGamutDialog(mBook, id), "Gamut Projection");
  AddPanel(new wxZtOrvWPEditDialog(mBook, id), "Edit Whitepoint", entry(10166, 10165));
  AddPanel(new wxZtOrvColorDeltaDlg(mBook, id), "Spot Color", entry(10168, 10167));
  AddPanel(new wxZtOrvLightboxDlg(mBook, id), "Lightbox", entry(10170, 10169));
  AddPanel(new wxZtOrv3DLUTPanel(mBook, id), "Colorspace Simulation", entry(10164, 10163));
}

int ZtwxOrvGuideDlg::AddPanel(wxZtOrvPanel* panel, const ZtString& pageText) {
  if (!panel || !mBook) return -1;
  panel->SetGuide(this);
  mBook->AddPage(panel, WxText(pageText), false);
  mBook->ChangeSelection(0);
  return 0;
}

int ZtwxOrvGuideDlg::AddPanel(wxZtOrvPanel* panel, const ZtString& pageText,
                              ZtwxNavigationTriggers triggers) {
  if (AddPanel(panel, pageText) != 0) return -1;
  triggers.panel = panel;
  if (mNavigation) mNavigation->NewTrigger(triggers);
  return 0;
}

void ZtwxOrvGuideDlg::Switch2Panel(long command) {
  mCurrentPanelCommand = command;
  CallApp(ZtMessage(MCGoToPanel, GetRefID(), command, ZtString(), 0));
}

void ZtwxOrvGuideDlg::DoChangeSelection(unsigned page, long command, long target, int raise) {
  if (mBook) {
    if (raise != 0) Show();
    if (page < mBook->GetPageCount()) {
      mBook->ChangeSelection(page);
      mCurrentPage = static_cast<int>(page);
    }
    mBook->Refresh(true);
    mBook->Update();
    if (target != 0 && command != 0) CallApp(ZtMessage(command, target, 0, ZtString(), 0));
    if (command != 0) Switch2Panel(command);
  }
  SetLaser(page);
  Layout();
}

bool ZtwxOrvGuideDlg::SetLaser(unsigned page) {
  const bool on = page == kCalibrationPage || page == kTestProfilePage || page == kTestTAVECPage ||
                  page == kTestSWOPPage || page == kEditWhitepointPage || page == kSpotColorPage;
  const char* value = on ? "1" : "0";
  CallApp(ZtMessage(ZtMDDeviceCommand, 0, 0, ZtString("SetLaser\n") + value, 0));
  CallApp(ZtMessage(ZtMDDeviceCommand, 0, 0, ZtString("SetSensorActive\n") + value, 0));
  return on;
}

void ZtwxOrvGuideDlg::UpdateUI() {
  if (wxWindow* info = FindWindow(10172)) {
    if (mUpdateDepth > 0 && info->IsFrozen()) info->Thaw();
    info->Update();
    if (mUpdateDepth > 0) info->Freeze();
  }
  UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

void ZtwxOrvGuideDlg::EnableCalculator(bool enable) {
  for (int field : kCalculatorFields) ZtwxItem(this, field).Enable(enable);
}

void ZtwxOrvGuideDlg::UpdateCalibrationModes() {
  const BusyWhileIdle busy;
  CallApp(ZtMessage(MCUpdateCalibrationModes, 0, 7, ZtString(), 0));
  CallApp(ZtMessage(MCSettingsSetCalibrationMode, 0, -3, ZtString(), 0));
}

void ZtwxOrvGuideDlg::UpdateWindowTitle() {
  ZtString title = Translate("AppName", "") + ZtString(" ") + Translate("AppVersion", "");
  if (!mDisplayName.isEmpty()) title += ZtString(" - ") + mDisplayName;
  if (!mDisplaySerial.isEmpty()) title += ZtString(" <") + mDisplaySerial + ZtString(">");
  SetTitle(WxText(title));
}

void ZtwxOrvGuideDlg::MoveToMonitor(int display) {
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  if (!monitors || display < 0 || display >= monitors->GetCount()) return;
  ZtRect d;
  monitors->GetRect(display, d);
  const wxRect w = GetScreenRect();
  int width = w.width;
  if (wxWindow* area = FindWindow(10024)) {
    wxRect r = area->GetScreenRect();
    if (r.width <= 0) r.width = 250;
    width = r.width + 2 * (r.x - w.x);
  }
  Move((d.Left() + d.Right() - width) / 2, (d.Top() + d.Bottom() - w.height) / 2);
}

void ZtwxOrvGuideDlg::DoTranslation() {
  // The window's fixed texts keep the layout's wording until their table
  // is set here.
}

void ZtwxOrvGuideDlg::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtColorDeltaMeasuring:
      mSpotColorId = message.GetData();
      DoChangeSelection(kSpotColorPage, 0, 0, 0);
      break;
    case ZtGamutViewer:
      mGamutViewId = message.GetData();
      DoChangeSelection(kGamutViewPage, 0, 0, 0);
      break;
    default:
      ZtwxFrame::DoMessage(message);
      break;
  }
}

void ZtwxOrvGuideDlg::SetInformationText(const ZtString& text, const ZtString& key) {
  ZtwxItem(this, 10172).SetText(text, key);
}

void ZtwxOrvGuideDlg::Highlight(int triggerId) {
  if (mNavigation) mNavigation->SetText(triggerId);
}

// --- Navigation, menus, moves and closing ------------------------------------------------------

void ZtwxOrvGuideDlg::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  wxWindow* clicked = FindWindow(id);
  ++mUpdateDepth;
  {
    const ScopedFreeze clickedFrozen(clicked);
    const ScopedFreeze guideFrozen(this);
    const wxBusyCursor busy;
    switch (id) {
      case 10140:
        SetInformationText("Welcome Info", "315");
        Highlight(10140);
        DoChangeSelection(kStartPage, MCSettingsPanel, 0, 0);
        Switch2Panel(MCSettingsPanel);
        break;
      case 10142:
        Switch2Panel(MCSettingsPanel);
        Highlight(10142);
        DoChangeSelection(mStartMode == MCSettingsPanel ? kDDCEasyModePage : kEasyModePage, MCSettingsPanel,
                          0, 0);
        break;
      case 10144:
        SetInformationText("Contrast Info", "25");
        Switch2Panel(MCBrightnessPanel);
        break;
      case 10146:
        SetInformationText("Gamma Info", "69");
        Switch2Panel(MCMeasGammaPanel);
        break;
      case 10148:
        Switch2Panel(MCWhitePointPanel);
        break;
      case 10150:
        Switch2Panel(MCCalibrationPanel);
        break;
      case 10152:
        Switch2Panel(MCCurvesPanel);
        break;
      case 10154:
        Switch2Panel(MCSaveProfilePanel);
        break;
      case 10158:
        Switch2Panel(MCTestPanel);
        break;
      case 10160:
        SetInformationText("Gamut Info", "63");
        ShowGamutView();
        break;
      case 10162:
        Switch2Panel(MCSelectProfilePanel);
        break;
      case 10164:
        Highlight(10164);
        DoChangeSelection(kColorspaceSimulationPage, 0, 0, 0);
        Switch2Panel(MC3DLUTPanel);
        break;
      case 10166:
        Switch2Panel(MCFinetunePanel);
        break;
      case 10168:
        SetInformationText("Spot colors", "SpotColorInfo");
        ShowSpotColor();
        break;
      case 10170:
        Switch2Panel(MCLightBoxPanel);
        break;
      case 10171:
        CallUI(ZtMessage(ZtAboutWindow, 0, 0, ZtString(), 0));
        break;
      default:
        break;
    }
  }
  --mUpdateDepth;
}

void ZtwxOrvGuideDlg::ShowGamutView() {
  if (mGamutViewId != 0) {
    DoMessage(ZtMessage(ZtGamutViewer, 0, mGamutViewId, ZtString(), 0));
  } else {
    CallApp(ZtMessage(ZtGamutViewer, 0, 0, ZtString(), 0));
  }
}

void ZtwxOrvGuideDlg::ShowSpotColor() {
  if (mSpotColorId != 0) {
    DoMessage(ZtMessage(ZtColorDeltaMeasuring, 0, mSpotColorId, ZtString(), 0));
  } else {
    CallApp(ZtMessage(ZtColorDeltaMeasuring, 0, 0, ZtString(), 0));
  }
  CallApp(ZtMessage(ZtNamedDeviceCommand, mSpotColorId, 0, "InitOpenDevice", 0));
  CallApp(ZtMessage(ZtNamedDeviceCommand, mSpotColorId, 2, "SetDeviceMode", 0));
}

void ZtwxOrvGuideDlg::OnAbout(wxCommandEvent&) {
  CallUI(ZtMessage(ZtAboutWindow, 0, 0, ZtString(), 0));
}

void ZtwxOrvGuideDlg::OnMenuEvent(wxCommandEvent& event) {
  switch (event.GetId()) {
    case ZtSaveSupportData:
      SaveSupportData();
      break;
    case kQuitItem:
      CallApp(ZtMessage(ZtQuit, 0, 0, ZtString(), 0));
      break;
    default:
      CallApp(ZtMessage(event.GetId(), GetRefID(), 0, ZtString(), 0));
      break;
  }
}

void ZtwxOrvGuideDlg::SaveSupportData() {
  const ZtString request = Translate("SDFileDlgText", "Select a file") + ZtString("\t") +
                           Translate("SDFileDlgFilename", "SupportData") + ZtString("\t") +
                           Translate("SDFileDlgWildcard", "Text Files(*.txt)|*.txt");
  std::unique_ptr<wxFileDialog, void (*)(wxFileDialog*)> dialog(ZtwxSelectFileDialog(true, request, this),
                                                                [](wxFileDialog* d) {
                                                                  if (d) d->Destroy();
                                                                });
  if (!dialog || dialog->ShowModal() != wxID_OK) return;
  const BusyWhileIdle busy;
  CallApp(ZtMessage(ZtSaveSupportData, 0, 0, ZtwxFilePath2ZtString(dialog->GetPath()), 0));
}

void ZtwxOrvGuideDlg::OnTextInput(wxCommandEvent& event) {
  event.Skip();
}

void ZtwxOrvGuideDlg::OnMove(wxMoveEvent& event) {
  const BusyWhileIdle busy;
  const ScopedFreeze frozen(this);
  if (mReady) ZtWindowMovedMessageToApp(this, 0);
  ZtwxFrame::OnMove(event);
  const int display = wxWindowToMonitorID(this);
  if (display != mDisplayIndex) {
    UpdateCalibrationModes();
    mDisplayIndex = display;
    Layout();
  }
}

void ZtwxOrvGuideDlg::OnClose(wxCloseEvent& event) {
  if (mProfileCreated && !mProfileSaved) {
    const int answer = ZtwxMessageDialog(
        nullptr,
        Translate("361", "The calibration profile is not saved! Do you really want to quit the program?"),
        Translate("362", "Question"), wxYES_NO | wxICON_QUESTION, wxDefaultPosition);
    if (answer != wxID_YES) {
      if (event.CanVeto()) event.Veto();
      return;
    }
  }
  if (event.CanVeto()) event.Veto();
  CallUI(ZtMessage(ZtQuit, 0, 0, ZtString(), 0));
}
