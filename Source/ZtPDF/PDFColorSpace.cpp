// The colour-space queries of PDFTools.

#include <vector>

#include "ZtCharts/InkColorSpace.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStreamHold.h"
#include "ZtPDF/PDFTools.h"

namespace {

// Colour spaces refer to others (Indexed bases, alternates); a space nested
// deeper than this is taken for a loop.
constexpr int kMaxColorSpaceDepth = 100;

// The recursive functions start at depth 0 and pass depth + 1 for each nested space. Depth 100
// still passes and 101 throws, so a space that refers to itself ends in an error rather than a
// stack overflow.
void CheckDepth(int depth) {
  if (depth > kMaxColorSpaceDepth) ThrowPDF(18, "Invalid colorspace", nullptr, 0);
}

// Compares pointers, not characters: a name matches when it is the very entry of gNames. A copy of
// the text would not match.
bool Is(char* name, PDFN::Id id) {
  return name == gNames[id];
}

// The family name: element 0 of an array, else the value itself as a name.
char* FamilyOf(PDFObj colorSpace) {
  const PDFObj cs = colorSpace.Resolved();
  return cs.GetType() == kPDFArray ? cs.ArrayGet(0).GetName() : cs.GetName();
}

// N of an ICCBased space's stream.
int ICCComponents(PDFObj cs) {
  return cs.ArrayGet(1).DictGet(gNames[PDFN::N]).GetInt();
}

ZtString NumbersOf(PDFObj array, int count) {
  ZtString text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text = text + " ";
    text = text + array.ArrayGet(i).DisplayText();
  }
  return text;
}

}  // namespace

// Turns an array such as [/DeviceRGB] into its name, so that callers handle both spellings alike.
// Anything else comes back as it was passed, not resolved, which is why the callers resolve the
// result again.
PDFObj PDFTools::StripCSArray(PDFObj colorSpace) {
  const PDFObj cs = colorSpace.Resolved();
  if (cs.GetType() == kPDFArray && cs.ArrayGetLength() == 1 &&
      cs.ArrayGet(0).Resolved().GetType() == kPDFName) {
    return cs.ArrayGet(0);
  }
  return colorSpace;
}

// Gives 0 for a space without a matching colour type, for instance Indexed or Pattern; that is no
// error here, unlike in ChannelsOfCS.
unsigned long PDFTools::Obj2ColorSpace(PDFObj colorSpace, int depth) {
  CheckDepth(depth);
  const PDFObj cs = StripCSArray(colorSpace).Resolved();
  if (cs.GetType() == kPDFName) {
    char* name = cs.GetName();
    if (Is(name, PDFN::DeviceGray)) return ZtSpace::GRAY;
    if (Is(name, PDFN::DeviceRGB)) return ZtSpace::RGB;
    if (Is(name, PDFN::DeviceCMYK)) return ZtSpace::CMYK;
    return 0;
  }
  if (cs.GetType() != kPDFArray) return 0;
  const PDFObj first = cs.ArrayGet(0).Resolved();
  if (first.GetType() != kPDFName) return 0;
  char* family = first.GetName();
  if (Is(family, PDFN::ICCBased)) {
    const PDFObj alternate = cs.ArrayGet(1).DictGet(gNames[PDFN::Alternate]);
    // An alternate takes precedence over the component count, even when it leads to 0. It may be
    // any space, again an ICCBased one too, hence the depth.
    if (alternate.Resolved().GetType() != kPDFNull) return Obj2ColorSpace(alternate, depth + 1);
    switch (ICCComponents(cs)) {
      case 1:
        return ZtSpace::GRAY;
      case 3:
        return ZtSpace::RGB;
      case 4:
        return ZtSpace::CMYK;
      default:
        return 0;
    }
  }
  if (Is(family, PDFN::Separation)) return ZtSpace::Norm(1);
  // The type follows from the number of colorants, not from their names.
  if (Is(family, PDFN::DeviceN)) return ZtColorType::Dim2MultiColorSpace(cs.ArrayGet(1).ArrayGetLength());
  if (Is(family, PDFN::Lab)) return ZtSpace::Lab;
  return 0;
}

