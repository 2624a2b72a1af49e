#ifndef ZTSYSTEM_ZTEDID_H
#define ZTSYSTEM_ZTEDID_H

// Reading a display's EDID (version 1.x base block). An EDID is kept in a
// 256-byte buffer: the base block (bytes 0 to 127, the only part read here)
// and room for one extension block, carried along. Free functions without
// state.

#include "ZtCore/ZtString.h"

class ZtVector;

using ZtEDID = unsigned char[256];

// Manufacturer id: byte 8 + 256 x byte 9 (the bytes as stored).
long ZtGetEDIDVendorID(const unsigned char (&edid)[256]);
// Product code: byte 10 + 256 x byte 11.
long ZtGetEDIDProductID(const unsigned char (&edid)[256]);
// Vendor id x 65536 + product id.
uint32_t ZtGetEDIDVendorProduct(const unsigned char (&edid)[256]);
// 1 for a digital input, 0 for an analogue one.
int ZtGetEDIDInputSource(const unsigned char (&edid)[256]);
// True when bytes 0-7 are the EDID header 00 FF FF FF FF FF FF 00.
bool ZtIsValidEDID(const unsigned char (&edid)[256]);
// True when all 256 bytes are equal.
bool ZtCompareEDID(const unsigned char (&a)[256], const unsigned char (&b)[256]);
void ZtCopyEDID(unsigned char (&dst)[256], const unsigned char (&src)[256]);
void ZtInitEDID(unsigned char (&buf)[256]);

// The text of the first descriptor with the tag, up to 13 characters and not
// past a line feed, in 7-bit ASCII. Without such a descriptor: for the name
// tag 0xFC the fourth descriptor's text, otherwise empty.
ZtString ZtGetEDIDString(unsigned char tag, const unsigned char (&edid)[256]);
ZtString ZtGetEDIDSerial(const unsigned char (&edid)[256]);
ZtString ZtGetEDIDName(const unsigned char (&edid)[256]);
// A hexadecimal dump of the base block.
ZtString ZtGetEDIDDump(const unsigned char (&edid)[256]);

// The primaries (Yxy, luminances adding up to 100), the white (Y 100) and the
// black (Y 0, the white's chromaticity) of the chromaticity block.
void ZtGetEDIDColorants(const unsigned char (&edid)[256], ZtVector& red, ZtVector& green, ZtVector& blue,
                        ZtVector& white, ZtVector& black);
// Primaries as Yxy whose luminances make the white point with Y = 100.
// Primaries on one line (or a white that makes the sum 0) give Y 0 for all
// three.
void ZtEDIDxyRGBToYxy(ZtVector& red, ZtVector& green, ZtVector& blue, double rx, double ry, double gx,
                      double gy, double bx, double by, double wx, double wy);

#endif
