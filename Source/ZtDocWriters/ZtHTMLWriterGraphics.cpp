// ZtHTMLWriter: graphics as SVG pictures and pictures as data URIs, so the
// page holds them itself.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"

namespace zthtmlwritergraphics {

// A coordinate with at most two decimals, trailing zeros left out.
ZtString SvgNumber(double value) {
  // "nan" and "inf" are no SVG numbers, so such a value is written as 0.
  if (!std::isfinite(value)) value = 0;
  ZtString text;
  text.printf("%.2f", value);
  // "%.2f" puts a point before the last two digits, so the loop stops there at the latest:
  // "100.00" becomes "100." and then "100", while "12.50" becomes "12.5".
  long end = text.length();
  while (end > 0 && text[end - 1] == '0') --end;
  if (end > 0 && text[end - 1] == '.') --end;
  text = text.substr(0, end);
  // A small negative value such as -0.004 prints as "-0.00" and is trimmed to "-0".
  return text == "-0" ? ZtString("0") : text;
}

// The leading space lets calls be chained straight after an element's name or another attribute.
ZtString SvgAttribute(const char* name, double value) {
  return ZtString(" ") + name + "=\"" + SvgNumber(value) + "\"";
}

// "#rrggbb" of a colour option's value, components limited to 0..255.
ZtString SvgColor(ZtVector colour) {
  if (colour.GetType() != ZtSpace::RGB) colour = ZtColorConversion(ZtSpace::RGB, colour);
  // Adding 0.5 before the cast rounds to the nearest step (127.5 gives 128); the limit comes last,
  // so each component fits two hex digits.
  const auto component = [&colour](int i) { return std::clamp(static_cast<int>(colour[i] + 0.5), 0, 255); };
  ZtString text;
  text.printf("#%02x%02x%02x", component(0), component(1), component(2));
  return text;
}

// Names are matched exactly; an unset or unknown font falls to the serif family.
ZtString SvgFontFamily(const ZtString& font) {
  if (font == "sans-serif" || font == "Helvetica") return "Helvetica,Arial,sans-serif";
  if (font == "mono" || font == "Courier") return "Courier,monospace";
  return "Times,serif";
}

// Three bytes become four digits of six bits each, and "=" fills the places of bytes missing at
// the end: the single byte 0x4D gives the values 19 and 16, so "TQ==".
ZtString Base64(const ZtString& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Read as unsigned, since a negative char would spread its sign bits over the other bytes of the
  // triple.
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.c_str());
  const long length = bytes.length();
  ZtString out((length + 2) / 3 * 4 + 1);
  for (long i = 0; i < length; i += 3) {
    const unsigned long b0 = data[i];
    const unsigned long b1 = i + 1 < length ? data[i + 1] : 0;
    const unsigned long b2 = i + 2 < length ? data[i + 2] : 0;
    const unsigned long triple = (b0 << 16) | (b1 << 8) | b2;
    out += kDigits[(triple >> 18) & 63];
    out += kDigits[(triple >> 12) & 63];
    out += i + 1 < length ? kDigits[(triple >> 6) & 63] : '=';
    out += i + 2 < length ? kDigits[triple & 63] : '=';
  }
  return out;
}

// The media type of a picture the browsers show, by the file's extension;
// empty for any other.
ZtString ImageMediaType(const ZtFileSpec& file) {
  // Only the name decides, in any case of letters; the file's content is not looked at.
  const ZtString extension = file.GetExtension().loCase();
  if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
  if (extension == "png") return "image/png";
  if (extension == "gif") return "image/gif";
  return ZtString();
}

// With an error code the query answers false instead of throwing when the file's status cannot be
// had.
bool IsReadableFile(const ZtString& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(path.c_str()), error);
}

ZtString ReadBytes(const ZtFileSpec& file) {
  ZtFile in(file, kZtReadAccess);
  in.Open(kZtReadAccess);
  ZtString bytes = in.ReadString();
  in.Close();
  return bytes;
}

}  // namespace zthtmlwritergraphics

// --- Pictures -----------------------------------------------------------------------------------

