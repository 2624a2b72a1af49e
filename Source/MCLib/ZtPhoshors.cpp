/*
 * Keeps an ordered list of named display primaries and converts them between vectors and a line of
 * six numbers. Reading a file loads it into a data base, and each entry's text is then parsed and
 * appended through the same Set that callers use. The index checks and number checks therefore
 * hold for both routes.
 */
#include "MCLib/ZtPhoshors.h"

#include <cmath>
#include <cstdio>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFileLocation.h"

namespace {

// Used as the exact look-up key, so its spelling must stay as it is in the data.
constexpr const char* kSetsKey = "Phophors";
constexpr int kCapacity = 10;

}  // namespace

ZtPhoshors::ZtPhoshors() {
  // Only reserves memory; the list can grow past ten.
  mSets.reserve(kCapacity);
}

void ZtPhoshors::Get(int i, ZtString& name, ZtVector& red, ZtVector& green, ZtVector& blue) const {
  if (i < 0 || i >= Count()) ZT_THROW(ZtErr::IndexError);
  const ZtPhosphorSet& set = mSets[static_cast<size_t>(i)];
  name = set.name;
  red = set.red;
  green = set.green;
  blue = set.blue;
}

void ZtPhoshors::Get(int i, ZtString& name, ZtString& text) const {
  ZtVector red;
  ZtVector green;
  ZtVector blue;
  Get(i, name, red, green, blue);
  text = PrimariesText(red, green, blue);
}

void ZtPhoshors::Set(int i, const ZtString& name, const ZtVector& red, const ZtVector& green,
                     const ZtVector& blue) {
  // Count() itself is allowed and appends: with three sets, 0 to 2 replace, 3 appends and 4
  // throws.
  if (i < 0 || i > Count()) ZT_THROW(ZtErr::IndexError);
  ZtPhosphorSet set{name, red, green, blue};
  if (i == Count()) {
    mSets.push_back(set);
  } else {
    mSets[static_cast<size_t>(i)] = set;
  }
}

void ZtPhoshors::Set(int i, const ZtString& name, const ZtString& text) {
  ZtVector red;
  ZtVector green;
  ZtVector blue;
  // Parsed before the list is touched, so bad text leaves it unchanged.
  ParsePrimaries(text, red, green, blue);
  Set(i, name, red, green, blue);
}

void ZtPhoshors::Read(ZtDataBase& db) {
  mSets.clear();
  const ZtDataBase* sets = db.GetDB(ZtString(kSetsKey));
  if (!sets) return;
  for (int i = 0; i < sets->GetCount(); ++i) {
    try {
      // The list starts empty and each success adds one set, so i always equals Count() and
      // appends.
      Set(i, sets->GetIndexedName(i), sets->GetIndexedValue(i));
    } catch (const ZtError&) {
      // A damaged entry ends the list; the sets before it are offered.
      return;
    }
  }
}

void ZtPhoshors::Read(const ZtFileSpec& file) {
  // Cleared before the file is read, so a read error leaves no old sets behind.
  mSets.clear();
  ZtDataBase db;
  db.ReadFromFile(file);
  Read(db);
}

void ZtPhoshors::ParsePrimaries(const ZtString& text, ZtVector& red, ZtVector& green, ZtVector& blue) {
  double v[6] = {};
  if (std::sscanf(text.c_str(), "%lf%lf%lf%lf%lf%lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) {
    ZT_THROW_MSG(ZtErr::FormatErr, "ZtPhoshors: primaries are six numbers, x and y of red, green and blue");
  }
  // "nan" and "inf" scan as numbers but are no chromaticity: they would
  // reach the display model and the video card as NaN.
  for (double x : v) {
    if (!std::isfinite(x))
      ZT_THROW_MSG(ZtErr::FormatErr, "ZtPhoshors: a primary's chromaticity is not finite");
  }
  // The outputs are assigned only after all checks. "0.64 0.33 0.30 0.60 0.15 0.06" gives red x
  // 0.64, y 0.33 and blue x 0.15, y 0.06.
  red = ZtVector(3, ZtSpace::Yxy, 100.0, v[0], v[1]);
  green = ZtVector(3, ZtSpace::Yxy, 100.0, v[2], v[3]);
  blue = ZtVector(3, ZtSpace::Yxy, 100.0, v[4], v[5]);
}

ZtString ZtPhoshors::PrimariesText(const ZtVector& red, const ZtVector& green, const ZtVector& blue) {
  const ZtVector r = ZtCIEConversion(ZtSpace::Yxy, red);
  const ZtVector g = ZtCIEConversion(ZtSpace::Yxy, green);
  const ZtVector b = ZtCIEConversion(ZtSpace::Yxy, blue);
  // Element 0, the Y value, is left out, and three decimals remain: 0.3127 becomes 0.313.
  return ZtString(
      ZtFormat("%6.3f %6.3f %6.3f %6.3f %6.3f %6.3f", r[1], r[2], g[1], g[2], b[1], b[2]).c_str());
}
