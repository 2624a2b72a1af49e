/*
 * Picks the concrete writer for a file type and returns it as a new object; for text, a global
 * setting read at each request decides between the plain writer and the recorder.
 */
#include "ZtDocWriters/ZtNewDocWriter.h"

#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtDocWriters/ZtTextWriter.h"
#include "ZtDocWriters/ZtXMLWriter.h"

bool ZtDocWriterRecordsText() {
  return ZtGlobalData::GetBool(kZtDocWriterRecorderText, false);
}

ZtDocWriter* ZtNewDocWriter(ZtFileType type) {
  switch (type) {
    case kZtFileTypeText:
      if (ZtDocWriterRecordsText()) return new ZtDocWriterRecorder;
      return new ZtTextWriter;
    case kZtFileTypePDF:
      return new ZtPDFWriter;
    case kZtFileTypeHTML:
      return new ZtHTMLWriter;
    case kZtFileTypeXML:
      return new ZtXMLWriter;
    default:
      break;
  }
  // Reached only by types without a case above; the number goes into the error's detail.
  ZtString detail;
  detail.printf("no document writer for file type %d", static_cast<int>(type));
  ZT_THROW_DETAIL(ZtErr::GeneralErr, detail.c_str());
}
