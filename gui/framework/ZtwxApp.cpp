/*
 * Bridges the wxWidgets application object and the program's message system. Messages reaching
 * DoMessage are translated, end the main loop or open a modal dialog, and the user's choice
 * travels back as a ZtAnswer message to the object whose id the request carried. A repeating timer
 * feeds heartbeats into the same system, held off while ZtwxUpdateUI yields. Exceptions leaving
 * event handlers end up in a message box, after which the program runs on.
 */
#include "framework/ZtwxApp.h"

#include <wx/defs.h>
#include <wx/filedlg.h>
#include <wx/font.h>
#include <wx/fontenc.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <exception>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtErrorAlert.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "framework/ZtwxDialogs.h"
#include "framework/ZtwxInfoWin.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxLink.h"
#include "framework/ZtwxToolkit.h"

// True while ZtwxUpdateUI is yielding; OnTimer reads it to skip heartbeats and ZtwxUpdateUI to
// refuse a nested yield.
bool gInWXUpdateUI = false;
// The first application object constructed; a later one leaves it alone, and only the destructor
// of the one it points to clears it.
ZtwxApp* ZtwxApp::mInstance = nullptr;

wxBEGIN_EVENT_TABLE(ZtwxApp, wxApp) EVT_TIMER(wxID_ANY, ZtwxApp::OnTimer) wxEND_EVENT_TABLE()

    namespace {
  ZtString DecimalKey(long id) {
    return ZtString(ZtFormat("%ld", id).c_str());
  }

  // The standard requests whose data is the id of the object that receives
  // the answer.
  bool AnswersTo(long command) {
    switch (command) {
      case ZtQuestion:
      case ZtQuestionDefaultNo:
      case ZtQuestionOKCancel:
      case ZtSaveFileDialog:
      case ZtOpenFileDialog:
      case ZtChoiceDialog:
        return true;
      default:
        return false;
    }
  }

  // Sends a request's outcome to the object target: data is 1 for yes or OK and 0 otherwise, data2
  // a further value such as the file filter's index. CallApp takes data2 before the text and data
  // after it.
  void Reply(long target, long data, const ZtString& text, long data2) {
    ::CallApp(ZtAnswer, data2, text.c_str(), data, target);
  }

}  // namespace

ZtwxApp::ZtwxApp() : ZtCommObject(0, true) {
  if (!mInstance) mInstance = this;
}

ZtwxApp::~ZtwxApp() {
  mTimer.Stop();
  if (mInstance == this) mInstance = nullptr;
  Unregister(this);
}

bool ZtwxApp::OnInit() {
  // What a screen reader hears of fields and enabled controls.
  ZtwxToolkit::SelectFieldsAfterTheirFocusIsTold();
  ZtwxToolkit::TellEnablingOfInnerControls();
  ZtwxToolkit::SayScaleValuesOnce();
  mTimer.SetOwner(this, wxWindow::NewControlId());
  mTimer.Start(kHeartbeatMs, wxTIMER_CONTINUOUS);
  return true;
}

int ZtwxApp::OnExit() {
  mTimer.Stop();
  return wxApp::OnExit();
}

void ZtwxApp::OnTimer(wxTimerEvent&) {
  // A yield dispatches timer events too, so without this test heartbeat work would run nested in
  // the code that asked for the refresh. The beat is dropped, not made up later.
  if (gInWXUpdateUI) return;
  ::CallApp(ZtHeartbeat, 0, "", 0, 0);
}

void ZtwxApp::InitLanguage() {
  ZtLanguage::Instance()->SetEncoding(ZtLanguage::kEncodingUTF8);
  wxFont::SetDefaultEncoding(wxFONTENCODING_UTF32);
}

void ZtwxApp::MacOpenFile(const wxString& path) {
  const ZtString text = ZtwxFilePath2ZtString(path);
  ::CallApp(ZtOpenDocument, 0, text.c_str(), 0, 0);
}

bool ZtwxApp::OnExceptionInMainLoop() {
  ReportCurrentError();
  // True tells wxWidgets to go on with the main loop instead of leaving it.
  return true;
}

// Every handler call passes through here, so an exception is caught before it can unwind through
// the toolkit's own dispatching. The override has to be const, while reporting is not, hence the
// cast.
void ZtwxApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const {
  try {
    wxApp::CallEventHandler(handler, functor, event);
  } catch (...) {
    const_cast<ZtwxApp*>(this)->ReportCurrentError();
  }
}

