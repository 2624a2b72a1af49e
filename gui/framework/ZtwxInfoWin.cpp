#include "framework/ZtwxInfoWin.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/gdicmn.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtRect.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxPlacement.h"

ZtwxInfoWin* ZtwxInfoWin::mInstance = nullptr;

wxBEGIN_EVENT_TABLE(ZtwxInfoWin, wxTopLevelWindow)
  EVT_BUTTON(ZtwxInfoWin::kCloseId, ZtwxInfoWin::OnCloseBtn)
  EVT_CLOSE(ZtwxInfoWin::OnClose)
  EVT_TIMER(wxID_ANY, ZtwxInfoWin::OnTimer)
wxEND_EVENT_TABLE()

namespace {

// The client area of display 0: its rectangle in the display list, less what
// the desktop keeps for panels.
wxRect MainClientArea() {
  wxRect area = wxGetClientDisplayRect();
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  if (monitors && monitors->GetCount() > 0) {
    ZtRect rect;
    monitors->GetRect(0, rect);
    const wxRect display(rect.Left(), rect.Top(), rect.Right() - rect.Left(), rect.Bottom() - rect.Top());
    const wxRect both = display.Intersect(area);
    area = both.IsEmpty() ? display : both;
  }
  return area;
}

}  // namespace

ZtwxInfoWin* ZtwxInfoWin::Instance() {
  if (!mInstance) mInstance = new ZtwxInfoWin();
  return mInstance;
}

ZtwxInfoWin::ZtwxInfoWin()
    : wxTopLevelWindow(nullptr, wxID_ANY, "Info", wxDefaultPosition, wxDefaultSize, wxSTAY_ON_TOP | wxBORDER_NONE),
      mTimer(this) {
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  createDialog(panel, false, true);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(panel, 1, wxEXPAND | wxALL, 0);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  SetTransparent(224);
  panel->SetBackgroundColour(wxColour(160, 160, 160));
  SetBitMap(wxBitmap());
}

ZtwxInfoWin::~ZtwxInfoWin() {
  mTimer.Stop();
  if (mInstance == this) mInstance = nullptr;
}

wxSizer* ZtwxInfoWin::createDialog(wxWindow* parent, bool fit, bool setSizer) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* picture = new wxStaticBitmap(parent, static_cast<wxWindowID>(kBitmapId), wxBitmap());
  top->Add(picture, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  auto* column = new wxBoxSizer(wxVERTICAL);
  // The text is at least 200 pixels wide and grows with a longer notice (a
  // fixed width would cut it).
  auto* text = new wxStaticText(parent, static_cast<wxWindowID>(kTextId), wxString());
  column->Add(200, 0);
  column->Add(text, 1, wxEXPAND | wxALL, 5);
  auto* close = new wxButton(parent, static_cast<wxWindowID>(kCloseId), "Close");
  column->Add(close, 0, wxALL | wxALIGN_RIGHT, 5);
  top->Add(column, 1, wxEXPAND | wxALL, 5);
  if (setSizer) {
    parent->SetSizer(top);
    if (fit) top->SetSizeHints(parent);
  }
  return top;
}

void ZtwxInfoWin::ShowInfo(const ZtString& text, long time) {
  ZtwxItem(this, kTextId).SetText(text, 0);
  // The window is placed while hidden, with the size it is shown with, and
  // never follows its size once shown. A notice that needs another size
  // while one is shown comes up anew in its place.
  if (IsShown() && GetSizer() && GetSizer()->ComputeFittingWindowSize(this) != GetSize()) Hide();
  if (!IsShown()) {
    FitAndPlaceTopRight();
    Show(true);
  }
  // A negative time keeps the notice until Close, also against the time-out
  // of an earlier notice.
  if (time >= 0) {
    mTimer.StartOnce(time == 0 ? kDefaultMs : static_cast<int>(time));
  } else {
    mTimer.Stop();
  }
}

void ZtwxInfoWin::FitAndPlaceTopRight() {
  ZtwxRealizeHidden(this);
  // Fitted as the toolkit fits the window again when it shows it: the
  // minimum and the size from the sizer.
  SetMinSize(wxDefaultSize);
  if (wxSizer* sizer = GetSizer()) sizer->SetSizeHints(this);
  const wxRect area = MainClientArea();
  const wxSize size = GetSize();
  Move(area.GetLeft() + area.GetWidth() - size.GetWidth() - 6, area.GetTop() + 5);
}

void ZtwxInfoWin::SetBitMap(const wxBitmap& bitmap) {
  auto* picture = dynamic_cast<wxStaticBitmap*>(FindWindow(kBitmapId));
  if (!picture) return;
  if (bitmap.IsOk() && bitmap.GetWidth() > 1) {
    picture->SetBitmap(bitmap);
    picture->Show(true);
  } else {
    picture->Show(false);
  }
  Layout();
}

void ZtwxInfoWin::OnTimer(wxTimerEvent&) {
  Hide();
}

void ZtwxInfoWin::OnCloseBtn(wxCommandEvent&) {
  mTimer.Stop();
  Hide();
}

void ZtwxInfoWin::OnClose(wxCloseEvent&) {
  mTimer.Stop();
  if (mInstance == this) mInstance = nullptr;
  Destroy();
}
