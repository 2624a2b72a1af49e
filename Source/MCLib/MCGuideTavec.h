#ifndef MCLIB_MCGUIDETAVEC_H
#define MCLIB_MCGUIDETAVEC_H

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtString.h"

class ZtAppDicomMntrTestWindow;

// The certification-tool page. It embeds the display-evaluation window for
// guide pages, which this library does not have yet: until then it is the
// page base with its open command.
class MCGuideTavec : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideTavec, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCTavecPanel;
  MCGuideTavec(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

// The DICOM page: the DICOM display test window, registered under the
// page's id so that the page's messages reach it. The window lives as long
// as the page and keeps its measurements between visits; every activation
// initialises it again for the guide's current display.
class MCGuideDicom : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideDicom, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCDicomPanel;
  MCGuideDicom(MCGuide& guide, long id);
  ~MCGuideDicom() override;

  void Activate() override;
  void DeActivate() override;
  // The window draws; the page itself has nothing to show.
  virtual void UpdateUI() {}

  ZtAppDicomMntrTestWindow* GetWindow() const { return mWindow; }
  int GetDisplayIndex() const { return mDisplayIndex; }

 private:
  void ReadDisplayIndex();

  int mDisplayIndex = 0;
  ZtAppDicomMntrTestWindow* mWindow = nullptr;
};

// The version of the certification tool's rules that report headers print,
// from the rule version the evaluation windows read at Init.
ZtString ReportVersionStr();

#endif
