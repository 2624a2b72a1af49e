#ifndef GUI_FRAMEWORK_ZTWXCUSTOMBUTTON_H
#define GUI_FRAMEWORK_ZTWXCUSTOMBUTTON_H

#include <wx/control.h>

class wxDC;
class wxFocusEvent;
class wxKeyEvent;
class wxMouseEvent;
class wxPaintEvent;

// A push button that draws itself (grey, red while pressed) and reports a
// click as an ordinary button-click event, queued on its own handler.
// Creatable by class name ("ZtwxCustomButton").
//
// From the keyboard it is a button as the toolkit's are: Tab reaches it, it
// draws a focus frame while it has the focus, Space presses it (the click
// comes when the key is released) and Return or the keypad's Enter click it.
class ZtwxCustomButton : public wxControl {
 public:
  enum State { kIdle = 0, kPressed = 1, kDisabled = 2, kMouseOver = 3 };

  ZtwxCustomButton() = default;

  void SetValue(int value);
  int GetValue() const { return mValue; }
  int GetState() const { return mState; }

  bool Enable(bool enable = true) override;
  virtual void paintDC(wxDC& dc);
  void paintNow();

  void onPaintEvent(wxPaintEvent& event);
  void onMouseDown(wxMouseEvent& event);
  void onMouseReleased(wxMouseEvent& event);
  void onMouseLeftWindow(wxMouseEvent& event);
  void onMouseEnterWindow(wxMouseEvent& event);
  void onKeyDown(wxKeyEvent& event);
  void onKeyUp(wxKeyEvent& event);
  void onFocusChanged(wxFocusEvent& event);

 private:
  // Back to idle, then the click queued.
  void Click();

  int mState = kIdle;
  int mValue = 0;
  // Pressed by Space (not by the mouse): released by the key.
  bool mSpaceDown = false;

  wxDECLARE_DYNAMIC_CLASS(ZtwxCustomButton);
  wxDECLARE_EVENT_TABLE();
};

#endif
