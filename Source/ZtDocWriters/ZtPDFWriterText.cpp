// ZtPDFWriter: text objects and text state, fonts and measuring, the
// characters beyond WinAnsi in embedded fonts, the line filling of the text
// flow, aligned text, text at a position and texts cut to a width.
#include <fribidi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTextEncoding.h"
#include "ZtCore/ZtUTF8.h"
#include "ZtDocWriters/ZtPDFEmbeddedFont.h"
#include "ZtDocWriters/ZtPDFFontMetric.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"

namespace ztpdfwriter {
int Round(double value);
}  // namespace ztpdfwriter

namespace ztpdfwritertext {

bool IsAligned(const ZtString& align) {
  return align.cmp("Center") == 0 || align.cmp("Right") == 0;
}

// The text split at each LF; a final LF adds no line.
ZtArray<ZtString> Lines(const ZtString& text) {
  ZtArray<ZtString> lines;
  long start = 0;
  while (start < text.length()) {
    long end = text.find('\n', start);
    if (end < 0) end = text.length();
    lines.Insert(lines.GetCount(), text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The WinAnsiEncoding byte a report's character is shown by in the standard
// fonts; 0 for none. Line ends stay for the text flow, a tab is a blank,
// and no other control character is shown.
unsigned char WinAnsiByte(uint32_t c) {
  if (c == '\t') return ' ';
  if ((c < 0x20 && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F)) return 0;
  const int byte = ZtTextEncoding::ByteOf(ZtEncoding::kWinAnsi, c);
  return byte < 0 ? 0 : static_cast<unsigned char>(byte);
}

// The characters of a report's text as the writer shows them
// (ReportCharacters); a tab is a blank.
std::vector<uint32_t> Characters(const ZtString& text) {
  const ZtString units = ZtDocWriter::ReportCharacters(text).UTF8ToWCHAR();
  std::vector<uint32_t> characters(static_cast<size_t>(units.length() / 4));
  if (!characters.empty()) std::memcpy(characters.data(), units.c_str(), characters.size() * 4);
  for (uint32_t& c : characters)
    if (c == '\t') c = ' ';
  return characters;
}

constexpr uint32_t kSoftHyphen = 0xAD;

// A run's font: the standard font, or an index into the chain of embedded
// fonts (ZtPDFWriter::UnicodeFontChain).
constexpr int kStandard = -1;

// A piece of a line in one font and one direction: WinAnsi bytes for the
// standard font (in the order drawn), or characters for an embedded one (in
// the order read, which its shaping draws in their direction). The runs of
// a line stand in the order they are drawn, from left to right.
struct Run {
  int font = kStandard;
  ZtString bytes;
  std::vector<uint32_t> characters;
  int level = 0;               // the bidirectional embedding level: odd for right to left
  std::vector<uint32_t> text;  // the characters written, in the order read

  bool RightToLeft() const { return level % 2 != 0; }
};

// The fonts a text's characters beyond WinAnsi are looked up in, in order;
// a null font is one that could not be read.
using FontChain = std::vector<const ZtPDFEmbeddedFont*>;

// The first font of the chain that has the character; the first font (its
// replacement character, or "?" without it) where none has.
int ChainFontOf(uint32_t c, const FontChain& chain) {
  for (size_t i = 0; i < chain.size(); ++i)
    if (chain[i] && chain[i]->Covers(c)) return static_cast<int>(i);
  return 0;
}

// The marks that only steer the bidirectional order (LRM, RLM, ALM, the
// embeddings, overrides and isolates); nothing is drawn for them.
bool IsBidiControl(uint32_t c) {
  return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace ztpdfwritertext

// A line as it is shown: its characters in the order read, each with its
// bidirectional embedding level (odd for right to left); no levels for a
// line of a paragraph without right-to-left text, whose order stays as it
// is.
struct ztpdfwritertext::Line {
  std::vector<uint32_t> characters;
  std::vector<int> levels;
};

namespace ztpdfwritertext {

// A paragraph's bidirectional types and embedding levels by the Unicode
// bidirectional algorithm (FriBiDi), resolved once for the whole paragraph:
// its direction that of its first strong character, left to right without
// one. No levels for a paragraph without a right-to-left character.
struct ParagraphBidi {
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiLevel> levels;
  FriBidiParType direction = FRIBIDI_PAR_LTR;
};

ParagraphBidi ResolveParagraph(const std::vector<uint32_t>& characters) {
  ParagraphBidi bidi;
  const auto count = static_cast<FriBidiStrIndex>(characters.size());
  std::vector<FriBidiCharType> types(characters.size());
  fribidi_get_bidi_types(characters.data(), count, types.data());
  if (std::none_of(types.begin(), types.end(), [](FriBidiCharType t) { return FRIBIDI_IS_RTL(t); }))
    return bidi;
  std::vector<FriBidiBracketType> brackets(characters.size());
  fribidi_get_bracket_types(characters.data(), count, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  std::vector<FriBidiLevel> levels(characters.size());
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction, levels.data()) ==
      0)
    return bidi;
  bidi.types = std::move(types);
  bidi.levels = std::move(levels);
  bidi.direction = direction;
  return bidi;
}

// The levels of a paragraph's characters from begin to end as one line
// shows them: the paragraph's levels, the blanks at the line's end set to
// the paragraph's own level (rule L1), as a line is reordered.
std::vector<int> LineLevels(const ParagraphBidi& bidi, size_t begin, size_t end) {
  std::vector<FriBidiLevel> levels(bidi.levels.begin() + static_cast<long>(begin),
                                   bidi.levels.begin() + static_cast<long>(end));
  if (!levels.empty() &&
      fribidi_reorder_line(0, bidi.types.data() + begin, static_cast<FriBidiStrIndex>(levels.size()), 0,
                           bidi.direction, levels.data(), nullptr, nullptr) == 0)
    levels.assign(bidi.levels.begin() + static_cast<long>(begin),
                  bidi.levels.begin() + static_cast<long>(end));
  return std::vector<int>(levels.begin(), levels.end());
}

// The line of a paragraph from character begin to end: its soft hyphens
// left out, a hyphen behind where the line breaks at one (at the level of
// the character it follows), each character at its level in the paragraph.
Line LineOf(const std::vector<uint32_t>& paragraph, const ParagraphBidi& bidi, size_t begin, size_t end,
            bool hyphen) {
  Line line;
  const std::vector<int> levels = bidi.levels.empty() ? std::vector<int>() : LineLevels(bidi, begin, end);
  for (size_t i = begin; i < end; ++i) {
    if (paragraph[i] == kSoftHyphen) continue;
    line.characters.push_back(paragraph[i]);
    if (!levels.empty()) line.levels.push_back(levels[i - begin]);
  }
  if (hyphen) {
    line.characters.push_back('-');
    if (!bidi.levels.empty())
      line.levels.push_back(!line.levels.empty() ? line.levels.back() : FRIBIDI_DIR_TO_LEVEL(bidi.direction));
  }
  return line;
}

// A text shown on its own (a line of its own, a label, a text measured):
// one paragraph shown as one line.
Line LineOfText(const ZtString& text) {
  std::vector<uint32_t> characters = Characters(text);
  // A soft hyphen is shown only where the flow breaks a line at it.
  characters.erase(std::remove(characters.begin(), characters.end(), kSoftHyphen), characters.end());
  const ParagraphBidi bidi = ResolveParagraph(characters);
  return LineOf(characters, bidi, 0, characters.size(), false);
}

// Runs in the order they are drawn (rule L2 of the bidirectional
// algorithm): from the highest level down to 1, each stretch of runs at
// that level or above reversed; the bytes of a right-to-left run of the
// standard font drawn from its last.
void ReorderRuns(std::vector<Run>& runs) {
  int highest = 0;
  for (const Run& run : runs) highest = std::max(highest, run.level);
  for (int level = highest; level >= 1; --level) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < runs.size() && runs[end].level >= level) ++end;
      std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(end));
      i = end;
    }
  }
  for (Run& run : runs) {
    if (run.font != kStandard || !run.RightToLeft()) continue;
    std::string bytes(run.bytes.c_str(), static_cast<size_t>(run.bytes.length()));
    std::reverse(bytes.begin(), bytes.end());
    run.bytes = ZtString(bytes.data(), static_cast<long>(bytes.size()), false);
  }
}

// Whether a character is a mark set on the letter before it (a vowel mark,
// an accent).
bool IsMark(uint32_t c) {
  return fribidi_get_bidi_type(c) == FRIBIDI_TYPE_NSM;
}

// The first font of the chain that has both characters; -1 for none.
int FontOfBoth(uint32_t first, uint32_t second, const FontChain& chain) {
  for (size_t i = 0; i < chain.size(); ++i)
    if (chain[i] && chain[i]->Covers(first) && chain[i]->Covers(second)) return static_cast<int>(i);
  return -1;
}

// The line's runs, in the order they are drawn: the characters WinAnsi has
// in the standard font (brackets of right-to-left text mirrored), each
// other one in the first font of the chain that has it, a mark in its
// letter's.
std::vector<Run> Runs(const Line& line, const FontChain& chain) {
  const bool bidi = !line.levels.empty();
  std::vector<Run> runs;
  for (size_t i = 0; i < line.characters.size(); ++i) {
    const uint32_t c = line.characters[i];
    const int level = bidi ? line.levels[i] : 0;
    if (bidi && IsBidiControl(c)) continue;
    unsigned char byte = WinAnsiByte(c);
    FriBidiChar mirrored = c;
    if (byte != 0 && level % 2 != 0 && fribidi_get_mirror_char(c, &mirrored) && WinAnsiByte(mirrored) != 0)
      byte = WinAnsiByte(mirrored);
    int font = byte != 0 ? kStandard : chain.empty() ? 0 : ChainFontOf(c, chain);
    if (IsMark(c) && !chain.empty() && !runs.empty() && runs.back().font != font &&
        runs.back().level == level && !runs.back().text.empty()) {
      // A mark is shaped with its letter: where the letter's font lacks it,
      // the letter goes with it into the first font that has both.
      // A blank is no letter: a mark behind it stands on its own.
      const uint32_t base = runs.back().text.back();
      const int both = base == ' ' ? -1 : FontOfBoth(base, c, chain);
      if (both >= 0) {
        Run& before = runs.back();
        before.text.pop_back();
        if (before.font == kStandard)
          before.bytes = before.bytes.substr(0, before.bytes.length() - 1);
        else
          before.characters.pop_back();
        if (before.text.empty()) runs.pop_back();
        if (runs.empty() || runs.back().font != both || runs.back().level != level)
          runs.push_back(Run{both, ZtString(), {}, level, {}});
        runs.back().text.push_back(base);
        runs.back().characters.push_back(base);
        font = both;
      }
    }
    if (runs.empty() || runs.back().font != font || runs.back().level != level)
      runs.push_back(Run{font, ZtString(), {}, level, {}});
    runs.back().text.push_back(c);
    if (font == kStandard)
      runs.back().bytes += static_cast<char>(byte);
    else
      runs.back().characters.push_back(c);
  }
  if (bidi) ReorderRuns(runs);
  return runs;
}

// The bytes of a line that is printable ASCII in the order read (its bytes
// are its WinAnsi bytes, one run in the standard font: the common case,
// measured and shown without reordering); false for any other line.
bool PlainBytes(const Line& line, ZtString& bytes) {
  if (!line.levels.empty()) return false;
  for (const uint32_t c : line.characters)
    if (c < 0x20 || c > 0x7E) return false;
  bytes = ZtString(static_cast<long>(line.characters.size()) + 1);
  for (const uint32_t c : line.characters) bytes += static_cast<char>(c);
  return true;
}

// A run's characters in the order their glyphs stand from left to right:
// a right-to-left run's from its last. Readers that read a line by where
// its characters stand (poppler) take a right-to-left stretch from its
// right end, and so read them back in the order written.
std::vector<uint32_t> DrawnOrder(const Run& run) {
  std::vector<uint32_t> drawn = run.text;
  if (run.RightToLeft()) std::reverse(drawn.begin(), drawn.end());
  return drawn;
}

// Whether characters hold a mark set on the letter before it (a vowel
// mark, an accent).
bool HasMark(const std::vector<uint32_t>& characters) {
  return std::any_of(characters.begin(), characters.end(), IsMark);
}

// Show operators marked as standing for characters (a marked-content span
// with ActualText), which readers take in place of what the glyphs map to.
ZtString ActualTextSpan(const std::vector<uint32_t>& characters, const ZtString& operators) {
  return "/Span << /ActualText <FEFF" + ZtPDFEmbeddedFont::UTF16Hex(characters) + "> >> BDC " + operators +
         " EMC";
}

// The show operators of a run of the standard font: its bytes as one
// string, except that a bracket mirrored in right-to-left text is marked as
// the character written (the glyph of ")" shown for "("), so that copying
// gives the bracket written.
ZtString StandardRunShown(const Run& run) {
  if (!run.RightToLeft()) return ZtPDFWriter::String2PDF(run.bytes) + "Tj";
  const std::vector<uint32_t> drawn = DrawnOrder(run);
  ZtString out;
  ZtString pending;
  const auto flush = [&]() {
    if (!pending.isEmpty()) out += (out.isEmpty() ? "" : " ") + ZtPDFWriter::String2PDF(pending) + "Tj";
    pending = ZtString();
  };
  for (long i = 0; i < run.bytes.length(); ++i) {
    const char byte = run.bytes[i];
    const size_t at = static_cast<size_t>(i);
    if (at < drawn.size() && static_cast<unsigned char>(byte) != WinAnsiByte(drawn[at])) {
      flush();
      out += (out.isEmpty() ? "" : " ") +
             ActualTextSpan({drawn[at]}, ZtPDFWriter::String2PDF(ZtString(&byte, 1, false)) + "Tj");
    } else {
      pending += byte;
    }
  }
  flush();
  return out.isEmpty() ? ZtString("()Tj") : out;
}

// Whether text is printable ASCII and line ends only: its bytes are its
// WinAnsi bytes, one run in the standard font (the common case, measured
// without decoding).
bool PlainText(const ZtString& text) {
  for (long i = 0; i < text.length(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 || byte > 0x7E) && byte != '\n' && byte != '\r') return false;
  }
  return true;
}

