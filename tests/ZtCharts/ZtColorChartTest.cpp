/*
 * Drives ZtColorChart through its whole cycle: colour sets are put in by hand or read from text,
 * table and profile files, looked up by index, space or class, written out and read back. Several
 * tests share the two-patch text kRGBLab, and Types tells which sets a chart holds and in what
 * order. A matrix has a row for each channel and a column for each patch. lcms2 acts as the
 * independent reader and writer of profiles. The last two tests cover the static layout
 * arithmetic, which needs no chart.
 */
#include "ZtCharts/ZtColorChart.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>

#include <string>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/ZtMCChannelInfo.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolorchart_test {

using zttest::Bytes;
using zttest::Text;

// A chart released at the end of the scope.
class Chart {
 public:
  Chart() : mChart(new ZtColorChart()) {}
  ~Chart() { mChart->Delete(); }
  // A copy would hold the same pointer, and both destructors would call Delete on it.
  Chart(const Chart&) = delete;
  Chart& operator=(const Chart&) = delete;
  ZtColorChart* operator->() { return mChart; }
  ZtColorChart& operator*() { return *mChart; }

 private:
  ZtColorChart* mChart;
};

// Builds a set of count patches with one value throughout, so a test can tell by a single element
// which of several sets it got back.
ZtMatrix Filled(unsigned long type, int count, double value) {
  ZtMatrix m(ZtColorType::GetDim(type), count, type);
  m.Fill(value);
  return m;
}

// Lists the types in index order, so comparing the result checks the order of the sets as well as
// their presence.
std::vector<unsigned long> Types(ZtColorChart& chart) {
  std::vector<unsigned long> types;
  for (int i = 0; i < chart.GetMatrixCount(); ++i) types.push_back(chart.GetIndexedType(i));
  return types;
}

// Two patches with seven fields each. SCAN is a keyword the text declares itself, and no quoted
// string holds a blank, which lets the FileKinds test turn each blank into a comma without
// changing a value.
const std::string kRGBLab =
    "CGATS.17\nORIGINATOR \"test\"\nKEYWORD \"SCAN\"\nSCAN \"1\"\nNUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\n"
    "SAMPLE_ID RGB_R RGB_G RGB_B LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n"
    "A1 255 0 0 54 81 70\nA2 0 0 255 30 68 -112\nEND_DATA\n";

class ZtColorChartTest : public zttest::QuietTest {};

TEST_F(ZtColorChartTest, InfoKeys) {
  const struct {
    int key;
    const char* text;
  } cases[] = {{1, "LGOROWLENGTH"}, {2, "INSTRUMENT"}, {3, "PURPOSE"}};
  Chart chart;
  for (const auto& c : cases) {
    const auto key = static_cast<ZtColorChart::InfoKey>(c.key);
    EXPECT_EQ(Bytes(ZtColorChart::GetKey(key)), c.text);
    chart->SetInfo(key, Text("v" + std::to_string(c.key)));
    EXPECT_EQ(Bytes(chart->GetInfo(c.text, "")), "v" + std::to_string(c.key));
    EXPECT_EQ(Bytes(chart->GetInfo(key, "")), "v" + std::to_string(c.key));
  }
  EXPECT_EQ(Bytes(chart->GetInfo("MISSING", "default")), "default");
  // The valid keys are 1 to 3, so 0 and 4 are the nearest values outside on either side.
  for (int bad : {0, 4, -1}) {
    EXPECT_ZT_ERROR(ZtColorChart::GetKey(static_cast<ZtColorChart::InfoKey>(bad)), ZtErr::ArgErr);
  }
}

