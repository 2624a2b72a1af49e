/*
 * Shows one page of several at a time, without tabs, and keeps a text per page in mTexts, which
 * runs parallel to the toolkit's m_pages. Inserting and removing change both lists at the same
 * index and then correct m_selection, so that it still names the page shown. Page switches go
 * through SetSelection, and PlaceSelectedPage gives the shown page its place and size.
 * ZtwxPaintedBook adds a paint handler that can draw a picture on the book's own window.
 */
#include "framework/ZtwxBook.h"

#include <wx/dcclient.h>
#include <wx/notebook.h>

#include "framework/ZtwxColorPane.h"

wxIMPLEMENT_DYNAMIC_CLASS(ZtwxBook, wxControl);

wxBEGIN_EVENT_TABLE(ZtwxBook, wxBookCtrlBase)
  EVT_SIZE(ZtwxBook::OnSize)
  EVT_NOTEBOOK_PAGE_CHANGED(wxID_ANY, ZtwxBook::OnPageChanged)
wxEND_EVENT_TABLE()

ZtwxBook::ZtwxBook(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                   const wxString& name) {
  Init();
  Create(parent, id, position, size, style, name);
}

bool ZtwxBook::Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                      const wxString& name) {
  if ((style & wxBK_ALIGN_MASK) == 0) style |= wxBK_TOP;
  return wxControl::Create(parent, id, position, size, style, wxDefaultValidator, name);
}

bool ZtwxBook::SetPageText(size_t index, const wxString& text) {
  if (index >= mTexts.size()) return false;
  mTexts[index] = text;
  return true;
}

wxString ZtwxBook::GetPageText(size_t index) const {
  return index < mTexts.size() ? mTexts[index] : wxString();
}

bool ZtwxBook::DeleteAllPages() {
  mTexts.clear();
  wxBookCtrlBase::DeleteAllPages();
  m_selection = wxNOT_FOUND;
  return true;
}

bool ZtwxBook::InsertPage(size_t index, wxWindow* page, const wxString& text, bool select, int imageId) {
  if (!page || index > GetPageCount()) return false;
  if (!wxBookCtrlBase::InsertPage(index, page, text, select, imageId)) return false;
  // The text goes in only after the base has accepted the page, so a refused insertion leaves both
  // lists equally long.
  mTexts.insert(mTexts.begin() + static_cast<std::ptrdiff_t>(index), text);
  // A page put at or before the selected one pushes it up: with selection 2, inserting at 1 makes
  // it 3, still the same page.
  if (m_selection != wxNOT_FOUND && static_cast<size_t>(m_selection) >= index) ++m_selection;
  int toSelect = wxNOT_FOUND;
  if (select) {
    toSelect = static_cast<int>(index);
  } else if (m_selection == wxNOT_FOUND) {
    toSelect = 0;
  }
  page->Hide();
  if (toSelect != wxNOT_FOUND) SetSelection(static_cast<size_t>(toSelect));
  InvalidateBestSize();
  return true;
}

int ZtwxBook::SetSelection(size_t index) {
  if (index >= GetPageCount()) return wxNOT_FOUND;
  const int previous = m_selection;
  if (previous == static_cast<int>(index)) return previous;
  if (previous != wxNOT_FOUND) m_pages[static_cast<size_t>(previous)]->Hide();
  m_selection = static_cast<int>(index);
  // Placing reads m_selection, so that is set first; the page is sized before it is shown, because
  // hidden pages do not follow the book's size.
  PlaceSelectedPage();
  m_pages[index]->Show();
  Refresh(true);
  return previous;
}

wxWindow* ZtwxBook::DoRemovePage(size_t index) {
  const size_t count = GetPageCount();
  if (index >= count) return nullptr;
  wxWindow* page = m_pages[index];
  m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(index));
  mTexts.erase(mTexts.begin() + static_cast<std::ptrdiff_t>(index));
  if (m_selection == wxNOT_FOUND || static_cast<int>(index) > m_selection) return page;
  int next = wxNOT_FOUND;
  if (count == 1) {
    next = wxNOT_FOUND;
  } else if (count == 2 || m_selection == 0) {
    next = 0;
  } else {
    next = m_selection - 1;
  }
  // The selection is cleared when its own page goes: removing selected page 0 of 3 gives next 0,
  // and SetSelection(0) would return at once if m_selection were still 0. Removing page 0 with
  // selection 2 gives 1 for both values: the same page stays shown under its new index.
  m_selection = static_cast<int>(index) == m_selection ? wxNOT_FOUND : m_selection - 1;
  if (next != wxNOT_FOUND && next != m_selection) SetSelection(static_cast<size_t>(next));
  return page;
}

void ZtwxBook::OnSize(wxSizeEvent& event) {
  event.Skip();
  PlaceSelectedPage();
}

void ZtwxBook::DoSize() {
  PlaceSelectedPage();
}

// The book sends no such event itself; one can arrive from a notebook inside a page, and Skip lets
// it travel on.
void ZtwxBook::OnPageChanged(wxBookCtrlEvent& event) {
  Refresh(true);
  event.Skip();
}

void ZtwxBook::PlaceSelectedPage() {
  if (m_selection == wxNOT_FOUND) return;
  const wxSize client = GetClientSize();
  m_pages[static_cast<size_t>(m_selection)]->SetSize(0, kPageTop, client.x, client.y);
}

// --- ZtwxPaintedBook ----------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(ZtwxPaintedBook, ZtwxBook)
  EVT_PAINT(ZtwxPaintedBook::OnPaintEvent)
wxEND_EVENT_TABLE()

bool ZtwxPaintedBook::ShowsPicture(int) const {
  return false;
}

void ZtwxPaintedBook::OnPaintEvent(wxPaintEvent& event) {
  if (!ShowsPicture(GetSelection()) || !mPicture.IsOk()) {
    event.Skip();
    return;
  }
  wxPaintDC dc(this);
  PrepareDC(dc);
  ZtwxCrispDC(dc);
  const wxSize area = dc.GetSize();
  // A picture larger than the area is cut equally on both sides: width 160 in an area of 100
  // starts at -30.
  dc.DrawBitmap(mPicture, (area.x - mPicture.GetWidth()) / 2, (area.y - mPicture.GetHeight()) / 2, false);
}
