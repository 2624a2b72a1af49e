/*
 * Checks the text form of a ZtDataBase in both directions, as strings and as files. Fixed tables
 * cover what the writer quotes, what the reader accepts from hand-edited texts and what it
 * refuses, and a refused text has to leave the base as it was. Generated bases then go through the
 * writer and the reader and must come back equal. The line end runs through many of the tests: a
 * base takes it from the first one it reads, uses it when writing strings, and does not use it for
 * files, which get line feeds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ZtData/ZtDataBase.h"
#include "support/ZtDataBaseTestKit.h"
#include "ZtIO/ZtFileLocation.h"

namespace ztdatabasetext_test {
using zttest::Append;
using zttest::Bytes;
using zttest::Dump;
using zttest::ErrorCode;
using zttest::Text;


// A ZtError from the reader passes through to the calling test. The line-end checks need the base
// exactly as read, since a copy made from it would not carry the line end.
ZtDataBase Read(const std::string& text) {
  ZtDataBase db;
  db.ReadFromString(Text(text));
  return db;
}

TEST(ZtDataBaseTextTest, WritesTheDocumentedExampleByteForByte) {
  ZtDataBase db;
  db.ReadFromString("x = 1\r\n");  // takes CR LF as its line end
  // Clear drops the entries but keeps the line end, so reading one line and clearing is how a test
  // chooses CR LF.
  db.Clear();
  db.SetString("Name", "My Display");
  db.GetDB("Name", true)->SetString("Gamma", "2.2");
  // The value is quoted because of its blank, while 2.2 can stand bare. The sub-base follows its
  // entry in braces on lines of their own, with its content one tab deeper.
  const std::string expected = "Name = \"My Display\"\r\n{\r\n\tGamma = 2.2\r\n}\r\n";
  EXPECT_EQ(Bytes(db.WriteToString()), expected);

  ZtDataBase back;
  back.ReadFromString(Text(expected));
  EXPECT_EQ(Dump(back), "Name=My Display;{Gamma=2.2;}");
  EXPECT_EQ(Bytes(back.GetLineEnd()), "\r\n");
  EXPECT_EQ(Bytes(back.WriteToString()), expected);
}

TEST(ZtDataBaseTextTest, WriterIndentsLevelsAndUsesOneLineEndThroughout) {
  ZtDataBase db;
  db.SetString("a/b/c", "1");
  db.SetString("empty", "");
  db.GetDB("empty", true);
  db.SetString("", "x");
  // A base that has read nothing writes CR. The empty sub-base still gets its braces, since
  // without them it would be lost on reading.
  EXPECT_EQ(Bytes(db.WriteToString()), "a = \r{\r\tb = \r\t{\r\t\tc = 1\r\t}\r}\rempty = \r{\r}\r\"\" = x\r");
  // The level adds one tab in front of every line, and the line end passed in is used in place of
  // the base's own.
  EXPECT_EQ(Bytes(db.DB2String(1, "\n")),
            "\ta = \n\t{\n\t\tb = \n\t\t{\n\t\t\tc = 1\n\t\t}\n\t}\n\tempty = \n\t{\n\t}\n\t\"\" = x\n");
  EXPECT_EQ(Bytes(ZtDataBase().WriteToString()), "");
}

TEST(ZtDataBaseTextTest, EntryLinesQuoteWhatTheReaderWouldMisread) {
  // The column line is the form with quotes only where needed, quotedLine the form with quotes
  // throughout. A backslash stays single in a bare token and is doubled in a quoted one. "#x"
  // needs no quotes as a value, but "#key" does as a key, because a hash where an entry may start
  // opens a comment.
  const struct {
    const char* key;
    const char* value;
    const char* line;
    const char* quotedLine;
  } cases[] = {
      {"k", "plain", "k = plain", "\"k\" = \"plain\""},
      {"k", "", "k = ", "\"k\" = \"\""},
      {"", "v", "\"\" = v", "\"\" = \"v\""},
      {"k", "a b", "k = \"a b\"", "\"k\" = \"a b\""},
      {"k", "say \"hi\"", "k = \"say \\\"hi\\\"\"", "\"k\" = \"say \\\"hi\\\"\""},
      {"k", "back\\slash", "k = back\\slash", "\"k\" = \"back\\\\slash\""},
      {"k", "tab\there", "k = \"tab\there\"", "\"k\" = \"tab\there\""},
      {"k", "# not a comment", "k = \"# not a comment\"", "\"k\" = \"# not a comment\""},
      {"k", "#x", "k = #x", "\"k\" = \"#x\""},
      {"two words", "v", "\"two words\" = v", "\"two words\" = \"v\""},
      {"#key", "v", "\"#key\" = v", "\"#key\" = \"v\""},
      {"{", "v", "\"{\" = v", "\"{\" = \"v\""},
      {"}x", "v", "\"}x\" = v", "\"}x\" = \"v\""},
      {"a#{", "v", "a#{ = v", "\"a#{\" = \"v\""},
      {"\xEF\xBB\xBFk", "v", "\"\xEF\xBB\xBFk\" = v", "\"\xEF\xBB\xBFk\" = \"v\""},
  };
  for (const auto& c : cases) {
    const ZtDBData entry(c.key, c.value);
    EXPECT_EQ(Bytes(entry.GetString(false)), c.line);
    EXPECT_EQ(Bytes(entry.GetString(true)), c.quotedLine);
    // Both forms have to give back the same key and value, whichever of them a text contains.
    for (const char* line : {c.line, c.quotedLine}) {
      ZtDBData back;
      long pos = 0;
      back.SetString(line, pos);
      EXPECT_EQ(Bytes(back.GetKey()), c.key) << line;
      EXPECT_EQ(Bytes(back.GetVal()), c.value) << line;
      // The position ends right behind the line, which shows that the whole of it was consumed.
      EXPECT_EQ(pos, static_cast<long>(std::string(line).size()));
    }
  }
}

// Keys that would otherwise be read as a comment, a brace or a byte-order
// mark survive as the first entry of a text.
TEST(ZtDataBaseTextTest, SpecialKeysSurviveAtTheStartOfAText) {
  for (const char* key : {"#k", "#{", "{", "}", "\xEF\xBB\xBFk"}) {
    ZtDataBase db;
    db.SetString(key, "v");
    ZtDataBase back;
    back.ReadFromString(db.WriteToString());
    EXPECT_EQ(Dump(back), Dump(db)) << key;
  }
}

// NUL bytes end key tokens and quoted tokens: what cannot come back is
// refused by the writer instead of being written into an unreadable text.
TEST(ZtDataBaseTextTest, NulBytesAreWrittenOnlyWhereTheyReadBack) {
  ZtDataBase db;
  // The length is given because a plain literal would end at the NUL byte.
  db.SetString("bare", Text(std::string("x\0y", 3)));
  ZtDataBase back;
  // A bare value runs up to the line end, so a NUL byte inside it survives the trip.
  back.ReadFromString(db.WriteToString());
  EXPECT_EQ(Bytes(back.GetString("bare", "")), std::string("x\0y", 3));

  ZtDataBase quoted;
  quoted.ReadFromString(Text(std::string("k = a b\0c\n", 10)));
  EXPECT_EQ(Bytes(quoted.GetString("k", "")), std::string("a b\0c", 5));
  // This value came in bare, but its blank makes the writer want quotes, and a quoted token would
  // end at the NUL byte.
  EXPECT_ZT_ERROR(quoted.WriteToString(), ZtErr::FormatErr);

  ZtDataBase key;
  zttest::Append(key, Text(std::string("k\0", 2)), "v");
  EXPECT_ZT_ERROR(key.WriteToString(), ZtErr::FormatErr);
}

TEST(ZtDataBaseTextTest, ReaderAcceptsHandEditedTexts) {
  // A bare value runs to the line end, so a hash or trailing blanks belong to it, while a quoted
  // value ends at its closing quote and another entry may follow on the same line. If that quote
  // never comes, the opening quote and the rest of the text become the value. A block comment ends
  // only at "#}" at the start of a line, and reading goes on right behind it.
  const struct {
    const char* name;
    std::string text;
    const char* dump;
  } cases[] = {
      {"empty", "", ""},
      {"white space and comments", " \t\r\n# note\n#{\nk = 1\n#}\n  # k = 2\n", ""},
      {"byte-order mark only", "\xEF\xBB\xBF", ""},
      {"byte-order mark", "\xEF\xBB\xBFk = 1\n", "k=1;"},
      {"repeated key", "k = 1\nk = 2", "k=1;k=2;"},
      {"hash in a value", "k = value # note\n", "k=value # note;"},
      {"trailing blanks kept", "k = v  \nn = 1", "k=v  ;n=1;"},
      {"two quoted entries on a line", "a = \"x y\" b = \"z\"\n", "a=x y;b=z;"},
      {"equals at the end", "k =", "k=;"},
      {"equals and blanks at the end", "k =   ", "k=;"},
      {"equals before a line end", "k =\nx = 1\n", "k=;x=1;"},
      {"key and equals on separate lines", "k\n=  v\n", "k=v;"},
      {"quoted key", "\"a b\" = c\n", "a b=c;"},
      {"value over two lines", "k = \"one\r\ntwo\"\r\nn = 1\r\n", "k=one\r\ntwo;n=1;"},
      {"unclosed quoted value", "k = \"abc\n", "k=\"abc\n;"},
      {"escape before another byte stays", "k = \"a\\nb\"", "k=a\\nb;"},
      {"indentation is free", "\t\ta = 1\n   {\n b = 2\n\t}\n", "a=1;{b=2;}"},
      {"missing closer", "a = 1\n{\nb = 2\n", "a=1;{b=2;}"},
      {"closer on the top level ends the text", "a = 1\n}\nb = 2\n", "a=1;"},
      {"second opener replaces the sub-base", "a = 1\n{\nb = 2\n}\n{\nc = 3\n}\n", "a=1;{c=3;}"},
      {"hash as the last byte", "k = 1\n#", "k=1;"},
      {"comment right after the hash", "#\nk = 1", "k=1;"},
      {"NUL bytes between items", std::string("a = 1\n\0\0b = 2\n", 15), "a=1;b=2;"},
      {"block comment with CR LF and a one-byte line", "#{ x\r\n.\r\n#}\r\nk = 1\r\n", "k=1;"},
      {"indented closer does not end a block comment", "#{\n  #}\nk = 1\n#}k = 2\n", "k=2;"},
      {"empty line before the closer, LF", "#{\n\n#}\nk = 1\n", "k=1;"},
      {"empty line before the closer, CR LF", "#{\r\n\r\n#}\r\nk = 1\r\n", "k=1;"},
      {"unclosed block comment", "k = 1\n#{\nk = 2\n", "k=1;"},
      {"high bytes", "Sch\xC3\xA4rfe = \xFF\xFE\n", "Sch\xC3\xA4rfe=\xFF\xFE;"},
  };
  for (const auto& c : cases) {
    ZtDataBase db;
    db.ReadFromString(Text(c.text));
    EXPECT_EQ(Dump(db), c.dump) << c.name;
  }
}

TEST(ZtDataBaseTextTest, TheFirstLineEndFoundBecomesTheBasesLineEnd) {
  // A text without a line end leaves the default CR. LF followed by CR counts as LF, because the
  // first one decides, and a line end inside a quoted value counts as well.
  const struct {
    const char* text;
    const char* lineEnd;
  } cases[] = {{"", "\r"},
               {"k = 1", "\r"},
               {"a = 1\r\nb = 2\n", "\r\n"},
               {"a = 1\rb = 2", "\r"},
               {"a = 1\n\rb = 2", "\n"},
               {"k = \"x\ny\"\r\n", "\n"}};
  for (const auto& c : cases) {
    ZtDataBase db;
    db.ReadFromString(c.text);
    EXPECT_EQ(Bytes(db.GetLineEnd()), c.lineEnd) << c.text;
  }
  ZtDataBase lf = Read("k = 1\nk = 2");
  // The last line gets a line end too, although the text that was read had none there.
  EXPECT_EQ(Bytes(lf.WriteToString()), "k = 1\nk = 2\n");
  // A copy does not take the line end.
  ZtDataBase crlf = Read("k = 1\r\n");
  EXPECT_EQ(Bytes(ZtDataBase(crlf).WriteToString()), "k = 1\r");
}

TEST(ZtDataBaseTextTest, MalformedTextsRaiseAndLeaveTheBaseAsItWas) {
  // A brace gives a sub-base to the entry before it, so an opener with no entry before it on its
  // level is an IndexError. The other faults are in the form of an entry and give FormatErr.
  const struct {
    const char* name;
    std::string text;
    unsigned long code;
  } cases[] = {
      {"no equals", "k 1\n", ZtErr::FormatErr},
      {"no blank before equals", "k= 1\n", ZtErr::FormatErr},
      {"no blank after equals", "k =1\n", ZtErr::FormatErr},
      {"key without equals at the end", "a = 1\nk", ZtErr::FormatErr},
      {"unclosed quoted key", "\"k = 1\n", ZtErr::FormatErr},
      {"opener first", "{\nk = 1\n}\n", ZtErr::IndexError},
      {"opener first in a sub-base", "a = 1\n{\n{\n}\n}\n", ZtErr::IndexError},
      {"error inside a sub-base", "a = 1\n{\nb = 2\nc\n}\n", ZtErr::FormatErr},
      {"binary", std::string("\x00\x01\x02\xFF{", 5), ZtErr::FormatErr},
  };
  for (const auto& c : cases) {
    ZtDataBase db;
    // Gives the base content, a sub-base and a line end other than the default, so a partial read
    // or a reset would show in the checks below.
    db.ReadFromString("keep = this\n{\n\tsub = 1\n}\n");
    EXPECT_ZT_ERROR(db.ReadFromString(Text(c.text)), c.code) << c.name;
    EXPECT_EQ(Dump(db), "keep=this;{sub=1;}") << c.name;
    EXPECT_EQ(Bytes(db.GetLineEnd()), "\n") << c.name;
  }
}

// Builds depth openers and closes none, which the reader allows at the end of a text. Nested(2) is
// k, an opener, k, an opener and then leaf, so leaf lies two levels below the top.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "k = v\n{\n";
  return text + "leaf = 1\n";
}

TEST(ZtDataBaseTextTest, NestingIsLimitedToTheMaximumDepth) {
  ZtDataBase db;
  db.ReadFromString(Text(Nested(ZtDataBase::kMaxDepth)));
  const ZtDataBase* level = &db;
  // Follows the first entry down through the deepest nesting allowed; leaf must be waiting there.
  for (int i = 0; i < ZtDataBase::kMaxDepth; ++i) level = level->GetIndexedDB(0);
  EXPECT_EQ(Bytes(level->GetIndexedName(0)), "leaf");
  // What the reader takes the writer writes, and the other way round.
  const ZtString written = db.WriteToString();
  ZtDataBase back;
  back.ReadFromString(written);
  EXPECT_EQ(Bytes(back.WriteToString()), Bytes(written));

  EXPECT_ZT_ERROR(db.ReadFromString(Text(Nested(ZtDataBase::kMaxDepth + 1))), ZtErr::FormatErr);
  // A depth far beyond the limit has to end in the same error, not in recursion that uses up the
  // stack.
  EXPECT_ZT_ERROR(db.ReadFromString(Text(Nested(100000))), ZtErr::FormatErr);
  // level still points into db because the two refused reads left the base untouched. The cast is
  // allowed since db itself is not const.
  ZtDataBase* deepest = const_cast<ZtDataBase*>(level);
  // Gives leaf a sub-base, one level more than the limit, so now the writer has to refuse.
  deepest->GetDB("leaf", true);
  EXPECT_ZT_ERROR(db.WriteToString(), ZtErr::FormatErr);
}

TEST(ZtDataBaseTextTest, StepByStepReadingOfItems) {
  const ZtString text = "  # c\n #{\nx\n#}  k = 1\n";
  long pos = 0;
  // Passes the blanks, the line comment and the block comment. The k stands at offset 16, and the
  // position is left just behind it.
  EXPECT_EQ(ZtDataBase::GetNextChar(text, pos), 'k');
  EXPECT_EQ(pos, 17);
  ZtDataBase::SkipLine(text, pos);
  // The text has 22 bytes, so skipping the rest of the line lands on its end, where GetNextChar
  // answers 0.
  EXPECT_EQ(pos, 22);
  EXPECT_EQ(ZtDataBase::GetNextChar(text, pos), 0);

  const ZtString lines = "a\r\nb\n\rc\r\rd";
  long at = 0;
  // CR LF and LF CR are each skipped as one line end, giving 3 and 6. Two CR in a row are two line
  // ends, giving 8 and 9, and the last line ends with the text at 10.
  for (long expected : {3L, 6L, 8L, 9L, 10L}) {
    ZtDataBase::SkipLine(lines, at);
    EXPECT_EQ(at, expected);
  }

  ZtDataBase db;
  long p = 0;
  db.String2DB("a = 1\n}\nb = 2\n", p);
  EXPECT_EQ(Dump(db), "a=1;");
  // The closer on the top level is consumed and reading stops behind it: six bytes of the first
  // line plus the brace.
  EXPECT_EQ(p, 7);

  // A position before the start is refused; one past the end is the end.
  ZtDBData entry;
  for (long bad : {-1L, -100L}) {
    long q = bad;
    EXPECT_ZT_ERROR(ZtDataBase::GetNextChar(text, q), ZtErr::IndexError);
    EXPECT_ZT_ERROR(ZtDataBase::SkipLine(text, q), ZtErr::IndexError);
    EXPECT_ZT_ERROR(db.String2DB(text, q), ZtErr::IndexError);
    EXPECT_ZT_ERROR(entry.SetString(text, q), ZtErr::IndexError);
  }
  // The text has nothing left to read from here, so String2DB adds nothing and the entry from
  // before stays.
  long past = text.length() + 5;
  EXPECT_EQ(ZtDataBase::GetNextChar(text, past), 0);
  db.String2DB(text, past);
  EXPECT_EQ(Dump(db), "a=1;");
}

// Keys and values drawn from the bytes that the text form treats specially.
class RandomBase {
 public:
  explicit RandomBase(unsigned seed) : mRandom(seed) {}

  // Joins up to four pieces, so an empty token is possible, and so are openers and comment marks
  // put together by chance. No piece holds a NUL byte, because the writer may refuse those.
  std::string Token() {
    static const std::vector<std::string> pieces = {"a",    "Z",   "0",  " ",        "  ",   "\t", "\r", "\n",
                                                    "\r\n", "\"",  "\\", "#",        "#{",   "#}", "{",  "}",
                                                    "=",    " = ", "/",  "\xC3\xA9", "\xFF", "$x", ".",  ","};
    std::string text;
    const int n = static_cast<int>(mRandom() % 5);
    for (int i = 0; i < n; ++i) text += pieces[mRandom() % pieces.size()];
    return text;
  }

  // Puts up to five entries on a level and gives about one in three a sub-base. The depth check
  // stops the recursion, so there are at most five levels, 0 to 4.
  void Fill(ZtDataBase& db, int depth) {
    const int count = static_cast<int>(mRandom() % 6);
    for (int i = 0; i < count; ++i) {
      // Append takes the key literally. With SetString a "/" would be split into levels and a
      // repeated key would overwrite the earlier entry.
      Append(db, Text(Token()), Text(Token()));
      if (depth < 4 && mRandom() % 3 == 0) {
        ZtDataBase* sub = new ZtDataBase;
        Fill(*sub, depth + 1);
        // The flag true hands over the only reference, so db releases the sub-base later.
        db.SetIndexedDB(db.GetCount() - 1, sub, true);
      }
    }
  }

 private:
  // The standard fixes the numbers this engine gives for a seed, and using remainders avoids the
  // distributions, whose results may differ between libraries.
  std::mt19937 mRandom;
};

TEST(ZtDataBaseTextTest, GeneratedBasesSurviveWritingAndReading) {
  for (const char* lineEnd : {"\r", "\n", "\r\n"}) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
      ZtDataBase db;
      // Sets the line end for this round; the entry read along with it goes with Clear.
      db.ReadFromString(Text(std::string("x = 1") + lineEnd));
      db.Clear();
      RandomBase(seed).Fill(db, 0);
      const ZtString text = db.WriteToString();
      ZtDataBase back;
      back.ReadFromString(text);
      // Stops at the first failure and prints the seed and the text, which is enough to repeat
      // that case.
      ASSERT_EQ(Dump(back), Dump(db)) << "seed " << seed << " text:\n" << Bytes(text);
      // The first line end found may lie inside a quoted value, so the line end
      // is compared as written, not as read.
      ASSERT_EQ(Bytes(back.DB2String(0, lineEnd)), Bytes(text)) << "seed " << seed;
    }
  }
}

TEST(ZtDataBaseTextTest, FilesAreWrittenAndReadBack) {
  zttest::TempFolder folder;
  const ZtFileSpec spec(Text(folder.Root() + "/settings.txt"));
  ZtDataBase db;
  db.SetString("Name", "My Display");
  db.SetString("a/b", "1");
  db.WriteToFile(spec);
  ZtDataBase back;
  back.ReadFromFile(spec);
  EXPECT_EQ(Dump(back), "Name=My Display;a=;{b=1;}");

  // A second write replaces the file and leaves nothing else in the folder.
  db.Clear();
  db.SetString("only", "this");
  db.WriteToFile(spec);
  back.ReadFromFile(spec);
  EXPECT_EQ(Dump(back), "only=this;");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Root()))
    files += entry.is_regular_file();
  // Counts just settings.txt; a temporary file left over from either write would make it 2.
  EXPECT_EQ(files, 1);
}

// A file is written with LF line ends whatever the base read, so that the
// platform's tools read it line by line; files of every line end written
// before still read, and a value's own line ends stay as they were.
TEST(ZtDataBaseTextTest, FilesGetLineFeedsWhateverTheyWereReadWith) {
  zttest::TempFolder folder;
  const std::string path = folder.Root() + "/presets.txt";
  const ZtFileSpec spec(Text(path));
  // An empty stored text marks the base that is built by key and never reads a file. The note's
  // value contains a CR in the LF and CR LF files too, so a writer that converted value bytes
  // would be caught.
  const struct {
    const char* name;
    std::string stored;
  } cases[] = {{"never read", ""},
               {"CR", "Name = \"My Display\"\r{\r\tGamma = 2.2\r}\rNote = \"a\rb\"\r"},
               {"CR LF", "Name = \"My Display\"\r\n{\r\n\tGamma = 2.2\r\n}\r\nNote = \"a\rb\"\r\n"},
               {"LF", "Name = \"My Display\"\n{\n\tGamma = 2.2\n}\nNote = \"a\rb\"\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZtDataBase db;
    if (c.stored.empty()) {
      db.SetString("Name", "My Display");
      // The path makes the sub-base below Name, so this base equals the ones read from files.
      db.SetString("Name/Gamma", "2.2");
      db.SetString("Note", "a\rb");
    } else {
      zttest::WriteFile(path, c.stored);
      db.ReadFromFile(spec);
    }
    EXPECT_EQ(Dump(db), "Name=My Display;{Gamma=2.2;}Note=a\rb;");
    // Taken before the file is written, to show that using LF there does not change the line end
    // the base keeps for strings.
    const std::string before = Bytes(db.WriteToString());
    db.WriteToFile(spec);
    EXPECT_EQ(zttest::ReadFile(path), "Name = \"My Display\"\n{\n\tGamma = 2.2\n}\nNote = \"a\rb\"\n");
    EXPECT_EQ(Bytes(db.WriteToString()), before) << "the text form keeps the base's line end";
  }
}

TEST(ZtDataBaseTextTest, FileErrorsLeaveBaseAndFilesAlone) {
  zttest::TempFolder folder;
  ZtDataBase db;
  db.SetString("keep", "1");
  const ZtFileSpec missing(Text(folder.Root() + "/missing.txt"));
  EXPECT_ZT_ERROR(db.ReadFromFile(missing), ZtErr::FileNotOpen);
  EXPECT_EQ(Dump(db), "keep=1;");

  const ZtFileSpec noFolder(Text(folder.Root() + "/no/such/folder/x.txt"));
  EXPECT_ZT_ERROR(db.WriteToFile(noFolder), ZtErr::FileNotOpen);
  // The writer does not create missing folders on the way to a file.
  EXPECT_FALSE(std::filesystem::exists(folder.Root() + "/no"));
  // Neither a folder nor an empty name is replaced, and no temporary file
  // stays behind.
  std::filesystem::create_directory(folder.Root() + "/sub");
  EXPECT_ZT_ERROR(db.WriteToFile(ZtFileSpec(Text(folder.Root() + "/sub"))), ZtErr::FileNotOpen);
  EXPECT_ZT_ERROR(db.WriteToFile(ZtFileSpec()), ZtErr::FileNotOpen);
  EXPECT_TRUE(std::filesystem::is_directory(folder.Root() + "/sub"));
  // The one item is the folder sub, so the failed writes left nothing beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1);

  const std::string bad = folder.Root() + "/bad.txt";
  {
    // Written with plain file calls, because the base's own writer does not produce such a text.
    // The opener has no entry before it, which gives the IndexError below.
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    std::fputs("{ broken", f);
    std::fclose(f);
  }
  EXPECT_ZT_ERROR(db.ReadFromFile(ZtFileSpec(Text(bad))), ZtErr::IndexError);
  EXPECT_EQ(Dump(db), "keep=1;");
}

TEST(ZtDataBaseTextTest, ReplacingAFileKeepsItsModeAndLinks) {
  zttest::TempFolder folder;
  const std::string target = folder.Root() + "/target.txt";
  const std::string link = folder.Root() + "/link.txt";
  ZtDataBase db;
  db.SetString("v", "1");
  db.WriteToFile(ZtFileSpec(Text(target)));
  // Sets a mode that a newly created file would not usually have, so a replacement that did not
  // carry it over would show.
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  std::filesystem::create_symlink(target, link);

  db.SetString("v", "2");
  // Writing through the link has to replace the file it points to; replacing the path itself would
  // turn the link into a regular file.
  db.WriteToFile(ZtFileSpec(Text(link)));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
  ZtDataBase back;
  // Reads by the target's own name, which proves that the new content arrived there and not only
  // under the link's name.
  back.ReadFromFile(ZtFileSpec(Text(target)));
  EXPECT_EQ(Dump(back), "v=2;");
}

}  // namespace ztdatabasetext_test
