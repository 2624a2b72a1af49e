#ifndef MCLIB_ZTPHOSHORS_H
#define MCLIB_ZTPHOSHORS_H

#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

class ZtDataBase;
class ZtFileSpec;

// A named set of display primaries, each a Yxy vector (Y = 100).
struct ZtPhosphorSet {
  ZtString name;
  ZtVector red;
  ZtVector green;
  ZtVector blue;
};

// The named phosphor sets the phosphors page offers, read from a data-base
// file whose sub-data base "Phophors" holds one entry per set: the name,
// then x and y of red, green and blue.
class ZtPhoshors {
 public:
  ZtPhoshors();

  int Count() const { return static_cast<int>(mSets.size()); }
  // A bad index is "ZtIndexError".
  void Get(int i, ZtString& name, ZtVector& red, ZtVector& green, ZtVector& blue) const;
  // The primaries as "%6.3f" x, y of red, green and blue.
  void Get(int i, ZtString& name, ZtString& text) const;
  // Replaces set i, or appends at i = Count(); beyond that "ZtIndexError".
  void Set(int i, const ZtString& name, const ZtVector& red, const ZtVector& green, const ZtVector& blue);
  // Six finite numbers (x, y of red, green, blue); fewer is "ZtFormatErr".
  void Set(int i, const ZtString& name, const ZtString& text);
  // The sets of "Phophors" in order, up to the first that cannot be read;
  // never throws.
  void Read(ZtDataBase& db);
  // The file as a data base, then Read(db); an unreadable file gives the
  // file's error and an empty list.
  void Read(const ZtFileSpec& file);

  // Six numbers from text as three Yxy primaries; "ZtFormatErr" when fewer
  // or when one is not finite.
  static void ParsePrimaries(const ZtString& text, ZtVector& red, ZtVector& green, ZtVector& blue);
  // Three primaries (any colour type that converts to Yxy) as the text form.
  static ZtString PrimariesText(const ZtVector& red, const ZtVector& green, const ZtVector& blue);

 private:
  std::vector<ZtPhosphorSet> mSets;
};

#endif
