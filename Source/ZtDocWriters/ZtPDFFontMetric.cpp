/*
 * Measures byte strings in thousandths of the font size from a font's character widths and kerning
 * pairs. The data comes from compiled tables through the constructors or from AFM text through
 * ReadAFM, and GetFontMetric chooses between the registry and a file. On the first measurement
 * BuildByteTables condenses the characters into one width and one kerning code per byte, which
 * CalcTextWidth and AdvanceWidth then look up. The font's EncodingScheme entry decides whether a
 * byte is matched by code or by glyph name, so changing it makes the tables stale. MakeC writes a
 * loaded metric back out as source whose tables fit the constructor with names.
 */
#include "ZtDocWriters/ZtPDFFontMetric.h"

#include <climits>
#include <cstring>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtTools/ZtObjectMgr.h"
#include "ZtTools/ZtResourceMgr.h"

namespace ztfontmetric {

// MakeC writes this same word as a literal into the source it generates; the two must stay equal,
// or GetFontMetric would not find the metrics that source registers.
constexpr const char* kRegistryType = "FontMetric";
constexpr const char* kResourceGroup = "FontMetrics";

// The glyphs of WinAnsiEncoding from byte 32 on. Unused codes above 126 show
// the bullet, byte 160 the space and byte 173 the hyphen, as PDF viewers do.
const char* const kWinAnsiGlyphs[] = {
    "space",
    "exclam",
    "quotedbl",
    "numbersign",
    "dollar",
    "percent",
    "ampersand",
    "quotesingle",
    "parenleft",
    "parenright",
    "asterisk",
    "plus",
    "comma",
    "hyphen",
    "period",
    "slash",
    "zero",
    "one",
    "two",
    "three",
    "four",
    "five",
    "six",
    "seven",
    "eight",
    "nine",
    "colon",
    "semicolon",
    "less",
    "equal",
    "greater",
    "question",
    "at",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "bracketleft",
    "backslash",
    "bracketright",
    "asciicircum",
    "underscore",
    "grave",
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "braceleft",
    "bar",
    "braceright",
    "asciitilde",
    "bullet",
    "Euro",
    "bullet",
    "quotesinglbase",
    "florin",
    "quotedblbase",
    "ellipsis",
    "dagger",
    "daggerdbl",
    "circumflex",
    "perthousand",
    "Scaron",
    "guilsinglleft",
    "OE",
    "bullet",
    "Zcaron",
    "bullet",
    "bullet",
    "quoteleft",
    "quoteright",
    "quotedblleft",
    "quotedblright",
    "bullet",
    "endash",
    "emdash",
    "tilde",
    "trademark",
    "scaron",
    "guilsinglright",
    "oe",
    "bullet",
    "zcaron",
    "Ydieresis",
    "space",
    "exclamdown",
    "cent",
    "sterling",
    "currency",
    "yen",
    "brokenbar",
    "section",
    "dieresis",
    "copyright",
    "ordfeminine",
    "guillemotleft",
    "logicalnot",
    "hyphen",
    "registered",
    "macron",
    "degree",
    "plusminus",
    "twosuperior",
    "threesuperior",
    "acute",
    "mu",
    "paragraph",
    "periodcentered",
    "cedilla",
    "onesuperior",
    "ordmasculine",
    "guillemotright",
    "onequarter",
    "onehalf",
    "threequarters",
    "questiondown",
    "Agrave",
    "Aacute",
    "Acircumflex",
    "Atilde",
    "Adieresis",
    "Aring",
    "AE",
    "Ccedilla",
    "Egrave",
    "Eacute",
    "Ecircumflex",
    "Edieresis",
    "Igrave",
    "Iacute",
    "Icircumflex",
    "Idieresis",
    "Eth",
    "Ntilde",
    "Ograve",
    "Oacute",
    "Ocircumflex",
    "Otilde",
    "Odieresis",
    "multiply",
    "Oslash",
    "Ugrave",
    "Uacute",
    "Ucircumflex",
    "Udieresis",
    "Yacute",
    "Thorn",
    "germandbls",
    "agrave",
    "aacute",
    "acircumflex",
    "atilde",
    "adieresis",
    "aring",
    "ae",
    "ccedilla",
    "egrave",
    "eacute",
    "ecircumflex",
    "edieresis",
    "igrave",
    "iacute",
    "icircumflex",
    "idieresis",
    "eth",
    "ntilde",
    "ograve",
    "oacute",
    "ocircumflex",
    "otilde",
    "odieresis",
    "divide",
    "oslash",
    "ugrave",
    "uacute",
    "ucircumflex",
    "udieresis",
    "yacute",
    "thorn",
    "ydieresis",
};
// WinAnsiGlyph indexes with byte - 32, so byte 255 needs entry 223. The check catches a lost or
// added entry, but not two that changed places.
static_assert(sizeof(kWinAnsiGlyphs) / sizeof(kWinAnsiGlyphs[0]) == 224, "one glyph per byte from 32 to 255");

// Sums are kept in long long and clamped once at the end, so that a negative kerning value can
// still bring a large sum back into range.
int ClampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// An optional sign and the digits after it (strtol, which saturates), clamped
// to int; a word without leading digits gives 0.
int ReadDecimal(const ZtString& word) {
  return ClampToInt(word.atol());
}

// strchr also finds the terminator of set, so without the first test a zero byte inside the text
// would count as a delimiter.
bool IsOneOf(char c, const char* set) {
  return c != '\0' && std::strchr(set, c) != nullptr;
}

// The next word of text from pos: delimiters skipped, then the word up to the
// next delimiter, which is consumed.
ZtString NextWord(const ZtString& text, long& pos, const char* delimiters) {
  // On the field " WX 250 " with a blank as delimiter, the first call returns "WX" and leaves pos
  // at 4, the second returns "250". At the end of the text the word is empty and pos stays at the
  // length, so callers can go on asking for fields that are absent.
  const long n = text.length();
  const char* bytes = text.c_str();
  while (pos < n && IsOneOf(bytes[pos], delimiters)) ++pos;
  const long start = pos;
  while (pos < n && !IsOneOf(bytes[pos], delimiters)) ++pos;
  ZtString word = text.substr(start, pos - start);
  if (pos < n) ++pos;
  return word;
}

// The lines of an AFM text: runs of CR and LF end a line, so no empty line
// is ever seen.
ZtArray<ZtString> SplitLines(const ZtString& text) {
  ZtArray<ZtString> lines;
  const long n = text.length();
  const char* bytes = text.c_str();
  long pos = 0;
  while (pos < n) {
    while (pos < n && (bytes[pos] == '\r' || bytes[pos] == '\n')) ++pos;
    const long start = pos;
    while (pos < n && bytes[pos] != '\r' && bytes[pos] != '\n') ++pos;
    // Line ends at the very end of the text leave pos equal to start, and nothing is added.
    if (pos > start) lines.Insert(lines.GetCount(), text.substr(start, pos - start));
  }
  return lines;
}

// Reads the count behind a Start... keyword, moving pos past it. A missing count reads as 0.
int DeclaredCount(const ZtString& line, long& pos) {
  const int count = ReadDecimal(NextWord(line, pos, " "));
  if (count < 0) ZT_THROW_DETAIL(ZtErr::FormatErr, "negative count in AFM file");
  return count;
}

// Room for a declared count: no more entries than lines follow, so that a
// damaged count cannot ask for gigabytes; every entry is one line.
int Capacity(int declared, int linesLeft) {
  // With 1000000 declared and 40 lines left the array gets 40 entries. An index that moves on by
  // one per line stays inside it, even though it is compared with the declared count.
  return declared < linesLeft ? declared : linesLeft;
}

}  // namespace ztfontmetric

