#ifndef ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTINSTRUMENTANSWER_H
#define ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTINSTRUMENTANSWER_H

#include <string>

// The answer of an instrument plug-in's ReadWrite: "ZtArgErr" (3) for a
// missing out buffer; "ZtBufferTooSmall" (6) when size is below minSize or
// leaves no room for the text and its terminator (nothing written then);
// otherwise the text and its terminator.
void ZtInstrumentAnswer(const char* text, char* out, long size, long minSize = 0);
// "ZtArgErr" for a missing out buffer, "ZtBufferTooSmall" for a size below
// minSize: the checks of a key before it does its work.
void ZtInstrumentCheckBuffer(const char* out, long size, long minSize);

// Whether key is name (keys compare whole and case-sensitively).
bool ZtIsKey(const char* key, const char* name);
// The error text of a framework result: format with the result, followed by
// ", " and the framework's last-error text when the result is the one that
// comes with a text (withText) and the text is there.
std::string ZtVendorErrorText(const char* format, int result, int withText, const std::string& lastError);

#endif