// Throws for a space it does not know instead of returning 0, so GetIndexedLookupStr can size its
// data by the result.
int PDFTools::ChannelsOfCS(PDFObj colorSpace) {
  const PDFObj cs = StripCSArray(colorSpace).Resolved();
  if (cs.GetType() == kPDFName) {
    char* name = cs.GetName();
    if (Is(name, PDFN::DeviceGray) || Is(name, PDFN::Pattern)) return 1;
    if (Is(name, PDFN::DeviceRGB)) return 3;
    if (Is(name, PDFN::DeviceCMYK)) return 4;
  } else if (cs.GetType() == kPDFArray) {
    char* family = cs.ArrayGet(0).GetName();
    if (Is(family, PDFN::Lab) || Is(family, PDFN::CalRGB)) return 3;
    // An Indexed sample is one index, whatever number of channels its base has.
    if (Is(family, PDFN::CalGray) || Is(family, PDFN::Indexed) || Is(family, PDFN::Pattern) ||
        Is(family, PDFN::Separation)) {
      return 1;
    }
    if (Is(family, PDFN::ICCBased)) return ICCComponents(cs);
    if (Is(family, PDFN::DeviceN)) return cs.ArrayGet(1).ArrayGetLength();
  }
  // Reached by unknown names, unknown array families and values that are neither name nor array.
  PDF_THROW(1, "ZtUndefProc");
}

// A null space empties the list, and CMYK, Separation and DeviceN replace it. For other families,
// such as DeviceRGB, the list keeps what it held before, so a caller that reuses one must clear it
// first.
void PDFTools::GetChannelNames(PDFObj colorSpace, ZtArray<ZtString>& names) {
  const PDFObj cs = colorSpace.Resolved();
  if (cs.GetType() == kPDFNull) {
    names.Clear();
    return;
  }
  char* family = FamilyOf(cs);
  if (Is(family, PDFN::DeviceCMYK)) {
    names.ReSize(4);
    names[0] = "Cyan";
    names[1] = "Magenta";
    names[2] = "Yellow";
    names[3] = "Black";
  } else if (Is(family, PDFN::Separation) || Is(family, PDFN::DeviceN)) {
    const PDFObj colorants = cs.ArrayGet(1).Resolved();
    // The type of the second element decides here, not the family: an array gives one name per
    // colorant, otherwise it is read as a single name.
    if (colorants.GetType() == kPDFArray) {
      const int n = colorants.ArrayGetLength();
      names.ReSize(n);
      for (int i = 0; i < n; ++i) names[i] = PDFName2String(colorants.ArrayGet(i).GetName());
    } else {
      names.ReSize(1);
      names[0] = PDFName2String(colorants.GetName());
    }
  }
}

InkColorSpace PDFTools::ColorSpace2InkColorSpace(PDFObj colorSpace) {
  // The list starts out empty, so a space without ink names leads to an InkColorSpace made from no
  // names.
  ZtArray<ZtString> names;
  GetChannelNames(colorSpace, names);
  return InkColorSpace(names);
}

// Gives the colorant's position, or -1 when it is not found or the space is no array. For
// [/DeviceN [/Cyan /Orange] ...] Orange is at 1.
int PDFTools::FindChannel(PDFObj colorSpace, char* name) {
  const PDFObj cs = colorSpace.Resolved();
  if (cs.GetType() != kPDFArray) return -1;
  if (Is(cs.ArrayGet(0).GetName(), PDFN::DeviceN)) {
    const PDFObj colorants = cs.ArrayGet(1).Resolved();
    for (int i = 0; i < colorants.ArrayGetLength(); ++i) {
      if (colorants.ArrayGet(i).Resolved().IsName(name)) return i;
    }
    return -1;
  }
  // Other arrays are tested by their second element, which for Separation is the colorant's name;
  // a match is at position 0.
  return cs.ArrayGet(1).Resolved().IsName(name) ? 0 : -1;
}

