#ifndef GUI_ORVANE_WXZTORVCOLORDELTADLG_H
#define GUI_ORVANE_WXZTORVCOLORDELTADLG_H

#include "ZtCore/ZtString.h"
#include "ZtwxOrvRangeNote.h"
#include "wxZtOrvPanel.h"

class wxCommandEvent;
class ZtwxColorPane;

// The guide window's "Spot Color" page, a colour-difference workbench over
// the library's colour-difference window: the user picks a display colour
// (RGB sliders, an RGB or a Lab text, converted into each other through the
// model of the display the guide window is on), shown in a large patch, and
// measures the white base, a reference and a sample of the patch shown; the
// library sends the measured values and their differences back. The page
// starts under the guide's id and takes the library window's id once that
// window names it (6010).
class wxZtOrvColorDeltaDlg : public wxZtOrvPanel {
 public:
  wxZtOrvColorDeltaDlg(wxWindow* parent, long commId);

  void DoMessage(const ZtMessage& message) override;
  void OnDialogEvent(wxCommandEvent& event);

 private:
  // The display colour converted by the library (2001, 2002) for the
  // guide window's display.
  void Convert(long command, const ZtString& text);
  void ShowRGB(const ZtString& text);
  void ShowLab(const ZtString& text);
  void ShowMeasured(const ZtMessage& message, int lab, ZtwxColorPane* pane, int xyz);
  // A measurement's values told to screen readers once, whole: the white;
  // a reference's or a sample's Lab and XYZ, then the differences the
  // library sends after them.
  void TellWhite();
  void TellMeasured(int lab, int xyz);
  void TellDifferences();
  void TypedRGB();
  void MeasureWhite();
  // The colour the large patch shows as "r g b": what the instrument in
  // front of it measures, named in the measuring order so that a simulating
  // instrument measures it too.
  ZtString ShownPatch() const;

  ZtwxColorPane* mDisplayPane;
  ZtwxColorPane* mReferencePane;
  ZtwxColorPane* mSamplePane;
  ZtString mSavedColor;
  // A typed text that names no colour: the information line names the
  // range the field takes until a colour is typed.
  ZtwxOrvRangeNote mRangeNote;
  // While the page writes a control's text itself.
  bool mOwnWrite = false;
  // A reference or sample was measured: its differences are told as they
  // come.
  bool mTellDifferences = false;
};

#endif
