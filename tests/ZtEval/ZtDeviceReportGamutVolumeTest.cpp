/*
 * Checks the gamut volume page of the device report in two ways: against a log that records the
 * writer's calls as strings and their coordinates as numbers, and through the real PDF writer,
 * whose output is read back with outside tools. PageRig sets up the resources folder and the
 * measured shares and runs the page into its log while it is being constructed. Whatever the page
 * reads from shared state (the environment variable, the string tables, the rule version) must
 * therefore be in place before a rig is made. Other tests call Draw_abPlane and Draw_abCurve
 * directly to check the geometry without the table.
 */
#include "ZtEval/ZtDeviceReportGamutVolume.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtLanguage.h"
#include "ZtColor/ZtColorType.h"
#include "ZtEval/ZtDeviceTestGamutVolume.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtModels/ZtStandardRGBTrafo.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtPdfTools.h"
#include "support/ZtPixMapJpegTestKit.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace ztdevicereportgamutvolume_test {

// A resources folder with the shipped print reference and, when asked, a
// background picture (any JPEG: only its presence matters here).
struct Resources {
  explicit Resources(bool picture) {
    // copy_file without an error code throws, so a missing shipped file ends the test here instead
    // of showing up later as a page without its reference.
    std::filesystem::copy_file(zttest::ShippedResources() + "/ISO-Reference.txt",
                               folder.Path("ISO-Reference.txt"));
    // The copy takes the name the page looks for; its content has nothing to do with the a*b*
    // plane.
    if (picture)
      std::filesystem::copy_file(zttest::ShippedResources() + "/OrvAbout.jpg", folder.Path("ab256x256.jpg"));
    env.Set("ZT_RESOURCES_DIR", folder.Root());
  }
  // Declared before env and so destroyed after it: the scope of the variable that points here ends
  // while the folder still exists.
  zttest::TempFolder folder;
  zttest::ScopedEnv env;
};

// The report log with the pictures placed.
class PageLog : public zttest::ReportLog {
 public:
  // Records the bare file name, since the folder differs from run to run. The position is not
  // added to the numbers, so the frame's rectangle comes first there when a picture is placed.
  void ImageFile(const ZtFileSpec& file, double, double, double, double, const ZtString&) override {
    calls.push_back("image:" + std::string(file.GetName().c_str()));
  }
};

// One finished run of the page. The log can be read as soon as the rig exists; a value changed in
// mgr afterwards needs another Run.
struct PageRig {
  PageRig(int mode, bool picture = false, ZtTrafo* dev2cie = nullptr, const char* reference = nullptr)
      : resources(picture) {
    // Shares are fractions of 1: 0.899 is shown as 90 and 1.0 as 100.
    mgr.SetValue("ISOGamutVolume", 0.899);
    mgr.SetValue("sRGBGamutVolume", 1.0);
    mgr.SetValue("AdobeRGBGamutVolume", 0.894);
    mgr.SetValue("ECIRGBGamutVolume", 0.7);
    mgr.SetDev2CIETrafo(dev2cie);
    // Without a reference the option stays unset and the first row is called "Standard"; with
    // "ISO-Reference.txt" it takes the file's name without the extension.
    if (reference) mgr.SetOption("CustomGamutReference", reference);
    ZtDeviceReportGamutVolume page;
    page.Run(mgr, log, mode);
  }
  // Must stay the first member: it sets the resources folder before the page runs, and keeps it
  // for tests that run the page again with the rig's mgr.
  Resources resources;
  ZtDeviceTestMgr mgr;
  PageLog log;
};

// The two colours the log appends to a coloured cell, so a passing 90 reads "cell:90|0 192 0|255
// 255 255". Of the data cells, just the first row's share is coloured.
const char* const kGreen = "|0 192 0|255 255 255";
const char* const kRed = "|192 0 0|255 255 255";

