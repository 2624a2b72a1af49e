#ifndef ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTXDSFRAMEWORK_H
#define ZTDEVICES_PLUGINS_ZTVENDORSDK_ZTXDSFRAMEWORK_H

// The framework of the DTP94 and Pulse instruments, loaded at run time from
// the program's private frameworks folder ("XDSIII.framework") and bound by
// ten function names. Its calls, as the plug-in makes them, are the
// functions of namespace Xds below; each answers "failed" (false, 0 or
// null) while its function is not bound.

using XdsHandle = void*;
using XdsListenerId = void*;

// An event the framework reports: the instrument's message bytes.
struct _tagEventstruct {
  unsigned long kind;
  const char* message;
  unsigned long length;
};

// Called by the framework for each event of a registered listener.
using XdsDispatcher = int (*)(void* listener, const _tagEventstruct* event);

struct XdsCalls {
  bool (*Connect)(XdsHandle handle) = nullptr;
  bool (*Disconnect)(XdsHandle handle) = nullptr;
  bool (*SetMsgTerminator)(XdsHandle handle, char terminator) = nullptr;
  XdsHandle (*CreateUSBConnection)(unsigned short product, const char* serial, int length,
                                   int length2) = nullptr;
  void (*DestroyConnection)(XdsHandle handle) = nullptr;
  // true when the exchange worked; status receives the instrument's result.
  bool (*SendAndReceive)(XdsHandle handle, const char* command, int commandLength, int a, int b, char* reply,
                         int replyCapacity, int timeoutMs, int* replyLength, unsigned long* status) = nullptr;
  bool (*SendAsync)(XdsHandle handle, const char* command, int commandLength) = nullptr;
  XdsListenerId (*RegisterListener)(XdsHandle handle, int eventMask, XdsDispatcher dispatcher, void* listener,
                                    int flags) = nullptr;
  bool (*UnregisterListener)(XdsHandle handle, XdsListenerId id) = nullptr;
  bool (*SetMsgTimeout)(XdsHandle handle, int ms) = nullptr;
};

// Opens "XDSIII.framework" and binds the ten names; null when the framework
// cannot be opened. The result is the bundle to unload.
void* XdsLoadFramework();
// Unloads the bundle and clears all ten functions.
void XdsUnLoadFramework(void* bundle);
// Makes the functions those of calls (a simulated instrument); null clears
// them.
void XdsInstallCalls(const XdsCalls* calls);

namespace Xds {
bool Connect(XdsHandle handle);
bool Disconnect(XdsHandle handle);
XdsHandle CreateUSBConnection(unsigned short product, const char* serial, int length, int length2);
void DestroyConnection(XdsHandle handle);
bool SendAndReceive(XdsHandle handle, const char* command, int commandLength, int a, int b, char* reply,
                    int replyCapacity, int timeoutMs, int* replyLength, unsigned long* status);
XdsListenerId RegisterListener(XdsHandle handle, int eventMask, XdsDispatcher dispatcher, void* listener,
                               int flags);
bool UnregisterListener(XdsHandle handle, XdsListenerId id);
bool SetMsgTimeout(XdsHandle handle, int ms);
}  // namespace Xds

#endif
