/*
 * Keeps an ordered list of ink names and answers questions about it by count and by comparing
 * names. The constructors chain, each adding its own last ink behind those of the shorter one, so
 * list order is argument order. Repeated names are kept there; only Merge looks for an equal name
 * before it adds one.
 */
#include "ZtCharts/InkColorSpace.h"

#include "ZtColor/ZtColorType.h"

namespace {

constexpr const char* kProcessInks[4] = {"Cyan", "Magenta", "Yellow", "Black"};

}  // namespace

InkColorSpace::InkColorSpace(const ZtString& ink0) {
  AddInk(ink0);
}

InkColorSpace::InkColorSpace(const ZtString& ink0, const ZtString& ink1) : InkColorSpace(ink0) {
  AddInk(ink1);
}

InkColorSpace::InkColorSpace(const ZtString& ink0, const ZtString& ink1, const ZtString& ink2)
    : InkColorSpace(ink0, ink1) {
  AddInk(ink2);
}

InkColorSpace::InkColorSpace(const ZtString& ink0, const ZtString& ink1, const ZtString& ink2,
                             const ZtString& ink3)
    : InkColorSpace(ink0, ink1, ink2) {
  AddInk(ink3);
}

unsigned long InkColorSpace::GetType() const {
  // Only the count decides the type; the names play no part.
  return ZtColorType::Dim2MultiColorSpace(GetDim());
}

const ZtString& InkColorSpace::GetInkName(int i) const {
  return mNames[i];
}

void InkColorSpace::SetInkName(int i, const ZtString& name) {
  mNames[i] = name;
}

void InkColorSpace::RemoveInk(int i) {
  if (i == -1) return;
  mNames.Remove(i);
}

bool InkColorSpace::Equal(const InkColorSpace& other) const {
  // Equal counts come first, as the loop indexes both lists with one bound.
  if (GetDim() != other.GetDim()) return false;
  for (int i = 0; i < GetDim(); ++i) {
    if (!(mNames[i] == other.mNames[i])) return false;
  }
  return true;
}

void InkColorSpace::Merge(const InkColorSpace& other) {
  for (int i = 0; i < other.GetDim(); ++i) {
    // The test sees inks added earlier in this loop, so a name repeated in the other list is added
    // once: {Cyan} merged with {Orange, Orange} gives {Cyan, Orange}.
    if (!HasInk(other.mNames[i])) AddInk(other.mNames[i]);
  }
}

void InkColorSpace::MakeCMYK() {
  mNames.ReSize(4);
  for (int i = 0; i < 4; ++i) mNames[i] = ZtString(kProcessInks[i]);
}

InkColorSpace InkColorSpace::CMYK() {
  InkColorSpace inks;
  inks.MakeCMYK();
  return inks;
}

bool InkColorSpace::InkIsCMYK(const ZtString& name) {
  for (const char* ink : kProcessInks) {
    if (name == ink) return true;
  }
  return false;
}

bool InkColorSpace::IsCMYK() const {
  if (GetDim() != 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (!InkIsCMYK(mNames[i])) return false;
  }
  return true;
}
