#ifndef GUI_FRAMEWORK_ZTWXINFOWIN_H
#define GUI_FRAMEWORK_ZTWXINFOWIN_H

#include <wx/timer.h>
#include <wx/toplevel.h>

#include "ZtCore/ZtString.h"

class wxBitmap;
class wxSizer;
class wxWindow;

// The notice window: borderless, half-transparent and above other windows,
// at the top right of the main display; it hides itself after a time-out or
// when Close is pressed. One at a time: a window that was destroyed is
// forgotten, and the next notice makes a new one.
class ZtwxInfoWin : public wxTopLevelWindow {
 public:
  static constexpr long kTextId = 10000;
  static constexpr long kCloseId = 10001;
  static constexpr long kBitmapId = 10002;
  static constexpr int kDefaultMs = 5000;

  static ZtwxInfoWin* Instance();
  // The window while it exists, without making one.
  static ZtwxInfoWin* Existing() { return mInstance; }

  ~ZtwxInfoWin() override;

  // Shows text (untranslated) for time ms (0: 5000; negative: until Close);
  // a second notice restarts the time.
  void ShowInfo(const ZtString& text, long time);
  void SetBitMap(const wxBitmap& bitmap);
  wxSizer* createDialog(wxWindow* parent, bool fit, bool setSizer);

  wxTimer& Timer() { return mTimer; }

  void OnTimer(wxTimerEvent& event);
  void OnCloseBtn(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

 private:
  ZtwxInfoWin();
  // Fitted to its text, realized so that the theme's sizes count, and put
  // at the top right, while hidden.
  void FitAndPlaceTopRight();

  wxTimer mTimer;
  static ZtwxInfoWin* mInstance;

  wxDECLARE_EVENT_TABLE();
};

#endif
