#ifndef GUI_FRAMEWORK_ZTWXGRAPHPANE_H
#define GUI_FRAMEWORK_ZTWXGRAPHPANE_H

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/window.h>

#include "ZtCore/ZtString.h"
#include "framework/ZtwxCommObject.h"

class wxDC;
class wxMouseEvent;
class wxPaintEvent;
class wxSizeEvent;

// A two-dimensional vector graph in world coordinates. The pane keeps no
// shapes, only one text of drawing commands, and replays it from the start
// into an off-screen bitmap on every paint. Peers append texts with message
// ZtGraphCmd; a left click reports its world position with
// ZtGraphPointSelected.
class ZtwxGraphPane : public wxWindow, public ZtwxCommObject {
 public:
  // The picture under the graph and its pixel rectangle in the pane. The
  // loaded image is kept as read; each paint draws a scaled copy, so a
  // shrink never costs resolution later.
  struct ImageData {
    wxImage image;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };

  ZtwxGraphPane(wxWindow* parent, int id, const wxSize& size, long commId);
  ~ZtwxGraphPane() override;

  // A picture that takes clicks but no keys: the keyboard passes it by and
  // a click does not take the focus from a control.
  bool AcceptsFocus() const override { return false; }

  wxWindow* GetWindow() override { return this; }
  void DoMessage(const ZtMessage& message) override;

  // Appends " cmd". "show" repaints at once; "clear" alone clears the pane
  // (and is not kept).
  void GraphCmd(const ZtString& cmd);
  // Grid range and range back to 0..1 and an empty command list; no repaint.
  void Clear();
  void SetRange(double x0, double y0, double x1, double y1);
  void SetLineWidth(int n);
  void SetColor(int r, int g, int b);
  void Point(double x, double y);
  void LineTo(double x, double y);
  void Move(double x, double y);
  // Repaints at once.
  void Draw();
  void LoadBgImg(const wxString& path);
  void DeleteBgImg();

  // World to pixel. A degenerate range maps to 0; values out of reach (NaN
  // included) are limited before the cut to int so that no command text
  // can overflow the conversion.
  int ScaleX(double x) const;
  int ScaleY(double y) const;
  // Pixel to world, 0 on a degenerate frame.
  double PixelToWorldX(double px) const;
  double PixelToWorldY(double py) const;

  // Replays a command text against the pane's drawing state; never fails.
  void Playback(wxDC& dc, const ZtString& text);
  // The next word's leading number; 0 without one.
  static double ReadDouble(const ZtString& text, long& pos);
  static long ReadInt(const ZtString& text, long& pos);

  // Drawing primitives of the commands.
  void GClear(wxDC& dc);
  virtual void GDrawBackground(wxDC& dc);
  virtual void GDrawGrid(wxDC& dc);
  void GLine(wxDC& dc, double x, double y);
  void GPoint(wxDC& dc, double x, double y);
  void GText(wxDC& dc, const ZtString& text, double x, double y);
  void GFont(wxDC& dc, const ZtString& face, int size, int weight);
  void GSetColor(wxDC& dc, const wxColour& colour);

  const ZtString& GetCommands() const { return mCommands; }
  bool GridOn() const { return mGrid; }
  const wxColour& DrawingColour() const { return mColour; }
  double CurrentX() const { return mCx; }
  double CurrentY() const { return mCy; }
  const ImageData* BackgroundImage() const { return mImage; }

  // Renders the pane as a paint would, into a bitmap of the window's size.
  wxBitmap RenderBitmap();

  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMouseClick(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);

 private:
  void DoSize();
  void ResetPaintState();
  void ApplyColour(wxDC& dc, const wxColour& colour);
  void DrawPolygon(wxDC& dc, const ZtString& text, long& pos);
  void DrawLineColour(wxDC& dc, long index);

  ZtString mCommands;
  ImageData* mImage = nullptr;

  double mX0 = 0, mX1 = 1, mY0 = 0, mY1 = 1;
  double mGx0 = 0, mGx1 = 0, mGy0 = 0, mGy1 = 0;
  int mLeft = 0, mBottom = 0, mRight = 0, mTop = 0;
  double mCx = 0, mCy = 0;
  double mPointRadius = 2.0;
  int mHAlign = 0;
  int mVAlign = 3;
  int mRotation = 0;
  wxColour mColour{0, 0, 0, 255};
  wxColour mBackground{255, 255, 255, 255};
  int mPenWidth = 1;
  bool mGrid = true;
  wxBrush mBrush;
  wxPen mPen;

  wxDECLARE_EVENT_TABLE();
};

#endif
