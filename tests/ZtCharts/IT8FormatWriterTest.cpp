#include "ZtCharts/IT8FormatWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtKeptFileChecks.h"
#include "support/ZtTestKit.h"

namespace it8formatwriter_test {

// A header that fixes the lines the writer would otherwise make itself.
void FixedHeader(ZtDataBase& db) {
  db.SetString("ORIGINATOR", "me");
  db.SetString("FILE_DESCRIPTOR", "d");
  db.SetString("CREATED", "2020-01-02T03:04:05");
}

ZtMatrix Colours(unsigned long type, int rows, int columns, double start) {
  ZtMatrix m(rows, columns, type);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) m.Value(r, c) = start + 10 * c + r;
  }
  return m;
}

std::string Write(const ZtMatrix& main, const ZtMatrix& second, const ZtMatrix& third, const ZtDataBase* db,
                  int precision = 5) {
  IT8FormatMatrixWriter writer(main, second, third, db, precision);
  return zttest::Bytes(writer.Write2String());
}

std::string Rewrite(const std::string& text, ZtDataBase& db) {
  ZtMatrix m;
  db.Clear();
  IT8Format2MatrixReader reader(m, 0, &db);
  reader.ReadFromString(zttest::Text(text));
  return Write(m, ZtMatrix(), ZtMatrix(), &db);
}

class IT8FormatWriterTest : public zttest::QuietTest {};

TEST_F(IT8FormatWriterTest, WritesHeaderFormatAndRows) {
  ZtDataBase db;
  FixedHeader(db);
  db.SetString("KEYWORD/0", "MY_KEY");
  db.SetString("KEYWORD/1", "");
  db.SetString("MY_KEY", "a \"b\" c\\d");
  db.SetString("NUMBER_OF_SETS", "99");
  db.SetString(".hidden", "x");
  db.SetString("EMPTY", "");
  db.SetString("SAMPLE_ID/0", "A1");
  db.SetString("SAMPLE_ID/1", "A2");
  const std::string text = Write(Colours(ZtSpace::RGB, 3, 2, 1), Colours(ZtSpace::Lab, 3, 2, 50),
                                 Colours(ZtSpace::XYZN, 3, 2, 0.5), &db);
  EXPECT_EQ(text,
            "CGATS.17\n"
            "ORIGINATOR\t\"me\"\n"
            "FILE_DESCRIPTOR\t\"d\"\n"
            "CREATED\t\"2020-01-02T03:04:05\"\n"
            "KEYWORD\t\"MY_KEY\"\n"
            "MY_KEY\t\"a \\\"b\\\" c\\\\d\"\n"
            "EMPTY\n"
            "NUMBER_OF_FIELDS 10\n"
            "BEGIN_DATA_FORMAT\n"
            "SAMPLE_ID\tRGB_R\tRGB_G\tRGB_B\tLAB_L\tLAB_A\tLAB_B\tXYZN_X\tXYZN_Y\tXYZN_Z\n"
            "END_DATA_FORMAT\n"
            "NUMBER_OF_SETS 2\n"
            "BEGIN_DATA\n"
            "A1\t1.000\t2.000\t3.000\t50.000\t51.000\t52.000\t0.50000\t1.50000\t2.50000\n"
            "A2\t11.000\t12.000\t13.000\t60.000\t61.000\t62.000\t10.50000\t11.50000\t12.50000\n"
            "END_DATA\n");
}

TEST_F(IT8FormatWriterTest, DefaultHeaderLines) {
  zttest::TempHome home;
  ZtGlobalData::Init();
  ZtGlobalData::SetString("ApplicationName", "Cal \"X\"");
  const std::string text = Write(Colours(ZtSpace::GRAY, 1, 1, 5), ZtMatrix(), ZtMatrix(), nullptr);
  const std::string start = "CGATS.17\nORIGINATOR \"Cal \\\"X\\\"\"\nFILE_DESCRIPTOR \"Unknown\"\nCREATED \"";
  ASSERT_EQ(text.substr(0, start.size()), start);
  // "%04d-%02d-%02dT%02d:%02d:%02d" and the closing quote
  const std::string created = text.substr(start.size(), 21);
  EXPECT_EQ(created[4], '-');
  EXPECT_EQ(created[10], 'T');
  EXPECT_EQ(created.substr(19), "\"\n");
  EXPECT_NE(text.find("GRAY\nEND_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n5.000\nEND_DATA\n"),
            std::string::npos);
  ZtGlobalData::Clear();
}