ZtFontMetric::ZtFontMetric(const int* charMetrics, int charCount, const int* kernPairs, int kernCount)
    : ZtFontMetric(charMetrics, nullptr, charCount, kernPairs, kernCount) {}

ZtFontMetric::ZtFontMetric(const int* charMetrics, const char* const* charNames, int charCount,
                           const int* kernPairs, int kernCount) {
  // Both tables are needed: a font without kerning must still pass a non-null kerning table, or
  // its widths are dropped too.
  if (!charMetrics || !kernPairs) return;
  mChars.ReSize(charCount);
  for (int i = 0; i < charCount; ++i) {
    mChars[i].code = charMetrics[2 * i];
    mChars[i].width = charMetrics[2 * i + 1];
    if (charNames) mChars[i].name = charNames[i];
  }
  mKernPairs.ReSize(kernCount);
  for (int i = 0; i < kernCount; ++i) {
    mKernPairs[i].first = kernPairs[3 * i];
    mKernPairs[i].second = kernPairs[3 * i + 1];
    mKernPairs[i].value = kernPairs[3 * i + 2];
  }
}

ZtFontMetric::~ZtFontMetric() = default;

// The empty string for control bytes is a signal to BuildByteTables, which then matches no
// character, not even one without a name.
const char* ZtFontMetric::WinAnsiGlyph(unsigned char byte) {
  return byte < 32 ? "" : ztfontmetric::kWinAnsiGlyphs[byte - 32];
}

