/*
 * Stores a name and colour for each device channel as one text entry in a database, visible or
 * hidden, and reads them back. ZtSetMCChannelInfo writes name, type and values separated by
 * commas; both getters go through ChannelValue and ValueFields to take them apart again.
 * ZtUpdateMCChannelInfo fills the entries from measured primaries and uses the getters to see what
 * is already there.
 */
#include "ZtCharts/ZtMCChannelInfo.h"

#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"

namespace {

// A device patch counts as the wanted colour within this distance.
constexpr double kPatchDistance = 20;

// Channel 3 gives "ChannelInfo3", or ".ChannelInfo3" when hidden.
ZtString ChannelKey(int channel, bool hidden) {
  ZtString key;
  key.printf("%sChannelInfo%d", hidden ? "." : "", channel);
  return key;
}

// The visible entry's value, else the hidden one's.
ZtString ChannelValue(const ZtDataBase* db, int channel) {
  if (!db) return ZtString();
  ZtString value = db->GetString(ChannelKey(channel, false), ZtString());
  if (value.isEmpty()) value = db->GetString(ChannelKey(channel, true), ZtString());
  return value;
}

// The fields of a value, separated by ',' or ';', blanks stripped.
ZtArray<ZtString> ValueFields(const ZtString& value) {
  ZtArray<ZtString> fields;
  value.replace(';', ',').Split(fields, ',');
  for (int i = 0; i < fields.GetCount(); ++i) fields[i] = fields[i].strip(" ");
  return fields;
}

// The type code of a type name: its first four characters, padded with blanks.
unsigned long TypeOfName(const ZtString& name) {
  unsigned long code = 0;
  for (long i = 0; i < 4; ++i) {
    const unsigned char c = i < name.length() ? static_cast<unsigned char>(name[i]) : ' ';
    // "RGB" becomes the bytes R, G, B and blank, with R highest.
    code = (code << 8) | c;
  }
  return code;
}

// The column of the patch within kPatchDistance of the device value, or -1.
int FindPatch(const ZtMatrix& device, const ZtVector& value) {
  double distance = 0;
  const int column = FindNextColVector(device, value, &distance);
  // The nearest patch may still be far off, so its distance decides; exactly 20 is already too
  // far.
  return column >= 0 && distance < kPatchDistance ? column : -1;
}

}  // namespace

void ZtSetMCChannelInfo(ZtDataBase* db, int channel, const ZtString& name, const ZtVector& colour,
                        long flags) {
  if (!db) ZT_THROW(ZtErr::ArgErr);
  const ZtString key = ChannelKey(channel, (flags & kZtMCChannelHidden) != 0);
  // An empty name deletes the entry even without the overwrite flag, but only the visible or the
  // hidden one that the flags select.
  if (name.isEmpty()) {
    db->Remove(key);
    return;
  }
  if ((flags & kZtMCChannelOverwrite) == 0 && db->Exists(key)) return;
  db->SetString(key, name + "," + ZtColorType::GetName(colour.GetType()) + "," + colour.GetString());
}

ZtString ZtGetMCChannelName(const ZtDataBase* db, int channel) {
  const ZtString value = ChannelValue(db, channel);
  if (value.isEmpty()) return ZtString();
  const ZtArray<ZtString> fields = ValueFields(value);
  return fields.GetCount() > 0 ? fields[0] : ZtString();
}

ZtVector ZtGetMCChannelColor(const ZtDataBase* db, int channel) {
  const ZtString value = ChannelValue(db, channel);
  if (value.isEmpty()) return ZtVector();
  const ZtArray<ZtString> fields = ValueFields(value);
  ZtVector colour;
  if (fields.GetCount() > 2) colour.SetString(fields[2]);
  colour.SetType(fields.GetCount() > 1 ? TypeOfName(fields[1]) : TypeOfName(ZtString()));
  return colour;
}

void ZtUpdateMCChannelInfo(ZtDataBase* db, const ZtMatrix& device, const ZtMatrix& measured, long flags) {
  if (!db || device.Width() < 1 || device.Width() != measured.Width()) return;
  const unsigned long type = device.GetType();
  // Without a white patch D50 stands in for the paper, and the scaling below cancels out.
  ZtVector paper = D50XYZ();
  const int white = FindPatch(device, GetWhite(type));
  if (white >= 0) paper = ZtColorConversion(ZtSpace::XYZ, measured.GetColVector(white));
  const bool overwrite = (flags & kZtMCChannelOverwrite) != 0;
  for (int i = 0; i < device.Height(); ++i) {
    // A colour found under either key counts, so a hidden entry also keeps its channel from being
    // updated.
    if (!overwrite && ZtGetMCChannelColor(db, i).GetDim() >= 1) continue;
    const int patch = FindPatch(device, GetPrimaryColor(type, i));
    if (patch < 0) continue;
    ZtString name = ZtGetMCChannelName(db, i);
    const ZtVector xyz = ZtColorConversion(ZtSpace::XYZ, measured.GetColVector(patch));
    // Scales each component relative to the paper: a patch that measures like the paper becomes
    // D50 white, and one with half the paper's Y gets half of D50's.
    ZtVector colour = MulElems(DivElems(xyz, paper), D50XYZ());
    colour.SetType(ZtSpace::XYZ);
    if (overwrite || name.isEmpty()) name = ZtColor2Name(colour);
    ZtSetMCChannelInfo(db, i, name, colour, flags);
  }
}
