#ifndef GUI_FRAMEWORK_ZTWXCUSTOMBUTTON_H
#define GUI_FRAMEWORK_ZTWXCUSTOMBUTTON_H

#include <wx/control.h>

class wxDC;
class wxMouseEvent;
class wxPaintEvent;

// A push button that draws itself (grey, red while pressed) and reports a
// click as an ordinary button-click event, queued on its own handler.
// Creatable by class name ("ZtwxCustomButton").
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

 private:
  int mState = kIdle;
  int mValue = 0;

  wxDECLARE_DYNAMIC_CLASS(ZtwxCustomButton);
  wxDECLARE_EVENT_TABLE();
};

#endif
