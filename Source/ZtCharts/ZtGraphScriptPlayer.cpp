/*
 * Interprets a small drawing language and turns its world coordinates into pixel calls on a sink.
 * Receive collects script text; Play sets up the sink, clears it, resets the per-playback state
 * and hands the whole script to Interpret. Interpret pulls command names from a Reader, and
 * Command pulls the arguments that the name needs from the same Reader, so they share one reading
 * position. Window, pen, colour and alignment live in the player and carry over from command to
 * command.
 */
#include "ZtCharts/ZtGraphScriptPlayer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZtCore/ZtFormat.h"

namespace {

// The farthest a pixel may land from the area: far outside any drawing, yet
// no overflow when a sink adds widths to it.
constexpr double kPixelLimit = 1073741824.0;  // 2^30
// More grid lines than this cannot show on any area; the grid rule never
// asks for more than about a hundred.
constexpr double kMaxGridLines = 1000;
constexpr int kDefaultFontPoints = 10;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Truncation toward zero with NaN as 0 and the value limited to ±2^30.
int TruncatePixel(double v) {
  // NaN and values beyond int are dealt with before the cast, which is undefined for them.
  if (std::isnan(v)) return 0;
  if (v > kPixelLimit) v = kPixelLimit;
  if (v < -kPixelLimit) v = -kPixelLimit;
  return static_cast<int>(v);
}

// The length of the leading number: sign, digits, and for reals a decimal
// point with digits and an exponent; 0 without a digit.
long NumberPrefix(const char* s, long length, bool real) {
  long i = 0;
  if (i < length && (s[i] == '+' || s[i] == '-')) ++i;
  long digits = 0;
  while (i < length && IsDigit(s[i])) ++i, ++digits;
  if (real && i < length && s[i] == '.') {
    ++i;
    while (i < length && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  // An exponent counts only with a digit: "1.5e+2" is taken whole, "1.5e" gives the length 3 of
  // "1.5".
  if (real && i < length && (s[i] == 'e' || s[i] == 'E')) {
    long j = i + 1;
    if (j < length && (s[j] == '+' || s[j] == '-')) ++j;
    const long exponentStart = j;
    while (j < length && IsDigit(s[j])) ++j;
    if (j > exponentStart) i = j;
  }
  return i;
}

unsigned char LowByte(long v) {
  return static_cast<unsigned char>(static_cast<unsigned long>(v) & 0xFFu);
}

}  // namespace

ZtGraphSink::~ZtGraphSink() = default;

// Tokens of a script text. The end of the text gives empty tokens.
class ZtGraphScriptPlayer::Reader {
 public:
  // Keeps a pointer into the text, which must stay alive and unchanged while the reader is in use.
  explicit Reader(const ZtString& text) : mText(text.c_str()), mLength(text.length()) {}

  bool AtEnd() {
    SkipBlanks();
    return mPos >= mLength;
  }

  // The next token; with quoting, one that begins with a double quote runs
  // to the next double quote that no backslash escapes.
  std::string Token(bool quoting) {
    SkipBlanks();
    const long start = mPos;
    if (quoting && mPos < mLength && mText[mPos] == '"') {
      ++mPos;
      while (mPos < mLength && mText[mPos] != '"') {
        // A backslash takes the next character along, so an escaped quote does not end the token;
        // the backslash itself stays in it. Without a closing quote the token runs to the end of
        // the text.
        if (mText[mPos] == '\\' && mPos + 1 < mLength) ++mPos;
        ++mPos;
      }
      if (mPos < mLength) ++mPos;
    } else {
      while (mPos < mLength && !IsBlank(mText[mPos])) ++mPos;
    }
    return std::string(mText + start, static_cast<size_t>(mPos - start));
  }

  // Where a command name is expected: comments are skipped.
  std::string CommandName() {
    for (;;) {
      SkipBlanks();
      if (mPos >= mLength || mText[mPos] != '#') return Token(true);
      while (mPos < mLength && !IsLineEnd(mText[mPos])) ++mPos;
    }
  }

  // The token is used up even when it holds no number, so "m x 3" moves to (0, 3).
  double Real() {
    const std::string token = Token(false);
    return ReadReal(token.data(), static_cast<long>(token.size()));
  }

  long Integer() {
    const std::string token = Token(false);
    return ReadInteger(token.data(), static_cast<long>(token.size()));
  }

 private:
  void SkipBlanks() {
    while (mPos < mLength && IsBlank(mText[mPos])) ++mPos;
  }

  const char* mText;
  long mLength;
  long mPos = 0;
};

double ZtGraphScriptPlayer::ReadReal(const char* token, long length) {
  const long n = NumberPrefix(token, length, true);
  if (n == 0) return 0;
  return ZtParseDouble(std::string(token, static_cast<size_t>(n)).c_str(), nullptr);
}

long ZtGraphScriptPlayer::ReadInteger(const char* token, long length) {
  const long n = NumberPrefix(token, length, false);
  if (n == 0) return 0;
  // strtol saturates a number too long for a long instead of overflowing.
  return std::strtol(std::string(token, static_cast<size_t>(n)).c_str(), nullptr, 10);
}

bool ZtGraphScriptPlayer::Receive(const ZtString& text) {
  if (text == "clear") {
    mScript = ZtString();
    mX0 = mY0 = 0;
    mX1 = mY1 = 1;
    mGridX0 = mGridY0 = mGridX1 = mGridY1 = 0;
    return false;
  }
  // The blank keeps two received texts from merging into one token. "show" is stored too and does
  // nothing when played.
  mScript += " ";
  mScript += text;
  return text == "show";
}

int ZtGraphScriptPlayer::PixelX(const ZtGraphSink& sink, double x) const {
  if (mX1 - mX0 == 0) return 0;
  // Adding 0.5 before truncation rounds: with window 0 to 10 and width 200, x = 2.57 gives 51.9
  // and pixel 51.
  return TruncatePixel(sink.Width() * ((x - mX0) / (mX1 - mX0)) + 0.5);
}

int ZtGraphScriptPlayer::PixelY(const ZtGraphSink& sink, double y) const {
  if (mY1 - mY0 == 0) return 0;
  const double bottom = sink.Height();
  // World y grows upward, pixel y downward: with window 0 to 1 and height 100, y = 0.25 gives 75.5
  // and pixel 75.
  return TruncatePixel(bottom - bottom * ((y - mY0) / (mY1 - mY0)) + 0.5);
}

void ZtGraphScriptPlayer::ResetPlaybackState() {
  mX0 = mY0 = 0;
  mX1 = mY1 = 1;
  mGridX0 = mGridY0 = mGridX1 = mGridY1 = 0;
  mPenX = mPenY = 0;
  mPointRadius = 2.0;
  mHAlign = 0;
  mVAlign = 3;
  mRotation = 0;
}

void ZtGraphScriptPlayer::Play(ZtGraphSink& sink) {
  mApplied = ZtGraphColour{0, 0, 0, 255};
  sink.SetColour(mApplied);
  sink.SetLineWidth(mLineWidth);
  // Clear must precede the reset: its grid uses the window and grid range in which the last
  // playback ended. A script that sets its window with "r" thus gets a matching grid from the
  // second playback on, or at once by a "clear" of its own after it.
  Clear(sink);
  ResetPlaybackState();
  sink.SetFont(kDefaultFontPoints, -1);
  Interpret(sink, mScript);
}

void ZtGraphScriptPlayer::Apply(ZtGraphSink& sink, const ZtGraphColour& colour) {
  mApplied = colour;
  sink.SetColour(colour);
}

void ZtGraphScriptPlayer::Clear(ZtGraphSink& sink) {
  mPenX = mPenY = 0;
  const ZtGraphColour current = mApplied;
  sink.Background(mBackground);
  if (mGrid) DrawGrid(sink);
  Apply(sink, current);
}

void ZtGraphScriptPlayer::GridLine(ZtGraphSink& sink, long index, double x0, double y0, double x1,
                                   double y1) {
  // With a step of 0.1, index 0 is the axis line in dark grey, multiples of 10 are whole units in
  // middle grey and the rest are light.
  const unsigned char grey = index == 0 ? 64 : (index % 10 == 0 ? 128 : 192);
  Apply(sink, ZtGraphColour{grey, grey, grey, mColour.alpha});
  sink.Line(PixelX(sink, x0), PixelY(sink, y0), PixelX(sink, x1), PixelY(sink, y1));
  // The pen moves along, so a "clear" that draws grid lines leaves it at the end of the last one,
  // not at (0, 0).
  mPenX = x1;
  mPenY = y1;
}

void ZtGraphScriptPlayer::DrawGrid(ZtGraphSink& sink) {
  const bool rangeX = mGridX1 > mGridX0;
  const bool rangeY = mGridY1 > mGridY0;
  const double left = rangeX ? mGridX0 : mX0;
  const double right = rangeX ? mGridX1 : mX1;
  const double bottom = rangeY ? mGridY0 : mY0;
  const double top = rangeY ? mGridY1 : mY1;
  if (!(right > left && top > bottom)) return;
  // The step is a tenth of the power of ten. Truncation goes toward zero, so every extent above
  // 0.1 and below 10 has exponent 0 and step 0.1: 4 lines between 0 and 0.5, 49 between 0 and 5.
  double ex = std::trunc(std::log10(right - left));
  double ey = std::trunc(std::log10(top - bottom));
  // Exponents one apart take the larger, so both axes share a step: extents 5 and 20 have
  // exponents 0 and 1 and both use step 1.
  if (ex == ey - 1) {
    ex = ey;
  } else if (ey == ex - 1) {
    ey = ex;
  }
  const double sx = std::pow(10.0, ex - 1);
  const double sy = std::pow(10.0, ey - 1);
  const double firstX = std::trunc(left / sx) + 1, lastX = std::trunc(right / sx);
  const double firstY = std::trunc(bottom / sy) + 1, lastY = std::trunc(top / sy);
  // Extents so far from zero that the indexes lose their units draw no lines.
  if (std::isfinite(firstX) && std::isfinite(lastX) && lastX - firstX <= kMaxGridLines &&
      firstX + 1 != firstX) {
    // The test above also makes sure that adding 1 changes the index, without which this loop
    // would not end.
    for (double k = firstX; k <= lastX; ++k) {
      const double x = k * sx;
      if (left < x && x < right) GridLine(sink, static_cast<long>(k), x, bottom, x, top);
    }
  }
  if (std::isfinite(firstY) && std::isfinite(lastY) && lastY - firstY <= kMaxGridLines &&
      firstY + 1 != firstY) {
    for (double k = firstY; k <= lastY; ++k) {
      const double y = k * sy;
      if (bottom < y && y < top) GridLine(sink, static_cast<long>(k), left, y, right, y);
    }
  }
  Apply(sink, ZtGraphColour{0, 0, 0, mColour.alpha});
  int x0, y0, x1, y1;
  // The frame follows the grid range only when both axes have one; otherwise it runs along the
  // border pixels of the area.
  if (mGridX1 > mGridX0 && mGridY1 > mGridY0) {
    x0 = PixelX(sink, mGridX0);
    x1 = PixelX(sink, mGridX1);
    y0 = PixelY(sink, mGridY0);
    y1 = PixelY(sink, mGridY1);
  } else {
    x0 = 0;
    y0 = sink.Height() - 1;
    x1 = sink.Width() - 1;
    y1 = 0;
  }
  sink.Line(x0, y0, x1, y0);
  sink.Line(x1, y0, x1, y1);
  sink.Line(x1, y1, x0, y1);
  sink.Line(x0, y1, x0, y0);
}

void ZtGraphScriptPlayer::DrawText(ZtGraphSink& sink, const ZtString& text, double x, double y) {
  int w = 0, h = 0;
  sink.TextExtent(text, w, h);
  int px = PixelX(sink, x);
  int py = PixelY(sink, y);
  // Moves the anchor to the text's top left corner: mHAlign 1 is right, 2 centred; mVAlign 2 is
  // middle, 3 bottom. Rotated by 90 the text runs upward, so its width shifts y and its height
  // shifts x. A 40 by 10 text with alignment 2 and 3 at pixel (100, 50) goes to (80, 40), rotated
  // to (90, 70).
  const int along = mHAlign == 1 ? w : (mHAlign == 2 ? w / 2 : 0);
  const int across = mVAlign == 2 ? h / 2 : (mVAlign == 3 ? h : 0);
  if (mRotation == 90) {
    py += along;
    px -= across;
  } else {
    px -= along;
    py -= across;
  }
  sink.Text(text, px, py, mRotation);
}

void ZtGraphScriptPlayer::DrawPolygon(ZtGraphSink& sink, Reader& reader) {
  const long n = reader.Integer();
  int xy[2 * kMaxPolygonVertices];
  // Limits the use of the fixed array: a count of 120 fills 100 vertices and a negative one none.
  const long kept = n < 0 ? 0 : (n < kMaxPolygonVertices ? n : kMaxPolygonVertices);
  long i = 0;
  // Pairs beyond the kept vertices are read and dropped; once the text has
  // ended the missing pairs are (0, 0), and nothing is left to read.
  for (; i < n && !reader.AtEnd(); ++i) {
    const double x = reader.Real();
    const double y = reader.Real();
    if (i < kept) {
      xy[2 * i] = PixelX(sink, x);
      xy[2 * i + 1] = PixelY(sink, y);
    }
  }
  for (; i < kept; ++i) {
    xy[2 * i] = PixelX(sink, 0);
    xy[2 * i + 1] = PixelY(sink, 0);
  }
  // One vertex has neither area nor edge.
  if (kept >= 2) sink.Polygon(xy, static_cast<int>(kept));
}

void ZtGraphScriptPlayer::Interpret(ZtGraphSink& sink, const ZtString& text) {
  Reader reader(text);
  while (!reader.AtEnd()) {
    const std::string name = reader.CommandName();
    // A closing comment gives an empty name: AtEnd saw its "#", and skipping it used up the text.
    if (name.empty()) continue;
    Command(sink, reader, name);
  }
}

// Uses up only the name of an unknown command; its arguments are then tried as command names
// themselves.
void ZtGraphScriptPlayer::Command(ZtGraphSink& sink, Reader& reader, const std::string& name) {
  if (name == "clear") {
    Clear(sink);
  } else if (name == "r") {
    mX0 = reader.Real();
    mY0 = reader.Real();
    mX1 = reader.Real();
    mY1 = reader.Real();
  } else if (name == "gridrange") {
    mGridX0 = reader.Real();
    mGridY0 = reader.Real();
    mGridX1 = reader.Real();
    mGridY1 = reader.Real();
  } else if (name == "grid") {
    // Anything but "on" switches the grid off; either takes effect at the next clear, as does a
    // new "bc" colour.
    mGrid = reader.Token(false) == "on";
  } else if (name == "bc") {
    // Arguments are read in separate statements because C++ leaves the order open when they are
    // read inside one function call.
    const unsigned char r = LowByte(reader.Integer());
    const unsigned char g = LowByte(reader.Integer());
    const unsigned char b = LowByte(reader.Integer());
    mBackground = ZtGraphColour{r, g, b, 255};
  } else if (name == "c") {
    const unsigned char r = LowByte(reader.Integer());
    const unsigned char g = LowByte(reader.Integer());
    const unsigned char b = LowByte(reader.Integer());
    mColour = ZtGraphColour{r, g, b, mColour.alpha};
    Apply(sink, mColour);
  } else if (name == "o") {
    mColour.alpha = LowByte(reader.Integer());
    Apply(sink, mColour);
  } else if (name == "lw") {
    mLineWidth = static_cast<int>(reader.Integer());
    sink.SetLineWidth(mLineWidth);
  } else if (name == "m") {
    mPenX = reader.Real();
    mPenY = reader.Real();
  } else if (name == "l") {
    const double x = reader.Real();
    const double y = reader.Real();
    // The pen is kept in world units and converted here, so an "r" between "m" and "l" moves the
    // line's start too.
    sink.Line(PixelX(sink, mPenX), PixelY(sink, mPenY), PixelX(sink, x), PixelY(sink, y));
    mPenX = x;
    mPenY = y;
  } else if (name == "p") {
    mPenX = reader.Real();
    mPenY = reader.Real();
    sink.Point(PixelX(sink, mPenX), PixelY(sink, mPenY), TruncatePixel(mPointRadius));
  } else if (name == "ps") {
    mPointRadius = reader.Real();
  } else if (name == "f") {
    const double x0 = reader.Real();
    const double y0 = reader.Real();
    const double x1 = reader.Real();
    const double y1 = reader.Real();
    sink.Rectangle(PixelX(sink, x0), PixelY(sink, y0), PixelX(sink, x1), PixelY(sink, y1));
  } else if (name == "poly") {
    DrawPolygon(sink, reader);
  } else if (name == "t") {
    std::string label = reader.Token(true);
    if (!label.empty() && label.front() == '"') label.erase(0, 1);
    if (!label.empty() && label.back() == '"') label.pop_back();
    const double x = reader.Real();
    const double y = reader.Real();
    DrawText(sink, ZtString(label.c_str()), x, y);
  } else if (name == "al") {
    mHAlign = static_cast<int>(reader.Integer());
    mVAlign = static_cast<int>(reader.Integer());
  } else if (name == "rot") {
    mRotation = static_cast<int>(reader.Integer());
  } else if (name == "fs") {
    const long points = reader.Integer();
    if (points >= 0) sink.SetFont(points == 0 ? kDefaultFontPoints : TruncatePixel(double(points)), -1);
  } else if (name == "fw") {
    sink.SetFont(-1, TruncatePixel(reader.Real()));
  } else if (name == "clip") {
    const double x0 = static_cast<double>(reader.Integer());
    const double y0 = static_cast<double>(reader.Integer());
    const double x1 = static_cast<double>(reader.Integer());
    const double y1 = static_cast<double>(reader.Integer());
    sink.Clip(PixelX(sink, x0), PixelY(sink, y0), PixelX(sink, x1), PixelY(sink, y1));
  } else if (name == "unclip") {
    sink.Unclip();
  } else if (name == "e") {
    reader.Real();
  }
  // "ft", "show" and every other token: nothing.
}
