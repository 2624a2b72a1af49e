/*
 * Corrects the result of a colour transform near special source colours such as black, white,
 * grays and pure inks. ZtColorExceptionTrafo runs the wrapped transform and hands source and
 * result to Convert, which picks the filtered correction or one by source type. These measure how
 * near the source lies to the special colours, turn the distances into factors from 0 to 1 and
 * blend the plain result towards an exception colour. The flag word mExceptions selects the cases
 * and mExceptionRange sets their reach. Reference colours are rebuilt when a type changes, so a
 * conversion can modify the object.
 */
#include "ZtGamut/ZtColorException.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ZtCharts/ZtMergeColors.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtLinearize4CLUT.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtValueConversion.h"
#include "ZtModels/ZtXYZTrafoBase.h"

namespace {

using namespace ZtSpace;
using CE = ZtColorException;

// Bits 31 and up of the flag word.
constexpr long kSuppressMask = ~0x7FFFFFFFL;
// Masks the purification steps are called with.
constexpr long kPureInks = 0x700020;            // ePurePrimaries, ePureC, ePureM, ePureY
constexpr long kMaxSecondariesNoK = 0x45000;    // eMaxSecondaries, ePreserveZeroBlack, ePureSecondaries
// CorrectColor takes this one when the source has black; the masks ending in NoK make PurifyColor
// set channel 3 to 0.
constexpr long kMaxSecondariesKeepK = 0x41000;  // eMaxSecondaries, ePureSecondaries
constexpr long kSecondariesNoK = 0x5000;        // ePreserveZeroBlack, ePureSecondaries
constexpr long kPrimariesNoK = 0x4020;          // ePreserveZeroBlack, ePurePrimaries
// A "GridSize" beyond the grids a table can have is skipped.
constexpr int kMaxGridSize = 65;
// Used for an automatic border when no GridSize above 1 came before the Spot line.
constexpr int kAutoBorderGrid = 11;

double Min3(const ZtVector& v) {
  return std::min({v[0], v[1], v[2]});
}
double Max3(const ZtVector& v) {
  return std::max({v[0], v[1], v[2]});
}
double Median3(const ZtVector& v) {
  // The middle of three values without sorting: 20, 70, 50 gives max(20, min(70, 50)) = 50.
  return std::max(std::min(v[0], v[1]), std::min(std::max(v[0], v[1]), v[2]));
}

// Colours of different channel counts never match: an infinite distance.
double Dist(const ZtVector& a, const ZtVector& b) {
  // CalcExceptionFactor turns the infinity into 0, so such a reference has no influence.
  if (a.GetDim() != b.GetDim()) return std::numeric_limits<double>::infinity();
  return a.Distance(b);
}

// Colours of a type that has no range are left as they are.
void Clip(ZtVector& colour) {
  if (ZtColorType::IsColorSpace(colour.GetType())) ClipZtColor(colour, 0);
}

// colour moved towards target (in colour's type) by f.
void Pull(ZtVector& colour, const ZtVector& target, double f) {
  // A factor of 1 lands on the target, and 0.25 moves 20 towards 100 to 40. A target that cannot
  // be brought to the same channel count leaves the colour alone.
  if (f <= 0) return;
  const ZtVector t = ZtColorConversion(colour.GetType(), target);
  if (t.GetDim() != colour.GetDim()) return;
  colour += (t - colour) * f;
}

ZtVector Merge(const ZtVector& from, const ZtVector& to, double f) {
  if (ZtColorConversion(from.GetType(), to).GetDim() != from.GetDim()) return from;
  return ZtMergeColors(from, to, f, 2);
}

// Channels 0..2 scaled so that their largest becomes top.
void ScaleCMYTo(ZtVector& w, double top) {
  // Keeps the ratio of the three inks: 20, 50, 10 scaled to 100 gives 40, 100, 20. Three empty
  // inks stay empty, as there is nothing to divide by.
  const double m = Max3(w);
  if (m <= 0) return;
  for (int i = 0; i < 3; ++i) w[i] *= top / m;
}

// Channels from first on that are at most t become 0.
void ClearAtMost(ZtVector& w, int first, double t) {
  for (int i = first; i < w.GetDim(); ++i)
    if (w[i] <= t) w[i] = 0;
}

void ClearFrom(ZtVector& w, int first) {
  for (int i = first; i < w.GetDim(); ++i) w[i] = 0;
}

// One chromatic ink strictly above the other two keeps itself and loses the
// rest.
void KeepSingleInk(ZtVector& w, int ink) {
  const int a = (ink + 1) % 3, b = (ink + 2) % 3;
  if (w[ink] > w[a] && w[ink] > w[b]) {
    w[a] = w[b] = 0;
    ClearFrom(w, 3);
  }
}

// One chromatic ink strictly below the other two is dropped.
void DropSmallestInk(ZtVector& w, int ink) {
  const int a = (ink + 1) % 3, b = (ink + 2) % 3;
  if (w[ink] < w[a] && w[ink] < w[b]) {
    w[ink] = 0;
    ClearFrom(w, 3);
  }
}

// The gray part b moved from C, M, Y into K.
double AddToBlack(double k, double b) {
  // Multiplies the uncovered parts instead of adding the amounts, so the result stays within 100
  // for inputs of 0 to 100: 50 and 50 give 75.
  return 100 - (100 - k) * (100 - b) / 100;
}

// K held at four times the source K, the excess carried by C, M, Y.
void HoldZeroBlack(ZtVector& out, double k) {
  // With no K in the source and 20 in the result, x is 20: a C of 50 becomes 100 - 50 * 80 / 100 =
  // 60 and K falls to 0. From a source K of 25 on, the limit is 100 or more, so K values up to 100
  // stay.
  const double x = out[3] - 4 * k;
  if (x <= 0) return;
  for (int i = 0; i < 3; ++i) out[i] = 100 - (100 - out[i]) * (100 - x) / 100;
  out[3] -= x;
}

// Each channel of colour cleared where reference is at most 0.
ZtVector ClearedWhere(const ZtVector& colour, const ZtVector& reference) {
  ZtVector r = colour;
  const int n = std::min(r.GetDim(), reference.GetDim());
  for (int i = 0; i < n; ++i)
    if (reference[i] <= 0) r[i] = 0;
  return r;
}

void LimitPrimaries(ZtVector& out, double c, double m, double y, double k, double lo3) {
  out[0] = std::min(out[0], c);
  out[1] = std::min(out[1], m);
  out[2] = std::min(out[2], y);
  // K is capped only when one of the source's C, M, Y is empty. With all three present the source
  // has a gray part that may rightly have moved into K.
  if (lo3 <= 0) out[3] = std::min(out[3], k);
}

// The largest value from channel first on, 0 when there is none.
double MaxFrom(const ZtVector& v, int first) {
  return v.GetDim() > first ? v.Max(first, v.GetDim() - 1) : 0.0;
}

struct FlagName {
  long flag;
  const char* name;
};

constexpr FlagName kFlagNames[] = {
    {CE::ePureBlack, "ePureBlack"},
    {CE::eBlackOverprint, "eBlackOverprint"},
    {CE::eLinearizeGray, "eLinearizeGray"},
    {CE::eIgnoreGray, "eIgnoreGray"},
    {CE::eFullCMY, "eFullCMY"},
    {CE::ePurePrimaries, "ePurePrimaries"},
    {CE::eFullRGB, "eFullRGB"},
    {CE::ePureWhite, "ePureWhite"},
    {CE::eDuplexColors, "eDuplexColors"},
    {CE::eTriplexColors, "eTriplexColors"},
    {CE::eFullBlack, "eFullBlack"},
    {CE::ePurifyDstColor, "ePurifyDstColor"},
    {CE::ePureSecondaries, "ePureSecondaries"},
    {CE::eLimitPrimaries, "eLimitPrimaries"},
    {CE::ePreserveZeroBlack, "ePreserveZeroBlack"},
    {CE::eTriplexBelowTAC, "eTriplexBelowTAC"},
    {CE::eClipToEdge, "eClipToEdge"},
    {CE::ePreserve100Black, "ePreserve100Black"},
    {CE::eMaxSecondaries, "eMaxSecondaries"},
    {CE::eFilterExceptions, "eFilterExceptions"},
    {CE::ePureC, "ePureC"},
    {CE::ePureM, "ePureM"},
    {CE::ePureY, "ePureY"},
    {CE::ePureMY, "ePureMY"},
    {CE::ePureCY, "ePureCY"},
    {CE::ePureCM, "ePureCM"},
    {CE::eMaxCMY, "eMaxCMY"},
    {CE::eMaxRGB, "eMaxRGB"},
    {CE::ePreserveTVI, "ePreserveTVI"},
    {CE::eSuppressExceptions, "eSuppressExceptions"},
};

bool Has(long flags, long mask) {
  // One matching bit is enough, so a mask of several flags asks whether at least one of them is
  // set.
  return (flags & mask) != 0;
}
bool HasAll(long flags, long mask) {
  return ZtBitCmp(flags, mask) == 1;
}

bool IsKeyword(const ZtString& token, const char* keyword) {
  return token.cmpIgnoreCase(keyword) == 0;
}

// A reference colour rebuilt only when its type is not the one wanted.
template <class Make>
void Refresh(ZtVector& colour, unsigned long type, Make make) {
  // A colour already in the wanted type is kept, which makes the repeated calls during conversion
  // cheap.
  if (colour.GetType() != type || colour.GetDim() == 0) colour = make();
}

}  // namespace