TEST_F(IT8FormatWriterTest, DecimalsFollowTheColourType) {
  struct Case {
    unsigned long type;
    int precision;
    const char* first;
  };
  const Case cases[] = {
      {ZtSpace::Remission, 5, "0.25000"},
      {ZtSpace::Transmission, 4, "0.2500"},
      {ZtSpace::Yxy, 5, "0.25000"},
      {ZtSpace::Norm(3), 3, "0.250"},
      {ZtSpace::Emission, 5, "0.250"},
      {ZtSpace::Lab, 5, "0.250"},
      {ZtSpace::RGB, 1, "0"},
  };
  for (const Case& c : cases) {
    IT8FormatMatrixWriter writer(ZtMatrix(), ZtMatrix(), ZtMatrix(), nullptr, c.precision);
    ZtVector colour(ZtColorType::GetDim(c.type), c.type);
    colour.Fill(0.25);
    const std::string values = zttest::Bytes(writer.VectorToString(colour));
    EXPECT_EQ(values.substr(0, values.find('\t')), c.first) << ZtColorType::GetName(c.type).c_str();
    EXPECT_NE(values.back(), '\t');
  }
}

TEST_F(IT8FormatWriterTest, SetsOfAnotherCountAreLeftOut) {
  ZtDataBase db;
  FixedHeader(db);
  const ZtMatrix rgb = Colours(ZtSpace::RGB, 3, 2, 1);
  const ZtMatrix lab = Colours(ZtSpace::Lab, 3, 2, 50);
  const ZtMatrix shortXYZ = Colours(ZtSpace::XYZ, 3, 1, 0);
  // A third set of the right count moves up into the second place.
  const std::string moved = Write(rgb, shortXYZ, lab, &db);
  EXPECT_NE(moved.find("NUMBER_OF_FIELDS 6\n"), std::string::npos);
  EXPECT_NE(moved.find("RGB_B\tLAB_L"), std::string::npos);
  EXPECT_EQ(moved.find("XYZ_X"), std::string::npos);
  // A sample column whose count differs from the sets' is not written.
  db.SetString("SAMPLE_NAME/0", "only one");
  EXPECT_EQ(Write(rgb, ZtMatrix(), ZtMatrix(), &db).find("SAMPLE_NAME"), std::string::npos);
}

TEST_F(IT8FormatWriterTest, EmptySampleValuesAreNumbered) {
  ZtDataBase db;
  FixedHeader(db);
  for (int i = 0; i < 3; ++i) db.SetString(("SAMPLE_ID/" + std::to_string(i)).c_str(), "");
  const std::string text = Write(Colours(ZtSpace::GRAY, 1, 3, 1), ZtMatrix(), ZtMatrix(), &db);
  EXPECT_NE(text.find("BEGIN_DATA\n0\t1.000\n1\t11.000\n2\t21.000\nEND_DATA"), std::string::npos);
}

// Names with blanks, quotes or '#' are quoted and read back whole.
TEST_F(IT8FormatWriterTest, SampleValuesSurviveTheRoundTrip) {
  const char* names[] = {"plain", "two words", "say \"hi\"", "#1",
                         "a#b",   "tab\there", "end_data",   "back\\slash"};
  const int n = static_cast<int>(std::size(names));
  ZtDataBase db;
  FixedHeader(db);
  for (int i = 0; i < n; ++i) db.SetString(("SAMPLE_NAME/" + std::to_string(i)).c_str(), names[i]);
  const ZtMatrix lab = Colours(ZtSpace::Lab, 3, n, 1);
  const std::string text = Write(lab, ZtMatrix(), ZtMatrix(), &db);
  EXPECT_NE(text.find("\nplain\t"), std::string::npos);
  EXPECT_NE(text.find("\n\"two words\"\t"), std::string::npos);

  ZtMatrix back;
  ZtDataBase info;
  IT8Format2MatrixReader reader(back, 0, &info);
  reader.ReadFromString(zttest::Text(text));
  ASSERT_EQ(back.Width(), n);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(zttest::Bytes(info.GetString(("SAMPLE_NAME/" + std::to_string(i)).c_str(), "")), names[i]);
    EXPECT_DOUBLE_EQ(back.Value(2, i), lab.Value(2, i));
  }
}