bool AllStandard(const std::vector<Run>& runs) {
  for (const Run& run : runs)
    if (run.font != kStandard) return false;
  return true;
}

// Whether a font of the chain has each character of the runs.
bool AllCovered(const std::vector<Run>& runs, const FontChain& chain) {
  for (const Run& run : runs)
    for (const uint32_t c : run.characters)
      if (!chain[static_cast<size_t>(run.font)] || !chain[static_cast<size_t>(run.font)]->Covers(c))
        return false;
  return true;
}

// The line's runs, the embedded fonts looked up only for a line that has
// characters beyond WinAnsi (lookUp(fallbacks) gives the chain), and the
// fallback fonts, large files, read only for a character DejaVu lacks.
template <class LookUp>
std::vector<Run> RunsLookingUpFonts(const Line& line, LookUp lookUp) {
  std::vector<Run> runs = Runs(line, FontChain());
  if (AllStandard(runs)) return runs;
  const FontChain dejaVu = lookUp(false);
  runs = Runs(line, dejaVu);
  if (AllCovered(runs, dejaVu)) return runs;
  return Runs(line, lookUp(true));
}

// The fonts of a chain of the writer's embedded fonts.
template <class Chain>
FontChain Fonts(const Chain& chain) {
  FontChain fonts;
  for (const auto& entry : chain) fonts.push_back(entry.font);
  return fonts;
}

