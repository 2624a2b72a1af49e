#ifndef GUI_ORVANE_WXZTORVFULLSCREENWINDOW_H
#define GUI_ORVANE_WXZTORVFULLSCREENWINDOW_H

#include <wx/colour.h>
#include <wx/toplevel.h>

#include "framework/ZtwxFrame.h"

class wxCheckBox;
class wxCloseEvent;
class wxKeyEvent;
class wxMouseEvent;
class wxPaintEvent;

// A plain top-level window that fills one display with one flat colour, a
// uniform surface to judge a light box or a display's white against. It is
// made hidden; Escape or a left double click hides it and then calls the
// callback, through which its floater ends full screen.
class wxZtOrvFullscreenWindow : public wxTopLevelWindow {
 public:
  using Callback = void (*)();

  explicit wxZtOrvFullscreenWindow(wxWindow* parent);

  void OnKeyUp(wxKeyEvent& event);
  void OnMouseDoubleClick(wxMouseEvent& event);
  void OnPaint(wxPaintEvent& event);

  // Written by the owning floater.
  wxColour mColor = wxColour(255, 255, 255);
  Callback mCallback = nullptr;

 private:
  void Leave();

  wxDECLARE_EVENT_TABLE();
};

// The base of the pages' floating windows: an endpoint under its page's id
// that stays above other windows, whose close box only hides it and clears
// the page's check box, and that owns a full-screen window (its child)
// switched by its "Show fullscreen" check box and coloured by its "white"
// and "gray" radio buttons.
class wxZtOrvFloaterDialog : public ZtwxDialog {
 public:
  struct FullscreenIds {
    int check;
    int white;
    int gray;
  };

  // The full-screen window is made with callback (the class's own static
  // function, which reaches its latest floater).
  wxZtOrvFloaterDialog(wxWindow* parent, long commId, const wxString& title, wxCheckBox* showBox,
                       FullscreenIds ids, wxZtOrvFullscreenWindow::Callback callback);

  void OnClose(wxCloseEvent& event) override;

  // The window's colour: 255 grey with "white" selected, 127 otherwise;
  // repainted at once. Nothing without a window.
  void SetBackground();
  // The check box follows on; with on the window covers display and the
  // floater stays above it, without it the window hides and the menu bar
  // is shown again.
  void SetFullscreen(bool on, int display);

  wxZtOrvFullscreenWindow* FullscreenWindow() const { return mWindow; }

 protected:
  // What a full-screen window that ended by itself calls: the check box of
  // that id is cleared wherever a window of the program holds one, and the
  // latest floater of the class (if any) leaves full screen.
  static void EndFullscreen(wxZtOrvFloaterDialog* latest, int checkId);
  // The full-screen controls' events; false for another control.
  bool FullscreenEvent(int id, bool checked);

 private:
  wxCheckBox* mShowBox;
  FullscreenIds mIds;
  wxZtOrvFullscreenWindow* mWindow;
};

#endif
