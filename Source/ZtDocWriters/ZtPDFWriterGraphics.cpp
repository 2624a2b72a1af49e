// ZtPDFWriter: graphic boxes, paths, rectangles, circles, clipping and the
// stroke, fill and opacity state written into the page content.
#include <cctype>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtPDFWriter.h"

namespace ztpdfwritergraphics {

// A number as " %.3f" without trailing zeros (0.5 gives " 0.5", 1 gives " 1").
ZtString Component(double value) {
  return " " + ZtString().printf("%.3f", value).stripTrailingZeros();
}

// Looks past one leading minus at a single character, so "-5" and "0.5" count as numbers, while
// ".5", "+1" and an empty word do not.
bool StartsWithNumber(const ZtString& word) {
  const char* p = word.c_str();
  if (*p == '-') ++p;
  // The cast matters because isdigit is undefined for negative values, which a plain char beyond
  // ASCII can have.
  return std::isdigit(static_cast<unsigned char>(*p)) != 0;
}

ZtArray<ZtString> Words(const ZtString& text) {
  ZtArray<ZtString> pieces;
  text.Split(pieces, ' ');
  // Doubled or leading blanks would otherwise pass as components and read as 0, so empty pieces
  // are dropped.
  ZtArray<ZtString> words;
  for (int i = 0; i < pieces.GetCount(); ++i)
    if (!pieces[i].isEmpty()) words.Insert(words.GetCount(), pieces[i]);
  return words;
}

}  // namespace ztpdfwritergraphics

// --- Graphic state ------------------------------------------------------------------------------

void ZtPDFWriter::EnsureGraphicState1(bool force, bool stroke) {
  using namespace ztpdfwritergraphics;
  // The specific option wins over "Color", and black is the last resort. "RGB 255 0 0" becomes " 1
  // 0 0 RG" for strokes and " 1 0 0 rg" for fills.
  const ZtString color = GetOption(stroke ? "StrokeColor" : "FillColor", GetOption("Color", "RGB 0 0 0"));
  const ZtArray<ZtString> words = Words(color);
  int first = 1;
  ZtString space = words.GetCount() > 0 ? words[0] : ZtString();
  // A colour that starts with a number names no space: the space comes from "ColorSpace" and the
  // components begin at word 0 instead of word 1.
  if (words.GetCount() > 0 && StartsWithNumber(words[0])) {
    space = GetOption("ColorSpace", "RGB");
    first = 0;
  }

  ZtString selection;
  ZtString op;
  double scale = 1;
  if (space.cmp("RGB") == 0) {
    op = stroke ? "RG" : "rg";
    scale = 1.0 / 255;
  } else if (space.cmp("CMYK") == 0) {
    // CMYK and Gray components are percentages, so "CMYK 0 50 100 0" is written as 0 0.5 1 0.
    op = stroke ? "K" : "k";
    scale = 0.01;
  } else if (space.cmp("Gray") == 0) {
    op = stroke ? "G" : "g";
    scale = 0.01;
  } else {
    // A name no colour space answers to would refer to a resource that the
    // file never gets.
    if (!HasColorSpace(space))
      ZT_THROW_DETAIL(ZtErr::ArgErr, ("colour space not registered: " + space).c_str());
    op = stroke ? "SC" : "sc";
    // SC and sc act on the current colour space, so the CS or cs that selects it has to precede
    // the components.
    selection = "/" + space + (stroke ? " CS " : " cs ");
    // Components of a registered space are written unscaled unless its definition, name or
    // recorded base shows 0..255 or percent values.
    const ZtString definition = mColorSpaces.GetString(space, "");
    const ZtString base = mColorSpaceBases.GetString(space, "");
    if (definition.find("CalRGB") >= 0 || space.find("RGB-") >= 0 || base.cmp("RGB") == 0)
      scale = 1.0 / 255;
    else if (space.find("CMYK-") >= 0 || base.cmp("CMYK") == 0)
      scale = 0.01;
  }

  ZtString state = selection;
  for (int i = first; i < words.GetCount(); ++i) state += Component(words[i].atof() * scale);
  state += " " + op + "\n";
  if (stroke) {
    // Read as a number: a text such as "0,5" or a word written as it stands
    // would break the content stream.
    state += ZtString().printf("%.3f", GetOption("LineWidth", "1").atof()).stripTrailingZeros() + " w\n";
  }
  // Strokes and fills are remembered apart, and an unchanged state is not written again. The line
  // width is part of the stroke text, so a new width alone writes the colour again too.
  ZtString& last = stroke ? mLastStrokeState : mLastFillState;
  if (force || state.cmp(last) != 0) {
    Append(state);
    last = state;
  }
}