// Ideographs, kana and Hangul syllables: scripts set without blanks between
// words (Chinese, Japanese) or broken between syllables (Korean), so a line
// may break before and after each of them.
bool BreaksAround(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) ||  // radicals
         (c >= 0x3040 && c <= 0x30FF) ||  // kana
         (c >= 0x31F0 && c <= 0x31FF) ||  // katakana extension
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xAC00 && c <= 0xD7A3) ||  // Hangul syllables
         (c >= 0x20000 && c <= 0x3FFFF);
}

// Characters a line never begins with: closing marks and stops, the small
// kana, the iteration and prolonged sound marks.
bool NoBreakBefore(uint32_t c) {
  static const std::u32string kMarks =
      U".,:;!?%)]}\u2019\u201D\u2026\u3001\u3002\u3005\u3009\u300B\u300D\u300F\u3011\u3015\u3017"
      U"\u3019\u301B\u301E\u301F\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E"
      U"\u3095\u3096\u309D\u309E\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE"
      U"\u30F5\u30F6\u30FB\u30FC\u30FD\u30FE\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D"
      U"\uFF5D";
  return (c >= 0x31F0 && c <= 0x31FF) || kMarks.find(static_cast<char32_t>(c)) != std::u32string::npos;
}

// Characters a line never ends with: opening marks.
bool NoBreakAfter(uint32_t c) {
  static const std::u32string kMarks =
      U"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\u301D\uFF08\uFF3B"
      U"\uFF5B";
  return kMarks.find(static_cast<char32_t>(c)) != std::u32string::npos;
}

