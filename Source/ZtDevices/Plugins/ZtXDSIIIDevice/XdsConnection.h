#ifndef ZTDEVICES_PLUGINS_ZTXDSIIIDEVICE_XDSCONNECTION_H
#define ZTDEVICES_PLUGINS_ZTXDSIIIDEVICE_XDSCONNECTION_H

#include "ZtXdsFramework.h"

// A receiver of the framework's events, with the registration id the
// framework gave it (null while not registered).
class XdsListener {
 public:
  XdsListener() = default;
  virtual ~XdsListener() = default;
  XdsListener(const XdsListener&) = delete;
  XdsListener& operator=(const XdsListener&) = delete;

  // Called on the framework's thread; answers 1.
  virtual int OnEvent(const _tagEventstruct* event) = 0;

  XdsListenerId mId = nullptr;
};

// One connection to an instrument through the framework.
class XdsConnection {
 public:
  XdsConnection() = default;
  virtual ~XdsConnection();
  XdsConnection(const XdsConnection&) = delete;
  XdsConnection& operator=(const XdsConnection&) = delete;

  // False when already connected or when the connection cannot be made.
  bool ConnectUSB(unsigned short product, const char* serial, int length);
  // Disconnects and destroys the connection; the disconnect result.
  bool Disconnect();
  bool IsConnected() const { return mHandle != nullptr; }
  bool SendAndReceive(const char* command, int commandLength, char* reply, int replyCapacity, int timeoutMs,
                      int* replyLength, unsigned long* status);
  bool SetMsgTimeout(int ms);
  XdsHandle GetConnectionHandle() const { return mHandle; }

  // False for no listener or one already registered; true when the
  // framework gave an id.
  bool Register(int eventMask, XdsListener* listener);
  void Unregister(XdsListener* listener);

  // The dispatcher the framework calls: the listener's OnEvent, or 1
  // without a listener.
  static int EventDispatcher(void* listener, const _tagEventstruct* event);

 private:
  XdsHandle mHandle = nullptr;
};

#endif
