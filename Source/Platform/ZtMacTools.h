#ifndef PLATFORM_ZTMACTOOLS_H
#define PLATFORM_ZTMACTOOLS_H

#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFilePlatform.h"

// File and folder helpers of the core: special folders, the working folder,
// resolved references to file-system objects and their type and creator
// codes. The names are the ones the rest of the system calls; on Linux the
// special folders come from the XDG base directories and the program's own
// installed tree, and type and creator codes from the file-kind table. The
// helpers the file layer itself needs (ZtMacGetPath, ZtFSRef and its
// conversions, ZtMacOpenFile, ZtMacCreateDir) are declared below it, in
// ZtIO/ZtFilePlatform.h, and defined here.
//
// Functions that answer a short give 0 for success and otherwise the
// system's error number (errno).

// The folders that hold profiles for every user, in search order: the
// all-users folder (type 2) when it exists, then the existing "color/icc"
// folders of the system data folders ($XDG_DATA_DIRS), which the package
// manager fills. For finding installed profiles; new ones go to type 1.
std::vector<ZtString> ZtMacGetProfileFolders();
// The path a reference stands for; empty for an empty reference.
ZtString ZtMacGetPosixPath(const ZtFSRef& ref);
// The folder of the file that holds the calling deliverable's code: the
// running program, or the application library a program loaded.
ZtString ZtMacGetModuleFolder();
// Makes the folder of the executable (which not 0) or the folder that holds
// the installed program's tree (which 0) the working folder; "ZtSystemError"
// passes to the caller. Answers 0.
int ZtMacSetWorkingDir(int which);

// Gives the file spec the type and creator codes of the object: 0 for a folder,
// the extension's codes for a file.
short ZtMacFSRefToCreatorType(ZtFileSpec& spec, const ZtFSRef& ref);
short ZtMacReadCreatorType(ZtFileSpec& spec);

// Renames from the one full name to the other: 0, or -1 on failure.
short ZtMacMoveFile(const ZtFileSpec& from, const ZtFileSpec& to);
// The file system here has no invisible flag: answers whether the file can be
// found (0) and changes nothing.
short ZtMacSetVisible(const ZtFileSpec& spec, bool visible);

#endif