// --- Construction -------------------------------------------------------------------------

ZtColorException::ZtColorException(unsigned long srcType, unsigned long dstType)
    : mSrcLinearization(srcType), mDstLinearization(dstType) {
  mRanges.ReSize(10);
  Init(srcType, dstType);
}

ZtColorException::ZtColorException(const ZtColorException& other) : ZtObject() {
  *this = other;
}

ZtColorException::~ZtColorException() = default;

// The copy constructor goes through here as well, so a member missing from this list would keep
// its default in copies made either way.
ZtColorException& ZtColorException::operator=(const ZtColorException& other) {
  if (this == &other) return *this;
  mExceptions = other.mExceptions;
  mExceptionRange = other.mExceptionRange;
  mSrcLinearization = other.mSrcLinearization;
  mDstLinearization = other.mDstLinearization;
  mGrayCurve = other.mGrayCurve;
  mSrcWhite = other.mSrcWhite;
  mSrcBlack = other.mSrcBlack;
  mSrcFullBlack = other.mSrcFullBlack;
  mSrcCyan = other.mSrcCyan;
  mSrcMagenta = other.mSrcMagenta;
  mSrcYellow = other.mSrcYellow;
  mSrcRed = other.mSrcRed;
  mSrcGreen = other.mSrcGreen;
  mSrcBlue = other.mSrcBlue;
  mDstWhite = other.mDstWhite;
  mDstBlack = other.mDstBlack;
  mDstFullBlack = other.mDstFullBlack;
  mInkLimit.SetInkLimits(other.mInkLimit.GetInkLimits());
  mInkLimit.SetBlack(other.mInkLimit.GetBlack());
  mInkLimit.SetTotalInk(other.mInkLimit.GetTotalInk(), other.mInkLimit.GetFlags());
  mRanges = other.mRanges;
  mTacMin = other.mTacMin;
  mTacMax = other.mTacMax;
  return *this;
}

void ZtColorException::Init(unsigned long srcType, unsigned long dstType) {
  mSrcLinearization.SetType(srcType);
  mDstLinearization.SetType(dstType);
  InitSrcDstColors(srcType, dstType);
}

// The corrections call this before they compare colours, because they may work in other types than
// Init was given: a CMY source can be corrected as RGB, and the filtered correction takes RGB as
// CMY. The chromatic references are the full RGB and CMY primaries converted to the source type.
void ZtColorException::InitSrcDstColors(unsigned long src, unsigned long dst) {
  Refresh(mSrcWhite, src, [&] { return GetWhite(src); });
  Refresh(mSrcBlack, src, [&] { return GetBlack(src, 2); });
  Refresh(mSrcFullBlack, src, [&] { return GetBlack(src, 0); });
  Refresh(mSrcCyan, src, [&] { return ZtColorConversion(src, CyanRGB()); });
  Refresh(mSrcMagenta, src, [&] { return ZtColorConversion(src, MagentaRGB()); });
  Refresh(mSrcYellow, src, [&] { return ZtColorConversion(src, YellowRGB()); });
  Refresh(mSrcRed, src, [&] { return ZtColorConversion(src, RedRGB()); });
  Refresh(mSrcGreen, src, [&] { return ZtColorConversion(src, GreenRGB()); });
  Refresh(mSrcBlue, src, [&] { return ZtColorConversion(src, BlueRGB()); });
  Refresh(mDstWhite, dst, [&] { return GetWhite(dst); });
  Refresh(mDstBlack, dst, [&] { return GetBlack(dst, 2); });
  Refresh(mDstFullBlack, dst, [&] { return GetBlack(dst, 0); });
}

void ZtColorException::SetLinearization(const ZtColorLinearization& src, const ZtColorLinearization& dst,
                                        const ZtCurveLinearization& gray) {
  mSrcLinearization = src;
  mDstLinearization = dst;
  mGrayCurve.SetInterpolationCurve(gray.GetInterpolationCurve());
}

void ZtColorException::SetInkLimit(const ZtVector& black, double totalInk) {
  ZtVector b = black;
  // Whatever K the caller passes, a black with four or more channels enters the ink limit with
  // full K. The total ink set below also serves as the threshold for eTriplexBelowTAC.
  if (b.GetDim() > 3) b[3] = 100;
  mInkLimit.SetBlack(b);
  mInkLimit.SetTotalInk(totalInk, true);
}

// --- Names and flag sets ------------------------------------------------------------------

const char* ZtColorException::GetName(long flag) {
  if (flag == 0) return "None";
  // The match is exact, so a combination of several flags ends as "Unknown".
  for (const FlagName& entry : kFlagNames)
    if (entry.flag == flag) return entry.name;
  return "Unknown";
}

const char* ZtColorException::GetInfoStr() {
  return "PureBlack(1) + BlackOverprint(2) + LinearizeGray(4)|IgnoreGray(8)|PureGray(12) + PureCMY(16) + "
         "PurePrimaries(32) + PureRGB(64) + PureWhite(128) + Duplex(256) + Triplex(512) + FullBlack(1024) + "
         "Purify(2048) + PureSecondaries(4096) + LimitPrimaries(8192) + PreserveZeroBlack(16384) + "
         "eTriplexBelowTAC(32768) + eClipToEdge(65536) + ePreserve100Black(131072) + eMaxSecondaries(262144) "
         "+ "
         "eFilterExceptions(524288)";
}

long ZtColorException::GetActiveExceptions(long flags, unsigned long srcType, unsigned long dstType,
                                           int intent) {
  // Returns the flags that have a meaning for this pair of spaces. With fewer than three channels
  // on either side, 0xD leaves pure black and the two gray flags. The two larger masks differ by
  // 0x3F00000, which includes the single-ink flags ePureC, ePureM and ePureY, so those are offered
  // only together with eFilterExceptions.
  const int srcDim = ZtColorType::GetDim(srcType), dstDim = ZtColorType::GetDim(dstType);
  long a;
  if (srcDim < 3 || dstDim < 3)
    a = 0xD;
  else
    a = Has(flags, eFilterExceptions) ? 0xFF4107D : 0xC04107D;
  // By the values in GetInfoStr these are black overprint, duplex, triplex, full black, limited
  // primaries, zero black, triplex below TAC and preserved 100 black. They deal with K or with
  // four-ink builds, hence the four channels on both sides.
  if (srcDim > 3 && dstDim > 3) a |= 0x2E702;
  if (Has(flags, kPureInks) && ZtColorType::IsInkSpace(srcType) && ZtColorType::IsInkSpace(dstType))
    a |= ePreserveTVI;
  if (!ZtIsRelativeWhiteRendering(intent)) a |= ePureWhite;
  // Purify, clip to edge and filter exceptions are available for every pair of types.
  return a | 0x90800;
}

