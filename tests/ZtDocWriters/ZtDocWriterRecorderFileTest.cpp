// The recorder's files: the simple text form, the data-base form and the
// recording written out as a document.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtDocWriters/ZtNewDocWriter.h"
#include "ZtDocWriters/ZtTextWriter.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace ztdocwriterrecorderfile_test {

using zttest::Bytes;

ZtFileSpec Spec(const std::string& path) {
  return ZtFileSpec(path.c_str());
}

// Every entry as "Command|a1|...|a6", one a line.
std::string Entries(ZtDocWriterRecorder& r) {
  std::string all;
  ZtString command;
  ZtString args[6];
  for (long i = 0; i < r.GetCount(); ++i) {
    r.GetLog(i, command, args[0], args[1], args[2], args[3], args[4], args[5]);
    all += Bytes(command);
    for (const ZtString& a : args) all += "|" + Bytes(a);
    all += "\n";
  }
  return all;
}

// The entries of a log as the data base holds them, in Entries' form, each
// checked for its key.
std::string LogEntries(const ZtDataBase& log) {
  std::string all;
  for (int i = 0; i < log.GetCount(); ++i) {
    EXPECT_EQ(Bytes(log.GetIndexedName(i)), std::to_string(i));
    all += Bytes(log.GetIndexedValue(i));
    const ZtDataBase* args = log.GetIndexedDB(i);
    for (int k = 1; k <= 6; ++k)
      all += "|" + (args ? Bytes(args->GetString(std::to_string(k).c_str(), "")) : std::string());
    all += "\n";
  }
  return all;
}

// The global setting for one test, removed again afterwards.
class ScopedRecorderText {
 public:
  explicit ScopedRecorderText(bool on) { ZtGlobalData::SetBool(kZtDocWriterRecorderText, on); }
  ~ScopedRecorderText() { ZtGlobalData::Remove(kZtDocWriterRecorderText); }
};

class ZtDocWriterRecorderFileTest : public zttest::QuietTest {
 protected:
  // The entries of a simple-form file with the bytes given.
  std::string Load(const std::string& bytes) {
    const std::string path = mFolder.WriteFile("in.txt", bytes);
    ZtDocWriterRecorder r;
    r.LoadFromFile(Spec(path), 1);
    return Entries(r);
  }

  zttest::TempFolder mFolder;
};

TEST_F(ZtDocWriterRecorderFileTest, SimpleFormWritesOneLineACall) {
  ZtDocWriterRecorder r;
  r.Begin();
  r.Text("two words");
  r.Text("say\"hi");
  r.Text("#tag");
  r.Text("");
  r.Move(12.3456, 7);
  r.Link("", "lost");
  r.End();
  const std::string path = mFolder.Path("r.txt");
  r.WriteSimpleFormat(Spec(path));
  EXPECT_EQ(zttest::ReadFile(path),
            "Begin\nText \"two words\"\nText say\\\"hi\nText \"#tag\"\nText\nMove 12.35 7.00\nLink\nEnd\n");
}

// What the writer writes, the reader reads back as it was: blanks, line
// ends, quotes anywhere (at the end too) and a leading "#".
TEST_F(ZtDocWriterRecorderFileTest, SimpleFormRoundTripKeepsEveryArgument) {
  const char* const texts[] = {"two words", "say\"hi",      "ends with \"quote\"", "\"quoted\"",
                               "#first",    "# with blank", "tab\there",           "line\nend\r\n",
                               "a\\b",      "\"",           zttest::kAwkwardCell,  zttest::kAccents};
  ZtDocWriterRecorder r;
  for (const char* text : texts) r.Label(text, "second");
  r.DrawText("x y", 1.5, -2);
  const std::string path = mFolder.Path("r.txt");
  r.SaveToFile(Spec(path), 1);
  ZtDocWriterRecorder back;
  back.LoadFromFile(Spec(path), 1);
  EXPECT_EQ(back.GetCount(), r.GetCount());
  EXPECT_EQ(Entries(back), Entries(r));
}

