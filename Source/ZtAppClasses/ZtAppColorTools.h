#ifndef ZTAPPCLASSES_ZTAPPCOLORTOOLS_H
#define ZTAPPCLASSES_ZTAPPCOLORTOOLS_H

#include "ZtAppClasses/ZtCommObject.h"

class ZtVector;

// Answers the GUI's colour conversions for a display, whatever the target
// of the request (the answer carries the request's target):
//   2001 a colour (type code in data, display index in data2) to the
//        display's RGB, through the display profile when it has one;
//   2002 an RGB colour of the display to the type code in data, through
//        the display profile when it has one.
// A colour text that cannot be read raises the colour reader's error.
class ZtAppColorTools : public ZtCommObject {
 public:
  ZtAppColorTools();
  ~ZtAppColorTools() override;

  bool IsTarget(const ZtMessage& message) const override;
  void DoMessage(const ZtMessage& message) override;

 private:
  // The colour through the display profile's transform (toDisplay: from the
  // connection space to the display); unchanged without a profile.
  static ZtVector ThroughDisplayProfile(const ZtVector& colour, int display, bool toDisplay);
};

#endif
