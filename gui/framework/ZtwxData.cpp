/*
 * Reads and writes the library's key/value stores by message: GetString sends a key, and DoMessage
 * catches the answer in mValue before the call returns.
 */
#include "framework/ZtwxData.h"

#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxLink.h"

namespace {
const ZtString kSeparator(" = ");
}  // namespace

ZtString ZtwxData::GetString(const ZtString& key, const ZtString& fallback) {
  // Cleared first, so a read without an answer gives the fallback, not an earlier value.
  mValue = ZtString();
  ::CallApp(static_cast<long>(mCommand), 0, key.c_str(), 0, 0);
  return mValue.isEmpty() ? fallback : mValue;
}

void ZtwxData::SetString(const ZtString& key, const ZtString& value) {
  const ZtString text = key + kSeparator + value;
  ::CallApp(static_cast<long>(mCommand), 0, text.c_str(), 1, 0);
}

void ZtwxData::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() != static_cast<long>(mCommand)) {
    ZtCommObject::DoMessage(message);
    return;
  }
  // Only the first " = " separates: the value may hold one itself.
  const ZtString text = message.GetStr();
  const long separator = text.find(kSeparator);
  // "size = a = b" gives "a = b"; an empty key gives an empty value.
  mValue = separator > 0 ? text.substr(separator + kSeparator.length()) : ZtString();
}

ZtwxPrefs::ZtwxPrefs() : ZtwxData(ZtPreferenceValue) {}