TEST(ZtDeviceReportGamutVolumeTest, TableByMode) {
  // Mode 0 gives a table without borders, mode 1 adds the drawing, mode 2 has neither. Text and
  // figures are the same in all three.
  const struct {
    int mode;
    bool borderless, drawing;
  } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    PageRig rig(c.mode);
    const std::vector<std::string> expected = {
        "save",
        "page:311",
        "section:Gamut Volume",
        "text:\n",
        "text:These volumes do not count for the verdict: they decide which color spaces and "
        "print conditions a display that passes is fit for (the summary's "
        "Gamut Volume table).",
        "text:\n\n"};
    EXPECT_EQ(std::vector<std::string>(rig.log.calls.begin(), rig.log.calls.begin() + 6), expected);
    EXPECT_EQ(rig.log.Has("option:TableBorder=0"), c.borderless);
    EXPECT_EQ(rig.log.Has("graphic"), c.drawing);
    // 0.899 shows 90 in green, 0.894 shows 89; the header row names the
    // columns and the unit, the cells hold the figures; "Standard" leads.
    const std::vector<std::string> cells = rig.log.Starting("cell:");
    EXPECT_EQ(cells,
              (std::vector<std::string>{"cell:Color space|255 255 255|128 128 128",
                                        "cell:Gamut volume (%)|255 255 255|128 128 128", "cell:Standard",
                                        std::string("cell:90") + kGreen, "cell:sRGB", "cell:100",
                                        "cell:AdobeRGB", "cell:89", "cell:ECI-RGB v2.0", "cell:70"}));
    // Pairs with the "save" that opens the page, so the options set in between do not leak into
    // what the report writes next.
    EXPECT_EQ(rig.log.calls.back(), "restore");
  }
  PageRig low(0);
  // The rig has already run with 0.899, so the lower share needs a second run into a fresh log.
  // 0.894 rounds to 89 and turns red.
  low.mgr.SetValue("ISOGamutVolume", 0.894);
  zttest::ReportLog log;
  ZtDeviceReportGamutVolume page;
  page.Run(low.mgr, log, 0);
  EXPECT_TRUE(log.Has(std::string("cell:89") + kRed));
}

TEST(ZtDeviceReportGamutVolumeTest, OlderRulesHaveNoDrawing) {
  // Set before the rigs are built, as the page picks its layout while it runs.
  zttest::ScopedTAVEC tavec(2);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    PageRig rig(mode, false, nullptr, "ISO-Reference.txt");
    EXPECT_EQ(rig.log.Has("page:198"), mode == 1);
    // The count also rules out a page under another number, such as the 311 of the newer layout:
    // mode 0 starts no page at all.
    EXPECT_EQ(rig.log.Count("page:"), mode == 1 ? 1 : 0);
    EXPECT_TRUE(rig.log.Has(std::string("cell:Gamut Volume (ISO)")));
    EXPECT_TRUE(rig.log.Has("cell:ECI-RGB v1.0"));
    EXPECT_FALSE(rig.log.Has("graphic"));
  }
}

TEST(ZtDeviceReportGamutVolumeTest, PlaneFrameWithAndWithoutThePicture) {
  for (const bool picture : {true, false}) {
    SCOPED_TRACE(picture);
    Resources resources(picture);
    PageLog log;
    ZtDeviceReportGamutVolume page;
    page.Draw_abPlane(log, 256);
    EXPECT_EQ(log.Has("image:ab256x256.jpg"), picture);
    EXPECT_EQ(log.Has("fillrect"), !picture);
    // The frame is the first rectangle: 256 points with the picture, 255 without.
    const size_t rect = static_cast<size_t>(picture ? 0 : 4);
    // Without the picture a gray fill is drawn first, and its four numbers push the frame's to
    // index 4.
    const double L = picture ? 256 : 255;
    EXPECT_EQ(std::vector<double>(log.numbers.begin() + rect, log.numbers.begin() + rect + 4),
              (std::vector<double>{0, 0, L, L}));
    EXPECT_TRUE(log.Has("move:128,0"));
    EXPECT_TRUE(log.Has("line:128," + zttest::ReportLog::Num(L)));
    EXPECT_TRUE(log.Has("option:LineWidth=0.5"));
    // The grid of +-100 and +-50.
    const double d100 = L * 100 / 255, d50 = L * 50 / 255;
    // 255 units of a* or b* span L points around the centre at 128. With L = 255 the lines lie at
    // 228, 28, 178 and 78; with L = 256, +100 moves to about 228.39.
    for (const double d : {d100, -d100, d50, -d50})
      EXPECT_TRUE(log.Has("move:" + zttest::ReportLog::Num(128 + d) + ",0")) << d;
    EXPECT_TRUE(log.Has("drawtext:-100," + zttest::ReportLog::Num(128 - d100) + ",131"));
    EXPECT_TRUE(log.Has("drawtext:a," + zttest::ReportLog::Num(L - 9) + ",118"));
  }
}

