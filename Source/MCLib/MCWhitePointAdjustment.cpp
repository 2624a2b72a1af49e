/*
 * Maps a channel index to its stored offset; any index but 0 or 1 means blue.
 */
#include "MCLib/MCWhitePointAdjustment.h"

long MCWhitePointAdjustment::OffsetUnits(int channel) const {
  return channel == 0 ? red : channel == 1 ? green : blue;
}

void MCWhitePointAdjustment::SetOffsetUnits(int channel, long units) {
  (channel == 0 ? red : channel == 1 ? green : blue) = units;
}
