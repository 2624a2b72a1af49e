#ifndef ZTCHARTS_INKCOLORSPACE_H
#define ZTCHARTS_INKCOLORSPACE_H

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"

// The ordered ink names of a multi-ink colour space, one per channel, with
// recognition of the four process inks "Cyan", "Magenta", "Yellow" and
// "Black" (exact case). Names compare with exact case throughout.
class InkColorSpace {
 public:
  InkColorSpace() = default;
  explicit InkColorSpace(const ZtString& ink0);
  InkColorSpace(const ZtString& ink0, const ZtString& ink1);
  InkColorSpace(const ZtString& ink0, const ZtString& ink1, const ZtString& ink2);
  InkColorSpace(const ZtString& ink0, const ZtString& ink1, const ZtString& ink2, const ZtString& ink3);
  explicit InkColorSpace(const ZtArray<ZtString>& names) : mNames(names) {}

  int GetDim() const { return mNames.GetCount(); }
  // New names are empty.
  void SetDim(int n) { mNames.ReSize(n); }
  // The multi-colour space of the ink count: "CMYK" for four inks.
  unsigned long GetType() const;

  ZtArray<ZtString> GetInkNames() const { return mNames; }
  // An index outside the list: "ZtIndexError".
  const ZtString& GetInkName(int i) const;
  void SetInkName(int i, const ZtString& name);
  void InsertInk(int i, const ZtString& name) { mNames.Insert(i, name); }
  void AddInk(const ZtString& name) { mNames.Insert(mNames.GetCount(), name); }
  // An index of -1 (what FindInk answers for a missing name) is ignored.
  void RemoveInk(int i);

  bool HasInk(const ZtString& name) const { return FindInk(name) >= 0; }
  // The index of the first equal name, or -1.
  int FindInk(const ZtString& name) const { return mNames.Find(name); }

  // The same names in the same order.
  bool Equal(const InkColorSpace& other) const;
  // Appends, in the other list's order, the inks this list does not hold.
  void Merge(const InkColorSpace& other);

  // Four inks "Cyan", "Magenta", "Yellow", "Black" in that order.
  void MakeCMYK();
  static InkColorSpace CMYK();
  static bool InkIsCMYK(const ZtString& name);
  // Exactly four inks, each a process ink name, in any order (not
  // necessarily four different ones).
  bool IsCMYK() const;

 private:
  ZtArray<ZtString> mNames;
};

#endif
