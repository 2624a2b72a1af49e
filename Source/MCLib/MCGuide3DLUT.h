#ifndef MCLIB_MCGUIDE3DLUT_H
#define MCLIB_MCGUIDE3DLUT_H

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtICC/ZtProfileList.h"

class ZtICCProfile;
class ZtICCProfileLink;
class ZtICCProfileMntr;
class ZtMessage;
class ZtTrafo;
class ZtTrafoList;

// The 3D-LUT simulation page. A display whose controller has a 3D look-up
// table simulates another display or a printing condition: the page builds
// a device link from the display's colour space through the chosen profile
// and back, loads it into the display through the NEC controller and
// rewrites the display's profile to describe the display with the
// simulation in place. The profile as it was before the first simulation
// travels inside it as 'Pbas', the current link as 'P3Dm', so a simulation
// can be changed or removed without measuring again.
class MCGuide3DLUT : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuide3DLUT, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MC3DLUTPanel;
  // Active from its creation (its panel is shown at once).
  MCGuide3DLUT(MCGuide& guide, long id);
  ~MCGuide3DLUT() override;

  void DoMessage(const ZtMessage& message) override;
  void Activate() override;
  void DeActivate() override;

  // The display's profile, the menu of profiles, the active simulation and
  // whether the menu is enabled.
  virtual void UpdateUI();
  // The menu entry of the message's data: a separator does nothing, "None"
  // removes the simulation, a profile simulates it. Outside mode 3 or
  // without a NEC controller "ZtMonitorNotFound" and the file stays as it
  // was; so it does when the controller does not open.
  virtual void ApplySelection(const ZtMessage& message);
  // The 9-point device link: mode 0 a printer simulation (display RGB to
  // the printer perceptually and back relative-colorimetrically), mode 1 a
  // display simulation (source RGB through the source and the display,
  // perceptually); other modes "ZtArgErr".
  virtual void CalcLinkProfile(ZtICCProfileLink& link, ZtICCProfile& source, ZtICCProfile& display, int mode);
  // Rewrites the display profile's tables for the link (none: removal),
  // embedding the base and the link.
  virtual void UpdateMonitorProfile(ZtICCProfile* link, ZtICCProfile* simulated,
                                    ZtICCProfileMntr& displayProfile, int mode);

  // The file name of the profile the display simulates, empty when none.
  static ZtString GetSimProfileName(const ZtICCProfileMntr& profile);

  const ZtProfileList& GetProfileList() const { return mProfileList; }

 private:
  void FillMenu();
  // "1" when the guide is in mode 3 with a NEC controller that opens on the
  // display and has a 3D LUT.
  bool CanLoadTable();
  // Hands the transform (null: none) to the display's 3D LUT.
  void LoadDisplay(ZtTrafo* transform);

  ZtProfileList mProfileList;
};

// Appends the profile's device-to-PCS transform when the chain is empty or
// ends in device values, else its PCS-to-device transform, for the intent.
void MCCatProfile(ZtTrafoList& chain, const ZtICCProfile& profile, int intent);

#endif
