#ifndef ZTDEVICES_PLUGINS_ZTDDCDEVICE_ZTDDCREPLY_H
#define ZTDEVICES_PLUGINS_ZTDDCDEVICE_ZTDDCREPLY_H

// The frame of a DDC/CI reply as a display sends it: byte 0 its source
// address 0x6E, byte 1 the length byte 0x80 | n, n payload bytes from byte 2,
// then a checksum that is the XOR of the host's virtual address 0x50 and every
// byte before it. A display that cannot answer yet sends the NULL message
// (0x6E 0x80 0xBE), a frame without payload. The longest frame is a
// capability fragment: n = 35 (opcode, two offset bytes, 32 data bytes), 38
// bytes on the wire.

enum class ZtDDCReplyStatus {
  kGood,  // a whole, intact frame with payload
  kBusy,  // the NULL message
  kBad,   // wrong source or length, cut short, or a wrong checksum
};

// Checks the frame at reply, of which count bytes were read. On kGood,
// payloadLength receives n (the payload starts at reply + 2).
ZtDDCReplyStatus ZtCheckDDCReply(const unsigned char* reply, long count, long* payloadLength);

#endif