// Call this only while an exception is being handled: the bare throw raises the current one again
// to sort it by type, and without one it would terminate the program.
ZtString ZtwxApp::CurrentErrorText() {
  try {
    throw;
  } catch (const ZtError& e) {
    return ZtErrorAlert::Text(e);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

// Must run inside a catch block, as CurrentErrorText does. Busy cursors are counted, so they are
// ended until none is left; otherwise the box would appear under a waiting cursor. The text is
// shown untranslated.
void ZtwxApp::ReportCurrentError() {
  const ZtString text = CurrentErrorText();
  while (wxIsBusy()) wxEndBusyCursor();
  ShowMessageBox(nullptr, text, ZtString(), ZtErrorBox, wxDefaultPosition, false);
}

bool ZtwxIsStandardRequest(long command) {
  switch (command) {
    case ZtInfoBox:
    case ZtAlertBox:
    case ZtErrorBox:
    case ZtQuestion:
    case ZtQuestionDefaultNo:
    case ZtQuestionOKCancel:
    case ZtSaveFileDialog:
    case ZtOpenFileDialog:
    case ZtChoiceDialog:
    case ZtInfoNotice:
      return true;
    default:
      return false;
  }
}

void ZtwxApp::DoMessage(const ZtMessage& message) {
  // Requests to 0 are the application object's; a window answers its own.
  if (ZtwxIsStandardRequest(message.GetCmd())) {
    if (message.GetTarget() == 0) DoStdMessage(message, nullptr);
    return;
  }
  switch (message.GetCmd()) {
    case ZtTranslate: {
      const ZtString text = message.GetStr();
      const ZtString translated = ZtLanguage::TextAddingKey(text, text);
      ::CallApp(ZtTranslate, 0, translated.c_str(), 0, 0);
      break;
    }
    case ZtQuit:
      ExitMainLoop();
      break;
    default:
      ZtCommObject::DoMessage(message);
      break;
  }
}

ZtString ZtwxApp::BoxText(const ZtString& key, const ZtString& text) {
  return ZtLanguage::Instance()->GetString(key, text, key == text);
}

// Returns true only for Yes or OK given to a question; notices, unknown kinds and boxes not shown
// give false. The key matters only when translate is set.
bool ZtwxApp::ShowMessageBox(wxWindow* parent, const ZtString& text, const ZtString& key, long kind,
                             const wxPoint& position, bool translate) {
  const HeartbeatPause pause(mTimer);
  const ZtString shown = translate ? BoxText(key, text) : text;
  const char* title = nullptr;
  long style = 0;
  switch (kind) {
    case ZtInfoBox:
      title = "Information";
      style = wxOK | wxICON_INFORMATION;
      break;
    case ZtAlertBox:
      title = "Alert";
      style = wxOK | wxICON_EXCLAMATION;
      break;
    case ZtErrorBox:
      title = "Error";
      style = wxOK | wxICON_ERROR;
      break;
    case ZtQuestion:
      title = "Question";
      style = wxYES_NO | wxICON_QUESTION;
      break;
    case ZtQuestionDefaultNo:
      // Return or a hasty click on the default must not replace the user's data.
      title = "Question";
      style = wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION;
      break;
    case ZtQuestionOKCancel:
      title = "Question";
      style = wxOK | wxCANCEL | wxICON_QUESTION;
      break;
    default:
      return false;
  }
  const bool question = kind == ZtQuestion || kind == ZtQuestionDefaultNo || kind == ZtQuestionOKCancel;
  // An empty notice is dropped, but an empty question still appears, since its result is sent on
  // as the user's answer.
  if (!question && shown.isEmpty()) return false;
  const int answer =
      ZtwxMessageDialog(parent, shown, ZtLanguage::TextAddingKey(title, title), style, position);
  if (kind == ZtQuestion || kind == ZtQuestionDefaultNo) return answer == wxID_YES;
  if (kind == ZtQuestionOKCancel) return answer == wxID_OK;
  return false;
}

void ZtwxApp::DoStdMessage(const ZtMessage& message, wxWindow* parent) {
  const HeartbeatPause pause(mTimer);
  const ZtwxThawWhileModal painting;
  const long command = message.GetCmd();
  const ZtString text = message.GetStr();
  switch (command) {
    case ZtInfoBox:
    case ZtAlertBox:
    case ZtErrorBox: {
      // A nonzero number is the translation key, so 12 looks up "12"; with 0 the text is its own
      // key.
      const ZtString key = message.GetData() != 0 ? DecimalKey(message.GetData()) : text;
      ShowMessageBox(parent, text, key, command, wxDefaultPosition, true);
      break;
    }
    case ZtQuestion:
    case ZtQuestionDefaultNo:
    case ZtQuestionOKCancel: {
      // A question's data is the id its answer goes to, so it can't serve as a text number and the
      // text itself is the key.
      const bool yes = ShowMessageBox(parent, text, text, command, wxDefaultPosition, true);
      Reply(message.GetData(), yes ? 1 : 0, ZtString(), 0);
      break;
    }
    case ZtSaveFileDialog:
    case ZtOpenFileDialog:
      ReplyFile(message, parent);
      break;
    case ZtChoiceDialog:
      ReplyChoice(message);
      break;
    case ZtInfoNotice: {
      const ZtString shown = message.GetData() != 0 ? BoxText(DecimalKey(message.GetData()), text) : text;
      ZtwxInfoWin::Instance()->ShowInfo(shown, 0);
      break;
    }
    default:
      break;
  }
}

void ZtwxApp::ReplyFile(const ZtMessage& message, wxWindow* parent) {
  wxFileDialog& dialog = ZtwxFileChooser(message.GetCmd() == ZtSaveFileDialog, message.GetStr(), parent);
  if (dialog.ShowModal() == wxID_OK) {
    Reply(message.GetData(), 1, ZtwxFilePath2ZtString(dialog.GetPath()), dialog.GetFilterIndex());
  } else {
    Reply(message.GetData(), 0, ZtString(), 0);
  }
}

void ZtwxApp::ReplyChoice(const ZtMessage& message) {
  ZtArray<ZtString> options;
  if (!message.GetStr().isEmpty()) {
    for (const ZtString& option : ZtwxSplitFields(message.GetStr(), "\t"))
      options.Insert(options.GetCount(), ZtLanguage::TextAddingKey(option, option));
  }
  // Without options the dialog offers nothing to confirm: the answer is a cancel.
  if (options.GetCount() == 0) {
    // The requester still gets an answer, so it isn't left waiting.
    Reply(message.GetData(), 0, ZtString(), 0);
    return;
  }
  auto* dialog = new ZtwxRadioBoxDialog(options, "test box", static_cast<int>(message.GetData2()),
                                        wxSize(300, -1), wxDefaultPosition);
  if (dialog->ShowModal() == wxID_OK) {
    Reply(message.GetData(), 1, dialog->GetResultText(), dialog->GetResultValue());
  } else {
    Reply(message.GetData(), 0, ZtString(), 0);
  }
  // Destroyed only after the result has been read; ShowModal leaves the dialog alive.
  dialog->Destroy();
}

// Replaces %1, %2 and so on with the arguments counted from 1: "%2 of %1" with "10" and "3" gives
// "3 of 10". A number without an argument stays as written. Inserted text isn't scanned again, so
// a "%1" inside an argument survives.
ZtString ZtwxFillPlaceholders(const ZtString& text, const ZtArray<ZtString>& args) {
  const std::string s(text.c_str(), static_cast<size_t>(text.length()));
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '%' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
      // Takes the whole run of digits, so %12 is argument twelve and not argument one followed by
      // a 2. It stops after nine digits, which keeps std::stol within a 32-bit long.
      size_t end = i + 1;
      while (end < s.size() && s[end] >= '0' && s[end] <= '9' && end - i < 10) ++end;
      const long number = std::stol(s.substr(i + 1, end - i - 1));
      if (number >= 1 && number <= args.GetCount()) {
        const ZtString& arg = args[static_cast<int>(number - 1)];
        out.append(arg.c_str(), static_cast<size_t>(arg.length()));
        i = end;
        continue;
      }
    }
    out += s[i];
    ++i;
  }
  return ZtString(out.data(), static_cast<long>(out.size()), false);
}

