#ifndef ZTICC_ZTICCPROFILESERVICES_H
#define ZTICC_ZTICCPROFILESERVICES_H

#include "ZtSystem/ZtICCServices.h"

// What the display services ask of the profile layer, on ZtICCProfile: the
// display profile's relative colorimetric transforms and its 'vcgt' body.
class ZtICCProfileServices : public ZtICCServices {
 public:
  // Device to PCS unsampled, or with inverse PCS to device (intent 1).
  ZtTrafo* NewDisplayTrafo(const ZtFileSpec& profile, bool inverse) override;
  bool ReadVideoCardTag(const ZtFileSpec& profile, std::vector<uint8_t>& body) override;
};

// Installs the profile layer's services for the display services (once per
// process; later calls change nothing). Called by the application at start.
void ZtInstallICCServices();

#endif
