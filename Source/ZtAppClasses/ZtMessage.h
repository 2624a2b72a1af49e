#ifndef ZTAPPCLASSES_ZTMESSAGE_H
#define ZTAPPCLASSES_ZTMESSAGE_H

#include <cstdint>

#include "ZtCore/ZtString.h"

// A message between the objects of a deliverable and across the entry
// functions: a command number, the reference id of the addressee (0: every
// object), two numbers and a text (UTF-8 by convention). A plain value,
// copied member by member; a message made without arguments has all numbers
// 0 and an empty text.
class ZtMessage {
 public:
  // The text comes before data2.
  ZtMessage(long cmd = 0, long target = 0, long data = 0, const ZtString& str = ZtString(), long data2 = 0)
      : cmd(cmd), target(target), data(data), data2(data2), str(str) {}

  long GetCmd() const { return static_cast<long>(cmd); }
  long GetTarget() const { return static_cast<long>(target); }
  long GetData() const { return static_cast<long>(data); }
  long GetData2() const { return static_cast<long>(data2); }
  ZtString GetStr() const { return str; }

  void SetCmd(long value) { cmd = value; }
  void SetTarget(long value) { target = value; }
  void SetData(long value) { data = value; }
  void SetData2(long value) { data2 = value; }
  void SetStr(const ZtString& value) { str = value; }

  void Set(long newCmd, long newTarget, long newData, const ZtString& newStr, long newData2) {
    cmd = newCmd;
    target = newTarget;
    data = newData;
    str = newStr;
    data2 = newData2;
  }
  void Get(long& outCmd, long& outTarget, long& outData, ZtString& outStr, long& outData2) const {
    outCmd = static_cast<long>(cmd);
    outTarget = static_cast<long>(target);
    outData = static_cast<long>(data);
    outStr = str;
    outData2 = static_cast<long>(data2);
  }

  int64_t cmd;
  int64_t target;
  int64_t data;
  int64_t data2;
  ZtString str;
};

// A readable name of a message id for diagnostics ("ZtAddLog" for 3001); the
// id in decimal when the table has no row for it.
ZtString ZtGetMessageName(unsigned long id);

#endif
