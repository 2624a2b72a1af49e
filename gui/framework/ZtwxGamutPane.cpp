/*
 * Draws a closed outline of a*b* pairs over a background picture stretched to the window.
 * SetGamutAB stores the clamped numbers and LoadBackgroundImage the picture at its own size;
 * OnPaint turns both into pixels, from the area it finds at that moment. Outline and picture are
 * independent, and either may be missing.
 */
#include "framework/ZtwxGamutPane.h"

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/imagiff.h>
#include <wx/imagjpeg.h>
#include <wx/imagpcx.h>
#include <wx/imagpng.h>
#include <wx/imagpnm.h>
#include <wx/imagtga.h>
#include <wx/imagtiff.h>
#include <wx/imagxpm.h>
#include <wx/log.h>

#include <algorithm>
#include <vector>

#include "ZtCore/ZtString.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxColorPane.h"

wxBEGIN_EVENT_TABLE(ZtwxGamutPane, wxWindow)
  EVT_PAINT(ZtwxGamutPane::OnPaint)
wxEND_EVENT_TABLE()

ZtwxGamutPane::ZtwxGamutPane(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, 0, "panel") {
  // The toolkit's widget was made able to take the focus before this
  // class's AcceptsFocus counted: a focus moved into the page must pass it by.
  SetCanFocus(false);
}

void ZtwxGamutPane::SetGamutAB(const ZtString& text) {
  ZtVector values;
  values.SetString(text);
  for (int i = 0; i < values.GetDim(); ++i) {
    // The outline travels in single precision.
    const float value = static_cast<float>(values[i]);
    // OnPaint relies on this range to keep the points within the window's edges: 130.5 becomes
    // 128, the right or upper edge.
    values[i] = std::clamp(static_cast<double>(value), -128.0, 128.0);
  }
  mOutline = values;
  // Refresh only marks the window for painting, without erasing it; Update then paints at once.
  Refresh(false);
  Update();
  ZtwxUpdateUI();
}

namespace {

// Every reader of the toolkit that the program has not registered yet (a
// second registration of a type makes the toolkit complain).
void ZtwxAddImageHandlers() {
  const auto add = [](wxBitmapType type, wxImageHandler* (*make)()) {
    // The handler is created only when its type is missing, as wxImage takes ownership of what it
    // is given.
    if (!wxImage::FindHandler(type)) wxImage::AddHandler(make());
  };
  add(wxBITMAP_TYPE_PNG, [] { return static_cast<wxImageHandler*>(new wxPNGHandler); });
  add(wxBITMAP_TYPE_JPEG, [] { return static_cast<wxImageHandler*>(new wxJPEGHandler); });
  add(wxBITMAP_TYPE_TIFF, [] { return static_cast<wxImageHandler*>(new wxTIFFHandler); });
  add(wxBITMAP_TYPE_GIF, [] { return static_cast<wxImageHandler*>(new wxGIFHandler); });
  add(wxBITMAP_TYPE_PNM, [] { return static_cast<wxImageHandler*>(new wxPNMHandler); });
  add(wxBITMAP_TYPE_PCX, [] { return static_cast<wxImageHandler*>(new wxPCXHandler); });
  add(wxBITMAP_TYPE_IFF, [] { return static_cast<wxImageHandler*>(new wxIFFHandler); });
  add(wxBITMAP_TYPE_ICO, [] { return static_cast<wxImageHandler*>(new wxICOHandler); });
  add(wxBITMAP_TYPE_CUR, [] { return static_cast<wxImageHandler*>(new wxCURHandler); });
  add(wxBITMAP_TYPE_ANI, [] { return static_cast<wxImageHandler*>(new wxANIHandler); });
  add(wxBITMAP_TYPE_TGA, [] { return static_cast<wxImageHandler*>(new wxTGAHandler); });
  add(wxBITMAP_TYPE_XPM, [] { return static_cast<wxImageHandler*>(new wxXPMHandler); });
}

}  // namespace

void ZtwxGamutPane::LoadBackgroundImage(const wxString& path) {
  // Emptied first, so that a missing file drops the earlier picture instead of keeping it.
  mBackground = wxImage();
  if (!wxFileName::FileExists(path)) return;
  // The picture may be of any type the toolkit reads: all its readers.
  ZtwxAddImageHandlers();
  const wxLogNull quiet;
  mBackground.LoadFile(path, wxBITMAP_TYPE_ANY);
}

void ZtwxGamutPane::OnPaint(wxPaintEvent& event) {
  {
    wxPaintDC dc(this);
    PrepareDC(dc);
    ZtwxCrispDC(dc);
    const wxSize area = dc.GetSize();
    const int w = area.x;
    const int h = area.y;
    if (mBackground.IsOk() && w > 0 && h > 0) {
      // Scale returns a copy, so each resize starts again from the loaded picture and loses no
      // detail.
      dc.DrawBitmap(wxBitmap(mBackground.Scale(w, h, wxIMAGE_QUALITY_NORMAL)), 0, 0, true);
    }
    // An odd last number has no partner and is dropped: 7 values give 3 pairs.
    const int pairs = mOutline.GetDim() / 2;
    if (pairs > 0) {
      dc.SetPen(wxPen(wxColour(0, 0, 0), 1, wxPENSTYLE_SOLID));
      std::vector<wxPoint> points;
      for (int k = 0; k < pairs; ++k) {
        const int a = static_cast<int>(mOutline[2 * k]);
        const int b = static_cast<int>(mOutline[2 * k + 1]);
        // Multiplying before dividing keeps the integer result from collapsing to 0, and b is
        // flipped because pixel rows grow downward. In a window of 512 by 256, a = 64 and b = -28
        // give x = 192 * 512 / 256 = 384 and y = 256 - 100 * 256 / 256 = 156.
        points.emplace_back((a + 128) * w / 256, h - (b + 128) * h / 256);
      }
      dc.DrawLine(points.back(), points.front());
      for (size_t k = 0; k + 1 < points.size(); ++k) dc.DrawLine(points[k], points[k + 1]);
    }
  }
  event.Skip();
}
