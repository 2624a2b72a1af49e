#ifndef ZTICC_ZTICCMULTIPROCESS_H
#define ZTICC_ZTICCMULTIPROCESS_H

#include <vector>

#include "ZtCore/ZtTemplates.h"
#include "ZtICC/ZtICCTag.h"

class ZtVector;

// The multi-process element type 'mpet' of version 4.3 profiles, written
// here (ZtICCMultiProcessTag reads it): a chain of processing elements in
// 32-bit floats, which hold values beyond the range of the 8- and 16-bit
// encodings (an XYZ connection space with X below 0, say). The tag made is a
// ZtICCMultiProcessTag.

// A 'mpet' tag from three channels to three: a curve set, curve c sampled at
// k / (n - 1) over 0..1 (at least two samples) and held at its ends beyond
// it, then a grid of gridPoints nodes per input (2..255) whose nodes, the
// last input varying fastest, hold three values each (nodes.size() is
// 3 x gridPoints^3). "ZtArgErr" for other shapes.
ZtSmartPtr<ZtICCTag> ZtNewFloatLutTag(icTagSignature signature, const ZtVector (&curves)[3], int gridPoints,
                                      const std::vector<float>& nodes);

#endif