long ZtColorException::GetDependentExceptions(long flags, unsigned long srcType, unsigned long, int intent) {
  // Collects the flags that follow from those already set. GetEnabledExceptions removes them,
  // since they cannot be chosen separately, and UpdateExceptions adds them to the final word.
  long d = 0;
  // The mask 0x304 stands for linearized gray, duplex and triplex: with a relative black
  // rendering, each of them brings ePureBlack along.
  if (intent >= 0 && ZtIsRelativeBlackRendering(intent) && Has(flags, 0x304)) d = ePureBlack;
  if (!Has(flags, eFilterExceptions)) {
    if (Has(flags, ePurePrimaries)) d |= 0x700000;
    if (Has(flags, ePureSecondaries)) d |= 0x3F00020;
    if (Has(flags, eDuplexColors)) d |= 0x700025;
    if (Has(flags, eTriplexColors)) d |= 0x3F01125;
    if (Has(flags, ePureMY)) d |= 0x600000;
    if (Has(flags, ePureCY)) d |= 0x500000;
    if (Has(flags, ePureCM)) d |= 0x300000;
    // Two pairs together touch all three inks, so they imply the three single inks and
    // ePurePrimaries.
    for (long pair : {ePureMY | ePureCY, ePureMY | ePureCM, ePureCY | ePureCM, ePureMY | ePureCY | ePureCM})
      if (HasAll(flags, pair)) d |= 0x700020;
  } else {
    if (Has(flags, eDuplexColors)) d |= eLinearizeGray;
    if (Has(flags, eTriplexColors)) d |= eLinearizeGray | eDuplexColors;
  }
  if (Has(flags, eFullCMY)) d |= eMaxCMY;
  if (Has(flags, eFullRGB)) d |= eMaxRGB;
  if (ZtColorType::IsInkSpace(srcType) && HasAll(flags | d, eFullCMY | ePurePrimaries)) d |= eMaxCMY;
  // From here on the tests read flags | d, so implied flags can imply more, and the order of the
  // lines matters. Set ePureMY and ePureCY: the loop above adds ePurePrimaries, which the next
  // test sees and answers with 0x4000010.
  if (!Has(flags, eFilterExceptions | ePurifyDstColor)) {
    if (Has(flags | d, ePurePrimaries)) d |= 0x4000010;
    if (Has(flags | d, ePureSecondaries)) d |= 0xC000050;
    for (long pair : {ePureMY | ePureCY, ePureMY | ePureCM, ePureCY | ePureCM})
      if (HasAll(flags | d, pair)) d |= 0xC000050;
    if (Has(flags | d, ePureMY)) d |= 0x600000;
    if (Has(flags | d, ePureCY)) d |= 0x500000;
    if (Has(flags | d, ePureCM)) d |= 0x300000;
    if (HasAll(flags | d, ePureC | ePureM | ePureY)) d |= 0x4000010;
    if (HasAll(flags | d, ePureMY | ePureCY | ePureCM)) d |= 0xC000050;
  }
  return d;
}

long ZtColorException::GetEnabledExceptions(long flags, unsigned long srcType, unsigned long dstType,
                                            int intent) {
  const long a = GetActiveExceptions(flags, srcType, dstType, intent);
  return a & ~GetDependentExceptions(flags & a, srcType, dstType, intent);
}

long ZtColorException::UpdateExceptions(long flags, unsigned long srcType, unsigned long dstType, int intent,
                                        long requested) {
  const long a = GetActiveExceptions(flags, srcType, dstType, intent);
  // Requested flags survive when they are active and not merely implied by the current ones; what
  // the survivors imply is then added again. An implied flag thus disappears with its cause: with
  // eFilterExceptions, dropping eDuplexColors from the request also drops the eLinearizeGray it
  // had brought in.
  const long x = a & requested & ~GetDependentExceptions(flags & a, srcType, dstType, intent);
  return x | GetDependentExceptions(x, srcType, dstType, intent);
}

// --- Custom rules -------------------------------------------------------------------------

void ZtColorException::SetExceptionColors(const ZtString& rules) {
  // Reads one rule per line, with the keywords compared regardless of case: "GridSize n", "Spot
  // type values" with optional Border and Radius, "Range CMYK" with four lows, CMYK and four
  // highs, and "TAC Min a Max b". Lines of another form are ignored. GridSize acts on the Spot
  // lines after it, so the order of the lines counts.
  mRanges.Clear();
  int gridSize = 0;
  const ZtString delimiters("\n\r");
  const long length = rules.length();
  long pos = 0;
  while (pos < length) {
    const long before = pos;
    const ZtString line = rules.ReadString(pos, false, delimiters);
    // ReadString moves pos forward; leaving when it did not keeps the loop from running forever.
    if (pos <= before) break;
    if (line.isEmpty()) continue;
    ZtArray<ZtString> tokens;
    line.Split(tokens, ' ');
    const int n = tokens.GetCount();
    if (n >= 2 && IsKeyword(tokens[0], "GridSize")) {
      const long g = tokens[1].atol();
      if (g <= kMaxGridSize) gridSize = static_cast<int>(g);
    } else if (n >= 3 && IsKeyword(tokens[0], "Spot")) {
      ReadSpotLine(line, tokens, gridSize);
    } else if (n >= 11 && IsKeyword(tokens[0], "Range") && IsKeyword(tokens[1], "CMYK") &&
               IsKeyword(tokens[6], "CMYK")) {
      ReadRangeLine(line, tokens);
    } else if (n >= 5 && IsKeyword(tokens[0], "TAC") && IsKeyword(tokens[1], "Min") &&
               IsKeyword(tokens[3], "Max")) {
      mTacMin = tokens[2].atof();
      mTacMax = tokens[4].atof();
    }
  }
}

void ZtColorException::ReadSpotLine(const ZtString& line, const ZtArray<ZtString>& tokens, int gridSize) {
  const int n = tokens.GetCount();
  const unsigned long type = ZtColorType::GetType(tokens[1]);
  if (!ZtColorType::IsColorSpace(type)) return;
  const int d = ZtColorType::GetDim(type);
  // Needs the keyword, the type and one value per channel, so a CMYK spot takes at least six
  // tokens.
  if (n < d + 2) return;
  ZtVector spot(d, type);
  for (int i = 0; i < d; ++i) spot[i] = tokens[i + 2].atof();
  const double typeRange = ZtColorType::GetRange(type);
  RangeDefintion rule;
  // Without a Border clause the box is the spot itself. The reach around it uses mExceptionRange
  // as it is now, so a later change of that value does not alter rules already read.
  rule.min = spot;
  rule.max = spot;
  rule.range = typeRange * mExceptionRange;
  if (n >= d + 4) {
    // The optional clauses follow the channel values. In "Spot CMYK 0 100 100 0 Border 5 Radius 3"
    // the Border pair sits at tokens 6 and 7 and the Radius pair at 8 and 9.
    const ZtString& clause = tokens[d + 2];
    const ZtString& value = tokens[d + 3];
    if (IsKeyword(clause, "Border") && IsKeyword(value, "Auto")) {
      ZtLinearize4CLUT grid(gridSize > 1 ? gridSize : kAutoBorderGrid, type, type);
      grid.CalcGridBorderPoints(spot, rule.min, rule.max);
      // A spot on a node would make a box of no width in that channel.
      const double least = 0.001 * typeRange;
      for (int i = 0; i < d; ++i) {
        if (std::fabs(rule.min[i] - spot[i]) < least || std::fabs(rule.max[i] - spot[i]) < least) {
          rule.min[i] = spot[i] - least;
          rule.max[i] = spot[i] + least;
        }
      }
    } else if (IsKeyword(clause, "Border")) {
      const double x = value.atof();
      // The border is in channel units and applies to all channels alike: a spot value of 40 with
      // Border 5 covers 35 to 45.
      rule.min -= x;
      rule.max += x;
    } else if (IsKeyword(clause, "Radius")) {
      rule.radius = value.atof();
    }
  }
  if (n >= d + 6 && IsKeyword(tokens[d + 4], "Radius")) rule.radius = tokens[d + 5].atof();
  if (line.find(ZtString("IgnoreTAC"), 0, true) >= 0) rule.useInkLimit = false;
  mRanges.AddBack(rule);
}

void ZtColorException::ReadRangeLine(const ZtString& line, const ZtArray<ZtString>& tokens) {
  RangeDefintion rule;
  // White only supplies a four-channel CMYK vector; the loop overwrites all four values.
  rule.min = WhiteCMYK();
  rule.max = WhiteCMYK();
  for (int i = 0; i < 4; ++i) {
    rule.min[i] = tokens[2 + i].atof();
    rule.max[i] = tokens[7 + i].atof();
  }
  rule.range = 100 * mExceptionRange;
  rule.useInkLimit = line.find(ZtString("IgnoreTAC"), 0, true) < 0;
  mRanges.AddBack(rule);
}

