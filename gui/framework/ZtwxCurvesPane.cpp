#include "framework/ZtwxCurvesPane.h"

#include <wx/dcclient.h>

#include <cmath>

#include "ZtCore/ZtString.h"
#include "framework/ZtwxColorPane.h"

namespace {

int RasterSize(int value) {
  return value / 8 * 8;
}

}  // namespace

// --- ZtwxFinetuneCurvesPane ---------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(ZtwxFinetuneCurvesPane, wxWindow)
  EVT_PAINT(ZtwxFinetuneCurvesPane::OnPaint)
wxEND_EVENT_TABLE()

ZtwxFinetuneCurvesPane::ZtwxFinetuneCurvesPane(wxWindow* parent, wxWindowID id, const wxSize& size, const wxColour&,
                                               int, const wxColour&)
    : wxWindow(parent, id, wxDefaultPosition, size, 0, "panel") {
  // The toolkit's widget was made able to take the focus before this
  // class's AcceptsFocus counted: a focus moved into the page must pass it by.
  SetCanFocus(false);
}

void ZtwxFinetuneCurvesPane::SetCurve(int index, const ZtString& text) {
  if (index < 0 || index > 2) return;
  ZtVector values;
  values.SetString(text);
  mCurves[index] = values;
}

void ZtwxFinetuneCurvesPane::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  PrepareDC(dc);
  ZtwxCrispDC(dc);
  const wxSize size = GetSize();
  const int w = RasterSize(size.x);
  const int h = RasterSize(size.y);
  dc.SetPen(wxPen(wxColour(0, 0, 0), 1));
  dc.SetBrush(wxBrush(wxColour(242, 242, 242)));
  dc.DrawRectangle(0, 0, w, h);
  const int rowStep = h / 8;
  const int columnStep = w / 8;
  const wxColour grey(192, 192, 192);
  // Square ends: a wide line must not reach past the raster's edge.
  const auto rasterPen = [&grey](int k) {
    wxPen pen(grey, k == 4 ? 3 : 1);
    pen.SetCap(wxCAP_BUTT);
    return pen;
  };
  for (int k = 7; k >= 1; --k) {
    dc.SetPen(rasterPen(k));
    dc.DrawLine(1, k * rowStep, w - 1, k * rowStep);
  }
  for (int k = 1; k <= 7; ++k) {
    dc.SetPen(rasterPen(k));
    dc.DrawLine(k * columnStep - 1, 1, k * columnStep - 1, h - 1);
  }
  const wxColour colours[3] = {wxColour(255, 0, 0), wxColour(0, 255, 0), wxColour(0, 0, 255)};
  for (int c = 0; c < 3; ++c) {
    const ZtVector& curve = mCurves[c];
    if (curve.GetDim() < 2 || w < 2) continue;
    dc.SetPen(wxPen(colours[c], 1));
    std::vector<wxPoint> points;
    points.emplace_back(1, h - 2);
    for (int i = 0; i <= w - 2; ++i) {
      const double v = curve.InterpolateValue(static_cast<double>(i) / (w - 1));
      points.emplace_back(i + 1, (h - 2) - static_cast<int>(std::floor(v * (h - 1) + 0.5)));
    }
    dc.DrawLines(static_cast<int>(points.size()), points.data());
  }
}

// --- ZtwxGradientPane ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(ZtwxGradientPane, wxWindow)
  EVT_PAINT(ZtwxGradientPane::OnPaint)
wxEND_EVENT_TABLE()

ZtwxGradientPane::ZtwxGradientPane(wxWindow* parent, wxWindowID id, const wxSize& size, const wxColour&, int,
                                   const wxColour&)
    : wxWindow(parent, id, wxDefaultPosition, size, 0, "panel") {
  // The toolkit's widget was made able to take the focus before this
  // class's AcceptsFocus counted: a focus moved into the page must pass it by.
  SetCanFocus(false);
}

void ZtwxGradientPane::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  PrepareDC(dc);
  ZtwxCrispDC(dc);
  const int h = RasterSize(GetSize().y);
  const wxSize area = dc.GetSize();
  const int side = h / 21;
  const int x = area.x - side;
  dc.SetPen(*wxTRANSPARENT_PEN);
  for (int n = 0; n <= 21; ++n) {
    const unsigned char grey = static_cast<unsigned char>(12 * n);
    dc.SetBrush(wxBrush(wxColour(grey, grey, grey)));
    dc.DrawRectangle(x, (21 - n) * side, side, side);
  }
  const int rest = area.y % 8;
  if (rest != 0) {
    const wxColour background(240, 240, 240);
    SetBackgroundColour(background);
    dc.SetPen(wxPen(background, 1));
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(x, h, side, rest);
  }
}

// --- ZtwxImagePane ------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(ZtwxImagePane, wxWindow)
  EVT_PAINT(ZtwxImagePane::OnPaint)
wxEND_EVENT_TABLE()

ZtwxImagePane::ZtwxImagePane(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, 0, "panel") {
  // The toolkit's widget was made able to take the focus before this
  // class's AcceptsFocus counted: a focus moved into the page must pass it by.
  SetCanFocus(false);
}

void ZtwxImagePane::SetImage(const wxImage& image, int x, int y, int width, int height) {
  mImage = image;
  mX = x;
  mY = y;
  mWidth = width;
  mHeight = height;
  Refresh();
}

void ZtwxImagePane::OnPaint(wxPaintEvent& event) {
  if (!mImage.IsOk() || mWidth <= 0 || mHeight <= 0) {
    event.Skip();
    return;
  }
  wxPaintDC dc(this);
  PrepareDC(dc);
  ZtwxCrispDC(dc);
  SetSize(mX + mWidth, mY + mHeight);
  dc.DrawBitmap(wxBitmap(mImage.Scale(mWidth, mHeight, wxIMAGE_QUALITY_NORMAL)), mX, mY, false);
}