TEST_F(ZtColorChartTest, SetMatrixReplacesByTypeOrClass) {
  Chart chart;
  // A matrix of type 0 names no colour space; it is passed over without an error and the chart
  // stays empty.
  chart->SetMatrix(ZtMatrix(3, 2, 0), false);
  EXPECT_EQ(chart->GetMatrixCount(), 0);
  chart->SetMatrix(Filled(ZtSpace::RGB, 2, 1), false);
  chart->SetMatrix(Filled(ZtSpace::Lab, 2, 2), false);
  // The second RGB set takes the place of the first: the order stays RGB, Lab and the first
  // element changes from 1 to 3.
  chart->SetMatrix(Filled(ZtSpace::RGB, 2, 3), false);  // in place
  EXPECT_EQ(Types(*chart), (std::vector<unsigned long>{ZtSpace::RGB, ZtSpace::Lab}));
  EXPECT_EQ(chart->GetIndexedMatrix(0).Value(0, 0), 3);
  // With true the new set displaces the one of its class even though the type differs. RGB is
  // removed, Lab moves up to index 0 and CMYK goes to the end.
  chart->SetMatrix(Filled(ZtSpace::CMYK, 2, 4), true);  // the device class goes
  EXPECT_EQ(Types(*chart), (std::vector<unsigned long>{ZtSpace::Lab, ZtSpace::CMYK}));
  chart->SetMatrix(Filled(ZtSpace::XYZ, 2, 5), false);
  EXPECT_EQ(chart->GetTypeCount(), 3);
  // The argument is a colour space or a class, not an index. A type the chart lacks gives 0 here,
  // whereas a bad index raises an IndexError.
  EXPECT_EQ(chart->GetType(0), ZtSpace::Lab);
  EXPECT_EQ(chart->GetType(ZtSpace::DevSpace), ZtSpace::CMYK);
  EXPECT_EQ(chart->GetType(ZtSpace::XYZ), ZtSpace::XYZ);
  EXPECT_EQ(chart->GetType(ZtSpace::RGB), 0ul);
  // The chart holds three sets, so 3 is one past the last valid index.
  EXPECT_ZT_ERROR(chart->GetIndexedMatrix(3), ZtErr::IndexError);
  EXPECT_ZT_ERROR(chart->GetIndexedType(-1), ZtErr::IndexError);
}