// The first match in table order wins. The result can also be -1, when the glyph exists but has no
// code in the font's encoding.
int ZtFontMetric::Name2Code(const ZtString& name) const {
  for (int i = 0; i < mChars.GetCount(); ++i)
    if (mChars[i].name.cmp(name) == 0) return mChars[i].code;
  return 0;
}

// Fills both byte tables in one go and records the encoding they were built for, which the
// measuring methods compare before each use.
void ZtFontMetric::BuildByteTables() const {
  mTablesFontSpecific = mInfo.GetString("EncodingScheme", "").cmp("FontSpecific") == 0;
  bool named = false;
  for (int i = 0; i < mChars.GetCount() && !named; ++i) named = !mChars[i].name.isEmpty();
  // Tables without any glyph name, as the constructor without names leaves them, can only be
  // matched by code; by name every width would be 0.
  const bool byCode = mTablesFontSpecific || !named;
  for (int byte = 0; byte < 256; ++byte) {
    long long width = 0;
    // By name the kerning code starts at -1, meaning that the byte takes no part in kerning, until
    // a glyph is found.
    int kernCode = byCode ? byte : -1;
    const char* glyph = WinAnsiGlyph(static_cast<unsigned char>(byte));
    bool kernFound = false;
    for (int i = 0; i < mChars.GetCount(); ++i) {
      const CharMetric& c = mChars[i];
      const bool matches = byCode ? c.code == byte : (*glyph && c.name.cmp(glyph) == 0);
      if (!matches) continue;
      width += c.width;
      if (!byCode && !kernFound) {
        // Kerning pairs are stored in the font's own codes, not in WinAnsi bytes. Byte 146 shows
        // quoteright; if the font lists that glyph with code 39, the byte kerns as 39. A glyph
        // listed with code -1 still gives its width but never kerns.
        kernCode = c.code;
        kernFound = true;
      }
    }
    mByteWidth[byte] = ztfontmetric::ClampToInt(width);
    mByteKernCode[byte] = kernCode;
  }
  mTablesBuilt = true;
}

int ZtFontMetric::CalcTextWidth(const ZtString& text) const {
  const bool fontSpecific = mInfo.GetString("EncodingScheme", "").cmp("FontSpecific") == 0;
  // DB() lets a caller change EncodingScheme at any time, as the source made by MakeC does right
  // after construction, so a flag that the tables are built is not enough.
  if (!mTablesBuilt || fontSpecific != mTablesFontSpecific) BuildByteTables();
  // Bytes above 127 would become negative indexes where char is signed.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
  const long n = text.length();
  long long sum = 0;
  for (long i = 0; i < n; ++i) sum += mByteWidth[bytes[i]];
  // Each neighbouring pair is looked up once: two glyphs 700 wide with a pair value of -100
  // measure 700 + 700 - 100 = 1300. Texts of zero or one byte skip the loop.
  for (long i = 0; i + 1 < n; ++i) {
    const int left = mByteKernCode[bytes[i]];
    const int right = mByteKernCode[bytes[i + 1]];
    if (left < 0 || right < 0) continue;
    for (int k = 0; k < mKernPairs.GetCount(); ++k)
      if (mKernPairs[k].first == left && mKernPairs[k].second == right) sum += mKernPairs[k].value;
  }
  return ztfontmetric::ClampToInt(sum);
}

// Uses the same byte tables as CalcTextWidth but leaves the pairs out, so the two glyphs of 700
// with a pair value of -100 give 1400 here.
int ZtFontMetric::AdvanceWidth(const ZtString& text) const {
  const bool fontSpecific = mInfo.GetString("EncodingScheme", "").cmp("FontSpecific") == 0;
  if (!mTablesBuilt || fontSpecific != mTablesFontSpecific) BuildByteTables();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
  long long sum = 0;
  for (long i = 0; i < text.length(); ++i) sum += mByteWidth[bytes[i]];
  return ztfontmetric::ClampToInt(sum);
}

