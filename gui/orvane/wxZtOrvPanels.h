#ifndef GUI_ORVANE_WXZTORVPANELS_H
#define GUI_ORVANE_WXZTORVPANELS_H

#include "wxZtOrvBrightnessDialog.h"
#include "wxZtOrvCalibrationDialog.h"
#include "wxZtOrvColorDeltaDlg.h"
#include "wxZtOrvFinetuningDialog.h"
#include "wxZtOrvGammaDialog.h"
#include "wxZtOrvLightboxDlg.h"
#include "wxZtOrvPanel.h"
#include "wxZtOrvSetupAMDialog.h"
#include "wxZtOrvSetupEM2Dialog.h"
#include "wxZtOrvSetupEMDialog.h"
#include "wxZtOrvSetupRMDialog.h"
#include "wxZtOrvStartDialog.h"
#include "wxZtOrvWPEditDialog.h"
#include "wxZtOrvWhitepointDialog.h"

// The guide window's 22 pages. The pages with controls and messages of
// their own have a file pair each; the others are bare pages of the panel
// base.
#define ZT_ORV_PANEL(name)                                              \
  class name : public wxZtOrvPanel {                                    \
   public:                                                              \
    name(wxWindow* parent, long refId) : wxZtOrvPanel(parent, refId) {} \
  };

ZT_ORV_PANEL(wxZtOrvSaveDialog)
ZT_ORV_PANEL(wxZtOrvTestProfileDialog)
ZT_ORV_PANEL(wxZtOrvTestTAVECDialog)
ZT_ORV_PANEL(wxZtOrvTestSWOPDialog)
ZT_ORV_PANEL(wxZtGamutPanel)
ZT_ORV_PANEL(wxZtOrvSelectProfileDialog)
ZT_ORV_PANEL(wxZtOrvGamutDialog)
ZT_ORV_PANEL(wxZtOrv3DLUTPanel)

#undef ZT_ORV_PANEL

#endif
