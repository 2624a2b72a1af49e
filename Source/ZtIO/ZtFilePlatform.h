#ifndef ZTIO_ZTFILEPLATFORM_H
#define ZTIO_ZTFILEPLATFORM_H

#include <cstdio>

#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtStream.h"

// What the file layer needs of the platform: the special folders, references
// resolved through the file system, opening a file, making a folder and
// asking whether a file can be read. The file layer sits below the platform
// services, so it declares what it needs here and the floor above implements
// it (Platform/ZtMacTools.cpp, ZtSystem/ZtSystemFiles.cpp); the rest of the
// system reaches these through Platform/ZtMacTools.h. Both halves are in the
// one core archive, so the linker binds them: nothing has to be installed
// before the first file is opened, as it would for a port set at run time.
//
// Functions that answer a short give 0 for success and otherwise the
// system's error number (errno).

// A reference to an existing file-system object, links resolved: its
// canonical absolute path.
struct ZtFSRef {
  ZtString path;
};

// The path of a special folder; empty when there is none. Folders in the
// user's own tree are created when missing. "ZtArgErr" for a value above 16.
ZtString ZtMacGetPath(ZtFolderType folder);

// The resolved reference of the file spec's full name; isFolder, when given, tells
// whether it resolved to a folder.
short ZtFileSpecToFSRef(ZtFSRef& ref, const ZtFileSpec& spec, bool* isFolder);
// The file spec of a reference: its resolved path and the codes of its kind.
void FSRefToZtFileSpec(ZtFileSpec& spec, const ZtFSRef& ref, bool* isFolder);

// Opens the file spec's file for ZtFile. Read: the resolved path, else the full
// name ("rb"). Write: created or emptied ("wb"). Read and write: created when
// missing, never emptied. Folders are not opened. Writing first refreshes the
// file spec's codes from its extension. A file that cannot be opened raises
// code 12 with the full name in the message; an access mode outside 1 to 3
// answers null.
std::FILE* ZtMacOpenFile(ZtFileSpec& spec, eZtFileAccess mode);
// Creates one folder (its parent must exist); an existing folder is success.
short ZtMacCreateDir(const ZtFileSpec& folder);

// True when the file can be opened for reading (it is closed again at once):
// ZtSystem::FileExists. Throws nothing.
bool ZtFileExists(const ZtFileSpec& spec);

#endif