// The labels drawn beside the plane, in order.
std::vector<std::string> Labels(const zttest::ReportLog& log) {
  std::vector<std::string> labels;
  // The outline labels share x = 266, right of the 256 point plane. The axis labels, such as "a"
  // at 246 or 247, have another x and drop out.
  for (const std::string& c : log.Starting("drawtext:"))
    if (c.find(",266,") != std::string::npos) labels.push_back(c);
  return labels;
}

TEST(ZtDeviceReportGamutVolumeTest, OutlinesLeftOutWithoutTheirSources) {
  // A display that behaves exactly like sRGB, enough to make the page draw the "Monitor" outline.
  zttest::FunctionTrafo display([](const ZtVector& rgb) {
    ZtStandardRGBTrafo srgb(ZtSpace::RGB, ZtSpace::XYZ, 3);
    return srgb.Transform(rgb);
  });
  {
    // In a block of its own, so this rig's resources are gone before the next rig sets up its own.
    PageRig rig(1, false, nullptr);
    EXPECT_EQ(Labels(rig.log),
              (std::vector<std::string>{"drawtext:sRGB,266,40", "drawtext:AdobeRGB,266,55"}));
  }
  PageRig rig(1, false, &display, "ISO-Reference.txt");
  // The log keeps the drawing order, not the order on the page: "Monitor" is drawn last but has
  // the lowest y, 10, with the others in steps of 15 from there.
  EXPECT_EQ(Labels(rig.log),
            (std::vector<std::string>{"drawtext:ISO-Reference,266,25", "drawtext:sRGB,266,40",
                                      "drawtext:AdobeRGB,266,55", "drawtext:Monitor,266,10"}));
  EXPECT_TRUE(rig.log.Has("cell:ISO-Reference"));
  EXPECT_TRUE(rig.log.Has("option:Color=RGB 128 0 0"));
  EXPECT_TRUE(rig.log.Has("option:Color=RGB 255 0 255"));
  // Each outline: a ring of 24 points, then the white centre cross, then
  // the outline's colour again.
  const int srgb = rig.log.IndexOf("option:Color=RGB 0 0 128");
  // The index is cast to an unsigned type below, so a missing colour has to stop the test here.
  ASSERT_GE(srgb, 0);
  EXPECT_EQ(rig.log.calls[static_cast<size_t>(srgb + 1)].rfind("move:", 0), 0u);
  // The ring takes one move and 23 lines, offsets 1 to 24, which puts the white at 25. The cross
  // fills 26 to 29 and the outline's colour returns at 30.
  EXPECT_EQ(rig.log.calls[static_cast<size_t>(srgb + 25)], "option:Color=RGB 255 255 255");
  EXPECT_EQ(rig.log.calls[static_cast<size_t>(srgb + 26)], "move:127.5,128");
  EXPECT_EQ(rig.log.calls[static_cast<size_t>(srgb + 30)], "option:Color=RGB 0 0 128");
  // The ring closes on itself.
  EXPECT_EQ(rig.log.calls[static_cast<size_t>(srgb + 24)].substr(5),
            rig.log.calls[static_cast<size_t>(srgb + 1)].substr(5));
}

