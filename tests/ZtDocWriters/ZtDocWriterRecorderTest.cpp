#include "ZtDocWriters/ZtDocWriterRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtDocWriters/ZtTextWriter.h"
#include "ZtDocWriters/ZtXMLWriter.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtTestKit.h"

namespace ztdocwriterrecorder_test {

using zttest::Bytes;

// Entry i as "Command|a1|a2|a3|a4|a5|a6".
std::string Entry(ZtDocWriterRecorder& r, long i) {
  ZtString command;
  ZtString args[6];
  r.GetLog(i, command, args[0], args[1], args[2], args[3], args[4], args[5]);
  std::string entry = Bytes(command);
  for (const ZtString& a : args) entry += "|" + Bytes(a);
  return entry;
}

class ZtDocWriterRecorderTest : public zttest::QuietTest {};

TEST_F(ZtDocWriterRecorderTest, EachCallBecomesOneEntry) {
  struct Case {
    std::function<void(ZtDocWriter&)> call;
    const char* entry;
  };
  const Case cases[] = {
      {[](ZtDocWriter& w) { w.SetOption("Color", "RGB 0 0 0"); }, "Option|Color|RGB 0 0 0||||"},
      {[](ZtDocWriter& w) { w.Cmd("HTMLCode", "<hr>"); }, "Cmd|HTMLCode|<hr>||||"},
      {[](ZtDocWriter& w) { w.Text(""); }, "Text||||||"},
      {[](ZtDocWriter& w) { w.BeginTable(3); }, "BeginTable|3|||||"},
      {[](ZtDocWriter& w) { w.NewPage(-1); }, "NewPage|-1|||||"},
      {[](ZtDocWriter& w) { w.BeginGraphic(100, 50.5, -1, 0.004); },
       "BeginGraphic|100.00|50.50|-1.00|0.00||"},
      {[](ZtDocWriter& w) { w.DrawRect(1, 2, 3, 4); }, "DrawRect|1.00|2.00|3.00|4.00||"},
      {[](ZtDocWriter& w) { w.FillRect(1, 2, 3, 4); }, "FillRect|1.00|2.00|3.00|4.00||"},
      {[](ZtDocWriter& w) { w.DrawText("t", 5, 6); }, "DrawText|t|5.00|6.00|||"},
      {[](ZtDocWriter& w) { w.DrawText("", 5, 6); }, "DrawText||||||"},
      {[](ZtDocWriter& w) { w.DrawCircle(1, 2, 3); }, "DrawCircle|1.00|2.00|3.00|||"},
      {[](ZtDocWriter& w) { w.FillCircle(1, 2, 3); }, "FillCircle|1.00|2.00|3.00|||"},
      {[](ZtDocWriter& w) { w.Move(12.3456, 7); }, "Move|12.35|7.00||||"},
      {[](ZtDocWriter& w) { w.Line(-0.5, 1e3); }, "Line|-0.50|1000.00||||"},
      {[](ZtDocWriter& w) { w.EndGraphic(2); }, "EndGraphic|2|||||"},
      {[](ZtDocWriter& w) { w.ImageFile(ZtFileSpec("/tmp/a.png"), 200, -1, 0, 0, "fit"); },
       "Image|/tmp/a.png|200.00|-1.00|0.00|0.00|fit"},
      {[](ZtDocWriter& w) { w.ShortenPath("/a/b/c"); }, "ShortenPath|/a/b/c|||||"},
      {[](ZtDocWriter& w) { w.Label("n", "t"); }, "Label|n|t||||"},
      {[](ZtDocWriter& w) { w.Link("", "text"); }, "Link||||||"},  // the text goes with the empty target
      {[](ZtDocWriter& w) { w.NewLine(); }, "NewLine||||||"},
      {[](ZtDocWriter& w) { w.Begin(); }, "Begin||||||"},
      {[](ZtDocWriter& w) { w.EndTableCell(); }, "EndTableCell||||||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ZtDocWriterRecorder r;
    c.call(r);
    ASSERT_EQ(r.GetCount(), 1);
    EXPECT_EQ(Entry(r, 0), c.entry);
    EXPECT_EQ(Bytes(r.GetText()), "");
  }
}

TEST_F(ZtDocWriterRecorderTest, EmptyDrawingsAndNumbersPlayBackAsRecorded) {
  ZtDocWriterRecorder r;
  r.Text("");
  r.DrawText("", 5, 6);
  r.Move(12.3456, 7);
  r.Link("", "lost");
  r.ImageFile(ZtFileSpec("/tmp/a b.png"), -1, 30, 1, 2, "opt");
  r.SetOption("Color", "RGB 0 0 0");
  zttest::CallLog target;
  r.Playback(&target);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Text()", "DrawText(,0,0)", "Move(12.35,7)", "Link(,)",
                                                    "ImageFile(/tmp/a b.png,-1,30,1,2,opt)",
                                                    "SetOption(Color,RGB 0 0 0)"}));
  EXPECT_EQ(Bytes(target.GetOption("Color", "")), "RGB 0 0 0");
  // Replayed any number of times, the recorder unchanged.
  target.calls.clear();
  r.Playback(&target);
  EXPECT_EQ(target.calls.size(), 6u);
  EXPECT_EQ(r.GetCount(), 6);
}

