#ifndef GUI_FRAMEWORK_ZTWXREADING_H
#define GUI_FRAMEWORK_ZTWXREADING_H

#include <wx/control.h>
#include <wx/string.h>

class wxFocusEvent;
class wxPaintEvent;

// A value a window shows as text (a measured reading, a difference) that
// the keyboard reaches: Tab stops on it, a dotted frame shows it has the
// keyboard, and a screen reader reads its caption and its value ("XYZ:
// 96.4 100.0 82.5"), whatever the window writes into it later. The program
// draws its text, as a static text shows it: the toolkit's static texts
// never take the keyboard.
class ZtwxReading : public wxControl {
 public:
  ZtwxReading(wxWindow* parent, wxWindowID id, const wxString& text,
              const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  // The words said before the value; the name readers read becomes
  // "caption: value" (the caption alone for no value).
  void SetCaption(const wxString& caption);
  const wxString& Caption() const { return mCaption; }
  // The value shown (an empty one keeps a blank, so that its line keeps
  // its height); the name readers read follows it.
  void SetLabel(const wxString& text) override;
  // The value as shown, its lines as one.
  wxString Value() const;
  // What readers read: the caption and the value.
  wxString Said() const;

  // The name readers read for a value shown under a caption.
  static wxString SpokenName(const wxString& caption, const wxString& value);

  bool HasTransparentBackground() override { return true; }

 protected:
  wxSize DoGetBestClientSize() const override;

 private:
  void Rename();
  void OnPaint(wxPaintEvent& event);
  void OnFocus(wxFocusEvent& event);

  wxString mCaption;
};

#endif