ZtString ZtHTMLWriter::StrokeAttributes() {
  using zthtmlwritergraphics::SvgColor;
  using zthtmlwritergraphics::SvgNumber;
  const ZtVector black(3, ZtSpace::RGB, 0.0, 0.0, 0.0);
  // SVG fills a shape black by default, so an outline has to say fill="none". The options are read
  // at each call, so a later change leaves shapes already written as they are.
  return " fill=\"none\" stroke=\"" + SvgColor(GetColor("Color", black)) + "\" stroke-width=\"" +
         SvgNumber(GetOption("LineWidth", "1").atof()) + "\"";
}

ZtString ZtHTMLWriter::FillAttribute() {
  const ZtVector black(3, ZtSpace::RGB, 0.0, 0.0, 0.0);
  return " fill=\"" + zthtmlwritergraphics::SvgColor(GetColor("Color", black)) + "\"";
}

// Resets what the drawing calls share: pen, open clips, extent and texts. mClipCount runs on, so
// clip ids do not repeat from one graphic to the next.
void ZtHTMLWriter::BeginGraphic(double width, double height, double x, double /*y*/) {
  if (mInGraphic) return;
  mInGraphic = true;
  mGraphicWidth = width;
  mGraphicHeight = height;
  mGraphicAlign = x == -1 ? "center" : x == -3 ? "right" : "left";
  mPenX = mPenY = 0;
  mOpenClips = 0;
  // The extent starts as the graphic's own box and can only grow from there, through Include.
  mPictureLeft = mPictureTop = 0;
  mPictureRight = width;
  mPictureBottom = height;
  mPicture = ZtString();
  // Kept now, so that a change of the option while drawing does not alter this picture's text.
  mGraphicAlt = GetOption("AltText", ZtString());
  mGraphicTexts = ZtString();
}

// The corners may come in either order. One value that is not finite drops the whole call, as it
// would spoil the size EndGraphic computes. In a graphic 100 wide, a legend reaching to 130 moves
// mPictureRight to 130.
void ZtHTMLWriter::Include(double left, double top, double right, double bottom) {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return;
  mPictureLeft = std::min(mPictureLeft, std::min(left, right));
  mPictureRight = std::max(mPictureRight, std::max(left, right));
  mPictureTop = std::min(mPictureTop, std::min(top, bottom));
  mPictureBottom = std::max(mPictureBottom, std::max(top, bottom));
}

void ZtHTMLWriter::AddRect(double x, double y, double width, double height, const ZtString& paint) {
  using zthtmlwritergraphics::SvgAttribute;
  Include(x, PictureY(y), x + width, PictureY(y + height));
  // SVG wants the upper left corner and sizes that are not negative. In a graphic 100 high, y = 10
  // and height = 30 give the top edge PictureY(40) = 60; x = 50 with width = -20 becomes x = 30
  // and width 20.
  mPicture += "<rect" + SvgAttribute("x", std::min(x, x + width)) +
              SvgAttribute("y", PictureY(std::max(y, y + height))) + SvgAttribute("width", std::fabs(width)) +
              SvgAttribute("height", std::fabs(height)) + paint + "/>\n";
}

void ZtHTMLWriter::DrawRect(double x, double y, double width, double height) {
  if (mInGraphic) AddRect(x, y, width, height, StrokeAttributes());
}

void ZtHTMLWriter::FillRect(double x, double y, double width, double height) {
  if (mInGraphic) AddRect(x, y, width, height, FillAttribute());
}

