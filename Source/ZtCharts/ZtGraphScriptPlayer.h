#ifndef ZTCHARTS_ZTGRAPHSCRIPTPLAYER_H
#define ZTCHARTS_ZTGRAPHSCRIPTPLAYER_H

#include <string>

#include "ZtCore/ZtString.h"

// A colour with opacity (255 opaque).
struct ZtGraphColour {
  unsigned char red = 0;
  unsigned char green = 0;
  unsigned char blue = 0;
  unsigned char alpha = 255;

  bool operator==(const ZtGraphColour&) const = default;
};

// Where a graph script draws: a drawing area of pixels with y growing
// downward. Rectangles, clips and lines are given by two corners.
class ZtGraphSink {
 public:
  virtual ~ZtGraphSink();

  // The drawing area's width and height in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Fill and outline colour of what follows.
  virtual void SetColour(const ZtGraphColour& colour) = 0;
  virtual void SetLineWidth(int width) = 0;
  // Font size in points (-1 unchanged) and weight (-1 the default).
  virtual void SetFont(int points, int weight) = 0;
  // The whole area filled with the colour, the background image over it.
  virtual void Background(const ZtGraphColour& colour) = 0;
  virtual void Line(int x0, int y0, int x1, int y1) = 0;
  // A filled circle of the radius around the point.
  virtual void Point(int x, int y, int radius) = 0;
  virtual void Rectangle(int x0, int y0, int x1, int y1) = 0;
  // count vertices (x, y pairs in xy), filled by the odd-even rule.
  virtual void Polygon(const int* xy, int count) = 0;
  virtual void TextExtent(const ZtString& text, int& width, int& height) = 0;
  // The text with its top left corner at (x, y), rotated counter-clockwise
  // about that point.
  virtual void Text(const ZtString& text, int x, int y, int rotation) = 0;
  virtual void Clip(int x0, int y0, int x1, int y1) = 0;
  virtual void Unclip() = 0;
};

// The graph script language: whitespace-separated tokens, a command name
// followed by its arguments; unknown tokens are skipped, "#" starts a
// comment to the end of the line, and a missing argument reads 0. The
// player keeps a pane's script text and its drawing state, and plays the
// whole text into a sink on every repaint. Playing never fails.
class ZtGraphScriptPlayer {
 public:
  // At most this many vertices of a "poly" are kept.
  static constexpr int kMaxPolygonVertices = 100;

  ZtGraphScriptPlayer() = default;

  // A text that a pane receives: exactly "clear" empties the script and
  // resets the window and the grid range; any other is appended after a
  // blank. True when the text is exactly "show" (repaint).
  bool Receive(const ZtString& text);
  const ZtString& GetScript() const { return mScript; }

  // Clears the area with the state the last playback left, resets the
  // state that is not kept between playbacks and plays the script.
  void Play(ZtGraphSink& sink);
  // Plays a text from the current state, without the opening clear.
  void Interpret(ZtGraphSink& sink, const ZtString& text);

  // World to pixel for the sink's area; 0 for an empty window extent.
  int PixelX(const ZtGraphSink& sink, double x) const;
  int PixelY(const ZtGraphSink& sink, double y) const;

  double PenX() const { return mPenX; }
  double PenY() const { return mPenY; }
  bool GridOn() const { return mGrid; }
  const ZtGraphColour& DrawingColour() const { return mColour; }
  const ZtGraphColour& BackgroundColour() const { return mBackground; }

  // The leading number of a token: a real (sign, digits, point, exponent)
  // or an integer (sign and digits); 0 without one.
  static double ReadReal(const char* token, long length);
  static long ReadInteger(const char* token, long length);

 private:
  class Reader;

  void ResetPlaybackState();
  void Clear(ZtGraphSink& sink);
  void DrawGrid(ZtGraphSink& sink);
  void GridLine(ZtGraphSink& sink, long index, double x0, double y0, double x1, double y1);
  void DrawText(ZtGraphSink& sink, const ZtString& text, double x, double y);
  void DrawPolygon(ZtGraphSink& sink, Reader& reader);
  void Command(ZtGraphSink& sink, Reader& reader, const std::string& name);
  void Apply(ZtGraphSink& sink, const ZtGraphColour& colour);

  ZtString mScript;
  // Kept between playbacks.
  ZtGraphColour mColour;
  // The colour last given to the sink.
  ZtGraphColour mApplied;
  ZtGraphColour mBackground{255, 255, 255, 255};
  bool mGrid = true;
  int mLineWidth = 1;
  // Reset by every playback.
  double mX0 = 0, mY0 = 0, mX1 = 1, mY1 = 1;
  double mGridX0 = 0, mGridY0 = 0, mGridX1 = 0, mGridY1 = 0;
  double mPenX = 0, mPenY = 0;
  double mPointRadius = 2.0;
  int mHAlign = 0;
  int mVAlign = 3;
  int mRotation = 0;
};

#endif