double ZtColorException::CalcCustomMergeFactor(const ZtVector& colour, bool& useInkLimit) const {
  double factor = 0;
  useInkLimit = true;
  const double sum = colour.Sum();
  // The total-ink band works only when its maximum is positive and above its minimum. With a band
  // of 250 to 300 and mExceptionRange 0.1, a sum of 245 gives 1 - 5 / 10 = 0.5. Inside the band
  // the factor is 1, which skips the rule loop and leaves useInkLimit true.
  if (mTacMax > 0 && mTacMax > mTacMin && ZtColorType::IsInkSpace(colour.GetType())) {
    if (sum < mTacMin)
      factor = std::max(factor, CalcExceptionFactor(mTacMin - sum, 100 * mExceptionRange));
    else if (sum <= mTacMax)
      factor = 1;
    else
      factor = std::max(factor, CalcExceptionFactor(sum - mTacMax, 100 * mExceptionRange));
  }
  for (int r = 0; r < mRanges.GetCount() && factor < 1; ++r) {
    const RangeDefintion& rule = mRanges[r];
    if (rule.min.GetDim() != colour.GetDim() || rule.max.GetDim() != colour.GetDim()) continue;
    // Sums the squared overshoot beyond the box, so a colour inside it has distance 0. With one
    // channel at 48 against a box of 35 to 45 and radius 1, the distance is 2, which at a range of
    // 10 gives 0.8.
    double sq = 0;
    for (int i = 0; i < colour.GetDim(); ++i) {
      const double c = colour[i];
      if (c < rule.min[i]) sq += (rule.min[i] - c) * (rule.min[i] - c);
      if (c > rule.max[i]) sq += (c - rule.max[i]) * (c - rule.max[i]);
    }
    const double dist = std::sqrt(sq) - rule.radius;
    double f;
    if (dist <= 0) {
      f = 1;
      // Only a rule that contains the colour decides about the ink limit. Its factor of 1 also
      // ends the loop, so the first such rule wins.
      useInkLimit = rule.useInkLimit;
    } else {
      f = CalcExceptionFactor(dist, rule.range);
    }
    factor = std::max(factor, f);
  }
  return factor;
}

double ZtColorException::CalcExceptionFactor(double distance, double range) const {
  const double x = std::fabs(distance);
  // Comes before the division so that range 0 has a meaning: exact match or nothing, as the white
  // tests use it. Otherwise the factor falls in a straight line, with a distance of 3 in a range
  // of 10 giving 0.7, and reaches 0 at the range.
  if (x == 0) return 1;
  return range > x ? 1 - x / range : 0;
}

// --- Exception colours --------------------------------------------------------------------

ZtVector ZtColorException::CalcExceptionColor(const ZtVector& src, const ZtVector& dst) {
  // The purified form starts from the transform's result and corrects it, while the linearized
  // form is built from the source alone and takes just type and channel count from the result.
  return Has(mExceptions, ePurifyDstColor) ? CalcPurifiedExceptionColor(src, dst)
                                           : CalcLinearizedExceptionColor(src, dst);
}

ZtVector ZtColorException::CalcLinearizedExceptionColor(const ZtVector& src, const ZtVector& dst) {
  ZtVector r = src;
  // The source curves are undone before the conversion and the destination curves applied after
  // it, each only when the colour has the type the curves were made for.
  if (r.GetType() == mSrcLinearization.GetSrcType()) r = mSrcLinearization.DeLinearize(r);
  const int s = src.GetDim(), t = dst.GetDim();
  const unsigned long dstType = dst.GetType();
  if (s < 4 && t >= 4) {
    // The common part of C, M, Y lives in K.
    r = ZtColorConversion(CMY, r);
    // The smallest of the three inks is remembered as K before the conversion. What C, M and Y
    // still share afterwards is subtracted, so at least one of them ends at 0.
    const double k = r.Min();
    r = ZtColorConversion(dstType, r);
    if (r.GetDim() >= 4) {
      r[3] = k;
      const double common = Min3(r);
      for (int i = 0; i < 3; ++i) r[i] -= common;
    }
  } else if (s >= 4 && t == 1) {
    // A one-channel destination takes the source's K alone; C, M and Y do not count. White serves
    // as a vector of the right type.
    r = GetWhite(dstType);
    r[0] = src[3];
  } else {
    r = ZtColorConversion(dstType, r);
  }
  if (r.GetType() == mDstLinearization.GetSrcType()) r = mDstLinearization.Linearize(r);
  Clip(r);
  return r;
}

ZtVector ZtColorException::CalcPurifiedExceptionColor(const ZtVector& src, const ZtVector& dst) {
  ZtVector r = dst;
  const unsigned long dstType = dst.GetType();
  // The direct conversion of the source, used below as a guide to which inks the result should
  // contain at all.
  ZtVector a = ZtColorConversion(dstType, src);
  InitSrcDstColors(src.GetType(), dstType);
  if (dst.GetDim() > 3 && a.GetDim() > 3) {
    double m = Min3(a);
    if (src.GetType() == RGB) {
      // For an RGB source the shared part of C, M and Y moves into K, so a gray turns into K only.
      // Above 99.9 the source is practically black and is replaced by the chosen black as a whole;
      // hence the new minimum afterwards.
      if (m < 99.9 && Has(mExceptions, eLinearizeGray | eIgnoreGray)) {
        for (int i = 0; i < 3; ++i) a[i] -= m;
        a[3] = AddToBlack(a[3], m);
      } else if (m >= 99.9) {
        if (Has(mExceptions, ePureBlack))
          a = mDstBlack;
        else if (Has(mExceptions, eFullBlack))
          a = mDstFullBlack;
      }
      m = Min3(a);
    }
    if (m <= 0 && a[3] > 0) {
      // The guide has K but lacks a chromatic ink, so the gray part of the result goes into K. For
      // 50, 30, 20, 10 the new K is 100 - 90 * 80 / 100 = 28, and C becomes 100 - 50 * 100 / 82,
      // about 39. Using 110 instead of 100 keeps the divisor at 10 or more when K reaches 100.
      const double k = AddToBlack(r[3], Min3(r));
      for (int i = 0; i < 3; ++i) r[i] = 100 - (100 - r[i]) * (110 - r[3]) / (110 - k);
      r[3] = k;
    }
    if (m > 0 && a[3] <= 0) {
      // The opposite case: the guide builds its dark part from C, M and Y without K, so the
      // result's K is spread over the three.
      for (int i = 0; i < 3; ++i) r[i] = AddToBlack(r[i], r[3]);
      r[3] = 0;
    }
  }
  // The destination colour stays near the naive conversion of the source.
  const int n = std::min(r.GetDim(), a.GetDim());
  // Limits how far a channel may exceed the guide. In a three-ink result a guide of 0 forces 0, 5
  // allows 6, and 50 allows 150, which is no limit at all. RGB is mirrored because 255 means no
  // ink: 245 sets a floor of 243.4.
  for (int i = 0; i < n; ++i) {
    const double ai = a[i];
    if (dstType == RGB)
      r[i] = std::max(r[i], ai - 0.016 * (255 - ai) * (255 - ai));
    else if (r.GetDim() < 4)
      r[i] = std::min(r[i], ai + 0.04 * ai * ai);
    else
      r[i] = std::min(r[i], ai + 0.04 * ai * ai + 0.04 * ai * a[3]);
  }
  if (Has(mExceptions, ePureWhite)) Pull(r, mDstWhite, CalcExceptionFactor(Dist(src, mSrcWhite), 0));
  if (Has(mExceptions, ePureBlack)) {
    // The reach around black is fixed at 5 percent of the source range and does not follow
    // mExceptionRange.
    const double range = 0.05 * ZtColorType::GetRange(src.GetType());
    Pull(r, mDstBlack, CalcExceptionFactor(Dist(src, mSrcBlack), range));
  }
  if (Has(mExceptions, eMaxCMY | eMaxRGB | eFullRGB | eFullCMY)) {
    // At least 30 percent of the source range, even when mExceptionRange is smaller.
    const double q = std::max(mExceptionRange, 0.3) * ZtColorType::GetRange(src.GetType());
    double f = 0;
    if (Has(mExceptions, eMaxCMY | eFullCMY)) {
      const ZtVector* inks[3] = {&mSrcCyan, &mSrcMagenta, &mSrcYellow};
      f = std::max(f, NearestOf(src, inks, q));
    }
    if (Has(mExceptions, eMaxRGB | eFullRGB)) {
      const ZtVector* primaries[3] = {&mSrcRed, &mSrcGreen, &mSrcBlue};
      f = std::max(f, NearestOf(src, primaries, q));
    }
    if (f > 0) {
      // The full flags aim at the direct conversion; the maximum flags keep the result's own hue,
      // drop its smallest ink and K, and scale the rest up to 100.
      const ZtVector v = Has(mExceptions, eFullCMY | eFullRGB) ? a : PurifyColor(r, kMaxSecondariesNoK);
      Pull(r, v, f);
    }
  }
  Clip(r);
  return r;
}

