// libFuzzer target for the data-base text reader: any bytes must either read
// or raise a ZtError, and a text that reads must come back unchanged from the
// writer, which may refuse only values with NUL bytes that have no text form.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"

namespace {

void Flatten(const ZtDataBase& db, std::string& out) {
  for (int i = 0; i < db.GetCount(); ++i) {
    const ZtString key = db.GetIndexedName(i);
    const ZtString value = db.GetIndexedValue(i);
    out.append(key.c_str(), static_cast<size_t>(key.length()));
    out += '\x01';
    out.append(value.c_str(), static_cast<size_t>(value.length()));
    out += '\x02';
    if (const ZtDataBase* sub = db.GetIndexedDB(i)) {
      out += '\x03';
      Flatten(*sub, out);
      out += '\x04';
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gDebugLevel = -1;  // errors are expected here; keep the output quiet
  ZtDataBase db;
  try {
    db.ReadFromString(ZtString(data, static_cast<long>(size), true));
  } catch (const ZtError&) {
    return 0;
  }
  std::string first;
  Flatten(db, first);
  ZtString written;
  try {
    written = db.WriteToString();
  } catch (const ZtError&) {
    // Only a value with a NUL byte that needs quotes may be refused.
    if (first.find('\0') == std::string::npos) std::abort();
    return 0;
  }
  ZtDataBase back;
  back.ReadFromString(written);  // what the writer writes the reader takes
  std::string second;
  Flatten(back, second);
  if (first != second) std::abort();
  return 0;
}
