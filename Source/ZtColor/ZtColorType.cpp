/*
 * Turns a colour-type code into its channel count, class, value ranges, names and related codes.
 * Lookup is the centre: it searches a sorted index over the constant table, then tries the
 * multi-colour and normalised families, then the class codes, and falls back to a default entry,
 * so its callers get a usable entry for whatever code they pass. The range functions pick a column
 * of that entry through ListedChannel, while the membership tests mostly compare against short
 * fixed lists. Names are spelled from the code's own bytes unless FixedName supplies one, and
 * GetType reverses this by comparing a text with the names that GetName produces. The tables are
 * constants and nothing is cached at run time, so no order of calls matters.
 */
#include "ZtColor/ZtColorType.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"

namespace {

using namespace ZtSpace;

// One known four-character code. Channels past `listed` repeat the last
// listed range (LabX has its own rule, see ListedChannel).
struct TypeEntry {
  // Search key; 0 in the shared entries below, which are reached by rule and not by search.
  unsigned long code;
  // Channel count of a listed type. The family entries hold 0 here because Lookup works out their
  // count from the code.
  int dim;
  // Class code 1 to 4, the same numbers as CIESpace to OtherSpace.
  unsigned long cls;
  // How many elements of the four arrays are filled in. It must be at least 1, since ListedChannel
  // uses listed - 1 as the last valid index.
  int listed;
  double min[4];
  double max[4];
  // Upper ends for the byte form, with wordMax for the word form; the lower ends are those of min
  // in both forms.
  double byteMax[4];
  double wordMax[4];
  // One figure for the whole type, not per channel: LCh has 360, the maximum of its third channel,
  // although its first ends at 100.
  double range;
};

// The top step of a range cut into 256 or 65536 equal steps lies one step below the nominal end.
// For Lab in bytes a step is 256/256 = 1, so step 255 is -128 + 255 = 127; for XYZ it is 200 *
// 255/256 = 199.21875.
constexpr double kLab8 = 127;            // 128 - 256/256
constexpr double kLab16 = 127.99609375;  // 128 - 256/65536
constexpr double kXYZ8 = 199.21875;      // 200 - 200/256
constexpr double kXYZ16 = 199.9969482421875;

// Row order is free, because look-ups go through the sorted index, but each code may occur only
// once. A new type also needs a place in kNameSearchOrder to be found by name, and in the OneOf
// lists of the membership tests it should satisfy.
constexpr TypeEntry kTypes[] = {
    {XYZ, 3, 1, 3, {0, 0, 0}, {200, 200, 200}, {kXYZ8, kXYZ8, kXYZ8}, {kXYZ16, kXYZ16, kXYZ16}, 200},
    {XYZN, 3, 1, 3, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 1},
    {Yxy, 3, 1, 3, {0, 0, 0}, {200, 1, 1}, {200, 1, 1}, {200, 1, 1}, 200},
    {Yuv, 3, 1, 3, {0, 0, 0}, {200, 1, 1}, {200, 1, 1}, {200, 1, 1}, 200},
    {Lab, 3, 1, 3, {0, -128, -128}, {100, 128, 128}, {100, kLab8, kLab8}, {100, kLab16, kLab16}, 256},
    {LabX,
     4,
     1,
     4,
     {0, -128, -128, 0},
     {100, 128, 128, 100},
     {100, kLab8, kLab8, 100},
     {100, kLab16, kLab16, 100},
     256},
    {Luv, 3, 1, 3, {0, -128, -128}, {100, 128, 128}, {100, kLab8, kLab8}, {100, kLab16, kLab16}, 256},
    {LCh, 3, 1, 3, {0, 0, 0}, {100, 255, 360}, {100, 255, 360}, {100, 255, 360}, 360},
    {LChu, 3, 1, 3, {0, 0, 0}, {100, 255, 360}, {100, 255, 360}, {100, 255, 360}, 360},
    {Jab, 3, 1, 3, {0, -128, -128}, {100, 128, 128}, {100, kLab8, kLab8}, {100, kLab16, kLab16}, 256},
    {JCh, 3, 1, 3, {0, 0, 0}, {100, 255, 360}, {100, 255, 360}, {100, 255, 360}, 360},
    {Lcs, 3, 1, 3, {0, -150, -150}, {100, 150, 150}, {100, 254, 254}, {100, 255.9921875, 255.9921875}, 256},
    {Lcsh, 3, 1, 3, {0, 0, 0}, {100, 255, 360}, {100, 255, 360}, {100, 255, 360}, 360},
    {Kelvin, 1, 1, 1, {1000}, {30000}, {30000}, {30000}, 30000},
    {Remission, 36, 1, 1, {0}, {2}, {2}, {2}, 2},
    {Transmission, 36, 1, 1, {0}, {2}, {2}, {2}, 2},
    {Emission, 36, 1, 1, {0}, {2000}, {2000}, {2000}, 2000},
    {Density, 36, 1, 1, {0}, {10}, {10}, {10}, 10},
    {RGB, 3, 2, 3, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, 255},
    {HLS, 3, 2, 3, {0, 0, 0}, {360, 100, 100}, {360, 100, 100}, {360, 100, 100}, 360},
    {HSV, 3, 2, 3, {0, 0, 0}, {360, 100, 100}, {360, 100, 100}, {360, 100, 100}, 360},
    {GRAY, 1, 2, 1, {0}, {100}, {100}, {100}, 100},
    {CMY, 3, 2, 1, {0}, {100}, {100}, {100}, 100},
    {CMYK, 4, 2, 1, {0}, {100}, {100}, {100}, 100},
    {DENS, 4, 4, 1, {0}, {10}, {10}, {10}, 10},
};

// The class codes, the two families and every unlisted code share these
// ranges; only the class differs.
constexpr TypeEntry kClassEntry = {0, 3, 0, 1, {0}, {100}, {100}, {100}, 100};
// One entry serves 1CLR to FCLR: the ranges are equal for every channel, and only the count
// varies.
constexpr TypeEntry kMultiColorEntry = {0, 0, 2, 1, {0}, {100}, {100}, {100}, 100};
constexpr TypeEntry kNormEntry = {0, 0, 3, 1, {0}, {1}, {1}, {1}, 1};

// The channel count of a multi-colour or normalised code, else 0. The
// multi-colour codes share their last three bytes ("CLR") and spell the count
// in the first as a hexadecimal digit, 1 to F.
int MultiColorCount(unsigned long code) {
  // Comparing the low three bytes with those of any one member of the family is enough to
  // recognise the "CLR" ending.
  if ((code & 0xFFFFFFul) != (MultiColor(1) & 0xFFFFFFul)) return 0;
  // No mask is applied, so where unsigned long is wider than 32 bits, a code with higher bits set
  // gives a number beyond 'F' and is rejected. "4CLR" gives 4, "BCLR" gives 11, and "0CLR" falls
  // through to 0.
  const unsigned long digit = code >> 24;
  if (digit >= '1' && digit <= '9') return static_cast<int>(digit - '0');
  if (digit >= 'A' && digit <= 'F') return static_cast<int>(digit - 'A' + 10);
  return 0;
}

// The subtraction is unsigned and wraps for codes below Norm(0); the test code > Norm(0) rejects
// those and Norm(0) itself. Norm(15) gives 15, and the next code up gives 0.
int NormCount(unsigned long code) {
  const unsigned long n = code - Norm(0);
  return code > Norm(0) && n <= 15 ? static_cast<int>(n) : 0;
}

constexpr int kTypeCount = static_cast<int>(std::size(kTypes));

// The listed entries ordered by code, for a binary search: every colour
// conversion asks about its types, so the look-up must cost a few compares.
constexpr std::array<const TypeEntry*, kTypeCount> SortedByCode() {
  // The array holds pointers into kTypes, which has static storage, so their addresses are valid
  // constants. Sorting at compile time relies on std::sort being constexpr, which it is from C++20
  // on.
  std::array<const TypeEntry*, kTypeCount> sorted{};
  for (int i = 0; i < kTypeCount; ++i) sorted[i] = &kTypes[i];
  std::sort(sorted.begin(), sorted.end(),
            [](const TypeEntry* a, const TypeEntry* b) { return a->code < b->code; });
  return sorted;
}
// Being constexpr, the index exists before any dynamic initialisation runs, so static objects
// elsewhere may ask about types in their constructors.
constexpr std::array<const TypeEntry*, kTypeCount> kSortedTypes = SortedByCode();

// lower_bound yields the first entry not below the code, which may be a different, larger code or
// the end; hence both tests before the entry is returned. Null means not listed.
const TypeEntry* FindListed(unsigned long code) {
  const auto it = std::lower_bound(kSortedTypes.begin(), kSortedTypes.end(), code,
                                   [](const TypeEntry* e, unsigned long c) { return e->code < c; });
  return it != kSortedTypes.end() && (*it)->code == code ? *it : nullptr;
}

// The entry describing a code and its channel count.
struct TypeInfo {
  // Never null: Lookup points it at a table row or at one of the shared entries, so callers
  // dereference it without a test.
  const TypeEntry* entry;
  // Take the count and the class from here rather than from the entry, whose own values are only
  // placeholders for the families and class codes.
  int dim;
  unsigned long cls;
  // False only for code 0 and codes that no rule recognises; these still carry the default entry.
  bool known;
};

// The class codes 1 to 4 are their own class and count as known, with three channels of 0 to 100.
// Code 0 ends in the last line together with the unrecognised codes.
TypeInfo Lookup(unsigned long code) {
  if (const TypeEntry* e = FindListed(code)) return {e, e->dim, e->cls, true};
  if (int n = MultiColorCount(code)) return {&kMultiColorEntry, n, 2, true};
  if (int n = NormCount(code)) return {&kNormEntry, n, 3, true};
  if (code >= 1 && code <= 4) return {&kClassEntry, 3, code, true};
  return {&kClassEntry, 3, 0, false};
}

// The listed channel whose range a channel takes.
int ListedChannel(const TypeEntry& e, int channel) {
  // Keeps the array index valid for any channel: negative ones take the first range, and high ones
  // the last listed. RGB channel 5 becomes min(5, 2) = 2, and channel 20 of Remission becomes 0.
  if (channel < 0) return 0;
  // Only channels 1 and 2 of LabX run from -128 to 128; the others, however high, take the 0 to
  // 100 range of channel 0. The general rule is bypassed here.
  if (e.code == LabX) return channel == 1 || channel == 2 ? channel : 0;
  return std::min(channel, e.listed - 1);
}

bool OneOf(unsigned long code, std::initializer_list<unsigned long> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The display names that are not spelled from the code's bytes.
const char* FixedName(unsigned long code) {
  // These strings are also what GetType compares with, so changing one changes which texts are
  // recognised. Null tells GetName to spell the code from its bytes.
  switch (code) {
    case NoSpace:
      return "NoSpace";
    case CIESpace:
      return "CIESpace";
    case DevSpace:
      return "DevSpace";
    case OtherSpace:
      return "OtherSpace";
    case DENS:
      return "CMYK-Density";
    case LChu:
      return "LCh-uv";
    case Yuv:
      return "Yu'v'";
    case Density:
      return "Density";
    case Emission:
      return "Emission";
    case Kelvin:
      return "Kelvin";
    case Remission:
      return "Remission";
    case Transmission:
      return "Transmission";
    default:
      return nullptr;
  }
}

// The fixed order in which GetType looks for a name. Codes that occur
// earlier win when a text contains several names ("Lab" before "LabX").
const unsigned long kNameSearchOrder[] = {CIESpace,
                                          DevSpace,
                                          NormSpace,
                                          OtherSpace,
                                          Remission,
                                          Emission,
                                          Transmission,
                                          Kelvin,
                                          XYZ,
                                          Lab,
                                          Luv,
                                          Yxy,
                                          RGB,
                                          GRAY,
                                          HSV,
                                          HLS,
                                          CMYK,
                                          CMY,
                                          MultiColor(1),
                                          MultiColor(2),
                                          MultiColor(3),
                                          MultiColor(4),
                                          MultiColor(5),
                                          MultiColor(6),
                                          MultiColor(7),
                                          MultiColor(8),
                                          MultiColor(9),
                                          MultiColor(10),
                                          MultiColor(11),
                                          MultiColor(12),
                                          MultiColor(13),
                                          MultiColor(14),
                                          MultiColor(15),
                                          LCh,
                                          LChu,
                                          JCh,
                                          Jab,
                                          Yuv,
                                          Norm(1),
                                          Norm(2),
                                          Norm(3),
                                          Norm(4),
                                          Norm(5),
                                          Norm(6),
                                          Norm(7),
                                          Norm(8),
                                          Norm(9),
                                          Norm(10),
                                          Norm(11),
                                          Norm(12),
                                          Norm(13),
                                          Norm(14),
                                          Norm(15),
                                          DENS,
                                          XYZN,
                                          Lcs,
                                          Lcsh,
                                          LabX,
                                          Kelvin,
                                          Emission,
                                          Remission,
                                          Transmission,
                                          Density};
// Counts entries, not distinct codes: Kelvin, Emission, Remission and Transmission stand in the
// list twice, and the earlier place decides. Adding or removing a name means adjusting this
// number.
static_assert(sizeof(kNameSearchOrder) / sizeof(kNameSearchOrder[0]) == 63);

// Fills one value per channel by calling the given getter, and types the vector with the code
// itself. An unrecognised code yields three elements, the default dimension.
ZtVector RangeVector(unsigned long code, double (*value)(unsigned long, int)) {
  const int dim = ZtColorType::GetDim(code);
  ZtVector v(dim, code);
  for (int i = 0; i < dim; ++i) v[i] = value(code, i);
  return v;
}

}  // namespace

// --- Classification -------------------------------------------------------------

bool ZtColorType::IsColorSpace(unsigned long code) {
  // True for the class codes 1 to 4 as well, but not for NoSpace.
  return Lookup(code).known;
}

unsigned long ZtColorType::Type2ColorSpace(unsigned long code) {
  return IsColorSpace(code) ? code : 0;
}

unsigned long ZtColorType::GetColorSpaceClass(unsigned long code) {
  return Lookup(code).cls;
}

bool ZtColorType::IsColorSpaceClass(unsigned long code) {
  // 0 is not accepted, although GetColorSpaceClass returns it for unrecognised codes.
  return code >= 1 && code <= 4;
}

bool ZtColorType::SameColorSpaceClass(unsigned long a, unsigned long b) {
  // Two unrecognised codes both have class 0 and therefore count as the same class.
  return GetColorSpaceClass(a) == GetColorSpaceClass(b);
}

bool ZtColorType::CompatibleColorSpace(unsigned long a, unsigned long b) {
  // Equal codes are compatible even when neither is recognised.
  if (a == b) return true;
  // Matches the two codes in either order, which keeps the relation symmetric.
  auto pair = [&](unsigned long x, unsigned long y) { return (a == x && b == y) || (a == y && b == x); };
  if (pair(MultiColor(3), CMY) || pair(MultiColor(4), CMYK) || pair(MultiColor(1), GRAY)) return true;
  return IsCIESpace(a) && IsCIESpace(b);
}

bool ZtColorType::IsCIESpace(unsigned long code) {
  // The listed CIE types (XYZ to Lcsh, Kelvin and the spectral types) are
  // exactly the codes of class CIESpace, the class code itself included.
  return Lookup(code).cls == CIESpace;
}

bool ZtColorType::IsCIEWhiteBasedSpace(unsigned long code) {
  // XYZN belongs here, but XYZ, Yxy and Yuv do not; nor does the class code CIESpace.
  return OneOf(code, {XYZN, Lab, LabX, Luv, LCh, LChu, Jab, JCh, Lcs, Lcsh});
}

bool ZtColorType::IsSpectralSpace(unsigned long code) {
  return OneOf(code, {Remission, Transmission, Emission, Density});
}

bool ZtColorType::IsInkSpace(unsigned long code) {
  return OneOf(code, {GRAY, CMY, CMYK}) || IsMultiColorSpace(code);
}

bool ZtColorType::IsMultiColorSpace(unsigned long code) {
  return MultiColorCount(code) != 0;
}

bool ZtColorType::IsDeviceSpace(unsigned long code) {
  // This list names the same codes that have class DevSpace in Lookup. A new device type has to be
  // added here as well as to the table, or the two answers drift apart.
  return code == DevSpace || OneOf(code, {RGB, HLS, HSV}) || IsInkSpace(code);
}

bool ZtColorType::IsDensityColorSpace(unsigned long code) {
  // The four spectral types plus DENS, which is a four-channel type of class OtherSpace.
  return OneOf(code, {DENS, Density, Emission, Remission, Transmission});
}

// Either member of a pair leads to the polar one, so a code that is already polar maps to itself.
// HSV has no pair here and gives the fallback, as XYZ does.
unsigned long ZtColorType::GetPolarSystem(unsigned long code, unsigned long fallback) {
  if (code == RGB || code == HLS) return HLS;
  if (code == Jab || code == JCh) return JCh;
  if (code == Lab || code == LCh) return LCh;
  if (code == Luv || code == LChu) return LChu;
  if (code == Lcs || code == Lcsh) return Lcsh;
  return fallback;
}

// Mirrors GetPolarSystem pair by pair; a pair added to one belongs in the other.
unsigned long ZtColorType::GetCartesianSystem(unsigned long code, unsigned long fallback) {
  if (code == RGB || code == HLS) return RGB;
  if (code == Jab || code == JCh) return Jab;
  if (code == Lab || code == LCh) return Lab;
  if (code == Luv || code == LChu) return Luv;
  if (code == Lcs || code == Lcsh) return Lcs;
  return fallback;
}

// --- Dimensions and ranges ------------------------------------------------------

int ZtColorType::GetDim(unsigned long code) {
  return Lookup(code).dim;
}

double ZtColorType::GetMinValue(unsigned long code, int channel) {
  const TypeEntry& e = *Lookup(code).entry;
  return e.min[ListedChannel(e, channel)];
}

double ZtColorType::GetMaxValue(unsigned long code, int channel) {
  const TypeEntry& e = *Lookup(code).entry;
  return e.max[ListedChannel(e, channel)];
}

double ZtColorType::GetByteMinValue(unsigned long code, int channel) {
  return GetMinValue(code, channel);
}

double ZtColorType::GetByteMaxValue(unsigned long code, int channel) {
  const TypeEntry& e = *Lookup(code).entry;
  return e.byteMax[ListedChannel(e, channel)];
}

double ZtColorType::GetWordMinValue(unsigned long code, int channel) {
  return GetMinValue(code, channel);
}

double ZtColorType::GetWordMaxValue(unsigned long code, int channel) {
  const TypeEntry& e = *Lookup(code).entry;
  return e.wordMax[ListedChannel(e, channel)];
}

double ZtColorType::GetRange(unsigned long code) {
  return Lookup(code).entry->range;
}

// Both arrays must have room for count values. The count is not compared with the type's
// dimension: asking for 6 channels of CMYK gives 0 to 100 six times, and a count of 0 or less
// writes nothing.
void ZtColorType::GetMinMaxValues(unsigned long code, int count, double* min, double* max) {
  const TypeEntry& e = *Lookup(code).entry;
  for (int i = 0; i < count; ++i) {
    const int listed = ListedChannel(e, i);
    min[i] = e.min[listed];
    max[i] = e.max[listed];
  }
}

ZtVector ZtColorType::GetMinValues(unsigned long code, int form) {
  // The form does not affect the result, but is checked so that an invalid one fails here just as
  // in GetMaxValues. The range test relies on the Form values being consecutive.
  if (form < kFloat || form > kWord) ZT_THROW(ZtErr::ArgErr);
  // The minima are the same in all three forms.
  return RangeVector(code, &GetMinValue);
}

// For Lab the three forms give 100, 128, 128, then 100, 127, 127, then 100, 127.99609375,
// 127.99609375.
ZtVector ZtColorType::GetMaxValues(unsigned long code, int form) {
  if (form == kFloat) return RangeVector(code, &GetMaxValue);
  if (form == kByte) return RangeVector(code, &GetByteMaxValue);
  if (form == kWord) return RangeVector(code, &GetWordMaxValue);
  ZT_THROW(ZtErr::ArgErr);
}

// --- Codes from a channel count -------------------------------------------------

unsigned long ZtColorType::Dim2InkSpace(int n) {
  // The preferred named type for 1 and 3 channels; 4 becomes CMYK one level down, and 2 becomes
  // 2CLR.
  if (n == 1) return GRAY;
  if (n == 3) return CMY;
  return Dim2MultiColorSpace(n);
}

unsigned long ZtColorType::Dim2MultiColorSpace(int n) {
  // Only 4 is special here, so 1 and 3 give 1CLR and 3CLR, unlike in Dim2InkSpace.
  if (n == 4) return CMYK;
  return Dim2MultiColorSpaceNOCMYK(n);
}

unsigned long ZtColorType::Dim2MultiColorSpaceNOCMYK(int n) {
  // MultiColor does not check its argument, and 16 would produce the letter 'G', so the limits are
  // enforced here.
  return n >= 1 && n <= 15 ? MultiColor(n) : 0;
}

unsigned long ZtColorType::Dim2NormSpace(int n) {
  if (n < 1 || n > 15) ZT_THROW(ZtErr::DimMismatch);
  return Norm(n);
}

unsigned long ZtColorType::Color2NormSpace(unsigned long code) {
  // The spectral types have 36 channels and therefore throw, while an unrecognised code counts as
  // three channels and gives Norm(3).
  return Dim2NormSpace(GetDim(code));
}

// --- Names ----------------------------------------------------------------------

ZtString ZtColorType::GetName(unsigned long code) {
  if (const char* fixed = FixedName(code)) return ZtString(fixed);
  // Four characters at most are written, so the fifth element stays 0 and ends the string.
  char name[5] = {0, 0, 0, 0, 0};
  int length = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned char c = static_cast<unsigned char>((code >> shift) & 0xFF);
    // The lower limit 0x21 leaves out the space, so the padded code "Lab " reads "Lab".
    // Unprintable bytes are dropped in the same way and the rest close up.
    if (c >= 0x21 && c <= 0x7E) name[length++] = static_cast<char>(c);
  }
  // A code without a single printable byte gets "None", so the name is never empty.
  return ZtString(length ? name : "None");
}

