#ifndef TESTS_SUPPORT_ZTGRAPHRECORDINGSINK_H
#define TESTS_SUPPORT_ZTGRAPHRECORDINGSINK_H

// A drawing sink for graph scripts that writes every call as a line of text
// ("line 0 100 200 0"), with text extents of 6 pixels per byte by 10. Free
// of GoogleTest, so the fuzz target uses it too.
#include <string>
#include <vector>

#include "ZtCharts/ZtGraphScriptPlayer.h"

namespace zttest {

class RecordingGraphSink : public ZtGraphSink {
 public:
  RecordingGraphSink(int width, int height, bool keep = true) : mWidth(width), mHeight(height), mKeep(keep) {}

  int Width() const override { return mWidth; }
  int Height() const override { return mHeight; }
  void SetColour(const ZtGraphColour& c) override { Add("colour", {c.red, c.green, c.blue, c.alpha}); }
  void SetLineWidth(int width) override { Add("width", {width}); }
  void SetFont(int points, int weight) override { Add("font", {points, weight}); }
  void Background(const ZtGraphColour& c) override { Add("background", {c.red, c.green, c.blue, c.alpha}); }
  void Line(int x0, int y0, int x1, int y1) override { Add("line", {x0, y0, x1, y1}); }
  void Point(int x, int y, int radius) override { Add("point", {x, y, radius}); }
  void Rectangle(int x0, int y0, int x1, int y1) override { Add("rect", {x0, y0, x1, y1}); }
  void Polygon(const int* xy, int count) override {
    std::vector<long> values{count};
    for (int i = 0; i < 2 * count; ++i) values.push_back(xy[i]);
    Add("poly", values);
  }
  void TextExtent(const ZtString& text, int& width, int& height) override {
    width = 6 * static_cast<int>(text.length());
    height = 10;
  }
  void Text(const ZtString& text, int x, int y, int rotation) override {
    Add("text " + std::string(text.c_str(), static_cast<size_t>(text.length())), {x, y, rotation});
  }
  void Clip(int x0, int y0, int x1, int y1) override { Add("clip", {x0, y0, x1, y1}); }
  void Unclip() override { Add("unclip", {}); }

  // The calls in order; with keep off only their number.
  std::vector<std::string> calls;
  long count = 0;

  // The calls that start with the word.
  std::vector<std::string> Of(const std::string& word) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
      if (call.compare(0, word.size() + 1, word + " ") == 0 || call == word) found.push_back(call);
    }
    return found;
  }

 private:
  void Add(const std::string& name, const std::vector<long>& values) {
    ++count;
    if (!mKeep) return;
    std::string line = name;
    for (long v : values) line += " " + std::to_string(v);
    calls.push_back(line);
  }

  int mWidth;
  int mHeight;
  bool mKeep;
};

}  // namespace zttest

#endif
