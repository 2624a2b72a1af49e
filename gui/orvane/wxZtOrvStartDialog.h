#ifndef GUI_ORVANE_WXZTORVSTARTDIALOG_H
#define GUI_ORVANE_WXZTORVSTARTDIALOG_H

#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"
#include "wxZtOrvPanel.h"

class wxSizer;

// The selected measuring device and its corrections as the start page keeps
// them.
struct MeasDeviceInfo {
  ZtString name;
  int selectedCorrection = -1;
  ZtList<ZtString> corrections;
  // Texts that never become corrections (the TORVIK's separator and the
  // displays its own corrections are made for).
  ZtList<ZtString> excludedNames;

  MeasDeviceInfo() { clear(); }
  void clear();
  // The correction at the selected index; empty outside the list.
  ZtString getCorrectionName() const;
  // The instruments that carry their own corrections.
  bool hasInternalCorrections() const;
  // A correction entry of the library (7004): data -1 first empties the
  // corrections; the text is then appended unless the data is negative or
  // the text is empty, "__IDENTITY__" or excluded. Whether it was appended.
  bool doDeviceCorrections(const ZtMessage& message);
};

// Page 0 of the guide window: the measurement method (which navigation
// entries the guide shows and which calibration modes it allows), the
// measuring device and its correction for wide-gamut displays, which the
// page reports to the library as the correction and two stored settings.
// The library proposes a method (10112) until the user chooses one, which
// holds until "Update"; "Update" keeps it while the display allows it. The
// chosen method is stored with the display's settings (10119 "OrvMethod")
// and chosen again when the library gives it back at the next start.
class wxZtOrvStartDialog : public wxZtOrvPanel {
 public:
  // Board types of the connected display.
  static constexpr int kBoardDDC = 6;
  static constexpr int kBoardSimulation = 100;

  wxZtOrvStartDialog(wxWindow* parent, long refId);

  // Empties the correction list, fills it from the string table and, with
  // a guide, lets it update its calibration modes.
  void Init();
  void DoMessage(const ZtMessage& message) override;
  void OnButton(wxCommandEvent& event) override;

  // The guide's start mode, mode mask and navigation entries for the method
  // (a method radio button's id).
  void SetNavigationItems(int method);
  // Shows and enables (or hides and disables) the guide's controls id1, id2.
  void ShowItems(long id1, long id2, bool on);
  // The chosen correction (7005) and the two stored settings (10119).
  void SendParams();
  // Ticks the correction and selects the one whose pattern of "Wide Gamut
  // EDID Name Mask" matches the display name (lower case), in the order of
  // "Wide Gamut Optimizations"; no match disables the choice.
  void AutoSelectCorrectionByName(const ZtString& displayName);
  // The corrections from the string table's "Wide Gamut Optimizations".
  void UpdateDeviceCorrectionFromTranslation();

  bool MethodChosen() const { return mMethodChosen; }
  int BoardType() const { return mBoardType; }
  const MeasDeviceInfo& Device() const { return mDevice; }

 private:
  void ProposeMethod(long method);
  void SetMethodAvailability(long method, const ZtString& flag);
  void SelectMethod(int radioId);
  // The user's method: selected, sent to the library and held.
  void ChooseMethod(int radioId);
  // The selected method's radio button, 0 when none.
  int SelectedMethod();
  bool MethodAvailable(int radioId);
  void StoredMethod(const ZtString& name);
  void DeviceSelected(const ZtMessage& message);
  void DeviceCorrection(const ZtMessage& message);
  void SelectCorrectionByName(const ZtString& name);
  void StoredSetting(const ZtString& text);
  void MonitorDetails(const ZtMessage& message);
  void EnableCorrectionChoice();
  bool CorrectionTicked();

  // This page's correction group (the layout's global follows the newest page).
  wxSizer* mCorrectionSizer = nullptr;
  bool mMethodChosen = false;
  int mBoardType = 0;
  MeasDeviceInfo mDevice;

  wxDECLARE_EVENT_TABLE();
};

#endif
