#ifndef GUI_ORVANE_ZTWXORVABOUTDIALOG_H
#define GUI_ORVANE_ZTWXORVABOUTDIALOG_H

#include <wx/bitmap.h>
#include <wx/weakref.h>

#include "framework/ZtwxFrame.h"

class wxCloseEvent;
class wxCommandEvent;
class wxMouseEvent;
class wxIdleEvent;

// The product picture of the About and splash windows (JPEG, read relative
// to the working folder, the program's bin/). A missing or unreadable file
// gives a blank area of the picture's usual size, without an error.
wxBitmap ZtwxOrvAboutPicture();

// The About window: the picture (a click closes it), the name, version and
// build line and a Close button. While it is open its parent is disabled
// and the application's About-open flag is set; closing enables the parent
// again, gives the keyboard focus back to the parent's control that had it
// and clears the flag. It closes without asking the library.
class ZtwxOrvAboutDialog : public ZtwxDialog {
 public:
  ZtwxOrvAboutDialog(wxWindow* parent, long refId, bool* aboutOpen);
  ~ZtwxOrvAboutDialog() override;

  void DoMessage(const ZtMessage& message) override;
  virtual void OnCloseBtn(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event) override;

  // "About" (key "55") and the application's name.
  static wxString AboutTitle();

 private:
  void RestoreParentFocus(wxWindow* owner);

  wxWeakRef<wxWindow> mParent;
  wxWeakRef<wxWindow> mParentFocus;
  bool* mAboutOpen;

  wxDECLARE_EVENT_TABLE();
};

// The splash window: the picture, borderless and on top, until the
// library's 1101 to its id after the splash time. It never stands over its
// parent (the guide window) shown: it does not show while the parent is
// shown, and it ends as the parent is shown, so that the user's first click
// on the guide window reaches it. A click on it ends it too. Ending takes
// it off the screen at once and asks the library to end it.
class ZtwxOrvSplash : public ZtwxDialog {
 public:
  ZtwxOrvSplash(wxWindow* parent, long refId, const wxPoint& position, const wxSize& size);

  bool Show(bool show = true) override;

 private:
  void End();
  void OnClick(wxMouseEvent& event);
  void OnIdle(wxIdleEvent& event);

  wxWeakRef<wxWindow> mParent;
  bool mEnded = false;
};

#endif