// Stores the positions of Cyan, Magenta, Yellow and Black in this order, -1 for missing ones, and
// returns how many colorants are process colours. [/Black /Orange /Cyan] gives 2, -1, -1, 0 and
// returns 2. positions must have room for four values.
int PDFTools::GetCMYKChannels(PDFObj colorSpace, int* positions) {
  const PDFObj cs = colorSpace.Resolved();
  const bool separation = Is(cs.ArrayGet(0).GetName(), PDFN::Separation);
  const PDFObj colorants = cs.ArrayGet(1).Resolved();
  // A Separation has a plain name where DeviceN has an array, so its count is fixed and the name
  // is read directly.
  const int n = separation ? 1 : colorants.ArrayGetLength();
  const PDFN::Id process[4] = {PDFN::Cyan, PDFN::Magenta, PDFN::Yellow, PDFN::Black};
  for (int k = 0; k < 4; ++k) positions[k] = -1;
  int count = n;
  for (int i = 0; i < n; ++i) {
    char* name = separation ? colorants.GetName() : colorants.ArrayGet(i).GetName();
    int k = 0;
    while (k < 4 && !Is(name, process[k])) ++k;
    if (k < 4) {
      // When a name occurs twice the later position stays, while both occurrences count.
      positions[k] = i;
    } else {
      --count;
    }
  }
  return count;
}

bool PDFTools::IsCIEBased(PDFObj colorSpace) {
  const PDFObj cs = colorSpace.Resolved();
  // A bare name never qualifies, since the families tested below are arrays with parameters.
  if (cs.GetType() != kPDFArray) return false;
  char* family = cs.ArrayGet(0).GetName();
  return Is(family, PDFN::ICCBased) || Is(family, PDFN::Lab) || Is(family, PDFN::CalRGB);
}

bool PDFTools::IsInkSpace(PDFObj colorSpace) {
  if (colorSpace.Resolved().GetType() == kPDFNull) return false;
  char* family = FamilyOf(colorSpace);
  return Is(family, PDFN::Separation) || Is(family, PDFN::DeviceN) || Is(family, PDFN::DeviceCMYK);
}

// Returns the entry of gNames for a device space, written as a name or as a one-element array, and
// null for all others. The result can therefore be compared by pointer.
char* PDFTools::GetSimpleCS(PDFObj colorSpace) {
  const PDFObj cs = colorSpace.Resolved();
  char* name = nullptr;
  if (cs.GetType() == kPDFArray) {
    if (cs.ArrayGetLength() != 1 || cs.ArrayGet(0).Resolved().GetType() != kPDFName) return nullptr;
    name = cs.ArrayGet(0).GetName();
  } else {
    name = cs.GetName();
  }
  return Is(name, PDFN::DeviceCMYK) || Is(name, PDFN::DeviceGray) || Is(name, PDFN::DeviceRGB) ? name
                                                                                               : nullptr;
}

char* PDFTools::GetCSName(PDFObj colorSpace) {
  return FamilyOf(colorSpace);
}

ZtString PDFTools::GetIndexedLookupStr(PDFObj colorSpace) {
  const PDFObj cs = colorSpace.Resolved();
  const int hival = cs.ArrayGet(2).GetInt();
  // An Indexed space has at most 256 entries; checked before anything is
  // sized by it.
  if (hival < 0 || hival > 255) ThrowPDF(18, "Indexed color space: hival out of range", nullptr, 0);
  // One entry for each index from 0 to hival: an RGB base with hival 255 needs 3 * 256 = 768
  // bytes.
  const long needed = static_cast<long>(ChannelsOfCS(cs.ArrayGet(1))) * (hival + 1);
  const PDFObj lookup = cs.ArrayGet(3).Resolved();
  if (lookup.GetType() == kPDFString) {
    const ZtString bytes = lookup.GetText();
    if (bytes.length() < needed) ThrowPDF(18, "Indexed color space: lookup string too short", nullptr, 0);
    // A string is returned whole, with any surplus bytes; from a stream exactly the needed bytes
    // are taken.
    return bytes;
  }
  // A lookup that is neither string nor stream gives an empty text, not an error.
  if (lookup.GetType() != kPDFStream) return ZtString();
  PDFStreamHold opened(lookup.StreamOpenStream(PDFStreamOpenDecoded));
  std::vector<char> bytes(static_cast<size_t>(needed));
  unsigned long got = 0;
  opened.Get()->Read(bytes.data(), static_cast<unsigned long>(needed), &got);
  if (got != static_cast<unsigned long>(needed))
    ThrowPDF(18, "Indexed color space: lookup stream too short", nullptr, 0);
  return ZtString(bytes.data(), needed, true);
}