// Writes one text element per line, all at the same x, and collects the lines for the picture's
// text alternative.
void ZtHTMLWriter::DrawText(const ZtString& text, double posX, double posY) {
  using zthtmlwritergraphics::SvgAttribute;
  using zthtmlwritergraphics::SvgFontFamily;
  if (!mInGraphic) return;
  const double size = GetOption("TextSize", "10").atof();
  // Rounded to a whole step: size 9 at 1.2 gives 10.8, so 11.
  const double step = std::round(GetOption("LineHeight", "1.2").atof() * size);
  const bool bold = GetOption("Bold", "0").atol() != 0;
  // "Align" as the PDF writer takes it: the text's middle or end at x.
  const ZtString align = GetOption("Align", "");
  // The part of the text's width that lies left of posX; it picks the anchor and places the
  // estimated extent below.
  const double share = align.cmp("Center") == 0 ? 0.5 : align.cmp("Right") == 0 ? 1.0 : 0.0;
  const ZtString anchor = share == 0.5   ? ZtString(" text-anchor=\"middle\"")
                          : share == 1.0 ? ZtString(" text-anchor=\"end\"")
                                         : ZtString();
  const ZtString lines = ReportLines(text);
  long start = 0;
  // "<=" lets an empty text, or the empty piece after a final line feed, still count as a line;
  // the last line sets start to length + 1, which ends the loop.
  for (int line = 0; start <= lines.length(); ++line) {
    long end = lines.find('\n', start);
    if (end < 0) end = lines.length();
    // The text's extent, at an average character width of 0.6 of its size.
    const double baseline = PictureY(posY) + line * step;
    const double width = 0.6 * size * static_cast<double>(end - start);
    // The estimate allows one text size above the baseline and 0.3 below it for descenders. Five
    // characters at size 10 count as 30 wide, so centred at 50 they reach from 35 to 65.
    Include(posX - share * width, baseline - size, posX + (1 - share) * width, baseline + 0.3 * size);
    const ZtString shown = lines.substr(start, end - start).strip(" ");
    // Blanks are stripped for the text alternative only; the drawn line keeps them.
    if (!shown.isEmpty()) mGraphicTexts += (mGraphicTexts.isEmpty() ? "" : ", ") + shown;
    mPicture += "<text" + SvgAttribute("x", posX) + SvgAttribute("y", PictureY(posY) + line * step) +
                SvgAttribute("font-size", size) + " font-family=\"" + SvgFontFamily(GetOption("Font", "")) +
                "\"" + (bold ? " font-weight=\"bold\"" : "") + anchor + FillAttribute() + ">" +
                MarkupText(lines.substr(start, end - start)) + "</text>\n";
    start = end + 1;
  }
}

void ZtHTMLWriter::AddCircle(double x, double y, double radius, const ZtString& paint) {
  using zthtmlwritergraphics::SvgAttribute;
  // A negative radius swaps the corners, which Include sorts out; the element itself gets the
  // absolute value.
  Include(x - radius, PictureY(y) - radius, x + radius, PictureY(y) + radius);
  mPicture += "<circle" + SvgAttribute("cx", x) + SvgAttribute("cy", PictureY(y)) +
              SvgAttribute("r", std::fabs(radius)) + paint + "/>\n";
}

void ZtHTMLWriter::DrawCircle(double x, double y, double radius) {
  if (mInGraphic) AddCircle(x, y, radius, StrokeAttributes());
}

void ZtHTMLWriter::FillCircle(double x, double y, double radius) {
  if (mInGraphic) AddCircle(x, y, radius, FillAttribute());
}

// Only sets where the next Line starts. BeginGraphic puts the pen back to 0, 0, so a move made
// before it has no effect on the graphic.
void ZtHTMLWriter::Move(double x, double y) {
  mPenX = x;
  mPenY = y;
}

// Draws from the pen to the point and leaves the pen there, so successive calls make a connected
// path of separate line elements, each with the colour and width in force at its call.
void ZtHTMLWriter::Line(double x, double y) {
  using zthtmlwritergraphics::SvgAttribute;
  if (mInGraphic) {
    Include(mPenX, PictureY(mPenY), x, PictureY(y));
    mPicture += "<line" + SvgAttribute("x1", mPenX) + SvgAttribute("y1", PictureY(mPenY)) +
                SvgAttribute("x2", x) + SvgAttribute("y2", PictureY(y)) + StrokeAttributes() + "/>\n";
  }
  mPenX = x;
  mPenY = y;
}

// Opens a group that holds everything drawn until the matching Unclip. Groups nest, so an inner
// clip shows only what the outer one shows too.
void ZtHTMLWriter::Clip(double x, double y, double width, double height) {
  using zthtmlwritergraphics::SvgAttribute;
  if (!mInGraphic) return;
  const ZtString id = ZtString().printf("clip%d", ++mClipCount);
  mPicture += "<clipPath id=\"" + id + "\"><rect" + SvgAttribute("x", std::min(x, x + width)) +
              SvgAttribute("y", PictureY(std::max(y, y + height))) + SvgAttribute("width", std::fabs(width)) +
              SvgAttribute("height", std::fabs(height)) + "/></clipPath>\n<g clip-path=\"url(#" + id +
              ")\">\n";
  ++mOpenClips;
}

