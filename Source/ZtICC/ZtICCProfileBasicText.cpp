// The text form of a profile header: Dump writes one labelled line per
// field, Parse reads such a text back key by key.

#include <cctype>
#include <string>

#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDate.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtIO/ZtXStream.h"
#include "ZtMath/ZtValueConversion.h"
#include "ZtMath/ZtVector.h"

namespace {

// The signature is returned as a string object, so a caller's c_str() stays valid up to the end of
// the statement that uses it.
ZtString SigText(uint32_t signature) {
  return ZtString().FromSig(signature);
}

// A hexadecimal number of at most 8 digits at text (after white space);
// text moves past it. false, with text unchanged, when there is none.
bool ReadHex(const char*& text, uint32_t& number) {
  // The scan runs on p, and text is written only on success, so a caller can go on from the same
  // place after a failure.
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  uint32_t value = 0;
  int digits = 0;
  // The cast to unsigned char is needed because isxdigit is undefined for negative values, which a
  // plain char can hold.
  for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p, ++digits) {
    // Eight digits fill the 32 bits, so a ninth makes the whole number fail instead of pushing the
    // leading digits out of value.
    if (digits == 8) return false;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    // After tolower a character above '9' can only be a to f; "1F" gives 1, then 1 * 16 + 15 = 31.
    value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  if (digits == 0) return false;
  text = p;
  number = value;
  return true;
}

// Leaves field as it was when value does not start with a readable number, so such an entry does
// not zero the header.
void SetHexField(const ZtString& value, uint32_t& field) {
  const char* p = value.c_str();
  uint32_t number = 0;
  if (ReadHex(p, number)) field = number;
}

// Unlike SetHexField this has no case that keeps the old content: field takes whatever ToSig
// returns.
void SetSigField(const ZtString& value, uint32_t& field) {
  field = value.ToSig();
}

uint32_t FixedOf(double x) {
  return static_cast<uint32_t>(double2fixedlong(x));
}

}  // namespace

// Takes the value from the first occurrence of key, between the next tab and the line feed after
// it, so the padding Dump puts before the tab does not matter. The value is emptied first and
// stays empty when false is returned.
bool FindHeaderKeyValueStr(const ZtString& text, const ZtString& key, ZtString& value) {
  value = ZtString();
  const long at = text.find(key);
  if (at < 0) return false;
  const long tab = text.find('\t', at);
  if (tab < 0) return false;
  const long lineEnd = text.find('\n', tab);
  // The line feed is required, on the last line too, and at least one character must stand before
  // it: with the tab at 17 and the line feed at 18 the difference is 1, and the key counts as
  // missing.
  if (lineEnd < 0 || lineEnd - tab < 2) return false;
  value = text.substr(tab + 1, lineEnd - tab - 1);
  return true;
}

// The labels up to the colon, the tab and the number formats must stay in step with Parse, which
// searches for the same labels and reads hexadecimal where %08lx is written here. Size and Profile
// ID are output only; Parse does not take them back.
void ZtICCProfileBasic::Dump(ZtXStream& stream) {
  const icHeader& h = mHeader;
  std::string text;
  text += ZtFormat("Size:            \t%d\n", static_cast<int>(h.size));
  text += ZtFormat("CMM:             \t%s\n", SigText(h.cmmId).c_str());
  // %08lx expects an unsigned long, which can be wider than the 32-bit field, hence the cast.
  text += ZtFormat("Version:         \t%08lx\n", static_cast<unsigned long>(h.version));
  text += ZtFormat("Device Class:    \t%s\n", SigText(h.deviceClass).c_str());
  text += ZtFormat("Color Space:     \t%s\n", SigText(h.colorSpace).c_str());
  text += ZtFormat("PCS:             \t%s\n", SigText(h.pcs).c_str());
  text += ZtFormat("Date:            \t%s\n", GetDate().GetString().c_str());
  text += ZtFormat("Magic:           \t%s\n", SigText(h.magic).c_str());
  text += ZtFormat("Platform:        \t%s\n", SigText(h.platform).c_str());
  text += ZtFormat("Flags:           \t%08lx\n", static_cast<unsigned long>(h.flags));
  text += ZtFormat("Manufacturer:    \t%08lx\n", static_cast<unsigned long>(h.manufacturer));
  text += ZtFormat("Model:           \t%08lx\n", static_cast<unsigned long>(h.model));
  // Both words share one line; the blank between them is what ReadHex skips to reach the second.
  text += ZtFormat("Attributes:      \t%08lx %08lx\n", static_cast<unsigned long>(h.attributes[0]),
                   static_cast<unsigned long>(h.attributes[1]));
  text += ZtFormat("RenderingIntent: \t%d\n", static_cast<int>(h.renderingIntent));
  text += ZtFormat("Illuminant:      \t%f %f %f\n", fixedlong2double(h.illuminant.X),
                   fixedlong2double(h.illuminant.Y), fixedlong2double(h.illuminant.Z));
  text += ZtFormat("Creator:         \t%s\n", SigText(h.creator).c_str());
  ZtString id;
  id.Bin2Str(h.profileID, sizeof(h.profileID));
  text += "Profile ID:      \t";
  text += id.c_str();
  text += "\n";
  stream.WriteString(text.c_str());
}

