// DWS grid files: a cube of g^3 output colours, each packed into one 30-bit
// number of three 10-bit codes, as text; read into a device link, written
// from a profile's device-to-PCS transform.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZtColor/ZtColor2NormTrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICC4LutTag.h"
#include "ZtICC/ZtICCLutFill.h"
#include "ZtICC/ZtICCProfileLink.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtStream.h"
#include "ZtMath/ZtNumericTools.h"

namespace {

constexpr int kTableEntries = 256;
constexpr int kMinGrid = 2;
constexpr int kMaxGrid = 255;  // a lut16 keeps its grid size in one byte
constexpr int kAutomaticGrid = 33;
constexpr unsigned long kCodeMask = 1023;
constexpr double kLabLFactor = 1020;
constexpr double kLabABFactor = 1024;
constexpr double kCodeFactor = 1023;
// What a link made from a grid file is, before it has a name of its own.
constexpr char kFromGrid[] = "Device link from ";
constexpr char kLinkCopyright[] = "No copyright, use freely";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The words of a text, one after the other.
class WordReader {
 public:
  explicit WordReader(const std::string& text) : mText(text) {}
  // The start of the next word, or npos at the end.
  size_t Next() {
    while (mAt < mText.size() && IsBlank(mText[mAt])) ++mAt;
    if (mAt >= mText.size()) return std::string::npos;
    const size_t start = mAt;
    while (mAt < mText.size() && !IsBlank(mText[mAt])) ++mAt;
    return start;
  }

 private:
  const std::string& mText;
  size_t mAt = 0;
};

size_t CountWords(const std::string& text) {
  WordReader reader(text);
  size_t count = 0;
  while (reader.Next() != std::string::npos) ++count;
  return count;
}

// The largest g with g^3 <= n + 1.
long GridOfTokens(size_t tokens) {
  const double target = static_cast<double>(tokens) + 1;
  auto g = static_cast<long>(std::cbrt(target));
  while (static_cast<double>(g + 1) * (g + 1) * (g + 1) <= target) ++g;
  while (g > 0 && static_cast<double>(g) * g * g > target) --g;
  return g;
}

// A decimal number as strtol reads it: no digits give 0, numbers beyond the
// range of long saturate.
long ParseToken(const std::string& text, size_t start) {
  errno = 0;
  return std::strtol(text.c_str() + start, nullptr, 10);
}

// The packed codes as normalised output values.
ZtVector Unpacked(long token, bool lab) {
  const auto bits = static_cast<unsigned long>(token);
  const double c1 = static_cast<double>((bits >> 20) & kCodeMask);
  const double c2 = static_cast<double>((bits >> 10) & kCodeMask);
  const double c3 = static_cast<double>(bits & kCodeMask);
  if (lab) return ZtVector(3, 0, c1 / kLabLFactor, c2 / kLabABFactor, c3 / kLabABFactor);
  return ZtVector(3, 0, c1 / kCodeFactor, c2 / kCodeFactor, c3 / kCodeFactor);
}

unsigned long Code(double normalised, double factor) {
  const double code = normalised * factor + 0.5;
  if (!(code > 0)) return 0;
  return code >= static_cast<double>(kCodeMask) ? kCodeMask : static_cast<unsigned long>(code);
}

// The grid of the profile's table for the intent, 33 without one.
int GridOfProfile(ZtICCProfile& profile, int intent) {
  ZtICCTag* tag = profile.GetTag(profile.GetDCS2PCSTag(intent), true);
  int grid = 0;
  if (auto* lut = ZtCastTo<ZtICCLutTag>(tag)) grid = lut->GetGridSize();
  if (auto* lut4 = ZtCastTo<ZtICC4LutTag>(tag)) grid = lut4->GetGridPoints(0);
  return grid < 1 ? kAutomaticGrid : grid;
}

}  // namespace