TEST_F(ZtDocWriterRecorderTest, OptionsAnswerDuringRecording) {
  ZtDocWriterRecorder r;
  r.SetOption("TextSize", "12");
  r.SaveState();
  r.SetOption("TextSize", "20");
  EXPECT_EQ(Bytes(r.GetOption("TextSize", "")), "20");
  r.RestoreState();
  EXPECT_EQ(Bytes(r.GetOption("TextSize", "")), "12");
  EXPECT_EQ(r.GetCount(), 4);
}

TEST_F(ZtDocWriterRecorderTest, SetLogKeepsEarlierArgumentsAndFindsEntriesByKey) {
  ZtDocWriterRecorder r;
  r.SetLog(0, "Text", "a", "b", "c");
  r.SetLog(0, "Label", "x", "", "y");  // an empty argument leaves the old value
  EXPECT_EQ(Entry(r, 0), "Label|x|b|y|||");
  r.SetLog(0, "NewLine");  // no first argument: the others stay as they were
  EXPECT_EQ(Entry(r, 0), "NewLine|x|b|y|||");
  EXPECT_EQ(r.GetCount(), 0);  // SetLog does not count

  // Entries written out of order are still found by their key.
  ZtDocWriterRecorder s;
  s.SetLog(5, "Text", "five");
  s.SetLog(0, "Text", "zero");
  s.SetLog(5, "Text", "again");
  s.SetLog(1, "End");
  EXPECT_EQ(Entry(s, 0), "Text|again|||||");
  EXPECT_EQ(Entry(s, 1), "Text|zero|||||");
  EXPECT_EQ(Entry(s, 2), "End||||||");
  EXPECT_ZT_ERROR(Entry(s, 3), ZtErr::IndexError);
}

TEST_F(ZtDocWriterRecorderTest, PlaybackErrors) {
  ZtDocWriterRecorder r;
  r.Text("first");
  r.Text("second");
  r.Text("third");
  EXPECT_ZT_ERROR(r.Playback(nullptr), ZtErr::ArgErr);
  r.SetLog(1, "Bogus", "x");
  zttest::CallLog target;
  EXPECT_ZT_ERROR(r.Playback(&target), ZtErr::UnexpectedErr);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Text(first)"}));
  // Errors of the target pass through.
  ZtDocWriterRecorder table;
  table.BeginTable(2);
  table.BeginTableCell();
  table.EndTableCell();
  table.Text("between cells");
  ZtTextWriter text;
  text.Begin();
  EXPECT_ZT_ERROR(table.Playback(&text), ZtErr::IndexError);
}

TEST_F(ZtDocWriterRecorderTest, ClearEmptiesTheLog) {
  ZtDocWriterRecorder r;
  r.Text("a");
  r.Append("buffer");
  r.Clear();
  EXPECT_EQ(r.GetCount(), 0);
  EXPECT_EQ(Bytes(r.GetText()), "");
  EXPECT_ZT_ERROR(Entry(r, 0), ZtErr::IndexError);
  r.Text("b");
  EXPECT_EQ(Entry(r, 0), "Text|b|||||");
}

TEST_F(ZtDocWriterRecorderTest, PlayingIntoARecorderRecordsAgain) {
  ZtDocWriterRecorder r;
  zttest::WriteSampleReport(r);
  ZtDocWriterRecorder copy;
  r.Playback(&copy);
  ASSERT_EQ(copy.GetCount(), r.GetCount());
  for (long i = 0; i < r.GetCount(); ++i) EXPECT_EQ(Entry(copy, i), Entry(r, i)) << i;
}

// A report recorded and played back gives the same document as the report
// written directly, in every writer.
TEST_F(ZtDocWriterRecorderTest, RecordingPlaysBackToTheSameDocument) {
  ZtDocWriterRecorder r;
  zttest::WriteSampleReport(r);
  const auto check = [&r](ZtDocWriter& direct, ZtDocWriter& played) {
    SCOPED_TRACE(direct.GetTypeName());
    zttest::WriteSampleReport(direct);
    played.SetStyleOption("Note", "TextSize", "9");  // styles are the writer's own, not recorded
    played.SetStyleOption("Note", "Color", "RGB 0 0 255");
    r.Playback(&played);
    EXPECT_FALSE(direct.GetText().isEmpty());
    EXPECT_EQ(Bytes(played.GetText()), Bytes(direct.GetText()));
  };
  ZtTextWriter text1, text2;
  check(text1, text2);
  ZtHTMLWriter html1, html2;
  check(html1, html2);
  ZtHTMLWriter sheet1, sheet2;
  sheet1.SetOption("StyleSheet", "td { color: red }\n");
  sheet2.SetOption("StyleSheet", "td { color: red }\n");
  check(sheet1, sheet2);
  ZtXMLWriter xml1, xml2;
  check(xml1, xml2);
}

}  // namespace ztdocwriterrecorder_test