// Splits the text at the separator, translates the first part and fills the rest in untranslated:
// with "|" as separator, "Patch %1 of %2|3|24" becomes "Patch 3 of 24" where the translation keeps
// the wording. Translating before filling lets one entry serve all values.
void ZtwxApp::DoStdTranslation(const ZtMessage& message, const ZtString& separator) {
  ZtString translated;
  const ZtString text = message.GetStr();
  if (!text.isEmpty()) {
    const std::vector<ZtString> parts = ZtwxSplitFields(text, separator);
    // A question's or a dialog's second data is the id its answer goes to,
    // not a text's number: keyed by it, every later question to an answer
    // receiver of the same id would say the first one's text.
    const bool textNumber = message.GetData2() != 0 && !AnswersTo(message.GetData());
    translated = textNumber ? ZtLanguage::TextAddingKey(DecimalKey(message.GetData2()), parts[0])
                            : ZtLanguage::TextAddingKey(parts[0], parts[0]);
    ZtArray<ZtString> args;
    for (size_t i = 1; i < parts.size(); ++i) args.Insert(args.GetCount(), parts[i]);
    translated = ZtwxFillPlaceholders(translated, args);
  }
  // The incoming data is the command of the message sent on; target and second data pass through
  // unchanged, and an empty text is forwarded as well.
  ZtCommObject::ProcessObjectList(
      ZtMessage(message.GetData(), message.GetTarget(), message.GetData2(), translated, 0));
}

// Lets pending events run once. A call made from within such an event returns false at once
// instead of yielding again.
bool ZtwxUpdateUI() {
  if (gInWXUpdateUI) return false;
  gInWXUpdateUI = true;
  bool result = false;
  try {
    result = wxYield();
  } catch (...) {
    // Reset before rethrowing: a flag left set would silence the heartbeat and make each later
    // call return false.
    gInWXUpdateUI = false;
    throw;
  }
  gInWXUpdateUI = false;
  return result;
}