ZtICCProfileLink* DWS2ICCProfile(const ZtFileSpec& grid, unsigned long outputType) {
  ZtFile file(grid, kZtReadAccess);
  const ZtString content = ZtReadString(&file);
  file.Close();
  const std::string text(content.c_str(), static_cast<size_t>(content.length()));
  const long g = GridOfTokens(CountWords(text));
  if (g < kMinGrid || g > kMaxGrid)
    ZT_THROW_MSG(ZtErr::FormatErr, "no grid of 2 to 255 points in the DWS file");
  const long nodes = g * g * g;
  const bool lab = outputType == ZtSpace::Lab;
  ZtSmartPtr<ZtICCLutTag> tag = ZtNewLut16Tag(ZtICCSig("A2B0"), 3, 3, kTableEntries, kTableEntries,
                                              static_cast<int>(g), ZtSpace::RGB, outputType);
  WordReader words(text);
  for (long k = 0; k < nodes; ++k) {
    const size_t word = words.Next();
    if (word == std::string::npos) ZT_THROW_MSG(ZtErr::FormatErr, "the DWS file ends early");
    // The file runs with the first input fastest; the table with the last.
    const long node = ((k % g) * g + (k / g) % g) * g + k / (g * g);
    tag->SetLutVector(node, Unpacked(ParseToken(text, word), lab));
  }
  ZtSmartPtr<ZtICCProfileLink> link;
  link.Set(new ZtICCProfileLink(), true);
  link->Header()->colorSpace = static_cast<uint32_t>(ZtSpace::RGB);
  link->Header()->pcs = static_cast<uint32_t>(outputType);
  link->AddTag(tag);
  link->AddDescriptionTag(ZtString(kFromGrid) + grid.GetName(), 0);
  link->AddCopyrightTag(ZtString(kLinkCopyright), 0);
  link->AddSequenceDescTag();
  link->NewRef();
  return link;
}

void DWS2ICC(const ZtFileSpec& grid, const ZtFileSpec& profile, unsigned long outputType) {
  ZtSmartPtr<ZtICCProfileLink> link;
  link.Set(DWS2ICCProfile(grid, outputType), true);
  // The name given to the file, as a profile's name: without its extension.
  link->AddDescriptionTag(profile.GetBaseName(), 0);
  link->WriteFile(profile, ZtICCProfileBasic::kFormatKeep, 0, true);
}

void ICC2DWS(const ZtFileSpec& profileFile, const ZtFileSpec& grid, int intent, int gridPoints) {
  ZtSmartPtr<ZtICCProfile> profile;
  profile.Set(new ZtICCProfile(), true);
  profile->ReadFile(profileFile, ZtICCProfileBasic::kReadAll);
  const unsigned long dataSpace = profile->Header()->colorSpace;
  const unsigned long pcs = profile->Header()->pcs;
  const int g = gridPoints < 1 ? GridOfProfile(*profile, intent) : gridPoints;
  if (g > kMaxGrid) ZT_THROW_MSG(ZtErr::ArgErr, "a DWS grid has at most 255 points");
  ZtSmartPtr<ZtTrafo> toPCS;
  toPCS.Set(profile->GetDCS2PCSTrafo(intent, ZtICCProfile::kUnsampled), true);
  if (!toPCS) ZT_THROW(ZtErr::InvalidTrafo);
  const bool labScale = pcs == ZtSpace::Lab;
  ZtNorm2ColorTrafo fromNormal(dataSpace);
  const long nodes = static_cast<long>(g) * g * g;
  std::string lines;
  lines.reserve(static_cast<size_t>(nodes) * 11);
  for (long k = 0; k < nodes; ++k) {
    ZtVector v = ZtGetGridVector(k, 3, g);
    std::swap(v[0], v[2]);
    ZtVector out = toPCS->Transform(fromNormal.Transform(v));
    if (pcs == ZtSpace::XYZ) out = ZtColorConversion(ZtSpace::Lab, out);
    const ZtVector normal = ZtColor2NormTrafo(out.GetType()).Transform(out);
    const unsigned long c1 = Code(normal[0], labScale ? kLabLFactor : kCodeFactor);
    const unsigned long c2 = Code(normal[1], labScale ? kLabABFactor : kCodeFactor);
    const unsigned long c3 = Code(normal[2], labScale ? kLabABFactor : kCodeFactor);
    lines += std::to_string((c1 << 20) + (c2 << 10) + c3);
    lines += '\n';
  }
  ZtFile file(grid, kZtWriteAccess);
  file.WriteString(ZtString(lines.data(), static_cast<long>(lines.size()), false));
  file.Close();
}
