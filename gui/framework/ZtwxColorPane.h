#ifndef GUI_FRAMEWORK_ZTWXCOLORPANE_H
#define GUI_FRAMEWORK_ZTWXCOLORPANE_H

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/window.h>

class ZtString;
class wxDC;

// A centre colour inside a frame colour: style 0 a rectangle, 1 two
// diagonal halves, 2 an oval (other styles draw as 0).
class ZtwxColorPane : public wxWindow {
 public:
  ZtwxColorPane(wxWindow* parent, wxWindowID id, const wxSize& size, const wxColour& frameColour,
                const wxColour& centreColour, int frameWidth, int style);
  // A picture: the keyboard passes it by (Tab goes on to the next
  // control) and a click does not take the focus from a control.
  bool AcceptsFocus() const override { return false; }

  // Repaints at once.
  void SetCenterColor(const wxColour& colour);
  // "r g b": the low eight bits of each; anything but three integers
  // changes nothing.
  void SetCenterColor(const ZtString& text);
  const wxColour& GetCenterColor() const { return mCentre; }

  void OnPaint(wxPaintEvent& event);

 private:
  wxColour mCentre;
  wxColour mFrame;
  int mFrameWidth;
  int mStyle;

  wxDECLARE_EVENT_TABLE();
};

// The patch a display shows while an instrument measures it. A colour text
// whose first number is -1 shows black over white instead. Its accessible
// description says what it shows ("r g b", or "black over white"), and the
// accessibility bus tells each change, so that a listener hears every patch.
class ZtwxMeasurePane : public wxWindow {
 public:
  ZtwxMeasurePane(wxWindow* parent, wxWindowID id, const wxSize& size, const wxColour& frameColour,
                  int frameWidth, int shape);
  // A picture: the keyboard passes it by (Tab goes on to the next
  // control) and a click does not take the focus from a control.
  bool AcceptsFocus() const override { return false; }

  // The colour is on the screen when this returns.
  void SetColor(const wxColour& colour);
  void SetColor(const ZtString& text);
  void SetShape(int shape) { mShape = shape; }
  void SetDrawPanelImage(bool draw) { mDrawPanelImage = draw; }
  void SetPanelImage(const wxImage& image);

  int SplitCode() const { return mSplit; }

  virtual void OnPaint(wxPaintEvent& event);
  // Mouse events go on to the parent unchanged.
  void OnMouse(wxMouseEvent& event);

 private:
  void Describe();

  wxColour mPatch = wxColour(255, 255, 255);
  wxColour mFrame;
  int mFrameWidth;
  int mShape;
  wxImage mPanelImage;
  bool mDrawPanelImage = false;
  int mSplit = 0;

  wxDECLARE_EVENT_TABLE();
};

// Reads "r g b" (three integers) into an opaque colour of the low eight bits
// of each, and the first number as it stands; false (nothing changed)
// unless exactly three were read.
bool ZtwxColorFromText(const ZtString& text, wxColour& colour, int& first);
// Turns off smoothing: the panes draw exact pixels (patches are measured,
// pictures compared).
void ZtwxCrispDC(wxDC& dc);
// An oval inside a frame of frameWidth pixels, as the panes draw it.
void ZtwxDrawFramedOval(wxDC& dc, const wxSize& size, const wxColour& frame, int frameWidth,
                        const wxColour& fill);

#endif
