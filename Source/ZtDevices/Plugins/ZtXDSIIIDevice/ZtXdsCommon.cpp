#include "ZtXdsCommon.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "XdsConnection.h"

bool ZtXdsExchange(XdsConnection& connection, const char* command, int replyCapacity, int timeoutMs,
                   std::string* reply, unsigned long* status) {
  // Nothing goes to the framework without a connection to send it on.
  if (!connection.IsConnected()) return false;
  std::vector<char> buffer(static_cast<size_t>(replyCapacity), '\0');
  int length = 0;
  unsigned long result = 0;
  const bool ok = connection.SendAndReceive(command, static_cast<int>(std::strlen(command)), buffer.data(),
                                            replyCapacity, timeoutMs, &length, &result);
  if (!ok) return false;
  // A length the framework reports beyond the buffer is not trusted.
  length = std::clamp(length, 0, replyCapacity);
  if (reply) reply->assign(buffer.data(), static_cast<size_t>(length));
  if (status) *status = result;
  return true;
}