ZtString PDFTools::ColorSpace2Text(PDFObj colorSpace) {
  return ColorSpace2Text(colorSpace, 0);
}

// Writes the family name and, in parentheses, the parameters of the families handled below,
// calling itself for a base or alternate space. [/Indexed /DeviceRGB 255 ...] gives "Indexed
// (DeviceRGB)". Other arrays, such as CalRGB, give just their name.
ZtString PDFTools::ColorSpace2Text(PDFObj colorSpace, int depth) {
  CheckDepth(depth);
  const PDFObj cs = colorSpace.Resolved();
  if (cs.GetType() == kPDFName) return PDFName2String(cs.GetName());
  if (cs.GetType() != kPDFArray) return "Invalid color space";
  char* family = cs.ArrayGet(0).GetName();
  ZtString text = PDFName2String(family);
  if (Is(family, PDFN::Indexed)) {
    text = text + " (" + ColorSpace2Text(cs.ArrayGet(1), depth + 1) + ")";
  } else if (Is(family, PDFN::Lab)) {
    const PDFObj dict = cs.ArrayGet(1);
    // The white point is written in any case; black point and range follow when the dictionary has
    // them.
    text = text + " (WhitePoint [" + NumbersOf(dict.DictGet(gNames[PDFN::WhitePoint]).Resolved(), 3) + "]";
    const PDFObj black = dict.DictGet(gNames[PDFN::BlackPoint]).Resolved();
    if (black.GetType() != kPDFNull) text = text + ", BlackPoint [" + NumbersOf(black, 3) + "]";
    const PDFObj range = dict.DictGet(gNames[PDFN::Range]).Resolved();
    if (range.GetType() != kPDFNull) text = text + ", Range [" + NumbersOf(range, 4) + "]";
    text = text + ")";
  } else if (Is(family, PDFN::ICCBased)) {
    ZtString channels;
    // The parenthesis stays open until the optional alternate is added, as in "ICCBased (3
    // channels, DeviceRGB)".
    channels.printf(" (%d channels", ICCComponents(cs));
    text = text + channels;
    const PDFObj alternate = cs.ArrayGet(1).DictGet(gNames[PDFN::Alternate]);
    if (alternate.Resolved().GetType() != kPDFNull)
      text = text + ", " + ColorSpace2Text(alternate, depth + 1);
    text = text + ")";
  } else if (Is(family, PDFN::DeviceN)) {
    const PDFObj colorants = cs.ArrayGet(1).Resolved();
    text = text + " (";
    // Joins the colorants with plus signs, so that two of them with a CMYK alternate read "DeviceN
    // (Cyan+Orange, DeviceCMYK)".
    for (int i = 0; i < colorants.ArrayGetLength(); ++i) {
      if (i > 0) text = text + "+";
      text = text + PDFName2String(colorants.ArrayGet(i).GetName());
    }
    text = text + ", " + ColorSpace2Text(cs.ArrayGet(2), depth + 1);
    // The attributes are the optional fifth element, after family, names, alternate and tint
    // transform.
    if (cs.ArrayGetLength() > 4) {
      text = text + ", attributes";
      const PDFObj attributes = cs.ArrayGet(4).Resolved();
      const PDFObj subtype = attributes.GetType() == kPDFDict
                                 ? attributes.DictGet(gNames[PDFN::Subtype]).Resolved()
                                 : PDFObj::Null;
      if (subtype.GetType() != kPDFNull) text = text + " " + PDFName2String(subtype.GetName());
    }
    text = text + ")";
  } else if (Is(family, PDFN::Separation)) {
    text = text + " (" + PDFName2String(cs.ArrayGet(1).GetName()) + ", " +
           ColorSpace2Text(cs.ArrayGet(2), depth + 1) + ")";
  }
  return text;
}
