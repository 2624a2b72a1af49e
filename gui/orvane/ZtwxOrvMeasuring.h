#ifndef GUI_ORVANE_ZTWXORVMEASURING_H
#define GUI_ORVANE_ZTWXORVMEASURING_H

// wx/weakref.h uses std::is_base_of without including its header.
#include <type_traits>

#include <wx/weakref.h>

#include <wx/string.h>

#include "ZtCore/ZtString.h"

class ZtMessage;
class ZtwxMeasurePane;
class ZtwxQualityIndicator;
class wxWindow;
class wxZtOrvPanel;

// What the measuring pages (gamma, white point, brightness, contrast,
// calibration) share: the measurement pane the library paints patches
// into, quality indicators and the start and stop button.

// One quality indicator of a page: the library's quality q (an error times
// 100, 0 on target, -100 to 100) is shown as q + 100 on a scale of 200.
// Empty when the page's layout holds no indicator of that id, or once the
// indicator is gone: then nothing is shown.
class ZtwxOrvQuality {
 public:
  static constexpr int kScale = 200;
  static constexpr int kCentre = 100;
  // The markers among the built-in pictures.
  static constexpr unsigned long kBlueMarker = 1;
  static constexpr unsigned long kGreyMarker = 2;
  static constexpr unsigned long kGreenMarker = 3;
  static constexpr unsigned long kRedMarker = 4;

  // Finds indicator id among the page's children and sets it up: the scale
  // picture, the marker picture of the built-in pictures, the marker 5
  // pixels down, the centre shown.
  void Attach(wxWindow* page, int id, unsigned long marker);

  // What a quality stands for, in the page's words ("6 steps too high").
  using Meaning = wxString (*)(int quality);
  // Has Tab stop on the indicator and names it for screen readers by its
  // name, where its marker stands and what that means ("Red: 12 % right of
  // the middle, 6 steps too high"); "not measured yet" until the first
  // quality. The name follows every quality shown.
  void Name(const wxString& name, Meaning meaning);
  // Where the marker stands for a quality: "in the middle", "12 % left of
  // the middle", "at the right end".
  static wxString Position(int quality);

  // Every quality is painted.
  void Show(int quality);
  // A quality equal to the last one shown is not painted again (the first
  // last one is 0, which the indicator shows from the start).
  void ShowChanged(int quality);

  ZtwxQualityIndicator* Indicator() const { return mIndicator.get(); }

 private:
  void Rename(const wxString& state);

  wxWeakRef<ZtwxQualityIndicator> mIndicator;
  int mLast = 0;
  wxString mName;
  Meaning mMeaning = nullptr;
  wxString mSpoken;
};

// The measurement pane of a page (frame grey 128, 5 wide, a rectangle), made
// before the page's layout, which places it.
ZtwxMeasurePane* ZtwxOrvAddMeasurePane(wxWindow* page, int id);
// A patch colour ("r g b") into the page's pane id; nothing without the pane
// or for a text that is no colour.
void ZtwxOrvShowPatch(wxWindow* page, int paneId, const ZtString& colour);
// A start and stop label from the library (data its language key) on the
// page's button id; the guide window stays above other windows while the
// label is not "Start", that is while the library measures.
void ZtwxOrvStartStopLabel(wxZtOrvPanel* page, int buttonId, const ZtMessage& message);

#endif
