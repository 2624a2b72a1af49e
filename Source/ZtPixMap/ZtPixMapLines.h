#ifndef ZTPIXMAP_ZTPIXMAPLINES_H
#define ZTPIXMAP_ZTPIXMAPLINES_H

// The line kernels behind the pixel map's resampling and sharpening
// estimate, visible to their tests.

// Resamples the a samples of src to the n samples of dst with a method
// 0..7 (0, 5 Catmull-Rom; 1 nearest; 2 linear up, box average down; 3
// quadratic up, tent average down; 4 cubic B-spline; 6, 7 Mitchell-
// Netravali). n < 1 does nothing, a < 1 gives zeros, a = n copies; any
// other case with another method raises "ZtArgErr". Cubic and quadratic
// results may leave the input range.
void ZtRescale1D(long* dst, long n, const long* src, long a, int method);

// Counts, for each of the n samples that differs from its blurred value,
// the largest percentage of that difference that can be added without the
// sample leaving its range (255 when no sample is above it, else 65535) into
// histogram[0..100]; a difference below threshold counts at 100. Returns the
// number of samples that differ.
long ZtMaxSharpnessPercentage(unsigned long* histogram, const unsigned long* samples,
                              const unsigned long* blurred, unsigned long n, unsigned long threshold);

#endif
