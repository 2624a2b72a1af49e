#ifndef ZTMATH_ZTVALUECONVERSION_H
#define ZTMATH_ZTVALUECONVERSION_H

// Conversions between doubles and the integer and fixed-point codes that ICC
// tags, look-up tables and video-card gamma tables store; 32-bit bit sets;
// linear interpolation between two points.
//
// Scaled conversions: min and max give the double range that the integer
// range covers, t = (x - min) * S / (max - min) with S the largest code.
// min == max throws "ZtDivZero"; a NaN gives the code 0.
unsigned char double2uchar(double x, double min, double max);
double uchar2double(unsigned char c, double min, double max);
unsigned short double2ushort(double x, double min, double max);
double ushort2double(unsigned short u, double min, double max);
unsigned long double2ulong(double x, double min, double max);
double ulong2double(unsigned long u, double min, double max);

unsigned char ushort2uchar(unsigned short u);
unsigned short uchar2ushort(unsigned char c);

// Signed 16.16 fixed point, rounded to nearest; values beyond the 32-bit range
// saturate to INT32_MIN (the pattern 0x80000000) or 0x7FFFFFFF. NaN gives 0.
long double2fixedlong(double x);
double fixedlong2double(long f);
// Signed 8.8 fixed point, rounded to nearest, saturating to -32768 / 32767.
short double2fixedshort(double x);
double fixedshort2double(short s);

// The line through (x0, y0) and (x1, y1) at x, extrapolating outside; for
// points closer than 1e-8 in x, the mean of y0 and y1.
double InterpolateLinear(double x0, double y0, double x1, double y1, double x);

// Bit sets of 32 bits, held sign-extended in a long (bit 31 is the sign).
// Bit number n selects the bit 1 << (n mod 32).
bool ZtGetBit(long set, int n);
long ZtSetBit(long set, int n, bool on);
long ZtToggleBit(long set, int n);
// 1 when every bit of mask is set in set (also for an empty mask), 2 when some
// but not all are, 3 when none is.
int ZtBitCmp(long set, long mask);
// The bits of b where mask has a 1, the bits of a elsewhere.
long ZtMaskBits(long a, long b, long mask);

#endif