// Whether a line may break between two characters that stand side by side
// without a blank.
bool MayBreakBetween(uint32_t before, uint32_t after) {
  if (!BreaksAround(before) && !BreaksAround(after)) return false;
  return !NoBreakAfter(before) && !NoBreakBefore(after);
}

// Characters shown without a font that has them: as the WinAnsi
// conversion writes a character it lacks.
ZtString FallbackBytes(const std::vector<uint32_t>& characters) {
  ZtString bytes;
  for (const uint32_t c : characters) bytes += ZtTextEncoding::Replacement(c);
  return bytes;
}

// The bytes of the first count characters of a text.
long BytesOfCharacters(const ZtString& text, long count) {
  return ZtUTF8::BytesOfCharacters(text.c_str(), text.length(), count);
}

long CharacterCount(const ZtString& text) {
  return ZtUTF8::CharacterCount(text.c_str(), text.length());
}

ZtString gUnicodeFontFolder;

}  // namespace ztpdfwritertext

// --- Text state -------------------------------------------------------------------------------

void ZtPDFWriter::EnsureTextState() {
  const ZtString id = GetCurrentFontID();
  Append(ZtString().printf(" /%s %d Tf ", id.c_str(), OptionInt("TextSize", "10")));
}

void ZtPDFWriter::StartText() {
  BeginTextObject();
  EnsureTextState();
  EnsureGraphicState1(false, true);
  EnsureGraphicState1(false, false);
  EnsureTransparency(false);
}

ZtString ZtPDFWriter::String2PDF(const ZtString& text) {
  ZtString out(text.length() + 8);
  out += "(";
  for (long i = 0; i < text.length(); ++i) {
    const char byte = text[i];
    if (byte == '(' || byte == ')' || byte == '\\') out += "\\";
    out += byte;
  }
  out += ")";
  return out;
}

ZtString ZtPDFWriter::WinAnsiText(const ZtString& text) {
  ZtString out;
  for (const ztpdfwritertext::Run& run :
       ztpdfwritertext::Runs(ztpdfwritertext::LineOfText(text), ztpdfwritertext::FontChain()))
    out +=
        run.font == ztpdfwritertext::kStandard ? run.bytes : ztpdfwritertext::FallbackBytes(run.characters);
  return out;
}

// --- Fonts for the characters beyond WinAnsi ---------------------------------------------------------

ZtString ZtPDFWriter::UnicodeFontFolder() {
  return ztpdfwritertext::gUnicodeFontFolder.isEmpty() ? ZtString("/usr/share/fonts/truetype")
                                                       : ztpdfwritertext::gUnicodeFontFolder;
}

void ZtPDFWriter::SetUnicodeFontFolder(const ZtString& folder) {
  ztpdfwritertext::gUnicodeFontFolder = folder;
}

