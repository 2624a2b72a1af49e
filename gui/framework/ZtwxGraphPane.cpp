#include "framework/ZtwxGraphPane.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <cmath>
#include <string>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCharts/ZtGraphScriptPlayer.h"
#include "ZtCore/ZtFormat.h"
#include "framework/ZtwxColorPane.h"
#include "framework/ZtwxItem.h"

namespace {

// The farthest a world coordinate may land from the frame: far outside any
// drawing context, yet no overflow when the toolkit adds widths to it.
constexpr double kPixelLimit = 1073741824.0;  // 2^30
constexpr int kMaxPointSize = 1 << 20;

// Truncation toward zero with NaN as 0 and the value limited to ±2^30, so
// that no number of a command text makes the conversion undefined.
int TruncatePixel(double v) {
  if (std::isnan(v)) return 0;
  if (v > kPixelLimit) v = kPixelLimit;
  if (v < -kPixelLimit) v = -kPixelLimit;
  return static_cast<int>(v);
}

// The weight codes 90 normal, 91 light and 92 bold, or a numeric weight of
// 1 to 1000; any other number leaves the weight, which the toolkit would
// reject with an assertion.
void SetFontWeight(wxFont& font, int weight) {
  if (weight == 90) {
    font.SetWeight(wxFONTWEIGHT_NORMAL);
  } else if (weight == 91) {
    font.SetWeight(wxFONTWEIGHT_LIGHT);
  } else if (weight == 92) {
    font.SetWeight(wxFONTWEIGHT_BOLD);
  } else if (weight >= 1 && weight <= 1000) {
    font.SetNumericWeight(weight);
  }
}

std::string NextWord(const ZtString& text, long& pos) {
  const ZtString word = text.ReadString(pos, false);
  return std::string(word.c_str(), static_cast<size_t>(word.length()));
}

unsigned char LowByte(long v) {
  return static_cast<unsigned char>(static_cast<unsigned long>(v) & 0xFFu);
}

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

// The text word of "t": quotes at both ends removed.
ZtString Unquoted(const ZtString& word) {
  std::string s(word.c_str(), static_cast<size_t>(word.length()));
  size_t first = 0;
  while (first < s.size() && s[first] == '"') ++first;
  size_t last = s.size();
  while (last > first && s[last - 1] == '"') --last;
  s = s.substr(first, last - first);
  return ZtString(s.c_str());
}

}  // namespace

wxBEGIN_EVENT_TABLE(ZtwxGraphPane, wxWindow)
  EVT_SIZE(ZtwxGraphPane::OnSize)
  EVT_PAINT(ZtwxGraphPane::OnPaint)
  EVT_LEFT_DOWN(ZtwxGraphPane::OnMouseClick)
  EVT_MOTION(ZtwxGraphPane::OnMouseMove)
wxEND_EVENT_TABLE()

ZtwxGraphPane::ZtwxGraphPane(wxWindow* parent, int id, const wxSize& size, long commId)
    : wxWindow(parent, id, wxDefaultPosition, size, 0, "panel"),
      ZtwxCommObject(commId),
      mBrush(wxColour(0, 0, 0), wxBRUSHSTYLE_SOLID),
      mPen(wxColour(0, 0, 0), 1, wxPENSTYLE_SOLID) {
  // The toolkit's widget was made able to take the focus before this
  // class's AcceptsFocus counted: a focus moved into the page must pass it by.
  SetCanFocus(false);
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  mRight = size.x;
  mBottom = size.y;
}

ZtwxGraphPane::~ZtwxGraphPane() {
  DeleteBgImg();
  Unregister();
}

void ZtwxGraphPane::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() == ZtGraphCmd) {
    GraphCmd(message.GetStr());
    return;
  }
  ZtwxCommObject::DoMessage(message);
}

// --- Appenders ----------------------------------------------------------------------------------

void ZtwxGraphPane::GraphCmd(const ZtString& cmd) {
  if (cmd == "clear") {
    Clear();
    return;
  }
  mCommands += " ";
  mCommands += cmd;
  if (cmd == "show") Draw();
}

void ZtwxGraphPane::Clear() {
  mGx0 = mGx1 = mGy0 = mGy1 = 0;
  SetRange(0, 0, 1, 1);
  mCommands = ZtString();
}

void ZtwxGraphPane::SetRange(double x0, double y0, double x1, double y1) {
  mX0 = x0;
  mY0 = y0;
  mX1 = x1;
  mY1 = y1;
  mCommands += ZtFormat(" r %f %f %f %f", x0, y0, x1, y1).c_str();
}

