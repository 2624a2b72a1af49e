#ifndef MCLIB_MCGUIDETAVEC_H
#define MCLIB_MCGUIDETAVEC_H

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtString.h"

class ZtAppDicomMntrTestWindow;
class ZtAppDisplayEval4MCGuideWindow;

// The certification-tool page: the display-evaluation window for guide
// pages, registered under the page's id so that the page's messages reach
// it. The first activation creates the window; it keeps its readings (a
// test's, the uniformity's) and what Save can write when the page is left,
// until the page goes or the guide turns to another display.
class MCGuideTavec : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideTavec, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCTavecPanel;
  MCGuideTavec(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
  ~MCGuideTavec() override;

  void Activate() override;
  void DeActivate() override;
  // The window draws; the page itself has nothing to show.
  virtual void UpdateUI() {}

  ZtAppDisplayEval4MCGuideWindow* GetWindow() const { return mWindow; }
  int GetDisplayIndex() const { return mDisplayIndex; }

 private:
  void DeleteWindow();

  int mDisplayIndex = 0;
  ZtAppDisplayEval4MCGuideWindow* mWindow = nullptr;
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
