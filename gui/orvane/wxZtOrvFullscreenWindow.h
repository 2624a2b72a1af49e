#ifndef GUI_ORVANE_WXZTORVFULLSCREENWINDOW_H
#define GUI_ORVANE_WXZTORVFULLSCREENWINDOW_H

#include <wx/colour.h>
#include <wx/toplevel.h>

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

// The full-screen control a floater holds: its full-screen window (a child
// of the floater), the "Show fullscreen" check box and the "white" and
// "gray" radio buttons, found by window id in the floater.
class wxZtOrvFullscreenControl {
 public:
  struct Ids {
    int check;
    int white;
    int gray;
  };

  // Makes the window with callback; leaves full screen off.
  wxZtOrvFullscreenControl(wxWindow* floater, Ids ids, wxZtOrvFullscreenWindow::Callback callback);

  // The window's colour: 255 grey with "white" selected, 127 otherwise;
  // repainted at once. Nothing without a window.
  void SetBackground();
  // The check box follows on; with on the window covers display and the
  // floater stays above it, without it the window hides and the menu bar
  // is shown again.
  void SetFullscreen(bool on, int display);
  // Clears the check box of that id wherever a window of the program holds
  // one (the full-screen window ended by itself).
  static void ClearCheckBox(int checkId);

  wxZtOrvFullscreenWindow* Window() const { return mWindow; }

 private:
  wxWindow* mFloater;
  Ids mIds;
  wxZtOrvFullscreenWindow* mWindow;
};

#endif
