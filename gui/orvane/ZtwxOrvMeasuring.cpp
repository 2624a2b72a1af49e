/*
 * Drives the quality indicators, the patch pane and the start and stop button of a measuring page.
 * Attach has to come before Name, since Name leaves the control untouched while no indicator is
 * held. After that Show moves the marker and, once a meaning is set, passes the new wording
 * through Rename to the accessible name. The indicator is held by a weak reference, so Name and
 * Show test it before they use it.
 */
#include "ZtwxOrvMeasuring.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "OrvPictures.h"
#include "ZtAppClasses/ZtMessage.h"
#include "framework/ZtwxColorPane.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxQualityIndicator.h"
#include "wxZtOrvPanel.h"

void ZtwxOrvQuality::Attach(wxWindow* page, int id, unsigned long marker) {
  // The cast gives null both for an id that is not found and for a control of another type, so
  // either case leaves this object empty.
  mIndicator = dynamic_cast<ZtwxQualityIndicator*>(page->FindWindow(id));
  // Matches the centre position set below, so that ShowChanged compares against what is on screen.
  mLast = 0;
  if (!mIndicator) return;
  mIndicator->setBackgroundBmp(QualityIndicatorBitmapsFunc(0));
  mIndicator->setForegroundBmp(QualityIndicatorBitmapsFunc(marker));
  mIndicator->setPosition(-1, 5);
  mIndicator->setMaxValue(kScale);
  mIndicator->setValue(kCentre);
}

void ZtwxOrvQuality::Name(const wxString& name, Meaning meaning) {
  mName = name;
  mMeaning = meaning;
  if (!mIndicator) return;
  mIndicator->SetReachable(true);
  Rename("not measured yet");
}

wxString ZtwxOrvQuality::Position(int quality) {
  // The ends are tested before the percentage: 100 and above read "at the right end", while -12
  // reads "12 % left of the middle".
  if (quality == 0) return "in the middle";
  if (quality >= kCentre) return "at the right end";
  if (quality <= -kCentre) return "at the left end";
  return wxString::Format("%d %% %s of the middle", quality > 0 ? quality : -quality,
                          quality > 0 ? "right" : "left");
}

void ZtwxOrvQuality::Rename(const wxString& state) {
  const wxString spoken = mName + ": " + state;
  // A quality that says the same words again renames nothing: a reader
  // says a name change of the control it is on.
  if (spoken == mSpoken) return;
  mSpoken = spoken;
  ZtwxSetAccessibleName(mIndicator.get(), spoken);
}

void ZtwxOrvQuality::Show(int quality) {
  if (!mIndicator) return;
  // Moves the range to start at zero: -100 becomes 0, 0 becomes 100 and 100 becomes 200. Nothing
  // is clamped here.
  mIndicator->setValue(quality + kCentre);
  if (mMeaning) Rename(Position(quality) + ", " + mMeaning(quality));
}

void ZtwxOrvQuality::ShowChanged(int quality) {
  if (quality == mLast) return;
  mLast = quality;
  Show(quality);
}

ZtwxMeasurePane* ZtwxOrvAddMeasurePane(wxWindow* page, int id) {
  return new ZtwxMeasurePane(page, id, wxDefaultSize, wxColour(128, 128, 128), 5, 1);
}

void ZtwxOrvShowPatch(wxWindow* page, int paneId, const ZtString& colour) {
  if (auto* pane = dynamic_cast<ZtwxMeasurePane*>(page->FindWindow(paneId))) pane->SetColor(colour);
}

void ZtwxOrvStartStopLabel(wxZtOrvPanel* page, int buttonId, const ZtMessage& message) {
  const ZtString text = message.GetStr();
  ZtwxItem(page, buttonId).SetText(text, static_cast<int>(message.GetData()));
  // Tests the message's own text instead of reading the label back from the button.
  page->WindowOnTop(!(text == "Start"));
}