void ZtwxGraphPane::SetLineWidth(int n) {
  mCommands += ZtFormat(" lw %d", n).c_str();
}

void ZtwxGraphPane::SetColor(int r, int g, int b) {
  mCommands += ZtFormat(" c %d %d %d", r, g, b).c_str();
}

void ZtwxGraphPane::Point(double x, double y) {
  mCommands += ZtFormat(" p %f %f", x, y).c_str();
}

void ZtwxGraphPane::LineTo(double x, double y) {
  mCommands += ZtFormat(" l %f %f", x, y).c_str();
}

void ZtwxGraphPane::Move(double x, double y) {
  mCommands += ZtFormat(" m %f %f", x, y).c_str();
}

void ZtwxGraphPane::Draw() {
  Refresh(false);
  Update();
}

void ZtwxGraphPane::LoadBgImg(const wxString& path) {
  DeleteBgImg();
  mImage = new ImageData;
  // A file that cannot be read leaves an image that is not valid: nothing
  // is drawn for it, and the toolkit's own complaint stays quiet.
  if (wxFileExists(path)) {
    wxLogNull quiet;
    mImage->image.LoadFile(path);
  }
  const wxSize client = GetClientSize();
  mImage->right = client.x;
  mImage->bottom = client.y;
}

void ZtwxGraphPane::DeleteBgImg() {
  delete mImage;
  mImage = nullptr;
}

// --- Mapping ------------------------------------------------------------------------------------

int ZtwxGraphPane::ScaleX(double x) const {
  if (mX1 - mX0 == 0) return 0;
  return TruncatePixel(mLeft + (mRight - mLeft) * ((x - mX0) / (mX1 - mX0)) + 0.5);
}

int ZtwxGraphPane::ScaleY(double y) const {
  if (mY1 - mY0 == 0) return 0;
  return TruncatePixel(mBottom + (mTop - mBottom) * ((y - mY0) / (mY1 - mY0)) + 0.5);
}

double ZtwxGraphPane::PixelToWorldX(double px) const {
  if (mRight == mLeft) return 0;
  return mX0 + (mX1 - mX0) * (px - mLeft) / (mRight - mLeft);
}

double ZtwxGraphPane::PixelToWorldY(double py) const {
  if (mTop == mBottom) return 0;
  return mY0 + (mY1 - mY0) * (py - mBottom) / (mTop - mBottom);
}

// --- Reading ------------------------------------------------------------------------------------

double ZtwxGraphPane::ReadDouble(const ZtString& text, long& pos) {
  const std::string word = NextWord(text, pos);
  return ZtGraphScriptPlayer::ReadReal(word.data(), static_cast<long>(word.size()));
}

long ZtwxGraphPane::ReadInt(const ZtString& text, long& pos) {
  const std::string word = NextWord(text, pos);
  return ZtGraphScriptPlayer::ReadInteger(word.data(), static_cast<long>(word.size()));
}

// --- Replay -------------------------------------------------------------------------------------

void ZtwxGraphPane::ResetPaintState() {
  mX0 = 0;
  mX1 = 1;
  mY0 = 0;
  mY1 = 1;
  mCx = mCy = 0;
  mGx0 = mGx1 = mGy0 = mGy1 = 0;
  mPointRadius = 2.0;
  mHAlign = 0;
  mVAlign = 3;
  mRotation = 0;
}

