/*
 * Keeps window geometry in the library and turns toolkit close, move, size and file-drop events
 * into library messages. A window needs its name before RestorePosition, since the name is the key
 * of its geometry; the stored values come back through DoMessage to DoGUIsettings. After that
 * mSavePosition lets move and size events store changes. ZtwxWinBase deals with standard requests
 * and closing first and leaves other messages to ZtwxCommObject.
 */
#include "framework/ZtwxCommObject.h"

#include <wx/event.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdlib>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxLink.h"
#include "framework/ZtwxPlacement.h"

namespace {

// Reads the next blank-separated integer of text from pos; 0 when there is
// none or it is no number.
int ReadGeometryNumber(const ZtString& text, long& pos) {
  // ReadString moves pos past the word, so repeated calls with the same pos yield the numbers in
  // turn.
  const ZtString word = text.ReadString(pos);
  return static_cast<int>(std::strtol(word.c_str(), nullptr, 10));
}

}  // namespace

// --- ZtwxCommObject -----------------------------------------------------------------------------

void ZtwxCommObject::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() == ZtWindowGeometry) {
    const ZtString text = message.GetStr();
    long pos = 0;
    const ZtString name = text.ReadString(pos, true);
    // The values are what follows the blank that ends the name.
    const ZtString values = pos < text.length() ? text.substr(pos) : ZtString();
    DoGUIsettings(name, values);
    return;
  }
  ZtCommObject::DoMessage(message);
}

void ZtwxCommObject::OnDrop(int, int, int, const ZtString&) {}

wxDragResult ZtwxCommObject::OnDragOver(int, int, wxDragResult suggested) {
  return suggested;
}

void ZtwxCommObject::SavePosition() {
  wxWindow* window = GetWindow();
  if (!window) return;
  const wxPoint position = window->GetPosition();
  const wxSize size = window->GetSize();
  // The name leads and is read back up to a blank, so it should hold none; SetUniqueName puts
  // hyphens there. A window "main" at 10,20 sized 300 x 200 sends "main 10 20 300 200".
  ZtString text = ZtString(window->GetName().utf8_str().data());
  ZtString numbers;
  numbers.printf(" %d %d %d %d", position.x, position.y, size.x, size.y);
  text = text + numbers;
  ::CallApp(ZtWindowGeometry, 0, text.c_str(), 0, 0);
}

void ZtwxCommObject::RestorePosition() {
  if (wxWindow* window = GetWindow()) {
    ::CallApp(ZtWindowGeometry, 0, window->GetName().utf8_str().data(), 1, 0);
  }
  // Set after the call: the answer places the window inside it, and on the first restore the moves
  // and resizes this causes must not be stored again.
  mSavePosition = true;
}

void ZtwxCommObject::DoGUIsettings(const ZtString& name, const ZtString& values) {
  wxWindow* window = GetWindow();
  if (!window) return;
  const wxString own = window->GetName();
  // A message that names another window leaves this one where it is.
  if (ZtString(own.utf8_str().data()) != name) return;
  long pos = 0;
  const int x = ReadGeometryNumber(values, pos);
  const int y = ReadGeometryNumber(values, pos);
  const int width = ReadGeometryNumber(values, pos);
  const int height = ReadGeometryNumber(values, pos);
  ZtwxSetSizeAndPosition(window, x, y, width, height);
}

void ZtwxCommObject::SetUniqueName(const ZtString& name) {
  wxWindow* window = GetWindow();
  if (!window) return;
  const wxString base = ZtStringTowxString(name.replace(' ', '-'));
  wxString candidate = base;
  // With "Print-View" taken, "Print-View-2" is tried next.
  for (int n = 2; n <= 999 && wxWindow::FindWindowByName(candidate); ++n) {
    candidate = wxString::Format("%s-%d", base, n);
  }
  window->SetName(candidate);
}

void ZtwxCommObject::TranslateItem(int windowId) {
  ZtwxItem item(GetWindow(), windowId);
  const ZtString text = item.GetText();
  if (!text.isEmpty()) item.SetText(text, text);
}

// --- ZtwxWinBase --------------------------------------------------------------------------------

void ZtwxWinBase::DoMessage(const ZtMessage& message) {
  if (ZtwxIsStandardRequest(message.GetCmd())) {
    // Requests to 0 are the application object's.
    if (message.GetTarget() != 0) DoStdMessage(message, GetWindow());
    return;
  }
  switch (message.GetCmd()) {
    // This may be the library's answer to DoCloseEvt, so the window closes without asking again.
    case ZtQuit:
    case ZtClose:
      DoClose();
      break;
    case ZtTranslationString:
      if (ZtwxApp* app = ZtwxApp::Instance()) app->DoStdTranslation(message, ZtString("\t"));
      break;
    default:
      ZtwxCommObject::DoMessage(message);
      break;
  }
}

void ZtwxWinBase::DoCloseEvt(wxCloseEvent& event) {
  if (GetRefID() != 0) {
    // The toolkit permits Veto only when CanVeto is true. The veto keeps the window open until the
    // library's answer reaches DoMessage, which calls DoClose.
    if (event.CanVeto()) event.Veto();
    ::CallApp(ZtClose, 0, "", 0, GetRefID());
    return;
  }
  DoClose();
}

void ZtwxWinBase::DoMenuEvt(wxCommandEvent& event) {
  if (event.GetId() != kZtwxCloseCommand) return;
  // The menu command takes the same path as the close box, so a window with an id still asks the
  // library first.
  wxCloseEvent close(wxEVT_CLOSE_WINDOW, GetWindow() ? GetWindow()->GetId() : 0);
  close.SetCanVeto(true);
  DoCloseEvt(close);
}

void ZtwxWinBase::DoMoveEvt(wxMoveEvent& event) {
  event.Skip();
  if (SavesPositionFlag()) SavePosition();
}

void ZtwxWinBase::DoSizeEvt(wxSizeEvent& event) {
  if (SavesPositionFlag()) SavePosition();
  // Skip only marks the event for the toolkit's own handling, so it may stand after the save as
  // well as before it.
  event.Skip();
}

void ZtwxWinBase::DoStdMessage(const ZtMessage& request, wxWindow*) {
  ZtMessage copy(request);
  // Target 0 addresses the application object; the change is made on a copy, as the request is
  // const.
  copy.SetTarget(0);
  if (ZtwxApp* app = ZtwxApp::Instance()) app->DoStdMessage(copy, GetWindow());
}

void ZtwxWinBase::ShowHelp(const ZtString& topic) {
  ::CallApp(ZtHelpTopic, 0, topic.c_str(), 0, 0);
}

// --- File drops and moves -----------------------------------------------------------------------

bool ZtwxFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
  wxBeginBusyCursor();
  // One message goes out per file, with data2 right after the command and data after the path,
  // unlike the constructor's order.
  for (const wxString& file : files) {
    const ZtString path = ZtwxFilePath2ZtString(file);
    ::CallApp(mCommand, mData2, path.c_str(), mData, mTarget);
  }
  wxEndBusyCursor();
  return true;
}

void ZtwxSetFileDropMssg(wxWindow* window, long command, long target, long data, long data2) {
  if (window) window->SetDropTarget(new ZtwxFileDropTarget(command, target, data, data2));
}

void ZtWindowMovedMessageToApp(wxWindow* window, long target) {
  if (window) ::CallApp(ZtWindowMoved, 0, "", wxWindowToMonitorID(window), target);
}
