#ifndef ZTGAMUT_ZTINVCOLORTRAFOFACTORY_H
#define ZTGAMUT_ZTINVCOLORTRAFOFACTORY_H

#include "ZtColor/ZtColorDifference.h"

class ZtColorSeparationBase;
class ZtTrafo;
class ZtTrafoList;

// Ready inverses of a forward transform (device colour in, colour out): from
// colours to device values, over a sampled copy of the forward transform.
// Each returns a new transform with one reference for the caller, or null
// for a null forward transform. Nothing given is adopted: the result takes
// references of its own. A negative mode keeps "Delta-Auto"; errors while
// sampling pass on and leave every reference count as it was.

// The method by channel count: 3 or fewer the unconstrained search, 4 with
// a separation the CMY search through it, else the CIE-separation inverse.
ZtTrafo* NewInvColorTrafo(ZtTrafo* forward, ZtColorSeparationBase* separation, eZtColorDifference mode,
                          ZtTrafo* adjust);
// CMY searched, black made by the separation (without one: GCR amount 2,
// black start 0, width 100, total ink 400; or the unconstrained inverse for
// 3 channels or fewer), the separation's black for the darkest targets; the
// adjust transform follows the separation.
ZtTrafoList* NewSeparationInvColorTrafo(ZtTrafo* forward, ZtColorSeparationBase* separation,
                                        eZtColorDifference mode, ZtTrafo* adjust);
// A grid-start search over every channel, in Lcs for CIE colours: the chain
// of the conversion into the work space, the inverse and the device typing.
ZtTrafoList* NewUnconstrainedInvColorTrafo(ZtTrafo* forward, eZtColorDifference mode, ZtTrafo* adjust);

#endif
