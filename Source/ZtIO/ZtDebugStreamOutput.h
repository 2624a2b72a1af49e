#ifndef ZTIO_ZTDEBUGSTREAMOUTPUT_H
#define ZTIO_ZTDEBUGSTREAMOUTPUT_H

class ZtStream;
class ZtString;

// The debug output's stream (ZtCore/ZtDebug.h formats and filters the
// messages): standard error until a stream or a log file is set. Setting one
// up installs the stream layer as the debug output's port. The stream and the
// log-file name are guarded by one recursive lock; a switch of the log file
// waits for the message being written.

// The output stream (borrowed). When none is set, the default stream
// (standard error) becomes the output.
ZtStream* ZtGetDebugOutputImpl();
// stream becomes the output; the caller's reference passes to the debug
// output, and the previous output loses the one it held. Null makes the
// default stream the output again at the next message.
void ZtSetDebugOutputImpl(ZtStream* stream);
// The standard-error stream, made on first use; borrowed.
ZtStream* ZtGetDefaultOutputStream();
// Appends every later message to the file at path (opened and closed for
// each write); an empty path goes back to the default stream.
void ZtSetDebugOutputFileImpl(const ZtString& path);
ZtString ZtGetDebugOutputFileImpl();

#endif