// Works as a small state machine over the lines: header lines until a Start... keyword, then as
// many lines as that keyword declared, then header lines again. The sections end by count, not by
// their End... lines. An error leaves the metric with what was read up to then.
void ZtFontMetric::ReadAFM(const ZtString& text) {
  using namespace ztfontmetric;
  enum class Mode { Header, Chars, Kerning };
  const ZtArray<ZtString> lines = SplitLines(text);
  Mode mode = Mode::Header;
  int declared = 0;
  int index = 0;  // character line, or kerning line
  int kept = 0;
  bool kerningSeen = false;
  // Cleared before the first line is read, so that the old byte tables are not used even if
  // reading stops with an error.
  mTablesBuilt = false;

  // Pairs that were skipped leave spare slots at the end, which are cut off here. Without a
  // kerning section the existing pairs stay as they are.
  const auto finish = [&] {
    if (kerningSeen) mKernPairs.ReSize(kept);
  };
  for (int l = 0; l < lines.GetCount(); ++l) {
    const ZtString& line = lines[l];
    long pos = 0;
    if (mode == Mode::Header) {
      const ZtString keyword = NextWord(line, pos, " \t\r\n");
      // A line of nothing but blanks has no keyword and ends the reading just as EndFontMetrics
      // does.
      if (keyword.isEmpty() || keyword.cmp("EndFontMetrics") == 0) break;
      if (keyword.cmp("StartCharMetrics") == 0) {
        declared = DeclaredCount(line, pos);
        // Only the lines after this one can be entries: at line index 20 of 100 that is 79.
        mChars.ReSize(Capacity(declared, lines.GetCount() - l - 1));
        index = 0;
        mode = Mode::Chars;
      } else if (keyword.cmp("StartKernPairs") == 0 || keyword.cmp("StartKernPairs0") == 0) {
        declared = DeclaredCount(line, pos);
        mKernPairs.ReSize(Capacity(declared, lines.GetCount() - l - 1));
        index = 0;
        kept = 0;
        kerningSeen = true;
        mode = Mode::Kerning;
      } else {
        // Section marks such as EndCharMetrics or StartKernData also arrive here and are stored as
        // entries like any other keyword.
        mInfo.SetString(keyword, line.substr(pos).strip(" \t"));
      }
      continue;
    }
    if (mode == Mode::Chars) {
      // The line "C 65 ; WX 700 ; N A ; B 10 0 690 700 ;" gives code 65, width 700 and name A; the
      // B field is passed over as unknown. The order of the fields does not matter.
      ZtArray<ZtString> fields;
      line.Split(fields, ';');
      for (int f = 0; f < fields.GetCount(); ++f) {
        long fieldPos = 0;
        const ZtString key = NextWord(fields[f], fieldPos, " ");
        if (key.cmp("CH") == 0) ZT_THROW_DETAIL(ZtErr::UndefProc, "hexadecimal character code in AFM file");
        const bool known = key.cmp("C") == 0 || key.cmp("WX") == 0 || key.cmp("N") == 0;
        if (!known) continue;
        // With a declared count of 0 the array has no slot, and storing the field would write
        // outside it.
        if (index >= declared) ZT_THROW_DETAIL(ZtErr::IndexError, "more character lines than declared");
        const ZtString value = NextWord(fields[f], fieldPos, " ");
        if (key.cmp("C") == 0)
          mChars[index].code = ReadDecimal(value);
        else if (key.cmp("WX") == 0)
          mChars[index].width = ReadDecimal(value);
        else
          mChars[index].name = value;
      }
      // Every line counts, even one without a known field, which leaves its slot unfilled.
      if (++index >= declared) mode = Mode::Header;
      continue;
    }
    // Kerning: one declared pair per line.
    if (index >= declared) ZT_THROW_DETAIL(ZtErr::IndexError, "more kerning lines than declared");
    const ZtString key = NextWord(line, pos, " ");
    if (key.cmp("KPX") == 0) {
      const ZtString left = NextWord(line, pos, " ");
      const ZtString right = NextWord(line, pos, " ");
      KernPair& slot = mKernPairs[kept];
      // Names are turned into codes at once, so the character section has to come before the
      // kerning section.
      slot.first = Name2Code(left);
      slot.second = Name2Code(right);
      slot.value = ReadDecimal(NextWord(line, pos, " "));
      // A pair with an unencoded glyph could never match a byte, so its slot is reused by the next
      // pair. If the second of three pairs is such a one, kept ends at 2 and finish drops the
      // third slot.
      if (slot.first != -1 && slot.second != -1) ++kept;
    }
    if (++index >= declared) mode = Mode::Header;
  }
  finish();
}