ZtArray<ZtString> ZtPDFWriter::UnicodeFontFiles(const ZtString& standardFont) {
  const ZtString bold = standardFont.find("Bold") >= 0 ? "-Bold" : "";
  ZtString family = "DejaVuSans";
  if (standardFont.find("Times") == 0) family = "DejaVuSerif";
  if (standardFont.find("Courier") == 0) family = "DejaVuSansMono";
  ZtArray<ZtString> files;
  files.Insert(files.GetCount(), "dejavu/" + family + bold + ".ttf");
  if (family != "DejaVuSans") files.Insert(files.GetCount(), "dejavu/DejaVuSans" + bold + ".ttf");
  if (!bold.isEmpty()) files.Insert(files.GetCount(), ZtString("dejavu/DejaVuSans.ttf"));
  return files;
}

std::vector<ZtArray<ZtString>> ZtPDFWriter::FallbackFontFiles(bool bold) {
  ZtArray<ZtString> droid;
  droid.Insert(0, ZtString("droid/DroidSansFallbackFull.ttf"));
  ZtArray<ZtString> nanum;
  if (bold) nanum.Insert(0, ZtString("nanum/NanumGothicBold.ttf"));
  nanum.Insert(nanum.GetCount(), ZtString("nanum/NanumGothic.ttf"));
  return {droid, nanum};
}

ZtPDFWriter::UnicodeFont ZtPDFWriter::FindUnicodeFont(const ZtArray<ZtString>& files) {
  for (const UnicodeFont& known : mUnicodeFonts)
    if (known.file == files[0]) return known;
  UnicodeFont entry;
  entry.file = files[0];
  for (int i = 0; i < files.GetCount() && !entry.font; ++i) {
    // A file read before under its own name is the same font.
    for (const UnicodeFont& known : mUnicodeFonts)
      if (known.file == files[i] && known.font) entry = UnicodeFont{files[0], known.resourceName, known.font};
    if (entry.font) break;
    const ZtString path = UnicodeFontFolder() + "/" + files[i];
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path.c_str()), error)) continue;
    try {
      ZtFile in{ZtFileSpec(path), kZtReadAccess};
      in.Open(kZtReadAccess);
      const ZtString bytes = in.ReadString();
      in.Close();
      // The font's name is its file's, without folder and ".ttf".
      const ZtString name = std::filesystem::path(files[i].c_str()).stem().string().c_str();
      mEmbeddedFonts.push_back(std::make_unique<ZtPDFEmbeddedFont>(
          name, std::string(bytes.c_str(), static_cast<size_t>(bytes.length()))));
      entry.font = mEmbeddedFonts.back().get();
      entry.resourceName = ZtString().printf("U%d", static_cast<int>(mEmbeddedFonts.size()));
    } catch (const ZtError& e) {
      ZtDebugPrintfImpl(0, "PDF report: the font %s cannot be used: %s\n", path.c_str(), e.what());
    }
  }
  mUnicodeFonts.push_back(entry);
  return entry;
}

ZtPDFWriter::UnicodeFont ZtPDFWriter::PrimaryUnicodeFont() {
  const UnicodeFont primary = FindUnicodeFont(UnicodeFontFiles(GetCurrentFontName()));
  if (!primary.font && !mUnicodeFontMissingSaid) {
    mUnicodeFontMissingSaid = true;
    ZtDebugPrintfImpl(0,
                      "PDF report: no font for characters beyond WinAnsi in %s/dejavu (Debian's "
                      "fonts-dejavu-core); they are shown as \"?\", marked with the characters themselves\n",
                      UnicodeFontFolder().c_str());
  }
  return primary;
}

std::vector<ZtPDFWriter::UnicodeFont> ZtPDFWriter::UnicodeFontChain(bool fallbacks) {
  const bool bold = GetCurrentFontName().find("Bold") >= 0;
  std::vector<UnicodeFont> chain = {PrimaryUnicodeFont()};
  const auto add = [&chain](const UnicodeFont& font) {
    if (!font.font) return;
    for (const UnicodeFont& known : chain)
      if (known.font == font.font) return;
    chain.push_back(font);
  };
  ZtArray<ZtString> sans;
  sans.Insert(0, ZtString(bold ? "dejavu/DejaVuSans-Bold.ttf" : "dejavu/DejaVuSans.ttf"));
  add(FindUnicodeFont(sans));
  if (fallbacks)
    for (const ZtArray<ZtString>& files : FallbackFontFiles(bold)) add(FindUnicodeFont(files));
  return chain;
}

// --- Measuring ------------------------------------------------------------------------------------

double ZtPDFWriter::CalcTextWidth(const ZtString& text) {
  using namespace ztpdfwritertext;
  if (PlainText(text)) {
    const ZtFontMetric* metric = ZtFontMetric::GetFontMetric(GetCurrentFontName(), false);
    return metric->AdvanceWidth(text) / 1000.0 * OptionInt("TextSize", "10");
  }
  return LineWidth(LineOfText(text));
}

