// ZtPDFWriter: text objects and text state, fonts and measuring, the line
// filling of the text flow, aligned text, text at a position and texts cut
// to a width.
#include <cstdint>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtStringTools.h"
#include "ZtDocWriters/ZtPDFFontMetric.h"
#include "ZtDocWriters/ZtPDFWriter.h"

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

// Windows-1252's characters at 0x80 to 0x9F, the codes WinAnsiEncoding
// gives them (0 where the code has none).
constexpr uint32_t kWinAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The WinAnsiEncoding byte of a character; 0 for none.
unsigned char WinAnsiByte(uint32_t c) {
  if ((c >= 0x20 && c < 0x7F) || c == '\n' || c == '\r' || (c >= 0xA0 && c <= 0xFF))
    return static_cast<unsigned char>(c);
  if (c == '\t') return ' ';
  for (int k = 0; k < 32; ++k)
    if (kWinAnsiHigh[k] == c) return static_cast<unsigned char>(0x80 + k);
  return 0;
}

// Whether byte i of UTF-8 text continues a character begun before it.
bool ContinuesCharacter(const ZtString& text, long i) {
  return i > 0 && i < text.length() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
}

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
  const ZtString characters = ReportCharacters(text);
  const auto* bytes = reinterpret_cast<const unsigned char*>(characters.c_str());
  const long length = characters.length();
  ZtString out(length + 8);
  for (long i = 0; i < length;) {
    // ReportCharacters gives valid UTF-8 only.
    const unsigned char lead = bytes[i];
    const int count = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t c = count == 1 ? lead : count == 2 ? lead & 0x1Fu : count == 3 ? lead & 0x0Fu : lead & 0x07u;
    for (int k = 1; k < count && i + k < length; ++k) c = (c << 6) | (bytes[i + k] & 0x3Fu);
    i += count;
    const unsigned char shown = ztpdfwritertext::WinAnsiByte(c);
    // Capital delta as in "dE"; a character the encoding lacks as "?".
    out += shown != 0 ? static_cast<char>(shown) : c == 0x394 ? 'd' : '?';
  }
  return out;
}

// --- Measuring ------------------------------------------------------------------------------------

double ZtPDFWriter::CalcTextWidth(const ZtString& text) {
  const ZtFontMetric* metric = ZtFontMetric::GetFontMetric(GetCurrentFontName(), false);
  return metric->CalcTextWidth(text) / 1000.0 * OptionInt("TextSize", "10");
}

double ZtPDFWriter::CalcTextHeight(const ZtString& text) {
  long lines = 0;
  for (long i = 0; i < text.length(); ++i)
    if (text[i] == '\n') ++lines;
  if (lines == 0 && !text.isEmpty()) lines = 1;
  return lines * OptionDouble("LineHeight", "1.2") * OptionInt("TextSize", "10");
}

// --- Showing a line ---------------------------------------------------------------------------------

void ZtPDFWriter::Tj(const ZtString& text) {
  // An underline ends the text object; the next line shown starts it again
  // where the flow stands, behind the underlined string or on the next line.
  if (!mTextObjectOpen) StartText();
  Append(String2PDF(text) + "Tj\n");
  if (GetOption("Underline", "").cmp("1") == 0) {
    const double s = OptionDouble("TextSize", "10") / 10;
    const double w = CalcTextWidth(text);
    EndTextObject();
    Append(ZtString().printf("q %.2f w %.1f %.1f m %.1f %.1f l s Q\n", s * 0.5, mX, mY - s * 0.7, mX + w,
                             mY - s * 0.7));
  }
  mPageEmpty = false;
}

void ZtPDFWriter::WriteText(const ZtString& utf8) {
  const ZtString text = WinAnsiText(utf8);
  const double right = Right();
  ZtString line;
  ZtString word;
  auto fits = [&]() { return mInTable || CalcTextWidth(line + word) + mX <= right; };
  auto emit = [&]() {
    if (!mCurrentLink.isEmpty() && !line.isEmpty()) AddCurrentLink(CalcTextWidth(line));
    Tj(line);
  };
  auto breakLine = [&]() {
    NextLine();
    DoPageChange(1);
  };

  for (long i = 0; i < text.length(); ++i) {
    const char byte = text[i];
    if (byte == '\n') {
      if (!fits()) {
        emit();
        breakLine();
        line = ZtString();
      }
      line += word;
      if (!line.isEmpty()) emit();
      breakLine();
      line = ZtString();
      word = ZtString();
    } else if (byte == ' ') {
      if (!fits()) {
        emit();
        breakLine();
        line = word + " ";
      } else {
        line += word + " ";
      }
      word = ZtString();
    } else {
      word += byte;
    }
  }
  if (!fits()) {
    emit();
    breakLine();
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
  const ZtString text = input.adjustLineFeed("\n");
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

    // Measured on the bytes that are written, so that a character beyond
    // ASCII counts once.
    const double w = CalcTextWidth(WinAnsiText(line));
    if (align.cmp("Right") == 0) {
      mX = static_cast<int>(right - w);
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
  const ZtString text = input.adjustLineFeed("\n");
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
    const ZtString line = WinAnsiText(lines[i]);
    const double w = CalcTextWidth(line);
    double shift = 0;
    if (align.cmp("Center") == 0) shift = w / 2;
    if (align.cmp("Right") == 0) shift = w;
    const double lx = rotate ? -shift : posX - shift + gx;
    const double ly = rotate ? static_cast<double>(-i * step) : posY + gy - i * step;
    Append(ZtString().printf("BT %.2f %.2f Td ", lx, ly));
    EnsureTextState();
    Append(String2PDF(line) + "Tj\nET\n");
    if (underline)
      Append(ZtString().printf("q %.2f w %.1f %.1f m %.1f %.1f l s Q\n", s * 0.5, lx, ly - s * 0.7, lx + w,
                               ly - s * 0.7));
    lastWidth = w;
  }
  if (rotate) Append("Q\n");
  mX += ztpdfwriter::Round(lastWidth);
  mPageEmpty = false;
}

// --- Cutting to a width -------------------------------------------------------------------------------------

// Measured as written; cut between characters, never inside one.
ZtString ZtPDFWriter::ShortenTextOneLine(const ZtString& text, double maxWidth) {
  if (CalcTextWidth(WinAnsiText(text)) < maxWidth) return text;
  for (long n = text.length() - 1; n > 0; --n) {
    if (ztpdfwritertext::ContinuesCharacter(text, n)) continue;
    const ZtString prefix = text.substr(0, n);
    if (CalcTextWidth(WinAnsiText(prefix)) < maxWidth) return prefix;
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
  ZtString cellText;
  int cellWidth = 0;
  if (mInTable) {
    const int column = mCellTexts.GetCount() - 1;
    if (column < 0 || column >= mColumnWidths.GetCount())
      ZT_THROW_DETAIL(ZtErr::IndexError, "ShortenPath in a table without cell");
    cellText = mCellTexts.Back();
    cellWidth = static_cast<int>(mColumnWidths[column] - 2 * CellPadding(mColumnWidths[column]));
  }
  const double right = Right();
  for (long n = path.length(); n >= 0; --n) {
    const ZtString candidate = ZtStringTools::ShortenPathStr(path, static_cast<int>(n));
    const bool fits = mInTable ? CalcTextWidth(WinAnsiText(cellText + candidate)) < cellWidth
                               : CalcTextWidth(WinAnsiText(candidate)) + mX <= right;
    if (fits) {
      Text(candidate);
      return;
    }
  }
  Text(ZtStringTools::ShortenPathStr(path, 0));
}