void ZtwxGraphPane::Playback(wxDC& dc, const ZtString& text) {
  long pos = 0;
  const long length = text.length();
  const char* bytes = text.c_str();
  while (pos < length) {
    const ZtString word = text.ReadString(pos, true);
    if (word.isEmpty()) break;
    const std::string cmd(word.c_str(), static_cast<size_t>(word.length()));
    if (cmd[0] == '#') {
      // The comment ends at the end of its line; a word that ended on the
      // line feed has already passed it.
      if (pos > 0 && IsLineEnd(bytes[pos - 1])) continue;
      while (pos < length && !IsLineEnd(bytes[pos])) ++pos;
      continue;
    }
    if (cmd == "clear") {
      GClear(dc);
    } else if (cmd == "m") {
      mCx = ReadDouble(text, pos);
      mCy = ReadDouble(text, pos);
    } else if (cmd == "l") {
      const double x = ReadDouble(text, pos);
      const double y = ReadDouble(text, pos);
      GLine(dc, x, y);
    } else if (cmd == "f") {
      const double x0 = ReadDouble(text, pos);
      const double y0 = ReadDouble(text, pos);
      const double x1 = ReadDouble(text, pos);
      const double y1 = ReadDouble(text, pos);
      const int px = ScaleX(x0);
      const int py = ScaleY(y0);
      dc.DrawRectangle(px, py, TruncatePixel(double(ScaleX(x1)) - px), TruncatePixel(double(ScaleY(y1)) - py));
    } else if (cmd == "fw") {
      GFont(dc, ZtString(), -1, TruncatePixel(ReadDouble(text, pos)));
    } else if (cmd == "fs") {
      GFont(dc, ZtString(), static_cast<int>(ReadInt(text, pos)), -1);
    } else if (cmd == "ft") {
      GFont(dc, ZtString(), -1, -1);
    } else if (cmd == "t") {
      const ZtString label = Unquoted(text.ReadString(pos, true));
      const double x = ReadDouble(text, pos);
      const double y = ReadDouble(text, pos);
      GText(dc, label, x, y);
    } else if (cmd == "p") {
      const double x = ReadDouble(text, pos);
      const double y = ReadDouble(text, pos);
      GPoint(dc, x, y);
    } else if (cmd == "ps") {
      mPointRadius = ReadDouble(text, pos);
    } else if (cmd == "al") {
      mHAlign = static_cast<int>(ReadInt(text, pos));
      mVAlign = static_cast<int>(ReadInt(text, pos));
    } else if (cmd == "rot") {
      mRotation = static_cast<int>(ReadInt(text, pos));
    } else if (cmd == "clip") {
      const long x0 = ReadInt(text, pos);
      const long y0 = ReadInt(text, pos);
      const long x1 = ReadInt(text, pos);
      const long y1 = ReadInt(text, pos);
      const int px = ScaleX(double(x0));
      const int py = ScaleY(double(y0));
      dc.DestroyClippingRegion();
      dc.SetClippingRegion(px, py, TruncatePixel(double(ScaleX(double(x1))) - px),
                           TruncatePixel(double(ScaleY(double(y1))) - py));
    } else if (cmd == "unclip") {
      dc.DestroyClippingRegion();
    } else if (cmd == "c") {
      const unsigned char r = LowByte(ReadInt(text, pos));
      const unsigned char g = LowByte(ReadInt(text, pos));
      const unsigned char b = LowByte(ReadInt(text, pos));
      mColour = wxColour(r, g, b, mColour.Alpha());
      GSetColor(dc, mColour);
    } else if (cmd == "bc") {
      const unsigned char r = LowByte(ReadInt(text, pos));
      const unsigned char g = LowByte(ReadInt(text, pos));
      const unsigned char b = LowByte(ReadInt(text, pos));
      mBackground = wxColour(r, g, b, 255);
    } else if (cmd == "o") {
      mColour = wxColour(mColour.Red(), mColour.Green(), mColour.Blue(), LowByte(ReadInt(text, pos)));
      GSetColor(dc, mColour);
    } else if (cmd == "lw") {
      mPenWidth = static_cast<int>(ReadInt(text, pos));
      mPen.SetWidth(mPenWidth);
      dc.SetPen(mPen);
    } else if (cmd == "r") {
      mX0 = ReadDouble(text, pos);
      mY0 = ReadDouble(text, pos);
      mX1 = ReadDouble(text, pos);
      mY1 = ReadDouble(text, pos);
    } else if (cmd == "e") {
      ReadDouble(text, pos);
    } else if (cmd == "poly") {
      DrawPolygon(dc, text, pos);
    } else if (cmd == "grid") {
      mGrid = NextWord(text, pos) == "on";
    } else if (cmd == "gridrange") {
      mGx0 = ReadDouble(text, pos);
      mGy0 = ReadDouble(text, pos);
      mGx1 = ReadDouble(text, pos);
      mGy1 = ReadDouble(text, pos);
    }
    // Any other word is skipped by itself.
  }
}

void ZtwxGraphPane::DrawPolygon(wxDC& dc, const ZtString& text, long& pos) {
  constexpr long kVertices = 100;
  const long n = ReadInt(text, pos);
  wxPoint vertices[kVertices];
  long i = 0;
  // Every pair is read, also beyond the table; the polygon is drawn from the
  // first hundred.
  for (; i < n && pos < text.length(); ++i) {
    const double x = ReadDouble(text, pos);
    const double y = ReadDouble(text, pos);
    if (i < kVertices) vertices[i] = wxPoint(ScaleX(x), ScaleY(y));
  }
  // The toolkit rejects a polygon of one vertex with an assertion; with no
  // area and no edge it would show nothing anyway.
  if (n < 2) return;
  const long count = n < kVertices ? n : kVertices;
  dc.DrawPolygon(static_cast<int>(count), vertices, 0, 0, wxODDEVEN_RULE);
}

// --- Primitives ---------------------------------------------------------------------------------

