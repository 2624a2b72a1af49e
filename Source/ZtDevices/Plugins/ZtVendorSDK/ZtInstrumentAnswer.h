#ifndef ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTINSTRUMENTANSWER_H
#define ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTINSTRUMENTANSWER_H

// The answer of an instrument plug-in's ReadWrite: "ZtArgErr" (3) for a
// missing out buffer; "ZtBufferTooSmall" (6) when size is below minSize or
// leaves no room for the text and its terminator (nothing written then);
// otherwise the text and its terminator.
void ZtInstrumentAnswer(const char* text, char* out, long size, long minSize = 0);
// "ZtArgErr" for a missing out buffer, "ZtBufferTooSmall" for a size below
// minSize: the checks of a key before it does its work.
void ZtInstrumentCheckBuffer(const char* out, long size, long minSize);

#endif