void ZtPDFWriter::EnsureTransparency(bool force) {
  const ZtString alpha = GetOption("Alpha", "");
  // The option texts are compared, not their values, so going from "1" to "1.0" writes the same
  // state once more.
  if (!force && alpha.cmp(mLastAlpha) == 0) return;
  Append(TransparencyState(alpha));
  mLastAlpha = alpha;
}

ZtString ZtPDFWriter::TransparencyState(const ZtString& alpha) {
  // Read as a number in 0..1 and written formatted: the text goes into a
  // resource name and the content, where a word or "0,5" would break them.
  double value = alpha.isEmpty() ? 1.0 : alpha.atof();
  if (value < 0) value = 0;
  if (value > 1) value = 1;
  // Rounding to three decimals also decides the resource name: 0.5 and 0.5001 both give gs0.5 and
  // share one entry, which sets fill (ca) and stroke (CA) opacity alike.
  const ZtString a = ZtString().printf("%.3f", value).stripTrailingZeros();
  AddResource("ExtGState", "gs" + a, "<</ca " + a + "/CA " + a + ">>");
  return "/gs" + a + " gs\n";
}

void ZtPDFWriter::EnsureGraphicState(bool force, bool stroke, bool fill) {
  if (stroke) EnsureGraphicState1(force, true);
  if (fill) EnsureGraphicState1(force, false);
  // Opacity covers strokes and fills together, so it is written whichever of the two was asked
  // for.
  EnsureTransparency(force);
}

// --- Graphic boxes ------------------------------------------------------------------------------

void ZtPDFWriter::BeginGraphic(double width, double height, double x, double y) {
  // PDF allows no path construction inside a text object, so an open one ends before any drawing.
  EndTextObject();
  const double l = Left();
  const double r = Right();
  if (x >= 0) {
    x = l + x;
  } else {
    // Negative x values are placement codes. With Left 50, Right 550 and width 200, -1 centres the
    // box at 200, -2 gives 50, -3 gives 350, and -4 takes the current text position.
    if (x == -1) x = l + (r - l - width) * 0.5;
    if (x == -2) x = l;
    if (x == -3) x = r - width;
    if (x == -4) x = mX;
  }
  if (y == -4) {
    // The box hangs below the current position and moves on when it does not fit above Bottom. The
    // subtraction follows the break so that it uses the mY valid after it.
    if (Bottom() > mY - height) BreakForFlow();
    y = mY - height;
  } else if (y >= 0) {
    y = Bottom() + y;
  } else if (y == -8) {
    // y is the lower edge of the box: -8 puts that edge at the text position, -6 aligns the box
    // with the top margin and -5 with the bottom one.
    y = mY;
  } else if (y == -6) {
    y = Top() - height;
  } else if (y == -5) {
    y = Bottom();
  }
  mInGraphic = true;
  // This corner is the origin for the drawing methods and for images placed while the box is open;
  // their coordinates are offsets from it.
  mGraphicX = x;
  mGraphicY = y;
  mGraphicWidth = width;
  mGraphicHeight = height;
  mPathPending = false;
  // EndLastPage drops a page still marked empty, so a page holding only a graphic must lose the
  // mark.
  mPageEmpty = false;
}

void ZtPDFWriter::EndGraphic(int kind) {
  // Lines still pending are painted while the box is open. Kind 1 then continues to the right of
  // the box, kind 2 below it, and other kinds leave the text position alone.
  Stroke();
  mInGraphic = false;
  if (kind == 1) {
    mX = static_cast<int>(mGraphicX + mGraphicWidth + 0.5);
  } else if (kind == 2) {
    mY = static_cast<int>(mGraphicY + 0.5);
    NextLine();
    // The line after a graphic that ends near the bottom begins the next
    // page, as after a table.
    if (mY < Bottom() && mBoxes.GetCount() == 0 && !FormOpen()) NextPage(-1);
  }
}

