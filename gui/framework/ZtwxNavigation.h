#ifndef GUI_FRAMEWORK_ZTWXNAVIGATION_H
#define GUI_FRAMEWORK_ZTWXNAVIGATION_H

#include <wx/colour.h>
#include <wx/string.h>

class wxWindow;
class wxZtOrvPanel;

// One navigation entry: the button the user clicks (its key) and the text
// beside it.
struct ZtwxNavigationTriggers {
  int triggerId = 0;
  int labelId = 0;
  int spare = -1;
  wxZtOrvPanel* panel = nullptr;
};

// Shows the label of the current navigation entry of a window in bold and
// all others in normal weight; the entries name the window's controls by id.
class ZtwxNavigation {
 public:
  static constexpr int kMaxEntries = 30;

  explicit ZtwxNavigation(wxWindow* parent) : mParent(parent) {}

  // An entry beyond the 30th is not stored.
  void NewTrigger(const ZtwxNavigationTriggers& entry);
  // Highlights the entries of triggerId when the parent has such a window
  // (keeping room for the highlight first); the parent is laid out again in
  // any case.
  void SetText(int triggerId);
  // Every label keeps room for its text highlighted (at least as wide as in
  // bold), so that a highlight never widens a column past the room the
  // window was laid out with; again after the labels' texts change.
  void KeepRoomForHighlight();
  // Each entry's button, a picture without words, takes its label's text
  // (line ends as blanks) as its name for assistive technologies, put into
  // form where "%1" stands ("%1 page": the Calibration entry's button is
  // told apart from the Calibration page's own Start).
  void NameTriggers(const wxString& form = "%1");

 private:
  wxWindow* mParent;
  int mCount = 0;
  ZtwxNavigationTriggers mEntries[kMaxEntries] = {};
  int mHighlightWeight = 92;
  int mNormalWeight = 90;
  wxColour mHighlightColour = wxColour(0, 0, 0, 255);
  wxColour mNormalColour = wxColour(0, 0, 0, 255);
};

#endif
