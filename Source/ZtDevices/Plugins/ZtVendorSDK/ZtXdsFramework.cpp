/*
 * Routes the functions of namespace Xds through one module-wide table, gXds. XdsLoadFramework
 * fills it from the framework and XdsInstallCalls from a caller's table, so whichever ran last
 * decides where calls go. The bundle from XdsLoadFramework belongs to the caller until it is
 * passed to XdsUnLoadFramework.
 */
#include "ZtXdsFramework.h"

#include "ZtVendorFramework.h"

namespace {

// The bound functions (module state); each null when its name is not found.
XdsCalls gXds;

}  // namespace

void* XdsLoadFramework() {
  auto* bundle = new ZtVendorFramework("XDSIII.framework");
  if (!bundle->Load()) {
    delete bundle;
    return nullptr;
  }
  // Reached only after a successful load, so a failed one leaves the functions in gXds as they
  // were.
  XdsCalls calls;
  bundle->Bind(calls.Connect, "Connect");
  bundle->Bind(calls.Disconnect, "Disconnect");
  bundle->Bind(calls.SetMsgTerminator, "SetMsgTerminator");
  bundle->Bind(calls.CreateUSBConnection, "CreateUSBConnection");
  bundle->Bind(calls.DestroyConnection, "DestroyConnection");
  bundle->Bind(calls.SendAndReceive, "SendAndReceive");
  bundle->Bind(calls.SendAsync, "SendAsync");
  bundle->Bind(calls.RegisterListener, "RegisterListener");
  bundle->Bind(calls.UnregisterListener, "UnregisterListener");
  bundle->Bind(calls.SetMsgTimeout, "SetMsgTimeout");
  gXds = calls;
  return bundle;
}

void XdsUnLoadFramework(void* bundle) {
  // Cleared before the library closes, so that gXds keeps no addresses into unloaded code. This
  // also drops an installed table, even when bundle is null.
  gXds = XdsCalls();
  delete static_cast<ZtVendorFramework*>(bundle);
}

void XdsInstallCalls(const XdsCalls* calls) {
  // Copies the table, so the caller's own may go away afterwards.
  gXds = calls ? *calls : XdsCalls();
}

namespace Xds {

bool Connect(XdsHandle handle) {
  return ZtVendorCall(gXds.Connect, false, handle);
}

bool Disconnect(XdsHandle handle) {
  return ZtVendorCall(gXds.Disconnect, false, handle);
}

XdsHandle CreateUSBConnection(unsigned short product, const char* serial, int length, int length2) {
  // The typed null is needed: the template deduces its result type from both the function and the
  // failure value, and a plain nullptr would not match.
  return ZtVendorCall(gXds.CreateUSBConnection, XdsHandle(nullptr), product, serial, length, length2);
}

void DestroyConnection(XdsHandle handle) {
  ZtVendorCallVoid(gXds.DestroyConnection, handle);
}

bool SendAndReceive(XdsHandle handle, const char* command, int commandLength, int a, int b, char* reply,
                    int replyCapacity, int timeoutMs, int* replyLength, unsigned long* status) {
  // When the function is not bound, false comes back with reply, replyLength and status untouched.
  return ZtVendorCall(gXds.SendAndReceive, false, handle, command, commandLength, a, b, reply, replyCapacity,
                      timeoutMs, replyLength, status);
}

XdsListenerId RegisterListener(XdsHandle handle, int eventMask, XdsDispatcher dispatcher, void* listener,
                               int flags) {
  return ZtVendorCall(gXds.RegisterListener, XdsListenerId(nullptr), handle, eventMask, dispatcher, listener,
                      flags);
}

bool UnregisterListener(XdsHandle handle, XdsListenerId id) {
  return ZtVendorCall(gXds.UnregisterListener, false, handle, id);
}

bool SetMsgTimeout(XdsHandle handle, int ms) {
  return ZtVendorCall(gXds.SetMsgTimeout, false, handle, ms);
}

}  // namespace Xds
