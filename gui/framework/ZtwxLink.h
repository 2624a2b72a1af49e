#ifndef GUI_FRAMEWORK_ZTWXLINK_H
#define GUI_FRAMEWORK_ZTWXLINK_H

#include "ZtCore/ZtExport.h"

class ZtLibrary;
class ZtString;

// The program's side of the link to an application library: six entry slots
// bound by name when the library is loaded, the five forwarders through which
// the program calls the library (and the library calls back), and the
// program's message function. Texts cross in UTF-8; a program whose language
// service works in ISO 8859-1 (encoding 2) or Mac Roman (any other but 1)
// gets them converted at the boundary.

using ZtwxMessageFunc = long (*)(long command, long data2, const char* text, long data, long target);

extern int (*AppInitPtr)(const char* applicationName);
extern int (*AppDeInitPtr)();
extern ZtwxMessageFunc (*SetUICommFuncPtr)(ZtwxMessageFunc function);
extern ZtwxMessageFunc CallUIPtr;
extern ZtwxMessageFunc (*SetAppCommFuncPtr)(ZtwxMessageFunc function);
extern ZtwxMessageFunc CallAppPtr;

// Opens the library (by path, then by name) and binds the six slots; null,
// with the slots untouched, when it cannot be opened or lacks one of the four
// functions the program cannot run without ("AppInit", "AppDeInit",
// "SetUICommFunc", "CallApp").
ZtLibrary* ZtLoadAPP(const ZtString& path);
// Frees the library (when given) and clears the six slots.
void ZtUnLoadAPP(ZtLibrary* library);

// Points this program's copy of the core (ZtCommObject::CallApp/CallUI) at
// the forwarders below.
void ZtwxInstallForwarders();

// The program's message function: delivers the message to the program's
// endpoints; always 0, and no error crosses back into the library.
long ZtwxCommFunc(long command, long data2, const char* text, long data, long target);

// The encoding of the program's language service (ZtLanguage::GetEncoding).
int ZtwxLinkEncoding();

extern "C" {
// The forwarders, exported under the names of the library's own entries. The
// library (bound to itself) keeps calling its own; these serve the program.
ZT_EXPORT long AppInit(const char* applicationName);
ZT_EXPORT long AppDeInit();
ZT_EXPORT ZtwxMessageFunc SetUICommFunc(ZtwxMessageFunc function);
ZT_EXPORT long CallUI(long command, long data2, const char* text, long data, long target);
ZT_EXPORT long CallApp(long command, long data2, const char* text, long data, long target);
}

#endif
