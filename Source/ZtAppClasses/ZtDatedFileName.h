#ifndef ZTAPPCLASSES_ZTDATEDFILENAME_H
#define ZTAPPCLASSES_ZTDATEDFILENAME_H

#include "ZtCore/ZtString.h"

// The one form of a file name that a window proposes for what it saves (a
// report, a log): what it is, the current date and time, joined by hyphens,
// with no blank (which would need quoting wherever the name is typed), then
// the extension: "Report-20261217-09-45.pdf", "CalibrationLog-20261217-09-40.pdf";
// with the seconds "Report-20261217-09-45-30.csv". A suffix goes before the
// extension ("Report-20261217-09-45-full.pdf").
ZtString ZtDatedFileName(const ZtString& kind, const ZtString& extension, bool withSeconds = false,
                         const ZtString& suffix = ZtString());

#endif