double ZtColorException::NearestOf(const ZtVector& src, const ZtVector* refs[3], double range) const {
  double f = 0;
  for (int i = 0; i < 3; ++i) f = std::max(f, CalcExceptionFactor(Dist(src, *refs[i]), range));
  return f;
}

ZtVector ZtColorException::PurifyColor(const ZtVector& colour, long flags) {
  if (colour.GetDim() < 3 || flags == 0) return colour;
  const bool rgb = colour.GetType() == RGB;
  // The steps are written for inks, so RGB goes through CMY and back. They run in a fixed order,
  // each on what the one before left.
  ZtVector w = rgb ? ZtColorConversion(CMY, colour) : colour;
  const int n = w.GetDim();
  if (Has(flags, ePurePrimaries)) {
    // Only a strictly largest ink survives.
    const double m = Median3(w);
    for (int i = 0; i < 3; ++i)
      if (w[i] <= m) w[i] = 0;
    // K stays here, whereas KeepSingleInk and DropSmallestInk clear it along with the extra inks.
    if (n > 4) ClearFrom(w, 4);
  }
  if (Has(flags, ePureC)) KeepSingleInk(w, 0);
  if (Has(flags, ePureM)) KeepSingleInk(w, 1);
  if (Has(flags, ePureY)) KeepSingleInk(w, 2);
  if (Has(flags, ePureSecondaries)) {
    const double m = Min3(w);
    for (int i = 0; i < 3; ++i)
      if (w[i] <= m) w[i] = 0;
    // Extra inks survive only above a tenth of the strongest chromatic ink plus 2, so next to an
    // ink of 80 an amount of 10 or less goes.
    if (n > 4) ClearAtMost(w, 4, 0.1 * Max3(w) + 2);
  }
  if (Has(flags, ePureCM)) DropSmallestInk(w, 2);
  if (Has(flags, ePureCY)) DropSmallestInk(w, 1);
  if (Has(flags, ePureMY)) DropSmallestInk(w, 0);
  if (n > 3) {
    if (Has(flags, eDuplexColors | eTriplexColors)) {
      // Subtracting the median leaves one chromatic ink plus K, subtracting the minimum leaves
      // two; duplex wins when both flags are set. For triplex, 80, 50, 20 without K becomes 60,
      // 30, 0 with K at 20, and scaling back to the old top gives 80, 40, 0.
      const double b = Has(flags, eDuplexColors) ? Median3(w) : Min3(w);
      const double top = Max3(w);
      for (int i = 0; i < 3; ++i) w[i] -= b;
      w[3] = AddToBlack(w[3], b);
      if (n > 4) ClearAtMost(w, 4, 0.1 * Max3(w) + 2);
      ScaleCMYTo(w, top);
    }
    // Follows the move into K above, so K ends at 0 even when gray was just added to it.
    if (Has(flags, ePreserveZeroBlack)) w[3] = 0;
  }
  if (Has(flags, eMaxSecondaries)) ScaleCMYTo(w, 100);
  // Needed after the duplex step, where subtracting the median can make the smallest ink negative.
  Clip(w);
  if (rgb) w = ZtColorConversion(RGB, w);
  if (Has(flags, eClipToEdge)) {
    // Snaps values close to either end, in the units of the returned type: an ink of 0.8 becomes 0
    // and 98.5 becomes 100. It runs after the conversion back, so RGB gets its own limits.
    const double low = rgb ? 2 : 1, high = rgb ? 253 : 98, top = rgb ? 255 : 100;
    for (int i = 0; i < w.GetDim(); ++i) {
      if (w[i] <= low)
        w[i] = 0;
      else if (w[i] >= high)
        w[i] = top;
    }
  }
  return w;
}

ZtVector ZtColorException::UpdateExceptionColor(const ZtVector& reference, const ZtVector& current,
                                                const ZtVector& candidate) {
  // Per channel, the value farther from the reference wins: with a reference of 50, a current 60
  // and a candidate 30, the result is 30. A later candidate can therefore not weaken a stronger
  // correction, and a tie keeps the current value.
  ZtVector r = current;
  const int n = std::min({r.GetDim(), reference.GetDim(), candidate.GetDim()});
  for (int i = 0; i < n; ++i)
    if (std::fabs(reference[i] - current[i]) < std::fabs(reference[i] - candidate[i])) r[i] = candidate[i];
  return r;
}

// --- Per-space corrections ----------------------------------------------------------------

ZtVector ZtColorException::LimitInk(const ZtVector& colour, bool useInkLimit) {
  return useInkLimit ? mInkLimit.Transform(colour) : colour;
}

double ZtColorException::BeginCorrection(const ZtVector& src, const ZtVector& dst, ZtVector& ex,
                                         bool& useInkLimit) {
  // Sets up what the corrections by source type share: the references in the right types, the
  // exception colour, and a starting factor from the custom rules. The ink limit applies only to
  // destinations with four or more channels, and not where a matching rule lifts it.
  InitSrcDstColors(src.GetType(), dst.GetType());
  ex = CalcExceptionColor(src, dst);
  bool customInk = true;
  const double F = std::max(0.0, CalcCustomMergeFactor(src, customInk));
  useInkLimit = dst.GetDim() > 3 && customInk;
  return F;
}

void ZtColorException::PullTowardsFullColours(const ZtVector& src, ZtVector& ex, double range, double& F) {
  const ZtVector* inks[3] = {&mSrcCyan, &mSrcMagenta, &mSrcYellow};
  const ZtVector* primaries[3] = {&mSrcRed, &mSrcGreen, &mSrcBlue};
  for (const auto& [flag, refs] : {std::pair{eFullCMY, inks}, std::pair{eFullRGB, primaries}}) {
    if (!Has(mExceptions, flag)) continue;
    for (int i = 0; i < 3; ++i) {
      const double f = CalcExceptionFactor(Dist(src, *refs[i]), range);
      F = std::max(F, f);
      // Pull converts the source to the type of ex, so near a full primary the exception colour
      // moves to the direct conversion. F rises by the same factor, otherwise the final merge
      // would not show it.
      Pull(ex, src, f);
    }
  }
}

