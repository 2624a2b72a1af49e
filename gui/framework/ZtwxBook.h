#ifndef GUI_FRAMEWORK_ZTWXBOOK_H
#define GUI_FRAMEWORK_ZTWXBOOK_H

#include <wx/bitmap.h>
#include <wx/bookctrl.h>
#include <wx/containr.h>

#include <vector>

class wxPaintEvent;

// A page control without tabs: it shows exactly the selected page, 5 pixels
// below its client origin with the whole client size, and keeps a text per
// page. Selecting sends no page events and cannot be vetoed. Creatable by
// class name ("ZtwxBook").
//
// The book is a container for the keyboard, as a panel is: it takes no
// focus itself while it holds a page, so Tab and the arrow keys pass through
// it into the controls of the page shown (the toolkit stops at a window that
// takes the focus itself and never enters its children).
class ZtwxBook : public wxNavigationEnabled<wxBookCtrlBase> {
 public:
  static constexpr int kPageTop = 5;

  ZtwxBook() { Init(); }
  ZtwxBook(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "ZtwxBook");

  // Without an alignment bit the book counts as aligned at the top.
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "ZtwxBook");

  int GetSelection() const override { return m_selection; }
  bool SetPageText(size_t index, const wxString& text) override;
  wxString GetPageText(size_t index) const override;
  int GetPageImage(size_t) const override { return -1; }
  bool SetPageImage(size_t, int) override { return true; }
  wxSize CalcSizeFromPage(const wxSize& pageSize) const override { return pageSize; }
  bool DeleteAllPages() override;
  bool InsertPage(size_t index, wxWindow* page, const wxString& text, bool select = false,
                  int imageId = NO_IMAGE) override;
  // The previous selection; -1 for an index outside the pages (negative
  // ones included, which arrive here as huge values).
  int SetSelection(size_t index) override;
  int ChangeSelection(size_t index) override { return SetSelection(index); }

  void OnSize(wxSizeEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);

 protected:
  wxWindow* DoRemovePage(size_t index) override;
  // The toolkit's own layout pass places the shown page as the book does.
  void DoSize() override;

 private:
  void Init() { m_selection = wxNOT_FOUND; }
  void PlaceSelectedPage();

  std::vector<wxString> mTexts;

  wxDECLARE_DYNAMIC_CLASS(ZtwxBook);
  wxDECLARE_EVENT_TABLE();
};

// A book that paints one picture, centred, over its area instead of the
// page whenever ShowsPicture says so for the selection.
class ZtwxPaintedBook : public ZtwxBook {
 public:
  using ZtwxBook::ZtwxBook;

  virtual bool ShowsPicture(int pageIndex) const;
  void SetPicture(const wxBitmap& picture) { mPicture = picture; }

  void OnPaintEvent(wxPaintEvent& event);

 private:
  wxBitmap mPicture;

  wxDECLARE_EVENT_TABLE();
};

#endif
