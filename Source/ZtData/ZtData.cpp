/*
 * Holds a name and a value purely as text. The numeric getters parse that text on each call and
 * the setters replace it, so no number is cached and precision is limited to what the text keeps.
 * GetString and SetString are counterparts for a quoted one-line form.
 */
#include "ZtData/ZtData.h"

#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtStringTools.h"

ZtData::ZtData(const char* name, const char* data) : mName(name), mData(data) {}

ZtData::ZtData(const ZtString& name, const ZtString& data) : mName(name), mData(data) {}

ZtData::ZtData(const ZtData& other) : ZtObject(other), mName(other.mName), mData(other.mData) {}

ZtData& ZtData::operator=(const ZtData& other) {
  // The ZtObject part is not assigned, so the target keeps its own.
  mName = other.mName;
  mData = other.mData;
  return *this;
}

ZtData::~ZtData() = default;

void ZtData::Set(const ZtString& name, const ZtString& data) {
  mName = name;
  mData = data;
}

void ZtData::Set(const char* name, const char* data) {
  mName = name;
  mData = data;
}

double ZtData::GetDouble() const {
  return ZtParseDouble(mData.c_str(), nullptr);
}

void ZtData::SetDouble(double v) {
  // "%f" keeps six decimals: 0.1234567 is stored as "0.123457", and 0.0000001 reads back as 0.
  mData = ZtString(ZtFormat("%f", v).c_str()).stripTrailingZeros();
}

long ZtData::GetLong() const {
  return mData.atol();
}

void ZtData::SetLong(long v) {
  mData = ZtFormat("%ld", v).c_str();
}

bool ZtData::Match(const ZtString& text, unsigned long flags) const {
  // Either bit of the pair turns on the same exact comparison.
  if ((flags & (kMatchName | kMatchNameToo)) && text == mName) return true;
  if ((flags & (kMatchData | kMatchDataToo)) && text == mData) return true;
  if ((flags & kMatchNamePattern) && StrMatch(text.c_str(), mName.c_str())) return true;
  if ((flags & kMatchDataPattern) && StrMatch(text.c_str(), mData.c_str())) return true;
  // Also reached when no test bit is set, so flags 0 matches nothing.
  return false;
}

ZtString ZtData::GetString() const {
  ZtString text = mName.QuoteString();
  text += " = ";
  text += mData.QuoteString();
  return text;
}

void ZtData::SetString(const ZtString& text, long& pos) {
  // Reading advances a local position; pos moves only after both texts are stored, so a caller can
  // still use it after a refused separator.
  long p = pos;
  const ZtString name = text.ReadString(p, true);
  const ZtString separator = text.ReadString(p, false);
  if (separator != "=") ZT_THROW(ZtErr::FormatErr);
  const ZtString data = text.ReadString(p, true);
  mName = name.UnQuoteString();
  mData = data.UnQuoteString();
  pos = p;
}

bool operator==(const ZtData& a, const ZtData& b) {
  // Two objects with the same name compare equal even when their data differ.
  return a.Name() == b.Name();
}

bool operator!=(const ZtData& a, const ZtData& b) {
  return a.Name() != b.Name();
}

bool operator<(const ZtData& a, const ZtData& b) {
  return a.Name() < b.Name();
}

bool operator>(const ZtData& a, const ZtData& b) {
  return a.Name() > b.Name();
}