ZtVector ZtColorException::ConvertRGB(const ZtVector& src, const ZtVector& dst) {
  ZtVector ex, out = dst;
  bool useInkLimit = false;
  double F = BeginCorrection(src, dst, ex, useInkLimit);
  const long flags = mExceptions;
  const double R = 255 * mExceptionRange;
  const double lo = src.Min(), hi = src.Max(), avg = src.Average();
  // The reach for grays shrinks towards white and is 0 once a channel is at 255, so light tints
  // are not mistaken for gray.
  const double Rg = std::min({R, 50.0, 255 - hi});
  // The reach for pure inks is at most the spread of the channels. Near-neutral colours, with a
  // small spread, are therefore hardly drawn towards a pure ink.
  const double Rc = std::min(R, hi - lo);
  const double r = src[0], g = src[1], b = src[2];
  auto f = [this](double d, double range) { return CalcExceptionFactor(d, range); };
  auto raise = [&F](double v) { F = std::max(F, v); };

  if (Has(flags, ePureBlack | eFullBlack)) {
    const double k = f(Dist(src, mSrcBlack), R);
    raise(k);
    Pull(ex, mDstBlack.GetDim() > 3 ? mDstBlack : src, k);
  }
  if (Has(flags, ePureWhite)) raise(f(Dist(src, mSrcWhite), 0));
  PullTowardsFullColours(src, ex, R, F);
  if (Has(flags, eMaxCMY)) {
    const ZtVector* inks[3] = {&mSrcCyan, &mSrcMagenta, &mSrcYellow};
    // With eMaxCMY alone the blend stays at 60 percent or less, even on the primary itself.
    raise(0.6 * NearestOf(src, inks, R));
  }
  if (Has(flags, eMaxRGB)) {
    const ZtVector* primaries[3] = {&mSrcRed, &mSrcGreen, &mSrcBlue};
    raise(NearestOf(src, primaries, R));
  }
  if (Has(flags, eDuplexColors)) raise(f(Median3(src), R));
  if (Has(flags, eTriplexColors)) raise(f(lo, R));
  // In RGB a pure cyan has G and B at 255 with R free. With mExceptionRange 0.1, the colour 100,
  // 250, 255 has distance 5 in a reach of 25.5, so the factor is about 0.8. The next lines do the
  // same for the other inks, and for pairs, where one channel at 255 is enough.
  if (Has(flags, ePureC | ePurePrimaries)) raise(f(std::hypot(255 - g, 255 - b), Rc));
  if (Has(flags, ePureM | ePurePrimaries)) raise(f(std::hypot(255 - r, 255 - b), Rc));
  if (Has(flags, ePureY | ePurePrimaries)) raise(f(std::hypot(255 - r, 255 - g), Rc));
  if (Has(flags, ePureMY | ePureSecondaries)) raise(f(255 - r, Rc));
  if (Has(flags, ePureCY | ePureSecondaries)) raise(f(255 - g, Rc));
  if (Has(flags, ePureCM | ePureSecondaries)) raise(f(255 - b, Rc));
  if (Has(flags, eIgnoreGray | eLinearizeGray)) {
    // The distance from the gray axis: 110, 100, 90 gives the root of 30200 - 30000, about 14.1.
    // The absolute value guards against a tiny negative difference from rounding. With K in the
    // destination the distance counts fourfold, which narrows the zone treated as gray.
    double d = std::sqrt(std::fabs(src.LengthSqr() - 3 * avg * avg));
    if (dst.GetDim() > 3) d *= 4;
    const double k = f(d, Rg);
    raise(k);
    if (!Has(flags, eIgnoreGray) && k > 0 && ex.GetDim() > 3)
      ex[3] = (1 - k) * ex[3] + k * 100 * mGrayCurve.Linearize(1 - (lo + hi) / 510);
  }
  // The cases above only raised F or reshaped ex; the result changes here once, by the strongest
  // factor.
  if (F > 0) out = Merge(out, ex, F);
  if (Has(flags, eMaxSecondaries)) {
    // The distance is 0 when one channel is at 255 and another at 0. This step works on the merged
    // colour, so it has to follow the merge.
    const double k = f(255 - hi + lo, R);
    if (k > 0) out = Merge(out, PurifyColor(out, kMaxSecondariesNoK), k);
  }
  // Snapping an ink up to 100 can raise the total ink, so the limit is applied again afterwards.
  if (Has(flags, eClipToEdge)) out = LimitInk(PurifyColor(out, eClipToEdge), useInkLimit);
  return out;
}

ZtVector ZtColorException::ConvertCMYK(const ZtVector& src, const ZtVector& dst) {
  ZtVector ex, out = dst;
  bool useInkLimit = false;
  double F = BeginCorrection(src, dst, ex, useInkLimit);
  const long flags = mExceptions;
  const double R = 100 * mExceptionRange;
  const double c = src[0], m = src[1], y = src[2], k = src[3];
  const double lo3 = Min3(src), hi3 = Max3(src), lo = src.Min(), hi = src.Max();
  const double Rg = std::min({R, lo, 100.0 / 3});
  // As for RGB, the reach follows the spread of the chromatic inks and is 0 when C, M and Y are
  // equal.
  const double Rc = std::min(R, hi3 - lo3);
  const double Rm = std::min(R, hi);
  auto f = [this](double d, double range) { return CalcExceptionFactor(d, range); };
  auto raise = [&F](double v) { F = std::max(F, v); };

  // A nearly full K is made exactly 100 before the merges, so they start from a full black; the
  // ink limit then deals with the added ink.
  if (Has(flags, eBlackOverprint) && k > 99.6 && out.GetDim() > 3) {
    out[3] = 100;
    out = LimitInk(out, useInkLimit);
  }
  if (Has(flags, ePreserve100Black)) raise(f(100 - k, 0));
  if (Has(flags, ePureBlack)) {
    const double v = f(Dist(src, mSrcBlack), R);
    raise(v);
    Pull(ex, mDstBlack.GetDim() > 3 ? src : mDstBlack, v);
  }
  if (Has(flags, ePureWhite)) raise(f(Dist(src, mSrcWhite), 0));
  PullTowardsFullColours(src, ex, R, F);
  if (Has(flags, eMaxCMY)) {
    const ZtVector* inks[3] = {&mSrcCyan, &mSrcMagenta, &mSrcYellow};
    raise(NearestOf(src, inks, R));
  }
  if (Has(flags, eMaxRGB)) {
    const ZtVector* primaries[3] = {&mSrcRed, &mSrcGreen, &mSrcBlue};
    raise(NearestOf(src, primaries, R));
  }
  // A pure cyan has no M, Y or K. With mExceptionRange 0.1, the source 80, 3, 4, 0 has distance 5
  // in a reach of 10 and gets 0.5. For the pairs below, the one foreign ink and K count as
  // impurity.
  if (Has(flags, ePureC | ePurePrimaries)) raise(f(std::sqrt(m * m + y * y + k * k), Rc));
  if (Has(flags, ePureM | ePurePrimaries)) raise(f(std::sqrt(c * c + y * y + k * k), Rc));
  if (Has(flags, ePureY | ePurePrimaries)) raise(f(std::sqrt(c * c + m * m + k * k), Rc));
  if (Has(flags, ePureMY | ePureSecondaries)) raise(f(std::hypot(c, k), Rc));
  if (Has(flags, ePureCY | ePureSecondaries)) raise(f(std::hypot(m, k), Rc));
  if (Has(flags, ePureCM | ePureSecondaries)) raise(f(std::hypot(y, k), Rc));
  if (Has(flags, eDuplexColors)) {
    // Two chromatic inks near 0 leave one ink plus K, which is what a duplex colour is here; the
    // triplex case below needs one ink near 0.
    raise(f(std::hypot(c, m), Rm));
    raise(f(std::hypot(c, y), Rm));
    raise(f(std::hypot(m, y), Rm));
  }
  const bool triplex =
      Has(flags, eTriplexColors) || (Has(flags, eTriplexBelowTAC) && src.Sum() <= mInkLimit.GetTotalInk());
  if (triplex) {
    raise(f(c, Rm));
    raise(f(m, Rm));
    raise(f(y, Rm));
  }
  const double grayDistance = std::sqrt(c * c + m * m + y * y);
  if (Has(flags, eIgnoreGray)) {
    raise(f(grayDistance, Rg));
    // With eIgnoreGray the source's K goes through unchanged; eLinearizeGray keeps the K that ex
    // already has.
    if (ex.GetDim() > 3) ex[3] = k;
  } else if (Has(flags, eLinearizeGray)) {
    raise(f(grayDistance, Rg));
  }
  // The exception colour is limited before the merge, so the blend does not head for a target with
  // too much ink.
  if (F > 0) out = Merge(out, LimitInk(ex, useInkLimit), F);
  if (Has(flags, eMaxSecondaries)) {
    // The distance is 0 for a source with one ink at 100, one at 0 and nothing in the smallest of
    // K and the extra channels.
    const double v = f(100 - hi3 + lo3 + src.Min(3, src.GetDim() - 1), Rc);
    if (v > 0) out = Merge(out, PurifyColor(out, kMaxSecondariesNoK), v);
  }
  // These final steps override the merges, and their order matters: the caps come before the
  // snapping to the edges, K is held down after it, and a source within 0.1 of full black replaces
  // everything done so far.
  if (Has(flags, eLimitPrimaries) && out.GetDim() > 3) LimitPrimaries(out, c, m, y, k, lo3);
  if (Has(flags, eClipToEdge)) out = LimitInk(PurifyColor(out, eClipToEdge), useInkLimit);
  if (Has(flags, ePreserveZeroBlack) && out.GetDim() > 3) HoldZeroBlack(out, k);
  if (Has(flags, eFullBlack) && Dist(src, mSrcFullBlack) < 0.1) out = GetBlack(mDstBlack.GetType(), 0);
  return out;
}

