#ifndef GUI_FRAMEWORK_ZTWXANNOUNCER_H
#define GUI_FRAMEWORK_ZTWXANNOUNCER_H

#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

// What a window says of a result (a run's end, a refusal, what a button
// did), told to screen readers as a notification, which a reader speaks
// whole when it appears, wherever the keyboard is: a reader says nothing of
// a line that changes away from the keyboard, and only its first line of
// one it comes to.
//
// One to a top-level window, made on its first use: a static text of one
// pixel without words at the window's corner, whose accessible object is a
// notification named by the text said last; it is hidden and shown again
// for each text, as the toolkit tells readers of a shown notification.
class ZtwxAnnouncer : public wxStaticText {
 public:
  // Tells readers the text in the top-level window of within. It is told
  // once the program waits for the user again: texts said until then are
  // told together, in turn, each once (the second of two lines written one
  // after the other is not all a reader hears), as sentences: one without a
  // stop of its own ends with one before the next. Blank texts say nothing.
  static void Say(wxWindow* within, const wxString& text);
  // The top-level window's announcer; null while it has said nothing.
  static ZtwxAnnouncer* Of(wxWindow* within);
  // Tells readers, delayMs after, the text words() gives as the step ends,
  // for a text said amid a burst of the window's own events (a page
  // change), which a reader with many events queued would pass by. What is
  // said in the same step is told with it, before it, each text once, and
  // not where words() holds it (it is lost among the events as well);
  // a text said in a later step (what the user did next) drops it, as it
  // would follow and hide that text, and what its step said is told first.
  // A second one waiting replaces the first.
  static void SayLater(wxWindow* within, int delayMs, std::function<wxString()> words);
  // Takes back a text said but not told yet (one the window shows in a box
  // instead, which a reader reads as an alert): told both ways, it would be
  // heard twice.
  static void Withdraw(wxWindow* within, const wxString& text);
  // Makes the top-level window's announcer now, for a window that says
  // something as it opens: screen readers have met the announcer before it
  // first tells (one met as it tells can be read without its words).
  static ZtwxAnnouncer* In(wxWindow* within);

  // What was told last, and how many times texts were told.
  const wxString& Told() const { return mTold; }
  int TellCount() const { return mTellCount; }

 private:
#ifdef __WXGTK__
  // No label of another control: the toolkit otherwise makes a text the
  // label of the next control that takes the keyboard, and a window opened
  // over this one (About) would be named by what was said last.
  bool GTKWidgetNeedsMnemonic() const override {
    return false;
  }
#endif
  explicit ZtwxAnnouncer(wxWindow* top);
  void Add(const wxString& text);
  // Puts a text among those told at the next idle turn.
  void Queue(const wxString& text);
  // Keeps a text said in the step that deferred one, to be told with it.
  void Hold(const wxString& text);
  // Queues the texts held, but those the words hold, then the words.
  void TellHeldWith(const wxString& words);
  void Tell();
  // The deferred text, if one waits, to be told.
  void AddDeferred();
  void EndDeferringStep();

  std::function<wxString()> mDeferred;
  wxString mDeferredWords;
  wxTimer mDeferTimer;
  // Whether the step that deferred the text is still running.
  bool mDeferredThisStep = false;
  // What the step that deferred the text said, each text once.
  std::vector<wxString> mHeld;

  std::vector<wxString> mPending;
  wxString mTold;
  int mTellCount = 0;
};

#endif
