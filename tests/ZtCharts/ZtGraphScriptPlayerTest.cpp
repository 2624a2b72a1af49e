#include "ZtCharts/ZtGraphScriptPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ZtGraphRecordingSink.h"
#include "support/ZtTestKit.h"

namespace ztgraphscriptplayer_test {

using Calls = std::vector<std::string>;

// The calls of one playback of the script on a 200 x 100 area.
Calls Played(const std::string& script, ZtGraphScriptPlayer& player) {
  zttest::RecordingGraphSink sink(200, 100);
  player.Receive(ZtString(script.c_str()));
  player.Play(sink);
  return sink.calls;
}

Calls Played(const std::string& script) {
  ZtGraphScriptPlayer player;
  return Played(script, player);
}

// The calls after the last background, i.e. after the script's own clear.
Calls AfterLastClear(const Calls& calls) {
  size_t last = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].rfind("background", 0) == 0) last = i;
  }
  return Calls(calls.begin() + static_cast<long>(last) + 1, calls.end());
}

size_t CountOf(const Calls& calls, const std::string& word) {
  size_t n = 0;
  for (const std::string& c : calls) n += c.rfind(word + " ", 0) == 0 ? 1 : 0;
  return n;
}

TEST(ZtGraphScriptPlayerTest, NumbersAreLeadingPartsOfTokens) {
  const struct {
    const char* token;
    double real;
    long integer;
  } cases[] = {
      {"255.0", 255, 255},
      {"2.9", 2.9, 2},
      {"-7x", -7, -7},
      {"x", 0, 0},
      {"", 0, 0},
      {"1.5e2x", 150, 1},
      {"-.5", -0.5, 0},
      {".", 0, 0},
      {"1e", 1, 1},
      {"+3E-1", 0.3, 3},
      {"99999999999999999999", 1e20, 9223372036854775807L},
  };
  for (const auto& c : cases) {
    const long length = static_cast<long>(std::string(c.token).size());
    EXPECT_DOUBLE_EQ(ZtGraphScriptPlayer::ReadReal(c.token, length), c.real) << c.token;
    EXPECT_EQ(ZtGraphScriptPlayer::ReadInteger(c.token, length), c.integer) << c.token;
  }
}

TEST(ZtGraphScriptPlayerTest, CommandsDrawInPixelsOfTheWorldWindow) {
  const Calls calls =
      AfterLastClear(Played("grid off clear r 0 0 10 10 m 2 3 l 5 5 ps 3.7 p 10 0 f 0 10 5 5 lw 3 poly 3 0 0 "
                            "10 0 10 10 e 7 ft show"));
  EXPECT_EQ(calls, (Calls{"colour 0 0 0 255", "line 40 70 100 50", "point 200 100 3", "rect 0 0 100 50",
                          "width 3", "poly 3 0 100 200 100 200 0"}));
  // A window of no width maps every x to 0.
  EXPECT_EQ(AfterLastClear(Played("grid off clear r 3 0 3 1 l 9 1")),
            (Calls{"colour 0 0 0 255", "line 0 100 0 0"}));
}

TEST(ZtGraphScriptPlayerTest, ColoursWrapAndKeepTheirOpacity) {
  ZtGraphScriptPlayer player;
  const Calls calls = AfterLastClear(Played("grid off clear c 300 -1 256 o 128 c 1 2 3 bc 10 20 30", player));
  EXPECT_EQ(calls,
            (Calls{"colour 0 0 0 255", "colour 44 255 0 255", "colour 44 255 0 128", "colour 1 2 3 128"}));
  EXPECT_EQ(player.DrawingColour(), (ZtGraphColour{1, 2, 3, 128}));
  // The next playback applies black, clears with the kept background and
  // the kept flag, then plays from the start.
  zttest::RecordingGraphSink sink(200, 100);
  player.Play(sink);
  ASSERT_GE(sink.calls.size(), 4u);
  EXPECT_EQ(sink.calls[0], "colour 0 0 0 255");
  EXPECT_EQ(sink.calls[1], "width 1");
  EXPECT_EQ(sink.calls[2], "background 10 20 30 255");
  EXPECT_EQ(sink.calls[3], "colour 0 0 0 255");
}

TEST(ZtGraphScriptPlayerTest, TheGridFlagTakesEffectAtTheNextClear) {
  ZtGraphScriptPlayer player;
  // The opening clear of the first playback has the grid on (frame only in
  // the unit window); "grid off" then "clear" draws none.
  Calls calls = Played("grid off clear", player);
  EXPECT_EQ(CountOf(AfterLastClear(calls), "line"), 0u);
  EXPECT_EQ(CountOf(calls, "line"), 4u + 18u);
  EXPECT_FALSE(player.GridOn());
  // "grid on" alone draws nothing until the next clear.
  calls = Played("grid on", player);
  EXPECT_EQ(CountOf(AfterLastClear(calls), "line"), 0u);
  EXPECT_TRUE(player.GridOn());
  zttest::RecordingGraphSink sink(200, 100);
  player.Play(sink);
  EXPECT_GT(CountOf(sink.calls, "line"), 0u);
}

