/*
 * Parses a font file held as one byte string and builds smaller font files out of it. The
 * constructor checks the directory and the tables it requires, stores their offsets and picks one
 * character map; the const methods then read straight from those bytes, leaning on the lengths
 * checked there. Glyph lookup goes through the chosen map, while widths, bearings and outlines are
 * fetched by glyph number. Subsetting collects outlines and their components, renumbers them,
 * rebuilds the tables that depend on glyph numbers, and lays out a new file whose checksums come
 * last.
 */
#include "ZtDocWriters/ZtTrueTypeFont.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "ZtCore/ZtError.h"

namespace zttruetypefont {

// Big-endian numbers of a font file; the caller has checked the range.
uint16_t U16(const std::string& b, size_t at) {
  // Goes through uint8_t because char may be signed: a byte 0x80 would otherwise widen to a
  // negative number and spoil the bits above it.
  return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}

int16_t S16(const std::string& b, size_t at) {
  // Reinterprets the 16 bits as two's complement, so 0xFFFE reads as -2.
  return static_cast<int16_t>(U16(b, at));
}

uint32_t U32(const std::string& b, size_t at) {
  // The high half is widened before the shift; a uint16_t would promote to signed int, which
  // cannot hold 0x8000 << 16.
  return (static_cast<uint32_t>(U16(b, at)) << 16) | U16(b, at + 2);
}

// Overwrites two bytes that must already exist. Higher bits of value are dropped, so a negative
// number cast to uint32_t is stored as its 16-bit two's complement: -5 becomes FF FB.
void Put16(std::string& b, size_t at, uint32_t value) {
  b[at] = static_cast<char>((value >> 8) & 0xFF);
  b[at + 1] = static_cast<char>(value & 0xFF);
}

void Put32(std::string& b, size_t at, uint32_t value) {
  Put16(b, at, value >> 16);
  Put16(b, at + 2, value & 0xFFFF);
}

void Append16(std::string& b, uint32_t value) {
  b.append(2, '\0');
  Put16(b, b.size() - 2, value);
}

void Append32(std::string& b, uint32_t value) {
  b.append(4, '\0');
  Put32(b, b.size() - 4, value);
}

// Does not return, so callers go on after a check as if its condition were false, with no return
// of their own.
[[noreturn]] void Bad(const std::string& what) {
  ZT_THROW_DETAIL(ZtErr::FormatErr, ("not a TrueType font: " + what).c_str());
}

// The sum of a table's big-endian 32-bit words, the table padded with zeros.
uint32_t Checksum(const std::string& table) {
  // The sum wraps modulo 2^32, as the format's checksums do. A table of 5 bytes counts as two
  // words, the second holding byte 4 in its top 8 bits and zeros below; an empty table gives 0.
  uint32_t sum = 0;
  for (size_t i = 0; i < table.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k)
      word = (word << 8) | (i + k < table.size() ? static_cast<uint8_t>(table[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

// Composite glyph component flags.
constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kHaveScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHaveXYScale = 0x0040;
constexpr uint16_t kHaveTwoByTwo = 0x0080;

// The offsets of the glyph numbers of a composite glyph's components.
std::vector<size_t> ComponentOffsets(const std::string& glyph) {
  std::vector<size_t> offsets;
  // Components start behind the 10-byte glyph header.
  size_t at = 10;
  for (;;) {
    // Checked before the flags and the glyph number are read; the arguments and scale that follow
    // are covered by the next round's check or, for the last component, by the one after the loop.
    if (at + 4 > glyph.size()) Bad("a composite glyph is cut short");
    const uint16_t flags = U16(glyph, at);
    // Positions are returned rather than glyph numbers so that Subset can both read a component's
    // number and overwrite it in place.
    offsets.push_back(at + 2);
    at += 4;
    // Two arguments, as 16-bit words or as single bytes. With flags 0x0021 (words, more
    // components) a component at 10 takes 4 + 4 bytes, so the next one starts at 18.
    at += (flags & kArgsAreWords) ? 4 : 2;
    if (flags & kHaveScale)
      at += 2;
    else if (flags & kHaveXYScale)
      at += 4;
    else if (flags & kHaveTwoByTwo)
      at += 8;
    if (!(flags & kMoreComponents)) break;
  }
  if (at > glyph.size()) Bad("a composite glyph is cut short");
  return offsets;
}

// A negative contour count marks a composite. The size test comes first because a glyph without an
// outline is an empty string.
bool IsComposite(const std::string& glyph) {
  return glyph.size() >= 10 && S16(glyph, 0) < 0;
}

}  // namespace zttruetypefont

ZtTrueTypeFont::ZtTrueTypeFont(std::string bytes) : mBytes(std::move(bytes)) {
  using namespace zttruetypefont;
  if (mBytes.size() < 12) Bad("shorter than its table directory");
  const uint32_t version = U32(mBytes, 0);
  if (version == 0x4F54544F) Bad("PostScript outlines (OTTO) are not read");
  if (version == 0x74746366) Bad("a font collection (ttcf) is not read");
  if (version != 0x00010000 && version != 0x74727565) Bad("unknown version");
  const size_t count = U16(mBytes, 4);
  if (12 + count * 16 > mBytes.size()) Bad("the table directory runs past the file");
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 12 + i * 16;
    Table table;
    table.offset = U32(mBytes, at + 8);
    table.length = U32(mBytes, at + 12);
    table.present = true;
    // Compared by subtraction: offset + length in 32 bits could wrap round to a small number and
    // pass. The first test keeps the subtraction from going below zero.
    if (table.offset > mBytes.size() || table.length > mBytes.size() - table.offset)
      Bad("table " + mBytes.substr(at, 4) + " lies outside the file");
    mTables.emplace_back(mBytes.substr(at, 4), table);
  }

  // The minimum lengths cover the fixed fields read below and those Subset overwrites, such as the
  // 'loca' format at 50 in 'head' and the metrics count at 34 in 'hhea'.
  mHead = Require("head", 54);
  mHhea = Require("hhea", 36);
  mMaxp = Require("maxp", 6);
  mUnitsPerEm = U16(mBytes, mHead.offset + 18);
  if (mUnitsPerEm < 16 || mUnitsPerEm > 16384) Bad("units per em outside 16 to 16384");
  mLongOffsets = S16(mBytes, mHead.offset + 50) != 0;
  mGlyphCount = U16(mBytes, mMaxp.offset + 4);
  mHMetricCount = U16(mBytes, mHhea.offset + 34);
  if (mGlyphCount < 1) Bad("no glyph");
  // At least one metric is needed because AdvanceWidth falls back on the last one, at index
  // mHMetricCount - 1.
  if (mHMetricCount < 1 || mHMetricCount > mGlyphCount) Bad("horizontal metrics count out of range");
  // Only the full 4-byte metrics are required here; LeftSideBearing checks the bearings behind
  // them itself.
  mHmtx = Require("hmtx", static_cast<uint32_t>(mHMetricCount) * 4);
  // One entry more than there are glyphs: a glyph ends where the next begins, so the last one
  // needs a closing offset.
  mLoca = Require("loca", static_cast<uint32_t>(mGlyphCount + 1) * (mLongOffsets ? 4 : 2));
  mGlyf = Require("glyf", 0);

  mMetrics.xMin = S16(mBytes, mHead.offset + 36);
  mMetrics.yMin = S16(mBytes, mHead.offset + 38);
  mMetrics.xMax = S16(mBytes, mHead.offset + 40);
  mMetrics.yMax = S16(mBytes, mHead.offset + 42);
  mMetrics.ascent = S16(mBytes, mHhea.offset + 4);
  mMetrics.descent = S16(mBytes, mHhea.offset + 6);
  // The ascent stands in for the capital height unless 'OS/2' is of version 2 or later and long
  // enough to hold its own value at byte 88.
  mMetrics.capHeight = mMetrics.ascent;
  const Table os2 = Find("OS/2");
  if (os2.present && os2.length >= 90 && U16(mBytes, os2.offset) >= 2)
    mMetrics.capHeight = S16(mBytes, os2.offset + 88);
  const Table post = Find("post");
  if (post.present && post.length >= 16) {
    // A signed 16.16 fixed-point number: 0xFFF40000 is -786432, which divided by 65536 gives -12
    // degrees.
    mMetrics.italicAngle = static_cast<int32_t>(U32(mBytes, post.offset + 4)) / 65536.0;
    mMetrics.fixedPitch = U32(mBytes, post.offset + 12) != 0;
  }
  ReadCharacterMap();
}

// Returns the first entry with the tag; a missing table comes back with present false and length
// 0, which lets callers treat it as optional.
ZtTrueTypeFont::Table ZtTrueTypeFont::Find(const char* tag) const {
  for (const auto& [name, table] : mTables)
    if (name == tag) return table;
  return Table();
}

ZtTrueTypeFont::Table ZtTrueTypeFont::Require(const char* tag, uint32_t minimum) const {
  const Table table = Find(tag);
  if (!table.present) zttruetypefont::Bad(std::string("no table ") + tag);
  if (table.length < minimum) zttruetypefont::Bad(std::string("table ") + tag + " is too short");
  return table;
}

// The Unicode map the font has, in this order of preference: Windows' full
// repertoire (3, 10) or Unicode's (0, 4 and 0, 6) in format 12, then
// Windows' basic plane (3, 1) or Unicode's (0, 0 to 0, 3) in format 4.
void ZtTrueTypeFont::ReadCharacterMap() {
  using namespace zttruetypefont;
  const Table cmap = Require("cmap", 4);
  const size_t count = U16(mBytes, cmap.offset + 2);
  if (4 + count * 8 > cmap.length) Bad("the character maps' directory runs past 'cmap'");
  int best = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t record = cmap.offset + 4 + i * 8;
    const int platform = U16(mBytes, record);
    const int encoding = U16(mBytes, record + 2);
    const uint32_t offset = U32(mBytes, record + 4);
    // Cannot wrap, since 'cmap' was required to have at least 4 bytes. An unusable map is passed
    // over rather than refused, as another record may still serve.
    if (offset > cmap.length - 4) continue;
    const size_t at = cmap.offset + offset;
    const int format = U16(mBytes, at);
    uint32_t length = 0;
    int rank = 0;
    if (format == 12 && offset <= cmap.length - 16) {
      length = U32(mBytes, at + 4);
      if ((platform == 3 && encoding == 10) || (platform == 0 && (encoding == 4 || encoding == 6))) rank = 2;
    } else if (format == 4) {
      length = U16(mBytes, at + 2);
      if ((platform == 3 && encoding == 1) || (platform == 0 && encoding <= 3)) rank = 1;
    }
    // A map must rank strictly higher to replace the one held, so the first of equal rank stays,
    // and a map of rank 0 is not taken.
    if (rank <= best || length > cmap.length - offset) continue;
    // Format 4 holds its segments' four arrays after a 14-byte header;
    // format 12 its groups after a 16-byte one.
    if (format == 4 && (length < 16 || 16 + U16(mBytes, at + 6) * 4u > length)) continue;
    // The group count is compared by division, since count * 12 could overflow. Format12Glyph
    // relies on this check and reads the groups without a further one.
    if (format == 12 && (length < 16 || U32(mBytes, at + 12) > (length - 16) / 12)) continue;
    best = rank;
    mCmapOffset = static_cast<uint32_t>(at);
    mCmapLength = length;
    mCmapFormat = format;
  }
}

// Finds the segment holding c by binary search, then gets the glyph either by adding the segment's
// delta to c or through the glyph array behind the segments. A result of 0 means no glyph.
uint16_t ZtTrueTypeFont::Format4Glyph(uint32_t c) const {
  using zttruetypefont::U16;
  if (c > 0xFFFF) return 0;
  const size_t base = mCmapOffset;
  const size_t segments = U16(mBytes, base + 6) / 2;
  const size_t ends = base + 14;
  // The extra 2 skips the padding word between the end codes and the start codes.
  const size_t starts = ends + segments * 2 + 2;
  const size_t deltas = starts + segments * 2;
  const size_t ranges = deltas + segments * 2;
  // The first segment whose end is not below c; the ends are sorted.
  size_t low = 0;
  size_t high = segments;
  while (low < high) {
    const size_t mid = (low + high) / 2;
    if (U16(mBytes, ends + mid * 2) < c)
      low = mid + 1;
    else
      high = mid;
  }
  if (low >= segments) return 0;
  const uint32_t start = U16(mBytes, starts + low * 2);
  // c falls in the gap before this segment.
  if (c < start) return 0;
  const uint16_t delta = U16(mBytes, deltas + low * 2);
  const uint16_t rangeOffset = U16(mBytes, ranges + low * 2);
  // The sum is taken modulo 65536, which lets a delta act as a negative number: c = 65 with delta
  // 65500 gives 65565, hence glyph 29.
  if (rangeOffset == 0) return static_cast<uint16_t>((c + delta) & 0xFFFF);
  // The range offset counts from its own entry's position, not from the start of the map. With 3
  // segments, low = 1 and an offset of 4, the address is ranges + 6, just behind the array, plus 2
  // bytes for each character past start.
  const size_t at = ranges + low * 2 + rangeOffset + (c - start) * 2;
  if (at + 2 > mCmapOffset + mCmapLength) return 0;
  const uint16_t glyph = U16(mBytes, at);
  // An entry of 0 means no glyph and must stay 0; adding the delta would turn it into some other
  // glyph.
  return glyph == 0 ? 0 : static_cast<uint16_t>((glyph + delta) & 0xFFFF);
}

// Searches for the first group whose last character is not below c, which needs the groups sorted.
// Characters in a group map to consecutive glyphs: a group from 100 with first glyph 40 gives 43
// for character 103.
uint16_t ZtTrueTypeFont::Format12Glyph(uint32_t c) const {
  using zttruetypefont::U32;
  const size_t groups = mCmapOffset + 16;
  size_t low = 0;
  size_t high = U32(mBytes, mCmapOffset + 12);
  while (low < high) {
    const size_t mid = (low + high) / 2;
    if (U32(mBytes, groups + mid * 12 + 4) < c)
      low = mid + 1;
    else
      high = mid;
  }
  if (low >= U32(mBytes, mCmapOffset + 12)) return 0;
  const uint32_t start = U32(mBytes, groups + low * 12);
  if (c < start) return 0;
  const uint32_t glyph = U32(mBytes, groups + low * 12 + 8) + (c - start);
  return glyph > 0xFFFF ? 0 : static_cast<uint16_t>(glyph);
}

// Without a usable map both lookups are skipped and the result is 0. A map may also name a glyph
// the font does not have, which becomes 0 too, so the result can be passed to GlyphData.
uint16_t ZtTrueTypeFont::GlyphOf(uint32_t character) const {
  uint16_t glyph = 0;
  if (mCmapFormat == 4) glyph = Format4Glyph(character);
  if (mCmapFormat == 12) glyph = Format12Glyph(character);
  return glyph < mGlyphCount ? glyph : 0;
}

int ZtTrueTypeFont::AdvanceWidth(uint16_t glyph) const {
  if (glyph >= mGlyphCount) return 0;
  // Glyphs past the last full metric share its advance: with 3 metrics, glyph 10 uses entry 2.
  const int entry = std::min<int>(glyph, mHMetricCount - 1);
  return zttruetypefont::U16(mBytes, mHmtx.offset + static_cast<size_t>(entry) * 4);
}

// Glyphs past the last full metric keep their own bearing in the array
// that follows the metrics; a table cut short there gives 0.
int ZtTrueTypeFont::LeftSideBearing(uint16_t glyph) const {
  size_t at = mHmtx.offset + static_cast<size_t>(glyph) * 4 + 2;
  if (glyph >= mHMetricCount)
    at = mHmtx.offset + static_cast<size_t>(mHMetricCount) * 4 + (glyph - mHMetricCount) * 2;
  if (at + 2 > static_cast<size_t>(mHmtx.offset) + mHmtx.length) return 0;
  return zttruetypefont::S16(mBytes, at);
}

std::string ZtTrueTypeFont::GlyphData(uint16_t glyph) const {
  using namespace zttruetypefont;
  if (glyph >= mGlyphCount) Bad("a glyph number past the glyphs");
  const size_t entry = mLoca.offset + static_cast<size_t>(glyph) * (mLongOffsets ? 4 : 2);
  // Short offsets are stored halved, so an entry of 50 means byte 100.
  const uint32_t start = mLongOffsets ? U32(mBytes, entry) : U16(mBytes, entry) * 2u;
  const uint32_t end = mLongOffsets ? U32(mBytes, entry + 4) : U16(mBytes, entry + 2) * 2u;
  if (start > end || end > mGlyf.length) Bad("a glyph lies outside 'glyf'");
  // Equal offsets are valid and give an empty outline; anything else must hold the 10-byte header
  // that IsComposite and ComponentOffsets build on.
  if (end > start && end - start < 10) Bad("a glyph is shorter than its header");
  return mBytes.substr(mGlyf.offset + start, end - start);
}

std::string ZtTrueTypeFont::Subset(const std::vector<uint16_t>& glyphs) const {
  using namespace zttruetypefont;
  // Grows while the loop below walks it, so components of components are reached as well. Asked
  // for {0, 20}, where 20 is made of 5 and 9, it becomes {0, 20, 5, 9}.
  std::vector<uint16_t> order = glyphs;
  std::map<uint16_t, uint16_t> number;  // a glyph's first number in the subset
  // emplace keeps the first position of a glyph asked for twice; the later place still gets its
  // own outline, but components refer to the first.
  for (size_t i = 0; i < order.size(); ++i) number.emplace(order[i], static_cast<uint16_t>(i));
  // Each component joins once, behind the glyphs asked for; a glyph is read
  // once per place, so a composite that names itself cannot loop.
  std::vector<std::string> outlines;
  for (size_t i = 0; i < order.size(); ++i) {
    // Subset numbers are 16 bits wide. The test runs on each round, so it also catches growth
    // through components.
    if (order.size() > 0xFFFF) Bad("more than 65535 glyphs in a subset");
    std::string outline = GlyphData(order[i]);
    if (IsComposite(outline)) {
      for (const size_t at : ComponentOffsets(outline)) {
        const uint16_t part = U16(outline, at);
        if (part >= mGlyphCount) Bad("a composite glyph names a glyph past the glyphs");
        if (number.emplace(part, static_cast<uint16_t>(order.size())).second) order.push_back(part);
      }
    }
    outlines.push_back(std::move(outline));
  }

  const size_t n = order.size();
  std::string glyf;
  std::string loca;
  std::string hmtx;
  for (size_t i = 0; i < n; ++i) {
    // A copy is patched with the new component numbers; its length does not change. In the example
    // above, the numbers 5 and 9 become 2 and 3.
    std::string outline = outlines[i];
    if (IsComposite(outline))
      for (const size_t at : ComponentOffsets(outline)) Put16(outline, at, number[U16(outline, at)]);
    // Must come before the outline is appended, as the size so far is where this glyph starts.
    Append32(loca, static_cast<uint32_t>(glyf.size()));
    glyf += outline;
    // Pads to a multiple of 4: a size of 14 gets 2 zeros, a size of 16 none.
    glyf.append((4 - glyf.size() % 4) % 4, '\0');
    // Each glyph gets a full metric, even one that shared the last advance in the source font,
    // which is why the metrics count in 'hhea' becomes n.
    Append16(hmtx, static_cast<uint32_t>(AdvanceWidth(order[i])));
    Append16(hmtx, static_cast<uint32_t>(LeftSideBearing(order[i])));
  }
  // The closing offset, which ends the last glyph.
  Append32(loca, static_cast<uint32_t>(glyf.size()));

  std::string head = mBytes.substr(mHead.offset, mHead.length);
  // Zero while the checksums are taken: both the directory's sum for 'head' and the sum of the
  // whole file count this field as 0.
  Put32(head, 8, 0);   // checkSumAdjustment, set below
  Put16(head, 50, 1);  // long 'loca' offsets
  std::string hhea = mBytes.substr(mHhea.offset, mHhea.length);
  Put16(hhea, 34, static_cast<uint32_t>(n));
  std::string maxp = mBytes.substr(mMaxp.offset, mMaxp.length);
  Put16(maxp, 4, static_cast<uint32_t>(n));

  // Sorted by tag, as the table directory must be.
  std::vector<std::pair<std::string, std::string>> tables;
  // Optional tables are copied unchanged, or left out when the font lacks them. The place of each
  // call matters, because the tables must be added in tag order.
  const auto copy = [&](const char* tag) {
    const Table table = Find(tag);
    if (table.present) tables.emplace_back(tag, mBytes.substr(table.offset, table.length));
  };
  copy("cvt ");
  copy("fpgm");
  tables.emplace_back("glyf", glyf);
  tables.emplace_back("head", head);
  tables.emplace_back("hhea", hhea);
  tables.emplace_back("hmtx", hmtx);
  tables.emplace_back("loca", loca);
  tables.emplace_back("maxp", maxp);
  // 'post' without glyph names (version 3): the names of the whole font
  // would name glyphs that are not there.
  const Table post = Find("post");
  if (post.present && post.length >= 32) {
    // Only the 32-byte header is kept, which is the whole of a version 3 table.
    std::string names = mBytes.substr(post.offset, 32);
    Put32(names, 0, 0x00030000);
    tables.emplace_back("post", names);
  }
  copy("prep");

  std::string file;
  // Counted only after the last table is added, since the header fields and the first table's
  // offset depend on it.
  const size_t count = tables.size();
  size_t power = 1;
  int selector = 0;
  // Finds the largest power of two not above count, for the directory's binary search fields. With
  // 10 tables: power 8, selector 3, then 128, 3 and 160 - 128 = 32 are written.
  while (power * 2 <= count) {
    power *= 2;
    ++selector;
  }
  Append32(file, 0x00010000);
  Append16(file, static_cast<uint32_t>(count));
  Append16(file, static_cast<uint32_t>(power * 16));
  Append16(file, static_cast<uint32_t>(selector));
  Append16(file, static_cast<uint32_t>(count * 16 - power * 16));
  // Tables start right behind the directory, at 172 for 10 tables; this start and the padding
  // below keep each one on a multiple of 4.
  size_t offset = 12 + count * 16;
  size_t headAt = 0;
  std::string body;
  for (const auto& [tag, table] : tables) {
    file += tag;
    Append32(file, Checksum(table));
    Append32(file, static_cast<uint32_t>(offset));
    // The directory holds the length without the padding, while offset moves on by the padded
    // size.
    Append32(file, static_cast<uint32_t>(table.size()));
    if (tag == "head") headAt = offset;
    const size_t padded = table.size() + (4 - table.size() % 4) % 4;
    body += table;
    body.append(padded - table.size(), '\0');
    offset += padded;
  }
  file += body;
  // Makes the 32-bit words of the finished file add up to 0xB1B0AFBA. The sum is taken while the
  // field is still 0, and the field lies on a word boundary, so storing the difference raises the
  // total by just that amount.
  Put32(file, headAt + 8, 0xB1B0AFBAu - Checksum(file));
  return file;
}
