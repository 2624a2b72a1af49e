/*
 * Checks the tag that stores a list of named colours, each with a name, a Lab value and optional
 * device values. A chart is filled, the tag is told its device and connection spaces with SetTypes
 * and then takes the colours with SetColors; GetColors goes the other way into a second chart. The
 * element does not record which spaces its numbers are in, so they come from the caller or, when a
 * profile is read, from its header. lcms2 serves as an independent reader of the written bytes.
 */
#include "ZtICC/ZtNamedColor2TypeTag.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "ZtCharts/ZtColorChart.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtTestKit.h"

namespace ztnamedcolor2typetag_test {

using zticc_test::Be16;
using zticc_test::Be32;
using zticc_test::FileData;

// Holds one chart and releases it with Delete when the test ends, also after a failed ASSERT
// returns early. Copies are forbidden because both would call Delete on the same chart.
struct ChartRef {
  ChartRef() : chart(new ZtColorChart()) {}
  ~ChartRef() { chart->Delete(); }
  ChartRef(const ChartRef&) = delete;
  ChartRef& operator=(const ChartRef&) = delete;
  ZtColorChart* operator->() const { return chart; }
  ZtColorChart* chart;
};

// A chart of Lab colours (one per column) and, when given, RGB values.
void Fill(ZtColorChart& chart, const std::vector<std::vector<double>>& lab,
          const std::vector<std::vector<double>>& rgb = {}) {
  ZtMatrix pcs(3, static_cast<int>(lab.size()), ZtSpace::Lab);
  for (size_t i = 0; i < lab.size(); ++i) {
    for (int c = 0; c < 3; ++c) pcs(c, static_cast<int>(i)) = lab[i][static_cast<size_t>(c)];
  }
  chart.SetMatrix(pcs, false);
  // Without RGB values the chart is left with one matrix, which the test that counts matrices
  // relies on.
  if (rgb.empty()) return;
  ZtMatrix device(3, static_cast<int>(rgb.size()), ZtSpace::RGB);
  for (size_t i = 0; i < rgb.size(); ++i) {
    for (int c = 0; c < 3; ++c) device(c, static_cast<int>(i)) = rgb[i][static_cast<size_t>(c)];
  }
  chart.SetMatrix(device, false);
}

std::string Info(const ZtColorChart& chart, const std::string& key) {
  return chart.GetInfo(ZtString(key.c_str()), ZtString("(none)")).c_str();
}

TEST(ZtNamedColor2TypeTag, LabEncodingAndNames) {
  ChartRef chart;
  Fill(*chart.chart, {{100, 0, 0}, {50, 10, -20}}, {{255, 0, 0}, {0, 128, 255}});
  chart->SetInfo(ZtString("SAMPLE_NAME/1"), ZtString(std::string(40, 'n').c_str()));
  ZtNamedColor2TypeTag tag(ZtICCSig("ncl2"));
  tag.SetTypes(ZtSpace::RGB, ZtSpace::Lab);
  tag.SetColors(*chart.chart);

  const std::string data = FileData(tag);
  // An entry is a 32-byte name, three 16-bit Lab codes and three 16-bit device codes: 32 + 6 + 6 =
  // 44. Ahead of the entries lie 76 bytes: flags, colour count and device channel count of four
  // bytes each, then prefix and suffix of 32 each.
  const size_t entry = 38 + 2 * 3;
  ASSERT_EQ(data.size(), 76 + 2 * entry);
  EXPECT_EQ(zticc_test::Read32(data, 4), 2u);
  EXPECT_EQ(zticc_test::Read32(data, 8), 3u);
  // No name was set for colour 0, so the tag makes one from its index, and GetColors hands it back
  // as an ordinary name.
  EXPECT_EQ(data.substr(76, 7), std::string("Color0\0", 7));
  // L* 100 is coded 0xFF00 = 65280, so 50 is half of it, 32640 = 0x7F80.
  EXPECT_EQ(data.substr(76 + 32, 2), std::string("\xFF\x00", 2));       // L* 100
  EXPECT_EQ(data.substr(76 + entry + 32, 2), "\x7F\x80");               // L* 50
  EXPECT_EQ(data.substr(76 + entry, 32), std::string(31, 'n') + '\0');  // 31 characters

  ChartRef back;
  tag.GetColors(*back.chart);
  const ZtMatrix lab = back->GetMatrix(ZtSpace::Lab);
  ASSERT_EQ(lab.Width(), 2);
  EXPECT_NEAR(lab(0, 0), 100.0, 1e-9);
  EXPECT_NEAR(lab(1, 1), 10.0, 0.01);
  EXPECT_NEAR(lab(2, 1), -20.0, 0.01);
  const ZtMatrix rgb = back->GetMatrix(ZtSpace::RGB);
  ASSERT_EQ(rgb.Width(), 2);
  EXPECT_NEAR(rgb(2, 1), 255.0, 0.01);
  EXPECT_EQ(Info(*back.chart, "SAMPLE_NAME/0"), "Color0");
}

// Prefix, root name with blanks and suffix come back as one name with
// underscores; m = 0 gives only the connection-space set; a count beyond the
// data is cut to the whole entries.
TEST(ZtNamedColor2TypeTag, ReadNamesAndCounts) {
  auto field = [](const std::string& text) { return text + std::string(32 - text.size(), '\0'); };
  // The count claims seven colours, but after the 76 leading bytes just 38 remain: one entry of a
  // 32-byte name and three Lab codes, as there are no device channels.
  const std::string data = Be32(0) + Be32(7) + Be32(0) + field("Pre ") + field(" post") + field("Deep blue") +
                           Be16(0x7F80) + Be16(0x8000) + Be16(0x8000);
  ZtNamedColor2TypeTag* tag =
      zticc_test::ReadTag<ZtNamedColor2TypeTag>(ZtICCSig("ncl2"), data, ZtICCSig("ncl2"));
  ChartRef chart;
  tag->GetColors(*chart.chart);
  EXPECT_EQ(Info(*chart.chart, "SAMPLE_NAME/0"), "Pre_Deep_blue_post");
  EXPECT_EQ(chart->GetMatrixCount(), 1);
  EXPECT_EQ(chart->GetMatrix(ZtSpace::Lab).Width(), 1);
  EXPECT_NEAR(chart->GetMatrix(ZtSpace::Lab)(0, 0), 50.0, 1e-9);
  EXPECT_EQ(FileData(*tag), data);  // swapped back unchanged
  tag->Delete();
}

TEST(ZtNamedColor2TypeTag, BadTypesAndShortDataChangeNothing) {
  ZtNamedColor2TypeTag tag(ZtICCSig("ncl2"));
  EXPECT_EQ(tag.GetPCSType(), ZtSpace::Lab);
  // CMYK is refused as connection space. The device type stays 0 too, so a failed call must not
  // store its first argument either.
  EXPECT_ZT_ERROR(tag.SetTypes(ZtSpace::RGB, ZtSig("CMYK")), ZtErr::ArgErr);
  EXPECT_EQ(tag.GetPCSType(), ZtSpace::Lab);
  EXPECT_EQ(tag.GetDeviceType(), 0u);

  ChartRef chart;
  Fill(*chart.chart, {{40, 1, 2}});
  // One byte less than the fixed part ahead of the entries. GetColors then neither raises an error
  // nor clears the colours the chart held before.
  const std::string shortData(75, '\0');
  ZtNamedColor2TypeTag* shortTag =
      zticc_test::ReadTag<ZtNamedColor2TypeTag>(ZtICCSig("ncl2"), shortData, ZtICCSig("ncl2"));
  shortTag->GetColors(*chart.chart);
  EXPECT_EQ(chart->GetMatrixCount(), 1);
  EXPECT_NEAR(chart->GetMatrix(ZtSpace::Lab)(0, 0), 40.0, 1e-9);
  shortTag->Delete();
  tag.GetColors(*chart.chart);  // no data
  EXPECT_EQ(chart->GetMatrixCount(), 1);
}

// lcms2 reads our list with our names and values; the profile reader hands
// each list the header's spaces.
TEST(ZtNamedColor2TypeTag, Lcms2ReadsOursAndTheReaderSetsTheSpaces) {
  ChartRef chart;
  Fill(*chart.chart, {{90, -5, 80}, {30, 40, -60}}, {{250, 240, 10}, {60, 0, 200}});
  chart->SetInfo(ZtString("SAMPLE_NAME/0"), ZtString("Gelb"));
  chart->SetInfo(ZtString("SAMPLE_NAME/1"), ZtString("Violett"));
  ZtICCProfileBasic profile;
  profile.Header()->deviceClass = ZtICCSig("nmcl");
  profile.Header()->colorSpace = ZtICCSig("RGB ");
  profile.Header()->pcs = ZtICCSig("Lab ");
  auto* tag = new ZtNamedColor2TypeTag(ZtICCSig("ncl2"));
  tag->SetTypes(ZtSpace::RGB, ZtSpace::Lab);
  tag->SetColors(*chart.chart);
  profile.AddTag(tag);
  // The profile keeps its own reference, so the tag stays alive until the profile is written.
  tag->Delete();
  const std::string bytes = zticc_test::WrittenProfile(profile, ZtICCProfileBasic::kFormatVersion4);

  cmsHPROFILE peer = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  ASSERT_NE(peer, nullptr);
  // The list belongs to the open profile: it is not freed here and must not be used after
  // cmsCloseProfile.
  auto* list = static_cast<cmsNAMEDCOLORLIST*>(cmsReadTag(peer, cmsSigNamedColor2Tag));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(cmsNamedColorCount(list), 2u);
  char name[256];
  cmsUInt16Number pcs[3], colorant[cmsMAXCHANNELS];
  ASSERT_TRUE(cmsNamedColorInfo(list, 1, name, nullptr, nullptr, pcs, colorant));
  EXPECT_STREQ(name, "Violett");
  // Our codes: L* over 0 .. 100 x 257 / 256 (0xFF00 for 100), as lcms2's
  // version 2 Lab decoding reads them.
  cmsCIELab lab;
  cmsLabEncoded2FloatV2(&lab, pcs);
  EXPECT_NEAR(lab.L, 30.0, 0.01);
  EXPECT_EQ(cmsNamedColorIndex(list, "Gelb"), 0);
  cmsCloseProfile(peer);

  ZtICCProfileBasic back;
  ZtBuffer in(bytes.data(), static_cast<unsigned long>(bytes.size()));
  back.ReadStream(in, ZtICCProfileBasic::kReadAll);
  auto* read = ZtCastTo<ZtNamedColor2TypeTag>(back.GetTag(ZtICCSig("ncl2"), false));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetDeviceType(), ZtSpace::RGB);
  EXPECT_EQ(read->GetPCSType(), ZtSpace::Lab);
  ChartRef decoded;
  read->GetColors(*decoded.chart);
  EXPECT_EQ(Info(*decoded.chart, "SAMPLE_NAME/0"), "Gelb");
  EXPECT_NEAR(decoded->GetMatrix(ZtSpace::RGB)(0, 1), 60.0, 0.01);
}

}  // namespace ztnamedcolor2typetag_test