TEST_F(IT8FormatWriterTest, RowLengthAndOrientation) {
  ZtDataBase db;
  FixedHeader(db);
  db.SetString("LGOROWLENGTH", "-12");
  const std::string text = Write(Colours(ZtSpace::GRAY, 1, 2, 1), ZtMatrix(), ZtMatrix(), &db);
  EXPECT_NE(text.find("\nLGOROWLENGTH\t12\nZtORIENTATION\t-12\n"), std::string::npos);
  ZtDataBase back;
  Rewrite(text, back);
  EXPECT_EQ(zttest::Bytes(back.GetString("LGOROWLENGTH", "")), "-12");

  db.SetString("LGOROWLENGTH", "0");
  EXPECT_NE(
      Write(Colours(ZtSpace::GRAY, 1, 2, 1), ZtMatrix(), ZtMatrix(), &db).find("\nLGOROWLENGTH\t\"0\"\n"),
      std::string::npos);
}

// From the second rewrite on the text stays the same: quoted header values
// no longer grow backslashes, the "IS12642" identifier is kept.
TEST_F(IT8FormatWriterTest, RewritingIsStable) {
  const std::string original =
      "IS12642\nORIGINATOR \"say \\\"x\\\" c:\\\\dir\"\nKEYWORD \"K\"\nK \"v\"\nLGOROWLENGTH "
      "6\nZtORIENTATION -6\n"
      "BEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME CMYK_C CMYK_M CMYK_Y CMYK_K\nEND_DATA_FORMAT\n"
      "BEGIN_DATA\n1 \"n 1\" 0 10 20 30\n2 \"n#2\" 40 50 60 70\nEND_DATA\n";
  ZtDataBase db;
  const std::string first = Rewrite(original, db);
  EXPECT_EQ(first.substr(0, 8), "IS12642\n");
  EXPECT_EQ(zttest::Bytes(db.GetString("ORIGINATOR", "")), "say \"x\" c:\\dir");
  const std::string second = Rewrite(first, db);
  const std::string third = Rewrite(second, db);
  EXPECT_EQ(second, third);
  EXPECT_EQ(zttest::Bytes(db.GetString("ORIGINATOR", "")), "say \"x\" c:\\dir");
}

