#ifndef ZTDEVICES_PLUGINS_ZTSORNDEVICE_ZTSORNPACKET_H
#define ZTDEVICES_PLUGINS_ZTSORNDEVICE_ZTSORNPACKET_H

// The board's packets: a length byte (the whole packet's bytes, this byte and
// the checksum included; 256 is sent as 0), a command or address byte, data
// bytes, and a checksum byte that makes the sum of all bytes 0 modulo 256.

class ZtStream;

constexpr unsigned long kZtSornPacketSize = 256;

// The two's complement of the sum of count bytes.
unsigned char ZtSornChecksum(const unsigned char* data, unsigned long count);
// Whether the last of length bytes is the checksum of the others.
bool ZtSornTestCKByte(unsigned long length, const unsigned char* data);
// Puts the length into the first byte and the checksum into the last;
// "ZtBufferTooSmall" for more than 256 bytes.
void ZtSornFramePacket(unsigned char* packet, unsigned long length);

// Reads one reply from stream into reply (256 bytes): the length byte, then
// the rest of the packet; *length counts the bytes that arrived. "ZtIOErr"
// when nothing arrived, for a length byte below 3 (no packet is that short),
// when expected is not 0 and the reply has another length, and, when
// checksum is true, for a wrong checksum.
void ZtSornReadReply(ZtStream& stream, unsigned char* reply, unsigned long* length, unsigned long expected,
                     bool checksum);

#endif
