#ifndef GUI_FRAMEWORK_ZTWXDIALOGS_H
#define GUI_FRAMEWORK_ZTWXDIALOGS_H

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <string>
#include <utility>
#include <vector>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"

class wxFileDialog;
class wxSizer;
class wxWindow;

// The standard dialogs of the library's requests: a modal message box, a
// file dialog built from a request text, and a modal choice among options.

// While a modal box or dialog waits for the user, the windows behind it
// must paint: a window frozen by the handler that led to the box (a page
// change whose library call raised an alert) would stay unpainted, black,
// until the box closed. For its scope every frozen window of the program is
// thawed; afterwards each is frozen again as often as it was.
class ZtwxThawWhileModal {
 public:
  ZtwxThawWhileModal();
  ~ZtwxThawWhileModal();
  ZtwxThawWhileModal(const ZtwxThawWhileModal&) = delete;
  ZtwxThawWhileModal& operator=(const ZtwxThawWhileModal&) = delete;

 private:
  void Thaw(wxWindow* window);

  std::vector<std::pair<wxWeakRef<wxWindow>, int>> mThawed;
};

// Shows a modal message box; the id of the button that closed it. The
// program's windows paint behind it (ZtwxThawWhileModal). A word longer
// than a line (a path, a long file name) may break across lines, so that
// the box stays as narrow as a line of text.
int ZtwxMessageDialog(wxWindow* parent, const ZtString& text, const ZtString& title, long style,
                      const wxPoint& position);

// The file dialog for a request of up to four tab-separated fields:
// message, default file name, wildcard, default folder. A request of more
// fields uses none of them. Without a default folder it opens in the user's
// home folder (not the program's). A save dialog does not ask before
// replacing a file: whoever writes it asks the program's one question
// (ZtReplaceQuestion), so that it is asked once. The caller shows it and
// leaves it: one open and one save dialog per
// window are kept for the program's life and filled anew for each request,
// because the toolkit's chooser, once destroyed, leaves objects behind that
// a screen reader still asks about (the toolkit then writes criticals for
// each of them, whatever page the user is on by then).
// In a save dialog the name follows the type chosen: choosing a filter, and
// accepting the dialog, gives the name that filter's extension
// (ZtwxNameForFilter), so that the file chosen is of the type chosen.
wxFileDialog& ZtwxFileChooser(bool save, const ZtString& request, wxWindow* parent);

// The name a save dialog of the wildcard gives the file for the filter of
// that index: a name that ends in one of the filter's extensions (letter
// case aside) stays; one that ends in another filter's extension, or in a
// bare point, has it replaced by the filter's first; any other gets it
// appended ("rep-html" is "rep-html.html" for "*.html"). A filter of no
// extension ("*") and a name without a file name leave the name.
std::string ZtwxNameForFilter(const std::string& name, const wxString& wildcard, int filter);

// The folder a profile chooser opens in: the user's profile folder (made
// when missing), else the home folder.
wxString ZtwxUserProfileFolder();

// A modal choice among options (already translated), one radio button each
// (window ids 1000 + i), with OK and Cancel. A preselected index outside the
// options selects the first.
class ZtwxRadioBoxDialog : public wxDialog {
 public:
  static constexpr long kFirstOptionId = 1000;

  ZtwxRadioBoxDialog(const ZtArray<ZtString>& options, const ZtString& title, int selected, const wxSize& size,
                     const wxPoint& position);

  virtual void DoCreateRadioBoxSizer(wxWindow* parent, const ZtArray<ZtString>& options);
  virtual void OnDialogEvent(wxCommandEvent& event);
  virtual int GetResultValue() const { return mResultValue; }
  virtual ZtString GetResultText() const { return mResultText; }

 private:
  int mSelected = 0;
  int mResultValue = 0;
  ZtString mResultText;

  wxDECLARE_EVENT_TABLE();
};

#endif