ZtVector ZtColorException::ConvertGray(const ZtVector& src, const ZtVector& dst) {
  ZtVector ex, out = dst;
  bool useInkLimit = false;
  double F = BeginCorrection(src, dst, ex, useInkLimit);
  const long flags = mExceptions;
  const double R = 100 * mExceptionRange;
  const double g = src[0];

  if (Has(flags, ePureBlack | eFullBlack | ePreserve100Black)) {
    // Gray counts as ink: 100 is black and 0 is white.
    const double v = CalcExceptionFactor(std::fabs(100 - g), R);
    F = std::max(F, v);
    Pull(ex, mDstBlack, v);
  }
  if (Has(flags, ePureWhite)) F = std::max(F, CalcExceptionFactor(std::fabs(g), 0));
  bool merge = F > 0;
  if (Has(flags, eIgnoreGray | eLinearizeGray) && mDstBlack.GetDim() == mDstWhite.GetDim()) {
    const double w = Has(flags, eIgnoreGray) ? g / 100 : mGrayCurve.Linearize(g / 100);
    // Here the exception colour is a straight mix of destination black and white, so a gray of 40
    // with eIgnoreGray becomes 0.4 black plus 0.6 white. F is set to 1, so it replaces the plain
    // result for every gray and not just near the ends.
    ex = mDstBlack * w + mDstWhite * (1 - w);
    ex.SetType(mDstBlack.GetType());
    F = 1;
    merge = true;
  }
  if (merge) out = Merge(out, LimitInk(ex, useInkLimit), F);
  if (Has(flags, eClipToEdge)) out = LimitInk(PurifyColor(out, eClipToEdge), useInkLimit);
  return out;
}

// --- Filtered correction ------------------------------------------------------------------

ZtVector ZtColorException::CorrectColor(const ZtVector& src, const ZtVector& dst) {
  const long flags = mExceptions;
  // One path serves the source types: RGB is taken as CMY, so the distances below are in percent
  // of ink, and a single gray channel is read as K.
  const ZtVector s = src.GetType() == RGB ? ZtColorConversion(CMY, src) : src;
  const int ns = s.GetDim(), nd = dst.GetDim();
  double c = 0, m = 0, y = 0, k = 0;
  if (ns >= 3) {
    c = s[0];
    m = s[1];
    y = s[2];
    k = ns > 3 ? s[3] : 0;
  } else if (ns == 1) {
    k = s[0];
  }
  const double lo3 = std::min({c, m, y}), hi3 = std::max({c, m, y});
  const double lo = ns > 0 ? s.Min() : 0, hi = ns > 0 ? s.Max() : 0;
  const double R = 100 * mExceptionRange;
  const double Rk = std::min({R, lo, 100.0 / 3});
  const double Rc = std::min(R, hi3 - lo3);
  const double Rm = std::min(R, hi);
  auto f = [this](double d, double range) { return CalcExceptionFactor(d, range); };

  ZtVector out = dst;
  ZtVector ex = CalcLinearizedExceptionColor(s, dst);
  InitSrcDstColors(s.GetType(), dst.GetType());
  if (ns > 3) {
    // K is set to 100 in both colours, so that a blend between them does not lower it.
    if (Has(flags, eBlackOverprint | ePreserve100Black) && k > 99.6 && out.GetDim() > 3 && ex.GetDim() > 3) {
      out[3] = 100;
      ex[3] = 100;
    }
    if (nd > 3) {
      out = mInkLimit.Transform(out);
      ex = mInkLimit.Transform(ex);
    }
  }
  bool customInk = true;
  const double custom = std::max(0.0, CalcCustomMergeFactor(s, customInk));
  const bool useInkLimit = nd > 3 && customInk;

  double gray = 0, black = 0, white = 0, primary = 0, secondary = 0, maxSecondary = 0, duplex = 0,
         triplex = 0;
  double rgb[3] = {0, 0, 0}, cmy[3] = {0, 0, 0};
  if (Has(flags, eLinearizeGray | eIgnoreGray)) {
    if (ns > 3) {
      gray = f(std::sqrt(c * c + m * m + y * y), Rk);
    } else if (ns == 3) {
      const double avg = s.Average();
      gray = f(std::sqrt(std::fabs(s.LengthSqr() - 3 * avg * avg)), Rk);
    } else {
      // A one-channel source is gray by nature and gets the full weight.
      gray = 1;
    }
  }
  if (Has(flags, ePureBlack)) black = f(Dist(s, GetBlack(s.GetType(), 2)), R);
  if (Has(flags, ePureWhite)) white = f(Dist(s, GetWhite(s.GetType())), 0);
  if (Has(flags, eMaxCMY | eFullCMY)) {
    const ZtVector* inks[3] = {&mSrcCyan, &mSrcMagenta, &mSrcYellow};
    const bool damped = Has(flags, eMaxCMY) && !Has(flags, eFullCMY) && src.GetType() == RGB;
    // Stretching the distance by 1.3 shortens the reach: with R at 10 the factor is gone at about
    // 7.7. An RGB source with eMaxCMY alone is damped to 0.6, as in ConvertRGB.
    for (int i = 0; i < 3; ++i) cmy[i] = f(1.3 * Dist(s, *inks[i]), R) * (damped ? 0.6 : 1.0);
  }
  if (Has(flags, eMaxRGB | eFullRGB)) {
    const ZtVector* primaries[3] = {&mSrcRed, &mSrcGreen, &mSrcBlue};
    for (int i = 0; i < 3; ++i) rgb[i] = f(1.3 * Dist(s, *primaries[i]), R);
  }
  const double nearC = std::sqrt(m * m + y * y + k * k), nearM = std::sqrt(c * c + y * y + k * k),
               nearY = std::sqrt(c * c + m * m + k * k);
  if (Has(flags, ePureC | ePurePrimaries)) primary = std::max(primary, f(nearC, Rc));
  if (Has(flags, ePureM | ePurePrimaries)) primary = std::max(primary, f(nearM, Rc));
  if (Has(flags, ePureY | ePurePrimaries)) primary = std::max(primary, f(nearY, Rc));
  if (Has(flags, ePureMY | ePureSecondaries)) secondary = std::max(secondary, f(std::hypot(c, k), Rc));
  if (Has(flags, ePureCY | ePureSecondaries)) secondary = std::max(secondary, f(std::hypot(m, k), Rc));
  if (Has(flags, ePureCM | ePureSecondaries)) secondary = std::max(secondary, f(std::hypot(y, k), Rc));
  if (Has(flags, eMaxSecondaries)) maxSecondary = f(100 - hi3 + lo3 + k, Rc);
  if (ns > 3) {
    if (Has(flags, eDuplexColors))
      duplex = std::max({f(std::hypot(c, m), Rm), f(std::hypot(c, y), Rm), f(std::hypot(m, y), Rm)});
    const double triple = std::max({f(c, Rm), f(m, Rm), f(y, Rm)});
    if (Has(flags, eTriplexColors)) triplex = std::max(triplex, triple);
    if (Has(flags, eTriplexBelowTAC) && s.Sum() <= mInkLimit.GetTotalInk())
      triplex = std::max(triplex, triple);
    if (Has(flags, eDuplexColors | eTriplexColors | eTriplexBelowTAC)) {
      // Near a single ink the two- and three-ink builds give way to it.
      const double q = std::min(Rc, 10.0);
      double t = std::max({f(nearC, q), f(nearM, q), f(nearY, q)});
      // A t of 0.75 leaves a quarter of the duplex weight. Triplex also yields near the RGB
      // primaries, which is why t is raised between the two lines, and the pure-secondary step
      // takes over with at least that weight.
      duplex *= 1 - t;
      t = std::max({t, rgb[0], rgb[1], rgb[2]});
      triplex *= 1 - t;
      secondary = std::max(secondary, t);
    }
  }

  // Each update blends from this copy and not from the running result. UpdateExceptionColor then
  // keeps the stronger change per channel, so overlapping cases do not add up.
  const ZtVector orig = out;
  auto update = [&](const ZtVector& target, double w) {
    out = UpdateExceptionColor(orig, out, Merge(orig, target, w));
  };
  if (gray > 0) {
    ZtVector v;
    if (Has(flags, eIgnoreGray)) {
      v = ex;
      if (nd > 3 && v.GetDim() > 3) v[3] = k;
    } else if (ns < 4 && nd >= 4) {
      v = ex;
    } else if (nd < 4) {
      // Without K in the destination, gray is made neutral by setting the channels to their
      // average. With K on both sides, the inks missing from the exception colour are cleared
      // instead.
      v = orig;
      v.Fill(orig.Average());
    } else {
      v = ClearedWhere(orig, ex);
    }
    out = Merge(out, v, gray);
  }
  if (black > 0) update(mDstBlack, black);
  if (white > 0) update(mDstWhite, white);
  const ZtVector* rgbTargets[3] = {&RedRGB(), &GreenRGB(), &BlueRGB()};
  // A full flag aims at the RGB primary converted to the destination type, otherwise the plain
  // result is purified and scaled up.
  for (int i = 0; i < 3; ++i)
    if (rgb[i] > 0)
      update(Has(flags, eFullRGB) ? ZtColorConversion(orig.GetType(), *rgbTargets[i])
                                  : PurifyColor(orig, kMaxSecondariesNoK),
             rgb[i]);
  const ZtVector* cmyTargets[3] = {&CyanRGB(), &MagentaRGB(), &YellowRGB()};
  for (int i = 0; i < 3; ++i)
    if (cmy[i] > 0)
      update(Has(flags, eFullCMY) ? ZtColorConversion(orig.GetType(), *cmyTargets[i])
                                  : PurifyColor(orig, kMaxSecondariesNoK),
             cmy[i]);
  if (primary > 0) update(PurifyColor(orig, kPrimariesNoK), primary);
  if (maxSecondary > 0)
    update(PurifyColor(orig, k <= 0 ? kMaxSecondariesNoK : kMaxSecondariesKeepK), maxSecondary);
  if (secondary > 0) update(PurifyColor(orig, kSecondariesNoK), secondary);
  for (double w : {duplex, triplex}) {
    if (w <= 0) continue;
    if (Has(flags, ePurifyDstColor))
      update(ClearedWhere(orig, ex), w);
    else
      out = Merge(out, ex, w);
  }
  if (custom > 0) update(ex, custom);

  if (Has(flags, eLimitPrimaries) && nd > 3) LimitPrimaries(out, c, m, y, k, lo3);
  if (Has(flags, eClipToEdge)) out = LimitInk(PurifyColor(out, eClipToEdge), useInkLimit);
  if (Has(flags, ePreserveZeroBlack) && nd > 3) HoldZeroBlack(out, k);
  if (Has(flags, eFullBlack) && Dist(s, mSrcFullBlack) < 0.1) out = GetBlack(mDstBlack.GetType(), 0);
  return out;
}

