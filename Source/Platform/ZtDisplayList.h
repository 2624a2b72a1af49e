#ifndef PLATFORM_ZTDISPLAYLIST_H
#define PLATFORM_ZTDISPLAYLIST_H

// The list of active displays as the display manager sees it. With an X
// display: the XRandR 1.2 outputs that drive a CRTC, the primary output
// first, each with its output id as display id, the CRTC's rectangle as
// bounds and the EDID from the output's "EDID" property or else from the
// connector's sysfs entry. Without X: the displays that the monitor
// simulation describes, ids 1, 2, 3.

#include <cstdint>
#include <string>
#include <vector>

#include "ZtSystem/ZtRect.h"

struct ZtDisplayInfo {
  unsigned long id = 0;
  ZtRect bounds;
  std::string output;         // the X output (connector) name; empty when simulated
  std::vector<uint8_t> edid;  // the display's EDID as the system knows it; may be empty
  int simulated = -1;         // the simulation's display number, -1 for an X display
};

// At most maxCount displays, primary first.
std::vector<ZtDisplayInfo> ZtListDisplays(int maxCount);

// The display's EDID from the connector's sysfs entry
// (<sysfs root>/class/drm/card*-<connector>/edid); empty when none.
std::vector<uint8_t> ZtReadConnectorEDID(const std::string& connector);

#endif