unsigned long ZtColorType::GetType(const ZtString& name) {
  // Whole names must be tried before parts: "CMYK-Density" is the name of DENS, but it also
  // contains "CMYK", which stands earlier in the search order.
  for (unsigned long code : kNameSearchOrder)
    if (name.cmpIgnoreCase(GetName(code)) == 0) return code;
  // Here the order of the list decides. Without regard to case "Remission" contains "emission",
  // and "CMYK" contains "CMY", so the longer name has to come first in each case.
  for (unsigned long code : kNameSearchOrder)
    if (name.find(GetName(code), 0, true) >= 0) return code;
  return 0;
}

ZtString ZtColorType::GetChannelName(unsigned long code, int channel, int style) {
  const ZtString name = GetName(code);
  // Spectral channels are 10 nm apart from 380 nm, so channel 35, the last of 36, is 730 nm.
  const int wavelength = 380 + 10 * channel;
  if (code == Remission) return ZtString(ZtFormat("SPECTRAL_NM_%d", wavelength).c_str());
  if (code == Emission) return ZtString(ZtFormat("E_%d", wavelength).c_str());
  if (code == Transmission) return ZtString(ZtFormat("T_%d", wavelength).c_str());
  const int count = MultiColorCount(code);
  // These must leave before the letter rule below, which would take a character of the code as the
  // suffix: channel 0 of 3CLR is to be "3CLR_1", not "3CLR_3". Higher counts reach the same
  // numbering in the last line.
  if (count >= 1 && count <= 4) return name + ZtString(ZtFormat("_%d", channel + 1).c_str());
  if (code == CMYK && style == 1) {
    static const char* const kInks[] = {"Cyan", "Magenta", "Yellow", "Black"};
    // A channel outside 0 to 3 gives the plain type name instead of reading past the array.
    return ZtString(channel >= 0 && channel < 4 ? kInks[channel] : "CMYK");
  }
  const int dim = GetDim(code);
  // Takes the channel's letter from the name itself: channel 0 of RGB is "RGB_R". The name must
  // have a letter for each channel, and the channel must lie inside the name; channel 3 of RGB
  // fails that and becomes "RGB_4".
  if (dim >= 2 && dim <= 4 && name.length() >= dim && channel >= 0 && channel < name.length()) {
    ZtString result = name;
    result += '_';
    result += name[channel];
    return result;
  }
  // Single-channel types such as GRAY and Kelvin need no suffix, whatever the channel.
  if (dim < 2) return name;
  // Numbers start at 1, so channel 0 of Density is "Density_1".
  return name + ZtString(ZtFormat("_%d", channel + 1).c_str());
}
