#ifndef ZTTOOLS_ZTNEWDOCWRITER_H
#define ZTTOOLS_ZTNEWDOCWRITER_H

#include "ZtIO/ZtFileLocation.h"

class ZtDocWriter;

// The global setting that makes text reports recordings (read with default
// false each time a text writer is asked for).
inline constexpr const char* kZtDocWriterRecorderText = "DocWriterRecorderText";

// A new writer (one reference for the caller, released with Delete) for a
// file of the type: 1 text (a recorder while "DocWriterRecorderText" is
// true), 12 PDF, 15 HTML, 25 XML. Any other type raises "ZtGeneralErr" and
// makes nothing.
ZtDocWriter* ZtNewDocWriter(ZtFileType type);

// Whether "DocWriterRecorderText" is set now.
bool ZtDocWriterRecordsText();

#endif