TEST_F(ZtDocWriterRecorderFileTest, SimpleFormReading) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* entries;
  };
  const Case cases[] = {
      {"CR", "Text \"a b\"\rNewLine\r", "Text|a b|||||\nNewLine||||||\n"},
      {"LF", "Text \"a b\"\nNewLine\n", "Text|a b|||||\nNewLine||||||\n"},
      {"CR LF and blank lines", "\r\n\r\nText x\r\n\n \t\r\nNewLine\r\n", "Text|x|||||\nNewLine||||||\n"},
      {"blanks before the line end", "Move 1 2 \t\rEnd\r", "Move|1|2||||\nEnd||||||\n"},
      {"last line without line end", "Begin\rText lost", "Begin||||||\n"},
      {"# alone on its line", "#\rBegin\r# \r", "Begin||||||\n"},
      {"# word skipped", "Text #note kept\r", "Text|kept|||||\n"},
      {"# word at the line end", "Text kept #note\rEnd\r", "Text|kept|||||\nEnd||||||\n"},
      {"escaped quote", "Text say\\\"hi\r", "Text|say\"hi|||||\n"},
      {"one pair of quotes goes", "Text \"\\\"x\\\"\"\r", "Text|\"x\"|||||\n"},
      {"quotes stuck to words", "Text \"a\"b\r", "Text|a|b||||\n"},
      {"empty quotes skipped", "Text \"\" x\r", "Text|x|||||\n"},
      {"seven words", "Image f 1 2 3 4 o\r", "Image|f|1|2|3|4|o\n"},
      {"stops at NUL", std::string("Begin\rEnd\r\0Text x\r", 17), "Begin||||||\nEnd||||||\n"},
      {"empty file", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.bytes), c.entries);
  }
}

// A bad line leaves the loaded recording as it was, so it still plays.
TEST_F(ZtDocWriterRecorderFileTest, EightWordsRaiseIndexErrorAndKeepTheOldLog) {
  ZtDocWriterRecorder r;
  r.Text("kept");
  r.NewLine();
  const std::string before = Entries(r);
  const std::string path = mFolder.WriteFile("bad.txt", "Text a\rText b\rA 1 2 3 4 5 6 7\rEnd\r");
  EXPECT_ZT_ERROR(r.LoadFromFile(Spec(path), 1), ZtErr::IndexError);
  EXPECT_EQ(r.GetCount(), 2);
  EXPECT_EQ(Entries(r), before);
  zttest::CallLog log;
  r.Playback(&log);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Text(kept)", "Text(\n)"}));

  EXPECT_ZT_ERROR(r.ReadSimpleFormat(Spec(path)), ZtErr::IndexError);
  EXPECT_EQ(Entries(r), before);
}

TEST_F(ZtDocWriterRecorderFileTest, UnknownCommandLoadsAndFailsAtPlayback) {
  const std::string path = mFolder.WriteFile("unknown.txt", "Text a\rFrobnicate 1\rText b\r");
  ZtDocWriterRecorder r;
  r.LoadFromFile(Spec(path), 1);
  EXPECT_EQ(r.GetCount(), 3);
  zttest::CallLog log;
  EXPECT_ZT_ERROR(r.Playback(&log), ZtErr::UnexpectedErr);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Text(a)"}));
}

TEST_F(ZtDocWriterRecorderFileTest, OtherFormsSaveNothingAndLoadEmpty) {
  ZtDocWriterRecorder r;
  r.Text("x");
  const std::string path = mFolder.Path("form2.txt");
  r.SaveToFile(Spec(path), 2);
  EXPECT_FALSE(std::filesystem::exists(path));
  mFolder.WriteFile("form2.txt", "Text y\r");
  r.LoadFromFile(Spec(path), 2);
  EXPECT_EQ(r.GetCount(), 0);
  EXPECT_EQ(Entries(r), "");
}

// Form 0 is the log as a data-base text: the data base's own reader loads
// it unchanged, and the recorder plays it back as recorded.
TEST_F(ZtDocWriterRecorderFileTest, DataBaseFormRoundTrip) {
  ZtDocWriterRecorder r;
  zttest::WriteSampleReport(r);
  r.DrawText("a \"b\"\n{c}", 1.25, 2);
  const std::string path = mFolder.Path("r.db");
  r.SaveToFile(Spec(path), 0);

  ZtDataBase read;
  read.ReadFromFile(Spec(path));
  EXPECT_EQ(read.GetCount(), r.GetCount());
  EXPECT_EQ(LogEntries(read), Entries(r));

  ZtDocWriterRecorder back;
  back.Text("replaced");
  back.LoadFromFile(Spec(path), 0);
  EXPECT_EQ(back.GetCount(), r.GetCount());
  EXPECT_EQ(Entries(back), Entries(r));
  ZtTextWriter a, b;
  r.Playback(&a);
  back.Playback(&b);
  EXPECT_EQ(Bytes(b.GetText()), Bytes(a.GetText()));
}

TEST_F(ZtDocWriterRecorderFileTest, UnopenableFilesRaiseTheFileErrors) {
  ZtDocWriterRecorder r;
  r.Text("kept");
  const ZtFileSpec missing = Spec(mFolder.Path("missing/r.txt"));
  for (int form : {0, 1}) {
    SCOPED_TRACE(form);
    EXPECT_NE(zttest::ErrorOf([&] { r.LoadFromFile(missing, form); }).GetErr(), 0u);
    EXPECT_NE(zttest::ErrorOf([&] { r.SaveToFile(missing, form); }).GetErr(), 0u);
    EXPECT_EQ(r.GetCount(), 1);
  }
}