TEST_F(ZtColorChartTest, GetMatrixOrder) {
  // Space 0 leaves the choice to the chart. Lab comes last in the first case and still wins, so
  // preference outranks insertion order there; within the device class the first set inserted
  // wins, CMYK before RGB.
  const struct {
    const char* what;
    std::vector<unsigned long> types;
    unsigned long space;
    unsigned long expected;
  } cases[] = {
      {"Lab first", {ZtSpace::RGB, ZtSpace::Remission, ZtSpace::Lab}, 0, ZtSpace::Lab},
      {"then reflectance", {ZtSpace::RGB, ZtSpace::XYZ, ZtSpace::Remission}, 0, ZtSpace::Remission},
      {"then CIE", {ZtSpace::RGB, ZtSpace::XYZ}, 0, ZtSpace::XYZ},
      {"then the first", {ZtSpace::RGB, ZtSpace::CMYK}, 0, ZtSpace::RGB},
      {"CIE class without CIE", {ZtSpace::RGB, ZtSpace::CMYK}, ZtSpace::CIESpace, 0},
      {"CIE class prefers Lab", {ZtSpace::XYZ, ZtSpace::Lab}, ZtSpace::CIESpace, ZtSpace::Lab},
      {"device class", {ZtSpace::Lab, ZtSpace::CMYK, ZtSpace::RGB}, ZtSpace::DevSpace, ZtSpace::CMYK},
      {"exact type", {ZtSpace::Lab, ZtSpace::CMYK, ZtSpace::RGB}, ZtSpace::RGB, ZtSpace::RGB},
      {"missing type", {ZtSpace::Lab}, ZtSpace::XYZ, 0},
      {"empty chart", {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Chart chart;
    for (unsigned long t : c.types) chart->SetMatrix(Filled(t, 1, 1), false);
    const ZtMatrix m = chart->GetMatrix(c.space);
    EXPECT_EQ(m.GetType(), c.expected);
    // A failed lookup is no error: the caller gets a matrix of type 0 and width 0 and has to test
    // for that.
    EXPECT_EQ(m.Width(), c.expected ? 1 : 0);
  }
}

TEST_F(ZtColorChartTest, RGBAndLabFileGivesTwoSetsAndItsKeywordsOnce) {
  Chart chart;
  chart->ReadFromString(Text(kRGBLab));
  EXPECT_EQ(Types(*chart), (std::vector<unsigned long>{ZtSpace::RGB, ZtSpace::Lab}));
  // Channel 2 of patch 1 is the b value of A2, the last number in the text.
  EXPECT_EQ(chart->GetIndexedMatrix(1).Value(2, 1), -112);
  EXPECT_EQ(Bytes(chart->GetInfo("ORIGINATOR", "")), "test");
  EXPECT_EQ(Bytes(chart->GetInfo("SAMPLE_ID/1", "")), "A2");
  // Two sets come out of the one text, yet KEYWORD must hold a single entry; a count of 2 would
  // mean the declaration was stored once for each set.
  const ZtDataBase* keywords = chart->GetDB()->GetDB("KEYWORD");
  ASSERT_NE(keywords, nullptr);
  EXPECT_EQ(keywords->GetCount(), 1);
  EXPECT_EQ(chart->GetDB()->GetDB("SAMPLE_ID")->GetCount(), 2);
}

// Makes a one-patch text with bands from 380 to 730 nm in steps of 10, that is (730 - 380) / 10 +
// 1 = 36 columns. A null illumination leaves the keyword line out altogether.
std::string SpectralText(double value, const char* illumination) {
  std::string fields;
  std::string row;
  for (int nm = 380; nm <= 730; nm += 10) {
    fields += " SPECTRAL_NM_" + std::to_string(nm);
    row += " " + std::to_string(value);
  }
  return std::string("CGATS.17\n") +
         (illumination ? std::string("ILLUMINATION_NAME \"") + illumination + "\"\n" : "") +
         "BEGIN_DATA_FORMAT\n" + fields + "\nEND_DATA_FORMAT\nBEGIN_DATA\n" + row + "\nEND_DATA\n";
}

TEST_F(ZtColorChartTest, SpectralDataInPercentOrEmission) {
  // Reflectance of 80 is taken as percent and becomes 0.8, while 5 and 0.5 stay as written; 5.5
  // under D50 becomes 0.055. The name Emission changes the type and keeps 80 unscaled.
  const struct {
    double value;
    const char* illumination;
    unsigned long type;
    double read;
  } cases[] = {
      {80, nullptr, ZtSpace::Remission, 0.8},  {5, nullptr, ZtSpace::Remission, 5},
      {5.5, "D50", ZtSpace::Remission, 0.055}, {0.5, nullptr, ZtSpace::Remission, 0.5},
      {80, "Emission", ZtSpace::Emission, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Chart chart;
    chart->ReadFromString(Text(SpectralText(c.value, c.illumination)));
    ASSERT_EQ(chart->GetMatrixCount(), 1);
    EXPECT_EQ(chart->GetIndexedType(0), c.type);
    // Index 35 is the last of the 36 bands, so the scaling must have reached the end of the row.
    EXPECT_DOUBLE_EQ(chart->GetIndexedMatrix(0).Value(35, 0), c.read);
  }
}

TEST_F(ZtColorChartTest, ATypeThatFailsIsLeftOutAndLogged) {
  // The Lab columns of the second row are damaged; the RGB set reads.
  const std::string text =
      "CGATS.17\nBEGIN_DATA_FORMAT\nRGB_R RGB_G RGB_B LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n"
      "1 2 3 50 0 0\n4 5 6 x y z\nEND_DATA\n";
  // Reads the Lab set alone first. If that succeeded, the chart's missing Lab set below would
  // prove nothing about how it handles a failing type.
  ZtMatrix probe;
  IT8Format2MatrixReader lab(probe, ZtSpace::Lab, nullptr);
  const unsigned long labError = zttest::ErrorCode([&] { lab.ReadFromString(Text(text)); });
  ASSERT_NE(labError, 0ul) << "the fixture must break the Lab set";
  // The debug level and the capture have to be in place before the chart reads, since the message
  // is looked for afterwards.
  zttest::ScopedDebugLevel level(1);
  zttest::DebugCapture log;
  Chart chart;
  chart->ReadFromString(Text(text));
  EXPECT_EQ(Types(*chart), (std::vector<unsigned long>{ZtSpace::RGB}));
  EXPECT_NE(log.Text().find("Lab"), std::string::npos) << log.Text();
  // Text without a colour space at all reaches the caller.
  EXPECT_ZT_ERROR(chart->ReadFromString(
                      Text("CGATS.17\nBEGIN_DATA_FORMAT\nNAME\nEND_DATA_FORMAT\nBEGIN_DATA\nx\nEND_DATA\n")),
                  ZtErr::FormatErr);
}

TEST_F(ZtColorChartTest, FileKinds) {
  zttest::TempFolder folder;
  // The same text with commas for blanks, so the CSV case has to give the same sets as the plain
  // one.
  std::string csv = kRGBLab;
  for (char& ch : csv) {
    if (ch == ' ') ch = ',';
  }
  // The extension decides how a file is read: valid chart text named .png, .icc or without an
  // extension ends in a FormatErr. The .TI3 case shows that upper case is accepted.
  const struct {
    const char* name;
    std::string content;
    std::vector<unsigned long> types;
    unsigned long error;
  } cases[] = {
      {"chart.txt", kRGBLab, {ZtSpace::RGB, ZtSpace::Lab}, 0},
      {"chart.TI3", kRGBLab, {ZtSpace::RGB, ZtSpace::Lab}, 0},
      {"chart.csv", csv, {ZtSpace::RGB, ZtSpace::Lab}, 0},
      {"gamut.csc", "% Red;Green;Blue;L;a;b\n1;2;3;4;5;6\n", {ZtSpace::RGB, ZtSpace::Lab}, 0},
      {"patches.psn", "numPatches 1 PatchesColorspace 1380401696 Patches0 0 1 2 3", {ZtSpace::RGB}, 0},
      {"picture.png", kRGBLab, {}, ZtErr::FormatErr},
      {"noextension", kRGBLab, {}, ZtErr::FormatErr},
      {"profile.icc", kRGBLab, {}, ZtErr::FormatErr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.WriteFile(c.name, c.content);
    Chart chart;
    // This entry must be gone after each read, the failing ones included, so old info never mixes
    // with that of a new file.
    chart->SetInfo("OLD", "x");
    EXPECT_EQ(zttest::ErrorCode([&] { chart->ReadFromFile(ZtFileSpec(path.c_str())); }), c.error);
    EXPECT_EQ(Types(*chart), c.types);
    EXPECT_FALSE(chart->GetDB()->Exists("OLD"));
    // The file spec is expected to name the file even when reading it failed.
    EXPECT_EQ(Bytes(chart->GetFileSpec().GetFullName()), path);
  }
  // A CSV file reads like the same text with blanks.
  Chart blanks;
  blanks->ReadFromString(Text(kRGBLab));
  Chart commas;
  commas->ReadFromFile(ZtFileSpec(folder.Path("chart.csv").c_str()));
  for (int i = 0; i < 2; ++i) {
    const ZtMatrix& a = commas->GetIndexedMatrix(i);
    const ZtMatrix& b = blanks->GetIndexedMatrix(i);
    ASSERT_EQ(a.Width(), b.Width());
    // Compares whole columns exactly, without a tolerance, because both texts hold the same
    // digits.
    for (int c = 0; c < a.Width(); ++c) EXPECT_EQ(a.GetColVector(c), b.GetColVector(c));
  }
  EXPECT_EQ(Bytes(commas->GetInfo("SAMPLE_ID/0", "")), "A1");
  // Reading keeps the sets already there; a missing file reaches the caller.
  commas->SetMatrix(Filled(ZtSpace::XYZ, 2, 1), false);
  // The file brings RGB and Lab, which replace the sets of those types, and XYZ stays: three sets,
  // not five.
  commas->ReadFromFile(ZtFileSpec(folder.Path("chart.txt").c_str()));
  EXPECT_EQ(commas->GetMatrixCount(), 3);
  EXPECT_NE(zttest::ErrorCode([&] { commas->ReadFromFile(ZtFileSpec(folder.Path("none.txt").c_str())); }),
            0ul);
}

TEST_F(ZtColorChartTest, WritingKeepsAtMostThreeSets) {
  zttest::TempFolder folder;
  Chart chart;
  chart->ReadFromString(Text(kRGBLab));
  const std::string path = folder.Path("out.txt");
  // The extension chooses the output too: .txt gives chart text here, .icc a profile further down.
  // Each write also moves the chart's file spec to the new path.
  chart->WriteToFile(ZtFileSpec(path.c_str()));
  EXPECT_EQ(Bytes(chart->GetFileSpec().GetFullName()), path);
  Chart back;
  back->ReadFromFile(ZtFileSpec(path.c_str()));
  EXPECT_EQ(Types(*back), Types(*chart));
  EXPECT_EQ(Bytes(back->GetInfo("SCAN", "")), "1");
  EXPECT_EQ(Bytes(back->GetInfo("SAMPLE_ID/1", "")), "A2");
  // As a named-colour profile: lcms2 reads the names and the Lab colours,
  // and the chart reads them back.
  const std::string profilePath = folder.Path("out.icc");
  chart->WriteToFile(ZtFileSpec(profilePath.c_str()));
  EXPECT_EQ(Bytes(chart->GetFileSpec().GetFullName()), profilePath);
  cmsHPROFILE peer = cmsOpenProfileFromFile(profilePath.c_str(), "r");
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(cmsGetDeviceClass(peer), cmsSigNamedColorClass);
  EXPECT_EQ(cmsGetColorSpace(peer), cmsSigRgbData);
  EXPECT_EQ(cmsGetPCS(peer), cmsSigLabData);
  // The list belongs to the profile: it must not be freed here and is valid only until
  // cmsCloseProfile.
  auto* list = static_cast<cmsNAMEDCOLORLIST*>(cmsReadTag(peer, cmsSigNamedColor2Tag));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(cmsNamedColorCount(list), 2u);
  char name[cmsMAX_PATH];
  cmsUInt16Number pcs[3], device[cmsMAXCHANNELS];
  // Index 1 is the second patch, A2. The two null arguments skip the prefix and the suffix of the
  // name.
  ASSERT_TRUE(cmsNamedColorInfo(list, 1, name, nullptr, nullptr, pcs, device));
  EXPECT_STREQ(name, "A2");
  cmsCIELab lab;
  cmsLabEncoded2FloatV2(&lab, pcs);  // a version 2 profile: the v2 Lab encoding
  // The version 2 encoding steps by 100 / 65280, about 0.0015, in L and by 1 / 256, about 0.004,
  // in a and b, so 0.01 leaves room for rounding but not for a wrong encoding.
  EXPECT_NEAR(lab.L, 30, 0.01);
  EXPECT_NEAR(lab.a, 68, 0.01);
  EXPECT_NEAR(lab.b, -112, 0.01);
  // Blue 255 of A2 is full scale, which is 65535 in 16 bits.
  EXPECT_EQ(device[2], 65535);
  cmsCloseProfile(peer);
  Chart fromProfile;
  fromProfile->ReadFromFile(ZtFileSpec(profilePath.c_str()));
  EXPECT_EQ(Types(*fromProfile), Types(*chart));
  EXPECT_NEAR(fromProfile->GetMatrix(ZtSpace::Lab).Value(2, 1), -112, 0.01);
  // XYZ is the third set and can still be written. The reflectance below makes four, which both
  // the string and the file writer refuse.
  chart->SetMatrix(Filled(ZtSpace::XYZ, 2, 1), false);
  EXPECT_EQ(zttest::ErrorCode([&] { chart->WriteToString(); }), 0ul);
  chart->SetMatrix(Filled(ZtSpace::Remission, 2, 0.5), false);
  EXPECT_ZT_ERROR(chart->WriteToString(), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(chart->WriteToFile(ZtFileSpec(folder.Path("four.txt").c_str())), ZtErr::UndefProc);
}

// A profile whose 'targ' lcms2 wrote from FOGRA39L's text gives back the
// chart's patches.
TEST_F(ZtColorChartTest, ProfileCarryingItsTargetGivesBackThePatches) {
  const char kFogra[] = "/usr/share/color/icc/FOGRA39L.ti3";
  if (!std::filesystem::exists(kFogra)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  zttest::TempFolder folder;
  const std::string text = zttest::ReadFile(kFogra);
  const std::string path = folder.Path("fogra.icc");
  {
    // A CMYK output profile of no tables (whose channels would have to be
    // CMYK's), only its target.
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsMLU* targ = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(targ, "en", "US", text.c_str());
    // lcms2 stores its own copy of the tag, so targ is still ours to free after the profile is
    // saved.
    ASSERT_TRUE(cmsWriteTag(profile, cmsSigCharTargetTag, targ));
    ASSERT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsMLUfree(targ);
    cmsCloseProfile(profile);
  }
  Chart fromProfile;
  fromProfile->ReadFromFile(ZtFileSpec(path.c_str()));
  Chart fromText;
  fromText->ReadFromFile(ZtFileSpec(kFogra));
  for (const unsigned long type : {ZtSpace::CMYK, ZtSpace::Lab}) {
    SCOPED_TRACE(type);
    const ZtMatrix ours = fromProfile->GetMatrix(type), expected = fromText->GetMatrix(type);
    // The width is asserted first because the columns picked below run up to 1616, the last of
    // 1617.
    ASSERT_EQ(ours.Width(), 1617);
    ASSERT_EQ(expected.Width(), 1617);
    for (const int i : {0, 8, 800, 1616}) EXPECT_EQ(ours.GetColVector(i), expected.GetColVector(i)) << i;
  }
  EXPECT_EQ(Bytes(fromProfile->GetInfo("DESCRIPTOR", "")), "FOGRA39L");
}

// Seven inks named by the file: "…CMYKOGV…".
std::string SevenInkText(bool withPureOrange) {
  const unsigned long type = ZtSpace::MultiColor(7);
  std::string text = "CGATS.17\nBEGIN_DATA_FORMAT\n";
  // Takes the column names from the same function the product code offers, so the header cannot
  // drift from the names of a seven-channel type.
  for (int k = 0; k < 7; ++k) text += Bytes(GetIT8ChannelName(type, k)) + " ";
  text +=
      withPureOrange ? "XYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\nBEGIN_DATA\n" : "\nEND_DATA_FORMAT\nBEGIN_DATA\n";
  // The first patch is bare paper. The second has channel 4 alone at 100, which makes it the
  // measured pure ink, with its own XYZ of 60, 40, 10.
  text += withPureOrange ? "0 0 0 0 0 0 0 90 92 80\n0 0 0 0 100 0 0 60 40 10\n"
                         : "0 0 0 0 0 0 0\n0 0 0 0 100 0 0\n";
  return text + "END_DATA\n";
}

TEST_F(ZtColorChartTest, ExtraInksNamedByTheFileName) {
  zttest::TempFolder folder;
  // The letters after CMYK name channels 4, 5 and 6 in turn, and CMYK may be in lower case. A
  // letter without an ink, such as X, or a missing one leaves the name empty.
  const struct {
    const char* file;
    bool measured;
    std::vector<std::string> names;  // channels 4, 5, 6
  } cases[] = {
      {"press_cmykOGV.txt", false, {"Orange", "Green", "Violet"}},
      {"pressCMYKRBX.txt", false, {"Red", "Blue", ""}},
      {"pressCMYKO.txt", false, {"Orange", "", ""}},
      {"press.txt", false, {"", "", ""}},
      // The measured pure ink 4 names itself; the letters name the others.
      {"press_CMYKOGV.txt", true, {"*", "Green", "Violet"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = folder.WriteFile(c.file, SevenInkText(c.measured));
    Chart chart;
    chart->ReadFromFile(ZtFileSpec(path.c_str()));
    ASSERT_EQ(chart->GetIndexedType(0), ZtSpace::MultiColor(7));
    for (int k = 0; k < 3; ++k) {
      const std::string name = Bytes(ZtGetMCChannelName(chart->GetDB(), 4 + k));
      // The star stands for a name that comes from the measurement: any text will do, but the
      // colour has to be the measured XYZ.
      if (c.names[k] == "*") {
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(ZtGetMCChannelColor(chart->GetDB(), 4 + k).GetType(), ZtSpace::XYZ);
      } else {
        EXPECT_EQ(name, c.names[k]) << "channel " << 4 + k;
      }
      // The entry is kept under a key with a leading dot, as .ChannelInfo4 below; the plain key
      // must stay unused.
      EXPECT_FALSE(chart->GetDB()->Exists(("ChannelInfo" + std::to_string(4 + k)).c_str()));
    }
  }
  Chart orange;
  // Reads a file the loop above wrote, so that case must stay in the table. The stored text is the
  // name, the colour space and the values, joined by commas.
  orange->ReadFromFile(ZtFileSpec(folder.Path("press_cmykOGV.txt").c_str()));
  EXPECT_EQ(Bytes(orange->GetInfo(".ChannelInfo4", "")), "Orange,RGB,255.000000 128.000000 0.000000");
}

TEST_F(ZtColorChartTest, StripSizes) {
  // The sign tells which side of the layout the strip runs along, as the next test shows. In this
  // table counts from 22 to 150 give a negative size and larger ones a positive size.
  const struct {
    int n;
    int strip;
  } cases[] = {
      {0, 1},    {1, 1},     {3, 1},     {24, -8},   {25, -25}, {22, -11},    {30, -15},
      {33, -11}, {35, -18},  {46, -23},  {60, -20},  {64, -16}, {65, -22},    {80, -20},
      {85, -17}, {87, -22},  {100, -25}, {150, -25}, {154, 11}, {157, 12},    {224, 16},
      {450, 25}, {1485, 33}, {1757, 33}, {2214, 27}, {728, 52}, {10000, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZtColorChart::GetStripSize(c.n), c.strip) << c.n;
  }
}

TEST_F(ZtColorChartTest, LayoutSizesAndPositions) {
  const struct {
    int n;
    int strip;
    int first;
    int second;
  } sizes[] = {
      {224, 16, 15, 16}, {224, 0, 15, 16}, {225, 16, 15, 16}, {24, 0, 8, 4},
      {24, -8, 8, 4},    {10, 1, 11, 1},   {0, 16, 0, 0},     {-3, 0, 0, 0},
  };
  for (const auto& c : sizes) {
    SCOPED_TRACE(testing::Message() << c.n << " by " << c.strip);
    // Starts from -1 so that a size left unwritten is not mistaken for the 0 expected of an empty
    // chart.
    int first = -1;
    int second = -1;
    ZtColorChart::GetSize(first, second, c.n, c.strip);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
  const struct {
    int index;
    int n;
    int strip;
    int first;
    int second;
  } positions[] = {
      {0, 224, 16, 0, 0}, {17, 224, 16, 1, 1}, {223, 224, 0, 13, 15}, {9, 24, 0, 1, 1}, {23, 24, -8, 7, 2}};
  for (const auto& c : positions) {
    SCOPED_TRACE(testing::Message() << c.index << " of " << c.n);
    int first = -1;
    int second = -1;
    // Quotient and remainder of the index by the strip: 223 = 13 * 16 + 15 gives 13, 15. For a
    // negative strip they trade places: 23 = 2 * 8 + 7 gives 7, 2.
    ZtColorChart::GetPos(first, second, c.index, c.n, c.strip);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
}

}  // namespace ztcolorchart_test