// Every header key the reader takes comes back as the same key with the same
// value: keys quoted over line ends, with blanks or a leading '#' or quote,
// nested keys ("a/b" and an empty last key "a//"), and keys that are words
// the reader acts on ("BEGIN_DATA/" stores under BEGIN_DATA), and a key that
// holds a NUL byte.
TEST_F(IT8FormatWriterTest, HeaderKeysReadBackAsTheSameKeys) {
  using namespace std::literals;
  struct Case {
    std::string line;  // as it stands in the file
    std::string path;  // the data-base path it is read into
    std::string value;
  };
  const Case cases[] = {
      {"\"\nBEGIN_DATA\"", "\nBEGIN_DATA", ""},
      {"\"\nBEGIN_DATA_FORMAT\" \"v\"", "\nBEGIN_DATA_FORMAT", "v"},
      {"\"two words\" 1", "two words", "1"},
      {"\"#not a comment\" 2", "#not a comment", "2"},
      {"\"\\\"quoted\" 3", "\"quoted", "3"},
      {"\"back\\\\slash\\x\" 4", "back\\slash\\x", "4"},
      {"a/b 5", "a/b", "5"},
      {"a//c 6", "a//c", "6"},
      {"e// 7", "e//", "7"},
      {"BEGIN_DATA/ 8", "BEGIN_DATA", "8"},
      {"ZtORIENTATION/ 9", "ZtORIENTATION", "9"},
      {"KEYWORD/ 10", "KEYWORD", "10"},
      {"\"nul\0inside\" 11"s, "nul\0inside"s, "11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ZtString path = zttest::Text(c.path);
    const std::string text =
        "CGATS.17\n" + c.line + "\nBEGIN_DATA_FORMAT\nGRAY\nEND_DATA_FORMAT\nBEGIN_DATA\n2\nEND_DATA\n";
    ZtDataBase read;
    const std::string written = Rewrite(text, read);
    ASSERT_TRUE(read.Exists(path));
    EXPECT_EQ(zttest::Bytes(read.GetString(path, "-")), c.value);
    ZtDataBase back;
    ZtMatrix m;
    IT8Format2MatrixReader reader(m, 0, &back);
    ASSERT_EQ(zttest::ErrorCode([&] { reader.ReadFromString(zttest::Text(written)); }), 0ul) << written;
    EXPECT_EQ(m.Width(), 1);
    EXPECT_EQ(zttest::Bytes(back.GetString(path, "-")), c.value) << written;
  }
}

// A key that holds a line end is written in quotes, so the word after the
// line end stays inside it.
TEST_F(IT8FormatWriterTest, KeysWithLineEndsAreQuoted) {
  ZtDataBase db;
  FixedHeader(db);
  db.SetString("\nBEGIN_DATA", "");
  db.SetString("x\ny", "v");
  db.SetString("a/b", "c");
  const std::string text = Write(Colours(ZtSpace::GRAY, 1, 1, 1), ZtMatrix(), ZtMatrix(), &db);
  EXPECT_NE(text.find("\n\"\nBEGIN_DATA\"\n\"x\ny\"\t\"v\"\na/b\t\"c\"\nNUMBER_OF_FIELDS"), std::string::npos)
      << text;
}

// The reader takes the rest of a header line below 9999 characters; the
// writer writes what fits and refuses the rest (a Latin-1 text read in grows
// as UTF-8) rather than write a file that does not read.
TEST_F(IT8FormatWriterTest, HeaderValuesTooLongToReadBackAreRefused) {
  const auto text = [](size_t length) {
    ZtDataBase db;
    FixedHeader(db);
    db.SetString("K", zttest::Text(std::string(length, 'v')));
    return Write(Colours(ZtSpace::GRAY, 1, 1, 1), ZtMatrix(), ZtMatrix(), &db);
  };
  ZtDataBase back;
  Rewrite(text(9996), back);
  EXPECT_EQ(back.GetString("K", "").length(), 9996);
  EXPECT_ZT_ERROR(text(9997), ZtErr::BufferTooSmall);
  const std::string tooLong = "CGATS.17\nK \"" + std::string(9997, 'v') +
                              "\"\nBEGIN_DATA_FORMAT\nGRAY\nEND_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n";
  EXPECT_ZT_ERROR(Rewrite(tooLong, back), ZtErr::BufferTooSmall);

  const std::string latin1 = "CGATS.17\nK \"" + std::string(6000, '\xe9') +
                             "\"\nBEGIN_DATA_FORMAT\nGRAY\nEND_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n";
  EXPECT_ZT_ERROR(Rewrite(latin1, back), ZtErr::BufferTooSmall);
  EXPECT_EQ(back.GetString("K", "").length(), 12000);
}

TEST_F(IT8FormatWriterTest, MainSetWithoutColourSpaceIsRefused) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("out.txt");
  IT8FormatMatrixWriter writer(ZtMatrix(3, 2, 0), ZtMatrix(), ZtMatrix(), nullptr, 5);
  EXPECT_ZT_ERROR(writer.Write2String(), ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(writer.Write2File(ZtFileSpec(path.c_str())), ZtErr::WrongDataType);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IT8FormatWriterTest, WritesFiles) {
  zttest::TempFolder folder;
  ZtDataBase db;
  FixedHeader(db);
  IT8FormatMatrixWriter writer(Colours(ZtSpace::CMYK, 4, 3, 1), ZtMatrix(), ZtMatrix(), &db, 5);
  const std::string path = folder.Path("out.ti3");
  writer.Write2File(ZtFileSpec(path.c_str()));
  EXPECT_EQ(zttest::ReadFile(path), zttest::Bytes(writer.Write2String()));
  EXPECT_NE(
      zttest::ErrorCode([&] { writer.Write2File(ZtFileSpec(folder.Path("no/such/dir/x.txt").c_str())); }),
      0ul);
}

// Measurements that cannot be written whole (a file size limit stands for
// a full disk) leave the earlier file of that name as it was, and nothing
// beside it: the file is written beside and renamed over the earlier one.
TEST_F(IT8FormatWriterTest, AFileThatCannotBeWrittenWholeLeavesTheEarlierOne) {
  zttest::TempFolder folder;
  ZtDataBase db;
  FixedHeader(db);
  IT8FormatMatrixWriter writer(Colours(ZtSpace::CMYK, 40, 3, 1), ZtMatrix(), ZtMatrix(), &db, 5);
  const std::string path = folder.Path("measured.ti3");
  const zttest::FailedWrite failed = zttest::WriteOverWithLimit(
      path, "the earlier measurements\n", 200, [&] { writer.Write2File(ZtFileSpec(path.c_str())); });
  EXPECT_EQ(failed.error.GetErr(), ZtErr::FileWriteFailed) << failed.error.what();
  EXPECT_EQ(failed.content, "the earlier measurements\n");
  EXPECT_EQ(failed.names, std::vector<std::string>{"measured.ti3"});
  writer.Write2File(ZtFileSpec(path.c_str()));
  EXPECT_EQ(zttest::ReadFile(path), zttest::Bytes(writer.Write2String()));
}

}  // namespace it8formatwriter_test
