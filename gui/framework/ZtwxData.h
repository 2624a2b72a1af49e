#ifndef GUI_FRAMEWORK_ZTWXDATA_H
#define GUI_FRAMEWORK_ZTWXDATA_H

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCore/ZtString.h"

// A proxy of one of the library's key/value data bases (1013 preferences,
// 1016 application data, 1018 global settings): a read sends the key and
// catches the answer the library sends back inside the same call. Every
// proxy of a command stores every answer of that command, so the stored
// value means something only right after the proxy's own read.
class ZtwxData : public ZtCommObject {
 public:
  explicit ZtwxData(unsigned long command) : ZtCommObject(0), mCommand(command) {}

  // The library's value of key, or fallback when it has none (or an empty
  // one), or when no library answers.
  ZtString GetString(const ZtString& key, const ZtString& fallback);
  void SetString(const ZtString& key, const ZtString& value);

  void DoMessage(const ZtMessage& message) override;

 private:
  unsigned long mCommand;
  ZtString mValue;
};

// The proxy of the library's preferences.
class ZtwxPrefs : public ZtwxData {
 public:
  ZtwxPrefs();
};

#endif
