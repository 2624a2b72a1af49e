#ifndef GUI_FRAMEWORK_ZTWXAPP_H
#define GUI_FRAMEWORK_ZTWXAPP_H

#include <wx/app.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"

class wxWindow;

// True only while ZtwxUpdateUI lets the toolkit process pending events: the
// heartbeat is silent then, and library calls wait (ZtwxLink).
extern bool gInWXUpdateUI;

// The program's toolkit application object and its endpoint (id 0) of the
// library link: a 250 ms heartbeat drives the library, and the standard
// requests (boxes, questions, file and choice dialogs, the information
// window, translations) are answered here, each reply sent inside the call
// that brought the request.
class ZtwxApp : public wxApp, public ZtCommObject {
 public:
  static constexpr int kHeartbeatMs = 250;

  ZtwxApp();
  ~ZtwxApp() override;

  bool OnInit() override;
  int OnExit() override;
  // A document the desktop asks the program to open: message 6 to the library.
  virtual void MacOpenFile(const wxString& path);
  // An error that escapes a toolkit event handler: shown in the error box,
  // the busy cursor restored, and the program goes on.
  bool OnExceptionInMainLoop() override;
  // Every toolkit event handler runs here: an error it throws is reported
  // as above, and the event counts as handled.
  void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;

  virtual void OnTimer(wxTimerEvent& event);
  virtual void InitLanguage();
  void DoMessage(const ZtMessage& message) override;
  virtual void DoStdTranslation(const ZtMessage& message, const ZtString& separator);
  virtual void DoStdMessage(const ZtMessage& message, wxWindow* parent);

  // Yes (1003, 1019) or OK (1004) gives true; 1000 to 1002 show nothing for
  // an empty text; other kinds show nothing. 1019 is 1003 with No the
  // default button.
  // A box's text: the translation of its key with the message as default.
  // A numbered key (an error's code, a text id) missing from the tables is
  // not added: the texts sent under one number differ from call to call (an
  // error names its file), and an added key would show the first of them
  // for every later one.
  static ZtString BoxText(const ZtString& key, const ZtString& text);
  // The error box's text for the error being handled (inside a catch): an
  // error of the system in words (ZtErrorAlert), another exception's own
  // text.
  static ZtString CurrentErrorText();
  bool ShowMessageBox(wxWindow* parent, const ZtString& text, const ZtString& key, long kind,
                      const wxPoint& position, bool translate);

  wxTimer& Heartbeat() { return mTimer; }
  static ZtwxApp* Instance() { return mInstance; }

  // Stops the heartbeat for a modal step and restarts it afterwards: the
  // library takes no step while a box is up.
  class HeartbeatPause {
   public:
    explicit HeartbeatPause(wxTimer& timer) : mTimer(timer), mRan(timer.IsRunning()) {
      if (mRan) {
        mPeriod = mTimer.GetInterval();
        mTimer.Stop();
      }
    }
    ~HeartbeatPause() {
      if (mRan) mTimer.Start(mPeriod, wxTIMER_CONTINUOUS);
    }
    HeartbeatPause(const HeartbeatPause&) = delete;
    HeartbeatPause& operator=(const HeartbeatPause&) = delete;

   private:
    wxTimer& mTimer;
    bool mRan;
    int mPeriod = kHeartbeatMs;
  };

 private:
  // Shows the error being handled (inside a catch) and restores the cursor.
  void ReportCurrentError();
  void ReplyFile(const ZtMessage& message, wxWindow* parent);
  void ReplyChoice(const ZtMessage& message);

  wxTimer mTimer;
  static ZtwxApp* mInstance;

  wxDECLARE_EVENT_TABLE();
};

// Whether the command is a standard request (a box, a question, a file or
// choice dialog, a notice), shown by the application object when sent to 0
// and by the window it is sent to otherwise.
bool ZtwxIsStandardRequest(long command);

// Lets the toolkit process pending events once; false without yielding when
// it runs already.
bool ZtwxUpdateUI();

// "%1" … "%n" of text replaced by args[0] … args[n-1], in one left-to-right
// pass that reads each placeholder's whole number; inserted text is not
// scanned again, and a placeholder without an argument stays.
ZtString ZtwxFillPlaceholders(const ZtString& text, const ZtArray<ZtString>& args);

#endif