// --- Paths ------------------------------------------------------------------------------------------

void ZtPDFWriter::Move(double x, double y) {
  // A move alone leaves nothing to paint, so it does not mark the path as pending.
  Append(ZtString().printf("%.2f %.2f m\n", mGraphicX + x, mGraphicY + y));
}

void ZtPDFWriter::Line(double x, double y) {
  Append(ZtString().printf("%.2f %.2f l\n", mGraphicX + x, mGraphicY + y));
  // Lines collect in one path until Stroke, which the other drawing methods call before they write
  // their own shapes.
  mPathPending = true;
}

void ZtPDFWriter::Stroke() {
  if (!mPathPending) return;
  // Colour, width and opacity are read here and not in Line, so the options in force now apply to
  // the whole collected path.
  EnsureGraphicState1(false, true);
  EnsureTransparency(false);
  Append("S\n");
  mPathPending = false;
}

void ZtPDFWriter::DrawRect(double x, double y, double width, double height) {
  // A pending path would otherwise be joined with the rectangle and painted by the same operator.
  Stroke();
  EnsureGraphicState1(false, true);
  EnsureTransparency(false);
  Append(ZtString().printf(" %.2f %.2f %.2f %.2f re s\n", mGraphicX + x, mGraphicY + y, width, height));
}

void ZtPDFWriter::FillRect(double x, double y, double width, double height) {
  Stroke();
  EnsureGraphicState1(false, false);
  EnsureTransparency(false);
  Append(ZtString().printf(" %.2f %.2f %.2f %.2f re f\n", mGraphicX + x, mGraphicY + y, width, height));
}

void ZtPDFWriter::DrawCircle(double x, double y, double radius) {
  Circle(x, y, radius, true);
}

void ZtPDFWriter::FillCircle(double x, double y, double radius) {
  Circle(x, y, radius, false);
}

void ZtPDFWriter::Circle(double x, double y, double r, bool outline) {
  Stroke();
  // The state is written before the q below. Inside it, the Q would undo the colour while
  // mLastStrokeState or mLastFillState still held it as current.
  EnsureGraphicState1(false, outline);
  EnsureTransparency(false);
  // Distance of the control points from the ends of each quarter arc, along the tangent; for r =
  // 10 it is about 5.52.
  const double k = r * 0.5522422;
  ZtString path;
  // Moving the origin to the centre lets the four arcs be given around 0,0, starting and ending at
  // the lowest point.
  path.printf("q 1 0 0 1 %.2f %.2f cm\n", mGraphicX + x, mGraphicY + y);
  path += ZtString().printf("%.2f %.2f m\n", 0.0, -r);
  const double segments[4][6] = {
      {k, -r, r, -k, r, 0}, {r, k, k, r, 0, r}, {-k, r, -r, k, -r, 0}, {-r, -k, -k, -r, 0, -r}};
  for (const auto& s : segments)
    path += ZtString().printf("%.2f %.2f %.2f %.2f %.2f %.2f c\n", s[0], s[1], s[2], s[3], s[4], s[5]);
  path += outline ? "s Q\n" : "f Q\n";
  Append(path);
}

// --- Clipping -----------------------------------------------------------------------------------------

void ZtPDFWriter::Clip(double x, double y, double width, double height) {
  Stroke();
  // W n makes the rectangle the clip without painting it. The q stays open until Unclip writes the
  // matching Q, so the calls must pair up.
  Append(ZtString().printf("q %.2f %.2f %.2f %.2f re W n\n", mGraphicX + x, mGraphicY + y, width, height));
}

void ZtPDFWriter::Unclip() {
  Stroke();
  Append("Q\n");
  // The Q brought back the state from before Clip, which the remembered texts may not match, so
  // everything is written again by force.
  EnsureGraphicState(true, true, true);
}

void ZtPDFWriter::EndClip() {
  if (!GetOption("ClipRect", "").isEmpty()) Append("Q\n");
}
