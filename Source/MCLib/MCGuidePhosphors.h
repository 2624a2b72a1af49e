#ifndef MCLIB_MCGUIDEPHOSPHORS_H
#define MCLIB_MCGUIDEPHOSPHORS_H

#include "MCLib/MCGuidePanel.h"
#include "MCLib/ZtPhoshors.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The phosphors page of the guides without an instrument: the display's
// primaries chosen from "Generic CRT", the named sets of
// "DefaultPhosphors.txt", custom chromaticities or an imported profile, and
// normalised to a white of a colour temperature. They go into the guide's
// primaries and display model, then the guide loads its calibration.
class MCGuidePhosphors : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuidePhosphors, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCPhosphorsPanel;
  static constexpr const char* kDefaultCustom = "0.614 0.347 0.294 0.601 0.156 0.088";
  // Menu entries: 0 custom, 1 "Generic CRT", 2 the separator, 3 on the sets.
  static constexpr int kCustom = 0;
  static constexpr int kGenericCRT = 1;

  MCGuidePhosphors(MCGuide& guide, long id);

  // 10341 selection (data 0 with the custom text), 10344 import, 10104 the
  // white temperature; whether active or not.
  void DoMessage(const ZtMessage& message) override;
  void Activate() override;
  // "MonitorType", "KelvinPreset", "CustomPhoshpors"; loading applies them.
  void LoadSettings(ZtDataBase& db) override;
  void SaveSettings(ZtDataBase& db) override;

  virtual void ReBuildMonitorMenu();
  // The custom text as Yxy primaries; "ZtFormatErr" unless six numbers.
  virtual void GetCustomPhosphors(ZtVector& red, ZtVector& green, ZtVector& blue);
  // The selected primaries, normalised to the white, into the guide's
  // primaries and display model; nothing changes on an error.
  virtual void SetPhosphors();
  // The profile's colorants become the custom text; the selection stays. An
  // unreadable profile gives its reading error, the text unchanged.
  virtual void ImportPhosphors(const ZtString& path);
  virtual void UpdateUI();

  const ZtPhoshors& GetSets() const { return mSets; }
  int GetSelection() const { return mSelection; }
  double GetWhiteTemperature() const { return mWhiteTemperature; }
  ZtString GetCustomText() const { return mCustom; }

 protected:
  ZtPhoshors mSets;
  int mSelection = kGenericCRT;
  int mFixedEntries = 2;
  double mWhiteTemperature = 5000;
  ZtString mCustom;
};

#endif