double ZtPDFWriter::LineWidth(const ztpdfwritertext::Line& line) {
  using namespace ztpdfwritertext;
  const ZtFontMetric* metric = ZtFontMetric::GetFontMetric(GetCurrentFontName(), false);
  const double size = OptionInt("TextSize", "10");
  ZtString plain;
  if (PlainBytes(line, plain)) return metric->AdvanceWidth(plain) / 1000.0 * size;
  std::vector<UnicodeFont> chain;
  const std::vector<Run> runs = RunsLookingUpFonts(line, [&](bool fallbacks) {
    chain = UnicodeFontChain(fallbacks);
    return Fonts(chain);
  });
  double thousandths = 0;
  for (const Run& run : runs) {
    const ZtPDFEmbeddedFont* font =
        run.font == kStandard ? nullptr : chain[static_cast<size_t>(run.font)].font;
    if (run.font == kStandard)
      thousandths += metric->AdvanceWidth(run.bytes);
    else if (font)
      thousandths += font->Width(font->Shape(run.characters, run.RightToLeft()));
    else
      thousandths += metric->AdvanceWidth(FallbackBytes(run.characters));
  }
  return thousandths / 1000.0 * size;
}

double ZtPDFWriter::CalcTextHeight(const ZtString& text) {
  long lines = 0;
  for (long i = 0; i < text.length(); ++i)
    if (text[i] == '\n') ++lines;
  if (lines == 0 && !text.isEmpty()) lines = 1;
  return lines * OptionDouble("LineHeight", "1.2") * OptionInt("TextSize", "10");
}

// --- Showing a line ---------------------------------------------------------------------------------

void ZtPDFWriter::AppendShownText(const ZtString& text) {
  using namespace ztpdfwritertext;
  if (PlainText(text)) {
    Append(String2PDF(text) + "Tj\n");
    return;
  }
  AppendShownLine(LineOfText(text));
}

void ZtPDFWriter::AppendShownLine(const ztpdfwritertext::Line& line) {
  using namespace ztpdfwritertext;
  ZtString plain;
  if (PlainBytes(line, plain)) {
    Append(String2PDF(plain) + "Tj\n");
    return;
  }
  std::vector<UnicodeFont> chain;
  const std::vector<Run> runs = RunsLookingUpFonts(line, [&](bool fallbacks) {
    chain = UnicodeFontChain(fallbacks);
    return Fonts(chain);
  });
  if (runs.empty()) {
    Append("()Tj\n");
    return;
  }
  bool switched = false;  // an embedded font is set
  for (const Run& run : runs) {
    if (run.font == kStandard) {
      if (switched) EnsureTextState();
      switched = false;
      Append(StandardRunShown(run) + "\n");
      continue;
    }
    const UnicodeFont& font = chain[static_cast<size_t>(run.font)];
    if (!font.font) {
      // Shown as "?", and taken by readers as the characters themselves.
      Append(ActualTextSpan(DrawnOrder(run), String2PDF(FallbackBytes(run.characters)) + "Tj") + "\n");
      continue;
    }
    const int size = OptionInt("TextSize", "10");
    const ZtString glyphs = font.font->ShowGlyphs(font.font->Shape(run.characters, run.RightToLeft()), size);
    // A right-to-left run's glyphs stand for its characters in another
    // order (a ligature's, a mark placed back onto its letter), and marks
    // stand on their letter, where a reader takes a mark drawn twice at one
    // place for one: the span gives the characters as drawn, whole.
    const bool marked = run.RightToLeft() || HasMark(run.text);
    Append(ZtString().printf(" /%s %d Tf ", font.resourceName.c_str(), size) +
           (marked ? ActualTextSpan(DrawnOrder(run), glyphs) : glyphs) + "\n");
    switched = true;
  }
  if (switched) EnsureTextState();
}

void ZtPDFWriter::Tj(const ztpdfwritertext::Line& line) {
  // An underline ends the text object; the next line shown starts it again
  // where the flow stands, behind the underlined string or on the next line.
  if (!mTextObjectOpen) StartText();
  AppendShownLine(line);
  if (GetOption("Underline", "").cmp("1") == 0) {
    const double s = OptionDouble("TextSize", "10") / 10;
    const double w = LineWidth(line);
    EndTextObject();
    Append(ZtString().printf("q %.2f w %.1f %.1f m %.1f %.1f l s Q\n", s * 0.5, mX, mY - s * 0.7, mX + w,
                             mY - s * 0.7));
  }
  mPageEmpty = false;
}

bool ZtPDFWriter::LineShown() {
  if (mY < mShowFloor) {
    mFirstHidden = std::max(mFirstHidden, mY);
    return false;
  }
  if (mY > mShowCeiling) return false;
  ++mLinesShown;
  return true;
}