// --- Entry points -------------------------------------------------------------------------

bool ZtColorException::Suppressed() const {
  return (mExceptions & kSuppressMask) != 0;
}

ZtVector ZtColorException::Convert(const ZtVector& src, const ZtVector& dst) {
  // With no flag set, or with a suppress bit, the plain result passes through untouched.
  if (mExceptions == 0 || Suppressed()) return dst;
  // Colours of no colour space have no reference colours to compare with.
  if (!ZtColorType::IsColorSpace(src.GetType()) || !ZtColorType::IsColorSpace(dst.GetType())) return dst;
  ZtVector out = dst;
  const int s = src.GetDim(), t = dst.GetDim();
  const unsigned long type = src.GetType();
  if (Has(mExceptions, eFilterExceptions)) {
    if (s < 5 || src.Min(4, s - 1) <= 0) out = CorrectColor(src, out);
  } else if (type == CMYK) {
    out = ConvertCMYK(src, out);
  } else if (type == CMY && s == 3) {
    // Corrected as RGB. Only a CMY result goes through RGB and back: a
    // destination of another type keeps its own, so that a CMY -> CMYK
    // link still gets four channels and its untouched colours unchanged.
    const ZtVector rgbSrc = ZtColorConversion(RGB, src);
    if (out.GetType() == CMY)
      out = ZtColorConversion(CMY, ConvertRGB(rgbSrc, ZtColorConversion(RGB, out)));
    else
      out = ConvertRGB(rgbSrc, out);
  } else if (type == GRAY && s == 1) {
    out = ConvertGray(src, out);
  } else if (type == RGB && s == 3) {
    out = ConvertRGB(src, out);
  } else if (s >= 4) {
    // Other sources with four or more channels are treated by their first four as CMYK.
    out = ConvertCMYK(src, out);
  }
  if ((s >= 3 && t > 4) || (s > 4 && t >= 4)) {
    // Extra inks: the source's own or the plain result's, carried over.
    const double es = s > 4 ? MaxFrom(src, 4) : 0, ed = t > 4 ? MaxFrom(dst, 4) : 0;
    const double g = std::max(es, ed);
    if (g > 0) {
      // The more extra ink is in play, the less correction remains: an amount of 5 keeps 0.75 of
      // it, and from 20 on w is the plain result.
      ZtVector w = Merge(dst, out, CalcExceptionFactor(g, 20));
      // The expression is 0 when two RGB channels are at 255, as for 100, 255, 255. Together with
      // the next line this finds sources made of a single ink, the only ones purified again here.
      const bool twoFull = type == RGB && Min3(src) + 510 - src.Sum() < 1;
      const bool oneInk = src.Sum() - Max3(src) < 1;
      if (twoFull || oneInk) w = PurifyColor(w, mExceptions & kPureInks);
      if (es <= 0) {
        // The source has no extra ink, so the corrected colour stays and takes over just those
        // extra inks that are more than a tenth of its strongest chromatic ink plus 2.
        const double threshold = 0.1 * Max3(out) + 2;
        for (int i = 4; i < t && i < w.GetDim(); ++i)
          if (w[i] > threshold) out[i] = w[i];
      } else {
        out = w;
      }
      // The colour may now hold unsnapped values, so the edges are clipped again; without
      // eClipToEdge the mask is 0 and PurifyColor returns its input.
      out = PurifyColor(out, mExceptions & eClipToEdge);
    }
  }
  return out;
}

ZtMatrix ZtColorException::ConvertMatrix(const ZtMatrix& src, const ZtMatrix& dst) {
  if (Suppressed()) return dst;
  ZtMatrix result = dst;
  // Columns of dst beyond the width of src stay as they were.
  const int n = std::min(src.Width(), dst.Width());
  for (int i = 0; i < n; ++i) result.SetColVector(i, Convert(src.GetColVector(i), dst.GetColVector(i)));
  return result;
}

ZtVector ZtColorException::GetAffectedColors(const ZtMatrix& colours) {
  const int n = colours.Width();
  if (n == 0) return ZtVector();
  ZtVector flags(n);
  const double lowest = colours.Min(), highest = colours.Max();
  ZtMatrix probe = colours;
  for (int row = 0; row < probe.Height(); ++row) {
    for (int col = 0; col < n; ++col) {
      // The probe is a result slightly off the colour itself: 50 becomes 48, and 42 in the first
      // row. If Convert moves it by more than 0.01, an exception acts on that colour and its flag
      // is 1.
      double v = 0.9 * colours(row, col) + 3;
      if (row == 0) v -= 6;
      probe(row, col) = std::clamp(v, lowest, highest);
    }
  }
  const ZtMatrix converted = ConvertMatrix(colours, probe);
  for (int col = 0; col < n; ++col)
    flags[col] = Dist(converted.GetColVector(col), probe.GetColVector(col)) > 0.01 ? 1 : 0;
  return flags;
}

// --- The transform ------------------------------------------------------------------------

namespace {

unsigned long WrappedSrcType(ZtTrafo* trafo) {
  // Without a wrapped transform the rules are set up as CMYK to CMYK.
  return trafo ? trafo->GetSrcType() : CMYK;
}
unsigned long WrappedDstType(ZtTrafo* trafo) {
  return trafo ? trafo->GetDstType(0) : CMYK;
}

}  // namespace

ZtColorExceptionTrafo::ZtColorExceptionTrafo(ZtTrafo* trafo, bool adopt)
    : mRules(WrappedSrcType(trafo), WrappedDstType(trafo)) {
  mWrapped.Set(trafo, adopt);
}

ZtColorExceptionTrafo::~ZtColorExceptionTrafo() = default;

void ZtColorExceptionTrafo::SetTrafo(ZtTrafo* trafo, bool adopt) {
  ZtTrafo* held = mWrapped;
  if (trafo != held) {
    // A count already below 1 was released once too often elsewhere;
    // releasing it again would free it twice.
    if (held && held->RefCount() < 1) ZT_THROW(ZtErr::PtrInvalid);
    mWrapped = trafo;
  }
  // Released after the assignment above, so that the handle already holds its own reference when
  // the caller's is given up.
  if (trafo && adopt) trafo->Delete();
  if (trafo) mRules.Init(trafo->GetSrcType(), trafo->GetDstType(0));
}

ZtVector ZtColorExceptionTrafo::Transform(const ZtVector& v) {
  ZtTrafo* wrapped = mWrapped;
  // Without a wrapped transform the colour is its own plain result, and the rules alone act on it.
  const ZtVector plain = wrapped ? wrapped->Transform(v) : v;
  return mRules.Convert(v, plain);
}