ZtString ZtFontMetric::MakeC(const ZtString& name) const {
  // Identifiers cannot hold a hyphen, so Times-Roman becomes Times_Roman in the table names, while
  // the registry entry further down keeps the name as given. Other characters pass unchanged, so
  // the name must otherwise be fit for an identifier.
  const ZtString id = name.replace('-', '_');
  ZtString out;
  out += "static int\t" + id + "_CharMetrics[] = {\n";
  for (int i = 0; i < mChars.GetCount(); ++i)
    out += ZtString().printf("%d, %d,\n", mChars[i].code, mChars[i].width);
  out += "};\n\n";
  // The glyph names: texts are measured by the glyph WinAnsiEncoding shows.
  out += "static const char*\t" + id + "_CharNames[] = {\n";
  for (int i = 0; i < mChars.GetCount(); ++i) out += "\"" + mChars[i].name + "\",\n";
  out += "};\n\n";
  out += "static int\t" + id + "_KernPairs[] = {\n";
  for (int i = 0; i < mKernPairs.GetCount(); ++i)
    out += ZtString().printf("%d, %d, %d,\n", mKernPairs[i].first, mKernPairs[i].second, mKernPairs[i].value);
  // An array needs at least one element, and the constructor a non-null table. The filler row is
  // read back as the pair (0, 0) with value 0, which adds nothing to a width.
  if (mKernPairs.GetCount() == 0) out += "0, 0, 0,\n";
  out += "};\n\n";
  out += "static void Init_" + id + "()\n{\n";
  const char* i = id.c_str();
  out += ZtString().printf(
      "ZtFontMetric *fm = new ZtFontMetric( %s_CharMetrics, %s_CharNames, "
      "sizeof(%s_CharMetrics)/sizeof(%s_CharMetrics[0])/2, %s_KernPairs, "
      "sizeof(%s_KernPairs)/sizeof(%s_KernPairs[0])/3);\n",
      i, i, i, i, i, i, i);
  out +=
      ZtString().printf("ZtObjectMgr::Instance()->AddObject( \"%s\", \"FontMetric\", fm);\n", name.c_str());
  for (int e = 0; e < mInfo.GetCount(); ++e) {
    // Of the header entries only the encoding is written out, since it alone affects measuring.
    if (mInfo.GetIndexedName(e).cmp("EncodingScheme") != 0) continue;
    out += ZtString().printf("fm->DB().SetString( \"%s\", \"%s\");\n", mInfo.GetIndexedName(e).c_str(),
                             mInfo.GetIndexedValue(e).c_str());
  }
  // The registry keeps the one reference: a library that frees its
  // registry at its end frees the metrics with it.
  out += "fm->Delete();\n}\n";
  return out;
}

ZtFontMetric* ZtFontMetric::GetFontMetric(const ZtString& name, bool noCache) {
  using namespace ztfontmetric;
  ZtObjectMgr* registry = ZtObjectMgr::Instance();
  // Core fonts are registered on demand, as soon as the registry counts no metric at all; this
  // happens even when noCache then passes the registry by.
  if (registry->CountObjects(ZtString(), kRegistryType, nullptr) == 0) RegisterCoreFonts();
  if (!noCache) {
    // The cast relies on everything registered under this type being a ZtFontMetric.
    if (ZtObject* found = registry->GetObject(name, kRegistryType)) return static_cast<ZtFontMetric*>(found);
  }
  const ZtFileSpec spec = ZtResourceMgr::Instance()->FindFS(kResourceGroup, name);
  if (spec.GetName().isEmpty()) ZT_THROW_MSG(ZtErr::NotFound, ("Font metric not found: " + name).c_str());
  ZtFile file(spec, kZtReadAccess);
  const ZtString whole = file.ReadString();
  file.Close();
  ZtSmartPtr<ZtFontMetric> metric;
  // The smart pointer takes over the new object's reference, so an error from ReadAFM does not
  // leak the metric.
  metric.Set(new ZtFontMetric(nullptr, 0, nullptr, 0), true);
  // Going through the C string ends the text at the first zero byte of the file.
  metric->ReadAFM(ZtString(whole.c_str()));
  ZtFontMetric* result = metric;
  if (noCache) {
    // The smart pointer gives up its reference on return; this extra one keeps the metric alive
    // and belongs to the caller. In the other branch the registry's reference does that, and the
    // caller must not release it.
    result->NewRef();
  } else {
    registry->AddObject(name, kRegistryType, result);
  }
  return result;
}