void ZtPDFWriter::WriteText(const ZtString& utf8) {
  using namespace ztpdfwritertext;
  const std::vector<uint32_t> text = Characters(utf8);
  const double right = Right();
  // Each paragraph (the text up to a line end) is filled into lines on its
  // own; its bidirectional levels are resolved once for it and carried to
  // each of its lines.
  for (size_t start = 0;;) {
    const auto stop = std::find(text.begin() + static_cast<long>(start), text.end(), uint32_t{'\n'});
    const bool lineEnd = stop != text.end();
    const std::vector<uint32_t> paragraph(text.begin() + static_cast<long>(start), stop);
    const ParagraphBidi bidi = ResolveParagraph(paragraph);

    // The pending line holds the paragraph's characters from lineBegin up
    // to wordBegin, the word being read those from wordBegin up to the one
    // read; a soft hyphen among them is not shown.
    size_t lineBegin = 0;
    size_t wordBegin = 0;
    const auto shown = [&](size_t begin, size_t end, bool hyphen) {
      return LineOf(paragraph, bidi, begin, end, hyphen);
    };
    const auto visible = [&](size_t begin, size_t end) {
      return static_cast<long>(std::count_if(paragraph.begin() + static_cast<long>(begin),
                                             paragraph.begin() + static_cast<long>(end),
                                             [](uint32_t c) { return c != kSoftHyphen; }));
    };
    // The index behind the first count characters shown from begin on.
    const auto afterVisible = [&](size_t begin, long count) {
      size_t at = begin;
      for (long seen = 0; at < paragraph.size() && seen < count; ++at)
        if (paragraph[at] != kSoftHyphen) ++seen;
      return at;
    };
    const auto fits = [&](size_t begin, size_t end, bool hyphen) {
      return mInTable || LineWidth(shown(begin, end, hyphen)) + mX <= right;
    };
    // The pending line ends at a soft hyphen: where it breaks there, the
    // hyphen is shown.
    bool atSoftHyphen = false;
    const auto emit = [&](const ztpdfwritertext::Line& line) {
      if (!LineShown()) return;
      if (!mCurrentLink.isEmpty() && !line.characters.empty()) AddCurrentLink(LineWidth(line));
      Tj(line);
    };
    const auto breakLine = [&]() {
      NextLine();
      DoPageChange(1);
    };
    // A word wider than a whole line: as much of it as fits on each line,
    // broken between characters (at least one a line); the rest stays the
    // word, with room for the hyphen where it ends at a soft hyphen.
    const auto breakWord = [&](size_t wordEnd, bool hyphen) {
      while (!fits(wordBegin, wordEnd, hyphen) && visible(wordBegin, wordEnd) > 1) {
        long count = 1;
        while (count + 1 < visible(wordBegin, wordEnd) &&
               fits(wordBegin, afterVisible(wordBegin, count + 1), false))
          ++count;
        const size_t cut = afterVisible(wordBegin, count);
        emit(shown(wordBegin, cut, false));
        breakLine();
        wordBegin = cut;
      }
      lineBegin = wordBegin;
    };
    // A line that ends the paragraph or breaks at a blank is shown
    // without the blanks at its end: they would stand beyond its end in its
    // direction, past the right margin or, in a right-to-left paragraph, at
    // the left one, pushing the line's text to the right.
    const auto withoutEndBlanks = [&](size_t begin, size_t end) {
      while (end > begin && paragraph[end - 1] == ' ') --end;
      return end;
    };
    // The pending line ends and the word begins the next one: the line is
    // shown, even empty when the flow stood in the middle of a line, and the
    // word broken where a whole line cannot hold it.
    const auto wrap = [&](size_t wordEnd, bool hyphen) {
      if (visible(lineBegin, wordBegin) > 0 || mX > Left() + 0.5) {
        emit(shown(lineBegin, withoutEndBlanks(lineBegin, wordBegin), atSoftHyphen));
        breakLine();
      }
      atSoftHyphen = false;
      lineBegin = wordBegin;
      breakWord(wordEnd, hyphen);
    };

    uint32_t previous = 0;
    for (size_t i = 0; i < paragraph.size(); ++i) {
      const uint32_t c = paragraph[i];
      const uint32_t before = previous;
      previous = c;
      if (c == ' ') {
        // The word ends; the blank goes with the line it ends.
        if (!fits(lineBegin, i, false)) wrap(i, false);
        wordBegin = i + 1;
        atSoftHyphen = false;
      } else if (c == kSoftHyphen) {
        // A soft hyphen ends a piece of a word where the line may break, the
        // hyphen then shown at the line's end; one that begins a word breaks
        // nothing.
        if (visible(wordBegin, i) == 0) continue;
        if (!fits(lineBegin, i, true)) wrap(i, true);
        wordBegin = i + 1;
        atSoftHyphen = true;
      } else if (visible(wordBegin, i) > 0 && MayBreakBetween(before, c)) {
        // Where a line may break without a blank (between the characters
        // of Chinese or Japanese), the word ends as at a blank, with nothing
        // behind.
        if (!fits(lineBegin, i, false)) wrap(i, false);
        wordBegin = i;
        atSoftHyphen = false;
      }
    }
    const size_t end = paragraph.size();
    if (!fits(lineBegin, end, false)) wrap(end, false);
    if (lineEnd) {
      if (visible(lineBegin, end) > 0) emit(shown(lineBegin, withoutEndBlanks(lineBegin, end), false));
      breakLine();
      start = static_cast<size_t>(stop - text.begin()) + 1;
      continue;
    }
    if (visible(lineBegin, end) > 0) {
      const ztpdfwritertext::Line last = shown(lineBegin, end, false);
      emit(last);
      mX += ztpdfwriter::Round(LineWidth(last));
    }
    break;
  }
}

