#ifndef MCLIB_MCSHOWCURVESDIAGRAM_H
#define MCLIB_MCSHOWCURVESDIAGRAM_H

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"

class ZtColorLinearization;

// The curves diagram pages: the one that shows the video-card curves and the
// one that lets the user bend them.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCShowCurvesDiagram : public MCGuidePanel {
  ZT_DECLARE_CAST(MCShowCurvesDiagram, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCCurvesPanel;
  MCShowCurvesDiagram(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

class MCEditCurvesDiagram : public MCShowCurvesDiagram {
  ZT_DECLARE_CAST(MCEditCurvesDiagram, MCShowCurvesDiagram)

 public:
  MCEditCurvesDiagram(MCGuide& guide, long id) : MCShowCurvesDiagram(guide, id) {}

  // Adds the user's curve edits to the calibration curves; not built yet.
  virtual void EditCalibration(ZtColorLinearization&) { ZT_THROW(ZtErr::UndefProc); }
};

#endif