TEST(ZtDeviceReportGamutVolumeTest, OutlinePointsAgreeWithLcms) {
  // The sRGB ring starts and ends at magenta: lcms2's Lab of sRGB magenta
  // (relative colorimetric, D50).
  zttest::LcmsProfilePtr srgbProfile = zttest::OpenLcmsProfile("/usr/share/color/icc/colord/sRGB.icc");
  if (!srgbProfile) ZT_SKIP_WITHOUT_TOOL() << "colord-data's sRGB.icc is not installed";
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  // TYPE_RGB_DBL takes channels from 0 to 1, the same range the model uses, so magenta is {1, 0,
  // 1}.
  cmsHTRANSFORM toLab =
      cmsCreateTransform(srgbProfile.get(), TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  const double magenta[3] = {1, 0, 1}, halfMagenta[3] = {0.5, 0, 0.5};
  cmsCIELab expected, half50;
  cmsDoTransform(toLab, magenta, &expected, 1);
  cmsDoTransform(toLab, halfMagenta, &half50, 1);
  // These two are plain lcms2 handles and are released by hand; srgbProfile belongs to its smart
  // pointer.
  cmsDeleteTransform(toLab);
  cmsCloseProfile(lab);

  ZtStandardRGBTrafo model(ZtSpace::RGB, ZtSpace::XYZ, 3);
  zttest::ReportLog log;
  ZtDeviceReportGamutVolume page;
  // One ring without spokes. Its first move gives the first two numbers, a* + 128 and b* + 128.
  page.Draw_abCurve(log, 256, model, 1, false);
  ASSERT_GE(log.numbers.size(), 2u);
  EXPECT_NEAR(log.numbers[0], expected.a + 128, 0.5);
  EXPECT_NEAR(log.numbers[1], expected.b + 128, 0.5);
  // Half the size halves the distances from the centre of 64.
  zttest::ReportLog half;
  // Two rings with spokes on a plane of half the size: a* is halved and counted from 64.
  page.Draw_abCurve(half, 128, model, 2, true);
  EXPECT_NEAR(half.numbers[0], half50.a / 2 + 64, 0.5);  // first ring: intensity 1/2
  EXPECT_EQ(half.Count("move:"), 2 + 24 + 2);            // two rings, 24 spokes, the cross
  // 46 lines for the two rings, 240 for 24 spokes of ten pieces and 2 for the cross, 288 in all.
  EXPECT_EQ(half.Count("line:"), 2 * 23 + 24 * 10 + 2);
}

TEST(ZtDeviceReportGamutVolumeTest, OutlineColoursComeFromTheStringTables) {
  // The string tables are one instance for the whole program, so the test starts from an empty one
  // and drops its own again once the rig has run.
  ZtLanguage::Delete();
  ZtLanguage::Instance()->LoadFromStrings("\"sRGBGamutColor\" = \n{\n  eng = \"RGB 255 128 0\"\n}\n", "", "",
                                          false);
  PageRig rig(1);
  ZtLanguage::Delete();
  EXPECT_TRUE(rig.log.Has("option:Color=RGB 255 128 0"));
  EXPECT_FALSE(rig.log.Has("option:Color=RGB 0 0 128"));
  // A table that names one colour leaves the built-in colours of the others in force.
  EXPECT_TRUE(rig.log.Has("option:Color=RGB 0 128 0"));
}

// The whole page through the PDF writer itself, with the background picture
// and the display's outline: qpdf finds the file sound and pdftotext holds
// the shares table row by row and, in mode 1, the outlines' labels.
TEST(ZtDeviceReportGamutVolumeTest, PdfOfThePageHoldsTheSharesAndTheLabels) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  // Lives through both modes, as the writer needs it to place the JPEG.
  const zttest::ScopedJpegModule jpeg;
  ZtStandardRGBTrafo display(ZtSpace::RGB, ZtSpace::XYZ, 3);
  for (const int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    // The rig's own run goes to its log. What counts here is its mgr and its resources folder,
    // which the PDF run below uses again; display is passed by pointer and must outlive both.
    PageRig rig(mode, true, &display, "ISO-Reference.txt");
    ZtPDFWriter pdf;
    pdf.Begin();
    ZtDeviceReportGamutVolume page;
    page.Run(rig.mgr, pdf, mode);
    pdf.End();
    const std::string bytes = zttest::Bytes(pdf.GetText());
    const zttest::ToolResult check = zttest::QpdfCheck(bytes);
    EXPECT_EQ(check.exitCode, 0) << check.out;
    const zttest::ToolResult text = zttest::PdfToText(bytes);
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_EQ(zttest::MissingInOrder(text.out, {"Gamut Volume", "These volumes do not count for the verdict:",
                                                "Color space Gamut volume (%)", "ISO-Reference 90",
                                                "sRGB 100", "AdobeRGB 89", "ECI-RGB v2.0 70"}),
              std::vector<std::string>());
    // The labels beside the plane (their order on the page is the layout's).
    const std::string shown = zttest::WithoutBlanks(text.out);
    // The names also stand in the table, so the labels are searched for after its last row.
    // "ECI-RGB v2.0" and "70" without blanks make 13 characters, the length skipped below.
    const size_t table = shown.find("ECI-RGBv2.070");
    ASSERT_NE(table, std::string::npos);
    const std::string after = shown.substr(table + 13);
    for (const char* label : {"Monitor", "ISO-Reference", "sRGB", "AdobeRGB"}) {
      EXPECT_EQ(after.find(label) != std::string::npos, mode == 1) << label;
    }
    // The picture is there in mode 1 only.
    const zttest::ToolResult images = zttest::RunOnPdf("pdfimages", {"-list"}, bytes);
    // The listing is an extra check: where pdfimages does not run, the text checks above still
    // count.
    if (images.started && images.exitCode == 0) {
      EXPECT_EQ(images.out.find(" image ") != std::string::npos, mode == 1) << images.out;
    }
  }
}