void ZtwxGraphPane::ApplyColour(wxDC& dc, const wxColour& colour) {
  mBrush.SetColour(colour);
  mPen.SetColour(colour);
  dc.SetBrush(mBrush);
  dc.SetPen(mPen);
}

void ZtwxGraphPane::GSetColor(wxDC& dc, const wxColour& colour) {
  ApplyColour(dc, colour);
}

void ZtwxGraphPane::GClear(wxDC& dc) {
  mCx = mCy = 0;
  const wxColour remembered = mBrush.GetColour();
  GDrawBackground(dc);
  if (mGrid) GDrawGrid(dc);
  GSetColor(dc, remembered);
}

void ZtwxGraphPane::GDrawBackground(wxDC& dc) {
  GSetColor(dc, mBackground);
  const wxSize size = GetSize();
  dc.DrawRectangle(0, 0, size.x, size.y);
  if (!mImage || mImage->right <= 0 || mImage->bottom <= 0 || !mImage->image.IsOk()) return;
  const int w = mImage->right - mImage->left;
  const int h = mImage->bottom - mImage->top;
  if (w <= 0 || h <= 0) return;
  // A scaled copy: the loaded picture keeps its full resolution.
  const wxBitmap bitmap(mImage->image.Scale(w, h, wxIMAGE_QUALITY_HIGH));
  dc.DrawBitmap(bitmap, mImage->left, mImage->top, true);
}

void ZtwxGraphPane::DrawLineColour(wxDC& dc, long index) {
  const unsigned char grey = index == 0 ? 64 : (index % 10 == 0 ? 128 : 192);
  GSetColor(dc, wxColour(grey, grey, grey, mColour.Alpha()));
}

void ZtwxGraphPane::GDrawGrid(wxDC& dc) {
  const bool gridX = mGx1 > mGx0;
  const bool gridY = mGy1 > mGy0;
  const double xa = gridX ? mGx0 : mX0;
  const double xb = gridX ? mGx1 : mX1;
  const double ya = gridY ? mGy0 : mY0;
  const double yb = gridY ? mGy1 : mY1;
  if (!(yb > ya && xb > xa)) return;
  int ex = TruncatePixel(std::log10(xb - xa));
  int ey = TruncatePixel(std::log10(yb - ya));
  if (ex == ey - 1) {
    ex = ey;
  } else if (ey == ex - 1) {
    ey = ex;
  }
  const double sx = std::pow(10.0, ex - 1);
  const double sy = std::pow(10.0, ey - 1);
  // The indexes are limited like pixels, so a huge or tiny extent cannot
  // overflow them; the loops then draw at most the lines inside the pane's
  // reach.
  const long ix0 = TruncatePixel(xa / sx) + 1L;
  const long ix1 = TruncatePixel(xb / sx);
  const long iy0 = TruncatePixel(ya / sy) + 1L;
  const long iy1 = TruncatePixel(yb / sy);
  const wxSize size = GetSize();
  // More lines than pixels cannot show: each would land on a column already
  // drawn, so a range of millions of steps is skipped instead of looped.
  const long maxLines = 4L * (size.x + size.y) + 4096L;
  if (ix1 - ix0 <= maxLines) {
    for (long i = ix0; i <= ix1; ++i) {
      const double x = double(i) * sx;
      if (!(xa < x && x < xb)) continue;
      DrawLineColour(dc, i);
      mCx = x;
      mCy = ya;
      GLine(dc, x, yb);
    }
  }
  if (iy1 - iy0 <= maxLines) {
    for (long j = iy0; j <= iy1; ++j) {
      const double y = double(j) * sy;
      if (!(ya < y && y < yb)) continue;
      DrawLineColour(dc, j);
      mCx = xa;
      mCy = y;
      GLine(dc, xb, y);
    }
  }
  GSetColor(dc, wxColour(0, 0, 0, mColour.Alpha()));
  if (gridX && gridY) {
    mCx = xa;
    mCy = ya;
    GLine(dc, xa, yb);
    GLine(dc, xb, yb);
    GLine(dc, xb, ya);
    GLine(dc, xa, ya);
  } else {
    const int w = size.x;
    const int h = size.y;
    dc.DrawLine(0, 0, w - 1, 0);
    dc.DrawLine(w - 1, 0, w - 1, h - 1);
    dc.DrawLine(w - 1, h - 1, 0, h - 1);
    dc.DrawLine(0, h - 1, 0, 0);
  }
}

void ZtwxGraphPane::GLine(wxDC& dc, double x, double y) {
  dc.DrawLine(ScaleX(mCx), ScaleY(mCy), ScaleX(x), ScaleY(y));
  mCx = x;
  mCy = y;
}