// A text file becomes the simple form while text reports are recordings,
// plain text otherwise; an XML file is always plain text.
TEST_F(ZtDocWriterRecorderFileTest, WriteToFileByTypeAndSetting) {
  ZtDocWriterRecorder r;
  r.Begin();
  r.Text("two words");
  r.End();
  ZtTextWriter plain;
  r.Playback(&plain);
  const std::string text = Bytes(plain.GetText());
  ASSERT_NE(text.find("two words"), std::string::npos);

  const std::string txt = mFolder.Path("report.txt");
  {
    ScopedRecorderText on(true);
    r.WriteToFile(Spec(txt));
    EXPECT_EQ(zttest::ReadFile(txt), "Begin\nText \"two words\"\nEnd\n");
    const std::string xml = mFolder.Path("report.xml");
    r.WriteToFile(Spec(xml));
    EXPECT_EQ(zttest::ReadFile(xml), text);
  }
  {
    ScopedRecorderText off(false);
    r.WriteToFile(Spec(txt));
    EXPECT_EQ(zttest::ReadFile(txt), text);
  }
}

// A report that cannot be written whole (here a file size limit stands for
// a full disk) leaves the report it was to replace as it was, and no stray
// file beside it: each form is written beside and renamed over the old.
TEST_F(ZtDocWriterRecorderFileTest, AReportThatCannotBeWrittenWholeLeavesTheEarlierOne) {
  ZtDocWriterRecorder r;
  r.Begin();
  for (int i = 0; i < 400; ++i) r.Text("a line of the new report, long enough to pass the limit");
  r.End();
  ZtTextWriter plain;
  r.Playback(&plain);
  struct Case {
    const char* name;
    bool recorderText;  // the recorder writes its own simple form for .txt
    std::function<void(const ZtFileSpec&)> write;
  };
  const Case cases[] = {
      {"report.txt", false, [&](const ZtFileSpec& f) { plain.WriteToFile(f); }},
      {"report.html", false, [&](const ZtFileSpec& f) { r.WriteToFile(f); }},
      {"recorded.txt", true, [&](const ZtFileSpec& f) { r.WriteToFile(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedRecorderText text(c.recorderText);
    const std::string earlier = "the earlier report\n";
    const std::string path = mFolder.WriteFile(c.name, earlier);
    ZtError error;
    {
      zttest::ScopedFileSizeLimit limit(4096);
      error = zttest::ErrorOf([&] { c.write(Spec(path)); });
    }
    EXPECT_EQ(error.GetErr(), ZtErr::FileWriteFailed) << error.what();
    EXPECT_EQ(zttest::ReadFile(path), earlier);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder.Root()))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{c.name});
    std::filesystem::remove(path);
    // Without the limit the same write replaces it.
    mFolder.WriteFile(c.name, earlier);
    c.write(Spec(path));
    EXPECT_GT(zttest::ReadFile(path).size(), 4096u);
    std::filesystem::remove(path);
  }
}

TEST_F(ZtDocWriterRecorderFileTest, WriteToFileOfHTMLAndPDF) {
  ZtDocWriterRecorder r;
  r.Begin();
  r.Headline("Result");
  r.Text("first text");
  r.End();
  const std::string html = mFolder.Path("report.html");
  r.WriteToFile(Spec(html));
  const std::string page = zttest::ReadFile(html);
  EXPECT_NE(page.find("<html"), std::string::npos);
  EXPECT_NE(page.find("first text"), std::string::npos);

  if (!zttest::HavePdfTools()) {
    ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are missing";
  }
  const std::string pdf = mFolder.Path("report.pdf");
  r.WriteToFile(Spec(pdf));
  const std::string bytes = zttest::ReadFile(pdf);
  const zttest::ToolResult check = zttest::QpdfCheck(bytes);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  const std::string words = zttest::PdfToText(bytes).out;
  EXPECT_LT(words.find("Result"), words.find("first text"));
}

// A failing playback leaves the file as it was.
TEST_F(ZtDocWriterRecorderFileTest, FailingPlaybackLeavesTheFileUntouched) {
  const std::string path = mFolder.WriteFile("old.html", "old");
  ZtDocWriterRecorder r;
  r.Begin();
  r.SetLog(1, "Frobnicate");
  r.LoadFromFile(Spec(mFolder.WriteFile("u.txt", "Begin\rFrobnicate\r")), 1);
  EXPECT_ZT_ERROR(r.WriteToFile(Spec(path)), ZtErr::UnexpectedErr);
  EXPECT_EQ(zttest::ReadFile(path), "old");
}

}  // namespace ztdocwriterrecorderfile_test