void ZtICCProfileBasic::Parse(const ZtString& text) {
  // The keys are applied to the header in place; a date that does not read
  // puts the header back as it was, so a text is taken whole or not at all.
  const icHeader before = mHeader;
  icHeader& h = mHeader;
  ZtString value;
  try {
    // A key that is not found leaves its field alone, so a text may hold just the fields to be
    // changed.
    if (FindHeaderKeyValueStr(text, "CMM:", value)) SetSigField(value, h.cmmId);
    if (FindHeaderKeyValueStr(text, "Device Class:", value)) SetSigField(value, h.deviceClass);
    if (FindHeaderKeyValueStr(text, "Color Space:", value)) SetSigField(value, h.colorSpace);
    if (FindHeaderKeyValueStr(text, "PCS:", value)) SetSigField(value, h.pcs);
    if (FindHeaderKeyValueStr(text, "Manufacturer:", value)) SetHexField(value, h.manufacturer);
    if (FindHeaderKeyValueStr(text, "RenderingIntent:", value))
      h.renderingIntent = static_cast<uint32_t>(value.atol());
    if (FindHeaderKeyValueStr(text, "Creator:", value)) SetSigField(value, h.creator);
    if (FindHeaderKeyValueStr(text, "Magic:", value)) SetSigField(value, h.magic);
    if (FindHeaderKeyValueStr(text, "Model:", value)) SetHexField(value, h.model);
    if (FindHeaderKeyValueStr(text, "Platform:", value)) SetSigField(value, h.platform);
    if (FindHeaderKeyValueStr(text, "Date:", value)) {
      ZtDate date = GetDate();
      date.SetString(value);
      SetDate(date);
    }
    if (FindHeaderKeyValueStr(text, "Illuminant:", value)) {
      ZtVector illuminant;
      illuminant.SetString(value);
      // Any other number of components leaves the illuminant as it was.
      if (illuminant.GetDim() == 3) {
        h.illuminant.X = static_cast<int32_t>(FixedOf(illuminant[0]));
        h.illuminant.Y = static_cast<int32_t>(FixedOf(illuminant[1]));
        h.illuminant.Z = static_cast<int32_t>(FixedOf(illuminant[2]));
      }
    }
    if (FindHeaderKeyValueStr(text, "Version:", value)) SetHexField(value, h.version);
    if (FindHeaderKeyValueStr(text, "Flags:", value)) SetHexField(value, h.flags);
    if (FindHeaderKeyValueStr(text, "Attributes:", value)) {
      const char* p = value.c_str();
      uint32_t word = 0;
      // "0000000a 00000001" sets the words to 10 and 1; ReadHex moves p behind the first, and a
      // text with one word keeps the old attributes[1].
      if (ReadHex(p, word)) {
        h.attributes[0] = word;
        if (ReadHex(p, word)) h.attributes[1] = word;
      }
    }
  } catch (...) {
    // Restores the fields set before the failure as well, then passes the same exception on.
    mHeader = before;
    throw;
  }
}
