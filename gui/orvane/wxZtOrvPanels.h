#ifndef GUI_ORVANE_WXZTORVPANELS_H
#define GUI_ORVANE_WXZTORVPANELS_H

#include "wxZtOrv3DLUTPanel.h"
#include "wxZtOrvColorDeltaDlg.h"
#include "wxZtOrvLightboxDlg.h"
#include "wxZtOrvPanel.h"
#include "wxZtOrvSaveDialog.h"
#include "wxZtOrvSelectProfileDialog.h"
#include "wxZtOrvSetupEM2Dialog.h"
#include "wxZtOrvSetupEMDialog.h"
#include "wxZtOrvStartDialog.h"
#include "wxZtOrvTestProfileDialog.h"
#include "wxZtOrvTestSWOPDialog.h"
#include "wxZtOrvTestTAVECDialog.h"
#include "wxZtOrvWPEditDialog.h"

// The guide window's 22 pages. The pages with controls and messages of
// their own have a file pair each; the others are bare pages of the panel
// base.
#define ZT_ORV_PANEL(name)                                              \
  class name : public wxZtOrvPanel {                                    \
   public:                                                              \
    name(wxWindow* parent, long refId) : wxZtOrvPanel(parent, refId) {} \
  };

ZT_ORV_PANEL(wxZtOrvSetupAMDialog)
ZT_ORV_PANEL(wxZtOrvSetupRMDialog)
ZT_ORV_PANEL(wxZtOrvBrightnessDialog)
ZT_ORV_PANEL(wxZtOrvContrastDialog)
ZT_ORV_PANEL(wxZtOrvGammaDialog)
ZT_ORV_PANEL(wxZtOrvWhitepointDialog)
ZT_ORV_PANEL(wxZtOrvCalibrationDialog)
ZT_ORV_PANEL(wxZtOrvFinetuningDialog)
ZT_ORV_PANEL(wxZtGamutPanel)
ZT_ORV_PANEL(wxZtOrvGamutDialog)

#undef ZT_ORV_PANEL

#endif
