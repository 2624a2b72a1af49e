#ifndef TESTS_FUZZ_ZTCOLORTEXTFUZZCHECK_H
#define TESTS_FUZZ_ZTCOLORTEXTFUZZCHECK_H

// What the colour-text fuzz target and its corpus test check for one input:
// the per-channel curve reader and the colour reader either read the bytes or
// raise a ZtError; curves that read come back unchanged through their text
// form, and a colour that reads has its type's channel count.

#include <string>

#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtCurves/ZtVectorLinearization.h"

namespace ztcolortextfuzz {

inline std::string Bytes(const ZtString& s) { return std::string(s.c_str(), static_cast<size_t>(s.length())); }

// False when an invariant breaks; a ZtError is an accepted answer.
inline bool CheckCurves(const ZtString& text) {
  ZtVectorLinearization* set = new ZtVectorLinearization;
  bool ok = true;
  try {
    set->SetString(text);
    const ZtString first = set->GetString(nullptr);
    ZtVectorLinearization* back = new ZtVectorLinearization;
    try {
      back->SetString(first);
      ok = back->GetDim() == set->GetDim() && Bytes(back->GetString(nullptr)) == Bytes(first);
    } catch (const ZtError&) {
      ok = set->GetDim() == 0;  // only "0 " (no curves) is refused
    }
    back->Delete();
  } catch (const ZtError&) {
  }
  set->Delete();
  return ok;
}

inline bool CheckColour(unsigned long type, const ZtString& text) {
  try {
    const ZtVector colour = ZtString2ZtColor(type, text);
    return colour.GetDim() == 0 || colour.GetDim() == ZtColorType::GetDim(colour.GetType());
  } catch (const ZtError&) {
    return true;
  }
}

inline bool Check(const std::string& bytes) {
  const ZtString text(bytes.data(), static_cast<long>(bytes.size()), true);
  if (!CheckCurves(text)) return false;
  for (unsigned long type : {0ul, ZtSpace::XYZ, ZtSpace::Emission, ZtSpace::Lab, ZtSpace::Remission, 1ul})
    if (!CheckColour(type, text)) return false;
  return true;
}

}  // namespace ztcolortextfuzz

#endif
