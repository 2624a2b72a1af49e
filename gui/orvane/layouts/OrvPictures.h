#ifndef GUI_ORVANE_LAYOUTS_ORVPICTURES_H
#define GUI_ORVANE_LAYOUTS_ORVPICTURES_H

#include <wx/bitmap.h>

// The built-in pictures, compiled in (pictures.py makes them from the PNG
// files of this folder). Every call builds a new bitmap; an index beyond a
// table gives the null bitmap.

// 0 the indicator scale (150 x 36), 1 to 4 the blue, grey, green and red
// markers (11 x 10), 5 a blue marker with a halo (21 x 20); grey 240
// transparent.
wxBitmap QualityIndicatorBitmapsFunc(unsigned long index);
// 0 to 12 and 16 the navigation icons (43 x 43), 13 a black 16 x 15 XPM,
// 14 a 128 x 128 picture with grey 221 transparent, 15 a 106 x 47 XPM in
// blues, 17 to 19 spares of 20 x 20, 20 the 16 x 16 gamut view indicator.
wxBitmap Orv3IconBitmaps(unsigned long index);

#endif
