/*
 * Joins the parts with hyphens but appends the extension as given, so callers pass it with its
 * dot, as ".pdf".
 */
#include "ZtAppClasses/ZtDatedFileName.h"

#include "ZtData/ZtDate.h"
#include "ZtSystem/ZtSystem.h"

ZtString ZtDatedFileName(const ZtString& kind, const ZtString& extension, bool withSeconds,
                         const ZtString& suffix) {
  ZtString name = kind + "-" + ZtSystem::GetDate().GetFileNameString(ZtString("-"), withSeconds);
  if (!suffix.isEmpty()) name += ZtString("-") + suffix;
  return name + extension;
}
