#ifndef ZTDEVICES_PLUGINS_ZTXDSIIIDEVICE_ZTXDSCOMMON_H
#define ZTDEVICES_PLUGINS_ZTXDSIIIDEVICE_ZTXDSCOMMON_H

#include <string>

class XdsConnection;

// What this plug-in's devices answer for "Version".
constexpr const char* kZtXdsPluginVersion = "11780";

// One command exchange: reply (when given) receives the reply bytes, at most
// replyCapacity of them, status (when given) the instrument's result. False
// when the exchange failed or there is no connection.
bool ZtXdsExchange(XdsConnection& connection, const char* command, int replyCapacity, int timeoutMs,
                   std::string* reply, unsigned long* status);

#endif
