#ifndef ZTSYSTEM_ZTICCSERVICES_H
#define ZTSYSTEM_ZTICCSERVICES_H

// What the display services need of the ICC-profile layer, behind one small
// interface so that the platform services do not include the profile code.
// The profile layer installs its implementation at start; until one is
// installed, every service raises "ZtUndefProc".

#include <cstdint>
#include <vector>

class ZtFileSpec;
class ZtTrafo;

class ZtICCServices {
 public:
  virtual ~ZtICCServices() = default;
  // A new transform of the display profile for relative colorimetric
  // rendering: device to PCS (sampled into a grid look-up table), or with
  // inverse PCS to device. Read errors of the profile are raised.
  virtual ZtTrafo* NewDisplayTrafo(const ZtFileSpec& profile, bool inverse) = 0;
  // The body of the profile's 'vcgt' tag (behind its type signature and
  // reserved bytes); false when the profile has none.
  virtual bool ReadVideoCardTag(const ZtFileSpec& profile, std::vector<uint8_t>& body) = 0;
};

// Installs the profile layer's services (not owned; null removes them) and
// answers the previous ones.
ZtICCServices* ZtSetICCServices(ZtICCServices* services);
// The installed services; "ZtUndefProc" when there are none.
ZtICCServices& ZtGetICCServices();

// Loads the 'vcgt' table of a profile (null: the display's current profile)
// into the display's video card. A profile without the tag changes nothing;
// errors of reading or loading are raised.
void ZtSetIndexedICCVideoCardTag(const ZtFileSpec* profile, long index);

// Raises what keeps the profile's 'vcgt' from going into a video card: a
// malformed tag ("ZtFormatErr") or a table that is no calibration
// ("ZtInvalidGammaTable", ZtGamma::CalibrationDefect as its detail).
// Nothing for a profile without the tag.
void ZtCheckProfileCalibration(const ZtFileSpec& profile);

// The same for the body of a 'vcgt' tag already read (a profile read once,
// ZtICCProfileCopy).
void ZtCheckCalibrationTable(const std::vector<uint8_t>& body);

// Loads the calibration a profile describes into the display's video card:
// its 'vcgt' table, or a linear table when it has none, as the system's
// colour tools do when they assign a profile (the old table would stay
// loaded under a profile that does not describe it). Errors of reading or
// loading are raised, and a table ZtCheckProfileCalibration refuses, with
// the card unchanged.
void ZtLoadIndexedProfileCalibration(const ZtFileSpec& profile, long index);
// The same for the body of a 'vcgt' tag already read; null for a profile
// without one (a linear table).
void ZtLoadIndexedCalibrationTable(const std::vector<uint8_t>* body, long index);

#endif