// --- Flowing text -------------------------------------------------------------------------------------

void ZtPDFWriter::Text(const ZtString& input) {
  const ZtString text = ReportLines(input);
  if (mInTable) {
    if (mCellTexts.GetCount() > 0) mCellTexts.Back() += text;
    return;
  }
  const ZtString align = GetOption("Align", "");
  if (!ztpdfwritertext::IsAligned(align)) {
    StartText();
    WriteText(text);
    return;
  }

  const double left = Left();
  const double right = Right();
  EndTextObject();
  if (text.length() > 0 && text[0] == '\n') {
    StartText();
    WriteText("\n");
    EndTextObject();
  }
  long pos = 0;
  for (;;) {
    while (pos < text.length() && text[pos] == '\n') ++pos;
    if (pos >= text.length()) break;
    const long end = text.find('\n', pos);
    const ZtString line = text.substr(pos, (end < 0 ? text.length() : end) - pos);
    pos = end < 0 ? text.length() : end + 1;

    const double w = CalcTextWidth(line);
    if (align.cmp("Right") == 0) {
      // A line wider than the area starts at its left edge and wraps there.
      mX = std::max(left, static_cast<double>(static_cast<int>(right - w)));
    } else {
      const double d = (right - left - w) / 2;
      if (d > 0) mX = static_cast<int>(left + d + 0.5);
    }
    StartText();
    WriteText(end < 0 ? line : line + "\n");
    EndTextObject();
    mX = left;
  }
}

// --- Text at a position -----------------------------------------------------------------------------------

void ZtPDFWriter::DrawText(const ZtString& input, double posX, double posY) {
  const ZtString text = ReportLines(input);
  Stroke();
  EnsureGraphicState1(false, false);
  EnsureTransparency(false);
  const ZtString align = GetOption("Align", "");
  const bool rotate = GetOption("Rotate", "").cmp("90") == 0;
  const bool underline = GetOption("Underline", "").cmp("1") == 0;
  const double s = OptionDouble("TextSize", "10") / 10;
  const int step = LineStep();
  const double gx = mGraphicX;
  const double gy = mGraphicY;

  ZtArray<ZtString> lines = ztpdfwritertext::Lines(text);
  if (lines.GetCount() == 0) lines.Insert(0, ZtString());
  if (rotate) Append(ZtString().printf("q 1 0 0 1 %.2f %.2f cm 0 1 -1 0 0 0 cm ", posX + gx, posY + gy));
  double lastWidth = 0;
  for (int i = 0; i < lines.GetCount(); ++i) {
    const double w = CalcTextWidth(lines[i]);
    double shift = 0;
    if (align.cmp("Center") == 0) shift = w / 2;
    if (align.cmp("Right") == 0) shift = w;
    const double lx = rotate ? -shift : posX - shift + gx;
    const double ly = rotate ? static_cast<double>(-i * step) : posY + gy - i * step;
    Append(ZtString().printf("BT %.2f %.2f Td ", lx, ly));
    EnsureTextState();
    AppendShownText(lines[i]);
    Append("ET\n");
    if (underline)
      Append(ZtString().printf("q %.2f w %.1f %.1f m %.1f %.1f l s Q\n", s * 0.5, lx, ly - s * 0.7, lx + w,
                               ly - s * 0.7));
    lastWidth = w;
  }
  if (rotate) Append("Q\n");
  mX += ztpdfwriter::Round(lastWidth);
  mPageEmpty = false;
}

// --- Cutting to a width
// -------------------------------------------------------------------------------------

// Measured as shown; cut between characters, never inside one.
ZtString ZtPDFWriter::ShortenTextOneLine(const ZtString& text, double maxWidth) {
  if (CalcTextWidth(text) < maxWidth) return text;
  for (long count = ztpdfwritertext::CharacterCount(text) - 1; count > 0; --count) {
    const ZtString prefix = text.substr(0, ztpdfwritertext::BytesOfCharacters(text, count));
    if (CalcTextWidth(prefix) < maxWidth) return prefix;
  }
  return ZtString();
}

ZtString ZtPDFWriter::ShortenText(const ZtString& text, double maxWidth) {
  const ZtArray<ZtString> lines = ztpdfwritertext::Lines(text);
  ZtString out;
  for (int i = 0; i < lines.GetCount(); ++i) {
    if (i > 0) out += "\n";
    out += ShortenTextOneLine(lines[i], maxWidth);
  }
  return out;
}

void ZtPDFWriter::ShortenPath(const ZtString& path) {
  // The path is written whole, wrapped as the flow wraps a word wider than
  // the line: a shortened one would name no file.
  if (mInTable) {
    const int column = mCellTexts.GetCount() - 1;
    if (column < 0 || column >= mColumnWidths.GetCount())
      ZT_THROW_DETAIL(ZtErr::IndexError, "ShortenPath in a table without cell");
  }
  Text(path);
}