void ZtHTMLWriter::Unclip() {
  // A call without an open clip is ignored: a stray end tag would make the picture malformed XML,
  // which browsers do not show.
  if (!mInGraphic || mOpenClips == 0) return;
  mPicture += "</g>\n";
  --mOpenClips;
}

// An image in a graphic is embedded in the picture: a picture shown as an
// image loads nothing from outside. A file that cannot be read, or of a kind
// browsers do not show, is left out.
void ZtHTMLWriter::ImageInGraphic(const ZtFileSpec& file, double width, double height, double x, double y) {
  using zthtmlwritergraphics::SvgAttribute;
  const ZtString data = DataURI(file);
  if (data.isEmpty()) return;
  // -1 stands for a value not given. The position is settled first because the default size is
  // what remains from there to the box's right and upper edge: x = 50 in a graphic 200 wide gives
  // a width of 150.
  if (x == -1) x = 0;
  if (y == -1) y = 0;
  if (width == -1) width = mGraphicWidth - x;
  if (height == -1) height = mGraphicHeight - y;
  Include(x, PictureY(y), x + width, PictureY(y + height));
  // The image is stretched to the given box whatever its proportions; y names its lower edge in
  // the report, so the top is at y + height.
  mPicture += "<image" + SvgAttribute("x", x) + SvgAttribute("y", PictureY(y + height)) +
              SvgAttribute("width", width) + SvgAttribute("height", height) +
              " preserveAspectRatio=\"none\" xlink:href=\"" + data + "\"/>\n";
}

// The kind is checked first, so a file of another kind is never opened. The empty result tells the
// caller to leave the image out.
ZtString ZtHTMLWriter::DataURI(const ZtFileSpec& file) {
  const ZtString type = zthtmlwritergraphics::ImageMediaType(file);
  if (type.isEmpty() || !zthtmlwritergraphics::IsReadableFile(file.GetFullName())) return ZtString();
  return "data:" + type + ";base64," + zthtmlwritergraphics::Base64(zthtmlwritergraphics::ReadBytes(file));
}

ZtString ZtHTMLWriter::AltText(const ZtString& fallback) {
  const ZtString alt = GetOption("AltText", ZtString());
  return alt.isEmpty() ? fallback : alt;
}

void ZtHTMLWriter::EndGraphic(int /*kind*/) {
  using zthtmlwritergraphics::SvgAttribute;
  using zthtmlwritergraphics::SvgNumber;
  if (!mInGraphic) return;
  while (mOpenClips > 0) Unclip();
  // Cleared only after the loop: Unclip does nothing outside a graphic, so mOpenClips would never
  // reach 0.
  mInGraphic = false;
  // The picture holds all that is drawn: the graphic's box and what lies
  // beside it.
  const double left = std::floor(mPictureLeft), top = std::floor(mPictureTop);
  // Rounded outwards so that nothing drawn is cut: an extent from -2.3 to 130.2 gives left = -3
  // and width = 131 + 3 = 134.
  const double width = std::ceil(mPictureRight) - left, height = std::ceil(mPictureBottom) - top;
  // The viewBox starts at left and top, which brings negative coordinates into view, and has the
  // picture's own size, so one unit stays one pixel. The xlink namespace is needed by the images
  // ImageInGraphic writes.
  const ZtString svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"" +
      SvgAttribute("width", width) + SvgAttribute("height", height) + " viewBox=\"" + SvgNumber(left) + " " +
      SvgNumber(top) + " " + SvgNumber(width) + " " + SvgNumber(height) + "\">\n" + mPicture + "</svg>\n";
  mPicture = ZtString();
  const ZtString alt = !mGraphicAlt.isEmpty()     ? mGraphicAlt
                       : !mGraphicTexts.isEmpty() ? mGraphicTexts
                                                  : ZtString("Chart");
  // Base64 digits need no escaping inside the attribute; the alternative text does.
  Append("<div style=\"text-align:" + mGraphicAlign + "\"><img src=\"data:image/svg+xml;base64," +
         zthtmlwritergraphics::Base64(svg) + "\"" + SvgAttribute("width", width) +
         SvgAttribute("height", height) + " alt=\"" + MarkupText(alt) + "\"></div>\n");
}
