// The gamut projection page: its outline from the library, the toggles
// between it and the gamut view, and the a*b* picture behind it.
#include "wxZtOrvGamutDialog.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <cmath>
#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxGamutPane.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvgamutdialog_test {

struct Fixture {
  Fixture() { page = zttest::GuidePage<wxZtOrvGamutDialog>(guide, ZtwxOrvGuideDlg::kGamutProjectionPage); }

  bool Toggled(int id) const { return dynamic_cast<wxToggleButton*>(page->FindWindow(id))->GetValue(); }
  std::vector<double> Outline() const {
    std::vector<double> values;
    const ZtVector& outline = page->GamutPane()->Outline();
    for (int i = 0; i < outline.GetDim(); ++i) values.push_back(outline[i]);
    return values;
  }

  zttest::ScopedStringTables tables;
  zttest::TestGuide guide;
  wxZtOrvGamutDialog* page = nullptr;
};

TEST(wxZtOrvGamutDialogTest, ThePaneShowsTheLastOutlineOverThePicture) {
  ZT_REQUIRE_GUI();
  Fixture f;
  ASSERT_NE(f.page->GamutPane(), nullptr);
  EXPECT_EQ(f.page->GamutPane()->GetId(), 10135);
  EXPECT_TRUE(f.page->GamutPane()->HasBackground());
  f.guide.Deliver(MCSetGamutabCurve, 0, "10 20 -30 40 50 -60");
  EXPECT_EQ(f.Outline(), (std::vector<double>{10, 20, -30, 40, 50, -60}));
  // The primaries change nothing; a second outline replaces the first.
  f.guide.Deliver(MCSetGamut, 0, "640 330 300 600 150 60");
  EXPECT_EQ(f.Outline(), (std::vector<double>{10, 20, -30, 40, 50, -60}));
  f.guide.Deliver(MCSetGamutabCurve, 0, "1 2 3 4");
  EXPECT_EQ(f.Outline(), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_TRUE(f.guide.Sent().empty());
}

TEST(wxZtOrvGamutDialogTest, ShowingLeavesProjectionOnAndTheTogglesSwitchPages) {
  ZT_REQUIRE_GUI();
  Fixture f;
  dynamic_cast<wxToggleButton*>(f.page->FindWindow(10136))->SetValue(true);
  dynamic_cast<wxToggleButton*>(f.page->FindWindow(10137))->SetValue(false);
  f.page->Show(true);
  EXPECT_FALSE(f.Toggled(10136));
  EXPECT_TRUE(f.Toggled(10137));
  zttest::TestGuide::Fire(f.page, 10136, wxEVT_TOGGLEBUTTON);
  EXPECT_EQ(f.guide.window->CurrentPage(), static_cast<int>(ZtwxOrvGuideDlg::kGamutViewPage));
  // "Gamut View" under key "61", which the guide's texts translate.
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(f.guide.window->FindWindow(10172))->GetValue().ToStdString(),
            "a*b*-Gamut");
  zttest::TestGuide::Fire(f.page, 10137, wxEVT_TOGGLEBUTTON);
  EXPECT_EQ(f.guide.window->CurrentPage(), static_cast<int>(ZtwxOrvGuideDlg::kGamutProjectionPage));
}

// sRGB's 8-bit value of the D65 colour of L* 70 with a*, b* (channels
// clipped), by the CIELAB and sRGB definitions.
std::vector<int> SRGBOfLab(double a, double b) {
  const double fy = (70.0 + 16.0) / 116.0;
  const double f[3] = {fy + a / 500.0, fy, fy - b / 200.0};
  const double white[3] = {0.95047, 1.0, 1.08883};
  double xyz[3];
  for (int i = 0; i < 3; ++i) {
    const double t = f[i];
    xyz[i] = white[i] * (t > 6.0 / 29.0 ? t * t * t : 3.0 * (6.0 / 29.0) * (6.0 / 29.0) * (t - 4.0 / 29.0));
  }
  const double m[3][3] = {{3.2404542, -1.5371385, -0.4985314},
                          {-0.9692660, 1.8760108, 0.0415560},
                          {0.0556434, -0.2040259, 1.0572252}};
  std::vector<int> rgb;
  for (const auto& row : m) {
    double c = std::clamp(row[0] * xyz[0] + row[1] * xyz[1] + row[2] * xyz[2], 0.0, 1.0);
    c = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    rgb.push_back(static_cast<int>(std::lround(255 * c)));
  }
  return rgb;
}

TEST(wxZtOrvGamutDialogTest, ThePictureIsTheABPlaneAtLightness70) {
  ZT_REQUIRE_GUI();
  if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler());
  wxImage picture;
  ASSERT_TRUE(picture.LoadFile(std::string(ZT_ORVANE_DATA_DIR) + "/ab256x256.jpg", wxBITMAP_TYPE_JPEG));
  ASSERT_EQ(picture.GetWidth(), 256);
  ASSERT_EQ(picture.GetHeight(), 256);
  // Column x is a* = x - 127.5, row y is b* = 127.5 - y; outside chroma 128
  // the picture is white. JPEG leaves a few levels of noise.
  const struct {
    int x;
    int y;
  } probes[] = {{128, 128}, {200, 128}, {60, 128}, {128, 40}, {128, 220}, {180, 180}, {2, 2}, {253, 253}};
  for (const auto& p : probes) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
    const double a = p.x - 127.5, b = 127.5 - p.y;
    const std::vector<int> expected =
        a * a + b * b > 128.0 * 128.0 ? std::vector<int>{255, 255, 255} : SRGBOfLab(a, b);
    EXPECT_NEAR(picture.GetRed(p.x, p.y), expected[0], 6);
    EXPECT_NEAR(picture.GetGreen(p.x, p.y), expected[1], 6);
    EXPECT_NEAR(picture.GetBlue(p.x, p.y), expected[2], 6);
  }
}

}  // namespace wxztorvgamutdialog_test
