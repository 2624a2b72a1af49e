#ifndef ZTMODELS_ZTXYZTRAFOBASE_H
#define ZTMODELS_ZTXYZTRAFOBASE_H

// Rendering-intent codes are plain ints: 0 to 3 are the four ICC intents
// (perceptual, relative colorimetric, saturation, absolute colorimetric), the
// others are the library's own extended renderings.

// The ICC intent (0 to 3) that an extended rendering code stands for: 3 for
// 3, 11, 12, 18 and 26; 1 for 1, 17, 19 and 27; 2 for 2; 0 for every other
// code, unknown and negative ones included.
int ZtGetStandardRendering(int code);

#endif
