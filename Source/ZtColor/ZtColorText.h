#ifndef ZTCOLOR_ZTCOLORTEXT_H
#define ZTCOLOR_ZTCOLORTEXT_H

#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

// The colour as text: each value with format (default "%f "), then, when
// wanted, a blank and the type's display name; trailing white space removed.
ZtString ZtColor2ZtString(const ZtVector& colour, const char* format, bool withTypeName);
// A colour from text: a daylight or illuminant name ("D65", "D50UV", "A",
// "Equal", "F11" …) or numbers read for the expected type t, which a type
// name in the text replaces. A text that ends before the last number needed
// throws "ZtBufferTooSmall", a non-number where one is needed
// "ZtWrongDataType"; an unknown type gives an empty vector.
ZtVector ZtString2ZtColor(unsigned long t, const ZtString& text);

// Brings a colour, in place, into the range of its type: hues into [0, 360),
// Lab-like chroma shortened towards the neutral axis, every channel clipped;
// values within tolerance of a limit snap onto it. Type 0 or an unknown
// type throws "ZtWrongDataType".
void ClipZtColor(ZtVector& colour, double tolerance);

// One of eleven plain names ("Black" … "Magenta") from the colour's JCh.
ZtString ZtColor2Name(const ZtVector& colour);

// The conversion that ZtColor2Name uses to reach JCh: ZtColorConversion,
// the process-wide colour transform, unless a caller sets another one. Null
// restores the default.
using ZtColorNameConversion = ZtVector (*)(unsigned long type, const ZtVector& colour);
void ZtSetColorNameConversion(ZtColorNameConversion conversion);

// A remission test spectrum: kind 0 a cosine band, 1 its complement, 2 a
// box, 3 a notch, around centre with the given half width (nm). Other kinds
// throw "ZtUndefProc".
ZtVector CreateSpectrum(int kind, double centre, double halfWidth);

#endif
