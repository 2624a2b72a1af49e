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
  mIndicator = dynamic_cast<ZtwxQualityIndicator*>(page->FindWindow(id));
  mLast = 0;
  if (!mIndicator) return;
  mIndicator->setBackgroundBmp(QualityIndicatorBitmapsFunc(0));
  mIndicator->setForegroundBmp(QualityIndicatorBitmapsFunc(marker));
  mIndicator->setPosition(-1, 5);
  mIndicator->setMaxValue(kScale);
  mIndicator->setValue(kCentre);
}

void ZtwxOrvQuality::Show(int quality) {
  if (mIndicator) mIndicator->setValue(quality + kCentre);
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
  page->WindowOnTop(!(text == "Start"));
}