TEST(ZtGraphScriptPlayerTest, GridLinesSpacingShadesAndFrame) {
  // 0 .. 100: lines every 10 strictly inside, all light; the frame around
  // the grid range in black.
  Calls calls = AfterLastClear(Played("r -10 -10 101 101 gridrange 0 0 100 100 clear"));
  EXPECT_EQ(CountOf(calls, "line"), 9u + 9u + 4u);
  EXPECT_EQ(calls[0], "colour 192 192 192 255");
  EXPECT_EQ(calls[1], "line 36 91 36 1");  // x = 10
  const Calls frame(calls.end() - 6, calls.end());
  EXPECT_EQ(frame, (Calls{"colour 0 0 0 255", "line 18 91 198 91", "line 198 91 198 1", "line 198 1 18 1",
                          "line 18 1 18 91", "colour 0 0 0 255"}));
  // Across zero: the zero line dark, every tenth line medium, in the stored
  // opacity.
  calls = AfterLastClear(Played("o 77 r -140 -130 121 121 gridrange -120 -120 120 120 clear"));
  EXPECT_EQ(CountOf(calls, "line"), 23u + 23u + 4u);
  std::vector<std::string> shades;
  for (const std::string& c : calls) {
    if (c.rfind("colour", 0) == 0 && (shades.empty() || shades.back() != c)) shades.push_back(c);
  }
  EXPECT_EQ(shades[0], "colour 192 192 192 77");
  EXPECT_NE(std::find(shades.begin(), shades.end(), "colour 64 64 64 77"), shades.end());
  EXPECT_NE(std::find(shades.begin(), shades.end(), "colour 128 128 128 77"), shades.end());
}

TEST(ZtGraphScriptPlayerTest, ClipCornersAreIntegers) {
  EXPECT_EQ(AfterLastClear(Played("grid off clear clip 0.5 0.5 1 1 unclip")),
            (Calls{"colour 0 0 0 255", "clip 0 100 200 0", "unclip"}));
}

TEST(ZtGraphScriptPlayerTest, TextsQuotingAndAlignment) {
  const struct {
    const char* script;
    const char* call;
  } cases[] = {
      {"t abcd 0.5 0.5", "text abcd 100 40 0"},  // default: bottom at y
      {"al 1 2 t abcd 0.5 0.5", "text abcd 76 45 0"},
      {"al 2 0 t abcd 0.5 0.5", "text abcd 88 50 0"},
      {"al 0 4 t abcd 0.5 0.5", "text abcd 100 50 0"},
      {"rot 90 al 1 3 t abcd 0.5 0.5", "text abcd 90 74 90"},
      {"rot 90 al 2 2 t abcd 0.5 0.5", "text abcd 95 62 90"},
      {"rot 45 al 1 3 t abcd 0.5 0.5", "text abcd 76 40 45"},
      // An unquoted second word is read as x; quoted, both words are drawn.
      {"t two words 0.5 0.5", "text two 0 40 0"},
      {"t \"two words\" 0.5 0.5", "text two words 100 40 0"},
      {"t \"say \\\"hi\\\"\" 0 0", "text say \\\"hi\\\" 0 90 0"},
      {"t \"unended 0 0", "text unended 0 0 0 90 0"},
  };
  for (const auto& c : cases) {
    const Calls texts = [&] {
      Calls found;
      for (const std::string& call : Played(c.script)) {
        if (call.rfind("text ", 0) == 0) found.push_back(call);
      }
      return found;
    }();
    EXPECT_EQ(texts, (Calls{c.call})) << c.script;
  }
}

TEST(ZtGraphScriptPlayerTest, CommentsUnknownTokensAndTruncatedScriptsEndCleanly) {
  ZtGraphScriptPlayer player;
  Played("# l 1 1 drawn never\rm 0.25 0.75 bogus 12 # to the end", player);
  EXPECT_EQ(player.PenX(), 0.25);
  EXPECT_EQ(player.PenY(), 0.75);
  const Calls truncated = AfterLastClear(Played("grid off clear m 0.5 0.5 l 1"));
  EXPECT_EQ(truncated, (Calls{"colour 0 0 0 255", "line 100 50 200 100"}));
  EXPECT_EQ(AfterLastClear(Played("grid off clear \"c 1 2 3\" fs 0 fs -4 fs 12 fw 700.9")),
            (Calls{"colour 0 0 0 255", "font 10 -1", "font 12 -1", "font -1 700"}));
}

TEST(ZtGraphScriptPlayerTest, PolygonsKeepAHundredVerticesAndEndWithTheText) {
  // A count far beyond the text: the missing pairs are the origin, without
  // reading them one by one.
  const Calls huge = AfterLastClear(Played("grid off clear poly 2000000000"));
  ASSERT_EQ(huge.size(), 2u);
  std::string expected = "poly 100";
  for (int i = 0; i < 100; ++i) expected += " 0 100";
  EXPECT_EQ(huge[1], expected);
  // 150 pairs given: the first 100 kept, the rest read and dropped, and the
  // script goes on after them.
  std::string script = "grid off clear poly 150";
  for (int i = 0; i < 150; ++i) script += " 1 1";
  script += " c 1 2 3";
  const Calls many = AfterLastClear(Played(script));
  ASSERT_EQ(many.size(), 3u);
  EXPECT_EQ(many[1].substr(0, 13), "poly 100 200 ");
  EXPECT_EQ(many[2], "colour 1 2 3 255");
  // Fewer than two vertices draw nothing.
  EXPECT_EQ(CountOf(Played("poly 1 0.5 0.5 poly -3"), "poly"), 0u);
}

TEST(ZtGraphScriptPlayerTest, TheTextsAPaneReceives) {
  ZtGraphScriptPlayer player;
  EXPECT_FALSE(player.Receive("r 0 0 10 10"));
  EXPECT_TRUE(player.Receive("show"));
  EXPECT_STREQ(player.GetScript().c_str(), " r 0 0 10 10 show");
  EXPECT_FALSE(player.Receive("clear"));
  EXPECT_STREQ(player.GetScript().c_str(), "");
  // "clear" inside a text is kept: it only repaints the background.
  EXPECT_FALSE(player.Receive("clear m 1 1"));
  EXPECT_STREQ(player.GetScript().c_str(), " clear m 1 1");
}

}  // namespace ztgraphscriptplayer_test
