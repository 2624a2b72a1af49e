#ifndef GUI_ORVANE_WXZTORVPANELS_H
#define GUI_ORVANE_WXZTORVPANELS_H

#include "wxZtOrv3DLUTPanel.h"
#include "wxZtOrvBrightnessDialog.h"
#include "wxZtOrvCalibrationDialog.h"
#include "wxZtOrvColorDeltaDlg.h"
#include "wxZtOrvFinetuningDialog.h"
#include "wxZtOrvGammaDialog.h"
#include "wxZtOrvLightboxDlg.h"
#include "wxZtOrvPanel.h"
#include "wxZtOrvSaveDialog.h"
#include "wxZtOrvSelectProfileDialog.h"
#include "wxZtOrvSetupAMDialog.h"
#include "wxZtOrvSetupEM2Dialog.h"
#include "wxZtOrvSetupEMDialog.h"
#include "wxZtOrvSetupRMDialog.h"
#include "wxZtOrvStartDialog.h"
#include "wxZtOrvTestProfileDialog.h"
#include "wxZtOrvTestSWOPDialog.h"
#include "wxZtOrvTestTAVECDialog.h"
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

ZT_ORV_PANEL(wxZtGamutPanel)
ZT_ORV_PANEL(wxZtOrvGamutDialog)

#undef ZT_ORV_PANEL

#endif
