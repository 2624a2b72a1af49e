#ifndef ZTDEVICES_PLUGINS_ZTJUSTDEVICE_ZTJUSTREPLY_H
#define ZTDEVICES_PLUGINS_ZTJUSTDEVICE_ZTJUSTREPLY_H

// The fields of the light box's status reply (to "<S>"): "<h" and the two
// channels' brightness as three-digit percentages, "<b" and their operating
// hours as five-digit counts. A field that is missing, cut short (the reply
// must hold one character beyond it) or not all digits is "ZtIOErr".

#include <string>

// *first and *second in 0 to 9.99 (percent / 100), each set when not null.
void ZtJustReadLevels(const std::string& reply, double* first, double* second);
// Each set when not null.
void ZtJustReadHours(const std::string& reply, int* first, int* second);

// The answers of ReadWrite: text with its terminator into out; a null out is
// "ZtArgErr", a size that cannot hold them "ZtBufferTooSmall", and then
// nothing is written.
void ZtJustAnswer(const char* text, char* out, long size);
// "LastError": the process-wide last error's text, then the error is reset;
// a size below 1 is "ZtArgErr".
void ZtJustAnswerLastError(char* out, long size);

#endif
