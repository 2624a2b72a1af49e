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
  int level = 0;  // the bidirectional embedding level: odd for right to left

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

// The embedding level of each character of a line by the Unicode
// bidirectional algorithm (FriBiDi), the line's direction that of its first
// strong character (left to right without one); empty for a line without a
// right-to-left character, whose order stays as it is.
std::vector<int> BidiLevels(const std::vector<uint32_t>& characters) {
  const auto count = static_cast<FriBidiStrIndex>(characters.size());
  std::vector<FriBidiCharType> types(characters.size());
  fribidi_get_bidi_types(characters.data(), count, types.data());
  if (std::none_of(types.begin(), types.end(), [](FriBidiCharType t) { return FRIBIDI_IS_RTL(t); }))
    return {};
  std::vector<FriBidiBracketType> brackets(characters.size());
  fribidi_get_bracket_types(characters.data(), count, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  std::vector<FriBidiLevel> levels(characters.size());
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction, levels.data()) ==
      0)
    return {};
  return std::vector<int>(levels.begin(), levels.end());
}

// The marks that only steer the bidirectional order (LRM, RLM, ALM, the
// embeddings, overrides and isolates); nothing is drawn for them.
bool IsBidiControl(uint32_t c) {
  return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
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

// The text's runs, in the order they are drawn: the characters WinAnsi has
// in the standard font (brackets of right-to-left text mirrored), each
// other one in the first font of the chain that has it.
std::vector<Run> Runs(const ZtString& text, const FontChain& chain) {
  std::vector<uint32_t> characters = Characters(text);
  // A soft hyphen is shown only where a line breaks at it (WriteText).
  characters.erase(std::remove(characters.begin(), characters.end(), kSoftHyphen), characters.end());
  const std::vector<int> levels = BidiLevels(characters);
  std::vector<Run> runs;
  for (size_t i = 0; i < characters.size(); ++i) {
    const uint32_t c = characters[i];
    const int level = levels.empty() ? 0 : levels[i];
    if (!levels.empty() && IsBidiControl(c)) continue;
    unsigned char byte = WinAnsiByte(c);
    FriBidiChar mirrored = c;
    if (byte != 0 && level % 2 != 0 && fribidi_get_mirror_char(c, &mirrored) && WinAnsiByte(mirrored) != 0)
      byte = WinAnsiByte(mirrored);
    const int font = byte != 0 ? kStandard : chain.empty() ? 0 : ChainFontOf(c, chain);
    if (runs.empty() || runs.back().font != font || runs.back().level != level)
      runs.push_back(Run{font, ZtString(), {}, level});
    if (font == kStandard)
      runs.back().bytes += static_cast<char>(byte);
    else
      runs.back().characters.push_back(c);
  }
  if (!levels.empty()) ReorderRuns(runs);
  return runs;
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

// The text's runs, the embedded fonts looked up only for a text that has
// characters beyond WinAnsi (lookUp(fallbacks) gives the chain), and the
// fallback fonts, large files, read only for a character DejaVu lacks.
template <class LookUp>
std::vector<Run> RunsLookingUpFonts(const ZtString& text, LookUp lookUp) {
  std::vector<Run> runs = Runs(text, FontChain());
  if (AllStandard(runs)) return runs;
  const FontChain dejaVu = lookUp(false);
  runs = Runs(text, dejaVu);
  if (AllCovered(runs, dejaVu)) return runs;
  return Runs(text, lookUp(true));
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
  for (const ztpdfwritertext::Run& run : ztpdfwritertext::Runs(text, ztpdfwritertext::FontChain()))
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
  const ZtFontMetric* metric = ZtFontMetric::GetFontMetric(GetCurrentFontName(), false);
  const double size = OptionInt("TextSize", "10");
  if (PlainText(text)) return metric->AdvanceWidth(text) / 1000.0 * size;
  std::vector<UnicodeFont> chain;
  const std::vector<Run> runs = RunsLookingUpFonts(text, [&](bool fallbacks) {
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
  std::vector<UnicodeFont> chain;
  const std::vector<Run> runs = RunsLookingUpFonts(text, [&](bool fallbacks) {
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
      Append(String2PDF(run.bytes) + "Tj\n");
      continue;
    }
    const UnicodeFont& font = chain[static_cast<size_t>(run.font)];
    if (!font.font) {
      // Shown as "?", and taken by readers as the characters themselves.
      Append("/Span << /ActualText <FEFF" + ZtPDFEmbeddedFont::UTF16Hex(run.characters) + "> >> BDC " +
             String2PDF(FallbackBytes(run.characters)) + "Tj EMC\n");
      continue;
    }
    const int size = OptionInt("TextSize", "10");
    Append(ZtString().printf(" /%s %d Tf ", font.resourceName.c_str(), size) +
           font.font->ShowGlyphs(font.font->Shape(run.characters, run.RightToLeft()), size) + "\n");
    switched = true;
  }
  if (switched) EnsureTextState();
}

void ZtPDFWriter::Tj(const ZtString& text) {
  // An underline ends the text object; the next line shown starts it again
  // where the flow stands, behind the underlined string or on the next line.
  if (!mTextObjectOpen) StartText();
  AppendShownText(text);
  if (GetOption("Underline", "").cmp("1") == 0) {
    const double s = OptionDouble("TextSize", "10") / 10;
    const double w = CalcTextWidth(text);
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
  using ztpdfwritertext::BytesOfCharacters;
  using ztpdfwritertext::CharacterCount;
  const std::vector<uint32_t> text = ztpdfwritertext::Characters(utf8);
  const double right = Right();
  ZtString line;
  ZtString word;
  const auto fits = [&](const ZtString& piece) { return mInTable || CalcTextWidth(piece) + mX <= right; };
  // The pending line ends at a soft hyphen: where it breaks there, the
  // hyphen is shown.
  bool atSoftHyphen = false;
  const auto emit = [&]() {
    if (!LineShown()) return;
    if (!mCurrentLink.isEmpty() && !line.isEmpty()) AddCurrentLink(CalcTextWidth(line));
    Tj(line);
  };
  const auto breakLine = [&]() {
    NextLine();
    DoPageChange(1);
  };
  // A word wider than a whole line: as much of it as fits on each line,
  // broken between characters (at least one a line); the rest stays the
  // word.
  const auto breakWord = [&]() {
    while (!fits(word) && CharacterCount(word) > 1) {
      long count = 1;
      while (count + 1 < CharacterCount(word) && fits(word.substr(0, BytesOfCharacters(word, count + 1))))
        ++count;
      const long bytes = BytesOfCharacters(word, count);
      line = word.substr(0, bytes);
      emit();
      breakLine();
      word = word.substr(bytes);
    }
  };
  // The pending line ends and the word begins the next one: the line is
  // shown, even empty when the flow stood in the middle of a line, and the
  // word broken where a whole line cannot hold it.
  const auto wrap = [&]() {
    if (!line.isEmpty() || mX > Left() + 0.5) {
      if (atSoftHyphen) line += "-";
      emit();
      breakLine();
    }
    atSoftHyphen = false;
    breakWord();
  };

  // Where a line may break without a blank (between the characters of
  // Chinese or Japanese), the word ends as at a blank, with nothing behind.
  const auto endWord = [&](const char* blank) {
    if (!fits(line + word)) {
      wrap();
      line = word + blank;
    } else {
      line += word + blank;
    }
    word = ZtString();
    atSoftHyphen = false;
  };
  // A soft hyphen ends a piece of a word where the line may break, the
  // hyphen then shown at the line's end, and nothing shown otherwise.
  const auto endAtSoftHyphen = [&]() {
    // One that begins a word breaks nothing.
    if (word.isEmpty()) return;
    if (!fits(line + word + "-")) {
      wrap();
      line = word;
    } else {
      line += word;
    }
    word = ZtString();
    atSoftHyphen = true;
  };

  uint32_t previous = 0;
  for (const uint32_t c : text) {
    const uint32_t before = previous;
    previous = c;
    if (c == '\n') {
      if (!fits(line + word)) {
        wrap();
        line = ZtString();
      }
      line += word;
      if (!line.isEmpty()) emit();
      breakLine();
      line = ZtString();
      word = ZtString();
      atSoftHyphen = false;
    } else if (c == ' ') {
      endWord(" ");
    } else if (c == ztpdfwritertext::kSoftHyphen) {
      endAtSoftHyphen();
    } else {
      if (!word.isEmpty() && ztpdfwritertext::MayBreakBetween(before, c)) endWord("");
      word.AppendUTF8Char(c);
    }
  }
  if (!fits(line + word)) {
    wrap();
    line = word;
  } else {
    line += word;
  }
  if (!line.isEmpty()) {
    emit();
    mX += ztpdfwriter::Round(CalcTextWidth(line));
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
