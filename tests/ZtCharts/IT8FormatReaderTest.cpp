#include "ZtCharts/IT8FormatReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtTools/ZtResourceMgr.h"
#include "support/ZtTestKit.h"

namespace it8formatreader_test {

// A text with the given data format and data lines.
std::string Chart(const std::string& fields, const std::string& rows) {
  return "CGATS.17\nORIGINATOR \"test\"\nBEGIN_DATA_FORMAT\n" + fields + "\nEND_DATA_FORMAT\nBEGIN_DATA\n" +
         rows + "\nEND_DATA\n";
}

struct Read {
  ZtMatrix matrix;
  std::vector<unsigned long> found;
  ZtDataBase info;
};

Read ReadText(const std::string& text, unsigned long space) {
  Read r;
  IT8Format2MatrixReader reader(r.matrix, space, &r.info);
  reader.ReadFromString(zttest::Text(text));
  const ZtArray<unsigned long> found = reader.GetFoundTypes();
  for (int i = 0; i < found.GetCount(); ++i) r.found.push_back(found[i]);
  return r;
}

std::vector<double> Column(const ZtMatrix& m, int column) {
  std::vector<double> values;
  for (int row = 0; row < m.Height(); ++row) values.push_back(m.Value(row, column));
  return values;
}

class IT8FormatReaderTest : public zttest::QuietTest {};

TEST_F(IT8FormatReaderTest, ChannelNamesFollowTheColourTypes) {
  struct Case {
    unsigned long space;
    int channel;
    const char* name;
  };
  const Case cases[] = {
      {ZtSpace::Remission, 0, "SPECTRAL_NM_380"},
      {ZtSpace::Emission, 35, "E_730"},
      {ZtSpace::Transmission, 2, "T_400"},
      {ZtSpace::Kelvin, 0, "Kelvin"},
      {ZtSpace::Lab, 1, "LAB_A"},
      {ZtSpace::LCh, 2, "LCh_h"},
      {ZtSpace::RGB, 2, "RGB_B"},
      {ZtSpace::CMYK, 3, "CMYK_K"},
      {ZtSpace::GRAY, 0, "GRAY"},
      {ZtSpace::MultiColor(5), 4, "5CLR_5"},
      {ZtSpace::MultiColor(15), 14, "FCLR_15"},
      {ZtSpace::DENS, 1, "CMYK-Density_M"},
      {ZtSpace::LabX, 3, "LabX_X"},
      {ZtSpace::Lcs, 2, "Lcs_s"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zttest::Bytes(GetIT8ChannelName(c.space, c.channel)), c.name) << c.name;
}

// One data format with RGB and Lab: the search space decides which set is
// read; the found types are the same every time.
TEST_F(IT8FormatReaderTest, SearchSpaceChoosesAmongTheSpacesFound) {
  const std::string text = Chart("SAMPLE_ID RGB_R RGB_G RGB_B LAB_L LAB_A LAB_B", "A1 10 20 30 50 -5 7");
  struct Case {
    unsigned long search;
    unsigned long type;
    std::vector<double> values;
  };
  const Case cases[] = {
      {0, ZtSpace::Lab, {50, -5, 7}},
      {ZtSpace::RGB, ZtSpace::RGB, {10, 20, 30}},
      {ZtSpace::Lab, ZtSpace::Lab, {50, -5, 7}},
      {ZtSpace::CIESpace, ZtSpace::Lab, {50, -5, 7}},
      {ZtSpace::DevSpace, ZtSpace::RGB, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    const Read r = ReadText(text, c.search);
    EXPECT_EQ(r.matrix.GetType(), c.type) << c.search;
    EXPECT_EQ(Column(r.matrix, 0), c.values) << c.search;
    EXPECT_EQ(r.found, (std::vector<unsigned long>{ZtSpace::RGB, ZtSpace::Lab})) << c.search;
    EXPECT_EQ(zttest::Bytes(r.info.GetString("SAMPLE_ID/0", "")), "A1");
  }
  EXPECT_ZT_ERROR(ReadText(text, ZtSpace::CMYK), ZtErr::FormatErr);
}

// Within a class, a later Lab column takes over from XYZ; another CIE space
// does not take over from one already chosen.
TEST_F(IT8FormatReaderTest, ClassSearchPrefersLabAndSpectraOverTheFirstSpace) {
  const std::string xyzThenLab = Chart("XYZ_X XYZ_Y XYZ_Z LAB_L LAB_A LAB_B", "1 2 3 4 5 6");
  EXPECT_EQ(ReadText(xyzThenLab, ZtSpace::CIESpace).matrix.GetType(), ZtSpace::Lab);
  const std::string labThenXyz = Chart("LAB_L LAB_A LAB_B XYZ_X XYZ_Y XYZ_Z", "1 2 3 4 5 6");
  EXPECT_EQ(ReadText(labThenXyz, ZtSpace::CIESpace).matrix.GetType(), ZtSpace::Lab);
  EXPECT_EQ(ReadText(labThenXyz, 0).matrix.GetType(), ZtSpace::XYZ);
}

// Channels are taken by column name, so reordered and interleaved columns
// give the right values; without every name, consecutive columns count.
TEST_F(IT8FormatReaderTest, ChannelsAreMappedByColumnName) {
  struct Case {
    const char* fields;
    const char* row;
    unsigned long search;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"LAB_L LAB_B LAB_A", "50 7 -5", 0, {50, -5, 7}},
      {"RGB_R LAB_L RGB_G LAB_A RGB_B LAB_B", "10 50 20 -5 30 7", ZtSpace::RGB, {10, 20, 30}},
      {"RGB_R LAB_L RGB_G LAB_A RGB_B LAB_B", "10 50 20 -5 30 7", ZtSpace::Lab, {50, -5, 7}},
      {"LAB_A LAB_L LAB_B", "-5 50 7", 0, {50, -5, 7}},
      {"lab_l Lab_a LAB_b", "50 -5 7", 0, {50, -5, 7}},
      {"LAB_L A B", "50 -5 7", 0, {50, -5, 7}},
      {"XYZ_X XYZ_Y LAB_L LAB_A LAB_B", "1 2 50 -5 7", ZtSpace::XYZ, {1, 2, 50}},
  };
  for (const Case& c : cases) {
    const Read r = ReadText(Chart(c.fields, c.row), c.search);
    EXPECT_EQ(Column(r.matrix, 0), c.values) << c.fields;
  }
}

TEST_F(IT8FormatReaderTest, ChannelValues) {
  struct Case {
    const char* value;
    double read;
  };
  const Case cases[] = {{"12,5", 12.5}, {"12abc", 12}, {"-3.25e1", -32.5}, {"\"7\"", 7}, {"0", 0}};
  for (const Case& c : cases) {
    const Read r = ReadText(Chart("GRAY", c.value), 0);
    ASSERT_EQ(r.matrix.Width(), 1) << c.value;
    EXPECT_DOUBLE_EQ(r.matrix.Value(0, 0), c.read) << c.value;
  }
  EXPECT_ZT_ERROR(ReadText(Chart("GRAY", "abc"), 0), ZtErr::FormatErr);
  EXPECT_ZT_ERROR(ReadText(Chart("GRAY", "\"\""), 0), ZtErr::FormatErr);
  // Letters in a column that is no channel are ignored.
  EXPECT_EQ(ReadText(Chart("GRAY NOTE", "4 abc"), 0).matrix.Width(), 1);
}

// RGB given in percent (largest value 100 within 0.01) is scaled to 0..255.
TEST_F(IT8FormatReaderTest, PercentRGBIsScaled) {
  struct Case {
    const char* rows;
    double first;
  };
  const Case cases[] = {{"100.00 0 0 50 0 0", 255},
                        {"99.995 0 0 50 0 0", 99.995 * 2.55},
                        {"99 0 0 50 0 0", 99},
                        {"255 0 0 50 0 0", 255}};
  for (const Case& c : cases) {
    const Read r = ReadText(Chart("RGB_R RGB_G RGB_B", c.rows), 0);
    EXPECT_DOUBLE_EQ(r.matrix.Value(0, 0), c.first) << c.rows;
  }
  // Lab is never scaled.
  EXPECT_DOUBLE_EQ(ReadText(Chart("LAB_L LAB_A LAB_B", "100 0 0"), 0).matrix.Value(0, 0), 100);
}

TEST_F(IT8FormatReaderTest, SpectraAreCompletedAtTheEnds) {
  std::string fields;
  std::string row;
  for (int nm = 400; nm <= 700; nm += 10) {
    fields += "SPECTRAL_NM" + std::to_string(nm) + " ";
    row += std::to_string(10 + (nm - 400) / 10) + " ";  // 10 at 400 nm, 40 at 700 nm
  }
  const Read r = ReadText(Chart(fields, row), 0);
  ASSERT_EQ(r.matrix.GetType(), ZtSpace::Remission);
  ASSERT_EQ(r.matrix.Height(), 36);
  const std::vector<double> v = Column(r.matrix, 0);
  EXPECT_DOUBLE_EQ(v[0], 8);   // 380 nm
  EXPECT_DOUBLE_EQ(v[1], 9);   // 390 nm
  EXPECT_DOUBLE_EQ(v[2], 10);  // 400 nm
  EXPECT_DOUBLE_EQ(v[32], 40);
  EXPECT_DOUBLE_EQ(v[33], 40);  // 710 nm: 41 limited to the row's largest value
  EXPECT_DOUBLE_EQ(v[35], 40);

  // A falling end is limited at 0.
  const Read falling =
      ReadText(Chart("SPECTRAL_NM_400 SPECTRAL_NM_410 SPECTRAL_NM_720 SPECTRAL_NM_730", "1 5 3 2"), 0);
  const std::vector<double> f = Column(falling.matrix, 0);
  EXPECT_DOUBLE_EQ(f[1], 0);  // 2·1 − 5 = −3
  EXPECT_DOUBLE_EQ(f[0], 0);
  EXPECT_DOUBLE_EQ(f[4], 0);  // a gap between columns stays 0

  // One column alone fills every wavelength.
  const Read single = ReadText(Chart("SPECTRAL_NM_730", "0.5"), 0);
  EXPECT_EQ(Column(single.matrix, 0), std::vector<double>(36, 0.5));
}

TEST_F(IT8FormatReaderTest, SpectralColumnKinds) {
  struct Case {
    const char* prefix;
    unsigned long type;
  };
  const Case cases[] = {{"E_", ZtSpace::Emission},
                        {"T_", ZtSpace::Remission},
                        {"SPECTRAL_NM_", ZtSpace::Remission},
                        {"SPEC_", ZtSpace::Remission},
                        {"e_", ZtSpace::Emission}};
  for (const Case& c : cases) {
    std::string fields;
    std::string row;
    for (int nm = 380; nm <= 730; nm += 10) {
      fields += c.prefix + std::to_string(nm) + " ";
      row += std::to_string(nm) + " ";
    }
    const Read r = ReadText(Chart(fields, row), 0);
    EXPECT_EQ(r.matrix.GetType(), c.type) << c.prefix;
    EXPECT_DOUBLE_EQ(r.matrix.Value(35, 0), 730) << c.prefix;
  }
}

// A wavelength counts only at the start of a number: in names given in
// thousandths of a nm, "SPEC_338000" and "SPEC_738000" do not name 380 nm.
TEST_F(IT8FormatReaderTest, WavelengthsInsideNumbersAreNoColumns) {
  const Read r = ReadText(Chart("SPEC_338000 SPEC_380000 SPEC_738000 SPEC_730000", "1 2 3 4"), 0);
  ASSERT_EQ(r.matrix.GetType(), ZtSpace::Remission);
  const std::vector<double> v = Column(r.matrix, 0);
  EXPECT_DOUBLE_EQ(v[0], 2);
  EXPECT_DOUBLE_EQ(v[35], 4);
  EXPECT_DOUBLE_EQ(v[1], 0);
}

// Reflectance and emission columns in one file: each read takes only its own.
TEST_F(IT8FormatReaderTest, EmissionColumnsDoNotFillAReflectanceSet) {
  std::string fields;
  std::string row;
  for (int nm = 380; nm <= 730; nm += 10) {
    fields += "SPECTRAL_NM_" + std::to_string(nm) + " ";
    row += "0.5 ";
  }
  for (int nm = 380; nm <= 730; nm += 10) {
    fields += "E_" + std::to_string(nm) + " ";
    row += "7 ";
  }
  const std::string text = Chart(fields, row);
  EXPECT_EQ(Column(ReadText(text, ZtSpace::Remission).matrix, 0), std::vector<double>(36, 0.5));
  const Read any = ReadText(text, 0);
  EXPECT_EQ(any.matrix.GetType(), ZtSpace::Emission);
  EXPECT_EQ(Column(any.matrix, 0), std::vector<double>(36, 7));
}

TEST_F(IT8FormatReaderTest, ExtraInkColumnsExtendCMYK) {
  const Read r = ReadText(Chart("CMYK_C CMYK_M CMYK_Y CMYK_K CMYK_O CMYK_G", "1 2 3 4 5 6"), 0);
  EXPECT_EQ(r.matrix.GetType(), ZtSpace::MultiColor(6));
  EXPECT_EQ(Column(r.matrix, 0), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(r.found, std::vector<unsigned long>{ZtSpace::CMYK});
  // Lower-case names are no extra inks.
  EXPECT_EQ(ReadText(Chart("CMYK_C CMYK_M CMYK_Y CMYK_K cmyk_o", "1 2 3 4 5"), 0).matrix.GetType(),
            ZtSpace::CMYK);
  // A GRAY set grows to two channels.
  EXPECT_EQ(ReadText(Chart("GRAY CMYK_V", "1 2"), 0).matrix.GetType(), ZtSpace::MultiColor(2));
}

TEST_F(IT8FormatReaderTest, HeaderKeywords) {
  const std::string text =
      "IS12642\n"
      "ORIGINATOR \"A \\\"quoted\\\" back\\\\slash\"   # comment\n"
      "KEYWORD \"MY_KEY\"\n"
      "MY_KEY \"one two\"\n"
      "KEYWORD \"OTHER\"\n"
      "NUMBER_OF_SETS\n"
      "DESCRIPTOR plain words\r\n"
      "ZtORIENTATION -12\n"
      "# a comment line\n"
      "BEGIN_DATA_FORMAT\nGRAY\nEND_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n";
  const Read r = ReadText(text, 0);
  EXPECT_TRUE(r.info.Exists("IS12642"));
  EXPECT_EQ(zttest::Bytes(r.info.GetString("ORIGINATOR", "")), "A \"quoted\" back\\slash");
  EXPECT_EQ(zttest::Bytes(r.info.GetString("KEYWORD/0", "")), "MY_KEY");
  EXPECT_EQ(zttest::Bytes(r.info.GetString("KEYWORD/1", "")), "OTHER");
  EXPECT_EQ(zttest::Bytes(r.info.GetString("MY_KEY", "")), "one two");
  // A keyword alone on its line has an empty value and does not take the next.
  EXPECT_TRUE(r.info.Exists("NUMBER_OF_SETS"));
  EXPECT_EQ(zttest::Bytes(r.info.GetString("NUMBER_OF_SETS", "x")), "");
  EXPECT_EQ(zttest::Bytes(r.info.GetString("DESCRIPTOR", "")), "plain");
  EXPECT_EQ(r.info.GetInt("LGOROWLENGTH", 0), -12);
  EXPECT_FALSE(r.info.Exists("ZtORIENTATION"));
  EXPECT_EQ(r.matrix.Width(), 1);
}

TEST_F(IT8FormatReaderTest, TextsThatAreNoUTF8AreTakenAsLatin1) {
  const Read r = ReadText(Chart("SAMPLE_NAME GRAY", "caf\xE9 1 \xE9t\xE9s 2 caf\xC3\xA9 3"), 0);
  // Also a name that ends in the accented letter.
  EXPECT_EQ(zttest::Bytes(r.info.GetString("SAMPLE_NAME/0", "")), "caf\xC3\xA9");
  EXPECT_EQ(zttest::Bytes(r.info.GetString("SAMPLE_NAME/1", "")), "\xC3\xA9t\xC3\xA9s");
  EXPECT_EQ(zttest::Bytes(r.info.GetString("SAMPLE_NAME/2", "")), "caf\xC3\xA9");
  // Bytes that begin no UTF-8 character (an encoded surrogate, an overlong
  // form, a form of five bytes, a sequence cut short) are each their Latin-1
  // character, as a report shows them; the well-formed characters beside
  // them stay as they are.
  const struct {
    const char* name;
    const char* stored;
  } cases[] = {
      {"s\xED\xA0\x80", "s\xC3\xAD\xC2\xA0\xC2\x80"},
      {"o\xC0\xAF", "o\xC3\x80\xC2\xAF"},
      {"f\xF8\x88\x80\x80\x80", "f\xC3\xB8\xC2\x88\xC2\x80\xC2\x80\xC2\x80"},
      {"caf\xC3\xA9-\xE9t\xE9", "caf\xC3\xA9-\xC3\xA9t\xC3\xA9"},
      {"\xE4\xB8", "\xC3\xA4\xC2\xB8"},
  };
  for (const auto& c : cases) {
    const Read read = ReadText(Chart("SAMPLE_NAME GRAY", std::string(c.name) + " 1"), 0);
    EXPECT_EQ(zttest::Bytes(read.info.GetString("SAMPLE_NAME/0", "")), c.stored) << c.name;
  }
  // The header-only reader stores them as they are.
  ZtDataBase info;
  IT8FormatInfoReader header(&info);
  header.ReadFromString(zttest::Text("NAME caf\xE9\n" + Chart("GRAY", "1")));
  EXPECT_EQ(zttest::Bytes(info.GetString("NAME", "")), "caf\xE9");
}

// Values fill the fields in order whatever the line ends; comments and
// quoted values with blanks do not shift them.
TEST_F(IT8FormatReaderTest, RowsAreCountedByFields) {
  struct Case {
    const char* rows;
    int width;
    std::vector<double> last;
  };
  const Case cases[] = {
      {"A 1 2 3\nB 4 5 6", 2, {4, 5, 6}},
      {"A 1 2 3 B 4 5 6", 2, {4, 5, 6}},
      {"A 1\n2 3\nB 4 5 6", 2, {4, 5, 6}},
      {"A 1 2 3 # note 9 9\nB 4 5 6", 2, {4, 5, 6}},
      {"\"A a\" 1 2 3\n\"#B\" 4 5 6", 2, {4, 5, 6}},
      {"\"\" 1 2 3\nB 4 5 6", 2, {4, 5, 6}},
      {"A 1 2 3\nB 4 5", 1, {1, 2, 3}},  // a last incomplete row is dropped
  };
  for (const Case& c : cases) {
    const Read r = ReadText(Chart("SAMPLE_ID XYZ_X XYZ_Y XYZ_Z", c.rows), 0);
    ASSERT_EQ(r.matrix.Width(), c.width) << c.rows;
    EXPECT_EQ(Column(r.matrix, c.width - 1), c.last) << c.rows;
  }
  const Read quoted = ReadText(Chart("SAMPLE_ID XYZ_X XYZ_Y XYZ_Z", "\"A a\" 1 2 3\n\"#B\" 4 5 6"), 0);
  EXPECT_EQ(zttest::Bytes(quoted.info.GetString("SAMPLE_ID/0", "")), "A a");
  EXPECT_EQ(zttest::Bytes(quoted.info.GetString("SAMPLE_ID/1", "")), "#B");
}

TEST_F(IT8FormatReaderTest, NumberOfSetsDoesNotLimitTheRows) {
  for (const char* sets : {"1", "5", ""}) {
    const std::string text = std::string("NUMBER_OF_SETS ") + sets + "\n" + Chart("GRAY", "1 2 3");
    EXPECT_EQ(ReadText(text, 0).matrix.Width(), 3) << sets;
  }
}

TEST_F(IT8FormatReaderTest, ManyRowsGrowTheMatrix) {
  std::string rows;
  for (int i = 0; i < 1000; ++i) rows += std::to_string(i) + "\n";
  const Read r = ReadText(Chart("GRAY", rows), 0);
  ASSERT_EQ(r.matrix.Width(), 1000);
  EXPECT_EQ(r.matrix.Height(), 1);
  EXPECT_DOUBLE_EQ(r.matrix.Value(0, 999), 999);
}

TEST_F(IT8FormatReaderTest, BadTextsRaiseErrors) {
  struct Case {
    std::string text;
    unsigned long code;
  };
  const std::string longToken(9999, 'x');
  const std::string longestToken(9998, 'x');
  const Case cases[] = {
      {"BEGIN_DATA_FORMAT\nGRAY\nEND_DATA_FORMAT\nBEGIN_DATA\n1 2\n", ZtErr::FormatErr},
      {Chart("SAMPLE_ID NOTE", "1 2"), ZtErr::FormatErr},
      {"ORIGINATOR x\nBEGIN_DATA\n1\nEND_DATA\n", ZtErr::FormatErr},
      {Chart("GRAY", "1 x"), ZtErr::FormatErr},
      {"", ZtErr::FormatErr},
      {"\"unterminated", ZtErr::FormatErr},
      {Chart("GRAY " + longToken, "1 2"), ZtErr::BufferTooSmall},
      {"KEY " + longToken + "\n" + Chart("GRAY", "1"), ZtErr::BufferTooSmall},
      {"KEY \"a\" " + longToken + "\n" + Chart("GRAY", "1"), ZtErr::BufferTooSmall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_ZT_ERROR(ReadText(c.text, 0), c.code);
  }
  EXPECT_EQ(ReadText(Chart("GRAY " + longestToken, "1 2"), 0).matrix.Width(), 1);
}

// An error says where the text is wrong: the line and what is wrong there,
// and for a file the file (a damaged patch file among the resources).
TEST_F(IT8FormatReaderTest, ErrorsNameTheLineAndTheFile) {
  struct Case {
    std::string text;
    const char* detail;
  };
  // Chart lines: 1 CGATS.17, 2 ORIGINATOR, 3 BEGIN_DATA_FORMAT, 4 fields,
  // 5 END_DATA_FORMAT, 6 BEGIN_DATA, 7 on: the rows.
  const Case cases[] = {
      {Chart("SAMPLE_ID RGB_R RGB_G RGB_B", "1 0 0 0\n2 0 zz 85"), "line 8: \"zz\" is no number"},
      {Chart("SAMPLE_ID NOTE", "1 2"), "line 6: the data format names no colour channels"},
      {"BEGIN_DATA_FORMAT\nGRAY\nEND_DATA_FORMAT\nBEGIN_DATA\n1 2\n", "line 5: the text ends before its data do"},
      {"KEY " + std::string(9999, 'x') + "\n" + Chart("GRAY", "1"), "line 1: a word or line too long"},
  };
  zttest::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    const ZtError fromText = zttest::ErrorOf([&] { ReadText(c.text, 0); });
    EXPECT_EQ(std::string(fromText.GetDetail()), c.detail);
    const std::string path = folder.WriteFile("MonitorRGB.txt", c.text);
    ZtMatrix m;
    IT8Format2MatrixReader reader(m, 0, nullptr);
    const ZtError fromFile = zttest::ErrorOf([&] { reader.ReadFromFile(ZtFileSpec(zttest::Text(path))); });
    EXPECT_EQ(fromFile.GetErr(), fromText.GetErr());
    EXPECT_EQ(std::string(fromFile.GetDetail()), c.detail);
    EXPECT_EQ(std::string(fromFile.GetConcernedFile()), path);
    EXPECT_NE(std::string(fromFile.what()).find(path), std::string::npos) << fromFile.what();
  }
}

// After an error the matrix holds the complete rows read before it.
TEST_F(IT8FormatReaderTest, FailedReadKeepsCompleteRows) {
  ZtMatrix m;
  IT8Format2MatrixReader reader(m, 0, nullptr);
  EXPECT_ZT_ERROR(reader.ReadFromString(zttest::Text(Chart("XYZ_X XYZ_Y XYZ_Z", "1 2 3 4 5 6 7 x 9"))),
                  ZtErr::FormatErr);
  EXPECT_EQ(m.GetType(), ZtSpace::XYZ);
  ASSERT_EQ(m.Width(), 2);
  EXPECT_EQ(Column(m, 1), (std::vector<double>{4, 5, 6}));

  EXPECT_ZT_ERROR(reader.ReadFromString("BEGIN_DATA_FORMAT GRAY END_DATA_FORMAT BEGIN_DATA 1 2 3"),
                  ZtErr::FormatErr);
  EXPECT_EQ(m.Width(), 3);
}

TEST_F(IT8FormatReaderTest, InfoReaderStopsAtTheData) {
  ZtDataBase info;
  IT8FormatInfoReader reader(&info);
  // The data block is never read, so a broken one does not matter.
  reader.ReadFromString(
      zttest::Text("DESCRIPTOR \"d\"\nBEGIN_DATA_FORMAT\nRGB_R RGB_G RGB_B LAB_L LAB_A LAB_B\n"
                   "END_DATA_FORMAT\nBEGIN_DATA\n1 2 x"));
  const ZtArray<unsigned long> found = reader.GetFoundTypes();
  ASSERT_EQ(found.GetCount(), 2);
  EXPECT_EQ(found[0], ZtSpace::RGB);
  EXPECT_EQ(found[1], ZtSpace::Lab);
  EXPECT_EQ(zttest::Bytes(info.GetString("DESCRIPTOR", "")), "d");
  EXPECT_EQ(reader.GetFieldCount(), 6);
  EXPECT_ZT_ERROR(reader.ReadFromString("BEGIN_DATA_FORMAT NOTE END_DATA_FORMAT BEGIN_DATA"),
                  ZtErr::FormatErr);
  IT8FormatInfoReader quiet(nullptr);
  quiet.ReadFromString(zttest::Text(Chart("GRAY", "1")));
}

TEST_F(IT8FormatReaderTest, ReadsFiles) {
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("chart.txt", Chart("GRAY", "1 2"));
  ZtMatrix m;
  IT8Format2MatrixReader reader(m, 0, nullptr);
  reader.ReadFromFile(ZtFileSpec(path.c_str()));
  EXPECT_EQ(m.Width(), 2);
  EXPECT_NE(zttest::ErrorCode([&] { reader.ReadFromFile(ZtFileSpec(folder.Path("missing.txt").c_str())); }),
            0ul);
}

// The resource manager reads CGATS resources through the registered reader.
TEST_F(IT8FormatReaderTest, ResourceManagerLoadsMatricesThroughTheReader) {
  auto* db = new ZtDataBase();
  db->SetString("Charts/Wedge", zttest::Text(Chart("SAMPLE_ID LAB_L LAB_A LAB_B", "1 50 1 2\n2 60 3 4")));
  db->SetString("Charts/Broken", zttest::Text(Chart("NOTE", "1")));
  ZtResourceMgr resources(db);
  db->Delete();
  IT8RegisterMatrixReader();
  const ZtMatrix m = resources.LoadMatrix("Charts", "Wedge");
  EXPECT_EQ(m.GetType(), ZtSpace::Lab);
  ASSERT_EQ(m.Width(), 2);
  EXPECT_EQ(Column(m, 1), (std::vector<double>{60, 3, 4}));
  EXPECT_ZT_ERROR(resources.LoadMatrix("Charts", "Broken"), ZtErr::FormatErr);
  ZtResourceMgr::SetMatrixReader(nullptr);
}

}  // namespace it8formatreader_test
