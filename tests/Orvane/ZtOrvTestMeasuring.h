#ifndef TESTS_ORVANE_ZTORVTESTMEASURING_H
#define TESTS_ORVANE_ZTORVTESTMEASURING_H

// What the measuring pages' tests share: where a quality indicator's marker
// stands for a value, found by a reference indicator set up as the pages set
// theirs, and a page of the test guide by index.

#include "OrvPictures.h"
#include "Orvane/ZtOrvTestGuide.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxQualityIndicator.h"

namespace zttest {

// The marker's left edge on an indicator of the pages' set-up (scale
// picture, marker picture, maximum 200) showing value; the reference lives
// for the call in parent.
inline int MarkerAt(wxWindow* parent, int value) {
  auto* reference =
      new ZtwxQualityIndicator(parent, wxID_ANY, wxString(), wxString(), wxDefaultPosition, wxSize(150, 25));
  reference->setBackgroundBmp(QualityIndicatorBitmapsFunc(0));
  reference->setForegroundBmp(QualityIndicatorBitmapsFunc(2));
  reference->setMaxValue(200);
  reference->setValue(value);
  const int x = reference->MarkerX();
  delete reference;
  return x;
}

inline wxWindow* Page(const TestGuide& guide, unsigned index) {
  return guide.window->Book()->GetPage(index);
}

inline ZtwxQualityIndicator* IndicatorOf(const TestGuide& guide, unsigned page, int id) {
  return dynamic_cast<ZtwxQualityIndicator*>(Page(guide, page)->FindWindow(id));
}

}  // namespace zttest

#endif