// A program without the JPEG module cannot place the picture: the page is
// drawn on its plain gray, as without a picture.
TEST(ZtDeviceReportGamutVolumeTest, APictureThatCannotBeReadIsLeftOut) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  ZtStandardRGBTrafo display(ZtSpace::RGB, ZtSpace::XYZ, 3);
  PageRig rig(1, true, &display, "ISO-Reference.txt");
  // Proves that the page can find the picture, so its absence from the PDF comes from the missing
  // JPEG module and not from a missing file.
  ASSERT_TRUE(ZtSystem::FileExists(ZtDeviceTestGamutVolume::FindReference("ab256x256.jpg")));
  ZtPDFWriter pdf;
  pdf.Begin();
  ZtDeviceReportGamutVolume page;
  page.Run(rig.mgr, pdf, 1);
  pdf.End();
  const std::string bytes = zttest::Bytes(pdf.GetText());
  EXPECT_EQ(zttest::QpdfCheck(bytes).exitCode, 0);
  const zttest::ToolResult text = zttest::PdfToText(bytes);
  // The last but one row of the table is still there: a picture that fails does not cut the page
  // short.
  EXPECT_NE(zttest::WithoutBlanks(text.out).find("AdobeRGB89"), std::string::npos) << text.out;
  const zttest::ToolResult images = zttest::RunOnPdf("pdfimages", {"-list"}, bytes);
  ASSERT_EQ(images.exitCode, 0);
  EXPECT_EQ(images.out.find(" image "), std::string::npos) << images.out;
}

TEST(ZtDeviceReportGamutVolumeTest, PdfOfThePlaneShowsTheOutlinesInsideTheFrame) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "poppler-utils are not installed";
  // No picture, so the plane gets its plain gray fill, which the pixel search below uses to find
  // the frame.
  Resources resources(false);
  ZtPDFWriter pdf;
  pdf.Begin();
  pdf.BeginGraphic(256, 256, 100, 400);
  ZtDeviceReportGamutVolume page;
  ZtStandardRGBTrafo model(ZtSpace::RGB, ZtSpace::XYZ, 3);
  page.Draw_abPlane(pdf, 256);
  // Draw_abCurve draws in the colour the caller has set. Setting it after the plane keeps the grid
  // and frame out of the green count.
  pdf.SetOption("Color", "RGB 0 128 0");
  page.Draw_abCurve(pdf, 256, model, 1, false);
  pdf.EndGraphic(2);
  pdf.End();
  const std::string bytes = zttest::Bytes(pdf.GetText());
  // At 72 dpi a pixel is a point, so pixel distances can be compared with a* and b* almost one to
  // one.
  const zttest::PpmImage image = zttest::PdfToPpm(bytes, 72);
  ASSERT_GT(image.width, 0);
  // Green outline pixels, all inside the frame's box.
  int green = 0, left = image.width, right = 0, top = image.height, bottom = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Exact match: edge pixels blended with the gray do not count. The limits start inverted, so
      // the first hit sets all four.
      if (image.At(x, y) != "0 128 0") continue;
      ++green;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
      bottom = std::max(bottom, y);
    }
  }
  // The gray square marks the frame.
  int grayLeft = image.width, grayRight = 0, grayTop = image.height, grayBottom = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) != "242 242 242") continue;
      grayLeft = std::min(grayLeft, x), grayRight = std::max(grayRight, x);
      grayTop = std::min(grayTop, y), grayBottom = std::max(grayBottom, y);
    }
  }
  std::printf("outline %d..%d x %d..%d inside plane %d..%d x %d..%d\n", left, right, top, bottom, grayLeft,
              grayRight, grayTop, grayBottom);
  // Without green pixels the limits would still be inverted and the comparisons below would mean
  // nothing.
  ASSERT_GT(green, 50);
  EXPECT_GE(grayRight - grayLeft, 250);
  EXPECT_GT(left, grayLeft);
  EXPECT_LT(right, grayRight);
  EXPECT_GT(top, grayTop);
  EXPECT_LT(bottom, grayBottom);
  // sRGB's green lies near a* -80, its yellow near b* 93.
  EXPECT_NEAR(left, (grayLeft + grayRight) / 2 - 80, 6);
  // Rows count downwards while b* grows upwards, so yellow is above the centre and its 93 is
  // subtracted.
  EXPECT_NEAR(top, (grayTop + grayBottom) / 2 - 93, 6);
}

}  // namespace ztdevicereportgamutvolume_test
