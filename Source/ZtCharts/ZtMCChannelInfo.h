#ifndef ZTCHARTS_ZTMCCHANNELINFO_H
#define ZTCHARTS_ZTMCCHANNELINFO_H

#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

class ZtDataBase;
class ZtMatrix;

// Names and display colours of the channels of multi-channel device data,
// kept as text entries of a data base: key "ChannelInfo<i>" (or the hidden
// ".ChannelInfo<i>", which CGATS files leave out), value
// "<name>,<colour type name>,<values>" ("Orange,RGB,255.000000 128.000000 0.000000").

// Flags, or-ed.
enum : long {
  kZtMCChannelHidden = 1,     // the hidden key
  kZtMCChannelOverwrite = 2,  // replace an entry (and recompute colour and name)
};

// Stores the entry of a channel; an empty name removes the key; an existing
// key stays unless kZtMCChannelOverwrite. A null data base: "ZtArgErr".
void ZtSetMCChannelInfo(ZtDataBase* db, int channel, const ZtString& name, const ZtVector& colour,
                        long flags);
// The name of the visible entry, else of the hidden one; empty without either.
ZtString ZtGetMCChannelName(const ZtDataBase* db, int channel);
// The colour of that entry, typed by its type name; empty without an entry.
ZtVector ZtGetMCChannelColor(const ZtDataBase* db, int channel);
// Channel colours from a measured chart: the measured colour of each pure
// channel's patch (within 20 of its device value), relative to the paper
// white (the white patch's colour, else D50) on a D50 scale, named from its
// hue where no name is stored. Nothing for a null data base, no patches or
// counts that differ.
void ZtUpdateMCChannelInfo(ZtDataBase* db, const ZtMatrix& device, const ZtMatrix& measured, long flags);

#endif