void ZtwxGraphPane::GPoint(wxDC& dc, double x, double y) {
  const int px = ScaleX(x);
  const int py = ScaleY(y);
  const int r = TruncatePixel(mPointRadius);
  const int d = TruncatePixel(2 * mPointRadius + 1);
  dc.DrawEllipse(TruncatePixel(double(px) - r), TruncatePixel(double(py) - r), d, d);
  mCx = x;
  mCy = y;
}

void ZtwxGraphPane::GText(wxDC& dc, const ZtString& text, double x, double y) {
  int px = ScaleX(x);
  int py = ScaleY(y);
  const wxString label = ZtStringTowxString(text);
  wxCoord w = 0;
  wxCoord h = 0;
  dc.GetTextExtent(label, &w, &h);
  const bool upright = mRotation == 90;
  if (mHAlign == 1) {
    if (upright) py += w; else px -= w;
  } else if (mHAlign == 2) {
    if (upright) py += w / 2; else px -= w / 2;
  }
  if (mVAlign == 2) {
    if (upright) px -= h / 2; else py -= h / 2;
  } else if (mVAlign == 3) {
    if (upright) px -= h; else py -= h;
  }
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  if (mRotation == 0) {
    dc.DrawText(label, px, py);
  } else {
    dc.DrawRotatedText(label, px, py, mRotation);
  }
}

void ZtwxGraphPane::GFont(wxDC& dc, const ZtString&, int size, int weight) {
  wxFont font = dc.GetFont();
  // A size beyond what the toolkit's text layout can scale (about two
  // million points) would fail its assertion: such a size is left as well.
  if (size >= 0 && size <= kMaxPointSize) font.SetPointSize(size == 0 ? 10 : size);
  if (weight >= 0) SetFontWeight(font, weight);
  dc.SetFont(font);
}

// --- Events -------------------------------------------------------------------------------------

wxBitmap ZtwxGraphPane::RenderBitmap() {
  const wxSize size = GetSize();
  wxBitmap bitmap(size.x > 0 ? size.x : 1, size.y > 0 ? size.y : 1);
  wxMemoryDC memory(bitmap);
  ZtwxCrispDC(memory);
  wxFont font = memory.GetFont();
  font.SetPointSize(10);
  memory.SetFont(font);
  ApplyColour(memory, wxColour(0, 0, 0, 255));
  GClear(memory);
  ResetPaintState();
  Playback(memory, mCommands);
  memory.SelectObject(wxNullBitmap);
  return bitmap;
}

void ZtwxGraphPane::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  PrepareDC(dc);
  const wxBitmap bitmap = RenderBitmap();
  dc.DrawBitmap(bitmap, 0, 0, false);
}

void ZtwxGraphPane::DoSize() {
  const wxSize size = GetSize();
  mLeft = 0;
  mTop = 0;
  mRight = size.x;
  mBottom = size.y;
}

void ZtwxGraphPane::OnSize(wxSizeEvent&) {
  // The picture keeps its place in world coordinates, which an empty pixel
  // frame (a pane not laid out yet, or hidden) cannot give.
  const bool placed = mImage && mImage->right > mImage->left && mImage->bottom > mImage->top &&
                      mRight > mLeft && mBottom > mTop;
  double wl = 0, wr = 0, wt = 0, wb = 0;
  if (placed) {
    wl = PixelToWorldX(mImage->left);
    wr = PixelToWorldX(mImage->right);
    wt = PixelToWorldY(mImage->top);
    wb = PixelToWorldY(mImage->bottom);
  }
  DoSize();
  if (placed) {
    mImage->left = ScaleX(wl);
    mImage->right = ScaleX(wr);
    mImage->top = ScaleY(wt);
    mImage->bottom = ScaleY(wb);
  } else if (mImage && mRight > mLeft && mBottom > mTop) {
    // Loaded before the pane had a size: the picture covers the pane.
    mImage->left = mLeft;
    mImage->top = mTop;
    mImage->right = mRight;
    mImage->bottom = mBottom;
  }
  Refresh(true);
  Update();
}

void ZtwxGraphPane::OnMouseClick(wxMouseEvent& event) {
  const wxPoint p = event.GetPosition();
  const wxSize size = GetSize();
  if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) return;
  const double x = PixelToWorldX(p.x);
  const double y = PixelToWorldY(p.y);
  CallApp(ZtMessage(ZtGraphPointSelected, GetRefID(), 0, ZtString(ZtFormat("%f %f", x, y).c_str()), 0));
}

void ZtwxGraphPane::OnMouseMove(wxMouseEvent&) {}
