#ifndef GUI_ORVANE_WXZTORVPANELS_H
#define GUI_ORVANE_WXZTORVPANELS_H

#include "wxZtOrv3DLUTPanel.h"
#include "wxZtOrvBrightnessDialog.h"
#include "wxZtOrvCalibrationDialog.h"
#include "wxZtOrvColorDeltaDlg.h"
#include "wxZtOrvFinetuningDialog.h"
#include "wxZtGamutPanel.h"
#include "wxZtOrvGammaDialog.h"
#include "wxZtOrvGamutDialog.h"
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

// The guide window's 22 pages, each with a file pair.

#endif
