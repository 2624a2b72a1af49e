#include "ZtOrvApp.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include <cstdio>

#include "Platform/ZtMacTools.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtSystem/ZtLibrary.h"
#include "ZtwxOrvAboutDialog.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxDialogs.h"
#include "framework/ZtwxLink.h"
#include "framework/ZtwxPlacement.h"

namespace {

// A start-up failure: the box, and the same line on standard error for a
// start from a terminal or a script.
void ErrorBox(const ZtString& text) {
  std::fprintf(stderr, "Orvane: %s\n", text.c_str());
  ZtwxMessageDialog(nullptr, text, "Error", wxOK | wxICON_ERROR, wxDefaultPosition);
}

void AddImageHandlers() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler());
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler());
}

// A display index given as decimal text; empty text reads as 0.
int DisplayOf(const ZtString& text) {
  return static_cast<int>(text.atol());
}

}  // namespace

void ZtOrvApp::CollectDocuments() {
  mDocuments.clear();
  for (int i = 1; i < argc; ++i) {
    const wxString argument = argv[i];
    if (argument.empty() || argument.StartsWith("-")) continue;
    wxFileName file(argument);
    file.MakeAbsolute();
    mDocuments.push_back(file.GetFullPath());
  }
}

void ZtOrvApp::LoadStringTables() {
  ZtLanguage* language = ZtLanguage::Instance();
  language->SetLineFeed("\n");
  language->Load("ZtStrings-UTF8.txt", "OrvaneStrings-UTF8.txt", ZtString(), true);
}

bool ZtOrvApp::OnInit() {
  mAboutOpen = false;
  AddImageHandlers();
  ZtGlobalData::Load();
  ZtGlobalData::SetInt("TAVECVersion", 2);
  CollectDocuments();
  ZtMacSetWorkingDir(1);
  if (!mLibrary) mLibrary = ZtLoadAPP(kLibraryPath);
  if (!mLibrary) {
    ErrorBox("Application library not found - terminating program.");
    return false;
  }
  try {
    LoadStringTables();
  } catch (...) {
    ErrorBox("Language support not loaded");
  }
  InitLanguage();
  ZtwxInstallForwarders();
  SetUICommFunc(&ZtwxCommFunc);
  AppInit(kApplicationName);
  const long started = CallApp(ZtMessage(MCGuideOrvane, 0, 0, ZtString(), 0));
  if (started != 0) {
    ErrorBox(
        ZtString(ZtFormat("Application start failed [error: %ld] - terminating program.", started).c_str()));
    OnExit();
    return false;
  }
  ShowGuideWindow();
  CallApp(ZtMessage(ZtSplash, 0, 0, ZtString(), 0));
  const bool running = ZtwxApp::OnInit();
  for (const wxString& document : mDocuments) MacOpenFile(document);
  return running;
}

int ZtOrvApp::OnExit() {
  SetUICommFunc(nullptr);
  AppDeInit();
  ZtUnLoadAPP(mLibrary);
  mLibrary = nullptr;
  return ZtwxApp::OnExit();
}

void ZtOrvApp::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtAboutWindow:
      ShowAbout(message.GetData());
      break;
    case ZtSplash:
      ShowSplash(message.GetData(), message.GetStr());
      break;
    case MCCreateGuideWindow:
      CreateGuideWindow(message.GetData(), message.GetStr());
      break;
    default:
      ZtwxApp::DoMessage(message);
      break;
  }
}

void ZtOrvApp::ShowAbout(long refId) {
  if (mAboutOpen) return;
  auto* about = new ZtwxOrvAboutDialog(mGuide.get(), refId, &mAboutOpen);
  ZtwxMoveToMonitor(about, 0);
  about->Show();
}

// The guide window is usable as soon as the library has started, and
// nothing stands over it: a splash asked for after it is shown ends without
// showing (ZtwxOrvSplash), instead of holding the finished window hidden or
// covering it.
void ZtOrvApp::ShowGuideWindow() {
  if (ZtwxOrvGuideDlg* guide = mGuide.get()) guide->Show();
}

// Shown without taking the keyboard from the guide window; not shown over
// the guide window shown (ZtwxOrvSplash).
void ZtOrvApp::ShowSplash(long refId, const ZtString& display) {
  auto* splash = new ZtwxOrvSplash(mGuide.get(), refId, wxDefaultPosition, wxDefaultSize);
  ZtwxMoveToMonitor(splash, DisplayOf(display));
  splash->ShowWithoutActivating();
}

void ZtOrvApp::CreateGuideWindow(long refId, const ZtString& display) {
  auto* guide = new ZtwxOrvGuideDlg(nullptr, refId);
  mGuide = guide;
  guide->MoveToMonitor(DisplayOf(display));
}
