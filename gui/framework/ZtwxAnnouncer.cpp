#include "framework/ZtwxAnnouncer.h"

#include <wx/toplevel.h>

#include <algorithm>

#include "framework/ZtwxToolkit.h"

namespace {

// The words of a text in one line: line ends and runs of blanks as one
// blank, none at either end.
wxString OneLine(const wxString& text) {
  wxString line;
  bool blank = false;
  for (const wxUniChar c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      blank = !line.empty();
      continue;
    }
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

// Whether a text ends a sentence: a text told before another without a stop
// of its own would run into it ("Lightness (L*) enabled Shows the gamut").
bool EndsSentence(const wxString& text) {
  if (text.empty()) return true;
  const wxUniChar last = text.Last();
  return last == '.' || last == '!' || last == '?' || last == ':' || last == ';' || last == wxUniChar(0x2026);
}

}  // namespace

ZtwxAnnouncer::ZtwxAnnouncer(wxWindow* top)
    : wxStaticText(top, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(1, 1), wxST_NO_AUTORESIZE) {
  ZtwxToolkit::MakeNotification(this);
  Hide();
  mDeferTimer.SetOwner(this);
  Bind(
      wxEVT_TIMER, [this](wxTimerEvent&) { AddDeferred(); }, mDeferTimer.GetId());
}

ZtwxAnnouncer* ZtwxAnnouncer::Of(wxWindow* within) {
  wxWindow* top = within ? wxGetTopLevelParent(within) : nullptr;
  if (!top) return nullptr;
  for (wxWindow* child : top->GetChildren()) {
    if (auto* announcer = dynamic_cast<ZtwxAnnouncer*>(child)) return announcer;
  }
  return nullptr;
}

ZtwxAnnouncer* ZtwxAnnouncer::In(wxWindow* within) {
  wxWindow* top = within ? wxGetTopLevelParent(within) : nullptr;
  if (!top || top->IsBeingDeleted()) return nullptr;
  ZtwxAnnouncer* announcer = Of(top);
  return announcer ? announcer : new ZtwxAnnouncer(top);
}

void ZtwxAnnouncer::Say(wxWindow* within, const wxString& text) {
  const wxString words = OneLine(text);
  if (words.empty()) return;
  if (ZtwxAnnouncer* announcer = In(within)) announcer->Add(words);
}

void ZtwxAnnouncer::Withdraw(wxWindow* within, const wxString& text) {
  ZtwxAnnouncer* announcer = Of(within);
  const wxString words = OneLine(text);
  if (!announcer || words.empty()) return;
  for (std::vector<wxString>* said : {&announcer->mPending, &announcer->mHeld})
    said->erase(std::remove(said->begin(), said->end(), words), said->end());
}

void ZtwxAnnouncer::SayLater(wxWindow* within, int delayMs, std::function<wxString()> words) {
  ZtwxAnnouncer* announcer = In(within);
  if (!announcer) return;
  announcer->mDeferred = std::move(words);
  announcer->mDeferTimer.StartOnce(delayMs);
  if (!announcer->mDeferredThisStep) {
    announcer->mDeferredThisStep = true;
    // What the step said before is held with what it says after.
    for (const wxString& said : announcer->mPending) announcer->Hold(said);
    announcer->mPending.clear();
    announcer->CallAfter(&ZtwxAnnouncer::EndDeferringStep);
  }
}

void ZtwxAnnouncer::EndDeferringStep() {
  mDeferredThisStep = false;
  // The words as the step left them: what comes later is the user's.
  if (mDeferred) mDeferredWords = OneLine(mDeferred());
  mDeferred = nullptr;
}

void ZtwxAnnouncer::AddDeferred() {
  wxString words = mDeferred ? OneLine(mDeferred()) : mDeferredWords;
  mDeferred = nullptr;
  mDeferredWords.clear();
  TellHeldWith(words);
}

void ZtwxAnnouncer::TellHeldWith(const wxString& words) {
  // What the deferring step said is told first, but not again where the
  // words hold it (the page's line as the library wrote it).
  for (const wxString& held : mHeld) {
    if (!words.Contains(held)) Queue(held);
  }
  mHeld.clear();
  if (!words.empty()) Queue(words);
}

void ZtwxAnnouncer::Hold(const wxString& words) {
  if (std::find(mHeld.begin(), mHeld.end(), words) == mHeld.end()) mHeld.push_back(words);
}

void ZtwxAnnouncer::Add(const wxString& words) {
  if (mDeferTimer.IsRunning()) {
    // Said in the step that deferred a text: told with it, after the burst.
    if (mDeferredThisStep) {
      Hold(words);
      return;
    }
    // Said in a later step (the user's): the deferred text is dropped, what
    // its step said is told first.
    mDeferTimer.Stop();
    mDeferred = nullptr;
    mDeferredWords.clear();
    TellHeldWith(words);
    return;
  }
  Queue(words);
}

void ZtwxAnnouncer::Queue(const wxString& words) {
  if (mPending.empty()) CallAfter(&ZtwxAnnouncer::Tell);
  // Each text once, however often it was written meanwhile.
  if (std::find(mPending.begin(), mPending.end(), words) == mPending.end()) mPending.push_back(words);
}

void ZtwxAnnouncer::Tell() {
  if (mPending.empty()) return;
  mTold.clear();
  for (const wxString& words : mPending) {
    if (!mTold.empty()) mTold += EndsSentence(mTold) ? " " : ". ";
    mTold += words;
  }
  mPending.clear();
  ZtwxToolkit::SetAccessibleName(this, mTold);
  // Shown anew: the toolkit tells readers of the notification shown.
  Hide();
  Show();
  ++mTellCount;
}
