/*
 * Owns at most one framework connection at a time and passes commands and event registrations
 * through it. mHandle is set only once a connection has been made and is null again after
 * Disconnect, so it doubles as the connected flag. Unregister listeners before disconnecting,
 * because that call needs the handle.
 */
#include "XdsConnection.h"

XdsConnection::~XdsConnection() {
  Disconnect();
}

bool XdsConnection::ConnectUSB(unsigned short product, const char* serial, int length) {
  if (mHandle) return false;
  XdsHandle handle = Xds::CreateUSBConnection(product, serial, length, length);
  if (!handle) return false;
  if (!Xds::Connect(handle)) {
    // A handle that did not connect must still be destroyed, or it would leak.
    Xds::DestroyConnection(handle);
    return false;
  }
  mHandle = handle;
  return true;
}

bool XdsConnection::Disconnect() {
  if (!mHandle) return false;
  const bool result = Xds::Disconnect(mHandle);
  Xds::DestroyConnection(mHandle);
  mHandle = nullptr;
  return result;
}

bool XdsConnection::SendAndReceive(const char* command, int commandLength, char* reply, int replyCapacity,
                                   int timeoutMs, int* replyLength, unsigned long* status) {
  return Xds::SendAndReceive(mHandle, command, commandLength, 0, 1, reply, replyCapacity, timeoutMs,
                             replyLength, status);
}

bool XdsConnection::SetMsgTimeout(int ms) {
  return Xds::SetMsgTimeout(mHandle, ms);
}

bool XdsConnection::Register(int eventMask, XdsListener* listener) {
  if (!listener || listener->mId) return false;
  // The framework hands the listener pointer back to EventDispatcher, so the listener must outlive
  // its registration.
  listener->mId = Xds::RegisterListener(mHandle, eventMask, &XdsConnection::EventDispatcher, listener, 0);
  return listener->mId != nullptr;
}

void XdsConnection::Unregister(XdsListener* listener) {
  if (!listener || !listener->mId) return;
  Xds::UnregisterListener(mHandle, listener->mId);
  listener->mId = nullptr;
}

int XdsConnection::EventDispatcher(void* listener, const _tagEventstruct* event) {
  return listener ? static_cast<XdsListener*>(listener)->OnEvent(event) : 1;
}
