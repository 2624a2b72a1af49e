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

}  // namespace

ZtwxAnnouncer::ZtwxAnnouncer(wxWindow* top)
    : wxStaticText(top, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(1, 1), wxST_NO_AUTORESIZE) {
  ZtwxToolkit::MakeNotification(this);
  Hide();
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

void ZtwxAnnouncer::Add(const wxString& words) {
  if (mPending.empty()) CallAfter(&ZtwxAnnouncer::Tell);
  // Each text once, however often it was written meanwhile.
  if (std::find(mPending.begin(), mPending.end(), words) == mPending.end()) mPending.push_back(words);
}

void ZtwxAnnouncer::Tell() {
  if (mPending.empty()) return;
  mTold.clear();
  for (const wxString& words : mPending) mTold += (mTold.empty() ? "" : " ") + words;
  mPending.clear();
  ZtwxToolkit::SetAccessibleName(this, mTold);
  // Shown anew: the toolkit tells readers of the notification shown.
  Hide();
  Show();
  ++mTellCount;
}
